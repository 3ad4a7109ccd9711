#pragma once
// The check-in parameters dialog "签收参数" of an order line and subscriber: the order
// period, how issues are dated and numbered, claimed and bound. Loading fills it from the
// order item and the subscriber's settings row; its OK checks what was typed and saves it
// with the line's expected issues (CheckParamsSave.h).

#include "checkin/CheckParamsLoad.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class frmNewCheck;

class frmNewConfig : public QDialog
{
public:
    explicit frmNewConfig(QWidget *parent = nullptr);

    // set before loading
    QString m_strPublcode, m_strPeriOrdYear, m_strAsordNo, m_strLocaCode, m_strPublFreq;
    int m_intSubPeriQty = 0;
    // the window whose issue list is shown again after a save; may be none
    frmNewCheck *m_frmCheck = nullptr;

    // Fills the lists and fields, enables them by the frequency code and runs the check-box
    // interlocks. 0, or -1 after reporting a failure: the dialog then shows what was loaded
    // before it, without the enabling.
    int intLoad();
    // The OK: a refusal of the input shows its message and keeps the dialog open; a failed
    // save is reported and keeps it open; a save shows the subscriber's issues again in the
    // check-in window and closes the dialog. True when saved.
    bool cmdOK_Click();
    // What the dialog holds, as the save takes it.
    CheckParamsInput udtInput() const;

    QTabWidget *tabMain = nullptr;
    QDateEdit *dtpBeginDate = nullptr, *dtpEndDate = nullptr, *dtpChkBgnDate = nullptr;
    QLineEdit *txtFstReceDate = nullptr, *txtQtyOfYear = nullptr, *txtDaysOfItems = nullptr;
    QLineEdit *txtBegVol = nullptr, *txtBegIssue = nullptr, *txtVolBegIssue = nullptr;
    QLineEdit *txtQtyOfVol = nullptr, *txtBegTotalIssue = nullptr;
    QLineEdit *txtDaysOfAslack = nullptr, *txtAslackSecond = nullptr, *txtAslackThird = nullptr;
    QLineEdit *txtBindCopyQty = nullptr, *txtPresCopyQty = nullptr, *txtExchCopyQty = nullptr;
    QLineEdit *txtBindItemQty = nullptr, *txtIssueKeepQty = nullptr;
    QComboBox *cmbAttachment = nullptr, *cmbBookSizeCode = nullptr, *cmbColor = nullptr, *cmbFrame = nullptr;
    QCheckBox *chkLuoMa = nullptr, *chkAutoUpdateLoca = nullptr, *chkIssueContinue = nullptr,
              *chkUnKnow = nullptr;
    QCheckBox *chkAsLackYsno = nullptr, *chkBindYsno = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

private:
    QWidget *buildOrderFrame();
    QWidget *buildClaimFrame();
    QWidget *buildBindFrame();
    void fillLists(const CheckParamsLists &lists);
    void fillFields(const CheckParamsLoaded &loaded);
    void subEnableByFreq();
    void chkAsLackYsno_Click();
    void chkBindYsno_Click();
    void chkIssueContinue_Click();
    void chkUnKnow_Click();

    CheckParamsLoaded m_loaded; // what loading found: the row's existence, carrier, record
    DbResult m_varBookSizeList;
};

// The check-in window's command "签收参数": the dialog for the window's line and the
// subscriber of the active row of its subscriber grid (a row with a distribution place),
// shown modally.
void LIB_ShowCheckParams(frmNewCheck *window);
