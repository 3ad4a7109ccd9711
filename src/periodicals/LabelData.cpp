/*
 * Loads distribution rows together with the shelf numbers of the year before, saves changed ones,
 * reads them from a workbook sheet and lays out the printed list. A load or a search queries the
 * rows first and the earlier labels second, and hands both over only when neither read failed. The
 * earlier labels go into an OldLabels, which is asked by place and number after a load and by the
 * full line after a search. Changed labels are written as batched updates in one transaction with
 * the log entry. The print table is global and overwritten by a new print run.
 */
#include "periodicals/LabelData.h"

#include "foundation/ErrorState.h"
#include "foundation/OperLog.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "platform/TableReader.h"
#include "printing/PrintTable.h"

#include <QVariantList>

namespace {

const QString kSubNumberGroup = QStringLiteral("99");
// Counts the captioned columns only; the print table also gets a column 0.
constexpr int kPrintCols = 9;
// Rows a save statement names at most.
constexpr qsizetype kRowsPerStatement = 500;

QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

QString yearBatchLike(const QString &column, const QString &year)
{
    // One arg call for both values, so that a marker inside the inserted text is not replaced in
    // turn.
    return QStringLiteral(" AND %1 LIKE %2 ESCAPE '!'").arg(column, q(LIB_LikePrefixPattern(year)));
}

// A place row, its order item and the item's record.
const QString kJoin = QStringLiteral(
    " FROM m_peri_ord_dist_lst m JOIN m_peri_ord_detl mp ON mp.publ_code=m.publ_code AND "
    "mp.peri_ord_year=m.peri_ord_year AND mp.asord_no=m.asord_no JOIN marc ON marc.marc_rec_no=mp.marc_rec_no "
    "WHERE 1=1");

// The order is that of LabelField, so a column moved here must move there too. The aliases m, mp
// and marc are those of kJoin, which has to follow in the statement.
const QString kRowColumns = QStringLiteral(
    "SELECT m.publ_code, m.peri_ord_year, m.location, m.dist_loca, m.asord_no, marc.m_title, marc.m_isbn, "
    "m.dist_qty, mp.kind_no, m.label, mp.fmt_asord_no, mp.marc_rec_no");

// Ends each part with a NUL character so that different splits give different keys: 1 and 23 do
// not meet 12 and 3. Storing and looking up must pass the parts in the same order.
QString joinKey(std::initializer_list<QString> parts)
{
    QString out;
    for (const QString &p : parts)
        out += p + QChar(0);
    return out;
}

} // namespace

int intLabelPlaces(const QString &year, DbResult &places)
{
    DbResult found;
    // The arg call at the end binds to the last literal alone, so the year pattern before it is
    // not searched for markers.
    const QString sql = QStringLiteral("SELECT DISTINCT dist_loca FROM m_peri_ord_dist_lst WHERE 1=1")
        + yearBatchLike(QStringLiteral("peri_ord_year"), year)
        + QStringLiteral(" AND dist_loca IN (SELECT location FROM location_sort WHERE oper_type=%1)").arg(q(QStringLiteral("4")));
    if (LIB_DB_Select(sql, found) != 0)
        return -1;
    places = found;
    return 0;
}

// Reads the columns by position, so both statements that feed it must select them in the same
// order. Each row goes into two maps, one under place and number, the other under the whole line
// with its year.
void OldLabels::take(const DbResult &rows)
{
    m_place.clear();
    m_line.clear();
    for (int r = 0; r < rows.rowCount; ++r) {
        const QString label = rows.text(5, r);
        const QString place = joinKey({ rows.text(2, r), rows.text(3, r) });
        // The test is needed because insert would replace the stored label. Rows come sorted by
        // year batch, so the earliest batch wins: with 202301 and 202302 for one key, the label of
        // 202301 stays.
        if (!m_place.contains(place))
            m_place.insert(place, label);
        const QString line = joinKey({ rows.text(0, r), rows.text(1, r), rows.text(2, r), rows.text(3, r),
            rows.text(4, r) });
        if (!m_line.contains(line))
            m_line.insert(line, label);
    }
}

// Distributor and subscriber are not part of this key, so rows that differ only in them share one
// label. An unknown key gives an empty text.
QString OldLabels::ofPlace(const QString &distLoca, const QString &asordNo) const
{
    return m_place.value(joinKey({ distLoca, asordNo }));
}

// The key follows columns 0 to 4 of the rows taken, with the year last. A batch of 202401 is cut
// to 2024 and looked up as 2023; a batch that does not begin with a four-character number gives an
// empty text.
QString OldLabels::ofLine(const QString &publCode, const QString &location, const QString &distLoca,
    const QString &asordNo, const QString &ordYear) const
{
    bool number = false;
    const int year = ordYear.left(4).toInt(&number);
    if (!number)
        return QString();
    return m_line.value(joinKey({ publCode, location, distLoca, asordNo, QString::number(year - 1) }));
}

int intLabelRows(const QString &year, const QString &place, DbResult &rows, OldLabels &old)
{
    bool number = false;
    const int y = year.toInt(&number);
    // The length counts as well as the digits: the year is used as a prefix, and 20 would match
    // the batches of a whole century.
    if (!number || year.size() != 4) {
        LIB_SetRunError(5, QStringLiteral("订购年“%1”不是四位数字的年份").arg(year));
        return -1;
    }
    QString sql = kRowColumns + kJoin + QStringLiteral(" AND m.dist_loca=") + q(place)
        + yearBatchLike(QStringLiteral("m.peri_ord_year"), year);
    DbResult current;
    if (LIB_DB_SelectEx(sql, current) != 0)
        return -1;
    // The column order is the one OldLabels::take expects, and the sort by year batch decides
    // which label it keeps for a repeated key.
    QString last = QStringLiteral("SELECT m.publ_code, m.location, m.dist_loca, m.asord_no, "
                                  "substr(m.peri_ord_year,1,4), m.label")
        + kJoin + QStringLiteral(" AND m.dist_loca=") + q(place)
        + yearBatchLike(QStringLiteral("m.peri_ord_year"), QString::number(y - 1))
        + QStringLiteral(" ORDER BY m.peri_ord_year");
    DbResult previous;
    if (LIB_DB_Select(last, previous) != 0)
        return -1;
    rows = current;
    old.take(previous);
    return 0;
}

// Callers must look at the refusal before using an empty key, because intLabelSearch reads an
// empty key as no text condition.
QString strLabelSearchKey(const LabelSearchArgs &args, QString &refusal)
{
    refusal.clear();
    const QString typed = args.Text.trimmed();
    if (typed.isEmpty()) {
        if (args.Year.isEmpty() && args.Place.isEmpty())
            refusal = QStringLiteral("EQK001");
        return QString();
    }
    const QString key = strCataSearchKey(typed, args.Path, strChkWayCode(args.Path));
    if (key.isEmpty())
        refusal = QStringLiteral("EBM003");
    return key;
}

namespace {

// Returns the text from FROM onwards, without columns or sort, so that it can stand behind two
// different SELECT lists. An empty year or place adds no condition.
QString searchConditions(const LabelSearchArgs &args, const QString &key)
{
    QString sql = kJoin;
    // The year as a test of the year batch's first characters, not a LIKE: SQLite would
    // otherwise read the place rows by the range of the year's batches for every order item
    // the key found, instead of by the item's own key.
    if (!args.Year.isEmpty())
        sql += QStringLiteral(" AND substr(m.peri_ord_year,1,%1)=%2").arg(args.Year.size()).arg(q(args.Year));
    if (!args.Place.isEmpty())
        sql += QStringLiteral(" AND m.dist_loca=") + q(args.Place);
    const QString group = strChkWayCode(args.Path);
    // Without a key the record must still have at least one index entry. Group 99 compares the
    // whole subscription number; the other groups match the key as a prefix.
    if (key.isEmpty())
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM marc_idx i WHERE i.marc_rec_no=mp.marc_rec_no)");
    else if (group == kSubNumberGroup)
        sql += QStringLiteral(" AND mp.asord_no=") + q(key);
    else
        sql += QStringLiteral(" AND mp.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                              "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                   .arg(q(group), q(LIB_LikePrefixPattern(key)));
    return sql;
}

} // namespace

// The earlier batches are found by comparing texts: for a row of 2024 the range runs from 2023 up
// to but not including 2024, which takes in 202301 and 202312. DISTINCT on the four-character year
// keeps batches 202401 and 202402 of one line from fetching the same old rows twice.
int intLabelSearch(const LabelSearchArgs &args, const QString &key, DbResult &rows, OldLabels &old)
{
    // Shared by both statements, so the earlier labels are looked up for the same selection as the
    // rows.
    const QString where = searchConditions(args, key);
    QString sql = kRowColumns + where;
    DbResult found;
    if (LIB_DB_SelectEx(sql, found) != 0)
        return -1;
    // every batch of the year before a found row's year, found through the distributor's
    // catalogues of that year so that each row is looked up by its whole key; the joins are
    // written in the order they are to run (SQLite keeps the order of a CROSS JOIN): left to
    // itself it read every line of the distributor's year for each row found
    const QString last = QStringLiteral(
        "SELECT p.publ_code, p.location, p.dist_loca, p.asord_no, substr(p.peri_ord_year,1,4), p.label "
        "FROM (SELECT DISTINCT m.publ_code, m.location, m.dist_loca, m.asord_no, substr(m.peri_ord_year,1,4) AS y")
        + where
        + QStringLiteral(") f CROSS JOIN m_peri_ord_lst l CROSS JOIN m_peri_ord_dist_lst p WHERE "
                         "l.publ_code=f.publ_code AND l.peri_ord_year>=CAST(CAST(f.y AS INTEGER)-1 AS VARCHAR(4)) "
                         "AND l.peri_ord_year<f.y AND p.publ_code=l.publ_code AND p.peri_ord_year=l.peri_ord_year "
                         "AND p.asord_no=f.asord_no AND p.location=f.location AND p.dist_loca=f.dist_loca "
                         "ORDER BY p.peri_ord_year");
    DbResult previous;
    // With nothing found the second read is skipped, and taking the empty result clears the labels
    // of an earlier search.
    if (found.rowCount > 0 && LIB_DB_Select(last, previous) != 0)
        return -1;
    rows = found;
    old.take(previous);
    return 0;
}

namespace {

// "WITH v (…) AS (VALUES …) UPDATE m_peri_ord_dist_lst SET label=v.label FROM v WHERE" the
// five key columns match, for n rows of values.
QString updateLabelsSql(qsizetype n)
{
    // The first tuple is written whatever n is, so n must be at least 1. It alone carries the
    // casts that make the six columns text. For n = 3 two plain tuples follow and the statement
    // expects 18 values.
    QString sql = QStringLiteral(
        "WITH v (publ_code, peri_ord_year, location, dist_loca, asord_no, label) AS (VALUES (CAST(? AS "
        "VARCHAR), CAST(? AS VARCHAR), CAST(? AS VARCHAR), CAST(? AS VARCHAR), CAST(? AS VARCHAR), CAST(? AS "
        "VARCHAR))");
    for (qsizetype r = 1; r < n; ++r)
        sql += QStringLiteral(",(?,?,?,?,?,?)");
    return sql
        + QStringLiteral(
            ") UPDATE m_peri_ord_dist_lst SET label=v.label FROM v WHERE m_peri_ord_dist_lst.publ_code=v.publ_code "
            "AND m_peri_ord_dist_lst.peri_ord_year=v.peri_ord_year AND m_peri_ord_dist_lst.location=v.location "
            "AND m_peri_ord_dist_lst.dist_loca=v.dist_loca AND m_peri_ord_dist_lst.asord_no=v.asord_no");
}

// Repeated keys must go before the update: when several rows of v match one target row, UPDATE ...
// FROM applies just one of them, and which one is not defined. The map holds the last index of
// each key, so with one key at 0 and 2 the entry at 0 is dropped.
int writeLabels(const QList<LabelChange> &changes)
{
    // a row listed twice takes its later shelf number, as writing them in turn would
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const LabelChange &c = changes.at(i);
        last.insert(joinKey({ c.PublCode, c.OrdYear, c.Location, c.DistLoca, c.AsordNo }), i);
    }
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const LabelChange &c = changes.at(i);
        if (last.value(joinKey({ c.PublCode, c.OrdYear, c.Location, c.DistLoca, c.AsordNo })) == i)
            rows.append({ c.PublCode, c.OrdYear, c.Location, c.DistLoca, c.AsordNo, c.Label });
    }
    // 1200 rows go out as 500, 500 and 200. An empty list runs no statement and returns 0.
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
        const qsizetype to = std::min(rows.size(), from + kRowsPerStatement);
        QVariantList values;
        // Adding a list to a list appends its elements, so the values end up flat, six per row, in
        // the order of the question marks.
        for (qsizetype r = from; r < to; ++r)
            values += rows.at(r);
        if (const int status = LIB_DB_Execute(updateLabelsSql(to - from), values); status != 0)
            return status;
    }
    return 0;
}

} // namespace

// An empty list of changes still writes the log entry.
int intSaveLabels(const QList<LabelChange> &changes, const QString &logYear, const QString &logPlace)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // The log entry is tried only after the labels are written, and a failure of either undoes
    // both.
    if (writeLabels(changes) != 0
        || LIB_WriteOperLog(QStringLiteral("50021"), QString(), QString(), QString(), logYear, logPlace) != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

// Rows are appended without clearing the list first, so the caller should pass an empty one unless
// it wants to add to it.
bool blnReadLabelSheet(TableReader &reader, QList<LabelFileRow> &rows, QString &message)
{
    static const QString kNo = QStringLiteral("征订号"), kLabel = QStringLiteral("排架号");
    message.clear();
    QString missing;
    if (!reader.hasColumns({ kNo, kLabel }, &missing)) {
        message = QStringLiteral("表中没有“%1”列").arg(missing.isEmpty() ? kNo : missing);
        return false;
    }
    const int noCol = reader.columnIndex(kNo), labelCol = reader.columnIndex(kLabel);
    QStringList cells;
    // A false result means either the end of the sheet or a read failure; only the reader's error
    // text tells them apart.
    if (!reader.nextRow(cells)) { // the captions
        message = reader.error().isEmpty() ? QStringLiteral("表中没有数据行") : reader.error();
        return false;
    }
    bool any = false;
    for (;;) {
        // Taken before nextRow moves the reader on. The first row under the captions is reported
        // as row 2.
        const qint64 number = reader.nextRowNumber() + 1; // as the spreadsheet counts, captions in row 1
        if (!reader.nextRow(cells))
            break;
        any = true;
        const QString no = cells.value(noCol), label = cells.value(labelCol);
        // When both cells are empty the message names 征订号. A row too short to reach a column
        // counts as empty there, since value returns an empty text.
        if (no.isEmpty() || label.isEmpty()) {
            message = QStringLiteral("第%1行的“%2”为空，导入停止").arg(number).arg(no.isEmpty() ? kNo : kLabel);
            return false;
        }
        rows.append({ no, label });
    }
    // Checked before the test for no rows, so a failure on the first data row is reported with the
    // reader's own message.
    if (!reader.error().isEmpty()) {
        message = reader.error();
        return false;
    }
    if (!any) {
        message = QStringLiteral("表中没有数据行");
        return false;
    }
    return true;
}

// Captions fill row 0 from column 1, and list row r lands in table row r + 1.
void LIB_FillLabelPrintTable(const QList<QStringList> &rows)
{
    static const char *const kCaptions[kPrintCols + 1]
        = { "", "发行商", "年度批次", "征订号", "刊名", "ISSN", "订户", "份数", "分类号", "排架号" };
    const int n = int(rows.size());
    g_varPrintData.redim(kPrintCols, n);
    g_lngPrintCols = kPrintCols;
    g_lngPrintRows = n;
    for (int c = 1; c <= kPrintCols; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(kCaptions[c]));
    // Starts at column 0, unlike the captions, so the record number travels with the row although
    // the column count leaves it out.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c <= kPrintCols; ++c)
            g_varPrintData.set(c, r + 1, rows[r].value(c));
}

// The empty entries keep the list at seven lines; without a year its 年 is left out as well.
QStringList LIB_LabelPrintInfo(
    const QString &year, const QString &placeName, const QString &today, const QString &workerNo)
{
    return { QStringLiteral("排架号清单"),
        QStringLiteral("订购年：") + (year.isEmpty() ? QString() : year + QStringLiteral(" 年 ")),
        QStringLiteral("分配地：") + placeName, QString(), QString(),
        QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + workerNo, QString() };
}
