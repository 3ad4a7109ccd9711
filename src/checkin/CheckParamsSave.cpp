#include "checkin/CheckParamsSave.h"

#include "checkin/ExpectedIssues.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
#include "foundation/LibDbPipeline.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"
#include "platform/Database.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

bool g_blnRomanNo = false;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kSavedLogCode = QStringLiteral("50022");
const QString kParamsSetOrder = QStringLiteral("2");
const QString kSettingsFinished = QStringLiteral("1");
constexpr long kRunErrOverflow = 6;

enum class Width { Bits16, Bits32 };

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(kDateFormat) : QString();
}

// The number the box begins with, rounded half to even; false with the overflow pending
// when it leaves the width.
bool whole(const QString &text, const char *field, Width width, int &out)
{
    const double rounded = std::nearbyint(LIB_Val(text));
    const double lo
        = width == Width::Bits16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    const double hi
        = width == Width::Bits16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    if (!std::isfinite(rounded) || rounded < lo || rounded > hi) {
        LIB_SetRunError(kRunErrOverflow,
            QStringLiteral("%1的数值超出范围：%2").arg(QString::fromUtf8(field), text.trimmed()));
        return false;
    }
    out = int(rounded);
    return true;
}

// The counts the order item and the settings row store besides the figures.
struct StoredCounts
{
    int BindItemQty = 0, AslackSecond = 0, AslackThird = 0;
    int BindCopyQty = 0, PresCopyQty = 0, ExchCopyQty = 0, IssueKeepQty = 0;
};

bool storedCounts(const CheckParamsInput &in, StoredCounts &out)
{
    return whole(in.AslackSecond, "二催间隔天数", Width::Bits32, out.AslackSecond)
        && whole(in.AslackThird, "三催间隔天数", Width::Bits32, out.AslackThird)
        && whole(in.BindItemQty, "每本装订期数", Width::Bits32, out.BindItemQty)
        && whole(in.BindCopyQty, "装订复本数", Width::Bits32, out.BindCopyQty)
        && whole(in.PresCopyQty, "赠送复本数", Width::Bits32, out.PresCopyQty)
        && whole(in.ExchCopyQty, "交换复本数", Width::Bits32, out.ExchCopyQty)
        && whole(in.IssueKeepQty, "保留期数", Width::Bits32, out.IssueKeepQty);
}

ChkNumbering numberingOf(const CheckParamsInput &in, const CheckParamsFigures &f)
{
    return ChkNumbering { f.BegVol, f.BegIssue, f.VolBegIssue, f.BegTotalIssue, f.QtyOfVol, in.IssueContinue,
        in.Roman };
}

// Reports a failure outside a transaction.
bool reported()
{
    LIB_ShowError();
    return false;
}

// Rolls the save back and reports the pending failure.
bool rolledBack()
{
    LIB_DB_Rollback();
    LIB_ShowError();
    return false;
}

// Lines, settings rows or issue counts a statement names at most.
constexpr qsizetype kLinesPerStatement = 500;

using ListColumn = LIB_DB_ListColumn;

// The statement for every kLinesPerStatement rows of values, each row the values of one line.
int executeByBlocks(const std::function<QString(qsizetype rows)> &sqlFor, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return 0;
    for (qsizetype from = 0; from < rows.size(); from += kLinesPerStatement) {
        const qsizetype to = std::min(rows.size(), from + kLinesPerStatement);
        QVariantList values;
        for (qsizetype r = from; r < to; ++r)
            values += rows.at(r);
        const int status = LIB_DB_Execute(sqlFor(to - from), values);
        if (status != 0)
            return status;
    }
    return 0;
}

// The key of a line, as a text to look it up by.
QString lineKey(const ChkLineKey &line)
{
    return line.PublCode + QChar(0) + line.OrdYear + QChar(0) + line.AsordNo;
}

// One line of a run with what its save works with.
struct RunLine
{
    const CheckParamsInput *In = nullptr;
    CheckParamsFigures Figures;
    StoredCounts Counts;
};

// The rows of values joined to the table's rows by the first keyCount columns, the other
// columns written: on PostgreSQL one statement binding a column as an array, elsewhere a
// statement every kLinesPerStatement rows.
int updateFromRows(
    const char *table, const QList<ListColumn> &columns, int keyCount, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return 0;
    if (g_objOraDB && g_objOraDB->engine() == platform::Engine::PostgreSQL)
        return LIB_DB_Execute(
            LIB_DB_UpdateFromArraysSql(table, columns, keyCount), LIB_DB_ColumnArrays(rows, columns.size()));
    return executeByBlocks(
        [&](qsizetype n) { return LIB_DB_UpdateFromListSql(table, columns, keyCount, n); }, rows);
}

// The order items' check-in columns, one row of values a line; a line named twice takes the
// later values, as saving them one after the other would leave it.
int updateOrderItems(const QList<RunLine> &lines)
{
    static const QList<ListColumn> columns { { "publ_code", "VARCHAR" }, { "peri_ord_year", "VARCHAR" },
        { "asord_no", "VARCHAR" }, { "fst_rece_date", "VARCHAR" }, { "qty_of_year", "INTEGER" },
        { "chk_bgn_date", "VARCHAR" }, { "days_of_items", "INTEGER" }, { "attachment", "VARCHAR" },
        { "qty_of_vol", "INTEGER" }, { "aslack_ysno", "VARCHAR" }, { "days_of_aslack", "INTEGER" },
        { "aslack_second", "INTEGER" }, { "aslack_third", "INTEGER" }, { "bind_item_qty", "INTEGER" },
        { "book_size_code", "VARCHAR" }, { "ord_flag", "VARCHAR" }, { "code1", "VARCHAR" } };
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < lines.size(); ++i)
        last.insert(lineKey(lines.at(i).In->Line), i);
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CheckParamsInput &in = *lines.at(i).In;
        if (last.value(lineKey(in.Line)) != i)
            continue;
        const CheckParamsFigures &f = lines.at(i).Figures;
        const StoredCounts &n = lines.at(i).Counts;
        rows.append({ in.Line.PublCode, in.Line.OrdYear, in.Line.AsordNo, QString::number(f.ArrivalDays),
            f.QtyOfYear, dateText(in.ChkBgnDate), f.DaysOfItems, in.Attachment.trimmed(), f.QtyOfVol,
            flag(in.AslackYsno), f.DaysOfAslack, n.AslackSecond, n.AslackThird, n.BindItemQty,
            in.BookSizeCode, kParamsSetOrder, flag(in.Roman) });
    }
    return updateFromRows("m_peri_ord_detl", columns, 3, rows);
}

// The subscribers' settings rows: updated where they exist (the later values of a row named
// twice), inserted where they do not.
int saveSettingsRows(const QList<RunLine> &lines)
{
    static const QList<ListColumn> columns { { "publ_code", "VARCHAR" }, { "peri_ord_year", "VARCHAR" },
        { "asord_no", "VARCHAR" }, { "location", "VARCHAR" }, { "begin_date", "VARCHAR" },
        { "end_date", "VARCHAR" }, { "auto_update_loca", "VARCHAR" }, { "beg_vol", "VARCHAR" },
        { "beg_issue", "VARCHAR" }, { "beg_total_issue", "VARCHAR" }, { "bind_ysno", "VARCHAR" },
        { "bind_copy_qty", "INTEGER" }, { "pres_copy_qty", "INTEGER" }, { "exch_copy_qty", "INTEGER" },
        { "issue_keep_qty", "INTEGER" }, { "color", "VARCHAR" }, { "frame", "VARCHAR" },
        { "finish_flag", "VARCHAR" }, { "issue_continue", "VARCHAR" }, { "vol_beg_issue", "VARCHAR" } };
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).In->CfgExists)
            last.insert(lineKey(lines.at(i).In->Line) + QChar(0) + lines.at(i).In->Location, i);
    QList<QVariantList> updates, inserts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CheckParamsInput &in = *lines.at(i).In;
        const StoredCounts &n = lines.at(i).Counts;
        QVariantList values { in.Line.PublCode, in.Line.OrdYear, in.Line.AsordNo, in.Location,
            dateText(in.BeginDate), dateText(in.EndDate), flag(in.AutoUpdateLoca), in.BegVol.trimmed(),
            in.BegIssue.trimmed(), in.BegTotalIssue.trimmed(), flag(in.BindYsno), n.BindCopyQty,
            n.PresCopyQty, n.ExchCopyQty, n.IssueKeepQty, in.Color.trimmed(), in.Frame.trimmed(),
            kSettingsFinished, flag(in.IssueContinue) };
        if (!in.CfgExists) {
            inserts.append(values << in.VolBegIssue);
        } else if (last.value(lineKey(in.Line) + QChar(0) + in.Location) == i) {
            updates.append(values << in.VolBegIssue.trimmed());
        }
    }
    const int updated = updateFromRows("m_peri_chk_cfg", columns, 4, updates);
    if (updated != 0)
        return updated;
    return executeByBlocks(
        [](qsizetype n) {
            QString sql = QStringLiteral("INSERT INTO m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, "
                                         "location, begin_date, end_date, "
                                         "auto_update_loca, beg_vol, beg_issue, beg_total_issue, bind_ysno, "
                                         "bind_copy_qty, pres_copy_qty, "
                                         "exch_copy_qty, issue_keep_qty, color, frame, finish_flag, "
                                         "issue_continue, vol_beg_issue) VALUES ");
            for (qsizetype r = 0; r < n; ++r)
                sql += (r > 0 ? QStringLiteral(",") : QString())
                    + QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            return sql;
        },
        inserts);
}

// How many expected issues each line of the run has, by lineKey (0 for a line without any);
// -1 with the error pending.
int lineIssueCounts(const QList<RunLine> &lines, QHash<QString, int> &counts)
{
    QStringList keys;
    QSet<QString> named;
    for (const RunLine &l : lines) {
        const QString key = lineKey(l.In->Line);
        if (!named.contains(key)) {
            named.insert(key);
            keys << key;
        }
    }
    if (keys.isEmpty())
        return 0;
    // each line's issues counted through the index of the line, not by a pass over every issue
    // of the table
    const QString count
        = QStringLiteral(" SELECT k.publ_code, k.peri_ord_year, k.asord_no, (SELECT count(*) FROM "
                         "m_peri_chk_vol v WHERE v.publ_code=k.publ_code AND "
                         "v.peri_ord_year=k.peri_ord_year AND v.asord_no=k.asord_no) FROM k");
    const auto read = [&](const QString &sql, const QVariantList &values) {
        DbResult r;
        if (LIB_DB_Select(sql, values, r) != 0)
            return false;
        for (int i = 0; i < r.rowCount; ++i)
            counts.insert(lineKey({ r.text(0, i), r.text(1, i), r.text(2, i) }), r.value(3, i).toInt());
        return true;
    };
    // On PostgreSQL the keys go as one array a column, one statement for any number of lines.
    if (g_objOraDB && g_objOraDB->engine() == platform::Engine::PostgreSQL) {
        QList<QVariantList> rows;
        rows.reserve(keys.size());
        for (const QString &key : keys) {
            const QStringList parts = key.split(QChar(0));
            rows.append({ parts.value(0), parts.value(1), parts.value(2) });
        }
        return read(QStringLiteral("WITH k (publ_code, peri_ord_year, asord_no) AS (SELECT "
                                   "unnest(CAST(? AS VARCHAR[])), unnest(CAST(? AS VARCHAR[])), "
                                   "unnest(CAST(? AS VARCHAR[])))")
                       + count,
                   LIB_DB_ColumnArrays(rows, 3))
            ? 0
            : -1;
    }
    for (qsizetype from = 0; from < keys.size(); from += kLinesPerStatement) {
        const qsizetype to = std::min(keys.size(), from + kLinesPerStatement);
        QString sql = QStringLiteral("WITH k (publ_code, peri_ord_year, asord_no) AS (VALUES ");
        QVariantList values;
        for (qsizetype k = from; k < to; ++k) {
            sql += k == from ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
            for (const QString &part : keys.at(k).split(QChar(0)))
                values << part;
        }
        if (!read(sql + u')' + count, values))
            return -1;
    }
    return 0;
}

// The line's issues for the period; false with the failure pending. On a server they are
// counted now and made when their rows are written, while the server writes the rows before
// them; the embedded engine, which writes as the program goes, gets them made now.
bool generateIssues(const CheckParamsInput &in, const CheckParamsFigures &f, ChkLineIssues &out)
{
    const std::optional<int> count = intIssueCount(in.PublFreq, in.BeginDate, in.EndDate, f.QtyOfYear);
    if (!count) {
        LIB_SetRunError(kRunErrOverflow, QStringLiteral("订购期内的期数超出范围。"));
        return false;
    }
    const auto make = [&in, &f, count = *count]() -> std::optional<QList<ChkExpectedIssue>> {
        const ChkDateArgs dates { in.PublFreq, in.BeginDate, f.ArrivalDays, in.ChkBgnDate, f.DaysOfItems,
            f.DaysOfAslack };
        std::optional<QList<ChkExpectedIssue>> issues = lstExpectedIssues(dates, numberingOf(in, f), count);
        if (!issues)
            LIB_SetRunError(kRunErrOverflow, QStringLiteral("无法计算卷期号或预到日期。"));
        return issues;
    };
    out = ChkLineIssues { in.Line, in.CarrierCode, in.Attachment.trimmed(), {} };
    out.Count = *count;
    if (g_objOraDB && g_objOraDB->engine() == platform::Engine::PostgreSQL) {
        out.Make = make;
        return true;
    }
    const std::optional<QList<ChkExpectedIssue>> issues = make();
    if (!issues)
        return false;
    out.Issues = *issues;
    return true;
}

QStringList logRow(const CheckParamsInput &in)
{
    return { in.MarcRecNo, QString(), QString(), strGetPublName(in.Line.PublCode) + u':' + in.Line.OrdYear,
        in.Line.AsordNo + u':' + strGetLocaName(in.Location), QString() };
}

// Everything of the run after the transaction has begun; false with the failure pending.
bool saveRun(const QList<RunLine> &lines, QList<CheckParamsSaved> &saved)
{
    if (updateOrderItems(lines) != 0 || saveSettingsRows(lines) != 0)
        return false;
    QHash<QString, int> existing;
    if (lineIssueCounts(lines, existing) != 0)
        return false;
    QList<ChkLineIssues> generated;
    QList<qsizetype> refreshed; // lines that had issues, or got them from an earlier entry of the run
    QList<QStringList> logRows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CheckParamsInput &in = *lines.at(i).In;
        CheckParamsSaved &out = saved[i];
        out.SettingsInserted = !in.CfgExists;
        const QString key = lineKey(in.Line);
        if (existing.value(key) == 0) {
            ChkLineIssues issues;
            if (!generateIssues(in, lines.at(i).Figures, issues))
                return false;
            out.IssuesInserted = int(issues.Count);
            existing.insert(key, out.IssuesInserted);
            generated << issues;
        } else {
            out.IssuesRefreshed = existing.value(key);
            refreshed << i;
        }
        logRows << logRow(in);
    }
    if (intInsertExpectedIssueRuns(generated) != 0)
        return false;
    for (qsizetype i : refreshed)
        if (intRefreshExpectedIssues(
                lines.at(i).In->Line, lines.at(i).In->Attachment.trimmed(), lines.at(i).Figures.DaysOfAslack)
            != 0)
            return false;
    return LIB_WriteOperLogRows(kSavedLogCode, logRows) == 0;
}

} // namespace

CheckParamsEnabling udtCheckParamsEnabling(const QString &publFreq)
{
    const QString code = publFreq.toLower();
    CheckParamsEnabling e;
    if (code <= QStringLiteral("o")) {
        e.QtyOfYear = e.ChkBgnDate = e.DaysOfItems = false;
    } else if (code <= QStringLiteral("y")) {
        e = CheckParamsEnabling { false, false, false, false, false, false };
    } else if (code <= QStringLiteral("z")) {
        e.BeginDate = e.EndDate = e.ArrivalDays = false;
    }
    return e;
}

bool blnArrivalDaysEditable(const QString &publFreq)
{
    return udtCheckParamsEnabling(publFreq).ArrivalDays;
}

bool blnCheckParamsFigures(const CheckParamsInput &in, CheckParamsFigures &out)
{
    CheckParamsFigures f;
    if (!whole(in.FstReceDate, "预到天数", Width::Bits16, f.ArrivalDays)
        || !whole(in.DaysOfItems, "每期间隔天数", Width::Bits16, f.DaysOfItems)
        || !whole(in.QtyOfVol, "每卷期数", Width::Bits16, f.QtyOfVol)
        || !whole(in.DaysOfAslack, "一催间隔天数", Width::Bits16, f.DaysOfAslack)
        || !whole(in.QtyOfYear, "每年期数", Width::Bits16, f.QtyOfYear)
        || !whole(in.BegVol, "起始卷", Width::Bits32, f.BegVol)
        || !whole(in.BegIssue, "起始期", Width::Bits32, f.BegIssue)
        || !whole(in.VolBegIssue, "起始卷首期", Width::Bits32, f.VolBegIssue)
        || !whole(in.BegTotalIssue, "起始总期", Width::Bits32, f.BegTotalIssue))
        return false;
    out = f;
    return true;
}

QString strCheckParamsRefusal(const CheckParamsInput &in)
{
    CheckParamsFigures f;
    StoredCounts n;
    if (!blnCheckParamsFigures(in, f) || !storedCounts(in, n)) {
        LIB_ClearRunError();
        return QString();
    }
    ChkConfigInput check;
    check.Begin = in.BeginDate;
    check.End = in.EndDate;
    check.ArrivalDaysEnabled = blnArrivalDaysEditable(in.PublFreq);
    check.ArrivalDays = f.ArrivalDays;
    check.Numbering = numberingOf(in, f);
    // the copies as they are stored: whole numbers that add up to the subscriber's copies
    check.BindCopies = n.BindCopyQty;
    check.PresentCopies = n.PresCopyQty;
    check.ExchangeCopies = n.ExchCopyQty;
    check.SubscribedCopies = in.SubPeriQty;
    return strConfigRefusal(check);
}

bool blnSaveCheckParams(const CheckParamsInput &in, CheckParamsSaved &saved)
{
    QList<CheckParamsSaved> out;
    if (!blnSaveCheckParamsRun({ in }, out))
        return false;
    saved = out.value(0);
    return true;
}

bool blnSaveCheckParamsRun(const QList<CheckParamsInput> &lines, QList<CheckParamsSaved> &saved)
{
    QList<RunLine> run;
    run.reserve(lines.size());
    for (const CheckParamsInput &in : lines) {
        RunLine l { &in, {}, {} };
        if (!blnCheckParamsFigures(in, l.Figures) || !storedCounts(in, l.Counts))
            return reported();
        run << l;
    }
    QList<CheckParamsSaved> out(lines.size());
    if (LIB_DB_BeginTrans() != 0)
        return reported();
    if (!saveRun(run, out) || LIB_DB_Commit() != 0)
        return rolledBack();
    if (!lines.isEmpty())
        g_blnRomanNo = lines.last().Roman;
    saved = out;
    return true;
}
