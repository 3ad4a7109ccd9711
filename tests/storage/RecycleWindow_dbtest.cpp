// The pool of void property numbers in its window: the state of a number on the day it was
// drawn and on a later day, release for immediate reuse, and deletion that keeps the numbers
// being handed out today.

#include "StorageTestData.h"

#include "foundation/LibDbManyRows.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/PropNo.h"
#include "foundation/SysPara.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "storage/RecycleData.h"
#include "storage/StorageWindows.h"
#include "storage/frmOldRecycle.h"

#include <QDate>
#include <QPushButton>

namespace recyclewindowdbtest {

using namespace storagetest;

// Fixture for the pool table RECYCLE_SECTION and its window. Tests draw numbers as ADM from
// section 001, move their dates with dateOf to stand for the passing of a day, work the window by
// clicks, and then compare the grid, the pool and the log.
class RecycleWindow : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        addSection(
            QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("009999"));
        assign(QStringLiteral("ADM"), QStringLiteral("01"), QStringLiteral("001"));
        // The date comes from LIB_GetEnv, not from this machine's clock, because the tests compare
        // it as text with the USE_DATE a draw has written. Ten characters is the length of
        // yyyy-MM-dd.
        today = LIB_GetEnv(1).toString();
        ASSERT_EQ(today.size(), 10);
        // Going through QDate gets month ends right: 2024-03-01 gives 2024-02-29. The ISO form has
        // the same ten-character layout as today.
        yesterday = QDate::fromString(today, QStringLiteral("yyyy-MM-dd")).addDays(-1).toString(Qt::ISODate);
    }
    // Draws a number of category 01 as sending to the store grid does.
    static QString draw()
    {
        // A draw also leaves the number in the pool with today's date, which is where the rows in
        // these tests come from.
        const QString serial = strGetNewPropNo(QStringLiteral("01"));
        EXPECT_FALSE(serial.isEmpty()) << g_strErrDesc.toStdString();
        return serial;
    }
    void dateOf(const QString &serial, const QString &date)
    {
        // Changes the date of a pool row directly. An open window doesn't notice it until its list
        // is read again.
        exec(QStringLiteral("UPDATE RECYCLE_SECTION SET USE_DATE=%1 WHERE PROP_SERIAL=%2")
                 .arg(LIB_SqlStr(date), LIB_SqlStr(serial)));
    }
    static QStringList gridRows(SpdGrid *g)
    {
        QStringList out;
        // Data rows and columns count from 1; row 0 holds the headings. A row becomes one text
        // such as class|serial|state|section.
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g->maxCols(); ++c)
                cells << g->text(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList pool()
    {
        // Reads the table itself, so a test can tell what was written from what the window shows.
        return rowsOf("SELECT PROP_SERIAL, USE_DATE FROM RECYCLE_SECTION ORDER BY PROP_SERIAL");
    }
    static QStringList logRows()
    {
        // Log rows of type 50045 as worker|class|serial|section, sorted by the serial in DATA2 so
        // the order doesn't depend on the order of deletion.
        return rowsOf(
            "SELECT WKR_NO, DATA1, DATA2, DATA3 FROM LOG_DETL WHERE LOG_TYPE='50045' ORDER BY DATA2");
    }
    std::unique_ptr<frmOldRecycle> open()
    {
        auto w = std::make_unique<frmOldRecycle>();
        // The unique_ptr owns the window. With delete-on-close left on, closing it would free the
        // window a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        settle();
        return w;
    }

    QString today, yesterday;
};

TEST_F(RecycleWindow, ANumberDrawnTodayIsBeingHandedOutAndFreeOnALaterDay)
{
    const QString a = draw(), b = draw();
    // Now a carries today's date and b yesterday's, one number for each of the two states the
    // window shows.
    dateOf(b, yesterday);
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "财产号废号管理");
    // The corner cell shows the number of rows in the list.
    EXPECT_EQ(w->spdRecycle->text(0, 0), "2");
    EXPECT_EQ(w->spdRecycle->text(frmOldRecycle::kColState, 0), "使用状态");
    // The state follows from the date alone: a, dated today, counts as being handed out, and b,
    // dated yesterday, as free. The category code 01 appears as its name.
    EXPECT_EQ(gridRows(w->spdRecycle),
        (QStringList { "图书|" + a + "|废号正被申请,不可删除|001", "图书|" + b + "|废号空闲状态|001" }));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // clickCell takes the column first and then the row, so this selects b. Delete is enabled only
    // while something is selected.
    clickCell(w->spdRecycle, 2, 2);
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    clickCell(w->spdRecycle, 2, 2);
    EXPECT_FALSE(w->cmdDelete->isEnabled()) << "a second click takes the row out of the selection";

    // the next day
    dateOf(a, yesterday);
    // The state in the grid is worked out when the list is read, so the new date of a needs a
    // refresh to show.
    clickOn(w->cmdRefresh);
    EXPECT_EQ(w->spdRecycle->text(frmOldRecycle::kColState, 1), "废号空闲状态");
}

TEST_F(RecycleWindow, DeleteKeepsTheNumbersBeingHandedOutTodayAndLogsTheOthers)
{
    const QString a = draw(), b = draw(), c = draw();
    dateOf(b, yesterday);
    // The zero date marks a number released for immediate reuse. c is never selected, so it must
    // survive both deletions.
    dateOf(c, QStringLiteral("0000-00-00"));
    auto w = open();
    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::Ok);
    // Both a and b are selected, and only b may go, because a still has today's date.
    clickCell(w->spdRecycle, 2, 1);
    clickCell(w->spdRecycle, 2, 2);
    clickOn(w->cmdDelete);
    // The question comes first, then a second box with the count of numbers kept back, here 1 for
    // a.
    EXPECT_EQ(boxes.texts(),
        (QStringList {
            LIB_MsgShownText(QStringLiteral("WCF010")), QStringLiteral("1个废号正被申请，未删除。") }));
    EXPECT_EQ(pool(), (QStringList { a + "|" + today, c + "|0000-00-00" }));
    EXPECT_EQ(logRows(), QStringList { "ADM|图书|" + b + "|001" });
    EXPECT_EQ(gridRows(w->spdRecycle).size(), 2) << "the list read again";
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    // the next day the same number goes
    dateOf(a, yesterday);
    // Without reading the list again the window would still hold a with today's date.
    clickOn(w->cmdRefresh);
    boxes.clear();
    boxes.answerWith(MsgButton::Ok);
    clickCell(w->spdRecycle, 2, 1);
    clickOn(w->cmdDelete);
    // Nothing is kept back this time, so the second box doesn't appear.
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("WCF010")) });
    EXPECT_EQ(pool(), QStringList { c + "|0000-00-00" });
    EXPECT_EQ(logRows().size(), 2);
}

TEST_F(RecycleWindow, ManyNumbersOfTwoClassesLeaveEachItsOwnClassByAStatementABlock)
{
    // one serial text may stand in the pool of both classes
    QList<QVariantList> rows;
    QVector<RecycleNo> chosen;
    // The 600 serials are entered once under each class, 1200 rows in all. Chosen are all 600 of
    // class 01 and the first 300 of class 02, 900 together, so serials 100300 to 100599 remain
    // under 02 although the same texts leave 01.
    for (int i = 0; i < 600; ++i) {
        const QString serial = QString::number(100000 + i);
        for (const char *cls : { "01", "02" }) {
            rows.append({ QString::fromLatin1(cls), serial, yesterday, QStringLiteral("001") });
            if (QLatin1String(cls) == QLatin1String("01") || i < 300)
                chosen.append({ QString::fromLatin1(cls), serial, yesterday, QStringLiteral("001") });
        }
    }
    ASSERT_EQ(LIB_DB_InsertRows(QStringLiteral("RECYCLE_SECTION"),
                  { "CLASS_TYPE_CODE", "PROP_SERIAL", "USE_DATE", "SECTION_CODE" }, rows),
        0)
        << g_strErrDesc.toStdString();
    // The difference of the engine's call counter gives the number of statements used. Fewer than
    // 30 for 900 numbers, each deleted and logged, is possible only when many numbers share a
    // statement.
    const qint64 before = g_objOraDB->engineCalls();
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int kept = -1;
    ASSERT_EQ(intDeleteRecycleNos(chosen, today, kept), 0) << g_strErrDesc.toStdString();
    const qint64 statements = g_objOraDB->engineCalls() - before;
    EXPECT_EQ(kept, 0);
    EXPECT_LT(statements, 30) << "900 numbers";
    EXPECT_EQ(rowsOf("SELECT count(*) FROM RECYCLE_SECTION WHERE CLASS_TYPE_CODE='01'"), QStringList { "0" });
    // The lowest and highest serial and the count together pin down the 300 survivors. A delete
    // that matched the serial without the class would have removed them too.
    EXPECT_EQ(rowsOf("SELECT min(PROP_SERIAL) || '-' || max(PROP_SERIAL) || ' ' || count(*) FROM RECYCLE_SECTION "
                     "WHERE CLASS_TYPE_CODE='02'"),
        QStringList { "100300-100599 300" });
    EXPECT_EQ(logRows().size(), 900);

    // released the same way: only the chosen numbers of their own class become free now
    const QVector<RecycleNo> release { { QStringLiteral("02"), QStringLiteral("100300"), yesterday, {} },
        { QStringLiteral("02"), QStringLiteral("100301"), yesterday, {} } };
    ASSERT_EQ(intReleaseRecycleNos(release), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(rowsOf("SELECT PROP_SERIAL FROM RECYCLE_SECTION WHERE USE_DATE='0000-00-00' ORDER BY PROP_SERIAL"),
        (QStringList { "100300", "100301" }));
}

TEST_F(RecycleWindow, CancelOrAFailingLogLeavesThePoolAsItWas)
{
    const QString a = draw();
    dateOf(a, yesterday);
    auto w = open();
    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::Cancel);
    clickCell(w->spdRecycle, 2, 1);
    clickOn(w->cmdDelete);
    // The Cancel answer leaves the row in the pool and also leaves it selected, which the second
    // half of the test relies on.
    EXPECT_EQ(pool(), QStringList { a + "|" + yesterday });

    // Without its table the log can't be written. The deletion has to fail as a whole, so that no
    // number leaves the pool without a log row.
    exec("DROP TABLE LOG_DETL");
    boxes.clear();
    boxes.answerWith(MsgButton::Ok);
    // The row isn't clicked again: it is still selected, and another click would take it out of
    // the selection.
    clickOn(w->cmdDelete);
    // The question and then the report of the failure.
    EXPECT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(pool(), QStringList { a + "|" + yesterday });
    EXPECT_EQ(gridRows(w->spdRecycle).size(), 1);
}

TEST_F(RecycleWindow, AReleasedNumberIsTheNextOneHandedOut)
{
    const QString a = draw(), b = draw();
    auto w = open();
    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::No);
    clickCell(w->spdRecycle, 2, 2);
    clickOn(w->cmdRelease);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, "是否确认释放选中的财产号废号？");
    EXPECT_EQ(boxes.shown()[0].title, "财产号废号管理");
    EXPECT_EQ(pool(), (QStringList { a + "|" + today, b + "|" + today }));

    boxes.answerWith(MsgButton::Yes);
    // b is still selected after the No, so the same button now releases it.
    clickOn(w->cmdRelease);
    // Only the selected row gets the zero date; a keeps today's date.
    EXPECT_EQ(pool(), (QStringList { a + "|" + today, b + "|0000-00-00" }));
    EXPECT_EQ(w->spdRecycle->text(frmOldRecycle::kColState, 2), "废号空闲状态");
    EXPECT_EQ(rowsOf("SELECT count(*) FROM LOG_DETL"), QStringList { "0" });
    // The draw takes the released b and not a new serial from the section. a is in the pool as
    // well but is dated today, so it isn't offered.
    EXPECT_EQ(draw(), b);

    // nothing selected: asked, and the list only read again
    exec("DELETE FROM RECYCLE_SECTION WHERE PROP_SERIAL=" + LIB_SqlStr(a));
    boxes.clear();
    boxes.answerWith(MsgButton::Yes);
    clickOn(w->cmdRelease);
    EXPECT_EQ(boxes.texts().size(), 1);
    // The draw above has dated b today again, and the grid showed it as free until now. The
    // changed state proves that the list was read again although nothing was selected.
    EXPECT_EQ(gridRows(w->spdRecycle), QStringList { "图书|" + b + "|废号正被申请,不可删除|001" });
}

TEST_F(RecycleWindow, TheMainWindowsCommandOpensOneWindowOwnedByTheMainWindow)
{
    // Registration has to come first, since the lookups below find the window only through its
    // registered name.
    LIB_RegisterStorageNumberWindows();
    const CommandEntry *entry = LIB_FindCommand(QStringLiteral("mnuOldRecycle"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, CommandKind::Owned);
    EXPECT_STREQ(entry->window, "frmOldRecycle");
    EXPECT_STREQ(entry->right, "5039");
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmOldRecycle")));
    QWidget *w = LIB_LoadFeatureWindow(QStringLiteral("frmOldRecycle"));
    ASSERT_NE(dynamic_cast<frmOldRecycle *>(w), nullptr);
    // A second load gives back the same pointer, so the command can't open two windows.
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmOldRecycle")), w);
    delete w;
    // Registering a null builder withdraws the three names, so that tests running later in this
    // process don't find these windows built.
    for (const char *name : { "frmOldRecycle", "frmWkrMaxNumber", "frmOldCheckStore" })
        LIB_RegisterFeatureWindow(QString::fromLatin1(name), nullptr);
}

} // namespace recyclewindowdbtest
