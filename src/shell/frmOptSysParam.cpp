/*
 * Shows the system options in four tabs and carries them between the program's global variables
 * and the widgets. The constructor builds the widgets, then loads them from the globals; OK checks
 * the year ranges, copies the widgets back into the globals and has LIB_WriteSysOptions write them
 * to the user's settings. The font and subfield delimiter work differently: their handlers change
 * the globals at once, without waiting for OK. The fund list depends on the chosen subscriber and
 * is queried again whenever that choice changes.
 */
#include "shell/frmOptSysParam.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "shell/SecretStore.h"
#include "shell/SysOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// First entry of cmbLoca and cmbFund, added with empty data. Index 0 therefore means that no
// default is set, and the code tests for index > 0 before it uses an entry.
const QString kManualChoice = QStringLiteral("<手工选择>");
// The same role for cmbCarrier: entry 0 stands for an empty g_strCarrierCode.
const QString kUnchanged = QStringLiteral("<不变>");
// Character codes offered as subfield delimiter. Each is shown as its character and kept as item
// data, so 36 appears as $ and 124 as |; 31 is a control character.
const int kSubIdCodes[5] = { 31, 124, 64, 36, 94 };
// The order is fixed: position i here is also index i in g_intFilterType, g_strFilterRange and the
// year fields. Reordering the titles would attach them to other lists' settings.
const char *const kRangeFrames[4]
    = { "征订目录显示范围", "订购组织显示范围", "装订批次显示范围", "典藏批次显示范围" };

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

// Qt::Window makes this a separate window even when it has a parent. buildLayout must run first,
// because Form_Load uses the widgets through pointers that it sets.
frmOptSysParam::frmOptSysParam(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmOptSysParam"));
    setWindowTitle(QStringLiteral("系统选项"));
    buildLayout();
    Form_Load();
}

// Creates the widgets and most connections but fills in no option values. The activated signals of
// cboSubId_Rep and cmbLoca are connected in Form_Load, after those lists are filled.
void frmOptSysParam::buildLayout()
{
    auto *top = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    top->addWidget(SSTab1);

    // Tab 0: the lists and the storage switches.
    auto *tab0 = new QWidget;
    auto *grid0 = new QGridLayout(tab0);
    for (int i = 0; i < 4; ++i) {
        auto *frame = new QGroupBox(QString::fromUtf8(kRangeFrames[i]), tab0);
        auto *g = new QGridLayout(frame);
        // One group per frame keeps the three choices exclusive among themselves, so each list
        // holds its own choice.
        auto *group = new QButtonGroup(frame);
        const char *texts[3] = { "显示全部年度", "显示某年至今", "显示年度范围" };
        for (int c = 0; c < 3; ++c) {
            // Numbers the twelve buttons through: frame 2 with choice 1 gives k = 7.
            // optShowOrder_Click and rangeChoice rely on this same arithmetic.
            const int k = 3 * i + c;
            optShowOrder[k] = new QRadioButton(QString::fromUtf8(texts[c]), frame);
            optShowOrder[k]->setObjectName(QStringLiteral("optShowOrder%1").arg(k));
            group->addButton(optShowOrder[k], k);
            g->addWidget(optShowOrder[k], c, 0);
            // clicked comes from the user and not from setChecked, so Form_Load has to enable the
            // matching year fields itself.
            connect(optShowOrder[k], &QRadioButton::clicked, this, [this, k] { optShowOrder_Click(k); });
        }
        txtFromtoNow[i] = new QLineEdit(frame);
        txtFromtoNow[i]->setObjectName(QStringLiteral("txtFromtoNow%1").arg(i));
        txtFrom[i] = new QLineEdit(frame);
        txtFrom[i]->setObjectName(QStringLiteral("txtFrom%1").arg(i));
        txtTo[i] = new QLineEdit(frame);
        txtTo[i]->setObjectName(QStringLiteral("txtTo%1").arg(i));
        // The fields stand in the rows of the options they belong to: the single starting year
        // beside row 1, both ends of the range beside row 2.
        g->addWidget(txtFromtoNow[i], 1, 1);
        g->addWidget(txtFrom[i], 2, 1);
        g->addWidget(txtTo[i], 2, 2);
        // Two frames to a row: frame 1 lands at row 0, column 1, and frame 2 at row 1, column 0.
        grid0->addWidget(frame, i / 2, i % 2);
    }
    chkPrintTrans = new QCheckBox(QStringLiteral("自动打印交接单以及下架单"), tab0);
    chkBindYear = new QCheckBox(QStringLiteral("起止年度采用出版年度"), tab0);
    chkAutoProp = new QCheckBox(QStringLiteral("自动分配财产号"), tab0);
    chkAutoBarCode = new QCheckBox(QStringLiteral("自动生成条码号"), tab0);
    chkPrintTrans->setObjectName(QStringLiteral("chkPrintTrans"));
    chkBindYear->setObjectName(QStringLiteral("chkBindYear"));
    chkAutoProp->setObjectName(QStringLiteral("chkAutoProp"));
    chkAutoBarCode->setObjectName(QStringLiteral("chkAutoBarCode"));
    // toggled, unlike clicked, also fires when code changes the box, so loading a checked value
    // runs the handler too.
    connect(chkAutoProp, &QCheckBox::toggled, this, &frmOptSysParam::chkAutoProp_Click);
    grid0->addWidget(chkPrintTrans, 2, 0);
    grid0->addWidget(chkBindYear, 2, 1);
    grid0->addWidget(chkAutoProp, 3, 0);
    grid0->addWidget(chkAutoBarCode, 3, 1);
    auto *form0 = new QFormLayout;
    txtCustomVol = lineEdit(tab0, "txtCustomVol");
    txtCustomNo = lineEdit(tab0, "txtCustomNo");
    form0->addRow(QStringLiteral("合订本卷标识："), txtCustomVol);
    form0->addRow(QStringLiteral("合订本期标识："), txtCustomNo);
    auto *positions = new QHBoxLayout;
    auto *posGroup = new QButtonGroup(tab0);
    const char *posTexts[2] = { "前置", "后置" };
    for (int p = 0; p < 2; ++p) {
        // The index p is the value stored in g_strPosition, as "0" or "1"; exchanging the buttons
        // would reverse the meaning of stored settings.
        optPosition[p] = new QRadioButton(QString::fromUtf8(posTexts[p]), tab0);
        optPosition[p]->setObjectName(QStringLiteral("optPosition%1").arg(p));
        posGroup->addButton(optPosition[p], p);
        positions->addWidget(optPosition[p]);
    }
    form0->addRow(QString(), positions);
    cmbCarrier = new QComboBox(tab0);
    cmbCarrier->setObjectName(QStringLiteral("cmbCarrier"));
    cmbLoca = new QComboBox(tab0);
    cmbLoca->setObjectName(QStringLiteral("cmbLoca"));
    cmbFund = new QComboBox(tab0);
    cmbFund->setObjectName(QStringLiteral("cmbFund"));
    form0->addRow(QStringLiteral("合订本载体类型："), cmbCarrier);
    form0->addRow(QStringLiteral("默认订户："), cmbLoca);
    form0->addRow(QStringLiteral("默认经费："), cmbFund);
    grid0->addLayout(form0, 4, 0, 1, 2);
    SSTab1->addTab(tab0, QStringLiteral("期刊选项"));

    // Tab 1: the editors' font and the subfield delimiter.
    auto *tab1 = new QWidget;
    auto *v1 = new QVBoxLayout(tab1);
    auto *fontFrame = new QGroupBox(QStringLiteral("编目显示设置"), tab1);
    auto *f1 = new QGridLayout(fontFrame);
    lblFont = new QLabel(fontFrame);
    lblFont->setObjectName(QStringLiteral("lblFont"));
    cmdChangeFont = new QPushButton(QStringLiteral("选择字体"), fontFrame);
    cmdChangeFont->setObjectName(QStringLiteral("cmdChangeFont"));
    cmdDefaultFont = new QPushButton(QStringLiteral("默认字体"), fontFrame);
    cmdDefaultFont->setObjectName(QStringLiteral("cmdDefaultFont"));
    cboSubId_Rep = new QComboBox(fontFrame);
    cboSubId_Rep->setObjectName(QStringLiteral("cboSubId_Rep"));
    f1->addWidget(lblFont, 0, 0, 1, 2);
    f1->addWidget(cmdChangeFont, 1, 0);
    f1->addWidget(cmdDefaultFont, 1, 1);
    f1->addWidget(new QLabel(QStringLiteral("子字段标识符："), fontFrame), 2, 0);
    f1->addWidget(cboSubId_Rep, 2, 1);
    v1->addWidget(fontFrame);
    v1->addStretch();
    connect(cmdChangeFont, &QPushButton::clicked, this, &frmOptSysParam::cmdChangeFont_Click);
    connect(cmdDefaultFont, &QPushButton::clicked, this, &frmOptSysParam::cmdDefaultFont_Click);
    SSTab1->addTab(tab1, QStringLiteral("编目选项"));

    // Tab 2: mail; switched off, its values are kept and stored again.
    auto *tab2 = new QWidget;
    auto *v2 = new QVBoxLayout(tab2);
    auto *mailFrame = new QGroupBox(QStringLiteral("邮件服务设置"), tab2);
    auto *f2 = new QFormLayout(mailFrame);
    txtSmtpAddress = lineEdit(mailFrame, "txtSmtpAddress");
    txtEmailAddress = lineEdit(mailFrame, "txtEmailAddress");
    chkSmtp = new QCheckBox(QStringLiteral("SMTP服务器需要身份验证"), mailFrame);
    chkSmtp->setObjectName(QStringLiteral("chkSmtp"));
    txtUser = lineEdit(mailFrame, "txtUser");
    txtPassWord = lineEdit(mailFrame, "txtPassWord");
    txtPassWord->setEchoMode(QLineEdit::Password);
    f2->addRow(QStringLiteral("SMTP服务器地址："), txtSmtpAddress);
    f2->addRow(QStringLiteral("发件人EMAIL地址："), txtEmailAddress);
    f2->addRow(chkSmtp);
    f2->addRow(QStringLiteral("用户名："), txtUser);
    f2->addRow(QStringLiteral("密码："), txtPassWord);
    v2->addWidget(mailFrame);
    v2->addStretch();
    connect(chkSmtp, &QCheckBox::toggled, this, &frmOptSysParam::chkSmtp_Click);
    SSTab1->addTab(tab2, QStringLiteral("邮件选项"));

    // Tab 3: the outside journal-contents link.
    auto *tab3 = new QWidget;
    auto *v3 = new QVBoxLayout(tab3);
    auto *linkFrame = new QGroupBox(QStringLiteral("西文目次链接"), tab3);
    auto *f3 = new QFormLayout(linkFrame);
    txtBaseUrl = lineEdit(linkFrame, "txtBaseUrl");
    txtIssn = lineEdit(linkFrame, "txtIssn");
    txtYear = lineEdit(linkFrame, "txtYear");
    txtVol = lineEdit(linkFrame, "txtVol");
    txtIssue = lineEdit(linkFrame, "txtIssue");
    txtPreview = lineEdit(linkFrame, "txtPreview");
    txtPreview->setReadOnly(true);
    f3->addRow(QStringLiteral("基地址："), txtBaseUrl);
    f3->addRow(QStringLiteral("ISSN："), txtIssn);
    f3->addRow(QStringLiteral("年："), txtYear);
    f3->addRow(QStringLiteral("卷："), txtVol);
    f3->addRow(QStringLiteral("期："), txtIssue);
    f3->addRow(QStringLiteral("预览："), txtPreview);
    // textChanged also fires on setText, so the preview follows both typing and loading.
    for (QLineEdit *e : { txtBaseUrl, txtIssn, txtYear, txtVol, txtIssue })
        connect(e, &QLineEdit::textChanged, this, &frmOptSysParam::linkChanged);
    v3->addWidget(linkFrame);
    v3->addStretch();
    SSTab1->addTab(tab3, QStringLiteral("目次选项"));

    // Below the tabs, so that it can be read while the mail tab is switched off.
    lblSecretStore = new QLabel(this);
    lblSecretStore->setObjectName(QStringLiteral("lblSecretStore"));
    lblSecretStore->setWordWrap(true);
    top->addWidget(lblSecretStore);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &frmOptSysParam::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptSysParam::cmdCancel_Click);
}

// Fills the widgets from the globals, not from the settings store. Handlers are called directly
// wherever setting a value may send no signal.
void frmOptSysParam::Form_Load()
{
    for (int i = 0; i < 4; ++i) {
        // All three fields start disabled, then the branch for the stored kind enables its own.
        // Years are filled in only for the kind that uses them; any kind other than 0 or 1 is
        // treated as a range.
        txtFromtoNow[i]->setEnabled(false);
        txtFrom[i]->setEnabled(false);
        txtTo[i]->setEnabled(false);
        const int kind = g_intFilterType[i];
        if (kind == 0) {
            optShowOrder[3 * i]->setChecked(true);
        } else if (kind == 1) {
            optShowOrder[3 * i + 1]->setChecked(true);
            txtFromtoNow[i]->setEnabled(true);
            txtFromtoNow[i]->setText(g_strFilterRange[i][0]);
        } else {
            optShowOrder[3 * i + 2]->setChecked(true);
            txtFrom[i]->setEnabled(true);
            txtTo[i]->setEnabled(true);
            txtFrom[i]->setText(g_strFilterRange[i][0]);
            txtTo[i]->setText(g_strFilterRange[i][1]);
        }
    }
    chkPrintTrans->setChecked(g_blnPrintTrans);
    chkBindYear->setChecked(g_blnBindYear);
    chkAutoProp->setChecked(g_blnAutoProp);
    chkAutoBarCode->setChecked(g_blnAutoBarcode);
    // A new check box is already unchecked, so loading false sends no toggled signal and this call
    // is needed. It comes after chkAutoBarCode is set: with g_blnAutoProp false and
    // g_blnAutoBarcode true, the bar code box ends up cleared and disabled.
    chkAutoProp_Click();

    showFont();
    for (int code : kSubIdCodes)
        cboSubId_Rep->addItem(QString(QChar(code)), code);
    // A stored code outside the list gives -1 and leaves the box without a selection;
    // g_intSubIdRep keeps its value until the user picks an entry.
    cboSubId_Rep->setCurrentIndex(cboSubId_Rep->findData(g_intSubIdRep));
    connect(cboSubId_Rep, &QComboBox::activated, this, &frmOptSysParam::cboSubId_Rep_Click);

    txtSmtpAddress->setText(g_strSmtpAddr);
    txtEmailAddress->setText(g_strEmailAddr);
    txtUser->setText(g_strSmtpUser);
    txtPassWord->setText(g_strSmtpPwd);
    chkSmtp->setChecked(g_blnSmtpAuth);
    // Needed for the same reason as with chkAutoProp: an unchecked start value sends no signal,
    // and the user and password fields would stay enabled.
    chkSmtp_Click();
    if (!LIB_SecretStore().available())
        lblSecretStore->setText(QStringLiteral("本机没有运行密钥服务，邮件密码不会被保存。"));
    lblSecretStore->setVisible(!lblSecretStore->text().isEmpty());

    txtBaseUrl->setText(g_strCCCBaseUrl);
    txtIssn->setText(g_strCCCIssn);
    txtYear->setText(g_strCCCYear);
    txtVol->setText(g_strCCCVol);
    txtIssue->setText(g_strCCCIssue);
    // Covers the case where all five values are empty: setText then changes nothing and
    // linkChanged would not run.
    linkChanged();
    txtCustomVol->setText(g_strCustomVol);
    txtCustomNo->setText(g_strCustomNo);
    // Only a number 0 or 1, with surrounding spaces allowed, selects a button. Empty or other text
    // leaves both unchecked, and the bounds test also keeps pos inside the two-element array.
    bool posOk = false;
    const int pos = g_strPosition.trimmed().toInt(&posOk);
    if (posOk && (pos == 0 || pos == 1))
        optPosition[pos]->setChecked(true);

    cmbCarrier->addItem(kUnchanged, QString());
    for (int r = 0; r < g_varCarrier.rowCount; ++r)
        cmbCarrier->addItem(g_varCarrier.text(1, r), g_varCarrier.text(0, r));
    // An empty code skips the search, since entry 0 itself carries empty data. A code missing from
    // the list gives -1 and falls back to entry 0, so a following OK stores an empty code.
    const int carrier = g_strCarrierCode.isEmpty() ? -1 : cmbCarrier->findData(g_strCarrierCode);
    cmbCarrier->setCurrentIndex(carrier > 0 ? carrier : 0);

    // The module's subscribers, read again for the whole program.
    if (subLoadLocaList(4) != 0)
        LIB_ShowError();
    cmbLoca->addItem(kManualChoice, QString());
    for (int r = 0; r < g_varLocations.rowCount; ++r)
        cmbLoca->addItem(g_varLocations.text(1, r), g_varLocations.text(0, r));
    const int loca = g_strDefLoca.isEmpty() ? -1 : cmbLoca->findData(g_strDefLoca);
    cmbLoca->setCurrentIndex(loca > 0 ? loca : 0);
    // setCurrentIndex does not emit activated, so the funds of the preselected subscriber have to
    // be loaded by this call.
    cmbLoca_Click();
    connect(cmbLoca, &QComboBox::activated, this, &frmOptSysParam::cmbLoca_Click);

    // The mail fields stay out of reach; their values are stored again as they are.
    SSTab1->setTabEnabled(2, false);
}

// Returns the checked option of one list as 0, 1 or 2, or -1 when none is checked.
int frmOptSysParam::rangeChoice(int list) const
{
    for (int c = 0; c < 3; ++c)
        if (optShowOrder[3 * list + c]->isChecked())
            return c;
    return -1;
}

// Splits the running button number again: index 7 gives list 2 and choice 1, which enables only
// the starting year. Text in the disabled fields is left in place, so switching back shows it
// again.
void frmOptSysParam::optShowOrder_Click(int index)
{
    const int i = index / 3, choice = index - 3 * i;
    txtFromtoNow[i]->setEnabled(choice == 1);
    txtFrom[i]->setEnabled(choice == 2);
    txtTo[i]->setEnabled(choice == 2);
}

// Automatic bar codes are allowed only together with automatic property numbers. Switching the
// latter off clears the bar code box, and switching it on again does not bring the tick back.
void frmOptSysParam::chkAutoProp_Click()
{
    chkAutoBarCode->setEnabled(chkAutoProp->isChecked());
    if (!chkAutoProp->isChecked())
        chkAutoBarCode->setChecked(false);
}

// Only the access changes: the user name and password stay in their fields and are stored by OK
// even when authentication is off.
void frmOptSysParam::chkSmtp_Click()
{
    const bool on = chkSmtp->isChecked();
    txtUser->setEnabled(on);
    txtPassWord->setEnabled(on);
}

// Must run after the font globals change, since the label text is built from them. The sample
// label and the delimiter box are both passed to LIB_SetFont.
void frmOptSysParam::showFont()
{
    lblFont->setText(g_strFontName + QLatin1Char(' ') + g_strFontSize + QStringLiteral("号"));
    LIB_SetFont(lblFont);
    LIB_SetFont(cboSubId_Rep);
}

void frmOptSysParam::cmdChangeFont_Click()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, QFont(), this, QStringLiteral("选择字体"));
    if (!ok)
        return;
    g_strFontName = f.family();
    // Six significant digits without trailing zeros: 12 points become "12", and 10.5 stays "10.5".
    g_strFontSize = QString::number(f.pointSizeF(), 'g', 6);
    g_blnFontBold = f.bold();
    showFont();
}

void frmOptSysParam::cmdDefaultFont_Click()
{
    g_strFontName = QStringLiteral("Fixedsys");
    g_strFontSize = QStringLiteral("12");
    g_blnFontBold = false;
    showFont();
}

// The index test keeps an empty selection from being converted to code 0.
void frmOptSysParam::cboSubId_Rep_Click()
{
    if (cboSubId_Rep->currentIndex() >= 0)
        g_intSubIdRep = cboSubId_Rep->currentData().toInt();
}

// Rebuilds the fund list for the chosen subscriber. The list is first reduced to its manual entry
// and m_funds emptied, so each early return leaves a usable list without funds of the previous
// subscriber.
void frmOptSysParam::cmbLoca_Click()
{
    cmbFund->clear();
    cmbFund->addItem(kManualChoice, QString());
    cmbFund->setCurrentIndex(0);
    m_funds = DbResult();
    const QString loca = cmbLoca->currentData().toString();
    if (cmbLoca->currentIndex() <= 0 || loca.isEmpty())
        return;
    // The column order matters: column 0, the code, becomes the item data and column 1, the name,
    // the visible text. %1 has no quotes around it, so LIB_SqlStr has to supply the complete
    // literal.
    const QString sql
        = QStringLiteral("SELECT a.fund_src_code, b.fund_src_name FROM sub_acct a, fund_src_code b"
                         " WHERE a.fund_src_code = b.fund_src_code AND a.use_flag = '0'"
                         " AND a.location = %1")
              .arg(LIB_SqlStr(loca));
    if (LIB_DB_Select(sql, m_funds) != 0) {
        LIB_ShowError();
        // Drops anything the failed query may have left, so m_funds agrees with the list, which
        // holds just the manual entry.
        m_funds = DbResult();
        return;
    }
    for (int r = 0; r < m_funds.rowCount; ++r)
        cmbFund->addItem(m_funds.text(1, r), m_funds.text(0, r));
    // The stored default fund is looked for under whichever subscriber is chosen; if it is not
    // among that subscriber's funds, the manual entry is selected.
    const int fund = g_strDefFund.isEmpty() ? -1 : cmbFund->findData(g_strDefFund);
    cmbFund->setCurrentIndex(fund > 0 ? fund : 0);
}

// Uses the text as typed, whereas cmdOk_Click trims the same five fields before storing them.
void frmOptSysParam::linkChanged()
{
    txtPreview->setText(LIB_CCCPreview(
        txtBaseUrl->text(), txtIssn->text(), txtYear->text(), txtVol->text(), txtIssue->text()));
}

void frmOptSysParam::cmdOk_Click()
{
    // All four lists are checked before the first global is assigned, so a wrong year leaves the
    // form open and these settings unchanged.
    for (int i = 0; i < 4; ++i)
        if (!LIB_DisplayRangeValid(
                rangeChoice(i), txtFromtoNow[i]->text(), txtFrom[i]->text(), txtTo[i]->text())) {
            LIB_MsgBox(QStringLiteral("E请正确输入订单显示年度!"));
            return;
        }
    for (int i = 0; i < 4; ++i) {
        const int choice = rangeChoice(i);
        if (choice == 1) {
            g_intFilterType[i] = 1;
            // A starting year replaces only element 0 and leaves the old end year in element 1.
            // The kind decides what counts: with kind 1, Form_Load reads element 0 alone.
            g_strFilterRange[i][0] = txtFromtoNow[i]->text();
        } else if (choice == 2) {
            g_intFilterType[i] = 2;
            g_strFilterRange[i][0] = txtFrom[i]->text();
            g_strFilterRange[i][1] = txtTo[i]->text();
        } else {
            // Showing all years changes only the kind; the years stored earlier stay in
            // g_strFilterRange.
            g_intFilterType[i] = 0;
        }
    }
    g_blnAutoProp = chkAutoProp->isChecked();
    g_blnAutoBarcode = chkAutoBarCode->isChecked();
    g_blnPrintTrans = chkPrintTrans->isChecked();
    g_blnBindYear = chkBindYear->isChecked();
    g_strSmtpAddr = txtSmtpAddress->text().trimmed();
    g_strEmailAddr = txtEmailAddress->text().trimmed();
    g_strSmtpUser = txtUser->text().trimmed();
    g_strSmtpPwd = txtPassWord->text().trimmed();
    g_blnSmtpAuth = chkSmtp->isChecked();
    g_strCCCBaseUrl = txtBaseUrl->text().trimmed();
    g_strCCCIssn = txtIssn->text().trimmed();
    g_strCCCYear = txtYear->text().trimmed();
    g_strCCCVol = txtVol->text().trimmed();
    g_strCCCIssue = txtIssue->text().trimmed();
    // Stored untrimmed, unlike the mail and link fields, so leading and trailing spaces in these
    // two marks are preserved.
    g_strCustomVol = txtCustomVol->text();
    g_strCustomNo = txtCustomNo->text();
    // "1" is stored whenever the first button is unchecked, which includes the case where neither
    // was selected.
    g_strPosition = optPosition[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    g_strCarrierCode = cmbCarrier->currentIndex() > 0 ? cmbCarrier->currentData().toString() : QString();
    const bool locaChosen = cmbLoca->currentIndex() > 0;
    g_strDefLoca = locaChosen ? cmbLoca->currentData().toString() : QString();
    // A default fund is kept only along with a default subscriber, because the fund list is read
    // for that subscriber. Without one, both globals become empty.
    g_strDefFund = locaChosen && cmbFund->currentIndex() > 0 ? cmbFund->currentData().toString() : QString();
    // The lambda limits store to the write itself: it goes out of scope before the result is
    // examined and before a message box can wait for the user.
    const MailPasswordKept kept = [] {
        auto store = LIB_UserSettings();
        return LIB_WriteSysOptions(*store);
    }();
    // Without a secret service the dialog has said so since it opened; a refusal keeps it
    // open with the password typed, so that OK tries again.
    if (kept == MailPasswordKept::Refused) {
        LIB_MsgBox(QStringLiteral("E邮件密码未能存入密钥服务，其余选项已保存。请按确定重试。"));
        return;
    }
    close();
}

// Writes nothing to the settings store and restores no globals, so a font or delimiter picked
// beforehand remains in effect in the running program.
void frmOptSysParam::cmdCancel_Click()
{
    close();
}
