#pragma once
// The subfield delimiter of a record is character 31, which no font draws: on screen it is
// shown as a mark of its own, while the text kept, copied and written holds character 31.

#include <QString>

inline constexpr char16_t kUnitSeparator = 0x1f;
inline constexpr char16_t kDelimiterMark = 0x01c2; // ǂ, narrow, not found in record data

inline QString delimitersShown(QString text)
{
    return text.replace(QChar(kUnitSeparator), QChar(kDelimiterMark));
}

inline QString delimitersStored(QString text)
{
    return text.replace(QChar(kDelimiterMark), QChar(kUnitSeparator));
}
