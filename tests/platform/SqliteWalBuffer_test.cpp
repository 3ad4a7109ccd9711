/*
 * Checks a SQLite file layer that gathers the write-ahead log's writes, both by counting write
 * calls and by reading the data back from other connections, another thread and after a process
 * has ended. Connection opens a database through that layer or through the plain one; makeDatabase
 * must run first on a new file, and commitRows then adds one transaction whose last row has m = 1,
 * so the marked rows count the transactions. Write counts are differences between two readings of
 * a process-wide counter, so the limits leave room for other writes.
 */
#include "platform/SqliteWalBuffer.h"

#include "platform/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char *kLayer = "log-gathering-test";
// The file layer of the system, without the gathering (which the program makes the default).
constexpr const char *kPlain = "unix";

sqlite3_vfs *layer()
{
    // The static is initialised once even when the reader thread and the test's own thread open
    // connections at the same time, so the layer is registered a single time.
    static sqlite3_vfs *const v = platform::registerSqliteWalBuffer(kLayer, sqlite3_vfs_find(kPlain), false);
    return v;
}

// Owns one database handle, hence no copies: two owners would close it twice. A failed open is not
// reported here but shows in the result of the first exec.
struct Connection
{
    sqlite3 *db = nullptr;
    explicit Connection(const std::string &path, const char *vfs = kLayer)
    {
        // The layer has to be registered before the open, which looks it up by name.
        layer();
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
        // Waits up to five seconds for a lock another connection holds instead of failing with
        // SQLITE_BUSY at once.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int exec(const std::string &sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    std::string error() const { return sqlite3_errmsg(db); }
    // The first column of the first row, as text; "" for none.
    std::string value(const std::string &sql)
    {
        sqlite3_stmt *st = nullptr;
        std::string out;
        // A failed prepare, no row and a NULL all end as "", so a query that fails cannot match an
        // expected count. After a failed prepare st is still null, which sqlite3_finalize accepts.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
};

// A log-mode database of one table with an index, so that each commit writes pages of
// several trees.
void makeDatabase(Connection &c)
{
    // The log mode is stored in the file and so holds for later connections; wal_autocheckpoint
    // holds for this connection alone. With it at 0, no commit here copies pages back to the
    // database, which would add writes to the counts and let the log start over.
    ASSERT_EQ(
        c.exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
            "CREATE TABLE t (id INTEGER PRIMARY KEY, k TEXT, v BLOB, m INTEGER); CREATE INDEX t_k ON t (k);"),
        SQLITE_OK)
        << c.error();
}

// Inserts rows rows of size bytes each as one transaction; its last row is marked.
int commitRows(Connection &c, int txn, int rows, int size)
{
    // The key is 24 hex digits followed by the transaction number, so substr(k, 25) gives that
    // number back. sqlite3_exec stops at the first statement that fails, so after an error the
    // transaction may still be open.
    std::string sql = "BEGIN;";
    for (int i = 0; i < rows; ++i)
        sql += "INSERT INTO t (k, v, m) VALUES (hex(randomblob(12)) || '" + std::to_string(txn)
            + "', zeroblob(" + std::to_string(size) + "), " + (i == rows - 1 ? "1" : "0") + ");";
    sql += "COMMIT;";
    return c.exec(sql);
}

// Write calls of this process so far (all threads), from the kernel's accounting.
long long writeCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

class SqliteWalBuffer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NE(layer(), nullptr);
    }
    std::string path() const { return m_dir.filePath(QStringLiteral("t.db")).toStdString(); }
    QTemporaryDir m_dir;
};

TEST_F(SqliteWalBuffer, ACommitGoesToTheLogInOneWriteInsteadOfTwoAPage)
{
    // Against the file layer below: the same commits, one write call a frame header and
    // one a page.
    struct Case
    {
        const char *vfs;
        bool gathered;
    };
    for (const Case &c : { Case { kLayer, true }, Case { kPlain, false } }) {
        SCOPED_TRACE(c.gathered);
        // Both cases use the same path, so the database and its log are removed to give the second
        // case an empty start.
        QFile::remove(QString::fromStdString(path()));
        QFile::remove(QString::fromStdString(path() + "-wal"));
        Connection db(path(), c.vfs);
        makeDatabase(db);
        ASSERT_EQ(commitRows(db, 0, 5, 100), SQLITE_OK);
        const long long before = writeCalls();
        ASSERT_GE(before, 0);
        constexpr int kCommits = 40;
        for (int i = 1; i <= kCommits; ++i)
            ASSERT_EQ(commitRows(db, i, 12, 300), SQLITE_OK) << db.error();
        // Over 40 commits the gathered case may make at most 60 write calls, while the plain one
        // must make at least 240: three pages, each with a header write and a page write.
        const double perCommit = double(writeCalls() - before) / kCommits;
        if (c.gathered)
            EXPECT_LE(perCommit, 1.5);
        else
            EXPECT_GE(perCommit, 6.0); // at least three pages a commit
    }
}

TEST_F(SqliteWalBuffer, TheProgramsConnectionsGatherTheirCommits)
{
    // No file layer is named here, so this passes only if the program's own Database class gathers
    // without being asked.
    platform::Database db;
    platform::ConnectSettings s;
    s.driver = QStringLiteral("QSQLITE");
    s.database = QString::fromStdString(path());
    ASSERT_TRUE(db.open(s)) << db.lastError().toStdString();
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (k TEXT, v TEXT)")));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE INDEX t_k ON t (k)")));
    const long long before = writeCalls();
    constexpr int kCommits = 30;
    for (int i = 0; i < kCommits; ++i) {
        ASSERT_TRUE(db.beginTrans());
        for (int k = 0; k < 20; ++k)
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (hex(randomblob(16)), ?)"),
                { QString(300, QChar(u'a' + k)) }));
        ASSERT_TRUE(db.commitTrans());
    }
    EXPECT_LE(double(writeCalls() - before) / kCommits, 1.5);
}

TEST_F(SqliteWalBuffer, WhatIsCommittedIsReadBackByOtherConnectionsAndAfterReopening)
{
    // Commits small and large (past the 128 KiB a single write of the layer below takes),
    // and a transaction whose pages spill to the log before its commit.
    int txn = 0;
    {
        Connection w(path());
        makeDatabase(w);
        Connection r(path());
        int rows = 0;
        // One row of 140000 bytes is already past 128 KiB (131072). Six sizes with 1, 7 and 40
        // rows make 18 transactions and 6 * 48 = 288 rows.
        const int sizes[] = { 10, 3000, 60000, 200, 140000, 5 };
        for (const int size : sizes)
            for (const int n : { 1, 7, 40 }) {
                ASSERT_EQ(commitRows(w, ++txn, n, size), SQLITE_OK) << w.error();
                rows += n;
                ASSERT_EQ(r.value("SELECT count(*) FROM t"), std::to_string(rows)) << "size " << size;
            }
        // Ten cached pages cannot hold 400 rows of 2000 bytes, so SQLite has to write changed
        // pages to the log before the commit.
        ASSERT_EQ(w.exec("PRAGMA cache_size=10; BEGIN"), SQLITE_OK);
        for (int i = 0; i < 400; ++i)
            ASSERT_EQ(
                w.exec("INSERT INTO t (k, v, m) VALUES (hex(randomblob(40)), zeroblob(2000), 0)"), SQLITE_OK);
        // Read back inside the transaction: pages written out before the commit.
        ASSERT_EQ(w.value("SELECT count(*) FROM t"), std::to_string(rows + 400));
        ASSERT_EQ(w.exec("COMMIT"), SQLITE_OK) << w.error();
        rows += 400;
        EXPECT_EQ(r.value("SELECT count(*) FROM t"), std::to_string(rows));
        EXPECT_EQ(r.value("PRAGMA integrity_check"), "ok");
        // Copies the log into the database and cuts it to zero bytes. This needs no reader in the
        // middle of a query, which holds because value() finalizes its statement.
        ASSERT_EQ(w.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        ASSERT_EQ(commitRows(w, ++txn, 3, 100), SQLITE_OK); // the log starts again
        rows += 3;
        EXPECT_EQ(r.value("SELECT count(*) FROM t"), std::to_string(rows));
    }
    // Both connections are closed by now, and the plain layer must read the result. The 400
    // spilled rows have m = 0, so the marks are the 18 transactions plus the one after the
    // checkpoint, 19.
    Connection again(path(), kPlain);
    EXPECT_EQ(again.value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(again.value("SELECT count(*) FROM t WHERE m = 1"), std::to_string(txn));
}

TEST_F(SqliteWalBuffer, AReaderOnAnotherThreadNeverSeesHalfACommit)
{
    Connection w(path());
    makeDatabase(w);
    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 }, reads { 0 };
    std::thread reader([&] {
        Connection r(path());
        // total() gives 0.0 for an empty table where sum() would give NULL, so the comparison also
        // holds before the first commit.
        sqlite3_stmt *st = nullptr;
        // Every transaction ends with its one marked row: as many marks as
        // transactions whose rows are there.
        if (sqlite3_prepare_v2(
                r.db, "SELECT count(DISTINCT substr(k, 25)) = total(m) FROM t", -1, &st, nullptr)
            != SQLITE_OK)
            ++bad;
        while (st && !done.load()) {
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_ROW || sqlite3_column_int(st, 0) != 1)
                ++bad;
            // The reset ends the read transaction; without it the next step would not start from
            // the newest commit.
            sqlite3_reset(st);
            ++reads;
        }
        sqlite3_finalize(st);
        if (r.value("PRAGMA quick_check") != "ok")
            ++bad;
    });
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(commitRows(w, 1000 + i, 1 + i % 9, 200 + (i % 5) * 1500), SQLITE_OK) << w.error();
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(w.value("SELECT count(*) FROM t WHERE m = 1"), "300");
}

TEST_F(SqliteWalBuffer, AFailedLogWriteFailsTheCommitAndChangesNothing)
{
    Connection w(path());
    makeDatabase(w);
    ASSERT_EQ(commitRows(w, 1, 10, 500), SQLITE_OK);
    // The connection is still open and never checkpoints by itself, so the log still holds what
    // was committed.
    const long long logSize = QFileInfo(QString::fromStdString(path() + "-wal")).size();
    ASSERT_GT(logSize, 0);
    // Files may not grow past the log's size now: the next commit's write fails.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = rlim_t(logSize + 1000);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    // Only the soft limit is lowered, so it can be raised again. The spare 1000 bytes are less
    // than one page, while the next commit needs about 90000.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int rc = commitRows(w, 2, 30, 3000);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(rc, SQLITE_OK);
    // The result is not checked, because SQLite may have rolled back by itself after the write
    // error.
    w.exec("ROLLBACK");
    Connection r(path());
    EXPECT_EQ(r.value("SELECT count(*) FROM t"), "10");
    EXPECT_EQ(r.value("PRAGMA integrity_check"), "ok");
    // The same connection must work again after the failure: 10 rows from before plus 30 make 40.
    ASSERT_EQ(commitRows(w, 3, 30, 3000), SQLITE_OK) << w.error();
    EXPECT_EQ(r.value("SELECT count(*) FROM t"), "40");
}

// Run as a child process: commits, then ends without closing anything.
TEST(SqliteWalBufferChild, DISABLED_CommitAndDie)
{
    const std::string file = qEnvironmentVariable("SERIALS_LOG_TEST_DB").toStdString();
    // Never deleted, so the destructor does not close the database and the log stays behind as it
    // is.
    auto *w = new Connection(file);
    for (int i = 0; i < 50; ++i)
        if (commitRows(*w, i, 3, 700) != SQLITE_OK)
            _exit(3);
    // Ends at once, without destructors or exit handlers. Status 3 tells the parent that a commit
    // failed.
    _exit(0);
}

TEST_F(SqliteWalBuffer, CommitsSurviveTheProcessEndingWithoutClosing)
{
    {
        Connection c(path());
        makeDatabase(c);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SERIALS_LOG_TEST_DB"), QString::fromStdString(path()));
    QProcess child;
    child.setProcessEnvironment(env);
    // Starts this same test program again with a filter that picks only the disabled child test;
    // the database path reaches it through the environment.
    child.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=SqliteWalBufferChild.DISABLED_CommitAndDie" });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // The plain layer has to recover the log the child left: 50 commits of 3 rows are 150.
    Connection r(path(), kPlain);
    EXPECT_EQ(r.value("SELECT count(*) FROM t"), "150");
    EXPECT_EQ(r.value("PRAGMA integrity_check"), "ok");
}

} // namespace
