#pragma once
// Short display values of a record, taken by the field lists of the display
// groups (g_udtIdxPara1) of its MARC kind; the title of a bibliographic record
// is built from the title-statement list (g_strTitleField).
//
// Items: 0 title (authorities: heading), 1 author, 2 ISBN/ISSN (all values),
// 3 publisher, 4 call number (all values), 5 and 6 further groups, 7 call number
// of a subscription-catalogue record, 8 year, 9 nothing, 10-13 heading, see,
// see also and class number of an authority record.

#include "marc/MarcRecord.h"

#include <QString>

// The item's text, uncut; empty for an unknown item. Moves the field and
// subfield cursors and leaves them in no defined state.
QString strGetBriefItem(const MarcRecord &rec, int item);
