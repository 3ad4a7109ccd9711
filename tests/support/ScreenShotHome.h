#pragma once
// The program folder of a screenshot program: SERIALS_HOME with a settings file for a new
// embedded database in it.

#include <QDir>
#include <QFile>
#include <QString>

inline bool LIB_WriteScreenShotHome(const QString &home)
{
    QDir().mkpath(home + QStringLiteral("/DAT"));
    QFile ini(home + QStringLiteral("/telmos.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    return ini.write("[LIB-DATA]\nLIB_SERVER=SERIALS\n[SERIALS]\nDRIVER=QSQLITE\nDATABASE=DAT/"
                     "serials.db\nDSN=serials\n")
        > 0;
}
