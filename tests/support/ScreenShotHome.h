#pragma once
// The program folder of a screenshot program: SERIALS_HOME with a settings file for a new
// embedded database in it; and the saving of a window's picture.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdio>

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

// Saves the window as drawn once the events waiting have been handled; says what it wrote.
inline bool LIB_SaveScreenShot(QWidget *w, const QString &file)
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const bool ok = w->grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// Saves the part of the screen the window covers, with any list or menu opened over it (a
// window's own picture leaves them out); says what it wrote.
inline bool LIB_SaveScreenArea(QWidget *w, const QString &file, int below = 0)
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QRect r = w->frameGeometry().adjusted(0, 0, 0, below);
    const bool ok
        = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}
