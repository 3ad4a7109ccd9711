// Rows of many items at once: a batch change touches hundreds of items on every keystroke,
// and a look-up per item would scan the grid once each.
#include "ordering/frmOrdList.h"

#include "platform/SpdGrid.h"

#include <QHash>

QVector<int> frmOrdList::lngFindKeyRows(const QStringList &keys) const
{
    QVector<int> rows(keys.size(), 0);
    QHash<QString, QVector<qsizetype>> wanted;
    for (qsizetype i = 0; i < keys.size(); ++i)
        wanted[keys[i]].append(i);
    const int col = spdBookInfo->maxCols();
    qsizetype left = wanted.size();
    for (int r = 1; r <= spdBookInfo->maxRows() && left > 0; ++r) {
        const auto it = wanted.find(spdBookInfo->text(col, r));
        if (it == wanted.end())
            continue;
        for (qsizetype i : *it)
            rows[i] = r;
        wanted.erase(it);
        --left;
    }
    return rows;
}
