// The cut buffer of an issue row: the volume and issue numbers taken from the row's text and
// the issue key read back, as a table of cases.

#include "binding/BindVolumes.h"

#include <gtest/gtest.h>

namespace {

// Round trip of the text that carries a cut issue: strCutBuffer joins the record number, the year,
// the volume and issue found in the row text, and the row's key, and blnReadCutBuffer takes the
// result apart into a CutIssue. The second test hands the reader malformed buffers directly.
TEST(CutBuffer, TheVolumeAndIssueOfTheRowTextAndTheKeyComeBack)
{
    struct Case
    {
        const char *volIssue;
        const char *vol, *issue;
    };
    const Case cases[] = {
        { "5卷3期", "5", "3" },
        { "5卷", "5", "" },
        { "3期", "", "3" },
        { "2024卷12-13期", "2024", "12-13" },
        { "", "", "" },
    };
    for (const Case &c : cases) {
        const QString buffer = strCutBuffer(QStringLiteral("0000000007"), QStringLiteral("2024"),
            QString::fromUtf8(c.volIssue), QStringLiteral("1,0000000042,L1,D1,3,1234.50"));
        CutIssue cut;
        ASSERT_TRUE(blnReadCutBuffer(buffer, cut)) << buffer.toStdString();
        EXPECT_EQ(cut.CoverVol, QString::fromUtf8(c.vol)) << c.volIssue;
        EXPECT_EQ(cut.CoverIssue, QString::fromUtf8(c.issue)) << c.volIssue;
        EXPECT_EQ(cut.MarcRecNo, QStringLiteral("0000000007"));
        EXPECT_EQ(cut.PublYear, QStringLiteral("2024"));
        EXPECT_EQ(cut.PeriType, QStringLiteral("1"));
        EXPECT_EQ(cut.PeriId, QStringLiteral("0000000042"));
        EXPECT_EQ(cut.Location, QStringLiteral("L1"));
        EXPECT_EQ(cut.DisLocation, QStringLiteral("D1"));
        EXPECT_EQ(cut.ItemNo, 3);
        // The price comes back in cents: 1234.50 in the key is 123450 here.
        EXPECT_EQ(cut.Price, Cents(123450)) << c.volIssue;
    }
}

TEST(CutBuffer, ABufferWithoutAWholeKeyIsNoCut)
{
    CutIssue cut;
    // A whole buffer has ten fields. In turn: nothing at all, the key missing after the issue
    // number, an empty issue id, an item number that is no number, and an eleventh field.
    for (const char *buffer : { "", "0000000007,2024,5,3", "0000000007,2024,5,3,0,,L1,D1,1,12.50",
             "0000000007,2024,5,3,0,0000000042,L1,D1,x,12.50",
             "0000000007,2024,5,3,0,0000000042,L1,D1,1,12.50,9" })
        EXPECT_FALSE(blnReadCutBuffer(QString::fromUtf8(buffer), cut)) << buffer;
}

} // namespace
