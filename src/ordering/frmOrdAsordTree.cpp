#include "ordering/frmOrdAsordTree.h"

#include "catalog/CatalogueData.h"
#include "ordering/frmOrdManager.h"

frmOrdAsordTree::frmOrdAsordTree(frmOrdManager *manager, QWidget *parent)
    : OrdCataTree(manager, QStringLiteral("trvAsordCata"), parent)
{
    setObjectName(QStringLiteral("frmOrdAsordTree"));
}

int frmOrdAsordTree::intLoadCatalogues(DbResult &catalogues)
{
    g_strSQL = LIB_CataHeaderSql(0, QString(), QString());
    return LIB_DB_Select(g_strSQL, catalogues) == 0 ? 0 : -1;
}

QString frmOrdAsordTree::cataPicture(const DbResult &, int) const
{
    return QStringLiteral("Cata");
}

void frmOrdAsordTree::nodeClick(QTreeWidgetItem *node)
{
    QString publ, year;
    if (!catalogueOf(node, publ, year))
        return;
    const DataFormInfo doc = m_manager->subShowDataForm(
        QStringLiteral("AsordMain"), QStringLiteral("征订明细"), 0, QString(), false, true);
    if (m_manager->intShowAsordCata(doc, publ, year) == 0)
        subRefreshFilled(doc);
}
