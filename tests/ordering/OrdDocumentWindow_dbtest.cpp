// The order document in the workspace, used with the mouse and keyboard on a catalogue of
// 30 items read from the order tables: moves by clicks, keys, tools and the record box,
// the worksheet view and its edits kept across moves, the forwarded commands, the
// template menu and the closing of the workspace.
#include "OrderDbFixture.h"

#include "OrderCodeTables.h"
#include "SubscriberPaneInput.h"
#include "catalog/CatalogueData.h"
#include "catalog/CatalogueTestData.h"
#include "catalog/frmCataList.h"
#include "codetables/frmOptCode.h"
#include "codetables/frmOptPickList.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SerialHelpers.h"
#include "foundation/SysPara.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/OrdCataTree.h"
#include "ordering/frmOrdFindSameBox.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdSearch.h"
#include "ordering/frmOrdSubInfo.h"
#include "ordering/frmOrdTree.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxView.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/DbFixture.h"
#include "support/LoginWindows.h"
#include "support/NamedControls.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"
#include <QScopeGuard>

#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Tests of one order document driven through real mouse and key events on a test database. SetUp
// seeds the tables, logs a worker in and registers the workspace; a test then adds its own rows,
// calls openCatalogue to fill w and list, and from there acts through tools, keys and cells.
// Results are read back from three sides: the list's own item arrays, what the panes and grid
// show, and the database. Much of the state is global (rights, template folder, default location
// and fund), so TearDown puts back what SetUp changed, and tests that change further globals
// restore them with scope guards.
class OrdDocumentWindow : public DbTest
{
protected:
    // Both folders are members, so they outlast the windows that TearDown deletes and vanish with
    // the fixture. One takes the user's INI settings, which keeps a run from reading or writing
    // those of the real account; the other stands in for the template folder.
    QTemporaryDir settingsDir, templates;
    QString oldTemplates;
    // Answers message boxes and records their texts. The record grows until clear() is called, so
    // a test that counts boxes a second time has to clear it first.
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    // Neither window is owned here. Both pointers stay null until openCatalogue has run, and they
    // dangle once TearDown has deleted the main window that holds the workspace.
    frmOrdManager *w = nullptr;
    frmOrdList *list = nullptr;

    // The order matters: base data and login come first, then the distributors, then the loads of
    // base data and code tables. The catalogue and its items can follow the loads because the
    // window reads them when a tree node is clicked.
    void SetUp() override
    {
        DbTest::SetUp();
        // QSettings applies a changed path just to objects created afterwards, so this comes ahead
        // of the library's start-up.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState s;
        s.userNo = QStringLiteral("T001");
        LIB_TakeLoginState(s);
        // The superuser's name differs from the login T001, so the tests run as an ordinary worker
        // who holds the single right put into the table below.
        g_strSuperUser = QStringLiteral("ADMIN");
        g_varRight = rightsTable({ "5023" });
        subProbeMarcStorage();
        ordertest::addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
        // Gives order numbers A-1 to A-30, the numbers that later queries and message checks rely
        // on.
        ordertest::addItems(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A"), 30, 1);
        oldTemplates = g_strSysPath[9];
        // The trailing slash is needed: a template command's key is this folder plus the file
        // name, and a test looks commands up by the path that templates.filePath() builds.
        g_strSysPath[9] = templates.path() + u'/';
        LIB_RegisterOrderWindow();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    // Windows go first, while the box answerer, the registration and the rights they may still use
    // are in place; the database fixture goes last.
    void TearDown() override
    {
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            // With this attribute set, closing the window would make Qt delete it as well. Turning
            // it off leaves the explicit delete as the one deletion.
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), nullptr);
        g_strSysPath[9] = oldTemplates;
        boxes.reset();
        closeLoginWindows();
        g_varRight = DbResult();
        g_strSuperUser.clear();
        DbTest::TearDown();
    }

    // Clicks the button itself instead of triggering the action, so a tool that is missing from
    // its bar or disabled fails the test with its key. A failed ASSERT returns from this helper
    // alone; the calling test carries on. Commands expected to be disabled are therefore run with
    // dispatch().
    static void clickTool(DockFrame *f, const QString &bar, const QString &key)
    {
        QToolBar *b = f->toolBar(bar);
        ASSERT_NE(b, nullptr);
        QWidget *button = b->widgetForAction(f->command(key));
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(f->command(key)->isEnabled()) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Usable after openCatalogue, since it takes the workspace from w.
    void tool(const char *key) { clickTool(w, QStringLiteral("tbMain"), QString::fromLatin1(key)); }

    // The workspace opened from the main window with the catalogue P1 2024-01 clicked.
    void openCatalogue()
    {
        // The windows are nested: the main window holds the document OrdManager, whose hosted
        // window is the workspace, which in turn holds the document OrderMain, whose hosted window
        // is the list. The lookups below walk down that chain and stop at the first link that is
        // missing.
        frmMain *m = frmMain::instance();
        m->show();
        // Typed keys are delivered through keyboard focus, which Qt gives to widgets of the active
        // window, so the tests wait for activation before doing anything else.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
        clickTool(m, QStringLiteral("tbToolBar"), QStringLiteral("tbOrdOrg"));
        DockDocument *d = m->findDocument(QStringLiteral("OrdManager"));
        ASSERT_NE(d, nullptr);
        w = dynamic_cast<frmOrdManager *>(d->hostedWindow());
        ASSERT_NE(w, nullptr);
        DockDocument *doc = w->findDocument(QStringLiteral("OrderMain"));
        list = doc ? dynamic_cast<frmOrdList *>(doc->hostedWindow()) : nullptr;
        ASSERT_NE(list, nullptr);
        QTreeWidget *t = w->orderTree()->trvOrderList();
        // a distributor lists its catalogues on its first click
        QTreeWidgetItem *publ = w->orderTree()->nodeByKey(QStringLiteral("PP1"));
        ASSERT_NE(publ, nullptr);
        // A tag of "1" means the distributor's catalogues are already listed, and the click is
        // then left out. Otherwise the click has to come before the lookup of the catalogue node,
        // which does not exist until then.
        if (OrdCataTree::tagOf(publ) != QLatin1String("1"))
            ordertest::clickNode(t, publ);
        // The key ends in the distributor's code and the period: P1 and 202401.
        ordertest::clickNode(t, w->orderTree()->nodeByKey(QStringLiteral("APP1202401")));
        ASSERT_EQ(list->ItemCount(), 30);
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    }

    // The number and title of the item the header pane shows; empty when it shows none
    // or several.
    QString shownItem() const
    {
        // The array counts from 1 and may hold slots that are out of use, so its upper bound is
        // not the number of items shown; the loop counts the slots in use and keeps the text of
        // the first. With three items selected n ends at 3 and the result is empty.
        const RecArray<OrdItem> &items = list->m_frmInfo->shownItems();
        int n = 0;
        QString text;
        for (int i = 1; i <= items.upperBound(); ++i)
            if (items[i].InUse && ++n == 1)
                text = udtGetValueItem(items[i].Props, "AsordNo").Text + u' '
                    + udtGetValueItem(items[i].Props, "Title").Text;
        return n == 1 ? text : QString();
    }
    // What the header pane shows for the item of a row, from the row's own cells.
    QString item(int row) const
    {
        // Taking the number from the cell avoids assuming how the grid sorts its rows. The
        // fixture's titles are 期刊 followed by the order number, so row 1 with A-1 gives "A-1
        // 期刊A-1".
        const QString no = list->spdBookInfo->text(list->lngFieldCol("AsordNo"), row);
        return no + QStringLiteral(" 期刊") + no;
    }
    QString marcNo(int row) const { return list->spdBookInfo->text(list->lngFieldCol("MarcNo"), row); }
    // The record of a row stored with its fields and a use flag.
    void storeRecord(int row, const char *useFlag)
    {
        // Replaces the record the row already points to, keeping its number. Call it after
        // openCatalogue, because the number comes from the grid, and before moving to the row, so
        // that the item is read with the new record. Flag "3" makes the worksheet read-only and
        // "2" leaves it editable.
        MarcRecord rec = catalogtest::serialRecord(QStringLiteral("期刊"), QStringLiteral("1000-0001"));
        rec.Kind = 0;
        rec.RecNo = marcNo(row);
        rec.UseFlag = QString::fromLatin1(useFlag);
        ASSERT_EQ(intSaveMarc(rec, 2), 0) << g_strErrDesc.toStdString();
        // Reads the record back, so that a flag that was not stored fails here and not later as a
        // puzzling edit mode.
        ASSERT_EQ(QString(GetMarcRecord(marcNo(row)).UseFlag.toString()), QString::fromLatin1(useFlag));
    }
    QString boxText() const { return w->command(QStringLiteral("edtDataSet"))->toolText(); }
    static QString one(const char *sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QString::fromUtf8(sql), r), 0) << sql << g_strErrDesc.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }
    void enterRecordNo(const QString &text)
    {
        // Goes the worker's way: a click for focus, new text in place of the old, then Return,
        // which makes the list move.
        QLineEdit *box = w->command(QStringLiteral("edtDataSet"))->lineEdit();
        ASSERT_NE(box, nullptr);
        clickOn(box);
        retype(text);
        pressKey(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void doubleClickRow(int row)
    {
        SpdGrid *g = list->spdBookInfo;
        // Grid rows and columns count from 1 but model indexes from 0, so row 5 is model row 4.
        // The row has to be scrolled into view, or the point lies outside the viewport; tests
        // therefore move to distant rows with setCurIndex first.
        const QPoint at = g->visualRect(g->model()->index(row - 1, list->lngFieldCol("Title") - 1)).center();
        // A plain click comes ahead of the double click, as it does with a real mouse, so the row
        // is already current when the second event arrives.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
};


TEST_F(OrdDocumentWindow, ClicksKeysToolsAndTheRecordBoxShowEachItemReadOnDemand)
{
    openCatalogue();
    EXPECT_EQ(list->CurIndex(), 1);
    EXPECT_EQ(shownItem(), item(1)) << "read from the order tables, title from its record";
    EXPECT_EQ(list->m_udtCurItems[1].ItemState, 3) << "a line without subscribers";
    EXPECT_EQ(list->m_udtOrdItems.upperBound(), 0) << "a read item is not kept";
    SpdGrid *g = list->spdBookInfo;
    // One move and the row it should end on. An index of -1 stands for a row that depends on the
    // height of the window and is read from the grid after the move.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int index;
    };
    // The steps form a chain, each starting where the one before ended: Down goes from 5 to 6,
    // "previous" from 30 to 29, "next" from 1 to 2. Reordering them or taking one out changes the
    // expected rows of those that follow.
    const Step steps[] = {
        { "click row 5", [&] { clickCell(g, list->lngFieldCol("Title"), 5); }, 5 },
        { "Down", [&] { pressKey(Qt::Key_Down); }, 6 },
        { "Up", [&] { pressKey(Qt::Key_Up); }, 5 },
        { "Page Down", [&] { pressKey(Qt::Key_PageDown); }, -1 },
        { "last", [&] { tool("cmdLast"); }, 30 },
        { "previous", [&] { tool("cmdPrevious"); }, 29 },
        { "first", [&] { tool("cmdFirst"); }, 1 },
        { "next", [&] { tool("cmdNext"); }, 2 },
        { "record box", [&] { enterRecordNo("12"); }, 12 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const int index = s.index > 0 ? s.index : g->activeRow();
        if (s.index < 0) {
            // Page Down starts on row 5, so row 6 would be no more than a single step; the result
            // has to lie beyond it.
            EXPECT_GT(index, 6) << "a page further down";
        }
        // The list's index, the header pane and the record box are compared after each step,
        // because each could lag behind the others. After the record box step they should give 12,
        // the item of row 12 and "12/30".
        EXPECT_EQ(list->CurIndex(), index);
        EXPECT_EQ(shownItem(), item(index));
        EXPECT_EQ(boxText(), QStringLiteral("%1/30").arg(index));
    }
}

TEST_F(OrdDocumentWindow, NoMoveBeyondEitherEndInTheGridOrTheWorksheet)
{
    openCatalogue();
    // The second pass repeats the moves with the worksheet shown. It can start from the grid again
    // because the first pass ends there.
    for (const int view : { 0, 1 }) {
        SCOPED_TRACE(view == 0 ? "grid" : "worksheet");
        list->setCurIndex(30);
        if (view == 1) {
            doubleClickRow(30);
            ASSERT_EQ(list->showStatus(), 1) << "a double click shows the worksheet";
            EXPECT_TRUE(list->vsfBM->isVisibleTo(list));
            EXPECT_EQ(list->vsfBM->m_udtMarc.RecNo, marcNo(30));
            EXPECT_TRUE(w->command("cmdSwitch")->isChecked());
        }
        // the tools are off at either end; the members are called as a search would
        list->MoveNext();
        // The moves were called on the list directly and not run as commands, so the command
        // states are brought up to date by hand.
        w->subRefreshCommand(w->ActiveFormInfo(), false);
        EXPECT_EQ(list->CurIndex(), 30);
        EXPECT_EQ(shownItem(), item(30));
        EXPECT_EQ(list->showStatus(), view);
        // MoveFirst lands on row 1, and MovePrevious then tries to step in front of it. The index
        // has to stay at 1 in both views, but leaving the worksheet this way empties the header
        // pane, hence the two expected values below.
        list->MoveFirst();
        list->MovePrevious();
        w->subRefreshCommand(w->ActiveFormInfo(), false);
        EXPECT_EQ(list->CurIndex(), 1);
        EXPECT_EQ(list->showStatus(), 0) << "before the first item the grid comes back";
        EXPECT_EQ(shownItem(), view == 0 ? item(1) : QString()) << "from the worksheet the panes are cleared";
    }
    // and the worksheet's command goes back to the grid
    doubleClickRow(3);
    ASSERT_EQ(list->showStatus(), 1);
    tool("cmdSwitch");
    EXPECT_EQ(list->showStatus(), 0);
    EXPECT_TRUE(list->spdBookInfo->isVisibleTo(list));
    EXPECT_EQ(shownItem(), item(3));
}

TEST_F(OrdDocumentWindow, AWorksheetsTypingIsKeptInTheItemWhenTheWorkerMovesOn)
{
    openCatalogue();
    // The record gets flag "2" before the row is visited, so that the worksheet opens in edit
    // mode; with "3" nothing could be typed.
    storeRecord(4, "2");
    list->setCurIndex(4);
    doubleClickRow(4);
    ASSERT_EQ(list->showStatus(), 1);
    ASSERT_TRUE(list->MarcEditMode());
    // Adds a line and opens its editor at once, so the typing that follows needs no click.
    tool("cmdMarcAdd");
    ASSERT_TRUE(list->vsfBM->vsfBM->isEditing());
    // the worksheet's editor moves on after events it queues
    const auto key = [](Qt::Key k) {
        pressKey(k);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    // The new line is filled cell by cell: the tag 300, two blanks for the indicators, then the
    // content with its subfield mark. Return ends an entry and Right moves to the next cell.
    typeText("300");
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    typeText("  ");
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    typeText("$aTyped note");
    key(Qt::Key_Return);
    // This flag tells the list, on the next move, that the worksheet holds typing to be written
    // into the pending items.
    ASSERT_TRUE(list->m_udtCurItems[1].MarcChanged);
    const int typedRow = list->vsfBM->intFindTagRow("300");
    ASSERT_GT(typedRow, 0);
    EXPECT_EQ(list->vsfBM->strGetGridData(typedRow), QStringLiteral("$aTyped note"));

    // Leaving row 4 is what carries the worksheet's record into m_udtOrdItems. Until then the
    // typing exists just in the worksheet and the current item.
    tool("cmdNext");
    EXPECT_EQ(shownItem(), item(5));
    // The key column is the link between a grid row and its pending item; both the lookup here and
    // the count further down go through it.
    const QString rowKey = list->spdBookInfo->text(list->keyCol(), 4);
    ASSERT_GT(lngFindRecF(list->m_udtOrdItems, rowKey), 0) << "the item is pending";
    const OrdItem kept = udtGetRecF(list->m_udtOrdItems, rowKey);
    // State 2 is an existing item with changes, while a freshly read one without subscribers has
    // state 3.
    EXPECT_EQ(kept.ItemState, 2);
    strResetMarcPos();
    EXPECT_TRUE(strGetField(kept.Marc, "300").contains("Typed note")) << strGetField(kept.Marc, "300").toStdString();
    EXPECT_EQ(list->spdBookInfo->pictureKey(frmOrdList::kColEditFlag, 4), QStringLiteral("EditFlag"));
    EXPECT_EQ(list->spdBookInfo->pictureKey(frmOrdList::kColEditFlag, 5), QString());
    // nothing reached the database
    strResetMarcPos();
    EXPECT_TRUE(strGetField(GetMarcRecord(marcNo(4)), "300").isEmpty());

    // back on it, the worksheet shows the typed record again, and moving on keeps one entry
    tool("cmdPrevious");
    // The stored record has no field 300, as was just checked, so finding one here proves that the
    // worksheet was filled from the pending copy and not read from the database again.
    EXPECT_GT(list->vsfBM->intFindTagRow("300"), 0);
    tool("cmdNext");
    int entries = 0;
    // The entries are counted by hand because a search by key returns a single position and would
    // hide a duplicate.
    for (int i = 1; i <= list->m_udtOrdItems.upperBound(); ++i)
        entries += list->m_udtOrdItems[i].InUse && list->m_udtOrdItems[i].Key == rowKey;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(list->spdBookInfo->pictureKey(frmOrdList::kColEditFlag, 4), QStringLiteral("EditFlag"));

    // a move with the grid shown writes nothing from the worksheet
    tool("cmdSwitch");
    // The flag is raised by hand while the grid is shown, with row 5 current. Moving on must not
    // take it as a reason to store the hidden worksheet, so row 5 gets no pending entry.
    list->m_udtCurItems[1].MarcChanged = true;
    tool("cmdNext");
    EXPECT_EQ(lngFindRecF(list->m_udtOrdItems, list->spdBookInfo->text(list->keyCol(), 5)), 0);
}

TEST_F(OrdDocumentWindow, BatchChangeAndGroupViewFromTheWorkspace)
{
    openCatalogue();
    // outside multi-select, select all does nothing and keeps its tick
    w->dispatch(w->command("cmdSelectAll"));
    EXPECT_FALSE(w->command("cmdSelectAll")->isChecked());
    EXPECT_EQ(list->spdBookInfo->selectedRowCount(), 1);
    // multi-select as its command of the workspace sets it
    list->setMultiSelected(true);
    // Multi-select was set on the list itself, so the commands have to learn of it before the
    // tools that depend on it are clicked.
    w->subRefreshCommand(w->ActiveFormInfo(), false);
    SpdGrid *g = list->spdBookInfo;
    // The plain click starts the selection with row 2, and the clicks with Ctrl add rows 3 and 4
    // to it, which makes the three items expected in the header pane below.
    clickCell(g, list->lngFieldCol("Title"), 2);
    for (int row : { 3, 4 }) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier,
            g->visualRect(g->model()->index(row - 1, list->lngFieldCol("Title") - 1)).center());
        QCoreApplication::processEvents();
    }
    tool("cmdMultiModify");
    ASSERT_TRUE(list->MultiModify());
    EXPECT_EQ(list->m_frmInfo->shownItems().upperBound(), 3);
    // the three share their currency and price
    EXPECT_EQ(list->m_frmInfo->spdOrderInfo->text(frmOrdInfo::kPrice.col, frmOrdInfo::kPrice.row),
        QStringLiteral("10.00"));
    // The tool works as a switch: the first click loads the 30 items, the second clears the
    // selection and leaves no current item.
    tool("cmdSelectAll");
    EXPECT_EQ(list->m_udtCurItems.upperBound(), 30) << "every item read for the batch change";
    tool("cmdSelectAll");
    EXPECT_EQ(list->m_udtCurItems.upperBound(), 0);

    // the worksheet turns multi-select off
    tool("cmdSwitch");
    EXPECT_FALSE(list->MultiSelected());
    EXPECT_FALSE(list->MultiModify());
    // Going back to the grid must not bring back the multi-select that the worksheet turned off.
    tool("cmdSwitch");
    EXPECT_FALSE(list->MultiSelected());

    // the group-by commands leave exactly one ticked
    QCoreApplication::processEvents();
    const QList<DockCommand *> groups = w->commandsInGroup(QStringLiteral("GroupView"));
    ASSERT_FALSE(groups.isEmpty());
    DockCommand *byType = w->command("PeriType");
    ASSERT_NE(byType, nullptr);
    // Two commands of the group are triggered one straight after the other, with no events handled
    // in between, so the later one has to win and the first has to lose its tick.
    w->command("NewFlag")->trigger();
    byType->trigger();
    QCoreApplication::processEvents();
    int ticked = 0;
    // Adding up the ticks catches both a group with none left and a group with two.
    for (DockCommand *c : groups)
        ticked += c->checkedValue();
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(byType->isChecked());
    EXPECT_TRUE(list->GroupMode());
    EXPECT_EQ(list->GroupByKey(), QStringLiteral("PeriType"));
    EXPECT_EQ(g->maxRows(), 31) << "one header row: every item has the same type";
    w->command("cmdGrid")->trigger();
    EXPECT_FALSE(list->GroupMode());
    // Without grouping the header row is gone, so the row count is the item count again: 31
    // becomes 30.
    EXPECT_EQ(g->maxRows(), 30);
}

TEST_F(OrdDocumentWindow, NextYearsCatalogueFilledFromEntriesAndSavedFromTheWorkspace)
{
    // next year's catalogue, empty; a subscription catalogue of three entries; two
    // locations with their fund accounts
    ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    // An ASSERT inside a lambda leaves the lambda only, so a failed statement is reported but the
    // test runs on.
    const auto run = [](const QString &sql) { ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString(); };
    run(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202412')"));
    // the index groups the start-up loads, for the records' index rows and brief columns
    ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    // the fixture's catalogue records were written by number: new ones come after them
    run(QStringLiteral("update marc_no_counter set last_no = 100 where marc_family = 0"));
    run(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                       "('F1', '中央经费', '1')"));
    run(QStringLiteral("insert into sub_acct (location, fund_src_code, use_flag) values ('L1', 'F1', '0'), "
                       "('L2', 'F1', '0')"));
    // Loaded after the fund and its two accounts are inserted, because rows added later would be
    // missing from the lists in memory.
    ASSERT_EQ(LIB_LoadFundSrcLists(), 0);
    // The numbers differ in form on purpose: lower case a1, which is expected to be stored as A1,
    // the plain A2, and 增刊3, which is not Latin text.
    const struct
    {
        const char *no, *title, *issn;
    } entries[] = { { "a1", "中国图书馆学报", "1001-8867" }, { "A2", "大学图书馆学报", "1002-1027" },
        { "增刊3", "图书情报工作", "0252-3116" } };
    for (const auto &e : entries) {
        MarcRecord rec = catalogtest::serialRecord(QString::fromUtf8(e.title), QString::fromLatin1(e.issn));
        // Record numbers are ten characters wide, so a counter value of 7 becomes 0000000007. The
        // query after the save checks the same width on the records of the new items.
        rec.RecNo = strGetNewMarcNo(1).rightJustified(10, u'0');
        ASSERT_EQ(intSaveCataEntry(rec, catalogtest::entryOf(QStringLiteral("P1"), QStringLiteral("202412"),
                                            QString::fromUtf8(e.no)),
                      true, true, QString()),
            0)
            << g_strErrDesc.toStdString();
    }
    const DbResult locations = g_varLocations, allLoca = g_varAllLoca;
    const QString defLoca = g_strDefLoca, defFund = g_strDefFund, dupMode = g_strDupMode;
    g_varLocations = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" } });
    g_varAllLoca = g_varLocations;
    g_strDefLoca = QStringLiteral("L1");
    g_strDefFund = QStringLiteral("F1");
    g_strDupMode = QStringLiteral("1");
    // The guard also runs when an ASSERT ends the test early, so later tests do not inherit these
    // globals. It holds the saved values by reference, which works because they are declared
    // before it and so outlive it.
    const auto restore = qScopeGuard([&] {
        g_varLocations = locations;
        g_varAllLoca = allLoca;
        g_strDefLoca = defLoca;
        g_strDefFund = defFund;
        g_strDupMode = dupMode;
    });

    // the document's lists take the locations; the options read at the login give way to
    // the test's defaults
    openCatalogue();
    g_strDefLoca = QStringLiteral("L1");
    g_strDefFund = QStringLiteral("F1");
    g_strDupMode = QStringLiteral("1");
    ordertest::clickNode(w->orderTree()->trvOrderList(), w->orderTree()->nodeByKey(QStringLiteral("APP1202501")));
    // The target catalogue has to start empty, since rows 1 to 3 below are taken to be the three
    // entries inserted.
    ASSERT_EQ(list->ItemCount(), 0);
    // taken in as the workspace's paste takes catalogue entries
    for (const auto &e : entries)
        ASSERT_TRUE(list->InsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QString::fromUtf8(e.no)));
    SpdGrid *g = list->spdBookInfo;
    const int titleCol = list->lngFieldCol(QStringLiteral("Title"));
    for (int row = 1; row <= 3; ++row) {
        // Marks of an unsaved new row: a red title, the new-item picture and a row key of six
        // parts. After the save the title is black and the key has four parts.
        EXPECT_EQ(g->foreColor(titleCol, row), QColor(255, 0, 0));
        EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, row), QStringLiteral("NewFlag"));
        EXPECT_EQ(g->text(list->keyCol(), row).split(u'|').size(), 6);
    }
    // room for the subscriber pane: the worker shows it alone under the grid
    frmMain::instance()->resize(1600, 1200);
    w->dispatch(w->command("cmdFrameOnlySubInfo"));
    QCoreApplication::processEvents();
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        // An item without subscribers is refused by the save, so each row gets two of them. They
        // account for the two subscriber lines and two fund lines in the expected result.
        ordertest::giveTwoSubscribers(*list, row);
    }
    ASSERT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    w->subRefreshCommand(w->ActiveFormInfo(), false);
    // The answer has to be set before the click, because the question appears and is answered
    // while the click is still being handled.
    boxes->answerWith(platform::MsgButton::Ok);
    tool("cmdSaveAll");
    EXPECT_EQ(boxes->texts(), QStringList { "是否保存所有的纪录？（请注意批量增加订户不可使用此功能）" });

    DbResult r;
    // The counts match on the order number alone. That is enough here because the other
    // catalogue's items are numbered A-1 to A-30 and do not collide with A1, A2 or 增刊3.
    ASSERT_EQ(LIB_DB_Select("select d.asord_no, d.fmt_asord_no, m.marc_use_flag, m.m_title, "
                            "(select count(*) from marc_idx i where i.marc_rec_no = d.marc_rec_no), "
                            "(select count(*) from m_sub_ord_lst s where s.asord_no = d.asord_no), "
                            "(select count(*) from m_peri_sub_fund_out f where f.asord_no = d.asord_no), "
                            "(select count(*) from m_peri_ord_dist_lst p where p.asord_no = d.asord_no), "
                            "length(d.marc_rec_no) from m_peri_ord_detl d join marc m on m.marc_rec_no = "
                            "d.marc_rec_no where d.publ_code = 'P1' and d.peri_ord_year = '202501' order by "
                            "d.asord_no",
                  r),
        0);
    QStringList stored;
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cells;
        // How many index rows a record gets depends on the index setup, so column 4 is reduced to
        // whether there are some. The other columns are compared exactly.
        for (int c = 0; c < r.colCount; ++c)
            cells << (c == 4 ? (r.value(c, i).toInt() > 0 ? QStringLiteral("indexed") : QStringLiteral("no index"))
                             : r.text(c, i));
        stored << cells.join(u'|');
    }
    // After the number and its formatted form, a line reads: use flag 2, title, indexed, two
    // subscriber lines, two fund lines, one distribution line, and a record number of length 10.
    EXPECT_EQ(stored,
        (QStringList { QStringLiteral("A1|%1|2|中国图书馆学报|indexed|2|2|1|10").arg(strFormatYearNo(QStringLiteral("a1"))),
            QStringLiteral("A2|%1|2|大学图书馆学报|indexed|2|2|1|10").arg(strFormatYearNo(QStringLiteral("A2"))),
            QStringLiteral("增刊3|%1|2|图书情报工作|indexed|2|2|1|10").arg(strFormatYearNo(QStringLiteral("增刊3"))) }));
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(g->foreColor(titleCol, row), QColor(0, 0, 0));
        EXPECT_EQ(g->text(list->lngFieldCol(QStringLiteral("EndFlag")), row), QStringLiteral("F"));
        EXPECT_EQ(g->text(list->keyCol(), row).split(u'|').size(), 4);
    }
}

TEST_F(OrdDocumentWindow, SaveAllCancelledAndCancelOutsideANewItemAskOrDoNothing)
{
    openCatalogue();
    // a remark typed into the header pane makes the item pending
    SpdGrid *info = list->m_frmInfo->spdOrderInfo;
    // Typing in the header pane and pressing Return is enough to turn item 1 from merely read into
    // changed; no move to another row is needed.
    clickCell(info, frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row);
    typeText("x");
    pressKey(Qt::Key_Return);
    const QString key = list->spdBookInfo->text(list->keyCol(), 1);
    ASSERT_EQ(udtGetRecF(list->m_udtOrdItems, key).ItemState, 2);

    // saving is offered; cancelling only while a new item is entered
    for (const char *key : { "cmdSave", "cmdSaveAll", "cmdCancel" })
        EXPECT_NE(w->command(key)->toolTip(), kFeatureNotBuilt) << key;
    EXPECT_TRUE(w->command("cmdSave")->isEnabled());
    EXPECT_TRUE(w->command("cmdSaveAll")->isEnabled());
    EXPECT_FALSE(w->command("cmdCancel")->isEnabled());
    boxes->answerWith(platform::MsgButton::Cancel);
    w->dispatch(w->command("cmdSaveAll"));
    EXPECT_EQ(boxes->texts(), QStringList { "是否保存所有的纪录？（请注意批量增加订户不可使用此功能）" });
    // Cancelling the question must leave the item pending, so the worker's typing is still there
    // to be saved later.
    EXPECT_EQ(udtGetRecF(list->m_udtOrdItems, key).ItemState, 2) << "nothing saved";
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select remark from m_peri_ord_detl where asord_no = 'A-1'", r), 0);
    EXPECT_NE(r.text(0, 1), QStringLiteral("x"));

    // answered OK: the item without subscribers is refused with the check's message
    boxes->clear();
    boxes->answerWith(platform::MsgButton::Ok);
    tool("cmdSaveAll");
    // The first box is the question, the second the refusal, which is why the message is looked
    // for at position 1.
    ASSERT_EQ(boxes->texts().size(), 2);
    EXPECT_TRUE(boxes->texts()[1].startsWith(QStringLiteral("订购号为：A-1的记录不能保存！")))
        << boxes->texts()[1].toStdString();
    EXPECT_TRUE(boxes->texts()[1].contains(QStringLiteral("必须添加订户！")));
    EXPECT_EQ(udtGetRecF(list->m_udtOrdItems, key).ItemState, 2) << "still pending";
    ASSERT_EQ(LIB_DB_Select("select remark from m_peri_ord_detl where asord_no = 'A-1'", r), 0);
    EXPECT_NE(r.text(0, 1), QStringLiteral("x"));
    EXPECT_EQ(list->State(), 1);

    boxes->clear();
    ASSERT_EQ(list->State(), 1);
    // The command is disabled at this point, so a click through tool() would fail the test.
    // Dispatching it reaches the handler itself, which has to do nothing without a new item.
    w->dispatch(w->command("cmdCancel"));
    EXPECT_TRUE(boxes->texts().isEmpty()) << "no new item: no question";
    EXPECT_EQ(list->State(), 1);
}

TEST_F(OrdDocumentWindow, LockedDocumentsAndCataloguedRecordsStayReadOnly)
{
    openCatalogue();
    // Rows 2 and 3 are neighbours with different flags, so a single "next" leads from a read-only
    // record to an editable one.
    storeRecord(2, "3");
    storeRecord(3, "2");
    list->setCurIndex(2);
    doubleClickRow(2);
    ASSERT_EQ(list->showStatus(), 1);
    EXPECT_FALSE(list->MarcEditMode()) << "a catalogued record";
    tool("cmdLocked");
    // Locking the document has to reach the header pane as well, since items can be edited there
    // too.
    EXPECT_TRUE(list->Locked());
    EXPECT_TRUE(list->m_frmInfo->Locked());
    tool("cmdLocked");
    // Unlocking lifts the worker's lock but not the one that comes from the record's flag, so edit
    // mode depends on both.
    EXPECT_FALSE(list->Locked());
    EXPECT_FALSE(list->MarcEditMode()) << "unlocking keeps a catalogued record read-only";
    EXPECT_FALSE(w->command("cmdMarcAdd")->isEnabled());
    tool("cmdNext");
    EXPECT_TRUE(list->MarcEditMode()) << "the next record is not catalogued";
}

TEST_F(OrdDocumentWindow, OnlySerialTemplatesAreOffered)
{
    // The test stands on these two document types: 11 has the property of a serial and 01 does
    // not. If the loaded tables changed, the failure would show here and not in the menu check.
    ASSERT_EQ(intGetDocTypeProp("11"), 1);
    ASSERT_NE(intGetDocTypeProp("01"), 1);
    // The letter of the extension picks the picture and its digits are the document type: C11 is
    // offered with CNPublish, U11 with USPublish, C01 is left out as no serial and readme.txt as
    // no template. The files are still empty, so the menu is built from names alone.
    for (const char *name : { "期刊.C11", "图书.C01", "Serial.U11", "readme.txt" }) {
        QFile f(templates.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    openCatalogue();
    QStringList offered;
    for (DockCommand *c : w->commandsInGroup("NewTemple"))
        offered << c->text() + u'=' + c->picture() + u'=' + QFileInfo(c->key()).fileName();
    EXPECT_EQ(offered, (QStringList { "期刊=CNPublish=期刊.C11", "Serial=USPublish=Serial.U11" }));
    for (DockCommand *c : w->commandsInGroup("NewTemple"))
        EXPECT_TRUE(c->isEnabled()) << c->key().toStdString();
    EXPECT_NE(w->command(templates.filePath("Serial.U11")), nullptr) << "the key is the file's path";

    // a template chosen starts a new item from it; cancelling it asks first
    {
        // The block closes the file before the template is used; until then the text could still
        // sit in the file's buffer. The record is written in its ISO form and ends with a line
        // break.
        QFile f(templates.filePath(QStringLiteral("期刊.C11")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(strMarcToIso(catalogtest::serialRecord(QStringLiteral("模板刊"), QStringLiteral("1000-0001"))).toUtf8()
            + "\n");
    }
    w->dispatch(w->command(templates.filePath(QStringLiteral("期刊.C11"))));
    EXPECT_EQ(g_strTemplFile, templates.filePath(QStringLiteral("期刊.C11")));
    EXPECT_EQ(list->State(), dfsNewItem);
    ASSERT_EQ(list->m_udtCurItems.upperBound(), 1);
    // A new item goes by this fixed key while it is being entered, as it has no row key from the
    // grid yet.
    EXPECT_EQ(list->m_udtCurItems[1].Key, QStringLiteral("newitem"));
    EXPECT_TRUE(w->command("cmdCancel")->isEnabled());
    boxes->answerWith(platform::MsgButton::Ok);
    tool("cmdCancel");
    EXPECT_EQ(boxes->texts(), QStringList { "是否取消新增该纪录？" });
    EXPECT_EQ(list->State(), dfsBrowse);
}

TEST_F(OrdDocumentWindow, ClosingTheWorkspaceStopsAtADocumentThatRefuses)
{
    openCatalogue();
    // A third document is opened behind the order list, so that the refusal in the middle has one
    // document before it and one after it.
    w->subShowDataForm("Search", "订购查询", 3, QString(), false, false);
    ASSERT_EQ(w->documents().size(), 3);
    const QStringList order { w->documents()[0]->key(), w->documents()[1]->key(), w->documents()[2]->key() };
    // Documents are closed in this order, so it decides the outcome: AsordMain closes, OrderMain
    // refuses, and Search is then left alone.
    ASSERT_EQ(order, (QStringList { "AsordMain", "OrderMain", "Search" }));
    // the order list of the second tab refuses to close, as after its user's Cancel
    struct Refuse : QObject
    {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() != QEvent::Close)
                return false;
            // Both steps are needed: ignoring the event tells Qt that the close is refused, and
            // returning true keeps the event from the list's own close handling, which might
            // accept it.
            e->ignore();
            return true;
        }
    } refuse;
    list->installEventFilter(&refuse);
    frmMain *m = frmMain::instance();
    DockDocument *workspace = m->findDocument("OrdManager");
    workspace->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(workspace->isClosed()) << "the workspace stays open";
    EXPECT_EQ(m->findDocument("OrdManager"), workspace);
    // A closed document may be gone from the workspace or still listed as closed, and either will
    // do.
    EXPECT_TRUE(w->findDocument("AsordMain") == nullptr || w->findDocument("AsordMain")->isClosed());
    ASSERT_NE(w->findDocument("OrderMain"), nullptr);
    EXPECT_FALSE(w->findDocument("OrderMain")->isClosed());
    ASSERT_NE(w->findDocument("Search"), nullptr);
    EXPECT_FALSE(w->findDocument("Search")->isClosed());
    // the registry keeps the two open documents
    QStringList registered;
    // The registry counts from 1 and may contain slots that are out of use, so these are skipped
    // when the keys are collected.
    for (int i = 1; i <= w->FormCount(); ++i)
        if (w->FormInfo(i).InUse)
            registered << w->FormInfo(i).Key;
    EXPECT_EQ(registered, (QStringList { "OrderMain", "Search" }));

    // once it gives way everything closes
    list->removeEventFilter(&refuse);
    workspace->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(workspace->isClosed() || m->findDocument("OrdManager") == nullptr);
}

TEST_F(OrdDocumentWindow, TheValidityToolMarksTheLinesWithoutSubscribersOnceTheWorkerSaysYes)
{
    // Three of the thirty lines get a subscriber before the catalogue is read, which leaves A-4 to
    // A-30, 27 lines, for the check to mark.
    for (const char *no : { "A-1", "A-2", "A-3" })
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, "
                                          "location, sub_peri_qty) values ('P1', '202401', '%1', 'L1', 1)")
                               .arg(QLatin1String(no))),
            0)
            << g_strErrDesc.toStdString();
    openCatalogue();
    EXPECT_NE(w->command("cmdCheck")->toolTip(), kFeatureNotBuilt);
    SpdGrid *g = list->spdBookInfo;
    const int validCol = list->lngFieldCol("Valid"), noCol = list->lngFieldCol("AsordNo"),
              titleCol = list->lngFieldCol("Title");
    // Collects the numbers of the rows flagged "U" and checks on the way that the title is red
    // exactly when the flag is set, so flag and colour cannot drift apart in either direction.
    const auto marked = [&] {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            const bool flagged = g->text(validCol, r) == QLatin1String("U");
            EXPECT_EQ(g->foreColor(titleCol, r) == QColor(255, 0, 0), flagged) << "row " << r;
            if (flagged)
                out << g->text(noCol, r);
        }
        out.sort();
        return out;
    };
    boxes->answerWith(platform::MsgButton::No);
    tool("cmdCheck");
    EXPECT_EQ(boxes->texts(), QStringList { "是否确认检查数据完整性" });
    EXPECT_TRUE(marked().isEmpty()) << "No checks nothing";

    boxes->clear();
    boxes->answerWith(platform::MsgButton::Yes);
    tool("cmdCheck");
    EXPECT_EQ(boxes->texts(), QStringList { "是否确认检查数据完整性" });
    QStringList without;
    for (int i = 4; i <= 30; ++i)
        without << QStringLiteral("A-%1").arg(i);
    // Both lists are sorted as text, where A-10 comes before A-4, so that they can be compared
    // whatever the order of the rows.
    without.sort();
    EXPECT_EQ(marked(), without);
    // An override cursor left behind would stay for the whole application, so none may remain once
    // the check is done.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    EXPECT_TRUE(w->command("cmdCheck")->isEnabled());
}

TEST_F(OrdDocumentWindow, TheMarcSearchToolLinksTheNewItemToTheRecordTheWorkerPicks)
{
    ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    // Moves the counter past the numbers the fixture wrote directly; a new record could otherwise
    // take the number of an existing one.
    ASSERT_EQ(LIB_DB_Execute("update marc_no_counter set last_no = 100 where marc_family = 0"), 0);
    MarcRecord found = catalogtest::serialRecord(QStringLiteral("情报学刊"), QStringLiteral("2000-0002"));
    found.Kind = 0;
    found.UseFlag = QStringLiteral("3");
    found.RecNo = strGetNewMarcNo(0).rightJustified(10, u'0');
    ASSERT_EQ(intSaveMarc(found, 1), 0) << g_strErrDesc.toStdString();
    const SearchPathItem path = g_udtOrdSearchPath[0];
    const int paths = g_intOrdSearchPathCnt;
    // The search is limited to one path, so the dialog's first value box is the one for titles.
    // The old entry and count were copied above and are put back by the guard.
    g_udtOrdSearchPath[0] = { QStringLiteral("02"), QStringLiteral("题名"), 0 };
    g_intOrdSearchPathCnt = 1;
    const auto restore = qScopeGuard([&] {
        g_udtOrdSearchPath[0] = path;
        g_intOrdSearchPathCnt = paths;
        // The shared dialog is deleted with the rest, so a later test does not meet one that was
        // built with this test's path. It is asked for only when it is loaded.
        if (frmOrdSearch::loaded())
            delete frmOrdSearch::shared();
    });
    {
        QFile f(templates.filePath(QStringLiteral("期刊.C11")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(strMarcToIso(catalogtest::serialRecord(QStringLiteral("模板刊"), QStringLiteral("1000-0001")))
                    .toUtf8()
            + "\n");
    }
    openCatalogue();
    // the entry of the new-item tool's drop-down
    w->command(templates.filePath(QStringLiteral("期刊.C11")))->trigger();
    ASSERT_EQ(list->State(), dfsNewItem);
    ASSERT_EQ(list->showStatus(), 1) << "a new item is entered in the worksheet";
    EXPECT_NE(w->command("cmdMarcFind")->toolTip(), kFeatureNotBuilt);

    bool searched = false;
    // Has to be set up before the tool is clicked: the dialog is modal, so the click does not
    // return until this handler has closed it.
    whenModalShown(QStringLiteral("frmOrdSearch"), [&](QWidget &dialog) {
        auto &d = static_cast<frmOrdSearch &>(dialog);
        clickOn(d.txtValue[0]);
        retype(QStringLiteral("情报"));
        clickOn(d.cmdSearch);
        QTreeWidgetItem *hit = nullptr;
        // Walks the whole tree and stops at the first node whose key ends in the record's number,
        // wherever the search has placed it.
        for (QTreeWidgetItemIterator it(d.tvwMarc); *it && !hit; ++it)
            if (frmOrdSearch::nodeKey(*it).endsWith(found.RecNo))
                hit = *it;
        searched = hit != nullptr;
        if (hit) {
            // Scrolled into view first, because the click needs a point inside the visible part of
            // the tree.
            d.tvwMarc->scrollToItem(hit);
            QTest::mouseClick(
                d.tvwMarc->viewport(), Qt::LeftButton, {}, d.tvwMarc->visualItemRect(hit).center());
            QCoreApplication::processEvents();
            clickOn(d.cmdOk);
        }
        // Covers a record that was not found and an OK that did not close the dialog. Left open,
        // the modal dialog would hold up the test for good.
        if (d.isVisible())
            clickOn(d.cmdCancel);
    });
    tool("cmdMarcFind");
    QCoreApplication::processEvents();
    EXPECT_TRUE(searched) << "the search found the record";
    EXPECT_TRUE(boxes->texts().isEmpty())
        << "a new item is linked without the question: " << boxes->texts().join(u'|').toStdString();
    ASSERT_EQ(list->m_udtCurItems.upperBound(), 1);
    const OrdItem &item = list->m_udtCurItems[1];
    EXPECT_EQ(item.Key, QStringLiteral("newitem"));
    // The link has to arrive in three places: the item's property, the record held with the item,
    // and the worksheet. The item keeps its temporary key throughout.
    EXPECT_EQ(udtGetValueItem(item.Props, QStringLiteral("MarcNo")).Value, found.RecNo);
    EXPECT_EQ(item.Marc.RecNo, found.RecNo);
    EXPECT_EQ(list->vsfBM->m_udtMarc.RecNo, found.RecNo) << "the worksheet shows the record linked";
    EXPECT_EQ(list->State(), dfsNewItem) << "still being entered";
}

TEST_F(OrdDocumentWindow, TheDuplicateCheckToolShowsItsDialogWhateverTheCheckFinds)
{
    ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    const QVector<SearchPathItem> strategies = g_udtDupStrategy;
    const int strategyCount = g_intDupStrategyCnt;
    const QString mode = g_strDupMode, checked = g_strDupChecked;
    // One strategy, the title, keeps the outcome simple: a record with an indexed title is found
    // and one without is not.
    g_udtDupStrategy = { { QStringLiteral("02"), QStringLiteral("题名"), 0 } };
    g_intDupStrategyCnt = 1;
    const auto restore = qScopeGuard([&] {
        g_udtDupStrategy = strategies;
        g_intDupStrategyCnt = strategyCount;
        g_strDupMode = mode;
        g_strDupChecked = checked;
        if (frmOrdFindSameBox::loaded())
            delete frmOrdFindSameBox::shared();
    });
    openCatalogue();
    // row 4's record has a title, indexed: the check finds it; row 5's record has none
    storeRecord(4, "2");
    // what a save would do with each finding: take the one record unseen, or close quietly
    const struct
    {
        int row;
        const char *mode;
        int hits;
        bool message;
    } cases[] = { { 4, "2", 1, false }, { 5, "1", 0, true } };
    // Row 4 has one finding and mode "2", row 5 has none and mode "1". The tool has to show its
    // dialog in both cases, and the message appears for the empty result alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        g_strDupMode = QLatin1String(c.mode);
        // Set to "1" beforehand, so that the "0" expected afterwards proves the check has reset
        // it.
        g_strDupChecked = QStringLiteral("1");
        list->setCurIndex(c.row);
        doubleClickRow(c.row);
        ASSERT_EQ(list->showStatus(), 1);
        ASSERT_TRUE(w->command("cmdMarcRepeat")->isVisible());
        boxes->clear();
        // Stays at -1 if the dialog is never shown, which keeps that failure apart from a dialog
        // shown with nothing found.
        int nodes = -1;
        whenModalShown(QStringLiteral("frmOrdFindSameBox"), [&](QWidget &dialog) {
            auto &d = static_cast<frmOrdFindSameBox &>(dialog);
            nodes = d.tvwMarc->topLevelItemCount();
            clickOn(d.cmdCancel);
        });
        tool("cmdMarcRepeat");
        QCoreApplication::processEvents();
        EXPECT_EQ(nodes, c.hits) << "the dialog was shown with what the check found";
        EXPECT_EQ(g_strDupChecked, QStringLiteral("0"));
        EXPECT_EQ(boxes->texts(),
            c.message ? QStringList { LIB_MsgShownText(QStringLiteral("EQK216")) } : QStringList());
        EXPECT_EQ(
            udtGetValueItem(list->m_udtCurItems[1].Props, QStringLiteral("MarcNo")).Value, marcNo(c.row))
            << "nothing taken";
        // Returns to the grid, as the next case begins with a double click on a grid row.
        tool("cmdSwitch");
    }
}

TEST_F(OrdDocumentWindow, TheKeysTheToolsNameRunTheirCommandsFromTheFocusedWidget)
{
    const auto run = [](const QString &sql) { ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString(); };
    ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    run(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                       "('F1', '中央经费', '1')"));
    run(QStringLiteral("insert into sub_acct (location, fund_src_code, use_flag) values ('L1', 'F1', '0'), "
                       "('L2', 'F1', '0')"));
    ASSERT_EQ(LIB_LoadFundSrcLists(), 0);
    const DbResult locations = g_varLocations, allLoca = g_varAllLoca;
    const QString defLoca = g_strDefLoca, defFund = g_strDefFund;
    g_varLocations = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" } });
    g_varAllLoca = g_varLocations;
    const auto restore = qScopeGuard([&] {
        g_varLocations = locations;
        g_varAllLoca = allLoca;
        g_strDefLoca = defLoca;
        g_strDefFund = defFund;
    });
    openCatalogue();
    g_strDefLoca = QStringLiteral("L1");
    g_strDefFund = QStringLiteral("F1");

    // a key named in a caption or tool tip is the key of that command, and only three
    // commands of the workspace and its document have one
    const QRegularExpression named(QStringLiteral(R"(\(((?:Ctrl|Alt|Shift) *\+ *\w+)\))"));
    QStringList bound;
    for (DockFrame *f : { static_cast<DockFrame *>(frmMain::instance()), static_cast<DockFrame *>(w),
             list->dsMain, list->m_frmSubInfo->dsMain }) {
        for (DockCommand *c : f->commands()) {
            for (const QString &text : { c->text(), c->toolTip() })
                if (const QRegularExpressionMatch m = named.match(text); m.hasMatch()) {
                    EXPECT_EQ(c->shortcut(), QKeySequence(m.captured(1).remove(u' ')))
                        << c->key().toStdString() << " names " << m.captured(1).toStdString();
                }
            // Collects shortcuts whether or not a text names them, so a key added to one of these
            // four frames without being expected breaks the comparison below.
            if (!c->shortcut().isEmpty())
                bound << c->key() + u'=' + c->shortcut().toString(QKeySequence::PortableText);
        }
    }
    bound.sort();
    EXPECT_EQ(bound, (QStringList { "cmdDetlCopy=Ctrl+C", "cmdDetlPaste=Ctrl+V", "cmdSave=Ctrl+S" }));

    // Ctrl+S from the grid, in a window so narrow that the save tool is off the bar: the
    // item without subscribers is refused with its problems, each on a line with a mark
    frmMain::instance()->resize(520, 700);
    QCoreApplication::processEvents();
    SpdGrid *info = list->m_frmInfo->spdOrderInfo;
    clickCell(info, frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row);
    typeText("x");
    pressKey(Qt::Key_Return);
    clickCell(list->spdBookInfo, list->lngFieldCol("Title"), 1);
    // The shortcut has to work from the grid, so the focus is checked first; the edit just before
    // had left it in the header pane.
    ASSERT_EQ(QApplication::focusWidget(), list->spdBookInfo);
    QWidget *saveTool = w->toolBar(QStringLiteral("tbMain"))->widgetForAction(w->command("cmdSave"));
    EXPECT_TRUE(saveTool == nullptr || !saveTool->isVisible()) << "the save tool is pushed off the bar";
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes->shown().size(), 1) << "Ctrl+S ran the save";
    const QString built = boxes->shown().first().text;
    EXPECT_TRUE(built.startsWith(QStringLiteral("订购号为：A-1的记录不能保存！"))) << built.toStdString();
    // Lines are separated by a carriage return, character 13. The first line is the heading and is
    // dropped, which leaves one line for each problem.
    const QStringList lines = built.split(QChar(13)).mid(1);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(QChar(7) + u' ')) << "the message as it is built";
    // Builds the box that would be drawn for the recorded message without showing it. Character 7
    // at the start of a line has no visible form, so it should appear as "·", with the rest of the
    // line unchanged.
    const std::unique_ptr<QMessageBox> drawn = platform::makeMessageBox(boxes->shown().first(), w);
    const QStringList shownLines = drawn->text().split(QChar(13)).mid(1);
    ASSERT_EQ(shownLines.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(shownLines[i], QStringLiteral("·") + lines[i].mid(1)) << "drawn with a visible mark";
    EXPECT_TRUE(shownLines.contains(QStringLiteral("· 必须添加订户！")));
    EXPECT_EQ(one("select count(*) from m_sub_ord_lst where asord_no = 'A-1'"), QStringLiteral("0"));

    // with its subscribers the item is saved by Ctrl+S typed in the subscriber pane
    frmMain::instance()->resize(1600, 1200);
    w->dispatch(w->command("cmdFrameOnlySubInfo"));
    QCoreApplication::processEvents();
    ordertest::giveTwoSubscribers(*list, 1);
    boxes->clear();
    // Focus now lies inside the subscriber pane, a frame with its own commands, and Ctrl+S still
    // has to reach the workspace's save from there.
    ASSERT_TRUE(list->m_frmSubInfo->isAncestorOf(focused()));
    pressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes->texts(), QStringList { "数据成功保存！" });
    EXPECT_EQ(one("select count(*) from m_sub_ord_lst where publ_code = 'P1' and peri_ord_year = '202401' "
                  "and asord_no = 'A-1'"),
        QStringLiteral("2"));

    // Ctrl+C of two rows in the grid, Ctrl+V into the empty catalogue of next year
    tool("cmdMultiSelect");
    clickCell(list->spdBookInfo, list->lngFieldCol("Title"), 2);
    // Model row 2 is grid row 3, so together with the click before it rows 2 and 3 are selected,
    // the same two whose numbers are noted below.
    QTest::mouseClick(list->spdBookInfo->viewport(), Qt::LeftButton, Qt::ControlModifier,
        list->spdBookInfo->visualRect(list->spdBookInfo->model()->index(2, list->lngFieldCol("Title") - 1))
            .center());
    QCoreApplication::processEvents();
    // Read before the catalogue is changed, because the grid shows other rows afterwards.
    const QStringList copied { list->spdBookInfo->text(list->lngFieldCol("AsordNo"), 2),
        list->spdBookInfo->text(list->lngFieldCol("AsordNo"), 3) };
    pressKey(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(w->rowClipboard().upperBound(), 2) << "Ctrl+C copied the two rows";
    EXPECT_EQ(w->clipMode(), frmOrdManager::ClipMode::Copy);
    ordertest::clickNode(
        w->orderTree()->trvOrderList(), w->orderTree()->nodeByKey(QStringLiteral("APP1202501")));
    ASSERT_EQ(list->ItemCount(), 0);
    // The tree took the focus when its node was clicked, so the grid is clicked to make the paste
    // key go there, even though it has no rows yet.
    clickOn(list->spdBookInfo->viewport());
    ASSERT_EQ(QApplication::focusWidget(), list->spdBookInfo);
    boxes->clear();
    pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    DbResult pasted;
    ASSERT_EQ(LIB_DB_Select("select asord_no from m_peri_ord_detl where publ_code = 'P1' and "
                            "peri_ord_year = '202501' order by asord_no",
                  pasted),
        0);
    QStringList pastedNumbers;
    for (int r = 0; r < pasted.rowCount; ++r)
        pastedNumbers << pasted.text(0, r);
    EXPECT_EQ(pastedNumbers, copied) << "Ctrl+V pasted the two rows";
    EXPECT_EQ(one("select count(*) from m_peri_ord_detl where publ_code = 'P1' and peri_ord_year = '202401'"),
        QStringLiteral("30"))
        << "a copy keeps its source";
    EXPECT_EQ(list->ItemCount(), 2);
}

TEST_F(OrdDocumentWindow, AnOpenDocumentOffersTheSubscribersTheModuleListHasNow)
{
    const auto run = [](const QString &sql) { ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString(); };
    // Rows that refer to locations are removed before the locations themselves.
    run("delete from location_sort");
    run("delete from user_location");
    run("delete from location_lst");
    run(QStringLiteral("insert into location_lst (location, location_name) values ('L1', '总馆'), "
                       "('L2', '分馆'), ('L3', '阅览室')"));
    // Just two of the three locations are in the list, so 阅览室 is known to the system but not
    // offered at first.
    run("insert into location_sort (location, oper_type, sequence) values ('L1', '4', '000'), "
        "('L2', '4', '001')");
    // SetUp loaded the code tables before these locations existed, so they are loaded again,
    // followed by the location list of this module.
    ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(subLoadLocaList(4), 0) << g_strErrDesc.toStdString();
    g_varRight = rightsTable({ "5023", "5001" });
    LIB_RegisterCodeTableWindows();
    // This registration is made by the test and not by SetUp, so the test takes it back itself.
    const auto unregister
        = qScopeGuard([] { LIB_RegisterFeatureWindow(QStringLiteral("frmOptLocaSort"), nullptr); });
    openCatalogue();
    frmMain::instance()->resize(1600, 1200);
    w->dispatch(w->command("cmdFrameOnlySubInfo"));
    QCoreApplication::processEvents();
    frmOrdSubInfo *pane = list->m_frmSubInfo;
    clickCell(list->spdBookInfo, list->lngFieldCol("Title"), 1);
    ordertest::clickPaneTool(pane, "cmdSubAdd");
    // Reads both places where a location can be chosen, the subscriber's own line and the
    // distribution grid, since one could be refreshed without the other.
    const auto offered = [&] {
        return QStringList {
            pane->spdSubInfo->listItems(frmOrdSubInfo::kValueCol, frmOrdSubInfo::kRowLocation).join(u'/'),
            pane->spdDistLoca->listItems(frmOrdSubInfo::kDistName, 1).join(u'/')
        };
    };
    ASSERT_EQ(offered(), (QStringList { "总馆/分馆", "总馆/分馆" }));

    // 订户列表: 阅览室 taken in, 分馆 taken out, confirmed
    frmMain::instance()->command(QStringLiteral("mnuOptLocaSort"))->trigger();
    QCoreApplication::processEvents();
    frmOptPickList *pick = nullptr;
    // The window opens from a menu and hands nothing back, so it is looked up by object name.
    // Checking visibility passes over a hidden one of the same name.
    for (QWidget *wd : QApplication::allWidgets())
        if (wd->objectName() == QLatin1String("frmOptLocaSort") && wd->isVisible())
            pick = qobject_cast<frmOptPickList *>(wd);
    ASSERT_NE(pick, nullptr) << "the subscriber list is open";
    const auto doubleClick = [](QListWidget *l, const QString &line) {
        // Matches the end of the line, which allows for text in front of the name. Exactly one
        // match is required, or the click could hit the wrong entry.
        const QList<QListWidgetItem *> found = l->findItems(line, Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        const QPoint at = l->visualItemRect(found.first()).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    doubleClick(pick->lstUnuse(), QStringLiteral("阅览室"));
    doubleClick(pick->lstUse(), QStringLiteral("分馆"));
    clickOn(pick->cmdOk());
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();

    // the open document follows without being closed, its new subscriber line too
    EXPECT_EQ(offered(), (QStringList { "总馆/阅览室", "总馆/阅览室" }));
    ASSERT_EQ(pane->viewMode(), frmOrdSubInfo::kViewEdit);
    ASSERT_TRUE(pickListEntry(
        pane->spdSubInfo, frmOrdSubInfo::kValueCol, frmOrdSubInfo::kRowLocation, QStringLiteral("阅览室")));
    ASSERT_GE(pane->currentSub(), 1);
    QStringList lines;
    for (int s = 1; s <= pane->subLines().upperBound(); ++s)
        if (pane->subLines()[s].InUse)
            lines << udtGetValueItem(pane->subLines()[s].Props, QStringLiteral("Location")).Value;
    // The list shows names but the line stores the code, so choosing 阅览室 has to leave L3.
    EXPECT_EQ(lines, QStringList { "L3" });
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();

    // the list is the document's own again after a refresh
    list->Refresh();
    EXPECT_EQ(pane->spdSubInfo->listItems(frmOrdSubInfo::kValueCol, frmOrdSubInfo::kRowLocation).join(u'/'),
        QStringLiteral("总馆/阅览室"));
}
