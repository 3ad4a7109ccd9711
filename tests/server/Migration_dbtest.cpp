#include "foundation/LibDb.h"
#include "server/Catalog.h"
#include "server/Server.h"
#include "server/VersionText.h"
#include "support/DbFixture.h"

using server::TableDef;

namespace {

constexpr int kFirst = 990001, kSecond = 990002, kBroken = 990003;

class MigrationTest : public DbTest
{
protected:
    void TearDown() override
    {
        for (int n : { kFirst, kSecond, kBroken })
            server::Catalog::instance().removeStep(n);
        DbTest::TearDown();
    }

    static int count(platform::Database &db, const QString &sql)
    {
        auto rs = db.openResultSet(sql);
        return rs ? rs->value(0, 0).toInt() : -1;
    }
};

TEST_F(MigrationTest, UpgradeAddsMissingStepsAndKeepsRows)
{
    auto &c = server::Catalog::instance();
    c.step(kFirst, "test: shelves")
        .table(TableDef("t_shelf").text("code", 10).text("name", 40).primaryKey("PK_T_SHELF", { "code" }))
        .sql("INSERT INTO t_shelf VALUES ('S1', 'start-up row')");

    platform::Database db;
    ASSERT_TRUE(db.open(emptyDatabase())) << db.lastError().toStdString();
    server::attach(db);
    ASSERT_TRUE(server::upgradeSchema(db, kFirst)) << db.lastError().toStdString();
    const QList<int> firstSteps = server::appliedSteps(db);
    ASSERT_FALSE(firstSteps.isEmpty());
    EXPECT_EQ(firstSteps.last(), kFirst);
    ASSERT_TRUE(db.execute("INSERT INTO t_shelf VALUES ('S2', 'user row')"));

    c.step(kSecond, "test: shelf floor and books")
        .addColumn("t_shelf", server::ColumnDef { "floor", server::ColType::Integer, 0, 0, false, "1" })
        .table(TableDef("t_book")
                   .text("id", 10)
                   .text("shelf", 10)
                   .primaryKey("PK_T_BOOK", { "id" })
                   .foreignKey("T_BOOK_REF_SHELF", { "shelf" }, "t_shelf", { "code" }));
    c.step(kBroken, "test: broken")
        .table(TableDef("t_never").text("x", 1))
        .sql("INSERT INTO no_such_table VALUES (1)");

    EXPECT_FALSE(server::upgradeSchema(db));
    EXPECT_TRUE(db.lastServerError().startsWith("ORA-00942")) << db.lastServerError().toStdString();
    QList<int> steps = server::appliedSteps(db);
    EXPECT_EQ(steps.size(), firstSteps.size() + 1);
    EXPECT_TRUE(steps.contains(kSecond));
    EXPECT_FALSE(steps.contains(kBroken));
    EXPECT_EQ(count(db, "SELECT count(*) FROM t_shelf WHERE floor = 1"), 2);
    EXPECT_EQ(count(db, "SELECT count(*) FROM t_shelf WHERE name = 'user row'"), 1);
    EXPECT_FALSE(db.openResultSet("SELECT count(*) FROM t_never")); // the failed step left nothing
    ASSERT_TRUE(db.execute("INSERT INTO t_book VALUES ('B1', 'S2')"));
    EXPECT_FALSE(db.execute("DELETE FROM t_shelf WHERE code = 'S2'"));
    EXPECT_EQ(db.lastServerError(),
        "ORA-02292: integrity constraint (SERIALS.T_BOOK_REF_SHELF) violated - child record found");

    c.removeStep(kBroken);
    EXPECT_TRUE(server::upgradeSchema(db)) << db.lastError().toStdString();
    EXPECT_EQ(server::appliedSteps(db), steps); // nothing applied twice
}

TEST_F(MigrationTest, FreshDatabaseHasEveryCatalogStep)
{
    QList<int> expected = server::Catalog::instance().steps().keys();
    EXPECT_EQ(server::appliedSteps(*g_objOraDB), expected);
}

// The version a database declares follows the program on upgrade, and only upwards.
TEST_F(MigrationTest, UpgradeRaisesAnOlderDeclaredVersionToTheProgramsOwn)
{
    const QString program = server::buildVersionText();
    struct Case
    {
        QString declared;
        QString after; // empty: the program's version
    };
    const Case cases[] = {
        { QStringLiteral("0.0.0"), {} }, { QStringLiteral(" 0.9.99  "), {} }, { QStringLiteral("0"), {} },
        { program + QStringLiteral("  "), program + QStringLiteral("  ") }, // the same version
        { QStringLiteral("999.0.0"), QStringLiteral("999.0.0") }, // newer: start-up refuses this client
        { QStringLiteral("v2"), QStringLiteral("v2") }, // no version: left for start-up to refuse
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(g_objOraDB->execute(
            QStringLiteral("UPDATE sys_comm_para SET sys_para_value=? WHERE sys_para_code='99'"),
            { c.declared }));
        ASSERT_TRUE(server::upgradeSchema(*g_objOraDB)) << g_objOraDB->lastError().toStdString();
        auto rs = g_objOraDB->openResultSet(
            QStringLiteral("SELECT sys_para_value FROM sys_comm_para WHERE sys_para_code='99'"));
        ASSERT_TRUE(rs && rs->rowCount() == 1);
        EXPECT_EQ(rs->value(0, 0).toString(), c.after.isEmpty() ? program : c.after)
            << c.declared.toStdString();
    }
    EXPECT_TRUE(server::versionOlder(QStringLiteral("5.6.9"), QStringLiteral("5.6.12")));
    EXPECT_TRUE(server::versionOlder(QStringLiteral("5.6"), QStringLiteral("5.6.1")));
    EXPECT_FALSE(server::versionOlder(QStringLiteral("5.10.0"), QStringLiteral("5.9.99")));
    EXPECT_FALSE(server::versionOlder(QString(), program));
}

// A database of an older client whose parameter row reads "099": the row is found by its number.
TEST_F(MigrationTest, DeclaredVersionRowIsFoundByItsNumber)
{
    ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("DELETE FROM sys_comm_para WHERE sys_para_code='99'")));
    ASSERT_TRUE(g_objOraDB->execute(
        QStringLiteral("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('099', '0.1.0')")));
    ASSERT_EQ(LIB_DB_ConnectTo(settings()), 0);
    auto rs = g_objOraDB->openResultSet(
        QStringLiteral("SELECT sys_para_value FROM sys_comm_para WHERE sys_para_code='099'"));
    ASSERT_TRUE(rs && rs->rowCount() == 1);
    EXPECT_EQ(rs->value(0, 0).toString(), server::buildVersionText());
}

} // namespace
