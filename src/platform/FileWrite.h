#pragma once
// Whole files written so that a failure leaves no part of them behind: the bytes go into a
// new file beside the target, reach the disk, and only then take the target's name. A
// failure is named by its cause in Chinese (the disk full, the folder missing or not
// writable).

#include <QByteArrayView>
#include <QString>

namespace filewrite {

// Empty text on success, else the reason; an existing target stays as it was on failure.
QString writeWhole(const QString &path, QByteArrayView bytes);
// A finished file flushed to the disk and renamed onto the target; removed on failure.
QString commitFile(const QString &part, const QString &path);
// The reason a write of path failed with the system's error number.
QString failureText(const QString &path, int error);
// True for the error numbers failureText names by their cause.
bool knownCause(int error);

} // namespace filewrite
