/*
 * Opens the session from the configured values and words a failure for the user. LIB_DB_Connect
 * checks the settings and, for SQLite, the database file before it calls LIB_DB_ConnectTo. When
 * that fails, it takes the description left in g_strErrDesc, masks the password and has
 * LIB_ConnectFailureReason turn the driver's text into a reason. Its failures end in
 * connectFailed, which stores reason and detail as one description.
 */
#include "foundation/LibDbConnect.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "platform/Database.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// With the rights the process opens files with (effective ones, not the real user's).
bool canWrite(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

bool canRead(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0;
}

QString settingsFileProblem(const QString &path)
{
    // An empty result means no problem. Existence is tested first, because a missing file would
    // also fail the read test and get the wrong message.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("设置文件不存在：%1").arg(path);
    if (!info.isFile() || !canRead(path))
        return QStringLiteral("设置文件无法读取：%1").arg(path);
    return QString();
}

QString serverName(const platform::ConnectSettings &s)
{
    const QString host = s.host.isEmpty() ? QStringLiteral("本机") : s.host;
    return s.port > 0 ? QStringLiteral("%1:%2").arg(host).arg(s.port) : host;
}

QString withoutPassword(QString text, const QString &password)
{
    // An empty password is skipped, since replace would then put the stars around every character.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("******"));
    return text;
}

int connectFailed(const QString &reason, const QString &detail)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
    LIB_SetErrState(errConnect, -1, detail.isEmpty() ? reason : reason + u'\n' + detail,
        QStringLiteral("LIB_DB_Connect"));
    return -1;
}

} // namespace

QString LIB_SqliteFileProblem(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // Tested first: a missing folder would otherwise be reported as one that is not writable.
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("数据库文件夹不存在：%1").arg(folder);
    // A missing file is no problem, as a new database can be created; then only the folder's
    // rights count.
    if (file.exists()) {
        if (!file.isFile())
            return QStringLiteral("数据库文件不是普通文件：%1").arg(path);
        // SQLite opens an empty file as a new, empty database without an error, so it has to be
        // caught here.
        if (file.size() == 0)
            return QStringLiteral("数据库文件已损坏（0 字节）：%1").arg(path);
        if (!canWrite(path))
            return QStringLiteral("数据库文件不可写：%1").arg(path);
    }
    // The journal files are created beside the database, and a new database in it.
    if (!canWrite(folder))
        return QStringLiteral("数据库文件夹不可写：%1").arg(folder);
    return QString();
}

QString LIB_ConnectFailureReason(const platform::ConnectSettings &s, const QString &driverText)
{
    // The words sought are in lower case, hence the conversion. The first match decides, so the
    // order of the tests is part of the result.
    const QString t = driverText.toLower();
    auto has = [&t](const char *words) { return t.contains(QLatin1String(words)); };
    if (s.driver.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0) {
        if (has("not a database") || has("malformed") || has("corrupt"))
            return QStringLiteral("数据库文件已损坏：%1").arg(s.database);
        if (has("readonly") || has("read-only"))
            return QStringLiteral("数据库文件不可写：%1").arg(s.database);
        if (has("unable to open"))
            return QStringLiteral("数据库文件无法打开：%1").arg(s.database);
    } else {
        if (has("password authentication failed") || has("no password supplied")
            || has("authentication failed") || (has("role \"") && has("does not exist")))
            return QStringLiteral("数据库账号认证失败（账号或口令不对）：%1").arg(s.user);
        if (has("database \"") && has("does not exist"))
            return QStringLiteral("数据库不存在：%1（服务器 %2）").arg(s.database, serverName(s));
        if (has("permission denied"))
            return QStringLiteral("账号 %1 没有在数据库 %2 中建表的权限").arg(s.user, s.database);
        // Stands after the narrower tests because its words are broad: the PostgreSQL client can
        // begin a message with "connection to server at ..." and end it with "database "x" does
        // not exist", which belongs to the test above.
        if (has("connection refused") || has("could not connect") || has("could not translate host")
            || has("timeout expired") || has("no route to host") || has("connection to server"))
            return QStringLiteral("数据库服务器拒绝连接或不可达：%1").arg(serverName(s));
    }
    if (has("unknown database driver"))
        return QStringLiteral("设置文件中的数据库驱动无效：%1").arg(s.driver);
    // Fallback with the first line only, masked here as well because a caller may pass the
    // driver's text unmasked.
    const QString first = driverText.trimmed().section(u'\n', 0, 0);
    return QStringLiteral("数据库返回：%1").arg(withoutPassword(first, s.password));
}

int LIB_DB_Connect()
{
    // Without its settings file a connect fails for that reason, whatever else it meets.
    const QString settingsProblem = settingsFileProblem(LIB_SettingsFilePath());
    // Hides the function of the same name and calls it through "::". A settings problem does not
    // stop the attempt; if the connect fails, it takes first place in the message and the other
    // reason moves into the detail.
    auto connectFailed = [&settingsProblem](const QString &reason, const QString &detail) {
        if (settingsProblem.isEmpty())
            return ::connectFailed(reason, detail);
        return ::connectFailed(settingsProblem, detail.isEmpty() ? reason : reason + u'\n' + detail);
    };

    // The engines take the name as a C string: a NUL would cut it, and a new empty
    // database would be made at what comes before it.
    if (g_strDBDatabase.contains(QChar(u'\0')))
        return connectFailed(QStringLiteral("设置文件中的数据库（DATABASE）含有 NUL 字符，设置无效：%1")
                                 .arg(LIB_SettingsFilePath()),
            QString());

    platform::ConnectSettings s;
    s.driver
        = g_strDBDriver.trimmed().isEmpty() ? QStringLiteral("QSQLITE") : g_strDBDriver.trimmed().toUpper();
    if (s.driver == QLatin1String("QSQLITE")) {
        const QString file = g_strDBDatabase.trimmed();
        if (file.isEmpty())
            return connectFailed(
                QStringLiteral("设置文件没有给出数据库文件（DATABASE）：%1").arg(LIB_SettingsFilePath()),
                QString());
        // A relative name is taken from the program folder, so the working directory has no
        // influence on which database is opened.
        s.database = QDir::isAbsolutePath(file) ? file : QDir(LIB_ProgramFolder()).filePath(file);
        const QString fileProblem = LIB_SqliteFileProblem(s.database);
        if (!fileProblem.isEmpty())
            return connectFailed(fileProblem, QString());
    } else {
        s.database = g_strDBDatabase.trimmed();
        const QString server = g_strDBServer.trimmed();
        // The last colon parts host and port: db1:5433 gives db1 and 5433. Without a colon, or
        // with no number after it, the port is 0.
        const qsizetype colon = server.lastIndexOf(u':');
        s.host = colon >= 0 ? server.left(colon) : server;
        s.port = colon >= 0 ? server.mid(colon + 1).toInt() : 0;
        s.user = g_strDBUser;
        s.password = g_strDBPwd;
        // The setting is in seconds and s takes thousandths: 30 becomes 30000. Empty, zero,
        // negative or non-numeric text keeps the default of ConnectSettings.
        const int seconds = g_strDBStmtTimeout.trimmed().toInt();
        if (seconds > 0)
            s.statementTimeout = seconds * 1000;
    }
    if (LIB_DB_ConnectTo(s) == 0)
        return 0;
    // Masked before use, since the text is both searched for a reason and shown as the detail. It
    // is a separate string, so connectFailed can overwrite g_strErrDesc.
    const QString detail = withoutPassword(g_strErrDesc, s.password);
    return connectFailed(LIB_ConnectFailureReason(s, detail), detail);
}
