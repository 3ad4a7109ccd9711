/*
 * Fills a main window's centre with a tabbed MDI area and keeps commands, bars and status labels
 * under string keys. Documents have no table here: each subwindow carries its key as a dynamic
 * property and lookups walk the area's current list, so a deleted document drops out by itself.
 * Triggered commands all leave through the one commandClick signal.
 */
#include "platform/DockContainer.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

const char kKeyProperty[] = "documentKey";

} // namespace

// The host must not be null: it becomes the parent of this object and owns the area as its central
// widget.
DockContainer::DockContainer(QMainWindow *host)
    : QObject(host)
    , m_host(host)
    , m_area(new QMdiArea(host))
{
    setObjectName(QStringLiteral("dsMain"));
    m_area->setObjectName(QStringLiteral("documentArea"));
    m_area->setViewMode(QMdiArea::TabbedView);
    m_area->setTabsClosable(true);
    m_area->setTabsMovable(true);
    m_area->setDocumentMode(true);
    host->setCentralWidget(m_area);
}

QAction *DockContainer::addCommand(const QString &key, const QString &caption)
{
    auto *a = new QAction(caption, m_host);
    a->setObjectName(key);
    m_commands.insert(key, a);
    m_commandList.append(a);
    connect(a, &QAction::triggered, this, [this, a] { emit commandClick(a); });
    return a;
}

QAction *DockContainer::command(const QString &key) const
{
    return m_commands.value(key);
}

void DockContainer::addBar(const QString &key, QWidget *bar)
{
    // Only records the pointer; parenting and placing the bar stay with the caller.
    m_bars.insert(key, bar);
}

QWidget *DockContainer::bar(const QString &key) const
{
    return m_bars.value(key);
}

QLabel *DockContainer::addStatusPanel(QStatusBar *bar, const QString &key, int stretch)
{
    auto *panel = new QLabel(bar);
    panel->setObjectName(key);
    panel->setContentsMargins(4, 0, 4, 0);
    bar->addPermanentWidget(panel, stretch);
    m_panels.insert(key, panel);
    return panel;
}

QLabel *DockContainer::statusPanel(const QString &key) const
{
    return m_panels.value(key);
}

void DockContainer::setStatusText(const QString &key, const QString &text)
{
    if (QLabel *p = m_panels.value(key))
        p->setText(text);
}

QString DockContainer::statusText(const QString &key) const
{
    // An unknown key reads the same as an empty panel.
    QLabel *p = m_panels.value(key);
    return p ? p->text() : QString();
}

QMdiSubWindow *DockContainer::findDocument(const QString &key) const
{
    // Keys are not checked for duplicates when added; the document created first wins.
    for (QMdiSubWindow *d : documents())
        if (documentKey(d) == key)
            return d;
    return nullptr;
}

QMdiSubWindow *DockContainer::addDocument(const QString &key, const QString &caption, QWidget *hosted)
{
    QMdiSubWindow *d = m_area->addSubWindow(hosted);
    // Closing deletes the subwindow and its hosted widget, so pointers to either must not be kept
    // past that.
    d->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show() and activation, so slots reacting to those already find the key.
    d->setProperty(kKeyProperty, key);
    d->setWindowTitle(caption);
    d->show();
    m_area->setActiveSubWindow(d);
    return d;
}

QList<QMdiSubWindow *> DockContainer::documents() const
{
    return m_area->subWindowList(QMdiArea::CreationOrder);
}

QString DockContainer::documentKey(const QMdiSubWindow *document)
{
    return document ? document->property(kKeyProperty).toString() : QString();
}

QWidget *DockContainer::hostedWindow(const QMdiSubWindow *document)
{
    return document ? document->widget() : nullptr;
}

bool DockContainer::askClose(QMdiSubWindow *document)
{
    // Null counts as closed.
    if (!document)
        return true;
    // A document closes its hosted window first; a window that refuses keeps it open.
    return document->close();
}
