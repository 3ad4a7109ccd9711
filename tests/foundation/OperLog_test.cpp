/*
 * Checks the text of the two procedure calls built for the operation log and the workload, with no
 * database involved. Both builders take everything as arguments and return the statement as a
 * string, so each case compares whole strings.
 */
#include "foundation/OperLog.h"

#include <gtest/gtest.h>

namespace {

TEST(OperLog, LogCallQuotesEveryText)
{
    // Empty texts are still written as '', since the arguments are told apart by position. Every
    // quote is doubled, including those that already stand in pairs: "it''s" becomes 'it''''s'.
    const QString data[6] = { "0000000001", "", "", "O'Brien", "2024-01", "it''s" };
    EXPECT_EQ(LIB_OperLogCall("50017", "W01", "PC-1", "期刊'部", data),
        "xt_log_detl '50017','W01','PC-1','期刊''部','0000000001','','','O''Brien','2024-01','it''''s'");
}

TEST(OperLog, WorkCallWritesPlainNumbers)
{
    // Amounts must appear without exponent or padding zeros, even at the extremes: 1e-7 is written
    // as 0.0000001 and 3e15 with all its digits.
    struct Case
    {
        int titles, copies;
        double amount;
        const char *expected;
    } cases[] = {
        { 1, 2, 0, "XT_wkr_job_qty '505','W''1',1,2,0" },
        { 1, 1, 12.5, "XT_wkr_job_qty '505','W''1',1,1,12.5" },
        { 0, 3, 0.05, "XT_wkr_job_qty '505','W''1',0,3,0.05" },
        { -1, -4, -7.25, "XT_wkr_job_qty '505','W''1',-1,-4,-7.25" },
        { 2, 2, 1234567.89, "XT_wkr_job_qty '505','W''1',2,2,1234567.89" },
        { 1, 1, 1e-7, "XT_wkr_job_qty '505','W''1',1,1,0.0000001" },
        { 1, 1, 3e15, "XT_wkr_job_qty '505','W''1',1,1,3000000000000000" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_WorkQtyCall("505", "W'1", c.titles, c.copies, c.amount), QString(c.expected))
            << c.expected;
}

} // namespace
