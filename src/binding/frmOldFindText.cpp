#include "binding/frmOldFindText.h"

#include "binding/frmOldBind.h"
#include "platform/SpdGrid.h"

#include <QComboBox>

frmOldFindText::frmOldFindText(frmOldBind *owner)
    : FindTextDialog(owner, QStringLiteral("frmOldFindText"))
    , m_owner(owner)
{
    setWindowFlag(Qt::Tool);
    // the history only offers texts: completing "AB" to an earlier "ABC" would search for that
    cmbValue->setCompleter(nullptr);
}

int frmOldFindText::intFindRow(const QString &value, bool down, bool whole, bool caseBox)
{
    return m_owner->intFindText(value, down ? 1 : 0, whole, caseBox, m_owner->spdBind->activeRow());
}

void frmOldFindText::showFound(int row)
{
    SpdGrid *g = m_owner->spdBind;
    g->setActiveCell(1, row);
    g->selectAllRows(false);
    g->setRowSelected(row, true);
    g->showCell(1, row);
}

// The search itself belongs to the window, whose rows it reads.
int frmOldBind::intFindText(
    const QString &sValue, int iDirection, bool blnWhole, bool blnCaption, int iBegin) const
{
    // no row selected: downwards from the first row
    const int row
        = spdBind->findText(sValue, iDirection == 1, blnWhole, blnCaption, std::max(iBegin, 0), false).y();
    return row > 0 ? row : -1;
}
