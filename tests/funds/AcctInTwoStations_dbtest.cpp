// Two workstations booking receipts on one sub-account at the same moment, each a process of
// its own: every receipt is kept and the balance rises by exactly their sum.

#include "AcctInWindow.h"

#include "support/Station.h"

#include <memory>

namespace acctintwostationstest {

using namespace acctintest;

constexpr int kReceiptsEach = 200;

// The station's steps, each answered when done:
//   ready              answered once its session is open
//   book YEAR N        N receipts of 0.01 on L1/F1 on the days from YEAR-01-01 on, each
//                      saved as the window saves it; answered "booked B failed F"
TEST(AcctInStation, DISABLED_Steps)
{
    StationSteps steps(qEnvironmentVariable("SERIALS_STATION_WKR"));
    ASSERT_TRUE(steps.ready());
    platform::MessageBoxAnswerer boxes;
    QStringList step;
    while (steps.next(step)) {
        if (step.value(0) == QLatin1String("ready")) {
            steps.answer(QStringLiteral("ready"));
        } else if (step.value(0) == QLatin1String("book")) {
            const QDate first(step.value(1).toInt(), 1, 1);
            int booked = 0, failed = 0;
            QString firstError;
            for (int i = 0; i < step.value(2).toInt(); ++i) {
                const ReceiptKey key { QStringLiteral("F1"), QStringLiteral("L1"),
                    first.addDays(i).toString(Qt::ISODate) };
                if (intBookReceipt(key, 1, QString(), g_strUserNo) == 0) {
                    ++booked;
                } else {
                    ++failed;
                    if (firstError.isEmpty())
                        firstError = g_strErrDesc;
                    LIB_ClearErrState();
                }
            }
            QString answer = QStringLiteral("booked %1 failed %2").arg(booked).arg(failed);
            if (failed > 0)
                answer += QStringLiteral(": ") + firstError;
            steps.answer(answer);
        } else {
            steps.answer(QStringLiteral("unknown step ") + step.value(0));
        }
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

class AcctInTwoStations : public AcctInWindowTest
{
};

TEST_F(AcctInTwoStations, ReceiptsBookedAtOnceByTwoStationsAllCount)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    Station a(settings(), QStringLiteral("AcctInStation.DISABLED_Steps"));
    Station b(settings(), QStringLiteral("AcctInStation.DISABLED_Steps"));
    ASSERT_TRUE(a.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W01") } }));
    ASSERT_TRUE(b.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W02") } }));
    // both sessions open before either books
    ASSERT_EQ(a.ask({ "ready" }), QStringLiteral("ready"));
    ASSERT_EQ(b.ask({ "ready" }), QStringLiteral("ready"));
    a.tell({ "book", "2030", QString::number(kReceiptsEach) });
    b.tell({ "book", "2040", QString::number(kReceiptsEach) });
    const QString done = QStringLiteral("booked %1 failed 0").arg(kReceiptsEach);
    EXPECT_EQ(a.answer(), done);
    EXPECT_EQ(b.answer(), done);
    ASSERT_TRUE(a.finish()) << a.output().toStdString();
    ASSERT_TRUE(b.finish()) << b.output().toStdString();

    EXPECT_EQ(
        account(QStringLiteral("L1"), QStringLiteral("F1")).section(u'|', 0, 0), QStringLiteral("204.00"));
    DbResult counted;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("SELECT resp_wkr, count(*), sum(rece_amt) FROM loca_acct_in GROUP BY "
                                     "resp_wkr ORDER BY resp_wkr"),
            counted),
        0);
    ASSERT_EQ(counted.rowCount, 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(counted.value(1, r).toInt(), kReceiptsEach) << counted.text(0, r).toStdString();
        EXPECT_EQ(LIB_ToCents(counted.value(2, r)), kReceiptsEach) << counted.text(0, r).toStdString();
    }
}

} // namespace acctintwostationstest
