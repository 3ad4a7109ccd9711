// The subscriber pane's place grid: the places a checked-in subscriber's copies go to,
// with their copies and shelf labels.
#include "ordering/frmOrdSubInfo.h"

#include "foundation/TextHelpers.h"
#include "ordering/SubLineEdits.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

namespace {
void refusePlace()
{
    platform::showMessageBox(platform::MsgIcon::Information, QStringLiteral("该分配地已存在，请重新选择！"),
        QStringLiteral("提示"));
}
} // namespace

// Turns a list index from 0 into the place code, whose values count from 1: index 0 reads
// Values[1]. An index out of range, -1 included, gives an empty code.
QString frmOrdSubInfo::strDistCode(int index) const
{
    const FieldDef f = udtGetFieldDef(m_udtFields, QStringLiteral("DistLoca"));
    return index >= 0 && index + 1 <= f.Values.upperBound() ? f.Values[index + 1].Value : QString();
}

// The reverse of strDistCode: a code found at Values[3] gives list index 2, and an unknown code
// gives -1, which selects nothing.
int frmOrdSubInfo::lngDistIndexOf(const QString &code) const
{
    const FieldDef f = udtGetFieldDef(m_udtFields, QStringLiteral("DistLoca"));
    for (int v = 1; v <= f.Values.upperBound(); ++v)
        if (f.Values[v].Value == code)
            return v - 1;
    return -1;
}

void frmOrdSubInfo::subSetDistRows(int rows)
{
    subSetRowsWithButtons(spdDistLoca, rows, kDistDel, kDistCode);
    spdDistLoca->setText(kDistQty, 0, QStringLiteral("分配数"));
}

// Shows the places in use plus a blank entry row, and rebuilds m_iDistSel so that entry row - 1 is
// the list index picked in that row.
void frmOrdSubInfo::subShowDistLines(const SubOrdLine &line)
{
    SpdGrid *g = spdDistLoca;
    const SpdRedrawGuard off(*g);
    m_iDistSel.clear();
    g->setMaxRows(0);
    QVector<const OrdDistLine *> places;
    for (int d = 1; d <= line.DistLines.upperBound(); ++d)
        if (line.DistLines[d].InUse)
            places << &line.DistLines[d];
    subSetDistRows(int(places.size()) + 1);
    for (qsizetype i = 0; i < places.size(); ++i) {
        const OrdDistLine &p = *places[i];
        const int row = int(i) + 1;
        const int index = lngDistIndexOf(p.PlaceCode);
        // A place missing from the field's values gives index -1; its stored name is still written
        // as text.
        g->setListIndex(kDistName, row, index);
        g->setText(kDistName, row, p.PlaceName);
        g->setText(kDistQty, row, QString::number(p.Qty));
        g->setText(kDistLabel, row, p.Label);
        g->setText(kDistCode, row, p.PlaceCode);
        m_iDistSel << index;
    }
}

// The last row adds a place; any other row moves its copies and label to the newly picked place. A
// place already picked in the grid is refused and the former pick restored.
void frmOrdSubInfo::onDistPicked(int col, int row)
{
    if (col != kDistName || lngCurSlot() == 0)
        return;
    SpdGrid *g = spdDistLoca;
    if (row == g->maxRows()) {
        (void)blnAddDistLine(row);
        emit Changed();
        return;
    }
    const int index = g->listIndex(kDistName, row);
    if (index < 0 || m_iDistSel.contains(index)) {
        refusePlace();
        g->setListIndex(kDistName, row, m_iDistSel.value(row - 1, -1));
        emit Changed();
        return;
    }
    // The record is stored under the old code, so the code is read before the cell takes the new
    // one.
    const QString oldCode = g->text(kDistCode, row);
    m_iDistSel[row - 1] = index;
    const QString name = g->text(kDistName, row);
    const qint16 qty = qint16(LIB_Val(strTypedCopies(g, kDistQty, row)));
    const QString label = LIB_TrimBlanks(g->text(kDistLabel, row)).toString();
    const QString code = strDistCode(index);
    g->setText(kDistCode, row, code);
    // A changed place means a changed key, so the old record is deleted and a new one added with
    // the same copies and label.
    subEditCurrent([&](SubOrdLine &l) {
        subDelRecB(l.DistLines, oldCode);
        (void)udtAddRecB2(l.DistLines, name, code, qty, label, code);
    });
    emit Changed();
}

// Makes the blank entry row a place with one copy and an empty label. Returns true when nothing
// was added and false once the place is stored.
bool frmOrdSubInfo::blnAddDistLine(int row)
{
    SpdGrid *g = spdDistLoca;
    const int index = g->listIndex(kDistName, row);
    if (index < 0)
        return true;
    if (m_iDistSel.contains(index)) {
        refusePlace();
        g->setListIndex(kDistName, row, -1);
        g->setText(kDistName, row, QString());
        return true;
    }
    const QString name = g->text(kDistName, row);
    const QString code = strDistCode(index);
    g->setText(kDistQty, row, QStringLiteral("1"));
    g->setText(kDistCode, row, code);
    subEditCurrent([&](SubOrdLine &l) { (void)udtAddRecB2(l.DistLines, name, code, 1, QString(), code); });
    // Fills up with -1 so that entry row - 1 exists before it is written.
    if (m_iDistSel.size() < row)
        m_iDistSel.resize(row, -1);
    m_iDistSel[row - 1] = index;
    // Gives the filled row its delete button and opens the next blank row.
    subSetDistRows(g->maxRows() + 1);
    return false;
}

// Ignores the blank entry row. Unlike a fund, a removed place leaves the subscriber's copies as
// they are, since that total is summed from the fund lines.
void frmOrdSubInfo::onDistButton(int col, int row)
{
    SpdGrid *g = spdDistLoca;
    if (col != kDistDel || row >= g->maxRows() || lngCurSlot() == 0)
        return;
    if (row - 1 < m_iDistSel.size())
        m_iDistSel.remove(row - 1); // entry r stays the pick of row r
    // Taken before deleteRows, after which this row no longer holds the deleted place.
    const QString code = g->text(kDistCode, row);
    subEditCurrent([&](SubOrdLine &l) { subDelRecB(l.DistLines, code); });
    g->deleteRows(row);
    subSetDistRows(g->maxRows() - 1);
    emit Changed();
}

// Carries typed copies or a label into the place record; the blank entry row and a code without a
// record are passed over.
void frmOrdSubInfo::onDistTextChanged(int col, int row)
{
    SpdGrid *g = spdDistLoca;
    const int slot = lngCurSlot();
    if (slot == 0 || row >= g->maxRows())
        return;
    const QString code = g->text(kDistCode, row);
    if (lngFindRecBByText(m_udtSubLines[slot].DistLines, code) == 0)
        return;
    const QString text = g->text(col, row);
    std::function<void(OrdDistLine &)> change;
    if (col == kDistQty) {
        // A number that does not fit the cell counts as the one before the edit, so the record
        // never takes the refused entry.
        const qint16 qty = qint16(LIB_Val(strTypedCopies(g, col, row)));
        change = [=](OrdDistLine &p) { p.Qty = qty; };
    } else if (col == kDistLabel) {
        const QString label = LIB_TrimBlanks(text).toString();
        change = [=](OrdDistLine &p) { p.Label = label; };
    }
    if (change)
        subEditCurrent([&](SubOrdLine &l) {
            // Looked up by code in each line, because the pane's copy and the items' lines may
            // hold the place at different indexes.
            if (const int p = lngFindRecBByText(l.DistLines, code); p > 0)
                change(l.DistLines[p]);
        });
    emit Changed();
}
