// Disposing of copies for good and retrieving them in the final-disposal window as a user
// does: a line takes only its own copies, the kind goes into the remark, the lowest
// disposed copy comes back, and a line asking for more than it holds leaves nothing of the
// pass.

#include "WithdrawalTestData.h"

namespace finalwindowdbtest {

using namespace withdrawaltest;

// Drives the disposal window through its widgets and checks the outcome in the grid, the messages,
// the copy rows, the log and the workload. SetUp builds one title with two issues, which the
// window lists as three lines because the first issue's copies carry two different remarks. Each
// test calls openFinal before searchPlace, since the search works on the open window. The first
// test disposes and then retrieves; the second has a pass refused, then corrects it.
class FinalWindow : public WithdrawalDb
{
protected:
    void SetUp() override
    {
        WithdrawalDb::SetUp();
        exec(QStringLiteral(
            "insert into peri_deal_code (peri_deal_code, peri_deal_name) values ('1', '报废')"));
        exec(QStringLiteral(
            "insert into peri_deal_code (peri_deal_code, peri_deal_name) values ('2', '赠送')"));
        recNo = addTitle(line, QStringLiteral("A1"), QStringLiteral("过刊甲"), QStringLiteral("0317-8471"));
        issue = addIssue(line, QStringLiteral("12"), QStringLiteral("3"));
        // line A (remark 甲): copies 1, 2, 5; line B (remark 乙): copies 3, 4, 6
        addCopies(issue,
            { copyOf(1, "0"), copyOf(2, "1"), copyOf(3, "2"), copyOf(4, "0"), copyOf(5, "2"),
                copyOf(6, "1") });
        // Both updates select by item_no alone, so they must run before the second issue gets its
        // copy 1, which would otherwise take the remark 甲 too.
        exec(QStringLiteral("update m_peri_item set remark='甲' where item_no in (1, 2, 5)"));
        exec(QStringLiteral("update m_peri_item set remark='乙' where item_no in (3, 4, 6)"));
        other = addIssue(line, QStringLiteral("12"), QStringLiteral("4"));
        addCopies(other, { copyOf(1, "0") });
    }

    void searchPlace()
    {
        choosePlace(fw->lstLoca, QStringLiteral("期刊库"));
        click(fw->cmdSearch);
    }

    checkintest::Title line;
    QString recNo, issue, other;
};

TEST_F(FinalWindow, ALineDisposesOfItsOwnCopiesAndRetrievalBringsTheLowestBack)
{
    openFinal();
    MessageBoxAnswerer boxes;
    searchPlace();
    // Issue 3 appears twice, once for each remark with three copies, and issue 4 once with its
    // single copy.
    ASSERT_EQ(column(fw->spdDetail, kFinCover), (QStringList { "12卷3期", "12卷3期", "12卷4期" }));
    EXPECT_EQ(column(fw->spdDetail, kFinAvailable), (QStringList { "3", "3", "1" }));
    EXPECT_EQ(column(fw->spdDetail, kFinCount), (QStringList { "3", "3", "1" }));
    EXPECT_EQ(column(fw->spdDetail, kFinPeriType), (QStringList { "普通刊", "普通刊", "普通刊" }));
    EXPECT_EQ(column(fw->spdDetail, kFinKind), (QStringList { "", "", "" }));
    // indexOf counts from 0 and grid rows from 1. A missing remark gives -1 + 1 = 0, which the
    // next assertion stops before row 0 is used.
    const int lineA = int(column(fw->spdDetail, kFinRemark).indexOf(QStringLiteral("甲"))) + 1;
    ASSERT_GT(lineA, 0);
    chooseIn(fw->cmbDealType, QStringLiteral("报废"));
    tickRow(fw->spdDetail, kFinTick, lineA);
    EXPECT_EQ(fw->spdDetail->text(kFinKind, lineA), QStringLiteral("报废")) << "the kind is fixed on ticking";
    // Changing the box after the tick must not reach the ticked line, so the pass below still
    // writes 报废.
    chooseIn(fw->cmbDealType, QStringLiteral("赠送"));
    EXPECT_EQ(fw->spdDetail->text(kFinKind, lineA), QStringLiteral("报废"));
    typeCount(fw->spdDetail, kFinCount, lineA, 2);
    click(fw->cmdDeal);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I过刊处理完成！")) });
    // Of line A's copies 1, 2 and 5, the two asked for are 5 and 2. Copy 1 stays in state 0 with
    // its remark, and line B is untouched.
    EXPECT_EQ(
        states(issue), (QStringList { "1:0:甲", "2:5:报废", "3:2:乙", "4:0:乙", "5:5:报废", "6:1:乙" }));
    const QString logged
        = QStringLiteral("%1|%2:202401|A1:总馆|期刊库:12:3").arg(recNo, strGetPublName(QStringLiteral("P1")));
    EXPECT_EQ(logRows(QStringLiteral("50043")), QStringList { logged });
    EXPECT_EQ(workload(QStringLiteral("513")), QStringLiteral("1/2"));
    // The handled line leaves the list although copy 1 is still undisposed, so 3 - 1 = 2 rows
    // remain and the corner cell shows that number.
    EXPECT_EQ(fw->spdDetail->maxRows(), 2);
    EXPECT_EQ(fw->spdDetail->text(0, 0), QStringLiteral("2"));

    // the disposed view: the line of the kind, one copy retrieved, the lowest
    click(fw->optShowType[1]);
    EXPECT_FALSE(fw->cmdDeal->isEnabled());
    EXPECT_TRUE(fw->cmdUndo->isEnabled());
    EXPECT_FALSE(fw->cmbDealType->isEnabled());
    click(fw->cmdSearch);
    // Copies 2 and 5 now share the remark 报废, so they form a single line.
    ASSERT_EQ(fw->spdDetail->maxRows(), 1);
    EXPECT_EQ(fw->spdDetail->text(kFinKind, 1), QStringLiteral("报废"));
    tickRow(fw->spdDetail, kFinTick, 1);
    // The box was last set to 赠送, so a tick that copied its entry would show here.
    EXPECT_EQ(fw->spdDetail->text(kFinKind, 1), QStringLiteral("报废")) << "ticking keeps the stored kind";
    typeCount(fw->spdDetail, kFinCount, 1, 1);
    boxes.clear();
    click(fw->cmdUndo);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I处理过刊取回完成！")) });
    // Copy 2 comes back in state 2 with an empty remark; neither its earlier state 1 nor 甲 is
    // restored. Copy 5 stays disposed.
    EXPECT_EQ(states(issue), (QStringList { "1:0:甲", "2:2:", "3:2:乙", "4:0:乙", "5:5:报废", "6:1:乙" }));
    EXPECT_EQ(logRows(QStringLiteral("50044")), QStringList { logged });
    EXPECT_EQ(workload(QStringLiteral("513")), QStringLiteral("1/2")) << "a retrieval adds no workload";
}

TEST_F(FinalWindow, ALineAskingForMoreThanItHoldsLeavesNothingOfThePass)
{
    openFinal();
    MessageBoxAnswerer boxes;
    searchPlace();
    ASSERT_EQ(fw->spdDetail->maxRows(), 3);
    click(fw->cmdSelectAll);
    EXPECT_EQ(column(fw->spdDetail, kFinKind), (QStringList { "报废", "报废", "报废" }));
    // Row 3 holds one copy, so asking for 2 is too many, while rows 1 and 2 keep valid counts.
    typeCount(fw->spdDetail, kFinCount, 3, 2);
    const QString before = everything();
    boxes.clear();
    click(fw->cmdDeal);
    EXPECT_EQ(boxes.texts(),
        QStringList { LIB_MsgShownText(QStringLiteral("E第 3 行处理数大于可处理数，请修改！")) });
    // The valid rows 1 and 2 must not be disposed of either, and no transaction may stay open.
    // Ticks and the typed count survive so the user can correct the line.
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_EQ(fw->tickedRowNumbers(), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(fw->spdDetail->text(kFinCount, 3), QStringLiteral("2"));
    // unticking empties the kind; with the count mended the pass goes through
    click(fw->cmdDisselect);
    EXPECT_EQ(column(fw->spdDetail, kFinKind), (QStringList { "", "", "" }));
    tickRow(fw->spdDetail, kFinTick, 3);
    typeCount(fw->spdDetail, kFinCount, 3, 1);
    boxes.clear();
    click(fw->cmdDeal);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I过刊处理完成！")) });
    EXPECT_EQ(states(other), QStringList { "1:5:报废" });
    // Only row 3 was ticked again, so the two lines of the other issue remain.
    EXPECT_EQ(fw->spdDetail->maxRows(), 2);
}

} // namespace
