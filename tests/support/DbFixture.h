#pragma once
// DbTest: the fixture of every database test. Before each test it hands the
// program's one session, g_objOraDB, a fresh database with every schema step
// applied, on the engine of SERIALS_TEST_ENGINE (sqlite, the default, or
// postgresql on SERIALS_PG_HOST/PORT/USER/DATABASE), with the error state and
// g_strSQL cleared; after the test the database is dropped, the error state cleared, no
// first-worker recorder installed, and the folder table, the login state and the per-user
// settings are as the test found them.
//
//   class OrderSaveTest : public DbTest {};
//   TEST_F(OrderSaveTest, SavesTheLine) { ASSERT_EQ(LIB_DB_Execute("..."), 0); ... }
//
// Test-only procedures: server::Catalog::instance().procedure("T_X", 2, fn);
// test-only tables: server::createTable(*g_objOraDB, server::TableDef("t_x")...).

#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "platform/Database.h"
#include "support/SharedState.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>

class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static bool onPostgres();
    static platform::Engine engine();
    // The settings the session was opened with.
    const platform::ConnectSettings &settings() const { return m_settings; }
    // A second, independent session on the same database (another workstation).
    std::unique_ptr<platform::Database> openOtherSession();
    // Settings of a further database without any schema, dropped after the test.
    platform::ConnectSettings emptyDatabase();

private:
    platform::ConnectSettings m_settings;
    QStringList m_created; // databases (PostgreSQL) or files (SQLite) to drop
    FolderTableScope m_folders;
    LoginStateScope m_login { LIB_CurrentLoginState() };
    UserSettingsScope m_userSettings;
};

// A session of the test's database for a child process the test starts (two stations
// drawing numbers at once): the parent puts its settings into the child's environment,
// the child opens them with a long lock wait.
void exportSessionSettings(QProcessEnvironment &env, const platform::ConnectSettings &settings);
std::unique_ptr<platform::Database> openExportedSession();
