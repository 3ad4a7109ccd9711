#include "ordering/frmOrdTree.h"

#include "foundation/DataForm.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdManager.h"

#include <QTreeWidget>

frmOrdTree::frmOrdTree(frmOrdManager *manager, QWidget *parent)
    : OrdCataTree(manager, QStringLiteral("trvOrderList"), parent)
{
    setObjectName(QStringLiteral("frmOrdTree"));
}

int frmOrdTree::intLoadCatalogues(DbResult &catalogues)
{
    return intLoadOrdCatalogues(catalogues);
}

QString frmOrdTree::cataPicture(const DbResult &catalogues, int row) const
{
    return catalogues.text(3, row) == u"1" ? QStringLiteral("SendCata") : QStringLiteral("UnSendCata");
}

void frmOrdTree::nodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const DataFormInfo doc = m_manager->subShowDataForm(
        QStringLiteral("OrderMain"), QStringLiteral("订购明细"), 2, QString(), false, true);
    QString publ, year;
    if (catalogueOf(node, publ, year)) {
        if (m_manager->intShowOrdCata(doc, publ, year) == 0)
            subRefreshFilled(doc);
        return;
    }
    if (doc.InUse && doc.DocForm)
        doc.DocForm->ClearItems();
    m_manager->subRefreshCommand(doc, true);
}
