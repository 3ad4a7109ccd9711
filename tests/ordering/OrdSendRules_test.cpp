// The rules of sending that need no database: the order line of a row key, the state
// texts, dates moved into the year sent, the next volume, the highest running issue
// number, and the check-in progress text.
#include "ordering/OrdCheckProgress.h"
#include "ordering/OrdSendOrder.h"

#include <gtest/gtest.h>

namespace sendrules {

// The key is cut at "|" and its first three parts are used, so the fourth may be anything or
// absent. " P1 " loses its blanks but " 1-1 " keeps them, and an empty key gives three empty
// parts.
TEST(OrdSendRules, ARowKeyGivesItsLineWithTheDistributorTrimmed)
{
    struct Case
    {
        const char *key, *publ, *year, *no;
    };
    const Case cases[] = {
        { "P1|202401|1-1|0000000001", "P1", "202401", "1-1" },
        { " P1 |202401|1-1|0000000001", "P1", "202401", "1-1" },
        { "P1|202401| 1-1 |x", "P1", "202401", " 1-1 " },
        { "P1|202401|1-1", "P1", "202401", "1-1" },
        { "", "", "", "" },
    };
    for (const Case &c : cases) {
        const OrdLineKey k = udtOrdLineKeyOf(QString::fromUtf8(c.key));
        EXPECT_EQ(k.PublCode, QString::fromUtf8(c.publ)) << c.key;
        EXPECT_EQ(k.YearBatch, QString::fromUtf8(c.year)) << c.key;
        EXPECT_EQ(k.AsordNo, QString::fromUtf8(c.no)) << c.key;
    }
}

// Blanks around a state are ignored, as " 1 " shows, but the whole text has to match: "10" must
// not be taken for "1".
TEST(OrdSendRules, StoredStatesHaveTheirTextsAndOthersNone)
{
    const std::pair<const char *, const char *> cases[]
        = { { "0", "未发订" }, { "1", "已发订" }, { "2", "开始签收" }, { "3", "签收完成" },
              { " 1 ", "已发订" }, { "4", "" }, { "", "" }, { "10", "" }, { "a", "" } };
    for (const auto &[flag, text] : cases)
        EXPECT_EQ(strOrdStateText(QString::fromUtf8(flag)), QString::fromUtf8(text)) << flag;
}

// Month and day stay and the year is replaced. 29 February 2024 becomes 28 February in 2025, which
// has no such day, and stays the 29th in 2028. A carried text that is no real date in the exact
// form yyyy-MM-dd gives the year plus the fallback, so "2023-02-30" with "-12-31" ends as
// "2024-12-31".
TEST(OrdSendRules, ACarriedDateMovesIntoTheYearSentAndStaysADate)
{
    struct Case
    {
        const char *year, *carried, *fallback, *expected;
    };
    const Case cases[] = {
        { "2024", "2023-02-15", "-01-01", "2024-02-15" },
        { "2024", "2023-12-31", "-12-31", "2024-12-31" },
        { "2022", "2025-06-01", "-01-01", "2022-06-01" }, // from a later year batch
        { "2025", "2024-02-29", "-01-01", "2025-02-28" },
        { "2028", "2024-02-29", "-01-01", "2028-02-29" },
        { "2024", "", "-01-01", "2024-01-01" },
        { "2024", "", "-12-31", "2024-12-31" },
        { "2024", "2023-2-15", "-01-01", "2024-01-01" },
        { "2024", "2023-02-30", "-12-31", "2024-12-31" },
        { "2024", "15.02.2023", "-01-01", "2024-01-01" },
        { "2024", "2023-02-15 10:00", "-01-01", "2024-01-01" },
        { "2024", "2023-0a-15", "-01-01", "2024-01-01" },
        { "2024", "2023/02/15", "-12-31", "2024-12-31" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(strReyearDate(
                      QString::fromUtf8(c.year), QString::fromUtf8(c.carried), QString::fromUtf8(c.fallback)),
            QString::fromUtf8(c.expected))
            << c.year << " " << c.carried;
}

// The digits at the start count, so "12a" gives "13". A text without a number counts from zero and
// gives "1", while an empty or blank one stays empty.
TEST(OrdSendRules, TheNextNumberCountsOnFromTheTextsNumber)
{
    const std::pair<const char *, const char *> cases[] = { { "12", "13" }, { "0", "1" }, { "", "" },
        { " ", "" }, { "12a", "13" }, { "abc", "1" }, { "156", "157" } };
    for (const auto &[text, next] : cases)
        EXPECT_EQ(strNextNumberText(QString::fromUtf8(text)), QString::fromUtf8(next)) << text;
}

// A combined issue such as "155-156" counts with its higher number, and digits are found inside
// other text, so "合刊13/14" gives 14. The result "0" differs from the empty result, which means
// that no number was found.
TEST(OrdSendRules, TheHighestRunningIssueIsComparedAsANumber)
{
    struct Case
    {
        QStringList texts;
        const char *highest;
    };
    const Case cases[] = {
        { { "98", "156", "99" }, "156" }, // as texts "99" would win
        { { "154", "155-156" }, "156" },
        { { "1000", "999" }, "1000" },
        { { "", "XII" }, "" },
        { {}, "" },
        { { "", "7" }, "7" },
        { { "0" }, "0" },
        { { "第12期", "合刊13/14" }, "14" },
        { { "１５６" }, "" }, // full-width digits are no running number
    };
    for (const Case &c : cases)
        EXPECT_EQ(strHighestRunningIssue(c.texts), QString::fromUtf8(c.highest))
            << c.texts.join(u',').toStdString();
}

// The text says finished when both counts are equal and positive. With nothing expected it is
// empty, even if there are shelf labels. Blank labels are skipped, and the shelf part goes away
// when none is left.
TEST(OrdSendRules, TheProgressTextCountsIssuesAndListsTheShelves)
{
    struct Case
    {
        int expected, completed;
        QStringList labels;
        const char *text;
    };
    const Case cases[] = {
        { 24, 3, {}, "开始签收，未完成（已订24期，已签3期）" },
        { 12, 12, { "A1", "B2" }, "签收完成，排架号：A1，B2" },
        { 12, 12, { "", "  " }, "签收完成" },
        { 5, 0, { "", "C3", "" }, "开始签收，未完成（已订5期，已签0期），排架号：C3" },
        { 0, 0, { "A1" }, "" },
    };
    for (const Case &c : cases) {
        OrdCheckProgress p;
        p.Expected = c.expected;
        p.Completed = c.completed;
        p.Labels = c.labels;
        EXPECT_EQ(strCheckProgressText(p), QString::fromUtf8(c.text)) << c.text;
    }
}

} // namespace sendrules
