// The settlement window on a library's year: 200 subscribers with 3 fund sources each (600
// sub-accounts), 20,000 receipts over two years, 6,000 serials settlements of the year before
// (ten per sub-account) with a books settlement for every tenth sub-account, and 20,000 order
// items of the year in twelve catalogues, each ordered by three subscribers from one fund
// source each: 60,000 fund lines. In the window opened under the offscreen platform it
// measures, up to 2026-12-31: pre-processing all 600 sub-accounts (limit 5 s, median of 3),
// confirming them (limit 10 s) and rolling the 600 settlements back again, all history rows
// chosen (limit 10 s), the last two twice. On SQLite (a file in /tmp) and on each PostgreSQL
// server that BenchEngines.h finds; each engine's database is filled before the timing starts.

#include "BenchSession.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/FundLineMarks.h"
#include "funds/frmOptLocaFundBal.h"
#include "platform/SpdGrid.h"

#include <QDate>
#include <QDateEdit>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

using namespace benchtiming;

// The sizes multiply up: 200 subscribers by 3 fund sources give the 600 sub-accounts, and 20,000
// items by 3 subscribers give the 60,000 fund lines. The row checks in run() are computed from
// these constants, but the report labels and the printed limits spell out their numbers, so a
// changed size also needs new labels.
constexpr int kSubscribers = 200;
constexpr int kFundSources = 3;
constexpr int kAccounts = kSubscribers * kFundSources;
constexpr int kReceipts = 20000;
constexpr int kSettlementsEach = 10;
constexpr int kItems = 20000;
constexpr int kCatalogues = 12;
constexpr int kSubscribersPerItem = 3;
// The most value tuples that go into one INSERT statement.
constexpr int kBatchRows = 500;
// The settlement day typed into the window. The checking queries in run() write the same day out
// as 2026-12-31 and as 20261231, so all three have to change together.
const QString kDate = QStringLiteral("2026-12-31");

// Takes a subscriber index from 0 and pads it to four digits: 0 gives L0000 and 199 gives L0199.
QString location(int s)
{
    return QStringLiteral("L%1").arg(s, 4, 10, QLatin1Char('0'));
}

QString fund(int f)
{
    return QStringLiteral("F%1").arg(f + 1);
}

QString distributor(int c)
{
    return QStringLiteral("P%1").arg(c + 1, 2, 10, QLatin1Char('0'));
}

// The head must end in VALUES and each row must be a complete tuple in parentheses. mid() cuts the
// last batch short, so 600 rows go out as 500 and 100, and an empty list sends no statement.
void insertRows(const QString &head, const QStringList &rows, const char *what)
{
    for (qsizetype from = 0; from < rows.size(); from += kBatchRows)
        exec(head + rows.mid(from, kBatchRows).join(u','), what);
}

void fill()
{
    QStringList locations, sorts, funds, accounts, receipts, settlements;
    for (int f = 0; f < kFundSources; ++f)
        funds << QStringLiteral("('%1','%2','1')").arg(fund(f), QStringLiteral("经费%1").arg(f + 1));
    for (int s = 0; s < kSubscribers; ++s) {
        locations << QStringLiteral("('%1','分馆%2')").arg(location(s)).arg(s + 1);
        sorts << QStringLiteral("('%1','4','%2')").arg(location(s)).arg(s + 1, 3, 10, QLatin1Char('0'));
        for (int f = 0; f < kFundSources; ++f) {
            // Numbers the sub-accounts from 0 to 599 with the fund source running fastest:
            // subscriber 2 with fund index 1 is account 7. The receipts below undo this with a / 3
            // and a % 3, so both places have to keep the same order.
            const int a = s * kFundSources + f;
            accounts << QStringLiteral("('%1','%2',%3,'0','B001')")
                            .arg(location(s), fund(f))
                            .arg(a * 10.5, 0, 'f', 2);
            // The ten settlements of an account form a chain in which each starts from the balance
            // the one before left. For k = 1 the prior balance is 60.25, and 60.25 + 100.50 -
            // 40.25 gives 120.50, which is 2 * 60.25. The date is the day before the first of
            // month k + 2, so k = 0 falls on 2025-01-31 and k = 9 on 2025-10-31.
            for (int k = 0; k < kSettlementsEach; ++k)
                settlements << QStringLiteral("('%1','%2','%3','1',%4,100.50,40.25,%5,'B001')")
                                   .arg(location(s), fund(f),
                                       QDate(2025, k + 2, 1).addDays(-1).toString(Qt::ISODate))
                                   .arg(k * 60.25, 0, 'f', 2)
                                   .arg((k + 1) * 60.25, 0, 'f', 2);
            // Accounts 0, 10, 20 up to 590 get this row, 60 in all, under peri_book_flag '0'. It
            // is dated later than every serials settlement of the same account, so a lookup of the
            // latest date that ignored the flag would land on it.
            if (a % 10 == 0)
                settlements << QStringLiteral("('%1','%2','2025-12-31','0',0,0,12.5,0,'BOOK')")
                                   .arg(location(s), fund(f));
        }
    }
    for (int i = 0; i < kReceipts; ++i) {
        // Receipts go round the accounts, one each per round, and the rounds lie 21 days apart.
        // The division has to come before the multiplication: receipt 19,999 is in round 33, which
        // is 693 days after 2025-01-01, or 2026-11-25, still before the settlement day. As 20,000
        // is 33 * 600 + 200, the first 200 accounts get 34 receipts and the others 33.
        const int a = i % kAccounts;
        receipts << QStringLiteral("('%1','%2','%3',%4,'到款','B001')")
                        .arg(location(a / kFundSources), fund(a % kFundSources),
                            QDate(2025, 1, 1).addDays(i / kAccounts * 21).toString(Qt::ISODate))
                        .arg(10 + (i % 97) * 0.37, 0, 'f', 2);
    }
    insertRows(
        QStringLiteral("INSERT INTO fund_src_code (fund_src_code,fund_src_name,code_use_flag) VALUES "),
        funds, "fund sources");
    insertRows(
        QStringLiteral("INSERT INTO location_lst (location,location_name) VALUES "), locations, "locations");
    insertRows(
        QStringLiteral("INSERT INTO location_sort (location,oper_type,sequence) VALUES "), sorts, "list");
    insertRows(
        QStringLiteral("INSERT INTO sub_acct (location,fund_src_code,bala_amt,use_flag,resp_wkr) VALUES "),
        accounts, "sub-accounts");
    insertRows(QStringLiteral("INSERT INTO loca_acct_in (location,fund_src_code,rece_date,rece_amt,remark,"
                              "resp_wkr) VALUES "),
        receipts, "receipts");
    insertRows(
        QStringLiteral("INSERT INTO location_fund_bala (location,fund_src_code,bala_date,peri_book_flag,"
                       "prior_balance,now_in_amt,now_out_amt,now_balance,resp_wkr) VALUES "),
        settlements, "settlements");

    QStringList catalogues, items, lines, fundLines;
    // One catalogue for each month of 2026, dated the 5th, so all twelve lie before the settlement
    // day. The index is used as the month, so more than twelve catalogues would produce invalid
    // dates.
    for (int c = 0; c < kCatalogues; ++c)
        catalogues << QStringLiteral("('%1','202601','%2','B001','0')")
                          .arg(distributor(c), QDate(2026, c + 1, 5).toString(Qt::ISODate));
    for (int i = 0; i < kItems; ++i) {
        const QString publ = distributor(i % kCatalogues),
                      no = QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0'));
        items << QStringLiteral("('%1','202601','%2',%3,%4)")
                     .arg(publ, no)
                     .arg(50 + (i % 300) * 0.5, 0, 'f', 2)
                     .arg(kSubscribersPerItem);
        for (int k = 0; k < kSubscribersPerItem; ++k) {
            // Steps of 67 modulo 200 keep the three subscribers of an item distinct: item 150 goes
            // to 150, 17 and 84. The fund index moves on with k as well, so these three lines draw
            // on F1, F2 and F3.
            const int s = (i + k * 67) % kSubscribers;
            lines << QStringLiteral("('%1','202601','%2','%3',1)").arg(publ, no, location(s));
            // as the order window writes them, or as batch ordering does
            fundLines << QStringLiteral("('%1','202601','%2','%3','%4',%5,%6)")
                             .arg(publ, no, location(s), fund((i + k) % kFundSources))
                             .arg(1 + i % 3)
                             .arg(i % 2 == 0 ? QStringLiteral("'1'") : QStringLiteral("NULL"));
        }
    }
    insertRows(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code,peri_ord_year,peri_ord_date,resp_wkr,"
                              "peri_ord_flag) VALUES "),
        catalogues, "catalogues");
    insertRows(
        QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,peri_total_price,"
                       "peri_ord_qty) VALUES "),
        items, "items");
    insertRows(QStringLiteral("INSERT INTO m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,"
                              "sub_peri_qty) VALUES "),
        lines, "subscriber lines");
    insertRows(QStringLiteral("INSERT INTO m_peri_sub_fund_out (publ_code,peri_ord_year,asord_no,location,"
                              "fund_src_code,sub_qty,bala_flag) VALUES "),
        fundLines, "fund lines");
}

int countOf(const QString &sql)
{
    DbResult r;
    must(LIB_DB_Select(sql, r) == 0, "count");
    return r.value(0, 0).toInt();
}

// Each balance is rounded to whole cents before the sum, so that adding in floating point leaves
// no stray fractions and the totals before and after can be compared as text.
QString balances()
{
    DbResult r;
    must(
        LIB_DB_Select(QStringLiteral("SELECT sum(round(bala_amt * 100)) FROM sub_acct"), r) == 0, "balances");
    return r.text(0, 0);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf(
        "%-10s %d sub-accounts, %d receipts, %d settlements, %d items, %d fund lines filled in %.1f s\n",
        engine, kAccounts, kReceipts, kAccounts * kSettlementsEach, kItems, kItems * kSubscribersPerItem,
        filled);
    // Stays behind the fill, which writes the fund sources. The second load runs only if the first
    // returned 0.
    must(intLoadCodeTables() == 0 && LIB_LoadFundSrcLists() == 0, "code tables");

    auto *w = new frmOptLocaFundBal;
    must(w->intLoad() == 0, "the window");
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    // The table holds 6,060 settlements by now, but the history is expected to show one row for
    // each sub-account.
    if (w->spdRecentAcct->maxRows() != kAccounts)
        qFatal("%d history rows, not %d", w->spdRecentAcct->maxRows(), kAccounts);
    w->dtpTime->setDate(QDate::fromString(kDate, Qt::ISODate));

    Spread pre;
    // The runs follow each other without a rollback, since nothing is confirmed between them. The
    // result of the third stays in the window and is what the first confirmation below works on.
    // repaint() draws at once, so the drawing is part of the time.
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer one;
        one.start();
        must(w->intPreDeal() == 0, "pre-processing");
        w->spdDetail->repaint();
        pre.add(msSince(one));
    }
    if (w->spdDetail->maxRows() != kAccounts)
        qFatal("%d result rows, not %d", w->spdDetail->maxRows(), kAccounts);
    benchsession::report(engine, "pre-processing 600 sub-accounts", pre, 5000);

    // Taken once, before the first confirmation. Both rollbacks are compared with it, so a
    // difference left by the first round would not become the new reference.
    const QString balancesBefore = balances();
    const int lines = kItems * kSubscribersPerItem;
    Spread confirm, rollback, history;
    qint64 confirmCalls = 0;
    for (int r = 0; r < 2; ++r) {
        // The second round needs a fresh result to confirm after the first was confirmed and
        // rolled back. It is computed before the timer starts and is not part of the confirmation
        // time.
        if (r > 0)
            must(w->intPreDeal() == 0, "pre-processing");
        QElapsedTimer one;
        one.start();
        const qint64 callsBefore = g_objOraDB->engineCalls();
        w->subDoBalanceAll();
        // Read before the history is refilled, so that only the statements of the confirmation
        // count. It is assigned, not added up: the figure printed at the end is that of the second
        // round.
        confirmCalls = g_objOraDB->engineCalls() - callsBefore;
        const double stored = msSince(one);
        must(w->intShowSubAcct() == 0, "history");
        w->spdRecentAcct->repaint();
        confirm.add(msSince(one));
        // The time since the start less the time of storing. With 3,000 ms stored and 3,400 ms at
        // the end, the history takes about 400 ms, while the confirmation is reported with the
        // full 3,400.
        history.add(msSince(one) - stored);
        // subDoBalanceAll() is called without a result to test, so its success is read from the
        // database: a settlement on the day for every sub-account and the day's mark on every fund
        // line.
        if (countOf(QStringLiteral("SELECT count(*) FROM location_fund_bala WHERE bala_date='2026-12-31'"))
                != kAccounts
            || countOf(QStringLiteral("SELECT count(*) FROM m_peri_sub_fund_out WHERE bala_flag='20261231'"))
                != lines)
            qFatal("the confirmation stored not every settlement or mark: %s", qPrintable(g_strErrDesc));

        // Works on the history as just refilled, which is where the new settlements are listed.
        // The choosing itself is left out of the time, because the timer is restarted after it.
        w->spdRecentAcct->selectAllRows(true);
        one.start();
        must(w->intRollBack() == 0, "rollback");
        must(w->intShowSubAcct() == 0, "history");
        w->spdRecentAcct->repaint();
        rollback.add(msSince(one));
        if (countOf(QStringLiteral("SELECT count(*) FROM location_fund_bala WHERE bala_date='2026-12-31'"))
                != 0
            || countOf(QStringLiteral("SELECT count(*) FROM m_peri_sub_fund_out WHERE ")
                   + LIB_FundLineUnsettled())
                != lines
            || balances() != balancesBefore)
            qFatal("the rollback left something behind");
    }
    // Reads ms[0] and ms[1], so it needs a Spread with at least two runs. The slower one decides:
    // 9,000 and 10,500 ms against a limit of 10,000 print OVER. The flush gets the line out even
    // if a later qFatal ends the program.
    const auto both = [engine](const char *what, const Spread &runs, double limitMs) {
        std::printf("%-10s %-52s %7.1f / %7.1f ms (limit %.0f ms) %s\n", engine, what, runs.ms[0], runs.ms[1],
            limitMs, std::max(runs.ms[0], runs.ms[1]) < limitMs ? "ok" : "OVER");
        std::fflush(stdout);
    };
    both("confirming 600 sub-accounts, first / second run", confirm, 10000);
    // On PostgreSQL round trips: what goes out together counts once.
    std::printf("%-10s confirmation: %lld statements to the engine, %.1f a sub-account; the history refilled "
                "after it %.1f / %.1f ms; load %.1f\n",
        engine, static_cast<long long>(confirmCalls), double(confirmCalls) / kAccounts, history.ms[0],
        history.ms[1], loadAverage());
    both("rolling back 600 chosen settlements, first / second run", rollback, 10000);
    w->close();
    // The window goes before the session is closed, so it does not outlive the connection it
    // worked on.
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("settlement_bench"), {}, run);
}
