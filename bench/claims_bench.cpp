// The claims window on a library's year, the check-in year of the check-in benchmarks
// (CheckInBenchData.h): 5,000 order lines (or the number given as the first argument) of one
// supplier, one subscriber of four copies each at four places, 100,000 expected issues (twenty
// a line) and 300,000 copies (the first fifteen issues of a line in), the last two issues of a
// line not yet due, and a claim made for the first missing issue of a line in ten. Measures the
// late-issue search over the year for the issues due (show type 0) and for every missing issue
// (show type 1), as the data function returns its rows and as the window fills its grid, and
// recording 500 claims in one transaction; the median and slowest of 10 runs each, limit 1 s,
// on SQLite (a file in /tmp) and each PostgreSQL server that BenchEngines.h finds; each
// database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "claims/ClaimsData.h"
#include "claims/frmNewAskLack.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kIssuesPerLine = 20;
constexpr int kIssuesIn = 15;
constexpr int kCopies = 4;
constexpr int kRuns = 10;
constexpr int kClaims = 500;
int g_lines = 5000;

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

checkinbench::CheckInVolume volume()
{
    checkinbench::CheckInVolume v;
    v.Lines = g_lines;
    v.IssuesPerLine = kIssuesPerLine;
    v.PlacesPerSubscriber = kCopies;
    v.Quota = 1;
    v.ReceivedIssues = kIssuesIn;
    return v;
}

QString today()
{
    return LIB_GetEnv(1).toString();
}

QString day(int offset)
{
    return QDate::fromString(today(), QStringLiteral("yyyy-MM-dd"))
        .addDays(offset)
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// The shared year, its claim intervals, the last two issues of a line not yet due, and a claim
// made five days ago for the first missing issue of every tenth line.
void fill()
{
    exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"),
        "distributor");
    exec(QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"),
        "pick list");
    const checkinbench::CheckInVolume v = volume();
    checkinbench::fillCheckInVolume(v);
    must(LIB_DB_BeginTrans() == 0, "begin");
    exec(QStringLiteral("update m_peri_ord_detl set aslack_second=15, aslack_third=20, peri_price=18.5"),
        "intervals");
    exec(QStringLiteral("update m_peri_chk_vol set aslack_date=%1 where peri_no>%2")
             .arg(q(day(30)))
             .arg(kIssuesPerLine - 2),
        "claim dates");
    QStringList claims;
    for (int i = 0; i < g_lines; i += 10)
        claims << QStringLiteral("(%1,%2,%3,1,'B001')")
                      .arg(q(checkinbench::benchPeriId(v, i, kIssuesIn)), q(checkinbench::benchLocation(0)),
                          q(day(-5)));
    exec(
        QStringLiteral(
            "insert into m_aslack_rec (peri_id,location,aslack_detl_date,aslack_detl_qty,aslack_wkr) values ")
            + claims.join(u','),
        "claims");
    must(LIB_DB_Commit() == 0, "commit");
}

void report(const char *engine, const char *what, Spread &s, double limit)
{
    benchsession::report(engine, what, s, limit, 48);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %d order lines, %d expected issues, %d copies filled in %.1f s\n", engine, g_lines,
        int(volume().issues()), int(volume().copies()), filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
    g_intChkSearchPathCnt = 1;

    // the missing issues: 5 a line; due: 3 a line less the lines claimed 5 days ago
    const int missing = g_lines * (kIssuesPerLine - kIssuesIn);
    const int due = g_lines * 3 - (g_lines + 9) / 10;
    const struct
    {
        const char *what;
        int type;
        int expected;
    } searches[] = { { "due for a claim (show type 0), data", kShowDue, due },
        { "every missing issue (show type 1), data", kShowMissing, missing } };
    for (const auto &c : searches) {
        LackSearchArgs args;
        args.ShowType = c.type;
        args.Year = volume().OrdYear.left(4);
        args.Today = LIB_GetEnv(1).toString();
        Spread spread;
        for (int r = 0; r < kRuns; ++r) {
            QVector<LackRow> rows;
            QElapsedTimer one;
            one.start();
            must(intSearchLack(args, rows) == 0, c.what);
            spread.add(msSince(one));
            if (rows.size() != c.expected)
                qFatal("%s: %d rows, %d expected", c.what, int(rows.size()), c.expected);
        }
        report(engine, c.what, spread, 1000);
    }

    platform::MessageBoxAnswerer boxes;
    auto *w = new frmNewAskLack;
    must(w->intLoad() == 0, "window");
    w->resize(1200, 760);
    w->show();
    QCoreApplication::processEvents();
    w->cmbYear->setCurrentIndex(1);
    for (const auto &c : searches) {
        Spread spread;
        for (int r = 0; r < kRuns; ++r) {
            w->optShowType_Click(c.type);
            QElapsedTimer one;
            one.start();
            w->optShowType[c.type]->setChecked(true);
            w->cmdSearch_Click();
            w->spdDetail->repaint();
            QCoreApplication::processEvents();
            spread.add(msSince(one));
            if (w->spdDetail->maxRows() != c.expected)
                qFatal("window %s: %d rows, %d expected", c.what, w->spdDetail->maxRows(), c.expected);
        }
        report(engine,
            c.type == kShowDue ? "due for a claim, grid filled" : "every missing issue, grid filled", spread,
            1000);
    }
    delete w;

    // 500 claims of the missing issues, each run in its own transaction, then taken away
    Spread record;
    for (int r = 0; r < kRuns; ++r) {
        QVector<ClaimEntry> entries;
        for (int i = 0; i < kClaims; ++i) {
            const int line = (r * kClaims + i) % g_lines;
            ClaimEntry e;
            e.PeriId = checkinbench::benchPeriId(volume(), line, kIssuesIn + 1);
            e.Location = checkinbench::benchLocation(0);
            e.Date = LIB_GetEnv(1).toString();
            e.Worker = QStringLiteral("B001");
            e.Qty = kCopies;
            e.Remark = QStringLiteral("第%1次").arg(r);
            entries << e;
        }
        QElapsedTimer one;
        one.start();
        must(intRecordClaims(entries) == 0, "claims");
        record.add(msSince(one));
    }
    report(engine, "record 500 claims in one transaction", record, 1000);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(
        argc, argv, QStringLiteral("claims_bench"),
        [](const QString &n) { g_lines = std::max(100, n.toInt()); }, run);
}
