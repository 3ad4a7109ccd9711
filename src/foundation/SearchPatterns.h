#pragma once
// The texts a search by an index of the records sends: the index key of a typed value and
// the LIKE pattern of keys that begin with it; and the refusal of a typed text that no
// statement can carry.

#include <QString>

// The index key of a search value: upper case, blanks normalised, diacritics folded, cut to
// `width` display columns (a double-width character counts 2), trimmed.
QString LIB_LevelSearchKey(const QString &value, int width);
// The LIKE pattern of keys that begin with the text: "!", "%" and "_" escaped with "!" so
// they match themselves, then "%".
QString LIB_LikePrefixPattern(const QString &text);
// " AND <column> begins with the year", for an order year batch (202401) joined on to the
// issues or subscribers by the order line key: on SQLite the batch's first characters,
// compared literally, since a LIKE's range would be taken over to the joined table's batch
// and every row of the supplier's year read for each order line; on PostgreSQL a LIKE of
// LIB_LikePrefixPattern, which it estimates from its statistics where a function of the
// column it cannot.
QString LIB_YearBatchCondition(const QString &column, const QString &year);
// A search text holding what no statement carries (a NUL, at which the statement's text
// would end, or half of a character) is refused before anything is searched: the refusal
// for LIB_MsgBox ("E", then a message naming the box by its caption and the character by
// its place), or empty when the text can be searched. Each search checks every box it
// reads up front, so the message names the box the user typed into.
QString LIB_SearchTextRefusal(const QString &boxCaption, const QString &text);
