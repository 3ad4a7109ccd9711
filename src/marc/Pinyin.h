#pragma once
// Dictionary look-ups from which the worksheet editor composes pinyin.

#include "foundation/LibDb.h"

#include <QString>

// Columns zw, py of every phrase of word_lst that begins with the text, longest
// first; an empty result when the select fails.
DbResult GetWordPinyin(const QString &text);

// Columns py, hz of the readings of one character in pytable, the most common
// first; an empty result when the select fails.
DbResult GetCharPinyin(const QString &character);
