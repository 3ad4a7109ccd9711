// Two workstations at once, each a process of its own on the shared server: drawing while a
// section is saved, two workers drawing from one shared section, one exclusive section given
// to two workers, one class row made twice.

#include "StorageTestData.h"

#include "foundation/ErrorReport.h"
#include "foundation/PropNo.h"
#include "storage/ClassSerialData.h"
#include "storage/PropSectionData.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

namespace numberstationsdbtest {

using namespace storagetest;

// Run by the tests below in processes of their own, as worker SERIALS_STATION_WKR:
//   draw N         draws N numbers of category 01 and prints them;
//   save N         saves section 001 N times as read, start unchanged;
//   assign N       gives the exclusive sections E00.. E(N-1) (category = the round) to the worker;
//   classrow       makes the class row X of scheme 1, document type 11.
// Prints "OUT:" and its results joined by ",".
TEST(StorageStation, DISABLED_Run)
{
    // runStations copies its session settings into this process's environment, and the session is
    // opened from there, so the station works on the same tables the test has just filled.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    // Only the user number of the current login state is replaced, so the draws and saves below
    // run as the worker named in the environment. The scope holds until the end of the test body.
    LoginState state = LIB_CurrentLoginState();
    state.userNo = qEnvironmentVariable("SERIALS_STATION_WKR");
    LoginStateScope scope(state);
    MessageBoxAnswerer boxes;
    const QString role = qEnvironmentVariable("SERIALS_STATION_ROLE");
    const int n = qEnvironmentVariableIntValue("SERIALS_STATION_COUNT");
    QStringList out;
    if (role == QLatin1String("draw")) {
        for (int i = 0; i < n; ++i)
            out << strGetNewPropNo(QStringLiteral("01"));
    } else if (role == QLatin1String("save")) {
        // The section is read again in each round, so every save starts from the counter as it was
        // a moment earlier. The drawing station can move the counter between the read and the
        // save, and that gap is what this role provokes.
        for (int i = 0; i < n; ++i) {
            SectionRow s;
            bool found = false;
            ASSERT_EQ(intReadSection(QStringLiteral("001"), s, found), 0);
            SectionEdit e;
            e.isNew = false;
            e.code = s.code;
            e.classCode = s.classCode;
            e.prefix = s.prefix;
            // Equal start and startAsRead say that the user left the start alone. If 000010 was
            // read and the other station has drawn up to 000015 since, the save must leave 000015
            // standing; writing 000010 back would hand out five numbers a second time.
            e.start = e.startAsRead = s.next;
            e.end = s.last;
            e.shared = true;
            QString refusal;
            const int status = intSaveSection(e, refusal);
            // A save that went through prints a bare "0". Refusal text is appended to the status,
            // so a refused round can't equal "0" and shows its reason in the parent's failure
            // output.
            out << QString::number(status) + refusal;
        }
    } else if (role == QLatin1String("assign")) {
        for (int i = 0; i < n; ++i) {
            QString refusal;
            // The round is padded to two digits, so round 7 asks for E07, the code under which the
            // parent test created the section.
            const int status = intAssignSection(
                state.userNo, QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')), refusal);
            // A refusal is printed with its own text and any other non-zero status as "failed", so
            // the parent can tell the loser of a race from a database error.
            out << (status == 0          ? QStringLiteral("ok")
                    : status == kRefused ? refusal
                                         : QStringLiteral("failed"));
            // Cleared in each round so that the error of a lost race isn't carried into the next
            // assignment.
            LIB_ClearErrState();
        }
    } else if (role == QLatin1String("classrow")) {
        // Both stations insert the same key, so one of them must fail. The loser prints the
        // message made from the error globals, which have to be read before they are cleared
        // below.
        const int status = intInsertClassSerial({ QStringLiteral("11"), QStringLiteral("1"),
            QStringLiteral("X"), QString(), QStringLiteral("1"), QString(), QString() });
        out << (status == 0 ? QStringLiteral("ok") : LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc));
        LIB_ClearErrState();
    }
    g_objOraDB = old;
    // A message box in a station is a failure of this process. It makes the exit code non-zero,
    // which runStations checks.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The parent splits this line at plain commas, so no result may contain one. The refusal text
    // expected below uses the full-width comma, which doesn't split.
    printf("OUT:%s\n", qPrintable(out.join(u',')));
}

// Fixture for tests that need real concurrency. A test fills the tables in this process,
// runStations starts the test program twice in the role of StorageStation.DISABLED_Run, and the
// test then checks what both printed and what the tables hold.
class NumberStations : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        // The base SetUp has to run first, since it decides which database is in use. A skip in
        // SetUp also keeps the test body from running.
        if (!onPostgres())
            GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    }
    struct Station
    {
        const char *worker, *role;
        int count;
    };
    // Starts both stations at once and gives what each printed.
    QList<QStringList> runStations(const Station (&stations)[2])
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        exportSessionSettings(env, settings());
        env.remove("SERIALS_TEST_KIND");
        QProcess procs[2];
        // One environment object serves both children. setProcessEnvironment keeps its own copy,
        // so overwriting the three variables in the second pass doesn't change what the first
        // process got.
        for (int i = 0; i < 2; ++i) {
            env.insert("SERIALS_STATION_WKR", QString::fromLatin1(stations[i].worker));
            env.insert("SERIALS_STATION_ROLE", QString::fromLatin1(stations[i].role));
            env.insert("SERIALS_STATION_COUNT", QString::number(stations[i].count));
            procs[i].setProcessEnvironment(env);
            // The test program starts itself. The station test is disabled so that a normal run
            // passes it by, hence the extra flag beside the filter. start() doesn't wait for the
            // child's work, so the two stations overlap.
            procs[i].start(QCoreApplication::applicationFilePath(),
                { "--gtest_also_run_disabled_tests", "--gtest_filter=StorageStation.DISABLED_Run" });
        }
        QList<QStringList> outs;
        for (QProcess &p : procs) {
            // The waits come one after the other, but both processes are already running by then.
            // Each wait allows 300000 ms, five minutes.
            EXPECT_TRUE(p.waitForFinished(300000));
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_EQ(p.exitCode(), 0) << text.toStdString();
            // The test framework prints its own lines around the result, so the marker is searched
            // for; -1 means the station stopped before printing it.
            const qsizetype at = text.indexOf("OUT:");
            EXPECT_GE(at, 0) << text.toStdString();
            // Skips the four characters of "OUT:" and takes the rest of that line: "OUT:0,0"
            // becomes the two entries "0" and "0". A missing marker gives an empty list, while a
            // marker with nothing after it gives one empty entry.
            outs << (at < 0 ? QStringList() : text.mid(at + 4).section(u'\n', 0, 0).split(u','));
        }
        return outs;
    }
};

TEST_F(NumberStations, ASectionSavedUnchangedWhileAnotherStationDrawsNeverGivesANumberTwice)
{
    addSection(QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("000001"),
        QStringLiteral("009999"), QStringLiteral("1"));
    assign(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("001"));
    // Both run 200 rounds so that the saves have many chances to fall between two draws.
    const QList<QStringList> outs = runStations({ { "W1", "draw", 200 }, { "ADM", "save", 200 } });
    ASSERT_EQ(outs.size(), 2);
    const QStringList drawn = outs[0];
    ASSERT_EQ(drawn.size(), 200);
    // A set keeps one copy of each text, so a number drawn twice, or two failed draws, would bring
    // the size below 200.
    EXPECT_EQ(QSet<QString>(drawn.begin(), drawn.end()).size(), 200);
    EXPECT_EQ(outs[1], QStringList(200, QStringLiteral("0")));
    // The counter starts at 000001 and 200 draws move it to 000201. A save that wrote back an
    // older start would leave it lower.
    EXPECT_EQ(rowsOf("SELECT MIN_PROP_NO FROM section_max_number"), QStringList { "000201" });
}

TEST_F(NumberStations, TwoWorkersDrawingFromOneSharedSectionGetDifferentNumbers)
{
    addSection(QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("000001"),
        QStringLiteral("009999"), QStringLiteral("1"));
    assign(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("001"));
    assign(QStringLiteral("W2"), QStringLiteral("01"), QStringLiteral("001"));
    // Both workers move the same counter. The 1000 draws stay well inside the range up to 009999,
    // so running out of numbers can't explain a failure.
    const QList<QStringList> outs = runStations({ { "W1", "draw", 500 }, { "W2", "draw", 500 } });
    ASSERT_EQ(outs.size(), 2);
    QSet<QString> all;
    for (const QStringList &o : outs) {
        EXPECT_EQ(o.size(), 500);
        all.unite(QSet<QString>(o.begin(), o.end()));
    }
    // A failed draw gives an empty string, which would count as one distinct number if it stayed
    // in the set.
    all.remove(QString());
    EXPECT_EQ(all.size(), 1000);
}

TEST_F(NumberStations, AnExclusiveSectionGivenToTwoWorkersAtOnceGoesToOne)
{
    const int rounds = 100;
    // Each round has a category and a section of its own, for instance section E07 in category 07,
    // so the outcome of one round can't influence another. No shared flag is passed, which makes
    // the sections exclusive.
    for (int i = 0; i < rounds; ++i)
        addSection(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("0001"),
            QStringLiteral("0100"));
    const QList<QStringList> outs = runStations({ { "W1", "assign", rounds }, { "W2", "assign", rounds } });
    ASSERT_EQ(outs.size(), 2);
    // The loop below indexes both lists up to rounds, so the sizes must be asserted first.
    ASSERT_EQ(outs[0].size(), rounds);
    ASSERT_EQ(outs[1].size(), rounds);
    for (int i = 0; i < rounds; ++i) {
        // Exactly one "ok" and one refusal are wanted for each section. Two winners, two losers or
        // a "failed" break one of the two counts.
        const QStringList pair { outs[0][i], outs[1][i] };
        EXPECT_EQ(pair.count(QStringLiteral("ok")), 1) << i;
        EXPECT_EQ(pair.count(QStringLiteral("I该财产号区间已分配给他人，请重新选择")), 1) << i;
    }
    // Equal totals of rows and distinct codes show that no section has two assignment rows,
    // whatever the stations reported.
    EXPECT_EQ(
        rowsOf("SELECT count(*), count(DISTINCT SECTION_CODE) FROM section_wkr"), QStringList { "100|100" });
}

TEST_F(NumberStations, OneClassRowMadeTwiceAtOnceIsMadeOnce)
{
    const QList<QStringList> outs = runStations({ { "W1", "classrow", 1 }, { "W2", "classrow", 1 } });
    ASSERT_EQ(outs.size(), 2);
    // value(0) gives an empty string for a station that printed nothing, so the counts below fail
    // instead of an index running out of range.
    const QStringList results { outs[0].value(0), outs[1].value(0) };
    EXPECT_EQ(results.count(QStringLiteral("ok")), 1) << results.join(u' ').toStdString();
    EXPECT_EQ(results.count(QStringLiteral("ECM010")), 1) << results.join(u' ').toStdString();
    // The table is counted as well, since the printed results alone wouldn't show a second row.
    EXPECT_EQ(rowsOf("SELECT count(*) FROM max_class_serial"), QStringList { "1" });
}

} // namespace numberstationsdbtest
