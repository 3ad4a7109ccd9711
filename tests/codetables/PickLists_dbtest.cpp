/*
 * Tests the window in which a module's subscribers or publishers are picked and put in order, and
 * the functions that format, save and reload such a list. The fixture seeds a database with small
 * lists, loads the code tables from it and then opens a window by name. Tests drive the two lists
 * with real mouse events, press OK or Cancel, and compare what the window shows, what the sort
 * table holds and what the shared global lists hold afterwards. Some tests save a list directly,
 * without the window, to reach failures and lengths that clicking would not.
 */
#include "codetables/PickLists.h"
#include "codetables/frmOptPickList.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "EditorInput.h"

namespace {

using editorInput::click;

TEST(PickLine, CodeIsFilledToSixCharactersAndPositionsToThreeDigits)
{
    // The code column is a minimum width, not a cut. "L1" gets four blanks and an empty code gets
    // six. A code of just six characters is followed by the name with nothing between, and a
    // longer code is kept whole with one blank after it.
    const struct
    {
        const char *code, *name, *line;
    } lines[] = { { "L1", "甲馆", "L1    甲馆" }, { "", "无", "      无" }, { "ABCDEF", "x", "ABCDEFx" },
        { "ABCDEFGHIJ", "x", "ABCDEFGHIJ x" } };
    for (const auto &c : lines)
        EXPECT_EQ(
            LIB_PickLine(QString::fromLatin1(c.code), QString::fromUtf8(c.name)), QString::fromUtf8(c.line))
            << c.code;
    // Three digits are a minimum too: 1000 keeps its four digits. Compared as text, "1000" would
    // come before "999", so readers of stored positions have to compare them as numbers.
    const struct
    {
        int p;
        const char *sequence;
    } positions[]
        = { { 0, "000" }, { 7, "007" }, { 42, "042" }, { 999, "999" }, { 1000, "1000" }, { 12345, "12345" } };
    for (const auto &c : positions)
        EXPECT_EQ(LIB_PickSequence(c.p), QString::fromLatin1(c.sequence)) << c.p;
}

// The location names run against the codes (L1 is C馆, L3 is A馆), so a list sorted by name cannot
// be mistaken for one sorted by code. Operation type 4 is the one the subscriber window works on;
// the row of type 3 is there to show that other modules stay untouched.
class PickListWindow : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // without the locations a new database starts with (and the first worker serves)
        exec({ "delete from location_sort", "delete from user_location", "delete from location_lst",
            "insert into location_lst (location, location_name) values ('L1', 'C馆')",
            "insert into location_lst (location, location_name) values ('L2', 'B馆')",
            "insert into location_lst (location, location_name) values ('L3', 'A馆')",
            // L9 is no longer a location; its row of the module stays
            "insert into location_sort (location, oper_type, sequence) values ('L2', '4', '000')",
            "insert into location_sort (location, oper_type, sequence) values ('L9', '4', '001')",
            "insert into location_sort (location, oper_type, sequence) values ('L1', '3', '000')",
            "insert into publish_busi (publ_code, publ_name) values ('P1', '甲发行')",
            "insert into publish_busi (publ_code, publ_name) values ('P2', '乙发行')",
            "insert into publish_busi (publ_code, publ_name) values ('P3', '丙发行')",
            "insert into publish_sort (publ_code, oper_type, sequence) values ('P3', '1', 0)",
            "insert into publish_sort (publ_code, oper_type, sequence) values ('PX', '1', 1)",
            "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '2', 0)" });
        // Has to follow the inserts, as the window and the name look-ups work from the loaded
        // tables.
        ASSERT_EQ(intLoadCodeTables(), 0);
    }
    void TearDown() override
    {
        // The pointer is already null when the test closed the window through OK or Cancel; this
        // closes one left open, before the database fixture is taken down.
        if (w)
            w->close();
        QCoreApplication::processEvents();
        DbTest::TearDown();
    }
    void exec(const QStringList &statements)
    {
        // A failed ASSERT returns from this helper only: the remaining statements are skipped, the
        // failure is recorded, and the calling test runs on.
        for (const QString &sql : statements)
            ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString() << g_strErrDesc.toStdString();
    }
    void open(const char *window)
    {
        w = new frmOptPickList(LIB_PickListSpec(QString::fromLatin1(window)));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static QStringList lines(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static void pick(QListWidget *l, int row)
    {
        // Item rectangles are in viewport coordinates, so the events go to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        QCoreApplication::processEvents();
    }
    static void doubleClick(QListWidget *l, int row)
    {
        // The point is taken once, before the first event, because a double click moves the entry
        // to the other list and its item may be gone when the release is sent.
        const QPoint at = l->visualItemRect(l->item(row)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // code:sequence of the rows of one operation type, by sequence
    static QStringList rows(const char *table, const char *codeColumn, const char *type)
    {
        // The database does the ordering. In location_sort the sequence is text, so this order
        // matches the numeric one only while the positions have equal width; in publish_sort it is
        // a number and reads back without leading zeros.
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select %1, sequence from %2 where oper_type='%3' order by sequence")
                              .arg(QLatin1String(codeColumn), QLatin1String(table), QLatin1String(type)),
                r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i) + u':' + r.text(1, i);
        return out;
    }
    static QStringList codes(const DbResult &list)
    {
        QStringList out;
        for (int i = 0; i < list.rowCount; ++i)
            out << list.text(0, i);
        return out;
    }
    bool closed()
    {
        // Processing events does not deliver deferred deletions when no event loop is running, so
        // they are sent here explicitly. The guarded pointer then turns null if the window has
        // really been deleted and not just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }
    QStringList buttonsOn() const
    {
        QStringList on;
        // The names come out in this fixed order, which expected lists have to follow. Cancel is
        // not among the buttons looked at.
        for (QPushButton *b : { w->cmdAdd(), w->cmdDel(), w->cmdUp(), w->cmdDown(), w->cmdOk() })
            if (b->isEnabled())
                on << b->objectName();
        return on;
    }

    // Becomes null by itself when the window is deleted, which closed() and TearDown() rely on.
    QPointer<frmOptPickList> w;
    // Collects the texts of message boxes shown during a test; an empty list after OK means the
    // save raised no message.
    platform::MessageBoxAnswerer answers;
};

TEST_F(PickListWindow, SubscribersAreChosenOrderedAndReadBackInTheirOrder)
{
    open("frmOptLocaSort");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("订户列表"));
    // L9 has a row in the module but no location, so its code stands in for the name.
    EXPECT_EQ(lines(w->lstUse()), QStringList({ "L2    B馆", "L9    L9" }));
    // Entries not in use are sorted by name: A馆 comes before C馆, although L1 is the lower code.
    EXPECT_EQ(lines(w->lstUnuse()), QStringList({ "L3    A馆", "L1    C馆" }));
    EXPECT_TRUE(buttonsOn().isEmpty());

    pick(w->lstUnuse(), 1);
    EXPECT_EQ(buttonsOn(), QStringList { "cmdAdd" });
    click(w->cmdAdd());
    EXPECT_EQ(lines(w->lstUse()), QStringList({ "L2    B馆", "L9    L9", "L1    C馆" }));
    EXPECT_TRUE(w->lstUnuse()->selectedItems().isEmpty());
    // Adding clears the selection, so just OK remains, enabled by the change.
    EXPECT_EQ(buttonsOn(), QStringList { "cmdOK" });

    pick(w->lstUse(), 0);
    // Up is enabled even for the first row; a move at the end of the list simply has no effect.
    EXPECT_EQ(buttonsOn(), QStringList({ "cmdDel", "cmdUp", "cmdDown", "cmdOK" }));
    click(w->cmdDown());
    EXPECT_EQ(lines(w->lstUse()), QStringList({ "L9    L9", "L2    B馆", "L1    C馆" }));
    // The selection travels with the moved entry, so repeated clicks keep moving the same one.
    EXPECT_EQ(w->lstUse()->selectedItems().value(0)->text(), QStringLiteral("L2    B馆"));
    doubleClick(w->lstUnuse(), 0);
    EXPECT_EQ(lines(w->lstUse()), QStringList({ "L9    L9", "L2    B馆", "L1    C馆", "L3    A馆" }));
    EXPECT_TRUE(lines(w->lstUnuse()).isEmpty());

    // Emptied first, so that codes found in it afterwards must come from the save.
    g_varLocations = DbResult();
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_TRUE(closed());
    EXPECT_EQ(
        rows("location_sort", "location", "4"), QStringList({ "L9:000", "L2:001", "L1:002", "L3:003" }));
    EXPECT_EQ(rows("location_sort", "location", "3"), QStringList { "L1:000" });
    // the module's subscriber list, in the order chosen; a code without a location is not offered
    EXPECT_EQ(codes(g_varLocations), QStringList({ "L2", "L1", "L3" }));
}

TEST_F(PickListWindow, AWorkerOfABranchGetsHisSubscribersInTheChosenOrder)
{
    // With this parameter set to '1', the rows of user_location limit which subscribers the worker
    // W01 gets: here L1 and L3.
    exec({ "update sys_comm_para set sys_para_value='1' where sys_para_code='47'",
        "insert into lib_worker (wkr_no, password) values ('W01', 'x')",
        "insert into user_location (wkr_no, location) values ('W01', 'L1')",
        "insert into user_location (wkr_no, location) values ('W01', 'L3')" });
    ASSERT_EQ(LIB_InitBaseData(), 0);
    LoginState s = LIB_CurrentLoginState();
    s.userNo = QStringLiteral("W01");
    LoginStateScope login(s);
    open("frmOptLocaSort");
    // Row 0 twice, since the list closes up: the first double click takes L3, and L1 is then at
    // row 0.
    doubleClick(w->lstUnuse(), 0);
    doubleClick(w->lstUnuse(), 0);
    EXPECT_EQ(lines(w->lstUse()), QStringList({ "L2    B馆", "L9    L9", "L3    A馆", "L1    C馆" }));
    click(w->cmdOk());
    EXPECT_TRUE(closed());
    // The window offered and saved all the entries, but the worker's list is cut to his own
    // locations. L2 was saved first and is still missing, while L3 stays before L1 as chosen.
    EXPECT_EQ(codes(g_varLocations), QStringList({ "L3", "L1" }));
    EXPECT_EQ(strGetLocaName(QStringLiteral("L3")), QStringLiteral("A馆"));
}

TEST_F(PickListWindow, AnEntryTakenOutGoesLastAndCancelWritesNothing)
{
    open("frmOptLocaSort");
    doubleClick(w->lstUse(), 0);
    // By name, L2 (B馆) would stand between A馆 and C馆. It is appended instead; the name order
    // applies only when the window is filled.
    EXPECT_EQ(lines(w->lstUnuse()), QStringList({ "L3    A馆", "L1    C馆", "L2    B馆" }));
    EXPECT_EQ(lines(w->lstUse()), QStringList { "L9    L9" });
    // Up and Down keep their state after a delete and do nothing without a selection
    EXPECT_EQ(buttonsOn(), QStringList({ "cmdUp", "cmdDown", "cmdOK" }));
    click(w->cmdUp());
    EXPECT_EQ(lines(w->lstUse()), QStringList { "L9    L9" });
    click(w->cmdCancel());
    EXPECT_TRUE(closed());
    EXPECT_EQ(rows("location_sort", "location", "4"), QStringList({ "L2:000", "L9:001" }));
}

TEST_F(PickListWindow, MovesAtTheEndsChangeNothingAndAMoveBackStillSaves)
{
    // Positions with gaps, so that the renumbering on save shows even though the order ends up the
    // same.
    exec({ "update location_sort set sequence='105' where location='L2'",
        "update location_sort set sequence='207' where location='L9'" });
    open("frmOptLocaSort");
    pick(w->lstUse(), 0);
    click(w->cmdUp());
    pick(w->lstUse(), 1);
    click(w->cmdDown());
    // A move that is not possible does not count as a change, so OK stays disabled.
    EXPECT_FALSE(w->cmdOk()->isEnabled());
    EXPECT_EQ(lines(w->lstUse()), QStringList({ "L2    B馆", "L9    L9" }));
    // L9 goes from row 1 to row 0 and back. The order equals the loaded one again, yet OK is
    // enabled: a move made is what counts, not a comparison with the start.
    click(w->cmdUp());
    click(w->cmdDown());
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    click(w->cmdOk());
    EXPECT_TRUE(closed());
    // numbered afresh from 000
    EXPECT_EQ(rows("location_sort", "location", "4"), QStringList({ "L2:000", "L9:001" }));
}

TEST_F(PickListWindow, AnEmptyInUseListLeavesTheModuleWithoutSubscribers)
{
    open("frmOptLocaSort");
    doubleClick(w->lstUse(), 0);
    doubleClick(w->lstUse(), 0);
    click(w->cmdOk());
    EXPECT_TRUE(closed());
    // Saving an empty list removes the rows of type 4 and inserts none; type 3 keeps its row.
    EXPECT_TRUE(rows("location_sort", "location", "4").isEmpty());
    EXPECT_EQ(rows("location_sort", "location", "3"), QStringList { "L1:000" });
}

TEST_F(PickListWindow, PublishersAreChosenAndTheLookUpsFollowTheirOrder)
{
    open("frmOptPublSort");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("发行商列表"));
    EXPECT_EQ(w->cmdUp()->toolTip(), QStringLiteral("上移"));
    // a module row whose publisher is gone is not shown
    EXPECT_EQ(lines(w->lstUse()), QStringList { "P3    丙发行" });
    EXPECT_EQ(lines(w->lstUnuse()), QStringList({ "P1    甲发行", "P2    乙发行" }));
    doubleClick(w->lstUnuse(), 0);
    // The added P1 went to the end, row 1, and one step up puts it before P3.
    pick(w->lstUse(), 1);
    click(w->cmdUp());
    EXPECT_EQ(lines(w->lstUse()), QStringList({ "P1    甲发行", "P3    丙发行" }));
    // Emptied so that the look-ups below depend on the list rebuilt by the save.
    g_varPublisher = DbResult();
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_TRUE(closed());
    EXPECT_EQ(rows("publish_sort", "publ_code", "1"), QStringList({ "P1:0", "P3:1" }));
    EXPECT_EQ(rows("publish_sort", "publ_code", "2"), QStringList { "P1:0" });
    EXPECT_EQ(codes(g_varPublisher), QStringList({ "P1", "P3" }));
    EXPECT_EQ(strGetPublName(QStringLiteral("P1")), QStringLiteral("甲发行"));
    EXPECT_EQ(strGetPublCode(QStringLiteral("丙发行")), QStringLiteral("P3"));
    // one outside the module's list is not named
    EXPECT_EQ(strGetPublName(QStringLiteral("P2")), QStringLiteral("P2"));

    // a publisher added since is offered at the next opening
    exec({ "insert into publish_busi (publ_code, publ_name) values ('P4', '丁发行')" });
    open("frmOptPublSort");
    EXPECT_EQ(lines(w->lstUnuse()), QStringList({ "P2    乙发行", "P4    丁发行" }));
}

TEST_F(PickListWindow, AFailedSaveLeavesTheRowsAsTheyWere)
{
    const PickTable subscribers = LIB_PickListSpec(QStringLiteral("frmOptLocaSort")).table;
    // the same code twice breaks the table's key on the last insert
    EXPECT_EQ(LIB_SavePickList(subscribers, { "L1", "L3", "L1" }), -1);
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM010")) });
    // The old rows are back in full, so the removal and the first two inserts were undone together
    // with the failed one.
    EXPECT_EQ(rows("location_sort", "location", "4"), QStringList({ "L2:000", "L9:001" }));
}

TEST_F(PickListWindow, ALongListIsWrittenWithWidePositionsInOneTransaction)
{
    const PickTable subscribers = LIB_PickListSpec(QStringLiteral("frmOptLocaSort")).table;
    QStringList many;
    // Codes C0000 to C1199 have no locations; saving does not require them. Each code's digits
    // equal its position, which makes the expected pairs easy to read.
    for (int i = 0; i < 1200; ++i)
        many << QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(LIB_SavePickList(subscribers, many), 0);
    const int ms = int(clock.elapsed());
    printf("1200 subscribers saved in %d ms\n", ms);
    // The time is recorded for the report only; no limit is tested.
    RecordProperty("save_1200_ms", ms);
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("select location, sequence from location_sort where oper_type='4' and "
                                     "location in ('C0000', 'C0999', 'C1000', 'C1199')"),
            r),
        0);
    QStringList got;
    for (int i = 0; i < r.rowCount; ++i)
        got << r.text(0, i) + u':' + r.text(1, i);
    // The query asks for no order, so the pairs are sorted here by code before comparing.
    got.sort();
    EXPECT_EQ(got, QStringList({ "C0000:000", "C0999:999", "C1000:1000", "C1199:1199" }));
    EXPECT_EQ(rows("location_sort", "location", "4").size(), 1200);
}

} // namespace

namespace {

// Past a thousand entries the positions ("999", "1000") still read back in their order, in
// the window and in the module's subscriber list, however many zeros lead a stored one.
TEST_F(PickListWindow, AThousandAndOneSubscribersComeBackInTheirNumberOrder)
{
    const PickTable subscribers = LIB_PickListSpec(QStringLiteral("frmOptLocaSort")).table;
    QStringList chosen;
    QStringList names;
    QStringList expectedLines;
    // S1001 gets position 0 and S0001 position 1000. In text order "1000" would fall between "100"
    // and "101", putting S0001 far too early in the list.
    for (int i = 0; i < 1001; ++i) {
        // codes that sort the other way round, so that no order of the codes passes for it
        chosen << QStringLiteral("S%1").arg(1001 - i, 4, 10, QLatin1Char('0'));
        names << QStringLiteral("('%1', '馆%2')").arg(chosen.last()).arg(i);
        expectedLines << LIB_PickLine(chosen.last(), QStringLiteral("馆%1").arg(i));
    }
    exec({ QStringLiteral("insert into location_lst (location, location_name) values ") + names.join(u',') });
    ASSERT_EQ(intLoadCodeTables(), 0); // the window names the locations from the code tables
    ASSERT_EQ(LIB_SavePickList(subscribers, chosen), 0);
    // a position written by another program with more zeros before it
    exec({ "update location_sort set sequence='0000' where oper_type='4' and location='S1001'" });

    // Reloads the shared list for operation type 4, the type the window saves under.
    ASSERT_EQ(subLoadLocaList(4), 0);
    EXPECT_EQ(codes(g_varLocations), chosen);

    open("frmOptLocaSort");
    EXPECT_EQ(lines(w->lstUse()), expectedLines);
}

} // namespace
