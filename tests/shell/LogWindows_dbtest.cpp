/*
 * Drives the log search and log count windows as a user would, with toolbar clicks and keys, and
 * checks their grids, lists and printed output. The fixture fills the log, worker, computer and
 * rights tables and replaces the global user and rights, which it puts back afterwards. A test
 * sets the rights first, then builds a window, opens it with a module head or none, sets the dates
 * and clicks "go". Grid cells are addressed as column, then row, with data rows counted from 1.
 */
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/frmLogSearch.h"
#include "shell/frmLogStat.h"
#include "support/DbFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class LogWindowsTest : public DbTest
{
protected:
    // The globals are saved before they are changed, and the user number is set before
    // setRights(), which writes its rows under that number.
    void SetUp() override
    {
        DbTest::SetUp();
        savedUser = g_strUserNo;
        savedRight = g_varRight;
        g_strUserNo = QStringLiteral("0002");
        // Four rows fall in March; the one of 2024-04-01 must stay out of each March search.
        // Worker 0002 has two module 5 rows and one module 6 row in March, worker 0001 a single
        // row.
        const char *rows[][6] = {
            { "2024-03-01", "08:00:00", "50023", "0001", "PC1", "C77" },
            { "2024-03-02", "09:00:00", "50023", "0002", "PC2", "C78" },
            { "2024-03-02", "10:00:00", "50025", "0002", "PC2", "" },
            { "2024-03-03", "11:00:00", "60042", "0002", "PC1", "" },
            { "2024-04-01", "11:00:00", "50023", "0002", "PC1", "" },
        };
        for (const auto &r : rows)
            ASSERT_TRUE(g_objOraDB->execute(
                QStringLiteral("INSERT INTO LOG_DETL (LOG_DATE,LOG_TIME,LOG_TYPE,WKR_NO,COMPUTER,CERT_ID) "
                               "VALUES (?,?,?,?,?,?)"),
                { r[0], r[1], r[2], r[3], r[4], QString::fromUtf8(r[5]) }));
        for (const char *w : { "0001", "0002" })
            ASSERT_TRUE(
                g_objOraDB->execute(QStringLiteral("INSERT INTO lib_worker (wkr_no,wkr_name) VALUES (?,?)"),
                    { w, QStringLiteral("甲") }));
        for (const char *c : { "PC1", "PC2" })
            ASSERT_TRUE(g_objOraDB->execute(
                QStringLiteral("INSERT INTO loca_comp_lst (comp_name) VALUES (?)"), { c }));
        setRights({});
    }
    // The saved user and rights are global state that would otherwise carry over into later tests.
    void TearDown() override
    {
        g_strUserNo = savedUser;
        g_varRight = savedRight;
        DbTest::TearDown();
    }

    // Replaces the whole rights table and reloads g_varRight from it, so table and global agree.
    // An empty list leaves the user without rights. Call it before the window is built, as the
    // tests here do.
    static void setRights(const QStringList &codes)
    {
        ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("DELETE FROM user_auth_lst")));
        for (const QString &c : codes)
            ASSERT_TRUE(g_objOraDB->execute(
                QStringLiteral("INSERT INTO user_auth_lst (wkr_no,modu_code) VALUES (?,?)"),
                { g_strUserNo, c }));
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT modu_code FROM user_auth_lst"), g_varRight), 0);
    }

    // The head is set before show() so that it is in place when the window first appears; an empty
    // one means no module. Waiting for activation matters because the key helpers send to
    // QApplication::focusWidget(), which needs an active window.
    static void open(LogWindowBase &w, const QString &head)
    {
        w.setProperty("m_strLogHead", head);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // The date pickers are set directly: typing into a year section under the offscreen
    // platform does not reach the picker.
    static void typeDate(QDateEdit *picker, const QString &date)
    {
        picker->setDate(QDate::fromString(date, Qt::ISODate));
        ASSERT_EQ(picker->date().toString(Qt::ISODate), date);
    }

    // Home moves to the first entry and Down walks on until the text matches, so the list changes
    // through key events as it does for a user. The keys go to whichever widget really holds the
    // focus. A text that is not in the list ends the walk on the last entry, so the text must
    // match an entry exactly, including its padding blanks.
    static void chooseEntry(QComboBox *list, const QString &text)
    {
        list->setFocus();
        QWidget *f = QApplication::focusWidget();
        QTest::keyClick(f, Qt::Key_Home);
        while (list->currentText() != text && list->currentIndex() < list->count() - 1)
            QTest::keyClick(f, Qt::Key_Down);
    }

    // The key is the object name of the toolbar action. The click goes to the button the toolbar
    // made for it, so the action is reached the way a user reaches it.
    static void click(LogWindowBase &w, const char *key)
    {
        QAction *a = w.Toolbar1->findChild<QAction *>(QString::fromLatin1(key));
        ASSERT_NE(a, nullptr);
        QTest::mouseClick(w.Toolbar1->widgetForAction(a), Qt::LeftButton);
    }

    static void march(LogWindowBase &w)
    {
        typeDate(w.DTPicker1[0], QStringLiteral("2024-03-01"));
        typeDate(w.DTPicker1[1], QStringLiteral("2024-03-31"));
    }

    // Values of the globals from before the test, held between SetUp() and TearDown().
    QString savedUser;
    DbResult savedRight;
};

TEST_F(LogWindowsTest, FromTheMainWindowTheListsHoldTheWorkersOwnSerialsRows)
{
    frmLogSearch w;
    open(w, QStringLiteral("5"));
    EXPECT_EQ(w.cboType->currentText(), QStringLiteral("期刊"));
    EXPECT_FALSE(w.cboWkr->isEnabled());
    EXPECT_TRUE(w.cboWkr->currentText().startsWith(QStringLiteral("0002    ")));
    ASSERT_GT(w.cboTypeDetail->count(), 1);
    // The first entry is left out of the check; the others must be log types of module 5.
    for (int i = 1; i < w.cboTypeDetail->count(); ++i)
        EXPECT_TRUE(w.cboTypeDetail->itemText(i).startsWith(u'5'))
            << w.cboTypeDetail->itemText(i).toStdString();
    march(w);
    click(w, "go");
    // Of the four March rows, the fixed worker removes the one of 0001 and the module removes
    // 60042. The rows of 09:00 and 10:00 remain, the earlier first.
    ASSERT_EQ(w.spdLog->maxRows(), 2);
    EXPECT_EQ(w.spdLog->text(1, 1), QStringLiteral("2024-03-02 09:00:00"));
    EXPECT_EQ(w.spdLog->text(3, 1), QStringLiteral("期刊"));
    EXPECT_EQ(w.spdLog->text(4, 2), QStringLiteral("0002"));
    // Without the reader-data right the certificate stays hidden.
    EXPECT_EQ(w.spdLog->text(9, 1), QString());
    EXPECT_FALSE(w.txtCertId->isEnabled());
}

TEST_F(LogWindowsTest, WithoutAModuleEveryWorkerAndAccountIsOfferedAndReadersShowWithTheRight)
{
    setRights({ frmLogSearch::kReaderDataRight });
    frmLogSearch w;
    open(w, QString());
    EXPECT_EQ(w.cboType->currentIndex(), 0);
    EXPECT_TRUE(w.cboWkr->isEnabled());
    // The workers are counted in the table rather than assumed to be the two inserted ones. The
    // list is one leading entry, then n workers, then the 11 interface accounts, which puts the
    // first account at index n + 1.
    DbResult workers;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM lib_worker"), workers), 0);
    const int n = workers.value(0, 0).toInt();
    EXPECT_EQ(w.cboWkr->count(), 1 + n + 11);
    EXPECT_EQ(w.cboWkr->itemText(n + 1), QStringLiteral("ACS     自助借还接口"));
    // One leading entry and the two computers of the fixture.
    EXPECT_EQ(w.cboCpt->count(), 3);
    march(w);
    chooseEntry(w.cboWkr, QStringLiteral("0001    甲"));
    click(w, "go");
    ASSERT_EQ(w.spdLog->maxRows(), 1);
    EXPECT_EQ(w.spdLog->text(9, 1), QStringLiteral("C77"));

    // A code with one data caption opens only that field.
    chooseEntry(w.cboTypeDetail, QStringLiteral("50023    记到"));
    EXPECT_EQ(w.lblData[0]->text(), QStringLiteral("题名"));
    EXPECT_FALSE(w.txtData[0]->isReadOnly());
    EXPECT_EQ(w.lblData[2]->text(), QStringLiteral("事务内容三"));
    EXPECT_TRUE(w.txtData[2]->isReadOnly());
}

TEST_F(LogWindowsTest, AReadersDetailsComeFromTheCardChosenFirstAndOnlyWithTheRight)
{
    ASSERT_TRUE(g_objOraDB->execute(
        QStringLiteral("INSERT INTO reader (cert_id,name,redr_type_code,dept,code01,r_dep_id) VALUES "
                       "('C77','张三','01','化学系','2021级','01')")));
    // Cards order by their flag, then the latest first: the first of them is shown.
    const char *cards[][3] = {
        { "B100", "1", "2024-06-01" },
        { "B101", "0", "2022-01-01" },
        { "B102", "0", "2023-09-01" },
    };
    // B102 is the card to be shown. B100 has the latest date, but its flag 1 sorts behind flag 0;
    // of the two cards with flag 0, B102 of 2023 is later than B101 of 2022.
    for (const auto &c : cards)
        ASSERT_TRUE(
            g_objOraDB->execute(QStringLiteral("INSERT INTO reader_cert (redr_cert_id,cert_id,cert_flag,"
                                               "oper_date) VALUES (?,'C77',?,?)"),
                { c[0], c[1], c[2] }));
    // The names of the reader's type and department come from the code tables loaded at start.
    ASSERT_EQ(intLoadCodeTables(), 0);
    // Stands in for the user at message boxes and keeps their texts; the empty list checked at the
    // end means that none appeared.
    platform::MessageBoxAnswerer answers;
    struct Case
    {
        bool right;
        QStringList shown; // column 4, rows 1 to 7
    };
    const Case cases[] = {
        { true, { "张三", "C77", "B102", "普通读者", "化学系", "2021级", "期刊部" } },
        { false, { "", "", "", "", "", "", "" } },
    };
    // The rights are changed before each new window, so each case sees a window built under its
    // own rights.
    for (const Case &k : cases) {
        setRights(k.right ? QStringList { frmLogSearch::kReaderDataRight } : QStringList {});
        frmLogSearch w;
        open(w, QString());
        march(w);
        chooseEntry(w.cboWkr, QStringLiteral("0001    甲"));
        click(w, "go");
        ASSERT_EQ(w.spdLog->maxRows(), 1);
        QStringList shown;
        for (int r = 1; r <= 7; ++r)
            shown << w.spdInfo->text(4, r);
        EXPECT_EQ(shown, k.shown) << "right " << k.right;
        // The captions stand in column 3 in both cases: a missing right empties the values, not
        // the labels.
        EXPECT_EQ(w.spdInfo->text(3, 1), QStringLiteral("姓      名"));
    }
    EXPECT_EQ(answers.texts(), QStringList());
}

TEST_F(LogWindowsTest, ARowWithAPropertyNumberShowsTheHoldingsRecordNotTheRowsOwn)
{
    ASSERT_TRUE(g_objOraDB->execute(
        QStringLiteral("INSERT INTO LOG_DETL (LOG_DATE,LOG_TIME,LOG_TYPE,WKR_NO,MARC_REC_NO,PROP_NO) "
                       "VALUES ('2024-03-06','08:00:00','50030','0009','0000000001','P000123')")));
    ASSERT_TRUE(g_objOraDB->execute(QStringLiteral(
        "INSERT INTO INDI_ACCT (PROP_NO,CALL_NO,MARC_REC_NO) VALUES ('P000123','Z99/2','0000000009')")));
    // Both records exist with different titles and call numbers, so the cells tell which one was
    // used. The log row names 0000000001, the holdings row of P000123 names 0000000009; the latter
    // must win, and the call number must be the Z99/2 of the holdings row, not the M- number of
    // the record.
    for (const char *rec : { "0000000001", "0000000009" })
        ASSERT_TRUE(g_objOraDB->execute(
            QStringLiteral(
                "INSERT INTO marc (marc_rec_no,m_call_no,m_title,m_pub_year) VALUES (?,?,?,'2024')"),
            { rec, QStringLiteral("M-") + QString::fromLatin1(rec), QStringLiteral("题名") + rec }));
    platform::MessageBoxAnswerer answers;
    frmLogSearch w;
    open(w, QString());
    march(w);
    chooseEntry(w.cboTypeDetail, QStringLiteral("50030    移交"));
    click(w, "go");
    ASSERT_EQ(w.spdLog->maxRows(), 1);
    EXPECT_EQ(w.spdInfo->text(2, 1), QStringLiteral("Z99/2"));
    EXPECT_EQ(w.spdInfo->text(2, 2), QStringLiteral("题名0000000009"));
    EXPECT_EQ(answers.texts(), QStringList());
}

TEST_F(LogWindowsTest, CountsMatchTheRowsOfTheLog)
{
    frmLogStat w;
    open(w, QString());
    march(w);
    click(w, "go");
    QStringList groups;
    for (int r = 1; r <= w.spdShow->maxRows(); ++r)
        groups << w.spdShow->text(1, r) + u'/' + w.spdShow->text(2, r) + u'/' + w.spdShow->text(3, r) + u'='
                + w.spdShow->text(4, r);
    // The name of type 60042 contains a slash itself, so its line has one more part than the
    // others.
    EXPECT_EQ(groups,
        QStringList(
            { "期刊/记到/0001=1", "期刊/记到/0002=1", "期刊/增加期次/0002=1", "系统/进入/退出模块/0002=1" }));

    // A chosen log type replaces the module; a period without rows empties the grid.
    chooseEntry(w.cboType, QStringLiteral("系统"));
    // With no single log type chosen the module decides, and 系统 leaves just the 60042 row.
    chooseEntry(w.cboTypeDetail, QStringLiteral("[不限]"));
    click(w, "go");
    ASSERT_EQ(w.spdShow->maxRows(), 1);
    EXPECT_EQ(w.spdShow->text(4, 1), QStringLiteral("1"));
    typeDate(w.DTPicker1[0], QStringLiteral("2025-01-01"));
    typeDate(w.DTPicker1[1], QStringLiteral("2025-01-31"));
    click(w, "go");
    EXPECT_EQ(w.spdShow->maxRows(), 0);
}

TEST_F(LogWindowsTest, PrintingHandsTheListAndItsHeadingsToTheWorkbench)
{
    frmLogSearch w;
    open(w, QStringLiteral("5"));
    bool opened = false;
    // If the click opened a modal window, the timer would fire inside that window's event loop and
    // set the flag. As none is expected, processEvents() below lets it fire, while the variable it
    // refers to still exists.
    QTimer::singleShot(0, [&opened] { opened = QApplication::activeModalWidget() != nullptr; });
    click(w, "print"); // no rows: nothing happens
    QApplication::processEvents();
    EXPECT_FALSE(opened);

    march(w);
    click(w, "go");
    ASSERT_EQ(w.spdLog->maxRows(), 2);
    QStringList headings;
    QString firstCell;
    // This must be queued before the click, because the click does not return until the workbench
    // closes. The function runs while the workbench is open, copies what the checks need and
    // closes it, which lets the test go on.
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!p)
            return;
        for (int i = 0; i < 7; ++i)
            headings << p->lblInfo(i)->text();
        firstCell = p->grdOrder()->textMatrix(1, 1);
        p->close();
    });
    click(w, "print");
    // The list is filled only when the workbench was the active modal window, so this must hold
    // before its entries are read.
    ASSERT_EQ(headings.size(), 7);
    EXPECT_EQ(headings[0], QStringLiteral("日志查询"));
    EXPECT_EQ(headings[1], QStringLiteral("统计时期: 2024-03-01到2024-03-31"));
    EXPECT_TRUE(headings[2].startsWith(QStringLiteral("工作人员：0002")));
    EXPECT_EQ(headings[3], QStringLiteral("业务类型：期刊"));
    // The row count leaves out the heading line: row 0 of the print data holds the headings and
    // the two log rows follow from row 1.
    EXPECT_EQ(g_lngPrintRows, 2);
    EXPECT_EQ(g_lngPrintCols, 12);
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("操作日期"));
    EXPECT_EQ(g_varPrintData.text(1, 1), QStringLiteral("2024-03-02 09:00:00"));
    EXPECT_FALSE(firstCell.isEmpty());
}

TEST_F(LogWindowsTest, ARowsRecordShowsItsBriefAndOnlyTenCharactersMakeARecordCondition)
{
    ASSERT_TRUE(
        g_objOraDB->execute(QStringLiteral("INSERT INTO LOG_DETL (LOG_DATE,LOG_TIME,LOG_TYPE,WKR_NO,"
                                           "MARC_REC_NO) VALUES ('2024-03-05','08:00:00','50008','0009',?)"),
            { QStringLiteral("0000000009") }));
    ASSERT_TRUE(g_objOraDB->execute(
        QStringLiteral(
            "INSERT INTO marc (marc_rec_no,m_call_no,m_title,m_author,m_isbn,m_publisher,m_pub_year) "
            "VALUES (?,?,?,?,?,?,?)"),
        { QStringLiteral("0000000009"), QStringLiteral("Z87"), QStringLiteral("期刊甲"),
            QStringLiteral("某人"), QStringLiteral("1234-5678"), QStringLiteral("某社"),
            QStringLiteral("2024") }));
    frmLogSearch w;
    open(w, QString());
    march(w);
    chooseEntry(w.cboTypeDetail, QStringLiteral("50008    增加目录条目"));
    click(w, "go");
    ASSERT_EQ(w.spdLog->maxRows(), 1);
    // The search shows the details of its first row at once.
    EXPECT_EQ(w.spdInfo->text(2, 1), QStringLiteral("Z87"));
    EXPECT_EQ(w.spdInfo->text(2, 2), QStringLiteral("期刊甲"));
    EXPECT_EQ(w.spdInfo->text(2, 6), QStringLiteral("2024"));
    EXPECT_EQ(w.spdInfo->text(1, 1), QStringLiteral("索  书 号"));

    // A record number of nine characters adds no condition.
    w.txtMarc->setFocus();
    // These nine characters differ from the row's ten-character number 0000000009. The row is
    // still found, which shows that the short number was ignored.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("000000009"));
    click(w, "go");
    EXPECT_EQ(w.spdLog->maxRows(), 1);
    w.txtMarc->setFocus();
    // The added character makes 0000000091, ten characters long and therefore a real condition. No
    // log row has it, so the list empties and the details of the earlier row must go as well.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    click(w, "go");
    EXPECT_EQ(w.spdLog->maxRows(), 0);
    EXPECT_EQ(w.spdInfo->text(2, 1), QString());
}

} // namespace
