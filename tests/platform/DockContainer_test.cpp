/*
 * Checks on a real QMainWindow that DockContainer finds documents, commands, bars and status
 * panels by the keys they were added under. The document test wraps two hosted widgets in
 * QMdiSubWindow objects and follows a close request through the container to the widget's
 * closeEvent, once refused and once agreed. The command test triggers the actions and reads back
 * what commandClick reports, then writes and reads status texts. Both also ask for keys that were
 * never added, which must give null or empty results.
 */
#include "platform/DockContainer.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

class Hosted : public QWidget
{
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // A close event arrives accepted, so leaving it alone agrees to the close and ignore() is
        // what refuses it.
        if (refuse)
            e->ignore();
    }
};

TEST(DockContainer, DocumentsByKeyInOrder)
{
    QMainWindow host;
    DockContainer ds(&host);
    host.show();
    EXPECT_EQ(ds.findDocument(QStringLiteral("Catalog")), nullptr) << "a missing key is no error";
    auto *a = new Hosted;
    auto *b = new Hosted;
    QMdiSubWindow *da = ds.addDocument(QStringLiteral("Catalog"), QStringLiteral("征订组织"), a);
    QMdiSubWindow *db = ds.addDocument(QStringLiteral("OldBind"), QStringLiteral("装订组织"), b);
    EXPECT_EQ(ds.documents(), (QList<QMdiSubWindow *> { da, db }));
    EXPECT_EQ(ds.findDocument(QStringLiteral("OldBind")), db);
    EXPECT_EQ(ds.findDocument(QStringLiteral("oldbind")), nullptr) << "keys compare exactly";
    EXPECT_EQ(DockContainer::documentKey(da), QStringLiteral("Catalog"));
    EXPECT_EQ(DockContainer::hostedWindow(db), b);
    EXPECT_EQ(da->windowTitle(), QStringLiteral("征订组织"));

    // QPointer turns null when its object is destroyed, so the checks can tell a deleted window
    // from a live one without touching freed memory.
    QPointer<QMdiSubWindow> guardA = da, guardB = db;
    b->refuse = true;
    EXPECT_FALSE(ds.askClose(db)) << "the hosted window refused";
    EXPECT_TRUE(guardB && guardB->isVisible());
    EXPECT_TRUE(ds.askClose(da));
    // No event loop runs here, so a queued deletion is carried out by hand before guardA is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardA.isNull());
    EXPECT_EQ(ds.findDocument(QStringLiteral("Catalog")), nullptr) << "a closed document frees its key";
    EXPECT_EQ(ds.documents(), (QList<QMdiSubWindow *> { db }));
}

TEST(DockContainer, CommandsBarsAndPanelsByKey)
{
    QMainWindow host;
    DockContainer ds(&host);
    QAction *login = ds.addCommand(QStringLiteral("mnuLogin"), QStringLiteral("重新登录"));
    QAction *exit = ds.addCommand(QStringLiteral("mnuExit"), QStringLiteral("退出系统"));
    EXPECT_EQ(ds.command(QStringLiteral("mnuLogin")), login);
    EXPECT_EQ(ds.command(QStringLiteral("mnuNone")), nullptr);
    EXPECT_EQ(ds.commands(), (QList<QAction *> { login, exit }));
    QList<QString> clicked;
    QObject::connect(&ds, &DockContainer::commandClick, [&](QAction *a) { clicked << a->objectName(); });
    // Triggered in the reverse of the order added, so the recorded names must follow the triggers
    // and not the list.
    exit->trigger();
    login->trigger();
    EXPECT_EQ(clicked, (QList<QString> { QStringLiteral("mnuExit"), QStringLiteral("mnuLogin") }));

    QStatusBar *bar = host.statusBar();
    ds.addBar(QStringLiteral("sbStatusBar"), bar);
    EXPECT_EQ(ds.bar(QStringLiteral("sbStatusBar")), bar);
    QLabel *main = ds.addStatusPanel(bar, QStringLiteral("sbMain"), 1);
    ds.setStatusText(QStringLiteral("sbMain"), QStringLiteral("图书馆 - W001"));
    ds.setStatusText(QStringLiteral("sbNone"), QStringLiteral("ignored"));
    EXPECT_EQ(main->text(), QStringLiteral("图书馆 - W001"));
    EXPECT_EQ(ds.statusText(QStringLiteral("sbMain")), QStringLiteral("图书馆 - W001"));
    EXPECT_TRUE(ds.statusText(QStringLiteral("sbNone")).isEmpty());
}

} // namespace
