// The subscriber pane's fund grid: the fund sources of the subscriber's location, adding,
// changing and deleting a fund line, copies and amounts from the item's yearly price, and
// the subscriber's copies as the total of its fund lines.
#include "ordering/frmOrdSubInfo.h"

#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/TextHelpers.h"
#include "ordering/SubLineEdits.h"
#include "ordering/frmOrdInfo.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QPalette>

namespace {
const QString kDeleteMark = QStringLiteral("×");

void refuse(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Information, text, QStringLiteral("提示"));
}

} // namespace

// Shared by the fund grid and the place grid. The last row is the blank entry row: its button cell
// is static, empty and locked, so only filled rows can be deleted. With rows = 3, rows 1 and 2 get
// the mark and row 3 stays free for a new pick. The code column is locked in every row because the
// handlers find a row's record by that code.
void frmOrdSubInfo::subSetRowsWithButtons(SpdGrid *g, int rows, int buttonCol, int codeCol)
{
    g->setMaxRows(rows);
    for (int r = 1; r <= rows; ++r) {
        const bool last = r == rows;
        g->setCellType(buttonCol, r, last ? SpdCellType::Static : SpdCellType::Button);
        g->setText(buttonCol, r, last ? QString() : kDeleteMark);
        g->setLocked(buttonCol, r, last);
        g->setLocked(codeCol, r, true);
    }
}

void frmOrdSubInfo::subSetFundRows(int rows)
{
    subSetRowsWithButtons(spdFundSrc, rows, kFundDel, kFundCode);
}

// Position i in m_strFundCodes and entry i of the name list are the same fund, so a picked list
// index can be turned straight into a code. When the query fails, the previous codes and list both
// stay and still match each other.
void frmOrdSubInfo::subLoadFundSources(const QString &location)
{
    QStringList codes;
    if (intFundSourcesOf(location, codes) != 0) {
        LIB_ShowError();
        return;
    }
    m_strFundCodes = codes;
    QStringList names;
    for (const QString &code : codes)
        names << strGetFundSrcName(code);
    spdFundSrc->setListItems(kFundName, -1, names.join(u'\t'));
}

// Fills the grid from the fund lines in use and adds the blank entry row. m_iFundSel is rebuilt
// alongside: entry row - 1 holds the list index picked in that row, which the pick handlers use to
// detect duplicates.
void frmOrdSubInfo::subShowFundLines(const SubOrdLine &line)
{
    SpdGrid *g = spdFundSrc;
    const SpdRedrawGuard off(*g);
    m_iFundSel.clear();
    g->setMaxRows(0);
    QVector<const OrdFundLine *> funds;
    for (int f = 1; f <= line.FundLines.upperBound(); ++f)
        if (line.FundLines[f].InUse)
            funds << &line.FundLines[f];
    subSetFundRows(int(funds.size()) + 1);
    for (qsizetype i = 0; i < funds.size(); ++i) {
        const OrdFundLine &f = *funds[i];
        const int row = int(i) + 1;
        // The index is -1 when the fund is not among the sources loaded for the location; the name
        // is then written as text from the stored line.
        const int index = int(m_strFundCodes.indexOf(f.FundCode));
        g->setListIndex(kFundName, row, index);
        g->setText(kFundName, row, f.FundName);
        g->setText(kFundQty, row, QString::number(f.Qty));
        g->setText(kFundAmount, row, strPriceText(f.Amount));
        g->setText(kFundRemark, row, f.Remark);
        g->setText(kFundCode, row, f.FundCode);
        m_iFundSel << index;
    }
}

// A pick in the last row adds a fund line; a pick in any other row exchanges the fund of an
// existing line and keeps its copies, amount and remark.
void frmOrdSubInfo::onFundPicked(int col, int row)
{
    if (col != kFundName || lngCurSlot() == 0)
        return;
    SpdGrid *g = spdFundSrc;
    if (row == g->maxRows()) {
        (void)blnAddFundLine(row);
        emit Changed();
        return;
    }
    const int index = g->listIndex(kFundName, row);
    if (index < 0 || m_iFundSel.contains(index)) {
        refuse(QStringLiteral("该经费项目已经存在，请重新选择！"));
        // Puts back the pick the row had before; value() falls back to -1, no selection, if the
        // row has no entry.
        g->setListIndex(kFundName, row, m_iFundSel.value(row - 1, -1));
        emit Changed();
        return;
    }
    // Read before the cell is overwritten below, since the old record can only be found under its
    // old code.
    const QString oldCode = g->text(kFundCode, row);
    m_iFundSel[row - 1] = index;
    OrdFundLine fund;
    fund.FundName = g->text(kFundName, row);
    fund.Qty = qint16(LIB_Val(strTypedCopies(g, kFundQty, row)));
    fund.Amount = LIB_Val(g->text(kFundAmount, row));
    fund.Remark = LIB_TrimBlanks(g->text(kFundRemark, row)).toString();
    fund.FundCode = m_strFundCodes.value(index);
    g->setText(kFundCode, row, fund.FundCode);
    // The fund code is the record's key, so the line is deleted under the old code and added under
    // the new one. The copies are carried over unchanged, so the subscriber's total needs no new
    // sum.
    subEditCurrent([&](SubOrdLine &l) {
        subDelRecC(l.FundLines, oldCode);
        (void)udtAddRecC(
            l.FundLines, fund.FundName, fund.FundCode, fund.Qty, fund.Amount, fund.Remark, fund.FundCode);
    });
    emit Changed();
}

// Turns the blank entry row into a fund line of one copy. Returns true when nothing was added (no
// pick, or a fund already used) and false once the line is stored.
bool frmOrdSubInfo::blnAddFundLine(int row)
{
    SpdGrid *g = spdFundSrc;
    const int index = g->listIndex(kFundName, row);
    if (index < 0)
        return true;
    if (m_iFundSel.contains(index)) {
        refuse(QStringLiteral("该经费项目已经存在，请重新选择！"));
        g->setListIndex(kFundName, row, -1);
        g->setText(kFundName, row, QString());
        return true;
    }
    // The fund choices were loaded for the chosen location, so the location cell is locked and
    // greyed as soon as a fund line hangs on it.
    spdSubInfo->setLocked(kValueCol, kRowLocation, true);
    spdSubInfo->setBackColor(kValueCol, kRowLocation, QPalette().color(QPalette::Button));
    // Price of the single copy: 0 without items, else m_dblPrice if it is positive, else the total
    // price held by m_frmInfo. With m_dblPrice = 0 and m_dTotalPrice = 96 the amount is 96; with
    // m_dblPrice = 120 it is 120.
    const double amount = m_lngItemCount == 0 ? 0
        : m_dblPrice > 0                      ? m_dblPrice
        : m_frmInfo                           ? m_frmInfo->m_dTotalPrice
                                              : 0;
    const QString name = g->text(kFundName, row);
    const QString code = m_strFundCodes.value(index);
    g->setText(kFundQty, row, QStringLiteral("1"));
    g->setText(kFundAmount, row, strPriceText(amount));
    g->setText(kFundCode, row, code);
    subEditCurrent(
        [&](SubOrdLine &l) { (void)udtAddRecC(l.FundLines, name, code, 1, amount, QString(), code); });
    // Grows the list with -1 entries up to this row, so that the write at row - 1 stays within
    // range.
    if (m_iFundSel.size() < row)
        m_iFundSel.resize(row, -1);
    m_iFundSel[row - 1] = index;
    // One more row makes the filled row an ordinary one with a delete button and opens a new blank
    // row below it.
    subSetFundRows(g->maxRows() + 1);
    (void)intSumFundCopies();
    return false;
}

void frmOrdSubInfo::onFundButton(int col, int row)
{
    if (col != kFundDel || row >= spdFundSrc->maxRows() || lngCurSlot() == 0)
        return;
    subDeleteFundRow(row);
    emit Changed();
}

// Removes the row from the selection list, the records and the grid, then sums the copies again.
// The code is read before the grid row goes, because the record is looked up by it.
void frmOrdSubInfo::subDeleteFundRow(int row)
{
    SpdGrid *g = spdFundSrc;
    if (row - 1 < m_iFundSel.size())
        m_iFundSel.remove(row - 1); // entry r stays the pick of row r
    const QString code = g->text(kFundCode, row);
    subEditCurrent([&](SubOrdLine &l) { subDelRecC(l.FundLines, code); });
    g->deleteRows(row);
    // Lowers the row count and sets the buttons anew, so the last remaining row is the blank entry
    // row again.
    subSetFundRows(g->maxRows() - 1);
    (void)intSumFundCopies();
}

// Carries a typed change of copies, amount or remark into the fund line. The blank entry row is
// ignored, as is a row whose code has no record yet.
void frmOrdSubInfo::onFundTextChanged(int col, int row)
{
    SpdGrid *g = spdFundSrc;
    const int slot = lngCurSlot();
    if (slot == 0 || row >= g->maxRows())
        return;
    const QString code = g->text(kFundCode, row);
    if (lngFindRecC(m_udtSubLines[slot].FundLines, code) == 0)
        return;
    const QString text = g->text(col, row);
    std::function<void(OrdFundLine &)> change;
    if (col == kFundQty) {
        const qint16 qty = qint16(LIB_Val(strTypedCopies(g, col, row)));
        // New copies replace the amount, including one typed by hand: 3 copies at a total price of
        // 96 give 288. Without items or without m_frmInfo the amount becomes 0.
        const double amount = qty * (m_lngItemCount == 0 || !m_frmInfo ? 0 : m_frmInfo->m_dTotalPrice);
        g->setText(kFundAmount, row, strPriceText(amount));
        // Captures by value, because the change is stored here and run further down on each line
        // that subEditCurrent hands over.
        change = [=](OrdFundLine &f) {
            f.Qty = qty;
            f.Amount = amount;
        };
    } else if (col == kFundAmount) {
        const double amount = LIB_Val(LIB_TrimBlanks(text).toString());
        change = [=](OrdFundLine &f) { f.Amount = amount; };
    } else if (col == kFundRemark) {
        const QString remark = LIB_TrimBlanks(text).toString();
        change = [=](OrdFundLine &f) { f.Remark = remark; };
    }
    if (change)
        subEditCurrent([&](SubOrdLine &l) {
            // The record is looked up again in each line, since the same fund may sit at a
            // different index there.
            if (const int f = lngFindRecC(l.FundLines, code); f > 0)
                change(l.FundLines[f]);
        });
    if (col == kFundQty)
        (void)intSumFundCopies();
    emit Changed();
}

// Text that does not fit the cell's number limits is not used; the text from before the edit
// stands in for it.
QString frmOrdSubInfo::strTypedCopies(const SpdGrid *g, int col, int row)
{
    return g->numberFits(col, row) ? g->text(col, row) : g->textBeforeEdit(col, row);
}

// Runs the ordinary text handler first, so that the records and sums agree with the restored cell,
// and only then shows the message naming the subscriber and, for the place grid, the place.
void frmOrdSubInfo::subRefuseCopies(SpdGrid *g, int col, int row, const QString &typed)
{
    const int slot = lngCurSlot();
    if (slot == 0)
        return;
    // the cell shows its old number again: the line and the totals follow it
    if (g == spdFundSrc)
        onFundTextChanged(col, row);
    else
        onDistTextChanged(col, row);
    const QString subscriber = udtGetValueItem(m_udtSubLines[slot].Props, QStringLiteral("Location")).Text;
    const QString whose = g == spdFundSrc
        ? QStringLiteral("订户【%1】的复本数").arg(subscriber)
        : QStringLiteral("订户【%1】在分配地【%2】的分配数").arg(subscriber, g->text(kDistName, row));
    refuse(LIB_CopiesRefusedText(whose, typed, 0, kMaxCopies));
}

// The subscriber's copies are not kept separately from the funds: the sum over the fund rows is
// written both to the Count property and to the count cell, so each step that changes copies has
// to call this.
int frmOrdSubInfo::intSumFundCopies()
{
    int sum = 0;
    for (int r = 1; r <= spdFundSrc->maxRows(); ++r)
        sum = intAddCopies(sum, strTypedCopies(spdFundSrc, kFundQty, r));
    const QString text = QString::number(sum);
    subEditCurrent([&](SubOrdLine &l) { subSetLineProp(l, QStringLiteral("Count"), text, text); });
    spdSubInfo->setText(kValueCol, kRowCount, text);
    return sum;
}
