// Taking copies down and back in the take-down window as a user does: the copies each count
// moves, the log and workload rows, the refusal of an allocation beyond the shelf copies and
// a failure late in the pass, after which the list is as it was.

#include "WithdrawalTestData.h"

#include "server/Catalog.h"
#include "shell/CommandTable.h"

namespace takedownwindowdbtest {

using namespace withdrawaltest;

// Gives each test one title with two issues and six copies at 期刊库. The first issue has volume,
// number and copies in both shelf states; the second has no volume, so its texts take the other
// path.
class TakeDownWindow : public WithdrawalDb
{
protected:
    void SetUp() override
    {
        WithdrawalDb::SetUp();
        recNo = addTitle(line, QStringLiteral("A1"), QStringLiteral("过刊甲"), QStringLiteral("0317-8471"));
        issue = addIssue(line, QStringLiteral("12"), QStringLiteral("3"));
        // States '0' and '1' both count as on the shelf, so this issue is listed with 4 shelf
        // copies although the states alternate.
        addCopies(issue, { copyOf(1, "0"), copyOf(2, "1"), copyOf(3, "0"), copyOf(4, "1") });
        second = addIssue(line, QString(), QStringLiteral("4"));
        addCopies(second, { copyOf(1, "0"), copyOf(2, "0") });
    }

    // Call openDown() first, as the tests here do, because this works on dw. With these rows the
    // search lists the first issue as row 1 and the second as row 2.
    void searchPlace()
    {
        choosePlace(dw->lstLoca, QStringLiteral("期刊库"));
        click(dw->cmdSearch);
    }

    checkintest::Title line;
    QString recNo, issue, second;
};

TEST_F(TakeDownWindow, TakesTheHighestShelfCopiesDownAndTheLowestBack)
{
    openDown();
    MessageBoxAnswerer boxes;
    searchPlace();
    ASSERT_EQ(column(dw->spdDetail, kDownCover), (QStringList { "12卷3期", "4期" }));
    ASSERT_EQ(column(dw->spdDetail, kDownShelf), (QStringList { "4", "2" }));
    tickRow(dw->spdDetail, kDownTick, 1);
    // Two of four copies are asked for. The pass starts from the highest copy number, so 4 and 3
    // go to state '2' while 1 and 2 keep the states they had.
    typeCount(dw->spdDetail, kDownTaken, 1, 2);
    click(dw->cmdTakedown);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I下架完成！")) });
    EXPECT_EQ(states(issue), (QStringList { "1:0:", "2:1:", "3:2:", "4:2:" }));
    EXPECT_EQ(states(second), (QStringList { "1:0:", "2:0:" })) << "an unticked row is left alone";
    const QString publ = strGetPublName(QStringLiteral("P1"));
    // One log row is written per issue moved, not per copy: two copies went down, yet a single
    // 50034 row is expected.
    EXPECT_EQ(logRows(QStringLiteral("50034")),
        QStringList { QStringLiteral("%1|%2:202401|A1:总馆|期刊库:12:3").arg(recNo, publ) });
    // a title and the row's shelf copies, not the copies moved
    EXPECT_EQ(workload(QStringLiteral("509")), QStringLiteral("1/4"));
    // The handled row leaves the list and the unticked one moves up to row 1, so row numbers used
    // before the pass no longer hold after it.
    EXPECT_EQ(column(dw->spdDetail, kDownCover), QStringList { "4期" });
    EXPECT_EQ(dw->spdDetail->text(0, 0), QStringLiteral("1"));

    // the taken-down view: a take-back of one copy from '2' moves copy 3 back
    click(dw->optShowType[1]);
    // Choosing the other view is followed by a new search, which fills the list with what is now
    // taken down.
    click(dw->cmdSearch);
    ASSERT_EQ(dw->spdDetail->maxRows(), 1);
    EXPECT_EQ(dw->spdDetail->text(kDownTick, 0), QStringLiteral("是否取回"));
    EXPECT_EQ(dw->spdDetail->text(kDownTaken, 1), QStringLiteral("2"));
    tickRow(dw->spdDetail, kDownTick, 1);
    typeCount(dw->spdDetail, kDownTaken, 1, 1);
    boxes.clear();
    click(dw->cmdUndo);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I取回完成！")) });
    // Copy 3 was '0' before it went down but returns as '1': a take-back does not restore the
    // earlier shelf state. Copy 4 stays at '2' because one copy was asked for and the lowest goes
    // first.
    EXPECT_EQ(states(issue), (QStringList { "1:0:", "2:1:", "3:1:", "4:2:" }));
    EXPECT_EQ(logRows(QStringLiteral("50035")),
        QStringList { QStringLiteral("%1|%2:202401|A1:总馆|期刊库:12:3").arg(recNo, publ) });
    EXPECT_EQ(workload(QStringLiteral("509")), QStringLiteral("1/4")) << "a take-back adds no workload";
    // The row goes from the list even though copy 4 is still taken down; another search would be
    // needed to see it again.
    EXPECT_EQ(dw->spdDetail->maxRows(), 0);
}

TEST_F(TakeDownWindow, EachCountGoesToItsStateAndAnIssueWithoutVolumeLogsItsText)
{
    openDown();
    MessageBoxAnswerer boxes;
    searchPlace();
    // row 1: one copy to each of lost, scrapped, given away and exchanged; row 2: two asked
    // for and both on the shelf, a third count finds nothing more
    tickRow(dw->spdDetail, kDownTick, 1);
    // The taken count starts at the row's shelf copies, here 4. Left alone it would make 4 + 4 = 8
    // with the four counts below, more than the shelf holds, and the pass would be refused.
    typeCount(dw->spdDetail, kDownTaken, 1, 0);
    for (int c = kDownLost; c <= kDownExchanged; ++c)
        typeCount(dw->spdDetail, c, 1, 1);
    // No count is typed for this row, so its starting value of 2 stands and both copies go to '2'.
    tickRow(dw->spdDetail, kDownTick, 2);
    click(dw->cmdTakedown);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I下架完成！")) });
    // the highest copy goes to the first count's state
    EXPECT_EQ(states(issue), (QStringList { "1:7:", "2:6:", "3:9:", "4:8:" }));
    EXPECT_EQ(states(second), (QStringList { "1:2:", "2:2:" }));
    const QStringList logged = logRows(QStringLiteral("50034"));
    ASSERT_EQ(logged.size(), 2);
    // Without a volume the whole text 4期 stands in the volume's place and the issue's place stays
    // empty, hence the closing colon.
    EXPECT_TRUE(logged.contains(
        QStringLiteral("%1|%2:202401|A1:总馆|期刊库:4期:").arg(recNo, strGetPublName(QStringLiteral("P1")))))
        << logged.join(u'\n').toStdString();
    // Both issues belong to the same title, yet the first figure is 2: it counts rows. The second
    // is 4 + 2 shelf copies.
    EXPECT_EQ(workload(QStringLiteral("509")), QStringLiteral("2/6"));

    // every taken-down state comes back to '1', the lowest first
    click(dw->optShowType[1]);
    click(dw->cmdSearch);
    ASSERT_EQ(column(dw->spdDetail, kDownCover), (QStringList { "12卷3期", "4期" }));
    // The first issue is listed although none of its copies is at '2'; its four copies sit in the
    // other states, so this column reads 0.
    EXPECT_EQ(dw->spdDetail->text(kDownTaken, 1), QStringLiteral("0"));
    click(dw->cmdSelectAll);
    boxes.clear();
    click(dw->cmdUndo);
    EXPECT_EQ(states(issue), (QStringList { "1:1:", "2:1:", "3:1:", "4:1:" }));
    EXPECT_EQ(states(second), (QStringList { "1:1:", "2:1:" }));
}

TEST_F(TakeDownWindow, AnAllocationBeyondTheShelfCopiesRefusesThePass)
{
    openDown();
    MessageBoxAnswerer boxes;
    searchPlace();
    const QString before = everything();
    click(dw->cmdSelectAll);
    // Row 2 now asks for 2 + 1 = 3 copies of the 2 on its shelf. Row 1 is in order, but one bad
    // row stops the pass for both.
    typeCount(dw->spdDetail, kDownLost, 2, 1);
    boxes.clear();
    click(dw->cmdTakedown);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("下架总数与下架分配数不等，请确认！") });
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(dw->spdDetail->maxRows(), 2);
    // The typed count and the ticks survive the refusal, so the user can correct the number and
    // try again.
    EXPECT_EQ(dw->spdDetail->text(kDownLost, 2), QStringLiteral("1"));
    EXPECT_EQ(dw->tickedRowNumbers(), (QList<int> { 1, 2 }));
}

TEST_F(TakeDownWindow, AFailingWorkloadLeavesEveryCopyAndEveryRowAsTheyWere)
{
    openDown();
    MessageBoxAnswerer boxes;
    searchPlace();
    click(dw->cmdSelectAll);
    typeCount(dw->spdDetail, kDownTaken, 1, 3);
    const QString before = everything();
    // Copied by value, because the catalog entry that the pointer leads to is about to be
    // replaced.
    const server::Procedure original
        = *server::Catalog::instance().findProcedure(QStringLiteral("XT_wkr_job_qty"));
    // The catalog is shared by the whole process, so the real procedure has to come back even when
    // an ASSERT leaves the test early. A destructor does that on each way out, and it is set up
    // before the replacement is made.
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { original };
    server::Catalog::instance().procedure(original.name, original.argCount,
        [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("workload refused")); });
    boxes.clear();
    click(dw->cmdTakedown);
    // the database error's report, and nothing else
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(everything(), before);
    // Equal tables alone would not show that the transaction was ended; one left open would reach
    // into the next piece of work.
    EXPECT_FALSE(g_objOraDB->inTransaction());
    ASSERT_EQ(dw->spdDetail->maxRows(), 2);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_FALSE(dw->spdDetail->rowHidden(r));
        EXPECT_EQ(dw->spdDetail->value(kDownTick, r).toInt(), 1);
    }
    EXPECT_EQ(dw->spdDetail->text(kDownTaken, 1), QStringLiteral("3"));
}

// A fixture of its own, so that the command test runs without the title and copies that
// TakeDownWindow adds.
class TakeDownCommand : public WithdrawalDb
{
};

TEST_F(TakeDownCommand, TheDispatcherOpensOneSharedWindowOfEach)
{
    LIB_RegisterTakeDownWindow();
    LIB_RegisterFinalDealWindow();
    const struct
    {
        const char *key, *window, *right;
    } commands[] = { { "tbOldDown", "frmOldTakeDown", "5034" }, { "mnuOldDown", "frmOldTakeDown", "5034" },
        { "mnuOldDeal", "frmOldFinal", "5038" } };
    // Two commands, tbOldDown and mnuOldDown, lead to the same window under the same right, so the
    // table has three keys for two windows.
    for (const auto &c : commands) {
        SCOPED_TRACE(c.key);
        const CommandEntry *entry = LIB_FindCommand(QString::fromLatin1(c.key));
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->window, c.window);
        EXPECT_STREQ(entry->right, c.right);
        EXPECT_TRUE(LIB_FeatureWindowBuilt(QString::fromLatin1(c.window)));
    }
    QWidget *down = LIB_LoadFeatureWindow(QStringLiteral("frmOldTakeDown"));
    ASSERT_NE(dynamic_cast<frmOldTakeDown *>(down), nullptr);
    // A second load must give the same pointer, not a second window.
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmOldTakeDown")), down);
    QWidget *final = LIB_LoadFeatureWindow(QStringLiteral("frmOldFinal"));
    ASSERT_NE(dynamic_cast<frmOldFinal *>(final), nullptr);
    EXPECT_EQ(final->windowTitle(), QStringLiteral("过刊处理"));
    EXPECT_EQ(down->windowTitle(), QStringLiteral("过刊下架"));
    delete down;
    delete final;
    // The registrations outlast this test, so both names are set back to null once the windows are
    // deleted.
    LIB_RegisterFeatureWindow(QStringLiteral("frmOldTakeDown"), nullptr);
    LIB_RegisterFeatureWindow(QStringLiteral("frmOldFinal"), nullptr);
}

} // namespace
