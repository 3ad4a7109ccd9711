/*
 * Checks how a call text is read into a name and its arguments, and how procedures are found by
 * name. parseCall fills a ParsedCall and returns true, or returns false and leaves an error text
 * that begins with ORA-06550. The lookup test fills a Catalog of its own, so it does not depend on
 * the shared one.
 */
#include "server/Catalog.h"
#include "server/Server.h"

#include <gtest/gtest.h>

TEST(CallParser, ReadsEveryKindOfLiteral)
{
    server::ParsedCall call;
    QString error;
    ASSERT_TRUE(server::parseCall(
        QStringLiteral("Insert_X('O''Brien', 12, -3.5, NULL, '', :OUT1, unistr('\\4E2D'), ' ')"), &call,
        &error))
        << error.toStdString();
    EXPECT_EQ(call.name, "Insert_X");
    // A fatal check, because the lines below index the arguments up to 7.
    ASSERT_EQ(call.args.size(), 8);
    EXPECT_EQ(call.args[0].toString(), "O'Brien");
    EXPECT_EQ(call.args[1].toDouble(), 12.0);
    EXPECT_EQ(call.args[2].toDouble(), -3.5);
    EXPECT_TRUE(call.args[3].isNull());
    EXPECT_TRUE(call.args[4].isNull()); // an empty text is NULL
    // paramNames runs parallel to args, so a placeholder's name stands at the index of its
    // argument.
    EXPECT_EQ(call.paramNames[5], "OUT1");
    EXPECT_EQ(call.args[6].toString(), QString::fromUtf8("中"));
    EXPECT_EQ(call.args[7].toString(), " ");
    // The first number is 2^53 + 1, the smallest positive whole number that a double cannot hold;
    // it fits a 64-bit integer and has to be accepted.
    ASSERT_TRUE(server::parseCall(QStringLiteral("P(9007199254740993, -1e18, 0.5e-300)"), &call, &error))
        << error.toStdString();
    EXPECT_EQ(call.args[1].toDouble(), -1e18);
    ASSERT_TRUE(server::parseCall(QStringLiteral("P"), &call, &error));
    // The same ParsedCall held three arguments a moment ago, so an empty list also shows that each
    // parse starts afresh. The brackets may be left out altogether.
    EXPECT_TRUE(call.args.isEmpty());
    ASSERT_TRUE(server::parseCall(QStringLiteral("P ( )"), &call, &error));
    EXPECT_TRUE(call.args.isEmpty());
}

TEST(CallParser, RefusesMalformedCalls)
{
    // 9223372036854775808 is one more than the largest signed 64-bit integer, and 1e19 is beyond
    // it too, whereas the -1e18 accepted above fits.
    const char *bad[] = {
        "P('unclosed)",
        "P('a' 'b')",
        "P(1,)",
        "P(abc)",
        "P(1",
        "P(1) extra",
        "(1)",
        "P(:)",
        "P(unistr(1))",
        "P(1x2)",
        "P('a');drop table t",
        // numbers that are not finite, or too large for a whole number
        "P(-inf)",
        "P(inf)",
        "P(+inf)",
        "P(-nan)",
        "P(nan)",
        "P(1e300)",
        "P(-1e300)",
        "P(9223372036854775808)",
        "P(1e19)",
    };
    for (const char *text : bad) {
        server::ParsedCall call;
        QString error;
        EXPECT_FALSE(server::parseCall(QString::fromUtf8(text), &call, &error)) << text;
        EXPECT_TRUE(error.startsWith("ORA-06550: ")) << text << " " << error.toStdString();
    }
}

namespace {

TEST(CatalogProcedures, NamesAreFoundWhateverTheirLetterCase)
{
    server::Catalog c;
    // The name has 72 characters, so its first 64 make a different name that must not be found:
    // the whole length has to count.
    const QString longName = QString(70, u'p') + QStringLiteral("_x");
    for (const QString &name : { QStringLiteral("Insert_Marc"), QStringLiteral("SP_reg_marc_number_clock"),
             QString::fromUtf8("Straße_proc"), QString::fromUtf8("名称_proc"), longName })
        c.procedure(name, 1, [](server::ProcContext &) { return true; });
    // STRASSE_PROC finds Straße_proc only if ß and ss compare as equal, which a letter-by-letter
    // change of case would miss. A trailing blank or a shortened name finds nothing.
    const struct
    {
        QString called;
        QString found; // the registered name, empty when none
    } cases[] = {
        { "Insert_Marc", "Insert_Marc" },
        { "INSERT_MARC", "Insert_Marc" },
        { "insert_marc", "Insert_Marc" },
        { "sp_REG_marc_NUMBER_clock", "SP_reg_marc_number_clock" },
        { "SP_reg_marc_number", "" },
        { "Insert_Marc ", "" },
        { QString::fromUtf8("STRASSE_PROC"), QString::fromUtf8("Straße_proc") },
        { QString::fromUtf8("straße_PROC"), QString::fromUtf8("Straße_proc") },
        { QString::fromUtf8("名称_PROC"), QString::fromUtf8("名称_proc") },
        { longName.toUpper(), longName },
        { longName.left(64), "" },
        { "", "" },
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.called.toStdString());
        const server::Procedure *p = c.findProcedure(k.called);
        EXPECT_EQ(p ? p->name : QString(), k.found);
    }
}

} // namespace
