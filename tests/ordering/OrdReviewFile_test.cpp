// The review file's lines, suggested name and reading, without a window.
#include "ordering/OrdReviewFile.h"

#include "platform/Codec.h"

#include <gtest/gtest.h>

namespace {

void addItem(RecArray<OrdItem> &items, const QString &key, bool fromAsord)
{
    OrdItem it;
    it.FromAsord = fromAsord;
    udtAddRecF(items, it, key);
}

} // namespace

TEST(OrdReviewFile, ALineHoldsTheFifthSixthThirdAndFourthPartsOfTheKey)
{
    const struct
    {
        const char *key, *line;
    } cases[] = {
        { "A|B|C|D|E|F", "E|F|C|D" },
        { "P1|202501|a1|0000000007|P2|202412", "P2|202412|a1|0000000007" },
        { "P1|202501|G-1|0000000003", "||G-1|0000000003" },
        { "P1|202501|N", "||N|" },
        { "", "|||" },
        { "A|B|C|D|E|F|G", "E|F|C|D" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strReviewFileLine(QString::fromUtf8(c.key)), QString::fromUtf8(c.line)) << c.key;
}

TEST(OrdReviewFile, OnlyItemsInUseTakenInFromACatalogueAreWrittenWithCrLf)
{
    RecArray<OrdItem> items;
    addItem(items, QStringLiteral("A|B|C|D|E|F"), true);
    addItem(items, QStringLiteral("P1|202501|G-1|0000000003"), false);
    addItem(items, QStringLiteral("X|Y|Z|W|V|U"), true);
    addItem(items, QStringLiteral("P1|202501|增刊3|0000000009|P1|202412"), true);
    subDelRecF(items, QStringLiteral("X|Y|Z|W|V|U"));
    ASSERT_EQ(items.upperBound(), 4) << "the deleted item's slot stays";
    EXPECT_EQ(reviewFileBytes(items), QStringLiteral("E|F|C|D\r\nP1|202412|增刊3|0000000009\r\n").toUtf8());
    EXPECT_EQ(reviewFileBytes(RecArray<OrdItem>()), QByteArray());
}

TEST(OrdReviewFile, TheSuggestedNameKeepsOnlyCharactersAFileNameCanHold)
{
    const QDate day(2026, 3, 7);
    const struct
    {
        const char *publName, *year, *name;
    } cases[] = {
        { "邮局发行", "202501", "邮局发行202501_2026-03-07" },
        { "中图/进出口", "202501", "中图_进出口202501_2026-03-07" },
        { "../a\\b:c*d?e\"f<g>h|i", "2025", ".._a_b_c_d_e_f_g_h_i2025_2026-03-07" },
        { "", "", "_2026-03-07" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strReviewFileSuggestion(QString::fromUtf8(c.publName), QString::fromUtf8(c.year), day),
            QString::fromUtf8(c.name))
            << c.publName;
    EXPECT_EQ(strReviewFileSuggestion(QStringLiteral("a\tb\nc"), QString(), day),
        QStringLiteral("a_b_c_2026-03-07"));
}

TEST(OrdReviewFile, LinesAreReadAsUtf8WhenValidElseAsGbk)
{
    const QString text
        = QStringLiteral("P1|202412|增刊3|0000000009\r\nP1|202412|A2\r\n\r\nP1|202412|b4|7|more\n");
    const QList<QStringList> expected = {
        { "P1", "202412", "增刊3", "0000000009" },
        { "P1", "202412", "A2", "" },
        { "P1", "202412", "b4", "7", "more" },
    };
    EXPECT_EQ(reviewFileEntries(codec::toUtf8(text)), expected);
    EXPECT_EQ(reviewFileEntries(codec::toGbk(text)), expected);
    ASSERT_FALSE(codec::isUtf8(codec::toGbk(text))) << "the GBK bytes of the sample are no UTF-8";
    EXPECT_EQ(reviewFileEntries(QByteArray("\r\n \r\n")), QList<QStringList>());
    EXPECT_EQ(reviewFileEntries(QByteArray("P1|2024")), (QList<QStringList> { { "P1", "2024", "", "" } }));
}
