/*
 * Turns a right-button press and the following move into a drag that carries only a source tag.
 * OrdRightDrag filters the events of the watched widget, which is also its parent, so it lives as
 * long as the widget does. The runner is one shared static; while it is empty, Qt's own drag runs.
 */
#include "ordering/OrdDrag.h"

#include "catalog/CataTreeDrop.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace {

OrdDragRunner &runner()
{
    static OrdDragRunner r;
    return r;
}

} // namespace

void ordSetDragRunner(OrdDragRunner r)
{
    runner() = std::move(r);
}

QString strOrdDragTag(const QMimeData *data)
{
    return data && data->hasFormat(kCataDragSourceFormat)
        ? QString::fromUtf8(data->data(kCataDragSourceFormat))
        : QString();
}

OrdRightDrag::OrdRightDrag(
    QWidget *watched, QString tag, std::function<bool(QPoint)> arm, std::function<bool(QPoint)> started)
    : QObject(watched)
    , m_watched(watched)
    , m_tag(std::move(tag))
    , m_arm(std::move(arm))
    , m_started(std::move(started))
{
    watched->installEventFilter(this);
}

bool OrdRightDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        // Each right press decides anew, so a refused point also disarms an earlier press.
        if (e->button() == Qt::RightButton)
            m_armed = m_arm(e->position().toPoint());
    } else if (event->type() == QEvent::MouseMove && m_armed) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->buttons() & Qt::RightButton) {
            // A refusal leaves the drag armed, and the next move asks again.
            if (m_started && !m_started(e->position().toPoint()))
                return QObject::eventFilter(watched, event);
            m_armed = false;
            auto *data = new QMimeData;
            data->setData(kCataDragSourceFormat, m_tag.toUtf8());
            if (runner()) {
                runner()(m_watched, data);
                // The runner only borrows the data; in the other branch QDrag takes ownership.
                delete data;
            } else {
                auto *drag = new QDrag(m_watched);
                drag->setMimeData(data);
                drag->exec(Qt::CopyAction | Qt::MoveAction);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
