// The core-periodicals window as a worker uses it: opened from the main window, the year and
// condition lists, the tree of years and levels, a level's core titles with their ordered
// flag, and a title's order item.

#include "KerPeriTestData.h"

#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/LoginWindows.h"
#include "support/WorkerRights.h"

#include <QHeaderView>
#include <QMdiSubWindow>

namespace {

using namespace keperitest;

class KerPeriWindow : public KerPeriDb
{
protected:
    // Gives one string per year with its levels in brackets, such as
    // "P2023=2023年[LP20230=一般期刊,...]", so keys, captions, nesting and order are compared at once.
    QStringList treeKeys() const
    {
        QStringList out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *year = tree()->topLevelItem(i);
            QStringList levels;
            for (int j = 0; j < year->childCount(); ++j)
                levels << YearTreePane::keyOf(year->child(j)) + u'=' + year->child(j)->text(0);
            out << YearTreePane::keyOf(year) + u'=' + year->text(0) + u'[' + levels.join(u',') + u']';
        }
        return out;
    }
};

TEST_F(KerPeriWindow, TheMainWindowDocksOneWindowWithTheYearsTheFirstConditionAndPrintDisabled)
{
    addCoreTitles();
    LIB_RegisterKerPeriWindow();
    const DbResult oldRight = g_varRight;
    // The worker gets only the right that the command needs. The rights table is global, so the
    // old one is kept for the guard below.
    g_varRight = rightsTable({ QStringLiteral("5024") });
    struct Restore
    {
        DbResult right;
        // The guard also runs when an ASSERT leaves the test early. Rights and window registration
        // are global and would otherwise carry over into the next test; registering nullptr takes
        // the window out again.
        ~Restore()
        {
            g_varRight = right;
            closeLoginWindows();
            LIB_RegisterFeatureWindow(QStringLiteral("frmKerPeriList"), nullptr);
        }
    } restore { oldRight };
    frmMain *m = frmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    chooseMenu(m, { "mnuOrd" }, QStringLiteral("mnuOrdKer"));
    DockDocument *doc = m->findDocument(QStringLiteral("KerPeriList"));
    ASSERT_TRUE(doc) << boxes.texts().join(u'|').toStdString();
    // The window was made by the menu command and not by openWindow. Storing it in frame lets the
    // fixture's helpers work on it.
    frame = dynamic_cast<frmKerPeriList *>(doc->hostedWindow());
    ASSERT_TRUE(frame);
    EXPECT_EQ(doc->windowTitle(), "重要期刊订购目录");
    // a second opening activates the same document and reads nothing
    m->ShowDockForm(QStringLiteral("Other"), new QWidget);
    // The other document now lies in front, so the check of activeDocument shows that the menu
    // brought the first one back. The count starts after that document was docked and covers only
    // the menu command.
    const qint64 statements = g_objOraDB->engineCalls();
    chooseMenu(m, { "mnuOrd" }, QStringLiteral("mnuOrdKer"));
    EXPECT_EQ(g_objOraDB->engineCalls(), statements);
    EXPECT_EQ(m->activeDocument(), doc);
    EXPECT_EQ(m->findDocument(QStringLiteral("KerPeriList")), doc);
    EXPECT_EQ(doc->hostedWindow(), frame.data());

    // two batches of 2024 and one of 2023
    EXPECT_EQ(comboItems("cmbTime"), QStringList({ "<不定>=None", "2024=2024", "2023=2023" }));
    EXPECT_EQ(tool("cmbTime")->toolText(), "<不定>");
    // Level 0 is not among those the test adds; it comes from the start-up data and stands first
    // after 不定.
    EXPECT_EQ(comboItems("cmbLevel"),
        QStringList({ "<不定>=None", "一般期刊=0", "核心期刊=1", "重要期刊=2", "推荐期刊=3" }));
    EXPECT_EQ(tool("cmbLevel")->toolText(), "<不定>");
    EXPECT_EQ(comboItems("cmbCondition"), QStringList({ "刊名=02", "ISSN=05", "征订号=99" }));
    EXPECT_EQ(tool("cmbCondition")->toolText(), "刊名") << "nothing saved: the first condition";
    EXPECT_FALSE(tool("cmdPrint")->isEnabled());
    EXPECT_TRUE(tool("cmdSearch")->isEnabled());
    DockPane *pane = frame->treePane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->objectName(), "dwKerTree");
    EXPECT_EQ(pane->windowTitle(), "期刊级别");
    EXPECT_EQ(pane->widget(), frame->m_frmKerPeriTree);

    // the result document cannot be closed, by its window or by the frame
    DockDocument *result = frame->dsMain->findDocument(QStringLiteral("ASORD_RESULT_LIST"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->windowTitle(), "重要期刊订购明细");
    EXPECT_EQ(result->hostedWindow(), frame->m_frmPeriDetail);
    EXPECT_FALSE(result->windowFlags() & Qt::WindowCloseButtonHint);
    // Without a close button only code can ask for this. The document has to refuse, as the window
    // keeps its detail form in it; events run before the check so that a delayed removal would be
    // noticed.
    result->close();
    searchtest::settle();
    EXPECT_EQ(frame->dsMain->findDocument(QStringLiteral("ASORD_RESULT_LIST")), result);
    EXPECT_FALSE(result->isClosed());
    EXPECT_EQ(frame->dsMain->documents().size(), 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(KerPeriWindow, WithoutOrderCataloguesTheYearsHoldOnlyAnyAndTheTreeIsEmpty)
{
    // The start-up level exists here too, but levels hang under years and years come from
    // catalogues, so the tree has no node at all.
    openWindow();
    EXPECT_EQ(comboItems("cmbTime"), QStringList({ "<不定>=None" }));
    EXPECT_EQ(tool("cmbTime")->listIndex(), 0);
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    // Expanding must cope with a tree that has no nodes, without a message.
    clickPaneTool("cmdExpand");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// What the condition combo shows at the next opening, by what the last window kept.
TEST_F(KerPeriWindow, TheConditionChosenBeforeClosingIsTheOneShownAtTheNextOpening)
{
    addCoreTitles();
    openWindow();
    chooseTool("cmbCondition", QStringLiteral("征订号"));
    frame->close();
    // Closing alone leaves the object alive, so it is deleted before openWindow stores the next
    // one in frame.
    delete frame.data();
    EXPECT_EQ(LIB_UserSettings()->value(QStringLiteral("KerPeriList/cmbCondition")).toString(), "征订号");
    openWindow();
    EXPECT_EQ(tool("cmbCondition")->toolText(), "征订号");
    delete frame.data();
    // a kept condition that is no longer configured gives the first
    const struct
    {
        // "ISSN" is in the list and is shown; "分类号" is not, so the combo falls back to its first
        // entry 刊名 instead of staying blank.
        const char *kept, *shown;
    } cases[] = { { "ISSN", "ISSN" }, { "分类号", "刊名" } };
    for (const auto &c : cases) {
        // The value is written before the window opens, because the combo takes it up while
        // loading.
        LIB_UserSettings()->setValue(QStringLiteral("KerPeriList/cmbCondition"), QString::fromUtf8(c.kept));
        openWindow();
        EXPECT_EQ(tool("cmbCondition")->toolText(), QString::fromUtf8(c.shown)) << c.kept;
        delete frame.data();
    }
}

TEST_F(KerPeriWindow, EnterInTheSearchBoxSearchesAndEnterInAComboDoesNothing)
{
    addCoreTitles();
    openWindow();
    // With a level chosen, a search would have hits: the same choice gives four rows further down.
    // The unchanged statement count therefore means that Enter in the combo started no search.
    chooseTool("cmbLevel", QStringLiteral("重要期刊"));
    // the focus stays on the level combo: Enter there searches nothing
    const qint64 statements = g_objOraDB->engineCalls();
    pressKey(Qt::Key_Return);
    searchtest::settle();
    EXPECT_EQ(g_objOraDB->engineCalls(), statements);
    EXPECT_EQ(titles()->maxRows(), 0);
    EXPECT_FALSE(tool("cmdPrint")->isEnabled());
    searchFor(QString());
    EXPECT_EQ(foundRows(),
        QStringList({ "A:P1/202301/A-5:重要期刊", "A:P1/202401/A-5:重要期刊", "A:P2/202401/A-0:重要期刊",
            "A:P1/202402/A-1:重要期刊" }));
    EXPECT_TRUE(tool("cmdPrint")->isEnabled());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(KerPeriWindow, EveryYearShowsEveryLevelAndALevelListsItsCoreTitlesWithTheirOrderedFlag)
{
    addCoreTitles();
    openWindow();
    // Years run from the newest down and levels by code. A key is "LP", the year and the level
    // code, so LP20241 is level 1 of 2024. Level 3 appears although it has no titles.
    EXPECT_EQ(treeKeys(),
        QStringList({ "P2024=2024年[LP20240=一般期刊,LP20241=核心期刊,LP20242=重要期刊,LP20243=推荐期刊]",
            "P2023=2023年[LP20230=一般期刊,LP20231=核心期刊,LP20232=重要期刊,LP20233=推荐期刊]" }));
    EXPECT_EQ(pane()->selectedKey(), "P2024") << "the newest year is selected";
    EXPECT_EQ(titles()->maxRows(), 0) << "selecting from code lists nothing";

    // The flag depends on the year of the node: B has an order in 2023 only, so it reads 0 under
    // LP20241 and 1 under LP20231. C is the reverse.
    const struct
    {
        const char *node;
        QStringList rows;
    } cases[] = {
        // A in two catalogues of 2024 once; the mark without a record not at all
        { "LP20241", { "1|中国图书馆学报|A", "0|图书情报工作|B", "1|大学图书馆学报|C" } },
        // A under both its levels
        { "LP20242", { "1|中国图书馆学报|A", "0|情报学报|E" } },
        // the level 1 of 2023: year 2023, level "1"
        { "LP20231", { "1|中国图书馆学报|A", "1|图书情报工作|B", "0|大学图书馆学报|C" } },
        { "LP20243", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node);
        // The nodes are clicked one after another in the same window, so each listing has to
        // replace the one before; the last level has no titles and must leave the grid empty.
        clickNode(QString::fromLatin1(c.node));
        EXPECT_EQ(titleRows(), c.rows);
        EXPECT_EQ(tool("cmdPrint")->isEnabled(), !c.rows.isEmpty());
        EXPECT_EQ(orderRow(), QString()) << "the order row blank until a title is picked";
        if (c.rows.isEmpty())
            continue;
        // The node's own year is expected here, not a batch: characters 2 to 5 of "LP20241" are
        // "2024", while a search puts 202401 in this column.
        EXPECT_EQ(titles()->text(kKpOrdYear, 1), QString::fromLatin1(c.node).mid(2, 4));
        for (int col = kKpOrdYear; col <= kKpAsordNo; ++col)
            EXPECT_TRUE(titles()->colHidden(col)) << col;
        EXPECT_TRUE(titles()->colHidden(kKpRecNo));
        EXPECT_TRUE(titles()->colHidden(kKpPublCode));
        EXPECT_EQ(titles()->text(kKpIssn, 1), "1005-1805");
        EXPECT_EQ(titles()->text(kKpPublisher, 1), "学会出版社");
    }

    // a year empties the titles, blanks the order row and disables printing
    clickNode(QStringLiteral("LP20241"));
    // The order row is filled first; otherwise it would be blank already and the click on the year
    // would prove nothing.
    clickCell(titles(), kKpTitle, 1);
    ASSERT_NE(orderRow(), QString());
    clickNode(QStringLiteral("P2023"));
    EXPECT_EQ(titles()->maxRows(), 0);
    EXPECT_EQ(orderRow(), QString());
    EXPECT_FALSE(tool("cmdPrint")->isEnabled());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(KerPeriWindow, ExpandOpensEveryYearAndRefreshRebuildsTheTreeWithPrintingDisabled)
{
    addCoreTitles();
    // No item belongs to this batch, so 2022 appears only if the years are taken from the
    // catalogues. It is also the year that can be removed below without touching an item.
    ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202201"));
    openWindow();
    ASSERT_EQ(tree()->topLevelItemCount(), 3) << "a catalogue without items gives its year";
    clickNode(QStringLiteral("LP20242"));
    // Selecting a level opened its year, so all years are closed first to give the command
    // something to do.
    tree()->collapseAll();
    clickPaneTool("cmdExpand");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(tree()->topLevelItem(i)->isExpanded()) << i;
    EXPECT_EQ(pane()->selectedKey(), "LP20242") << "the selection stays";
    EXPECT_EQ(titleRows(), QStringList({ "1|中国图书馆学报|A", "0|情报学报|E" })) << "and shows again";
    EXPECT_TRUE(tool("cmdPrint")->isEnabled());

    // a level added meanwhile, a year's catalogue removed
    addLevel(QStringLiteral("4"), QStringLiteral("新增级别"));
    // Both changes are made behind the open window, so they can only show up after the tree is
    // read again.
    exec(QStringLiteral("delete from m_peri_ord_lst where peri_ord_year='202201'"));
    clickPaneTool("cmdRefresh");
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
    // Without 2022 the second year is 2023, and its fifth child is the new level 4, hence LP20234.
    // The level list is therefore read again along with the years.
    EXPECT_EQ(YearTreePane::keyOf(tree()->topLevelItem(1)->child(4)), "LP20234");
    EXPECT_EQ(pane()->selectedKey(), "P2024");
    // These are the two rows of LP20242. The rebuilt tree selects P2024 from code, which does not
    // empty the grid as a click on a year would.
    EXPECT_EQ(titles()->maxRows(), 2) << "the titles stay";
    EXPECT_FALSE(tool("cmdPrint")->isEnabled()) << "printing disabled all the same";
}

TEST_F(KerPeriWindow, ATitleRowShowsItsOrderItemByClickKeyOrEnterAndANotOrderedRowBlanksIt)
{
    addCoreTitles();
    openWindow();
    clickNode(QStringLiteral("LP20241"));
    ASSERT_EQ(titles()->maxRows(), 3);
    // A has three items in 2024: the first by distributor, batch, number
    clickCell(titles(), kKpTitle, 1);
    // P1 has 202401/A-5 and 202402/A-1, P2 has 202401/A-0. Distributor and batch decide before the
    // number, so A-5 is shown although A-0 is the lowest number.
    EXPECT_EQ(orderRow(), "邮局发行/202401/A-5");
    EXPECT_EQ(orders()->text(kKoQty, 1), "2");
    EXPECT_EQ(orders()->text(kKoRemark, 1), "A-5说明");
    EXPECT_EQ(orders()->text(kKoRespWkr, 1), "T001");
    EXPECT_EQ(orders()->text(kKoPayDate, 1), "2024-01-20");
    EXPECT_EQ(orders()->text(kKoKindNo, 1), "G25");
    // The item stores the code "f" and the grid shows its name. The next check makes sure that the
    // two are not equal merely because both are empty.
    EXPECT_EQ(orders()->text(kKoFreq, 1), strGetFreqName(QStringLiteral("f")));
    EXPECT_FALSE(orders()->text(kKoFreq, 1).isEmpty());
    // down to B, not ordered in 2024: a blank row
    pressKey(Qt::Key_Down);
    searchtest::settle();
    ASSERT_EQ(titles()->activeRow(), 2);
    EXPECT_EQ(orderRow(), QString());
    EXPECT_EQ(orders()->maxRows(), 1);
    pressKey(Qt::Key_Down);
    searchtest::settle();
    EXPECT_EQ(orderRow(), "中图公司/202401/A-5");
    // Enter on a row loads it again after the order row was blanked elsewhere
    detail()->intGetOrderInfos(QString(), QString(), QString(), QString());
    ASSERT_EQ(orderRow(), QString());
    pressKey(Qt::Key_Return);
    searchtest::settle();
    EXPECT_EQ(orderRow(), "中图公司/202401/A-5");
    // a click on the caption row picks nothing
    clickCell(titles(), kKpTitle, 2);
    ASSERT_EQ(orderRow(), QString());
    QHeaderView *head = titles()->horizontalHeader();
    // Header sections count from 0 and grid columns from 1, hence the minus one. Five pixels past
    // the left edge lies inside the caption.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
        QPoint(head->sectionViewportPosition(kKpTitle - 1) + 5, head->height() / 2));
    searchtest::settle();
    EXPECT_EQ(orderRow(), QString());
    EXPECT_EQ(orders()->maxRows(), 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// A failing read of the order item is reported and leaves both grids as they were.
TEST_F(KerPeriWindow, AFailedOrderItemReadIsReportedAndLeavesTheGridsAsTheyWere)
{
    addCoreTitles();
    openWindow();
    clickNode(QStringLiteral("LP20241"));
    clickCell(titles(), kKpTitle, 1);
    ASSERT_EQ(orderRow(), "邮局发行/202401/A-5");
    const QStringList before = titleRows();
    // With the table renamed, the read of the order item fails while the titles already listed are
    // not affected.
    exec(QStringLiteral("alter table m_peri_ord_detl rename to m_peri_ord_detl_gone"));
    // Row 3 is C, whose item would read 中图公司/202401/A-5. The order row must still show A's item
    // and not turn blank, because blank means not ordered.
    clickCell(titles(), kKpTitle, 3);
    // The checks up to the renaming back use EXPECT, so a failure does not leave the test before
    // the table has its name again.
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(orderRow(), "邮局发行/202401/A-5");
    EXPECT_EQ(titleRows(), before);
    exec(QStringLiteral("alter table m_peri_ord_detl_gone rename to m_peri_ord_detl"));
}

// A window that loads again (the gift window does) gets a new tree form and keeps its one
// result document with the detail form it holds; the lists are filled anew, not doubled.
class ReloadingKerPeriList : public frmKerPeriList
{
public:
    using YearTreeList::load;
};

TEST_F(KerPeriWindow, ALoadAgainGivesANewTreeFormAndKeepsTheOneResultDocument)
{
    addCoreTitles();
    auto *w = new ReloadingKerPeriList;
    // openWindow would create the plain window class, so the test does its steps itself. frame
    // still gets the window, which keeps the helpers and the clean-up working.
    frame = w;
    w->resize(1200, 760);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    clickNode(QStringLiteral("LP20241"));
    ASSERT_EQ(titles()->maxRows(), 3);
    // This pointer turns null when the old form is deleted. The detail form needs only a plain
    // one, as it must be the same object after the load.
    QPointer<frmKerPeriTree> oldTree = w->m_frmKerPeriTree;
    frmKerPeriDetail *oldDetail = w->m_frmPeriDetail;
    // The lists are kept as they were before the load; entries added a second time would make them
    // differ.
    const QStringList years = comboItems("cmbTime"), levels = comboItems("cmbLevel"),
                      conditions = comboItems("cmbCondition");
    // The events are run before the old tree form is checked, in case its deletion is delayed.
    w->load();
    searchtest::settle();
    EXPECT_TRUE(oldTree.isNull()) << "the pane's old tree form is gone";
    ASSERT_TRUE(w->m_frmKerPeriTree);
    EXPECT_EQ(w->treePane()->widget(), w->m_frmKerPeriTree);
    EXPECT_EQ(w->treeForm(), w->m_frmKerPeriTree);
    EXPECT_EQ(w->m_frmPeriDetail, oldDetail);
    EXPECT_EQ(w->dsMain->documents().size(), 1);
    EXPECT_EQ(comboItems("cmbTime"), years);
    EXPECT_EQ(comboItems("cmbLevel"), levels);
    EXPECT_EQ(comboItems("cmbCondition"), conditions);
    EXPECT_EQ(titles()->maxRows(), 3) << "the detail keeps its rows";
    // As after a refresh, printing stays off although titles are still listed; it comes back with
    // the next level that has titles.
    EXPECT_FALSE(tool("cmdPrint")->isEnabled());
    // the new tree answers its clicks into the same detail form
    clickNode(QStringLiteral("LP20242"));
    EXPECT_EQ(titleRows(), QStringList({ "1|中国图书馆学报|A", "0|情报学报|E" }));
}

TEST_F(KerPeriWindow, TheDispatcherKnowsTheWindowBehindItsRight)
{
    LIB_RegisterKerPeriWindow();
    struct Forget
    {
        // The registration is global, so it is taken back on every way out of the test, a failed
        // ASSERT included.
        ~Forget() { LIB_RegisterFeatureWindow(QStringLiteral("frmKerPeriList"), nullptr); }
    } forget;
    // The command ties the menu key to the right 5024, the class name used for loading and the
    // document key used for docking. A typing error in one of them would show only when the menu
    // is used.
    const CommandEntry *e = LIB_FindCommand(QStringLiteral("mnuOrdKer"));
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->right, "5024");
    EXPECT_STREQ(e->window, "frmKerPeriList");
    EXPECT_STREQ(e->document, "KerPeriList");
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmKerPeriList")));
    QPointer<QWidget> w = LIB_LoadFeatureWindow(QStringLiteral("frmKerPeriList"));
    // This check stops the test before the pointer is used, both for a null result and for a
    // window of another class.
    ASSERT_NE(dynamic_cast<frmKerPeriList *>(w.data()), nullptr);
    EXPECT_EQ(w->windowTitle(), "重要期刊订购目录");
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmKerPeriList")), w.data()) << "one shared instance";
    // The window was never stored in frame, so TearDown does not delete it and the test has to.
    delete w.data();
}

} // namespace
