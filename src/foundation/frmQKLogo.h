#pragma once
// The login dialog: splash with a status line while the program starts, then the
// login form.

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmQKLogo : public QDialog
{
    Q_OBJECT
public:
    // The one shared instance, created on first use.
    static frmQKLogo *instance();
    static bool isLoaded();

    void ShowLogoStatus(const QString &text);
    void SetMode(const QString &mode);
    QString mode() const { return m_strMode; }

    QLabel *imgLogo = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblUser = nullptr;
    QComboBox *cboUser = nullptr;
    QLabel *lblPwd = nullptr;
    QLineEdit *txtPwd = nullptr;
    QPushButton *cmdLogin = nullptr;

public slots:
    void cmdLogin_Click();

private:
    explicit frmQKLogo(QWidget *parent = nullptr);

    QString m_strMode;
    static QPointer<frmQKLogo> s_instance;
};
