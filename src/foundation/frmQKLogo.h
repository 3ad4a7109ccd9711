#pragma once
// The login dialog: one window with four faces. The splash with its status line while
// the program starts, the login form, the password change and the about view.

#include "foundation/WindowHelpers.h"

#include <QDialog>

#include <QPointer>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct LoginState;

class frmQKLogo : public QDialog
{
    Q_OBJECT
public:
    // The one shared instance, created (loaded) on first use.
    static frmQKLogo *instance();
    static bool isLoaded();

    // Set by the main window before a re-login: a completed login then neither opens the
    // main window nor does leaving end the program. Survives the window's unloading.
    static bool m_bReLogin;

    // The viewers behind the links to the agreement and to the update notes; the shell,
    // which holds them, sets them. Shown modally over this window.
    static std::function<void(QWidget *owner)> s_viewLicense;
    static std::function<void(QWidget *owner)> s_viewUpdates;

    void ShowLogoStatus(const QString &text);
    // "登录", "修改密码", "关于"; any other text gives the splash.
    void SetMode(const QString &mode);
    QString mode() const { return m_strMode; }
    // Status line in the warning colour (true) or the normal one.
    void SetStatusWarning(bool warning);
    // The login face's own status line, in its own colour.
    void showLoginFaceStatus();

    QLabel *imgLogo = nullptr;
    QFrame *shpBorder = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblUser = nullptr;
    QComboBox *cboUser = nullptr;
    QLabel *lblPwd = nullptr;
    QLineEdit *txtPwd = nullptr;
    QPushButton *cmdLogin = nullptr;
    LinkLabel *lblUpdate = nullptr;
    LinkLabel *lblExit = nullptr;
    QLabel *lblNewPwd = nullptr;
    QLineEdit *txtNewPwd = nullptr;
    QLabel *lblPwdConfirm = nullptr;
    QLineEdit *txtPwdConfirm = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblAbout[6] = {};
    QLabel *lblModule = nullptr;
    QLabel *lblIssue = nullptr;
    QLabel *lblVersion = nullptr;
    LinkLabel *lblWebPage = nullptr;
    QLabel *lblCopyRight = nullptr;
    QLabel *lblLib = nullptr;
    LinkLabel *lblViewLicense = nullptr;
    LinkLabel *lblViewUpdate = nullptr;
    WindowTheme *themeMain = nullptr;

public slots:
    // One login attempt with the texts of the worker and password boxes.
    void cmdLogin_Click();
    void lblUpdate_Click();
    void lblExit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void lblWebPage_Click();
    void lblViewLicense_Click();
    void lblViewUpdate_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    explicit frmQKLogo(QWidget *parent = nullptr);
    void Form_Load();
    // The login itself: 0 with the attempt's state filled, -1 when refused.
    int tryLogin(LoginState &state);
    void unload();

    bool m_blnBusy = false;
    QString m_strMode;
    bool m_blnCloseOnLostFocus = false;
    bool m_unloading = false;
    static QPointer<frmQKLogo> s_instance;
};
