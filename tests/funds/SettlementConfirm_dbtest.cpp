// The settlement window chosen, pre-processed and confirmed as a user works it: the choices
// at load and after clicks, the figures under review with the choices locked, each
// sub-account stored on its own with its marks and balance, and the refusals of a
// sub-account whose figures changed since pre-processing, of a second settlement of a date
// and of a date before the latest settlement.
#include "SettlementWindow.h"

#include "support/ProcedureCalls.h"

#include <QStackedWidget>

namespace settlementconfirmtest {

using namespace settlementtest;

// Location, fund, date, prior balance, received, spent, closing balance and worker, as
// serialsSettlements() lists them: 0.00 + 80.00 - 28.30 = 51.70.
const QString kL1F1Settled = QStringLiteral("L1|F1|2026-03-31|0.00|80.00|28.30|51.70|W07");
const QString kL1F2Settled = QStringLiteral("L1|F2|2026-03-31|0.00|25.00|20.00|5.00|W07");
const QString kL2F1Settled = QStringLiteral("L2|F1|2026-03-31|0.00|12.34|0.90|11.44|W07");

// Each test starts from the standard rows. The helpers read the database directly, so the checks
// on stored marks and changes do not rest on what the window shows.
class SettlementConfirm : public SettlementWindowDb
{
protected:
    void SetUp() override
    {
        SettlementWindowDb::SetUp();
        standardRows();
    }
    // the marks of the lines of a sub-account
    static QStringList marksOf(const QString &location, const QString &fund)
    {
        // A null mark is turned into the word null, so that it can be told from an empty one. The
        // order by publ_code keeps the expected lists stable.
        return rowsOf(
            QStringLiteral("select asord_no, coalesce(bala_flag, 'null') from m_peri_sub_fund_out where "
                           "location=%1 and fund_src_code=%2 order by publ_code")
                .arg(LIB_SqlStr(location), LIB_SqlStr(fund)));
    }
    // The server refuses every change of the sub-account's row (another statement's failure):
    // the confirmation of all at once fails with it, then that sub-account's own.
    static void refuseChangingSubAcct(const QString &location, const QString &fund)
    {
        // Both kinds of database accept NEW in a trigger condition, so one text serves the two
        // branches.
        const QString when = QStringLiteral("NEW.location=%1 AND NEW.fund_src_code=%2")
                                 .arg(LIB_SqlStr(location), LIB_SqlStr(fund));
        // PostgreSQL needs a separate function for the trigger body and parentheses round the
        // condition, while SQLite takes the body inline. They also fail differently: PostgreSQL
        // aborts the whole transaction, whereas RAISE(ABORT) undoes only the statement, so the
        // earlier writes must be rolled back by the caller.
        if (onPostgres()) {
            exec("CREATE FUNCTION t_refuse_sub_acct() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                 "'sub-account refused'; END $$ LANGUAGE plpgsql");
            exec(
                QStringLiteral("CREATE TRIGGER t_refuse_sub_acct BEFORE UPDATE ON sub_acct FOR EACH ROW WHEN "
                               "(%1) EXECUTE FUNCTION t_refuse_sub_acct()")
                    .arg(when));
        } else {
            exec(QStringLiteral("CREATE TRIGGER t_refuse_sub_acct BEFORE UPDATE ON sub_acct WHEN %1 "
                                "BEGIN SELECT RAISE(ABORT, 'sub-account refused'); END")
                     .arg(when));
        }
    }
    // The peri_book_flag '1' picks the serials settlement; a books settlement of the same date has
    // another flag and must not be read here.
    static QString changeOf(const QString &location, const QString &fund, const QString &date)
    {
        return amount(
            centsOf(QStringLiteral("select bala_chg_amt from location_fund_bala where location=%1 and "
                                   "fund_src_code=%2 and bala_date=%3 and peri_book_flag='1'")
                        .arg(LIB_SqlStr(location), LIB_SqlStr(fund), LIB_SqlStr(date))));
    }
};

// Only L1 and L2 hold sub-accounts, so just two of the four subscribers start selected. Those of
// L2 are marked not in use first, to show that use_flag does not keep them out of the choice.
TEST_F(SettlementConfirm, TheWindowOpensWithEverySubAccountChosenAndItsHistory)
{
    exec("update sub_acct set use_flag='1' where location='L2'");
    // The window is also looked up through its command, so a wrong right number or an unregistered
    // window fails here before anything is opened.
    const CommandEntry *command = LIB_FindCommand(QStringLiteral("mnuOptLocaFundBal"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(QString::fromLatin1(command->right), QStringLiteral("5007"));
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QString::fromLatin1(command->window)));
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("经费结算"));
    QStringList subscribers, selected;
    for (int i = 0; i < w->lstComp->count(); ++i) {
        subscribers << w->lstComp->item(i)->text();
        if (w->lstComp->item(i)->isSelected())
            selected << w->lstComp->item(i)->text();
    }
    EXPECT_EQ(subscribers, QStringList({ "期刊部", "总馆", "分馆", "阅览室" }));
    EXPECT_EQ(selected, QStringList({ "总馆", "分馆" }))
        << "subscribers without a sub-account are not chosen";
    EXPECT_EQ(marked(), QStringList({ "L1/F1", "L1/F2", "L2/F1" })) << "one not in use is chosen too";
    // The notice of no earlier settlement stands in the prior balance column, with the three other
    // figures and the date empty. The last two columns carry the codes that tie a row to its
    // sub-account.
    EXPECT_EQ(history(),
        QStringList({ "总馆|中央经费|未进行过结算|||||L1|F1", "总馆|地方经费|未进行过结算|||||L1|F2",
            "分馆|中央经费|未进行过结算|||||L2|F1" }));
    EXPECT_TRUE(w->spdRecentAcct->isVisible());
    EXPECT_FALSE(w->spdDetail->isVisible());
    EXPECT_TRUE(w->chkAllTime->isChecked());
    EXPECT_FALSE(w->dtpTime->isEnabled());
    EXPECT_TRUE(w->cmdPreDeal->isEnabled());
    for (QPushButton *b : { w->cmdOk, w->cmdCancel, w->cmdRollBack })
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Pre-processing only computes: the figures replace the history on screen, while the settlements
// table stays empty and the balance of L1/F1 stays at 100.00.
TEST_F(SettlementConfirm, PreProcessedFiguresAreReviewedWithTheChoicesLockedAndNothingWritten)
{
    open();
    preDeal();
    EXPECT_EQ(detail(),
        QStringList({ "总馆|中央经费|0.00|80.00|28.30|51.70|L1|F1",
            "总馆|地方经费|0.00|25.00|20.00|5.00|L1|F2", "分馆|中央经费|0.00|12.34|0.90|11.44|L2|F1" }));
    EXPECT_EQ(w->spdDetail->text(kDetailWkr, 1), QStringLiteral("W07"));
    EXPECT_EQ(w->m_strDate, kDate);
    EXPECT_TRUE(w->spdDetail->isVisible());
    EXPECT_FALSE(w->spdRecentAcct->isVisible());
    // Everything that could change the choice is locked, so the figures on screen stay those of
    // the sub-accounts they were computed for.
    for (QWidget *c : std::initializer_list<QWidget *> { w->lstComp, w->lstFundSrc, w->cmdCompAll,
             w->cmdCompUnAll, w->cmdFundSrcAll, w->cmdFundSrcUnAll, w->cmdPreDeal, w->cmdRollBack })
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_TRUE(w->cmdCancel->isEnabled());
    EXPECT_TRUE(serialsSettlements().isEmpty());
    EXPECT_EQ(balanceOf("L1", "F1"), 10000);

    // Cancel answered Cancel keeps the result; OK gives it up and brings back the load's choices.
    boxes.clear();
    // The answer has to be set before the click, because the box comes up and is answered while
    // the click is still running.
    boxes.answerWith(platform::MsgButton::Cancel);
    clickOn(w->cmdCancel);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("WCF001")) });
    EXPECT_TRUE(w->spdDetail->isVisible());
    boxes.answerWith(platform::MsgButton::Ok);
    clickOn(w->cmdCancel);
    EXPECT_TRUE(w->spdRecentAcct->isVisible());
    EXPECT_TRUE(w->cmdPreDeal->isEnabled());
    EXPECT_TRUE(w->lstComp->isEnabled());
    EXPECT_TRUE(w->chkAllTime->isChecked());
    EXPECT_EQ(marked(), QStringList({ "L1/F1", "L1/F2", "L2/F1" }));
    EXPECT_TRUE(serialsSettlements().isEmpty());
}

// Settling L1/F2 is made to fail at its last write, which shows that its row and marks are undone
// with it and that the sub-accounts before and after it are still stored.
TEST_F(SettlementConfirm, EachSubAccountIsStoredOnItsOwnAndAFailureLeavesOnlyItsOwnUntouched)
{
    open();
    preDeal();
    refuseChangingSubAcct("L1", "F2"); // the second sub-account's balance, after its row and its marks
    ProcedureCalls calls({ "insert_location_fund_bala", "update02_peri_sub_fund_out", "update01_sub_acct" });
    // All three procedures must be found and watched, or the count of calls below would prove
    // nothing.
    ASSERT_EQ(calls.watched(), 3);
    EXPECT_EQ(confirm(), QStringList { LIB_MsgShownText(QStringLiteral("ECM012")) }) << "one error";
    // Nine is three procedures for three sub-accounts; the refused one also gets as far as its
    // third call.
    EXPECT_EQ(calls.names().size(), 9) << "each sub-account again on its own after the set failed";
    EXPECT_EQ(serialsSettlements(), QStringList({ kL1F1Settled, kL2F1Settled }));
    EXPECT_EQ(balanceOf("L1", "F1"), 5170);
    EXPECT_EQ(balanceOf("L1", "F2"), 5000);
    EXPECT_EQ(balanceOf("L2", "F1"), 1144);
    // The change is measured against the balance the sub-account had, not as received minus spent:
    // 51.70 - 100.00 = -48.30. L2/F1 started from nothing, so its change equals its closing 11.44.
    EXPECT_EQ(changeOf("L1", "F1", kDate), QStringLiteral("-48.30"));
    EXPECT_EQ(changeOf("L2", "F1", kDate), QStringLiteral("11.44"));
    // A settled line is marked with the settlement date written without dashes, so 2026-03-31
    // becomes 20260331.
    EXPECT_EQ(marksOf("L1", "F1"), QStringList({ "A1|20260331", "A2|20260331", "A3|null" }))
        << "the line of a catalogue dated after the date stays unsettled";
    // The marks were written before the balance was refused, so null here proves they were rolled
    // back.
    EXPECT_EQ(marksOf("L1", "F2"), QStringList({ "A4|null" }));
    EXPECT_EQ(marksOf("L2", "F1"), QStringList({ "A5|20260331", "A6|20260331", "A7|20260331" }));
    // the history shows what was stored, idle again
    EXPECT_TRUE(w->spdRecentAcct->isVisible());
    EXPECT_EQ(history(),
        QStringList(
            { "总馆|中央经费|0.00|80.00|28.30|51.70|2026-03-31|L1|F1", "总馆|地方经费|未进行过结算|||||L1|F2",
                "分馆|中央经费|0.00|12.34|0.90|11.44|2026-03-31|L2|F1" }));
    EXPECT_TRUE(w->cmdPreDeal->isEnabled());
    EXPECT_FALSE(w->cmdOk->isEnabled());
}

// Each change hits L1/F2 between pre-processing and confirmation. That sub-account must then be
// refused, while the other two are settled with the figures reviewed.
TEST_F(SettlementConfirm, AChangeAfterPreProcessingRefusesThatSubAccountAndTheOthersAreSettled)
{
    const struct
    {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        { "a fund line added",
            [this] {
                addFundLine({ "L1", "F2", "2026-03-15", 100, 1, "" });
            } },
        { "a receipt added", [] { addReceipt("L1", "F2", "2026-03-20", 100); } },
        { "a books settlement added", [] { addBooksSettlement("L1", "F2", "2026-03-25", 100); } },
        { "another workstation's settlement meanwhile",
            [] { addSettlement("L1", "F2", "2026-03-10", "1", 0, 0, 0, 0); } },
        { "a receipt changed",
            [] {
                // No row is added or removed here, so a check that only counted rows would miss
                // this change.
                exec("update loca_acct_in set rece_amt=30.01 where location='L1' and fund_src_code='F2'");
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left settlements, marks and its own change behind, so the fund rows are
        // built anew for each one.
        clearFundRows();
        standardAccounts();
        open();
        preDeal();
        c.change();
        // Read after the change, since an added fund line is itself in this list; what counts is
        // that confirming alters nothing more.
        const QStringList linesBefore = marksOf("L1", "F2");
        EXPECT_EQ(confirm(),
            QStringList {
                QStringLiteral("订户:总馆 经费来源:地方经费，预处理之后数据已改变，请重新预处理！") });
        const QStringList settled = serialsSettlements();
        EXPECT_TRUE(settled.contains(kL1F1Settled)) << settled.join(u'\n').toStdString();
        EXPECT_TRUE(settled.contains(kL2F1Settled));
        // Only the row of 2026-03-31 is looked for, because one case itself stores a settlement of
        // L1/F2 dated 2026-03-10.
        EXPECT_TRUE(settled.filter(QStringLiteral("L1|F2|2026-03-31")).isEmpty());
        EXPECT_EQ(balanceOf("L1", "F2"), 5000);
        EXPECT_EQ(marksOf("L1", "F2"), linesBefore) << "no line of it marked";
        closeWindow();
    }
}

TEST_F(SettlementConfirm, PreProcessingAgainAtTheSameDateChargesNothingTwiceAndASecondSettlementIsRefused)
{
    open();
    preDeal();
    EXPECT_TRUE(confirm().isEmpty());
    const QStringList stored = serialsSettlements();
    const QStringList lines = fundLineMarks();
    preDeal();
    EXPECT_EQ(detail(),
        QStringList({ "总馆|中央经费|51.70|0.00|0.00|51.70|L1|F1", "总馆|地方经费|5.00|0.00|0.00|5.00|L1|F2",
            "分馆|中央经费|11.44|0.00|0.00|11.44|L2|F1" }));
    const QString duplicate = LIB_MsgShownText(QStringLiteral("ECM010"));
    // One refusal for each of the three sub-accounts: a duplicate does not end the run at the
    // first.
    EXPECT_EQ(confirm(), QStringList({ duplicate, duplicate, duplicate }));
    EXPECT_EQ(serialsSettlements(), stored);
    EXPECT_EQ(fundLineMarks(), lines);
    EXPECT_EQ(balanceOf("L1", "F1"), 5170);
}

TEST_F(SettlementConfirm, EveryRowKeepsItsOwnSubAccountWhenTheChoicesChange)
{
    // The amounts are in cents, so 1000 shows as 10.00. The two sub-accounts get different dates
    // and figures, so a history row put against the wrong one would be seen.
    addSettlement("L1", "F1", "2026-01-31", "1", 0, 1000, 0, 1000);
    addSettlement("L1", "F2", "2026-02-28", "1", 0, 2000, 0, 2000);
    open();
    ASSERT_EQ(history().value(0), QStringLiteral("总馆|中央经费|0.00|10.00|0.00|10.00|2026-01-31|L1|F1"));
    // a subscriber given up takes its sub-accounts away, chosen again brings them all
    clickSubscriber("总馆");
    EXPECT_EQ(marked(), QStringList { "L2/F1" });
    EXPECT_EQ(history(), QStringList { "分馆|中央经费|未进行过结算|||||L2|F1" });
    EXPECT_FALSE(w->lstFundSrc->isEnabled());
    clickSubscriber("总馆");
    EXPECT_EQ(marked(), QStringList({ "L1/F1", "L1/F2", "L2/F1" }));
    ASSERT_TRUE(w->lstFundSrc->isEnabled());
    clickFundSrc("中央经费");
    // Both subscribers hold this fund, yet the click gives up only L1/F1; L2/F1 stays chosen.
    EXPECT_EQ(marked(), QStringList({ "L1/F2", "L2/F1" }));
    EXPECT_EQ(history(),
        QStringList({ "总馆|地方经费|0.00|20.00|0.00|20.00|2026-02-28|L1|F2",
            "分馆|中央经费|未进行过结算|||||L2|F1" }));
    preDeal();
    // L1/F2 goes on from its settlement of 2026-02-28 and counts only what came later: 20.00 -
    // 5.00 - 20.00 = -5.00. The 30.00 received before that date is not taken again.
    EXPECT_EQ(detail(),
        QStringList(
            { "总馆|地方经费|20.00|-5.00|20.00|-5.00|L1|F2", "分馆|中央经费|0.00|12.34|0.90|11.44|L2|F1" }));
    EXPECT_TRUE(confirm().isEmpty());
    EXPECT_EQ(serialsSettlements(),
        QStringList(
            { "L1|F1|2026-01-31|0.00|10.00|0.00|10.00|B01", "L1|F2|2026-02-28|0.00|20.00|0.00|20.00|B01",
                "L1|F2|2026-03-31|20.00|-5.00|20.00|-5.00|W07", kL2F1Settled }));
    // The sub-account takes over the closing figure of its settlement, whatever its sign.
    EXPECT_EQ(balanceOf("L1", "F2"), -500) << "a negative balance is stored";
    // L1/F1 was not chosen, so its balance is the one the standard rows gave it.
    EXPECT_EQ(balanceOf("L1", "F1"), 10000);

    // no sub-account chosen: an empty result, nothing stored
    clickOn(w->cmdCompUnAll);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_TRUE(history().isEmpty());
    preDeal("2026-04-30");
    EXPECT_TRUE(detail().isEmpty());
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_TRUE(confirm().isEmpty());
    // Still the four rows listed above: confirming an empty result stores nothing and brings up no
    // box.
    EXPECT_EQ(serialsSettlements().size(), 4);
    clickOn(w->cmdCompAll);
    EXPECT_EQ(marked(), QStringList({ "L1/F1", "L1/F2", "L2/F1" }));
    EXPECT_EQ(history().size(), 3);
}

// The date is checked at confirmation and for each sub-account: only L1/F1 has a later settlement,
// so the other two are stored at 2026-02-28.
TEST_F(SettlementConfirm, ASettlementDatedBeforeTheLatestIsRefused)
{
    addSettlement("L1", "F1", "2026-03-31", "1", 0, 1000, 0, 1000);
    // Brings the balance in line with the 10.00 closing figure of the settlement just added.
    exec("update sub_acct set bala_amt=10 where location='L1' and fund_src_code='F1'");
    open();
    preDeal("2026-02-28");
    // The prior balance comes from the latest settlement although that is dated after the chosen
    // day: 10.00 + 0.00 - 28.30 = -18.30.
    EXPECT_EQ(detail().value(0), QStringLiteral("总馆|中央经费|10.00|0.00|28.30|-18.30|L1|F1"))
        << "pre-processing shows what it computes";
    EXPECT_EQ(confirm(),
        QStringList { QStringLiteral(
            "订户:总馆 经费来源:中央经费，已在2026-03-31结算，结算日期不能早于2026-03-31！") });
    // L1/F2 has 30.00 here and not 25.00, since its receipts of -5.00 fall after February.
    EXPECT_EQ(serialsSettlements(),
        QStringList({ "L1|F1|2026-03-31|0.00|10.00|0.00|10.00|B01",
            "L1|F2|2026-02-28|0.00|30.00|0.00|30.00|W07", "L2|F1|2026-02-28|0.00|0.00|0.60|-0.60|W07" }));
    EXPECT_EQ(balanceOf("L1", "F1"), 1000);
    // A2 still has 1, which is not a settlement date; when L1/F1 is settled at 2026-03-31 that
    // line gets 20260331 instead.
    EXPECT_EQ(marksOf("L1", "F1"), QStringList({ "A1|null", "A2|1", "A3|null" }));
}

} // namespace settlementconfirmtest
