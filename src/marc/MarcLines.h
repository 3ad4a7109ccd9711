#pragma once
// A record as readable lines: the leader, then one line per field
// ("001 value", "245 14 $a Title $c Author"), then an empty line.

#include "marc/MarcRecord.h"

QString strMarcToLines(const MarcRecord &rec);

// The lines of a record parsed from file bytes, with the record length the file
// gives: in memory it counts GBK bytes, in a UTF-8 file it counts UTF-8 bytes.
QString strFileRecordToLines(QByteArrayView fileRecord, const MarcRecord &rec);

// The same lines in UTF-8, appended to out: for a dump, without the text in between.
void appendFileRecordLinesUtf8(QByteArray &out, QByteArrayView fileRecord, const MarcRecord &rec);
