#pragma once
// The index range of the texts that begin with a prefix, for a LIKE of that prefix to find its
// rows by the index.

#include <QString>

// " AND column>='P' AND column<'Q'" (Q the prefix with its last character one higher) where
// the engine orders texts by their characters' codes (SQLite); empty elsewhere, where the LIKE
// alone decides.
QString LIB_PrefixRange(const QString &column, const QString &prefix);
