#pragma once
// The issue range text of the binding window (起止卷期): a run of issues described by
// their volume and issue numbers with the volume and issue words of the user's options;
// the kind word of an issue type; and how many issues a merged issue stands for.

#include "foundation/LibDb.h"

#include <QString>

// Columns of the issue rows that strGetBgnEndVol reads.
enum RangeColumn {
    kRangeBeginIssue = 0,
    kRangeCoverVol = 1,
    kRangeCoverIssue = 2,
    kRangePublYear = 3,
    kRangePeriType = 4,
    kRangeEndIssue = 5,
};

// The columns strRangeText reads: two runs of rows alike in them give one text.
inline constexpr int kRangeReadColumns[]
    = { kRangeCoverVol, kRangeCoverIssue, kRangePeriType, kRangeEndIssue };

// Whether the placement option (g_strPosition) reads as a number, as strGetBgnEndVol needs it.
bool blnRangePlacementValid();
// The range text of the rows (already in volume and issue order; never sorted here), with
// g_strCustomVol, g_strCustomNo and g_strPosition. A text of more than 40 GBK bytes is cut
// to 37 characters and "...". A placement that is no number is reported (LIB_ShowError)
// and gives an empty text.
QString strGetBgnEndVol(const DbResult &rows);
// The same with the words and placement given (position 0: words before the numbers).
QString strRangeText(const DbResult &rows, const QString &volWord, const QString &issueWord, int position);
// "增刊" for "1", "副刊" "2", "索引刊" "3", "附件" "4"; empty for any other code.
QString strGetPeriTypeWord(const QString &periType);
// How many issues a merged issue from (beginVol, beginIssue) to (endVol, endIssue) stands
// for, with qtyOfVol issues per volume; 1 when a text is no number or the end lies before
// the beginning.
int intGetIssueCount(const QString &beginVol, const QString &endVol, const QString &beginIssue,
    const QString &endIssue, int qtyOfVol);
