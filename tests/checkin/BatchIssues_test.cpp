// A batch of issues without a database: the checks in their order, the positions of the new
// issues for every placement and where the batch begins among the issues there are now, and
// the numbers and dates each new issue gets.
#include "checkin/BatchIssues.h"

#include <gtest/gtest.h>

namespace {

// Gives values that suit most cases, and each test replaces the fields it is about. The first date
// lies close to the end of the year so that a weekly batch runs into the next one: 20 December, 27
// December, 3 January.
ChkBatchInput batchOf(int count, int placement, int position)
{
    ChkBatchInput in;
    in.Count = count;
    in.Placement = placement;
    in.Position = position;
    in.FirstDate = QDate(2025, 12, 20);
    in.DaysOfItems = 7;
    in.DaysOfAslack = 10;
    in.Numbering.BegVol = 1;
    in.Numbering.BegIssue = 1;
    in.Numbering.QtyOfVol = 12;
    return in;
}

TEST(BatchIssues, PositionsOfEveryPlacement)
{
    // Interleaving by n puts new issues n + 1 positions apart: from 4 by two gives 4, 7, 10. A new
    // issue never lands beyond the end the list has by then. With 5 existing issues the third
    // would be at 10, but only 5 + 3 = 8 positions exist, so it gets 8. By date, the chosen
    // position 4 is ignored and the batch is appended at 11 to 13.
    const struct
    {
        const char *what;
        int existing, count, placement, position;
        QList<int> positions;
    } cases[] = {
        { "interleaved by two, the worked example", 10, 3, 2, 4, { 4, 7, 10 } },
        { "interleaved by two, the existing ones run out", 5, 3, 2, 4, { 4, 7, 8 } },
        { "one block", 10, 3, kPlaceBlock, 4, { 4, 5, 6 } },
        { "by date: at the end, then sorted", 10, 3, kPlaceByDate, 4, { 11, 12, 13 } },
        { "the last entry with a block", 10, 2, kPlaceBlock, 11, { 11, 12 } },
        { "the last entry interleaved", 10, 2, 3, 11, { 11, 12 } },
        { "an empty line", 0, 3, 5, 1, { 1, 2, 3 } },
        { "one issue interleaved is a block of one", 10, 1, 9, 4, { 4 } },
        { "interleaved by one", 4, 3, 1, 1, { 1, 3, 5 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(lstBatchPositions(batchOf(c.count, c.placement, c.position), c.existing), c.positions)
            << c.what;
}

TEST(BatchIssues, TheBatchBeginsAmongTheIssuesThereAreNow)
{
    // A position one past the issues shown means "at the end" and follows the present highest
    // number: 11 with 10 shown and 110 present begins at 111. Other positions are kept, but
    // limited to one past the present end, so 9 with 5 present begins at 6.
    const struct
    {
        const char *what;
        int position, shown, highest, begins;
    } cases[] = {
        { "the last entry is the end", 11, 10, 10, 11 },
        { "the last entry after others added issues", 11, 10, 110, 111 },
        { "the last entry after others deleted issues", 11, 10, 7, 8 },
        { "a chosen issue's position", 4, 10, 110, 4 },
        { "a chosen position beyond the present end", 9, 10, 5, 6 },
        { "an empty line", 1, 0, 0, 1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(intBatchPosition(batchOf(3, kPlaceBlock, c.position), c.shown, c.highest), c.begins)
            << c.what;
}

TEST(BatchIssues, OnlyTheFirstFailingCheckIsShown)
{
    // The rows break several rules at once where they can, to fix the order of the checks. The
    // first row lacks both the count and the numbers, and only the count is reported. A total
    // alone needs no issues per volume, while a volume and issue do.
    const struct
    {
        const char *what;
        int count, vol, issue, total, perVol, first;
        bool continuous;
        const char *message;
    } cases[] = {
        { "no count, no numbers", 0, 0, 0, 0, 12, 0, false, "新增期数不能为空。" },
        { "no numbers", 3, 0, 0, 0, 12, 0, false, "起始卷，起始期，起始总期不能全部为空。" },
        { "no issues per volume", 3, 5, 1, 0, 0, 0, false, "每卷期数不能为空。" },
        { "issue beyond the volume", 3, 5, 13, 0, 12, 0, false, "起始期不能大于每卷期数。" },
        { "continuous: beyond the volume is fine", 3, 5, 13, 0, 12, 0, true, "" },
        { "first issue of the volume after the start", 3, 5, 13, 0, 12, 14, true,
            "首卷首期不能大于起始期。" },
        { "a total alone", 3, 0, 0, 101, 0, 0, false, "" },
        { "a count below 0 passes the checks", -2, 5, 1, 0, 12, 0, false, "" },
    };
    for (const auto &c : cases) {
        ChkBatchInput in = batchOf(c.count, kPlaceBlock, 1);
        // The order here is not that of the table's columns: the first issue of the volume comes
        // before the total.
        in.Numbering = { c.vol, c.issue, c.first, c.total, c.perVol, c.continuous, false };
        // An empty message stands for a batch that passes.
        EXPECT_EQ(strBatchRefusal(in), QString::fromUtf8(c.message)) << c.what;
    }
}

TEST(BatchIssues, NewIssuesAreNumberedAndDatedAtTheInterval)
{
    // Without continuous numbering the issue restarts at 1 after the volume's last: 5:11, 5:12,
    // 6:1, 6:2. With it the issue runs on and only the volume steps: when volume 3 begins at issue
    // 13 it holds 13 to 24, so 25 belongs to volume 4. With a volume but no issue number, each new
    // issue takes the next volume.
    const struct
    {
        const char *what;
        ChkNumbering numbering;
        int count, days;
        QStringList vols, issues, totals;
    } cases[] = {
        { "into the next volume", { 5, 11, 0, 0, 12, false, false }, 4, 7, { "5", "5", "6", "6" },
            { "11", "12", "1", "2" }, { "", "", "", "" } },
        { "continuous from issue 13 of volume 3", { 3, 25, 13, 0, 12, true, false }, 2, 7, { "4", "4" },
            { "25", "26" }, { "", "" } },
        { "continuous, first issue unknown", { 3, 24, 0, 0, 12, true, false }, 2, 7, { "3", "4" },
            { "24", "25" }, { "", "" } },
        { "a volume a year", { 2024, 0, 0, 0, 12, false, false }, 2, 7, { "2024", "2025" }, { "", "" },
            { "", "" } },
        { "no volume", { 0, 5, 0, 0, 12, true, false }, 3, 7, { "", "", "" }, { "5", "6", "7" },
            { "", "", "" } },
        { "running totals", { 0, 5, 0, 101, 12, false, false }, 3, 0, { "", "", "" }, { "5", "6", "7" },
            { "101", "102", "103" } },
    };
    for (const auto &c : cases) {
        ChkBatchInput in = batchOf(c.count, kPlaceBlock, 1);
        in.Numbering = c.numbering;
        in.DaysOfItems = c.days;
        const auto issues = lstBatchIssues(in, 0);
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(issues.has_value()) << c.what;
        QStringList vols, numbers, totals;
        for (const ChkExpectedIssue &e : *issues) {
            vols << e.Numbers.Vol;
            numbers << e.Numbers.Issue;
            totals << e.Numbers.Total;
        }
        EXPECT_EQ(vols, c.vols) << c.what;
        EXPECT_EQ(numbers, c.issues) << c.what;
        EXPECT_EQ(totals, c.totals) << c.what;
        // every issue J days after the one before, claimed K days later, of the first one's year
        for (int j = 0; j < issues->size(); ++j) {
            // Counted from the first date instead of the previous issue; with an interval of 0 the
            // whole batch shares one date.
            const QDate expect = in.FirstDate.addDays(qint64(j) * c.days);
            EXPECT_EQ(issues->at(j).Dates.Expect, expect.toString(QStringLiteral("yyyy-MM-dd"))) << c.what;
            // The 10 is DaysOfAslack as set in batchOf.
            EXPECT_EQ(issues->at(j).Dates.Claim, expect.addDays(10).toString(QStringLiteral("yyyy-MM-dd")))
                << c.what;
            EXPECT_EQ(issues->at(j).Dates.Year, "2025")
                << c.what << " (a batch past 31 December keeps its year)";
        }
    }
}

} // namespace
