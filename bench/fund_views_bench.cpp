// The fund-receipts window on a library's fund accounts: 200 subscribers with 3 fund sources
// each (600 sub-accounts), 20,000 receipts over two years and 6,000 serials settlements (ten
// per sub-account), with a books settlement for every tenth sub-account. In the window opened
// under the offscreen platform it measures the view command ("查看(&V)") until both grids are
// drawn and the first receipt loaded (limit 500 ms): every subscriber and every date (20,000
// receipts listed, 600 latest settlements), in the receipts view and in the settlements view,
// and one subscriber within a month; median and slowest of 20 runs each. The first argument
// scales the number of receipts. On SQLite (a file in /tmp) and on each PostgreSQL server that
// BenchEngines.h finds; each engine's database is filled before the timing starts.

#include "BenchSession.h"

#include "funds/frmOptLocaAcctIn.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 20;
constexpr double kLimitMs = 500;
constexpr int kSubscribers = 200;
constexpr int kFundSources = 3;
constexpr int kSettlementsEach = 10;
constexpr int kBatchRows = 500;

int g_receipts = 20000;

QString location(int s)
{
    return QStringLiteral("L%1").arg(s, 4, 10, QLatin1Char('0'));
}

QString fund(int f)
{
    return QStringLiteral("F%1").arg(f + 1);
}

// Receipt i: the sub-accounts in turn, each one's receipts three weeks apart from 2024 on.
int accountOf(int i)
{
    return i % (kSubscribers * kFundSources);
}

QDate receiptDate(int i)
{
    return QDate(2024, 1, 1).addDays(i / (kSubscribers * kFundSources) * 21);
}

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
            const int a = s * kFundSources + f;
            accounts << QStringLiteral("('%1','%2',%3,'0','B001')")
                            .arg(location(s), fund(f))
                            .arg(a * 10.5, 0, 'f', 2);
            // ten month ends of 2024, and a books settlement after them for every tenth account
            for (int k = 0; k < kSettlementsEach; ++k)
                settlements << QStringLiteral("('%1','%2','%3','1',%4,100.50,40.25,%5,'B001')")
                                   .arg(location(s), fund(f),
                                       QDate(2024, k + 2, 1).addDays(-1).toString(Qt::ISODate))
                                   .arg(k * 60.25, 0, 'f', 2)
                                   .arg((k + 1) * 60.25, 0, 'f', 2);
            if (a % 10 == 0)
                settlements << QStringLiteral("('%1','%2','2024-12-31','0',0,0,12.5,0,'BOOK')")
                                   .arg(location(s), fund(f));
        }
    }
    for (int i = 0; i < g_receipts; ++i) {
        const int a = accountOf(i);
        const QString date = receiptDate(i).toString(Qt::ISODate);
        receipts << QStringLiteral("('%1','%2','%3',%4,'到款%5','B001')")
                        .arg(location(a / kFundSources), fund(a % kFundSources), date)
                        .arg(10 + (i % 97) * 0.37, 0, 'f', 2)
                        .arg(i);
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
    insertRows(
        QStringLiteral("INSERT INTO loca_acct_in (location,fund_src_code,rece_date,rece_amt,remark,resp_wkr) "
                       "VALUES "),
        receipts, "receipts");
    insertRows(
        QStringLiteral("INSERT INTO location_fund_bala (location,fund_src_code,bala_date,peri_book_flag,"
                       "prior_balance,now_in_amt,now_out_amt,now_balance,resp_wkr) VALUES "),
        settlements, "settlements");
}

// The view command clicked, until both grids are drawn.
Spread timeViews(frmOptLocaAcctIn *w, int receipts, int settlements)
{
    Spread s;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer one;
        one.start();
        w->cmdView_Click();
        w->spdLocaAcctIn->repaint();
        w->spdRecentAcct->repaint();
        QCoreApplication::processEvents();
        s.add(msSince(one));
        if (w->spdLocaAcctIn->maxRows() != receipts || w->spdRecentAcct->maxRows() != settlements)
            qFatal("%d receipts and %d settlements listed, not %d and %d", w->spdLocaAcctIn->maxRows(),
                w->spdRecentAcct->maxRows(), receipts, settlements);
    }
    return s;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    const int accounts = kSubscribers * kFundSources;
    std::printf("%-10s %d sub-accounts, %d receipts, %d serials settlements filled in %.1f s\n", engine,
        accounts, g_receipts, accounts * kSettlementsEach, filled);

    auto *w = new frmOptLocaAcctIn;
    must(w->intLoad() == 0, "the window");
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();

    Spread all = timeViews(w, g_receipts, accounts);
    benchsession::report(engine, "view command, all subscribers and dates, receipts view", all, kLimitMs);
    w->cboView->setCurrentIndex(kViewSettlements);
    Spread settled = timeViews(w, g_receipts, accounts);
    benchsession::report(
        engine, "view command, all subscribers and dates, settlements view", settled, kLimitMs);

    w->cboView->setCurrentIndex(kViewReceipts);
    w->chkAllLoca->click();
    constexpr int kChosen = 57;
    w->cboLoca->setCurrentIndex(w->cboLoca->findData(location(kChosen)));
    w->chkAllTime->click();
    w->dtpFromTime->setDate(QDate(2024, 3, 1));
    w->dtpToTime->setDate(QDate(2024, 3, 31));
    int inMarch = 0;
    for (int i = 0; i < g_receipts; ++i)
        if (accountOf(i) / kFundSources == kChosen && receiptDate(i).year() == 2024
            && receiptDate(i).month() == 3)
            ++inMarch;
    Spread one = timeViews(w, inMarch, kFundSources);
    benchsession::report(engine, "view command, one subscriber, one month", one, kLimitMs);
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(
        argc, argv, QStringLiteral("fund_views_bench"),
        [](const QString &n) { g_receipts = std::max(600, n.toInt()); }, run);
}
