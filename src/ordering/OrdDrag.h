#pragma once
// Drags of the order workspace start with the right mouse button: a press arms the drag, the
// next move with the button held starts it. The drag carries its source's tag ("list" for a
// document's item grid, "trvcata" for a catalogue tree) in the catalogue window's format;
// the rows themselves travel through the workspace's row clipboard.

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

// Runs the drag (Qt's own by default); tests put a recorder in its place.
using OrdDragRunner = std::function<void(QWidget *source, QMimeData *data)>;
void ordSetDragRunner(OrdDragRunner runner);

// The tag a drag carries; empty for a drag of any other kind.
QString strOrdDragTag(const QMimeData *data);

class OrdRightDrag : public QObject
{
public:
    // arm: whether a right-button press at the point arms the drag; started: called just
    // before the drag runs (the tree copies its rows there).
    OrdRightDrag(
        QWidget *watched, QString tag, std::function<bool(QPoint)> arm, std::function<bool(QPoint)> started);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_watched;
    QString m_tag;
    std::function<bool(QPoint)> m_arm, m_started;
    bool m_armed = false;
};
