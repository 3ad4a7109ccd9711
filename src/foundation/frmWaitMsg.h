#pragma once
// A small window with a blinking two-line notice, for waits without progress.

#include <QDialog>
#include <QPointer>

class QLabel;
class QTimer;

class frmWaitMsg : public QDialog
{
    Q_OBJECT
public:
    static frmWaitMsg *instance();
    static bool isLoaded();

    QLabel *lblMsg[2] = { nullptr, nullptr };
    QTimer *tmrBlink = nullptr;

public slots:
    // Shows or hides both lines together.
    void tmrBlink_Timer();

private:
    explicit frmWaitMsg(QWidget *parent = nullptr);
    static QPointer<frmWaitMsg> s_instance;
};

// Unloads the wait-message window when it is loaded.
void LIB_CloseWaitMsg();
