/*
 * Prepares a database and a live claims window for tests that work it through mouse and keyboard.
 * A test first writes titles, issues and earlier claims, then opens the window, acts on it with
 * the click and typing helpers, and reads back the grid, the message boxes or the tables. Dates
 * are offsets from the server's day, so the data keep their distance from today whenever the tests
 * run. The data must be in place before a search, and the window must be open before any helper
 * that clicks or lists. Set-up redirects the temporary folder and clears the remembered positions;
 * tear-down deletes the window before the base class ends its own work.
 */
#pragma once
// The claims window's tests: sent order lines with expected issues, copies and claims made,
// dated from the server's today, and the window opened on them as the dispatcher loads it.

#include "../checkin/CheckInTestData.h"

#include "claims/frmNewAskLack.h"
#include "claims/frmNewAslackMail.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"

#include <QDate>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace claimstest {

using catalogtest::exec;
using checkintest::Issue;
using checkintest::Place;
using checkintest::Subscriber;
using checkintest::Title;

// Fixture shared by the claims window's tests. It owns the window through a guarded pointer and
// puts back the global temporary path it replaces.
class ClaimsDb : public checkintest::CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        // the claim letters' workbooks go to a temporary folder of the test's own
        ASSERT_TRUE(tmp.isValid());
        // The global path is kept first, because the next line overwrites it. The new one ends in
        // a slash, as QTemporaryDir::path() gives none.
        oldTmp = g_strSysPath[5];
        g_strSysPath[5] = tmp.path() + u'/';
        // Positions saved by an earlier test would otherwise preselect list entries and change
        // what a search finds.
        LIB_UserSettings()->remove(QStringLiteral("NewAsklack"));
        // The day comes from the server, not from this machine's clock, so offsets stay right when
        // the two differ.
        today = QDate::fromString(LIB_GetEnv(1).toString(), QStringLiteral("yyyy-MM-dd"));
        ASSERT_TRUE(today.isValid());
        exec(QStringLiteral("update publish_busi set publ_email='a@publ.example' where publ_code='P1'"));
        exec(QStringLiteral("update publish_busi set publ_email='b@publ.example' where publ_code='P2'"));
    }
    void TearDown() override
    {
        // The pointer is null once the window has closed and deleted itself, and deleting null
        // does nothing.
        delete lack.data();
        searchtest::settle();
        g_strSysPath[5] = oldTmp;
        CheckInDb::TearDown();
    }

    // The server's today moved by days, as the tables write dates.
    QString day(int offset) const { return today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    static QString periIdOf(const QString &asordNo, int peri = 1)
    {
        // Gives an empty string when no such issue exists. EXPECT is used because ASSERT can't
        // leave a function that returns a value.
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(
                      QStringLiteral("select peri_id from m_peri_chk_vol where asord_no=%1 and peri_no=%2")
                          .arg(LIB_SqlStr(asordNo))
                          .arg(peri),
                      r),
            0);
        return r.rowCount > 0 ? r.text(0, 0) : QString();
    }
    static void claimOn(
        const QString &periId, const QString &date, const QString &location = QStringLiteral("L1"))
    {
        // The claim is for one copy and carries worker T009, which sets it apart from claims the
        // window records as T001.
        exec(QStringLiteral("insert into m_aslack_rec (peri_id, location, aslack_detl_date, aslack_detl_qty, "
                            "aslack_wkr) values ('%1', '%2', '%3', 1, 'T009')")
                 .arg(periId, location, date));
    }
    // Rows of `table` whose new row meets the condition are refused by the server.
    static void refuseInsert(const QString &table, const QString &condition)
    {
        // PostgreSQL needs a function behind the trigger, while SQLite takes the condition and the
        // refusal in the trigger itself. The condition goes into the SQL as it stands and names
        // the row as `new`. Both use the fixed name t_refuse, so one refusal must be dropped
        // before the next is made.
        if (onPostgres()) {
            exec(QStringLiteral("create function t_refuse() returns trigger language plpgsql as $$ begin "
                                "if %1 then raise exception 'refused'; end if; return new; end $$")
                     .arg(condition));
            exec(QStringLiteral("create trigger t_refuse before insert on %1 for each row execute function "
                                "t_refuse()")
                     .arg(table));
        } else {
            exec(QStringLiteral(
                "create trigger t_refuse before insert on %1 when %2 begin select raise(abort, "
                "'refused'); end")
                     .arg(table, condition));
        }
    }
    static void dropRefusal(const QString &table)
    {
        if (onPostgres()) {
            // The trigger goes first, since PostgreSQL won't drop a function that a trigger still
            // depends on.
            exec(QStringLiteral("drop trigger t_refuse on %1").arg(table));
            exec(QStringLiteral("drop function t_refuse()"));
        } else {
            exec(QStringLiteral("drop trigger t_refuse"));
        }
    }
    static int count(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        // -1 stands for a query without rows, so it can't be mistaken for a count of zero.
        return r.rowCount > 0 ? r.value(0, 0).toInt() : -1;
    }

    // A sent title of one subscriber L1 with places, copies ordered, and its issues.
    Title titleOf(const QString &no, const QString &publ = QStringLiteral("P1"), int copies = 1)
    {
        Title t;
        t.publ = publ;
        t.no = no;
        t.title = QStringLiteral("刊") + no;
        // The last four characters of the number, filled with zeros on the left, end the ISSN:
        // "27" gives "1000-0027".
        t.issn = QStringLiteral("1000-") + no.right(4).rightJustified(4, u'0');
        t.subscribers
            = { Subscriber { QStringLiteral("L1"), copies, { Place { QStringLiteral("D1"), QString() } } } };
        return t;
    }
    void addTitle(const Title &t, const QList<Issue> &issues)
    {
        addSentTitle(t);
        addIssues(t, issues);
    }

    void openLack()
    {
        lack = new frmNewAskLack;
        // Closing deletes the window, which turns `lack` null; tests use that to see that it has
        // closed.
        lack->setAttribute(Qt::WA_DeleteOnClose);
        ASSERT_EQ(lack->intLoad(), 0) << g_strErrDesc.toStdString();
        lack->resize(1280, 720);
        lack->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(lack));
        searchtest::settle();
    }

    // --- what the user does -----------------------------------------------------------

    void chooseIn(QComboBox *box, const QString &entry)
    {
        // chooseEntry is given only the entry, so the box has to hold the focus beforehand.
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << entry.toStdString();
        searchtest::settle();
    }
    void clickSupplier(int row)
    {
        // Rows count from 0, and row 0 is the entry "<不定>" for no particular supplier.
        QListView *list = lack->lstPubl;
        const QModelIndex at = list->model()->index(row, 0);
        ASSERT_TRUE(at.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        searchtest::settle();
    }
    // A click on the button's round mark, which a wide button has at its left.
    void clickShowType(int index)
    {
        QRadioButton *b = lack->optShowType[index];
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        searchtest::settle();
        EXPECT_TRUE(b->isChecked());
    }
    // Text typed into the search box, then Enter.
    void typeSearch(const QString &text)
    {
        clickOn(lack->txtSearch);
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }
    void clickSearch()
    {
        clickOn(lack->cmdSearch);
        searchtest::settle();
    }
    // Grid rows count from 1 here, because row 0 holds the captions.
    void tick(int row) { clickCell(lack->spdDetail, kLackTick, row); }

    // --- what the window shows --------------------------------------------------------

    QStringList listed(int col = kLackAsordNo) const
    {
        return checkintest::CheckInDb::column(lack->spdDetail, col);
    }

    QDate today;
    QPointer<frmNewAskLack> lack;
    QTemporaryDir tmp;
    QString oldTmp;
};

} // namespace claimstest
