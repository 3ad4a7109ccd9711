#include "ordering/OrdSendOrder.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
#include "foundation/TextHelpers.h"
#include "platform/Database.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The candidate lines of one catalogue, each number once, in the order first given.
struct CatalogueLines
{
    QString PublCode, YearBatch;
    QStringList Numbers;
};

QList<CatalogueLines> byCatalogue(const QList<OrdLineKey> &candidates)
{
    QList<CatalogueLines> out;
    QSet<QString> seen;
    for (const OrdLineKey &k : candidates) {
        if (seen.contains(k.PublCode + u'|' + k.YearBatch + u'|' + k.AsordNo))
            continue;
        seen.insert(k.PublCode + u'|' + k.YearBatch + u'|' + k.AsordNo);
        auto it = std::find_if(out.begin(), out.end(),
            [&](const CatalogueLines &c) { return c.PublCode == k.PublCode && c.YearBatch == k.YearBatch; });
        if (it == out.end())
            it = out.insert(out.end(), CatalogueLines { k.PublCode, k.YearBatch, {} });
        it->Numbers << k.AsordNo;
    }
    return out;
}

platform::Engine engine()
{
    return g_objOraDB ? g_objOraDB->engine() : platform::Engine::SQLite;
}

// " asord_no IN (the numbers)" as one bound value, whatever their number.
QString numbersIn(const QString &column = QStringLiteral("asord_no"))
{
    return u' ' + column + platform::textListCondition(engine());
}

QVariant numbersValue(const QStringList &numbers)
{
    return platform::textListValue(numbers, engine());
}

// The lines of a catalogue, the numbers bound as one value (linesValues).
QString linesWhere()
{
    return QStringLiteral(" WHERE publ_code=? AND peri_ord_year=? AND") + numbersIn();
}

QVariantList linesValues(const CatalogueLines &c, const QStringList &numbers)
{
    return { c.PublCode, c.YearBatch, numbersValue(numbers) };
}

qint64 wholeNumber(const QVariant &v)
{
    return qint64(std::llround(LIB_Val(v.toString())));
}

// The stored states of the lines, read under locks that hold until the run ends, by number;
// a line that is not there has none.
int lockedStates(const CatalogueLines &c, QHash<QString, QString> &states)
{
    DbResult r;
    if (LIB_DB_SelectPlanned(QStringLiteral("SELECT asord_no, ord_flag FROM m_peri_ord_detl") + linesWhere()
                + QStringLiteral(" ORDER BY asord_no FOR UPDATE"),
            linesValues(c, c.Numbers), r)
        != 0)
        return -1;
    states.clear();
    for (int i = 0; i < r.rowCount; ++i)
        states.insert(r.text(0, i), r.text(1, i).trimmed());
    return 0;
}

QStringList numbersInState(const CatalogueLines &c, const QHash<QString, QString> &states, const QString &state)
{
    QStringList out;
    for (const QString &no : c.Numbers)
        if (states.value(no, QStringLiteral("-")) == state)
            out << no;
    return out;
}

// The check-in parameters of each number in the latest other year batch it was sent in, the
// line's own distributor first, then the lowest code: its row in e, by number; that year
// batch in column 12, the number in 13.
int earlierParameters(const CatalogueLines &c, const QStringList &numbers, DbResult &e, QHash<QString, int> &rowOf)
{
    if (LIB_DB_SelectPlanned(
            QStringLiteral(
                "SELECT fst_rece_date, qty_of_year, chk_bgn_date, days_of_items, attachment, qty_of_vol, "
                "aslack_ysno, days_of_aslack, aslack_second, aslack_third, bind_item_qty, "
                "book_size_code, peri_ord_year, asord_no FROM m_peri_ord_detl WHERE")
                + numbersIn()
                + QStringLiteral(" AND ord_flag<>'0' AND peri_ord_year<>? ORDER BY asord_no, peri_ord_year DESC, "
                                 "CASE WHEN publ_code=? THEN 0 ELSE 1 END, publ_code"),
            { numbersValue(numbers), c.YearBatch, c.PublCode }, e)
        != 0)
        return -1;
    rowOf.clear();
    for (int i = 0; i < e.rowCount; ++i)
        if (!rowOf.contains(e.text(13, i)))
            rowOf.insert(e.text(13, i), i);
    return 0;
}

// The columns a carried-over line takes, with whether each is a number.
struct ParameterColumn
{
    const char *name;
    bool number;
};
constexpr ParameterColumn kParameterColumns[] = {
    { "fst_rece_date", false },
    { "qty_of_year", true },
    { "chk_bgn_date", false },
    { "days_of_items", true },
    { "attachment", false },
    { "qty_of_vol", true },
    { "aslack_ysno", false },
    { "days_of_aslack", true },
    { "aslack_second", true },
    { "aslack_third", true },
    { "bind_item_qty", true },
    { "book_size_code", false },
};

// The values of kParameterColumns for a line of the year year4 carried over from row r of e.
QVariantList carriedParameters(const QString &year4, const DbResult &e, int r)
{
    const qint64 firstDays = wholeNumber(e.value(0, r));
    const QString aslack = e.text(6, r).trimmed();
    return { QString::number(firstDays == 0 ? 1 : firstDays), wholeNumber(e.value(1, r)),
        strReyearDate(year4, e.text(2, r).trimmed(), QStringLiteral("-01-01")), wholeNumber(e.value(3, r)),
        e.text(4, r), wholeNumber(e.value(5, r)), aslack.isEmpty() ? QStringLiteral("1") : aslack,
        wholeNumber(e.value(7, r)), wholeNumber(e.value(8, r)), wholeNumber(e.value(9, r)),
        wholeNumber(e.value(10, r)), e.text(11, r) };
}

// Lines a statement of carried-over parameters: 13 values a line, well within what either
// engine binds to one statement.
constexpr qsizetype kLinesPerUpdate = 500;

// The lines still unsent take their parameters and state "1": those without an earlier year
// the first-time defaults in one statement, the others each its own values, a block of
// lines a statement.
int updateParameters(const CatalogueLines &c, const QStringList &fresh,
    const QList<std::pair<QString, QVariantList>> &carried)
{
    const QString year4 = c.YearBatch.left(4);
    const QString unsentOnly = QStringLiteral(" AND ord_flag='0'");
    if (!fresh.isEmpty()
        && LIB_DB_Execute(QStringLiteral("UPDATE m_peri_ord_detl SET fst_rece_date='1', chk_bgn_date=?, "
                                         "aslack_ysno='1', ord_flag='1'")
                   + linesWhere() + unsentOnly,
               QVariantList { strReyearDate(year4, QString(), QStringLiteral("-01-01")) }
                   + linesValues(c, fresh))
            != 0)
        return -1;
    // each line its own values, joined to it from a list of rows
    QStringList sets;
    for (int col = 0; col < int(std::size(kParameterColumns)); ++col) {
        const QString value = QStringLiteral("v.column%1").arg(col + 2);
        sets << QString::fromLatin1(kParameterColumns[col].name) + u'='
                + (kParameterColumns[col].number ? QStringLiteral("CAST(%1 AS integer)").arg(value) : value);
    }
    const QString oneRow = u'(' + QStringList(int(std::size(kParameterColumns)) + 1, QStringLiteral("?")).join(u',')
        + u')';
    for (qsizetype from = 0; from < carried.size(); from += kLinesPerUpdate) {
        const qsizetype to = std::min<qsizetype>(carried.size(), from + kLinesPerUpdate);
        QStringList rows;
        QVariantList values;
        for (qsizetype i = from; i < to; ++i) {
            rows << oneRow;
            values << carried[i].first << carried[i].second;
        }
        if (LIB_DB_Execute(QStringLiteral("UPDATE m_peri_ord_detl SET ") + sets.join(u',')
                    + QStringLiteral(", ord_flag=? FROM (VALUES ") + rows.join(u',')
                    + QStringLiteral(") AS v WHERE m_peri_ord_detl.publ_code=? AND m_peri_ord_detl.peri_ord_year=? "
                                     "AND m_peri_ord_detl.asord_no=v.column1 AND m_peri_ord_detl.ord_flag=?"),
                QVariantList { QStringLiteral("1") } + values
                    + QVariantList { c.PublCode, c.YearBatch, QStringLiteral("0") })
            != 0)
            return -1;
    }
    return 0;
}

// The settings rows of the numbers in an earlier year batch, the first row of each number
// and location (the line's own distributor first) by "number|location"; and the highest
// running issue of each number's expected issues in that year batch.
int earlierSettings(const CatalogueLines &c, const QString &earlierYear, const QStringList &numbers,
    DbResult &settings, QHash<QString, int> &rowOf, QHash<QString, QString> &highest)
{
    if (LIB_DB_SelectPlanned(
            QStringLiteral("SELECT location, begin_date, end_date, auto_update_loca, beg_vol, beg_issue, "
                           "beg_total_issue, bind_ysno, bind_copy_qty, pres_copy_qty, exch_copy_qty, "
                           "issue_keep_qty, color, frame, finish_flag, issue_continue, vol_beg_issue, asord_no "
                           "FROM m_peri_chk_cfg WHERE peri_ord_year=? AND")
                + numbersIn()
                + QStringLiteral(" ORDER BY asord_no, location, CASE WHEN publ_code=? THEN 0 ELSE 1 END, publ_code"),
            { earlierYear, numbersValue(numbers), c.PublCode }, settings)
        != 0)
        return -1;
    for (int i = 0; i < settings.rowCount; ++i) {
        const QString key = settings.text(17, i) + u'|' + settings.text(0, i);
        if (!rowOf.contains(key))
            rowOf.insert(key, i);
    }
    DbResult issues;
    if (LIB_DB_SelectPlanned(QStringLiteral("SELECT asord_no, cover_issue_total FROM m_peri_chk_vol WHERE "
                                            "peri_ord_year=? AND")
                + numbersIn(),
            { earlierYear, numbersValue(numbers) }, issues)
        != 0)
        return -1;
    QHash<QString, QStringList> texts;
    for (int i = 0; i < issues.rowCount; ++i)
        texts[issues.text(0, i)] << issues.text(1, i);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        highest.insert(it.key(), strHighestRunningIssue(it.value()));
    return 0;
}

QString orDefault(const QString &value, const QString &fallback)
{
    const QString v = value.trimmed();
    return v.isEmpty() ? fallback : v;
}

const QStringList kFirstSettingsColumns { "publ_code", "peri_ord_year", "asord_no", "location", "begin_date",
    "end_date", "auto_update_loca", "bind_ysno", "bind_copy_qty", "finish_flag" };
const QStringList kCarriedSettingsColumns { "publ_code", "peri_ord_year", "asord_no", "location", "begin_date",
    "end_date", "auto_update_loca", "beg_vol", "beg_issue", "beg_total_issue", "bind_ysno", "bind_copy_qty",
    "pres_copy_qty", "exch_copy_qty", "issue_keep_qty", "color", "frame", "finish_flag", "issue_continue",
    "vol_beg_issue" };

QVariantList firstSettings(const CatalogueLines &c, const QString &no, const QString &location, qint64 copies)
{
    const QString year4 = c.YearBatch.left(4);
    return { c.PublCode, c.YearBatch, no, location, strReyearDate(year4, QString(), QStringLiteral("-01-01")),
        strReyearDate(year4, QString(), QStringLiteral("-12-31")), QStringLiteral("1"), QStringLiteral("1"),
        copies, QStringLiteral("0") };
}

QVariantList carriedSettings(const CatalogueLines &c, const QString &no, const QString &location,
    qint64 copies, const DbResult &s, int r, const QString &highest)
{
    const QString year4 = c.YearBatch.left(4);
    const qint64 bindCopies = wholeNumber(s.value(8, r));
    const bool unsaved = s.text(14, r).trimmed() == u"0";
    return { c.PublCode, c.YearBatch, no, location,
        strReyearDate(year4, s.text(1, r).trimmed(), QStringLiteral("-01-01")),
        strReyearDate(year4, s.text(2, r).trimmed(), QStringLiteral("-12-31")),
        orDefault(s.text(3, r), QStringLiteral("1")), strNextNumberText(s.text(4, r).trimmed()), s.text(5, r),
        highest.isEmpty() ? s.text(6, r) : strNextNumberText(highest), orDefault(s.text(7, r), QStringLiteral("1")),
        bindCopies == 0 && unsaved ? copies : bindCopies, wholeNumber(s.value(9, r)), wholeNumber(s.value(10, r)),
        wholeNumber(s.value(11, r)), s.text(12, r), s.text(13, r), QStringLiteral("0"),
        orDefault(s.text(15, r), QStringLiteral("1")), s.text(16, r) };
}

// A settings row for every subscriber of the lines that checks in, an old row of such a
// subscriber replaced; carried over from the line's earlier year batch where the subscriber
// had a row there. earlierYear: the earlier year batch of each line that has one.
int writeSettings(const CatalogueLines &c, const QStringList &numbers, const QHash<QString, QString> &earlierYear)
{
    DbResult subs;
    if (LIB_DB_SelectPlanned(QStringLiteral("SELECT asord_no, location, sub_peri_qty FROM m_sub_ord_lst")
                + linesWhere() + QStringLiteral(" AND chk_stat='1' ORDER BY asord_no, location"),
            linesValues(c, numbers), subs)
        != 0)
        return -1;
    if (subs.rowCount == 0)
        return 0;
    if (LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_chk_cfg") + linesWhere()
                + QStringLiteral(" AND location IN (SELECT s.location FROM m_sub_ord_lst s WHERE "
                                 "s.publ_code=m_peri_chk_cfg.publ_code AND "
                                 "s.peri_ord_year=m_peri_chk_cfg.peri_ord_year AND "
                                 "s.asord_no=m_peri_chk_cfg.asord_no AND s.chk_stat='1')"),
            linesValues(c, numbers))
        != 0)
        return -1;
    // the earlier rows read a statement for each earlier year batch, not for each line
    QHash<QString, QStringList> numbersOfYear;
    for (auto it = earlierYear.cbegin(); it != earlierYear.cend(); ++it)
        numbersOfYear[it.value()] << it.key();
    QHash<QString, DbResult> settingsOfYear;
    QHash<QString, QHash<QString, int>> rowOfYear;
    QHash<QString, QHash<QString, QString>> highestOfYear;
    for (auto it = numbersOfYear.cbegin(); it != numbersOfYear.cend(); ++it)
        if (earlierSettings(c, it.key(), it.value(), settingsOfYear[it.key()], rowOfYear[it.key()],
                highestOfYear[it.key()])
            != 0)
            return -1;
    QList<QVariantList> first, carried;
    for (int i = 0; i < subs.rowCount; ++i) {
        const QString no = subs.text(0, i);
        const QString location = subs.text(1, i);
        const qint64 copies = wholeNumber(subs.value(2, i));
        const auto year = earlierYear.constFind(no);
        const int r = year == earlierYear.constEnd() ? -1 : rowOfYear[*year].value(no + u'|' + location, -1);
        if (r < 0)
            first << firstSettings(c, no, location, copies);
        else
            carried << carriedSettings(
                c, no, location, copies, settingsOfYear[*year], r, highestOfYear[*year].value(no));
    }
    if (LIB_DB_InsertManyRows(QStringLiteral("m_peri_chk_cfg"), kFirstSettingsColumns, first) != 0
        || LIB_DB_InsertManyRows(QStringLiteral("m_peri_chk_cfg"), kCarriedSettingsColumns, carried) != 0)
        return -1;
    return 0;
}

// Sends the lines of the catalogue whose stored state is "0"; sent gets their numbers.
int sendLines(const CatalogueLines &c, QSet<QString> &sent)
{
    QHash<QString, QString> states;
    if (lockedStates(c, states) != 0)
        return -1;
    const QStringList numbers = numbersInState(c, states, QStringLiteral("0"));
    if (numbers.isEmpty())
        return 0;
    DbResult e;
    QHash<QString, int> rowOf;
    if (earlierParameters(c, numbers, e, rowOf) != 0)
        return -1;
    const QString year4 = c.YearBatch.left(4);
    QStringList fresh;
    QList<std::pair<QString, QVariantList>> carried;
    QHash<QString, QString> earlierYear;
    for (const QString &no : numbers) {
        const auto r = rowOf.constFind(no);
        if (r == rowOf.constEnd()) {
            fresh << no;
            continue;
        }
        carried.append({ no, carriedParameters(year4, e, *r) });
        earlierYear.insert(no, e.text(12, *r));
    }
    if (updateParameters(c, fresh, carried) != 0 || writeSettings(c, numbers, earlierYear) != 0)
        return -1;
    for (const QString &no : numbers)
        sent.insert(c.PublCode + u'|' + c.YearBatch + u'|' + no);
    return 0;
}

// Unsends the lines of the catalogue whose stored state is "1": state "0" and every
// settings row of those lines gone.
int unsendLines(const CatalogueLines &c, QSet<QString> &unsent)
{
    QHash<QString, QString> states;
    if (lockedStates(c, states) != 0)
        return -1;
    const QStringList numbers = numbersInState(c, states, QStringLiteral("1"));
    if (numbers.isEmpty())
        return 0;
    if (LIB_DB_Execute(QStringLiteral("UPDATE m_peri_ord_detl SET ord_flag='0'") + linesWhere()
                + QStringLiteral(" AND ord_flag='1'"),
            linesValues(c, numbers))
            != 0
        || LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_chk_cfg") + linesWhere(), linesValues(c, numbers))
            != 0)
        return -1;
    for (const QString &no : numbers)
        unsent.insert(c.PublCode + u'|' + c.YearBatch + u'|' + no);
    return 0;
}

int setCatalogueFlag(const OrdLineKey &catalogue, const QString &flag)
{
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_ord_lst SET peri_ord_flag=? WHERE publ_code=? AND peri_ord_year=?"),
        { flag, catalogue.PublCode, catalogue.YearBatch });
}

// Runs the lines of each catalogue, then finish (with the catalogue), in a transaction of
// their own (a savepoint inside the caller's); any failure rolls the whole run back. On a
// server the writes that give nothing back travel with the next statement answered.
template <typename Lines, typename Finish>
int runInTransaction(const QList<OrdLineKey> &candidates, OrdSendResult &result, Lines lines, Finish finish)
{
    result = OrdSendResult();
    QSet<QString> changed;
    bool ran = false; // the run got to its end: a failure after it is the commit's
    const bool committed = g_objOraDB && g_objOraDB->atomicallyHeld([&] {
        for (const CatalogueLines &c : byCatalogue(candidates))
            if (lines(c, changed) != 0)
                return false;
        if (finish() != 0)
            return false;
        ran = true;
        return true;
    });
    if (!committed) {
        if (!LIB_ErrorPending())
            LIB_SetErrState(errStatement, LIB_DB_GetOraErrNo(),
                g_objOraDB ? g_objOraDB->lastError() : QStringLiteral("not connected"),
                QStringLiteral("intSendOrders"), ran ? QStringLiteral("COMMIT") : QString());
        return -1;
    }
    for (const OrdLineKey &k : candidates)
        if (changed.remove(k.PublCode + u'|' + k.YearBatch + u'|' + k.AsordNo))
            result.Changed.append(k);
    return 0;
}

} // namespace

OrdLineKey udtOrdLineKeyOf(const QString &rowKey)
{
    QString rest = rowKey;
    OrdLineKey k;
    k.PublCode = LIB_TrimBlanks(LIB_GetToken(rest, QStringLiteral("|"))).toString();
    k.YearBatch = LIB_GetToken(rest, QStringLiteral("|"));
    k.AsordNo = LIB_GetToken(rest, QStringLiteral("|"));
    return k;
}

QString strOrdStateText(const QString &ordFlag)
{
    static const char16_t *texts[] = { u"未发订", u"已发订", u"开始签收", u"签收完成" };
    const QString v = ordFlag.trimmed();
    if (v.size() != 1 || v[0] < u'0' || v[0] > u'3')
        return QString();
    return QString::fromUtf16(texts[v[0].unicode() - u'0']);
}

QString strReyearDate(const QString &year4, const QString &carried, const QString &monthDayDefault)
{
    // a run reyears thousands of dates: the usual digits are read here, anything else by QDate
    const auto digitsAt = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
            const char16_t c = carried[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    QDate d;
    if (carried.size() == 10 && carried[4] == u'-' && carried[7] == u'-' && digitsAt(0, 4) >= 0
        && digitsAt(5, 2) >= 0 && digitsAt(8, 2) >= 0)
        d = QDate(digitsAt(0, 4), digitsAt(5, 2), digitsAt(8, 2));
    else if (carried.size() == 10)
        d = QDate::fromString(carried, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return year4 + monthDayDefault;
    const int year = year4.toInt();
    int day = d.day();
    if (d.month() == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return year4 + u'-' + carried.mid(5, 2) + u'-' + QString::number(day).rightJustified(2, u'0');
}

QString strNextNumberText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    return QString::number(qint64(std::llround(LIB_Val(text))) + 1);
}

QString strHighestRunningIssue(const QStringList &texts)
{
    // every run of the digits 0-9 is a number; one too long for a number counts as 0
    const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    qint64 highest = -1;
    for (const QString &t : texts)
        for (qsizetype i = 0; i < t.size();) {
            if (!digit(t[i])) {
                ++i;
                continue;
            }
            const qsizetype from = i;
            while (i < t.size() && digit(t[i]))
                ++i;
            highest = qMax(highest, QStringView(t).mid(from, i - from).toLongLong());
        }
    return highest < 0 ? QString() : QString::number(highest);
}

int intSendOrders(const QList<OrdLineKey> &candidates, const OrdLineKey &catalogue, OrdSendResult &result)
{
    const int r = runInTransaction(candidates, result, sendLines,
        [&catalogue]() { return setCatalogueFlag(catalogue, QStringLiteral("1")); });
    if (r == 0)
        result.CatalogueSent = true;
    return r;
}

int intUnsendOrders(const QList<OrdLineKey> &candidates, const OrdLineKey &catalogue, OrdSendResult &result)
{
    bool stillSent = true;
    const int r = runInTransaction(candidates, result, unsendLines, [&catalogue, &stillSent]() {
        DbResult n;
        if (LIB_DB_Select(QStringLiteral("SELECT count(*) FROM m_peri_ord_detl WHERE publ_code=? AND "
                                         "peri_ord_year=? AND ord_flag>'0'"),
                { catalogue.PublCode, catalogue.YearBatch }, n)
            != 0)
            return -1;
        stillSent = n.rowCount > 0 && LIB_Val(n.text(0, 0)) > 0;
        return stillSent ? 0 : setCatalogueFlag(catalogue, QStringLiteral("0"));
    });
    if (r == 0)
        result.CatalogueSent = stillSent;
    return r;
}
