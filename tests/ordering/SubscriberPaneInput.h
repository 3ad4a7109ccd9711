#pragma once
// Subscribers given to an order list's item through its subscriber pane, clicked and picked
// as a user does.

#include "ordering/frmOrdList.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"
#include "support/UserInput.h"

#include <QToolBar>

#include <gtest/gtest.h>

namespace ordertest {

inline void clickPaneTool(frmOrdSubInfo *pane, const char *key)
{
    DockCommand *c = pane->dsMain->command(QString::fromLatin1(key));
    ASSERT_TRUE(c) << key;
    QWidget *w = pane->dsMain->toolBar(QStringLiteral("tbSubInfo"))->widgetForAction(c);
    ASSERT_TRUE(w) << key;
    clickOn(w);
}

inline void typeIntoPaneCell(SpdGrid *g, int col, int row, const QString &text)
{
    clickCell(g, col, row);
    retype(text);
    pressKey(Qt::Key_Return);
}

// Two subscribers for the items the panes show: 总馆 (the default location) checking in
// with one copy of the default fund placed at 总馆 on shelf "A架", and 分馆 without check-in
// with one copy of 中央经费. The locations 总馆 and 分馆 and the fund 中央经费 must be known.
inline void giveTwoSubscribersToShown(frmOrdList &list)
{
    using Pane = frmOrdSubInfo;
    Pane *pane = list.m_frmSubInfo;
    pane->activateWindow();
    QCoreApplication::processEvents();
    clickPaneTool(pane, "cmdSubAdd");
    ASSERT_TRUE(pickListEntry(pane->spdDistLoca, Pane::kDistName, 1, QStringLiteral("总馆")));
    typeIntoPaneCell(pane->spdDistLoca, Pane::kDistLabel, 1, QStringLiteral("A架"));
    clickPaneTool(pane, "cmdSubAdd");
    ASSERT_TRUE(pickListEntry(pane->spdSubInfo, Pane::kValueCol, Pane::kRowLocation, QStringLiteral("分馆")));
    clickCell(pane->spdSubInfo, Pane::kValueCol, Pane::kRowChkFlag);
    ASSERT_TRUE(pickListEntry(pane->spdFundSrc, Pane::kFundName, 1, QStringLiteral("中央经费")));
    QCoreApplication::processEvents();
}

// The row made current by a click on its title, then the two subscribers.
inline void giveTwoSubscribers(frmOrdList &list, int row)
{
    clickCell(list.spdBookInfo, list.lngFieldCol(QStringLiteral("Title")), row);
    giveTwoSubscribersToShown(list);
}

} // namespace ordertest
