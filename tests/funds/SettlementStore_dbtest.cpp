// A sub-account's settlement as the data functions store it, apart from the window: a
// failure at any of its writes leaves the sub-account as it was and the session ready for
// the next one; inside a transaction of the caller it is a savepoint of that transaction;
// and what it sends does not grow with the fund lines it marks. The sub-accounts confirmed
// all at once store exactly what each settled on its own stores, with statements that do not
// grow with the sub-accounts.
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
        addSubscribers({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "阅览室" } });
        addFundSources({ { "F1", "中央经费" }, { "F2", "地方经费" } });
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
    // Sub-accounts of every kind a confirmation meets: never settled, with a receipt, lines of
    // both unsettled marks, a line of a later catalogue and a line another settlement marked
    // (L1/F1, L2/F1 as standardRows has them); settled before with receipts on both sides of
    // that settlement, a books settlement since and a balance the receipts moved past the
    // settlement's (L1/F2); charged more than it holds (L2/F2); with nothing to charge and no
    // balance (L3/F1, NULL); a sub-account nobody chose (L3/F2) keeps its lines.
    void severalRows()
    {
        standardRows();
        addSubAcct("L1", "F2", 2000);
        addSettlement("L1", "F2", "2026-01-31", "1", 0, 1500, 0, 1500);
        addReceipt("L1", "F2", "2026-01-10", 1500);
        addReceipt("L1", "F2", "2026-02-15", 777);
        addBooksSettlement("L1", "F2", "2026-03-01", 120);
        addFundLine({ "L1", "F2", "2026-02-01", 333, 3, "" });
        addFundLine({ "L1", "F2", "2026-01-02", 999, 1, "20260131" });
        addSubAcct("L2", "F2", 0);
        addFundLine({ "L2", "F2", "2026-03-31", 4567, 2, "1" });
        addSubAcct("L3", "F1");
        exec("update sub_acct set bala_amt=NULL where location='L3' and fund_src_code='F1'");
        addSubAcct("L3", "F2", 100);
        addFundLine({ "L3", "F2", "2026-01-05", 50, 1, "" });
    }
    static SettleFigures figuresOf(const QString &location, const QString &fund = QStringLiteral("F1"))
    {
        SettleFigures f;
        EXPECT_EQ(intReadSettleFigures({ location, fund }, kDate, f), 0) << g_strErrDesc.toStdString();
        return f;
    }
    // The outcomes of confirming the sub-accounts all at once, in the order reported.
    static QList<SettleOutcome> settleAll(
        const QList<SettleFigures> &reviewed, QList<SubAcct> *order = nullptr)
    {
        QList<SettleOutcome> outcomes;
        subSettleSubAccts(reviewed, kDate, QStringLiteral("W07"),
            [&](const SettleFigures &f, SettleOutcome outcome, const QString &) {
                outcomes << outcome;
                if (order)
                    *order << f.Acct;
            });
        return outcomes;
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
            + rowsOf(
                "select * from m_peri_sub_fund_out order by publ_code, asord_no, location, fund_src_code")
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
        ProcedureCalls calls(
            { "insert_location_fund_bala", "update02_peri_sub_fund_out", "update01_sub_acct" });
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
        EXPECT_EQ(
            rowsOf("select count(*) from m_peri_sub_fund_out where location='L2' and bala_flag='20260331'"),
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

TEST_F(SettlementStore, SettlingAllAtOnceStoresExactlyWhatSettlingEachOnItsOwnStores)
{
    severalRows();
    const QList<SettleFigures> reviewed { figuresOf("L1"), figuresOf("L1", "F2"), figuresOf("L2"),
        figuresOf("L2", "F2"), figuresOf("L3") };
    const QStringList before = snapshot();
    // each on its own, in a transaction undone afterwards
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    for (const SettleFigures &f : reviewed)
        ASSERT_EQ(settle(f), SettleOutcome::Settled) << g_strErrDesc.toStdString();
    const QStringList each = snapshot();
    LIB_DB_Rollback();
    ASSERT_EQ(snapshot(), before);

    QList<SubAcct> order;
    EXPECT_EQ(settleAll(reviewed, &order), QList<SettleOutcome>(reviewed.size(), SettleOutcome::Settled))
        << g_strErrDesc.toStdString();
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_EQ(order,
        (QList<SubAcct> { { "L1", "F1" }, { "L1", "F2" }, { "L2", "F1" }, { "L2", "F2" }, { "L3", "F1" } }));
    const QStringList all = snapshot();
    EXPECT_EQ(all, each);
    // what it is, checked once by hand against the rows made
    EXPECT_EQ(serialsSettlements(),
        QStringList(
            { "L1|F1|2026-03-31|0.00|30.00|33.30|-3.30|W07", "L1|F2|2026-01-31|0.00|15.00|0.00|15.00|B01",
                "L1|F2|2026-03-31|15.00|6.57|9.99|11.58|W07", "L2|F1|2026-03-31|0.00|30.00|33.30|-3.30|W07",
                "L2|F2|2026-03-31|0.00|0.00|91.34|-91.34|W07", "L3|F1|2026-03-31|0.00|0.00|0.00|0.00|W07" }));
    EXPECT_EQ(balanceOf("L1", "F2"), 1158);
    const auto change = [](const char *location, const char *fund) {
        return centsOf(QStringLiteral("select bala_chg_amt from location_fund_bala where location='%1' and "
                                      "fund_src_code='%2' and bala_date='2026-03-31'")
                           .arg(QLatin1String(location), QLatin1String(fund)));
    };
    EXPECT_EQ(change("L1", "F1"), -10330);
    EXPECT_EQ(change("L1", "F2"), -842);
    EXPECT_EQ(change("L3", "F1"), 0) << "a balance of NULL counts 0";
    EXPECT_EQ(
        partOf(all, "L3").filter(QStringLiteral("F2")), partOf(before, "L3").filter(QStringLiteral("F2")));
}

TEST_F(SettlementStore, AllAtOnceSendsTheSameStatementsWhateverTheSubAccounts)
{
    severalRows();
    const auto sent = [](const QList<SettleFigures> &reviewed) {
        const qint64 from = g_objOraDB->engineCalls();
        EXPECT_EQ(settleAll(reviewed), QList<SettleOutcome>(reviewed.size(), SettleOutcome::Settled))
            << g_strErrDesc.toStdString();
        return g_objOraDB->engineCalls() - from;
    };
    const qint64 one = sent({ figuresOf("L1") });
    const qint64 four
        = sent({ figuresOf("L1", "F2"), figuresOf("L2"), figuresOf("L2", "F2"), figuresOf("L3") });
    EXPECT_EQ(four, one);
    EXPECT_LE(one, 8);
    EXPECT_EQ(
        rowsOf("select count(*) from location_fund_bala where bala_date='2026-03-31'"), QStringList { "5" });
}

TEST_F(SettlementStore, AllAtOnceGivesEachSubAccountTheOutcomeItHasOnItsOwn)
{
    severalRows();
    // L1/F1 changed since its review, L1/F2 settled after the date, L2/F1 settled on the date
    // already, L2/F2 and L3/F1 as reviewed
    addSettlement("L1", "F2", "2026-04-30", "1", 1500, 0, 0, 1500);
    ASSERT_EQ(settle(figuresOf("L2")), SettleOutcome::Settled) << g_strErrDesc.toStdString();
    const QList<SettleFigures> reviewed { figuresOf("L1"), figuresOf("L1", "F2"), figuresOf("L2"),
        figuresOf("L2", "F2"), figuresOf("L3") };
    addReceipt("L1", "F1", "2026-03-30", 1);
    const QStringList before = snapshot();

    QStringList reported;
    subSettleSubAccts(reviewed, kDate, QStringLiteral("W07"),
        [&](const SettleFigures &f, SettleOutcome outcome, const QString &latestDate) {
            reported << f.Acct.Location + u'/' + f.Acct.FundSrc + u' ' + QString::number(int(outcome)) + u' '
                    + latestDate + u' '
                    + QString::number(outcome == SettleOutcome::Failed ? LIB_DB_GetOraErrNo() : 0);
        });
    EXPECT_EQ(reported,
        QStringList({ QStringLiteral("L1/F1 %1  0").arg(int(SettleOutcome::Changed)),
            QStringLiteral("L1/F2 %1 2026-04-30 0").arg(int(SettleOutcome::BeforeLatest)),
            QStringLiteral("L2/F1 %1  1").arg(int(SettleOutcome::Failed)),
            QStringLiteral("L2/F2 %1  0").arg(int(SettleOutcome::Settled)),
            QStringLiteral("L3/F1 %1  0").arg(int(SettleOutcome::Settled)) }))
        << "in the order reviewed; the date's second settlement refused by its key";
    EXPECT_FALSE(g_objOraDB->inTransaction());
    const QStringList after = snapshot();
    EXPECT_EQ(partOf(after, "L1"), partOf(before, "L1"));
    EXPECT_EQ(partOf(after, "L2").filter(QStringLiteral("|F1|")),
        partOf(before, "L2").filter(QStringLiteral("|F1|")));
    EXPECT_EQ(serialsSettlements().filter(QStringLiteral("2026-03-31")),
        QStringList({ "L2|F1|2026-03-31|0.00|30.00|33.30|-3.30|W07",
            "L2|F2|2026-03-31|0.00|0.00|91.34|-91.34|W07", "L3|F1|2026-03-31|0.00|0.00|0.00|0.00|W07" }));
}

} // namespace settlementstoretest
