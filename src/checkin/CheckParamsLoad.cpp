/*
 * Fills the parameters dialog's values for one order line and one subscriber from three sources
 * read in turn: the choice lists, the order item and the settings row. The order item is matched
 * against the lists just loaded, and the settings fall back on the copies given by the caller, so
 * the sequence matters. Empty columns get defaults, mostly drawn from the order year; a missing
 * row is no error, while a failed select or an unreadable date ends the load with -1.
 */
#include "checkin/CheckParamsLoad.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/TextHelpers.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr long kRunErrTypeMismatch = 13;

// Columns of the order item as loaded.
enum OrdCol {
    // These positions follow the SELECT list in loadOrderItem one for one. Values are read by
    // position, so a column added or moved in one place must change in the other, or fields
    // silently swap.
    kOrdFstReceDate,
    kOrdQtyOfYear,
    kOrdChkBgnDate,
    kOrdDaysOfItems,
    kOrdAttachment,
    kOrdQtyOfVol,
    kOrdAslackYsno,
    kOrdDaysOfAslack,
    kOrdAslackSecond,
    kOrdAslackThird,
    kOrdBindItemQty,
    kOrdBookSizeCode,
    kOrdCarrierCode,
    kOrdMarcRecNo,
    kOrdCode1,
};

// Columns of the settings row as loaded.
enum CfgCol {
    // Same pairing with the SELECT list in loadSettings: the order here must match it exactly.
    kCfgBeginDate,
    kCfgEndDate,
    kCfgAutoUpdateLoca,
    kCfgBegVol,
    kCfgBegIssue,
    kCfgBegTotalIssue,
    kCfgBindYsno,
    kCfgBindCopyQty,
    kCfgPresCopyQty,
    kCfgExchCopyQty,
    kCfgIssueKeepQty,
    kCfgColor,
    kCfgFrame,
    kCfgFinishFlag,
    kCfgIssueContinue,
    kCfgVolBegIssue,
};

// A stored date, or the default when it is empty; false with the error pending when the
// text is not a date.
bool storedDate(const QString &text, const QDate &fallback, QDate &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = fallback;
        return true;
    }
    // The whole text must fit the pattern, so "2024-02-30" or a date followed by a time fails here
    // instead of being replaced by the default.
    const QDate d = QDate::fromString(t, kDateFormat);
    if (!d.isValid()) {
        LIB_SetRunError(kRunErrTypeMismatch, QStringLiteral("日期无效：%1").arg(t));
        return false;
    }
    out = d;
    return true;
}

// A flag that is on when stored as "1", or when nothing is stored and it defaults to on.
bool storedFlag(const QString &text, bool whenEmpty)
{
    const QString t = text.trimmed();
    // Blank text counts as nothing stored; any text other than "1" is off, whatever the default.
    return t.isEmpty() ? whenEmpty : t == u"1";
}

QStringList column0(const DbResult &r)
{
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i)
        out << r.text(0, i);
    return out;
}

int loadLists(CheckParamsLists &lists)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT DISTINCT attachment FROM m_peri_ord_detl"), r) != 0)
        return -1;
    // Each list is handed over right after its own select, since r is reused by the next one.
    lists.Attachments = r;
    if (LIB_DB_Select(QStringLiteral("SELECT book_size_code, book_size_name FROM book_size WHERE "
                                     "code_use_flag='1' ORDER BY book_size_code"),
            r)
        != 0)
        return -1;
    lists.BookSizes = r;
    if (LIB_DB_Select(QStringLiteral("SELECT DISTINCT color FROM m_peri_chk_cfg ORDER BY color"), r) != 0)
        return -1;
    lists.Colors = column0(r);
    if (LIB_DB_Select(QStringLiteral("SELECT DISTINCT frame FROM m_peri_chk_cfg ORDER BY frame"), r) != 0)
        return -1;
    lists.Frames = column0(r);
    return 0;
}

int loadOrderItem(
    const ChkLineKey &line, const QDate &newYear, const CheckParamsLists &lists, CheckParamsLoaded &out)
{
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT fst_rece_date, qty_of_year, chk_bgn_date, days_of_items, "
                           "attachment, qty_of_vol, aslack_ysno, days_of_aslack, aslack_second, "
                           "aslack_third, bind_item_qty, book_size_code, carrier_code, marc_rec_no, "
                           "code1 FROM m_peri_ord_detl WHERE publ_code=? AND peri_ord_year=? AND "
                           "asord_no=?"),
            { line.PublCode, line.OrdYear, line.AsordNo }, r)
        != 0)
        return -1;
    // Without exactly one order item the values and both list indexes keep their initial state,
    // and the caller goes on to the settings.
    if (r.rowCount != 1)
        return 0;
    CheckParamsInput &v = out.Values;
    const auto t = [&r](int c) { return r.text(c, 0); };
    // A first receipt value that reads as 0, an empty one included, becomes "1"; other text is
    // kept as stored.
    v.FstReceDate = LIB_Val(t(kOrdFstReceDate)) == 0 ? QStringLiteral("1") : t(kOrdFstReceDate);
    v.QtyOfYear = t(kOrdQtyOfYear);
    if (!storedDate(t(kOrdChkBgnDate), newYear, v.ChkBgnDate))
        return -1;
    v.DaysOfItems = t(kOrdDaysOfItems);
    v.Attachment = t(kOrdAttachment);
    out.AttachmentIndex = intFindInArray(lists.Attachments, v.Attachment);
    v.QtyOfVol = t(kOrdQtyOfVol);
    v.AslackYsno = storedFlag(t(kOrdAslackYsno), true);
    v.DaysOfAslack = t(kOrdDaysOfAslack);
    v.AslackSecond = t(kOrdAslackSecond);
    v.AslackThird = t(kOrdAslackThird);
    v.BindItemQty = t(kOrdBindItemQty);
    const QString size = t(kOrdBookSizeCode).trimmed();
    // An order item without a size takes the first active one, if there is any. A stored code that
    // is not among the active sizes gives -1, and the value below then becomes empty rather than
    // keeping that code.
    out.BookSizeIndex
        = size.isEmpty() ? (lists.BookSizes.rowCount > 0 ? 0 : -1) : intFindInArray(lists.BookSizes, size);
    v.BookSizeCode = out.BookSizeIndex >= 0 ? lists.BookSizes.text(0, out.BookSizeIndex) : QString();
    v.CarrierCode = t(kOrdCarrierCode);
    v.MarcRecNo = t(kOrdMarcRecNo);
    v.Roman = t(kOrdCode1) == u"1";
    return 0;
}

int loadSettings(
    const ChkLineKey &line, const QString &location, const QDate &newYear, CheckParamsLoaded &out)
{
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral("SELECT begin_date, end_date, auto_update_loca, beg_vol, beg_issue, "
                           "beg_total_issue, bind_ysno, bind_copy_qty, pres_copy_qty, exch_copy_qty, "
                           "issue_keep_qty, color, frame, finish_flag, issue_continue, vol_beg_issue "
                           "FROM m_peri_chk_cfg WHERE publ_code=? AND peri_ord_year=? AND asord_no=? "
                           "AND location=?"),
            { line.PublCode, line.OrdYear, line.AsordNo, location }, r)
        != 0)
        return -1;
    CheckParamsInput &v = out.Values;
    const QDate newYearsEve(newYear.year(), 12, 31);
    // No settings row yet: for order year "2024" the period runs from 2024-01-01 to 2024-12-31,
    // and the binding copies equal the subscriber's copies. CfgExists tells the two cases apart
    // afterwards.
    if (r.rowCount != 1) {
        v.BeginDate = newYear;
        v.EndDate = newYearsEve;
        v.AutoUpdateLoca = true;
        v.BindYsno = true;
        v.BindCopyQty = QString::number(v.SubPeriQty);
        v.CfgExists = false;
        return 0;
    }
    const auto t = [&r](int c) { return r.text(c, 0); };
    // The first unreadable date stops the check, so its error is the one left pending.
    if (!storedDate(t(kCfgBeginDate), newYear, v.BeginDate)
        || !storedDate(t(kCfgEndDate), newYearsEve, v.EndDate))
        return -1;
    v.AutoUpdateLoca = storedFlag(t(kCfgAutoUpdateLoca), true);
    v.BegVol = t(kCfgBegVol);
    v.BegIssue = t(kCfgBegIssue);
    v.BegTotalIssue = t(kCfgBegTotalIssue);
    v.BindYsno = storedFlag(t(kCfgBindYsno), true);
    const bool unsaved = t(kCfgFinishFlag).trimmed() == u"0";
    // A zero or empty quantity is replaced only while finish_flag is "0". With 3 subscribed copies
    // and a stored 0, flag "0" gives "3", but flag "1" keeps the stored 0 as a deliberate choice.
    v.BindCopyQty = r.value(kCfgBindCopyQty, 0).toDouble() == 0 && unsaved ? QString::number(v.SubPeriQty)
                                                                           : t(kCfgBindCopyQty);
    v.PresCopyQty = t(kCfgPresCopyQty);
    v.ExchCopyQty = t(kCfgExchCopyQty);
    v.IssueKeepQty = t(kCfgIssueKeepQty);
    v.Color = t(kCfgColor);
    v.Frame = t(kCfgFrame);
    // Unlike the flags read through storedFlag, an empty value here means off.
    v.IssueContinue = t(kCfgIssueContinue).trimmed() == u"1";
    v.VolBegIssue = t(kCfgVolBegIssue);
    v.CfgExists = true;
    return 0;
}

} // namespace

int intLoadCheckParams(const ChkLineKey &line, const QString &location, const QString &publFreq,
    int subPeriQty, CheckParamsLists &lists, CheckParamsLoaded &out)
{
    // Starts from a fresh result so nothing of a previously loaded line survives. The copies must
    // be set before loadSettings, which uses them as a default.
    out = CheckParamsLoaded {};
    out.Values.Line = line;
    out.Values.Location = location;
    out.Values.PublFreq = publFreq;
    out.Values.SubPeriQty = subPeriQty;
    // Only the first four characters of the order year count, so a longer year batch text still
    // yields its year.
    const QDate newYear(line.OrdYear.left(4).toInt(), 1, 1);
    // The lists come first because loadOrderItem searches them for the entries to choose; the
    // chain stops at the first failure.
    if (loadLists(lists) != 0 || loadOrderItem(line, newYear, lists, out) != 0
        || loadSettings(line, location, newYear, out) != 0)
        return -1;
    // An empty or zero first issue is marked unknown and normalised to "0", whether or not a
    // settings row was found.
    out.VolBegUnknown = LIB_Val(out.Values.VolBegIssue) == 0;
    if (out.VolBegUnknown)
        out.Values.VolBegIssue = QStringLiteral("0");
    return 0;
}
