// The sub-accounts window as a worker uses it: a subscriber chosen in the list, sub-accounts
// opened in a fund source picked from the list, marked out of use, deleted or set aside when
// something still names them, fund sources that share a name each reached by their own row,
// and the list printed through the simple preview; opened by the main window's command.
#include "foundation/AcqCodes.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "funds/FundWindows.h"
#include "funds/frmOptFundAcct.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "server/Catalog.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/DbFixture.h"
#include "support/PdfText.h"
#include "support/PreviewToPdf.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::MsgButton;

// Subscribers 总馆 (L1) and 分馆 (L2) of the serials module and a location that is none (L3);
// fund sources F1 and F3 share the name 中央经费, F9 is no longer in use.
class FundAccountWindow : public DbTest
{
protected:
    // Both globals are saved before they are replaced, so TearDown can put them back. W007 signs
    // in here, while the rows the tests insert themselves name W001 to W003, so the worker field
    // tells a sub-account the window opened from one that was already there.
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        savedUser = g_strUserNo;
        savedFunds = g_varFundSrc;
        g_strUserNo = QStringLiteral("W007");
        // The delete clears the serials subscribers already in the database, which leaves exactly
        // L1 and L2 for the tests that count two lines. L3 has another oper_type and the lowest
        // sequence, so it would come first if the list failed to filter it.
        for (const char *sql : {
                 "delete from location_sort where oper_type='4'",
                 "insert into location_lst (location, location_name) values ('L1', '总馆'), ('L2', '分馆'), "
                 "('L3', '采编部')",
                 "insert into location_sort (location, oper_type, sequence) values ('L1', '4', '001'), "
                 "('L2', '4', '002'), ('L3', '1', '000')",
                 "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                 "('F1', '中央经费', '1'), ('F2', '地方经费', '1'), ('F3', '中央经费', '1'), "
                 "('F9', '旧经费', '0')",
             })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << sql << ": " << g_strErrDesc.toStdString();
        // Has to follow the inserts: New offers its fund sources from g_varFundSrc, as the test
        // that empties this global shows, and a load before the inserts would miss F1 to F3.
        ASSERT_EQ(LIB_LoadFundSrcLists(), 0) << g_strErrDesc.toStdString();
    }
    void TearDown() override
    {
        // The pointer is null when the test never called open() or the window has already been
        // deleted. The window is closed and pending events run while the test's user and fund
        // sources still stand; the globals go back after that, and the database fixture ends last.
        if (w)
            w->close();
        QCoreApplication::processEvents();
        g_strUserNo = savedUser;
        g_varFundSrc = savedFunds;
        DbTest::TearDown();
    }

    // Rows inserted before this call are listed at once. Rows inserted later appear only after the
    // list is loaded again, for example by choosing another subscriber and coming back.
    void open()
    {
        w = new frmOptFundAcct;
        w->show();
        // The keys sent by pickFundSource go to the widget with the focus, which needs an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // A click on the subscriber's line of the list.
    void chooseSubscriber(const QString &name)
    {
        const QList<QListWidgetItem *> found = w->lstLoca->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(
            w->lstLoca->viewport(), Qt::LeftButton, {}, w->lstLoca->visualItemRect(found.first()).center());
        QCoreApplication::processEvents();
    }
    // Opens the fund-source list by a click and walks it with the arrow keys to the entry of
    // that fund source, taken with Return; entries of one name are told apart by position.
    void pickFundSource(const QString &code)
    {
        QComboBox *box = w->cboFundSrc;
        // Searches the code held as item data, not the text: F1 and F3 read the same, and a search
        // by text would stop at the first of them. A code that isn't offered gives -1 and fails on
        // the next line.
        const int entry = box->findData(code);
        ASSERT_GE(entry, 0) << code.toStdString();
        clickOn(box);
        ASSERT_TRUE(box->view()->isVisible());
        // Once the list is open the keys belong to the widget that has the focus, so that widget
        // is asked for here and not assumed to be the combo box.
        QWidget *list = focused();
        // Home makes the count independent of the entry that was current: from index 0, an entry
        // at index 2 takes two Downs.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < entry; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(box->currentIndex(), entry);
    }
    int gridRowOf(const QString &fundName, int nth = 1) const
    {
        // nth is counted down on a matching name only, because && stops before it otherwise. With
        // nth = 2 the first match leaves 1 and the second reaches 0 and is returned. Grid rows
        // count from 1; -1 means fewer matches than asked for.
        for (int r = 1; r <= w->spdFund->maxRows(); ++r)
            if (w->spdFund->text(kFundAcctName, r) == fundName && --nth == 0)
                return r;
        return -1;
    }
    // name|balance|ticked|worker of each grid row
    QStringList gridRows() const
    {
        // The third field reads the opposite way to stored(): the grid has 1 for a sub-account in
        // use, while sub_acct.use_flag has 0 for it. fund_src_code.code_use_flag, set in SetUp,
        // uses 1 for in use.
        QStringList rows;
        for (int r = 1; r <= w->spdFund->maxRows(); ++r)
            rows << QStringList { w->spdFund->text(kFundAcctName, r), w->spdFund->text(kFundAcctBalance, r),
                w->spdFund->text(kFundAcctInUse, r), w->spdFund->text(kFundAcctWorker, r) }
                        .join(u'|');
        return rows;
    }
    // fund|balance|use flag|worker of the location's stored sub-accounts
    static QStringList stored(const QString &location)
    {
        // A failed query is reported with EXPECT because ASSERT returns without a value and can't
        // be used in a function that returns a list.
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select fund_src_code, bala_amt, use_flag, resp_wkr from sub_acct "
                                         "where location=%1 order by fund_src_code")
                              .arg(LIB_SqlStr(location)),
                r),
            0)
            << g_strErrDesc.toStdString();
        QStringList rows;
        // The balance passes through a double, so trailing zeros go: 120.50 is compared as 120.5
        // and 0.00 as 0, unlike the two decimals in gridRows().
        for (int i = 0; i < r.rowCount; ++i)
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(r.text(0, i))
                        .arg(r.value(1, i).toDouble())
                        .arg(r.text(2, i), r.text(3, i));
        return rows;
    }
    static void exec(const char *sql)
    {
        ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << sql << ": " << g_strErrDesc.toStdString();
    }
    // Compares the complete list in order, so an empty list asserts that no box appeared. Clearing
    // afterwards limits the next call to the boxes shown since this one. An entry may also be a
    // message written out in full, as the locked-record test passes it.
    void expectBoxes(const QStringList &codes)
    {
        QStringList shown;
        for (const QString &c : codes)
            shown << LIB_MsgShownText(c).replace(u'\r', u'\n'); // a line break as the box shows it
        EXPECT_EQ(answers.texts(), shown);
        answers.clear();
    }

    QString savedUser;
    DbResult savedFunds;
    // Becomes null by itself when the window is deleted, which is what TearDown checks.
    QPointer<frmOptFundAcct> w;
    // Answers are queued before the click that raises the boxes, since the boxes come up while
    // that click is still being handled. They are used in the order they were queued.
    platform::MessageBoxAnswerer answers;
};

TEST_F(FundAccountWindow, SubAccountsAreOpenedForTheChosenSubscriberAndADuplicateIsRefused)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("经费使用管理"));
    EXPECT_EQ(w->lstLoca->count(), 2) << "the subscribers of the serials module only";
    EXPECT_EQ(w->lstLoca->currentItem()->text(), QStringLiteral("总馆"));
    EXPECT_EQ(w->spdFund->maxRows(), 0);
    EXPECT_FALSE(w->cboFundSrc->isEnabled());
    EXPECT_FALSE(w->cmdOk->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    chooseSubscriber(QStringLiteral("分馆"));
    // F2 is opened before F1, yet the grid is expected with F1 first: the rows follow the list's
    // own order, and after a save row 1 is shown, not the sub-account just opened.
    for (const char *fund : { "F2", "F1" }) {
        SCOPED_TRACE(fund);
        clickOn(w->cmdNew);
        EXPECT_TRUE(w->cboFundSrc->isEnabled());
        EXPECT_TRUE(w->chkValid->isChecked());
        EXPECT_FALSE(w->chkValid->isEnabled()) << "a new sub-account is opened in use";
        pickFundSource(QString::fromLatin1(fund));
        clickOn(w->cmdOk);
        expectBoxes({});
    }
    // A new sub-account starts with balance 0, flag 0 for in use and the signed-in worker. The
    // empty L1 below shows that it went to the subscriber clicked, not to the one selected when
    // the window opened.
    EXPECT_EQ(stored(QStringLiteral("L2")), (QStringList { "F1|0|0|W007", "F2|0|0|W007" }));
    EXPECT_TRUE(stored(QStringLiteral("L1")).isEmpty());
    EXPECT_EQ(gridRows(), (QStringList { "中央经费|0.00|1|W007", "地方经费|0.00|1|W007" }));
    // The mode is 1 while a listed sub-account is shown and 0 while a new one is being entered;
    // the refused duplicate below therefore stays at 0.
    EXPECT_EQ(w->mode(), 1);
    EXPECT_EQ(w->cboFundSrc->currentData().toString(), QStringLiteral("F1")) << "row 1 shown";
    EXPECT_EQ(w->txtLeft->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w->cboFundSrc->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());

    // a second sub-account in 地方经费: the server's key refuses it, nothing is stored and
    // the worker's choice stays
    clickOn(w->cmdNew);
    pickFundSource(QStringLiteral("F2"));
    clickOn(w->cmdOk);
    expectBoxes({ QStringLiteral("ECM010") });
    EXPECT_EQ(stored(QStringLiteral("L2")), (QStringList { "F1|0|0|W007", "F2|0|0|W007" }));
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(w->cboFundSrc->currentData().toString(), QStringLiteral("F2"));
    EXPECT_TRUE(w->cmdOk->isEnabled());

    // back to 总馆: its own (empty) list
    chooseSubscriber(QStringLiteral("总馆"));
    // Changing the subscriber also abandons the entry that was refused, so Save is off again.
    EXPECT_EQ(w->spdFund->maxRows(), 0);
    EXPECT_FALSE(w->cmdOk->isEnabled());
}

TEST_F(FundAccountWindow, ASubAccountMarkedOutOfUseKeepsItsBalanceAndWorker)
{
    // Flag 0 is in use, so both rows appear ticked. Their workers differ from the signed-in W007,
    // which would show up in the stored rows if a save of the flag also rewrote the worker.
    exec("insert into sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) values "
         "('L1', 'F1', 120.5, '0', 'W001'), ('L1', 'F2', 30, '0', 'W002')");
    open();
    ASSERT_EQ(gridRows(), (QStringList { "中央经费|120.50|1|W001", "地方经费|30.00|1|W002" }));
    // Row 1 is loaded on opening, without a click.
    EXPECT_EQ(w->txtLeft->text(), QStringLiteral("120.50"));
    EXPECT_FALSE(w->txtLeft->isEnabled());

    clickCell(w->spdFund, kFundAcctName, 2);
    EXPECT_EQ(w->cboFundSrc->currentData().toString(), QStringLiteral("F2"));
    EXPECT_EQ(w->txtLeft->text(), QStringLiteral("30.00"));
    // Loading a row sets the check box from code, and that must not count as a change by the
    // worker: Save stays off until the box is clicked.
    EXPECT_FALSE(w->cmdOk->isEnabled());
    // a click on the caption row changes nothing
    QHeaderView *captions = w->spdFund->horizontalHeader();
    // Grid columns count from 1 and header sections from 0, hence the -1; the 5 pixels put the
    // click inside the section. Row 2 is the one shown, so a caption click that loaded the first
    // row would be noticed by F1 and 120.50.
    QTest::mouseClick(captions->viewport(), Qt::LeftButton, {},
        QPoint(captions->sectionViewportPosition(kFundAcctName - 1) + 5, captions->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(gridRows(), (QStringList { "中央经费|120.50|1|W001", "地方经费|30.00|1|W002" }));
    EXPECT_EQ(w->cboFundSrc->currentData().toString(), QStringLiteral("F2"));
    EXPECT_EQ(w->txtLeft->text(), QStringLiteral("30.00"));
    // Clearing the tick turns F2's stored flag from 0 to 1 and its grid value from 1 to 0, while
    // the 30 and W002 stay.
    clickOn(w->chkValid);
    EXPECT_TRUE(w->cmdOk->isEnabled());
    clickOn(w->cmdOk);
    expectBoxes({});
    EXPECT_EQ(stored(QStringLiteral("L1")), (QStringList { "F1|120.5|0|W001", "F2|30|1|W002" }));
    EXPECT_EQ(gridRows(), (QStringList { "中央经费|120.50|1|W001", "地方经费|30.00|0|W002" }));

    // and in use again
    clickCell(w->spdFund, kFundAcctName, 2);
    EXPECT_FALSE(w->chkValid->isChecked());
    clickOn(w->chkValid);
    clickOn(w->cmdOk);
    EXPECT_EQ(stored(QStringLiteral("L1")), (QStringList { "F1|120.5|0|W001", "F2|30|0|W002" }));
}

TEST_F(FundAccountWindow, ASubAccountThatARowNamesIsSetAsideOnlyWhenTheWorkerSaysSo)
{
    exec("insert into sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) values "
         "('L1', 'F1', 50, '0', 'W001'), ('L1', 'F2', 0, '0', 'W001')");
    // This receipt names L1/F1 and is what keeps that sub-account from being deleted. F2 has none,
    // so the same command removes it at the end.
    exec("insert into loca_acct_in (location, fund_src_code, rece_date, rece_amt, resp_wkr) values "
         "('L1', 'F1', '2026-03-01', 50, 'W001')");
    open();
    const int row = gridRowOf(QStringLiteral("中央经费"));
    ASSERT_EQ(row, 1);

    struct Step
    {
        const char *what;
        QList<MsgButton> answers;
        QStringList boxes;
        QStringList stored;
    };
    // The steps share one window and one database, so each starts from what the one before left.
    // The first two leave both rows as they were; the third changes F1's flag from 0 to 1 and
    // keeps the row with its balance of 50.
    const Step steps[] = {
        { "Cancel to the question: nothing sent", { MsgButton::Cancel }, { "QCM003" },
            { "F1|50|0|W001", "F2|0|0|W001" } },
        { "the receipt keeps it; Cancel to the offer leaves it", { MsgButton::Ok, MsgButton::Cancel },
            { "QCM003", "WCF007" }, { "F1|50|0|W001", "F2|0|0|W001" } },
        { "OK to the offer marks it not in use", { MsgButton::Ok, MsgButton::Ok }, { "QCM003", "WCF007" },
            { "F1|50|1|W001", "F2|0|0|W001" } },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        clickCell(w->spdFund, kFundAcctName, row);
        // One answer for each box expected: Cancel at the question ends the command, so the first
        // step queues a single answer, and the others need a second for the offer.
        for (MsgButton b : s.answers)
            answers.answerWith(b);
        clickOn(w->cmdDelete);
        expectBoxes(s.boxes);
        EXPECT_EQ(stored(QStringLiteral("L1")), s.stored);
    }
    EXPECT_EQ(gridRows(), (QStringList { "中央经费|50.00|0|W001", "地方经费|0.00|1|W001" }))
        << "listed as not in use";

    // nothing names 地方经费: it goes
    clickCell(w->spdFund, kFundAcctName, gridRowOf(QStringLiteral("地方经费")));
    answers.answerWith(MsgButton::Ok);
    clickOn(w->cmdDelete);
    expectBoxes({ QStringLiteral("QCM003") });
    EXPECT_EQ(stored(QStringLiteral("L1")), (QStringList { "F1|50|1|W001" }));
    EXPECT_EQ(gridRows(), (QStringList { "中央经费|50.00|0|W001" }));
}

TEST_F(FundAccountWindow, ADeletionThatFailsForAnotherReasonIsReportedWithoutTheOffer)
{
    exec("insert into sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) values "
         "('L1', 'F2', 0, '0', 'W001')");
    auto &catalog = server::Catalog::instance();
    // A copy, not a reference, because the registration below replaces the catalog's entry under
    // this name and the original is needed to put it back.
    const server::Procedure original = *catalog.findProcedure(QStringLiteral("delete01_sub_acct"));
    // Fails the delete with a busy resource although nothing names the sub-account. The offer to
    // mark it out of use belongs to a delete refused because of rows that name it, so here just
    // the error is expected.
    catalog.procedure(QStringLiteral("delete01_sub_acct"), 2,
        [](server::ProcContext &call) { return call.fail(54, QStringLiteral("resource busy")); });
    open();
    answers.answerWith(MsgButton::Ok);
    clickOn(w->cmdDelete);
    // The catalog is one shared instance, so the real procedure has to be back before another test
    // deletes a sub-account.
    catalog.procedure(original.name, original.argCount, original.fn, original.oneStatement);
    expectBoxes({ QStringLiteral("QCM003"), QStringLiteral("E该记录已经被锁定!") });
    EXPECT_EQ(stored(QStringLiteral("L1")), (QStringList { "F2|0|0|W001" }));
}

TEST_F(FundAccountWindow, FundSourcesOfOneNameAndOneNoLongerInUseAreEachActedOnByTheirRow)
{
    // The three balances differ, which tells the two rows named 中央经费 apart. F9 is listed although
    // its fund source is out of use, since the sub-account itself still exists.
    exec("insert into sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) values "
         "('L1', 'F1', 10, '0', 'W001'), ('L1', 'F3', 20, '0', 'W001'), ('L1', 'F9', 30, '0', 'W001')");
    open();
    ASSERT_EQ(gridRows(),
        (QStringList { "中央经费|10.00|1|W001", "中央经费|20.00|1|W001", "旧经费|30.00|1|W001" }));

    struct Case
    {
        int row;
        const char *fund; // the entry shown
        QStringList stored; // after its box is cleared and saved
    };
    // The stored rows add up from case to case. Row 2 comes first on purpose: a lookup by name
    // would reach F1 and change its flag, where F3's has to turn to 1.
    const Case cases[] = {
        { 2, "F3", { "F1|10|0|W001", "F3|20|1|W001", "F9|30|0|W001" } },
        { 3, "F9", { "F1|10|0|W001", "F3|20|1|W001", "F9|30|1|W001" } },
        { 1, "F1", { "F1|10|1|W001", "F3|20|1|W001", "F9|30|1|W001" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fund);
        clickCell(w->spdFund, kFundAcctName, c.row);
        EXPECT_EQ(w->cboFundSrc->currentData().toString(), QString::fromLatin1(c.fund));
        EXPECT_EQ(w->cboFundSrc->currentText(), w->spdFund->text(kFundAcctName, c.row));
        clickOn(w->chkValid);
        clickOn(w->cmdOk);
        expectBoxes({});
        EXPECT_EQ(stored(QStringLiteral("L1")), c.stored);
    }

    // a new sub-account is never opened in a fund source no longer in use
    clickOn(w->cmdNew);
    // F9 was the current entry while its own row was shown in the loop above; New leaves it out of
    // the choice.
    EXPECT_LT(w->cboFundSrc->findData(QStringLiteral("F9")), 0);

    // the second 中央经费 row deleted: the first stays
    clickCell(w->spdFund, kFundAcctName, 2);
    answers.answerWith(MsgButton::Ok);
    clickOn(w->cmdDelete);
    expectBoxes({ QStringLiteral("QCM003") });
    EXPECT_EQ(stored(QStringLiteral("L1")), (QStringList { "F1|10|1|W001", "F9|30|1|W001" }));
}

TEST_F(FundAccountWindow, WithoutFundSourcesInUseNewStoresNothing)
{
    // Empties just the list in memory; the fund sources stay in the database. It is done before
    // open() and TearDown restores it.
    g_varFundSrc = DbResult();
    open();
    clickOn(w->cmdNew);
    EXPECT_EQ(w->cboFundSrc->count(), 0);
    clickOn(w->cmdOk);
    expectBoxes({});
    EXPECT_TRUE(stored(QStringLiteral("L1")).isEmpty());
}

TEST_F(FundAccountWindow, TheListPrintsThroughTheSimplePreviewWithItsTotal)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sub-accounts.pdf"));
    open();
    const PreviewPrinted none = printThroughPreview(w->cmdPrint, pdf);
    EXPECT_FALSE(none.opened) << "an empty list prints nothing";

    // The open window doesn't see rows inserted behind its back, so the subscriber is changed and
    // changed back to load the list again. The rows include one out of use and one with a negative
    // balance, and the total of 3 counts both.
    exec("insert into sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) values "
         "('L1', 'F1', 1250.5, '0', 'W001'), ('L1', 'F2', 0, '1', 'W002'), ('L1', 'F3', -20, '0', 'W003')");
    chooseSubscriber(QStringLiteral("分馆"));
    chooseSubscriber(QStringLiteral("总馆"));
    ASSERT_EQ(w->spdFund->maxRows(), 3);
    const PreviewPrinted printed = printThroughPreview(w->cmdPrint, pdf);
    // Stops here when no preview opened, as the footer and the PDF text checked below come from
    // it.
    ASSERT_TRUE(printed.opened);
    EXPECT_EQ(printed.footer, QStringLiteral("经费使用总计： 3 个"));
    ASSERT_TRUE(printed.ok);
    const QString text = pdfText(pdf);
    for (const char *expected : { "经费使用", "经费来源", "当前结余", "经手人", "1250.50", "地方经费",
             "-20.00", "W003", "经费使用总计： 3 个" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // the page number at the right of the page footer (the reader drops its blanks)
    const QString lastLine = text.trimmed().split(u'\n').last();
    // The trim before the split takes blanks from the ends of the whole text only, so the last
    // line keeps its leading ones. They are the sign that the page number stands to the right.
    EXPECT_TRUE(lastLine.startsWith(u' ')) << lastLine.toStdString();
    EXPECT_EQ(lastLine.trimmed().remove(u' '), QStringLiteral("第1页"));
}

class FundAccountCommand : public FundAccountWindow
{
protected:
    void TearDown() override
    {
        // The main window goes first, while the database and globals are still in place, and takes
        // the sub-accounts window it owns with it. Delete-on-close is switched off so that this
        // delete is the one that frees it.
        if (frmMain::isLoaded()) {
            frmMain *m = frmMain::instance();
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        // Takes back the registration made by the test, and the rights are emptied with it, so
        // neither reaches a later test.
        LIB_RegisterFeatureWindow(QStringLiteral("frmOptFundAcct"), nullptr);
        g_varRight = DbResult();
        FundAccountWindow::TearDown();
    }
    static int openWindows()
    {
        int n = 0;
        // A window owned by the main window is still a top-level widget, so it is found here. The
        // cast gives null for other kinds of window, and hidden ones aren't counted.
        for (QWidget *wd : QApplication::topLevelWidgets())
            n += qobject_cast<frmOptFundAcct *>(wd) && wd->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(FundAccountCommand, TheMainWindowsCommandOpensOneWindowBehindItsRight)
{
    LIB_RegisterFundWindows();
    const CommandEntry *entry = LIB_FindCommand(QStringLiteral("mnuOptFundAcct"));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->right, "5005");

    // A table with some other right, so the refusal comes from the missing 5005 and not from an
    // empty table.
    g_varRight = rightsTable({ "5006" });
    frmMain *m = frmMain::instance();
    QAction *command = m->command(QStringLiteral("mnuOptFundAcct"));
    ASSERT_NE(command, nullptr);
    // The command is enabled even without the right, which is checked when it is triggered. That
    // is why g_varRight can be exchanged below without building the main window again.
    EXPECT_TRUE(command->isEnabled()) << "the window is built";
    command->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(openWindows(), 0) << "nothing without the right";
    // Drops whatever box the refusal may have shown; its text is not part of this test.
    answers.clear();

    g_varRight = rightsTable({ "5005" });
    // Triggered twice so that a second window, if one were made, would raise the count to 2.
    command->trigger();
    command->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(openWindows(), 1) << "one shared instance, brought forward";
    auto *opened = qobject_cast<frmOptFundAcct *>(LIB_FeatureInstance(QStringLiteral("frmOptFundAcct")));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->parentWidget(), m) << "owned by the main window";
    EXPECT_EQ(opened->lstLoca->count(), 2);
}

} // namespace
