/*
 * Sets up the section grid and fills it from loaded sections. LIB_InitSectionGrid has to run
 * first, since it makes the columns and headings that LIB_FillSectionGrid writes under; filling
 * can then be repeated, each time replacing the rows.
 */
#include "storage/SectionGrid.h"

#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "storage/PropSectionData.h"

void LIB_InitSectionGrid(SpdGrid *grid)
{
    grid->setMaxCols(kSecColCount);
    grid->setMaxRows(0);
    // These follow the order of SectionGridCol, whose values begin at 1, so column c takes
    // headers[c - 1].
    const char *headers[] = { "区间代码", "总账类目", "财产号前缀", "财产号起始", "财产号截止", "多人共享",
        "说明", "经手人", "使用者" };
    for (int c = kSecColCode; c <= kSecColCount; ++c)
        grid->setText(c, 0, QString::fromUtf8(headers[c - 1]));
    grid->setOperationMode(SpdOpMode::Single);
}

void LIB_FillSectionGrid(SpdGrid *grid, const QVector<SectionRow> &rows)
{
    grid->setRedraw(false);
    grid->setMaxRows(0);
    grid->setMaxRows(int(rows.size()));
    grid->setCellType(kSecColShared, -1, SpdCellType::Check);
    grid->setLockedBlock(1, 1, kSecColCount, int(rows.size()), true);
    for (int i = 0; i < rows.size(); ++i) {
        const SectionRow &s = rows[i];
        const int row = i + 1;
        grid->setText(kSecColCode, row, s.code);
        grid->setText(kSecColClass, row, s.className);
        grid->setText(kSecColPrefix, row, s.prefix);
        // The start column shows the section's next serial, not the first one it was created with.
        grid->setText(kSecColStart, row, s.next);
        grid->setText(kSecColEnd, row, s.last);
        grid->setValue(kSecColShared, row, s.share == QLatin1String("1") ? 1 : 0);
        grid->setText(kSecColRemark, row, s.remark);
        grid->setText(kSecColResp, row, s.respWkr);
        grid->setText(kSecColUsers, row, s.users);
    }
    // An empty list has no row 1 to pick.
    if (!rows.isEmpty()) {
        grid->setActiveCell(kSecColCode, 1);
        LIB_PickGridRow(grid, 1);
    }
    grid->setRedraw(true);
    LIB_GridColAdjust(grid, 1, 0);
}
