// The workload statistics and the property ledger, each opened by its command of the main
// window: the worker's own workload of a year, month, day or range with the calendar filling
// the box last clicked; the ledger's range compared as texts, its refusals, totals and print.

#include "StatWindows.h"

#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "platform/DockFrame.h"
#include "shell/frmMain.h"
#include "statistics/frmStatIndiAcct.h"
#include "statistics/frmStatJob.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace stattest;

// Fixture for windows opened through a command of the main window. It puts T001 in place as the
// logged-in worker, and at the end removes the main window, then restores the former worker.
class StatCommandWindow : public StatWindowDb
{
protected:
    void SetUp() override
    {
        StatWindowDb::SetUp();
        savedUser = g_strUserNo;
        // Set before any window is raised, because the workload window shows and counts the work
        // of this worker.
        g_strUserNo = QStringLiteral("T001");
    }
    void TearDown() override
    {
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            // With the attribute off, closing cannot ask for a second deletion of the window that
            // is deleted here. The window raised by the test goes with it, being its child.
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        g_strUserNo = savedUser;
        StatWindowDb::TearDown();
    }
    // The window the main window's command opens, shown and owned by it.
    template <typename Window> Window *raise(const char *command, const char *window, bool enabled)
    {
        frmMain *m = frmMain::instance();
        // A missing command or window is reported with ADD_FAILURE and a null result, as the
        // ASSERT macros cannot be used in a function that returns a value. The caller must
        // therefore check the pointer before using it.
        DockCommand *c = m->command(QString::fromLatin1(command));
        if (!c) {
            ADD_FAILURE() << command;
            return nullptr;
        }
        EXPECT_EQ(c->isEnabled(), enabled) << command;
        // The handler is called directly, so the window opens even when the command is disabled,
        // as it is for the ledger.
        m->dsMain_CommandClick(c);
        settle();
        // The cast gives null both when no window is registered under that name and when it is of
        // another class.
        auto *w = qobject_cast<Window *>(LIB_FeatureInstance(QString::fromLatin1(window)));
        if (!w) {
            ADD_FAILURE() << window << " did not open";
            return nullptr;
        }
        EXPECT_EQ(w->parentWidget(), m);
        EXPECT_TRUE(w->isVisible());
        w->activateWindow();
        // The tests check which widget has the focus, and QApplication::focusWidget() reports one
        // only while a window of the application is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    QString savedUser;
};

// Fixture with a small set of work records and the helpers that click the calendar, read the grid
// and work out the expected sums separately.
class StatJobWindow : public StatCommandWindow
{
protected:
    void SetUp() override
    {
        StatCommandWindow::SetUp();
        exec(QStringLiteral("INSERT INTO job_type (job_type, job_name) VALUES ('901', '外部工作')"));
        // T001's job 505 in May 2023 comes to 3+1 = 4, 6+2 = 8 and 10.5. The last three rows must
        // stay out of that: a job type outside the 5 group, another worker and another year. Their
        // large figures make a wrong inclusion easy to see.
        const struct
        {
            const char *worker, *job, *date;
            int kind, volume;
            double amount;
        } rows[] = {
            { "T001", "505", "2023-05-10", 3, 6, 10.5 },
            { "T001", "505", "2023-05-20", 1, 2, 0 },
            { "T001", "502", "2023-06-01", 4, 8, 100.25 },
            { "T001", "901", "2023-05-10", 9, 9, 9 },
            { "T002", "505", "2023-05-10", 50, 50, 50 },
            { "T001", "505", "2022-05-10", 70, 70, 70 },
        };
        for (const auto &r : rows)
            exec(QStringLiteral(
                     "INSERT INTO wkr_job_qty (wkr_no_f, job_type, oper_date, kind, volume, amount) VALUES "
                     "(?, ?, ?, ?, ?, ?)"),
                { QString::fromLatin1(r.worker), QString::fromLatin1(r.job), QString::fromLatin1(r.date),
                    r.kind, r.volume, r.amount });
    }
    // A click on the day of the calendar, its month shown first.
    static void clickDate(QCalendarWidget *cal, const QDate &date)
    {
        // The page is turned first because the day is looked up among the cells on show. The
        // asserts in this helper end the helper alone; the calling test goes on after a failure.
        cal->setCurrentPage(date.year(), date.month());
        settle();
        // This is the object name Qt itself gives to the table inside QCalendarWidget; there is no
        // public access to it.
        auto *view = cal->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_TRUE(view);
        QAbstractItemModel *model = view->model();
        // days of the months around it: late days above, early days below
        QModelIndex at;
        // A page can show the same day number twice. Days up to the 14th are searched from the
        // top, where the month before shows only its last days; later days are searched from the
        // bottom, where the next month shows only its first. So the 31st of May is found before a
        // 31st of another month could be.
        const bool early = date.day() <= 14;
        for (int i = 0; i < model->rowCount() * model->columnCount(); ++i) {
            const int k = early ? i : model->rowCount() * model->columnCount() - 1 - i;
            const QModelIndex idx = model->index(k / model->columnCount(), k % model->columnCount());
            // Row 0 of the view holds the names of the weekdays.
            if (idx.row() >= 1 && model->data(idx).toInt() == date.day()) {
                at = idx;
                break;
            }
        }
        ASSERT_TRUE(at.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        settle();
        ASSERT_EQ(cal->selectedDate(), date);
    }
    // Job name and the three figures of every grid row.
    static QStringList figures(const SpdGrid *g)
    {
        QStringList out;
        // Grid rows count from 1, while the resulting list counts from 0, so grid row r is entry r
        // - 1. The amount is passed through a number so that "10.50" and "10.5" compare equal; an
        // empty cell stays empty instead of becoming 0.
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(0, r) + u'|' + g->text(1, r) + u'|' + g->text(2, r) + u'|'
                    + (g->text(3, r).isEmpty() ? QString() : QString::number(g->text(3, r).toDouble()));
        return out;
    }
    // The worker's own sums of one job type by an independent query.
    static QString sumsOf(const QString &job, const QString &where)
    {
        const QStringList r = rowsOf(QStringLiteral("SELECT count(*), sum(kind), sum(volume), sum(amount) "
                                                    "FROM wkr_job_qty WHERE wkr_no_f='T001' AND "
                                                    "job_type=%1 AND ")
                                         .arg(LIB_SqlStr(job))
            + where);
        const QStringList v = r.value(0).split(u'|');
        // Without any record the sums are NULL. The result is then "||", which matches the three
        // empty cells the grid shows for such a job.
        return v.value(0).toInt() == 0
            ? QStringLiteral("||")
            : v.value(1) + u'|' + v.value(2) + u'|' + QString::number(v.value(3).toDouble());
    }
};

TEST_F(StatJobWindow, TheWorkersOwnWorkloadOfTheYearMonthAndDay)
{
    MessageBoxAnswerer boxes;
    auto *w = raise<frmStatJob>("mnuStatJob", "frmStatJob", true);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->m_strJobHead, QStringLiteral("5%"));
    EXPECT_EQ(w->lblTitle[0]->text(), QStringLiteral("工号:T001"));
    EXPECT_TRUE(w->optStatType[2]->isChecked());
    // The date boxes are for the range, so they are locked while the day option is chosen, but
    // they already hold today's date.
    EXPECT_FALSE(w->txtBgnDay->isEnabled());
    EXPECT_EQ(w->txtBgnDay->text(), LIB_GetEnv(1).toString().left(10));
    SpdGrid *g = w->spdJob;
    // the serials job types only, by code
    const QStringList names
        = rowsOf(QStringLiteral("SELECT job_name FROM job_type WHERE job_type LIKE '5%' ORDER BY job_type"));
    ASSERT_EQ(g->maxRows(), int(names.size()));
    for (int r = 1; r <= g->maxRows(); ++r)
        EXPECT_EQ(g->text(0, r), names[r - 1]);
    // indexOf gives -1 for a missing name, which becomes 0 here and is caught by the two asserts
    // below.
    const int row502 = int(names.indexOf(QStringLiteral("期刊订购"))) + 1;
    const int row505 = int(names.indexOf(QStringLiteral("期刊签收"))) + 1;
    ASSERT_GT(row502, 0);
    ASSERT_GT(row505, 0);

    // The option decides how much of the clicked date counts: the 20th of May stands for all of
    // 2023 in the first case and for the whole month in the second. The 11th has no records, so
    // there every figure must be empty, which also shows that the figures of the 10th were
    // cleared.
    const struct
    {
        int option;
        QDate date;
        QString where;
    } cases[] = {
        { 0, QDate(2023, 5, 20), QStringLiteral("oper_date LIKE '2023%'") },
        { 1, QDate(2023, 5, 20), QStringLiteral("oper_date LIKE '2023-05%'") },
        { 2, QDate(2023, 5, 10), QStringLiteral("oper_date='2023-05-10'") },
        { 2, QDate(2023, 5, 11), QStringLiteral("oper_date='2023-05-11'") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        clickOption(w->optStatType[c.option]);
        clickDate(w->calJob, c.date);
        // Choosing a date moves the focus on to the button that starts the statistics.
        EXPECT_EQ(QApplication::focusWidget(), w->cmdStat);
        clickOn(w->cmdStat);
        const QStringList got = figures(g);
        EXPECT_EQ(got[row505 - 1], QStringLiteral("期刊签收|") + sumsOf(QStringLiteral("505"), c.where));
        EXPECT_EQ(got[row502 - 1], QStringLiteral("期刊订购|") + sumsOf(QStringLiteral("502"), c.where));
        for (int r = 1; r <= g->maxRows(); ++r) {
            if (r != row502 && r != row505) {
                // A job type without work keeps its row, with the name and three empty figures.
                EXPECT_EQ(got[r - 1], names[r - 1] + QStringLiteral("|||")) << r;
            }
        }
        EXPECT_FALSE(got.join(u'\n').contains(QStringLiteral("外部工作")));
    }
    // the year: another worker's 50 and the job 901 are not in it
    clickOption(w->optStatType[0]);
    // No date is clicked again: the 11th of May is still selected and gives the year 2023.
    clickOn(w->cmdStat);
    EXPECT_EQ(figures(g)[row505 - 1], QStringLiteral("期刊签收|4|8|10.5"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(StatJobWindow, TheCalendarFillsOnlyTheBoxLastClicked)
{
    MessageBoxAnswerer boxes;
    auto *w = raise<frmStatJob>("mnuStatJob", "frmStatJob", true);
    ASSERT_TRUE(w);
    const QString today = w->txtBgnDay->text();
    clickOption(w->optStatType[3]);
    EXPECT_TRUE(w->txtBgnDay->isEnabled());
    EXPECT_TRUE(w->txtEndDay->isEnabled());
    // Choosing the range unlocks both boxes but makes neither the target of the calendar; that
    // takes a click into one of them.
    EXPECT_FALSE(w->isTarget(w->txtBgnDay));
    // no box clicked: the calendar changes neither
    clickDate(w->calJob, QDate(2023, 5, 1));
    EXPECT_EQ(w->txtBgnDay->text(), today);
    EXPECT_EQ(w->txtEndDay->text(), today);
    QTest::mouseClick(w->txtEndDay, Qt::LeftButton);
    clickDate(w->calJob, QDate(2023, 5, 31));
    // The box stays the target after a date has been filled in, so a second click on the calendar
    // replaces the 31st with the 20th.
    clickDate(w->calJob, QDate(2023, 5, 20));
    EXPECT_EQ(w->txtEndDay->text(), QStringLiteral("2023-05-20"));
    EXPECT_EQ(w->txtBgnDay->text(), today);
    QTest::mouseClick(w->txtBgnDay, Qt::LeftButton);
    clickDate(w->calJob, QDate(2023, 5, 10));
    EXPECT_EQ(w->txtBgnDay->text(), QStringLiteral("2023-05-10"));
    EXPECT_EQ(w->txtEndDay->text(), QStringLiteral("2023-05-20"));
    clickOn(w->cmdStat);
    SpdGrid *g = w->spdJob;
    QStringList filled;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (!g->text(1, r).isEmpty())
            filled << g->text(0, r) + u'|' + g->text(1, r) + u'|' + g->text(2, r);
    // Both ends of the range count: the records lie exactly on the 10th and the 20th, and together
    // they give 3+1 = 4 and 6+2 = 8.
    EXPECT_EQ(filled, QStringList { QStringLiteral("期刊签收|4|8") });
    // a begin after the end gives an empty grid
    QTest::mouseClick(w->txtBgnDay, Qt::LeftButton);
    // The 2nd of June is after the end, still the 20th of May. The figures of the search before
    // must go, and no message is shown.
    clickDate(w->calJob, QDate(2023, 6, 2));
    clickOn(w->cmdStat);
    for (int r = 1; r <= g->maxRows(); ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(g->text(c, r).isEmpty()) << r << "/" << c;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Fixture with four ledger entries on the records of addYear(). The property numbers are chosen so
// that their order as texts differs from their order as numbers.
class StatLedgerWindow : public StatCommandWindow
{
protected:
    void SetUp() override
    {
        StatCommandWindow::SetUp();
        addYear();
        const struct
        {
            const char *prop, *rec, *price, *stat;
        } rows[] = { { "A1000", "R2", "0.10", "1" }, { "A15", "R4", "0.20", "2" }, { "A3", "R1", "5", "1" },
            { "B1", "R1", "7", "1" } };
        for (const auto &r : rows)
            exec(QStringLiteral(
                     "INSERT INTO indi_acct (prop_no, marc_rec_no, price, book_stat_code, in_date, year, "
                     "vol_peri, location) VALUES (?, ?, ?, ?, '2023-06-01', '2023', '1-6', 'D1')"),
                { QString::fromLatin1(r.prop), QString::fromLatin1(r.rec),
                    QString::fromLatin1(r.price).toDouble(), QString::fromLatin1(r.stat) });
    }
    void type(QLineEdit *box, const QString &text)
    {
        clickOn(box);
        retype(text);
    }
};

TEST_F(StatLedgerWindow, TheRangeIsComparedAsTextsAndTotalled)
{
    MessageBoxAnswerer boxes;
    auto *w = raise<frmStatIndiAcct>("mnuStatIndiAcct", "frmStatIndiAcct", false);
    ASSERT_TRUE(w);
    // The corner cell of the grid holds the number of entries found.
    EXPECT_EQ(w->spdResult->text(0, 0), QStringLiteral("0"));
    // both bounds are needed
    clickOn(w->cmdTotal);
    // Both boxes are empty, but one message appears: the lower bound is checked first, and the
    // focus goes to its box.
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E起始财产号为空！")) });
    EXPECT_EQ(QApplication::focusWidget(), w->txtFrom);
    type(w->txtFrom, QStringLiteral(" A1000 "));
    // A bound made of blanks counts as empty.
    type(w->txtTo, QStringLiteral("  "));
    boxes.clear();
    clickOn(w->cmdTotal);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E截至财产号为空！")) });
    EXPECT_EQ(QApplication::focusWidget(), w->txtTo);
    // As texts, A1000 < A15 < A2 < A3, so A1000 and A15 are in the range and A3 is not. Compared
    // by their numbers, neither 1000 nor 15 would lie between 1000 and 2.
    type(w->txtTo, QStringLiteral("A2"));
    boxes.clear();
    clickOn(w->cmdTotal);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    SpdGrid *g = w->spdResult;
    ASSERT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->text(0, 0), QStringLiteral("2"));
    QStringList props { g->text(2, 1), g->text(2, 2) };
    // Sorted before comparing, as the test does not depend on the order of the rows. For the same
    // reason the row of A15 is looked up below.
    props.sort();
    EXPECT_EQ(props, (QStringList { "A1000", "A15" }));
    EXPECT_EQ(props, [] {
        QStringList p = rowsOf(
            QStringLiteral("SELECT prop_no FROM indi_acct WHERE prop_no>='A1000' AND prop_no<='A2'"));
        p.sort();
        return p;
    }());
    const int a15 = g->text(2, 1) == u"A15" ? 1 : 2;
    QStringList cells;
    for (int c = 1; c <= 11; ++c)
        cells << g->text(c, a15);
    // The place code D1 appears as its name and the price with two decimals. The record number
    // stands in the last column, which is hidden.
    EXPECT_EQ(cells,
        (QStringList { "2023-06-01", "A15", "无语种刊", "", "", "2023", "1-6", "期刊库", "0.20",
            strGetCheckKindName(QStringLiteral("2")), "R4" }));
    EXPECT_TRUE(g->colHidden(11));

    const Printed p = printThrough(w->cmdPrint, QStringLiteral("stat-ledger.pdf"));
    ASSERT_TRUE(p.printed);
    EXPECT_EQ(p.app, QStringLiteral("财产帐清单"));
    EXPECT_EQ(p.heads.value(0), QStringLiteral("财产帐清单"));
    EXPECT_EQ(p.heads.value(1), QStringLiteral("统计日期：") + LIB_GetEnv(1).toString());
    // The heading repeats the bounds as they were typed, including the blanks around A1000.
    EXPECT_EQ(p.heads.value(2), QStringLiteral("财产号： A1000  —— A2"));
    // 0.10 + 0.20 must print as 0.30, although the sum of the two as binary floating-point numbers
    // is not exactly 0.3.
    EXPECT_EQ(p.heads.value(5), QStringLiteral("种：2 总价：0.30"));
    EXPECT_EQ(g_lngPrintCols, 10);
    EXPECT_EQ(g_varPrintData.text(3, 0), QStringLiteral("书名"));
    // The print data has its own column order: the record number, hidden in column 11 of the grid,
    // is in column 0 here. The rows match those of the grid, with row 0 for the headings.
    EXPECT_EQ(g_varPrintData.text(0, a15), QStringLiteral("R4"));
    for (const char *want : { "财产帐清单", "A1000", "无语种刊", "种：2 总价：0.30" })
        EXPECT_TRUE(p.pdfText.contains(QString::fromUtf8(want))) << want;

    // a document type: the Chinese periodicals only
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    choose(w->cboClassType, QStringLiteral("中文期刊"));
    clickOn(w->cmdTotal);
    // The bounds are unchanged, so the document type alone removes A1000, whose record R2 is not a
    // Chinese periodical.
    ASSERT_EQ(g->maxRows(), 1);
    EXPECT_EQ(g->text(2, 1), QStringLiteral("A15"));
    // nothing in the range
    type(w->txtFrom, QStringLiteral("Z1"));
    type(w->txtTo, QStringLiteral("Z9"));
    boxes.clear();
    clickOn(w->cmdTotal);
    // An empty result is reported, and the rows and the count of the search before are cleared.
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("E没有结果返回")) });
    EXPECT_EQ(g->maxRows(), 0);
    EXPECT_EQ(g->text(0, 0), QStringLiteral("0"));
}

} // namespace
