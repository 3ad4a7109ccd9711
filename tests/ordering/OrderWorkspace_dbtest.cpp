// The order workspace opened from the main window and used with the mouse and keyboard:
// its two main documents, the catalogue trees, the record-number box, closing and
// reopening documents, the registry, and commands refused while a catalogue is filled.
#include "OrderDbFixture.h"

#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdSubInfo.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/DbFixture.h"
#include "support/LoginWindows.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ordertest {

// Drives the real main window over a database filled by SetUp. Tests open the workspace with
// openWorkspace, click catalogues in its tree and then read the grid, the record box and the
// registry of documents.
class OrderWorkspace : public DbTest
{
protected:
    // Google Test builds a new fixture object for each test, so settings saved by one test are not
    // found by the next; the directory is removed with the object.
    QTemporaryDir settingsDir;
    // Collects the texts of the message boxes shown; tests check that it is empty, or that it
    // holds exactly the expected message.
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;

    void SetUp() override
    {
        DbTest::SetUp();
        // Must come before the windows create their settings objects, because a new path does not
        // affect QSettings objects that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState s;
        s.userNo = QStringLiteral("T001");
        LIB_TakeLoginState(s);
        // The super user is someone other than the logged-in T001, so the rights table below
        // decides whether the workspace opens. Right 5023 is the one it needs.
        g_strSuperUser = QStringLiteral("ADMIN");
        g_varRight = rightsTable({ "5023" });
        subProbeMarcStorage();
        addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        // Two catalogues of different size and state: 202401 is unsent with 3 items, 202402 is
        // sent with 40. The sizes let a test tell from the item count which one is loaded.
        addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
        addCatalogue(QStringLiteral("P1"), QStringLiteral("202402"), QStringLiteral("1"));
        addItems(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("1"), 3, 1);
        addItems(QStringLiteral("P1"), QStringLiteral("202402"), QStringLiteral("2"), 40, 100);
        LIB_RegisterOrderWindow();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        // Asked first because instance() creates the main window when there is none.
        // Delete-on-close is switched off so that the explicit delete stays the only one.
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        // The registration, the rights and the super user are global and outlive the fixture
        // object, so they are cleared for whatever test runs next. The box answerer goes only
        // after the main window, and is still in place if its destruction shows a message.
        LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), nullptr);
        boxes.reset();
        closeLoginWindows();
        g_varRight = DbResult();
        g_strSuperUser.clear();
        DbTest::TearDown();
    }

    // Clicks the button itself instead of triggering the action, so a disabled tool ignores it as
    // it would for a user. A failed ASSERT leaves only this helper; the calling test goes on.
    static void clickTool(DockFrame *f, const QString &bar, const QString &key)
    {
        QToolBar *b = f->toolBar(bar);
        ASSERT_NE(b, nullptr);
        QWidget *button = b->widgetForAction(f->command(key));
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The main window's tool "订购组织"; the workspace, or nullptr when none opened.
    frmOrdManager *openWorkspace()
    {
        // Waits for activation because later steps type into whatever has the focus. The check is
        // an EXPECT since ASSERT cannot be used in a function that returns a value.
        frmMain *m = frmMain::instance();
        m->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m));
        clickTool(m, QStringLiteral("tbToolBar"), QStringLiteral("tbOrdOrg"));
        DockDocument *d = m->findDocument(QStringLiteral("OrdManager"));
        return d ? dynamic_cast<frmOrdManager *>(d->hostedWindow()) : nullptr;
    }

    static QStringList documentKeys(DockFrame *f)
    {
        QStringList keys;
        for (DockDocument *d : f->documents())
            keys << d->key();
        return keys;
    }

    // Gives nullptr while the document is closed. Fetch the list again after a close, since the
    // earlier pointer refers to a freed window.
    static frmOrdList *orderList(frmOrdManager *w)
    {
        DockDocument *d = w->findDocument(QStringLiteral("OrderMain"));
        return d ? dynamic_cast<frmOrdList *>(d->hostedWindow()) : nullptr;
    }

    // Clicks the distributor's node while its catalogues are not listed, then the catalogue.
    static void clickCatalogue(frmOrdManager *w, const QString &publ, const QString &batch)
    {
        QTreeWidget *t = w->orderTree()->trvOrderList();
        QTreeWidgetItem *publNode = w->orderTree()->nodeByKey(QStringLiteral("P") + publ);
        ASSERT_NE(publNode, nullptr);
        // Tag "1" marks a distributor whose catalogues are already listed. Catalogue nodes do not
        // exist before that, so the lookup below depends on this click.
        if (OrdCataTree::tagOf(publNode) != QLatin1String("1"))
            clickNode(t, publNode);
        // Keys are a prefix plus the codes: distributor P1 is "PP1" and its catalogue 202401 is
        // "APP1202401".
        QTreeWidgetItem *node = w->orderTree()->nodeByKey(QStringLiteral("AP") + publ + batch);
        ASSERT_NE(node, nullptr);
        // An item under a collapsed parent has no rectangle, and one scrolled out of view has its
        // rectangle outside the viewport; either way the click would miss.
        node->parent()->setExpanded(true);
        t->scrollToItem(node);
        QCoreApplication::processEvents();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(node).center());
        QCoreApplication::processEvents();
    }

    // The click gives the box the focus, and the typing and Return then go to the focused widget.
    // Return is what submits the number.
    static void enterRecordNo(frmOrdManager *w, const QString &text)
    {
        QLineEdit *box = w->command(QStringLiteral("edtDataSet"))->lineEdit();
        ASSERT_NE(box, nullptr);
        clickOn(box);
        retype(text);
        pressKey(Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    static QString boxText(frmOrdManager *w) { return w->command(QStringLiteral("edtDataSet"))->toolText(); }
};

} // namespace ordertest

using namespace ordertest;

TEST_F(OrderWorkspace, OpensWithBothMainDocumentsAndTheOrderListActive)
{
    // Read before the workspace opens: with its window registered, the tool no longer carries the
    // tooltip of a feature that is not built.
    EXPECT_NE(frmMain::instance()->command(QStringLiteral("tbOrdOrg"))->toolTip(), kFeatureNotBuilt);
    frmOrdManager *w = openWorkspace();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("订购组织"));
    EXPECT_EQ(documentKeys(w), (QStringList { "AsordMain", "OrderMain" }));
    EXPECT_EQ(w->findDocument(QStringLiteral("AsordMain"))->windowTitle(), QStringLiteral("征订明细"));
    EXPECT_EQ(w->findDocument(QStringLiteral("OrderMain"))->windowTitle(), QStringLiteral("订购明细"));
    ASSERT_NE(w->activeDocument(), nullptr);
    EXPECT_EQ(w->activeDocument()->key(), QStringLiteral("OrderMain"));
    EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("OrderMain"));
    EXPECT_EQ(w->pane(QStringLiteral("dwOrderTree"))->windowTitle(), QStringLiteral("订购目录"));
    EXPECT_EQ(w->pane(QStringLiteral("dwAsordTree"))->windowTitle(), QStringLiteral("征订目录"));
    EXPECT_NE(w->popup(QStringLiteral("popSearch")), nullptr);
    // Records count from 1 in the order the documents were opened: 1 is the subscription document
    // and 2 the order list.
    EXPECT_EQ(w->FormCount(), 2);
    // kind 2 is editable; the subscription catalogue starts locked
    EXPECT_FALSE(w->FormInfo(2).DocForm->Locked());
    EXPECT_TRUE(w->FormInfo(1).DocForm->Locked());
    EXPECT_EQ(w->FormInfo(2).DocFields.upperBound(), 38);
    EXPECT_EQ(w->FormInfo(1).DocFields.upperBound(), 20);
    // nothing is loaded yet: the document commands are off
    EXPECT_FALSE(w->command(QStringLiteral("cmdFirst"))->isEnabled());
    EXPECT_FALSE(w->command(QStringLiteral("edtDataSet"))->isEnabled());
    // the order catalogue tree lists the distributors in the pick list's order
    QTreeWidget *t = w->orderTree()->trvOrderList();
    ASSERT_EQ(t->topLevelItemCount(), 2);
    // a distributor lists its catalogues on its first click
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("中图公司"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("邮局发行"));
    clickNode(t, t->topLevelItem(1));
    // Listing the catalogues puts their number in front of the name, here the two from SetUp. A
    // batch such as 202402 is shown as 2024-02.
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("[2]邮局发行"));
    ASSERT_EQ(t->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(t->topLevelItem(1)->child(1)->text(0), QStringLiteral("2024-02"));

    // a second use of the main window's command brings the same workspace forward
    clickTool(frmMain::instance(), QStringLiteral("tbToolBar"), QStringLiteral("tbOrdOrg"));
    // openWorkspace clicks the tool once more, and the equal pointer shows that no second
    // workspace was built.
    EXPECT_EQ(openWorkspace(), w);
}

TEST_F(OrderWorkspace, AWorkerWithoutTheRightGetsTheRefusalAndNoWindow)
{
    // Replaces the rights from SetUp before anything opens. 5020 stands in the table without 5023,
    // so the refusal is for the missing right and not for an empty table.
    g_varRight = rightsTable({ "5020" });
    EXPECT_EQ(openWorkspace(), nullptr);
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM5045023")) });
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOrdManager")), nullptr);
}

TEST_F(OrderWorkspace, AFailingLoadIsReportedAndLeavesNoWorkspace)
{
    // With the table renamed, the query for order catalogues fails while the workspace is loading.
    run(QStringLiteral("ALTER TABLE m_peri_ord_lst RENAME TO m_peri_ord_lst_gone"));
    EXPECT_EQ(openWorkspace(), nullptr);
    EXPECT_EQ(boxes->texts().size(), 1)
        << "the failure is reported once: " << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmOrdManager")), nullptr);
    // The error state must be cleared once it has been reported, or a later operation would find
    // the old error still pending.
    EXPECT_FALSE(LIB_ErrorPending());
}

TEST_F(OrderWorkspace, ACatalogueNodeLoadsItsItemsIntoTheOrderList)
{
    frmOrdManager *w = openWorkspace();
    ASSERT_NE(w, nullptr);
    clickCatalogue(w, QStringLiteral("P1"), QStringLiteral("202401"));
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    frmOrdList *list = orderList(w);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 3);
    SpdGrid *g = list->spdBookInfo;
    EXPECT_EQ(g->text(list->lngFieldCol(QStringLiteral("AsordNo")), 1), QStringLiteral("1-1"));
    // Grid rows count from 1 while addItems counts from 0: row 3 is i = 2, the first one written
    // as sent.
    EXPECT_EQ(g->text(kOrdColStatus, 1), QStringLiteral("未发订"));
    EXPECT_EQ(g->text(kOrdColStatus, 3), QStringLiteral("已发订"));
    EXPECT_EQ(g->text(kOrdColPub, 1), QStringLiteral("邮局发行"));
    EXPECT_EQ(g->text(list->lngFieldCol(QStringLiteral("Title")), 2), QStringLiteral("期刊1-2"));
    // The row key joins distributor, batch, item number and record number. Item 2 with firstRecord
    // 1 has record 2, padded to ten digits.
    EXPECT_EQ(g->text(list->keyCol(), 2), QStringLiteral("P1|202401|1-2|0000000002"));
    EXPECT_EQ(g->text(list->lngFieldCol(QStringLiteral("EndFlag")), 1), QStringLiteral("F"));
    EXPECT_EQ(list->PublCode(), QStringLiteral("P1"));
    EXPECT_EQ(list->OrdYear(), QStringLiteral("202401"));
    EXPECT_EQ(list->CurIndex(), 1);
    EXPECT_EQ(list->State(), 1);
    // The box shows position and total. On the first row there is nothing before it, so the
    // command for the first item is off while the next one is on.
    EXPECT_EQ(boxText(w), QStringLiteral("1/3"));
    EXPECT_TRUE(w->command(QStringLiteral("cmdNext"))->isEnabled());
    EXPECT_FALSE(w->command(QStringLiteral("cmdFirst"))->isEnabled());
    EXPECT_EQ(w->findDocument(QStringLiteral("OrderMain"))->windowTitle(), QStringLiteral("订购明细"));

    // the tools move through the items
    clickTool(w, QStringLiteral("tbMain"), QStringLiteral("cmdLast"));
    EXPECT_EQ(list->CurIndex(), 3);
    EXPECT_EQ(boxText(w), QStringLiteral("3/3"));
    clickTool(w, QStringLiteral("tbMain"), QStringLiteral("cmdPrevious"));
    EXPECT_EQ(list->CurIndex(), 2);
    EXPECT_EQ(boxText(w), QStringLiteral("2/3"));

    // another catalogue replaces the items
    clickCatalogue(w, QStringLiteral("P1"), QStringLiteral("202402"));
    EXPECT_EQ(list->ItemCount(), 40);
    EXPECT_EQ(boxText(w), QStringLiteral("1/40"));

    // a distributor node empties the list and switches the document commands off
    QTreeWidget *t = w->orderTree()->trvOrderList();
    // Top-level item 0 is the other distributor, not the one whose catalogue is loaded, so the
    // list empties although its own node was not clicked.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->topLevelItem(0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_FALSE(w->command(QStringLiteral("cmdNext"))->isEnabled());
    EXPECT_FALSE(w->command(QStringLiteral("edtDataSet"))->isEnabled());
    EXPECT_TRUE(w->command(QStringLiteral("scpSearch"))->isEnabled());
}

TEST_F(OrderWorkspace, EnterInTheRecordBoxGoesToTheRowOrSaysWhatIsWrong)
{
    frmOrdManager *w = openWorkspace();
    ASSERT_NE(w, nullptr);
    clickCatalogue(w, QStringLiteral("P1"), QStringLiteral("202401"));
    frmOrdList *list = orderList(w);
    ASSERT_EQ(list->ItemCount(), 3);
    // The cases run in order and share one list, so each starts from the row the previous one
    // left. Numbers out of range (0, 4, and one too large for 32 bits) keep row 3 and restore
    // "3/3" silently. Text that is no number keeps the row too, but stays in the box and brings a
    // message; the last case shows that the box recovers.
    const struct
    {
        const char *typed;
        int index;
        const char *box;
        const char *message;
    } cases[] = {
        { "3", 3, "3/3", "" },
        { "0", 3, "3/3", "" },
        { "4", 3, "3/3", "" },
        { "99999999999", 3, "3/3", "" },
        { "2", 2, "2/3", "" },
        { "ab", 2, "ab", "输入数字有错！" },
        { "1", 1, "1/3", "" },
    };
    for (const auto &c : cases) {
        // Messages from earlier cases are dropped so that the comparison below sees this case's
        // alone.
        boxes->clear();
        enterRecordNo(w, QString::fromLatin1(c.typed));
        EXPECT_EQ(list->CurIndex(), c.index) << c.typed;
        EXPECT_EQ(boxText(w), QString::fromUtf8(c.box)) << c.typed;
        EXPECT_EQ(boxes->texts(), *c.message ? QStringList { QString::fromUtf8(c.message) } : QStringList())
            << c.typed;
    }
}

TEST_F(OrderWorkspace, AClosedDocumentIsFreedAndTheTreeOpensItAgain)
{
    frmOrdManager *w = openWorkspace();
    ASSERT_NE(w, nullptr);
    clickCatalogue(w, QStringLiteral("P1"), QStringLiteral("202401"));
    auto *tabs = w->documentArea()->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    // Tab 1 is the order list, as the document keys come in the order AsordMain, OrderMain.
    QWidget *close = tabs->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    clickOn(close);
    QCoreApplication::processEvents();
    EXPECT_EQ(documentKeys(w), QStringList { "AsordMain" });
    // Closing clears the record's form and its in-use mark but keeps its place and key, so the
    // numbers of other records do not shift.
    EXPECT_EQ(w->FormCount(), 2) << "a freed record stays";
    EXPECT_FALSE(w->FormInfo(2).InUse);
    EXPECT_EQ(w->FormInfo(2).DocForm, nullptr);
    EXPECT_EQ(w->FormInfo(2).Key, QStringLiteral("OrderMain"));
    // Numbers outside the registry, here 3 and 0, give an unused, empty record.
    EXPECT_FALSE(w->FormInfo(3).InUse);
    EXPECT_TRUE(w->FormInfo(0).Key.isEmpty());
    EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("AsordMain")) << "the remaining document is active";

    // the subscription pane brings its document forward without a new record ...
    QTreeWidget *a = w->asordTree()->trvAsordCata();
    // A point just above the bottom edge lies below the few nodes, so the click reaches the pane
    // without choosing a node.
    QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, QPoint(5, a->viewport()->height() - 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("AsordMain"));
    EXPECT_EQ(w->FormCount(), 2);
    // ... and a click into the order-catalogue pane opens a new, empty order list
    QTreeWidget *t = w->orderTree()->trvOrderList();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(5, t->viewport()->height() - 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(documentKeys(w), (QStringList { "AsordMain", "OrderMain" }));
    // The reopened document takes record 3; the freed record 2 is not used again.
    ASSERT_EQ(w->FormCount(), 3);
    EXPECT_TRUE(w->FormInfo(3).InUse);
    EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("OrderMain"));
    ASSERT_NE(orderList(w), nullptr);
    EXPECT_EQ(orderList(w)->ItemCount(), 0);
}

TEST_F(OrderWorkspace, CommandsWaitWhileACatalogueIsFilled)
{
    // Inserted before the workspace opens. Its node is then listed ahead of the fill, because the
    // step during the fill looks it up and clicks it.
    run(QStringLiteral(
        "insert into peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) values "
        "('P1', '202401', '2023-11-30', '')"));
    frmOrdManager *w = openWorkspace();
    ASSERT_NE(w, nullptr);
    clickNode(w->asordTree()->trvAsordCata(), w->asordTree()->nodeByKey(QStringLiteral("PP1")));
    ASSERT_NE(w->asordTree()->nodeByKey(QStringLiteral("APP1202401")), nullptr);
    clickCatalogue(w, QStringLiteral("P1"), QStringLiteral("202401"));
    frmOrdList *list = orderList(w);
    ASSERT_EQ(list->ItemCount(), 3);
    bool tried = false;
    int stateDuring = -1, closeDuring = -1;
    QString captionDuring, activeDuring;
    // Starts as in use so that the later check for false can only pass if the call during the fill
    // returned an unused record.
    DataFormInfo reopened;
    reopened.InUse = true;
    // Runs inside the event processing that the fill does itself. Until the list reports state 4,
    // which it has while filling, the function queues itself again with a zero timer. It captures
    // the test's locals by reference, itself included, so they must outlive the timer.
    std::function<void()> meanwhile = [&] {
        if (list->State() != 4) {
            QTimer::singleShot(0, meanwhile);
            return;
        }
        if (tried)
            return;
        // Set before the steps below, since they process events themselves and must not be run a
        // second time.
        tried = true;
        stateDuring = list->State();
        closeDuring = list->QueryClose();
        captionDuring = w->findDocument(QStringLiteral("OrderMain"))->windowTitle();
        // Outside a fill, text like this brings the number message. The absence of any message at
        // the end shows that the entry was refused.
        enterRecordNo(w, QStringLiteral("xy"));
        clickTool(w, QStringLiteral("tbMain"), QStringLiteral("cmdLast"));
        // a subscription catalogue clicked meanwhile does not take the workspace over
        QTreeWidget *a = w->asordTree()->trvAsordCata();
        QTreeWidgetItem *entries = w->asordTree()->nodeByKey(QStringLiteral("APP1202401"));
        if (entries) {
            entries->parent()->setExpanded(true);
            QCoreApplication::processEvents();
            QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, a->visualItemRect(entries).center());
        }
        // Taken before the tab click that follows, so it shows the effect of the tree click alone.
        activeDuring = w->activeDocument() ? w->activeDocument()->key() : QString();
        // the user's own move to the other tab is followed, and stays after the fill
        auto *bar = w->documentArea()->findChild<QTabBar *>();
        if (bar)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        reopened = w->subShowDataForm(
            QStringLiteral("OrderMain"), QStringLiteral("订购明细"), 2, QString(), false, true);
    };
    QTimer::singleShot(0, meanwhile);
    // Queued beforehand, the function first runs while this click is being prepared, finds the
    // list idle and queues itself again. The call returns after the fill has ended.
    clickCatalogue(w, QStringLiteral("P1"), QStringLiteral("202402"));
    // Without this, the checks below would compare starting values such as -1 and say nothing
    // about the fill.
    ASSERT_TRUE(tried) << "the fill let no events run";
    EXPECT_EQ(stateDuring, 4);
    // QueryClose answers 1 to refuse: a list being filled must not be closed under the fill.
    EXPECT_EQ(closeDuring, 1);
    EXPECT_EQ(captionDuring, QStringLiteral("订购明细[刷新]"));
    EXPECT_FALSE(reopened.InUse) << "the document being filled does not let itself be left";
    EXPECT_EQ(activeDuring, QStringLiteral("OrderMain"));
    ASSERT_NE(w->activeDocument(), nullptr);
    EXPECT_EQ(w->activeDocument()->key(), QStringLiteral("AsordMain"));
    EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("AsordMain"))
        << "the commands follow the document in front";
    EXPECT_TRUE(boxes->texts().isEmpty())
        << "the record box was refused: " << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(list->ItemCount(), 40);
    // Had the command for the last item been accepted, the position would be 40.
    EXPECT_EQ(list->CurIndex(), 1) << "the click on the last item was refused";
    EXPECT_EQ(list->State(), 1);
    EXPECT_EQ(w->findDocument(QStringLiteral("OrderMain"))->windowTitle(), QStringLiteral("订购明细"));
    EXPECT_FALSE(w->busy());
}

namespace {

// Counts the paint events the widgets it watches receive.
class PaintCounter : public QObject
{
public:
    // Starts the widget's count at 0. The widget is not owned and has to stay alive as long as its
    // count is read.
    void watch(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        w->installEventFilter(this);
        counts.insert(w, 0);
    }
    void reset()
    {
        // Sets the counts to zero but keeps the keys, so the widgets stay watched.
        for (auto it = counts.begin(); it != counts.end(); ++it)
            it.value() = 0;
    }
    QHash<QObject *, int> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && counts.contains(watched))
            ++counts[watched];
        // False passes the event on, so the widget still draws itself and counting changes nothing
        // on screen.
        return false;
    }
};

} // namespace

TEST_F(OrderWorkspace, AMoveOrACommandDrawsWhatChangedAndLeavesTheRestOfTheWorkspace)
{
    frmOrdManager *w = openWorkspace();
    ASSERT_NE(w, nullptr);
    clickCatalogue(w, QStringLiteral("P1"), QStringLiteral("202402"));
    frmOrdList *list = orderList(w);
    ASSERT_EQ(list->ItemCount(), 40);
    // Leaves row 1 first. A move from row 1 to 2 enables the command for the first item and so
    // redraws its button, which the test expects to stay untouched.
    clickTool(w, QStringLiteral("tbMain"), QStringLiteral("cmdNext"));
    ASSERT_EQ(list->CurIndex(), 2);
    QToolBar *bar = w->toolBar(QStringLiteral("tbMain"));
    const auto button
        = [&](const char *key) { return bar->widgetForAction(w->command(QString::fromLatin1(key))); };
    // Item views draw their contents in the viewport, so the paint events must be counted there
    // and not on the tree widget.
    QWidget *orderTree = w->orderTree()->trvOrderList()->viewport();
    QWidget *asordTree = w->asordTree()->trvAsordCata()->viewport();
    QWidget *firstTool = button("cmdFirst"); // enabled before and after each command below
    DockFrame *subPane = list->m_frmSubInfo->dsMain;
    QWidget *subSwitch = subPane->toolBar(QStringLiteral("tbSubInfo"))
                             ->widgetForAction(subPane->command(QStringLiteral("cmdSwitch")));
    PaintCounter paints;
    for (QWidget *unchanged : { orderTree, asordTree, firstTool, subSwitch })
        paints.watch(unchanged);
    paints.watch(w->command(QStringLiteral("edtDataSet"))->lineEdit());
    paints.watch(button("cmdLocked"));
    // The lock is switched twice, so both directions are measured and the list ends as it began.
    const struct
    {
        const char *tool;
        QWidget *changed;
    } cases[] = {
        { "cmdNext", w->command(QStringLiteral("edtDataSet"))->lineEdit() }, // the record box's "3/40"
        { "cmdLocked", button("cmdLocked") }, // its tick
        { "cmdLocked", button("cmdLocked") },
    };
    for (const auto &c : cases) {
        // Drawing still pending from setup or the previous case is done first and then dropped
        // from the counts.
        QCoreApplication::processEvents();
        paints.reset();
        // the tool's command as its click gives it, without the pointer's own hover drawing
        w->command(QString::fromLatin1(c.tool))->trigger();
        QCoreApplication::processEvents();
        EXPECT_GT(paints.counts.value(c.changed), 0) << c.tool << ": what changed is drawn";
        EXPECT_EQ(paints.counts.value(orderTree), 0) << c.tool;
        EXPECT_EQ(paints.counts.value(asordTree), 0) << c.tool;
        EXPECT_EQ(paints.counts.value(firstTool), 0) << c.tool;
        EXPECT_EQ(paints.counts.value(subSwitch), 0) << c.tool << ": the subscriber pane's own tools";
    }
    // One of the three commands moves the position, from 2 to 3; switching the lock leaves the row
    // alone.
    EXPECT_EQ(list->CurIndex(), 3);
    EXPECT_EQ(boxText(w), QStringLiteral("3/40"));
    // A widget with updates switched off gets no paint events, so this rules out that the
    // workspace was left frozen after the commands.
    EXPECT_TRUE(w->updatesEnabled());
}
