/*
 * Checks that LIB_GetServerDate returns the database server's local time and leaves no SVRDATE
 * parameter behind, on success or failure. The comparison with the local clock needs both clocks
 * within a few seconds.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/ServerDate.h"
#include "platform/Database.h"
#include "support/DbFixture.h"

#include <QDateTime>

namespace {

class ServerDateTest : public DbTest
{
};

TEST_F(ServerDateTest, GivesTheServersLocalDateAndTime)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const QString d = LIB_GetServerDate();
    // Ten characters of date and eight of time, with nothing between them.
    ASSERT_EQ(d.size(), 18) << d.toStdString();
    const QDateTime t = QDateTime::fromString(d, "yyyy-MM-ddHH:mm:ss");
    ASSERT_TRUE(t.isValid()) << d.toStdString();
    EXPECT_GE(t, before.addSecs(-1));
    EXPECT_LE(t, QDateTime::currentDateTime().addSecs(2));
    EXPECT_FALSE(g_objOraDB->hasParameter("SVRDATE"));
}

TEST_F(ServerDateTest, FailureGivesEmptyTextAndLeavesNoParameter)
{
    // With the connection closed the query cannot run.
    g_objOraDB->close();
    EXPECT_EQ(LIB_GetServerDate(), "");
    EXPECT_FALSE(g_objOraDB->hasParameter("SVRDATE"));
}

} // namespace
