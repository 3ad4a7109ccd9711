/*
 * Copies the rows of a store grid into the shared print table and shows them in the print
 * workbench. subPrintStoreList is the command: it fills the table through subFillStoreListPrint,
 * then sets the title and heading labels, and opens the workbench last. The table and its size
 * live in globals, so each fill replaces what was there before.
 */
#include "storage/StoreListPrint.h"

#include "foundation/LibEnv.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "storage/StoreGrid.h"

#include <QLabel>

namespace {

// The captions, kPrintedColumn and the loops share this count, so a new column needs an entry in
// both lists at the same position.
constexpr int kPrintCols = 13;

// The grid column of each print column 2..13 (column 1 is the circulation tick).
constexpr int kPrintedColumn[kPrintCols + 1] = { kStoreMarcNo, kStoreCirculates, kStoreLoca, kStoreTitle,
    kStoreVolume, kStorePrice, kStoreCallNo, kStorePropNo, kStoreBarcode, kStoreBookStat, kStoreCarrier,
    kStoreYear, kStoreInDate, kStoreWorker };

} // namespace

QString LIB_StoreListTitle(StoreListKind kind)
{
    return kind == StoreListKind::BoundVolumes ? QStringLiteral("合订本典藏清单")
                                               : QStringLiteral("单刊典藏清单");
}

void subFillStoreListPrint(const SpdGrid *grid, StoreListKind kind)
{
    const bool single = kind == StoreListKind::SingleIssues;
    // Captions count from 0 while print columns count from 1: print column 6 takes captions[5],
    // "索书号", and reads the grid column kPrintedColumn[6], kStoreCallNo. Only columns 1 and 9 are
    // worded differently for the two kinds.
    const QString captions[kPrintCols] = { single ? QStringLiteral("流通") : QStringLiteral("是否流通"),
        QStringLiteral("典藏分配地"), QStringLiteral("刊名"), QStringLiteral("卷期信息"),
        QStringLiteral("单价"), QStringLiteral("索书号"), QStringLiteral("财产号"), QStringLiteral("条码号"),
        single ? QStringLiteral("财产状态") : QStringLiteral("书刊状态"), QStringLiteral("载体类型"),
        QStringLiteral("年代"), QStringLiteral("入藏日期"), QStringLiteral("经手人") };
    const int n = grid->maxRows();
    g_varPrintData.redim(kPrintCols, n);
    g_lngPrintRows = n;
    g_lngPrintCols = kPrintCols;
    for (int c = 1; c <= kPrintCols; ++c)
        g_varPrintData.set(c, 0, captions[c - 1]);
    for (int r = 1; r <= n; ++r) {
        g_varPrintData.set(0, r, grid->value(kStoreMarcNo, r).toString());
        // Any value other than 1, an empty cell included, prints as "否".
        g_varPrintData.set(1, r,
            grid->value(kStoreCirculates, r).toInt() == 1 ? QStringLiteral("是") : QStringLiteral("否"));
        for (int c = 2; c <= kPrintCols; ++c)
            g_varPrintData.set(c, r, grid->text(kPrintedColumn[c], r));
    }
}

void subPrintStoreList(const SpdGrid *grid, StoreListKind kind)
{
    if (grid->maxRows() == 0)
        return;
    subFillStoreListPrint(grid, kind);
    const QString title = LIB_StoreListTitle(kind);
    const QString today = LIB_GetEnv(1).toString().left(10);
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = title;
    // Entry i goes to label i, 0 to 6. The blank entries matter too: they overwrite whatever
    // labels 2 to 4 held.
    const QString info[] = { title, QStringLiteral("典藏日期：") + today, QString(), QString(), QString(),
        QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + LIB_GetEnv(4).toString(),
        QStringLiteral("总计：%1 种 ").arg(grid->maxRows()) };
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(info[i]);
    p->exec();
}
