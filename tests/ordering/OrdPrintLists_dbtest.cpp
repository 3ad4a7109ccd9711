// The printed order lists of the order workspace, run as a user runs them: the print
// button or an entry of its menu clicked, the subscriber or place picked in the picker, and
// the print workbench read once it has opened (without waiting) with its page texts and the
// print table it took; the catalogue's list printed to PDF and its text read back.
#include "OrdPrintFixture.h"

#include "ordering/OrdCompareData.h"
#include "ordering/frmOrdLocaPick.h"
#include "foundation/TextHelpers.h"
#include "support/PdfText.h"

#include <QListWidget>

#include <algorithm>
#include <QPushButton>

namespace printlists {

using namespace printfixture;
using namespace sendtest;

// Items "<prefix>-1".. with their own records, then reset as the case needs.
void item(const QString &no, const char *flag, const char *newFlag, int copies, const char *yearPrice)
{
    // Rows are found by asord_no alone, so a number must be unique across the catalogues of a
    // test. The year price goes into the statement unquoted, as a number such as 80.5, while the
    // flags and the item number pass through q().
    ordertest::run(QStringLiteral("UPDATE m_peri_ord_detl SET ord_flag=%1, new_ord_flag=%2, peri_ord_qty=%3, "
                                  "peri_total_price=%4 WHERE asord_no=%5")
                       .arg(q(QString::fromLatin1(flag)), q(QString::fromLatin1(newFlag)))
                       .arg(copies)
                       .arg(QString::fromLatin1(yearPrice), q(no)));
}

// Adds to the workspace fixture the one step these tests share: answering the location picker. The
// tests fill the tables first, then open the catalogue, arm the picker's answer, click the print
// command, and read the workbench and the global print table.
class OrdPrintLists : public OrdWorkspaceTest
{
protected:
    // When the picker opens: its entries kept, the n-th (from 0) clicked and confirmed.
    void pickEntry(int n, const char *caption, QStringList *entries = nullptr, bool *exportOn = nullptr)
    {
        // Must be armed before the print command: the picker is modal, so the command does not
        // return until it closes, and the zero timer fires inside its event loop. The pointers are
        // copied into the handler, so what they point at has to live until the command has
        // returned. When no picker opens, they are left untouched.
        whenModal(QStringLiteral("frmOrdLocaPick"), [=](QWidget &m) {
            auto *pick = static_cast<frmOrdLocaPick *>(&m);
            EXPECT_EQ(pick->windowTitle(), QString::fromUtf8(caption));
            if (entries)
                for (int i = 0; i < pick->lstLocaLst->count(); ++i)
                    *entries << pick->lstLocaLst->item(i)->text();
            if (exportOn)
                *exportOn = pick->cmdExport->isEnabled();
            // With an index past the end nothing is clicked and OK confirms whatever the picker
            // had selected, so a wrong index shows up in the printed rows and not here.
            if (n < pick->lstLocaLst->count()) {
                QListWidgetItem *it = pick->lstLocaLst->item(n);
                // Item views take their mouse events on the viewport, and visualItemRect is given
                // in viewport coordinates.
                QTest::mouseClick(pick->lstLocaLst->viewport(), Qt::LeftButton, {},
                    pick->lstLocaLst->visualItemRect(it).center());
            }
            clickOn(pick->cmdOK);
        });
    }
};

// Five items, one in each state: unsent, sent, under check-in with an issue missing, fully
// checked in with a shelf label, under check-in without expected issues.
TEST_F(OrdPrintLists, TheCatalogueListPrintsEveryStateWithCountsAndTotalsToPdf)
{
    ordertest::addItems(kPubl, kYear, QStringLiteral("S"), 5, 1);
    item("S-1", "0", "0", 2, "120");
    item("S-2", "1", "1", 1, "120");
    // The empty new_ord_flag is deliberate: such an item is listed and counted as a renewal, just
    // like one with flag 1.
    item("S-3", "2", "", 1, "80.5");
    item("S-4", "2", "0", 1, "120");
    item("S-5", "2", "1", 3, "0");
    // Two expected issues with one checked in give S-3 the text "已订2期，已签1期". S-4 has its single
    // issue checked in and so counts as complete. S-5 gets no issues at all, which leaves its
    // status cell empty.
    addIssues(kPubl, kYear, "S-3", 1, { "1", "2" }, { 1, 0 });
    addIssues(kPubl, kYear, "S-4", 10, { "1" }, { 1 });
    addPlace(kPubl, kYear, "S-4", "L1", "L1", "A1");
    addPlace(kPubl, kYear, "S-3", "L1", "L1", "");
    openCatalogue(5);

    // The button itself is clicked here, not an entry of its menu; by itself it prints the
    // catalogue's list.
    clickTool("cmdPrintType");
    frmFlexPrint *p = frmFlexPrint::instance();
    ASSERT_TRUE(p->isVisible());
    EXPECT_FALSE(p->isModal()) << "shown without waiting: the order window stays usable";
    const QStringList texts = workbenchTexts();
    const QString date = LIB_GetEnv(1).toString();
    // Copies are 2+1+1+1+3 = 8. The total is 2*120 + 120 + 80.5 + 120 + 3*0 = 560.5. New items are
    // those with new_ord_flag 0, S-1 and S-4; the other three count as renewals.
    EXPECT_EQ(texts, (QStringList { "测试图书馆期刊订购清单", "发行商：邮局发行", "订购年月：2024-01",
                         "制表日期：" + date, "", "注：所订期刊合计 5 种 （重订刊 3 种，新订刊 2 种）",
                         "总份数：8 总价：560.5   制表人员：T001" }));
    EXPECT_EQ(p->m_strApp, QStringLiteral("订购组织"));
    EXPECT_EQ(p->m_iSimplePrint, 0);
    EXPECT_EQ(printColumn(1), (QStringList { "S-1", "S-2", "S-3", "S-4", "S-5" }));
    EXPECT_EQ(printColumn(8), (QStringList { "240", "120", "80.5", "120", "0" }));
    EXPECT_EQ(printColumn(9), (QStringList { "新订刊", "续订刊", "续订刊", "新订刊", "续订刊" }));
    // The status follows ord_flag first: 0 is unsent, 1 is sent, and 2 is then split by the
    // issues. The shelf label A1 comes from S-4's place; S-3 has a place with an empty label and
    // is unfinished, so no label appears in its text.
    EXPECT_EQ(printColumn(12),
        (QStringList { "未发订", "已发订", "开始签收，未完成（已订2期，已签1期）", "签收完成，排架号：A1", "" }));
    EXPECT_EQ(g_varPrintData.text(12, 0), QStringLiteral("签收状态"));
    EXPECT_EQ(g_varPrintData.text(0, 1), QStringLiteral("0000000001")) << "the record number in column 0";
    EXPECT_TRUE(gridShows(QStringLiteral("签收状态")) && gridShows(QStringLiteral("S-5")))
        << "the workbench took the captions and the rows";

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(p->printToPdf(pdf));
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "测试图书馆期刊订购清单", "发行商：邮局发行", "签收完成", "S-3", "已发订" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    // Setting the variable keeps the PDF for a look by eye, since the temporary directory is
    // removed at the end of the test. QFile::copy does not overwrite, so an older file at that
    // path stays as it was.
    if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF"));

    // a second print while the first is open shows the new list
    ordertest::run("DELETE FROM m_peri_ord_detl WHERE asord_no IN ('S-4', 'S-5')");
    // The workbench is still open from the first print. With S-4 and S-5 deleted, S-1 remains as
    // new and S-2 and S-3 as renewals, hence the counts 3, 2 and 1 below.
    clickTool("cmdPrintType");
    ASSERT_TRUE(frmFlexPrint::instance()->isVisible());
    EXPECT_TRUE(gridShows(QStringLiteral("S-3")));
    EXPECT_FALSE(gridShows(QStringLiteral("S-4"))) << "the first list's rows are gone";
    EXPECT_EQ(workbenchTexts().value(5), QStringLiteral("注：所订期刊合计 3 种 （重订刊 2 种，新订刊 1 种）"));
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'/').toStdString();
}

TEST_F(OrdPrintLists, AnEmptyCatalogueOpensTheWorkbenchWithNoughts)
{
    openCatalogue(0);
    pickPrintEntry("cmdPrint");
    const QStringList texts = workbenchTexts();
    // A closed workbench gives an empty list, so the size is asserted before the texts are
    // indexed.
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[5], QStringLiteral("注：所订期刊合计 0 种 （重订刊 0 种，新订刊 0 种）"));
    EXPECT_EQ(texts[6], QStringLiteral("总份数：0 总价：0   制表人员：T001"));
    EXPECT_EQ(g_lngPrintRows, 0);
}

// The order document's own "打印订单" prints the same list of its catalogue.
TEST_F(OrdPrintLists, TheOrderDocumentsPrintCommandPrintsItsCatalogue)
{
    ordertest::addItems(kPubl, kYear, QStringLiteral("T"), 2, 1);
    openCatalogue(2);
    // This command belongs to the order document's own frame, not to the workspace's tool bar, and
    // is triggered directly instead of by a mouse click.
    DockCommand *c = list->dsMain->command(QStringLiteral("cmdPrint"));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isEnabled());
    c->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frmFlexPrint::instance()->isVisible());
    EXPECT_EQ(printColumn(1), (QStringList { "T-1", "T-2" }));
    EXPECT_EQ(workbenchTexts().value(0), QStringLiteral("测试图书馆期刊订购清单"));
}

// The worked example: A new at 120 a year with 2 copies for the subscriber, B renewed at
// 80.5 with 1; another subscriber's copies do not count.
TEST_F(OrdPrintLists, TheSubscriberListCountsTheSubscribersCopies)
{
    ordertest::addItems(kPubl, kYear, QStringLiteral("A"), 3, 1);
    // The item's own quantity of 7 differs from the subscriber's copies on purpose: a list that
    // used it would show 7 in column 7 instead of 2 and 1. With the subscriber's copies the total
    // is 2*120 + 1*80.5 = 320.5 for 3 copies.
    item("A-1", "0", "0", 7, "120");
    item("A-2", "1", "1", 7, "80.5");
    addSubscriber(kPubl, kYear, "A-1", "L1", 2, "1");
    addSubscriber(kPubl, kYear, "A-2", "L1", 1, "1");
    addSubscriber(kPubl, kYear, "A-1", "L2", 5, "1");
    addSubscriber(kPubl, kYear, "A-3", "L2", 5, "1");
    openCatalogue(3);

    QStringList entries;
    // Starts as true so that the false expected below can only have been written by the handler
    // reading the picker. The place list test starts from false for the same reason.
    bool exportOn = true;
    pickEntry(0, "选择订户", &entries, &exportOn);
    pickPrintEntry("cmdPrintLoca");
    EXPECT_EQ(entries, (QStringList { "总馆", "分馆" }));
    EXPECT_FALSE(exportOn) << "no export for subscribers";
    const QStringList texts = workbenchTexts();
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[1], QStringLiteral("发行商：邮局发行 订户：总馆"));
    EXPECT_EQ(texts[2], QStringLiteral("订购年月：2024-01"));
    EXPECT_EQ(texts[5], QStringLiteral("注：所订期刊合计 2 种 （重订刊 1 种，新订刊 1 种）"));
    EXPECT_EQ(texts[6], QStringLiteral("总份数：3 总价：320.5  制表人员：T001"));
    EXPECT_EQ(printColumn(7), (QStringList { "2", "1" }));
    EXPECT_EQ(printColumn(8), (QStringList { "240", "80.5" }));
}

// Two locations of one name and one that no list knows: each entry prints its own rows,
// for subscribers and for places alike.
TEST_F(OrdPrintLists, EachPickedEntryPrintsItsOwnLocationsRows)
{
    g_varAllLoca = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "总馆" } });
    // L1 is absent from the worker's own locations, yet the picker is expected to offer it by
    // name; L9 is in neither table and is offered by its bare code.
    g_varLocations = ordertest::codeTable({ { "L3", "总馆" }, { "L2", "分馆" } }); // the worker's own
    ordertest::addItems(kPubl, kYear, QStringLiteral("B"), 3, 1);
    // Each item has one location of its own, so the single printed number tells which location the
    // pick stood for. L1 and L3 share a name: a pick resolved by name could not give B-1 for entry
    // 0 and B-2 for entry 1.
    const std::pair<const char *, const char *> lines[] = { { "B-1", "L1" }, { "B-2", "L3" }, { "B-3", "L9" } };
    for (const auto &[no, loc] : lines) {
        addSubscriber(kPubl, kYear, no, loc, 1, "1");
        addPlace(kPubl, kYear, no, loc, loc, "");
    }
    openCatalogue(3);
    struct Case
    {
        const char *command, *caption;
        int entry;
        const char *rows, *supplier;
    };
    const Case cases[] = {
        { "cmdPrintLoca", "选择订户", 0, "B-1", "发行商：邮局发行 订户：总馆" },
        { "cmdPrintLoca", "选择订户", 1, "B-2", "发行商：邮局发行 订户：总馆" },
        { "cmdPrintLoca", "选择订户", 2, "B-3", "发行商：邮局发行 订户：L9" },
        { "cmdPrintDisLoca", "选择分配地", 0, "B-1", "发行商：邮局发行 订户：总馆" },
        { "cmdPrintDisLoca", "选择分配地", 1, "B-2", "发行商：邮局发行 订户：总馆" },
        { "cmdPrintDisLoca", "选择分配地", 2, "B-3", "发行商：邮局发行 订户：L9" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " entry " + std::to_string(c.entry));
        QStringList entries;
        pickEntry(c.entry, c.caption, &entries);
        pickPrintEntry(c.command);
        EXPECT_EQ(entries, (QStringList { "总馆", "总馆", "L9" }));
        EXPECT_EQ(printColumn(1).join(u','), QString::fromLatin1(c.rows));
        EXPECT_EQ(workbenchTexts().value(1), QString::fromUtf8(c.supplier));
    }
}

// An item distributed to the place under two subscribers stands twice and counts twice.
TEST_F(OrdPrintLists, ThePlaceListHasARowPerDistributionRow)
{
    // Counts and sums go by distribution row. D-1 appears with 2 and 1 copies at 100, D-2 with 4
    // at 50: 7 copies and 200 + 100 + 200 = 500. D-1 is new and counts twice, so the list has 3
    // entries, 2 new and 1 renewed. The item quantity of 3 plays no part.
    ordertest::addItems(kPubl, kYear, QStringLiteral("D"), 2, 1);
    item("D-1", "2", "0", 3, "100");
    item("D-2", "0", "1", 3, "50");
    ordertest::run("INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
                   "dist_qty, label) VALUES ('P1', '202401', 'D-1', 'L1', 'L2', 2, ''), "
                   "('P1', '202401', 'D-1', 'L2', 'L2', 1, ''), ('P1', '202401', 'D-2', 'L1', 'L2', 4, '')");
    openCatalogue(2);
    bool exportOn = false;
    pickEntry(0, "选择分配地", nullptr, &exportOn);
    pickPrintEntry("cmdPrintDisLoca");
    EXPECT_TRUE(exportOn);
    EXPECT_EQ(printColumn(1), (QStringList { "D-1", "D-1", "D-2" }));
    EXPECT_EQ(printColumn(7), (QStringList { "2", "1", "4" }));
    EXPECT_EQ(printColumn(12), (QStringList { "", "", "未发订" })) << "under check-in without expected issues";
    const QStringList texts = workbenchTexts();
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[1], QStringLiteral("发行商：邮局发行 订户：分馆"));
    EXPECT_EQ(texts[5], QStringLiteral("注：所订期刊合计 3 种 （重订刊 1 种，新订刊 2 种）"));
    EXPECT_EQ(texts[6], QStringLiteral("总份数：7 总价：500  制表人员：T001"));
}

TEST_F(OrdPrintLists, ACancelledOrClosedPickPrintsNothing)
{
    ordertest::addItems(kPubl, kYear, QStringLiteral("C"), 1, 1);
    addSubscriber(kPubl, kYear, "C-1", "L1", 1, "1");
    openCatalogue(1);
    const std::pair<const char *, bool> ways[] = { { "cancel", true }, { "close", false } };
    for (const auto &[way, cancel] : ways) {
        SCOPED_TRACE(way);
        bool seen = false;
        frmOrdLocaPick *picked = nullptr;
        // A structured binding cannot be captured by a lambda before C++20, so its value goes into
        // a plain variable first.
        const bool byCancel = cancel;
        whenModal(QStringLiteral("frmOrdLocaPick"), [&picked, byCancel](QWidget &m) {
            picked = static_cast<frmOrdLocaPick *>(&m);
            if (byCancel)
                clickOn(picked->cmdCancel);
            else
                m.close();
        }, &seen);
        pickPrintEntry("cmdPrintLoca");
        // Also guards the next line: without a picker, picked would still be null.
        ASSERT_TRUE(seen);
        EXPECT_TRUE(picked->blnCancel);
        EXPECT_FALSE(frmFlexPrint::instance()->isVisible());
    }
    // confirmed by a double click
    whenModal(QStringLiteral("frmOrdLocaPick"), [](QWidget &m) {
        auto *pick = static_cast<frmOrdLocaPick *>(&m);
        const QPoint at = pick->lstLocaLst->visualItemRect(pick->lstLocaLst->item(0)).center();
        QTest::mouseClick(pick->lstLocaLst->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(pick->lstLocaLst->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        // A picker left open would keep the print command from returning and hang the test, so a
        // failed double click is recorded and the picker is then cancelled.
        if (pick->isVisible()) {
            ADD_FAILURE() << "the double click did not confirm";
            clickOn(pick->cmdCancel);
        }
    });
    pickPrintEntry("cmdPrintLoca");
    // The two rounds before left the flag true, so this also shows that a confirmed pick resets
    // it.
    EXPECT_FALSE(w->locaPick()->blnCancel);
    EXPECT_EQ(printColumn(1), QStringList { "C-1" });
}

TEST_F(OrdPrintLists, AFailingQueryIsReportedAndOpensNoWorkbench)
{
    ordertest::addItems(kPubl, kYear, QStringLiteral("F"), 1, 1);
    item("F-1", "2", "0", 1, "10");
    openCatalogue(1);
    // Dropped only after the catalogue is open, so that the failure hits the print and not the
    // loading of the order list. F-1 is under check-in, the state whose text depends on its
    // issues.
    ordertest::run("DROP TABLE m_peri_item");
    clickTool("cmdPrintType");
    EXPECT_FALSE(frmFlexPrint::instance()->isVisible());
    EXPECT_EQ(boxes->shown().size(), 1);
}

// An order item and a subscription-only entry of a comparison, and an item deleted since.
TEST_F(OrdPrintLists, TheComparisonPrintReadsEachSelectedRowAgain)
{
    ordertest::addItems(kPubl, kYear, QStringLiteral("N"), 2, 1);
    item("N-1", "0", "0", 4, "120");
    ordertest::addSubsCatalogue(kPubl, kYear, 1, 100);
    openCatalogue(2);
    // A false return goes with success here: the comparison list becomes the active document,
    // which the next lines check.
    ASSERT_FALSE(w->blnRunComparison(kOrdCompDiffAdd, { kPubl, kYear, QString() }, { kPubl, kYear, QString() }, true));
    IDataForm *doc = w->ActiveFormInfo().DocForm.get();
    auto *cmp = dynamic_cast<frmOrdList *>(doc);
    ASSERT_NE(cmp, nullptr);
    ASSERT_EQ(cmp->FormType(), int(kOrdCompDiffAdd));
    cmp->setMultiSelected(true);
    w->subRefreshCommand(w->ActiveFormInfo(), false);
    SpdGrid *g = cmp->spdBookInfo;
    const int noCol = cmp->lngFieldCol(QStringLiteral("AsordNo"));
    // Grid rows count from 1 and include group headings, which are skipped. A number found in two
    // rows, or in none, makes the size check below fail.
    QList<int> rows;
    for (const char *no : { "N-1", "202401-1", "N-2" })
        for (int r = 1; r <= g->maxRows(); ++r)
            if (!cmp->blnIsGroupRow(r) && g->text(noCol, r) == QLatin1String(no))
                rows << r;
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < rows.size(); ++i) {
        // The model counts from 0 while the grid's rows and columns count from 1. Scrolling first
        // makes sure the cell has a place in the viewport to click. The first click selects afresh
        // and the later ones add to it with Ctrl.
        const QModelIndex cell = g->model()->index(rows[i] - 1, noCol - 1);
        g->scrollTo(cell);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
            g->visualRect(cell).center());
    }
    // The row stays in the grid and selected, but its record is gone when the print reads it
    // again. It still takes a line in the print table, an empty one.
    ordertest::run("DELETE FROM m_peri_ord_detl WHERE asord_no='N-2'");
    clickTool("cmdPrintComp");
    ASSERT_TRUE(frmFlexPrint::instance()->isVisible());
    EXPECT_EQ(frmFlexPrint::instance()->m_strApp, QStringLiteral("订购征订比较清单"));
    EXPECT_EQ(workbenchTexts(), (QStringList { "订购征订比较清单", "", "", "制表日期：" + LIB_GetEnv(1).toString(),
                                    "", "", "" }));
    ASSERT_EQ(g_lngPrintCols, 9);
    ASSERT_EQ(g_lngPrintRows, 3);
    // columns 0 to 4 and 7 to 9 as the records hold them, the prices as numbers
    QStringList got;
    for (int r = 1; r <= 3; ++r) {
        QStringList cells;
        for (int c : { 0, 1, 2, 3, 4, 7, 8, 9 })
            cells << g_varPrintData.text(c, r);
        // The prices are compared as numbers, so the way the database writes its decimals does not
        // matter; the empty cells of the deleted item become 0/0.
        cells << QString::number(LIB_Val(g_varPrintData.text(5, r))) + u'/'
                + QString::number(LIB_Val(g_varPrintData.text(6, r)));
        got << cells.join(u'|');
    }
    // The subscription entry has no record number and no copies but carries a remark in column 8;
    // the order item is the other way round.
    QStringList want = { "0000000001|N-1|1000-1000|期刊N-1|印刷型|4||月刊|10/120",
        "|202401-1|2000-1000|刊物202401-1|印刷型||说明202401-1|月刊|10/120", "||||||||0/0" };
    // rows in the order the grid shows them, by group
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

} // namespace printlists
