// The searches of the take-down and final-disposal windows as a user runs them: the
// conditions and refusals of both windows, the keep-count rule, a subscriber's places with
// different shelf marks, the allocation check and the remembered choices.

#include "WithdrawalTestData.h"

#include "marc/MarcIdxPara.h"
#include "marc/SearchKeys.h"

#include <functional>

namespace withdrawalsearchdbtest {

using namespace withdrawaltest;

// The common stock is one title at each place. 过刊甲 stands at D1 (期刊库) with three copies in states
// 0, 1 and 2, so it has two copies on the shelf, one taken down and three still to dispose of. Old
// Review stands at D2 (现刊阅览) with one shelf copy. The expected rows and counts in the tests rest
// on these states, so a copy added here changes them in several tests at once.
class WithdrawalSearch : public WithdrawalDb
{
protected:
    void SetUp() override
    {
        // The base runs first: it clears the stored choices of both windows, and the titles and
        // issues below go into the fixture it prepares.
        WithdrawalDb::SetUp();
        // A test may replace the stopword list and the index groups, which are global and outlive
        // the fixture. They are copied before the test body runs and put back in TearDown.
        savedStopwords = g_strStopword;
        savedGroups = g_udtIdxPara0;
        chineseRec
            = addTitle(chinese, QStringLiteral("A1"), QStringLiteral("过刊甲"), QStringLiteral("0317-8471"));
        westernRec = addTitle(western, QStringLiteral("B2"), QStringLiteral("Old Review"),
            QStringLiteral("2222-2222"), { { QStringLiteral("D2"), QStringLiteral("R-2") } });
        // The language choices of the take-down window are checked against these codes: 中文 must
        // find only the chi record, while 西文 and 英文 must both find the eng one.
        exec(QStringLiteral("update marc set lang_code='chi' where marc_rec_no='%1'").arg(chineseRec));
        exec(QStringLiteral("update marc set lang_code='eng' where marc_rec_no='%1'").arg(westernRec));
        chineseIssue = addIssue(chinese, QStringLiteral("12"), QStringLiteral("3"));
        addCopies(chineseIssue, { copyOf(1, "0"), copyOf(2, "1"), copyOf(3, "2") });
        westernIssue = addIssue(western, QString(), QStringLiteral("4"));
        addCopies(westernIssue, { copyOf(1, "1", "2024-03-01 10:00:00", "", "D2") });
    }
    void TearDown() override
    {
        // The globals are restored before the base takes the rest of the fixture down, so a
        // changed stopword list does not reach the next test.
        g_strStopword = savedStopwords;
        g_udtIdxPara0 = savedGroups;
        WithdrawalDb::TearDown();
    }

    checkintest::Title chinese, western;
    QString chineseRec, westernRec, chineseIssue, westernIssue;
    // decltype gives the copies the globals' own types, so a plain assignment saves and restores
    // each of them whole.
    decltype(g_strStopword) savedStopwords;
    decltype(g_udtIdxPara0) savedGroups;
};

// Runs one table of cases through both windows. Each case starts from newly opened windows, picks
// the view, enters its conditions, presses search and then compares three things: the message
// shown, the titles listed and the row count in the grid's corner cell.
TEST_F(WithdrawalSearch, TheConditionsAndRefusalsOfBothWindows)
{
    // The list holds capitals, while the cases type "the" and "of the" in small letters. Both keys
    // consist wholly of listed words, so nothing is left to search for and EBM003 is expected.
    g_strStopword = { QStringLiteral("THE,OF"), {}, {}, {} };
    IdxGroup titles;
    titles.Code = QStringLiteral("02");
    titles.StopwordFlag = 1;
    g_udtIdxPara0[0].prepend(titles);
    exec(QStringLiteral("insert into peri_deal_code (peri_deal_code, peri_deal_name) values ('1', '报废')"));
    // the last path of the list compares the shelf label
    g_udtChkSearchPath[3] = { QStringLiteral("98"), QStringLiteral("排架号"), 0 };
    // With index 3 filled above, the count must be 4 for the entry to belong to the list. The
    // shelf label case later picks it by its name 排架号.
    g_intChkSearchPathCnt = 4;
    openDown();
    openFinal();
    // Expected texts take the same form as the box shows them, whether the case gives a message
    // code such as EQK633 or a whole sentence after the leading E.
    const auto shown = [](const char *text) { return LIB_MsgShownText(QString::fromUtf8(text)); };
    enum Win { Down, Final };
    // One search: view is the index into optShowType, act enters the conditions without searching,
    // and titles holds the expected title column from top to bottom, empty when the search is
    // refused or finds nothing.
    struct Case
    {
        const char *what;
        Win win;
        int view;
        std::function<void()> act;
        QString box; // the message shown, empty for none
        QStringList titles;
    };
    // The wrapper captures this and reads dw only when the case runs. The table is built once but
    // the window is replaced for each case, so a pointer captured here would dangle after the
    // first delete.
    const auto inDown = [this](std::function<void(frmOldTakeDown *)> f) { return [this, f] { f(dw); }; };
    const auto inFinal = [this](std::function<void(frmOldFinal *)> f) { return [this, f] { f(fw); }; };
    const QList<Case> cases {
        { "a place only", Down, 0,
            inDown([](frmOldTakeDown *w) { choosePlace(w->lstLoca, QStringLiteral("期刊库")); }), {},
            { "过刊甲" } },
        { "a place only, taken down", Down, 1,
            inDown([](frmOldTakeDown *w) { choosePlace(w->lstLoca, QStringLiteral("期刊库")); }), {},
            { "过刊甲" } },
        { "the subscription number exactly", Down, 0, inDown([](frmOldTakeDown *w) {
             chooseIn(w->cmbNo, QStringLiteral("征订号"));
             // The number is stored as B2, so this also shows that letter case does not matter.
             // The next case types only "b" and must find nothing, because the number is compared
             // whole.
             typeSearchBox(w->txtSearch, QStringLiteral("b2"));
         }),
            {}, { "Old Review" } },
        { "the start of a subscription number is not it", Down, 0, inDown([](frmOldTakeDown *w) {
             chooseIn(w->cmbNo, QStringLiteral("征订号"));
             typeSearchBox(w->txtSearch, QStringLiteral("b"));
         }),
            shown("EQK633"), {} },
        { "a serial barcode on the ISSN path", Down, 0, inDown([](frmOldTakeDown *w) {
             chooseIn(w->cmbNo, QStringLiteral("ISSN"));
             // A serial barcode is 977, the first seven ISSN digits, two further digits and its
             // own check digit. Here 977 0317847 00 1 leads back to 0317-8471, the ISSN of 过刊甲.
             typeSearchBox(w->txtSearch, QStringLiteral("9770317847001"));
         }),
            {}, { "过刊甲" } },
        { "the start of a title", Down, 0, inDown([](frmOldTakeDown *w) {
             chooseIn(w->cmbNo, QStringLiteral("题名"));
             // The spaces around the word must be dropped and the case ignored for this key to
             // match the start of "Old Review".
             typeSearchBox(w->txtSearch, QStringLiteral(" old "));
         }),
            {}, { "Old Review" } },
        { "a key of stopwords only", Down, 0, inDown([](frmOldTakeDown *w) {
             chooseIn(w->cmbNo, QStringLiteral("题名"));
             typeSearchBox(w->txtSearch, QStringLiteral("the"));
         }),
            shown("EBM003"), {} },
        { "no key, place or language", Down, 0, inDown([](frmOldTakeDown *) {}), shown("EQK001"), {} },
        { "Chinese", Down, 0,
            inDown([](frmOldTakeDown *w) { chooseIn(w->cmbLang, QStringLiteral("   中文")); }), {},
            { "过刊甲" } },
        { "western", Down, 0,
            inDown([](frmOldTakeDown *w) { chooseIn(w->cmbLang, QStringLiteral("   西文")); }), {},
            { "Old Review" } },
        { "one language", Down, 0,
            inDown([](frmOldTakeDown *w) { chooseIn(w->cmbLang, QStringLiteral("       英文")); }), {},
            { "Old Review" } },
        { "the year as typed", Down, 0, inDown([](frmOldTakeDown *w) {
             chooseIn(w->cmbLang, QStringLiteral("   中文"));
             // The seeded issues belong to 2024, so 中文, which finds 过刊甲 in an earlier case, finds
             // nothing once 2023 is added.
             typeInto(w->txtPublYear, QStringLiteral("2023"));
         }),
            shown("EQK633"), {} },
        { "the keep-count rule without a year", Down, 0, inDown([](frmOldTakeDown *w) {
             choosePlace(w->lstLoca, QStringLiteral("期刊库"));
             // The place alone would be a sufficient condition. The refusal comes from ticking the
             // rule while the year is still empty.
             click(w->chkUseParam);
         }),
            shown("E使用保留期下架，必须限制出版年度！"), {} },
        { "nothing taken down at the reading room", Down, 1,
            inDown([](frmOldTakeDown *w) { choosePlace(w->lstLoca, QStringLiteral("现刊阅览")); }),
            shown("EQK676"), {} },
        { "final: a place only", Final, 0,
            inFinal([](frmOldFinal *w) { choosePlace(w->lstLoca, QStringLiteral("期刊库")); }), {},
            { "过刊甲" } },
        { "final: the shelf label in small letters", Final, 0, inFinal([](frmOldFinal *w) {
             chooseIn(w->cmbNo, QStringLiteral("排架号"));
             // The shelf mark is stored as K-1, so the match must ignore letter case on this path
             // too.
             typeSearchBox(w->txtSearch, QStringLiteral("k-1"));
         }),
            {}, { "过刊甲" } },
        { "final: a barcode on the ISSN path", Final, 0, inFinal([](frmOldFinal *w) {
             chooseIn(w->cmbNo, QStringLiteral("ISSN"));
             typeSearchBox(w->txtSearch, QStringLiteral("9770317847001"));
         }),
            {}, { "过刊甲" } },
        { "final: a key of stopwords only", Final, 0, inFinal([](frmOldFinal *w) {
             chooseIn(w->cmbNo, QStringLiteral("题名"));
             // Two stopwords with a space between them must be dropped one by one; the take-down
             // case tries a single word.
             typeSearchBox(w->txtSearch, QStringLiteral("of the"));
         }),
            shown("EBM003"), {} },
        { "final: no key and no place", Final, 0, inFinal([](frmOldFinal *) {}), shown("EQK001"), {} },
        { "final: nothing to dispose of in that year", Final, 0, inFinal([](frmOldFinal *w) {
             choosePlace(w->lstLoca, QStringLiteral("期刊库"));
             typeInto(w->txtPublYear, QStringLiteral("2023"));
         }),
            shown("E没有可处理的期刊"), {} },
        { "final: nothing disposed of", Final, 1,
            inFinal([](frmOldFinal *w) { choosePlace(w->lstLoca, QStringLiteral("期刊库")); }),
            shown("E没有已经处理的期刊"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // each case starts from the opened window's choices
        delete dw.data();
        delete fw.data();
        openDown();
        openFinal();
        QWidget *win = c.win == Down ? static_cast<QWidget *>(dw) : static_cast<QWidget *>(fw);
        // Both windows are open and the final one was shown last. The case's own window must be
        // active before anything is typed, or the keys would go to the other one.
        win->activateWindow();
        searchtest::settle();
        // View 0 is the one a window opens with, so only view 1 needs a click.
        if (c.view == 1)
            click(c.win == Down ? static_cast<QWidget *>(dw->optShowType[1]) : fw->optShowType[1]);
        // Made anew for each case and before its conditions are entered, so the texts compared
        // below are the boxes of this case alone.
        MessageBoxAnswerer boxes;
        c.act();
        click(c.win == Down ? dw->cmdSearch : fw->cmdSearch);
        // The whole list is compared: a case without a message must show no box, and a refusal
        // must show exactly one.
        EXPECT_EQ(boxes.texts(), c.box.isEmpty() ? QStringList() : QStringList { c.box });
        SpdGrid *grid = c.win == Down ? dw->spdDetail : fw->spdDetail;
        EXPECT_EQ(column(grid, c.win == Down ? int(kDownTitle) : int(kFinTitle)), c.titles);
        // The corner cell carries the number of rows listed, so it must read 0 after a refusal or
        // an empty result.
        EXPECT_EQ(grid->text(0, 0), QString::number(c.titles.size()));
    }
}

// Checks a take-down row cell by cell in the shelf view, then the counts of the same group in the
// taken-down view.
TEST_F(WithdrawalSearch, TheRowsShowTheirGroupsCountsAndCodes)
{
    // Together with the next call this leaves copies 1 and 2 on the shelf (states 0 and 1) and
    // copies 3, 4 and 5 off it in states 8, 2 and 7, three different states for the second view to
    // count apart.
    exec(QStringLiteral("update m_peri_item set item_stat='8' where peri_id='%1' and item_no=3")
             .arg(chineseIssue));
    addCopies(chineseIssue, { copyOf(4, "2"), copyOf(5, "7") });
    openDown();
    MessageBoxAnswerer boxes;
    choosePlace(dw->lstLoca, QStringLiteral("期刊库"));
    click(dw->cmdSearch);
    ASSERT_EQ(dw->spdDetail->maxRows(), 1);
    // Reading starts after the tick column, and columns count from 1 up to and including
    // kDownColCount. Index 6 of the result is therefore the shelf count, followed by the five
    // allocation counts.
    const auto row = [&](int r) {
        QStringList out;
        for (int c = kDownSubName; c <= kDownColCount; ++c)
            out << dw->spdDetail->text(c, r);
        return out;
    };
    const QString freq = strGetFreqName(QStringLiteral("f"));
    // The two 2s are the shelf copies and the number to take down: the window proposes the whole
    // shelf stock for taking down and leaves the other four counts at 0.
    EXPECT_EQ(row(1),
        (QStringList { "总馆", "期刊库", "过刊甲", "0317-8471", "2024", "12卷3期", "2", "2", "0", "0", "0",
            "0", chineseIssue, "L1", "D1", chineseRec, "A1", "P1", "202401", "K-1", freq }));
    EXPECT_FALSE(dw->spdDetail->colHidden(kDownShelf));
    // the taken-down view: the copies of each state, the shelf count hidden
    click(dw->optShowType[1]);
    // Switching the view empties the grid at once, and rows come back only with the next search.
    // The buttons change over too: undo is available here, taking down and the keep-count rule are
    // not.
    EXPECT_EQ(dw->spdDetail->maxRows(), 0);
    EXPECT_FALSE(dw->chkUseParam->isEnabled());
    EXPECT_FALSE(dw->cmdTakedown->isEnabled());
    EXPECT_TRUE(dw->cmdUndo->isEnabled());
    click(dw->cmdSearch);
    ASSERT_EQ(dw->spdDetail->maxRows(), 1);
    // The first of the six cells is the hidden shelf column, which holds the total of 3 in this
    // view. The rest split it: one copy in state 2, one in state 8 and, in the last cell, one in
    // state 7.
    EXPECT_EQ(row(1).mid(6, 6), (QStringList { "3", "1", "1", "0", "0", "1" }));
    EXPECT_TRUE(dw->spdDetail->colHidden(kDownShelf));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// A disposal line shows every cell of its group: the names, the cover, the issue type, the
// counts, the price as the result table writes a number, the keys; in the disposed view its
// remark as the kind.
TEST_F(WithdrawalSearch, TheDisposalLinesShowEveryCellOfTheirGroup)
{
    // Stored as 12.50 but expected as 12.5 in the grid, without the trailing zero.
    exec(QStringLiteral("update m_peri_ord_detl set peri_price=12.50 where asord_no='A1'"));
    exec(QStringLiteral("update m_peri_chk_vol set peri_type='1' where peri_id='%1'").arg(chineseIssue));
    // State 5 marks a copy as disposed of. The first view must leave these two out and count
    // copies 1 to 3, and the disposed view must count only these two.
    addCopies(chineseIssue, { copyOf(4, "5"), copyOf(5, "5") });
    exec(QStringLiteral("update m_peri_item set remark='报废' where peri_id='%1' and item_no>3")
             .arg(chineseIssue));
    openFinal();
    MessageBoxAnswerer boxes;
    choosePlace(fw->lstLoca, QStringLiteral("期刊库"));
    click(fw->cmdSearch);
    ASSERT_EQ(fw->spdDetail->maxRows(), 1);
    const auto line = [&](int r) {
        // Unlike the take-down check, this one starts at the tick column, so the leading "0" in
        // the expected lines is an unticked box.
        QStringList out;
        for (int c = kFinTick; c <= kFinColCount; ++c)
            out << fw->spdDetail->text(c, r);
        return out;
    };
    EXPECT_EQ(line(1),
        (QStringList { "0", "总馆", "期刊库", "过刊甲", "0317-8471", "2024", "12卷3期", "增刊", "3", "3", "",
            chineseIssue, "L1", "D1", chineseRec, "12.5", "2024", "A1", "P1", "202401", "" }));
    click(fw->optShowType[1]);
    click(fw->cmdSearch);
    ASSERT_EQ(fw->spdDetail->maxRows(), 1);
    // The remark 报废 appears twice, once as the kind and once in the last column. In the first view
    // both cells are empty, because copies 1 to 3 carry no remark.
    EXPECT_EQ(line(1),
        (QStringList { "0", "总馆", "期刊库", "过刊甲", "0317-8471", "2024", "12卷3期", "增刊", "2", "2",
            "报废", chineseIssue, "L1", "D1", chineseRec, "12.5", "2024", "A1", "P1", "202401", "报废" }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// For a bound title the rule holds back the keep count and lists the rest by full volumes of the
// bind count. With 30 issues, 30 - 6 = 24 makes two volumes of 12, so 24 are listed; with 17
// issues the 11 left do not fill one volume and none are. A bind count of 0 lists every issue once
// the keep count is reached, and an unbound title is not limited.
TEST_F(WithdrawalSearch, TheKeepCountRuleListsWholeVolumesOfABoundTitle)
{
    struct Case
    {
        const char *what;
        const char *no;
        int issues, keep, bind;
        const char *bindYsno;
        int listed; // with the rule
    };
    const Case cases[] = {
        { "30 issues, keep 6, bind 12", "K1", 30, 6, 12, "1", 24 },
        { "17 issues: 17 - 6 < 12", "K2", 17, 6, 12, "1", 0 },
        { "bind 0: all", "K3", 30, 6, 0, "1", 30 },
        { "5 issues with bind 0: 5 - 6 < 0", "K4", 5, 6, 0, "1", 0 },
        { "not bound", "K5", 17, 6, 12, "0", 17 },
    };
    // The covers of each title in the order its issues were added. The comparison below takes the
    // first ones from this list, so it checks the order as well as the number: 1卷2期 must come
    // before 1卷10期.
    QHash<QString, QStringList> firstIssues;
    for (const Case &c : cases) {
        checkintest::Title t;
        addTitle(t, QString::fromLatin1(c.no), QStringLiteral("保留刊") + QString::fromLatin1(c.no),
            QStringLiteral("1234-5679"), { { QStringLiteral("D2"), QStringLiteral("S") } });
        // The settings are written by order number, so each title keeps its own rule although the
        // five are listed together in one search.
        setKeepCount(t, QString::fromLatin1(c.bindYsno), c.keep, c.bind);
        for (int i = 1; i <= c.issues; ++i) {
            const QString id = addIssue(t, QStringLiteral("1"), QString::number(i));
            addCopies(id, { copyOf(1, "0", "2024-03-01 10:00:00", "", "D2") });
            firstIssues[QString::fromLatin1(c.no)] << QStringLiteral("1卷%1期").arg(i);
        }
    }
    // an issue taken down does not count among the shelf view's issues
    exec(QStringLiteral("update m_peri_item set item_stat='2' where dis_location='D2' and peri_id in (select "
                        "peri_id from m_peri_chk_vol where asord_no='B2')"));
    openDown();
    MessageBoxAnswerer boxes;
    choosePlace(dw->lstLoca, QStringLiteral("现刊阅览"));
    // The rule is refused without a year, so one must be typed before the search. All the issues
    // fall in 2024, which makes the year cut nothing away.
    typeInto(dw->txtPublYear, QStringLiteral("2024"));
    click(dw->chkUseParam);
    click(dw->cmdSearch);
    // One search fills the grid with the rows of all five titles; this picks out the covers of one
    // order number in grid order.
    const auto rowsOf = [&](const QString &no) {
        QStringList covers;
        for (int r = 1; r <= dw->spdDetail->maxRows(); ++r)
            if (dw->spdDetail->text(kDownAsordNo, r) == no)
                covers << dw->spdDetail->text(kDownCover, r);
        return covers;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rowsOf(QString::fromLatin1(c.no)), firstIssues[QString::fromLatin1(c.no)].mid(0, c.listed));
    }
    // without the rule every issue is listed
    click(dw->chkUseParam);
    // Unticking the rule changes the result only through a new search. The seeded title of the
    // same place stays out of both results because its copy was taken down above.
    click(dw->cmdSearch);
    for (const Case &c : cases)
        EXPECT_EQ(rowsOf(QString::fromLatin1(c.no)).size(), c.issues) << c.what;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// One subscriber receives the title at two places. If the shelf marks were matched by subscriber
// alone, each of the two groups would appear once per mark, giving four rows in place of two.
TEST_F(WithdrawalSearch, PlacesWithDifferentShelfMarksListEachGroupOnceWithItsOwnMark)
{
    checkintest::Title t;
    addTitle(t, QStringLiteral("C3"), QStringLiteral("两地刊"), QStringLiteral("3333-3333"),
        { { QStringLiteral("D1"), QStringLiteral("K-5") }, { QStringLiteral("D2"), QStringLiteral("R-6") } });
    const QString issue = addIssue(t, QStringLiteral("7"), QStringLiteral("1"));
    // Copy numbers start again at each place, so number 1 occurs twice for the same issue. The
    // groups must be told apart by place to give the counts 2 and 1.
    addCopies(issue, { copyOf(1, "0"), copyOf(2, "0"), copyOf(1, "1", "2024-03-01 10:00:00", "", "D2") });
    openDown();
    MessageBoxAnswerer boxes;
    chooseIn(dw->cmbNo, QStringLiteral("征订号"));
    typeSearchBox(dw->txtSearch, QStringLiteral("c3"));
    // Enter in the search box starts the search by itself; the search button is not pressed in
    // this test.
    pressKey(Qt::Key_Return);
    searchtest::settle();
    ASSERT_EQ(dw->spdDetail->maxRows(), 2);
    EXPECT_EQ(column(dw->spdDetail, kDownDisLoca), (QStringList { "D1", "D2" }));
    EXPECT_EQ(column(dw->spdDetail, kDownLabel), (QStringList { "K-5", "R-6" }));
    EXPECT_EQ(column(dw->spdDetail, kDownShelf), (QStringList { "2", "1" }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Runs both windows over one title with several groups and compares whole rows, so the grouping,
// the counts per state and the order of the rows are all checked together.
TEST_F(WithdrawalSearch, EachCopyGroupIsCountedApartAndListedInItsOrder)
{
    // one order line, two subscribers: L1 at D1 and D2, L2 at D1, each place its shelf mark
    checkintest::Title t;
    t.no = QStringLiteral("G1");
    t.title = QStringLiteral("分组刊");
    t.issn = QStringLiteral("4444-4444");
    t.subscribers = { { QStringLiteral("L1"), 2,
                          { { QStringLiteral("D1"), QStringLiteral("G-1") },
                              { QStringLiteral("D2"), QStringLiteral("G-2") } } },
        { QStringLiteral("L2"), 1, { { QStringLiteral("D1"), QStringLiteral("H-1") } } } };
    // addTitle of the fixture builds a title with the single subscriber L1, so this one, with two
    // subscribers, is filled in by hand and sent directly.
    addSentTitle(t);
    const QString first = addIssue(t, QStringLiteral("1"), QStringLiteral("1"));
    const QString second = addIssue(t, QStringLiteral("1"), QStringLiteral("2"));
    // Copy numbers repeat from group to group, so each copy needs its subscriber and place as well
    // as its number. The rest comes from copyOf.
    const auto at = [](int no, const char *state, const char *location, const char *place) {
        Copy c = copyOf(no, state);
        c.location = QString::fromLatin1(location);
        c.place = QString::fromLatin1(place);
        return c;
    };
    // on the shelf '0' and '1', taken down '2', '8', '9', '6', '7', disposed of '5'; '4' counts
    // in no view, so the second issue's group of L1 at D1 is never listed
    addCopies(first,
        { at(1, "0", "L1", "D1"), at(2, "1", "L1", "D1"), at(3, "2", "L1", "D1"), at(4, "5", "L1", "D1"),
            at(5, "8", "L1", "D1"), at(1, "0", "L1", "D2"), at(1, "1", "L2", "D1"), at(2, "9", "L2", "D1"),
            at(3, "6", "L2", "D1"), at(4, "7", "L2", "D1"), at(5, "0", "L2", "D1") });
    // L2 has two shelf copies of the second issue, which gives that subscriber two issues at D1.
    // L1 has only the first issue to list there.
    addCopies(second, { at(1, "4", "L1", "D1"), at(1, "0", "L2", "D1"), at(2, "0", "L2", "D1") });
    // a disposal line per remark, a blank remark none, the lines without one last
    const auto remark = [](const QString &issue, const char *location, int no, const char *text) {
        exec(QStringLiteral("update m_peri_item set remark='%1' where peri_id='%2' and location='%3' and "
                            "dis_location='D1' and item_no=%4")
                 .arg(QString::fromUtf8(text), issue, QString::fromLatin1(location))
                 .arg(no));
    };
    // A remark of one space must count as no remark. Copy 2 therefore joins copy 1 in a line of 2,
    // while copy 3 with "B" gets a line of its own.
    remark(first, "L1", 2, " ");
    remark(first, "L1", 3, "B");
    remark(first, "L1", 4, "报废");
    remark(first, "L2", 1, "A");
    // both subscribers keep one issue and bind one: of L2's two issues the first is listed, L1's
    // one issue at the place is kept
    setKeepCount(t, QStringLiteral("1"), 1, 1);

    enum Win { Down, Final };
    struct Case
    {
        const char *what;
        Win win;
        int view;
        bool atPlace; // the place 期刊库 chosen, else the subscription number typed
        bool keepCount;
        QStringList rows;
    };
    // take-down rows: subscriber, place, cover, shelf copies, the five counts, shelf mark;
    // disposal lines: subscriber, place, cover, copies, kind, remark
    const QList<Case> cases {
        { "the shelf by number", Down, 0, false, false,
            { "总馆 期刊库 1卷1期 2 2 0 0 0 0 G-1", "总馆 现刊阅览 1卷1期 1 1 0 0 0 0 G-2",
                "分馆 期刊库 1卷1期 2 2 0 0 0 0 H-1", "分馆 期刊库 1卷2期 2 2 0 0 0 0 H-1" } },
        { "the shelf at a place", Down, 0, true, false,
            { "总馆 期刊库 12卷3期 2 2 0 0 0 0 K-1", "总馆 期刊库 1卷1期 2 2 0 0 0 0 G-1",
                "分馆 期刊库 1卷1期 2 2 0 0 0 0 H-1", "分馆 期刊库 1卷2期 2 2 0 0 0 0 H-1" } },
        { "the keep-count rule at a place", Down, 0, true, true,
            { "总馆 期刊库 12卷3期 2 2 0 0 0 0 K-1", "分馆 期刊库 1卷1期 2 2 0 0 0 0 H-1" } },
        { "taken down by number", Down, 1, false, false,
            { "总馆 期刊库 1卷1期 2 1 1 0 0 0 G-1", "分馆 期刊库 1卷1期 3 0 0 1 1 1 H-1" } },
        { "taken down at a place", Down, 1, true, false,
            { "总馆 期刊库 12卷3期 1 1 0 0 0 0 K-1", "总馆 期刊库 1卷1期 2 1 1 0 0 0 G-1",
                "分馆 期刊库 1卷1期 3 0 0 1 1 1 H-1" } },
        { "to dispose of by number", Final, 0, false, false,
            { "总馆 期刊库 1卷1期 1  B", "总馆 期刊库 1卷1期 2  ", "总馆 现刊阅览 1卷1期 1  ",
                "分馆 期刊库 1卷1期 1  A", "分馆 期刊库 1卷1期 1  ", "分馆 期刊库 1卷2期 2  " } },
        { "to dispose of at a place", Final, 0, true, false,
            { "总馆 期刊库 12卷3期 3  ", "总馆 期刊库 1卷1期 1  B", "总馆 期刊库 1卷1期 2  ",
                "分馆 期刊库 1卷1期 1  A", "分馆 期刊库 1卷1期 1  ", "分馆 期刊库 1卷2期 2  " } },
        { "disposed of by number", Final, 1, false, false, { "总馆 期刊库 1卷1期 1 报废 报废" } },
    };
    const auto downRows = [this] {
        QStringList out;
        for (int r = 1; r <= dw->spdDetail->maxRows(); ++r) {
            QStringList cells;
            for (int c : { kDownSubName, kDownPlaceName, kDownCover, kDownShelf, kDownTaken, kDownLost,
                     kDownScrapped, kDownGiven, kDownExchanged, kDownLabel })
                cells << dw->spdDetail->text(c, r);
            out << cells.join(u' ');
        }
        return out;
    };
    const auto finalRows = [this] {
        QStringList out;
        for (int r = 1; r <= fw->spdDetail->maxRows(); ++r) {
            QStringList cells;
            // Empty cells still add their separator: "1  B" is one copy with no kind and the
            // remark B, and "2  " ends in two spaces because both cells are empty.
            for (int c : { kFinSubName, kFinPlaceName, kFinCover, kFinAvailable, kFinKind, kFinRemark })
                cells << fw->spdDetail->text(c, r);
            out << cells.join(u' ');
        }
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both windows are removed, but only the one the case needs is opened again, so the typed
        // keys have a single window to go to.
        delete dw.data();
        delete fw.data();
        MessageBoxAnswerer boxes;
        if (c.win == Down) {
            openDown();
            if (c.view == 1)
                click(dw->optShowType[1]);
            if (c.atPlace) {
                choosePlace(dw->lstLoca, QStringLiteral("期刊库"));
            } else {
                chooseIn(dw->cmbNo, QStringLiteral("征订号"));
                typeSearchBox(dw->txtSearch, QStringLiteral("g1"));
            }
            if (c.keepCount) {
                // The year goes in along with the rule, which would otherwise be refused with a
                // message and leave the grid empty.
                typeInto(dw->txtPublYear, QStringLiteral("2024"));
                click(dw->chkUseParam);
            }
            click(dw->cmdSearch);
            EXPECT_EQ(downRows(), c.rows);
        } else {
            openFinal();
            if (c.view == 1)
                click(fw->optShowType[1]);
            if (c.atPlace) {
                choosePlace(fw->lstLoca, QStringLiteral("期刊库"));
            } else {
                chooseIn(fw->cmbNo, QStringLiteral("征订号"));
                typeSearchBox(fw->txtSearch, QStringLiteral("g1"));
            }
            click(fw->cmdSearch);
            EXPECT_EQ(finalRows(), c.rows);
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    }
}

// The counts of a row are checked when a cell is left, and only while the row is ticked. The
// warning informs but does not put the counts right.
TEST_F(WithdrawalSearch, LeavingATickedRowAllocatedBeyondItsShelfCopiesWarns)
{
    openDown();
    MessageBoxAnswerer boxes;
    choosePlace(dw->lstLoca, QStringLiteral("期刊库"));
    click(dw->cmdSearch);
    ASSERT_EQ(dw->spdDetail->maxRows(), 1);
    // The row opens with both copies already set to be taken down, so one more copy in any other
    // count makes 3 against a shelf of 2.
    ASSERT_EQ(dw->spdDetail->text(kDownShelf, 1), QStringLiteral("2"));
    // not ticked: nothing is checked
    typeCount(dw->spdDetail, kDownLost, 1, 1);
    clickCell(dw->spdDetail, kDownTitle, 1);
    searchtest::settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // back within the shelf copies, then ticked: leaving cells warns of nothing
    typeCount(dw->spdDetail, kDownLost, 1, 0);
    tickRow(dw->spdDetail, kDownTick, 1);
    clickCell(dw->spdDetail, kDownTitle, 1);
    searchtest::settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // one more scrapped copy than the shelf holds: every cell left warns, and the counts stay
    typeCount(dw->spdDetail, kDownScrapped, 1, 1);
    clickCell(dw->spdDetail, kDownTitle, 1);
    searchtest::settle();
    const QString warning = QStringLiteral("架上复本与下架分配复本份数不对，请重新分配！");
    ASSERT_FALSE(boxes.texts().isEmpty());
    // Enter after the count and the following click can each leave a cell, so the number of
    // warnings is not fixed. The test asks for at least one and for no other text among them.
    EXPECT_EQ(boxes.texts(), QStringList(boxes.texts().size(), warning));
    EXPECT_EQ(dw->spdDetail->text(kDownTaken, 1), QStringLiteral("2"));
    EXPECT_EQ(dw->spdDetail->text(kDownScrapped, 1), QStringLiteral("1"));
    // one copy fewer taken down: within the shelf copies again
    typeCount(dw->spdDetail, kDownTaken, 1, 1);
    // Moving to the taken-down cell can still warn, since 2 + 1 stands until the new count is
    // entered. Those boxes are dropped here, and only the click after the change, with 1 + 1 = 2,
    // must stay quiet.
    boxes.clear();
    clickCell(dw->spdDetail, kDownIssn, 1);
    searchtest::settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// First changes the choices through the windows and reads them back after reopening, then writes
// settings by hand to see how odd section names and positions are read.
TEST_F(WithdrawalSearch, TheChoicesOfBothWindowsSurviveACloseAndReopen)
{
    openDown();
    chooseIn(dw->cmbLang, QStringLiteral("   西文"));
    click(dw->chkUseParam);
    chooseIn(dw->cmbNo, QStringLiteral("ISSN"));
    click(dw->cmdCancel);
    // Closing may destroy the window or merely hide it. The QPointer covers both cases, and
    // deleting a null pointer afterwards does nothing.
    ASSERT_TRUE(dw.isNull() || !dw->isVisible());
    delete dw.data();
    openFinal();
    chooseIn(fw->cmbNo, QStringLiteral("征订号"));
    click(fw->cmdCancel);
    delete fw.data();
    openDown();
    openFinal();
    EXPECT_EQ(dw->cmbLang->currentText(), QStringLiteral("   西文"));
    EXPECT_TRUE(dw->chkUseParam->isChecked());
    EXPECT_EQ(dw->cmbNo->currentText(), QStringLiteral("ISSN"));
    EXPECT_EQ(fw->cmbNo->currentText(), QStringLiteral("征订号"));
    // The windows go before the settings are rewritten, because the choices are taken from the
    // settings when a window is opened.
    delete dw.data();
    delete fw.data();

    // a section stored in another letter case is the window's; a position past the list
    // chooses the first entry
    LIB_UserSettings()->remove(QStringLiteral("OldTakeDown"));
    // Positions count from 0 and are stored as text: 2 is 征订号 here, and 1 is ISSN for the final
    // window below. The 99 for the language lies past the end, so the first entry <不定> is
    // expected.
    LIB_UserSettings()->setValue(QStringLiteral("OldTakedown/cmbNo"), QStringLiteral("2"));
    LIB_UserSettings()->setValue(QStringLiteral("OldTakedown/cmbLang"), QStringLiteral("99"));
    // The section written by the first half of the test must go, or its 征订号 would compete with the
    // value stored under the capital spelling.
    LIB_UserSettings()->remove(QStringLiteral("OldFinal"));
    LIB_UserSettings()->setValue(QStringLiteral("OLDFINAL/CMBNO"), QStringLiteral("1"));
    openDown();
    openFinal();
    EXPECT_EQ(dw->cmbNo->currentText(), QStringLiteral("征订号"));
    EXPECT_EQ(dw->cmbLang->currentText(), QStringLiteral("<不定>"));
    // Nothing is stored for the rule after the section was removed, so the box must open unticked
    // although it was ticked before.
    EXPECT_FALSE(dw->chkUseParam->isChecked());
    EXPECT_EQ(fw->cmbNo->currentText(), QStringLiteral("ISSN"));
    // The fixture's clean-up names the two take-down spellings and OldFinal, but not this one in
    // capitals, so the test removes it itself.
    LIB_UserSettings()->remove(QStringLiteral("OLDFINAL"));
}

} // namespace
