/*
 * Builds the parameters dialog, carries values between a CheckParamsInput and the controls, and
 * keeps dependent fields enabled or disabled. LIB_ShowCheckParams copies the line, place,
 * frequency and copies out of the check-in window and only then calls intLoad, which fills the
 * combo lists before the fields because some fields are chosen by list index. What was loaded
 * stays in m_loaded and is the base that udtInput overwrites from the controls. OK puts that
 * result through the refusal check and then the save; on success the caller's subscriber row is
 * clicked again and the dialog closes.
 */
#include "checkin/frmNewConfig.h"

#include "checkin/frmNewCheck.h"
#include "foundation/ErrorReport.h"
#include "platform/DateBox.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Serves as window title and as the caption of the single tab; the refusal message takes it
// through windowTitle().
const QString kCaption = QStringLiteral("签收参数");
// column of sub_peri_qty in the window's subscriber rows
constexpr int kSubCopiesCol = 1;
// column of the order item's frequency code in the window's order rows
constexpr int kOrdFreqCol = 2;

// Like the other factories below, gives the control an object name, by which findChild can reach
// it, and a parent that owns it.
QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Creates a platform::DateBox but hands it out as its QDateEdit base, so the dialog relies on the
// ordinary date interface only.
QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *d = new platform::DateBox(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

// Callers may use lineEdit() only on a box made editable here, as Qt returns null for the others.
QComboBox *comboBox(QWidget *parent, const char *name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    // Text confirmed with Enter would otherwise be added as a new entry; this way the list holds
    // only what fillLists put there.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The caption is decoded as UTF-8 because the callers pass Chinese text in plain char literals;
// the object names are ASCII, so Latin-1 is enough for them.
QCheckBox *checkBox(QWidget *parent, const char *name, const char *caption)
{
    auto *c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A label left of its field in a grid row; extra stands right of the field.
void addRow(QGridLayout *grid, int row, int col, const char *label, QWidget *field, QWidget *extra = nullptr)
{
    // The label goes into the field's parent, so the field must have been created with one.
    auto *l = new QLabel(QString::fromUtf8(label), field->parentWidget());
    l->setBuddy(field);
    // A logical column takes two grid columns, label then field: col 2 puts the label in grid
    // column 4 and the field in 5.
    grid->addWidget(l, row, col * 2, Qt::AlignRight);
    if (!extra) {
        grid->addWidget(field, row, col * 2 + 1);
        return;
    }
    // Field and extra share the one field cell. The stretch of 1 gives spare width to the field,
    // and the grid takes ownership of the nested layout.
    auto *box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(field, 1);
    box->addWidget(extra);
    grid->addLayout(box, row, col * 2 + 1);
}

// Every pointer is dereferenced, so the controls must have been built before an interlock runs.
void setEnabledAll(std::initializer_list<QWidget *> widgets, bool on)
{
    for (QWidget *w : widgets)
        w->setEnabled(on);
}

} // namespace

// Only builds and connects; the data comes later through intLoad, once the caller has set the key
// members. The frames must be built before the connections at the end, since the build methods
// create the check boxes that are connected there.
frmNewConfig::frmNewConfig(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewConfig"));
    setWindowTitle(kCaption);
    tabMain = new QTabWidget(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    auto *page = new QWidget(tabMain);
    auto *pageLayout = new QVBoxLayout(page);
    // The build methods return frames without a parent; the page's layouts reparent them to the
    // page, which then owns them.
    pageLayout->addWidget(buildOrderFrame());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildClaimFrame());
    bottom->addWidget(buildBindFrame(), 1);
    pageLayout->addLayout(bottom);
    tabMain->addTab(page, kCaption);

    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // In a QDialog, Enter in a field presses an auto-default button; turning that off for both
    // keeps Enter from saving or closing half-way through the input.
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabMain);
    layout->addLayout(buttons);

    // The result can be dropped because cmdOK_Click closes the dialog itself on success and leaves
    // it open otherwise.
    connect(cmdOk, &QPushButton::clicked, this, [this] { (void)cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Unlike clicked, toggled also fires when code calls setChecked, so fillFields sets off these
    // interlocks too. It fires only on a real change, however, and intLoad therefore calls the
    // handlers once more itself.
    connect(chkAsLackYsno, &QCheckBox::toggled, this, [this] { chkAsLackYsno_Click(); });
    connect(chkBindYsno, &QCheckBox::toggled, this, [this] { chkBindYsno_Click(); });
    connect(chkIssueContinue, &QCheckBox::toggled, this, [this] { chkIssueContinue_Click(); });
    connect(chkUnKnow, &QCheckBox::toggled, this, [this] { chkUnKnow_Click(); });
}

// Creates the controls first and places them afterwards, in three label and field pairs side by
// side. The creation order also sets the default tab order.
QWidget *frmNewConfig::buildOrderFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("订购参数"));
    frame->setObjectName(QStringLiteral("fraOrder"));
    auto *grid = new QGridLayout(frame);
    dtpBeginDate = dateEdit(frame, "dtpBeginDate");
    dtpEndDate = dateEdit(frame, "dtpEndDate");
    txtFstReceDate = lineEdit(frame, "txtFstReceDate");
    cmbAttachment = comboBox(frame, "cmbAttachment", true);
    cmbAttachment->lineEdit()->setMaxLength(200);
    chkLuoMa = checkBox(frame, "chkLuoMa", "卷期信息采用罗马数字");
    chkAutoUpdateLoca = checkBox(frame, "chkAutoUpdateLoca", "自动更新发布信息");
    // Hidden, yet fillFields still sets it and udtInput still reads it, so the loaded setting goes
    // through a save unchanged. Being hidden, it can share grid row 4 with chkLuoMa.
    chkAutoUpdateLoca->setVisible(false);
    txtQtyOfYear = lineEdit(frame, "txtQtyOfYear");
    dtpChkBgnDate = dateEdit(frame, "dtpChkBgnDate");
    txtDaysOfItems = lineEdit(frame, "txtDaysOfItems");
    txtBegVol = lineEdit(frame, "txtBegVol");
    txtBegIssue = lineEdit(frame, "txtBegIssue");
    chkIssueContinue = checkBox(frame, "chkIssueContinue", "期连续");
    txtVolBegIssue = lineEdit(frame, "txtVolBegIssue");
    chkUnKnow = checkBox(frame, "chkUnKnow", "不详");
    txtQtyOfVol = lineEdit(frame, "txtQtyOfVol");
    txtBegTotalIssue = lineEdit(frame, "txtBegTotalIssue");

    addRow(grid, 0, 0, "订购起始日期：", dtpBeginDate);
    addRow(grid, 1, 0, "订购截止日期：", dtpEndDate);
    addRow(grid, 2, 0, "预到天数：", txtFstReceDate);
    addRow(grid, 3, 0, "附件：", cmbAttachment);
    grid->addWidget(chkLuoMa, 4, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(chkAutoUpdateLoca, 4, 0, 1, 2, Qt::AlignLeft);
    addRow(grid, 0, 1, "每年期数：", txtQtyOfYear);
    addRow(grid, 1, 1, "首期预到日期：", dtpChkBgnDate);
    addRow(grid, 2, 1, "每期间隔天数：", txtDaysOfItems);
    addRow(grid, 0, 2, "起始卷：", txtBegVol);
    addRow(grid, 1, 2, "起始期：", txtBegIssue, chkIssueContinue);
    addRow(grid, 2, 2, "起始卷首期：", txtVolBegIssue, chkUnKnow);
    addRow(grid, 3, 2, "每卷期数：", txtQtyOfVol);
    addRow(grid, 4, 2, "起始总期：", txtBegTotalIssue);
    // These are the field columns, col * 2 + 1 for col 0, 1 and 2; they take the extra width while
    // the labels keep theirs.
    for (int c : { 1, 3, 5 })
        grid->setColumnStretch(c, 1);
    return frame;
}

// The three interval fields depend on the check box in the top row; chkAsLackYsno_Click enables
// them.
QWidget *frmNewConfig::buildClaimFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("催缺参数"));
    frame->setObjectName(QStringLiteral("fraClaim"));
    auto *grid = new QGridLayout(frame);
    chkAsLackYsno = checkBox(frame, "chkAsLackYsno", "是否催缺");
    txtDaysOfAslack = lineEdit(frame, "txtDaysOfAslack");
    txtAslackSecond = lineEdit(frame, "txtAslackSecond");
    txtAslackThird = lineEdit(frame, "txtAslackThird");
    grid->addWidget(chkAsLackYsno, 0, 0, 1, 2, Qt::AlignLeft);
    addRow(grid, 1, 0, "一催间隔天数：", txtDaysOfAslack);
    addRow(grid, 2, 0, "二催间隔天数：", txtAslackSecond);
    addRow(grid, 3, 0, "三催间隔天数：", txtAslackThird);
    // The empty row below the fields takes the spare height, so the rows stay together at the top
    // when the frame beside it is taller.
    grid->setRowStretch(4, 1);
    return frame;
}

QWidget *frmNewConfig::buildBindFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("装订参数"));
    frame->setObjectName(QStringLiteral("fraBind"));
    auto *grid = new QGridLayout(frame);
    chkBindYsno = checkBox(frame, "chkBindYsno", "是否装订");
    txtBindCopyQty = lineEdit(frame, "txtBindCopyQty");
    txtPresCopyQty = lineEdit(frame, "txtPresCopyQty");
    txtExchCopyQty = lineEdit(frame, "txtExchCopyQty");
    txtBindItemQty = lineEdit(frame, "txtBindItemQty");
    txtIssueKeepQty = lineEdit(frame, "txtIssueKeepQty");
    // Not editable, because the save needs the code behind the chosen row; colour and binding
    // style are saved as plain text and may be typed freely.
    cmbBookSizeCode = comboBox(frame, "cmbBookSizeCode", false);
    cmbColor = comboBox(frame, "cmbColor", true);
    cmbColor->lineEdit()->setMaxLength(40);
    cmbFrame = comboBox(frame, "cmbFrame", true);
    cmbFrame->lineEdit()->setMaxLength(40);
    grid->addWidget(chkBindYsno, 0, 0, 1, 2, Qt::AlignLeft);
    addRow(grid, 1, 0, "装订复本数：", txtBindCopyQty);
    addRow(grid, 2, 0, "赠送复本数：", txtPresCopyQty);
    addRow(grid, 3, 0, "交换复本数：", txtExchCopyQty);
    addRow(grid, 4, 0, "每本装订期数：", txtBindItemQty);
    addRow(grid, 1, 1, "保留期数：", txtIssueKeepQty);
    addRow(grid, 2, 1, "开本：", cmbBookSizeCode);
    addRow(grid, 3, 1, "颜色：", cmbColor);
    addRow(grid, 4, 1, "装帧：", cmbFrame);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

// Needs the public key members set beforehand, as they are the arguments of the query.
int frmNewConfig::intLoad()
{
    CheckParamsLists lists;
    const int status = intLoadCheckParams({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, m_strLocaCode,
        m_strPublFreq, m_intSubPeriQty, lists, m_loaded);
    // Runs before the status is tested so that a partial load still appears. The lists come first:
    // fillFields selects attachment and book size by index, which needs the entries in place.
    fillLists(lists);
    fillFields(m_loaded);
    if (status != 0) {
        LIB_ShowError();
        return -1;
    }
    subEnableByFreq();
    // Called directly because a box that was unticked and is loaded unticked emits no toggled, and
    // its fields would stay enabled.
    chkAsLackYsno_Click();
    chkBindYsno_Click();
    chkIssueContinue_Click();
    // Ticking the box makes chkUnKnow_Click write "0" over the first issue that fillFields has
    // just shown.
    if (m_loaded.VolBegUnknown)
        chkUnKnow->setChecked(true);
    chkUnKnow_Click();
    return 0;
}

// Each box is cleared before it is filled, so loading again does not double the entries.
void frmNewConfig::fillLists(const CheckParamsLists &lists)
{
    cmbAttachment->clear();
    for (int r = 0; r < lists.Attachments.rowCount; ++r)
        cmbAttachment->addItem(lists.Attachments.text(0, r));
    // Kept so that udtInput can turn a chosen row back into its code: entry i shows column 1 of
    // row i, and column 0 of the same row is saved. The entries must therefore stay in the
    // result's order.
    m_varBookSizeList = lists.BookSizes;
    cmbBookSizeCode->clear();
    for (int r = 0; r < lists.BookSizes.rowCount; ++r)
        cmbBookSizeCode->addItem(lists.BookSizes.text(1, r));
    cmbColor->clear();
    cmbColor->addItems(lists.Colors);
    cmbFrame->clear();
    cmbFrame->addItems(lists.Frames);
}

// The counterpart of udtInput: a field added to one needs its line in the other, or its edits are
// lost.
void frmNewConfig::fillFields(const CheckParamsLoaded &loaded)
{
    const CheckParamsInput &v = loaded.Values;
    txtFstReceDate->setText(v.FstReceDate);
    txtQtyOfYear->setText(v.QtyOfYear);
    // Without a valid loaded date the date box keeps the date it already shows; the same holds for
    // the two order dates below.
    if (v.ChkBgnDate.isValid())
        dtpChkBgnDate->setDate(v.ChkBgnDate);
    txtDaysOfItems->setText(v.DaysOfItems);
    cmbAttachment->setCurrentIndex(loaded.AttachmentIndex);
    // An index of -1 means no match and leaves the text empty; an index of 2 shows the third
    // entry.
    cmbAttachment->setEditText(
        loaded.AttachmentIndex >= 0 ? cmbAttachment->itemText(loaded.AttachmentIndex) : QString());
    txtQtyOfVol->setText(v.QtyOfVol);
    chkAsLackYsno->setChecked(v.AslackYsno);
    txtDaysOfAslack->setText(v.DaysOfAslack);
    txtAslackSecond->setText(v.AslackSecond);
    txtAslackThird->setText(v.AslackThird);
    txtBindItemQty->setText(v.BindItemQty);
    // Qt makes the first entry current when an empty box is filled, so an index of -1 must be set
    // explicitly to show no size.
    cmbBookSizeCode->setCurrentIndex(loaded.BookSizeIndex);
    chkLuoMa->setChecked(v.Roman);

    if (v.BeginDate.isValid())
        dtpBeginDate->setDate(v.BeginDate);
    if (v.EndDate.isValid())
        dtpEndDate->setDate(v.EndDate);
    chkAutoUpdateLoca->setChecked(v.AutoUpdateLoca);
    txtBegVol->setText(v.BegVol);
    txtBegIssue->setText(v.BegIssue);
    txtBegTotalIssue->setText(v.BegTotalIssue);
    chkBindYsno->setChecked(v.BindYsno);
    txtBindCopyQty->setText(v.BindCopyQty);
    txtPresCopyQty->setText(v.PresCopyQty);
    txtExchCopyQty->setText(v.ExchCopyQty);
    txtIssueKeepQty->setText(v.IssueKeepQty);
    // Set as text and not by index, so a stored value that is not among the entries is shown all
    // the same.
    cmbColor->setEditText(v.Color);
    cmbFrame->setEditText(v.Frame);
    // Set before the text below: ticking it can run chkUnKnow_Click, which may write "0" into that
    // field, and the loaded value has to come last.
    chkIssueContinue->setChecked(v.IssueContinue);
    txtVolBegIssue->setText(v.VolBegIssue);
}

// Disabling leaves the contents alone, so udtInput still reads and passes on the values of fields
// closed by the frequency code.
void frmNewConfig::subEnableByFreq()
{
    const CheckParamsEnabling e = udtCheckParamsEnabling(m_strPublFreq);
    dtpBeginDate->setEnabled(e.BeginDate);
    dtpEndDate->setEnabled(e.EndDate);
    txtFstReceDate->setEnabled(e.ArrivalDays);
    txtQtyOfYear->setEnabled(e.QtyOfYear);
    dtpChkBgnDate->setEnabled(e.ChkBgnDate);
    txtDaysOfItems->setEnabled(e.DaysOfItems);
}

void frmNewConfig::chkAsLackYsno_Click()
{
    setEnabledAll({ txtDaysOfAslack, txtAslackSecond, txtAslackThird }, chkAsLackYsno->isChecked());
}

void frmNewConfig::chkBindYsno_Click()
{
    setEnabledAll({ txtBindCopyQty, txtPresCopyQty, txtExchCopyQty, txtBindItemQty, txtIssueKeepQty,
                      cmbBookSizeCode, cmbColor },
        chkBindYsno->isChecked());
}

void frmNewConfig::chkIssueContinue_Click()
{
    const bool on = chkIssueContinue->isChecked();
    setEnabledAll({ txtVolBegIssue, chkUnKnow }, on);
    // The call above has just enabled the first-issue field, and a ticked chkUnKnow must close it
    // again. With the box off the call is skipped, because its other branch would reopen the
    // field.
    if (on)
        chkUnKnow_Click();
}

// An unknown first issue is held as "0". Unticking only reopens the field: the "0" stays until the
// worker types another number.
void frmNewConfig::chkUnKnow_Click()
{
    if (chkUnKnow->isChecked()) {
        txtVolBegIssue->setEnabled(false);
        txtVolBegIssue->setText(QStringLiteral("0"));
    } else {
        txtVolBegIssue->setEnabled(true);
    }
}

// Numbers are passed on as typed text; judging them is left to strCheckParamsRefusal.
CheckParamsInput frmNewConfig::udtInput() const
{
    // Starting from the loaded values keeps members that have no control here as they were read.
    CheckParamsInput in = m_loaded.Values;
    in.Line = ChkLineKey { m_strPublcode, m_strPeriOrdYear, m_strAsordNo };
    in.Location = m_strLocaCode;
    in.PublFreq = m_strPublFreq;
    in.SubPeriQty = m_intSubPeriQty;
    in.FstReceDate = txtFstReceDate->text();
    in.QtyOfYear = txtQtyOfYear->text();
    in.ChkBgnDate = dtpChkBgnDate->date();
    in.DaysOfItems = txtDaysOfItems->text();
    in.Attachment = cmbAttachment->currentText();
    in.QtyOfVol = txtQtyOfVol->text();
    in.AslackYsno = chkAsLackYsno->isChecked();
    in.DaysOfAslack = txtDaysOfAslack->text();
    in.AslackSecond = txtAslackSecond->text();
    in.AslackThird = txtAslackThird->text();
    in.BindItemQty = txtBindItemQty->text();
    // The index is -1 when no size is chosen; the code is then empty.
    const int size = cmbBookSizeCode->currentIndex();
    in.BookSizeCode
        = size >= 0 && size < m_varBookSizeList.rowCount ? m_varBookSizeList.text(0, size) : QString();
    in.Roman = chkLuoMa->isChecked();
    in.BeginDate = dtpBeginDate->date();
    in.EndDate = dtpEndDate->date();
    in.AutoUpdateLoca = chkAutoUpdateLoca->isChecked();
    in.BegVol = txtBegVol->text();
    in.BegIssue = txtBegIssue->text();
    in.BegTotalIssue = txtBegTotalIssue->text();
    in.BindYsno = chkBindYsno->isChecked();
    in.BindCopyQty = txtBindCopyQty->text();
    in.PresCopyQty = txtPresCopyQty->text();
    in.ExchCopyQty = txtExchCopyQty->text();
    in.IssueKeepQty = txtIssueKeepQty->text();
    in.Color = cmbColor->currentText();
    in.Frame = cmbFrame->currentText();
    in.IssueContinue = chkIssueContinue->isChecked();
    in.VolBegIssue = txtVolBegIssue->text();
    return in;
}

bool frmNewConfig::cmdOK_Click()
{
    const CheckParamsInput in = udtInput();
    const QString refusal = strCheckParamsRefusal(in);
    // An empty refusal means the input is accepted.
    if (!refusal.isEmpty()) {
        platform::showMessageBox(
            platform::MsgIcon::Warning, refusal, windowTitle(), platform::MsgButtons::Ok);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CheckParamsSaved saved;
    const bool ok = blnSaveCheckParams(in, saved);
    // Restored before the result is looked at, so the wait cursor goes away after a failed save
    // too.
    QApplication::restoreOverrideCursor();
    if (!ok)
        return false;
    // Repeats the click on the active subscriber cell so that the check-in window reads its list
    // anew; skipped when the dialog was opened without that window.
    if (m_frmCheck)
        m_frmCheck->spdSubInfo_Click(
            m_frmCheck->spdSubInfo->activeCol(), m_frmCheck->spdSubInfo->activeRow());
    accept();
    return true;
}

// The key members must be filled before intLoad. The dialog lives on the stack and is gone when
// the function returns, ahead of its parent.
void LIB_ShowCheckParams(frmNewCheck *window)
{
    const int row = window->spdSubInfo->activeRow();
    frmNewConfig dlg(window->window());
    // Grid rows count from 1 and data rows from 0: active row 3 reads data row 2.
    dlg.m_intSubPeriQty = window->m_varSubInfo.value(kSubCopiesCol, row - 1).toInt();
    dlg.m_strPublcode = window->m_strCurPublCode;
    dlg.m_strPeriOrdYear = window->m_strCurOrdYear;
    dlg.m_strAsordNo = window->m_strCurAsordNo;
    dlg.m_strLocaCode = window->m_strCurLocaCode;
    dlg.m_strPublFreq = window->m_varOrdInfo.text(kOrdFreqCol, 0);
    dlg.m_frmCheck = window;
    (void)dlg.intLoad();
    // Runs whatever intLoad returned, so after a failed load the worker still sees the partly
    // filled dialog.
    dlg.exec();
}
