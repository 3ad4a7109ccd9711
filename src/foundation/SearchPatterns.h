#pragma once
// The texts a search by an index of the records sends: the index key of a typed value and
// the LIKE pattern of keys that begin with it.

#include <QString>

// The index key of a search value: upper case, blanks normalised, diacritics folded, cut to
// `width` display columns (a double-width character counts 2), trimmed.
QString LIB_LevelSearchKey(const QString &value, int width);
// The LIKE pattern of keys that begin with the text: "!", "%" and "_" escaped with "!" so
// they match themselves, then "%".
QString LIB_LikePrefixPattern(const QString &text);
