#pragma once
// serials-admin run as the administrator runs it: a process of its own on a program folder
// whose settings file names the test's database. A test target that includes this defines
// SERIALS_ADMIN_PROGRAM as the program's path.

#include "foundation/LibEnv.h"
#include "platform/Database.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// A settings file in the folder naming the database (its password scrambled as the client
// writes it); false when it cannot be written.
inline bool writeSettingsFile(const QString &folder, const platform::ConnectSettings &s)
{
    QString ini
        = QStringLiteral("[LIB-DATA]\nLIB_SERVER=SERIALS\n[SERIALS]\nDSN=serials\nDRIVER=%1\nDATABASE=%2\n")
              .arg(s.driver, s.database);
    if (s.driver == QLatin1String("QPSQL"))
        ini += QStringLiteral("SERVER=%1%2\nUID=%3\nPWD=%4\n")
                   .arg(s.host, s.port ? QStringLiteral(":%1").arg(s.port) : QString(), s.user,
                       LIB_ScramblePassword(s.password));
    QFile f(folder + QStringLiteral("/telmos.ini"));
    return f.open(QIODevice::WriteOnly) && f.write(ini.toUtf8()) == ini.toUtf8().size();
}

struct AdminRunResult
{
    int status = -1; // -1: the program crashed or did not end
    QString out, err;
};

// Runs serials-admin with the words on the program folder and waits for its end.
inline AdminRunResult runAdmin(const QString &programFolder, const QStringList &words)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SERIALS_HOME"), programFolder);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SERIALS_ADMIN_PROGRAM), words);
    AdminRunResult r;
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "serials-admin did not end: " << words.join(u' ').toStdString();
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
