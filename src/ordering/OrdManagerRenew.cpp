// The order workspace's renewal dialog: one instance, a tool window of the workspace.
#include "ordering/frmOrdManager.h"

#include "ordering/frmOrdRenew.h"

#include <QGuiApplication>
#include <QScreen>

// Loading and placing happen only while the window is hidden. When it is already open it is just
// brought to the front, keeping its contents and position.
void frmOrdManager::subShowRenew()
{
    if (!m_renew)
        m_renew = new frmOrdRenew(this);
    if (!m_renew->isVisible()) {
        m_renew->subLoad();
        m_renew->adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Centred across, but with a quarter of the spare height above: 1000 high with a 600
            // high window leaves 100.
            m_renew->move(area.x() + (area.width() - m_renew->width()) / 2,
                area.y() + (area.height() - m_renew->height()) / 4);
        }
    }
    m_renew->show();
    m_renew->raise();
    m_renew->activateWindow();
}
