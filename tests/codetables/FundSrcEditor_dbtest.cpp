/*
 * Drives the fund source window with clicks and keystrokes and checks what it shows, what it
 * stores and what it tells the user. The fixture seeds the tables before open() builds the window,
 * because the window reads its rows then. Each test then works through the grid, the entry fields
 * and the buttons, and compares the result with the stored row read back by SQL. Message boxes
 * land in one shared recorder: an answer has to be set before the click that raises the box, and
 * the recorder cleared before the next check. The rules for comparing codes and building call
 * arguments are tested without a window.
 */
#include "codetables/frmOptFundSrc.h"
#include "foundation/AcqCodes.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"
#include "support/DbFixture.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "EditorInput.h"

namespace {

using editorInput::click;
using editorInput::type;

// Six fund sources after the one a new library starts with: rows 1 to 4 are kept, "F5" is
// paid from by a fund account, "F6" by an order's fund line.
class FundSrcEditor : public DbTest
{
protected:
    // The base data brings row "01" and five inserts follow, so the grid opens with six rows: 01,
    // A01, B1, C1, F5, F6. Tests address these rows by position, so another code here shifts their
    // numbers.
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // The worker number is a global that outlives the test. It is kept here for TearDown and
        // replaced by a value that the stored rows can be checked for.
        savedUser = g_strUserNo;
        g_strUserNo = QStringLiteral("W007");
        for (const char *sql :
            {
                "insert into fund_src_code (fund_src_code, fund_src_name, indep_flag, code_use_flag) values "
                "('A01', '甲', '1', '1')",
                "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('B1', '乙', "
                "'1')",
                "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('C1', '丙', "
                "'0')",
                "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('F5', '戊', "
                "'1')",
                "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('F6', '己', "
                "'1')",
                "insert into sub_acct (location, fund_src_code) values ('L1', 'F5')",
                "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                "fund_src_code, sub_qty) values ('P1', '2026', '1', 'L1', 'F6', 1)",
            })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << g_strErrDesc.toStdString();
    }
    // The window is closed while the tables and the worker number it was opened with are still in
    // place. The base class clean-up comes last.
    void TearDown() override
    {
        if (w)
            w->close();
        QCoreApplication::processEvents();
        g_strUserNo = savedUser;
        DbTest::TearDown();
    }
    // Waits for the window to be active because typing goes to the application's focus widget,
    // which is null while no window has the focus. A failed wait ends this helper, not the test
    // that called it.
    void open()
    {
        w = new frmOptFundSrc;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void clickRow(int row) { editorInput::clickRow(w->spdFundSrc(), row); }
    // Finds a row by its code, since adding and deleting move the rows. Grid rows count from 1 and
    // text() takes the column first; -1 means the code is not shown.
    int gridRowOf(const QString &code) const
    {
        for (int r = 1; r <= w->spdFundSrc()->maxRows(); ++r)
            if (w->spdFundSrc()->text(1, r) == code)
                return r;
        return -1;
    }
    // name|indep|in use|remark|worker of the stored row, or the number of rows found
    static QString stored(const QString &code)
    {
        // A fund source added with an empty remark reads as "name|0|1||W007". Zero or several rows
        // give "<0 rows>" or the like instead, so a missing row fails a comparison visibly and
        // also serves to prove a deletion.
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select fund_src_name, indep_flag, code_use_flag, remark, "
                                               "resp_wkr from fund_src_code where fund_src_code=%1")
                                    .arg(LIB_SqlStr(code)),
                      r),
            0);
        if (r.rowCount != 1)
            return QStringLiteral("<%1 rows>").arg(r.rowCount);
        QStringList values;
        for (int c = 0; c < 5; ++c)
            values << r.text(c, 0);
        return values.join(u'|');
    }
    static int rowCount()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from fund_src_code"), r), 0);
        return r.value(0, 0).toInt();
    }
    // The lookup gives a row number, and row 0 is a hit too, hence the comparison with zero and
    // not a test for truth.
    static bool listed(const DbResult &list, const QString &code)
    {
        return intFindCodeRow(list, code).toInt() >= 0;
    }
    void expectNoMessage()
    {
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        answers.clear();
    }
    // Compares the whole list, so a second message fails the check as much as a wrong one.
    // Clearing afterwards lets the next step start from an empty list.
    void expectMessage(const QString &code)
    {
        EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(code) });
        answers.clear();
    }

    QString savedUser;
    // Becomes null by itself when the window is destroyed, which is what TearDown tests before
    // closing it.
    QPointer<frmOptFundSrc> w;
    // Records the text of each message box and gives the answer set beforehand, so a click that
    // raises a box returns without a user.
    platform::MessageBoxAnswerer answers;
};

// Letter case is ignored but nothing else is: "A01 " with its trailing blank is another code than
// "A01", and "b%1" does not match "b_1", so the wildcard characters stand for themselves.
TEST(FundSrcRules, CodesCompareWithoutLetterCaseAndCallsSendTheFlagsAsTyped)
{
    const QStringList listed { QStringLiteral("A01"), QStringLiteral("b_1") };
    EXPECT_TRUE(LIB_FundCodeListed(QStringLiteral("a01"), listed));
    EXPECT_TRUE(LIB_FundCodeListed(QStringLiteral("B_1"), listed));
    EXPECT_FALSE(LIB_FundCodeListed(QStringLiteral("A01 "), listed));
    EXPECT_FALSE(LIB_FundCodeListed(QStringLiteral("b%1"), listed));
    // Blanks around the code and the name go through untrimmed and an empty remark stays empty.
    // The flags travel as the texts "0" and "1".
    EXPECT_EQ(LIB_FundSrcCallArgs(
                  QStringLiteral(" x"), QStringLiteral("n "), false, QString(), QStringLiteral("W")),
        (QStringList { QStringLiteral(" x"), QStringLiteral("n "), QStringLiteral("0"), QStringLiteral("0"),
            QString(), QStringLiteral("W") }));
    // Index 3 is the one that follows the bool argument: false gave "0" above, true gives "1"
    // here.
    EXPECT_EQ(LIB_FundSrcCallArgs(QStringLiteral("x"), QStringLiteral("n"), true, QStringLiteral("r"),
                  QStringLiteral("W"))[3],
        QStringLiteral("1"));
}

// The protection goes by the row's position. Rows 1 to 4 accept typing in the fields, yet neither
// OK nor Delete becomes available; row 5 is the first that can be changed or deleted.
TEST_F(FundSrcEditor, TheFirstFourRowsStayAsTheyAre)
{
    open();
    ASSERT_EQ(w->spdFundSrc()->maxRows(), 6);
    EXPECT_EQ(w->spdFundSrc()->text(1, 1), QStringLiteral("01"));
    // The column comes before the row in these calls: (3, 2) is column 3 of row 2, and (4, 4) is
    // the in-use column of C1.
    EXPECT_EQ(w->spdFundSrc()->value(3, 2).toInt(), 1); // A01 is independent
    EXPECT_EQ(w->spdFundSrc()->value(4, 4).toInt(), 0); // C1 not in use
    EXPECT_EQ(w->mode(), 1);
    EXPECT_FALSE(w->txtFundSrcCode()->isEnabled());
    // Name, remark and check box are all altered before OK is looked at, so no one of these edits
    // may release it on a protected row.
    for (int row = 1; row <= 4; ++row) {
        clickRow(row);
        EXPECT_FALSE(w->cmdDelete()->isEnabled()) << row;
        type(w->txtFundSrcName(), QStringLiteral("改"));
        type(w->txtRemark(), QStringLiteral("r"));
        click(w->chkValid());
        EXPECT_FALSE(w->cmdOk()->isEnabled()) << row;
    }
    // On an open row OK still waits for an edit: it is disabled after the click and enabled once
    // the name is typed over.
    clickRow(5);
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
    EXPECT_FALSE(w->cmdOk()->isEnabled());
    type(w->txtFundSrcName(), QStringLiteral("改"));
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    // Down from row 4 shows row 5
    clickRow(4);
    // The key goes to whatever has the focus after the click on row 4, and the fields and buttons
    // have to follow the keyboard just as they follow the mouse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w->txtFundSrcCode()->text(), QStringLiteral("F5"));
    EXPECT_TRUE(w->cmdDelete()->isEnabled());
}

// One fund source goes through its whole life here, and the steps build on each other: the row
// count is 7 from the first OK until the final delete brings it back to 6.
TEST_F(FundSrcEditor, AddChangeRefuseDeleteAndPrintAsAUserDoes)
{
    // The quote, percent sign and underscore would break or widen a statement that put the text in
    // unescaped; the double quote tests the name's way through the window.
    const QString code = QStringLiteral("Z'%_"), name = QStringLiteral("专项'经费%_甲\"乙");
    // The shared lists are filled before the window opens, so the later checks show that saving in
    // the window brings them up to date.
    ASSERT_EQ(LIB_LoadFundSrcLists(), 0);
    open();

    // add, with an empty remark
    click(w->cmdNew());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFundSrcCode());
    EXPECT_TRUE(w->chkValid()->isChecked());
    // The code has four characters, so with "xyz" it would be seven; the box keeps the first five,
    // up to the "x".
    type(w->txtFundSrcCode(), code + QStringLiteral("xyz"));
    EXPECT_EQ(w->txtFundSrcCode()->text(), code + u'x'); // five characters at most
    type(w->txtFundSrcCode(), code);
    type(w->txtFundSrcName(), name);
    click(w->cmdOk());
    expectNoMessage();
    // Independent is "0", in use is "1" from the box that New checks, and the worker is the number
    // set in SetUp.
    EXPECT_EQ(stored(code), name + QStringLiteral("|0|1||W007"));
    DbResult blank; // the reads trim on the right: the length tells the blank
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("select length(remark) from fund_src_code where fund_src_code=")
                      + LIB_SqlStr(code),
                  blank),
        0);
    // An empty remark is stored as one blank, which stored() cannot tell from an empty text.
    EXPECT_EQ(blank.value(0, 0).toInt(), 1);
    ASSERT_EQ(w->spdFundSrc()->maxRows(), 7);
    EXPECT_EQ(w->txtFundSrcCode()->text(), QStringLiteral("01")); // loaded again, row 1 shown
    EXPECT_TRUE(listed(g_varAllFundSrc, code));
    EXPECT_TRUE(listed(g_varFundSrc, code));

    // a code listed in other letter case, an empty code and an empty name are refused
    const struct
    {
        QString code, name, message;
        QLineEdit *focus;
    } refused[] = {
        { QStringLiteral("a01"), QStringLiteral("新"), QStringLiteral("代码已使用"), w->txtFundSrcCode() },
        { QString(), QStringLiteral("新"), QStringLiteral("ECF001"), w->txtFundSrcCode() },
        { QStringLiteral("N1"), QString(), QStringLiteral("E名称空 "), w->txtFundSrcName() },
    };
    // Each refusal has to leave the entry open: the mode stays 0, the typed name stays in its box,
    // the focus goes to the field at fault and no row is added.
    for (const auto &c : refused) {
        click(w->cmdNew());
        type(w->txtFundSrcCode(), c.code);
        type(w->txtFundSrcName(), c.name);
        click(w->cmdOk());
        expectMessage(c.message);
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.message.toStdString();
        EXPECT_EQ(w->mode(), 0);
        EXPECT_EQ(w->txtFundSrcName()->text(), c.name);
        EXPECT_EQ(rowCount(), 7);
    }

    // change: a new name, not in use any more, a remark
    const QString changed = QStringLiteral("改'名%_");
    // The code was chosen free of any refused entry, so selecting its row leaves the last failed
    // New behind and shows the stored values again.
    clickRow(gridRowOf(code));
    EXPECT_EQ(w->txtFundSrcName()->text(), name);
    type(w->txtFundSrcName(), changed);
    // The box was checked when the code was added, so one click takes it out of use: the stored
    // flag goes from 1 to 0 and the code leaves both shared lists.
    click(w->chkValid());
    type(w->txtRemark(), QStringLiteral("说'明"));
    click(w->cmdOk());
    expectNoMessage();
    EXPECT_EQ(stored(code), changed + QStringLiteral("|0|0|说'明|W007"));
    EXPECT_EQ(w->spdFundSrc()->value(4, gridRowOf(code)).toInt(), 0);
    EXPECT_FALSE(listed(g_varAllFundSrc, code));
    EXPECT_FALSE(listed(g_varFundSrc, code));

    // a fund source paid from is not deleted: the server's refusal in the reporter's words
    for (const char *used : { "F5", "F6" }) {
        answers.answerWith(platform::MsgButton::Ok);
        clickRow(gridRowOf(QString::fromLatin1(used)));
        click(w->cmdDelete());
        // Two messages in this order: the question before deleting, answered with OK, then the
        // refusal. F5 is held by the row in sub_acct and F6 by the one in m_peri_sub_fund_out.
        EXPECT_EQ(answers.texts(),
            (QStringList {
                LIB_MsgShownText(QStringLiteral("QCM003")), LIB_MsgShownText(QStringLiteral("ECM011")) }))
            << used;
        answers.clear();
        EXPECT_NE(gridRowOf(QString::fromLatin1(used)), -1);
    }
    EXPECT_EQ(rowCount(), 7);

    // Cancel keeps the row, OK deletes it
    clickRow(gridRowOf(code));
    answers.answerWith(platform::MsgButton::Cancel);
    click(w->cmdDelete());
    expectMessage(QStringLiteral("QCM003"));
    EXPECT_EQ(rowCount(), 7);
    // No second click on the row is needed, because Cancel leaves it selected.
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    expectMessage(QStringLiteral("QCM003"));
    EXPECT_EQ(stored(code), QStringLiteral("<0 rows>"));
    EXPECT_EQ(w->spdFundSrc()->maxRows(), 6);
    EXPECT_EQ(gridRowOf(code), -1);

    // print the six rows to a PDF through the preview
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("funds.pdf"));
    const editorInput::Printed printed = editorInput::printToPdf(w->cmdPrint(), pdf);
    // The footer counts the rows in the grid, six again after the deletion. The PDF is read below
    // only if printing succeeded.
    EXPECT_EQ(printed.footer, QStringLiteral("经费项目总计： 6 个"));
    ASSERT_TRUE(printed.ok);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("经费项目"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("F6"))) << text.toStdString();
}

// The row is inserted behind the window's back after its grid was loaded. The window's own list
// therefore does not know N9, and the repeated key shows up only when the write reaches the
// database.
TEST_F(FundSrcEditor, ARepeatedKeyFromAnotherStationIsTheServersDuplicateMessage)
{
    open();
    click(w->cmdNew());
    type(w->txtFundSrcCode(), QStringLiteral("N9"));
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, "
                                            "code_use_flag) values ('N9', 'x', '1')")),
        0);
    type(w->txtFundSrcName(), QStringLiteral("新"));
    click(w->cmdOk());
    expectMessage(QStringLiteral("ECM010"));
    // The entry survives the refusal with OK still enabled, so the user can alter the code and try
    // again.
    EXPECT_EQ(w->txtFundSrcCode()->text(), QStringLiteral("N9"));
    EXPECT_EQ(w->mode(), 0);
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    // The other station's row is unchanged: its own name, the default "0" for independent, and no
    // worker.
    EXPECT_EQ(stored(QStringLiteral("N9")), QStringLiteral("x|0|1||"));
}

TEST_F(FundSrcEditor, AnEmptyTableStartsWithNew)
{
    // The rows that refer to a fund source go first, so nothing uses one any more when the last
    // delete runs.
    for (const char *sql :
        { "delete from sub_acct", "delete from m_peri_sub_fund_out", "delete from fund_src_code" })
        ASSERT_EQ(LIB_DB_Execute(QString::fromLatin1(sql)), 0) << g_strErrDesc.toStdString();
    open();
    EXPECT_EQ(w->spdFundSrc()->maxRows(), 0);
    // Mode 0 alone does not open the fields: with no row to show they stay disabled until New is
    // clicked. Saving the first row brings the window to mode 1.
    EXPECT_EQ(w->mode(), 0);
    EXPECT_FALSE(w->txtFundSrcCode()->isEnabled());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    EXPECT_FALSE(w->cmdOk()->isEnabled());
    click(w->cmdNew());
    type(w->txtFundSrcCode(), QStringLiteral("01"));
    type(w->txtFundSrcName(), QStringLiteral("普通"));
    click(w->cmdOk());
    expectNoMessage();
    EXPECT_EQ(w->spdFundSrc()->maxRows(), 1);
    EXPECT_EQ(w->mode(), 1);
}

} // namespace
