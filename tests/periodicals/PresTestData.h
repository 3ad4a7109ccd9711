/*
 * Seeds a test database with units and items, drives the two windows through their own widgets,
 * and turns what they show into strings that a test can compare. A test adds its rows, calls
 * openWindow or openDept, acts through the click, choose and type helpers, and reads the result
 * back from the grid, the tree or the toggles. The helpers for the gift window go through frame,
 * so openWindow has to come first. The code lists are globals shared with the windows; SetUp
 * replaces them, and TearDown deletes the windows before it puts the money list back.
 */
#pragma once
// Partner units of gifts and exchanges and the items received from them, the code lists the
// editor offers, and the gift window and the partner-unit window opened on them.

#include "LabelTestData.h"

#include "periodicals/PresData.h"
#include "periodicals/frmPresDept.h"
#include "periodicals/frmPresInDetail.h"
#include "periodicals/frmPresInList.h"
#include "periodicals/frmPresInTree.h"

namespace prestest {

using catalogtest::exec;
using labeltest::rowsOf;

// Runs the steps once a modal dialog of type T (a class without its own meta-object) is up
// and has the focus, looking for it at every turn of the event loop for as long as owner lives.
template <typename T> void whenDialogShown(QObject *owner, std::function<void(T *)> steps)
{
    // Owned by owner, so the search ends with it if the dialog does not appear. Call this before
    // the action that opens the dialog: a modal exec() blocks its caller, but its own event loop
    // keeps this timer firing.
    auto *look = new QTimer(owner);
    look->setInterval(0);
    QObject::connect(look, &QTimer::timeout, look, [look, steps] {
        // qobject_cast would need T to have a meta-object, hence dynamic_cast.
        auto *d = dynamic_cast<T *>(QApplication::activeModalWidget());
        // activeModalWidget() can name the dialog before it is the active window with the focus
        // inside it, and key presses sent then could miss it. With no focus widget, isAncestorOf
        // gets null and returns false, so the search goes on.
        if (!d || !d->isActiveWindow() || !d->isAncestorOf(QApplication::focusWidget()))
            return;
        // Stopped before the steps run, because they may spin the event loop and would otherwise
        // be started again. deleteLater, not delete, since this lambda belongs to the timer's own
        // connection.
        look->stop();
        look->deleteLater();
        steps(d);
    });
    look->start();
}

// A received item: number, unit, kind, trans_flag, title, ISSN.
struct Item
{
    // UTF-8 text. In the rows below kind is "0" for a gift and "2" for an exchange, and trans is
    // "1" once dealt.
    const char *docId, *unit, *kind, *trans, *title, *issn;
};

class PresDb : public searchtest::TitleSearchDb
{
protected:
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        codes = std::make_unique<ordertest::OrderCodeTablesScope>();
        // Has to be saved before the assignment below overwrites it.
        savedCFMoney = g_varCFMoney;
        g_varLanguage = ordertest::codeTable({ { "CHI", "中文" }, { "ENG", "英文" } });
        g_varCFMoney = g_varMoneyType;
        // Clears what an earlier run stored under this key, so that the window starts from its
        // defaults.
        LIB_UserSettings()->remove(QStringLiteral("PresInList"));
    }
    void TearDown() override
    {
        // The pointer is null if the test opened no window or the window is already destroyed;
        // deleting null does nothing.
        delete frame.data();
        delete dept.data();
        searchtest::settle();
        g_varCFMoney = savedCFMoney;
        codes.reset();
        // Repeated after the windows are gone, so that settings stored during the test do not
        // reach the next one.
        LIB_UserSettings()->remove(QStringLiteral("PresInList"));
        TitleSearchDb::TearDown();
    }

    static void addUnit(const QString &code, const QString &name, const QString &flag)
    {
        // The placeholders carry no quotes because LIB_SqlStr supplies the whole literal. The
        // three-argument arg() replaces in one pass, so a name containing "%3" is left as it is.
        exec(QStringLiteral(
            "insert into prsn_exch_unit (unit_code, unit_name, country_code, inout_flag) values "
            "(%1, %2, 'CN', %3)")
                 .arg(LIB_SqlStr(code), LIB_SqlStr(name), LIB_SqlStr(flag)));
    }
    static void addItems(const QList<Item> &items)
    {
        for (const Item &i : items)
            exec(QStringLiteral(
                "insert into prsn_exch_detl (doc_id, unit_code, prsn_exch_prop, trans_flag, "
                "book_or_peri, title, isbn_issn, country_code, lang_code, money_code, unit_price, "
                "vol_qty) values (%1, %2, %3, %4, '1', %5, %6, 'US', 'ENG', '0002', 12.5, 2)")
                     .arg(LIB_SqlStr(QString::fromUtf8(i.docId)), LIB_SqlStr(QString::fromUtf8(i.unit)),
                         LIB_SqlStr(QString::fromUtf8(i.kind)), LIB_SqlStr(QString::fromUtf8(i.trans)),
                         LIB_SqlStr(QString::fromUtf8(i.title)), LIB_SqlStr(QString::fromUtf8(i.issn))));
    }
    // U1 gives (flag 0), U2 exchanges (1), U3 does both (2).
    // U1: 0000000003 undealt, 0000000001 undealt, 0000000002 dealt, all gifts;
    // U3: 0000000004 gift, 0000000005 exchange, 0000000006 dealt exchange.
    static void addUnitsWithItems()
    {
        addUnit(QStringLiteral("U1"), QStringLiteral("中华书局"), QStringLiteral("0"));
        addUnit(QStringLiteral("U2"), QStringLiteral("东京大学"), QStringLiteral("1"));
        addUnit(QStringLiteral("U3"), QStringLiteral("国家图书馆"), QStringLiteral("2"));
        // 0000000003 goes in ahead of 0000000001, so insertion order and number order differ for
        // U1. U2 gets no items at all.
        addItems({ { "0000000003", "U1", "0", "0", "图书馆杂志", "1000-4254" },
            { "0000000001", "U1", "0", "0", "图书馆论坛", "1002-1167" },
            { "0000000002", "U1", "0", "1", "图书馆建设", "1004-325X" },
            { "0000000004", "U3", "0", "0", "文献", "1000-0437" },
            { "0000000005", "U3", "2", "0", "Library Journal", "0363-0277" },
            { "0000000006", "U3", "2", "1", "Library Trends", "0024-2594" } });
    }

    void openWindow()
    {
        frame = new frmPresInList;
        frame->resize(1300, 760);
        frame->show();
        // A failed ASSERT in a helper returns from the helper alone; the calling test carries on
        // unless it checks for the failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        searchtest::settle();
    }
    void openDept()
    {
        dept = new frmPresDept;
        dept->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dept));
        searchtest::settle();
    }

    // --- what the user does -----------------------------------------------------------

    frmPresInDetail *detail() const { return frame->m_frmPresInDetail; }
    frmPresInTree *pane() const { return frame->m_frmPresInTree; }
    QTreeWidget *tree() const { return pane()->trvYearTree; }
    SpdGrid *grid() const { return detail()->spdPresDetail; }
    DockCommand *tool(const char *key) const { return frame->dsMain->command(QString::fromLatin1(key)); }

    void clickNode(const QString &key)
    {
        QTreeWidgetItem *n = pane()->node(key);
        ASSERT_TRUE(n) << key.toStdString();
        // A row under a collapsed parent has no place on screen to click.
        if (n->parent())
            n->parent()->setExpanded(true);
        searchtest::settle();
        searchtest::clickNode(tree(), n);
    }
    void clickFrameTool(const char *key)
    {
        DockCommand *c = tool(key);
        ASSERT_TRUE(c) << key;
        QWidget *button = frame->dsMain->toolBar(QStringLiteral("tbToolBar"))->widgetForAction(c);
        ASSERT_TRUE(button) << key;
        // A click on a disabled button does nothing, so it is reported here and not as a puzzling
        // result later.
        ASSERT_TRUE(c->isEnabled()) << key;
        clickOn(button);
        searchtest::settle();
    }
    void chooseTool(const char *key, const QString &entry)
    {
        QComboBox *box = tool(key)->comboBox();
        ASSERT_TRUE(box) << key;
        // chooseEntry is passed the entry but not the box, so the focus is put on the box first.
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << key << " " << entry.toStdString();
        searchtest::settle();
    }
    void searchFor(const QString &text)
    {
        QLineEdit *box = tool("edtSearch")->lineEdit();
        ASSERT_TRUE(box);
        box->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }
    // The box clicked into and its text typed over.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        clickOn(box);
        ASSERT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
        retype(text);
        searchtest::settle();
    }

    // --- what the window shows ---------------------------------------------------------

    // The grid's rows as "number:dealt".
    QStringList gridRows() const
    {
        QStringList out;
        // Grid rows count from 1, so maxRows() is itself the last row.
        for (int r = 1; r <= grid()->maxRows(); ++r)
            out << grid()->text(kPcDocId, r) + u':' + grid()->text(kPcDealt, r);
        return out;
    }
    QStringList treeKeys() const
    {
        QStringList out;
        // The iterator also visits items under collapsed parents, so the result does not depend on
        // what is expanded.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            out << YearTreePane::keyOf(*it) + u'=' + (*it)->text(0);
        return out;
    }
    // The pressed state of the two show toggles, as "undealt/dealt".
    QString shown() const
    {
        return QStringLiteral("%1/%2")
            .arg(tool("cmdShowUnDeal")->checkedValue())
            .arg(tool("cmdShowDeal")->checkedValue());
    }
    static QString boxText(const QString &message) { return LIB_MsgShownText(message); }

    // QPointer turns null when its window is destroyed, which lets TearDown delete it without
    // checking.
    QPointer<frmPresInList> frame;
    QPointer<frmPresDept> dept;
    platform::MessageBoxAnswerer boxes;

private:
    // Held by pointer so that SetUp and TearDown decide when the scope begins and ends.
    std::unique_ptr<ordertest::OrderCodeTablesScope> codes;
    DbResult savedCFMoney;
};

} // namespace prestest
