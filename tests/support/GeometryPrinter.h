#pragma once
// Sizes and rectangles in failure messages as numbers, not as their bytes.

#include <QRect>
#include <QSize>

#include <ostream>

inline void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}

inline void PrintTo(const QRect &rect, std::ostream *os)
{
    *os << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}
