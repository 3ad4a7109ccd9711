// Two workstations on one order line, the second one a process of its own led step by step:
// an issue window left open while the other station checks the issue in adds only what the
// places still lack and says so; a move lands the issue shown where it was chosen after the
// other station changed the line, and an issue the other station deleted is not saved; new
// issues of both stations, one by one or by batches, take positions 1..n without a gap or a
// twin.
#include "IssueWindowTestData.h"

#include "checkin/CheckAllItems.h"
#include "checkin/IssueListEdit.h"
#include "checkin/frmNewBatch.h"
#include "support/Station.h"

#include <QCheckBox>

#include <memory>

namespace {

using namespace issuewindowtest;

const QString kStationTest = QStringLiteral("IssueStation.DISABLED_Steps");

QString shownState(const QWidget &window, const platform::MessageBoxAnswerer &boxes)
{
    return QString(window.isVisible() ? "open" : "closed") + u'|' + boxes.texts().join(u'|');
}

// The second workstation (worker W02) on the line of issueWindowJournal, run by the tests
// below. Its steps, each answered when done:
//   open [periId]          the issue window on the issue, or on a new one without periId
//   issue TEXT             the issue number typed into the window
//   position ENTRY         the entry of the position list chosen
//   count ROW N            N typed into the row's "现分配数" cell
//   ok                     a click on "确认": "open|boxes..." or "closed|boxes..."
//   checkall PERIID        "全部签收" of the issue for L1, as the check-in window runs it
//   delete PERIID          the check-in window's deletion of the issue
//   batch N VOL PLACING ENTRY   the batch dialog opened, N issues of volume VOL typed, the
//                               placement and the position chosen
//   batch-ok               a click on the batch dialog's "确认"
TEST(IssueStation, DISABLED_Steps)
{
    StationSteps steps(QStringLiteral("W02"));
    ASSERT_TRUE(steps.ready());
    platform::MessageBoxAnswerer boxes;
    const Title journal = issueWindowJournal(0, 0);
    const ChkLineKey line { journal.publ, journal.year, journal.no };
    const QString recNo = qEnvironmentVariable("SERIALS_STATION_REC_NO");
    const auto choose = [](QComboBox *box, const QString &entry) {
        box->setFocus();
        QCoreApplication::processEvents();
        return chooseEntry(entry) ? QStringLiteral("chosen") : QStringLiteral("no entry ") + entry;
    };
    std::unique_ptr<frmNewDetail> detail;
    std::unique_ptr<frmNewBatch> batch;
    QStringList step;
    while (steps.next(step)) {
        const QString what = step.value(0);
        boxes.clear();
        if (what == QLatin1String("open")) {
            detail = std::make_unique<frmNewDetail>();
            openIssueWindow(*detail, journal, recNo, step.value(1));
            steps.answer(QStringLiteral("open"));
        } else if (what == QLatin1String("issue")) {
            typeIntoField(detail->txtIssue, step.value(1));
            steps.answer(detail->txtIssue->text());
        } else if (what == QLatin1String("position")) {
            steps.answer(choose(detail->cmbPeriNo, step.value(1)));
        } else if (what == QLatin1String("count")) {
            typeCountCell(*detail, kCpCheckIn, step.value(1).toInt(), step.value(2));
            steps.answer(detail->spdItemInfo->text(kCpCheckIn, step.value(1).toInt()));
        } else if (what == QLatin1String("ok")) {
            clickOn(detail->cmdOk);
            searchtest::settle();
            steps.answer(shownState(*detail, boxes));
        } else if (what == QLatin1String("checkall")) {
            DbResult places;
            ChkCopyRun run { line, QStringLiteral("L1"), recNo, {}, { { step.value(1), {}, {} } } };
            if (intLoadDistPlaces(line, run.Location, places) == 0)
                for (int r = 0; r < places.rowCount; ++r)
                    run.Places << places.text(0, r);
            steps.answer(intCheckAllItems(run, kCheckInCopies) == 0 ? QStringLiteral("done") : g_strErrDesc);
        } else if (what == QLatin1String("delete")) {
            int deleted = 0;
            const int status = intDeleteIssues(
                { line, QStringLiteral("L1"), recNo }, { { step.value(1), {}, {} } }, deleted);
            steps.answer(status == 0 ? QString::number(deleted) : g_strErrDesc);
        } else if (what == QLatin1String("batch")) {
            batch = std::make_unique<frmNewBatch>(nullptr);
            batch->m_strPublcode = line.PublCode;
            batch->m_strPeriOrdYear = line.OrdYear;
            batch->m_strAsordNo = line.AsordNo;
            batch->m_strLocaCode = QStringLiteral("L1");
            batch->m_strMarcRecNo = recNo;
            (void)batch->intLoad();
            batch->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(batch.get()));
            typeIntoField(batch->txtQtyOfYear, step.value(1));
            typeIntoField(batch->txtBegVol, step.value(2));
            typeIntoField(batch->txtBegIssue, QStringLiteral("1"));
            typeIntoField(batch->txtQtyOfVol, step.value(1));
            const QString placing = choose(batch->cmbPeriNo1, step.value(3));
            steps.answer(
                placing == QLatin1String("chosen") ? choose(batch->cmbPeriNo2, step.value(4)) : placing);
        } else if (what == QLatin1String("batch-ok")) {
            clickOn(batch->cmdOK);
            searchtest::settle();
            steps.answer(shownState(*batch, boxes));
        } else {
            steps.answer(QStringLiteral("unknown step ") + what);
        }
    }
}

// A step of the other station and the answer it must give.
struct OtherStep
{
    QStringList step;
    QString answer;
};

class IssueTwoStations : public IssueWindowDb
{
protected:
    // The steps taken by a station started for them, "@1" in a step standing for first.
    void runOtherStation(const std::vector<OtherStep> &steps, const QString &first = QString()) const
    {
        const std::unique_ptr<Station> other = otherStation();
        ASSERT_NE(other, nullptr);
        for (const OtherStep &s : steps)
            EXPECT_EQ(other->ask(QStringList(s.step).replaceInStrings(QStringLiteral("@1"), first)), s.answer)
                << s.step.join(u' ').toStdString();
        ASSERT_TRUE(other->finish()) << other->output().toStdString();
    }
    // A second workstation started on this test's database.
    std::unique_ptr<Station> otherStation() const
    {
        auto s = std::make_unique<Station>(settings(), kStationTest);
        if (!s->start({ { QStringLiteral("SERIALS_STATION_REC_NO"), recNo } }))
            return nullptr;
        return s;
    }
    // The cover issue numbers of the line in position order, each position checked: 1..n,
    // no gap, no twin.
    static QStringList issuesInOrder()
    {
        const QStringList rows
            = texts(QStringLiteral("select peri_no, cover_issue from m_peri_chk_vol order by "
                                   "peri_no, peri_id"));
        QStringList positions, oneToN, issues;
        for (int i = 0; i < rows.size(); ++i) {
            positions << rows[i].section(u'|', 0, 0);
            oneToN << QString::number(i + 1);
            issues << rows[i].section(u'|', 1);
        }
        EXPECT_EQ(positions, oneToN);
        return issues;
    }
};

TEST_F(IssueTwoStations, AnOpenIssueWindowAddsOnlyWhatThePlacesStillLackAfterTheOtherStationCheckedIn)
{
    const struct
    {
        std::vector<OtherStep> other; // what the other station does while the window is open
        QStringList copies; // place:number:state:worker after the save
        QString note; // shown after the save
        const char *what;
    } cases[] = {
        { { { { "checkall", periIdOf(1) }, "done" } },
            { "D1:1:0:W02", "D1:2:0:W02", "D2:1:0:W02", "D2:2:0:W02", "D2:3:0:W02" },
            "本期已保存，但只签收了0册（输入5册）："
            "下列分配地已没有输入的那么多缺额，可能其他工作站已签收了这期的复本或改了分配数。"
            "\n"
            "期刊库：签收0册，输入2册\n现刊阅览：签收0册，输入3册",
            "全部签收 at the other station" },
        { { { { "open", periIdOf(1) }, "open" }, { { "count", "2", "1" }, "1" }, { { "ok" }, "closed|" } },
            { "D1:1:0:B1", "D1:2:0:B1", "D2:1:0:W02", "D2:2:0:B1", "D2:3:0:B1" },
            "本期已保存，但只签收了4册（输入5册）："
            "下列分配地已没有输入的那么多缺额，可能其他工作站已签收了这期的复本或改了分配数。"
            "\n"
            "现刊阅览：签收2册，输入3册",
            "one copy at D2 through the other station's issue window" },
    };
    addTitle(2, 3, 1);
    g_strUserNo = QStringLiteral("B1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from m_peri_item"));
        openDetail(periIdOf(1));
        typeCell(kCpCheckIn, 1, QStringLiteral("2"));
        typeCell(kCpCheckIn, 2, QStringLiteral("3"));
        runOtherStation(c.other);
        boxes.clear();
        clickOk();
        EXPECT_EQ(boxes.texts(), QStringList { c.note });
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(
            texts(QStringLiteral("select dis_location, item_no, item_stat, wkr_no from m_peri_item order by "
                                 "dis_location, item_no")),
            QStringList(c.copies).replaceInStrings(QStringLiteral(":"), QStringLiteral("|")));
    }
}

TEST_F(IssueTwoStations, AMovedIssueLandsWhereChosenAfterTheOtherStationChangedTheLine)
{
    const struct
    {
        int shown; // the issue the window is opened on
        const char *chosen; // the entry of its position list
        std::vector<OtherStep> other; // "@1" stands for the issue at position 1
        QStringList order; // the cover issues in position order after the save
        const char *what;
    } cases[] = {
        { 3, "1 5 1",
            { { { "open" }, "open" }, { { "issue", "9" }, "9" }, { { "position", "1 5 1" }, "chosen" },
                { { "ok" }, "closed|" } },
            { "3", "9", "1", "2", "4", "5" }, "a new issue at position 1, issue 3 moved to 1" },
        { 2, "5 5 5", { { { "delete", "@1" }, "1" } }, { "3", "4", "5", "2" },
            "issue 1 deleted, issue 2 moved to the end, which is now position 4" },
        { 4, "2 5 2", { { { "open" }, "open" }, { { "issue", "9" }, "9" }, { { "ok" }, "closed|" } },
            { "1", "4", "2", "3", "5", "9" }, "a new issue at the end, issue 4 moved to 2" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from m_peri_chk_vol"));
        if (journal.no.isEmpty())
            addTitle(2, 3, 0);
        QList<Issue> five;
        for (int i = 1; i <= 5; ++i)
            five << Issue { QString::number(i), QStringLiteral("2020-01-01") };
        addIssues(journal, five);
        exec(QStringLiteral("update peri_id_counter set last_no=%1").arg(lastIssueId));
        const auto issueAt = [](int periNo) {
            return texts(QStringLiteral("select peri_id from m_peri_chk_vol where peri_no=%1").arg(periNo))
                .value(0);
        };
        const QString moved = issueAt(c.shown);
        const QString first = issueAt(1);
        openDetail(moved);
        d->cmbPeriNo->setFocus();
        ASSERT_TRUE(chooseEntry(QString::fromUtf8(c.chosen)));
        runOtherStation(c.other, first);
        boxes.clear();
        clickOk();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
        EXPECT_EQ(issuesInOrder(), c.order);
        EXPECT_EQ(
            texts(QStringLiteral("select cover_issue from m_peri_chk_vol where peri_id='%1'").arg(moved)),
            QStringList { QString::number(c.shown) });
    }
}

TEST_F(IssueTwoStations, AnIssueDeletedAtTheOtherStationIsNotSavedAndTheWindowKeepsWhatWasTyped)
{
    addTitle(2, 3, 3);
    openDetail(periIdOf(2));
    typeInto(d->txtRemark, QStringLiteral("改"));
    typeCell(kCpCheckIn, 1, QStringLiteral("1"));
    d->cmbPeriNo->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("1 5 1")));
    runOtherStation({ { { "delete", periIdOf(2) }, "1" } });
    boxes.clear();
    clickOk();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("该期已不存在，不能保存。") });
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->txtRemark->text(), QStringLiteral("改"));
    EXPECT_EQ(cell(kCopiesSheet, kCpCheckIn, 1), QStringLiteral("1"));
    EXPECT_EQ(issuesInOrder(), QStringList({ "1", "3" }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_item")), 0);
    EXPECT_EQ(texts(QStringLiteral("select LOG_TYPE from LOG_DETL")), QStringList { "50027" })
        << "only the other station's deletion";
    EXPECT_EQ(count(QStringLiteral("select count(*) from wkr_job_qty")), 0);
}

TEST_F(IssueTwoStations, NewIssuesOfBothStationsAtTheEndOfOneLineTakeOnePositionEach)
{
    constexpr int kRounds = 100;
    addTitle(2, 3, 3);
    std::unique_ptr<Station> stations[2] = { otherStation(), otherStation() };
    ASSERT_NE(stations[0], nullptr);
    ASSERT_NE(stations[1], nullptr);
    // each round both windows are opened on the line as it is, then both saved at once
    for (int round = 0; round < kRounds; ++round) {
        for (int s = 0; s < 2; ++s)
            stations[s]->tell({ QStringLiteral("open") });
        for (int s = 0; s < 2; ++s)
            ASSERT_EQ(stations[s]->answer(), QStringLiteral("open"));
        for (int s = 0; s < 2; ++s)
            ASSERT_EQ(
                stations[s]->ask({ QStringLiteral("issue"), QStringLiteral("%1-%2").arg(s).arg(round) }),
                QStringLiteral("%1-%2").arg(s).arg(round));
        for (int s = 0; s < 2; ++s)
            stations[s]->tell({ QStringLiteral("ok") });
        for (int s = 0; s < 2; ++s)
            ASSERT_EQ(stations[s]->answer(), QStringLiteral("closed|")) << "round " << round;
    }
    for (auto &s : stations)
        ASSERT_TRUE(s->finish()) << s->output().toStdString();
    const QStringList order = issuesInOrder();
    ASSERT_EQ(order.size(), 3 + 2 * kRounds);
    EXPECT_EQ(order.mid(0, 3), QStringList({ "1", "2", "3" }));
    // each station's issues in the order it saved them
    for (int s = 0; s < 2; ++s) {
        const QStringList own = order.filter(QRegularExpression(QStringLiteral("^%1-").arg(s)));
        ASSERT_EQ(own.size(), kRounds);
        for (int round = 0; round < kRounds; ++round)
            EXPECT_EQ(own[round], QStringLiteral("%1-%2").arg(s).arg(round));
    }
}

TEST_F(IssueTwoStations, BatchesOfBothStationsAtOnceTakeOnePositionEach)
{
    constexpr int kBatch = 100;
    const struct
    {
        const char *placing, *entry;
        const char *what;
    } cases[] = {
        { "间隔一期", "1 5 1", "one old issue between new ones from position 1" },
        { "连续排序", "1 5 1", "a block in front of issue 1" },
        { "连续排序", "4", "a block after the last issue" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from m_peri_chk_vol"));
        if (journal.no.isEmpty())
            addTitle(2, 3, 0);
        addIssues(journal, { Issue { "1" }, Issue { "2" }, Issue { "3" } });
        exec(QStringLiteral("update peri_id_counter set last_no=%1").arg(lastIssueId));
        std::unique_ptr<Station> stations[2] = { otherStation(), otherStation() };
        ASSERT_NE(stations[0], nullptr);
        ASSERT_NE(stations[1], nullptr);
        const QString volumes[2] = { QStringLiteral("7"), QStringLiteral("8") };
        for (int s = 0; s < 2; ++s)
            stations[s]->tell({ QStringLiteral("batch"), QString::number(kBatch), volumes[s],
                QString::fromUtf8(c.placing), QString::fromUtf8(c.entry) });
        for (int s = 0; s < 2; ++s)
            ASSERT_EQ(stations[s]->answer(), QStringLiteral("chosen"));
        for (int s = 0; s < 2; ++s)
            stations[s]->tell({ QStringLiteral("batch-ok") });
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(stations[s]->answer(), QStringLiteral("closed|"));
        for (auto &s : stations)
            ASSERT_TRUE(s->finish()) << s->output().toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol")), 3 + 2 * kBatch);
        issuesInOrder();
        // the old issues and each batch keep their own order
        for (const QString &vol : { QStringLiteral("5"), volumes[0], volumes[1] }) {
            const QStringList own = texts(QStringLiteral("select cover_issue from m_peri_chk_vol where "
                                                         "cover_vol='%1' order by peri_no")
                                              .arg(vol));
            const int n = vol == QLatin1String("5") ? 3 : kBatch;
            ASSERT_EQ(own.size(), n) << vol.toStdString();
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(own[i], QString::number(i + 1)) << vol.toStdString();
        }
    }
}

} // namespace
