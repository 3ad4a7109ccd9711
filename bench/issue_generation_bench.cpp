// Expected-issue generation on a library's year: 5,000 subscriptions (or the number given as
// the first argument) with a library's mix of frequencies (about 110,000 issues a year), in a
// database that holds the year before, generated line by line as the parameters' saves left
// it, with the tables' statistics brought up to date. Timed: the year of every line generated
// as one run (order items, settings rows, the lines' issues counted, dated, numbered from one
// block drawn for the run and written by blocks of up to 1,024 rows, on PostgreSQL as one COPY,
// the log rows; one transaction), with the statements it sent as the database layer counts
// them; then a daily title's 366 issues in one save, the median and slowest of 10 runs. On
// SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds.
#include "BenchEngines.h"
#include "BenchTiming.h"

#include <QSqlError> // before the database header, which needs it complete

#include "checkin/CheckParamsSave.h"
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

// The order item and settings row of each line, as sending leaves them; not timed.
void addLines(const QString &publ, const QString &ordYear, const QString &prefix, int count)
{
    must(LIB_DB_BeginTrans() == 0, "begin lines");
    for (int i = 0; i < count; ++i) {
        const QString no = prefix + QString::number(i);
        must(LIB_DB_Execute(
                 QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, "
                                "carrier_code, marc_rec_no, ord_flag) VALUES (?, ?, ?, '01', ?, '0')"),
                 { publ, ordYear, no, QStringLiteral("%1").arg(i, 10, 10, QChar(u'0')) })
                == 0,
            "order item");
        must(LIB_DB_Execute(QStringLiteral("INSERT INTO m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, "
                                           "location, begin_date, end_date, finish_flag) VALUES (?, ?, ?, "
                                           "'L1', ?, ?, '0')"),
                 { publ, ordYear, no, ordYear.left(4) + QStringLiteral("-01-01"),
                     ordYear.left(4) + QStringLiteral("-12-31") })
                == 0,
            "settings row");
    }
    must(LIB_DB_Commit() == 0, "commit lines");
}

// The parameters of a line of the year, as the dialog's OK or the year's generation saves them.
CheckParamsInput paramsOf(const ChkLineKey &line, const QString &freq, int year)
{
    CheckParamsInput in;
    in.Line = line;
    in.Location = QStringLiteral("L1");
    in.PublFreq = freq;
    in.SubPeriQty = 1;
    in.CfgExists = true;
    in.CarrierCode = QStringLiteral("01");
    in.FstReceDate = QStringLiteral("5");
    in.ChkBgnDate = QDate(year, 1, 1);
    in.DaysOfItems = QStringLiteral("7");
    in.QtyOfVol = QStringLiteral("12");
    in.DaysOfAslack = QStringLiteral("30");
    in.BeginDate = QDate(year, 1, 1);
    in.EndDate = QDate(year, 12, 31);
    in.BegVol = QStringLiteral("12");
    in.BegIssue = QStringLiteral("1");
    in.BegTotalIssue = QStringLiteral("300");
    in.BindCopyQty = QStringLiteral("1");
    must(strCheckParamsRefusal(in).isEmpty(), "checks");
    return in;
}

// The line's parameters saved for a year; the issues it generated.
int generate(const ChkLineKey &line, const QString &freq, int year = 2024)
{
    CheckParamsSaved saved;
    must(blnSaveCheckParams(paramsOf(line, freq, year), saved), "save");
    return saved.IssuesInserted;
}

// The year's issues of the lines of the order year, as one run; the issues generated.
qint64 generateYear(const QString &publ, const QString &ordYear, int year)
{
    QList<CheckParamsInput> lines;
    for (int i = 0; i < g_lines; ++i)
        lines << paramsOf(ChkLineKey { publ, ordYear, QStringLiteral("N%1").arg(i) }, freqOfLine(i), year);
    QList<CheckParamsSaved> saved;
    must(blnSaveCheckParamsRun(lines, saved), "run");
    qint64 issues = 0;
    for (const CheckParamsSaved &one : saved)
        issues += one.IssuesInserted;
    return issues;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const auto open = [&] { must(LIB_DB_ConnectTo(s) == 0, engine); };
    open();
    // the year before, generated line by line as the parameters were saved then, and the
    // statistics of the tables as the server keeps them
    QElapsedTimer f;
    f.start();
    benchFillUnsynced(s, open, [] {
        addLines(QStringLiteral("P1"), QStringLiteral("202301"), QStringLiteral("N"), g_lines);
        for (int i = 0; i < g_lines; ++i)
            generate(
                ChkLineKey { QStringLiteral("P1"), QStringLiteral("202301"), QStringLiteral("N%1").arg(i) },
                freqOfLine(i), 2023);
        addLines(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("N"), g_lines);
        addLines(QStringLiteral("P2"), QStringLiteral("202401"), QStringLiteral("D"), kDailyRuns);
    });
    must(LIB_DB_Execute(QStringLiteral("ANALYZE")) == 0, "statistics");
    std::printf(
        "%-10s the year before (%d subscriptions) filled in %.1f s\n", engine, g_lines, msSince(f) / 1000);
    const qint64 before = g_objOraDB->engineCalls();
    QElapsedTimer t;
    t.start();
    const qint64 issues = generateYear(QStringLiteral("P1"), QStringLiteral("202401"), 2024);
    const double ms = msSince(t);
    const qint64 statements = g_objOraDB->engineCalls() - before;
    std::printf("%-10s %d subscriptions, %lld issues: %.0f ms (limit 5 s), %lld statements\n", engine,
        g_lines, issues, ms, statements);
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
