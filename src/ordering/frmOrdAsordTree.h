#pragma once
// The subscription-catalogue tree of the pane `dwAsordTree`: a click on a catalogue opens
// its entries in the document "征订明细".

#include "ordering/OrdCataTree.h"

class frmOrdAsordTree : public OrdCataTree
{
public:
    explicit frmOrdAsordTree(frmOrdManager *manager, QWidget *parent = nullptr);
    QTreeWidget *trvAsordCata() const { return tree(); }
    void nodeClick(QTreeWidgetItem *node) override;

protected:
    int intLoadCatalogues(DbResult &catalogues) override;
    QString cataPicture(const DbResult &catalogues, int row) const override;
};
