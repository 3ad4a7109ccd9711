/*
 * Guards document actions with the state word, so that the hooks a document supplies run only when
 * allowed, and looks up document kinds in a fixed table.
 */
#include "foundation/DataForm.h"

DataFormKind LIB_DataFormKind(int kind)
{
    static const DataFormKind kinds[] = {
        { 0, QStringLiteral("AsordMain"), QStringLiteral("征订明细"), false },
        { 1, QStringLiteral("AsordSearch"), QString(), false },
        { 2, QStringLiteral("OrderMain"), QStringLiteral("订购明细"), true },
        { 3, QStringLiteral("OrderSearch"), QString(), false },
        { 4, QStringLiteral("DiffComp"), QStringLiteral("订购记录差异比较"), false },
        { 5, QStringLiteral("PriceComp"), QStringLiteral("订购征订价格差异比较"), false },
        { 6, QStringLiteral("FreqComp"), QStringLiteral("订购征订频率差异比较"), false },
        { 7, QStringLiteral("DiffCompAdd"), QStringLiteral("订购征订记录差异比较"), false },
    };
    // Matched by the stored number, not by position, so rows may be reordered.
    for (const DataFormKind &k : kinds)
        if (k.kind == kind)
            return k;
    return DataFormKind();
}

bool DataFormBase::NewItem()
{
    if (m_state != dfsBrowse || !startNewItem())
        return false;
    // Set only after startNewItem succeeds, so a refused item leaves dfsBrowse.
    m_state = dfsNewItem;
    m_showStatus = 1;
    return true;
}

bool DataFormBase::SaveAllItems(bool RefreshMode)
{
    if (m_state != dfsBrowse)
        return false;
    m_state = dfsSuspended;
    const bool ok = saveChangedItems(RefreshMode);
    // Restored even when saving failed; otherwise QueryClose would keep answering 1.
    m_state = dfsBrowse;
    return ok;
}

qint32 DataFormBase::QueryClose()
{
    if (m_state == dfsSuspended)
        return 1;
    return confirmClose();
}
