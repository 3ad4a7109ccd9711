#pragma once
// What every code-table editor window has alike: the row of its five buttons and a grid
// whose rows are picked by a click or a key.

#include "foundation/WindowHelpers.h"

#include <QString>

#include <functional>

class QBoxLayout;
class QGroupBox;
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

struct EditorFrame
{
    SpdGrid *grid;
    QGroupBox *fraBack; // the detail fields go into it
    EditorButtons buttons;
};

// Names and titles the window, which is deleted when closed, and lays it out: the grid
// over the frame of the detail fields over the row of buttons.
EditorFrame LIB_EditorFrame(
    QWidget *window, const QString &name, const QString &caption, const QString &gridName);
// The buttons New, Delete, Save, Print and Exit, added to the row; Exit closes the window.
EditorButtons LIB_EditorButtons(QWidget *window, QBoxLayout *row);
// Wires the buttons to the actions, and a click on a data row or any key in the grid to
// showing the grid's current row.
void LIB_WireEditor(
    QWidget *window, const EditorButtons &buttons, SpdGrid *grid, const EditorActions &actions);
