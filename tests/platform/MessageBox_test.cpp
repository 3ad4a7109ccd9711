/*
 * Checks the message box layer without a person at the screen: which button a box falls back to,
 * the order of the buttons in a set, and what showMessageBox returns. A MessageBoxAnswerer on the
 * stack takes the user's place. While it is the innermost one alive, it records the boxes shown
 * and answers them from its queue, then with their defaults once the queue is spent. The last test
 * passes such a record on to makeMessageBox, so the real QMessageBox can be looked at without
 * being run.
 */
#include "platform/MessageBox.h"
#include "platform/MessageBoxView.h"

#include <QFontMetrics>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The wanted button counts only if the set holds it; otherwise the first button of the set is
// taken. With YesNo, wanting No gives No, but wanting Ok gives Yes.
TEST(MessageBox, DefaultButtonFallsBackToTheFirstOfTheSet)
{
    struct Case
    {
        MsgButtons set;
        MsgButton wanted;
        MsgButton expected;
    };
    const Case cases[] = {
        { MsgButtons::Ok, MsgButton::NoButton, MsgButton::Ok },
        { MsgButtons::Ok, MsgButton::Cancel, MsgButton::Ok },
        { MsgButtons::OkCancel, MsgButton::Cancel, MsgButton::Cancel },
        { MsgButtons::OkCancel, MsgButton::Yes, MsgButton::Ok },
        { MsgButtons::YesNo, MsgButton::No, MsgButton::No },
        { MsgButtons::YesNo, MsgButton::Ok, MsgButton::Yes },
        { MsgButtons::YesNoCancel, MsgButton::Cancel, MsgButton::Cancel },
        { MsgButtons::YesNoCancel, MsgButton::NoButton, MsgButton::Yes },
        { MsgButtons::RetryCancel, MsgButton::Retry, MsgButton::Retry },
        { MsgButtons::RetryCancel, MsgButton::Ignore, MsgButton::Retry },
        { MsgButtons::AbortRetryIgnore, MsgButton::Ignore, MsgButton::Ignore },
        { MsgButtons::AbortRetryIgnore, MsgButton::Ok, MsgButton::Abort },
    };
    for (const Case &c : cases)
        EXPECT_EQ(effectiveDefault(c.set, c.wanted), c.expected) << int(c.set) << " wanted " << int(c.wanted);
}

TEST(MessageBox, ButtonSetsInOrder)
{
    EXPECT_EQ(buttonsOf(MsgButtons::YesNoCancel),
        (QList<MsgButton> { MsgButton::Yes, MsgButton::No, MsgButton::Cancel }));
    EXPECT_EQ(buttonsOf(MsgButtons::AbortRetryIgnore),
        (QList<MsgButton> { MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore }));
    EXPECT_EQ(buttonsOf(MsgButtons::RetryCancel), (QList<MsgButton> { MsgButton::Retry, MsgButton::Cancel }));
    // The numbers behind the names are held fixed too, so adding or reordering buttons in a way
    // that shifts them fails here.
    EXPECT_EQ(int(MsgButton::Yes), 6);
    EXPECT_EQ(int(MsgButton::Cancel), 2);
}

TEST(MessageBox, AnswererRecordsEveryBoxAndAnswersFromItsQueueThenWithTheDefault)
{
    MessageBoxAnswerer answerer;
    // Answers are used in the order they are queued: No goes to the first box and Retry to the
    // second. The third and fourth boxes find the queue empty.
    answerer.answerWith(MsgButton::No);
    answerer.answerWith(MsgButton::Retry);

    EXPECT_EQ(showMessageBox(
                  MsgIcon::Question, QStringLiteral("保存吗？"), QStringLiteral("提示"), MsgButtons::YesNo),
        MsgButton::No);
    // A queued answer goes before the box's own default: Retry comes back although Cancel is the
    // default.
    EXPECT_EQ(showMessageBox(MsgIcon::Critical, QStringLiteral("写入失败"), QStringLiteral("错误"),
                  MsgButtons::RetryCancel, MsgButton::Cancel),
        MsgButton::Retry);
    // The queue is spent, so the default decides. Cancel is second in its set, which tells it
    // apart from a plain fall back to the first button.
    EXPECT_EQ(showMessageBox(MsgIcon::Warning, QStringLiteral("第三"), QString(), MsgButtons::OkCancel,
                  MsgButton::Cancel),
        MsgButton::Cancel);
    EXPECT_EQ(showMessageBox(MsgIcon::None, QStringLiteral("第四"), QString()), MsgButton::Ok);

    // Must stop the test on failure, because at(1) and at(3) below need all four records.
    ASSERT_EQ(answerer.shown().size(), 4);
    const MessageBoxShown &second = answerer.shown().at(1);
    EXPECT_EQ(second.icon, MsgIcon::Critical);
    EXPECT_EQ(second.text, QStringLiteral("写入失败"));
    EXPECT_EQ(second.title, QStringLiteral("错误"));
    EXPECT_EQ(second.buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(second.defaultButton, MsgButton::Cancel);
    // The first call named no default, yet the record holds Yes: what is kept is the button
    // resolved from the set.
    EXPECT_EQ(answerer.shown().at(0).defaultButton, MsgButton::Yes);
    EXPECT_EQ(answerer.shown().at(3).icon, MsgIcon::None);
    EXPECT_EQ(answerer.texts(),
        (QStringList { QStringLiteral("保存吗？"), QStringLiteral("写入失败"), QStringLiteral("第三"),
            QStringLiteral("第四") }));
}

// Answerers nest by scope. The end of the inner block destroys inner, and the next box goes to
// outer again.
TEST(MessageBox, InnermostAnswererAnswersAndTheOuterOneReturns)
{
    MessageBoxAnswerer outer;
    {
        MessageBoxAnswerer inner;
        inner.answerWith(MsgButton::Abort);
        EXPECT_EQ(
            showMessageBox(MsgIcon::Critical, QStringLiteral("内"), QString(), MsgButtons::AbortRetryIgnore),
            MsgButton::Abort);
        EXPECT_EQ(inner.shown().size(), 1);
    }
    // The box shown in the inner block was recorded by inner alone, not by both.
    EXPECT_TRUE(outer.shown().isEmpty());
    showMessageBox(MsgIcon::Information, QStringLiteral("外"), QString());
    ASSERT_EQ(outer.shown().size(), 1);
    EXPECT_EQ(outer.shown().at(0).text, QStringLiteral("外"));
}

// The default here is No, the middle button, so returning the first or the last of the set would
// fail.
TEST(MessageBox, WithoutAnswererTheOffscreenPlatformNeverBlocks)
{
    // The test run uses the offscreen platform: the box must return at once with its default.
    EXPECT_EQ(showMessageBox(MsgIcon::Question, QStringLiteral("无人应答"), QString(),
                  MsgButtons::YesNoCancel, MsgButton::No),
        MsgButton::No);
}

// The record keeps the text exactly as passed, while makeMessageBox puts a middle dot in place of
// each character 7. The carriage returns between the lines stay.
TEST(MessageBox, AListedProblemsMarkIsDrawnAsADotAndTheTextKeepsIt)
{
    const QChar bell(7), cr(13);
    const struct
    {
        const char *what;
        QString text, shown;
    } cases[] = {
        { "two problems",
            QStringLiteral("记录不能保存！") + cr + bell + QStringLiteral(" 必须输入总价！") + cr + bell
                + QStringLiteral(" 必须添加订户！"),
            QStringLiteral("记录不能保存！") + cr + QStringLiteral("· 必须输入总价！") + cr
                + QStringLiteral("· 必须添加订户！") },
        { "a mark alone", QString(bell), QStringLiteral("·") },
        { "no mark", QStringLiteral("是否取消新增该纪录？"), QStringLiteral("是否取消新增该纪录？") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new answerer for each row, so its record holds that row's box alone.
        MessageBoxAnswerer answers;
        (void)showMessageBox(MsgIcon::Warning, c.text, QStringLiteral("提示"));
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown().first().text, c.text) << "the text as it was built";
        const std::unique_ptr<QMessageBox> box = makeMessageBox(answers.shown().first(), nullptr);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_FALSE(box->text().contains(bell));
        // The dot helps only if the box's font can draw it.
        EXPECT_TRUE(QFontMetrics(box->font()).inFont(QChar(0x00B7))) << "the mark has a glyph";
    }
}

} // namespace
