#pragma once
// The bind-batch dialog "装订批次": a new batch of the binding window's binder, or the
// remark of its chosen batch.

#include <QDialog>

class QLineEdit;
class QPushButton;
class frmOldBind;

class frmOldBindBatch : public QDialog
{
public:
    explicit frmOldBindBatch(frmOldBind *owner);

    int m_intType = 1; // 1 new, 2 change
    QString m_strBookBinderCode;
    QString m_strBindBatchNo;

    QLineEdit *txtBindBatchNo = nullptr;
    QLineEdit *txtRemark = nullptr;
    QLineEdit *txtSendBindDate = nullptr;
    QLineEdit *txtRespWkr = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Fills the boxes for the mode set (Form_Load).
    void Form_Load();
    void cmdOk_Click();

private:
    frmOldBind *m_owner;
};
