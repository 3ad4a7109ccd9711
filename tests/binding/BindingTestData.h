/*
 * Prepares the tables for a binding run and drives the binding window through its tools, lists and
 * sheets as a user would. The fixture saves a group of global settings, sets fixed values and adds
 * two binders, a book size and a price; afterwards it deletes the window and puts the settings
 * back. Titles, issues and copies go in through the data helpers, and the window helpers work on
 * the window that openBind creates, so openBind has to come before them. Actions end by letting
 * the window settle, so that the next check sees their result. Query and grid helpers return rows
 * as text joined with a bar, ready to compare.
 */
#pragma once
// Sent order lines with issues and checked-in copies, binders, a book size and its binding
// price, for the binding window's tests, and the window opened as the dispatcher opens it.

#include "../handover/HandoverTestData.h"

#include "binding/BindingData.h"
#include "binding/frmOldBind.h"
#include "binding/frmOldBindBatch.h"
#include "foundation/CodeTables.h"
#include "platform/DockFrame.h"
#include "platform/Twips.h"
#include "support/NamedControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>

namespace bindingtest {

using catalogtest::exec;
using platform::MessageBoxAnswerer;

class BindingDb : public handovertest::HandoverDb
{
protected:
    void SetUp() override
    {
        HandoverDb::SetUp();
        // The window remembers its choices under this key from one opening to the next. Without
        // the removal a test would start with those of an earlier one.
        LIB_UserSettings()->remove(QStringLiteral("OldBind"));
        savedBindYear = g_blnBindYear;
        savedVol = g_strCustomVol;
        savedNo = g_strCustomNo;
        savedPos = g_strPosition;
        savedCarrier = g_strCarrierCode;
        g_blnBindYear = true;
        // The ranges the tests expect, such as 5卷1-12期, are written with these two words.
        g_strCustomVol = QStringLiteral("卷");
        g_strCustomNo = QStringLiteral("期");
        g_strPosition = QStringLiteral("1");
        g_strCarrierCode.clear();
        savedFilter = g_intFilterType[2];
        g_intFilterType[2] = 0;
        exec(QStringLiteral(
            "insert into bookbinder (bookbinder_code, bookbinder_name) values ('01', '甲装订厂')"));
        exec(QStringLiteral(
            "insert into bookbinder (bookbinder_code, bookbinder_name) values ('02', '乙装订厂')"));
        exec(QStringLiteral("insert into book_size (book_size_code, book_size_name) values ('S1', '16开')"));
        // The price holds for binder 01 with size S1 and is part of a volume's total: 12 issues at
        // 12.5 plus 5 make the 155.00 the tests expect. Binder 02 has no price row.
        exec(QStringLiteral(
            "insert into bind_price (bookbinder_code, book_size_code, bind_price) values ('01', 'S1', 5)"));
    }
    void TearDown() override
    {
        // The window goes while the test's settings still hold and before the base fixture is torn
        // down. After closeBind, or when no window was opened, the pointer is null and the delete
        // does nothing.
        delete bw.data();
        searchtest::settle();
        g_blnBindYear = savedBindYear;
        g_strCustomVol = savedVol;
        g_strCustomNo = savedNo;
        g_strPosition = savedPos;
        g_strCarrierCode = savedCarrier;
        g_intFilterType[2] = savedFilter;
        HandoverDb::TearDown();
    }

    // A title at L1/D1 with `perVolume` issues a volume and `kept` kept issues: its record.
    QString addBindTitle(
        checkintest::Title &t, const QString &no, const QString &title, int perVolume, int kept)
    {
        t.no = no;
        t.title = title;
        // The last digit is the length of the order number: A1 gives 1234-5672 and N5:A gives
        // 1234-5674. Numbers of equal length share an ISSN.
        t.issn = QStringLiteral("1234-567") + QString::number(no.size() % 10);
        t.subscribers = { { QStringLiteral("L1"), 3, { { QStringLiteral("D1"), QStringLiteral("K-1") } } } };
        // This comes before the two updates, which find their rows by the order number.
        const QString rec = addSentTitle(t);
        exec(QStringLiteral(
            "update m_peri_ord_detl set bind_item_qty=%1, book_size_code='S1' where asord_no='%2'")
                 .arg(perVolume)
                 .arg(no));
        exec(QStringLiteral(
            "update m_peri_chk_cfg set issue_keep_qty=%1, color='红', frame='精装' where asord_no='%2'")
                 .arg(kept)
                 .arg(no));
        return rec;
    }

    // Issues 1..count of volume 5 with `copies` copies each at L1/D1: their numbers.
    QStringList addRun(
        const checkintest::Title &t, int count, int copies, const QString &vol = QStringLiteral("5"))
    {
        QStringList ids;
        // Issues and copies both count from 1, so addRun(t, 26, 1) makes issues 1 to 26 with copy
        // 1 of each. The ids come back in issue order.
        for (int i = 1; i <= count; ++i) {
            const QString id = addIssue(t, vol, QString::number(i));
            QList<handovertest::Copy> list;
            for (int c = 1; c <= copies; ++c)
                list << handovertest::copyOf(c);
            addCopies(id, list);
            ids << id;
        }
        return ids;
    }

    static void addBatch(const QString &binder, const QString &batch)
    {
        // The row is written directly, without the batch dialog. The tests do this before openBind
        // and then find the batch current in the window.
        exec(QStringLiteral(
            "insert into m_bind_batch_lst (bookbinder_code, bind_batch_no, send_bind_date) values "
            "('%1', '%2', '2024-05-01')")
                 .arg(binder, batch));
    }

    static QString one(const QString &sql)
    {
        DbResult r;
        // EXPECT is used because ASSERT needs a function that returns nothing.
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.text(0, 0);
    }

    static QStringList column(const QString &sql)
    {
        DbResult r;
        // Rows come in the order of the query, so a query that can give several rows needs an
        // order by before its result is compared as a list.
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c)
                cells << r.text(c, i);
            out << cells.join(u'|');
        }
        return out;
    }

    // --- the window ---------------------------------------------------------------------

    void openBind()
    {
        bw = new frmOldBind;
        // A failed ASSERT leaves this helper, not the test that called it. Keys reach the active
        // window, hence the wait for activation below.
        ASSERT_EQ(bw->intLoad(), 0);
        bw->resize(1400, 900);
        bw->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bw));
        searchtest::settle();
    }

    void closeBind()
    {
        // The window is closed before it is deleted, as when a user leaves it. The reopening test
        // depends on the choices being remembered after this.
        bw->close();
        delete bw.data();
        searchtest::settle();
    }

    DockCommand *tool(const char *key) const { return bw->tool(key); }

    void clickTool(const char *key)
    {
        DockCommand *c = tool(key);
        ASSERT_TRUE(c) << key;
        // The tools are spread over two frames, so the key is looked up in the upper one first and
        // otherwise taken from the other.
        DockFrame *frame = bw->dsSingle->command(QString::fromLatin1(key)) ? bw->dsSingle : bw->dsBind;
        QWidget *w = frame->toolBar(QStringLiteral("tbToolBar"))->widgetForAction(c);
        ASSERT_TRUE(w) << key;
        clickOn(w);
        searchtest::settle();
    }

    // The entry of a combo tool chosen with the keys.
    void chooseTool(const char *key, const QString &entry)
    {
        QComboBox *box = tool(key)->comboBox();
        ASSERT_TRUE(box) << key;
        bw->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bw));
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << key << " " << entry.toStdString();
        searchtest::settle();
    }

    // Text typed into the search box, then Enter.
    void search(const QString &text)
    {
        QComboBox *box = tool("cmbContent")->comboBox();
        ASSERT_TRUE(box);
        box->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    void clickPlace(const QString &name)
    {
        ASSERT_TRUE(clickListItem(bw->lstLoca, name)) << name.toStdString();
        searchtest::settle();
    }

    void clickSheetTab(int sheet)
    {
        auto *tabs = bw->spdSingle->findChild<QTabBar *>();
        ASSERT_TRUE(tabs);
        // Sheets count from 1 and tabs from 0.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet - 1).center());
        searchtest::settle();
    }

    void typeCopies(const QString &text)
    {
        bw->txtBindNum->setFocus();
        searchtest::settle();
        retype(text);
        searchtest::settle();
    }

    // The cells of a sheet's row, columns 1 on.
    QStringList sheetRow(int sheet, int row) const
    {
        // setSheet chooses the sheet that text reads, which need not be the one in front. Setting
        // it back to the active sheet keeps later reads on what the user sees.
        bw->spdSingle->setSheet(sheet);
        QStringList out;
        for (int c = 1; c <= bw->spdSingle->maxCols(); ++c)
            out << bw->spdSingle->text(c, row);
        bw->spdSingle->setSheet(bw->spdSingle->activeSheet());
        return out;
    }

    int sheetRows(int sheet) const
    {
        bw->spdSingle->setSheet(sheet);
        const int n = bw->spdSingle->maxRows();
        bw->spdSingle->setSheet(bw->spdSingle->activeSheet());
        return n;
    }

    // "bind_no|year|range|price|issues" of the rows of spdBind.
    QStringList bindRows() const
    {
        QStringList out;
        // Column 0, the row header, comes first, so a row reads 1|B70001|2024|5卷1-12期|155.00|12.
        for (int r = 1; r <= bw->spdBind->maxRows(); ++r)
            out << QStringList { bw->spdBind->text(0, r), bw->spdBind->text(1, r), bw->spdBind->text(3, r),
                bw->spdBind->text(4, r), bw->spdBind->text(5, r), bw->spdBind->text(8, r) }
                       .join(u'|');
        return out;
    }

    // A QPointer turns null when the window is deleted, which lets TearDown follow closeBind
    // without a second delete.
    QPointer<frmOldBind> bw;
    bool savedBindYear = true;
    QString savedVol, savedNo, savedPos, savedCarrier;
    int savedFilter = 0;
};

} // namespace bindingtest
