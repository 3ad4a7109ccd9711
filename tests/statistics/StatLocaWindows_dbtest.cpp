// The order lists per subscriber or place and the distribution totals as a user works them:
// each row's figures against the fund and distribution lines, the heading sort, the messages
// for no subscriber and no orders, two distributors of one name, whole-cent totals, and the
// printed lists.

#include "StatWindows.h"

#include "statistics/frmStatLoca.h"
#include "statistics/frmStatLocaAll.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace stattest;

// Works the windows with clicks and choices, then checks their grids, messages and printed lists
// against sums read straight from the tables. The fixture fills the database before a test opens a
// window. In a grid, row 0 holds the headings and a fresh run puts the totals in the last row, so
// loops over the orders stop before maxRows(). Grids show names where the tables hold codes:
// locationCode turns a name back into its code for the SQL and returns an unlisted name unchanged.
// Amounts are compared as whole cents. The closing StatCommands test uses no fixture, only the
// command table.
QString locationCode(const QString &name)
{
    for (int r = 0; r < g_varAllLoca.rowCount; ++r)
        if (g_varAllLoca.text(1, r) == name)
            return g_varAllLoca.text(0, r);
    return name;
}

// Gives the tests two years: 2023 with orders and 2024 with a catalogue alone. The windows open on
// 2024 here, so a test that needs orders has to choose 2023 before it clicks the total button.
class StatLocaWindows : public StatWindowDb
{
protected:
    void SetUp() override
    {
        StatWindowDb::SetUp();
        addYear();
        addCatalogue("P2", "202401"); // a year without orders
    }
    // Sorts the way a user does, by a real click in the middle of a heading, so the header's own
    // click handling is tested too. A first click on a column sorts it ascending and a second one
    // descending.
    static void clickHeading(SpdGrid *g, int col)
    {
        QHeaderView *h = g->horizontalHeader();
        // Grid columns count from 1 and header sections from 0, hence col - 1. The position is
        // taken relative to the viewport, which allows for a grid scrolled sideways.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2));
        settle();
    }
    // Reads one column from top to bottom, leaving out the heading row but keeping the totals row.
    // Entry i of the list is grid row i + 1, which callers must add back when they turn an index
    // into a row.
    static QStringList column(const SpdGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(col, r);
        return out;
    }
};

// Recomputes each row from the fund lines of its order number and subscriber, then checks the
// totals row against the sum of the rows and against fixed figures. The fixed figures matter
// because the grid and the SQL could otherwise agree on wrong data.
TEST_F(StatLocaWindows, EachSubscriberRowSumsItsFundLines)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatLoca>("frmStatLoca");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cmbYear->currentText(), QStringLiteral("2024"));
    choose(w->cmbYear, QStringLiteral("2023"));
    EXPECT_EQ(w->cmbLoca->count(), 3) << "<不定> and the two subscribers of 2023";
    clickOn(w->cmdTotal);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    SpdGrid *g = w->spdTotal;
    // Five orders and the totals row. The corner cell at 0, 0 counts the orders alone and
    // therefore says 5.
    ASSERT_EQ(g->maxRows(), 6);
    EXPECT_EQ(g->text(0, 0), QStringLiteral("5"));
    EXPECT_FALSE(g->colHidden(kLocaSubscriber));
    EXPECT_TRUE(g->colHidden(kLocaPlace));
    // The formatted number stays hidden, yet it is the column that shows the sort order further
    // down, so it must be filled although nobody sees it.
    EXPECT_TRUE(g->colHidden(kLocaFmtAsordNo));
    qint64 copies = 0;
    Cents cents = 0;
    // Stops one short of maxRows(), as the totals row has no order number to look up and would be
    // added to its own sum.
    for (int r = 1; r < g->maxRows(); ++r) {
        SCOPED_TRACE(g->text(kLocaAsordNo, r).toStdString());
        // Each fund line is rounded to cents before the sum, so no fraction of a cent can build up
        // across lines. The LIKE pattern takes in both batches of the year.
        const QStringList want = rowsOf(QStringLiteral(
            "SELECT sum(sub_qty), sum(round(sub_amt*100)) FROM m_peri_sub_fund_out WHERE asord_no=%1 AND "
            "location=%2 AND peri_ord_year LIKE '2023%'")
                                            .arg(LIB_SqlStr(g->text(kLocaAsordNo, r)),
                                                LIB_SqlStr(locationCode(g->text(kLocaSubscriber, r)))));
        ASSERT_EQ(want.size(), 1);
        // The database may hand a sum back as "3.0" or "3150.0", so both figures pass through a
        // double and come out as plain whole numbers before the texts are compared.
        EXPECT_EQ(g->text(kLocaCopies, r) + u'|' + QString::number(LIB_ToCents(g->text(kLocaAmount, r))),
            QString::number(want[0].section(u'|', 0, 0).toDouble()) + u'|'
                + QString::number(std::llround(want[0].section(u'|', 1, 1).toDouble())));
        copies += g->text(kLocaCopies, r).toLongLong();
        cents += LIB_ToCents(g->text(kLocaAmount, r));
    }
    // A001 for 总馆: two fund sources and two batches make one row
    const int a001 = int(column(g, kLocaAsordNo).indexOf(QStringLiteral("A001"))) + 1;
    // indexOf gives -1 for an absent number, which the + 1 turns into 0, the heading row. Stopping
    // here keeps the checks below from reading headings as data.
    ASSERT_GE(a001, 1);
    // Three copies at 10.50 make the 31.50 of the next line.
    EXPECT_EQ(g->text(kLocaCopies, a001), QStringLiteral("3"));
    EXPECT_EQ(g->text(kLocaAmount, a001), QStringLiteral("31.50"));
    EXPECT_EQ(g->text(kLocaPrice, a001), QStringLiteral("10.50"));
    EXPECT_EQ(g->text(kLocaFreq, a001), QStringLiteral("月刊"));
    EXPECT_EQ(g->text(kLocaPubl, a001), QStringLiteral("邮局"));
    EXPECT_EQ(g->text(kLocaIssn, a001), QStringLiteral("1111-1111"));
    const int total = g->maxRows();
    EXPECT_EQ(g->text(kLocaPubl, total), QStringLiteral("总计"));
    EXPECT_EQ(g->text(kLocaCopies, total), QString::number(copies));
    EXPECT_EQ(g->text(kLocaAmount, total), LIB_CentsText(cents));
    // A fixed figure beside the computed one: had the run dropped an order, the sum over the rows
    // shown would still match its own totals row.
    EXPECT_EQ(g->text(kLocaAmount, total), QStringLiteral("64.05"));

    // sorted by "征订号": the formatted numbers, the totals row among the rows
    clickHeading(g, kLocaAsordNo);
    // The totals row has an empty formatted number, which sorts before any text, so it comes first
    // here. From this click on the row indexes found earlier no longer point at the same orders.
    EXPECT_EQ(
        column(g, kLocaFmtAsordNo), (QStringList { "", "A-0001", "A-0002", "A-0003", "A-0004", "B-0001" }));
    clickHeading(g, kLocaAsordNo);
    // Descending order moves the empty text to the end, so the totals row is back in row 6.
    EXPECT_EQ(
        column(g, kLocaFmtAsordNo), (QStringList { "B-0001", "A-0004", "A-0003", "A-0002", "A-0001", "" }));
    EXPECT_EQ(g->text(kLocaPubl, 6), QStringLiteral("总计"));
}

// By place there is no fund line to add up, so a row's amount is the order's price times the
// copies sent to that place. The test works this out from the distribution lines joined to their
// order items.
TEST_F(StatLocaWindows, EachPlaceRowIsThePriceTimesItsCopies)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatLoca>("frmStatLoca");
    ASSERT_TRUE(w);
    choose(w->cmbYear, QStringLiteral("2023"));
    clickOption(w->optLoca[1]);
    EXPECT_EQ(w->cmbLoca->count(), 3) << "<不定> and the two places";
    clickOn(w->cmdTotal);
    SpdGrid *g = w->spdTotal;
    ASSERT_EQ(g->maxRows(), 7);
    EXPECT_TRUE(g->colHidden(kLocaSubscriber));
    EXPECT_FALSE(g->colHidden(kLocaPlace));
    Cents cents = 0;
    for (int r = 1; r < g->maxRows(); ++r) {
        SCOPED_TRACE((g->text(kLocaAsordNo, r) + g->text(kLocaPlace, r)).toStdString());
        // max() only picks the one price out of the joined lines, which relies on the batches of
        // an order number sharing a price. An item without a price counts as 0.
        const QStringList want = rowsOf(
            QStringLiteral(
                "SELECT sum(o.dist_qty), max(round(coalesce(p.peri_total_price,0)*100)) FROM "
                "m_peri_ord_dist_lst o, m_peri_ord_detl p WHERE o.asord_no=%1 AND o.dist_loca=%2 AND "
                "o.peri_ord_year LIKE '2023%' AND p.publ_code=o.publ_code AND "
                "p.peri_ord_year=o.peri_ord_year AND p.asord_no=o.asord_no")
                .arg(LIB_SqlStr(g->text(kLocaAsordNo, r)), LIB_SqlStr(locationCode(g->text(kLocaPlace, r)))));
        // A sum without GROUP BY gives one row even when no line matches, so this only guards the
        // indexing below. A wrong place or number shows up in the comparison of copies.
        ASSERT_EQ(want.size(), 1);
        const qint64 qty = qint64(want[0].section(u'|', 0, 0).toDouble());
        const Cents price = std::llround(want[0].section(u'|', 1, 1).toDouble());
        EXPECT_EQ(g->text(kLocaCopies, r), QString::number(qty));
        // The price is already whole cents, so the product is exact: 1050 × 2 gives 2100, shown as
        // 21.00.
        EXPECT_EQ(LIB_ToCents(g->text(kLocaAmount, r)), price * qty);
        cents += price * qty;
    }
    EXPECT_EQ(g->text(kLocaAmount, g->maxRows()), LIB_CentsText(cents));
    // A001 at 期刊库: one copy in each batch, at 10.50
    bool found = false;
    for (int r = 1; r < g->maxRows(); ++r)
        if (g->text(kLocaAsordNo, r) == u"A001" && g->text(kLocaPlace, r) == u"期刊库") {
            // Without this flag the test would pass when the row is absent, since the two checks
            // beneath it would simply not run.
            found = true;
            EXPECT_EQ(g->text(kLocaCopies, r), QStringLiteral("2"));
            EXPECT_EQ(g->text(kLocaAmount, r), QStringLiteral("21.00"));
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// An empty year has two outcomes. By subscriber there is nobody to list, so a message appears and
// the old rows stay; by place the run goes ahead and leaves a totals row of zeros.
TEST_F(StatLocaWindows, NoSubscriberAndNoOrdersAreToldApart)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatLoca>("frmStatLoca");
    ASSERT_TRUE(w);
    choose(w->cmbYear, QStringLiteral("2023"));
    clickOn(w->cmdTotal);
    // The grid is filled first so that the later check can tell rows that were kept from a grid
    // that was empty all along.
    ASSERT_EQ(w->spdTotal->maxRows(), 6);
    // 2024 has no distribution line: by subscriber nothing is asked
    choose(w->cmbYear, QStringLiteral("2024"));
    // Only <不定> is left in the list, which is the state that brings up the message.
    EXPECT_EQ(w->cmbLoca->count(), 1);
    clickOn(w->cmdTotal);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK683")) });
    EXPECT_EQ(w->spdTotal->maxRows(), 6) << "the grid keeps its rows";
    // by place the year gives the totals row alone
    boxes.clear();
    // The recorded messages have to be cleared before this run, or the check for silence would
    // find the one from the run by subscriber.
    clickOption(w->optLoca[1]);
    clickOn(w->cmdTotal);
    EXPECT_TRUE(boxes.texts().isEmpty());
    SpdGrid *g = w->spdTotal;
    ASSERT_EQ(g->maxRows(), 1);
    EXPECT_EQ(g->text(kLocaPubl, 1), QStringLiteral("总计"));
    EXPECT_EQ(g->text(kLocaCopies, 1), QStringLiteral("0"));
    EXPECT_EQ(g->text(kLocaAmount, 1), QStringLiteral("0.00"));
    EXPECT_EQ(g->text(0, 0), QStringLiteral("0"));
    // A run without orders can still be printed, and its heading states a count of 0.
    const Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-loca-empty.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(p.heads.value(2), QStringLiteral("订购总数：0"));
}

// Entries 1 and 3 show the same distributor name, so a window that looked the distributor up by
// its text would list the same orders for both. The three entries split the year's five orders
// with no overlap: three, one and one.
TEST_F(StatLocaWindows, TwoDistributorsOfOneNameEachListTheirOwnOrders)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatLoca>("frmStatLoca");
    ASSERT_TRUE(w);
    choose(w->cmbYear, QStringLiteral("2023"));
    ASSERT_EQ(w->cmbPubl->itemText(1), QStringLiteral("邮局"));
    ASSERT_EQ(w->cmbPubl->itemText(3), QStringLiteral("邮局"));
    const struct
    {
        int entry;
        QStringList orders;
    } cases[] = { { 1, { "A001", "A002", "A004" } }, { 3, { "A003" } }, { 2, { "B001" } } };
    for (const auto &c : cases) {
        // Chosen by position, because choosing by text could not tell the two equal names apart.
        chooseIndex(w->cmbPubl, c.entry);
        clickOn(w->cmdTotal);
        QStringList orders = column(w->spdTotal, kLocaAsordNo);
        // Holds only while the totals row is last, as it is after a fresh run; a click on a
        // heading before this would make it remove an order. Sorting afterwards frees the check
        // from the grid's own order.
        orders.removeLast(); // the totals row
        orders.sort();
        EXPECT_EQ(orders, c.orders) << "entry " << c.entry;
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// The printed list must describe the rows in the grid, not the current state of the controls.
// Option and year are therefore changed between the run and the print, and the title, headings and
// subscriber column must still be those of the 2023 run.
TEST_F(StatLocaWindows, ThePrintedListSaysWhatTheRunHeld)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatLoca>("frmStatLoca");
    ASSERT_TRUE(w);
    choose(w->cmbYear, QStringLiteral("2023"));
    clickOn(w->cmdTotal);
    // the option switched and the year changed after the run: the print still shows the run
    clickOption(w->optLoca[1]);
    choose(w->cmbYear, QStringLiteral("2024"));
    const Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-loca.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(p.app, QStringLiteral("2023年度馆藏订购清单"));
    EXPECT_EQ(p.heads.value(0), QStringLiteral("2023年度馆藏订购清单"));
    EXPECT_EQ(p.heads.value(1), QStringLiteral("订购年：2023 年 "));
    EXPECT_EQ(p.heads.value(2), QStringLiteral("订购总数：5"));
    EXPECT_EQ(p.heads.value(3), QStringLiteral("文献类型：<不定>"));
    EXPECT_EQ(g_varPrintData.text(2, 0), QStringLiteral("订户"));
    // The print table is addressed by column, then row, with its headings in row 0, so its row 1
    // is grid row 1. Column 0 carries the record number.
    EXPECT_EQ(g_varPrintData.text(2, 1), w->spdTotal->text(kLocaSubscriber, 1));
    EXPECT_EQ(g_varPrintData.text(0, 1), w->spdTotal->text(kLocaMarcNo, 1));
    // Five orders and the totals row; the heading row is not counted.
    EXPECT_EQ(g_lngPrintRows, 6);
    for (const char *want : { "2023年度馆藏订购清单", "订购总数：5", "总馆", "中文刊甲", "64.05" })
        EXPECT_TRUE(p.pdfText.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Both groupings cover the same copies, so they must end in the same totals, 12 copies and 64.05,
// although their rows differ. The rows are checked against one grouped query for each option.
TEST_F(StatLocaWindows, TheTotalsPerSubscriberAndPlaceAddTheirLines)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatLocaAll>("frmStatLocaAll");
    ASSERT_TRUE(w);
    choose(w->cmbYear, QStringLiteral("2023"));
    for (const bool bySubscriber : { true, false }) {
        SCOPED_TRACE(bySubscriber ? "by subscriber" : "by place");
        clickOption(w->optLoca[bySubscriber ? 0 : 1]);
        clickOn(w->cmdTotal);
        SpdGrid *g = w->spdStatics;
        // Rounding is done line by line in both queries, before the sum: by subscriber on the
        // stored fund amount, by place on copies times price.
        const QString sql = bySubscriber
            ? QStringLiteral(
                "SELECT location, sum(sub_qty), sum(round(sub_amt*100)) FROM m_peri_sub_fund_out WHERE "
                "peri_ord_year LIKE '2023%' GROUP BY location ORDER BY location")
            : QStringLiteral(
                "SELECT o.dist_loca, sum(o.dist_qty), sum(round(o.dist_qty*coalesce(p.peri_total_price,0)"
                "*100)) FROM m_peri_ord_dist_lst o, m_peri_ord_detl p WHERE p.publ_code=o.publ_code AND "
                "p.peri_ord_year=o.peri_ord_year AND p.asord_no=o.asord_no AND o.peri_ord_year LIKE "
                "'2023%' GROUP BY o.dist_loca ORDER BY o.dist_loca");
        QStringList want;
        for (const QString &row : rowsOf(sql))
            want << strGetLocaName(row.section(u'|', 0, 0)) + u'|'
                    + QString::number(row.section(u'|', 1, 1).toDouble()) + u'|'
                    + LIB_CentsText(std::llround(row.section(u'|', 2, 2).toDouble()));
        QStringList got;
        for (int r = 1; r < g->maxRows(); ++r)
            got << g->text(1, r) + u'|' + g->text(2, r) + u'|' + g->text(3, r);
        // The query runs in code order and the grid has its own, so both lists are sorted and only
        // their content is compared.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
        EXPECT_EQ(g->text(1, 0), bySubscriber ? QStringLiteral("订户") : QStringLiteral("分配地"));
        EXPECT_EQ(g->text(1, g->maxRows()), QStringLiteral("合计"));
        EXPECT_EQ(g->text(2, g->maxRows()), QStringLiteral("12"));
        EXPECT_EQ(g->text(3, g->maxRows()), QStringLiteral("64.05"));
    }
    // The loop ends on the run by place, so that is the list printed here and the reason the
    // headings below name 分配地.
    const Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-loca-all.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(p.app, QStringLiteral("2023年度馆藏订购分布统计"));
    EXPECT_EQ(p.heads.value(0), QStringLiteral("2023年度馆藏订购分布统计"));
    EXPECT_EQ(p.heads.value(3), QStringLiteral("统计类型：按分配地"));
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("分配地"));
    EXPECT_EQ(g_varPrintData.text(2, 0), QStringLiteral("复本总数"));
    for (const char *want : { "2023年度馆藏订购分布统计", "统计类型：按分配地", "期刊库", "合计", "64.05" })
        EXPECT_TRUE(p.pdfText.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Amounts such as 0.1 have no exact binary form, and three of them added as doubles do not give
// exactly 0.3. The expected texts 0.30, 30.75 and 31.05 hold when the lines are added as cents: 30
// + 3075 = 3105.
TEST_F(StatLocaWindows, TotalsAddWholeCentsAndAnEmptyYearGivesZeros)
{
    // 2025: 总馆 pays 10.5 and 20.25, 分馆 three lines of 0.10
    addCatalogue("P2", "202501");
    addRecord("R9", "分币刊", "11", "CHI");
    const struct
    {
        const char *asord;
        double price;
        const char *location;
    } lines[] = { { "C1", 10.5, "L1" }, { "C2", 20.25, "L1" }, { "C3", 0.1, "L2" }, { "C4", 0.1, "L2" },
        { "C5", 0.1, "L2" } };
    for (const auto &l : lines) {
        const QString no = QString::fromLatin1(l.asord), loc = QString::fromLatin1(l.location);
        addItem("P2", "202501", no, "R9", "A1", l.price);
        addSubscriber("P2", "202501", no, loc, 1);
        addFund("P2", "202501", no, loc, "ZF1", 1, l.price);
        // Each subscriber has a place of its own, L1 with D1 and L2 with D2, so both options must
        // give the same two amounts under different names.
        addDist("P2", "202501", no, loc, loc == u"L1" ? "D1" : "D2", 1);
    }
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatLocaAll>("frmStatLocaAll");
    ASSERT_TRUE(w);
    // The 2025 rows are in the database before the window opens, so it starts on that year and no
    // choice is needed.
    ASSERT_EQ(w->cmbYear->currentText(), QStringLiteral("2025"));
    for (const int option : { 0, 1 }) {
        clickOption(w->optLoca[option]);
        clickOn(w->cmdTotal);
        SpdGrid *g = w->spdStatics;
        // Two names and the totals row, which is why the loop below ends at 2 and the totals are
        // read from row 3.
        ASSERT_EQ(g->maxRows(), 3);
        QStringList got;
        for (int r = 1; r <= 2; ++r)
            got << g->text(1, r) + u'|' + g->text(3, r);
        got.sort();
        const QStringList want = option == 0 ? QStringList { "分馆|0.30", "总馆|30.75" }
                                             : QStringList { "期刊库|30.75", "阅览室|0.30" };
        EXPECT_EQ(got, want) << option;
        EXPECT_EQ(g->text(3, 3), QStringLiteral("31.05"));
        EXPECT_EQ(g->text(2, 3), QStringLiteral("5"));
    }
    choose(w->cmbYear, QStringLiteral("2024"));
    clickOn(w->cmdTotal);
    ASSERT_EQ(w->spdStatics->maxRows(), 1);
    EXPECT_EQ(w->spdStatics->text(1, 1), QStringLiteral("合计"));
    EXPECT_EQ(w->spdStatics->text(2, 1), QStringLiteral("0"));
    EXPECT_EQ(w->spdStatics->text(3, 1), QStringLiteral("0.00"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace

namespace {

using namespace stattest;

// A query that fails (its table gone) is reported once and leaves each grid as it was.
TEST_F(StatLocaWindows, AFailedQueryIsReportedAndKeepsTheGrid)
{
    MessageBoxAnswerer boxes;
    auto *loca = open<frmStatLoca>("frmStatLoca");
    ASSERT_TRUE(loca);
    choose(loca->cmbYear, QStringLiteral("2023"));
    clickOn(loca->cmdTotal);
    auto *all = open<frmStatLocaAll>("frmStatLocaAll");
    ASSERT_TRUE(all);
    choose(all->cmbYear, QStringLiteral("2023"));
    clickOn(all->cmdTotal);
    ASSERT_EQ(loca->spdTotal->maxRows(), 6);
    ASSERT_EQ(all->spdStatics->maxRows(), 3);
    // The totals of both grids joined into one text, taken before the table goes, so one
    // comparison at the end shows whether either grid changed.
    const QString before = loca->spdTotal->text(kLocaAmount, 6) + all->spdStatics->text(3, 3);
    // Dropped only after both windows have filled their grids, so it is the second run of each
    // that fails.
    exec(QStringLiteral("DROP TABLE m_peri_sub_fund_out"));
    boxes.clear();
    clickOn(loca->cmdTotal);
    EXPECT_EQ(boxes.texts().size(), 1);
    clickOn(all->cmdTotal);
    // The recorder keeps adding, so 2 means one message from each window.
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(loca->spdTotal->maxRows(), 6);
    EXPECT_EQ(all->spdStatics->maxRows(), 3);
    EXPECT_EQ(loca->spdTotal->text(kLocaAmount, 6) + all->spdStatics->text(3, 3), before);
    // A failed run must also tidy up: an error left pending could surface in a later action, and a
    // wait cursor left set would stay over the whole application.
    EXPECT_FALSE(LIB_ErrorPending());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Needs no database, so it is a plain TEST. The windows have to be registered before their
// commands are looked up.
TEST(StatCommands, TheThreeWindowsAreOwnedByTheMainWindowWithoutARight)
{
    LIB_RegisterStatisticsWindows();
    for (const char *key : { "mnuStatSort", "mnuStatLoca", "mnuStatLocaAll" }) {
        const CommandEntry *e = LIB_FindCommand(QString::fromLatin1(key));
        ASSERT_NE(e, nullptr) << key;
        EXPECT_EQ(e->kind, CommandKind::Owned) << key;
        // Compares the characters, and a null pointer would fail: the command must carry an empty
        // right, not lack one.
        EXPECT_STREQ(e->right, "") << key;
        EXPECT_TRUE(LIB_FeatureWindowBuilt(QString::fromLatin1(e->window))) << key;
    }
}

} // namespace
