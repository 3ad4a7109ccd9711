#pragma once
// The store batch dialog "典藏批次": a new batch of the calling window's kind, or the class
// and remark of an existing one. The caller sets m_oper_type and m_check_type, calls intLoad
// (and subSetText for a change), then shows the dialog modally. After a save the dialog
// emits batchSaved with its kind, so that the window of that kind re-reads its batch list.

#include "foundation/LibDb.h"
#include "storage/StoreBatchData.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmOldStoreBatch : public QDialog
{
    Q_OBJECT
public:
    explicit frmOldStoreBatch(QWidget *parent = nullptr);

    int m_oper_type = 0; // 0 new batch, 1 change
    int m_check_type = 0; // 0 bound-volume window, 1 single-issue window

    QLineEdit *txtBatchNo = nullptr;
    QComboBox *cmbPropType = nullptr;
    QLineEdit *txtBatchDate = nullptr;
    QLineEdit *txtWkrNo = nullptr;
    QLineEdit *txtRemark = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The class list and, for a new batch, the date and worker. Always 0: a failed read is
    // reported and the dialog opens empty.
    int intLoad();
    // Fills the dialog from a stored batch; -1 after the error was reported.
    [[nodiscard]] int subSetText(const QString &strBatchNo);
    void cmdOK_Click();

signals:
    void batchSaved(int checkType);

private:
    DbResult m_varPropType;
};
