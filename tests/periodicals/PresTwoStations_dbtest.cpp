// Two workstations entering received items at once, each pressing New and saving in the gift
// window: every item gets a number of its own and no save is refused.

#include "PresTestData.h"

#include "support/DbFixture.h"

#include <QProcess>
#include <QSet>

namespace {

using namespace prestest;

// Run by TwoStationsPressingNewAtOnceGetNumbersOfTheirOwn in processes of its own: in the
// gift window on the exported session, the unit U1 clicked, then SERIALS_PRES_COUNT times New
// and Save, with a title naming the station SERIALS_PRES_STATION.
TEST(PresStation, DISABLED_NewAndSaveItems)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    platform::Database *old = g_objOraDB;
    // The global borrows the connection that db owns, so it has to be put back before db goes out
    // of scope.
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    // The station's name serves as its worker number; the parent test later expects it in
    // resp_wkr.
    state.userNo = qEnvironmentVariable("SERIALS_PRES_STATION");
    LoginStateScope scope(state);
    ordertest::OrderCodeTablesScope codes;
    const DbResult savedMoney = g_varCFMoney;
    g_varCFMoney = g_varMoneyType;
    platform::MessageBoxAnswerer boxes;
    {
        // The inner block destroys the window before the money list and the database pointer it
        // works with are put back.
        frmPresInList w;
        w.resize(1200, 700);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        frmPresInTree *pane = w.m_frmPresInTree;
        QTreeWidgetItem *unit = pane->node(QStringLiteral("AAU1"));
        ASSERT_TRUE(unit);
        unit->parent()->setExpanded(true);
        searchtest::settle();
        searchtest::clickNode(pane->trvYearTree, unit);
        QToolBar *bar = w.dsMain->toolBar(QStringLiteral("tbToolBar"));
        QWidget *newButton = bar->widgetForAction(w.tool("cmdNew"));
        QWidget *saveButton = bar->widgetForAction(w.tool("cmdSave"));
        const int n = qEnvironmentVariableIntValue("SERIALS_PRES_COUNT");
        for (int i = 0; i < n; ++i) {
            clickOn(newButton);
            // Titles run from W01-0 to W01-199 for a count of 200, so they are distinct within a
            // station and between the two.
            w.m_frmPresInDetail->txtTitle->setText(state.userNo + u'-' + QString::number(i));
            clickOn(saveButton);
        }
    }
    g_varCFMoney = savedMoney;
    g_objOraDB = old;
    // The parent test searches this process's standard output for "BOXES:0".
    printf("BOXES:%d\n", int(boxes.texts().size()));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

class PresTwoStations : public PresDb
{
};

TEST_F(PresTwoStations, TwoStationsPressingNewAtOnceGetNumbersOfTheirOwn)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    addUnit(QStringLiteral("U1"), QStringLiteral("中华书局"), QStringLiteral("0"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Hands the test's database settings to the children, which open their session from them with
    // openExportedSession.
    exportSessionSettings(env, settings());
    env.insert(QStringLiteral("SERIALS_PRES_COUNT"), QStringLiteral("200"));
    env.remove(QStringLiteral("SERIALS_TEST_KIND"));
    QProcess stations[2];
    const char *workers[2] = { "W01", "W02" };
    // Both processes are started before either is waited for, so that their saves overlap. The
    // environment is copied into each process, so changing the station for the second leaves the
    // first alone.
    for (int i = 0; i < 2; ++i) {
        env.insert(QStringLiteral("SERIALS_PRES_STATION"), QString::fromLatin1(workers[i]));
        stations[i].setProcessEnvironment(env);
        // The worker test is disabled, so it needs the extra flag to run. The filter keeps a child
        // from running this test too and starting more processes.
        stations[i].start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=PresStation.DISABLED_NewAndSaveItems") });
    }
    for (QProcess &p : stations) {
        // Up to ten minutes for each station.
        ASSERT_TRUE(p.waitForFinished(600000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("BOXES:0"))) << out.toStdString();
    }
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("select doc_id, resp_wkr, title from prsn_exch_detl"), r), 0);
    // Two stations with 200 items each.
    EXPECT_EQ(r.rowCount, 400);
    // Sets drop duplicates: if two items shared a number, numbers would hold fewer than 400.
    QSet<QString> numbers, titles;
    for (int i = 0; i < r.rowCount; ++i) {
        numbers.insert(r.text(0, i));
        titles.insert(r.text(2, i));
        EXPECT_EQ(r.text(0, i).size(), 10);
        // A title such as W01-17 must stand in a row whose resp_wkr is W01.
        EXPECT_TRUE(r.text(2, i).startsWith(r.text(1, i))) << "each station's item under its own worker";
    }
    EXPECT_EQ(numbers.size(), 400);
    EXPECT_EQ(titles.size(), 400);
}

} // namespace
