// The rollback of chosen latest settlements in the settlement window: rows chosen with the
// mouse and Shift, a row without a settlement never staying chosen, each settlement undone
// exactly (its row, its marks, the change it made to the balance) with the receipts booked
// since kept, refused when the books module settled later or when the settlement shown is no
// longer the latest, and all or nothing for each sub-account.
#include "SettlementWindow.h"

#include "foundation/FundLineMarks.h"
#include "support/ProcedureCalls.h"

namespace settlementrollbacktest {

using namespace settlementtest;

const QString kWantRollback = QStringLiteral("WCF006");

class SettlementRollback : public SettlementWindowDb
{
protected:
    void SetUp() override
    {
        SettlementWindowDb::SetUp();
        standardRows();
    }
    // Every settlement row and every fund line with all their columns, and the balances. A
    // line's mark is told by what it means: a rollback leaves the lines it unmarks NULL, which
    // is as unsettled as the order window's "1".
    static QStringList snapshot()
    {
        return rowsOf("select * from location_fund_bala order by location, fund_src_code, bala_date, "
                      "peri_book_flag")
            + QStringList { "--" }
        + rowsOf(
            QStringLiteral("select publ_code, peri_ord_year, asord_no, location, fund_src_code, sub_qty, "
                           "sub_amt, remark, CASE WHEN %1 THEN 'unsettled' ELSE bala_flag END from "
                           "m_peri_sub_fund_out order by publ_code, asord_no, location, fund_src_code")
                .arg(LIB_FundLineUnsettled()))
            + QStringList { "--" } + balances();
    }
    // location|fund|balance with two decimals of every sub-account
    static QStringList balances()
    {
        QStringList out;
        for (const QString &row :
            rowsOf("select location, fund_src_code, bala_amt from sub_acct order by location, fund_src_code"))
            out << row.section(u'|', 0, 1) + u'|' + amount(LIB_ToCents(row.section(u'|', 2)));
        return out;
    }
    // The rows of a snapshot that belong to one sub-account.
    static QStringList partOf(const QStringList &snap, const QString &location, const QString &fund)
    {
        QStringList out;
        for (const QString &row : snap)
            if (row.startsWith(location + u'|' + fund + u'|')
                || row.contains(u'|' + location + u'|' + fund + u'|'))
                out << row;
        return out;
    }
    // A receipt as the receipts window books it: the row and the balance in one transaction.
    static void bookReceipt(const QString &location, const QString &fund, const QString &date, Cents cents)
    {
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        QVector<QVariant> receipt { fund, location, date, LIB_CentsNumber(cents), QStringLiteral("到款"),
            QStringLiteral("W07") };
        QVector<QVariant> balance { fund, location, LIB_CentsNumber(cents) };
        ASSERT_EQ(LIB_DB_CallProcValues(QStringLiteral("insert_loca_acct_in"), receipt), 0)
            << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_CallProcValues(QStringLiteral("update02_sub_acct"), balance), 0)
            << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0);
    }
    // Pre-processing and confirmation of the marked sub-accounts at kDate.
    void settle()
    {
        preDeal();
        ASSERT_TRUE(confirm().isEmpty());
    }
    QList<int> chosenRows() const { return w->spdRecentAcct->selectedRows(); }
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        clickCell(w->spdRecentAcct, kRecentLocaName, row, mods);
    }
    // "取消结算(&R)" with "WCF006" answered OK; the boxes shown after that question.
    QStringList rollBack() { return clickAnsweredOk(w->cmdRollBack, boxes, kWantRollback); }
};

TEST_F(SettlementRollback, ASubAccountsOnlySettlementIsUndoneExactlyAndTheReceiptsBookedSinceStay)
{
    open();
    const QStringList before = snapshot();
    const QStringList reviewedBefore = [&] {
        preDeal();
        QStringList rows = detail();
        boxes.answerWith(platform::MsgButton::Ok);
        clickOn(w->cmdCancel);
        return rows;
    }();
    // 总馆 / 地方经费 is left out of the settlement
    clickSubscriber("总馆");
    clickSubscriber("总馆");
    clickFundSrc("地方经费");
    settle();
    bookReceipt("L1", "F1", "2026-04-05", 3000);
    bookReceipt("L2", "F1", "2026-04-05", 3000);
    clickFundSrc("地方经费");
    ASSERT_EQ(history(),
        QStringList(
            { "总馆|中央经费|0.00|80.00|28.30|51.70|2026-03-31|L1|F1", "总馆|地方经费|未进行过结算|||||L1|F2",
                "分馆|中央经费|0.00|12.34|0.90|11.44|2026-03-31|L2|F1" }));
    EXPECT_FALSE(w->cmdRollBack->isEnabled());

    // a row without a settlement never stays chosen, alone or inside a block
    clickRow(2);
    EXPECT_TRUE(chosenRows().isEmpty());
    EXPECT_FALSE(w->cmdRollBack->isEnabled());
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(chosenRows(), QList<int>({ 1, 3 }));
    EXPECT_TRUE(w->cmdRollBack->isEnabled());

    // Cancel sends nothing
    boxes.answerWith(platform::MsgButton::Cancel);
    clickOn(w->cmdRollBack);
    EXPECT_EQ(serialsSettlements().size(), 2);

    EXPECT_TRUE(rollBack().isEmpty());
    EXPECT_EQ(history(),
        QStringList({ "总馆|中央经费|未进行过结算|||||L1|F1", "总馆|地方经费|未进行过结算|||||L1|F2",
            "分馆|中央经费|未进行过结算|||||L2|F1" }));
    EXPECT_TRUE(chosenRows().isEmpty());
    EXPECT_FALSE(w->cmdRollBack->isEnabled());
    // the settlement rows and the fund lines as before the confirmation, the balances with the 30.00
    QStringList want = before;
    want.replaceInStrings(QStringLiteral("L1|F1|100.00"), QStringLiteral("L1|F1|130.00"));
    want.replaceInStrings(QStringLiteral("L2|F1|0.00"), QStringLiteral("L2|F1|30.00"));
    const QStringList after = snapshot();
    ASSERT_EQ(after.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(after[i], want[i]) << "row " << i;
    EXPECT_EQ(balanceOf("L1", "F1"), 13000);

    // pre-processing again at the same date charges those lines again
    preDeal();
    EXPECT_EQ(detail(), reviewedBefore);
}

TEST_F(SettlementRollback, ALaterBooksSettlementRefusesItsSubAccountAndTheOtherChosenIsRolledBack)
{
    open();
    settle();
    addBooksSettlement("L1", "F2", "2026-04-15", 700);
    addBooksSettlement("L2", "F1", kDate, 200); // the same date: no refusal, and kept
    clickRow(2);
    clickRow(3, Qt::ShiftModifier);
    ASSERT_EQ(chosenRows(), QList<int>({ 2, 3 }));
    // the carriage return and line feed break the line in the box
    EXPECT_EQ(rollBack(),
        QStringList { QStringLiteral(
            "订户:总馆 经费来源:地方经费\n已在2026-03-31之后被图书结算,必须先取消图书结算!") });
    EXPECT_EQ(serialsSettlements(),
        QStringList(
            { "L1|F1|2026-03-31|0.00|80.00|28.30|51.70|W07", "L1|F2|2026-03-31|0.00|25.00|20.00|5.00|W07" }));
    EXPECT_EQ(rowsOf("select location, fund_src_code, bala_date, now_out_amt from location_fund_bala where "
                     "peri_book_flag='0' order by location, fund_src_code, bala_date"),
        QStringList({ "L1|F2|2026-03-01|5", "L1|F2|2026-04-15|7", "L2|F1|2026-03-31|2" }));
    EXPECT_EQ(balanceOf("L2", "F1"), 0);
    EXPECT_EQ(balanceOf("L1", "F2"), 500);
    EXPECT_EQ(history().value(1), QStringLiteral("总馆|地方经费|0.00|25.00|20.00|5.00|2026-03-31|L1|F2"));
    EXPECT_EQ(history().value(2), QStringLiteral("分馆|中央经费|未进行过结算|||||L2|F1"));
}

TEST_F(SettlementRollback, ASettlementNoLongerTheLatestIsRefusedAndNothingOfItChanges)
{
    const struct
    {
        const char *what;
        const char *change;
    } cases[] = {
        { "rolled back at another workstation",
            "delete from location_fund_bala where location='L1' and fund_src_code='F1'" },
        { "settled again at the same date with other figures",
            "update location_fund_bala set now_in_amt=81, now_balance=52.7 where location='L1' and "
            "fund_src_code='F1'" },
        { "settled later",
            "insert into location_fund_bala (location, fund_src_code, bala_date, peri_book_flag, "
            "prior_balance, now_in_amt, now_out_amt, now_balance, bala_chg_amt) values ('L1', 'F1', "
            "'2026-04-30', '1', 51.7, 0, 0, 51.7, 0)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearFundRows();
        standardAccounts();
        open();
        settle();
        clickRow(1);
        exec(QString::fromUtf8(c.change));
        const QStringList changed = snapshot();
        EXPECT_EQ(rollBack(),
            QStringList { QStringLiteral("订户:总馆 经费来源:中央经费，结算记录已改变，请重新选择！") });
        EXPECT_EQ(snapshot(), changed);
        closeWindow();
    }
}

TEST_F(SettlementRollback, AFailedUnmarkingLeavesTheSettlementItsMarksAndTheBalanceAsTheyWere)
{
    open();
    settle();
    bookReceipt("L1", "F1", "2026-04-05", 3000);
    const QStringList settled = snapshot();
    ProcedureCalls calls({ "update03_peri_sub_fund_out" });
    ASSERT_EQ(calls.watched(), 1);
    calls.failCall(1);
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(rollBack(), QStringList { LIB_MsgShownText(QStringLiteral("ECM012")) }) << "one error";
    // the first chosen failed whole, the other two were undone
    EXPECT_EQ(partOf(snapshot(), "L1", "F1"), partOf(settled, "L1", "F1"));
    EXPECT_EQ(partOf(settled, "L1", "F1").filter(QStringLiteral("20260331")).size(), 2)
        << "its marks are there";
    EXPECT_EQ(serialsSettlements(), QStringList { "L1|F1|2026-03-31|0.00|80.00|28.30|51.70|W07" });
    EXPECT_EQ(balanceOf("L1", "F1"), 8170);
    EXPECT_EQ(balanceOf("L1", "F2"), 5000);
    EXPECT_EQ(balanceOf("L2", "F1"), 0);
}

// A settlement an older program stored keeps no change of the balance: its rollback sets the
// balance back to the settlement's prior balance, as that program did.
TEST_F(SettlementRollback, ASettlementStoredWithoutItsChangeGoesBackToItsPriorBalance)
{
    addSettlement("L2", "F1", "2026-01-31", "1", 700, 300, 100, 900); // bala_chg_amt NULL
    exec("update sub_acct set bala_amt=930 where location='L2' and fund_src_code='F1'");
    open();
    ASSERT_EQ(history().value(2), QStringLiteral("分馆|中央经费|7.00|3.00|1.00|9.00|2026-01-31|L2|F1"));
    clickRow(3);
    EXPECT_TRUE(rollBack().isEmpty());
    EXPECT_EQ(balanceOf("L2", "F1"), 700);
    EXPECT_TRUE(serialsSettlements().isEmpty());
}

} // namespace settlementrollbacktest
