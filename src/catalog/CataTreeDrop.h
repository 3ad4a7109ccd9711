#pragma once
// The catalogue tree as a drop target: what was cut or copied last is copied into the catalogue
// a title list's drag is dropped on.

#include <QObject>
#include <QPointer>
#include <QString>

class frmCataLog;
class QTreeWidgetItem;
class QMimeData;
class QTreeWidget;

// The grid that begins a drag names itself in this format of its data.
inline const QString kCataDragSourceFormat = QStringLiteral("application/x-serials-source-grid");

class CataTreeDrop : public QObject
{
public:
    explicit CataTreeDrop(frmCataLog *owner);

    // A drag over the node: true where a drop is possible. A distributor is opened.
    bool dragOver(QTreeWidgetItem *node);
    // A drop on the node from the named grid: the buffer copied into a catalogue node.
    void drop(QTreeWidgetItem *node, const QString &sourceName);

    QTreeWidgetItem *highlight() const { return m_highlight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmCataLog *m_owner;
    // the tree itself, so that events its viewport gets while the window is being destroyed
    // never reach the half-destroyed window
    QPointer<QTreeWidget> m_tree;
    QTreeWidgetItem *m_highlight = nullptr;
};
