#pragma once
// Sent order items for the check-in window's tests: library records with their index rows,
// order lines with subscribers and distribution places sent as the order window sends them,
// expected issues with copies at a subscriber, and the window opened on them.

#include "../ordering/OrderCodeTables.h"
#include "../ordering/TitleSearchTestData.h"

#include "checkin/frmNewCheck.h"
#include "checkin/frmNewSearch.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "ordering/OrdSendOrder.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace checkintest {

using catalogtest::exec;

struct Place
{
    QString place, label;
    int quota = 1;
};

struct Subscriber
{
    QString location;
    int copies = 1;
    QList<Place> places; // none: a subscriber that does not check in
};

struct Title
{
    QString publ = QStringLiteral("P1");
    QString year = QStringLiteral("202401");
    QString no;
    QString title;
    QString issn;
    QList<Subscriber> subscribers;
};

// One expected issue: its cover issue number, claim date, claim stop and the copies in.
struct Issue
{
    QString coverIssue;
    QString aslackDate = QStringLiteral("2099-12-31");
    QString finishFlag = QStringLiteral("0");
    int received = 0;
    QString periType = QStringLiteral("0");
};

class CheckInDb : public searchtest::TitleSearchDb
{
protected:
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        g_intChkSearchPathCnt = 3;
        oldAllLoca = g_varAllLoca;
        oldLocations = g_varLocations;
        oldUserLoca = g_varUserLoca;
        oldRight = g_varRight;
        const DbResult places = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "阅览室" },
            { "D1", "期刊库" }, { "D2", "现刊阅览" } });
        g_varAllLoca = places;
        g_varLocations = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "阅览室" } });
        // the worker serves the main library only
        g_varUserLoca = rightsTable({ QStringLiteral("L1") });
        g_varRight = rightsTable({ QStringLiteral("5026"), QStringLiteral("5041") });
        LIB_UserSettings()->remove(QStringLiteral("NewCheck"));
        LIB_UserSettings()->remove(QStringLiteral("NewSearch"));
    }
    void TearDown() override
    {
        delete w.data();
        searchtest::settle();
        g_varAllLoca = oldAllLoca;
        g_varLocations = oldLocations;
        g_varUserLoca = oldUserLoca;
        g_varRight = oldRight;
        TitleSearchDb::TearDown();
    }

    // The title's record, order line and subscribers, sent; every subscriber with places gets
    // its check-in settings completed (what saving its parameters does). The record number.
    QString addSentTitle(const Title &t)
    {
        const QString recNo = addLibrary({ t.title, QStringLiteral("作者"), t.issn });
        if (!catalogueAdded.contains(t.publ + t.year)) {
            ordertest::addCatalogue(t.publ, t.year);
            catalogueAdded << t.publ + t.year;
        }
        exec(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
                            "peri_ord_qty, ord_flag, new_ord_flag, end_ord_flag, get_mode_code, carrier_code, "
                            "publ_freq, peri_price, peri_total_price, remark, qty_of_year, aslack_ysno) values "
                            "('%1', '%2', '%3', '%4', 2, '0', '1', '0', '01', '001', 'f', 12.5, 150, '说明', 12, '1')")
                 .arg(t.publ, t.year, t.no, recNo));
        for (const Subscriber &s : t.subscribers) {
            exec(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                                "sub_peri_qty, chk_stat) values ('%1', '%2', '%3', '%4', %5, '%6')")
                     .arg(t.publ, t.year, t.no, s.location)
                     .arg(s.copies)
                     .arg(s.places.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")));
            for (const Place &p : s.places)
                exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                                    "dist_loca, dist_qty, label) values ('%1', '%2', '%3', '%4', '%5', %6, '%7')")
                         .arg(t.publ, t.year, t.no, s.location, p.place)
                         .arg(p.quota)
                         .arg(p.label));
        }
        OrdSendResult sent;
        EXPECT_EQ(intSendOrders({ OrdLineKey { t.publ, t.year, t.no } }, OrdLineKey { t.publ, t.year, t.no }, sent), 0)
            << g_strErrDesc.toStdString();
        exec(QStringLiteral("update m_peri_chk_cfg set finish_flag='1' where publ_code='%1' and peri_ord_year='%2' "
                            "and asord_no='%3'")
                 .arg(t.publ, t.year, t.no));
        return recNo;
    }

    // Expected issues of the line in display order, with their copies received at location.
    void addIssues(const Title &t, const QList<Issue> &issues, const QString &location = QStringLiteral("L1"))
    {
        for (int i = 0; i < issues.size(); ++i) {
            const Issue &is = issues[i];
            const QString id = QString::number(++lastIssueId).rightJustified(10, u'0');
            exec(QStringLiteral("insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, cover_vol, "
                                "cover_issue, cover_issue_total, carrier_code, expect_date, aslack_date, publ_year, "
                                "peri_no, finish_flag, peri_type) values ('%1', '%2', '%3', '%4', '5', '%5', '%6', "
                                "'001', '2024-01-01', '%7', '2024', %8, '%9', '%10')")
                     .arg(id, t.publ, t.year, t.no, is.coverIssue, QString::number(100 + i), is.aslackDate)
                     .arg(i + 1)
                     .arg(is.finishFlag, is.periType));
            for (int c = 1; c <= is.received; ++c)
                exec(QStringLiteral("insert into m_peri_item (peri_id, location, dis_location, item_no, item_stat) "
                                    "values ('%1', '%2', 'D1', %3, '0')")
                         .arg(id, location)
                         .arg(c));
        }
    }

    // From now on every update of an expected issue fails (a trigger of the test's database),
    // as a statement refused half-way through a command.
    void refuseIssueUpdates()
    {
        if (onPostgres()) {
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("CREATE FUNCTION t_refuse_issue_update() RETURNS trigger "
                                                           "AS $$ BEGIN RAISE EXCEPTION 'update refused'; END $$ "
                                                           "LANGUAGE plpgsql")));
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("CREATE TRIGGER t_refuse_issue_update BEFORE UPDATE ON "
                                                           "m_peri_chk_vol FOR EACH ROW EXECUTE FUNCTION "
                                                           "t_refuse_issue_update()")));
        } else {
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("CREATE TRIGGER t_refuse_issue_update BEFORE UPDATE ON "
                                                           "m_peri_chk_vol BEGIN SELECT RAISE(ABORT, 'update "
                                                           "refused'); END")));
        }
    }

    // The window docked in nothing, shown and loaded as the dispatcher loads it.
    void openWindow()
    {
        w = new frmNewCheck;
        ASSERT_EQ(w->intLoad(), 0) << g_strErrDesc.toStdString();
        w->resize(1200, 760);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        searchtest::settle();
    }

    // --- what the user does -----------------------------------------------------------

    void chooseWay(const QString &caption)
    {
        DockCommand *ways = w->dsMain->command(QStringLiteral("cmbOption"));
        QComboBox *box = ways->comboBox();
        ASSERT_TRUE(box);
        box->setFocus();
        ASSERT_TRUE(chooseEntry(caption)) << caption.toStdString();
        searchtest::settle();
    }

    // The options pane opened from its tool-bar button, an entry of one of its lists chosen
    // with the keys, and the pane closed again with Escape.
    void chooseOption(QComboBox *list, const QString &entry)
    {
        clickTool(w->dsMain, "tbMain", "scpSearch");
        list->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << entry.toStdString();
        pressKey(Qt::Key_Escape);
        searchtest::settle();
    }
    // Text typed into a box of the options pane, opened and closed as above.
    void typeOption(QLineEdit *box, const QString &text)
    {
        clickTool(w->dsMain, "tbMain", "scpSearch");
        box->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Escape);
        searchtest::settle();
    }

    // Text typed into the search box as a user or a scanner types it, then Enter.
    void search(const QString &text)
    {
        DockCommand *content = w->dsMain->command(QStringLiteral("cmbContent"));
        QWidget *box = content->comboBox() ? static_cast<QWidget *>(content->comboBox()) : content->lineEdit();
        ASSERT_TRUE(box);
        box->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    static void clickTool(DockFrame *frame, const char *bar, const char *key)
    {
        DockCommand *c = frame->command(QString::fromLatin1(key));
        ASSERT_TRUE(c) << key;
        QWidget *tool = frame->toolBar(QString::fromLatin1(bar))->widgetForAction(c);
        ASSERT_TRUE(tool) << key;
        clickOn(tool);
        searchtest::settle();
    }

    // A click on a sheet's tab of the issue grid.
    void clickSheetTab(int sheet)
    {
        auto *tabs = w->spdChkInfo->findChild<QTabBar *>();
        ASSERT_TRUE(tabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet - 1).center());
        searchtest::settle();
    }

    static void doubleClickCell(SpdGrid *grid, int col, int row)
    {
        const QModelIndex at = grid->model()->index(row - 1, col - 1);
        grid->scrollTo(at);
        const QPoint p = grid->visualRect(at).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
        searchtest::settle();
    }

    // --- what the window shows --------------------------------------------------------

    static QStringList column(SpdGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(col, r);
        return out;
    }

    // The titles listed, as subscription numbers.
    QStringList titlesListed() const { return column(w->spdMarcInfo, 3); }

    // The issues picked on the card sheet (blocks or painted) and selected on the list, from 1.
    QList<int> pickedCards() const
    {
        SpdGrid *g = w->spdChkInfo;
        const int was = g->sheet();
        g->setSheet(kCardSheet);
        QList<int> out;
        const int cols = g->maxCols();
        for (int i = 0; i < w->m_varChkInfo.rowCount; ++i) {
            const int r = i / cols + 1, c = i % cols + 1;
            bool inBlock = false;
            for (const QRect &b : g->selBlocks())
                inBlock = inBlock || b.contains(c, r);
            if (inBlock)
                out << i + 1;
        }
        g->setSheet(was);
        return out;
    }
    QList<int> selectedListRows() const
    {
        SpdGrid *g = w->spdChkInfo;
        const int was = g->sheet();
        g->setSheet(kListSheet);
        const QList<int> rows = g->selectedRows();
        g->setSheet(was);
        return rows;
    }
    QString listCell(int col, int row) const
    {
        SpdGrid *g = w->spdChkInfo;
        const int was = g->sheet();
        g->setSheet(kListSheet);
        const QString t = g->text(col, row);
        g->setSheet(was);
        return t;
    }
    QColor listColour(int row) const
    {
        SpdGrid *g = w->spdChkInfo;
        const int was = g->sheet();
        g->setSheet(kListSheet);
        const QColor c = g->foreColor(1, row);
        g->setSheet(was);
        return c;
    }

    QPointer<frmNewCheck> w;
    platform::MessageBoxAnswerer boxes;
    int lastIssueId = 0;
    QStringList catalogueAdded;

private:
    DbResult oldAllLoca, oldLocations, oldUserLoca, oldRight;
};

} // namespace checkintest
