#pragma once
// The order-number pop-up: a text shown at a position inside a parent window, gone after
// five seconds. Its window comes later; until then the call shows nothing. Tests put a
// recorder in its place.

#include <QString>

#include <functional>

class QWidget;

using OrdToolTipShow = std::function<void(const QString &text, int left, int top, QWidget *parent)>;

// The procedure the header pane calls; left and top are pixels inside the parent.
OrdToolTipShow &frmOrdToolTip();
// Closes a pop-up that is shown; nothing when none is.
std::function<void()> &frmOrdToolTipClose();
