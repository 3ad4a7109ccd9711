// The order workspace's two catalogue trees and the catalogue dialog, clicked and typed as
// a user does: distributors listed on their first click within the year range, catalogues
// created, re-dated and deleted through the pane's command bar, the subscription
// catalogues opened into "征订明细" with the terms of the current entry, and the drags.
#include "OrderDbFixture.h"

#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcStore.h"
#include "ordering/OrdDrag.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdTree.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ordertest;

namespace ordcatatree {

// Fixture for tests that put their catalogues into the database and set the year filter first,
// then call open() and work the window with mouse and keys. Results are read back from the
// widgets, from the recorded message boxes and from the tables.
class OrderCatalogueTree : public OrderDbTest
{
protected:
    // Null until open() is called, so the helpers that go through w can't be used before it.
    std::unique_ptr<frmOrdManager> w;

    void SetUp() override
    {
        OrderDbTest::SetUp();
        // The filter variables are global and outlive a test, so they are reset both here and in
        // TearDown. A test that wants a year range sets it after this and before open().
        g_intFilterType[1] = 0;
    }
    void TearDown() override
    {
        // The window is destroyed while the base fixture is still up; OrderDbTest::TearDown comes
        // last.
        w.reset();
        g_intFilterType[1] = 0;
        g_strFilterRange[1][0].clear();
        g_strFilterRange[1][1].clear();
        OrderDbTest::TearDown();
    }

    frmOrdManager *open()
    {
        w = std::make_unique<frmOrdManager>();
        // EXPECT is used because the ASSERT macros return without a value and can't stand in a
        // function that returns a pointer. A failed load prints the texts of the boxes shown.
        EXPECT_EQ(w->intLoad(), 0) << boxes->texts().join(u'|').toStdString();
        w->resize(1000, 700);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w.get();
    }

    QTreeWidget *orderTree() const { return w->orderTree()->trvOrderList(); }
    // Distributor keys are "P" plus the code and catalogue keys "AP" plus code and batch, so P1
    // gives "PP1" and its batch 202401 gives "APP1202401". A pointer from here should be fetched
    // again after a command that rebuilds the tree.
    QTreeWidgetItem *node(const QString &key) const { return w->orderTree()->nodeByKey(key); }
    // The distributor clicked, then the catalogue.
    void clickCatalogue(const QString &publ, const QString &batch)
    {
        // The order matters: the catalogue nodes are created by the click on their distributor, so
        // the second key is looked up after the first click has been handled.
        clickNode(orderTree(), node(QStringLiteral("P") + publ));
        clickNode(orderTree(), node(QStringLiteral("AP") + publ + batch));
    }
    static QStringList childTexts(const QTreeWidgetItem *n)
    {
        QStringList t;
        // A null node gives an empty list, so a missing node shows up as a failed comparison and
        // not as a crash.
        for (int i = 0; n && i < n->childCount(); ++i)
            t << n->child(i)->text(0);
        return t;
    }
    static void clickCommand(OrdCataTree *pane, const QString &key)
    {
        // The click goes to the real tool button, not to the command object, so the bar's wiring
        // is tested too. A failed ASSERT leaves this helper alone; the calling test runs on.
        QToolBar *bar = pane->dsTree->toolBar(QStringLiteral("HeadTB"));
        ASSERT_NE(bar, nullptr);
        QWidget *button = bar->widgetForAction(pane->dsTree->command(key));
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Answers the catalogue dialog once it shows: each text typed into the year box and
    // confirmed in turn (a refused one leaves the dialog open), then Cancel if still open.
    // publ: the distributor's name to choose, empty to keep the choice.
    static void answerDialog(
        const QStringList &typed, const QString &publ = QString(), QStringList *seen = nullptr)
    {
        // Must be called before the click that opens the dialog, since that click doesn't return
        // until the modal dialog is closed. The timer then fires in the dialog's own event loop.
        // The lambda copies the texts but keeps seen as a pointer, so the caller's list has to
        // live until the dialog is done.
        QTimer::singleShot(0, [=] {
            // Without the expected dialog nothing is typed and seen stays empty, which the
            // caller's comparison then reports.
            auto *dlg = dynamic_cast<frmOrdCataSel *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg))
                return;
            // Taken before anything is typed: the distributor, the year text and the caption of
            // the confirming button as the dialog first shows them.
            if (seen)
                *seen << dlg->txtPubl->currentText() << dlg->txtCataNo->text() << dlg->cmdOk->text();
            if (!publ.isEmpty()) {
                clickOn(dlg->txtPubl);
                // The click on the box may have opened its drop-down list, which would take the
                // keys; it is closed and the focus put back before the entry is chosen.
                if (auto *popup = QApplication::activePopupWidget())
                    popup->close();
                dlg->txtPubl->setFocus();
                chooseEntry(publ);
            }
            for (const QString &t : typed) {
                clickOn(dlg->txtCataNo);
                retype(t);
                pressKey(Qt::Key_Return);
                // An accepted text has closed the dialog, so the rest is skipped. The pointer is
                // compared here and not followed, because the dialog may already be gone.
                if (QApplication::activeModalWidget() != dlg)
                    return;
            }
            // Reached when the list of texts is empty or its last text was refused too; without it
            // the modal dialog would stay open and block the test.
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        });
    }
    // Adds up the rows of one catalogue over four tables: its own row, its items, its subscription
    // lines and its distribution rows. It serves both ways, 0 for a catalogue that is gone and,
    // for example, 1 + 2 = 3 for an untouched one with two items.
    int orphanRows(const QString &publ, const QString &batch) const
    {
        int n = 0;
        for (const char *t : { "m_peri_ord_lst", "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_ord_dist_lst" })
            n += one(QStringLiteral("select count(*) from %1 where publ_code='%2' and peri_ord_year='%3'")
                         .arg(QString::fromLatin1(t), publ, batch))
                     .toInt();
        return n;
    }
    frmOrdList *orderDoc() const
    {
        DockDocument *d = w->findDocument(QStringLiteral("OrderMain"));
        // Null when the document isn't there, and also when it hosts a window of another class.
        return d ? dynamic_cast<frmOrdList *>(d->hostedWindow()) : nullptr;
    }
};

} // namespace ordcatatree

using namespace ordcatatree;

TEST_F(OrderCatalogueTree, ADistributorListsItsCataloguesOfTheYearRangeOnItsFirstClick)
{
    for (const char *b : { "201912", "202001", "202112", "202201" })
        addCatalogue(QStringLiteral("P1"), QString::fromLatin1(b), QStringLiteral("1"));
    // Inserted last but expected between 2020-01 and 2021-12, so the listing has to sort by batch
    // and not by insertion. Of the five batches, 201912 and 202201 fall outside 2020 to 2021,
    // which leaves the count of 3.
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202102"));
    g_intFilterType[1] = 2;
    g_strFilterRange[1][0] = QStringLiteral("2020");
    g_strFilterRange[1][1] = QStringLiteral("2021");
    open();
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    QTreeWidget *t = orderTree();
    ASSERT_EQ(t->topLevelItemCount(), 2);
    // nothing listed yet: bare names, the first distributor chosen without a click
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("中图公司"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("邮局发行"));
    EXPECT_EQ(t->currentItem(), t->topLevelItem(0));
    EXPECT_EQ(t->topLevelItem(1)->childCount(), 0);

    clickNode(t, node("PP2"));
    EXPECT_EQ(node("PP2")->text(0), QStringLiteral("[0]中图公司"));
    EXPECT_EQ(node("PP2")->childCount(), 0);
    // The second click on a listed distributor must not add its catalogues again: the count stays
    // 3, not 6.
    for (int i = 0; i < 2; ++i) {
        clickNode(t, node("PP1"));
        EXPECT_EQ(node("PP1")->text(0), QStringLiteral("[3]邮局发行"));
    }
    EXPECT_EQ(childTexts(node("PP1")), (QStringList { "2020-01", "2021-02", "2021-12" }));
    EXPECT_EQ(
        OrdCataTree::tagOf(node("APP1202001")), QStringLiteral(" [年度批次:202001][订购日期:2024-01-05]1"));
    // a distributor disables the re-date and delete, a catalogue enables them; the comparison
    // is offered on every node
    DockFrame *bar = w->orderTree()->dsTree;
    EXPECT_FALSE(bar->command(QStringLiteral("cmdEdit"))->isEnabled());
    EXPECT_FALSE(bar->command(QStringLiteral("cmdDel"))->isEnabled());
    EXPECT_TRUE(bar->command(QStringLiteral("cmdComp"))->isEnabled());
    EXPECT_TRUE(bar->command(QStringLiteral("cmdReNew"))->isEnabled()); // renewal needs no node
    clickNode(t, node("APP1202102"));
    EXPECT_TRUE(bar->command(QStringLiteral("cmdEdit"))->isEnabled());
    EXPECT_TRUE(bar->command(QStringLiteral("cmdDel"))->isEnabled());
    ASSERT_NE(orderDoc(), nullptr);
    EXPECT_EQ(orderDoc()->PublCode(), QStringLiteral("P1"));
    EXPECT_EQ(orderDoc()->OrdYear(), QStringLiteral("202102"));
}

TEST_F(OrderCatalogueTree, ACatalogueIsCreatedReDatedAndDeletedThroughThePane)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("1"));
    addCatalogue(QStringLiteral("P2"), QStringLiteral("202401"), QStringLiteral("1"));
    // Filter type 1 gets just the first bound, 2024. The 2025 batches made below must still be
    // listed under it, also after the tree has been rebuilt.
    g_intFilterType[1] = 1;
    g_strFilterRange[1][0] = QStringLiteral("2024");
    open();
    clickNode(orderTree(), node("PP1"));
    QStringList seen;
    // The first two texts are refused, one for its letters and one for the missing hyphen, each
    // with its own EQK126 box. The third, 2025-01, is stored as 202501 and closes the dialog.
    answerDialog(
        { QStringLiteral("2025-AB"), QStringLiteral("202501"), QStringLiteral("2025-01") }, QString(), &seen);
    clickCommand(w->orderTree(), QStringLiteral("cmdAdd"));
    EXPECT_EQ(seen, (QStringList { "邮局发行", "", "新增(&N)" }));
    EXPECT_EQ(boxes->texts(),
        (QStringList {
            LIB_MsgShownText(QStringLiteral("EQK126")), LIB_MsgShownText(QStringLiteral("EQK126")) }));
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50014' and DATA2='202501'"), "1");
    EXPECT_EQ(childTexts(node("PP1")), (QStringList { "2024-01", "2025-01" }));
    EXPECT_EQ(node("PP1")->text(0), QStringLiteral("[2]邮局发行"));
    // The new catalogue becomes the current node and its document is opened without a further
    // click.
    EXPECT_EQ(orderTree()->currentItem(), node("APP1202501"));
    EXPECT_EQ(orderDoc()->OrdYear(), QStringLiteral("202501"));
    // a distributor opened for the first time afterwards still shows its sent catalogue
    clickNode(orderTree(), node("PP2"));
    EXPECT_EQ(childTexts(node("PP2")), QStringList { "2024-01" });

    // items and lines arrive; the catalogue is re-dated while it is open
    addItems(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("N"), 2, 1);
    run("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location) values "
        "('P1','202501','N-1','L1')");
    clickCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    ASSERT_EQ(orderDoc()->ItemCount(), 2);
    // answerDialog appends to seen, and the box texts pile up as well, so both are emptied before
    // the next dialog.
    seen.clear();
    boxes->clear();
    answerDialog({ QStringLiteral("2025-02") }, QString(), &seen);
    clickCommand(w->orderTree(), QStringLiteral("cmdEdit"));
    EXPECT_EQ(seen, (QStringList { "邮局发行", "2025-01", "修改(&U)" }));
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(orphanRows(QStringLiteral("P1"), QStringLiteral("202501")), 0);
    // One catalogue row, two items and one subscription line have all moved to the new batch; with
    // the 0 above, nothing was copied or left behind.
    EXPECT_EQ(orphanRows(QStringLiteral("P1"), QStringLiteral("202502")), 1 + 2 + 1);
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50015' and DATA2='202502'"), "1");
    // the tree is rebuilt, and the open document follows the new key
    EXPECT_EQ(node("PP1")->text(0), QStringLiteral("邮局发行"));
    // The distributor's name has lost its "[2]" because a rebuilt node is unlisted until it is
    // clicked, yet the document keeps its two items under the new batch.
    EXPECT_EQ(orderDoc()->OrdYear(), QStringLiteral("202502"));
    EXPECT_EQ(orderDoc()->ItemCount(), 2);

    // deleted, with a question first
    clickCatalogue(QStringLiteral("P1"), QStringLiteral("202502"));
    boxes->clear();
    // The answer has to be set before the click, because the question is asked while the click is
    // being handled.
    boxes->answerWith(platform::MsgButton::Ok);
    clickCommand(w->orderTree(), QStringLiteral("cmdDel"));
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("Q是否删除订购目录2025-02")) });
    EXPECT_EQ(orphanRows(QStringLiteral("P1"), QStringLiteral("202502")), 0);
    EXPECT_EQ(one("select count(*) from LOG_DETL where LOG_TYPE='50016' and DATA2='202502'"), "1");
    EXPECT_EQ(childTexts(node("PP1")), QStringList { "2024-01" });
    EXPECT_EQ(node("PP1")->text(0), QStringLiteral("[1]邮局发行"));
    // With 2025-02 gone, the selection moves to the catalogue that remains under the same
    // distributor.
    EXPECT_EQ(orderTree()->currentItem(), node("APP1202401"));
    // the records stay: the plain delete keeps them
    EXPECT_EQ(one("select count(*) from marc"), "2");
}

TEST_F(OrderCatalogueTree, ADeleteAsksFirstAndRefusesACatalogueSentMeanwhile)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    addItems(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("S"), 2, 1);
    open();
    clickCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    // Cancel ends it
    boxes->answerWith(platform::MsgButton::Cancel);
    clickCommand(w->orderTree(), QStringLiteral("cmdDel"));
    // One catalogue row and two items: after Cancel all three are still there.
    EXPECT_EQ(orphanRows(QStringLiteral("P1"), QStringLiteral("202501")), 3);
    // sent at another workstation after the listing: the picture still says unsent
    run("update m_peri_ord_lst set peri_ord_flag='1'");
    boxes->clear();
    boxes->answerWith(platform::MsgButton::Ok);
    clickCommand(w->orderTree(), QStringLiteral("cmdDel"));
    // The question comes first and the refusal second, so the flag is checked in the database
    // after the user has agreed, not read from the tree's outdated picture.
    EXPECT_EQ(boxes->texts(),
        (QStringList { LIB_MsgShownText(QStringLiteral("Q是否删除订购目录2025-01")),
            LIB_MsgShownText(QStringLiteral("E已经发订，且不为空，不可删除！")) }));
    EXPECT_EQ(orphanRows(QStringLiteral("P1"), QStringLiteral("202501")), 3);
    EXPECT_NE(node("APP1202501"), nullptr);
}

// Both distributors' items point to record 0000000001, while 0000000002 is used by P1 alone.
// Deleting P1's catalogue with its records may therefore remove just the second one.
TEST_F(OrderCatalogueTree, DeletingWithTheRecordsKeepsARecordAnotherCatalogueUses)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    addItems(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("M"), 2, 1);
    addCatalogue(QStringLiteral("P2"), QStringLiteral("202501"));
    run("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag) values "
        "('P2', '202501', 'M-1', '0000000001', '0')");
    open();
    clickCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    boxes->answerWith(platform::MsgButton::Ok);
    DockCommand *delMarc = w->orderTree()->dsTree->command(QStringLiteral("cmdDelMarc"));
    ASSERT_NE(delMarc, nullptr);
    EXPECT_EQ(delMarc->toolTip(), QStringLiteral("删除订购目录包括Marc信息"));
    // Triggered on the command object itself, unlike clickCommand, which needs a button on the
    // HeadTB bar.
    delMarc->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes->texts().size(), 1) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(one("select count(*) from marc where marc_rec_no='0000000001'"), "1");
    EXPECT_EQ(one("select count(*) from marc where marc_rec_no='0000000002'"), "0");
    EXPECT_EQ(orphanRows(QStringLiteral("P1"), QStringLiteral("202501")), 0);
    // the only catalogue gone: the distributor is chosen and clicked, the document emptied
    EXPECT_EQ(node("PP1")->text(0), QStringLiteral("[0]邮局发行"));
    EXPECT_EQ(orderTree()->currentItem(), node("PP1"));
    // The document stays open after its catalogue is deleted, so it must be cleared of the old
    // rows.
    EXPECT_EQ(orderDoc()->ItemCount(), 0);
}

TEST_F(OrderCatalogueTree, TheSubscriptionCataloguePaneFillsTheEntryListWithTheTermsOfTheCurrentEntry)
{
    addSubsCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), 3, 1);
    open();
    frmOrdAsordTree *pane = w->asordTree();
    QTreeWidget *t = pane->trvAsordCata();
    clickNode(t, pane->nodeByKey(QStringLiteral("PP2")));
    EXPECT_EQ(pane->nodeByKey(QStringLiteral("PP2"))->text(0), QStringLiteral("[0]中图公司"));
    clickNode(t, pane->nodeByKey(QStringLiteral("PP1")));
    EXPECT_EQ(pane->nodeByKey(QStringLiteral("PP1"))->text(0), QStringLiteral("[1]邮局发行"));
    clickNode(t, pane->nodeByKey(QStringLiteral("APP1202401")));
    auto *list
        = dynamic_cast<frmOrdAsordList *>(w->findDocument(QStringLiteral("AsordMain"))->hostedWindow());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(list->PublName(), QStringLiteral("邮局发行"));
    // text() takes the column first, then the row. Row 0 is the header, and its corner cell holds
    // the number of entries, here 3.
    EXPECT_EQ(list->spdBookInfo->text(0, 0), QStringLiteral("3"));
    EXPECT_EQ(list->spdBookInfo->text(2, 1), QStringLiteral("邮局发行"));
    ASSERT_EQ(list->spdAsordInfo->maxRows(), 1);
    const QString first = list->spdAsordInfo->text(1, 1);
    // Column 1 of the terms and column 4 of the entry list both hold the entry's number, which is
    // how the checks below tell whose terms are shown.
    EXPECT_EQ(first, list->spdBookInfo->text(4, 1));
    // the terms follow a click, and the arrow keys
    clickCell(list->spdBookInfo, 5, 3);
    EXPECT_EQ(list->spdAsordInfo->text(1, 1), list->spdBookInfo->text(4, 3));
    pressKey(Qt::Key_Up);
    EXPECT_EQ(list->spdAsordInfo->text(1, 1), list->spdBookInfo->text(4, 2));
    EXPECT_EQ(list->CurIndex(), 3);
    // an entry gone meanwhile leaves the terms shown as they were
    run("delete from peri_asord_detl where asord_no='" + list->spdBookInfo->text(4, 1) + "'");
    // The terms shown now belong to row 2. Clicking row 1, whose database row is gone, must
    // neither change or blank them nor raise a message.
    const QString shown = list->spdAsordInfo->text(1, 1);
    clickCell(list->spdBookInfo, 5, 1);
    EXPECT_EQ(list->spdAsordInfo->text(1, 1), shown);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
}

TEST_F(OrderCatalogueTree, RightButtonDragsCarryTheirSourceTag)
{
    addSubsCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), 3, 1);
    open();
    QStringList dragged;
    // The recorder takes the place of the real drag, which would wait for the mouse. It holds a
    // reference to the local list, so the runner is set back to empty before the test ends.
    ordSetDragRunner([&dragged](QWidget *source, QMimeData *data) {
        dragged << source->objectName() + u':' + strOrdDragTag(data);
    });
    frmOrdAsordTree *pane = w->asordTree();
    QTreeWidget *t = pane->trvAsordCata();
    clickNode(t, pane->nodeByKey(QStringLiteral("PP1")));
    clickNode(t, pane->nodeByKey(QStringLiteral("APP1202401")));
    auto *list
        = dynamic_cast<frmOrdAsordList *>(w->findDocument(QStringLiteral("AsordMain"))->hostedWindow());
    ASSERT_NE(list, nullptr);
    QWidget *grid = list->spdBookInfo->viewport();
    // The model counts from 0, so index (0, 4) is row 1, column 5 of the grid, the same row that
    // is selected further down.
    const QPoint at = list->spdBookInfo->visualRect(list->spdBookInfo->model()->index(0, 4)).center();
    // single selection: the press arms nothing
    QTest::mousePress(grid, Qt::RightButton, {}, at);
    // Built by hand to state that the right button is held during the move. Qt gives NoButton as
    // the cause of a move event and lists the held buttons separately. The same event is sent
    // again once multiple selection is on.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(8, 8), grid->mapToGlobal(at + QPoint(8, 8)), Qt::NoButton,
        Qt::RightButton, {});
    QApplication::sendEvent(grid, &move);
    QTest::mouseRelease(grid, Qt::RightButton, {}, at);
    EXPECT_TRUE(dragged.isEmpty());
    list->setMultiSelected(true);
    list->spdBookInfo->setRowSelected(1, true);
    QTest::mousePress(grid, Qt::RightButton, {}, at);
    QApplication::sendEvent(grid, &move);
    QTest::mouseRelease(grid, Qt::RightButton, {}, at);
    EXPECT_EQ(dragged, QStringList { "qt_scrollarea_viewport:list" });
    // the catalogue node: the selected entries go to the clipboard first
    dragged.clear();
    QTreeWidgetItem *cata = pane->nodeByKey(QStringLiteral("APP1202401"));
    const QPoint on = t->visualItemRect(cata).center();
    QTest::mousePress(t->viewport(), Qt::RightButton, {}, on);
    // On the tree a move of four pixels is enough to start the drag.
    QMouseEvent over(QEvent::MouseMove, on + QPoint(4, 0), t->viewport()->mapToGlobal(on + QPoint(4, 0)),
        Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(t->viewport(), &over);
    QTest::mouseRelease(t->viewport(), Qt::RightButton, {}, on);
    ordSetDragRunner({});
    EXPECT_EQ(dragged, QStringList { "qt_scrollarea_viewport:trvcata" });
    // The clipboard counts from 1, so an upper bound of 1 means a single entry: row 1, the one
    // selected in the list above.
    ASSERT_EQ(w->rowClipboard().upperBound(), 1);
    EXPECT_EQ(w->rowClipboard()[1].RowKey, list->spdBookInfo->text(list->keyCol(), 1));
    EXPECT_TRUE(w->rowClipboard()[1].FromAsord);
}

TEST_F(OrderCatalogueTree, TheEntryListFindsTextInItsShownCellsOnly)
{
    addSubsCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), 3, 1);
    open();
    frmOrdAsordTree *pane = w->asordTree();
    clickNode(pane->trvAsordCata(), pane->nodeByKey(QStringLiteral("PP1")));
    clickNode(pane->trvAsordCata(), pane->nodeByKey(QStringLiteral("APP1202401")));
    auto *list = dynamic_cast<frmOrdAsordList *>(w->findDocument(QStringLiteral("AsordMain"))->hostedWindow());
    ASSERT_NE(list, nullptr);
    SpdGrid *g = list->spdBookInfo;
    // shown: 4 the number "202401-n", 5 the title "刊物202401-n", 6 ISSN, 7 "出版社202401-n", 8 the
    // year, 9 the country and 10 the language by name; hidden: the distributor, the batch, the
    // record number and the key
    const int last = 10;
    const QString terms = list->spdAsordInfo->text(1, 1);
    // The byte arrays are named variables because the table keeps bare pointers into them;
    // temporaries would be gone before the loop reads them.
    const QByteArray language = g->text(last, 1).toUtf8(), country = g->text(9, 3).toUtf8();
    // Way 1 searches forward and way 0 backward. Seek 1 starts at the first row, 3 at the end, and
    // 0 goes on from the last hit, so the order of the cases matters: the country is found at (9,
    // 3), then "202401-3" backward at (4, 3), then the country again at (9, 2).
    const struct
    {
        const char *text;
        int seek, way;
        bool whole, matchCase;
        int col, row; // 0: no hit
    } cases[] = {
        { "202401-2", 1, 1, true, false, 4, 2 },
        { "202401-2", 0, 1, false, false, 5, 2 }, // continued: the title holds it too
        { "202401-2", 0, 1, false, false, 7, 2 },
        { "202401-2", 0, 1, false, false, 0, 0 },
        { language.constData(), 1, 1, true, false, last, 1 },
        { language.constData(), 0, 1, true, false, last, 2 }, // after the last column: the next row
        { country.constData(), 3, 0, true, false, 9, 3 },
        { "202401-3", 0, 0, true, false, 4, 3 },
        { country.constData(), 0, 0, true, false, 9, 2 }, // before the first column: the row above
        { "邮局发行", 1, 1, true, false, 0, 0 }, // the hidden distributor
        { "0000000001", 1, 1, false, false, 0, 0 }, // the hidden record number
        { "|", 1, 1, false, false, 0, 0 }, // the hidden key
        { "出版社", 1, 2, false, false, 0, 0 }, // no such way
    };
    for (const auto &c : cases) {
        const bool found = list->FindText(QString::fromUtf8(c.text), c.seek, c.way, c.whole, c.matchCase);
        EXPECT_EQ(found, c.row > 0) << c.text << " seek " << c.seek;
        // A miss is checked by its return value alone; where the active cell stands afterwards
        // isn't tested.
        if (!found)
            continue;
        EXPECT_EQ(QPoint(g->activeCol(), g->activeRow()), QPoint(c.col, c.row)) << c.text;
        ASSERT_EQ(g->selBlocks().size(), 1);
        // The hit is selected as a block of exactly one cell, not as a whole row.
        EXPECT_EQ(g->selBlocks()[0], QRect(QPoint(c.col, c.row), QPoint(c.col, c.row)));
    }
    // the letter case, on a cell of letters
    g->setText(8, 2, QStringLiteral("chi"));
    // Column 8 of row 2 now holds "chi": "CHI" matches it as a whole cell while case is ignored
    // and no longer once it counts.
    EXPECT_TRUE(list->FindText(QStringLiteral("CHI"), 1, 1, true, false));
    EXPECT_FALSE(list->FindText(QStringLiteral("CHI"), 1, 1, true, true));
    // the terms do not follow a hit; the next click brings the rows back
    EXPECT_EQ(list->spdAsordInfo->text(1, 1), terms);
    // Finding a cell switches the grid from row selection to Normal, which lets one cell be
    // marked; the click below must restore Single and update the terms again.
    EXPECT_EQ(g->operationMode(), SpdOpMode::Normal);
    clickCell(g, 5, 3);
    EXPECT_EQ(g->operationMode(), SpdOpMode::Single);
    EXPECT_EQ(list->spdAsordInfo->text(1, 1), g->text(4, 3));
}
