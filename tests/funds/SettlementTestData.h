#pragma once
// The settlement window's database for its tests: serials subscribers with sub-accounts per
// fund source, receipts, settlements of both modules and order fund lines, each row made
// with its amounts given in cents so that a test adds up what it made in whole numbers.

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/Money.h"
#include "foundation/SysPara.h"
#include "support/DbFixture.h"
#include "support/QStringPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace settlementtest {

inline QString amount(Cents cents)
{
    return LIB_CentsText(cents);
}

// The rows of a query, each row's columns joined by "|".
inline QStringList rowsOf(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << ": " << g_strErrDesc.toStdString();
    QStringList out;
    for (int row = 0; row < r.rowCount; ++row) {
        QStringList cols;
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, row);
        out << cols.join(u'|');
    }
    return out;
}

inline void exec(const QString &sql)
{
    EXPECT_EQ(LIB_DB_Execute(sql), 0) << sql.left(300).toStdString() << ": " << g_strErrDesc.toStdString();
}

// An amount column of one row in cents; -1 when the query finds no row.
inline Cents centsOf(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << ": " << g_strErrDesc.toStdString();
    return r.rowCount > 0 ? LIB_ToCents(r.value(0, 0)) : -1;
}

// An order fund line with its catalogue and item: the item's price for one copy and the
// copies charged to the fund source.
struct FundLine
{
    QString Location, FundSrc;
    QString CatalogueDate; // "yyyy-mm-dd"
    Cents Price = 0;
    int Copies = 1;
    QString Mark; // bala_flag: empty for NULL
};

class SettlementDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        g_strUserNo = QStringLiteral("W07");
    }

    // Subscribers in the order given, after the library's own department that a new
    // database holds (00001 期刊部, sequence 000).
    void addSubscribers(const QList<QPair<QString, QString>> &codesAndNames)
    {
        int sequence = 0;
        for (const auto &[code, name] : codesAndNames) {
            exec(QStringLiteral("insert into location_lst (location, location_name) values (%1, %2)")
                     .arg(LIB_SqlStr(code), LIB_SqlStr(name)));
            exec(QStringLiteral(
                "insert into location_sort (location, oper_type, sequence) values (%1, '4', '%2')")
                     .arg(LIB_SqlStr(code))
                     .arg(++sequence, 3, 10, QLatin1Char('0')));
        }
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
    }
    void addFundSources(const QList<QPair<QString, QString>> &codesAndNames)
    {
        for (const auto &[code, name] : codesAndNames)
            exec(QStringLiteral(
                "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                "(%1, %2, '1')")
                     .arg(LIB_SqlStr(code), LIB_SqlStr(name)));
        ASSERT_EQ(LIB_LoadFundSrcLists(), 0) << g_strErrDesc.toStdString();
    }
    static void addSubAcct(const QString &location, const QString &fund, Cents balance = 0,
        const QString &useFlag = QStringLiteral("0"))
    {
        exec(QStringLiteral("insert into sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) "
                            "values (%1, %2, %3, %4, 'W01')")
                 .arg(LIB_SqlStr(location), LIB_SqlStr(fund), amount(balance), LIB_SqlStr(useFlag)));
    }
    static void addReceipt(const QString &location, const QString &fund, const QString &date, Cents cents)
    {
        exec(QStringLiteral(
            "insert into loca_acct_in (location, fund_src_code, rece_date, rece_amt, resp_wkr) "
            "values (%1, %2, %3, %4, 'W01')")
                 .arg(LIB_SqlStr(location), LIB_SqlStr(fund), LIB_SqlStr(date), amount(cents)));
    }
    // A settlement row as either module stores it (flag "1" serials, "0" books).
    static void addSettlement(const QString &location, const QString &fund, const QString &date,
        const QString &flag, Cents prior, Cents in, Cents out, Cents balance)
    {
        exec(QStringLiteral(
            "insert into location_fund_bala (location, fund_src_code, bala_date, peri_book_flag, "
            "prior_balance, now_in_amt, now_out_amt, now_balance, resp_wkr) values (%1, %2, %3, "
            "%4, %5, %6, %7, %8, 'B01')")
                 .arg(LIB_SqlStr(location), LIB_SqlStr(fund), LIB_SqlStr(date), LIB_SqlStr(flag),
                     amount(prior), amount(in), amount(out), amount(balance)));
    }
    static void addBooksSettlement(
        const QString &location, const QString &fund, const QString &date, Cents out)
    {
        addSettlement(location, fund, date, QStringLiteral("0"), 0, 0, out, -out);
    }
    // A fund line of an item of its own, in a catalogue of its own; its item number.
    QString addFundLine(const FundLine &l)
    {
        const QString publ = QStringLiteral("P%1").arg(++m_catalogues);
        const QString no = QStringLiteral("A%1").arg(m_catalogues);
        exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date) values "
                            "(%1, '202601', %2)")
                 .arg(LIB_SqlStr(publ), LIB_SqlStr(l.CatalogueDate)));
        exec(QStringLiteral(
            "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, peri_total_price) "
            "values (%1, '202601', %2, %3)")
                 .arg(LIB_SqlStr(publ), LIB_SqlStr(no), amount(l.Price)));
        exec(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location) values "
                            "(%1, '202601', %2, %3)")
                 .arg(LIB_SqlStr(publ), LIB_SqlStr(no), LIB_SqlStr(l.Location)));
        exec(QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                            "fund_src_code, sub_qty, bala_flag) values (%1, '202601', %2, %3, %4, %5, %6)")
                 .arg(LIB_SqlStr(publ), LIB_SqlStr(no), LIB_SqlStr(l.Location), LIB_SqlStr(l.FundSrc))
                 .arg(l.Copies)
                 .arg(l.Mark.isEmpty() ? QStringLiteral("NULL") : LIB_SqlStr(l.Mark)));
        return no;
    }

    // Every sub-account, receipt, settlement and order row gone, for the next case.
    void clearFundRows()
    {
        for (const char *t : { "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl", "m_peri_ord_lst",
                 "loca_acct_in", "location_fund_bala", "sub_acct" })
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        m_catalogues = 0;
    }

    static Cents balanceOf(const QString &location, const QString &fund)
    {
        return centsOf(QStringLiteral("select bala_amt from sub_acct where location=%1 and fund_src_code=%2")
                           .arg(LIB_SqlStr(location), LIB_SqlStr(fund)));
    }
    // location|fund|date|prior|in|out|balance|worker of every serials settlement, by key
    static QStringList serialsSettlements()
    {
        QStringList out;
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select location, fund_src_code, bala_date, prior_balance, "
                                         "now_in_amt, now_out_amt, now_balance, resp_wkr from "
                                         "location_fund_bala where peri_book_flag='1' order by location, "
                                         "fund_src_code, bala_date"),
                r),
            0);
        for (int row = 0; row < r.rowCount; ++row) {
            QStringList cols { r.text(0, row), r.text(1, row), r.text(2, row) };
            for (int c = 3; c <= 6; ++c)
                cols << amount(LIB_ToCents(r.value(c, row)));
            cols << r.text(7, row);
            out << cols.join(u'|');
        }
        return out;
    }
    // item|location|fund|mark ("null" for NULL) of every fund line, by item
    static QStringList fundLineMarks()
    {
        return rowsOf(
            QStringLiteral("select asord_no, location, fund_src_code, coalesce(bala_flag, 'null') from "
                           "m_peri_sub_fund_out order by publ_code, asord_no, location, fund_src_code"));
    }

private:
    int m_catalogues = 0;
};

} // namespace settlementtest
