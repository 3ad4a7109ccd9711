// The order workspace's row clipboard, move and row deletion used as a worker uses them:
// rows clicked in the order list and the catalogue-entry list, the tools clicked, catalogue
// nodes clicked and dropped on, the boxes answered, the order tables checked after each step.
#include "OrderDbFixture.h"
#include "OrderLinesTestData.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/OrdCataTree.h"
#include "ordering/OrdDrag.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdMove.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "server/Catalog.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/DbFixture.h"
#include "support/LoginWindows.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace ordertest;

// A column both lists show: the order list's number, the entry list's ISSN.
constexpr int kShownCol = 6;

// Each test starts from the same stock: catalogue P1/202401 holds four order lines, 1-1 to 1-4,
// and three subscription entries, while P2/202501 is empty and serves as the target. SetUp opens
// the workspace through the main window, and the tests then drive its grids, tools and trees.
// Results are compared in three places: the grid of the order list, the texts collected by the box
// answerer, and row counts read straight from the tables. The order list window is reused when
// another catalogue is opened, so the pointers taken in SetUp serve the whole test.
class OrderClipboard : public DbTest
{
protected:
    QTemporaryDir settingsDir;
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    // Both window pointers are filled in by openWorkspace and are not owned here; they stay null
    // if SetUp stops early.
    frmOrdManager *w = nullptr;
    frmOrdList *list = nullptr;

    // The order matters: rights, base data and catalogue rows have to be in place before the
    // workspace opens and reads them. A failed ASSERT here makes gtest skip the test body but
    // still run TearDown, which therefore has to cope with a half-built state.
    void SetUp() override
    {
        DbTest::SetUp();
        // QSettings::setPath affects only settings objects created afterwards, so it comes before
        // any window is built. User settings then go to the temporary directory instead of the
        // worker's own profile.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState s;
        s.userNo = QStringLiteral("T001");
        LIB_TakeLoginState(s);
        g_strSuperUser = QStringLiteral("ADMIN");
        g_varRight = rightsTable({ "5023" });
        subProbeMarcStorage();
        addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        addFundSources();
        addCatalogue("P1", "202401");
        addCatalogue("P2", "202501");
        addItems("P1", "202401", "1", 4, 1);
        addOrderLines("P1", "202401", "1", 4, 2);
        // With these flags at '0' the lines count as unsent. The deletion test relies on that
        // start, as it raises ord_flag to '1' or '2' to get a refusal.
        run("update m_peri_ord_detl set ord_flag='0', new_ord_flag='0'");
        // entries 202401-1 .. 3 of P1's subscription catalogue, each with its record
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        run("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')");
        for (int i = 1; i <= 3; ++i) {
            MarcRecord rec = catalogtest::serialRecord(
                QStringLiteral("刊物%1").arg(i), QStringLiteral("2000-000%1").arg(i));
            // The record number is padded on the left with zeros to ten characters, the form
            // marc_rec_no has elsewhere here; "5" would become "0000000005".
            rec.RecNo = strGetNewMarcNo(1).rightJustified(10, u'0');
            ASSERT_EQ(intSaveCataEntry(rec,
                          catalogtest::entryOf("P1", "202401", QStringLiteral("202401-%1").arg(i)), true,
                          true, QString()),
                0)
                << g_strErrDesc.toStdString();
        }
        // The window has to be registered before openWorkspace clicks its tool, and the answerer
        // has to exist by then too, so that a box raised during opening already reaches it.
        LIB_RegisterOrderWindow();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
        openWorkspace();
    }
    void TearDown() override
    {
        // The runner installed by the drag test captures that test's local variables by reference,
        // so it must not outlive the test body.
        ordSetDragRunner({});
        // SetUp may have failed before the main window was created, and calling instance() without
        // this check could build one just to delete it.
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            // With WA_DeleteOnClose set, a close would schedule a second deletion of a window that
            // is deleted explicitly on the next line.
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), nullptr);
        // The answerer goes only after the main window, so a box raised while the windows are
        // being destroyed still finds it.
        boxes.reset();
        closeLoginWindows();
        // Rights and super user are globals of the process; left filled, they would leak into the
        // next test.
        g_varRight = DbResult();
        g_strSuperUser.clear();
        DbTest::TearDown();
    }

    // Clicks the real tool button with the mouse, so the toolbar wiring is tested along with the
    // command. A click on a disabled button would pass silently, hence the check that the command
    // is enabled. The ASSERTs return only from this helper: the caller goes on, with the failure
    // recorded.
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
    void tool(const char *key) { clickTool(w, QStringLiteral("tbMain"), QString::fromLatin1(key)); }
    // An entry of a drop-down or pop-up menu picked.
    static void pickMenuEntry(DockFrame *f, const char *key)
    {
        DockCommand *c = f->command(QString::fromLatin1(key));
        ASSERT_NE(c, nullptr) << key;
        // Triggering a disabled action does nothing, so without this check a refused command would
        // look like one that ran without effect.
        ASSERT_TRUE(c->isEnabled()) << key;
        c->trigger();
        QCoreApplication::processEvents();
    }

    void openWorkspace()
    {
        frmMain *m = frmMain::instance();
        m->show();
        // Keyboard input in the tests goes to the focused widget, which needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
        clickTool(m, QStringLiteral("tbToolBar"), QStringLiteral("tbOrdOrg"));
        DockDocument *d = m->findDocument(QStringLiteral("OrdManager"));
        ASSERT_NE(d, nullptr);
        w = dynamic_cast<frmOrdManager *>(d->hostedWindow());
        ASSERT_NE(w, nullptr);
        DockDocument *doc = w->findDocument(QStringLiteral("OrderMain"));
        list = doc ? dynamic_cast<frmOrdList *>(doc->hostedWindow()) : nullptr;
        ASSERT_NE(list, nullptr);
    }

    // A catalogue node of a tree clicked, its distributor listed first.
    static void clickCata(OrdCataTree *tree, const QString &publ, const QString &batch)
    {
        // Node keys are built from prefixes: for P1 and 202401 the distributor is "PP1" and the
        // batch "APP1202401".
        QTreeWidgetItem *publNode = tree->nodeByKey(QStringLiteral("P") + publ);
        ASSERT_NE(publNode, nullptr);
        // The batch node can be found only once its distributor has been listed. A tag of "1" is
        // taken to mean that this has happened, and the extra click is left out.
        if (OrdCataTree::tagOf(publNode) != QLatin1String("1"))
            clickNode(tree->tree(), publNode);
        clickNode(tree->tree(), tree->nodeByKey(QStringLiteral("AP") + publ + batch));
    }
    void openOrderCata(const QString &publ, const QString &batch) { clickCata(w->orderTree(), publ, batch); }

    frmOrdAsordList *openAsordCata(const QString &publ, const QString &batch)
    {
        clickCata(w->asordTree(), publ, batch);
        DockDocument *d = w->findDocument(QStringLiteral("AsordMain"));
        // its tab in front
        if (d)
            w->activate(d);
        QCoreApplication::processEvents();
        // The result is null when the document did not open or hosts another kind of window, so
        // callers assert on it before use.
        return d ? dynamic_cast<frmOrdAsordList *>(d->hostedWindow()) : nullptr;
    }

    // Rows of a grid marked with Ctrl held, as in extended selection.
    static void ctrlClickRows(SpdGrid *g, const QList<int> &rows, int col = kShownCol)
    {
        // Rows and columns are one-based here and zero-based in the model: row 2, column 6 is
        // index (1, 5). The cell is scrolled into view first, as a click outside the viewport
        // would miss it. A click with Ctrl toggles, so naming a row that is already selected takes
        // it out of the selection.
        for (int row : rows) {
            g->scrollTo(g->model()->index(row - 1, col - 1));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier,
                g->visualRect(g->model()->index(row - 1, col - 1)).center());
            QCoreApplication::processEvents();
        }
    }

    // The row of the order list that shows a subscription number; 0 when none.
    int rowOf(const QString &no) const
    {
        // The column is looked up by field name rather than fixed, and text() takes the column
        // before the row.
        const int col = list->lngFieldCol(QStringLiteral("AsordNo"));
        for (int r = 1; r <= list->spdBookInfo->maxRows(); ++r)
            if (list->spdBookInfo->text(col, r) == no)
                return r;
        return 0;
    }

    static int count(const QString &table, const QString &publ, const QString &year, const QString &no)
    {
        DbResult r;
        // EXPECT is used because gtest's ASSERT macros can return only from void functions.
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from %1 where publ_code='%2' and "
                                               "peri_ord_year='%3' and asord_no='%4'")
                                    .arg(table, publ, year, no),
                      r),
            0);
        return r.value(0, 0).toInt();
    }
    // Item, subscribers, fund lines and places of a line key, as "i/s/f/p".
    static QString rows(const QString &publ, const QString &year, const QString &no)
    {
        QStringList n;
        // Counting the four tables together exposes a line that was moved only in part: fund lines
        // left behind would read "0/0/4/0". A complete line of the fixture reads "1/2/4/2", and
        // one that is gone "0/0/0/0".
        for (const char *t :
            { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
            n << QString::number(count(QString::fromLatin1(t), publ, year, no));
        return n.join(u'/');
    }
    static QString one(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }
};

// Follows a cut through its three stages: rows are greyed and remembered, the clipboard outlives
// the change of catalogue, and only the paste writes. It then checks that each line arrived with
// its subscribers, funds and places and left nothing in the source.
TEST_F(OrderClipboard, ItemsCutFromOneCataloguePasteIntoAnotherWithAllTheirLines)
{
    openOrderCata("P1", "202401");
    ASSERT_EQ(list->ItemCount(), 4);
    list->setMultiSelected(true);
    const int keyCol = list->keyCol();
    // a first cut of row 3 is taken back by the next cut in the same document
    clickCell(list->spdBookInfo, kShownCol, 3);
    tool("cmdDetlCut");
    EXPECT_EQ(list->spdBookInfo->foreColor(keyCol, 3), QColor(200, 200, 200));
    clickCell(list->spdBookInfo, kShownCol, 1);
    ctrlClickRows(list->spdBookInfo, { 2, 4 });
    tool("cmdDetlCut");
    // Rows 1, 2 and 4 are held. Row 3 from the first cut was replaced, not added to, otherwise the
    // bound would be 4.
    ASSERT_EQ(w->rowClipboard().upperBound(), 3);
    EXPECT_EQ(w->clipMode(), frmOrdManager::ClipMode::Cut);
    // the cut rows are greyed, the other is not
    EXPECT_EQ(list->spdBookInfo->foreColor(keyCol, 1), QColor(200, 200, 200));
    EXPECT_EQ(list->spdBookInfo->foreColor(keyCol, 3), QColor(Qt::black));
    EXPECT_EQ(rows("P1", "202401", "1-1"), "1/2/4/2") << "a cut writes nothing";

    openOrderCata("P2", "202501");
    // The list pointer still names the same window, which now shows P2 instead of P1.
    ASSERT_EQ(list->ItemCount(), 0);
    tool("cmdDetlPaste");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    for (const char *no : { "1-1", "1-2", "1-4" }) {
        SCOPED_TRACE(no);
        EXPECT_EQ(rows("P2", "202501", no), "1/2/4/2");
        EXPECT_EQ(rows("P1", "202401", no), "0/0/0/0") << "nothing left in the source";
        EXPECT_EQ(one(QStringLiteral("select ord_flag || new_ord_flag || end_ord_flag from m_peri_ord_detl "
                                     "where publ_code='P2' and asord_no='%1'")
                          .arg(no)),
            "000");
        // Both subscriber rows have to carry the year of the target batch 202501, not that of the
        // source batch 202401.
        EXPECT_EQ(
            one(QStringLiteral("select count(*) from m_sub_ord_lst where publ_code='P2' and asord_no='%1' "
                               "and peri_region='2025'")
                    .arg(no)),
            "2");
    }
    EXPECT_EQ(rows("P1", "202401", "1-3"), "1/2/4/2") << "the row not cut stays";
    // the pasted rows show in the target, the last one current; the clipboard is spent
    ASSERT_EQ(list->ItemCount(), 3);
    // Pasting keeps the order of the source rows; with 1-3 left out, 1-4 moves up from row 4 to
    // row 3.
    EXPECT_EQ(rowOf("1-4"), 3);
    EXPECT_EQ(list->spdBookInfo->text(kOrdColStatus, 1), QStringLiteral("未发订"));
    // The row key joins distributor, batch, order number and record number. The first two are
    // those of the target, while the record number comes along from the source line, so the paste
    // makes no new record.
    EXPECT_EQ(list->spdBookInfo->text(keyCol, 2), QStringLiteral("P2|202501|1-2|0000000002"));
    EXPECT_EQ(list->CurIndex(), 3);
    EXPECT_EQ(w->rowClipboard().upperBound(), 0);
    // One log row is written for each of the three pasted lines.
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50019'"), "3");
}

// The check for duplicates has to ask the database and not the grid: the clashing number is stored
// after the target was opened, so the grid knows nothing of it.
TEST_F(OrderClipboard, ANumberTheTargetHoldsInTheDatabaseIsSkippedAndListed)
{
    openOrderCata("P1", "202401");
    list->setMultiSelected(true);
    ctrlClickRows(list->spdBookInfo, { 1, 2, 3 });
    tool("cmdDetlCopy");
    EXPECT_EQ(w->clipMode(), frmOrdManager::ClipMode::Copy);
    openOrderCata("P2", "202501");
    // another workstation has just stored 1-2 in the target: this document does not show it
    addItems("P2", "202501", "1", 2, 900);
    // addItems stored both 1-1 and 1-2 in the target; removing 1-1 leaves 1-2 as the only clash.
    run("delete from m_peri_ord_detl where publ_code='P2' and asord_no='1-1'");
    ASSERT_EQ(list->ItemCount(), 0);
    tool("cmdDetlPaste");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("下列征订号在该目录中已经存在：\r1-2") });
    EXPECT_EQ(boxes->shown().value(0).title, QStringLiteral("提示"));
    EXPECT_EQ(rows("P2", "202501", "1-1"), "1/2/4/2");
    // The other item was stored without subscribers, funds or places, so "1/0/0/0" tells it apart
    // from a pasted line, which would read "1/2/4/2".
    EXPECT_EQ(rows("P2", "202501", "1-2"), "1/0/0/0") << "the other workstation's item is untouched";
    EXPECT_EQ(rows("P2", "202501", "1-3"), "1/2/4/2");
    EXPECT_EQ(rows("P1", "202401", "1-1"), "1/2/4/2") << "a copy keeps its source";
    // The two rows are 1-1 and 1-3; the skipped 1-2 is reported in the box but not brought into
    // the grid.
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(rowOf("1-2"), 0);

    // pasting into the same catalogue lists every number and writes nothing
    boxes->clear();
    ctrlClickRows(list->spdBookInfo, { 1 });
    tool("cmdDetlCopy");
    tool("cmdDetlPaste");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("下列征订号在该目录中已经存在：\r1-1") });
    // The clipboard is emptied even when every number in it was refused, which the empty paste
    // below depends on.
    EXPECT_EQ(w->rowClipboard().upperBound(), 0);
    // an empty clipboard only selects the last item
    boxes->clear();
    tool("cmdDetlPaste");
    EXPECT_TRUE(boxes->texts().isEmpty());
    EXPECT_EQ(list->CurIndex(), 2);
}

// Shows that each line moves as a unit of its own. 1-1 is finished before the failure and stays
// moved, 1-2 is undone in the target because its source could not be deleted, and 1-3 is not
// reached.
TEST_F(OrderClipboard, AFailingSourceDeletionInAMoveLeavesTheItemOnlyInItsSource)
{
    openOrderCata("P1", "202401");
    list->setMultiSelected(true);
    ctrlClickRows(list->spdBookInfo, { 1, 2, 3 });
    // the first row moves; the source deletion of the second fails
    const server::Procedure original
        = *server::Catalog::instance().findProcedure(QStringLiteral("delete02_m_peri_ord_detl"));
    // The server catalogue is shared by the whole process. Restoring in a destructor puts the
    // procedure back even when an ASSERT leaves the test early.
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { original };
    server::Catalog::instance().procedure(
        original.name, original.argCount, [original](server::ProcContext &call) {
            // Argument 2 holds the order number here. Only 1-2 fails; the other calls pass through
            // to the real procedure, so it can stay installed for the second move below.
            if (call.text(2) == QLatin1String("1-2"))
                return call.fail(20001, QStringLiteral("source row locked"));
            return original.fn(call);
        });
    // The move is called directly with its target, which leaves out the dialog for choosing a
    // catalogue.
    w->subDetlMoveTo("P2", "202501");
    EXPECT_EQ(boxes->texts().size(), 1) << "the failure is reported, no success box follows";
    EXPECT_FALSE(boxes->texts().value(0).contains(QStringLiteral("成功")));
    EXPECT_EQ(rows("P2", "202501", "1-1"), "1/2/4/2");
    EXPECT_EQ(rows("P1", "202401", "1-1"), "0/0/0/0");
    EXPECT_EQ(rows("P1", "202401", "1-2"), "1/2/4/2");
    EXPECT_EQ(rows("P2", "202501", "1-2"), "0/0/0/0") << "not in two catalogues";
    EXPECT_EQ(rows("P1", "202401", "1-3"), "1/2/4/2") << "the move ended at the failure";
    EXPECT_EQ(rows("P2", "202501", "1-3"), "0/0/0/0");
    EXPECT_EQ(rowOf("1-1"), 0) << "the moved row leaves the source document";
    EXPECT_GT(rowOf("1-2"), 0);

    // a move that meets a number already there lists it and moves the rest
    boxes->clear();
    // Rows are looked up again by number because 1-1 has left the grid since they were first
    // selected.
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-3"));
    ctrlClickRows(list->spdBookInfo, { rowOf("1-4") });
    // A bare item is enough for a clash: the number alone decides, not the lines below it.
    run("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag) values "
        "('P2', '202501', '1-4', '0000000004', '0')");
    w->subDetlMoveTo("P2", "202501");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("下列征订号在该目录中已经存在：\r1-4") });
    EXPECT_EQ(rows("P2", "202501", "1-3"), "1/2/4/2");
    EXPECT_EQ(rows("P1", "202401", "1-4"), "1/2/4/2");
}

TEST_F(OrderClipboard, RowsMoveIntoACatalogueCreatedInTheMoveDialog)
{
    openOrderCata("P1", "202401");
    list->setMultiSelected(true);
    clickCell(list->spdBookInfo, kShownCol, 1);
    ctrlClickRows(list->spdBookInfo, { 3 });
    // in "移至年度批次": the distributor opened, a new catalogue 2026-07 made, confirmed
    QTimer::singleShot(0, [] {
        // The tool click further down blocks inside the modal dialog until it closes. This
        // function was queued beforehand and runs from the dialog's own event loop, which is the
        // only time the dialog can be reached.
        auto *dlg = dynamic_cast<frmOrdMove *>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no move dialog";
            return;
        }
        dlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("移至年度批次"));
        clickNode(dlg->trvOrderList, dlg->nodeByKey(QStringLiteral("PP1")));
        // The same holds one level deeper: clicking the button for a new catalogue blocks in a
        // second dialog, so its handling has to be queued before that click.
        QTimer::singleShot(0, [] {
            auto *sel = dynamic_cast<frmOrdCataSel *>(QApplication::activeModalWidget());
            if (!sel) {
                ADD_FAILURE() << "no catalogue dialog";
                return;
            }
            sel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(sel));
            clickOn(sel->txtCataNo);
            retype(QStringLiteral("2026-07"));
            pressKey(Qt::Key_Return);
        });
        clickOn(dlg->cmdNew);
        // The typed "2026-07" is stored as batch 202607. The tree has to stand on the new node by
        // now, since confirming takes the current node as the target.
        EXPECT_EQ(dlg->trvOrderList->currentItem(), dlg->nodeByKey(QStringLiteral("APP1202607")));
        clickOn(dlg->cmdOk);
        // If confirming did not close the dialog, it is cancelled here; otherwise the tool click
        // would wait forever and the test would hang instead of failing.
        if (QApplication::activeModalWidget() == dlg)
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    });
    tool("cmdDetlMove");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("成功将纪录移动到指定目录中！") });
    // The new catalogue has a stored header of its own, not just a node in the tree.
    EXPECT_EQ(
        one("select peri_ord_flag from m_peri_ord_lst where publ_code='P1' and peri_ord_year='202607'"), "0");
    for (const char *no : { "1-1", "1-3" }) {
        SCOPED_TRACE(no);
        EXPECT_EQ(rows("P1", "202607", no), "1/2/4/2");
        EXPECT_EQ(rows("P1", "202401", no), "0/0/0/0");
        EXPECT_EQ(rowOf(no), 0) << "gone from the source document";
    }
    EXPECT_EQ(rows("P1", "202401", "1-2"), "1/2/4/2");
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(w->rowClipboard().upperBound(), 0) << "a move leaves the clipboard alone";

    // a cancelled dialog moves nothing
    boxes->clear();
    clickCell(list->spdBookInfo, kShownCol, 1);
    QTimer::singleShot(0, [] {
        if (auto *dlg = dynamic_cast<frmOrdMove *>(QApplication::activeModalWidget()))
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        else
            ADD_FAILURE() << "no move dialog";
    });
    tool("cmdDetlMove");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(list->ItemCount(), 2);
}

// Subscription entries take two ways into the order list, by dragging and by copy and paste.
// Either way they become pending items shown in the grid, with no row in the order tables until
// they are saved.
TEST_F(OrderClipboard, CatalogueEntriesDroppedOrPastedBecomeUnsavedItems)
{
    frmOrdAsordList *entries = openAsordCata("P1", "202401");
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->ItemCount(), 3);
    entries->setMultiSelected(true);
    clickCell(entries->spdBookInfo, kShownCol, 2);
    ASSERT_EQ(entries->spdBookInfo->selectedRows(), QList<int> { 2 });
    ASSERT_EQ(w->ActiveFormInfo().Key, QStringLiteral("AsordMain"));

    // entry 2 dragged with the right button onto the catalogue node of the order tree
    QTreeWidget *orders = w->orderTree()->trvOrderList();
    QTreeWidgetItem *publ = w->orderTree()->nodeByKey(QStringLiteral("PP2"));
    ASSERT_NE(publ, nullptr);
    // The batches are listed without clicking one, so the subscription list remains the active
    // document and the source of the drag.
    w->orderTree()->intGetOrdCata(publ);
    publ->setExpanded(true);
    QTreeWidgetItem *node = w->orderTree()->nodeByKey(QStringLiteral("APP2202501"));
    ASSERT_NE(node, nullptr);
    orders->scrollToItem(node);
    QCoreApplication::processEvents();
    // The runner takes the place of the blocking drag loop and delivers enter, move and drop to
    // the tree's viewport itself, with the data the grid prepared. The node has been scrolled into
    // view, so the centre of its rectangle is a valid drop point.
    ordSetDragRunner([&](QWidget *, QMimeData *data) {
        const QPoint at = orders->visualItemRect(node).center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::RightButton, {});
        QApplication::sendEvent(orders->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::RightButton, {});
        QApplication::sendEvent(orders->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::RightButton, {});
        QApplication::sendEvent(orders->viewport(), &drop);
    });
    // The answer is set before the drag starts because the question comes up during the drop,
    // inside the sendEvent call below.
    boxes->answerWith(platform::MsgButton::Ok);
    QWidget *grid = entries->spdBookInfo->viewport();
    // Model index (1, 4) is row 2, column 5 in the grid's own counting, the entry selected above.
    const QPoint from = entries->spdBookInfo->visualRect(entries->spdBookInfo->model()->index(1, 4)).center();
    QTest::mousePress(grid, Qt::RightButton, {}, from);
    // The event is built by hand so that it reports the right button as held. Moving 8 pixels each
    // way gives a Manhattan distance of 16, beyond Qt's default drag distance of 10.
    QMouseEvent moving(QEvent::MouseMove, from + QPoint(8, 8), grid->mapToGlobal(from + QPoint(8, 8)),
        Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(grid, &moving);
    QTest::mouseRelease(grid, Qt::RightButton, {}, from);
    ordSetDragRunner({});
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("是否确定将订购记录添加到 2025-01 中?") });
    EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("OrderMain"));
    EXPECT_EQ(list->PublCode(), QStringLiteral("P2"));
    ASSERT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(rowOf("202401-2"), 1);
    // Red in the key column marks a pending item, as grey marks a cut one.
    EXPECT_EQ(list->spdBookInfo->foreColor(list->keyCol(), 1), QColor(Qt::red)) << "unsaved";

    // entries 1 and 3 copied with the tool and pasted into the same document
    boxes->clear();
    w->activate(w->findDocument(QStringLiteral("AsordMain")));
    QCoreApplication::processEvents();
    ASSERT_EQ(w->ActiveFormInfo().Key, QStringLiteral("AsordMain"));
    // Row 2 is still selected from the drag, so the Ctrl click on it takes it out and the next two
    // add 1 and 3. Two entries are copied, as the clipboard bound below confirms.
    ctrlClickRows(entries->spdBookInfo, { 2, 1, 3 });
    tool("cmdDetlCopy");
    ASSERT_EQ(w->rowClipboard().upperBound(), 2);
    EXPECT_TRUE(w->rowClipboard()[1].FromAsord);
    w->activate(w->findDocument(QStringLiteral("OrderMain")));
    QCoreApplication::processEvents();
    ASSERT_EQ(w->ActiveFormInfo().Key, QStringLiteral("OrderMain"));
    tool("cmdDetlPaste");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    ASSERT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(rowOf("202401-1"), 2);
    EXPECT_EQ(rowOf("202401-3"), 3);
    // The array of pending items is one-based, so a bound of 3 matches the three unsaved rows.
    EXPECT_EQ(list->m_udtOrdItems.upperBound(), 3);
    EXPECT_EQ(one("select count(*) from m_peri_ord_detl where publ_code='P2'"), "0") << "nothing stored";

    // an entry the document already shows is listed, not taken in twice
    w->activate(w->findDocument(QStringLiteral("AsordMain")));
    QCoreApplication::processEvents();
    // Again by toggling: 1 and 3 go out and 2 comes in, which leaves only the entry that was
    // dropped earlier.
    ctrlClickRows(entries->spdBookInfo, { 1, 3, 2 });
    tool("cmdDetlCopy");
    w->activate(w->findDocument(QStringLiteral("OrderMain")));
    QCoreApplication::processEvents();
    tool("cmdDetlPaste");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("下列征订号在该目录中已经存在：\r202401-2") });
    EXPECT_EQ(list->ItemCount(), 3);
}

// Covers two kinds of row without a stored line: one taken in from the subscription catalogue and
// not yet saved, and one deleted elsewhere while still on display. Both are listed in a box and
// keep their place in the grid, while the stored 1-1 selected with them moves normally.
TEST_F(OrderClipboard, ALineThatIsNotStoredIsNeitherMovedNorPastedAndStaysInItsDocument)
{
    openOrderCata("P1", "202401");
    // an entry of the subscription catalogue taken in and never saved
    ASSERT_TRUE(list->InsertAsordData("P1", "202401", "202401-1"));
    const int takenIn = rowOf("202401-1");
    ASSERT_GT(takenIn, 0);
    // The key is noted now so that the pending item can be looked up again after the move.
    const QString takenKey = list->spdBookInfo->text(list->keyCol(), takenIn);
    ASSERT_GT(lngFindRecF(list->m_udtOrdItems, takenKey), 0);
    list->setMultiSelected(true);
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-1"));
    ctrlClickRows(list->spdBookInfo, { rowOf("1-2"), takenIn });
    // another workstation deletes 1-2 just before the move
    const std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_NE(other, nullptr);
    // The subscriber, fund and place rows go before the item they belong to, and through a second
    // session, so the open document gets no notice.
    for (const char *t : { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl" })
        ASSERT_TRUE(other->execute(
            QStringLiteral("delete from %1 where publ_code='P1' and asord_no='1-2'").arg(QLatin1String(t))));
    w->subDetlMoveTo("P2", "202501");
    EXPECT_EQ(boxes->texts(),
        QStringList { QStringLiteral("下列征订号的订购记录尚未保存或已被删除，没有移动：\r1-2\r202401-1") })
        << "no success is claimed: " << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(rows("P2", "202501", "1-1"), "1/2/4/2") << "the stored line moved";
    EXPECT_EQ(rowOf("1-1"), 0);
    for (const char *no : { "1-2", "202401-1" }) {
        SCOPED_TRACE(no);
        EXPECT_GT(rowOf(no), 0) << "the row stays in its document";
        EXPECT_EQ(rows("P2", "202501", no), "0/0/0/0");
    }
    EXPECT_GT(lngFindRecF(list->m_udtOrdItems, takenKey), 0) << "the taken-in item is still there to save";
    // Only 1-1 arrived, so neither of the refused rows left a bare item in the target.
    EXPECT_EQ(one("select count(*) from m_peri_ord_detl where publ_code='P2'"), "1");

    // cut and pasted into another catalogue: not counted as pasted either
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-2"));
    ctrlClickRows(list->spdBookInfo, { rowOf("202401-1") });
    tool("cmdDetlCut");
    ASSERT_EQ(w->rowClipboard().upperBound(), 2);
    boxes->clear(); // the click on 1-2, whose line is gone, reported its failed read
    boxes->answerWith(platform::MsgButton::No); // the taken-in item is not kept in a file
    openOrderCata("P2", "202501");
    ASSERT_EQ(list->PublCode(), QStringLiteral("P2"));
    ASSERT_EQ(list->ItemCount(), 1);
    boxes->clear();
    tool("cmdDetlPaste");
    EXPECT_EQ(boxes->texts(),
        QStringList { QStringLiteral("下列征订号的订购记录尚未保存或已被删除，没有粘贴：\r1-2\r202401-1") });
    EXPECT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(one("select count(*) from m_peri_ord_detl where publ_code='P2'"), "1");
    // A paste that stores nothing still uses up the clipboard, though it was a cut.
    EXPECT_EQ(w->rowClipboard().upperBound(), 0);
}

// A move works on the stored line, so edits that exist only in memory cannot travel with it. The
// same selection is moved twice, first answered with No and then with Yes, to show that refusing
// leaves lines and edits alone.
TEST_F(OrderClipboard, AnItemWithUnsavedEditsMovesOnlyWhenTheWorkerAgreesToLoseThem)
{
    // The appended dot gives an empty remark a visible value, "."; the comparison after the move
    // uses the same expression.
    const QString storedRemark
        = one("select remark || '.' from m_peri_ord_detl where publ_code='P1' and asord_no='1-3'");
    openOrderCata("P1", "202401");
    // the remark of 1-3 typed in the header pane, not saved
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-3"));
    SpdGrid *header = list->m_frmInfo->spdOrderInfo;
    clickCell(header, frmOrdInfo::kRemark.col, frmOrdInfo::kRemark.row);
    typeText(QStringLiteral("待续"));
    const QString key = list->spdBookInfo->text(list->keyCol(), rowOf("1-3"));
    // Typing alone puts the item among the pending ones, which is what the move looks for before
    // it asks.
    ASSERT_GT(lngFindRecF(list->m_udtOrdItems, key), 0) << "typed: pending";
    list->setMultiSelected(true);
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-1"));
    ctrlClickRows(list->spdBookInfo, { rowOf("1-3") });
    // The question names the row in the grid, here 3 for 1-3; 1-1 is selected too but has no edits
    // and is not mentioned.
    const QString question
        = QStringLiteral("第3行的订购记录有未保存的修改，移动后这些修改将丢失。是否继续移动？");

    boxes->clear();
    boxes->answerWith(platform::MsgButton::No);
    w->subDetlMoveTo("P2", "202501");
    EXPECT_EQ(boxes->texts(), QStringList { question });
    EXPECT_EQ(boxes->shown().value(0).defaultButton, platform::MsgButton::No);
    for (const char *no : { "1-1", "1-3" }) {
        SCOPED_TRACE(no);
        // Refusing stops the whole move, so 1-1 stays as well although it had nothing to lose.
        EXPECT_EQ(rows("P1", "202401", no), "1/2/4/2") << "nothing moved";
        EXPECT_GT(rowOf(no), 0);
    }
    EXPECT_GT(lngFindRecF(list->m_udtOrdItems, key), 0) << "the edits are kept";

    boxes->clear();
    boxes->answerWith(platform::MsgButton::Yes);
    w->subDetlMoveTo("P2", "202501");
    EXPECT_EQ(boxes->texts(), (QStringList { question, QStringLiteral("成功将纪录移动到指定目录中！") }));
    for (const char *no : { "1-1", "1-3" }) {
        SCOPED_TRACE(no);
        EXPECT_EQ(rows("P2", "202501", no), "1/2/4/2");
        EXPECT_EQ(rowOf(no), 0);
    }
    EXPECT_EQ(one("select remark || '.' from m_peri_ord_detl where publ_code='P2' and asord_no='1-3'"),
        storedRemark)
        << "the stored line moved, without the edits";
    // The pending entry is dropped along with the row; left behind, it would refer to a line no
    // longer in this catalogue.
    EXPECT_EQ(lngFindRecF(list->m_udtOrdItems, key), 0);
}

// Deletion is decided by ord_flag in the database at the time of the command, not by the status on
// display. A second rule concerns the record: it is removed only on request, and only if no other
// item uses it.
TEST_F(OrderClipboard, DeletionIsRefusedByTheStoredStateAndKeepsASharedRecord)
{
    // 1-4 shares the record of 1-3, as a copy in another catalogue would
    run("update m_peri_ord_detl set marc_rec_no='0000000003' where asord_no='1-4'");
    run("update m_peri_ord_detl set ord_flag='1' where asord_no='1-1'");
    run("update m_peri_ord_detl set ord_flag='2' where asord_no='1-2'");
    openOrderCata("P1", "202401");
    // another workstation sends 1-3 after the list was read: the grid still says unsent
    run("update m_peri_ord_detl set ord_flag='1' where asord_no='1-3'");
    // The grid was read before 1-3 was flagged as sent, so it still shows the old status; a check
    // against the grid alone would let the deletion through.
    ASSERT_EQ(list->spdBookInfo->text(kOrdColStatus, 3), QStringLiteral("未发订"));
    ASSERT_EQ(list->spdBookInfo->text(kOrdColStatus, 2), QStringLiteral("开始签收"));
    const struct
    {
        const char *no;
    } refused[] = { { "1-1" }, { "1-2" }, { "1-3" } };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.no);
        boxes->clear();
        // The row is taken before the click because the refusal names it: 1-3 stands in row 3 and
        // the message begins with that row.
        const int row = rowOf(c.no);
        clickCell(list->spdBookInfo, kShownCol, row);
        tool("cmdDetlDel");
        EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("第%1行已经发订，不能删除！").arg(row) });
        EXPECT_EQ(rows("P1", "202401", c.no), "1/2/4/2");
        EXPECT_EQ(list->ItemCount(), 4);
    }
    // 1-3 back to unsent: cancelling the question deletes nothing
    run("update m_peri_ord_detl set ord_flag='0' where asord_no='1-3'");
    boxes->clear();
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-3"));
    boxes->answerWith(platform::MsgButton::Cancel);
    tool("cmdDetlDel");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("是否确定删除订购信息？") });
    EXPECT_EQ(boxes->shown().value(0).defaultButton, platform::MsgButton::Cancel);
    EXPECT_EQ(rows("P1", "202401", "1-3"), "1/2/4/2");

    // with its record: the record stays while 1-4 uses it
    boxes->clear();
    boxes->answerWith(platform::MsgButton::Ok);
    pickMenuEntry(w, "cmdDetlDelMarc");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("是否确定删除订购信息同时删除Marc信息？") });
    EXPECT_EQ(rows("P1", "202401", "1-3"), "0/0/0/0");
    EXPECT_EQ(rowOf("1-3"), 0);
    EXPECT_EQ(list->ItemCount(), 3);
    // 1-4 was given record 0000000003 at the start, so the record survives although its deletion
    // was asked for together with 1-3.
    EXPECT_EQ(one("select count(*) from marc where marc_rec_no='0000000003'"), "1");
    // without its record, from the order list's own menu command: the record stays too
    boxes->clear();
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-4"));
    boxes->answerWith(platform::MsgButton::Ok);
    pickMenuEntry(list->dsMain, "cmdDel");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("是否确定删除订购信息？") });
    EXPECT_EQ(rows("P1", "202401", "1-4"), "0/0/0/0");
    // No item uses the record any more, yet it stays: this command deletes only order information.
    EXPECT_EQ(one("select count(*) from marc where marc_rec_no='0000000003'"), "1");
    // the last user with its record: the record goes
    run("update m_peri_ord_detl set ord_flag='0' where asord_no='1-1'");
    boxes->clear();
    clickCell(list->spdBookInfo, kShownCol, rowOf("1-1"));
    boxes->answerWith(platform::MsgButton::Ok);
    pickMenuEntry(w, "cmdDetlDelMarc");
    EXPECT_EQ(rows("P1", "202401", "1-1"), "0/0/0/0");
    // 1-1 was the only item on record 0000000001, so this time the request to delete the record
    // takes effect.
    EXPECT_EQ(one("select count(*) from marc where marc_rec_no='0000000001'"), "0");
    // Of the four lines only 1-2 is left, still protected by its flag '2'.
    EXPECT_EQ(list->ItemCount(), 1);
}

} // namespace
