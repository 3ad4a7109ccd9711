// The claims window as a user works it: option lists and remembered positions, the four show
// types against the claim rule, the search text, claims recorded all or none, the claim
// list printed, and the claim letter queued with its workbook.
#include "ClaimsWindow.h"

#include "foundation/MailQueue.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/TableReader.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"
#include "support/NulSearchText.h"
#include "support/OpenpyxlSheet.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace claimstest;

// Adds nothing to the fixture; it gives the tests below their suite name.
class ClaimsWindow : public ClaimsDb
{
};

// The read and write permissions of owner, group and others.
const QFile::Permissions kAnyReadWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
    | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

TEST_F(ClaimsWindow, OptionListsAndTheirRememberedPositions)
{
    // One title is enough to fill the year list: its batch begins with 2024, which becomes the
    // entry after "<不定>".
    addTitle(titleOf(QStringLiteral("A-1")), { Issue { QStringLiteral("1") } });
    openLack();
    QStringList publ;
    for (int r = 0; r < lack->lstPubl->model()->rowCount(); ++r)
        publ << lack->lstPubl->model()->index(r, 0).data().toString();
    EXPECT_EQ(publ,
        (QStringList { QStringLiteral("<不定>"), QStringLiteral("中图公司"), QStringLiteral("邮局发行") }));
    EXPECT_EQ(lack->cmbYear->itemText(0), QStringLiteral("<不定>"));
    EXPECT_EQ(lack->cmbYear->itemText(1), QStringLiteral("2024"));
    EXPECT_EQ(lack->cmbLoca->count(), 2);
    EXPECT_EQ(lack->cmbLoca->itemText(1), QStringLiteral("总馆"));
    EXPECT_EQ(lack->cmbNo->count(), 3);
    EXPECT_EQ(lack->cmbNo->itemText(0), QStringLiteral("刊名"));
    EXPECT_TRUE(lack->optShowType[0]->isChecked());
    // Columns run from 0 to 25. The two hidden ones, 18 and 25, carry the issue's id and the
    // supplier's code, which the claim and the letter need but the user doesn't see.
    EXPECT_EQ(lack->spdDetail->maxCols(), 25);
    EXPECT_EQ(lack->spdDetail->text(18, 0), QStringLiteral("PeriID<H>"));
    EXPECT_TRUE(lack->spdDetail->colHidden(18));
    EXPECT_EQ(lack->spdDetail->text(25, 0), QStringLiteral("PublCode<H>"));
    EXPECT_TRUE(lack->spdDetail->colHidden(25));
    // The corner cell shows the number of rows listed, so it reads 0 before the first search.
    EXPECT_EQ(lack->spdDetail->text(0, 0), QStringLiteral("0"));

    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    chooseIn(lack->cmbNo, QStringLiteral("征订号"));
    chooseIn(lack->cmbLoca, QStringLiteral("总馆"));
    clickOn(lack->cmdCancel);
    // Settling lets the close and the deletion that follows it finish before the pointer is
    // tested.
    searchtest::settle();
    EXPECT_TRUE(lack.isNull()) << "the exit button closes the window";
    {
        auto store = LIB_UserSettings();
        // The stored value is the entry's position as text: 1 for "2024", 2 for "征订号", 1 for "总馆".
        // The document type, which was not touched, is stored as 0.
        EXPECT_EQ(store->value(QStringLiteral("NewAsklack/cmbYear")).toString(), QStringLiteral("1"));
        EXPECT_EQ(store->value(QStringLiteral("NewAsklack/cmbNo")).toString(), QStringLiteral("2"));
        EXPECT_EQ(store->value(QStringLiteral("NewAsklack/cmbLoca")).toString(), QStringLiteral("1"));
        EXPECT_EQ(store->value(QStringLiteral("NewAsklack/cmbDocType")).toString(), QStringLiteral("0"));
        // a position beyond the list opens on the first entry
        store->setValue(QStringLiteral("NewAsklack/cmbNo"), QStringLiteral("5"));
    }
    openLack();
    // The position out of range affects its own box only; the year and the place come back as they
    // were left.
    EXPECT_EQ(lack->cmbYear->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(lack->cmbLoca->currentText(), QStringLiteral("总馆"));
    EXPECT_EQ(lack->cmbNo->currentIndex(), 0);
}

// Show type 0 lists an issue once its claim date has passed and the interval since its
// latest claim with it; show type 1 lists every issue still missing copies.
TEST_F(ClaimsWindow, ShowTypesDueAndMissingAgainstTheClaimRule)
{
    struct Case
    {
        const char *no;
        const char *aslackDate; // offset in days from today, or "" for a fixed text
        int aslackOffset;
        QList<int> claims; // offsets of the claims made
        int received;
        bool due, missing;
        const char *why;
    };
    // With a second interval of 15 days, a claim made 14 days ago runs out tomorrow and its issue
    // is not due, while one made 15 days ago runs out today and its issue is. Before the first
    // claim the issue's own claim date decides, and it must lie before today. Of the eight cases
    // four are due and seven are missing; FULL is neither, as its one copy is in.
    const Case cases[] = {
        { "N0", "", -1, {}, 0, true, true, "never claimed, claim date yesterday" },
        { "T0", "", 0, {}, 0, false, true, "claim date today: not yet" },
        { "C10", "", -30, { -10 }, 0, false, true, "claimed once 10 days ago, 15 days to wait" },
        { "C14", "", -30, { -14 }, 0, false, true, "14 days after: one day to wait" },
        { "C15", "", -30, { -15 }, 0, true, true, "listed again on the day the 15 days have passed" },
        { "C16", "", -30, { -16 }, 0, true, true, "the interval has passed" },
        { "C3", "", -30, { -2, -1, 0 }, 0, true, true, "three claims made: no date test" },
        { "FULL", "", -30, { -20 }, 1, false, false, "every copy in" },
    };
    for (const Case &c : cases) {
        Issue is { QStringLiteral("1") };
        is.aslackDate = day(c.aslackOffset);
        is.received = c.received;
        addTitle(titleOf(QString::fromLatin1(c.no)), { is });
        // The intervals belong to the order line, so they can be set only after addTitle has
        // written it.
        exec(
            QStringLiteral("update m_peri_ord_detl set aslack_second=15, aslack_third=20 where asord_no='%1'")
                .arg(QString::fromLatin1(c.no)));
        // Claims refer to the issue's id, which exists only once the title and its issue are
        // stored.
        for (int offset : c.claims)
            claimOn(periIdOf(QString::fromLatin1(c.no)), day(offset));
    }
    // an order item not claimed at all and an issue with claims stopped are never listed
    Issue old { QStringLiteral("1") };
    // Both extra titles have a claim date 30 days back and no copy in, so only their flags can
    // keep them off the lists.
    old.aslackDate = day(-30);
    addTitle(titleOf(QStringLiteral("OFF")), { old });
    exec(QStringLiteral("update m_peri_ord_detl set aslack_ysno='0' where asord_no='OFF'"));
    Issue stopped = old;
    stopped.finishFlag = QStringLiteral("1");
    addTitle(titleOf(QStringLiteral("STOP")), { stopped });

    boxes.clear();
    openLack();
    clickSupplier(2);
    clickSearch();
    QStringList due, missing;
    for (const Case &c : cases) {
        if (c.due)
            due << QString::fromLatin1(c.no);
        if (c.missing)
            missing << QString::fromLatin1(c.no);
    }
    // Both sides are sorted, because this test is about which issues are listed, not their order.
    QStringList got = listed();
    got.sort();
    due.sort();
    EXPECT_EQ(got, due);
    // The same check once more per case, so that a failure prints the reason belonging to that
    // case.
    for (const Case &c : cases)
        EXPECT_EQ(listed().contains(QString::fromLatin1(c.no)), c.due) << c.why;
    EXPECT_EQ(lack->spdDetail->text(0, 0), QString::number(due.size()));

    // The supplier chosen before stays in force; only the rows are cleared, which is why a new
    // search needs no further condition.
    clickShowType(1);
    EXPECT_EQ(lack->spdDetail->maxRows(), 0) << "a change of show type empties the list";
    clickSearch();
    got = listed();
    got.sort();
    missing.sort();
    EXPECT_EQ(got, missing);
    // The index counts from 0 and grid rows from 1. A number that isn't listed gives -1 + 1 = 0,
    // which the next line catches.
    const int c3 = int(listed().indexOf(QStringLiteral("C3"))) + 1;
    ASSERT_GT(c3, 0);
    SpdGrid *g = lack->spdDetail;
    EXPECT_EQ(g->text(kLackClaims, c3), QStringLiteral("3"));
    EXPECT_EQ(g->text(kLackOrdered, c3), QStringLiteral("1"));
    EXPECT_EQ(g->text(kLackReceived, c3), QStringLiteral("0"));
    // Copies to claim are those ordered less those received: 1 - 0 = 1.
    EXPECT_EQ(g->text(kLackToClaim, c3), QStringLiteral("1"));
    EXPECT_EQ(g->text(kLackPubl, c3), QStringLiteral("邮局发行"));
    EXPECT_EQ(g->text(kLackLoca, c3), QStringLiteral("总馆"));
    EXPECT_EQ(g->text(kLackCover, c3), QStringLiteral("5卷1期"));
    // The grid has to show T001 although claimOn recorded the three claims under T009, so this
    // column does not come from the claims.
    EXPECT_EQ(g->text(kLackWorker, c3), QStringLiteral("T001"));
    // Of the claims made two days ago, yesterday and today, the latest one is shown.
    EXPECT_EQ(g->text(kLackClaimDate, c3), day(0));
    EXPECT_EQ(g->text(kLackPeriId, c3), periIdOf(QStringLiteral("C3")));
    EXPECT_EQ(g->text(kLackLocation, c3), QStringLiteral("L1"));
    EXPECT_EQ(g->text(kLackPrice, c3), QStringLiteral("12.5"));
    // The window's own count must agree with the seven missing issues.
    EXPECT_EQ(lack->m_lngLackQty, missing.size());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(ClaimsWindow, AnEmptyResultAndNoConditionAreSaid)
{
    // No title is added, so a search that is allowed to run finds nothing. The three steps
    // separate a search refused for want of a condition from an empty result, and the wording for
    // show type 0 from that for show type 3.
    boxes.clear();
    openLack();
    clickSearch();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请输入检索条件！") });
    boxes.clear();
    clickSupplier(1);
    clickSearch();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("没有缺刊！") });
    boxes.clear();
    // The supplier chosen above still counts as the condition here; without it the first message
    // would appear again.
    clickShowType(3);
    clickSearch();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("没有已经催缺的期刊！") });
}

// A text with a NUL pasted into the search box, searched by Enter or by the button: refused
// naming the box, and nothing else happens: no statement, the grid keeps its rows.
TEST_F(ClaimsWindow, ASearchTextWithANulIsRefusedNamingTheBoxAndNothingElseHappens)
{
    // One issue three days past its claim date gives the grid a row whose survival can be checked.
    Issue is { QStringLiteral("1") };
    is.aslackDate = day(-3);
    addTitle(titleOf(QStringLiteral("M1")), { is });
    boxes.clear();
    openLack();
    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    clickSearch();
    ASSERT_EQ(listed(), QStringList { QStringLiteral("M1") });
    // Both ways of starting the search run on the same window, so the second pass also relies on
    // the first having left the row in place.
    for (bool byEnter : { true, false }) {
        SCOPED_TRACE(byEnter ? "Enter" : "the search button");
        clickOn(lack->txtSearch);
        pasteOver(nulSearchText());
        boxes.clear();
        // The counter is read right before the search starts, so statements sent while the window
        // opened or the text was pasted don't count.
        const qint64 statements = g_objOraDB->engineCalls();
        if (byEnter)
            pressKey(Qt::Key_Return);
        else
            clickSearch();
        // clickSearch settles by itself, but the Enter key does not; the second settling after a
        // click is harmless.
        searchtest::settle();
        EXPECT_EQ(boxes.texts(), QStringList { nulSearchRefusal(QStringLiteral("查询内容")) });
        EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
        EXPECT_EQ(listed(), QStringList { QStringLiteral("M1") });
        EXPECT_EQ(lack->spdDetail->text(0, 0), QStringLiteral("1"));
    }
}

// A gap: a missing issue after which a later issue of the line has a copy for the subscriber.
TEST_F(ClaimsWindow, GapsListMissingIssuesFollowedByAnArrivedOne)
{
    // In G1 issue 1 is missing, 2 has arrived and 3 is missing. Only issue 1 is a gap, since
    // nothing arrived after 3. In G2 no issue has arrived, so it has no gap at all.
    Issue missing { QStringLiteral("1") }, in { QStringLiteral("2") }, last { QStringLiteral("3") };
    in.received = 1;
    addTitle(titleOf(QStringLiteral("G1")), { missing, in, last });
    addTitle(titleOf(QStringLiteral("G2")), { missing, Issue { QStringLiteral("2") } });
    boxes.clear();
    openLack();
    clickShowType(3);
    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    clickSearch();
    EXPECT_EQ(listed(), QStringList { QStringLiteral("G1") });
    EXPECT_EQ(listed(kLackCover), QStringList { QStringLiteral("5卷1期") });
    clickShowType(1);
    clickSearch();
    // Show type 1 asks for no later arrival: issues 1 and 3 of G1 and issues 1 and 2 of G2 make
    // four.
    EXPECT_EQ(listed().size(), 4) << "all missing issues of both lines";
}

// The year is the beginning of the batch, taken literally, alone and beside a subscriber: a
// "%" or "_" in it matches only itself.
TEST_F(ClaimsWindow, TheYearSelectsTheBatchesThatBeginWithItLiterally)
{
    // A1 has two subscribers and B2 and C3 one each, so a search over all batches could give four
    // rows. The batches of B2 and C3 are set to 202402 and 202301 to differ from the default.
    Title a = titleOf(QStringLiteral("A1"));
    a.subscribers << Subscriber { QStringLiteral("L2"), 1, { Place { QStringLiteral("D1"), QString() } } };
    Title b = titleOf(QStringLiteral("B2"));
    b.year = QStringLiteral("202402");
    Title c = titleOf(QStringLiteral("C3"));
    c.year = QStringLiteral("202301");
    for (const Title &t : { a, b, c })
        addTitle(t, { Issue { QStringLiteral("1") } });
    struct Case
    {
        const char *year, *location;
        QStringList rows; // "subscription number/subscriber"
    };
    // The last four cases would find rows if the year were used as a pattern: "20%" fits every
    // batch, "2024_2" fits 202402 and "2_23" fits the start of 202301. "2024011" is longer than a
    // batch and so can't be the beginning of one.
    const Case cases[] = {
        { "2024", "", { "A1/L1", "A1/L2", "B2/L1" } },
        { "2024", "L2", { "A1/L2" } },
        { "2023", "", { "C3/L1" } },
        { "202402", "", { "B2/L1" } },
        { "202", "L1", { "A1/L1", "B2/L1", "C3/L1" } },
        { "2024011", "", {} },
        { "20%", "", {} },
        { "20%", "L1", {} },
        { "2024_2", "", {} },
        { "2_23", "L1", {} },
    };
    for (const Case &k : cases) {
        // The search is called without the window, which allows years that the list doesn't offer.
        // Fields not set here keep their defaults and add no condition.
        LackSearchArgs args;
        args.ShowType = kShowMissing;
        args.Year = QString::fromUtf8(k.year);
        args.Location = QString::fromUtf8(k.location);
        QVector<LackRow> found;
        ASSERT_EQ(intSearchLack(args, found), 0) << g_strErrDesc.toStdString();
        QStringList rows;
        for (const LackRow &r : found)
            rows << r.AsordNo + u'/' + r.Location;
        // The rows are compared unsorted, so the order by subscription number and then subscriber
        // is checked too.
        EXPECT_EQ(rows, k.rows) << k.year << " " << k.location;
    }
}

TEST_F(ClaimsWindow, ShelfMarksOfEveryLabelledPlace)
{
    // Two copies are ordered for one subscriber with three places, of which L3 has no shelf mark.
    Title t = titleOf(QStringLiteral("S1"));
    t.subscribers = { Subscriber { QStringLiteral("L1"), 2,
        { Place { QStringLiteral("D1"), QStringLiteral("A1") },
            Place { QStringLiteral("D2"), QStringLiteral("B2") },
            Place { QStringLiteral("L3"), QString() } } } };
    Issue one { QStringLiteral("1") };
    one.received = 1;
    addTitle(t, { one });
    boxes.clear();
    openLack();
    clickShowType(1);
    clickSupplier(2);
    clickSearch();
    ASSERT_EQ(listed(), QStringList { QStringLiteral("S1") }) << "one row whatever the places";
    // Each marked place adds its name, a colon and its mark, one directly after the other. The
    // place without a mark adds nothing.
    EXPECT_EQ(lack->spdDetail->text(kLackShelf, 1), QStringLiteral("期刊库:A1现刊阅览:B2"));
    // Copies count per subscriber, not per place: 2 ordered less 1 received leaves 1.
    EXPECT_EQ(lack->spdDetail->text(kLackToClaim, 1), QStringLiteral("1"));
}

TEST_F(ClaimsWindow, NotCheckedInSubscribersAndTheClaimCommand)
{
    Title t = titleOf(QStringLiteral("U1"));
    t.subscribers << Subscriber { QStringLiteral("L2"), 1, { Place { QStringLiteral("D1"), QString() } } };
    addTitle(t, { Issue { QStringLiteral("1") } });
    // Clearing the flag for L2 alone makes it the subscriber without check-in, while L1 of the
    // same title must stay off the list.
    exec(QStringLiteral("update m_peri_chk_cfg set finish_flag='0' where asord_no='U1' and location='L2'"));
    boxes.clear();
    openLack();
    clickShowType(2);
    // Rows of this show type stand for a subscriber and not for an issue. They carry no issue id,
    // as checked below, and a claim record needs one, so the claim button is off.
    EXPECT_FALSE(lack->cmdAsk->isEnabled());
    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    clickSearch();
    EXPECT_EQ(listed(), QStringList { QStringLiteral("U1") });
    EXPECT_EQ(listed(kLackLocation), QStringList { QStringLiteral("L2") });
    EXPECT_EQ(listed(kLackClaims), QStringList { QString() });
    EXPECT_EQ(listed(kLackPeriId), QStringList { QString() });
    // One row is listed, yet the count of missing issues stays 0, because the row is no missing
    // issue.
    EXPECT_EQ(lack->m_lngLackQty, 0);
    clickShowType(0);
    EXPECT_TRUE(lack->cmdAsk->isEnabled());
    EXPECT_EQ(lack->spdDetail->maxRows(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// On the second path a scanned serial barcode searches by the ISSN it carries; the path of
// subscription numbers compares the number whole.
TEST_F(ClaimsWindow, SearchTextByIssnBarcodeAndBySubscriptionNumber)
{
    // Only this title gets the ISSN contained in the barcode; the second keeps the one titleOf
    // builds from its number.
    Title a = titleOf(QStringLiteral("B-1"));
    a.issn = QStringLiteral("1005-1805");
    addTitle(a, { Issue { QStringLiteral("1") } });
    addTitle(titleOf(QStringLiteral("B-2")), { Issue { QStringLiteral("1") } });
    boxes.clear();
    openLack();
    // Show type 1 has no date test, so the issues are listed whatever their claim dates.
    clickShowType(1);
    chooseIn(lack->cmbNo, QStringLiteral("ISSN"));
    typeSearch(QStringLiteral("9771005180008"));
    EXPECT_EQ(listed(), QStringList { QStringLiteral("B-1") });
    chooseIn(lack->cmbNo, QStringLiteral("征订号"));
    typeSearch(QStringLiteral("b-2"));
    EXPECT_EQ(listed(), QStringList { QStringLiteral("B-2") }) << "compared in upper case";
    // "B-" begins both numbers, so an empty list proves that the comparison isn't by prefix.
    typeSearch(QStringLiteral("B-"));
    EXPECT_TRUE(listed().isEmpty());
    // The boxes were last cleared before the window opened, so this also shows that the two
    // successful searches raised no message.
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("没有已经催缺的期刊！") });
}

TEST_F(ClaimsWindow, ClaimsForTickedRowsAllOrNone)
{
    // Four issues, all due, with two copies ordered and none received, so each claim has to be for
    // 2 copies.
    for (const char *no : { "K1", "K2", "K3", "K4" }) {
        Issue is { QStringLiteral("1") };
        is.aslackDate = day(-3);
        addTitle(titleOf(QString::fromLatin1(no), QStringLiteral("P1"), 2), { is });
    }
    boxes.clear();
    openLack();
    clickSupplier(2);
    clickSearch();
    ASSERT_EQ(listed().size(), 4);
    // Row 3 stays without a tick; after the claim it is the one issue that should still be due.
    for (int r : { 1, 2, 4 })
        tick(r);
    EXPECT_EQ(lack->tickedRows().size(), 3);
    // the remark of row 4, typed into its cell
    clickCell(lack->spdDetail, kLackRemark, 4);
    // The apostrophe would end an SQL literal if the remark were put into the statement without
    // quoting.
    typeText(QStringLiteral("O'Neil 补"));
    pressKey(Qt::Key_Return);
    searchtest::settle();
    EXPECT_EQ(lack->spdDetail->text(kLackRemark, 4), QStringLiteral("O'Neil 补"));
    const QString second = lack->spdDetail->text(kLackPeriId, 2);
    // The refused row is the middle one of the three ticked. With the rows taken in grid order,
    // one insert has already succeeded when the error comes, so a table left empty proves that it
    // was undone.
    refuseInsert(QStringLiteral("m_aslack_rec"), QStringLiteral("new.peri_id='%1'").arg(second));
    clickOn(lack->cmdAsk);
    searchtest::settle();
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_aslack_rec")), 0) << "none of the three stays";
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_NE(boxes.texts()[0], QStringLiteral("催缺完成！")) << "the error is reported";
    // The claim may show a waiting pointer, which has to be taken off on the failing path as well.
    EXPECT_FALSE(QApplication::overrideCursor()) << "the normal pointer is back";
    EXPECT_EQ(lack->tickedRows().size(), 3) << "the ticks stay for another run";

    // The second run uses the ticks left by the first, with nothing ticked anew.
    dropRefusal(QStringLiteral("m_aslack_rec"));
    boxes.clear();
    clickOn(lack->cmdAsk);
    searchtest::settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("催缺完成！") });
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(
                  QStringLiteral("select peri_id, location, aslack_detl_date, aslack_wkr, aslack_detl_qty, "
                                 "remark from m_aslack_rec order by peri_id"),
                  r),
        0);
    ASSERT_EQ(r.rowCount, 3);
    // The records are read in the order of their issue ids, which has to match grid rows 1, 2 and
    // 4.
    const QString rows[]
        = { lack->spdDetail->text(kLackPeriId, 1), second, lack->spdDetail->text(kLackPeriId, 4) };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.text(0, i), rows[i]);
        EXPECT_EQ(r.text(1, i), QStringLiteral("L1"));
        EXPECT_EQ(r.text(2, i), day(0));
        EXPECT_EQ(r.text(3, i), QStringLiteral("T001"));
        // The quantity is the copies still to come, 2 ordered less 0 received.
        EXPECT_EQ(r.value(4, i).toInt(), 2);
    }
    EXPECT_EQ(r.text(5, 2), QStringLiteral("O'Neil 补"));
    EXPECT_EQ(r.text(5, 0), QString());
    // claimed today with an interval of 7 days, the three wait for it; with no interval they
    // are due again on the day of the claim
    exec(QStringLiteral("update m_peri_ord_detl set aslack_second=7"));
    clickSearch();
    EXPECT_EQ(listed(), QStringList { QStringLiteral("K3") }) << "the claimed issues wait for their interval";
    exec(QStringLiteral("update m_peri_ord_detl set aslack_second=0"));
    clickSearch();
    EXPECT_EQ(listed(), (QStringList { QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"),
                            QStringLiteral("K4") }));
}

TEST_F(ClaimsWindow, ClaimListOfTheTickedRowsToPdf)
{
    // Copies ordered for L-1 to L-5. L-2 and L-5 will not be ticked, so their 2 + 1 copies must be
    // absent from the totals.
    const int copies[] = { 1, 2, 1, 3, 1 };
    for (int i = 0; i < 5; ++i) {
        Issue is { QStringLiteral("1") };
        is.aslackDate = day(-3);
        addTitle(titleOf(QStringLiteral("L-%1").arg(i + 1), QStringLiteral("P1"), copies[i]), { is });
    }
    boxes.clear();
    openLack();
    clickSupplier(2);
    clickSearch();
    ASSERT_EQ(listed().size(), 5);
    // The rows to tick are found by subscription number, so the test doesn't depend on the grid's
    // order.
    QList<int> tickRows;
    for (int r = 1; r <= 5; ++r)
        if (lack->spdDetail->text(kLackAsordNo, r) != QStringLiteral("L-2")
            && lack->spdDetail->text(kLackAsordNo, r) != QStringLiteral("L-5"))
            tickRows << r;
    for (int r : tickRows)
        tick(r);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("claims.pdf"));
    QStringList heads;
    bool printed = false;
    // The print window is modal, so the click on the print button doesn't return until it closes.
    // The timer is therefore started before the click and runs inside the window's event loop. If
    // no such window is open, `printed` stays false and the check after the click fails.
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!p)
            return;
        for (int i = 0; i < 7; ++i)
            heads << p->lblInfo(i)->text();
        printed = p->printToPdf(pdf);
        // Closing ends the modal loop and lets the click below return.
        p->close();
    });
    clickOn(lack->cmdPrint);
    searchtest::settle();
    ASSERT_TRUE(printed);
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], QStringLiteral("催缺清单"));
    EXPECT_EQ(heads[1], QStringLiteral("催缺日期：") + day(0));
    EXPECT_EQ(heads[2], QStringLiteral("发行商：邮局发行"));
    EXPECT_EQ(heads[5], QStringLiteral("制表日期：") + day(0) + QStringLiteral("   制表人员：T001"));
    // L-1, L-3 and L-4: 1 + 1 + 3 copies of 12.5
    EXPECT_EQ(heads[6], QStringLiteral("总计：3 种 5 册 62.50 元"));
    EXPECT_EQ(g_lngPrintRows, 3);
    // This is the index of the last column, not the number of columns, which is 20 counting column
    // 0.
    EXPECT_EQ(g_lngPrintCols, 19);
    EXPECT_EQ(g_varPrintData.text(13, 0), QStringLiteral("催缺复本"));
    // Print row 1 is the first ticked row, so both the choice and the order of the rows carry over
    // from the grid.
    EXPECT_EQ(g_varPrintData.text(0, 1), lack->spdDetail->text(kLackMarcNo, tickRows[0]));
    EXPECT_EQ(g_varPrintData.text(4, 1), lack->spdDetail->text(kLackAsordNo, tickRows[0]));
    EXPECT_EQ(g_varPrintData.text(19, 3), QStringLiteral("12.5"));
    // The text is read back out of the PDF, so the check covers what was really drawn and not just
    // the table in memory.
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "催缺清单", "发行商：邮局发行", "L-1", "L-4" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_FALSE(text.contains(QStringLiteral("L-2")));
    // Setting this variable to a path keeps a copy of the PDF, which otherwise disappears with its
    // temporary folder.
    if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The letter to supplier A after a search over all suppliers, rows of A and B ticked: one
// queued row, its workbook holding the captions and A's rows only.
TEST_F(ClaimsWindow, ClaimLetterQueuedWithTheSuppliersRowsOnly)
{
    // Two issues for P1 and one for P2, all due, so that the letter to P1 has something to leave
    // out.
    for (const char *no : { "M1", "M2" }) {
        Issue is { QStringLiteral("1") };
        is.aslackDate = day(-3);
        addTitle(titleOf(QString::fromLatin1(no), QStringLiteral("P1")), { is });
    }
    Issue is { QStringLiteral("1") };
    is.aslackDate = day(-3);
    addTitle(titleOf(QStringLiteral("M3"), QStringLiteral("P2")), { is });
    boxes.clear();
    openLack();
    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    clickSearch();
    ASSERT_EQ(listed().size(), 3);
    clickOn(lack->cmdSelectAll);
    EXPECT_EQ(lack->tickedRows().size(), 3);

    // The search ran over all suppliers, and no entry of the supplier list is chosen yet, so there
    // is no one to address the letter to.
    clickOn(lack->cmdSendMail);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("邮件催缺必须选择一个发行商。") });
    boxes.clear();
    // Choosing a supplier after the search leaves the rows and their ticks alone; it only decides
    // whose letter is written.
    clickSupplier(2); // 邮局发行, P1

    // The condition holds for any row, so every letter is refused until the trigger is dropped.
    refuseInsert(QStringLiteral("mail_data"), QStringLiteral("1=1"));
    QStringList seen;
    QString sheetPath;
    bool refusedBlank = false;
    // Fills in the letter's window from a timer, since that window is modal and the click that
    // opens it waits for it to close. A first OK with a blank sender must be refused with the
    // window still open; the second OK has a sender.
    auto compose = [&](bool thenCancel) {
        QTimer::singleShot(0, [&, thenCancel] {
            auto *d = qobject_cast<frmNewAslackMail *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = { d->txtTo->text(), d->txtSubject->text(), d->txtBody->toPlainText() };
            sheetPath = d->workbookPath();
            d->txtFrom->setFocus();
            retype(QStringLiteral("  "));
            clickOn(d->cmdOk);
            // Whether the refusal came is noted at once, because the second OK adds a message of
            // its own.
            refusedBlank = boxes.texts().contains(QStringLiteral("请输入完整的发信人信息！"));
            d->txtFrom->setFocus();
            retype(QStringLiteral(" 期刊部"));
            clickOn(d->cmdOk);
            // A letter that couldn't be queued leaves its window open. It has to be cancelled
            // here, or the click that opened it would never return.
            if (thenCancel && d->isVisible())
                clickOn(d->cmdCancel);
        });
        clickOn(lack->cmdSendMail);
        searchtest::settle();
    };
    compose(true);
    EXPECT_TRUE(refusedBlank);
    EXPECT_EQ(count(QStringLiteral("select count(*) from mail_data")), 0) << "a refused row leaves none";
    ASSERT_FALSE(boxes.texts().isEmpty());
    // The last message is looked at, because the refusal of the blank sender comes before it.
    EXPECT_TRUE(boxes.texts().last().startsWith(QStringLiteral(" 发送邮件失败! ")))
        << boxes.texts().last().toStdString();
    // `value` gives an empty string if the letter's window never opened and `seen` is empty, so
    // the check fails instead of reading past the end.
    EXPECT_EQ(seen.value(0), QStringLiteral("a@publ.example"));
    EXPECT_TRUE(seen.value(1).endsWith(QStringLiteral(" 催缺期刊列表")));
    EXPECT_TRUE(seen.value(2).contains(QStringLiteral("催缺日期： ") + day(0)));

    // With the refusal gone the same steps run once more, on the ticks and the supplier still in
    // place.
    dropRefusal(QStringLiteral("mail_data"));
    boxes.clear();
    compose(false);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral(" 发送邮件成功！"));
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("select id, type_code, email, name, get_date, attachment_type1, "
                                           "attachment_name1 from mail_data"),
                  r),
        0);
    ASSERT_EQ(r.rowCount, 1);
    // The id starts with a fixed word, the worker T001 and the day; only this beginning is
    // checked, as more may follow.
    EXPECT_TRUE(r.text(0, 0).startsWith(QStringLiteral("ASLACKT001") + day(0))) << r.text(0, 0).toStdString();
    EXPECT_EQ(r.text(1, 0), QStringLiteral("702"));
    EXPECT_EQ(r.text(2, 0), QStringLiteral("a@publ.example"));
    EXPECT_EQ(r.text(3, 0), QStringLiteral(" 期刊部")) << "stored as typed";
    EXPECT_EQ(r.text(4, 0), day(0));
    EXPECT_EQ(r.text(5, 0), QStringLiteral("2"));
    EXPECT_EQ(r.text(6, 0), QStringLiteral("邮局发行.xlsx"));
    QByteArray stored;
    {
        // The attachment is binary, so it is fetched as a value and turned into a byte array
        // rather than read as text.
        auto rs = g_objOraDB->openResultSet(QStringLiteral("select attachment_file_bytes1 from mail_data"));
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->rowCount(), 1);
        stored = rs->value(0, 0).toByteArray();
    }
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(QFileInfo(sheetPath).absolutePath(), QDir(tmp.path()).absolutePath())
        << "in the temporary folder";
    QFile file(sheetPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sheetPath.toStdString();
    EXPECT_EQ(stored, file.readAll()) << "the attachment is the workbook, byte for byte";
    file.close();
    // The mask drops the execute flags and the flags for the current user that Qt may report as
    // well, and leaves six bits. Of these only the owner's two may be set.
    EXPECT_EQ(QFileInfo(sheetPath).permissions() & kAnyReadWrite, QFile::ReadOwner | QFile::WriteOwner)
        << "the workbook is its owner's alone";

    // The bytes from the database are written to a file of their own and opened from there, so
    // what is read below is the queued attachment and not the workbook left in the temporary
    // folder.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("back.xlsx"));
    {
        // The block ends the life of the file object, which flushes and closes it before the
        // reader opens the copy.
        QFile back(copy);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly));
        back.write(stored);
    }
    QString error;
    auto reader = TableReader::open(copy, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
    ASSERT_EQ(reader->rowCount(), 3) << "the captions and the two rows of 邮局发行";
    EXPECT_EQ(reader->row(0), LIB_ClaimSheetCaptions());
    QStringList numbers { reader->cell(1, 0), reader->cell(2, 0) };
    // Sorted because only the selection matters here: M1 and M2 of P1, without M3 of P2.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList { QStringLiteral("M1"), QStringLiteral("M2") }));
    // Rows and columns count from 0 in this reader, so column 9 is the tenth and last caption, the
    // copies not received.
    EXPECT_EQ(reader->cell(1, 9), QStringLiteral("1"));
}

// The supplier can total the claims and copies of the queued workbook: they are numbers, and
// the subscription numbers and ISSN stay texts, a leading zero and subscription numbers of
// digits alone included, as a second reader sees them.
TEST_F(ClaimsWindow, TheLettersWorkbookHoldsClaimsAndCopiesAsNumbers)
{
    // Without the Python module the test is skipped and not failed, as nothing could be said about
    // the workbook.
    if (!openpyxlInstalled())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh installs it)";
    // A number of digits alone and an ISSN starting with 0 are the texts a spreadsheet would most
    // easily turn into numbers. Of 3 copies 1 has arrived, so ordered, received and missing are 3,
    // 1 and 2 and can't be confused with one another.
    Title partlyIn = titleOf(QStringLiteral("15"), QStringLiteral("P1"), 3);
    partlyIn.issn = QStringLiteral("0252-3116");
    Issue partly { QStringLiteral("1") };
    partly.aslackDate = day(-3);
    partly.received = 1;
    addTitle(partlyIn, { partly });
    Issue none { QStringLiteral("1") };
    none.aslackDate = day(-3);
    addTitle(titleOf(QStringLiteral("27"), QStringLiteral("P1")), { none });
    boxes.clear();
    openLack();
    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    clickSupplier(2); // 邮局发行, P1
    clickSearch();
    ASSERT_EQ(listed().size(), 2);
    clickOn(lack->cmdSelectAll);
    // No flag is set when the letter's window is missing; the check for the success message after
    // the click covers that.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<frmNewAslackMail *>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->txtFrom->setFocus();
        retype(QStringLiteral("期刊部"));
        clickOn(d->cmdOk);
    });
    clickOn(lack->cmdSendMail);
    searchtest::settle();
    ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral(" 发送邮件成功！") });
    QByteArray stored;
    {
        auto rs = g_objOraDB->openResultSet(QStringLiteral("select attachment_file_bytes1 from mail_data"));
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->rowCount(), 1);
        stored = rs->value(0, 0).toByteArray();
    }
    const OpenpyxlSheet sheet = OpenpyxlSheet::ofBytes(stored);
    ASSERT_TRUE(sheet.isRead()) << sheet.error().toStdString();
    const QStringList captions = LIB_ClaimSheetCaptions();
    // This reader counts rows and columns from 1, the caption list from 0. Its text gives the
    // cell's type, the Python type and the value.
    for (int c = 1; c <= captions.size(); ++c)
        EXPECT_EQ(sheet.typedValue(1, c), QStringLiteral("s str '%1'").arg(captions[c - 1]));
    // the rows in the grid's order, found by their subscription numbers
    const int partlyRow = sheet.typedValue(2, 1) == QStringLiteral("s str '15'") ? 2 : 3;
    // The two rows are 2 and 3, which add up to 5, so the other one is 5 less the one found.
    const int noneRow = 5 - partlyRow;
    struct Case
    {
        int row, col;
        const char *cell;
    };
    const Case cases[] = {
        { partlyRow, 1, "s str '15'" },
        { partlyRow, 3, "s str '0252-3116'" },
        { partlyRow, 7, "n int 0" }, // 催缺次数
        { partlyRow, 8, "n int 3" }, // 应到复本
        { partlyRow, 9, "n int 1" }, // 实到复本
        { partlyRow, 10, "n int 2" }, // 未到复本
        { noneRow, 1, "s str '27'" },
        { noneRow, 3, "s str '1000-0027'" },
        { noneRow, 8, "n int 1" },
        { noneRow, 9, "n int 0" },
        { noneRow, 10, "n int 1" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheet.typedValue(c.row, c.col), QString::fromUtf8(c.cell)) << c.row << "," << c.col;
    // For the remaining text columns only the type is checked, in both rows, whatever they
    // contain.
    for (int r : { 2, 3 })
        for (int c : { 2, 5, 6 })
            EXPECT_EQ(sheet.type(r, c), QStringLiteral("s")) << r << "," << c;
}

// Two suppliers of one name, P1 and P3 "邮局发行": each entry of the list searches its own
// supplier's rows, and each letter goes to its own address with its own rows, after a
// search over all suppliers with every row ticked.
TEST_F(ClaimsWindow, TwoSuppliersOfOneNameGetALetterEach)
{
    // P3 takes over the name of P1 but gets an address of its own, so a mix-up of the two shows in
    // the address.
    exec(QStringLiteral("update publish_busi set publ_name='邮局发行', publ_email='c@publ.example' "
                        "where publ_code='P3'"));
    // With a row in publish_sort and sequence 2, P3 is expected in the list after P1, as its
    // fourth entry.
    exec(QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P3', '1', 2)"));
    for (const auto &[no, publ] : { std::pair { "M1", "P1" }, std::pair { "M3", "P3" } }) {
        Issue is { QStringLiteral("1") };
        is.aslackDate = day(-3);
        addTitle(titleOf(QString::fromLatin1(no), QString::fromLatin1(publ)), { is });
    }
    boxes.clear();
    openLack();
    QStringList names;
    for (int r = 0; r < lack->lstPubl->model()->rowCount(); ++r)
        names << lack->lstPubl->model()->index(r, 0).data().toString();
    ASSERT_EQ(names, (QStringList { "<不定>", "中图公司", "邮局发行", "邮局发行" }));
    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    // The two entries read the same, so they are told apart by position: 2 is P1 and 3 is P3.
    for (const auto &[entry, no] : { std::pair { 2, "M1" }, std::pair { 3, "M3" } }) {
        SCOPED_TRACE(entry);
        clickSupplier(entry);
        clickSearch();
        EXPECT_EQ(listed(), QStringList { QString::fromLatin1(no) });
    }
    // Entry 0 lifts the restriction to one supplier, so both issues are in the grid when the
    // letters are written.
    clickSupplier(0);
    clickSearch();
    ASSERT_EQ(listed().size(), 2);
    clickOn(lack->cmdSelectAll);

    struct Letter
    {
        int entry;
        const char *to, *no;
    };
    // The letter to P3 comes first. A supplier looked up by name alone might end at P1, which
    // stands before it in the list, and that would show in the address and the rows.
    const Letter letters[] = { { 3, "c@publ.example", "M3" }, { 2, "a@publ.example", "M1" } };
    for (const Letter &l : letters) {
        SCOPED_TRACE(l.entry);
        clickSupplier(l.entry);
        boxes.clear();
        QString to;
        QStringList sheet;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<frmNewAslackMail *>(QApplication::activeModalWidget());
            if (!d)
                return;
            to = d->txtTo->text();
            // Row 0 holds the captions and column 0 the batch, so the subscription numbers are in
            // column 1 from row 1 on.
            for (int r = 1; r < d->flxOrdDetail->rows(); ++r)
                sheet << d->flxOrdDetail->textMatrix(r, 1);
            d->txtFrom->setFocus();
            retype(QStringLiteral("期刊部"));
            clickOn(d->cmdOk);
        });
        clickOn(lack->cmdSendMail);
        searchtest::settle();
        EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral(" 发送邮件成功！") });
        EXPECT_EQ(to, QString::fromLatin1(l.to));
        EXPECT_EQ(sheet, QStringList { QString::fromLatin1(l.no) });
    }
    // Both letters are queued as rows of their own; ordering by address makes the result
    // independent of the order of sending.
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("select email from mail_data order by email"), r), 0);
    ASSERT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.text(0, 0), QStringLiteral("a@publ.example"));
    EXPECT_EQ(r.text(0, 1), QStringLiteral("c@publ.example"));
}

// A supplier's name at its column's full width (100 characters, 300 bytes in UTF-8) names a
// workbook the temporary folder takes: shortened, readable by its owner only, and queued.
TEST_F(ClaimsWindow, ALetterToASupplierOfAFullWidthNameIsQueued)
{
    const QString longName(100, QChar(0x520A));
    // The name is changed before the window opens, since the supplier list is read while it loads.
    exec(QStringLiteral("update publish_busi set publ_name='%1' where publ_code='P1'").arg(longName));
    Issue is { QStringLiteral("1") };
    is.aslackDate = day(-3);
    addTitle(titleOf(QStringLiteral("M1"), QStringLiteral("P1")), { is });
    boxes.clear();
    openLack();
    chooseIn(lack->cmbYear, QStringLiteral("2024"));
    clickSearch();
    ASSERT_EQ(listed(), QStringList { QStringLiteral("M1") });
    clickOn(lack->cmdSelectAll);
    // The entry is looked up by its full text, because its place in the list isn't fixed here. No
    // match gives an invalid index with row -1, which the check below rejects along with entry 0.
    const int entry
        = int(lack->lstPubl->model()
                  ->match(lack->lstPubl->model()->index(0, 0), Qt::DisplayRole, longName, 1, Qt::MatchExactly)
                  .value(0)
                  .row());
    ASSERT_GT(entry, 0);
    clickSupplier(entry);
    QString sheetPath;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<frmNewAslackMail *>(QApplication::activeModalWidget());
        if (!d)
            return;
        sheetPath = d->workbookPath();
        d->txtFrom->setFocus();
        retype(QStringLiteral("期刊部"));
        clickOn(d->cmdOk);
    });
    clickOn(lack->cmdSendMail);
    searchtest::settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral(" 发送邮件成功！") });
    // The folder holds this one file and nothing else, so writing the workbook leaves no auxiliary
    // file behind.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList { QFileInfo(sheetPath).fileName() });
    // Seventy characters, 210 bytes, are well inside the allowed length, so this check doesn't
    // depend on the exact place of the cut.
    EXPECT_TRUE(QFileInfo(sheetPath).fileName().startsWith(longName.left(70)));
    EXPECT_EQ(QFileInfo(sheetPath).permissions() & kAnyReadWrite, QFile::ReadOwner | QFile::WriteOwner);
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("select attachment_name1 from mail_data"), r), 0);
    ASSERT_EQ(r.rowCount, 1);
    // Only the file on disk is shortened. The attachment's name is 100 characters and ".xlsx", so
    // the supplier sees its name in full.
    EXPECT_EQ(r.text(0, 0), longName + QStringLiteral(".xlsx")) << "the attachment keeps the name whole";
}

} // namespace

namespace {

// The main window's command docks the one shared instance under "NewAskLack".
TEST_F(ClaimsWindow, TheCommandLoadsTheOneSharedWindow)
{
    const CommandEntry *entry = LIB_FindCommand(QStringLiteral("mnuNewLack"));
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->document, "NewAskLack");
    EXPECT_STREQ(entry->right, "5028");
    // Registering ties the window's name to the code that builds it, and has to come before the
    // name can be loaded.
    LIB_RegisterClaimsWindow();
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QString::fromLatin1(entry->window)));
    QPointer<QWidget> first = LIB_LoadFeatureWindow(QString::fromLatin1(entry->window));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("订购催缺"));
    // A second load while the first window is alive must return the same object and not build
    // another.
    EXPECT_EQ(LIB_LoadFeatureWindow(QString::fromLatin1(entry->window)), first.data());
    first->close();
    searchtest::settle();
    // Deletions put off with deleteLater may wait for the event loop to come round again, which a
    // test doesn't do by itself, so they are delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "closing unloads it";
    // The registration is global to the process; an empty one replaces it so that it doesn't carry
    // over into tests that run later.
    LIB_RegisterFeatureWindow(QString::fromLatin1(entry->window), {});
}

} // namespace
