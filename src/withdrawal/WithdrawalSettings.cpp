/*
 * Looks names up among the stored groups and keys, taking an exact spelling before one that
 * differs only in letter case.
 */
#include "withdrawal/WithdrawalSettings.h"

#include <QStringList>

QString strSettingsSectionAnyCase(const QSettings &settings, const QString &section)
{
    const QStringList groups = settings.childGroups();
    for (const QString &g : groups)
        if (g == section)
            return g;
    for (const QString &g : groups)
        if (g.compare(section, Qt::CaseInsensitive) == 0)
            return g;
    return section;
}

int intStoredPosition(const QSettings &settings, const QString &key)
{
    QString stored = key;
    for (const QString &k : settings.childKeys())
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            stored = k;
            if (k == key)
                break;
        }
    bool ok = false;
    // Missing, empty or non-numeric text gives 0; " 3 " gives 3, and a negative number is returned
    // unchanged.
    const int n = settings.value(stored).toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}
