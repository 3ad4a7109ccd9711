// Two workstations storing at once on the shared server, each a process of its own: runs of
// 300 volumes from each worker's own numbers, a round where both runs carry one barcode, a
// round where both hold the same single issue, and a store meeting a check-in taken back.
// Every run is wholly in or wholly out, and no number, barcode or copy is stored twice.

#include "StorageTestData.h"

#include "foundation/ErrorReport.h"
#include "storage/CheckStoreData.h"
#include "storage/StoreData.h"
#include "support/Station.h"

#include <QSet>

namespace storetwostationsdbtest {

using namespace storagetest;

// Both kinds of run share these fixed settings and differ only in the kind and in the worker,
// which is read from g_strUserNo of the station's own process.
StoreRun stationRun(StoreKind kind)
{
    return { kind, QStringLiteral("PB1"), QStringLiteral("02"), QStringLiteral("QK"), g_strUserNo,
        QStringLiteral("2026-05-04"), QStringLiteral("2026-05-04 10:00:00") };
}

// Turns a result into one line the parent test can compare whole. Anything neither Done nor
// Refused is reported from the global error state, so this has to run straight after the store,
// before another database call can change that state.
QString outcomeText(const StoreResult &r)
{
    if (r.Outcome == StoreOutcome::Done)
        return QStringLiteral("done");
    if (r.Outcome == StoreOutcome::Refused)
        return QStringLiteral("refused ") + r.Message;
    // The message is built before the state is cleared; the other way round the text would be
    // lost. Clearing it keeps this failure out of the station's next step.
    const QString m = LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc);
    LIB_ClearErrState();
    return QStringLiteral("failed ") + m;
}

// The station: "volumes BINDS PROPS BARS" stores the volumes (lists joined by ","), "single
// N PREFIX" stores N rows of issue I1 at L1/D1 numbered PREFIX1.., "takeback BIND" takes a
// check-in back; each answers "done", "refused <message>" or "failed <message>".
TEST(StoreRunStation, DISABLED_Steps)
{
    // The DISABLED_ prefix keeps an ordinary test run from executing these steps; the tests below
    // start them by name in a process of their own. Without the variable the worker is W02.
    StationSteps steps(qEnvironmentVariable("SERIALS_STATION_WKR", QStringLiteral("W02")));
    ASSERT_TRUE(steps.ready());
    QStringList step;
    while (steps.next(step)) {
        const QString &what = step.value(0);
        if (what == QLatin1String("volumes")) {
            // The three lists belong together by position: entry i of each makes row i + 1. PROPS
            // and BARS must be at least as long as BINDS, since the loop counts by BINDS and
            // indexes the others unchecked.
            const QStringList binds = step.value(1).split(u','), props = step.value(2).split(u','),
                              bars = step.value(3).split(u',');
            QList<StoreRow> rows;
            for (int i = 0; i < binds.size(); ++i) {
                StoreRow r;
                // Rows count from 1, and refusals name them by that number, as in "第 1 行".
                r.Row = i + 1;
                r.Circulates = true;
                r.AsordNo = binds[i];
                r.PropNo = props[i];
                r.BarCode = bars[i];
                r.CallNo = QStringLiteral("G25");
                r.MarcRecNo = QStringLiteral("0000000001");
                rows << r;
            }
            steps.answer(outcomeText(udtStoreRows(stationRun(StoreKind::BoundVolumes), rows)));
        } else if (what == QLatin1String("single")) {
            // The rows differ only in row and number, so each asks for some copy of the same issue
            // at the same place and none names a particular copy. "single 2 QKS" makes QKS1 and
            // QKS2.
            QList<StoreRow> rows;
            for (int i = 1; i <= step.value(1).toInt(); ++i) {
                StoreRow r;
                r.Row = i;
                r.PropNo = step.value(2) + QString::number(i);
                r.PeriId = QStringLiteral("I1");
                r.SubLocation = QStringLiteral("L1");
                r.DisLocation = QStringLiteral("D1");
                r.MarcRecNo = QStringLiteral("0000000001");
                rows << r;
            }
            steps.answer(outcomeText(udtStoreRows(stationRun(StoreKind::SingleIssues), rows)));
        } else if (what == QLatin1String("takeback")) {
            QStringList done;
            const int status = intTakeBackVolumes({ step.value(1) }, done);
            // A status of 0 alone doesn't mean the volume was taken back: with an empty list it
            // was passed over, which is answered as "left out".
            steps.answer(status == 0 ? (done.isEmpty() ? QStringLiteral("left out") : QStringLiteral("done"))
                                     : QStringLiteral("failed"));
        }
    }
}

class StoreTwoStations : public StorageDb
{
protected:
    // Only prepares data. The return on another database doesn't skip the test, so each test body
    // checks onPostgres() again and skips itself.
    void SetUp() override
    {
        StorageDb::SetUp();
        if (!onPostgres())
            return;
        // The catalogue record that the volumes and the stations' rows refer to by number.
        exec(QStringLiteral("INSERT INTO marc (marc_rec_no,m_title) VALUES ('0000000001','期刊')"));
    }
    // Adds checked-in volumes, bound_flag '1'. Storing moves the flag to '2' and taking back to
    // '0', which the tests read afterwards. The ASSERT leaves only this helper, so a caller
    // carries on after a failed insert.
    static void addVolumes(const QString &prefix, int count)
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({ prefix + QString::number(i).rightJustified(4, u'0'), QStringLiteral("01"),
                QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("0000000001") });
        ASSERT_EQ(LIB_DB_InsertRows(QStringLiteral("m_peri_bind_detl"),
                      { "bind_no", "bookbinder_code", "bind_batch_no", "bound_flag", "marc_rec_no" }, rows),
            0)
            << g_strErrDesc.toStdString();
    }
    // Pads to four digits exactly as addVolumes does, so numbered("A7-", 1, 300) names the volumes
    // A7-0001 to A7-0300 which that call added.
    static QStringList numbered(const QString &prefix, int from, int count)
    {
        QStringList out;
        for (int i = from; i < from + count; ++i)
            out << prefix + QString::number(i).rightJustified(4, u'0');
        return out;
    }
    // An empty result reads as 0, because value(0) then gives an empty string.
    static int count(const QString &sql) { return rowsOf(sql).value(0).toInt(); }
};

TEST_F(StoreTwoStations, RunsAtOnceAreEachWhollyInOrOutAndNothingIsStoredTwice)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    constexpr int kRounds = 20, kRows = 300;
    Station a(settings(), QStringLiteral("StoreRunStation.DISABLED_Steps"));
    Station b(settings(), QStringLiteral("StoreRunStation.DISABLED_Steps"));
    ASSERT_TRUE(a.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W01") } }));
    ASSERT_TRUE(b.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W02") } }));
    int storedRuns = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The closing hyphen keeps rounds apart in the LIKE patterns below: 'A1-%' doesn't match
        // A10-0001.
        const QString va = QStringLiteral("A%1-").arg(round), vb = QStringLiteral("B%1-").arg(round);
        addVolumes(va, kRows);
        addVolumes(vb, kRows);
        QStringList barsA = numbered(QStringLiteral("TA%1-").arg(round), 1, kRows);
        const QStringList barsB = numbered(QStringLiteral("TB%1-").arg(round), 1, kRows);
        // in round 7 the last row of one run carries a barcode of the other's
        if (round == 7)
            barsA.last() = barsB.first();
        // Both stations are told before either answer is read, so that the runs can overlap. In
        // round 7 the shared barcode is row 300 of one run and row 1 of the other.
        a.tell({ QStringLiteral("volumes"), numbered(va, 1, kRows).join(u','),
            numbered(QStringLiteral("QKA%1-").arg(round), 1, kRows).join(u','), barsA.join(u',') });
        b.tell({ QStringLiteral("volumes"), numbered(vb, 1, kRows).join(u','),
            numbered(QStringLiteral("QKB%1-").arg(round), 1, kRows).join(u','), barsB.join(u',') });
        const QString ra = a.answer(), rb = b.answer();
        if (round == 7) {
            // Comparing the two booleans with != demands that exactly one run succeeds; which one
            // is left open.
            EXPECT_TRUE((ra == QLatin1String("done")) != (rb == QLatin1String("done")))
                << ra.toStdString() << " / " << rb.toStdString();
            EXPECT_TRUE(
                ra == QStringLiteral("failed E条码号重复!") || rb == QStringLiteral("failed E条码号重复!"))
                << ra.toStdString() << " / " << rb.toStdString();
        } else {
            EXPECT_EQ(ra, QStringLiteral("done"));
            EXPECT_EQ(rb, QStringLiteral("done"));
        }
        for (const QString &v : { va, vb }) {
            // Holdings carry the volume's number in asord_no, so they can be counted per run and
            // set against the flags: 300 and 300 for a stored run, 0 and 0 for a failed one.
            const int held
                = count(QStringLiteral("SELECT count(*) FROM indi_acct WHERE asord_no LIKE '%1%'").arg(v));
            const int flagged = count(QStringLiteral(
                "SELECT count(*) FROM m_peri_bind_detl WHERE bind_no LIKE '%1%' AND bound_flag='2'")
                                          .arg(v));
            EXPECT_TRUE(held == 0 || held == kRows) << v.toStdString() << " " << held;
            EXPECT_EQ(flagged, held) << v.toStdString();
            storedRuns += held == kRows ? 1 : 0;
        }
    }
    // Two runs in each of 20 rounds, less the loser of round 7, make 39 runs and so 11700 holdings
    // with as many different barcodes.
    EXPECT_EQ(storedRuns, 2 * kRounds - 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM indi_acct")), storedRuns * kRows);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT bar_code) FROM item")), storedRuns * kRows);

    // both hold the one issue with three free copies, each storing two of them
    exec(QStringLiteral(
        "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_issue_total,"
        "peri_no) VALUES ('I1','P1','202401','1-1','1',1)"));
    for (int i = 1; i <= 3; ++i)
        exec(
            QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) VALUES "
                           "('I1','L1','D1',%1,'2')")
                .arg(i));
    // Four copies are wanted and three are free, so the two runs can't both be satisfied.
    a.tell({ QStringLiteral("single"), QStringLiteral("2"), QStringLiteral("QKS") });
    b.tell({ QStringLiteral("single"), QStringLiteral("2"), QStringLiteral("QKT") });
    const QStringList answers { a.answer(), b.answer() };
    EXPECT_EQ(answers.count(QStringLiteral("done")), 1) << answers.join(u'/').toStdString();
    // The losing run still finds the third copy for its row 1 and fails at row 2.
    EXPECT_EQ(answers.count(QStringLiteral("refused E第 2 行没有可典藏的单刊复本！")), 1)
        << answers.join(u'/').toStdString();
    // Two and not three: the copy the losing run had taken for its first row is free again.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_item WHERE item_stat='4'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT remark) FROM m_peri_item WHERE item_stat='4'")), 2);
    // Either prefix may have won, so both are counted together.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM indi_acct WHERE prop_no LIKE 'QKS%' OR prop_no LIKE "
                                   "'QKT%'")),
        2);
    ASSERT_TRUE(a.finish()) << a.output().toStdString();
    ASSERT_TRUE(b.finish()) << b.output().toStdString();
}

TEST_F(StoreTwoStations, AStoreMeetingATakeBackOfItsCheckInEitherFailsOrLeavesItOut)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    Station a(settings(), QStringLiteral("StoreRunStation.DISABLED_Steps"));
    Station b(settings(), QStringLiteral("StoreRunStation.DISABLED_Steps"));
    ASSERT_TRUE(a.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W01") } }));
    ASSERT_TRUE(b.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W02") } }));
    for (int round = 0; round < 10; ++round) {
        const QString v = QStringLiteral("V%1-").arg(round);
        addVolumes(v, 1);
        const QString bind = v + QStringLiteral("0001");
        // Each round uses a fresh volume, and either request may get to it first; the checks below
        // follow from the store's answer.
        a.tell({ QStringLiteral("volumes"), bind, QStringLiteral("QKV%1").arg(round),
            QStringLiteral("TV%1").arg(round) });
        b.tell({ QStringLiteral("takeback"), bind });
        const QString stored = a.answer(), taken = b.answer();
        const QString flag = rowsOf(
            QStringLiteral("SELECT bound_flag FROM m_peri_bind_detl WHERE bind_no=") + LIB_SqlStr(bind))
                                 .value(0);
        const int held
            = count(QStringLiteral("SELECT count(*) FROM indi_acct WHERE asord_no=") + LIB_SqlStr(bind));
        // The store came first: the take-back finds the volume no longer checked in and passes
        // over it without an error.
        if (stored == QLatin1String("done")) {
            EXPECT_EQ(taken, QStringLiteral("left out"));
            EXPECT_EQ(flag, QStringLiteral("2"));
            EXPECT_EQ(held, 1);
        } else {
            // The take-back came first: the flag is '0', so the store refuses its only row and
            // leaves no holding behind.
            EXPECT_EQ(stored, QStringLiteral("refused E第 1 行合订本不在验收状态！"));
            EXPECT_EQ(taken, QStringLiteral("done"));
            EXPECT_EQ(flag, QStringLiteral("0"));
            EXPECT_EQ(held, 0);
        }
    }
    ASSERT_TRUE(a.finish()) << a.output().toStdString();
    ASSERT_TRUE(b.finish()) << b.output().toStdString();
}

} // namespace storetwostationsdbtest
