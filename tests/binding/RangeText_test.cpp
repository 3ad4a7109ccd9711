// The issue range text, the issue count of a merged issue, lpad and the bind numbers, as
// tables of cases.

#include "binding/BindingData.h"
#include "binding/RangeText.h"
#include "platform/SqliteFunctions.h"

#include <gtest/gtest.h>

namespace {

// Tables of cases for the text functions behind binding, with no database: rangeRows lays
// hand-written issues out as a query result, which strRangeText turns into a range such as 5卷1-3期.
// The other tests call the kind words, the issue count, the bind number and the padding functions
// directly. The defaults here describe an ordinary issue, so that a case names only a volume and
// an issue number unless it is a supplement or a merged issue.
struct RangeIssue
{
    const char *vol;
    const char *issue;
    const char *type = "0";
    const char *endIssue = "";
};

// Builds the result in the shape strRangeText reads: column first, then row, with the first issue
// in row 2. The vectors are made larger than the issues need, so the offset of 2 stays inside them
// even when there are no issues.
DbResult rangeRows(const std::vector<RangeIssue> &issues)
{
    DbResult r;
    r.colCount = 6;
    r.rowCount = int(issues.size());
    r.data.resize(7);
    for (auto &c : r.data)
        c.resize(r.rowCount + 3);
    for (int i = 0; i < r.rowCount; ++i) {
        r.data[kRangeCoverVol][i + 2] = QString::fromUtf8(issues[size_t(i)].vol);
        r.data[kRangeCoverIssue][i + 2] = QString::fromUtf8(issues[size_t(i)].issue);
        r.data[kRangePeriType][i + 2] = QString::fromUtf8(issues[size_t(i)].type);
        r.data[kRangeEndIssue][i + 2] = QString::fromUtf8(issues[size_t(i)].endIssue);
        r.data[kRangePublYear][i + 2] = QStringLiteral("2024");
    }
    return r;
}

struct RangeCase
{
    std::vector<RangeIssue> issues;
    const char *text;
};

TEST(BindRangeText, DescribesRunsGapsVolumesKindsAndMergedIssues)
{
    // A run breaks at a gap, at a new volume and at a supplement, after which the ordinary issues
    // start a new run. A merged issue has type 9 and its last number in endIssue: 3-4 joins the
    // run from 2 and lets it go on to 5, giving 1-5. Without issues the word 期 still appears.
    const std::vector<RangeCase> cases = {
        { { { "5", "3" } }, "5卷3期" },
        { { { "5", "1" }, { "5", "2" }, { "5", "3" } }, "5卷1-3期" },
        { { { "5", "1" }, { "5", "2" }, { "5", "4" } }, "5卷1-2,4期" },
        { { { "5", "11" }, { "5", "12" }, { "6", "1" }, { "6", "2" } }, "5卷11-12期;6卷1-2期" },
        { { { "", "1" }, { "", "2" }, { "", "3" } }, "1-3期" },
        { { { "5", "1" }, { "5", "1", "1" }, { "5", "2" }, { "5", "3" } }, "5卷1,增刊1,2-3期" },
        { { { "5", "1" }, { "5", "2" }, { "5", "3-4", "9", "4" }, { "5", "5" } }, "5卷1-5期" },
        { { { "5", "3-4", "9", "4" } }, "5卷3-4期" },
        { {}, "期" },
    };
    for (const RangeCase &c : cases)
        EXPECT_EQ(strRangeText(rangeRows(c.issues), QStringLiteral("卷"), QStringLiteral("期"), 1),
            QString::fromUtf8(c.text))
            << c.text;
    // With position 0 the words stand before the numbers, and an empty result gives an empty text;
    // with position 1 they stand after them.
    EXPECT_EQ(strRangeText(rangeRows({ { "5", "1" }, { "5", "2" }, { "5", "3" } }), QStringLiteral("Vol."),
                  QStringLiteral("No."), 0),
        QStringLiteral("Vol.5No.1-3"));
    EXPECT_EQ(strRangeText(rangeRows({}), QStringLiteral("Vol."), QStringLiteral("No."), 0), QString());
}

TEST(BindRangeText, CutsPastFortyBytesToThirtySevenCharacters)
{
    const auto text = [](const QString &volWord) {
        return strRangeText(rangeRows({ { "5", "3" } }), volWord, QStringLiteral("N"), 1);
    };
    // "5", the word, "3N": 40 ASCII bytes stay, 41 are cut
    EXPECT_EQ(text(QString(37, u'V')), QStringLiteral("5") + QString(37, u'V') + QStringLiteral("3N"));
    // 1 + 38 + 2 makes 41 bytes, so the first 37 characters are kept, which are the 5 and 36
    // letters, and the dots follow.
    EXPECT_EQ(text(QString(38, u'V')), QStringLiteral("5") + QString(36, u'V') + QStringLiteral("..."));
    // 42 bytes of mostly Chinese characters: 22 characters kept whole, the dots appended
    const QString chinese(19, QChar(0x5377));
    // The limit counts two bytes for a Chinese character: 1 + 19 * 2 + 1 + 2 = 42. The cut counts
    // characters, and 22 is below 37, so nothing is lost although the dots are added.
    EXPECT_EQ(strRangeText(rangeRows({ { "5", "3" } }), chinese, QStringLiteral("期"), 1),
        QStringLiteral("5") + chinese + QStringLiteral("3期..."));
}

TEST(BindRangeText, KindWordsAndIssueCounts)
{
    EXPECT_EQ(strGetPeriTypeWord(QStringLiteral("1")), QStringLiteral("增刊"));
    EXPECT_EQ(strGetPeriTypeWord(QStringLiteral("2")), QStringLiteral("副刊"));
    EXPECT_EQ(strGetPeriTypeWord(QStringLiteral("3")), QStringLiteral("索引刊"));
    EXPECT_EQ(strGetPeriTypeWord(QStringLiteral("4")), QStringLiteral("附件"));
    // Ordinary issues, merged issues and unknown kinds have no word.
    for (const char *none : { "0", "9", "x", "" })
        EXPECT_EQ(strGetPeriTypeWord(QString::fromLatin1(none)), QString()) << none;
    struct CountCase
    {
        const char *bv, *ev, *bi, *ei;
        int qty, count;
    };
    // From volume 5 issue 12 to volume 6 issue 1 at 12 a volume is 12 + 1 - 12 + 1 = 2. With both
    // issue numbers 0 the volumes are counted, 7 - 5 + 1 = 3. Backward ranges and text that is no
    // number give 1. The 3 for 2.5 to 3.5 fits halves rounded to the even number, 4 - 2 + 1; plain
    // subtraction would give 2.
    const CountCase counts[] = {
        { "5", "5", "3", "4", 12, 2 },
        { "5", "6", "12", "1", 12, 2 },
        { "5", "7", "0", "0", 12, 3 },
        { "5", "5", "4", "3", 12, 1 },
        { "6", "5", "1", "1", 12, 1 },
        { "a", "5", "1", "2", 12, 1 },
        { "5", "5", "", "2", 12, 1 },
        { "5", "5", "2.5", "3.5", 12, 3 },
    };
    for (const CountCase &c : counts)
        EXPECT_EQ(intGetIssueCount(QString::fromLatin1(c.bv), QString::fromLatin1(c.ev),
                      QString::fromLatin1(c.bi), QString::fromLatin1(c.ei), c.qty),
            c.count)
            << c.bv << " " << c.ev << " " << c.bi << " " << c.ei;
}

// A bind number is the batch followed by a serial of four digits. intLeadingDigits reads up to the
// first character that is no digit and gives 0 when there is none in front.
TEST(BindSerials, NumbersAndLpad)
{
    EXPECT_EQ(strBindNo(QStringLiteral("B7"), 1), QStringLiteral("B70001"));
    EXPECT_EQ(strBindNo(QStringLiteral("B7"), 138), QStringLiteral("B70138"));
    EXPECT_EQ(intLeadingDigits(QStringLiteral("0137")), 137);
    EXPECT_EQ(intLeadingDigits(QStringLiteral("12a4")), 12);
    EXPECT_EQ(intLeadingDigits(QStringLiteral("x1")), 0);
    EXPECT_EQ(platform::lpadText(QStringLiteral("12"), 5, QStringLiteral("0")), QStringLiteral("00012"));
    // A text longer than the width is shortened to its first characters, not left as it is.
    EXPECT_EQ(platform::lpadText(QStringLiteral("123456"), 4, QStringLiteral("0")), QStringLiteral("1234"));
    // A pad of several characters is repeated to fill the four free places.
    EXPECT_EQ(platform::lpadText(QStringLiteral("1"), 5, QStringLiteral("ab")), QStringLiteral("abab1"));
    EXPECT_EQ(platform::lpadText(QStringLiteral("1"), 0, QStringLiteral("0")), QString());
}

} // namespace
