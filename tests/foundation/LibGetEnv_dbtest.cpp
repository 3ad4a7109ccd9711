/*
 * Calls LIB_GetEnv by index and compares the answers with patterns, with a login state set for the
 * test and with the g_strSysPath folders. Closing g_objOraDB makes the date indexes fail, which
 * shows what a caller gets then. Unknown indexes must give an empty string.
 */
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

class GetEnvTest : public DbTest
{
};

TEST_F(GetEnvTest, ServerDateForms)
{
    // Index 0 joins date and time directly, 10 + 8 characters, while index 9 puts a blank between
    // them.
    struct Case
    {
        int index;
        const char *pattern;
    } cases[] = {
        { 0, "^\\d{4}-\\d{2}-\\d{2}\\d{2}:\\d{2}:\\d{2}$" },
        { 1, "^\\d{4}-\\d{2}-\\d{2}$" },
        { 2, "^\\d{2}:\\d{2}:\\d{2}$" },
        { 7, "^\\d{4}$" },
        { 9, "^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$" },
    };
    for (const auto &c : cases) {
        const QString v = LIB_GetEnv(c.index).toString();
        EXPECT_TRUE(QRegularExpression(c.pattern).match(v).hasMatch()) << c.index << ": " << v.toStdString();
    }
    EXPECT_EQ(LIB_GetEnv(7).toString(), QString::number(QDate::currentDate().year()));
}

TEST_F(GetEnvTest, LoginStateAndFolders)
{
    LoginState s = LIB_CurrentLoginState();
    s.userNo = "W9";
    s.userPwd = "DIGEST";
    s.location = "QK01";
    LoginStateScope scope(s);
    LIB_FillSysPath("/opt/serials/");
    EXPECT_EQ(LIB_GetEnv(3).toString(), "QK01");
    EXPECT_EQ(LIB_GetEnv(4).toString(), "W9");
    EXPECT_EQ(LIB_GetEnv(5).toString(), "DIGEST");
    EXPECT_EQ(LIB_GetEnv(8).toBool(), true);
    // Entry i is the g_strSysPath slot expected for index 10 + i. It is no plain offset: index 13
    // gives slot 5, 14 gives slot 3 and 15 gives slot 4.
    const int folderOf[] = { 0, 1, 2, 5, 3, 4, 6, 7, 8, 9, 10 };
    for (int index = 10; index <= 20; ++index)
        EXPECT_EQ(LIB_GetEnv(index).toString(), g_strSysPath[folderOf[index - 10]]) << index;
    EXPECT_EQ(LIB_GetEnv(13).toString(), g_strSysPath[5]);
    for (int index : { 6, 21, -1, 100 })
        EXPECT_EQ(LIB_GetEnv(index).toString(), "") << index;
}

TEST_F(GetEnvTest, FailedServerDateGivesEmptyParts)
{
    platform::MessageBoxAnswerer answerer; // each failure is reported; no reconnect
    for (int i = 0; i < 3; ++i)
        answerer.answerWith(platform::MsgButton::Cancel);
    g_objOraDB->close();
    EXPECT_EQ(LIB_GetEnv(0).toString(), "");
    EXPECT_EQ(LIB_GetEnv(1).toString(), "");
    // The separating blank of index 9 remains when both parts are empty.
    EXPECT_EQ(LIB_GetEnv(9).toString(), " ");
    EXPECT_EQ(answerer.shown().size(), 3);
}

} // namespace
