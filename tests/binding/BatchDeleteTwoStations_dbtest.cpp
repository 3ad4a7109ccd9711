// A bind batch deleted on one workstation while another is making a volume in it: the delete
// waits for the volume's transaction and then keeps the batch.

#include "BindByHand.h"
#include "binding/BindVolumes.h"
#include "support/Station.h"

#include <QElapsedTimer>
#include <QThread>

namespace batchdeletetwostationstest {

using namespace bindingtest;

// The second workstation: "delete BINDER BATCH" deletes the batch and answers its outcome.
TEST(BatchDeleteStation, DISABLED_Steps)
{
    StationSteps steps(QStringLiteral("W02"));
    ASSERT_TRUE(steps.ready());
    QStringList step;
    while (steps.next(step)) {
        if (step.value(0) == QLatin1String("delete"))
            steps.answer(QString::number(int(enmDeleteBatch(step.value(1), step.value(2)))));
    }
}

class BatchDeleteTwoStations : public BindingDb
{
protected:
    // Waits until some session of the server waits for a row lock; false after a minute.
    static bool someoneWaitsForALock()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            if (one(QStringLiteral("select count(*) from pg_locks where not granted")) != QLatin1String("0"))
                return true;
            QThread::msleep(5);
        }
        return false;
    }
};

TEST_F(BatchDeleteTwoStations, ABatchDeletedWhileAVolumeIsBeingMadeInItIsKept)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    Station other(settings(), QStringLiteral("BatchDeleteStation.DISABLED_Steps"));
    ASSERT_TRUE(other.start());

    // this workstation makes a volume in B7 the way binding does: the batch locked first
    ASSERT_EQ(LIB_DB_BeginTrans(), 0) << g_strErrDesc.toStdString();
    int highest = -1;
    ASSERT_EQ(intLockBatchSerial(QStringLiteral("B7"), highest), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(highest, 0);
    exec(QStringLiteral("insert into m_peri_bind_detl (bind_no, bookbinder_code, bind_batch_no, bound_flag) "
                        "values ('B70001', '01', 'B7', '0')"));
    other.tell({ QStringLiteral("delete"), QStringLiteral("01"), QStringLiteral("B7") });
    ASSERT_TRUE(someoneWaitsForALock());
    ASSERT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();

    EXPECT_EQ(other.answer(), QString::number(int(DeleteBatchStatus::HasVolumes)));
    ASSERT_TRUE(other.finish()) << other.output().toStdString();
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_bind_batch_lst where bind_batch_no='B7'")),
        QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("select bind_batch_no from m_peri_bind_detl where bind_no='B70001'")),
        QStringLiteral("B7"));
}

} // namespace batchdeletetwostationstest
