/*
 * Checks the daily run logs: how the path and the line text are formed, how lines collect in a
 * file, and what a failed write leaves behind. The fixture points entry 5 of the global path table
 * at a temporary directory, which LIB_RunLogPath and LIB_WriteRunLog then use. The error state is
 * global too, so it is cleared before and after each test.
 */
#include "foundation/RunLog.h"

#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RunLogFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldTmp = g_strSysPath[5];
        // The entry ends in a slash, since the file name is expected directly after it.
        g_strSysPath[5] = dir.path() + u'/';
        LIB_ClearErrState();
    }
    void TearDown() override
    {
        g_strSysPath[5] = oldTmp;
        LIB_ClearErrState();
    }
    // Asks for the current date at each call, so a test running across midnight would look for
    // another file than the one written.
    QString todays(const char *prefix) const
    {
        return LIB_RunLogPath(QString::fromLatin1(prefix), QDate::currentDate());
    }
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        // The marker tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString oldTmp;
};

TEST_F(RunLogFiles, PathsAndLinesOfTheRunLogs)
{
    const QDate day(2026, 3, 9);
    EXPECT_EQ(LIB_RunLogPath(QString::fromLatin1(kBatchOrderLog), day),
        dir.path() + QStringLiteral("/BatchOrder_2026-03-09.log"));
    EXPECT_EQ(LIB_RunLogPath(QString::fromLatin1(kOrdDepartmentLog), day),
        dir.path() + QStringLiteral("/OrdDepartment_2026-03-09.log"));
    struct Case
    {
        QTime time;
        QString text, line;
    };
    // The text goes in untrimmed: two leading blanks after the colon and its blank make three. An
    // empty text still gives the time stamp and the separator.
    const Case cases[] = {
        { QTime(0, 0, 0), QStringLiteral("插入订购目录出错！"),
            QStringLiteral("2026-03-09 00:00:00: 插入订购目录出错！") },
        { QTime(23, 5, 7), QStringLiteral("  a  "), QStringLiteral("2026-03-09 23:05:07:   a  ") },
        { QTime(13, 0, 59), QString(), QStringLiteral("2026-03-09 13:00:59: ") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_RunLogLine(QDateTime(day, c.time), c.text), c.line) << c.line.toStdString();
}

// The first line of the day makes the file, later lines and runs append below it; each
// prefix has a file of its own.
TEST_F(RunLogFiles, LinesOfADayAppendToItsFile)
{
    ASSERT_EQ(LIB_WriteRunLog(QString::fromLatin1(kBatchOrderLog), QStringLiteral("第一行")), 0);
    ASSERT_EQ(LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), QStringLiteral("部门")), 0);
    ASSERT_EQ(LIB_WriteRunLog(QString::fromLatin1(kBatchOrderLog), QString()), 0);
    // Splitting after a final CR LF yields one more, empty, piece, so two lines give three
    // entries.
    const QStringList lines
        = QString::fromUtf8(contentOf(todays(kBatchOrderLog))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << "two lines, each ended by CR LF";
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": 第一行"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "))))
        << lines[0].toStdString();
    // An empty text leaves 19 characters of date and time plus the colon and blank: 21.
    EXPECT_EQ(lines[1].size(), 21) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": ")));
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_TRUE(contentOf(todays(kOrdDepartmentLog)).endsWith(QStringLiteral(": 部门\r\n").toUtf8()));
    EXPECT_FALSE(LIB_ErrorPending());
}

// Without the temporary folder the line is lost: -1, the error state of a file write, no file.
TEST_F(RunLogFiles, AMissingFolderFailsTheLine)
{
    // Names a folder that is never created; the last check proves that the write does not create
    // it either.
    g_strSysPath[5] = dir.filePath(QStringLiteral("TMP")) + u'/';
    EXPECT_EQ(LIB_WriteRunLog(QString::fromLatin1(kBatchOrderLog), QStringLiteral("x")), -1);
    EXPECT_EQ(g_intErrClass, int(errFileWrite));
    EXPECT_EQ(g_strErrProc, QStringLiteral("WriteLogFile"));
    EXPECT_FALSE(g_strErrDesc.isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("TMP"))).exists());
}

} // namespace
