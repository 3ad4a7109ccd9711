// Expected-issue generation on a library's year: 5,000 subscriptions (or the number given as
// the first argument) with a library's mix of frequencies (about 110,000 issues), each line's
// run counted, dated and numbered and written with its block of issue numbers in a
// transaction of its own; then a daily title's 366 issues in one transaction, the median and
// slowest of 10 runs. One counter statement per run and one insert per issue. On SQLite (a
// file in /tmp) and on each PostgreSQL server that BenchEngines.h finds.
#include "BenchEngines.h"
#include "BenchTiming.h"

#include <QSqlError> // before the database header, which needs it complete

#include "checkin/ExpectedIssues.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kDailyRuns = 10;
int g_lines = 5000;

// 200 lines of a library's year: mostly monthly, a few weekly and twice-monthly titles, one
// daily paper.
const struct
{
    const char *freq;
    int lines;
} kMix[] = { { "a", 1 }, { "b", 4 }, { "c", 26 }, { "d", 14 }, { "e", 20 }, { "f", 90 }, { "g", 20 },
    { "h", 20 }, { "o", 5 } };

QString freqOfLine(int i)
{
    int at = i % 200;
    for (const auto &m : kMix) {
        if (at < m.lines)
            return QString::fromLatin1(m.freq);
        at -= m.lines;
    }
    return QStringLiteral("f");
}

int generate(const ChkLineKey &line, const QString &freq)
{
    const ChkDateArgs dates { freq, QDate(2024, 1, 1), 5, QDate(2024, 1, 1), 7, 30 };
    const std::optional<int> n = intIssueCount(freq, dates.Begin, QDate(2024, 12, 31), 0);
    must(n.has_value(), "count");
    const auto issues = lstExpectedIssues(dates, ChkNumbering { 12, 1, 0, 300, 12, false, false }, *n);
    must(issues.has_value(), "issues");
    must(LIB_DB_BeginTrans() == 0, "begin");
    must(intInsertExpectedIssues(line, QStringLiteral("01"), QString(), *issues) == 0, "insert");
    must(LIB_DB_Commit() == 0, "commit");
    return *n;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    must(LIB_DB_ConnectTo(s) == 0, engine);
    QElapsedTimer t;
    t.start();
    qint64 issues = 0;
    for (int i = 0; i < g_lines; ++i)
        issues += generate(
            ChkLineKey { QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("N%1").arg(i) },
            freqOfLine(i));
    const double ms = msSince(t);
    std::printf("%-10s %d subscriptions, %lld issues: %.0f ms (limit %s)\n", engine, g_lines, issues, ms,
        qstrcmp(engine, "SQLite") == 0 ? "15 s" : "45 s");
    Spread daily;
    for (int r = 0; r < kDailyRuns; ++r) {
        QElapsedTimer d;
        d.start();
        generate(ChkLineKey { QStringLiteral("P2"), QStringLiteral("202401"), QStringLiteral("D%1").arg(r) },
            QStringLiteral("a"));
        daily.add(msSince(d));
    }
    std::printf(
        "%-10s a daily title's 366 issues in one save: median %.1f ms, slowest %.1f ms (limit 300 ms)\n",
        engine, daily.median(), daily.slowest());
    std::fflush(stdout);
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        g_lines = QString::fromLocal8Bit(argv[1]).toInt();
    benchOnEachEngine(QStringLiteral("issue_generation_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
