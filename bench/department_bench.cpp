// The department order sheets round trip: sheets of a 3,333-title subscription catalogue
// exported for 20 places, filled in, imported into the department rows and converted into
// orders for two subscribers of ten places each, as the windows run them. Prints the seconds
// of each step on each engine, with the statements of the conversion (targets: export under
// 20 s, import under 10 s, conversion under 5 s on PostgreSQL with its own durability).
//   department_bench [titles] [places]

#include "BenchEngines.h"
#include "BenchTiming.h"

#include "department/DepartImportData.h"
#include "department/DepartSheetData.h"
#include "department/DeptConvertData.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/TableReader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchtiming::exec;
using benchtiming::must;

// The insert statements in fill() spell these two values out again as 'P1' and '202601', so a
// change here has to be made there too, or the export looks for entries under a key that has no
// rows.
const QString kPubl = QStringLiteral("P1");
const QString kBatch = QStringLiteral("202601");

// Zero-padded to two digits, so place 3 is D03 and place 20 is D20. The location rows, the sheet
// file names and the subscribers' place lists all build their codes here and so agree with each
// other.
QString placeCode(int p)
{
    return QStringLiteral("D%1").arg(p, 2, 10, QLatin1Char('0'));
}

void fill(int titles, int places)
{
    for (const char *sql : { "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')",
             "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', '202601', "
             "'0')",
             "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202601')" })
        exec(QString::fromUtf8(sql), "fixed rows");
    for (int p = 1; p <= places; ++p)
        exec(QStringLiteral("insert into location_lst (location, location_name) values ('%1', '院系%2')")
                 .arg(placeCode(p))
                 .arg(p),
            "places");
    // Rows go in as multi-row inserts of up to 500: 3,333 titles make seven statements for each
    // table, the last with 333 rows.
    constexpr int kChunk = 500;
    for (int start = 0; start < titles; start += kChunk) {
        QStringList records, entries;
        for (int i = start; i < qMin(titles, start + kChunk); ++i) {
            // The record number ties an entry to its record, and the order number restarts its
            // second part every 100 titles: i = 0 gives A000000001 and 1-1, i = 99 gives 1-100, i
            // = 100 gives 2-1.
            const QString rec = QStringLiteral("A%1").arg(i + 1, 9, 10, QLatin1Char('0'));
            const QString no = QStringLiteral("%1-%2").arg(i / 100 + 1).arg(i % 100 + 1);
            // The two-argument arg() fills both texts in one pass; the padded number then takes
            // the remaining marker.
            records << QStringLiteral("('%1', 'C', '11', '期刊%2', '1000-%3')")
                           .arg(rec, no)
                           .arg(i % 9000, 4, 10, QLatin1Char('0'));
            entries << QStringLiteral("('P1', '202601', '%1', '%2', '0001', 10, %3, 'f')")
                           .arg(no, rec)
                           .arg(120 + i % 7);
        }
        exec(QStringLiteral("insert into asord_marc (asord_marc_rec_no, marc_type, doc_type_code, m_title, "
                            "m_isbn) values ")
                + records.join(u','),
            "records");
        exec(QStringLiteral(
                 "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
                 "money_code, peri_price, peri_year_price, publ_freq) values ")
                + entries.join(u','),
            "entries");
    }
}

void run(const char *engine, const platform::ConnectSettings &s, int titles, int places)
{
    // Kept as a lambda because it is called directly below and also handed to the fill helper. The
    // connection has to come first, since the lists loaded after it are read for this engine.
    const auto connect = [&] {
        must(LIB_DB_ConnectTo(s) == 0, "connect");
        must(LIB_InitBaseData() == 0, "base data");
        must(intInitMarcIdxPara() == 0, "index parameters");
        subProbeMarcStorage();
        must(intInitQKBaseData() == 0, "serials lists");
    };
    connect();
    benchFillUnsynced(s, connect, [&] { fill(titles, places); });
    // Holds this engine's sheets only; the folder and its files are removed when run() returns.
    QTemporaryDir folder;

    // export: one sheet per place
    QElapsedTimer t;
    // The export time covers loading the catalogue entries, done once and shared by every place,
    // as well as building and writing each sheet.
    t.start();
    DbResult entries;
    must(intLoadDeptEntries(kPubl, kBatch, entries) == 0, "entries");
    DeptSheetQuery q;
    q.cataPubl = q.ordPubl = kPubl;
    q.cataYear = q.ordYear = kBatch;
    QStringList files;
    for (int p = 1; p <= places; ++p) {
        QList<QStringList> rows;
        must(intDeptSheetRows(q, entries, placeCode(p), rows) == 0, "sheet rows");
        // The place code goes into the file name because the import further down takes it back out
        // of that name with strDeptPlaceCode.
        files << QDir(folder.path())
                     .filePath(strDeptSheetFileName(
                         QStringLiteral("邮局发行"), kBatch, QStringLiteral("院系%1").arg(p), placeCode(p)));
        must(strWriteDeptSheet(files.last(), rows).isEmpty(), "sheet");
    }
    const double exported = t.nsecsElapsed() / 1e9;

    // the departments fill in this year's copies (not timed): 1 to 3 for two titles in three
    for (int p = 0; p < places; ++p) {
        QString error;
        auto reader = TableReader::open(files[p], &error);
        must(reader != nullptr, "sheet read back");
        QList<DeptSheetRow> rows;
        must(readDeptSheet(*reader, 0, rows, &error) == DeptSheetRead::Read, "sheet rows read back");
        // The reader is released before the same path is written again below.
        reader.reset();
        QList<QStringList> filled;
        for (int i = 0; i < rows.size(); ++i) {
            filled << rows[i].cells;
            // Row i of place index p stays blank when (i + p) % 3 is 0, and otherwise gets 2 or 3
            // copies. Adding p shifts the pattern from place to place: row 0 is blank for the
            // first place, 2 for the second and 3 for the third, so any two neighbouring places
            // order every row between them.
            filled.last()[kDeptNewQty] = (i + p) % 3 ? QString::number(1 + (i + p) % 3) : QString();
        }
        must(strWriteDeptSheet(files[p], filled).isEmpty(), "filled sheet");
    }

    t.restart();
    int stored = 0;
    // Sums the time spent opening and reading sheets. It is part of the import time and is printed
    // separately to show how much of that is not database work.
    qint64 readNs = 0;
    const qint64 importCallsBefore = g_objOraDB->engineCalls();
    for (int p = 0; p < places; ++p) {
        QElapsedTimer read;
        read.start();
        QString error;
        auto reader = TableReader::open(files[p], &error);
        QList<DeptSheetRow> rows;
        must(reader && readDeptSheet(*reader, 0, rows, &error) == DeptSheetRead::Read, "filled sheet read");
        readNs += read.nsecsElapsed();
        const DeptImportResult r = LIB_ImportDeptRows(kPubl, kBatch, strDeptPlaceCode(files[p]), rows);
        // A single logged row stops the benchmark, so the time printed is for a complete import.
        must(r.logged == 0, "every row stored");
        stored += r.stored;
    }
    const double imported = t.nsecsElapsed() / 1e9;
    const double sheetsRead = readNs / 1e9;
    const qint64 importCalls = g_objOraDB->engineCalls() - importCallsBefore;

    t.restart();
    // Both the clock and this call count run on through the whole conversion, so the figures for
    // new titles are a part of the conversion's totals and not an addition to them.
    const qint64 callsBefore = g_objOraDB->engineCalls();
    DeptConversion conversion(kPubl, kBatch);
    // Titles are created before any subscriber is ordered for, and one conversion object carries
    // through all three calls.
    must(conversion.createTitles() == DeptStep::Done, "new titles");
    const double titlesCreated = t.nsecsElapsed() / 1e9;
    const qint64 titleCalls = g_objOraDB->engineCalls() - callsBefore;
    for (int half = 0; half < 2; ++half) {
        DeptSubscriber sub;
        sub.location = placeCode(1 + half);
        sub.fundSrc = QStringLiteral("01");
        // Integer division splits the places without gap or overlap: 20 places give 1 to 10 and 11
        // to 20, and 5 give 1 to 2 and 3 to 5.
        for (int p = 1 + half * places / 2; p <= (half + 1) * places / 2; ++p)
            sub.places << placeCode(p);
        must(conversion.orderSubscriber(sub) == DeptStep::Done, "subscriber");
    }
    // Taken before the counting query below, which therefore adds neither time nor statements to
    // the conversion.
    const double converted = t.nsecsElapsed() / 1e9;
    const qint64 calls = g_objOraDB->engineCalls() - callsBefore;
    must(!conversion.errorFlag(), "nothing logged");
    DbResult check;
    // Three scalar subqueries return one row of three columns; value() takes the column first,
    // hence (0, 0), (1, 0) and (2, 0) in the printout.
    must(LIB_DB_Select(QStringLiteral("select (select count(*) from m_peri_ord_detl), (select count(*) from "
                                      "m_sub_ord_lst), (select count(*) from m_peri_ord_dist_lst)"),
             check)
            == 0,
        "counts");
    std::printf(
        "%-10s %d places x %d titles: export %.2f s (target 20), import %.2f s of %d rows (target 10) "
        "in %lld statements, its sheets read %.2f s, "
        "conversion %.2f s (target 5) in %lld statements, its new titles %.2f s in %lld: %d new titles, %d "
        "order items, %d subscriber lines, %d distribution lines\n",
        engine, places, titles, exported, imported, stored, static_cast<long long>(importCalls), sheetsRead,
        converted, static_cast<long long>(calls),
        titlesCreated, static_cast<long long>(titleCalls),
        conversion.newTitles(),
        check.value(0, 0).toInt(), check.value(1, 0).toInt(), check.value(2, 0).toInt());
    // Pushes this engine's line out even when output goes to a file or pipe, where it would
    // otherwise wait in the buffer while the next engine runs.
    std::fflush(stdout);
    LIB_DB_Close();
    delete g_objOraDB;
    // Cleared so that the global does not point at the deleted object when the next engine
    // connects.
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lives for the whole program, so message boxes raised during any engine's run are collected
    // here and printed to stderr at the end.
    platform::MessageBoxAnswerer answerer;
    g_strUserNo = QStringLiteral("B001");
    const int titles = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 3333;
    const int places = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 20;
    // Declared in main so that the folder outlasts every engine's run; the path is stored with a
    // trailing slash.
    QTemporaryDir logs;
    g_strSysPath[5] = logs.path() + u'/';
    benchOnEachEngine(QStringLiteral("department_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) {
            run(engine, settings, titles, places);
        });
    for (const QString &text : answerer.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return 0;
}
