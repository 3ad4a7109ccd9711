/*
 * Checks two ways of getting at MARC index data. The first part builds records from field lists
 * and reads each subfield spec twice, through MarcFieldsByTag and through repeated calls of
 * strGetSubfieldValue, and expects equal lists, so the cursor walk serves as the reference. It
 * runs once in narrow and once in wide mode. The last test fills the global group table by hand
 * and asks blnIdxGrpStopword about it between changes, so it must put the table back when done.
 */
#include "MarcTestRecords.h"

#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcIndex.h"

#include <gtest/gtest.h>

using namespace marctest;

namespace {

class FieldsByTag : public ::testing::TestWithParam<bool>
{
protected:
    // Set from the test parameter while the fixture is built, so the mode already holds when the
    // test body makes its records.
    WideMode mode { GetParam() };
};

INSTANTIATE_TEST_SUITE_P(Marc, FieldsByTag, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "wide" : "narrow"; });

// What the cursor walk of strGetSubfieldValue gives, call after call.
QStringList walkedValues(const MarcRecord &rec, const QString &spec)
{
    // The cursor lives outside the record, so a walk has to start with a reset or it would go on
    // from where an earlier walk stopped.
    strResetMarcPos();
    QStringList out;
    // An empty result ends the walk whatever its cause, so nothing behind it is collected. The
    // limit of 50 calls keeps a cursor that fails to move on from hanging the test.
    for (int guard = 0; guard < 50; ++guard) {
        const QString v = strGetSubfieldValue(rec, spec);
        if (v.isEmpty())
            break;
        out << v;
    }
    return out;
}

QStringList sortedValues(const MarcRecord &rec, const QString &spec)
{
    const MarcFieldsByTag fields(rec);
    MarcFieldsByTag::Values values;
    fields.subfieldValues(spec, values);
    QStringList out;
    // The values are views, so they are turned into strings of their own while rec and fields are
    // still alive.
    for (QStringView v : values)
        out << v.toString();
    return out;
}

TEST_P(FieldsByTag, GiveTheValuesOfTheCursorWalk)
{
    const FieldList mixed = {
        { "001", "012000000001" },
        { "005", "20260101" },
        { "606", "0 " + sub('a', "综合性期刊") + sub('x', "研究") },
        { "200", "1 " + sub('a', "  Title  ") + sub('a', "Second") + sub('e', "Other") },
        { "010", "  " + sub('a', "7-5013-0184-2") + sub('d', "CNY12.00") },
        { "606", "0 " + sub('a', "Periodicals") + sub('a', "Ｆｕｌｌ－ｗｉｄｔｈ") },
        { "200", "1 " + sub('a', "中文题名") },
        { "005", "20260202" },
        { "701", " 0" + sub('a', "Wang") + sub('4', "著") },
        { "00A", "  " + sub('a', "lettered tag") },
        { "0-1", "  " + sub('a', "control by its tag") },
        { "1-1", "  " + sub('a', "data by its tag") },
        { "330", "  " + sub('a', QString(300, QChar(0x6587))) },
        { "510", "1 " + sub(char(0xE4), "odd code") + sub('a', "after") },
    };
    // Shapes at the edge of the format: empty subfields before filled ones, fields without the
    // wanted code, delimiters with no code, a field of indicators alone and one with no content at
    // all.
    const FieldList awkward = {
        { "200", "1 " + sub('a', "") + sub('a', "Hidden") },
        { "200", "1 " + sub('b', "NoA") },
        { "200", "1 " + sub('a', "Third") + D },
        { "200", "1 " + D + D + "aJoined" + sub('a', "Fourth") },
        { "300", "  " + sub('a', "One") },
        { "300", "  " },
        { "300", "  " + sub('a', "Three") },
        { "005", "" },
        { "005", "later" },
        { "210", "  " + D },
        { "210", "  " + sub('a', "after a bare delimiter") },
        { "215", "  " + sub('a', "a") + sub('a', "b") + sub('a', "c") },
        { "216", "  aNo delimiter" },
        { "217", "  " + sub('a', "x") + sub('a', "") + sub('a', "y") },
        { "217", "  " + sub('a', "z") },
    };
    // The letter š has no GBK form, so these fields are compared in wide mode only.
    const FieldList wideOnly = {
        { "245",
            "10" + sub('a', QStringLiteral("Caf\u00E9 cre\u0300me \u0416\u0443\u0440\u043D\u0430\u043B")) },
        { "245", "10" + sub('a', QStringLiteral("\u0161koda")) },
    };
    // Besides plain tag and code pairs, the specs include blanks around the spec, a tag without a
    // code, a tag with two codes, tags absent from the records, and empty or blank specs.
    const QStringList specs = {
        "001a",
        "0011",
        "005a",
        "200a",
        " 200a ",
        "200e",
        "200b",
        "200",
        "200ae",
        "606a",
        "606x",
        "606z",
        "999a",
        "701a",
        "7014",
        "00Aa",
        "010d",
        "330a",
        "300a",
        "210a",
        "215a",
        "216a",
        "217a",
        QStringLiteral("510") + QChar(0xE4),
        "510a",
        "245a",
        "",
        "    ",
    };
    for (const FieldList *fields : { &mixed, &awkward, &wideOnly }) {
        if (fields == &wideOnly && !GetParam())
            continue;
        // The list is recognised by its address; the wide one gets MARC type U, the others C.
        const MarcRecord rec = recordOf(*fields, fields == &wideOnly ? "U" : "C");
        for (const QString &spec : specs)
            EXPECT_EQ(sortedValues(rec, spec), walkedValues(rec, spec)) << '"' << spec.toStdString() << '"';
    }
}

TEST_P(FieldsByTag, KeepRepeatedFieldsInRecordOrder)
{
    const MarcRecord rec = recordOf({
        { "606", "0 " + sub('a', "first") },
        { "200", "1 " + sub('a', "title") },
        { "606", "0 " + sub('a', "second") + sub('a', "third") },
        { "100", "  " + sub('a', "x") },
        { "606", "0 " + sub('a', "fourth") },
    });
    EXPECT_EQ(sortedValues(rec, "606a"), QStringList({ "first", "second", "third", "fourth" }));
    const MarcFieldsByTag fields(rec);
    EXPECT_TRUE(fields.hasTag(u"606"));
    EXPECT_TRUE(fields.hasTag(u"100"));
    EXPECT_FALSE(fields.hasTag(u"101"));
    // A blank in the third place must not work as a wildcard or a prefix match for 606.
    EXPECT_FALSE(fields.hasTag(u"60 "));
}

TEST(IdxGroupStopword, FollowsTheGroupsAsTheyAreNow)
{
    // The whole table is copied here and put back by the last line. The checks between are EXPECT,
    // which do not leave the function, so the restore is reached even when one fails.
    const auto saved = g_udtIdxPara0;
    const auto group = [](const char *code, int flag) {
        IdxGroup g;
        g.Code = QString::fromLatin1(code);
        g.StopwordFlag = flag;
        return g;
    };
    g_udtIdxPara0[0] = { group("01", 1), group("02", 0), IdxGroup(), group("03", 2), group("01", 0) };
    g_udtIdxPara0[1] = { group("09", 1) };
    const struct
    {
        const char *code;
        bool flag;
    } cases[] = {
        { "01", true }, // the first group of a code counts
        { "02", false },
        { "03", false }, // only the flag 1 asks for stopwords
        { "09", false }, // a group of another MARC kind
        { "04", false },
        { "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(blnIdxGrpStopword(QString::fromLatin1(c.code)), c.flag) << c.code;
    // The table is changed in place and asked again at once, so an answer remembered from the loop
    // above would fail here.
    g_udtIdxPara0[0][1].StopwordFlag = 1;
    EXPECT_TRUE(blnIdxGrpStopword(QStringLiteral("02")));
    g_udtIdxPara0[0][0].Code = QStringLiteral("05");
    EXPECT_TRUE(blnIdxGrpStopword(QStringLiteral("05")));
    EXPECT_FALSE(blnIdxGrpStopword(QStringLiteral("01"))); // now the later group of 01
    g_udtIdxPara0[0].clear();
    EXPECT_FALSE(blnIdxGrpStopword(QStringLiteral("02")));
    g_udtIdxPara0 = saved;
}

} // namespace
