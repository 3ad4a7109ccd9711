// "全部签收" and "全部退签" clicked in the check-in window on picked cards and rows, and the
// check-in of a scanned issue: the copies per place, the log and workload rows, the cards
// after the refresh, the refusals, and a failure half-way that leaves everything as it was.
#include "CheckInTestData.h"

#include "support/CallerTransaction.h"
#include "support/RefusedCommit.h"

#include "checkin/CheckAllItems.h"
#include "checkin/CopyStore.h"
#include "foundation/ServerDate.h"
#include "server/Catalog.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using namespace checkintest;

class CheckInCopies : public CheckInDb
{
protected:
    // 中国图书馆学报 (123): L1 takes 3 copies, 2 at D1 and 1 at D2; L2 (not the worker's) 1 at
    // D1. Issues 1 to 5 of volume 5, nothing received.
    void addJournal(int issues = 5)
    {
        journal = { .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 3, { { "D1", "G25/1", 2 }, { "D2", "G25/2", 1 } } },
                { "L2", 1, { { "D1", "G25/9", 1 } } } } };
        addSentTitle(journal);
        QList<Issue> list;
        for (int i = 1; i <= issues; ++i)
            list << Issue { QString::number(i) };
        addIssues(journal, list);
    }
    void openOnJournal()
    {
        openWindow();
        chooseWay(QStringLiteral("征订号"));
        search(QStringLiteral("123"));
        ASSERT_EQ(w->m_strCurLocaCode, "L1");
        ASSERT_EQ(w->m_varChkInfo.rowCount, 5);
    }
    QString periId(int issue) const { return QString::number(issue).rightJustified(10, u'0'); }

    // The copies of an issue at a place as "number:state".
    QStringList copies(int issue, const char *place, const char *location = "L1")
    {
        DbResult rows;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT item_no, item_stat FROM m_peri_item WHERE peri_id=? AND "
                                         "location=? AND dis_location=? ORDER BY item_no"),
                { periId(issue), QString::fromLatin1(location), QString::fromLatin1(place) }, rows),
            0);
        QStringList out;
        for (int r = 0; r < rows.rowCount; ++r)
            out << QString::number(rows.value(0, r).toInt()) + u':' + rows.text(1, r);
        return out;
    }
    int count(const QString &sql) { return countOnSession(sql); }
    QStringList logData3(const char *code)
    {
        DbResult rows;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT DATA3, DATA1, DATA2, MARC_REC_NO FROM LOG_DETL WHERE "
                                               "LOG_TYPE=? ORDER BY DATA3"),
                      { QString::fromLatin1(code) }, rows),
            0);
        QStringList out;
        for (int r = 0; r < rows.rowCount; ++r)
            out << rows.text(0, r);
        if (rows.rowCount > 0) {
            lastLogLine = rows.text(1, 0);
            lastLogSubscriber = rows.text(2, 0);
            lastLogRecNo = rows.text(3, 0);
        }
        return out;
    }

    QPoint cardOf(int issue) const
    {
        const int cols = w->spdChkInfo->maxCols();
        return { (issue - 1) % cols + 1, (issue - 1) / cols + 1 };
    }
    // A click on the first card of the run, a shift-click on its last one.
    void pickCards(int first, int last)
    {
        SpdGrid *g = w->spdChkInfo;
        g->setSheet(kCardSheet);
        for (const int issue : { first, last }) {
            const QPoint c = cardOf(issue);
            const QModelIndex at = g->model()->index(c.y() - 1, c.x() - 1);
            QTest::mouseClick(g->viewport(), Qt::LeftButton,
                issue == first ? Qt::KeyboardModifiers() : Qt::ShiftModifier, g->visualRect(at).center());
            searchtest::settle();
        }
    }
    QString cardText(int issue)
    {
        SpdGrid *g = w->spdChkInfo;
        const int was = g->sheet();
        g->setSheet(kCardSheet);
        const QString t = g->text(cardOf(issue).x(), cardOf(issue).y());
        g->setSheet(was);
        return t;
    }
    void click(const char *key) { clickTool(w->dsChkInfo, "tbChkInfo", key); }

    Title journal;
    QString lastLogLine, lastLogSubscriber, lastLogRecNo;
};

TEST_F(CheckInCopies, CheckingInThreePickedCardsFillsBothPlacesLogsEachAndShowsThemArrived)
{
    addJournal();
    openOnJournal();
    pickCards(1, 3);
    ASSERT_EQ(pickedCards(), QList<int>({ 1, 2, 3 }));
    boxes.clear();
    click("cmdAllCheck");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(copies(i, "D1"), QStringList({ "1:0", "2:0" })) << i;
        EXPECT_EQ(copies(i, "D2"), QStringList({ "1:0" })) << i;
    }
    EXPECT_TRUE(copies(4, "D1").isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE location<>'L1'")), 0);
    // a row per issue and place, and one workload row for the command
    EXPECT_EQ(logData3("50023"), QStringList({ "5:1", "5:1", "5:2", "5:2", "5:3", "5:3" }));
    EXPECT_EQ(lastLogLine, "邮局发行:202401");
    EXPECT_EQ(lastLogSubscriber, "123:总馆");
    EXPECT_EQ(lastLogRecNo, w->m_strMarcRecNo);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM wkr_job_qty WHERE job_type='505'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT kind*100+volume FROM wkr_job_qty WHERE job_type='505'")), 101);
    // the cards drawn again show the copies in, and the same three are picked
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(cardText(i).contains(QStringLiteral("已到"))) << cardText(i).toStdString();
    EXPECT_TRUE(cardText(4).contains(QStringLiteral("未到"))) << cardText(4).toStdString();
    EXPECT_EQ(pickedCards(), QList<int>({ 1, 2, 3 }));

    // again: every place is full, nothing is added, but the rows are written all the same
    click("cmdAllCheck");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item")), 9);
    EXPECT_EQ(logData3("50023").size(), 12);
    EXPECT_EQ(count(QStringLiteral("SELECT volume FROM wkr_job_qty WHERE job_type='505'")), 2);
}

// After "全部签收" the cards and list rows are those a full redraw of the list gives, a copy
// another station checked in meanwhile included; the view hears only of the cards whose
// count changed and of the picked ones (whose marks are set again), never of the whole sheet;
// the picks stay on the sheet they were made on, and the other sheet marks the first issue
// not fully in, as a full redraw leaves it.
TEST_F(CheckInCopies, TheListAfterACheckInIsAFullRedrawsAndOnlyChangedCardsAreRedrawn)
{
    for (const int sheet : { kCardSheet, kListSheet }) {
        SCOPED_TRACE(sheet == kCardSheet ? "picked on the cards" : "picked on the list");
        exec(QStringLiteral("DELETE FROM m_peri_item"));
        if (!w) {
            addJournal();
            openOnJournal();
        } else {
            w->spdSubInfo_Click(1, 1);
            searchtest::settle();
        }
        exec(QStringLiteral(
            "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat, "
            "chk_date, wkr_no) VALUES ('%1', 'L1', 'D1', 1, '0', '2024-03-01 10:00:00', 'W09')")
                 .arg(periId(5)));
        clickSheetTab(kCardSheet);
        pickCards(1, 2);
        if (sheet == kListSheet)
            clickSheetTab(kListSheet);
        SpdGrid *g = w->spdChkInfo;
        QSet<int> told; // the cards (issues from 1) the view was told of
        bool whole = false;
        const QAbstractItemModel *shown = g->model();
        const int cols = [&] {
            g->setSheet(kCardSheet);
            return g->maxCols();
        }();
        const auto cell = QObject::connect(
            shown, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
                for (int r = from.row(); r <= to.row(); ++r)
                    for (int c = from.column(); c <= to.column(); ++c)
                        told << (sheet == kCardSheet ? r * cols + c + 1 : r + 1);
            });
        const auto reset = QObject::connect(shown, &QAbstractItemModel::modelReset, [&] { whole = true; });
        const auto layout
            = QObject::connect(shown, &QAbstractItemModel::layoutChanged, [&] { whole = true; });
        const auto gone = QObject::connect(shown, &QAbstractItemModel::rowsRemoved, [&] { whole = true; });
        click("cmdAllCheck");
        QObject::disconnect(cell);
        QObject::disconnect(reset);
        QObject::disconnect(layout);
        QObject::disconnect(gone);
        EXPECT_FALSE(whole);
        EXPECT_EQ(told, QSet<int>({ 1, 2, 5 }));
        g->setSheet(kListSheet);
        EXPECT_EQ(g->text(7, 5), QStringLiteral("1")) << "issue 5's copy in";
        EXPECT_EQ(g->text(7, 1), QStringLiteral("3"));
        EXPECT_EQ(g->text(7, 3), QStringLiteral("0"));
        EXPECT_EQ(w->m_strCurPeriId, periId(1));

        // the marks: picked where they were picked, the first issue not fully in (3) on the other sheet
        g->setSheet(kCardSheet);
        const QColor picked = sheet == kCardSheet ? g->selBackColor() : QColor(127, 159, 255);
        EXPECT_EQ(pickedCards(), sheet == kCardSheet ? QList<int>({ 1, 2 }) : QList<int>({ 3 }));
        for (int i = 1; i <= 5; ++i) {
            const bool painted = sheet == kCardSheet ? i <= 2 : i == 3;
            EXPECT_EQ(g->backColor(cardOf(i).x(), cardOf(i).y()), painted ? picked : QColor(Qt::white)) << i;
        }
        EXPECT_EQ(selectedListRows(), sheet == kListSheet ? QList<int>({ 1, 2 }) : QList<int>({ 3 }));
        g->setSheet(kListSheet);
        EXPECT_EQ(g->activeRow(), 3);

        // the cells are those of a full redraw
        const auto cells = [&] {
            QStringList out;
            for (const int s : { kCardSheet, kListSheet }) {
                g->setSheet(s);
                for (int r = 1; r <= g->maxRows(); ++r)
                    for (int c = 1; c <= g->maxCols(); ++c)
                        out << g->text(c, r) + u'|' + g->foreColor(c, r).name();
            }
            return out;
        };
        const QStringList refreshed = cells();
        w->spdSubInfo_Click(1, 1);
        EXPECT_EQ(cells(), refreshed);
    }
}

TEST_F(CheckInCopies, UndoAfterAHandoverKeepsTheHandedOverCopyAndANewCheckInNumbersOn)
{
    addJournal();
    openOnJournal();
    clickSheetTab(kListSheet);
    clickCell(w->spdChkInfo, 1, 2);
    ASSERT_EQ(selectedListRows(), QList<int>({ 2 }));
    click("cmdAllCheck");
    ASSERT_EQ(copies(2, "D1"), QStringList({ "1:0", "2:0" }));
    EXPECT_EQ(listCell(1, 2), "已到");
    EXPECT_EQ(selectedListRows(), QList<int>({ 2 }));
    // handover takes the highest shelf copy of D1
    exec(QStringLiteral("UPDATE m_peri_item SET item_stat='1' WHERE dis_location='D1' AND item_no=2"));
    click("cmdAllUnCheck");
    EXPECT_EQ(copies(2, "D1"), QStringList({ "2:1" }));
    EXPECT_TRUE(copies(2, "D2").isEmpty());
    EXPECT_EQ(logData3("50024"), QStringList({ "5:2", "5:2" }));
    EXPECT_EQ(listCell(1, 2), "部分到") << "one copy of three is still there";
    // the next check-in gives D1 a new number above the handed-over copy
    click("cmdAllCheck");
    EXPECT_EQ(copies(2, "D1"), QStringList({ "2:1", "3:0" }));
    EXPECT_EQ(copies(2, "D2"), QStringList({ "1:0" }));
    EXPECT_EQ(count(QStringLiteral("SELECT volume FROM wkr_job_qty WHERE job_type='505'")), 3);
}

TEST_F(CheckInCopies, AScannedIssueIsCheckedInAtOnceWithTheLightPenOption)
{
    addJournal();
    openWindow();
    frmNewSearch *pane = w->m_frmSearch;
    chooseOption(pane->cmbLocation, QStringLiteral("总馆"));
    clickTool(w->dsMain, "tbMain", "scpSearch");
    pane->chkCheck->setFocus();
    searchtest::settle();
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Escape);
    searchtest::settle();
    ASSERT_TRUE(pane->chkCheck->isChecked());
    chooseWay(QStringLiteral("ISSN"));
    boxes.clear();
    search(QStringLiteral("977100518000804"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << "no question: " << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(copies(4, "D1"), QStringList({ "1:0", "2:0" }));
    EXPECT_EQ(copies(4, "D2"), QStringList({ "1:0" }));
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE peri_id<>'%1'").arg(periId(4))), 0);
    EXPECT_EQ(logData3("50023"), QStringList({ "5:4", "5:4" }));
    EXPECT_EQ(pickedCards(), QList<int>({ 4 }));
}

TEST_F(CheckInCopies, NothingIsWrittenOnTheHoldingsSheetOrForAnotherLocationsSubscriber)
{
    addJournal();
    openOnJournal();
    pickCards(1, 1);
    clickSheetTab(kHoldingsSheet);
    click("cmdAllCheck");
    click("cmdAllUnCheck");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM wkr_job_qty")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE IN ('50023','50024')")), 0);
    // an empty issue list: nothing either
    exec(QStringLiteral("DELETE FROM m_peri_chk_vol"));
    clickSheetTab(kCardSheet);
    clickCell(w->spdSubInfo, 3, 1);
    ASSERT_EQ(w->m_varChkInfo.rowCount, 0);
    click("cmdAllCheck");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM wkr_job_qty")), 0);
    // L2 is not the worker's location: refused, nothing written
    clickSheetTab(kCardSheet);
    clickCell(w->spdSubInfo, 3, 3);
    ASSERT_EQ(w->m_strCurLocaCode, "L2");
    boxes.clear();
    click("cmdAllCheck");
    EXPECT_EQ(boxes.texts(), QStringList({ "你没有操作该订户的权限。" }));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM wkr_job_qty")), 0);
}

TEST_F(CheckInCopies, WithNoIssuePickedOnlyTheWorkloadRowIsWritten)
{
    addJournal();
    openOnJournal();
    clickSheetTab(kListSheet);
    w->spdChkInfo->setSheet(kListSheet);
    w->spdChkInfo->selectAllRows(false);
    click("cmdAllCheck");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50023'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT volume FROM wkr_job_qty WHERE job_type='505'")), 1);
}

TEST_F(CheckInCopies, AFailureHalfWayLeavesEveryCopyAsItWasAndThePickAsItWas)
{
    addJournal();
    openOnJournal();
    pickCards(2, 3);
    // the workload row, the last statement of the command, is refused
    const server::Procedure original
        = *server::Catalog::instance().findProcedure(QStringLiteral("XT_wkr_job_qty"));
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { original };
    server::Catalog::instance().procedure(original.name, original.argCount,
        [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("workload refused")); });
    boxes.clear();
    click("cmdAllCheck");
    EXPECT_EQ(boxes.shown().size(), 1) << "the failure is reported";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50023'")), 0);
    EXPECT_EQ(pickedCards(), QList<int>({ 2, 3 }));
    EXPECT_TRUE(cardText(2).contains(QStringLiteral("未到")));
}

} // namespace

namespace {

class CheckAllItemsCost : public CheckInCopies
{
protected:
    ChkCopyRun runOf(int issues)
    {
        ChkCopyRun run;
        run.Line = ChkLineKey { journal.publ, journal.year, journal.no };
        run.Location = QStringLiteral("L1");
        run.Places = { QStringLiteral("D1"), QStringLiteral("D2") };
        for (int i = 1; i <= issues; ++i)
            run.Issues << ChkIssueRef { periId(i), QStringLiteral("5"), QString::number(i) };
        return run;
    }
    int copiesIn() { return count(QStringLiteral("SELECT count(*) FROM m_peri_item")); }
};

TEST_F(CheckAllItemsCost, OneIssueAndTwentyIssuesCostTheSameStatements)
{
    addJournal(20);
    qint64 cost[2][2] = {};
    const int picked[2] = { 1, 20 };
    for (int k = 0; k < 2; ++k)
        for (int mode : { kCheckInCopies, kUndoCopies }) {
            const qint64 before = g_objOraDB->engineCalls();
            ASSERT_EQ(intCheckAllItems(runOf(picked[k]), mode), 0) << g_strErrDesc.toStdString();
            cost[k][mode == kUndoCopies] = g_objOraDB->engineCalls() - before;
            // 2 copies at D1 and 1 at D2 an issue, all taken out again by the undo
            EXPECT_EQ(copiesIn(), mode == kCheckInCopies ? 3 * picked[k] : 0)
                << picked[k] << " issues, mode " << mode;
        }
    EXPECT_EQ(cost[1][0], cost[0][0]) << "checking in 20 issues against 1";
    EXPECT_EQ(cost[1][1], cost[0][1]) << "undoing 20 issues against 1";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50023'")), 42);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL WHERE LOG_TYPE='50024'")), 42);
}

TEST_F(CheckAllItemsCost, ARefusedLogAfterTheCopiesWentInLeavesTheCopiesAsTheyWere)
{
    addJournal(4);
    // issue 1 is half in already: one copy at D1
    exec(QStringLiteral(
        "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat, chk_date, "
        "wkr_no) VALUES ('%1', 'L1', 'D1', 1, '0', '2024-03-01 10:00:00', 'W01')")
             .arg(periId(1)));
    const server::Procedure original
        = *server::Catalog::instance().findProcedure(QStringLiteral("xt_log_detl_rows"));
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { original };
    server::Catalog::instance().procedure(original.name, original.argCount,
        [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("log refused")); });
    for (int mode : { kCheckInCopies, kUndoCopies }) {
        EXPECT_NE(intCheckAllItems(runOf(4), mode), 0) << "mode " << mode;
        EXPECT_EQ(copies(1, "D1"), QStringList { "1:0" }) << "mode " << mode;
        EXPECT_EQ(copiesIn(), 1) << "mode " << mode;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM wkr_job_qty")), 0) << "mode " << mode;
        EXPECT_FALSE(g_objOraDB->inTransaction()) << "mode " << mode;
    }
}

// The check-in stamps its copies with the server's clock read by its count of the copies
// held, not by a statement of its own: every new copy of the command carries that one
// reading (across blocks of rows, with or without copies held before), taken before the log
// rows' and within the command's time, and the workload row is of that day.
TEST_F(CheckAllItemsCost, EveryCopyOfACheckInCarriesTheOneReadingOfTheServersClock)
{
    addJournal(30);
    // issue 2 is half in already: one copy at D1 of another day
    exec(QStringLiteral(
        "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat, chk_date, "
        "wkr_no) VALUES ('%1', 'L1', 'D1', 1, '0', '2024-03-01 10:00:00', 'HELD')")
             .arg(periId(2)));
    const server::Procedure original
        = *server::Catalog::instance().findProcedure(QStringLiteral("SYS_GetServerDate"));
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { original };
    int clockCalls = 0;
    server::Catalog::instance().procedure(
        original.name, original.argCount,
        [&](server::ProcContext &call) {
            ++clockCalls;
            return original.fn(call);
        },
        original.oneStatement);
    const struct
    {
        const char *what;
        int first, last; // the picked issues
        int added; // 2 copies at D1 and 1 at D2 an issue, less issue 2's copy
    } cases[] = {
        { "one issue, nothing held", 1, 1, 3 },
        { "29 issues, one copy held: two blocks of rows", 2, 30, 29 * 3 - 1 },
    };
    const QRegularExpression stampForm(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM m_peri_item WHERE wkr_no<>'HELD'");
        exec("DELETE FROM LOG_DETL");
        exec("DELETE FROM wkr_job_qty");
        ChkCopyRun run = runOf(c.last);
        run.Issues = run.Issues.mid(c.first - 1);
        const QString before = udtCopyStampAt(LIB_GetServerDate()).ChkDate;
        clockCalls = 0;
        ASSERT_EQ(intCheckAllItems(run, kCheckInCopies), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(clockCalls, 0) << "the clock read by a statement of its own";
        const QString after = udtCopyStampAt(LIB_GetServerDate()).ChkDate;
        DbResult stamps;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT chk_date, wkr_no, count(*) FROM m_peri_item WHERE "
                                               "wkr_no<>'HELD' GROUP BY chk_date, wkr_no"),
                      {}, stamps),
            0);
        ASSERT_EQ(stamps.rowCount, 1) << "one stamp for every copy of the command";
        const QString stamp = stamps.text(0, 0);
        EXPECT_EQ(stamps.text(1, 0), g_strUserNo);
        EXPECT_EQ(stamps.value(2, 0).toInt(), c.added);
        EXPECT_TRUE(stampForm.match(stamp).hasMatch()) << stamp.toStdString();
        EXPECT_LE(before, stamp);
        EXPECT_LE(stamp, after);
        EXPECT_EQ(copies(2, "D1").value(0), "1:0");
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE chk_date='2024-03-01 "
                                       "10:00:00'")),
            1)
            << "the copy held keeps its own stamp";
        DbResult logs;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT DISTINCT LOG_DATE, LOG_TIME FROM LOG_DETL WHERE "
                                               "LOG_TYPE='50023'"),
                      {}, logs),
            0);
        ASSERT_EQ(logs.rowCount, 1) << "one stamp for every log row of the command";
        const QString logged = logs.text(0, 0) + u' ' + logs.text(1, 0);
        EXPECT_LE(stamp, logged);
        EXPECT_LE(logged, after);
        DbResult day;
        ASSERT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT oper_date FROM wkr_job_qty WHERE job_type='505'"), {}, day),
            0);
        ASSERT_EQ(day.rowCount, 1);
        EXPECT_LE(stamp.left(10), day.text(0, 0));
        EXPECT_LE(day.text(0, 0), after.left(10));
    }
}

// The server itself refuses the command: a copy's row half way through the copies (the
// statement gives nothing back, so on a server it is only answered with a later one), the
// workload row (its statement goes out with the commit), or the commit at the end. Each
// leaves every copy, log and workload row as it was, the error pending and no transaction
// open.
TEST_F(CheckAllItemsCost, ARefusalByTheServerAtACopyOrAtTheCommitLeavesEverythingAsItWas)
{
    addJournal(4);
    exec(QStringLiteral(
        "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, item_stat, chk_date, "
        "wkr_no) VALUES ('%1', 'L1', 'D1', 1, '0', '2024-03-01 10:00:00', 'W01')")
             .arg(periId(1)));
    enum Refusal { ACopyAtD2, TheWorkload, TheCommit };
    for (Refusal refusal : { ACopyAtD2, TheWorkload, TheCommit }) {
        SCOPED_TRACE(refusal == ACopyAtD2 ? "a copy at D2 refused"
                : refusal == TheWorkload  ? "the workload row refused"
                                          : "the commit refused");
        if (refusal == ACopyAtD2 && onPostgres()) {
            exec("CREATE FUNCTION t_refuse_copy() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                 "'copy refused'; END $$ LANGUAGE plpgsql");
            exec("CREATE TRIGGER t_refuse_copy BEFORE INSERT ON m_peri_item FOR EACH ROW WHEN "
                 "(NEW.dis_location='D2') EXECUTE FUNCTION t_refuse_copy()");
        } else if (refusal == ACopyAtD2) {
            exec("CREATE TRIGGER t_refuse_copy BEFORE INSERT ON m_peri_item WHEN NEW.dis_location='D2' "
                 "BEGIN SELECT RAISE(ABORT, 'copy refused'); END");
        } else if (refusal == TheWorkload) {
            exec("DROP TRIGGER t_refuse_copy" + QString(onPostgres() ? " ON m_peri_item" : ""));
            if (onPostgres())
                exec("CREATE TRIGGER t_refuse_qty BEFORE INSERT ON wkr_job_qty FOR EACH ROW EXECUTE "
                     "FUNCTION t_refuse_copy()");
            else
                exec("CREATE TRIGGER t_refuse_qty BEFORE INSERT ON wkr_job_qty BEGIN SELECT "
                     "RAISE(ABORT, 'workload refused'); END");
        } else {
            exec("DROP TRIGGER t_refuse_qty" + QString(onPostgres() ? " ON wkr_job_qty" : ""));
            ASSERT_TRUE(refuseCommitsWriting(QStringLiteral("m_peri_item")));
        }
        LIB_ClearErrState();
        EXPECT_NE(intCheckAllItems(runOf(4), kCheckInCopies), 0);
        EXPECT_TRUE(LIB_ErrorPending());
        EXPECT_FALSE(g_objOraDB->inTransaction());
        EXPECT_EQ(copies(1, "D1"), QStringList { "1:0" });
        EXPECT_EQ(copiesIn(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LOG_DETL")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM wkr_job_qty")), 0);
        LIB_ClearErrState();
    }
}

} // namespace
