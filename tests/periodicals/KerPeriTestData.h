/*
 * Builds a small set of core periodicals in the test database, opens the window on it and drives
 * that window through real clicks and keys. A test first fills the tables with addCoreTitles or
 * the single add helpers, then calls openWindow, because the window reads its years and levels
 * when it loads. The action helpers run pending events after each input, so the reading helpers
 * see the finished state. Those turn grid rows, combo entries and the order row into short strings
 * that a test compares in one step. The fixture holds the open window in frame, through which the
 * helpers reach its forms, and collects message texts in boxes.
 */
#pragma once
// Core-periodical levels with their marked titles, order catalogues of two years with the
// titles' order items, and the core-periodicals window opened on them.

#include "../ordering/TitleSearchTestData.h"

#include "foundation/WindowHelpers.h"
#include "periodicals/frmKerPeriDetail.h"
#include "periodicals/frmKerPeriList.h"
#include "periodicals/frmKerPeriTree.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/QStringPrinter.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace keperitest {

using catalogtest::exec;

// One order item: distributor, year batch, subscription number.
struct Item
{
    // year is a batch of six digits such as "202401", whose first four are the order year. The
    // texts are read as Latin-1, so they must stay plain ASCII.
    const char *publ, *year, *no;
};

class KerPeriDb : public searchtest::TitleSearchDb
{
protected:
    // A condition kept by an earlier window would decide what cmbCondition shows, so each test
    // starts without the saved group.
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        catalogtest::setSearchPaths();
        LIB_UserSettings()->remove(QStringLiteral("KerPeriList"));
    }
    void TearDown() override
    {
        // The window goes before the database fixture is torn down. A test may have deleted it
        // already; the pointer is then null and the delete does nothing. The settings are removed
        // afterwards because a closing window writes its condition there.
        delete frame.data();
        searchtest::settle();
        LIB_UserSettings()->remove(QStringLiteral("KerPeriList"));
        TitleSearchDb::TearDown();
    }

    static void addLevel(const QString &code, const QString &name)
    {
        // Code and name go into the statement as they are, so neither may contain a single quote.
        exec(QStringLiteral("insert into peri_level (level_code, level_name) values ('%1', '%2')")
                 .arg(code, name));
    }
    // The serials base data read again (the level names among them), the search paths kept.
    static void reloadBaseData()
    {
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        catalogtest::setSearchPaths();
    }
    static void mark(const QString &level, const QString &recNo)
    {
        exec(QStringLiteral("insert into kern_imp (level_code, marc_rec_no) values ('%1', '%2')")
                 .arg(level, recNo));
    }
    void addItems(const QString &recNo, const QList<Item> &items)
    {
        for (const Item &i : items) {
            const QString publ = QString::fromLatin1(i.publ), year = QString::fromLatin1(i.year);
            // A distributor and batch get their catalogue once, before their first item. This
            // matters for the window too, since its years come from the catalogues and not from
            // the items.
            if (!catalogues.contains(publ + year)) {
                ordertest::addCatalogue(publ, year);
                catalogues << publ + year;
            }
            // The number fills %3 in two places, as the subscription number and as the start of
            // the remark: A-5 gets the remark A-5说明. A test can thus tell from the remark whose
            // item is shown.
            exec(QStringLiteral(
                "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, peri_ord_qty, "
                "ord_flag, new_ord_flag, end_ord_flag, get_mode_code, carrier_code, publ_freq, money_code, "
                "kind_no, peri_price, peri_total_price, pay_date, remark, resp_wkr) values ('%1', '%2', "
                "'%3', "
                "'%4', 2, '0', '1', '0', '01', '001', 'f', '0001', 'G25', 12.5, 150, '2024-01-20', '%3说明', "
                "'T001')")
                     .arg(publ, year, QString::fromLatin1(i.no), recNo));
        }
    }

    // Levels 1 核心期刊, 2 重要期刊, 3 推荐期刊 (no titles) beside the start-up level 0.
    // A 中国图书馆学报 (levels 1 and 2): 2023 P1/202301/A-5; 2024 P1/202401/A-5, P1/202402/A-1,
    //   P2/202401/A-0.
    // B 图书情报工作 (level 1): 2023 P1/202301/B-1 only.
    // C 大学图书馆学报 (level 1): 2024 P2/202401/A-5, the number A has at P1.
    // E 情报学报 (level 2): never ordered.
    // G 图书馆论坛: ordered in 2024, no core periodical.
    // A mark of level 1 whose record does not exist.
    void addCoreTitles()
    {
        // The levels must be in the table before the base data is read again, and that must happen
        // before a window opens, or their names are missing from its lists.
        addLevel(QStringLiteral("1"), QStringLiteral("核心期刊"));
        addLevel(QStringLiteral("2"), QStringLiteral("重要期刊"));
        addLevel(QStringLiteral("3"), QStringLiteral("推荐期刊"));
        reloadBaseData();
        recA = addLibrary(
            { QStringLiteral("中国图书馆学报"), QStringLiteral("编辑部"), QStringLiteral("1005-1805") });
        recB = addLibrary(
            { QStringLiteral("图书情报工作"), QStringLiteral("编辑部"), QStringLiteral("0252-3116") });
        recC = addLibrary(
            { QStringLiteral("大学图书馆学报"), QStringLiteral("编辑部"), QStringLiteral("1002-1027") });
        recE = addLibrary(
            { QStringLiteral("情报学报"), QStringLiteral("编辑部"), QStringLiteral("1000-0135") });
        recG = addLibrary(
            { QStringLiteral("图书馆论坛"), QStringLiteral("编辑部"), QStringLiteral("1002-1167") });
        mark(QStringLiteral("1"), recA);
        mark(QStringLiteral("2"), recA);
        mark(QStringLiteral("1"), recB);
        mark(QStringLiteral("1"), recC);
        mark(QStringLiteral("2"), recE);
        // This mark has no title behind it, so a level listing that showed it would have one row
        // too many.
        mark(QStringLiteral("1"), QStringLiteral("9999999999"));
        // The items are inserted in another order than the search lists them: P2/202401 comes last
        // here but before P1/202402 there, so a missing sort shows up. The catalogue P2/202401
        // made here also serves C.
        addItems(recA,
            { { "P1", "202301", "A-5" }, { "P1", "202401", "A-5" }, { "P1", "202402", "A-1" },
                { "P2", "202401", "A-0" } });
        addItems(recB, { { "P1", "202301", "B-1" } });
        addItems(recC, { { "P2", "202401", "A-5" } });
        addItems(recG, { { "P1", "202401", "G-1" } });
    }

    void openWindow()
    {
        // The pointer is overwritten without deleting the window before, so a test that opens a
        // second window deletes the first one itself. Keys reach only the active window, hence the
        // wait.
        frame = new frmKerPeriList;
        frame->resize(1200, 760);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        searchtest::settle();
    }

    // --- what the user does -----------------------------------------------------------

    frmKerPeriDetail *detail() const { return frame->m_frmPeriDetail; }
    // The form is looked up at each call and not kept, so after a second load these helpers work
    // on the new tree form.
    frmKerPeriTree *pane() const { return frame->m_frmKerPeriTree; }
    QTreeWidget *tree() const { return pane()->trvYearTree; }
    SpdGrid *titles() const { return detail()->spdPeriInfo; }
    SpdGrid *orders() const { return detail()->spdOrderInfo; }
    DockCommand *tool(const char *key) const { return frame->dsMain->command(QString::fromLatin1(key)); }

    void clickNode(const QString &key)
    {
        QTreeWidgetItem *n = pane()->node(key);
        ASSERT_TRUE(n) << key.toStdString();
        // A level node under a collapsed year cannot be clicked, so the year is opened first.
        if (n->parent())
            n->parent()->setExpanded(true);
        searchtest::settle();
        searchtest::clickNode(tree(), n);
    }
    static void clickTool(DockFrame *f, const char *key)
    {
        DockCommand *c = f->command(QString::fromLatin1(key));
        ASSERT_TRUE(c) << key;
        QWidget *button = f->toolBar(QStringLiteral("tbToolBar"))->widgetForAction(c);
        ASSERT_TRUE(button) << key;
        // A click on a disabled button would do nothing and the test would fail later for no
        // visible reason, so the state is checked here.
        ASSERT_TRUE(c->isEnabled()) << key;
        clickOn(button);
        searchtest::settle();
    }
    void clickFrameTool(const char *key) { clickTool(frame->dsMain, key); }
    void clickPaneTool(const char *key) { clickTool(pane()->dsTree, key); }
    void chooseTool(const char *key, const QString &entry)
    {
        QComboBox *box = tool(key)->comboBox();
        ASSERT_TRUE(box) << key;
        // chooseEntry is not told which box to use; the entry goes to the one with the focus. The
        // focus stays there afterwards, which the test of Enter in a combo relies on.
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry))
            << key << " " << entry.toStdString() << " among " << comboItems(key).join(u',').toStdString();
        searchtest::settle();
    }
    // The text typed into the search box, then Enter.
    void searchFor(const QString &text)
    {
        QLineEdit *box = tool("edtSearch")->lineEdit();
        ASSERT_TRUE(box);
        // The text and the Enter go to the focused widget. An empty text still sends Enter, so the
        // search then runs by year and level alone.
        box->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    // --- what the window shows ---------------------------------------------------------

    // The title rows as "flag|title|record", the record as A, B, C, E or G.
    QStringList titleRows() const
    {
        QStringList out;
        for (int r = 1; r <= titles()->maxRows(); ++r)
            out << titles()->text(kKpOrdered, r) + u'|' + titles()->text(kKpTitle, r) + u'|'
                    + letterOf(titles()->text(kKpRecNo, r));
        return out;
    }
    // The search's rows as "record:distributor/batch/number:level".
    QStringList foundRows() const
    {
        // Grid rows and columns count from 1. A hit reads like "A:P1/202301/A-5:核心期刊".
        QStringList out;
        for (int r = 1; r <= titles()->maxRows(); ++r)
            out << letterOf(titles()->text(kKpRecNo, r)) + u':' + titles()->text(kKpPublCode, r) + u'/'
                    + titles()->text(kKpOrdYear, r) + u'/' + titles()->text(kKpAsordNo, r) + u':'
                    + titles()->text(kKpLevel, r);
        return out;
    }
    // The order row as "distributor name/batch/number", "" when blank.
    QString orderRow() const
    {
        // A grid without its one row gives "rows=0" and not "", so a vanished row cannot pass for
        // a blank one. Blank means that every column is empty, not just the three returned below.
        if (orders()->maxRows() != 1)
            return QStringLiteral("rows=") + QString::number(orders()->maxRows());
        QStringList cells;
        for (int c = 1; c <= orders()->maxCols(); ++c)
            cells << orders()->text(c, 1);
        if (cells.join(QString()).isEmpty())
            return QString();
        return orders()->text(kKoPubl, 1) + u'/' + orders()->text(kKoOrdYear, 1) + u'/'
            + orders()->text(kKoAsordNo, 1);
    }
    QString letterOf(const QString &recNo) const
    {
        // The two lists run in parallel and the loop bound is their length, so a further title
        // must be added to all three. An unknown record keeps its number behind the "?" to make a
        // failure readable.
        const QString recs[] = { recA, recB, recC, recE, recG };
        const char *letters = "ABCEG";
        for (int i = 0; i < 5; ++i)
            if (recs[i] == recNo)
                return QString(QChar::fromLatin1(letters[i]));
        return QStringLiteral("?") + recNo;
    }
    QStringList comboItems(const char *key) const
    {
        QStringList out;
        DockCommand *c = tool(key);
        for (int i = 0; i < c->itemCount(); ++i)
            out << c->itemText(i) + u'=' + c->itemKey(i);
        return out;
    }

    // Becomes null when the window is deleted, by the test or by a document that held it.
    QPointer<frmKerPeriList> frame;
    QString recA, recB, recC, recE, recG;
    // Distributor and batch joined, such as "P1202401", for each catalogue that addItems has made
    // in this test.
    QStringList catalogues;
    platform::MessageBoxAnswerer boxes;
};

} // namespace keperitest
