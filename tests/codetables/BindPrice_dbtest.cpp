/*
 * Tests the binding price editor on a seeded test database, together with the helper that turns
 * typed price text into the number to store. The fixture inserts binders, sizes and one price,
 * opens the window on request and drives it with simulated keys and clicks. Results are checked on
 * three sides: the state of the widgets, the message texts collected by the answerer, and the
 * stored price read back by SQL. The editor test is one long sequence in which each step relies on
 * the rows left by the one before.
 */
#include "codetables/frmOptBindPrice.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "EditorInput.h"

namespace {

using editorInput::click;
using editorInput::type;

class BindPriceEditor : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        // Binder 003 carries flag 0, so the list should offer two of the three. Both sizes share
        // one name, so only the code can tell 16 from 32. The single price, 4 for 001 and 32, is
        // the row shown on opening.
        for (const char *sql : {
                 "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values ('001', "
                 "'乙厂', '1')",
                 "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values ('002', "
                 "'甲厂', '1')",
                 "insert into bookbinder (bookbinder_code, bookbinder_name, bookbinder_flag) values ('003', "
                 "'停用厂', '0')",
                 "insert into book_size (book_size_code, book_size_name, code_use_flag) values ('16', '开', "
                 "'1')",
                 "insert into book_size (book_size_code, book_size_name, code_use_flag) values ('32', '开', "
                 "'1')",
                 "insert into bind_price (bookbinder_code, book_size_code, bind_price) values ('001', '32', "
                 "4)",
             })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << g_strErrDesc.toStdString();
    }
    void TearDown() override
    {
        if (w)
            w->close();
        // Handles events still queued after the close before the base fixture is torn down.
        QCoreApplication::processEvents();
        DbTest::TearDown();
    }
    void open()
    {
        w = new frmOptBindPrice;
        w->show();
        // Key clicks and the later focusWidget check depend on the window being active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void typePrice(const QString &text) { type(w->txtBindPrice(), text); }
    // Picks a list entry with the keyboard as a user does: focus the list, Home, then Down.
    void pick(QComboBox *list, int index)
    {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }
    // Reads the price from the table rather than the window. It returns -1 unless exactly one row
    // matches, so a missing or doubled pair cannot pass for a real price.
    static double price(const char *binder, const char *size)
    {
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("select bind_price from bind_price where bookbinder_code='%1' and "
                                         "book_size_code='%2'")
                              .arg(QLatin1String(binder), QLatin1String(size)),
                r),
            0);
        return r.rowCount == 1 ? r.value(0, 0).toDouble() : -1;
    }

    // Becomes null if the window is destroyed, so TearDown does not close a dead object.
    QPointer<frmOptBindPrice> w;
    platform::MessageBoxAnswerer answers;
};

// Leading blanks are skipped and text after the number is dropped, so " 3.25x" gives "3.25"; text
// without a leading number, or none, gives "0".
TEST(BindPriceArgument, IsTheNumberThePriceBeginsWith)
{
    const struct
    {
        const char *typed, *sent;
    } cases[] = { { "12.5", "12.5" }, { "abc", "0" }, { "", "0" }, { "8元", "8" }, { " 3.25x", "3.25" } };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_BindPriceArgument(QString::fromUtf8(c.typed)), QString::fromLatin1(c.sent)) << c.typed;
}

TEST_F(BindPriceEditor, OnePricePerBinderAndSizeAddedChangedAndDeleted)
{
    open();
    // only the binders in use are offered
    ASSERT_EQ(w->cmbBinder()->count(), 2);
    ASSERT_EQ(w->spdBindPrice()->maxRows(), 1);
    EXPECT_FALSE(w->cmbBinder()->isEnabled());
    EXPECT_FALSE(w->cmdOk()->isEnabled());
    // the row's own size is picked although both sizes share a name
    EXPECT_EQ(w->cmbBookSize()->currentIndex(), 1);

    // change the price of the shown row
    typePrice(QStringLiteral("5.5"));
    EXPECT_TRUE(w->cmdOk()->isEnabled());
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(price("001", "32"), 5.5);

    // the same pair again is refused
    click(w->cmdNew());
    EXPECT_TRUE(w->cmbBinder()->isEnabled());
    // Entries 0 and 1 are binder 001 and size 32, the pair already stored.
    pick(w->cmbBinder(), 0);
    pick(w->cmbBookSize(), 1);
    typePrice(QStringLiteral("9"));
    click(w->cmdOk());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ESC203")) });
    EXPECT_EQ(QApplication::focusWidget(), w->cmbBookSize());
    // Still 5.5 and not 9, so the refused entry wrote nothing.
    EXPECT_DOUBLE_EQ(price("001", "32"), 5.5);
    // Drops the refusal text so that the next emptiness check sees new messages only.
    answers.clear();

    // a new pair; the price begins with a number
    pick(w->cmbBinder(), 1);
    pick(w->cmbBookSize(), 0);
    typePrice(QStringLiteral("8元"));
    click(w->cmdOk());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(price("002", "16"), 8);
    ASSERT_EQ(w->spdBindPrice()->maxRows(), 2);

    // Cancel keeps, OK deletes the pair of the shown row
    answers.answerWith(platform::MsgButton::Cancel);
    click(w->cmdDelete());
    EXPECT_EQ(answers.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_EQ(w->spdBindPrice()->maxRows(), 2);
    // Taken before the delete, since the editor may show another row afterwards. Each binder has
    // one price here, so the name is enough to identify the row.
    const QString shownBinder = w->cmbBinder()->currentText();
    answers.answerWith(platform::MsgButton::Ok);
    click(w->cmdDelete());
    ASSERT_EQ(w->spdBindPrice()->maxRows(), 1);
    EXPECT_NE(w->spdBindPrice()->text(1, 1), shownBinder);
}

} // namespace
