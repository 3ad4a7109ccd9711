// The handover window's search and the commands on its ticked rows.

#include "handover/TransSlips.h"
#include "handover/frmNewTrans.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/SearchPatterns.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmBookMark.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>

namespace {

const QString kDateForm = QStringLiteral("yyyy-MM-dd");

// A tick cell holds 1 when ticked: a number as it is, anything else by its text, so that a
// long list is run through without a text made for every row.
bool isTicked(const QVariant &v)
{
    // An empty cell, or text that is no number, converts to 0 and counts as unticked, while a text
    // such as " 1 " counts as ticked.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble() == 1.0;
    default:
        return v.toString().trimmed().toDouble() == 1.0;
    }
}

} // namespace

// Turns list positions back into codes. Entry 0 of the place, worker, year and language lists
// stands for no restriction and leaves its argument at the default, so position n belongs to
// record n - 1 of the result that filled the list. The bounds checks also cover -1, the position
// of a list that a failed load left empty.
TransSearchArgs frmNewTrans::udtSearchArgs() const
{
    TransSearchArgs a;
    a.Tab = sstType->currentIndex() == kTransWaiting ? kTransWaiting : kTransHanded;
    a.LimitChkDate = chkUndealDate->isChecked();
    a.ChkFrom = dtpBegin->date().toString(kDateForm);
    a.ChkTo = dtpEnd->date().toString(kDateForm);
    a.LimitConnDate = chkDealDate->isChecked();
    // Entry 0 of the date list, or a list not filled yet, gives an empty date.
    a.ConnDate = cmbDoneDate->currentIndex() > 0 ? cmbDoneDate->currentText() : QString();
    a.ConnFrom = dtpDoneBegin->date().toString(kDateForm);
    a.ConnTo = dtpDoneEnd->date().toString(kDateForm);
    const int place = lstLoca->currentRow();
    if (place >= 1 && place <= m_varLocaList.rowCount)
        a.DisLocation = m_varLocaList.text(0, place - 1);
    const int worker = cmbWkrNo->currentIndex();
    if (worker >= 1 && worker <= m_varWkrList.rowCount)
        a.WkrNo = m_varWkrList.text(0, worker - 1);
    const int lang = cmbLang->currentIndex();
    // Positions 1 and 2 are fixed entries and the code table starts at 3, so position 5 reads
    // record 2 of m_varLangList. A change to the fixed entries in subInitTransOption has to be
    // made here too.
    if (lang == 1) {
        a.Lang = TransLang::Chinese;
    } else if (lang == 2) {
        a.Lang = TransLang::Western;
    } else if (lang >= 3 && lang - 3 < m_varLangList.rowCount) {
        a.Lang = TransLang::Code;
        a.LangCode = m_varLangList.text(0, lang - 3);
    }
    if (cmbYear->currentIndex() > 0)
        a.Year = cmbYear->currentText();
    // The position itself is the option, so the order in which cmbNo is filled matters; -1 for no
    // selection is raised to 0.
    a.Option = std::max(0, cmbNo->currentIndex());
    a.Content = txtSearch->textMatrix(1, 1);
    return a;
}

void frmNewTrans::subSearchTrans()
{
    const TransSearchArgs args = udtSearchArgs();
    // the search text box has no label of its own
    if (const QString broken = LIB_SearchTextRefusal(QStringLiteral("查询内容"), args.Content);
        !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    // the grid is left as it was by a refusal before any query
    const QString key = strTransSearchKey(args.Option, args.Content);
    const TransSearchStatus refusal = enmCheckTransArgs(args, key);
    if (refusal != TransSearchStatus::Found) {
        LIB_MsgBox(strTransSearchMessage(refusal, args.Tab));
        return;
    }
    // Emptied before the query so that, if it fails, no rows of an earlier search stay behind to
    // be ticked under the new choices.
    spdDetail->setMaxRows(0);
    setRowCountCell();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DbResult found;
    const TransSearchStatus status = enmSearchTrans(args, found);
    // Taken off ahead of every branch that opens a message. Qt stacks override cursors, so a path
    // that skipped this would leave the pointer waiting.
    QApplication::restoreOverrideCursor();
    if (status == TransSearchStatus::Failed) {
        LIB_ShowError();
        return;
    }
    // NothingFound passes through here as well, so the count cell is up to date before its message
    // appears.
    fillGrid(found);
    if (status == TransSearchStatus::NothingFound)
        LIB_MsgBox(strTransSearchMessage(status, args.Tab));
}

// Record r goes to grid row r + 1, as row 0 holds the headers. The list from LIB_TransGridRow is
// indexed by grid column, so row[c] needs no shift. Redrawing stays off until all cells are
// written.
void frmNewTrans::fillGrid(const DbResult &found)
{
    spdDetail->setRedraw(false);
    spdDetail->setMaxRows(found.rowCount);
    for (int r = 0; r < found.rowCount; ++r) {
        const QStringList row = LIB_TransGridRow(found, r);
        for (int c = kTransSubName; c <= kTransColCount; ++c)
            spdDetail->setText(c, r + 1, row[c]);
    }
    if (found.rowCount > 0) {
        spdDetail->setCellType(kTransTick, -1, SpdCellType::Check);
        spdDetail->setLockedBlock(kTransSubName, -1, kTransColCount, -1, true);
        spdDetail->setLocked(kTransTick, -1, false);
    }
    // The ticks start as the number 0, which isTicked reads without making a text.
    for (int r = 1; r <= found.rowCount; ++r) {
        spdDetail->setValue(kTransTick, r, 0);
        spdDetail->setBackColor(kTransTick, r, QColor(166, 202, 240));
    }
    setRowCountCell();
    spdDetail->setRedraw(true);
}

// The numbers are 1-based and ascending. They hold only until the grid is sorted, refilled or
// loses rows.
QVector<int> frmNewTrans::tickedRowNumbers() const
{
    QVector<int> rows;
    for (int r = 1; r <= spdDetail->maxRows(); ++r)
        if (isTicked(spdDetail->value(kTransTick, r)))
            rows << r;
    return rows;
}

QList<QStringList> frmNewTrans::tickedRows() const
{
    QList<QStringList> rows;
    for (int r : tickedRowNumbers()) {
        // The empty first element makes row[c] the text of grid column c.
        QStringList row { QString() };
        for (int c = 1; c <= kTransColCount; ++c)
            row << spdDetail->text(c, r);
        rows << row;
    }
    return rows;
}

void frmNewTrans::subPrintTransList()
{
    const TransListTotals totals = LIB_FillTransPrintTable(tickedRows());
    const QString place = lstLoca->currentItem() ? lstLoca->currentItem()->text() : QString();
    // The date list has no entries until subFillTransDate has succeeded once; the fallback is the
    // text its first entry would show.
    const QString done = cmbDoneDate->count() > 0 ? cmbDoneDate->currentText() : QStringLiteral("<不定>");
    const QStringList info = LIB_TransListInfo(
        sstType->currentIndex(), place, totals, done, LIB_GetEnv(1).toString(), LIB_GetEnv(4).toString());
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = QStringLiteral("交接清单");
    // The index is not checked, so info has to hold at least seven texts.
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(info[i]);
    // the reading room signs the list as one sheet: all its columns across the page
    p->fitPageWidth();
    p->exec();
}

void frmNewTrans::cmdTrans_Click()
{
    // The list is printed first because it is read from the ticked rows, which moveCopies takes
    // out of the grid.
    if (g_blnPrintTrans)
        subPrintTransList();
    moveCopies(false);
}

void frmNewTrans::cmdUndo_Click()
{
    moveCopies(true);
}

// Serves both directions; takeBack only selects the move and the closing message. On failure the
// rows stay in the grid with their ticks, so the command can be repeated.
void frmNewTrans::moveCopies(bool takeBack)
{
    const QVector<int> ticked = tickedRowNumbers();
    QVector<TransRow> rows;
    rows.reserve(ticked.size());
    for (int r : ticked) {
        TransRow t;
        t.PeriId = spdDetail->text(kTransPeriId, r);
        t.Location = spdDetail->text(kTransLoca, r);
        t.DisLocation = spdDetail->text(kTransDisLoca, r);
        // Text that is no whole number becomes 0 copies.
        t.Copies = spdDetail->text(kTransCopies, r).trimmed().toInt();
        t.Cover = spdDetail->text(kTransCover, r);
        t.MarcNo = spdDetail->text(kTransMarcNo, r);
        t.AsordNo = spdDetail->text(kTransAsordNo, r);
        t.PublCode = spdDetail->text(kTransPublCode, r);
        t.OrdYear = spdDetail->text(kTransOrdYear, r);
        rows << t;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TransOutcome out;
    const int rc = intMoveTransCopies(rows, takeBack, out);
    QApplication::restoreOverrideCursor();
    if (rc != 0) {
        LIB_ShowError();
        return;
    }
    // the rows leave the grid once their copies are committed
    spdDetail->setRedraw(false);
    // All rows go in one call because single removals would shift the later numbers: with rows 2
    // and 5 ticked, removing row 2 would turn row 5 into row 4.
    spdDetail->removeRowSet(ticked);
    setRowCountCell();
    spdDetail->setRedraw(true);
    LIB_MsgBox(strTransDoneMessage(takeBack, out));
}

void frmNewTrans::cmdLabel_Click()
{
    const QList<QStringList> ticked = tickedRows();
    if (ticked.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning, QStringLiteral("请选择需要打印排架号的刊。"),
            windowTitle(), platform::MsgButtons::Ok, platform::MsgButton::Ok);
        return;
    }
    QList<QStringList> slips;
    if (intTransSlips(ticked, slips) != 0) {
        LIB_ShowError();
        return;
    }
    // a new slip window each time: it lays its slips out when it is first shown
    frmBookMark slipWindow(this);
    // The settings have to be in place before exec, which shows the window and so triggers the
    // layout.
    slipWindow.m_labels = slips;
    slipWindow.m_params = LIB_TransSlipParams();
    slipWindow.m_iPrintStart = 1;
    slipWindow.m_iMode = 0;
    slipWindow.exec();
}
