/*
 * Lists the orders of one publisher and year, prints that list and deletes the year's data. The
 * constructor builds the controls and ends by filling the choices; the command buttons stay
 * disabled until a range option is clicked. Preview fills the grid and remembers which publisher
 * and year it shows, and printing copies the grid under those remembered names. Deletion instead
 * works from the current choices, whatever the grid holds. Queries, the deletion itself and its
 * wording come from the purge functions, so this code handles only choices, display and messages.
 */
#include "withdrawal/frmOldData.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"
#include "withdrawal/DataPurge.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Entry c - 1 heads grid column c, so the order here must follow the kOd column numbers. The first
// ten also head the printed table.
const char *const kListCaptions[] = { "征订号", "刊名", "ISSN", "订购数", "出版社", "出版年", "国别", "语种",
    "频率", "价格", "格式化征订号" };
constexpr int kPrintCols = 10; // the hidden formatted number is not printed

// The hourglass while it lives.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope covers early returns, and a copy would restore twice, hence no copying.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

frmOldData::frmOldData(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOldData"));
    setWindowTitle(QStringLiteral("数据管理"));
    // Closing destroys the window, so its choices and list do not survive and a pointer kept
    // elsewhere would dangle.
    setAttribute(Qt::WA_DeleteOnClose);

    cmbPubl = new QComboBox(this);
    cmbPubl->setObjectName(QStringLiteral("cmbPubl"));
    cmbPubl->setEditable(false);
    cmbPubl->setMinimumContentsLength(16);
    cmbYear = new QComboBox(this);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->setEditable(false);
    cmbYear->setMinimumContentsLength(6);

    auto *range = new QGroupBox(QStringLiteral("选择范围"), this);
    range->setObjectName(QStringLiteral("fraDelType"));
    auto *rangeLayout = new QHBoxLayout(range);
    const char *const optTexts[] = { "订购信息及现刊信息", "现刊信息" };
    for (int i = 0; i < 2; ++i) {
        optDelType[i] = new QRadioButton(QString::fromUtf8(optTexts[i]), range);
        optDelType[i]->setObjectName(QStringLiteral("optDelType_%1").arg(i));
        rangeLayout->addWidget(optDelType[i]);
        connect(optDelType[i], &QRadioButton::clicked, this, [this] { optDelType_Click(); });
    }

    spdList = new SpdGrid(this);
    spdList->setObjectName(QStringLiteral("spdList"));

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdPreview = button("cmdPreview", QStringLiteral("预览(&P)"));
    cmdPrint = button("cmdPrint", QStringLiteral("打印(&R)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdExit = button("cmdExit", QStringLiteral("退出(&E)"));

    auto *choices = new QHBoxLayout;
    auto *publLabel = new QLabel(QStringLiteral("发行商："), this);
    publLabel->setBuddy(cmbPubl);
    auto *yearLabel = new QLabel(QStringLiteral("订购年度："), this);
    yearLabel->setBuddy(cmbYear);
    choices->addWidget(publLabel);
    choices->addWidget(cmbPubl, 1);
    choices->addSpacing(12);
    choices->addWidget(yearLabel);
    choices->addWidget(cmbYear);
    choices->addSpacing(12);
    choices->addWidget(range);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : { cmdPreview, cmdPrint, cmdDelete, cmdExit })
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(spdList, 1);
    layout->addLayout(buttons);
    resize(960, 600);

    connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(spdList, &SpdGrid::clicked, this, [this](int col, int row) { spdList_Click(col, row); });

    // Must come last, since it uses the grid, combo boxes and buttons created above.
    Form_Load();
}

void frmOldData::Form_Load()
{
    spdList->setMaxCols(kOdColCount);
    spdList->setMaxRows(0);
    for (int c = 1; c <= kOdColCount; ++c)
        spdList->setText(c, 0, QString::fromUtf8(kListCaptions[c - 1]));
    spdList->setOperationMode(SpdOpMode::ReadOnly);
    spdList->setColWidth(kOdTitle, 24);
    spdList->setColWidth(kOdPublisher, 16);
    spdList->setColHidden(kOdFmtAsordNo, true);
    // The corner cell shows the number of listed rows; preview updates it.
    spdList->setText(0, 0, QStringLiteral("0"));
    // No range option is checked yet, so the commands wait for the first click on one. That way a
    // deletion cannot start without a chosen range.
    for (QPushButton *b : { cmdPreview, cmdPrint, cmdDelete })
        b->setEnabled(false);

    cmbPubl->clear();
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
    } else {
        // Names are added in table order, so a combo position is also the row in g_varPublisher.
        // Sorting or filtering the combo would pair a name with another publisher's code.
        for (int r = 0; r < g_varPublisher.rowCount; ++r)
            cmbPubl->addItem(g_varPublisher.text(1, r));
        if (cmbPubl->count() > 0)
            cmbPubl->setCurrentIndex(0);
    }

    // a year list that cannot be read stays empty, as a database with no orders has it
    QStringList years;
    if (intLoadPurgeYears(years) == 0) {
        cmbYear->addItems(years);
        if (cmbYear->count() > 0)
            cmbYear->setCurrentIndex(0);
    }
}

void frmOldData::optDelType_Click()
{
    for (QPushButton *b : { cmdPreview, cmdPrint, cmdDelete })
        b->setEnabled(true);
}

// Turns the combo position back into a publisher code and also requires a year. On false, code and
// name are left untouched and the calling command ends silently, as with an empty publisher or
// year list.
bool frmOldData::blnChosenPubl(QString &code, QString &name) const
{
    const int i = cmbPubl->currentIndex();
    if (i < 0 || i >= g_varPublisher.rowCount || cmbYear->currentText().isEmpty())
        return false;
    code = g_varPublisher.text(0, i);
    name = cmbPubl->currentText();
    return true;
}

void frmOldData::cmdPreview_Click()
{
    QString code, name;
    if (!blnChosenPubl(code, name))
        return;
    const QString year = cmbYear->currentText();
    DbResult rows;
    {
        WaitCursor wait;
        if (intLoadPurgeList(code, year, rows) != 0) {
            LIB_ShowError();
            return;
        }
        // Painting is held until the grid is full. Dropping to no rows first discards the previous
        // list before the new size is set.
        spdList->setRedraw(false);
        spdList->setMaxRows(0);
        spdList->setMaxRows(rows.rowCount);
        spdList->setText(0, 0, QString::number(rows.rowCount));
        for (int r = 0; r < rows.rowCount; ++r) {
            // Result rows count from 0 while grid row 0 holds the captions, so result row 0 goes
            // to grid row 1.
            const int row = r + 1;
            spdList->setText(kOdAsordNo, row, rows.text(kPlAsordNo, r));
            spdList->setText(kOdTitle, row, rows.text(kPlTitle, r));
            spdList->setText(kOdIssn, row, rows.text(kPlIssn, r));
            spdList->setText(kOdOrdQty, row, rows.text(kPlOrdQty, r));
            spdList->setText(kOdPublisher, row, rows.text(kPlPublisher, r));
            spdList->setText(kOdPubYear, row, rows.text(kPlPubYear, r));
            spdList->setText(kOdCountry, row, strGetCountryName(rows.text(kPlCountry, r)));
            spdList->setText(kOdLang, row, strGetLangName(rows.text(kPlLang, r)));
            spdList->setText(kOdFreq, row, rows.text(kPlFreqName, r));
            spdList->setText(kOdPrice, row, rows.text(kPlPrice, r));
            spdList->setText(kOdFmtAsordNo, row, rows.text(kPlFmtAsordNo, r));
        }
        spdList->setRedraw(true);
        // Remembered even for an empty result, because the user may change the combo boxes before
        // printing.
        m_strListedPubl = name;
        m_strListedYear = year;
    }
    if (rows.rowCount == 0)
        LIB_MsgBox(QStringLiteral("EQK215"));
}

void frmOldData::spdList_Click(int col, int row)
{
    // Only a click on a column caption sorts; data rows and the row-heading column are ignored.
    if (row != 0 || col < 1)
        return;
    WaitCursor wait;
    // One flag serves the whole grid, so each sort reverses the last direction even on a different
    // column.
    const bool ascending = !m_blnSortedAscending;
    // A click on the order number sorts by its hidden formatted form instead of the text shown.
    spdList->sortRows(col == kOdAsordNo ? kOdFmtAsordNo : col, ascending);
    m_blnSortedAscending = ascending;
}

void frmOldData::cmdPrint_Click()
{
    QString code, name;
    if (!blnChosenPubl(code, name))
        return;
    // the rows listed print under the choices that listed them
    const QString publName = m_strListedPubl.isEmpty() ? name : m_strListedPubl;
    const QString year = m_strListedYear.isEmpty() ? cmbYear->currentText() : m_strListedYear;
    const int rows = spdList->maxRows();
    // Row 0 takes the captions and rows 1 onward the grid rows in their current sort order. With
    // nothing listed only the captions are filled, under the current choices if no preview has
    // run.
    g_varPrintData.redim(kPrintCols, rows);
    g_lngPrintRows = rows;
    g_lngPrintCols = kPrintCols;
    for (int c = 1; c <= kPrintCols; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(kListCaptions[c - 1]));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kPrintCols; ++c)
            g_varPrintData.set(c, r, spdList->text(c, r));
    const QStringList info
        = purgePrintInfo(publName, year, rows, LIB_GetEnv(1).toString(), LIB_GetEnv(4).toString());
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = strPurgeListTitle(publName, year);
    for (int i = 0; i < int(info.size()); ++i)
        p->lblInfo(i)->setText(info[i]);
    p->exec();
}

void frmOldData::cmdDelete_Click()
{
    QString code, name;
    if (!blnChosenPubl(code, name))
        return;
    const QString year = cmbYear->currentText();
    // The second option limits the deletion to check-in data; otherwise orders go too. The buttons
    // are enabled only by clicking an option, so one has been chosen by now.
    const PurgeKind kind = optDelType[1]->isChecked() ? PurgeKind::CheckInOnly : PurgeKind::OrderAndCheckIn;
    // Cancel is the default button, so pressing Enter does not delete, and any answer but OK
    // leaves the data alone.
    if (platform::showMessageBox(platform::MsgIcon::None, strPurgeQuestion(year, name, kind),
            LIB_GetSysPara(1).toString(), platform::MsgButtons::OkCancel, platform::MsgButton::Cancel)
        != platform::MsgButton::Ok)
        return;
    // The result outlives the inner scope so that the hourglass is gone before either message
    // appears.
    int failed = 0;
    {
        WaitCursor wait;
        failed = intPurgeYearData(code, name, year, kind);
    }
    if (failed != 0) {
        LIB_ShowError();
        return;
    }
    LIB_MsgBox(QStringLiteral("I数据删除成功完成！"));
}

void LIB_RegisterOldDataWindow()
{
    // The factory makes a new window on each call; it has no parent and frees itself on closing.
    LIB_RegisterFeatureWindow(QStringLiteral("frmOldData"), [] { return new frmOldData; });
}
