#pragma once
// What the order list by class template reads: the stored templates it offers, the subscriber
// lines of a year without and with a call number, and by class number; and the grid lines made
// of them. No widget here.

#include "foundation/LibDb.h"
#include "foundation/Money.h"
#include "statistics/StatFilters.h"
#include "statistics/StatTemplate.h"

#include "foundation/CodeTables.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <array>
#include <vector>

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
// (its every batch) and call number of its title, a line whose title has no call number once,
// in no order: m_title, call_no, cls_id, location, sub_peri_qty, remark, peri_total_price, the
// call number's record number (NULL when the title has none), kind_no, marc_rec_no.
[[nodiscard]] int intSelectLinesForCallNo(const StatChoice &choice, DbTexts &rows);
// Every subscriber line, in no order: kind_no, m_title, location, sub_peri_qty, remark,
// peri_total_price, marc_rec_no.
[[nodiscard]] int intSelectLinesByClassNo(const StatChoice &choice, DbTexts &rows);

// The rows in the order of their class number (NULL last), then of their record number, texts
// as the engines order them (LIB_CompareCodePoints); rows of equal numbers in the order read.
// The statements leave the order to this: they would sort the whole wide rows.
std::vector<int> LIB_RowsByClassAndRecord(const DbTexts &rows, int kindCol, int recCol);

// The main class of a class number: the whole text under two characters, the first two
// characters when it begins with a digit, else the first one; "未分配分类号" when empty.
QString LIB_MainClassOf(const QString &kindNo);

// The grid lines of a list, kSortColCount texts each. The texts are views into the rows read
// and into the names, numbers and amounts made once for the list, all held here: a list of
// 100,000 lines makes no QString a cell. It moves, and is not copied.
class SortLines
{
public:
    SortLines() = default;
    SortLines(SortLines &&) = default;
    SortLines &operator=(SortLines &&) = default;
    SortLines(const SortLines &) = delete;
    SortLines &operator=(const SortLines &) = delete;

    int size() const { return int(m_lines.size()); }
    QStringView text(int line, int col) const { return m_lines[size_t(line)][size_t(col)]; }

private:
    friend struct SortLinesBuilder;
    friend SortLines LIB_LinesByCallNo(DbTexts rows, const QList<TemplateRowText> &templateRows);
    friend SortLines LIB_LinesByClassNo(DbTexts rows);
    DbTexts m_rows;
    QList<TemplateRowText> m_templateRows;
    StatNameMemo m_subscribers { &strGetLocaName };
    StatNameMemo m_mainClasses { &LIB_MainClassOf };
    QHash<Cents, QString> m_amounts;
    QHash<int, QString> m_counts;
    std::vector<std::array<QStringView, kSortColCount>> m_lines;
};
// The lines of the list by call number from the rows of intSelectLinesForCallNo: those
// without a call number first, then each line placed by intGetTemplateRow through its scheme
// and call number, each part by class and record number (LIB_RowsByClassAndRecord).
SortLines LIB_LinesByCallNo(DbTexts rows, const QList<TemplateRowText> &templateRows);
// The lines of the list by class number from the rows of intSelectLinesByClassNo, by class and
// record number.
SortLines LIB_LinesByClassNo(DbTexts rows);
