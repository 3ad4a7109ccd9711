/*
 * Checks which fields and subfields strGetSearchTag reads for a search code, in CNMARC records
 * (type C) and MARC 21 records (type U). Each case names a record, a code and the expected text,
 * where an empty text means that the code yields nothing.
 */
#include "foundation/QKBaseData.h"
#include "marc/MarcTestRecords.h"

#include <gtest/gtest.h>

namespace {

using marctest::recordOf;
using marctest::sub;

TEST(SearchTagOfRecord, CnMarcAndMarc21Paths)
{
    // Field values start with two indicator characters, followed by the subfields. S01 joins 200
    // $a and $i with a comma, while S04 joins 091 $a and $b with nothing between.
    const MarcRecord cn = recordOf(
        { { "011", "  " + sub('a', "1234-5679") }, { "091", "  " + sub('a', "CN11-1234") + sub('b', "/G") },
            { "200", "1 " + sub('a', "期刊甲") + sub('f', "编者") + sub('i', "分册") },
            { "210", "  " + sub('a', "北京") + sub('c', "甲社") + sub('d', "2020") } },
        "C");
    // The $i holds only blanks, so S01 must drop it together with its comma.
    const MarcRecord cnBlankPart = recordOf(
        { { "200", "1 " + sub('a', "期刊乙") + sub('i', "  ") }, { "098", "  " + sub('a', "x") } }, "C");
    // Carries a 091 as well, yet S04 must stay empty for this record type.
    const MarcRecord us
        = recordOf({ { "022", "  " + sub('a', "0028-0836") }, { "091", "  " + sub('a', "CN11-1234") },
                       { "245", "10" + sub('a', "Nature") + sub('c', "ed.") },
                       { "260", "  " + sub('a', "London") + sub('b', "Macmillan") } },
            "U");
    const struct
    {
        const MarcRecord *rec;
        const char *code;
        const char *value;
    } cases[] = {
        { &cn, "S01", "期刊甲,分册" },
        { &cnBlankPart, "S01", "期刊乙" },
        { &cn, "S02", "编者" },
        { &cn, "S03", "1234-5679" },
        { &cn, "S04", "CN11-1234/G" },
        { &cn, "S07", "北京" },
        { &cn, "S08", "甲社" },
        { &cn, "S09", "2020" },
        { &cnBlankPart, "S06", "" },
        { &cn, "S13", "" },
        { &us, "S01", "Nature" },
        { &us, "S02", "ed." },
        { &us, "S03", "0028-0836" },
        { &us, "S04", "" },
        { &us, "S07", "London" },
        { &us, "S08", "Macmillan" },
        { &us, "s01", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strGetSearchTag(*c.rec, c.code), QString::fromUtf8(c.value)) << c.code;
}

} // namespace
