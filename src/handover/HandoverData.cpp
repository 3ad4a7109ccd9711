#include "handover/HandoverData.h"

#include "checkin/CopyStore.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "marc/SearchKeys.h"
#include "platform/Database.h"
#include "printing/PrintTable.h"

#include <QHash>

#include <algorithm>

namespace {

const QString kSubNumberCode = QStringLiteral("99");

QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

// The rows of the tab's source state, as the copy statements and the search take them.
QString sourceState(bool takeBack)
{
    return takeBack ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// --- option lists ------------------------------------------------------------------

int intLoadTransPlaces(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT dis_location FROM m_peri_item ORDER BY dis_location"), rows);
}

int intLoadTransWorkers(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT lib_worker.wkr_no, lib_worker.wkr_name FROM lib_worker WHERE "
                       "EXISTS (SELECT 1 FROM m_peri_item WHERE m_peri_item.wkr_no=lib_worker.wkr_no) "
                       "ORDER BY lib_worker.wkr_no"),
        rows);
}

int intLoadTransLanguages(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT lang_code, lang_name FROM language_code WHERE code_use_flag=%1 "
                       "AND upper(lang_code)<>%2 ORDER BY lang_code")
            .arg(q(QStringLiteral("1")), q(QStringLiteral("CHI"))),
        rows);
}

QString LIB_TransDatesSql(bool limited, const QString &from, const QString &to)
{
    // read from the index of handover dates, which holds the copies that have one
    QString sql = QStringLiteral("SELECT DISTINCT conn_date FROM m_peri_item WHERE conn_date IS NOT NULL");
    if (limited)
        sql += QStringLiteral(" AND conn_date>=%1 AND conn_date<=%2").arg(q(from), q(to));
    return sql + QStringLiteral(" ORDER BY conn_date DESC");
}

int intLoadTransDates(bool limited, const QString &from, const QString &to, DbResult &rows)
{
    return LIB_DB_Select(LIB_TransDatesSql(limited, from, to), rows);
}

// --- search --------------------------------------------------------------------------

QString strTransSearchKey(int option, const QString &content)
{
    if (content.trimmed().isEmpty())
        return QString();
    return strCataSearchKey(content.trimmed(), option, strChkWayCode(option));
}

TransSearchStatus enmCheckTransArgs(const TransSearchArgs &args, const QString &key)
{
    if (!args.Content.trimmed().isEmpty() && key.isEmpty())
        return TransSearchStatus::EmptyKey;
    if (key.isEmpty() && args.DisLocation.isEmpty() && args.WkrNo.isEmpty() && args.Lang == TransLang::Any
        && args.Year.isEmpty())
        return TransSearchStatus::NoCondition;
    return TransSearchStatus::Found;
}

QString strTransSearchMessage(TransSearchStatus status, int tab)
{
    switch (status) {
    case TransSearchStatus::NoCondition:
        return QStringLiteral("EQK001");
    case TransSearchStatus::EmptyKey:
        return QStringLiteral("EBM003");
    case TransSearchStatus::NothingFound:
        return tab == kTransWaiting ? QStringLiteral("EQK112") : QStringLiteral("EQK680");
    default:
        return QString();
    }
}

QString LIB_TransSearchSql(const TransSearchArgs &args, const QString &key)
{
    static const QString columns = QStringLiteral(
        "i.peri_id, a.publ_code, a.peri_ord_year, i.location, i.dis_location, i.conn_date, i.chk_date, "
        "m.m_title, m.m_isbn, a.publ_year, a.cover_vol, a.cover_issue, b.kind_no, c.label, m.marc_rec_no, "
        "a.peri_type, a.cover_issue_total, a.asord_no, a.attachment, b.fmt_asord_no");
    QString sql = QStringLiteral(
        "SELECT i.peri_id, COUNT(*) AS copies, i.location, i.dis_location, i.conn_date, i.chk_date, "
        "m.m_title, "
        "m.m_isbn, a.publ_year, a.cover_vol, a.cover_issue, b.kind_no, c.label, m.marc_rec_no, a.peri_type, "
        "a.cover_issue_total, a.asord_no, a.attachment, b.fmt_asord_no, a.publ_code, a.peri_ord_year "
        "FROM m_peri_item i JOIN m_peri_chk_vol a ON a.peri_id=i.peri_id "
        "JOIN m_peri_ord_detl b ON b.publ_code=a.publ_code AND b.peri_ord_year=a.peri_ord_year "
        "AND b.asord_no=a.asord_no "
        "JOIN m_peri_ord_dist_lst c ON c.publ_code=a.publ_code AND c.peri_ord_year=a.peri_ord_year "
        "AND c.asord_no=a.asord_no AND c.location=i.location AND c.dist_loca=i.dis_location "
        "JOIN marc m ON m.marc_rec_no=b.marc_rec_no WHERE i.item_stat=");
    sql += q(sourceState(args.Tab != kTransWaiting));
    if (args.Tab == kTransWaiting) {
        if (args.LimitChkDate)
            sql += QStringLiteral(" AND i.chk_date>=%1 AND i.chk_date<=%2")
                       .arg(q(args.ChkFrom), q(args.ChkTo + QStringLiteral(" 23:59:59")));
    } else if (args.LimitConnDate) {
        if (!args.ConnDate.isEmpty())
            sql += QStringLiteral(" AND i.conn_date=") + q(args.ConnDate);
        else
            sql += QStringLiteral(" AND i.conn_date>=%1 AND i.conn_date<=%2")
                       .arg(q(args.ConnFrom), q(args.ConnTo));
    }
    if (!args.DisLocation.isEmpty())
        sql += QStringLiteral(" AND i.dis_location=") + q(args.DisLocation);
    if (!args.WkrNo.isEmpty())
        sql += QStringLiteral(" AND i.wkr_no=") + q(args.WkrNo);
    switch (args.Lang) {
    case TransLang::Any:
        break;
    case TransLang::Chinese:
        sql += QStringLiteral(" AND upper(m.lang_code)='CHI'");
        break;
    case TransLang::Western:
        sql += QStringLiteral(" AND upper(m.lang_code)<>'CHI'");
        break;
    case TransLang::Code:
        sql += QStringLiteral(" AND upper(m.lang_code)=") + q(args.LangCode.toUpper());
        break;
    }
    if (!args.Year.isEmpty())
        sql += LIB_YearBatchCondition(QStringLiteral("b.peri_ord_year"), args.Year);
    if (!key.isEmpty()) {
        const QString code = strChkWayCode(args.Option);
        if (blnIsShelfLabelWay(args.Option))
            sql += QStringLiteral(" AND upper(c.label)=") + q(key);
        else if (code == kSubNumberCode)
            sql += QStringLiteral(" AND a.asord_no=") + q(key);
        else
            sql += QStringLiteral(
                " AND m.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(q(code), q(LIB_LikePrefixPattern(key)));
    }
    return sql + QStringLiteral(" GROUP BY ") + columns
        + QStringLiteral(
            " ORDER BY i.dis_location, a.publ_code, a.peri_ord_year, a.asord_no, a.cover_issue_total, "
            "i.peri_id, i.location, i.conn_date, i.chk_date");
}

TransSearchStatus enmSearchTrans(const TransSearchArgs &args, DbResult &rows)
{
    const QString key = strTransSearchKey(args.Option, args.Content);
    const TransSearchStatus refusal = enmCheckTransArgs(args, key);
    if (refusal != TransSearchStatus::Found)
        return refusal;
    QString sql = LIB_TransSearchSql(args, key);
    g_strSQL = sql;
    DbResult found;
    g_intRet = LIB_DB_SelectEx(sql, found);
    if (g_intRet != 0)
        return TransSearchStatus::Failed;
    rows = found;
    return rows.rowCount == 0 ? TransSearchStatus::NothingFound : TransSearchStatus::Found;
}

QString strTransCoverText(const QString &vol, const QString &issue)
{
    if (vol.isEmpty())
        return issue + u'期';
    if (issue.isEmpty())
        return vol + u'卷';
    return vol + u'卷' + issue + u'期';
}

QString strTransPeriTypeName(const QString &periType)
{
    const QString name = strIssueTypeText(periType);
    return name.isEmpty() ? QStringLiteral("其他") : name;
}

QStringList LIB_TransGridRow(const DbResult &f, int r)
{
    QStringList row;
    for (int c = 0; c <= kTransColCount; ++c)
        row << QString();
    const auto t = [&](int col) { return f.text(col, r); };
    row[kTransTick] = QStringLiteral("0");
    row[kTransSubName] = strGetLocaName(t(kFoundLocation));
    row[kTransPlaceName] = strGetLocaName(t(kFoundDisLocation));
    row[kTransTitle] = t(kFoundTitle);
    row[kTransIssn] = t(kFoundIssn);
    row[kTransPublYear] = t(kFoundPublYear);
    row[kTransCover] = strTransCoverText(t(kFoundCoverVol).trimmed(), t(kFoundCoverIssue).trimmed());
    row[kTransCopies] = QString::number(f.value(kFoundCopies, r).toLongLong());
    row[kTransKindNo] = t(kFoundKindNo);
    row[kTransLabel] = t(kFoundLabel);
    row[kTransPeriId] = t(kFoundPeriId);
    row[kTransLoca] = t(kFoundLocation);
    row[kTransDisLoca] = t(kFoundDisLocation);
    row[kTransMarcNo] = t(kFoundMarcNo);
    row[kTransPeriType] = strTransPeriTypeName(t(kFoundPeriType));
    row[kTransIssueTotal] = t(kFoundIssueTotal);
    row[kTransAsordNo] = t(kFoundAsordNo);
    row[kTransAttachment] = t(kFoundAttachment);
    row[kTransConnDate] = t(kFoundConnDate);
    row[kTransChkDate] = t(kFoundChkDate);
    row[kTransFmtAsordNo] = t(kFoundFmtAsordNo);
    row[kTransPublCode] = t(kFoundPublCode);
    row[kTransOrdYear] = t(kFoundOrdYear);
    return row;
}

// --- handover and take-back --------------------------------------------------------

QPair<QString, QString> LIB_SplitCoverText(const QString &cover)
{
    const qsizetype vol = cover.indexOf(u'卷');
    if (vol < 0)
        return { cover, QString() };
    const QString rest = cover.mid(vol + 1);
    const qsizetype issue = rest.indexOf(u'期');
    return { cover.left(vol), issue < 0 ? rest : rest.left(issue) };
}

namespace {

// The names of the codes that a command's log rows carry, each code looked up once: the code
// tables are searched row by row, and a long list names few places and distributors.
class LogNames
{
public:
    QString place(const QString &code) { return named(m_places, code, strGetLocaName); }
    QString distributor(const QString &code) { return named(m_distributors, code, strGetPublName); }

private:
    static QString named(
        QHash<QString, QString> &names, const QString &code, QString (*lookUp)(const QString &))
    {
        auto at = names.constFind(code);
        if (at == names.cend())
            at = names.insert(code, lookUp(code));
        return *at;
    }

    QHash<QString, QString> m_places, m_distributors;
};

QStringList transLogValues(const TransRow &row, LogNames &names)
{
    const auto [vol, issue] = LIB_SplitCoverText(row.Cover);
    return { row.MarcNo, QString(), QString(), names.distributor(row.PublCode) + u':' + row.OrdYear,
        row.AsordNo + u':' + names.place(row.Location),
        names.place(row.DisLocation) + u':' + vol + u':' + issue };
}

} // namespace

QStringList LIB_TransLogValues(const TransRow &row)
{
    LogNames names;
    return transLogValues(row, names);
}

namespace {

// Rows of a statement that names many grid rows: few enough that a statement's bound values
// stay far below what either engine takes.
constexpr qsizetype kRowsPerStatement = 500;

QString placeKey(const QString &periId, const QString &location, const QString &disLocation)
{
    return periId + QChar(0) + location + QChar(0) + disLocation;
}

bool onServer()
{
    return g_objOraDB && g_objOraDB->engine() == platform::Engine::PostgreSQL;
}

// The copies picked to be moved, by where their rows are: their rowids on SQLite, on a server
// their row versions (ctid), which stay where they are while the command's transaction holds
// the rows' locks.
struct PickedCopies
{
    QStringList RowIds;
};

// The query reading the copies of the places still in the source state, each place's copies
// in the order they are taken in, each with where its row is. On a server one statement
// binding each key column as an array, the copies locked so that a copy another workstation
// moves meanwhile is either left out of the reading or waited for: the places in the server's
// order of their key, and a place's copies, locked by a subquery, which the server does not
// merge into the join, so that they are looked up by the index of the place's copies for each
// place (as a join the server hashed every copy in the state for a thousand places). On
// SQLite (whose one writer lock already keeps others out) one statement for every
// kRowsPerStatement places, their keys a table that leads the join, so that each is looked up
// by the primary key (SQLite plans a row value IN (VALUES ...) as a scan of the copies).
QString readCopiesSql(bool takeBack, qsizetype places)
{
    const QString direction = takeBack ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString order
        = QStringLiteral(" ORDER BY i.peri_id, i.location, i.dis_location, i.item_no %1").arg(direction);
    if (onServer())
        return QStringLiteral(
                   "SELECT i.peri_id, i.location, i.dis_location, i.item_no, CAST(i.tid AS text) FROM (SELECT * "
                   "FROM unnest(CAST(? AS varchar[]), CAST(? AS varchar[]), CAST(? AS varchar[])) AS k (column1, "
                   "column2, column3) ORDER BY column1, column2, column3) v CROSS JOIN LATERAL (SELECT c.peri_id, "
                   "c.location, c.dis_location, c.item_no, c.ctid AS tid FROM m_peri_item c WHERE "
                   "c.peri_id=v.column1 AND c.location=v.column2 AND c.dis_location=v.column3 AND c.item_stat=? "
                   "ORDER BY c.item_no %1 FOR UPDATE) i")
                   .arg(direction)
            + order;
    const QString where = QStringLiteral(" CROSS JOIN m_peri_item i WHERE i.peri_id=v.column1 AND "
                                         "i.location=v.column2 AND i.dis_location=v.column3 AND i.item_stat=?");
    QString sql = QStringLiteral("SELECT i.peri_id, i.location, i.dis_location, i.item_no, i.rowid FROM (VALUES ");
    for (qsizetype k = 0; k < places; ++k)
        sql += k == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
    return sql + QStringLiteral(") AS v") + where + order;
}

// The values of readCopiesSql for keys [from, to): on a server the three key columns as
// arrays, on SQLite the keys row after row; then the source state.
QVariantList readCopiesValues(const QStringList &keys, qsizetype from, qsizetype to, const QString &state)
{
    QVariantList values;
    if (onServer()) {
        QStringList columns[3];
        for (qsizetype k = from; k < to; ++k) {
            const QStringList parts = keys.at(k).split(QChar(0));
            for (int c = 0; c < 3; ++c)
                columns[c] << parts.at(c);
        }
        for (const QStringList &column : columns)
            values << platform::textListValue(column, platform::Engine::PostgreSQL);
    } else {
        values.reserve((to - from) * 3 + 1);
        for (qsizetype k = from; k < to; ++k)
            for (const QString &part : keys.at(k).split(QChar(0)))
                values << part;
    }
    values << state;
    return values;
}

// Picks up to `wanted` copies of each place (peri_id, location, dis_location) of the keys out
// of those still in the source state, in the order readCopiesSql reads them. moved gets the
// copies picked by place key. 0, or -1 with the error pending.
int pickCopies(const QStringList &keys, const QHash<QString, int> &wanted, bool takeBack, QHash<QString, int> &moved,
    PickedCopies &picked)
{
    const QString state = sourceState(takeBack);
    const qsizetype block = onServer() ? std::max<qsizetype>(1, keys.size()) : kRowsPerStatement;
    for (qsizetype from = 0; from < keys.size(); from += block) {
        const qsizetype to = std::min(keys.size(), from + block);
        g_strSQL = readCopiesSql(takeBack, to - from);
        DbResult found;
        g_intRet = LIB_DB_Select(g_strSQL, readCopiesValues(keys, from, to, state), found);
        if (g_intRet != 0)
            return -1;
        for (int r = 0; r < found.rowCount; ++r) {
            const QString key = placeKey(found.text(0, r), found.text(1, r), found.text(2, r));
            int &n = moved[key];
            if (n >= wanted.value(key))
                continue;
            ++n;
            picked.RowIds << found.text(4, r);
        }
    }
    return 0;
}

// Moves the picked copies that are still in the source state by one statement naming where
// their rows are: on SQLite their rowids, which it visits in their order, so that each page of
// the table is taken once; on a server their row versions, read from their pages without an
// index.
int movePicked(const PickedCopies &picked, bool takeBack, const QString &today)
{
    if (picked.RowIds.isEmpty())
        return 0;
    // the state is not looked up by its index: the rows named lead
    g_strSQL = QStringLiteral("UPDATE m_peri_item SET %1 WHERE %2")
                   .arg(takeBack ? QStringLiteral("item_stat='0', conn_date=NULL")
                                 : QStringLiteral("item_stat='1', conn_date=?"),
                       onServer() ? QStringLiteral("ctid=ANY(CAST(? AS tid[])) AND item_stat=?")
                                  : QStringLiteral("rowid IN (SELECT value FROM json_each(?)) AND +item_stat=?"));
    QVariantList values;
    if (!takeBack)
        values << today;
    values << (onServer() ? platform::textListValue(picked.RowIds, platform::Engine::PostgreSQL)
                          : QString(u'[' + picked.RowIds.join(u',') + u']'))
           << sourceState(takeBack);
    g_intRet = LIB_DB_Execute(g_strSQL, values);
    return g_intRet == 0 ? 0 : -1;
}

// The command's statements, inside its transaction; false with the failure pending.
bool moveAndLog(const QVector<TransRow> &rows, bool takeBack, TransOutcome &run)
{
    // a grid row is a place's copies of one check-in time: rows of one place move together
    QStringList keys;
    QHash<QString, int> wanted;
    QList<CopyPlace> places;
    for (const TransRow &row : rows) {
        if (row.Copies <= 0)
            continue;
        const QString key = placeKey(row.PeriId, row.Location, row.DisLocation);
        if (!wanted.contains(key))
            keys << key;
        wanted[key] += row.Copies;
        places.append(
            { { row.PublCode, row.OrdYear, row.AsordNo }, row.PeriId, row.Location, row.DisLocation });
    }
    QString today;
    if (!takeBack && !keys.isEmpty()) {
        today = LIB_GetEnv(1).toString();
        if (today.size() != 10) {
            LIB_SetRunError(5, QStringLiteral("取不到服务器日期，不能交接。"));
            return false;
        }
    }
    // the places' copies are moved under their locks, as check-in adds and removes them
    QHash<QString, int> moved;
    PickedCopies picked;
    if (intLockCopyPlaces(places) != 0 || pickCopies(keys, wanted, takeBack, moved, picked) != 0
        || movePicked(picked, takeBack, today) != 0)
        return false;
    QList<QStringList> logRows;
    LogNames names;
    for (const TransRow &row : rows) {
        if (row.Copies <= 0)
            continue;
        int &left = moved[placeKey(row.PeriId, row.Location, row.DisLocation)];
        const int mine = std::min(left, row.Copies);
        left -= mine;
        run.NotMoved += row.Copies - mine;
        if (mine == 0)
            continue;
        run.Moved += mine;
        ++run.Rows;
        logRows << transLogValues(row, names);
    }
    return LIB_WriteOperLogRows(takeBack ? QStringLiteral("50031") : QStringLiteral("50030"), logRows) == 0
        && (takeBack || run.Moved == 0 || LIB_AddWorkQty(QStringLiteral("507"), run.Rows, run.Moved, 0) == 0);
}

} // namespace

int intMoveTransCopies(const QVector<TransRow> &rows, bool takeBack, TransOutcome &out)
{
    // On a server the copies' update, the log rows and the workload row, which give nothing
    // back, go out with the commit: a failure of any still undoes all.
    TransOutcome run;
    bool ran = false; // the statements got to their end: a failure after it is the commit's
    const bool committed = g_objOraDB && g_objOraDB->atomicallyHeld([&] {
        ran = moveAndLog(rows, takeBack, run);
        return ran;
    });
    if (!committed) {
        if (!LIB_ErrorPending())
            LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(),
                g_objOraDB ? g_objOraDB->lastError() : QStringLiteral("not connected"),
                QStringLiteral("intMoveTransCopies"), ran ? QStringLiteral("COMMIT") : g_strSQL);
        return -1;
    }
    out = run;
    return 0;
}

QString strTransDoneMessage(bool takeBack, const TransOutcome &out)
{
    if (takeBack)
        return QStringLiteral("I取回完成！取回 %1 本；%2 本已不在已交接状态，未取回。")
            .arg(out.Moved)
            .arg(out.NotMoved);
    return QStringLiteral("I交接完成！交接 %1 本；%2 本已不在未交接状态，未交接。")
        .arg(out.Moved)
        .arg(out.NotMoved);
}

// --- handover list and slips ---------------------------------------------------------

TransListTotals LIB_FillTransPrintTable(const QList<QStringList> &ticked)
{
    // print column -> grid column; print column 0 carries the record number
    static const int kFrom[16] = { kTransMarcNo, kTransSubName, kTransPlaceName, kTransTitle, kTransIssn,
        kTransPublYear, kTransCover, kTransCopies, kTransKindNo, kTransLabel, kTransPeriType,
        kTransIssueTotal, kTransAsordNo, kTransAttachment, kTransConnDate, kTransChkDate };
    static const char *kCaptions[16] = { "", "订户", "分配地", "刊名", "ISSN", "出版年度", "卷期信息",
        "可交接复本", "分类号", "排架号", "期类型", "总期数", "征订号", "附件", "交接日期", "签收日期" };
    TransListTotals totals;
    totals.Rows = int(ticked.size());
    g_varPrintData.redim(15, totals.Rows);
    g_lngPrintCols = 15;
    g_lngPrintRows = totals.Rows;
    for (int c = 1; c <= 15; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(kCaptions[c]));
    for (int r = 0; r < totals.Rows; ++r) {
        const QStringList &row = ticked[r];
        for (int c = 0; c <= 15; ++c)
            g_varPrintData.set(c, r + 1, row.value(kFrom[c]));
        bool ok = false;
        const int copies = row.value(kTransCopies).toInt(&ok);
        if (ok)
            totals.Copies += copies;
    }
    return totals;
}

QStringList LIB_TransListInfo(int tab, const QString &placeText, const TransListTotals &totals,
    const QString &doneDateText, const QString &today, const QString &workerNo)
{
    const bool waiting = tab == kTransWaiting;
    return { QStringLiteral("交接清单"), QStringLiteral("分配地：") + placeText,
        QStringLiteral("总计：%1 种 %2 本").arg(totals.Rows).arg(totals.Copies),
        QStringLiteral("交接日期：") + (waiting ? today : doneDateText),
        waiting ? QStringLiteral("清单类型：交接") : QStringLiteral("清单类型：已交接"),
        QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + workerNo, QString() };
}

int intTransSlips(const QList<QStringList> &ticked, QList<QStringList> &slips)
{
    QStringList recNos;
    for (const QStringList &row : ticked) {
        const QString quoted = q(row.value(kTransMarcNo));
        if (!row.value(kTransMarcNo).isEmpty() && !recNos.contains(quoted))
            recNos << quoted;
    }
    QHash<QString, QString> titles;
    if (!recNos.isEmpty()) {
        QString sql
            = QStringLiteral("SELECT marc_rec_no, MIN(marc_idx_cont) FROM marc_idx WHERE marc_idx_grp='02' "
                             "AND marc_data_code='200a' AND marc_rec_no IN (%1) GROUP BY marc_rec_no")
                  .arg(recNos.join(u','));
        g_strSQL = sql;
        DbResult found;
        g_intRet = LIB_DB_SelectEx(sql, found);
        if (g_intRet != 0)
            return -1;
        for (int r = 0; r < found.rowCount; ++r)
            titles.insert(found.text(0, r), found.text(1, r));
    }
    QList<QStringList> made;
    for (const QStringList &row : ticked) {
        QStringList slip(8);
        slip[0] = titles.value(row.value(kTransMarcNo), row.value(kTransTitle));
        slip[1] = row.value(kTransLabel);
        made << slip;
    }
    slips = made;
    return 0;
}
