// The special-character picker: its table, and the text and caret it hands back after the
// worker clicked characters and typed in its editor.
#include "foundation/OptionVars.h"
#include "marc/DiacriticTable.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/UniChar.h"
#include "marc/dialogs/frmUniChar.h"
#include "platform/FlexGrid.h"
#include "platform/OneCellBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

// Row r of the grid is element r - 1 here, and column c is character c - 1, because the grid
// counts its hidden heading row and column as 0. Both the table test and the dialog test compare
// against these strings.
const char *const kPickerTable[6] = {
    "ÀàÁáÂâÃãÄäÅå",
    "ÈèÉéÊêËëÆæŒœ",
    "ÌìÍíÎîÏïÝýŸÿ",
    "ÒòÓóÔôÕõÖöØø",
    "ÙùÚúÛûÜüÇçÐð",
    "ÑñÞþß©°±¤¢£€",
};

TEST(UniCharTable, SeventyTwoCharactersFromTheDiacriticTable)
{
    for (int r = 1; r <= 6; ++r) {
        const QString expected = QString::fromUtf8(kPickerTable[r - 1]);
        // The size counts UTF-16 units, and each of these characters takes one, so twelve units
        // are twelve cells. A row of another length stops the test here, before mid() compares
        // shifted or empty strings.
        ASSERT_EQ(expected.size(), 12);
        for (int c = 1; c <= 12; ++c)
            EXPECT_EQ(strUniCharCell(r, c), expected.mid(c - 1, 1)) << r << "," << c;
    }
    // These pairs lie outside the table: heading row or column 0, row 7, column 13 and a negative
    // row. Each must give an empty string rather than a neighbouring cell.
    for (const auto &[r, c] : { std::pair { 0, 1 }, { 1, 0 }, { 0, 0 }, { 7, 1 }, { 1, 13 }, { -1, 5 } })
        EXPECT_TRUE(strUniCharCell(r, c).isEmpty()) << r << "," << c;
}

TEST(UniCharTable, FollowsTheDiacriticTable)
{
    // the table is made from the loaded entries, not kept beside them
    const DiacriticEntry saved = g_udtDiacritic[6];
    // Only capitals are put in the entry, yet columns 11 and 12 must show both cases, so the small
    // letter is derived from the capital. The second variant of this entry fills those two columns
    // of row 3, where Ÿ and ÿ stood.
    g_udtDiacritic[6].Variants = QStringLiteral("ÝŶ");
    EXPECT_EQ(strUniCharCell(3, 11), QStringLiteral("Ŷ"));
    EXPECT_EQ(strUniCharCell(3, 12), QStringLiteral("ŷ"));
    // The table is global and other tests read it, so the entry is put back.
    g_udtDiacritic[6] = saved;
    EXPECT_EQ(strUniCharCell(3, 12), QStringLiteral("ÿ"));
}

TEST(UniCharInsert, ReplacesTheSelectionAtTheCaret)
{
    // Caret and selection are first brought inside the text: caret 9 in "abc" becomes 3, -2
    // becomes 0, and a selection of 5 from caret 2 stops at the end, which leaves "ab" before the
    // ß. The new caret is one past the inserted character, so 2 gives 3. Positions count
    // characters of the QString, not UTF-8 bytes, as the Chinese case shows.
    const struct
    {
        const char *text;
        int caret, selLen;
        const char *c;
        const char *result;
        int newCaret;
    } cases[] = {
        { "", 0, 0, "é", "é", 1 },
        { "abc", 1, 1, "ñ", "añc", 2 },
        { "abc", 0, 0, "Ø", "Øabc", 1 },
        { "abc", 3, 0, "€", "abc€", 4 },
        { "abc", 9, 0, "€", "abc€", 4 }, // beyond the end: appended
        { "abc", 9, 2, "€", "abc€", 4 },
        { "abc", 0, 3, "ß", "ß", 1 },
        { "abc", 2, 5, "ß", "abß", 3 },
        { "abc", -2, 0, "ß", "ßabc", 1 },
        { "中文", 1, 0, "\x1f", "中\x1f文", 2 },
    };
    for (const auto &k : cases) {
        const CaretText r
            = udtInsertAtCaret(QString::fromUtf8(k.text), k.caret, k.selLen, QString::fromUtf8(k.c));
        EXPECT_EQ(r.text, QString::fromUtf8(k.result)) << k.text << " " << k.caret << " " << k.selLen;
        EXPECT_EQ(r.caret, k.newCaret) << k.text << " " << k.caret << " " << k.selLen;
    }
}

// What the worker does in the picker.
struct Click
{
    // Grid indexes with the hidden headings counted, so 1, 1 is the first character.
    int row, col;
};
struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers mods = {};
};
struct Type
{
    const char *chars;
};
struct Press
{
    const char *button; // "cmdOk", "cmdCancel"
};
using Step = std::variant<Click, Key, Type, Press>;

void clickCell(frmUniChar *dlg, int row, int col)
{
    FlexGrid *g = dlg->vsfChar;
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the grid widget.
    QTest::mouseClick(
        g->viewport(), Qt::LeftButton, {}, g->visualRect(g->flexModel()->index(row, col)).center());
    QCoreApplication::processEvents();
}

// Keys go to whichever widget has the focus, not straight to the editor. Typing after a clicked
// cell therefore reaches the text only if the picker has given the focus back to its editor, and
// the cases rely on that.
void doStep(frmUniChar *dlg, const Step &step)
{
    if (const auto *c = std::get_if<Click>(&step)) {
        clickCell(dlg, c->row, c->col);
    } else if (const auto *k = std::get_if<Key>(&step)) {
        QTest::keyClick(QApplication::focusWidget(), k->key, k->mods);
    } else if (const auto *t = std::get_if<Type>(&step)) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(t->chars));
    } else if (const auto *p = std::get_if<Press>(&step)) {
        auto *button = dlg->findChild<QPushButton *>(QString::fromLatin1(p->button));
        // A failed assertion leaves just this function; the caller goes on with its next step.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
}

struct PickerRun
{
    bool accepted = false;
    bool editorHadFocus = false;
    bool closedByWorker = false;
    QString editorAtStart;
};

// Shows the picker as the worksheet does and lets the worker do the steps; a picker still
// open after them is cancelled, so that a failing case cannot hang the run.
PickerRun runPicker(const QString &text, int caret, const std::vector<Step> &steps)
{
    PickerRun run;
    g_strFixText = text;
    frmUniChar::iSelStart = caret;
    // LIB_ShowUniChar() does not return until the picker closes, so the steps are queued before
    // the call and run inside the picker's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<frmUniChar *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // Without an active window the steps are skipped and editorHadFocus stays false, so the
        // case is reported as failed.
        if (QTest::qWaitForWindowActive(dlg)) {
            run.editorHadFocus = QApplication::focusWidget() == dlg->vsfCont;
            run.editorAtStart = dlg->vsfCont->text();
            for (const Step &s : steps)
                doStep(dlg, s);
        }
        // Read before the reject() below, which would otherwise make it true for a picker that the
        // steps left open.
        run.closedByWorker = !dlg->isVisible();
        if (dlg->isVisible())
            dlg->reject();
    });
    run.accepted = LIB_ShowUniChar();
    return run;
}

TEST(UniCharPicker, InsertsTheClickedCharactersAndTheDelimiterAtTheCaret)
{
    // 0x1f is 31. This test does not set g_intSubIdRep itself, so it needs the option to hold that
    // value when it starts.
    const QString mark(QChar(0x1f));
    // In "selection replaced" Shift+Right from caret 1 marks the b, and cell 6, 2, the ñ, takes
    // its place and leaves caret 2. The last three cases show that giving up keeps the given text
    // but still hands back the moved caret: two clicks from caret 3 give 5, beyond the three
    // characters of "abc".
    const struct
    {
        const char *what;
        const char *text;
        int caret;
        std::vector<Step> steps;
        bool accepted;
        QString result;
        int newCaret;
    } cases[] = {
        { "empty text", "", 0, { Click { 2, 4 }, Press { "cmdOk" } }, true, "é", 1 },
        { "selection replaced", "abc", 1,
            { Key { Qt::Key_Right, Qt::ShiftModifier }, Click { 6, 2 }, Press { "cmdOk" } }, true, "añc", 2 },
        { "two clicks", "abc", 1, { Click { 1, 1 }, Click { 6, 5 }, Press { "cmdOk" } }, true, "aÀßbc", 3 },
        { "caret beyond the end", "abc", 9, { Click { 6, 12 }, Press { "cmdOk" } }, true, "abc€", 4 },
        { "backslash", "ab", 1, { Type { "\\" }, Press { "cmdOk" } }, true, "a" + mark + "b", 2 },
        { "backslash over a selection", "abcd", 3,
            { Key { Qt::Key_Left, Qt::ShiftModifier }, Key { Qt::Key_Left, Qt::ShiftModifier }, Type { "\\" },
                Press { "cmdOk" } },
            true, "a" + mark + "d", 2 },
        { "typing after a click", "", 0, { Click { 4, 12 }, Type { "x\\y" }, Key { Qt::Key_Return } }, true,
            "øx" + mark + "y", 4 },
        { "caret moved by the worker", "abc", 0,
            { Key { Qt::Key_End }, Key { Qt::Key_Left }, Click { 5, 9 }, Press { "cmdOk" } }, true, "abÇc",
            3 },
        { "cancel", "abc", 1, { Click { 1, 1 }, Click { 1, 2 }, Press { "cmdCancel" } }, false, "abc", 3 },
        { "escape in the editor", "abc", 0, { Click { 3, 9 }, Key { Qt::Key_Escape } }, false, "abc", 1 },
        { "escape on a button", "abc", 3,
            { Click { 3, 9 }, Click { 3, 10 }, Key { Qt::Key_Tab }, Key { Qt::Key_Escape } }, false, "abc",
            5 },
    };
    for (const auto &k : cases) {
        const QString text = QString::fromUtf8(k.text);
        const PickerRun run = runPicker(text, k.caret, k.steps);
        EXPECT_TRUE(run.editorHadFocus) << k.what;
        EXPECT_TRUE(run.closedByWorker) << k.what;
        EXPECT_EQ(run.editorAtStart, text) << k.what;
        EXPECT_EQ(run.accepted, k.accepted) << k.what;
        EXPECT_EQ(g_strFixText, k.result) << k.what;
        EXPECT_EQ(frmUniChar::iSelStart, k.newCaret) << k.what;
    }
}

TEST(UniCharPicker, TheBackslashTypesTheDelimiterOfTheOptions)
{
    const int saved = g_intSubIdRep;
    g_intSubIdRep = '$';
    // From caret 2 the three keys insert "$", "c" and "$", so the caret ends at 5.
    runPicker(QStringLiteral("ab"), 2, { Type { "\\c\\" }, Press { "cmdOk" } });
    g_intSubIdRep = saved;
    EXPECT_EQ(g_strFixText, QStringLiteral("ab$c$"));
    EXPECT_EQ(frmUniChar::iSelStart, 5);
}

TEST(UniCharPicker, SixRowsOfTwelveShowAndTheHeadingsAreHidden)
{
    g_strFixText.clear();
    frmUniChar::iSelStart = 0;
    frmUniChar dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("西欧字符"));
    EXPECT_EQ(dlg.cmdOk->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dlg.cmdCancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_TRUE(dlg.cmdOk->isDefault());
    FlexGrid *g = dlg.vsfChar;
    EXPECT_TRUE(g->rowHidden(0));
    EXPECT_TRUE(g->colHidden(0));
    const QRect view = g->viewport()->rect();
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 12; ++c) {
            EXPECT_EQ(g->textMatrix(r, c), QString::fromUtf8(kPickerTable[r - 1]).mid(c - 1, 1))
                << r << "," << c;
            // Containment in the viewport means that the worker reaches each character without
            // scrolling.
            EXPECT_TRUE(view.contains(g->visualRect(g->flexModel()->index(r, c)))) << r << "," << c;
        }
    // the editor lies below the table, as wide, and the buttons below the editor
    EXPECT_EQ(dlg.vsfCont->y(), g->geometry().bottom() + 1);
    EXPECT_EQ(dlg.vsfCont->width(), g->width());
    EXPECT_GT(dlg.cmdOk->y(), dlg.vsfCont->geometry().bottom());
    EXPECT_EQ(dlg.vsfCont->editMaxLength(), 0);
}

} // namespace
