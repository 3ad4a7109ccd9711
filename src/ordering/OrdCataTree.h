#pragma once
// The catalogue trees of the order workspace's two panes: a node per distributor (key
// "P" + code) and, once the distributor is opened, a node per catalogue (key "A" + the
// distributor's key + the year batch, text the year and batch joined by "-"). Each pane
// holds its tree in a small frame `dsTree` with the command bar `HeadTB`.

#include "foundation/LibDb.h"
#include "foundation/OrderRecords.h"

#include <QWidget>

#include <functional>

class DockCommand;
class DockFrame;
struct DockLayout;
class frmOrdManager;
class QTreeWidget;
class QTreeWidgetItem;

class OrdCataTree : public QWidget
{
public:
    OrdCataTree(frmOrdManager *manager, const QString &treeName, const QString &tag, const DockLayout &layout,
        QWidget *parent);

    DockFrame *dsTree = nullptr;
    QTreeWidget *tree() const { return m_tree; }
    static QString keyOf(const QTreeWidgetItem *node);
    // "0" while a distributor's catalogues are not listed, "1" once they are; a catalogue's
    // own tag.
    static QString tagOf(const QTreeWidgetItem *node);
    QTreeWidgetItem *nodeByKey(const QString &key) const;
    // Rebuilds the distributor nodes and reloads the catalogue list; 0, or -1 reported (the
    // distributor nodes already made stay).
    int intFillTree();
    // Lists the catalogue nodes of a distributor from the catalogue list, with their count
    // in front of its name; 0.
    int intGetCata(QTreeWidgetItem *nodPubl);
    // What a click on the node does.
    virtual void nodeClick(QTreeWidgetItem *node) = 0;
    // The catalogue list the distributors are listed from.
    const DbResult &catalogues() const { return m_varCata; }
    QString m_strCurKey;

    // The node a drag from a list or a catalogue tree is over; nullptr when none.
    QTreeWidgetItem *dropHighlight() const { return m_dropHighlight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A drop on a catalogue node of a drag with that tag ("list" from a document's grid,
    // "trvcata" from a catalogue tree): by default the node becomes the selected node,
    // without a click, unless it is the node last clicked.
    virtual void dropOn(QTreeWidgetItem *node, const QString &tag);
    // The catalogue list: publ_code and year batch in the first two columns; 0, or -1 with
    // the error pending.
    virtual int intLoadCatalogues(DbResult &catalogues) = 0;
    // The pictures and the tag of the catalogue node of a row of the list.
    virtual void dressCataNode(QTreeWidgetItem *node, const DbResult &catalogues, int row) const = 0;
    virtual void command(const QString &key) = 0;
    // Refreshes the commands for the document just filled, unless the user brought another
    // document forward while it was filled: that one stays the active document.
    void subRefreshFilled(const DataFormInfo &doc);
    // The distributor code and year batch of a catalogue node; false for a distributor node.
    static bool catalogueOf(const QTreeWidgetItem *node, QString &publCode, QString &yearBatch);
    static void setTag(QTreeWidgetItem *node, const QString &tag);
    // Reloads the catalogue list only; 0, or -1 reported (the list kept).
    int intReloadCatalogues();
    // Every distributor listed and, when it has catalogues, expanded.
    void subExpandAll();
    QTreeWidgetItem *addCataNode(QTreeWidgetItem *publ, const QString &key, const QString &text);

    frmOrdManager *m_manager;
    DbResult m_varCata;

private:
    void setDropHighlight(QTreeWidgetItem *node);
    QTreeWidget *m_tree;
    QTreeWidgetItem *m_dropHighlight = nullptr;
};
