/*
 * Checks the print engine by reading back the pages it lays out and, in one test, the text and
 * fonts of a PDF made from them. A document goes from startDoc through text, paragraphs and grids
 * to endDoc; page overlays and the PDF come after that. Measures are in twips, 1440 to the inch.
 * One helper fills a uniform grid whose cell texts name their row and column, the other a grid
 * with cells too narrow for their texts, which forces rows to grow.
 */
#include "platform/FlexGrid.h"
#include "platform/PrintEngine.h"
#include "support/PdfText.h"
#include "support/TextRecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// captions in row 0, "r-c" in the others; one fixed row and one fixed column
void fillPrintGrid(FlexGrid &grid, int dataRows, int cols, int colTwips = 1200)
{
    grid.setCols(cols);
    // One row more than the data, for the captions: 100 data rows are rows 1 to 100.
    grid.setRows(dataRows + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < cols; ++c) {
        grid.setColWidth(c, colTwips);
        grid.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
    }
    for (int r = 1; r <= dataRows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
}

} // namespace

TEST(PrintEngine, PageSizesAndSettingsText)
{
    PrintEngine engine;
    EXPECT_EQ(engine.paperSize(), PrintPaperA4);
    // 210 mm / 25.4 * 1440 is 11905.5 twips, so the check leaves a little room for rounding.
    EXPECT_NEAR(engine.pageWidth(), 11906, 2); // 210 mm
    EXPECT_NEAR(engine.pageHeight(), 16838, 2); // 297 mm
    engine.setOrientation(PrintLandscape);
    EXPECT_NEAR(engine.pageWidth(), 16838, 2);
    engine.setMarginLeft(680);
    engine.setMarginRight(680);
    EXPECT_EQ(engine.printableWidth(), engine.pageWidth() - 1360);
    // The fields are paper, orientation, then the left, right, top and bottom margins. The last
    // two were not set here and show the default of one inch.
    EXPECT_EQ(engine.pageSettingsText(), "9;1;680;680;1440;1440");

    PrintEngine other;
    ASSERT_TRUE(other.applyPageSettingsText("8;0;500;600;700;800"));
    EXPECT_EQ(other.paperSize(), PrintPaperA3);
    EXPECT_EQ(other.orientation(), PrintPortrait);
    EXPECT_EQ(other.marginRight(), 600);
    EXPECT_EQ(other.marginBottom(), 800);
    // damaged texts change nothing
    for (const char *bad : { "8;0;500;600;700", "8;0;500;600;700;x", "", "8;0;-1;0;0;0" }) {
        // In turn: a field too few, a field that is no number, an empty text and a negative
        // margin. Comparing the whole settings text afterwards shows that not even the valid
        // leading fields were taken over.
        EXPECT_FALSE(other.applyPageSettingsText(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(other.pageSettingsText(), "8;0;500;600;700;800") << bad;
    }
}

TEST(PrintEngine, TextRunsOnAndWrapsAtTheRightMargin)
{
    PrintEngine engine;
    engine.startDoc();
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSizeF(10);
    engine.setFont(font);
    // With false the line stays open and the next text goes on from currentX; with true the line
    // ends and X returns to the left margin.
    engine.printText(QStringLiteral("甲"), false);
    const int afterFirst = engine.currentX();
    EXPECT_GT(afterFirst, engine.marginLeft());
    engine.printText(QStringLiteral("乙"), false);
    EXPECT_GT(engine.currentX(), afterFirst);
    EXPECT_EQ(engine.currentY(), engine.marginTop()); // same line
    // At 10 points each of these characters is about 200 twips wide, so 400 of them need some
    // 80000 twips. A line holds 9026, which makes about nine lines.
    engine.printText(QString(400, QChar(0x4E2D)), true);
    EXPECT_EQ(engine.currentX(), engine.marginLeft());
    const PrintPage &p = engine.page(0);
    // The two single characters and at least two pieces of the wrapped text.
    ASSERT_GE(p.texts.size(), 4u);
    for (const PrintTextItem &t : p.texts)
        EXPECT_LE(t.rect.right(), engine.pageWidth() - engine.marginRight() + 1) << t.text.toStdString();
    EXPECT_GT(engine.currentY(), engine.marginTop() + 3 * PrintEngine::lineHeight(font));

    // spacing before and after a paragraph
    const int y = engine.currentY();
    engine.setSpaceBefore(200);
    engine.setSpaceAfter(200);
    engine.paragraph(QStringLiteral("x"));
    // 200 before, one line, 200 after.
    EXPECT_EQ(engine.currentY(), y + 400 + PrintEngine::lineHeight(font));
}

TEST(PrintEngine, GridFlowsOverPagesWithCaptionsOnEach)
{
    FlexGrid grid;
    fillPrintGrid(grid, 100, 15);
    // With row 5 and column 3 hidden, 99 data rows and 14 columns are left to print.
    grid.setRowHidden(5, true);
    grid.setColHidden(3, true);
    PrintEngine engine;
    engine.startDoc();
    engine.paragraph(QStringLiteral("标题"));
    engine.renderGrid(grid);
    engine.endDoc();

    // 14 visible columns of 1200 twips do not fit 9026: they go on to further pages
    ASSERT_GE(engine.pageCount(), 4);
    // Maps each column to the data rows printed under it. A multiset keeps repeats, so a row
    // printed twice shows in its size.
    std::map<int, std::multiset<int>> rowsPerColumn;
    for (int i = 0; i < engine.pageCount(); ++i) {
        const PrintPage &p = engine.page(i);
        ASSERT_EQ(p.grids.size(), 1u) << i;
        const PrintGridSlice &s = p.grids[0];
        EXPECT_EQ(s.rows.front(), 0) << "captions head page " << i;
        EXPECT_EQ(s.cols.front(), 0) << "the fixed column starts page " << i;
        int width = 0, height = 0;
        for (int w : s.widths)
            width += w;
        for (int r : s.rows)
            height += grid.rowHeight(r);
        EXPECT_LE(s.x + width, engine.pageWidth() - engine.marginRight());
        EXPECT_LE(s.y + height, engine.pageHeight() - engine.marginBottom());
        EXPECT_GE(s.y, engine.marginTop());
        // The inner loop starts at 1 to leave out the caption row, which stands first in each
        // slice.
        for (int c : s.cols)
            for (size_t k = 1; k < s.rows.size(); ++k)
                rowsPerColumn[c].insert(s.rows[k]);
    }
    // every visible body row printed once under every visible column; hidden ones never
    for (int c = 0; c < 15; ++c) {
        // Handled before the lookup below, because operator[] would add an empty entry for the
        // hidden column.
        if (c == 3) {
            EXPECT_FALSE(rowsPerColumn.count(c));
            continue;
        }
        const std::multiset<int> &rows = rowsPerColumn[c];
        // Turned into a set, the repeats fall away, and 99 different rows means that none is
        // missing.
        EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), 99u) << c;
        if (c > 0) { // the fixed column repeats on every page across; the others print once
            EXPECT_EQ(rows.size(), 99u) << c;
        }
        EXPECT_FALSE(rows.count(5));
        EXPECT_TRUE(rows.count(100));
    }
    // the first page starts below the paragraph
    EXPECT_GT(engine.page(0).grids[0].y, engine.marginTop());
    // Only the first page has the paragraph above its grid; the next one starts right at the top
    // margin.
    EXPECT_EQ(engine.page(1).grids[0].y, engine.marginTop());
}

TEST(PrintEngine, FitWidthScalesColumnsToThePage)
{
    FlexGrid grid;
    fillPrintGrid(grid, 3, 15);
    PrintEngine engine;
    engine.startDoc();
    engine.renderGrid(grid, true);
    ASSERT_EQ(engine.pageCount(), 1);
    int width = 0;
    for (int w : engine.page(0).grids[0].widths)
        width += w;
    // 15 columns of 1200 are 18000 twips and shrink to about half to fit 9026. The tolerance
    // allows one twip of rounding for each column.
    EXPECT_NEAR(width, engine.printableWidth(), 15);
}

TEST(PrintEngine, PdfCarriesTitleCaptionsAndPageNumbers)
{
    FlexGrid grid;
    // 15 columns of 700 are 10500 twips and fit the 10546 left between margins of 680. The pages
    // therefore only go on downwards, and each carries every caption.
    fillPrintGrid(grid, 100, 15, 700);
    grid.setTextMatrix(0, 2, QStringLiteral("刊名"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PrintEngine engine;
    engine.setMarginLeft(680);
    engine.setMarginRight(680);
    engine.setHeader(QStringLiteral("|期刊订购清单"));
    QFont title(QStringLiteral("黑体"));
    title.setPointSizeF(14.25);
    title.setBold(true);
    engine.setHeaderFont(title);
    engine.startDoc();
    engine.paragraph(QStringLiteral("供应商：中国图书进出口总公司"));
    engine.renderGrid(grid);
    engine.paragraph(QStringLiteral("合计： 100 种"));
    engine.endDoc();
    const int n = engine.pageCount();
    ASSERT_GE(n, 2);
    // The page numbers are added after endDoc because the total is known only then. startOverlay
    // counts pages from 1, whereas page() counts from 0.
    for (int p = 1; p <= n; ++p) {
        engine.startOverlay(p);
        // 300 twips below the bottom margin's edge, outside the area the grid may fill.
        engine.setCurrentXY(engine.marginLeft(), engine.pageHeight() - engine.marginBottom() + 300);
        engine.setTextAlign(PrintAlign::Center);
        engine.printText(QStringLiteral("第 %1 页，共 %2 页").arg(p).arg(n), true);
        engine.endOverlay();
    }
    // Printing below the bottom margin in an overlay must not start a new page.
    EXPECT_EQ(engine.pageCount(), n);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(engine.printToPdf(pdf));
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    // Exactly one header and one caption row on each page, no more and no fewer.
    EXPECT_EQ(text.count(QStringLiteral("期刊订购清单")), n);
    EXPECT_EQ(text.count(QStringLiteral("刊名")), n);
    EXPECT_TRUE(text.contains(QStringLiteral("供应商：中国图书进出口总公司")));
    EXPECT_TRUE(text.contains(QStringLiteral("合计： 100 种")));
    // The last cell of the grid, row 100 in column 14, so nothing was cut off at the end.
    EXPECT_TRUE(text.contains(QStringLiteral("100-14")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页，共 %1 页").arg(n)));
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 页，共 %1 页").arg(n)));
    // the Chinese text is in the CJK font, embedded
    const QStringList fonts = pdfFonts(pdf).split(QLatin1Char('\n'));
    const auto cjk = std::find_if(fonts.begin(), fonts.end(),
        [](const QString &line) { return line.startsWith(QStringLiteral("WenQuanYi")); });
    ASSERT_NE(cjk, fonts.end()) << pdfFonts(pdf).toStdString();
    // the columns end in: embedded, subset, unicode, object number, generation
    const QStringList columns = cjk->simplified().split(QLatin1Char(' '));
    ASSERT_GE(columns.size(), 6);
    // Counted from the end, because the font type earlier in the line may itself contain spaces.
    EXPECT_EQ(columns[columns.size() - 5], "yes") << cjk->toStdString();
    // an empty document prints nothing
    PrintEngine empty;
    EXPECT_FALSE(empty.printToPdf(dir.filePath(QStringLiteral("none.pdf"))));
}

namespace {

// cells narrower than their texts: CJK that wraps, Latin words and numbers that only break
// inside, a line break, a caption over two lines
void fillNarrowGrid(FlexGrid &grid, int dataRows)
{
    const QStringList captions = { "序号", "国别", "外汇年价", "ISSN", "刊名" };
    const QList<int> widths = { 400, 450, 450, 500, 900 };
    grid.setCols(int(captions.size()));
    grid.setRows(dataRows + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setTextMatrix(0, c, captions[c]);
    }
    const QStringList countries = { "中国", "中华人民共和国", "Österreich" };
    for (int r = 1; r <= dataRows; ++r) {
        grid.setTextMatrix(r, 0, QString::number(r));
        // Row 1 gets the second name, row 2 the third and row 3 the first.
        grid.setTextMatrix(r, 1, countries[r % 3]);
        // The decimals are padded to two digits: row 7 gives 123456.07 and row 100 gives
        // 123456.00.
        grid.setTextMatrix(r, 2, QStringLiteral("123456.%1").arg(r % 100, 2, 10, QLatin1Char('0')));
        grid.setTextMatrix(r, 3, QStringLiteral("0252-3116"));
        // Odd rows hold a text with a line break of its own, even rows a short one.
        grid.setTextMatrix(r, 4, r % 2 ? QStringLiteral("图书情报工作\n（双月刊）") : QStringLiteral("读者"));
    }
    // Column 2 is set to the right in all data rows, so the check on staying inside the cell
    // covers that alignment too.
    grid.setCellAlignment(1, 2, dataRows, 2, FlexAlign::RightCenter);
}

} // namespace

TEST(PrintEngine, GridTextStaysInsideItsCellsOverEveryPage)
{
    FlexGrid grid;
    fillNarrowGrid(grid, 90);
    PrintEngine engine;
    engine.startDoc();
    engine.renderGrid(grid);
    engine.endDoc();
    // At least one page break is needed, so that grown rows are also tested against the bottom
    // margin.
    ASSERT_GE(engine.pageCount(), 2);
    int grown = 0;
    for (int i = 0; i < engine.pageCount(); ++i) {
        const GridTextCheck check = checkGridTexts(engine, i);
        EXPECT_TRUE(check.outside.isEmpty())
            << "page " << i << ": " << check.outside.join(u'\n').toStdString();
        EXPECT_FALSE(check.held.isEmpty()) << i;
        // all of every cell's text is drawn, none of it left for the clip to hide
        for (auto it = check.held.constBegin(); it != check.held.constEnd(); ++it)
            EXPECT_EQ(check.drawn.value(it.key()), it.value())
                << "page " << i << " cell " << it.key().first << "," << it.key().second;
        const PrintGridSlice &s = engine.page(i).grids.at(0);
        int height = 0;
        for (size_t k = 0; k < s.rows.size(); ++k) {
            // A printed row may be taller than the grid's own row, but not lower.
            EXPECT_GE(s.heights[k], grid.rowHeight(s.rows[k]));
            // Counted over all pages, so the caption row can add one for each page it heads.
            grown += s.heights[k] > grid.rowHeight(s.rows[k]) ? 1 : 0;
            // Adds up the printed heights, not the grid's, because growing rows take more room on
            // the page.
            height += s.heights[k];
        }
        // the grown rows still end above the bottom margin
        EXPECT_LE(s.y + height, engine.pageHeight() - engine.marginBottom()) << i;
    }
    EXPECT_GT(grown, 90); // the caption row and every data row wrap
}
