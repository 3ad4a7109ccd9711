// Opens the login dialog and, after a login, the main window of a client started on a
// new embedded database in $SERIALS_HOME, and saves each as a PNG file into the folder
// given as the first argument. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotHome.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/LoginState.h"
#include "foundation/Startup.h"
#include "foundation/frmQKLogo.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeWidget>

#include <QElapsedTimer>

#include <cstdio>

namespace {

// Ten passes, because handling one event can post others: a resize leads to a layout, and that to
// a repaint.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

bool save(QWidget *w, const QString &file)
{
    // Pending layout and paint work has to be done first, or the picture could show an unfinished
    // window.
    settle();
    const bool ok = w->grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

QString randomPassword()
{
    QString p;
    // bounded(26) gives 0 to 25, so a to z; with the closing digit the password has 13 characters.
    for (int i = 0; i < 12; ++i)
        p += QChar(u'a' + QRandomGenerator::system()->bounded(26));
    return p + QStringLiteral("7");
}

// Two stand-in feature windows with the pictures a tree and a list show.
QWidget *catalogueTree()
{
    auto *tree = new QTreeWidget;
    tree->setWindowTitle(QStringLiteral("征订组织"));
    tree->setHeaderLabel(QStringLiteral("征订目录"));
    const struct
    {
        const char *publisher;
        QStringList batches;
    } rows[] = {
        { "中国图书进出口总公司", { QStringLiteral("2026-01"), QStringLiteral("2026-07") } },
        { "邮局发行", { QStringLiteral("2026-01") } },
        { "外文期刊代理", {} },
    };
    for (const auto &r : rows) {
        auto *node = new QTreeWidgetItem(tree, QStringList { QString::fromUtf8(r.publisher) });
        // The picture follows from the batches: the third publisher has none and gets PubClose,
        // the other two PubOpen.
        node->setIcon(
            0, Pictures::icon(r.batches.isEmpty() ? QStringLiteral("PubClose") : QStringLiteral("PubOpen")));
        for (const QString &b : r.batches) {
            auto *batch = new QTreeWidgetItem(node, QStringList { b });
            batch->setIcon(0, Pictures::icon(QStringLiteral("Cata")));
        }
    }
    tree->expandAll();
    return tree;
}

QWidget *bindingList()
{
    auto *list = new QListWidget;
    list->setWindowTitle(QStringLiteral("装订组织"));
    const struct
    {
        const char *picture;
        const char *text;
    } rows[] = {
        { "Minus", "中国图书馆学报 2026 第1卷" },
        { "EditFlag", "    第1期" },
        { "NewFlag", "    第2期" },
        { "Plus", "图书情报工作 2026 第70卷" },
        { "EndFlag", "大学图书馆学报 2025 第43卷" },
    };
    // Given the list as its parent, an item appends itself and belongs to the list, so the pointer
    // need not be kept.
    for (const auto &r : rows)
        new QListWidgetItem(Pictures::icon(QString::fromLatin1(r.picture)), QString::fromUtf8(r.text), list);
    return list;
}

int fail(const char *what)
{
    // The exit code is returned from here so that main can report and leave in one statement.
    std::fprintf(stderr, "screenshots: %s\n", what);
    return 1;
}

} // namespace

// The steps build on each other: settings file, start-up to the login dialog, a worker in the new
// database, a refused and an accepted login, then the main window. The checks in between end the
// run with exit code 1, and pictures saved before that stay in the output folder.
int main(int argc, char **argv)
{
    // Has to come before the window icon is set, as Qt's pixmaps need the application object.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    if (argc < 2 || qEnvironmentVariableIsEmpty("SERIALS_HOME"))
        return fail("usage: SERIALS_HOME=<new folder> shell_screenshots <output folder>");
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString home = qEnvironmentVariable("SERIALS_HOME");
    if (!LIB_WriteScreenShotHome(home))
        return fail("cannot write the settings file");

    // Message boxes are answered with their default and written to standard error.
    platform::MessageBoxAnswerer answerer;
    // The answerer above must exist before this call, as a message box during start-up would
    // otherwise wait for a user.
    LIB_StartUp(QString());
    frmQKLogo *dlg = frmQKLogo::isLoaded() ? frmQKLogo::instance() : nullptr;
    if (!dlg || dlg->mode() != QStringLiteral("登录"))
        return fail("start-up did not reach the login face");
    save(dlg, out.filePath(QStringLiteral("login.png")));

    // A worker of this station with the module right and a password made for this run.
    const QString station = LIB_SqlStr(strGetComputerName().toUpper());
    const QString password = randomPassword();
    const QStringList rows = {
        QStringLiteral("INSERT INTO lib_worker (wkr_no, password, wkr_flag) VALUES ('SHOT', %1, '1')")
            .arg(LIB_SqlStr(password)),
        QStringLiteral("INSERT INTO loca_comp_lst (comp_name, location) VALUES (%1, '00001')").arg(station),
        QStringLiteral("INSERT INTO user_comp_lst (wkr_no, comp_name) VALUES ('SHOT', %1)").arg(station),
        QStringLiteral("INSERT INTO user_auth_lst (wkr_no, modu_code) VALUES ('SHOT', '5000')"),
    };
    for (const QString &sql : rows)
        if (LIB_DB_Execute(sql) != 0)
            return fail("cannot add the worker of the screenshots");

    // Typed in small letters although the row holds SHOT, so the login has to find the worker
    // without regard to case.
    dlg->cboUser->setEditText(QStringLiteral("shot"));
    dlg->txtPwd->setText(QStringLiteral("wrong"));
    dlg->cmdLogin->click();
    save(dlg, out.filePath(QStringLiteral("login-refused.png")));
    dlg->txtPwd->setText(password);
    dlg->cmdLogin->click();
    // Printed before the check below, so that a refused second login leaves its reason on standard
    // error.
    for (const QString &t : answerer.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(t));
    if (!frmMain::isLoaded())
        return fail("the login did not open the main window");
    frmMain *main = frmMain::instance();
    // as it opens the first time: maximised (a window manager applies it a moment later)
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as the size differs from the normal one, or after 3 seconds, so a run in which
    // nothing maximises the window does not hang.
    while (main->size() == main->normalGeometry().size() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::fprintf(stderr, "main window %s, %dx%d\n", main->isMaximized() ? "maximised" : "not maximised",
        main->width(), main->height());
    save(main, out.filePath(QStringLiteral("main-first.png")));
    main->showNormal();
    // A fixed size makes this picture independent of the size the window had before.
    main->resize(1024, 700);
    save(main, out.filePath(QStringLiteral("main.png")));

    // A pane and two documents, tiled side by side through the window menu's command.
    auto *info = new QLabel(QStringLiteral("今日待签收 12 种\n待催缺 3 种\n待装订 5 卷"));
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->setMargin(6);
    main->dockPane(
        main->addPane(QStringLiteral("dwInfo"), QStringLiteral("信息窗"), info), DockSide::Left, 2700);
    main->ShowDockForm(QStringLiteral("Catalog"), catalogueTree());
    main->ShowDockForm(QStringLiteral("OldBind"), bindingList());
    // Lets the new windows be laid out before the command tiles them.
    settle();
    main->command(QStringLiteral("mnuWinVertical"))->trigger();
    save(main, out.filePath(QStringLiteral("main-documents.png")));

    // The same class that served as the login dialog, now switched to its about face.
    frmQKLogo *about = frmQKLogo::instance();
    about->SetMode(QStringLiteral("关于"));
    about->show();
    save(about, out.filePath(QStringLiteral("about.png")));
    std::fflush(nullptr);
    return 0;
}
