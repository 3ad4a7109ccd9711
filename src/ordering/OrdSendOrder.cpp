#include "ordering/OrdSendOrder.h"

#include "foundation/LibDb.h"
#include "foundation/TextHelpers.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kLineWhere = QStringLiteral(" WHERE publ_code=? AND peri_ord_year=? AND asord_no=?");

QVariantList keyValues(const OrdLineKey &k)
{
    return { k.PublCode, k.YearBatch, k.AsordNo };
}

qint64 wholeNumber(const QVariant &v)
{
    return qint64(std::llround(LIB_Val(v.toString())));
}

// The stored state of the line, read under a lock that holds until the run ends; "" when
// there is no such line.
int lockedState(const OrdLineKey &line, QString &state)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT ord_flag FROM m_peri_ord_detl") + kLineWhere
                + QStringLiteral(" FOR UPDATE"),
            keyValues(line), r)
        != 0)
        return -1;
    state = r.rowCount > 0 ? r.text(0, 0).trimmed() : QString();
    return 0;
}

// Of several rows of one year batch under different distributors, the line's own
// distributor comes first, then the lowest code.
QString preferDistributor()
{
    return QStringLiteral(" ORDER BY CASE WHEN publ_code=? THEN 0 ELSE 1 END, publ_code");
}

// The check-in parameters of the number in the latest other year batch it was sent in,
// with that year batch in the last column; no row when there is none.
int earlierParameters(const OrdLineKey &line, DbResult &e)
{
    return LIB_DB_Select(
        QStringLiteral(
            "SELECT fst_rece_date, qty_of_year, chk_bgn_date, days_of_items, attachment, qty_of_vol, "
            "aslack_ysno, days_of_aslack, aslack_second, aslack_third, bind_item_qty, "
            "book_size_code, peri_ord_year FROM m_peri_ord_detl WHERE asord_no=? AND ord_flag<>'0' "
            "AND peri_ord_year=(SELECT max(peri_ord_year) FROM m_peri_ord_detl WHERE asord_no=? "
            "AND ord_flag<>'0' AND peri_ord_year<>?)")
            + preferDistributor() + QStringLiteral(" LIMIT 1"),
        { line.AsordNo, line.AsordNo, line.YearBatch, line.PublCode }, e);
}

int updateParameters(const OrdLineKey &line, const DbResult &e)
{
    const QString year4 = line.YearBatch.left(4);
    const QString sentOnly = QStringLiteral(" AND ord_flag='0'");
    if (e.rowCount == 0)
        return LIB_DB_Execute(QStringLiteral("UPDATE m_peri_ord_detl SET fst_rece_date='1', chk_bgn_date=?, "
                                             "aslack_ysno='1', ord_flag='1'")
                + kLineWhere + sentOnly,
            QVariantList { strReyearDate(year4, QString(), QStringLiteral("-01-01")) } + keyValues(line));
    const qint64 firstDays = wholeNumber(e.value(0, 0));
    const QString aslack = e.text(6, 0).trimmed();
    QVariantList values { QString::number(firstDays == 0 ? 1 : firstDays), wholeNumber(e.value(1, 0)),
        strReyearDate(year4, e.text(2, 0).trimmed(), QStringLiteral("-01-01")), wholeNumber(e.value(3, 0)),
        e.text(4, 0), wholeNumber(e.value(5, 0)), aslack.isEmpty() ? QStringLiteral("1") : aslack,
        wholeNumber(e.value(7, 0)), wholeNumber(e.value(8, 0)), wholeNumber(e.value(9, 0)),
        wholeNumber(e.value(10, 0)), e.text(11, 0) };
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_ord_detl SET fst_rece_date=?, qty_of_year=?, chk_bgn_date=?, "
                       "days_of_items=?, attachment=?, qty_of_vol=?, aslack_ysno=?, "
                       "days_of_aslack=?, aslack_second=?, aslack_third=?, bind_item_qty=?, "
                       "book_size_code=?, ord_flag='1'")
            + kLineWhere + sentOnly,
        values + keyValues(line));
}

// Settings rows of the number in the earlier year batch, by location, the line's own
// distributor first within a location.
int earlierSettings(const OrdLineKey &line, const QString &earlierYear, DbResult &c)
{
    return LIB_DB_Select(
        QStringLiteral("SELECT location, begin_date, end_date, auto_update_loca, beg_vol, beg_issue, "
                       "beg_total_issue, bind_ysno, bind_copy_qty, pres_copy_qty, exch_copy_qty, "
                       "issue_keep_qty, color, frame, finish_flag, issue_continue, vol_beg_issue "
                       "FROM m_peri_chk_cfg WHERE peri_ord_year=? AND asord_no=? "
                       "ORDER BY location, CASE WHEN publ_code=? THEN 0 ELSE 1 END, publ_code"),
        { earlierYear, line.AsordNo, line.PublCode }, c);
}

int highestRunningIssue(const OrdLineKey &line, const QString &earlierYear, QString &highest)
{
    DbResult r;
    if (LIB_DB_Select(
            QStringLiteral(
                "SELECT cover_issue_total FROM m_peri_chk_vol WHERE peri_ord_year=? AND asord_no=?"),
            { earlierYear, line.AsordNo }, r)
        != 0)
        return -1;
    QStringList texts;
    for (int i = 0; i < r.rowCount; ++i)
        texts << r.text(0, i);
    highest = strHighestRunningIssue(texts);
    return 0;
}

int firstRowOf(const DbResult &c, const QString &location)
{
    for (int i = 0; i < c.rowCount; ++i)
        if (c.text(0, i) == location)
            return i;
    return -1;
}

QString orDefault(const QString &value, const QString &fallback)
{
    const QString v = value.trimmed();
    return v.isEmpty() ? fallback : v;
}

int insertFirstSettings(const OrdLineKey &line, const QString &location, qint64 copies)
{
    const QString year4 = line.YearBatch.left(4);
    return LIB_DB_Execute(
        QStringLiteral(
            "INSERT INTO m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, begin_date, "
            "end_date, auto_update_loca, bind_ysno, bind_copy_qty, finish_flag) "
            "VALUES (?,?,?,?,?,?,'1','1',?,'0')"),
        keyValues(line)
            + QVariantList { location, strReyearDate(year4, QString(), QStringLiteral("-01-01")),
                strReyearDate(year4, QString(), QStringLiteral("-12-31")), copies });
}

int insertCarriedSettings(const OrdLineKey &line, const QString &location, qint64 copies, const DbResult &c,
    int r, const QString &highest)
{
    const QString year4 = line.YearBatch.left(4);
    const qint64 bindCopies = wholeNumber(c.value(8, r));
    const bool unsaved = c.text(14, r).trimmed() == u"0";
    QVariantList values = keyValues(line);
    values << location << strReyearDate(year4, c.text(1, r).trimmed(), QStringLiteral("-01-01"))
           << strReyearDate(year4, c.text(2, r).trimmed(), QStringLiteral("-12-31"))
           << orDefault(c.text(3, r), QStringLiteral("1")) << strNextNumberText(c.text(4, r).trimmed())
           << c.text(5, r) << (highest.isEmpty() ? c.text(6, r) : strNextNumberText(highest))
           << orDefault(c.text(7, r), QStringLiteral("1"))
           << (bindCopies == 0 && unsaved ? copies : bindCopies) << wholeNumber(c.value(9, r))
           << wholeNumber(c.value(10, r)) << wholeNumber(c.value(11, r)) << c.text(12, r) << c.text(13, r)
           << orDefault(c.text(15, r), QStringLiteral("1")) << c.text(16, r);
    return LIB_DB_Execute(
        QStringLiteral(
            "INSERT INTO m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, begin_date, "
            "end_date, auto_update_loca, beg_vol, beg_issue, beg_total_issue, bind_ysno, "
            "bind_copy_qty, pres_copy_qty, exch_copy_qty, issue_keep_qty, color, frame, finish_flag, "
            "issue_continue, vol_beg_issue) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'0',?,?)"),
        values);
}

// A settings row for every subscriber of the line that checks in, an old row of such a
// subscriber replaced; carried over from the earlier year batch where the subscriber had
// a row there.
int writeSettings(const OrdLineKey &line, const QString &earlierYear)
{
    DbResult subs;
    if (LIB_DB_Select(QStringLiteral("SELECT location, sub_peri_qty FROM m_sub_ord_lst") + kLineWhere
                + QStringLiteral(" AND chk_stat='1' ORDER BY location"),
            keyValues(line), subs)
        != 0)
        return -1;
    if (subs.rowCount == 0)
        return 0;
    if (LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_chk_cfg") + kLineWhere
                + QStringLiteral(" AND location IN (SELECT location FROM m_sub_ord_lst") + kLineWhere
                + QStringLiteral(" AND chk_stat='1')"),
            keyValues(line) + keyValues(line))
        != 0)
        return -1;
    DbResult earlier;
    QString highest;
    if (!earlierYear.isEmpty()
        && (earlierSettings(line, earlierYear, earlier) != 0
            || highestRunningIssue(line, earlierYear, highest) != 0))
        return -1;
    for (int i = 0; i < subs.rowCount; ++i) {
        const QString location = subs.text(0, i);
        const qint64 copies = wholeNumber(subs.value(1, i));
        const int r = firstRowOf(earlier, location);
        const int rc = r < 0 ? insertFirstSettings(line, location, copies)
                             : insertCarriedSettings(line, location, copies, earlier, r, highest);
        if (rc != 0)
            return -1;
    }
    return 0;
}

int setCatalogueFlag(const OrdLineKey &catalogue, const QString &flag)
{
    return LIB_DB_Execute(
        QStringLiteral("UPDATE m_peri_ord_lst SET peri_ord_flag=? WHERE publ_code=? AND peri_ord_year=?"),
        { flag, catalogue.PublCode, catalogue.YearBatch });
}

// Begins, runs each line, then finish (with the catalogue), commits; any failure rolls
// the whole run back.
template <typename Line, typename Finish>
int runInTransaction(const QList<OrdLineKey> &candidates, OrdSendResult &result, Line line, Finish finish)
{
    result = OrdSendResult();
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    const auto failed = [&result]() {
        LIB_DB_Rollback();
        result = OrdSendResult();
        return -1;
    };
    for (const OrdLineKey &k : candidates) {
        const int r = line(k);
        if (r < 0)
            return failed();
        if (r == 1)
            result.Changed.append(k);
    }
    if (finish() != 0 || LIB_DB_Commit() != 0)
        return failed();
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
    const QDate d = QDate::fromString(carried, QStringLiteral("yyyy-MM-dd"));
    if (carried.size() != 10 || !d.isValid())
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
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    qint64 highest = -1;
    for (const QString &t : texts)
        for (auto m = digits.globalMatch(t); m.hasNext();)
            highest = qMax(highest, m.next().captured(0).toLongLong());
    return highest < 0 ? QString() : QString::number(highest);
}

int intSendOrderLine(const OrdLineKey &line)
{
    QString state;
    if (lockedState(line, state) != 0)
        return -1;
    if (state != u"0")
        return 0;
    DbResult e;
    if (earlierParameters(line, e) != 0 || updateParameters(line, e) != 0)
        return -1;
    const QString earlierYear = e.rowCount > 0 ? e.text(12, 0) : QString();
    return writeSettings(line, earlierYear) == 0 ? 1 : -1;
}

int intUnsendOrderLine(const OrdLineKey &line)
{
    QString state;
    if (lockedState(line, state) != 0)
        return -1;
    if (state != u"1")
        return 0;
    if (LIB_DB_Execute(QStringLiteral("UPDATE m_peri_ord_detl SET ord_flag='0'") + kLineWhere
                + QStringLiteral(" AND ord_flag='1'"),
            keyValues(line))
            != 0
        || LIB_DB_Execute(QStringLiteral("DELETE FROM m_peri_chk_cfg") + kLineWhere, keyValues(line)) != 0)
        return -1;
    return 1;
}

int intSendOrders(const QList<OrdLineKey> &candidates, const OrdLineKey &catalogue, OrdSendResult &result)
{
    const int r = runInTransaction(candidates, result, intSendOrderLine,
        [&catalogue]() { return setCatalogueFlag(catalogue, QStringLiteral("1")); });
    if (r == 0)
        result.CatalogueSent = true;
    return r;
}

int intUnsendOrders(const QList<OrdLineKey> &candidates, const OrdLineKey &catalogue, OrdSendResult &result)
{
    bool stillSent = true;
    const int r = runInTransaction(candidates, result, intUnsendOrderLine, [&catalogue, &stillSent]() {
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
