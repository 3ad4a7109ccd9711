// The check-in window typed into and clicked as a user does, on sent order items: the title
// search by index, subscription number, shelf label and scanned barcode, the refusals, the
// order item and subscribers of a title, a subscriber's issues and their arrival states,
// the holdings, and the per-subscriber right.
#include "CheckInTestData.h"

#include "foundation/CodeTables.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/FlexGrid.h"
#include "support/CallerTransaction.h"
#include "support/NamedControls.h"
#include "support/NulSearchText.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace checkinwindow {

using namespace checkintest;

const QString kOld = QStringLiteral("2020-01-01"); // a claim date long past
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kDefault(Qt::black); // the grid's own text colour

// Each test adds its rows first and then opens the window, so the window starts on data that
// already exists. In the grid calls below, the column comes before the row, and row 0 and column 0
// are the headings.
class CheckInWindow : public CheckInDb
{
protected:
    // Three titles of one catalogue: 中国图书馆学报 (123, ISSN 1005-1805, monthly, L1 with two
    // places), 中国科学 (123:A), 图书情报工作 (1234, shelf label "tq-12").
    void addThreeTitles()
    {
        // L1's two copies lie in two places, L2 has one place and L3 has none. The subscriber grid
        // therefore has four rows: 1 and 2 for L1, 3 for L2 and 4 for L3. The tests click those
        // rows by number.
        journal = { .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 2, { { "D1", "G25/1" }, { "D2", "G25/2" } } },
                { "L2", 1, { { "D1", "G25/9" } } }, { "L3", 1, {} } } };
        // The number is "123" plus a suffix, so a search for 123 must bring this title as well.
        // Its name also begins with 中国, which makes a title search return two rows.
        science = { .no = "123:A",
            .title = "中国科学",
            .issn = "1006-9259",
            .subscribers = { { "L1", 1, { { "D1", "N1" } } } } };
        // This number begins with "123" too but is a longer number, so it shows whether the number
        // search wrongly works as a plain prefix search.
        other = { .no = "1234",
            .title = "图书情报工作",
            .issn = "0252-3116",
            .subscribers = { { "L1", 1, { { "D1", "tq-12" } } } } };
        // The order of this list fixes the record numbers: recNo[0] is the journal, recNo[1] is
        // 中国科学 and recNo[2] is 图书情报工作.
        for (const Title *t : { &journal, &science, &other })
            recNo << addSentTitle(*t);
    }
    int count(const QString &sql) { return countOnSession(sql); }

    // Both stay empty until addThreeTitles() has run; a test that indexes recNo must call it
    // first.
    Title journal, science, other;
    QStringList recNo;
};

TEST_F(CheckInWindow, ATitlePrefixTypedWithEnterListsTheSentTitlesAndTheHistoryKeepsTheText)
{
    addThreeTitles();
    // an item of the same catalogue not yet sent is never listed
    const QString unsentRec = addLibrary({ QStringLiteral("中国未发刊"), QStringLiteral("作者"), QString() });
    // The title also begins with 中国 and the row differs from the sent ones by ord_flag '0', so a
    // search that ignored the flag would list 777 as a third title.
    exec(QStringLiteral(
        "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag) values "
        "('P1', '202401', '777', '%1', '0')")
             .arg(unsentRec));
    openWindow();
    chooseWay(QStringLiteral("刊名"));
    search(QStringLiteral("中国"));
    EXPECT_EQ(titlesListed(), QStringList({ "123", "123:A" }));
    // The corner cell of the title grid carries the number of titles found.
    EXPECT_EQ(w->spdMarcInfo->text(0, 0), "2");
    EXPECT_EQ(w->spdMarcInfo->text(1, 1), "邮局发行");
    EXPECT_EQ(w->spdMarcInfo->text(4, 1), "中国图书馆学报");
    EXPECT_FALSE(w->marcMode()) << "several titles: title mode";
    EXPECT_EQ(w->dsMain->command(QStringLiteral("cmdSwitch"))->checkedValue(), 0);
    DockCommand *content = w->dsMain->command(QStringLiteral("cmbContent"));
    ASSERT_GE(content->itemCount(), 1);
    // The text just searched stands at the head of the history list.
    EXPECT_EQ(content->itemText(0), "中国");

    // one title found: MARC mode with the record shown
    search(QStringLiteral("图书情报"));
    EXPECT_EQ(titlesListed(), QStringList({ "1234" }));
    EXPECT_TRUE(w->marcMode());
    EXPECT_EQ(w->m_strMarcRecNo, recNo[2]);

    // "%" and "_" typed match themselves: nothing found, the list stays
    search(QStringLiteral("中%"));
    // Read as a wildcard, "中%" would find the two 中国 titles. The boxes were not cleared in this
    // test, so the last one is the one that belongs to this search.
    EXPECT_EQ(boxes.texts().value(boxes.texts().size() - 1), "无该期刊订购信息，请重新查询！");
    EXPECT_EQ(titlesListed(), QStringList({ "1234" }));
    EXPECT_TRUE(boxes.shown().last().title == QStringLiteral("现刊签收"));
}

// A text with a NUL pasted into the search box, searched by Enter or by the command: refused
// naming the box, and nothing else happens: no statement, the titles listed and the
// history stay.
TEST_F(CheckInWindow, ASearchTextWithANulIsRefusedNamingTheBoxAndNothingElseHappens)
{
    addThreeTitles();
    openWindow();
    chooseWay(QStringLiteral("刊名"));
    search(QStringLiteral("中国"));
    ASSERT_EQ(titlesListed(), QStringList({ "123", "123:A" }));
    DockCommand *content = w->dsMain->command(QStringLiteral("cmbContent"));
    QStringList history;
    // The history is copied entry by entry before the refused searches, so that a text added,
    // dropped or moved by them shows up in the comparison below.
    for (int i = 0; i < content->itemCount(); ++i)
        history << content->itemText(i);
    // Enter in the box and the toolbar command are two ways into the search, and the refusal has
    // to hold on both.
    for (bool byEnter : { true, false }) {
        SCOPED_TRACE(byEnter ? "Enter" : "the search command");
        // The search box may be built as a combo box or as a plain line edit; whichever exists
        // takes the focus, so that the paste and the Return key reach it.
        QWidget *box
            = content->comboBox() ? static_cast<QWidget *>(content->comboBox()) : content->lineEdit();
        ASSERT_TRUE(box);
        box->setFocus();
        searchtest::settle();
        pasteOver(nulSearchText());
        boxes.clear();
        // The counter is read after the paste and just before the search is started, so the
        // comparison covers the search alone and not what came before it.
        const qint64 statements = g_objOraDB->engineCalls();
        if (byEnter)
            pressKey(Qt::Key_Return);
        else
            clickTool(w->dsMain, "tbMain", "cmdSearch");
        searchtest::settle();
        EXPECT_EQ(boxes.texts(), QStringList { nulSearchRefusal(QStringLiteral("查询内容")) });
        EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
        EXPECT_EQ(titlesListed(), QStringList({ "123", "123:A" }));
        QStringList now;
        for (int i = 0; i < content->itemCount(); ++i)
            now << content->itemText(i);
        EXPECT_EQ(now, history);
    }
}

// A number search matches the number itself and the number followed by a suffix such as ":A". With
// 123, 123:A and 1234 in the catalogue, 123 gives two titles and 1234 gives one.
TEST_F(CheckInWindow, TheSubscriptionNumberFindsItsOwnAndItsRenamedCopyButNoLongerNumber)
{
    addThreeTitles();
    openWindow();
    chooseWay(QStringLiteral("征订号"));
    // The longer number goes first on purpose: once it is in the history, a box that completes
    // typed text could turn the following "123" into "1234".
    search(QStringLiteral("1234"));
    EXPECT_EQ(titlesListed(), QStringList({ "1234" }));
    // typed after "1234" is in the history: the text typed is searched, not the earlier one
    search(QStringLiteral("123"));
    EXPECT_EQ(titlesListed(), QStringList({ "123", "123:A" }));
}

TEST_F(CheckInWindow, AShelfLabelTypedInLowerCaseFindsItsTitleOnTheLastWay)
{
    addThreeTitles();
    openWindow();
    DockCommand *ways = w->dsMain->command(QStringLiteral("cmbOption"));
    ASSERT_EQ(ways->itemText(ways->itemCount() - 1), "排架号");
    chooseWay(QStringLiteral("排架号"));
    search(QStringLiteral("tq-12"));
    EXPECT_EQ(titlesListed(), QStringList({ "1234" }));
    // "G25/2" is the label of the journal's second place, so this also shows that a title is found
    // by a later place and not just by its first. The case differs again from the stored label.
    search(QStringLiteral("g25/2"));
    EXPECT_EQ(titlesListed(), QStringList({ "123" }));
}

TEST_F(CheckInWindow, EveryConfiguredWayCountStillEndsWithTheShelfLabel)
{
    addThreeTitles();
    // Entries 3 to 10 are filled, which makes eight more ways after the first three. They must be
    // set before the window opens, because its list of ways is checked right after opening.
    for (int i = 3; i < 11; ++i)
        g_udtChkSearchPath[i] = { QStringLiteral("03"), QStringLiteral("责任者%1").arg(i), 0 };
    g_intChkSearchPathCnt = 11;
    openWindow();
    DockCommand *ways = w->dsMain->command(QStringLiteral("cmbOption"));
    // Eleven configured ways plus the shelf label, which is not among the configured entries, make
    // twelve.
    ASSERT_EQ(ways->itemCount(), 12);
    chooseWay(QStringLiteral("排架号"));
    search(QStringLiteral("TQ-12"));
    EXPECT_EQ(titlesListed(), QStringList({ "1234" }));
}

TEST_F(CheckInWindow, YearRangesThatAreNotTwoRisingYearsAreRefused)
{
    addThreeTitles();
    openWindow();
    frmNewSearch *pane = w->m_frmSearch;
    ASSERT_TRUE(pane);
    chooseOption(pane->cmbYear, QStringLiteral("<年度区间>"));
    // The second year must be greater than the first: 2021 to 2020 falls, 2020 to 2020 does not
    // rise, and two blank years are no range at all. The last range rises and spans 2024, the
    // order year of the titles, so it is accepted and finds them. An empty message stands for
    // acceptance.
    struct
    {
        const char *from, *to, *message;
    } cases[] = { { "2021", "2020", "年度区间不正确" }, { "2020", "2020", "年度区间不正确" },
        { "", "", "年度区间不正确" }, { "2023", "2025", "" } };
    chooseWay(QStringLiteral("刊名"));
    for (const auto &c : cases) {
        typeOption(pane->txtBeginYear, QString::fromUtf8(c.from));
        typeOption(pane->txtEndYear, QString::fromUtf8(c.to));
        // Cleared after the years are typed, so that the boxes compared are those of the search
        // itself.
        boxes.clear();
        search(QStringLiteral("中国"));
        if (*c.message) {
            EXPECT_EQ(boxes.texts(), QStringList({ QString::fromUtf8(c.message) })) << c.from << "-" << c.to;
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << c.from << "-" << c.to;
            EXPECT_EQ(titlesListed(), QStringList({ "123", "123:A" }));
        }
    }
    // no condition at all
    chooseOption(pane->cmbYear, QStringLiteral("<不定>"));
    boxes.clear();
    search(QString());
    EXPECT_EQ(boxes.texts(), QStringList({ "查询内容不能为空" }));
}

TEST_F(CheckInWindow, PickingATitleShowsItsOrderItemRecordAndSubscribersWithMergedCells)
{
    addThreeTitles();
    openWindow();
    chooseWay(QStringLiteral("刊名"));
    search(QStringLiteral("中国"));
    // Two titles were found, so the row is picked by a click; everything checked below must then
    // belong to row 1, the journal.
    clickCell(w->spdMarcInfo, 4, 1);
    EXPECT_EQ(w->udtCurLine(), (ChkLineKey { "P1", "202401", "123" }));
    EXPECT_EQ(w->m_strMarcRecNo, recNo[0]);
    SpdGrid *o = w->spdOrdInfo;
    EXPECT_EQ(o->text(3, 2), "邮局发行");
    EXPECT_EQ(o->text(6, 2), "202401");
    EXPECT_EQ(o->text(3, 4), "123");
    EXPECT_EQ(o->text(3, 16), "说明");
    EXPECT_EQ(o->text(6, 16), "续订刊");
    SpdGrid *s = w->spdSubInfo;
    // One row is listed for each place, with the subscriber's name repeated. L3 has no place but
    // still gets a row, with place and label blank, so it can be picked like the others.
    EXPECT_EQ(column(s, 1), QStringList({ "总馆", "总馆", "分馆", "阅览室" }));
    EXPECT_EQ(column(s, 3), QStringList({ "期刊库", "现刊阅览", "期刊库", "" }));
    EXPECT_EQ(column(s, 5), QStringList({ "G25/1", "G25/2", "G25/9", "" }));
    // rowSpan() counts rows and columns from 0 and takes the row first, unlike text(). Rows 0 and
    // 1 here are L1's two places and row 2 is L2, which stands alone and has a span of 1.
    EXPECT_EQ(s->rowSpan(0, 0), 2) << "总馆's two places share one 订户 cell";
    EXPECT_EQ(s->rowSpan(0, 1), 2);
    EXPECT_EQ(s->rowSpan(2, 0), 1);
    EXPECT_EQ(w->m_strCurLocaCode, "L1") << "the first subscriber is current";
    // the record is in the worksheet
    clickTool(w->dsMain, "tbMain", "cmdSwitch");
    EXPECT_TRUE(w->marcMode());
    bool titleShown = false;
    // Starts at 1 to pass over the heading row, and looks through the data column of every row
    // because the title's position in the record does not matter here.
    for (int r = 1; r < w->vsfBM->vsfBM->rows(); ++r)
        titleShown
            = titleShown || w->vsfBM->vsfBM->textMatrix(r, MarcWorksheet::kColData).contains(journal.title);
    EXPECT_TRUE(titleShown) << "the record is in the worksheet";
}

// One issue of a subscriber who takes two copies, with what the window must show for it. The
// outstanding number is 2 minus the copies received, so one received leaves 1.
struct ArrivalCase
{
    const char *name;
    Issue issue;
    bool claimsOn;
    const char *text;
    QColor colour;
    int outstanding;
};

TEST_F(CheckInWindow, ASubscribersIssuesShowWhatHasArrivedOnTheCardAndListSheets)
{
    // The state depends on copies first: both in gives 已到 in green, even when claiming was
    // stopped. Otherwise a finish flag of "1" gives 停止催缺. What remains is 部分到 or 未到, and it turns
    // red when claims are on and the claim date is past or empty. A date to come, or claims
    // switched off, keeps the default colour.
    const ArrivalCase cases[] = {
        { "all received", { "1", kOld, "0", 2 }, true, "已到", kGreen, 0 },
        { "partly, claim date to come", { "2", "2099-12-31", "0", 1 }, true, "部分到", kDefault, 1 },
        { "partly, overdue", { "3", kOld, "0", 1 }, true, "部分到", kRed, 1 },
        { "none, claim date to come", { "4", "2099-12-31", "0", 0 }, true, "未到", kDefault, 2 },
        { "none, overdue", { "5", kOld, "0", 0 }, true, "未到", kRed, 2 },
        { "none, no claim date, claims on", { "6", "", "0", 0 }, true, "未到", kRed, 2 },
        { "none, overdue, claims off", { "7", kOld, "0", 0 }, false, "未到", kDefault, 2 },
        { "stopped claiming", { "8", kOld, "1", 1 }, true, "停止催缺", QColor(128, 128, 255), 1 },
        { "stopped claiming, all in", { "9", kOld, "1", 2 }, true, "已到", kGreen, 0 },
    };
    int n = 0;
    for (const ArrivalCase &c : cases) {
        // Every case gets its own title, A1 to A9, because the claims switch belongs to the order
        // item and would otherwise apply to the other cases as well.
        Title t { .no = QStringLiteral("A%1").arg(++n),
            .title = QStringLiteral("到刊%1").arg(n),
            .issn = QString(),
            .subscribers = { { "L1", 2, { { "D1", "" } } } } };
        addSentTitle(t);
        addIssues(t, { c.issue });
        // The item starts with claims on, so the switch is turned off afterwards, once the row
        // exists to be updated.
        if (!c.claimsOn)
            exec(QStringLiteral("update m_peri_ord_detl set aslack_ysno='0' where asord_no='%1'").arg(t.no));
    }
    openWindow();
    chooseWay(QStringLiteral("征订号"));
    // Counted from the start again so that the numbers searched run through A1 to A9 in the same
    // order as the titles were added.
    n = 0;
    for (const ArrivalCase &c : cases) {
        search(QStringLiteral("A%1").arg(++n));
        ASSERT_EQ(w->m_varChkInfo.rowCount, 1) << c.name;
        EXPECT_EQ(listCell(1, 1), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(listCell(7, 1), QString::number(c.issue.received)) << c.name;
        EXPECT_EQ(listCell(8, 1), QString::number(c.outstanding)) << c.name;
        EXPECT_EQ(listCell(15, 1), c.issue.finishFlag) << c.name;
        EXPECT_EQ(listColour(1), c.colour) << c.name;
        SpdGrid *g = w->spdChkInfo;
        // text() and foreColor() read the sheet chosen here, so the card sheet has to be set
        // before its cell is read. The same issue must show the same state and colour on both
        // sheets.
        g->setSheet(kCardSheet);
        const QString card = g->text(1, 1);
        EXPECT_TRUE(card.startsWith(QStringLiteral("卷5 期") + c.issue.coverIssue)) << c.name;
        EXPECT_TRUE(card.endsWith(QStringLiteral("普通刊 ") + QString::fromUtf8(c.text))) << c.name;
        EXPECT_TRUE(card.contains(QStringLiteral("未签：%1").arg(c.outstanding))) << c.name;
        EXPECT_EQ(g->foreColor(1, 1), c.colour) << c.name;
    }
}

TEST_F(CheckInWindow, AMonthlyTitleHalfReceivedMakesItsFirstOutstandingIssueCurrent)
{
    addThreeTitles();
    QList<Issue> months;
    for (int m = 1; m <= 12; ++m)
        months << Issue { QString::number(m), kOld, "0", m <= 6 ? 2 : 0 };
    addIssues(journal, months);
    openWindow();
    chooseWay(QStringLiteral("刊名"));
    search(QStringLiteral("中国图书馆"));
    EXPECT_EQ(w->m_varChkInfo.rowCount, 12);
    EXPECT_EQ(pickedCards(), QList<int>({ 7 }));
    EXPECT_EQ(selectedListRows(), QList<int>({ 7 }));
    // Cards and list rows count from 1 but the issue table counts from 0, so issue 7 is row 6
    // there.
    EXPECT_EQ(w->m_strCurPeriId, w->m_varChkInfo.text(kIssPeriId, 6));
    // the card sheet holds as many columns as fit, and every issue once
    const int cols = w->intCardColumns();
    SpdGrid *g = w->spdChkInfo;
    g->setSheet(kCardSheet);
    EXPECT_EQ(g->maxCols(), cols);
    // The number of columns depends on the window's width, so the rows are worked out by rounding
    // up: with 5 columns, (12 + 4) / 5 gives 3 rows for 12 issues.
    EXPECT_EQ(g->maxRows(), (12 + cols - 1) / cols);
    // a subscriber of another location: its own counts, all outstanding
    clickCell(w->spdSubInfo, 3, 3);
    EXPECT_EQ(w->m_strCurLocaCode, "L2");
    EXPECT_EQ(listCell(7, 1), "0");
    EXPECT_EQ(listCell(1, 1), "未到");
    EXPECT_EQ(selectedListRows(), QList<int>({ 1 }));
}

// A serial's barcode is 977, the first seven digits of the ISSN, two more digits and a check
// digit. 1005-1805 thus gives 9771005180008, without the ISSN's own last digit. Two or five digits
// may follow as an add-on.
TEST_F(CheckInWindow, ScannedBarcodesOnTheIssnWayMarkTheIssueOfTheirAddOn)
{
    addThreeTitles();
    QList<Issue> months;
    for (int m = 1; m <= 12; ++m)
        months << Issue { QString::number(m), kOld, "0", m <= 6 ? 2 : 0 };
    addIssues(journal, months);
    openWindow();
    frmNewSearch *pane = w->m_frmSearch;
    chooseOption(pane->cmbLocation, QStringLiteral("总馆"));
    chooseWay(QStringLiteral("ISSN"));
    // The first 13 digits find the title and the rest names the issue: "03" picks issue 3 and
    // "00010" picks issue 10. With no add-on, or with one such as 99 that matches none of the
    // twelve issues, the current issue stays the first outstanding one, 7.
    struct
    {
        const char *scan;
        QList<int> picked;
        const char *what;
    } cases[] = {
        { "9771005180008", { 7 },
            "13 digits: the title, no issue marked (the first outstanding stays current)" },
        { "977100518000803", { 3 }, "15 digits: issue 3" },
        { "977100518000800010", { 10 }, "18 digits: issue 10" },
        { "977100518000899", { 7 }, "an add-on naming no issue marks nothing" },
        { "977100518000800099", { 7 }, "a five-digit add-on naming no issue marks nothing" },
    };
    for (const auto &c : cases) {
        boxes.clear();
        search(QString::fromLatin1(c.scan));
        EXPECT_TRUE(boxes.texts().isEmpty()) << c.what << " " << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(titlesListed(), QStringList({ "123" })) << c.what;
        EXPECT_TRUE(w->marcMode()) << c.what;
        EXPECT_EQ(w->m_strCurLocaCode, "L1") << c.what;
        EXPECT_EQ(pickedCards(), c.picked) << c.what;
        EXPECT_EQ(selectedListRows(), c.picked) << c.what;
    }
    // the same code on another way is searched whole
    chooseWay(QStringLiteral("刊名"));
    boxes.clear();
    search(QStringLiteral("977100518000803"));
    EXPECT_EQ(boxes.texts(), QStringList({ "无该期刊订购信息，请重新查询！" }));
}

TEST_F(CheckInWindow, PickedIssuesGoAlongBetweenTheCardAndListSheets)
{
    addThreeTitles();
    QList<Issue> months;
    for (int m = 1; m <= 12; ++m)
        months << Issue { QString::number(m) };
    addIssues(journal, months);
    openWindow();
    chooseWay(QStringLiteral("征订号"));
    search(QStringLiteral("1234"));
    search(QStringLiteral("123"));
    // The search finds 123 and 123:A, and the first of them becomes current without a click, so
    // its twelve issues are already loaded.
    ASSERT_EQ(w->m_varChkInfo.rowCount, 12);
    SpdGrid *g = w->spdChkInfo;
    const int cols = g->maxCols();
    ASSERT_GE(cols, 3) << "the window is wide enough for three cards";
    // Cards run from left to right, row by row, and the point holds column and row counted from 1.
    // With 5 columns, issue 7 is at column 6 % 5 + 1 = 2 and row 6 / 5 + 1 = 2.
    auto cell = [&](int issue) { return QPoint((issue - 1) % cols + 1, (issue - 1) / cols + 1); };
    auto ctrlClick = [&](int issue) {
        // The model counts from 0 and wants the row first, so y and x change places and each loses
        // 1.
        const QModelIndex at = g->model()->index(cell(issue).y() - 1, cell(issue).x() - 1);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, g->visualRect(at).center());
        searchtest::settle();
    };
    // a click picks the card by its colour alone
    clickCell(g, cell(2).x(), cell(2).y());
    EXPECT_EQ(w->m_strCurPeriId, w->m_varChkInfo.text(kIssPeriId, 1));
    clickSheetTab(kListSheet);
    EXPECT_EQ(selectedListRows(), QList<int>({ 2 }));
    g->setSheet(kListSheet);
    EXPECT_EQ(g->activeRow(), 2) << "one card carried over: its row is the active row";
    // back on the cards the row came over as a block; control-clicks add blocks to it
    clickSheetTab(kCardSheet);
    EXPECT_EQ(pickedCards(), QList<int>({ 2 }));
    ctrlClick(3);
    ctrlClick(5);
    clickSheetTab(kListSheet);
    EXPECT_EQ(selectedListRows(), QList<int>({ 2, 3, 5 }));
    // one row selected on the list: back on the cards only its card is picked, and painted
    clickCell(g, 1, 7);
    clickSheetTab(kCardSheet);
    EXPECT_EQ(pickedCards(), QList<int>({ 7 }));
    g->setSheet(kCardSheet);
    EXPECT_EQ(g->backColor(cell(7).x(), cell(7).y()), QColor(127, 159, 255));
    // Issue 5 was picked before, so its white background shows that the earlier highlight was
    // taken off and not merely that a new one was added.
    EXPECT_EQ(g->backColor(cell(5).x(), cell(5).y()), QColor(255, 255, 255));
}

TEST_F(CheckInWindow, TheHoldingsSheetListsTheTitlesCopiesOnce)
{
    addThreeTitles();
    // The volumes run against the insertion order: P001 gets volume 3, P002 gets 2 and P003 gets
    // 1. A list in order of insertion would therefore differ from one sorted by volume.
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral(
            "insert into indi_acct (prop_no, call_no, marc_rec_no, bar_code, location, dis_location, "
            "year, vol_peri, book_stat_code, carrier_code) values ('P00%1', 'G25/%1', '%2', 'B%1', "
            "'L1', 'D1', '2023', '%3', '41', '001')")
                 .arg(i)
                 .arg(recNo[0], QString::number(4 - i)));
    // A copy of the other title, which must stay out of the journal's list. It has no year or
    // volume and still has to be listed under its own title.
    exec(QStringLiteral("insert into indi_acct (prop_no, call_no, marc_rec_no) values ('P009', 'X', '%1')")
             .arg(recNo[1]));
    openWindow();
    chooseWay(QStringLiteral("征订号"));
    search(QStringLiteral("123"));
    SpdGrid *g = w->spdChkInfo;
    clickSheetTab(kHoldingsSheet);
    ASSERT_EQ(g->activeSheet(), kHoldingsSheet);
    g->setSheet(kHoldingsSheet);
    QStringList heads;
    for (int c = 1; c <= g->maxCols(); ++c)
        heads << g->text(c, 0);
    EXPECT_EQ(heads,
        QStringList({ "索书号", "财产号", "条码号", "馆藏地", "年-卷-期", "书刊状态", "价格", "载体类型",
            "入藏日期", "记录变更日期", "附件", "工号", "说明" }));
    EXPECT_EQ(column(g, 2), QStringList({ "P003", "P002", "P001" })) << "by year and volume";
    EXPECT_EQ(column(g, 5), QStringList({ "2023-1", "2023-2", "2023-3" }));
    // picking the other title shows its own copies
    clickCell(w->spdMarcInfo, 1, 2);
    g->setSheet(kHoldingsSheet);
    EXPECT_EQ(column(g, 2), QStringList({ "P009" }));
}

TEST_F(CheckInWindow, AWorkerOutsideTheSubscribersLocationIsRefusedByBothDoubleClicks)
{
    addThreeTitles();
    // The issue is added under L2, while the worker's own location is L1.
    addIssues(journal, { Issue { "1" } }, QStringLiteral("L2"));
    openWindow();
    chooseWay(QStringLiteral("征订号"));
    search(QStringLiteral("123"));
    clickCell(w->spdMarcInfo, 1, 1);
    const QString refusal = QStringLiteral("你没有操作该订户的权限。");
    // the double-click on the subscriber first picks the row it is on, as a click does
    auto expectAll = [&](bool refused, int subRow, const char *when) {
        boxes.clear();
        // a subscriber the worker may change opens in the subscriber editor
        QString editor;
        // A modal dialog holds up the double-click until it is closed, so the closing is queued
        // beforehand and runs in the dialog's own event loop. If no dialog opens, editor stays
        // empty, which is the result expected for a refusal.
        QTimer::singleShot(0, [&] {
            if (QWidget *d = QApplication::activeModalWidget()) {
                editor = d->objectName();
                d->close();
            }
        });
        doubleClickCell(w->spdSubInfo, 4, subRow);
        EXPECT_EQ(boxes.texts().contains(refusal), refused) << when << " subscriber double-click";
        // The commands stay enabled for a refused subscriber too: the missing right is told by a
        // message when something is tried, not by greying the buttons.
        for (const char *k : { "cmdNew", "cmdModify" })
            EXPECT_TRUE(w->dsChkInfo->command(QString::fromLatin1(k))->isEnabled()) << k;
        EXPECT_EQ(editor, refused ? QString() : QStringLiteral("frmNewSubInfo")) << when;
        boxes.clear();
        // the issue window opens for the worker's own subscriber only
        bool opened = false;
        // The handler is set up only where the issue window is expected, and it leaves by Cancel
        // so that nothing is saved between the steps.
        if (!refused)
            whenModalShown(QStringLiteral("frmNewDetail"), [&opened](QWidget &dlg) {
                opened = true;
                clickOn(dlg.findChild<QPushButton *>(QStringLiteral("cmdCancel")));
            });
        doubleClickCell(w->spdChkInfo, 1, 1);
        EXPECT_EQ(boxes.texts().contains(refusal), refused) << when << " issue double-click";
        EXPECT_EQ(opened, !refused) << when << " issue window";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << when;
    };
    // the worker's own subscriber: nothing refused
    clickCell(w->spdSubInfo, 3, 1);
    ASSERT_EQ(w->m_strCurLocaCode, "L1");
    expectAll(false, 1, "own subscriber");
    // another location's subscriber with places
    clickCell(w->spdSubInfo, 3, 3);
    ASSERT_EQ(w->m_strCurLocaCode, "L2");
    expectAll(true, 3, "another location");
    // the parameters of that subscriber are refused too, before any dialog opens
    boxes.clear();
    clickTool(w->dsSubInfo, "tbSubInfo", "cmdConfig");
    EXPECT_EQ(boxes.texts(), QStringList { refusal });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // and so is its deletion, before any question
    boxes.clear();
    // Yes is prepared so that a question asked before the right is checked would let the deletion
    // go through. The single refusal and the row still counted below rule that out.
    boxes.answerWith(platform::MsgButton::Yes);
    clickTool(w->dsSubInfo, "tbSubInfo", "cmdDelete");
    EXPECT_EQ(boxes.texts(), QStringList { refusal });
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_sub_ord_lst where location='L2'")), 1);
    // first the worker's own, then a row without places of another location
    clickCell(w->spdSubInfo, 3, 1);
    clickCell(w->spdSubInfo, 3, 4);
    ASSERT_EQ(w->m_strCurLocaCode, "L3");
    EXPECT_FALSE(w->m_blnLocaRight);
    expectAll(true, 4, "own, then a row without places");
    // adding a subscriber needs no right of a location
    EXPECT_TRUE(w->dsSubInfo->command(QStringLiteral("cmdNew"))->isEnabled());
}

TEST_F(CheckInWindow, AFailedReadOfATitleEmptiesThePanesAndLeavesNoLineCurrent)
{
    addThreeTitles();
    addIssues(journal, { Issue { "1" } });
    openWindow();
    chooseWay(QStringLiteral("刊名"));
    search(QStringLiteral("中国"));
    ASSERT_EQ(w->m_strCurAsordNo, "123");
    ASSERT_GT(w->spdSubInfo->maxRows(), 0);
    // With the table of places gone, reading the second title fails partway while 123 is still on
    // show. The panes must then be emptied, since leaving 123's data beside a newly picked row
    // would let a user act on the wrong line.
    exec(QStringLiteral("ALTER TABLE m_peri_ord_dist_lst RENAME TO m_peri_ord_dist_gone"));
    boxes.clear();
    clickCell(w->spdMarcInfo, 1, 2);
    // Renamed back before the checks, so the table has its name again whatever they find.
    exec(QStringLiteral("ALTER TABLE m_peri_ord_dist_gone RENAME TO m_peri_ord_dist_lst"));
    EXPECT_EQ(boxes.shown().size(), 1) << "the failure is reported";
    EXPECT_EQ(w->udtCurLine(), ChkLineKey());
    EXPECT_EQ(w->spdSubInfo->maxRows(), 0);
    EXPECT_EQ(w->spdOrdInfo->text(3, 4), "");
    EXPECT_EQ(w->m_varChkInfo.rowCount, 0);
    EXPECT_EQ(w->m_strCurLocaCode, "");
    // an issue's double-click now refuses: no subscriber is current
    EXPECT_FALSE(w->m_blnLocaRight);
}

// Deleting a subscriber: refused while it holds a copy of the line's issues, its rows gone
// and the order item's copies lowered when it holds none; the last subscriber with saved
// parameters takes the line's issues with their claims and notices along.
TEST_F(CheckInWindow, DeletingASubscriberTakesItsRowsAndTheLastOneWithParametersTheIssues)
{
    addThreeTitles();
    // Issue 1 has a copy received by L1, which blocks L1's deletion; issue 2 has none.
    addIssues(journal, { Issue { .coverIssue = QStringLiteral("1"), .received = 1 }, Issue { "2" } });
    // A claim on issue 2, there to show at the end that claims go when the issues go.
    exec(
        QStringLiteral("insert into m_aslack_rec (peri_id, location, aslack_detl_date) select peri_id, 'L2', "
                       "'2024-02-01' from m_peri_chk_vol where peri_no=2"));
    // The worker gets the right to all three locations, so a refusal in this test comes from the
    // state of the data and not from a missing right.
    g_varUserLoca = rightsTable({ QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3") });
    openWindow();
    chooseWay(QStringLiteral("征订号"));
    search(QStringLiteral("123"));
    clickCell(w->spdMarcInfo, 1, 1);
    const QString line = QStringLiteral(" where asord_no='123'");
    const int ordered = count(QStringLiteral("select peri_ord_qty from m_peri_ord_detl") + line);
    // Adds up a subscriber's rows for this line over the order list, the places and the
    // parameters, so one number shows whether a deletion took all of them or none.
    auto rowsOf = [&](const char *location) {
        int n = 0;
        for (const char *table : { "m_sub_ord_lst", "m_peri_ord_dist_lst", "m_peri_chk_cfg" })
            n += count(QStringLiteral("select count(*) from %1%2 and location='%3'")
                           .arg(QLatin1String(table), line, QLatin1String(location)));
        return n;
    };
    const int l1 = rowsOf("L1"), l2 = rowsOf("L2"), l3 = rowsOf("L3");
    // Without rows to begin with, the later checks for 0 would pass even if nothing had been
    // deleted.
    ASSERT_GT(l2, 0);
    ASSERT_GT(l3, 0);
    // The answer has to be in place before the command runs, and the boxes are cleared after the
    // click so that only those of the deletion are compared.
    auto deleteRow = [&](int row, platform::MsgButton answer) {
        clickCell(w->spdSubInfo, 3, row);
        boxes.clear();
        boxes.answerWith(answer);
        clickTool(w->dsSubInfo, "tbSubInfo", "cmdDelete");
    };
    // L1 has checked in a copy of issue 1
    deleteRow(1, platform::MsgButton::Yes);
    // The copies are looked at after the user has said Yes, so two boxes appear, the question and
    // then the refusal.
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认删除选择订户。", "该订户已有签收信息，不可删除。" }));
    EXPECT_EQ(rowsOf("L1"), l1);
    // No keeps the subscriber
    deleteRow(3, platform::MsgButton::No);
    EXPECT_EQ(rowsOf("L2"), l2);
    // L2 goes with its place and settings, the order item loses its one copy, the issues stay
    deleteRow(3, platform::MsgButton::Yes);
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认删除选择订户。" }));
    EXPECT_EQ(rowsOf("L2"), 0);
    EXPECT_EQ(count(QStringLiteral("select peri_ord_qty from m_peri_ord_detl") + line), ordered - 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol") + line), 2);
    // Two rows for L1 and one for L3 remain. L3 has moved up from row 4 to row 3, which is why the
    // deletions below use row 3 again.
    EXPECT_EQ(w->spdSubInfo->maxRows(), 3) << "the subscribers listed again";
    // L1's parameters taken back: L3 is the last with parameters, and its deletion takes the
    // issues along; L1's copy stops that, so the deletion fails whole
    exec(QStringLiteral("update m_peri_chk_cfg set finish_flag='0'") + line
        + QStringLiteral(" and location='L1'"));
    // Everything belongs to one transaction: when the issues cannot be removed, L3's rows, which
    // would have gone with them, must still be there afterwards.
    deleteRow(3, platform::MsgButton::Yes);
    ASSERT_EQ(boxes.shown().size(), 2) << "the question, then the failure";
    EXPECT_EQ(rowsOf("L3"), l3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol") + line), 2);
    // Removes L1's received copy, the one thing that stood in the way, so the same deletion now
    // succeeds.
    exec(QStringLiteral("delete from m_peri_item"));
    deleteRow(3, platform::MsgButton::Yes);
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认删除选择订户。" }));
    EXPECT_EQ(rowsOf("L3"), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol") + line), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_aslack_rec")), 0);
    // One copy less for L2 and one for L3. The order item itself stays, still sent, because L1
    // remains subscribed although the issues are gone.
    EXPECT_EQ(count(QStringLiteral("select peri_ord_qty from m_peri_ord_detl") + line), ordered - 2);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from m_peri_ord_detl where ord_flag='1' and asord_no='123'")),
        1);
    EXPECT_EQ(rowsOf("L1"), l1) << "the other subscriber stays";
}

} // namespace checkinwindow
