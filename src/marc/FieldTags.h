#pragma once
// What the worksheet editors ask of one tag of one record: its display name
// from the field descriptions, whether it is a control tag, and whether it is
// one of the fixed fields edited position by position.

#include "marc/MarcRecord.h"

#include <QString>

// The name of the first field description of the record's MARC kind with this
// tag; "非Marc字段" (CN MARC types), "*No Marc*" (US MARC types) or the empty
// text when there is none.
QString strGetFieldName(const QString &tag, const MarcRecord &rec);

// "HDR" (the leader row), and the tags sorting before "009" except "003".
bool blnIsControlTag(const QString &tag);

// Whether the tag is one of the fixed-field definitions of the record's MARC kind.
bool blnIsFixField(const QString &tag, const MarcRecord &rec);
