/*
 * Drives the code-table editors through clicks and keys and checks the rules in which they differ:
 * which names may repeat, when a flag or a row is locked by references, what an empty table allows
 * and what a failed load does. Tests put rows in with SQL, open a window by its name, act on it,
 * then compare the messages caught by the answerer with the rows counted in the database. Since
 * the answerer collects messages, a test clears it between steps that compare the whole list. The
 * last test goes through the feature-window dispatcher instead of building the editor itself.
 */
#include "codetables/CodeTableEdit.h"
#include "codetables/frmOptCode.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "EditorInput.h"

namespace {

using editorInput::click;
using editorInput::type;

// Shown when the enabled box of a binder is unticked while bind_price still refers to it; a
// reference from bind_batch_lst gives a different message.
const QString kBinderInUse = QStringLiteral("该装订商已经使用，如要置为不使用请将装订价格相应记录删除。");

// Opens one editor at a time in w and collects its message boxes in answers. Tables are filled by
// the tests themselves, before open, because the window reads its list when it is built.
class CodeEditorRules : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
    }
    // Closes the window and runs its pending events while the database part of the fixture still
    // exists.
    void TearDown() override
    {
        if (w)
            w->close();
        QCoreApplication::processEvents();
        DbTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the calling test; the test then goes on with
    // the failure recorded.
    static void exec(const QString &sql) { ASSERT_EQ(LIB_DB_Execute(sql), 0) << g_strErrDesc.toStdString(); }
    void open(const char *window)
    {
        w = new frmOptCode(LIB_CodeEditorSpec(QString::fromLatin1(window)));
        w->show();
        // The tests check focus and send keys to the focus widget, both of which need an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void clickRow(int row) { editorInput::clickRow(w->grid(), row); }
    // For count(*) queries, which give one row with one column; a failed select is reported with
    // the database's error text.
    static int count(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }
    // Three enabled binders with ascending codes, so that grid row n shows code 00n. The book size
    // is there for the tests that add a price, since bind_price names both a binder and a size.
    void addBinders()
    {
        exec(QStringLiteral(
            "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values "
            "('001', '甲厂', '1')"));
        exec(QStringLiteral(
            "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values "
            "('002', '乙厂', '1')"));
        exec(QStringLiteral(
            "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values "
            "('003', '丙厂', '1')"));
        exec(QStringLiteral(
            "insert into book_size (book_size_code, book_size_name, code_use_flag) values ('16', "
            "'十六开', '1')"));
    }

    QPointer<frmOptCode> w;
    platform::MessageBoxAnswerer answers;
};

// Arguments are joined by commas, each in single quotes. An inner quote is doubled, so O'K%_
// becomes 'O''K%_', while % and _ pass unchanged; a null text still takes its place as ''.
TEST(CodeCallText, QuotesEveryArgumentAndDoublesInnerQuotes)
{
    EXPECT_EQ(LIB_CodeCallText(
                  QStringLiteral("insert_peri_level"), { QStringLiteral("A"), QStringLiteral("O'K%_") }),
        QStringLiteral("insert_peri_level 'A','O''K%_'"));
    EXPECT_EQ(LIB_CodeCallText(QStringLiteral("delete01_book_size"), { QString() }),
        QStringLiteral("delete01_book_size ''"));
}

// Covers a repeated name in a new entry, in a changed row, and a save that leaves the name alone.
TEST_F(CodeEditorRules, ARepeatedBinderNameIsRefusedFirstAndAnUnchangedOneIsNotTested)
{
    addBinders();
    open("frmOptBinder");
    click(w->cmdNew());
    // The code box stays empty on purpose: two rules are broken at once, and the single message
    // shows which is tested first.
    type(w->field(1), QStringLiteral("乙厂"));
    click(w->cmdOk());
    // before the empty-code test
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("装订商名称重复。") });
    EXPECT_EQ(QApplication::focusWidget(), w->field(1));
    // Mode 0 is a new entry and mode 1 an existing row. The refusal leaves the entry open, with
    // the focus on the name to be corrected.
    EXPECT_EQ(w->mode(), 0);
    answers.clear();

    clickRow(3); // 003
    ASSERT_EQ(w->field(0)->text(), QStringLiteral("003"));
    // 甲厂 belongs to 001, so renaming 003 to it must be refused; the count afterwards proves that
    // 丙厂 is still stored.
    type(w->field(1), QStringLiteral("甲厂"));
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("装订商名称重复。") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookbinder where bookbinder_name='丙厂'")), 1);
    answers.clear();

    // Clicking the row again drops the refused name and loads the stored one. Only the short name
    // changes this time, so the name's own row must not count as a repetition.
    clickRow(3);
    type(w->field(2), QStringLiteral("丙"));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookbinder where bookbinder_short='丙'")), 1);
    // the list shows row 1 again after the save
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("001"));
    EXPECT_EQ(w->grid()->activeRow(), 1);
}

// Binder 001 is referred to by a price, 002 by a bind batch and 003 by nothing, which separates
// the two ways a binder can be in use.
TEST_F(CodeEditorRules, AnInUseBinderKeepsItsFlagAndIsNotDeleted)
{
    addBinders();
    exec(QStringLiteral(
        "insert into bind_price (bookbinder_code, book_size_code, bind_price) values ('001', '16', 3)"));
    exec(QStringLiteral("insert into bind_batch_lst (bookbinder_code, bind_batch_no) values ('002', 'P1')"));
    open("frmOptBinder");
    // The unticking message depends on the kind of reference, whereas the delete in the loop gives
    // ESC107 for both.
    const struct
    {
        int row;
        QString untick;
    } cases[] = { { 1, kBinderInUse }, { 2, LIB_MsgShownText(QStringLiteral("ESC107")) } };
    for (const auto &c : cases) {
        clickRow(c.row);
        click(w->chkEnabled());
        // Makes sure that the click really cleared the box; otherwise the save below would test
        // nothing.
        ASSERT_FALSE(w->chkEnabled()->isChecked());
        EXPECT_TRUE(w->cmdOk()->isEnabled());
        click(w->cmdOk());
        EXPECT_EQ(answers.texts(), QStringList { c.untick }) << c.row;
        answers.clear();
        // The delete follows the refused save directly, with the same row still shown. It brings
        // one message and no question to confirm.
        click(w->cmdDelete());
        EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC107")) }) << c.row;
        answers.clear();
    }
    // Counts all three binders as enabled, which rules out both a cleared flag and a deleted row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookbinder where bookbinder_flag='1'")), 3);
    // ticked, the used binder saves normally
    clickRow(1);
    // A reference locks only the flag and the row itself: with the box still ticked, other fields
    // such as the telephone number can be changed.
    type(w->field(5), QStringLiteral("010-1"));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookbinder where bookbinder_tele='010-1'")), 1);
    // not referred to: unticked and saved
    clickRow(3);
    click(w->chkEnabled());
    click(w->cmdOk());
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookbinder where bookbinder_flag='0'")), 1);
}

// Optional boxes left empty go into the table as a single blank, not as null or empty text, so
// queries on these columns have to compare with ' '.
TEST_F(CodeEditorRules, EmptyFieldsOfANewBinderAreStoredAsOneBlank)
{
    open("frmOptBinder");
    // an empty table: mode new with the code field enabled and the box ticked
    EXPECT_EQ(w->mode(), 0);
    // The binder editor is ready for a first entry without cmdNew, unlike the level editor in the
    // next test.
    EXPECT_TRUE(w->field(0)->isEnabled());
    EXPECT_TRUE(w->chkEnabled()->isChecked());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    // Save stays disabled until something is typed.
    EXPECT_FALSE(w->cmdOk()->isEnabled());
    click(w->cmdPrint()); // nothing to print: no preview opens
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    type(w->field(0), QStringLiteral("7"));
    type(w->field(1), QStringLiteral("新厂"));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // One row matching all three conditions shows that the blanks were stored and that the box,
    // ticked by default, was saved as '1'.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from bookbinder where bookbinder_short=' ' and cont_wkr=' ' "
                             "and bookbinder_flag='1'")),
        1);
}

// On an empty table this editor keeps the code box disabled, yet typing a name enables the save.
// The save must then refuse the empty code by itself, and only cmdNew opens the code box.
TEST_F(CodeEditorRules, AnEmptyLevelTableWantsNewBeforeACodeCanBeTyped)
{
    exec(QStringLiteral("delete from peri_level")); // a new database holds the default level
    open("frmOptLevel");
    EXPECT_FALSE(w->field(0)->isEnabled());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    EXPECT_FALSE(w->cmdOk()->isEnabled());
    type(w->field(1), QStringLiteral("核心"));
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    click(w->cmdOk());
    // The blank at the end belongs to the message; the comparison is exact.
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("代码为空 ") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_level")), 0);
    click(w->cmdNew());
    EXPECT_TRUE(w->field(0)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->field(0));
}

// Moving to a row by mouse or arrow key reloads the boxes from it, so unsaved typing is lost
// without a question.
TEST_F(CodeEditorRules, AKeyInTheGridShowsItsRowAndDropsWhatWasTyped)
{
    exec(QStringLiteral("insert into peri_deal_code values ('1', '报废')"));
    exec(QStringLiteral("insert into peri_deal_code values ('2', '赠送')"));
    open("frmOptDealed");
    // Typed before the row is clicked, so that there is a change for the click to discard.
    type(w->field(1), QStringLiteral("改了"));
    clickRow(1);
    ASSERT_EQ(QApplication::focusWidget(), w->grid());
    // Sent to the focus widget, as a real key would be; the assertion above makes sure that this
    // is the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->field(1)->text(), QStringLiteral("赠送"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // the last row stays
    EXPECT_EQ(w->field(0)->text(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(w->field(1)->text(), QStringLiteral("报废"));
    // Back to an existing row without changes: mode 1 and nothing to save, although a text was
    // typed earlier.
    EXPECT_EQ(w->mode(), 1);
    EXPECT_FALSE(w->cmdOk()->isEnabled());
}

// The same kind of failure has two results: the binder editor reports it and stays usable, the
// level editor reports it and marks its load as failed.
TEST_F(CodeEditorRules, AFailedLoadKeepsTheBinderEditorOpenAndClosesTheOthers)
{
    // Tables that refer to others are dropped before the ones they refer to, since the database
    // would refuse the opposite order.
    exec(QStringLiteral("drop table bind_price"));
    exec(QStringLiteral("drop table bind_batch_lst"));
    // the serials' bind batches refer to their binder
    exec(QStringLiteral("drop table m_bind_batch_lst"));
    exec(QStringLiteral("drop table bookbinder"));
    exec(QStringLiteral("drop table kern_imp"));
    exec(QStringLiteral("drop table peri_level"));
    // Built on the stack and not shown: the constructor already does the load, so loadFailed can
    // be asked at once.
    frmOptCode binder(LIB_CodeEditorSpec(QStringLiteral("frmOptBinder")));
    EXPECT_FALSE(binder.loadFailed());
    // One message although the load counts as successful, so loadFailed alone does not tell
    // whether the worker was told of an error.
    EXPECT_EQ(answers.shown().size(), 1);
    answers.clear();
    frmOptCode level(LIB_CodeEditorSpec(QStringLiteral("frmOptLevel")));
    EXPECT_TRUE(level.loadFailed());
    EXPECT_EQ(answers.shown().size(), 1);
}

// Book sizes are looser than binders about names but have the same lock on the flag while a price
// refers to them.
TEST_F(CodeEditorRules, ABookSizeMayHaveAnEmptyOrRepeatedNameButKeepsItsFlagWhilePriced)
{
    open("frmOptBookSize");
    EXPECT_FALSE(w->field(0)->isEnabled());
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    EXPECT_EQ(w->mode(), 0);
    // Only the code is typed. Both rows get the blank name, so the second save is at once an empty
    // and a repeated name.
    for (const char *code : { "16", "32" }) {
        click(w->cmdNew());
        type(w->field(0), QString::fromLatin1(code));
        click(w->cmdOk());
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from book_size where book_size_name=' ' and code_use_flag='1'")),
        2);

    exec(QStringLiteral(
        "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values ('001', "
        "'甲厂', '1')"));
    exec(QStringLiteral(
        "insert into bind_price (bookbinder_code, book_size_code, bind_price) values ('001', '16', 3)"));
    clickRow(1);
    ASSERT_EQ(w->field(0)->text(), QStringLiteral("16"));
    // Size 16 is priced, so unticking it is refused with ESC131 and deleting it with ESC130.
    click(w->chkEnabled());
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC131")) });
    answers.clear();
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC130")) });
    // Both sizes are still present and enabled, so neither refused action wrote anything.
    EXPECT_EQ(count(QStringLiteral("select count(*) from book_size where code_use_flag='1'")), 2);
}

// Checks the way from a window name to an open editor: registration, the shared instance, and null
// in place of a window whose load failed.
TEST_F(CodeEditorRules, TheDispatcherFindsTheEditorsAndNoneWhoseLoadFailed)
{
    const QStringList windows = { "frmOptBinder", "frmOptBookSize", "frmOptDealed", "frmOptLevel",
        "frmOptBindPrice", "frmOptFundSrc", "frmOptLevelMan" };
    // Has to come before the lookups, which find a window only through its registered builder.
    LIB_RegisterCodeTableWindows();
    for (const QString &name : windows)
        EXPECT_TRUE(LIB_FeatureWindowBuilt(name)) << name.toStdString();
    QWidget *level = LIB_LoadFeatureWindow(QStringLiteral("frmOptLevel"));
    ASSERT_NE(qobject_cast<frmOptCode *>(level), nullptr);
    EXPECT_EQ(level->windowTitle(), QStringLiteral("期刊级别管理"));
    // the shared instance comes back while it is open
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmOptLevel")), level);
    // Closed and its events run before the next steps, so that no open editor is left while tables
    // are dropped.
    level->close();
    QCoreApplication::processEvents();
    // peri_fin_deal refers to peri_deal_code and has to go first; without the code table the
    // editor cannot load its list.
    exec(QStringLiteral("drop table peri_fin_deal"));
    exec(QStringLiteral("drop table peri_deal_code"));
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmOptDealed")), nullptr);
    // The first load shows that this window works while its tables exist, so the null further down
    // is due to the dropped tables.
    QWidget *titles = LIB_LoadFeatureWindow(QStringLiteral("frmOptLevelMan"));
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->windowTitle(), QStringLiteral("重要期刊管理"));
    titles->close();
    // Carries out pending deleteLater calls now. A window still waiting for deletion could
    // otherwise be taken for the shared instance in the next load.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    exec(QStringLiteral("drop table kern_imp"));
    exec(QStringLiteral("drop table peri_level"));
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmOptLevelMan")), nullptr);
    // Registers each name again without a builder, so that the ones registered above do not stay
    // behind for later tests.
    for (const QString &name : windows)
        LIB_RegisterFeatureWindow(name, nullptr);
}

} // namespace
