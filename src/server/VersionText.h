#pragma once
// The version text that the client shows and the database declares.

#include <QString>

namespace server {

// major.minor. and the first two digits of the revision: 5, 6, 1234 give "5.6.12".
inline QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(QString::number(revision).left(2));
}

// The text of this build: the version a new database declares, and the one an upgrade
// writes over an older declared version.
QString buildVersionText();

// True when `declared` reads as a version (numbers separated by ".", blanks around it
// ignored) below `program`, compared number by number; a text that is no version is not
// older.
bool versionOlder(const QString &declared, const QString &program);

} // namespace server
