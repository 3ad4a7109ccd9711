#pragma once
// The order-number pop-up: a balloon with "征订号已存在" and the number, its pointer at a
// position inside a parent window, gone after five seconds. Tests may put a recorder in
// its place.

#include <QPolygon>
#include <QString>

#include <functional>

class QWidget;

using OrdToolTipShow = std::function<void(const QString &text, int left, int top, QWidget *parent)>;

// The procedure the header pane calls; left and top are pixels inside the parent.
OrdToolTipShow &frmOrdToolTip();
// Closes a pop-up that is shown; nothing when none is.
std::function<void()> &frmOrdToolTipClose();
// The balloon while it is shown; nullptr once it closed.
QWidget *frmOrdToolTipWindow();
// The balloon's outline for a window of w x h pixels: the pointer's tip at the top-left
// corner, the body over the lower two thirds.
QPolygon polOrdToolTipShape(int w, int h);
