// The volumes of a batch in the volume grid: their issue rows opened and closed, issues added
// and taken out, the record changed, volumes and batches deleted; the tables checked after
// each step.

#include "BindByHand.h"

namespace {

using namespace bindingtest;

// Works the binding window's volume grid through its tools and checks the grid, the message boxes
// and the tables after each step. makeVolumes binds issues into volumes of batch B7, cmdShow lists
// the batch, and a double click on a volume row inserts or removes its issue rows below it.
// Opening a volume shifts the rows under it, so row numbers in a test depend on what is open at
// that moment. The tools act on the row clicked last, which is why clickCell comes before them.
class BoundVolumes : public BindByHandDb
{
protected:
    // Volumes B70001.. of batch B7 made by hand, one per group of issue rows given.
    void makeVolumes(const QList<QList<int>> &groups)
    {
        openBind();
        searchIssues();
        // The sheet is searched again before each group, so row numbers count only what is still
        // unbound. With four single-copy issues, { 1, 2 }, { 1 }, { 1 } therefore binds issues 1
        // and 2, then 3, then 4.
        for (const QList<int> &rows : groups) {
            searchIssues();
            pickRows(rows);
            bindByHand(QStringLiteral("1"), confirm);
        }
    }
};

TEST_F(BoundVolumes, ShowBatchListsOnlyVolumesAtTheBinderAndIssueRowsOpenAndClose)
{
    // The list gives the number of copies per issue, here four issues with one copy each.
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1, 1, 1, 1 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    // issue 4 has no volume number
    exec(QStringLiteral("update m_peri_chk_vol set cover_vol=NULL, cover_issue='3' where peri_id='%1'")
             .arg(ids[3]));
    MessageBoxAnswerer boxes;
    makeVolumes({ { 1, 2 }, { 1 }, { 1 } });
    ASSERT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("3"));
    // Moves the middle volume out of the at-the-binder state, so the listing must skip B70002 and
    // still number its rows 1 and 2 without a gap.
    exec(QStringLiteral("update m_peri_bind_detl set bound_flag='1' where bind_no='B70002'"));
    // a single issue stored under a property number equal to a bind number
    const QString stored = addIssue(line, QStringLiteral("5"), QStringLiteral("9"));
    addCopies(stored, { handovertest::copyOf(1, "4") });
    // Bound issues carry their volume's bind number in remark, so this stored issue looks like
    // part of B70001 by remark alone. Opening that volume must not list it.
    exec(QStringLiteral("update m_peri_item set remark='B70001' where peri_id='%1'").arg(stored));

    clickTool("cmdShow");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The price is 12.50 per issue plus 5 for binding: two issues give 30.00, one gives 17.50.
    // B70003 shows 3期 without a 卷 part because its issue has no volume number.
    ASSERT_EQ(bindRows(), (QStringList { "1|B70001|2024|5卷1-2期|30.00|2", "2|B70003|2024|3期|17.50|1" }));
    // Column 15 serves two purposes: on a volume row it holds N for closed or Y for open, on an
    // issue row the comma-separated data of that issue.
    EXPECT_EQ(bw->spdBind->text(15, 1), QStringLiteral("N"));

    dblClickBindRow(1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(bw->spdBind->text(15, 1), QStringLiteral("Y"));
    // Two volume rows plus the two issues of B70001. The stored issue with the same remark would
    // have made it five.
    ASSERT_EQ(bw->spdBind->maxRows(), 4);
    const auto rowCells = [this](int r) {
        QStringList c;
        for (int col = 0; col <= 5; ++col)
            c << bw->spdBind->text(col, r);
        return c.join(u'|');
    };
    EXPECT_EQ(rowCells(2), QStringLiteral("|总馆|期刊库|2024|5卷1期|普通刊 "));
    // as shown: the volume row numbered, its issue rows not
    EXPECT_EQ(bw->spdBind->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    EXPECT_EQ(bw->spdBind->model()->headerData(1, Qt::Vertical).toString(), QString());
    EXPECT_EQ(rowCells(3), QStringLiteral("|总馆|期刊库|2024|5卷2期|普通刊 "));
    EXPECT_EQ(bw->spdBind->text(15, 2), QStringLiteral("0,%1,L1,D1,1,12.50").arg(ids[0]));
    EXPECT_EQ(bw->spdBind->text(15, 1), QStringLiteral("Y"));
    // B70003 has moved from row 2 to row 4, below the two issue rows of B70001, and its own issue
    // opens at row 5.
    dblClickBindRow(4);
    EXPECT_EQ(rowCells(5), QStringLiteral("|总馆|期刊库|2024|3期|普通刊 "));
    // an issue row does nothing; the volume row closes again
    dblClickBindRow(2);
    EXPECT_EQ(bw->spdBind->maxRows(), 5);
    // Closing B70001 must take away its own two rows and no more: five rows become three, B70003
    // returns to row 2 and its issue row stays open beneath it.
    dblClickBindRow(1);
    EXPECT_EQ(bw->spdBind->maxRows(), 3);
    EXPECT_EQ(bw->spdBind->text(1, 2), QStringLiteral("B70003"));
    EXPECT_EQ(bw->spdBind->text(15, 1), QStringLiteral("N"));
    // Opening and closing must leave the grid's painting switched on.
    EXPECT_TRUE(bw->spdBind->redraw());
}

TEST_F(BoundVolumes, AddingIssuesRaisesTheVolumeAndAnIssueItHoldsIsRefused)
{
    // Issue 5 gets two copies, so one of them is still unbound after the other has gone into the
    // volume.
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1, 1, 1, 1, 2 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    makeVolumes({ { 1 } });
    clickTool("cmdShow");
    // The volume is opened before the add, so the test also covers refreshing issue rows that are
    // already on show.
    dblClickBindRow(1);
    clickCell(bw->spdBind, 1, 1);
    searchIssues();
    // issues 2, 3 and 4 of the sheet (issue 1 is bound)
    ASSERT_EQ(sheetRows(2), 4);
    // Row 1 is issue 2, as issue 1 has left the sheet; the fourth row, issue 5, is kept for later.
    pickRows({ 1, 2, 3 });
    clickTool("cmdSingleAddBound");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // Four issues at 12.50 plus 5 for binding make 55, and the range grows to 1-4.
    EXPECT_EQ(
        column(QStringLiteral("select qty_of_bind, bgn_end_vol, bound_edit_price from m_peri_bind_detl")),
        QStringList { "4|5卷1-4期|55" });
    EXPECT_EQ(bindRows().first(), QStringLiteral("1|B70001|2024|5卷1-4期|55.00|4"));
    // the open volume shows its four issues again
    EXPECT_EQ(bw->spdBind->maxRows(), 5);
    // Adding issues writes no 50037 log row, unlike removing an issue or changing the record.
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50037'")), QStringLiteral("0"));

    // issue 5 has two copies: the second one is refused, as the volume holds issue 5 then
    ASSERT_EQ(sheetRows(2), 1);
    pickRows({ 1 });
    // The volume row is clicked before every add, so the target does not depend on where the
    // refresh left the active cell.
    clickCell(bw->spdBind, 1, 1);
    clickTool("cmdSingleAddBound");
    EXPECT_EQ(one(QStringLiteral("select qty_of_bind from m_peri_bind_detl")), QStringLiteral("5"));
    // Issue 5 is still listed, now for its second copy.
    ASSERT_EQ(sheetRows(2), 1);
    pickRows({ 1 });
    clickCell(bw->spdBind, 1, 1);
    boxes.clear();
    clickTool("cmdSingleAddBound");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("该合订本中相同单刊已经存在。") });
    // The refusal must come without a change to the volume, so the count stays at 5.
    EXPECT_EQ(one(QStringLiteral("select qty_of_bind from m_peri_bind_detl")), QStringLiteral("5"));
}

TEST_F(BoundVolumes, RemovingTheOnlyIssueLeavesAnEmptyVolumeWithALogRow)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    makeVolumes({ { 1 } });
    clickTool("cmdShow");
    // a volume row is no issue row
    clickCell(bw->spdBind, 1, 1);
    clickTool("cmdDeleteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请选择要删除的单刊。") });
    dblClickBindRow(1);
    // With the volume open, row 2 is its one issue.
    clickCell(bw->spdBind, 1, 2);
    // No first: nothing changes
    boxes.clear();
    boxes.answerWith(platform::MsgButton::No);
    clickTool("cmdDeleteSingle");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("是否确认删除选择单刊。") });
    EXPECT_EQ(one(QStringLiteral("select qty_of_bind from m_peri_bind_detl")), QStringLiteral("1"));
    boxes.clear();
    boxes.answerWith(platform::MsgButton::Yes);
    clickTool("cmdDeleteSingle");
    // The year becomes NULL, which coalesce shows as "-" to tell it from an empty string. The
    // range shrinks to a bare 期, and the price falls from 17.50 to the 5 for binding.
    EXPECT_EQ(column(QStringLiteral("select qty_of_bind, coalesce(bgn_end_year, '-'), bgn_end_vol, "
                                    "bound_edit_price from m_peri_bind_detl")),
        QStringList { "0|-|期|5" });
    // The issue goes back to state 2 and loses the bind number in its remark, so it no longer
    // points to the volume.
    EXPECT_EQ(column(QStringLiteral("select item_stat, coalesce(remark, '-') from m_peri_item")),
        QStringList { "2|-" });
    EXPECT_EQ(column(QStringLiteral("select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='50037'")),
        QStringList { rec + "|B70001" });
    // The volume stays in the grid with a count of 0; removing its last issue does not delete it.
    EXPECT_EQ(bindRows(), QStringList { QStringLiteral("1|B70001||期|5.00|0") });
}

TEST_F(BoundVolumes, DeletingAVolumeRemovesItsRowsAndRenumbersAndABatchWithVolumesStays)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1, 1, 1 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    makeVolumes({ { 1 }, { 1 }, { 1 } });
    // a holdings row of the first volume
    exec(QStringLiteral("insert into indi_acct (prop_no, asord_no) values ('P0001', 'B70001')"));
    // This row is linked to the volume through P0001 alone: indi_acct holds the bind number in
    // asord_no, item holds just the property number. Deleting the volume has to follow that link
    // to clear both tables.
    exec(QStringLiteral("insert into item (prop_no, bar_code) values ('P0001', 'X1')"));
    clickTool("cmdShow");
    // Opened so that the deletion has an issue row to remove along with the volume row.
    dblClickBindRow(1);
    ASSERT_EQ(bw->spdBind->maxRows(), 4);
    clickCell(bw->spdBind, 1, 1);
    boxes.answerWith(platform::MsgButton::No);
    clickTool("cmdDeleteBind");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("是否确认删除选择合订本。") });
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("3"));
    EXPECT_EQ(bw->spdBind->maxRows(), 4);
    boxes.clear();
    boxes.answerWith(platform::MsgButton::Yes);
    clickTool("cmdDeleteBind");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("是否确认删除选择合订本。") });
    // B70002 moves up to row 1 and takes number 1. The issue row of the deleted volume must be
    // gone too, or it would be left under no volume.
    EXPECT_EQ(bindRows(), (QStringList { "1|B70002|2024|5卷2期|17.50|1", "2|B70003|2024|5卷3期|17.50|1" }));
    EXPECT_EQ(column(QStringLiteral("select bind_no from m_peri_bind_detl order by 1")),
        (QStringList { "B70002", "B70003" }));
    // The issue of the deleted volume is released to state 2 and can be bound again.
    EXPECT_EQ(one(QStringLiteral("select item_stat from m_peri_item where peri_id='%1'").arg(ids[0])),
        QStringLiteral("2"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from indi_acct")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from item")), QStringLiteral("0"));
    EXPECT_EQ(column(QStringLiteral("select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='50038'")),
        QStringList { rec + "|B70001" });

    // a volume checked in meanwhile is kept
    exec(QStringLiteral("update m_peri_bind_detl set bound_flag='1' where bind_no='B70002'"));
    // Row 1 is now B70002. The grid was filled before the state changed, so the refusal has to
    // come from the table at the time of deletion.
    clickCell(bw->spdBind, 1, 1);
    boxes.clear();
    boxes.answerWith(platform::MsgButton::Yes);
    clickTool("cmdDeleteBind");
    // The question is asked first; the state is reported after Yes has been answered.
    EXPECT_EQ(boxes.texts(),
        (QStringList { QStringLiteral("是否确认删除选择合订本。"),
            QStringLiteral("该合订本已不在装订中，不能删除！") }));
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("2"));
    // Both remaining issues are still in the bound state 3, so the refused deletion released
    // nothing.
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from m_peri_item where item_stat='3'")), QStringLiteral("2"));

    // the batch holds a checked-in volume: not deleted
    boxes.clear();
    boxes.answerWith(platform::MsgButton::Yes);
    clickTool("cmdDeleteBatch");
    EXPECT_EQ(boxes.texts(),
        (QStringList {
            QStringLiteral("是否确认删除选择批次。"), QStringLiteral("该批次已有合订本，不能删除！") }));
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_bind_batch_lst")), QStringLiteral("1"));

    // an empty batch goes
    addBatch(QStringLiteral("01"), QStringLiteral("B8"));
    // addBatch wrote straight to the table, so the binder command is raised by hand to reload the
    // batch list. B8 must then be the batch shown, since cmdDeleteBatch works on that one.
    bw->dsBind_CommandClick(QStringLiteral("cmbBinder"));
    ASSERT_EQ(tool("cmbBatch")->toolText(), QStringLiteral("B8"));
    boxes.clear();
    boxes.answerWith(platform::MsgButton::Yes);
    clickTool("cmdDeleteBatch");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("是否确认删除选择批次。") });
    EXPECT_EQ(column(QStringLiteral("select bind_batch_no from m_bind_batch_lst")), QStringList { "B7" });
    // With B8 gone, the tool falls back to the remaining batch.
    EXPECT_EQ(tool("cmbBatch")->toolText(), QStringLiteral("B7"));
}

TEST_F(BoundVolumes, TheRecordOfAVolumeIsChangedAndAVolumeGoneMeanwhileIsReported)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1 });
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    makeVolumes({ { 1 } });
    clickTool("cmdShow");
    clickCell(bw->spdBind, 1, 1);
    QStringList loaded;
    // The handler is set before the click, as the dialog is modal. The loaded values are copied
    // out to be compared once it has closed.
    whenModalShown(QStringLiteral("frmOldBindBound"), [&](QWidget &w) {
        auto &d = static_cast<frmOldBindBound &>(w);
        loaded << d.txtBindNo->text() << d.txtBindName->text() << d.txtBoundEditPrice->text()
               << d.txtBoundPrice->text() << d.cmbCarrier->currentText();
        d.txtRemark->setFocus();
        retype(QStringLiteral("重装"));
        clickOn(d.cmdOk);
    });
    clickTool("cmdModifyBind");
    searchtest::settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // 17.50 is one issue at 12.50 plus the binding price of 5.00, which is loaded into its own
    // field.
    EXPECT_EQ(loaded, (QStringList { "B70001", "装订甲", "17.50", "5.00", strGetCarrierName("001") }));
    EXPECT_EQ(one(QStringLiteral("select remark from m_peri_bind_detl")), QStringLiteral("重装"));
    // The grid must show the new remark without another cmdShow.
    EXPECT_EQ(bw->spdBind->text(13, 1), QStringLiteral("重装"));
    EXPECT_EQ(column(QStringLiteral("select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='50037'")),
        QStringList { rec + "|B70001" });

    // deleted by another workstation while the dialog is open: nothing logged, the dialog stays
    bool stayed = false;
    // The row is deleted after the dialog has loaded it, so the save finds nothing to update.
    // Visibility is noted before cmdCancel, which then closes the dialog that OK left open.
    whenModalShown(QStringLiteral("frmOldBindBound"), [&](QWidget &w) {
        auto &d = static_cast<frmOldBindBound &>(w);
        exec(QStringLiteral("delete from m_peri_bind_detl"));
        clickOn(d.cmdOk);
        stayed = d.isVisible();
        clickOn(d.cmdCancel);
    });
    clickTool("cmdModifyBind");
    searchtest::settle();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("该合订本已不存在。") });
    // The one log row is from the first, successful change; the failed save must not add a second.
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50037'")), QStringLiteral("1"));
}

} // namespace
