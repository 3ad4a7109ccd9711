// The issue window typed into and clicked as a user does: a new issue saved at a chosen
// position, copies checked in and taken back place by place within the limits of the
// copies sheet, totals spread over the places, the check-in date of a place, a failing save,
// the claims and reader notices, and an opening that shows only its own issue.
#include "IssueWindowTestData.h"

#include "checkin/IssueDetailData.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "platform/Database.h"

#include <QProcess>

namespace issuewindow {

using namespace issuewindowtest;

// Drives the issue window through its own controls and then compares message boxes, sheet cells
// and database rows with what a user's input should have caused. Tests through the window seed a
// title, its quotas and copies first and open the window afterwards, because the limits in the
// cells are worked out from what is stored at opening. An empty id opens a new issue, a stored id
// an existing one. Message texts pile up over a test, so they are cleared before a later step
// whose messages are compared exactly. Concurrent numbering is tested by starting this program
// again as two separate processes that call the save routine directly.
class IssueWindow : public IssueWindowDb
{
};

// The program's own idea of the day, as yyyy-MM-dd text. Expected dates use it so that they come
// from the program's environment and not from a second clock read in the test.
QString today()
{
    return LIB_GetEnv(1).toString();
}

TEST_F(IssueWindow, ANewIssueSavedAtPosition2MovesTheOthersDownWithoutGaps)
{
    // Quota 2 at D1, quota 3 at D2 and five issues already on the line: the limits and the row
    // counts below follow from these three numbers.
    addTitle(2, 3, 5);
    openDetail(QString());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("签收信息"));
    expectNamedControls(*d,
        { { "txtVolume", "QLineEdit" }, { "txtIssue", "QLineEdit" }, { "txtIssueTotal", "QLineEdit" },
            { "cmbCarrierCode", "QComboBox" }, { "udChkNewQty", "QSpinBox" }, { "udUnChkNewQty", "QSpinBox" },
            { "dtpExpectDate", "QDateEdit" }, { "dtpAslackDate", "QDateEdit" }, { "cmbPeriNo", "QComboBox" },
            { "cmbPeriType", "QComboBox" }, { "chkFinishFlag", "QCheckBox", "停止催缺" },
            { "spdItemInfo", "SpdGrid" }, { "cmdModifyDate", "QPushButton", "修改签收日期(&M)" },
            { "cmdAslack", "QPushButton", "订购催缺通知(&A)" },
            { "cmdFirstRead", "QPushButton", "优先阅览通知(&F)" }, { "cmdOk", "QPushButton", "确认(&O)" },
            { "cmdCancel", "QPushButton", "取消(&C)" } });
    // the five issues and a sixth entry, chosen; the order item's carrier; today's dates
    ASSERT_EQ(d->cmbPeriNo->count(), 6);
    // An entry reads position, volume, issue. The last entry is a bare number: the free position
    // after the five stored issues, where a new issue goes unless another is chosen.
    EXPECT_EQ(d->cmbPeriNo->itemText(0), QStringLiteral("1 5 1"));
    EXPECT_EQ(d->cmbPeriNo->currentText(), QStringLiteral("6"));
    EXPECT_EQ(d->cmbCarrierCode->currentText(), QStringLiteral("印刷型"));
    EXPECT_EQ(d->dtpExpectDate->date().toString(QStringLiteral("yyyy-MM-dd")), today());
    // A new issue offers its type but no box to stop claiming. An existing issue is the other way
    // round, as the test with two places checks.
    EXPECT_TRUE(d->cmbPeriType->isVisible());
    EXPECT_FALSE(d->chkFinishFlag->isVisible());
    EXPECT_EQ(d->cmbPeriType->currentText(), QStringLiteral("普通刊"));
    // the places with their quotas, nothing in yet
    EXPECT_EQ(sheetColumn(kCopiesSheet, kCpName), QStringList({ "期刊库", "现刊阅览" }));
    EXPECT_EQ(sheetColumn(kCopiesSheet, kCpCheckedIn), QStringList({ "0", "0" }));
    // A place can take its quota less the copies it has, and give back what lies there: 2 - 0 = 2,
    // 3 - 0 = 3, and nothing to undo. The totals follow as 2 + 3 = 5.
    EXPECT_EQ(cellMax(kCpCheckIn, 1), 2);
    EXPECT_EQ(cellMax(kCpCheckIn, 2), 3);
    EXPECT_EQ(cellMax(kCpUndo, 1), 0);
    EXPECT_EQ(d->txtSubPeriQty->text(), QStringLiteral("5"));
    EXPECT_EQ(d->udChkNewQty->maximum(), 5);

    // nothing of the three numbers: refused, nothing written, the window stays
    clickOk();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("卷，期，总期不能全部为空。") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol")), 5);
    EXPECT_TRUE(d->isVisible());

    typeInto(d->txtVolume, QStringLiteral("5"));
    // A letter and a Chinese character are typed on purpose: the cover numbers are kept as text,
    // and the stored row must show them unchanged.
    typeInto(d->txtIssue, QStringLiteral("1A"));
    typeInto(d->txtIssueTotal, QStringLiteral("增1"));
    d->cmbPeriType->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("增刊")));
    d->cmbPeriNo->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("2 5 2")));
    typeCell(kCpCheckIn, 1, QStringLiteral("1"));
    boxes.clear();
    clickOk();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_FALSE(d->isVisible());
    // the counter's next number, at position 2; the old 2 to 5 now 3 to 6
    const QString id = periIdOf(6);
    // The window takes over the id it has just saved, so the caller can tell which issue was
    // added.
    EXPECT_EQ(d->m_strPeriId, id);
    EXPECT_EQ(texts(QStringLiteral("select peri_id, peri_no from m_peri_chk_vol order by peri_no")),
        QStringList({ periIdOf(1) + "|1", id + "|2", periIdOf(2) + "|3", periIdOf(3) + "|4",
            periIdOf(4) + "|5", periIdOf(5) + "|6" }));
    EXPECT_EQ(
        texts(QStringLiteral("select cover_vol, cover_issue, cover_issue_total, carrier_code, peri_type, "
                             "finish_flag from m_peri_chk_vol where peri_id='%1'")
                  .arg(id)),
        QStringList { QStringLiteral("5|1A|增1|001|1|0") });
    // Each entry is place, copy number, state. Issues are counted here by their id and not by
    // position, so the new one is number 6 although it stands at position 2.
    EXPECT_EQ(copiesOf(6), QStringList { "D1:1:0" });
    // The check-in and the new issue each leave one log row, both tagged with volume and issue.
    // The next test saves without copies and expects no 50023 row.
    EXPECT_EQ(texts(QStringLiteral("select LOG_TYPE, MARC_REC_NO, DATA3 from LOG_DETL order by LOG_TYPE")),
        QStringList({ "50023|" + recNo + "|5:1A", "50025|" + recNo + "|5:1A" }));
    EXPECT_EQ(
        texts(QStringLiteral("select job_type, kind, volume from wkr_job_qty")), QStringList { "505|1|1" });
}

TEST_F(IssueWindow, ANewIssueLeftAtTheEndOfAnEmptyLineTakesPosition1)
{
    addTitle(2, 3, 0);
    openDetail(QString());
    // With no issues stored the list holds just the free position, 1, and it is chosen already.
    EXPECT_EQ(d->cmbPeriNo->count(), 1);
    EXPECT_EQ(d->cmbPeriNo->currentText(), QStringLiteral("1"));
    typeInto(d->txtIssueTotal, QStringLiteral("100"));
    clickOk();
    // One of the three cover numbers is enough: volume stays empty and the save goes through with
    // the total number alone.
    EXPECT_EQ(texts(QStringLiteral("select peri_no, cover_vol, cover_issue_total from m_peri_chk_vol")),
        QStringList { QStringLiteral("1||100") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50023'")), 0);
}

TEST_F(IssueWindow, CellLimitsFollowQuotasStatesAndPlacesThatAreNoLongerPlaces)
{
    const struct
    {
        // Quotas first, then the copies to seed as number ranges per place. The rest is what the
        // sheet must show for them, one entry per row.
        int quotaD1, quotaD2;
        std::vector<std::tuple<const char *, int, int, const char *>> copies; // place, from, to, state
        QStringList names, checkedIn, states;
        // A surplus at one place is taken off the others: with quotas 2 and 3 and 4 copies at D1,
        // D1 may take 0 and D2 only 3 - 2 = 1. Copies at L3, which has no quota, leave the limits
        // of D1 and D2 alone. Taking back counts copies in state 0 only.
        std::vector<int> inLimits, undoLimits;
        // The total to check in is all quotas less all copies, wherever they lie, so it can be
        // below the sum of the row limits: in the last case 5 - 3 = 2, while the rows allow 1 and
        // 3. The total to take back is the sum of its rows, there 1 + 0 + 2 = 3.
        int missing, undoable;
        const char *what;
    } cases[] = {
        { 2, 3, { { "D1", 1, 4, "0" } }, { "期刊库", "现刊阅览" }, { "4", "0" }, { "签收|", "" }, { 0, 1 },
            { 4, 0 }, 1, 4, "quotas 2 and 3 with 4 copies at D1" },
        { 3, 2, { { "D1", 1, 2, "0" }, { "D1", 3, 3, "1" } }, { "期刊库", "现刊阅览" }, { "3", "0" },
            { "签收|交接|", "" }, { 0, 2 }, { 2, 0 }, 2, 2, "mixed states at D1" },
        { 2, 3, { { "D1", 1, 1, "0" }, { "L3", 1, 2, "0" } }, { "期刊库", "现刊阅览", "阅览室" },
            { "1", "0", "2" }, { "签收|", "", "签收|" }, { 1, 3, 0 }, { 1, 0, 2 }, 2, 3,
            "a place that is no longer a place" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Copies of the case before would change the limits of this one. The title and its issue
        // stay and are used again.
        exec(QStringLiteral("delete from m_peri_item"));
        // The title is added in the first round only; a second one would clash with the issue the
        // cases share. Later rounds just reset the two quotas.
        if (journal.no.isEmpty())
            addTitle(c.quotaD1, c.quotaD2, 1);
        setQuota("D1", c.quotaD1);
        setQuota("D2", c.quotaD2);
        for (const auto &[place, from, to, stat] : c.copies)
            addCopies(1, place, from, to, stat);
        openDetail(periIdOf(1));
        EXPECT_EQ(sheetColumn(kCopiesSheet, kCpName), c.names);
        EXPECT_EQ(sheetColumn(kCopiesSheet, kCpCheckedIn), c.checkedIn);
        EXPECT_EQ(sheetColumn(kCopiesSheet, kCpStates), c.states);
        // Sheet rows count from 1 and the expected values from 0, hence the added 1.
        for (size_t r = 0; r < c.inLimits.size(); ++r) {
            EXPECT_EQ(cellMax(kCpCheckIn, int(r) + 1), c.inLimits[r]) << "row " << r + 1;
            EXPECT_EQ(cellMax(kCpUndo, int(r) + 1), c.undoLimits[r]) << "row " << r + 1;
        }
        EXPECT_EQ(d->udChkNewQty->maximum(), c.missing);
        EXPECT_EQ(d->udUnChkNewQty->maximum(), c.undoable);
        // the extra place's check-in cell is locked: nothing is typed into it
        d->spdItemInfo->setSheet(kCopiesSheet);
        const int last = d->spdItemInfo->maxRows();
        // The extra place comes last in the sheet. With two rows the last one is D2, which must
        // stay open for input, so the check works both ways.
        EXPECT_EQ(d->spdItemInfo->isLocked(kCpCheckIn, last), c.names.size() == 3);
        // a count above the cell's limit is not taken
        typeCell(kCpUndo, 1, QString::number(c.undoLimits[0] + 1));
        // In the first case 5 is typed against a limit of 4. The cell stays empty; the count is
        // not cut down to 4, as a total typed in the boxes would be.
        EXPECT_EQ(cell(kCopiesSheet, kCpUndo, 1), QString());
        // The window has to close, since the next case must load its own quotas and copies.
        clickOn(d->cmdCancel);
    }
}

TEST_F(IssueWindow, TwoCopiesInAtOnePlaceAndOneBackAtTheOtherInOneSave)
{
    // D1 has 1 of 3, so 2 more fit. D2 is full with 2 of 2, so it can only give back.
    addTitle(3, 2, 2);
    addCopies(1, "D1", 1, 1);
    addCopies(1, "D2", 1, 2);
    openDetail(periIdOf(1));
    EXPECT_TRUE(d->chkFinishFlag->isVisible());
    EXPECT_FALSE(d->cmbPeriType->isVisible());
    EXPECT_EQ(d->txtVolume->text(), QStringLiteral("5"));
    // The old count adds up the copies of both places: 1 at D1 and 2 at D2.
    EXPECT_EQ(d->txtChkOldQty->text(), QStringLiteral("3"));
    typeCell(kCpCheckIn, 1, QStringLiteral("2"));
    typeCell(kCpUndo, 2, QStringLiteral("1"));
    typeInto(d->txtRemark, QStringLiteral("补到"));
    clickOn(d->chkFinishFlag);
    d->cmbPeriNo->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("2 5 2")));
    clickOk();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // Copy numbers run per place, so D1 and D2 each have a copy 1. D1 goes on with 2 and 3; D2
    // loses its highest number and keeps copy 1.
    EXPECT_EQ(copiesOf(1), QStringList({ "D1:1:0", "D1:2:0", "D1:3:0", "D2:1:0" }));
    // Moving issue 1 to position 2 pulls issue 2 up to 1: the line keeps its positions without a
    // gap or a double. The remark and the clicked box land on issue 1 alone.
    EXPECT_EQ(texts(QStringLiteral(
                  "select peri_id, peri_no, remark, finish_flag from m_peri_chk_vol order by peri_no")),
        QStringList({ periIdOf(2) + "|1||0", periIdOf(1) + "|2|补到|1" }));
    // Log rows are written per kind of change and not per copy: the two copies checked in share a
    // single 50023 row.
    EXPECT_EQ(texts(QStringLiteral("select LOG_TYPE from LOG_DETL order by LOG_TYPE")),
        QStringList({ "50023", "50024", "50026" }));
    // After the save only D1 has a copy 3, so this picks a copy just added and shows the worker
    // and day it was given.
    EXPECT_EQ(
        texts(QStringLiteral("select wkr_no, substr(chk_date, 1, 10) from m_peri_item where item_no=3")),
        QStringList { g_strUserNo + u'|' + today() });
}

TEST_F(IssueWindow, TakingBackSparesACopyThatLeftTheShelfAndNumbersStayUnique)
{
    addTitle(3, 2, 1);
    addCopies(1, "D1", 1, 2);
    addCopies(1, "D1", 3, 3, "1"); // copy 3 handed over
    openDetail(periIdOf(1));
    // Three copies lie at D1 but only two are in state 0, so 2 is the most that can be taken back
    // here.
    typeCell(kCpUndo, 1, QStringLiteral("2"));
    clickOk();
    EXPECT_EQ(copiesOf(1), QStringList { "D1:3:1" });
    openDetail(periIdOf(1));
    // The copy in state 1 still fills a place in the quota: 3 - 1 = 2.
    EXPECT_EQ(cellMax(kCpCheckIn, 1), 2);
    typeCell(kCpCheckIn, 1, QStringLiteral("2"));
    clickOk();
    // New numbers go on from the highest one present, 3, and not from the number of copies.
    // Counting would give 1 + 1 = 2 and then 3, which is taken.
    EXPECT_EQ(copiesOf(1), QStringList({ "D1:3:1", "D1:4:0", "D1:5:0" }));
}

TEST_F(IssueWindow, ASaveThatTakesBackAndChecksInAtOnePlaceGivesNoNumberTwice)
{
    addTitle(4, 1, 1);
    addCopies(1, "D1", 1, 3);
    openDetail(periIdOf(1));
    typeCell(kCpUndo, 1, QStringLiteral("2"));
    typeCell(kCpCheckIn, 1, QStringLiteral("1"));
    clickOk();
    // 3 copies less 2 plus 1 leaves 2, and their numbers are 1 and 2 without a double.
    EXPECT_EQ(copiesOf(1), QStringList({ "D1:1:0", "D1:2:0" }));
    openDetail(periIdOf(1));
    typeCell(kCpCheckIn, 1, QStringLiteral("2"));
    clickOk();
    // The next save has to go on cleanly from what the mixed one left: 3 and 4 fill the quota of
    // 4.
    EXPECT_EQ(copiesOf(1), QStringList({ "D1:1:0", "D1:2:0", "D1:3:0", "D1:4:0" }));
}

TEST_F(IssueWindow, TheLimitsAreWorkedOutAgainFromTheCopiesAndQuotasThereAreWhenTheWindowSaves)
{
    // The count that went in appears twice in the text under the same marker, so a single arg call
    // fills both places.
    const QString note = QStringLiteral("本期已保存，但只签收了%1册（输入3册）："
                                        "下列分配地已没有输入的那么多缺额，可能其他工作站已签收了这期的复本或"
                                        "改了分配数。\n现刊阅览：签收%1册，输入3册");
    // what the subscriber editor of another workstation changed while the window was open
    const struct
    {
        // The change is run straight on the database while the window is open. copies and added
        // are what the save must make of the 3 copies typed for D2.
        const char *change;
        QStringList copies;
        int added;
        const char *what;
    } cases[] = {
        { "update m_peri_ord_dist_lst set dist_qty=2 where dist_loca='D1'",
            { "D1:1:0", "D1:2:0", "D1:3:0", "D1:4:0", "D2:1:0" }, 1,
            "D1's quota lowered below its copies: its surplus uses up all but one of D2's" },
        { "delete from m_peri_ord_dist_lst where dist_loca='D2'", { "D1:1:0", "D1:2:0", "D1:3:0", "D1:4:0" },
            0, "D2 no longer one of the places" },
        { "update m_peri_ord_dist_lst set dist_qty=5 where dist_loca='D2'",
            { "D1:1:0", "D1:2:0", "D1:3:0", "D1:4:0", "D2:1:0", "D2:2:0", "D2:3:0" }, 3,
            "D2's quota raised: what was typed goes in" },
    };
    addTitle(4, 3, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same state: no copies but the four at D1, quota 4 there and
        // quota 3 at D2. D2's row is deleted and inserted again because a case may have changed or
        // removed it.
        exec(QStringLiteral("delete from m_peri_item"));
        exec(QStringLiteral("delete from m_peri_ord_dist_lst where dist_loca='D2'"));
        exec(QStringLiteral(
            "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
            "dist_loca, dist_qty, label) values ('P1', '202401', '123', 'L1', 'D2', 3, 'G25/2')"));
        setQuota("D1", 4);
        addCopies(1, "D1", 1, 4);
        openDetail(periIdOf(1));
        // At opening D1 is full with 4 of 4 and D2 has room for 3, so the 3 typed next is within
        // the limit the window knows.
        ASSERT_EQ(cellMax(kCpCheckIn, 2), 3);
        typeCell(kCpCheckIn, 2, QStringLiteral("3"));
        // This must come after the typing: the input was valid when it was made, and only the save
        // can notice that the room has gone.
        exec(QString::fromLatin1(c.change));
        boxes.clear();
        clickOk();
        // In the first case D1's quota falls to 2 with 4 copies there. The surplus of 2 comes off
        // D2's 3, so 1 copy goes in and the message names 1 of 3. With all 3 in, nothing is said.
        EXPECT_EQ(boxes.texts(), c.added < 3 ? QStringList { note.arg(c.added) } : QStringList());
        // A shortfall is no failure: the issue is saved and the window closes in all three cases,
        // even when no copy went in.
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(copiesOf(1), c.copies);
        EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50023'")),
            c.added > 0 ? 1 : 0);
        // The log is counted from zero in each case.
        exec(QStringLiteral("delete from LOG_DETL"));
    }
}

TEST_F(IssueWindow, ATotalIsSpreadOverThePlacesWithinTheirLimits)
{
    addTitle(2, 1, 1);
    // a third place taking 3; D2 already has its one copy
    exec(QStringLiteral(
        "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
        "dist_qty, label) values ('P1', '202401', '123', 'L1', 'L3', 3, 'x')"));
    addCopies(1, "D2", 1, 1);
    openDetail(periIdOf(1));
    // D1 can take 2, D2 is full and L3 can take 3, so the total stops at 5.
    ASSERT_EQ(d->udChkNewQty->maximum(), 5);
    const struct
    {
        // The total is handed out from the top row down. 4 gives 2 to D1, 0 to the full D2 and the
        // remaining 2 to L3; 6 is first cut to 5. Rows not reached once the total is used up stay
        // blank, as with 1. Zero and text that is no number blank the whole column.
        const char *typed, *shown;
        QStringList cells;
        int upDown;
    } cases[] = {
        { "4", "4", { "2", "0", "2" }, 4 },
        { "6", "5", { "2", "0", "3" }, 5 },
        { "0", "0", { "", "", "" }, 0 },
        { "x", "x", { "", "", "" }, 0 },
        { "1", "1", { "1", "", "" }, 1 },
    };
    for (const auto &c : cases) {
        typeInto(d->txtChkNewQty, QString::fromLatin1(c.typed));
        // The box keeps an "x" while the edit is still going on; only a number too large is
        // replaced at once.
        EXPECT_EQ(d->txtChkNewQty->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(sheetColumn(kCopiesSheet, kCpCheckIn), c.cells) << c.typed;
        EXPECT_EQ(d->udChkNewQty->value(), c.upDown) << c.typed;
    }
    // the up-down's arrow steps the total and spreads it again
    d->udChkNewQty->stepUp();
    searchtest::settle();
    // The arrow steps on from the 1 typed last, and both copies fit at D1.
    EXPECT_EQ(d->txtChkNewQty->text(), QStringLiteral("2"));
    EXPECT_EQ(sheetColumn(kCopiesSheet, kCpCheckIn), QStringList({ "2", "", "" }));
    // the total to take back: one copy on the shelf at D2
    typeInto(d->txtUnChkNewQty, QStringLiteral("3"));
    // One copy in all can be taken back, so 3 becomes 1. D1 has none and gets 0, D2 gives its
    // copy, and L3 is not reached.
    EXPECT_EQ(d->txtUnChkNewQty->text(), QStringLiteral("1"));
    EXPECT_EQ(sheetColumn(kCopiesSheet, kCpUndo), QStringList({ "0", "1", "" }));
}

TEST_F(IssueWindow, ACountThatIsNoCountOfCopiesIsRefusedWithAWordAndNothingOfItIsSaved)
{
    addTitle(2, 3, 1);
    addCopies(1, "D2", 1, 1);
    openDetail(periIdOf(1));
    // a total taken: 2 copies to check in at D1, 1 to take back at D2
    typeInto(d->txtChkNewQty, QStringLiteral("2"));
    typeInto(d->txtUnChkNewQty, QStringLiteral("1"));
    // These two columns are the state every refusal below has to leave behind.
    ASSERT_EQ(sheetColumn(kCopiesSheet, kCpCheckIn), QStringList({ "2", "" }));
    ASSERT_EQ(sheetColumn(kCopiesSheet, kCpUndo), QStringList({ "0", "1" }));
    const struct
    {
        // whose is the start of the message, which names the subscriber and the total; kept is the
        // number the box must return to.
        QLineEdit *box;
        QString whose, kept;
    } totals[] = {
        { d->txtChkNewQty, QStringLiteral("订户【总馆】的现签收数"), QStringLiteral("2") },
        { d->txtUnChkNewQty, QStringLiteral("订户【总馆】的现退签数"), QStringLiteral("1") },
    };
    for (const auto &t : totals) {
        // "0.5": the 0 typed first is spread at once, the refusal puts the total back
        for (const char *typed : { "-1", "abc", "0.5" }) {
            SCOPED_TRACE((t.whose + QLatin1String(typed)).toStdString());
            boxes.clear();
            typeInto(t.box, QString::fromLatin1(typed));
            EXPECT_TRUE(boxes.texts().isEmpty()) << "nothing said while the worker types";
            // Leaving the box ends the edit, and only then is the text judged. Up to that point
            // the worker may pass through half-typed input without a message.
            pressKey(Qt::Key_Tab); // on to the next box: the edit ends
            EXPECT_EQ(boxes.texts(),
                QStringList {
                    t.whose + QStringLiteral("不能是“%1”，只能是0以上的整数。").arg(QLatin1String(typed)) });
            EXPECT_EQ(t.box->text(), t.kept);
            // Both columns are checked for either box: putting one total back must not disturb the
            // spread of the other.
            EXPECT_EQ(sheetColumn(kCopiesSheet, kCpCheckIn), QStringList({ "2", "" }));
            EXPECT_EQ(sheetColumn(kCopiesSheet, kCpUndo), QStringList({ "0", "1" }));
        }
    }
    // a place's own cell: what it cannot take is refused with the place's limit
    const struct
    {
        // Each entry types into row 1, which is D1. Its check-in limit is the quota of 2; its
        // take-back limit is 0 because its only copies are those still to be saved.
        int col;
        const char *typed, *whose;
        QString kept;
        int limit;
    } cells[] = {
        { kCpCheckIn, "-1", "订户【总馆】在分配地【期刊库】的现分配数", "2", 2 },
        { kCpCheckIn, "abc", "订户【总馆】在分配地【期刊库】的现分配数", "2", 2 },
        { kCpCheckIn, "32768", "订户【总馆】在分配地【期刊库】的现分配数", "2", 2 },
        { kCpUndo, "2", "订户【总馆】在分配地【期刊库】的现退签数", "0", 0 },
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        typeCell(c.col, 1, QString::fromLatin1(c.typed));
        // With a limit of 0 the message names the one number allowed, since a range from 0 to 0
        // would read oddly.
        const QString range = c.limit == 0 ? QStringLiteral("只能是0。")
                                           : QStringLiteral("只能是0到%1之间的整数。").arg(c.limit);
        EXPECT_EQ(boxes.texts(),
            QStringList { QString::fromUtf8(c.whose)
                + QStringLiteral("不能是“%1”，").arg(QLatin1String(c.typed)) + range });
        // The cell goes back to the count it had and is not cut to the limit: 32768 leaves 2
        // because 2 was there before.
        EXPECT_EQ(cell(kCopiesSheet, c.col, 1), c.kept);
    }
    // saved: the counts taken go in, nothing of what was refused
    boxes.clear();
    clickOk();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // Both totals accepted at the start are carried out: two copies in at D1, and the one at D2
    // gone.
    EXPECT_EQ(copiesOf(1), QStringList({ "D1:1:0", "D1:2:0" }));
}

TEST_F(IssueWindow, ThePlacesCheckInDateChangesToTheNewDayAndKeepsItsTime)
{
    // The two copies differ in state, day and time, so the test can show which of these the change
    // respects.
    addTitle(2, 3, 1);
    addCopies(1, "D1", 1, 1, "0", "2023-05-12 10:11:12");
    addCopies(1, "D1", 2, 2, "1", "2023-05-14 09:00:00");
    openDetail(periIdOf(1));
    // a place without copies: refused
    d->spdItemInfo->setSheet(kCopiesSheet);
    // The command works on the place whose row was clicked last; row 2 is D2, which has no copies
    // and so no date to change.
    clickCell(d->spdItemInfo, kCpName, 2);
    clickOn(d->cmdModifyDate);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("不能修改该签收日期。") });
    // cancelled: nothing changes
    clickCell(d->spdItemInfo, kCpName, 1);
    // The answer is set up before the click, because a modal dialog holds the click until
    // something closes it.
    whenModalShown(QStringLiteral("frmNewModifyDate"),
        [](QWidget &dlg) { clickOn(dlg.findChild<QPushButton *>(QStringLiteral("cmdCancel"))); });
    clickOn(d->cmdModifyDate);
    EXPECT_EQ(texts(QStringLiteral("select chk_date from m_peri_item order by item_no")),
        QStringList({ "2023-05-12 10:11:12", "2023-05-14 09:00:00" }));
    QString oldShown;
    whenModalShown(QStringLiteral("frmNewModifyDate"), [&oldShown](QWidget &dlg) {
        oldShown = dlg.findChild<QLabel *>(QStringLiteral("lblOldDate"))->text();
        auto *date = dlg.findChild<QDateEdit *>(QStringLiteral("dtpNewDate"));
        date->setFocus();
        // The date is typed part by part. Choosing the section first makes the digits replace that
        // part, whatever date the box opened with.
        date->setSelectedSection(QDateTimeEdit::YearSection);
        typeText(QStringLiteral("2023"));
        date->setSelectedSection(QDateTimeEdit::MonthSection);
        typeText(QStringLiteral("06"));
        date->setSelectedSection(QDateTimeEdit::DaySection);
        typeText(QStringLiteral("01"));
        clickOn(dlg.findChild<QPushButton *>(QStringLiteral("cmdOk")));
    });
    clickOn(d->cmdModifyDate);
    searchtest::settle();
    // The dialog shows the first copy's date with its time, the same time that is then kept for
    // the whole place.
    EXPECT_EQ(oldShown, QStringLiteral("2023-05-12 10:11:12"));
    // every copy of the place, whatever its state and old date, with the first one's time
    EXPECT_EQ(texts(QStringLiteral("select chk_date from m_peri_item order by item_no")),
        QStringList({ "2023-06-01 10:11:12", "2023-06-01 10:11:12" }));
    // The window was not opened again, so the cell shows that the command refreshes the sheet
    // itself.
    EXPECT_EQ(cell(kCopiesSheet, kCpDates, 1), QStringLiteral("2023-06-01 10:11:12"));
}

// Inserts into table refused by the server where cond (on NEW) holds: a trigger.
void refuseInserts(bool postgres, const QString &table, const QString &cond)
{
    // The name is derived from the table, so triggers on different tables do not collide.
    const QString name = QStringLiteral("t_refuse_") + table;
    // SQLite takes the condition in the trigger itself. The abort undoes the refused statement
    // alone, so whatever was written before it is left for the caller to roll back.
    if (!postgres) {
        exec(QStringLiteral(
            "create trigger %1 before insert on %2 when %3 begin select raise(abort, 'refused'); end")
                 .arg(name, table, cond));
        return;
    }
    // PostgreSQL needs a function for the trigger to call, so that is created first. Returning new
    // lets the other rows in; returning null would drop them without an error.
    exec(QStringLiteral(
        "create function %1_fn() returns trigger language plpgsql as $$ begin if %2 then raise "
        "exception 'refused'; end if; return new; end $$")
             .arg(name, cond));
    exec(QStringLiteral("create trigger %1 before insert on %2 for each row execute function %1_fn()")
             .arg(name, table));
}

TEST_F(IssueWindow, AFailureOfTheLastCopyLeavesNothingWrittenAndTheWindowOpenWithTheInput)
{
    addTitle(3, 2, 5);
    addCopies(1, "D1", 1, 1);
    // Copy 1 is there already, so the save writes copy 2 and fails on copy 3. The refusal has to
    // come late, otherwise there would be nothing to undo.
    refuseInserts(onPostgres(), QStringLiteral("m_peri_item"), QStringLiteral("new.item_no=3"));
    // A picture of ids, positions and remarks before any save; both failing saves must leave
    // exactly this.
    const QString before
        = texts(QStringLiteral("select peri_id, peri_no, remark from m_peri_chk_vol order by peri_id"))
              .join(u'\n');
    // an existing issue: 2 in at D1, the second of them refused
    openDetail(periIdOf(1));
    typeInto(d->txtRemark, QStringLiteral("改"));
    d->cmbPeriNo->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("4 5 4")));
    typeCell(kCpCheckIn, 1, QStringLiteral("2"));
    clickOk();
    ASSERT_EQ(boxes.texts().size(), 1);
    // The window keeps the remark and the typed count, so the worker can correct and save again
    // without entering them anew.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->txtRemark->text(), QStringLiteral("改"));
    EXPECT_EQ(cell(kCopiesSheet, kCpCheckIn, 1), QStringLiteral("2"));
    EXPECT_EQ(texts(QStringLiteral("select peri_id, peri_no, remark from m_peri_chk_vol order by peri_id"))
                  .join(u'\n'),
        before);
    // Copy 2 had been accepted before the refusal, so its absence shows that the save is undone as
    // a whole.
    EXPECT_EQ(copiesOf(1), QStringList { "D1:1:0" });
    EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_DETL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from wkr_job_qty")), 0);
    // A failed save must also end its transaction, or later statements would run inside it.
    EXPECT_FALSE(g_objOraDB->inTransaction());

    // a new issue with three copies at D1, the third refused: no issue, no number kept
    boxes.clear();
    openDetail(QString());
    typeInto(d->txtIssue, QStringLiteral("13"));
    d->cmbPeriNo->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("1 5 1")));
    // The trigger is still in place. A new issue numbers its copies 1, 2, 3, so again the last one
    // is refused.
    typeCell(kCpCheckIn, 1, QStringLiteral("3"));
    clickOk();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(d->isVisible());
    // An empty id marks the issue as new. If the id from the failed save were kept, the next save
    // would look like a change to an issue that was never stored.
    EXPECT_TRUE(d->m_strPeriId.isEmpty());
    EXPECT_EQ(texts(QStringLiteral("select peri_id, peri_no, remark from m_peri_chk_vol order by peri_id"))
                  .join(u'\n'),
        before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_item")), 1);
    // corrected and saved again: a new issue, not a change of another one
    boxes.clear();
    // Two copies stop at number 2 and never meet the trigger, so this save goes through.
    typeCell(kCpCheckIn, 1, QStringLiteral("2"));
    clickOk();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // Five seeded issues and one new one: the failed attempt before it adds nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol")), 6);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from m_peri_chk_vol where cover_issue='13' and peri_no=1")), 1);
}

// --- claims and readers ----------------------------------------------------------------

void addReaders(const QString &recNo)
{
    // R1 has full details, R2 a name and mail address, R3 just a name.
    for (const char *sql : {
             "insert into prio_reader (prio_reader_code, prio_reader_name, prio_reader_email, "
             "prio_reader_tele, "
             "postcode, prio_reader_addr) values ('R1', '张三', 'z@example.org', '1234', '100081', '一号楼')",
             "insert into prio_reader (prio_reader_code, prio_reader_name, prio_reader_email) values ('R2', "
             "'李四', "
             "'l@example.org')",
             "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R3', '王五')",
         })
        exec(QString::fromUtf8(sql));
    // R3 is left off the title's list, so the readers sheet must not show that one.
    for (const char *code : { "R1", "R2" })
        exec(QStringLiteral("insert into prio_read_lst (prio_reader_code, marc_rec_no) values ('%1', '%2')")
                 .arg(QString::fromLatin1(code), recNo));
}

TEST_F(IssueWindow, AClaimIsRecordedOnceWhenDueAndTheSheetShowsIt)
{
    addTitle(2, 3, 2);
    addCopies(1, "D1", 1, 1);
    exec(QStringLiteral("update m_peri_ord_detl set aslack_second=30, aslack_third=20"));
    openDetail(periIdOf(1));
    // Each command belongs to one sheet: claiming is off on the copies sheet and on for claims,
    // where changing the date is off in turn.
    EXPECT_FALSE(d->cmdAslack->isEnabled());
    clickTab(kClaimsSheet);
    EXPECT_TRUE(d->cmdAslack->isEnabled());
    EXPECT_FALSE(d->cmdModifyDate->isEnabled());
    EXPECT_EQ(d->spdItemInfo->maxRows(), 0);
    clickOn(d->cmdAslack);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("订购催缺通知发送成功。") });
    // The claim asks for what is missing: quotas 2 + 3 less the 1 copy in gives 4.
    EXPECT_EQ(
        texts(QStringLiteral("select peri_id, location, aslack_detl_date, aslack_detl_qty, aslack_wkr from "
                             "m_aslack_rec")),
        QStringList { periIdOf(1) + "|L1|" + today() + "|4|" + g_strUserNo });
    // The new claim shows in the sheet at once, without opening the window again.
    EXPECT_EQ(sheetColumn(kClaimsSheet, 1), QStringList { today() });
    EXPECT_EQ(cell(kClaimsSheet, 2, 1), QStringLiteral("4"));
    // the second claim waits 30 days
    boxes.clear();
    clickOn(d->cmdAslack);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("不符合催缺条件，不能够催缺。") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_aslack_rec")), 1);

    // claiming stopped on the issue as loaded, and an issue whose copies are all in: refused
    const struct
    {
        // Each setup breaks one condition for claiming and leaves the others met, so a refusal can
        // be traced to that one.
        const char *setup;
        const char *what;
    } refused[] = {
        { "update m_peri_chk_vol set finish_flag='1'", "claiming stopped" },
        { "update m_peri_ord_detl set aslack_ysno='0'", "claims off on the line" },
        { "update m_peri_chk_vol set aslack_date='2999-01-01'", "claim date to come" },
    };
    for (const auto &r : refused) {
        // The claim made above has to go as well, or its waiting time would be a second ground for
        // refusal. The two updates after it put the other conditions back to claimable.
        exec(QStringLiteral("delete from m_aslack_rec"));
        exec(QStringLiteral("update m_peri_chk_vol set finish_flag='0', aslack_date='2020-01-01'"));
        exec(QStringLiteral("update m_peri_ord_detl set aslack_ysno='1'"));
        exec(QString::fromLatin1(r.setup));
        // Opened after the setup, because the window works on the issue as it was loaded.
        openDetail(periIdOf(1));
        EXPECT_EQ(d->chkFinishFlag->isChecked(), QByteArray(r.setup).contains("finish_flag")) << r.what;
        clickTab(kClaimsSheet);
        boxes.clear();
        clickOn(d->cmdAslack);
        EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("不符合催缺条件，不能够催缺。") }) << r.what;
        EXPECT_EQ(count(QStringLiteral("select count(*) from m_aslack_rec")), 0) << r.what;
    }
}

TEST_F(IssueWindow, ReaderNoticesAreRecordedForTheChosenReadersAndListedByDate)
{
    addTitle(2, 3, 1);
    addReaders(recNo);
    // R2 starts with one earlier notice, so the sheet has both a reader with none and a reader
    // with one.
    exec(QStringLiteral(
        "insert into m_prio_read_noti (peri_id, location, prio_reader_code, send_noti_date) values "
        "('%1', 'L1', 'R2', '2023-01-05')")
             .arg(periIdOf(1)));
    openDetail(periIdOf(1));
    clickTab(kReadersSheet);
    EXPECT_TRUE(d->cmdFirstRead->isEnabled());
    EXPECT_FALSE(d->cmdAslack->isEnabled());
    EXPECT_EQ(sheetColumn(kReadersSheet, 1), QStringList({ "张三", "李四" }));
    // Column 6 counts the notices sent to a reader and column 7 lists their dates.
    EXPECT_EQ(sheetColumn(kReadersSheet, 6), QStringList({ "0", "1" }));
    EXPECT_EQ(sheetColumn(kReadersSheet, 7), QStringList({ "", "2023-01-05" }));
    // the first reader is chosen as the sheet loads: the command records that one only
    clickOn(d->cmdFirstRead);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("优先阅览通知发送成功。") });
    EXPECT_EQ(texts(QStringLiteral("select prio_reader_code, send_noti_date from m_prio_read_noti order by "
                                   "prio_reader_code, send_noti_date")),
        QStringList({ "R1|" + today(), "R2|2023-01-05" }));
    // both chosen: one more each; the second reader then lists both dates
    d->spdItemInfo->setSheet(kReadersSheet);
    // A click on row 2 adds it to the selection; row 1, chosen as the sheet loaded, stays chosen.
    clickCell(d->spdItemInfo, 1, 2);
    ASSERT_EQ(d->spdItemInfo->selectedRows(), QList<int>({ 1, 2 }));
    clickOn(d->cmdFirstRead);
    // Dates are joined by commas and not merged: R1 was notified twice today and shows the day
    // twice. Unlike a claim, a notice has no waiting time.
    EXPECT_EQ(
        sheetColumn(kReadersSheet, 7), QStringList({ today() + "," + today(), "2023-01-05," + today() }));
    // none chosen
    boxes.clear();
    d->spdItemInfo->setSheet(kReadersSheet);
    d->spdItemInfo->selectAllRows(false);
    clickOn(d->cmdFirstRead);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("至少选择一个以上优先阅览者。") });
    // One notice seeded, one for R1 alone and two for both readers make 4; the click with nobody
    // chosen adds none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_prio_read_noti")), 4);
}

TEST_F(IssueWindow, ATitleWithoutPriorityReadersHasNobodyToNotify)
{
    addTitle(2, 3, 1);
    openDetail(periIdOf(1));
    clickTab(kReadersSheet);
    EXPECT_EQ(d->spdItemInfo->maxRows(), 0);
    clickOn(d->cmdFirstRead);
    // An empty list gives the same message as a list with nobody chosen.
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("至少选择一个以上优先阅览者。") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_prio_read_noti")), 0);
}

TEST_F(IssueWindow, TheSecondOfTwoNoticesFailingKeepsTheFirstAndShowsNoSuccess)
{
    addTitle(2, 3, 1);
    addReaders(recNo);
    openDetail(periIdOf(1));
    clickTab(kReadersSheet);
    d->spdItemInfo->setSheet(kReadersSheet);
    // Row 1 is chosen already, so both readers are now selected, R1 first.
    clickCell(d->spdItemInfo, 1, 2);
    refuseInserts(
        onPostgres(), QStringLiteral("m_prio_read_noti"), QStringLiteral("new.prio_reader_code='R2'"));
    clickOn(d->cmdFirstRead);
    ASSERT_EQ(boxes.texts().size(), 1);
    // The wording of the error comes from the database and differs between servers, so the test
    // only rules out the message of success.
    EXPECT_NE(boxes.texts()[0], QStringLiteral("优先阅览通知发送成功。"));
    // Notices are stored one at a time, unlike an issue save, which is all or nothing: R1's row
    // stays when R2's is refused.
    EXPECT_EQ(texts(QStringLiteral("select prio_reader_code from m_prio_read_noti")), QStringList { "R1" });
}

TEST_F(IssueWindow, TheContentsPageIsBuiltFromTheIssueAndOpenedInTheBrowser)
{
    addTitle(2, 3, 1);
    // The ampersand, equals sign, blank and hash all have a meaning in a web address, so they test
    // the encoding.
    exec(QStringLiteral(
        "update m_peri_chk_vol set cover_vol='3&issue=9', cover_issue='1 #2', publ_year='2023'"));
    openDetail(periIdOf(1));
    clickTab(kContentsSheet);
    EXPECT_TRUE(d->wbCcc->isVisible());
    EXPECT_FALSE(d->cmdModifyDate->isEnabled());
    // Choosing the tab opens the page once.
    ASSERT_EQ(opened.size(), 1);
    // Left as they are, the volume would bring in a second issue parameter and the hash would cut
    // off the rest as a fragment. Encoded, the volume reads 3%26issue%3D9 and the issue 1%20%232.
    EXPECT_EQ(opened[0].toStdString(),
        "https://journals.example.org/toc?issn=1005-1805&year=2023&volume=3%26issue%3D9&issue=1%20%232");
    EXPECT_EQ(d->lblCccUrl->text(), opened[0]);
    clickTab(kCopiesSheet);
    EXPECT_FALSE(d->wbCcc->isVisible());
    // a base address that is no web address is reported, not opened
    g_strCCCBaseUrl = QStringLiteral("file:///etc/passwd?");
    boxes.clear();
    // The address is built anew each time the tab is chosen, so the changed base takes effect
    // without opening the window again.
    clickTab(kContentsSheet);
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("file:///etc/passwd?")));
}

TEST_F(IssueWindow, ANewIssueOpenedAfterAnExistingOneShowsAndRecordsNothingOfIt)
{
    addTitle(2, 3, 1);
    addReaders(recNo);
    exec(QStringLiteral(
        "insert into m_aslack_rec (peri_id, location, aslack_detl_date, aslack_detl_qty) values "
        "('%1', 'L1', '2023-01-01', 2)")
             .arg(periIdOf(1)));
    openDetail(periIdOf(1));
    clickTab(kClaimsSheet);
    // Each sheet is filled from the existing issue first, so anything carried over would show in
    // the new one.
    ASSERT_EQ(d->spdItemInfo->maxRows(), 1);
    clickTab(kReadersSheet);
    ASSERT_EQ(d->spdItemInfo->maxRows(), 2);
    clickTab(kContentsSheet);
    ASSERT_EQ(opened.size(), 1);
    clickOn(d->cmdCancel);

    openDetail(QString());
    EXPECT_TRUE(d->m_strPeriId.isEmpty());
    EXPECT_EQ(d->periInfo().rowCount, 0);
    EXPECT_TRUE(d->txtVolume->text().isEmpty());
    clickTab(kClaimsSheet);
    EXPECT_EQ(d->spdItemInfo->maxRows(), 0);
    // Off even on its own sheet: a new issue has no id yet that a claim could be recorded for. The
    // same holds for the reader notices.
    EXPECT_FALSE(d->cmdAslack->isEnabled());
    clickTab(kReadersSheet);
    EXPECT_EQ(d->spdItemInfo->maxRows(), 0);
    EXPECT_FALSE(d->cmdFirstRead->isEnabled());
    EXPECT_TRUE(d->readers().isEmpty());
    clickTab(kContentsSheet);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(d->contentsPage().isEmpty());
    // Just the seeded claim is there, so visiting the sheets has recorded nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_aslack_rec")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_prio_read_noti")), 0);
}

// --- opened from the check-in window ---------------------------------------------------

TEST_F(IssueWindow, ADoubleClickOnAnIssueCardOpensItAndTheSaveRefreshesTheCards)
{
    addTitle(2, 3, 3);
    openWindow();
    chooseWay(QStringLiteral("刊名"));
    search(QStringLiteral("中国图书馆"));
    ASSERT_EQ(w->m_varChkInfo.rowCount, 3);
    QString shownIssue;
    // This runs while the double click below is still waiting for the dialog to close, so the
    // captured variable is alive and filled by the time it is checked.
    whenModalShown(QStringLiteral("frmNewDetail"), [this, &shownIssue](QWidget &dlg) {
        auto &detail = static_cast<frmNewDetail &>(dlg);
        shownIssue = detail.txtIssue->text();
        detail.spdItemInfo->setSheet(kCopiesSheet);
        clickCell(detail.spdItemInfo, kCpCheckIn, 2);
        typeText(QStringLiteral("2"));
        // Return ends the edit in the cell, so the count is taken before the click on the confirm
        // button.
        pressKey(Qt::Key_Return);
        clickOn(detail.cmdOk);
    });
    // Column 2 of the first row is the second card, hence issue 2 below.
    doubleClickCell(w->spdChkInfo, 2, 1);
    searchtest::settle();
    EXPECT_EQ(shownIssue, QStringLiteral("2"));
    EXPECT_EQ(copiesOf(2), QStringList({ "D2:1:0", "D2:2:0" }));
    // the cards show the copies received, and the issue stays the current one
    EXPECT_EQ(w->m_strCurPeriId, periIdOf(2));
    EXPECT_EQ(intReceivedOf(w->m_varItemCount, periIdOf(2)), 2);

    // "新增卷期" opens a new issue at the end of the line
    int entries = 0;
    whenModalShown(QStringLiteral("frmNewDetail"), [&entries](QWidget &dlg) {
        auto &detail = static_cast<frmNewDetail &>(dlg);
        // It starts at 0, so the comparison after the click also fails if the dialog never
        // appears. Three issues and the free position make 4.
        entries = detail.cmbPeriNo->count();
        EXPECT_EQ(detail.cmbPeriNo->currentText(), QStringLiteral("4"));
        clickOn(detail.cmdCancel);
    });
    clickTool(w->dsChkInfo, "tbChkInfo", "cmdNew");
    EXPECT_EQ(entries, 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol")), 3);
}

// --- two workstations ------------------------------------------------------------------

// Run by TwoStationsAddingIssuesAtOnceNeverShareANumber in processes of its own: adds
// SERIALS_ISSUE_COUNT new issues to order line SERIALS_ISSUE_LINE by the issue save.
TEST(IssueSaver, DISABLED_AddIssues)
{
    // The session settings come from the environment, which the starting test fills before it
    // launches this process.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    // The save works on the global database, so it is pointed at this process's session and set
    // back before that session is destroyed.
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    // The line number doubles as the user number, so the two processes save as different workers.
    state.userNo = qEnvironmentVariable("SERIALS_ISSUE_LINE");
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    const int n = qEnvironmentVariableIntValue("SERIALS_ISSUE_COUNT");
    IssueSave s;
    s.Line = { QStringLiteral("P1"), QStringLiteral("202401"), qEnvironmentVariable("SERIALS_ISSUE_LINE") };
    s.Location = QStringLiteral("L1");
    // One copy into D1 and none taken back per issue, which gives as many copies as issues in the
    // end.
    s.Places = { PlaceCount { QStringLiteral("D1"), false, 1, 0 } };
    int failed = 0;
    for (int i = 0; i < n; ++i) {
        s.Fields.Issue = QString::number(i + 1);
        // With i issues stored there are i + 1 positions, and the last is chosen, so each issue
        // goes to the end: first 1 of 1, then 2 of 2.
        s.Positions = i + 1;
        s.ChosenPosition = i + 1;
        IssueSaved saved;
        // A failed save is counted and printed, and its error state is cleared so that the next
        // one starts afresh. The loop goes on, so the output lists every failure.
        if (intSaveIssue(s, saved) != 0) {
            ++failed;
            printf("FAILED:%s\n", qPrintable(g_strErrDesc));
            LIB_ClearErrState();
        }
    }
    g_objOraDB = old;
    // The starting test looks for this line, because failed saves do not make this process exit
    // with an error.
    printf("FAILURES:%d\n", failed);
}

TEST_F(IssueWindow, TwoStationsAddingIssuesAtOnceNeverShareANumber)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    addTitle(2, 3, 0);
    // A copy of the first title under another order line, so both processes add to lines of their
    // own and meet only where issue ids are given out.
    Title second = journal;
    second.no = QStringLiteral("124");
    addSentTitle(second);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert("SERIALS_ISSUE_COUNT", "200");
    env.remove("SERIALS_TEST_KIND");
    QProcess savers[2];
    const char *lines[2] = { "123", "124" };
    // Starting a process does not wait for it, so both run side by side; the waiting is left to
    // the loop after this one. Each gets its own copy of the environment, so changing the line for
    // the second leaves the first alone.
    for (int i = 0; i < 2; ++i) {
        env.insert("SERIALS_ISSUE_LINE", lines[i]);
        savers[i].setProcessEnvironment(env);
        savers[i].start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=IssueSaver.DISABLED_AddIssues" });
    }
    for (QProcess &p : savers) {
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        // The exit code alone is not enough: a run whose filter matched no test also ends with 0.
        // This line shows that the saves ran to the end.
        EXPECT_TRUE(out.contains(QStringLiteral("FAILURES:0"))) << out.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_chk_vol")), 400);
    // 2 x 200 rows with as many different ids: no id was given out twice and none was lost.
    EXPECT_EQ(count(QStringLiteral("select count(distinct peri_id) from m_peri_chk_vol")), 400);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_item")), 400);
    // each line's positions run 1 to 200
    for (const char *line : lines)
        EXPECT_EQ(
            count(QStringLiteral("select count(distinct peri_no) from m_peri_chk_vol where asord_no='%1' and "
                                 "peri_no between 1 and 200")
                      .arg(QString::fromLatin1(line))),
            200)
            << line;
}

} // namespace issuewindow
