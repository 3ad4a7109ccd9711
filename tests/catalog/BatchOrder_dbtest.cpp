// The batch-ordering dialog opened over the catalogue window: its checks, the selected
// entries ordered into a new or an unsent order catalogue with their records and lines,
// refusals rolled back title by title into the day's run log, and received gift items.

#include "CatalogueWindow.h"

#include "catalog/frmCataBatchOrd.h"
#include "foundation/RunLog.h"
#include "marc/MarcField.h"
#include "platform/Database.h"
#include "support/WorkerRights.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

using namespace catalogtest;
using platform::MessageBoxAnswerer;

namespace {

// The server refuses the rows of table that meet the condition, until allowRows.
void refuseRowsOf(const QString &table, const QString &condition)
{
    // The condition is tested against each row about to go in, so it names the row's columns as
    // new.column. The trigger name is fixed, so one refusal can be in place at a time; call
    // allowRows before setting up the next.
    if (g_objOraDB->engine() == platform::Engine::PostgreSQL) {
        // PostgreSQL keeps the code of a trigger in a function of its own. The dollar quotes let
        // the condition carry plain single quotes, as in new.asord_no = 'A2'.
        exec(QStringLiteral("create function t_refuse_rows() returns trigger language plpgsql as $$ begin "
                            "if %1 then raise exception 'refused'; end if; return new; end $$")
                 .arg(condition));
        exec(QStringLiteral("create trigger t_refuse_rows before insert on %1 for each row execute "
                            "function t_refuse_rows()")
                 .arg(table));
    } else {
        // SQLite holds the whole refusal in the trigger. raise(abort) undoes the refused statement
        // and leaves the transaction open, while an exception in PostgreSQL blocks the transaction
        // until a rollback, if only to a savepoint. The code that orders has to come through both.
        exec(QStringLiteral("create trigger t_refuse_rows before insert on %1 when %2 "
                            "begin select raise(abort, 'refused'); end")
                 .arg(table, condition));
    }
}

// Must be given the table that refuseRowsOf was given: PostgreSQL looks a trigger up under its
// table, while SQLite finds it by name alone.
void allowRows(const QString &table)
{
    if (g_objOraDB->engine() == platform::Engine::PostgreSQL) {
        // The trigger goes before its function, because PostgreSQL will not drop a function that a
        // trigger still depends on.
        exec(QStringLiteral("drop trigger t_refuse_rows on %1").arg(table));
        exec(QStringLiteral("drop function t_refuse_rows()"));
    } else {
        exec(QStringLiteral("drop trigger t_refuse_rows"));
    }
}

// Subscribers L1..L3 in the module's list; L1 has two fund sources in use, L2 one, L3 none.
// Order catalogues of P1: 202502 unsent, 202401 sent. Entries A1..A3 in P1's catalogue 202401.
class BatchOrderDialog : public CatalogueWindowTest
{
protected:
    // The globals this fixture replaces are saved after the base class has set up and put back in
    // TearDown before the base class tears down, so the base class gets back the values it left.
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        oldTmp = g_strSysPath[5];
        // The run log goes into a directory of this fixture, so each test starts without a log and
        // can count its lines exactly. QTemporaryDir gives its path without a slash at the end,
        // hence the one added here.
        g_strSysPath[5] = logDir.path() + u'/';
        oldRights = g_varRight;
        g_varRight = rightsTable({ QStringLiteral("5042") });
        // Takes the place of the log viewer: the path is noted and true is returned, so a run that
        // ends with errors opens no program on the test machine.
        LIB_SetRunLogViewerHook([this](const QString &path) {
            opened << path;
            return true;
        });
        // A use_flag of '0' marks an account in use and '1' one that is not, so the single account
        // of L3 gives no fund source. In the same way a peri_ord_flag of '0' is an unsent
        // catalogue and '1' a sent one.
        for (const char *sql :
            { "insert into location_lst (location, location_name) values ('L1', '东区阅览室')",
                "insert into location_lst (location, location_name) values ('L2', '西区阅览室')",
                "insert into location_lst (location, location_name) values ('L3', '过刊库')",
                "insert into location_sort (location, oper_type, sequence) values ('L1', '4', '001')",
                "insert into location_sort (location, oper_type, sequence) values ('L2', '4', '002')",
                "insert into location_sort (location, oper_type, sequence) values ('L3', '4', '003')",
                "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('02', "
                "'专项经费', '1')",
                "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', '02', '0')",
                "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', '01', '0')",
                "insert into sub_acct (location, fund_src_code, use_flag) values ('L2', '01', '0')",
                "insert into sub_acct (location, fund_src_code, use_flag) values ('L3', '01', '1')",
                "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', "
                "'202502', '0')",
                "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', "
                "'202401', '1')",
                "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')" })
            exec(QString::fromUtf8(sql));
        // The entries are numbered from 1 and their ISSNs from 0: the second turn, with i = 1,
        // saves A2, 图书情报工作, 1001-8861. The tests count on exactly three entries with these
        // numbers.
        const char *titles[] = { "中国图书馆学报", "图书情报工作", "大学图书馆学报" };
        for (int i = 0; i < 3; ++i)
            saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A%1").arg(i + 1),
                QString::fromUtf8(titles[i]), QStringLiteral("1001-886%1").arg(i));
        // The rows above were written straight to the database, so the tree is refreshed before
        // its nodes are looked up. The click on the catalogue's node then brings A1 to A3 into the
        // list that selectAllEntries works on.
        clickTreeTool(tree()->cmdRefresh);
        clickNode(node(QStringLiteral("PP1")));
        clickNode(node(QStringLiteral("APP1202401")));
    }
    void TearDown() override
    {
        // The dialog was built on the window w and must not outlive it, so it goes before the base
        // class tears down.
        dlg.reset();
        // The hook holds a pointer to this fixture. Left in place, it would append to the opened
        // list of a destroyed object when a later test opens a log.
        LIB_SetRunLogViewerHook({});
        g_varRight = oldRights;
        g_strSysPath[5] = oldTmp;
        CatalogueWindowTest::TearDown();
    }

public:
    void selectAllEntries()
    {
        clickTool("cmdMultiSelect");
        clickTool("cmdSelectAll");
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // and may report more failures that have the same cause.
        ASSERT_EQ(list()->spdBookInfo->selectedRowCount(), 3);
    }

    // The dialog over the window, shown as the command shows it, without waiting in it.
    frmCataBatchOrd *openDialog(int source = 0)
    {
        // The new dialog is built before the assignment destroys the one held until now, so a test
        // may call this again after a finished run without a reset.
        dlg = std::make_unique<frmCataBatchOrd>(w, w);
        // Set before the dialog is shown. With 0 the run orders the entries selected in the
        // window's list, with 1 the received items the test puts into m_udtPresItems.
        dlg->m_iSrcFrom = source;
        dlg->show();
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // typing and the focus checks of the tests depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        settle();
        return dlg.get();
    }
    // The distributor with the unsent catalogue and the subscriber L1.
    void chooseTarget()
    {
        // The distributor decides which unsent catalogues cmbYear offers and the subscriber which
        // fund sources there are. P1 brings 202502. The fund source is left as the dialog sets it;
        // a test that needs a certain one picks it afterwards.
        pick(dlg->cmbPubl, "邮局发行");
        pick(dlg->cmbSubscriber, "东区阅览室");
    }
    void pick(QComboBox *box, const char *text) { ASSERT_TRUE(pickComboEntry(box, QString::fromUtf8(text))); }
    void typeInto(QLineEdit *box, const QString &text)
    {
        // The click gives the box the focus that the typed keys go to. An empty text leaves the
        // box empty, which the check for missing copies makes use of.
        clickOn(box);
        retype(text);
    }
    void pickPlace(int row, const char *name)
    {
        // The row must exist already. Row 1 is there from the start, and each pick in the last row
        // opens the next one, so places have to be picked from the top down.
        ASSERT_TRUE(
            pickListEntry(dlg->spdDistLoca, frmCataBatchOrd::kPlaceCol, row, QString::fromUtf8(name)));
        settle();
    }
    void typeCopies(int row, const QString &copies)
    {
        clickCell(dlg->spdDistLoca, frmCataBatchOrd::kCopiesCol, row);
        retype(copies);
        // Return ends the editing of the cell, so the number is taken before the next step reads
        // or changes the grid.
        pressKey(Qt::Key_Return);
        settle();
    }
    void newBatch(const QString &typed)
    {
        // The option comes first: while the existing catalogue is chosen, txtYear is read-only and
        // would take no typing.
        clickOn(dlg->optMulu[1]);
        typeInto(dlg->txtYear, typed);
    }
    void ok() { clickOn(dlg->cmdOk); }
    // A click on the box's indicator, where a user clicks it.
    static void tick(QCheckBox *box)
    {
        // A check box can be wider than its indicator and text, and a click on the bare part does
        // not toggle it. The style is therefore asked where it draws the indicator, and the click
        // goes to the middle of that.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
        QCoreApplication::processEvents();
    }

    QStringList rows(const QString &sql) const
    {
        // EXPECT is used because ASSERT needs a function returning void. A failed select is
        // reported together with its text and the database's message.
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            // The cells of a row are joined in the order of the select list, for example
            // "2025-12-31|T001|0". text takes the column first and the row second. The expected
            // strings of the tests therefore depend on the column order and the order by of each
            // query.
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c)
                cells << r.text(c, i);
            out << cells.join(u'|');
        }
        return out;
    }
    QString logPath() const
    {
        // Built anew on each call from the log's name and the current day, the same way for the
        // message text, the opened path and the file that logLines reads.
        return LIB_RunLogPath(QString::fromLatin1(kBatchOrderLog), QDate::currentDate());
    }
    QStringList logLines() const
    {
        // A log that was not created gives an empty list, which is what the tests for "nothing
        // logged" look for. The file is read without text translation, so the line ends are CR LF
        // on each platform, and the empty piece after the last one is dropped.
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir logDir;
    QString oldTmp;
    DbResult oldRights;
    // The paths handed to the viewer hook, in order. A test that runs the dialog twice clears the
    // list in between.
    QStringList opened;
    // Owned here so that a test can still read the result and the fields after OK has closed the
    // dialog, and can reset it to start with a new one.
    std::unique_ptr<frmCataBatchOrd> dlg;
};

TEST_F(BatchOrderDialog, OpensInItsFirstState)
{
    // In place before the dialog opens, so a box shown during opening is recorded too; the last
    // check of the test needs that.
    MessageBoxAnswerer boxes;
    openDialog();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("征订数据批量订购"));
    // the pick list puts 中图公司 first; it has no unsent catalogue
    EXPECT_EQ(dlg->cmbPubl->currentText(), QStringLiteral("中图公司"));
    EXPECT_EQ(dlg->cmbYear->count(), 0);
    pick(dlg->cmbPubl, "邮局发行");
    EXPECT_EQ(dlg->cmbYear->count(), 1) << "the sent catalogue is never offered";
    EXPECT_EQ(dlg->cmbYear->currentText(), QStringLiteral("202502"));
    EXPECT_TRUE(dlg->optMulu[0]->isChecked());
    EXPECT_TRUE(dlg->txtYear->isReadOnly());
    // the subscribers in their sequence, the first one chosen; the places list the same names
    QStringList subscribers;
    for (int i = 0; i < dlg->cmbSubscriber->count(); ++i)
        subscribers << dlg->cmbSubscriber->itemText(i);
    EXPECT_EQ(dlg->cmbSubscriber->currentIndex(), 0);
    EXPECT_TRUE(subscribers.contains(QStringLiteral("东区阅览室"))) << subscribers.join(u' ').toStdString();
    EXPECT_EQ(dlg->spdDistLoca->listItems(1, 1), subscribers);
    pick(dlg->cmbSubscriber, "东区阅览室");
    // L1 has the accounts 01 and 02 in use, hence two entries. The next pick shows that the list
    // is emptied as well as filled when the subscriber changes.
    EXPECT_EQ(dlg->cmbFundSrc->count(), 2);
    pick(dlg->cmbSubscriber, "过刊库");
    EXPECT_EQ(dlg->cmbFundSrc->count(), 0) << "an account not in use gives no fund source";
    // Check-in is on at the start. The copies then come from the places, so the total is read-only
    // and stays empty until OK adds it up, and the grid holds just its open row.
    EXPECT_TRUE(dlg->chkCheck->isChecked());
    EXPECT_TRUE(dlg->txtCounts->isReadOnly());
    EXPECT_TRUE(dlg->txtCounts->text().isEmpty());
    EXPECT_EQ(dlg->spdDistLoca->maxRows(), 1);
    EXPECT_FALSE(dlg->pbTime->isVisible());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Choosing a place in the open row adds a new open row; a place row's delete cell removes it,
// the open row's does nothing; the check-in flag switches between places and typed copies.
TEST_F(BatchOrderDialog, PlacesAreAddedAndRemovedAsTheUserPicksThem)
{
    MessageBoxAnswerer boxes;
    openDialog();
    pickPlace(1, "东区阅览室");
    ASSERT_EQ(dlg->spdDistLoca->maxRows(), 2);
    // Column 2 holds the copies, which start at 1 once a place is picked, so a place needs no
    // typing to be valid.
    EXPECT_EQ(dlg->spdDistLoca->text(2, 1), QStringLiteral("1"));
    pickPlace(2, "西区阅览室");
    pickPlace(3, "过刊库");
    ASSERT_EQ(dlg->spdDistLoca->maxRows(), 4);
    clickCell(dlg->spdDistLoca, frmCataBatchOrd::kDeleteCol, 4); // the open row stays
    settle();
    EXPECT_EQ(dlg->spdDistLoca->maxRows(), 4);
    // Removing row 2 moves the rows below it up: 过刊库 goes from row 3 to row 2 and the open row
    // from 4 to 3. The checks that follow would catch a wrong row being removed or the open row
    // being lost.
    clickCell(dlg->spdDistLoca, frmCataBatchOrd::kDeleteCol, 2);
    settle();
    ASSERT_EQ(dlg->spdDistLoca->maxRows(), 3);
    EXPECT_EQ(dlg->spdDistLoca->text(1, 1), QStringLiteral("东区阅览室"));
    EXPECT_EQ(dlg->spdDistLoca->text(1, 2), QStringLiteral("过刊库"));
    // The open row has no place chosen, index -1, although its copies show 1 already. OK has to
    // tell it from a real place by the missing choice.
    EXPECT_EQ(dlg->spdDistLoca->listIndex(1, 3), -1);
    EXPECT_EQ(dlg->spdDistLoca->text(2, 3), QStringLiteral("1"));
    // Without check-in there are no places, so the grid loses even its open row and the copies
    // become a typed field that starts at 1.
    tick(dlg->chkCheck);
    EXPECT_EQ(dlg->spdDistLoca->maxRows(), 0);
    EXPECT_EQ(dlg->txtCounts->text(), QStringLiteral("1"));
    EXPECT_FALSE(dlg->txtCounts->isReadOnly());
    tick(dlg->chkCheck);
    EXPECT_EQ(dlg->spdDistLoca->maxRows(), 1) << "the places chosen before are gone";
    EXPECT_TRUE(dlg->txtCounts->text().isEmpty());
    EXPECT_TRUE(dlg->txtCounts->isReadOnly());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Every check of OK, as the user meets it; a failed check writes nothing and keeps the dialog.
TEST_F(BatchOrderDialog, OkChecksTheValuesInOrder)
{
    using Fixture = BatchOrderDialog;
    struct Case
    {
        const char *name;
        // The steps reach the helpers through a reference to the base fixture. C++ allows no
        // protected access that way from a test class derived from it, which is why the helpers
        // and dlg are public.
        std::function<void(Fixture &)> steps;
        const char *message; // the box OK shows first
        // Filled in for the one case that passes the checks; the loop also uses it to tell that
        // case from the others.
        const char *counts; // txtCounts afterwards
        const char *focus = nullptr; // the field that has the focus after a message naming none
    };
    // The first case needs no steps, because the distributor chosen at opening has no unsent
    // catalogue. The others change just enough to arrive at the check they are named after.
    const Case cases[] = {
        { "no unsent catalogue", [](Fixture &) {}, "没有订购目录，请新建一个！", "" },
        { "a new batch left empty", [](Fixture &f) { f.newBatch(QString()); }, "请输入订购目录名称！", "" },
        { "a new batch of six digits", [](Fixture &f) { f.newBatch(QStringLiteral("202503")); },
            "新建目录的格式不正确，正确格式为YYYY-MM。", "" },
        { "a subscriber without fund sources",
            [](Fixture &f) {
                f.chooseTarget();
                // Replaces the subscriber picked by chooseTarget. The account of 过刊库 is not in
                // use, so the fund source is the one value left empty.
                f.pick(f.dlg->cmbSubscriber, "过刊库");
            },
            "请输入完整的订购信息！", "", "cmbFundSrc" },
        { "copies left empty without check-in",
            [](Fixture &f) {
                f.chooseTarget();
                // Turning check-in off puts 1 into the copies, so the box has to be emptied after
                // the tick and not before it.
                tick(f.dlg->chkCheck);
                f.typeInto(f.dlg->txtCounts, QString());
                f.dlg->cmdOk->setFocus(); // the focus is elsewhere when OK is pressed
            },
            "请输入完整的订购信息！", "", "txtCounts" },
        { "only the open row", [](Fixture &f) { f.chooseTarget(); }, "选择分配地！", "" },
        { "a place twice",
            [](Fixture &f) {
                f.chooseTarget();
                // The same place stands in two rows, each with its 1 copy, so the repeated place
                // is what stops OK, not the number of copies.
                f.pickPlace(1, "西区阅览室");
                f.pickPlace(2, "西区阅览室");
            },
            "分配地重复！", "" },
        { "a place with no copies",
            [](Fixture &f) {
                f.chooseTarget();
                f.pickPlace(1, "西区阅览室");
                f.typeCopies(1, QStringLiteral("0"));
            },
            "分配数不能为0！", "" },
        // nothing is selected in the list: the run orders nothing and closes the dialog
        { "places with 2 and 3 copies",
            [](Fixture &f) {
                // The places add up to 2 + 3 = 5, which OK writes into txtCounts; the case expects
                // that text.
                f.chooseTarget();
                f.pickPlace(1, "东区阅览室");
                f.typeCopies(1, QStringLiteral("2"));
                f.pickPlace(2, "西区阅览室");
                f.typeCopies(2, QStringLiteral("3"));
            },
            "批量订购完成！", "5" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer boxes;
        openDialog();
        c.steps(*this);
        // With nothing selected, the case that passes the checks also orders nothing, so the row
        // counts at the end of the loop are the same for each case.
        list()->spdBookInfo->selectAllRows(false);
        ok();
        // The list must hold a box before first() may be called on it; the ASSERT ends the test if
        // OK showed none.
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dlg->txtCounts->text(), QString::fromUtf8(c.counts));
        // Looks at the first character of counts: an empty text stands for a failed check, after
        // which the dialog must still be open.
        const bool passed = *c.counts != 0;
        EXPECT_EQ(dlg->isVisible(), !passed);
        if (c.focus) {
            // There may be no focus widget at all; an empty name then fails the comparison instead
            // of crashing the test.
            EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                QString::fromLatin1(c.focus));
        }
        if (QByteArray(c.name) == "a new batch of six digits") {
            EXPECT_EQ(boxes.shown().first().icon, platform::MsgIcon::Warning);
            EXPECT_EQ(boxes.shown().first().title, QStringLiteral("征订数据批量订购"));
            EXPECT_EQ(QApplication::focusWidget(), dlg->txtYear);
        }
        // The two catalogues are the ones from SetUp, 202502 and 202401. A third would mean that a
        // new catalogue was written before the checks were over.
        EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_lst")), 2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_detl")), 0);
        dlg.reset();
        settle();
    }
}

// A list that is empty because its code table holds nothing for it says where that is set up;
// OK then puts the focus on the first field left empty. A list with entries has no such tip.
TEST_F(BatchOrderDialog, AnEmptyListSaysWhatItLacksAndOkGoesToTheFirstEmptyField)
{
    // The tip names the subscriber it is about, so it has to be built from the current choice.
    // Picking 西区阅览室 afterwards must clear it again.
    const QString noFund
        = QStringLiteral("订户“过刊库”没有可用的经费账户：请先在“经费使用管理”中为它设立经费账户。");
    {
        MessageBoxAnswerer boxes;
        openDialog();
        EXPECT_TRUE(dlg->cmbPubl->toolTip().isEmpty());
        EXPECT_TRUE(dlg->cmbSubscriber->toolTip().isEmpty());
        pick(dlg->cmbSubscriber, "东区阅览室");
        EXPECT_TRUE(dlg->cmbFundSrc->toolTip().isEmpty()) << "东区阅览室 has fund sources";
        pick(dlg->cmbSubscriber, "过刊库");
        EXPECT_EQ(dlg->cmbFundSrc->toolTip(), noFund);
        pick(dlg->cmbSubscriber, "西区阅览室");
        EXPECT_TRUE(dlg->cmbFundSrc->toolTip().isEmpty());
        dlg.reset();
    }
    const QString noPublisher
        = QStringLiteral("发行商列表中没有发行商：请先在“发行商管理”中增加发行商，再在“发行商列表”中选用。");
    const QString noSubscriber = QStringLiteral("订户列表中没有订户：请先在“订户列表”中选用订户。");
    // Each case takes more away: the subscribers first, then the distributors too.
    struct Case
    {
        const char *name;
        const char *emptied; // the code table rows taken away
        QString publisherTip, subscriberTip;
        const char *focus;
    };
    // The cases build on each other and cannot change places: the second deletes publish_sort
    // while location_sort is already empty. Both lists then lack entries, and the focus goes to
    // the distributor, which comes before the subscriber.
    const Case cases[] = {
        { "no subscriber chosen", "delete from location_sort", QString(), noSubscriber, "cmbSubscriber" },
        { "no distributor chosen either", "delete from publish_sort", noPublisher, noSubscriber, "cmbPubl" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QString::fromUtf8(c.emptied));
        MessageBoxAnswerer boxes;
        openDialog();
        EXPECT_EQ(dlg->cmbPubl->toolTip(), c.publisherTip);
        EXPECT_EQ(dlg->cmbSubscriber->toolTip(), c.subscriberTip);
        EXPECT_TRUE(dlg->cmbFundSrc->toolTip().isEmpty()) << "no subscriber, so no fund account is missing";
        // A well-formed new batch gets OK past its checks of the catalogue. Without it, the case
        // with no distributor would stop at the missing unsent catalogue and not get to the empty
        // fields.
        newBatch(QStringLiteral("2025-03"));
        ok();
        ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral("请输入完整的订购信息！") });
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
            QString::fromLatin1(c.focus));
        EXPECT_TRUE(dlg->isVisible());
        dlg.reset();
        settle();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_lst")), 2) << "nothing ordered";
}

// Three entries into a new batch typed as "2025/03", checked in at two places.
TEST_F(BatchOrderDialog, SelectedEntriesBecomeOrderItemsOfANewCatalogue)
{
    MessageBoxAnswerer boxes;
    selectAllEntries();
    openDialog();
    chooseTarget();
    newBatch(QStringLiteral("2025/03"));
    // Picks fund source 02 and not 01, so the fund lines checked below show that the user's choice
    // was used.
    pick(dlg->cmbFundSrc, "专项经费");
    pickPlace(1, "东区阅览室");
    typeCopies(1, QStringLiteral("2"));
    pickPlace(2, "西区阅览室");
    typeCopies(2, QStringLiteral("3"));
    ok();
    EXPECT_EQ(boxes.texts(), (QStringList { QStringLiteral("批量订购完成！") }));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Qt keeps override cursors on a stack. A null pointer here means that each wait cursor set
    // during the run was taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(opened.isEmpty());

    // The typed "2025/03" is stored as 202503, dated the last day of 2025, and the new catalogue
    // starts as unsent, flag '0'.
    EXPECT_EQ(rows(QStringLiteral("select peri_ord_date, resp_wkr, peri_ord_flag from m_peri_ord_lst where "
                                  "publ_code='P1' and peri_ord_year='202503'")),
        QStringList { QStringLiteral("2025-12-31|T001|0") });
    const QStringList items
        = rows(QStringLiteral("select asord_no, carrier_code, get_mode_code, money_code, peri_price, "
                              "peri_total_price, peri_ord_qty, "
                              "resp_wkr, ord_flag, new_ord_flag, publ_freq, peri_type, fmt_asord_no, "
                              "marc_rec_no from m_peri_ord_detl "
                              "where publ_code='P1' and peri_ord_year='202503' order by asord_no"));
    ASSERT_EQ(items.size(), 3);
    QStringList recNos;
    for (int i = 0; i < 3; ++i) {
        const QString no = QStringLiteral("A%1").arg(i + 1);
        // The first thirteen columns are known in advance: the price 10 and the yearly price 120
        // fit twelve issues, and the 5 copies are the 2 and 3 of the places. The record number
        // differs per entry, so the comparison stops before it and section with -1 picks it out.
        EXPECT_TRUE(
            items[i].startsWith(no + QStringLiteral("|001|01|0001|10|120|5|T001|0|0|M|0|") + no + u'|'))
            << items[i].toStdString();
        recNos << items[i].section(u'|', -1);
    }
    for (const QString &recNo : recNos) {
        SCOPED_TRACE(recNo.toStdString());
        EXPECT_EQ(recNo.size(), 10);
        const MarcRecord rec = GetMarcRecord(recNo);
        EXPECT_EQ(rec.UseFlag.toString(), QStringLiteral("2"));
        EXPECT_EQ(rec.CataOper.toString(), QStringLiteral("T001"));
        // strGetField is handed no position, so where it searches from is state kept outside the
        // record. It is set back before each look-up.
        strResetMarcPos();
        EXPECT_EQ(strGetField(rec, QStringLiteral("001")), recNo);
        strResetMarcPos();
        const QString stamp = strGetField(rec, QStringLiteral("005"));
        // Field 005 of a MARC record is a time stamp of fourteen digits, a point and one more
        // digit, 16 characters in all. The ending 00.0 shows that the seconds are written as zero.
        EXPECT_EQ(stamp.size(), 16) << stamp.toStdString();
        EXPECT_TRUE(stamp.endsWith(QStringLiteral("00.0"))) << stamp.toStdString();
        EXPECT_EQ(rec.Directory.first().Tag.toString(), QStringLiteral("001"));
    }
    // A set drops duplicates, so equal sizes mean that the three titles got three different
    // records.
    EXPECT_EQ(recNos.size(), QSet<QString>(recNos.begin(), recNos.end()).size());
    // The region is the year part of the batch, 2025, and the quantity the sum of both places.
    // chk_stat is '1' because check-in was on; the next test, with check-in off, expects '0'.
    EXPECT_EQ(rows(QStringLiteral("select asord_no, location, peri_region, sub_peri_qty, chk_stat from "
                                  "m_sub_ord_lst order by asord_no")),
        (QStringList { "A1|L1|2025|5|1", "A2|L1|2025|5|1", "A3|L1|2025|5|1" }));
    // The amount is the copies times the yearly price, 5 * 120 = 600, booked on the chosen source
    // 02.
    EXPECT_EQ(rows(QStringLiteral("select asord_no, location, fund_src_code, sub_qty, sub_amt from "
                                  "m_peri_sub_fund_out order by asord_no")),
        (QStringList { "A1|L1|02|5|600", "A2|L1|02|5|600", "A3|L1|02|5|600" }));
    EXPECT_EQ(rows(QStringLiteral("select asord_no, location, dist_loca, dist_qty from m_peri_ord_dist_lst "
                                  "order by asord_no, dist_loca")),
        (QStringList { "A1|L1|L1|2", "A1|L1|L2|3", "A2|L1|L1|2", "A2|L1|L2|3", "A3|L1|L1|2", "A3|L1|L2|3" }));
    // The log row carries the distributor's name, not the code P1, followed by the batch and the
    // entry's number.
    EXPECT_EQ(rows(QStringLiteral(
                  "select DATA1, DATA2, DATA3 from LOG_DETL where LOG_TYPE='50011' order by DATA3")),
        (QStringList { "邮局发行|202503|A1", "邮局发行|202503|A2", "邮局发行|202503|A3" }));
    // the subscription-catalogue records stay as they were
    EXPECT_EQ(count(QStringLiteral("select count(*) from asord_marc")), 3);
}

// The second entry's subscriber line is refused: that entry leaves neither its order item nor
// its record, the third is ordered, and the report names the log, whose line gives the reason.
TEST_F(BatchOrderDialog, ARefusedLineRollsBackItsEntryAloneAndIsLogged)
{
    MessageBoxAnswerer boxes;
    selectAllEntries();
    // The subscriber line is refused at a point where a record and an order item for A2 could be
    // left over, so the counts below show whether the rollback covers the title as a whole.
    refuseRowsOf(QStringLiteral("m_sub_ord_lst"), QStringLiteral("new.asord_no = 'A2'"));
    const int records = count(QStringLiteral("select count(*) from marc"));
    openDialog();
    chooseTarget();
    tick(dlg->chkCheck);
    typeInto(dlg->txtCounts, QStringLiteral("2"));
    ok();
    EXPECT_EQ(
        boxes.texts(), (QStringList { QStringLiteral("批量订购出现了错误，参考日志文件") + logPath() }));
    EXPECT_EQ(opened, QStringList { logPath() });
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(rows(QStringLiteral("select asord_no from m_peri_ord_detl order by asord_no")),
        (QStringList { "A1", "A3" }));
    EXPECT_EQ(
        rows(QStringLiteral("select asord_no, chk_stat, sub_peri_qty from m_sub_ord_lst order by asord_no")),
        (QStringList { "A1|0|2", "A3|0|2" }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_dist_lst")), 0);
    // A1 and A3 add one record each. The next check counts records that no order item points to
    // and must find just the old ones. It relies on each order item having a record number, since
    // a null inside "not in" would make the query match nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from marc")), records + 2);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from marc where marc_rec_no not in (select marc_rec_no from "
                             "m_peri_ord_detl)")),
        records);
    EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50011'")), 2);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    // The stamp "yyyy-mm-dd hh:mm:ss: " takes 10 + 1 + 8 + 2 = 21 characters, so mid(21) below
    // starts at the message itself.
    const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: "));
    EXPECT_TRUE(stamped.match(lines[0]).hasMatch()) << lines[0].toStdString();
    // The line repeats the refused call with its values: distributor, batch, entry, subscriber,
    // the year as region, 2 copies and the check-in state '0'. A maintainer can see from it which
    // row failed.
    EXPECT_TRUE(lines[0].mid(21).startsWith(
        QStringLiteral("插入订户错误：insert_m_sub_ord_lst 'P1','202502','A2','L1','2025',2,'0',''")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("refused"))) << lines[0].toStdString();

    // Ordered again into the same catalogue: the two ordered entries are there already, the
    // refused one is ordered now; a second run of the day appends to the same file.
    allowRows(QStringLiteral("m_sub_ord_lst"));
    // The boxes and the opened paths of the first run are dropped, so the checks below see the
    // second run alone. The entries are not selected again: the window's list still has all three.
    boxes.clear();
    opened.clear();
    openDialog();
    chooseTarget();
    tick(dlg->chkCheck);
    ok();
    EXPECT_EQ(opened, QStringList { logPath() });
    const QStringList again = logLines();
    // One line from the first run and two from the second, for A1 and A3. A2 goes through this
    // time and adds none.
    ASSERT_EQ(again.size(), 3) << again.join(u'\n').toStdString();
    EXPECT_EQ(again[0], lines[0]);
    EXPECT_TRUE(again[1].endsWith(QStringLiteral("批量订购 征订号：【A1】 已经存在，不能订购")));
    EXPECT_TRUE(again[2].endsWith(QStringLiteral("批量订购 征订号：【A3】 已经存在，不能订购")));
    EXPECT_EQ(rows(QStringLiteral("select asord_no from m_peri_ord_detl order by asord_no")),
        (QStringList { "A1", "A2", "A3" }));
}

// An entry whose catalogue record is gone is logged and not ordered; the others go on.
TEST_F(BatchOrderDialog, AnEntryWithoutItsRecordIsLoggedNotOrdered)
{
    MessageBoxAnswerer boxes;
    selectAllEntries();
    // Changed after the list was filled and selected, so A1 is still among the entries to order,
    // but its record number leads to no record.
    exec(QStringLiteral("update peri_asord_detl set asord_marc_rec_no='0000999999' where asord_no='A1'"));
    openDialog();
    chooseTarget();
    tick(dlg->chkCheck);
    ok();
    EXPECT_EQ(rows(QStringLiteral("select asord_no from m_peri_ord_detl order by asord_no")),
        (QStringList { "A2", "A3" }));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("【A1】"))) << lines[0].toStdString();
    // value(0) gives an empty text when no box was shown, so a missing message fails the
    // comparison without an invalid access.
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("批量订购出现了错误，参考日志文件") + logPath());
}

// A log that cannot be written: the report says so and opens nothing.
TEST_F(BatchOrderDialog, ALostLogLineIsReportedNotOpened)
{
    MessageBoxAnswerer boxes;
    selectAllEntries();
    // With A1 already in the catalogue its order is refused, which gives the run something to log.
    exec(QStringLiteral(
        "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no) values ('P1', '202502', 'A1')"));
    // This directory does not exist, and opening a file for writing does not create one, so the
    // log line is lost. TearDown puts back the path that was there before SetUp.
    g_strSysPath[5] = logDir.filePath(QStringLiteral("missing")) + u'/';
    openDialog();
    chooseTarget();
    tick(dlg->chkCheck);
    ok();
    EXPECT_EQ(boxes.texts(),
        QStringList { QStringLiteral("批量订购出现了错误，但错误日志无法写入，请检查临时文件夹！") });
    EXPECT_TRUE(opened.isEmpty());
    // A1 is the row inserted above; A2 and A3 were ordered by the run. Losing a log line does not
    // stop the titles after it.
    EXPECT_EQ(rows(QStringLiteral("select asord_no from m_peri_ord_detl order by asord_no")),
        (QStringList { "A1", "A2", "A3" }));
}

// Received items: the acquisition mode by kind and country, the prices from the unit price
// (12 issues of a monthly), the minimal record and the mark.
TEST_F(BatchOrderDialog, ReceivedItemsBecomeOrderItemsWithMinimalRecords)
{
    struct Case
    {
        const char *kind, *country, *lang, *docId, *mode;
    };
    // Each kind comes once with CN and once with another country, since the two together choose
    // the mode: a gift gives 07 or 06, an exchange 04 or 05.
    const Case cases[] = {
        { "受赠", "CN", "chi", "0000000011", "07" },
        { "受赠", "US", "eng", "0000000012", "06" },
        { "换入", "CN", "chi", "0000000013", "04" },
        { "换入", "JP", "jpn", "0000000014", "05" },
    };
    MessageBoxAnswerer boxes;
    openDialog(1);
    for (const Case &c : cases) {
        // The row that the run marks once the item is ordered; the check of trans_flag at the end
        // of the loop reads it back.
        exec(QStringLiteral("insert into prsn_exch_detl (doc_id) values ('%1')").arg(QLatin1String(c.docId)));
        // The fields are given by position: kind, document number, title, ISSN, unit price,
        // country, language and money code. Some neighbours have the same type, so a swapped pair
        // would compile and show up only in the checks below.
        dlg->m_udtPresItems.append({ QString::fromUtf8(c.kind), QLatin1String(c.docId),
            QStringLiteral("刊") + QLatin1String(c.docId), QStringLiteral("1234-5678"), 12.5,
            QLatin1String(c.country), QLatin1String(c.lang), QStringLiteral("0002") });
    }
    chooseTarget();
    tick(dlg->chkCheck);
    typeInto(dlg->txtCounts, QStringLiteral("2"));
    ok();
    EXPECT_EQ(boxes.texts(), (QStringList { QStringLiteral("批量订购完成！") }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.docId);
        const QStringList item
            = rows(QStringLiteral("select get_mode_code, carrier_code, money_code, peri_price, "
                                  "peri_total_price, fore_price, peri_ord_qty, publ_freq, "
                                  "fmt_asord_no, marc_rec_no from m_peri_ord_detl where asord_no='%1'")
                       .arg(QLatin1String(c.docId)));
        ASSERT_EQ(item.size(), 1);
        // The first nine columns: the yearly price is 12 * 12.5 = 150, the 2 copies are the typed
        // ones, and the document number serves as the formatted number. The tenth column, the
        // record number, is read apart to load the record.
        EXPECT_EQ(item[0].section(u'|', 0, 8),
            QStringLiteral("%1|001|0002|12.5|150|0|2|f|%2")
                .arg(QLatin1String(c.mode), QLatin1String(c.docId)));
        const MarcRecord rec = GetMarcRecord(item[0].section(u'|', 9));
        EXPECT_EQ(rec.UseFlag.toString(), QStringLiteral("2"));
        // The header holds the language in upper case, CHI for chi, while the country code is
        // stored as given.
        EXPECT_EQ(rec.LangCode.toString(), QString::fromLatin1(c.lang).toUpper());
        EXPECT_EQ(rec.CountryCode.toString(), QLatin1String(c.country));
        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldValue(rec, QStringLiteral("092b")), QLatin1String(c.docId));
        strResetMarcPos();
        EXPECT_EQ(
            strGetSubfieldValue(rec, QStringLiteral("200a")), QStringLiteral("刊") + QLatin1String(c.docId));
        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldValue(rec, QStringLiteral("102a")), QLatin1String(c.country));
        // 2 copies at 150 a year make 300.
        EXPECT_EQ(rows(QStringLiteral("select sub_amt from m_peri_sub_fund_out where asord_no='%1'")
                           .arg(QLatin1String(c.docId))),
            QStringList { QStringLiteral("300") });
        EXPECT_EQ(rows(QStringLiteral("select trans_flag from prsn_exch_detl where doc_id='%1'")
                           .arg(QLatin1String(c.docId))),
            QStringList { QStringLiteral("1") });
    }
    // In contrast to entries ordered from the subscription catalogue, received items write no log
    // row of this type.
    EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50011'")), 0);
}

// A received item whose order item is refused leaves no record behind, however often the run
// is repeated, and stays unmarked; the log gives the server's reason each time.
TEST_F(BatchOrderDialog, ARefusedGiftLeavesNoRecordAlsoWhenRepeated)
{
    exec(QStringLiteral("insert into prsn_exch_detl (doc_id) values ('0000000021')"));
    // An order item under the same number is there beforehand, so the primary key refuses the
    // gift's own item in both runs.
    exec(QStringLiteral(
        "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no) values ('P1', '202502', "
        "'0000000021')"));
    const int records = count(QStringLiteral("select count(*) from marc"));
    // Index rows are counted as well as records, because saving a record could leave either
    // behind. Two runs are made so that a leftover of the first cannot hide: the counts must equal
    // the starting values both times.
    const int indexRows = count(QStringLiteral("select count(*) from marc_idx"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        MessageBoxAnswerer boxes;
        opened.clear();
        openDialog(1);
        dlg->m_udtPresItems = { { QStringLiteral("受赠"), QStringLiteral("0000000021"), QStringLiteral("刊"),
            QString(), 8, QStringLiteral("CN"), QStringLiteral("chi"), QStringLiteral("0001") } };
        chooseTarget();
        tick(dlg->chkCheck);
        ok();
        EXPECT_EQ(
            boxes.texts(), QStringList { QStringLiteral("批量订购出现了错误，参考日志文件") + logPath() });
        EXPECT_EQ(opened, QStringList { logPath() });
        EXPECT_EQ(count(QStringLiteral("select count(*) from marc")), records);
        EXPECT_EQ(count(QStringLiteral("select count(*) from marc_idx")), indexRows);
        // The row was inserted without a trans_flag, so '0' is the column's default and shows that
        // the run did not touch it.
        EXPECT_EQ(rows(QStringLiteral("select trans_flag from prsn_exch_detl")),
            QStringList { QStringLiteral("0") });
        const QStringList lines = logLines();
        // The log is kept between the runs, so after run 1 it has one line and after run 2 two.
        ASSERT_EQ(lines.size(), run);
        EXPECT_TRUE(
            lines.last().contains(QStringLiteral("批量订购 征订号：【0000000021】 已经存在，不能订购")));
        // The constraint's name is compared without regard to case, since PostgreSQL folds
        // unquoted names to lower case.
        EXPECT_TRUE(lines.last().contains(QStringLiteral("PK_M_PERI_ORD_DETL"), Qt::CaseInsensitive))
            << lines.last().toStdString();
    }
}

// A new catalogue the distributor has already: the run ends at once with a log line and no
// message, and the dialog stays open.
TEST_F(BatchOrderDialog, ANewCatalogueThatExistsEndsTheRunSilently)
{
    MessageBoxAnswerer boxes;
    selectAllEntries();
    openDialog();
    chooseTarget();
    // Typed as 2025-02 this becomes 202502, the unsent catalogue that P1 has from SetUp, so the
    // insert meets the primary key.
    newBatch(QStringLiteral("2025-02"));
    tick(dlg->chkCheck);
    ok();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(dlg->isVisible());
    // The run stops early here, so the progress bar and the wait cursor have to be cleared on this
    // way out as well, or the dialog that stays open could not be used properly.
    EXPECT_FALSE(dlg->pbTime->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_detl")), 0);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].mid(21).startsWith(QStringLiteral("插入订购目录出错！"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("PK_M_PERI_ORD_LST"), Qt::CaseInsensitive))
        << lines[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());
}

// A record that cannot be saved ends the run at once: the entries before it stay ordered,
// nothing is logged, and the dialog stays open with the user's values.
TEST_F(BatchOrderDialog, ARefusedRecordEndsTheRunAndKeepsTheDialog)
{
    const int records = count(QStringLiteral("select count(*) from marc"));
    // The record of A1 is inserted while the table holds the old number of records and passes. The
    // record of A2 then finds one more and is refused, so exactly one title gets through.
    const QString full = QStringLiteral("(select count(*) from marc) >= %1").arg(records + 1);
    if (onPostgres()) {
        exec(
            QStringLiteral("create function t_full() returns trigger language plpgsql as $$ begin if %1 then "
                           "raise exception 'no room'; end if; return new; end $$")
                .arg(full));
        exec(QStringLiteral(
            "create trigger t_full before insert on marc for each row execute function t_full()"));
    } else {
        exec(QStringLiteral(
            "create trigger t_full before insert on marc when %1 begin select raise(abort, 'no "
            "room'); end")
                 .arg(full));
    }
    MessageBoxAnswerer boxes;
    selectAllEntries();
    openDialog();
    chooseTarget();
    tick(dlg->chkCheck);
    typeInto(dlg->txtCounts, QStringLiteral("3"));
    ok();
    // Other boxes may come before the final message, so the test asks for at least one and
    // compares the last.
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("操作失败，请与系统管理员联系！"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->pbTime->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dlg->txtCounts->text(), QStringLiteral("3"));
    EXPECT_EQ(
        rows(QStringLiteral("select asord_no from m_peri_ord_detl")), QStringList { QStringLiteral("A1") });
    // One record more than before, that of A1: the refused title leaves none, and A3 was not
    // tried.
    EXPECT_EQ(count(QStringLiteral("select count(*) from marc")), records + 1);
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// The minimal record of a new title: the fields that have a value, the number upper-cased in
// 092, the header codes cut to their widths, a ten-digit number drawn in the open transaction;
// the number stays out of the record text, which has no 001.
class BatchMinimalRecord : public CatalogueDb
{
};

TEST_F(BatchMinimalRecord, FieldsOfTheValuesGivenAndANewNumber)
{
    struct Case
    {
        const char *no, *title, *issn, *lang, *country;
        QStringList tags;
        const char *langCode;
    };
    // Fields 100 and 101 appear in each case. 011, 092, 102 and 200 appear when the ISSN, the
    // number, the country or the title is given. The last case has a language longer than the
    // header's three characters: "chinese" becomes CHI there but stays whole in 101.
    const Case cases[] = {
        { "ab-12", "刊名", "1234-5678", "chi", "CN", { "011", "092", "100", "101", "102", "200" }, "CHI" },
        { "", "刊名", "", "eng", "", { "100", "101", "200" }, "ENG" },
        { "X1", "", "", "chinese", "US", { "092", "100", "101", "102" }, "CHI" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        // The transaction is opened before the record is built, because the new number is drawn
        // inside it, and it is committed after the record is saved. The record is then read back
        // from the database.
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        MarcRecord rec = strNewMarcRec(QString::fromUtf8(c.no), QString::fromUtf8(c.title),
            QLatin1String(c.issn), QLatin1String(c.lang), QLatin1String(c.country));
        ASSERT_EQ(rec.RecNo.size(), 10);
        EXPECT_EQ(rec.UseFlag.toString(), QStringLiteral("2"));
        EXPECT_EQ(rec.Kind, 0);
        EXPECT_EQ(rec.LangCode.toString().size(), 3);
        ASSERT_EQ(intSaveMarc(rec, 1, 0, QString()), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0);
        const MarcRecord saved = GetMarcRecord(rec.RecNo);
        QStringList tags;
        for (const MarcDirEntry &d : saved.Directory)
            tags << d.Tag.toString();
        // The test is about which fields exist, so the tags are sorted to make their order in the
        // directory irrelevant.
        tags.sort();
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(saved.LangCode.toString(), QLatin1String(c.langCode));
        strResetMarcPos();
        // With an empty number there is no field 092. The look-up then gives an empty text, which
        // equals the upper-cased empty number, so the first case and the second share one check.
        EXPECT_EQ(strGetSubfieldValue(saved, QStringLiteral("092b")), QString::fromUtf8(c.no).toUpper());
        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldValue(saved, QStringLiteral("101a")), QLatin1String(c.lang));
    }
}

// Entries E1..E<n> of P1's catalogue 202401, more than a block, ordered by the run itself into
// the unsent catalogue 202502 with subscriber L1, fund source 01 and two places.
class BatchOrderBlocks : public CatalogueDb
{
protected:
    // One full block and 20 entries more, so the run has to deal with a last block that is not
    // full. With blocks of 500 this makes 520 entries, and the refused one below is E510.
    static constexpr int kEntries = kBatchEntriesPerBlock + 20;
    static constexpr int kRefused = kBatchEntriesPerBlock + 10; // an entry of the second block

    void SetUp() override
    {
        CatalogueDb::SetUp();
        oldTmp = g_strSysPath[5];
        g_strSysPath[5] = logDir.path() + u'/';
        for (const char *sql :
            { "insert into location_lst (location, location_name) values ('L1', '东区阅览室')",
                "insert into location_lst (location, location_name) values ('L2', '西区阅览室')",
                "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', '01', '0')",
                "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', "
                "'202502', "
                "'0')",
                "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')" })
            exec(QString::fromUtf8(sql));
        for (int i = 1; i <= kEntries; ++i)
            saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("E%1").arg(i),
                QStringLiteral("期刊%1").arg(i), QStringLiteral("1000-%1").arg(1000 + i));
        // Counted after the entries are saved, so the tests measure just what the run adds. The
        // member is not constant: the first test counts again after each case.
        records = count(QStringLiteral("select count(*) from marc"));
    }
    void TearDown() override
    {
        g_strSysPath[5] = oldTmp;
        CatalogueDb::TearDown();
    }

    // The keys are in the order of their numbers. The tests rely on it when they expect the titles
    // before a refused one to stand.
    static QVector<BatchEntryKey> keys()
    {
        QVector<BatchEntryKey> k;
        for (int i = 1; i <= kEntries; ++i)
            k.append({ QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("E%1").arg(i) });
        return k;
    }
    static BatchOrderTarget target()
    {
        BatchOrderTarget t;
        t.publCode = QStringLiteral("P1");
        t.yearBatch = QStringLiteral("202502");
        t.location = QStringLiteral("L1");
        t.fundSrc = QStringLiteral("01");
        // The total is set by hand to match the places, 1 + 2 = 3, because no dialog adds it up
        // here.
        t.copies = 3;
        t.checkIn = true;
        t.places = { { QStringLiteral("L1"), 1 }, { QStringLiteral("L2"), 2 } };
        return t;
    }
    QStringList logLines() const
    {
        QFile f(LIB_RunLogPath(QString::fromLatin1(kBatchOrderLog), QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The entries ordered, as ranges of their numbers: "E1-E509,E511-E520".
    static QString orderedNumbers()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(
                      QStringLiteral("select asord_no from m_peri_ord_detl where peri_ord_year='202502'"), r),
            0);
        QList<int> n;
        // Cuts off the leading E and turns the rest into a number. Sorted as text, E10 would stand
        // before E2 and break the ranges.
        for (int i = 0; i < r.rowCount; ++i)
            n << r.text(0, i).mid(1).toInt();
        std::sort(n.begin(), n.end());
        QStringList ranges;
        // j runs to the end of an unbroken sequence and i goes on behind it: 1, 2, 3, 5 gives
        // "E1-E3,E5-E5". A number found twice would start a range of its own and so show in the
        // result; no entries give an empty text.
        for (qsizetype i = 0; i < n.size();) {
            qsizetype j = i;
            while (j + 1 < n.size() && n[j + 1] == n[j] + 1)
                ++j;
            ranges << QStringLiteral("E%1-E%2").arg(n[i]).arg(n[j]);
            i = j + 1;
        }
        return ranges.join(u',');
    }

    QTemporaryDir logDir;
    QString oldTmp;
    int records = 0;
};

// Every entry ordered whole, or with a title refused half way through the run: that title
// leaves nothing behind, in whichever table the server refuses it, and every other stands.
TEST_F(BatchOrderBlocks, ATitleRefusedInALaterBlockLeavesNothingAndTheOthersStand)
{
    const QString refused = QStringLiteral("E%1").arg(kRefused);
    const QString all = QStringLiteral("E1-E%1").arg(kEntries);
    // With 520 entries and E510 refused this is "E1-E509,E511-E520", in the form that
    // orderedNumbers returns.
    const QString others = QStringLiteral("E1-E%1,E%2-E%3").arg(kRefused - 1).arg(kRefused + 1).arg(kEntries);
    const struct
    {
        const char *name;
        // Null for the case without a refusal. That also decides the expected count, the error
        // flag and the number of log lines.
        const char *table; // refusing the title's row; none
        const char *condition;
        QString ordered;
    } cases[] = {
        { "none refused", nullptr, nullptr, all },
        { "its order item", "m_peri_ord_detl", "new.asord_no = '%1'", others },
        { "its place", "m_peri_ord_dist_lst", "new.asord_no = '%1'", others },
        { "its log row", "log_detl", "new.data3 = '%1'", others },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer boxes;
        if (c.table)
            refuseRowsOf(QLatin1String(c.table), QString::fromLatin1(c.condition).arg(refused));
        BatchOrderRun run(target());
        QList<qsizetype> progress;
        const qint64 callsBefore = g_objOraDB->engineCalls();
        // The run returns Ordered even when a title was refused; the refusal shows in errorFlag,
        // the smaller count and the log.
        EXPECT_EQ(
            run.orderCataEntries(keys(), [&](qsizetype done) { progress << done; }), BatchStep::Ordered);
        if (!c.table) { // the titles' rows, their records' among them, go in by blocks
            // Fewer than one call to the database for two titles, although each title has rows in
            // several tables, so writing row by row would fail here. The limit is checked just for
            // the case without a refusal.
            EXPECT_LT(g_objOraDB->engineCalls() - callsBefore, kEntries / 2);
        }
        // Progress is reported once per block with the total so far, and a refused title still
        // counts as done.
        EXPECT_EQ(progress, (QList<qsizetype> { kBatchEntriesPerBlock, kEntries }));
        const int ordered = c.table ? kEntries - 1 : kEntries;
        EXPECT_EQ(run.orderedCount(), ordered);
        EXPECT_EQ(run.errorFlag(), c.table != nullptr);
        EXPECT_EQ(orderedNumbers(), c.ordered);
        // each ordered title with its new record, its subscriber, fund line, two places, log row
        EXPECT_EQ(count(QStringLiteral("select count(*) from marc")), records + ordered);
        // Counts different record numbers, so two order items sharing a record would make the
        // number too small.
        EXPECT_EQ(
            count(QStringLiteral("select count(distinct marc_rec_no) from m_peri_ord_detl where "
                                 "marc_rec_no in (select marc_rec_no from marc where marc_use_flag='2')")),
            ordered);
        EXPECT_EQ(count(QStringLiteral("select count(*) from m_sub_ord_lst")), ordered);
        EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_sub_fund_out where sub_qty=3")), ordered);
        EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_dist_lst")), 2 * ordered);
        EXPECT_EQ(count(QStringLiteral("select count(*) from log_detl where log_type='50011'")), ordered);
        const QStringList lines = logLines();
        if (c.table) {
            ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
            // The title stands in the line either between the brackets of the message or in quotes
            // among the values of the refused call, depending on which table refused it.
            EXPECT_TRUE(
                lines[0].contains(u'【' + refused + u'】') || lines[0].contains(u'\'' + refused + u'\''))
                << lines[0].toStdString();
            // Needed before the next case, whose refusal uses the same trigger name.
            allowRows(QLatin1String(c.table));
        } else {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        // Brings the tables back to where SetUp left them, so the next case can order the same
        // entries again. The lines that belong to an order item are deleted before the item.
        for (const char *sql : { "delete from m_peri_ord_dist_lst", "delete from m_peri_sub_fund_out",
                 "delete from m_sub_ord_lst", "delete from m_peri_ord_detl", "delete from log_detl" })
            exec(QString::fromLatin1(sql));
        exec(QStringLiteral("delete from marc where marc_use_flag='2'"));
        // The next case expects a log with its own line alone, or none at all.
        QFile::remove(LIB_RunLogPath(QString::fromLatin1(kBatchOrderLog), QDate::currentDate()));
        records = count(QStringLiteral("select count(*) from marc"));
    }
}

// A library record the server refuses half way through ends the run: the titles before it
// stand whole, the refused one and those after it leave nothing.
TEST_F(BatchOrderBlocks, ARefusedRecordInALaterBlockEndsTheRunAfterTheTitlesBeforeIt)
{
    // the record of the refused entry would be the library's records + kRefused-th
    refuseRowsOf(QStringLiteral("marc"),
        QStringLiteral("(select count(*) from marc) >= %1").arg(records + kRefused - 1));
    // Each record that goes in raises the count by one. With E510 as the refused entry, the record
    // of E509 still finds 508 new records and passes, while that of E510 finds 509 and is refused.
    MessageBoxAnswerer boxes;
    BatchOrderRun run(target());
    // A refused record gives Ended, where a refused order item, place or log row lets the run go
    // on to Ordered. orderedCount must then leave out the refused title and those after it.
    EXPECT_EQ(run.orderCataEntries(keys()), BatchStep::Ended);
    EXPECT_EQ(run.orderedCount(), kRefused - 1);
    EXPECT_EQ(orderedNumbers(), QStringLiteral("E1-E%1").arg(kRefused - 1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from marc")), records + kRefused - 1);
    // Two places for each title that stands. An odd number or a surplus would mean that part of a
    // title's rows stayed in the tables.
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_dist_lst")), 2 * (kRefused - 1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from log_detl where log_type='50011'")), kRefused - 1);
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("操作失败，请与系统管理员联系！"));
}

} // namespace
