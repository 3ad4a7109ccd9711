// The two engines give the same answers to the same statements: LIKE, NULL
// expressions, what a query may be, one statement per call, the server's clock.

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/ServerDate.h"
#include "foundation/SysPara.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <ctime>

#include <sys/stat.h>

using server::TableDef;

namespace {

class EngineSemanticsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_num")
                .text("code", 10)
                .integer("qty")
                .number("price", 10, 2)
                .text("title", 100)
                .primaryKey("PK_T_NUM", { "code" })));
    }

    void fill()
    {
        ASSERT_EQ(LIB_DB_Execute("insert into t_num values ('A', 3, 2.5, 'x')"), 0);
        ASSERT_EQ(LIB_DB_Execute("insert into t_num values ('B', 5, 1.25, 'y')"), 0);
    }

    static QString scalar(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }

    static QString rowsOf(const char *table)
    {
        return scalar(QStringLiteral("select count(*) from ") + QLatin1String(table));
    }
};

TEST_F(EngineSemanticsTest, LikeComparesLetterCaseOnBothEngines)
{
    const char *titles[] = { "Nature", "nature review", "NATURE", "Étude", "étude", "ISSN 1234-567X",
        "issn 1234-567x", "中文期刊", "Straße" };
    int n = 0;
    for (const char *t : titles)
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_num (code, title) values ('%1', ").arg(++n)
                      + LIB_SqlStr(QString::fromUtf8(t)) + u')'),
            0);
    struct Case
    {
        const char *pattern;
        QStringList found;
    };
    const Case cases[] = {
        { "Nat%", { "Nature" } },
        { "nat%", { "nature review" } },
        { "%ture%", { "Nature", "nature review" } },
        { "NATURE", { "NATURE" } },
        { "_ature", { "Nature" } },
        { "Étu%", { "Étude" } },
        { "étu%", { "étude" } },
        { "%567X", { "ISSN 1234-567X" } },
        { "%567x", { "issn 1234-567x" } },
        { "中%", { "中文期刊" } },
        { "%STRASSE%", {} },
        { "straße", {} },
    };
    for (const Case &c : cases) {
        DbResult r;
        ASSERT_EQ(LIB_DB_Select("select title from t_num where title like "
                          + LIB_SqlStr(QString::fromUtf8(c.pattern)) + " order by title",
                      r),
            0)
            << c.pattern;
        QStringList found;
        for (int row = 0; row < r.rowCount; ++row)
            found << r.text(0, row);
        QStringList expected;
        for (const QString &s : c.found)
            expected << QString::fromUtf8(s.toUtf8());
        EXPECT_EQ(QSet<QString>(found.begin(), found.end()), QSet<QString>(expected.begin(), expected.end()))
            << c.pattern;
    }
}

// What a caller reads of numeric aggregates and expressions: a NULL is the number 0
// (an int), as of a NULL number column, and any other number a double; a NULL text
// expression stays the empty text.
TEST_F(EngineSemanticsTest, NullExpressionsHaveOneTypeOnBothEngines)
{
    struct Case
    {
        const char *sql;
        QVariant empty; // over no rows
        QVariant filled; // over the two rows of fill()
    };
    const QVariant zero(int(0));
    const QVariant none(QStringLiteral(""));
    const Case cases[] = {
        { "select max(qty) from t_num", zero, 5.0 },
        { "select min(qty) from t_num", zero, 3.0 },
        { "select sum(qty) from t_num", zero, 8.0 },
        { "select count(*) from t_num", 0.0, 2.0 },
        { "select count(qty) as n from t_num", 0.0, 2.0 },
        { "select coalesce(max(qty), 0) + 1 from t_num", 1.0, 6.0 },
        { "select max(qty) + 1 from t_num", zero, 6.0 },
        { "select max(t.qty) highest from t_num t", zero, 5.0 },
        { "select max(price) from t_num", zero, 2.5 },
        { "select sum(price) as total from t_num where code <> 'Z' order by total", zero, 3.75 },
        { "select avg(qty) from t_num", zero, 4.0 },
        { "select (max(qty)) from t_num", zero, 5.0 },
        { "select case when count(*) > 0 then max(qty) end from t_num", zero, 5.0 },
        { "select max(title) from t_num", none, QStringLiteral("y") },
        { "select max(code) || 'x' from t_num", none, QStringLiteral("Bx") },
        { "select min(substr(title, 1, 1)) from t_num", none, QStringLiteral("x") },
    };
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            fill();
        for (const Case &c : cases) {
            const QVariant &expected = round == 0 ? c.empty : c.filled;
            DbResult r;
            ASSERT_EQ(LIB_DB_Select(QString::fromUtf8(c.sql), r), 0) << c.sql << g_strErrDesc.toStdString();
            ASSERT_EQ(r.rowCount, 1) << c.sql;
            const QVariant v = r.value(0, 0);
            EXPECT_EQ(v.typeId(), expected.typeId())
                << c.sql << " round " << round << ": " << v.typeName() << " " << v.toString().toStdString();
            EXPECT_EQ(v, expected) << c.sql << " round " << round;
            const int type = r.data[0][1].toInt();
            if (expected.typeId() == QMetaType::QString)
                EXPECT_EQ(type, dbText) << c.sql;
            else
                EXPECT_TRUE(type == dbInteger || type == dbLong || type == dbDouble) << c.sql << " " << type;
        }
    }
}

TEST_F(EngineSemanticsTest, SelectRefusesWhatIsNoQueryBeforeRunningIt)
{
    fill();
    const char *statements[] = {
        "delete from t_num",
        "DELETE FROM t_num WHERE code = 'A'",
        "update t_num set qty = 0",
        "insert into t_num (code) select code || 'x' from t_num",
        "SELECT 1; DELETE FROM t_num",
        "select * from t_num; update t_num set qty = 0",
        "with gone as (delete from t_num returning code) select code from gone",
        "select code into t_copy from t_num",
        "create table t_made as select * from t_num",
        "drop table t_num",
    };
    for (const char *sql : statements) {
        DbResult r;
        ASSERT_EQ(LIB_DB_Select("select 'kept'", r), 0);
        LIB_ClearErrState();
        EXPECT_EQ(LIB_DB_Select(QString::fromUtf8(sql), r), -1) << sql;
        EXPECT_EQ(g_intErrClass, errQuery) << sql;
        EXPECT_EQ(g_strErrProc, "LIB_DB_Select") << sql;
        EXPECT_EQ(r.text(0, 0), "kept") << sql;
        EXPECT_EQ(rowsOf("t_num"), "2") << sql;
        EXPECT_EQ(scalar("select sum(qty) from t_num"), "8") << sql;
    }
    // the words of statements inside a query's own texts and names are no reason to refuse
    EXPECT_EQ(scalar("select 'delete; update' || title from t_num where code = 'A'"), "delete; updatex");
    EXPECT_EQ(scalar("select replace(title, 'x', 'z') from t_num where code = 'A' for update"), "z");
}

TEST_F(EngineSemanticsTest, EveryCallRunsExactlyOneStatement)
{
    fill();
    const char *statements[] = {
        "update t_num set qty = 1 where code = 'A'; delete from t_num",
        "insert into t_num (code) values ('C'); delete from t_num",
        "delete from t_num where code = 'none';delete from t_num",
    };
    for (const char *sql : statements) {
        EXPECT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), -1) << sql;
        EXPECT_EQ(g_intErrClass, errStatement) << sql;
        EXPECT_EQ(rowsOf("t_num"), "2") << sql;
        EXPECT_EQ(scalar("select qty from t_num where code = 'A'"), "3") << sql;
    }
}

// A DBA may turn standard_conforming_strings off for the database: the client's
// quoting must still hold, so every connection turns it on again.
TEST_F(EngineSemanticsTest, QuotingHoldsWithStandardStringsOffForTheDatabase)
{
    if (!onPostgres())
        GTEST_SKIP() << "backslashes in literals are a setting of the server engine only";
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off")
                                 .arg(settings().database)),
        0)
        << g_strErrDesc.toStdString();
    {
        // a connection that does not pin the setting sees it off
        QSqlDatabase raw = QSqlDatabase::addDatabase("QPSQL", "raw_scs");
        raw.setHostName(settings().host);
        raw.setPort(settings().port);
        raw.setUserName(settings().user);
        raw.setDatabaseName(settings().database);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec("SHOW standard_conforming_strings") && q.next());
        EXPECT_EQ(q.value(0).toString(), "off");
        q.clear();
        raw.close();
    }
    QSqlDatabase::removeDatabase("raw_scs");
    ASSERT_EQ(LIB_DB_ConnectTo(settings()), 0) << g_strErrDesc.toStdString();
    fill();
    EXPECT_EQ(scalar("select current_setting('standard_conforming_strings')"), "on");
    const QString hostile = QStringLiteral("\\'; UPDATE t_num SET title='owned' WHERE code='B'; --");
    EXPECT_EQ(scalar("select " + LIB_SqlStr(hostile)), hostile);
    EXPECT_EQ(scalar("select count(*) from t_num where code = " + LIB_SqlStr(hostile)), "0");
    EXPECT_EQ(LIB_DB_Execute("update t_num set qty = 9 where code = " + LIB_SqlStr(hostile)), 0);
    EXPECT_EQ(scalar("select title from t_num where code = 'B'"), "y");
    EXPECT_EQ(scalar("select sum(qty) from t_num"), "8");

    // the same worker number typed into the login: refused, and no password changed
    ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(
        LIB_DB_Execute("INSERT INTO lib_worker (wkr_no, password, wkr_flag) VALUES ('W002', 'Kept1', '1')"),
        0)
        << g_strErrDesc.toStdString();
    const QString typed
        = QStringLiteral("\\'; UPDATE LIB_WORKER SET PASSWORD='Owned1' WHERE WKR_NO='W002'; --");
    LoginSettings login;
    login.station = QStringLiteral("WS01");
    LoginState state;
    platform::MessageBoxAnswerer boxes;
    EXPECT_EQ(LIB_UserLoginWith(login, typed, QStringLiteral("x"), state), -1);
    EXPECT_EQ(scalar("select password from lib_worker where wkr_no = 'W002'"), "Kept1");
    EXPECT_EQ(scalar("select count(*) from lib_worker where password = 'Owned1'"), "0");
}

// The server date is the server's: far-off time zones in the client's environment
// (PGTZ or PGOPTIONS for the server engine, TZ for the embedded one) do not move it.
TEST_F(EngineSemanticsTest, ServerDateIgnoresTheClientsTimeZone)
{
    const QString before = LIB_GetServerDate();
    ASSERT_EQ(before.size(), 18) << before.toStdString();
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    for (const char *zone : { "Pacific/Kiritimati", "Etc/GMT+12" }) {
        qputenv("PGTZ", zone);
        qputenv("PGOPTIONS", QByteArray("-c TimeZone=") + zone);
        qputenv("TZ", zone);
        tzset();
        ASSERT_EQ(LIB_DB_ConnectTo(settings()), 0) << g_strErrDesc.toStdString();
        const QString far = LIB_GetServerDate();
        qunsetenv("PGTZ");
        qunsetenv("PGOPTIONS");
        if (hadTz)
            qputenv("TZ", savedTz);
        else
            qunsetenv("TZ");
        tzset();
        const QDateTime a = QDateTime::fromString(before, "yyyy-MM-ddHH:mm:ss");
        const QDateTime b = QDateTime::fromString(far, "yyyy-MM-ddHH:mm:ss");
        ASSERT_TRUE(a.isValid() && b.isValid()) << far.toStdString();
        EXPECT_LT(qAbs(a.secsTo(b)), 120)
            << zone << ": " << before.toStdString() << " vs " << far.toStdString();
    }
}

TEST_F(EngineSemanticsTest, NewDatabaseFileIsPrivate)
{
    if (onPostgres())
        GTEST_SKIP() << "the server's files belong to the server";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t saved = umask(022);
    platform::ConnectSettings s;
    s.driver = QStringLiteral("QSQLITE");
    s.database = dir.filePath("new.db");
    platform::Database db;
    const bool opened = db.open(s);
    umask(saved);
    ASSERT_TRUE(opened) << db.lastError().toStdString();
    ASSERT_TRUE(db.execute("create table t (a integer)"));
    ASSERT_TRUE(db.execute("insert into t values (1)"));
    for (const char *suffix : { "", "-wal", "-shm" }) {
        struct stat st
        {
        };
        const QByteArray path = QFile::encodeName(s.database + QLatin1String(suffix));
        ASSERT_EQ(stat(path.constData(), &st), 0) << path.constData();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path.constData();
    }
}

// Checkpoints run beside the commits: a long run of commits leaves the log short, and
// every committed row is seen by a second session at once and in the file at the end.
TEST_F(EngineSemanticsTest, ALongRunOfCommitsKeepsTheLogShort)
{
    if (onPostgres())
        GTEST_SKIP() << "the server's log belongs to the server";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::ConnectSettings s;
    s.driver = QStringLiteral("QSQLITE");
    s.database = dir.filePath("log.db");
    platform::Database db;
    ASSERT_TRUE(db.open(s)) << db.lastError().toStdString();
    ASSERT_TRUE(db.execute("create table t (n integer, b varchar(9000))"));
    platform::Database other;
    ASSERT_TRUE(other.open(s)) << other.lastError().toStdString();
    // About six log pages a commit: without checkpoints the log passes 90 MB.
    constexpr int kCommits = 8000;
    const QString blob(8000, u'x');
    qint64 longest = 0;
    for (int n = 1; n <= kCommits; ++n) {
        ASSERT_TRUE(db.execute("insert into t values (?, ?)", { n, blob })) << db.lastError().toStdString();
        longest = std::max(longest, QFileInfo(s.database + "-wal").size());
        if (n == 2400) {
            // A log far shorter than the committing connection would copy itself is
            // copied into the file by the thread, while the session does nothing: once
            // the thread is done, the file has grown. The log passed the thread's mark
            // after some 1,400 of these commits; the commits after it may stay in the log,
            // so the file holds at least those 1,400 rows, not all 2,400.
            constexpr qint64 kCopied = 1200 * 8000;
            db.waitForSideCheckpoints();
            EXPECT_GE(db.sideCheckpoints(), 1);
            EXPECT_GE(QFileInfo(s.database).size(), kCopied);
        }
        if (n % 2000 == 0) {
            auto rs = other.openResultSet("select count(*) from t");
            ASSERT_NE(rs, nullptr) << other.lastError().toStdString();
            EXPECT_EQ(rs->value(0, 0).toInt(), n);
        }
    }
    EXPECT_LT(longest, 12000 * (4096 + 24));
    // The thread is woken once per stretch of log the commits wrote (some 1,400 of these
    // commits), not at every commit once the log is past its mark: each of its
    // checkpoints syncs the database file, and the commits' log syncs wait behind it.
    EXPECT_GT(db.sideCheckpoints(), 0);
    EXPECT_LT(db.sideCheckpoints(), kCommits / 100);
    other.close();
    db.close();
    EXPECT_FALSE(QFileInfo::exists(s.database + "-wal"));
    QSqlDatabase plain = QSqlDatabase::addDatabase("QSQLITE", "log_check");
    plain.setDatabaseName(s.database);
    ASSERT_TRUE(plain.open());
    {
        QSqlQuery q(plain);
        ASSERT_TRUE(q.exec("select count(*), sum(n) from t") && q.next());
        EXPECT_EQ(q.value(0).toInt(), kCommits);
        EXPECT_EQ(q.value(1).toLongLong(), qint64(kCommits) * (kCommits + 1) / 2);
    }
    plain.close();
    plain = QSqlDatabase();
    QSqlDatabase::removeDatabase("log_check");
}

// string_agg joins the non-NULL texts of a group by the separator on both engines, NULL for a
// group with none.
TEST_F(EngineSemanticsTest, StringAggJoinsTheTextsOfAGroup)
{
    for (const char *sql : { "insert into t_num (code, qty, title) values ('A', 1, 'x')",
             "insert into t_num (code, qty, title) values ('B', 1, 'y:z')",
             "insert into t_num (code, qty, title) values ('C', 2, NULL)",
             "insert into t_num (code, qty, title) values ('D', 3, '中文')" })
        ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << g_strErrDesc.toStdString();
    struct Case
    {
        int qty;
        const char *joined;
    } cases[] = { { 1, "x|y:z" }, { 2, "" }, { 3, "中文" } };
    for (const Case &c : cases) {
        DbResult r;
        ASSERT_EQ(LIB_DB_Select(
                      QStringLiteral("select string_agg(title, '|'), count(*) from (select title from t_num "
                                     "where qty=%1 order by code) t")
                          .arg(c.qty),
                      r),
            0)
            << g_strErrDesc.toStdString();
        ASSERT_EQ(r.rowCount, 1);
        QStringList parts = r.text(0, 0).split(u'|');
        parts.sort();
        EXPECT_EQ(parts.join(u'|'), QString::fromUtf8(c.joined)) << c.qty;
    }
    EXPECT_EQ(
        scalar(QStringLiteral("select coalesce(string_agg(title, '|'), 'none') from t_num where qty=2")),
        QStringLiteral("none"))
        << "NULL for a group of NULLs";
}

// Restarts a stopped backend whatever the test's outcome.
struct ContinueBackend
{
    int pid;
    ~ContinueBackend() { ::kill(pid, SIGCONT); }
};

TEST_F(EngineSemanticsTest, FrozenServerFailsAsALostConnectionInTime)
{
    if (!onPostgres())
        GTEST_SKIP() << "an embedded database has no server to freeze";
    // the time-out of the settings file, in seconds
    g_strDBStmtTimeout = QStringLiteral("1");
    const int connected = LIB_DB_Connect();
    g_strDBStmtTimeout.clear();
    ASSERT_EQ(connected, 0) << g_strErrDesc.toStdString();

    // a statement that runs too long is cancelled by the server's own time-out
    QElapsedTimer t;
    t.start();
    DbResult r;
    EXPECT_EQ(LIB_DB_Select("select pg_sleep(300)", r), -1);
    EXPECT_LT(t.elapsed(), 60000) << "the statement ran to its end";
    EXPECT_TRUE(LIB_IsLostConnection(g_lngErrNo)) << g_lngErrNo << " " << g_strErrDesc.toStdString();
    EXPECT_TRUE(
        LIB_PlanErrorReport(g_intErrClass, g_lngErrNo, g_strErrDesc, 0, QString(), QString()).reconnect);

    // a server that does not answer at all is given up by the client
    platform::ConnectSettings s = settings();
    s.statementTimeout = 1000;
    ASSERT_EQ(LIB_DB_ConnectTo(s), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_DB_Select("select pg_backend_pid()", r), 0);
    const int pid = r.value(0, 0).toInt();
    ASSERT_GT(pid, 0);
    // also when this process dies before its guard runs
    ASSERT_TRUE(QProcess::startDetached("sh", { "-c", QStringLiteral("sleep 20; kill -CONT %1").arg(pid) }));
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    {
        ContinueBackend resume { pid };
        t.restart();
        EXPECT_EQ(LIB_DB_Select("select count(*) from t_num", r), -1);
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_EQ(g_lngErrNo, 3113) << g_strErrDesc.toStdString();
        EXPECT_EQ(g_intErrClass, errQuery);
        // the connection is not used again until it is replaced
        EXPECT_EQ(LIB_DB_Execute("update t_num set qty = 1"), -1);
        EXPECT_EQ(g_lngErrNo, 3114);
    }
    ASSERT_EQ(LIB_DB_ConnectTo(settings()), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(rowsOf("t_num"), "0");
}

} // namespace
