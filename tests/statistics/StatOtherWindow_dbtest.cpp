// The yearly order lists by country, language, publisher and frequency as a user works them:
// one group for the empty value, each heading's count against the order items, a publisher
// name that GBK cannot hold, and the printed list.

#include "StatWindows.h"

#include "statistics/frmStatOther.h"

#include <QPushButton>

namespace {

using namespace stattest;

// Checks the list that groups a year's order items by country, language, publisher or frequency,
// and its print. SetUp extends the shared year with records whose country and publisher are set,
// absent or a single blank, and swaps in a small country table that TearDown puts back. groupsOf
// turns the grid into headings with their order numbers, and count supplies expected figures from
// the database. An empty column 9 marks a heading row in the grid, and both the reading and the
// print checks lean on that.
class StatOtherWindow : public StatWindowDb
{
protected:
    void SetUp() override
    {
        StatWindowDb::SetUp();
        // The country table is global to the test program, so it is kept here and replaced by one
        // with just the two codes the records use.
        savedCountry = g_varCountry;
        g_varCountry = table({ { "CN", "中国" }, { "US", "美国" } }, 2);
        addYear();
        // R1 and R5 Chinese, R2 American, R3 without a country, R4 a single blank
        exec(QStringLiteral(
            "UPDATE marc SET country_code='CN', m_publisher='科学出版社' WHERE marc_rec_no IN ('R1','R5')"));
        // The name starts with a character above U+FFFF, which GBK has no code for. It is passed
        // as a bound value, not written into the SQL text.
        exec(QStringLiteral("UPDATE marc SET country_code='US', m_publisher=? WHERE marc_rec_no='R2'"),
            { QStringLiteral("𪚥文出版社") });
        // R4 gets a blank where R3 has no value. Both must end under one heading for the empty
        // value, not two.
        exec(QStringLiteral("UPDATE marc SET country_code=' ', m_publisher=' ' WHERE marc_rec_no='R4'"));
        // an order item without a frequency
        addItem("P2", "202301", "B002", "R2", "27.1", 8, "B-0002");
    }
    void TearDown() override
    {
        // Put back before the base class tears down, in the reverse order of SetUp, so that later
        // tests do not see the two-country table.
        g_varCountry = savedCountry;
        StatWindowDb::TearDown();
    }
    // The headings of the list with the subscription numbers under each, in grid order.
    static QList<QPair<QString, QStringList>> groupsOf(const SpdGrid *g)
    {
        QList<QPair<QString, QStringList>> out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            // Column 9 holds the record number, which only item rows have. An item above the first
            // heading would be left out of the result and so show up as a difference.
            if (g->text(9, r).isEmpty())
                out.append({ g->text(1, r), {} });
            else if (!out.isEmpty())
                out.last().second << g->text(3, r);
        }
        // Sorted so that the order of items inside a group does not matter. A number ordered in
        // two batches stays in twice, as A001 does.
        for (auto &group : out)
            group.second.sort();
        return out;
    }
    static int count(const QString &where)
    {
        // The condition is appended behind an AND, so one that contains OR must bring its own
        // brackets, as the call for the empty country does.
        return rowsOf(QStringLiteral(
                          "SELECT count(*) FROM m_peri_ord_detl p JOIN marc m ON m.marc_rec_no=p.marc_rec_no "
                          "WHERE p.peri_ord_year LIKE '2023%' AND ")
            + where)
            .value(0)
            .toInt();
    }
    DbResult savedCountry;
};

// Runs the four groupings over the same seven items, so the numbers in the headings add up to 7
// each time, for instance 3 + 2 + 2 for the countries. Items without a value must appear too: an
// empty country, language or publisher has a heading that says so, while an empty frequency shows
// the bare count.
TEST_F(StatOtherWindow, EachGroupingListsEveryItemOnceUnderItsValue)
{
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatOther>("frmStatOther");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cmbCond->currentText(), QStringLiteral("国别"));
    EXPECT_EQ(w->cmbPubl->currentText(), QStringLiteral("<不定>"));
    choose(w->cmbYear, QStringLiteral("2023"));
    const struct
    {
        const char *grouping;
        QList<QPair<QString, QStringList>> groups; // in any order
    } cases[] = {
        { "国别",
            { { QString("中国【%1】").arg(count("m.country_code='CN'")), { "A001", "A001", "A004" } },
                { QString("美国【%1】").arg(count("m.country_code='US'")), { "A002", "B002" } },
                { QString("[国别为空]【%1】").arg(count("(m.country_code IS NULL OR m.country_code=' ')")),
                    { "A003", "B001" } } } },
        { "语种",
            { { "中文【2】", { "A001", "A001" } }, { "英文【2】", { "A002", "B002" } },
                { "日文【1】", { "B001" } },
                { strGetLangName(QStringLiteral("rus")) + QStringLiteral("【1】"), { "A004" } },
                { "[语种为空]【1】", { "A003" } } } },
        { "出版社",
            { { "科学出版社【3】", { "A001", "A001", "A004" } }, { "𪚥文出版社【2】", { "A002", "B002" } },
                { "[出版社为空]【2】", { "A003", "B001" } } } },
        { "出版频率",
            { { "月刊【4】", { "A001", "A001", "A003", "A004" } }, { "周刊【1】", { "A002" } },
                { "x【1】", { "B001" } },
                { QString("【%1】").arg(count("p.publ_freq IS NULL")), { "B002" } } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grouping);
        choose(w->cmbCond, QString::fromUtf8(c.grouping));
        clickOn(w->cmdPreview);
        auto got = groupsOf(w->spdTotal);
        auto want = c.groups;
        // The groups are expected in no particular order, so both sides are sorted by heading
        // before they are compared.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        // each heading spans columns 1 to 8
        int headings = 0;
        for (const QRect &s : w->spdTotal->sheetModel(1)->spans()) {
            // A span starts at column 1 and is 8 wide, which leaves column 9 outside it, still
            // readable as the empty mark of a heading.
            EXPECT_EQ(QPair(s.x(), s.width()), QPair(1, 8));
            EXPECT_TRUE(w->spdTotal->text(9, s.y()).isEmpty());
            ++headings;
        }
        // Without the count, a list with no spans at all would pass, as the loop would have
        // nothing to check.
        EXPECT_EQ(headings, int(want.size()));
    }
    // an item row: distributor name, batch, number, title, ISSN, copies, price and amount
    choose(w->cmbCond, QStringLiteral("国别"));
    chooseIndex(w->cmbPubl, 2); // 图书进出口
    clickOn(w->cmdPreview);
    const SpdGrid *g = w->spdTotal;
    // This distributor has B001 without a country and B002 from 美国, so the list is two headings
    // with one item each.
    ASSERT_EQ(g->maxRows(), 4);
    QStringList rows;
    for (int r = 1; r <= 4; ++r) {
        QStringList cells;
        for (int c = 1; c <= 9; ++c)
            cells << g->text(c, r);
        rows << cells.join(u'|');
    }
    const QStringList b001 = rowsOf(
        QStringLiteral("SELECT peri_ord_qty, peri_total_price FROM m_peri_ord_detl WHERE asord_no='B001'"))
                                 .value(0)
                                 .split(u'|');
    ASSERT_EQ(b001.size(), 2);
    // The empty field between the two bars is the ISSN. The amount is worked out as copies times
    // the price in cents, and the record number closes the row.
    EXPECT_EQ(rows.filter(QStringLiteral("B001")).value(0),
        QStringLiteral("图书进出口|202301|B001|日文报丙||") + b001[0] + u'|' + b001[1] + u'|'
            + LIB_CentsText(b001[0].toLongLong() * LIB_ToCents(b001[1])) + QStringLiteral("|R3"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Prints the list by country, the grouping the window opens with. A002 is set to two copies first,
// so that its amount differs from its price and shows the multiplication.
TEST_F(StatOtherWindow, TheListIsPrintedWithItsGroupHeadings)
{
    MessageBoxAnswerer boxes;
    exec(QStringLiteral("UPDATE m_peri_ord_detl SET peri_ord_qty=2 WHERE asord_no='A002'"));
    auto *w = open<frmStatOther>("frmStatOther");
    ASSERT_TRUE(w);
    choose(w->cmbYear, QStringLiteral("2023"));
    clickOn(w->cmdPreview);
    int a002 = 0;
    for (int r = 1; r <= w->spdTotal->maxRows(); ++r)
        if (w->spdTotal->text(3, r) == u"A002")
            a002 = r;
    // Row 0 is the heading row, so 0 serves as "not found".
    ASSERT_GT(a002, 0);
    EXPECT_EQ(w->spdTotal->text(8, a002), QStringLiteral("40.50")) << "2 × 20.25";
    const Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-other.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(p.app, QStringLiteral("2023年度杂项订购清单"));
    EXPECT_EQ(p.heads.mid(0, 4),
        (QStringList { "2023年度杂项订购清单", "订购年：2023 年 ", "统计类型：国别", "发行商：<不定>" }));
    // Group headings are printed as rows of their own, so the printed row count equals that of the
    // grid. The columns number 8, because the record number is not counted among them.
    EXPECT_EQ(g_lngPrintRows, w->spdTotal->maxRows());
    EXPECT_EQ(g_lngPrintCols, 8);
    EXPECT_EQ(g_varPrintData.text(2, 0), QStringLiteral("订购批次"));
    // Column 0 of the print table takes the record number from grid column 9. It is empty on group
    // headings, so the two kinds of row can be told apart in the print data as well.
    for (int r = 1; r <= g_lngPrintRows; ++r)
        EXPECT_EQ(g_varPrintData.text(0, r), w->spdTotal->text(9, r)) << r;
    for (const char *want : { "2023年度杂项订购清单", "统计类型：国别", "[国别为空]", "中文刊甲", "40.50" })
        EXPECT_TRUE(p.pdfText.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace
