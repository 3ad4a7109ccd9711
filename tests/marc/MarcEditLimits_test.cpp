#include "MarcTestRecords.h"
#include "foundation/ErrorState.h"
#include "marc/MarcField.h"

#include <gtest/gtest.h>

namespace {

// An edit that would overflow a field or the record is refused, leaves the record
// as it was, and leaves the reason for the caller's error report.
TEST(MarcEditLimits, RefusedEditsSayWhy)
{
    const QString huge(10000, u'x');
    const struct
    {
        const char *name;
        std::function<int(MarcRecord &)> edit;
    } cases[] = {
        { "subfield value too long", [&](MarcRecord &r) { return intSetSubfield(r, "200a", huge); } },
        { "replacing field too long",
            [&](MarcRecord &r) {
                return intReplaceField(r, 1, MakeField("200", "1 ", marctest::sub('a', huge)));
            } },
        { "new field too long", [&](MarcRecord &r) { return intAddField(r, MakeField("300", "  ", huge)); } },
        { "no such field",
            [&](MarcRecord &r) { return intReplaceField(r, 7, MakeField("300", "  ", "x")); } },
    };
    for (bool wide : { false, true }) {
        marctest::WideMode mode(wide);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            MarcRecord rec = marctest::recordOf(
                { { "001", "x1" }, { "200", "1 " + marctest::sub('a', QStringLiteral("题名")) } });
            const MarcRecord before = rec;
            LIB_ClearErrState();
            LIB_ClearRunError();
            EXPECT_EQ(c.edit(rec), -1);
            EXPECT_FALSE(g_strRunErrDesc.isEmpty());
            EXPECT_EQ(rec.Data, before.Data);
            EXPECT_EQ(rec.Leader, before.Leader);
            EXPECT_EQ(rec.FieldCount, before.FieldCount);
        }
    }
    LIB_ClearErrState();
    LIB_ClearRunError();
}

} // namespace

namespace {

// Field reads of a wide record after edits that keep the data area's length but move
// its byte offsets (a double-byte value replaced by as many single-byte characters).
TEST(MarcWideReads, FieldsReadRightAfterEveryKindOfEdit)
{
    marctest::WideMode mode(true);
    const QString D = marctest::D;
    const struct
    {
        const char *name;
        std::function<int(MarcRecord &)> edit;
    } cases[] = {
        { "same length, fewer bytes", [](MarcRecord &r) { return intSetSubfield(r, "200a", "ab"); } },
        { "same length, more bytes", [](MarcRecord &r) { return intSetSubfield(r, "300a", "注释"); } },
        { "field added", [&D](MarcRecord &r) { return intAddField(r, MakeField("100", "  ", D + "a中")); } },
        { "field deleted", [](MarcRecord &r) { return intDeleteField(r, "200"); } },
        { "sorted", [](MarcRecord &r) { return intSortFields(r); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fields past the first hundred characters, so that their offsets are kept.
        MarcRecord rec = marctest::recordOf(
            { { "001", "x1" }, { "200", "1 " + D + "a题名" + D + "e副题" }, { "300", "  " + D + "aab" },
                { "330", "  " + D + "a" + QString(40, u'x') + QString(80, QChar(0x4E2D)) },
                { "606", "  " + D + "a期刊" }, { "010", "  " + D + "a7-5013" } });
        for (int i = 0; i < rec.FieldCount; ++i)
            marcdata::fieldText(rec, i); // the offsets are known before the edit
        ASSERT_EQ(c.edit(rec), 0);
        MarcRecord fresh;
        ASSERT_EQ(intIsoToMarc(strMarcToIso(rec), fresh), 0);
        ASSERT_EQ(fresh.FieldCount, rec.FieldCount);
        for (int i = 0; i < rec.FieldCount; ++i)
            EXPECT_EQ(marcdata::fieldText(rec, i), marcdata::fieldText(fresh, i)) << i;
    }
}

} // namespace
