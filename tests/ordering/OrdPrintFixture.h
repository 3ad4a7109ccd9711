#pragma once
// The order workspace opened from the main window on the catalogue P1 2024-01, for the
// tests of its printed lists, the place picker and the order mail: the commands clicked on
// the tool bar or picked from the print button's menu, modal dialogs handled when they
// open, and the print workbench read after it opened.

#include "OrdSendTestData.h"
#include "OrderCodeTables.h"
#include "OrderDbFixture.h"

#include "foundation/CodeTables.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "ordering/OrdCataTree.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/LoginWindows.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

namespace printfixture {

const QString kPubl = QStringLiteral("P1");
const QString kYear = QStringLiteral("202401");

class OrdWorkspaceTest : public DbTest
{
protected:
    QTemporaryDir settingsDir;
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    std::unique_ptr<ordertest::OrderCodeTablesScope> codes;
    frmOrdManager *w = nullptr;
    frmOrdList *list = nullptr;

    void SetUp() override
    {
        DbTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ordertest::run("DELETE FROM sys_comm_para WHERE sys_para_code='1'");
        ordertest::run("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('1', '测试图书馆')");
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        LoginState s;
        s.userNo = QStringLiteral("T001");
        LIB_TakeLoginState(s);
        g_strSuperUser = QStringLiteral("ADMIN");
        g_varRight = rightsTable({ "5023" });
        subProbeMarcStorage();
        ordertest::addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        codes = std::make_unique<ordertest::OrderCodeTablesScope>();
        ordertest::addCatalogue(kPubl, kYear);
        LIB_RegisterOrderWindow();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        closeWorkbench();
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        LIB_RegisterFeatureWindow(QStringLiteral("frmOrdManager"), nullptr);
        boxes.reset();
        codes.reset();
        closeLoginWindows();
        g_varRight = DbResult();
        g_strSuperUser.clear();
        DbTest::TearDown();
    }

    static void closeWorkbench()
    {
        frmFlexPrint *p = frmFlexPrint::instance();
        p->close();
        delete p;
    }

    // The workspace from the main window with the catalogue's node clicked.
    void openCatalogue(int items)
    {
        frmMain *m = frmMain::instance();
        m->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
        clickToolOf(m, QStringLiteral("tbToolBar"), QStringLiteral("tbOrdOrg"));
        DockDocument *d = m->findDocument(QStringLiteral("OrdManager"));
        ASSERT_NE(d, nullptr);
        w = dynamic_cast<frmOrdManager *>(d->hostedWindow());
        ASSERT_NE(w, nullptr);
        DockDocument *doc = w->findDocument(QStringLiteral("OrderMain"));
        list = doc ? dynamic_cast<frmOrdList *>(doc->hostedWindow()) : nullptr;
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem *publ = w->orderTree()->nodeByKey(QStringLiteral("PP1"));
        ASSERT_NE(publ, nullptr);
        if (OrdCataTree::tagOf(publ) != QLatin1String("1"))
            ordertest::clickNode(w->orderTree()->trvOrderList(), publ);
        ordertest::clickNode(
            w->orderTree()->trvOrderList(), w->orderTree()->nodeByKey(QStringLiteral("APP1202401")));
        ASSERT_EQ(list->ItemCount(), items);
    }

    static void clickToolOf(DockFrame *f, const QString &bar, const QString &key)
    {
        QToolBar *b = f->toolBar(bar);
        ASSERT_NE(b, nullptr);
        QWidget *button = b->widgetForAction(f->command(key));
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(f->command(key)->isEnabled()) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void clickTool(const char *key) { clickToolOf(w, QStringLiteral("tbMain"), QString::fromLatin1(key)); }
    // An entry of the print button's menu, picked as the user picks it there.
    void pickPrintEntry(const char *key)
    {
        ASSERT_TRUE(w->command(QStringLiteral("cmdPrintType"))->isVisible());
        QMenu *menu = w->menu(QStringLiteral("cmdPrintType"));
        ASSERT_NE(menu, nullptr);
        QAction *entry = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String(key))
                entry = a;
        ASSERT_NE(entry, nullptr) << key;
        ASSERT_TRUE(entry->isEnabled()) << key;
        entry->trigger();
        QCoreApplication::processEvents();
    }
    // Runs fn on the modal window of that name as soon as it shows (and fails the test when
    // none did by the time the command ended: check *seen).
    static void whenModal(const QString &name, std::function<void(QWidget &)> fn, bool *seen = nullptr)
    {
        QTimer::singleShot(0, [name, fn, seen] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || m->objectName() != name)
                return;
            if (seen)
                *seen = true;
            fn(*m);
        });
    }

    // The open workbench's page texts; empty when none is open.
    static QStringList workbenchTexts()
    {
        frmFlexPrint *p = frmFlexPrint::instance();
        QStringList texts;
        if (!p->isVisible())
            return texts;
        for (int i = 0; i < 7; ++i)
            texts << p->lblInfo(i)->text();
        return texts;
    }
    // Whether a cell of the workbench's grid shows the text.
    static bool gridShows(const QString &text)
    {
        FlexGrid *g = frmFlexPrint::instance()->grdOrder();
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c)
                if (g->textMatrix(r, c) == text)
                    return true;
        return false;
    }
    // A column of the print table, rows 1 on.
    static QStringList printColumn(int col)
    {
        QStringList out;
        for (int r = 1; r <= g_lngPrintRows; ++r)
            out << g_varPrintData.text(col, r);
        return out;
    }
};

} // namespace printfixture
