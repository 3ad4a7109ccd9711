#include "support/PeakResident.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace {

// a line of /proc/self/status in bytes ("VmHWM:  1234 kB"); -1 when it is not there
qint64 statusBytes(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

qint64 peakResidentRise(const std::function<void()> &work)
{
    // memory freed before stays resident and would be reused unseen
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const qint64 before = statusBytes("VmRSS:");
    work();
    const qint64 peak = statusBytes("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}
