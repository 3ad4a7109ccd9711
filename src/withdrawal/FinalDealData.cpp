/*
 * Finds the copies that can still be disposed of or already are, moves chosen ones into or out of
 * the disposed state, and prepares the printed disposal list. A search turns the typed text into a
 * key, lets the argument check refuse it, builds one SQL statement and lays its result out as grid
 * columns. Grid lines come back as texts, become FinalLine records and go through one pass, which
 * moves the copies, writes the log and books the workload in a single transaction. The codes and
 * the remark carried in each grid line tie it back to its copies, so search and pass must agree on
 * them.
 */
#include "withdrawal/FinalDealData.h"

#include "checkin/CheckInData.h"
#include "foundation/CodeTables.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "handover/HandoverData.h"
#include "marc/SearchKeys.h"
#include "printing/PrintTable.h"
#include "withdrawal/CopyGroups.h"
#include "withdrawal/CopyMoves.h"
#include "withdrawal/ListColumns.h"

#include <cmath>

namespace {

// The search path code whose key is compared with asord_no itself instead of being looked up in
// marc_idx.
const QString kSubNumberCode = QStringLiteral("99");
// a blank remark is no remark: such copies form one line
const QString kRemarkExpr = QStringLiteral("CASE WHEN LENGTH(TRIM(i.remark))>0 THEN i.remark END");

// The search statement is put together as text, so each value that comes from the window goes
// through here before it joins it.
QString q(const QString &text)
{
    return LIB_SqlStr(text);
}

// Positions of the columns in the SELECT of LIB_FinalSearchSql. enmSearchFinal reads the result by
// these numbers alone, so a column added or moved there must be added or moved here too.
enum FinalFound {
    kFPeriId = 0,
    kFCopies,
    kFLocation,
    kFDisLocation,
    kFRemark,
    kFTitle,
    kFIssn,
    kFPublYear,
    kFCoverVol,
    kFCoverIssue,
    kFMarcNo,
    kFPeriType,
    kFPrice,
    kFAsordNo,
    kFPublCode,
    kFOrdYear,
};

// Reads a count cell: "12" or " 12 " gives 12, while an empty cell, "-3", "2.5" or a number too
// large for int gives 0.
int cellCount(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The last configured search path compares the shelf label.
bool isShelfLabelPath(int option)
{
    // With five paths configured only option 4 qualifies, and not even that one if its code is 99,
    // since such a key is compared with asord_no.
    return option == g_intChkSearchPathCnt - 1 && strChkWayCode(option) != kSubNumberCode;
}

void rollBack()
{
    LIB_DB_Rollback();
}

} // namespace

int intLoadFinalPlaces(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT DISTINCT dis_location FROM m_peri_item ORDER BY dis_location"), rows);
}

int intLoadDealKinds(DbResult &rows)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT peri_deal_code, peri_deal_name FROM peri_deal_code ORDER BY peri_deal_code"),
        rows);
}

QString strFinalSearchKey(int option, const QString &content)
{
    // Blank text means that no key was asked for. An empty key from any other text is what
    // enmCheckFinalArgs reports as EmptyKey, so the two functions must use the same test for
    // blank.
    if (content.trimmed().isEmpty())
        return QString();
    return strCataSearchKey(content.trimmed(), option, strChkWayCode(option));
}

// Found means here only that the search may run. A year by itself is no condition: without a key
// or a place it is refused as NoCondition.
FinalSearchStatus enmCheckFinalArgs(const FinalSearchArgs &args, const QString &key)
{
    // Text was typed but gave no key. Going on would drop the condition silently and list
    // everything at the chosen place.
    if (!args.Content.trimmed().isEmpty() && key.isEmpty())
        return FinalSearchStatus::EmptyKey;
    if (key.isEmpty() && args.DisLocation.isEmpty())
        return FinalSearchStatus::NoCondition;
    return FinalSearchStatus::Found;
}

// Found and Failed both give an empty text; after Failed the pending database error is what tells
// the user the reason.
QString strFinalSearchMessage(FinalSearchStatus status, int view)
{
    switch (status) {
    case FinalSearchStatus::EmptyKey:
        return QStringLiteral("EBM003");
    case FinalSearchStatus::NoCondition:
        return QStringLiteral("EQK001");
    case FinalSearchStatus::NothingFound:
        return view == kFinToDispose ? QStringLiteral("E没有可处理的期刊")
                                     : QStringLiteral("E没有已经处理的期刊");
    default:
        return QString();
    }
}

// Adds the conditions in the order state, place, key, year and then the grouping. The arguments
// should have passed enmCheckFinalArgs, because with neither key nor place the statement reads the
// copies of every place. a.peri_no is grouped without being selected, since the sort order uses
// it.
QString LIB_FinalSearchSql(const FinalSearchArgs &args, const QString &key)
{
    // With a place and no key the place's distribution lines lead and each further table is
    // reached by its key from them (CROSS JOIN keeps SQLite to that order; a server plans it
    // as any join): else SQLite starts from every copy at the place and looks up the issue of
    // each before the year can leave it out.
    const bool fromPlace = !args.DisLocation.isEmpty() && key.isEmpty();
    // Only the order of reading the tables depends on this word. The conditions that link them
    // stand in WHERE in both forms, so the rows found are the same.
    const QString join = fromPlace ? QStringLiteral(" CROSS JOIN ") : QStringLiteral(", ");
    // %1 takes the remark expression and %2 the join word, which fills each of the four gaps
    // between the tables. The same remark expression must appear in the grouping below, or the
    // remark shown would not be the one grouped by.
    QString sql = QStringLiteral(
        "SELECT i.peri_id, COUNT(*), i.location, i.dis_location, %1, m.m_title, m.m_isbn, a.publ_year, "
        "a.cover_vol, a.cover_issue, m.marc_rec_no, a.peri_type, b.peri_price, a.asord_no, a.publ_code, "
        "a.peri_ord_year FROM m_peri_ord_dist_lst c%2m_peri_chk_vol a%2m_peri_item i%2m_peri_ord_detl "
        "b%2marc m "
        "WHERE a.publ_code=c.publ_code AND a.peri_ord_year=c.peri_ord_year AND a.asord_no=c.asord_no "
        "AND i.peri_id=a.peri_id AND i.location=c.location AND i.dis_location=c.dist_loca "
        "AND b.publ_code=a.publ_code AND b.peri_ord_year=a.peri_ord_year AND b.asord_no=a.asord_no "
        "AND m.marc_rec_no=b.marc_rec_no AND ")
                      .arg(kRemarkExpr, join);
    // The term is the left side of the comparison and the operator follows it here. The states
    // must match those enmFinalPass moves from, or a line would offer copies that the pass cannot
    // take.
    sql += LIB_CopyStateTerm(fromPlace)
        + (args.View == kFinToDispose ? QStringLiteral(" IN ('0', '1', '2')") : QStringLiteral("='5'"));
    // The place is tested on the distribution line, which the joins tie to i.dis_location, so the
    // leading table is already narrowed when the place comes first.
    if (!args.DisLocation.isEmpty())
        sql += QStringLiteral(" AND c.dist_loca=") + q(args.DisLocation);
    if (!key.isEmpty()) {
        const QString code = strChkWayCode(args.Option);
        // A number and a shelf label must match as a whole, the label in upper case, while other
        // paths match the beginning of an index entry. The index is asked through IN and not
        // joined, because a record with two matching entries would otherwise double COUNT(*).
        if (code == kSubNumberCode)
            sql += QStringLiteral(" AND a.asord_no=") + q(key);
        else if (isShelfLabelPath(args.Option))
            sql += QStringLiteral(" AND upper(c.label)=") + q(key);
        else
            sql += QStringLiteral(
                " AND m.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 "
                "AND marc_idx_cont LIKE %2 ESCAPE '!')")
                       .arg(q(code), q(LIB_LikePrefixPattern(key)));
    }
    if (!args.PublYear.trimmed().isEmpty())
        sql += QStringLiteral(" AND a.publ_year=") + q(args.PublYear.trimmed());
    // the lines without a remark after those with one
    return sql
        + LIB_CopyGroupTail(
            QStringLiteral(
                "i.peri_id, i.location, i.dis_location, %1, m.m_title, m.m_isbn, a.publ_year, "
                "a.cover_vol, a.cover_issue, m.marc_rec_no, a.peri_type, b.peri_price, a.asord_no, "
                "a.publ_code, a.peri_ord_year, a.peri_no")
                .arg(kRemarkExpr),
            QStringLiteral("a.publ_code, a.peri_ord_year, a.asord_no, a.peri_no, i.peri_id, i.location, "
                           "i.dis_location, %1 IS NULL, %1")
                .arg(kRemarkExpr));
}

QString strFinalPeriTypeName(const QString &periType)
{
    const QString name = strIssueTypeText(periType);
    return name.isEmpty() ? QStringLiteral("其他") : name;
}

// Builds the columns in a local list and hands it over only at the end. NothingFound therefore
// replaces lines as well, with an empty list.
FinalSearchStatus enmSearchFinal(const FinalSearchArgs &args, ListColumns &lines)
{
    const QString key = strFinalSearchKey(args.Option, args.Content);
    const FinalSearchStatus refusal = enmCheckFinalArgs(args, key);
    if (refusal != FinalSearchStatus::Found)
        return refusal;
    QString sql = LIB_FinalSearchSql(args, key);
    g_strSQL = sql;
    DbTexts found;
    g_intRet = LIB_DB_SelectTexts(sql, found);
    if (g_intRet != 0)
        return FinalSearchStatus::Failed;
    ListColumns list(kFinColCount);
    list.setResult(std::move(found));
    // The result has moved into the list, so it is read through this reference from here on and no
    // longer through found. The reference must not be used once the list itself is moved away at
    // the end.
    const DbTexts &f = list.result();
    // Each result row is a line of its own. The rows have to be listed before the columns are
    // given, since columns that hold their own texts are filled for the rows listed at that
    // moment.
    for (int r = 0; r < f.rows; ++r)
        list.listRow(r);
    list.showSame(kFinTick, QStringLiteral("0"));
    list.showResult(kFinTitle, kFTitle);
    list.showResult(kFinIssn, kFIssn);
    list.showResult(kFinPublYear, kFPublYear);
    list.showCount(kFinAvailable, kFCopies);
    // The number to process starts out equal to the number available, so an unchanged line takes
    // all its copies and passes the check in enmFinalPass.
    list.showCount(kFinCount, kFCopies);
    // A disposal writes its kind into the remark, so for disposed copies the remark is the kind.
    // In the other view no kind has been chosen yet.
    if (args.View == kFinDisposed)
        list.showResult(kFinKind, kFRemark);
    else
        list.showSame(kFinKind, QString());
    list.showResult(kFinPeriId, kFPeriId);
    list.showResult(kFinLoca, kFLocation);
    list.showResult(kFinDisLoca, kFDisLocation);
    list.showResult(kFinMarcNo, kFMarcNo);
    list.showResult(kFinPrice, kFPrice);
    list.showResult(kFinYear, kFPublYear);
    list.showResult(kFinAsordNo, kFAsordNo);
    list.showResult(kFinPublCode, kFPublCode);
    list.showResult(kFinOrdYear, kFOrdYear);
    list.showResult(kFinRemark, kFRemark);
    const auto column = [&](int c) -> const platform::TextResultColumn & { return f.columns[size_t(c)]; };
    CodeNames places(strGetLocaName);
    CodeNames types(strFinalPeriTypeName);
    // These references stay good while the rows are filled, because the list gives its column
    // vector the full size when it is constructed.
    platform::TextResultColumn &subName = list.made(kFinSubName);
    platform::TextResultColumn &placeName = list.made(kFinPlaceName);
    platform::TextResultColumn &cover = list.made(kFinCover);
    platform::TextResultColumn &type = list.made(kFinPeriType);
    for (platform::TextResultColumn *c : { &subName, &placeName, &cover, &type })
        c->reserve(f.rows);
    QString text;
    // Every turn appends exactly one text to each of the four columns; a skipped one would shift
    // the later texts up against the other columns.
    for (int r = 0; r < f.rows; ++r) {
        subName.appendText(places.name(column(kFLocation).text(r)));
        placeName.appendText(places.name(column(kFDisLocation).text(r)));
        // Volume 12 and issue 3 give "12卷3期". Both marks are written even if a number is blank, so
        // an issue without a volume reads "卷3期".
        text.clear();
        text.append(column(kFCoverVol).text(r))
            .append(u'卷')
            .append(column(kFCoverIssue).text(r))
            .append(u'期');
        cover.appendText(text);
        // The cover has been appended by now, so text is free to serve as scratch for a type that
        // comes as a number.
        type.appendText(types.name(LIB_ResultCellText(f, kFPeriType, r, text)));
    }
    lines = std::move(list);
    return lines.rows() == 0 ? FinalSearchStatus::NothingFound : FinalSearchStatus::Found;
}

FinalSearchStatus enmSearchFinal(const FinalSearchArgs &args, QList<QStringList> &lines)
{
    ListColumns list;
    const FinalSearchStatus status = enmSearchFinal(args, list);
    if (status != FinalSearchStatus::Found && status != FinalSearchStatus::NothingFound)
        return status;
    lines = list.allRowTexts();
    return status;
}

// A column missing from a short list reads as empty, giving empty fields and zero counts. The
// remark is taken exactly as shown because it selects the copies, while the kind is trimmed before
// it becomes their new remark.
FinalLine udtFinalLine(const QStringList &g)
{
    FinalLine l;
    l.PeriId = g.value(kFinPeriId);
    l.Location = g.value(kFinLoca);
    l.DisLocation = g.value(kFinDisLoca);
    l.Remark = g.value(kFinRemark);
    l.Kind = g.value(kFinKind).trimmed();
    l.MarcNo = g.value(kFinMarcNo);
    l.AsordNo = g.value(kFinAsordNo);
    l.PublCode = g.value(kFinPublCode);
    l.OrdYear = g.value(kFinOrdYear);
    l.Cover = g.value(kFinCover);
    l.Available = cellCount(g.value(kFinAvailable));
    l.Count = cellCount(g.value(kFinCount));
    return l;
}

// The second and third values stay empty to hold their positions. The last three join their parts
// with colons, so order year 2019 ends the fourth value with ":2019".
QStringList LIB_FinalLogValues(const FinalLine &l)
{
    const auto [vol, issue] = LIB_SplitCoverText(l.Cover);
    return { l.MarcNo, QString(), QString(), strGetPublName(l.PublCode) + u':' + l.OrdYear,
        l.AsordNo + u':' + strGetLocaName(l.Location),
        strGetLocaName(l.DisLocation) + u':' + vol + u':' + issue };
}

QString strFinalOverMessage(int k)
{
    return QStringLiteral("E第 ") + QString::number(k) + QStringLiteral(" 行处理数大于可处理数，请修改！");
}

// Checks every line and prepares all moves before the transaction starts, so a refusal needs no
// rollback. After the start, each failure rolls back before returning. On Failed out is untouched,
// and on OverCount only its OverLine is set.
FinalPassStatus enmFinalPass(const QList<FinalLine> &lines, bool retrieve, FinalPassOutcome &out)
{
    // The first line over its limit ends the pass: 3 available and 5 asked for at index 1 sets
    // OverLine to 1. Asking for exactly what is available passes.
    for (qsizetype k = 0; k < lines.size(); ++k)
        if (lines[k].Available < lines[k].Count) {
            out.OverLine = int(k);
            return FinalPassStatus::OverCount;
        }
    QList<CopyMoveGroup> groups;
    QList<QStringList> logRows;
    for (const FinalLine &l : lines) {
        CopyMoveGroup g;
        g.PeriId = l.PeriId;
        g.Location = l.Location;
        g.DisLocation = l.DisLocation;
        g.PublCode = l.PublCode;
        g.OrdYear = l.OrdYear;
        g.AsordNo = l.AsordNo;
        // Two lines can differ in their remark alone. Without the remark in the selection, one
        // line could take the copies counted in the other.
        g.ByRemark = true;
        g.Remark = l.Remark;
        g.NewRemark = retrieve ? QString() : l.Kind;
        // A step names the states to take from, the state to give and how many copies. A disposal
        // with count 2 turns two copies in 0, 1 or 2 into 5, and a retrieval gives 2 whatever the
        // state was before the disposal.
        if (retrieve)
            g.Steps.append({ { QStringLiteral("5") }, QStringLiteral("2"), l.Count });
        else
            g.Steps.append({ { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2") },
                QStringLiteral("5"), l.Count });
        groups << g;
        logRows << LIB_FinalLogValues(l);
    }
    if (LIB_DB_BeginTrans() != 0)
        return FinalPassStatus::Failed;
    QList<int> moved;
    if (intMoveGroupCopies(groups, retrieve ? CopyPick::Lowest : CopyPick::Highest, moved) != 0) {
        rollBack();
        return FinalPassStatus::Failed;
    }
    // Adds up what the move reported for each group, so the workload and the outcome rest on
    // copies moved and not on copies asked for.
    int copies = 0;
    for (int n : moved)
        copies += n;
    // The log is written inside the transaction, so that a failure here also undoes the moves and
    // no move stays without its log row.
    if (LIB_WriteOperLogRows(retrieve ? QStringLiteral("50044") : QStringLiteral("50043"), logRows) != 0) {
        rollBack();
        return FinalPassStatus::Failed;
    }
    // Retrieving books no workload. Three lines that moved two copies each are booked as 3 and 6.
    if (!retrieve && LIB_AddWorkQty(QStringLiteral("513"), int(lines.size()), copies, 0) != 0) {
        rollBack();
        return FinalPassStatus::Failed;
    }
    if (LIB_DB_Commit() != 0) {
        rollBack();
        return FinalPassStatus::Failed;
    }
    // A fresh outcome replaces the old one as a whole, which also sets an OverLine left from an
    // earlier refusal back to -1.
    FinalPassOutcome done;
    done.Lines = int(lines.size());
    done.Moved = copies;
    out = done;
    return FinalPassStatus::Done;
}

// Overwrites the shared print globals. Row 0 holds the captions and column 0 the MARC record
// number without a caption, so ticked line r lands in row r + 1.
FinalListTotals LIB_FillFinalPrintTable(const QList<QStringList> &ticked)
{
    static const char *kCaptions[12] = { "", "订户", "分配地", "刊名", "ISSN", "出版年度", "卷期信息",
        "期类型", "可处理复本", "处理复本", "处理方式", "价格" };
    FinalListTotals totals;
    totals.Rows = int(ticked.size());
    g_varPrintData.redim(11, totals.Rows);
    g_lngPrintCols = 11;
    g_lngPrintRows = totals.Rows;
    for (int c = 1; c <= 11; ++c)
        g_varPrintData.set(c, 0, QString::fromUtf8(kCaptions[c]));
    for (int r = 0; r < totals.Rows; ++r) {
        const QStringList &line = ticked[r];
        g_varPrintData.set(0, r + 1, line.value(kFinMarcNo));
        // Grid columns 2 to 11 move one place left, which drops the tick. The price stands further
        // right in the grid and is copied on its own.
        for (int c = 1; c <= 10; ++c)
            g_varPrintData.set(c, r + 1, line.value(c + 1));
        g_varPrintData.set(11, r + 1, line.value(kFinPrice));
        totals.Copies += cellCount(line.value(kFinCount));
        // a price in whole cents, so that the total adds up exactly
        bool ok = false;
        const double price = line.value(kFinPrice).trimmed().toDouble(&ok);
        // "12.35" adds 1235. A blank or unreadable price adds nothing, though its line still
        // counts in the rows and copies.
        if (ok)
            totals.Cents += std::llround(price * 100.0);
    }
    return totals;
}

QStringList LIB_FinalListInfo(int view, const QString &placeText, const FinalListTotals &totals,
    const QString &today, const QString &workerNo)
{
    const qint64 cents = totals.Cents;
    // The sign is written apart because quotient and remainder are taken from the absolute value:
    // -5 cents gives "-0.05". Padding the remainder to two digits makes 1205 read "12.05" and not
    // "12.5".
    const QString amount = QStringLiteral("%1%2.%3")
                               .arg(cents < 0 ? QStringLiteral("-") : QString())
                               .arg(std::llabs(cents) / 100)
                               .arg(std::llabs(cents) % 100, 2, 10, QChar(u'0'));
    return { QStringLiteral("过刊最终处理清单"), QStringLiteral("处理日期：") + today,
        QStringLiteral("分配地：") + placeText,
        view == kFinToDispose ? QStringLiteral("清单类型：处理") : QStringLiteral("清单类型：已处理"),
        QString(), QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + workerNo,
        QStringLiteral("总计：%1 种 %2 本").arg(totals.Rows).arg(totals.Copies) + amount
            + QStringLiteral("元") };
}
