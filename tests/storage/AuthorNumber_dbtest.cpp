// Author numbers from the author tables: Chinese names by their pinyin and the word they
// begin with, Western names by the longest beginning of one entry.

#include "AuthorTables.h"

#include "storage/AuthorNumber.h"

namespace authornumberdbtest {

using namespace storagetest;

// Runs intGetAuthorNo and LIB_AuthRangeRow against the small tables that SetUp fills after the
// base fixture is ready. Table-driven cases go through number(), which builds the input with a
// fixed class I247.5 and separator "/". Cases that look at the changed input or at a failing
// return code build an AuthorNoInput themselves, because number() hands back the call number
// alone.
class AuthorNumber : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        fillAuthorTables();
    }
    static QString number(const char *marcType, const char *author, const char *pinyin)
    {
        AuthorNoInput in { QStringLiteral("I247.5"), QStringLiteral("/"), QString::fromLatin1(marcType),
            QString::fromUtf8(author), QString::fromUtf8(pinyin) };
        QString callNo;
        EXPECT_EQ(intGetAuthorNo(in, callNo), 0) << g_strErrDesc.toStdString();
        return callNo;
    }
};

TEST_F(AuthorNumber, NamesGiveTheirNumbers)
{
    // Trace of 王小明: "xiao" lies in x..xz, which gives code 120 and group 3; the S supplement for
    // "m" is 5, so 125. For 张明华 both ranges hold "ming", so it is shortened to "min", which a..zz
    // alone holds: 500 plus 8 for "h" gives 508.
    const struct
    {
        const char *marcType, *author, *pinyin, *expected, *why;
    } cases[] = {
        { "C", "王小明", "wang xiao ming", "I247.5/w125", "three characters: type S, first letter of P3" },
        { "C", "王", "wang", "I247.5/w000", "one character: no P2, so 000" },
        { "C", "王晓", "wang xiao", "I247.5/w127", "two characters: type D, last letter of P2" },
        { "C", "王宁", "wang ning", "I247.5/w110", "two characters: group 2 has no supplement" },
        { "C", "欧阳海", "ou yang hai", "I247.5/o300",
            "the two-character word wins; P2 is the third syllable" },
        { "C", "欧阳海明", "ou yang hai ming", "I247.5/o305", "P3 of the fourth character" },
        { "C", "张明华", "zhang ming hua", "I247.5/z508", "two ranges hold ming: min decides" },
        { "C", "赵四", "zhao si", "I247.5/z", "no word begins the name: the initial only" },
        { "C", "Smith", "smith", "I247.5/s", "Latin letters on a Chinese record" },
        { "C", "", "", "I247.5/", "no author" },
        { "U", "MCDONALD", "", "I247.5/M136", "MC is looked up as MAC" },
        { "U", "McDonald", "", "I247.5/", "a small c is not changed" },
        { "U", "SMITHSON", "", "I247.5/S642", "the longest beginning with one entry, code trimmed" },
        { "U", "MAXWELL", "", "I247.5/", "only a beginning with two entries" },
        { "U", "", "", "I247.5/", "no author" },
        { "U", "JONES", "", "I247.5/", "no entry" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(number(c.marcType, c.author, c.pinyin), QString::fromUtf8(c.expected)) << c.why;
}

TEST_F(AuthorNumber, TheSupplementRoundsHalvesToEven)
{
    // "xiang" ends in "g", whose D supplement is 2.5; 120 plus the rounded 2 gives 122, where
    // rounding halves up would give 123.
    EXPECT_EQ(number("C", "王晓", "wang xiang"), QStringLiteral("I247.5/w122"));
}

TEST_F(AuthorNumber, TheWesternRuleChangesTheNameKept)
{
    AuthorNoInput in { QStringLiteral("K"), QStringLiteral("/"), QStringLiteral("U"), QStringLiteral("MCD"),
        {} };
    QString callNo;
    ASSERT_EQ(intGetAuthorNo(in, callNo), 0);
    EXPECT_EQ(in.author, QStringLiteral("MACD"));
    EXPECT_EQ(callNo, QStringLiteral("K/M136"));
}

TEST_F(AuthorNumber, TheRangeLookupTakesTheLongestBeginningThatOneRowHolds)
{
    // "mio" lies in rows 1 and 2, so it is cut to "mi", which sorts before "ming" and leaves row 2
    // alone.
    const QVector<QPair<QString, QString>> ranges { { "a", "lz" }, { "ming", "mio" }, { "m", "mzz" } };
    const struct
    {
        const char *pinyin;
        int row;
    } cases[] = { { "ming", 2 }, { "mio", 2 }, { "mzb", 2 }, { "hua", 0 }, { "zhang", -1 }, { "", -1 } };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_AuthRangeRow(ranges, QString::fromLatin1(c.pinyin)), c.row) << c.pinyin;
    const QVector<QPair<QString, QString>> twice { { "a", "z" }, { "a", "z" } };
    EXPECT_EQ(LIB_AuthRangeRow(twice, QStringLiteral("ma")), -1) << "two rows at every length";
}

TEST_F(AuthorNumber, AFailingReadFailsTheNumber)
{
    exec("DROP TABLE auth_fufen");
    AuthorNoInput in { QStringLiteral("I247.5"), QStringLiteral("/"), QStringLiteral("C"),
        QStringLiteral("王小明"), QStringLiteral("wang xiao ming") };
    // A marker value shows that a failed call leaves the output argument untouched.
    QString callNo = QStringLiteral("unchanged");
    EXPECT_EQ(intGetAuthorNo(in, callNo), -1);
    EXPECT_EQ(callNo, QStringLiteral("unchanged"));
    LIB_ClearErrState();
}

} // namespace authornumberdbtest
