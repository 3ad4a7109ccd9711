/*
 * Checks how message texts and message codes turn into message boxes: the icon, buttons, default
 * button and text of the box, and the number returned for the button pressed. The fixture loads
 * the global g_varMsg before each test and empties it afterwards, so lookups run against known
 * rows. A platform::MessageBoxAnswerer stands in for the user: it is created before the box is
 * raised, takes an answer in advance, and records what was shown for the checks that follow.
 */
#include "foundation/Messages.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

using platform::MsgButton;
using platform::MsgButtons;
using Icon = platform::MsgIcon;

namespace {

// A message table as the loader leaves it: codes in descending order.
DbResult messageTable(const QList<std::pair<QString, QString>> &rows)
{
    // Tables are stored by column, as data[column][cell]. Cell 0 holds the column name, cell 1 its
    // type, and the rows start at cell 2.
    DbResult r;
    r.rowCount = int(rows.size());
    r.colCount = 2;
    // One column more than colCount is allocated, though only columns 0 and 1 are filled.
    r.data.resize(3);
    // Each column gets two heading cells, the rows and one spare. The eight rows of the fixture
    // give 11 cells, of which the last one written is cell 9.
    for (auto &col : r.data)
        col.resize(r.rowCount + 3);
    r.data[0][0] = QStringLiteral("msg_id");
    r.data[1][0] = QStringLiteral("msg_content");
    r.data[0][1] = int(dbText);
    r.data[1][1] = int(dbText);
    // Row i lands in cell i + 2, past name and type; writing at i would overwrite the heading.
    for (int i = 0; i < r.rowCount; ++i) {
        r.data[0][i + 2] = rows[i].first;
        r.data[1][i + 2] = rows[i].second;
    }
    return r;
}

class MessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows must be listed with their codes descending, from WQK300 down to ECM009, to match
        // the order the loader leaves. A new row belongs at its sorted place, not at the end.
        g_varMsg = messageTable({
            { "WQK300", "覆盖文件%S吗？" },
            { "QQK200", "关联记录吗？" },
            { "ESC201", "期刊%S已经属于该级别！" },
            { "ECM504", "您没有权限[%S]！" },
            { "ECM012", "数据库操作出错！" },
            { "ECM011", "第一行\\n第二行\\N第三行" },
            { "ECM010", "重复%s与%S" },
            { "ECM009", "" },
        });
    }
    // g_varMsg is a global, so without this the rows would still be there for tests outside this
    // fixture.
    void TearDown() override { g_varMsg = DbResult(); }
};

// None of these texts is a code in the table, so the leading letter alone decides. Q and S differ
// only in the default button: Enter cancels a Q box but accepts an S box. A text without a known
// capital letter, such as one starting with "e", keeps all its characters and gets a silent error
// box.
TEST_F(MessagesTest, KindLetterChoosesIconButtonsAndDefault)
{
    struct Case
    {
        QString text;
        Icon icon;
        MsgButtons buttons;
        MsgButton defaultButton;
        bool beep;
        // Results are numbers: 1 for OK and 2 for Cancel.
        int resultOnDefault; // Enter pressed
        int resultOnOk;
        QString shown;
    };
    const Case cases[] = {
        { "E出错了", Icon::Critical, MsgButtons::Ok, MsgButton::Ok, true, 1, 1, "出错了" },
        { "I完成", Icon::Information, MsgButtons::Ok, MsgButton::Ok, false, 1, 1, "完成" },
        { "W小心", Icon::Warning, MsgButtons::OkCancel, MsgButton::Cancel, true, 2, 1, "小心" },
        { "Q删除吗", Icon::Question, MsgButtons::OkCancel, MsgButton::Cancel, true, 2, 1, "删除吗" },
        { "S重连吗", Icon::Question, MsgButtons::OkCancel, MsgButton::Ok, true, 1, 1, "重连吗" },
        { "系统出错", Icon::Critical, MsgButtons::Ok, MsgButton::Ok, false, 1, 1, "系统出错" },
        { "e小写", Icon::Critical, MsgButtons::Ok, MsgButton::Ok, false, 1, 1, "e小写" },
        { "", Icon::Critical, MsgButtons::Ok, MsgButton::Ok, false, 1, 1, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The beep is checked on the kind itself, as the recorded box is compared only for icon,
        // buttons, default and text.
        EXPECT_EQ(LIB_MsgKindOf(c.text).beep, c.beep);
        // A new answerer for each case starts with no recorded boxes, which the count of 2 below
        // depends on.
        platform::MessageBoxAnswerer answerer;
        // No answer has been given yet, so the box is closed by its default button: 2 for "Q删除吗",
        // 1 for "S重连吗".
        EXPECT_EQ(LIB_MsgBox(c.text), c.resultOnDefault);
        answerer.answerWith(MsgButton::Ok);
        EXPECT_EQ(LIB_MsgBox(c.text), c.resultOnOk);
        // Stops the test here if a box is missing, since first() needs a non-empty list.
        ASSERT_EQ(answerer.shown().size(), 2);
        // Both boxes came from the same text, so looking at the first is enough.
        const platform::MessageBoxShown &box = answerer.shown().first();
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.defaultButton, c.defaultButton);
        EXPECT_EQ(box.text, c.shown);
        // Cancel can only be pressed where the box has that button.
        if (c.buttons == MsgButtons::OkCancel) {
            answerer.answerWith(MsgButton::Cancel);
            EXPECT_EQ(LIB_MsgBox(c.text), 2);
        }
    }
}

// A code is the first six characters, and what follows is put in place of "%S". "ECM5045001"
// splits into ECM504 and "5001"; plain "ECM504" leaves an empty pair of brackets. The two expected
// texts differ where LIB_MsgBox changes the resolved text further: it drops the kind letter of an
// unresolved text and shows a carriage return as a line feed.
TEST_F(MessagesTest, CodesResolveThroughTheTable)
{
    struct Case
    {
        QString text;
        QString resolved; // LIB_GetMsgText
        QString shown; // what the box shows
    };
    const Case cases[] = {
        { "ECM5045001", "您没有权限[5001]！", "您没有权限[5001]！" },
        { "ECM504", "您没有权限[]！", "您没有权限[]！" },
        // "%S" in any case, only the first one
        { "ECM010ab", "重复ab与%S", "重复ab与%S" },
        // an extra text for a message without "%S" is dropped
        { "ECM012 trailing", "数据库操作出错！", "数据库操作出错！" },
        // the first "\N" in any case becomes a carriage return
        { "ECM011", "第一行\r第二行\\N第三行", "第一行\n第二行\\N第三行" },
        { "ESC201<<中国图书馆学报>>", "期刊<<中国图书馆学报>>已经属于该级别！",
            "期刊<<中国图书馆学报>>已经属于该级别！" },
        // a code found with an empty text shows an empty box
        { "ECM009", "", "" },
        // codes compare exactly
        { "ecm504", "ecm504", "ecm504" },
        { "ECM50", "ECM50", "CM50" },
        // not in the table: the kind letter is dropped
        { "EQK999", "EQK999", "QK999" },
        { "E该记录已经被锁定!", "E该记录已经被锁定!", "该记录已经被锁定!" },
    };
    platform::MessageBoxAnswerer answerer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LIB_GetMsgText(c.text), c.resolved);
        // The answerer is shared by all cases, so the boxes of the previous one are cleared to
        // keep the count at 1.
        answerer.clear();
        LIB_MsgBox(c.text);
        ASSERT_EQ(answerer.shown().size(), 1);
        EXPECT_EQ(answerer.shown().first().text, c.shown);
    }
}

// The kind is taken from the W of the code, not from the resolved text, which begins with no kind
// letter.
TEST_F(MessagesTest, ResolvedCodeKeepsTheKindOfItsCode)
{
    platform::MessageBoxAnswerer answerer;
    answerer.answerWith(MsgButton::Ok);
    // The answer given above serves one box only. This call uses it and returns 1; the next falls
    // back to the default, Cancel, and returns 2.
    EXPECT_EQ(LIB_MsgBox("WQK300a.txt"), 1);
    EXPECT_EQ(LIB_MsgBox("WQK300a.txt"), 2);
    ASSERT_EQ(answerer.shown().size(), 2);
    EXPECT_EQ(answerer.shown()[0].icon, Icon::Warning);
    EXPECT_EQ(answerer.shown()[0].defaultButton, MsgButton::Cancel);
    EXPECT_EQ(answerer.shown()[0].text, "覆盖文件a.txt吗？");
}

TEST_F(MessagesTest, WithoutATableTheCodeLessItsLetterIsShown)
{
    // Replaces the table loaded by SetUp with an empty one, as if no messages had been loaded.
    g_varMsg = DbResult();
    EXPECT_EQ(LIB_MsgCount(), 0);
    platform::MessageBoxAnswerer answerer;
    EXPECT_EQ(LIB_GetMsgText("ECM012"), "ECM012");
    EXPECT_EQ(LIB_MsgBox("ECM012"), 1);
    ASSERT_EQ(answerer.shown().size(), 1);
    EXPECT_EQ(answerer.shown().first().text, "CM012");
    EXPECT_EQ(answerer.shown().first().icon, Icon::Critical);
}

// LIB_MsgBoxYNC returns 6 for Yes, 7 for No and 2 for Cancel. Only question texts get the three
// buttons; an error text still gets a plain OK box and returns 1.
TEST_F(MessagesTest, YesNoCancelForQuestions)
{
    struct Case
    {
        QString text;
        MsgButton answer;
        int result;
        Icon icon;
        MsgButtons buttons;
        QString shown;
    };
    const Case cases[] = {
        { "QQK200", MsgButton::Yes, 6, Icon::Question, MsgButtons::YesNoCancel, "关联记录吗？" },
        { "QQK200", MsgButton::No, 7, Icon::Question, MsgButtons::YesNoCancel, "关联记录吗？" },
        { "QQK200", MsgButton::Cancel, 2, Icon::Question, MsgButtons::YesNoCancel, "关联记录吗？" },
        { "QQK200", MsgButton::NoButton, 2, Icon::Question, MsgButtons::YesNoCancel, "关联记录吗？" },
        // the letter is not dropped from an unresolved text
        { "Q继续吗", MsgButton::Yes, 6, Icon::Question, MsgButtons::YesNoCancel, "Q继续吗" },
        { "ECM012", MsgButton::Ok, 1, Icon::Critical, MsgButtons::Ok, "数据库操作出错！" },
        { "E出错", MsgButton::Ok, 1, Icon::Critical, MsgButtons::Ok, "E出错" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        platform::MessageBoxAnswerer answerer;
        // NoButton marks the case in which no answer is given, so the default button closes the
        // box and 2 comes back.
        if (c.answer != MsgButton::NoButton)
            answerer.answerWith(c.answer);
        EXPECT_EQ(LIB_MsgBoxYNC(c.text), c.result);
        ASSERT_EQ(answerer.shown().size(), 1);
        EXPECT_EQ(answerer.shown().first().icon, c.icon);
        EXPECT_EQ(answerer.shown().first().buttons, c.buttons);
        EXPECT_EQ(answerer.shown().first().text, c.shown);
        // Cancel is the default here, so pressing Enter chooses neither Yes nor No.
        if (c.buttons == MsgButtons::YesNoCancel) {
            EXPECT_EQ(answerer.shown().first().defaultButton, MsgButton::Cancel);
        }
    }
}

TEST_F(MessagesTest, TheFirstRowOfACodeWins)
{
    // Two rows share a code, and the lookup must stop at the upper one.
    g_varMsg = messageTable({ { "ECM001", "新" }, { "ECM001", "旧" } });
    EXPECT_EQ(LIB_GetMsgText("ECM001"), "新");
}

} // namespace
