#pragma once
// Text helpers of the wide-character storage.

#include <QString>

// The text behind a base-16 dump ("Typ=1 Len=4: 4e,2d,0,41"): the bytes taken in
// pairs as big-endian 16-bit code units; "NULL", "" and a text without ":" give "".
QString strDecodeDump(const QString &dump);
