#pragma once
// The colour dialog of the printing windows, named as the window names its dialog, so that
// a script or a test reaches it by that name.

#include <QColor>
#include <QString>

class QWidget;

// The colour the user picks, starting at initial; invalid when cancelled.
QColor askColor(QWidget *parent, const QString &dialogName, const QColor &initial);
