// The binding window as a user works it: batches made in the batch dialog, the search by its
// choices, copy counts of what is picked, rule binding into volumes, and the choices kept
// from one opening to the next; the tables checked after each step.

#include "BindingTestData.h"

#include "foundation/ErrorState.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>

namespace {

using namespace bindingtest;

// Most tests here build their titles first, open the window, act through its tools and then
// compare both the grids and the tables. The members hold the main title, its record number and
// its issue ids, so that the checks can refer to them.
class BindingWindow : public BindingDb
{
protected:
    // Opens the batch dialog with 新增批次, types the number and clicks 确认; `after` runs with
    // the dialog still open when it stayed open (it is then cancelled).
    void newBatch(const QString &number, const std::function<void(frmOldBindBatch &)> &after = {})
    {
        bool stayed = false;
        // The handler is set before the click, since the dialog is modal and clickTool returns
        // after it has closed.
        whenModalShown(QStringLiteral("frmOldBindBatch"), [&](QWidget &w) {
            auto &d = static_cast<frmOldBindBatch &>(w);
            d.txtBindBatchNo->setFocus();
            retype(number);
            clickOn(d.cmdOk);
            searchtest::settle();
            // A dialog still visible after 确认 has refused the number. That is the moment to look
            // at the message, so the callback runs here and not after the click has returned.
            if (d.isVisible()) {
                stayed = true;
                if (after)
                    after(d);
                // The callback may have closed the dialog itself, so visibility is tested again. A
                // dialog left open would keep clickTool from returning.
                if (d.isVisible())
                    clickOn(d.cmdCancel);
            }
        });
        clickTool("cmdNew");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The result goes into a member: true after a refusal, false when the dialog closed on its
        // own.
        lastStayed = stayed;
    }

    void refuseVolume(const QString &bindNo)
    {
        // A trigger makes the insert of one chosen volume fail inside the database, while other
        // volumes go through. PostgreSQL needs a separate function for it; SQLite raises the error
        // in the trigger body. RAISE(ABORT) undoes the statement but leaves the transaction open,
        // whereas the PostgreSQL exception makes the transaction unusable until it is rolled back.
        if (onPostgres()) {
            ASSERT_TRUE(
                g_objOraDB->execute(QStringLiteral("CREATE FUNCTION t_refuse_volume() RETURNS trigger AS $$ "
                                                   "BEGIN RAISE EXCEPTION 'volume refused'; "
                                                   "END $$ LANGUAGE plpgsql")))
                << g_objOraDB->lastError().toStdString();
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral(
                "CREATE TRIGGER t_refuse_volume BEFORE INSERT ON m_peri_bind_detl FOR EACH ROW WHEN "
                "(NEW.bind_no='%1') EXECUTE FUNCTION t_refuse_volume()")
                                                .arg(bindNo)))
                << g_objOraDB->lastError().toStdString();
        } else {
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral(
                "CREATE TRIGGER t_refuse_volume BEFORE INSERT ON m_peri_bind_detl WHEN NEW.bind_no='%1' "
                "BEGIN SELECT RAISE(ABORT, 'volume refused'); END")
                                                .arg(bindNo)))
                << g_objOraDB->lastError().toStdString();
        }
    }

    // One title of `issues` issues of volume 5, 12 a volume, 3 kept, with `copies` copies
    // each, the batch B7 of binder 01 current, the year 2024 searched at 期刊库.
    void bindSetUp(int issues, int copies, int perVolume = 12)
    {
        // Three issues are set to be kept, but the number matters only in a search with the keep
        // choice on. With it off, all 26 issues of a run of 26 are offered.
        rec = addBindTitle(line, QStringLiteral("A1"), QStringLiteral("装订甲"), perVolume, 3);
        ids = addRun(line, issues, copies);
        addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    }

    void searchYear(bool keep)
    {
        // A click on a chosen place deselects it again, so this is meant to be called once per
        // opened window. The year is chosen as well because the keep choice is refused without
        // one.
        clickPlace(QStringLiteral("期刊库"));
        chooseTool("cmbYear", QStringLiteral("2024"));
        chooseTool("cmbKeep", keep ? QStringLiteral("是") : QStringLiteral("否"));
        clickTool("cmdSearch");
    }

    // "issue number:item_no" of the copies of the bind number, in issue order.
    QStringList volumeCopies(const QString &bindNo)
    {
        // A bound copy has item_stat 3 and carries its volume's number in remark, which is how the
        // copies are found. Copy 1 of issue 13 reads 13|1. The sort by peri_no lets a caller take
        // the first entry as the first issue of the volume.
        return column(
            QStringLiteral("select v.cover_issue, i.item_no from m_peri_item i join m_peri_chk_vol v on "
                           "v.peri_id=i.peri_id where i.remark='%1' and i.item_stat='3' order by v.peri_no")
                .arg(bindNo));
    }

    checkintest::Title line;
    QString rec;
    QStringList ids;
    bool lastStayed = false;
};

TEST_F(BindingWindow, ANewBatchBecomesCurrentAndItsNumberIsRefusedForThatBinderOnly)
{
    MessageBoxAnswerer boxes;
    openBind();
    EXPECT_EQ(bw->windowTitle(), QStringLiteral("装订组织"));
    // With no remembered choice the window starts on binder 01, whose list of batches is still
    // empty.
    EXPECT_EQ(tool("cmbBinder")->toolText(), QStringLiteral("甲装订厂"));
    EXPECT_EQ(tool("cmbBatch")->itemCount(), 0);
    newBatch(QStringLiteral("B7"));
    EXPECT_FALSE(lastStayed);
    EXPECT_EQ(tool("cmbBatch")->toolText(), QStringLiteral("B7"));
    EXPECT_EQ(bw->m_strBatchNo, QStringLiteral("B7"));
    // The row also records the worker who made the batch, compared with the same environment value
    // that the binding list prints as its maker.
    EXPECT_EQ(column(QStringLiteral("select bookbinder_code, bind_batch_no, resp_wkr from m_bind_batch_lst")),
        QStringList { QStringLiteral("01|B7|") + LIB_GetEnv(4).toString() });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();

    // the same number for this binder: refused, the dialog open for another number
    newBatch(QStringLiteral("B7"), [&](frmOldBindBatch &d) {
        // The message is checked while the dialog is still open, which shows that the refusal does
        // not close it.
        EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("该批次已经存在。") });
        EXPECT_EQ(boxes.shown().first().title, QStringLiteral("装订批次"));
        // an empty number is refused by the server, reported, and the dialog stays
        boxes.clear();
        d.txtBindBatchNo->setFocus();
        retype(QString());
        clickOn(d.cmdOk);
        searchtest::settle();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(boxes.texts().size(), 1);
    });
    EXPECT_TRUE(lastStayed);
    // Neither the repeated number nor the empty one has left a row.
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_bind_batch_lst")), QStringLiteral("1"));

    // for the other binder the number is saved
    chooseTool("cmbBinder", QStringLiteral("乙装订厂"));
    // Changing the binder changes the list of batches too: B7 belongs to binder 01, so binder 02
    // starts with none.
    EXPECT_EQ(bw->m_strBinderCode, QStringLiteral("02"));
    EXPECT_EQ(tool("cmbBatch")->itemCount(), 0);
    boxes.clear();
    newBatch(QStringLiteral("B7"));
    EXPECT_FALSE(lastStayed);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // A batch is identified by binder and number together, so B7 may stand once under each binder.
    EXPECT_EQ(
        column(QStringLiteral("select bookbinder_code, bind_batch_no from m_bind_batch_lst order by 1")),
        (QStringList { "01|B7", "02|B7" }));
    EXPECT_EQ(tool("cmbBatch")->toolText(), QStringLiteral("B7"));
}

TEST_F(BindingWindow, TheSubscriptionNumberFindsBothLinesAndEmptyChoicesAreRefused)
{
    checkintest::Title a, changed, other;
    addBindTitle(a, QStringLiteral("N5"), QStringLiteral("编号刊"), 12, 0);
    // The number N5:A differs from N5 by a suffix after the colon, and a search for N5 must find
    // both lines. N6 is there to show that the search does not simply return everything.
    addBindTitle(changed, QStringLiteral("N5:A"), QStringLiteral("编号刊新名"), 12, 0);
    addBindTitle(other, QStringLiteral("N6"), QStringLiteral("别的刊"), 12, 0);
    // Each title gets an issue with a copy, so that N6 stays out because of its number and not for
    // lack of something to bind.
    for (checkintest::Title *t : { &a, &changed, &other })
        addRun(*t, 1, 1);
    MessageBoxAnswerer boxes;
    openBind();
    // nothing chosen at all
    clickTool("cmdSearch");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("查询内容不能为空。") });
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("装订组织"));
    EXPECT_EQ(boxes.shown().first().icon, platform::MsgIcon::Warning);
    // the keep choice needs a year, whatever else is chosen
    boxes.clear();
    chooseTool("cmbKeep", QStringLiteral("是"));
    clickPlace(QStringLiteral("期刊库"));
    clickTool("cmdSearch");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("使用保留期数必须指定年度。") });
    // The refused search has filled nothing, although a place was chosen and copies exist there.
    EXPECT_EQ(sheetRows(1), 0);

    boxes.clear();
    chooseTool("cmbKeep", QStringLiteral("否"));
    clickPlace(QStringLiteral("期刊库")); // deselected again
    chooseTool("cmbOption", QStringLiteral("征订号"));
    // The number is typed in lower case. It finds the upper-case numbers, and the last check of
    // this test shows that the box keeps it as N5.
    search(QStringLiteral("n5"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    ASSERT_EQ(sheetRows(1), 2);
    // The row order of the two titles is not part of the check, so they are sorted. Index 1 is
    // sheet column 2, because sheetRow begins with column 1.
    QStringList titles { sheetRow(1, 1)[1], sheetRow(1, 2)[1] };
    titles.sort();
    EXPECT_EQ(titles, (QStringList { "编号刊", "编号刊新名" }));
    // mid(3) passes over the bound mark, the title and the ISSN, leaving what both lines have in
    // common.
    EXPECT_EQ(sheetRow(1, 1).mid(3), (QStringList { "总馆", "期刊库", "2024", "5卷1期" }));
    EXPECT_EQ(sheetRows(2), 2);
    EXPECT_EQ(tool("cmbContent")->itemText(0), QStringLiteral("N5"));
}

TEST_F(BindingWindow, CopyCountsOfThePickedRowsAndTheCommandsOfEachSheet)
{
    rec = addBindTitle(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 12, 0);
    const QString first = addIssue(line, QStringLiteral("5"), QStringLiteral("1"));
    addCopies(first, { handovertest::copyOf(1), handovertest::copyOf(2), handovertest::copyOf(3) });
    const QString second = addIssue(line, QStringLiteral("5"), QStringLiteral("2"));
    // Copy 3 of this issue has status 3 and cannot be bound again. Issue 1 thus offers three
    // copies and issue 2 offers two, which gives the largest and smallest counts checked below.
    addCopies(second, { handovertest::copyOf(1), handovertest::copyOf(2), handovertest::copyOf(3, "3") });
    checkintest::Title b;
    addBindTitle(b, QStringLiteral("B1"), QStringLiteral("装订乙"), 12, 0);
    addRun(b, 1, 1);
    MessageBoxAnswerer boxes;
    openBind();
    EXPECT_TRUE(tool("cmdRuleBind")->isEnabled());
    EXPECT_TRUE(tool("cmdRuleList")->isEnabled());
    clickPlace(QStringLiteral("期刊库"));
    clickTool("cmdSearch");
    ASSERT_EQ(sheetRows(1), 2);
    // copy 3 of issue 2 is gone: the group has bound copies
    EXPECT_EQ(
        sheetRow(1, 1), (QStringList { "1", "装订甲", line.issn, "总馆", "期刊库", "2024", "5卷1-2期" }));
    // The first cell is 1 for a group that has bound copies and 0 for one without. 装订乙 has none.
    EXPECT_EQ(sheetRow(1, 2)[0], QStringLiteral("0"));
    // With no row picked the copy count shows 0.
    EXPECT_EQ(bw->txtBindNum->text(), QStringLiteral("0"));
    clickCell(bw->spdSingle, 2, 1);
    EXPECT_EQ(bw->m_intMaxCopies, 3);
    EXPECT_EQ(bw->m_intMinCopies, 2);
    EXPECT_EQ(bw->txtBindNum->text(), QStringLiteral("2")); // 最小 when nothing was saved
    bw->cmbBindNum->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("最大")));
    searchtest::settle();
    // Changing the choice refills the box at once for the picked row, here from 2 to 3.
    EXPECT_EQ(bw->txtBindNum->text(), QStringLiteral("3"));
    clickCell(bw->spdSingle, 2, 2, Qt::ControlModifier);
    // With two groups picked there is no single count to show, so the box returns to 0.
    EXPECT_EQ(bw->txtBindNum->text(), QStringLiteral("0"));

    // the issue sheet: issues 1 and 2 with 3 and 2 copies
    clickSheetTab(2);
    // Rule binding belongs to the first sheet and single binding to the second, and the tools are
    // switched as the tab changes. The checks after the return to sheet 1 cover the other
    // direction.
    EXPECT_FALSE(tool("cmdRuleBind")->isEnabled());
    EXPECT_FALSE(tool("cmdRuleList")->isEnabled());
    EXPECT_TRUE(tool("cmdSingleBind")->isEnabled());
    EXPECT_TRUE(tool("cmdSingleAddBound")->isEnabled());
    EXPECT_EQ(sheetRow(2, 1),
        (QStringList { "装订甲", line.issn, "总馆", "期刊库", "2024", "5卷1期", "3", "普通刊 ", "光盘",
            strGetCarrierName("001") }));
    // The hidden table counts its rows from 0, so this is sheet row 1. The copy numbers stand
    // highest first with a comma after each, the order in which binding uses them up.
    EXPECT_EQ(bw->m_varSingleRows.text(kSrItemList, 0), QStringLiteral("3,2,1,"));
    clickCell(bw->spdSingle, 1, 1);
    clickCell(bw->spdSingle, 1, 2, Qt::ControlModifier);
    // On the issue sheet the counts come from the picked issues: three copies of issue 1 and two
    // of issue 2.
    EXPECT_EQ(bw->m_intMaxCopies, 3);
    EXPECT_EQ(bw->m_intMinCopies, 2);
    clickSheetTab(1);
    EXPECT_TRUE(tool("cmdRuleBind")->isEnabled());
    EXPECT_FALSE(tool("cmdSingleBind")->isEnabled());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Everything the window shows and keeps of its last search: both sheets' cells with captions
// and row headers, hidden rows, heights, marks and the active row, each sheet as its view
// shows it once its tab is clicked (rows, heights, its picture), the hidden tables and the
// copy count.
struct WindowSearchState
{
    // Cells, marks and counts go into texts, where a difference can be read in the failure
    // message. The pictures, one for each sheet, catch what the texts do not hold.
    QStringList texts;
    QList<QImage> pictures;
};

// The caller passes in how a sheet is brought to the front, because clicking a tab is a method of
// the fixture and this is a free function.
WindowSearchState windowSearchState(frmOldBind &w, const std::function<void(int)> &showSheet)
{
    WindowSearchState out;
    SpdGrid *g = w.spdSingle;
    for (int sheet = 1; sheet <= 2; ++sheet) {
        showSheet(sheet);
        // The focus moves to the list of places, so that a focus mark on the grid does not get
        // into the picture.
        w.lstLoca->setFocus();
        searchtest::settle();
        g->setSheet(sheet);
        QStringList marks;
        for (int r : g->selectedRows())
            marks << QString::number(r);
        out.texts << QStringLiteral("sheet %1: %2 rows, row %3 active, rows %4 picked")
                         .arg(sheet)
                         .arg(g->maxRows())
                         .arg(g->activeRow())
                         .arg(marks.join(u','));
        // Row 0 and column 0 are included, since they hold the captions and the row headers.
        for (int r = 0; r <= g->maxRows(); ++r) {
            QStringList cells;
            for (int c = 0; c <= g->maxCols(); ++c)
                cells << g->text(c, r);
            cells << QString::number(g->rowHidden(r)) << QString::number(g->rowHeightIn(r));
            out.texts << cells.join(u'|');
        }
        // The same sheet is read a second time through the model and the view, whose rows count
        // from 0. A view that missed a change in the number of rows would differ here even when
        // the cells above are right.
        const QAbstractItemModel *shown = g->model();
        out.texts << QStringLiteral("shown: %1 rows of %2 columns, %3 row headers")
                         .arg(shown->rowCount())
                         .arg(shown->columnCount())
                         .arg(g->verticalHeader()->count());
        for (int i = 0; i < shown->rowCount(); ++i) {
            QStringList cells { shown->headerData(i, Qt::Vertical).toString(), QString::number(g->rowHeight(i)),
                QString::number(g->isRowHidden(i)) };
            for (int c = 0; c < shown->columnCount(); ++c)
                cells << shown->index(i, c).data().toString();
            out.texts << cells.join(u'|');
        }
        out.pictures << g->grab().toImage();
    }
    // Sheet 1 is brought back before the copy counts are read, so that both states being compared
    // are taken from the same sheet.
    showSheet(1);
    for (const BindRows *t : { &w.m_varRuleRows, &w.m_varSingleRows }) {
        out.texts << QStringLiteral("hidden table: %1 rows").arg(t->rowCount);
        for (int r = 0; r < t->rowCount; ++r) {
            QStringList cells;
            for (int c = 0; c < int(t->Columns.size()); ++c)
                cells << t->text(c, r);
            out.texts << cells.join(u'|');
        }
    }
    out.texts << w.txtBindNum->text() << QString::number(w.m_intMaxCopies) << QString::number(w.m_intMinCopies);
    return out;
}

// A search replacing another leaves the window as a fresh window's same search does: fewer
// rows after more and more after fewer, with rows picked before on both sheets, and the issue
// sheet, filled while hidden, shown with its rows when its tab is clicked.
TEST_F(BindingWindow, ASecondSearchShowsWhatTheSameSearchShowsInAFreshWindow)
{
    checkintest::Title a, b, c;
    addBindTitle(a, QStringLiteral("N5"), QStringLiteral("编号刊"), 12, 0);
    addBindTitle(b, QStringLiteral("N6"), QStringLiteral("别的刊"), 12, 0);
    addBindTitle(c, QStringLiteral("N7"), QStringLiteral("第三刊"), 12, 0);
    // The runs give 4, 2 and 3 issues, together 9 rows on the issue sheet. N6 alone gives one
    // group and two issues, the numbers used in the cases below.
    addRun(a, 4, 2);
    addRun(b, 2, 1);
    addRun(c, 3, 3);
    struct Case
    {
        const char *name;
        const char *first; // the subscription number searched at 期刊库, "" for all
        const char *second;
        int ruleRows, singleRows; // of the second
    };
    const Case cases[] = {
        { "fewer rows after more", "", "n6", 1, 2 },
        { "more rows after fewer", "n6", "", 3, 9 },
    };
    const auto showSheet = [this](int sheet) { clickSheetTab(sheet); };
    // each window opened with nothing remembered from the one before, the place chosen
    const auto openAfresh = [this] {
        // Closing a window stores its choices, so they are removed before every opening. Otherwise
        // the fresh window would begin with those of the window it is compared with.
        LIB_UserSettings()->remove(QStringLiteral("OldBind"));
        openBind();
        clickPlace(QStringLiteral("期刊库"));
        chooseTool("cmbOption", QStringLiteral("征订号"));
    };
    // the number typed over what the box holds, then the search tool
    const auto searchFor = [this](const char *number) {
        // The number is typed without Enter, so the search runs once, from the tool.
        tool("cmbContent")->comboBox()->setFocus();
        searchtest::settle();
        retype(QString::fromLatin1(number));
        clickTool("cmdSearch");
    };
    for (const Case &k : cases) {
        MessageBoxAnswerer boxes;
        openAfresh();
        searchFor(k.first);
        clickSheetTab(2);
        // Rows are picked on both sheets so that a mark surviving the next search would show up in
        // the comparison. Issue row 2 exists in both cases, as the smaller search has two issues.
        clickCell(bw->spdSingle, 1, 2);
        clickSheetTab(1);
        clickCell(bw->spdSingle, 2, 1);
        // After a search for all, this adds the third title to the first. After a search for n6
        // there is a single row, and the click falls on the row already picked.
        clickCell(bw->spdSingle, 2, sheetRows(1), Qt::ControlModifier);
        searchFor(k.second);
        // The expected sizes are fixed first, so that two equally empty windows cannot pass as
        // equal.
        ASSERT_EQ(sheetRows(1), k.ruleRows) << k.name;
        ASSERT_EQ(sheetRows(2), k.singleRows) << k.name;
        const WindowSearchState after = windowSearchState(*bw, showSheet);
        closeBind();

        // The fresh window runs just the second search and supplies the state the reused window
        // must match.
        openAfresh();
        searchFor(k.second);
        const WindowSearchState fresh = windowSearchState(*bw, showSheet);
        closeBind();
        EXPECT_EQ(after.texts, fresh.texts) << k.name;
        ASSERT_EQ(after.pictures.size(), 2);
        ASSERT_EQ(fresh.pictures.size(), 2);
        for (int sheet = 0; sheet < 2; ++sheet)
            EXPECT_TRUE(after.pictures[sheet] == fresh.pictures[sheet]) << k.name << ", sheet " << sheet + 1;
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    }
}

TEST_F(BindingWindow, KeepChoiceOnBindsOneVolumeOfTwelveAndLeavesTheRest)
{
    // A run of 26 issues, one copy each, at 12 a volume and 3 kept.
    bindSetUp(26, 1);
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(true);
    ASSERT_EQ(sheetRows(1), 1);
    // 26 issues less 3 kept fill one volume of 12
    EXPECT_EQ(sheetRow(1, 1)[6], QStringLiteral("5卷1-12期"));
    // The issue sheet lists just the twelve issues of the planned volume. Those to be kept and
    // those that fill no volume are left out.
    EXPECT_EQ(sheetRows(2), 12);
    clickCell(bw->spdSingle, 2, 1);
    EXPECT_EQ(bw->txtBindNum->text(), QStringLiteral("1"));
    clickTool("cmdRuleBind");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral(
                  "select bind_no, bgn_end_vol, bgn_end_year, qty_of_bind from m_peri_bind_detl")),
        QStringList { QStringLiteral("B70001|5卷1-12期|2024|12") });
    // The price is 12 issues at 12.5 plus 5 for the binding, 155.00.
    EXPECT_EQ(bindRows(), QStringList { QStringLiteral("1|B70001|2024|5卷1-12期|155.00|12") });
    // 14 issues left, fewer than 12 plus 3: the group is no longer listed, and the refresh
    // says nothing
    EXPECT_EQ(sheetRows(1), 0);
}

TEST_F(BindingWindow, KeepChoiceOffBindsTwoVolumesAndTheLastTwoIssuesStay)
{
    bindSetUp(26, 1);
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    ASSERT_EQ(sheetRows(1), 1);
    // With the keep choice off the whole run is offered, including the two issues that will not
    // fill a volume: 26 is twice 12 and 2 over.
    EXPECT_EQ(sheetRow(1, 1)[6], QStringLiteral("5卷1-26期"));
    clickCell(bw->spdSingle, 2, 1);
    clickTool("cmdRuleBind");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(bindRows(),
        (QStringList { "1|B70001|2024|5卷1-12期|155.00|12", "2|B70002|2024|5卷13-24期|155.00|12" }));
    // The second volume begins where the first ended, with copy 1 of issue 13.
    EXPECT_EQ(volumeCopies(QStringLiteral("B70002")).first(), QStringLiteral("13|1"));
    // A successful binding refreshes the search by itself. Issues 25 and 26 are what is left, too
    // few for a volume but still listed, as nothing is kept back here.
    ASSERT_EQ(sheetRows(2), 2);
    EXPECT_EQ(sheetRow(2, 1)[5], QStringLiteral("5卷25期"));
    EXPECT_EQ(sheetRow(2, 2)[5], QStringLiteral("5卷26期"));
    EXPECT_EQ(sheetRow(1, 1)[6], QStringLiteral("5卷25-26期"));
    // The group now has bound copies, so its mark is 1.
    EXPECT_EQ(sheetRow(1, 1)[0], QStringLiteral("1"));
}

TEST_F(BindingWindow, TwoCopiesOfAPlannedVolumeTakeTheHighestCopiesWithTheirOwnNumbersLogAndWorkload)
{
    bindSetUp(12, 3);
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    // Every issue has three copies, so the smallest count is 3 as well.
    EXPECT_EQ(bw->txtBindNum->text(), QStringLiteral("3"));
    // not a whole number above 0 up to the largest
    for (const char *typed : { "0", "4", "1.5", "-1", "x" }) {
        // The values cover zero, one above the largest, a fraction, a negative number and a
        // letter. Each must give the same message, and the count after the loop shows that none of
        // them wrote a volume.
        boxes.clear();
        typeCopies(QString::fromLatin1(typed));
        clickTool("cmdRuleBind");
        EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("装订复本数不能为零或者超过最大值。") })
            << typed;
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("0"));
    boxes.clear();
    typeCopies(QStringLiteral("2"));
    clickTool("cmdRuleBind");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // Each copy becomes a volume of its own with the next number, so both rows cover the same
    // twelve issues.
    EXPECT_EQ(bindRows(),
        (QStringList { "1|B70001|2024|5卷1-12期|155.00|12", "2|B70002|2024|5卷1-12期|155.00|12" }));
    // The highest copies go first: B70001 takes copy 3 of every issue and B70002 takes copy 2.
    // Copy 1 stays on the shelf with status 0, as the count further down confirms.
    const QStringList third = volumeCopies(QStringLiteral("B70001"));
    ASSERT_EQ(third.size(), 12);
    for (const QString &c : third)
        EXPECT_TRUE(c.endsWith(QStringLiteral("|3"))) << c.toStdString();
    const QStringList second = volumeCopies(QStringLiteral("B70002"));
    ASSERT_EQ(second.size(), 12);
    for (const QString &c : second)
        EXPECT_TRUE(c.endsWith(QStringLiteral("|2"))) << c.toStdString();
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_item where item_stat='0' and item_no=1")),
        QStringLiteral("12"));
    // The volume takes its values from several places: binder and batch from the window, colour
    // and frame from the title's settings, and the size by its name 16开 in place of the code S1.
    // The empty field between the bars is the call number.
    EXPECT_EQ(column(QStringLiteral(
                         "select bind_no, marc_rec_no, get_mode_code, carrier_code, bookbinder_code, "
                         "bind_batch_no, bound_flag, m_title, call_no, book_size, color, frame, bound_price "
                         "from m_peri_bind_detl order by bind_no"))
                  .first(),
        QStringLiteral("B70001|%1|01|001|01|B7|0|装订甲||16开|红|精装|5").arg(rec));
    // The log gets an entry for each volume, holding the title's record number and the volume's
    // number.
    EXPECT_EQ(column(QStringLiteral(
                  "select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='50036' order by DATA1")),
        (QStringList { rec + "|B70001", rec + "|B70002" }));
    // The workload counts the planned volume once, though two copies of it were bound.
    EXPECT_EQ(workload(QStringLiteral("510")), QStringLiteral("1/1"));
}

TEST_F(BindingWindow, AShortCopyUnderLargestHoldsOnlyTheIssuesThatStillHadACopy)
{
    rec = addBindTitle(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 3, 0);
    // Issues 1 and 2 have two copies and issue 3 has three, so the largest count is 3 and a third
    // volume finds a copy of issue 3 alone.
    const int copies[3] = { 2, 2, 3 };
    for (int i = 0; i < 3; ++i) {
        const QString id = addIssue(line, QStringLiteral("5"), QString::number(i + 1));
        QList<handovertest::Copy> list;
        for (int c = 1; c <= copies[i]; ++c)
            list << handovertest::copyOf(c);
        addCopies(id, list);
    }
    checkintest::Title b;
    addBindTitle(b, QStringLiteral("B1"), QStringLiteral("装订乙"), 3, 0);
    addRun(b, 3, 1);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    bw->cmbBindNum->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("最大")));
    searchYear(false);
    ASSERT_EQ(sheetRows(1), 2);
    clickCell(bw->spdSingle, 2, 1);
    // Both groups are picked and bound in one go under 最大, each with its own largest count: three
    // for 装订甲 and one for 装订乙.
    clickCell(bw->spdSingle, 2, 2, Qt::ControlModifier);
    clickTool("cmdRuleBind");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The numbers run on from one group to the next, so 装订乙 gets B70004. Three issues cost 3 times
    // 12.5 plus 5, or 42.50, and the short volume 12.5 plus 5, or 17.50.
    EXPECT_EQ(bindRows(),
        (QStringList { "1|B70001|2024|5卷1-3期|42.50|3", "2|B70002|2024|5卷1-3期|42.50|3",
            "3|B70003|2024|5卷3期|17.50|1", "4|B70004|2024|5卷1-3期|42.50|3" }));
    EXPECT_EQ(
        column(QStringLiteral("select qty_of_bind, bgn_end_vol, bound_edit_price from m_peri_bind_detl where "
                              "bind_no='B70003'")),
        QStringList { QStringLiteral("1|5卷3期|17.5") });
    // Issue 3 gives copy 3 to the first volume and copy 2 to the second, which leaves copy 1 for
    // this one.
    EXPECT_EQ(volumeCopies(QStringLiteral("B70003")), QStringList { QStringLiteral("3|1") });
    // one workload row per planned volume: two titles, one planned volume each
    EXPECT_EQ(workload(QStringLiteral("510")), QStringLiteral("2/2"));
}

TEST_F(BindingWindow, AFailureInTheSecondPlannedVolumeKeepsTheFirstAndNothingOfTheSecond)
{
    // 24 issues at 12 a volume make two planned volumes, and the trigger refuses the second. It is
    // created after the data and before the window opens, so that it meets nothing but the
    // binding.
    bindSetUp(24, 1);
    refuseVolume(QStringLiteral("B70002"));
    MessageBoxAnswerer boxes;
    openBind();
    searchYear(false);
    clickCell(bw->spdSingle, 2, 1);
    clickTool("cmdRuleBind");
    ASSERT_EQ(boxes.texts().size(), 1);
    // reported as the error reporter reports a refused statement
    EXPECT_EQ(boxes.texts().first(), QStringLiteral("数据库操作出错，请与系统管理员联系！"));
    // Each planned volume is saved as a unit. The first is complete with its row, copies, log
    // entry and workload, and the failure of the second does not undo it.
    EXPECT_EQ(column(QStringLiteral("select bind_no from m_peri_bind_detl")), QStringList { "B70001" });
    EXPECT_EQ(bindRows(), QStringList { QStringLiteral("1|B70001|2024|5卷1-12期|155.00|12") });
    // Twelve copies are bound and twelve still have status 0, so no copy of the refused volume was
    // left marked as bound.
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from m_peri_item where item_stat='3'")), QStringLiteral("12"));
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from m_peri_item where item_stat='0'")), QStringLiteral("12"));
    EXPECT_EQ(column(QStringLiteral("select DATA1 from LOG_DETL where LOG_TYPE='50036'")),
        QStringList { "B70001" });
    EXPECT_EQ(workload(QStringLiteral("510")), QStringLiteral("1/1"));
    // the search grid was not refreshed
    EXPECT_EQ(sheetRows(2), 24);
}

TEST_F(BindingWindow, ReopeningRestoresTheChoicesAndWithNothingSavedShowsTheDefaults)
{
    bindSetUp(2, 1);
    openBind();
    // SetUp has removed the stored choices, so this first opening shows the defaults.
    EXPECT_EQ(bw->lstLoca->selectedItems().size(), 1);
    EXPECT_EQ(bw->lstLoca->selectedItems().first()->text(), QStringLiteral("<不定>"));
    EXPECT_EQ(tool("cmbLang")->toolText(), QStringLiteral("<不定>"));
    EXPECT_EQ(tool("cmbKeep")->toolText(), QStringLiteral("否"));
    EXPECT_EQ(tool("cmbYear")->toolText(), QStringLiteral("<不定>"));
    EXPECT_EQ(tool("cmbOption")->listIndex(), 0);
    EXPECT_EQ(bw->cmbBindNum->currentText(), QStringLiteral("最小"));
    EXPECT_EQ(bw->spdSingle->activeSheet(), 1);

    // a place beside <不定> deselects it
    clickPlace(QStringLiteral("期刊库"));
    // The size is asserted before first() is called, because first() needs a list that is not
    // empty.
    ASSERT_EQ(bw->lstLoca->selectedItems().size(), 1);
    EXPECT_EQ(bw->lstLoca->selectedItems().first()->text(), QStringLiteral("期刊库"));
    // The two leading blanks are part of the entry's text and must be typed here and in the check
    // after reopening.
    chooseTool("cmbLang", QStringLiteral("  西文"));
    chooseTool("cmbKeep", QStringLiteral("是"));
    chooseTool("cmbYear", QStringLiteral("2024"));
    chooseTool("cmbOption", QStringLiteral("征订号"));
    bw->cmbBindNum->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("最大")));
    clickSheetTab(2);
    // the splitter dragged to the top stops 2000 twips below it
    QSplitterHandle *handle = bw->imgSplitH->handle(1);
    // The handle is dragged 2000 pixels up, more than the height of the window, so it has to stop
    // at its limit. The limit is given in twips and is converted for the check.
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    QTest::mouseMove(handle, handle->rect().center() - QPoint(0, 2000));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center() - QPoint(0, 2000));
    searchtest::settle();
    const int upper = bw->imgSplitH->sizes().first();
    EXPECT_EQ(upper, twipsToPixels(2000));
    // Closing stores the choices, and the second opening must read them back without any help from
    // the test.
    closeBind();

    openBind();
    EXPECT_EQ(bw->lstLoca->selectedItems().first()->text(), QStringLiteral("期刊库"));
    EXPECT_EQ(tool("cmbLang")->toolText(), QStringLiteral("  西文"));
    EXPECT_EQ(tool("cmbKeep")->toolText(), QStringLiteral("是"));
    EXPECT_EQ(tool("cmbYear")->toolText(), QStringLiteral("2024"));
    EXPECT_EQ(tool("cmbOption")->toolText(), QStringLiteral("征订号"));
    EXPECT_EQ(bw->cmbBindNum->currentText(), QStringLiteral("最大"));
    EXPECT_EQ(bw->spdSingle->activeSheet(), 2);
    // The restored sheet 2 has to switch the tools too, just as a click on its tab does.
    EXPECT_FALSE(tool("cmdRuleBind")->isEnabled());
    EXPECT_EQ(bw->imgSplitH->sizes().first(), upper);
    // The position is stored in twips and used in pixels, so the conversion there and back must
    // return the same height.
    EXPECT_EQ(LIB_UserSettings()->value(QStringLiteral("OldBind/SplitH")).toInt(), pixelsToTwips(upper));
}

} // namespace
