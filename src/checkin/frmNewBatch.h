#pragma once
// "批量新增卷期": further expected issues for the order line picked in the check-in window,
// numbered, dated at a fixed interval and placed by date, as a block or interleaved.

#include "checkin/BatchIssues.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class frmNewCheck;

class frmNewBatch : public QDialog
{
public:
    explicit frmNewBatch(frmNewCheck *owner, QWidget *parent = nullptr);

    // The order context, set before intLoad.
    QString m_strPublcode, m_strPeriOrdYear, m_strAsordNo, m_strLocaCode, m_strMarcRecNo;

    // Fills the lists and proposals (a failed query is reported and the steps after it are
    // skipped); always 0.
    int intLoad();
    // Checks and saves; on success the check-in window's issue list is drawn again and the
    // dialog closes, otherwise it stays open with what was typed.
    void cmdOK_Click();

    QLineEdit *txtQtyOfYear = nullptr;
    QDateEdit *dtpChkBgnDate = nullptr;
    QLineEdit *txtDaysOfItems = nullptr;
    QLineEdit *txtBegVol = nullptr;
    QLineEdit *txtBegIssue = nullptr;
    QCheckBox *chkIssueContinue = nullptr;
    QLineEdit *txtVolBegIssue = nullptr;
    QCheckBox *chkUnKnow = nullptr;
    QLineEdit *txtQtyOfVol = nullptr;
    QLineEdit *txtBegTotalIssue = nullptr;
    QLineEdit *txtDaysOfAslack = nullptr;
    QComboBox *cmbCarrierCode = nullptr;
    QComboBox *cmbAttachment = nullptr;
    QComboBox *cmbPeriType = nullptr;
    QComboBox *cmbPeriNo1 = nullptr;
    QComboBox *cmbPeriNo2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void chkIssueContinue_Click();
    void chkUnKnow_Click();
    void cmbPeriNo1_Click();
    // The typed values; the refusal for claim days that are no number or a figure beyond what
    // the stored counts hold, else empty.
    QString strReadInput(ChkBatchInput &in) const;

    frmNewCheck *m_owner;
    int m_intExisting = 0;
    QString m_strItemCarrier;
};
