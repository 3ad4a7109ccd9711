/*
 * Sets up what the handover window's tests start from and reads back what a handover left in the
 * tables. A test adds issues with addIssue and copies with addCopies, then either opens the window
 * with openTrans and drives it by mouse and key events, or calls the handover code directly.
 * Results come back as short strings, so one list comparison covers several columns. The window,
 * the server's date and a saved global are kept from SetUp to TearDown.
 */
#pragma once
// Sent order lines with issues and checked-in copies at distribution places, for the
// handover window's tests, and the window opened on them as the dispatcher opens it.

#include "../checkin/CheckInTestData.h"

#include "foundation/OptionVars.h"
#include "foundation/ServerDate.h"
#include "handover/frmNewTrans.h"
#include "platform/OneCellBox.h"
#include "support/QStringPrinter.h"

#include <QCheckBox>
#include <QListWidget>

namespace handovertest {

using catalogtest::exec;
using platform::MessageBoxAnswerer;

// One copy row of m_peri_item.
struct Copy
{
    int itemNo = 1;
    // '0' is a copy still waiting and '1' one handed over; a handover turns the first into the
    // second and fills connDate.
    QString state = QStringLiteral("0");
    QString chkDate = QStringLiteral("2024-03-01 10:00:00");
    QString connDate; // empty: none
    QString place = QStringLiteral("D1");
    QString location = QStringLiteral("L1");
    QString worker = QStringLiteral("W01");
};

// Location and worker keep the defaults L1 and W01, so copyOf(2) is copy 2 waiting at D1 with no
// handover date.
inline Copy copyOf(int itemNo, const char *state = "0", const char *chkDate = "2024-03-01 10:00:00",
    const char *connDate = "", const char *place = "D1")
{
    Copy c;
    c.itemNo = itemNo;
    c.state = QString::fromUtf8(state);
    c.chkDate = QString::fromUtf8(chkDate);
    c.connDate = QString::fromUtf8(connDate);
    c.place = QString::fromUtf8(place);
    return c;
}

// openTrans must run before the click, type and grid helpers, which use tw without checking it.
class HandoverDb : public checkintest::CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        const SearchPathItem paths[] = { { QStringLiteral("02"), QStringLiteral("题名"), 0 },
            { QStringLiteral("05"), QStringLiteral("ISSN"), 0 },
            { QStringLiteral("99"), QStringLiteral("征订号"), 0 } };
        for (int i = 0; i < 3; ++i)
            g_udtChkSearchPath[i] = paths[i];
        g_intChkSearchPathCnt = 3;
        // Taken before a test can change the global, so TearDown can put it back for later tests
        // in this process.
        savedPrintTrans = g_blnPrintTrans;
        LIB_UserSettings()->remove(QStringLiteral("NewTrans"));
        LIB_UserSettings()->setValue(QStringLiteral("OptSysParam/QK_blnPrintTrans"), QStringLiteral("False"));
        exec(QStringLiteral("insert into lib_worker (wkr_no, wkr_name) values ('W01', '甲签收员')"));
        exec(QStringLiteral("insert into lib_worker (wkr_no, wkr_name) values ('W02', '乙签收员')"));
        // The first ten characters are the date without the time. It comes from the server because
        // handover dates are compared with it, and the test machine's own date could differ.
        today = LIB_GetServerDate().left(10);
    }
    void TearDown() override
    {
        // The window goes before the base class takes down its set-up. When no test opened one, or
        // it is already deleted, the pointer is null and the delete does nothing.
        delete tw.data();
        searchtest::settle();
        LIB_UserSettings()->remove(QStringLiteral("OptSysParam/QK_blnPrintTrans"));
        g_blnPrintTrans = savedPrintTrans;
        CheckInDb::TearDown();
    }

    // An issue of the title's order line: its number.
    QString addIssue(const checkintest::Title &t, const QString &vol, const QString &issue,
        const QString &periType = QStringLiteral("0"))
    {
        // One counter feeds three columns: at 7 the id is 0000000007, cover_issue_total 107 and
        // peri_no 7, so the issues stay distinct.
        const QString id = QString::number(++lastIssueId).rightJustified(10, u'0');
        exec(QStringLiteral(
            "insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_vol, "
            "cover_issue, cover_issue_total, carrier_code, expect_date, aslack_date, publ_year, "
            "peri_no, finish_flag, peri_type, attachment) values ('%1', '%2', '%3', '%4', %5, %6, "
            "'%7', '001', '2024-01-01', '2099-12-31', '2024', %8, '0', '%9', '光盘')")
                 .arg(id, t.publ, t.year, t.no, LIB_SqlStr(vol), LIB_SqlStr(issue),
                     QString::number(100 + lastIssueId))
                 .arg(lastIssueId)
                 .arg(periType));
        return id;
    }

    static void addCopies(const QString &periId, const QList<Copy> &copies)
    {
        // An empty connDate is written as SQL NULL, not as an empty string, so queries that test
        // conn_date for null find the copy.
        for (const Copy &c : copies)
            exec(QStringLiteral(
                "insert into m_peri_item (peri_id, location, dis_location, item_no, item_stat, "
                "chk_date, wkr_no, conn_date) values ('%1', '%2', '%3', %4, '%5', '%6', '%7', %8)")
                     .arg(periId, c.location, c.place)
                     .arg(c.itemNo)
                     .arg(c.state, c.chkDate, c.worker,
                         c.connDate.isEmpty() ? QStringLiteral("NULL") : LIB_SqlStr(c.connDate)));
    }

    // "item_no:state:conn_date" of the issue's copies at the place, by number.
    static QStringList copies(const QString &periId, const QString &place = QStringLiteral("D1"))
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select item_no, item_stat, conn_date from m_peri_item where "
                                               "peri_id='%1' and dis_location='%2' order by item_no")
                                    .arg(periId, place),
                      r),
            0);
        QStringList out;
        // DbResult is read column first, then row. Copy 2 handed over on 2024-03-04 comes out as
        // 2:1:2024-03-04.
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1:%2:%3").arg(r.value(0, i).toInt()).arg(r.text(1, i), r.text(2, i));
        return out;
    }

    // Rows of one log type as MARC_REC_NO|DATA1|DATA2|DATA3, sorted by their data, so the expected
    // list does not depend on the order of logging.
    static QStringList logRows(const QString &code)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select MARC_REC_NO, DATA1, DATA2, DATA3 from LOG_DETL where "
                                               "LOG_TYPE='%1' order by DATA3, DATA2")
                                    .arg(code),
                      r),
            0)
            << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringList { r.text(0, i), r.text(1, i), r.text(2, i), r.text(3, i) }.join(u'|');
        return out;
    }

    // "titles/copies" of the workload job, empty when it has no row.
    static QString workload(const QString &job)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(
                      QStringLiteral("select kind, volume from wkr_job_qty where job_type='%1'").arg(job), r),
            0);
        if (r.rowCount == 0)
            return QString();
        return QStringLiteral("%1/%2").arg(r.value(0, 0).toInt()).arg(r.value(1, 0).toInt());
    }

    // --- the window ---------------------------------------------------------------------

    void openTrans()
    {
        tw = new frmNewTrans;
        ASSERT_EQ(tw->intLoad(), 0);
        tw->resize(1280, 760);
        tw->show();
        // A failed ASSERT leaves only this helper, not the calling test. The window has to be
        // active before keys are sent, as keyboard focus depends on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tw));
        searchtest::settle();
    }

    void clickPlace(const QString &name)
    {
        const QList<QListWidgetItem *> items = tw->lstLoca->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(
            tw->lstLoca->viewport(), Qt::LeftButton, {}, tw->lstLoca->visualItemRect(items[0]).center());
        searchtest::settle();
    }

    void clickTab(int tab)
    {
        QTest::mouseClick(tw->sstType, Qt::LeftButton, {}, tw->sstType->tabRect(tab).center());
        searchtest::settle();
    }

    void clickButton(QWidget *b)
    {
        clickOn(b);
        searchtest::settle();
    }

    // Types the text into the search box and presses Enter.
    void typeSearch(const QString &text)
    {
        tw->txtSearch->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    // Ticks grid row `row` with a click on its tick cell.
    void tick(int row)
    {
        clickCell(tw->spdDetail, kTransTick, row);
        searchtest::settle();
    }

    // The rows of the grid as "copies@chk_date@conn_date" (columns 8, 20, 19).
    QStringList gridRows() const
    {
        QStringList out;
        for (int r = 1; r <= tw->spdDetail->maxRows(); ++r)
            out << QStringLiteral("%1@%2@%3")
                       .arg(tw->spdDetail->text(kTransCopies, r), tw->spdDetail->text(kTransChkDate, r),
                           tw->spdDetail->text(kTransConnDate, r));
        return out;
    }

    // The grid row of the first match: list index 1 gives row 2, as grid rows count from 1. When
    // nothing matches, indexOf gives -1 and the result is 0, which is no row of gridRows.
    int rowOf(const QString &copiesAtDates) const { return int(gridRows().indexOf(copiesAtDates)) + 1; }

    QPointer<frmNewTrans> tw;
    QString today;
    bool savedPrintTrans = true;
};

} // namespace handovertest
