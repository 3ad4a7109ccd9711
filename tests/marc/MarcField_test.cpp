/*
 * Checks how MARC records are read and edited, mostly with tables of small records whose expected
 * values stand beside them. Reads go through two global cursors, g_intFieldPos and
 * g_intSubfieldPos, so a test resets or sets them before a walk and then checks where the walk
 * left them. Edits change a record in place; the result is compared field by field, and
 * expectConsistent then checks that directory, data area and leader still agree in GBK bytes. The
 * last tests lay records out again or add fields, and compare reads of the edited record with
 * reads of a copy that works out its offsets anew. Tests on BothModes run twice, once narrow and
 * once wide.
 */
#include "MarcTestRecords.h"

#include "foundation/ErrorState.h"
#include "marc/MarcField.h"
#include "marc/MarcRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace marctest;

namespace {

// Turns a record into tag and text pairs that compare with ==. The tag comes from the directory
// and the text through the entry's place in the data area, so a wrong start or length shows up as
// a wrong field text.
FieldList fieldsOf(const MarcRecord &rec)
{
    FieldList out;
    for (int i = 0; i < rec.FieldCount; ++i)
        out.emplace_back(rec.Directory[i].Tag.toString(), marcdata::fieldText(rec, i));
    return out;
}

// Directory, data area and leader agree with each other and with the fields.
void expectConsistent(const MarcRecord &rec)
{
    // The loop indexes Directory up to FieldCount, so a mismatch has to stop here. ASSERT_EQ
    // returns from this function only; the calling test goes on.
    ASSERT_EQ(rec.Directory.size(), rec.FieldCount);
    qint64 start = 0;
    for (int i = 0; i < rec.FieldCount; ++i) {
        const MarcDirEntry &e = rec.Directory[i];
        // Fields must lie in directory order without gaps: each start is the sum of the lengths
        // before it. A record read with its data in another order fails this until an edit has
        // laid it out again.
        EXPECT_EQ(e.Start, start) << "entry " << i;
        // Lengths count GBK bytes plus one for the field terminator. "1 ", delimiter, "a" and two
        // Chinese characters make 2 + 1 + 1 + 4 + 1 = 9, although the text has only six
        // characters.
        EXPECT_EQ(codec::gbkLength(marcdata::fieldText(rec, i)) + 1, e.Length) << "entry " << i;
        start += e.Length;
    }
    // The base address is the 24-character leader, 12 characters for each directory entry and the
    // directory's terminator. Three fields give 24 + 36 + 1 = 61.
    const qint64 base = 24 + 12 * rec.FieldCount + 1;
    EXPECT_EQ(marcdata::leaderNumber(rec, 12), base);
    // After the loop start holds the length of all the fields, so the record length is the base
    // address, that sum and one byte for the record terminator.
    EXPECT_EQ(marcdata::leaderNumber(rec, 0), base + start + 1);
    const QString text = strMarcToIso(rec);
    EXPECT_EQ(codec::gbkLength(text), base + start + 1);
    EXPECT_TRUE(text.endsWith(QString(QChar(0x1E)) + QChar(0x1D)) || rec.FieldCount == 0);
    MarcRecord back;
    // The round trip proves that the written directory can be read back, which the sums above
    // can't show on their own.
    ASSERT_EQ(intIsoToMarc(text, back), 0);
    EXPECT_EQ(fieldsOf(back), fieldsOf(rec));
}

// Runs each TEST_P once for each mode; the parameter is true for wide.
class BothModes : public ::testing::TestWithParam<bool>
{
protected:
    // a refused edit leaves its reason for the caller; the next test starts without one
    void TearDown() override { LIB_ClearRunError(); }
    // As a member it is built before the test body and destroyed after TearDown, so the mode
    // covers the whole test.
    WideMode mode { GetParam() };
};

// The lambda names the instances, as in Marc/BothModes.Edits/wide, so a failure tells which mode
// it belongs to. The names must be unique and may not contain blanks.
INSTANTIATE_TEST_SUITE_P(Marc, BothModes, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "wide" : "narrow"; });

// --- reads --------------------------------------------------------------------

const FieldList sample = {
    { "001", "012000000001" },
    { "010", "  " + D + "a7-5013-0184-2" + D + "dCNY12.00" },
    { "200", "1 " + D + "aTitle" + D + "aSecond" + D + "eOther" },
    { "210", "  " + D + "a兰州" + D + "c读者出版集团" },
    { "606", "0 " + D + "a综合性期刊" },
    { "606", "0 " + D + "aPeriodicals" },
    { "700", " 0" + D + "aWang" },
    { "701", " 0" + D + "aLi" },
};

// strGetField searches from the cursor and leaves it one past the field it found: the first 606 is
// entry 4, so the cursor becomes 5. A miss leaves it at the field count, 8 here. strGetFieldNext
// leaves the cursor on the field it found, so asking again gives the same field.
TEST_P(BothModes, FieldReadsMoveTheFieldCursor)
{
    const MarcRecord rec = recordOf(sample);
    strResetMarcPos();
    EXPECT_EQ(g_intFieldPos, 0);
    EXPECT_EQ(g_intSubfieldPos, 1);
    EXPECT_EQ(strGetField(rec, "606"), "0 " + D + "a综合性期刊");
    EXPECT_EQ(g_intFieldPos, 5);
    EXPECT_EQ(strGetField(rec, "606"), "0 " + D + "aPeriodicals");
    EXPECT_EQ(strGetField(rec, "606"), QString());
    EXPECT_EQ(g_intFieldPos, 8);

    strResetMarcPos();
    EXPECT_EQ(strGetFieldNext(rec, "210"), "  " + D + "a兰州" + D + "c读者出版集团");
    EXPECT_EQ(g_intFieldPos, 3);
    EXPECT_EQ(strGetFieldNext(rec, "210"), "  " + D + "a兰州" + D + "c读者出版集团");
    EXPECT_EQ(strGetField(rec, "001"), QString()); // behind the cursor
}

// Calls strGetSubfieldValue with the same spec until it returns an empty value. Since empty also
// means the end, a caller can't tell an empty subfield from a finished walk; in the "Hidden" row
// the empty first value makes the walk skip the rest of that field.
TEST_P(BothModes, SubfieldWalks)
{
    const struct
    {
        const char *name;
        FieldList fields;
        // A spec is a three-character tag and a one-character subfield code; blanks around it
        // don't count.
        const char *spec;
        QStringList values;
    } cases[] = {
        { "repeated subfield in one field", sample, "200a", { "Title", "Second" } },
        { "repeated field", sample, "606a", { "综合性期刊", "Periodicals" } },
        { "Chinese values", sample, "210c", { "读者出版集团" } },
        { "absent subfield", sample, "200z", {} },
        { "absent field", sample, "999a", {} },
        { "control field whole whatever the code", sample, "001a", { "012000000001" } },
        { "blanks around the tag and code", sample, " 200e ", { "Other" } },
        { "empty subfield leaves its field",
            { { "200", "1 " + D + "a" + D + "aHidden" }, { "200", "1 " + D + "aNext" } }, "200a",
            { "Next" } },
        { "a tag with a letter after 00 is a data field", { { "00A", "  " + D + "aX" + D + "bY" } }, "00Ab",
            { "Y" } },
        { "delimiter last in the field", { { "200", "1 " + D + "aT" + D } }, "200a", { "T" } },
        { "delimiter last, no code after it", { { "200", "1 " + D + "aT" + D } }, "200b", {} },
        { "walk ends at a field without subfields",
            { { "300", "  " + D + "aOne" }, { "300", "  " }, { "300", "  " + D + "aThree" } }, "300a",
            { "One" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MarcRecord rec = recordOf(c.fields);
        strResetMarcPos();
        QStringList got;
        // Bounds a walk that never returns an empty value. Ten values match no row, so such a walk
        // fails the comparison below instead of hanging.
        for (int guard = 0; guard < 10; ++guard) {
            const QString v = strGetSubfieldValue(rec, QString::fromUtf8(c.spec));
            if (v.isEmpty())
                break;
            got << v;
        }
        EXPECT_EQ(got, c.values);
        // The tags compare as text, so "00A" is greater than "009" and counts as a data field.
        // Control fields are left out because their walk doesn't reset the cursors.
        if (QString::fromUtf8(c.spec).trimmed().left(3) > QLatin1String("009")) {
            EXPECT_EQ(g_intFieldPos, 0); // a data-field walk run to its end leaves the cursors reset
            EXPECT_EQ(g_intSubfieldPos, 1);
        }
        // A control-field walk has left the cursor past the last field, where the next look-up
        // would find nothing without this reset.
        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldAll(rec, QString::fromUtf8(c.spec)), c.values.join(QStringLiteral(", ")));
    }
}

// A spec of three, five, no or one character is refused before the cursors are touched. They start
// at 3 and 4, since a reset to 0 and 1 would otherwise go unnoticed.
TEST_P(BothModes, WrongSpecLengthLeavesTheCursors)
{
    const MarcRecord rec = recordOf(sample);
    for (const char *spec : { "200", "200aa", "", "2" }) {
        g_intFieldPos = 3;
        g_intSubfieldPos = 4;
        EXPECT_EQ(strGetSubfieldValue(rec, QString::fromLatin1(spec)), QString()) << spec;
        EXPECT_EQ(g_intFieldPos, 3);
        EXPECT_EQ(g_intSubfieldPos, 4);
    }
}

// With eight fields the failed second read leaves the cursor at 9. The record does have a 200a,
// yet the next read misses it because the search starts behind the last field.
TEST(MarcRead, ControlFieldWalkRunsPastTheEnd)
{
    const MarcRecord rec = recordOf(sample);
    strResetMarcPos();
    EXPECT_EQ(strGetSubfieldValue(rec, "001x"), "012000000001");
    EXPECT_EQ(strGetSubfieldValue(rec, "001x"), QString());
    EXPECT_EQ(g_intFieldPos, rec.FieldCount + 1);
    EXPECT_EQ(strGetSubfieldValue(rec, "200a"), QString()); // until the next reset
}

// strGetSubfieldOfField takes the field with its indicators and gives the first match without
// using a cursor. An empty subfield b and an absent z both give an empty string.
TEST(MarcRead, SubfieldsOfAFieldText)
{
    const QString field = "1 " + D + "aTitle" + D + "b" + D + "aTwo" + D + "cEnd";
    const struct
    {
        const char *code;
        const char *first;
    } cases[] = { { "a", "Title" }, { "b", "" }, { "c", "End" }, { "z", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(strGetSubfieldOfField(field, c.code), QString::fromLatin1(c.first)) << c.code;

    // This text starts at the first delimiter, without indicators. Positions count from 1: "Title"
    // fills 3 to 7 and the next delimiter is at 8, while "Two" begins at 12 and has no delimiter
    // after it, so the cursor goes to 12 + 2 = 14. The third call finds nothing from there and
    // leaves the cursor alone.
    const QString body = D + "aTitle" + D + "b" + D + "aTwo";
    g_intSubfieldPos = 1;
    EXPECT_EQ(strGetNextSubfieldOfField(body, "a"), "Title");
    EXPECT_EQ(g_intSubfieldPos, 8); // on the delimiter after the value
    EXPECT_EQ(strGetNextSubfieldOfField(body, "a"), "Two");
    EXPECT_EQ(g_intSubfieldPos, 14); // start of the value + 2
    EXPECT_EQ(strGetNextSubfieldOfField(body, "a"), QString());
    EXPECT_EQ(g_intSubfieldPos, 14);
}

// Indicators are dropped, each delimiter with its code becomes one blank, and the ends are
// trimmed. Blanks inside values stay: "7-5013 " keeps its own trailing blank beside the one put in
// for the next subfield, hence the two blanks in the second row.
TEST(MarcRead, FieldToText)
{
    const struct
    {
        QString field;
        const char *text;
    } cases[] = {
        { "1 " + D + "aAlpha" + D + "bBeta", "Alpha Beta" },
        { "  " + D + "a 7-5013 " + D + "dCNY12.00 ", "7-5013  CNY12.00" },
        { "  ", "" },
        { QString(), "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strFieldToText(c.field), QString::fromLatin1(c.text)) << c.text;
}

// Specs in a list are tried from the left and the first that gives a value ends the search. That
// is why strGetAllValues returns "Wang" and not "Wang, Li" for the full record: it joins the
// values of one spec, not those of the whole list.
TEST(MarcRead, SpecLists)
{
    const MarcRecord full = recordOf(sample);
    const MarcRecord no700 = recordOf({ sample[2], sample[7] });
    const MarcRecord only200 = recordOf({ { "200", "1 " + D + "aT" + D + "fAuthor" } });
    const struct
    {
        const char *name;
        const MarcRecord *rec;
        // Comma-separated specs; one of three characters, such as "010", stands for the whole
        // field turned into text.
        const char *list;
        const char *first;
        const char *all;
    } cases[] = {
        { "first spec that gives a value", &full, "700a,701a,200f", "Wang", "Wang" },
        { "second spec", &no700, "700a,701a,200f", "Li", "Li" },
        { "third spec", &only200, "700a,701a,200f", "Author", "Author" },
        { "whole field as text", &full, "010", "7-5013-0184-2 CNY12.00", "7-5013-0184-2 CNY12.00" },
        { "all values joined", &full, "200a", "Title", "Title, Second" },
        { "nothing found", &full, "999a,998", "", "" },
        { "blank list", &full, "  ", "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 5 lies behind fields 010 and 200, so their rows would come out empty if the
        // look-up went on from the cursor.
        g_intFieldPos = 5; // each look-up starts from a reset cursor
        EXPECT_EQ(strGetFirstValue(*c.rec, QString::fromLatin1(c.list)), QString::fromUtf8(c.first));
        g_intFieldPos = 5;
        EXPECT_EQ(strGetAllValues(*c.rec, QString::fromLatin1(c.list)), QString::fromUtf8(c.all));
    }
}

// An eight-character spec reads a field embedded in a linking field: "4611200a" is tag 461, then
// the "1" that opens an embedded field, embedded tag 200 and code a. An embedded 001 has no
// indicators or codes, so its data follows the tag directly and is returned whole.
TEST_P(BothModes, EmbeddedFields)
{
    const FieldList fields = {
        { "200", "1 " + D + "aMain" },
        { "461", " 0" + D + "1001" + "012000000009" + D + "1200" + "1 " + D + "aSeries" + D + "vNo. 4" },
        { "461", " 0" + D + "1200" + "1 " + D + "a丛书" },
    };
    const MarcRecord cn = recordOf(fields, "C");
    // The same fields built with "U" give nothing for the eight-character spec, so embedded fields
    // are looked up only for some records.
    const MarcRecord us = recordOf(fields, "U");
    EXPECT_EQ(strGetFirstValue(cn, "4611200a"), "Series");
    EXPECT_EQ(strGetFirstValue(cn, "4611001a"), "012000000009");
    EXPECT_EQ(strGetFirstValue(cn, "4611200v"), "No. 4");
    EXPECT_EQ(strGetFirstValue(us, "4611200a"), QString());
    strResetMarcPos();
    EXPECT_EQ(strGetNextSubfield(cn, "4611200a"), "Series");
    EXPECT_EQ(strGetNextSubfield(cn, "4611200a"), "丛书");
    EXPECT_EQ(strGetNextSubfield(cn, "4611200a"), QString());
    EXPECT_EQ(g_intFieldPos, 0);
}

// The walk takes matching embedded fields within one linking field first, then goes on to the next
// field with the same tag. An embedded field that matches the tag but lacks the code ends its
// linking field, so "Hidden" is passed over and "Next" is found. A linking field with only
// indicators ends the whole walk.
TEST_P(BothModes, EmbeddedFieldWalk)
{
    const struct
    {
        const char *name;
        FieldList fields;
        const char *spec;
        QStringList values;
    } cases[] = {
        { "later embedded fields of the same linking field",
            { { "461", " 0" + D + "1200" + "1 " + D + "aOne" + D + "1200" + "1 " + D + "aTwo" } }, "4611200a",
            { "One", "Two" } },
        { "an embedded field without the code ends its linking field",
            { { "461", " 0" + D + "1200" + "1 " + D + "eOther" + D + "1200" + "1 " + D + "aHidden" },
                { "462", " 0" + D + "1200" + "1 " + D + "aNot this tag" },
                { "461", " 0" + D + "1200" + "1 " + D + "aNext" } },
            "4611200a", { "Next" } },
        { "embedded control field whole",
            { { "461", " 0" + D + "1001" + "CAL012" + D + "1200" + "1 " + D + "aT" } }, "4611001x",
            { "CAL012" } },
        { "linking field without the embedded tag", { { "461", " 0" + D + "1210" + "  " + D + "aPlace" } },
            "4611200a", {} },
        { "linking field of indicators only",
            { { "461", " 0" }, { "461", " 0" + D + "1200" + "1 " + D + "aLate" } }, "4611200a", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MarcRecord rec = recordOf(c.fields);
        strResetMarcPos();
        QStringList got;
        for (int guard = 0; guard < 10; ++guard) {
            const QString v = strGetNextSubfield(rec, QString::fromLatin1(c.spec));
            if (v.isEmpty())
                break;
            got << v;
        }
        EXPECT_EQ(got, c.values);
        EXPECT_EQ(g_intFieldPos, 0); // a walk run to its end leaves the cursors reset
        EXPECT_EQ(g_intSubfieldPos, 1);
        // value(0) gives an empty string for an empty list, so rows that expect nothing need no
        // special handling.
        EXPECT_EQ(strGetFirstValue(rec, QString::fromLatin1(c.spec)), c.values.value(0));
    }
}

// --- edits --------------------------------------------------------------------

struct EditCase
{
    const char *name;
    FieldList before;
    std::function<int(MarcRecord &)> edit;
    // 0 for an edit that was carried out, which includes deleting a tag the record doesn't have;
    // -1 for an index outside the directory.
    int result;
    // For a refused edit this is the same list as before, which shows that nothing was changed.
    FieldList after;
};

// Each row builds a new record, edits it once and checks the return value, the fields and the
// record's own numbers. Positions at the start, middle and end are covered separately because a
// change in length moves only the starts of the fields after it.
TEST_P(BothModes, Edits)
{
    const FieldList three = { { "001", "a1" }, { "200", "1 " + D + "a题名" }, { "300", "  " + D + "aNote" } };
    const EditCase cases[] = {
        { "add to an empty record", {},
            [](MarcRecord &r) { return intAddField(r, MakeField("001", "", "x")); }, 0, { { "001", "x" } } },
        { "add at the end", three,
            [](MarcRecord &r) { return intAddField(r, MakeField("210", "  ", D + "a北京")); }, 0,
            { three[0], three[1], three[2], { "210", "  " + D + "a北京" } } },
        { "replace the first", three,
            [](MarcRecord &r) { return intReplaceField(r, 0, MakeField("001", "", "longer001")); }, 0,
            { { "001", "longer001" }, three[1], three[2] } },
        { "replace the middle with Chinese", three,
            [](MarcRecord &r) {
                // The stored field grows from 9 bytes to 2 + 2 + 8 + 2 + 4 + 1 = 19, so the start
                // of the following 300 has to move from 12 to 22. Counting characters instead of
                // bytes would give a wrong start.
                return intReplaceField(r, 1, MakeField("200", "1 ", D + "a中文题名" + D + "e副题"));
            },
            0, { three[0], { "200", "1 " + D + "a中文题名" + D + "e副题" }, three[2] } },
        { "replace the last, new tag", three,
            [](MarcRecord &r) { return intReplaceField(r, 2, MakeField("330", "  ", "")); }, 0,
            { three[0], three[1], { "330", "  " } } },
        { "replace outside the directory", three,
            [](MarcRecord &r) { return intReplaceField(r, 3, MakeField("330", "  ", "")); }, -1, three },
        { "delete the first", three, [](MarcRecord &r) { return intDeleteField(r, "001"); }, 0,
            { three[1], three[2] } },
        { "delete the middle", three, [](MarcRecord &r) { return intDeleteField(r, "200"); }, 0,
            { three[0], three[2] } },
        { "delete the last", three, [](MarcRecord &r) { return intDeleteField(r, "300"); }, 0,
            { three[0], three[1] } },
        { "delete every repeat", { { "005", "1" }, { "200", "  " + D + "aT" }, { "005", "2" } },
            [](MarcRecord &r) { return intDeleteField(r, "005"); }, 0, { { "200", "  " + D + "aT" } } },
        { "delete an absent tag", three, [](MarcRecord &r) { return intDeleteField(r, "999"); }, 0, three },
        { "delete the first by index", three, [](MarcRecord &r) { return intDeleteFieldAt(r, 0); }, 0,
            { three[1], three[2] } },
        { "delete one of the repeats by index",
            { { "005", "1" }, { "200", "  " + D + "a中" }, { "005", "2" } },
            [](MarcRecord &r) { return intDeleteFieldAt(r, 1); }, 0, { { "005", "1" }, { "005", "2" } } },
        { "delete the last by index", three, [](MarcRecord &r) { return intDeleteFieldAt(r, 2); }, 0,
            { three[0], three[1] } },
        { "delete outside the directory", three, [](MarcRecord &r) { return intDeleteFieldAt(r, 3); }, -1,
            three },
        { "delete before the directory", three, [](MarcRecord &r) { return intDeleteFieldAt(r, -1); }, -1,
            three },
        { "delete from a record without fields", {}, [](MarcRecord &r) { return intDeleteField(r, "001"); },
            0, {} },
        { "set a new subfield field", three, [](MarcRecord &r) { return intSetSubfield(r, "101a", "chi"); },
            0, { three[0], three[1], three[2], { "101", "  " + D + "achi" } } },
        { "set an existing subfield", three,
            [](MarcRecord &r) { return intSetSubfield(r, "200a", "新题名"); }, 0,
            { three[0], { "200", "1 " + D + "a新题名" }, three[2] } },
        { "set the first occurrence only", { { "200", "1 " + D + "aOne" + D + "bX" + D + "aTwo" } },
            [](MarcRecord &r) { return intSetSubfield(r, "200a", "1"); }, 0,
            { { "200", "1 " + D + "a1" + D + "bX" + D + "aTwo" } } },
        { "set a missing code in an existing field", three,
            [](MarcRecord &r) { return intSetSubfield(r, "200e", "副"); }, 0,
            { three[0], { "200", "1 " + D + "a题名" + D + "e副" }, three[2] } },
        { "set to empty", three, [](MarcRecord &r) { return intSetSubfield(r, "300a", ""); }, 0,
            { three[0], three[1], { "300", "  " + D + "a" } } },
        { "sort, equal tags keep their order",
            { { "200", "1 " + D + "aA" }, { "001", "x" }, { "200", "1 " + D + "aB" },
                { "010", "  " + D + "a1" } },
            [](MarcRecord &r) { return intSortFields(r); }, 0,
            { { "001", "x" }, { "010", "  " + D + "a1" }, { "200", "1 " + D + "aA" },
                { "200", "1 " + D + "aB" } } },
        { "move 001 to the front", { { "005", "t" }, { "200", "1 " + D + "a名" }, { "001", "x" } },
            [](MarcRecord &r) { return intMove001First(r); }, 0,
            { { "001", "x" }, { "005", "t" }, { "200", "1 " + D + "a名" } } },
        { "move without 001", three.size() ? FieldList { three[1], three[2] } : FieldList {},
            [](MarcRecord &r) { return intMove001First(r); }, 0, { three[1], three[2] } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec = recordOf(c.before);
        EXPECT_EQ(c.edit(rec), c.result);
        EXPECT_EQ(fieldsOf(rec), c.after);
        // Runs after refused edits too, since a half-done change could leave the fields readable
        // but the leader or the directory wrong.
        expectConsistent(rec);
    }
}

TEST_P(BothModes, AddFieldLeaderArithmetic)
{
    // Ten fields, record length 500: base 145, data 355 bytes.
    FieldList ten;
    for (int i = 0; i < 9; ++i)
        ten.emplace_back("300", "  " + D + "a" + QString(30, u'x'));
    // The nine fields above take 35 bytes each with their terminators, 315 in all. This one takes
    // 39, and the record terminator brings the data area to 355.
    ten.emplace_back("300", "  " + D + "a" + QString(34, u'y'));
    MarcRecord rec = recordOf(ten);
    ASSERT_EQ(rec.Leader.mid(0, 5), "00500");
    ASSERT_EQ(rec.Leader.mid(12, 5), "00145");
    const MarcField twenty = MakeField("500", "  ", D + "a" + QString(15, u'z')); // 20 bytes stored
    EXPECT_EQ(intAddField(rec, twenty), 0);
    // A new field costs its 20 bytes and a 12-byte directory entry: 500 + 32 = 532. Only the entry
    // moves the base address, from 145 to 157.
    EXPECT_EQ(rec.Leader.mid(0, 5), "00532");
    EXPECT_EQ(rec.Leader.mid(12, 5), "00157");
    EXPECT_EQ(rec.Leader.mid(5, 7), "nam0 22");
    // The new field takes the place of the record terminator, which moves behind it, so its start
    // is one less than the old length of the data area.
    EXPECT_EQ(rec.Directory[10].Start, 355 - 1);
    EXPECT_EQ(rec.Directory[10].Length, 20);

    MarcRecord big = recordOf(ten);
    // Only the leader's number is raised; the data stays short. Adding 32 would give 100012, which
    // doesn't fit the five digits of the record length, so the edit must be refused on that number
    // alone.
    marcdata::setLeaderNumber(big, 0, 99980);
    const MarcRecord before = big;
    EXPECT_EQ(intAddField(big, twenty), -1);
    EXPECT_EQ(big.Leader, before.Leader);
    EXPECT_EQ(big.Data, before.Data);
    EXPECT_EQ(big.FieldCount, 10);
}

// A field made by intSetSubfield goes to the end of the directory, not to its place in tag order,
// so 101 follows 200. Once 210 stands behind it, lengthening the value from "chi" to "english"
// must move the start of 210 by four bytes, from 16 to 20.
TEST_P(BothModes, SetSubfieldShiftsLaterStarts)
{
    MarcRecord rec = recordOf({ { "001", "x" }, { "200", "1 " + D + "aT" } });
    intSetSubfield(rec, "101a", "chi");
    ASSERT_EQ(rec.FieldCount, 3);
    EXPECT_EQ(rec.Directory[2].Tag, "101");
    intAddField(rec, MakeField("210", "  ", D + "a北京"));
    const qint32 start210 = rec.Directory[3].Start;
    intSetSubfield(rec, "101a", "english");
    EXPECT_EQ(rec.Directory[3].Start, start210 + 4);
    strResetMarcPos();
    EXPECT_EQ(strGetSubfieldValue(rec, "101a"), "english");
    strResetMarcPos();
    EXPECT_EQ(strGetSubfieldValue(rec, "210a"), "北京");
    expectConsistent(rec);
}

// Both 005 fields go in one call, and with them two directory entries of 12 bytes: the base
// address falls from 73 to 49.
TEST_P(BothModes, DeleteLowersTheBaseAddress)
{
    MarcRecord rec = recordOf({ { "001", "x" }, { "005", "1" }, { "200", "1 " + D + "aT" }, { "005", "2" } });
    const qint64 base = marcdata::leaderNumber(rec, 12);
    intDeleteField(rec, "005");
    EXPECT_EQ(marcdata::leaderNumber(rec, 12), base - 24);
}

TEST(MarcEdit, Move001FirstLeavesTheDataAloneWhenItIsFirst)
{
    // Directory order 001, 200 but the data area holds 200 first.
    const QString text = QStringLiteral("00060nam0 2200049   450 001000300007200000700000") + QChar(0x1E)
        + "1 " + D + "aAb" + QChar(0x1E) + "x1" + QChar(0x1E) + QChar(0x1D);
    MarcRecord rec;
    ASSERT_EQ(intIsoToMarc(text, rec), 0);
    const QString data = rec.Data;
    // 001 is already the first directory entry, so the data area is left as read even though its
    // entry still points to byte 7, behind field 200.
    intMove001First(rec);
    EXPECT_EQ(rec.Data, data);
    intSortFields(rec); // rebuilds in directory order
    EXPECT_NE(rec.Data, data);
    EXPECT_EQ(fieldsOf(rec), (FieldList { { "001", "x1" }, { "200", "1 " + D + "aAb" } }));
    // Holds only after the sort: before it the first entry started at 7 instead of 0.
    expectConsistent(rec);
}

// Reads through what the record knows of its data match reads that find every offset afresh.
void expectReadsAsFresh(const MarcRecord &rec)
{
    MarcRecord fresh = rec;
    // A copied QString shares its characters with the source. The copy gets characters of its own
    // before it is told that its data changed, so that its offsets are found without help from the
    // original.
    fresh.Data.detach();
    marcdata::dataChanged(fresh);
    EXPECT_EQ(marcdata::gbkLengthOfData(rec), codec::gbkLength(rec.Data));
    for (int i = 0; i < rec.FieldCount; ++i)
        EXPECT_EQ(marcdata::fieldText(rec, i), marcdata::fieldText(fresh, i)) << "field " << i;
    // Goes over each byte offset up to and including the end, so offsets in the middle of a
    // double-byte character are compared as well.
    for (qint64 at = 0; at <= codec::gbkLength(rec.Data); ++at)
        ASSERT_EQ(marcdata::dataIndex(rec, at), marcdata::dataIndex(fresh, at)) << "offset " << at;
}

// An ISO text whose directory is given as it stands, lengths and starts in GBK bytes.
QString isoWithDirectory(const std::vector<std::tuple<QString, int, int>> &entries, const QString &data)
{
    // An entry is a three-character tag, four digits of length and five of start: 210, 9 and 12
    // become "210000900012". Nothing is checked against the data, so a test can describe fields
    // that overlap, leave gaps or cut characters.
    QString dir;
    for (const auto &[tag, length, start] : entries)
        dir += tag + QString::number(length).rightJustified(4, u'0')
            + QString::number(start).rightJustified(5, u'0');
    const qint64 base = 24 + dir.size() + 1;
    // The caller's data already contains its field and record terminators, so none is added to the
    // length.
    const qint64 total = base + codec::gbkLength(data);
    return QString::number(total).rightJustified(5, u'0') + "nam0 22"
        + QString::number(base).rightJustified(5, u'0') + "   450 " + dir + QChar(0x1E) + data;
}

// An edit that lays the data out again copies each field by its directory entry. A cut at the end
// of a field keeps the whole character: length 7 ends inside the second Chinese character, and all
// 8 bytes are kept. A start inside a character moves to the next one and the length counts from
// there: start 17 and length 4 take bytes 18 to 21, which include the record terminator, so that
// row ends in two of them.
TEST(MarcEdit, LayingOutAgainCutsFieldsAsBefore)
{
    WideMode wide(true);
    const QString F(QChar(0x1E)), R(QChar(0x1D));
    const QString f200 = "1 " + D + "a书名" + F; // 9 bytes
    const QString f210 = "  " + D + "a兰州" + F; // 9 bytes
    const QString f300 = "  " + D + "a中文" + F; // 9 bytes
    const struct
    {
        const char *name;
        std::vector<std::tuple<QString, int, int>> dir;
        QString data;
        std::function<int(MarcRecord &)> edit;
        QString laidOut;
        // New starts in the order of the new directory, each the sum of the bytes laid out before
        // it.
        QVector<qint32> starts;
    } cases[] = {
        { "001 moved to the front of fields stored out of order",
            { { "210", 9, 12 }, { "200", 9, 0 }, { "001", 3, 9 } },
            f200 + QStringLiteral("x1") + F + f210 + R, [](MarcRecord &r) { return intMove001First(r); },
            QStringLiteral("x1") + F + f210 + f200 + R, { 0, 3, 12 } },
        { "sorted, Chinese only", { { "300", 9, 0 }, { "200", 9, 9 } }, f300 + f200 + R,
            [](MarcRecord &r) { return intSortFields(r); }, f200 + f300 + R, { 0, 9 } },
        { "a field ending inside a character keeps all of it", { { "200", 7, 0 }, { "001", 3, 9 } },
            f200 + QStringLiteral("x1") + F + R, [](MarcRecord &r) { return intMove001First(r); },
            QStringLiteral("x1") + F + "1 " + D + "a书名" + R, { 0, 3 } },
        { "a field starting inside a character", { { "001", 3, 0 }, { "300", 4, 17 }, { "200", 9, 3 } },
            QStringLiteral("x1") + F + f200 + f300 + R, [](MarcRecord &r) { return intSortFields(r); },
            QStringLiteral("x1") + F + f200 + QStringLiteral("文") + F + R + R, { 0, 3, 12 } },
        { "bytes no field covers are dropped", { { "200", 9, 4 }, { "001", 3, 13 } },
            QStringLiteral("ab中") + f200 + QStringLiteral("x1") + F + R,
            [](MarcRecord &r) { return intMove001First(r); }, QStringLiteral("x1") + F + f200 + R, { 0, 3 } },
        { "ASCII only", { { "200", 6, 0 }, { "001", 3, 6 } },
            "1 " + D + "aT" + F + QStringLiteral("x1") + F + R,
            [](MarcRecord &r) { return intMove001First(r); },
            QStringLiteral("x1") + F + "1 " + D + "aT" + F + R, { 0, 3 } },
        { "no 001 to move, laid out in directory order", { { "210", 9, 9 }, { "200", 9, 0 } },
            f200 + f210 + R, [](MarcRecord &r) { return intMove001First(r); }, f210 + f200 + R, { 0, 9 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec;
        ASSERT_EQ(intIsoToMarc(isoWithDirectory(c.dir, c.data), rec), 0);
        EXPECT_EQ(c.edit(rec), 0);
        EXPECT_EQ(rec.Data, c.laidOut);
        QVector<qint32> starts;
        for (const MarcDirEntry &e : rec.Directory)
            starts << e.Start;
        EXPECT_EQ(starts, c.starts);
        expectReadsAsFresh(rec);
    }
}

TEST(MarcEdit, ReadsAfterAnAddedFieldMatchFreshReads)
{
    WideMode wide(true);
    // Two runs of double-byte characters with two single-byte ones between them: 192 characters in
    // 382 bytes. Offsets behind "ab" can't be found by halving the byte count.
    const QString longChinese
        = QString(150, QChar(0x4E66)) + QStringLiteral("ab") + QString(40, QChar(0x3002));
    const FieldList chinese
        = { { "001", "x1" }, { "200", "1 " + D + "a" + longChinese }, { "210", "  " + D + "a兰州" } };
    const FieldList ascii = { { "001", "x1" }, { "200", "1 " + D + "a" + QString(100, u't') } };
    const struct
    {
        const char *name;
        FieldList fields;
        bool fromFile; // else from the stored text
        MarcField added;
    } cases[] = {
        { "Chinese record, long Chinese field", chinese, false,
            MakeField("300", "  ", D + "a" + longChinese) },
        { "Chinese record read from a file", chinese, true, MakeField("300", "  ", D + "a" + longChinese) },
        { "Chinese record, short ASCII field", chinese, false, MakeField("001", QString(), "0000000001") },
        { "ASCII record, ASCII field", ascii, false, MakeField("001", QString(), "0000000001") },
        { "ASCII record, Chinese field", ascii, false, MakeField("300", "  ", D + "a中文") },
        { "ASCII record read from a file, Chinese field", ascii, true, MakeField("300", "  ", D + "a中文") },
        { "ASCII record read from a file, ASCII field", ascii, true, MakeField("300", "  ", D + "aT") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec;
        // A record can come from GBK bytes or from text already decoded; reads after an added
        // field must be right for both.
        if (c.fromFile) {
            ASSERT_EQ(intIsoBytesToMarc(codec::toGbk(isoText(c.fields)), IsoEncoding::Gbk, rec), 0);
        } else {
            ASSERT_EQ(intIsoToMarc(isoText(c.fields), rec), 0);
        }
        strResetMarcPos();
        ASSERT_FALSE(strGetField(rec, "200").isEmpty()); // reads make the record's index
        // Must follow the read above: the point is that offsets already known stay right when the
        // data grows, also when an ASCII record receives its first double-byte characters.
        ASSERT_EQ(intAddField(rec, c.added), 0);
        expectReadsAsFresh(rec);
        expectConsistent(rec);
        // Both field lists already begin with 001, so there is nothing to bring forward; the call
        // must still return 0 and leave later reads correct.
        ASSERT_EQ(intMove001First(rec), 0);
        expectReadsAsFresh(rec);
        expectConsistent(rec);
    }
}

} // namespace
