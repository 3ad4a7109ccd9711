// The outside contents page's address and the notice text, without a database.

#include "firstread/FirstReadData.h"
#include "foundation/OptionVars.h"

#include <gtest/gtest.h>

namespace {

// The address builder takes the base address and the four parameter names from globals, so the
// fixture sets the names before each test and puts all five globals back afterwards. The base
// address is left to the tests, as it is what they vary.
class ContentsAddress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown restores by position, so this order and the indices there have to change
        // together.
        saved = { g_strCCCBaseUrl, g_strCCCIssn, g_strCCCVol, g_strCCCYear, g_strCCCIssue };
        g_strCCCIssn = QStringLiteral("issn");
        g_strCCCVol = QStringLiteral("volume");
        g_strCCCYear = QStringLiteral("year");
        g_strCCCIssue = QStringLiteral("issue");
    }
    void TearDown() override
    {
        g_strCCCBaseUrl = saved[0];
        g_strCCCIssn = saved[1];
        g_strCCCVol = saved[2];
        g_strCCCYear = saved[3];
        g_strCCCIssue = saved[4];
    }
    QStringList saved;
};

TEST_F(ContentsAddress, ValuesAreEscapedAndOnlyWebAddressesAreUsed)
{
    // ISSN and year stay fixed while base, volume and issue vary. With the base "show?src=lib" and
    // volume "3&4", the parameters are joined on with "&" and the volume becomes 3%264; a bare "&"
    // would end the volume at 3.
    struct
    {
        const char *base, *vol, *issue;
        const char *address; // empty: no address
    } cases[] = {
        { "http://toc.example.org/show?", "5", "1",
            "http://toc.example.org/show?issn=1005-1805&volume=5&year=2024&issue=1" },
        { "https://toc.example.org/show?src=lib", "3&4", "1",
            "https://toc.example.org/show?src=lib&issn=1005-1805&volume=3%264&year=2024&issue=1" },
        { "https://toc.example.org/show", "5", "1+2",
            "https://toc.example.org/show?issn=1005-1805&volume=5&year=2024&issue=1%2B2" },
        { "https://toc.example.org/show", "5", "2=3#x",
            "https://toc.example.org/show?issn=1005-1805&volume=5&year=2024&issue=2%3D3%23x" },
        { "https://toc.example.org/show", "第5卷", "1",
            "https://toc.example.org/show?issn=1005-1805&volume=%E7%AC%AC5%E5%8D%B7&year=2024&issue=1" },
        { "", "5", "1", "" },
        { "toc.example.org/show?", "5", "1", "" },
        { "file:///tmp/page?", "5", "1", "" },
        { "javascript:alert(1)//", "5", "1", "" },
        { "ftp://toc.example.org/show?", "5", "1", "" },
    };
    for (const auto &c : cases) {
        g_strCCCBaseUrl = QString::fromUtf8(c.base);
        // A refused base must give an empty QUrl, whose text equals the empty address of those
        // cases. FullyEncoded keeps the escapes visible in the comparison.
        const QUrl url = LIB_ContentsPageUrl(QStringLiteral("1005-1805"), QString::fromUtf8(c.vol),
            QStringLiteral("2024"), QString::fromUtf8(c.issue));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.address)) << c.base << " " << c.vol;
    }
}

TEST_F(ContentsAddress, TheNoticeTextHasALineAndALinkPerIssue)
{
    g_strCCCBaseUrl = QStringLiteral("http://toc.example.org/show?");
    EXPECT_EQ(strArrivalNoticeBody(QStringLiteral("学报"), QStringLiteral("1005-1805"), {}), QString())
        << "no issue ticked: an empty text";
    // The members run volume, issue, year, while the text puts the year first: { "5", "1", "2024"
    // } reads 2024年5卷1期.
    const QVector<FrNoticeIssue> two { { "5", "1", "2024" }, { "6", "2", "2025" } };
    EXPECT_EQ(strArrivalNoticeBody(QStringLiteral("学报"), QStringLiteral("1005-1805"), two),
        QStringLiteral(
            "\r\n学报 "
            "2024年5卷1期\r\nhttp://toc.example.org/show?issn=1005-1805&volume=5&year=2024&issue=1\r\n"
            "\r\n学报 "
            "2025年6卷2期\r\nhttp://toc.example.org/show?issn=1005-1805&volume=6&year=2025&issue=2\r\n"));
    // Only the link lines may go; each issue keeps its blank line and its own line.
    g_strCCCBaseUrl.clear();
    EXPECT_EQ(strArrivalNoticeBody(QStringLiteral("学报"), QStringLiteral("1005-1805"), two),
        QStringLiteral("\r\n学报 2024年5卷1期\r\n\r\n学报 2025年6卷2期\r\n"))
        << "without a web address the lines go without links";
}

} // namespace
