#pragma once
// The engines a benchmark measures: a new SQLite file in /tmp, then a throw-away PostgreSQL
// database on each server the environment names (user SERIALS_PG_USER, default postgres):
//   SERIALS_PG_HOST, SERIALS_PG_PORT                  the test server (fsync=off)
//   SERIALS_PG_DURABLE_HOST, SERIALS_PG_DURABLE_PORT  a server with PostgreSQL's own
//                                                     durability settings
// scripts/bench-pg.sh starts both for a run. Each server is named by what it reports of its
// settings, not by the variable that named it: "PG nosync" when it skips syncing its log at a
// commit (fsync or synchronous_commit off), "PG durable" otherwise; the settings are printed
// before its run. Each database is made before its run and removed after it.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>
#include <memory>

namespace benchengines {

// The settings that decide what a commit waits for, as "name=value ...", and whether the
// server syncs its log at a commit.
inline QString syncSettings(platform::Database &db, bool *durable)
{
    QString out;
    *durable = true;
    for (const char *name : { "fsync", "synchronous_commit", "full_page_writes", "wal_sync_method" }) {
        const std::unique_ptr<platform::ResultSet> r
            = db.openResultSet(QStringLiteral("SELECT current_setting('%1')").arg(QLatin1String(name)));
        if (!r || r->rowCount() == 0)
            qFatal("PostgreSQL: the setting %s: %s", name, qPrintable(db.lastError()));
        const QString value = r->value(0, 0).toString();
        if ((qstrcmp(name, "fsync") == 0 || qstrcmp(name, "synchronous_commit") == 0)
            && value == QStringLiteral("off"))
            *durable = false;
        out += QLatin1String(name) + u'=' + value + u' ';
    }
    return out.trimmed();
}

inline void onPostgres(const QString &name, const char *hostVar, const char *portVar,
    const std::function<void(const char *engine, const platform::ConnectSettings &)> &run)
{
    if (!qEnvironmentVariableIsSet(hostVar) || !qEnvironmentVariableIsSet(portVar))
        return;
    const qint64 pid = QCoreApplication::applicationPid();
    platform::ConnectSettings admin;
    admin.driver = QStringLiteral("QPSQL");
    admin.host = qEnvironmentVariable(hostVar);
    admin.port = qEnvironmentVariableIntValue(portVar);
    admin.user = qEnvironmentVariable("SERIALS_PG_USER", QStringLiteral("postgres"));
    admin.database = QStringLiteral("postgres");
    const QString database = QStringLiteral("serials_%1_%2").arg(name).arg(pid);
    bool durable = true;
    {
        platform::Database db;
        if (!db.open(admin))
            qFatal("PostgreSQL: %s", qPrintable(db.lastError()));
        const QString settings = syncSettings(db, &durable);
        std::printf("%-10s server %s:%d: %s\n", durable ? "PG durable" : "PG nosync", qPrintable(admin.host),
            admin.port, qPrintable(settings));
        std::fflush(stdout);
        if (!db.execute(QStringLiteral("CREATE DATABASE ") + database))
            qFatal("PostgreSQL: %s", qPrintable(db.lastError()));
    }
    platform::ConnectSettings pg = admin;
    pg.database = database;
    run(durable ? "PG durable" : "PG nosync", pg);
    platform::Database db;
    if (!db.open(admin)
        || !db.execute(
            QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)")))
        qWarning(
            "the benchmark database %s is left behind: %s", qPrintable(database), qPrintable(db.lastError()));
}

} // namespace benchengines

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

    benchengines::onPostgres(name, "SERIALS_PG_HOST", "SERIALS_PG_PORT", run);
    benchengines::onPostgres(name, "SERIALS_PG_DURABLE_HOST", "SERIALS_PG_DURABLE_PORT", run);
}

// Runs fill, the data a run starts from, with a PostgreSQL server not waiting for its log at
// a commit (synchronous_commit off for the database, so for every session of the fill, the
// one drawing record numbers too), then closes the session and calls connect, whose new
// sessions run with the server's own settings again. Filling the database beforehand is not
// what a benchmark times, and on a durable server it would wait for a disk sync at every
// record number drawn. connect opens the session (LIB_DB_ConnectTo) and loads what the run
// needs; on SQLite fill runs as it is. On PostgreSQL the server's statistics are then brought
// up to date and a checkpoint written, as its own background work would have done in a
// library's database by the time a worker starts what the benchmark times.
inline void benchFillUnsynced(const platform::ConnectSettings &s, const std::function<void()> &connect,
    const std::function<void()> &fill)
{
    if (s.driver != QStringLiteral("QPSQL")) {
        fill();
        return;
    }
    const auto setSync = [&](const QString &how) {
        if (LIB_DB_Execute(QStringLiteral("ALTER DATABASE ") + s.database + how) < 0)
            qFatal("PostgreSQL: %s", qPrintable(g_strErrDesc));
        LIB_DB_Close();
        delete g_objOraDB;
        g_objOraDB = nullptr;
        connect();
    };
    setSync(QStringLiteral(" SET synchronous_commit = off"));
    fill();
    if (LIB_DB_Execute(QStringLiteral("ANALYZE")) < 0 || LIB_DB_Execute(QStringLiteral("CHECKPOINT")) < 0)
        qFatal("after the fill: %s", qPrintable(g_strErrDesc));
    setSync(QStringLiteral(" RESET synchronous_commit"));
}
