/*
 * Types into a OneCellBox in a real, active window and checks its signals, its length limit and
 * its selection. The fixture opens the cell for editing and makes sure the box has the focus
 * before a test body runs. That matters because the tests send their keys to whichever widget has
 * the focus.
 */
#include "platform/OneCellBox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

class OneCellBoxWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box = new OneCellBox(&window);
        box->setObjectName("txtContent");
        (new QVBoxLayout(&window))->addWidget(box);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in an active window, hence the wait. A failed
        // ASSERT in SetUp skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->editCell();
        ASSERT_EQ(QApplication::focusWidget(), box);
    }
    // The window owns the box as its parent, so the fixture does not delete it.
    OneCellBox *box = nullptr;
    QWidget window; // last, so it goes first
};

TEST_F(OneCellBoxWindow, EnterRunsTheActionAndIsNoCharacter)
{
    QSignalSpy accepted(box, &OneCellBox::accepted);
    QSignalSpy changed(box, &OneCellBox::changeEdit);
    std::vector<int> chars;
    QObject::connect(box, &OneCellBox::keyPressEdit, [&chars](int, int, int &ch) { chars.push_back(ch); });
    // a character beyond Latin-1, as an input method delivers it
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("刊"), {});
    QTest::keyClicks(QApplication::focusWidget(), "a");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(accepted.count(), 2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(box->textMatrix(1, 1), QStringLiteral("刊a"));
    // Return and Enter both reach the handler as 13, but neither adds to the text or counts as a
    // change.
    EXPECT_EQ(chars, (std::vector<int> { 0x520A, 'a', 13, 13 }));
}

TEST_F(OneCellBoxWindow, EnterSetToZeroRunsNothing)
{
    QSignalSpy accepted(box, &OneCellBox::accepted);
    // The handler gets the character by reference; setting it to 0 swallows the key, so accepted
    // is not emitted.
    QObject::connect(box, &OneCellBox::keyPressEdit, [](int, int, int &ch) {
        if (ch == 13)
            ch = 0;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);
}

TEST_F(OneCellBoxWindow, EditLengthAndSelection)
{
    struct Case
    {
        int limit, typed, kept;
    } cases[] = {
        { 60, 70, 60 }, { 3, 5, 3 }, { 0, 100, 100 }, // 0: no limit
    };
    for (const Case &c : cases) {
        // Emptied for each row, or the characters kept from the row before would use up the new
        // limit.
        box->clear();
        box->setEditMaxLength(c.limit);
        EXPECT_EQ(box->editMaxLength(), c.limit);
        QTest::keyClicks(QApplication::focusWidget(), QString(c.typed, QLatin1Char('k')));
        EXPECT_EQ(box->editText().size(), c.kept) << c.limit;
    }
    box->setText("abcdef");
    box->editCell();
    EXPECT_EQ(box->editSelStart(), 0);
    EXPECT_EQ(box->editSelLength(), 6);
    box->setEditSelStart(2);
    box->setEditSelLength(3);
    EXPECT_EQ(box->editSelText(), "cde");
    // Typing replaces the selection: "abcdef" with "cde" selected becomes "abXf".
    QTest::keyClicks(QApplication::focusWidget(), "X");
    EXPECT_EQ(box->textMatrix(1, 1), "abXf");
}
