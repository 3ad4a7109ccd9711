// A sub-account's settlement as the data functions store it, apart from the window: a
// failure at any of its writes leaves the sub-account as it was and the session ready for
// the next one; inside a transaction of the caller it is a savepoint of that transaction;
// and what it sends does not grow with the fund lines it marks.
#include "SettlementTestData.h"

#include "funds/SettlementData.h"
#include "platform/Database.h"
#include "support/ProcedureCalls.h"

#include <QRegularExpression>

namespace settlementstoretest {

using namespace settlementtest;

const QString kDate = QStringLiteral("2026-03-31");

class SettlementStore : public SettlementDb
{
protected:
    void SetUp() override
    {
        SettlementDb::SetUp();
        addSubscribers({ { "L1", "总馆" }, { "L2", "分馆" } });
        addFundSources({ { "F1", "中央经费" } });
    }
    // L1/F1 and L2/F1, each with a receipt, a line charged and a line of a later catalogue.
    void standardRows()
    {
        clearFundRows();
        addSubAcct("L1", "F1", 10000);
        addSubAcct("L2", "F1", 5000);
        for (const char *loca : { "L1", "L2" }) {
            addReceipt(QLatin1String(loca), "F1", "2026-02-01", 3000);
            addFundLine({ QLatin1String(loca), "F1", "2026-01-05", 1250, 2, "" });
            addFundLine({ QLatin1String(loca), "F1", "2026-01-05", 830, 1, "1" });
            addFundLine({ QLatin1String(loca), "F1", "2026-04-05", 999, 1, "" });
        }
    }
    static SettleFigures figuresOf(const QString &location)
    {
        SettleFigures f;
        EXPECT_EQ(intReadSettleFigures({ location, "F1" }, kDate, f), 0) << g_strErrDesc.toStdString();
        return f;
    }
    static SettleOutcome settle(const SettleFigures &f)
    {
        QString latestDate;
        return enmSettleSubAcct(f, kDate, QStringLiteral("W07"), latestDate);
    }
    // Every settlement row, fund line and balance with all their columns.
    static QStringList snapshot()
    {
        return rowsOf("select * from location_fund_bala order by location, fund_src_code, bala_date, "
                      "peri_book_flag")
            + rowsOf("select * from m_peri_sub_fund_out order by publ_code, asord_no, location, fund_src_code")
            + rowsOf("select * from sub_acct order by location, fund_src_code")
            + rowsOf("select * from loca_acct_in order by location, fund_src_code, rece_date");
    }
    // The rows of a snapshot that name the subscriber.
    static QStringList partOf(const QStringList &snap, const QString &location)
    {
        return snap.filter(QRegularExpression(QStringLiteral("(^|\\|)%1\\|").arg(location)));
    }
};

TEST_F(SettlementStore, AFailureAtAnyWriteLeavesTheSubAccountAsItWasAndTheNextIsSettled)
{
    const struct
    {
        const char *what;
        int failing; // the watched call that fails
    } cases[] = {
        { "the settlement row", 1 },
        { "the marks, after the row", 2 },
        { "the new balance, after the row and the marks", 3 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standardRows();
        const SettleFigures l1 = figuresOf("L1"), l2 = figuresOf("L2");
        const QStringList before = snapshot();
        ProcedureCalls calls({ "insert_location_fund_bala", "update02_peri_sub_fund_out", "update01_sub_acct" });
        ASSERT_EQ(calls.watched(), 3);
        calls.failCall(c.failing);
        EXPECT_EQ(settle(l1), SettleOutcome::Failed);
        EXPECT_EQ(calls.names().size(), c.failing) << "nothing after the failure";
        EXPECT_TRUE(g_strErrDesc.contains(QLatin1String("forced failure"))) << g_strErrDesc.toStdString();
        EXPECT_FALSE(g_objOraDB->inTransaction());
        EXPECT_EQ(snapshot(), before);

        calls.reset();
        EXPECT_EQ(settle(l2), SettleOutcome::Settled) << g_strErrDesc.toStdString();
        const QStringList after = snapshot();
        EXPECT_EQ(partOf(after, "L1"), partOf(before, "L1"));
        EXPECT_EQ(balanceOf("L2", "F1"), 3000 - 2 * 1250 - 830) << "never settled: from 0";
        EXPECT_EQ(rowsOf("select count(*) from m_peri_sub_fund_out where location='L2' and bala_flag='20260331'"),
            QStringList { "2" });
    }
}

TEST_F(SettlementStore, InsideTheCallersTransactionASettlementIsASavepointOfIt)
{
    standardRows();
    const SettleFigures l1 = figuresOf("L1");
    const QStringList before = snapshot();

    // settled, and still the caller's to undo
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    addReceipt("L2", "F1", "2026-03-01", 100);
    EXPECT_EQ(settle(l1), SettleOutcome::Settled) << g_strErrDesc.toStdString();
    EXPECT_TRUE(g_objOraDB->inTransaction()) << "the caller's transaction stays open";
    EXPECT_EQ(balanceOf("L1", "F1"), 3000 - 2 * 1250 - 830);
    LIB_DB_Rollback();
    EXPECT_EQ(snapshot(), before);

    // failed: only its own writes are undone, the caller's stay and are the caller's to commit
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    addReceipt("L2", "F1", "2026-03-01", 100);
    {
        ProcedureCalls calls({ "update01_sub_acct" });
        calls.failCall(1);
        EXPECT_EQ(settle(l1), SettleOutcome::Failed);
    }
    EXPECT_TRUE(g_objOraDB->inTransaction());
    ASSERT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();
    const QStringList after = snapshot();
    EXPECT_EQ(partOf(after, "L1"), partOf(before, "L1"));
    EXPECT_EQ(rowsOf("select rece_date from loca_acct_in where location='L2' order by rece_date"),
        QStringList({ "2026-02-01", "2026-03-01" }));
}

TEST_F(SettlementStore, ASettlementSendsTheSameStatementsWhateverTheLinesItMarks)
{
    standardRows();
    for (int i = 0; i < 40; ++i)
        addFundLine({ "L2", "F1", "2026-02-10", 100 + i, 1, i % 2 == 0 ? "" : "1" });
    const SettleFigures l1 = figuresOf("L1"), l2 = figuresOf("L2");
    const auto sent = [](const SettleFigures &f) {
        const qint64 from = g_objOraDB->engineCalls();
        EXPECT_EQ(settle(f), SettleOutcome::Settled) << g_strErrDesc.toStdString();
        return g_objOraDB->engineCalls() - from;
    };
    const qint64 twoLines = sent(l1), fortyTwoLines = sent(l2);
    EXPECT_EQ(fortyTwoLines, twoLines);
    EXPECT_EQ(rowsOf("select count(*) from m_peri_sub_fund_out where location='L2' and bala_flag='20260331'"),
        QStringList { "42" });
}

} // namespace settlementstoretest
