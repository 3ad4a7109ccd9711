// Transactions whose COMMIT the engine refuses, and the statement that the error
// report logs.

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using server::TableDef;

namespace {

// Gives each test a fresh t_row next to the tables it makes itself. The tests work through the
// global session g_objOraDB, which useSession and reconnect can replace midway.
class TransactionTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_row").text("id", 10).text("body", 4000).primaryKey("PK_T_ROW", { "id" })));
    }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value; a failed select
    // is reported and the test goes on.
    static int count(const QString &table)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select("select count(*) from " + table, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }

    // The session moves to a database of its own (e.g. on a small disk) until reconnect().
    static void useSession(std::unique_ptr<platform::Database> db)
    {
        // The old session is deleted and the global takes ownership of the new one. Given null, it
        // leaves no session at all, so reconnect() has to come before the next LIB_DB call.
        delete g_objOraDB;
        g_objOraDB = db.release();
    }
    void reconnect() { ASSERT_EQ(LIB_DB_ConnectTo(settings()), 0) << g_strErrDesc.toStdString(); }
};

// Call it straight after the refused commit: it reads the error globals, which a later statement
// may overwrite.
void expectFailedCommit(const char *what)
{
    EXPECT_EQ(g_intErrClass, errStatement) << what;
    EXPECT_EQ(g_strErrProc, "LIB_DB_Commit") << what;
    EXPECT_FALSE(g_strErrDesc.isEmpty()) << what;
    EXPECT_FALSE(g_strErrDesc.contains("[]")) << what << ": " << g_strErrDesc.toStdString();
    EXPECT_EQ(g_lngErrNo, LIB_DB_GetOraErrNo()) << what;
}

// A check the engine makes only at COMMIT: a row that refers to a missing parent.
TEST_F(TransactionTest, CommitRefusedByTheEngineFailsAndKeepsNothing)
{
    // SQLite checks foreign keys only when this is switched on for the connection, and ignores the
    // switch inside a transaction, so it comes before LIB_DB_BeginTrans.
    if (!onPostgres()) {
        ASSERT_EQ(LIB_DB_Execute("PRAGMA foreign_keys = ON"), 0);
    }
    ASSERT_EQ(LIB_DB_Execute("create table t_head (id varchar(10) primary key)"), 0);
    // Deferred, the key lets the insert of an orphan line succeed and fails the COMMIT instead. An
    // immediate key would be refused at the insert, and the commit would never be tested.
    ASSERT_EQ(LIB_DB_Execute("create table t_line (id varchar(10) primary key, head varchar(10) "
                             "references t_head (id) deferrable initially deferred)"),
        0)
        << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_row (id) values ('1')"), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_line values ('L1', 'nohead')"), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(LIB_DB_Commit(), -1);
    expectFailedCommit("deferred key");
    EXPECT_EQ(g_lngErrNo, 2291) << g_strErrDesc.toStdString();
    // The row in t_row breaks no rule itself but must go with the orphan. SQLite keeps a
    // transaction open after a COMMIT refused for a deferred key, so the counts also show that the
    // failed commit was followed by a rollback.
    EXPECT_EQ(count("t_row"), 0);
    EXPECT_EQ(count("t_line"), 0);
    // the session is usable again, outside any transaction
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_row (id) values ('2')"), 0);
    EXPECT_EQ(LIB_DB_Commit(), 0);
    EXPECT_EQ(count("t_row"), 1);
}

// A helper's begin and commit inside a caller's transaction are a savepoint and its
// release: a key the engine checks at COMMIT is checked at the caller's COMMIT, which fails
// and keeps nothing of either; the helper's rollback takes back its own row alone.
TEST_F(TransactionTest, AHelpersCommitInsideTheCallersTransactionCommitsNothing)
{
    if (!onPostgres()) {
        ASSERT_EQ(LIB_DB_Execute("PRAGMA foreign_keys = ON"), 0);
    }
    ASSERT_EQ(LIB_DB_Execute("create table t_head (id varchar(10) primary key)"), 0);
    ASSERT_EQ(LIB_DB_Execute("create table t_line (id varchar(10) primary key, head varchar(10) "
                             "references t_head (id) deferrable initially deferred)"),
        0)
        << g_strErrDesc.toStdString();
    // Adds an orphan line at its own nesting level, then releases it or takes it back as keep
    // says. It gives 0 when its steps succeed, -1 when the begin or the insert fails.
    const auto helper = [](const char *id, bool keep) {
        if (LIB_DB_BeginTrans() != 0
            || LIB_DB_Execute(
                   QStringLiteral("insert into t_line values ('%1', 'nohead')").arg(QLatin1String(id)))
                != 0)
            return -1;
        if (!keep) {
            LIB_DB_Rollback();
            return 0;
        }
        return LIB_DB_Commit();
    };
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_row (id) values ('1')"), 0);
    EXPECT_EQ(helper("L1", true), 0) << "the key is not checked before the caller's COMMIT";
    EXPECT_TRUE(g_objOraDB->inTransaction());
    // The caller's own session sees the helper's row before anything is committed.
    EXPECT_EQ(count("t_line"), 1);
    EXPECT_EQ(LIB_DB_Commit(), -1);
    expectFailedCommit("deferred key, the helper's row");
    EXPECT_EQ(count("t_row"), 0);
    EXPECT_EQ(count("t_line"), 0);

    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_row (id) values ('2')"), 0);
    // With L2 taken back no orphan is left, so the caller's commit succeeds and keeps row '2'
    // alone.
    EXPECT_EQ(helper("L2", false), 0);
    EXPECT_TRUE(g_objOraDB->inTransaction());
    EXPECT_EQ(count("t_line"), 0);
    EXPECT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(count("t_row"), 1);
    EXPECT_FALSE(g_objOraDB->inTransaction());
    // a commit with no transaction open commits nothing and fails nothing
    EXPECT_EQ(LIB_DB_Commit(), 0);
}

// The connection is cut between the last statement and the COMMIT.
TEST_F(TransactionTest, CommitOnACutConnectionFailsAsLost)
{
    if (!onPostgres())
        GTEST_SKIP() << "an embedded database has no connection to cut";
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select pg_backend_pid()", r), 0);
    // The process id has to be read on the session under test, as it names the one the other
    // session ends.
    const int pid = r.value(0, 0).toInt();
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_row (id, body) values ('1', 'saved?')"), 0);
    // Sent from the other session, so that the tested one runs nothing between its insert and the
    // COMMIT.
    ASSERT_TRUE(other->openResultSet(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
    EXPECT_EQ(LIB_DB_Commit(), -1);
    expectFailedCommit("cut connection");
    EXPECT_TRUE(g_lngErrNo == 3113 || g_lngErrNo == 3114) << g_strErrDesc.toStdString();
    EXPECT_TRUE(LIB_IsLostConnection(g_lngErrNo));
    // Counted through the other session, since the tested one is cut.
    auto rs = other->openResultSet("select count(*) from t_row");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->value(0, 0).toInt(), 0);
}

// Transactions on a disk that fills up: every COMMIT that reports success has its row
// stored, every other one reports its failure.
TEST_F(TransactionTest, CommitsOnAFullDiskAreKeptOrReported)
{
    if (onPostgres())
        GTEST_SKIP() << "the server's disk is the server's";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mountPoint = dir.filePath("small");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (QProcess::execute("mount", { "-t", "tmpfs", "-o", "size=512k", "tmpfs", mountPoint }) != 0)
        GTEST_SKIP() << "a small disk cannot be mounted here (mount -t tmpfs needs root)";
    // Declared after dir, so it is destroyed first: the disk is unmounted before the temporary
    // directory is removed, also when an ASSERT or a skip leaves the test early.
    struct Unmount
    {
        QString path;
        ~Unmount() { QProcess::execute("umount", { path }); }
    } unmount { mountPoint };

    platform::ConnectSettings s;
    s.driver = QStringLiteral("QSQLITE");
    s.database = mountPoint + QStringLiteral("/full.db");
    auto db = std::make_unique<platform::Database>();
    ASSERT_TRUE(db->open(s)) << db->lastError().toStdString();
    ASSERT_TRUE(db->execute("create table t_fill (id integer primary key, body text)"));
    useSession(std::move(db));

    // At 3000 bytes a row, 512 KiB holds fewer than 175 rows (524288 / 3000), so the 400 tries
    // below are enough to fill the disk. Three refusals end the loop sooner.
    const QString body = QString(3000, u'x');
    int committed = 0;
    int refused = 0;
    int refusedCommits = 0;
    for (int i = 1; i <= 400 && refused < 3; ++i) {
        LIB_ClearErrState();
        if (LIB_DB_BeginTrans() != 0) {
            ++refused;
            continue;
        }
        // The first arg fills both places of %1, the second the body: row 7 becomes (7,
        // 'xxx...7').
        const int inserted
            = LIB_DB_Execute(QStringLiteral("insert into t_fill values (%1, '%2%1')").arg(i).arg(body));
        if (inserted != 0) {
            EXPECT_NE(g_intErrClass, 0);
            // Without this the next LIB_DB_BeginTrans would open only a savepoint inside the
            // failed transaction, and its commit would store nothing.
            LIB_DB_Rollback();
            ++refused;
            continue;
        }
        if (LIB_DB_Commit() == 0) {
            ++committed;
        } else {
            expectFailedCommit("full disk");
            // The disk may run full at the insert or at the COMMIT, so this count is printed but
            // not required to be above zero.
            ++refusedCommits;
            EXPECT_EQ(g_lngErrNo, 1653) << g_strErrDesc.toStdString();
            ++refused;
        }
    }
    EXPECT_GT(committed, 0);
    EXPECT_GT(refused, 0) << "the disk never filled";
    std::printf("[ figures ] full disk: %d commits kept, %d refused (%d of them at COMMIT)\n", committed,
        refused, refusedCommits);
    // what was reported committed is there, after the session is closed and opened again
    useSession(nullptr);
    platform::Database check;
    ASSERT_TRUE(check.open(s)) << check.lastError().toStdString();
    auto rs = check.openResultSet("select count(*) from t_fill");
    ASSERT_TRUE(rs) << check.lastError().toStdString();
    EXPECT_EQ(rs->value(0, 0).toInt(), committed);
    // An open file would keep the disk from being unmounted.
    check.close();
    reconnect();
}

// Sends the error log to a temporary directory and adds a procedure that fails inside itself, so
// that a test can read which statement was logged.
class StatementLogTest : public TransactionTest
{
protected:
    void SetUp() override
    {
        TransactionTest::SetUp();
        ASSERT_TRUE(m_logDir.isValid());
        m_savedLog = g_strSysPath[4];
        g_strSysPath[4] = m_logDir.path() + u'/';
        // The call itself is sound; the failure comes from the insert in its body, into a table
        // that does not exist.
        server::Catalog::instance().procedure("T_Bad_Inside", 1, [](server::ProcContext &p) {
            return p.exec("insert into t_no_such_table values (" + LIB_SqlStr(p.text(0)) + ")");
        });
    }
    void TearDown() override
    {
        g_strSysPath[4] = m_savedLog;
        g_strSQL.clear();
        TransactionTest::TearDown();
    }

    // Gives the last line that isn't empty of today's log, or an empty string when there is no
    // file, which then matches no expected ending.
    QString lastLogLine() const
    {
        QFile f(m_logDir.filePath(QDate::currentDate().toString("yyyy-MM-dd") + "_Log.log"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }

    QTemporaryDir m_logDir;
    QString m_savedLog;
};

TEST_F(StatementLogTest, TheLogNamesTheStatementThatFailed)
{
    struct Case
    {
        std::function<int()> call;
        const char *logged;
    };
    DbResult r;
    // The endings show the form logged: outer blanks are trimmed, and a call with arguments is
    // written as a block, so "No_Such_Proc 'a', 1" becomes "Begin No_Such_Proc('a', 1); end;". A
    // name without arguments stays as it is.
    const Case cases[] = {
        { [&] { return LIB_DB_Select("select code from t_missing_codes", r); },
            ";select code from t_missing_codes" },
        { [] { return LIB_DB_Execute("  update t_missing set a = 1  "); }, ";update t_missing set a = 1" },
        { [] { return LIB_DB_CallProc("No_Such_Proc 'a', 1"); }, ";Begin No_Such_Proc('a', 1); end;" },
        // a procedure's own statements are not what the client sent
        { [] { return LIB_DB_CallProc("T_Bad_Inside 'x'"); }, ";Begin T_Bad_Inside('x'); end;" },
        { [] { return LIB_DB_CallProc("NoArguments"); }, ";NoArguments" },
    };
    for (const Case &c : cases) {
        // A statement that succeeds is left in g_strSQL first, so a log line taken from there
        // instead of from the failing call would show.
        g_strSQL = QStringLiteral("SELECT 'an earlier statement' FROM dual");
        ASSERT_EQ(LIB_DB_Select(g_strSQL, r), 0);
        EXPECT_EQ(c.call(), -1) << c.logged;
        platform::MessageBoxAnswerer answerer;
        LIB_ShowError();
        EXPECT_TRUE(lastLogLine().endsWith(QString::fromUtf8(c.logged)))
            << c.logged << " / " << lastLogLine().toStdString();
        EXPECT_EQ(g_strSQL, "SELECT 'an earlier statement' FROM dual");
        // The report uses up the failed statement, so it can't be logged again with a later error.
        EXPECT_TRUE(g_strErrSql.isEmpty());
    }
}

} // namespace
