#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "platform/Database.h"

#include <QDir>

int LIB_DB_Connect()
{
    platform::ConnectSettings s;
    s.driver
        = g_strDBDriver.trimmed().isEmpty() ? QStringLiteral("QSQLITE") : g_strDBDriver.trimmed().toUpper();
    if (s.driver == QLatin1String("QSQLITE")) {
        const QString file = g_strDBDatabase.trimmed();
        s.database = QDir::isAbsolutePath(file) ? file : QDir(LIB_ProgramFolder()).filePath(file);
    } else {
        s.database = g_strDBDatabase.trimmed();
        const QString server = g_strDBServer.trimmed();
        const qsizetype colon = server.lastIndexOf(u':');
        s.host = colon >= 0 ? server.left(colon) : server;
        s.port = colon >= 0 ? server.mid(colon + 1).toInt() : 0;
        s.user = g_strDBUser;
        s.password = g_strDBPwd;
        const int seconds = g_strDBStmtTimeout.trimmed().toInt();
        if (seconds > 0)
            s.statementTimeout = seconds * 1000;
    }
    return LIB_DB_ConnectTo(s);
}
