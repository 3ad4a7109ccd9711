/*
 * Runs the search and count statements that logquery builds against the test database and checks
 * which rows come back. The fixture writes the rows of kLogRows before each of its tests, and
 * march() supplies a date range that leaves the last two of them out. A test changes one or more
 * conditions, runs the statement through LIB_DB_Select and compares the result, in order. The last
 * test needs no database: it checks how module names, module codes and worker entries turn into
 * one another.
 */
#include "foundation/ErrorState.h"
#include "shell/LogQuery.h"
#include "support/DbFixture.h"

#include <QStringList>

namespace {

using logquery::LogConditions;

// date, time, code, worker, computer, record, property, certificate, data1
const QList<QStringList> kLogRows {
    { "2024-03-01", "08:00:00", "50023", "0001", "PC1", "0000000001", "P1", "", "甲" },
    { "2024-03-01", "09:00:00", "50023", "0002", "PC2", "000000001", "", "C1", "" },
    { "2024-03-02", "10:00:00", "50025", "0001", "PC1", "", "", "", "乙" },
    { "2024-03-03", "11:00:00", "60042", "0001", "PC'3", "", "", "", "期刊" },
    { "2024-03-04", "12:00:00", "20010", "O'NEIL", "PC2", "00000000011", "", "", "" },
    { "2024-02-29", "23:59:59", "50023", "0001", "PC1", "", "", "", "" },
    { "2024-03-05", "00:00:00", "50023", "0001", "PC1", "", "", "", "" },
};

class LogQueryTest : public DbTest
{
protected:
    // The base fixture must run first, since the inserts go through g_objOraDB. A refused insert
    // ends the setup with a fatal failure, and the test body is then not run on a half-filled
    // table.
    void SetUp() override
    {
        DbTest::SetUp();
        for (const QStringList &r : kLogRows) {
            QVariantList v;
            for (const QString &t : r)
                v << t;
            ASSERT_TRUE(g_objOraDB->execute(
                QStringLiteral("INSERT INTO LOG_DETL (LOG_DATE,LOG_TIME,LOG_TYPE,WKR_NO,COMPUTER,MARC_REC_NO,"
                               "PROP_NO,CERT_ID,DATA1) VALUES (?,?,?,?,?,?,?,?,?)"),
                v))
                << g_objOraDB->lastError().toStdString();
        }
    }

    // Both bounds are dates that rows carry, so an excluded bound would lose the 08:00:00 or the
    // 12:00:00 row. The rows of 2024-02-29 23:59:59 and 2024-03-05 00:00:00 lie just outside and
    // would show a range that is too wide.
    static LogConditions march()
    {
        LogConditions c;
        c.fromDate = QStringLiteral("2024-03-01");
        c.toDate = QStringLiteral("2024-03-04");
        return c;
    }

    // The times of the rows a search returns, in its order.
    static QStringList searchTimes(const LogConditions &c)
    {
        DbResult r;
        // A failed select is reported with the database's error text, but the helper goes on and
        // still returns a list for the caller to compare.
        EXPECT_EQ(LIB_DB_Select(logquery::logSearchSql(c), r), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(r.colCount, 12);
        // Each seeded row has its own time, so the time alone identifies it. The first column
        // joins date and time: cutting 11 characters off "2024-03-01 08:00:00" leaves "08:00:00".
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i).mid(11);
        return out;
    }
};

TEST_F(LogQueryTest, EachConditionNarrowsTheSearch)
{
    // One change to the conditions of march() and the times expected afterwards, in the order of
    // the search.
    struct Case
    {
        const char *what;
        std::function<void(LogConditions &)> set;
        QStringList times;
    };
    // The rows also hold record numbers of 9 and 11 characters. If such a value were used as a
    // condition, one row would match; the five expected rows prove that it is ignored. The
    // 10-character value has blanks around it, so it must be trimmed before its length counts.
    const QList<Case> cases {
        { "date range only, both bounds included", [](LogConditions &) {},
            { "08:00:00", "09:00:00", "10:00:00", "11:00:00", "12:00:00" } },
        { "module 5", [](LogConditions &c) { c.moduleCode = "5"; }, { "08:00:00", "09:00:00", "10:00:00" } },
        { "module 6", [](LogConditions &c) { c.moduleCode = "6"; }, { "11:00:00" } },
        { "module 0 adds nothing", [](LogConditions &c) { c.moduleCode = "0"; },
            { "08:00:00", "09:00:00", "10:00:00", "11:00:00", "12:00:00" } },
        { "log type", [](LogConditions &c) { c.logType = "50025"; }, { "10:00:00" } },
        { "worker", [](LogConditions &c) { c.workerNo = "0002"; }, { "09:00:00" } },
        { "worker with a quote", [](LogConditions &c) { c.workerNo = "O'NEIL"; }, { "12:00:00" } },
        { "computer with a quote", [](LogConditions &c) { c.computer = "PC'3"; }, { "11:00:00" } },
        { "record of 10 characters", [](LogConditions &c) { c.marcRecNo = " 0000000001 "; }, { "08:00:00" } },
        { "record of 9 characters adds nothing", [](LogConditions &c) { c.marcRecNo = "000000001"; },
            { "08:00:00", "09:00:00", "10:00:00", "11:00:00", "12:00:00" } },
        { "record of 11 characters adds nothing", [](LogConditions &c) { c.marcRecNo = "00000000011"; },
            { "08:00:00", "09:00:00", "10:00:00", "11:00:00", "12:00:00" } },
        { "property number", [](LogConditions &c) { c.propNo = "P1"; }, { "08:00:00" } },
        { "certificate", [](LogConditions &c) { c.certId = "C1"; }, { "09:00:00" } },
        { "data 1", [](LogConditions &c) { c.data[0] = "乙"; }, { "10:00:00" } },
        { "module and worker together",
            [](LogConditions &c) {
                // Module 5 leaves 08, 09 and 10 o'clock, worker 0001 leaves 08, 10 and 11; both
                // together leave 08 and 10.
                c.moduleCode = "5";
                c.workerNo = "0001";
            },
            { "08:00:00", "10:00:00" } },
        { "from after to", [](LogConditions &c) { c.fromDate = "2024-03-05"; }, {} },
    };
    for (const Case &k : cases) {
        // Each case starts from fresh conditions, so that no earlier change narrows it.
        LogConditions c = march();
        k.set(c);
        EXPECT_EQ(searchTimes(c), k.times) << k.what;
    }
}

TEST_F(LogQueryTest, SearchRowCarriesTheNameAndTheJoinedDate)
{
    LogConditions c = march();
    c.logType = QStringLiteral("60042");
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(logquery::logSearchSql(c), r), 0);
    ASSERT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.text(0, 0), QStringLiteral("2024-03-03 11:00:00"));
    EXPECT_EQ(r.text(1, 0), QStringLiteral("进入/退出模块"));
    EXPECT_EQ(r.text(2, 0), QStringLiteral("60042"));
    EXPECT_EQ(r.text(9, 0), QStringLiteral("期刊"));
    EXPECT_EQ(logquery::strGetModuleName(r.text(2, 0)), QStringLiteral("系统"));
}

TEST_F(LogQueryTest, CountsGroupByCodeAndWorker)
{
    LogConditions c = march();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(logquery::logStatSql(c), r), 0) << g_strErrDesc.toStdString();
    // Each group becomes code/worker=count, which checks the sort order by code and then worker
    // along with the numbers.
    QStringList groups;
    for (int i = 0; i < r.rowCount; ++i)
        groups << r.text(0, i) + u'/' + r.text(2, i) + u'=' + QString::number(r.value(3, i).toInt());
    EXPECT_EQ(groups,
        QStringList({ "20010/O'NEIL=1", "50023/0001=1", "50023/0002=1", "50025/0001=1", "60042/0001=1" }));

    // A chosen log type replaces the module condition.
    c.moduleCode = QStringLiteral("6");
    c.logType = QStringLiteral("50023");
    c.fromDate = QStringLiteral("2024-01-01");
    c.toDate = QStringLiteral("2024-12-31");
    // Module 6 together with type 50023 would match nothing, so the two groups show that the
    // module was dropped. Over the whole year worker 0001 has 50023 on 02-29, 03-01 and 03-05,
    // hence the count of 3.
    ASSERT_EQ(LIB_DB_Select(logquery::logStatSql(c), r), 0);
    ASSERT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.text(2, 0), QStringLiteral("0001"));
    EXPECT_EQ(r.value(3, 0).toInt(), 3);
}

TEST(LogQueryNames, ModulesAndWorkerEntries)
{
    struct Case
    {
        const char *head;
        int position;
    };
    // The position is not simply the digit: 6 and 7 change places. Text after the first digit does
    // not matter, and an unknown or empty head gives 0.
    for (const Case &k : { Case { "", 0 }, Case { "5", 5 }, Case { "6", 7 }, Case { "7", 6 }, Case { "x", 0 },
             Case { "1abc", 1 }, Case { "9", 0 } })
        EXPECT_EQ(logquery::modulePosition(QString::fromUtf8(k.head)), k.position) << k.head;
    // Positions count from 1 while the list counts from 0. Going from name to code and back must
    // end at the same module, also when the code is the head of a longer log type.
    for (int pos = 1; pos <= 7; ++pos) {
        const QString name = logquery::moduleNames()[pos - 1];
        const QString code = logquery::strGetModuleCode(name);
        EXPECT_EQ(logquery::modulePosition(code), pos) << pos;
        EXPECT_EQ(logquery::strGetModuleName(code + QStringLiteral("0001")), name);
    }
    EXPECT_EQ(logquery::strGetModuleCode(QStringLiteral("[不限]")), QStringLiteral("0"));
    EXPECT_EQ(logquery::strGetModuleName(QStringLiteral("80001")), QString());

    // The number is padded to eight characters before the name: "ACS" gets five blanks.
    EXPECT_EQ(logquery::workerEntry(QStringLiteral("ACS"), QStringLiteral("自助借还接口")),
        QStringLiteral("ACS     自助借还接口"));
    EXPECT_EQ(logquery::workerOfEntry(QStringLiteral("ACS     自助借还接口")), QStringLiteral("ACS"));
    // Blanks around the number are removed before padding, so the entry gives back the bare
    // number.
    EXPECT_EQ(
        logquery::workerOfEntry(logquery::workerEntry(QStringLiteral(" 12345 "), QStringLiteral("张三"))),
        QStringLiteral("12345"));
    EXPECT_EQ(logquery::workerOfEntry(QStringLiteral("[不限]")), QString());
    EXPECT_EQ(logquery::interfaceAccounts().size(), 11);
}

} // namespace
