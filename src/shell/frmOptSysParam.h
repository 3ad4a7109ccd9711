/*
 * Keeps the controls of the options window as public pointers, null until they are made, so that
 * code outside the class can reach them directly. The class is a plain QWidget and not a QDialog,
 * so it has no exec() and no result code. Its click handlers are public as well and can be called
 * without a click, while building, loading and the reading of radio groups through rangeChoice
 * stay private.
 */
#pragma once
// The system options dialog: shows the option variables, sets them and stores them on OK.

#include "foundation/LibDb.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmOptSysParam : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptSysParam(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    // With three choices a list, twelve buttons serve four lists, the same four that txtFromtoNow,
    // txtFrom and txtTo hold one box each for; the four array sizes have to change together.
    QRadioButton *optShowOrder[12] = {};
    QLineEdit *txtFromtoNow[4] = {};
    QLineEdit *txtFrom[4] = {};
    QLineEdit *txtTo[4] = {};
    QCheckBox *chkPrintTrans = nullptr;
    QCheckBox *chkBindYear = nullptr;
    QCheckBox *chkAutoProp = nullptr;
    QCheckBox *chkAutoBarCode = nullptr;
    QLineEdit *txtCustomVol = nullptr;
    QLineEdit *txtCustomNo = nullptr;
    QRadioButton *optPosition[2] = {};
    QComboBox *cmbCarrier = nullptr;
    QComboBox *cmbLoca = nullptr;
    QComboBox *cmbFund = nullptr;
    QLabel *lblFont = nullptr;
    QPushButton *cmdChangeFont = nullptr;
    QPushButton *cmdDefaultFont = nullptr;
    QComboBox *cboSubId_Rep = nullptr;
    QLineEdit *txtSmtpAddress = nullptr;
    QLineEdit *txtEmailAddress = nullptr;
    QCheckBox *chkSmtp = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassWord = nullptr;
    QLabel *lblSecretStore = nullptr;
    QLineEdit *txtBaseUrl = nullptr;
    QLineEdit *txtIssn = nullptr;
    QLineEdit *txtYear = nullptr;
    QLineEdit *txtVol = nullptr;
    QLineEdit *txtIssue = nullptr;
    QLineEdit *txtPreview = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void optShowOrder_Click(int index);
    void chkAutoProp_Click();
    void chkSmtp_Click();
    void cmdChangeFont_Click();
    void cmdDefaultFont_Click();
    void cboSubId_Rep_Click();
    void cmbLoca_Click();
    void linkChanged();
    void cmdOk_Click();
    void cmdCancel_Click();

private:
    void buildLayout();
    void Form_Load();
    void showFont();
    // The display-range choice of list i: 0, 1 or 2, or -1 when none is selected.
    int rangeChoice(int list) const;

    DbResult m_funds; // fund_src_code, fund_src_name of the chosen location
};
