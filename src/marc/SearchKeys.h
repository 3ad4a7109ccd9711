#pragma once
// Search-key services shared by index building, record storage and the search
// windows: cutting a text at a display width, clearing a key of stopwords, and the key
// that a title search by a configured search path sends.

#include <QString>
#include <QStringView>

// Display columns of one UTF-16 unit: 2 when GBK encodes it in two bytes, else 1.
int charDisplayWidth(QChar ch);

// The number p of leading characters that fit in the width (trailing blanks
// moved out); the text's length + 1 when all of it is narrower than the width.
int intCharPosByWidth(QStringView text, int width);

// The key with the characters of stopword lists 2 and 3 deleted, the words of
// list 0 dropped and the phrases of list 1 removed (g_strStopword).
QString strRemoveStopword(const QString &text);

// The text in capitals as QString::toUpper gives them, without a pass over the case
// tables for a text that has no small letters (digits, Chinese, capitals).
QString strKeyCapitals(const QString &text);

// The index key of a search text for the search path at position pos: barcode to ISSN at
// position 1, stopwords removed when the group uses them, upper case, blanks normalised for
// positions 0 to 3, diacritics folded, cut to the key width. Empty when nothing remains.
QString strCataSearchKey(const QString &text, int pos, const QString &group);
// The configured way's index group code ("99" the subscription number); empty for the
// shelf-label way and a position outside the configured ways.
QString strChkWayCode(int option);
