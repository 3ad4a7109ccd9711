// Sending and unsending orders from the order workspace as a user does it: rows clicked in
// the order list, "发订" or "退订" clicked and the question answered; the database, the
// grid, the document's items and the catalogue's tree node checked after each step. Also
// the state texts written from the database and the sent-row check of row deletion.
#include "OrdSendTestData.h"

#include "OrderDbFixture.h"

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/OrdCataTree.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdFindText.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdSubInfo.h"
#include "ordering/frmOrdTree.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/LoginWindows.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

namespace sendwindow {

using namespace sendtest;
using platform::MsgButton;

// The tree keys "PP1" and "APP1202401" and several queries below spell these two values out, so
// they have to be changed together.
const QString kPubl = QStringLiteral("P1");
const QString kYear = QStringLiteral("202401");
// The two questions are compared literally with the boxes that came up, which also shows that no
// further box appeared.
const QString kAsk = QStringLiteral("是否确认发订选择订购明细");
const QString kAskUnsend = QStringLiteral("是否确认取消发订选择订购明细");

// SetUp fills the database and openCatalogue brings up the windows, so a test can change the data
// before the grid reads it. Afterwards a test acts through clickRow, markRows and tool, and
// compares the short texts that states, flags, lineSettings and pictures return.
class OrdSend : public DbTest
{
protected:
    QTemporaryDir settingsDir;
    // Answers the message boxes and records their texts. Without it a question would wait for a
    // user and the test would hang.
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    // Both pointers are borrowed from windows docked in the main window. They are null until
    // openCatalogue has run and dangle once TearDown has deleted that window.
    frmOrdManager *w = nullptr;
    frmOrdList *list = nullptr;

    // Six unsent items S-1 .. S-6 of the catalogue P1 2024-01, each with a subscriber L1
    // that checks in (3 copies) and one, L2, that does not. S-2 was sent in 2023 as in the
    // worked example; S-4 already has a settings row for L1.
    void SetUp() override
    {
        DbTest::SetUp();
        // The path holds for QSettings objects created from here on, so it is set before the
        // windows exist. It keeps the user's own settings out of the test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState s;
        s.userNo = QStringLiteral("T001");
        LIB_TakeLoginState(s);
        g_strSuperUser = QStringLiteral("ADMIN");
        g_varRight = rightsTable({ "5023" });
        subProbeMarcStorage();
        ordertest::addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        ordertest::addCatalogue(kPubl, kYear);
        ordertest::addItems(kPubl, kYear, QStringLiteral("S"), 6, 1);
        // This has no condition and resets the state of every line present. The 2023 line, which
        // must stay sent, is therefore added further down.
        ordertest::run("UPDATE m_peri_ord_detl SET ord_flag='0'");
        for (int i = 1; i <= 6; ++i) {
            // L1 has the check-in state "1" and L2 "0", so sending a line writes one settings row,
            // for L1 with its 3 copies.
            addSubscriber(kPubl, kYear, no(i), QStringLiteral("L1"), 3, QStringLiteral("1"));
            addSubscriber(kPubl, kYear, no(i), QStringLiteral("L2"), 1, QStringLiteral("0"));
        }
        // The earlier line of S-2. Its date 2023-02-15 and its 12 issues a year are what sending
        // carries into the 2024 line.
        addLine({ "P1", "202301", "S-2", "1", "2023-02-15", "0", 12 });
        // Volume 12 becomes 13 in the new row and the 2 copies to bind are carried over. The
        // finish flag is "1" here by default, so a copied flag would show up against the expected
        // "0".
        addSettings({ "P1", "202301", "S-2", "L1", "2023-01-01", "2023-12-31", "12", 2 });
        // The highest running number is the 156 in "155-156", so the new year has to begin at 157.
        addIssues("P1", "202301", "S-2", 1, { "154", "155-156" });
        // This row belongs to the year being sent, not to an earlier one. Its dates, volume and
        // copies differ from the first-time defaults, so a row left in place or used as a source
        // would be noticed.
        addSettings({ kPubl, kYear, "S-4", "L1", "2020-01-01", "2020-12-31", "5", 1 });
        LIB_RegisterOrderWindow();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        // A test can fail before the main window exists. instance() is also how openCatalogue
        // first gets the window, so it is not called here without asking.
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            // With the attribute off, closing the window cannot free it as well, and the delete
            // below is the one that does.
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), nullptr);
        // The answerer goes after the main window, so a box raised while that window is torn down
        // would still be answered.
        boxes.reset();
        closeLoginWindows();
        // Rights and super user are globals and would otherwise carry over into the next test.
        g_varRight = DbResult();
        g_strSuperUser.clear();
        DbTest::TearDown();
    }

    static QString no(int i) { return QStringLiteral("S-%1").arg(i); }

    // Clicks the real button, so a missing or disabled command fails here instead of being run
    // behind the user interface. A failed ASSERT leaves just this helper; the calling test goes
    // on. Events are processed at the end so that work queued by the click is done before the
    // caller looks at the results.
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
    void tool(const char *key, MsgButton answer)
    {
        // The answer has to be set first, because the question comes up while the click is still
        // being handled.
        boxes->answerWith(answer);
        clickTool(w, QStringLiteral("tbMain"), QString::fromLatin1(key));
    }

    // The workspace from the main window with the catalogue's node clicked.
    void openCatalogue()
    {
        frmMain *m = frmMain::instance();
        m->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
        clickTool(m, QStringLiteral("tbToolBar"), QStringLiteral("tbOrdOrg"));
        DockDocument *d = m->findDocument(QStringLiteral("OrdManager"));
        ASSERT_NE(d, nullptr);
        w = dynamic_cast<frmOrdManager *>(d->hostedWindow());
        ASSERT_NE(w, nullptr);
        DockDocument *doc = w->findDocument(QStringLiteral("OrderMain"));
        list = doc ? dynamic_cast<frmOrdList *>(doc->hostedWindow()) : nullptr;
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem *publ = w->orderTree()->nodeByKey(QStringLiteral("PP1"));
        ASSERT_NE(publ, nullptr);
        // The distributor is clicked unless its tag already reads "1". This comes before reopen,
        // which needs the catalogue's node to be in the tree.
        if (OrdCataTree::tagOf(publ) != QLatin1String("1"))
            ordertest::clickNode(w->orderTree()->trvOrderList(), publ);
        reopen();
    }
    // Clicking the node again fills the grid from the database. Tests use this to see states that
    // were changed behind the grid's back.
    void reopen()
    {
        ordertest::clickNode(w->orderTree()->trvOrderList(), catalogueNode());
        ASSERT_EQ(list->ItemCount(), 6);
    }
    QTreeWidgetItem *catalogueNode() const { return w->orderTree()->nodeByKey(QStringLiteral("APP1202401")); }
    // The node's picture and selected picture.
    QString pictures() const
    {
        // A missing node gives a text that matches no expected picture, so the comparison fails
        // readably instead of reading through a null pointer.
        QTreeWidgetItem *n = catalogueNode();
        return n ? n->data(0, frmOrdTree::kPictureRole).toString() + u'/'
                + n->data(0, frmOrdTree::kSelectedPictureRole).toString()
                 : QStringLiteral("<no node>");
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        SpdGrid *g = list->spdBookInfo;
        // Grid rows and columns count from 1 and the model's from 0, so row 4 is model row 3.
        const QModelIndex at = g->model()->index(row - 1, list->lngFieldCol("Title") - 1);
        // The row is scrolled into view first, because a click at the position of a row outside
        // the viewport would not reach it.
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, g->visualRect(at).center());
        QCoreApplication::processEvents();
    }
    // The rows marked in extended-selection mode, as a user ctrl-clicks them.
    void markRows(const QList<int> &rows)
    {
        list->setMultiSelected(true);
        // The commands are refreshed after the switch of mode, before a test clicks a toolbar
        // button that has to be enabled.
        w->subRefreshCommand(w->ActiveFormInfo(), false);
        ASSERT_EQ(list->spdBookInfo->operationMode(), SpdOpMode::Extended);
        // The first click is a plain one and replaces earlier marks; the ones after it hold Ctrl
        // and add to them. After { 1, 2 }, marking { 1 } therefore leaves row 1 alone.
        for (int i = 0; i < rows.size(); ++i)
            clickRow(rows[i], i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier);
        ASSERT_EQ(list->spdBookInfo->selectedRows(), rows);
    }

    // The texts come in the order of the grid rows. After sorting they no longer line up with
    // flags, which goes by subscription number.
    QString states() const
    {
        QStringList s;
        for (int r = 1; r <= list->spdBookInfo->maxRows(); ++r)
            s << list->spdBookInfo->text(kOrdColStatus, r);
        return s.join(u',');
    }
    static QString flags()
    {
        // The year keeps the 2023 line of S-2 out, so the result has one state for each of the six
        // items.
        return rows("SELECT ord_flag FROM m_peri_ord_detl WHERE peri_ord_year='202401' ORDER BY asord_no")
            .replace(u';', u',');
    }
    static QString catalogueFlag() { return rows("SELECT peri_ord_flag FROM m_peri_ord_lst"); }
    // The order state the document holds for the item of a row in the panes' items.
    QString itemState(int row) const
    {
        const QString key = list->spdBookInfo->text(list->keyCol(), row);
        // An index of 0 means that the key is not held, so this is asked before the record is
        // fetched.
        if (lngFindRecF(list->m_udtCurItems, key) == 0)
            return QStringLiteral("<not held>");
        return udtGetValueItem(udtGetRecF(list->m_udtCurItems, key).Props, QStringLiteral("Status")).Text;
    }

    // Rows 1, 2 and 4 were sent: the first-time defaults, the worked example, a replaced row.
    void expectThreeSent()
    {
        // Rows 1, 2 and 4 are S-1, S-2 and S-4 in an unsorted grid; the other three must be
        // untouched.
        EXPECT_EQ(flags(), "1,1,0,1,0,0");
        EXPECT_EQ(states(), "已发订,已发订,未发订,已发订,未发订,未发订");
        // S-1 has no line in an earlier year, so it gets the whole of 2024 and the subscriber's 3
        // copies, while volume and issue numbers stay NULL.
        EXPECT_EQ(lineSettings(kPubl, kYear, "S-1"), firstTimeSettings("L1", "2024", 3)) << "none for L2";
        // The query needs no year, since S-1 exists in 2024 alone. For S-2 the year is required
        // because the 2023 line has the same number.
        EXPECT_EQ(
            rows("SELECT fst_rece_date, chk_bgn_date, aslack_ysno FROM m_peri_ord_detl WHERE asord_no='S-1'"),
            "1|2024-01-01|1");
        EXPECT_EQ(
            rows("SELECT chk_bgn_date, qty_of_year FROM m_peri_ord_detl WHERE peri_ord_year='202401' AND "
                 "asord_no='S-2'"),
            "2024-02-15|12");
        // Traced from the 2023 row: both dates move to 2024, volume 12 becomes 13, and the running
        // number follows 156 with 157. Copies, colour and frame are carried over. The finish flag
        // goes from 1 to 0, and the NULL in issue_continue becomes 1.
        EXPECT_EQ(
            lineSettings(kPubl, kYear, "S-2"), "L1|2024-01-01|2024-12-31|0|13|1|157|0|2|1|0|2|红|精装|0|1|1");
        EXPECT_EQ(lineSettings(kPubl, kYear, "S-4"), firstTimeSettings("L1", "2024", 3))
            << "replaced, not doubled";
        // One row for each of the three sent lines. The table still holds the 2023 row too, which
        // the condition leaves out.
        EXPECT_EQ(rows("SELECT count(*) FROM m_peri_chk_cfg WHERE peri_ord_year='202401'"), "3");
        EXPECT_EQ(catalogueFlag(), "1");
        EXPECT_EQ(pictures(), "SendCata/SendSelected");
        // In single selection the panes hold the item of the last clicked row, so a caller in that
        // mode must have clicked row 4 last.
        if (list->spdBookInfo->operationMode() == SpdOpMode::Single) {
            EXPECT_EQ(itemState(4), "已发订") << "the item the panes hold";
        }
    }
};

TEST_F(OrdSend, ThreeItemsSentOneByOneInSingleSelectionMode)
{
    openCatalogue();
    ASSERT_EQ(list->spdBookInfo->operationMode(), SpdOpMode::Single);
    EXPECT_EQ(pictures(), "UnSendCata/UnSendSelected");
    for (int row : { 1, 2, 4 }) {
        clickRow(row);
        tool("cmdSend", MsgButton::Yes);
    }
    // Each click asks for itself, so three sends give three questions and no error box.
    EXPECT_EQ(boxes->texts(), QStringList(3, kAsk));
    expectThreeSent();
    // sending a sent row again changes nothing
    clickRow(2);
    tool("cmdSend", MsgButton::Yes);
    // Volume 13 and running number 157 must not be counted on a second time.
    EXPECT_EQ(
        lineSettings(kPubl, kYear, "S-2"), "L1|2024-01-01|2024-12-31|0|13|1|157|0|2|1|0|2|红|精装|0|1|1");
    EXPECT_EQ(flags(), "1,1,0,1,0,0");
}

// Whatever moves the highlight, the panes, the record box and "发订" go with it: the one
// marked row is the item both panes show, and sending sends that item and no other.
TEST_F(OrdSend, EveryWayOfMovingBringsTheHighlightedItemIntoThePanesAndSendSendsIt)
{
    openCatalogue();
    SpdGrid *g = list->spdBookInfo;
    ASSERT_EQ(g->operationMode(), SpdOpMode::Single);
    // Slots up to the upper bound may be out of use and are skipped. The numbers are joined, so a
    // second item left in a pane shows up in the comparison.
    const auto only = [](const RecArray<OrdItem> &items) {
        QStringList nos;
        for (int i = 1; i <= items.upperBound(); ++i)
            if (items[i].InUse)
                nos << udtGetValueItem(items[i].Props, "AsordNo").Text;
        return nos.join(u',');
    };
    // Typing goes to whatever has the focus, so the dialog must be active and its value field
    // clicked first. The dialog is closed again so that the next keys reach the grid.
    const auto findText = [&](const char *text) {
        clickTool(w, QStringLiteral("tbMain"), QStringLiteral("cmdFindText"));
        frmOrdFindText *f = w->findTextDialog();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        clickOn(f->cmbValue);
        retype(QString::fromUtf8(text));
        clickOn(f->cmdFind);
        clickOn(f->cmdCancel);
    };
    // Hidden columns at the right are passed over, because the End key stops at the last column
    // shown.
    int lastCol = g->maxCols();
    while (lastCol > 1 && g->colHidden(lastCol))
        --lastCol;
    // The order matters, as each move starts where the one before it ended: Ctrl+Home puts the
    // highlight on row 1, from whose end Tab goes on to row 2. Together the moves visit all six
    // rows once.
    const struct
    {
        const char *what;
        std::function<void()> move;
        int row;
    } moves[] = {
        { "a click", [&] { clickRow(3); }, 3 },
        { "Ctrl+End", [&] { pressKey(Qt::Key_End, Qt::ControlModifier); }, 6 },
        { "Ctrl+Home", [&] { pressKey(Qt::Key_Home, Qt::ControlModifier); }, 1 },
        { "Tab past the row's end",
            [&] {
                pressKey(Qt::Key_End);
                // A failed ASSERT leaves the lambda and not the test; the check of the active row
                // after the move then stops the loop.
                ASSERT_EQ(g->activeCol(), lastCol) << "on the row's last shown cell";
                ASSERT_EQ(g->activeRow(), 1);
                pressKey(Qt::Key_Tab);
            },
            2 },
        { "a find hit", [&] { findText("S-5"); }, 5 },
        { "a click after the find", [&] { clickRow(4); }, 4 },
    };
    // The expected states as one digit per item, gathered over the moves. After the first, on row
    // 3, it reads "001000", so sending a neighbour or a row sent earlier would not go unnoticed.
    QString sent = QStringLiteral("000000");
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        QCoreApplication::processEvents();
        ASSERT_EQ(g->activeRow(), m.row);
        EXPECT_EQ(g->selectedRows(), QList<int> { m.row }) << "the found row alone is marked";
        EXPECT_EQ(list->CurIndex(), m.row);
        EXPECT_EQ(only(list->m_udtCurItems), no(m.row));
        EXPECT_EQ(only(list->m_frmInfo->shownItems()), no(m.row)) << "the header pane";
        EXPECT_EQ(only(list->m_frmSubInfo->shownItems()), no(m.row)) << "the subscriber pane";
        EXPECT_EQ(w->command(QStringLiteral("edtDataSet"))->toolText(), QStringLiteral("%1/6").arg(m.row));
        // Drops the boxes of earlier moves, so that exactly one question is expected each time.
        boxes->clear();
        tool("cmdSend", MsgButton::Yes);
        EXPECT_EQ(boxes->texts(), QStringList { kAsk });
        sent[m.row - 1] = u'1';
        EXPECT_EQ(flags().remove(u','), sent) << "only the highlighted item was sent";
        EXPECT_EQ(itemState(m.row), "已发订") << "the item the panes hold";
    }
}

TEST_F(OrdSend, ThreeMarkedItemsSentAtOnceInExtendedSelectionMode)
{
    openCatalogue();
    markRows({ 1, 2, 4 });
    tool("cmdSend", MsgButton::Yes);
    // One question covers all the marked rows, where single selection asked three times for the
    // same result.
    EXPECT_EQ(boxes->texts(), QStringList { kAsk });
    expectThreeSent();
}

// Sending is all or nothing: the refusal comes at the third marked row, when the first two have
// already been processed.
TEST_F(OrdSend, NoOrAFailureAtTheThirdRowChangesNothing)
{
    openCatalogue();
    markRows({ 1, 2, 4 });
    tool("cmdSend", MsgButton::No);
    EXPECT_EQ(boxes->texts(), QStringList { kAsk });
    EXPECT_EQ(flags(), "0,0,0,0,0,0");
    EXPECT_EQ(catalogueFlag(), "0");

    // The trigger refuses inserts for S-4, so S-1 and S-2 get through first and their changes have
    // to be rolled back.
    refuseSettingsOf("S-4", onPostgres());
    tool("cmdSend", MsgButton::Yes);
    // The count includes the question answered with No: two questions and one error.
    ASSERT_EQ(boxes->texts().size(), 3) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(boxes->texts()[2], "数据库操作出错，请与系统管理员联系！") << "the refusal is reported once";
    EXPECT_EQ(flags(), "0,0,0,0,0,0");
    // The old row of S-4 must survive as well, although a successful send replaces it.
    EXPECT_EQ(rows("SELECT asord_no, begin_date FROM m_peri_chk_cfg WHERE peri_ord_year='202401'"),
        "S-4|2020-01-01");
    EXPECT_EQ(rows("SELECT count(*) FROM m_peri_ord_detl WHERE chk_bgn_date IS NOT NULL"), "1")
        << "only the 2023 line";
    // The grid and the tree must not run ahead of the database and show the first two rows as
    // sent.
    EXPECT_EQ(states(), "未发订,未发订,未发订,未发订,未发订,未发订");
    EXPECT_EQ(catalogueFlag(), "0");
    EXPECT_EQ(pictures(), "UnSendCata/UnSendSelected");
}

TEST_F(OrdSend, UnsendingOneOfTwoKeepsTheCatalogueSentAndTheLastUnsendsIt)
{
    openCatalogue();
    markRows({ 1, 2 });
    tool("cmdSend", MsgButton::Yes);
    ASSERT_EQ(flags(), "1,1,0,0,0,0");

    markRows({ 1 });
    tool("cmdUnSend", MsgButton::No);
    EXPECT_EQ(flags(), "1,1,0,0,0,0");
    tool("cmdUnSend", MsgButton::Yes);
    // The question answered with No is recorded too, hence two for unsending.
    EXPECT_EQ(boxes->texts(), (QStringList { kAsk, kAskUnsend, kAskUnsend }));
    EXPECT_EQ(flags(), "0,1,0,0,0,0");
    EXPECT_EQ(states(), "未发订,已发订,未发订,未发订,未发订,未发订");
    EXPECT_EQ(lineSettings(kPubl, kYear, "S-1"), "");
    EXPECT_EQ(
        lineSettings(kPubl, kYear, "S-2"), "L1|2024-01-01|2024-12-31|0|13|1|157|0|2|1|0|2|红|精装|0|1|1");
    // S-2 is still sent, so the catalogue's flag and pictures must not change with the first
    // unsend.
    EXPECT_EQ(catalogueFlag(), "1");
    EXPECT_EQ(pictures(), "SendCata/SendSelected");

    // the last sent item: the catalogue and its node are unsent
    list->setMultiSelected(false);
    clickRow(2);
    tool("cmdUnSend", MsgButton::Yes);
    EXPECT_EQ(flags(), "0,0,0,0,0,0");
    EXPECT_EQ(lineSettings(kPubl, kYear, "S-2"), "");
    EXPECT_EQ(catalogueFlag(), "0");
    EXPECT_EQ(pictures(), "UnSendCata/UnSendSelected");
    // a send after an unsend builds the settings anew
    tool("cmdSend", MsgButton::Yes);
    // The values are taken from the 2023 line again. Unsending left that line alone, so the volume
    // is 13 once more and not 14.
    EXPECT_EQ(
        lineSettings(kPubl, kYear, "S-2"), "L1|2024-01-01|2024-12-31|0|13|1|157|0|2|1|0|2|红|精装|0|1|1");
}

TEST_F(OrdSend, AFailureWhileUnsendingLeavesEveryLineTheGridAndTheTreeAsTheyWere)
{
    openCatalogue();
    markRows({ 1, 2, 4 });
    tool("cmdSend", MsgButton::Yes);
    expectThreeSent();
    // Kept for comparison after each refusal, when every settings row must be back under the same
    // number, location and date.
    const QString settingsBefore = rows("SELECT asord_no, location, begin_date FROM m_peri_chk_cfg WHERE "
                                        "peri_ord_year='202401' ORDER BY asord_no, location");
    // a statement the server refuses: a row's settings late in the run, or the header at its end
    const struct
    {
        const char *what;
        QList<int> marked; // empty: row 4 alone in single selection, its item held by the panes
        const char *table, *event, *condition;
    } cases[] = {
        { "the settings of the third marked row", { 1, 2, 4 }, "m_peri_chk_cfg", "delete",
            "old.asord_no = 'S-4'" },
        { "the catalogue's header", { 1, 2, 4 }, "m_peri_ord_lst", "update", "new.peri_ord_flag = '0'" },
        { "the settings of the one row", {}, "m_peri_chk_cfg", "delete", "old.asord_no = 'S-4'" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.marked.isEmpty()) {
            list->setMultiSelected(false);
            clickRow(4);
        } else {
            markRows(c.marked);
        }
        const QString table = QString::fromLatin1(c.table), event = QString::fromLatin1(c.event);
        const QString condition = QString::fromLatin1(c.condition);
        if (onPostgres()) {
            // A PostgreSQL trigger that runs before a delete has to return old. There new is null,
            // and returning null would silently skip the delete for the rows that are not meant to
            // be refused.
            ordertest::run(QStringLiteral("create function t_refuse() returns trigger language plpgsql as $$ "
                                          "begin if %1 then raise exception 'refused'; end if; "
                                          "if tg_op = 'DELETE' then return old; end if; return new; end $$")
                               .arg(condition));
            ordertest::run(QStringLiteral("create trigger t_refuse before %1 on %2 for each row execute "
                                          "function t_refuse()")
                               .arg(event, table));
        } else {
            // SQLite takes the condition and the refusal in the trigger itself, so no function is
            // needed.
            ordertest::run(QStringLiteral("create trigger t_refuse before %1 on %2 when %3 begin select "
                                          "raise(abort, 'refused'); end")
                               .arg(event, table, condition));
        }
        boxes->clear();
        tool("cmdUnSend", MsgButton::Yes);
        ASSERT_EQ(boxes->texts().size(), 2) << boxes->texts().join(u'|').toStdString();
        EXPECT_EQ(boxes->texts()[0], kAskUnsend);
        EXPECT_EQ(boxes->texts()[1], "数据库操作出错，请与系统管理员联系！") << "reported once";
        // the rows unsent earlier in the run are sent again, with their settings
        expectThreeSent();
        EXPECT_EQ(
            rows("SELECT asord_no, location, begin_date FROM m_peri_chk_cfg WHERE peri_ord_year='202401' "
                 "ORDER BY asord_no, location"),
            settingsBefore);
        if (!c.marked.isEmpty()) {
            // With the marks still there, the user can repeat the command on the same rows.
            EXPECT_EQ(list->spdBookInfo->selectedRows(), c.marked) << "the marks stay";
        }
        // Cascade takes the trigger away with its function. The next case creates both under the
        // same names, and the last run must go through unhindered.
        if (onPostgres())
            ordertest::run(QStringLiteral("drop function t_refuse() cascade"));
        else
            ordertest::run(QStringLiteral("drop trigger t_refuse"));
    }
    // without the refusal the same run goes through
    markRows({ 1, 2, 4 });
    tool("cmdUnSend", MsgButton::Yes);
    EXPECT_EQ(flags(), "0,0,0,0,0,0");
    EXPECT_EQ(catalogueFlag(), "0");
    EXPECT_EQ(pictures(), "UnSendCata/UnSendSelected");
}

TEST_F(OrdSend, TheDatabaseDecidesWhatIsSentAndUnsent)
{
    openCatalogue();
    // another workstation began S-3's check-in after this grid was filled
    setFlag(kPubl, kYear, "S-3", "2");
    addSettings({ kPubl, kYear, "S-3", "L1", "2024-01-01", "2024-12-31", "1", 3 });
    const QString begun = lineSettings(kPubl, kYear, "S-3");
    // S-1 can be sent and S-3 cannot. The row that is passed over must neither stop the other nor
    // raise an error.
    markRows({ 1, 3 });
    tool("cmdSend", MsgButton::Yes);
    EXPECT_EQ(flags(), "1,0,2,0,0,0");
    EXPECT_EQ(lineSettings(kPubl, kYear, "S-3"), begun);
    EXPECT_EQ(list->spdBookInfo->text(kOrdColStatus, 3), "未发订") << "only the rows sent change";

    // S-1 goes into check-in elsewhere too: its 已发订 row is not unsent
    setFlag(kPubl, kYear, "S-1", "2");
    // Both marked rows are in state 2 by now, so nothing is unsent, although the cell of S-1 still
    // reads 已发订.
    tool("cmdUnSend", MsgButton::Yes);
    EXPECT_EQ(flags(), "2,0,2,0,0,0");
    EXPECT_EQ(lineSettings(kPubl, kYear, "S-1"), firstTimeSettings("L1", "2024", 3));
    EXPECT_EQ(list->spdBookInfo->text(kOrdColStatus, 1), "已发订");
    // Lines in check-in keep the catalogue sent, even though no line has the state 1 any more.
    EXPECT_EQ(catalogueFlag(), "1");

    // reopened, the rows show 开始签收; unsending them changes nothing, nor the items' states
    reopen();
    EXPECT_EQ(states(), "开始签收,未发订,开始签收,未发订,未发订,未发订");
    markRows({ 1, 3 });
    tool("cmdUnSend", MsgButton::Yes);
    // The same command is tried again in single selection, where the panes hold the item and its
    // own state could be changed wrongly.
    list->setMultiSelected(false);
    clickRow(3);
    ASSERT_EQ(itemState(3), "开始签收");
    tool("cmdUnSend", MsgButton::Yes);
    EXPECT_EQ(flags(), "2,0,2,0,0,0");
    EXPECT_EQ(states(), "开始签收,未发订,开始签收,未发订,未发订,未发订");
    EXPECT_EQ(itemState(3), "开始签收") << "the item the panes hold keeps its state";
    EXPECT_EQ(lineSettings(kPubl, kYear, "S-3"), begun);
    EXPECT_EQ(catalogueFlag(), "1");
}

TEST_F(OrdSend, ASentItemSavedAgainKeepsItsStateAndSettings)
{
    openCatalogue();
    clickRow(2);
    tool("cmdSend", MsgButton::Yes);
    // Taken after sending, so that the values written by it can be compared with those after the
    // save.
    const QString params = lineParameters(kPubl, kYear, "S-2");
    const QString settings = lineSettings(kPubl, kYear, "S-2");
    // The state is the last column of the parameters, so the ending "|1" proves that S-2 really
    // was sent before it is saved.
    ASSERT_TRUE(params.endsWith("|1")) << params.toStdString();

    const QString key = list->spdBookInfo->text(list->keyCol(), 2);
    OrdItem item;
    // The item is loaded, changed and stored through the list itself, without the panes, so that
    // the remark is the one property altered.
    ASSERT_EQ(list->intLoadOrdItems(kPubl, kYear, "S-2", item, key), 0);
    udtSetValueItem(
        item.Props, QStringLiteral("新备注"), QStringLiteral("新备注"), QString(), QStringLiteral("Remark"));
    item.ItemState = 2;
    ASSERT_EQ(list->intStoreOneItem(item, false, false), 0) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(
        rows("SELECT remark FROM m_peri_ord_detl WHERE peri_ord_year='202401' AND asord_no='S-2'"), "新备注");
    // Storing the item must not write check-in parameters back as empty or reset the state to
    // unsent.
    EXPECT_EQ(lineParameters(kPubl, kYear, "S-2"), params);
    EXPECT_EQ(lineSettings(kPubl, kYear, "S-2"), settings);
}

TEST_F(OrdSend, StateTextsGoIntoTheRowsOfTheirItems)
{
    openCatalogue();
    SpdGrid *g = list->spdBookInfo;
    // the grid sorted the other way round, the states changed since it was filled
    g->sortRows(list->lngFieldCol("AsordNo"), false);
    ASSERT_EQ(g->text(list->lngFieldCol("AsordNo"), 1), "S-6");
    const std::pair<int, const char *> changed[]
        = { { 1, "1" }, { 2, "2" }, { 3, "3" }, { 4, "9" }, { 5, "" } };
    for (const auto &[n, flag] : changed)
        setFlag(kPubl, kYear, no(n), QString::fromLatin1(flag));
    // A text that no state has. It shows whether the cell was really left alone for the empty
    // state of S-5.
    g->setText(kOrdColStatus, 2, "旧"); // S-5's row
    w->subShowOrdFlag(1, kPubl, kYear, list);
    EXPECT_EQ(states(), "未发订,旧,未发订,签收完成,开始签收,已发订")
        << "an unknown or empty state leaves the cell";

    // mode 2 fills only empty cells of the active document, one row at a time
    g->setText(kOrdColStatus, 1, "");
    g->setText(kOrdColStatus, 4, "");
    g->setText(kOrdColStatus, 5, "开始签收，未完成（已订2期，已签1期）");
    // S-2 is in row 5, which holds a progress text. Its state would now read 已发订, so the unchanged
    // text proves that a filled cell is not overwritten.
    setFlag(kPubl, kYear, "S-2", "1");
    // Mode 2 finds its list through the active document, so no keys and no list are passed.
    w->subShowOrdFlag(2, QString(), QString(), nullptr);
    EXPECT_EQ(states(), "未发订,旧,未发订,签收完成,开始签收，未完成（已订2期，已签1期）,已发订");
    // Drawing must be switched on again afterwards, or the grid would stay frozen for the user.
    EXPECT_TRUE(g->redraw());
    // any other mode does nothing
    g->setText(kOrdColStatus, 1, "");
    w->subShowOrdFlag(3, kPubl, kYear, list);
    EXPECT_EQ(g->text(kOrdColStatus, 1), "");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
}

TEST_F(OrdSend, OnlyAMarkedSentRowCountsAsSentForDeletion)
{
    openCatalogue();
    // State 1 counts as sent here and state 2 does not: S-3 in check-in is there to tell the two
    // apart.
    for (int n : { 2, 5 })
        setFlag(kPubl, kYear, no(n), "1");
    setFlag(kPubl, kYear, "S-3", "2");
    reopen();
    ASSERT_EQ(states(), "未发订,已发订,开始签收,未发订,已发订,未发订");
    struct Case
    {
        QList<int> marked;
        bool sent;
        int row;
    };
    // The row handed back is the first sent one among the marks, 2 for { 2, 5 }, and 0 if there is
    // none.
    const Case cases[]
        = { { { 2, 5 }, true, 2 }, { { 5 }, true, 5 }, { { 1, 3, 4 }, false, 0 }, { { 3 }, false, 0 } };
    for (const Case &c : cases) {
        markRows(c.marked);
        // Starts at -1 so that the 0 for "none found" is seen to be written by the call.
        int row = -1;
        EXPECT_EQ(w->blnSelHasSentOrder(row), c.sent) << c.marked.size();
        EXPECT_EQ(row, c.row) << c.marked.size();
    }
    // a single-selection grid: the active row counts only through its mark
    list->setMultiSelected(false);
    clickRow(4);
    int row = -1;
    // Row 5 is sent and now active, but its mark is taken away, so it must not count.
    list->spdBookInfo->setActiveCell(list->lngFieldCol("Title"), 5);
    list->spdBookInfo->setRowSelected(5, false);
    EXPECT_FALSE(w->blnSelHasSentOrder(row));
    EXPECT_EQ(row, 0);

    // with the subscription-catalogue document in front nothing counts and nothing runs
    w->subShowDataForm(QStringLiteral("AsordMain"), QStringLiteral("征订明细"), 0, QString(), false, false);
    ASSERT_EQ(w->ActiveFormInfo().DocForm->FormType(), 0);
    row = -1;
    EXPECT_FALSE(w->blnSelHasSentOrder(row));
    EXPECT_EQ(row, -1) << "row is not touched";
    // The commands are dispatched directly, because clickTool insists on an enabled button. No box
    // may appear, not even the question.
    for (const char *key : { "cmdSend", "cmdUnSend", "cmdShowFlag" })
        w->dispatch(w->command(QString::fromLatin1(key)));
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
}

TEST_F(OrdSend, TheCheckInProgressReplacesTheStatesOfLinesInCheckIn)
{
    // every item ordered one copy
    QStringList twentyFour;
    for (int i = 1; i <= 24; ++i)
        twentyFour << QString::number(i);
    setFlag(kPubl, kYear, "S-1", "1");
    // S-1 has an issue with its copy, yet it is merely sent and not in check-in, so its text must
    // not be replaced.
    addIssues(kPubl, kYear, "S-1", 1000, { "1" }, { 1 });
    setFlag(kPubl, kYear, "S-2", "2");
    // Three copies for 24 issues: the first three issues are complete and the other 21 have none.
    addIssues(kPubl, kYear, "S-2", 1100, twentyFour, { 1, 1, 1 });
    setFlag(kPubl, kYear, "S-3", "3");
    addIssues(kPubl, kYear, "S-3", 1200, twentyFour.mid(0, 12), QList<int>(12, 1));
    // The places are added in reverse, so A1 before B2 in the result comes from sorting and not
    // from the order of insertion.
    addPlace(kPubl, kYear, "S-3", "L1", "D2", "B2");
    addPlace(kPubl, kYear, "S-3", "L1", "D1", "A1");
    // S-4 is in check-in without any expected issue. Its progress text would be empty, so the cell
    // keeps 开始签收.
    setFlag(kPubl, kYear, "S-4", "2");
    setFlag(kPubl, kYear, "S-5", "2");
    // One of the two issues is counted as complete. S-2 shows that an issue with the one ordered
    // copy counts, so the issue with two copies is the one that does not.
    addIssues(kPubl, kYear, "S-5", 1300, { "1", "2" }, { 2, 1 });
    openCatalogue();
    const QString before = "已发订,开始签收,签收完成,开始签收,开始签收,未发订";
    ASSERT_EQ(states(), before);

    tool("cmdShowFlag", MsgButton::No);
    EXPECT_EQ(states(), before);
    tool("cmdShowFlag", MsgButton::Yes);
    EXPECT_EQ(boxes->texts(), QStringList(2, "是否确认显示签收信息"));
    EXPECT_EQ(states(),
        "已发订,开始签收，未完成（已订24期，已签3期）,签收完成，排架号：A1，B2,开始签收,"
        "开始签收，未完成（已订2期，已签1期）,未发订");
    EXPECT_TRUE(list->spdBookInfo->redraw());
    EXPECT_EQ(flags(), "1,2,3,2,2,0") << "the view writes nothing";

    // a failed read is reported once and leaves the cells as they were
    const QString shown = states();
    // Without the table of copies the progress cannot be read, which forces the failure.
    ordertest::run("DROP TABLE m_peri_item");
    tool("cmdShowFlag", MsgButton::Yes);
    // Three questions from the three clicks and a single error, however many rows were to be read.
    EXPECT_EQ(boxes->texts().size(), 4) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(states(), shown);
    EXPECT_TRUE(list->spdBookInfo->redraw());
}

} // namespace sendwindow
