// The review file's lines, suggested name and reading, without a window.
#include "ordering/OrdReviewFile.h"

#include "platform/Codec.h"

#include <gtest/gtest.h>

namespace {

// Stores an item with no properties set, so a test using this helper depends on the key and the
// FromAsord flag alone.
void addItem(RecArray<OrdItem> &items, const QString &key, bool fromAsord)
{
    OrdItem it;
    it.FromAsord = fromAsord;
    udtAddRecF(items, it, key);
}

} // namespace

TEST(OrdReviewFile, ALineHoldsTheFifthSixthThirdAndFourthPartsOfTheKey)
{
    // Parts are picked by position and a missing one stays empty, so every expected line keeps its
    // three separators. "P1|202501|N" has no fourth, fifth or sixth part and gives "||N|"; a
    // seventh part is ignored.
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
    // Four items were added and one deleted, yet the upper bound is still 4, so a loop up to it
    // also meets the deleted slot and the writer has to skip it.
    ASSERT_EQ(items.upperBound(), 4) << "the deleted item's slot stays";
    // The second item lacks the flag and the third is deleted, which leaves the first and fourth
    // in the order they were added. The last line ends in CR LF too.
    EXPECT_EQ(reviewFileBytes(items), QStringLiteral("E|F|C|D\r\nP1|202412|增刊3|0000000009\r\n").toUtf8());
    EXPECT_EQ(reviewFileBytes(RecArray<OrdItem>()), QByteArray());
}

// A "|" or a line end in a part of a key written would come back as a field more or a line
// more: such an item is refused by its title and subscription number, whichever part holds it.
TEST(OrdReviewFile, AKeyThatWouldNotReadBackIsRefusedNamingTheItem)
{
    struct Case
    {
        const char *name;
        QString publ, asordNo;
        bool fromAsord;
        // Empty when the items can be written.
        QString refusal;
    };
    const QString tail
        = QStringLiteral("中含有“|”或换行符，写入订购断点文件后不能照原样读回，订购断点文件未保存。");
    const Case cases[] = {
        { "a key that reads back", "P1", "A1", true, QString() },
        { "a \"|\" in the subscription number", "P1", "A|1", true,
            QStringLiteral("“刊一”（征订号“A|1”）的征订号") + tail },
        { "a line feed in the subscription number", "P1", "A\n1", true,
            QStringLiteral("“刊一”（征订号“A\n1”）的征订号") + tail },
        { "a carriage return in the subscription number", "P1", "A1\r", true,
            QStringLiteral("“刊一”（征订号“A1\r”）的征订号") + tail },
        { "a \"|\" in the distributor code", "P|1", "A1", true,
            QStringLiteral("“刊一”（征订号“A1”）的发行者代码") + tail },
        { "a line end in the distributor code", "P\r\n", "A1", true,
            QStringLiteral("“刊一”（征订号“A1”）的发行者代码") + tail },
        { "an item not taken in from a catalogue is not written", "P|1", "A|1", false, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecArray<OrdItem> items;
        // A sound item goes in first, so the check has to go past it and name the one at fault.
        addItem(items, QStringLiteral("P1|202501|B2|0000000002|P1|202412"), true);
        OrdItem it;
        it.FromAsord = c.fromAsord;
        // The refusal quotes the subscription number and the title, so both are set as properties
        // besides the number's place in the key.
        udtSetValueItem(it.Props, c.asordNo, c.asordNo, QString(), QStringLiteral("AsordNo"));
        udtSetValueItem(
            it.Props, QStringLiteral("刊一"), QStringLiteral("刊一"), QString(), QStringLiteral("Title"));
        // The distributor code fills the first and fifth parts. With "A|1" as the number the key
        // splits into seven parts, the fifth being "0000000007" and the sixth "P1", so picking by
        // position would take the wrong fields.
        const QString key = QStringList { c.publ, QStringLiteral("202501"), c.asordNo,
            QStringLiteral("0000000007"), c.publ, QStringLiteral("202412") }
                                .join(u'|');
        udtAddRecF(items, it, key);
        EXPECT_EQ(strReviewFileRefusal(items), c.refusal);
    }
    // an item deleted from the document is not written either
    RecArray<OrdItem> items;
    // The item is flagged and has a "|" too many, so only its deletion can account for the empty
    // refusal.
    addItem(items, QStringLiteral("P1|202501|A|1|0000000007|P1|202412"), true);
    subDelRecF(items, QStringLiteral("P1|202501|A|1|0000000007|P1|202412"));
    EXPECT_EQ(strReviewFileRefusal(items), QString());
}

TEST(OrdReviewFile, TheSuggestedNameKeepsOnlyCharactersAFileNameCanHold)
{
    // A fixed day keeps the expected names independent of when the test runs.
    const QDate day(2026, 3, 7);
    // Each forbidden character becomes one underscore while dots stay, so "../a" turns into
    // ".._a". An empty name and year leave just the underscore and the date.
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
    // Control characters such as tab and line feed are replaced as well.
    EXPECT_EQ(strReviewFileSuggestion(QStringLiteral("a\tb\nc"), QString(), day),
        QStringLiteral("a_b_c_2026-03-07"));
}

TEST(OrdReviewFile, LinesAreReadAsUtf8WhenValidElseAsGbk)
{
    // The sample mixes CR LF with a bare LF, and holds a blank line, a line of three fields and
    // one of five.
    const QString text
        = QStringLiteral("P1|202412|增刊3|0000000009\r\nP1|202412|A2\r\n\r\nP1|202412|b4|7|more\n");
    // The blank line yields no entry, the short line is padded to four fields, and the long one
    // keeps its fifth.
    const QList<QStringList> expected = {
        { "P1", "202412", "增刊3", "0000000009" },
        { "P1", "202412", "A2", "" },
        { "P1", "202412", "b4", "7", "more" },
    };
    EXPECT_EQ(reviewFileEntries(codec::toUtf8(text)), expected);
    EXPECT_EQ(reviewFileEntries(codec::toGbk(text)), expected);
    // If these bytes were also valid UTF-8, the GBK check above would not prove that the fallback
    // was used.
    ASSERT_FALSE(codec::isUtf8(codec::toGbk(text))) << "the GBK bytes of the sample are no UTF-8";
    EXPECT_EQ(reviewFileEntries(QByteArray("\r\n \r\n")), QList<QStringList>());
    // A last line without a line end still counts. The outer parentheses keep the macro from
    // splitting its argument at the commas inside the braces.
    EXPECT_EQ(reviewFileEntries(QByteArray("P1|2024")), (QList<QStringList> { { "P1", "2024", "", "" } }));
}
