#include "foundation/frmQKLogo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct LogoDialog : ::testing::Test
{
    QPointer<frmQKLogo> dlg = frmQKLogo::instance();
    void SetUp() override { dlg->show(); }
    void TearDown() override
    {
        if (frmQKLogo::isLoaded())
            delete frmQKLogo::instance();
    }
    bool loginControlsShown() const
    {
        const QList<QWidget *> ws { dlg->lblUser, dlg->cboUser, dlg->lblPwd, dlg->txtPwd, dlg->cmdLogin };
        int shown = 0;
        for (QWidget *w : ws)
            shown += w->isVisible() ? 1 : 0;
        EXPECT_TRUE(shown == 0 || shown == ws.size()) << "login controls half shown";
        return shown == ws.size();
    }
};

TEST_F(LogoDialog, SharedInstanceAndNamedControls)
{
    EXPECT_EQ(frmQKLogo::instance(), dlg.data());
    EXPECT_TRUE(frmQKLogo::isLoaded());
    for (const char *name : { "imgLogo", "lblStatus", "lblUser", "cboUser", "lblPwd", "txtPwd", "cmdLogin" })
        EXPECT_NE(dlg->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(dlg->cboUser->isEditable());
    EXPECT_EQ(dlg->txtPwd->echoMode(), QLineEdit::Password);
}

TEST_F(LogoDialog, ModesSwitchTheLoginControls)
{
    struct Case
    {
        QString mode;
        bool login;
    };
    const Case cases[] = {
        { QString(), false },
        { QStringLiteral("登录"), true },
        { QStringLiteral("关于x"), false },
        { QStringLiteral("登录 "), false },
        { QStringLiteral("登录"), true },
    };
    EXPECT_FALSE(loginControlsShown()) << "a new dialog starts as the splash";
    for (const Case &c : cases) {
        dlg->SetMode(c.mode);
        EXPECT_EQ(dlg->mode(), c.mode);
        EXPECT_EQ(loginControlsShown(), c.login) << c.mode.toStdString();
    }
}

TEST_F(LogoDialog, StatusLineAndLoginButton)
{
    dlg->ShowLogoStatus(QStringLiteral("连接数据库..."));
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("连接数据库..."));
    dlg->SetMode(QStringLiteral("登录"));
    dlg->cmdLogin->click();
    EXPECT_NE(dlg->lblStatus->text(), QStringLiteral("连接数据库..."));
    EXPECT_FALSE(dlg->lblStatus->text().isEmpty());
}

TEST_F(LogoDialog, ClosingUnloadsTheInstance)
{
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmQKLogo::isLoaded());
    EXPECT_TRUE(dlg.isNull());
    frmQKLogo *again = frmQKLogo::instance();
    EXPECT_TRUE(frmQKLogo::isLoaded());
    EXPECT_EQ(again->mode(), QString());
}

} // namespace
