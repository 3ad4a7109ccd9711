#pragma once
// The small editors of code-like tables (code tables, sub-accounts) print their list alike:
// the grid into the one simple print preview, numbered, under the header "|<title>" with
// the footer label "<title>总计： <rows> 个" and the page number at the right of the page
// footer.

#include <QString>

class SpdGrid;

// Nothing happens for a grid without rows.
void LIB_PrintCodeGrid(SpdGrid &grid, const QString &title);
