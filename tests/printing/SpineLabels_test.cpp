/*
 * Checks the layout of spine labels on a sheet and their printing. labelSheet works out how many
 * cells fit and where the block starts, cellLabels decides which label goes into which cell, and
 * callNumberText breaks the call number; layoutLabels puts these together and fills the pages of a
 * PrintEngine. The paper size is set on the engine before the layout, which depends on the page's
 * width and height.
 */
#include "platform/PrintEngine.h"
#include "printing/SpineLabels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spinelabels;

namespace {

// Labels of 30 x 20 mm with margins of 10 mm; rows and cols are left alone, so the sheet is fitted
// to the paper.
LabelParams labelParams()
{
    LabelParams p;
    p.width = 30;
    p.height = 20;
    p.top = p.bottom = p.left = p.right = 10;
    p.items[0] = { true, 0, 100, QStringLiteral("WenQuanYi Micro Hei"), 9, false, false };
    p.items[1] = { true, 0, 500, QStringLiteral("WenQuanYi Micro Hei"), 12, true, false };
    return p;
}

TEST(SpineLabels, SheetFitsCellsBetweenTheMargins)
{
    const int a4w = mmToTwips(210), a4h = mmToTwips(297);
    const std::optional<LabelSheet> fit = labelSheet(labelParams(), a4w, a4h);
    ASSERT_TRUE(fit);
    // Between the margins (210 - 20) / 30 gives 6 whole columns and (297 - 20) / 20 gives 13 whole
    // rows.
    EXPECT_EQ(fit->cols, 6);
    EXPECT_EQ(fit->rows, 13);
    // the 180 x 260 mm block centred: 15 mm and 18.5 mm from the page's edges
    EXPECT_NEAR(fit->x0, mmToTwips(15), 2);
    EXPECT_NEAR(fit->y0, mmToTwips(18.5), 2);

    // Given rows and columns are used as they are, even though more cells would fit.
    LabelParams fixed = labelParams();
    fixed.rows = 4;
    fixed.cols = 3;
    const std::optional<LabelSheet> set = labelSheet(fixed, a4w, a4h);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->rows, 4);
    EXPECT_EQ(set->cols, 3);

    // A label wider than the paper has no cell and a width of 0 cannot be divided by; both return
    // no sheet.
    LabelParams huge = labelParams();
    huge.width = 300;
    EXPECT_FALSE(labelSheet(huge, a4w, a4h));
    huge.width = 0;
    EXPECT_FALSE(labelSheet(huge, a4w, a4h));
}

TEST(SpineLabels, CopiesAndCallNumberLines)
{
    LabelParams p = labelParams();
    p.numPerItem = 2;
    const QList<QStringList> labels
        = { { "a", "1" }, { "b", "2", "", "", "", "", "", "附件" }, { "c", "3" } };
    // The result lists label indexes cell by cell, each one twice for two copies.
    EXPECT_EQ(cellLabels(labels, p), (QList<int> { 0, 0, 1, 1, 2, 2 }));
    p.attachment = true;
    // Only the second label has an eighth text, so it alone gets one extra cell after its copies.
    EXPECT_EQ(cellLabels(labels, p), (QList<int> { 0, 0, 1, 1, 1, 2, 2 }));
    p.numPerItem = 0; // no copy count: each label once, never a loop
    p.attachment = false;
    EXPECT_EQ(cellLabels(labels, p), (QList<int> { 0, 1, 2 }));

    struct Case
    {
        int mode;
        const char *want;
    };
    // Modes 1 and 3 turn the separator into a line break, while 0 and 2 keep it. A call number
    // without the separator stays whole.
    for (const Case &c : { Case { 0, "D922.1 23" }, Case { 1, "D922.1\n23" }, Case { 2, "D922.1 23" },
             Case { 3, "D922.1\n23" } })
        EXPECT_EQ(callNumberText("D922.1 23", " ", c.mode), QString::fromUtf8(c.want)) << c.mode;
    EXPECT_EQ(callNumberText("D922.1/23", " ", 1), QStringLiteral("D922.1/23"));
}

TEST(SpineLabels, ThirtyLabelsGoOntoTwoSheetsAndToPdf)
{
    LabelParams p = labelParams();
    p.rows = 4;
    p.cols = 6;
    p.callNoReturn = 1;
    p.centerV = 1; // title above the call number, each centred across its cell
    QList<QStringList> labels;
    for (int i = 1; i <= 30; ++i)
        labels.append(
            { QStringLiteral("期刊第%1种").arg(i), QStringLiteral("Z%1 %2").arg(100 + i).arg(i % 9 + 1) });
    // Label 4 gets a title too wide for 30 mm. With two texts per label, its title is text 8 and
    // its call number text 9.
    labels[4][0] = QStringLiteral("一个很长很长很长很长很长的刊名");
    PrintEngine engine;
    engine.setPaperSize(PrintPaperA4);
    // An empty string means success; otherwise the message to show is returned.
    ASSERT_EQ(layoutLabels(engine, p, labels, QStringLiteral(" ")), QString());
    ASSERT_EQ(engine.pageCount(), 2); // 24 on the first sheet, 6 on the second
    // 24 labels with a title and a call number each make 48 texts; the remaining 6 make 12.
    ASSERT_EQ(engine.page(0).texts.size(), 48u);
    ASSERT_EQ(engine.page(1).texts.size(), 12u);
    const std::optional<LabelSheet> sheet = labelSheet(p, engine.pageWidth(), engine.pageHeight());
    ASSERT_TRUE(sheet);
    for (const PrintTextItem &item : engine.page(0).texts) {
        // every item inside the block and within one cell's width
        EXPECT_GE(item.rect.left(), sheet->x0);
        EXPECT_LE(item.rect.right(), sheet->x0 + sheet->cols * sheet->cellWidth + sheet->cellWidth / 10);
        EXPECT_GE(item.rect.top(), sheet->y0);
        EXPECT_LE(item.rect.width(), sheet->cellWidth * 1.1 + 1);
    }
    // the long title shrank to fit its cell
    EXPECT_LT(engine.page(0).texts[8].font.pointSize(), 9);
    // For i = 5 the call number is "Z105 6", from 100 + 5 and 5 % 9 + 1, broken at the blank
    // because callNoReturn is 1.
    EXPECT_EQ(engine.page(0).texts[9].text, QStringLiteral("Z105\n6"));

    // The environment variable names a file to keep the PDF in; without it the PDF goes into a
    // temporary folder that is removed after the test.
    const QByteArray out = qgetenv("SERIALS_LABEL_PDF");
    QTemporaryDir dir;
    const QString pdf
        = out.isEmpty() ? dir.filePath(QStringLiteral("labels.pdf")) : QString::fromLocal8Bit(out);
    ASSERT_TRUE(engine.printToPdf(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");

    // With rows and columns at 0 the fit decides, and a height of 400 mm leaves no row on A4. The
    // message comes back and no page is started.
    LabelParams tooBig = p;
    tooBig.rows = 0;
    tooBig.cols = 0;
    tooBig.height = 400;
    PrintEngine none;
    EXPECT_EQ(layoutLabels(none, tooBig, labels, " "), QStringLiteral("打印机自定义纸张过小，请重新设置。"));
    EXPECT_EQ(none.pageCount(), 0);
}

} // namespace
