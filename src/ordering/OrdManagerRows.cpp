// The order workspace's row clipboard.
#include "ordering/frmOrdManager.h"

#include "foundation/DataForm.h"

void frmOrdManager::subDetlCopy()
{
    IDataForm *doc = m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
    if (!doc)
        return;
    const QStringList keys = doc->GetSelectItems();
    if (keys.size() <= 1)
        return;
    const bool asord = doc->FormType() == 0 || doc->FormType() == 1;
    m_clipboard.clear();
    for (int i = 1; i < keys.size(); ++i) {
        const QStringList parts = keys[i].split(u'|');
        OrdRowRef ref;
        ref.RefPubl = parts.value(0);
        ref.RefYear = parts.value(1);
        ref.RefAsordNo = parts.value(2);
        ref.RefMarcNo = parts.value(3);
        ref.RowKey = keys[i];
        ref.FromAsord = asord;
        ref.InUse = true;
        m_clipboard.grow();
        m_clipboard[m_clipboard.upperBound()] = ref;
    }
}
