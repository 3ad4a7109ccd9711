#pragma once
// The subscriber and distribution-place setting: subscribers with the fund source they pay
// from, the places of the department rows assigned to them, and the conversion of the rows
// into orders by that assignment.

#include "department/DeptConvertData.h"

#include <QDialog>

class frmCataDepartIn;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmCataDepartInSetting : public QDialog
{
public:
    explicit frmCataDepartInSetting(frmCataDepartIn *owner, QWidget *parent = nullptr);

    QComboBox *cboSubscriber = nullptr, *cboMoney = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDelete = nullptr, *cmdLeft = nullptr, *cmdRight = nullptr,
                *cmdImport = nullptr, *cmdCancel = nullptr;
    // subscriber and place nodes, each carrying its key
    QTreeWidget *trvSettings = nullptr;
    // the unassigned places, each carrying its location code
    QListWidget *lstLoca = nullptr;
    QProgressBar *pbTime = nullptr;

    static constexpr int kKeyRole = Qt::UserRole;

    void subFillSubscriberList();
    int WriteLogFile(const QString &text);
    // The subscribers of the tree in the order they were added.
    QVector<DeptSubscriber> subscribers() const;

private:
    void subFillFundList(const QString &location);
    void subFillDeptLoca(const QString &publCode, const QString &year);
    void addPlaceBack(const QString &name, const QString &code);
    void onAdd();
    void onDelete();
    void onLeft();
    void onRight();
    void onImport();
    // The run after the checks; false when it ended early (reported).
    bool runConversion();

    frmCataDepartIn *m_owner;
    QString m_strPublCode, m_strOrdYear;
};
