/*
 * Tests how LIB_GetSysPara finds a parameter by number and which type it returns, without a
 * database. Each test puts a hand-built table into the global g_varSysPara, asks for numbers, and
 * compares kind and content through expectValue. A Restore object puts the global back at the end.
 */
#include "foundation/SysPara.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The parameter table as the loader leaves it: two text columns, code and value.
DbResult paraTable(const std::vector<std::pair<QString, QString>> &rows)
{
    // Cells are addressed as data[column][row]. Row 0 holds the column names, row 1 the column
    // types, and the values start at row 2. Two parameters thus fill rows 0 to 3 of the five
    // allocated.
    DbResult t;
    t.rowCount = int(rows.size());
    t.colCount = 2;
    t.data.resize(3);
    for (auto &col : t.data)
        col.resize(t.rowCount + 3);
    t.data[0][0] = QStringLiteral("sys_para_code");
    t.data[1][0] = QStringLiteral("sys_para_value");
    t.data[0][1] = t.data[1][1] = int(dbText);
    for (int r = 0; r < t.rowCount; ++r) {
        t.data[0][r + 2] = rows[size_t(r)].first;
        t.data[1][r + 2] = rows[size_t(r)].second;
    }
    return t;
}

// Copies the global when it is made and writes it back when the scope ends, also when an ASSERT
// leaves the test early. It must therefore be declared before the table is replaced.
struct Restore
{
    DbResult saved = g_varSysPara;
    ~Restore() { g_varSysPara = saved; }
};

// What a converted value is: its kind and its content.
enum Kind { Text, Truth, Number, Integer, Empty };

// Only the field that belongs to the kind is compared: text for Text, value for Truth, Number and
// Integer, and neither for Empty.
struct Case
{
    int number;
    const char *stored; // nullptr: no row for the number
    Kind kind;
    const char *text; // Text
    double value; // Truth (0/1), Number, Integer
};

// The type is checked before the content, because QVariant converts freely: a bool true would also
// pass as the number 1. A failed ASSERT ends only this call, so the remaining cases are still
// tested.
void expectValue(const QVariant &v, const Case &c)
{
    const std::string label = std::to_string(c.number) + " stored " + (c.stored ? c.stored : "(none)");
    switch (c.kind) {
    case Text:
        ASSERT_EQ(v.typeId(), QMetaType::QString) << label;
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.text)) << label;
        break;
    case Truth:
        ASSERT_EQ(v.typeId(), QMetaType::Bool) << label;
        EXPECT_EQ(v.toBool(), c.value != 0) << label;
        break;
    case Number:
        ASSERT_EQ(v.typeId(), QMetaType::Double) << label;
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << label;
        break;
    case Integer:
        ASSERT_EQ(v.typeId(), QMetaType::Int) << label;
        EXPECT_EQ(v.toInt(), int(c.value)) << label;
        break;
    case Empty:
        EXPECT_FALSE(v.isValid()) << label;
        EXPECT_EQ(v.toString(), QString()) << label;
        break;
    }
}

// The number asked for decides the conversion, not the stored text: "1" is true for 3 but would
// stay text for 1. Number 28 even changes type, giving "5" for " 5 " but the integer -1 for blanks
// alone.
TEST(SysPara, ConversionByNumber)
{
    const Case cases[] = {
        // truth values: only "1" is true
        { 3, "1", Truth, "", 1 },
        { 4, "0", Truth, "", 0 },
        { 7, "Y", Truth, "", 0 },
        { 11, " 1", Truth, "", 0 }, // not trimmed
        { 39, "1", Truth, "", 1 },
        { 40, "", Truth, "", 0 },
        { 29, " 1 ", Truth, "", 1 }, // trimmed first
        { 29, "2", Truth, "", 0 },
        // numbers: the leading number of the text, 0 without one
        { 5, "12.5", Number, "", 12.5 },
        { 6, "30分钟", Number, "", 30 },
        { 8, "abc", Number, "", 0 },
        { 9, "", Number, "", 0 },
        { 10, " -3", Number, "", -3 },
        { 12, "1e2", Number, "", 100 },
        // 14: before the first comma; 142: between the first and the second
        { 14, "A,B,C", Text, "A", 0 },
        { 142, "A,B,C", Text, "B", 0 },
        { 14, "A", Text, "A", 0 },
        { 142, "A", Text, "", 0 },
        { 142, "A,B", Text, "B", 0 },
        { 142, ",,C", Text, "", 0 },
        // 20: never empty, underscores read as blanks
        { 20, "_", Text, " ", 0 },
        { 20, "/", Text, "/", 0 },
        { 20, "", Text, " ", 0 },
        { 20, "a_b_", Text, "a b ", 0 },
        { 22, "  x y  ", Text, "x y", 0 },
        { 28, " 5 ", Text, "5", 0 },
        { 28, "   ", Integer, "", -1 },
        // anything else as stored
        { 1, "  图书馆", Text, "  图书馆", 0 },
        { 73, "00000", Text, "00000", 0 },
        { 99, "1.0.1", Text, "1.0.1", 0 },
    };
    Restore restore;
    for (const Case &c : cases) {
        // Number 142 has no row of its own; it is the second part of row 14, so "A,B,C" stored
        // under 14 gives "B".
        const int row = c.number == 142 ? 14 : c.number;
        // The row for code 2 stands first, so the search has to pass over a row that does not
        // match.
        g_varSysPara = paraTable({ { QStringLiteral("2"), QStringLiteral("other") },
            { QString::number(row), QString::fromUtf8(c.stored) } });
        expectValue(LIB_GetSysPara(c.number), c);
        if (c.number != 142)
            expectValue(LIB_ConvertSysPara(c.number, QString::fromUtf8(c.stored)), c);
    }
}

// The table is loaded but lacks the number. Numbers with a conversion then give their typed
// default, such as false for 3, 0 for 5 and -1 for 28, while numbers read as stored give an
// invalid QVariant.
TEST(SysPara, NumberWithoutRow)
{
    const Case cases[] = {
        { 3, nullptr, Truth, "", 0 },
        { 29, nullptr, Truth, "", 0 },
        { 5, nullptr, Number, "", 0 },
        { 20, nullptr, Text, " ", 0 },
        { 28, nullptr, Integer, "", -1 },
        { 14, nullptr, Text, "", 0 },
        { 142, nullptr, Text, "", 0 },
        { 22, nullptr, Text, "", 0 },
        { 1, nullptr, Empty, "", 0 },
        { 99, nullptr, Empty, "", 0 },
    };
    Restore restore;
    g_varSysPara = paraTable({ { QStringLiteral("2"), QStringLiteral("x") } });
    for (const Case &c : cases)
        expectValue(LIB_GetSysPara(c.number), c);
}

// Codes count by their leading number: "099" and "99" are both 99, where the earlier row wins, "
// 7" is 7 and "9x" is 9. Number 90 matches none of them.
TEST(SysPara, RowsAreFoundByTheirNumericValueFirstRowFirst)
{
    Restore restore;
    g_varSysPara = paraTable({
        { QStringLiteral("099"), QStringLiteral("first") },
        { QStringLiteral("99"), QStringLiteral("second") },
        { QStringLiteral(" 7"), QStringLiteral("1") },
        { QStringLiteral("9x"), QStringLiteral("nine") },
    });
    EXPECT_EQ(LIB_GetSysPara(99).toString(), QStringLiteral("first"));
    EXPECT_EQ(LIB_GetSysPara(7).toBool(), true);
    EXPECT_EQ(LIB_GetSysPara(9).toDouble(), 0); // "nine" has no number
    EXPECT_FALSE(LIB_GetSysPara(90).isValid());
}

// Without a loaded table the conversions are skipped: 28 gives an empty string here, but -1 when a
// table is loaded and only the row is absent.
TEST(SysPara, NotLoadedGivesEmptyText)
{
    Restore restore;
    g_varSysPara = DbResult();
    for (int number : { 1, 3, 5, 20, 28, 142 }) {
        const QVariant v = LIB_GetSysPara(number);
        EXPECT_EQ(v.typeId(), QMetaType::QString) << number;
        EXPECT_EQ(v.toString(), QString()) << number;
    }
}

} // namespace
