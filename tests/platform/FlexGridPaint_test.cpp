// The grid's paint keeps laid-out texts between paints and draws the cells' grid lines
// together: its picture must be the one each cell drawn by itself gives, also after a
// cell, a format or a size changes under a kept layout.

#include "platform/FlexGrid.h"
#include "platform/FlexGridDelegate.h"
#include "platform/FlexGridPaint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Keeps layouts off for a scope.
class UncachedPaint
{
public:
    UncachedPaint() { FlexTextLayouts::setEnabled(false); }
    ~UncachedPaint() { FlexTextLayouts::setEnabled(true); }
    UncachedPaint(const UncachedPaint &) = delete;
    UncachedPaint &operator=(const UncachedPaint &) = delete;
};

QImage picture(FlexGrid &grid)
{
    return grid.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// what drawing every cell by itself gives now
QImage uncachedPicture(FlexGrid &grid)
{
    const UncachedPaint off;
    return picture(grid);
}

int keptTexts(const FlexGrid &grid)
{
    auto *delegate = qobject_cast<FlexGridDelegate *>(grid.itemDelegate());
    return delegate ? delegate->keptTexts() : 0;
}

// the pixels that differ, "" when none
std::string difference(const QImage &got, const QImage &expected)
{
    if (got.size() != expected.size())
        return "sizes differ";
    int n = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y)) {
                if (n++ == 0)
                    first = QPoint(x, y);
            }
    if (n == 0)
        return {};
    return std::to_string(n) + " pixels differ, the first at (" + std::to_string(first.x()) + ", "
        + std::to_string(first.y()) + ")";
}

// A grid with most of what a cell can show: fixed rows and columns, merged cells, texts
// wrapped, too long for their cell, with trailing blanks and line breaks, every
// alignment, colours, bold, raised and inset texts, check boxes, a border, a selection
// and the cursor, scrolled down and right.
struct PaintFixture
{
    FlexGrid grid;

    PaintFixture()
    {
        grid.resize(700, 420);
        grid.setCols(8);
        grid.setRows(40);
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        grid.setWordWrap(true);
        grid.setGridColor(QColor(180, 180, 220));
        grid.setGridColorFixed(QColor(90, 90, 90));
        const FlexAlign aligns[] = { FlexAlign::LeftTop, FlexAlign::CenterCenter, FlexAlign::RightBottom,
            FlexAlign::LeftBottom, FlexAlign::CenterTop, FlexAlign::RightCenter, FlexAlign::General };
        for (int c = 1; c < grid.cols(); ++c) {
            grid.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
            grid.setColAlignment(c, aligns[(c - 1) % 7]);
            grid.setColWidth(c, 900 + 150 * c);
        }
        for (int r = 1; r < grid.rows(); ++r) {
            grid.setTextMatrix(r, 0, QString::number(r));
            grid.setRowHeight(r, r % 3 == 0 ? 600 : 330);
            grid.setTextMatrix(r, 1, QStringLiteral("题名%1 与责任说明，一段会折行的较长文字").arg(r));
            grid.setTextMatrix(r, 2, QString::number(r * 12.5, 'f', 2));
            grid.setTextMatrix(r, 3, QStringLiteral("尾随空格%1   ").arg(r));
            grid.setTextMatrix(r, 4, QStringLiteral("上行\n下行%1").arg(r));
            grid.setTextMatrix(r, 5, QStringLiteral("a text far too long for its narrow cell %1").arg(r));
            grid.setTextMatrix(r, 6, QStringLiteral("\t制表%1\r").arg(r));
            grid.setTextMatrix(r, 7, r < 6 ? QStringLiteral("同一") : QStringLiteral("另一%1").arg(r / 4));
        }
        grid.setMergeCells(FlexMerge::Free);
        grid.setMergeCol(7, true);
        grid.setCellBackColor(2, 1, 4, 2, QColor(255, 240, 200));
        grid.setCellForeColor(3, 3, 5, 4, QColor(200, 0, 0));
        grid.setCellFontBold(5, 1, 6, 6, true);
        grid.setCellTextStyle(7, 1, 7, 6, FlexTextStyle::Raised);
        grid.setCellTextStyle(8, 1, 8, 6, FlexTextStyle::Inset);
        grid.setCellChecked(9, 2, 10, 2, FlexChecked);
        grid.setCellBorder(10, 3, 10, 5, FlexBorder { QColor(0, 120, 0), 1, 1, 2, 2 });
        grid.setCellBorder(20, 1, 21, 6, FlexBorder { QColor(0, 0, 160), 0, 0, 1, 1 });
        QFont serif = grid.font();
        serif.setPointSize(serif.pointSize() + 3);
        serif.setItalic(true);
        grid.setCellFont(11, 1, 11, 4, serif);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.select(3, 2, 5, 4);
        grid.setFocus();
        QApplication::processEvents();
    }
};

TEST(FlexGridPaint, KeptLayoutsAndGatheredLinesDrawWhatEachCellDrawnAloneDraws)
{
    PaintFixture f;
    FlexGrid &grid = f.grid;
    struct View
    {
        const char *name;
        int topRow, leftScroll;
    };
    const View views[] = { { "at the top", 1, 0 }, { "scrolled down and right", 14, 120 } };
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        grid.setTopRow(v.topRow);
        grid.horizontalScrollBar()->setValue(v.leftScroll);
        QApplication::processEvents();
        const QImage expected = uncachedPicture(grid);
        // the first paint lays the texts out, the second draws them from what it kept
        EXPECT_EQ(difference(picture(grid), expected), "");
        EXPECT_EQ(difference(picture(grid), expected), "");
        EXPECT_GT(keptTexts(grid), 0);
    }
}

// Each change comes after a paint that kept the cells' layouts: a layout kept for what
// the cell showed before must not be drawn for what it shows now.
TEST(FlexGridPaint, AChangedCellIsDrawnAsItIsNow)
{
    struct Change
    {
        const char *name;
        std::function<void(FlexGrid &)> apply;
    };
    const Change changes[] = {
        { "a text of the same length", [](FlexGrid &g) { g.setTextMatrix(2, 1, QStringLiteral("另一段同样长度的文字，另一段同样长的文字")); } },
        { "a number changed", [](FlexGrid &g) { g.setTextMatrix(3, 2, QStringLiteral("99.75")); } },
        { "a cell emptied", [](FlexGrid &g) { g.setTextMatrix(4, 5, QString()); } },
        { "bold", [](FlexGrid &g) { g.setCellFontBold(2, 1, 4, 3, true); } },
        { "a font of another size", [](FlexGrid &g) {
              QFont big = g.font();
              big.setPointSize(big.pointSize() + 5);
              g.setCellFont(2, 2, 3, 5, big);
          } },
        { "an underlined font", [](FlexGrid &g) {
              QFont under = g.font();
              under.setUnderline(true);
              g.setCellFont(2, 1, 2, 6, under);
          } },
        { "a cell's alignment", [](FlexGrid &g) { g.setCellAlignment(2, 1, 6, 1, FlexAlign::RightBottom); } },
        { "a column's alignment", [](FlexGrid &g) { g.setColAlignment(3, FlexAlign::CenterCenter); } },
        { "a column narrower", [](FlexGrid &g) { g.setColWidth(1, 700); } },
        { "a column wider", [](FlexGrid &g) { g.setColWidth(5, 4000); } },
        { "a row higher", [](FlexGrid &g) { g.setRowHeight(2, 900); } },
        { "wrapping off", [](FlexGrid &g) { g.setWordWrap(false); } },
        { "colours", [](FlexGrid &g) {
              g.setCellForeColor(1, 1, 6, 6, QColor(0, 0, 200));
              g.setGridColor(QColor(255, 0, 0));
              g.setGridColorFixed(QColor(0, 160, 0));
          } },
        { "horizontal lines only", [](FlexGrid &g) { g.setGridLines(FlexGridLines::Horizontal); } },
        { "lines two pixels wide", [](FlexGrid &g) { g.setGridLineWidth(2); } },
        { "a raised text changed", [](FlexGrid &g) { g.setTextMatrix(7, 1, QStringLiteral("新的凸起文字")); } },
        { "the selection moved", [](FlexGrid &g) { g.select(6, 1, 8, 3); } },
        { "merged texts made different", [](FlexGrid &g) { g.setTextMatrix(3, 7, QStringLiteral("apart")); } },
        { "the grid's font", [](FlexGrid &g) {
              QFont f = g.font();
              f.setPointSize(f.pointSize() + 2);
              g.setFont(f);
          } },
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        PaintFixture f;
        FlexGrid &grid = f.grid;
        grid.setTopRow(1);
        QApplication::processEvents();
        (void)picture(grid); // layouts kept for the cells as they were
        ASSERT_GT(keptTexts(grid), 0);
        change.apply(grid);
        QApplication::processEvents();
        const QImage expected = uncachedPicture(grid);
        EXPECT_EQ(difference(picture(grid), expected), "");
    }
}

// The kept layouts draw as QPainter::drawText draws, for each alignment, wrapped or not,
// in rectangles smaller and larger than the text, at fractional offsets (centred texts).
TEST(FlexGridPaint, KeptLayoutDrawsAsDrawText)
{
    const QString texts[] = { QStringLiteral("短"), QStringLiteral("trailing blanks   "),
        QStringLiteral("  leading blanks"), QStringLiteral("两行\n文字"), QStringLiteral("a\tb\rc"),
        QStringLiteral("一段很长很长的文字，会在窄的格子里折成好几行，also with some words in it"),
        QStringLiteral("123.45") };
    const int aligns[] = { Qt::AlignLeft | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignTop };
    const QRect rects[] = { QRect(3, 2, 41, 17), QRect(5, 4, 157, 63), QRect(0, 0, 301, 15) };
    FlexTextLayouts kept;
    for (const QString &text : texts)
        for (const int align : aligns)
            for (const int wrap : { 0, int(Qt::TextWordWrap) })
                for (const QRect &rect : rects) {
                    SCOPED_TRACE(text.toStdString() + " align " + std::to_string(align) + " wrap "
                        + std::to_string(wrap) + " width " + std::to_string(rect.width()));
                    auto draw = [&](bool cached) {
                        QImage image(320, 80, QImage::Format_ARGB32_Premultiplied);
                        image.fill(Qt::white);
                        QPainter p(&image);
                        p.setFont(QApplication::font());
                        p.setPen(Qt::black);
                        for (int twice = 0; twice < 2; ++twice) {
                            if (cached)
                                kept.draw(&p, rect, align | wrap, text);
                            else
                                p.drawText(rect, align | wrap, text);
                        }
                        return image;
                    };
                    EXPECT_EQ(difference(draw(true), draw(false)), "");
                }
    EXPECT_GT(kept.size(), 0); // the texts were laid out and kept, not handed to drawText
}

} // namespace
