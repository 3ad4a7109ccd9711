// The rule on field 092 that every stored import format keeps.

#include "import/ImportFormat.h"
#include "import/frmCataMarcTransFormat.h"

#include <gtest/gtest.h>

namespace {

// Checks the two rules on a format's rows through tables of cases, each comparing a returned
// message with the expected one, where an empty message means the rows are accepted. The first
// table covers strCheckFormat092, which looks at the whole format and the MARC kind. The second
// covers strCheckFormatRows, which looks at the rows one after another according to the kind of
// source file. Neither test needs a database.
TEST(ImportFormatRule, LastRowOfField092NamesTheSubfieldOfTheMarcKind)
{
    const QString missing = QStringLiteral("E092字段必须填写，子字段为a或者b！");
    const QString wrong = QStringLiteral("E092子字段填写错误，请填写Marc格式对应的子字段！");
    // Source name, description and width stay empty because the 092 rule does not depend on them.
    // Here convert comes before entry, the reverse of the helper in the next test; swapped
    // arguments would still compile, since bool and int convert into each other.
    auto row = [](const char *tag, const char *sub, bool convert = true, int entry = 0) {
        return FormatEditRow { {}, {}, {}, QString::fromLatin1(tag), QString::fromLatin1(sub), entry,
            convert };
    };
    // The tag must match exactly, so "92" and "092 " with a trailing space both count as missing.
    // With several 092 rows the last one decides: b then a is refused for CN MARC, a then b
    // passes.
    const struct
    {
        const char *what;
        QVector<FormatEditRow> rows;
        bool cnMarc;
        QString message;
    } cases[] = {
        { "no rows", {}, true, missing },
        { "no 092", { row("200", "a"), row("92", "b"), row("092 ", "b") }, true, missing },
        { "CN MARC b", { row("200", "a"), row("092", "b") }, true, QString() },
        { "CN MARC a", { row("092", "a") }, true, wrong },
        { "US MARC a", { row("092", "a") }, false, QString() },
        { "US MARC b", { row("092", "b") }, false, wrong },
        { "upper case B", { row("092", "B") }, true, wrong },
        { "the later 092 decides", { row("092", "b"), row("092", "a") }, true, wrong },
        { "the later 092 decides, the other way", { row("092", "a"), row("092", "b") }, true, QString() },
        { "not converted still counts", { row("092", "b", false) }, true, QString() },
        { "entry value still counts", { row("092", "b", true, 2) }, true, QString() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strCheckFormat092(c.rows, c.cnMarc), c.message) << c.what;
}

} // namespace

namespace {

TEST(ImportFormatRule, RowChecksOfASaveInRowOrder)
{
    auto row = [](const char *source, const char *width, const char *tag, const char *sub, int entry = 0,
                   bool convert = true) {
        return FormatEditRow { QString::fromUtf8(source), {}, QString::fromLatin1(width),
            QString::fromLatin1(tag), QString::fromLatin1(sub), entry, convert };
    };
    // Which checks apply depends on the kind: a source name is needed for table files, a width of
    // at least 1 for fixed text, so 0.5 fails and 1 passes. A row not converted, or one with an
    // entry value, passes even with a bad or empty tag. In the last case row one lacks a subfield
    // and row two a source name; EQK675 shows that rows are finished in order, not check by check.
    const struct
    {
        const char *what;
        QChar kind;
        QVector<FormatEditRow> rows;
        const char *message;
    } cases[] = {
        { "a table file row needs its source name", kFormatTableFile, { row("", "", "200", "a") }, "EQK673" },
        { "text files do not", kFormatDelimitedText, { row("", "", "200", "a") }, "" },
        { "a tag of two digits", kFormatTableFile, { row("A", "", "20", "a") }, "EQK674" },
        { "a tag of four", kFormatTableFile, { row("A", "", "2000", "a") }, "EQK674" },
        { "no subfield", kFormatTableFile, { row("A", "", "200", "") }, "EQK675" },
        { "a blank subfield", kFormatTableFile, { row("A", "", "200", " ") }, "EQK675" },
        { "a row not taken passes with anything", kFormatTableFile, { row("A", "", "x", "", 0, false) }, "" },
        { "an entry value passes with anything", kFormatTableFile, { row("A", "", "", "", 3) }, "" },
        { "fixed width needs a width", kFormatFixedText, { row("", "", "200", "a") }, "ECF007" },
        { "a width below 1", kFormatFixedText, { row("", "0.5", "200", "a") }, "ECF007" },
        { "a width of 0", kFormatFixedText, { row("", "0", "200", "a") }, "ECF007" },
        { "a width of 1", kFormatFixedText, { row("", "1", "200", "a") }, "" },
        { "other kinds ignore the width", kFormatDelimitedText, { row("", "0", "200", "a") }, "" },
        { "the first failing row speaks", kFormatTableFile,
            { row("A", "", "200", ""), row("", "", "200", "a") }, "EQK675" },
    };
    // Qt treats a null and an empty QString as equal, so "" in the table matches either form of an
    // accepting answer.
    for (const auto &c : cases)
        EXPECT_EQ(strCheckFormatRows(c.kind, c.rows), QString::fromLatin1(c.message)) << c.what;
}

} // namespace
