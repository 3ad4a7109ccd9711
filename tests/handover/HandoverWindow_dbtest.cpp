// The handover window as a user works it: a place clicked, the search run, rows ticked,
// copies handed over and taken back, the tables checked after each step.

#include "HandoverTestData.h"

#include "printing/PrintTable.h"
#include "shell/CommandTable.h"
#include "support/NulSearchText.h"

#include <QHeaderView>

namespace {

using namespace handovertest;

// Works the handover window with clicks and keys against a test database and compares the copies,
// the log rows, the workload figures and the grid after each step. SetUp leaves three waiting
// copies of one issue, and the window tests start from there. A test calls openTrans first,
// because tw refers to the window it opens, then picks a place, searches, ticks rows and presses a
// button. MessageBoxAnswerer gathers the texts of the message boxes, so a test clears it before a
// step whose messages it compares. The last test uses a fixture without these copies and checks
// how the window is registered and opened.
class HandoverWindow : public HandoverDb
{
protected:
    void SetUp() override
    {
        HandoverDb::SetUp();
        line.no = QStringLiteral("A1");
        line.title = QStringLiteral("现刊甲");
        line.issn = QStringLiteral("1111-1111");
        // The subscriber takes 3 copies for one place with the label K-7. The tests find that
        // label again in the grid and search for it in lower case.
        line.subscribers
            = { { QStringLiteral("L1"), 3, { { QStringLiteral("D1"), QStringLiteral("K-7") } } } };
        // The record number is kept because the expected log line begins with it.
        recNo = addSentTitle(line);
        // The issue id is kept for copies(), which reads the state of the issue's copies. Since
        // the check-in times differ, a search shows the three copies as two rows, one for copy 1
        // and one standing for copies 2 and 3.
        issue = addIssue(line, QStringLiteral("12"), QStringLiteral("5"));
        // copy 1 checked in on one day, copies 2 and 3 on the next
        addCopies(issue,
            { copyOf(1, "0", "2024-03-01 10:00:00"), copyOf(2, "0", "2024-03-02 09:00:00"),
                copyOf(3, "0", "2024-03-02 09:00:00") });
    }

    // The refusal of every update that would move copy `itemNo` (another statement's failure).
    void refuseMovingCopy(int itemNo)
    {
        // PostgreSQL triggers call a function, so it is created before the trigger that names it.
        // SQLite takes the RAISE in the trigger body itself. A failing ASSERT leaves just this
        // helper, and the calling test goes on.
        if (onPostgres()) {
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral(
                "CREATE FUNCTION t_refuse_copy() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'copy refused'; "
                "END $$ LANGUAGE plpgsql")))
                << g_objOraDB->lastError().toStdString();
            ASSERT_TRUE(g_objOraDB->execute(
                QStringLiteral("CREATE TRIGGER t_refuse_copy BEFORE UPDATE ON m_peri_item FOR EACH ROW WHEN "
                               "(NEW.item_no=%1) EXECUTE FUNCTION t_refuse_copy()")
                    .arg(itemNo)))
                << g_objOraDB->lastError().toStdString();
        } else {
            // ABORT undoes the refused statement but leaves the transaction open with its earlier
            // updates, so getting those back depends on a rollback by the code under test.
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral(
                "CREATE TRIGGER t_refuse_copy BEFORE UPDATE ON m_peri_item WHEN NEW.item_no=%1 "
                "BEGIN SELECT RAISE(ABORT, 'copy refused'); END")
                                                .arg(itemNo)))
                << g_objOraDB->lastError().toStdString();
        }
    }

    // A click on the header cell of grid column col.
    void clickHeader(int col)
    {
        QHeaderView *h = tw->spdDetail->horizontalHeader();
        // Grid columns count from 1 and header sections from 0, hence col - 1. The click goes to
        // the middle of the section, because near an edge the header would take it as the start of
        // a resize.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2));
        searchtest::settle();
    }

    QStringList doneDates() const
    {
        // The entries are taken in list order, so a comparison also checks the sorting: "<不定>"
        // first, then the newest date.
        QStringList out;
        for (int i = 0; i < tw->cmbDoneDate->count(); ++i)
            out << tw->cmbDoneDate->itemText(i);
        return out;
    }

    // Kept as a member so that a test can copy it and change the number and title to get a second
    // title with the same subscriber.
    checkintest::Title line;
    QString recNo;
    QString issue;
};

TEST_F(HandoverWindow, HandsOverTheHighestWaitingCopiesAndTakesBackTheLowestHandedOver)
{
    openTrans();
    // The window opens on the tab of waiting copies, where handing over is possible and taking
    // back is not.
    EXPECT_EQ(tw->windowTitle(), QStringLiteral("现刊交接"));
    EXPECT_TRUE(tw->cmdTrans->isEnabled());
    EXPECT_FALSE(tw->cmdUndo->isEnabled());
    MessageBoxAnswerer boxes;
    clickPlace(QStringLiteral("期刊库"));
    clickButton(tw->cmdSearch);
    // A row reads as number of copies, check-in time and handover date, joined by "@". The last
    // part is empty while the copies wait.
    ASSERT_EQ(gridRows(), (QStringList { "1@2024-03-01 10:00:00@", "2@2024-03-02 09:00:00@" }));
    // Cell (0,0) shows the number of rows listed, here 2. It follows the grid down to 1 after the
    // handover.
    EXPECT_EQ(tw->spdDetail->text(0, 0), QStringLiteral("2"));
    EXPECT_EQ(tw->spdDetail->text(kTransCover, 2), QStringLiteral("12卷5期"));
    EXPECT_EQ(tw->spdDetail->text(kTransSubName, 2), QStringLiteral("总馆"));
    EXPECT_EQ(tw->spdDetail->text(kTransPlaceName, 2), QStringLiteral("期刊库"));
    EXPECT_EQ(tw->spdDetail->text(kTransLabel, 2), QStringLiteral("K-7"));
    EXPECT_EQ(tw->spdDetail->text(kTransTitle, 2), QStringLiteral("现刊甲"));

    tick(2);
    clickButton(tw->cmdTrans);
    EXPECT_EQ(boxes.texts(),
        QStringList {
            LIB_MsgShownText(QStringLiteral("I交接完成！交接 2 本；0 本已不在未交接状态，未交接。")) });
    // Row 2 stands for 2 copies, so the two highest waiting numbers go, 3 and then 2, both with
    // today's date. Copy 1 keeps its state and has no date.
    EXPECT_EQ(copies(issue), (QStringList { "1:0:", "2:1:" + today, "3:1:" + today }));
    // The same line is expected for the handover and for taking back; the two are told apart by
    // their log codes, 50030 and 50031.
    const QString logged
        = QStringLiteral("%1|%2:202401|A1:总馆|期刊库:12:5").arg(recNo, strGetPublName("P1"));
    EXPECT_EQ(logRows(QStringLiteral("50030")), QStringList { logged });
    // The first figure counts rows and the second copies: one row of 2 copies gives 1/2, and the
    // single copy handed over later makes it 2/3.
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("1/2"));
    // the handed-over row has left the grid, the other stays unticked
    EXPECT_EQ(gridRows(), QStringList { "1@2024-03-01 10:00:00@" });
    EXPECT_EQ(tw->spdDetail->text(0, 0), QStringLiteral("1"));

    // those two went over on an earlier day; the last copy goes today
    exec(QStringLiteral("update m_peri_item set conn_date='2024-03-05' where item_stat='1'"));
    boxes.clear();
    tick(1);
    clickButton(tw->cmdTrans);
    EXPECT_EQ(copies(issue), (QStringList { "1:1:" + today, "2:1:2024-03-05", "3:1:2024-03-05" }));
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("2/3"));

    // the handed-over tab lists a row per handover date; taking back today's row moves the
    // lowest-numbered handed-over copy back, without its handover date
    clickTab(kTransHanded);
    EXPECT_FALSE(tw->cmdTrans->isEnabled());
    EXPECT_TRUE(tw->cmdUndo->isEnabled());
    EXPECT_EQ(tw->spdDetail->text(kTransTick, 0), QStringLiteral("是否取回"));
    clickButton(tw->cmdSearch);
    // The row with the older handover date comes first, so today's copy is row 2.
    ASSERT_EQ(
        gridRows(), (QStringList { "2@2024-03-02 09:00:00@2024-03-05", "1@2024-03-01 10:00:00@" + today }));
    boxes.clear();
    tick(2);
    clickButton(tw->cmdUndo);
    EXPECT_EQ(boxes.texts(),
        QStringList {
            LIB_MsgShownText(QStringLiteral("I取回完成！取回 1 本；0 本已不在已交接状态，未取回。")) });
    EXPECT_EQ(copies(issue), (QStringList { "1:0:", "2:1:2024-03-05", "3:1:2024-03-05" }));
    EXPECT_EQ(logRows(QStringLiteral("50031")), QStringList { logged });
    // Taking a copy back is logged but does not lower the handover workload, which stays at 2/3.
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("2/3"));
    EXPECT_EQ(gridRows(), QStringList { "2@2024-03-02 09:00:00@2024-03-05" });
}

TEST_F(HandoverWindow, TakingBackMovesTheLowestHandedOverCopyWhateverTheRowsDate)
{
    // Copies 2 and 3 get different handover dates, so the row ticked later and the lowest
    // handed-over copy no longer coincide. Copy 1 stays waiting and must be passed over.
    exec(QStringLiteral("update m_peri_item set item_stat='1', conn_date='2024-03-05' where item_no=2"));
    exec(QStringLiteral("update m_peri_item set item_stat='1', conn_date='2024-03-06', "
                        "chk_date='2024-03-03 08:00:00' where item_no=3"));
    openTrans();
    MessageBoxAnswerer boxes;
    clickTab(kTransHanded);
    EXPECT_EQ(doneDates(), (QStringList { "<不定>", "2024-03-06", "2024-03-05" }));
    clickPlace(QStringLiteral("期刊库"));
    clickButton(tw->cmdSearch);
    ASSERT_EQ(
        gridRows(), (QStringList { "1@2024-03-02 09:00:00@2024-03-05", "1@2024-03-03 08:00:00@2024-03-06" }));
    tick(2);
    clickButton(tw->cmdUndo);
    // The ticked row is the one of 2024-03-06, which is copy 3, yet copy 2 goes back because it
    // has the lowest number among those handed over.
    EXPECT_EQ(copies(issue), (QStringList { "1:0:", "2:0:", "3:1:2024-03-06" }));
    DbResult nulls;
    // copies() shows an empty date, which does not tell NULL from an empty text, so the column is
    // queried for NULL directly.
    ASSERT_EQ(
        LIB_DB_Select(
            QStringLiteral("select count(*) from m_peri_item where item_no=2 and conn_date is null"), nulls),
        0);
    EXPECT_EQ(nulls.value(0, 0).toInt(), 1);
    EXPECT_EQ(logRows(QStringLiteral("50031")).size(), 1);
    // Nothing was handed over through the window, and taking back writes no figure of its own.
    EXPECT_EQ(workload(QStringLiteral("507")), QString());
    // a handover date range in which nothing was handed over leaves the list with "<不定>" alone
    tw->chkDealDate->setFocus();
    // Space toggles the check box that has the focus, which switches the date range on.
    pressKey(Qt::Key_Space);
    searchtest::settle();
    EXPECT_TRUE(tw->cmbDoneDate->isEnabled());
    EXPECT_EQ(doneDates(), QStringList { "<不定>" });
}

TEST_F(HandoverWindow, AFailingCopyStatementLeavesEveryCopyAndTheGridAsTheyWere)
{
    openTrans();
    MessageBoxAnswerer boxes;
    clickPlace(QStringLiteral("期刊库"));
    clickButton(tw->cmdSearch);
    ASSERT_EQ(tw->spdDetail->maxRows(), 2);
    // copy 3 moves first, the statement for copy 2 is refused
    refuseMovingCopy(2);
    tick(2);
    clickButton(tw->cmdTrans);
    // One message appears, and it must not be the one that reports completion.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(boxes.texts()[0].contains(QStringLiteral("完成"))) << boxes.texts()[0].toStdString();
    // Copy 3 had already been updated when copy 2 was refused, so "3:0:" shows that the whole
    // handover was rolled back.
    EXPECT_EQ(copies(issue), (QStringList { "1:0:", "2:0:", "3:0:" }));
    EXPECT_TRUE(logRows(QStringLiteral("50030")).isEmpty());
    EXPECT_EQ(workload(QStringLiteral("507")), QString());
    EXPECT_EQ(tw->spdDetail->maxRows(), 2);
    // The tick stays as well, so the user can repeat the handover without choosing the row again.
    EXPECT_EQ(tw->spdDetail->value(kTransTick, 2).toInt(), 1);
}

TEST_F(HandoverWindow, CopiesMovedMeanwhileAreCountedApartAndNotLogged)
{
    openTrans();
    MessageBoxAnswerer boxes;
    clickPlace(QStringLiteral("期刊库"));
    clickButton(tw->cmdSearch);
    // another workstation hands over copies 3 and 2 after the search
    exec(QStringLiteral("update m_peri_item set item_stat='1', conn_date='2024-03-04' where item_no>1"));
    tick(2);
    clickButton(tw->cmdTrans);
    // The ticked row still promises 2 copies, but copy 1 is the last one waiting. It is moved
    // although it was checked in on another day than the row shows, and the shortfall of 1 is
    // reported.
    EXPECT_EQ(boxes.texts(),
        QStringList {
            LIB_MsgShownText(QStringLiteral("I交接完成！交接 1 本；1 本已不在未交接状态，未交接。")) });
    // Copies 2 and 3 keep the date of the other workstation; they are not stamped again.
    EXPECT_EQ(copies(issue), (QStringList { "1:1:" + today, "2:1:2024-03-04", "3:1:2024-03-04" }));
    EXPECT_EQ(logRows(QStringLiteral("50030")).size(), 1);
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("1/1"));
    // a row none of whose copies is still waiting is neither logged nor counted
    boxes.clear();
    // This row was listed for copy 1, which the previous step has just handed over, so it is out
    // of date.
    tick(1);
    clickButton(tw->cmdTrans);
    EXPECT_EQ(boxes.texts(),
        QStringList {
            LIB_MsgShownText(QStringLiteral("I交接完成！交接 0 本；1 本已不在未交接状态，未交接。")) });
    EXPECT_EQ(logRows(QStringLiteral("50030")).size(), 1);
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("1/1"));
    // The row leaves the grid even though it moved nothing.
    EXPECT_EQ(tw->spdDetail->maxRows(), 0);
}

TEST_F(HandoverWindow, ChangingTheTabEmptiesTheGridAndTheChoicesAreRemembered)
{
    openTrans();
    MessageBoxAnswerer boxes;
    clickPlace(QStringLiteral("期刊库"));
    clickButton(tw->cmdSearch);
    ASSERT_EQ(tw->spdDetail->maxRows(), 2);
    clickButton(tw->cmdSelectAll);
    EXPECT_EQ(tw->tickedRowNumbers(), (QVector<int> { 1, 2 }));
    clickButton(tw->cmdDisselect);
    EXPECT_TRUE(tw->tickedRowNumbers().isEmpty());
    tick(1);
    clickTab(kTransHanded);
    EXPECT_EQ(tw->spdDetail->maxRows(), 0);
    EXPECT_EQ(tw->spdDetail->text(0, 0), QStringLiteral("0"));
    clickTab(kTransWaiting);
    EXPECT_EQ(tw->spdDetail->text(kTransTick, 0), QStringLiteral("是否交接"));
    // no place, no list restricting and no text: refused, the grid kept
    clickPlace(QStringLiteral("<不定>"));
    clickButton(tw->cmdSearch);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK001")) });
    // the worker list restricts on its own; its position is remembered at closing
    tw->cmbWkrNo->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("甲签收员")));
    boxes.clear();
    clickButton(tw->cmdSearch);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(tw->spdDetail->maxRows(), 2);
    tw->cmbNo->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("排架号")));
    clickButton(tw->cmdCancel);
    searchtest::settle();
    // Closing may either delete the window or merely hide it, and both are accepted. The delete
    // below is harmless if tw is already null, and it makes sure the next openTrans builds a
    // window that has to read the stored choices.
    ASSERT_TRUE(tw.isNull() || !tw->isVisible());
    delete tw.data();
    openTrans();
    EXPECT_EQ(tw->cmbWkrNo->currentText(), QStringLiteral("甲签收员"));
    EXPECT_EQ(tw->cmbNo->currentText(), QStringLiteral("排架号"));
    // the shelf label typed in another letter case finds the place's copies
    typeSearch(QStringLiteral("k-7"));
    EXPECT_EQ(tw->spdDetail->maxRows(), 2);
}

TEST_F(HandoverWindow, StoredPositionsOutsideTheListsAndADoubleClickedPlace)
{
    g_intChkSearchPathCnt = 0;
    // The positions are stored before openTrans because the window takes them over while it opens.
    // With the count above at 0 the search list has one entry, so position 3 lies outside it, as
    // 99 and -1 do for the other lists.
    LIB_UserSettings()->setValue(QStringLiteral("NewTrans/cmbNo"), QStringLiteral("3"));
    LIB_UserSettings()->setValue(QStringLiteral("NewTrans/cmbYear"), QStringLiteral("99"));
    LIB_UserSettings()->setValue(QStringLiteral("NewTrans/cmbLang"), QStringLiteral("-1"));
    openTrans();
    MessageBoxAnswerer boxes;
    EXPECT_EQ(tw->cmbNo->count(), 1);
    EXPECT_EQ(tw->cmbNo->currentText(), QStringLiteral("排架号"));
    EXPECT_EQ(tw->cmbYear->currentText(), QStringLiteral("<不定>"));
    EXPECT_EQ(tw->cmbLang->currentIndex(), 0);
    // a double click on a place runs the search with every other condition as set
    const QList<QListWidgetItem *> place = tw->lstLoca->findItems(QStringLiteral("期刊库"), Qt::MatchExactly);
    ASSERT_EQ(place.size(), 1);
    const QPoint at = tw->lstLoca->visualItemRect(place[0]).center();
    // A double click by a user begins with an ordinary click, so that one is sent first.
    QTest::mouseClick(tw->lstLoca->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tw->lstLoca->viewport(), Qt::LeftButton, {}, at);
    searchtest::settle();
    EXPECT_EQ(tw->spdDetail->maxRows(), 2);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // a shelf label that matches nothing: the grid is emptied and the tab's message shown
    typeSearch(QStringLiteral("NONE"));
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK112")) });
    EXPECT_EQ(tw->spdDetail->maxRows(), 0);
}

// A text with a NUL pasted into the search box, searched by Enter or by the button: refused
// naming the box, and nothing else happens: no statement, the grid keeps its rows.
TEST_F(HandoverWindow, ASearchTextWithANulIsRefusedNamingTheBoxAndNothingElseHappens)
{
    openTrans();
    MessageBoxAnswerer boxes;
    clickPlace(QStringLiteral("期刊库"));
    clickButton(tw->cmdSearch);
    const QStringList rows = gridRows();
    ASSERT_EQ(rows.size(), 2);
    for (bool byEnter : { true, false }) {
        SCOPED_TRACE(byEnter ? "Enter" : "the search button");
        tw->txtSearch->setFocus();
        searchtest::settle();
        pasteOver(nulSearchText());
        boxes.clear();
        // The count is taken after the paste has settled, so a difference can come only from the
        // search itself.
        const qint64 statements = g_objOraDB->engineCalls();
        if (byEnter)
            pressKey(Qt::Key_Return);
        else
            clickOn(tw->cmdSearch);
        searchtest::settle();
        EXPECT_EQ(boxes.texts(), QStringList { nulSearchRefusal(QStringLiteral("查询内容")) });
        EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
        EXPECT_EQ(gridRows(), rows);
        EXPECT_EQ(tw->spdDetail->text(0, 0), QStringLiteral("2"));
    }
}

TEST_F(HandoverWindow, TheHeaderOfTheSubscriptionNumberSortsByItsSortableForm)
{
    checkintest::Title other = line;
    other.no = QStringLiteral("A10");
    other.title = QStringLiteral("现刊乙");
    addSentTitle(other);
    const QString second = addIssue(other, QStringLiteral("1"), QStringLiteral("1"));
    addCopies(second, { copyOf(1, "0", "2024-03-01 10:00:00") });
    // the sortable forms put A10 before A1
    exec(QStringLiteral("update m_peri_ord_detl set fmt_asord_no='Z' where asord_no='A1'"));
    exec(QStringLiteral("update m_peri_ord_detl set fmt_asord_no='B' where asord_no='A10'"));
    openTrans();
    MessageBoxAnswerer boxes;
    clickPlace(QStringLiteral("期刊库"));
    clickButton(tw->cmdSearch);
    // Two rows come from the first title, one for each check-in day, and one from the second.
    ASSERT_EQ(tw->spdDetail->maxRows(), 3);
    const auto numbers = [this] { return checkintest::CheckInDb::column(tw->spdDetail, kTransAsordNo); };
    clickHeader(kTransAsordNo);
    EXPECT_EQ(numbers(), (QStringList { "A10", "A1", "A1" }));
    clickHeader(kTransAsordNo);
    EXPECT_EQ(numbers(), (QStringList { "A1", "A1", "A10" }));
}

} // namespace

namespace {

using namespace handovertest;

// A fixture of its own, so that this test runs without the title and copies of HandoverWindow.
class HandoverCommand : public HandoverDb
{
};

TEST_F(HandoverCommand, TheDispatcherOpensOneWindowUnderItsCommand)
{
    LIB_RegisterHandoverWindow();
    ASSERT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmNewTrans")));
    const CommandEntry *entry = LIB_FindCommand(QStringLiteral("tbNewSurrend"));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->window, "frmNewTrans");
    EXPECT_STREQ(entry->right, "5027");
    QWidget *w = LIB_LoadFeatureWindow(QStringLiteral("frmNewTrans"));
    ASSERT_NE(dynamic_cast<frmNewTrans *>(w), nullptr);
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmNewTrans")), w) << "one shared instance";
    // The window is shared, so the test deletes it itself. The null registration that follows
    // keeps this one from reaching tests that run later in the same process.
    delete w;
    LIB_RegisterFeatureWindow(QStringLiteral("frmNewTrans"), nullptr);
}

} // namespace
