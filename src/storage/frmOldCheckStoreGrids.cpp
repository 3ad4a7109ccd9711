// The columns of the bound-volume storage window's grids: the volumes found, and the store
// grid with the bound volumes' price limits.

#include "storage/CheckStoreData.h"
#include "storage/frmOldCheckStore.h"

#include "platform/SpdGrid.h"

namespace {

const QColor kEditColour(166, 202, 240);
const QColor kSelColour(127, 159, 255);

// One grid column: its header text and its width, where two special values of the width control
// hiding and the default.
struct Column
{
    const char *header;
    double width; // 0: hidden, -1: the grid's default
};

// The position fixes the column number: the first entry is column 1, the fifth column 5. A new
// entry must therefore go in at the same place as its kVol constant, or texts would land under the
// wrong header.
const Column kVolumeColumns[kVolColCount] = {
    { "是否选择", 3.75 },
    { "装订商", 12.33 },
    { "装订批次", 9.5 },
    { "装订号", 9.5 },
    { "装订名", 12.33 },
    { "起止卷期", 12.33 },
    { "起止年度", 9.5 },
    { "期数", 3.75 },
    { "合订本价格", 5.25 },
    { "装订价格", 3.75 },
    { "开本", 3.75 },
    { "颜色", 3.75 },
    { "装帧", 3.75 },
    { "书脊题名", -1 },
    { "验收人员", 6.75 },
    { "验收日期", -1 },
    { "BindBatchNo<H>", 0 },
    { "MarcNo<H>", 0 },
    { "BindNo<H>", 0 },
    { "GetModeCode<H>", 0 },
    { "CarrierCode<H>", 0 },
    { "说明", -1 },
    { "索书号", -1 },
};

// The column count comes from the table's own size, so the two can't drift apart. Row 0 holds the
// headers. A width of -1 passes neither test below, so the column stays visible at the width the
// grid gives it.
template <int N> void setColumns(SpdGrid *grid, const Column (&cols)[N])
{
    grid->setMaxCols(N);
    grid->setMaxRows(0);
    for (int c = 1; c <= N; ++c) {
        grid->setText(c, 0, QString::fromUtf8(cols[c - 1].header));
        if (cols[c - 1].width > 0)
            grid->setColWidth(c, cols[c - 1].width);
        grid->setColHidden(c, cols[c - 1].width == 0);
    }
    grid->setSelBackColor(kSelColour);
}

SpdCellFormat numberFormat(int decimals, double maximum)
{
    SpdCellFormat f;
    f.type = SpdCellType::Number;
    f.decimals = decimals;
    f.minimum = 0;
    f.maximum = maximum;
    return f;
}

} // namespace

void frmOldCheckStore::initGrids()
{
    setColumns(spdSingles, kVolumeColumns);
    // Locks the whole grid first and then frees the tick column. The other way round, the ticks
    // would be locked too and no volume could be chosen.
    spdSingles->setLockedBlock(-1, -1, -1, -1, true);
    spdSingles->setCellType(kVolTick, -1, SpdCellType::Check);
    spdSingles->setLocked(kVolTick, -1, false);
    spdSingles->setBackColor(kVolTick, -1, kEditColour);
    // The grid has no rows yet, so the formats are set for whole columns by row -1. Issue counts
    // take no decimals and end at 999; prices take two.
    spdSingles->setCellFormat(kVolIssues, -1, numberFormat(0, 999));
    spdSingles->setCellFormat(kVolEditPrice, -1, numberFormat(2, 999999999.99));
    spdSingles->setCellFormat(kVolBindPrice, -1, numberFormat(2, 999999999.99));
    LIB_StoreGridCount(spdSingles);

    LIB_InitStoreGrid(spdStores, 0, 999999999.99);
}
