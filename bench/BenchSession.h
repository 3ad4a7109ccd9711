#pragma once
// What the benchmarks of the check-in, claims, handover and first-read windows share around
// their timings: the session a run opens and closes, the distributor its data hang on, the
// check-in search paths, the line printed for a timed step, and the program's frame (offscreen
// widgets, worker B001, each engine in turn).

#include "BenchEngines.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>

namespace benchsession {

// Opens the session on s and loads what every run needs: the base data, the index parameters
// and the way records are stored.
inline void connect(const char *engine, const platform::ConnectSettings &s)
{
    benchtiming::must(LIB_DB_ConnectTo(s) == 0, engine);
    benchtiming::must(LIB_InitBaseData() == 0, "base data");
    benchtiming::must(intInitMarcIdxPara() == 0, "index parameters");
    subProbeMarcStorage();
}

// Opens the session on s and fills it with fill, on PostgreSQL without waiting for the log at
// each commit (benchFillUnsynced); the seconds the fill took.
inline double connectAndFill(
    const char *engine, const platform::ConnectSettings &s, const std::function<void()> &fill)
{
    const auto open = [&] { connect(engine, s); };
    open();
    QElapsedTimer t;
    t.start();
    benchFillUnsynced(s, open, fill);
    return benchtiming::msSince(t) / 1000;
}

inline void close()
{
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

// The distributor P1 and its row in the distributors' pick list.
inline void addDistributor()
{
    benchtiming::exec(
        QStringLiteral("INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1', '邮局发行')"),
        "distributor");
    benchtiming::exec(
        QStringLiteral("INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('P1', '1', 0)"),
        "list");
}

// The check-in window's search paths: title, ISSN, subscription number.
inline void useCheckInSearchPaths()
{
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
    g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
    g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("征订号"), 0 };
    g_intChkSearchPathCnt = 3;
}

// One timed step: its median and slowest against the limit; what is padded to width.
inline void report(
    const char *engine, const char *what, benchtiming::Spread &s, double limitMs, int width = 52)
{
    const double median = s.median(), slowest = s.slowest();
    std::printf("%-10s %-*s median %7.1f ms, slowest %7.1f ms (limit %.0f ms) %s\n", engine, width, what,
        median, slowest, limitMs, median < limitMs ? "ok" : "OVER");
    std::fflush(stdout);
}

// The program: widgets on the offscreen platform, worker B001, sized by the first argument
// when one is given (size reads it), run on each engine.
inline int runProgram(int argc, char **argv, const QString &name,
    const std::function<void(const QString &)> &size,
    const std::function<void(const char *engine, const platform::ConnectSettings &)> &run)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && size)
        size(QString::fromLocal8Bit(argv[1]));
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(name, run);
    return 0;
}

} // namespace benchsession
