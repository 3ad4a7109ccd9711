/*
 * Appends stamped lines to a text file for each day and prefix, and opens such a file for reading.
 * A write failure goes into the error state and comes back as -1, so the caller decides what to
 * show. Opening goes to the hook when one is set, otherwise to the desktop.
 */
#include "foundation/RunLog.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace {

std::function<bool(const QString &)> &viewerHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

} // namespace

QString LIB_RunLogPath(const QString &prefix, const QDate &date)
{
    return LIB_GetEnv(13).toString() + prefix + date.toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(".log");
}

QString LIB_RunLogLine(const QDateTime &at, const QString &text)
{
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(": ") + text;
}

int LIB_WriteRunLog(const QString &prefix, const QString &text)
{
    // One reading of the clock serves both file name and stamp, so a line written around midnight
    // cannot carry another day than its file.
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(LIB_RunLogPath(prefix, now.date()));
    // opened and closed for every line, so that a viewer may open the file at any time
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        LIB_SetErrState(errFileWrite, long(file.error()), file.errorString(), QStringLiteral("WriteLogFile"));
        return -1;
    }
    const QByteArray line = (LIB_RunLogLine(now, text) + QStringLiteral("\r\n")).toUtf8();
    // The size compared is that of the UTF-8 bytes, not of the characters. Flushing here brings
    // out a buffered write error while it can still be reported.
    if (file.write(line) != line.size() || !file.flush()) {
        LIB_SetErrState(errFileWrite, long(file.error()), file.errorString(), QStringLiteral("WriteLogFile"));
        return -1;
    }
    return 0;
}

bool LIB_OpenRunLog(const QString &path)
{
    if (viewerHook())
        return viewerHook()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void LIB_SetRunLogViewerHook(std::function<bool(const QString &)> hook)
{
    viewerHook() = std::move(hook);
}
