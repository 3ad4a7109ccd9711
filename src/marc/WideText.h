#pragma once
// Text helpers of the wide-character storage: UNISTR escapes, dumps of wide
// columns, cuts by GBK byte position, folding of accented Latin letters, and
// percent-encoding.

#include <QString>

// Set by strFoldDiacritics: whether its last call replaced anything.
extern bool g_blnFoldChanged;

// "\XXXX" per UTF-16 code unit, upper-case hexadecimal.
QString strToUnistr(const QString &text);
// unistr('...') in wide mode, the plain quoted literal in narrow mode.
QString strSqlNText(const QString &text);
// The text behind a base-16 dump ("Typ=1 Len=4: 4e,2d,0,41"): the bytes taken in
// pairs as big-endian 16-bit code units; "NULL", "" and a text without ":" give "".
QString strDecodeDump(const QString &dump);
// The characters of the text covered by GBK bytes start .. start + length - 1
// (start from 1; a negative length means to the end). A character cut by the
// start is left out; one cut by the end is kept.
QString strMidByBytes(const QString &text, qint64 start, int length);
// In wide mode, accented Latin letters replaced by their plain letters
// (g_udtDiacritic); in narrow mode the text as it is.
QString strFoldDiacritics(const QString &text);
// Every byte of the UTF-8 form as %XX.
QString strUrlEncodeUtf8(const QString &text);

// Character index (0-based) and count of strMidByBytes's result, without building it.
void subMidByBytesRange(QStringView text, qint64 start, int length, qsizetype &index, qsizetype &count);
