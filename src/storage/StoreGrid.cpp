/*
 * Sets up the store grid, fills it with sent rows and checks its rows before they are stored. For
 * a send, the call numbers are read and the numbers drawn first, because a prepared row must
 * already carry both when it is appended. The checks work on a plain copy of the rows in which
 * entry i is grid row i + 1, so a refusal can name the cell to go to. The check within the grid
 * belongs before the one against the holdings, which does not notice two new rows sharing a
 * number. Database reads go through one block helper that leaves its SQL in the shared g_strSQL.
 */
#include "storage/StoreGrid.h"

#include "foundation/CodeTables.h"
#include "foundation/PropNo.h"
#include "platform/SpdGrid.h"
#include "storage/StoreData.h"

#include <QSet>

#include <functional>

namespace {

const QColor kEditColour(166, 202, 240);
const QColor kSelColour(127, 159, 255);
constexpr int kBlockRows = 500; // values of one IN list

struct Column
{
    const char *header;
    double width; // 0: hidden, -1: the grid's default
};

// Column c reads entry c - 1, so the entries must keep the order of StoreGridColumn. A column
// added to or moved in the enum has to be added or moved here too; a missing entry would still
// compile and leave a null header.
const Column kStoreColumns[kStoreColCount] = {
    { "是否流通", 3.75 },
    { "典藏分配地", 14.25 },
    { "刊名", 14.25 },
    { "卷期", 10.25 },
    { "单价", 5.0 },
    { "索书号", 10.83 },
    { "财产号", 10.83 },
    { "条码号", 10.83 },
    { "书刊状态", 8.08 },
    { "Loca<H>", 0 },
    { "AsordNo<H>", 0 },
    { "载体类型", -1 },
    { "GetMode<H>", 0 },
    { "年代", 8.08 },
    { "DisLoca<H>", 0 },
    { "Marc<H>", 0 },
    { "Flag<H>", 0 },
    { "PeriID<H>", 0 },
    { "入藏日期", -1 },
    { "经手人", -1 },
};

// The position carries the code: entry 0 is 41, entry 2 is 43, entry 5 is 46. Reordering the
// entries would change what a chosen list index means.
const char *const kBookStatuses[] = { "可借", "非可借", "阅览", "业务用书", "保留本", "分馆藏书" };

// Each item is followed by a tab, the last one included: A and B give "A\tB\t".
QString tabList(const QStringList &items)
{
    QString out;
    for (const QString &s : items)
        out += s + u'\t';
    return out;
}

// No values would give the invalid "IN ()"; selectByBlocks avoids that by running no block for an
// empty list.
QString quotedList(const QStringList &values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QString &v : values)
        out << LIB_SqlStr(v);
    return out.join(u',');
}

// Runs sqlOf(block) for each block of values and collects column 0 (and 1) of every row.
int selectByBlocks(const QStringList &values, const std::function<QString(const QString &list)> &sqlOf,
    const std::function<void(const DbResult &, int)> &take)
{
    // 1200 values run as three statements of 500, 500 and 200. An empty list runs none and counts
    // as success.
    for (qsizetype at = 0; at < values.size(); at += kBlockRows) {
        DbResult r;
        g_strSQL = sqlOf(quotedList(values.mid(at, kBlockRows)));
        // Rows of earlier blocks have already gone to take by now, so a caller must drop what it
        // collected when this returns -1.
        if (LIB_DB_Select(g_strSQL, r) != 0)
            return -1;
        for (int i = 0; i < r.rowCount; ++i)
            take(r, i);
    }
    return 0;
}

// Keeps the order of first appearance. Dropping repeats matters beyond saving work: a value
// standing in two blocks would have its rows collected twice, doubling the call numbers of a
// title.
QStringList distinctNonEmpty(const QStringList &values)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &v : values)
        if (!v.isEmpty() && !seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    return out;
}

// Of each value that is not empty, the first row holding it and the second (0 when none),
// rows counted from 1.
QHash<QString, QPair<int, int>> occurrences(const QStringList &values)
{
    QHash<QString, QPair<int, int>> at;
    for (int r = 0; r < values.size(); ++r) {
        if (values[r].isEmpty())
            continue;
        auto it = at.find(values[r]);
        // For A, empty, A, A the entry of A becomes {1, 3}: the fourth row finds the second place
        // taken and changes nothing.
        if (it == at.end())
            at.insert(values[r], { r + 1, 0 });
        else if (it->second == 0)
            it->second = r + 1;
    }
    return at;
}

// The row that holds row r's value again later, when r is its first row; else 0.
int laterTwin(const QHash<QString, QPair<int, int>> &at, const QString &value, int r)
{
    // An absent value gives {0, 0}, which no row matches because r counts from 1. Only the first
    // row of a pair gets an answer, so with {1, 3} row 1 yields 3 and row 3 yields 0.
    const QPair<int, int> p = at.value(value);
    return p.first == r ? p.second : 0;
}

} // namespace

void LIB_InitStoreGrid(SpdGrid *grid, double priceMinimum, double priceMaximum)
{
    grid->setMaxCols(kStoreColCount);
    grid->setMaxRows(0);
    for (int c = 1; c <= kStoreColCount; ++c) {
        grid->setText(c, 0, QString::fromUtf8(kStoreColumns[c - 1].header));
        // A width of -1 fails both tests, so the column stays visible at the grid's own width.
        if (kStoreColumns[c - 1].width > 0)
            grid->setColWidth(c, kStoreColumns[c - 1].width);
        grid->setColHidden(c, kStoreColumns[c - 1].width == 0);
    }
    grid->setSelBackColor(kSelColour);
    // The column settings from here on are made while the grid has no rows. LIB_AppendStoreRows
    // does not repeat the check cells, price limits, colours or locks, so new rows depend on
    // these.
    grid->setCellType(kStoreCirculates, -1, SpdCellType::Check);
    SpdCellFormat price;
    price.type = SpdCellType::Number;
    price.decimals = 2;
    price.minimum = priceMinimum;
    price.maximum = priceMaximum;
    grid->setCellFormat(kStorePrice, -1, price);
    // The bound leaves out columns 19 and 20, the date and the worker. With the title they are the
    // three columns locked below, so shading marks what can be edited; a column added at the end
    // would shift this bound.
    for (int c = 1; c <= kStoreColCount - 2; ++c)
        if (c != kStoreTitle)
            grid->setBackColor(c, -1, kEditColour);
    for (int c : { int(kStoreTitle), int(kStoreInDate), int(kStoreWorker) })
        grid->setLocked(c, -1, true);
    LIB_StoreGridCount(grid);
}

void LIB_StoreGridCount(SpdGrid *grid)
{
    grid->setText(0, 0, QString::number(grid->maxRows()));
}

void LIB_ShowFoundRows(SpdGrid *grid, int tickCol, int firstCol, int lastCol, const QVector<QStringList> &rows)
{
    grid->setRedraw(false);
    grid->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r)
        grid->setValue(tickCol, r, 0);
    // The block is written after the ticks, so tickCol must lie outside firstCol to lastCol or its
    // values would be overwritten.
    grid->setTextBlock(firstCol, 1, lastCol - firstCol + 1, rows);
    grid->setRedraw(true);
    LIB_StoreGridCount(grid);
}

bool blnStoreRowsWaiting(const SpdGrid *grid)
{
    for (int r = 1; r <= grid->maxRows(); ++r)
        if (grid->text(kStoreFlag, r).trimmed() == kStoreRowSent)
            return true;
    return false;
}

QStringList LIB_StoreBookStatuses()
{
    QStringList out;
    for (const char *s : kBookStatuses)
        out << QString::fromUtf8(s);
    return out;
}

int intLoadStoreCallNos(const QStringList &marcNos, QHash<QString, QStringList> &callNos)
{
    // Cleared at once and filled only after every block succeeded, so a failed read leaves the map
    // empty rather than partly filled. A title without call numbers gets no entry.
    callNos.clear();
    QHash<QString, QStringList> found;
    const int status = selectByBlocks(
        distinctNonEmpty(marcNos),
        [](const QString &list) {
            return QStringLiteral("SELECT marc_rec_no,call_no FROM call_no_lst WHERE marc_rec_no IN (%1)").arg(list);
        },
        [&found](const DbResult &r, int i) { found[r.text(0, i)] << r.text(1, i); });
    if (status != 0)
        return -1;
    callNos = found;
    return 0;
}

QStringList LIB_DrawStoreNumbers(const StoreNumbering &numbering, int count)
{
    QStringList out;
    if (numbering.autoProp)
        for (const QString &serial : LIB_GetNewPropNos(numbering.classCode, count))
            out << numbering.prefix + serial;
    // If 5 numbers are asked for and 3 serials come back, two empty texts follow. The result
    // therefore has at least count entries and can be indexed by row.
    while (out.size() < count)
        out << QString();
    return out;
}

void LIB_AppendStoreRows(SpdGrid *grid, const QVector<StoreRowPrepared> &rows, const StoreRowLists &lists,
    bool autoBarcode, const QString &date, const QString &worker)
{
    const QString locations = tabList(lists.locations);
    const QString statuses = tabList(LIB_StoreBookStatuses());
    const QString carriers = tabList(lists.carriers);
    // The drawing state is restored at the end rather than switched on, so a caller that has
    // already stopped drawing keeps it stopped.
    const bool redraw = grid->redraw();
    grid->setRedraw(false);
    int r = grid->maxRows();
    // Grown once for all rows before any cell is written; with 4 rows present, the first new one
    // is row 5.
    grid->setMaxRows(r + int(rows.size()));
    for (const StoreRowPrepared &p : rows) {
        ++r;
        const StoreRowSource &s = p.source;
        grid->setCellType(kStoreLoca, r, SpdCellType::List);
        grid->setListItems(kStoreLoca, r, locations);
        grid->setListIndex(kStoreLoca, r, lists.location);
        grid->setCellType(kStoreBookStat, r, SpdCellType::List);
        grid->setListItems(kStoreBookStat, r, statuses);
        grid->setListIndex(kStoreBookStat, r, lists.bookStatus);
        grid->setCellType(kStoreCarrier, r, SpdCellType::List);
        grid->setListItems(kStoreCarrier, r, carriers);
        // Chosen by name, because the source row holds a carrier code and no list index.
        grid->setText(kStoreCarrier, r, strGetCarrierName(s.carrierCode));
        grid->setCellType(kStoreCallNo, r, SpdCellType::List);
        grid->setListItems(kStoreCallNo, r, tabList(p.callNos));
        // The first call number read is offered as the choice. With none, nothing is chosen, and
        // the row is refused by the check if it circulates and still has no call number.
        grid->setListIndex(kStoreCallNo, r, p.callNos.isEmpty() ? -1 : 0);
        grid->setText(kStoreTitle, r, s.title);
        grid->setText(kStoreVolume, r, s.volume);
        grid->setText(kStorePrice, r, s.price);
        grid->setText(kStorePropNo, r, p.propNo);
        grid->setText(kStoreBarcode, r, autoBarcode ? p.propNo : QString());
        grid->setText(kStoreSubLoca, r, s.subLoca);
        grid->setText(kStoreKey, r, s.key);
        grid->setText(kStoreGetMode, r, s.getMode);
        grid->setText(kStoreYear, r, s.year);
        grid->setText(kStoreDisLoca, r, s.disLoca);
        grid->setText(kStoreMarcNo, r, s.marcNo);
        // This flag is what makes the checks treat the row as new and blnStoreRowsWaiting report
        // it.
        grid->setText(kStoreFlag, r, kStoreRowSent);
        grid->setText(kStorePeriId, r, s.periId);
        grid->setText(kStoreInDate, r, date);
        grid->setText(kStoreWorker, r, worker);
    }
    grid->setRedraw(redraw);
    LIB_StoreGridCount(grid);
    if (grid->maxRows() > 0)
        grid->setActiveCell(kStorePropNo, grid->maxRows());
}

QString strStoreVolumeText(const QString &text, const QString &volWord, const QString &issueWord, int position)
{
    const QString vol = QStringLiteral("卷");
    const QString issue = QStringLiteral("期");
    QString t = text;
    // With the words "v." and "no.", "3卷4期" becomes "3v.4no.".
    if (position == 1)
        return t.replace(vol, volWord).replace(issue, issueWord);
    if (position != 0)
        return t;
    const bool hasVol = t.contains(vol);
    const bool hasIssue = t.contains(issue);
    // With the same words "3卷4期" becomes "v.3no.4": the issue sign is dropped, the volume sign
    // between the numbers turns into the issue word, and the volume word goes in front. The sign
    // is removed before the issue word is inserted, so a word that contains it survives.
    if (hasVol && hasIssue)
        return volWord + t.remove(issue).replace(vol, issueWord);
    if (hasVol)
        return volWord + t.remove(vol);
    if (hasIssue)
        return issueWord + t.remove(issue);
    return t;
}

QVector<StoreCheckRow> LIB_StoreCheckRows(const SpdGrid *grid)
{
    QVector<StoreCheckRow> rows;
    rows.reserve(grid->maxRows());
    for (int r = 1; r <= grid->maxRows(); ++r) {
        StoreCheckRow row;
        row.circulates = grid->value(kStoreCirculates, r).toInt() == 1;
        row.isNew = grid->text(kStoreFlag, r).trimmed() == kStoreRowSent;
        row.callNo = grid->text(kStoreCallNo, r);
        row.propNo = grid->text(kStorePropNo, r);
        row.barcode = grid->text(kStoreBarcode, r);
        rows << row;
    }
    return rows;
}

StoreCheckRefusal LIB_CheckStoreRowsInGrid(const QVector<StoreCheckRow> &rows)
{
    QStringList props;
    QStringList barcodes;
    for (const StoreCheckRow &row : rows) {
        // Compared in the holdings' form, so "ab1 " and "AB1" count as the same number.
        props << strHoldingsKey(row.propNo);
        barcodes << strHoldingsKey(row.barcode);
    }
    for (int r = 0; r < props.size(); ++r)
        if (props[r].isEmpty())
            return { QStringLiteral("第 %1 行财产号为空！").arg(r + 1), kStorePropNo, r + 1 };
    const auto propsAt = occurrences(props);
    // All rows are tested for empty numbers before any doubles are sought. For a number in rows 2
    // and 5 the message names both and the cell to correct is in row 5.
    for (int r = 1; r <= props.size(); ++r)
        if (const int m = laterTwin(propsAt, props[r - 1], r); m != 0)
            return { QStringLiteral("第 %1 和 %2 行财产号重复！").arg(r).arg(m), kStorePropNo, m };
    const auto barcodesAt = occurrences(barcodes);
    for (int r = 1; r <= barcodes.size(); ++r) {
        if (barcodes[r - 1].isEmpty()) {
            // A row that does not circulate may go without a barcode. Empty and doubled barcodes
            // are found in one pass, so the lower row is reported first, whichever the reason.
            if (rows[r - 1].circulates)
                return { QStringLiteral("第 %1 行条码号为空！").arg(r), kStoreBarcode, r };
            continue;
        }
        if (const int m = laterTwin(barcodesAt, barcodes[r - 1], r); m != 0)
            return { QStringLiteral("第 %1 和 %2 行条码号重复！").arg(r).arg(m), kStoreBarcode, m };
    }
    for (const StoreCheckRow &row : rows)
        if (row.circulates && row.callNo.isEmpty())
            return { QStringLiteral("E索书号不能为空！"), 0, 0 };
    return {};
}

int intCheckStoreRowsInDb(const QVector<StoreCheckRow> &rows, StoreCheckRefusal &refusal)
{
    // A return of 0 covers both a pass and a refusal, so the caller must look at refusal as well.
    refusal = {};
    QStringList newProps;
    QStringList allBarcodes;
    QStringList circulatingBarcodes;
    for (const StoreCheckRow &row : rows) {
        const QString b = strHoldingsKey(row.barcode);
        if (row.isNew)
            newProps << strHoldingsKey(row.propNo);
        allBarcodes << b;
        // Stored rows are not looked up in item, where their own circulation copy may hold the
        // barcode.
        if (row.isNew && row.circulates)
            circulatingBarcodes << b;
    }
    // Membership is tested on the text exactly as read, which relies on the holdings keeping these
    // values trimmed and upper-cased like strHoldingsKey.
    QSet<QString> heldProps;
    QHash<QString, QStringList> barcodeOwners; // barcode -> property numbers holding it
    QSet<QString> itemBarcodes;
    if (selectByBlocks(
            distinctNonEmpty(newProps),
            [](const QString &list) {
                return QStringLiteral("SELECT prop_no FROM indi_acct WHERE prop_no IN (%1)").arg(list);
            },
            [&](const DbResult &r, int i) { heldProps.insert(r.text(0, i)); })
            != 0
        || selectByBlocks(
               distinctNonEmpty(allBarcodes),
               [](const QString &list) {
                   return QStringLiteral("SELECT bar_code,prop_no FROM indi_acct WHERE bar_code IN (%1)").arg(list);
               },
               [&](const DbResult &r, int i) { barcodeOwners[r.text(0, i)] << r.text(1, i); })
            != 0
        || selectByBlocks(
               distinctNonEmpty(circulatingBarcodes),
               [](const QString &list) {
                   return QStringLiteral("SELECT bar_code FROM item WHERE bar_code IN (%1)").arg(list);
               },
               [&](const DbResult &r, int i) { itemBarcodes.insert(r.text(0, i)); })
            != 0)
        return -1;
    for (int k = 0; k < rows.size(); ++k) {
        const StoreCheckRow &row = rows[k];
        const QString p = strHoldingsKey(row.propNo);
        const QString b = strHoldingsKey(row.barcode);
        if (row.isNew) {
            if (heldProps.contains(p)) {
                // The row number is appended to the message code, so row 3 gives "EQK6123".
                refusal = { QStringLiteral("EQK612") + QString::number(k + 1), 0, 0 };
                return 0;
            }
            if (b.isEmpty())
                continue;
            // A new row has no holdings of its own yet, so any owner of the barcode is a clash.
            if (barcodeOwners.contains(b) || (row.circulates && itemBarcodes.contains(b))) {
                refusal = { QStringLiteral("第 %1 行条码号已被使用!请更换条码号!").arg(k + 1), kStoreBarcode, k + 1 };
                return 0;
            }
            continue;
        }
        if (b.isEmpty())
            continue;
        // A stored row normally finds itself as owner: A1 may keep a barcode held by A1, but is
        // refused when A2 holds it.
        for (const QString &owner : barcodeOwners.value(b))
            if (owner != p) {
                refusal
                    = { QStringLiteral("第 %1 行条码号已被使用!,请更换条码号!").arg(k + 1), kStoreBarcode, k + 1 };
                return 0;
            }
    }
    return 0;
}
