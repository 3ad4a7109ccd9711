// The yearly check-in list as a user works it: the batch list, the detail sheet's rows and
// merged key cells against the copies made, the bound volumes, the summary's states, counts
// and value totals, and both printed sheets.

#include "StatWindows.h"

#include "statistics/frmStatArrival.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using namespace stattest;

// Gives each test a database with the standard order year and the helpers to add expected issues
// and received copies. GoogleTest builds a new fixture object per test, so the item counter starts
// at 1 each time.
class StatArrivalWindow : public StatWindowDb
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because addYear writes into the database it prepares.
        StatWindowDb::SetUp();
        addYear();
    }
    // An expected issue of an order line, volume and issue as given.
    void addIssue(const QString &periId, const QString &publ, const QString &batch, const QString &asord,
        const QString &vol, const QString &issue)
    {
        exec(QStringLiteral(
                 "INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_vol, "
                 "cover_issue) VALUES (?, ?, ?, ?, ?, ?)"),
            { periId, publ, batch, asord, vol, issue });
    }
    // Adds n received copies as separate rows. Item numbers run on across calls: after one copy
    // for D1, three copies for D2 get numbers 2, 3 and 4, so copies of one issue at two places
    // never share a number.
    void addCopies(const QString &periId, const QString &location, const QString &place, int n)
    {
        for (int i = 1; i <= n; ++i)
            exec(
                QStringLiteral(
                    "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no) VALUES (?, ?, ?, ?)"),
                { periId, location, place, nextItem++ });
    }
    // Copies of an issue at a place, as the table holds them.
    static QString copiesOf(const QString &periId, const QString &location, const QString &place)
    {
        // Counts straight from the table, giving the tests an expected value that does not pass
        // through the window's own statistics.
        return rowsOf(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE peri_id=%1 AND location=%2 AND "
                                     "dis_location=%3")
                          .arg(LIB_SqlStr(periId), LIB_SqlStr(location), LIB_SqlStr(place)))
            .value(0);
    }
    // Returns null if the window did not open, which is why callers assert the pointer before
    // using it. The year is selected but the statistics are not run.
    frmStatArrival *openFor2023()
    {
        auto *w = open<frmStatArrival>("frmStatArrival");
        if (w)
            choose(w->cmbYear, QStringLiteral("2023"));
        return w;
    }
    // Reads columns 1 to lastCol of one row. SpdGrid takes the column before the row, and column 0
    // is left out because it is the heading column.
    static QStringList row(const SpdGrid *g, int r, int lastCol)
    {
        QStringList out;
        for (int c = 1; c <= lastCol; ++c)
            out << g->text(c, r);
        return out;
    }
    // A summary line of 202301: state|issues|complete|partial|missing, or "no line".
    static QString summaryAt(const SpdGrid *b, const char *asord, const QString &place)
    {
        // The batch is part of the match because A001 also exists in 202302, and the place because
        // one order line has a summary line per place. The first match is returned.
        for (int r = 1; r <= b->maxRows(); ++r)
            if (b->text(2, r) == u"202301" && b->text(3, r) == QLatin1String(asord)
                && b->text(7, r) == place) {
                QStringList cells;
                for (const int col : { kBasState, kBasIssues, kBasComplete, kBasPartial, kBasMissing })
                    cells << b->text(col, r);
                return cells.join(u'|');
            }
        return QStringLiteral("no line");
    }
    int nextItem = 1;
};

TEST_F(StatArrivalWindow, TheBatchListFollowsTheDistributorAndYear)
{
    // Created before the window so that message boxes raised while it loads are collected as well.
    // The final check that texts() is empty then covers the whole test.
    MessageBoxAnswerer boxes;
    auto *w = open<frmStatArrival>("frmStatArrival");
    ASSERT_TRUE(w);
    // With no distributor chosen, the list holds just its <不定> entry.
    EXPECT_EQ(w->cmbBatch->count(), 1);
    EXPECT_EQ(w->cmbBatch->itemText(0), QStringLiteral("<不定>"));
    EXPECT_FALSE(w->chkDetail->isChecked());
    EXPECT_FALSE(w->chkShowBindInfo->isEnabled());
    EXPECT_TRUE(w->spdDetail->isHidden());
    EXPECT_FALSE(w->spdBase->isHidden());
    choose(w->cmbYear, QStringLiteral("2023"));
    chooseIndex(w->cmbPubl, 1); // 邮局 P1
    // Collected from index 1 to skip <不定>, then sorted, so that the test does not depend on the
    // order in which the batches are listed.
    QStringList batches;
    for (int i = 1; i < w->cmbBatch->count(); ++i)
        batches << w->cmbBatch->itemText(i);
    batches.sort();
    EXPECT_EQ(w->cmbBatch->itemText(0), QStringLiteral("<不定>"));
    EXPECT_EQ(batches, (QStringList { "202301", "202302" })) << "six characters, of 2023 only";
    // Going back to <不定> must also empty the batch list again, not leave the batches of P1 behind.
    chooseIndex(w->cmbPubl, 0);
    EXPECT_EQ(w->cmbBatch->count(), 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatArrivalWindow, NoReceivedCopyGivesNoRows)
{
    MessageBoxAnswerer boxes;
    addIssue("1", "P1", "202301", "A001", "1", "1"); // expected, not received
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    clickOn(w->cmdStat);
    // Comparing the whole list checks the text and also that exactly one box appeared.
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("I没有结果！")) });
    // The window changes to the detail sheet even when the run finds nothing.
    EXPECT_TRUE(w->chkDetail->isChecked());
    EXPECT_FALSE(w->spdDetail->isHidden());
    EXPECT_EQ(w->spdDetail->maxRows(), 0);
    // The corner cell holds the number of rows as text, so an empty result reads "0" and not
    // blank.
    EXPECT_EQ(w->spdDetail->text(0, 0), QStringLiteral("0"));
}

TEST_F(StatArrivalWindow, CopiesOfOneIssueAtOnePlaceMakeOneRow)
{
    MessageBoxAnswerer boxes;
    // B001 is ordered with 3 copies, and 3 arrive below. The expected row therefore reads 3
    // ordered and 3 arrived, with volume 3 and issue 12 joined as 3卷12期.
    addIssue("7", "P2", "202301", "B001", "3", "12");
    addCopies("7", "L1", "D2", 3);
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    for (const int publ : { 0, 2 }) { // <不定>, then 图书进出口
        SCOPED_TRACE(publ);
        // The same window is run twice. The second pass must replace the first result and not add
        // to it, so one row is expected both times.
        chooseIndex(w->cmbPubl, publ);
        clickOn(w->cmdStat);
        SpdGrid *g = w->spdDetail;
        ASSERT_EQ(g->maxRows(), 1);
        EXPECT_EQ(g->text(0, 0), QStringLiteral("1"));
        EXPECT_EQ(row(g, 1, kArrIssue),
            (QStringList {
                "图书进出口", "202301", "B001", "日文报丙", "", "总馆", "阅览室", "3", "3", "3卷12期" }));
        EXPECT_EQ(g->text(kArrArrived, 1), copiesOf("7", "L1", "D2"));
        // The catalogue record number stays in a hidden column of each row. The bound-volume
        // column is hidden too until its box is ticked.
        EXPECT_EQ(g->text(kArrMarcNo, 1), QStringLiteral("R3"));
        EXPECT_TRUE(g->colHidden(kArrMarcNo));
        EXPECT_TRUE(g->colHidden(kArrBind));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatArrivalWindow, TheKeyCellsAreMergedOverEachGroup)
{
    MessageBoxAnswerer boxes;
    // A001 of 202301: two issues at 期刊库 and one at 阅览室; A002 one issue
    addIssue("1", "P1", "202301", "A001", "1", "1");
    addIssue("2", "P1", "202301", "A001", "1", "2");
    addIssue("3", "P1", "202301", "A002", "5", "1");
    addCopies("1", "L1", "D1", 1);
    addCopies("2", "L1", "D1", 1);
    addCopies("1", "L1", "D2", 1);
    addCopies("3", "L2", "D1", 1);
    // a copy of a distributor outside the statistics list is never counted
    exec(QStringLiteral("INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P8', '外单位')"));
    // P8 gets an order line, a place, an issue and a copy, so nothing but the distributor itself
    // can keep it out. If it were counted, the sheet would have 5 rows and not 4.
    addItem("P8", "202301", "Z001", "R1", "TP311", 1);
    addDist("P8", "202301", "Z001", "L1", "D1", 1);
    addIssue("9", "P8", "202301", "Z001", "1", "1");
    addCopies("9", "L1", "D1", 1);
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    clickOn(w->cmdStat);
    SpdGrid *g = w->spdDetail;
    ASSERT_EQ(g->maxRows(), 4);
    EXPECT_EQ(row(g, 1, kArrIssue),
        (QStringList {
            "邮局", "202301", "A001", "中文刊甲", "1111-1111", "总馆", "期刊库", "1", "1", "1卷1期" }));
    // The second row of a group repeats only ordered, arrived and issue. Its seven key cells are
    // blank because the merged cell above covers them.
    EXPECT_EQ(row(g, 2, kArrIssue), (QStringList { "", "", "", "", "", "", "", "1", "1", "1卷2期" }));
    // A change of place alone starts a new group, although the order is still A001.
    EXPECT_EQ(g->text(kArrPlace, 3), QStringLiteral("阅览室"));
    EXPECT_EQ(g->text(kArrAsordNo, 4), QStringLiteral("A002"));
    QList<QRect> spans = g->sheetModel(1)->spans();
    QList<QRect> want;
    // Each rectangle is column, first row, width and height, so (c, 1, 1, 2) merges rows 1 and 2
    // of column c. The bound-volume column is merged along with the keys. Rows 3 and 4 are groups
    // of one and get no span. The comparison also fixes the order of the spans.
    for (int c = 1; c <= kArrKeyCols; ++c)
        want << QRect(c, 1, 1, 2);
    want << QRect(kArrBind, 1, 1, 2);
    EXPECT_EQ(spans, want);
    // every row's count is the number of copies the table holds for it
    const QStringList ids { "1", "2", "1", "3" }, locs { "L1", "L1", "L1", "L2" },
        places { "D1", "D1", "D2", "D1" };
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(g->text(kArrArrived, r), copiesOf(ids[r - 1], locs[r - 1], places[r - 1])) << r;

    // a group filling the whole sheet is merged from its first row to its last
    chooseIndex(w->cmbPubl, 3); // the second 邮局, P3
    addIssue("5", "P3", "202301", "A003", "2", "1");
    addIssue("6", "P3", "202301", "A003", "2", "2");
    addCopies("5", "L2", "D2", 1);
    addCopies("6", "L2", "D2", 1);
    clickOn(w->cmdStat);
    // P3 has one group of two issues, so the group's end is also the end of the sheet, with no
    // following row to signal a change.
    ASSERT_EQ(g->maxRows(), 2);
    spans = g->sheetModel(1)->spans();
    // The exact number shows that the spans of the earlier four-row result were cleared before the
    // new ones were set.
    ASSERT_EQ(spans.size(), kArrKeyCols + 1);
    for (const QRect &s : spans)
        EXPECT_EQ(QPair(s.y(), s.height()), QPair(1, 2));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatArrivalWindow, CopiesAreCountedUnderTheirIssueAndPlaceLine)
{
    MessageBoxAnswerer boxes;
    // A001 of 202301 has two place lines (期刊库, 阅览室: one copy each) and issues 1 and 2;
    // A001 of 202302 one line at 期刊库 and issue 5; X001 of 202201 issue 9
    addIssue("1", "P1", "202301", "A001", "1", "1");
    addIssue("2", "P1", "202301", "A001", "1", "2");
    addIssue("5", "P1", "202302", "A001", "2", "1");
    addIssue("9", "P1", "202201", "X001", "9", "1");
    // One addCopies call: n copies of an issue for a subscriber at a place.
    struct Copies
    {
        const char *periId, *location, *place;
        int n;
    };
    // Arrived copies are compared with the one copy ordered per place. In the last case issue 1
    // has 3 copies, which is not equal to 1 and so counts as partial, while issue 2 has 1 and is
    // complete, giving 签收中|2|1|1|0. A place with no copies at all reads 开始签收 with both issues
    // missing.
    const struct
    {
        const char *what;
        QList<Copies> copies;
        // detail rows: batch|order|subscriber|place|ordered|arrived|issue (key cells of a
        // group's later rows are blank)
        QStringList detail;
        // summary of A001 202301 at 期刊库 and at 阅览室: state|issues|complete|partial|missing
        QString atStore, atReadingRoom;
    } cases[] = {
        { "copies at a place the line is not distributed to are left out",
            { { "1", "L1", "D1", 1 }, { "1", "L2", "D2", 2 } }, { "202301|A001|总馆|期刊库|1|1|1卷1期" },
            "签收中|2|1|0|1", "开始签收|2|0|0|2" },
        { "each place line of an issue has its own row and count",
            { { "1", "L1", "D1", 1 }, { "1", "L1", "D2", 2 } },
            { "202301|A001|总馆|期刊库|1|1|1卷1期", "202301|A001|总馆|阅览室|1|2|1卷1期" }, "签收中|2|1|0|1",
            "签收中|2|0|1|1" },
        { "another batch of the year counts, another year does not",
            { { "5", "L1", "D1", 1 }, { "9", "L1", "D1", 1 } }, { "202302|A001|总馆|期刊库|1|1|2卷1期" },
            "开始签收|2|0|0|2", "开始签收|2|0|0|2" },
        { "more copies than ordered are counted and make the issue partial",
            { { "1", "L1", "D1", 3 }, { "2", "L1", "D1", 1 } },
            { "202301|A001|总馆|期刊库|1|3|1卷1期", "||||1|1|1卷2期" }, "签收中|2|1|1|0",
            "开始签收|2|0|0|2" },
    };
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copies of the case before but keeps the expected issues, so every case starts
        // with nothing received. The window stays open and must take its figures anew from the
        // table.
        exec(QStringLiteral("DELETE FROM m_peri_item"));
        for (const Copies &k : c.copies)
            addCopies(QLatin1String(k.periId), QLatin1String(k.location), QLatin1String(k.place), k.n);
        clickOn(w->cmdStat);
        const SpdGrid *g = w->spdDetail;
        QStringList detail;
        // Builds one joined string per row from the columns that matter here, leaving out
        // distributor, title and ISSN. Later rows of a group start with "||||" because their four
        // key cells are blank.
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList cells;
            for (const int col :
                { kArrYear, kArrAsordNo, kArrSubscriber, kArrPlace, kArrOrdered, kArrArrived, kArrIssue })
                cells << g->text(col, r);
            detail << cells.join(u'|');
        }
        EXPECT_EQ(detail, c.detail);
        // One click on cmdStat fills both sheets, so the summary can be read while the detail
        // sheet is the one on view.
        EXPECT_EQ(summaryAt(w->spdBase, "A001", QStringLiteral("期刊库")), c.atStore);
        EXPECT_EQ(summaryAt(w->spdBase, "A001", QStringLiteral("阅览室")), c.atReadingRoom);
        // a line without expected issues shows its order flag's state and no counts
        EXPECT_EQ(summaryAt(w->spdBase, "A002", QStringLiteral("期刊库")), QStringLiteral("未发订||||"));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatArrivalWindow, TheBoundVolumesComeFromTheHoldings)
{
    MessageBoxAnswerer boxes;
    addIssue("1", "P1", "202301", "A001", "1", "1");
    addIssue("2", "P1", "202301", "A001", "1", "2");
    addCopies("1", "L1", "D1", 1);
    addCopies("2", "L1", "D1", 1);
    addIssue("3", "P1", "202301", "A002", "5", "1");
    addCopies("3", "L2", "D1", 1);
    // The 2023 volume 7-12 is entered twice and one volume belongs to 2022. Only two lines are
    // expected: the duplicate is shown once and the other year is left out.
    const char *const holdings[][3] = { { "A1", "2023", "1-6" }, { "A2", "2023", "7-12" },
        { "A3", "2023", "7-12" }, { "A4", "2022", "1-12" } };
    for (const auto &h : holdings)
        exec(QStringLiteral(
                 "INSERT INTO indi_acct (prop_no, marc_rec_no, year, vol_peri) VALUES (?, 'R1', ?, ?)"),
            { QString::fromLatin1(h[0]), QString::fromLatin1(h[1]), QString::fromLatin1(h[2]) });
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    clickOn(w->cmdStat);
    // The box can be ticked only after the run has put the window on its detail sheet.
    ASSERT_TRUE(w->chkShowBindInfo->isEnabled());
    clickOn(w->chkShowBindInfo);
    SpdGrid *g = w->spdDetail;
    ASSERT_EQ(g->maxRows(), 3);
    EXPECT_FALSE(g->colHidden(kArrBind));
    // Each volume ends with a line break, the last one included, so the cell must be multi-line to
    // show both.
    EXPECT_EQ(g->text(kArrBind, 1), QStringLiteral("2023 1-6\r\n2023 7-12\r\n"));
    EXPECT_TRUE(g->cellFormat(kArrBind, 1).multiLine);
    EXPECT_EQ(g->text(kArrBind, 2), QString()) << "not the first row of its group";
    EXPECT_EQ(g->text(kArrBind, 3), QString()) << "R2 has no holdings";
    // the detail sheet printed with the bound volumes: 11 print columns
    Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-arrival-detail-11.pdf"));
    ASSERT_TRUE(p.printed);
    // Column 0 holds the hidden record number and is not in this count, so 11 is also the index of
    // the last column. Row 0 holds the headings and the data starts at row 1.
    EXPECT_EQ(g_lngPrintCols, 11);
    EXPECT_EQ(g_lngPrintRows, 3);
    EXPECT_EQ(g_varPrintData.text(0, 0), QStringLiteral("MarcRecNo<H>"));
    EXPECT_EQ(g_varPrintData.text(0, 1), QStringLiteral("R1"));
    EXPECT_EQ(g_varPrintData.text(11, 0), QStringLiteral("合订本信息"));
    EXPECT_TRUE(p.pdfText.contains(QStringLiteral("2023 7-12"))) << p.pdfText.toStdString();
    EXPECT_EQ(p.heads.value(0), QStringLiteral("年度签收清单"));
    EXPECT_EQ(p.heads.value(1), QStringLiteral("订购年度：2023   发行商：<不定>   订购批次：<不定>"));
    EXPECT_TRUE(p.heads.value(3).startsWith(QStringLiteral("制表日期："))) << p.heads.value(3).toStdString();
    // unchecked: 10 columns
    w->activateWindow();
    // Printing can leave another window active, so the test waits until this one is active again
    // before sending more clicks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    clickOn(w->chkShowBindInfo);
    EXPECT_TRUE(g->colHidden(kArrBind));
    p = printThrough(w->cmdPrint, QStringLiteral("stat-arrival-detail-10.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(g_lngPrintCols, 10);
    // The PDF text is searched as well as the column count, so the volumes must be gone from the
    // printed page and not merely from the grid.
    EXPECT_FALSE(p.pdfText.contains(QStringLiteral("2023 7-12")));
    // the summary shown again: the bound-volume box is off and unchecked
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Leaving the detail sheet both disables and unticks the bound-volume box, so the choice is
    // not carried over to the next time the sheet is shown.
    clickOn(w->chkDetail);
    EXPECT_FALSE(w->chkShowBindInfo->isEnabled());
    EXPECT_FALSE(w->chkShowBindInfo->isChecked());
    EXPECT_TRUE(w->spdDetail->isHidden());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatArrivalWindow, TheSummaryCountsStatesIssuesAndValues)
{
    MessageBoxAnswerer boxes;
    // P9's one order line: flag "1", 12 issues, 2 copies per issue at its place, price 10.5;
    // 10 issues complete, 1 with one copy, 1 missing
    addPublisher("P9", "期刊社", 9);
    addCatalogue("P9", "202301");
    addItem("P9", "202301", "S001", "R1", "TP311", 126);
    // Price and flag are set after the line exists, and the WHERE clause keeps the standard year's
    // lines unchanged.
    exec(QStringLiteral("UPDATE m_peri_ord_detl SET ord_flag='1', peri_price=10.5 WHERE publ_code='P9'"));
    addDist("P9", "202301", "S001", "L1", "D1", 2);
    exec(QStringLiteral("UPDATE m_peri_ord_dist_lst SET label='TP311/9' WHERE publ_code='P9'"));
    // Issues 101 to 110 get 2 copies, 111 gets 1 and 112 none. That makes 10 × 2 + 1 = 21 received
    // out of 12 × 2 = 24.
    for (int i = 1; i <= 12; ++i) {
        addIssue(QString::number(100 + i), "P9", "202301", "S001", "1", QString::number(i));
        if (i <= 11)
            addCopies(QString::number(100 + i), "L1", "D1", i <= 10 ? 2 : 1);
    }
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    // printed before any run: headings only, every counter 0
    clickOn(w->chkDetail);
    // The second click returns to the summary, so the sheet printed next is the one whose headings
    // carry the counters.
    clickOn(w->chkDetail);
    Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-arrival-empty.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(g_lngPrintRows, 0);
    EXPECT_EQ(
        p.heads.value(3), QStringLiteral("未发订：0   已发订：0   开始签收：0   签收中：0   签收完成：0"));
    EXPECT_EQ(p.heads.value(5), QStringLiteral("已签总价：0   未签总价：0"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    choose(w->cmbPubl, QStringLiteral("期刊社"));
    clickOn(w->cmdStat);
    // The detail sheet lists only issues with a copy, so issue 12 has no row, although the summary
    // still counts it as missing.
    ASSERT_EQ(w->spdDetail->maxRows(), 11);
    clickOn(w->chkDetail); // the summary sheet
    SpdGrid *g = w->spdBase;
    ASSERT_FALSE(g->isHidden());
    ASSERT_EQ(g->maxRows(), 1);
    // At 10.50 a copy, the 21 received are worth 220.50 and the 3 outstanding 31.50. The 126.00 is
    // the total price given to addItem, not a product of these numbers.
    EXPECT_EQ(row(g, 1, kBasLabel),
        (QStringList { "期刊社", "202301", "S001", "中文刊甲", "1111-1111", "总馆", "期刊库", "签收中", "12",
            "10", "1", "1", "2", "126.00", "10.50", "220.50", "31.50", "TP311/9" }));
    // the received value against the copies the table holds
    const QString copies = rowsOf(QStringLiteral("SELECT count(*) FROM m_peri_item i JOIN m_peri_chk_vol v "
                                                 "ON v.peri_id=i.peri_id WHERE v.asord_no='S001'"))
                               .value(0);
    // Compared in whole cents, which avoids rounding trouble with fractions: 1050 × 21 = 22050,
    // and 1050 × 3 = 3150 for the copies still to come.
    EXPECT_EQ(LIB_ToCents(g->text(kBasReceivedValue, 1)), 1050 * copies.toLongLong());
    EXPECT_EQ(LIB_ToCents(g->text(kBasOutstandingValue, 1)), 1050 * (12 * 2 - copies.toLongLong()));
    p = printThrough(w->cmdPrint, QStringLiteral("stat-arrival-summary.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(g_lngPrintCols, 18);
    EXPECT_EQ(g_lngPrintRows, 1);
    EXPECT_EQ(p.heads.value(1), QStringLiteral("订购年度：2023   发行商：期刊社   订购批次：<不定>"));
    // The single line is counted twice, once as 已发订 for its order flag "1" and once as 签收中 for its
    // receipts. The five counters therefore need not add up to the number of rows.
    EXPECT_EQ(
        p.heads.value(3), QStringLiteral("未发订：0   已发订：1   开始签收：0   签收中：1   签收完成：0"));
    // The printed totals are whole numbers with halves going to the even neighbour: 220.50 becomes
    // 220 and 31.50 becomes 32.
    EXPECT_EQ(p.heads.value(5), QStringLiteral("已签总价：220   未签总价：32"));
    EXPECT_TRUE(p.heads.value(6).startsWith(QStringLiteral("制表日期：")));
    EXPECT_TRUE(p.pdfText.contains(QStringLiteral("签收中")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatArrivalWindow, ValueTotalsAreRoundedOnceAtTheEnd)
{
    MessageBoxAnswerer boxes;
    addPublisher("P9", "期刊社", 9);
    addCatalogue("P9", "202301");
    // two lines each receiving one copy at 0.5, and a line of another batch that the batch
    // chosen leaves out
    for (const char *asord : { "H1", "H2" }) {
        // Each line is worth 0.50 when its copy arrives. Summed first, the two make 1. Rounded
        // line by line with halves to even, each would become 0 and so would the total.
        addItem("P9", "202301", asord, "R2", "27.1", 0.5);
        addDist("P9", "202301", asord, "L2", "D1", 1);
        addIssue(QStringLiteral("h") + QLatin1String(asord), "P9", "202301", asord, "1", "1");
        addCopies(QStringLiteral("h") + QLatin1String(asord), "L2", "D1", 1);
    }
    addCatalogue("P9", "202302");
    addItem("P9", "202302", "H3", "R2", "27.1", 0.5);
    addDist("P9", "202302", "H3", "L2", "D1", 1);
    // Applies to H3 as well, so H3 differs from H1 and H2 by its batch and by having no expected
    // issue, not by price or flag.
    exec(QStringLiteral("UPDATE m_peri_ord_detl SET peri_price=0.5, ord_flag='2' WHERE publ_code='P9'"));
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    choose(w->cmbPubl, QStringLiteral("期刊社"));
    choose(w->cmbBatch, QStringLiteral("202301"));
    clickOn(w->cmdStat);
    clickOn(w->chkDetail);
    // Only H1 and H2 remain once batch 202301 is chosen.
    ASSERT_EQ(w->spdBase->maxRows(), 2);
    EXPECT_EQ(w->spdBase->text(kBasState, 1), QStringLiteral("签收完成"));
    const Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-arrival-halves.pdf"));
    ASSERT_TRUE(p.printed);
    // With order flag "2" the lines are no longer counted as 已发订. Both have their one ordered
    // copy, so they appear under 签收完成 alone.
    EXPECT_EQ(
        p.heads.value(3), QStringLiteral("未发订：0   已发订：0   开始签收：0   签收中：0   签收完成：2"));
    EXPECT_EQ(p.heads.value(5), QStringLiteral("已签总价：1   未签总价：0"));
    // The heading names the chosen batch where the other tests show <不定>.
    EXPECT_EQ(p.heads.value(1), QStringLiteral("订购年度：2023   发行商：期刊社   订购批次：202301"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatArrivalWindow, LanguageAndDocumentTypeNarrowTheLists)
{
    MessageBoxAnswerer boxes;
    addIssue("1", "P1", "202301", "A001", "1", "1");
    addCopies("1", "L1", "D1", 1);
    addIssue("3", "P1", "202301", "A002", "5", "1");
    addCopies("3", "L2", "D1", 1);
    addIssue("4", "P1", "202301", "A004", "1", "1");
    addCopies("4", "L1", "D1", 2);
    auto *w = openFor2023();
    ASSERT_TRUE(w);
    // Index 0 leaves a filter open, so each case tests one filter alone. A004 appears for the
    // second language but under neither of the two document types tried.
    const struct
    {
        int doc, lang;
        QStringList orders;
    } cases[]
        = { { 0, 1, { "A001" } }, { 0, 2, { "A002", "A004" } }, { 1, 0, { "A001" } }, { 2, 0, { "A002" } } };
    for (const auto &c : cases) {
        // Both lists are set on every pass, so the filter of the case before does not stay in
        // force.
        chooseIndex(w->cmbDocType, c.doc);
        chooseIndex(w->cmbLanguage, c.lang);
        clickOn(w->cmdStat);
        QStringList orders;
        // Each order here has a single issue and place, so no row belongs to a merged group and
        // the order number is present in every one.
        for (int r = 1; r <= w->spdDetail->maxRows(); ++r)
            orders << w->spdDetail->text(kArrAsordNo, r);
        EXPECT_EQ(orders, c.orders) << c.doc << "/" << c.lang;
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace
