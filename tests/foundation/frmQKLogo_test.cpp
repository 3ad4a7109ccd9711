/*
 * Drives the login dialog through its own controls without a database, checking what it shows and
 * how it handles keys, focus and clicks. The fixture loads and shows the single dialog instance
 * before each test and destroys it afterwards, so each test begins with the splash, where no group
 * of controls is visible. Tests switch the face with SetMode and then read the controls or send
 * real key presses and clicks. Keys go to the focused control, so the typing tests first make the
 * dialog active with the worker box focused. A message box answerer stands by where a box might
 * open.
 */
#include "foundation/frmQKLogo.h"

#include "foundation/Startup.h"
#include "platform/MessageBox.h"
#include "support/LoginWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct LogoDialog : ::testing::Test
{
    // A QPointer turns null when the dialog is destroyed, so a test can tell a deleted dialog from
    // a hidden one.
    QPointer<frmQKLogo> dlg = frmQKLogo::instance();
    void SetUp() override { dlg->show(); }
    void TearDown() override
    {
        // Asks isLoaded first, since instance() would otherwise load a new dialog just to delete
        // it. A dialog closed during the test is no longer loaded but may still await deletion;
        // the event delivery below finishes that.
        if (frmQKLogo::isLoaded())
            delete frmQKLogo::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Which of the four groups of controls are shown, as "login pwd about links".
    std::string faces() const
    {
        auto group = [](std::initializer_list<QWidget *> ws) {
            int shown = 0;
            for (QWidget *w : ws)
                shown += w->isVisible() ? 1 : 0;
            if (shown == 0)
                return '-';
            return shown == int(ws.size()) ? '+' : '?';
        };
        std::string s;
        s += group({ dlg->lblUser, dlg->cboUser, dlg->lblPwd, dlg->txtPwd, dlg->cmdLogin });
        s += group({ dlg->lblNewPwd, dlg->txtNewPwd, dlg->lblPwdConfirm, dlg->txtPwdConfirm, dlg->cmdSave,
            dlg->cmdCancel });
        s += group({ dlg->lblAbout[0], dlg->lblAbout[5], dlg->lblModule, dlg->lblIssue, dlg->lblVersion,
            dlg->lblWebPage, dlg->lblCopyRight, dlg->lblLib, dlg->lblViewLicense, dlg->lblViewUpdate });
        s += dlg->lblUpdate->isVisible() ? '+' : '-';
        s += dlg->lblExit->isVisible() ? '+' : '-';
        return s;
    }
    // The login face as the user finds it: the active window, the worker box focused.
    void loginFaceActive()
    {
        dlg->SetMode(QStringLiteral("登录"));
        ASSERT_TRUE(activate(dlg));
        ASSERT_TRUE(isWorkerBox(focused())) << "the login face starts in the worker box";
    }
    // The box is editable, so the focus may be reported for the combo box or for the line edit
    // inside it; both count.
    bool isWorkerBox(QWidget *w) const { return w == dlg->cboUser || w == dlg->cboUser->lineEdit(); }
};

TEST_F(LogoDialog, NamedControlsAndCaptions)
{
    const AppVersion v = LIB_AppVersion();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Telmos%1.%2登录 - 连续出版物").arg(v.major).arg(v.minor));
    const struct
    {
        const char *name;
        const char *caption;
    } controls[] = {
        { "lblUser", "名称：" },
        { "lblPwd", "口令：" },
        { "lblUpdate", "修改密码[F1]" },
        { "lblExit", "退出" },
        { "lblNewPwd", "新口令：" },
        { "lblPwdConfirm", "确认口令：" },
        { "lblAbout_0", "模块名称：" },
        { "lblAbout_1", "模块发布：" },
        { "lblAbout_2", "版本信息：" },
        { "lblAbout_3", "技术支持：" },
        { "lblAbout_4", "版权声明：" },
        { "lblAbout_5", "授权用户：" },
        { "lblIssue", "2018-05-02" },
        { "lblViewLicense", "查看最终用户许可协议" },
        { "lblViewUpdate", "查看最新更新" },
    };
    for (const auto &c : controls) {
        // Looks the label up by its object name, so renaming a control breaks this test even if
        // its caption stays the same.
        auto *l = dlg->findChild<QLabel *>(QString::fromLatin1(c.name));
        ASSERT_NE(l, nullptr) << c.name;
        EXPECT_EQ(l->text(), QString::fromUtf8(c.caption)) << c.name;
    }
    const char *const buttons[][2]
        = { { "cmdLogin", "登录" }, { "cmdSave", "确定" }, { "cmdCancel", "取消" } };
    for (const auto &b : buttons) {
        auto *button = dlg->findChild<QPushButton *>(QString::fromLatin1(b[0]));
        ASSERT_NE(button, nullptr) << b[0];
        EXPECT_EQ(button->text(), QString::fromUtf8(b[1]));
    }
    for (const char *name : { "imgLogo", "shpBorder", "lblStatus", "cboUser", "txtPwd", "txtNewPwd",
             "txtPwdConfirm", "lblModule", "lblVersion", "lblWebPage", "lblCopyRight", "lblLib" })
        EXPECT_NE(dlg->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    for (QLineEdit *e : { dlg->txtPwd, dlg->txtNewPwd, dlg->txtPwdConfirm })
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
    EXPECT_TRUE(dlg->cboUser->isEditable());
    EXPECT_EQ(dlg->cboUser->count(), 0);
    EXPECT_FALSE(dlg->styleSheet().isEmpty()) << "the theme gives the window its look";
    // The window takes its size from the logo picture, so a change of picture changes the window
    // and everything placed relative to its edges.
    EXPECT_EQ(dlg->size(), dlg->imgLogo->size()) << "the window is the picture";
}

TEST_F(LogoDialog, ModesSwitchTheFaces)
{
    // Mode names are compared exactly: 登录 with a trailing blank is kept as the mode but shows no
    // controls. The last case returns to the login face, so switching back after an unknown mode
    // and after the about view, which renames the exit link, is covered as well.
    const struct
    {
        QString mode;
        std::string faces; // login, password change, about, change link, exit link
        QString exitCaption;
    } cases[] = {
        { QString(), "-----", QStringLiteral("退出") },
        { QStringLiteral("登录"), "+--++", QStringLiteral("退出") },
        { QStringLiteral("修改密码"), "-+---", QStringLiteral("退出") },
        { QStringLiteral("关于"), "--+-+", QStringLiteral("关闭") },
        { QStringLiteral("登录 "), "-----", QStringLiteral("退出") },
        { QStringLiteral("登录"), "+--++", QStringLiteral("退出") },
    };
    EXPECT_EQ(faces(), "-----") << "a new dialog starts as the splash";
    for (const auto &c : cases) {
        // Both boxes are filled again before each switch; otherwise they would already be empty
        // from the previous round and the check would prove nothing.
        dlg->txtNewPwd->setText(QStringLiteral("x"));
        dlg->txtPwdConfirm->setText(QStringLiteral("y"));
        dlg->SetMode(c.mode);
        EXPECT_EQ(dlg->mode(), c.mode);
        EXPECT_EQ(faces(), c.faces) << c.mode.toStdString();
        EXPECT_EQ(dlg->lblExit->text(), c.exitCaption) << c.mode.toStdString();
        EXPECT_TRUE(dlg->txtNewPwd->text().isEmpty() && dlg->txtPwdConfirm->text().isEmpty())
            << "every face empties the new-password boxes: " << c.mode.toStdString();
    }
}

TEST_F(LogoDialog, AboutViewShowsModuleAndVersion)
{
    dlg->SetMode(QStringLiteral("关于"));
    const AppVersion v = LIB_AppVersion();
    EXPECT_EQ(dlg->lblModule->text(), QCoreApplication::applicationName());
    EXPECT_EQ(dlg->lblVersion->text(), QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
}

TEST_F(LogoDialog, StatusLineAndItsWarningColour)
{
    dlg->ShowLogoStatus(QStringLiteral("连接数据库..."));
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("连接数据库..."));
    // bottom() is the last pixel row inside the label, and the window's last row is height - 1. In
    // a window 300 high the label therefore ends at row 296, leaving 3 rows free below it.
    EXPECT_EQ(dlg->lblStatus->geometry().bottom(), dlg->height() - 1 - 3);
    dlg->SetStatusWarning(true);
    // The colours come from the style sheet, so window and label are polished before the palette
    // is read. The second half checks that switching the warning off brings back white.
    dlg->ensurePolished();
    dlg->lblStatus->ensurePolished();
    EXPECT_EQ(dlg->lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    dlg->SetStatusWarning(false);
    dlg->lblStatus->ensurePolished();
    EXPECT_EQ(dlg->lblStatus->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(LogoDialog, WorkerBoxTakesFourCharacters)
{
    loginFaceActive();
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *after;
    };
    // The steps build on each other: each starts with the text the previous one left. Z after the
    // Left key shows that the limit also holds in the middle of the text. X after Ctrl+A shows
    // that a full box still accepts a character that replaces a selection.
    const Step steps[] = {
        { Qt::Key_A, Qt::NoModifier, "a" },
        { Qt::Key_B, Qt::NoModifier, "ab" },
        { Qt::Key_C, Qt::NoModifier, "abc" },
        { Qt::Key_D, Qt::NoModifier, "abcd" },
        { Qt::Key_E, Qt::NoModifier, "abcd" }, // a fifth character is swallowed
        { Qt::Key_Space, Qt::NoModifier, "abcd" },
        { Qt::Key_Backspace, Qt::NoModifier, "abc" }, // Backspace always passes
        { Qt::Key_D, Qt::NoModifier, "abcd" },
        { Qt::Key_Left, Qt::NoModifier, "abcd" }, // moving in the box still works
        { Qt::Key_Z, Qt::NoModifier, "abcd" },
        { Qt::Key_A, Qt::ControlModifier, "abcd" }, // select everything...
        { Qt::Key_X, Qt::NoModifier, "x" }, // ...and typing replaces it
        { Qt::Key_Y, Qt::NoModifier, "xy" },
    };
    for (const Step &s : steps) {
        pressKey(s.key, s.modifiers);
        EXPECT_EQ(dlg->cboUser->currentText(), QString::fromLatin1(s.after))
            << QKeySequence(s.key | s.modifiers).toString().toStdString();
    }
    // Four characters with blanks around them: the limit counts the trimmed text.
    retype(QStringLiteral(" ab"));
    typeText(QStringLiteral("cdef"));
    EXPECT_EQ(dlg->cboUser->currentText(), QStringLiteral(" abcd"));
}

TEST_F(LogoDialog, EnterInTheWorkerBoxMovesToThePasswordBox)
{
    loginFaceActive();
    platform::MessageBoxAnswerer answerer;
    // Puts a known text in the status line, so that a login attempt which changed it would be
    // noticed below.
    dlg->ShowLogoStatus(QStringLiteral("用户登录"));

    pressKey(Qt::Key_Return); // an empty box: the focus stays
    EXPECT_TRUE(isWorkerBox(focused()));
    typeText(QStringLiteral("W001"));
    // Key_Enter is the key on the number pad and Key_Return the main one; both must move the focus
    // on.
    pressKey(Qt::Key_Enter);
    EXPECT_EQ(focused(), dlg->txtPwd);
    EXPECT_TRUE(answerer.texts().isEmpty()) << "no login was tried";
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("用户登录"));

    // Goes back to the filled box and presses Enter a second time, to show that the move is not
    // limited to the first entry.
    clickOn(dlg->cboUser->lineEdit());
    ASSERT_TRUE(isWorkerBox(focused()));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focused(), dlg->txtPwd);
    EXPECT_TRUE(answerer.texts().isEmpty());
}

// Getting the focus selects the old password, so typing replaces it. Without the selection the
// text would be added to it, giving oldnew.
TEST_F(LogoDialog, PasswordBoxSelectsItsTextOnFocus)
{
    loginFaceActive();
    dlg->txtPwd->setText(QStringLiteral("old"));
    typeText(QStringLiteral("W001"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focused(), dlg->txtPwd);
    typeText(QStringLiteral("new"));
    EXPECT_EQ(dlg->txtPwd->text(), QStringLiteral("new"));
}

TEST_F(LogoDialog, PasswordChangeWithBothBoxesEmptyWarns)
{
    loginFaceActive();
    platform::MessageBoxAnswerer answerer;
    // F1 and the link must lead to the same warning. The actions are stored as functions so that
    // one loop can check both, and the answerer is cleared before each so that exactly one box is
    // counted.
    const struct
    {
        const char *how;
        std::function<void()> ask;
    } ways[] = {
        { "F1", [] { pressKey(Qt::Key_F1); } },
        { "the link", [this] { clickOn(dlg->lblUpdate); } },
    };
    for (const auto &w : ways) {
        answerer.clear();
        w.ask();
        ASSERT_EQ(answerer.shown().size(), 1) << w.how;
        EXPECT_EQ(answerer.shown()[0].text, QStringLiteral("请输入正确的名称以及口令！"));
        EXPECT_EQ(answerer.shown()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(answerer.shown()[0].icon, platform::MsgIcon::Warning);
        EXPECT_EQ(dlg->mode(), QStringLiteral("登录"));
    }
}

TEST_F(LogoDialog, EscapeDoesNotLeave)
{
    loginFaceActive();
    pressKey(Qt::Key_Escape);
    // A dialog that had closed itself would be destroyed here and leave dlg null, so the next
    // check catches it before the pointer is used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(LogoDialog, ClosingTheAboutViewUnloadsTheInstance)
{
    dlg->SetMode(QStringLiteral("关于"));
    ASSERT_TRUE(activate(dlg));
    clickOn(dlg->lblExit);
    // The instance counts as unloaded as soon as it is closed, while the object itself lives until
    // the deferred deletion is delivered. The pointer is therefore checked only after that.
    EXPECT_FALSE(frmQKLogo::isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
    // Loads a second dialog, which TearDown deletes. Its empty mode shows that nothing of the
    // about view is carried over.
    frmQKLogo *again = frmQKLogo::instance();
    EXPECT_EQ(again->mode(), QString()) << "the next loading starts as the splash";
}

} // namespace
