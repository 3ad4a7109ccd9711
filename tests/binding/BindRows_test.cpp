// The search's hidden tables read their cells as the result table they stand for reads them: a
// text as read (a NULL one empty), a number as a double (a NULL one the whole number 0), a cell
// the search made as its text, a cell of an empty column or outside the table invalid; each row
// through its own issue row, order line and copy row.

#include "binding/BindingData.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

platform::TextResultColumn texts(std::initializer_list<const char *> values)
{
    platform::TextResultColumn c;
    for (const char *v : values)
        v ? c.appendText(QString::fromUtf8(v)) : c.appendNull();
    return c;
}

platform::TextResultColumn numbers(std::initializer_list<std::optional<double>> values)
{
    platform::TextResultColumn c(true);
    for (const std::optional<double> &v : values)
        v ? c.appendNumber(*v) : c.appendNull();
    return c;
}

DbTexts result(std::vector<platform::TextResultColumn> columns)
{
    DbTexts t;
    t.rows = columns.front().size();
    for (size_t i = 0; i < columns.size(); ++i)
        t.fields.append(platform::FieldInfo { QStringLiteral("c%1").arg(i) });
    t.columns = std::move(columns);
    return t;
}

TEST(BindRows, EachCellReadsAsItsResultTableCell)
{
    auto read = std::make_shared<BindRead>();
    read->Issues = result({ texts({ "甲", nullptr, "丙" }), numbers({ 2.5, std::nullopt, 7 }) });
    read->Lines.push_back(result({ texts({ "线一" }), numbers({ 12 }) }));
    read->Lines.push_back(result({ texts({ "线二", "线三" }), numbers({ std::nullopt, 30.25 }) }));
    read->Copies = result({ texts({ "L1", "L2" }) });
    BindRows t;
    t.rowCount = 3;
    t.Read = read;
    // rows 0..2 are issue rows 2, 1, 0 with lines (1,1), (0,0), (1,0)
    t.IssueRow = { 2, 1, 0 };
    t.Line = { { 1, 1 }, { 0, 0 }, { 1, 0 } };
    // and copy rows 1, 0, 1
    t.CopyRow = { 1, 0, 1 };
    t.Columns = { { BindColumnSource::Issue, 0 }, { BindColumnSource::Issue, 1 },
        { BindColumnSource::Line, 0 }, { BindColumnSource::Line, 1 }, { BindColumnSource::Made, 0 }, {},
        { BindColumnSource::Copy, 0 } };
    t.Made = { { QStringLiteral("m0"), QStringLiteral("m1"), QString() } };

    struct Case
    {
        int col, row;
        const char *text;
        QVariant value;
    };
    const Case cases[] = {
        { 0, 0, "丙", QStringLiteral("丙") },
        { 0, 1, "", QString() }, // a NULL text
        { 0, 2, "甲", QStringLiteral("甲") },
        { 1, 0, "7", 7.0 },
        { 1, 1, "0", 0 }, // a NULL number: the whole number 0
        { 1, 2, "2.5", 2.5 },
        { 2, 0, "线三", QStringLiteral("线三") },
        { 2, 1, "线一", QStringLiteral("线一") },
        { 2, 2, "线二", QStringLiteral("线二") },
        { 3, 0, "30.25", 30.25 },
        { 3, 1, "12", 12.0 },
        { 3, 2, "0", 0 },
        { 4, 0, "m0", QStringLiteral("m0") },
        { 4, 2, "", QString() },
        { 5, 0, "", QVariant() }, // an empty column
        { 6, 0, "L2", QStringLiteral("L2") },
        { 6, 1, "L1", QStringLiteral("L1") },
        { 6, 2, "L2", QStringLiteral("L2") },
        { 7, 0, "", QVariant() }, // past the columns
        { -1, 0, "", QVariant() },
        { 0, 3, "", QVariant() }, // past the rows
        { 0, -1, "", QVariant() },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << k.col << "," << k.row);
        EXPECT_EQ(t.text(k.col, k.row), QString::fromUtf8(k.text));
        const QVariant v = t.value(k.col, k.row);
        EXPECT_EQ(v.metaType(), k.value.metaType());
        EXPECT_EQ(v, k.value);
    }
}

} // namespace
