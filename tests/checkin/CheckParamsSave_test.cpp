// What the check-in parameters' OK reads from the boxes before it saves: the figures each
// box begins with, which frequency codes take expected-arrival days, and the refusals.
#include "checkin/CheckParamsSave.h"

#include "foundation/ErrorState.h"

#include <gtest/gtest.h>

namespace {

// Gives the input the refusal and figure tests start from and change box by box. It must pass the
// refusal check unchanged: the period runs forward, start issue 1 lies within the 12 of a volume,
// and the copies add up.
CheckParamsInput paramsOfMonthly()
{
    CheckParamsInput in;
    in.PublFreq = QStringLiteral("f");
    // The three copy boxes together must come to this number. Binding alone gives 3 here, and the
    // two boxes left unset count as 0.
    in.SubPeriQty = 3;
    in.FstReceDate = QStringLiteral("1");
    in.QtyOfVol = QStringLiteral("12");
    in.BeginDate = QDate(2024, 1, 1);
    in.EndDate = QDate(2024, 12, 31);
    in.BegVol = QStringLiteral("5");
    in.BegIssue = QStringLiteral("1");
    in.BindCopyQty = QStringLiteral("3");
    return in;
}

// The whole code decides, not its first letter: "y" closes all six fields, while "ya" opens the
// last three. An empty code is treated like "f", and "zz" opens everything.
TEST(CheckParamsEnablingByCode, TheCodeLeavesTheDatingFieldsOfItsRuleToTheWorker)
{
    // begin, end, arrival days, issues per year, first expected date, days between issues
    const struct
    {
        const char *freq;
        CheckParamsEnabling on;
    } cases[] = {
        { "a", { true, true, true, false, false, false } },
        { "f", { true, true, true, false, false, false } },
        { "O", { true, true, true, false, false, false } },
        { "", { true, true, true, false, false, false } },
        { "p", { false, false, false, false, false, false } },
        { "u", { false, false, false, false, false, false } },
        { "y", { false, false, false, false, false, false } },
        { "ya", { false, false, false, true, true, true } },
        { "z", { false, false, false, true, true, true } },
        { "Z", { false, false, false, true, true, true } },
        { "zz", { true, true, true, true, true, true } },
    };
    for (const auto &c : cases) {
        const CheckParamsEnabling e = udtCheckParamsEnabling(QString::fromLatin1(c.freq));
        // The order here must match that of the array below and of the table's columns, since a
        // failure names its field only by this index.
        const bool got[]
            = { e.BeginDate, e.EndDate, e.ArrivalDays, e.QtyOfYear, e.ChkBgnDate, e.DaysOfItems };
        const bool want[] = { c.on.BeginDate, c.on.EndDate, c.on.ArrivalDays, c.on.QtyOfYear, c.on.ChkBgnDate,
            c.on.DaysOfItems };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], want[i]) << c.freq << " field " << i;
        // The separate arrival-days question has to agree with the enabling for every code in the
        // table.
        EXPECT_EQ(blnArrivalDaysEditable(QString::fromLatin1(c.freq)), c.on.ArrivalDays) << c.freq;
    }
}

// Leading blanks are skipped and text after the number is ignored, so "  2.5天" reads as 2.5. Ties
// go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A box with no number at its start, or
// with nothing in it, gives 0.
TEST(CheckParamsFigures, EachBoxGivesTheNumberItBeginsWithRoundedHalfToEven)
{
    CheckParamsInput in = paramsOfMonthly();
    in.FstReceDate = QStringLiteral("  2.5天");
    in.DaysOfItems = QStringLiteral("3.5");
    in.QtyOfVol = QStringLiteral("abc");
    in.DaysOfAslack = QStringLiteral("-7");
    // The largest issues-per-year figure that is accepted. The start volume on the next line is
    // likewise at its own, wider limit, and the next test goes one past such limits.
    in.QtyOfYear = QStringLiteral("32767");
    in.BegVol = QStringLiteral("2147483647");
    in.BegTotalIssue = QString();
    CheckParamsFigures f;
    ASSERT_TRUE(blnCheckParamsFigures(in, f));
    EXPECT_EQ(f.ArrivalDays, 2);
    EXPECT_EQ(f.DaysOfItems, 4);
    EXPECT_EQ(f.QtyOfVol, 0);
    EXPECT_EQ(f.DaysOfAslack, -7);
    EXPECT_EQ(f.QtyOfYear, 32767);
    EXPECT_EQ(f.BegVol, 2147483647);
    EXPECT_EQ(f.BegTotalIssue, 0);
}

TEST(CheckParamsFigures, AFigureBeyondItsWidthFailsNamingTheField)
{
    const struct
    {
        const char *what;
        std::function<void(CheckParamsInput &)> change;
        const char *field;
    } cases[] = {
        { "arrival days", [](CheckParamsInput &in) { in.FstReceDate = "32768"; }, "预到天数" },
        { "issues per year", [](CheckParamsInput &in) { in.QtyOfYear = "-32769"; }, "每年期数" },
        { "start volume", [](CheckParamsInput &in) { in.BegVol = "2147483648"; }, "起始卷" },
        { "start total", [](CheckParamsInput &in) { in.BegTotalIssue = "1e300"; }, "起始总期" },
    };
    for (const auto &c : cases) {
        LIB_ClearRunError();
        CheckParamsInput in = paramsOfMonthly();
        c.change(in);
        CheckParamsFigures f;
        // A mark to show that a failure leaves the caller's figures alone. Where the start volume
        // is the box that overflows, the arrival days are a valid 1, yet 99 must still be there
        // afterwards.
        f.ArrivalDays = 99;
        EXPECT_FALSE(blnCheckParamsFigures(in, f)) << c.what;
        EXPECT_EQ(f.ArrivalDays, 99) << c.what;
        EXPECT_EQ(g_lngRunErrNo, 6) << c.what;
        // Only the beginning of the description is compared, so the field name must come first and
        // the wording after it is free.
        EXPECT_TRUE(g_strRunErrDesc.startsWith(QString::fromUtf8(c.field))) << g_strRunErrDesc.toStdString();
        // the refusal leaves it to the save, which reports it
        LIB_ClearRunError();
        // An overflowing figure yields no refusal message and sets no error number. The error is
        // cleared just before, so a 0 afterwards can only mean that this call raised none.
        EXPECT_EQ(strCheckParamsRefusal(in), QString()) << c.what;
        EXPECT_EQ(g_lngRunErrNo, 0) << c.what;
    }
}

TEST(CheckParamsRefusal, TheBoxesAreCheckedAsTyped)
{
    const struct
    {
        const char *what;
        // Applied to a fresh monthly input for each case, so no change carries over into the next
        // one.
        std::function<void(CheckParamsInput &)> change;
        // An empty message means the input is accepted.
        const char *message;
    } cases[] = {
        { "as filled in", [](CheckParamsInput &) {}, "" },
        { "a one-day period", [](CheckParamsInput &in) { in.EndDate = in.BeginDate; }, "" },
        { "a period ending first", [](CheckParamsInput &in) { in.EndDate = QDate(2023, 12, 31); },
            "订购起始日期不能大于订购截止日期。" },
        { "arrival days not a number", [](CheckParamsInput &in) { in.FstReceDate = "天"; },
            "起始天数不能为空。" },
        { "arrival days rounding to 0", [](CheckParamsInput &in) { in.FstReceDate = "0.5"; },
            "起始天数不能为空。" },
        { "arrival days rounding to 1", [](CheckParamsInput &in) { in.FstReceDate = "0.6"; }, "" },
        { "0 arrival days for an interval code",
            [](CheckParamsInput &in) {
                // This code closes the arrival-days box, so the 0 that would be refused for "f"
                // passes here.
                in.PublFreq = "Z";
                in.FstReceDate = "0";
            },
            "" },
        { "no start at all",
            [](CheckParamsInput &in) {
                // A box holding only a blank counts as empty, just like the two that hold nothing.
                in.BegVol = " ";
                in.BegIssue = "";
            },
            "起始卷，起始期，起始总期不能全部为空。" },
        { "the start total alone",
            [](CheckParamsInput &in) {
                in.BegVol = "";
                in.BegIssue = "";
                // A start total is enough by itself, and without a start volume or issue the
                // issues per volume may be empty too.
                in.BegTotalIssue = "7";
                in.QtyOfVol = "";
            },
            "" },
        { "no issues per volume", [](CheckParamsInput &in) { in.QtyOfVol = ""; }, "每卷期数不能为空。" },
        { "a start issue past the volume", [](CheckParamsInput &in) { in.BegIssue = " 13"; },
            "起始期不能大于每卷期数。" },
        { "continuous from a later first issue",
            [](CheckParamsInput &in) {
                // With continuous numbering, start issue 25 is not refused for exceeding the 12
                // issues of a volume. What is refused is the first issue, 26, lying after it.
                in.IssueContinue = true;
                in.BegIssue = "25";
                in.VolBegIssue = "26";
            },
            "首卷首期不能大于起始期。" },
        { "copies 2 + 1 + 0",
            [](CheckParamsInput &in) {
                in.BindCopyQty = "2";
                in.PresCopyQty = "1";
            },
            "" },
        { "copies 2 + 0 + 0", [](CheckParamsInput &in) { in.BindCopyQty = "2"; },
            "装订，赠送，交换复本数之和应该等于订户复本数。" },
        { "copies of 1.5 + 1.5, stored as 2 + 2",
            [](CheckParamsInput &in) {
                // As typed the copies add up to 3, but each is rounded before adding: 2 + 2 = 4,
                // which is not the subscriber's 3.
                in.BindCopyQty = "1.5";
                in.ExchCopyQty = "1.5";
            },
            "装订，赠送，交换复本数之和应该等于订户复本数。" },
        { "copies of 1.4 + 1.6, stored as 1 + 2",
            [](CheckParamsInput &in) {
                // Rounding each box gives 1 + 2 = 3, so this pair is accepted.
                in.BindCopyQty = "1.4";
                in.ExchCopyQty = "1.6";
            },
            "" },
    };
    for (const auto &c : cases) {
        CheckParamsInput in = paramsOfMonthly();
        c.change(in);
        EXPECT_EQ(strCheckParamsRefusal(in), QString::fromUtf8(c.message)) << c.what;
    }
}

} // namespace
