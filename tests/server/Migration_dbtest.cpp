#include "foundation/LibDb.h"
#include "server/Catalog.h"
#include "server/Server.h"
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

} // namespace
