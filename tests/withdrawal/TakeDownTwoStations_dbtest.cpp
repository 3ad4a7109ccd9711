// Two workstations taking down the same ticked rows at the same moment, one into '2' and
// the other into '8', each asking for more copies than the shelf holds: each copy moves once,
// into the state its own station asked for, and together they move every shelf copy.

#include "WithdrawalTestData.h"

#include "server/Schema.h"

#include <QProcess>
#include <QThread>

namespace takedowntwostationsdbtest {

using namespace withdrawaltest;

constexpr int kDownRounds = 100;
constexpr int kShelfCopies = 4;
constexpr int kAskedCopies = 3; // by each station: 6 asked of 4 on the shelf

// Run by TwoStationsTakingDownTheSameRowsMoveEachCopyOnce in processes of its own: for each
// issue of SERIALS_DOWN_ISSUES waits at the gate for the other station, then takes the issue's
// row down as worker SERIALS_DOWN_WKR with its count in column SERIALS_DOWN_COLUMN, and prints
// the copies it moved.
TEST(TakeDownStation, DISABLED_TakeDownTheSameRows)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    state.userNo = qEnvironmentVariable("SERIALS_DOWN_WKR");
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    const QStringList issues = qEnvironmentVariable("SERIALS_DOWN_ISSUES").split(u',');
    const int count = qEnvironmentVariable("SERIALS_DOWN_COUNT").toInt();
    int moved = 0, failures = 0;
    for (int round = 0; round < issues.size(); ++round) {
        if (LIB_DB_Execute(QStringLiteral("insert into t_down_gate (round_no, wkr_no) values (%1, %2)")
                               .arg(round)
                               .arg(LIB_SqlStr(state.userNo)))
            != 0) {
            ++failures;
            continue;
        }
        for (int wait = 0; wait < 20000; ++wait) {
            DbResult ready;
            if (LIB_DB_Select(
                    QStringLiteral("select count(*) from t_down_gate where round_no=%1").arg(round), ready)
                    != 0
                || ready.value(0, 0).toInt() >= 2)
                break;
            QThread::usleep(200);
        }
        TakeDownRow row;
        row.PeriId = issues[round];
        row.Location = QStringLiteral("L1");
        row.DisLocation = QStringLiteral("D1");
        row.PublCode = QStringLiteral("P1");
        row.OrdYear = QStringLiteral("202401");
        row.AsordNo = QStringLiteral("A1");
        row.Cover = QStringLiteral("1卷%1期").arg(round);
        row.Shelf = kShelfCopies;
        row.Counts[count] = kAskedCopies;
        DownPassOutcome out;
        if (enmTakeDownPass({ row }, false, out) != DownPassStatus::Done) {
            ++failures;
            continue;
        }
        moved += out.Moved;
    }
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    printf("MOVED:%d,%d\n", moved, failures);
}

class TakeDownTwoStations : public WithdrawalDb
{
};

TEST_F(TakeDownTwoStations, TwoStationsTakingDownTheSameRowsMoveEachCopyOnce)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    checkintest::Title line;
    addTitle(line, QStringLiteral("A1"), QStringLiteral("并发刊"), QStringLiteral("0317-8471"));
    QStringList issues;
    for (int r = 0; r < kDownRounds; ++r) {
        const QString id = addIssue(line, QStringLiteral("1"), QString::number(r));
        QList<Copy> copies;
        for (int c = 1; c <= kShelfCopies; ++c)
            copies << copyOf(c, c % 2 ? "0" : "1");
        addCopies(id, copies);
        issues << id;
    }
    ASSERT_TRUE(server::createTable(*g_objOraDB,
        server::TableDef(QStringLiteral("t_down_gate"))
            .integer(QStringLiteral("round_no"))
            .text(QStringLiteral("wkr_no"), 20)))
        << g_objOraDB->lastError().toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert(QStringLiteral("SERIALS_DOWN_ISSUES"), issues.join(u','));
    env.remove(QStringLiteral("SERIALS_TEST_KIND"));
    QProcess stations[2];
    // W01 takes copies down ('2', column 9), W02 marks them lost ('8', column 10)
    const char *workers[2] = { "W01", "W02" };
    const char *counts[2] = { "0", "1" };
    const char *targets[2] = { "2", "8" };
    for (int i = 0; i < 2; ++i) {
        env.insert(QStringLiteral("SERIALS_DOWN_WKR"), QString::fromLatin1(workers[i]));
        env.insert(QStringLiteral("SERIALS_DOWN_COUNT"), QString::fromLatin1(counts[i]));
        stations[i].setProcessEnvironment(env);
        stations[i].start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=TakeDownStation.DISABLED_TakeDownTheSameRows") });
    }
    int moved[2] = {};
    for (int i = 0; i < 2; ++i) {
        QProcess &p = stations[i];
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        const qsizetype at = out.indexOf(QStringLiteral("MOVED:"));
        ASSERT_GE(at, 0) << out.toStdString();
        const QStringList figures = out.mid(at + 6).section(u'\n', 0, 0).split(u',');
        ASSERT_EQ(figures.size(), 2);
        moved[i] = figures[0].toInt();
        EXPECT_EQ(figures[1].toInt(), 0) << workers[i] << ": no round failed";
    }
    printf("stations moved %d and %d copies\n", moved[0], moved[1]);
    // no copy is left on the shelf, every copy is in one of the two asked states, and each
    // station's copies are in its own state
    DbResult byState;
    ASSERT_EQ(LIB_DB_Select(
                  QStringLiteral("select item_stat, count(*) from m_peri_item group by item_stat order by "
                                 "item_stat"),
                  byState),
        0);
    QHash<QString, int> inState;
    for (int r = 0; r < byState.rowCount; ++r)
        inState[byState.text(0, r)] = byState.value(1, r).toInt();
    EXPECT_EQ(inState.value(QStringLiteral("0")) + inState.value(QStringLiteral("1")), 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(inState.value(QString::fromLatin1(targets[i])), moved[i]) << workers[i];
    EXPECT_EQ(moved[0] + moved[1], kDownRounds * kShelfCopies);
    // in every round each station found at most the copies it asked for
    DbResult rounds;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("select max(n) from (select peri_id, item_stat, count(*) as n from "
                                     "m_peri_item group by peri_id, item_stat) t"),
            rounds),
        0);
    EXPECT_LE(rounds.value(0, 0).toInt(), kAskedCopies);
    EXPECT_GT(std::min(moved[0], moved[1]), 0) << "both stations moved copies";
}

} // namespace
