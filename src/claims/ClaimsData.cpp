/*
 * Finds issues that subscribers still miss, records claims for them, and prepares the claim list
 * and the mail to a supplier. A search goes from LackSearchArgs through an SQL text to LackRow
 * values, which LIB_LackGridTexts turns into grid rows; the print table, the totals and the claim
 * sheet are then made from those grid texts, not from the database. Statements and return codes
 * pass through the shared g_strSQL and g_intRet. Functions that write to the database open their
 * own transaction and roll it back on failure.
 */
#include "claims/ClaimsData.h"

#include "checkin/ClaimRule.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/FileNames.h"
#include "foundation/LibDb.h"
#include "foundation/MailQueue.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/TextHelpers.h"
#include "marc/SearchKeys.h"
#include "printing/PrintTable.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <utility>

namespace {

const QString kSubNumberPath = QStringLiteral("99");

// Every value put into a statement here goes through this quoting or, for copies, is formatted
// from a number.
QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

// Columns of the late-issue statement.
enum SqlCol {
    // The order must match the SELECT list of LIB_LackSearchSql, as issueRow reads by position. A
    // column added to one must be added at the same place in the other.
    sPeriId,
    sPublCode,
    sLocation,
    sOrdYear,
    sAsordNo,
    sTitle,
    sIssn,
    sPublYear,
    sCoverVol,
    sCoverIssue,
    sExpectDate,
    sOrdered,
    sSecond,
    sThird,
    sMarcNo,
    sFreq,
    sPeriNo,
    sPrice,
    sRemark,
    sReceived,
    sClaims,
    sLastClaim,
    sShelf,
};

// Columns of the not-checked-in statement.
enum UncheckedCol { uPublCode, uLocation, uOrdYear, uAsordNo, uTitle, uIssn, uMarcNo, uFreq, uPrice };

// The conditions that an order line and subscriber of a year's batches satisfy: supplier,
// year, subscriber and a subscription number typed on path "99". `line` is the alias of
// a table that holds the order line key, `loca` that of the subscriber.
QString lineConditions(const LackSearchArgs &args, const QString &line, const QString &loca)
{
    // An empty option adds no condition. Each part begins with " AND ", so the text can only
    // follow an existing WHERE clause.
    QString sql;
    if (!args.PublCode.isEmpty())
        sql += QStringLiteral(" AND %1.publ_code=%2").arg(line, q(args.PublCode));
    if (!args.Year.isEmpty())
        sql += LIB_YearBatchCondition(line + QStringLiteral(".peri_ord_year"), args.Year);
    if (!args.Location.isEmpty())
        sql += QStringLiteral(" AND %1.location=%2").arg(loca, q(args.Location));
    if (!args.Key.isEmpty() && args.PathCode == kSubNumberPath)
        sql += QStringLiteral(" AND %1.asord_no=%2").arg(line, q(args.Key));
    return sql;
}

// The conditions of the options shared by both searches: those of the line and subscriber,
// the claim date of show type 0, and those of the order item (`item`) and its record (m).
QString optionConditions(
    const LackSearchArgs &args, const QString &line, const QString &item, const QString &loca)
{
    QString sql = lineConditions(args, line, loca);
    // The aliases a and m are fixed here, so a statement using these conditions must give them to
    // suitable tables; for the claim date, a has to be the issue table.
    if (args.ShowType == kShowDue && !args.Today.isEmpty())
        sql += QStringLiteral(" AND a.aslack_date<%1").arg(q(args.Today));
    if (!args.DocType.isEmpty())
        sql += QStringLiteral(" AND m.doc_type_code=") + q(args.DocType);
    if (!args.GetMode.isEmpty())
        sql += QStringLiteral(" AND %1.get_mode_code=%2").arg(item, q(args.GetMode));
    // Any path other than the subscription number is looked up in the record index by prefix. The
    // pattern helper must escape with "!", the character named in the ESCAPE clause.
    if (!args.Key.isEmpty() && args.PathCode != kSubNumberPath)
        sql += QStringLiteral(
            " AND m.marc_rec_no IN (SELECT marc_rec_no FROM marc_idx WHERE marc_idx_grp=%1 AND "
            "marc_idx_cont LIKE %2 ESCAPE '!')")
                   .arg(q(args.PathCode), q(LIB_LikePrefixPattern(args.Key)));
    return sql;
}

// Volume 12 and issue 3 give "12卷3期".
QString cover(const QString &vol, const QString &issue)
{
    return vol + QStringLiteral("卷") + issue + QStringLiteral("期");
}

// Shelf is left empty here, because intSearchLack fills it from its cache of worked-out texts.
LackRow issueRow(const DbResult &r, int i)
{
    LackRow row;
    row.PeriId = r.text(sPeriId, i);
    row.PublCode = r.text(sPublCode, i);
    row.Location = r.text(sLocation, i);
    row.OrdYear = r.text(sOrdYear, i);
    row.AsordNo = r.text(sAsordNo, i);
    row.Title = r.text(sTitle, i);
    row.Issn = r.text(sIssn, i);
    row.PublYear = r.text(sPublYear, i);
    row.Cover = cover(r.text(sCoverVol, i), r.text(sCoverIssue, i));
    row.ExpectDate = r.text(sExpectDate, i);
    row.Ordered = r.value(sOrdered, i).toInt();
    row.Second = r.value(sSecond, i).toInt();
    row.Third = r.value(sThird, i).toInt();
    row.MarcNo = r.text(sMarcNo, i);
    row.Freq = r.text(sFreq, i);
    row.Price = r.value(sPrice, i).toDouble();
    row.Remark = r.text(sRemark, i);
    row.Received = r.value(sReceived, i).toInt();
    row.Claims = r.value(sClaims, i).toInt();
    row.LastClaim = r.text(sLastClaim, i);
    return row;
}

// Each place with a label as its name, ":" and the label, one after another.
QString shelfMarks(const QString &places)
{
    QString out;
    for (const QString &place : places.split(u'\n', Qt::SkipEmptyParts)) {
        // The tab parts the place code from its label. A place with a blank label is dropped, so
        // "A", tab, "K1", line feed, "B", tab gives only the name of A with ":K1".
        const qsizetype tab = place.indexOf(u'\t');
        const QString label = tab < 0 ? QString() : place.mid(tab + 1);
        if (!label.trimmed().isEmpty())
            out += strGetLocaName(place.left(tab)) + u':' + label;
    }
    return out;
}

// Show type 0 lists an issue once the interval since its latest claim has passed; with no
// claim yet, or three and more, the issue's claim date (tested by the statement) decides.
bool dueToday(const LackRow &row, const QDate &today)
{
    // The claims switch is set without a look at the row, since the statement has already limited
    // the result to order items with aslack_ysno='1'.
    ClaimSettings settings;
    settings.ClaimsOn = true;
    settings.SecondDays = row.Second;
    settings.ThirdDays = row.Third;
    const std::optional<QDate> due = dtmListedDueAgain(row.Claims, row.LastClaim, settings);
    // No date means no interval is running, so the row stays; otherwise the due date itself
    // already counts as due.
    return !due || today >= *due;
}

// The number a grid text begins with; 0 for an empty or other text.
double leadingNumber(const QString &text)
{
    return LIB_Val(text);
}

using tableexport::XlsxColumn;

// The columns of the claim letter's workbook: the claims and copies are numbers a supplier
// can total, the subscription number, ISSN, year and issue texts as the grid has them.
const QList<std::pair<QString, XlsxColumn>> &claimSheetColumns()
{
    static const QList<std::pair<QString, XlsxColumn>> columns {
        { QStringLiteral("征订号"), XlsxColumn::Text },
        { QStringLiteral("刊名"), XlsxColumn::Text },
        { QStringLiteral("ISSN"), XlsxColumn::Text },
        { QStringLiteral("出版年度"), XlsxColumn::Text },
        { QStringLiteral("卷期信息"), XlsxColumn::Text },
        { QStringLiteral("应到日期"), XlsxColumn::Text },
        { QStringLiteral("催缺次数"), XlsxColumn::Number },
        { QStringLiteral("应到复本"), XlsxColumn::Number },
        { QStringLiteral("实到复本"), XlsxColumn::Number },
        { QStringLiteral("未到复本"), XlsxColumn::Number },
    };
    return columns;
}

} // namespace

// Captions in the order of the grid columns. The list counts from 0 and the columns from 1, so
// column c has caption c - 1, as LIB_FillLackPrintTable reads it.
QStringList LIB_LackCaptions()
{
    return { QStringLiteral("是否催缺"), QStringLiteral("发行商"), QStringLiteral("订户"),
        QStringLiteral("年度批次"), QStringLiteral("征订号"), QStringLiteral("刊名"), QStringLiteral("ISSN"),
        QStringLiteral("出版年度"), QStringLiteral("卷期信息"), QStringLiteral("应到日期"),
        QStringLiteral("催缺次数"), QStringLiteral("应到复本"), QStringLiteral("实到复本"),
        QStringLiteral("催缺复本"), QStringLiteral("经手人"), QStringLiteral("催缺日期"),
        QStringLiteral("说明"), QStringLiteral("PeriID<H>"), QStringLiteral("Location<H>"),
        QStringLiteral("MarcNo<H>"), QStringLiteral("出版频率"), QStringLiteral("排架号"),
        QStringLiteral("单价"), QStringLiteral("卷期说明"), QStringLiteral("PublCode<H>") };
}

// Returns a message code, or an empty text if the search may go on. Blank input is accepted only
// when another option narrows the search; otherwise it gives "EQK001". Input that yields no search
// key gives "EBM003".
QString strLackSearchRefusal(
    const QString &text, int pathPos, const QString &pathCode, bool anyOption, QString &key)
{
    // Cleared first, so that blank or refused input cannot leave the key of an earlier search.
    key.clear();
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return anyOption ? QString() : QStringLiteral("EQK001");
    key = strCataSearchKey(typed, pathPos, pathCode);
    return key.isEmpty() ? QStringLiteral("EBM003") : QString();
}

// The received copies are the stored count of each issue and subscriber (m_peri_item_qty,
// kept by the copies' triggers), so the statement reads one number per issue and subscriber
// of the year; the claims and the shelf marks are grouped once and joined to the rows that
// still miss copies. The subscribers come first (CROSS JOIN keeps SQLite to that order): the
// line conditions pick them, their issues are read by the line key, and the order item, the
// record, the claims and the shelf marks are looked up for the missing ones only.
QString LIB_LackSearchSql(const LackSearchArgs &args)
{
    QString sql = QStringLiteral(
        "SELECT a.peri_id, a.publ_code, c.location, a.peri_ord_year, a.asord_no, m.m_title, m.m_isbn, "
        "a.publ_year, a.cover_vol, a.cover_issue, a.expect_date, COALESCE(c.sub_peri_qty,0) AS sub_peri_qty, "
        "COALESCE(b.aslack_second,0) AS aslack_second, COALESCE(b.aslack_third,0) AS aslack_third, "
        "m.marc_rec_no, b.publ_freq, a.peri_no, COALESCE(b.peri_price,0) AS peri_price, a.remark, "
        "COALESCE(n.item_qty,0) AS received, COALESCE(k.claims,0) AS claims, k.last_claim, s.shelf "
        "FROM m_sub_ord_lst c CROSS JOIN m_peri_chk_vol a "
        "LEFT JOIN m_peri_item_qty n ON n.peri_id=a.peri_id AND n.location=c.location "
        "CROSS JOIN m_peri_ord_detl b CROSS JOIN marc m "
        "LEFT JOIN (SELECT r.peri_id, r.location, COUNT(*) AS claims, MAX(r.aslack_detl_date) AS last_claim "
        "FROM m_aslack_rec r GROUP BY r.peri_id, r.location) k ON k.peri_id=a.peri_id AND "
        "k.location=c.location "
        // The shelf marks as one text: place and label apart by a tab, the places by a line feed.
        "LEFT JOIN (SELECT d.publ_code, d.peri_ord_year, d.asord_no, d.location, "
        "string_agg(d.dist_loca||'\t'||d.label, '\n') AS shelf FROM m_peri_ord_dist_lst d WHERE 1=1");
    // The same conditions are repeated inside the grouping. They do not change the result, as the
    // join to c compares the full line key and location, but they keep the grouping to the lines
    // searched for. "WHERE 1=1" above gives the conditions a clause to follow.
    sql += lineConditions(args, QStringLiteral("d"), QStringLiteral("d"));
    // The last condition keeps only rows that miss copies. A missing count row is taken as 0
    // received: 3 ordered with no row is listed, 3 ordered with 3 received is not.
    sql += QStringLiteral(
        " GROUP BY d.publ_code, d.peri_ord_year, d.asord_no, d.location) s ON s.publ_code=c.publ_code AND "
        "s.peri_ord_year=c.peri_ord_year AND s.asord_no=c.asord_no AND s.location=c.location "
        "WHERE a.publ_code=c.publ_code AND a.peri_ord_year=c.peri_ord_year AND a.asord_no=c.asord_no "
        "AND b.publ_code=c.publ_code AND b.peri_ord_year=c.peri_ord_year AND b.asord_no=c.asord_no "
        "AND m.marc_rec_no=b.marc_rec_no AND b.aslack_ysno='1' AND a.finish_flag='0' "
        "AND COALESCE(c.sub_peri_qty,0)>COALESCE(n.item_qty,0)");
    // The line and subscriber are both tested on c, the table read first, so the conditions cut
    // down the rows before the issues are joined.
    sql += optionConditions(args, QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("c"));
    // A later issue of the line with a copy for the subscriber has a row of its count.
    if (args.ShowType == kShowGaps)
        sql += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM m_peri_chk_vol v JOIN m_peri_item_qty i ON i.peri_id=v.peri_id WHERE "
            "v.publ_code=a.publ_code AND v.peri_ord_year=a.peri_ord_year AND v.asord_no=a.asord_no AND "
            "v.peri_no>a.peri_no AND i.location=c.location)");
    // The issue id and location settle the order among equal issue numbers, so the list comes out
    // the same each time.
    return sql + QStringLiteral(" ORDER BY a.peri_no, a.peri_id, c.location");
}

QString LIB_UncheckedSearchSql(const LackSearchArgs &args)
{
    // In this statement a is the order item and not an issue, so the claim date condition must not
    // be added. Clearing the date and fixing the show type on a copy makes sure of that.
    LackSearchArgs noDate = args;
    noDate.Today.clear();
    noDate.ShowType = kShowUnchecked;
    return QStringLiteral("SELECT a.publ_code, c.location, a.peri_ord_year, a.asord_no, m.m_title, m.m_isbn, "
                          "m.marc_rec_no, "
                          "a.publ_freq, COALESCE(a.peri_price,0) AS peri_price FROM m_peri_ord_detl a JOIN "
                          "m_peri_chk_cfg c ON "
                          "c.publ_code=a.publ_code AND c.peri_ord_year=a.peri_ord_year AND "
                          "c.asord_no=a.asord_no JOIN marc m ON "
                          "m.marc_rec_no=a.marc_rec_no WHERE c.finish_flag='0'")
        + optionConditions(noDate, QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("c"));
}

// Fills `rows` only after a successful read; on failure it returns -1 and the caller's rows stay
// as they were. The show type decides between order lines and single issues.
int intSearchLack(const LackSearchArgs &args, QVector<LackRow> &rows)
{
    DbResult r;
    if (args.ShowType == kShowUnchecked) {
        g_strSQL = LIB_UncheckedSearchSql(args);
        if ((g_intRet = LIB_DB_SelectEx(g_strSQL, r)) != 0)
            return -1;
        QVector<LackRow> out;
        out.reserve(r.rowCount);
        for (int i = 0; i < r.rowCount; ++i) {
            LackRow row;
            // Marks a row that stands for a whole order line. LIB_LackGridTexts then leaves its
            // issue columns blank.
            row.IssueRow = false;
            row.PublCode = r.text(uPublCode, i);
            row.Location = r.text(uLocation, i);
            row.OrdYear = r.text(uOrdYear, i);
            row.AsordNo = r.text(uAsordNo, i);
            row.Title = r.text(uTitle, i);
            row.Issn = r.text(uIssn, i);
            row.MarcNo = r.text(uMarcNo, i);
            row.Freq = r.text(uFreq, i);
            row.Price = r.value(uPrice, i).toDouble();
            out.append(row);
        }
        rows = std::move(out);
        return 0;
    }
    g_strSQL = LIB_LackSearchSql(args);
    if ((g_intRet = LIB_DB_SelectEx(g_strSQL, r)) != 0)
        return -1;
    const QDate today = QDate::fromString(args.Today, QStringLiteral("yyyy-MM-dd"));
    QVector<LackRow> out;
    out.reserve(r.rowCount);
    // the shelf marks of a subscriber line come with each of its issues
    QHash<QString, QString> shelves;
    for (int i = 0; i < r.rowCount; ++i) {
        LackRow row = issueRow(r, i);
        const QString places = r.text(sShelf, i);
        // Keyed by the raw text from the statement, so lines with equal places share one entry and
        // the location names are looked up once for each different text.
        auto shelf = shelves.constFind(places);
        if (shelf == shelves.constEnd())
            shelf = shelves.insert(places, shelfMarks(places));
        row.Shelf = *shelf;
        // For the due list a row must pass both tests: the statement has compared the issue's
        // claim date, and dueToday checks the interval since the latest claim. Other show types
        // take every row.
        if (args.ShowType != kShowDue || dueToday(row, today))
            out.append(row);
    }
    rows = std::move(out);
    return 0;
}

QStringList LIB_LackGridTexts(const LackRow &row, const QString &worker, const QString &today)
{
    // One text more than there are columns, so that the column numbers can be used as indexes
    // directly.
    QStringList t;
    for (int c = 0; c <= kLackCols; ++c)
        t.append(QString());
    t[kLackTick] = QStringLiteral("0");
    t[kLackPubl] = strGetPublName(row.PublCode);
    t[kLackLoca] = strGetLocaName(row.Location);
    t[kLackOrdYear] = row.OrdYear;
    t[kLackAsordNo] = row.AsordNo;
    t[kLackTitle] = row.Title;
    t[kLackIssn] = row.Issn;
    // Worker and date belong to the claim about to be made, not to an earlier one; these columns
    // are filled for every row.
    t[kLackWorker] = worker;
    t[kLackClaimDate] = today;
    t[kLackLocation] = row.Location;
    t[kLackMarcNo] = row.MarcNo;
    t[kLackFreq] = strGetFreqName(row.Freq);
    t[kLackPrice] = QString::number(row.Price);
    t[kLackPublCode] = row.PublCode;
    // An order line has no issue behind it, so cover, dates, counts and issue id stay empty.
    if (!row.IssueRow)
        return t;
    t[kLackPublYear] = row.PublYear;
    t[kLackCover] = row.Cover;
    t[kLackExpectDate] = row.ExpectDate;
    t[kLackClaims] = QString::number(row.Claims);
    t[kLackOrdered] = QString::number(row.Ordered);
    t[kLackReceived] = QString::number(row.Received);
    t[kLackToClaim] = QString::number(row.toClaim());
    t[kLackPeriId] = row.PeriId;
    t[kLackShelf] = row.Shelf;
    t[kLackIssueRemark] = row.Remark;
    return t;
}

// --- claims ------------------------------------------------------------------------

int intRecordClaims(const QVector<ClaimEntry> &entries)
{
    // All entries are recorded or none: if the third of five fails, the first two are undone. An
    // empty list commits an empty transaction and returns 0.
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    for (const ClaimEntry &e : entries) {
        g_strSQL = QStringLiteral(" INSERT INTO m_aslack_rec(peri_id,location,aslack_detl_date,aslack_wkr,"
                                  "aslack_detl_qty,remark) VALUES  ( %1,%2,%3,%4,%5,%6 )")
                       .arg(q(e.PeriId), q(e.Location), q(e.Date), q(e.Worker), QString::number(e.Qty),
                           q(e.Remark));
        if ((g_intRet = LIB_DB_Execute(g_strSQL, 0)) != 0) {
            LIB_DB_Rollback();
            return -1;
        }
    }
    // A failed commit is rolled back too, so that no transaction stays open for the next caller.
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

// --- claim list --------------------------------------------------------------------

LackTotals LIB_FillLackPrintTable(const QList<QStringList> &rows)
{
    // Position c names the grid column printed in column c. Position 0 carries the record number
    // with each row but gets no caption. An added column needs lastCol raised as well.
    static const int fromGrid[] = { kLackMarcNo, kLackPubl, kLackLoca, kLackOrdYear, kLackAsordNo, kLackTitle,
        kLackIssn, kLackPublYear, kLackCover, kLackExpectDate, kLackClaims, kLackOrdered, kLackReceived,
        kLackToClaim, kLackWorker, kLackClaimDate, kLackRemark, kLackFreq, kLackShelf, kLackPrice };
    constexpr int lastCol = 19;
    const QStringList captions = LIB_LackCaptions();
    g_lngPrintCols = lastCol;
    g_lngPrintRows = int(rows.size());
    // The rows start at 1 because row 0 holds the captions, so grid row i is written to i + 1.
    g_varPrintData.redim(lastCol, g_lngPrintRows);
    for (int c = 1; c <= lastCol; ++c)
        g_varPrintData.set(c, 0, captions[fromGrid[c] - 1]);
    LackTotals totals;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        for (int c = 0; c <= lastCol; ++c)
            g_varPrintData.set(c, i + 1, row.value(fromGrid[c]));
        // Taken from the grid text, so the total follows what the grid shows. A row of 3 copies at
        // 12.5 adds 1 to the titles, 3 to the copies and 37.5 to the money; blank cells count as
        // 0.
        const double copies = leadingNumber(row.value(kLackToClaim));
        ++totals.Rows;
        totals.Copies += int(copies);
        totals.Money += copies * leadingNumber(row.value(kLackPrice));
    }
    return totals;
}

QStringList LIB_LackListInfo(
    const QString &publText, const QString &today, const QString &worker, const LackTotals &totals)
{
    // The lines are told apart by position, so the two empty ones must stay to keep the lines
    // after them in place.
    return { QStringLiteral("催缺清单"), QStringLiteral("催缺日期：") + today,
        QStringLiteral("发行商：") + publText, QString(), QString(),
        QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + worker,
        QStringLiteral("总计：%1 种 %2 册 %3 元")
            .arg(totals.Rows)
            .arg(totals.Copies)
            .arg(totals.Money, 0, 'f', 2) };
}

// --- claim letter ------------------------------------------------------------------

QStringList LIB_ClaimSheetCaptions()
{
    // Captions come from the same table as the cell kinds used by intQueueClaimLetter, so the two
    // stay in step.
    QStringList captions;
    for (const auto &column : claimSheetColumns())
        captions << column.first;
    return captions;
}

QList<QStringList> LIB_ClaimSheetRows(const QList<QStringList> &rows, const QString &supplierCode)
{
    QList<QStringList> out;
    for (const QStringList &row : rows) {
        // Compared by the hidden code column, not by the name shown, so suppliers with equal names
        // stay apart.
        if (row.value(kLackPublCode) != supplierCode)
            continue;
        QStringList cells;
        for (int c = kLackOrdYear; c <= kLackToClaim; ++c)
            cells.append(row.value(c));
        out.append(cells);
    }
    return out;
}

// Depends on the folder and supplier name alone, so a second letter for the same supplier in the
// same folder gets the same path.
QString strClaimWorkbookPath(const QString &tempFolder, const QString &supplier)
{
    return QDir(tempFolder).filePath(LIB_FitFileName(LIB_SafeFileName(supplier), QStringLiteral(".xlsx")));
}

QString strClaimSubject(const QString &library)
{
    return library + QStringLiteral(" 催缺期刊列表");
}

QString strClaimBody(const QString &library, const QString &today)
{
    return library
        + QStringLiteral(" 催缺单 \r\n数据详见附件，格式为xlsx文件，数据格式未加密。\r\n催缺日期： ") + today
        + QStringLiteral("\r\n联系电话：");
}

// The workbook is written and read back before the transaction begins, so a file error needs no
// rollback and no transaction stays open during the file work.
int intQueueClaimLetter(
    const ClaimLetter &letter, const tableexport::RowSource &sheet, const QString &path, QString *id)
{
    const QString proc = QStringLiteral("intQueueClaimLetter");
    QList<XlsxColumn> kinds;
    for (const auto &column : claimSheetColumns())
        kinds << column.second;
    // The writer returns an error text, and an empty one means success. The text is stored in the
    // error state for the caller to report.
    const QString written = tableexport::writeXlsx(path, {}, sheet, kinds, filewrite::Readers::Owner);
    if (!written.isEmpty()) {
        LIB_SetErrState(errFileWrite, 0, written, proc);
        return -1;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LIB_SetErrState(errFileWrite, 0, file.errorString(), proc);
        return -1;
    }
    MailQueueRow row;
    row.prefix = QStringLiteral("ASLACK");
    row.email = letter.Email;
    row.name = letter.Sender;
    row.subject = letter.Subject;
    row.body = letter.Body;
    // The mail shows the supplier's name as given; the cleaned name is used only for the file on
    // disk.
    row.attachmentName = letter.Supplier + QStringLiteral(".xlsx");
    // The queue row carries the bytes themselves, so the mail does not depend on the file after
    // this point.
    row.attachment = file.readAll();
    file.close();
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // The commit is tried only if queueing succeeded; a failure of either one leads to the same
    // rollback.
    if (LIB_QueueMail(row, id) != 0 || LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}
