#pragma once
// File names made from database texts that must fit the file system: a distributor's or a
// place's name at the full width of its column is longer than a name may be.

#include <QString>

// The longest file name the file systems the client writes to accept, in bytes of the
// name's encoding (UTF-8).
inline constexpr int kFileNameMaxBytes = 255;

// head + tail, the head cut at the end of a character so that the whole name, and the
// names the file writers give the files they keep beside it while writing, stay within
// kFileNameMaxBytes. The tail (a code read back from the name, the extension) is kept
// whole; a tail too long on its own is returned alone.
QString LIB_FitFileName(const QString &head, const QString &tail);
