#pragma once
// What the timed benchmarks of the order workspace share: a fatal stop on a failed step, a
// statement that must run, milliseconds since a start, the CPU time of the thread, the
// machine's load, and the median and slowest of runs.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <vector>

#include <cstdlib>
#include <time.h>

namespace benchtiming {

inline void must(bool ok, const char *what)
{
    if (!ok)
        qFatal("%s: %s %s", what, qPrintable(g_strErrDesc), qPrintable(g_strSQL.left(300)));
}

inline void exec(const QString &sql, const char *what)
{
    must(LIB_DB_Execute(sql) == 0, what);
}

inline double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// CPU seconds of this thread, the kernel's work for it included: a figure that the other
// work of a busy machine moves less than the wall clock.
inline double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// The machine's load average of the last minute, -1 when it cannot be read.
inline double loadAverage()
{
    double load[1] = { -1 };
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

struct Spread
{
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double median()
    {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    double slowest() { return *std::max_element(ms.begin(), ms.end()); }
};

} // namespace benchtiming
