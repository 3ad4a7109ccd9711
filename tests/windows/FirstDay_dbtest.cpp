// A library's first day on a database nobody has opened yet, as the README walks it: the client
// started from its settings file creates the database and its super-user, the login dialog is
// typed into (the one-time password, then a new one), serials-admin is run as the administrator
// runs it, and the windows are clicked and typed into from the main window's menus and tool bar:
// subscribers, a distributor, the subscribers' fund accounts, a distributor's catalogue from an
// ISO 2709 file, an order with two subscribers and their places, sending it, the check-in
// parameters that make the year's issues, a check-in by hand and by a scanned barcode; then a
// worker made by serials-admin, serving one of the two locations only, is refused the other's.
// With SERIALS_SCREENSHOTS naming a folder, the main window is saved there after the first
// check-in (scripts/screenshot.sh).
#include "catalog/frmCataLog.h"
#include "checkin/frmNewCheck.h"
#include "checkin/frmNewConfig.h"
#include "checkin/frmNewSearch.h"
#include "claims/frmNewAskLack.h"
#include "codetables/frmOptCode.h"
#include "codetables/frmOptPickList.h"
#include "department/frmCataDepartIn.h"
#include "department/frmCataDepartOut.h"
#include "firstread/frmFirstReadList.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/Startup.h"
#include "foundation/frmQKLogo.h"
#include "funds/FundWindows.h"
#include "funds/frmOptFundAcct.h"
#include "handover/frmNewTrans.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTransFormat.h"
#include "ordering/frmNewMarcSame.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdSubInfo.h"
#include "ordering/frmOrdTree.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/frmMain.h"
#include "support/AdminProgram.h"
#include "support/DbFixture.h"
#include "support/LoginWindows.h"
#include "support/NamedControls.h"
#include "support/QStringPrinter.h"
#include "support/ShippedConfig.h"
#include "support/TestData.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The ISSN of 中国图书馆学报, the second record of the file, as EAN-13 with the add-on of its
// issue 2: 977 1001886 00 9 + 02.
const char *const kBarcodeOfIssue2 = "977100188600902";

class FirstDay : public DbTest
{
protected:
    QTemporaryDir home, userSettings;
    QByteArray savedHome = qgetenv("SERIALS_HOME");
    QList<int> exits;
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    const QString station = strGetComputerName().toUpper();

    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(home.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userSettings.path());
        qputenv("SERIALS_HOME", home.path().toUtf8());
        // what scripts/run.sh lays out, with a settings file naming a database nobody has opened
        ASSERT_TRUE(layOutShippedCfg(home.path()));
        for (const char *folder : { "BIN", "DOC", "LOG", "TMP", "DAT" })
            ASSERT_TRUE(QDir(home.path()).mkpath(QString::fromLatin1(folder)));
        ASSERT_TRUE(writeSettingsFile(home.path(), emptyDatabase()));
        LIB_SetEndProcessHook([this](int code) { exits << code; });
        LIB_RegisterCodeTableWindows();
        LIB_RegisterCatalogWindow();
        LIB_RegisterDepartOutWindow();
        LIB_RegisterDepartInWindow();
        LIB_RegisterOrderWindow();
        LIB_RegisterTitleSearchWindows();
        LIB_RegisterCheckInWindow();
        LIB_RegisterFirstReadWindow();
        LIB_RegisterClaimsWindow();
        LIB_RegisterHandoverWindow();
        LIB_RegisterFundWindows();
        LIB_RegisterImportWindows();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        boxes.reset();
        closeLoginWindows();
        if (savedHome.isNull())
            qunsetenv("SERIALS_HOME");
        else
            qputenv("SERIALS_HOME", savedHome);
        DbTest::TearDown();
    }

    // --- the client and its login ---------------------------------------------------------

    void startClient()
    {
        LIB_StartUp(QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(exits.isEmpty()) << boxes->texts().join(u'|').toStdString();
        ASSERT_TRUE(frmQKLogo::isLoaded());
        ASSERT_EQ(frmQKLogo::instance()->mode(), QStringLiteral("登录"));
    }
    // The client closed, as the librarian closes it before starting it again.
    void closeClient() { closeLoginWindows(); }

    // The worker number and password typed into the login dialog, Enter after each.
    static void typeLogin(frmQKLogo *dlg, const QString &worker, const QString &password)
    {
        ASSERT_TRUE(activate(dlg));
        clickOn(dlg->cboUser->lineEdit());
        retype(worker);
        pressKey(Qt::Key_Return);
        ASSERT_EQ(focused(), dlg->txtPwd);
        retype(password);
        pressKey(Qt::Key_Return);
    }
    // The new password typed twice into the face the login turned to, saved, and the login
    // done with it.
    void changePassword(frmQKLogo *dlg, const QString &newPassword)
    {
        ASSERT_EQ(dlg->mode(), QStringLiteral("修改密码"));
        clickOn(dlg->txtNewPwd);
        retype(newPassword);
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(focused(), dlg->txtPwdConfirm);
        retype(newPassword);
        boxes->clear();
        clickOn(dlg->cmdSave);
        ASSERT_EQ(boxes->texts(), QStringList { QStringLiteral("成功修改登录口令！") });
        ASSERT_EQ(dlg->mode(), QStringLiteral("登录"));
        boxes->clear();
        clickOn(dlg->cmdLogin);
    }
    frmMain *loggedIn(const QString &worker)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g_strUserNo, worker) << boxes->texts().join(u'|').toStdString();
        EXPECT_TRUE(frmMain::isLoaded());
        frmMain *m = frmMain::isLoaded() ? frmMain::instance() : nullptr;
        if (m) {
            EXPECT_TRUE(activate(m));
        }
        return m;
    }

    // What the first start printed for the super-user, from the file it wrote.
    QString firstPassword() const
    {
        QFile f(home.filePath(QStringLiteral("LOG/first_login.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(f.readAll());
        return text.section(u'\n', 1, 1).section(QStringLiteral("初始口令："), 1);
    }

    // Runs fn on the modal dialog of type T once it is up, active and holds the keyboard focus,
    // so that what fn types reaches it (a window manager activates a new window when it will).
    template <typename T> static void whenDialogUp(std::function<void(T &)> fn)
    {
        QTimer::singleShot(10, [fn] {
            auto *d = dynamic_cast<T *>(QApplication::activeModalWidget());
            if (d && QApplication::activeWindow() == d
                && (d->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == d)) {
                fn(*d);
                return;
            }
            if (d)
                d->activateWindow();
            whenDialogUp<T>(fn);
        });
    }

    // --- serials-admin ----------------------------------------------------------------------

    QString admin(const QStringList &words)
    {
        const AdminRunResult r = runAdmin(home.path(), words);
        EXPECT_EQ(r.status, 0) << words.join(u' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }

    // --- windows ----------------------------------------------------------------------------

    // The window of that name the last command showed.
    template <typename T> static T *shownWindow(const char *name)
    {
        QCoreApplication::processEvents();
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                if (auto *t = dynamic_cast<T *>(w)) {
                    EXPECT_TRUE(activate(w->window()));
                    return t;
                }
        ADD_FAILURE() << "no window " << name;
        return nullptr;
    }
    template <typename T> static T *docked(frmMain *m, const char *key)
    {
        DockDocument *d = m->findDocument(QString::fromLatin1(key));
        T *w = d ? dynamic_cast<T *>(d->hostedWindow()) : nullptr;
        if (!w)
            ADD_FAILURE() << "no document " << key;
        return w;
    }
    static void clickTool(DockFrame *f, const char *bar, const char *key)
    {
        QToolBar *b = f->toolBar(QString::fromLatin1(bar));
        ASSERT_NE(b, nullptr) << bar;
        DockCommand *c = f->command(QString::fromLatin1(key));
        ASSERT_NE(c, nullptr) << key;
        ASSERT_TRUE(c->isEnabled()) << key;
        QWidget *button = b->widgetForAction(c);
        ASSERT_NE(button, nullptr) << key;
        clickOn(button);
    }
    // A line of a pick list clicked, then the button.
    static void pickLine(QListWidget *list, const QString &text, QPushButton *button)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        QCoreApplication::processEvents();
        clickOn(button);
    }
    static void clickNode(QTreeWidget *t, QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        if (node->parent())
            node->parent()->setExpanded(true);
        t->scrollToItem(node);
        QCoreApplication::processEvents();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(node).center());
        QCoreApplication::processEvents();
    }
    // Opens a combo box's list by a click and takes the entry with the arrow keys and Return.
    static void pick(QComboBox *box, const QString &text)
    {
        ASSERT_TRUE(pickComboEntry(box, text)) << text.toStdString();
    }

    static QStringList rows(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c)
                cells << r.text(c, i);
            out << cells.join(u'|');
        }
        return out;
    }

    // --- the steps of the day ------------------------------------------------------------

    // 参数代码 → 订户列表: the reading room joins the library's own location as a subscriber.
    void chooseSubscribers(frmMain *m)
    {
        chooseMenu(m, { "mnuOpt" }, QStringLiteral("mnuOptLocaSort"));
        auto *w = shownWindow<frmOptPickList>("frmOptLocaSort");
        ASSERT_NE(w, nullptr);
        pickLine(w->lstUnuse(), QStringLiteral("阅览室"), w->cmdAdd());
        clickOn(w->cmdOk());
    }

    // 参数代码 → 发行商 → 发行商管理, then 发行商列表.
    void addDistributor(frmMain *m)
    {
        chooseMenu(m, { "mnuOpt", "mnuOptPubl" }, QStringLiteral("mnuOptPublMan"));
        auto *editor = shownWindow<frmOptCode>("frmOptPublMan");
        ASSERT_NE(editor, nullptr);
        clickOn(editor->cmdNew());
        clickOn(editor->field(0));
        typeText(QStringLiteral("101"));
        clickOn(editor->field(1));
        typeText(QStringLiteral("邮局报刊发行局"));
        clickOn(editor->cmdOk());
        ASSERT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        editor->close();
        chooseMenu(m, { "mnuOpt", "mnuOptPubl" }, QStringLiteral("mnuOptPublSort"));
        auto *list = shownWindow<frmOptPickList>("frmOptPublSort");
        ASSERT_NE(list, nullptr);
        pickLine(list->lstUnuse(), QStringLiteral("邮局报刊发行局"), list->cmdAdd());
        clickOn(list->cmdOk());
    }

    // 参数代码 → 经费 → 经费使用管理: each subscriber gets a fund account of 普通经费.
    void openFundAccounts(frmMain *m)
    {
        chooseMenu(m, { "mnuOpt", "mnuOptFund" }, QStringLiteral("mnuOptFundAcct"));
        auto *w = shownWindow<frmOptFundAcct>("frmOptFundAcct");
        ASSERT_NE(w, nullptr);
        for (const char *subscriber : { "期刊部", "阅览室" }) {
            SCOPED_TRACE(subscriber);
            const QList<QListWidgetItem *> found
                = w->lstLoca->findItems(QString::fromUtf8(subscriber), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(w->lstLoca->viewport(), Qt::LeftButton, {},
                w->lstLoca->visualItemRect(found.first()).center());
            QCoreApplication::processEvents();
            clickOn(w->cmdNew);
            pick(w->cboFundSrc, QStringLiteral("普通经费"));
            clickOn(w->cmdOk);
            ASSERT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        }
        w->close();
    }

    // 征订订购 → MARC征订数据转入: the distributor's catalogue 2026-01 from the ISO 2709 file.
    void importCatalogue(frmMain *m)
    {
        chooseMenu(m, { "mnuOrd" }, QStringLiteral("mnuOrdMarcTrans"));
        auto *w = shownWindow<frmCataMarcMarcTrans>("frmCataMarcMarcTrans");
        ASSERT_NE(w, nullptr);
        const QString file = testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso"));
        whenDialogUp<QFileDialog>([file](QFileDialog &d) {
            if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                clickOn(name);
            typeText(file);
            pressKey(Qt::Key_Return);
        });
        clickOn(w->cmdSearch());
        ASSERT_EQ(w->txtFileName()->text(), file);
        bool asked = false;
        whenDialogUp<frmCataMarcAutoInImple>([&asked](frmCataMarcAutoInImple &d) {
            asked = true;
            clickOn(d.txtAsordCataNo());
            typeText(QStringLiteral("2026-01"));
            pressKey(Qt::Key_Tab);
            typeText(QStringLiteral("2025-11-30"));
            clickOn(d.cmdOk());
            if (d.isVisible())
                clickOn(d.cmdCancel());
        });
        clickOn(w->cmdConvert());
        ASSERT_TRUE(asked);
        EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("转入成功完成！\n转入 3 条，失败 0 条。") });
        boxes->clear();
    }

    // 征订订购 → 订购组织: a new order catalogue 2026-01 of the distributor, the title copied
    // from its catalogue and pasted into it, two subscribers with a place each, saved and sent.
    // Returns the order item's subscription number.
    QString orderAndSend(frmMain *m)
    {
        clickTool(m, "tbToolBar", "tbOrdOrg");
        auto *w = docked<frmOrdManager>(m, "OrdManager");
        if (!w)
            return {};
        QTreeWidget *orders = w->orderTree()->trvOrderList();
        clickNode(orders, w->orderTree()->nodeByKey(QStringLiteral("P101")));
        bool opened = false;
        whenDialogUp<frmOrdCataSel>([&opened](frmOrdCataSel &sel) {
            opened = true;
            clickOn(sel.txtCataNo);
            retype(QStringLiteral("2026-01"));
            pressKey(Qt::Key_Return);
        });
        clickTool(w->orderTree()->dsTree, "HeadTB", "cmdAdd");
        EXPECT_TRUE(opened) << "the order catalogue dialog";
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();

        QTreeWidget *entries = w->asordTree()->tree();
        clickNode(entries, w->asordTree()->nodeByKey(QStringLiteral("P101")));
        clickNode(entries, w->asordTree()->nodeByKey(QStringLiteral("AP101202601")));
        auto *asord
            = dynamic_cast<frmOrdAsordList *>(w->findDocument(QStringLiteral("AsordMain"))->hostedWindow());
        EXPECT_NE(asord, nullptr);
        if (!asord)
            return {};
        EXPECT_EQ(asord->ItemCount(), 3);
        const int titleCol = asord->lngFieldCol(QStringLiteral("Title"));
        int row = 0;
        for (int r = 1; r <= asord->spdBookInfo->maxRows() && row == 0; ++r)
            if (asord->spdBookInfo->text(titleCol, r).startsWith(QStringLiteral("中国图书馆学报")))
                row = r;
        EXPECT_GT(row, 0) << "the title in the catalogue";
        if (row == 0)
            return {};
        clickCell(asord->spdBookInfo, titleCol, row);
        clickTool(w, "tbMain", "cmdDetlCopy");
        clickNode(orders, w->orderTree()->nodeByKey(QStringLiteral("AP101202601")));
        auto *list = dynamic_cast<frmOrdList *>(w->findDocument(QStringLiteral("OrderMain"))->hostedWindow());
        EXPECT_NE(list, nullptr);
        if (!list)
            return {};
        w->activate(w->findDocument(QStringLiteral("OrderMain")));
        QCoreApplication::processEvents();
        clickTool(w, "tbMain", "cmdDetlPaste");
        EXPECT_EQ(list->ItemCount(), 1) << boxes->texts().join(u'|').toStdString();
        boxes->clear();

        // the subscribers: each checks in one copy at its own place, paid from 普通经费
        clickCell(list->spdBookInfo, list->lngFieldCol(QStringLiteral("Title")), 1);
        using Pane = frmOrdSubInfo;
        Pane *pane = list->m_frmSubInfo;
        for (const char *subscriber : { "期刊部", "阅览室" }) {
            SCOPED_TRACE(subscriber);
            const QString name = QString::fromUtf8(subscriber);
            DockCommand *add = pane->dsMain->command(QStringLiteral("cmdSubAdd"));
            clickOn(pane->dsMain->toolBar(QStringLiteral("tbSubInfo"))->widgetForAction(add));
            EXPECT_TRUE(pickListEntry(pane->spdSubInfo, Pane::kValueCol, Pane::kRowLocation, name));
            EXPECT_TRUE(pickListEntry(pane->spdFundSrc, Pane::kFundName, 1, QStringLiteral("普通经费")));
            EXPECT_TRUE(pickListEntry(pane->spdDistLoca, Pane::kDistName, 1, name));
        }
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        boxes->answerWith(platform::MsgButton::Ok);
        clickTool(w, "tbMain", "cmdSave");
        const QStringList saved
            = rows(QStringLiteral("SELECT asord_no FROM m_peri_ord_detl WHERE publ_code = '101'"));
        EXPECT_EQ(saved.size(), 1) << boxes->texts().join(u'|').toStdString();
        EXPECT_EQ(
            rows(QStringLiteral("SELECT m.m_title FROM m_peri_ord_detl d JOIN marc m ON m.marc_rec_no = "
                                "d.marc_rec_no WHERE d.publ_code = '101'")),
            QStringList { "中国图书馆学报" });
        EXPECT_EQ(rows(QStringLiteral("SELECT location, sub_peri_qty FROM m_sub_ord_lst ORDER BY location")),
            QStringList({ "00001|1", "00002|1" }));
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT location, fund_src_code, sub_qty FROM m_peri_sub_fund_out ORDER BY location")),
            QStringList({ "00001|01|1", "00002|01|1" }));
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT location, dist_loca, dist_qty FROM m_peri_ord_dist_lst ORDER BY location")),
            QStringList({ "00001|00001|1", "00002|00002|1" }));
        boxes->clear();
        clickCell(list->spdBookInfo, list->lngFieldCol(QStringLiteral("Title")), 1);
        boxes->answerWith(platform::MsgButton::Yes);
        clickTool(w, "tbMain", "cmdSend");
        EXPECT_EQ(rows(QStringLiteral("SELECT ord_flag FROM m_peri_ord_detl WHERE publ_code = '101'")),
            QStringList { "1" })
            << boxes->texts().join(u'|').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT location FROM m_peri_chk_cfg ORDER BY location")),
            QStringList({ "00001", "00002" }))
            << "each checking-in subscriber has its check-in settings";
        boxes->clear();
        return saved.value(0);
    }

    // 现刊管理 → 现刊签收, the title found by its subscription number.
    frmNewCheck *openCheckIn(frmMain *m, const QString &asordNo)
    {
        clickTool(m, "tbToolBar", "tbNewCheck");
        auto *w = docked<frmNewCheck>(m, "NewCheck");
        if (!w)
            return nullptr;
        QComboBox *ways = w->dsMain->command(QStringLiteral("cmbOption"))->comboBox();
        ways->setFocus();
        EXPECT_TRUE(chooseEntry(QStringLiteral("订购号")));
        search(w, asordNo);
        EXPECT_EQ(w->m_strCurAsordNo, asordNo) << boxes->texts().join(u'|').toStdString();
        return w;
    }
    // Text typed into the search box as a user or a scanner types it, then Enter.
    static void search(frmNewCheck *w, const QString &text)
    {
        DockCommand *content = w->dsMain->command(QStringLiteral("cmbContent"));
        QWidget *box
            = content->comboBox() ? static_cast<QWidget *>(content->comboBox()) : content->lineEdit();
        ASSERT_TRUE(box);
        box->setFocus();
        QCoreApplication::processEvents();
        retype(text);
        pressKey(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The row of the subscriber grid that shows the subscriber.
    static int subscriberRow(frmNewCheck *w, const QString &name)
    {
        for (int r = 1; r <= w->spdSubInfo->maxRows(); ++r)
            for (int c = 1; c <= w->spdSubInfo->maxCols(); ++c)
                if (w->spdSubInfo->text(c, r) == name)
                    return r;
        ADD_FAILURE() << "no subscriber " << name.toStdString();
        return 1;
    }
    // 签收参数 of the subscriber, filled in as a worker fills it; OK makes the year's issues.
    void setCheckInParameters(frmNewCheck *w, const QString &subscriber)
    {
        clickCell(w->spdSubInfo, 3, subscriberRow(w, subscriber));
        bool ran = false;
        whenDialogUp<frmNewConfig>([&](frmNewConfig &d) {
            ran = true;
            for (const auto &[box, text] : { std::pair<QWidget *, const char *> { d.txtFstReceDate, "5" },
                     { d.txtBegVol, "1" }, { d.txtBegIssue, "1" }, { d.txtQtyOfVol, "6" },
                     { d.txtBegTotalIssue, "1" }, { d.txtDaysOfAslack, "30" } }) {
                clickOn(box);
                retype(QString::fromLatin1(text));
            }
            clickOn(d.cmdOk);
            if (d.isVisible())
                clickOn(d.cmdCancel);
        });
        clickTool(w->dsSubInfo, "tbSubInfo", "cmdConfig");
        EXPECT_TRUE(ran) << "the check-in parameters dialog: " << boxes->texts().join(u'|').toStdString();
    }
    // The copies of the title's issues at each place, as "issue:place:copies".
    static QStringList received()
    {
        return rows(QStringLiteral(
            "SELECT v.cover_issue, i.dis_location, count(*) FROM m_peri_item i JOIN m_peri_chk_vol v "
            "ON v.peri_id = i.peri_id GROUP BY v.cover_issue, i.dis_location "
            "ORDER BY v.cover_issue, i.dis_location"));
    }
};

TEST_F(FirstDay, FromANewDatabaseToTheFirstIssueCheckedInAndAWorkerRefusedAnotherLocation)
{
    // The first start makes the database and the super-user; the first login asks for a new
    // password.
    startClient();
    const QString first = firstPassword();
    ASSERT_GE(first.size(), 12);
    typeLogin(frmQKLogo::instance(), QStringLiteral("supr"), first);
    changePassword(frmQKLogo::instance(), QStringLiteral("Qikan2026"));
    ASSERT_NE(loggedIn(QStringLiteral("SUPR")), nullptr);
    EXPECT_EQ(rows(QStringLiteral("SELECT location FROM user_location WHERE wkr_no = 'SUPR'")),
        QStringList { "00001" })
        << "the super-user serves the library's own location from the start";

    // The administrator adds the reading room, which the super-user serves as well, registers
    // this station and the worker W001, who serves the library's own location only.
    admin({ "location", "add", "00002", "阅览室" });
    admin({ "worker", "serves", "SUPR", "00001", "00002" });
    admin({ "station", "add", station, "00001" });
    const QString shown = admin({ "worker", "add", "W001", "张三" });
    const QString workerPassword = shown.section(u'\n', 1, 1).section(QStringLiteral("初始口令："), 1);
    ASSERT_GE(workerPassword.size(), 12) << shown.toStdString();
    admin({ "worker", "stations", "W001", station });
    admin({ "worker", "serves", "W001", "00001" });
    admin({ "worker", "rights", "W001", "5000", "5026" });

    // The client reads the locations when it starts: started again, SUPR logs in with the
    // password chosen.
    closeClient();
    startClient();
    typeLogin(frmQKLogo::instance(), QStringLiteral("SUPR"), QStringLiteral("Qikan2026"));
    frmMain *m = loggedIn(QStringLiteral("SUPR"));
    ASSERT_NE(m, nullptr);

    chooseSubscribers(m);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT location FROM location_sort WHERE oper_type = '4' ORDER BY sequence")),
        QStringList({ "00001", "00002" }));
    addDistributor(m);
    openFundAccounts(m);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT location, fund_src_code, use_flag FROM sub_acct ORDER BY location")),
        QStringList({ "00001|01|0", "00002|01|0" }));
    importCatalogue(m);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM peri_asord_detl WHERE publ_code = '101'")),
        QStringList { "3" });
    const QString asordNo = orderAndSend(m);
    ASSERT_FALSE(asordNo.isEmpty());

    // The year's issues of the title, then issue 1 checked in by hand at the library's
    // own location and issue 2 by its scanned barcode with the light-pen option.
    frmNewCheck *w = openCheckIn(m, asordNo);
    ASSERT_NE(w, nullptr);
    setCheckInParameters(w, QStringLiteral("期刊部"));
    setCheckInParameters(w, QStringLiteral("阅览室"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), QStringList { "12" })
        << "the import orders its titles monthly";
    clickCell(w->spdSubInfo, 3, subscriberRow(w, QStringLiteral("期刊部")));
    w->spdChkInfo->setSheet(kCardSheet);
    clickCell(w->spdChkInfo, 1, 1);
    boxes->clear();
    clickTool(w->dsChkInfo, "tbChkInfo", "cmdAllCheck");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(received(), QStringList { "1|00001|1" });
    if (const QString shots = qEnvironmentVariable("SERIALS_SCREENSHOTS"); !shots.isEmpty()) {
        EXPECT_TRUE(m->grab().save(QDir(shots).filePath(QStringLiteral("first-day-checkin.png"))));
    }

    // the search options: the subscriber a scan checks in for, and the light pen
    frmNewSearch *pane = w->m_frmSearch;
    clickTool(w->dsMain, "tbMain", "scpSearch");
    pane->cmbLocation->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(chooseEntry(QStringLiteral("期刊部")));
    pressKey(Qt::Key_Escape);
    QCoreApplication::processEvents();
    clickTool(w->dsMain, "tbMain", "scpSearch");
    pane->chkCheck->setFocus();
    QCoreApplication::processEvents();
    if (!pane->chkCheck->isChecked())
        pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->chkCheck->isChecked());
    ASSERT_TRUE(activate(m)) << "back in the main window";
    QComboBox *ways = w->dsMain->command(QStringLiteral("cmbOption"))->comboBox();
    ways->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(chooseEntry(QStringLiteral("ISSN")));
    search(w, QString::fromLatin1(kBarcodeOfIssue2));
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(received(), QStringList({ "1|00001|1", "2|00001|1" }));

    // W001 logs in again with the password serials-admin showed, chooses a new one, and checks
    // in for the library's own location only.
    bool relogged = false;
    whenDialogUp<frmQKLogo>([&](frmQKLogo &dlg) {
        typeLogin(&dlg, QStringLiteral("W001"), workerPassword);
        changePassword(&dlg, QStringLiteral("Zhang2026"));
        relogged = true;
    });
    chooseMenu(m, { "mnuOpt" }, QStringLiteral("mnuLogin"));
    ASSERT_TRUE(relogged);
    ASSERT_EQ(loggedIn(QStringLiteral("W001")), m);
    w = openCheckIn(m, asordNo);
    ASSERT_NE(w, nullptr);
    clickCell(w->spdSubInfo, 3, subscriberRow(w, QStringLiteral("阅览室")));
    w->spdChkInfo->setSheet(kCardSheet);
    clickCell(w->spdChkInfo, 3, 1);
    boxes->clear();
    clickTool(w->dsChkInfo, "tbChkInfo", "cmdAllCheck");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("你没有操作该订户的权限。") });
    EXPECT_EQ(received(), QStringList({ "1|00001|1", "2|00001|1" }))
        << "nothing written for the reading room";
    clickCell(w->spdSubInfo, 3, subscriberRow(w, QStringLiteral("期刊部")));
    w->spdChkInfo->setSheet(kCardSheet);
    clickCell(w->spdChkInfo, 3, 1);
    boxes->clear();
    clickTool(w->dsChkInfo, "tbChkInfo", "cmdAllCheck");
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(received(), QStringList({ "1|00001|1", "2|00001|1", "3|00001|1" }));
}

} // namespace
