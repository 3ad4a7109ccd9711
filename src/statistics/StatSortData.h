#pragma once
// What the order list by class template reads: the stored templates it offers, the subscriber
// lines of a year without and with a call number, and by class number; and the grid lines made
// of them. No widget here.

#include "foundation/LibDb.h"
#include "foundation/Money.h"
#include "statistics/StatFilters.h"
#include "statistics/StatTemplate.h"

#include <QList>
#include <QStringList>

// Columns of both lists.
enum StatSortCol {
    kSortClassName = 0,
    kSortClassNo = 1,
    kSortTitle = 2,
    kSortSubscriber = 3,
    kSortCopies = 4,
    kSortPrice = 5,
    kSortAmount = 6,
    kSortRemark = 7,
    kSortColCount = 8,
};

inline const QString kSortNoCallNo = QStringLiteral("未分配索书号");
inline const QString kSortOtherScheme = QStringLiteral("其他分类法");
inline const QString kSortNoClass = QStringLiteral("未分配分类号");
inline const QString kSortCustom = QStringLiteral("[自定义]");

// The stored templates offered, codes beginning with "S" or "U", into g_varStatType:
// stat_type_name, stat_type_code.
[[nodiscard]] int intLoadSortTemplates();

// For the list by call number, in one statement: one row per subscriber line of the chosen year
// (its every batch) and call number of its title, a line whose title has no call number once:
// m_title, call_no, cls_id, location, sub_peri_qty, remark, peri_total_price, and 1 when the
// row has a call number, else 0.
[[nodiscard]] int intSelectLinesForCallNo(const StatChoice &choice, DbResult &rows);
// Every subscriber line: kind_no, m_title, location, sub_peri_qty, remark, peri_total_price.
[[nodiscard]] int intSelectLinesByClassNo(const StatChoice &choice, DbResult &rows);

// The main class of a class number: the whole text under two characters, the first two
// characters when it begins with a digit, else the first one; "未分配分类号" when empty.
QString LIB_MainClassOf(const QString &kindNo);

// A grid line: the eight texts and the amount in cents.
struct SortLine
{
    QStringList cells; // kSortColCount texts
    Cents amount = 0;
};
// The lines of the list by call number from the rows of intSelectLinesForCallNo: those
// without a call number first, then each line placed by intGetTemplateRow through its scheme
// and call number, each part in the rows' order.
QList<SortLine> LIB_LinesByCallNo(const DbResult &rows, const QList<TemplateRowText> &templateRows);
QList<SortLine> LIB_LinesByClassNo(const DbResult &rows);
