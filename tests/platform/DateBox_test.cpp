/*
 * Types dates into a platform::DateBox key by key in a live dialog and checks the date it holds,
 * its text, the warning raised and whether OK was pressed. The fixture puts a line edit on either
 * side of the box, so focus can come in and go out as it does for a user, while a
 * MessageBoxAnswerer records the messages. The last test skips the dialog and asks the static
 * whyNoDate directly about a text and a range. Messages are compared word for word, so a change of
 * wording in the box has to be made here too.
 */
#include "platform/DateBox.h"

#include "platform/MessageBox.h"
#include "support/QStringPrinter.h"
#include "support/UserInput.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog with a box before the date box, the date box and an OK button that Enter presses.
class DateBoxInDialog : public ::testing::Test
{
protected:
    // Creation order matters: Qt's default Tab order follows it, and enter(Start::Tab) needs the
    // box to come right after the first line edit.
    void SetUp() override
    {
        // The warnings are expected to carry this same title.
        dialog.setWindowTitle(QStringLiteral("签收参数"));
        before = new QLineEdit(&dialog);
        box = new platform::DateBox(QDate(2026, 1, 15), &dialog);
        after = new QLineEdit(&dialog);
        ok = new QPushButton(QStringLiteral("确定"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okPressed; });
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : std::initializer_list<QWidget *> { before, box, after, ok })
            layout->addWidget(w);
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus needs an active window. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // How the user comes into the box before typing.
    // (A click into the middle of the offscreen box is taken as one on its down arrow.)
    enum class Start {
        SelectAll, // in the box, Ctrl+A
        Home, // in the box, Home: the cursor before the year
        Tab, // from the box before with Tab
    };
    // A failed ASSERT here returns from this helper alone; the calling test records the failure
    // and carries on.
    void enter(Start start)
    {
        // Focus goes to the neighbour first, so that Tab really enters the box even when the
        // previous case ended inside it.
        if (start == Start::Tab) {
            before->setFocus(Qt::OtherFocusReason);
            pressKey(Qt::Key_Tab);
        } else {
            // The key sent next sets the selection or the cursor, so nothing depends on where an
            // earlier case left them.
            box->setFocus(Qt::MouseFocusReason);
            pressKey(start == Start::Home ? Qt::Key_Home : Qt::Key_A,
                start == Start::Home ? Qt::NoModifier : Qt::ControlModifier);
        }
        ASSERT_EQ(focused(), box);
    }

    // Declared before the dialog, so it outlives it.
    platform::MessageBoxAnswerer boxes;
    // The OK button's lambda writes this through the fixture, so it too must outlive the dialog.
    int okPressed = 0;
    // The dialog owns these widgets as their parent; nothing here deletes them.
    QLineEdit *before = nullptr, *after = nullptr;
    platform::DateBox *box = nullptr;
    QPushButton *ok = nullptr;
    QDialog dialog; // last, so it goes first
};

TEST_F(DateBoxInDialog, ATypedDateIsTheDateTypedOrRefusedWithTheReason)
{
    // Nothing means that the last typed digit alone must bring the verdict. A text such as
    // "2026-02" could still be continued, so those cases need Enter or Tab to end the entry.
    enum class End { Nothing, Enter, Tab };
    struct Case
    {
        const char *name;
        Start start;
        const char *keys;
        End end;
        QDate date; // afterwards
        const char *message; // nullptr: none
        bool okPressed = false;
    };
    // Set before each case and expected again after a refusal.
    const QDate kept(2026, 1, 15);
    // The message quotes the box's text, not the keys: "20260230" typed from the year on fills
    // 2026, 02 and 30 and is reported as "2026-02-30", and a bare "2026" as "2026-" with its
    // separator.
    const Case cases[] = {
        { "30 February over the whole text", Start::SelectAll, "2026-02-30", End::Nothing, kept,
            "日期“2026-02-30”不存在：2026年2月只有28天。" },
        { "30 February as digits from the year on", Start::Home, "20260230", End::Nothing, kept,
            "日期“2026-02-30”不存在：2026年2月只有28天。" },
        { "30 February part by part after Tab", Start::Tab, "20260230", End::Nothing, kept,
            "日期“2026-02-30”不存在：2026年2月只有28天。" },
        { "29 February of a common year", Start::SelectAll, "2025-02-29", End::Nothing, kept,
            "日期“2025-02-29”不存在：2025年2月只有28天。" },
        { "month 13", Start::SelectAll, "2026-13-01", End::Nothing, kept,
            "日期“2026-13-01”不存在：月份只有1至12月。" },
        { "day 0", Start::SelectAll, "2026-04-00", End::Nothing, kept, "日期“2026-04-00”不存在：没有0日。" },
        { "year 0", Start::SelectAll, "0000-01-01", End::Nothing, kept, "日期“0000-01-01”不存在：没有0年。" },
        { "a real date over the whole text", Start::SelectAll, "2026-02-28", End::Nothing, QDate(2026, 2, 28),
            nullptr },
        { "29 February of a leap year as digits", Start::Home, "20240229", End::Nothing, QDate(2024, 2, 29),
            nullptr },
        { "a real date part by part after Tab", Start::Tab, "20261231", End::Nothing, QDate(2026, 12, 31),
            nullptr },
        { "slashes for the separators", Start::SelectAll, "2026/03/04", End::Nothing, QDate(2026, 3, 4),
            nullptr },
        { "one-digit month and day, then Enter", Start::SelectAll, "2026-2-3", End::Enter, QDate(2026, 2, 3),
            nullptr, true },
        { "no day, then Enter", Start::SelectAll, "2026-02", End::Enter, kept,
            "日期“2026-02-”不完整：请按“年-月-日”输入，如 2026-02-28。" },
        { "no month, then Tab", Start::SelectAll, "2026", End::Tab, kept,
            "日期“2026-”不完整：请按“年-月-日”输入，如 2026-02-28。" },
        { "a real date, then Enter", Start::SelectAll, "2026-05-06", End::Enter, QDate(2026, 5, 6), nullptr,
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one dialog, so the date, the recorded messages and the press count start
        // afresh each time.
        box->setDate(kept);
        boxes.clear();
        okPressed = 0;
        enter(c.start);
        typeText(QString::fromLatin1(c.keys));
        if (c.end == End::Enter)
            pressKey(Qt::Key_Return);
        else if (c.end == End::Tab)
            pressKey(Qt::Key_Tab);
        EXPECT_EQ(box->date(), c.date);
        // The text is checked besides the date, since a refused entry must also vanish from view,
        // and "2026-2-3" must end up padded as "2026-02-03".
        EXPECT_EQ(box->text(), c.date.toString(QStringLiteral("yyyy-MM-dd")));
        if (c.message) {
            // Fatal, because first() must not be called on an empty list; a failure also skips the
            // remaining cases.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.shown().first().title, QStringLiteral("签收参数"));
            EXPECT_EQ(boxes.shown().first().icon, platform::MsgIcon::Warning);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(okPressed > 0, c.okPressed) << "Enter on a refused date presses no button";
        // Leaving the box afterwards says nothing more.
        after->setFocus(Qt::OtherFocusReason);
        // Lets queued events run, so that a message raised late is counted too.
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown().size(), c.message ? 1 : 0);
        EXPECT_EQ(box->date(), c.date);
    }
}

// The arrow keys and a date set by the program go on as in any date box; a date set so is the
// one a refusal goes back to.
TEST_F(DateBoxInDialog, StepsAndSetDatesAreWhatARefusalKeeps)
{
    // Tab lands on the year, so Up turns 2026-01-15 into 2027-01-15.
    enter(Start::Tab);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(box->date(), QDate(2027, 1, 15)) << "the year steps";
    box->setDate(QDate(2027, 3, 1));
    enter(Start::SelectAll);
    typeText(QStringLiteral("2027-02-29"));
    // The refusal returns to the date set by setDate, neither the initial one nor the stepped
    // 2027-01-15.
    EXPECT_EQ(box->date(), QDate(2027, 3, 1));
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("日期“2027-02-29”不存在：2027年2月只有28天。") });
}

TEST(DateBoxText, WhyATextIsNoDate)
{
    const QDate min(1900, 1, 1), max(2099, 12, 31);
    struct Case
    {
        const char *text;
        QDate date; // invalid: refused with the message
        const char *message;
    };
    // 2000 is a leap year because 400 divides it, while 1900 is not, so 29 February fails there
    // although the year is in range. 1899-12-31 exists but lies one day before the minimum, hence
    // the range message. A two-digit year counts as incomplete, not as the year 26.
    const Case cases[] = {
        { "2026-02-28", QDate(2026, 2, 28), "" },
        { "2026-2-3", QDate(2026, 2, 3), "" },
        { "2000-02-29", QDate(2000, 2, 29), "" },
        { "1900-02-29", QDate(), "日期“1900-02-29”不存在：1900年2月只有28天。" },
        { "2026-04-31", QDate(), "日期“2026-04-31”不存在：2026年4月只有30天。" },
        { "1899-12-31", QDate(), "日期“1899-12-31”不在可选的范围内（1900-01-01至2099-12-31）。" },
        { "26-02-03", QDate(), "日期“26-02-03”不完整：请按“年-月-日”输入，如 2026-02-28。" },
        { "2026-02-", QDate(), "日期“2026-02-”不完整：请按“年-月-日”输入，如 2026-02-28。" },
        { "2026-0a-01", QDate(), "日期“2026-0a-01”不完整：请按“年-月-日”输入，如 2026-02-28。" },
    };
    for (const Case &c : cases) {
        // Starts invalid for each case, so a refusal must leave it without a valid date.
        QDate date;
        const QString why = platform::DateBox::whyNoDate(QString::fromLatin1(c.text), min, max, &date);
        // A null QString equals an empty one, so either passes as no message.
        EXPECT_EQ(why, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(date, c.date) << c.text;
    }
}

} // namespace
