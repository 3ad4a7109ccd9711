/*
 * Filters key presses for the whole application and passes on those aimed at a widget of one
 * window.
 */
#include "marc/dialogs/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

WindowKeys::WindowKeys(QWidget *window, std::function<bool(QKeyEvent *)> handle)
    : QObject(window)
    , m_window(window)
    , m_handle(std::move(handle))
{
    // On the application, so that controls loaded later are covered too.
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(this);
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Key events also reach objects that are not widgets; skipping those makes the cast below
    // valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // window() climbs to the top-level widget, so nested controls count too.
    if (widget->window() != m_window)
        return false;
    return m_handle(static_cast<QKeyEvent *>(event));
}
