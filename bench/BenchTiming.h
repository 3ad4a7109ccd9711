#pragma once
// What the timed benchmarks of the order workspace share: a fatal stop on a failed step, a
// statement that must run, milliseconds since a start, and the median and slowest of runs.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <vector>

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
