#pragma once
// The order-catalogue tree of the pane `dwOrderTree`: the order catalogues of the year
// range under their distributors; a click on a catalogue opens it in the document
// "订购明细"; its commands create, re-date and delete catalogues.

#include "ordering/OrdCataTree.h"

class frmOrdCataSel;

class frmOrdTree : public OrdCataTree
{
public:
    explicit frmOrdTree(frmOrdManager *manager, QWidget *parent = nullptr);
    QTreeWidget *trvOrderList() const { return tree(); }
    void nodeClick(QTreeWidgetItem *node) override;

    // The tree anew from the distributors and the catalogues of the year range; 0.
    int subFillOrdTree();
    int intGetOrdCata(QTreeWidgetItem *nodPubl) { return intGetCata(nodPubl); }
    void subNewOrdCata();
    void subEditOrdCata();
    void subDelOrdCata(bool withMarc);
    // Where a catalogue node keeps the keys of its picture and of its selected picture.
    static constexpr int kPictureRole = Qt::UserRole + 2;
    static constexpr int kSelectedPictureRole = Qt::UserRole + 3;
    // The pictures of a sent or unsent catalogue on its node; false when the distributor's
    // catalogues are not listed, and then nothing changes.
    bool blnSetSendPictures(const QString &publCode, const QString &yearBatch, bool sent);
    // The catalogue node the order document showed last; nullptr before any.
    QTreeWidgetItem *m_nodCurrent = nullptr;

protected:
    int intLoadCatalogues(DbResult &catalogues) override;
    void dressCataNode(QTreeWidgetItem *node, const DbResult &catalogues, int row) const override;
    void command(const QString &key) override;
    void dropOn(QTreeWidgetItem *node, const QString &tag) override;

private:
    void subSetCommands(const QTreeWidgetItem *node);
    // The order document, its owner asked first whether unsaved changes may be left.
    DataFormInfo orderDocument();
    // Reloads an open order document that shows the catalogue under its new key.
    void followRekeyed(
        const QString &oldPubl, const QString &oldBatch, const QString &newPubl, const QString &newBatch);
};
