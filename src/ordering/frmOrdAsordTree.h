#pragma once
// The subscription-catalogue tree of the pane `dwAsordTree`: every distributor and, once
// opened, its subscription catalogues; a click on a catalogue opens its entries in the
// document "征订明细". A catalogue is dragged with the right mouse button.

#include "ordering/OrdCataTree.h"

class frmOrdAsordTree : public OrdCataTree
{
public:
    explicit frmOrdAsordTree(frmOrdManager *manager, QWidget *parent = nullptr);
    QTreeWidget *trvAsordCata() const { return tree(); }
    void nodeClick(QTreeWidgetItem *node) override;
    int intGetAsordCata(QTreeWidgetItem *nodPubl) { return intGetCata(nodPubl); }
    void subShowPublList() { intFillTree(); }
    // The catalogue node whose entries the document shows; nullptr before any.
    QTreeWidgetItem *m_nodCurCata = nullptr;

protected:
    int intLoadCatalogues(DbResult &catalogues) override;
    void dressCataNode(QTreeWidgetItem *node, const DbResult &catalogues, int row) const override;
    void command(const QString &key) override;
    // The node becomes the selected one and the clipboard is pasted into the active document.
    void dropOn(QTreeWidgetItem *node, const QString &tag) override;
};
