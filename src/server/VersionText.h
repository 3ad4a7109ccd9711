#pragma once
// The version text that the client shows and the database declares.

#include <QString>

namespace server {

// major.minor. and the first two digits of the revision: 5, 6, 1234 give "5.6.12".
inline QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(QString::number(revision).left(2));
}

// The text of this build, written into a new database as the version it declares.
QString buildVersionText();

} // namespace server
