/*
 * Collects the options for renewing a past year's order catalogues in a new year and runs the
 * renewal for the ticked distributors. subLoad resets the window; onOk checks the input into an
 * OrdRenewArgs and passes it to udtRenewOrders together with the window itself, which answers the
 * run's questions, shows its progress and lets events through. The flag m_blnRunning ties this
 * together: it must be on before the run starts, 中止 only switches it off, blnYield reports it to
 * the run, and closing is refused while it is on.
 */
#include "ordering/frmOrdRenew.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "ordering/frmOrdManager.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, with its type, so a control can be created, named and placed in
// one expression.
template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

void tell(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Information, text, QStringLiteral("提示"));
}

} // namespace

// Builds the controls only. Lists, defaults and the enabled state of the buttons come from
// subLoad, which has to run before the window is used.
frmOrdRenew::frmOrdRenew(frmOrdManager *manager)
    : QWidget(manager, Qt::Tool)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("frmOrdRenew"));
    setWindowTitle(QStringLiteral("往年批量续订"));

    auto *years = new QGridLayout;
    cmbYear = named(new QComboBox, QStringLiteral("cmbYear"));
    txtYearNew = named(new QLineEdit, QStringLiteral("txtYearNew"));
    txtYearNew->setMaxLength(4);
    years->addWidget(
        named(new QLabel(QStringLiteral("选择复制的往年年度批次")), QStringLiteral("lblCaption_0")), 0, 0);
    years->addWidget(cmbYear, 0, 1);
    years->addWidget(named(new QLabel(QStringLiteral("新的年度批次")), QStringLiteral("lblCaption_1")), 1, 0);
    years->addWidget(txtYearNew, 1, 1);

    auto *publFrame = new QGroupBox(QStringLiteral("选择发行商"));
    lstPubLst = named(new SpdGrid, QStringLiteral("lstPubLst"));
    // The last column is the hidden key column, holding "K" plus the distributor code; row 0 is
    // the heading and the distributors start at row 1.
    lstPubLst->setMaxCols(kKeyCol);
    lstPubLst->setMaxRows(0);
    lstPubLst->setText(kTickCol, 0, QString());
    lstPubLst->setText(kNameCol, 0, QStringLiteral("发行商列表"));
    lstPubLst->setColHidden(kKeyCol, true);
    lstPubLst->setColWidth(kTickCol, 3);
    lstPubLst->setColWidth(kNameCol, 24);
    // The tick column is left out of the locked block, so ticks can still be changed.
    lstPubLst->setLockedBlock(kNameCol, -1, kKeyCol, -1, true);
    (new QVBoxLayout(publFrame))->addWidget(lstPubLst);

    auto *modeFrame = new QGroupBox(QStringLiteral("年度批次选项"));
    optCataMode[0] = named(new QRadioButton(QStringLiteral("保留原来的年度批次下的明细组织结构")),
        QStringLiteral("optCataMode_0"));
    optCataMode[1] = named(new QRadioButton(QStringLiteral("使用新的年度批次组织往年订购明细")),
        QStringLiteral("optCataMode_1"));
    txtNewCata = named(new QLineEdit, QStringLiteral("txtNewCata"));
    txtNewCata->setMaxLength(3);
    auto *modes = new QButtonGroup(this);
    auto *modeLayout = new QGridLayout(modeFrame);
    // The button ids 0 and 1 are what idClicked later passes to onCataMode.
    for (int i = 0; i < 2; ++i) {
        modes->addButton(optCataMode[i], i);
        modeLayout->addWidget(optCataMode[i], i, 0);
    }
    modeLayout->addWidget(txtNewCata, 1, 1);

    auto *typeFrame = new QGroupBox(QStringLiteral("选择复制期刊类型"));
    auto *typeLayout = new QHBoxLayout(typeFrame);
    // The order matters: strGetTypeFilter reads boxes 1 to 3 by position, and box 0 is the one
    // onTypeClicked keeps ticked.
    const char *types[] = { "正常刊", "改名刊", "停  刊", "停订刊" };
    for (int i = 0; i < 4; ++i) {
        chkType[i] = named(new QCheckBox(QString::fromUtf8(types[i])), QStringLiteral("chkType_%1").arg(i));
        typeLayout->addWidget(chkType[i]);
        connect(chkType[i], &QCheckBox::clicked, this, [this] { onTypeClicked(); });
    }
    chkExist
        = named(new QCheckBox(QStringLiteral("检查征订目录是否存在相应记录")), QStringLiteral("chkExist"));

    auto *dataFrame = new QGroupBox(QStringLiteral("选择保留数据项"));
    chkData = named(new QCheckBox(QStringLiteral("订户信息")), QStringLiteral("chkData"));
    (new QHBoxLayout(dataFrame))->addWidget(chkData);

    auto *wayFrame = new QGroupBox(QStringLiteral("数据存在处理"));
    auto *wayLayout = new QGridLayout(wayFrame);
    auto *ways = new QButtonGroup(this);
    // The position of a caption is its button id and becomes m_intExistMode: 0 asks each time, 1
    // keeps the existing record, 2 overwrites it, 3 stops the run. intAskExistAction returns the
    // same numbers, so captions and codes must stay in step.
    const char *wayCaptions[] = { "询问用户", "保留原有记录", "覆盖原有记录", "中断程序运行" };
    for (int i = 0; i < 4; ++i) {
        optWay[i]
            = named(new QRadioButton(QString::fromUtf8(wayCaptions[i])), QStringLiteral("optWay_%1").arg(i));
        ways->addButton(optWay[i], i);
        wayLayout->addWidget(optWay[i], i / 2, i % 2);
    }

    cmdOk = named(new QPushButton(QStringLiteral("开始(&B)")), QStringLiteral("cmdOk"));
    cmdAbort = named(new QPushButton(QStringLiteral("中止(&S)")), QStringLiteral("cmdAbort"));
    cmdCancel = named(new QPushButton(QStringLiteral("取消(&C)")), QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : { cmdOk, cmdAbort, cmdCancel }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    fraProgress = named(new QFrame, QStringLiteral("fraProgress"));
    auto *progress = new QGridLayout(fraProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        lblProg[i] = named(new QLabel, QStringLiteral("lblProg_%1").arg(i));
        pbRenew[i] = named(new QProgressBar, QStringLiteral("pbRenew_%1").arg(i));
        progress->addWidget(lblProg[i], i, 0);
        progress->addWidget(pbRenew[i], i, 1);
    }
    lblProg[0]->setText(QStringLiteral("总执行进度："));
    lblProg[1]->setMinimumWidth(120);

    auto *left = new QVBoxLayout;
    left->addLayout(years);
    left->addWidget(publFrame, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(modeFrame);
    right->addWidget(typeFrame);
    right->addWidget(chkExist);
    right->addWidget(dataFrame);
    right->addWidget(wayFrame);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addWidget(fraProgress);

    connect(lstPubLst, &SpdGrid::clicked, this, [this](int col, int row) { onListClicked(col, row); });
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) { onCataMode(id); });
    connect(ways, &QButtonGroup::idClicked, this, [this](int id) { m_intExistMode = id; });
    connect(cmdOk, &QPushButton::clicked, this, [this] { onOk(); });
    // This stops nothing by itself. It clears the running flag, and the run learns of it from the
    // next blnYield.
    connect(cmdAbort, &QPushButton::clicked, this, [this] { subSetRunning(false); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Puts every option back to its default, so nothing chosen at an earlier opening carries over.
void frmOrdRenew::subLoad()
{
    subFillYearList();
    subFillPublList();
    txtYearNew->setText(QString::number(QDate::currentDate().year() + 1));
    optCataMode[0]->setChecked(true);
    // idClicked is not emitted by setChecked, so the effect of the option is applied by hand here,
    // as is m_intExistMode further down.
    onCataMode(0);
    txtNewCata->clear();
    chkType[0]->setChecked(true);
    for (int i = 1; i < 4; ++i)
        chkType[i]->setChecked(false);
    chkExist->setChecked(false);
    chkData->setChecked(true);
    optWay[0]->setChecked(true);
    m_intExistMode = 0;
    fraProgress->hide();
    subSetRunning(false);
}

void frmOrdRenew::subFillYearList()
{
    cmbYear->clear();
    DbResult years;
    // The year is the first four characters of the stored year and batch, so 202401 and 202402
    // give a single entry 2024. The newest year comes first and is preselected.
    g_strSQL = QStringLiteral(" SELECT distinct (substr(peri_ord_year,1,4))  FROM m_peri_ord_lst order by "
                              "substr(peri_ord_year,1,4) desc");
    if (LIB_DB_Select(g_strSQL, years) != 0)
        return; // the list stays empty; a start says there is nothing to renew
    for (int i = 0; i < years.rowCount; ++i)
        cmbYear->addItem(years.text(0, i));
    if (cmbYear->count() > 0)
        cmbYear->setCurrentIndex(0);
}

void frmOrdRenew::subFillPublList()
{
    // Emptied before the load, so after a failure no distributor can be ticked and blnCheckInputs
    // refuses to start.
    lstPubLst->setMaxRows(0);
    m_allTicked = false;
    if (intLoadPublisher(QStringLiteral("-1")) < 0) {
        LIB_ShowError();
        return;
    }
    lstPubLst->setMaxRows(g_varPublisher.rowCount);
    lstPubLst->setCellType(kTickCol, -1, SpdCellType::Check);
    for (int i = 0; i < g_varPublisher.rowCount; ++i) {
        // Records count from 0 and grid rows from 1: record 0 goes into row 1, below the heading.
        lstPubLst->setValue(kTickCol, i + 1, 0);
        lstPubLst->setText(kNameCol, i + 1, g_varPublisher.text(1, i));
        lstPubLst->setText(kKeyCol, i + 1, u'K' + g_varPublisher.text(0, i));
    }
}

void frmOrdRenew::subCheckAllPubl(bool on)
{
    for (int row = 1; row <= lstPubLst->maxRows(); ++row)
        lstPubLst->setValue(kTickCol, row, on ? 1 : 0);
}

// A click on the heading ticks or clears all rows. m_allTicked remembers the last heading click,
// not the actual ticks: after ticking rows one by one, the first heading click still ticks all.
void frmOrdRenew::onListClicked(int col, int row)
{
    if (row != 0 || col < 1)
        return;
    m_allTicked = !m_allTicked;
    subCheckAllPubl(m_allTicked);
}

// 正常刊 cannot be left out: unticking it is undone at once. The type filter therefore takes only the
// other three boxes.
void frmOrdRenew::onTypeClicked()
{
    if (!chkType[0]->isChecked())
        chkType[0]->setChecked(true);
}

void frmOrdRenew::onCataMode(int index)
{
    txtNewCata->setEnabled(index == 1);
    if (index == 1)
        txtNewCata->setFocus();
}

void frmOrdRenew::subSetRunning(bool on)
{
    m_blnRunning = on;
    cmdOk->setEnabled(!on);
    cmdAbort->setEnabled(on);
}

QStringList frmOrdRenew::strTickedCodes() const
{
    QStringList codes;
    for (const QString &c : strPublCodes())
        if (blnIsPublChecked(c))
            codes << c;
    return codes;
}

// Stops at the first problem with a message, leaving args partly filled, so args count only when
// the result is true.
bool frmOrdRenew::blnCheckInputs(OrdRenewArgs &args)
{
    if (m_blnRunning) {
        tell(QStringLiteral("操作正在执行！"));
        return false;
    }
    if (cmbYear->currentText().isEmpty()) {
        tell(QStringLiteral("没有可以复制的往年数据！"));
        return false;
    }
    args.PastYear = cmbYear->currentText();
    args.NewYear = txtYearNew->text().trimmed();
    if (args.NewYear == args.PastYear || !blnRenewYearValid(args.NewYear)) {
        tell(QStringLiteral("请输入新的年度！"));
        return false;
    }
    // Only this mode sets NewBatch; otherwise it stays as the caller passed it. With the year 2026
    // and a batch number "01" it becomes "202601".
    if (optCataMode[1]->isChecked()) {
        const QString batch = strRenewBatchNo(txtNewCata->text());
        if (batch.isEmpty()) {
            tell(QStringLiteral("请输入新的订购目录！"));
            return false;
        }
        args.NewBatch = args.NewYear + batch;
    }
    if (strTickedCodes().isEmpty()) {
        tell(QStringLiteral("请选择发行商！"));
        return false;
    }
    args.TypeFilter = strGetTypeFilter();
    return true;
}

QString frmOrdRenew::strGetTypeFilter() const
{
    return strRenewTypeFilter(chkType[1]->isChecked(), chkType[2]->isChecked(), chkType[3]->isChecked());
}

int frmOrdRenew::intCheckNewYearCata(const QString &newYear, bool &clear)
{
    clear = false;
    const int exists = intNewYearCataExists(newYear, strTickedCodes());
    // No existing catalogue (0) goes on without a question, and a failed check (negative) is
    // passed to the caller, which stops.
    if (exists <= 0)
        return exists;
    switch (platform::showMessageBox(platform::MsgIcon::Question,
        QStringLiteral("新年度批次下所选发行商存在订购信息，是否删除这些订购信息？"), QStringLiteral("提示"),
        platform::MsgButtons::YesNoCancel, platform::MsgButton::No)) {
    // Yes has the old orders removed, No goes on and leaves them, and any other answer gives -1,
    // which cancels the start.
    case platform::MsgButton::Yes:
        clear = true;
        return 0;
    case platform::MsgButton::No:
        return 0;
    default:
        return -1;
    }
}

void frmOrdRenew::onOk()
{
    if (platform::showMessageBox(platform::MsgIcon::None,
            QStringLiteral(
                "此操作将删除新年度批次下所选发行商已经存在的全部订购信息，且不可恢复，要继续嘛？"),
            QCoreApplication::applicationName(), platform::MsgButtons::YesNo, platform::MsgButton::Yes)
        != platform::MsgButton::Yes)
        return;
    OrdRenewArgs args;
    // The order counts: the check for existing catalogues needs the validated new year and is
    // skipped when the input was refused.
    if (!blnCheckInputs(args) || intCheckNewYearCata(args.NewYear, args.ClearNewYear) < 0)
        return;
    // Must come before the run: blnYield returns this flag, and a false would look like an abort
    // at the first call.
    subSetRunning(true);
    fraProgress->show();
    lblProg[1]->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OrdRenewResult result;
    {
        // while the run lets other events run, only this window takes input: no other
        // window's save goes into the run's transaction
        const ModalRun modal(this);
        result = udtRenewOrders(args, *this);
    }
    // Override cursors are stacked, so each set needs exactly one restore. It comes before the
    // messages, which then show the normal cursor.
    QApplication::restoreOverrideCursor();
    // With any other end neither the tree is refreshed nor a closing text shown here.
    if (result.End == OrdRenewEnd::Finished || result.End == OrdRenewEnd::Aborted) {
        m_manager->subRefreshOrderTree();
        const QString kept = strRenewKeptText(result);
        if (!kept.isEmpty())
            tell(kept);
        tell(strRenewClosingText(result));
    }
    // From here on the steps apply to every end of the run: the window can be closed and started
    // again, and the operation is logged with both years.
    fraProgress->hide();
    subSetRunning(false);
    (void)LIB_WriteOperLog(
        QStringLiteral("50020"), QString(), QString(), QString(), args.PastYear, args.NewYear);
}

// 取消 comes through here as well, so during a run it is refused like the frame's close button; 中止
// has to be used first.
void frmOrdRenew::closeEvent(QCloseEvent *e)
{
    if (m_blnRunning) {
        tell(QStringLiteral("操作正在执行！"));
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// The run occupies the interface thread, so a click on 中止 is handled only while events are
// processed here. The flag is read afterwards, so that click already counts; false means the run
// should stop.
bool frmOrdRenew::blnYield()
{
    QCoreApplication::processEvents();
    return m_blnRunning;
}

// Lists all distributors in grid order, ticked or not, with the "K" of the key column removed.
QStringList frmOrdRenew::strPublCodes() const
{
    QStringList codes;
    for (int row = 1; row <= lstPubLst->maxRows(); ++row)
        codes << lstPubLst->text(kKeyCol, row).mid(1);
    return codes;
}

// A code that is not in the list counts as not ticked.
bool frmOrdRenew::blnIsPublChecked(const QString &publCode) const
{
    const QString key = u'K' + publCode;
    for (int row = 1; row <= lstPubLst->maxRows(); ++row)
        if (lstPubLst->text(kKeyCol, row) == key)
            return lstPubLst->value(kTickCol, row).toInt() != 0;
    return false;
}

bool frmOrdRenew::blnCheckExist() const
{
    return chkExist->isChecked();
}

bool frmOrdRenew::blnCopyLines() const
{
    return chkData->isChecked();
}

// A fixed option answers without a box. Otherwise Yes keeps the record (1), No overwrites it (2)
// and anything else stops the run (3). The option is read at each call, so one changed during the
// run applies from the next conflict.
int frmOrdRenew::intAskExistAction(const QString &question)
{
    if (m_intExistMode != 0)
        return m_intExistMode;
    switch (platform::showMessageBox(platform::MsgIcon::Question, question, QStringLiteral("提示"),
        platform::MsgButtons::YesNoCancel, platform::MsgButton::Yes)) {
    case platform::MsgButton::Yes:
        return 1;
    case platform::MsgButton::No:
        return 2;
    default:
        return 3;
    }
}

void frmOrdRenew::subProgress(int bar, int value, int maximum)
{
    // A QProgressBar with the range 0 to 0 shows a busy animation, so an empty total becomes 1.
    // The maximum goes first because a value outside the range is ignored: with an old maximum of
    // 10, a value of 30 out of 50 would be lost.
    pbRenew[bar]->setMaximum(qMax(maximum, 1));
    pbRenew[bar]->setValue(value);
}

void frmOrdRenew::subShowPubl(const QString &name)
{
    // This label stands beside the second bar; the first keeps its fixed caption for the whole
    // run.
    lblProg[1]->setText(name);
}
