#pragma once
// The catalogue trees of the order workspace's two panes: a node per distributor (key
// "P" + code) and under it a node per catalogue (key "A" + the distributor's key + the
// year batch, text the year and batch joined by "-").

#include "foundation/LibDb.h"
#include "foundation/OrderRecords.h"

#include <QWidget>

class frmOrdManager;
class QTreeWidget;
class QTreeWidgetItem;

class OrdCataTree : public QWidget
{
public:
    OrdCataTree(frmOrdManager *manager, const QString &treeName, QWidget *parent);

    QTreeWidget *tree() const { return m_tree; }
    static QString keyOf(const QTreeWidgetItem *node);
    QTreeWidgetItem *nodeByKey(const QString &key) const;
    // Rebuilds the tree from the distributors and the catalogues; 0, or -1 with the
    // error left pending (the distributor nodes already made stay).
    int intFillTree();
    // What a click on the node does.
    virtual void nodeClick(QTreeWidgetItem *node) = 0;

protected:
    // publ_code and year batch in the first two columns, the send flag in the fourth
    // when the tree shows one; 0, or -1 with the error pending.
    virtual int intLoadCatalogues(DbResult &catalogues) = 0;
    virtual QString cataPicture(const DbResult &catalogues, int row) const = 0;
    // Refreshes the commands for the document just filled, unless the user brought another
    // document forward while it was filled: that one stays the active document.
    void subRefreshFilled(const DataFormInfo &doc);
    // The distributor code and year batch of a catalogue node; false for a distributor node.
    static bool catalogueOf(const QTreeWidgetItem *node, QString &publCode, QString &yearBatch);

    frmOrdManager *m_manager;

private:
    QTreeWidget *m_tree;
};
