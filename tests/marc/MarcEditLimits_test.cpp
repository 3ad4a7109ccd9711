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
            EXPECT_EQ(c.edit(rec), -1);
            EXPECT_FALSE(g_strRunErrDesc.isEmpty());
            EXPECT_EQ(rec.Data, before.Data);
            EXPECT_EQ(rec.Leader, before.Leader);
            EXPECT_EQ(rec.FieldCount, before.FieldCount);
        }
    }
    LIB_ClearErrState();
}

} // namespace
