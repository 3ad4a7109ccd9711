// The search handed over by the order workspace's search bar.
#include "ordering/frmOrdManager.h"

#include "foundation/DataForm.h"

void frmOrdManager::subSearchText(const QString &publCode, const QString &year, int path, const QString &text)
{
    if (!m_udtActive.InUse || !m_udtActive.DocForm)
        return;
    m_lastSearch = SearchArgs { publCode, year, text, path };
}
