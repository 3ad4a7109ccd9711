/*
 * Runs the window helpers on real Qt widgets: placing and unloading windows, filtering typed keys,
 * saving and restoring control values, applying the user's font, and driving grids and one-cell
 * boxes. Helpers that only calculate are checked from tables. The rest use fixtures, because they
 * depend on shared state: the settings store, the global font options, or a shown window that
 * holds the keyboard focus. Widgets made with new are children of the fixture's window and are
 * deleted with it.
 */
#include "foundation/WindowHelpers.h"

#include "platform/FlexGrid.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <vector>

TEST(WindowHelpers, CenterPosition)
{
    // The top is worked out in twips, 15 to the pixel: (768 - 300) / 2 = 234 px or 3510 twips,
    // less 270 is 3240, which is 216 px. The 270 is taken off only when the half is large enough,
    // so 14 px, or 210 twips, stays 14. Mode 1 puts the window at the top edge, and the left side
    // is centred in both modes.
    struct Case
    {
        QSize screen, window;
        int mode;
        QPoint expected;
    } cases[] = {
        { { 1024, 768 }, { 400, 300 }, 0, { 312, 216 } }, // half 234 px = 3510 twips, less 270
        { { 1024, 768 }, { 400, 740 }, 0, { 312, 14 } }, // half 210 twips: nothing subtracted
        { { 1024, 768 }, { 400, 300 }, 1, { 312, 0 } },
        { { 800, 600 }, { 400, 700 }, 0, { 200, -50 } }, // taller than the screen: negative top
        { { 1025, 769 }, { 400, 300 }, 0, { 312, 216 } }, // odd sizes: integer halves
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_CenterPos(c.screen, c.window, c.mode), c.expected)
            << c.window.width() << "x" << c.window.height() << " mode " << c.mode;
}

TEST(WindowHelpers, DateKeyPress)
{
    const QString date = "####-##-##";
    // The mask selects the rules. The ten-character date mask checks the key against its position,
    // so the fifth character must be "-" and months and days must lie in 01..12 and 01..31. Masks
    // without "-" are number masks that limit the digits before and after the point, and an empty
    // mask sets no limit. With "123" and mask "###.#" a point at cursor 1 would make 1.23, one
    // decimal too many, while at cursor 2 it makes 12.3.
    struct Case
    {
        const char *text;
        int cursor;
        char key;
        const char *mask;
        bool accepted;
    } cases[] = {
        { "", 0, '0', "####-##-##", false },
        { "", 0, '1', "####-##-##", true },
        { "", 0, '2', "####-##-##", true },
        { "1", 1, '8', "####-##-##", false },
        { "1", 1, '9', "####-##-##", true },
        { "2", 1, '0', "####-##-##", true },
        { "2024", 4, '-', "####-##-##", true },
        { "2024", 4, '/', "####-##-##", false },
        { "2024", 4, '1', "####-##-##", false },
        { "2024-", 5, '2', "####-##-##", false },
        { "2024-", 5, '1', "####-##-##", true },
        { "2024-1", 6, '3', "####-##-##", false }, // month 13
        { "2024-1", 6, '2', "####-##-##", true },
        { "2024-0", 6, '0', "####-##-##", false }, // month 00
        { "2024-12-", 8, '4', "####-##-##", false },
        { "2024-12-0", 9, '0', "####-##-##", false }, // day 00
        { "2024-12-3", 9, '1', "####-##-##", true },
        { "2024-12-3", 9, '2', "####-##-##", false }, // day 32
        { "2024-12-31", 0, '1', "####-##-##", false }, // full (also when selected)
        { "2024-1", 6, '3', "####-##", true }, // year-month: no month check at 6
        { "2024-", 5, '5', "####-##", true }, // no month check for year-month at 5
        { "12", 2, '3', "####-##-#", true }, // other length with "-": no check
        { "", 0, 'a', "", false }, // number entry
        { "1.2", 3, '.', "", false },
        { "12", 2, '3', "", true },
        { "12", 2, '3', "##.#", false }, // integer width 2
        { "12", 2, '.', "##.#", true },
        { "12", 2, '.', "###", false }, // mask without a point
        { "12.3", 4, '4', "##.#", false }, // decimals full
        { "12.3", 4, '4', "##.##", true },
        { "2.3", 0, '1', "##.##", true }, // digit before the point
        { "123", 1, '.', "###.#", false }, // two digits after the cursor, one decimal
        { "123", 2, '.', "###.#", true },
    };
    for (const Case &c : cases) {
        const int got
            = LIB_DateKeyPressOn(QString::fromLatin1(c.text), c.cursor, c.key, QString::fromLatin1(c.mask));
        // An accepted key comes back as its own code and a refused one as 0, so the result can be
        // used directly as the key to process.
        EXPECT_EQ(got, c.accepted ? c.key : 0) << c.text << " + " << c.key << " mask " << c.mask;
    }
    // Backspace has code 8 and must pass under each kind of mask, even when the text is full, or
    // the user could not correct an entry.
    for (const char *mask : { "####-##-##", "", "##.#" })
        EXPECT_EQ(LIB_DateKeyPressOn("2024-12-31", 10, 8, QString::fromLatin1(mask)), 8);
    QLineEdit box;
    box.setText("2024-12-31");
    // A selection makes no room: although typing would replace the selected text, the digit is
    // refused because the text already has its ten characters.
    box.selectAll();
    EXPECT_EQ(LIB_DateKeyPress(&box, '1', date), 0);
    EXPECT_EQ(LIB_DateKeyPress(&box, 8, date), 8);
}

// The settings go to a temporary directory that vanishes with the fixture, so a test neither reads
// nor changes the settings of the user who runs it.
class FormStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // setPath does not affect QSettings objects that already exist, so it has to come before a
        // test opens the store.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        // The name of the window is the first half of the settings key and the name of the control
        // the second, as in "frmSample/cboKind". Both names must be set before saving or loading.
        window.setObjectName("frmSample");
    }
    QTemporaryDir dir;
    QWidget window;
};

TEST_F(FormStateTest, ComboBoxKeepsItsTextAndCheckBoxItsValue)
{
    auto *combo = new QComboBox(&window);
    combo->setObjectName("cboKind");
    combo->setEditable(true);
    combo->addItems({ "alpha", "beta", "gamma" });
    combo->setCurrentIndex(2);
    auto *check = new QCheckBox(&window);
    check->setObjectName("chkAll");
    check->setChecked(true);
    auto *line = new QLineEdit(&window);
    line->setObjectName("txtName");
    line->setText("some text");
    for (QWidget *w : std::initializer_list<QWidget *> { combo, check, line })
        LIB_SaveFormState(w);

    auto store = LIB_UserSettings();
    // The combo box is stored by its text and not by its index 2, so the entry still fits if the
    // order of the items changes. The check box is stored as "1".
    EXPECT_EQ(store->value("frmSample/cboKind").toString(), "gamma");
    EXPECT_EQ(store->value("frmSample/chkAll").toString(), "1");
    EXPECT_EQ(store->value("frmSample/txtName").toString(), "some text");

    // The controls are moved away from their saved values first; otherwise the checks below would
    // pass even if loading did nothing.
    combo->setCurrentIndex(0);
    check->setChecked(false);
    line->clear();
    for (QWidget *w : std::initializer_list<QWidget *> { combo, check, line })
        LIB_LoadFormState(w);
    EXPECT_EQ(combo->currentText(), "gamma");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(line->text(), "some text");
}

TEST_F(FormStateTest, NumericTextOfAComboSetsTheIndexFirst)
{
    auto *combo = new QComboBox(&window);
    combo->setObjectName("cboYear");
    // An editable box is needed here because its edit field can show text that is not among the
    // items.
    combo->setEditable(true);
    combo->addItems({ "a", "b", "c" });
    LIB_UserSettings()->setValue("frmSample/cboYear", "1");
    LIB_LoadFormState(combo);
    // The stored "1" is used twice: it selects item 1, and then it is written as the text. The box
    // therefore shows "1" and not "b" while the index stays 1.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), "1");
    // a missing key: index 0 and empty text
    auto *other = new QComboBox(&window);
    other->setObjectName("cboMissing");
    other->setEditable(true);
    other->addItems({ "x", "y" });
    // Starts from index 1 so that the fall back to 0 can be seen.
    other->setCurrentIndex(1);
    LIB_LoadFormState(other);
    EXPECT_EQ(other->currentIndex(), 0);
    EXPECT_EQ(other->currentText(), "");
}

// The font options are globals shared by the whole test program, so each test sets them through
// setUserFont and TearDown clears them again, even after a failed check.
class UserFontTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        g_strFontName.clear();
        g_strFontSize.clear();
        g_blnFontBold = false;
    }
    void setUserFont(const char *name, const char *size, bool bold)
    {
        g_strFontName = QString::fromLatin1(name);
        // The size is kept as text, as the user options hold it; the helpers turn it into a
        // number.
        g_strFontSize = QString::fromLatin1(size);
        g_blnFontBold = bold;
    }
};

TEST_F(UserFontTest, SetFontFromUserOptions)
{
    setUserFont("WenQuanYi Micro Hei", "14", true);
    QLineEdit box;
    LIB_SetFont(&box);
    // family() returns the name that was asked for, so the check holds even where that font is not
    // installed and another one is drawn.
    EXPECT_EQ(box.font().family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(box.font().pointSize(), 14);
    EXPECT_TRUE(box.font().bold());
    // a grid takes the font for its cells and its row height follows it
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(2);
    // Measured under the default font, before LIB_SetFont changes it, because there is no fixed
    // height to compare with.
    const int before = grid.rowHeight(1);
    LIB_SetFont(&grid);
    EXPECT_EQ(grid.cellFont(1, 1).pointSize(), 14);
    EXPECT_TRUE(grid.cellFont(1, 1).bold());
    EXPECT_GT(grid.rowHeight(1), before);
}

TEST_F(UserFontTest, OneCellBoxTakesTheUserFont)
{
    setUserFont("WenQuanYi Micro Hei", "14", true);
    struct Case
    {
        // A function pointer lets both ways of setting up a box run through the same checks.
        void (*init)(OneCellBox *);
        int pointSize;
        bool bold;
    } cases[] = {
        { LIB_InitFlexGrid, 14, true },
        { LIB_InitFlexGrid2, 12, false }, // size 12, the bold setting left as it was
    };
    for (const Case &c : cases) {
        // A new box for each row, so that the bold font of the first setup cannot show up in the
        // second, where bold must be off.
        OneCellBox box;
        c.init(&box);
        EXPECT_EQ(box.font().family(), "WenQuanYi Micro Hei");
        EXPECT_EQ(box.font().pointSize(), c.pointSize);
        EXPECT_EQ(box.font().bold(), c.bold);
        EXPECT_EQ(box.maxLength(), g_intIdxKeyWidth);
        EXPECT_EQ(box.alignment(), Qt::AlignLeft | Qt::AlignTop);
    }
}

TEST(WindowHelpers, OneCellBoxCell)
{
    // The single cell is addressed as row 1, column 1. Row 0 reads as empty, and writing to it
    // leaves the cell text alone.
    OneCellBox box;
    LIB_InitFlexGrid(&box);
    LIB_SetGridCell(&box, QStringLiteral("期刊 abc"));
    EXPECT_EQ(LIB_GetGridCell(&box), QStringLiteral("期刊 abc"));
    EXPECT_EQ(box.textMatrix(1, 1), QStringLiteral("期刊 abc"));
    EXPECT_EQ(box.textMatrix(0, 0), QString());
    box.setTextMatrix(0, 1, "ignored");
    EXPECT_EQ(LIB_GetGridCell(&box), QStringLiteral("期刊 abc"));
    EXPECT_EQ(LIB_GetGridCell(nullptr), QString());
    LIB_SetGridCell(nullptr, "x"); // nothing to write: ignored
}

// A search window as the list windows have it: a one-cell box whose Enter runs the search.
class SearchWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setObjectName("frmSearch");
        txtSearch = new OneCellBox(&window);
        txtSearch->setObjectName("txtSearch");
        auto *layout = new QVBoxLayout(&window);
        // A second control that can take the focus, so the box has to be given it explicitly.
        layout->addWidget(new QPushButton("other", &window));
        layout->addWidget(txtSearch);
        LIB_InitFlexGrid(txtSearch);
        // The lambda reads the cell at the moment Enter is pressed, so the list records what a
        // search would really have used.
        QObject::connect(
            txtSearch, &OneCellBox::accepted, [this] { searches << LIB_GetGridCell(txtSearch); });
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // tests send their keys to that widget. A failed ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        txtSearch->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), txtSearch);
    }
    // Owned by the window; the pointer is only for access.
    OneCellBox *txtSearch = nullptr;
    QStringList searches;
    QWidget window; // last, so it goes first
};

TEST_F(SearchWindowTest, CellTextIsCurrentAtEveryKeystroke)
{
    const QString typed = QStringLiteral("issn 1234");
    for (int i = 0; i < typed.size(); ++i) {
        // One key at a time, with a check after each, because a window may read the cell while the
        // user is still typing and before Enter has confirmed anything.
        QTest::keyClicks(QApplication::focusWidget(), typed.mid(i, 1));
        EXPECT_EQ(LIB_GetGridCell(txtSearch), typed.left(i + 1)) << "after key " << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(LIB_GetGridCell(txtSearch), QStringLiteral("issn 123"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(searches, QStringList { "issn 123" });
    EXPECT_EQ(LIB_GetGridCell(txtSearch), QStringLiteral("issn 123")); // Enter leaves the text
}

TEST_F(SearchWindowTest, TypingStopsAtTheIndexKeyWidth)
{
    // Types ten characters more than the limit; the surplus must be dropped and the text must not
    // grow past it.
    QTest::keyClicks(QApplication::focusWidget(), QString(g_intIdxKeyWidth + 10, QLatin1Char('x')));
    EXPECT_EQ(LIB_GetGridCell(txtSearch).size(), g_intIdxKeyWidth);
}

TEST_F(SearchWindowTest, KeyHandlersSeeAndDropKeys)
{
    // a window may drop a key (set it to 0) or change a character before the box takes it
    QObject::connect(txtSearch, &OneCellBox::keyPressEdit, [](int row, int col, int &ch) {
        // The key arrives by reference, so what the handler leaves in ch is what the box inserts.
        EXPECT_EQ(row, 1);
        EXPECT_EQ(col, 1);
        if (ch == '-')
            ch = 0;
        else if (ch == 'a')
            ch = 'A';
    });
    // The first key is turned into "A", the hyphen is dropped and "b" passes unchanged, which
    // makes "Ab".
    QTest::keyClicks(QApplication::focusWidget(), "a-b");
    EXPECT_EQ(LIB_GetGridCell(txtSearch), "Ab");
    int f8 = 0;
    QObject::connect(txtSearch, &OneCellBox::keyDownEdit, [&f8](int, int, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F8) {
            ++f8;
            key = 0;
        }
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_EQ(f8, 1);
    // The cursor still stands behind the two characters, so the swallowed F8 has not moved it.
    // Positions count from 0, and start 1 with length 1 selects "b".
    EXPECT_EQ(txtSearch->editSelStart(), 2);
    txtSearch->setEditSelStart(1);
    txtSearch->setEditSelLength(1);
    EXPECT_EQ(txtSearch->editSelText(), "b");
}

TEST(WindowHelpers, GridColAdjustFitsColumns)
{
    // The list names the columns that must change. The others must keep their narrow width, which
    // shows that the range is respected at both ends.
    struct Case
    {
        int first, last;
        std::vector<int> fitted;
    } cases[] = {
        { 0, 0, { 0, 1, 2, 3, 4, 5 } }, // last 0: every column, the header column included
        { 2, 3, { 2, 3 } },
        { 4, 4, { 4 } },
    };
    const double narrow = 2;
    for (const Case &c : cases) {
        SpdGrid grid;
        grid.setMaxCols(5);
        grid.setMaxRows(2);
        // Six rounds for maxCols 5, since column 0 is the header column and is not included in
        // that count.
        for (int col = 0; col <= 5; ++col) {
            grid.setText(col, 0, QStringLiteral("c%1").arg(col));
            // Column 0 gets 4 letters, column 1 gets 10 and column 5 gets 34, so no two columns
            // share a width and a mix-up between them would show.
            grid.setText(col, 2, QString(4 + 6 * col, u'w')); // the widest text, a row below the caption
            grid.setColWidth(col, narrow);
        }
        LIB_GridColAdjust(&grid, c.first, c.last);
        // Redrawing has to be on when the helper returns, or the grid would no longer show its
        // changes.
        EXPECT_TRUE(grid.redraw()) << c.first << ".." << c.last;
        for (int col = 0; col <= 5; ++col) {
            const bool fitted = std::find(c.fitted.begin(), c.fitted.end(), col) != c.fitted.end();
            // The widest text plus one unit, taken to pixels and back, because a column can only
            // be a whole number of pixels wide. Without the round trip the comparison would miss
            // by a fraction.
            const double expected
                = fitted ? grid.fromPixels(grid.toPixels(grid.maxTextColWidth(col) + 1)) : narrow;
            EXPECT_DOUBLE_EQ(grid.colWidth(col), expected)
                << "column " << col << " of " << c.first << ".." << c.last;
            if (fitted) {
                EXPECT_GT(grid.colWidth(col), narrow) << col;
            }
        }
    }
    LIB_GridColAdjust(nullptr, 0, 0); // no grid: ignored
}

TEST(WindowHelpers, UnloadFormClearsTheReference)
{
    QPointer<QWidget> form = new QWidget;
    // A second pointer, as the helper clears the one it is given. This one becomes null only when
    // the window is really destroyed.
    QPointer<QWidget> watch = form;
    LIB_UnloadForm(form);
    EXPECT_TRUE(form.isNull());
    // The window is deleted through a posted event. No event loop runs here, so the pending
    // deletion has to be carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    QWidget *raw = nullptr;
    LIB_UnloadForm(raw); // nothing to unload: ignored
    EXPECT_EQ(raw, nullptr);
}
