#pragma once
// Sent order lines with issues and copies in the states the handover window leaves them, for
// the take-down and final-disposal windows' tests, and the windows opened on them as the
// dispatcher opens them.

#include "../handover/HandoverTestData.h"

#include "withdrawal/frmOldFinal.h"
#include "withdrawal/frmOldTakeDown.h"

#include <QLineEdit>
#include <QRadioButton>

namespace withdrawaltest {

using catalogtest::exec;
using handovertest::Copy;
using handovertest::copyOf;
using platform::MessageBoxAnswerer;

class WithdrawalDb : public handovertest::HandoverDb
{
protected:
    void SetUp() override
    {
        HandoverDb::SetUp();
        LIB_UserSettings()->remove(QStringLiteral("OldTakeDown"));
        LIB_UserSettings()->remove(QStringLiteral("OldTakedown"));
        LIB_UserSettings()->remove(QStringLiteral("OldFinal"));
    }
    void TearDown() override
    {
        delete dw.data();
        delete fw.data();
        searchtest::settle();
        LIB_UserSettings()->remove(QStringLiteral("OldTakeDown"));
        LIB_UserSettings()->remove(QStringLiteral("OldTakedown"));
        LIB_UserSettings()->remove(QStringLiteral("OldFinal"));
        HandoverDb::TearDown();
    }

    // A title of subscriber L1 at place D1 (shelf mark K-1); its record number.
    QString addTitle(checkintest::Title &t, const QString &no, const QString &title, const QString &issn,
        const QList<checkintest::Place> &places = { { QStringLiteral("D1"), QStringLiteral("K-1") } })
    {
        t.no = no;
        t.title = title;
        t.issn = issn;
        t.subscribers = { { QStringLiteral("L1"), 4, places } };
        return addSentTitle(t);
    }

    // The keep-count settings of the title's subscriber L1 and its order item.
    static void setKeepCount(const checkintest::Title &t, const QString &bindYsno, int keep, int bind)
    {
        exec(QStringLiteral("update m_peri_chk_cfg set bind_ysno='%1', issue_keep_qty=%2 where asord_no='%3'")
                 .arg(bindYsno)
                 .arg(keep)
                 .arg(t.no));
        exec(QStringLiteral("update m_peri_ord_detl set bind_item_qty=%1 where asord_no='%2'")
                 .arg(bind)
                 .arg(t.no));
    }

    // "item_no:state:remark" of the copies at the place, by number.
    static QStringList states(const QString &periId, const QString &place = QStringLiteral("D1"))
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select item_no, item_stat, remark from m_peri_item where "
                                               "peri_id='%1' and dis_location='%2' order by item_no")
                                    .arg(periId, place),
                      r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1:%2:%3").arg(r.value(0, i).toInt()).arg(r.text(1, i), r.text(2, i));
        return out;
    }

    // Every copy row as "peri_id/place/item_no:state:remark", and the log and workload rows:
    // what a pass that fails must leave as it was.
    static QString everything()
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select peri_id, dis_location, item_no, item_stat, remark from "
                                         "m_peri_item order by peri_id, location, dis_location, item_no"),
                r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1/%2/%3:%4:%5")
                       .arg(r.text(0, i), r.text(1, i))
                       .arg(r.value(2, i).toInt())
                       .arg(r.text(3, i), r.text(4, i));
        DbResult n;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select (select count(*) from LOG_DETL), (select count(*) from "
                                         "wkr_job_qty)"),
                n),
            0);
        return out.join(u'\n')
            + QStringLiteral("\nlog %1 work %2").arg(n.value(0, 0).toInt()).arg(n.value(1, 0).toInt());
    }

    // --- the windows --------------------------------------------------------------------

    void openDown()
    {
        dw = new frmOldTakeDown;
        ASSERT_EQ(dw->intLoad(), 0);
        dw->resize(1280, 760);
        dw->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dw));
        searchtest::settle();
    }

    void openFinal()
    {
        fw = new frmOldFinal;
        ASSERT_EQ(fw->intLoad(), 0);
        fw->resize(1280, 760);
        fw->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fw));
        searchtest::settle();
    }

    static void click(QWidget *w)
    {
        clickOn(w);
        searchtest::settle();
    }

    static void choosePlace(QListWidget *list, const QString &name)
    {
        ASSERT_TRUE(clickListItem(list, name)) << name.toStdString();
        searchtest::settle();
    }

    static void chooseIn(QComboBox *box, const QString &entry)
    {
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << entry.toStdString();
        searchtest::settle();
    }

    static void typeInto(QWidget *box, const QString &text)
    {
        box->setFocus();
        searchtest::settle();
        retype(text);
        searchtest::settle();
    }

    // Types the text into a window's one-cell search box (the click starts editing) without
    // pressing Enter.
    static void typeSearchBox(OneCellBox *box, const QString &text)
    {
        clickOn(box);
        searchtest::settle();
        retype(text);
        searchtest::settle();
    }

    // A count typed into a grid cell: a click on it, the text typed, Enter.
    static void typeCount(SpdGrid *grid, int col, int row, int count)
    {
        clickCell(grid, col, row);
        searchtest::settle();
        typeText(QString::number(count));
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    static void tickRow(SpdGrid *grid, int col, int row)
    {
        clickCell(grid, col, row);
        searchtest::settle();
    }

    // Column col of every grid row.
    static QStringList column(const SpdGrid *grid, int col)
    {
        QStringList out;
        for (int r = 1; r <= grid->maxRows(); ++r)
            out << grid->text(col, r);
        return out;
    }

    QPointer<frmOldTakeDown> dw;
    QPointer<frmOldFinal> fw;
};

} // namespace withdrawaltest
