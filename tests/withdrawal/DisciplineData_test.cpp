// The rules of the subject navigation that need no database: where a discipline code hangs
// in the tree, and whether a class number falls under a class list.

#include "withdrawal/DisciplineData.h"

#include <gtest/gtest.h>

namespace {

DbResult disciplineRows(const QList<QStringList> &rows)
{
    DbResult r;
    r.rowCount = int(rows.size());
    r.colCount = 5;
    r.data.resize(6);
    for (auto &col : r.data)
        col.resize(rows.size() + 3);
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < 5; ++c)
            r.data[c][i + 2] = rows[i].value(c);
    return r;
}

QStringList treeOf(const DbResult &rows)
{
    QStringList out;
    for (const DisciplineNode &n : disciplineTree(rows))
        out << n.parentKey + u'>' + n.key + u'=' + n.text + (n.ticked ? QStringLiteral("[x]") : QString());
    return out;
}

TEST(DisciplineTree, EachCodeHangsUnderTheLastNodeOneLevelUpOrUnderTheRoot)
{
    const DbResult rows = disciplineRows({
        { "000001", "前无四位", "1" }, // before any 4-character code
        { "0001", "前无两位", "0" }, // before any 2-character code
        { "01", "理学", "1" },
        { "0101", "数学", "0" },
        { "010101", "代数", "1" },
        { "0102", "物理", "0" },
        { "015", "三位", "1" }, // other lengths have no node
        { "02", "工学", "0" },
        { "020101", "机械", "0" }, // the 4-character node added last is 0102
        { "0201", "土木", "1" },
        { "1", "一位", "1" },
        { "0201010", "七位", "1" },
    });
    EXPECT_EQ(treeOf(rows),
        QStringList({ ">W=期刊学科导航", "W>T000001=前无四位[x]", "W>S0001=前无两位", "W>R01=理学[x]",
            "R01>S0101=数学", "S0101>T010101=代数[x]", "R01>S0102=物理", "W>R02=工学", "S0102>T020101=机械",
            "R02>S0201=土木[x]" }));
    EXPECT_EQ(strDisciplineCode(QStringLiteral("T010101")), "010101");
    EXPECT_EQ(strDisciplineCode(kDisciplineRootKey), "");
    EXPECT_EQ(treeOf(disciplineRows({})), QStringList({ ">W=期刊学科导航" }));
}

TEST(DisciplineClassList, ItemsAreSplitAtCommasAndRangesTakeNumbersOfTheirLowerBoundsLength)
{
    const struct
    {
        const char *number;
        const char *list;
        bool matches;
    } cases[] = {
        { "TP35", "TP31~TP39,R5", true },
        { "TP31", "TP31~TP39,R5", true },
        { "TP39", "TP31~TP39,R5", true },
        { "TP315", "TP31~TP39,R5", false }, // five characters against four
        { "TP3", "TP31~TP39,R5", false },
        { "TP4", "TP31~TP39,R5", false },
        { "R5", "TP31~TP39,R5", true },
        { "R51", "TP31~TP39,R5", false },
        { "tp35", "TP31~TP39,R5", false }, // compared by character codes
        { "R5", "TP31~TP39, R5", false }, // items are not trimmed
        { "R5", "R5,", true },
        { "X1", "A1,B2,X1", true }, // the last item
        { "B1", "A1~C1,Z", true },
        { "D1", "A1~C1", false },
        { "TP31~TP39", "TP31~TP39", true }, // an item equal to the number
        { "TP35", "", false },
        { "TP35", "TP39~TP31", false }, // a reversed range takes nothing
        { "TP35", "~TP39", false }, // an empty lower bound takes only an empty number
        { "TP35", "TP31~", false },
        { "58.5", "58.1~58.9", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(blnClassInList(QString::fromUtf8(c.number), QString::fromUtf8(c.list)), c.matches)
            << c.number << " in " << c.list;
}

TEST(DisciplineClassList, ARecordBelongsByItsClcNumberOrFailingThatByItsSlcNumber)
{
    const DbResult disciplines = disciplineRows({
        { "01", "计算机", "1", "TP31~TP39,R5", "" },
        { "02", "生物", "1", "Q", "58.1~58.9" },
        { "0201", "植物", "1", "", "ABC" },
        { "03", "空表", "1", "", "" },
    });
    const struct
    {
        const char *clc;
        const char *slc;
        QStringList codes;
    } cases[] = {
        { "TP35", "", { "01" } },
        { "Q1", "58.5", { "02" } }, // by the SLC number only
        { "TP35", "58.5", { "01", "02" } },
        { "", "abc", {} }, // the SLC number compared as stored
        { "", "ABC", { "0201" } },
        { "Z", "Z", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(disciplinesOfClasses({ QString::fromUtf8(c.clc), QString::fromUtf8(c.slc) }, disciplines),
            c.codes)
            << c.clc << "/" << c.slc;
}

} // namespace
