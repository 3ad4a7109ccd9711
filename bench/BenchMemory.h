#pragma once
// The process's memory as the system counts it, for the benchmarks that report it.

#include <QByteArray>
#include <QFile>
#include <QString>

// A figure of /proc/self/status in KiB ("VmRSS:" resident, "VmHWM:" peak resident); -1
// when the file or the figure is missing.
inline qint64 benchStatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The same in MiB.
inline double benchStatusMiB(const char *key)
{
    return benchStatusKb(key) / 1024.0;
}

// Sets the kernel's peak ("VmHWM:") back to what is resident now, so the peak read later
// is the peak of what ran in between.
inline void benchResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
