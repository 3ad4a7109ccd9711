/*
 * Turns the copies departments entered for one distributor and year into order data: catalogue
 * records and order items for new titles, then subscriber, fund and distribution lines for each
 * subscriber. createTitles has to run before orderSubscriber, which reads the order items it made
 * and skips the titles it marked as failed. Both work from one cached read of the department rows,
 * sorted by order number, and write in blocks; a block the server refuses is repeated title by
 * title so that one bad title does not hold back the rest. Refusals of single titles go to the run
 * log and the run goes on, while DeptStep::Ended tells the caller to stop.
 */
#include "department/DeptConvertData.h"

#include "catalog/BatchOrderData.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
#include "foundation/LibDbPipeline.h"
#include "foundation/LibDbTexts.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/RunLog.h"
#include "foundation/SerialHelpers.h"
#include "foundation/ServerDate.h"
#include "marc/MarcStore.h"
#include "platform/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Titles written together: a block's rows go in by a few statements and, on a server, in
// one round trip; as many as a large block of rows holds, so that the block's subscriber and
// fund lines go in by one statement each.
constexpr qsizetype kTitlesPerBlock = kInsertRowsPerLongRun;

// orderItemRow lists its values in exactly this order; a column added or moved here must be added
// or moved there as well.
const QStringList &orderItemColumns()
{
    static const QStringList columns { "publ_code", "peri_ord_year", "asord_no", "carrier_code", "get_mode_code",
        "marc_rec_no", "book_size_code", "money_code", "days_of_items", "peri_price", "peri_total_price",
        "fore_price", "fore_total_price", "peri_ord_qty", "pay_date", "resp_wkr", "ord_flag", "new_ord_flag",
        "remark", "publ_freq", "kind_no", "qty_of_vol", "days_of_aslack", "bind_item_qty", "chk_bgn_date",
        "fst_rece_date", "peri_type", "fmt_asord_no", "end_ord_flag" };
    return columns;
}

// The values are handed over as texts by subscriberTexts in writeFreshLines, in this order, so
// each column names its SQL type.
const QList<LIB_DB_ListColumn> &subscriberColumns()
{
    static const QList<LIB_DB_ListColumn> columns { { "publ_code", "VARCHAR" }, { "peri_ord_year", "VARCHAR" },
        { "asord_no", "VARCHAR" }, { "location", "VARCHAR" }, { "peri_region", "VARCHAR" },
        { "sub_peri_qty", "INTEGER" }, { "chk_stat", "VARCHAR" }, { "remark", "VARCHAR" } };
    return columns;
}

// The order matches the fund rows built in writeFreshLines; the last two columns, remark and
// bala_flag, are given as nulls there.
const QStringList &fundColumns()
{
    static const QStringList columns { "publ_code", "peri_ord_year", "asord_no", "location", "fund_src_code",
        "sub_qty", "sub_amt", "remark", "bala_flag" };
    return columns;
}

// Here location comes before asord_no, the reverse of the subscriber columns; placeTexts in
// writeFreshLines follows this order.
const QList<LIB_DB_ListColumn> &placeColumns()
{
    static const QList<LIB_DB_ListColumn> columns { { "publ_code", "VARCHAR" }, { "peri_ord_year", "VARCHAR" },
        { "location", "VARCHAR" }, { "asord_no", "VARCHAR" }, { "dist_loca", "VARCHAR" },
        { "dist_qty", "INTEGER" }, { "label", "VARCHAR" } };
    return columns;
}

// The result is spliced into SQL. The default six digits would turn 1234567 into 1.23457e+06 and
// lose copies or money.
QString num(double v)
{
    return QString::number(v, 'g', 15);
}

// The run log's line of a title created.
QString newTitleLine(const QString &no, const QString &title)
{
    return QStringLiteral("【新刊】：") + no + QStringLiteral("：") + title;
}

// Returns 0 on success. The statement and result also stay in g_strSQL and g_intRet, which the
// next call overwrites.
int selectInto(const QString &sql, DbResult &r)
{
    g_strSQL = sql;
    g_intRet = LIB_DB_Select(g_strSQL, r);
    return g_intRet;
}

} // namespace

// Location "L1" with fund "F2" gives "PL1|F2". blnDeptSubscriberOfKeys takes the key apart again,
// so the two must change together.
QString strDeptSubscriberKey(const QString &location, const QString &fundSrc)
{
    return u'P' + location + u'|' + fundSrc;
}

// Place "R3" under the subscriber key "PL1|F2" gives "APL1|F2R3", the whole subscriber key serving
// as the prefix.
QString strDeptPlaceKey(const QString &subscriberKey, const QString &place)
{
    return u'A' + subscriberKey + place;
}

// Undoes the two key builders. Use out only when the result is true: location and fund are already
// set when a place key turns out not to match.
bool blnDeptSubscriberOfKeys(const QString &subscriberKey, const QStringList &placeKeys, DeptSubscriber &out)
{
    if (!subscriberKey.startsWith(u'P'))
        return false;
    const qsizetype bar = subscriberKey.indexOf(u'|');
    if (bar < 0)
        return false;
    // The first bar splits the key, so a location must not contain one. In "PL1|F2" the bar is at
    // 3: mid(1, 2) gives "L1" and mid(4) gives "F2".
    out.location = subscriberKey.mid(1, bar - 1);
    out.fundSrc = subscriberKey.mid(bar + 1);
    out.places.clear();
    for (const QString &k : placeKeys) {
        if (!k.startsWith(u'A' + subscriberKey))
            return false;
        // Skips the "A" and the subscriber key: for "APL1|F2R3" that is 1 + 6 characters, leaving
        // "R3".
        out.places << k.mid(1 + subscriberKey.size());
    }
    return true;
}

DeptConversion::DeptConversion(const QString &publCode, const QString &year)
    : m_publ(publCode)
    , m_year(year)
    , m_publName(strGetPublName(publCode))
    , m_worker(g_strUserNo)
{
}

// Meant for failures, as each line also marks the run as having errors. A line that cannot be
// written does not stop the run; it is only remembered in m_logLost.
void DeptConversion::log(const QString &line)
{
    m_error = true;
    if (LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), line) != 0)
        m_logLost = true;
}

QString DeptConversion::q(const QString &v) const
{
    return LIB_SqlStr(v);
}

// Limits a statement to this distributor and year. It begins with a space and WHERE, so callers
// append it straight after the table name and add further conditions with AND.
QString DeptConversion::batchWhere() const
{
    return QStringLiteral(" WHERE publ_code=") + q(m_publ) + QStringLiteral(" AND peri_ord_year=")
        + q(m_year);
}

// Returns 1 when the batch has subscriber lines, 0 when it has none and -1 when the query failed,
// so the result must not be tested as a plain bool.
int DeptConversion::intHasSubscriberLines()
{
    DbResult r;
    if (selectInto(QStringLiteral("select count(*) from m_sub_ord_lst") + batchWhere(), r) != 0)
        return -1;
    return r.value(0, 0).toInt() > 0 ? 1 : 0;
}

// Clears the batch in one transaction: either all four statements take effect or none does. The
// order items themselves stay; only their ordered copies go to 0, as no subscriber line is left to
// count.
DeptStep DeptConversion::removeLines()
{
    if (LIB_DB_BeginTrans() != 0)
        return DeptStep::Ended;
    const struct
    {
        const char *sql;
        const char *line;
    } steps[] = {
        { "delete from m_peri_ord_dist_lst", "删除分配地出错！" },
        { "delete from m_peri_sub_fund_out", "删除经费出错！" },
        { "delete from m_sub_ord_lst", "删除订户出错！" },
        { " UPDATE m_peri_ord_detl set peri_ord_qty=0", " 更新订购数目出错！" },
    };
    for (const auto &s : steps) {
        g_strSQL = QString::fromLatin1(s.sql) + batchWhere();
        if (LIB_DB_Execute(g_strSQL, 0) != 0) {
            // Rolled back before the report is written, so the log line does not sit inside the
            // failed transaction.
            LIB_DB_Rollback();
            const bool before = m_error;
            log(QString::fromUtf8(s.line));
            m_error = before; // the run ends with the server's error, not the report
            return DeptStep::Ended;
        }
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return DeptStep::Ended;
    }
    return DeptStep::Done;
}

// Gives the code in column 0 for the name in column 1, the first match winning. An unknown name
// gives an empty string, which orderItemRow then stores as the frequency.
QString DeptConversion::strGetFreqCodeByName(const QString &name)
{
    // the code table of frequencies is loaded with the base data
    for (int i = 0; i < g_varPublFreq.rowCount; ++i)
        if (g_varPublFreq.text(1, i) == name)
            return g_varPublFreq.text(0, i);
    return QString();
}

// Asked once and kept for the life of the object; an empty answer is not kept, so the next call
// asks again. The reference returned points at the member.
const QString &DeptConversion::serverDate()
{
    if (m_serverDate.isEmpty())
        m_serverDate = LIB_GetEnv(1).toString();
    return m_serverDate;
}

// Kept per frequency name, so a batch of many titles with few frequencies works each one out once.
// The year comes from the first four characters of the server's date, or from the local clock when
// those are not a number.
double DeptConversion::issuesOf(const QString &freqName)
{
    auto it = m_issues.constFind(freqName);
    if (it != m_issues.constEnd())
        return *it;
    bool ok = false;
    const int year = serverDate().left(4).toInt(&ok);
    const double n = LIB_IssuesPerYear(freqName, ok ? year : QDate::currentDate().year());
    m_issues.insert(freqName, n);
    return n;
}

QVariantList DeptConversion::orderItemRow(const QString &no, const QString &recNo, const QString &freqName,
    double yearPrice)
{
    const double n = issuesOf(freqName);
    // A yearly price of 120 with 12 issues gives 10 an issue. A frequency with no issue count
    // gives the yearly price itself, which also avoids dividing by zero.
    const double price = n == 0 ? yearPrice : yearPrice / n;
    const QVariant none;
    // Values in the order of orderItemColumns. The frequency's name goes to remark and its code to
    // publ_freq; the ordered copies start at 0 and are filled in when subscriber lines are
    // written.
    return { m_publ, m_year, no, QStringLiteral("001"), QStringLiteral("01"), recNo, QStringLiteral("001"),
        QStringLiteral("0001"), none, price, yearPrice, 0.0, 0.0, 0, none, m_worker, QStringLiteral("0"),
        QStringLiteral("0"), freqName, strGetFreqCodeByName(freqName), none, none, none, none, none, none,
        QStringLiteral("0"), strFormatYearNo(no), QStringLiteral("0") };
}

void DeptConversion::logNewTitles(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // Counted before the log is written, so a lost log line does not change the number of titles
    // reported. log() is not used, as it would mark the run as having errors.
    m_newTitles += int(lines.size());
    // the lines of a block go to the log by one opening of its file: those after the first
    // stamped by one reading of the clock, as one text with it
    const QDateTime now = QDateTime::currentDateTime();
    QString text = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += QStringLiteral("\r\n") + LIB_RunLogLine(now, lines[i]);
    if (LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), text) != 0)
        m_logLost = true;
}

// Creates a record and an order item for each title that has none in the batch. Done does not mean
// every title went in: refused ones are left in m_failedTitles. Ended means a read, the number
// reservation or a step of a single title's transaction failed.
DeptStep DeptConversion::createTitles()
{
    const ServerDateOnce oneClock; // every record is stamped with the same reading
    if (!readDeptRows())
        return DeptStep::Ended;
    const QVector<DeptRow> titles = titleRows();
    DbResult have;
    if (selectInto(QStringLiteral("select asord_no from m_peri_ord_detl") + batchWhere(), have) != 0)
        return DeptStep::Ended;
    QSet<QString> ordered;
    for (int i = 0; i < have.rowCount; ++i)
        ordered.insert(have.text(0, i));
    // a title with copies that differ per place has a row for each: the first goes in the
    // block, the others are tried one by one should it be refused
    QVector<QVector<int>> rowsOfTitle;
    for (int i = 0; i < titles.size(); ++i) {
        const QString &no = titles[i].no;
        // A title that already has an order item is left alone, so running the step again adds
        // only what is missing.
        if (ordered.contains(no))
            continue;
        // The rows come sorted by number, so looking at the last group is enough: rows A1, A1, B2
        // become the groups {0, 1} and {2}.
        if (rowsOfTitle.isEmpty() || titles[rowsOfTitle.last().first()].no != no)
            rowsOfTitle.append(QVector<int>());
        rowsOfTitle.last() << i;
    }
    if (rowsOfTitle.isEmpty())
        return DeptStep::Done;
    // One record number for each title, reserved in one call and matched by position. A shorter
    // list ends the step, since numbers[t] below would run past its end.
    const QStringList numbers = strGetNewMarcNos(0, int(rowsOfTitle.size()));
    if (numbers.size() != rowsOfTitle.size())
        return DeptStep::Ended;
    const QString &date = serverDate();
    for (qsizetype from = 0; from < rowsOfTitle.size(); from += kTitlesPerBlock) {
        const qsizetype to = std::min<qsizetype>(rowsOfTitle.size(), from + kTitlesPerBlock);
        // the block's records and order items stand or fall together; a block refused goes
        // again a title at a time, so that only the refused titles are left out
        const bool stored = g_objOraDB->atomicallyHeld([&] {
            std::vector<MarcRecord> recs;
            recs.reserve(size_t(to - from));
            QList<QVariantList> items;
            for (qsizetype t = from; t < to; ++t) {
                const int i = rowsOfTitle[t].first();
                const DeptRow &row = titles[i];
                recs.push_back(
                    strNewMarcRec(row.no, row.title, row.isbn, QString(), QString(), date, numbers[t]));
                // A title without a record number refuses the whole block; the single pass then
                // finds and reports it.
                if (recs.back().RecNo.isEmpty())
                    return false;
                items << orderItemRow(row.no, recs.back().RecNo, row.freq, row.yearPrice);
            }
            // Records go in before the order items that carry their numbers, and a failed first
            // call skips the second.
            return intInsertMarcRecords(recs) == 0
                && LIB_DB_InsertRows(QStringLiteral("m_peri_ord_detl"), orderItemColumns(), items) == 0;
        });
        if (stored) {
            QStringList lines;
            for (qsizetype t = from; t < to; ++t) {
                const int i = rowsOfTitle[t].first();
                lines << newTitleLine(titles[i].no, titles[i].title);
            }
            // Logged only after the block is stored, so the log never announces titles that were
            // rolled back.
            logNewTitles(lines);
            continue;
        }
        LIB_ClearErrState(); // each title goes again alone and reports its own failure
        for (qsizetype t = from; t < to; ++t)
            for (const int i : rowsOfTitle[t]) {
                // Tries the title's differing rows in turn. A refused attempt was rolled back and
                // marks the title as failed, so the next row can use the same record number; the
                // first success clears the mark and ends the loop.
                const DeptStep step = createTitleAlone(titles[i], numbers[t]);
                if (step == DeptStep::Ended)
                    return step;
                if (!m_failedTitles.contains(titles[i].no))
                    break;
            }
    }
    return DeptStep::Done;
}

// Stores one title in its own transaction. A refused record is logged, marked and still answered
// with Done, so that the run goes on; Ended is kept for a failed transaction or order item.
DeptStep DeptConversion::createTitleAlone(const DeptRow &row, const QString &recNo)
{
    const QString &no = row.no;
    const QString &title = row.title;
    if (LIB_DB_BeginTrans() != 0)
        return DeptStep::Ended;
    MarcRecord rec = strNewMarcRec(no, title, row.isbn, QString(), QString(), serverDate(), recNo);
    if (rec.RecNo.isEmpty() || intSaveMarc(rec, 1, 0, QString()) != 0) {
        LIB_DB_Rollback();
        log(QStringLiteral("【新订刊征订号】：   ") + no + QStringLiteral(" 不能转入！"));
        m_failedTitles.insert(no);
        return DeptStep::Done;
    }
    // An earlier row of the same title may have marked it as failed; were the mark left,
    // orderSubscriber would skip a title that now exists.
    m_failedTitles.remove(no);
    if (LIB_DB_InsertRows(QStringLiteral("m_peri_ord_detl"), orderItemColumns(),
            { orderItemRow(no, rec.RecNo, row.freq, row.yearPrice) })
            != 0
        || LIB_DB_Commit() != 0) {
        // the record goes with its refused order item
        LIB_DB_Rollback();
        return DeptStep::Ended;
    }
    logNewTitles({ newTitleLine(no, title) });
    return DeptStep::Done;
}
// Inserts a line or, when the insert is refused, adds to the one already there: a line of 3 copies
// and an order of 2 end up as 5. True when the line stands afterwards. The refused insert is
// logged, and so counts as an error of the run, even if the update then succeeds.
bool DeptConversion::insertOrAdd(const QString &insertCall, const QString &insertLine, const QString &update,
    const QString &existsQuery, const QString &updateLine)
{
    g_strSQL = insertCall;
    if (LIB_DB_CallProc(g_strSQL, 0) == 0)
        return true;
    log(insertLine);
    g_strSQL = update;
    DbResult r;
    // an update that finds no line leaves the title without it: as refused as a failed one
    if (LIB_DB_Execute(g_strSQL, 0) == 0 && selectInto(existsQuery, r) == 0 && r.value(0, 0).toInt() > 0)
        return true;
    log(updateLine);
    return false;
}

bool DeptConversion::readDeptRows()
{
    // The first successful read serves the whole run, so rows changed in the table later are not
    // seen by this object. The sort by asord_no is relied on by every loop that groups rows into
    // titles.
    if (m_deptRowsRead)
        return true;
    // the rows of every place at once, for the new titles and every subscriber's lines, as
    // texts and numbers rather than a value a cell
    DbTexts r;
    if (LIB_DB_SelectTexts(QStringLiteral("SELECT asord_no,location,new_qty,peri_year_price,m_title,m_isbn,"
                                          "publ_freq FROM m_peri_asord_dept")
                + batchWhere() + QStringLiteral(" AND new_qty > 0 ORDER BY asord_no"),
            r)
        != 0)
        return false;
    m_deptRows.clear();
    m_deptRows.reserve(r.rows);
    const auto &c = r.columns;
    for (int i = 0; i < r.rows; ++i) {
        DeptRow row { c[0].text(i).toString(), c[1].text(i).toString(), c[2].number(i), c[3].number(i),
            c[4].text(i).toString(), c[5].text(i).toString(), c[6].text(i).toString(), 0 };
        // Columns 3 to 6 are price, title, ISBN and frequency; a null in column 3 sets bit 3, the
        // value 8. The mask keeps a null apart from a real 0 or empty text, which look the same
        // once copied into the row.
        for (int k = 3; k < 7; ++k)
            if (c[size_t(k)].isNull(i))
                row.nulls |= 1u << k;
        m_deptRows.append(row);
    }
    // Set only after a complete read, so a failed one can be tried again.
    m_deptRowsRead = true;
    return true;
}

// Drops rows that differ from another of their title in the place alone. Rows of 2 copies for X, 2
// for Y and 3 for Z, otherwise alike, leave two: X's and Z's.
QVector<DeptConversion::DeptRow> DeptConversion::titleRows() const
{
    QVector<DeptRow> out;
    qsizetype titleFrom = 0; // where the rows of the last row's title begin
    for (const DeptRow &row : m_deptRows) {
        // A new number moves the start to the end of out, so the search below covers an empty
        // range and the title's first row always goes in. Later rows are compared only with those
        // of the same title.
        if (out.isEmpty() || out.last().no != row.no)
            titleFrom = out.size();
        const auto same = [&](const DeptRow &o) {
            return o.copies == row.copies && o.yearPrice == row.yearPrice && o.title == row.title
                && o.isbn == row.isbn && o.freq == row.freq && o.nulls == row.nulls;
        };
        if (std::none_of(out.cbegin() + titleFrom, out.cend(), same))
            out.append(row);
    }
    return out;
}

// Keeps the order of the cached rows, so a title's rows stay next to each other for the grouping
// in orderSubscriber.
QVector<DeptConversion::DeptRow> DeptConversion::placeRowsOf(const QStringList &places) const
{
    QVector<DeptRow> out;
    for (const DeptRow &row : m_deptRows)
        if (places.contains(row.place))
            out.append(row);
    return out;
}

// Writes the lines of one subscriber for all its places. Titles it holds nothing of go in by
// blocks, the others one at a time. Done is also returned when there is nothing to order and when
// single titles were refused; progress is optional.
DeptStep DeptConversion::orderSubscriber(const DeptSubscriber &s, const std::function<void(int)> &progress)
{
    // Without a place the conditions joined below would be an empty pair of brackets, which is not
    // valid SQL.
    if (s.places.isEmpty())
        return DeptStep::Done;
    QStringList placeConds;
    for (const QString &place : s.places)
        placeConds << QStringLiteral("location=") + q(place);
    if (!readDeptRows())
        return DeptStep::Ended;
    const QVector<DeptRow> list = placeRowsOf(s.places);
    if (list.isEmpty())
        return DeptStep::Done;
    // what the lines of every title need, read once for the subscriber: the copies and
    // amount of its places, the item's frequency, and the lines it already holds
    DbResult sums, items, subscribed, funded;
    const QString loc = q(s.location);
    if (selectInto(QStringLiteral(" select asord_no,sum(new_qty),sum(new_qty*peri_year_price) from "
                                  "m_peri_asord_dept ")
                + batchWhere() + QStringLiteral(" AND (") + placeConds.join(QStringLiteral("  OR "))
                + QStringLiteral(") group by asord_no"),
            sums)
            != 0
        || selectInto(QStringLiteral(" select asord_no,publ_freq from m_peri_ord_detl ") + batchWhere(), items)
            != 0
        || selectInto(QStringLiteral("select asord_no from m_sub_ord_lst") + batchWhere()
                    + QStringLiteral(" AND location=") + loc,
               subscribed)
            != 0
        || selectInto(QStringLiteral("select asord_no from m_peri_sub_fund_out") + batchWhere()
                    + QStringLiteral(" AND location=") + loc + QStringLiteral(" AND fund_src_code=")
                    + q(s.fundSrc),
               funded)
            != 0)
        return DeptStep::Ended;
    // Copies and amount by order number: 2 copies for one place and 3 for another at a yearly
    // price of 120 give 5 and 600.
    QHash<QString, std::pair<double, double>> copiesOf;
    for (int i = 0; i < sums.rowCount; ++i)
        copiesOf.insert(sums.text(0, i), { sums.value(1, i).toDouble(), sums.value(2, i).toDouble() });
    QHash<QString, QString> freqOf;
    for (int i = 0; i < items.rowCount; ++i)
        freqOf.insert(items.text(0, i), items.text(1, i));
    // Subscriber lines are looked up by location alone and fund lines by location and fund. A
    // location ordering under a second fund is therefore found here, and its copies are added to
    // the existing subscriber line.
    QSet<QString> withLines;
    for (const DbResult *r : { &subscribed, &funded })
        for (int i = 0; i < r->rowCount; ++i)
            withLines.insert(r->text(0, i));

    QVector<TitleRows> titles;
    const int listRows = int(list.size());
    // Cuts the sorted list into titles, end being one past the last row: A, A, B gives {0, 2} and
    // {2, 3}.
    for (int r = 0; r < listRows;) {
        int end = r;
        while (end < listRows && list[end].no == list[r].no)
            ++end;
        // A failed title has no order item for lines to belong to.
        if (!m_failedTitles.contains(list[r].no))
            titles.append({ r, end });
        r = end;
    }
    for (qsizetype from = 0; from < titles.size(); from += kTitlesPerBlock) {
        const qsizetype to = std::min<qsizetype>(titles.size(), from + kTitlesPerBlock);
        // titles that hold none of the subscriber's lines yet are written together; those
        // that do add to them one by one, as does a block the server refuses
        QVector<TitleRows> fresh, alone;
        for (qsizetype i = from; i < to; ++i)
            (withLines.contains(list[titles[i].first].no) ? alone : fresh) << titles[i];
        // A refused block leaves nothing behind, so all its titles go the single way. The list is
        // replaced rather than extended, as it already holds some of them and they would otherwise
        // be added twice.
        if (!fresh.isEmpty()
            && !g_objOraDB->atomically([&] { return writeFreshLines(s, list, fresh, copiesOf, freqOf); }))
            alone = titles.mid(from, to - from);
        for (const TitleRows &t : alone)
            if (orderTitleAlone(s, list, t.first, t.end) != DeptStep::Done)
                return DeptStep::Ended;
        // Measured in list rows rather than titles: a block ending at row 500 of 2000 reports 25.
        // A list of one row reports nothing.
        if (progress && listRows > 1)
            progress(int(double(titles[to - 1].end) / listRows * 100));
    }
    return DeptStep::Done;
}

// Has to run inside the caller's atomically: on false, lines already inserted here are taken back
// by it. The values are collected first and then written table by table.
bool DeptConversion::writeFreshLines(const DeptSubscriber &s, const QVector<DeptRow> &list,
    const QVector<TitleRows> &fresh, const QHash<QString, std::pair<double, double>> &copiesOf,
    const QHash<QString, QString> &freqOf)
{
    QList<QVariantList> funds;
    QStringList nos, copies;
    QVariantList priced;
    std::vector<int> placeRows; // the list rows of the distribution lines, in order
    for (const TitleRows &t : fresh) {
        const QString &no = list[t.first].no;
        // A title absent from the sums gives 0 copies and amount 0.
        const auto [titleCopies, amount] = copiesOf.value(no);
        nos << no;
        copies << QString::number(qRound64(titleCopies));
        funds << QVariantList { m_publ, m_year, no, s.location, s.fundSrc, qRound64(titleCopies), amount,
            QVariant(), QVariant() };
        for (int i = t.first; i < t.end; ++i)
            placeRows.push_back(i);
        // The yearly price is taken from the first of the title's rows, as it is when the title is
        // written alone.
        const double yearPrice = list[t.first].yearPrice;
        const auto freq = freqOf.constFind(no);
        double perIssue = 0;
        if (freq != freqOf.constEnd()) {
            const double n = issuesOf(strGetFreqName(*freq));
            perIssue = n == 0 ? yearPrice : yearPrice / n;
        }
        // Three values a title in one flat list; setItemPrices counts on this layout.
        priced << no << perIssue << yearPrice;
    }
    // the subscriber and distribution lines go in as texts made a block of rows at a time,
    // on a server each block on its way while the next is made
    const QString region = m_year.left(4);
    const QString subscribed = QStringLiteral("1");
    // Hands out views, not copies, so everything named here must outlive the insert call; that is
    // why the region and the "1" are locals of the method and not temporaries.
    const auto subscriberTexts = [&](qsizetype first, qsizetype count, std::vector<QStringView> &texts) {
        for (qsizetype r = first; r < first + count; ++r)
            texts.insert(
                texts.end(), { m_publ, m_year, nos[r], s.location, region, copies[r], subscribed, {} });
        return true;
    };
    // Kept outside the callback so that the views into it stay valid after the callback returns;
    // the next call clears it.
    std::vector<QString> made; // the copies of a block of distribution lines
    const auto placeTexts = [&](qsizetype first, qsizetype count, std::vector<QStringView> &texts) {
        made.clear();
        made.reserve(size_t(count));
        for (qsizetype r = first; r < first + count; ++r) {
            // placeRows leads from the number of a distribution line to its row in the list, which
            // has gaps where titles were skipped or are written alone.
            const DeptRow &row = list[placeRows[size_t(r)]];
            made.push_back(QString::number(qRound64(row.copies)));
            texts.insert(texts.end(), { m_publ, m_year, s.location, row.no, row.place, made.back(), {} });
        }
        return true;
    };
    // Each step runs only if the one before succeeded. The prices come last because setItemPrices
    // sums the subscriber lines inserted first.
    return LIB_DB_InsertStreamedRows(
               QStringLiteral("m_sub_ord_lst"), subscriberColumns(), nos.size(), subscriberTexts)
        == 0
        // the fund lines by small blocks, sent together: a statement of a thousand lines would
        // be planned anew for its values each time
        && g_objOraDB->atomicallyHeld([&] {
               return LIB_DB_InsertRows(QStringLiteral("m_peri_sub_fund_out"), fundColumns(), funds) == 0;
           })
        && LIB_DB_InsertStreamedRows(
               QStringLiteral("m_peri_ord_dist_lst"), placeColumns(), qsizetype(placeRows.size()), placeTexts)
        == 0
        && setItemPrices(nos, priced);
}

// Sets the prices and ordered copies of the given titles. priced must hold three values for each
// entry of nos, in the same order.
bool DeptConversion::setItemPrices(const QStringList &nos, const QVariantList &priced)
{
    if (nos.isEmpty())
        return true;
    // The ordered copies count every subscriber line of the title: the lines of the block's
    // titles summed by one query, rather than by a query for each item inside the update,
    // which a server holding no statistics of the lines just written runs as a scan each.
    const platform::Engine engine = g_objOraDB->engine();
    DbResult sums;
    // There is no condition on the location: the ordered copies are the total over all
    // subscribers, not those of the one being written.
    if (LIB_DB_SelectPlanned(QStringLiteral("SELECT asord_no, sum(sub_peri_qty) FROM m_sub_ord_lst WHERE "
                                            "publ_code=? AND peri_ord_year=? AND asord_no")
                + platform::textListCondition(engine) + QStringLiteral(" GROUP BY asord_no"),
            { m_publ, m_year, platform::textListValue(nos, engine) }, sums)
        != 0)
        return false;
    QHash<QString, QVariant> copiesOf;
    for (int i = 0; i < sums.rowCount; ++i)
        copiesOf.insert(sums.text(0, i), sums.value(1, i));
    // each item's new values joined to it from a list of rows (a CASE of the block's numbers
    // would be run through for every item, its values cast anew each time)
    static const QList<LIB_DB_ListColumn> columns { { "publ_code", "VARCHAR" }, { "peri_ord_year", "VARCHAR" },
        { "asord_no", "VARCHAR" }, { "peri_price", "NUMERIC" }, { "peri_total_price", "NUMERIC" },
        { "peri_ord_qty", "NUMERIC" } };
    for (qsizetype from = 0; from < nos.size(); from += kTitlesPerBlock) {
        const qsizetype to = std::min<qsizetype>(nos.size(), from + kTitlesPerBlock);
        QVariantList values;
        values.reserve((to - from) * columns.size());
        // For the title at index 2, priced[6] is its number, priced[7] the price of an issue and
        // priced[8] the yearly price. The first three values name the item and the last three are
        // its new contents.
        for (qsizetype i = from; i < to; ++i)
            values << m_publ << m_year << nos[i] << priced[3 * i + 1] << priced[3 * i + 2]
                   << copiesOf.value(nos[i]);
        if (LIB_DB_Execute(LIB_DB_UpdateFromListSql("m_peri_ord_detl", columns, 3, to - from), values) != 0)
            return false;
    }
    return true;
}

// Writes one title, rows r up to but not including end, in a transaction of its own, adding to
// lines the subscriber already holds. A refused title is logged, rolled back and answered with
// Done, so the caller goes on to the next; Ended means the sums could not be read or the
// transaction failed to start or commit.
DeptStep DeptConversion::orderTitleAlone(
    const DeptSubscriber &s, const QVector<DeptRow> &list, int r, int end)
{
    QStringList placeConds;
    for (const QString &place : s.places)
        placeConds << QStringLiteral("location=") + q(place);
    const QString locName = strGetLocaName(s.location);
    const QString head = m_publName + m_year + QStringLiteral(" 征订号 ");
    const QString loc = q(s.location);
    const QString &t = list[r].no;
    DbResult sum;
    if (selectInto(
            QStringLiteral(" select sum(new_qty),sum(new_qty*peri_year_price) from m_peri_asord_dept ")
                + batchWhere() + QStringLiteral(" AND (") + placeConds.join(QStringLiteral("  OR "))
                + QStringLiteral(") AND asord_no=") + q(t) + QStringLiteral(" group by asord_no"),
            sum)
        != 0)
        return DeptStep::Ended;
    const double copies = sum.value(0, 0).toDouble();
    const double amount = sum.value(1, 0).toDouble();
    // Names exactly one subscriber line. The update and the check that the line exists share it,
    // so both speak of the same line.
    const QString key
        = batchWhere() + QStringLiteral(" AND asord_no=") + q(t) + QStringLiteral(" AND location=") + loc;
    if (LIB_DB_BeginTrans() != 0)
        return DeptStep::Ended;
    bool whole = insertOrAdd(LIB_BatchCallText(QStringLiteral("insert_m_sub_ord_lst"),
                                 { q(m_publ), q(m_year), q(t), loc, q(m_year.left(4)), num(copies),
                                     QStringLiteral("1"), q(QString()) }),
        QStringLiteral("【写入订户表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
            + QStringLiteral("不能插入！"),
        QStringLiteral(" UPDATE m_sub_ord_lst SET  sub_peri_qty=sub_peri_qty+") + num(copies) + key,
        QStringLiteral("select count(*) from m_sub_ord_lst") + key,
        QStringLiteral("【写入订户表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
            + QStringLiteral("修改订户复本数错误！"));
    // The fund line is tried only when the subscriber line stands.
    if (whole) {
        DbResult item;
        double perIssue = 0;
        const double yearPrice = list[r].yearPrice;
        if (selectInto(QStringLiteral(" select publ_freq ,peri_ord_qty from m_peri_ord_detl ")
                    + batchWhere() + QStringLiteral(" AND asord_no=") + q(t),
                item)
                == 0
            && item.rowCount > 0) {
            const double n = issuesOf(strGetFreqName(item.text(0, 0)));
            perIssue = n == 0 ? yearPrice : yearPrice / n;
        }
        g_strSQL = QStringLiteral(" UPDATE m_peri_ord_detl SET peri_price=") + num(perIssue)
            + QStringLiteral(",peri_total_price=") + num(yearPrice) + batchWhere()
            + QStringLiteral(" AND asord_no=") + q(t);
        // A refused price update is logged but does not undo the subscriber line.
        if (LIB_DB_Execute(g_strSQL, 0) != 0)
            log(QStringLiteral("【更新订购细目出错】：") + head + t + QStringLiteral("不能更新！"));
        // The fund is part of this key, so one location can hold a separate line for each fund it
        // orders from.
        const QString fundKey = key + QStringLiteral(" AND fund_src_code=") + q(s.fundSrc);
        whole = insertOrAdd(LIB_BatchCallText(QStringLiteral("insert_m_peri_sub_fund_out"),
                                { q(m_publ), q(m_year), q(t), loc, q(s.fundSrc), num(copies), num(amount),
                                    q(QString()), q(QString()) }),
            QStringLiteral("【写入经费表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                + QStringLiteral(" 经费代码 ") + s.fundSrc + QStringLiteral(" 不能插入！"),
            QStringLiteral(" UPDATE m_peri_sub_fund_out SET  sub_qty=sub_qty+") + num(copies) + fundKey,
            QStringLiteral("select count(*) from m_peri_sub_fund_out") + fundKey,
            QStringLiteral("【写入订户表出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                + QStringLiteral("修改经费复本错误！"));
    }
    if (!whole) {
        // no distribution line stands without its subscriber and fund lines
        LIB_DB_Rollback();
        return DeptStep::Done;
    }
    for (int i = r; i < end; ++i) {
        const QString &place = list[i].place;
        g_strSQL = LIB_BatchCallText(QStringLiteral("insert_m_peri_ord_dist_lst"),
            { q(m_publ), q(m_year), loc, q(t), q(place), num(list[i].copies), q(QString()) });
        // One line for each place of the title. A refusal is logged and the remaining places are
        // still tried; the subscriber and fund lines stay.
        if (LIB_DB_CallProc(g_strSQL, 0) != 0)
            log(QStringLiteral("【写入分配地出错】 ：") + head + t + QStringLiteral(" 订户 ") + locName
                + QStringLiteral(" 分配地 ") + strGetLocaName(place) + QStringLiteral(" 不能插入！"));
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return DeptStep::Ended;
    }
    // the ordered copies count every subscriber line of the title
    g_strSQL
        = QStringLiteral(" UPDATE m_peri_ord_detl set peri_ord_qty=  ( select sum(sub_peri_qty) from "
                         "m_sub_ord_lst where publ_code=")
        + q(m_publ) + QStringLiteral("   and peri_ord_year=") + q(m_year)
        + QStringLiteral("   and asord_no=") + q(t) + QStringLiteral("   group by asord_no ) ")
        + batchWhere() + QStringLiteral(" AND asord_no=") + q(t);
    // The copies are summed afresh instead of added to, so repeating the update gives the same
    // figure: subscribers with 3 and 2 copies always give 5. It has its own transaction after the
    // commit above, so a failure here is logged and leaves the lines stored.
    if (LIB_DB_BeginTrans() != 0 || LIB_DB_Execute(g_strSQL, 0) != 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        log(QStringLiteral("【更新订购细目出错】：") + head + t + QStringLiteral("不能更新！"));
    }
    return DeptStep::Done;
}
