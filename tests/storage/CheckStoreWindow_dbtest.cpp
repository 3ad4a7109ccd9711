// The bound-volume storage window as the holdings staff use it: the bind batches a binder
// still has open, the search refusals and the search by bind number, the check-in of ticked
// volumes and its take-back, a failure half-way, a volume checked in again, a volume stored
// meanwhile on another workstation (a process of its own), and the store commands enabled.

#include "StorageTestData.h"

#include "foundation/Messages.h"
#include "foundation/ServerDate.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "storage/CheckStoreData.h"
#include "storage/StorageWindows.h"
#include "storage/frmOldCheckStore.h"
#include "storage/frmOldStoreBatch.h"
#include "support/Station.h"

#include <QLineEdit>

#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

namespace checkstorewindowdbtest {

using namespace storagetest;

// Works frmOldCheckStore the way a user does: choose a binder, search, tick rows and press a
// command, then compare the volumes, the workload rows and the grid with what is expected. SetUp
// fills the tables before the window is loaded; rows a test adds later show up only after the
// window reads again. In the bound flag, 0 is a volume at the binder, 1 one checked in and 2 one
// stored, and the option buttons choose between the first two. Two further groups of tests cover
// the store batches and the window's own behaviour on closing, on loading its saved path and on
// dragging the bar.
class CheckStoreWindow : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        exec(QStringLiteral(
            "INSERT INTO bookbinder (bookbinder_code,bookbinder_name) VALUES ('01','新华装订厂')"));
        exec(QStringLiteral(
            "INSERT INTO bookbinder (bookbinder_code,bookbinder_name) VALUES ('02','东方装订厂')"));
        for (const char *batch : { "B1", "B2", "B3" })
            exec(QStringLiteral(
                "INSERT INTO m_bind_batch_lst (bookbinder_code,bind_batch_no) VALUES ('01','%1')")
                     .arg(QString::fromLatin1(batch)));
        // The second binder has one batch whose single volume is already checked in, so a search
        // by this binder finds nothing unless the list shows checked-in volumes.
        exec(QStringLiteral(
            "INSERT INTO m_bind_batch_lst (bookbinder_code,bind_batch_no) VALUES ('02','C1')"));
        // B1: at the binder; B2: every volume stored; B3: no volume yet
        addVolume(QStringLiteral("20210001"), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"));
        addVolume(QStringLiteral("20210002"), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"));
        addVolume(QStringLiteral("20220001"), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"));
        addVolume(QStringLiteral("20200001"), QStringLiteral("B2"), QStringLiteral("2"), QStringLiteral("B"));
        addVolume(QStringLiteral("20210009"), QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("A"),
            QStringLiteral("02"));
        // The window is loaded by name through the registration, which must come first; the cast
        // below would otherwise get nothing to work on.
        LIB_RegisterStorageNumberWindows();
        window = qobject_cast<frmOldCheckStore *>(LIB_LoadFeatureWindow(QStringLiteral("frmOldCheckStore")));
        ASSERT_NE(window, nullptr);
        window->resize(1200, 760);
        window->show();
        settle();
    }
    void TearDown() override
    {
        // The pointer is a QPointer, so it reads null if the window has already been destroyed,
        // and the delete then does nothing.
        delete window.data();
        // The registration belongs to the process and not to the fixture, so it is taken back
        // here.
        LIB_RegisterFeatureWindow(QStringLiteral("frmOldCheckStore"), nullptr);
        settle();
        StorageDb::TearDown();
    }

    static void addVolume(const QString &bindNo, const QString &batch, const QString &flag,
        const QString &copyState, const QString &binder = QStringLiteral("01"))
    {
        addBoundVolume(bindNo, batch, flag, copyState, binder);
    }
    // A volume reads as flag, checking worker, date and copy states: "0|||33" before the check-in,
    // "1|ADM|<date>|AA" after it.
    static QString volume(const QString &bindNo) { return boundVolume(bindNo); }
    // Workload rows are joined by ";", so an empty string means that none was written and "2|2" is
    // a single row with kind 2 and volume 2.
    static QString workload()
    {
        return rowsOf(QStringLiteral("SELECT kind,volume FROM wkr_job_qty WHERE job_type='511'")).join(u';');
    }

    QStringList comboItems(QComboBox *box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Grid rows count from 1. Row 0 is the heading, and its first cell shows the number of rows
    // listed.
    QStringList listedBindNos() const
    {
        QStringList out;
        for (int r = 1; r <= window->spdSingles->maxRows(); ++r)
            out << window->spdSingles->text(kVolBindNo, r);
        return out;
    }
    void chooseBinder(const QString &name) { ASSERT_TRUE(pickComboEntry(window->cmbBinder, name)); }
    // A failed ASSERT in this helper leaves the helper alone, not the test that called it; the
    // test goes on with the grid as it was.
    void search(const QString &text, const QString &path = QStringLiteral("装订号"))
    {
        ASSERT_TRUE(pickComboEntry(window->cmbNo, path));
        clickOn(window->txtSearch);
        retype(text);
        clickOn(window->cmdSearch);
        settle();
    }
    // Rows are found by bind number because their order in the grid is not fixed. A number that is
    // not listed ticks nothing, so the search has to come first.
    void tick(const QString &bindNo)
    {
        for (int r = 1; r <= window->spdSingles->maxRows(); ++r)
            if (window->spdSingles->text(kVolBindNo, r) == bindNo) {
                clickCell(window->spdSingles, kVolTick, r);
                EXPECT_EQ(window->spdSingles->value(kVolTick, r).toInt(), 1) << bindNo.toStdString();
            }
    }
    QPointer<frmOldCheckStore> window;
};

TEST_F(CheckStoreWindow, ABinderOffersItsBatchesNotAllStoredAndTheStoreCommandsAreEnabled)
{
    EXPECT_EQ(window->windowTitle(), "验收典藏");
    EXPECT_EQ(comboItems(window->cmbBinder), QStringList({ "<不定>", "新华装订厂", "东方装订厂" }));
    EXPECT_EQ(comboItems(window->cmbBindBatchNo), QStringList { "<不定>" });
    chooseBinder(QStringLiteral("新华装订厂"));
    QStringList batches = comboItems(window->cmbBindBatchNo);
    // The sort starts behind the first entry: "<不定>" must stay in front, while the order of the
    // batches is left open. B2 is missing because its volume is stored; B3 has no volume yet and
    // is still offered.
    std::sort(batches.begin() + 1, batches.end());
    EXPECT_EQ(batches, QStringList({ "<不定>", "B1", "B3" }));
    EXPECT_EQ(window->cmbBindBatchNo->currentIndex(), 0);
    EXPECT_EQ(comboItems(window->cmbNo).mid(window->cmbNo->count() - 2), QStringList({ "装订号", "排架号" }));

    EXPECT_TRUE(window->cmdCheckIn->isEnabled());
    EXPECT_FALSE(window->cmdCheckUndo->isEnabled());
    // The option decides which command makes sense: volumes at the binder can be checked in,
    // checked-in ones taken back. Sending to the store stays possible in the second view.
    clickOn(window->optShowType[1]);
    EXPECT_FALSE(window->cmdCheckIn->isEnabled());
    EXPECT_TRUE(window->cmdCheckUndo->isEnabled());
    EXPECT_TRUE(window->cmdSendStore->isEnabled());
    EXPECT_TRUE(window->cmdAddWorkSpace->isEnabled());
    for (QPushButton *command : { window->cmdStore, window->cmdUndo, window->cmdDoneBatch, window->cmdPrint,
             window->cmbBatchModify }) {
        SCOPED_TRACE(command->objectName().toStdString());
        EXPECT_TRUE(command->isEnabled());
        EXPECT_NE(command->toolTip(), kFeatureNotBuilt);
    }
    const CommandEntry *entry = LIB_FindCommand(QStringLiteral("tbOldCheckStore"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(QString::fromLatin1(entry->right), "5036");
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmOldCheckStore")));
}

TEST_F(CheckStoreWindow, ASearchNeedsATextOrABinderOrABatchAndTheBindNumberMatchesItsBeginning)
{
    MessageBoxAnswerer boxes;
    clickOn(window->txtPubYear);
    // The year narrows a search but does not count as a condition by itself, so with an empty
    // search text, no binder and no batch the search is refused before anything is listed.
    typeText(QStringLiteral("2021"));
    search(QString());
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK001")) });
    EXPECT_EQ(window->spdSingles->maxRows(), 0);
    clickOn(window->txtPubYear);
    retype(QString());

    boxes.clear();
    // Of the four numbers beginning with 2021 or 2022, 20220001 has another beginning and 20210009
    // has flag 1, which leaves two rows.
    search(QStringLiteral("2021"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    QStringList found = listedBindNos();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, QStringList({ "20210001", "20210002" }))
        << "stored and checked-in volumes are not listed";
    EXPECT_EQ(window->spdSingles->text(0, 0), "2");
    EXPECT_EQ(window->spdSingles->text(kVolBinder, 1), "新华装订厂");

    // a search that finds nothing says so; the binder alone is a condition
    search(QStringLiteral("2021%"));
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("没有检索到期刊信息！") }) << "% matches itself";
    boxes.clear();
    // The last search has no text at all; the binder is enough, and the second option brings up
    // the volume with flag 1.
    chooseBinder(QStringLiteral("东方装订厂"));
    clickOn(window->optShowType[1]);
    search(QString());
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(listedBindNos(), QStringList { "20210009" });
}

TEST_F(CheckStoreWindow, CheckInAndTakeBackMoveTheTickedVolumesWithTheirCopies)
{
    // The date comes from the server, cut to its first 10 characters, because the stored check
    // date is compared with it and the workstation's clock may differ.
    const QString today = LIB_GetServerDate().left(10);
    MessageBoxAnswerer boxes;
    chooseBinder(QStringLiteral("新华装订厂"));
    search(QString());
    ASSERT_EQ(window->spdSingles->maxRows(), 3);
    tick(QStringLiteral("20210001"));
    tick(QStringLiteral("20220001"));
    clickOn(window->cmdCheckIn);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("验收完成") });
    EXPECT_EQ(volume(QStringLiteral("20210001")), QStringLiteral("1|ADM|%1|AA").arg(today));
    EXPECT_EQ(volume(QStringLiteral("20220001")), QStringLiteral("1|ADM|%1|AA").arg(today));
    EXPECT_EQ(volume(QStringLiteral("20210002")), "0|||33");
    EXPECT_EQ(workload(), "2|2");
    // Volumes that were checked in leave the grid without a new search, and the count in the
    // heading follows.
    EXPECT_EQ(listedBindNos(), QStringList { "20210002" });
    EXPECT_EQ(window->spdSingles->text(0, 0), "1");

    boxes.clear();
    clickOn(window->optShowType[1]);
    search(QString());
    // Both volumes checked in above are listed; 20210002 still has flag 0, and 20200001 of the
    // same binder is stored.
    ASSERT_EQ(window->spdSingles->maxRows(), 2);
    tick(QStringLiteral("20220001"));
    clickOn(window->cmdCheckUndo);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("取回完成") });
    // The take-back empties worker and date and sets the copies back from A to 3, so the volume
    // reads exactly as it did before the check-in.
    EXPECT_EQ(volume(QStringLiteral("20220001")), "0|||33");
    EXPECT_EQ(volume(QStringLiteral("20210001")), QStringLiteral("1|ADM|%1|AA").arg(today));
    EXPECT_EQ(workload(), "2|2") << "a take-back writes no workload";
    EXPECT_EQ(listedBindNos(), QStringList { "20210001" });
}

TEST_F(CheckStoreWindow, AFailureOfTheSecondVolumeChangesNothingAndTheRowsStay)
{
    MessageBoxAnswerer boxes;
    chooseBinder(QStringLiteral("新华装订厂"));
    search(QString());
    // The refusal is set up after the search, so both volumes are listed and the failure comes in
    // the middle of the save.
    refuseVolumeUpdate(QStringLiteral("20210002"));
    tick(QStringLiteral("20210001"));
    tick(QStringLiteral("20210002"));
    clickOn(window->cmdCheckIn);
    settle();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_NE(boxes.texts().front(), QStringLiteral("验收完成"));
    // 20210001 was not refused itself. It must still read as before, which holds only if both
    // volumes are saved in one transaction.
    EXPECT_EQ(volume(QStringLiteral("20210001")), "0|||33");
    EXPECT_EQ(volume(QStringLiteral("20210002")), "0|||33");
    EXPECT_EQ(workload(), "");
    EXPECT_EQ(window->spdSingles->maxRows(), 3);
    EXPECT_EQ(window->tickedBindNos().size(), 2) << "the ticks stay for another try";
}

TEST_F(CheckStoreWindow, AVolumeListedAsCheckedInIsCheckedInAgainWithTheNewWorkerAndDate)
{
    // An old worker and date are put in, so that a check-in that left the row alone could not pass
    // for one that wrote it.
    exec(QStringLiteral("UPDATE m_peri_bind_detl SET bind_chk_wkr='W9',bind_chk_date='2020-01-01' WHERE "
                        "bind_no='20210009'"));
    MessageBoxAnswerer boxes;
    clickOn(window->optShowType[1]);
    chooseBinder(QStringLiteral("东方装订厂"));
    search(QString());
    ASSERT_EQ(listedBindNos(), QStringList { "20210009" });
    tick(QStringLiteral("20210009"));
    // The volume is listed and ticked under the second option, where check-in is disabled.
    // Switching back enables the button, and the ticked row must survive the switch because no new
    // search is made.
    clickOn(window->optShowType[0]);
    clickOn(window->cmdCheckIn);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("验收完成") });
    EXPECT_EQ(
        volume(QStringLiteral("20210009")), QStringLiteral("1|ADM|%1|AA").arg(LIB_GetServerDate().left(10)));
    // Checking in again counts as work once more: one row for the one volume.
    EXPECT_EQ(workload(), "1|1");
}

TEST_F(CheckStoreWindow, AVolumeStoredElsewhereAfterTheSearchIsLeftAsItIs)
{
    chooseBinder(QStringLiteral("新华装订厂"));
    search(QString());
    for (const bool checkIn : { true, false }) {
        SCOPED_TRACE(checkIn ? "check-in" : "take-back");
        clickOn(window->optShowType[checkIn ? 0 : 1]);
        search(QString());
        ASSERT_GE(window->spdSingles->maxRows(), 1);
        // The first listed row is taken, whichever it is; the other process stores that volume
        // while this grid still shows its earlier state.
        const QString stored = window->spdSingles->text(kVolBindNo, 1);
        {
            // The station lives in its own block and has finished before the click below, so the
            // outcome does not depend on timing between the two processes.
            Station other(settings(), QStringLiteral("StoreStation.DISABLED_Steps"));
            ASSERT_TRUE(other.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W2") } }));
            EXPECT_EQ(other.ask({ "store", stored }), "ok");
            ASSERT_TRUE(other.finish()) << other.output().toStdString();
        }
        // The state is read after the other station has stored the volume and is compared after
        // the command, so any write by this window would show.
        const QString before = volume(stored);
        const int rows = window->spdSingles->maxRows();
        tick(stored);
        MessageBoxAnswerer boxes;
        clickOn(checkIn ? window->cmdCheckIn : window->cmdCheckUndo);
        settle();
        // The last message is the one compared. With no message the index is -1, for which value()
        // gives an empty string, so the check fails instead of reading outside the list.
        EXPECT_EQ(
            boxes.texts().value(boxes.texts().size() - 1), QStringLiteral("有 1 册合订本已典藏，未处理"));
        EXPECT_EQ(volume(stored), before);
        EXPECT_EQ(window->spdSingles->maxRows(), rows) << "the volume stays listed";
        EXPECT_EQ(workload(), "");
        // The take-back round lists volumes with flag 1, and this binder has none so far. The
        // change gives the second round a row to work on.
        if (checkIn)
            exec(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='1' WHERE bind_no='20210002'"));
    }
}

TEST_F(CheckStoreWindow, TheBatchCommandsMakeChangeAndDeleteTheWindowsBatches)
{
    // Both batches are inserted after the window was loaded, so its batch combo is still empty and
    // the change command below has nothing to open.
    exec(QStringLiteral(
        "INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,check_type) "
        "VALUES ('OLD','02','2020-01-01',0)"));
    // SNG has check type 1, which is not this window's, and the latest date of all. Were the type
    // not looked at, it would stand first in the list.
    exec(QStringLiteral(
        "INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,check_type) "
        "VALUES ('SNG','02','2030-01-01',1)"));
    MessageBoxAnswerer boxes;
    clickOn(window->cmdModifyBatch);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请选择一个批次") });
    boxes.clear();

    // a new batch: the list is read again, the newest first, the other window's batches left out
    whenModalShown(QStringLiteral("frmOldStoreBatch"), [](QWidget &w) {
        auto &d = static_cast<frmOldStoreBatch &>(w);
        EXPECT_EQ(d.m_check_type, 0);
        clickOn(d.txtBatchNo);
        typeText(QStringLiteral("NEW"));
        clickOn(d.cmdOK);
    });
    clickOn(window->cmbNewBatch);
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(comboItems(window->cmbStoreBatch), QStringList({ "NEW", "OLD" }));
    EXPECT_EQ(window->cmbStoreBatch->currentText(), "NEW");
    // The window keeps the batch rows beside the combo, and the two must agree, since SNG would
    // make it three.
    EXPECT_EQ(window->m_varStoreBatch.rowCount, 2);

    // a change opens the chosen batch with its number fixed
    whenModalShown(QStringLiteral("frmOldStoreBatch"), [](QWidget &w) {
        auto &d = static_cast<frmOldStoreBatch &>(w);
        EXPECT_FALSE(d.txtBatchNo->isEnabled());
        EXPECT_EQ(d.txtBatchNo->text(), "NEW");
        clickOn(d.txtRemark);
        typeText(QStringLiteral("R"));
        clickOn(d.cmdOK);
    });
    clickOn(window->cmdModifyBatch);
    settle();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT remark FROM m_peri_check_acct WHERE peri_batch_no='NEW'")),
        QStringList { "R" });

    // delete: Cancel keeps it, a batch with holdings stays, an empty one goes
    exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,CHK_BATCH_NO) VALUES ('QK0001','NEW')"));
    boxes.answerWith(MsgButton::Cancel);
    clickOn(window->cmdDelete);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("删除本批次？") });
    boxes.clear();
    boxes.answerWith(MsgButton::Ok);
    clickOn(window->cmdDelete);
    // The question comes before the look for holdings, so the refusal follows a confirmed delete
    // and two messages appear.
    EXPECT_EQ(boxes.texts(),
        QStringList({ QStringLiteral("删除本批次？"), QStringLiteral("本批次还有数据，不可删除！") }));
    exec(QStringLiteral("DELETE FROM INDI_ACCT"));
    boxes.clear();
    boxes.answerWith(MsgButton::Ok);
    clickOn(window->cmdDelete);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("删除本批次？") });
    EXPECT_EQ(comboItems(window->cmbStoreBatch), QStringList { "OLD" });
    // The table is read as well as the combo: the deleted batch is really gone, and SNG, which the
    // window does not show, is untouched.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT peri_batch_no FROM m_peri_check_acct ORDER BY peri_batch_no")),
        QStringList({ "OLD", "SNG" }));
}

// The store grid's rows come from the send; here a row waiting to be stored is put in as
// the send leaves it (flag 1), and a stored one with -1.
TEST_F(CheckStoreWindow, ChoosingAnotherBatchAsksBeforeRowsWaitingToBeStoredGo)
{
    for (const char *no : { "A1", "A2" })
        exec(QStringLiteral("INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,"
                            "check_type) VALUES ('%1','02','2024-01-01',0)")
                 .arg(QString::fromLatin1(no)));
    // The batches were added behind the window's back, so its list is filled again before the two
    // are used.
    window->subFillBatchList();
    ASSERT_EQ(window->cmbStoreBatch->count(), 2);
    // The rows are put straight into the grid; flags holds the flag of row 1 at index 0.
    const auto putRows = [this](const QStringList &flags) {
        window->spdStores->setMaxRows(int(flags.size()));
        for (int r = 1; r <= flags.size(); ++r)
            window->spdStores->setText(kStoreFlag, r, flags[r - 1]);
    };
    const auto choose = [this](int index) {
        const QString text = window->cmbStoreBatch->itemText(index);
        // after a No the combo is back on the batch it had, so the pick reads false
        (void)pickComboEntry(window->cmbStoreBatch, text);
        settle();
    };
    const int first = window->cmbStoreBatch->currentIndex();
    // With exactly two entries, 1 minus the index gives the other one: 0 becomes 1 and 1 becomes
    // 0.
    const int other = 1 - first;

    MessageBoxAnswerer boxes;
    // One stored row and one waiting row together are enough to bring the question, so the flags
    // of all rows matter and not just the first.
    putRows({ QStringLiteral("-1"), QStringLiteral("1") });
    boxes.answerWith(MsgButton::No);
    choose(other);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("记录未保存，确认退出？") });
    EXPECT_EQ(window->spdStores->maxRows(), 2) << "No keeps the rows";
    EXPECT_EQ(window->cmbStoreBatch->currentIndex(), first) << "and the batch they were sent for";

    boxes.clear();
    boxes.answerWith(MsgButton::Yes);
    choose(other);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("记录未保存，确认退出？") });
    EXPECT_EQ(window->spdStores->maxRows(), 0);
    EXPECT_EQ(window->spdStores->text(0, 0), "0");

    boxes.clear();
    putRows({ QStringLiteral("-1") });
    // After the Yes the combo stands on the other batch, so choosing the first is a real change
    // and would ask if a waiting row were there.
    choose(first);
    EXPECT_TRUE(boxes.texts().isEmpty()) << "stored rows go without a question";
    EXPECT_EQ(window->spdStores->maxRows(), 0);

    // closing asks as well, and No keeps the window open
    putRows({ QStringLiteral("1") });
    boxes.answerWith(MsgButton::No);
    // close() returns false when the window refuses to close, which is how the No becomes visible
    // here.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("记录未保存，确认退出？") });
}

TEST_F(CheckStoreWindow, TheShelfNumberFindsTheVolumesOfAnOrderLineByItsLabelInAnyCase)
{
    exec(
        QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,dist_loca,"
                       "dist_qty,label) VALUES ('P1','202401','1-1','00001','00001',1,'Ab-12')"));
    MessageBoxAnswerer boxes;
    // The label is stored as "Ab-12" and searched as "ab-12". The label stands on the order line,
    // not on a volume, so one match brings up the three volumes that are still at the binder.
    search(QStringLiteral("ab-12"), QStringLiteral("排架号"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    QStringList found = listedBindNos();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, QStringList({ "20210001", "20210002", "20220001" }));
}

TEST_F(CheckStoreWindow, TheSearchPathIsKeptPerUserAndOneNoLongerOfferedFallsBackToTheFirst)
{
    ASSERT_TRUE(pickComboEntry(window->cmbNo, QStringLiteral("排架号")));
    const int chosen = window->cmbNo->currentIndex();
    // An index above 0 is needed, because a saved 0 could not be told from the fallback to the
    // first entry.
    ASSERT_GT(chosen, 0);
    window->close();
    settle();
    EXPECT_EQ(
        LIB_UserSettings()->value(QStringLiteral("OldCheckStore/cmbNo")).toString(), QString::number(chosen));
    // The shelf number is the last entry of the combo, so chosen + 1 lies past its end; that and
    // -1 stand for a saved path that no longer exists.
    for (const int saved : { chosen, chosen + 1, -1 }) {
        SCOPED_TRACE(saved);
        LIB_UserSettings()->setValue(QStringLiteral("OldCheckStore/cmbNo"), QString::number(saved));
        // A second window reads the setting while it loads, so the value has to be written before
        // intLoad; the window need not be shown.
        frmOldCheckStore again;
        ASSERT_EQ(again.intLoad(), 0);
        EXPECT_EQ(again.cmbNo->currentIndex(), saved == chosen ? chosen : 0);
    }
}

// A drag of the bar between the panes, by the mouse on its handle, to a height in the window.
TEST_F(CheckStoreWindow, TheBarBetweenThePanesStaysClearOfEitherEdge)
{
    // The bar has to keep this distance of 120 from the top and the bottom. At the height of 760
    // given in SetUp it may stand between 120 and 640.
    const int margin = 1800 / 15;
    // In a QSplitter the handle with index 0 is hidden, so the bar between the two panes is number
    // 1.
    QSplitterHandle *handle = window->splitter->handle(1);
    ASSERT_NE(handle, nullptr);
    const auto dragTo = [&](int windowY) {
        const QPoint start = handle->rect().center();
        // The target height is given in window coordinates and mapped to the handle, because mouse
        // events carry positions relative to the widget that receives them.
        const QPoint target(start.x(), handle->mapFrom(window, QPoint(0, windowY)).y());
        QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        // A move event names no button of its own; the held left button is passed in the buttons
        // state, and without it the splitter would not take the move as a drag.
        QMouseEvent move(QEvent::MouseMove, target, handle->mapToGlobal(target), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, target, handle->mapToGlobal(target), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
        settle();
        return handle->mapTo(window, QPoint(0, 0)).y();
    };
    const int middle = dragTo(window->height() / 2);
    // This first drag shows that the events reach the bar. Without it the two limits below could
    // also hold for a bar that does not move.
    EXPECT_NEAR(middle, window->height() / 2, handle->height() + 2) << "a drag moves the bar";
    EXPECT_GE(dragTo(10), margin);
    EXPECT_LE(dragTo(window->height() - 10), window->height() - margin);
}

} // namespace checkstorewindowdbtest
