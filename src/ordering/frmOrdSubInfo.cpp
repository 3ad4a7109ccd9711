#include "ordering/frmOrdSubInfo.h"

frmOrdSubInfo::frmOrdSubInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrdSubInfo"));
}

void frmOrdSubInfo::SetFieldDefs(const RecArray<FieldDef> &fields)
{
    m_udtFields.clear();
    for (int i = 1; i <= fields.upperBound(); ++i)
        if (fields[i].InUse && fields[i].Group == QLatin1String("SubInfo")) {
            m_udtFields.grow();
            m_udtFields[m_udtFields.upperBound()] = fields[i];
        }
}

void frmOrdSubInfo::ShowSubItems(const RecArray<OrdItem> &items, int)
{
    m_udtItems = items;
}

void frmOrdSubInfo::DataReset()
{
    m_udtItems.clear();
    m_blnLocked = true;
}

void frmOrdSubInfo::CopySubLines(RecArray<OrdItem> &items) const
{
    for (int i = 1; i <= items.upperBound(); ++i) {
        if (!items[i].InUse)
            continue;
        const int held = lngFindRecF(m_udtItems, items[i].Key);
        if (held > 0)
            items[i].SubLines = m_udtItems[held].SubLines;
    }
}
