#pragma once
// The nine columns of a section list, shared by the section list and the assignment dialog.

#include <QVector>

class SpdGrid;
struct SectionRow;

enum SectionGridCol {
    kSecColCode = 1,
    kSecColClass,
    kSecColPrefix,
    kSecColStart,
    kSecColEnd,
    kSecColShared,
    kSecColRemark,
    kSecColResp,
    kSecColUsers,
    kSecColCount = kSecColUsers,
};

// Headers, one row per section with the shared flag as a tick, whole rows picked.
void LIB_InitSectionGrid(SpdGrid *grid);
void LIB_FillSectionGrid(SpdGrid *grid, const QVector<SectionRow> &rows);
