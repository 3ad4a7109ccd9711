/*
 * Works out the issues an order should bring: the expected date of each, a second date
 * DaysOfAslack later, and its volume, issue and total numbers. The first letter of the frequency
 * picks the method, a to o by calendar and p to z by a fixed number of days. lstExpectedIssues
 * goes through the indexes from 0 and joins udtIssueDates with udtCoverNumbers; a single figure
 * out of range gives up the whole list. The results depend on the arguments alone, as no state is
 * kept between calls.
 */
#include "checkin/IssuePrediction.h"

#include "foundation/SerialHelpers.h"

#include <limits>

namespace {

constexpr qint64 kInt16Min = std::numeric_limits<qint16>::min();
constexpr qint64 kInt16Max = std::numeric_limits<qint16>::max();
constexpr qint64 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();
constexpr int kPeriIdDigits = 10;

// Offsets and counts are computed in 64 bits and tested here before use, so a product that is too
// large is refused instead of wrapping. For daily issues 32767 is the last index accepted.
bool fits16(qint64 v)
{
    return v >= kInt16Min && v <= kInt16Max;
}

bool fits32(qint64 v)
{
    return v >= kInt32Min && v <= kInt32Max;
}

// yyyy-MM-dd, as QDate::toString writes it; a year's issues are dated by the hundred
// thousand, so the usual years are written digit by digit instead of through the locale.
QString dateText(const QDate &d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    const char16_t text[10] = { char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10),
        char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10),
        char16_t(u'0' + m % 10), u'-', char16_t(u'0' + day / 10), char16_t(u'0' + day % 10) };
    // The array has no terminating zero, so the length has to be given.
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

// The first mark of the frequency on or after the start date.
QDate baseDate(QChar code, const QDate &s)
{
    // Qt counts weekdays from 1 for Monday to 7 for Sunday.
    const int w = s.dayOfWeek();
    const int d = s.day();
    const QDate firstOfNext = QDate(s.year(), s.month(), 1).addMonths(1);
    switch (code.unicode()) {
    case 'b':
        // The marks are Monday and Thursday: a Wednesday (3) moves 1 day to Thursday, a Saturday
        // (6) moves 2 days to Monday.
        if (w == 1 || w == 4)
            return s;
        return w <= 3 ? s.addDays(4 - w) : s.addDays(8 - w);
    case 'c':
    case 'd':
        return w == 1 ? s : s.addDays(8 - w);
    case 'e':
        if (d == 1)
            return s;
        // The marks are the 1st and the 16th. A start on the 16th stays, one on the 17th goes to
        // the next month.
        return d <= 16 ? QDate(s.year(), s.month(), 16) : firstOfNext;
    case 'o':
        if (d == 1 || d == 11 || d == 21)
            return s;
        if (d <= 10)
            return QDate(s.year(), s.month(), 11);
        if (d <= 20)
            return QDate(s.year(), s.month(), 21);
        return firstOfNext;
    default: // the month, quarter and year codes
        // Quarter and year codes move to the next month too, not to the start of a quarter or
        // year: 2 March gives 1 April.
        return d == 1 ? s : firstOfNext;
    }
}

// The mark `steps` (1 or 2) after a date on the 1st, 11th or 21st.
QDate tenDayMarkAfter(const QDate &from, int steps)
{
    QDate d = from;
    // From the 21st the next mark is the 1st of the following month, which 10 days would miss in
    // most months.
    for (int n = 0; n < steps; ++n)
        d = d.day() == 21 ? QDate(d.year(), d.month(), 1).addMonths(1) : d.addDays(10);
    return d;
}

// Months between marks of the codes counted in whole months.
int monthStep(QChar code)
{
    switch (code.unicode()) {
    case 'f':
        return 1;
    case 'g':
        return 2;
    case 'h':
        return 3;
    case 'i':
        return 4;
    case 'j':
        return 6;
    case 'k':
        return 12;
    case 'l':
        return 24;
    case 'm':
        return 36;
    default:
        return 0;
    }
}

// The mark of issue i counted from the base date, before the arrival offset; empty when a
// figure of the index (i + 1 for twice a week, i + 2 for every ten days, the month
// multiples) does not fit 16 bits.
std::optional<QDate> markOf(QChar code, int i, const QDate &b)
{
    switch (code.unicode()) {
    case 'b': {
        if (!fits16(qint64(i) + 1))
            return std::nullopt;
        if (i % 2 == 0)
            return b.addDays(qint64(i / 2) * 7);
        // An odd issue is reckoned back from the same weekday of a later week. For i = 1, a Monday
        // base gives 7 - 4 = 3 days, Thursday; a Thursday base gives 7 - 3 = 4 days, Monday.
        const int back = b.dayOfWeek() == 4 ? 3 : 4;
        return b.addDays(qint64((i + 1) / 2) * 7 - back);
    }
    case 'e': {
        if (i % 2 == 0)
            return b.addMonths(i / 2);
        const QDate m = b.addMonths((i - 1) / 2);
        // From a base on the 1st, i = 3 is the 16th one month on; from a base on the 16th, i = 1
        // is the 1st of the next month.
        return b.day() == 1 ? QDate(m.year(), m.month(), 16) : QDate(m.year(), m.month(), 1).addMonths(1);
    }
    case 'o': {
        if (!fits16(qint64(i) + 2))
            return std::nullopt;
        // Three issues make a month. From 11 March, i = 5 goes one month to 11 April and then two
        // marks, by 21 April to 1 May.
        const QDate m = b.addMonths(i / 3);
        return i % 3 == 0 ? m : tenDayMarkAfter(m, i % 3);
    }
    default: {
        const qint64 months = qint64(monthStep(code)) * i;
        if (!fits16(months))
            return std::nullopt;
        return b.addMonths(int(months));
    }
    }
}

} // namespace

// An empty frequency gives a null character, which lies in neither letter range, so no dates come
// of it.
QChar chrFreqCode(const QString &publFreq)
{
    const QString code = publFreq.trimmed().toLower();
    return code.isEmpty() ? QChar() : code.at(0);
}

bool blnFreqHasCalendar(QChar code)
{
    return code >= u'a' && code <= u'o';
}

bool blnFreqByInterval(QChar code)
{
    return code > u'o' && code <= u'z';
}

std::optional<QDate> dtmFreqExpectDate(QChar code, int index, const QDate &start, int arrivalDays)
{
    code = code.toLower();
    if (!blnFreqHasCalendar(code) || !start.isValid())
        return std::nullopt;
    // Daily and every-second-day issues count from the start date itself, without a base mark and
    // without arrivalDays.
    if (code == u'a' || code == u'n') {
        const qint64 days = code == u'a' ? qint64(index) : 2 * qint64(index);
        if (!fits16(days))
            return std::nullopt;
        return start.addDays(days);
    }
    const QDate b = baseDate(code, start);
    if (code == u'c' || code == u'd') {
        // arrivalDays counts from 1, the mark's own day. Weekly issue 2 with arrivalDays 3 comes
        // 14 + 3 - 1 = 16 days after the base Monday. The 16-bit test includes this offset here,
        // but not for the codes that go through markOf.
        const qint64 days = (code == u'c' ? 7 : 14) * qint64(index) + arrivalDays - 1;
        if (!fits16(days))
            return std::nullopt;
        return b.addDays(days);
    }
    const std::optional<QDate> mark = markOf(code, index, b);
    if (!mark)
        return std::nullopt;
    return mark->addDays(qint64(arrivalDays) - 1);
}

std::optional<QDate> dtmDaysExpectDate(int index, const QDate &firstExpected, int daysBetween)
{
    const qint64 days = qint64(index) * daysBetween;
    if (!fits16(days) || !firstExpected.isValid())
        return std::nullopt;
    return firstExpected.addDays(days);
}

std::optional<ChkIssueDates> udtIssueDates(const ChkDateArgs &args, int index)
{
    const QChar code = chrFreqCode(args.PublFreq);
    std::optional<QDate> expect;
    QDate from;
    if (blnFreqHasCalendar(code)) {
        from = args.Begin;
        expect = dtmFreqExpectDate(code, index, args.Begin, args.ArrivalDays);
    } else if (blnFreqByInterval(code)) {
        from = args.FirstExpected;
        expect = dtmDaysExpectDate(index, args.FirstExpected, args.DaysOfItems);
    }
    if (!expect)
        return std::nullopt;
    // The year is that of the starting date, not of the issue: an order beginning in December 2023
    // gives "2023" for its January issues too.
    return ChkIssueDates { dateText(*expect), dateText(expect->addDays(args.DaysOfAslack)),
        QString::number(from.year()).rightJustified(4, u'0') };
}

std::optional<int> intIssueCount(const QString &publFreq, const QDate &begin, const QDate &end, int qtyOfYear)
{
    const QChar code = chrFreqCode(publFreq);
    if (!begin.isValid() || !end.isValid())
        return std::nullopt;
    const qint64 days = begin.daysTo(end);
    const QDate firstMonday = begin.addDays(8 - begin.dayOfWeek());
    // Mondays up to the end date, both ends included: 13 days between them give 2, 14 days give 3.
    const qint64 weeks = firstMonday > end ? 0 : firstMonday.daysTo(end) / 7 + 1;
    const qint64 years = end.year() - begin.year();
    // Days of the month are ignored, so 31 January to 1 February is one month apart.
    const qint64 months = 12 * years + (end.month() - begin.month());
    // Quarters are numbered 0 to 3 within the year. November 2023 to February 2024 gives 4 + (0 -
    // 3) = 1, and code h then counts 2 issues.
    const qint64 quarters = 4 * years + ((end.month() - 1) / 3 - (begin.month() - 1) / 3);
    qint64 n = 0;
    switch (code.unicode()) {
    case 'a':
        n = days + 1;
        break;
    case 'b':
        n = weeks * 2;
        break;
    case 'c':
        n = weeks;
        break;
    case 'd':
        n = weeks / 2;
        break;
    case 'e':
        n = (months + 1) * 2;
        break;
    case 'f':
        n = months + 1;
        break;
    case 'g':
        // The division drops a period that is not full: January to November has 11 months and
        // gives 5 issues.
        n = (months + 1) / 2;
        break;
    case 'h':
        n = quarters + 1;
        break;
    case 'i':
        n = (months + 1) / 4;
        break;
    case 'j':
        n = (years + 1) * 2;
        break;
    case 'k':
        n = years + 1;
        break;
    case 'l':
        n = (years + 1) / 2;
        break;
    case 'm':
        n = (years + 1) / 3;
        break;
    case 'n':
        n = (days + 1) / 2;
        break;
    case 'o':
        n = (months + 1) * 3;
        break;
    case 'u':
    case 'y':
        n = 1;
        break;
    case 'z':
        n = qtyOfYear;
        break;
    default:
        n = 0;
        break;
    }
    if (!fits16(n))
        return std::nullopt;
    // An end before the beginning can make n negative, which counts as no issues.
    return n < 0 ? 0 : int(n);
}

// A starting number of 0 means that this number is not kept, and its text stays empty.
std::optional<ChkCoverNumbers> udtCoverNumbers(const ChkNumbering &k, int index)
{
    const qint64 i = index;
    const qint64 bv = k.BegVol, bi = k.BegIssue, vbi = k.VolBegIssue, qv = k.QtyOfVol;
    // Only when volume and issue are both kept is anything divided by QtyOfVol, so 0 is acceptable
    // in the other cases.
    const bool volDivides = bv != 0 && bi != 0;
    const bool issueDivides = bi != 0 && !k.Continuous && bv != 0;
    if ((volDivides || issueDivides) && qv == 0)
        return std::nullopt;

    // With volume 45, issue 3 and 12 issues a volume, index 9 gives 45 + 11 / 12 = 45 and index 10
    // gives 46. When issue numbers run on, VolBegIssue marks where the first volume began: from
    // issue 27 with 25 as its beginning, index 10 is issue 37 and opens the next volume.
    std::optional<qint64> vol;
    if (bv != 0) {
        if (bi == 0)
            vol = bv + i;
        else if (k.Continuous && vbi != 0)
            vol = bv + (i + bi - vbi) / qv;
        else if (k.Continuous) {
            // Without VolBegIssue the place within the volume comes from the number itself: 27
            // with 12 a volume is the third issue. A remainder of 0 means the last one, so from 24
            // the next issue already opens a new volume.
            const qint64 r = bi % qv;
            vol = r != 0 ? bv + (i + r - 1) / qv : bv + (i + qv - 1) / qv;
        } else
            vol = bv + (i + bi - 1) / qv;
    }
    std::optional<qint64> issue;
    if (bi != 0) {
        if (k.Continuous || bv == 0)
            issue = bi + i;
        else {
            // Remainder 0 stands for the volume's last issue: 12 of 12 stays 12, and 13 becomes 1.
            const qint64 r = (bi + i) % qv;
            issue = r != 0 ? r : qv;
        }
    }
    std::optional<qint64> total;
    if (k.BegTotalIssue != 0)
        total = k.BegTotalIssue + i;

    bool ok = true;
    // The lambda cannot leave the function itself, so it clears ok, which is tested after the
    // three texts are made. Roman numerals are limited to 0 to 32767.
    const auto text = [&](const std::optional<qint64> &v) {
        if (!v)
            return QString();
        if (!fits32(*v) || (k.Roman && (*v > kInt16Max || *v < 0))) {
            ok = false;
            return QString();
        }
        return k.Roman ? strToRoman(int(*v)) : QString::number(*v);
    };
    ChkCoverNumbers out { text(vol), text(issue), text(total) };
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<QList<ChkExpectedIssue>> lstExpectedIssues(
    const ChkDateArgs &dates, const ChkNumbering &numbering, int count)
{
    QList<ChkExpectedIssue> out;
    out.reserve(qMax(count, 0));
    // The index counts from 0 and the stored position from 1. A count of 0 or less gives an empty
    // list, which is not the same as the empty optional of a failure.
    for (int i = 0; i < count; ++i) {
        const std::optional<ChkCoverNumbers> numbers = udtCoverNumbers(numbering, i);
        const std::optional<ChkIssueDates> when = udtIssueDates(dates, i);
        if (!numbers || !when)
            return std::nullopt;
        out.append(ChkExpectedIssue { *numbers, *when, i + 1 });
    }
    return out;
}

// Gives the message of the first rule broken, or an empty text when the input passes.
QString strConfigRefusal(const ChkConfigInput &in)
{
    const ChkNumbering &k = in.Numbering;
    if (in.Begin > in.End)
        return QStringLiteral("订购起始日期不能大于订购截止日期。");
    if (in.ArrivalDaysEnabled && in.ArrivalDays == 0)
        return QStringLiteral("起始天数不能为空。");
    if (k.BegVol == 0 && k.BegIssue == 0 && k.BegTotalIssue == 0)
        return QStringLiteral("起始卷，起始期，起始总期不能全部为空。");
    const bool volAndIssue = k.BegVol != 0 && k.BegIssue != 0;
    // Tested before the comparison with BegIssue, which would otherwise complain about the
    // starting issue when the quantity is 0.
    if (volAndIssue && k.QtyOfVol == 0)
        return QStringLiteral("每卷期数不能为空。");
    if (!k.Continuous && volAndIssue && k.BegIssue > k.QtyOfVol)
        return QStringLiteral("起始期不能大于每卷期数。");
    // Keeps i + bi - vbi in udtCoverNumbers from going negative, where integer division would
    // round towards zero.
    if (k.Continuous && k.VolBegIssue > k.BegIssue)
        return QStringLiteral("首卷首期不能大于起始期。");
    if (in.BindCopies + in.PresentCopies + in.ExchangeCopies != double(in.SubscribedCopies))
        return QStringLiteral("装订，赠送，交换复本数之和应该等于订户复本数。");
    return QString();
}

QString strPeriId(qint64 number)
{
    // Zeros in front make text order agree with number order: 116 becomes "0000000116". A number
    // of more than 10 digits is not shortened.
    return QString::number(number).rightJustified(kPeriIdDigits, u'0');
}
