// The pinyin chooser: the reading it hands back after the worker's keys and clicks.
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmPinyin.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

// The index wraps at both ends: with three readings 2 + 1 gives 0 and 0 - 1 gives 2, where a plain
// C++ remainder would leave -1. A count of 0 must give 0 and not divide by it.
TEST(PinyinArrows, MoveRoundFromEitherEnd)
{
    const struct
    {
        int cur, count, step, next;
    } cases[] = {
        { 0, 3, 1, 1 },
        { 1, 3, 1, 2 },
        { 2, 3, 1, 0 },
        { 0, 3, -1, 2 },
        { 2, 3, -1, 1 },
        { 0, 2, 1, 1 },
        { 1, 2, 1, 0 },
        { 0, 2, -1, 1 },
        { 1, 2, -1, 0 },
        { 0, 1, 1, 0 },
        { 0, 1, -1, 0 },
        { 0, 0, 1, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(intNextPinyinIndex(c.cur, c.count, c.step), c.next)
            << c.cur << " " << c.count << " " << c.step;
}

struct PinyinKey
{
    Qt::Key key;
};
struct ClickReading
{
    int index;
    // Follows the single click with a double click on the same button.
    bool twice = false;
};
struct CloseBox
{
};
using PinyinStep = std::variant<PinyinKey, ClickReading, CloseBox>;

// What the chooser looked like while it was open. It is copied out inside the timer callback,
// since the form is unloaded by the time the caller can look. All but closedByWorker and
// selectedAfterSteps are taken before the first step.
struct ChooserSeen
{
    bool firstHadFocus = false;
    bool closedByWorker = false;
    QString sentence, marked;
    QStringList captions;
    QList<QPoint> buttonPlaces;
    QList<int> buttonWidths;
    QRect marker, sentenceBox;
    QString selectedAfterSteps;
};

// Asks for a reading as the worksheet's conversion does and lets the worker do the steps;
// a chooser still open after them is closed, so that a failing case cannot hang the run.
QString choose(const QString &text, int index, const QStringList &readings,
    const std::vector<PinyinStep> &steps, ChooserSeen *seen = nullptr)
{
    // Gives the callback somewhere to write when the caller does not want the details.
    ChooserSeen local;
    ChooserSeen &s = seen ? *seen : local;
    // Has to be set before the chooser is called, because that call blocks: the timer fires inside
    // the dialog's own event loop. The captures by reference rely on this, as they are valid only
    // until choose returns.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<frmPinyin *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // Key presses go to the focus widget, which needs an active window. If the window never
        // becomes active the steps are skipped and firstHadFocus stays false, which fails the
        // table test.
        if (QTest::qWaitForWindowActive(dlg)) {
            s.firstHadFocus = QApplication::focusWidget() == dlg->optPinYin[0];
            s.sentence = dlg->txtSentence->text();
            s.marked = dlg->txtOne->text();
            s.marker = dlg->txtOne->geometry();
            s.sentenceBox = dlg->txtSentence->geometry();
            for (QRadioButton *b : dlg->findChildren<QRadioButton *>()) {
                s.captions.append(b->text());
                s.buttonPlaces.append(b->pos());
                s.buttonWidths.append(b->width());
            }
            for (const PinyinStep &step : steps) {
                if (const auto *k = std::get_if<PinyinKey>(&step)) {
                    QTest::keyClick(QApplication::focusWidget(), k->key);
                } else if (const auto *c = std::get_if<ClickReading>(&step)) {
                    QRadioButton *b = dlg->optPinYin[size_t(c->index)];
                    // Near the left edge, where the round indicator is drawn; a radio button does
                    // not react to clicks beyond its indicator and label.
                    const QPoint at(8, b->height() / 2);
                    QTest::mouseClick(b, Qt::LeftButton, {}, at);
                    if (c->twice)
                        QTest::mouseDClick(b, Qt::LeftButton, {}, at);
                } else {
                    dlg->close();
                }
                // Lets events queued by the step run before the check whether it closed the
                // chooser. Once closed, the remaining steps are dropped, as there is nothing left
                // to receive them.
                QCoreApplication::processEvents();
                if (!dlg->isVisible())
                    break;
            }
            for (QRadioButton *b : dlg->optPinYin)
                if (b->isChecked())
                    s.selectedAfterSteps = b->text();
        }
        // Noted before the forced close below, so that closing by the test is not taken for
        // closing by the worker.
        s.closedByWorker = !dlg->isVisible();
        if (dlg->isVisible())
            dlg->done(QDialog::Rejected);
    });
    return LIB_ChoosePinyin(text, index, readings);
}

TEST(PinyinChooser, HandsBackTheReadingTheWorkerChose)
{
    const QStringList three = { "zhong", "chong", "tong" };
    const QStringList two = { "xing", "hang" };
    const PinyinKey right { Qt::Key_Right }, left { Qt::Key_Left }, enter { Qt::Key_Return };
    // The arrows keep their own index, starting at 0, and do not follow clicks: after a click on
    // reading 2, Right goes from 0 to 1 and gives "chong", where counting from the click would
    // wrap to "zhong". Three times Right goes 1, 2, 0 and ends at the first reading again.
    const struct
    {
        const char *what;
        QStringList readings;
        std::vector<PinyinStep> steps;
        // Empty when the choice was given up: Escape hands back nothing even after moves, while
        // the close box keeps the reading selected at that moment.
        const char *reading;
    } cases[] = {
        { "enter at once", three, { enter }, "zhong" },
        { "keypad enter", three, { PinyinKey { Qt::Key_Enter } }, "zhong" },
        { "right", three, { right, enter }, "chong" },
        { "right past the last", three, { right, right, right, enter }, "zhong" },
        { "left from the first", three, { left, enter }, "tong" },
        { "left twice", three, { left, left, enter }, "chong" },
        { "a click does not move the arrows' count", three, { ClickReading { 2 }, right, enter }, "chong" },
        { "click then enter", three, { ClickReading { 2 }, enter }, "tong" },
        { "double click", three, { ClickReading { 1, true } }, "chong" },
        { "two readings, right", two, { right, enter }, "hang" },
        { "two readings, right and left", two, { right, left, enter }, "xing" },
        { "two readings, left", two, { left, enter }, "hang" },
        { "up and down change nothing", three,
            { PinyinKey { Qt::Key_Down }, PinyinKey { Qt::Key_Up }, enter }, "zhong" },
        { "close box", three, { right, CloseBox {} }, "chong" },
        { "escape", three, { PinyinKey { Qt::Key_Escape } }, "" },
        { "escape after a choice", three, { right, right, PinyinKey { Qt::Key_Escape } }, "" },
    };
    for (const auto &k : cases) {
        // A leftover value shows whether every way out writes the global, above all Escape, which
        // must leave it empty.
        g_strPinyin = QStringLiteral("stale");
        ChooserSeen seen;
        // Index 7 counts from 0 and is the character 重.
        const QString got = choose(QStringLiteral("中华人民共和国重庆"), 7, k.readings, k.steps, &seen);
        EXPECT_EQ(got, QString::fromUtf8(k.reading)) << k.what;
        EXPECT_EQ(g_strPinyin, got) << k.what;
        EXPECT_TRUE(seen.firstHadFocus) << k.what;
        EXPECT_TRUE(seen.closedByWorker) << k.what;
        EXPECT_EQ(seen.captions, k.readings) << k.what;
        // The form must be gone after each use, so that the next one starts with fresh buttons and
        // the arrows at 0.
        EXPECT_FALSE(frmPinyin::isLoaded()) << k.what;
    }
}

TEST(PinyinChooser, ShowsTheTextWithTheCharacterMarkedAndOneButtonPerReading)
{
    const QString text = QStringLiteral("ab长江c");
    ChooserSeen first, later;
    // Opened with two readings first, so that the second use with three would reveal buttons left
    // behind.
    choose(text, 0, { "a1", "a2" }, { PinyinKey { Qt::Key_Return } }, &first);
    EXPECT_EQ(first.sentence, text);
    EXPECT_EQ(first.marked, QStringLiteral("a"));
    choose(text, 2, { "zhang", "chang", "zhàng" },
        { PinyinKey { Qt::Key_Right }, PinyinKey { Qt::Key_Return } }, &later);
    EXPECT_EQ(later.marked, QStringLiteral("长"));
    EXPECT_EQ(later.selectedAfterSteps, QStringLiteral("chang"));
    // every use starts from the one designed button: three now, not the two of before plus one
    ASSERT_EQ(later.captions, (QStringList { "zhang", "chang", "zhàng" }));
    // The buttons stand in one row without gaps: each starts where the one before it ends.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(later.buttonPlaces[i].y(), later.buttonPlaces[0].y()) << i;
        EXPECT_EQ(later.buttonPlaces[i].x(), later.buttonPlaces[i - 1].x() + later.buttonWidths[i - 1]) << i;
    }
    // the marker lies over the sentence, as far to the right as the two letters before it take
    EXPECT_TRUE(first.sentenceBox.contains(first.marker)) << first.marker.x();
    EXPECT_TRUE(later.sentenceBox.contains(later.marker)) << later.marker.x();
    const int twoLetters = QFontMetrics(frmPinyin::instance()->txtSentence->font()).horizontalAdvance("ab");
    // Asking for the instance to read its font loaded the form again; left loaded, it would upset
    // later checks of isLoaded.
    frmPinyin::unload();
    // The first marker stands at character 0, so the difference cancels the offset of the box and
    // leaves the width of "ab", give or take a pixel of rounding.
    EXPECT_NEAR(later.marker.x() - first.marker.x(), twoLetters, 1);

    // far to the right in a long text the marker keeps inside the box
    ChooserSeen far;
    // The 200 characters before it take indexes 0 to 199, so 200 is the last character of the
    // text.
    choose(QString(200, u'长') + QStringLiteral("行"), 200, { "xing", "hang" },
        { PinyinKey { Qt::Key_Return } }, &far);
    EXPECT_TRUE(far.sentenceBox.contains(far.marker)) << far.marker.x();
    EXPECT_EQ(far.marked, QStringLiteral("行"));
}

TEST(PinyinChooser, OneReadingOrNone)
{
    // With a single reading Right wraps from 0 back to 0, so Enter still takes it.
    EXPECT_EQ(choose(QStringLiteral("中"), 0, { "zhong" },
                  { PinyinKey { Qt::Key_Right }, PinyinKey { Qt::Key_Return } }),
        QStringLiteral("zhong"));
    g_strPinyin = QStringLiteral("stale");
    // Called directly and not through choose: without readings no dialog may open, so no event
    // loop would run the timer before choose's locals are gone.
    EXPECT_EQ(LIB_ChoosePinyin(QStringLiteral("中"), 0, {}), QString());
    EXPECT_FALSE(frmPinyin::isLoaded());
}

} // namespace
