// A grid in a window, typed into and clicked as a user does.

#include "platform/FlexGrid.h"
#include "platform/FlexGridDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One signal as a test saw it: "before", "after" or "button", with the absolute row and column of
// its cell. The defaulted == lets whole vectors be compared, so one check covers which signals
// came, how many and in what order.
struct EditEvent
{
    QString kind;
    int row, col;
    bool operator==(const EditEvent &) const = default;
};

// It stands in the namespace of EditEvent so that googletest finds it by argument-dependent
// lookup; a failed comparison then prints before(2,3) instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const EditEvent &e)
{
    return os << e.kind.toStdString() << "(" << e.row << "," << e.col << ")";
}

// Gives each test a shown and focused grid of 5 rows and 6 columns, one of each fixed, so that the
// scrollable cells are rows 1 to 4 and columns 1 to 5. A cell starts with its row and column
// digits as text: (2, 3) holds "23". The edit signals are recorded in the members below, and the
// tests compare those.
class FlexGridWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(600, 400);
        // The window is the grid's parent and deletes it, so the fixture holds a plain pointer.
        grid = new FlexGrid(&window);
        grid->setObjectName("grdSetup");
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        grid->setCols(6);
        grid->setRows(5);
        grid->setFixedRows(1);
        grid->setFixedCols(1);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c)
                grid->setTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
        grid->setEditable(FlexEditable::KeyboardMouse);
        // refusedCol is read when the signal arrives, not when the slot is connected, so a test
        // may change it halfway and the next edit follows the new value.
        QObject::connect(grid, &FlexGrid::beforeEdit, [this](int row, int col, bool &cancel) {
            events.push_back({ "before", row, col });
            cancel = col == refusedCol;
        });
        // The cell is read inside the slot, which shows whether the new text is already stored at
        // the moment afterEdit is raised.
        QObject::connect(grid, &FlexGrid::afterEdit, [this](int row, int col) {
            events.push_back({ "after", row, col });
            textAfterEdit = grid->textMatrix(row, col);
        });
        QObject::connect(grid, &FlexGrid::changeEdit, [this] { edits << grid->editText(); });
        window.show();
        window.activateWindow();
        // The tests send their keys to QApplication::focusWidget(), which needs an active window.
        // A fatal failure in SetUp keeps googletest from running the test body, so no key is sent
        // to a null widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), grid);
    }

    // Enter hands the edit back to the grid through the event loop
    void pressEnter()
    {
        // While a cell is edited the focus is in its editor, so the key goes there and not to the
        // grid. A check made before the events are processed could still find the editor open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Clicks the middle of a cell. visualRect answers in viewport coordinates, so the click has to
    // go to the viewport and not to the grid itself. The cell must be scrolled into view, or the
    // point lies outside the viewport.
    void clickCell(int row, int col, Qt::KeyboardModifiers mods = {})
    {
        const QRect rect = grid->visualRect(grid->flexModel()->index(row, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, rect.center());
    }

    FlexGrid *grid = nullptr;
    std::vector<EditEvent> events;
    QStringList edits;
    QString textAfterEdit;
    // No column has the number -1, so nothing is refused until a test sets another value.
    int refusedCol = -1;
    // last, so it goes first: an editor still open commits into the members above
    QWidget window;
};

TEST_F(FlexGridWindow, TypingEditsTheCurrentCellWithItsEvents)
{
    clickCell(2, 3);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->col(), 3);
    int pressed = 0;
    // The character comes by reference: setting it to 0 drops the key, setting another value types
    // that instead.
    QObject::connect(grid, &FlexGrid::keyPressEdit, [&pressed](int row, int col, int &ch) {
        ++pressed;
        EXPECT_EQ(row, 2);
        EXPECT_EQ(col, 3);
        if (ch == 'q')
            ch = 0; // the window drops it
        else if (ch == 'b')
            ch = 'B';
    });
    // This key both opens the editor and passes through keyPressEdit, which is why three presses
    // are counted for "a", "q" and "b".
    QTest::keyClicks(QApplication::focusWidget(), "a");
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), grid->editorWidget());
    // The focus widget is asked for again because it is now the editor. The slot drops "q" and
    // turns "b" into "B", so "a" becomes "aB".
    QTest::keyClicks(QApplication::focusWidget(), "qb");
    EXPECT_EQ(grid->editText(), "aB");
    EXPECT_EQ(grid->textMatrix(2, 3), "23"); // the cell takes the text when the edit ends
    // The dropped "q" changes no text and so leaves no entry between "a" and "aB".
    EXPECT_EQ(edits, (QStringList { "a", "aB" }));
    EXPECT_EQ(pressed, 3);
    pressEnter();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(2, 3), "aB");
    EXPECT_EQ(textAfterEdit, "aB"); // afterEdit sees the new text
    EXPECT_EQ(events, (std::vector<EditEvent> { { "before", 2, 3 }, { "after", 2, 3 } }));
}

TEST_F(FlexGridWindow, BeforeEditCanRefuse)
{
    // Set before the click, so that whichever action tries to open an editor in column 1 is
    // refused.
    refusedCol = 1;
    clickCell(3, 1);
    QTest::keyClicks(QApplication::focusWidget(), "z");
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(3, 1), "31");
    // The refused edit has its "before" and no "after", since no edit took place.
    EXPECT_EQ(events, (std::vector<EditEvent> { { "before", 3, 1 } }));
    // code asking for the editor goes through the same check
    grid->editCell();
    EXPECT_FALSE(grid->isEditing());
    // The row stays 3, so this asks for cell (3, 2), which the slot lets through.
    grid->setCol(2);
    grid->editCell();
    // The editor is still open when the test ends, which is the case the order of the fixture's
    // members provides for.
    EXPECT_TRUE(grid->isEditing());
}

TEST_F(FlexGridWindow, EditorTextCaretAndSelection)
{
    grid->select(1, 4);
    grid->editCell();
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "14");
    // Puts the caret between "1" and "4". The typed "x" gives "1x4" and moves the caret on to 2.
    grid->setEditSelStart(1);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(grid->editText(), "1x4");
    EXPECT_EQ(grid->editSelStart(), 2);
    // The start is set first and the length counted from it: from 0, two characters, which selects
    // "1x".
    grid->setEditSelStart(0);
    grid->setEditSelLength(2);
    EXPECT_EQ(grid->editSelText(), "1x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 4), "14"); // Escape drops the edit
}

TEST_F(FlexGridWindow, KeyDownInTheEditorCanDropAKey)
{
    // The key code comes by reference here too, and 0 means the editor does not get the key.
    QObject::connect(grid, &FlexGrid::keyDownEdit, [](int, int, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F8)
            key = 0;
    });
    int startEdits = 0;
    QObject::connect(grid, &FlexGrid::startEdit, [&startEdits](int, int) { ++startEdits; });
    clickCell(2, 2);
    QTest::keyClicks(QApplication::focusWidget(), "k");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "k");
    QCoreApplication::processEvents();
    // The count is taken after the pending events have run, so a start raised late by the dropped
    // key would be counted as a second one.
    EXPECT_EQ(startEdits, 1);
}

TEST_F(FlexGridWindow, EditMaskLimitsWhatIsTyped)
{
    // Three optional digits. The editor is a line edit with an input mask, and the mask refuses
    // what does not fit.
    grid->setColEditMask(2, "999");
    clickCell(1, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(grid->isEditing());
    auto *line = qobject_cast<QLineEdit *>(grid->editorWidget());
    ASSERT_NE(line, nullptr);
    // The editor opens with the cell's "12"; selecting it lets the typing replace it. Of "2a45"
    // the letter is refused, which leaves "245".
    line->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "2a45");
    EXPECT_EQ(grid->editText(), "245");
    pressEnter();
    EXPECT_EQ(grid->textMatrix(1, 2), "245");
}

TEST_F(FlexGridWindow, MaskedCellKeepsTheBlanksTyped)
{
    // The mask of the column, the keys typed and the text expected both in the editor and in the
    // cell. In the last case " 1 " fills three places; the blank before the digit stays and the
    // one after it goes, which gives " 1".
    const struct
    {
        const char *mask, *typed, *text;
    } cases[] = {
        { "a9", " 0", " 0" }, // a blank indicator before a coded one
        { "a9", "1 ", "1" }, // blanks after the last character typed are not kept
        { "a9", "10", "10" },
        { "a9", "  ", "" },
        { "a99", " 1 ", " 1" },
    };
    // The cases share cell (1, 2), so each one starts with the text the case before it left there.
    for (const auto &c : cases) {
        // Adds the typed keys to a failure message, as the line number alone does not tell which
        // case failed.
        SCOPED_TRACE(c.typed);
        grid->setColEditMask(2, QString::fromLatin1(c.mask));
        clickCell(1, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(grid->isEditing());
        auto *line = qobject_cast<QLineEdit *>(grid->editorWidget());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        // Delete empties the selected text and Home moves the caret to the first place of the
        // mask. Without them a leading blank could land at a later place or leave old characters
        // standing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(grid->editText(), QString::fromLatin1(c.text));
        pressEnter();
        EXPECT_EQ(grid->textMatrix(1, 2), QString::fromLatin1(c.text));
    }
}

TEST_F(FlexGridWindow, ComboListCellKeepsTheNumberAndShowsTheText)
{
    // An entry "#1;升序" stores "1" in the cell and shows the words after the semicolon.
    grid->setColComboList(4, QStringLiteral("#0;不排序|#1;升序|#2;降序"));
    grid->setTextMatrix(2, 4, "0");
    clickCell(2, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto *combo = qobject_cast<QComboBox *>(grid->editorWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("不排序"));
    // The list opens on entry 0, so two steps down pass 升序 and stop at 降序, whose number is 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid->editText(), QStringLiteral("降序"));
    pressEnter();
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(2, 4), "2");
    EXPECT_EQ(grid->displayText(2, 4), QStringLiteral("降序"));
}

TEST_F(FlexGridWindow, EllipsisButtonRaisesTheCellButtonEvent)
{
    // The list "..." stands for no entries but for a button beside the text, so the editor is a
    // line edit and not a combo box.
    grid->setColComboList(3, "...");
    std::vector<EditEvent> buttons;
    QObject::connect(grid, &FlexGrid::cellButtonClicked, [&buttons](int row, int col) {
        buttons.push_back({ "button", row, col });
    });
    clickCell(3, 3);
    grid->editCell();
    auto *line = qobject_cast<QLineEdit *>(grid->editorWidget());
    ASSERT_NE(line, nullptr);
    QAction *button = line->findChild<QAction *>("cellButton");
    ASSERT_NE(button, nullptr);
    // Qt shows an action added to a line edit through a small button widget of its own. The action
    // is associated with the line edit and with that button, so the loop takes the widget that is
    // not the line edit.
    const QList<QObject *> users = button->associatedObjects();
    QWidget *buttonWidget = nullptr;
    for (QObject *o : users)
        if (auto *w = qobject_cast<QWidget *>(o); w && w != line)
            buttonWidget = w;
    ASSERT_NE(buttonWidget, nullptr);
    QTest::mouseClick(buttonWidget, Qt::LeftButton);
    EXPECT_EQ(buttons, (std::vector<EditEvent> { { "button", 3, 3 } }));
}

TEST_F(FlexGridWindow, CheckBoxCellsToggleUnlessRefused)
{
    grid->setChecked(1, 5, FlexChecked);
    grid->setChecked(2, 5, FlexUnchecked);
    // checkRect gives the place of the box inside the cell's rectangle, so the click hits the box
    // itself and not just the cell.
    auto clickBox = [this](int row) {
        const QRect cell = grid->visualRect(grid->flexModel()->index(row, 5));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, FlexGridDelegate::checkRect(cell).center());
    };
    clickBox(1);
    EXPECT_EQ(grid->checked(1, 5), FlexUnchecked);
    EXPECT_FALSE(grid->isEditing()); // a check box opens no text editor
    // A toggle asks beforeEdit as a text edit does, so the refused click leaves the box of row 2
    // unchecked.
    refusedCol = 5;
    clickBox(2);
    EXPECT_EQ(grid->checked(2, 5), FlexUnchecked);
    refusedCol = -1;
    grid->setRow(2);
    grid->setCol(5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(grid->checked(2, 5), FlexChecked);
    // The clicks before this left events of their own, so the last one alone is compared.
    EXPECT_EQ(events.back(), (EditEvent { "after", 2, 5 }));
    EXPECT_EQ(grid->textMatrix(2, 5), "25");
}

TEST_F(FlexGridWindow, ClicksAndKeysMoveTheCursorButNotIntoFixedCells)
{
    std::vector<std::array<int, 4>> asked;
    bool refuse = false;
    // refuse is captured by reference and switched during the test. A refused move is still
    // recorded in asked.
    QObject::connect(
        grid, &FlexGrid::beforeRowColChange, [&](int oldRow, int oldCol, int row, int col, bool &cancel) {
            asked.push_back({ oldRow, oldCol, row, col });
            cancel = refuse;
        });
    std::vector<std::array<int, 4>> presses; // mouse row and column, cursor row and column
    QObject::connect(grid, &FlexGrid::mouseDown, [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        EXPECT_EQ(b, Qt::LeftButton);
        presses.push_back({ grid->mouseRow(), grid->mouseCol(), grid->row(), grid->col() });
    });
    clickCell(3, 2);
    // the mouse cell is known before the grid moves the cursor
    EXPECT_EQ(presses, (std::vector<std::array<int, 4>> { { 3, 2, 1, 1 } }));
    EXPECT_EQ(grid->mouseCol(), 2);
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->col(), 2);
    // Shift moves the cursor to (4, 4) while rowSel and colSel stay at the old cell (3, 2). The
    // selection is then rows 3 to 4 and columns 2 to 4, with (3, 3) inside.
    clickCell(4, 4, Qt::ShiftModifier);
    EXPECT_EQ(grid->row(), 4);
    EXPECT_EQ(grid->col(), 4);
    EXPECT_EQ(grid->rowSel(), 3);
    EXPECT_EQ(grid->colSel(), 2);
    EXPECT_TRUE(grid->isSelected(3, 3));
    grid->select(1, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // row 0 is fixed
    EXPECT_EQ(grid->row(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->rowSel(), 2);
    // Two moves are refused from here, one by key and one by mouse. The cursor stays at (2, 2), so
    // the second is asked with (2, 2) as the old cell.
    refuse = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    clickCell(4, 5);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->col(), 2);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.back(), (std::array<int, 4> { 2, 2, 4, 5 }));
    // a click on a fixed cell leaves the cursor
    refuse = false;
    clickCell(0, 3);
    EXPECT_EQ(grid->row(), 2);
}

TEST_F(FlexGridWindow, FixedRowsAndColumnsStayWhileTheRestScrolls)
{
    // SetUp filled rows 0 to 4, so the new rows start at 5. Column 0 gets the row number.
    grid->setRows(300);
    for (int r = 5; r < 300; ++r)
        grid->setTextMatrix(r, 0, QString::number(r));
    grid->setColWidth(0, 600);
    QCoreApplication::processEvents();
    grid->select(2, 2);
    // Ctrl+End goes to the last cell, which scrolls the grid far enough for a band that failed to
    // follow to show wrong rows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->row(), 299);
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    // The fixed cells are shown by two table views of their own, which have to keep their sizes
    // and scroll position in step with the grid.
    QTableView *top = grid->fixedRowsView();
    QTableView *left = grid->fixedColsView();
    ASSERT_TRUE(top->isVisible());
    ASSERT_TRUE(left->isVisible());
    // The qualified call gives pixels; the grid's own rowHeight answers in twips.
    EXPECT_EQ(top->height(), grid->QTableView::rowHeight(0));
    EXPECT_EQ(left->width(), grid->columnWidth(0));
    // the top band still shows row 0; the left band shows the rows the grid shows beside it
    EXPECT_EQ(top->indexAt(QPoint(5, 2)).row(), 0);
    // A point five pixels above the lower edge: at the same height the band and the grid must show
    // the same row.
    const int y = grid->viewport()->height() - 5;
    EXPECT_EQ(left->indexAt(QPoint(5, y)).row(), grid->rowAt(y));
    EXPECT_GT(grid->rowAt(y), 200);
    // the current row is not hidden under the top band
    EXPECT_GE(grid->visualRect(grid->flexModel()->index(299, 2)).top(), top->height());
    // a press on the top band reports its cell and leaves the cursor
    std::vector<std::array<int, 2>> presses;
    QObject::connect(grid, &FlexGrid::mouseDown, [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        presses.push_back({ grid->mouseRow(), grid->mouseCol() });
    });
    // The rectangle is asked from the band and clicked in its viewport, as the two views have
    // different coordinates.
    const QRect cell = top->visualRect(grid->flexModel()->index(0, 3));
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(presses, (std::vector<std::array<int, 2>> { { 0, 3 } }));
    EXPECT_EQ(grid->row(), 299);
    // without fixed rows the band goes
    grid->setFixedRows(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(top->isVisible());
}

TEST_F(FlexGridWindow, TypingRightAfterAClickOnTheCurrentCell)
{
    // The click below lands on the cell that is already current, so the cursor does not move. The
    // first key must open the editor all the same.
    ASSERT_EQ(grid->row(), 1);
    ASSERT_EQ(grid->col(), 1);
    clickCell(1, 1);
    QTest::keyClicks(QApplication::focusWidget(), "k");
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "k");
}

// Qt's warnings while the object lives.
class WarningLog
{
public:
    // qInstallMessageHandler takes a plain function pointer, so the lambda can capture nothing and
    // the lines go into a static list. That list outlives the object and is emptied here. Warnings
    // are kept and not passed on, and other messages are dropped.
    WarningLog()
    {
        s_lines.clear();
        m_old = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                s_lines << text;
        });
    }
    // Puts the earlier handler back, so logs that overlap must end in the reverse order of their
    // start.
    ~WarningLog() { qInstallMessageHandler(m_old); }
    static QStringList lines() { return s_lines; }

private:
    QtMessageHandler m_old;
    static inline QStringList s_lines;
};

TEST_F(FlexGridWindow, EditsConcernOnlyTheGridsOwnView)
{
    WarningLog log;
    // Three edits in different cells, each opened by a key and ended by Enter, so an editor is
    // handed back several times.
    for (int c = 2; c <= 4; ++c) {
        clickCell(2, c);
        QTest::keyClicks(QApplication::focusWidget(), "w");
        ASSERT_TRUE(grid->isEditing());
        pressEnter();
        EXPECT_EQ(grid->textMatrix(2, c), QStringLiteral("w"));
    }
    // Qt warns with these words when a view is given an editor that is not its own. Other warnings
    // are filtered out and do not fail the test.
    EXPECT_EQ(log.lines().filter(QStringLiteral("does not belong to this view")), QStringList());
}

TEST_F(FlexGridWindow, FixedColumnsKeepTheHeightsOfTheirRows)
{
    grid->setRowHeight(3, 900);
    grid->setRowHeight(4, 600);
    window.resize(640, 420); // lays the bands out again
    grid->setColWidth(2, 1500);
    QCoreApplication::processEvents();
    // The resize and the new column width make the grid lay itself out again. The band must still
    // give the tall rows the heights the grid draws beside it.
    for (int r : { 3, 4 })
        EXPECT_EQ(
            grid->fixedColsView()->rowHeight(r), grid->visualRect(grid->flexModel()->index(r, 2)).height())
            << r;
    EXPECT_EQ(grid->fixedColsView()->rowHeight(3), grid->twipsToPixels(900));
}

} // namespace

namespace {

// Character 31, the subfield delimiter no font draws, shows as a mark of its own in the cell
// and in its editor; the cell, the text read while editing and the text written back keep 31.
TEST_F(FlexGridWindow, TheSubfieldDelimiterIsShownAsAMarkAndKeptAsCharacter31)
{
    // The literals are split after \x1f because a hex escape takes in all hex digits that follow,
    // and "a" and "b" are hex digits.
    const QString stored = QStringLiteral("\x1f" "a中国\x1f" "b1");
    const QString shown = QStringLiteral("ǂa中国ǂb1");
    grid->setColWidth(2, 3000);
    // Stores the text in cell (2, 2) and returns a picture of that cell. All the pictures come
    // from this one cell, so they can differ by nothing but the text drawn.
    const auto cellPicture = [this](const QString &text) {
        grid->setTextMatrix(2, 2, text);
        grid->viewport()->repaint();
        return grid->viewport()->grab(grid->visualRect(grid->flexModel()->index(2, 2))).toImage();
    };
    const QImage asMark = cellPicture(shown);
    const QImage without = cellPicture(QStringLiteral("a中国b1"));
    const QImage asStored = cellPicture(stored);
    EXPECT_EQ(asStored, asMark) << "drawn with the mark";
    EXPECT_NE(asStored, without) << "the delimiter is not drawn as nothing";
    EXPECT_EQ(grid->textMatrix(2, 2), stored);

    clickCell(2, 2);
    grid->editCell();
    auto *line = qobject_cast<QLineEdit *>(grid->editorWidget());
    ASSERT_NE(line, nullptr);
    // The line edit holds the mark while editText turns it back into character 31. One character
    // stands for one, so positions are the same in both.
    EXPECT_EQ(line->text(), shown);
    EXPECT_EQ(grid->editText(), stored);
    // Moves the caret to the end without selecting, so that "x" is added and does not replace the
    // text.
    line->end(false);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(grid->editText(), stored + u'x');
    line->selectAll();
    EXPECT_EQ(grid->editSelText(), stored + u'x');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stored + u'x') << "a copy keeps character 31";
    // The first four characters are 31, "a", "中" and "国". Cutting them leaves character 31 and
    // "b1x".
    line->setSelection(0, 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stored.left(4)) << "so does a cut";
    EXPECT_EQ(grid->editText(), stored.mid(4) + u'x');
    pressEnter();
    EXPECT_EQ(grid->textMatrix(2, 2), stored.mid(4) + u'x');
}

} // namespace
