#pragma once
// The kinds of value the card and spine-label parameter files hold, read from the profile
// text of one key. Each reader fails (returns nothing) where the load must stop.

#include "platform/IniFile.h"

#include <QString>

#include <optional>

namespace profilevalue {

// The value of a key cut to the 255 bytes of its stored (GBK) form.
QString read(const platform::IniFile &file, const QString &section, const QString &key);

// The leading number of the text: blanks, tabs and line breaks anywhere are skipped, "&H" and
// "&O" start hexadecimal and octal numbers, and a text without a leading number reads 0.
double leadingNumber(const QString &text);
// Rounded to the nearest whole number, halves to even; nothing outside -32768..32767.
std::optional<qint16> toInt16(double value);
// The leading number as a 16-bit integer.
std::optional<qint16> number(const QString &text);
// The whole text (blanks around it allowed) a decimal number, rounded into 16 bits;
// nothing for an empty or non-numeric text or one out of range.
std::optional<qint16> integer(const QString &text);
// The whole text a decimal number, unrounded; nothing for an empty or non-numeric text.
std::optional<float> real(const QString &text);
// Cut, or padded with blanks, to exactly n characters.
QString fixedText(const QString &text, int n);

} // namespace profilevalue
