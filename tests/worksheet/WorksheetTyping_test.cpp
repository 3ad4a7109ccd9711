// A new CN MARC serial typed into the worksheet as a user types it: real keys on the
// focused widget, one cell after the other, then taken back into a record.

#include "WorksheetFixture.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace wstest;

// Drives the worksheet grid through real key events and checks both the cells and the MARC record
// built from them. SetUp opens a new serial with the focus on the grid, and the helpers send keys
// to whichever widget has the focus. One test enters seven fields and compares the converted
// record with the expected ISO text. The others start from one inserted field and cover read-only
// mode, committing an open editor and the name column.
class WorksheetTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ws = openNewSerial(window);
        ASSERT_NE(ws, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), ws->vsfBM);
    }
    // Chinese characters arrive as key events carrying their text, as an input method
    // without composition sends them
    static void type(const QString &text)
    {
        // The focus widget is looked up again for each character, so the keys follow the focus if
        // it moves between the grid and a cell editor.
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
            else
                QTest::sendKeyEvent(
                    QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    static void key(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        // Runs pending events, so that what the key queued is done before the next check.
        QCoreApplication::processEvents();
    }
    // one field: the host's add-field command, then tag, indicators and data cell by cell
    void typeField(const QString &tag, const QString &ind, const QString &data)
    {
        // Must leave the tag cell open in column 1; from there Return ends an edit and Right moves
        // on, to indicators in column 2 and data in column 3.
        ws->MARC_EDIT_InsertFieldBlank();
        ASSERT_TRUE(ws->vsfBM->isEditing());
        ASSERT_EQ(ws->vsfBM->col(), 1);
        type(tag);
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        ASSERT_EQ(ws->vsfBM->col(), 2);
        // a cell that becomes current opens for typing
        ASSERT_TRUE(ws->vsfBM->isEditing());
        type(ind);
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        ASSERT_EQ(ws->vsfBM->col(), 3);
        ASSERT_TRUE(ws->vsfBM->isEditing());
        type(data);
        key(Qt::Key_Return);
        ASSERT_FALSE(ws->vsfBM->isEditing());
    }

    DisplayDelimiter delimiter { '$' };
    QWidget window;
    MarcWorksheet *ws = nullptr;
};

TEST_F(WorksheetTyping, TypedSerialGivesItsRecordWithTheRightDirectory)
{
    const std::vector<std::array<const char *, 3>> typed = {
        { "011", "", "$a1005-1805$dCNY5.00" },
        { "100", "", "$a20230515a19819999km y0chiy50      ea" },
        { "101", "0", "$achi" },
        { "200", "1", "$a读者$Adu zhe$f读者出版集团有限公司主办" },
        { "207", "", "$a1981年第1期-" },
        { "210", "", "$a兰州$c读者出版集团有限公司$d1981-" },
        { "326", "", "$a半月刊" },
    };
    for (const auto &[tag, ind, data] : typed) {
        // A failed ASSERT in typeField leaves only that helper and the loop goes on, so the trace
        // tells which tag failed.
        SCOPED_TRACE(tag);
        typeField(QString::fromLatin1(tag), QString::fromLatin1(ind), QString::fromUtf8(data));
    }
    EXPECT_EQ(rows(ws[0]),
        (QStringList { "011||$a1005-1805$dCNY5.00", "100||$a20230515a19819999km y0chiy50      ea",
            "101|0|$achi", "200|1|$a读者$Adu zhe$f读者出版集团有限公司主办", "207||$a1981年第1期-",
            "210||$a兰州$c读者出版集团有限公司$d1981-", "326||$a半月刊" }));
    // The conversion fills a copy; indicators are padded to two characters there, so "0" typed for
    // 101 becomes "0 " and an empty cell two blanks.
    MarcRecord rec = ws->m_udtMarc;
    ws->intGridToMarc(rec, 1);
    const marctest::FieldList expected = { { "011", stored("  $a1005-1805$dCNY5.00") },
        { "100", stored("  $a20230515a19819999km y0chiy50      ea") }, { "101", stored("0 $achi") },
        { "200", stored("1 $a读者$Adu zhe$f读者出版集团有限公司主办") },
        { "207", stored("  $a1981年第1期-") }, { "210", stored("  $a兰州$c读者出版集团有限公司$d1981-") },
        { "326", stored("  $a半月刊") } };
    EXPECT_EQ(strMarcToIso(rec), marctest::isoText(expected, "nas0 22", "   450 "));
    // the 200 counts each of its fourteen Chinese characters twice: 2 + 2 + 4 + 2 + 6 + 2 + 24 + 1
    EXPECT_EQ(rec.Directory[3].Length, 43);
    // Row 1 of the grid holds the leader, so fields start at row 2.
    EXPECT_EQ(ws->strGetGridData(1), rec.Leader.toString());
}

TEST_F(WorksheetTyping, ReadOnlyWorksheetDropsWhatIsTyped)
{
    ws->subInsertNewField("200a", "读者");
    // Mode 0 still lets F2 open the editor, so the test checks the editor text as well as the cell
    // after Return.
    ws->m_MarcMode = 0;
    ws->vsfBM->select(2, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(ws->vsfBM->isEditing());
    type("xyz");
    EXPECT_EQ(ws->vsfBM->editText(), QStringLiteral("$a读者"));
    key(Qt::Key_Return);
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a读者"));
}

TEST_F(WorksheetTyping, OpenEditorTextIsCommittedUnlessEmpty)
{
    ws->subInsertNewField("200a", "读者");
    ws->vsfBM->select(2, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(ws->vsfBM->isEditing());
    // Puts the cursor behind the existing text, so the typing appends to it.
    key(Qt::Key_End);
    type("$f主办");
    ws->subCommitCellEdit(); // what a conversion does before it reads the rows
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a读者$f主办"));
    // Empties the editor but leaves it open; the commit that follows must keep the earlier cell
    // text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    ASSERT_TRUE(ws->vsfBM->isEditing());
    EXPECT_EQ(ws->vsfBM->editText(), QString());
    ws->subCommitCellEdit();
    EXPECT_EQ(ws->strGetGridData(2), QStringLiteral("$a读者$f主办"));
    MarcRecord rec = ws->m_udtMarc;
    ws->intGridToMarc(rec, 1);
    EXPECT_EQ(fields(rec), QStringList { "200|  $a读者$f主办" });
}

TEST_F(WorksheetTyping, NameColumnIsNeverTypedInto)
{
    ws->subInsertNewField("200a", "读者");
    ws->vsfBM->select(2, 0);
    // Taken before any key is sent, as the reference for the unchanged name.
    const QString name = ws->vsfBM->textMatrix(2, 0);
    key(Qt::Key_F2);
    type("q");
    EXPECT_FALSE(ws->vsfBM->isEditing());
    EXPECT_EQ(ws->vsfBM->textMatrix(2, 0), name);
}

} // namespace
