#pragma once
// The engines a benchmark measures: a new SQLite file in /tmp, then, when SERIALS_PG_HOST and
// SERIALS_PG_PORT are set, a throw-away PostgreSQL database on that server (user
// SERIALS_PG_USER, default postgres). Each is made before its run and removed after it.

#include "platform/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <functional>

inline void benchOnEachEngine(const QString &name,
    const std::function<void(const char *engine, const platform::ConnectSettings &)> &run)
{
    const qint64 pid = QCoreApplication::applicationPid();
    platform::ConnectSettings lite;
    lite.driver = QStringLiteral("QSQLITE");
    lite.database = QStringLiteral("/tmp/%1_%2.db").arg(name).arg(pid);
    QFile::remove(lite.database);
    run("SQLite", lite);
    QFile::remove(lite.database);

    if (!qEnvironmentVariableIsSet("SERIALS_PG_HOST") || !qEnvironmentVariableIsSet("SERIALS_PG_PORT"))
        return;
    platform::ConnectSettings admin;
    admin.driver = QStringLiteral("QPSQL");
    admin.host = qEnvironmentVariable("SERIALS_PG_HOST");
    admin.port = qEnvironmentVariableIntValue("SERIALS_PG_PORT");
    admin.user = qEnvironmentVariable("SERIALS_PG_USER", QStringLiteral("postgres"));
    admin.database = QStringLiteral("postgres");
    const QString database = QStringLiteral("serials_%1_%2").arg(name).arg(pid);
    {
        platform::Database db;
        if (!db.open(admin) || !db.execute(QStringLiteral("CREATE DATABASE ") + database))
            qFatal("PostgreSQL: %s", qPrintable(db.lastError()));
    }
    platform::ConnectSettings pg = admin;
    pg.database = database;
    run("PostgreSQL", pg);
    platform::Database db;
    if (!db.open(admin)
        || !db.execute(
            QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)")))
        qWarning(
            "the benchmark database %s is left behind: %s", qPrintable(database), qPrintable(db.lastError()));
}
