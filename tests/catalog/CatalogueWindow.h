/*
 * Puts the catalogue window on a test database and drives it with synthetic mouse and key events,
 * so that the tests pass through the same event handlers as a user's input. SetUp prepares the
 * database, the code tables, some process-wide settings and a template file before it creates the
 * window; TearDown takes the window away first and then puts the settings back. The helpers find a
 * widget, a cell or a tree node, send the input and run the event loop, so that a caller can check
 * the outcome on its next line.
 */
#pragma once
// The catalogue window opened on a test database, with the clicks and typing a user gives it.

#include "CatalogueTestData.h"

#include "catalog/frmCataFindText.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataNewCata.h"
#include "catalog/frmCataTree.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/LibEnv.h"
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/Codec.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace catalogtest {

// The second pass takes up events still queued after the first, such as those posted while a click
// was being handled.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A null widget is reported here but ends only this helper: a fatal assertion returns from the
// function it stands in, and the calling test runs on. The click lands in the centre, at (15, 10)
// for a 30 by 20 button.
inline void clickWidget(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    settle();
}

// A key to the focused widget, and the window's reaction to it.
inline void key(Qt::Key k)
{
    pressKey(k);
    settle();
}

class CatalogueWindowTest : public CatalogueDb
{
protected:
    // The window is created last, so that it loads with the code tables, the template folder and
    // the cleared settings already in place.
    void SetUp() override
    {
        CatalogueDb::SetUp();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT money_code, money_name FROM money_type ORDER BY money_code"),
                g_varCFMoney),
            0);
        // This global and the path below outlive the test, so their old values are kept for
        // TearDown. With '$' set here, a test types a subfield as "$a" followed by its data.
        oldRep = g_intSubIdRep;
        g_intSubIdRep = '$';
        oldTemplates = g_strSysPath[9];
        // QTemporaryDir::path() ends without a slash, so one is added to make it a folder prefix.
        g_strSysPath[9] = folder.path() + u'/';
        // a Chinese serial worksheet with its leader and a number field only
        QFile t(folder.filePath(QStringLiteral("期刊.C11")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        // The record goes to disk as GBK bytes, closed by CR LF. Its number field 001 holds ten
        // blanks.
        t.write(codec::toGbk(marctest::isoText({ { "001", QString(10, u' ') } }, QStringLiteral("nas0 22")))
            + "\r\n");
        t.close();
        // Settings stored by an earlier run would make the outcome depend on what ran before.
        LIB_UserSettings()->remove(QStringLiteral("CataLog"));
        LIB_UserSettings()->remove(QStringLiteral("CataList"));
        w = new frmCataLog;
        w->resize(1200, 700);
        w->show();
        // Key presses go to the active window, so nothing is typed before this one is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
    }
    void TearDown() override
    {
        // The window goes before the globals and the database, so whatever it does while closing
        // still finds them. The QPointer is null if a test has already destroyed the window, and
        // deleting null does nothing.
        delete w.data();
        settle();
        g_intSubIdRep = oldRep;
        g_strSysPath[9] = oldTemplates;
        CatalogueDb::TearDown();
    }

    // Gives the widget the tool bar made for a command, or null for an unknown key; clickWidget
    // turns that null into a test failure.
    QWidget *tool(const char *key) const
    {
        DockCommand *c = w->command(QString::fromLatin1(key));
        return c ? w->toolBar(QStringLiteral("tbToolBar"))->widgetForAction(c) : nullptr;
    }
    void clickTool(const char *key) { clickWidget(tool(key)); }
    // A dialog the tool opened has closed: the window is active again.
    void clickTreeTool(QAction *a)
    {
        // A modal dialog opened by this click runs inside it, so a test queues its answer with
        // answerHeaderDialog before it calls this method.
        clickWidget(tree()->tbToolBar->widgetForAction(a));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return w->isActiveWindow(); }));
    }
    frmCataTree *tree() const { return w->tree(); }
    frmCataList *list() const { return w->m_frmCurCataList; }
    // The text of the position box as "row/rows", for example "2/3", and "0/0" for an empty list.
    QString position() const { return w->command(QStringLiteral("edtDataSet"))->toolText(); }

    QTreeWidgetItem *node(const QString &key) const { return tree()->nodeByKey(key); }
    void clickNode(QTreeWidgetItem *n)
    {
        ASSERT_NE(n, nullptr);
        QTreeWidget *t = tree()->trvAsordCata;
        t->scrollToItem(n);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(n).center());
        settle();
    }
    void clickRow(int row)
    {
        clickCell(list()->spdBookInfo, 4, row);
        settle();
    }
    // Types into a cell of the entry row as a user: click, F2, over the text, Enter.
    void typeEntryCell(int col, const QString &text)
    {
        // The entry grid is used with its row 1 only; col picks the value to change.
        clickCell(list()->spdAsordInfo, col, 1);
        settle();
        key(Qt::Key_F2);
        // Ctrl+A selects the old content, so the typed text replaces it instead of being added to
        // it.
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeText(text);
        key(Qt::Key_Return);
    }
    // Chooses an item of a list cell of the entry row as a user: click, F2, arrows, Enter.
    void chooseEntryItem(int col, const QString &name)
    {
        clickCell(list()->spdAsordInfo, col, 1);
        settle();
        key(Qt::Key_F2);
        ASSERT_TRUE(chooseEntry(name)) << name.toStdString();
        key(Qt::Key_Return);
    }
    // The find dialog opened from the context menu of a title row.
    frmCataFindText *openFindDialog(int row)
    {
        SpdGrid *g = list()->spdBookInfo;
        // Callers count title rows from 1 but the model counts from 0: row 1 becomes model row 0.
        QTest::mouseClick(
            g->viewport(), Qt::RightButton, {}, g->visualRect(g->model()->index(row - 1, 3)).center());
        settle();
        QMenu *menu = w->menu(QStringLiteral("mnuContextMenu"));
        // ADD_FAILURE with a null return is used because the ASSERT macros need a function that
        // returns void. The caller has to check the pointer.
        if (!menu || !menu->isVisible()) {
            ADD_FAILURE() << "no context menu";
            return nullptr;
        }
        QAction *find = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("查找文本"))
                find = a;
        if (!find) {
            ADD_FAILURE() << "no find command in the context menu";
            return nullptr;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(find).center());
        settle();
        frmCataFindText *dlg = w->findDialog();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        return dlg;
    }
    // One field typed through the add-field command: tag, indicators and data cell by cell.
    void typeField(const QString &tag, const QString &ind, const QString &data)
    {
        clickTool("cmdMarcAdd");
        // Without an open editor the tag would be typed to no cell, so the helper stops here.
        ASSERT_TRUE(list()->ws->vsfBM->isEditing());
        typeText(tag);
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        // An empty ind leaves the indicator cell as it is, but the Right key below is still needed
        // to reach the data cell. Two blanks are not empty and are typed.
        if (!ind.isEmpty()) {
            typeText(ind);
            key(Qt::Key_Return);
        }
        key(Qt::Key_Right);
        typeText(data);
        key(Qt::Key_Return);
    }
    // Answers the header dialog once it is shown: types the batch, deadline and remark and
    // clicks OK (or Cancel).
    void answerHeaderDialog(
        const QString &batch, const QString &deadline, const QString &remark, bool ok = true)
    {
        // The caller's click blocks while the modal dialog is open, so the answer is queued first
        // and runs in the dialog's own event loop. The lambda copies its arguments because it runs
        // after this method has returned. If no header dialog is open by then, it does nothing and
        // the test's later checks show it.
        QTimer::singleShot(0, [=] {
            auto *dlg = dynamic_cast<frmCataNewCata *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg)
                || !QTest::qWaitFor([dlg] { return dlg->isActiveWindow(); }))
                return;
            const struct
            {
                QLineEdit *box;
                QString text;
            } boxes[] = { { dlg->txtCataNo, batch }, { dlg->txtAsordEndDate, deadline },
                { dlg->txtRemark, remark } };
            for (const auto &b : boxes) {
                QTest::mouseClick(b.box, Qt::LeftButton);
                pressKey(Qt::Key_A, Qt::ControlModifier);
                pressKey(Qt::Key_Delete);
                typeText(b.text);
            }
            QTest::mouseClick(ok ? dlg->cmdOk : dlg->cmdCancel, Qt::LeftButton);
            // a refused save leaves the dialog open: the test's user gives up then
            QTimer::singleShot(0, [] {
                if (auto *still = dynamic_cast<frmCataNewCata *>(QApplication::activeModalWidget()))
                    QTest::mouseClick(still->cmdCancel, Qt::LeftButton);
            });
        });
    }

    // The names come in the order of cataModeCommands(), so an expected list has to use that order
    // too.
    QStringList enabledOfModeCommands() const
    {
        QStringList on;
        for (const QString &k : cataModeCommands())
            if (w->command(k)->isEnabled())
                on << k;
        return on;
    }
    QStringList hiddenOfModeCommands() const
    {
        QStringList off;
        for (const QString &k : cataModeCommands())
            if (!w->command(k)->isVisible())
                off << k;
        return off;
    }
    QStringList checkedToggles() const
    {
        QStringList on;
        for (const char *k : { "cmdMultiSelect", "cmdSelectAll", "cmdMarcSimpl", "cmdSwitch" })
            if (w->command(QString::fromLatin1(k))->checkedValue() == 1)
                on << QString::fromLatin1(k);
        return on;
    }

    // Removes itself and the template in it when the fixture is destroyed.
    QTemporaryDir folder;
    QPointer<frmCataLog> w;
    int oldRep = 0;
    QString oldTemplates;
};

} // namespace catalogtest
