/*
 * Answers clicks, Enter and the call-number list in the store grid. A click or Enter opens the
 * editor in the two typed columns, while a double click on a call number opens the dialog that
 * creates one. Dropping the list down and closing that dialog successfully both reread the title's
 * call numbers through intLoadRowCallNos, which refills the cell's list from the row's hidden
 * record number.
 */
#include "storage/StoreGridEvents.h"

#include "foundation/ErrorReport.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "platform/SpdGrid.h"
#include "storage/StoreGrid.h"
#include "storage/frmOldCreateCallNo.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

bool isTypedColumn(int col)
{
    return col == kStorePropNo || col == kStoreBarcode;
}

void fillCallNoList(SpdGrid *grid, int row, const DbResult &callNos)
{
    QString items;
    for (int i = 0; i < callNos.rowCount; ++i)
        items += callNos.text(0, i) + u'\t';
    // Taken before the list is replaced, so the choice can be found again by its text. If it is no
    // longer listed, no index is set.
    const QString chosen = grid->text(kStoreCallNo, row);
    grid->setListItems(kStoreCallNo, row, items);
    const int keep = grid->listItems(kStoreCallNo, row).indexOf(chosen);
    if (keep >= 0)
        grid->setListIndex(kStoreCallNo, row, keep);
}

// The list editor open on the cell takes the list read afresh before it drops down.
void refreshOpenList(SpdGrid *grid, int col, int row)
{
    for (QComboBox *box : grid->viewport()->findChildren<QComboBox *>()) {
        if (!box->isVisible())
            continue;
        const QString current = box->currentText();
        // Clearing and refilling would otherwise send index changes that a listener could take for
        // a choice by the user.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(grid->listItems(col, row));
        box->setCurrentIndex(box->findText(current));
    }
}

// Enter in a typed column: the same column of the next row, or this row on the last.
void nextTypedRow(SpdGrid *grid)
{
    const int col = grid->activeCol();
    // On the last of 10 rows this gives 10 again, so the editor reopens on the same cell.
    const int row = std::min(grid->activeRow() + 1, grid->maxRows());
    grid->endEdit();
    grid->setActiveCell(col, row);
    grid->startEdit(col, row);
}

} // namespace

int intLoadRowCallNos(SpdGrid *grid, int row, DbResult &callNos)
{
    DbResult r;
    g_strSQL = QStringLiteral("SELECT call_no FROM call_no_lst WHERE marc_rec_no=")
        + LIB_SqlStr(grid->text(kStoreMarcNo, row));
    if (LIB_DB_Select(g_strSQL, r) != 0)
        return -1;
    // Reached only after a good read; a failure leaves both callNos and the cell's list as they
    // were.
    callNos = r;
    fillCallNoList(grid, row, callNos);
    return 0;
}

void subNewRowCallNo(
    SpdGrid *grid, int row, const QString &windowKey, const std::function<void(const QString &)> &handBack)
{
    frmOldCreateCallNo dialog(grid->window());
    dialog.m_strMARC = grid->text(kStoreMarcNo, row);
    dialog.m_blnTrans = true;
    const MarcRecord rec = GetMarcRecord(dialog.m_strMARC);
    dialog.m_strDocType = rec.DocType.toString();
    dialog.strMarcType = rec.MarcType.toString();
    strResetMarcPos();
    // Record types other than C and U open the dialog with an empty call number.
    dialog.m_strCallNo.clear();
    if (dialog.strMarcType == QLatin1String("C"))
        dialog.m_strCallNo = strGetSubfieldValue(rec, QStringLiteral("690a"));
    else if (dialog.strMarcType == QLatin1String("U"))
        dialog.m_strCallNo = strGetSubfieldValue(rec, QStringLiteral("093a"));
    dialog.m_strType = windowKey;
    dialog.exec();
    if (!dialog.m_blnSuc)
        return;
    // Handed back before the reread, so the window gets the new number even if that read fails.
    if (handBack)
        handBack(dialog.m_strCallNoNew);
    DbResult callNos;
    if (intLoadRowCallNos(grid, row, callNos) != 0) {
        LIB_ShowError();
        return;
    }
    // The refill kept the former choice; the new number replaces it only if the reread list
    // contains it.
    const int at = grid->listItems(kStoreCallNo, row).indexOf(dialog.m_strCallNoNew);
    if (at >= 0)
        grid->setListIndex(kStoreCallNo, row, at);
}

void LIB_ConnectStoreGridEvents(
    SpdGrid *grid, const QString &windowKey, std::function<void(const QString &)> handBack)
{
    // Call this once per grid: a second call would add a second set of connections, and one double
    // click would then run the dialog twice.
    QObject::connect(grid, &SpdGrid::clicked, grid, [grid](int col, int row) {
        if (row >= 1 && isTypedColumn(col))
            grid->startEdit(col, row);
    });
    QObject::connect(grid, &SpdGrid::keyDown, grid, [grid](int &key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isTypedColumn(grid->activeCol())
            && grid->activeRow() >= 1) {
            // key is the sender's own variable, cleared so that it no longer holds Enter after the
            // move.
            key = 0;
            nextTypedRow(grid);
        }
    });
    QObject::connect(grid, &SpdGrid::comboDropDown, grid, [grid](int col, int row) {
        if (col != kStoreCallNo || row < 1)
            return;
        DbResult callNos;
        if (intLoadRowCallNos(grid, row, callNos) != 0) {
            LIB_ShowError();
            return;
        }
        // The open editor is a separate widget with its own entries, so refilling the cell's list
        // alone would not change what drops down.
        refreshOpenList(grid, col, row);
    });
    QObject::connect(grid, &SpdGrid::dblClicked, grid, [grid, windowKey, handBack](int col, int row) {
        if (row >= 1 && row <= grid->maxRows() && col == kStoreCallNo)
            subNewRowCallNo(grid, row, windowKey, handBack);
    });
}
