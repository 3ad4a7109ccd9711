#pragma once
// Saving a window of a screenshot program as a PNG file, once its events have been handled.

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdio>

inline bool LIB_SaveScreenShot(QWidget *w, const QString &file)
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const bool ok = w->grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}
