#pragma once
// The author number of a call number: for a Chinese record the pinyin initial of the author
// and three digits from the Chinese author table (auth_char, auth_fufen), for any other
// record the first letter of the name and its code from the Western table (cartable).
// Nothing is written.
//
// Database functions return 0, or -1 with the error state set.

#include "foundation/LibDb.h"

#include <QString>

struct AuthorNoInput
{
    QString classNo; // the class part of the call number
    QString sep; // the separator character
    QString marcType; // "C" Chinese MARC, anything else Western
    QString author; // the author's name; the Western rule turns a leading "MC" into "MAC"
    QString authorPY; // the name in pinyin, one syllable per character, blank-separated
};

// The class part, the separator and the author number.
[[nodiscard]] int intGetAuthorNo(AuthorNoInput &in, QString &callNo);

// The distinct words of auth_char that begin with the text, longest first (one column chn_char).
[[nodiscard]] int GetAuthWord(const QString &strHZ, DbResult &words);
// code_num "/" fufen_no of the row of the word whose pinyin range holds the longest beginning
// of the next character's pinyin that only one row holds; "" when none.
[[nodiscard]] int GetAuthPeiHao(const QString &strFirstWord, const QString &strSecondPY, QString &peiHao);
// The supplement of the group for the name type ("D" two characters, "S" other) and the
// initial; 0 unless exactly one row holds it.
[[nodiscard]] int GetAuthFuFen(
    const QString &fufenNo, const QString &nameType, const QString &inial, int &num);

// The range row among rows of (top_py, btm_py) that holds the longest beginning of the pinyin
// which exactly one row holds, compared character by character; -1 when none.
int LIB_AuthRangeRow(const QVector<QPair<QString, QString>> &ranges, const QString &pinyin);
