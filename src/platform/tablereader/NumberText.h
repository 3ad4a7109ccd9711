#pragma once

#include <QString>

namespace tablecells {

// A spreadsheet's number in its shortest exact form: "12", "3.5".
inline QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace tablecells
