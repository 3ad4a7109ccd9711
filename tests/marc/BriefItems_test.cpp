/*
 * Checks the short display texts that strGetBriefItem builds from a MARC record. The record's type
 * letter selects a set of field lists, C, U, c and u standing for sets 0 to 3, and the item number
 * selects a row or the title list. The lists are global, so the fixture saves them, sets known
 * ones before each test and restores them afterwards, while the title tests put in a list of their
 * own for each case. Each test runs in narrow and in wide mode.
 */
#include "MarcTestRecords.h"

#include "marc/BriefItems.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"

#include <gtest/gtest.h>

using namespace marctest;

namespace {

// The position in the list becomes the row number, so the order of the strings matters and a row
// inserted in the middle shifts those after it.
QVector<IdxGroup> groups(const QStringList &lists)
{
    QVector<IdxGroup> out;
    for (const QString &l : lists) {
        IdxGroup g;
        g.FieldList = l;
        out.append(g);
    }
    return out;
}

// Display rows with a different field list in every row, so that an item read
// from the wrong row shows.
class BriefItems : public ::testing::TestWithParam<bool>
{
protected:
    // Held as a member so that the mode lasts for the whole test, SetUp and TearDown included.
    WideMode mode { GetParam() };
    // Copied while the fixture is constructed, which is before SetUp overwrites the globals.
    std::array<QVector<IdxGroup>, 4> savedGroups = g_udtIdxPara1;
    std::array<QStringList, 2> savedTitles = g_strTitleField;

    void SetUp() override
    {
        // Counted from 0, so 700a,701a is row 2, read by items 1 and 11, and 210d is row 10, read
        // by item 8.
        g_udtIdxPara1[0] = groups({ "001", "200a", "700a,701a", "517a", "010a,011a", "330a", "905d", "690a",
            "210c", "225a", "210d" });
        g_udtIdxPara1[1] = groups({ "001", "245a", "100a,700a", "246a", "020a,022a", "520a", "852h", "050a",
            "260b", "490a", "260c" });
        // Five rows only: item 13 still finds row 4, 686a, but item 8 needs row 10 and has to give
        // an empty text.
        g_udtIdxPara1[2] = groups({ "001", "200a", "400a", "500a", "686a" });
        g_udtIdxPara1[3] = groups({ "001", "100a" }); // fewer rows than the items read
        g_strTitleField[0] = QStringList { "200a", "200e", "200h", "200i", "225a" };
        g_strTitleField[1] = QStringList { "245a", "245b" };
    }
    void TearDown() override
    {
        // Other tests in the same program use these globals, so the saved lists are put back.
        g_udtIdxPara1 = savedGroups;
        g_strTitleField = savedTitles;
    }
};

INSTANTIATE_TEST_SUITE_P(Marc, BriefItems, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "wide" : "narrow"; });

// The repeated 010 field and the two a subfields in 690 show how repeats are joined. Field 330 has
// a text that no expected item contains, so reading its row by mistake would show.
const FieldList cnBook = {
    { "001", "012000000001" },
    { "010", "  " + D + "a7-5013-0184-2" },
    { "010", "  " + D + "a7-5013-0185-0" },
    { "200", "1 " + D + "a读者" + D + "f读者杂志社" + D + "e文摘" },
    { "210", "  " + D + "a兰州" + D + "c读者出版集团" + D + "d1981-" },
    { "225", "2 " + D + "a丛书" },
    { "330", "  " + D + "a摘要" },
    { "517", "1 " + D + "a读者文摘" },
    { "690", "  " + D + "aZ89" + D + "a2" },
    { "701", " 0" + D + "a王" },
    { "905", "  " + D + "dZ89/1" },
};

TEST_P(BriefItems, EveryItemReadsItsRow)
{
    const MarcRecord cn = recordOf(cnBook, "C");
    const MarcRecord us = recordOf(
        {
            { "020", "  " + D + "a0-8039-4018-1" },
            { "100", "1 " + D + "aSmith" },
            { "245", "10" + D + "aReading" + D + "bdigest" },
            { "260", "  " + D + "bSage" + D + "c1991" },
            { "490", "0 " + D + "aSeries" },
        },
        "U");
    const MarcRecord au = recordOf({ { "200", " 0" + D + "a鲁迅" }, { "400", " 0" + D + "a周树人" },
                                       { "500", " 0" + D + "a鲁迅纪念" }, { "686", "  " + D + "aI210" } },
        "c");
    const MarcRecord usAu = recordOf({ { "100", "1 " + D + "aTwain, Mark" } }, "u");
    // Items 1 to 8 join repeats with a comma and a blank, while item 13 takes the first value:
    // item 2 gives both numbers from 010, item 13 just 7-5013-0184-2. Numbers that stand for no
    // item, such as -1 and 14, give an empty text.
    const struct
    {
        const MarcRecord *rec;
        int item;
        const char *text;
    } cases[] = {
        { &cn, 0, "读者:文摘.丛书" },
        { &cn, 1, "王" },
        { &cn, 2, "7-5013-0184-2, 7-5013-0185-0" },
        { &cn, 3, "读者出版集团" },
        { &cn, 4, "Z89, 2" },
        { &cn, 5, "读者文摘" },
        { &cn, 6, "丛书" },
        { &cn, 7, "Z89/1" },
        { &cn, 8, "1981-" },
        { &cn, 9, "" },
        { &cn, 10, "读者" },
        { &cn, 11, "王" },
        { &cn, 12, "读者文摘" },
        { &cn, 13, "7-5013-0184-2" },
        { &cn, 14, "" },
        { &cn, -1, "" },
        { &us, 0, "Reading digest" },
        { &us, 1, "Smith" },
        { &us, 2, "0-8039-4018-1" },
        { &us, 3, "Sage" },
        { &us, 6, "Series" },
        { &us, 8, "1991" },
        { &au, 0, "鲁迅" },
        { &au, 10, "鲁迅" },
        { &au, 11, "周树人" },
        { &au, 12, "鲁迅纪念" },
        { &au, 13, "I210" },
        { &au, 8, "" }, // the kind has no row 10
        { &usAu, 0, "Twain, Mark" },
        { &usAu, 11, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.rec->MarcType.toString().toLatin1()) + " item " + std::to_string(c.item));
        g_intFieldPos = 7; // an item starts from reset cursors
        g_intSubfieldPos = 3;
        EXPECT_EQ(strGetBriefItem(*c.rec, c.item), QString::fromUtf8(c.text));
    }
}

TEST_P(BriefItems, CnTitleStatement)
{
    // The subfield code decides the mark in front of it: a blank for a repeated a, a colon for e,
    // a full stop for h, a comma for i. The first piece gets no mark. For a, an empty e and a
    // again, the colon of e stays and the blank of a follows, giving "Title: More".
    const struct
    {
        const char *name;
        QStringList list;
        FieldList fields;
        const char *title;
    } cases[] = {
        { "a, e and h with their marks", { "200a", "200e", "200h" },
            { { "200", "1 " + D + "aTitle" + D + "eOther" + D + "hPart" } }, "Title:Other.Part" },
        { "an unlisted subfield is passed over", { "200a", "200h" },
            { { "200", "1 " + D + "aTitle" + D + "eOther" + D + "hPart" } }, "Title.Part" },
        { "field order, not list order", { "200h", "200a" }, { { "200", "1 " + D + "aTitle" + D + "hPart" } },
            "Title.Part" },
        { "repeated a after a blank, second 200 unused", { "200a" },
            { { "200", "1 " + D + "aOne" + D + "aTwo" }, { "200", "1 " + D + "aThree" } }, "One Two" },
        { "first subfield e has no leading mark", { "200a", "200e" }, { { "200", "1 " + D + "eOther" } },
            "Other" },
        { "i after a comma", { "200a", "200i" }, { { "200", "1 " + D + "a期刊" + D + "i增刊" } },
            "期刊,增刊" },
        { "other specs follow after a full stop", { "200a", "225a", "200e" },
            { { "200", "1 " + D + "aTitle" + D + "eOther" }, { "225", "2 " + D + "aSeries" },
                { "225", "2 " + D + "aMore" } },
            "Title:Other.Series.More" },
        { "no 200 field", { "200a", "225a" }, { { "225", "2 " + D + "aSeries" } }, "Series" },
        { "empty subfield keeps its mark", { "200a", "200e" },
            { { "200", "1 " + D + "aTitle" + D + "e" + D + "aMore" } }, "Title: More" },
        { "nothing listed found", { "200a" }, { { "001", "x" } }, "" },
        { "empty list", {}, { { "200", "1 " + D + "aTitle" } }, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set 0 is the one used for type C; TearDown restores the list after the last case.
        g_strTitleField[0] = c.list;
        EXPECT_EQ(strGetBriefItem(recordOf(c.fields, "C"), 0), QString::fromUtf8(c.title));
    }
}

TEST_P(BriefItems, UsTitleStatement)
{
    // Unlike the CN title, this one follows the list and not the field: each entry collects its
    // subfields from all 245 fields before the next entry starts. With 245a before 245b, the
    // values One, Sub, Two and Three come out as "One Two Three Sub", joined by blanks.
    const struct
    {
        const char *name;
        QStringList list;
        FieldList fields;
        const char *title;
    } cases[] = {
        { "every a, then every b", { "245a", "245b" },
            { { "245", "10" + D + "aOne" + D + "bSub" + D + "aTwo" }, { "245", "10" + D + "aThree" } },
            "One Two Three Sub" },
        { "list order decides", { "245b", "245a" }, { { "245", "10" + D + "aMain" + D + "bSub" } },
            "Sub Main" },
        { "missing spec adds nothing", { "245a", "245p", "245b" },
            { { "245", "10" + D + "aMain" + D + "bSub" } }, "Main Sub" },
        { "no 245", { "245a" }, { { "100", "1 " + D + "aSmith" } }, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_strTitleField[1] = c.list;
        EXPECT_EQ(strGetBriefItem(recordOf(c.fields, "U"), 0), QString::fromUtf8(c.title));
    }
}

} // namespace
