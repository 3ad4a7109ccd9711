#pragma once
// What every code-table editor window has alike: the row of its five buttons and a grid
// whose rows are picked by a click or a key.

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;
class SpdGrid;

struct EditorButtons
{
    QPushButton *cmdNew, *cmdDelete, *cmdOk, *cmdPrint, *cmdExit;
};

struct EditorActions
{
    std::function<void()> onNew, onOk, onDelete, onPrint;
    std::function<void(int row)> showRow;
};

// The buttons New, Delete, Save, Print and Exit, added to the row; Exit closes the window.
EditorButtons LIB_EditorButtons(QWidget *window, QBoxLayout *row);
// Wires the buttons to the actions, and a click on a data row or any key in the grid to
// showing the grid's current row.
void LIB_WireEditor(
    QWidget *window, const EditorButtons &buttons, SpdGrid *grid, const EditorActions &actions);
