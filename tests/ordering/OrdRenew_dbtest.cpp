// Renewing past years' order catalogues from the order workspace as a user does it: the
// tree's renew command clicked, the renewal dialog filled in with clicks and typing, the
// run started and its questions answered; the new year's catalogues, items and lines in the
// database afterwards, the closing messages, the abort and the refused close during a run.
#include "NewCatalogueClick.h"
#include "OrdSendTestData.h"
#include "OrderDbFixture.h"
#include "OrderLinesTestData.h"

#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "ordering/OrdCataTree.h"
#include "ordering/OrdRenew.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdRenew.h"
#include "ordering/frmOrdTree.h"
#include "platform/Database.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"
#include "support/ProcedureCalls.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace ordrenew {

using namespace ordertest;
using platform::MsgButton;

// Compared as whole strings with the texts of the boxes shown, so a changed wording in the dialog
// has to be changed here too.
const QString kFirstAsk
    = QStringLiteral("此操作将删除新年度批次下所选发行商已经存在的全部订购信息，且不可恢复，要继续嘛？");
const QString kClearAsk = QStringLiteral("新年度批次下所选发行商存在订购信息，是否删除这些订购信息？");
const QString kDone = QStringLiteral("操作成功完成！");

// The past year 2024: P1's sent batch 01 (A-1..A-3, all sent) and unsent batch 02 (B-1,
// B-2), P2's unsent batch 01 (C-1 normal, C-2 renamed, C-3 ceased, C-4 stopped). Every item
// has a subscriber L1 (3 copies, checking in), a fund line F1 and a place D1.
class OrdRenew : public OrderDbTest
{
protected:
    // The workspace is created by openWorkspace(), and dlg is fetched from it by open(). A test
    // that resets w has to call open() again before it touches dlg.
    std::unique_ptr<frmOrdManager> w;
    frmOrdRenew *dlg = nullptr;

    void SetUp() override
    {
        OrderDbTest::SetUp();
        g_intFilterType[1] = 0;
        // Right 9736 is what the renew command asks for; the last test of this class swaps it for
        // another and gets a message instead of the dialog.
        g_varRight = rightsTable({ "9736" });
        addFundSources();
        addCatalogue("P1", "202401", "1");
        addCatalogue("P1", "202402");
        addCatalogue("P2", "202401");
        addItems("P1", "202401", "A", 3, 1);
        addItems("P1", "202402", "B", 2, 11);
        addItems("P2", "202401", "C", 4, 21);
        // Brings the nine items to one known state, unsent, new and normal, before the next
        // statements set the exceptions. Run after them, it would wipe out the sent batch and the
        // title statuses.
        run("UPDATE m_peri_ord_detl SET ord_flag='0', new_ord_flag='0', peri_type='0'");
        run("UPDATE m_peri_ord_detl SET ord_flag='1' WHERE publ_code='P1' AND peri_ord_year='202401'");
        // Maps status k to item C-(k+1): 1 is renamed on C-2, 2 is ceased on C-3, 3 is stopped on
        // C-4. The same numbers index the dialog's chkType boxes.
        for (int k = 1; k <= 3; ++k)
            run(QStringLiteral("UPDATE m_peri_ord_detl SET peri_type='%1' WHERE asord_no='C-%2'")
                    .arg(k)
                    .arg(k + 1));
        for (const auto &[publ, year, no] : items())
            addLines(publ, year, no, QStringLiteral("甲"));
    }
    void TearDown() override
    {
        // The windows go first, while the rights table and the test database they may still use
        // are in place.
        w.reset();
        g_varRight = DbResult();
        OrderDbTest::TearDown();
    }

    struct Item
    {
        QString publ, year, no;
    };
    // Has to name the same items as the addItems calls in SetUp, since the lines are added from
    // this list.
    static QList<Item> items()
    {
        QList<Item> all;
        for (int i = 1; i <= 3; ++i)
            all.append({ "P1", "202401", QStringLiteral("A-%1").arg(i) });
        for (int i = 1; i <= 2; ++i)
            all.append({ "P1", "202402", QStringLiteral("B-%1").arg(i) });
        for (int i = 1; i <= 4; ++i)
            all.append({ "P2", "202401", QStringLiteral("C-%1").arg(i) });
        return all;
    }
    static void addLines(const QString &publ, const QString &year, const QString &no, const QString &label)
    {
        sendtest::addSubscriber(publ, year, no, QStringLiteral("L1"), 3, QStringLiteral("1"));
        // The region is set to the four-digit year of the batch, so a copy shows whether the
        // renewal moved it on: 2024 in the source, 2025 in the new year.
        run(QStringLiteral(
            "UPDATE m_sub_ord_lst SET peri_region='%1' WHERE publ_code='%2' AND peri_ord_year='%3' "
            "AND asord_no='%4'")
                .arg(year.left(4), publ, year, no));
        // The source carries bala_flag 0 on purpose, so that the null expected in the copy cannot
        // be a value merely taken over.
        run(QStringLiteral(
            "INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
            "fund_src_code, sub_qty, sub_amt, bala_flag) VALUES ('%1', '%2', '%3', 'L1', 'F1', 3, "
            "360, '0')")
                .arg(publ, year, no));
        sendtest::addPlace(publ, year, no, QStringLiteral("L1"), QStringLiteral("D1"), label);
    }
    // A past-year or new-year item of its own, with a price to tell it by.
    static void addItem(const QString &publ, const QString &year, const QString &no, int price,
        const QString &ordFlag = QStringLiteral("0"))
    {
        // Adds the bare item without subscriber, fund or place lines; addLines supplies those when
        // a test needs them. Prices such as 55 or 99 differ from the 10 of the fixture's items,
        // which shows afterwards which record survived.
        run(QStringLiteral(
            "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
            "peri_price, ord_flag, new_ord_flag, peri_type) VALUES ('%1', '%2', '%3', '0000000001', "
            "%4, '%5', '0', '0')")
                .arg(publ, year, no)
                .arg(price)
                .arg(ordFlag));
    }

    static QString rowsOf(const QString &sql) { return sendtest::rows(sql); }
    // Everything of the new year gone.
    static void dropNewYear()
    {
        // Lines go before items and items before catalogues, so no row is left without its parent
        // on the way. The cases of a loop call this to meet an empty new year again.
        for (const char *table : { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst",
                 "m_peri_ord_detl", "m_peri_ord_lst" })
            run(QStringLiteral("DELETE FROM %1 WHERE peri_ord_year LIKE '2025%'").arg(QLatin1String(table)));
    }
    // The items of the new year: distributor|batch|number, in that order.
    static QString newItems()
    {
        // The result is one string, columns joined by | and rows by ;, and the sorting makes it
        // comparable as a whole. No rows give an empty string.
        return rowsOf(
            "SELECT publ_code, peri_ord_year, asord_no FROM m_peri_ord_detl WHERE peri_ord_year LIKE "
            "'2025%' ORDER BY publ_code, peri_ord_year, asord_no");
    }
    static QString newCatalogues()
    {
        return rowsOf(
            "SELECT publ_code, peri_ord_year, peri_ord_flag FROM m_peri_ord_lst WHERE peri_ord_year LIKE "
            "'2025%' ORDER BY publ_code, peri_ord_year");
    }
    static QString countIn(const char *table)
    {
        return one(QStringLiteral("SELECT count(*) FROM %1 WHERE peri_ord_year LIKE '2025%'")
                       .arg(QLatin1String(table)));
    }

    // The workspace, and the dialog from the tree's renew command.
    void openWorkspace()
    {
        w = std::make_unique<frmOrdManager>();
        ASSERT_EQ(w->intLoad(), 0) << boxes->texts().join(u'|').toStdString();
        w->resize(1200, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    // Typing goes to the focused widget, so the dialog must be the active window before a test
    // uses it.
    void open()
    {
        openWorkspace();
        clickRenew();
        dlg = w->renewDialog();
        ASSERT_NE(dlg, nullptr) << boxes->texts().join(u'|').toStdString();
        ASSERT_TRUE(dlg->isVisible());
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    }
    void clickRenew()
    {
        OrdCataTree *pane = w->orderTree();
        QToolBar *bar = pane->dsTree->toolBar(QStringLiteral("HeadTB"));
        ASSERT_NE(bar, nullptr);
        QWidget *button = bar->widgetForAction(pane->dsTree->command(QStringLiteral("cmdReNew")));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(pane->dsTree->command(QStringLiteral("cmdReNew"))->isEnabled());
        // A tool bar that is too narrow hides the buttons that do not fit, and a hidden button
        // cannot be clicked.
        if (!button->isVisible()) { // the user widens the pane until the whole bar shows
            DockPane *tree = w->pane(QStringLiteral("dwOrderTree"));
            ASSERT_NE(tree, nullptr);
            w->resizeDocks({ tree }, { 700 }, Qt::Horizontal);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(button->isVisible()) << bar->width();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    int rowOf(const QString &name) const
    {
        // Rows count from 1. An unknown name is recorded as a failure and gives 0, which is no
        // data row, so the caller goes on but the test is already lost.
        for (int r = 1; r <= dlg->lstPubLst->maxRows(); ++r)
            if (dlg->lstPubLst->text(frmOrdRenew::kNameCol, r) == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return 0;
    }
    // A click on a check box or option where its box is drawn.
    static void clickBox(QAbstractButton *b)
    {
        // A check box or radio button reacts only on its indicator and label. In a wide widget the
        // centre, where a default click lands, can lie beside both.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QCoreApplication::processEvents();
    }
    static void clickHeader(SpdGrid *grid, int col)
    {
        QHeaderView *h = grid->horizontalHeader();
        // Header sections count from 0 and grid columns from 1, hence the col - 1.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2));
        QCoreApplication::processEvents();
    }
    // Toggles: a second call for the same name takes the tick away again, which is why the loops
    // ask ticked() first.
    void tick(const QString &name) { clickCell(dlg->lstPubLst, frmOrdRenew::kTickCol, rowOf(name)); }
    bool ticked(const QString &name) const
    {
        return dlg->lstPubLst->value(frmOrdRenew::kTickCol, rowOf(name)).toInt() != 0;
    }
    void tickBoth()
    {
        tick(QStringLiteral("邮局发行"));
        tick(QStringLiteral("中图公司"));
    }
    void typeInto(QLineEdit *box, const QString &text)
    {
        clickOn(box);
        retype(text);
    }
    // 2024 picked from the years, 2025 typed as the new year.
    void years()
    {
        if (dlg->cmbYear->currentText() != u"2024") {
            ASSERT_TRUE(pickComboEntry(dlg->cmbYear, QStringLiteral("2024")));
        }
        typeInto(dlg->txtYearNew, QStringLiteral("2025"));
    }
    void oneBatch(const QString &typed)
    {
        clickBox(dlg->optCataMode[1]);
        retype(typed); // the click moved the focus into the batch box
    }
    // Starts the run, the first question answered Yes and then the answers given.
    void start(const QList<MsgButton> &answers = {})
    {
        // The answers are queued before the click because the run asks its questions while clickOn
        // is still on the stack; they are used up in the order the questions come. Clearing first
        // leaves in shown() the texts of this run alone. When this returns, the run has ended.
        boxes->clear();
        boxes->answerWith(MsgButton::Yes);
        for (MsgButton b : answers)
            boxes->answerWith(b);
        clickOn(dlg->cmdOk);
    }
    QStringList shown() const { return boxes->texts(); }
};

TEST_F(OrdRenew, ByYearWithLinesCopiesTheNormalTitlesOfEveryTickedCatalogue)
{
    open();
    ASSERT_EQ(dlg->cmbYear->currentText(), QStringLiteral("2024"));
    years();
    tickBoth();
    start();
    EXPECT_EQ(shown(), QStringList({ kFirstAsk, kDone }));
    // By year, each past batch keeps its number and changes its year: 202401 becomes 202501 and
    // 202402 becomes 202502. P1's batch 01 was sent, yet its copy starts with flag 0.
    EXPECT_EQ(newCatalogues(), QStringLiteral("P1|202501|0;P1|202502|0;P2|202501|0"));
    EXPECT_EQ(newItems(),
        QStringLiteral("P1|202501|A-1;P1|202501|A-2;P1|202501|A-3;P1|202502|B-1;P1|202502|B-2;"
                       "P2|202501|C-1"));
    // a sent source arrives unsent as a renewal; an unsent one keeps its flag
    EXPECT_EQ(
        rowsOf("SELECT asord_no, ord_flag, new_ord_flag, end_ord_flag, resp_wkr, peri_price FROM "
               "m_peri_ord_detl WHERE peri_ord_year LIKE '2025%' AND asord_no IN ('A-1','B-1') ORDER BY "
               "asord_no"),
        QStringLiteral("A-1|0|1|0|T001|10;B-1|0|0|0|T001|10"));
    EXPECT_EQ(rowsOf("SELECT DISTINCT peri_region FROM m_sub_ord_lst WHERE peri_ord_year LIKE '2025%'"),
        QStringLiteral("2025"));
    // Six items were copied and each source has one line in each of these tables. A count of 9
    // would mean that the lines of the three skipped titles came along.
    for (const char *table : { "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
        EXPECT_EQ(countIn(table), "6") << table;
    // the fund lines of the new year are orders no settlement has charged
    EXPECT_EQ(rowsOf("SELECT sub_qty, sub_amt, coalesce(bala_flag, 'null') FROM m_peri_sub_fund_out WHERE "
                     "peri_ord_year='202501' AND asord_no='A-2'"),
        QStringLiteral("3|360|null"));
    // The run leaves one log entry with the past and the new year in its two data fields.
    EXPECT_EQ(one("SELECT DATA1 || '/' || DATA2 FROM LOG_DETL WHERE LOG_TYPE='50020'"),
        QStringLiteral("2024/2025"));
    EXPECT_EQ(one("SELECT LOG_NAME FROM LOG_TYPE WHERE LOG_TYPE='50020'"), QStringLiteral("往年批量续订"));
    EXPECT_FALSE(dlg->m_blnRunning);
    EXPECT_TRUE(dlg->cmdOk->isEnabled());
    EXPECT_FALSE(dlg->cmdAbort->isEnabled());
    // the tree shows the new catalogues
    clickNode(w->orderTree()->trvOrderList(), w->orderTree()->nodeByKey(QStringLiteral("PP1")));
    EXPECT_NE(w->orderTree()->nodeByKey(QStringLiteral("APP1202502")), nullptr);
}

TEST_F(OrdRenew, OneBatchWithoutLinesPutsEveryPastBatchIntoTheTypedBatch)
{
    open();
    years();
    oneBatch(QStringLiteral("3"));
    clickBox(dlg->chkData);
    // Box 2 adds the ceased titles, so C-3 joins C-1 while C-2 and C-4 stay out.
    clickBox(dlg->chkType[2]);
    tickBoth();
    start();
    EXPECT_EQ(shown(), QStringList({ kFirstAsk, kDone }));
    // The single digit typed is padded: 3 gives batch 202503. P1's two past batches end in one
    // catalogue, and as their numbers do not overlap no item question comes up.
    EXPECT_EQ(newCatalogues(), QStringLiteral("P1|202503|0;P2|202503|0"));
    EXPECT_EQ(newItems(),
        QStringLiteral("P1|202503|A-1;P1|202503|A-2;P1|202503|A-3;P1|202503|B-1;P1|202503|B-2;"
                       "P2|202503|C-1;P2|202503|C-3"));
    for (const char *table : { "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
        EXPECT_EQ(countIn(table), "0") << table;
}

// One setting of the dialog's filters with the items it lets through. types[k - 1] belongs to
// chkType[k], as the normal titles in box 0 cannot be unticked.
struct FilterCase
{
    const char *name;
    bool types[3]; // 改名刊, 停刊, 停订刊
    bool exist;
    const char *expected;
};

TEST_F(OrdRenew, TitleStatusesAndTheSubscriptionCatalogueChooseTheItems)
{
    // the 2025 subscription catalogue lists A-1 and B-1 of P1, nothing of P2
    run("INSERT INTO peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) VALUES ('P1', "
        "'202501', "
        "'2024-11-30', '全年征订')");
    for (const char *no : { "A-1", "B-1" })
        run(QStringLiteral("INSERT INTO peri_asord_detl (publ_code, publ_year_month, asord_no) VALUES ('P1', "
                           "'202501', '%1')")
                .arg(QLatin1String(no)));
    // With the subscription catalogue checked, P1's five normal items shrink to the two it lists,
    // although every status is ticked. In the other cases P2 is used because its four items differ
    // in status and nothing else.
    const FilterCase cases[] = {
        { "normal only", { false, false, false }, false, "P2|202503|C-1" },
        { "all four", { true, true, true }, false,
            "P2|202503|C-1;P2|202503|C-2;P2|202503|C-3;P2|202503|C-4" },
        { "normal and stopped", { false, false, true }, false, "P2|202503|C-1;P2|202503|C-4" },
        { "renamed and ceased", { true, true, false }, false, "P2|202503|C-1;P2|202503|C-2;P2|202503|C-3" },
        { "in the catalogue", { true, true, true }, true, "P1|202503|A-1;P1|202503|B-1" },
    };
    open();
    years();
    oneBatch(QStringLiteral("03"));
    for (const FilterCase &c : cases) {
        // The dialog stays open through the loop and every case writes to batch 202503. Without
        // the clean-up the second case would meet the catalogue of the first and ask about it.
        dropNewYear();
        // The boxes keep their state from the case before, so a box is clicked only when it
        // differs from what this case wants.
        for (int k = 1; k <= 3; ++k)
            if (dlg->chkType[k]->isChecked() != c.types[k - 1])
                clickBox(dlg->chkType[k]);
        if (dlg->chkExist->isChecked() != c.exist)
            clickBox(dlg->chkExist);
        // P1 only when the catalogue is checked, P2 only otherwise
        const bool p1 = c.exist;
        if (ticked(QStringLiteral("邮局发行")) != p1)
            tick(QStringLiteral("邮局发行"));
        // The comparison is the reverse of the one above: P2 is to be ticked exactly when P1 is
        // not, so equality with p1 means a click is due.
        if (ticked(QStringLiteral("中图公司")) == p1)
            tick(QStringLiteral("中图公司"));
        start();
        EXPECT_EQ(shown(), QStringList({ kFirstAsk, kDone })) << c.name;
        EXPECT_EQ(newItems(), QString::fromUtf8(c.expected)) << c.name;
    }
}

// One way of treating a catalogue that already exists in the new year. optWay 0 asks, 1 keeps, 2
// overwrites and 3 stops; answer is used with way 0 alone.
struct ExistCase
{
    const char *name;
    int way; // optWay index
    MsgButton answer; // to the question of way 0
    const char *items; // of P2 202501 afterwards: number|price
    bool done; // the success message shown
};

TEST_F(OrdRenew, AnExistingCatalogueIsKeptOverwrittenOrStopsTheRun)
{
    // Before each run P2's 202501 holds C-1 at 99 and X-9 at 5. Keeping leaves both untouched, so
    // C-1 is not refreshed. Overwriting replaces the whole catalogue: C-1 comes back at 10 and
    // X-9, which has no source, is gone. Stopping leaves the rows as keeping does but without the
    // success message.
    const ExistCase cases[] = {
        { "asked, keep", 0, MsgButton::Yes, "C-1|99;X-9|5", true },
        { "asked, overwrite", 0, MsgButton::No, "C-1|10", true },
        { "asked, stop", 0, MsgButton::Cancel, "C-1|99;X-9|5", false },
        { "keep", 1, MsgButton::NoButton, "C-1|99;X-9|5", true },
        { "overwrite", 2, MsgButton::NoButton, "C-1|10", true },
        { "stop", 3, MsgButton::NoButton, "C-1|99;X-9|5", false },
    };
    for (const ExistCase &c : cases) {
        w.reset();
        dropNewYear();
        addCatalogue("P2", "202501");
        addItem("P2", "202501", "C-1", 99);
        addItem("P2", "202501", "X-9", 5);
        open();
        years();
        tick(QStringLiteral("中图公司"));
        clickBox(dlg->optWay[c.way]);
        // The new year is not empty, so the run first offers to clear it. No is given so that the
        // old catalogue is still there for the way under test.
        QList<MsgButton> answers { MsgButton::No }; // the new year is not cleared first
        if (c.way == 0)
            answers << c.answer;
        start(answers);
        const QString question
            = QStringLiteral("存在发行商[中图公司]，年度批次[202501]的订单，是否保留原有？");
        EXPECT_EQ(shown().contains(question), c.way == 0)
            << c.name << " " << shown().join(u'|').toStdString();
        EXPECT_EQ(shown().contains(kDone), c.done) << c.name;
        EXPECT_EQ(rowsOf("SELECT asord_no, peri_price FROM m_peri_ord_detl WHERE publ_code='P2' AND "
                         "peri_ord_year='202501' ORDER BY asord_no"),
            QString::fromUtf8(c.items))
            << c.name;
        // A stopped run is logged as well.
        EXPECT_EQ(one("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50020'"), "1") << c.name;
        // Empties the log for the next round, whose count is expected to be 1 again.
        run("DELETE FROM LOG_DETL");
    }
}

TEST_F(OrdRenew, TheSameNumberFromTwoPastBatchesMeetsTheItemQuestion)
{
    // B-1 also in batch 01, dearer and with a place of its own
    addItem("P1", "202401", "B-1", 55);
    // The label differs from that of the B-1 in batch 02, so price and label together show whether
    // item and lines came from the same source.
    addLines("P1", "202401", "B-1", QStringLiteral("乙"));
    const struct
    {
        const char *name;
        MsgButton answer;
        const char *expected; // price|label of the copy, or nothing at all
    } cases[] = {
        { "keep", MsgButton::Yes, "55|乙" },
        { "overwrite", MsgButton::No, "10|甲" },
        { "stop", MsgButton::Cancel, "" },
    };
    open();
    years();
    oneBatch(QStringLiteral("7"));
    tick(QStringLiteral("邮局发行"));
    for (const auto &c : cases) {
        dropNewYear();
        // The new year was just emptied, so the clearing question does not come up and this answer
        // goes to the item question.
        start({ c.answer });
        EXPECT_TRUE(shown().contains(
            QStringLiteral("存在发行商[邮局发行]，年度批次[202507]，征订号[B-1]的订购明细，是否保留原有？")))
            << c.name;
        // The join gives one row per place of the item, so a line left behind by an overwritten
        // copy would show as a second row.
        EXPECT_EQ(
            rowsOf("SELECT d.peri_price, p.label FROM m_peri_ord_detl d JOIN m_peri_ord_dist_lst p ON "
                   "p.publ_code=d.publ_code AND p.peri_ord_year=d.peri_ord_year AND p.asord_no=d.asord_no "
                   "WHERE d.peri_ord_year='202507' AND d.asord_no='B-1'"),
            QString::fromUtf8(c.expected))
            << c.name;
        // The five are A-1 to A-3, B-1 counted once, and B-2. After a stop even the A items,
        // copied before the question, are gone.
        EXPECT_EQ(one("SELECT count(*) FROM m_peri_ord_detl WHERE peri_ord_year='202507'"),
            c.answer == MsgButton::Cancel ? "0" : "5")
            << c.name;
    }
}

TEST_F(OrdRenew, AnAbortRightAfterAnOverwriteKeepsTheTargetOldOrNew)
{
    // B-1 also in batch 01, dearer and with a place of its own
    addItem("P1", "202401", "B-1", 55);
    addLines("P1", "202401", "B-1", QStringLiteral("乙"));
    // In the catalogue case the abort falls between the catalogue's replacement and its first
    // item, so the new catalogue stands empty. In the item case A-1 to A-3 and the first B-1 are
    // in when the second B-1 replaces it; the count stays at 4, since the replaced copy is not
    // counted twice, and B-2 is no longer reached.
    const struct
    {
        const char *name;
        const char *deletion; // the procedure of the overwrite
        bool catalogue; // a catalogue overwritten, else an item
        const char *expected; // what the new year holds afterwards
        const char *closing;
    } cases[] = {
        { "catalogue", "delete02_m_peri_ord_lst", true, "P2|202501|0",
            "续订已中止：已复制订购目录1个，订购明细0条。" },
        { "item", "delete02_m_peri_ord_detl", false,
            "P1|202507|A-1;P1|202507|A-2;P1|202507|A-3;P1|202507|B-1",
            "续订已中止：已复制订购目录1个，订购明细4条。" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.reset();
        dropNewYear();
        if (c.catalogue) {
            addCatalogue("P2", "202501");
            addItem("P2", "202501", "X-9", 5);
        }
        open();
        years();
        if (c.catalogue) {
            tick(QStringLiteral("中图公司"));
            // This way overwrites without asking, so the one queued answer is spent on the
            // clearing question. In the item case the new year is empty and the same answer
            // reaches the item question.
            clickBox(dlg->optWay[2]); // 覆盖原有记录
        } else {
            oneBatch(QStringLiteral("7"));
            tick(QStringLiteral("邮局发行"));
        }
        // the user clicks the abort button while the overwrite's deletion runs: the click
        // is taken at the next yield
        ProcedureCalls calls({ QString::fromLatin1(c.deletion) });
        // Makes sure the procedure name was recognised; otherwise the abort would not be clicked
        // and the run would simply finish.
        ASSERT_EQ(calls.watched(), 1);
        // The click is posted, not made on the spot: the callback still runs inside the database
        // call, and the timer puts the click off until the run next lets events through.
        calls.afterCall(
            [&](const QString &) { QTimer::singleShot(0, dlg->cmdAbort, [&] { clickOn(dlg->cmdAbort); }); });
        // No: the new year is not cleared first (catalogue), the copy overwrites the first (item)
        start({ MsgButton::No });
        // One entry means that the deletion ran a single time, so the abort came after the very
        // overwrite the case is about.
        EXPECT_EQ(calls.names(), QStringList { QString::fromLatin1(c.deletion) });
        EXPECT_TRUE(shown().contains(QString::fromUtf8(c.closing))) << shown().join(u'|').toStdString();
        if (c.catalogue) {
            EXPECT_EQ(newCatalogues(), QString::fromUtf8(c.expected));
            EXPECT_EQ(newItems(), QString()) << "the old items went with the old catalogue";
        } else {
            EXPECT_EQ(newItems(), QString::fromUtf8(c.expected));
            // Old or new, but whole: the abort must not leave the first copy deleted without the
            // second, nor the item without its place.
            EXPECT_EQ(
                rowsOf("SELECT d.peri_price, p.label FROM m_peri_ord_detl d JOIN m_peri_ord_dist_lst p ON "
                       "p.publ_code=d.publ_code AND p.peri_ord_year=d.peri_ord_year AND "
                       "p.asord_no=d.asord_no WHERE d.peri_ord_year='202507' AND d.asord_no='B-1'"),
                QStringLiteral("10|甲"))
                << "the copy that overwrote the first one, whole";
        }
    }
}

TEST_F(OrdRenew, WhileTheRunYieldsNoOtherWindowTakesASaveAndAStopLosesNothingElse)
{
    // B-1 also in batch 01: the run meets the item question there, and is stopped
    addItem("P1", "202401", "B-1", 55);
    addLines("P1", "202401", "B-1", QStringLiteral("乙"));
    open();
    years();
    oneBatch(QStringLiteral("7"));
    tick(QStringLiteral("邮局发行"));
    // the distributor chosen in the tree, so that "新增订购目录" makes a catalogue of it
    clickNode(w->orderTree()->trvOrderList(), w->orderTree()->nodeByKey(QStringLiteral("PP1")));
    ASSERT_NE(newCatalogueTool(*w), nullptr);
    // Takes in the catalogues and items of every year, not just 2025, so a catalogue saved for
    // 2026 by the click during the run would show up as well.
    const auto database = [] {
        return rowsOf(
                   "SELECT publ_code, peri_ord_year, peri_ord_flag FROM m_peri_ord_lst ORDER BY publ_code, "
                   "peri_ord_year")
            + u'/'
            + rowsOf("SELECT publ_code, peri_ord_year, asord_no FROM m_peri_ord_detl ORDER BY publ_code, "
                     "peri_ord_year, asord_no");
    };
    const QString before = database();
    // as the run reaches its first item the user clicks the tree's tool; the click comes in
    // at the next yield
    QString modalDuring;
    bool clicked = false, opened = false;
    QObject::connect(dlg->pbRenew[1], &QProgressBar::valueChanged, dlg, [&](int v) {
        // The value 0 is the bar's reset before the first item. After the first click the handler
        // does nothing more, though the connection stays for the rest of the run.
        if (v == 0 || clicked)
            return;
        clicked = true;
        // Runs from the event loop at the next yield, which is when a real click would get
        // through. Clicking directly in this handler would bypass the protection being tested.
        QTimer::singleShot(0, dlg, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            modalDuring = modal ? modal->objectName() : QStringLiteral("none");
            opened = clickNewCatalogue(*w, QStringLiteral("2026-07"));
        });
    });
    // Returns when the run is over, so the locals that the handlers hold by reference are alive
    // for as long as they are used.
    start({ MsgButton::Cancel }); // stop at the item question
    ASSERT_TRUE(clicked);
    // The dialog is modal for as long as the run lasts, which keeps clicks from the workspace. A
    // save let through here would share the database with the run's open transaction and could be
    // lost when the run is taken back.
    EXPECT_EQ(modalDuring, QStringLiteral("frmOrdRenew"));
    EXPECT_TRUE(shown().contains(
        QStringLiteral("存在发行商[邮局发行]，年度批次[202507]，征订号[B-1]的订购明细，是否保留原有？")));
    EXPECT_FALSE(shown().contains(kDone));
    EXPECT_FALSE(opened) << "the click was taken while the run went on";
    EXPECT_EQ(database(), before) << "the stop took back the run and nothing else";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dlg->windowModality(), Qt::NonModal) << "a tool window again";

    // idle again, the same click is taken and its save stands
    EXPECT_TRUE(clickNewCatalogue(*w, QStringLiteral("2026-07")));
    // One row shows that the save by the second click stands, and that the click refused during
    // the run was not kept and carried out later.
    EXPECT_EQ(one("SELECT count(*) FROM m_peri_ord_lst WHERE publ_code='P1' AND peri_ord_year='202607'"),
        QStringLiteral("1"));
}

TEST_F(OrdRenew, AStopAfterTheClearingLeavesTheClearedCataloguesInPlace)
{
    addItem("P1", "202401", "B-1", 55);
    // Batch 09 is not the target, which is 03, so nothing but the clearing can remove this
    // catalogue.
    addCatalogue("P1", "202509");
    addItem("P1", "202509", "Z-1", 7);
    addLines("P1", "202509", "Z-1", QStringLiteral("丙"));
    open();
    years();
    oneBatch(QStringLiteral("3"));
    tick(QStringLiteral("邮局发行"));
    start({ MsgButton::Yes, MsgButton::Cancel }); // clear the new year, then stop at B-1
    EXPECT_TRUE(shown().contains(kClearAsk));
    EXPECT_FALSE(shown().contains(kDone));
    // The clearing belongs to the same transaction as the copying: the stop at B-1 restores 202509
    // along with its item and its place, and leaves nothing of 202503.
    EXPECT_EQ(newCatalogues(), QStringLiteral("P1|202509|0"));
    EXPECT_EQ(newItems(), QStringLiteral("P1|202509|Z-1"));
    EXPECT_EQ(countIn("m_peri_ord_dist_lst"), "1");
    // cleared for good when the run goes through
    start({ MsgButton::Yes, MsgButton::Yes });
    // The second Yes of this run keeps the first B-1, so the run goes through and the clearing
    // becomes final. Batch 09 has disappeared and the new batch 03 is the only one left.
    EXPECT_EQ(newCatalogues(), QStringLiteral("P1|202503|0"));
}

TEST_F(OrdRenew, AFailureOfTheServerRollsTheWholeRunBackAndIsReported)
{
    // a new-year catalogue the clearing deletes, and a place the server refuses for B-2
    addCatalogue("P2", "202501");
    addItem("P2", "202501", "Z-1", 7);
    // Limited to the new year so that the trigger bites on the copy alone. P1's batch 01 and B-1
    // are copied before B-2, so there is work to take back when the refusal comes.
    const QString condition = QStringLiteral("new.asord_no = 'B-2' AND new.peri_ord_year LIKE '2025%'");
    // The two servers write triggers differently: PostgreSQL needs a function for the trigger to
    // call, while the other branch raises the error inside the trigger itself.
    if (onPostgres()) {
        run(QStringLiteral(
            "create function t_refuse_place() returns trigger language plpgsql as $$ begin if %1 "
            "then raise exception 'refused'; end if; return new; end $$")
                .arg(condition));
        run("create trigger t_refuse_place before insert on m_peri_ord_dist_lst for each row execute "
            "function "
            "t_refuse_place()");
    } else {
        run(QStringLiteral(
            "create trigger t_refuse_place before insert on m_peri_ord_dist_lst when %1 begin select "
            "raise(abort, 'refused'); end")
                .arg(condition));
    }
    open();
    years();
    tickBoth();
    start({ MsgButton::Yes }); // the new year cleared first
    EXPECT_TRUE(shown().contains(kClearAsk));
    EXPECT_FALSE(shown().contains(kDone));
    // Three texts: the first question, the clearing question and a single report of the failure,
    // with no further box for the steps that were given up.
    EXPECT_EQ(shown().size(), 3) << shown().join(u'|').toStdString(); // the questions and the report
    // The cleared catalogue is back, because the failed copy and the clearing before it are rolled
    // back as one.
    EXPECT_EQ(newCatalogues(), QStringLiteral("P2|202501|0"));
    EXPECT_EQ(newItems(), QStringLiteral("P2|202501|Z-1"));
    for (const char *table : { "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
        EXPECT_EQ(countIn(table), "0") << table;
    // The log entry survives the rollback, so a failed run can still be traced.
    EXPECT_EQ(one("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50020'"), "1");
    EXPECT_TRUE(dlg->cmdOk->isEnabled());
}

TEST_F(OrdRenew, ANewYearCatalogueThatWentOutIsKeptAndNamed)
{
    const struct
    {
        const char *name;
        // Either flag is enough to protect a catalogue: in the second case it is itself unsent,
        // but one of its items is already in check-in, and deleting it would take that item along.
        const char *catalogueFlag, *itemFlag;
    } cases[] = { { "sent", "1", "1" }, { "in check-in, catalogue unsent", "0", "2" } };
    for (const auto &c : cases) {
        w.reset();
        dropNewYear();
        addCatalogue("P2", "202501", QString::fromLatin1(c.catalogueFlag));
        addItem("P2", "202501", "C-1", 99, QString::fromLatin1(c.itemFlag));
        // An unsent neighbour in the same year, to show that the clearing does work for it: Y-1 is
        // missing from the rows expected at the end.
        addCatalogue("P2", "202502");
        addItem("P2", "202502", "Y-1", 1);
        open();
        years();
        tick(QStringLiteral("中图公司"));
        // Both ways of losing the catalogue are asked for, the clearing and the overwriting, and
        // neither may touch it; C-1 keeps its 99 instead of getting the source's 10.
        clickBox(dlg->optWay[2]); // overwrite whatever exists
        start({ MsgButton::Yes }); // clear the new year
        EXPECT_TRUE(shown().contains(
            QStringLiteral("下列订购目录已经发订或已开始签收，没有删除或覆盖：\n中图公司[202501]")))
            << c.name;
        // A protected catalogue does not stop the run: it is skipped, named in a message, and the
        // rest is completed.
        EXPECT_TRUE(shown().contains(kDone)) << c.name;
        EXPECT_EQ(
            rowsOf("SELECT peri_ord_year, asord_no, peri_price FROM m_peri_ord_detl WHERE publ_code='P2' AND "
                   "peri_ord_year LIKE '2025%' ORDER BY asord_no"),
            QStringLiteral("202501|C-1|99"))
            << c.name;
    }
}

TEST_F(OrdRenew, AnAbortHalfWayKeepsCompleteItemsAndSaysItWasStopped)
{
    addItems("P2", "202401", "D", 4, 31);
    // Puts the added items into the state SetUp gave the others, so that all four D items pass the
    // filter. With C-1 that makes five items to copy.
    run("UPDATE m_peri_ord_detl SET ord_flag='0', new_ord_flag='0', peri_type='0' WHERE asord_no LIKE 'D-%'");
    for (int i = 1; i <= 4; ++i)
        addLines("P2", "202401", QStringLiteral("D-%1").arg(i), QStringLiteral("丁"));
    open();
    years();
    tick(QStringLiteral("中图公司"));
    // five items: the bar of the catalogue shows 4, 8, 12 ... as each is reached; the user
    // clicks the abort button when it passes half-way, and tries to close the window first
    bool clicked = false;
    QStringList whileRunning;
    QObject::connect(dlg->pbRenew[1], &QProgressBar::valueChanged, dlg, [&](int v) {
        if (v < 12 || clicked)
            return;
        // Set before the clicks, since these let events through and a further value change must
        // not start them again.
        clicked = true;
        // The label beside the bar names the distributor being worked on.
        whileRunning << dlg->lblProg[1]->text();
        clickOn(dlg->cmdCancel);
        whileRunning << (dlg->isVisible() ? "open" : "closed");
        // nor does the workspace close under it
        whileRunning << (w->close() ? "workspace closed" : "workspace open");
        // The abort is seen at a later yield. The value 12 stands for the third item being
        // reached, so C-1 and D-1 are complete and the third is not copied.
        clickOn(dlg->cmdAbort);
    });
    start();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(whileRunning,
        QStringList(
            { QStringLiteral("中图公司"), QStringLiteral("open"), QStringLiteral("workspace open") }));
    // The two identical messages answer the two attempts to close, first the dialog and then the
    // workspace. The closing text gives the counts and replaces the success message.
    EXPECT_EQ(shown(),
        QStringList({ kFirstAsk, QStringLiteral("操作正在执行！"), QStringLiteral("操作正在执行！"),
            QStringLiteral("续订已中止：已复制订购目录1个，订购明细2条。") }));
    EXPECT_EQ(newItems(), QStringLiteral("P2|202501|C-1;P2|202501|D-1"));
    // Two items with one line each in every table: none of the copied items is left without its
    // lines.
    for (const char *table : { "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
        EXPECT_EQ(countIn(table), "2") << table;
    EXPECT_EQ(one("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50020'"), "1");
    EXPECT_TRUE(dlg->cmdOk->isEnabled());
    // idle again: the window closes
    clickOn(dlg->cmdCancel);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(OrdRenew, TheStartChecksItsInputsInTurn)
{
    const struct
    {
        const char *name, *newYear, *batch; // batch nullptr: keep the batch numbers
        bool tickOne;
        const char *message;
    } cases[] = {
        { "same year", "2024", nullptr, true, "请输入新的年度！" },
        { "three characters", "202", nullptr, true, "请输入新的年度！" },
        { "not digits", "20x5", nullptr, true, "请输入新的年度！" },
        { "no batch", "2025", "", true, "请输入新的订购目录！" },
        { "three-digit batch", "2025", "123", true, "请输入新的订购目录！" },
        { "letters for a batch", "2025", "a", true, "请输入新的订购目录！" },
        { "nobody ticked", "2025", nullptr, false, "请选择发行商！" },
    };
    for (const auto &c : cases) {
        w.reset();
        // A fresh dialog for each case, so no typed year, batch or tick is left over from the one
        // before.
        open();
        typeInto(dlg->txtYearNew, QString::fromUtf8(c.newYear));
        if (c.batch)
            oneBatch(QString::fromUtf8(c.batch));
        if (c.tickOne)
            tick(QStringLiteral("中图公司"));
        start();
        // The first question precedes the checks, so it appears in front of each complaint.
        EXPECT_EQ(shown(), QStringList({ kFirstAsk, QString::fromUtf8(c.message) })) << c.name;
        EXPECT_EQ(newCatalogues(), QString()) << c.name;
    }
    // No to the first question: nothing else, not even the checks
    boxes->clear();
    // Uses the dialog of the last case, where no distributor is ticked. A check made before the
    // question would show its message here.
    boxes->answerWith(MsgButton::No);
    clickOn(dlg->cmdOk);
    EXPECT_EQ(shown(), QStringList({ kFirstAsk }));
}

TEST_F(OrdRenew, AYearListWithoutCataloguesHasNothingToRenew)
{
    run("DELETE FROM m_peri_ord_lst");
    open();
    EXPECT_EQ(dlg->cmbYear->count(), 0);
    // A distributor is ticked so that the missing years are the reason the run ends, and not a
    // missing choice. The items are still in the database: the years come from the catalogues
    // alone.
    tick(QStringLiteral("中图公司"));
    start();
    EXPECT_EQ(shown(), QStringList({ kFirstAsk, QStringLiteral("没有可以复制的往年数据！") }));
}

TEST_F(OrdRenew, TheControlsKeepTheirRules)
{
    open();
    EXPECT_EQ(dlg->txtYearNew->text(), QString::number(QDate::currentDate().year() + 1));
    EXPECT_FALSE(dlg->txtNewCata->isEnabled());
    EXPECT_TRUE(dlg->chkData->isChecked());
    EXPECT_FALSE(dlg->fraProgress->isVisible());
    // the normal titles stay ticked; the others come and go
    clickBox(dlg->chkType[0]);
    // A click on the normal titles' box has no lasting effect, so a run cannot be started with an
    // empty set of statuses.
    EXPECT_TRUE(dlg->chkType[0]->isChecked());
    clickBox(dlg->chkType[3]);
    EXPECT_TRUE(dlg->chkType[3]->isChecked());
    clickBox(dlg->chkType[3]);
    EXPECT_FALSE(dlg->chkType[3]->isChecked());
    // the list's header: all ticked, all unticked, all ticked
    const QList<bool> expected { true, false, true };
    // Nothing is ticked at first, so the clicks must give ticked, unticked, ticked for both
    // distributors.
    for (const bool on : expected) {
        clickHeader(dlg->lstPubLst, frmOrdRenew::kNameCol);
        EXPECT_EQ(ticked(QStringLiteral("邮局发行")), on);
        EXPECT_EQ(ticked(QStringLiteral("中图公司")), on);
    }
    clickBox(dlg->optCataMode[1]);
    EXPECT_TRUE(dlg->txtNewCata->isEnabled());
    // The focus moves to the batch box with the choice; oneBatch() relies on this when it types
    // without clicking the box.
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtNewCata);
    clickBox(dlg->optCataMode[0]);
    EXPECT_FALSE(dlg->txtNewCata->isEnabled());
}

TEST_F(OrdRenew, AWorkerWithoutTheRightGetsNoWindow)
{
    // Must be replaced before the workspace is opened. The command stays enabled, as clickRenew()
    // asserts, and the refusal comes as a message after the click.
    g_varRight = rightsTable({ "5023" });
    openWorkspace();
    boxes->clear();
    clickRenew();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown().first(), LIB_MsgShownText(QStringLiteral("ECM5049736")));
    EXPECT_TRUE(shown().first().contains(QStringLiteral("9736"))) << shown().first().toStdString();
    EXPECT_EQ(w->renewDialog(), nullptr);
}

// The run by its data function on a catalogue of more than two blocks: P1's 202403 with
// 2 * kRenewItemsPerBlock + 1 items, each with a subscriber, a fund line and a place.
class OrdRenewBlocks : public OrderDbTest
{
protected:
    // Two full blocks and one item over, so the last block holds a single item and an error at the
    // block borders would change the counts.
    static constexpr int kItems = 2 * kRenewItemsPerBlock + 1;

    void SetUp() override
    {
        OrderDbTest::SetUp();
        addFundSources();
        addCatalogue("P1", "202403");
        addItems("P1", "202403", "R", kItems, 1);
        run("UPDATE m_peri_ord_detl SET ord_flag='0', new_ord_flag='0', peri_type='0'");
        // The tail shared by the three inserts below: each takes one line per item straight from
        // the item table, which spares thousands of single statements.
        const char *where = " FROM m_peri_ord_detl WHERE publ_code='P1' AND peri_ord_year='202403'";
        run(QStringLiteral("INSERT INTO m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                           "peri_region, sub_peri_qty, chk_stat) SELECT publ_code, peri_ord_year, asord_no, "
                           "'L1', '2024', 3, '1'")
            + QLatin1String(where));
        run(QStringLiteral("INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                           "fund_src_code, sub_qty, sub_amt, bala_flag) SELECT publ_code, peri_ord_year, "
                           "asord_no, 'L1', 'F1', 3, 360, '0'")
            + QLatin1String(where));
        // The label repeats the item's number, so the copied places can be checked against the
        // items they hang on.
        run(QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                           "dist_loca, dist_qty, label) SELECT publ_code, peri_ord_year, asord_no, 'L1', "
                           "'D1', 3, asord_no")
            + QLatin1String(where));
    }

    // The server refuses the place of that item in the new year.
    static void refusePlaceOf(const QString &no)
    {
        // Refusing the place and not the item makes the failure come late, when rows of the same
        // block may already be in the other tables. The trigger stays until the caller drops it.
        const QString condition
            = QStringLiteral("new.asord_no = '%1' AND new.peri_ord_year LIKE '2025%'").arg(no);
        if (onPostgres()) {
            run(QStringLiteral(
                "create function t_refuse_place() returns trigger language plpgsql as $$ begin if %1 "
                "then raise exception 'refused'; end if; return new; end $$")
                    .arg(condition));
            run("create trigger t_refuse_place before insert on m_peri_ord_dist_lst for each row execute "
                "function t_refuse_place()");
        } else {
            run(QStringLiteral("create trigger t_refuse_place before insert on m_peri_ord_dist_lst when %1 "
                               "begin select raise(abort, 'refused'); end")
                    .arg(condition));
        }
    }

    // P1 ticked, the lines copied; the abort clicked before the yield of that number (the
    // first yield is the catalogue's, then one an item).
    class Host : public OrdRenewHost
    {
    public:
        int abortAt = 0, yields = 0;
        // False tells the run to stop. With abortAt 0 the count is skipped and the answer stays
        // true. With 702, yield 1 is the catalogue's, yields 2 to 701 let 700 items pass, and
        // yield 702 is refused.
        bool blnYield() override { return abortAt == 0 || ++yields < abortAt; }
        QStringList strPublCodes() const override { return { QStringLiteral("P1") }; }
        bool blnIsPublChecked(const QString &) const override { return true; }
        bool blnCheckExist() const override { return false; }
        bool blnCopyLines() const override { return true; }
        int intAskExistAction(const QString &) override { return 3; }
        void subProgress(int, int, int) override { }
        void subShowPubl(const QString &) override { }
    };

    static OrdRenewArgs args()
    {
        OrdRenewArgs a;
        a.PastYear = QStringLiteral("2024");
        a.NewYear = QStringLiteral("2025");
        // The three extra title statuses are off, which leaves the normal ones; SetUp made every
        // item normal, so all of them qualify.
        a.TypeFilter = strRenewTypeFilter(false, false, false);
        return a;
    }
    // The rows of the new year in the four tables, and the items with all three lines.
    static QString newYearCounts()
    {
        // The counts come in the order catalogues, items, subscribers, funds, places. After a
        // whole run of n items the string is 1/n/n/n/n, and unequal numbers mean an item without
        // its lines.
        return one(
            "SELECT (SELECT count(*) FROM m_peri_ord_lst WHERE peri_ord_year LIKE '2025%') || '/' || (SELECT "
            "count(*) FROM m_peri_ord_detl WHERE peri_ord_year LIKE '2025%') || '/' || (SELECT count(*) FROM "
            "m_sub_ord_lst WHERE peri_ord_year LIKE '2025%') || '/' || (SELECT count(*) FROM "
            "m_peri_sub_fund_out WHERE peri_ord_year LIKE '2025%') || '/' || (SELECT count(*) FROM "
            "m_peri_ord_dist_lst WHERE peri_ord_year LIKE '2025%')");
    }
};

TEST_F(OrdRenewBlocks, ARunOfManyItemsGoesByBlocksAndAFailureAnywhereTakesItAllBack)
{
    const QString all = QStringLiteral("1/%1/%1/%1/%1").arg(kItems);
    // A failure leaves nothing, wherever it happens, even when earlier blocks were written in
    // full. An abort keeps the 700 items decided before it, including those of the block still
    // being filled. The 702 is a fixed number, so a changed kRenewItemsPerBlock must still put it
    // in the second block.
    const struct
    {
        const char *name;
        int refusedItem; // whose place the server refuses; 0 none
        int abortAt; // the yield at which the user has aborted; 0 never
        OrdRenewEnd end;
        int items;
        QString counts;
    } cases[] = {
        { "every item", 0, 0, OrdRenewEnd::Finished, kItems, all },
        { "refused in the first block", 3, 0, OrdRenewEnd::Failed, 0, QStringLiteral("0/0/0/0/0") },
        { "refused half way, in the second block", kRenewItemsPerBlock + 10, 0, OrdRenewEnd::Failed, 0,
            QStringLiteral("0/0/0/0/0") },
        { "refused at the last item", kItems, 0, OrdRenewEnd::Failed, 0, QStringLiteral("0/0/0/0/0") },
        // the catalogue's yield, then 700 items decided before the abort is seen
        { "aborted in the second block", 0, 702, OrdRenewEnd::Aborted, 700,
            QStringLiteral("1/700/700/700/700") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refusedItem > 0)
            refusePlaceOf(QStringLiteral("R-%1").arg(c.refusedItem));
        boxes->clear();
        Host host;
        host.abortAt = c.abortAt;
        // Read immediately around the run, so that the statements for the trigger and the counting
        // do not enter the figure.
        const qint64 before = g_objOraDB->engineCalls();
        const OrdRenewResult r = udtRenewOrders(args(), host);
        const qint64 calls = g_objOraDB->engineCalls() - before;
        EXPECT_EQ(r.End, c.end);
        EXPECT_EQ(r.Items, c.items);
        EXPECT_EQ(newYearCounts(), c.counts);
        // A failure is reported in one box. The data function itself says nothing about an abort
        // or a finish; those messages come from the dialog, which is not used here.
        EXPECT_EQ(boxes->texts().size(), c.end == OrdRenewEnd::Failed ? 1 : 0)
            << boxes->texts().join(u'|').toStdString();
        if (c.end == OrdRenewEnd::Finished) {
            // a statement a block and table, not one an item
            EXPECT_LT(calls, 40) << "statements for " << kItems << " items";
            // Equal counts alone would not notice places attached to the wrong items, so the label
            // is compared with the item's number as well.
            EXPECT_EQ(
                one("SELECT count(*) FROM m_peri_ord_dist_lst d JOIN m_peri_ord_detl i ON "
                    "i.publ_code=d.publ_code AND i.peri_ord_year=d.peri_ord_year AND i.asord_no=d.asord_no "
                    "WHERE d.peri_ord_year='202503' AND d.label=d.asord_no"),
                QString::number(kItems))
                << "each place under its own item";
        }
        if (c.refusedItem > 0) {
            // PostgreSQL names the table when a trigger is dropped, and the function can go only
            // after the trigger that depends on it. Both must be gone before the next case creates
            // them under the same names.
            if (onPostgres()) {
                run("drop trigger t_refuse_place on m_peri_ord_dist_lst");
                run("drop function t_refuse_place()");
            } else {
                run("drop trigger t_refuse_place");
            }
        }
        // Empties the new year for the next case, lines first, so that no existing catalogue is
        // met and the host's fixed answer about existing records does not come into play.
        for (const char *table : { "m_peri_ord_dist_lst", "m_peri_sub_fund_out", "m_sub_ord_lst",
                 "m_peri_ord_detl", "m_peri_ord_lst" })
            run(QStringLiteral("DELETE FROM %1 WHERE peri_ord_year LIKE '2025%'").arg(QLatin1String(table)));
    }
}

} // namespace ordrenew
