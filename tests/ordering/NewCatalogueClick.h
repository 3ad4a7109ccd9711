#pragma once
// The order tree's "新增订购目录" clicked as the window system delivers a click, with its
// dialog answered: what a worker does in another window while a long run lets events run.

#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdTree.h"
#include "platform/DockFrame.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace ordertest {

// The tool of the workspace's order tree; nullptr when it does not show.
inline QWidget *newCatalogueTool(frmOrdManager &w)
{
    DockFrame *f = w.orderTree()->dsTree;
    QToolBar *bar = f->toolBar(QStringLiteral("HeadTB"));
    QWidget *tool = bar ? bar->widgetForAction(f->command(QStringLiteral("cmdAdd"))) : nullptr;
    return tool && tool->isVisible() ? tool : nullptr;
}

// The tool clicked; when the click is taken, its dialog gets the batch typed and Enter. True
// when the dialog opened.
inline bool clickNewCatalogue(frmOrdManager &w, const QString &batch)
{
    QWidget *tool = newCatalogueTool(w);
    if (!tool) {
        ADD_FAILURE() << "the tool does not show";
        return false;
    }
    bool opened = false;
    QTimer::singleShot(0, tool, [&opened, batch] {
        auto *sel = dynamic_cast<frmOrdCataSel *>(QApplication::activeModalWidget());
        if (!sel)
            return;
        opened = true;
        sel->activateWindow();
        clickOn(sel->txtCataNo);
        retype(batch);
        pressKey(Qt::Key_Return);
    });
    clickThroughWindow(tool);
    // a click not taken leaves the answer waiting: it runs here and finds no dialog
    QCoreApplication::processEvents();
    return opened;
}

} // namespace ordertest
