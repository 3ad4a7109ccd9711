// Sending and unsending order lines in the database: what a line and each subscriber
// take over from the latest other year batch of the number, the defaults of a first
// send, the stored state deciding, and a failure undoing the whole run.
#include "OrdSendTestData.h"

#include "ordering/OrdSendOrder.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <functional>

namespace senddata {

using namespace sendtest;

// Sends and unsends order lines against a real database and compares the stored parameters,
// settings rows and catalogue state as joined text. A test stores lines under P1 202401, adds
// batches of other years where a line should take over from one, runs the whole list in one call
// and reads the tables back. The tests then cover refusal by a trigger at different steps, two
// processes sending the same lines, and the number of engine calls a run makes. The global error
// state stays set after a failed run, so tests that provoke one clear it themselves.
const QString kPubl = QStringLiteral("P1");
const QString kYear = QStringLiteral("202401");

class OrdSendData : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The catalogue row must exist before any run, because sending and unsending also write
        // its state.
        ordertest::addCatalogue(kPubl, kYear);
    }
    // A line of the catalogue with 24 issues a year and three subscribers: L1 and L3 check
    // in (3 and 2 copies), L2 does not.
    static void addOwnLine(const QString &no)
    {
        // The line starts unsent with no date and no carried value, so whatever later appears in
        // those places was written by the send.
        addLine({ kPubl, kYear, no, QStringLiteral("0"), QString(), QString(), 24 });
        // The quantities 3, 1 and 2 differ so that a settings row built from the wrong subscriber
        // shows. With L1 and L3 checking in, a first send writes two settings rows for the line.
        addSubscriber(kPubl, kYear, no, QStringLiteral("L1"), 3, QStringLiteral("1"));
        addSubscriber(kPubl, kYear, no, QStringLiteral("L2"), 1, QStringLiteral("0"));
        addSubscriber(kPubl, kYear, no, QStringLiteral("L3"), 2, QStringLiteral("1"));
    }
    static QList<OrdLineKey> linesOf(const QStringList &numbers)
    {
        QList<OrdLineKey> lines;
        for (const QString &n : numbers)
            lines << OrdLineKey { kPubl, kYear, n };
        return lines;
    }
};

// Parameters of a first send, ending in the line's state, 1 for sent. The 24 issues are the line's
// own and the start date is the first day of its order year. The seventh part is 1 here and 0 in
// the cases that take over from an earlier batch.
const QString kDefaultLine = QStringLiteral("1|24|2024-01-01|30|光盘|6|1|40|20|10|3|16K|1");
// L2 has no part in it because it does not check in. The rows come in the order of the locations.
const QString kDefaultSettings
    = firstTimeSettings("L1", "2024", 3) + u';' + firstTimeSettings("L3", "2024", 2);

struct CarryCase
{
    const char *name;
    // Adds to, or changes, a line that addOwnLine() has already stored under the given number.
    std::function<void(const QString &no)> setup;
    QString line, settings;
    // Whether the number must appear in the result's list of changed lines; just the last case
    // turns it off.
    bool sent = true;
};

TEST_F(OrdSendData, EachLineTakesOverFromTheLatestOtherSentYearOrStartsAfresh)
{
    const CarryCase cases[] = {
        { "never sent before", [](const QString &) {}, kDefaultLine, kDefaultSettings },
        { "the worked example",
            [](const QString &no) {
                // The value "0" of the old batch turns into 1, while other values such as 5 or 7
                // are taken as they are. The day and month of 2023-02-15 are kept and the year
                // becomes 2024.
                addLine({ "P1", "202301", no, "1", "2023-02-15", "0", 12 });
                // Volume 12 goes on as 13. L3 had no settings in 2023, so it gets first-time
                // settings although its line takes over.
                addSettings({ "P1", "202301", no, "L1", "2023-01-01", "2023-12-31", "12", 2 });
                // The next total issue is 157, one after the end of the range 155-156. The numbers
                // are given out of order, and "98" would be the highest if they were compared as
                // text. Where no issues are stored, the old row's 145 is kept.
                addIssues("P1", "202301", no, 1, { "98", "155-156", "154" });
            },
            "1|12|2024-02-15|30|光盘|6|0|40|20|10|3|16K|1",
            "L1|2024-01-01|2024-12-31|0|13|1|157|0|2|1|0|2|红|精装|0|1|1;"
                + firstTimeSettings("L3", "2024", 2) },
        { "a later batch under another distributor counts",
            [](const QString &no) {
                // 202501 lies after the line's own 202401 and still wins over 202301, so the
                // latest batch is sought in both directions of time. Its date 2025-04-10 moves
                // back to 2024-04-10. Neither batch has settings, hence the defaults for the
                // subscribers.
                addLine({ "P1", "202301", no, "1", "2023-03-01", "5", 12 });
                addLine({ "P2", "202501", no, "1", "2025-04-10", "7", 6 });
            },
            "7|6|2024-04-10|30|光盘|6|0|40|20|10|3|16K|1", kDefaultSettings },
        { "an unsent batch does not count",
            [](const QString &no) {
                // State "0" rules the batch out completely: neither its value 5 nor the settings
                // row below is used.
                addLine({ "P1", "202301", no, "0", "2023-03-01", "5", 12 });
                addSettings({ "P1", "202301", no, "L1", "2023-01-01", "2023-12-31", "12", 2 });
            },
            kDefaultLine, kDefaultSettings },
        { "the line's own distributor first",
            [](const QString &no) {
                // P0 would win by the lower code, but P1 is the distributor of the line being
                // sent. Both the line's value, 6, and the volume, 30 to 31, must come from P1, so
                // line and settings cannot be taken from different sources.
                addLine({ "P0", "202301", no, "1", "2023-05-01", "5", 12 });
                addLine({ "P1", "202301", no, "1", "2023-06-01", "6", 12 });
                addSettings({ "P0", "202301", no, "L1", "2023-01-01", "2023-12-31", "20", 2 });
                addSettings({ "P1", "202301", no, "L1", "2023-01-01", "2023-12-31", "30", 2 });
            },
            "6|12|2024-06-01|30|光盘|6|0|40|20|10|3|16K|1",
            "L1|2024-01-01|2024-12-31|0|31|1|145|0|2|1|0|2|红|精装|0|1|1;"
                + firstTimeSettings("L3", "2024", 2) },
        { "else the lowest distributor code",
            [](const QString &no) {
                // With no batch of P1, the tie within 202301 goes to P2, although P3 is stored
                // first: value 8, and volume 50 to 51.
                addLine({ "P3", "202301", no, "1", "2023-07-01", "7", 12 });
                addLine({ "P2", "202301", no, "1", "2023-08-01", "8", 12 });
                addSettings({ "P3", "202301", no, "L1", "2023-01-01", "2023-12-31", "40", 2 });
                addSettings({ "P2", "202301", no, "L1", "2023-01-01", "2023-12-31", "50", 2 });
            },
            "8|12|2024-08-01|30|光盘|6|0|40|20|10|3|16K|1",
            "L1|2024-01-01|2024-12-31|0|51|1|145|0|2|1|0|2|红|精装|0|1|1;"
                + firstTimeSettings("L3", "2024", 2) },
        { "bind copies, an empty volume and a date that is none",
            [](const QString &no) {
                // 30 February is no date, so the start falls back to 2024-01-01. In L1's settings
                // the end date 2023-13-40 likewise becomes 2024-12-31, while the valid start
                // 2023-03-01 just changes its year.
                addLine({ "P1", "202301", no, "1", "2023-02-30", "3", 12 });
                // not set up yet: the copies replace a zero; set up: the zero stays
                addSettings({ "P1", "202301", no, "L1", "2023-03-01", "2023-13-40", "", 0, "0" });
                // An empty volume stays empty for L1, while 7 becomes 8 here. The zero copies of
                // L1 are replaced by its 3 ordered copies, and those of L3 stay 0 because its
                // settings are marked as set up.
                addSettings({ "P1", "202301", no, "L3", "2023-01-01", "2023-12-31", "7", 0, "1" });
            },
            "3|12|2024-01-01|30|光盘|6|0|40|20|10|3|16K|1",
            "L1|2024-03-01|2024-12-31|0|-|1|145|0|3|1|0|2|红|精装|0|1|1;"
            "L3|2024-01-01|2024-12-31|0|8|1|145|0|0|1|0|2|红|精装|0|1|1" },
        { "old rows replaced, a subscriber's that does not check in kept",
            [](const QString &no) {
                // These rows belong to the batch being sent, so they are no source to take over
                // from: L1 gets first-time settings and not volume 10.
                addSettings({ "P1", "202401", no, "L1", "2020-01-01", "2020-12-31", "9", 2 });
                addSettings({ "P1", "202401", no, "L2", "2020-01-01", "2020-12-31", "9", 2 });
            },
            kDefaultLine,
            firstTimeSettings("L1", "2024", 3)
                + ";L2|2020-01-01|2020-12-31|0|9|1|145|0|2|1|0|2|红|精装|1|-|1;"
                + firstTimeSettings("L3", "2024", 2) },
        { "a line whose check-in has begun is not sent",
            [](const QString &no) {
                // With state 2 the line has to pass through the run unchanged, settings row
                // included, while the other lines of the same call are sent.
                setFlag("P1", "202401", no, "2");
                addSettings({ "P1", "202401", no, "L1", "2024-01-01", "2024-12-31", "1", 3 });
            },
            "-|24|-|30|光盘|6|0|40|20|10|3|16K|2",
            "L1|2024-01-01|2024-12-31|0|1|1|145|0|3|1|0|2|红|精装|1|-|1", false },
    };
    QStringList numbers;
    // Each case gets a number of its own, N0 to N8. Earlier batches are looked up by number, so
    // the cases can be sent in a single run without influencing one another.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString no = QStringLiteral("N%1").arg(i);
        numbers << no;
        addOwnLine(no);
        cases[i].setup(no);
    }
    OrdSendResult result;
    // The key passed next to the list is that of the last case, the line that is refused. The
    // catalogue is marked sent all the same.
    ASSERT_EQ(intSendOrders(linesOf(numbers), { kPubl, kYear, numbers.last() }, result), 0)
        << g_strErrDesc.toStdString();
    EXPECT_TRUE(result.CatalogueSent);
    QStringList sent;
    for (const OrdLineKey &k : result.Changed)
        sent << k.AsordNo;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString &no = numbers[i];
        EXPECT_EQ(lineParameters(kPubl, kYear, no), cases[i].line);
        EXPECT_EQ(lineSettings(kPubl, kYear, no), cases[i].settings);
        EXPECT_EQ(sent.contains(no), cases[i].sent);
    }
    // the catalogue is sent even when a run sends nothing
    EXPECT_EQ(rows("SELECT peri_ord_flag FROM m_peri_ord_lst"), "1");
    // Put back by hand, as otherwise the second run could not show that it sets the state without
    // sending a line.
    ordertest::run("UPDATE m_peri_ord_lst SET peri_ord_flag='0'");
    ASSERT_EQ(intSendOrders(linesOf({ "N0" }), { kPubl, kYear, "N0" }, result), 0);
    EXPECT_TRUE(result.Changed.isEmpty()) << "a line already sent is not sent again";
    EXPECT_EQ(rows("SELECT peri_ord_flag FROM m_peri_ord_lst"), "1");
}

TEST_F(OrdSendData, AFailureOnTheThirdLineLeavesEveryLineUnsent)
{
    const QStringList numbers { "A1", "A2", "A3" };
    for (const QString &no : numbers)
        addOwnLine(no);
    // A1 and A2 can be processed without trouble, so their unsent state afterwards proves that
    // finished work is undone too.
    refuseSettingsOf("A3", onPostgres());
    OrdSendResult result;
    EXPECT_EQ(intSendOrders(linesOf(numbers), { kPubl, kYear, "A3" }, result), -1);
    EXPECT_TRUE(LIB_ErrorPending());
    // Unlike the carry of an order item, a send leaves its error pending for the caller to show.
    // It is cleared here so that it does not reach the checks that follow.
    LIB_ClearErrState();
    EXPECT_TRUE(result.Changed.isEmpty());
    EXPECT_EQ(
        rows("SELECT asord_no, ord_flag, coalesce(chk_bgn_date,'-') FROM m_peri_ord_detl ORDER BY asord_no"),
        "A1|0|-;A2|0|-;A3|0|-");
    EXPECT_EQ(rows("SELECT count(*) FROM m_peri_chk_cfg"), "0");
    EXPECT_EQ(rows("SELECT peri_ord_flag FROM m_peri_ord_lst"), "0");
}

TEST_F(OrdSendData, UnsendingTakesBackOnlySentLinesWithAllTheirSettings)
{
    for (const char *no : { "U1", "U2", "U3" })
        addOwnLine(no);
    OrdSendResult result;
    ASSERT_EQ(intSendOrders(linesOf({ "U1", "U2", "U3" }), { kPubl, kYear, "U3" }, result), 0)
        << g_strErrDesc.toStdString() << " " << g_strSQL.toStdString();
    // a subscriber that does not check in may have a row of its own; it goes too
    addSettings({ kPubl, kYear, "U1", "L2", "2024-01-01", "2024-12-31", "1", 1 });
    // U3 is moved on to state 2 after the send. It is in the list below, yet must be skipped,
    // while U2 is sent but not listed and must stay 1.
    setFlag(kPubl, kYear, "U3", "2");

    ASSERT_EQ(intUnsendOrders(linesOf({ "U1", "U3" }), { kPubl, kYear, "U3" }, result), 0);
    ASSERT_EQ(result.Changed.size(), 1);
    EXPECT_EQ(result.Changed[0].AsordNo, "U1");
    EXPECT_TRUE(result.CatalogueSent);
    EXPECT_EQ(rows("SELECT asord_no, ord_flag FROM m_peri_ord_detl ORDER BY asord_no"), "U1|0;U2|1;U3|2");
    EXPECT_EQ(lineSettings(kPubl, kYear, "U1"), "");
    // The send wrote two rows for each line, for L1 and L3. U1 had a third one for L2 and must
    // have none left, so unsending deletes by line and not by who checks in.
    EXPECT_EQ(rows("SELECT asord_no, count(*) FROM m_peri_chk_cfg GROUP BY asord_no ORDER BY asord_no"),
        "U2|2;U3|2");
    // the parameters the send wrote stay on the unsent line
    EXPECT_EQ(lineParameters(kPubl, kYear, "U1"),
        QString(kDefaultLine).replace(QStringLiteral("|16K|1"), "|16K|0"));
    EXPECT_EQ(rows("SELECT peri_ord_flag FROM m_peri_ord_lst"), "1");

    // a line in check-in keeps the catalogue sent; once none is left above "0" it is unsent
    ASSERT_EQ(intUnsendOrders(linesOf({ "U2" }), { kPubl, kYear, "U2" }, result), 0);
    EXPECT_TRUE(result.CatalogueSent);
    EXPECT_EQ(rows("SELECT peri_ord_flag FROM m_peri_ord_lst"), "1");
    setFlag(kPubl, kYear, "U3", "0");
    // An empty list changes no line, but the catalogue's state is still worked out anew from the
    // stored lines.
    ASSERT_EQ(intUnsendOrders({}, { kPubl, kYear, "U3" }, result), 0);
    EXPECT_FALSE(result.CatalogueSent);
    EXPECT_EQ(rows("SELECT peri_ord_flag FROM m_peri_ord_lst"), "0");
}

// Run by TwoWorkstationsSendingOneCatalogueSendEachLineOnce in processes of its own: sends
// the lines T1 .. T<SERIALS_SEND_COUNT> of P1 2024-01 and prints those it sent.
TEST(OrdSendStation, DISABLED_SendTheCatalogue)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    QList<OrdLineKey> lines;
    // An unset variable reads as 0, so the list would be empty and the run would have nothing to
    // send.
    for (int i = 1; i <= qEnvironmentVariableIntValue("SERIALS_SEND_COUNT"); ++i)
        lines << OrdLineKey { kPubl, kYear, QStringLiteral("T%1").arg(i) };
    // both stations begin at the same moment
    const qint64 at = qEnvironmentVariable("SERIALS_SEND_AT").toLongLong();
    // Both processes get the same clock time from the parent and wait for it in steps of 5 ms,
    // which evens out different start-up times. A time already past lets the loop end at once.
    while (QDateTime::currentMSecsSinceEpoch() < at)
        QThread::msleep(5);
    OrdSendResult result;
    // value(0) gives a default key for an empty list, where first() would not be allowed.
    const int r = intSendOrders(lines, lines.value(0), result);
    // The text is copied and the global connection restored before the ASSERT, because a failing
    // ASSERT returns at once and would leave the global pointing to a closed session.
    const QString error = g_strErrDesc;
    g_objOraDB = old;
    ASSERT_EQ(r, 0) << error.toStdString();
    QStringList sent;
    for (const OrdLineKey &k : result.Changed)
        sent << k.AsordNo;
    printf("SENT:%s\n", qPrintable(sent.join(u',')));
}

TEST_F(OrdSendData, TwoWorkstationsSendingOneCatalogueSendEachLineOnce)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    constexpr int kLines = 40;
    for (int i = 1; i <= kLines; ++i)
        addOwnLine(QStringLiteral("T%1").arg(i));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert("SERIALS_SEND_COUNT", QString::number(kLines));
    env.remove("SERIALS_TEST_KIND");
    // Three seconds from now, to give both processes time to start and connect before the common
    // moment.
    env.insert("SERIALS_SEND_AT", QString::number(QDateTime::currentMSecsSinceEpoch() + 3000));
    QProcess stations[2];
    for (QProcess &p : stations) {
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=OrdSendStation.DISABLED_SendTheCatalogue" });
    }
    QSet<QString> sent;
    int total = 0;
    for (QProcess &p : stations) {
        ASSERT_TRUE(p.waitForFinished(180000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        const qsizetype at = out.indexOf("SENT:");
        ASSERT_GE(at, 0) << out.toStdString();
        // Cuts off at the end of the line, since the test framework prints more after it. A
        // station that sent nothing prints an empty list, and skipping empty parts keeps that from
        // counting as a line.
        const QString list = out.mid(at + 5).section(u'\n', 0, 0);
        for (const QString &n : list.split(u',', Qt::SkipEmptyParts)) {
            sent.insert(n);
            // The total counts repeats and the set does not: a line sent by both stations would
            // give 41 against 40.
            ++total;
        }
    }
    EXPECT_EQ(total, kLines) << "no line sent by both";
    EXPECT_EQ(sent.size(), kLines);
    EXPECT_EQ(rows("SELECT count(*) FROM m_peri_ord_detl WHERE ord_flag='1'"), QString::number(kLines));
    // Two subscribers of each line check in, so 40 lines make 80 rows. The query after it catches
    // a doubled row that a missing one elsewhere would hide in this sum.
    EXPECT_EQ(rows("SELECT count(*) FROM m_peri_chk_cfg"), QString::number(2 * kLines));
    EXPECT_EQ(rows("SELECT count(*) FROM (SELECT asord_no, location FROM m_peri_chk_cfg GROUP BY asord_no, "
                   "location HAVING count(*) > 1) x"),
        "0");
}

// The server refuses a write of the table on the event (insert, update or delete) for the
// rows the condition names.
void refuse(const char *table, const char *event, const QString &condition, bool postgres)
{
    const QString t = QString::fromLatin1(table), e = QString::fromLatin1(event);
    if (postgres) {
        // A trigger that runs before the write must return the row for the write to go on. On a
        // delete there is no new row, and returning null would silently skip the deletion instead
        // of refusing it.
        ordertest::run(QStringLiteral("create function t_refuse_%1() returns trigger language plpgsql as $$ begin "
                                      "if %2 then raise exception 'refused'; end if; "
                                      "if TG_OP = 'DELETE' then return old; end if; return new; end $$")
                           .arg(t, condition));
        ordertest::run(QStringLiteral("create trigger t_refuse_%1 before %2 on %1 for each row execute function "
                                      "t_refuse_%1()")
                           .arg(t, e));
    } else {
        // SQLite has no trigger functions, so the condition moves into the when clause and
        // raise(abort) fails the statement.
        ordertest::run(QStringLiteral("create trigger t_refuse_%1 before %2 on %1 when %3 begin select "
                                      "raise(abort, 'refused'); end")
                           .arg(t, e, condition));
    }
}

// Everything a run may change.
QString runState()
{
    // The rows are sorted by their keys, so two readings of an unchanged database give the same
    // text.
    return rows("SELECT * FROM m_peri_ord_detl ORDER BY publ_code, peri_ord_year, asord_no") + u'\n'
        + rows("SELECT * FROM m_peri_chk_cfg ORDER BY publ_code, peri_ord_year, asord_no, location") + u'\n'
        + rows("SELECT * FROM m_peri_ord_lst ORDER BY publ_code, peri_ord_year");
}

// A refusal at any step of a run, after the steps before it wrote their rows, leaves every
// line, settings row and the catalogue as they were. A1 is sent for the first time, A2 takes
// over from 2023, A3 has an old settings row to replace.
TEST_F(OrdSendData, ARefusalAtAnyStepOfARunLeavesEverythingAsItWas)
{
    struct Case
    {
        const char *what;
        bool unsend;
        const char *table, *event, *condition;
    };
    // The conditions name both a line and the value being written, so that a certain step fails
    // and not an earlier one on the same table. For the carried-over settings row, 157 is the
    // number after A2's last stored issue, 155-156.
    const Case cases[] = {
        { "the first-time lines' parameters", false, "m_peri_ord_detl", "update",
            "new.asord_no = 'A1' AND new.ord_flag = '1'" },
        { "the carried-over line's parameters", false, "m_peri_ord_detl", "update",
            "new.asord_no = 'A2' AND new.ord_flag = '1'" },
        { "an old settings row replaced", false, "m_peri_chk_cfg", "delete", "old.asord_no = 'A3'" },
        { "a carried-over settings row", false, "m_peri_chk_cfg", "insert",
            "new.asord_no = 'A2' AND new.beg_total_issue = '157'" },
        { "the catalogue's state", false, "m_peri_ord_lst", "update", "new.peri_ord_flag = '1'" },
        { "unsending: the lines' state", true, "m_peri_ord_detl", "update",
            "new.asord_no = 'A3' AND new.ord_flag = '0'" },
        { "unsending: the settings rows", true, "m_peri_chk_cfg", "delete", "old.asord_no = 'A2'" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so lines, subscribers, settings and issues are removed
        // first. The catalogue row stays and only has its state reset.
        for (const char *sql : { "DELETE FROM m_peri_ord_detl", "DELETE FROM m_sub_ord_lst",
                 "DELETE FROM m_peri_chk_cfg", "DELETE FROM m_peri_chk_vol",
                 "UPDATE m_peri_ord_lst SET peri_ord_flag='0'" })
            ordertest::run(QString::fromLatin1(sql));
        for (const char *no : { "A1", "A2", "A3" })
            addOwnLine(QString::fromLatin1(no));
        addLine({ "P1", "202301", "A2", "1", "2023-02-15", "0", 12 });
        addSettings({ "P1", "202301", "A2", "L1", "2023-01-01", "2023-12-31", "12", 2 });
        addIssues("P1", "202301", "A2", 1, { "155-156" });
        addSettings({ kPubl, kYear, "A3", "L1", "2020-01-01", "2020-12-31", "9", 2 });
        OrdSendResult result;
        const QList<OrdLineKey> lines = linesOf({ "A1", "A2", "A3" });
        // The unsending cases need lines that are really sent. This happens before the trigger
        // exists, as it might otherwise refuse the preparation.
        if (c.unsend) {
            ASSERT_EQ(intSendOrders(lines, { kPubl, kYear, "A3" }, result), 0) << g_strErrDesc.toStdString();
        }
        refuse(c.table, c.event, QString::fromLatin1(c.condition), onPostgres());
        // Taken after the preparation and the trigger, so any difference found later comes from
        // the refused run alone.
        const QString before = runState();
        const int r = c.unsend ? intUnsendOrders(lines, { kPubl, kYear, "A3" }, result)
                               : intSendOrders(lines, { kPubl, kYear, "A3" }, result);
        EXPECT_EQ(r, -1);
        EXPECT_TRUE(LIB_ErrorPending());
        LIB_ClearErrState();
        EXPECT_TRUE(result.Changed.isEmpty());
        EXPECT_EQ(runState(), before);
        const QString t = QString::fromLatin1(c.table);
        // PostgreSQL wants the table named when a trigger is dropped, and SQLite does not accept
        // it. The function goes after its trigger, which depends on it.
        ordertest::run(QStringLiteral("DROP TRIGGER t_refuse_%1").arg(t) + (onPostgres() ? " ON " + t : QString()));
        if (onPostgres())
            ordertest::run(QStringLiteral("DROP FUNCTION t_refuse_%1()").arg(t));
    }
}

// The statements of sending and then unsending lines, half of them taken over from 2023.
std::pair<qint64, qint64> runStatements(const QString &prefix, int n)
{
    QStringList numbers;
    for (int i = 1; i <= n; ++i) {
        const QString no = QStringLiteral("%1%2").arg(prefix).arg(i);
        numbers << no;
        addLine({ kPubl, kYear, no, QStringLiteral("0"), QString(), QString(), 24 });
        addSubscriber(kPubl, kYear, no, QStringLiteral("L1"), 3, QStringLiteral("1"));
        addSubscriber(kPubl, kYear, no, QStringLiteral("L2"), 1, QStringLiteral("1"));
        // Even numbers stay first-time lines and odd ones get a 2023 batch. With 3 lines that is
        // two taken over and one new, so even the small run goes through both paths.
        if (i % 2 == 0)
            continue;
        addLine({ "P1", "202301", no, "1", "2023-02-15", "0", 12 });
        addSettings({ "P1", "202301", no, "L1", "2023-01-01", "2023-12-31", "12", 2 });
        // The number is kept apart by the prefix letter: F is 70, giving 70001 onwards, and M is
        // 77, giving 77001 onwards. The two runs stay distinct for up to 999 lines.
        addIssues("P1", "202301", no, prefix[0].unicode() * 1000 + i, { "155-156" });
    }
    QList<OrdLineKey> lines;
    for (const QString &no : numbers)
        lines << OrdLineKey { kPubl, kYear, no };
    OrdSendResult result;
    // Read after the preparation, so the inserts above are not counted. The second reading, right
    // after the send, divides the calls between sending and unsending.
    const qint64 before = g_objOraDB->engineCalls();
    EXPECT_EQ(intSendOrders(lines, lines.last(), result), 0) << g_strErrDesc.toStdString();
    const qint64 sent = g_objOraDB->engineCalls();
    // Without this check a run that skipped its lines would look cheap and the comparison would
    // prove nothing.
    EXPECT_EQ(result.Changed.size(), n);
    EXPECT_EQ(intUnsendOrders(lines, lines.last(), result), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(result.Changed.size(), n);
    return { sent - before, g_objOraDB->engineCalls() - sent };
}

// Ten times the lines (within one block of rows) cost the same statements.
TEST_F(OrdSendData, ARunCostsTheSameStatementsForTenTimesTheLines)
{
    const auto few = runStatements(QStringLiteral("F"), 3);
    // The first three lines are still stored but unsent again, and their numbers begin with F, so
    // they are not in this run's list.
    const auto many = runStatements(QStringLiteral("M"), 30);
    EXPECT_EQ(many.first, few.first) << "sending";
    EXPECT_EQ(many.second, few.second) << "unsending";
}

} // namespace senddata
