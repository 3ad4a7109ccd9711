#pragma once
// "移至年度批次": the order catalogue the selected order items are moved to, picked from
// the distributors and their catalogues by send state, or created on the spot through the
// order catalogue dialog. A confirmed choice only hides the dialog, so the next move shows
// it as it was left; a cancel or a close ends it.

#include "foundation/LibDb.h"

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frmOrdMove : public QDialog
{
public:
    explicit frmOrdMove(QWidget *parent = nullptr);

    // The choice, read after a confirmed OK (g_blnOK true).
    QString m_strPublcode;
    QString m_strPublYear; // stored form "YYYYMM"

    QLabel *lblTitle = nullptr;
    QTreeWidget *trvOrderList = nullptr;
    QToolBar *tbMain = nullptr;
    QAction *btnUnSend = nullptr, *btnSended = nullptr, *btnExpand = nullptr, *btnRefresh = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr, *cmdNew = nullptr;

    // Builds the tree with the unsent catalogues; false when it could not be used (reported).
    bool load();
    // (Re)lists the catalogue nodes of a distributor node from the catalogue list, with
    // their count in front of its name; 0.
    int intGetOrdCata(QTreeWidgetItem *nodPubl);
    // 0 unsent only, 1 sent only, 2 both.
    int filter() const { return m_intFilter; }
    QTreeWidgetItem *nodeByKey(const QString &key) const;
    static QString keyOf(const QTreeWidgetItem *node);
    // "0" until a distributor's catalogues are listed, then "1".
    static QString tagOf(const QTreeWidgetItem *node);

private:
    // The distributors anew, the first one selected, and the catalogue list by the filter;
    // 0, or -1 reported.
    int subBuildTree();
    // The catalogue list by the filter, with the named catalogue whatever its state; 0, or
    // -1 reported (the list kept).
    int intReloadList(const QString &alsoPubl = QString(), const QString &alsoBatch = QString());
    void nodeClick(QTreeWidgetItem *node);
    void filterToggled(QAction *button);
    void subExpand();
    void subNewTarget();
    void confirm();

    DbResult m_varCata;
    int m_intFilter = 0;
};

// What the worker chose in "移至年度批次": ok false after a cancel or a close.
struct OrdMoveTarget
{
    bool ok = false;
    QString publCode;
    QString yearBatch; // stored form "YYYYMM"
};

// Shows "移至年度批次" modally above owner and returns the choice. The dialog of a confirmed
// choice stays with owner, hidden, and is shown again as it was by the next call.
OrdMoveTarget ordChooseMoveTarget(QWidget *owner);
