#pragma once
// Records of ISO 2709 files as distributors send them: a record runs to its
// terminator whatever its leader's record length says, and is damaged only where
// its directory cannot be followed.

#include "marc/MarcRecord.h"

// Parses one record's bytes (leader to record terminator, the terminator optional)
// after writing the record's true length into its leader; the rest is checked as
// intIsoBytesToMarc checks it. 0, or -1 with *problem (when given) saying what is
// damaged.
int intIsoBytesToMarcLenient(
    QByteArrayView bytes, IsoEncoding encoding, MarcRecord &rec, QString *problem = nullptr);

// The same for a record of a UTF-16 file, whose leader and directory count UTF-16
// bytes; read as intIsoToMarc reads a text with the wide-text mark.
int intIsoUtf16ToMarcLenient(QStringView text, MarcRecord &rec, QString *problem = nullptr);
