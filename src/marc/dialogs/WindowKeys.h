#pragma once
// Keys a dialog sees before its controls, wherever the focus is inside it.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

class WindowKeys : public QObject
{
public:
    // `handle` gets every key pressed in a widget of `window`; true keeps the key from
    // the control that has the focus.
    WindowKeys(QWidget *window, std::function<bool(QKeyEvent *)> handle);
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool(QKeyEvent *)> m_handle;
};
