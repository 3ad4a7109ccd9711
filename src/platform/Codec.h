#pragma once
// GBK (Windows code page 936) and UTF-8 conversions for the edges of the program.
// The GBK tables are built once from iconv; after that every call is a table
// walk, safe from any thread. A UTF-16 code unit that GBK cannot encode (a lone
// surrogate counts as one unit) becomes the byte '?'; a GBK byte sequence that
// does not decode becomes one '?' per byte that cannot start a character.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace codec {

// Bytes one UTF-16 code unit takes in GBK: 1 (ASCII, the euro sign, anything
// unencodable) or 2.
int gbkUnitLength(char16_t unit);

// Length of the text's GBK form, counted without converting it.
qsizetype gbkLength(QStringView text);

QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);
// As fromGbk for bytes that must be GBK text: a byte that does not decode (a lead byte
// without its trail byte, 0xFF, a pair GBK leaves undefined) becomes the lone surrogate
// U+DC00 + byte, which no decoded text holds, so that the caller can tell where it lay.
QString fromGbkMarkingInvalid(QByteArrayView bytes);
// The byte that a unit of fromGbkMarkingInvalid's text stands for; -1 for any other unit.
int markedGbkByte(char16_t unit);
// The byte that the first marked unit of the text stands for; -1 when it holds none.
int firstMarkedGbkByte(QStringView text);
// How many of the bytes, from the first, decode as GBK: the offset of the first byte that
// is neither ASCII nor the start of a pair that decodes (a lead byte at the end is one),
// or the size when every byte decodes.
qsizetype gbkValidLength(QByteArrayView bytes);

QByteArray toUtf8(QStringView text);
QString fromUtf8(QByteArrayView bytes);
// The same for UTF-8: the offset of the first byte that does not start a well-formed
// sequence (no overlong forms, no surrogates, nothing above U+10FFFF; a sequence cut
// short at the end is not well formed), or the size.
qsizetype utf8ValidLength(QByteArrayView bytes);

// The characters of the text that GBK cannot encode, each once, in the order they first
// appear; a surrogate pair counts as one character.
QString gbkMissing(QStringView text);
// Valid UTF-8 bytes (plain ASCII included) as UTF-8, a leading byte-order mark dropped;
// anything else as GBK, as the Windows workstations of the suite wrote their files.
bool isUtf8(QByteArrayView bytes);
QString fromUtf8OrGbk(QByteArrayView bytes);

// Length of the UTF-8 text that the GBK bytes give, counted without building it.
qsizetype utf8LengthOfGbk(QByteArrayView gbk);

// Converts GBK bytes to UTF-8 bytes and back without a UTF-16 text in between.
QByteArray gbkToUtf8(QByteArrayView gbk);
QByteArray utf8ToGbk(QByteArrayView utf8);

} // namespace codec
