#pragma once
// The per-user sections of the back-issue windows are found whatever the letter case they
// were stored under, so a section written as "OldTakedown" is the window's "OldTakeDown".

#include <QSettings>
#include <QString>

// The stored section's name that equals section but for letter case; section itself when
// none is stored.
QString strSettingsSectionAnyCase(const QSettings &settings, const QString &section);
// A list position stored under the key (any letter case) of the open group; missing or not a
// number gives 0.
int intStoredPosition(const QSettings &settings, const QString &key);
