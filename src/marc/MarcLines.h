#pragma once
// A record as readable lines: the leader, then one line per field
// ("001 value", "245 14 $a Title $c Author"), then an empty line.

#include "marc/MarcRecord.h"

QString strMarcToLines(const MarcRecord &rec);
