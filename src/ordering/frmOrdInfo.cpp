#include "ordering/frmOrdInfo.h"

#include "platform/SpdGrid.h"

#include <QVBoxLayout>

frmOrdInfo::frmOrdInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrdInfo"));
    spdOrderInfo = new SpdGrid(this);
    spdOrderInfo->setObjectName(QStringLiteral("spdOrderInfo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spdOrderInfo);
}

void frmOrdInfo::SetFieldDefs(const RecArray<FieldDef> &fields)
{
    m_udtFields.clear();
    for (int i = 1; i <= fields.upperBound(); ++i)
        if (fields[i].InUse && fields[i].Group == QLatin1String("Info")) {
            m_udtFields.grow();
            m_udtFields[m_udtFields.upperBound()] = fields[i];
        }
}

void frmOrdInfo::ShowItems(const RecArray<OrdItem> &items)
{
    m_udtItems = items;
}

void frmOrdInfo::CopyItemProps(RecArray<OrdItem> &items) const
{
    for (int i = 1; i <= items.upperBound(); ++i) {
        if (!items[i].InUse)
            continue;
        const int shown = lngFindRecF(m_udtItems, items[i].Key);
        if (shown > 0)
            items[i].Props = m_udtItems[shown].Props;
    }
}

void frmOrdInfo::SetLocked(bool locked)
{
    m_blnLocked = locked;
}
