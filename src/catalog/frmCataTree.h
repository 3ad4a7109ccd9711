#pragma once
// The catalogue tree pane: the module's distributors, under each its catalogues (loaded when
// the distributor is opened), with the tool bar of new, edit and delete of catalogues.

#include "foundation/LibDb.h"

#include <QWidget>

class frmCataLog;
class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frmCataTree : public QWidget
{
public:
    explicit frmCataTree(frmCataLog *owner);

    QTreeWidget *trvAsordCata = nullptr;
    QToolBar *tbToolBar = nullptr;
    QAction *cmdAdd = nullptr, *cmdEdit = nullptr, *cmdDel = nullptr, *cmdExpand = nullptr,
            *cmdRefresh = nullptr;
    QAction *cmdComp = nullptr;

    DbResult m_varPublAsord;
    DbResult m_varShowAsord;
    QString strCurrentNode;

    static QString keyOf(const QTreeWidgetItem *node);
    static QString tagOf(const QTreeWidgetItem *node);
    QTreeWidgetItem *nodeByKey(const QString &key) const;
    QTreeWidgetItem *selectedNode() const;

    void subShowPublList();
    int intGetAsordCata(QTreeWidgetItem *publNode);
    int intGetAsordDetl(const QString &publCode, const QString &yearBatch);
    void subShowSpread();
    void subEnableButtons(int kind);
    void nodeClick(QTreeWidgetItem *node);
    void subNewCata();
    void subEditCata();
    void DelCatalist(const QString &publCode, const QString &yearBatch);
    // A catalogue stored elsewhere (an import) shown under its distributor, which is
    // opened; the node the user had chosen stays chosen.
    void subShowNewCatalogue(const QString &publCode, const QString &yearBatch);

private:
    QTreeWidgetItem *addCataNode(QTreeWidgetItem *publ, const QString &yearBatch, const QString &tag);
    void command(QAction *a);
    bool reloadHeaders();

    frmCataLog *m_owner;
};
