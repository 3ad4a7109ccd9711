// Two workstations, each a process of its own with the settlement window open on one
// sub-account, confirming a settlement of it at the same moment, and rolling the same
// settlement back at the same moment, round after round: one of them does it, the other is
// refused, and the marks and the balance are those of what was done, to the cent.
#include "SettlementWindow.h"

#include "foundation/FundLineMarks.h"
#include "funds/FundWindows.h"
#include "support/Station.h"

#include <memory>

namespace settlementtwostationstest {

using namespace settlementtest;

constexpr int kRounds = 50;
const QString kStationTest = QStringLiteral("SettlementStation.DISABLED_Steps");
const QString kChanged = QStringLiteral("订户:总馆 经费来源:中央经费，预处理之后数据已改变，请重新预处理！");
const QString kRollbackChanged = QStringLiteral("订户:总馆 经费来源:中央经费，结算记录已改变，请重新选择！");

// A workstation with the settlement window, led step by step by the tests below:
//   open           the window opened anew: "open"
//   predeal DATE   pre-processing up to the date: the result rows, prior|in|out|balance
//   ok             the confirmation: the boxes shown after its question, joined by "|"
//   choose ROW     a click on the history row: the rows chosen
//   rollback       the rollback of the chosen rows: the boxes shown after its question
TEST(SettlementStation, DISABLED_Steps)
{
    StationSteps steps(QStringLiteral("W02"));
    ASSERT_TRUE(steps.ready());
    ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_LoadFundSrcLists(), 0) << g_strErrDesc.toStdString();
    LIB_RegisterFundWindows();
    platform::MessageBoxAnswerer boxes;
    QPointer<frmOptLocaFundBal> w;
    QStringList step;
    while (steps.next(step)) {
        const QString what = step.value(0);
        if (what == QLatin1String("open")) {
            if (w)
                w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            w = dynamic_cast<frmOptLocaFundBal *>(LIB_LoadFeatureWindow(QStringLiteral("frmOptLocaFundBal")));
            ASSERT_NE(w, nullptr) << g_strErrDesc.toStdString();
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            steps.answer(QStringLiteral("open"));
        } else if (what == QLatin1String("predeal")) {
            clickPreDeal(*w, boxes, step.value(1));
            QStringList rows;
            for (int r = 1; r <= w->spdDetail->maxRows(); ++r)
                rows << QStringList { w->spdDetail->text(kDetailPrior, r), w->spdDetail->text(kDetailIn, r),
                    w->spdDetail->text(kDetailOut, r), w->spdDetail->text(kDetailBalance, r) }
                            .join(u'|');
            steps.answer(rows.join(u';'));
        } else if (what == QLatin1String("ok")) {
            steps.answer(clickAnsweredOk(w->cmdOk, boxes, QStringLiteral("QCF002")).join(u'|'));
        } else if (what == QLatin1String("choose")) {
            clickCell(w->spdRecentAcct, kRecentLocaName, step.value(1).toInt());
            QStringList rows;
            for (int r : w->spdRecentAcct->selectedRows())
                rows << QString::number(r);
            steps.answer(rows.join(u','));
        } else if (what == QLatin1String("rollback")) {
            steps.answer(clickAnsweredOk(w->cmdRollBack, boxes, QStringLiteral("WCF006")).join(u'|'));
        } else {
            steps.answer(QStringLiteral("unknown step ") + what);
        }
    }
    if (w)
        w->close();
}

class SettlementTwoStations : public SettlementDb
{
protected:
    void SetUp() override
    {
        SettlementDb::SetUp();
        if (!onPostgres())
            return;
        addSubscribers({ { "L1", "总馆" } });
        addFundSources({ { "F1", "中央经费" } });
        addSubAcct("L1", "F1", 0);
        for (auto &s : stations) {
            s = std::make_unique<Station>(settings(), kStationTest);
            ASSERT_TRUE(s->start());
        }
    }
    void TearDown() override
    {
        for (auto &s : stations) {
            if (s) {
                EXPECT_TRUE(s->finish()) << s->output().toStdString();
            }
        }
        SettlementDb::TearDown();
    }
    // Both stations take the step; their answers, in station order.
    QStringList bothAsk(const QStringList &step)
    {
        for (auto &s : stations)
            s->tell(step);
        QStringList answers;
        for (auto &s : stations)
            answers << s->answer();
        return answers;
    }
    static QString dateOfRound(int round)
    {
        return QDate(2026, 1, 1).addDays(2 * round).toString(Qt::ISODate);
    }
    // A receipt as the receipts window books it, the balance moved with it.
    static void bookReceipt(const QString &date, Cents cents)
    {
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        QVector<QVariant> receipt { QStringLiteral("F1"), QStringLiteral("L1"), date, LIB_CentsNumber(cents),
            QStringLiteral("到款"), QStringLiteral("W01") };
        QVector<QVariant> balance { QStringLiteral("F1"), QStringLiteral("L1"), LIB_CentsNumber(cents) };
        ASSERT_EQ(LIB_DB_CallProcValues(QStringLiteral("insert_loca_acct_in"), receipt), 0);
        ASSERT_EQ(LIB_DB_CallProcValues(QStringLiteral("update02_sub_acct"), balance), 0);
        ASSERT_EQ(LIB_DB_Commit(), 0);
    }
    // The one answer that is empty (done) and the other, which must be the refusal.
    static void expectOneDone(const QStringList &answers, const QString &refusal, int round)
    {
        ASSERT_EQ(answers.size(), 2);
        EXPECT_EQ(answers.count(QString()), 1)
            << "round " << round << ": " << answers.join(u'/').toStdString();
        EXPECT_EQ(answers.count(refusal), 1) << "round " << round << ": " << answers.join(u'/').toStdString();
    }

    std::unique_ptr<Station> stations[2];
};

TEST_F(SettlementTwoStations, ConfirmingOneSubAccountAtOnceStoresOneSettlementEachRound)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    ASSERT_EQ(bothAsk({ "open" }), QStringList({ "open", "open" }));
    Cents received = 0, charged = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString date = dateOfRound(round);
        const Cents receipt = 1000 + round, price = 333 + round;
        const int copies = 1 + round % 3;
        bookReceipt(date, receipt);
        addFundLine({ "L1", "F1", date, price, copies, round % 2 == 0 ? "" : "1" });
        received += receipt;
        charged += price * copies;
        const QString figures = QStringList { amount(received - receipt - (charged - price * copies)),
            amount(receipt), amount(price * copies), amount(received - charged) }
                                    .join(u'|');
        ASSERT_EQ(bothAsk({ "predeal", date }), QStringList({ figures, figures })) << "round " << round;
        expectOneDone(bothAsk({ "ok" }), kChanged, round);
        EXPECT_EQ(serialsSettlements().size(), round + 1);
        EXPECT_EQ(balanceOf("L1", "F1"), received - charged) << "round " << round;
        EXPECT_EQ(centsOf("select now_balance from location_fund_bala where bala_date=" + LIB_SqlStr(date)),
            received - charged);
    }
    // every line marked once, by the settlement of its own round
    const QStringList marks = rowsOf("select p.peri_ord_date, f.bala_flag from m_peri_sub_fund_out f join "
                                     "m_peri_ord_lst p on p.publ_code=f.publ_code order by p.peri_ord_date");
    ASSERT_EQ(marks.size(), kRounds);
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(marks[round], dateOfRound(round) + u'|' + LIB_CompactDate(dateOfRound(round)));
}

TEST_F(SettlementTwoStations, RollingBackOneSettlementAtOnceUndoesItOnceEachRound)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    for (int round = 0; round < kRounds; ++round) {
        const QString date = dateOfRound(round);
        bookReceipt(date, 2000 + round);
        addFundLine({ "L1", "F1", date, 150 + round, 2, round % 2 == 0 ? "" : "1" });
        const Cents before = balanceOf("L1", "F1");
        const QStringList linesBefore = rowsOf(
            QStringLiteral("select count(*) from m_peri_sub_fund_out where %1").arg(LIB_FundLineUnsettled()));
        SettleFigures f;
        ASSERT_EQ(intReadSettleFigures({ "L1", "F1" }, date, f), 0);
        QString latest;
        ASSERT_EQ(enmSettleSubAcct(f, date, QStringLiteral("W01"), latest), SettleOutcome::Settled)
            << g_strErrDesc.toStdString();
        ASSERT_EQ(bothAsk({ "open" }), QStringList({ "open", "open" }));
        ASSERT_EQ(bothAsk({ "choose", "1" }), QStringList({ "1", "1" }));
        expectOneDone(bothAsk({ "rollback" }), kRollbackChanged, round);
        EXPECT_TRUE(serialsSettlements().isEmpty()) << "round " << round;
        EXPECT_EQ(rowsOf(QStringLiteral("select count(*) from m_peri_sub_fund_out where %1")
                             .arg(LIB_FundLineUnsettled())),
            linesBefore)
            << "every line unsettled again";
        EXPECT_EQ(rowsOf("select count(*) from m_peri_sub_fund_out").value(0), QString::number(round + 1));
        EXPECT_EQ(balanceOf("L1", "F1"), before) << "round " << round;
    }
}

} // namespace settlementtwostationstest
