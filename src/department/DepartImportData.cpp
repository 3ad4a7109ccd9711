/*
 * Turns the rows of a filled order sheet into rows of m_peri_asord_dept, and loads, corrects and
 * deletes the stored ones. A sheet is opened by startDeptSheet and read with blnNextDeptSheetRow
 * until it returns false; readDeptSheet does both and collects the rows. LIB_ImportDeptRows then
 * checks each row, inserts the good ones in blocks, logs the refused ones and counts the outcomes.
 * Checking and storing share dblDeptCellNumber, so the number tested is the number written. Most
 * statements pass through the shared g_strSQL and g_intRet, and failures are left pending for the
 * caller.
 */
#include "department/DepartImportData.h"

#include "department/DepartSheetData.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDbManyRows.h"
#include "foundation/RunLog.h"
#include "foundation/TextHelpers.h"
#include "marc/WideText.h"
#include "platform/TableReader.h"
#include "server/Catalog.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

using tablecells::CellKind;

// The department rows as the schema declares them, for the widths and ranges of their
// columns; a text longer than its column is refused here on every engine alike.
const server::TableDef &deptRowsTable()
{
    // Looked up on the first call and kept from then on, so the schema is not searched again for
    // each row.
    static const server::TableDef table = [] {
        for (const server::Step &step : server::Catalog::instance().steps())
            for (const server::TableDef &t : step.tables)
                if (t.name.compare(QLatin1String("m_peri_asord_dept"), Qt::CaseInsensitive) == 0)
                    return t;
        // Stands in when the schema has no such table. The checks below let a column pass when
        // findColumn does not find it.
        return server::TableDef(QStringLiteral("m_peri_asord_dept"));
    }();
    return table;
}

// Blanks inside the number go too, so "1 200" becomes "1200". Only these four characters are
// removed.
QString packedNumberText(const QString &text)
{
    QString packed = text;
    packed.remove(u' ').remove(u'\t').remove(u'\n').remove(u'\r');
    return packed;
}

// " AND location=..." when a place is given.
QString placeCondition(const QString &place)
{
    // The trim only decides whether a place was given; the code itself is compared as it stands. A
    // blank place adds no condition and so means all places.
    return place.trimmed().isEmpty() ? QString() : QStringLiteral(" AND location=") + LIB_SqlStr(place);
}

// Opens the WHERE clause, so it has to come before placeCondition, which starts with AND.
QString batchCondition(const QString &publCode, const QString &year)
{
    return QStringLiteral(" WHERE publ_code=") + LIB_SqlStr(publCode) + QStringLiteral(" AND peri_ord_year=")
        + LIB_SqlStr(year);
}

QString numberLiteral(double v)
{
    // Fifteen digits give back a decimal as typed, 12.3 and not 12.300000000000001, and the
    // decimal point does not depend on the locale.
    return QString::number(v, 'g', 15);
}

// One statement in a transaction of its own (a savepoint inside a caller's); rolled back
// on failure.
int executeAlone(const QString &sql)
{
    g_strSQL = sql;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    g_intRet = LIB_DB_Execute(g_strSQL);
    if (g_intRet != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

} // namespace

// Only the last extension is dropped: "order_A.B.xls" gives "A.B". A name ending in "_" gives an
// empty code as well.
QString strDeptPlaceCode(const QString &path)
{
    const QString base = QFileInfo(path).completeBaseName();
    const qsizetype cut = base.lastIndexOf(u'_');
    return cut < 0 ? QString() : base.mid(cut + 1);
}

int intDeptPlaceKnown(const QString &code)
{
    DbResult r;
    g_strSQL = QStringLiteral("SELECT count(*) FROM location_lst WHERE location=") + LIB_SqlStr(code);
    g_intRet = LIB_DB_Select(g_strSQL, r);
    if (g_intRet != 0)
        return -1;
    // count(*) returns one row even when nothing matches, so the cell is there to read.
    return r.value(0, 0).toInt() > 0 ? 0 : 1;
}

namespace {

// Whether the rows of a sheet below its caption row pass the limit; false with the message
// that gives their count when they do.
bool withinRowLimit(qint64 rowsWithCaptions, QString *error)
{
    // The caption row is not counted: 65536 rows in all still pass, 65537 do not. An empty sheet
    // would give -1 and is held at 0.
    const qint64 below = std::max<qint64>(0, rowsWithCaptions - 1);
    if (below <= kDeptSheetMaxRows)
        return true;
    if (error)
        *error = QStringLiteral("工作表有 %1 行数据，超过了院系征订表最多 %2 行的限度，不能转入！")
                     .arg(below)
                     .arg(kDeptSheetMaxRows);
    return false;
}

} // namespace

// Must succeed before blnNextDeptSheetRow is called, because it selects the sheet and reads past
// the captions. rows stays 0 on every result but Read.
DeptSheetRead startDeptSheet(TableReader &reader, int sheet, qint64 &rows, QString *error)
{
    rows = 0;
    // a full sheet is told at once, not after its million rows are parsed
    if (!withinRowLimit(reader.quickRowCount(sheet), error))
        return DeptSheetRead::TooManyRows;
    if (!reader.selectSheet(sheet, error))
        return DeptSheetRead::Failed;
    if (reader.columnCount() < kDeptSheetColumns) {
        if (error)
            *error = QStringLiteral("工作表只有 %1 列").arg(reader.columnCount());
        return DeptSheetRead::Failed;
    }
    // Tested again with the count of the selected sheet, since the first test used only the quick
    // count.
    if (!withinRowLimit(reader.rowCount(), error))
        return DeptSheetRead::TooManyRows;
    const qint64 below = std::max<qint64>(0, reader.rowCount() - 1);
    QStringList captions;
    // Taking the captions here leaves the first data row next. A sheet with no rows skips this and
    // is still Read, with rows 0.
    if (reader.rowCount() > 0 && !reader.nextRow(captions)) {
        if (error)
            *error = reader.error();
        return DeptSheetRead::Failed;
    }
    rows = below;
    return DeptSheetRead::Read;
}

bool blnNextDeptSheetRow(TableReader &reader, DeptSheetRow &row)
{
    if (!reader.nextRow(row.cells))
        return false;
    if (row.cells.size() > kDeptSheetColumns)
        row.cells.resize(kDeptSheetColumns);
    // Short rows are filled up so that later code can index all seven cells without asking for the
    // size.
    while (row.cells.size() < kDeptSheetColumns)
        row.cells << QString();
    for (int c = 0; c < kDeptSheetColumns; ++c) {
        row.kinds[size_t(c)] = reader.cellKind(c);
        if (row.cells[c].isNull())
            row.cells[c] = QLatin1String("");
    }
    // Such a row is later passed over as one without copies. An empty cell of another kind keeps
    // its text, so that it is refused and logged instead.
    if (row.cells[kDeptNewQty].isEmpty() && row.kinds[kDeptNewQty] == CellKind::Plain)
        row.cells[kDeptNewQty] = QStringLiteral("0");
    return true;
}

DeptSheetRead readDeptSheet(TableReader &reader, int sheet, QList<DeptSheetRow> &rows, QString *error)
{
    qint64 count = 0;
    const DeptSheetRead started = startDeptSheet(reader, sheet, count, error);
    if (started != DeptSheetRead::Read)
        return started;
    // The caller's list is replaced only once the sheet has opened. If reading breaks off later,
    // it holds the rows read so far and the result is Failed.
    rows.clear();
    rows.reserve(count);
    DeptSheetRow row;
    while (blnNextDeptSheetRow(reader, row))
        rows << row;
    // blnNextDeptSheetRow returns false both at the end and on an error; only the reader's error
    // text tells them apart.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return DeptSheetRead::Failed;
    }
    return DeptSheetRead::Read;
}

double dblDeptCellNumber(const QString &text)
{
    return LIB_Val(packedNumberText(text));
}

// The kind is judged before the text, because a date such as "2024-01-05" starts with a number and
// would otherwise pass as 2024.
QString strDeptNumberRefusal(const QString &caption, const QString &text, CellKind kind)
{
    switch (kind) {
    case CellKind::Date:
        return QStringLiteral("%1“%2”是日期，不是数字！").arg(caption, text);
    case CellKind::Error:
        return QStringLiteral("%1是错误值“%2”！").arg(caption, text);
    case CellKind::NoResult:
        return QStringLiteral("%1是公式，文件中没有它的计算结果！").arg(caption);
    case CellKind::Plain:
        break;
    }
    const QString packed = packedNumberText(text);
    // Only the start has to be a number: "12本" passes and counts as 12.
    if (!packed.isEmpty() && !LIB_StartsWithNumber(packed))
        return QStringLiteral("%1“%2”不是数字！").arg(caption, text);
    return {};
}

// Halves go to the even number, so 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. The upper bound is
// open because 32767.5 would round to 32768. Written as a negation, the test also refuses a value
// that is not a number. copies is left untouched on false.
bool blnDeptCopies(const QString &text, int &copies)
{
    const double value = dblDeptCellNumber(text);
    if (!(value > -32768.5 && value < 32767.5))
        return false;
    copies = LIB_RoundHalfEven(value);
    return true;
}

namespace {

// Why a number does not fit its column: a numeric one of its precision and decimals, or
// an integer one. Empty when it fits.
QString rangeRefusal(const QString &caption, const QString &text, double value, const QString &column)
{
    const server::ColumnDef *c = deptRowsTable().findColumn(column);
    if (!c)
        return {};
    bool fits = true;
    // Compared after rounding to the column's decimals. With size 8 and scale 2, 999999.99 becomes
    // 99999999 and fits, while 999999.999 rounds up to 100000000 and is refused.
    if (c->type == server::ColType::Number && c->size > 0)
        fits = std::round(std::abs(value) * std::pow(10.0, c->scale)) < std::pow(10.0, c->size);
    else if (c->type == server::ColType::Integer)
        fits = value > -2147483648.5 && value < 2147483647.5;
    return fits ? QString() : QStringLiteral("%1“%2”超出范围！").arg(caption, text);
}

// Why a text does not fit its column: longer than its width in characters, as the server
// counts them.
QString widthRefusal(const QString &caption, const QString &text, const QString &column)
{
    const server::ColumnDef *c = deptRowsTable().findColumn(column);
    if (!c || c->type != server::ColType::Text || c->size <= 0)
        return {};
    // Counted in whole code points: a character outside the basic plane is two units in a QString
    // but counts once here.
    const qsizetype length = text.toUcs4().size();
    return length > c->size
        ? QStringLiteral("%1有 %2 个字符，超过了 %3 个字符的长度！").arg(caption).arg(length).arg(c->size)
        : QString();
}

// Why the row cannot be stored as it stands, before it is sent; empty when nothing stops it.
QString rowRefusal(const DeptSheetRow &row)
{
    const QStringList &captions = LIB_DeptSheetCaptions();
    // Checks stop at the first reason found, so a row with several faults is logged with just one.
    // The copies cell is not looked at here; LIB_ImportDeptRows has judged it before.
    if (row.cells[kDeptNo].trimmed().isEmpty())
        return QStringLiteral("没有征订号！");
    const struct
    {
        int col;
        const char *column;
    } numbers[] = { { kDeptPrice, "peri_year_price" }, { kDeptOldQty, "old_qty" } };
    for (const auto &n : numbers) {
        const QString &text = row.cells[n.col];
        QString why = strDeptNumberRefusal(captions[n.col], text, row.kinds[size_t(n.col)]);
        // The range is asked only when the cell gave a number, so the log names the more basic
        // cause.
        if (why.isEmpty())
            why = rangeRefusal(captions[n.col], text, dblDeptCellNumber(text), QLatin1String(n.column));
        if (!why.isEmpty())
            return why;
    }
    const struct
    {
        int col;
        const char *column;
    } texts[] = { { kDeptNo, "asord_no" }, { kDeptTitle, "m_title" }, { kDeptIssn, "m_isbn" },
        { kDeptFreq, "publ_freq" } };
    for (const auto &t : texts) {
        // The number is measured in upper case because it is stored that way, and upper-casing can
        // lengthen a text ("ß" becomes "SS").
        const QString text = t.col == kDeptNo ? row.cells[t.col].toUpper() : row.cells[t.col];
        const QString why = widthRefusal(captions[t.col], text, QLatin1String(t.column));
        if (!why.isEmpty())
            return why;
    }
    return {};
}

// The cause of a refused insert as the run log gives it.
QString serverRefusal()
{
    // Reads the error state of the insert that just failed, so it has to be called before
    // LIB_ClearErrState.
    return g_lngErrNo == 1 ? QStringLiteral("已有该记录！")
                           : QStringLiteral("数据库拒绝保存：%1").arg(g_strErrDesc);
}

} // namespace

namespace {

// The values of a row to store, as the INSERT of deptInsertSql lists them.
QString deptRowValues(
    const QString &publCode, const QString &year, const QString &place, const DeptSheetRow &row, int copies)
{
    // The values must stay in the order of the columns in deptInsertSql. Adding a column means
    // changing both functions and kDeptRowColumns.
    return u'(' + LIB_SqlStr(publCode) + u',' + LIB_SqlStr(year) + u',' + LIB_SqlStr(place) + u','
        + LIB_SqlStr(row.cells[kDeptNo].toUpper()) + u',' + strSqlNText(row.cells[kDeptTitle]) + u','
        + strSqlNText(row.cells[kDeptIssn]) + u',' + LIB_SqlStr(row.cells[kDeptFreq]) + u','
        + numberLiteral(dblDeptCellNumber(row.cells[kDeptPrice])) + u','
        + numberLiteral(dblDeptCellNumber(row.cells[kDeptOldQty])) + u',' + QString::number(copies) + u')';
}

// One INSERT of the rows whose values are given.
QString deptInsertSql(const QStringList &values)
{
    return QStringLiteral(" INSERT INTO m_peri_asord_dept(publ_code,peri_ord_year,location,asord_no,m_title,"
                          "m_isbn,publ_freq, peri_year_price,old_qty,new_qty) VALUES ")
        + values.join(u',');
}

// The columns deptInsertSql writes for each row.
constexpr int kDeptRowColumns = 10;

} // namespace

// Each row ends in one of three ways: stored, passed over for want of copies, or logged with a
// reason. Unless the transaction fails, the three counts add up to the number of rows.
DeptImportResult LIB_ImportDeptRows(
    const QString &publCode, const QString &year, const QString &place, const QList<DeptSheetRow> &rows)
{
    DeptImportResult out;
    // one wait for the log flush a sheet, not one a row
    if (LIB_DB_BeginTrans() != 0) {
        out.failed = true;
        return out;
    }
    const QString copiesCaption = LIB_DeptSheetCaptions()[kDeptNewQty];
    const qsizetype block = LIB_DB_LongRunBlock(kDeptRowColumns);
    for (qsizetype from = 0; from < rows.size(); from += block) {
        const qsizetype to = std::min(rows.size(), from + block);
        // each row's refusal, empty for one stored or passed over
        QStringList why(to - from);
        // sent and values grow together: values[k] belongs to rows[sent[k]], which lets a row
        // refused on the second try be traced back to its place in the sheet.
        QList<qsizetype> sent;
        QStringList values;
        for (qsizetype i = from; i < to; ++i) {
            const DeptSheetRow &row = rows[i];
            const QString &copiesText = row.cells.value(kDeptNewQty);
            QString &refusal = why[i - from];
            refusal = strDeptNumberRefusal(copiesCaption, copiesText, row.kinds[kDeptNewQty]);
            int copies = 0;
            if (refusal.isEmpty() && !blnDeptCopies(copiesText, copies))
                refusal = QStringLiteral("%1“%2”超出范围！").arg(copiesCaption, copiesText);
            // Tested before rowRefusal, so a row nobody orders is not logged for faults in its
            // other cells. Its refusal stays empty and the log loop below skips it.
            if (refusal.isEmpty() && copies < 1) {
                ++out.withoutCopies;
                continue;
            }
            if (refusal.isEmpty())
                refusal = rowRefusal(row);
            if (refusal.isEmpty()) {
                sent << i;
                values << deptRowValues(publCode, year, place, row, copies);
            }
        }
        // the block's rows in one statement; a block refused goes again a row at a time, so
        // that only the refused rows are left out, each logged with the server's cause
        if (!values.isEmpty() && executeAlone(deptInsertSql(values)) == 0) {
            out.stored += int(values.size());
        } else if (!values.isEmpty()) {
            // The failed block was rolled back whole, so sending its rows again stores none twice.
            // If the second of three rows is a duplicate, the first and third go in and the second
            // is logged. The block's own error is cleared, or it would stay pending although the
            // run goes on.
            LIB_ClearErrState();
            for (qsizetype k = 0; k < sent.size(); ++k) {
                if (executeAlone(deptInsertSql({ values[k] })) == 0) {
                    ++out.stored;
                    continue;
                }
                why[sent[k] - from] = serverRefusal();
                LIB_ClearErrState();
            }
        }
        // Logging waits until the block is done, so that refusals found here and those from the
        // server come out in sheet order.
        for (qsizetype i = from; i < to; ++i) {
            if (why[i - from].isEmpty())
                continue;
            ++out.logged;
            const QString line = QStringLiteral("转入有错：【%1】 %2（工作表第 %3 行）")
                                     .arg(rows[i].cells[kDeptNo], why[i - from])
                                     .arg(i + 2);
            // A line that cannot be written is only noted in logLost; the import carries on.
            if (LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), line) != 0)
                out.logLost = true;
        }
    }
    // The blocks were savepoints of this transaction, so a failed commit undoes them all and
    // stored goes back to 0. The other two counts keep their values.
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        out.failed = true;
        out.stored = 0;
    }
    return out;
}

// With 3 stored, 1 without copies and 1 logged, the text says 3 rows in and 2 skipped, then splits
// the 2 in brackets. With nothing skipped the brackets are left out.
QString strDeptImportCounts(const DeptImportResult &result)
{
    const int skipped = result.withoutCopies + result.logged;
    QString text = QStringLiteral("转入 %1 行，跳过 %2 行").arg(result.stored).arg(skipped);
    if (skipped > 0)
        text += QStringLiteral("（今年份数小于 1 的 %1 行，有错的 %2 行）")
                    .arg(result.withoutCopies)
                    .arg(result.logged);
    return text + QStringLiteral("。");
}

// Sorting by place after the number keeps the rows of one title together when all places are
// loaded.
int intLoadDeptRows(const QString &publCode, const QString &year, const QString &place, DbResult &rows)
{
    g_strSQL
        = QStringLiteral(" SELECT asord_no,m_title,m_isbn,publ_freq,peri_year_price,location,old_qty,new_qty "
                         " FROM m_peri_asord_dept ")
        + batchCondition(publCode, year) + placeCondition(place)
        + QStringLiteral(" ORDER BY asord_no, location ");
    g_intRet = LIB_DB_SelectEx(g_strSQL, rows);
    return g_intRet != 0 ? -1 : 0;
}

// The place must match exactly here; an empty one does not mean all places as it does for loading
// and deleting.
int intSaveDeptQty(
    const QString &publCode, const QString &year, const QString &place, const QString &asordNo, int copies)
{
    g_strSQL = QStringLiteral(" UPDATE m_peri_asord_dept SET new_qty=? WHERE publ_code=? AND peri_ord_year=? "
                              "AND location=? AND asord_no=? RETURNING new_qty");
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    QVariant changed;
    g_intRet = LIB_DB_ExecuteReturning(g_strSQL, { copies, publCode, year, place, asordNo }, changed);
    if (g_intRet != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    // RETURNING yields a value only for a row that was updated, so an invalid one means that no
    // row matched. That case is committed too and is not an error.
    return changed.isValid() ? 0 : 1;
}

// A blank place removes the batch's rows of every place, so a caller that means one place must
// make sure its code is filled.
int intDeleteDeptRows(const QString &publCode, const QString &year, const QString &place)
{
    return executeAlone(QStringLiteral(" delete from m_peri_asord_dept") + batchCondition(publCode, year)
        + placeCondition(place));
}
