/*
 * Finds issues whose copies can be taken off the shelf or have been, moves those copies between
 * the shelf and five other states, and fills the printed take-down list. A search is checked,
 * turned into one SQL statement, and its rows are listed in one of two ways depending on the view;
 * only then are the grid columns made. Edited grid rows come back as TakeDownRow records and go
 * through one pass that moves copies, writes the log and books the workload in a single
 * transaction. The order of the five states ties the counting, the grid columns and the moves
 * together.
 */
#include "withdrawal/TakeDownData.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "handover/HandoverData.h"
#include "marc/SearchKeys.h"
#include "printing/PrintTable.h"
#include "withdrawal/CopyGroups.h"
#include "withdrawal/CopyMoves.h"
#include "withdrawal/ListColumns.h"

#include <QHash>

// Entry k belongs to grid column kDownTaken + k and to Counts[k]. The search counts by this order
// and the pass moves by it, so reordering the entries alone would send copies into a state other
// than the one their column stands for.
const QStringList kDownCountStates { QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("9"),
    QStringLiteral("6"), QStringLiteral("7") };

namespace {

// A search path with this code compares its key with b.asord_no and does not use the MARC index.
const QString kSubNumberCode = QStringLiteral("99");

QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

// Columns of a row of the search's result. The keep-count rule's values come only with the
// shelf view's rule, the per-state counts only with the taken-down view, both after the
// columns every search reads.
enum DownFound {
    // Positions 0 to 14 follow the SELECT list of LIB_DownSearchSql and must change together with
    // it.
    kFPeriId = 0,
    kFCopies,
    kFLocation,
    kFDisLocation,
    kFPublCode,
    kFOrdYear,
    kFAsordNo,
    kFFreq,
    kFTitle,
    kFIssn,
    kFMarcNo,
    kFLabel,
    kFPublYear,
    kFCoverVol,
    kFCoverIssue,
    kFBindQty,
    kFBindYsno,
    kFKeepQty,
    // The state and the rule's first value share position 15. This works because a search adds
    // either the three rule columns or the state, the first in the shelf view and the second in
    // the other.
    kFState = kFBindQty,
};

// The flag counts in the shelf view alone, so one left on in the taken-down view does not add the
// rule's columns to the statement.
bool usesKeepCount(const TakeDownSearchArgs &args)
{
    return args.View == kDownShelfView && args.UseKeepCount;
}

// A whole number of a count cell; anything else counts 0.
int cellCount(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

} // namespace

// --- lists ---------------------------------------------------------------------------

int intLoadDownPlaces(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT dis_location FROM m_peri_item ORDER BY dis_location"), rows);
}

// CHI is left out because a search has its own choice for it, DownLang::Chinese. Languages whose
// use flag is not 1 are not offered.
int intLoadDownLanguages(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT lang_code, lang_name FROM language_code WHERE code_use_flag=%1 "
                       "AND upper(lang_code)<>%2 ORDER BY lang_code")
            .arg(q(QStringLiteral("1")), q(QStringLiteral("CHI"))),
        rows);
}

// --- search --------------------------------------------------------------------------

QString strDownSearchKey(int option, const QString &content)
{
    // Blank text means no key is wanted. If other text yields an empty key, enmCheckDownArgs
    // refuses the search.
    if (content.trimmed().isEmpty())
        return QString();
    return strCataSearchKey(content.trimmed(), option, strChkWayCode(option));
}

// The order of the tests decides which message appears when several apply. A language is enough of
// a condition by itself, whereas a year is not. Found only says that the search may run.
DownSearchStatus enmCheckDownArgs(const TakeDownSearchArgs &args, const QString &key)
{
    if (!args.Content.trimmed().isEmpty() && key.isEmpty())
        return DownSearchStatus::EmptyKey;
    if (key.isEmpty() && args.DisLocation.isEmpty() && args.Lang == DownLang::Any)
        return DownSearchStatus::NoCondition;
    // The keep-count rule counts the issues the search finds for a title, so the year has to limit
    // them first.
    if (args.View == kDownShelfView && args.UseKeepCount && args.PublYear.trimmed().isEmpty())
        return DownSearchStatus::NoYear;
    return DownSearchStatus::Found;
}

// Found and Failed give an empty text, so a caller must tell them apart by the status.
QString strDownSearchMessage(DownSearchStatus status, int view)
{
    switch (status) {
    case DownSearchStatus::EmptyKey:
        return QStringLiteral("EBM003");
    case DownSearchStatus::NoCondition:
        return QStringLiteral("EQK001");
    case DownSearchStatus::NoYear:
        return QStringLiteral("E使用保留期下架，必须限制出版年度！");
    case DownSearchStatus::NothingFound:
        return view == kDownShelfView ? QStringLiteral("EQK633") : QStringLiteral("EQK676");
    default:
        return QString();
    }
}

// Gives how many of a title's n issues may be taken down when keep issues stay back and the rest
// goes in whole volumes of bind issues. With n 24, bind 6 and keep 4, the 20 issues left make 3
// full volumes, so the answer is 18.
int intKeepCountIssues(int n, int bind, int keep)
{
    // None may go if the issues left do not fill a single volume: n 10, bind 6 and keep 5 leave
    // only 5.
    if (bind > n || n - keep < bind)
        return 0;
    if (bind > 0)
        return bind * ((n - keep) / bind);
    // Reached with a bind size of 0, which gives all n issues; a keep count above n has already
    // returned 0.
    return n;
}

// Puts together the tables, their links, the state, and then the optional place, language, year
// and key. The arguments should have passed enmCheckDownArgs, since without a condition the
// statement covers every copy in the view's states.
QString LIB_DownSearchSql(const TakeDownSearchArgs &args, const QString &key)
{
    // the taken-down view counts a group's copies by state: a row for each state it holds,
    // rows of one group next to each other
    const bool byState = args.View != kDownShelfView;
    QString extra;
    if (usesKeepCount(args))
        extra = QStringLiteral(", b.bind_item_qty, g.bind_ysno, g.issue_keep_qty");
    if (byState)
        extra = QStringLiteral(", i.item_stat");
    // One grouping serves both views, so it also names the keep-count columns when they are not
    // selected, and a.peri_no for the sort order. A plain column added to the SELECT has to be
    // added here as well.
    const QString grouped = QStringLiteral(
        "i.peri_id, i.location, i.dis_location, b.publ_code, b.peri_ord_year, b.asord_no, b.bind_item_qty, "
        "b.publ_freq, m.m_title, m.m_isbn, m.marc_rec_no, g.bind_ysno, g.issue_keep_qty, c.label, "
        "a.publ_year, a.cover_vol, a.cover_issue, a.peri_no");
    // The state goes last in the sort order. Rows that differ only in state then follow each
    // other, which listGroupsByState needs to gather a group in one run.
    const QString byStateKey = byState ? QStringLiteral(", i.item_stat") : QString();
    // The tables and how they meet. With a place and no key the place's distribution lines
    // lead and each further table is reached by its key from them (CROSS JOIN keeps SQLite to
    // that order; a server plans it as any join): else SQLite starts from every copy at the
    // place and looks up the issue of each before the year can leave it out.
    static const QStringList tables { QStringLiteral("m_peri_ord_dist_lst c"),
        QStringLiteral("m_peri_chk_vol a"), QStringLiteral("m_peri_item i"),
        QStringLiteral("m_peri_ord_detl b"), QStringLiteral("m_peri_chk_cfg g"), QStringLiteral("marc m") };
    // The settings in g are matched by location too, so each subscriber location has its own keep
    // count, and an issue without such a settings row is not found at all. The text ends in AND
    // because the state term follows it directly.
    static const QString joins = QStringLiteral(
        "a.publ_code=c.publ_code AND a.peri_ord_year=c.peri_ord_year AND a.asord_no=c.asord_no "
        "AND i.peri_id=a.peri_id AND i.location=c.location AND i.dis_location=c.dist_loca "
        "AND b.publ_code=a.publ_code AND b.peri_ord_year=a.peri_ord_year AND b.asord_no=a.asord_no "
        "AND g.publ_code=a.publ_code AND g.peri_ord_year=a.peri_ord_year AND g.asord_no=a.asord_no "
        "AND g.location=i.location AND m.marc_rec_no=b.marc_rec_no AND ");
    const bool fromPlace = !args.DisLocation.isEmpty() && key.isEmpty();
    QString sql
        = QStringLiteral("SELECT i.peri_id, COUNT(*), i.location, i.dis_location, b.publ_code, "
                         "b.peri_ord_year, b.asord_no, b.publ_freq, m.m_title, m.m_isbn, m.marc_rec_no, "
                         "c.label, a.publ_year, a.cover_vol, a.cover_issue")
        + extra + QStringLiteral(" FROM ")
        + tables.join(fromPlace ? QStringLiteral(" CROSS JOIN ") : QStringLiteral(", "))
        + QStringLiteral(" WHERE ") + joins;
    sql += LIB_CopyStateTerm(fromPlace);
    // The shelf view takes the two states that a take-down moves from. The other view builds its
    // list from kDownCountStates, so each row it reads falls into one of the counted states.
    if (args.View == kDownShelfView) {
        sql += QStringLiteral(" IN ('0', '1')");
    } else {
        QStringList states;
        for (const QString &s : kDownCountStates)
            states << q(s);
        sql += QStringLiteral(" IN (%1)").arg(states.join(QStringLiteral(", ")));
    }
    if (!args.DisLocation.isEmpty())
        sql += QStringLiteral(" AND c.dist_loca=") + q(args.DisLocation);
    switch (args.Lang) {
    case DownLang::Any:
        break;
    case DownLang::Chinese:
        sql += QStringLiteral(" AND upper(m.lang_code)='CHI'");
        break;
    case DownLang::Western:
        // A record whose lang_code is NULL matches neither this test nor the Chinese one, because
        // SQL does not treat a comparison with NULL as true.
        sql += QStringLiteral(" AND upper(m.lang_code)<>'CHI'");
        break;
    case DownLang::Code:
        // Both sides are put in upper case, so the case in which the code is stored does not
        // matter.
        sql += QStringLiteral(" AND upper(m.lang_code)=") + q(args.LangCode.toUpper());
        break;
    }
    if (!args.PublYear.trimmed().isEmpty())
        sql += QStringLiteral(" AND a.publ_year=") + q(args.PublYear.trimmed());
    // A key on an indexed path finds the entries that begin with it. The pattern is read with ! as
    // its escape sign, so LIB_LikePrefixPattern and the ESCAPE clause have to agree on that
    // character.
    if (!key.isEmpty()) {
        const QString code = strChkWayCode(args.Option);
        if (code == kSubNumberCode)
            sql += QStringLiteral(" AND b.asord_no=") + q(key);
        else
            sql += QStringLiteral(
                " AND m.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(q(code), q(LIB_LikePrefixPattern(key)));
    }
    return sql
        + LIB_CopyGroupTail(grouped + byStateKey,
            QStringLiteral("b.publ_code, b.peri_ord_year, b.asord_no, i.location, a.peri_no, i.peri_id, "
                           "i.dis_location")
                + byStateKey);
}

// Writes into the caller's string. Neither vol nor issue may point into text, since it is cleared
// before they are read.
void LIB_DownCoverTextInto(QStringView vol, QStringView issue, QString &text)
{
    text.clear();
    text.append(vol).append(u'卷').append(issue).append(u'期');
    // Drops the mark of a missing number: "卷3期" becomes "3期" and "12卷期" becomes "12卷". With both
    // missing only the first branch runs, which leaves "期".
    if (text.startsWith(u'卷'))
        text.remove(0, 1);
    else if (text.contains(QStringLiteral("卷期")))
        text.chop(1);
}

QString strDownCoverText(const QString &vol, const QString &issue)
{
    QString text;
    LIB_DownCoverTextInto(vol, issue, text);
    return text;
}

namespace {

// A whole number of a result cell as the result table's value gives it.
int wholeNumber(const DbTexts &f, int c, int r)
{
    // Text that is not a whole number gives 0. Unlike cellCount, this lets a negative number
    // through.
    const platform::TextResultColumn &col = f.columns[size_t(c)];
    return (col.holdsNumbers() ? QVariant(col.number(r)) : QVariant(col.text(r).toString())).toInt();
}

// The shelf view's rows: the rows of one title are its issues in order; the keep-count rule
// lists a bound title's first issues only.
void listShelfRows(ListColumns &list, bool keepCount)
{
    const DbTexts &f = list.result();
    const auto t = [&](int c, int r) { return f.columns[size_t(c)].text(r); };
    for (int from = 0; from < f.rows;) {
        const auto sameTitle = [&](int r) {
            // The location belongs to the comparison because the keep settings are held for each
            // location. The distribution place does not, so an issue spread over two places stays
            // within one run.
            for (int c : { kFPublCode, kFOrdYear, kFAsordNo, kFLocation })
                if (t(c, r) != t(c, from))
                    return false;
            return true;
        };
        int to = from;
        int issues = 0;
        // An issue with copies at two places has two rows but counts once: peri_id values 7, 7, 8
        // make two issues.
        for (; to < f.rows && sameTitle(to); ++to)
            if (to == from || t(kFPeriId, to) != t(kFPeriId, to - 1))
                ++issues;
        int listed = issues;
        // keepCount must be tested first, because without the rule these columns are not in the
        // result. The values are taken from the run's first row and hold for the whole run.
        if (keepCount && t(kFBindYsno, from).trimmed() == u"1")
            listed = intKeepCountIssues(
                issues, wholeNumber(f, kFBindQty, from), wholeNumber(f, kFKeepQty, from));
        int issue = 0;
        for (int r = from; r < to; ++r) {
            if (r == from || t(kFPeriId, r) != t(kFPeriId, r - 1))
                ++issue;
            // The limit counts issues and not rows, so an issue's rows are listed or left out
            // together. With a limit of 2, peri_id values 7, 7, 8, 9 list the first three rows.
            if (issue > listed)
                break;
            list.listRow(r);
        }
        // to already marks the start of the next title, even if the listing above stopped early.
        from = to;
    }
}

// The taken-down view's rows, one for each state a copy group holds, those of a group next to
// each other: each group listed once, with its copies in all (column 8) and in each of the
// five states (columns 9 to 13).
void listGroupsByState(ListColumns &list)
{
    const DbTexts &f = list.result();
    const auto t = [&](int c, int r) { return f.columns[size_t(c)].text(r); };
    const auto sameGroup = [&](int r, int s) {
        return t(kFPeriId, r) == t(kFPeriId, s) && t(kFLocation, r) == t(kFLocation, s)
            && t(kFDisLocation, r) == t(kFDisLocation, s);
    };
    // Entry 0 is the total and entries 1 to 5 follow kDownCountStates. The six grid columns must
    // therefore stay next to each other, starting at kDownShelf.
    platform::TextResultColumn *counts[6];
    for (int k = 0; k < 6; ++k) {
        counts[k] = &list.made(kDownShelf + k);
        counts[k]->reserve(f.rows);
    }
    for (int from = 0; from < f.rows;) {
        // Starts again from zero for each group. A group with 2 copies in state 2 and 1 in state 8
        // ends as 3, 2, 1, 0, 0, 0.
        int n[6] = {};
        int to = from;
        for (; to < f.rows && sameGroup(to, from); ++to) {
            const int copies = wholeNumber(f, kFCopies, to);
            n[0] += copies;
            for (int k = 0; k < 5; ++k)
                if (t(kFState, to) == kDownCountStates[k])
                    n[k + 1] += copies;
        }
        // The first row stands for the group, since the others repeat its values apart from state
        // and count. Listing one row and appending one text to each count column keeps both in
        // step.
        list.listRow(from);
        for (int k = 0; k < 6; ++k)
            LIB_AppendCount(*counts[k], n[k]);
        from = to;
    }
}

// The grid columns of the listed result rows of a search in the view.
void showDownColumns(ListColumns &list, int view)
{
    const DbTexts &f = list.result();
    const auto column = [&](int c) -> const platform::TextResultColumn & { return f.columns[size_t(c)]; };
    list.showSame(kDownTick, QStringLiteral("0"));
    list.showResult(kDownTitle, kFTitle);
    list.showResult(kDownIssn, kFIssn);
    list.showResult(kDownPublYear, kFPublYear);
    // the taken-down view's counts were made as its groups were listed
    if (view == kDownShelfView) {
        list.showCount(kDownShelf, kFCopies);
        // Proposes to take down every shelf copy and leaves the other four states at 0, so the
        // counts of an unchanged row add up to exactly its shelf count.
        list.showCount(kDownTaken, kFCopies);
        for (int c = kDownLost; c <= kDownExchanged; ++c)
            list.showSame(c, QStringLiteral("0"));
    }
    list.showResult(kDownPeriId, kFPeriId);
    list.showResult(kDownLoca, kFLocation);
    list.showResult(kDownDisLoca, kFDisLocation);
    list.showResult(kDownMarcNo, kFMarcNo);
    list.showResult(kDownAsordNo, kFAsordNo);
    list.showResult(kDownPublCode, kFPublCode);
    list.showResult(kDownOrdYear, kFOrdYear);
    list.showResult(kDownLabel, kFLabel);
    CodeNames places(strGetLocaName);
    CodeNames freqs([](const QString &code) { return strGetFreqName(code); });
    platform::TextResultColumn &subName = list.made(kDownSubName);
    platform::TextResultColumn &placeName = list.made(kDownPlaceName);
    platform::TextResultColumn &cover = list.made(kDownCover);
    platform::TextResultColumn &freq = list.made(kDownFreq);
    for (platform::TextResultColumn *c : { &subName, &placeName, &cover, &freq })
        c->reserve(list.rows());
    QString text;
    for (int row = 0; row < list.rows(); ++row) {
        // row is the position in the list and r the row of the result. They differ as soon as the
        // keep-count rule or the grouping has left rows out, so result columns must be read with
        // r.
        const int r = list.resultRow(row);
        subName.appendText(places.name(column(kFLocation).text(r)));
        placeName.appendText(places.name(column(kFDisLocation).text(r)));
        LIB_DownCoverTextInto(column(kFCoverVol).text(r), column(kFCoverIssue).text(r), text);
        cover.appendText(text);
        // The cover is already appended, so text can be used again as scratch for a frequency
        // stored as a number.
        freq.appendText(freqs.name(LIB_ResultCellText(f, kFFreq, r, text)));
    }
}

} // namespace

// Works on a list of its own and replaces the caller's only when the query has succeeded. A
// refusal or a database error leaves list as it was, while an empty result replaces it.
DownSearchStatus enmSearchTakeDown(const TakeDownSearchArgs &args, ListColumns &list)
{
    const QString key = strDownSearchKey(args.Option, args.Content);
    const DownSearchStatus refusal = enmCheckDownArgs(args, key);
    if (refusal != DownSearchStatus::Found)
        return refusal;
    QString sql = LIB_DownSearchSql(args, key);
    g_strSQL = sql;
    DbTexts found;
    g_intRet = LIB_DB_SelectTexts(sql, found);
    if (g_intRet != 0)
        return DownSearchStatus::Failed;
    ListColumns made(kDownColCount);
    made.setResult(std::move(found));
    // The rows have to be listed before showDownColumns runs, because the columns it makes are
    // filled from the listed rows.
    if (args.View == kDownShelfView)
        listShelfRows(made, usesKeepCount(args));
    else
        listGroupsByState(made);
    showDownColumns(made, args.View);
    list = std::move(made);
    return list.rows() == 0 ? DownSearchStatus::NothingFound : DownSearchStatus::Found;
}

DownSearchStatus enmSearchTakeDown(const TakeDownSearchArgs &args, QList<QStringList> &rows)
{
    ListColumns list;
    const DownSearchStatus status = enmSearchTakeDown(args, list);
    // These two statuses mean that the query ran; with any other one the caller's rows stay as
    // they are.
    if (status != DownSearchStatus::Found && status != DownSearchStatus::NothingFound)
        return status;
    rows = list.allRowTexts();
    return status;
}

// Applies to a grid row the limit that enmTakeDownPass applies to its records. With 3 on the
// shelf, 2 taken and 2 lost is too much, while 2 and 1 fits. Cells without a positive whole number
// count 0.
bool blnDownOverAllocated(const QStringList &row)
{
    int sum = 0;
    for (int c = kDownTaken; c <= kDownExchanged; ++c)
        sum += cellCount(row.value(c));
    return cellCount(row.value(kDownShelf)) < sum;
}

// --- take-down and take-back --------------------------------------------------------

TakeDownRow udtTakeDownRow(const QStringList &g)
{
    TakeDownRow row;
    row.PeriId = g.value(kDownPeriId);
    row.Location = g.value(kDownLoca);
    row.DisLocation = g.value(kDownDisLoca);
    row.MarcNo = g.value(kDownMarcNo);
    row.AsordNo = g.value(kDownAsordNo);
    row.PublCode = g.value(kDownPublCode);
    row.OrdYear = g.value(kDownOrdYear);
    row.Cover = g.value(kDownCover);
    row.Shelf = cellCount(g.value(kDownShelf));
    for (int k = 0; k < 5; ++k)
        row.Counts[k] = cellCount(g.value(kDownTaken + k));
    return row;
}

// The second and third values stay empty so that the later ones keep their positions. The last
// three are joined from parts with colons, the last one from place, volume and issue.
QStringList LIB_DownLogValues(const TakeDownRow &row)
{
    const auto [vol, issue] = LIB_SplitCoverText(row.Cover);
    return { row.MarcNo, QString(), QString(), strGetPublName(row.PublCode) + u':' + row.OrdYear,
        row.AsordNo + u':' + strGetLocaName(row.Location),
        strGetLocaName(row.DisLocation) + u':' + vol + u':' + issue };
}

// Checks all rows, prepares the moves and log rows, and only then starts the transaction. Any
// failure after that point rolls back, so moves, log and workload are kept or undone together. On
// Failed out is not touched.
DownPassStatus enmTakeDownPass(const QList<TakeDownRow> &rows, bool takeBack, DownPassOutcome &out)
{
    for (qsizetype r = 0; r < rows.size(); ++r) {
        int sum = 0;
        for (int c : rows[r].Counts)
            sum += c;
        // A row may use less than its shelf count, and the copies not assigned stay where they
        // are. More than that stops the whole pass: counts of 3 and 2 against a shelf count of 4
        // return the index of that row.
        if (sum > rows[r].Shelf) {
            out.OverRow = int(r);
            return DownPassStatus::OverAllocated;
        }
    }
    QList<CopyMoveGroup> groups;
    QList<QStringList> logRows;
    int shelf = 0;
    for (const TakeDownRow &row : rows) {
        CopyMoveGroup g;
        g.PeriId = row.PeriId;
        g.Location = row.Location;
        g.DisLocation = row.DisLocation;
        g.PublCode = row.PublCode;
        g.OrdYear = row.OrdYear;
        g.AsordNo = row.AsordNo;
        // A row gives one step for each of the five states, with a count of 0 where nothing is to
        // move. Taking down draws on states 0 and 1, while taking back always gives 1, so a copy
        // that was in 0 does not return to 0.
        for (int k = 0; k < 5; ++k) {
            if (takeBack)
                g.Steps.append({ { kDownCountStates[k] }, QStringLiteral("1"), row.Counts[k] });
            else
                g.Steps.append(
                    { { QStringLiteral("0"), QStringLiteral("1") }, kDownCountStates[k], row.Counts[k] });
        }
        groups << g;
        logRows << LIB_DownLogValues(row);
        shelf += row.Shelf;
    }
    if (LIB_DB_BeginTrans() != 0)
        return DownPassStatus::Failed;
    QList<int> moved;
    if (intMoveGroupCopies(groups, takeBack ? CopyPick::Lowest : CopyPick::Highest, moved) != 0) {
        rolledBack();
        return DownPassStatus::Failed;
    }
    // Written before the commit, so a failed log also undoes the copy moves already made.
    if (LIB_WriteOperLogRows(takeBack ? QStringLiteral("50035") : QStringLiteral("50034"), logRows) != 0) {
        rolledBack();
        return DownPassStatus::Failed;
    }
    // the workload counts a title for each row and the row's shelf copies
    if (!takeBack && !rows.isEmpty()
        && LIB_AddWorkQty(QStringLiteral("509"), int(rows.size()), shelf, 0) != 0) {
        rolledBack();
        return DownPassStatus::Failed;
    }
    // A failed commit is followed by a rollback, so that the transaction is not left open on the
    // connection.
    if (LIB_DB_Commit() != 0) {
        rolledBack();
        return DownPassStatus::Failed;
    }
    // A new outcome replaces everything out held, including a row index from an earlier refusal.
    // Moved is the sum over the groups as the move reported them, not the sum of the counts asked
    // for.
    DownPassOutcome done;
    done.Rows = int(rows.size());
    for (int n : moved)
        done.Moved += n;
    out = done;
    return DownPassStatus::Done;
}

// --- take-down list ------------------------------------------------------------------

int intFillDownPrintTable(const QList<QStringList> &ticked)
{
    // kFrom[c] is the grid column printed in print column c, and kCaptions[c] is its heading, so
    // the two arrays must keep the same order. Column 0 carries the MARC record number and gets no
    // caption.
    static const int kFrom[16] = { kDownMarcNo, kDownSubName, kDownPlaceName, kDownTitle, kDownIssn,
        kDownPublYear, kDownCover, kDownShelf, kDownTaken, kDownLost, kDownScrapped, kDownGiven,
        kDownExchanged, kDownAsordNo, kDownLabel, kDownFreq };
    static const char *kCaptions[16]
        = { "", "订户", "分配地", "刊名", "ISSN", "出版年度", "卷期信息", "架上复本", "下架复本", "遗失复本",
              "报废复本", "赠送复本", "交换复本", "征订号", "排架号", "出版频率" };
    const int rows = int(ticked.size());
    g_varPrintData.redim(15, rows);
    g_lngPrintCols = 15;
    g_lngPrintRows = rows;
    for (int c = 1; c <= 15; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(kCaptions[c]));
    int copies = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c <= 15; ++c)
            g_varPrintData.set(c, r + 1, ticked[r].value(kFrom[c]));
        // The total adds the shelf column and not the five counts: rows with 3 and 2 shelf copies
        // give 5.
        copies += cellCount(ticked[r].value(kDownShelf));
    }
    return copies;
}

QStringList LIB_DownListInfo(
    int view, const QString &placeText, int rows, int copies, const QString &today, const QString &workerNo)
{
    // The fifth entry is left empty, which keeps the date and worker line sixth and the totals
    // seventh.
    return { QStringLiteral("下架清单"), QStringLiteral("下架日期：") + today,
        QStringLiteral("分配地：") + placeText,
        view == kDownShelfView ? QStringLiteral("清单类型：下架") : QStringLiteral("清单类型：已下架"),
        QString(), QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + workerNo,
        QStringLiteral("总计：%1 种 %2 本").arg(rows).arg(copies) };
}
