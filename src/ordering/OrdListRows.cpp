// The order list's rows from a query result: appended, or put under the header rows of
// their groups in the group view; and the document emptied.
#include "ordering/frmOrdList.h"

#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QHash>

#include <algorithm>

namespace {
constexpr qint32 kCellPicture = 9;
// A result's column c fills grid column c + 3.
constexpr int kResultColOffset = 3;
}

void frmOrdList::ClearItems()
{
    m_lngItemCount = 0;
    m_udtGroups.clear();
    m_udtOrdItems.clear();
    m_udtCurItems.clear();
    OrdGridDocument::ClearItems();
    spdBookInfo->setText(0, 0, QString());
    m_frmInfo->ClearInfo();
    m_frmSubInfo->DataReset();
}

qint32 frmOrdList::ItemCount()
{
    return m_lngItemCount;
}

void frmOrdList::InsertData(const DbResult &DataArray, bool RefreshMode, qint32)
{
    if (RefreshMode)
        ClearItems();
    const int groupCol = lngFindFieldDef(m_udtFields, GroupByKey()) - 2;
    if (!GroupMode() || groupCol < 0 || groupCol >= DataArray.colCount)
        subAppendDataRows(DataArray);
    else
        subInsertGroupedRows(DataArray, groupCol);
    m_lngItemCount += DataArray.rowCount;
    subShowItemCount();
}

void frmOrdList::subAppendDataRows(const DbResult &result)
{
    if (result.rowCount < 1)
        return;
    SpdRedrawGuard noDrawing(*spdBookInfo);
    const int first = spdBookInfo->maxRows() + 1;
    spdBookInfo->setMaxRows(spdBookInfo->maxRows() + result.rowCount);
    const DataRowLayout layout = dataRowLayout(result);
    for (int r = 0; r < result.rowCount; ++r)
        subFillDataRow(result, r, first + r, layout, true);
}

void frmOrdList::subInsertDataRow(const DbResult &result, int r, int afterRow)
{
    subInsertDataRows(result, { r }, afterRow);
}

void frmOrdList::subInsertDataRows(const DbResult &result, const QVector<int> &rows, int afterRow)
{
    if (rows.isEmpty())
        return;
    SpdGrid *g = spdBookInfo;
    SpdRedrawGuard noDrawing(*g);
    const int last = g->maxRows();
    const int n = int(rows.size());
    const int first = afterRow < 1 || afterRow >= last ? last + 1 : afterRow + 1;
    g->setMaxRows(last + n);
    if (first <= last)
        g->insertRows(first, n);
    const DataRowLayout layout = dataRowLayout(result);
    for (int i = 0; i < n; ++i)
        subFillDataRow(result, rows[i], first + i, layout, false);
}

void frmOrdList::subInsertGroupedRows(const DbResult &result, int groupCol)
{
    SpdRedrawGuard noDrawing(*spdBookInfo);
    // The result rows of each group value, the values in the order they first come.
    QStringList values;
    QHash<QString, QVector<int>> rowsOf;
    for (int r = 0; r < result.rowCount; ++r) {
        const QString v = result.text(groupCol, r);
        auto it = rowsOf.find(v);
        if (it == rowsOf.end()) {
            values << v;
            it = rowsOf.insert(v, {});
        }
        it->append(r);
    }
    // Rows of a group already shown go directly below its last row, the lowest group
    // first so that the header rows not yet reached stay where they are; one block of rows
    // per group rather than one row at a time.
    QVector<int> shown;
    for (const QString &v : values)
        if (const int slot = lngFindRecD(m_udtGroups, v); slot > 0)
            shown << slot;
    std::sort(shown.begin(), shown.end(),
        [this](int a, int b) { return m_udtGroups[a].HeaderRow > m_udtGroups[b].HeaderRow; });
    for (int slot : shown) {
        GroupRow &group = m_udtGroups[slot];
        const QVector<int> &rows = rowsOf[group.GroupValue];
        const int header = group.HeaderRow;
        subInsertDataRows(result, rows, header + group.ItemRows);
        group.ItemRows += int(rows.size());
        for (int i = 1; i <= m_udtGroups.upperBound(); ++i)
            if (m_udtGroups[i].InUse && m_udtGroups[i].HeaderRow > header)
                m_udtGroups[i].HeaderRow += int(rows.size());
        subSetGroupCaption(group);
    }
    // Groups new to the grid get their header rows below its last row.
    for (const QString &v : values) {
        if (lngFindRecD(m_udtGroups, v) > 0)
            continue;
        const int header = lngAddGroupRow(v, spdBookInfo->maxRows());
        const QVector<int> &rows = rowsOf[v];
        const int slot = lngAddRecD(m_udtGroups, header, int(rows.size()), v);
        subInsertDataRows(result, rows, 0);
        subSetGroupCaption(m_udtGroups[slot]);
    }
}

frmOrdList::DataRowLayout frmOrdList::dataRowLayout(const DbResult &result) const
{
    DataRowLayout layout;
    layout.cols = qMax(0, qMin(result.colCount, spdBookInfo->maxCols() - kResultColOffset + 1));
    layout.pictures.resize(layout.cols);
    for (int c = 0; c < layout.cols; ++c)
        layout.pictures[c] = m_udtFields[c + kResultColOffset - 1].CellType == kCellPicture;
    layout.valid = lngFieldCol(QStringLiteral("Valid")) - kResultColOffset;
    layout.newPic = Pictures::pixmap(QStringLiteral("NewFlag"));
    return layout;
}

void frmOrdList::subFillDataRow(
    const DbResult &result, int r, int row, const DataRowLayout &layout, bool markValid)
{
    SpdGrid *g = spdBookInfo;
    for (int c = 0; c < layout.cols; ++c) {
        const int col = c + kResultColOffset;
        if (layout.pictures[c]) {
            if (col == kColNewPic && result.text(c, r) == QStringLiteral("新订刊"))
                g->setPicture(col, row, QStringLiteral("NewFlag"), layout.newPic);
            continue;
        }
        g->setText(col, row, result.text(c, r));
    }
    if (markValid && layout.valid >= 0 && layout.valid < layout.cols
        && result.text(layout.valid, r) == QLatin1String("U"))
        subSetRowColor(row, QColor(255, 0, 0));
}
