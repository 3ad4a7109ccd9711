// Storing into holdings on a library's check-in year (CheckInBenchData.h): 2,000 order lines
// of fifteen issues received with two copies at five places, 300,000 copies; beside them
// 100,000 bound volumes: 80,000 of earlier years stored, each with its property-account row
// and circulation copy in store batches of 5,000, and 20,000 of the year checked in from the
// binder. Measures, as the median and slowest of the runs: a store run of 500 volume rows
// with circulation (limit 3 s on SQLite, 5 s on a server; the run taken back untimed after
// each), and a store batch of 5,000 stored items listed (limit 1 s), with the statements
// sent; on SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds.
// Then two workstations at once, each a process of its own (this program started again with
// --station): each has its worker's own section, its store batch and 500 checked-in volumes of
// its binder sent to the store grid of "验收典藏"; both click "典藏(&T)" when a line on their
// standard input tells them to, each timed from its click until the run is done, and the
// wall time from the signal until both are done (limit 10 s); afterwards no property number or
// barcode may be held twice. The stored runs are taken back untimed after each round.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "storage/StoreData.h"
#include "storage/StoreGrid.h"
#include "storage/frmOldCheckStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace benchtiming;

constexpr int kRuns = 5;
constexpr int kOldVolumes = 80000;
constexpr int kYearVolumes = 20000;
constexpr int kPerBatch = 5000;
constexpr int kStored = 500;
constexpr int kStationRounds = 3;
checkinbench::CheckInVolume g_volume;

// The two workstations: worker, section (its serial range), binder, store batch. Each
// station's volumes are the last 500 of the year's each: at their own binder, checked in.
struct StationOf
{
    const char *worker, *section, *minNo, *maxNo, *binder, *binderName, *batch;
};
constexpr StationOf kStations[2] = {
    { "W01", "S1", "1000001", "1999999", "02", "装订厂乙", "PB1" },
    { "W02", "S2", "2000001", "2999999", "03", "装订厂丙", "PB2" },
};

// The binder of year volume v: the last 2 x 500 belong to the stations.
int stationOfVolume(int v)
{
    const int fromEnd = kOldVolumes + kYearVolumes - v;
    return fromEnd < 2 * kStored ? (fromEnd < kStored ? 1 : 0) : -1;
}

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
        const int station = stationOfVolume(v);
        volumes.append(
            { bindNo(v), station < 0 ? QStringLiteral("01") : QString::fromLatin1(kStations[station].binder),
                station < 0 ? QStringLiteral("H1") : QStringLiteral("H%1").arg(station + 2), rec,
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
    batches.append({ QStringLiteral("PB2"), QStringLiteral("02"), QStringLiteral("2025-06-01"), 0 });
    QList<QVariantList> binders { { QStringLiteral("01"), QStringLiteral("装订厂甲") } },
        bindBatches { { QStringLiteral("01"), QStringLiteral("H1") } }, sections, sectionWorkers, callNos;
    for (int i = 0; i < 2; ++i) {
        const StationOf &st = kStations[i];
        binders.append({ st.binder, QString::fromUtf8(st.binderName) });
        bindBatches.append({ st.binder, QStringLiteral("H%1").arg(i + 2) });
        sections.append({ st.section, QStringLiteral("02"), st.minNo, st.maxNo, QStringLiteral("1") });
        sectionWorkers.append({ st.worker, QStringLiteral("02"), st.section });
    }
    for (int line = 0; line < g_volume.Lines; ++line)
        callNos.append({ QStringLiteral("G25/%1").arg(line + 1), checkinbench::benchRecNo(line) });
    exec(QStringLiteral("INSERT INTO max_number (class_type_code,class_type_name,prop_prefix) VALUES "
                        "('02','期刊','QK')"),
        "category");
    must(LIB_DB_InsertRows(QStringLiteral("bookbinder"), { "bookbinder_code", "bookbinder_name" }, binders)
                == 0
            && LIB_DB_InsertRows(
                   QStringLiteral("m_bind_batch_lst"), { "bookbinder_code", "bind_batch_no" }, bindBatches)
                == 0
            && LIB_DB_InsertRows(QStringLiteral("section_max_number"),
                   { "section_code", "class_type_code", "MIN_PROP_NO", "MAX_PROP_NO", "share_flag" },
                   sections)
                == 0
            && LIB_DB_InsertRows(QStringLiteral("section_wkr"), { "wkr", "CLASS_TYPE_CODE", "SECTION_CODE" },
                   sectionWorkers)
                == 0
            && LIB_DB_InsertRows(QStringLiteral("call_no_lst"), { "call_no", "marc_rec_no" }, callNos) == 0,
        "binders, sections, call numbers");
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

// The station: --station DRIVER DATABASE HOST PORT USER STATION. Its volumes sent to the store
// grid, it says "ready", waits for a line on its standard input, clicks "典藏(&T)" and says
// "done MS BOXES CLICKED" (the milliseconds from its click, the boxes shown joined by "|", the
// moment of the click in milliseconds since the epoch).
int stationMain(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 8)
        qFatal("station: too few arguments");
    platform::ConnectSettings s;
    s.driver = a[2];
    s.database = a[3];
    s.host = a[4];
    s.port = a[5].toInt();
    s.user = a[6];
    const StationOf &st = kStations[a[7].toInt()];
    g_strUserNo = QString::fromLatin1(st.worker);
    benchsession::connect("station", s);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    g_blnAutoProp = true;
    g_blnAutoBarcode = true;
    platform::MessageBoxAnswerer boxes;
    frmOldCheckStore check;
    must(check.intLoad() == 0, "check window");
    check.resize(1200, 760);
    check.show();
    const int batch = check.cmbStoreBatch->findText(QString::fromLatin1(st.batch));
    must(batch >= 0, "the station's store batch");
    check.cmbStoreBatch->setCurrentIndex(batch);
    emit check.cmbStoreBatch->activated(batch);
    const int binder = check.cmbBinder->findText(QString::fromUtf8(st.binderName));
    must(binder >= 0, "the station's binder");
    check.cmbBinder->setCurrentIndex(binder);
    check.optShowType[1]->setChecked(true);
    check.cmdSearch->click();
    QCoreApplication::processEvents();
    must(check.spdSingles->maxRows() == kStored, "the station's checked-in volumes");
    check.cmdBindSelectAll->click();
    check.cmdSendStore->click();
    QCoreApplication::processEvents();
    if (check.spdStores->maxRows() != kStored || check.spdStores->text(kStorePropNo, kStored).isEmpty())
        qFatal("station: %d store rows, the last numbered \"%s\"; boxes: %s", check.spdStores->maxRows(),
            qPrintable(check.spdStores->text(kStorePropNo, kStored)), qPrintable(boxes.texts().join(u'|')));
    // every row circulates, as in the single run above
    for (int r = 1; r <= kStored; ++r)
        check.spdStores->setValue(kStoreCirculates, r, 1);
    boxes.clear();
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        qFatal("station: no signal to start");
    const qint64 clicked = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer t;
    t.start();
    check.cmdStore->click();
    QCoreApplication::processEvents();
    const double ms = msSince(t);
    std::printf("done %.1f %s %lld\n", ms, qPrintable(boxes.texts().join(u'|')), clicked);
    std::fflush(stdout);
    benchsession::close();
    return 0;
}

// A line the station writes, waiting for it as long as the station lives.
QString stationLine(QProcess &p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(-1) && !p.canReadLine())
            qFatal("a station ended: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readLine()).trimmed();
}

int countOf(const QString &sql)
{
    DbResult r;
    must(LIB_DB_Select(sql, r) == 0 && r.rowCount == 1, "a count");
    return r.value(0, 0).toInt();
}

// Two stations storing 500 rows each at once, kStationRounds rounds: each station's time from
// its click, the wall time from the signal until both are done, then the checks.
void twoStations(const char *engine, const platform::ConnectSettings &s)
{
    Spread stationTimes, walls;
    for (int round = 0; round < kStationRounds; ++round) {
        // the stations fill their grids one after the other: what is timed is the store
        QProcess stations[2];
        for (int i = 0; i < 2; ++i) {
            stations[i].start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--station"), s.driver, s.database, s.host, QString::number(s.port), s.user,
                    QString::number(i) });
            must(stations[i].waitForStarted(), "a station started");
            must(stationLine(stations[i]) == QLatin1String("ready"), "a station ready");
        }
        QElapsedTimer wall;
        wall.start();
        for (QProcess &p : stations) {
            p.write("go\n");
            p.waitForBytesWritten();
        }
        QStringList answers;
        for (QProcess &p : stations)
            answers << stationLine(p);
        walls.add(msSince(wall));
        for (QProcess &p : stations)
            p.waitForFinished(-1);
        for (const QString &answer : answers) {
            const QStringList parts = answer.split(u' ');
            if (parts.value(0) != QLatin1String("done") || parts.value(2) != QStringLiteral("验收典藏完成"))
                qFatal("a station: %s", qPrintable(answer));
            stationTimes.add(parts.value(1).toDouble());
        }
        std::printf(
            "%-10s round %d: stations %s ms, %s ms, clicked %lld ms apart; both done %.1f ms after the "
            "signal\n",
            engine, round + 1, qPrintable(answers[0].section(u' ', 1, 1)),
            qPrintable(answers[1].section(u' ', 1, 1)),
            std::llabs(
                answers[0].section(u' ', 3, 3).toLongLong() - answers[1].section(u' ', 3, 3).toLongLong()),
            walls.ms.back());
        // every row of both runs in, no number or barcode twice among holdings and copies
        const QString batches = QStringLiteral("chk_batch_no IN ('PB1','PB2')");
        must(countOf(QStringLiteral("SELECT count(*) FROM indi_acct WHERE ") + batches) == 2 * kStored,
            "both runs stored");
        must(countOf(QStringLiteral("SELECT count(DISTINCT prop_no) FROM indi_acct WHERE ") + batches)
                    == 2 * kStored
                && countOf(QStringLiteral("SELECT count(DISTINCT bar_code) FROM indi_acct WHERE ") + batches)
                    == 2 * kStored,
            "no number or barcode twice in the runs");
        must(countOf(QStringLiteral("SELECT count(*) FROM (SELECT prop_no FROM indi_acct GROUP BY prop_no "
                                    "HAVING count(*)>1) d"))
                    == 0
                && countOf(
                       QStringLiteral("SELECT count(*) FROM (SELECT bar_code FROM indi_acct WHERE bar_code "
                                      "IS NOT NULL GROUP BY bar_code HAVING count(*)>1) d"))
                    == 0
                && countOf(
                       QStringLiteral("SELECT count(*) FROM (SELECT bar_code FROM item WHERE bar_code IS NOT "
                                      "NULL GROUP BY bar_code HAVING count(*)>1) d"))
                    == 0,
            "no number or barcode held twice");
        must(countOf(
                 QStringLiteral("SELECT count(*) FROM item WHERE prop_no IN (SELECT prop_no FROM indi_acct "
                                "WHERE ")
                 + batches + u')')
                == 2 * kStored,
            "a circulation copy for each stored row");
        for (const StationOf &st : kStations) {
            DbResult stored;
            must(LIB_DB_Select(QStringLiteral("SELECT prop_no, asord_no, marc_rec_no FROM indi_acct WHERE "
                                              "chk_batch_no=? ORDER BY prop_no"),
                     { QString::fromLatin1(st.batch) }, stored)
                    == 0,
                "the stored rows");
            QList<UndoRow> back;
            for (int r = 0; r < stored.rowCount; ++r)
                back.append({ r + 1, stored.text(0, r), stored.text(1, r), stored.text(2, r), true });
            const StoreRun undo { StoreKind::BoundVolumes, QString::fromLatin1(st.batch),
                QStringLiteral("02"), QStringLiteral("QK"), QString::fromLatin1(st.worker),
                QStringLiteral("2025-06-02"), QStringLiteral("2025-06-02 10:00:00") };
            const UndoResult undone = udtUndoRows(undo, back);
            if (undone.Outcome != StoreOutcome::Done || undone.RemovedRows.size() != kStored)
                qFatal("take-back of a station's run: %s", qPrintable(g_strErrDesc));
        }
    }
    benchsession::report(engine, "two stations, 500 rows each: a station", stationTimes, 10000, 56);
    benchsession::report(engine, "the same: both done, from the signal", walls, 10000, 56);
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
    twoStations(engine, s);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--station") == 0)
        return stationMain(argc, argv);
    g_volume.Lines = 2000;
    g_volume.IssuesPerLine = 15;
    g_volume.ReceivedIssues = 15;
    g_volume.PlacesPerSubscriber = 5;
    g_volume.Quota = 2;
    return benchsession::runProgram(argc, argv, QStringLiteral("store_bench"), {}, run);
}
