// Batch ordering of a whole subscription catalogue: 5,000 entries, each with its catalogue
// record, ordered in one run into an unsent order catalogue with one subscriber, one fund
// source and two distribution places, as the batch-ordering dialog runs them. Prints the
// entries a second and the statements (engine calls) one entry costs, on each engine.
//   batch_order_bench [entries]

#include "BenchEngines.h"
#include "BenchTiming.h"

#include "catalog/BatchOrderData.h"
#include "catalog/CatalogueData.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/NewMarc.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchtiming::exec;
using benchtiming::must;

// fill stores the entries under this distributor and batch, and run builds its entry keys from the
// same two constants, so the keys match what was stored.
const QString kPubl = QStringLiteral("P1");
const QString kBatch = QStringLiteral("202401");

// Builds the catalogue record of entry i, without a record number; fill assigns that afterwards.
MarcRecord entryRecord(int i)
{
    MarcRecord rec;
    // Each key is a three-digit field tag followed by the subfield code. Publishers repeat every
    // 50 entries: i = 73 gives ISSN 1000-0073 and publisher number 23.
    QVector<SubfieldPair> pairs {
        { QStringLiteral("011a"), QStringLiteral("1000-%1").arg(i, 4, 10, QLatin1Char('0')) },
        { QStringLiteral("200a"), QStringLiteral("期刊题名%1号").arg(i) },
        { QStringLiteral("210a"), QStringLiteral("北京") },
        { QStringLiteral("210c"), QStringLiteral("出版社%1").arg(i % 50) },
    };
    rec.MarcType = "C";
    rec.DocType = "11";
    must(intNewMarcFromFields(pairs, rec, QStringLiteral("2024-01-01")) == 0, "entry record");
    rec.Kind = 1;
    return rec;
}

// Stores the rows the run depends on and then the entries, numbered from 1. With zero entries only
// the fixed rows are written.
void fill(int entries)
{
    // The target in run names these codes: places L1 and L2, fund source 01 at L1, and order
    // catalogue 202502. A code changed here must be changed there too.
    for (const char *sql : { "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')",
             "insert into location_lst (location, location_name) values ('L1', '期刊部')",
             "insert into location_lst (location, location_name) values ('L2', '阅览室')",
             "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', '01', '0')",
             "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', '202502', "
             "'0')",
             "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')" })
        exec(QString::fromUtf8(sql), "fixed rows");
    for (int i = 1; i <= entries; ++i) {
        MarcRecord rec = entryRecord(i);
        rec.RecNo = strGetNewMarcNo(1).rightJustified(10, u'0');
        CataEntry e;
        e.publCode = kPubl;
        e.yearBatch = kBatch;
        // Numbers stay unique: i = 1 gives 1-2, 99 gives 1-100, 100 gives 2-1 and 5000 gives 51-1.
        e.asordNo = QStringLiteral("%1-%2").arg(i / 100 + 1).arg(i % 100 + 1);
        e.moneyCode = QStringLiteral("0001");
        // Frequency and price vary in a cycle of six, so the run meets entries with and without
        // each: 1 has both, 2 lacks the frequency, 3 has a zero price and 6 lacks both. The yearly
        // price is always 120.
        e.freqCode = i % 2 ? QStringLiteral("f") : QString();
        e.carrierCode = QStringLiteral("001");
        e.price = i % 3 ? 10 : 0;
        e.yearPrice = 120;
        must(intSaveCataEntry(rec, e, true, true, QString()) == 0, "entry");
    }
}

void run(const char *engine, const platform::ConnectSettings &s, int entries)
{
    // Kept as a lambda because it is needed twice: called directly here and handed to
    // benchFillUnsynced along with the fill. Connecting comes first, as the later steps work on
    // the open database.
    const auto connect = [&] {
        must(LIB_DB_ConnectTo(s) == 0, "connect");
        must(LIB_InitBaseData() == 0, "base data");
        must(intInitMarcIdxPara() == 0, "index parameters");
        subProbeMarcStorage();
        must(intInitQKBaseData() == 0, "serials lists");
    };
    connect();
    benchFillUnsynced(s, connect, [&] { fill(entries); });

    BatchOrderTarget target;
    target.publCode = kPubl;
    target.yearBatch = QStringLiteral("202502");
    target.location = QStringLiteral("L1");
    target.fundSrc = QStringLiteral("01");
    // The copies equal the sum of the places below, 2 + 3 = 5; keep them in step when changing
    // either.
    target.copies = 5;
    target.checkIn = true;
    target.places = { { QStringLiteral("L1"), 2 }, { QStringLiteral("L2"), 3 } };
    DbResult nos;
    // The numbers are read back from the table, not computed again. They sort as text, so 1-10
    // comes before 1-2, and the entries are not ordered in the sequence they were stored.
    must(LIB_DB_Select(QStringLiteral("select asord_no from peri_asord_detl order by asord_no"), nos) == 0,
        "entries");

    // The counter runs on for the whole connection, so the cost of the run is a difference. It is
    // taken after the select above, which therefore does not count.
    const qint64 callsBefore = g_objOraDB->engineCalls();
    QElapsedTimer t;
    t.start();
    // Constructing the run and building the keys fall inside the timed span.
    BatchOrderRun batch(target);
    QVector<BatchEntryKey> keys;
    for (int i = 0; i < nos.rowCount; ++i)
        keys.append({ kPubl, kBatch, nos.text(0, i) });
    must(batch.orderCataEntries(keys) != BatchStep::Ended, "run");
    const int ordered = batch.orderedCount();
    // Time and calls are both read before the checking select below, so neither includes it.
    const double seconds = t.nsecsElapsed() / 1e9;
    const qint64 calls = g_objOraDB->engineCalls() - callsBefore;
    must(ordered == nos.rowCount && !batch.errorFlag(), "every entry ordered");
    DbResult check;
    // Three counts come back as one row of three columns, hence value(0, 0), value(1, 0) and
    // value(2, 0) below: the column goes first. They are printed for the reader and not compared
    // with anything.
    must(LIB_DB_Select(QStringLiteral("select (select count(*) from m_peri_ord_detl), (select count(*) from "
                                      "m_peri_ord_dist_lst), (select count(*) from marc)"),
             check)
            == 0,
        "counts");
    // qMax keeps the division defined when nothing was ordered. For example, 60,000 calls for
    // 5,000 entries print as 12.00 an entry.
    std::printf(
        "%-10s %d entries in %.2f s: %.1f entries/s, %lld engine calls, %.2f an entry (%d order items, "
        "%d places, %d records)\n",
        engine, ordered, seconds, ordered / seconds, static_cast<long long>(calls),
        double(calls) / qMax(1, ordered), check.value(0, 0).toInt(), check.value(1, 0).toInt(),
        check.value(2, 0).toInt());
    // Output to a pipe or file is buffered, so flushing shows this engine's line before the next
    // engine starts.
    std::fflush(stdout);
    LIB_DB_Close();
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the engines run and kept until the end of main, where the texts it holds are
    // printed to stderr, apart from the results.
    platform::MessageBoxAnswerer answerer;
    g_strUserNo = QStringLiteral("B001");
    // An argument that is not a number converts to 0, and fill then stores no entries.
    const int entries = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5000;
    QTemporaryDir logs; // the run log of a failure, were there one
    // path() ends without a slash, so one is added. The directory is removed when main returns.
    g_strSysPath[5] = logs.path() + u'/';
    benchOnEachEngine(QStringLiteral("batch_order_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) {
            run(engine, settings, entries);
        });
    for (const QString &text : answerer.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return 0;
}
