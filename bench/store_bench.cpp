// Storing into holdings on a library's check-in year (CheckInBenchData.h): 2,000 order lines
// of fifteen issues received with two copies at five places, 300,000 copies; beside them
// 100,000 bound volumes: 80,000 of earlier years stored, each with its property-account row
// and circulation copy in store batches of 5,000, and 20,000 of the year checked in from the
// binder. Measures, as the median and slowest of the runs: a store run of 500 volume rows
// with circulation (limit 3 s on SQLite, 5 s on a server; the run taken back untimed after
// each), and a store batch of 5,000 stored items listed (limit 1 s), with the statements
// sent; on SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "platform/MessageBox.h"
#include "storage/StoreData.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 5;
constexpr int kOldVolumes = 80000;
constexpr int kYearVolumes = 20000;
constexpr int kPerBatch = 5000;
constexpr int kStored = 500;
checkinbench::CheckInVolume g_volume;

QString bindNo(int v)
{
    return QStringLiteral("H%1").arg(v, 6, 10, QLatin1Char('0'));
}

QString propNo(int v)
{
    return QStringLiteral("QK%1").arg(v, 7, 10, QLatin1Char('0'));
}

void fill()
{
    exec(QStringLiteral("INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1', '邮局发行')"),
        "distributor");
    checkinbench::fillCheckInVolume(g_volume);
    must(LIB_DB_BeginTrans() == 0, "begin");
    QList<QVariantList> volumes, accounts, items, batches;
    for (int v = 1; v <= kOldVolumes + kYearVolumes; ++v) {
        const bool old = v <= kOldVolumes;
        const QString rec = checkinbench::benchRecNo(v % g_volume.Lines);
        volumes.append({ bindNo(v), QStringLiteral("01"), QStringLiteral("H1"), rec,
            old ? QStringLiteral("2") : QStringLiteral("1"), QStringLiteral("合订本"),
            QStringLiteral("1卷1-12期") });
        if (!old)
            continue;
        const QString batch = QStringLiteral("S%1").arg((v - 1) / kPerBatch + 1, 2, 10, QLatin1Char('0'));
        if ((v - 1) % kPerBatch == 0)
            batches.append({ batch, QStringLiteral("02"), QStringLiteral("2024-06-01"), 0 });
        accounts.append({ propNo(v), batch, rec, bindNo(v), 158, QStringLiteral("05"), QStringLiteral("05"),
            QStringLiteral("G25/") + QString::number(v), QStringLiteral("2024"), QStringLiteral("1卷1-12期"),
            propNo(v), QStringLiteral("2024-06-01"), QStringLiteral("41"), QStringLiteral("001"),
            QStringLiteral("01"), QStringLiteral("ADM") });
        items.append({ propNo(v), propNo(v), rec, QStringLiteral("05"), QStringLiteral("0"), 0 });
    }
    batches.append({ QStringLiteral("PB1"), QStringLiteral("02"), QStringLiteral("2025-06-01"), 0 });
    must(LIB_DB_InsertRows(QStringLiteral("m_peri_bind_detl"),
             { "bind_no", "bookbinder_code", "bind_batch_no", "marc_rec_no", "bound_flag", "m_title",
                 "bgn_end_vol" },
             volumes)
            == 0,
        "volumes");
    must(LIB_DB_InsertRows(QStringLiteral("m_peri_check_acct"),
             { "peri_batch_no", "class_type_code", "peri_batch_date", "check_type" }, batches)
            == 0,
        "store batches");
    must(LIB_DB_InsertRows(QStringLiteral("indi_acct"),
             { "prop_no", "chk_batch_no", "marc_rec_no", "asord_no", "price", "location", "dis_location",
                 "call_no", "year", "vol_peri", "bar_code", "in_date", "book_stat_code", "carrier_code",
                 "get_mode_code", "resp_wkr" },
             accounts)
            == 0,
        "holdings");
    must(
        LIB_DB_InsertRows(QStringLiteral("item"),
            { "prop_no", "bar_code", "marc_rec_no", "location", "book_lend_flag", "total_circ_times" }, items)
            == 0,
        "copies");
    must(LIB_DB_Commit() == 0, "commit");
}

QList<StoreRow> storeRows(int run)
{
    QList<StoreRow> rows;
    for (int i = 0; i < kStored; ++i) {
        const int v = kOldVolumes + run * kStored + i + 1;
        StoreRow r;
        r.Row = i + 1;
        r.Circulates = true;
        r.Location = QStringLiteral("05");
        r.VolPeri = QStringLiteral("1卷1-12期");
        r.Price = QStringLiteral("158");
        r.CallNo = QStringLiteral("G25/") + QString::number(v);
        r.PropNo = propNo(v);
        r.BarCode = propNo(v);
        r.BookStatCode = QStringLiteral("41");
        r.AsordNo = bindNo(v);
        r.CarrierCode = QStringLiteral("001");
        r.GetMode = QStringLiteral("01");
        r.Year = QStringLiteral("2025");
        r.MarcRecNo = checkinbench::benchRecNo(v % g_volume.Lines);
        rows << r;
    }
    return rows;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %lld copies, %d volumes, %d holdings filled in %.1f s\n", engine, g_volume.copies(),
        kOldVolumes + kYearVolumes, kOldVolumes, filled);
    platform::MessageBoxAnswerer boxes;
    const bool server = s.driver == QLatin1String("QPSQL");
    const StoreRun storeRun { StoreKind::BoundVolumes, QStringLiteral("PB1"), QStringLiteral("02"),
        QStringLiteral("QK"), g_strUserNo, QStringLiteral("2025-06-02"),
        QStringLiteral("2025-06-02 10:00:00") };

    Spread storing;
    qint64 statements = 0;
    for (int r = 0; r < kRuns; ++r) {
        const QList<StoreRow> rows = storeRows(r);
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer t;
        t.start();
        const StoreResult done = udtStoreRows(storeRun, rows);
        storing.add(msSince(t));
        statements = g_objOraDB->engineCalls() - before;
        if (done.Outcome != StoreOutcome::Done || done.StoredRows.size() != kStored)
            qFatal("store run: %s %s", qPrintable(done.Message), qPrintable(g_strErrDesc));
        QList<UndoRow> back;
        for (const StoreRow &row : rows)
            back.append({ row.Row, row.PropNo, row.AsordNo, row.MarcRecNo, true });
        const UndoResult undone = udtUndoRows(storeRun, back);
        if (undone.Outcome != StoreOutcome::Done || undone.RemovedRows.size() != kStored)
            qFatal("take-back: %s", qPrintable(g_strErrDesc));
    }
    benchsession::report(engine, "a store run of 500 volume rows", storing, server ? 5000 : 3000, 56);
    std::printf("%-10s statements of the store run: %lld\n", engine, statements);

    Spread listing;
    for (int r = 0; r < kRuns; ++r) {
        QList<StoreRow> items;
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer t;
        t.start();
        must(intLoadBatchItems(QStringLiteral("S03"), items) == 0, "listing");
        listing.add(msSince(t));
        statements = g_objOraDB->engineCalls() - before;
        if (items.size() != kPerBatch)
            qFatal("%d items listed", int(items.size()));
    }
    benchsession::report(engine, "a store batch of 5,000 items listed", listing, 1000, 56);
    std::printf("%-10s statements of the listing: %lld\n", engine, statements);
    if (!boxes.texts().isEmpty())
        std::printf("%-10s boxes: %s\n", engine, qPrintable(boxes.texts().join(u'|')));
    std::fflush(stdout);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    g_volume.Lines = 2000;
    g_volume.IssuesPerLine = 15;
    g_volume.ReceivedIssues = 15;
    g_volume.PlacesPerSubscriber = 5;
    g_volume.Quota = 2;
    return benchsession::runProgram(argc, argv, QStringLiteral("store_bench"), {}, run);
}
