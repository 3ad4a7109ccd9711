/*
 * Runs the frameless start window, whose login, password change and about faces share one picture;
 * SetMode shows one and hides the others. A login goes from cmdLogin_Click through tryLogin, the
 * check for a due password change and the rights check, and only then takes over the new login
 * state, opens the main window unless this is a re-login, and unloads. m_blnBusy keeps a second
 * login, the password link and the login face's exit out while one runs, and g_blnOK tells whether
 * it went through. Closing has to go through unload, because reject does nothing otherwise.
 */
#include "foundation/frmQKLogo.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/Login.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/PasswordRule.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include <exception>

QPointer<frmQKLogo> frmQKLogo::s_instance;
// While true, a successful login does not open the main window, and the exit link closes this
// window without ending the program.
bool frmQKLogo::m_bReLogin = false;

namespace {

// SetMode compares its argument with these texts; one that matches none of them, such as an empty
// text, shows no face at all.
const QString kModeLogin = QStringLiteral("登录");
const QString kModePwd = QStringLiteral("修改密码");
const QString kModeAbout = QStringLiteral("关于");

// The picture the whole window shows; drawn here so the program needs no image files.
QPixmap logoPicture()
{
    // Form_Load fixes the window to the size of this picture, and the constructor places the
    // controls in its pixels, so a new size means new positions there.
    QPixmap pix(480, 300);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, QColor(40, 70, 130));
    g.setColorAt(1, QColor(15, 30, 70));
    p.fillRect(pix.rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPoint(420, 60), 40 + i * 28, 40 + i * 28);
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setPointSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 28, pix.width(), 50), Qt::AlignCenter, QStringLiteral("连续出版物"));
    f.setPointSize(9);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 72, pix.width(), 18), Qt::AlignCenter, QStringLiteral("Telmos"));
    return pix;
}

// The about view's texts that the maker supplies.
const QString kIssueDate = QStringLiteral("2018-05-02");
const QString kWebPage = QStringLiteral("https://www.example.org/");
const QString kCopyRight = QStringLiteral("本软件受著作权法保护，未经授权不得复制或传播。");

// A failure of the program itself in a login step, reported like any other error.
void reportRunError(const char *what)
{
    // The catch (...) handlers have no text to pass and give null, which becomes the general
    // wording.
    LIB_SetRunError(5, QString::fromLocal8Bit(what ? what : "unexpected error"));
    LIB_ShowError();
}

} // namespace

frmQKLogo *frmQKLogo::instance()
{
    // The QPointer turns null when the window is deleted, so a call after that builds a new
    // window.
    if (!s_instance)
        s_instance = new frmQKLogo;
    return s_instance;
}

bool frmQKLogo::isLoaded()
{
    return !s_instance.isNull();
}

frmQKLogo::frmQKLogo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Comes before the widgets and the picture are made, since logoPicture takes its font from the
    // application.
    LIB_UseCjkFont();
    setObjectName(QStringLiteral("frmQKLogo"));
    // Closing deletes the window, so code that runs events in between must check that it still
    // exists, as cmdLogin_Click does with self.
    setAttribute(Qt::WA_DeleteOnClose);

    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: white"));
        return l;
    };
    auto link = [this](const char *name, const QString &text) {
        auto *l = new LinkLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto box = [this](const char *name, bool secret) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise and would become the
        // default on getting the focus. With this off, the textChanged handlers below decide.
        b->setAutoDefault(false);
        return b;
    };

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(logoPicture());
    shpBorder = new QFrame(this);
    shpBorder->setObjectName(QStringLiteral("shpBorder"));
    shpBorder->setFrameShape(QFrame::Box);
    shpBorder->setStyleSheet(QStringLiteral("QFrame#shpBorder { border: 1px solid #0a1430; }"));
    // The frame is raised above the other controls in resizeEvent; without this it would catch the
    // clicks meant for the links and boxes under it.
    shpBorder->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblStatus = label("lblStatus", QString());
    lblUpdate = link("lblUpdate", QStringLiteral("修改密码[F1]"));
    lblExit = link("lblExit", QStringLiteral("退出"));

    lblUser = label("lblUser", QStringLiteral("名称："));
    cboUser = new QComboBox(this);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->setEditable(true);
    // A typed name is used as it stands but not added to the list.
    cboUser->setInsertPolicy(QComboBox::NoInsert);
    lblPwd = label("lblPwd", QStringLiteral("口令："));
    txtPwd = box("txtPwd", true);
    cmdLogin = button("cmdLogin", QStringLiteral("登录"));

    lblNewPwd = label("lblNewPwd", QStringLiteral("新口令："));
    txtNewPwd = box("txtNewPwd", true);
    lblPwdConfirm = label("lblPwdConfirm", QStringLiteral("确认口令："));
    txtPwdConfirm = box("txtPwdConfirm", true);
    cmdSave = button("cmdSave", QStringLiteral("确定"));
    cmdCancel = button("cmdCancel", QStringLiteral("取消"));

    const QString aboutCaptions[6]
        = { QStringLiteral("模块名称："), QStringLiteral("模块发布："), QStringLiteral("版本信息："),
              QStringLiteral("技术支持："), QStringLiteral("版权声明："), QStringLiteral("授权用户：") };
    for (int i = 0; i < 6; ++i) {
        lblAbout[i] = label("lblAbout", aboutCaptions[i]);
        // Replaces the common name given by label() with a distinct one, lblAbout_0 to lblAbout_5.
        lblAbout[i]->setObjectName(QStringLiteral("lblAbout_%1").arg(i));
    }
    lblModule = label("lblModule", QString());
    lblIssue = label("lblIssue", kIssueDate);
    lblVersion = label("lblVersion", QString());
    lblWebPage = link("lblWebPage", kWebPage);
    lblCopyRight = label("lblCopyRight", kCopyRight);
    lblCopyRight->setWordWrap(true);
    lblLib = label("lblLib", QString());
    lblViewLicense = link("lblViewLicense", QStringLiteral("查看最终用户许可协议"));
    lblViewUpdate = link("lblViewUpdate", QStringLiteral("查看最新更新"));

    // Places on the picture, in pixels.
    lblUpdate->setGeometry(330, 8, 90, 20);
    lblExit->setGeometry(430, 8, 44, 20);
    lblUser->setGeometry(110, 128, 60, 26);
    cboUser->setGeometry(175, 128, 170, 26);
    lblPwd->setGeometry(110, 164, 60, 26);
    txtPwd->setGeometry(175, 164, 170, 26);
    cmdLogin->setGeometry(265, 204, 80, 28);
    // These controls lie on the same area as the login fields, which works because SetMode never
    // shows both faces together.
    lblNewPwd->setGeometry(95, 128, 80, 26);
    txtNewPwd->setGeometry(180, 128, 170, 26);
    lblPwdConfirm->setGeometry(95, 164, 80, 26);
    txtPwdConfirm->setGeometry(180, 164, 170, 26);
    cmdSave->setGeometry(180, 204, 80, 28);
    cmdCancel->setGeometry(270, 204, 80, 28);
    QLabel *aboutValues[6] = { lblModule, lblIssue, lblVersion, lblWebPage, lblCopyRight, lblLib };
    for (int i = 0; i < 6; ++i) {
        // Rows are 24 px apart: the last, i = 5, starts at 218 and ends above the two links at
        // 248.
        lblAbout[i]->setGeometry(60, 98 + i * 24, 80, 22);
        aboutValues[i]->setGeometry(145, 98 + i * 24, 300, 22);
    }
    lblViewLicense->setGeometry(60, 248, 160, 20);
    lblViewUpdate->setGeometry(250, 248, 120, 20);
    setTabOrder(cboUser, txtPwd);
    setTabOrder(txtPwd, cmdLogin);
    setTabOrder(txtNewPwd, txtPwdConfirm);
    setTabOrder(txtPwdConfirm, cmdSave);

    themeMain = new WindowTheme(this);
    themeMain->setObjectName(QStringLiteral("themeMain"));

    connect(cmdLogin, &QPushButton::clicked, this, &frmQKLogo::cmdLogin_Click);
    connect(lblUpdate, &LinkLabel::clicked, this, &frmQKLogo::lblUpdate_Click);
    connect(lblExit, &LinkLabel::clicked, this, &frmQKLogo::lblExit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmQKLogo::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQKLogo::cmdCancel_Click);
    connect(lblWebPage, &LinkLabel::clicked, this, &frmQKLogo::lblWebPage_Click);
    connect(lblViewLicense, &LinkLabel::clicked, this, &frmQKLogo::lblViewLicense_Click);
    connect(lblViewUpdate, &LinkLabel::clicked, this, &frmQKLogo::lblViewUpdate_Click);
    // The default button follows the box whose text changed last, whether by typing or by setText
    // and clear.
    connect(txtPwd, &QLineEdit::textChanged, this, [this] { cmdLogin->setDefault(true); });
    connect(txtPwdConfirm, &QLineEdit::textChanged, this, [this] { cmdSave->setDefault(true); });
    // Typed keys reach the combo box, which hands them to its line edit past any filter;
    // the line edit sees them itself only when it holds the focus.
    cboUser->installEventFilter(this);
    cboUser->lineEdit()->installEventFilter(this);
    txtPwd->installEventFilter(this);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &frmQKLogo::lblUpdate_Click);

    // Comes last, as it uses the picture, the status line and the theme created above.
    Form_Load();
}

void frmQKLogo::Form_Load()
{
    const QPixmap pix = imgLogo->pixmap();
    imgLogo->setGeometry(0, 0, pix.width(), pix.height());
    setFixedSize(pix.size());
    SetStatusWarning(false);
    LIB_CenterForm(this, 0);
    m_blnBusy = false;
    // The empty mode hides all three faces, so the window shows just the picture and the status
    // line until SetMode is called with a face.
    SetMode(QString());
    themeMain->Start();
    const AppVersion v = LIB_AppVersion();
    setWindowTitle(QStringLiteral("Telmos%1.%2登录 - 连续出版物").arg(v.major).arg(v.minor));
}

void frmQKLogo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The frame lies over the picture; the status line runs along its bottom edge,
    // 50 twips (3 px) above it and as much narrower.
    const QRect pic = imgLogo->geometry();
    shpBorder->setGeometry(pic);
    shpBorder->raise();
    // bottom() is the last row inside the rectangle, hence the + 1. For a picture 300 px high the
    // line starts at 299 + 1 - 3 - 20 = 277 and leaves 3 px free below.
    lblStatus->setGeometry(pic.left(), pic.bottom() + 1 - 3 - 20, pic.width() - 3, 20);
}

void frmQKLogo::ShowLogoStatus(const QString &text)
{
    lblStatus->setText(text);
    // Paints at once; an ordinary update would wait for the event loop, which does not run while
    // the login step that follows is working.
    lblStatus->repaint();
}

void frmQKLogo::SetStatusWarning(bool warning)
{
    lblStatus->setStyleSheet(warning ? QStringLiteral("color: #ff0000") : QStringLiteral("color: white"));
}

void frmQKLogo::SetMode(const QString &mode)
{
    m_strMode = mode;
    const bool login = mode == kModeLogin;
    const bool pwd = mode == kModePwd;
    const bool about = mode == kModeAbout;
    // Emptied on every change of face, so typed new passwords do not stay behind in the hidden
    // boxes.
    txtNewPwd->clear();
    txtPwdConfirm->clear();
    for (QWidget *w : std::initializer_list<QWidget *> { lblUser, cboUser, lblPwd, txtPwd, cmdLogin })
        w->setVisible(login);
    for (QWidget *w : std::initializer_list<QWidget *> {
             lblNewPwd, txtNewPwd, lblPwdConfirm, txtPwdConfirm, cmdSave, cmdCancel })
        w->setVisible(pwd);
    for (QWidget *w : std::initializer_list<QWidget *> { lblModule, lblIssue, lblVersion, lblWebPage,
             lblCopyRight, lblLib, lblViewLicense, lblViewUpdate })
        w->setVisible(about);
    for (QLabel *l : lblAbout)
        l->setVisible(about);
    // A re-login for the worker in the disabled box (the re-login interval ran out) is left
    // only by logging in: its links stay hidden whenever the login face comes back.
    const bool forced = login && !cboUser->isEnabled();
    lblUpdate->setVisible(login && !forced);
    // The one link serves two faces: it leaves the login, and on the about face it closes the
    // window, which is why lblExit_Click looks at m_strMode.
    lblExit->setVisible((login && !forced) || about);
    lblExit->setText(about ? QStringLiteral("关闭") : QStringLiteral("退出"));
    if (about) {
        const AppVersion v = LIB_AppVersion();
        lblModule->setText(QCoreApplication::applicationName());
        lblVersion->setText(QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
        lblLib->setText(LIB_GetSysPara(1).toString());
    }
    // On for the about face only. A message box shown from another face takes the activation away,
    // and changeEvent would then unload the window in the middle of a login.
    m_blnCloseOnLostFocus = about;
    if (login)
        cboUser->setFocus();
    else if (pwd)
        txtNewPwd->setFocus();
}

// Returns 0 with state filled when name and password are accepted, otherwise -1 with the focus in
// the password box. An exception from the login calls is reported here and counts as a failed
// login, so the callers have one kind of failure to handle.
int frmQKLogo::tryLogin(LoginState &state)
{
    // The tidied name is written back to the box, because cmdSave_Click later reads it from there:
    // " ab1 " becomes "AB1".
    cboUser->setEditText(cboUser->currentText().trimmed().toUpper());
    int ret = -1;
    try {
        ret = LIB_UserLogin(cboUser->currentText(), txtPwd->text());
        if (ret == 0)
            state = LIB_NewLoginState();
    } catch (const std::exception &e) {
        reportRunError(e.what());
        ret = -1;
    } catch (...) {
        reportRunError(nullptr);
        ret = -1;
    }
    if (ret != 0) {
        txtPwd->setFocus();
        return -1;
    }
    return 0;
}

void frmQKLogo::cmdLogin_Click()
{
    if (m_blnBusy)
        return;
    m_blnBusy = true;
    // The calls below can run events that delete this window. self then turns null, and no member
    // may be touched any more.
    QPointer<frmQKLogo> self = this;
    try {
        QCoreApplication::processEvents();
        if (!self)
            return;
        ShowLogoStatus(QStringLiteral("正在登录..."));
        setCursor(Qt::WaitCursor);
        // Cleared first and set again only at the very end, so every early return and every
        // exception before that leaves it false.
        g_blnOK = false;

        LoginState state;
        if (tryLogin(state) != 0) {
            // Each early return that leaves the window open has to clear the flag and restore the
            // cursor, or the login button and the links would stay dead.
            m_blnBusy = false;
            ShowLogoStatus(QStringLiteral("用户登录"));
            unsetCursor();
            return;
        }
        if (LIB_PwdChangeDue(txtPwd->text(), state)) {
            // Must be cleared before lblUpdate_Click, which returns at once while the flag is set.
            // That call checks name and password once more and then opens the password face.
            m_blnBusy = false;
            unsetCursor();
            lblUpdate_Click();
            if (!self)
                return;
            // The colour is set before the text, so that the repaint in ShowLogoStatus already
            // draws the request in red.
            SetStatusWarning(true);
            ShowLogoStatus(QStringLiteral("请重新设置密码，") + strPwdRuleText());
            return;
        }
        // The braces end the scope object right after the rights check, before LIB_TakeLoginState.
        // An attempt without the right returns above that call, so its state is never taken over.
        bool granted = false;
        {
            LoginStateScope attempt(state);
            granted = LIB_CheckRight(QStringLiteral("5000"), 0, true);
        }
        if (!granted) {
            m_blnBusy = false;
            unsetCursor();
            ShowLogoStatus(m_bReLogin ? QStringLiteral("用户重新登录") : QStringLiteral("用户登录"));
            cboUser->setFocus();
            return;
        }
        LIB_TakeLoginState(state);
        // A failure here is shown but does not stop the login, which has already been taken over.
        if (subLoadLocaList(4) != 0)
            LIB_ShowError();
        if (!m_bReLogin) {
            ShowLogoStatus(QStringLiteral("用户成功登录，正在初始化主窗体..."));
            frmMain *main = frmMain::instance();
            unsetCursor();
            main->show();
        }
        g_blnOK = true;
        // Nothing resets m_blnBusy on this path, since the window goes away. The check is needed
        // because the steps above may have deleted it already.
        if (self)
            unload();
    } catch (const std::exception &e) {
        // Failures inside tryLogin never get here. One that does may have left the login half
        // done, so the program ends instead of returning to the login face.
        reportRunError(e.what());
        LIB_EndApp();
    } catch (...) {
        reportRunError(nullptr);
        LIB_EndApp();
    }
}

void frmQKLogo::lblUpdate_Click()
{
    if (m_blnBusy)
        return;
    // Refused here only when both boxes are empty; with just one filled in, tryLogin decides.
    if (cboUser->currentText().isEmpty() && txtPwd->text().isEmpty()) {
        platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("请输入正确的名称以及口令！"), QStringLiteral("提示"));
        return;
    }
    // Filled by tryLogin but not used afterwards: this login only checks the current name and
    // password before the change face opens.
    LoginState state;
    if (tryLogin(state) == 0)
        SetMode(kModePwd);
}

void frmQKLogo::cmdSave_Click()
{
    const QString newPwd = txtNewPwd->text();
    // Worked out before the call, because LIB_ChangePwd returns no reason for a refusal. The boxes
    // are emptied only when the new password meets the rule but the two entries differ; after
    // another refusal the typed text stays for correction.
    const bool mismatch = blnCheckPwdRule(newPwd) && newPwd != txtPwdConfirm->text();
    if (!LIB_ChangePwd(cboUser->currentText(), newPwd, txtPwdConfirm->text())) {
        if (mismatch) {
            txtNewPwd->clear();
            txtPwdConfirm->clear();
            txtNewPwd->setFocus();
        }
        return;
    }
    // With the name still in its box, the user can log in with the new password straight away.
    txtPwd->setText(newPwd.trimmed());
    SetMode(kModeLogin);
    showLoginFaceStatus();
}

void frmQKLogo::showLoginFaceStatus()
{
    // Takes back the red of a password request, which would otherwise colour the ordinary login
    // text too.
    SetStatusWarning(false);
    ShowLogoStatus(m_bReLogin ? QStringLiteral("用户重新登录") : QStringLiteral("用户登录"));
}

void frmQKLogo::cmdCancel_Click()
{
    SetMode(kModeLogin);
}

void frmQKLogo::lblExit_Click()
{
    // Closing the about face asks nothing and does not end the program.
    if (m_strMode == kModeAbout) {
        unload();
        return;
    }
    if (m_blnBusy)
        return;
    // Answer 2 keeps the window open.
    if (LIB_MsgBox(QStringLiteral("QCM501")) == 2)
        return;
    // Giving up a re-login closes just this window, while giving up the first login ends the
    // program.
    const bool reLogin = m_bReLogin;
    unload();
    if (!reLogin)
        LIB_EndApp();
}

void frmQKLogo::lblWebPage_Click()
{
    QDesktopServices::openUrl(QUrl(lblWebPage->text()));
}

// Either viewer may be left unset; showViewer then returns and the link does nothing.
std::function<void(QWidget *)> frmQKLogo::s_viewLicense;
std::function<void(QWidget *)> frmQKLogo::s_viewUpdates;

namespace {
// The about face closes when it loses the focus, but not to a viewer it opened itself.
void showViewer(const std::function<void(QWidget *)> &viewer, QWidget *owner, bool &closeOnLostFocus)
{
    if (!viewer)
        return;
    // The flag is off only until the viewer returns, so the viewer has to stay in its call while
    // it is open. The flag is a reference into the window, which must still exist at that point.
    const bool was = closeOnLostFocus;
    closeOnLostFocus = false;
    viewer(owner);
    closeOnLostFocus = was;
}
}

void frmQKLogo::lblViewLicense_Click()
{
    showViewer(s_viewLicense, this, m_blnCloseOnLostFocus);
}

void frmQKLogo::lblViewUpdate_Click()
{
    showViewer(s_viewUpdates, this, m_blnCloseOnLostFocus);
}

void frmQKLogo::unload()
{
    // Set before closing, because QDialog handles a close through reject(), which is held back
    // unless this flag is on.
    m_unloading = true;
    // Forgotten before the window closes, so that isLoaded() is already false and instance()
    // builds a new window if either is called meanwhile.
    if (s_instance == this)
        s_instance = nullptr;
    LIB_UnloadWidget(this);
}

void frmQKLogo::reject()
{
    // Escape and the window system do not leave the dialog; only its exit link does.
    if (m_unloading)
        QDialog::reject();
}

bool frmQKLogo::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == cboUser || watched == cboUser->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace)
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on only when there is a name, but is swallowed either way, so it does
            // not press the default button.
            if (!cboUser->currentText().isEmpty())
                txtPwd->setFocus();
            return true;
        }
        // Only what adds a character counts; Ctrl+A and the like still work on a full box.
        const QString typed = key->text();
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool character = !shortcut && !typed.isEmpty() && typed.at(0).isPrint();
        // Limits the name to four characters, not counting blanks at the ends: with "AB12" in the
        // box a fifth is dropped, unless text is selected, which the new character replaces.
        if (character && cboUser->currentText().trimmed().size() >= 4
            && !cboUser->lineEdit()->hasSelectedText())
            return true;
        return false;
    }
    if (watched == txtPwd) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter logs in from here and goes no further, so the default button is not pressed as
            // well.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                cmdLogin_Click();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Selecting is put off until the current event is done, because a mouse click that
            // brings the focus would place the cursor afterwards and undo the selection. The box
            // may be gone by then, hence the QPointer.
            QPointer<QLineEdit> box = txtPwd;
            QMetaObject::invokeMethod(
                this,
                [box] {
                    if (box)
                        box->selectAll();
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmQKLogo::keyPressEvent(QKeyEvent *event)
{
    // Taken before QDialog sees the key and turns it into reject().
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmQKLogo::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes on gaining the activation as well as on losing it, so isActiveWindow() tells
    // which. The unload is queued so that the window is not closed from within its own event
    // handler.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_blnCloseOnLostFocus
        && isVisible())
        QMetaObject::invokeMethod(
            this, [this] { unload(); }, Qt::QueuedConnection);
}
