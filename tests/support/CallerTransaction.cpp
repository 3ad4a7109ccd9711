/*
 * Checks that a helper leaves the transaction of its caller alone. The table is made first; each
 * case then writes a row, runs the helper and rolls back. Counts on the caller's session show what
 * was written, counts on a second connection what was committed.
 */
#include "support/CallerTransaction.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "server/Schema.h"

#include <gtest/gtest.h>

void makeCallerTable()
{
    ASSERT_TRUE(server::createTable(
        *g_objOraDB, server::TableDef("t_caller").text("id", 10).primaryKey("PK_T_CALLER", { "id" })));
}

// A query without rows also gives -1, but only a failed one is a test failure.
int countOnSession(const QString &sql)
{
    DbResult r;
    if (LIB_DB_Select(sql, r) != 0) {
        ADD_FAILURE() << sql.toStdString() << ": " << g_strErrDesc.toStdString();
        return -1;
    }
    return r.rowCount > 0 ? r.value(0, 0).toInt() : -1;
}

void expectHelperInCallerTransaction(platform::Database &other, const HelperInCaller &c)
{
    SCOPED_TRACE(c.what);
    // The other session sees committed rows only.
    const auto callerRows = [&other] {
        auto rs = other.openResultSet(QStringLiteral("SELECT count(*) FROM t_caller"));
        EXPECT_TRUE(rs) << other.lastError().toStdString();
        return rs ? rs->value(0, 0).toInt() : -1;
    };
    // ASSERT here: without an open transaction and its row the later checks mean nothing.
    ASSERT_EQ(LIB_DB_BeginTrans(), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO t_caller (id) VALUES ('caller')")), 0)
        << g_strErrDesc.toStdString();
    EXPECT_TRUE(c.call()) << g_strErrDesc.toStdString();
    EXPECT_TRUE(g_objOraDB->inTransaction()) << "the helper ended the caller's transaction";
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM t_caller")), 1)
        << "the helper rolled back the caller's row";
    EXPECT_EQ(callerRows(), 0) << "the helper committed the caller's row";
    if (!c.rows.isEmpty()) {
        EXPECT_EQ(countOnSession(c.rows), c.rowsInside) << "inside: " << c.rows.toStdString();
    }
    LIB_DB_Rollback();
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_EQ(countOnSession(QStringLiteral("SELECT count(*) FROM t_caller")), 0);
    if (!c.rows.isEmpty()) {
        // Differs from rowsInside when the rollback takes the helper's rows too.
        EXPECT_EQ(countOnSession(c.rows), c.rowsAfterRollback)
            << "after the rollback: " << c.rows.toStdString();
    }
}
