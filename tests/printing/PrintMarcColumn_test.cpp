/*
 * Checks how a print column takes its values from MARC records, with a loader function standing in
 * for the database. The column's key holds two designations, one for Chinese and one for US
 * records; the record's type picks which is read, and marcColumnValue returns the first matching
 * subfield. The tests go from checking and splitting the designations, through single values, to
 * adding a column from the window's menu and rebuilding it from a saved profile. The loader and
 * the print table are globals, so both are set before a window opens or a grid is drawn.
 */
#include "marc/MarcField.h"
#include "platform/MessageBox.h"
#include "printing/PrintGrid.h"
#include "printing/PrintMarcColumn.h"
#include "printing/PrintSetup.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "printing/frmFlexPrtNode.h"
#include "support/NamedControls.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Each text starts with its one-letter code, so "a中文题名1001" becomes the delimiter, the code a and
// the value.
QString subfields(const QStringList &codesAndValues)
{
    QString out;
    for (const QString &s : codesAndValues)
        out += QChar(kSubfieldDelimiter) + s;
    return out;
}

// record 1001 Chinese MARC, 1002 US MARC, 1003 a Chinese authority record
MarcRecord marcForRow(const QVariant &recordNo)
{
    MarcRecord rec;
    const int n = recordNo.toInt();
    rec.MarcType = n == 1002 ? QStringLiteral("U") : n == 1003 ? QStringLiteral("c") : QStringLiteral("C");
    // Numbers outside 1001 to 1003 give an empty record; an empty QVariant converts to 0 and ends
    // here too.
    if (n < 1001 || n > 1003)
        return MarcRecord {};
    intAddField(rec, MakeField(QStringLiteral("001"), QString(), QStringLiteral("CTL%1").arg(n)));
    intAddField(rec,
        MakeField(QStringLiteral("200"), QStringLiteral("1 "),
            subfields({ QStringLiteral("a中文题名%1").arg(n), QStringLiteral("a又一题名") })));
    // Every record carries both a 200 and a 245 field, so the value returned tells which
    // designation was used.
    intAddField(rec,
        MakeField(
            QStringLiteral("245"), QStringLiteral("10"), subfields({ QStringLiteral("aTitle %1").arg(n) })));
    return rec;
}

// Sets the global loader for one test and clears it on leaving, even when an ASSERT returns early,
// so that later tests do not load these records.
struct RecordLoaderScope
{
    RecordLoaderScope() { setPrintRecordLoader(marcForRow); }
    ~RecordLoaderScope() { setPrintRecordLoader({}); }
};

// Column 0 carries the record number the loader is asked for; columns 1 and 2 are the printed
// data.
void marcTable()
{
    g_varPrintData.redim(2, 4);
    g_lngPrintRows = 4;
    g_lngPrintCols = 2;
    g_varPrintData.set(1, 0, QStringLiteral("刊名"));
    g_varPrintData.set(2, 0, QStringLiteral("ISSN"));
    for (int r = 1; r <= 4; ++r) {
        g_varPrintData.set(0, r, 1000 + r); // 1004 loads nothing
        g_varPrintData.set(1, r, QStringLiteral("刊%1").arg(r));
        g_varPrintData.set(2, r, QStringLiteral("1000-000%1").arg(r));
    }
}

// Returns null when the dialog is not up, so callers check it before use.
QLineEdit *nodeBox(bool chinese)
{
    QWidget *node = modalNamed(QStringLiteral("frmFlexPrtNode"));
    return node ? namedChild<QLineEdit>(*node, chinese ? "txtCN" : "txtUS") : nullptr;
}

// runs fn once the MARC-subfield dialog is up and holds the keyboard focus, so that the keys
// fn types reach the dialog and not the window below it
void whenNodeShown(std::function<void()> fn)
{
    whenModalShown(QStringLiteral("frmFlexPrtNode"), [fn](QWidget &) { fn(); });
}

} // namespace

TEST(PrintMarcColumn, DesignationCheck)
{
    struct Case
    {
        const char *text;
        int result;
    };
    // Three digits and a lower-case letter give 1, empty text gives 0 and anything else listed
    // gives -1. "200ab" passes although it is longer than four characters.
    for (const Case &c : { Case { "", 0 }, Case { "200a", 1 }, Case { "200ab", 1 }, Case { "200A", -1 },
             Case { "20a", -1 }, Case { "2x0a", -1 }, Case { "2001", -1 }, Case { "abc", -1 } })
        EXPECT_EQ(subCheckSubfield(QString::fromLatin1(c.text)), c.result) << c.text;
}

TEST(PrintMarcColumn, ValueByTheRecordsKind)
{
    // The key is split at the semicolon, and the leading "$" and the closing dot are dropped. A
    // missing US part gives an empty string.
    EXPECT_EQ(chineseFormatOf(QStringLiteral("$200a;245a.")), "200a");
    EXPECT_EQ(usFormatOf(QStringLiteral("$200a;245a.")), "245a");
    EXPECT_EQ(usFormatOf(QStringLiteral("200a;.")), "");
    struct Case
    {
        int recordNo;
        QString chinese, us, expected;
    };
    // An empty designation gives an empty value and does not fall back on the other one, as the
    // second 1003 case shows. A data field named without a subfield code, "200", gives nothing
    // either.
    const std::vector<Case> cases = {
        { 1001, "200a", "245a", "中文题名1001" }, // a repeated subfield gives its first occurrence
        { 1002, "200a", "245a", "Title 1002" },
        { 1003, "200a", "245a", "Title 1003" }, // authority records take the US designation
        { 1003, "200a", "", "" },
        { 1001, "001x", "", "CTL1001" }, // a control field whole
        { 1001, "300a", "", "" },
        { 1001, "200", "", "" },
        { 1004, "200a", "245a", "" },
    };
    RecordLoaderScope loader;
    for (const Case &c : cases)
        EXPECT_EQ(marcColumnValue(loadPrintRecord(c.recordNo), c.chinese, c.us), c.expected)
            << c.recordNo << " " << c.chinese.toStdString();
}

TEST(PrintMarcColumn, NewColumnFromTheColumnMenu)
{
    marcTable();
    RecordLoaderScope loader;
    platform::MessageBoxAnswerer answers;
    QPointer<frmFlexPrint> w = new frmFlexPrint;
    w->m_iSimplePrint = 0;
    FlexGrid &grid = *w->grdOrder();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // The menu is popped up first because the click goes to the item's place inside the shown
    // menu.
    auto openNewMarc = [&] {
        QMenu *menu = namedChild<QMenu>(*w, "menuInsert");
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(10, 10));
        QAction *item = menuItem(*menu, QStringLiteral("menuNewCol_0"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };
    // a malformed format is refused (OK empties the box), then a good one fills the column
    whenNodeShown([&] {
        // Runs while the dialog is open. The focus widget is asked for again before each key,
        // since Tab moves on to the US box and a closed message may move the focus. "20a" is
        // refused and the box emptied; "200a" and "245a" are then accepted with Return.
        QLineEdit *cn = nodeBox(true);
        ASSERT_NE(cn, nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20a"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(cn->text(), "");
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("200a"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("245a"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    openNewMarc();
    EXPECT_EQ(answers.texts(), QStringList { "Marc子字段格式错误!" });
    const int col = printColumnByKey(grid, QStringLiteral("$200a;245a."));
    // The column number is used as an index below, so the test stops here if the key was not
    // found.
    ASSERT_GE(col, 1);
    EXPECT_EQ(grid.textMatrix(0, col), "新增Marc子字段");
    // Data starts in row 2, so row 2 shows record 1001, row 3 shows 1002 and row 5 shows 1004,
    // which loads nothing.
    EXPECT_EQ(grid.textMatrix(2, col), "中文题名1001");
    EXPECT_EQ(grid.textMatrix(3, col), "Title 1002");
    EXPECT_EQ(grid.textMatrix(5, col), "");

    // Esc leaves the grid as it was
    const int cols = grid.cols();
    whenNodeShown([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    openNewMarc();
    EXPECT_EQ(grid.cols(), cols);

    // the column survives a saved profile and is filled again from the records
    FlexGrid setup;
    // The profile turns the grid on its side: grid column col becomes row col of setup. The
    // designations are kept there without the "$", and the mark in the cell's data tells a MARC
    // column from an ordinary one.
    subReadGrid(setup, grid);
    EXPECT_EQ(setup.cellData(col, 1).toString(), kNewFieldMark);
    EXPECT_EQ(setup.textMatrix(col, 1), "200a;245a.");
    setup.setRowData(0, 1);
    FlexGrid rebuilt;
    subDrawGrid(setup, rebuilt);
    const int again = printColumnByKey(rebuilt, QStringLiteral("$200a;245a."));
    ASSERT_GE(again, 1);
    EXPECT_EQ(rebuilt.textMatrix(3, again), "Title 1002");
    w->close();
}
