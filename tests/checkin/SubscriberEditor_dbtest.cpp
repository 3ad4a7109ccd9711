// The subscriber editor as a user fills it: a location and fund sources chosen from their
// lists, copies typed, places picked, replaced and removed; the save's refusals and its one
// transaction, the order item's copy total and the received copies that follow their place.
#include "CheckInTestData.h"

#include "checkin/frmNewSubInfo.h"
#include "foundation/ErrorState.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace subscribereditor {

using catalogtest::exec;
using platform::MessageBoxAnswerer;

// Drives frmNewSubInfo with clicks and keys against a test database and then reads the stored rows
// back. SetUp stores one order line A1, whose subscriber L1 has 3 copies in all of its tables, so
// a test can open it with open(2, "L1") or add another subscriber with open(1). Input goes through
// pick and typeCell, ok presses the save button, and subscribers, funds, places, copies and total
// report what the database holds. Refusal tests compare snapshot before and after. Message boxes
// are collected by a MessageBoxAnswerer, which has to exist before the dialog can show one.
class SubscriberEditor : public checkintest::CheckInDb
{
protected:
    // Builds on the base class's database, so the base SetUp runs first. The rows added here have
    // to agree with one another, because the save compares funded copies with placed copies and
    // corrects the order item's total by a difference.
    void SetUp() override
    {
        CheckInDb::SetUp();
        // the places are locations of the list too
        g_varLocations = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "阅览室" },
            { "D1", "期刊库" }, { "D2", "现刊阅览" } });
        // L1's account for F2 has use flag 1 while the other three have 0. A later test relies on
        // that difference to show that the flag doesn't filter the fund list.
        for (const char *sql : {
                 "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('F1', "
                 "'经费甲', '1')",
                 "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('F2', "
                 "'经费乙', '1')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', 'F1', '0')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', 'F2', '1')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L2', 'F1', '0')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L2', 'F2', '0')",
             })
            exec(QString::fromUtf8(sql));
        // The stored starting point is line A1 with subscriber L1, 3 copies, all at place D1 with
        // label K-1. Many expected strings below, such as "L1|D1|3|K-1", come from these values.
        line.no = QStringLiteral("A1");
        line.title = QStringLiteral("订户刊");
        line.issn = QStringLiteral("3333-3333");
        line.subscribers
            = { { QStringLiteral("L1"), 3, { { QStringLiteral("D1"), QStringLiteral("K-1") } } } };
        addSentTitle(line);
        // Placed copies, the order item's total and the fund line below are all brought to 3. With
        // other numbers an unchanged save would be refused as a mismatch, or the expected totals
        // would be off.
        exec(QStringLiteral("update m_peri_ord_dist_lst set dist_qty=3"));
        exec(QStringLiteral("update m_peri_ord_detl set peri_ord_qty=3"));
        exec(QStringLiteral(
            "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
            "fund_src_code, sub_qty, sub_amt, remark) values ('P1', '202401', 'A1', 'L1', 'F1', 3, "
            "90, '拨款')"));
    }
    // The dialog goes before the base class takes its part down. A test that already deleted it
    // leaves the QPointer null, and deleting null does nothing.
    void TearDown() override
    {
        delete dlg.data();
        searchtest::settle();
        CheckInDb::TearDown();
    }

    // Type 1 opens the editor for a new subscriber and type 2 for the stored one named by
    // location, the same values the check-in window's tools pass. The key fields are set before
    // subLoad, which loads by them. A failed ASSERT here leaves only this helper, so the calling
    // test still runs on.
    void open(int type, const QString &location = QString())
    {
        dlg = new frmNewSubInfo;
        dlg->m_intType = type;
        dlg->m_strPublcode = QStringLiteral("P1");
        dlg->m_strPeriOrdYear = QStringLiteral("202401");
        dlg->m_strAsordNo = QStringLiteral("A1");
        dlg->m_strLocaCode = location;
        dlg->subLoad();
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        searchtest::settle();
    }

    // A number or text typed into a grid cell, ended with Enter.
    static void typeCell(SpdGrid *g, int col, int row, const QString &text)
    {
        clickCell(g, col, row);
        typeText(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    // Works in column 1, which holds the chooser in both grids: the fund source in spdFund and the
    // place in spdDistLoca. Picking in the last, empty row makes the grid add a new empty row
    // below it.
    static void pick(SpdGrid *g, int row, const QString &entry)
    {
        ASSERT_TRUE(pickListEntry(g, 1, row, entry)) << entry.toStdString();
        searchtest::settle();
    }

    // Only presses the button and lets events run. Whether the save went through is for the caller
    // to check, by the boxes, the dialog's result or the stored rows.
    void ok()
    {
        clickOn(dlg->cmdOk);
        searchtest::settle();
    }

    // An issue of the line with copies received for L1 at the place.
    void addReceived(const QString &place, int copies)
    {
        // Ids are padded to ten digits, so the first issue is 0000000001 if the counter starts at
        // 0. Counting up keeps peri_id distinct when a test adds more than one issue.
        const QString id = QString::number(++lastIssueId).rightJustified(10, u'0');
        exec(QStringLiteral(
            "insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_vol, "
            "cover_issue, peri_no) values ('%1', 'P1', '202401', 'A1', '1', '%2', %2)")
                 .arg(id)
                 .arg(lastIssueId));
        // Copies are numbered from 1 within the issue; with copies = 2 the place gets items 1 and
        // 2.
        for (int c = 1; c <= copies; ++c)
            exec(QStringLiteral(
                "insert into m_peri_item (peri_id, location, dis_location, item_no, item_stat) "
                "values ('%1', 'L1', '%2', %3, '0')")
                     .arg(id, place)
                     .arg(c));
    }

    // Turns a result into one string per row with cells joined by "|", so whole tables compare
    // with a string list. A null cell becomes empty text, as in "L1|3|||1". The row order is the
    // query's, so callers need an ORDER BY to compare reliably.
    static QStringList rows(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c) {
                // The column comes first and the row second. Doubles go through QString::number so
                // that an amount reads the same whichever way the driver hands it over: 90.0 gives
                // "90" and 60.5 stays "60.5".
                const QVariant v = r.value(c, i);
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }

    static QStringList subscribers()
    {
        return rows(
            QStringLiteral("select location, sub_peri_qty, peri_region, remark, chk_stat from m_sub_ord_lst "
                           "order by location"));
    }
    static QStringList funds()
    {
        return rows(QStringLiteral(
            "select location, fund_src_code, sub_qty, sub_amt, remark from m_peri_sub_fund_out "
            "order by location, fund_src_code"));
    }
    static QStringList places()
    {
        return rows(
            QStringLiteral("select location, dist_loca, dist_qty, label from m_peri_ord_dist_lst order by "
                           "location, dist_loca"));
    }
    // Received copies are counted per subscriber and place, so a move shows as a changed place
    // with the same count: "L1|D1|2" becomes "L1|D2|2".
    static QStringList copies()
    {
        return rows(
            QStringLiteral("select location, dis_location, count(*) from m_peri_item group by location, "
                           "dis_location order by location, dis_location"));
    }
    // Copy total of the order item, kept in its own column and not summed from the subscribers.
    // That is why tests check it separately from the subscriber rows.
    static int total()
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select peri_ord_qty from m_peri_ord_detl where asord_no='A1'"), r),
            0);
        return r.value(0, 0).toInt();
    }
    // All tables a save may write, in one string. Equality before and after a refused save shows
    // that no part of the transaction stayed behind.
    static QString snapshot()
    {
        return (subscribers() + funds() + places() + copies()).join(u'\n') + QString::number(total());
    }

    // The refusal of every insert of the place (a statement that fails inside the save).
    void refusePlaceInsert(const QString &place)
    {
        // PostgreSQL triggers need a separate function to raise the error, while SQLite takes the
        // RAISE in the trigger body. Both fire before the insert and only for the given place, so
        // statements earlier in the same save succeed first.
        if (onPostgres()) {
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("CREATE FUNCTION t_refuse_place() RETURNS trigger "
                                                           "AS $$ BEGIN RAISE EXCEPTION 'place refused'; "
                                                           "END $$ LANGUAGE plpgsql")))
                << g_objOraDB->lastError().toStdString();
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral(
                "CREATE TRIGGER t_refuse_place BEFORE INSERT ON m_peri_ord_dist_lst FOR EACH ROW "
                "WHEN (NEW.dist_loca='%1') EXECUTE FUNCTION t_refuse_place()")
                                                .arg(place)))
                << g_objOraDB->lastError().toStdString();
        } else {
            ASSERT_TRUE(g_objOraDB->execute(
                QStringLiteral("CREATE TRIGGER t_refuse_place BEFORE INSERT ON m_peri_ord_dist_lst WHEN "
                               "NEW.dist_loca='%1' BEGIN SELECT RAISE(ABORT, 'place refused'); END")
                    .arg(place)))
                << g_objOraDB->lastError().toStdString();
        }
    }

    checkintest::Title line;
    // A QPointer, because tests delete the dialog themselves to open a second one; it turns null
    // then and TearDown can't delete twice.
    QPointer<frmNewSubInfo> dlg;
};

// Enters subscriber L2 from an empty dialog, is refused once for unequal copies, corrects them and
// saves, then tries to add L2 again.
TEST_F(SubscriberEditor, ANewSubscriberWithTwoFundLinesAndTwoPlaces)
{
    MessageBoxAnswerer boxes;
    open(1);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("订户信息"));
    EXPECT_TRUE(dlg->txtQty->text().isEmpty());
    // no fund source to choose before a location is chosen
    EXPECT_TRUE(dlg->spdFund->listItems(frmNewSubInfo::kFundSrc, 1).isEmpty());
    dlg->cmbLoca->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("分馆")));
    searchtest::settle();
    // The choice of a location fills the fund list from that location's sub-accounts; L2 has one
    // for F1 and one for F2.
    EXPECT_EQ(dlg->spdFund->listItems(frmNewSubInfo::kFundSrc, 1), (QStringList { "经费甲", "经费乙" }));
    pick(dlg->spdFund, 1, QStringLiteral("经费甲"));
    // A chosen source turns the entry row into a line with 1 copy and appends a new entry row,
    // hence 2 rows after one pick.
    EXPECT_EQ(dlg->spdFund->maxRows(), 2);
    EXPECT_EQ(dlg->spdFund->text(frmNewSubInfo::kFundQty, 1), QStringLiteral("1"));
    pick(dlg->spdFund, 2, QStringLiteral("经费乙"));
    typeCell(dlg->spdFund, frmNewSubInfo::kFundQty, 1, QStringLiteral("2"));
    typeCell(dlg->spdFund, frmNewSubInfo::kFundAmt, 1, QStringLiteral("60.5"));
    typeCell(dlg->spdFund, frmNewSubInfo::kFundRemark, 2, QStringLiteral(" 自筹 "));
    pick(dlg->spdDistLoca, 1, QStringLiteral("期刊库"));
    pick(dlg->spdDistLoca, 2, QStringLiteral("现刊阅览"));
    EXPECT_EQ(dlg->spdDistLoca->maxRows(), 3);
    // the copies do not match yet: refused, nothing written
    ok();
    // Funds add up to 2 + 1 = 3 copies, but the two places still have their default of 1 each,
    // which makes 2. Raising the second place to 2 below makes both sides 3.
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("复本数与分配数不相等。")) });
    typeCell(dlg->spdDistLoca, frmNewSubInfo::kDistQty, 2, QStringLiteral("2"));
    typeCell(dlg->spdDistLoca, frmNewSubInfo::kDistLabel, 2, QStringLiteral("R-9"));
    dlg->txtRegion->setFocus();
    typeText(QStringLiteral(" 1-12 "));
    boxes.clear();
    ok();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // L2's 3 is the sum of its fund lines. The region is trimmed to "1-12", and the last field,
    // chk_stat, is 1 because the subscriber has places.
    EXPECT_EQ(subscribers(), (QStringList { "L1|3|||1", "L2|3|1-12||1" }));
    // An amount left empty is stored as 0. The remark typed as " 自筹 " loses its trailing blank but
    // keeps the leading one, unlike the region.
    EXPECT_EQ(funds(), (QStringList { "L1|F1|3|90|拨款", "L2|F1|2|60.5|", "L2|F2|1|0| 自筹" }));
    EXPECT_EQ(places(), (QStringList { "L1|D1|3|K-1", "L2|D1|1|", "L2|D2|2|R-9" }));
    // 3 copies of L1 plus 3 of the new subscriber.
    EXPECT_EQ(total(), 6);
    // the same subscriber again: refused inside the save, nothing changed
    const QString before = snapshot();
    delete dlg.data();
    open(1);
    dlg->cmbLoca->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("分馆")));
    searchtest::settle();
    // One fund line and one place with the default of 1 copy each pass the input checks, so the
    // refusal can only come from the subscriber that is already stored.
    pick(dlg->spdFund, 1, QStringLiteral("经费甲"));
    pick(dlg->spdDistLoca, 1, QStringLiteral("期刊库"));
    boxes.clear();
    ok();
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("该订户已经存在。")) });
    EXPECT_EQ(snapshot(), before);
}

// A place with received copies can't be removed, but it can be exchanged for another. The save
// then has to move the items in m_peri_item along with the distribution row, or they would point
// to a place the subscriber no longer has.
TEST_F(SubscriberEditor, AReplacedPlaceTakesItsReceivedCopiesAlong)
{
    addReceived(QStringLiteral("D1"), 2);
    MessageBoxAnswerer boxes;
    open(2, QStringLiteral("L1"));
    EXPECT_EQ(dlg->txtQty->text(), QStringLiteral("3"));
    EXPECT_FALSE(dlg->cmbLoca->isEnabled());
    EXPECT_EQ(dlg->cmbLoca->currentText(), QStringLiteral("总馆"));
    EXPECT_EQ(dlg->spdFund->text(frmNewSubInfo::kFundSrc, 1), QStringLiteral("经费甲"));
    // a stored place with copies cannot be removed
    clickCell(dlg->spdDistLoca, frmNewSubInfo::kDistDel, 1);
    searchtest::settle();
    EXPECT_EQ(
        boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("该分配地已有签收信息，不能删除。")) });
    EXPECT_FALSE(dlg->spdDistLoca->rowHidden(1));
    // replaced, back again and replaced once more: the last choice is remembered
    pick(dlg->spdDistLoca, 1, QStringLiteral("现刊阅览"));
    // Entry 0 belongs to grid row 1 and holds the new place only while it differs from the stored
    // one. Choosing the stored D1 again clears it, so no move is left to carry out.
    EXPECT_EQ(dlg->m_strNewDistLoca.value(0), QStringLiteral("D2"));
    pick(dlg->spdDistLoca, 1, QStringLiteral("期刊库"));
    EXPECT_EQ(dlg->m_strNewDistLoca.value(0), QString());
    pick(dlg->spdDistLoca, 1, QStringLiteral("现刊阅览"));
    boxes.clear();
    ok();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // Quantity 3 and label K-1 stay with the row; only the place changes, and both received copies
    // follow it.
    EXPECT_EQ(places(), QStringList { "L1|D2|3|K-1" });
    EXPECT_EQ(copies(), QStringList { "L1|D2|2" });
    EXPECT_EQ(total(), 3) << "no change of copies: the total stays";
}

// The duplicate has to get past the copies check to reach the database key. The second line for F1
// adds its default 1 to the stored 3, so the place is raised to 4 to match.
TEST_F(SubscriberEditor, AFundSourceChosenTwiceIsRefusedByItsKeyAndNothingChanges)
{
    MessageBoxAnswerer boxes;
    open(2, QStringLiteral("L1"));
    const QString before = snapshot();
    pick(dlg->spdFund, 2, QStringLiteral("经费甲"));
    typeCell(dlg->spdDistLoca, frmNewSubInfo::kDistQty, 1, QStringLiteral("4"));
    ok();
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E订户的经费来源重复!")) });
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(dlg->isVisible()) << "the dialog stays open with the input";
    // Two fund lines and the entry row: the refused input is still there to be corrected.
    EXPECT_EQ(dlg->spdFund->maxRows(), 3);
}

// Types bad counts into the fund grid and the place grid. The refusal comes when the cell is left,
// not at the save, and names the subscriber, the place where there is one, and the text typed.
TEST_F(SubscriberEditor, ACopiesCountThatIsNoWholeNumberOfItsRangeIsRefusedWithAWord)
{
    MessageBoxAnswerer boxes;
    open(2, QStringLiteral("L1"));
    const QString before = snapshot();
    const struct
    {
        SpdGrid *grid;
        int col;
        QString whose;
    } cells[] = {
        { dlg->spdFund, frmNewSubInfo::kFundQty, QStringLiteral("订户【总馆】的复本数") },
        { dlg->spdDistLoca, frmNewSubInfo::kDistQty,
            QStringLiteral("订户【总馆】在分配地【期刊库】的分配数") },
    };
    for (const auto &c : cells) {
        // Covers a negative number, letters, a number beyond 16-bit range, zero just under the
        // lower limit of 1, and a fraction. The stored 3 has to survive all of them.
        for (const char *typed : { "-1", "abc", "32768", "0", "2.5" }) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.col).arg(QLatin1String(typed)).toStdString());
            boxes.clear();
            typeCell(c.grid, c.col, 1, QString::fromLatin1(typed));
            EXPECT_EQ(boxes.texts(),
                QStringList { c.whose
                    + QStringLiteral("不能是“%1”，只能是1到99之间的整数。").arg(QLatin1String(typed)) });
            EXPECT_EQ(c.grid->text(c.col, 1), QStringLiteral("3")) << "the cell keeps what it had";
        }
    }
    // what was refused is not saved: the stored line saves as it was
    boxes.clear();
    ok();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(snapshot(), before);
}

// The save must adjust the total by new copies minus stored copies, read at the time of saving.
// Writing back a total or a count remembered from opening would undo another workstation's work.
TEST_F(SubscriberEditor, LoweredCopiesCorrectTheTotalByTheStoredCopiesEvenAfterAnotherWorkstation)
{
    MessageBoxAnswerer boxes;
    open(2, QStringLiteral("L1"));
    // another workstation adds a subscriber of 5 copies meanwhile
    exec(QStringLiteral("update m_peri_ord_detl set peri_ord_qty=peri_ord_qty+5"));
    typeCell(dlg->spdFund, frmNewSubInfo::kFundQty, 1, QStringLiteral("1"));
    typeCell(dlg->spdDistLoca, frmNewSubInfo::kDistQty, 1, QStringLiteral("1"));
    ok();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // 3 + 5 from the other workstation is 8, and lowering L1 from 3 to 1 takes off 2, which gives
    // 6.
    EXPECT_EQ(total(), 6);
    EXPECT_EQ(subscribers(), QStringList { "L1|1|||1" });
    // opened at 1 copy, raised to 4 by another workstation, saved with 2: the total follows
    // the stored copies, not the ones shown at opening
    delete dlg.data();
    open(2, QStringLiteral("L1"));
    exec(QStringLiteral("update m_sub_ord_lst set sub_peri_qty=4"));
    exec(QStringLiteral("update m_peri_ord_detl set peri_ord_qty=peri_ord_qty+3"));
    typeCell(dlg->spdFund, frmNewSubInfo::kFundQty, 1, QStringLiteral("2"));
    typeCell(dlg->spdDistLoca, frmNewSubInfo::kDistQty, 1, QStringLiteral("2"));
    ok();
    // The total was 6 and rose by 3 to 9. Stored copies are now 4 and 2 are saved, so 9 - 2 = 7.
    // Counting from the 1 shown at opening would give 10.
    EXPECT_EQ(total(), 7);
}

// Makes the insert of the new place D2 fail in the middle of the save. Whatever the save wrote
// before that point has to be rolled back, including any move of the 2 received copies.
TEST_F(SubscriberEditor, AFailingLastPlaceInsertLeavesTheLinesAndCopiesAsTheyWere)
{
    addReceived(QStringLiteral("D1"), 2);
    MessageBoxAnswerer boxes;
    open(2, QStringLiteral("L1"));
    const QString before = snapshot();
    refusePlaceInsert(QStringLiteral("D2"));
    pick(dlg->spdDistLoca, 1, QStringLiteral("现刊阅览"));
    ok();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(dlg->isVisible());
    // The grid already shows D2, so the move must still be known for another press of the button;
    // otherwise the received copies would not follow.
    EXPECT_EQ(dlg->m_strNewDistLoca.value(0), QStringLiteral("D2")) << "the remembered move stays";
}

// Checking for received copies when the row is removed is not enough, since one may arrive before
// the save. The save has to check again.
TEST_F(SubscriberEditor, APlaceRemovedBeforeItsFirstCopyArrivedIsRefusedAtTheSave)
{
    MessageBoxAnswerer boxes;
    open(2, QStringLiteral("L1"));
    pick(dlg->spdDistLoca, 2, QStringLiteral("现刊阅览"));
    // D2 takes over all 3 copies, so the funds still match once D1 is gone and the copies check
    // can't be what refuses the save.
    typeCell(dlg->spdDistLoca, frmNewSubInfo::kDistQty, 2, QStringLiteral("3"));
    clickCell(dlg->spdDistLoca, frmNewSubInfo::kDistDel, 1);
    searchtest::settle();
    // A removed stored place is hidden and not deleted from the grid, so row numbers stay as they
    // were.
    ASSERT_TRUE(dlg->spdDistLoca->rowHidden(1));
    EXPECT_TRUE(boxes.texts().isEmpty());
    // a copy for the removed place is checked in at another workstation meanwhile
    addReceived(QStringLiteral("D1"), 1);
    // Taken after the copy was added, because that copy is itself part of the snapshot.
    const QString before = snapshot();
    ok();
    EXPECT_EQ(
        boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("该分配地已有签收信息，不能删除。")) });
    EXPECT_EQ(snapshot(), before);
}

// Reaches the editor through the check-in window's own toolbar, which shows that the window passes
// the right type, line and location and reloads its subscriber grid after the save.
TEST_F(SubscriberEditor, TheSubscriberToolOpensTheEditorAndTheWindowShowsTheSave)
{
    // The search paths are set before the window opens. The third one, by order number, is the way
    // used to find A1.
    const SearchPathItem paths[] = { { QStringLiteral("02"), QStringLiteral("刊名"), 0 },
        { QStringLiteral("05"), QStringLiteral("ISSN"), 0 },
        { QStringLiteral("99"), QStringLiteral("征订号"), 0 } };
    for (int i = 0; i < 3; ++i)
        g_udtChkSearchPath[i] = paths[i];
    g_intChkSearchPathCnt = 3;
    openWindow();
    chooseWay(QStringLiteral("征订号"));
    search(QStringLiteral("A1"));
    clickCell(w->spdSubInfo, 1, 1);
    ASSERT_EQ(w->m_strCurLocaCode, QStringLiteral("L1"));
    boxes.clear();
    QString opened;
    // The tool click doesn't return while the modal dialog is open, so the input is queued first
    // and runs inside the dialog's event loop. If another window is active, opened stays empty and
    // the check after the click fails.
    QTimer::singleShot(0, [&] {
        auto *d = dynamic_cast<frmNewSubInfo *>(QApplication::activeModalWidget());
        if (!d)
            return;
        opened = QStringLiteral("%1 %2 %3").arg(d->m_intType).arg(d->m_strLocaCode, d->txtQty->text());
        typeCell(d->spdFund, frmNewSubInfo::kFundQty, 1, QStringLiteral("2"));
        typeCell(d->spdDistLoca, frmNewSubInfo::kDistQty, 1, QStringLiteral("2"));
        clickOn(d->cmdOk);
    });
    clickTool(w->dsSubInfo, "tbSubInfo", "cmdModify");
    // Type 2, location L1 and the 3 stored copies, read before anything was typed.
    EXPECT_EQ(opened, QStringLiteral("2 L1 3"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(subscribers(), QStringList { "L1|2|||1" });
    // the check-in window shows the subscriber as saved
    EXPECT_EQ(w->spdSubInfo->text(2, 1), QStringLiteral("2"));
    EXPECT_EQ(total(), 2);
    // a new subscriber from the same bar: the editor opens empty for the line
    QString fresh;
    QTimer::singleShot(0, [&] {
        if (auto *d = dynamic_cast<frmNewSubInfo *>(QApplication::activeModalWidget())) {
            fresh = QStringLiteral("%1 %2 %3")
                        .arg(d->m_intType)
                        .arg(d->m_strAsordNo)
                        .arg(d->cmbLoca->currentIndex());
            // Closed without saving; otherwise the tool click below would not return.
            d->close();
        }
    });
    clickTool(w->dsSubInfo, "tbSubInfo", "cmdNew");
    // Type 1 for line A1, with no location chosen yet.
    EXPECT_EQ(fresh, QStringLiteral("1 A1 -1"));
}

// Fund sources belong to a location, so a change from L2 to L1 drops the second line and clears
// the first one's source. Its copies and remark don't depend on the location and stay.
TEST_F(SubscriberEditor, AnotherLocationKeepsOnlyTheFirstFundLineWithoutItsSource)
{
    MessageBoxAnswerer boxes;
    open(1);
    dlg->cmbLoca->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("分馆")));
    searchtest::settle();
    pick(dlg->spdFund, 1, QStringLiteral("经费甲"));
    pick(dlg->spdFund, 2, QStringLiteral("经费乙"));
    typeCell(dlg->spdFund, frmNewSubInfo::kFundRemark, 1, QStringLiteral("首行"));
    ASSERT_EQ(dlg->spdFund->maxRows(), 3);
    dlg->cmbLoca->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("总馆")));
    searchtest::settle();
    EXPECT_EQ(dlg->spdFund->maxRows(), 1);
    EXPECT_EQ(dlg->spdFund->listIndex(frmNewSubInfo::kFundSrc, 1), -1);
    EXPECT_EQ(dlg->spdFund->text(frmNewSubInfo::kFundQty, 1), QStringLiteral("1"));
    EXPECT_EQ(dlg->spdFund->text(frmNewSubInfo::kFundRemark, 1), QStringLiteral("首行"));
    // every sub-account of the location is offered, whatever its use flag
    EXPECT_EQ(dlg->spdFund->listItems(frmNewSubInfo::kFundSrc, 1), (QStringList { "经费甲", "经费乙" }));
    // the entry row is no line: the fund grid holds none
    ok();
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("经费不能为空。")) });
    // the last row of either grid cannot be removed
    clickCell(dlg->spdFund, frmNewSubInfo::kFundDel, 1);
    clickCell(dlg->spdDistLoca, frmNewSubInfo::kDistDel, 1);
    EXPECT_EQ(dlg->spdFund->maxRows(), 1);
    EXPECT_FALSE(dlg->spdDistLoca->rowHidden(1));
}

// Without distribution rows the place grid is disabled and the comparison of funded and placed
// copies is skipped, so 5 copies can be saved with no place.
TEST_F(SubscriberEditor, ASubscriberWithoutPlacesKeepsNoneAndIsSavedAsNotDistributed)
{
    exec(QStringLiteral("delete from m_peri_ord_dist_lst"));
    MessageBoxAnswerer boxes;
    open(2, QStringLiteral("L1"));
    EXPECT_FALSE(dlg->spdDistLoca->isEnabled());
    typeCell(dlg->spdFund, frmNewSubInfo::kFundQty, 1, QStringLiteral("5"));
    dlg->txtRemark->setFocus();
    typeText(QStringLiteral(" 不签收 "));
    ok();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The remark is trimmed on both sides here, and chk_stat is 0 where a subscriber with places
    // gets 1.
    EXPECT_EQ(subscribers(), QStringList { "L1|5||不签收|0" });
    EXPECT_TRUE(places().isEmpty());
    // Raised from 3 to 5 by the same difference rule, 3 + (5 - 3).
    EXPECT_EQ(total(), 5);
}

// Calls the check function directly on plain structs, without the fixture, a dialog or a database.
TEST(SubscriberChecks, TheInputIsRefusedInOrderBeforeAnyStatement)
{
    // The valid starting input: funds 2 + 1 and places 1 + 2, both 3 copies. The cases below
    // change one thing in it, so the refusal can be traced to that change.
    SubscriberEdit ok;
    ok.IsNew = true;
    ok.Location = QStringLiteral("L1");
    ok.Funds = { { QStringLiteral("F1"), QStringLiteral("2"), QStringLiteral("0"), QString() },
        { QStringLiteral("F2"), QStringLiteral("1"), QString(), QString() } };
    // PlaceRows is given apart from Places. With 0 rows the refusal says a place is needed; with 2
    // rows but no places left, 3 funded copies meet 0 placed ones and the refusal is the unequal
    // count.
    ok.PlaceRows = 2;
    ok.Places = { { QStringLiteral("D1"), QStringLiteral("1"), QString() },
        { QStringLiteral("D2"), QStringLiteral("2"), QString() } };
    struct Case
    {
        const char *what;
        std::function<void(SubscriberEdit &)> change;
        const char *refusal;
    };
    // An empty refusal means the input is accepted. A location is demanded only of a new
    // subscriber, since the editor locks that field for a stored one.
    const QList<Case> cases {
        { "as typed", [](SubscriberEdit &) {}, "" },
        { "no fund line", [](SubscriberEdit &e) { e.Funds.clear(); }, "经费不能为空。" },
        { "a fund line without its source", [](SubscriberEdit &e) { e.Funds[1].FundSrc.clear(); },
            "经费不能为空。" },
        { "no place row",
            [](SubscriberEdit &e) {
                e.PlaceRows = 0;
                e.Places.clear();
            },
            "分配地不能为空。" },
        { "every place removed", [](SubscriberEdit &e) { e.Places.clear(); }, "复本数与分配数不相等。" },
        { "a place line without its place", [](SubscriberEdit &e) { e.Places[0].Place.clear(); },
            "分配地不能为空。" },
        { "3 copies funded, 2 placed", [](SubscriberEdit &e) { e.Places[1].Qty = QStringLiteral("1"); },
            "复本数与分配数不相等。" },
        { "no places at all: no comparison",
            [](SubscriberEdit &e) {
                e.PlacesEnabled = false;
                e.Places.clear();
            },
            "" },
        { "no location", [](SubscriberEdit &e) { e.Location.clear(); }, "订户不能为空。" },
        { "a changed subscriber has its location",
            [](SubscriberEdit &e) {
                e.IsNew = false;
                e.Location.clear();
            },
            "" },
    };
    for (const Case &c : cases) {
        // A fresh copy per case, so changes don't add up from one case to the next.
        SubscriberEdit e = ok;
        c.change(e);
        EXPECT_EQ(strCheckSubscriberEdit(e), QString::fromUtf8(c.refusal)) << c.what;
    }
    SubscriberEdit noPlaces = ok;
    noPlaces.PlacesEnabled = false;
    // Switching the places off doesn't alter the number of copies: the fund lines give 2 + 1 = 3.
    EXPECT_EQ(intSubscriberCopies(noPlaces), 3);
    EXPECT_EQ(intSubscriberCopies(ok), 3);
}

} // namespace subscribereditor
