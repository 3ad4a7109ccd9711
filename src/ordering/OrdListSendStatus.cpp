// The order list's items follow the lines a send or unsend run changed.
#include "ordering/OrdSendOrder.h"
#include "ordering/frmOrdList.h"

#include <QSet>

namespace {

// Reduces a row key to the three parts that name a line, so keys that differ only in other parts
// give the same text and match the same items.
QString lineOf(const QString &rowKey)
{
    const OrdLineKey k = udtOrdLineKeyOf(rowKey);
    return k.PublCode + u'|' + k.YearBatch + u'|' + k.AsordNo;
}

void markItems(RecArray<OrdItem> &items, const QSet<QString> &lines, bool sent)
{
    for (int i = 1; i <= items.upperBound(); ++i)
        if (lines.contains(lineOf(items[i].Key)))
            udtSetValueItem(items[i].Props, sent ? QStringLiteral("已发订") : QStringLiteral("未发订"),
                sent ? QStringLiteral("1") : QStringLiteral("0"), QString(), QStringLiteral("Status"));
}

} // namespace

void frmOrdList::subChangeSendStatus(const QStringList &rowKeys, bool bStatus)
{
    QSet<QString> lines;
    for (const QString &k : rowKeys)
        lines.insert(lineOf(k));
    // An item can sit in either array, so both are marked; in each, markItems leaves items of
    // other lines as they are.
    markItems(m_udtCurItems, lines, bStatus);
    markItems(m_udtOrdItems, lines, bStatus);
}
