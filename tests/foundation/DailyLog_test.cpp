/*
 * Checks the daily log by writing entries into a temporary folder and reading the files back, and
 * checks the masking of passwords both in a written entry and on plain strings. Entries get a
 * fixed time where file name and line content are compared exactly, and the current time where the
 * default folder is the subject. The error state, the folder table and the working directory are
 * shared by the whole process, so the tests clear or restore what they change.
 */
#include "foundation/DailyLog.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened yields the single entry "<missing>", which makes a comparison fail
// with a readable cause. One trailing newline is cut before splitting, so a log of two terminated
// lines gives two entries and not a third, empty one. An empty file still gives one empty entry.
QStringList linesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { QStringLiteral("<missing>") };
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

class DailyLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + u'/';
        LIB_ClearErrState();
    }
    void TearDown() override { LIB_ClearErrState(); }

    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(DailyLogTest, ReportsOfOneDayAppendToOneFile)
{
    // Morning has a one-digit hour, minute and second to check the zero padding (08:04:09).
    // Evening and nextDay lie two seconds apart but on either side of midnight, so the date alone
    // decides the file.
    const QDateTime morning(QDate(2026, 3, 5), QTime(8, 4, 9));
    const QDateTime evening(QDate(2026, 3, 5), QTime(23, 59, 59));
    const QDateTime nextDay(QDate(2026, 3, 6), QTime(0, 0, 1));
    ASSERT_EQ(LIB_WriteLogFileAt(m_folder, morning, QStringLiteral("ORA-00001: 唯一约束"), 0), 0);
    ASSERT_EQ(LIB_WriteLogFileAt(m_folder, evening, QStringLiteral("select 1 from dual"), 0), 0);
    // An entry has to stay on one line. The inner \n becomes one space and the closing \r\n also
    // becomes a single space, which gives "after midnight " with a blank at its end.
    ASSERT_EQ(LIB_WriteLogFileAt(m_folder, nextDay, QStringLiteral("after\nmidnight\r\n"), 0), 0);

    EXPECT_EQ(LIB_LogFileName(m_folder, morning.date()), m_folder + "2026-03-05_Log.log");
    EXPECT_EQ(linesOf(m_folder + "2026-03-05_Log.log"),
        (QStringList {
            "2026-03-05 08:04:09;ORA-00001: 唯一约束", "2026-03-05 23:59:59;select 1 from dual" }));
    EXPECT_EQ(
        linesOf(m_folder + "2026-03-06_Log.log"), (QStringList { "2026-03-06 00:00:01;after midnight " }));
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files).size(), 2);
}

TEST_F(DailyLogTest, ModeOneStartsTheFileAnew)
{
    const QDateTime t(QDate(2026, 1, 2), QTime(10, 0, 0));
    ASSERT_EQ(LIB_WriteLogFileAt(m_folder, t, QStringLiteral("old"), 0), 0);
    // Both writes use the same moment and so the same file. Mode 0 would leave two lines there;
    // mode 1 drops the old one.
    ASSERT_EQ(LIB_WriteLogFileAt(m_folder, t, QStringLiteral("new"), 1), 0);
    EXPECT_EQ(linesOf(LIB_LogFileName(m_folder, t.date())), (QStringList { "2026-01-02 10:00:00;new" }));
}

TEST_F(DailyLogTest, FailuresSetTheFileWriteError)
{
    struct Case
    {
        const char *what;
        QString folder;
        int mode;
    };
    // The first case has a folder that works, so only the mode can make it fail; the other two
    // show that neither valid mode creates missing folders.
    const Case cases[] = {
        { "unknown mode", m_folder, 2 },
        { "missing folder", m_folder + "no/such/folder/", 0 },
        { "missing folder, mode 1", m_folder + "no/such/folder/", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, values left by the previous case would satisfy the checks below even if
        // the call set nothing.
        LIB_ClearErrState();
        EXPECT_EQ(
            LIB_WriteLogFileAt(c.folder, QDateTime::currentDateTime(), QStringLiteral("x"), c.mode), -1);
        EXPECT_EQ(g_intErrClass, errFileWrite);
        EXPECT_EQ(g_strErrProc, "LIB_WriteLogFile");
        EXPECT_GT(g_lngErrNo, 0);
        EXPECT_FALSE(g_strErrDesc.isEmpty());
    }
    EXPECT_TRUE(QDir(m_folder).entryList(QDir::Files).isEmpty());
}

TEST_F(DailyLogTest, WritesIntoTheLogFolderOrTheCurrentFolder)
{
    const QString saved = g_strSysPath[4];
    g_strSysPath[4] = m_folder;
    ASSERT_EQ(LIB_WriteLogFile(QStringLiteral("title is not written"), QStringLiteral("entry")), 0);
    const QString today = LIB_LogFileName(m_folder, QDate::currentDate());
    const QStringList lines = linesOf(today);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(";entry")) << lines[0].toStdString();
    // Timestamp and separator take 20 characters and the entry 5, 25 in all. Together with the
    // ending checked above this leaves no room for the title.
    EXPECT_EQ(lines[0].size(), QStringLiteral("yyyy-mm-dd hh:mm:ss;entry").size());

    // Before the folder table is filled, the log goes to the current folder.
    g_strSysPath[4].clear();
    // The working directory is put back before the result is checked, so the temporary folder is
    // no longer in use when the fixture removes it.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    EXPECT_EQ(LIB_WriteLogFile(QString(), QStringLiteral("early")), 0);
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QDate::currentDate().toString("yyyy-MM-dd") + "_Log.log")));
    g_strSysPath[4] = saved;
}

TEST_F(DailyLogTest, PasswordsNeverReachTheLog)
{
    const QDateTime t(QDate(2026, 1, 2), QTime(10, 0, 0));
    ASSERT_EQ(LIB_WriteLogFileAt(m_folder, t,
                  QStringLiteral(
                      " UPDATE lib_worker SET password='E1DB6F0379E148A24BE84916D1457BD0' WHERE wkr_no='A1'"),
                  0),
        0);
    const QStringList lines = linesOf(LIB_LogFileName(m_folder, t.date()));
    ASSERT_EQ(lines.size(), 1);
    // The value must be gone while the rest of the statement stays readable, which rules out
    // dropping the whole line.
    EXPECT_FALSE(lines[0].contains("E1DB6F0379E148A24BE84916D1457BD0"));
    EXPECT_TRUE(lines[0].contains("wkr_no='A1'"));
}

TEST(MaskSecrets, MasksPasswordValuesOnly)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // The mask is six asterisks whatever the value's length. A doubled quote does not end a
    // literal, so 'it''s' is masked as one value. In an INSERT with a column list the position
    // counts: password is third in (wkr_no, wkr_name, password), so the third value is masked, and
    // commas or brackets inside a literal such as 'p,(q)' do not shift the count. Without a list
    // the third value of each lib_worker row is taken. Unquoted values end at a semicolon or a
    // blank, as in password=hunter2 host=x.
    const Case cases[] = {
        { " UPDATE lib_worker SET password='secret' WHERE wkr_no='A1'",
            " UPDATE lib_worker SET password='******' WHERE wkr_no='A1'" },
        { "update LIB_WORKER set PASSWORD = 'it''s' , wkr_flag='1'",
            "update LIB_WORKER set PASSWORD = '******' , wkr_flag='1'" },
        { "select wkr_no from lib_worker where a.password<>'x1' and wkr_no='B'",
            "select wkr_no from lib_worker where a.password<>'******' and wkr_no='B'" },
        { "select 1 from lib_worker where user_pwd like 'ab%'",
            "select 1 from lib_worker where user_pwd like '******'" },
        { "INSERT INTO lib_worker (wkr_no, wkr_name, password) VALUES ('A1', 'O''Neil', 'E10ADC39')",
            "INSERT INTO lib_worker (wkr_no, wkr_name, password) VALUES ('A1', 'O''Neil', '******')" },
        { "insert into lib_worker (password,wkr_no) values ('p,(q)','A1')",
            "insert into lib_worker (password,wkr_no) values ('******','A1')" },
        { "update_worker_pwd 'A1','newsecret'", "update_worker_pwd 'A1','******'" },
        { "Begin update_worker_pwd('A1','newsecret'); end;", "Begin update_worker_pwd('A1','******'); end;" },
        { "DRIVER=QPSQL;UID=serials;PWD=s3cr3t;DATABASE=lib",
            "DRIVER=QPSQL;UID=serials;PWD=******;DATABASE=lib" },
        { "connection failed: password=hunter2 host=x", "connection failed: password=****** host=x" },
        // without a column list: the schema's order of the worker table's columns
        { "INSERT INTO lib_worker VALUES ('A1', 'Wang', 'E10ADC39', '1')",
            "INSERT INTO lib_worker VALUES ('A1', 'Wang', '******', '1')" },
        { "insert into SERIALS.LIB_WORKER values('A1','x','p1'),('A2','y','p2')",
            "insert into SERIALS.LIB_WORKER values('A1','x','******'),('A2','y','******')" },
        { "INSERT INTO location_lst VALUES ('00001', 'pwd room')",
            "INSERT INTO location_lst VALUES ('00001', 'pwd room')" },
        // a list or an expression as the compared value
        { "select 1 from lib_worker where password in ('a1', 'B''2') and wkr_no='A'",
            "select 1 from lib_worker where password in ('******', '******') and wkr_no='A'" },
        { "delete from lib_worker where PASSWORD NOT IN('x')",
            "delete from lib_worker where PASSWORD NOT IN('******')" },
        { "update lib_worker set password=upper('abc') where wkr_no='A'",
            "update lib_worker set password=upper('******') where wkr_no='A'" },
        { "select 1 from t where pwd = md5(upper('a' || 'b'))",
            "select 1 from t where pwd = md5(upper('******' || '******'))" },
        // an account's password
        { "ALTER ROLE serials PASSWORD 'hunter2'", "ALTER ROLE serials PASSWORD '******'" },
        { "create user u with encrypted password 'a''b' valid until 'infinity'",
            "create user u with encrypted password '******' valid until 'infinity'" },
        { "ALTER USER scott IDENTIFIED BY tiger", "ALTER USER scott IDENTIFIED BY ******" },
        { "alter user scott identified by \"ti ger\";", "alter user scott identified by ******;" },
        // nothing secret: unchanged
        { "select wkr_no from lib_worker where wkr_no='password'",
            "select wkr_no from lib_worker where wkr_no='password'" },
        { "ORA-00001: unique constraint (SERIALS.PK_ORDER) violated",
            "ORA-00001: unique constraint (SERIALS.PK_ORDER) violated" },
        { "select wkr_no from lib_worker where wkr_no in ('A1','A2')",
            "select wkr_no from lib_worker where wkr_no in ('A1','A2')" },
        { "INSERT INTO no_such_table VALUES ('a', 'b')", "INSERT INTO no_such_table VALUES ('a', 'b')" },
        { "", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_MaskSecrets(c.in), c.out) << c.in.toStdString();
}

} // namespace
