#pragma once
// Search-key services shared by index building, record storage and the search
// windows: cutting a text at a display width and clearing a key of stopwords.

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
