#pragma once
// The order workspace's mark of an operation that lets other events run: while it lasts
// the workspace refuses commands and the busy pointer shows.

#include "ordering/frmOrdManager.h"

#include <QApplication>
#include <QPointer>

// Marks an operation that lets other events run; the busy pointer shows meanwhile.
class frmOrdManager::BusyScope
{
public:
    explicit BusyScope(frmOrdManager *m)
        : m_manager(m)
    {
        ++m->m_busy;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyScope()
    {
        QApplication::restoreOverrideCursor();
        if (m_manager)
            --m_manager->m_busy;
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    QPointer<frmOrdManager> m_manager;
};
