#pragma once
// Why the connect of the session failed, in words for the user: a connect that fails
// ends the start-up, and the reason is the second line of its message.

#include <QString>

namespace platform {
struct ConnectSettings;
}

// What stops an embedded database file from being opened for work, or empty: a missing
// folder, a file or folder that cannot be written, a file of 0 bytes (damaged; only a
// missing file is created anew).
QString LIB_SqliteFileProblem(const QString &path);

// The reason for a failed connect with these settings, from the driver's error text.
// Names the file, server, account or database concerned, never the password.
QString LIB_ConnectFailureReason(const platform::ConnectSettings &settings, const QString &driverText);
