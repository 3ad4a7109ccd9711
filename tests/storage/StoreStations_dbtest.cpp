// Two workstations sending to their store grids at once, each a process of its own on the
// shared server: two workers of one section sending single issues never get the same
// number, and a worker drawing numbers while another's send of bound volumes holds its
// transaction open is not kept waiting by it.

#include "StoreSendTestData.h"

#include "foundation/PropNo.h"
#include "support/Station.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

namespace storestationsdbtest {

using namespace storagetest;

// The station of worker SERIALS_STATION_WKR:
//   single PLACE   opens "单刊典藏", lists the issues of the place, ticks the first row;
//   volumes        opens "验收典藏", lists the binder's volumes, ticks them all;
//   send           sends the ticked rows and answers the store rows' numbers;
//   draw N         draws N numbers of class 02 and answers the slowest draw in ms, then them;
//   store BINDNO   marks the bound volume stored, as storing it does, and answers "ok".
// Each answers its count of rows or numbers first; messages shown make the answer "boxes:".
TEST(StoreStation, DISABLED_Steps)
{
    StationSteps steps(qEnvironmentVariable("SERIALS_STATION_WKR"));
    ASSERT_TRUE(steps.ready());
    StoreOptionsScope options;
    g_blnAutoProp = true;
    g_blnAutoBarcode = false;
    LIB_RegisterStorageNumberWindows();
    MessageBoxAnswerer boxes;
    QPointer<StoreWindow> window;
    QStringList step;
    while (steps.next(step)) {
        const QString what = step.value(0);
        if (what == QLatin1String("single")) {
            auto *w = qobject_cast<frmOldSnglStore *>(LIB_LoadFeatureWindow(QStringLiteral("frmOldSnglStore")));
            ASSERT_NE(w, nullptr);
            window = w;
            w->show();
            EXPECT_TRUE(pickComboEntry(w->cmbLoca, step.value(1)));
            clickOn(w->cmdSearch);
            clickCell(w->spdSingles, kSnglTick, 1);
            steps.answer(QString::number(w->spdSingles->maxRows()));
        } else if (what == QLatin1String("volumes")) {
            auto *w = qobject_cast<frmOldCheckStore *>(LIB_LoadFeatureWindow(QStringLiteral("frmOldCheckStore")));
            ASSERT_NE(w, nullptr);
            window = w;
            w->show();
            EXPECT_TRUE(pickComboEntry(w->cmbBinder, QStringLiteral("新华装订厂")));
            clickOn(w->cmdSearch);
            clickOn(w->cmdBindSelectAll);
            steps.answer(QString::number(w->spdSingles->maxRows()));
        } else if (what == QLatin1String("send")) {
            if (auto *w = qobject_cast<frmOldSnglStore *>(window.data()))
                clickOn(w->cmbSendStore);
            else if (auto *v = qobject_cast<frmOldCheckStore *>(window.data()))
                clickOn(v->cmdSendStore);
            QStringList numbers;
            for (int r = 1; r <= window->spdStores->maxRows(); ++r)
                numbers << window->spdStores->text(kStorePropNo, r);
            steps.answer(boxes.texts().isEmpty() ? numbers.join(u',') : "boxes:" + boxes.texts().join(u' '));
        } else if (what == QLatin1String("store")) {
            const bool ok = LIB_DB_Execute(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='2' WHERE bind_no=")
                                + LIB_SqlStr(step.value(1)))
                    == 0
                && LIB_DB_Execute(QStringLiteral("UPDATE m_peri_item SET item_stat='B' WHERE remark=")
                       + LIB_SqlStr(step.value(1)))
                    == 0;
            steps.answer(ok ? QStringLiteral("ok") : g_strErrDesc);
        } else if (what == QLatin1String("draw")) {
            QStringList numbers;
            qint64 slowest = 0;
            for (int i = 0; i < step.value(1).toInt(); ++i) {
                QElapsedTimer clock;
                clock.start();
                numbers << strGetNewPropNo(QStringLiteral("02"));
                slowest = std::max(slowest, clock.elapsed());
            }
            steps.answer(QString::number(slowest) + u',' + numbers.join(u','));
        }
    }
    delete window.data();
}

class StoreStations : public StoreWindowsDb
{
protected:
    void SetUp() override
    {
        StoreWindowsDb::SetUp();
        if (!onPostgres())
            GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
        exec(QStringLiteral("UPDATE section_max_number SET share_flag='1'"));
        assign(QStringLiteral("W1"), QStringLiteral("02"), QStringLiteral("S1"));
        assign(QStringLiteral("W2"), QStringLiteral("02"), QStringLiteral("S1"));
    }
    Station *station(const char *worker)
    {
        stations.push_back(std::make_unique<Station>(settings(), QStringLiteral("StoreStation.DISABLED_Steps")));
        EXPECT_TRUE(stations.back()->start({ { QStringLiteral("SERIALS_STATION_WKR"), QString::fromLatin1(worker) } }));
        return stations.back().get();
    }
    // Waits until some session of the server waits for a lock; false after a minute.
    static bool someoneWaits()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            if (rowsOf(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")) != QStringList { "0" })
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    std::vector<std::unique_ptr<Station>> stations;
};

TEST_F(StoreStations, TwoWorkersOfOneSectionSendingSingleIssuesAtOnceNeverShareANumber)
{
    QList<std::tuple<QString, QString, QString>> copies;
    for (int i = 0; i < 200; ++i) {
        copies.append({ QStringLiteral("00001"), QStringLiteral("00001"), QStringLiteral("0") });
        copies.append({ QStringLiteral("00002"), QStringLiteral("00002"), QStringLiteral("1") });
    }
    addSingleIssue(QStringLiteral("A-1"), QStringLiteral("0000000001"), QStringLiteral("单刊甲"),
        QStringLiteral("S00001"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"), copies);
    Station *one = station("W1");
    Station *two = station("W2");
    EXPECT_EQ(one->ask({ "single", "00001" }), "1");
    EXPECT_EQ(two->ask({ "single", "00002" }), "1");
    one->tell({ "send" });
    two->tell({ "send" });
    const QStringList first = one->answer().split(u',');
    const QStringList second = two->answer().split(u',');
    EXPECT_EQ(first.size(), 200) << first.join(u' ').left(200).toStdString();
    EXPECT_EQ(second.size(), 200) << second.join(u' ').left(200).toStdString();
    QSet<QString> all(first.begin(), first.end());
    all.unite(QSet<QString>(second.begin(), second.end()));
    all.remove(QString());
    EXPECT_EQ(all.size(), 400) << "no number in both grids, none empty";
    ASSERT_TRUE(one->finish()) << one->output().toStdString();
    ASSERT_TRUE(two->finish()) << two->output().toStdString();
}

// The send's transaction is held open at its volume update by a lock this test keeps, while
// the other worker draws from the same section.
TEST_F(StoreStations, DrawsOfAnotherWorkerDoNotWaitForASendOfVolumes)
{
    for (int i = 1; i <= 200; ++i)
        addBoundVolume(QStringLiteral("B1%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("B1"),
            QStringLiteral("0"), QStringLiteral("3"));
    exec(QStringLiteral("CREATE FUNCTION t_hold_send() RETURNS trigger AS $$ BEGIN PERFORM pg_advisory_lock(7701); "
                        "PERFORM pg_advisory_unlock(7701); RETURN NULL; END $$ LANGUAGE plpgsql"));
    exec(QStringLiteral("CREATE TRIGGER t_hold_send BEFORE UPDATE ON m_peri_bind_detl FOR EACH STATEMENT "
                        "EXECUTE FUNCTION t_hold_send()"));
    Station *sender = station("W1");
    Station *drawer = station("W2");
    EXPECT_EQ(sender->ask({ "volumes" }), "200");
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT pg_advisory_lock(7701)")).size(), 1);
    sender->tell({ "send" });
    ASSERT_TRUE(someoneWaits()) << "the send reached its volume update";
    const QStringList drawn = drawer->ask({ "draw", "50" }).split(u',');
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT pg_advisory_unlock(7701)")).size(), 1);
    const QStringList sent = sender->answer().split(u',');
    ASSERT_EQ(drawn.size(), 51);
    EXPECT_LT(drawn.front().toInt(), 200) << "the slowest draw, in ms";
    EXPECT_EQ(sent.size(), 200);
    QSet<QString> all(sent.begin(), sent.end());
    for (qsizetype i = 1; i < drawn.size(); ++i)
        all.insert(QStringLiteral("QK") + drawn[i]);
    all.remove(QString());
    EXPECT_EQ(all.size(), 250);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM m_peri_bind_detl WHERE bound_flag='1'")),
        QStringList { "200" });
    ASSERT_TRUE(sender->finish()) << sender->output().toStdString();
    ASSERT_TRUE(drawer->finish()) << drawer->output().toStdString();
}

} // namespace storestationsdbtest
