// The docking frame: documents, panes, pop-ups, commands, bars and nesting, driven through
// the frame's calls and, where a user acts, through clicks and keys on the shown frame.
#include "platform/DockFrame.h"

#include "support/GeometryPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A hosted window that counts its close requests and refuses them while `refuse` is set.
class Hosted : public QWidget
{
public:
    bool refuse = false;
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counted before the refusal is decided, so a refused request shows in closeRequests as
        // well as an agreed one.
        ++closeRequests;
        if (refuse)
            e->ignore();
    }
};

// Lets queued work finish before a test looks at the result. It takes several rounds because
// handling one event can post another. The deferred deletions are sent separately, since
// processEvents() leaves them alone when no event loop is running, and a QPointer to a closed
// document would then stay set.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The layout the fixture gives each frame. cmdNew and cmdLocked are described under mnuFile and
// named again by key alone in tbMain, which puts the menu's own command on the bar. cmdDetlNew is
// a split tool with no entries yet, and scpSearch names the pop-up popSearch; the tests that need
// those entries or that window add them. Changing an entry here can break counts, captions and
// positions that the tests expect.
const DockLayout &testLayout()
{
    // Static, so the layout is built on the first call and the returned reference stays valid for
    // later ones.
    static const DockLayout layout = {
        .menuBar = "mnuMenu",
        .menus = {
            { "mnuFile", "文件",
                {
                    { "cmdNew", "新建", {}, DockTool::Button, "New" },
                    { "cmdLocked", "锁定", {}, DockTool::Toggle },
                    { .key = "-", .kind = DockTool::Separator },
                    { "mnuSub", "子菜单", { { "cmdDeep", "深处" } } },
                } },
            { "mnuWin", "窗口", { { "mnuWinList", "(List of Current Windows)", {}, DockTool::WindowList } } },
        },
        .bars = {
            { "tbMain", "工具栏",
                {
                    { "cmdNew" },
                    { "cmdLocked" },
                    { "cmdDetlNew", "新建明细", {}, DockTool::Split, "New" },
                    { "scpSearch", "查询", {}, DockTool::Popup, "Search", "search", "popSearch" },
                    { "edtSearch", "输入查询内容", {}, DockTool::Edit, "", "search" },
                    { "cmbSearch", "查询条件", {}, DockTool::Combo, "", "search" },
                    { .key = "cmdOff", .caption = "不可用", .enabled = false },
                } },
        },
        .statusBar = "sbStatusBar",
        .panels = { { "sbMain", 1 }, { "psMain" } },
        .popupMenus = { { "pmRight", "右键", { { "cmdCopyText", "复制当前单元文本", {}, DockTool::Button, "Copy" } } } },
        .loose = { { "cmdHidden", "隐藏" } },
    };
    return layout;
}

class DockFrameTest : public ::testing::Test
{
protected:
    // Held by pointer so that TearDown can destroy the frame first and then let the events it
    // leaves behind run out.
    std::unique_ptr<DockFrame> frame;

    void SetUp() override
    {
        frame = std::make_unique<DockFrame>();
        frame->applyLayout(testLayout());
        frame->resize(900, 600);
        frame->show();
        // A failed ASSERT in SetUp makes gtest skip the test body. That matters here because
        // clicks and geometry checks mean nothing until the window has been exposed and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        // The frame goes before settle(), so deletions it leaves queued are carried out here and
        // do not run during the next test.
        frame.reset();
        settle();
    }
    // Gives the widget that tbMain shows for a command, so that a test can send it real mouse
    // clicks. The cast gives null for a widget that is not a QToolButton and callers use the
    // result directly, so the key has to name a tool of tbMain that is a button.
    QToolButton *button(const char *key)
    {
        return qobject_cast<QToolButton *>(frame->toolBar(QStringLiteral("tbMain"))
                                               ->widgetForAction(frame->command(QString::fromLatin1(key))));
    }
};

TEST_F(DockFrameTest, TheSameKeyGivesTheSameDocumentBroughtToTheFront)
{
    QSignalSpy activated(frame.get(), &DockFrame::documentActivated);
    EXPECT_EQ(frame->findDocument(QStringLiteral("Catalog")), nullptr) << "a missing key is no error";
    auto *a = new Hosted;
    auto *b = new Hosted;
    DockDocument *da = frame->addDocument(QStringLiteral("Catalog"), QStringLiteral("征订组织"), a);
    DockDocument *db = frame->addDocument(QStringLiteral("OldBind"), QStringLiteral("装订组织"), b);
    EXPECT_EQ(frame->documents(), (QList<DockDocument *> { da, db }));
    EXPECT_EQ(frame->activeDocument(), db) << "a new document is shown and active";
    EXPECT_EQ(da->hostedWindow(), a);
    EXPECT_EQ(da->windowTitle(), QStringLiteral("征订组织"));
    EXPECT_EQ(frame->findDocument(QStringLiteral("oldbind")), nullptr) << "keys compare exactly";

    // Reuse takes two steps: look the key up, then activate what was found. Neither step makes a
    // second document, hence the count of 2 and the unchanged hosted window below.
    DockDocument *again = frame->findDocument(QStringLiteral("Catalog"));
    ASSERT_EQ(again, da);
    frame->activate(again);
    EXPECT_EQ(frame->activeDocument(), da);
    EXPECT_EQ(frame->documents().size(), 2);
    EXPECT_EQ(da->hostedWindow(), a) << "the window keeps its place and contents";
    // An ASSERT and not an EXPECT, because last() must not be called on an empty list and the test
    // has to stop before it.
    ASSERT_FALSE(activated.isEmpty());
    EXPECT_EQ(activated.last().at(0).value<DockDocument *>(), da);

    frame->setDocumentCaption(da, QStringLiteral("征订组织[新增]"));
    EXPECT_EQ(da->windowTitle(), QStringLiteral("征订组织[新增]"));
    frame->maximize(da);
    EXPECT_TRUE(da->isMaximized());
}

// A document added while the active one is maximised opens maximised, over the whole area;
// beside a normal one it opens normal. A size given to a maximised or minimised document
// leaves its state alone and is the size it comes back at when restored.
TEST_F(DockFrameTest, DocumentsOpenMaximisedBesideAMaximisedOneAndKeepTheirStateWhenSized)
{
    // The viewport's rectangle is in the same coordinates as a document's geometry, so a maximised
    // document can be compared with it directly.
    const QRect area = frame->documentArea()->viewport()->rect();
    frame->addDocument(QStringLiteral("A"), QStringLiteral("A"), new Hosted);
    DockDocument *b = frame->addDocument(QStringLiteral("B"), QStringLiteral("B"), new Hosted);
    EXPECT_FALSE(b->isMaximized()) << "beside a normal document";
    frame->maximize(b);
    DockDocument *c = frame->addDocument(QStringLiteral("C"), QStringLiteral("C"), new Hosted);
    EXPECT_EQ(frame->activeDocument(), c);
    EXPECT_TRUE(c->isMaximized()) << "beside a maximised document";
    EXPECT_EQ(c->geometry(), area);

    const struct
    {
        const char *name;
        Qt::WindowState state;
    } cases[] = {
        { "normal", Qt::WindowNoState },
        { "maximised", Qt::WindowMaximized },
        { "minimised", Qt::WindowMinimized },
    };
    const QSize size(330, 210);
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        // Each round starts from a normal window of 500 by 400. That differs from the 330 by 210
        // given below, so the size checks cannot pass on a size left over from the round before.
        c->showNormal();
        c->resize(500, 400);
        c->setWindowState(t.state);
        settle();
        const QRect before = c->geometry();
        frame->setDocumentSize(c, size);
        settle();
        // The window state can carry other flags, such as the one for an active window. The mask
        // keeps the two that matter, so Qt::WindowNoState means neither maximised nor minimised.
        EXPECT_EQ(c->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), t.state);
        if (t.state == Qt::WindowNoState) {
            EXPECT_EQ(c->size(), size) << "a normal document takes the size at once";
            continue;
        }
        // The new size must not show yet: the geometry stays as it was before the call, and 330 by
        // 210 appears only after showNormal().
        EXPECT_EQ(c->geometry(), before) << "shown as it was";
        c->showNormal();
        settle();
        EXPECT_EQ(c->size(), size) << "restored at the size given";
    }
}

TEST_F(DockFrameTest, ClosingAsksTheFrameAndTheHostedWindow)
{
    const struct
    {
        const char *name;
        bool frameCancels;
        bool windowRefuses;
        bool closes;
    } cases[] = {
        { "both agree", false, false, true },
        { "the hosted window refuses", false, true, false },
        { "the frame's handler cancels", true, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *w = new Hosted;
        w->refuse = c.windowRefuses;
        QPointer<DockDocument> d
            = frame->addDocument(QStringLiteral("NewCheck"), QStringLiteral("现刊签收"), w);
        QList<QString> closed;
        // The handler answers through cancel, which it gets by reference. The query comes before
        // the hosted window is asked: when the handler sets cancel to true, closeRequests stays 0.
        // When the window refuses instead, closeRequests is 1, no documentClosed is raised and the
        // key is still found.
        auto q = QObject::connect(frame.get(), &DockFrame::queryClose,
            [&](DockDocument *doc, bool &cancel) { cancel = c.frameCancels && doc == d; });
        auto k = QObject::connect(
            frame.get(), &DockFrame::documentClosed, [&](DockDocument *doc) { closed << doc->key(); });
        EXPECT_EQ(frame->askClose(d), c.closes);
        EXPECT_EQ(w->closeRequests, c.frameCancels ? 0 : 1) << "a cancelled query never reaches the window";
        EXPECT_EQ(closed, c.closes ? QList<QString> { QStringLiteral("NewCheck") } : QList<QString> {});
        // Looked up before settle(), because the key has to be free as soon as askClose() returns,
        // while the document object itself is checked for deletion only after the queued events
        // have run.
        EXPECT_EQ(frame->findDocument(QStringLiteral("NewCheck")) != nullptr, !c.closes)
            << "a closed document frees its key at once";
        settle();
        EXPECT_EQ(d.isNull(), c.closes);
        // Both handlers refer to locals of this round, so they have to go before it ends. They
        // also have to go before the clean-up below, since in the third case the query handler
        // would cancel that close too.
        QObject::disconnect(q);
        QObject::disconnect(k);
        // A document that stayed open still holds the key NewCheck, which the next round uses
        // again. Its window is told to agree and the document is closed for good.
        if (d) {
            w->refuse = false;
            frame->askClose(d);
            settle();
        }
    }
}

TEST_F(DockFrameTest, AWindowUnloadedByItsOwnCodeClosesItsDocument)
{
    QList<QString> closed;
    QObject::connect(frame.get(), &DockFrame::documentClosed, [&](DockDocument *d) { closed << d->key(); });
    auto *w = new Hosted;
    // The last argument turns off closing by the user. A window that goes away through its own
    // code must take its document with it all the same.
    QPointer<DockDocument> d
        = frame->addDocument(QStringLiteral("NewTrans"), QStringLiteral("现刊交接"), w, false);
    // close() and delete are two separate signs that the window is gone. The document must be
    // reported closed once for both, which is why closed is expected to hold a single entry.
    w->close();
    delete w;
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(frame->findDocument(QStringLiteral("NewTrans")), nullptr) << "the key is free again";
    EXPECT_EQ(closed, QList<QString> { QStringLiteral("NewTrans") });

    // Closing the document the usual way deletes its window once, without a second close.
    auto *v = new Hosted;
    // With this attribute Qt deletes the widget by itself once its close is accepted, while the
    // document that holds it is going away as well. The two must not both delete it.
    v->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Hosted> gone = v;
    frame->addDocument(QStringLiteral("NewTrans"), QStringLiteral("现刊交接"), v);
    EXPECT_TRUE(frame->closeDocument(QStringLiteral("NewTrans")));
    settle();
    EXPECT_TRUE(gone.isNull());
    // One entry from the window deleted above and one from this close. A close reported twice
    // would make it 3.
    EXPECT_EQ(closed.size(), 2);
}

TEST_F(DockFrameTest, TabbedDocumentsCloseFromTheirTabUnlessClosingIsOff)
{
    frame->setDocumentsTabbed(true);
    auto *refusing = new Hosted;
    refusing->refuse = true;
    QPointer<DockDocument> fixed = frame->addDocument(
        QStringLiteral("ASORD_RESULT_LIST"), QStringLiteral("征订列表"), new Hosted, false);
    QPointer<DockDocument> stubborn
        = frame->addDocument(QStringLiteral("ASORD_SEARCH_LIST"), QStringLiteral("查询结果"), refusing);
    QPointer<DockDocument> plain = frame->addDocument(
        QStringLiteral("ASORD_COMP_LIST"), QStringLiteral("征订记录差异比较"), new Hosted);
    settle();
    // QMdiArea has no public call that returns the tab bar of its tabbed view, so it is looked up
    // among the area's children. The settle() before it lets the tabs be built and laid out.
    auto *tabs = frame->documentArea()->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabButton(0, QTabBar::RightSide), nullptr) << "no close button where closing is off";
    // Goes from right to left, so that closing tab 2 does not shift the tab still to be clicked.
    // Tab 2 is plain, tab 1 is stubborn, and tab 0 is fixed and has no button to click.
    for (int i : { 2, 1 }) {
        QWidget *close = tabs->tabButton(i, QTabBar::RightSide);
        ASSERT_NE(close, nullptr) << i;
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
    }
    EXPECT_TRUE(plain.isNull()) << "a click on the tab's close button closes it";
    ASSERT_FALSE(stubborn.isNull()) << "its window refused, the document stays";
    EXPECT_EQ(refusing->closeRequests, 1);
    // A plain close() on the document stands for the user's way of closing and is turned down
    // where closing is off. askClose() is the code's way and is not bound by that setting.
    fixed->close();
    settle();
    EXPECT_FALSE(fixed.isNull()) << "the user cannot close it";
    EXPECT_TRUE(frame->askClose(fixed)) << "the code can";
}

TEST_F(DockFrameTest, ArrangementCodes)
{
    QList<DockDocument *> docs;
    for (const char *key : { "A", "B", "C" })
        docs << frame->addDocument(QString::fromLatin1(key), QString::fromLatin1(key), new Hosted);
    settle();
    const QRect area = frame->documentArea()->viewport()->rect();

    // Code 1 puts the documents in rows, in the order they were added. With an area 500 high, the
    // integer division expects tops at 0, 166 and 333; the tolerance of 1 leaves room for a share
    // rounded another way.
    frame->arrange(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(docs[i]->geometry().left(), 0) << "one above the other, full width";
        EXPECT_EQ(docs[i]->width(), area.width());
        EXPECT_NEAR(docs[i]->geometry().top(), area.height() * i / 3, 1);
    }
    // Code 2 does the same with columns, so left and width take the place of top and height.
    frame->arrange(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(docs[i]->geometry().top(), 0) << "side by side, full height";
        EXPECT_EQ(docs[i]->height(), area.height());
        EXPECT_NEAR(docs[i]->geometry().left(), area.width() * i / 3, 1);
    }
    // Code 0 cascades. manhattanLength() adds x and y, so a corner at 50,50 counts 100 and one at
    // 0,0 counts 0. Comparing the first document with the last leaves the size of the step open.
    frame->arrange(0);
    EXPECT_LT(
        docs[0]->geometry().topLeft().manhattanLength(), docs[2]->geometry().topLeft().manhattanLength())
        << "cascaded, each lower right of the one before";

    docs[0]->showMinimized();
    docs[1]->showMinimized();
    settle();
    // Code 3 lines up the minimised documents and must leave docs[2], which is not minimised, in
    // its state. QRect::right() is the last column inside the rectangle, so an icon that touches
    // its neighbour starts at right() + 1.
    frame->arrange(3);
    EXPECT_EQ(docs[0]->geometry().bottom(), area.bottom()) << "the minimised icons line up at the bottom";
    EXPECT_EQ(docs[1]->geometry().left(), docs[0]->geometry().right() + 1);
    EXPECT_FALSE(docs[2]->isMinimized());
    frame->arrange(9);
    EXPECT_EQ(frame->documents().size(), 3) << "an unknown code changes nothing";
}

TEST_F(DockFrameTest, PanesDockedAtEdgesAndAsTabs)
{
    const struct
    {
        DockSide side;
        Qt::DockWidgetArea area;
        // The size handed to dockPane, at 15 twips to the pixel: 3000 becomes 200 px, and 1700
        // becomes 113 px after integer division.
        int twips;
        bool width; // the size is a width, else a height
    } cases[] = {
        { DockSide::Left, Qt::LeftDockWidgetArea, 3000, true },
        { DockSide::Right, Qt::RightDockWidgetArea, 2400, true },
        { DockSide::Top, Qt::TopDockWidgetArea, 1700, false },
        { DockSide::Bottom, Qt::BottomDockWidgetArea, 2500, false },
    };
    // The key is the same in each round, so after the first one addPane() gives back the pane
    // already made, and dockPane() has to move it from one edge to the next.
    for (const auto &c : cases) {
        DockPane *p = frame->addPane(QStringLiteral("dwOrderInfo"), QStringLiteral("订购信息"), new QLabel);
        frame->dockPane(p, c.side, c.twips);
        settle();
        EXPECT_EQ(frame->dockWidgetArea(p), c.area);
        // Only the size measured away from the edge is compared, as that is the one dockPane() is
        // given: width at the left and right, height at the top and bottom.
        EXPECT_NEAR(c.width ? p->width() : p->height(), c.twips / 15, 3) << "1 px = 15 twips";
        EXPECT_TRUE(p->isVisible());
    }
    DockPane *head = frame->pane(QStringLiteral("dwOrderInfo"));
    EXPECT_EQ(frame->addPane(QStringLiteral("dwOrderInfo"), QString(), nullptr), head) << "one pane per key";
    DockPane *sub = frame->addPane(QStringLiteral("dwOrderSubInfo"), QStringLiteral("订户信息"), new QLabel);
    frame->dockPane(head, DockSide::Top, 2800);
    // A pane docked as a tab takes its place from the pane passed last. No size is given here, and
    // sub is expected in the top area because head is there.
    frame->dockPane(sub, DockSide::TabBeside, 0, head);
    settle();
    EXPECT_EQ(frame->tabifiedDockWidgets(head), QList<QDockWidget *> { sub });
    EXPECT_EQ(frame->dockWidgetArea(sub), Qt::TopDockWidgetArea);

    // The user brings the first tab to the front.
    QSignalSpy activated(frame.get(), &DockFrame::paneActivated);
    QTabBar *paneTabs = nullptr;
    // The frame can hold more than one tab bar. The one for the panes is known by having two tabs,
    // the first with head's title.
    for (QTabBar *t : frame->findChildren<QTabBar *>())
        if (t->count() == 2 && t->tabText(0) == head->windowTitle())
            paneTabs = t;
    ASSERT_NE(paneTabs, nullptr);
    // Clicking the tab already in front would change nothing, so the other one is chosen: tab 1
    // when the current index is 0, otherwise tab 0.
    QTest::mouseClick(
        paneTabs, Qt::LeftButton, {}, paneTabs->tabRect(paneTabs->currentIndex() == 0 ? 1 : 0).center());
    settle();
    ASSERT_FALSE(activated.isEmpty());

    // Hiding a pane does not remove it, so panes() still counts both.
    frame->showPane(sub, false);
    EXPECT_TRUE(sub->isHidden());
    EXPECT_EQ(frame->panes().size(), 2);
}

TEST_F(DockFrameTest, CommandsByKeyWithStatesSetOnlyByCode)
{
    DockCommand *locked = frame->command(QStringLiteral("cmdLocked"));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(frame->command(QStringLiteral("cmdlocked")), nullptr);
    EXPECT_EQ(frame->command(QStringLiteral("cmdNew"))->picture(), QStringLiteral("New"));
    EXPECT_FALSE(frame->command(QStringLiteral("cmdNew"))->icon().isNull());
    EXPECT_FALSE(frame->command(QStringLiteral("cmdOff"))->isEnabled());
    EXPECT_NE(frame->command(QStringLiteral("cmdHidden")), nullptr) << "a command on no menu or bar";
    EXPECT_EQ(
        frame->command(QStringLiteral("cmdNew")), frame->toolBar(QStringLiteral("tbMain"))->actions().first())
        << "the bar's tool is the menu's command";

    QList<DockCommand *> clicks;
    QObject::connect(frame.get(), &DockFrame::commandClick, [&](DockCommand *c) { clicks << c; });
    // A checkable button normally flips when clicked. Here a click must only raise commandClick
    // and leave the tick to the code. Both directions are tried: the value stays 0 after this
    // click, and stays 1 after the one that follows setCheckedValue(1).
    QTest::mouseClick(button("cmdLocked"), Qt::LeftButton);
    EXPECT_EQ(clicks, QList<DockCommand *> { locked });
    EXPECT_EQ(locked->checkedValue(), 0) << "a click does not tick it";
    locked->setCheckedValue(1);
    EXPECT_TRUE(button("cmdLocked")->isChecked()) << "the code does";
    QTest::mouseClick(button("cmdLocked"), Qt::LeftButton);
    EXPECT_EQ(locked->checkedValue(), 1);
    locked->setCheckedValue(0);
    EXPECT_FALSE(button("cmdLocked")->isChecked());

    // A plain command gets a tick from the code as well.
    DockCommand *deep = frame->command(QStringLiteral("cmdDeep"));
    deep->setCheckedValue(1);
    EXPECT_TRUE(deep->isChecked());

    deep->setText(QStringLiteral("更新价格"));
    deep->setVisible(false);
    // The new text is read through the submenu, because the menu entry and the command are one
    // object. Hiding the command does not take it off the menu either.
    EXPECT_EQ(frame->menu(QStringLiteral("mnuSub"))->actions().first()->text(), QStringLiteral("更新价格"));
    EXPECT_FALSE(deep->isVisible());

    // The two clicks on cmdLocked are the ones recorded so far, so the count must still be 2 after
    // this one.
    QTest::mouseClick(button("cmdOff"), Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 2) << "a switched-off command raises nothing";
}

TEST_F(DockFrameTest, GroupsAndCommandsMadeAtRunTime)
{
    const QStringList templates = { QStringLiteral("/tpl/期刊.C01"), QStringLiteral("/tpl/Serial.U01") };
    // The whole path is the key and its last part gives the caption: "/tpl/期刊.C01" is cut to
    // "期刊.C01", and dropping the last 4 characters leaves "期刊". The ending C01 picks the picture
    // CNPublish, anything else USPublish. The last argument names the menu the command goes into.
    for (const QString &path : templates)
        frame->addCommand(path, path.section(u'/', -1).chopped(4),
            path.endsWith(QStringLiteral("C01")) ? QStringLiteral("CNPublish") : QStringLiteral("USPublish"),
            QStringLiteral("NewTemple"), DockTool::Button, QStringLiteral("cmdDetlNew"));
    // The drop-down of a split tool is found under the tool's own key.
    QMenu *drop = frame->menu(QStringLiteral("cmdDetlNew"));
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(drop->actions().size(), 2);
    EXPECT_EQ(drop->actions().at(0)->text(), QStringLiteral("期刊"));
    EXPECT_EQ(button("cmdDetlNew")->popupMode(), QToolButton::MenuButtonPopup);
    // The three are scpSearch, edtSearch and cmbSearch, which the layout puts in the group
    // "search" although each is a different kind of tool.
    EXPECT_EQ(frame->commandsInGroup(QStringLiteral("search")).size(), 3);
    EXPECT_EQ(frame->commandsInGroup(QStringLiteral("NewTemple")).size(), 2);

    // The layout gives pmRight one entry, cmdCopyText. Adding colTitle makes it 2, and removing
    // the group GroupView brings it back to 1.
    frame->addCommand(QStringLiteral("colTitle"), QStringLiteral("刊名"), QString(),
        QStringLiteral("GroupView"), DockTool::Button, QStringLiteral("pmRight"));
    EXPECT_EQ(frame->menu(QStringLiteral("pmRight"))->actions().size(), 2);
    frame->removeCommands(QStringLiteral("GroupView"));
    EXPECT_EQ(frame->command(QStringLiteral("colTitle")), nullptr);
    EXPECT_EQ(frame->menu(QStringLiteral("pmRight"))->actions().size(), 1) << "removed from its menu too";
    frame->removeCommands(QStringLiteral("NewTemple"));
    // The menu is read after its last entry has gone, so removing commands must leave the menu
    // itself alive.
    EXPECT_TRUE(drop->actions().isEmpty());
    EXPECT_NE(frame->command(QStringLiteral("cmdDetlNew")), nullptr) << "other groups stay";
}

TEST_F(DockFrameTest, ComboAndEditToolsWithKeys)
{
    DockCommand *combo = frame->command(QStringLiteral("cmbSearch"));
    combo->addItem(QStringLiteral("<不定>"), QStringLiteral("None"));
    combo->addItem(QStringLiteral("刊名"), QStringLiteral("Title"));
    combo->addItem(QStringLiteral("ISSN"), QStringLiteral("Issn"));
    EXPECT_EQ(combo->itemCount(), 3);
    // Entries count from 0, so index 2 is the third one added, Issn. Index 7 lies outside 0 to 2
    // and clears the choice.
    combo->setListIndex(2);
    EXPECT_EQ(combo->itemKey(combo->listIndex()), QStringLiteral("Issn"));
    combo->setListIndex(7);
    EXPECT_EQ(combo->listIndex(), -1) << "no such entry: no choice";
    // Setting a text that equals an entry selects that entry. This is also the starting point for
    // the Down key below, which moves the choice from 1 to 2.
    combo->setToolText(QStringLiteral("刊名"));
    EXPECT_EQ(combo->listIndex(), 1);

    // The user picks an entry with the keyboard: the pick is a click of the command.
    QList<DockCommand *> clicks;
    QList<int> keys;
    // Connected after the choices made by code, so that clicks holds only what the keyboard
    // causes.
    QObject::connect(frame.get(), &DockFrame::commandClick, [&](DockCommand *c) { clicks << c; });
    QObject::connect(frame.get(), &DockFrame::toolKeyDown, [&](DockCommand *c, int k) {
        if (c == frame->command(QStringLiteral("edtSearch")))
            keys << k;
    });
    frame->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // presses below are sent to whatever it returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    combo->comboBox()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(combo->listIndex(), 2);
    EXPECT_EQ(clicks, QList<DockCommand *> { combo });

    DockCommand *edit = frame->command(QStringLiteral("edtSearch"));
    EXPECT_EQ(edit->lineEdit()->placeholderText(), QStringLiteral("输入查询内容"));
    edit->lineEdit()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(edit->toolText(), QStringLiteral("ab"));
    // The codes stand for keys and not for characters, so typing "ab" reports 'A' and 'B', and
    // Return reports 13.
    EXPECT_EQ(keys, (QList<int> { 'A', 'B', 13 }));
}

// An edit combo hands Enter to its window and keeps the entries the window gives it: a text
// typed and entered is not made an entry by the box itself.
TEST_F(DockFrameTest, AnEditComboTakesNoEntryOfItsOwnOnEnter)
{
    DockCommand *box = frame->addCommand(QStringLiteral("cmbContent"), QStringLiteral("查询内容"), QString(),
        QStringLiteral("search"), DockTool::EditCombo);
    // addCommand() was given no menu to put the command in, so it goes on a bar of its own here.
    // Its box has to be visible before it can take the focus.
    QToolBar *bar = frame->addToolBar(QStringLiteral("查询"));
    bar->addAction(box);
    settle();
    ASSERT_TRUE(box->comboBox()->isVisible());
    box->addItem(QStringLiteral("中国"), QStringLiteral("中国"));
    QList<int> keys;
    QObject::connect(frame.get(), &DockFrame::toolKeyDown, [&](DockCommand *c, int k) {
        if (c == box)
            keys << k;
    });
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    box->comboBox()->setFocus();
    // Ctrl+A selects any text the box already shows, such as its first entry, so that "ab"
    // replaces it and is not added to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(keys.isEmpty());
    // Only the last code is compared. What Ctrl+A and the letters report before Enter is left
    // open.
    EXPECT_EQ(keys.value(keys.size() - 1), 13);
    EXPECT_EQ(box->toolText(), QStringLiteral("ab"));
    // By default an editable QComboBox adds an entered text to its list, which would make the
    // count 2.
    ASSERT_EQ(box->itemCount(), 1);
    EXPECT_EQ(box->itemText(0), QStringLiteral("中国"));
}

// A tool box holds its caption and a record position however narrow the frame.
TEST_F(DockFrameTest, EditToolsKeepTheirTextReadableInANarrowFrame)
{
    frame->resize(300, 400);
    settle();
    QLineEdit *edit = frame->command(QStringLiteral("edtSearch"))->lineEdit();
    // Measured with the box's own font, so the check holds for whatever font the platform uses.
    const QFontMetrics fm = edit->fontMetrics();
    EXPECT_GE(edit->width(), fm.horizontalAdvance(QStringLiteral("输入查询内容")));
    EXPECT_GE(edit->width(), fm.horizontalAdvance(QStringLiteral("99999/99999")));
    edit->setText(QStringLiteral("12345/99999"));
    // This is the room left for the text itself: the contents rectangle less the text margins on
    // both sides. The checks above take the whole width of the box, which is more generous.
    EXPECT_GE(edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right(),
        fm.horizontalAdvance(edit->text()));
}

// With most tools hidden the box keeps its width instead of filling the bar.
TEST_F(DockFrameTest, EditToolsKeepTheirWidthInAWideFrame)
{
    QLineEdit *edit = frame->command(QStringLiteral("edtSearch"))->lineEdit();
    frame->resize(300, 400);
    settle();
    const int narrow = edit->width();
    // With the other commands hidden, the box is the one tool left that could take up the spare
    // room when the frame grows to 1600.
    for (DockCommand *c : frame->commands())
        if (c->key() != QLatin1String("edtSearch"))
            c->setVisible(false);
    frame->resize(1600, 400);
    settle();
    EXPECT_EQ(edit->width(), narrow);
}

TEST_F(DockFrameTest, PopupToolOpensItsWindow)
{
    auto *bar = new QLineEdit;
    // popSearch is the name the tool scpSearch carries in the layout. That name ties the two
    // together, so another key here would leave the tool without its window.
    DockPopup *pop = frame->addPopup(QStringLiteral("popSearch"), bar);
    EXPECT_EQ(frame->popup(QStringLiteral("popSearch")), pop);
    EXPECT_FALSE(pop->isVisible());
    QList<QString> clicks;
    QObject::connect(frame.get(), &DockFrame::commandClick, [&](DockCommand *c) { clicks << c->key(); });
    QTest::mouseClick(button("scpSearch"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(pop->isVisible());
    // The pop-up's position is in screen coordinates, so the lower edge of the tool is mapped to
    // the screen before the two are compared. Only the height is checked, not the horizontal
    // place.
    EXPECT_NEAR(
        pop->pos().y(), button("scpSearch")->mapToGlobal(QPoint(0, button("scpSearch")->height())).y(), 3)
        << "opens under its tool";
    // Opening the window does not swallow the click: the command is still reported, and once.
    EXPECT_EQ(clicks, QList<QString> { QStringLiteral("scpSearch") });
    pop->hide();
}

TEST_F(DockFrameTest, BarsAndStatusPanelsByKey)
{
    const struct
    {
        const char *key;
        QWidget *widget;
    } bars[] = {
        { "mnuMenu", frame->menuBar() },
        { "tbMain", frame->toolBar(QStringLiteral("tbMain")) },
        { "sbStatusBar", frame->statusBar() },
    };
    // The menu bar, a tool bar and the status bar are different classes, yet all three are found,
    // hidden and shown through the same calls by key.
    for (const auto &b : bars) {
        const QString key = QString::fromLatin1(b.key);
        ASSERT_EQ(frame->bar(key), b.widget) << b.key;
        frame->setBarVisible(key, false);
        EXPECT_FALSE(b.widget->isVisible()) << b.key;
        EXPECT_FALSE(frame->barVisible(key));
        frame->setBarVisible(key, true);
        EXPECT_TRUE(b.widget->isVisible()) << b.key;
    }
    EXPECT_FALSE(frame->barVisible(QStringLiteral("tbNone")));
    // QMainWindow by default offers a context menu that switches tool bars and dock widgets on and
    // off. Returning null suppresses it, so bars change only through setBarVisible() and the state
    // the commands know stays true.
    EXPECT_EQ(frame->createPopupMenu(), nullptr) << "no menu of its own that hides bars behind the commands";

    frame->setStatusText(QStringLiteral("sbMain"), QStringLiteral("图书馆 - W001"));
    // The layout has no panel sbNone, so this text goes nowhere and reading it back gives an empty
    // string.
    frame->setStatusText(QStringLiteral("sbNone"), QStringLiteral("ignored"));
    EXPECT_EQ(frame->statusPanel(QStringLiteral("sbMain"))->text(), QStringLiteral("图书馆 - W001"));
    EXPECT_EQ(frame->statusText(QStringLiteral("sbMain")), QStringLiteral("图书馆 - W001"));
    EXPECT_TRUE(frame->statusText(QStringLiteral("sbNone")).isEmpty());
}

TEST_F(DockFrameTest, WindowListShowsTheOpenDocuments)
{
    frame->addDocument(QStringLiteral("A"), QStringLiteral("征订组织"), new Hosted);
    DockDocument *b = frame->addDocument(QStringLiteral("B"), QStringLiteral("装订组织"), new Hosted);
    QMenu *win = frame->menu(QStringLiteral("mnuWin"));
    // The menu is opened by a click on its title, as a user would do it, so the entries are read
    // as they stand while it is shown.
    QTest::mouseClick(
        frame->menuBar(), Qt::LeftButton, {}, frame->menuBar()->actionGeometry(win->menuAction()).center());
    settle();
    ASSERT_TRUE(win->isVisible());
    QStringList entries;
    QAction *first = nullptr;
    for (QAction *a : win->actions())
        if (a->isVisible() && !a->isSeparator()) {
            entries << a->text();
            if (!first)
                first = a;
        }
    // Each entry is a number and the document's caption, in the order the documents were added.
    // The & makes the digit the key that picks the entry.
    EXPECT_EQ(entries, (QStringList { QStringLiteral("&1 征订组织"), QStringLiteral("&2 装订组织") }));
    // B was added last and is active, so choosing the first entry has to bring about a real change
    // to A.
    EXPECT_EQ(frame->activeDocument(), b);
    QTest::mouseClick(win, Qt::LeftButton, {}, win->actionGeometry(first).center());
    settle();
    EXPECT_EQ(frame->activeDocument()->key(), QStringLiteral("A"))
        << "choosing an entry activates its document";
}

TEST_F(DockFrameTest, AFrameInsideADocumentHoldsItsOwnDocumentsAndPanes)
{
    auto *inner = new DockFrame;
    inner->setDocumentsTabbed(true);
    inner->applyLayout({ .menuBar = "",
        .menus = {},
        .bars = { { "tbMain", "工具栏", { { "cmdFirst", "最前一个记录", {}, DockTool::Button, "First" } } } },
        .statusBar = "",
        .panels = {},
        .popupMenus = {},
        .loose = {} });
    // The inner frame is handed over as an ordinary hosted window, so the outer frame treats it
    // like any other document content.
    DockDocument *outerDoc
        = frame->addDocument(QStringLiteral("OrdManager"), QStringLiteral("订购组织"), inner);
    DockDocument *innerDoc
        = inner->addDocument(QStringLiteral("AsordMain"), QStringLiteral("征订明细"), new Hosted, false);
    DockPane *tree = inner->addPane(QStringLiteral("dwOrderTree"), QStringLiteral("订购目录"), new QLabel);
    inner->dockPane(tree, DockSide::Left, 3000);
    settle();
    EXPECT_FALSE(inner->isWindow()) << "it lives inside the document";
    EXPECT_EQ(outerDoc->hostedWindow(), inner);
    EXPECT_TRUE(inner->isVisible());
    EXPECT_EQ(inner->findDocument(QStringLiteral("AsordMain")), innerDoc);
    EXPECT_EQ(frame->findDocument(QStringLiteral("AsordMain")), nullptr) << "each frame has its own keys";
    EXPECT_EQ(frame->pane(QStringLiteral("dwOrderTree")), nullptr);
    EXPECT_EQ(frame->command(QStringLiteral("cmdFirst")), nullptr);
    EXPECT_NE(inner->command(QStringLiteral("cmdFirst")), nullptr);
    // The outer layout has cmdNew and the inner one does not, so the two lookups must not end at
    // the same command.
    EXPECT_TRUE(frame->command(QStringLiteral("cmdNew")) != inner->command(QStringLiteral("cmdNew")));

    // The inner frame is a child of the outer one, so a focus change inside it happens within
    // both. The counts of 1 and 0 below show that only the frame that holds the pane reports it.
    QSignalSpy innerPanes(inner, &DockFrame::paneActivated);
    QSignalSpy outerPanes(frame.get(), &DockFrame::paneActivated);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // A QLabel has no focus policy by default. StrongFocus makes it a widget that accepts the
    // focus by click and by Tab.
    tree->widget()->setFocusPolicy(Qt::StrongFocus);
    tree->widget()->setFocus();
    settle();
    EXPECT_EQ(innerPanes.size(), 1);
    EXPECT_EQ(outerPanes.size(), 0);

    EXPECT_TRUE(frame->askClose(outerDoc)) << "closing the outer document takes the inner frame with it";
    // The inner frame is gone once this returns, and inner, innerDoc and tree must not be used
    // after it.
    settle();
    EXPECT_TRUE(frame->documents().isEmpty());
}

TEST_F(DockFrameTest, RedrawIsRestoredOnEveryWayOut)
{
    // Leaves either by the early return or at the end, so that the guard's destructor is what has
    // to restore redraw on both ways out.
    const auto work = [this](bool early) {
        DockRedrawGuard off(frame.get());
        EXPECT_FALSE(frame->redraw());
        EXPECT_FALSE(frame->updatesEnabled());
        if (early)
            return 1;
        // The nested guard finds redraw already off. Locals are destroyed in reverse order, so
        // this one puts back off first and the outer guard then puts back what was there before
        // the call.
        DockRedrawGuard nested(frame.get());
        return 2;
    };
    for (bool early : { true, false }) {
        work(early);
        EXPECT_TRUE(frame->redraw()) << early;
        EXPECT_TRUE(frame->updatesEnabled()) << early;
    }
    frame->setRedraw(false);
    work(false);
    EXPECT_FALSE(frame->redraw()) << "a guard restores what it found";
    frame->setRedraw(true);
}

TEST_F(DockFrameTest, ClientAreaChangesAreReported)
{
    QSignalSpy spy(frame.get(), &DockFrame::clientAreaChanged);
    frame->resize(700, 500);
    settle();
    ASSERT_FALSE(spy.isEmpty());
    // The signal carries the new area, which must match the document area's geometry once the
    // layout has settled.
    EXPECT_EQ(spy.last().at(0).toRect(), frame->documentArea()->geometry());
    frame->setBarVisible(QStringLiteral("tbMain"), false);
    // Taken after the bar is hidden but before events are handled. The new layout has to raise at
    // least one more signal during settle(); one raised inside setBarVisible() is already counted
    // here.
    const int before = int(spy.size());
    settle();
    EXPECT_GT(spy.size(), before) << "hiding a bar changes the client area";
}

TEST(DockKeyCode, ClassicCodes)
{
    const struct
    {
        // Return and the keypad's Enter are two keys in Qt and share one code. Letters and digits
        // keep their ASCII values, but the codes are not characters: 40 is Down here and an
        // opening bracket in ASCII. Shift alone gives 0.
        int qtKey;
        int code;
    } cases[] = {
        { Qt::Key_Return, 13 },
        { Qt::Key_Enter, 13 },
        { Qt::Key_Escape, 27 },
        { Qt::Key_PageUp, 33 },
        { Qt::Key_PageDown, 34 },
        { Qt::Key_Up, 38 },
        { Qt::Key_Down, 40 },
        { Qt::Key_A, 65 },
        { Qt::Key_9, 57 },
        { Qt::Key_F1, 112 },
        { Qt::Key_Delete, 46 },
        { Qt::Key_Shift, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(dockKeyCode(c.qtKey), c.code) << c.qtKey;
}

} // namespace

namespace {

// A frame whose tools carry keys, a list as its document and a text box beside it.
const DockLayout &keyLayout()
{
    // The four cmdFill tools stand in front so that a narrow bar runs out of room before it
    // reaches cmdSave. The order of the tools matters for the case that needs the save tool pushed
    // off.
    static const DockLayout layout = {
        .menus = {},
        .bars = { { "tbKeys", "工具栏",
            {
                { .key = "cmdFill1", .caption = "一号工具", .picture = "New" },
                { .key = "cmdFill2", .caption = "二号工具", .picture = "New" },
                { .key = "cmdFill3", .caption = "三号工具", .picture = "New" },
                { .key = "cmdFill4", .caption = "四号工具", .picture = "New" },
                { .key = "cmdCopy", .caption = "复制明细", .picture = "Copy", .keys = "Ctrl+C" },
                { .key = "cmdOff", .caption = "不可用", .picture = "Del", .keys = "Ctrl+D" },
                { .key = "cmdGone", .caption = "隐藏的", .picture = "Del", .keys = "Ctrl+G" },
                { .key = "cmdSave", .caption = "保存(Ctrl + S)", .picture = "Save", .keys = "Ctrl+S" },
                { .key = "edtNote", .caption = "输入说明", .kind = DockTool::Edit },
            } } },
        .panels = {},
        .popupMenus = {},
        .loose = {},
    };
    return layout;
}

TEST(DockFrameKeys, AToolsKeyRunsItOnceWhereverTheFocusIsInTheFrame)
{
    DockFrame frame;
    frame.applyLayout(keyLayout());
    auto *list = new QListWidget;
    list->addItems({ QStringLiteral("甲"), QStringLiteral("乙") });
    frame.maximize(frame.addDocument(QStringLiteral("docList"), QStringLiteral("明细"), list));
    // Both commands keep their keys, Ctrl+D and Ctrl+G, and the last two cases expect those keys
    // to run nothing.
    frame.command(QStringLiteral("cmdOff"))->setEnabled(false);
    frame.command(QStringLiteral("cmdGone"))->setVisible(false);
    QStringList clicked;
    QObject::connect(&frame, &DockFrame::commandClick, [&](DockCommand *c) { clicked << c->key(); });
    frame.resize(900, 500);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(frame.command(QStringLiteral("cmdSave"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    QLineEdit *note = frame.command(QStringLiteral("edtNote"))->lineEdit();
    const struct
    {
        const char *what;
        QWidget *focus;
        int width;
        bool barShown;
        Qt::Key key;
        // The commands expected to run, as a list and not a yes or no, so that a key that runs its
        // command twice shows up as two entries.
        QStringList runs;
    } cases[] = {
        { "save from the list", list, 900, true, Qt::Key_S, { "cmdSave" } },
        { "save with its tool pushed off the bar", list, 260, true, Qt::Key_S, { "cmdSave" } },
        { "save with the bar hidden", list, 900, false, Qt::Key_S, { "cmdSave" } },
        { "copy from the list", list, 900, true, Qt::Key_C, { "cmdCopy" } },
        { "copy in a text box copies its text", note, 900, true, Qt::Key_C, {} },
        { "save from the text box", note, 900, true, Qt::Key_S, { "cmdSave" } },
        { "a disabled command", list, 900, true, Qt::Key_D, {} },
        { "a hidden command", list, 900, true, Qt::Key_G, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Width and bar are set afresh in each round, so the case after the hidden bar gets its
        // bar back and none depends on the one before.
        frame.resize(c.width, 500);
        frame.setBarVisible(QStringLiteral("tbKeys"), c.barShown);
        settle();
        // Applies to the case of width 260. If the save tool still fitted on the bar, the key
        // would be tried with its tool in view and the case would prove nothing. No widget at all
        // counts as off the bar too.
        if (c.width < 400) {
            QWidget *tool
                = frame.toolBar(QStringLiteral("tbKeys"))->widgetForAction(frame.command("cmdSave"));
            ASSERT_TRUE(tool == nullptr || !tool->isVisible()) << "the save tool is off the bar";
        }
        c.focus->setFocus();
        settle();
        // The key goes to whatever has the focus, so a focus that did not move would test the
        // wrong widget and the round stops here.
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        // The selected text gives Ctrl+C something to copy. A QLineEdit claims that key for itself
        // before shortcuts are looked at, so cmdCopy must not run, while Ctrl+S means nothing to
        // it and reaches cmdSave.
        if (c.focus == note) {
            note->setText(QStringLiteral("说明"));
            note->selectAll();
        }
        // Cleared last, so that the list holds only what this key press causes.
        clicked.clear();
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
        settle();
        EXPECT_EQ(clicked, c.runs);
    }
}

} // namespace
