/*
 * Puts seven code-table editors through the same tests, with one EditorCase per window supplying
 * the seed rows and the texts to type. SetUp runs the seed and fetches the editor's spec, from
 * which the tests take table, columns, messages and limits instead of repeating them. The seed
 * leaves one row in the edited table, which other rows refer to, so row counts of 1 and 2 tell
 * what a step did. Between them the tests cover a user's whole round, refused commits, errors that
 * come straight from the server, and the length limits of the boxes.
 */
#include "codetables/CodeTableEdit.h"
#include "codetables/frmOptCode.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"
#include "support/DbFixture.h"
#include "support/PdfText.h"
#include "support/RefusedCommit.h"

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

// One editor's table under test: a code that other rows refer to, and the code and
// name a user adds (quotes, "%", "_" and Chinese in the name).
struct EditorCase
{
    // Serves both as the key for LIB_CodeEditorSpec and as the name of the test instance, so it
    // must be unique in the list.
    const char *window;
    // Key of the one row left by the seed; that row must stay undeletable through the whole test.
    const char *usedCode;
    const char *newCode;
    const char *newName;
    // Again holds quotes, and in some cases wildcards, so that the update statement meets them as
    // well as the insert.
    const char *changedName;
    QStringList seed; // statements that add the used code and a row referring to it
    // The editor asks before the delete of a used code and the server refuses it with this
    // message; none: the editor refuses it with the message of its first reference.
    const char *serverRefusal = nullptr;
};

// New codes such as 9'% or _% would break a statement that did not quote them, or match other rows
// if used as a pattern. In a seed, the used code is inserted before the row that refers to it. A
// new case must leave exactly one row in the edited table, because the tests count from there.
const EditorCase kEditorCases[] = {
    { "frmOptBinder", "B1", "9'%", "甲'装%订_商", "乙\"装订'商",
        { "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values ('B1', "
          "'老装订商', '1')",
            "insert into book_size (book_size_code, book_size_name, code_use_flag) values ('16', '十六开', "
            "'1')",
            "insert into bind_price (bookbinder_code, book_size_code, bind_price) values ('B1', '16', "
            "2.5)" } },
    { "frmOptBookSize", "16", "_%", "大'16%_开", "小''开",
        { "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values ('B1', "
          "'老装订商', '1')",
            "insert into book_size (book_size_code, book_size_name, code_use_flag) values ('16', '十六开', "
            "'1')",
            "insert into bind_price (bookbinder_code, book_size_code, bind_price) values ('B1', '16', "
            "2.5)" } },
    { "frmOptDealed", "S", "%", "剪'报%_存", "送'_人",
        { "insert into peri_deal_code (peri_deal_code, peri_deal_name) values ('S', '出售')",
            "insert into peri_fin_deal (marc_rec_no, peri_deal_code) values ('0000000001', 'S')" } },
    { "frmOptLevel", "A", "'", "核心'%_刊", "一般_'%",
        { "delete from peri_level", // a new database holds the default level
            "insert into peri_level (level_code, level_name) values ('A', '甲级')",
            "insert into kern_imp (level_code, marc_rec_no) values ('A', '0000000001')" } },
    { "frmOptPublMan", "P1", "9'%", "甲'发行%_商", "乙\"发行'商",
        { "insert into publish_busi (publ_code, publ_name) values ('P1', '老发行商')",
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')" } },
    { "frmOptPriord", "R1", "r'%_1", "张'三%_", "李\"四'",
        { "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R1', '老读者')",
            "insert into prio_read_lst (prio_reader_code, marc_rec_no) values ('R1', '0000000001')" } },
    { "frmOptMaxNumber", "01", "9'", "期'刊%_类", "图\"书'类",
        { "insert into max_number (class_type_code, class_type_name, prop_prefix, max_prop_no, "
          "check_batch_prefix, batch_serial_width) values ('01', '图书', 'TS', '000123', 'PC', 4)",
            "insert into section_wkr (wkr, class_type_code, section_code) values ('W01', '01', 'S1')" },
        "ECM011" },
};

// GoogleTest finds this by argument type and uses it in failure messages; without it the struct
// would be printed as raw bytes.
void PrintTo(const EditorCase &c, std::ostream *os)
{
    *os << c.window;
}

// Binds the seeded table, the spec and the window together. The window is opened by the tests and
// not in SetUp, because one of them calls the write functions without any window.
class CodeEditorWindow : public DbTest, public ::testing::WithParamInterface<EditorCase>
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // The seed has to be in place before open, since the editor loads its grid when it is
        // built.
        for (const QString &sql : GetParam().seed)
            ASSERT_EQ(LIB_DB_Execute(sql), 0) << g_strErrDesc.toStdString();
        spec = LIB_CodeEditorSpec(QString::fromLatin1(GetParam().window));
    }
    // The window is closed, if one was opened, before the database part of the fixture goes.
    void TearDown() override
    {
        if (w)
            w->close();
        QCoreApplication::processEvents();
        DbTest::TearDown();
    }
    void open()
    {
        w = new frmOptCode(spec);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void clickRow(int row) { editorInput::clickRow(w->grid(), row); }
    // Finds a row by its code, as the position depends on how the codes sort. Some editors show
    // the flag in column 1, which moves the code to column 2. Returns -1 when the code is not
    // listed; rows count from 1.
    int gridRowOf(const QString &code) const
    {
        const int col = spec.flagFirst ? 2 : 1;
        for (int r = 1; r <= w->grid()->maxRows(); ++r)
            if (w->grid()->text(col, r) == code)
                return r;
        return -1;
    }
    // Reads one column of the row with this code, the key being fields[0]. LIB_SqlStr quotes codes
    // such as 9'%. If there is not exactly one row, the result is a text like "<0 rows>", so a
    // failed comparison shows the reason.
    QString stored(const QString &code, int fieldIndex) const
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select %1 from %2 where %3=%4")
                                    .arg(spec.fields[fieldIndex].column, spec.table, spec.fields[0].column,
                                        LIB_SqlStr(code)),
                      r),
            0);
        return r.rowCount == 1 ? r.text(0, 0) : QStringLiteral("<%1 rows>").arg(r.rowCount);
    }
    // Counts in the database, not in the grid, so that a list that was not refreshed cannot hide a
    // write.
    int rowCount() const
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from ") + spec.table, r), 0);
        return r.value(0, 0).toInt();
    }

    CodeEditorSpec spec;
    QPointer<frmOptCode> w;
    platform::MessageBoxAnswerer answers;
};

// One continuous round in a single window: each step starts from the rows the step before left, so
// the order matters.
TEST_P(CodeEditorWindow, AddChangeRefuseDeleteAndPrintAsAUserDoes)
{
    const EditorCase &c = GetParam();
    const QString newCode = QString::fromUtf8(c.newCode), newName = QString::fromUtf8(c.newName);
    const QString usedCode = QString::fromLatin1(c.usedCode);
    open();
    // The seeded row is shown on opening, hence mode 1 with a locked code box and nothing to save.
    ASSERT_EQ(w->grid()->maxRows(), 1);
    EXPECT_EQ(w->mode(), 1);
    EXPECT_FALSE(w->field(0)->isEnabled());
    EXPECT_FALSE(w->cmdOk()->isEnabled());

    // add
    click(w->cmdNew());
    EXPECT_EQ(QApplication::focusWidget(), w->field(0));
    type(w->field(0), newCode);
    type(w->field(1), newName);
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    ASSERT_EQ(w->grid()->maxRows(), 2);
    EXPECT_EQ(stored(newCode, 1), newName);
    // The name stands one column right of the code: column 3 with a leading flag column, otherwise
    // 2.
    EXPECT_EQ(w->grid()->text(spec.flagFirst ? 3 : 2, gridRowOf(newCode)), newName);

    // a repeated code is refused and writes nothing
    click(w->cmdNew());
    // Uses the code just added, this time with another name, so only the key can be the cause of
    // the refusal.
    type(w->field(0), newCode);
    type(w->field(1), QStringLiteral("另一个"));
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(spec.keyExists) });
    // The focus returns to the code box, the one to be corrected.
    EXPECT_EQ(QApplication::focusWidget(), w->field(0));
    EXPECT_EQ(rowCount(), 2);
    answers.clear();

    // change the name of the new row
    clickRow(gridRowOf(newCode));
    EXPECT_EQ(w->field(0)->text(), newCode);
    EXPECT_EQ(w->mode(), 1);
    type(w->field(1), QString::fromUtf8(c.changedName));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(stored(newCode, 1), QString::fromUtf8(c.changedName));
    EXPECT_EQ(rowCount(), 2);

    // a code still referred to is not deleted; the editor that tests it asks no question
    clickRow(gridRowOf(usedCode));
    QStringList refused;
    // With serverRefusal set, the worker is asked QCM003 first and the answer OK sends the delete
    // on, so two messages are expected. The other editors find the reference themselves and show
    // only the message of their first one.
    if (c.serverRefusal) {
        answers.answerWith(platform::MsgButton::Ok);
        refused << LIB_MsgShownText(QStringLiteral("QCM003"))
                << LIB_MsgShownText(QString::fromLatin1(c.serverRefusal));
    } else {
        refused << LIB_MsgShownText(spec.deleteRefs.first().message);
    }
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), refused);
    EXPECT_EQ(rowCount(), 2);
    answers.clear();

    // Cancel keeps the row, OK deletes it
    clickRow(gridRowOf(newCode));
    // The answer has to be queued before the click, because the message box is answered while the
    // click is being handled.
    answers.answerWith(platform::MsgButton::Cancel);
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_EQ(rowCount(), 2);
    answers.clear();
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(w->grid()->maxRows(), 1);
    // The grid is checked as well as the table, so the list was reloaded after the delete.
    EXPECT_EQ(gridRowOf(newCode), -1);

    // print: the preview opens with the grid and the footer; its document goes to a PDF
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
    // Prints after the added row is gone, which leaves the seeded row as the single line of the
    // report.
    const editorInput::Printed printed = editorInput::printToPdf(w->cmdPrint(), pdf);
    // The footer counts the rows in the grid: one is left, so it ends in 1 个.
    EXPECT_EQ(printed.footer, spec.printTitle + QStringLiteral("总计： 1 个"));
    ASSERT_TRUE(printed.ok);
    // Reads the text back out of the PDF, which shows that title and code reached the document and
    // not just the preview.
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(spec.printTitle)) << text.toStdString();
    EXPECT_TRUE(text.contains(usedCode)) << text.toStdString();
}

// A save or delete whose COMMIT the server refuses is told, stores nothing, and leaves the
// typing and the mode as they were, so that the worker can save again.
TEST_P(CodeEditorWindow, ACommitTheServerRefusesLeavesTheTableAndWhatWasTyped)
{
    const EditorCase &c = GetParam();
    const QString newCode = QString::fromUtf8(c.newCode), newName = QString::fromUtf8(c.newName);
    const QString changedName = QString::fromUtf8(c.changedName);
    const QStringList refused { LIB_MsgShownText(QStringLiteral("ECM012")) };
    open();
    click(w->cmdNew());
    type(w->field(0), newCode);
    type(w->field(1), newName);
    click(w->cmdOk());
    // Asserted because the later steps change and delete this row and would mean nothing without
    // it.
    ASSERT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    ASSERT_EQ(rowCount(), 2);
    // Set up only after the first save, which still had to be committed. From here on, commits
    // that write to this table fail.
    ASSERT_TRUE(refuseCommitsWriting(spec.table));

    // a new code
    click(w->cmdNew());
    type(w->field(0), QStringLiteral("Q"));
    type(w->field(1), changedName);
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), refused);
    EXPECT_EQ(rowCount(), 2);
    // The grid must not show a row that was not stored.
    EXPECT_EQ(w->grid()->maxRows(), 2);
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("Q"));
    EXPECT_EQ(w->field(1)->text(), changedName);
    // Still a new entry with the code box open and the save enabled, so the same click can be
    // repeated once commits work again.
    EXPECT_EQ(w->mode(), 0);
    EXPECT_TRUE(w->field(0)->isEnabled());
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    answers.clear();

    // a changed name
    clickRow(gridRowOf(newCode));
    // The table must keep newName while the box keeps changedName; the two differ, so neither can
    // be mistaken for the other.
    type(w->field(1), changedName);
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), refused);
    EXPECT_EQ(stored(newCode, 1), newName);
    EXPECT_EQ(w->field(0)->text(), newCode);
    EXPECT_EQ(w->field(1)->text(), changedName);
    EXPECT_EQ(w->mode(), 1);
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    answers.clear();

    // a delete
    clickRow(gridRowOf(newCode));
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    // The question comes first and the refusal after it, because the commit is tried only once the
    // delete is confirmed.
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) } + refused);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(stored(newCode, 1), newName);
    EXPECT_NE(gridRowOf(newCode), -1);
    // A refused commit must not leave its transaction open, or later statements on this connection
    // would run inside it.
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

// Calls the write function directly, past the checks an editor makes first, so the database's own
// errors for a used code and a repeated key come through. Both must arrive as messages for the
// worker, with -1 as the result.
TEST_P(CodeEditorWindow, TheServerRefusesToDeleteACodeInUseInTheReportersWords)
{
    const QString call = LIB_CodeCallText(
        QStringLiteral("delete01_") + spec.table, { QString::fromLatin1(GetParam().usedCode) });
    EXPECT_EQ(LIB_CodeWrite(call, 0), -1);
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM011")) });
    EXPECT_EQ(rowCount(), 1);
    answers.clear();
    // a repeated key reaches the worker as the duplicate message
    QStringList args { QString::fromLatin1(GetParam().usedCode) };
    for (int i = 1; i < spec.fields.size(); ++i)
        args << QStringLiteral("x");
    if (!spec.flagColumn.isEmpty())
        args << QStringLiteral("1");
    const QString insert = QStringLiteral("insert_") + spec.table;
    // Some editors bring their own way to build the call; the others use the general one.
    EXPECT_EQ(
        LIB_CodeWrite(spec.callText ? spec.callText(insert, args) : LIB_CodeCallText(insert, args), 1), -1);
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM010")) });
    EXPECT_EQ(rowCount(), 1);
}

// A box that takes a few characters says how many; a typed code longer than that is cut
// at the limit the tip names.
TEST_P(CodeEditorWindow, ShortBoxesSayHowManyCharactersTheyTake)
{
    open();
    for (int i = 0; i < spec.fields.size(); ++i) {
        QLineEdit *box = w->field(i);
        const int limit = spec.fields[i].maxLength;
        if (limit <= 10)
            EXPECT_EQ(box->toolTip(), QStringLiteral("最多 %1 个字符").arg(limit)) << i;
        else
            EXPECT_TRUE(box->toolTip().isEmpty()) << i;
    }
    click(w->cmdNew());
    // Types two characters more than the limit, so a box for 3 characters gets five nines and must
    // keep three.
    type(w->field(0), QString(spec.fields[0].maxLength + 2, u'9'));
    EXPECT_EQ(w->field(0)->text().size(), spec.fields[0].maxLength);
}

// Names each instance after its window, which is allowed because window names consist of letters
// only; GoogleTest accepts just letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Editors, CodeEditorWindow, ::testing::ValuesIn(kEditorCases),
    [](const ::testing::TestParamInfo<EditorCase> &info) { return std::string(info.param.window); });

} // namespace
