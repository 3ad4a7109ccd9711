// Issue numbers drawn from the server's counter: consecutive blocks, never the same number
// twice, not even for two workstations drawing at the same moment.
#include "checkin/IssueNumbers.h"
#include "checkin/IssuePrediction.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "platform/MessageBox.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class IssueNumberTest : public DbTest
{
protected:
    static qint64 counterNow()
    {
        return countOnSession(QStringLiteral("SELECT last_no FROM peri_id_counter"));
    }
    platform::MessageBoxAnswerer boxes;
};

TEST_F(IssueNumberTest, BlocksFollowEachOtherFromOne)
{
    const struct
    {
        int count;
        qint64 first;
        const char *firstText;
    } blocks[] = { { 3, 1, "0000000001" }, { 1, 4, "0000000004" }, { 366, 5, "0000000005" },
        { 2, 371, "0000000371" } };
    for (const auto &b : blocks) {
        qint64 first = -1;
        ASSERT_TRUE(blnDrawIssueNumbers(b.count, first)) << g_strErrDesc.toStdString();
        EXPECT_EQ(first, b.first) << b.count;
        EXPECT_EQ(strPeriId(first), QString::fromLatin1(b.firstText));
    }
    EXPECT_EQ(counterNow(), 372);
}

TEST_F(IssueNumberTest, ABlockOfNoNumbersIsRefusedAndDrawsNothing)
{
    for (const int count : { 0, -5 }) {
        qint64 first = -1;
        EXPECT_FALSE(blnDrawIssueNumbers(count, first)) << count;
        EXPECT_EQ(first, -1);
    }
    EXPECT_EQ(counterNow(), 0);
}

TEST_F(IssueNumberTest, ARolledBackSaveLeavesNoNumberInUseTwice)
{
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    qint64 first = -1;
    ASSERT_TRUE(blnDrawIssueNumbers(10, first)) << g_strErrDesc.toStdString();
    EXPECT_EQ(first, 1);
    ASSERT_EQ(LIB_DB_Rollback(), 0);
    qint64 next = -1;
    ASSERT_TRUE(blnDrawIssueNumbers(1, next)) << g_strErrDesc.toStdString();
    // PostgreSQL draws on a session of its own, which keeps what it drew; on SQLite the
    // drawing goes back with the save, and so does every row that used its numbers.
    EXPECT_EQ(next, onPostgres() ? 11 : 1);
}

// Run by TwoProcessesDrawingAtOnceNeverShareANumber in processes of its own: draws
// SERIALS_PERIID_BLOCKS blocks of numbers of the sizes a library's lines need and prints
// every number drawn.
TEST(IssueNumberDrawer, DISABLED_DrawIssueNumbers)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    const int blocks = qEnvironmentVariableIntValue("SERIALS_PERIID_BLOCKS");
    const int sizes[] = { 12, 52, 6, 24, 4, 366, 1 };
    QStringList numbers;
    bool ok = true;
    for (int i = 0; i < blocks && ok; ++i) {
        const int n = sizes[i % std::size(sizes)];
        qint64 first = 0;
        ok = blnDrawIssueNumbers(n, first);
        for (int k = 0; ok && k < n; ++k)
            numbers << strPeriId(first + k);
    }
    g_objOraDB = old;
    EXPECT_TRUE(ok) << g_strErrDesc.toStdString();
    printf("NUMBERS:%s\n", qPrintable(numbers.join(u',')));
}

TEST_F(IssueNumberTest, TwoProcessesDrawingAtOnceNeverShareANumber)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert("SERIALS_PERIID_BLOCKS", "200");
    env.remove("SERIALS_TEST_KIND");
    QProcess drawers[2];
    for (QProcess &p : drawers) {
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests",
                "--gtest_filter=IssueNumberDrawer.DISABLED_DrawIssueNumbers" });
    }
    QSet<QString> seen;
    qsizetype drawn = 0;
    for (QProcess &p : drawers) {
        ASSERT_TRUE(p.waitForFinished(180000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        const qsizetype at = out.indexOf("NUMBERS:");
        ASSERT_GE(at, 0) << out.toStdString();
        const QStringList numbers = out.mid(at + 8).section(u'\n', 0, 0).split(u',');
        drawn += numbers.size();
        for (const QString &n : numbers)
            seen.insert(n);
    }
    // 200 blocks each: 28 rounds of the seven sizes (465 numbers) and four more (94)
    EXPECT_EQ(drawn, 2 * (28 * 465 + 94));
    EXPECT_EQ(seen.size(), drawn) << "a number was drawn twice";
    EXPECT_EQ(counterNow(), drawn);
}

} // namespace
