// Which rows a command on the selected rows acts on, by the grid's selection mode.
#include "ordering/OrdRowSelection.h"

#include "platform/SpdGrid.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    SpdOpMode mode;
    int activeRow;
    QList<int> marked;
    QList<int> expected;
};

class OrdRowSelection : public ::testing::TestWithParam<Case>
{
};

TEST_P(OrdRowSelection, CountsRowsByTheGridsMode)
{
    const Case &c = GetParam();
    SpdGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(5);
    grid.setOperationMode(c.mode);
    grid.setActiveCell(1, c.activeRow);
    grid.selectAllRows(false);
    for (int r : c.marked)
        grid.setRowSelected(r, true);

    QList<int> counted;
    for (int r = 0; r <= grid.maxRows() + 1; ++r)
        if (blnRowCountsSelected(grid, r))
            counted.append(r);
    EXPECT_EQ(counted, c.expected);
    EXPECT_EQ(lstRowsCountedSelected(grid), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OrdRowSelection,
    ::testing::Values(
        // In single mode the active row counts even when another row carries the mark.
        Case { "SingleActiveRowOnly", SpdOpMode::Single, 2, { 4 }, { 2 } },
        Case { "ExtendedMarkedRows", SpdOpMode::Extended, 2, { 1, 4, 5 }, { 1, 4, 5 } },
        Case { "ExtendedNothingMarked", SpdOpMode::Extended, 3, {}, {} },
        Case { "MultiModeCountsNothing", SpdOpMode::Multi, 2, { 2, 3 }, {} },
        Case { "ReadOnlyCountsNothing", SpdOpMode::ReadOnly, 2, { 2 }, {} }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
