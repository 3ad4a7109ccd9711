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
// " AND column LIKE 'year%'", the year batches of a column (peri_ord_year) that begin with
// the year's characters, written as each engine plans it well. PostgreSQL estimates a prefix
// pattern from its statistics (a function of the column it takes for a rare value and plans
// loops for what are a year's rows); SQLite turns it into a range of the column and, through
// the line keys a statement joins by, of every table of the line, which it then reads for
// each row: there the first characters are compared instead.
QString LIB_YearBatchCondition(const QString &column, const QString &year);
// A search text holding what no statement carries (a NUL, at which the statement's text
// would end, or half of a character) is refused before anything is searched: the refusal
// for LIB_MsgBox ("E", then a message naming the box by its caption and the character by
// its place), or empty when the text can be searched. Each search checks every box it
// reads up front, so the message names the box the user typed into.
QString LIB_SearchTextRefusal(const QString &boxCaption, const QString &text);
