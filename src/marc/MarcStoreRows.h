#pragma once
// What the record loaders of one number and of many share: the load query and the
// assembly of a record from the rows it gives.

#include "marc/MarcRecord.h"
#include "platform/Database.h"

#include <QString>

namespace marcstore {

// The load query of the family: column 0 the record number, then the header columns, then
// the three text pieces; one row per text row (one with NULL pieces when the record has
// none), no row for a number without a header; rows by number, then by text row.
// keyCondition follows "WHERE h.<key>", as "=?".
QString loadSelect(int kind, const QString &keyCondition);

// A load query failed: the error state is set from the database's error and g_strSQL, and
// shown for authority records.
void reportLoadFailure(int kind);

// The record of rows [first, end) of a load query (all of one number; none when it has no
// header), with the loaders' handling of a missing or unreadable record.
MarcRecord recordOfRows(int kind, const QString &recNo, const platform::ResultSet &rs, int first, int end);

} // namespace marcstore
