#pragma once
// Figures of the benchmark's own process.

#include <QByteArray>
#include <QFile>
#include <QString>

// A figure of /proc/self/status in KiB ("VmRSS:" resident, "VmHWM:" peak resident).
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
