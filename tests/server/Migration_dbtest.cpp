/*
 * Exercises the schema upgrade: test steps are added to the catalog shared by the process,
 * upgradeSchema applies those a database lacks, and appliedSteps and plain queries show what was
 * left behind. Because the catalog outlives a test, added steps have to be taken out again, by
 * TearDown or, for the slow step, by the opener itself. The last test starts this same executable
 * twice to run the disabled opener test; the two children meet through files in a shared directory
 * and then upgrade one database together.
 */
#include "foundation/LibDb.h"
#include "server/Catalog.h"
#include "server/FirstWorker.h"
#include "server/Server.h"
#include "server/VersionText.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using server::TableDef;

namespace {

// The order of these numbers matters: kFirst has to come after the program's own steps, since the
// test expects it last in the applied list, and kSecond has to come before kBroken so that it is
// applied before the failure.
constexpr int kFirst = 990001, kSecond = 990002, kBroken = 990003;
// Before every step of the program's own.
constexpr int kSlowFirst = 1;

class MigrationTest : public DbTest
{
protected:
    void TearDown() override
    {
        // Runs for all three numbers whichever the test added, so removeStep also meets numbers
        // that are not in the catalog. A step left behind would be applied by the next upgrade in
        // this process.
        for (int n : { kFirst, kSecond, kBroken })
            server::Catalog::instance().removeStep(n);
        DbTest::TearDown();
    }

    // Reads the first cell as a number. A query that cannot be opened gives -1, which no count can
    // equal, so a missing table is not mistaken for an empty one.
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
    // kSecond and kBroken join the catalog later, so the database stops at kFirst here and plays
    // the part of an existing one, with a user's row added, when the second upgrade comes.
    ASSERT_TRUE(server::upgradeSchema(db, kFirst)) << db.lastError().toStdString();
    const QList<int> firstSteps = server::appliedSteps(db);
    ASSERT_FALSE(firstSteps.isEmpty());
    EXPECT_EQ(firstSteps.last(), kFirst);
    ASSERT_TRUE(db.execute("INSERT INTO t_shelf VALUES ('S2', 'user row')"));

    // The new column comes with the value "1" for rows already there: S1 from the step and S2 from
    // the user both have floor = 1 afterwards, which makes the count of 2 below.
    c.step(kSecond, "test: shelf floor and books")
        .addColumn("t_shelf", server::ColumnDef { "floor", server::ColType::Integer, 0, 0, false, "1" })
        .table(TableDef("t_book")
                   .text("id", 10)
                   .text("shelf", 10)
                   .primaryKey("PK_T_BOOK", { "id" })
                   .foreignKey("T_BOOK_REF_SHELF", { "shelf" }, "t_shelf", { "code" }));
    // The table is created ahead of the statement that fails, so the test can see whether the work
    // done earlier in a failed step is undone.
    c.step(kBroken, "test: broken")
        .table(TableDef("t_never").text("x", 1))
        .sql("INSERT INTO no_such_table VALUES (1)");

    EXPECT_FALSE(server::upgradeSchema(db));
    EXPECT_TRUE(db.lastServerError().startsWith("ORA-00942")) << db.lastServerError().toStdString();
    QList<int> steps = server::appliedSteps(db);
    // One more than before: kSecond stays applied and recorded although the same upgrade call went
    // on to fail at kBroken.
    EXPECT_EQ(steps.size(), firstSteps.size() + 1);
    EXPECT_TRUE(steps.contains(kSecond));
    EXPECT_FALSE(steps.contains(kBroken));
    EXPECT_EQ(count(db, "SELECT count(*) FROM t_shelf WHERE floor = 1"), 2);
    EXPECT_EQ(count(db, "SELECT count(*) FROM t_shelf WHERE name = 'user row'"), 1);
    EXPECT_FALSE(db.openResultSet("SELECT count(*) FROM t_never")); // the failed step left nothing
    // Book B1 points at shelf S2, which gives the foreign key something to protect; the delete
    // that follows must then be refused under the constraint's own name.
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

// A database made before the first worker served a location and held the module's rights
// keeps its worker as it was: opening it with this program grants nothing.
TEST_F(MigrationTest, AnExistingDatabaseKeepsItsFirstWorkerAsItWas)
{
    platform::Database &db = *g_objOraDB;
    // Confirms that the row exists before it is deleted; otherwise the zero counts at the end
    // would hold even if nothing had ever been granted.
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_location WHERE wkr_no = 'SUPR'"), 1) << "a new database";
    ASSERT_TRUE(db.execute("DELETE FROM user_location WHERE wkr_no = 'SUPR'"));
    ASSERT_TRUE(db.execute("DELETE FROM user_auth_lst WHERE wkr_no = 'SUPR'"));
    ASSERT_TRUE(server::prepareDatabase(db)) << db.lastError().toStdString();
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_location WHERE wkr_no = 'SUPR'"), 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM user_auth_lst WHERE wkr_no = 'SUPR'"), 0);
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
    // The cases share one database, but each writes its own declared version first, so none
    // depends on the one before. Blanks around a number do not count: " 0.9.99  " is still older
    // and is replaced, while the program's own version with two trailing blanks counts as equal
    // and keeps its blanks.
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
        // The database already has the catalog's steps, so the version has to be raised even when
        // the upgrade has no step to apply.
        ASSERT_TRUE(server::upgradeSchema(*g_objOraDB)) << g_objOraDB->lastError().toStdString();
        auto rs = g_objOraDB->openResultSet(
            QStringLiteral("SELECT sys_para_value FROM sys_comm_para WHERE sys_para_code='99'"));
        ASSERT_TRUE(rs && rs->rowCount() == 1);
        EXPECT_EQ(rs->value(0, 0).toString(), c.after.isEmpty() ? program : c.after)
            << c.declared.toStdString();
    }
    // The parts are compared as numbers, not as text: 9 is below 12, and 10 is above 9. A version
    // that ends early is older than one that goes on, as 5.6 is before 5.6.1, and an empty text is
    // not older than anything.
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
    // Goes through the client's connect instead of calling upgradeSchema, so this also shows that
    // opening a database raises its version.
    ASSERT_EQ(LIB_DB_ConnectTo(settings()), 0);
    auto rs = g_objOraDB->openResultSet(
        QStringLiteral("SELECT sys_para_value FROM sys_comm_para WHERE sys_para_code='099'"));
    ASSERT_TRUE(rs && rs->rowCount() == 1);
    EXPECT_EQ(rs->value(0, 0).toString(), server::buildVersionText());
}

// A first step that takes longer than the usual wait for a lock, so that the other process
// has read which steps are applied before this one commits.
void addSlowFirstStep()
{
    server::Catalog::instance()
        .step(kSlowFirst, QStringLiteral("test: slow first step"))
        .run([](platform::Database &) {
            // The parent counts this line over the output of both children, so a step that ran
            // twice would show up as 2.
            printf("SLOW STEP RAN\n");
            fflush(stdout);
            // Half a second beyond the default lock wait: a process that gave up after that wait
            // would fail while this one still sleeps.
            QThread::msleep(platform::Database::kDefaultLockTimeout + 500);
            return true;
        })
        .table(TableDef("t_upgrade").text("x", 1))
        .sql("INSERT INTO t_upgrade VALUES ('x')");
}

// Run by TwoProcessesOpeningOneNewDatabaseApplyEachStepOnce in processes of its own: waits
// until the other has started too, then brings the database up to date as the client's open
// does, with the client's own wait for a lock.
TEST(UpgradeOpener, DISABLED_OpenTheExportedDatabase)
{
    // Each process has a catalog of its own, so both openers add the step themselves, before the
    // upgrade reads the catalog.
    addSlowFirstStep();
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    db->setLockTimeout(platform::Database::kDefaultLockTimeout);
    const QDir gate(qEnvironmentVariable("SERIALS_UPGRADE_GATE"));
    QFile mine(gate.filePath(qEnvironmentVariable("SERIALS_UPGRADE_NAME")));
    // The empty file, named 0 or 1 by the parent, is this process's sign that it has started.
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    const QDeadlineTimer deadline(60000);
    // Waits up to 60 seconds for both files. If the other process does not turn up, the loop ends
    // and the assertion after it fails, instead of the upgrade running without a rival.
    while (gate.entryList(QDir::Files).size() < 2 && !deadline.hasExpired())
        QThread::msleep(2);
    ASSERT_EQ(gate.entryList(QDir::Files).size(), 2);

    const bool upgraded = server::upgradeSchema(*db);
    // Comes before the assertion, which leaves the test on failure and would skip the removal.
    server::Catalog::instance().removeStep(kSlowFirst);
    ASSERT_TRUE(upgraded) << db->lastError().toStdString();
    // The notice carries a password in the process that made the first worker; the parent expects
    // that from exactly one of the two.
    if (!server::takeFirstWorkerNotice().password.isEmpty())
        printf("FIRST WORKER MADE\n");
    printf("OPENED\n");
}

TEST_F(MigrationTest, TwoProcessesOpeningOneNewDatabaseApplyEachStepOnce)
{
    const platform::ConnectSettings fresh = emptyDatabase();
    QTemporaryDir gate;
    ASSERT_TRUE(gate.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, fresh);
    env.insert("SERIALS_UPGRADE_GATE", gate.path());
    env.remove("SERIALS_TEST_KIND");
    QProcess openers[2];
    for (int i = 0; i < 2; ++i) {
        // Changed between the two starts, so the children write different files and the count in
        // the gate directory can reach 2.
        env.insert("SERIALS_UPGRADE_NAME", QString::number(i));
        openers[i].setProcessEnvironment(env);
        openers[i].start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests",
                "--gtest_filter=UpgradeOpener.DISABLED_OpenTheExportedDatabase" });
    }
    int slowRuns = 0, firstWorkers = 0;
    // Both children are already running when the first wait begins, so waiting for them in turn
    // does not make them upgrade one after the other.
    for (QProcess &p : openers) {
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("OPENED")) << out.toStdString();
        slowRuns += int(out.count("SLOW STEP RAN"));
        firstWorkers += int(out.count("FIRST WORKER MADE"));
    }
    EXPECT_EQ(slowRuns, 1);
    EXPECT_EQ(firstWorkers, 1);

    platform::Database db;
    ASSERT_TRUE(db.open(fresh)) << db.lastError().toStdString();
    QList<int> expected = server::Catalog::instance().steps().keys();
    // The slow step was added in the children's catalogs and not in this one, so its number is put
    // in front by hand.
    expected.prepend(kSlowFirst);
    EXPECT_EQ(server::appliedSteps(db), expected);
    // The step's insert ran once; a second run would have left two rows or failed on the existing
    // table.
    EXPECT_EQ(count(db, "SELECT count(*) FROM t_upgrade"), 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM lib_worker"), 1);
}

} // namespace
