/*
 * Drives frmExportField with simulated mouse and key events and checks both what the window shows
 * and what it leaves in the global g_udtExport. The fixture fills the MARC groups and the
 * candidate columns before each test, because the window takes its lists and first rows from them.
 * A test then opens the window, works on spdExp through the helpers and presses OK, which either
 * refuses with a message or writes the rows to g_udtExport.udtFields. Grid rows and columns count
 * from 1, the arrays behind them from 0.
 */
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/ExportHandOver.h"
#include "printing/frmExportField.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class ExportFieldWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The groups and their count are globals that outlive the test, so they are kept here and
        // put back in TearDown. g_udtExport is not kept, as each SetUp starts it afresh.
        savedGroups = g_udtIdxPara0[1];
        savedMax = g_intIdxParaMax;
        // The second group has no name and the fourth lies past g_intIdxParaMax = 3, so the kind
        // list must offer neither.
        g_udtIdxPara0[1] = { { "01", "200a", "题名", 0 }, { "02", "", "", 0 }, { "03", "011a", "ISSN", 0 },
            { "04", "", "past the last", 0 } };
        g_intIdxParaMax = 3;
        g_udtExport = ExportHandOver();
        g_udtExport.lngSourceCount = 2;
        g_udtExport.udtSources[0].strCaption = QStringLiteral("题名");
        g_udtExport.udtSources[0].intCol = 3;
        g_udtExport.udtSources[1].strCaption = QStringLiteral("订户号");
        g_udtExport.udtSources[1].intCol = 5;
        // No test exports seven rows, so a 7 still standing after OK shows that a refused export
        // wrote nothing.
        g_udtExport.lngFieldCount = 7;
    }
    void TearDown() override
    {
        g_udtIdxPara0[1] = savedGroups;
        g_intIdxParaMax = savedMax;
    }

    void open(frmExportField &w)
    {
        w.show();
        // The key helpers send to QApplication::focusWidget(), which is null while no window of
        // the application is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void click(SpdGrid &g, int col, int row)
    {
        // SpdGrid counts cells from 1 and its model from 0, hence the two subtractions. The click
        // goes to the viewport because visualRect gives viewport coordinates.
        QTest::mouseClick(
            g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(row - 1, col - 1)).center());
    }
    static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    // types into the cell as a user does: the first character opens the editor
    static void typeInto(SpdGrid &g, int col, int row, const QString &text)
    {
        click(g, col, row);
        // The focus widget is asked for again at each character, since the editor opened by the
        // first one takes the focus. toLatin1 limits the text to Latin-1 characters.
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        key(Qt::Key_Return);
    }
    // opens the list of the cell and moves to an entry by keys: Home, then Down steps
    static void choose(SpdGrid &g, int col, int row, int index)
    {
        click(g, col, row);
        key(Qt::Key_F2);
        // Home makes index count from the first entry, whatever the cell held before.
        key(Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
    }
    static void button(frmExportField &w, const char *keyName)
    {
        QAction *a = w.tbStandard->findChild<QAction *>(QString::fromLatin1(keyName));
        ASSERT_NE(a, nullptr) << keyName;
        // An action is no widget, so the click goes to the button the tool bar made for it.
        QTest::mouseClick(w.tbStandard->widgetForAction(a), Qt::LeftButton);
    }
    // "L" locked in white, "O" open in black, for columns 3 to 5
    static QString locks(const SpdGrid &g, int row)
    {
        // A cell whose colour does not fit its lock state gives '?', so one string checks both.
        QString out;
        for (int c = frmExportField::colKind; c <= frmExportField::colUs; ++c) {
            const bool locked = g.isLocked(c, row);
            const QColor expected = locked ? Qt::white : Qt::black;
            out += g.foreColor(c, row) == expected ? (locked ? u'L' : u'O') : u'?';
        }
        return out;
    }
    static QString row(const SpdGrid &g, int r)
    {
        return QStringList { g.text(1, r), g.text(2, r), g.text(3, r), g.text(4, r), g.text(5, r),
            locks(g, r) }
            .join(u'|');
    }

    QVector<IdxGroup> savedGroups;
    int savedMax = 0;
};

TEST_F(ExportFieldWindow, CandidatesOpenAsTheirOwnSourcesAndMarcRowsNeedFourCharacterCodes)
{
    frmExportField w;
    open(w);
    SpdGrid &g = *w.spdExp;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("导出"));
    // Entry 0 is the MARC source and the candidates follow in order, so choose(g, 2, 2, 2) further
    // down picks 订户号.
    EXPECT_EQ(g.listItems(2, 1), (QStringList { "MARC信息", "题名", "订户号" }));
    // the named groups up to the last one in use
    EXPECT_EQ(g.listItems(3, 1), (QStringList { "自定义", "题名", "ISSN" }));
    ASSERT_EQ(g.maxRows(), 2);
    EXPECT_EQ(row(g, 1), QStringLiteral("题名|题名|自定义|||LLL"));
    EXPECT_EQ(row(g, 2), QStringLiteral("订户号|订户号|自定义|||LLL"));

    choose(g, 2, 1, 0);
    EXPECT_EQ(row(g, 1), QStringLiteral("题名|MARC信息|自定义|||OOO"));
    typeInto(g, 4, 1, QStringLiteral("200a"));
    typeInto(g, 5, 1, QStringLiteral("245"));
    choose(g, 2, 2, 0);
    // Under a named group only the kind column stays open: OOO for 自定义 becomes OLL for ISSN.
    choose(g, 3, 2, 2);
    EXPECT_EQ(row(g, 2), QStringLiteral("订户号|MARC信息|ISSN|||OLL"));

    platform::MessageBoxAnswerer answers;
    // Row 1 holds 245, three characters, so OK refuses, keeps the window open and leaves
    // lngFieldCount alone.
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("输入的不是正确的MARC子字段") });
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(g_udtExport.lngFieldCount, 7);

    // Typing replaces the old 245 instead of adding to it, as 245a in the result shows.
    typeInto(g, 5, 1, QStringLiteral("245a"));
    // a candidate again locks what MARC had opened
    choose(g, 2, 2, 2);
    EXPECT_EQ(locks(g, 2), QStringLiteral("LLL"));
    choose(g, 2, 2, 0);
    choose(g, 3, 2, 2);
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(g_udtExport.lngFieldCount, 2);
    // MARC rows hand over column 0. Kind 0 is 自定义 with its two codes; kind 2 is ISSN, whose codes
    // may stay empty without a refusal.
    const ExportField &a = g_udtExport.udtFields[0], &b = g_udtExport.udtFields[1];
    EXPECT_EQ(QStringList({ a.strCaption, QString::number(a.intCol), QString::number(a.intMarcKind),
                  a.strCnSubfield, a.strUsSubfield }),
        (QStringList { "题名", "0", "0", "200a", "245a" }));
    EXPECT_EQ(QStringList({ b.strCaption, QString::number(b.intCol), QString::number(b.intMarcKind),
                  b.strCnSubfield, b.strUsSubfield }),
        (QStringList { "订户号", "0", "2", "", "" }));
}

TEST_F(ExportFieldWindow, TheToolBarAddsRemovesAndMovesRowsWithTheirChoicesAndLocks)
{
    frmExportField w;
    open(w);
    SpdGrid &g = *w.spdExp;
    // New inserts at the active row: a blank MARC row becomes row 2 and 订户号 moves down to row 3.
    click(g, 1, 2);
    button(w, "New");
    ASSERT_EQ(g.maxRows(), 3);
    EXPECT_EQ(g.activeRow(), 2);
    EXPECT_EQ(g.activeCol(), 1);
    EXPECT_EQ(row(g, 2), QStringLiteral("|MARC信息|自定义|||OOO"));
    EXPECT_EQ(row(g, 3), QStringLiteral("订户号|订户号|自定义|||LLL"));
    typeInto(g, 1, 2, QStringLiteral(" issn "));
    typeInto(g, 4, 2, QStringLiteral("011a"));

    click(g, 1, 2);
    // The active cell travels with its row, so a second press acts on the same row again.
    button(w, "Up");
    EXPECT_EQ(g.activeRow(), 1);
    EXPECT_EQ(row(g, 1), QStringLiteral(" issn |MARC信息|自定义|011a||OOO"));
    EXPECT_EQ(row(g, 2), QStringLiteral("题名|题名|自定义|||LLL"));
    button(w, "Up"); // already first: nothing moves
    EXPECT_EQ(g.text(1, 1), QStringLiteral(" issn "));
    click(g, 1, 3);
    button(w, "Down"); // already last
    EXPECT_EQ(g.text(1, 3), QStringLiteral("订户号"));
    click(g, 1, 2);
    button(w, "Down");
    EXPECT_EQ(g.activeRow(), 3);
    EXPECT_EQ(row(g, 2), QStringLiteral("订户号|订户号|自定义|||LLL"));
    EXPECT_EQ(row(g, 3), QStringLiteral("题名|题名|自定义|||LLL"));

    click(g, 1, 2);
    button(w, "Delete");
    ASSERT_EQ(g.maxRows(), 2);
    EXPECT_EQ(g.text(1, 2), QStringLiteral("题名"));

    typeInto(g, 5, 1, QStringLiteral("011a"));
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(g_udtExport.lngFieldCount, 2);
    // OK trims and upper-cases the caption, while the grid kept " issn " as typed.
    EXPECT_EQ(g_udtExport.udtFields[0].strCaption, QStringLiteral("ISSN"));
    EXPECT_EQ(g_udtExport.udtFields[0].strUsSubfield, QStringLiteral("011a"));
    // 题名 still has itself as source, so it carries column 3 from SetUp.
    EXPECT_EQ(g_udtExport.udtFields[1].intCol, 3);
}

TEST_F(ExportFieldWindow, NoCandidatesOpensEmptyAndTheTableHoldsFiftyOneRows)
{
    g_udtExport.lngSourceCount = 0;
    {
        frmExportField w;
        open(w);
        EXPECT_EQ(w.spdExp->maxRows(), 0);
        button(w, "Delete"); // nothing to remove
        button(w, "Up");
        EXPECT_EQ(w.spdExp->maxRows(), 0);
        // An empty table is a valid result: OK accepts it and overwrites the count 7 with 0.
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(g_udtExport.lngFieldCount, 0);
    }
    frmExportField w;
    open(w);
    platform::MessageBoxAnswerer answers;
    // From no rows, kExportFieldMax presses fill the table without a message; one more adds
    // nothing and shows a single message.
    for (int i = 0; i < kExportFieldMax; ++i)
        button(w, "New");
    EXPECT_EQ(w.spdExp->maxRows(), kExportFieldMax);
    EXPECT_TRUE(answers.texts().isEmpty());
    button(w, "New");
    EXPECT_EQ(w.spdExp->maxRows(), kExportFieldMax);
    EXPECT_EQ(answers.texts().size(), 1);
}

} // namespace
