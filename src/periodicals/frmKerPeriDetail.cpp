/*
 * Lists titles in an upper grid and shows the order item of the picked title in a one-row grid
 * below. fillTitles() loads the titles from a search or from a tree year; clicks, row moves and
 * Enter then reach subPickRow(), which reads the row's cells, hidden ones included, as the keys
 * for intGetOrderInfos(). m_intShownRow remembers which row's order was last asked for, so a mere
 * change of row does not load it twice. It is reset whenever the titles change.
 */
#include "periodicals/frmKerPeriDetail.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "platform/SpdGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Captions go to the columns by position, so their order has to agree with the kKp column numbers
// used in fillTitles().
const char *const kTitleHeads[] = { "是否已订购", "刊名", "ISSN", "出版社", "出版年", "国别", "语种",
    "MarcNo<H>", "订购年月", "等级", "发行商", "征订号", "PulbCode<H>", "索书号" };
// Same order as the cells array in intGetOrderInfos(); a caption moved here needs its value moved
// there.
const char *const kOrderHeads[] = { "发行商", "年度批次", "征订号", "订购总数", "获得方式", "载体类型",
    "出版频率", "币种", "分类号", "单价", "年价", "外汇单价", "外汇年价", "实际汇款日期", "说明", "经手人" };

// Grid columns count from 1 and the names from 0; row 0 is the caption row. count must not exceed
// the length of names.
void heads(SpdGrid *g, const char *const *names, int count)
{
    g->setMaxCols(count);
    for (int c = 1; c <= count; ++c)
        g->setText(c, 0, QString::fromUtf8(names[c - 1]));
}

// Hidden columns are left alone; the others get the width of their longest text plus one.
void fitColumns(SpdGrid *g)
{
    for (int c = 1; c <= g->maxCols(); ++c)
        if (!g->colHidden(c))
            g->setColWidth(c, g->maxTextColWidth(c) + 1);
}

} // namespace

frmKerPeriDetail::frmKerPeriDetail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmKerPeriDetail"));
    setWindowTitle(QStringLiteral("重要期刊订购明细"));
    spdPeriInfo = new SpdGrid(this);
    spdPeriInfo->setObjectName(QStringLiteral("spdPeriInfo"));
    heads(spdPeriInfo, kTitleHeads, kKpTitleCols);
    spdPeriInfo->setColHidden(kKpRecNo, true);
    spdPeriInfo->setColHidden(kKpPublCode, true);
    spdPeriInfo->setMaxRows(0);
    spdPeriInfo->setOperationMode(SpdOpMode::Single);
    spdPeriInfo->setLockedBlock(1, -1, kKpTitleCols, -1, true);
    spdOrderInfo = new SpdGrid(this);
    spdOrderInfo->setObjectName(QStringLiteral("spdOrderInfo"));
    heads(spdOrderInfo, kOrderHeads, kKoCols);
    spdOrderInfo->setMaxRows(1);
    spdOrderInfo->setLockedBlock(1, -1, kKoCols, -1, true);
    // No data yet, so the widths come from the captions until a fill fits them again.
    fitColumns(spdPeriInfo);
    fitColumns(spdOrderInfo);
    // the order grid keeps its height (captions and its one row) below the titles
    spdOrderInfo->setFixedHeight(spdOrderInfo->horizontalHeader()->sizeHint().height()
        + spdOrderInfo->verticalHeader()->defaultSectionSize()
        + spdOrderInfo->horizontalScrollBar()->sizeHint().height() + 2 * spdOrderInfo->frameWidth());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(spdPeriInfo, 1);
    box->addWidget(spdOrderInfo, 0);
    // the order item follows every move to another title, by a key or a click
    connect(spdPeriInfo, &SpdGrid::clicked, this, [this](int, int row) {
        // a press that moved to the row has already loaded it
        if (!spdPeriInfo->clickMovedRow())
            subPickRow(row);
    });
    // After a fill m_intShownRow is 0, so the first move to row 1 counts as new and loads its
    // order.
    connect(spdPeriInfo, &SpdGrid::activeRowChanged, this, [this](int row) {
        if (row != m_intShownRow)
            subPickRow(row);
    });
    // Enter loads the active row again even when it is already shown.
    connect(spdPeriInfo, &SpdGrid::keyDown, this, [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            subPickRow(spdPeriInfo->activeRow());
    });
}

// Returns 1 when an order item was found, 0 when there was none or the query failed. On a failure
// the error is shown and the grid keeps its previous row.
int frmKerPeriDetail::intGetOrderInfos(
    const QString &recNo, const QString &year, const QString &publCode, const QString &asordNo)
{
    KpOrderItem o;
    bool found = false;
    if (intKerPeriOrderItem(recNo, year, publCode, asordNo, o, found) != 0) {
        LIB_ShowError();
        return 0;
    }
    SpdGrid *g = spdOrderInfo;
    // The redraw state is put back as it was, not simply switched on, so a caller that had drawing
    // off keeps it off.
    const bool drawing = g->redraw();
    g->setRedraw(false);
    g->setMaxRows(1);
    // With nothing found, the code lookups are skipped and their cells stay empty.
    const QString cells[kKoCols] = { found ? strGetPublName(o.PublCode) : QString(), o.OrdYear, o.AsordNo,
        o.Qty, found ? strGetGetModeName(o.GetMode) : QString(),
        found ? strGetCarrierName(o.Carrier) : QString(), found ? strGetFreqName(o.Freq) : QString(),
        found ? strGetMoneyName(o.Money) : QString(), o.KindNo, o.Price, o.TotalPrice, o.ForePrice,
        o.ForeTotalPrice, o.PayDate, o.Remark, o.RespWkr };
    for (int c = 1; c <= kKoCols; ++c)
        g->setText(c, 1, cells[c - 1]);
    fitColumns(g);
    g->setRedraw(drawing);
    return found ? 1 : 0;
}

void frmKerPeriDetail::subPickRow(int row)
{
    // the caption row and an empty grid pick nothing
    if (row < 1 || row > spdPeriInfo->maxRows())
        return;
    const SpdGrid *g = spdPeriInfo;
    // A text that is not a number reads as 0 and counts as not ordered. The empty keys then stand
    // for no order, in place of the item of the title picked before.
    if (g->text(kKpOrdered, row).trimmed().toInt() == 1)
        intGetOrderInfos(g->text(kKpRecNo, row), g->text(kKpOrdYear, row), g->text(kKpPublCode, row),
            g->text(kKpAsordNo, row));
    else
        intGetOrderInfos(QString(), QString(), QString(), QString());
    // Set even when the query failed: staying on the row does not repeat the error, while a
    // further click or Enter tries again.
    m_intShownRow = row;
}

// The order grid is not touched. Row 0 is the caption row, so no title matches the reset value.
void frmKerPeriDetail::clearTitles()
{
    spdPeriInfo->setMaxRows(0);
    m_intShownRow = 0;
}

// An empty treeYear means the rows come from a search and carry their own order year, level,
// publisher code and order number. Otherwise the year is the tree's, and those other three cells
// stay blank.
void frmKerPeriDetail::fillTitles(const DbResult &rows, const QString &treeYear)
{
    const bool fromSearch = treeYear.isEmpty();
    SpdGrid *g = spdPeriInfo;
    // Going down to no rows first drops the old titles before the new count is set.
    g->setMaxRows(0);
    g->setOperationMode(SpdOpMode::Single);
    // From the tree these columns are hidden, yet the year is still written to its cell: an
    // ordered row under "2024" is looked up with its record number, "2024" and two empty texts.
    for (int c = kKpOrdYear; c <= kKpAsordNo; ++c)
        g->setColHidden(c, !fromSearch);
    g->setMaxRows(rows.rowCount);
    const bool drawing = g->redraw();
    g->setRedraw(false);
    for (int i = 0; i < rows.rowCount; ++i) {
        const int r = i + 1;
        g->setValue(kKpOrdered, r, rows.value(kKpfOrdered, i).toInt());
        g->setText(kKpTitle, r, rows.text(kKpfTitle, i));
        g->setText(kKpIssn, r, rows.text(kKpfIssn, i));
        g->setText(kKpPublisher, r, rows.text(kKpfPublisher, i));
        g->setText(kKpPubYear, r, rows.text(kKpfPubYear, i));
        g->setText(kKpCountry, r, strGetCountryName(rows.text(kKpfCountry, i)));
        g->setText(kKpLang, r, strGetLangName(rows.text(kKpfLang, i)));
        g->setText(kKpRecNo, r, rows.text(kKpfRecNo, i));
        g->setText(kKpOrdYear, r, fromSearch ? rows.text(kKpfOrdYear, i) : treeYear);
        g->setText(kKpLevel, r, fromSearch ? strGetLevelName(rows.text(kKpfLevel, i)) : QString());
        const QString publ = fromSearch ? rows.text(kKpfPublCode, i) : QString();
        g->setText(kKpPublName, r, publ.isEmpty() ? QString() : strGetPublName(publ));
        g->setText(kKpAsordNo, r, fromSearch ? rows.text(kKpfAsordNo, i) : QString());
        g->setText(kKpPublCode, r, publ);
        g->setText(kKpCallNo, r, rows.text(kKpfCallNo, i));
    }
    fitColumns(g);
    g->setRedraw(drawing);
    // Nothing is picked here; the order grid changes with the next click, move or Enter.
    m_intShownRow = 0;
}

// Each row starts with an empty cell, so column c stands at index c - kKpOrdered + 1. Columns
// after kKpLang are left out, and a grid without titles gives an empty list.
QList<QStringList> frmKerPeriDetail::titleRowsForPrint() const
{
    QList<QStringList> out;
    for (int r = 1; r <= spdPeriInfo->maxRows(); ++r) {
        QStringList row { QString() };
        for (int c = kKpOrdered; c <= kKpLang; ++c)
            row << spdPeriInfo->text(c, r);
        out << row;
    }
    return out;
}
