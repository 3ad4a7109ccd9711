// The text search of the subscription-catalogue entry list.
#include "ordering/frmOrdAsordList.h"
#include "ordering/OrdGridFind.h"
#include "platform/SpdGrid.h"

// The start cell is put into m_lngFindRow and m_lngFindCol because blnFindNext reads its position
// there; a seek outside 1 to 3 keeps the stored position as the start.
bool frmOrdAsordList::FindText(const QString &strText, qint32 FindSeek, int FindWay, bool WholeWord, bool CaseWord)
{
    SpdGrid *g = spdBookInfo;
    int row = m_lngFindRow, col = m_lngFindCol;
    if (FindSeek == 1) {
        row = col = 1;
    } else if (FindSeek == 2) {
        row = g->activeRow();
        col = g->activeCol();
    } else if (FindSeek == 3) {
        row = g->maxRows();
        col = g->maxCols();
    }
    const int keepRow = m_lngFindRow, keepCol = m_lngFindCol;
    m_lngFindRow = row;
    m_lngFindCol = col;
    if (blnFindNext(strText, FindWay, WholeWord, CaseWord))
        return true;
    // A miss puts back the position saved above, so that a later continued search still starts
    // from the last hit.
    m_lngFindRow = keepRow;
    m_lngFindCol = keepCol;
    return false;
}

bool frmOrdAsordList::blnFindNext(const QString &text, int way, bool wholeWord, bool caseWord)
{
    SpdGrid *g = spdBookInfo;
    const QPoint at = ptOrdFindCell(*g, text, way, wholeWord, caseWord, m_lngFindRow, m_lngFindCol);
    // The null point (0, 0) stands for no hit; grid cells count from 1.
    if (at.isNull())
        return false;
    // cell mode until the next click on the list
    g->setOperationMode(SpdOpMode::Normal);
    g->clearSelection();
    g->addSelBlock(at.x(), at.y(), at.x(), at.y());
    g->setActiveCell(at.x(), at.y());
    g->showCell(at.x(), at.y());
    m_lngFindRow = at.y();
    // The next start lies one column beside the hit: a forward hit in column 5 stores 6, a
    // backward one stores 4, so continuing does not begin on the cell just found.
    m_lngFindCol = way == 1 ? at.x() + 1 : at.x() - 1;
    return true;
}
