/*
 * Checks the simple print preview from the copied spread to the finished page. A code table is
 * built in a SpdGrid, Spd702Flex copies it into the window's buffer grid, and the prepare and
 * print calls lay that buffer out in the preview control, where the tests read its pages or write
 * them to a PDF. The copy has to come first, since fitting, selecting and exporting all work on
 * the buffer. The text export and the work list formatting are also tried directly on plain
 * FlexGrids.
 */
#include "foundation/LibEnv.h"
#include "platform/Codec.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmBookMark.h"
#include "printing/frmNewPrint.h"
#include "support/NamedControls.h"
#include "support/PdfText.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// a code table of 3 rows: code, name, a number cell shown with two decimals, a tick
void fillCodeTable(SpdGrid &spd)
{
    spd.setMaxCols(4);
    spd.setMaxRows(3);
    const QStringList heads
        = { QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("折扣"), QStringLiteral("停用") };
    for (int c = 1; c <= 4; ++c)
        spd.setText(c, 0, heads[c - 1]);
    SpdCellFormat number;
    number.type = SpdCellType::Number;
    // Row -1 addresses the whole column, so the three rows share the number format that shows 1.5
    // as "1.50".
    spd.setCellFormat(3, -1, number);
    spd.setCellType(4, -1, SpdCellType::Check);
    const QStringList names = { QStringLiteral("精装"), QStringLiteral("平装"), QStringLiteral("线装") };
    for (int r = 1; r <= 3; ++r) {
        spd.setText(1, r, QStringLiteral("0%1").arg(r));
        spd.setText(2, r, names[r - 1]);
        spd.setValue(3, r, 0.5 * r);
        // The ticks come out as 1, 0, 1 for rows 1 to 3.
        spd.setValue(4, r, r % 2);
    }
    // The widths are given in twips: 600, 900, 1200, 1500 and 1800, 6000 in all. The unit then
    // goes back to Chars, which lets the copy test see that Spd702Flex leaves it at Twips.
    spd.setUnit(SpdUnit::Twips);
    for (int c = 0; c <= 4; ++c)
        spd.setColWidth(c, 600 + 300 * c);
    spd.setUnit(SpdUnit::Chars);
}

} // namespace

// The two previews hold their controls under their own names, of their classes.
TEST(SimplePreview, ControlsGoByTheirNames)
{
    QPointer<frmNewPrint> w = new frmNewPrint;
    EXPECT_EQ(w->objectName(), "frmNewPrint");
    // Each entry gives an object name and the class expected under it; a third text, where given,
    // is the caption.
    expectNamedControls(*w,
        {
            { "vsfBuf", "FlexGrid" },
            { "lblHeader", "QLabel" },
            { "lblFooter", "QLabel" },
            { "picBtn", "QToolButton" },
            { "picBtn2", "QToolButton" },
            { "vsp", "QPrintPreviewWidget" },
        });
    // The lookup is guarded so that a missing button fails the check without a null pointer being
    // followed.
    if (auto *setup = namedChild<QToolButton>(*w, "picBtn")) {
        EXPECT_EQ(setup->toolTip(), "打印设置");
    }
    if (auto *exportButton = namedChild<QToolButton>(*w, "picBtn2")) {
        EXPECT_EQ(exportButton->toolTip(), "导出文件");
    }
    delete w;

    frmBookMark labels;
    EXPECT_EQ(labels.objectName(), "frmBookMark");
    expectNamedControls(labels,
        {
            { "menuBar", "QMenuBar" },
            { "mnuSetup", "QMenu", "设置" },
            { "mnuPageSet", "QAction", "页面设置" },
            { "mnuPrinterSetup", "QAction", "打印机设置" },
            { "mnuPrint", "QAction", "打印" },
            { "vspBookMark", "QPrintPreviewWidget" },
        });
}

TEST(SimplePreview, CopiesASpreadWithValuesWidthsAndCaptions)
{
    SpdGrid spd;
    fillCodeTable(spd);
    QPointer<frmNewPrint> w = new frmNewPrint;
    w->Spd702Flex(spd, 1);
    FlexGrid &buf = *w->vsfBuf();
    // Three data rows and the heading row make 4; four data columns and the row-number column make
    // 5.
    ASSERT_EQ(buf.rows(), 4);
    ASSERT_EQ(buf.cols(), 5);
    EXPECT_EQ(buf.textMatrix(0, 2), "名称");
    EXPECT_EQ(buf.textMatrix(2, 2), "平装");
    EXPECT_EQ(buf.textMatrix(3, 3), "1.5"); // the value, not the shown "1.50"
    EXPECT_EQ(buf.textMatrix(1, 4), "1");
    EXPECT_EQ(buf.textMatrix(2, 4), "0");
    EXPECT_EQ((QStringList { buf.textMatrix(1, 0), buf.textMatrix(2, 0), buf.textMatrix(3, 0) }),
        (QStringList { "1", "2", "3" }));
    // Column 2 was set to 600 + 300 * 2 = 1200 twips.
    EXPECT_EQ(buf.colWidth(2), 1200);
    EXPECT_EQ(spd.unit(), SpdUnit::Twips);

    // fitted to the printable width less 100, each column keeping its share
    w->subFitGridToPage();
    int total = 0;
    for (int c = 0; c < buf.cols(); ++c)
        total += buf.colWidth(c);
    const int target = w->vsp().printableWidth() - 100;
    // Widths are whole numbers, so rounding in the five columns may move the sum a little off the
    // target.
    EXPECT_NEAR(total, target, 5);
    // The last column had 1800 of 6000 twips, so it must still take 0.3 of the fitted width.
    EXPECT_NEAR(double(buf.colWidth(4)) / total, 1800.0 / 6000.0, 0.001);
    EXPECT_EQ(buf.cellBackColor(0, 1), QColor(224, 224, 224));
    w->close();
}

TEST(SimplePreview, PrintAllShowsThePreviewAndPrintsToPdf)
{
    SpdGrid spd;
    fillCodeTable(spd);
    QPointer<frmNewPrint> w = new frmNewPrint;
    w->Spd702Flex(spd, 1);
    w->lblFooter()->setText(QStringLiteral("装订商总计： 3 个"));
    bool shown = false;
    // PrintAll returns only after the preview is closed, so the check and the close are queued
    // beforehand and run while it waits. The QPointer is tested because it turns null once the
    // window is deleted.
    QTimer::singleShot(0, [&] {
        shown = w && w->isVisible() && namedChild<QPrintPreviewWidget>(*w, "vsp")->isVisible();
        if (w)
            w->close();
    });
    w->PrintAll(QStringLiteral("|装订商"), QStringLiteral("||第 %d 页"), QString(), QString());
    EXPECT_TRUE(shown);
    // Lets events left over from the closed window run before a second one is built.
    QCoreApplication::processEvents();

    // the same document to a file
    QPointer<frmNewPrint> again = new frmNewPrint;
    again->Spd702Flex(spd, 1);
    again->lblFooter()->setText(QStringLiteral("装订商总计： 3 个"));
    // Lays out the same pages without showing the window, which leaves the preview control ready
    // to be printed to a file.
    again->prepareAll(QStringLiteral("|装订商"), QStringLiteral("||第 %d 页"), QString());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
    ASSERT_EQ(again->vsp().pageCount(), 1);
    ASSERT_TRUE(again->vsp().printToPdf(pdf));
    const QString text = pdfText(pdf);
    // An unreadable PDF stops the test here, so the searches below fail only for missing words.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("装订商"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("平装")));
    EXPECT_TRUE(text.contains(QStringLiteral("装订商总计： 3 个")));
    // the footer reads "第 1 页"; the PDF reader may join its words
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*页")))) << text.toStdString();
    again->close();
}

TEST(SimplePreview, PrintSelLeavesOutRowsAndColumns)
{
    SpdGrid spd;
    fillCodeTable(spd);
    QPointer<frmNewPrint> w = new frmNewPrint;
    w->Spd702Flex(spd, 0);
    // The numbers are first row, first column, last row and last column. Rows 1 to 2 and columns 0
    // to 2 stay, so the heading row 0, row 3 and column 3 are hidden and drop out of the page's
    // slice.
    w->prepareSel(1, 0, 2, 2, QStringLiteral("|x"), QString(), QStringLiteral("编目工作单"));
    const FlexGrid &buf = *w->vsfBuf();
    EXPECT_TRUE(buf.rowHidden(0));
    EXPECT_FALSE(buf.rowHidden(2));
    EXPECT_TRUE(buf.rowHidden(3));
    EXPECT_TRUE(buf.colHidden(3));
    EXPECT_FALSE(buf.colHidden(0));
    EXPECT_EQ(w->vsp().docName(), "编目工作单");
    const PrintGridSlice &slice = w->vsp().page(0).grids.at(0);
    EXPECT_EQ(slice.rows, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(slice.cols, (std::vector<int> { 0, 1, 2 }));
    w->close();
}

TEST(SimplePreview, TextExportAppendsInTheChosenEncoding)
{
    QTemporaryDir dir;
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    const QStringList texts = { "代码", "名称", "备注", "a", "b", "c" };
    // Index 4 lands in row 1, column 1, so the first three texts form the heading row and the rest
    // the data row.
    for (int i = 0; i < 6; ++i)
        grid.setTextMatrix(i / 3, i % 3, texts[i]);
    // The hidden column is still exported: both expected texts below hold its heading and its "b".
    grid.setColHidden(1, true);
    const QString gbk = dir.filePath(QStringLiteral("gbk.txt"));
    {
        // The inner scope closes the file, so its old line is on disk before the export appends to
        // it.
        QFile f(gbk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    // True writes GBK and false writes UTF-16.
    ASSERT_TRUE(appendGridText(grid, gbk, true));
    QFile f(gbk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(codec::fromGbk(f.readAll()), QStringLiteral("old\r\n代码|名称|备注\r\na|b|c\r\n"));

    const QString utf16 = dir.filePath(QStringLiteral("u.txt"));
    ASSERT_TRUE(appendGridText(grid, utf16, false));
    // The second append must not write another byte order mark; one in the middle would turn up in
    // the decoded text below.
    ASSERT_TRUE(appendGridText(grid, utf16, false));
    QFile u(utf16);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    const QByteArray bytes = u.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Skips the two bytes of the mark and counts the rest in 16-bit units.
    const QString back = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(back, QStringLiteral("代码|名称|备注\r\na|b|c\r\n代码|名称|备注\r\na|b|c\r\n"));

    // A file whose folder does not exist cannot be opened, and the export reports that by
    // returning false.
    EXPECT_FALSE(appendGridText(grid, dir.filePath(QStringLiteral("no/such/dir.txt")), true));
}

TEST(SimplePreview, WorkListFormatting)
{
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(4);
    grid.setTextMatrix(1, 2, QStringLiteral(" 1"));
    grid.setTextMatrix(1, 3, QStringLiteral("#aX#bY"));
    grid.setTextMatrix(2, 3, QStringLiteral("no subfields"));
    grid.setTextMatrix(3, 3, QStringLiteral("#aX#bY"));
    // Mode 0 starts each subfield after the first on a new line, while mode 1 below keeps them on
    // one. In both the given delimiter becomes "$"; a blank in column 2 becomes "_", and text
    // without a delimiter stays as it is.
    formatWorkListCells(grid, QLatin1Char('#'), 0);
    EXPECT_EQ(grid.textMatrix(1, 2), "_1");
    EXPECT_EQ(grid.textMatrix(1, 3), "$aX\r\n$bY");
    EXPECT_EQ(grid.textMatrix(2, 3), "no subfields");
    FlexGrid once;
    once.setCols(4);
    once.setRows(2);
    once.setTextMatrix(1, 3, QStringLiteral("#aX#bY"));
    formatWorkListCells(once, QLatin1Char('#'), 1);
    EXPECT_EQ(once.textMatrix(1, 3), "$aX$bY");
}

TEST(SimplePreview, ExportAsksBeforeAddingToAFile)
{
    QTemporaryDir dir;
    SpdGrid spd;
    fillCodeTable(spd);
    QPointer<frmNewPrint> w = new frmNewPrint;
    w->Spd702Flex(spd, 1);
    const QString path = dir.filePath(QStringLiteral("codes.txt"));
    platform::MessageBoxAnswerer answers;
    ASSERT_TRUE(w->exportText(path, true)); // a new file: no question
    EXPECT_TRUE(answers.texts().isEmpty());
    const qint64 size = QFileInfo(path).size();
    // Cancel must leave the file untouched, which the unchanged size shows.
    answers.answerWith(platform::MsgButton::Cancel);
    EXPECT_FALSE(w->exportText(path, true));
    ASSERT_EQ(answers.shown().size(), 1); // "WCF011", the message table is not loaded here
    EXPECT_EQ(answers.shown()[0].buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(QFileInfo(path).size(), size);
    answers.answerWith(platform::MsgButton::Ok);
    ASSERT_TRUE(w->exportText(path, true));
    EXPECT_EQ(QFileInfo(path).size(), 2 * size); // appended, not replaced
    // An empty path, as when no file was chosen, exports nothing and returns false.
    EXPECT_FALSE(w->exportText(QString(), true));
    w->close();
}
