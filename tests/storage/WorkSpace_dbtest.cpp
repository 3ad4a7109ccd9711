// Putting the records of selected store rows into a cataloguing workspace: the dialog that
// picks or makes the workspace, each record once, a record already there passed over, and
// the refusals of the dialog.

#include "StoreSendTestData.h"

#include "foundation/ServerDate.h"
#include "storage/frmOldWorkSpace.h"

namespace workspacedbtest {

using namespace storagetest;

// ADM starts with no workspace of its own, W2 with one shared and one private, W3 with one
// private. With these owners and flags a test can tell which names the dialog offers to ADM.
class WorkSpace : public StoreWindowsDb
{
protected:
    void SetUp() override
    {
        StoreWindowsDb::SetUp();
        addWorker(QStringLiteral("ADM"), QStringLiteral("管理员"), {});
        addWorker(QStringLiteral("W2"), QStringLiteral("张二"), {});
        addWorker(QStringLiteral("W3"), QStringLiteral("李三"), {});
        exec(QStringLiteral("INSERT INTO workspace (cata_no,resp_wkr,create_date,share_flag) VALUES "
                            "('W2共享','W2','2024-01-01','1')"));
        exec(QStringLiteral("INSERT INTO workspace (cata_no,resp_wkr,create_date,share_flag) VALUES "
                            "('W2自用','W2','2024-01-01','0')"));
        exec(QStringLiteral("INSERT INTO workspace (cata_no,resp_wkr,create_date,share_flag) VALUES "
                            "('W3自用','W3','2024-01-01','0')"));
    }
    // Store rows of the records given, all selected from the first row to the last.
    void selectRecords(const QStringList &marcNos)
    {
        // ASSERT_NE returns from the function it stands in, so this helper has to be void.
        ASSERT_NE(openSnglStore(), nullptr);
        SpdGrid *g = single->spdStores;
        g->setMaxRows(int(marcNos.size()));
        // Grid rows count from 1 and the list from 0: for A, B, A row 3 takes marcNos[2], the
        // second A.
        for (int r = 1; r <= marcNos.size(); ++r) {
            g->setText(kStoreMarcNo, r, marcNos[r - 1]);
            g->setText(kStoreFlag, r, QStringLiteral("1"));
        }
        // The plain click sets the anchor and the Shift click extends the selection to the last
        // row. With one record both clicks fall on row 1; the list must not be empty.
        clickCell(g, kStoreTitle, 1);
        clickCell(g, kStoreTitle, int(marcNos.size()), Qt::ShiftModifier);
    }
    static QStringList items(QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Each row comes back as "cata_no|marc_rec_no", sorted, so a comparison does not depend on the
    // order of insertion.
    static QStringList detail()
    {
        return rowsOf(QStringLiteral("SELECT cata_no,marc_rec_no FROM workspace_detl ORDER BY cata_no,marc_rec_no"));
    }
};

TEST_F(WorkSpace, ANewWorkspaceGetsEachRecordOfTheSelectionOnce)
{
    selectRecords({ "A", "B", "A" });
    MessageBoxAnswerer boxes;
    // The handler is set before the click on cmdAddWorkSpace, because the dialog is modal and has
    // to be worked while it is open.
    whenModalShown(QStringLiteral("frmOldWorkSpace"), [](QWidget &w) {
        auto &d = static_cast<frmOldWorkSpace &>(w);
        // The order follows the code points of the names, 张 (U+5F20), 李 (U+674E), 管 (U+7BA1), and
        // not the worker numbers, which would put ADM first.
        EXPECT_EQ(items(d.cmbWorker), QStringList({ "张二", "李三", "管理员" })) << "by name";
        EXPECT_EQ(d.cmbWorker->currentText(), "管理员");
        EXPECT_EQ(d.cmbWorkSpace->count(), 0);
        clickOn(d.cmbWorkSpace);
        typeText(QStringLiteral("新工作区"));
        clickOn(d.cmdOK);
    });
    clickOn(single->cmdAddWorkSpace);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("MARC信息已经保存到工作区") });
    EXPECT_EQ(detail(), QStringList({ "新工作区|A", "新工作区|B" }));
    // A new workspace belongs to ADM, is not shared, and carries only the date: the first ten
    // characters of the server's time.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT resp_wkr,create_date,share_flag FROM workspace WHERE cata_no='新工作区'")),
        QStringList { QStringLiteral("ADM|%1|0").arg(LIB_GetServerDate().left(10)) });

    // again, the name typed as it is: the same workspace, A passed over, C put in
    single->spdStores->setText(kStoreMarcNo, 2, QStringLiteral("C"));
    // Emptied so that the check after the second run sees only that run's message.
    boxes.clear();
    whenModalShown(QStringLiteral("frmOldWorkSpace"), [](QWidget &w) {
        auto &d = static_cast<frmOldWorkSpace &>(w);
        EXPECT_EQ(items(d.cmbWorkSpace), QStringList { "新工作区" });
        clickOn(d.cmbWorkSpace);
        typeText(QStringLiteral("新工作区"));
        clickOn(d.cmdOK);
    });
    clickOn(single->cmdAddWorkSpace);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("MARC信息已经保存到工作区") });
    // Row 2 now holds C, so the selection is A, C, A. B stays in the workspace although it is no
    // longer selected: putting in adds records and takes none out.
    EXPECT_EQ(detail(), QStringList({ "新工作区|A", "新工作区|B", "新工作区|C" }));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM workspace WHERE resp_wkr='ADM'")), QStringList { "1" });
}

TEST_F(WorkSpace, AnotherWorkersSharedWorkspaceIsChosenButNoneIsMadeUnderHim)
{
    selectRecords({ "A" });
    MessageBoxAnswerer boxes;
    // boxes is captured so that each refusal can be checked between two clicks, while the dialog
    // is still open.
    whenModalShown(QStringLiteral("frmOldWorkSpace"), [&boxes](QWidget &w) {
        auto &d = static_cast<frmOldWorkSpace &>(w);
        clickOn(d.cmdOK);
        EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("没有选择工作区。") });
        EXPECT_TRUE(pickComboEntry(d.cmbWorker, QStringLiteral("李三")));
        EXPECT_EQ(d.cmbWorkSpace->count(), 0) << "his workspaces are not shared";
        EXPECT_TRUE(pickComboEntry(d.cmbWorker, QStringLiteral("张二")));
        // W2自用 is left out, as its share_flag is 0.
        EXPECT_EQ(items(d.cmbWorkSpace), QStringList { "W2共享" });
        clickOn(d.cmbWorkSpace);
        typeText(QStringLiteral("我的"));
        clickOn(d.cmdOK);
        // Index 1 is the second refusal; value() gives an empty string when there is none, so the
        // check fails without an index out of range.
        EXPECT_EQ(boxes.texts().value(1), QStringLiteral("不能在其他工作人员下增加工作区。"));
        EXPECT_TRUE(d.isVisible());
        clickOn(d.cmbWorkSpace);
        retype(QStringLiteral("W2共享"));
        clickOn(d.cmdOK);
    });
    clickOn(single->cmdAddWorkSpace);
    settle();
    EXPECT_EQ(boxes.texts().value(2), QStringLiteral("MARC信息已经保存到工作区"));
    EXPECT_EQ(detail(), QStringList { "W2共享|A" });
    // The three rows of SetUp: neither the refused name nor the choice of W2共享 made a workspace.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM workspace")), QStringList { "3" });
}

TEST_F(WorkSpace, ANameTakenByAnotherWorkerFailsAndCancelThenPutsNothingIn)
{
    selectRecords({ "A" });
    MessageBoxAnswerer boxes;
    whenModalShown(QStringLiteral("frmOldWorkSpace"), [&boxes](QWidget &w) {
        auto &d = static_cast<frmOldWorkSpace &>(w);
        clickOn(d.cmbWorkSpace);
        // ADM is the worker shown, so the dialog takes this name for a new one of his own and
        // tries to insert it; cata_no is already used by W3.
        typeText(QStringLiteral("W3自用"));
        clickOn(d.cmdOK);
        EXPECT_EQ(boxes.texts().size(), 1) << "the key refuses it";
        EXPECT_TRUE(d.m_strWorkSpace.isEmpty()) << "no name of a workspace that does not exist";
        clickOn(d.cmdCancel);
    });
    clickOn(single->cmdAddWorkSpace);
    settle();
    // Still the one message of the refused insert: after Cancel no success is reported.
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(detail().isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT resp_wkr FROM workspace WHERE cata_no='W3自用'")), QStringList { "W3" });

    // an empty grid opens no dialog
    single->spdStores->setMaxRows(0);
    clickOn(single->cmdAddWorkSpace);
    settle();
    // No handler is set for this click, and the count stays at 1, so the empty grid brings no
    // message either.
    EXPECT_EQ(boxes.texts().size(), 1);
}

} // namespace workspacedbtest
