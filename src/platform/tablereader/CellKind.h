#pragma once
// What a spreadsheet cell holds besides its text, as the table readers tell it.

#include <QtGlobal>

namespace tablecells {

enum class CellKind : quint8 {
    Plain = 0, // a text, a number, a truth value, or nothing
    Date, // a number the sheet shows as a date or a time; its text is that date or time
    Error, // the error value of a formula; its text is the value ("#DIV/0!", "#N/A")
    NoResult, // a formula whose result the file does not hold; it has no text
};
constexpr quint8 kLastCellKind = quint8(CellKind::NoResult);

} // namespace tablecells
