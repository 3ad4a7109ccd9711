#pragma once
// The order-catalogue tree of the pane `dwOrderTree`: a click on a catalogue opens it in
// the document "订购明细".

#include "ordering/OrdCataTree.h"

class frmOrdTree : public OrdCataTree
{
public:
    explicit frmOrdTree(frmOrdManager *manager, QWidget *parent = nullptr);
    QTreeWidget *trvOrderList() const { return tree(); }
    void nodeClick(QTreeWidgetItem *node) override;

protected:
    int intLoadCatalogues(DbResult &catalogues) override;
    QString cataPicture(const DbResult &catalogues, int row) const override;
};
