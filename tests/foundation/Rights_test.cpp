/*
 * Checks which codes LIB_CheckRight grants to which worker, and what a refusal shows on screen.
 * The fixture swaps the global message table for a single hand-built row and hands out login
 * scopes. A test puts a worker in force, asks for a code and a mode, and then reads the boxes
 * recorded by the answerer. Rights and messages share one table layout, column first: the name at
 * index 0, the type at 1 and the rows from 2.
 */
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// Each column gets rowCount + 3 cells: three values need six, with the rows at 2 to 4 and one cell
// spare. An empty list still gives a named column with no rows, which is not the same as a default
// DbResult.
DbResult oneColumn(const QString &name, const QStringList &values)
{
    DbResult t;
    t.rowCount = int(values.size());
    t.colCount = 1;
    t.data.resize(2);
    for (auto &col : t.data)
        col.resize(t.rowCount + 3);
    t.data[0][0] = name;
    t.data[0][1] = int(dbText);
    for (int r = 0; r < t.rowCount; ++r)
        t.data[0][r + 2] = values[r];
    return t;
}

// The one message a refusal needs. Its %S is the place where the refused code appears, so 5012
// gives [5012].
DbResult messageTable()
{
    DbResult t;
    t.rowCount = 1;
    t.colCount = 2;
    t.data.resize(3);
    for (auto &col : t.data)
        col.resize(4);
    t.data[0][0] = QStringLiteral("msg_id");
    t.data[1][0] = QStringLiteral("msg_content");
    t.data[0][1] = t.data[1][1] = int(dbText);
    t.data[0][2] = QStringLiteral("ECM504");
    t.data[1][2] = QStringLiteral("您没有使用[%S]的权限！");
    return t;
}

class RightsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is global, so it is saved before being replaced and put back in TearDown for
        // the tests that follow.
        savedMsg = g_varMsg;
        g_varMsg = messageTable();
    }
    void TearDown() override { g_varMsg = savedMsg; }

    // Puts a worker with the given rights in force.
    std::unique_ptr<LoginStateScope> loginAs(
        const QString &user, const DbResult &rights, bool special = false)
    {
        // Starts from a copy of the current state, so fields other than these three keep their
        // values.
        LoginState s = LIB_CurrentLoginState();
        s.userNo = user;
        s.right = rights;
        s.specialRight = special;
        // The caller must hold the returned pointer, because dropping it destroys the scope before
        // the check runs.
        return std::make_unique<LoginStateScope>(s);
    }

    DbResult savedMsg;
    platform::MessageBoxAnswerer answerer;
};

TEST_F(RightsTest, ModesAndWorkers)
{
    const DbResult rights = oneColumn("modu_code", { "5000", "5012", "50" });
    const DbResult none = oneColumn("modu_code", {});
    struct Case
    {
        const char *user;
        const DbResult *rights;
        bool special;
        const char *code;
        int mode;
        bool granted;
    } cases[] = {
        { "W1", &rights, false, "5000", 0, true }, { "W1", &rights, false, "5012", 0, true },
        { "W1", &rights, false, "5013", 0, false },
        { "W1", &rights, false, "501", 0, false }, // whole codes only
        { "W1", &rights, false, "5001", 4, true }, { "W1", &none, false, "5001", 4, true },
        { "W1", &rights, true, "5099", 5, true },
        { "W1", &rights, false, "5000", 5, false }, // mode 5 asks the flag alone
        { "W1", &rights, false, "5000", 3, false }, // an unknown mode refuses
        { "W1", &none, false, "5000", 0, false },
        { "SUPR", &none, false, "5000", 0, true }, // the super-user passes everything
        { "SUPR", &none, false, "9999", 3, true },
        { "supr", &none, false, "5000", 0, false }, // letter case counts
    };
    for (const Case &c : cases) {
        // Made anew for each case and destroyed at the end of the pass, before the next worker
        // logs in.
        auto scope = loginAs(c.user, *c.rights, c.special);
        EXPECT_EQ(LIB_CheckRight(c.code, c.mode, false), c.granted)
            << c.user << " " << c.code << " mode " << c.mode;
    }
    // Every call above passed false as its third argument, so even the refusals may show no box.
    EXPECT_TRUE(answerer.shown().isEmpty());
}

TEST_F(RightsTest, RefusalNamesTheCode)
{
    auto scope = loginAs("W1", oneColumn("modu_code", { "5000" }));
    EXPECT_FALSE(LIB_CheckRight("5012", 0, true));
    ASSERT_EQ(answerer.shown().size(), 1);
    EXPECT_EQ(answerer.shown().first().text, QStringLiteral("您没有使用[5012]的权限！"));
    EXPECT_EQ(answerer.shown().first().icon, platform::MsgIcon::Critical);
    // Empties the record, so the last expectation sees only what the granted call shows.
    answerer.clear();
    EXPECT_TRUE(LIB_CheckRight("5000", 0, true));
    EXPECT_TRUE(answerer.shown().isEmpty());
}

TEST_F(RightsTest, WithoutLoadedRightsRefusesSilently)
{
    // A default DbResult has no column at all, and the refusal stays silent even though the third
    // argument asks for a message.
    auto scope = loginAs("W1", DbResult());
    EXPECT_FALSE(LIB_CheckRight("5000", 0, true));
    EXPECT_TRUE(answerer.shown().isEmpty());
}

TEST_F(RightsTest, EmptyWorkerIsNoSuperUser)
{
    // With both the super-user name and the worker empty, a plain comparison would find them
    // equal; that match must not grant anything.
    const QString saved = g_strSuperUser;
    g_strSuperUser.clear();
    auto scope = loginAs("", oneColumn("modu_code", {}));
    // EXPECT rather than ASSERT, so that a failure still reaches the line restoring the global
    // name.
    EXPECT_FALSE(LIB_CheckRight("5000", 0, false));
    g_strSuperUser = saved;
}

} // namespace
