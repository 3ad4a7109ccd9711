// Field and subfield operations on the worksheet's rows.

#include "marc/worksheet/MarcWorksheet.h"

#include "marc/CataBaseParam.h"
#include "marc/FieldTags.h"
#include "marc/worksheet/WorksheetText.h"
#include "platform/FlexGrid.h"

namespace {

// The tag part of a tag-and-code text such as "200a", exactly three characters.
QString specTag(const QString &spec)
{
    // A short spec is padded with blanks, so "20" becomes "20 " and a comparison with a grid tag
    // is always made on three characters.
    return spec.left(3).leftJustified(3, u' ');
}

// The default indicators of a tag's description; empty for a tag without one.
QString defaultIndicators(int kind, const QString &tag)
{
    QString indicators, data;
    return blnFieldDefaults(kind, tag, QChar(u' '), indicators, data) ? indicators : QString();
}

} // namespace

void MarcWorksheet::subResetGridSeek()
{
    // strGetSubField continues from these two members, so call this before looking for the first
    // occurrence of a field. The seek state does not remember which spec it belongs to.
    m_intSeekRow = 1;
    m_intSeekPos = 1;
}

// Repeated calls with one spec walk through its occurrences, row by row and within a row. An empty
// result resets the seek, so the call after it starts again at the top.
QString MarcWorksheet::strGetSubField(const QString &spec)
{
    const QString tag = specTag(spec);
    const bool hasCode = spec.size() >= 4;
    const bool control = blnIsWorksheetControlTag(tag);
    const int n = vsfBM->rows();
    for (int r = qMax(m_intSeekRow, 1); r < n; ++r) {
        if (strGetGridTag(r) != tag)
            continue;
        if (control) {
            m_intSeekRow = r + 1;
            return strGetGridData(r);
        }
        if (!hasCode) {
            m_intSeekRow = r + 1;
            m_intSeekPos = 1;
            return strGetGridData(r);
        }
        const QString value = MARC_EDIT_FindSubFieldInField(r, spec.mid(3, 1));
        if (!value.isEmpty()) {
            // The row is kept, since a further subfield with this code may follow in the same
            // cell. With "$aX$aY" the first call returns "X" and leaves m_intSeekPos at 4, where
            // the next call finds "Y".
            m_intSeekRow = r;
            return value;
        }
        m_intSeekRow = r + 1;
        m_intSeekPos = 1;
    }
    subResetGridSeek();
    return QString();
}

QString MarcWorksheet::MARC_EDIT_FindSubFieldInField(int row, const QString &code)
{
    if (code.isEmpty())
        return QString();
    // m_intSeekPos is passed by reference: the search starts from it and moves it on after a hit.
    return strFindSubfieldInText(strGetGridData(row), strDelimiter().at(0), code.at(0), m_intSeekPos);
}

void MarcWorksheet::subSetSubField(const QString &spec, const QString &value)
{
    const QString tag = specTag(spec);
    const int n = vsfBM->rows();
    int row = 2;
    while (row < n && strGetGridTag(row) != tag)
        ++row;
    if (row >= n) {
        subInsertNewField(spec, value);
        return;
    }
    // The code is the last character of spec, so callers must include it: "200a" gives 'a', while
    // a bare "200" would give '0'.
    const QChar code = spec.isEmpty() ? QChar(u' ') : spec.back();
    subSetGridData(row, strSetSubfieldInText(strGetGridData(row), strDelimiter().at(0), code, value));
}

void MarcWorksheet::subInsertNewField(const QString &spec, const QString &value)
{
    const QString tag = specTag(spec);
    const QString code = spec.right(1);
    // the order list gives the field of a missing tag blank indicators
    const QString indicators
        = m_host == WorksheetHost::OrdList ? QStringLiteral("  ") : defaultIndicators(m_iMarcKind, tag);
    intInsertGridField(MakeField(tag, indicators, strDelimiter() + code + value));
}

int MarcWorksheet::intInsertGridField(const MarcField &field)
{
    const QString tag = field.Tag.toString();
    const int n = vsfBM->rows();
    int row = kLeaderRow;
    // Stopping at the first greater tag keeps tags ascending and puts a repeated field after its
    // equals: a new 200 among 200, 200, 210 lands just before 210. Without a greater tag, row
    // equals n and the field is appended.
    while (row < n && !(strGetGridTag(row) > tag))
        ++row;
    vsfBM->addItem(QString(), row < n ? row : -1);
    paintNameColumn(row, row);
    vsfBM->setTextMatrix(row, kColName, strGetFieldName(tag, m_udtMarc));
    vsfBM->setTextMatrix(row, kColTag, tag);
    vsfBM->setTextMatrix(row, kColInd, field.Indicators);
    vsfBM->setTextMatrix(row, kColData, field.Data);
    if (vsfBM->isEditing())
        vsfBM->setEditText(vsfBM->text());
    return row;
}

int MarcWorksheet::MARC_EDIT_InsertFieldBlank()
{
    // The blank row goes directly below the current one, but never above the leader row.
    const int row = qMax(vsfBM->row(), kLeaderRow) + 1;
    vsfBM->addItem(QString(), row < vsfBM->rows() ? row : -1);
    paintNameColumn(row, row);
    vsfBM->select(row, kColTag);
    vsfBM->editCell();
    if (vsfBM->isEditing()) {
        vsfBM->setEditText(vsfBM->text());
        vsfBM->setEditSelStart(0);
        vsfBM->setEditSelLength(0);
    }
    return 0;
}

int MarcWorksheet::MARC_EDIT_DeleteFields(const QString &tag)
{
    // Rows are visited from the bottom up, because a removal shifts the rows below it and would
    // make an ascending loop skip one. An empty tag removes the marked rows instead.
    for (int r = vsfBM->rows() - 1; r >= 2; --r) {
        const bool remove = tag.isEmpty() ? blnIsRowMarked(r) : strGetGridTag(r) == tag;
        if (remove)
            intRemoveGridRow(r);
    }
    subSetGridColor();
    intSelectLeaderData();
    return 0;
}
