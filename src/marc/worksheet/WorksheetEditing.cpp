// Editing in the worksheet's cells: which cells open for editing, what typed characters and
// the function keys do in the cell editor, the fixed-field, special-character and hint
// windows, and what leaving a tag cell fills in.

#include "marc/worksheet/MarcWorksheet.h"

#include "marc/FieldTags.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmBMHint.h"
#include "marc/dialogs/frmCNFixFieldInput.h"
#include "marc/dialogs/frmUSFixFieldInput.h"
#include "marc/dialogs/frmUniChar.h"
#include "marc/worksheet/WorksheetText.h"
#include "platform/FlexGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace {

// Decides which cells open for editing, filters the keys typed there and runs the function-key
// helpers on the text being edited. Moving or clicking leads through blnEditRefused to
// startEditAt, and leaving a tag cell fills in the field's name and defaults. The key handler
// posts helpers that may open a dialog through later(), and these look at the current cell again
// before they act. g_strFixTag and g_strFixText are shared with the hint and dialog code, so they
// are set before a window is opened.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr;
}

// In these fields subfield a is closed to typing; both key handlers test the caret against it.
bool isProtectedTag(const QString &tag)
{
    return tag == u"099" || tag == u"920";
}

} // namespace

void MarcWorksheet::later(void (MarcWorksheet::*step)())
{
    // Queued, so the step runs from the event loop after the key handler has returned. Called
    // directly, a modal dialog would open while the grid still waits for the handler's answer
    // about the key.
    QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
}

void MarcWorksheet::backFromDialog(int row, int col)
{
    window()->activateWindow();
    vsfBM->setFocus();
    vsfBM->select(row, col);
}

bool MarcWorksheet::blnEditRefused(int row, int col, bool clicked) const
{
    // The leader opens only by a click, and not in its tag or indicator cell. Below it, a control
    // field opens only when it is a fixed field, and 998 and 999 do not open at all.
    if (row == kLeaderRow)
        return !clicked || col == kColTag || col == kColInd;
    const QString tag = strGetGridTag(row);
    if (blnIsControlTag(tag) && !blnIsFixField(tag, m_udtMarc))
        return true;
    return tag == u"998" || tag == u"999";
}

void MarcWorksheet::startEditAt(int col)
{
    if (!vsfBM->isEditing())
        vsfBM->editCell();
    // The grid may have refused the edit, for example through onBeforeEdit, so its state is asked
    // again before the caret is set.
    if (!vsfBM->isEditing())
        return;
    // In a data cell the caret goes behind the first delimiter and code: in "$aTitle" position 2
    // is just before the T.
    vsfBM->setEditSelStart(col == kColData ? 2 : 0);
    vsfBM->setEditSelLength(0);
}

void MarcWorksheet::onRowColChanged()
{
    m_cellRow = vsfBM->row();
    m_cellCol = vsfBM->col();
    // The tag is kept before it can be edited, so that onLeaveCell can put it back. For one and
    // the same move onLeaveCell has to run before this slot, or it would find the new cell here.
    if (m_cellCol == kColTag && m_cellRow > kLeaderRow)
        m_strOldTag = strGetGridTag(m_cellRow);
}

void MarcWorksheet::onEnterCell()
{
    const int row = vsfBM->row(), col = vsfBM->col();
    if (row < kLeaderRow || col == kColName)
        return;
    // The simple view puts no tags into the grid, so the tag checks below do not apply to it and
    // just its data cells open.
    if (m_MarcMode == 2) {
        if (col == kColData && !vsfBM->isEditing()) {
            vsfBM->editCell();
            vsfBM->setEditSelLength(0);
        }
        return;
    }
    g_strFixTag = strGetGridTag(row);
    if (col == kColTag && g_strFixTag == u"099")
        return;
    // The hint follows the cursor even onto a field that is then refused for editing.
    LIB_FollowFieldHint(m_iMarcKind, g_strFixTag);
    if (blnEditRefused(row, col, false))
        return;
    startEditAt(col);
    subGridAutoSize();
}

void MarcWorksheet::onLeaveCell()
{
    // the grid has moved on: the cell left is the one it reported before
    const int row = m_cellRow, col = m_cellCol;
    // The remembered row may have been removed in the meantime, hence the check against the row
    // count.
    if (m_MarcMode == 2 || row < kLeaderRow || row >= vsfBM->rows())
        return;
    if (col != kColTag || row == kLeaderRow) {
        if (col == kColData)
            subGridAutoSize();
        return;
    }
    if (m_MarcMode != 1)
        return;
    // A tag typed as 099 is replaced by the earlier one. This comes before the name lookup, so
    // that the name belongs to the tag that stays.
    if (strGetGridTag(row) == u"099")
        vsfBM->setTextMatrix(row, kColTag, m_strOldTag);
    vsfBM->setTextMatrix(row, kColName, strGetFieldName(strGetGridTag(row), m_udtMarc));
    // Defaults go only into a row whose data and indicators are both empty, so correcting the tag
    // of a filled field keeps its content.
    if (strGetGridData(row).isEmpty() && strGetGridInd(row).isEmpty())
        subFillFieldDefaults(row);
}

void MarcWorksheet::onClick()
{
    const int row = vsfBM->mouseRow(), col = vsfBM->mouseCol();
    if (row < kLeaderRow || col < 0 || m_MarcMode == 2)
        return;
    if (col == kColName) {
        // A single row is toggled, while a selected range is marked as a whole. A selection drawn
        // upwards has row 6 and rowSel 3, so the loop takes the smaller one as its start.
        if (vsfBM->row() == vsfBM->rowSel()) {
            if (blnIsRowMarked(row))
                subUnmarkRow(row);
            else
                subMarkRow(row);
        } else {
            for (int r = qMin(vsfBM->row(), vsfBM->rowSel()); r <= qMax(vsfBM->row(), vsfBM->rowSel()); ++r)
                subMarkRow(r);
        }
        return;
    }
    if (m_MarcMode != 1)
        return;
    if (strGetGridTag(vsfBM->row()) == u"099" && col == kColTag)
        return;
    // startEditAt works on the current cell, so a click that did not move the cursor to the
    // clicked cell must not open an editor.
    if (blnEditRefused(row, col, true) || row != vsfBM->row() || col != vsfBM->col())
        return;
    startEditAt(col);
}

void MarcWorksheet::onKeyPressEdit(int row, int col, int &ch)
{
    // Called before the filters below, so it also hears of characters that are then dropped.
    if (m_MarcMode == 1 && m_charTyped)
        m_charTyped();
    if (m_MarcMode == 0) {
        ch = 0;
        return;
    }
    if (m_MarcMode != 1 || col != kColData)
        return;
    const QString text = vsfBM->editText();
    const QString delimiter = strDelimiter();
    if (ch == u'\\') {
        const int at = vsfBM->editSelStart();
        // A backslash becomes the delimiter and replaces selected text: "$aBook" with the caret at
        // 6 becomes "$aBook$" with the caret at 7. The key is then cleared, or the backslash
        // itself would be typed as well.
        vsfBM->setEditText(text.left(at) + delimiter + text.mid(at + vsfBM->editSelLength()));
        vsfBM->setEditSelStart(at + 1);
        ch = 0;
        subFitTypingRow();
        return;
    }
    if (isProtectedTag(strGetGridTag(row)) && !text.isEmpty()
        && blnCaretInSubfieldA(text, delimiter.at(0), vsfBM->editSelStart()))
        ch = 0;
}

void MarcWorksheet::onKeyDownEdit(int row, int col, int &key, Qt::KeyboardModifiers modifiers)
{
    const QString tag = row == kLeaderRow ? QStringLiteral("HDR") : strGetGridTag(row);
    if (isProtectedTag(tag)) {
        const QString text = vsfBM->editText();
        if (text.isEmpty())
            return;
        // Ctrl with a digit is let through in the protected subfield; other keys are dropped
        // there, including the function keys handled below.
        const bool ctrlDigit = modifiers == Qt::ControlModifier && key >= Qt::Key_0 && key <= Qt::Key_9;
        if (blnCaretInSubfieldA(text, strDelimiter().at(0), vsfBM->editSelStart()) && !ctrlDigit) {
            key = 0;
            return;
        }
    }
    // Handled before the mode check, so copying a subfield also works in the read-only and simple
    // views.
    if (key == Qt::Key_F4) {
        subSelectSubfieldText();
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(vsfBM->editSelText());
        key = 0;
        return;
    }
    if (m_MarcMode != 1)
        return;
    g_strFixTag = tag;
    if (blnIsFixField(tag, m_udtMarc)) {
        // Up, Down and modifier keys pass, so the cursor can leave the field. Other keys in the
        // data cell open the fixed-field window instead of changing single characters.
        if (key == Qt::Key_Up || key == Qt::Key_Down || isModifierKey(key))
            return;
        if (col == kColData) {
            key = 0;
            later(&MarcWorksheet::subFixFieldDialog);
        }
        return;
    }
    switch (key) {
    case Qt::Key_F8:
        if (col == kColData) {
            key = 0;
            later(&MarcWorksheet::subSpecialCharDialog);
        }
        break;
    case Qt::Key_F1:
        if (vsfBM->isVisible()) {
            key = 0;
            subToggleHintKeepTyping(row, col);
        }
        break;
    case Qt::Key_F3:
        if (col == kColData) {
            key = 0;
            later(&MarcWorksheet::subCompleteCurrentField);
        }
        break;
    case Qt::Key_F2:
        if (col == kColData) {
            key = 0;
            const QString type = m_udtMarc.MarcType.toString();
            // For types U and u the key is used up without starting anything.
            if (type != u"U" && type != u"u")
                later(&MarcWorksheet::subPinyinIntoTwin);
        }
        break;
    default:
        break;
    }
}

void MarcWorksheet::onChangeEdit()
{
    if (vsfBM->col() == kColData)
        subFitTypingRow();
}

void MarcWorksheet::subFitTypingRow()
{
    const int row = vsfBM->row();
    if (row < kLeaderRow || !vsfBM->isEditing())
        return;
    const int current = vsfBM->rowHeight(row);
    // Measured from the editor's text, which the cell does not hold yet. The height is set only
    // when it differs, so most typed characters leave the rows alone.
    const int height = intTypingRowHeight(vsfBM->editText(), vsfBM->colWidth(kColData), current);
    if (height != current)
        vsfBM->setRowHeight(row, height);
}

void MarcWorksheet::subSelectSubfieldText()
{
    subCommitCellEdit();
    const QString text = vsfBM->editText();
    if (text.isEmpty())
        return;
    int start = 0, length = 0;
    // F4 copies the selection made here, and subPinyinIntoTwin reads its start and length from the
    // editor.
    subSubfieldAtCaret(text, strDelimiter().at(0), vsfBM->editSelStart(), start, length);
    vsfBM->setEditSelStart(start);
    vsfBM->setEditSelLength(length);
}

void MarcWorksheet::subFillFieldDefaults(int row)
{
    QString indicators, data;
    // the order list leaves a field without mandatory subfields empty
    if (!blnFieldDefaults(m_iMarcKind, strGetGridTag(row), strDelimiter().at(0), indicators, data,
            m_host != WorksheetHost::OrdList))
        return;
    subSetGridIndicators(row, indicators);
    subSetGridData(row, data);
}

void MarcWorksheet::subFixFieldDialog()
{
    const int row = vsfBM->row(), col = vsfBM->col();
    if (!vsfBM->isEditing() || col != kColData)
        return;
    // the fixed-field editors work on the positions as they are, blanks included
    g_strFixText = vsfBM->editText();
    // Kinds 0 and 2 use the CN editor and the others the US one, which also needs the document
    // class and leader positions 6 and 7: "00000nam" gives "am".
    if (m_iMarcKind == 0 || m_iMarcKind == 2) {
        frmCNFixFieldInput dlg(window());
        dlg.iMarcType = m_iMarcKind;
        dlg.exec();
    } else {
        frmUSFixFieldInput dlg(window());
        dlg.iMarcType = m_iMarcKind;
        dlg.iDocType = m_iDocClass;
        dlg.strRecType = strGetGridData(kLeaderRow).mid(6, 2);
        dlg.exec();
    }
    // exec() runs an event loop of its own, so the row may be gone by the time the dialog closes.
    if (row >= vsfBM->rows())
        return;
    backFromDialog(row, col);
    // An empty text leaves the cell as it was.
    if (!g_strFixText.isEmpty())
        vsfBM->setTextMatrix(row, col, g_strFixText);
    vsfBM->editCell();
    if (vsfBM->isEditing()) {
        vsfBM->setEditText(strGetGridData(row));
        vsfBM->setEditSelStart(0);
    }
}

void MarcWorksheet::subSpecialCharDialog()
{
    const int row = vsfBM->row(), col = vsfBM->col();
    if (!vsfBM->isEditing() || col != kColData)
        return;
    g_strFixText = vsfBM->editText();
    // iSelStart carries the caret both ways: the window gets the position here, and the editor is
    // set to its value afterwards.
    frmUniChar::iSelStart = vsfBM->editSelStart();
    LIB_ShowUniChar(window());
    if (row >= vsfBM->rows())
        return;
    backFromDialog(row, col);
    vsfBM->setTextMatrix(row, col, g_strFixText);
    vsfBM->editCell();
    if (vsfBM->isEditing()) {
        vsfBM->setEditText(g_strFixText);
        vsfBM->setEditSelStart(frmUniChar::iSelStart);
        vsfBM->setEditSelLength(0);
    }
    subGridAutoSize();
}

void MarcWorksheet::subPinyinIntoTwin()
{
    const int row = vsfBM->row(), col = vsfBM->col();
    if (!vsfBM->isEditing() || col != kColData)
        return;
    subCommitCellEdit();
    subSelectSubfieldText();
    const int start = vsfBM->editSelStart(), length = vsfBM->editSelLength();
    if (length == 0)
        return;
    QString text = vsfBM->editText();
    // Without a twin code there is nowhere to put the result, so this stops before the conversion
    // is started.
    if (strTwinCode(text, strDelimiter().at(0), start).isEmpty())
        return;
    const QString selected = text.mid(start, length);
    const QString pinyin = strGetPinyin(selected).trimmed();
    if (row >= vsfBM->rows())
        return;
    backFromDialog(row, col);
    int caret = 0;
    // Changes the local copy of the text and gives the new caret position; the cell is written
    // only when this succeeds.
    if (!blnPutPinyinTwin(text, strDelimiter().at(0), start, length, pinyin, caret))
        return;
    vsfBM->setTextMatrix(row, col, text);
    vsfBM->editCell();
    if (vsfBM->isEditing()) {
        vsfBM->setEditText(text);
        vsfBM->setEditSelStart(caret);
    }
}

void MarcWorksheet::subCompleteCurrentField()
{
    const int row = vsfBM->row(), col = vsfBM->col();
    if (row <= kLeaderRow || col != kColData)
        return;
    subCommitCellEdit();
    // Row 5 passes 4 as its start row. The leader is turned away above, so the value is not 0,
    // which the publisher lookup takes as no start row given.
    subAutoFillField(strGetGridTag(row), row - 1);
    // a message or the publisher picker may have taken the focus
    if (row < vsfBM->rows() && !window()->isActiveWindow()) {
        backFromDialog(row, col);
        startEditAt(col);
    }
}

void MarcWorksheet::subToggleHintKeepTyping(int row, int col)
{
    // Read before the hint is toggled, since a change of focus may close the editor and lose the
    // position.
    const int caret = vsfBM->editSelStart();
    frmBMHint::instance()->setAttribute(Qt::WA_ShowWithoutActivating);
    // where the window system activates the box anyway, the worksheet takes the focus back
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(
        qApp, &QGuiApplication::focusWindowChanged, this, [this, once, row, col, caret](QWindow *w) {
            // Disconnected at the first focus change, whichever window it concerns, so that a
            // later visit to the hint window does not send the focus back.
            disconnect(*once);
            if (!frmBMHint::isLoaded() || w != frmBMHint::instance()->windowHandle())
                return;
            window()->activateWindow();
            vsfBM->setFocus();
            // The editor is reopened only if the cursor is still on the same cell; elsewhere the
            // saved caret would not fit the text.
            if (!vsfBM->isEditing() && vsfBM->row() == row && vsfBM->col() == col) {
                vsfBM->editCell();
                vsfBM->setEditSelStart(caret);
            }
        });
    // Toggled after the connection is made, or a focus change during the toggle would be missed.
    LIB_ToggleFieldHint(m_iMarcKind, g_strFixTag);
}
