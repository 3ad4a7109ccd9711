/*
 * Loads the system parameters from a real database with LIB_InitBaseData and reads them back
 * through LIB_GetSysPara. The load fills g_varSysPara, and the reads use that copy, so a change in
 * the table is seen only after another load.
 */
#include "foundation/Messages.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

namespace {

class SysParaLoad : public DbTest
{
protected:
    // The loaded tables are globals, so they are emptied here to keep one test's values out of the
    // next.
    void TearDown() override
    {
        g_varSysPara = DbResult();
        g_varMsg = DbResult();
        DbTest::TearDown();
    }
};

TEST_F(SysParaLoad, NewLibraryHasEveryParameterTheClientReads)
{
    ASSERT_EQ(LIB_InitBaseData(), 0);
    EXPECT_EQ(g_strSQL, "SELECT sys_para_code,sys_para_value FROM sys_comm_para ORDER BY sys_para_code");
    for (int number : { 1, 2, 20, 21, 47, 55, 70, 71, 72, 73, 74, 99 })
        EXPECT_FALSE(LIB_GetSysPara(number).toString().trimmed().isEmpty()) << number;
    EXPECT_EQ(LIB_GetSysPara(99).toString(), LIB_ClientVersionText());
    EXPECT_EQ(LIB_GetSysPara(74).toString(), "1");
    EXPECT_GE(LIB_Val(LIB_GetSysPara(70).toString()), 1); // lock-out counting is on
    EXPECT_GE(LIB_Val(LIB_GetSysPara(71).toString()), 1);
    EXPECT_NE(LIB_GetSysPara(20).toString(), "");
    EXPECT_EQ(LIB_GetSysPara(73).toString().size(), 5);
}

TEST_F(SysParaLoad, ValuesComeAsStoredAndChangesWaitForTheNextLoad)
{
    ASSERT_EQ(LIB_DB_Execute("UPDATE sys_comm_para SET sys_para_value = 'O''Hare 图书馆  ' "
                             "WHERE sys_para_code = '1'"),
        0);
    // Code '014' answers for number 14 because codes are compared by value. Number 142 is the
    // second part of the same text.
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO sys_comm_para VALUES ('014', 'A,B,C')"), 0);
    ASSERT_EQ(LIB_InitBaseData(), 0);
    EXPECT_EQ(LIB_GetSysPara(1).toString(), "O'Hare 图书馆"); // right-trimmed by the query layer
    EXPECT_EQ(LIB_GetSysPara(14).toString(), "A");
    EXPECT_EQ(LIB_GetSysPara(142).toString(), "B");
    // The table now holds '2', but the next read still gives the "1" of the last load.
    ASSERT_EQ(LIB_DB_Execute("UPDATE sys_comm_para SET sys_para_value = '2' WHERE sys_para_code = '74'"), 0);
    EXPECT_EQ(LIB_GetSysPara(74).toString(), "1");
}

TEST_F(SysParaLoad, MissingTableFailsAfterReportingAndKeepsTheOldValues)
{
    ASSERT_EQ(LIB_InitBaseData(), 0);
    ASSERT_EQ(LIB_DB_Execute("DROP TABLE sys_comm_para"), 0);
    platform::MessageBoxAnswerer answerer;
    // The failed query shows one box and returns -1 without touching the values already loaded.
    EXPECT_EQ(LIB_InitBaseData(), -1);
    EXPECT_EQ(answerer.shown().size(), 1);
    EXPECT_EQ(LIB_GetSysPara(74).toString(), "1");
}

} // namespace
