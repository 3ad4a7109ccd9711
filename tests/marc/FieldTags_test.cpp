/*
 * Checks the lookups by tag: the name of a field, whether it is a control field and whether it is
 * a fixed field. The fixture writes a few entries straight into the global tables, so no file is
 * read. Name and fixed-field lookups take their kind from the record's MarcType and search that
 * kind's table up to its count, while the control-tag check needs the tag alone. The tables are
 * emptied after each test.
 */
#include "marc/CataBaseParam.h"
#include "marc/FieldTags.h"

#include <gtest/gtest.h>

namespace {

// Field descriptions and fixed fields of the two bibliographic kinds; one slot
// past each count holds a tag that must not be found.
class FieldTags : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setInfo(0, 0, "001", "记录标识号");
        setInfo(0, 1, "200", "题名与责任说明");
        setInfo(0, 2, "999", "beyond the count");
        // Set to 2 although three slots are filled, which puts 999 in the slot just past the valid
        // ones.
        g_intFieldInfoCnt[0] = 2;
        setInfo(1, 0, "245", "Title Statement");
        g_intFieldInfoCnt[1] = 1;
        g_udtFixField[0][0].Tag = QStringLiteral("100");
        g_udtFixField[0][1].Tag = QStringLiteral("110");
        g_udtFixField[0][2].Tag = QStringLiteral("135");
        g_intFixFieldCnt[0] = 2;
        g_udtFixField[1][0].Tag = QStringLiteral("008");
        g_intFixFieldCnt[1] = 1;
    }
    // Empties the four kinds completely and does not bring back what was there before. It may run
    // twice in a row, as the last test needs.
    void TearDown() override
    {
        for (int k = 0; k < 4; ++k) {
            for (auto &info : g_udtFieldInfo[k])
                info = FieldInfo();
            for (auto &fix : g_udtFixField[k])
                fix = FixFieldDef();
            g_intFieldInfoCnt[k] = 0;
            g_intFixFieldCnt[k] = 0;
        }
    }
    static void setInfo(int kind, int slot, const char *tag, const char *name)
    {
        g_udtFieldInfo[kind][slot].Tag = QString::fromLatin1(tag);
        g_udtFieldInfo[kind][slot].Name = QString::fromUtf8(name);
    }
    // Sets the type and leaves the rest of the record at its defaults, as the lookups under test
    // are steered by the type.
    static MarcRecord ofType(const char *marcType)
    {
        MarcRecord rec;
        rec.MarcType = marcType;
        return rec;
    }
};

TEST_F(FieldTags, NamesComeFromTheRecordsKindOrTheFallback)
{
    // An unknown tag gives a fallback that depends on the type: one text for C and c, another for
    // U and u, and an empty string for a blank or unknown type. Upper and lower case are different
    // types, so "c" does not find the names stored for "C".
    const struct
    {
        const char *marcType;
        const char *tag;
        const char *name;
    } cases[] = {
        { "C", "200", "题名与责任说明" },
        { "C", "001", "记录标识号" },
        { "C", "999", "非Marc字段" }, // stored past the count
        { "C", "20", "非Marc字段" }, // a two-character tag is no prefix match
        { "C", "200 ", "非Marc字段" }, // no trimming
        { "C", "245", "非Marc字段" }, // a US MARC tag is not looked up for CN MARC
        { "U", "245", "Title Statement" },
        { "U", "200", "*No Marc*" },
        { "c", "200", "非Marc字段" }, // the authority kinds have no descriptions
        { "u", "245", "*No Marc*" },
        { " ", "200", "题名与责任说明" }, // a blank type reads as kind 0
        { " ", "999", "" },
        { "x", "245", "" },
    };
    for (const auto &c : cases) {
        // The cases share one EXPECT, so the trace adds type and tag to a failure, for example
        // C/200.
        SCOPED_TRACE(std::string(c.marcType) + "/" + c.tag);
        EXPECT_EQ(strGetFieldName(QString::fromLatin1(c.tag), ofType(c.marcType)), QString::fromUtf8(c.name));
    }
}

TEST_F(FieldTags, ControlTags)
{
    // The control tags form a fixed set and not a range: 003 and 009 are outside it although their
    // neighbours are in.
    const struct
    {
        const char *tag;
        bool control;
    } cases[] = {
        { "HDR", true },
        { "001", true },
        { "002", true },
        { "004", true },
        { "005", true },
        { "008", true },
        { "003", false },
        { "009", false },
        { "010", false },
        { "100", false },
        { "00A", false }, // compared as text, not as a number
        { "hdr", false },
        { "   ", false },
        { " ", false },
        { "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(blnIsControlTag(QString::fromLatin1(c.tag)), c.control) << '"' << c.tag << '"';
}

TEST_F(FieldTags, FixedFieldsOfTheRecordsKind)
{
    // The tag must match in full and within the kind of the record: 008 is fixed for U and not for
    // C, and "100 " with a blank is not found.
    const struct
    {
        const char *marcType;
        const char *tag;
        bool fixed;
    } cases[] = {
        { "C", "100", true },
        { "C", "110", true },
        { "C", "135", false }, // stored past the count
        { "C", "200", false },
        { "C", "100 ", false },
        { "C", "008", false },
        { "U", "008", true },
        { "U", "100", false },
        { "c", "100", false },
        { "u", "008", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.marcType) + "/" + c.tag);
        EXPECT_EQ(blnIsFixField(QString::fromLatin1(c.tag), ofType(c.marcType)), c.fixed);
    }
}

TEST_F(FieldTags, NothingLoadedGivesTheFallbacks)
{
    // Clears what SetUp filled, so both lookups run against counts of 0; gtest calls TearDown
    // again afterwards.
    TearDown();
    EXPECT_EQ(strGetFieldName(QStringLiteral("200"), ofType("C")), QStringLiteral("非Marc字段"));
    EXPECT_FALSE(blnIsFixField(QStringLiteral("100"), ofType("C")));
}

} // namespace
