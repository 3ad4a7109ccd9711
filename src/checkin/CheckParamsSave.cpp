#include "checkin/CheckParamsSave.h"

#include "checkin/ExpectedIssues.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"

#include <cmath>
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

int updateOrderItem(const CheckParamsInput &in, const CheckParamsFigures &f, const StoredCounts &n)
{
    static const QString sql = QStringLiteral(
        "UPDATE m_peri_ord_detl SET fst_rece_date=?, qty_of_year=?, chk_bgn_date=?, days_of_items=?, "
        "attachment=?, qty_of_vol=?, aslack_ysno=?, days_of_aslack=?, aslack_second=?, aslack_third=?, "
        "bind_item_qty=?, book_size_code=?, ord_flag=?, code1=? WHERE publ_code=? AND peri_ord_year=? AND "
        "asord_no=?");
    return LIB_DB_Execute(sql,
        { QString::number(f.ArrivalDays), f.QtyOfYear, dateText(in.ChkBgnDate), f.DaysOfItems,
            in.Attachment.trimmed(), f.QtyOfVol, flag(in.AslackYsno), f.DaysOfAslack, n.AslackSecond,
            n.AslackThird, n.BindItemQty, in.BookSizeCode, kParamsSetOrder, flag(in.Roman), in.Line.PublCode,
            in.Line.OrdYear, in.Line.AsordNo });
}

int saveSettingsRow(const CheckParamsInput &in, const StoredCounts &n)
{
    const QVariantList values { dateText(in.BeginDate), dateText(in.EndDate), flag(in.AutoUpdateLoca),
        in.BegVol.trimmed(), in.BegIssue.trimmed(), in.BegTotalIssue.trimmed(), flag(in.BindYsno),
        n.BindCopyQty, n.PresCopyQty, n.ExchCopyQty, n.IssueKeepQty, in.Color.trimmed(), in.Frame.trimmed(),
        kSettingsFinished, flag(in.IssueContinue) };
    const QVariantList key { in.Line.PublCode, in.Line.OrdYear, in.Line.AsordNo, in.Location };
    if (in.CfgExists) {
        static const QString update = QStringLiteral(
            "UPDATE m_peri_chk_cfg SET begin_date=?, end_date=?, auto_update_loca=?, beg_vol=?, beg_issue=?, "
            "beg_total_issue=?, bind_ysno=?, bind_copy_qty=?, pres_copy_qty=?, exch_copy_qty=?, "
            "issue_keep_qty=?, color=?, frame=?, finish_flag=?, issue_continue=?, vol_beg_issue=? WHERE "
            "publ_code=? AND peri_ord_year=? AND asord_no=? AND location=?");
        return LIB_DB_Execute(update, values + QVariantList { in.VolBegIssue.trimmed() } + key);
    }
    static const QString insert = QStringLiteral(
        "INSERT INTO m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, begin_date, end_date, "
        "auto_update_loca, beg_vol, beg_issue, beg_total_issue, bind_ysno, bind_copy_qty, pres_copy_qty, "
        "exch_copy_qty, issue_keep_qty, color, frame, finish_flag, issue_continue, vol_beg_issue) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return LIB_DB_Execute(insert, key + values + QVariantList { in.VolBegIssue });
}

// How many expected issues the line has; -1 with the error pending.
int lineIssueCount(const ChkLineKey &line)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol WHERE publ_code=? AND "
                                     "peri_ord_year=? AND asord_no=?"),
            { line.PublCode, line.OrdYear, line.AsordNo }, r)
        != 0)
        return -1;
    return r.rowCount > 0 ? r.value(0, 0).toInt() : 0;
}

// The line's issues for the period, generated and written; false with the failure pending.
bool generateIssues(const CheckParamsInput &in, const CheckParamsFigures &f, CheckParamsSaved &saved)
{
    const std::optional<int> count = intIssueCount(in.PublFreq, in.BeginDate, in.EndDate, f.QtyOfYear);
    if (!count) {
        LIB_SetRunError(kRunErrOverflow, QStringLiteral("订购期内的期数超出范围。"));
        return false;
    }
    const ChkDateArgs dates { in.PublFreq, in.BeginDate, f.ArrivalDays, in.ChkBgnDate, f.DaysOfItems,
        f.DaysOfAslack };
    const std::optional<QList<ChkExpectedIssue>> issues
        = lstExpectedIssues(dates, numberingOf(in, f), *count);
    if (!issues) {
        LIB_SetRunError(kRunErrOverflow, QStringLiteral("无法计算卷期号或预到日期。"));
        return false;
    }
    if (intInsertExpectedIssues(in.Line, in.CarrierCode, in.Attachment.trimmed(), *issues) != 0)
        return false;
    saved.IssuesInserted = int(issues->size());
    return true;
}

int writeLog(const CheckParamsInput &in)
{
    return LIB_WriteOperLog(kSavedLogCode, in.MarcRecNo, QString(), QString(),
        strGetPublName(in.Line.PublCode) + u':' + in.Line.OrdYear,
        in.Line.AsordNo + u':' + strGetLocaName(in.Location), QString());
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
    CheckParamsFigures f;
    StoredCounts n;
    if (!blnCheckParamsFigures(in, f) || !storedCounts(in, n))
        return reported();
    CheckParamsSaved out;
    out.SettingsInserted = !in.CfgExists;
    if (LIB_DB_BeginTrans() != 0)
        return reported();
    if (updateOrderItem(in, f, n) != 0 || saveSettingsRow(in, n) != 0)
        return rolledBack();
    const int existing = lineIssueCount(in.Line);
    if (existing < 0)
        return rolledBack();
    if (existing == 0) {
        if (!generateIssues(in, f, out))
            return rolledBack();
    } else {
        if (intRefreshExpectedIssues(in.Line, in.Attachment.trimmed(), f.DaysOfAslack) != 0)
            return rolledBack();
        out.IssuesRefreshed = existing;
    }
    if (writeLog(in) != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    g_blnRomanNo = in.Roman;
    saved = out;
    return true;
}
