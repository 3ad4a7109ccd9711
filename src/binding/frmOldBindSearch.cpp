/*
 * Searches bound volumes by binder, batch and one search term, and lists what it finds. Form_Load
 * must run before the dialog is shown: it reads the binders and sets up the three lists.
 * cmdSearch_Click turns the list positions into search arguments, and showRows puts the result
 * into the grid column by column. Both binder and batch lists start with an "any" entry, so
 * position 0 means no restriction and binder rows are found at the position less one.
 */
#include "binding/frmOldBindSearch.h"

#include "binding/BindVolumes.h"
#include "binding/BoundSearch.h"
#include "binding/frmOldBind.h"

#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Grid columns count from 1. The three positions below name the columns whose values are reworded
// before showing, and must move along when kColumns is reordered.
constexpr int kCols = 16;
constexpr int kColEditPrice = 7;
constexpr int kColBindPrice = 14;
constexpr int kColState = 16;

struct Column
{
    const char *header;
    double width;
};
// The order has to match the fields of the search result, because showRows puts field c - 1 under
// heading c without comparing names.
const Column kColumns[kCols] = { { "装订商", 14.75 }, { "装订批次", 10.58 }, { "装订号", 10.58 },
    { "装订名", 15.58 }, { "起止年度", 6.87 }, { "起止卷期", 6.75 }, { "合订本价格", 8.25 }, { "索书号", 5.25 },
    { "书籍题名", 6.75 }, { "期数", 3.75 }, { "开本", 3.75 }, { "颜色", 3.75 }, { "装帧", 3.75 },
    { "装订价格 ", 6.75 }, { "说明", 3.75 }, { "装订状态", 6.75 } };

// An amount as the volume lists show it, from its number (or its text, read as a number).
QString amountText(const platform::TextResultColumn &column, int row)
{
    return strAmountText(
        column.holdsNumbers() ? QVariant(column.number(row)) : QVariant(column.text(row).toString()));
}

QComboBox *listBox(const char *name, int widthTwips)
{
    auto *b = new QComboBox;
    b->setObjectName(QString::fromLatin1(name));
    b->setEditable(false);
    b->setFixedWidth(twipsToPixels(widthTwips));
    return b;
}

} // namespace

frmOldBindSearch::frmOldBindSearch(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOldBindSearch"));
    setWindowTitle(QStringLiteral("查询合订本"));
    setModal(true);
    cmbBinder = listBox("cmbBinder", 1800);
    cmbBatch = listBox("cmbBatch", 1200);
    cmbType = listBox("cmbType", 1200);
    txtContent = new OneCellBox;
    txtContent->setObjectName(QStringLiteral("txtContent"));
    txtContent->setFixedWidth(twipsToPixels(2600));
    cmdSearch = new QPushButton(QStringLiteral("查询(&S)"));
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("退出(&E)"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    spdBind = new SpdGrid;
    spdBind->setObjectName(QStringLiteral("spdBind"));
    spdBind->setMaxCols(kCols);
    for (int c = 1; c <= kCols; ++c) {
        spdBind->setText(c, 0, QString::fromUtf8(kColumns[c - 1].header));
        spdBind->setColWidth(c, kColumns[c - 1].width);
    }
    spdBind->setColWidth(0, 5);
    spdBind->setRowHeadersAutoNumber(true);
    spdBind->setOperationMode(SpdOpMode::Single);
    spdBind->setSelBackColor(QColor(127, 159, 255));
    spdBind->setLockedBlock(1, -1, kCols, -1, true);
    spdBind->setMaxRows(0);

    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("装订商：")));
    line->addWidget(cmbBinder);
    line->addWidget(new QLabel(QStringLiteral("装订批次：")));
    line->addWidget(cmbBatch);
    line->addWidget(cmbType);
    line->addWidget(txtContent);
    line->addWidget(cmdSearch);
    line->addWidget(cmdExit);
    line->addStretch(1);
    auto *box = new QVBoxLayout(this);
    box->addLayout(line);
    box->addWidget(spdBind, 1);
    resize(twipsToPixels(11000), twipsToPixels(7400));

    // activated is not sent when the program sets the position, so Form_Load calls cmbBinder_Click
    // itself to give the batch list its first entry.
    connect(cmbBinder, &QComboBox::activated, this, [this] { cmbBinder_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(txtContent, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
}

void frmOldBindSearch::Form_Load()
{
    if (intLoadBinders(m_varBinders) != 0) {
        LIB_ShowError();
        return;
    }
    cmbBinder->clear();
    cmbBinder->addItem(kBindAny);
    for (int r = 0; r < m_varBinders.rowCount; ++r)
        cmbBinder->addItem(m_varBinders.text(1, r));
    cmbBinder->setCurrentIndex(0);
    cmbBinder_Click();
    cmbType->clear();
    // Takes one path fewer than g_intChkSearchPathCnt and never reads past the array. With a count
    // of 5 and enough room, paths 0 to 3 are listed and "装订号" follows at position 4.
    for (int i = 0; i + 1 < g_intChkSearchPathCnt && i < int(std::size(g_udtChkSearchPath)); ++i)
        cmbType->addItem(g_udtChkSearchPath[i].Caption);
    // Must stay the last entry: cmdSearch_Click recognises a search by bind number by its being at
    // the end of the list.
    cmbType->addItem(QStringLiteral("装订号"));
    cmbType->setCurrentIndex(0);
    LIB_InitFlexGrid(txtContent);
    spdBind->setMaxRows(0);
}

// Rebuilds the batch list for the chosen binder, dropping any batch chosen before. With "any"
// binder no batches are read, and after a failed read the list likewise offers only the "any"
// entry.
void frmOldBindSearch::cmbBinder_Click()
{
    cmbBatch->clear();
    cmbBatch->addItem(kBindAny);
    const int binder = cmbBinder->currentIndex();
    if (binder >= 1 && binder <= m_varBinders.rowCount) {
        DbResult batches;
        if (intLoadBinderBatchNos(m_varBinders.text(0, binder - 1), batches) != 0) {
            LIB_ShowError();
            return;
        }
        for (int r = 0; r < batches.rowCount; ++r)
            cmbBatch->addItem(batches.text(0, r));
    }
    cmbBatch->setCurrentIndex(0);
}

// Binder position 1 stands for row 0 of m_varBinders. Position 0 leaves BinderCode or BatchNo at
// its default, so that restriction is not set. After a failed search the rows of the previous one
// stay in the grid.
void frmOldBindSearch::cmdSearch_Click()
{
    BoundSearchArgs args;
    const int binder = cmbBinder->currentIndex();
    if (binder >= 1 && binder <= m_varBinders.rowCount)
        args.BinderCode = m_varBinders.text(0, binder - 1);
    if (cmbBatch->currentIndex() >= 1)
        args.BatchNo = cmbBatch->currentText();
    args.Path = std::max(0, cmbType->currentIndex());
    // With five entries, position 4 gives ByBindNo true; positions 0 to 3 are indexes into the
    // search paths.
    args.ByBindNo = args.Path == cmbType->count() - 1;
    args.Text = txtContent->textMatrix(1, 1);
    DbTexts rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored before the result is tested, so an error message does not come up
    // under the wait cursor.
    const int found = intSearchBound(args, rows);
    QApplication::restoreOverrideCursor();
    if (found != 0) {
        LIB_ShowError();
        return;
    }
    showRows(rows);
}

void frmOldBindSearch::showRows(const DbTexts &rows)
{
    const SpdRedrawGuard quiet(*spdBind);
    // Emptied before it is sized, so a column the result has no field for does not keep texts of
    // an earlier search.
    spdBind->setMaxRows(0);
    spdBind->setMaxRows(rows.rows);
    // a cell's text made for it (amounts, the state, a number) lives until the grid has taken it
    QString made;
    for (int c = 1; c <= kCols && c <= rows.fieldCount(); ++c) {
        const platform::TextResultColumn &column = rows.columns[size_t(c - 1)];
        std::function<QStringView(int)> textOf;
        // The order of the tests matters: a price column may hold numbers too, and would be shown
        // without its amount format if the general number case came first. Plain text columns are
        // handed over as views straight into the result, without using the made string.
        if (c == kColState)
            textOf = [&](int r) { return QStringView(made = strBoundStateText(column.text(r))); };
        else if (c == kColEditPrice || c == kColBindPrice)
            textOf = [&](int r) { return QStringView(made = amountText(column, r)); };
        else if (column.holdsNumbers())
            textOf = [&, c](int r) { return QStringView(made = LIB_DB_TextOf(rows, c - 1, r)); };
        else
            textOf = [&](int r) { return column.text(r); };
        // The function refers to this round's column and to the shared made string, so it must be
        // used up inside the loop and not kept by the grid.
        spdBind->setColumnTexts(c, 1, rows.rows, textOf);
    }
}

// Form_Load comes before exec, since the constructor leaves the lists empty. The dialog opens even
// if the binders could not be read.
void frmOldBind::subShowBindSearch()
{
    frmOldBindSearch dialog(this);
    dialog.Form_Load();
    dialog.exec();
}
