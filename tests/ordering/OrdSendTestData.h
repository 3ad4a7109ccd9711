#pragma once
// Order lines in every order state with their subscribers, check-in settings, expected
// issues and copies, for the tests of sending, unsending and the check-in progress; and a
// refusal of the server planted on one line.

#include "OrderTestData.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "support/DbFixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace sendtest {

inline QString q(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : LIB_SqlStr(text);
}

// An order line without a record of its own (the lines of other year batches): its
// check-in parameters as given, the rest fixed.
struct Line
{
    QString publ, year, no, flag = QStringLiteral("0"), bgnDate, fstDays;
    int qtyOfYear = 0;
};

inline void addLine(const Line &l)
{
    ordertest::run(QStringLiteral(
        "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, peri_ord_qty, "
        "ord_flag, "
        "chk_bgn_date, fst_rece_date, qty_of_year, days_of_items, attachment, qty_of_vol, aslack_ysno, "
        "days_of_aslack, aslack_second, aslack_third, bind_item_qty, book_size_code) VALUES (%1, %2, %3, "
        "'0000000099', 3, %4, %5, %6, %7, 30, '光盘', 6, '0', 40, 20, 10, 3, '16K')")
                       .arg(q(l.publ), q(l.year), q(l.no), q(l.flag), q(l.bgnDate), q(l.fstDays))
                       .arg(l.qtyOfYear));
}

inline void setFlag(const QString &publ, const QString &year, const QString &no, const QString &flag)
{
    ordertest::run(
        QStringLiteral("UPDATE m_peri_ord_detl SET ord_flag=%1 WHERE publ_code=%2 AND peri_ord_year=%3 "
                       "AND asord_no=%4")
            .arg(q(flag), q(publ), q(year), q(no)));
}

inline void addSubscriber(const QString &publ, const QString &year, const QString &no,
    const QString &location, int copies, const QString &chkStat)
{
    ordertest::run(QStringLiteral("INSERT INTO m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                                  "sub_peri_qty, chk_stat) VALUES (%1, %2, %3, %4, %5, %6)")
                       .arg(q(publ), q(year), q(no), q(location))
                       .arg(copies)
                       .arg(q(chkStat)));
}

// A settings row of all twenty columns, the ones not given fixed.
struct Settings
{
    QString publ, year, no, location, begin, end, begVol;
    int bindCopies = 0;
    QString finish = QStringLiteral("1");
};

inline void addSettings(const Settings &s)
{
    ordertest::run(QStringLiteral(
        "INSERT INTO m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, begin_date, end_date, "
        "auto_update_loca, beg_vol, beg_issue, beg_total_issue, bind_ysno, bind_copy_qty, pres_copy_qty, "
        "exch_copy_qty, issue_keep_qty, color, frame, finish_flag, issue_continue, vol_beg_issue) VALUES "
        "(%1, %2, "
        "%3, %4, %5, %6, '0', %7, '1', '145', '0', %8, 1, 0, 2, '红', '精装', %9, NULL, '1')")
                       .arg(q(s.publ), q(s.year), q(s.no), q(s.location), q(s.begin), q(s.end), q(s.begVol))
                       .arg(s.bindCopies)
                       .arg(q(s.finish)));
}

// Expected issues of a line with these running numbers, numbered on from firstId; each
// with the copies given (none when the list is shorter).
inline void addIssues(const QString &publ, const QString &year, const QString &no, int firstId,
    const QStringList &runningNumbers, const QList<int> &copies = {})
{
    for (int i = 0; i < runningNumbers.size(); ++i) {
        const QString id = QString::number(firstId + i).rightJustified(10, u'0');
        ordertest::run(
            QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, "
                           "cover_issue_total, peri_no, finish_flag, peri_type) VALUES (%1, %2, %3, %4, "
                           "%5, %6, '0', '0')")
                .arg(q(id), q(publ), q(year), q(no), q(runningNumbers[i]))
                .arg(i + 1));
        for (int c = 1; c <= copies.value(i); ++c)
            ordertest::run(
                QStringLiteral("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, "
                               "item_stat) VALUES (%1, 'L1', 'D1', %2, '0')")
                    .arg(q(id))
                    .arg(c));
    }
}

inline void addPlace(const QString &publ, const QString &year, const QString &no, const QString &location,
    const QString &place, const QString &label)
{
    ordertest::run(
        QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                       "dist_loca, dist_qty, label) VALUES (%1, %2, %3, %4, %5, 1, %6)")
            .arg(q(publ), q(year), q(no), q(location), q(place), q(label)));
}

// The server refuses every new settings row of that subscription number.
inline void refuseSettingsOf(const QString &asordNo, bool postgres)
{
    const QString condition = QStringLiteral("new.asord_no = %1").arg(LIB_SqlStr(asordNo));
    if (postgres) {
        ordertest::run(
            QStringLiteral("create function t_refuse_cfg() returns trigger language plpgsql as $$ begin "
                           "if %1 then raise exception 'refused'; end if; return new; end $$")
                .arg(condition));
        ordertest::run(
            QStringLiteral("create trigger t_refuse_cfg before insert on m_peri_chk_cfg for each row "
                           "execute function t_refuse_cfg()"));
    } else {
        ordertest::run(QStringLiteral("create trigger t_refuse_cfg before insert on m_peri_chk_cfg when %1 "
                                      "begin select raise(abort, 'refused'); end")
                           .arg(condition));
    }
}

// Rows of a query, columns joined by "|", rows by ";".
inline QString rows(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cols;
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, i);
        out << cols.join(u'|');
    }
    return out.join(u';');
}

// The check-in parameters and state of a line.
inline QString lineParameters(const QString &publ, const QString &year, const QString &no)
{
    return rows(
        QStringLiteral("SELECT coalesce(fst_rece_date,'-'), qty_of_year, coalesce(chk_bgn_date,'-'), "
                       "days_of_items, coalesce(attachment,'-'), qty_of_vol, coalesce(aslack_ysno,'-'), "
                       "days_of_aslack, aslack_second, aslack_third, bind_item_qty, "
                       "coalesce(book_size_code,'-'), ord_flag FROM m_peri_ord_detl WHERE publ_code=%1 AND "
                       "peri_ord_year=%2 AND asord_no=%3")
            .arg(q(publ), q(year), q(no)));
}

// The settings rows of a line by location, NULL shown as "-" (-1 for a number).
inline QString lineSettings(const QString &publ, const QString &year, const QString &no)
{
    return rows(
        QStringLiteral("SELECT location, coalesce(begin_date,'-'), coalesce(end_date,'-'), "
                       "coalesce(auto_update_loca,'-'), coalesce(beg_vol,'-'), coalesce(beg_issue,'-'), "
                       "coalesce(beg_total_issue,'-'), coalesce(bind_ysno,'-'), coalesce(bind_copy_qty,-1), "
                       "coalesce(pres_copy_qty,-1), coalesce(exch_copy_qty,-1), coalesce(issue_keep_qty,-1), "
                       "coalesce(color,'-'), coalesce(frame,'-'), coalesce(finish_flag,'-'), "
                       "coalesce(issue_continue,'-'), coalesce(vol_beg_issue,'-') FROM m_peri_chk_cfg WHERE "
                       "publ_code=%1 AND peri_ord_year=%2 AND asord_no=%3 ORDER BY location")
            .arg(q(publ), q(year), q(no)));
}

// A settings row as sending writes it for a number sent the first time.
inline QString firstTimeSettings(const QString &location, const QString &year4, int copies)
{
    return QStringLiteral("%1|%2-01-01|%2-12-31|1|-|-|-|1|%3|-1|-1|-1|-|-|0|-|-")
        .arg(location, year4)
        .arg(copies);
}

} // namespace sendtest
