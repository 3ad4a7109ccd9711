// Two workstations handing over the same ticked rows at the same moment: each copy moves
// once, and only the copies a station moved are logged and counted in its workload.

#include "HandoverTestData.h"

#include "server/Schema.h"

#include <QProcess>
#include <QThread>

namespace {

using namespace handovertest;

// Many rounds give the two processes many chances to overlap; at three copies a row they make 300
// copies to share out.
constexpr int kRounds = 100;
constexpr int kCopiesPerRow = 3;

// Run by TwoStationsHandingOverTheSameRowsMoveEachCopyOnce in processes of its own: for each
// issue of SERIALS_TRANS_ISSUES waits at the gate for the other station, then hands the
// issue's row over as worker SERIALS_TRANS_WKR, and prints what it moved.
TEST(HandoverStation, DISABLED_HandOverTheSameRows)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    // The handover call takes no connection, so the global is pointed at this process's own
    // session. It is put back below, before db goes out of scope.
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    state.userNo = qEnvironmentVariable("SERIALS_TRANS_WKR");
    // Only the worker number differs from the current login; the parent uses it to tell the two
    // stations' log and workload rows apart.
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    const QStringList issues = qEnvironmentVariable("SERIALS_TRANS_ISSUES").split(u',');
    TransOutcome total;
    int failures = 0;
    for (int round = 0; round < issues.size(); ++round) {
        // Each station puts one row in the gate for the round, so a count of 2 means both have
        // arrived.
        if (LIB_DB_Execute(QStringLiteral("insert into t_gate (round_no, wkr_no) values (%1, %2)")
                               .arg(round)
                               .arg(LIB_SqlStr(state.userNo)))
            != 0) {
            ++failures;
            continue;
        }
        // Polls up to 20000 times with 200 microseconds of sleep between, at least 4 seconds in
        // all. After that, or when the query fails, the station goes on alone, so one that missed
        // a round cannot hang the other.
        for (int wait = 0; wait < 20000; ++wait) {
            DbResult ready;
            if (LIB_DB_Select(
                    QStringLiteral("select count(*) from t_gate where round_no=%1").arg(round), ready)
                    != 0
                || ready.value(0, 0).toInt() >= 2)
                break;
            QThread::usleep(200);
        }
        TransRow row;
        row.PeriId = issues[round];
        row.Location = QStringLiteral("L1");
        row.DisLocation = QStringLiteral("D1");
        row.Copies = kCopiesPerRow;
        row.Cover = QStringLiteral("1卷%1期").arg(round);
        TransOutcome out;
        if (intMoveTransCopies({ row }, false, out) != 0) {
            ++failures;
            continue;
        }
        total.Rows += out.Rows;
        total.Moved += out.Moved;
        total.NotMoved += out.NotMoved;
    }
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The parent reads these by position: rows, copies moved, copies not moved, failed rounds. The
    // marker lets it find them among the test runner's own output.
    printf("MOVED:%d,%d,%d,%d\n", total.Rows, total.Moved, total.NotMoved, failures);
}

// Run by ACopyChangedWhileTheHandoverWaitsForItIsMovedAsItIsThen in a process of its own:
// changes copy 2 of issue SERIALS_TRANS_ISSUE by SERIALS_TRANS_CHANGE in a transaction, says
// HELD, and commits once another session waits for the copy's lock.
TEST(HandoverStation, DISABLED_HoldACopyUntilAnotherWaitsForIt)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->beginTrans()) << db->lastError().toStdString();
    // The update locks the row until the transaction ends, which is what makes the handover in the
    // other process wait. The change is spliced in because a SET clause cannot be a bound value;
    // the issue number is bound.
    ASSERT_TRUE(db->execute(QStringLiteral("update m_peri_item set %1 where peri_id=? and item_no=2")
                                .arg(qEnvironmentVariable("SERIALS_TRANS_CHANGE")),
        { qEnvironmentVariable("SERIALS_TRANS_ISSUE") }))
        << db->lastError().toStdString();
    printf("HELD\n");
    // Output to a pipe is buffered, so without the flush HELD could stay here while the parent
    // waited for it and this process waited for the parent.
    fflush(stdout);
    bool waited = false;
    // Gives up after 300000 polls, at least 60 seconds of sleep. pg_locks shows the locks as they
    // are at each read, so a waiter that arrives after this transaction began is still seen.
    for (int poll = 0; poll < 300000 && !waited; ++poll) {
        const std::unique_ptr<platform::ResultSet> r
            = db->openResultSet(QStringLiteral("select count(*) from pg_locks where not granted"));
        ASSERT_NE(r, nullptr) << db->lastError().toStdString();
        waited = r->value(0, 0).toInt() > 0;
        if (!waited)
            QThread::usleep(200);
    }
    ASSERT_TRUE(waited) << "nobody waited for the copy";
    // Only now is the row lock released; the waiting handover then goes on against the row as
    // committed here.
    ASSERT_TRUE(db->commitTrans()) << db->lastError().toStdString();
}

class HandoverTwoStations : public HandoverDb
{
protected:
    // The sent title both stations hand over copies of: one place, one subscriber.
    checkintest::Title addStationsTitle()
    {
        checkintest::Title line;
        line.no = QStringLiteral("A1");
        line.title = QStringLiteral("并发刊");
        line.subscribers
            = { { QStringLiteral("L1"), kCopiesPerRow, { { QStringLiteral("D1"), QStringLiteral("K") } } } };
        addSentTitle(line);
        return line;
    }
};

// Starts this same executable twice, as two workers over one list of 100 issues, then checks the
// figures they print against the copies, the log and the workload in the database. Separate
// processes give each station its own g_objOraDB and login.
TEST_F(HandoverTwoStations, TwoStationsHandingOverTheSameRowsMoveEachCopyOnce)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    const checkintest::Title line = addStationsTitle();
    QStringList issues;
    for (int r = 0; r < kRounds; ++r) {
        const QString id = addIssue(line, QStringLiteral("1"), QString::number(r));
        QList<Copy> copies;
        for (int c = 1; c <= kCopiesPerRow; ++c)
            copies << copyOf(c);
        addCopies(id, copies);
        issues << id;
    }
    // Must exist before the stations start, as each round begins with an insert into it.
    ASSERT_TRUE(server::createTable(*g_objOraDB,
        server::TableDef(QStringLiteral("t_gate"))
            .integer(QStringLiteral("round_no"))
            .text(QStringLiteral("wkr_no"), 20)))
        << g_objOraDB->lastError().toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert(QStringLiteral("SERIALS_TRANS_ISSUES"), issues.join(u','));
    env.remove(QStringLiteral("SERIALS_TEST_KIND"));
    QProcess stations[2];
    const char *workers[2] = { "W01", "W02" };
    // start does not wait for the child to finish, so both run together. setProcessEnvironment
    // takes a copy, so changing the worker for the second leaves the first as W01.
    for (int i = 0; i < 2; ++i) {
        env.insert(QStringLiteral("SERIALS_TRANS_WKR"), QString::fromLatin1(workers[i]));
        stations[i].setProcessEnvironment(env);
        // The DISABLED_ prefix keeps the child test out of ordinary runs; the flag lets it run
        // here and the filter leaves out the other tests.
        stations[i].start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=HandoverStation.DISABLED_HandOverTheSameRows") });
    }
    int rows[2] = {}, moved[2] = {}, notMoved[2] = {};
    for (int i = 0; i < 2; ++i) {
        QProcess &p = stations[i];
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        const qsizetype at = out.indexOf(QStringLiteral("MOVED:"));
        ASSERT_GE(at, 0) << out.toStdString();
        // Skips the six characters of the marker and takes the rest of that line:
        // MOVED:60,180,120,0 gives 60, 180, 120 and 0.
        const QStringList figures = out.mid(at + 6).section(u'\n', 0, 0).split(u',');
        ASSERT_EQ(figures.size(), 4);
        rows[i] = figures[0].toInt();
        moved[i] = figures[1].toInt();
        notMoved[i] = figures[2].toInt();
        EXPECT_EQ(figures[3].toInt(), 0) << workers[i] << ": no round failed";
    }
    printf("stations moved %d and %d copies in %d and %d rows\n", moved[0], moved[1], rows[0], rows[1]);
    // every copy went over, each counted by exactly one station
    DbResult left;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("select count(*) from m_peri_item where item_stat<>'1' or conn_date is "
                                     "null"),
            left),
        0);
    EXPECT_EQ(left.value(0, 0).toInt(), 0);
    EXPECT_EQ(moved[0] + moved[1], kRounds * kCopiesPerRow);
    // Both stations try all 300 copies, 600 tries in total, of which 300 succeed: with 180 and 120
    // moved, 120 and 180 are not.
    EXPECT_EQ(notMoved[0] + notMoved[1], kRounds * kCopiesPerRow) << "each station ran a statement per copy";
    // a log row per station and row in which it moved copies, and its workload of those copies
    DbResult logs;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("select WKR_NO, count(*) from LOG_DETL where LOG_TYPE='50030' group by "
                                     "WKR_NO order by WKR_NO"),
            logs),
        0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(workers[i]);
        int logged = 0;
        for (int r = 0; r < logs.rowCount; ++r)
            if (logs.text(0, r) == QLatin1String(workers[i]))
                logged = logs.value(1, r).toInt();
        EXPECT_EQ(logged, rows[i]);
        DbResult work;
        ASSERT_EQ(
            LIB_DB_Select(QStringLiteral("select kind, volume from wkr_job_qty where job_type='507' and "
                                         "wkr_no_f='%1'")
                              .arg(QLatin1String(workers[i])),
                work),
            0);
        // kind counts rows and volume counts copies: a row in which the station moved two of three
        // copies adds 1 and 2. A missing workload row is read as 0 for both.
        EXPECT_EQ(work.rowCount > 0 ? work.value(0, 0).toInt() : 0, rows[i]);
        EXPECT_EQ(work.rowCount > 0 ? work.value(1, 0).toInt() : 0, moved[i]);
    }
    // the rounds did overlap: the second station of a round found copies gone
    EXPECT_GT(std::min(moved[0], moved[1]), 0) << "both stations moved copies";
}

// A copy the handover waits for, changed by another workstation meanwhile: the handover goes
// on with the copy as that station left it, moving it when it still waits and leaving it out
// when it went over there.
TEST_F(HandoverTwoStations, ACopyChangedWhileTheHandoverWaitsForItIsMovedAsItIsThen)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    const checkintest::Title line = addStationsTitle();
    // change is the SET clause the child runs on copy 2. A remark leaves the copy waiting, so all
    // three move; item_stat 1 takes it out, so two move and its date stays 2024-03-04 instead of
    // becoming today's.
    const struct
    {
        const char *what;
        const char *change;
        int moved;
        QStringList after; // item_no:state:conn_date, then copy 2's remark
    } cases[] = {
        { "a remark written", "remark='另一工作站'", 3,
            { "1:1:" + today, "2:1:" + today, "3:1:" + today, "另一工作站" } },
        { "handed over there", "item_stat='1', conn_date='2024-03-04'", 2,
            { "1:1:" + today, "2:1:2024-03-04", "3:1:" + today, "" } },
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString issue = addIssue(line, QStringLiteral("1"), QString::number(++round));
        QList<Copy> copies;
        for (int k = 1; k <= kCopiesPerRow; ++k)
            copies << copyOf(k);
        addCopies(issue, copies);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        exportSessionSettings(env, settings());
        env.insert(QStringLiteral("SERIALS_TRANS_ISSUE"), issue);
        env.insert(QStringLiteral("SERIALS_TRANS_CHANGE"), QString::fromUtf8(c.change));
        env.remove(QStringLiteral("SERIALS_TEST_KIND"));
        QProcess station;
        station.setProcessEnvironment(env);
        station.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=HandoverStation.DISABLED_HoldACopyUntilAnotherWaitsForIt") });
        QString said;
        // Output arrives in pieces, with the test runner's lines among it, so it is gathered until
        // HELD shows up. The loop also ends when the child exits or stays silent for 60 seconds,
        // and the assert below then fails.
        while (!said.contains(QStringLiteral("HELD")) && station.waitForReadyRead(60000))
            said += QString::fromUtf8(station.readAllStandardOutput());
        ASSERT_TRUE(said.contains(QStringLiteral("HELD"))) << said.toStdString();

        TransRow row;
        row.PeriId = issue;
        row.Location = QStringLiteral("L1");
        row.DisLocation = QStringLiteral("D1");
        row.Copies = kCopiesPerRow;
        row.Cover = QStringLiteral("1卷%1期").arg(round);
        row.AsordNo = line.no;
        row.PublCode = line.publ;
        row.OrdYear = line.year;
        TransOutcome out;
        // Waits on copy 2 until the child notices and commits. Calling this before HELD was read
        // could move the copy before the child had changed it.
        ASSERT_EQ(intMoveTransCopies({ row }, false, out), 0) << g_strErrDesc.toStdString();
        ASSERT_TRUE(station.waitForFinished(60000));
        said += QString::fromUtf8(station.readAllStandardOutput());
        ASSERT_EQ(station.exitCode(), 0) << said.toStdString();

        EXPECT_EQ(out.Moved, c.moved);
        EXPECT_EQ(out.NotMoved, kCopiesPerRow - c.moved);
        DbResult remark;
        ASSERT_EQ(
            LIB_DB_Select(
                QStringLiteral("select remark from m_peri_item where peri_id='%1' and item_no=2").arg(issue),
                remark),
            0);
        // The class name is needed because the local list copies hides the helper. The remark is
        // appended to the helper's list as its last entry, so one comparison covers both.
        EXPECT_EQ(HandoverDb::copies(issue) << remark.text(0, 0), c.after);
    }
}

} // namespace
