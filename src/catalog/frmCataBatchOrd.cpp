/*
 * Lets the user set up one batch order and runs it over selected catalogue entries or gift items.
 * The constructor builds the widgets and fills the publisher and subscriber lists; a choice in
 * those loads the dependent batch and fund lists. OK leads through blnCheckValues, targetValues,
 * startRun and one of the two order methods to closeRun or endEarly. Combo positions double as row
 * numbers in g_varPublisher, g_varLocations and m_varFundSrc, so lists and tables must stay in
 * step. The last grid row stays open for the next place and is not ordered.
 */
#include "catalog/frmCataBatchOrd.h"

#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/RunLog.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kCataPublCol = 1, kCataBatchCol = 2, kCataNoCol = 3;
constexpr int kMaxCopies = 32767;

// What an empty list lacks, and where it is set up.
const QString kNoPublisherTip
    = QStringLiteral("发行商列表中没有发行商：请先在“发行商管理”中增加发行商，再在“发行商列表”中选用。");
const QString kNoSubscriberTip = QStringLiteral("订户列表中没有订户：请先在“订户列表”中选用订户。");
const QString kNoFundTip
    = QStringLiteral("订户“%1”没有可用的经费账户：请先在“经费使用管理”中为它设立经费账户。");

template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The handlers are connected before the lists are filled, so the fill methods block combo signals
// and call the handlers themselves. Subscribers are filled before the first grid row is set up,
// because that row takes its list from m_strPlaceList.
frmCataBatchOrd::frmCataBatchOrd(frmCataLog *owner, QWidget *parent)
    : QDialog(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataBatchOrd"));
    setWindowTitle(QStringLiteral("征订数据批量订购"));
    setModal(true);

    fraBack = named(new QGroupBox(QStringLiteral("订购参数"), this), "fraBack");
    cmbPubl = named(new QComboBox, "cmbPubl");
    cmbYear = named(new QComboBox, "cmbYear");
    optMulu[0] = named(new QRadioButton(QStringLiteral("选择目录")), "optMulu_0");
    optMulu[1] = named(new QRadioButton(QStringLiteral("新建目录")), "optMulu_1");
    txtYear = named(new QLineEdit, "txtYear");
    txtYear->setPlaceholderText(QStringLiteral("YYYY-MM"));
    auto *modes = new QButtonGroup(this);
    modes->addButton(optMulu[0], 0);
    modes->addButton(optMulu[1], 1);
    auto *target = new QGridLayout(fraBack);
    target->addWidget(new QLabel(QStringLiteral("发行商：")), 0, 0);
    target->addWidget(cmbPubl, 0, 1, 1, 2);
    target->addWidget(optMulu[0], 1, 0);
    target->addWidget(cmbYear, 1, 1, 1, 2);
    target->addWidget(optMulu[1], 2, 0);
    target->addWidget(txtYear, 2, 1, 1, 2);

    frmBack = named(new QGroupBox(QStringLiteral("订户参数"), this), "frmBack");
    cmbSubscriber = named(new QComboBox, "cmbSubscriber");
    cmbFundSrc = named(new QComboBox, "cmbFundSrc");
    chkCheck = named(new QCheckBox(QStringLiteral("签收")), "chkCheck");
    txtCounts = named(new QLineEdit, "txtCounts");
    txtCounts->setValidator(new QIntValidator(0, kMaxCopies, txtCounts));
    spdDistLoca = named(new SpdGrid, "spdDistLoca");
    spdDistLoca->setMaxCols(kDeleteCol);
    spdDistLoca->setMaxRows(0);
    spdDistLoca->setEditModePermanent(true);
    spdDistLoca->setSelBackColor(QColor(127, 159, 255));
    spdDistLoca->setRowHeadersAutoNumber(true);
    const char *captions[] = { "分配地", "分配数", "" };
    for (int c = kPlaceCol; c <= kDeleteCol; ++c)
        spdDistLoca->setText(c, 0, QString::fromUtf8(captions[c - 1]));
    spdDistLoca->setColWidth(kPlaceCol, 18);
    spdDistLoca->setColWidth(kCopiesCol, 8);
    spdDistLoca->setColWidth(kDeleteCol, 6);
    auto *subscriber = new QFormLayout(frmBack);
    subscriber->addRow(QStringLiteral("订户："), cmbSubscriber);
    subscriber->addRow(QStringLiteral("经费来源："), cmbFundSrc);
    subscriber->addRow(QStringLiteral("签收性质："), chkCheck);
    subscriber->addRow(QStringLiteral("复本数："), txtCounts);
    subscriber->addRow(spdDistLoca);

    pbTime = named(new QProgressBar(this), "pbTime");
    pbTime->setVisible(false);
    cmdOk = named(new QPushButton(QStringLiteral("确认(&O)"), this), "cmdOk");
    cmdCancel = named(new QPushButton(QStringLiteral("取消(&C)"), this), "cmdCancel");
    for (QPushButton *b : { cmdOk, cmdCancel })
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pbTime, 1);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraBack);
    layout->addWidget(frmBack, 1);
    layout->addLayout(buttons);
    resize(460, 520);

    connect(cmbPubl, &QComboBox::currentIndexChanged, this, [this] { onPublChosen(); });
    connect(cmbSubscriber, &QComboBox::currentIndexChanged, this, [this] { onSubscriberChosen(); });
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) { onModeClicked(id); });
    connect(chkCheck, &QCheckBox::clicked, this, [this] { onCheckClicked(); });
    connect(spdDistLoca, &SpdGrid::buttonClicked, this,
        [this](int col, int row, bool) { onPlaceButton(col, row); });
    connect(
        spdDistLoca, &SpdGrid::comboSelChanged, this, [this](int col, int row) { onPlaceChosen(col, row); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { onOk(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // the state of a new dialog: an existing catalogue, checked in per place
    optMulu[0]->setChecked(true);
    // setChecked raises neither idClicked nor clicked, so the states those handlers would set are
    // set here by hand: both text fields read-only and one open row in the grid.
    onModeClicked(0);
    chkCheck->setChecked(true);
    txtCounts->setReadOnly(true);
    subFillPublisher();
    subFillLocaList();
    spdDistLoca->setMaxRows(1);
    subInitDistRow(1);
}

// Column 1 of the table gives the names in row order, so the combo position later finds the code
// in column 0. The first publisher is preselected and its unsent batches are loaded at once.
int frmCataBatchOrd::subFillPublisher()
{
    g_intRet = intLoadPublisher(QStringLiteral("-1"));
    if (g_intRet < 0) {
        LIB_ShowError();
        return 0;
    }
    // The first addItem would select item 0 and raise currentIndexChanged in the middle of the
    // fill. With signals blocked, the handler runs once, by the explicit call, when the list is
    // complete.
    const QSignalBlocker quiet(cmbPubl);
    cmbPubl->clear();
    for (int i = 0; i < g_varPublisher.rowCount; ++i)
        cmbPubl->addItem(g_varPublisher.text(1, i));
    cmbPubl->setCurrentIndex(-1);
    cmbPubl->setToolTip(cmbPubl->count() == 0 ? kNoPublisherTip : QString());
    if (cmbPubl->count() > 0) {
        cmbPubl->setCurrentIndex(0);
        onPublChosen();
    }
    return 0;
}

// Fills two users of g_varLocations in the same order: the subscriber combo and m_strPlaceList for
// the place cells. A position in either is a row of that table, which is how targetValues gets the
// codes of the subscriber and the places.
int frmCataBatchOrd::subFillLocaList()
{
    if (subLoadLocaList(4) != 0)
        LIB_ShowError();
    const QSignalBlocker quiet(cmbSubscriber);
    cmbSubscriber->clear();
    m_strPlaceList.clear();
    for (int i = 0; i < g_varLocations.rowCount; ++i) {
        cmbSubscriber->addItem(g_varLocations.text(1, i));
        m_strPlaceList += g_varLocations.text(1, i) + u'\t';
    }
    cmbSubscriber->setCurrentIndex(-1);
    cmbSubscriber->setToolTip(cmbSubscriber->count() == 0 ? kNoSubscriberTip : QString());
    if (cmbSubscriber->count() > 0) {
        cmbSubscriber->setCurrentIndex(0);
        onSubscriberChosen();
    }
    return 0;
}

int frmCataBatchOrd::WriteLogFile(const QString &text)
{
    return LIB_WriteRunLog(QString::fromLatin1(kBatchOrderLog), text);
}

// The publisher's code, looked up from the shown name, selects the unsent batches for cmbYear, and
// the first batch is preselected.
void frmCataBatchOrd::onPublChosen()
{
    if (!cmbPubl->currentText().trimmed().isEmpty()) {
        QStringList batches;
        if (intLoadUnsentBatches(strGetPublCode(cmbPubl->currentText()), batches) != 0)
            return;
        cmbYear->clear();
        cmbYear->addItems(batches);
    }
    if (cmbYear->count() > 0)
        cmbYear->setCurrentIndex(0);
}

// The position is also the row of g_varLocations whose column 0 holds the subscriber's code. The
// fund names go into the combo in the order of m_varFundSrc, so the fund code can be read back by
// position.
void frmCataBatchOrd::onSubscriberChosen()
{
    const int pos = cmbSubscriber->currentIndex();
    if (pos >= 0 && !cmbSubscriber->currentText().trimmed().isEmpty()) {
        if (intLoadSubFundSources(g_varLocations.text(0, pos), m_varFundSrc) != 0) {
            LIB_ShowError();
            return;
        }
        cmbFundSrc->clear();
        for (int i = 0; i < m_varFundSrc.rowCount; ++i)
            cmbFundSrc->addItem(m_varFundSrc.text(1, i));
        cmbFundSrc->setToolTip(
            cmbFundSrc->count() == 0 ? kNoFundTip.arg(cmbSubscriber->currentText()) : QString());
    }
    if (cmbFundSrc->count() > 0)
        cmbFundSrc->setCurrentIndex(0);
}

void frmCataBatchOrd::onModeClicked(int index)
{
    cmbYear->setEnabled(index == 0);
    txtYear->setReadOnly(index == 0);
}

// With check-in the copies are the sum over the places and cannot be typed. Otherwise one total is
// typed, starting at 1, and the grid has no rows.
void frmCataBatchOrd::onCheckClicked()
{
    if (chkCheck->isChecked()) {
        txtCounts->clear();
        txtCounts->setReadOnly(true);
        // Going through zero rows discards the old ones; setting one row directly would keep the
        // first place and its number.
        spdDistLoca->setMaxRows(0);
        spdDistLoca->setMaxRows(1);
        subInitDistRow(1);
    } else {
        txtCounts->setText(QStringLiteral("1"));
        txtCounts->setReadOnly(false);
        spdDistLoca->setMaxRows(0);
    }
}

// Turns a row into the open row: no place chosen (-1), one copy, a delete button. The list is in
// g_varLocations order, so the chosen position is a row of that table.
void frmCataBatchOrd::subInitDistRow(int row)
{
    spdDistLoca->setCellType(kPlaceCol, row, SpdCellType::List);
    spdDistLoca->setListItems(kPlaceCol, row, m_strPlaceList);
    spdDistLoca->setListIndex(kPlaceCol, row, -1);
    SpdCellFormat copies;
    copies.type = SpdCellType::Number;
    copies.decimals = 0;
    copies.minimum = 0;
    copies.maximum = kMaxCopies;
    spdDistLoca->setCellFormat(kCopiesCol, row, copies);
    spdDistLoca->setText(kCopiesCol, row, QStringLiteral("1"));
    spdDistLoca->setCellType(kDeleteCol, row, SpdCellType::Button);
    spdDistLoca->setText(kDeleteCol, row, QStringLiteral("删除"));
}

// The open row itself cannot be deleted. With places in rows 1 and 2 and the open row 3, deleting
// row 1 moves the second place up and leaves two rows, the second reset as the open one.
void frmCataBatchOrd::onPlaceButton(int col, int row)
{
    const int open = spdDistLoca->maxRows();
    if (col != kDeleteCol || row < 1 || row >= open)
        return;
    spdDistLoca->deleteRows(row);
    spdDistLoca->setMaxRows(open - 1);
    subInitDistRow(open - 1);
}

// Choosing a place in the last row uses that row up, so a new open row is added below. Changing
// the place in an earlier row adds none, which keeps one open row at the end.
void frmCataBatchOrd::onPlaceChosen(int col, int row)
{
    if (col != kPlaceCol || row != spdDistLoca->maxRows() || spdDistLoca->listIndex(col, row) < 0)
        return;
    spdDistLoca->appendRow();
    subInitDistRow(spdDistLoca->maxRows());
}

// Checks the rows above the open one, duplicates before zero copies. With places A and B, copies 2
// and 3, and the open row, maxRows is 3: rows 1 and 2 are compared once, then 5 goes into
// txtCounts and 1 is returned.
int frmCataBatchOrd::intCheckDistRows()
{
    const int places = spdDistLoca->maxRows() - 1;
    if (places < 1)
        return -1;
    if (spdDistLoca->maxRows() >= 3)
        for (int a = 1; a <= places; ++a)
            for (int b = a + 1; b <= places; ++b)
                if (spdDistLoca->listIndex(kPlaceCol, a) == spdDistLoca->listIndex(kPlaceCol, b))
                    return -2;
    int total = 0;
    for (int r = 1; r <= places; ++r) {
        if (spdDistLoca->listIndex(kPlaceCol, r) < 0)
            continue;
        const QString copies = spdDistLoca->text(kCopiesCol, r);
        if (copies == QLatin1String("0"))
            return 0;
        total += copies.toInt();
    }
    txtCounts->setText(QString::number(total));
    return 1;
}

// The checks run from the catalogue over the other fields to the places, and the first failure
// ends them. On success with check-in, txtCounts holds the total that targetValues reads next, so
// this must run before it.
bool frmCataBatchOrd::blnCheckValues()
{
    const bool newCata = optMulu[1]->isChecked();
    if (newCata && txtYear->text().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请输入订购目录名称！"));
        txtYear->setFocus();
        return false;
    }
    // YYYY-MM has seven characters: "2024-05" passes this length test, "2024-5" with six is turned
    // back.
    if (newCata && txtYear->text().size() != 7) {
        platform::showMessageBox(platform::MsgIcon::Warning,
            QStringLiteral("新建目录的格式不正确，正确格式为YYYY-MM。"), windowTitle());
        txtYear->setFocus();
        return false;
    }
    if (!newCata && cmbYear->count() == 0) {
        LIB_MsgBox(QStringLiteral("E没有订购目录，请新建一个！"));
        return false;
    }
    // With check-in an empty txtCounts is no error at this point, because intCheckDistRows fills
    // it only afterwards.
    const bool checkIn = chkCheck->isChecked();
    // The message names no field: the focus goes to the first one left empty.
    QWidget *empty = nullptr;
    if (cmbPubl->currentIndex() < 0)
        empty = cmbPubl;
    else if (cmbSubscriber->currentIndex() < 0)
        empty = cmbSubscriber;
    else if (cmbFundSrc->currentIndex() < 0)
        empty = cmbFundSrc;
    else if (!checkIn && txtCounts->text().trimmed().isEmpty())
        empty = txtCounts;
    if (empty) {
        LIB_MsgBox(QStringLiteral("E请输入完整的订购信息！"));
        empty->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!checkIn)
        return true;
    switch (intCheckDistRows()) {
    case -2:
        LIB_MsgBox(QStringLiteral("E分配地重复！"));
        return false;
    case 0:
        LIB_MsgBox(QStringLiteral("E分配数不能为0！"));
        return false;
    case -1:
        LIB_MsgBox(QStringLiteral("E选择分配地！"));
        return false;
    default:
        return true;
    }
}

// Turns positions into codes through column 0 of the tables, which needs the valid indexes
// blnCheckValues has ensured. With check-in, copies is the total over the places, and the open
// last row is left out of them.
BatchOrderTarget frmCataBatchOrd::targetValues() const
{
    BatchOrderTarget t;
    t.publCode = g_varPublisher.text(0, cmbPubl->currentIndex());
    t.newCatalogue = optMulu[1]->isChecked();
    t.yearBatch = t.newCatalogue ? strNewYearBatch(txtYear->text()) : cmbYear->currentText();
    t.location = g_varLocations.text(0, cmbSubscriber->currentIndex());
    t.fundSrc = m_varFundSrc.text(0, cmbFundSrc->currentIndex());
    t.copies = txtCounts->text().toInt();
    t.checkIn = chkCheck->isChecked();
    if (t.checkIn)
        for (int r = 1; r < spdDistLoca->maxRows(); ++r) {
            const int place = spdDistLoca->listIndex(kPlaceCol, r);
            if (place >= 0)
                t.places.append({ g_varLocations.text(0, place), spdDistLoca->text(kCopiesCol, r).toInt() });
        }
    return t;
}

void frmCataBatchOrd::onOk()
{
    if (!blnCheckValues())
        return;
    if (m_iSrcFrom == 0)
        intBatchOrderCata();
    else if (m_iSrcFrom == 1)
        intBatchOrderPres();
}

// Sets the wait cursor and shows the bar, then creates the catalogue. A started run must end in
// exactly one endEarly or closeRun, because override cursors stack; on failure the method calls
// endEarly itself and the caller just returns.
bool frmCataBatchOrd::startRun(BatchOrderRun &run, int maximum)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    pbTime->setRange(0, qMax(maximum, 1));
    pbTime->setValue(0);
    pbTime->setVisible(true);
    if (run.intCreateCatalogue() == 0)
        return true;
    endEarly();
    return false;
}

// Reads the selected title rows into keys before ordering starts; without a catalogue window or a
// current list there are none. Column 1 shows the publisher's name, so its code is looked up for
// each key. Progress is in percent: 3 of 8 entries give 300 / 8 = 37.
int frmCataBatchOrd::intBatchOrderCata()
{
    BatchOrderRun run(targetValues());
    if (!startRun(run, 100))
        return 0;
    SpdGrid *rows = m_owner && m_owner->m_frmCurCataList ? m_owner->m_frmCurCataList->spdBookInfo : nullptr;
    const int count = rows ? rows->maxRows() : 0;
    QVector<BatchEntryKey> keys;
    for (int n = 1; n <= count; ++n)
        if (rows->isRowSelected(n))
            keys.append({ strGetPublCode(rows->text(kCataPublCol, n)), rows->text(kCataBatchCol, n),
                rows->text(kCataNoCol, n) });
    const qsizetype total = keys.size();
    const BatchStep step = run.orderCataEntries(
        keys, [&](qsizetype done) { pbTime->setValue(int(done * 100 / qMax<qsizetype>(total, 1))); });
    if (step == BatchStep::Ended) {
        endEarly();
        return 0;
    }
    closeRun(run);
    return 0;
}

int frmCataBatchOrd::intBatchOrderPres()
{
    BatchOrderRun run(targetValues());
    if (!startRun(run, int(m_udtPresItems.size())))
        return 0;
    for (const BatchGiftItem &item : std::as_const(m_udtPresItems)) {
        pbTime->setValue(pbTime->value() + 1);
        run.orderGift(item);
    }
    closeRun(run);
    return 0;
}

void frmCataBatchOrd::endEarly()
{
    pbTime->setVisible(false);
    QApplication::restoreOverrideCursor();
}

// Bar and cursor are put back before the first message, so the user does not answer it under a
// wait cursor. The log path is shown unless the run reports the log as lost. The dialog closes
// after errors too.
void frmCataBatchOrd::closeRun(const BatchOrderRun &run)
{
    pbTime->setVisible(false);
    QApplication::restoreOverrideCursor();
    if (!run.errorFlag()) {
        LIB_MsgBox(QStringLiteral("I批量订购完成！"));
    } else if (run.logLost()) {
        LIB_MsgBox(QStringLiteral("E批量订购出现了错误，但错误日志无法写入，请检查临时文件夹！"));
    } else {
        const QString path = LIB_RunLogPath(QString::fromLatin1(kBatchOrderLog), QDate::currentDate());
        LIB_MsgBox(QStringLiteral("E批量订购出现了错误，参考日志文件") + path);
        if (!LIB_OpenRunLog(path))
            LIB_MsgBox(QStringLiteral("E无法打开日志文件，请用文本查看程序打开：") + path);
    }
    accept();
}
