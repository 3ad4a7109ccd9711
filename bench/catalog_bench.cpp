// The catalogue window on real volumes: 100,000 subscription-catalogue entries with their
// records (text, index and brief columns), 20,000 of them in one catalogue. Measures, on
// SQLite (a file in /tmp) and, when SERIALS_PG_HOST and SERIALS_PG_PORT are set, on
// PostgreSQL: opening that catalogue in its list (the click on its tree node: the one
// query, the list filled, the first record shown), moving to the next entry with the
// record pane shown, and title searches over all entries.

#include "BenchEngines.h"
#include <QSqlError> // before the database header, which needs it complete

#include "catalog/CatalogueData.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/Database.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// These two constants give 100,000 / 20,000 = 5 catalogues. Keep kEntries a multiple of
// kInCatalogue: with 110,000 entries the header loop in fill() would still write five catalogues,
// while the last 10,000 entries would name a sixth one that has no header row.
constexpr int kEntries = 100000;
constexpr int kInCatalogue = 20000;
constexpr int kBatchRows = 500;

// Ends the program through qFatal when a step fails, so nothing after a failed step is timed or
// printed. The condition is evaluated before the call, so the texts printed are those left after
// the step ran.
void must(bool ok, const char *what)
{
    if (!ok)
        qFatal("%s: %s %s", what, qPrintable(g_strErrDesc), qPrintable(g_strSQL));
}

// The result goes into the SQL templates below without further quotes; placeholders that stand
// inside quotes there get plain values instead.
QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

// Titles that share their first characters in groups, so that a prefix finds a few or many.
QString titleOf(int i)
{
    // Six digits keep each title the same length for numbers below 1,000,000, which fill() relies
    // on when it swaps titles inside finished record text.
    return QStringLiteral("图书馆学刊第%1号").arg(i, 6, 10, QLatin1Char('0'));
}

// One record of the catalogue saved as the window saves it: the model of the rows below.
MarcRecord modelRecord()
{
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.Leader = "00000nas0 2200000   450 ";
    intAddField(rec, MakeField(QStringLiteral("001"), QString(), QStringLiteral("0000000001")));
    // The literal is split after \x1f because a hex escape takes in every hex digit that follows:
    // joined, the subfield letter a and the digits after it would become part of the escape.
    intAddField(rec,
        MakeField(QStringLiteral("011"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a1001-8867")));
    // The title of entry 0 is the placeholder that fill() replaces with each entry's own title.
    intAddField(rec,
        MakeField(QStringLiteral("200"), QStringLiteral("1 "),
            QStringLiteral("\x1f"
                           "a")
                + titleOf(0)));
    intAddField(rec,
        MakeField(QStringLiteral("210"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a北京\x1f"
                           "c图书馆出版社")));
    return rec;
}

// Builds one record text as a model and then writes the entries in rounds of kBatchRows, with one
// multi-row INSERT per table in each round: 200 rounds of 500 entries, all in one transaction.
void fill()
{
    must(LIB_DB_Execute(
             QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"))
            == 0,
        "distributor");
    must(LIB_DB_Execute(QStringLiteral(
             "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"))
            == 0,
        "pick list");
    const QString iso = strMarcToIso(modelRecord());
    // Writes the catalogues 202401 back to 202001, the same year and month that the entry loop
    // derives from i / kInCatalogue.
    for (int y = 0; y < kEntries / kInCatalogue; ++y)
        must(LIB_DB_Execute(QStringLiteral(
                 "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '%1')")
                                .arg(QString::number(2024 - y) + QStringLiteral("01")))
                == 0,
            "catalogue");
    // One transaction for all rounds; without it each INSERT would be committed on its own, which
    // makes a large fill much slower.
    must(LIB_DB_BeginTrans() == 0, "begin");
    for (int from = 0; from < kEntries; from += kBatchRows) {
        QStringList marc, data, idx, detl;
        for (int i = from; i < std::min(kEntries, from + kBatchRows); ++i) {
            const QString no = QString::number(i + 1).rightJustified(10, u'0');
            const QString batch = QString::number(2024 - i / kInCatalogue) + QStringLiteral("01");
            const QString title = titleOf(i);
            marc << QStringLiteral("(%1,'C','11','chi','CN','P1%2',%3,'1001-8867','图书馆出版社','2024')")
                        .arg(q(no), batch, q(title));
            // The swap is done in the finished ISO text, whose directory holds field lengths and
            // offsets; these stay right only because the old and new titles are equally long.
            data << QStringLiteral("(%1,1,%2)").arg(q(no), q(QString(iso).replace(titleOf(0), title)));
            // Two index rows an entry, so this statement carries 1,000 rows a round. The codes 02
            // and 05 are those run() gives its title and ISSN search paths.
            idx << QStringLiteral("(%1,'02','200a',%2)").arg(q(no), q(title))
                << QStringLiteral("(%1,'05','011a','1001-8867')").arg(q(no));
            // The subscription number is i / 100, a hyphen and i % 100 in two digits, so it is
            // unique: entry 12345 gets 123-45, the value of the exact search in run().
            detl << QStringLiteral("('P1','%1',%2,%3,'0001',10,120,0,0,'f','001')")
                        .arg(batch,
                            q(QStringLiteral("%1-%2").arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0'))),
                            q(no));
        }
        must(LIB_DB_Execute(
                 QStringLiteral("insert into asord_marc (asord_marc_rec_no,marc_type,doc_type_code,lang_code,"
                                "country_code,input_batch_no,m_title,m_isbn,m_publisher,m_pub_year) values ")
                 + marc.join(u','))
                == 0,
            "records");
        must(LIB_DB_Execute(
                 QStringLiteral(
                     "insert into asord_marc_data (asord_marc_rec_no,data_serial,asord_marc01) values ")
                 + data.join(u','))
                == 0,
            "record text");
        must(LIB_DB_Execute(
                 QStringLiteral("insert into asord_marc_idx (asord_marc_rec_no,asord_idx_grp,asord_data_code,"
                                "asord_idx_cont) values ")
                 + idx.join(u','))
                == 0,
            "index rows");
        must(LIB_DB_Execute(
                 QStringLiteral("insert into peri_asord_detl (publ_code,publ_year_month,asord_no,"
                                "asord_marc_rec_no,money_code,peri_price,peri_year_price,fore_price,"
                                "fore_total_price,publ_freq,carrier_code) values ")
                 + detl.join(u','))
                == 0,
            "entries");
    }
    must(LIB_DB_Commit() == 0, "commit");
    // Gives the PostgreSQL planner statistics on the rows just loaded, so that the timed queries
    // are not planned on missing row counts. Its time counts as part of the fill.
    if (g_objOraDB->engine() == platform::Engine::PostgreSQL)
        must(LIB_DB_Execute(QStringLiteral("ANALYZE")) == 0, "analyze");
}

// Taken from nanoseconds to keep fractions, since elapsed() would cut the short moves and searches
// to whole milliseconds.
double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Runs the whole measurement on one engine: connect, fill, open the window, time the opening and
// the moves, then time the searches without the window's help.
void run(const char *engine, const platform::ConnectSettings &s)
{
    must(LIB_DB_ConnectTo(s) == 0, engine);
    must(LIB_InitBaseData() == 0, "base data");
    must(intInitMarcIdxPara() == 0, "index parameters");
    // fill() only inserts rows, so the connection and the set-up calls above have to come first.
    subProbeMarcStorage();
    QElapsedTimer t;
    t.start();
    fill();
    const double fillSec = msSince(t) / 1000;
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    must(LIB_DB_Select(QStringLiteral("SELECT money_code, money_name FROM money_type ORDER BY money_code"),
             g_varCFMoney)
            == 0,
        "currencies");
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
    g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
    g_intChkSearchPathCnt = 2;

    auto *w = new frmCataLog;
    w->resize(1200, 800);
    w->show();
    QCoreApplication::processEvents();
    frmCataTree *tree = w->tree();
    QTreeWidgetItem *publ = tree->nodeByKey(QStringLiteral("PP1"));
    tree->nodeClick(publ);
    // This is the newest catalogue, holding entries 0 to 19999. Its distributor node is clicked
    // first, outside the timing.
    QTreeWidgetItem *cata = tree->nodeByKey(strCataNodeKey(QStringLiteral("P1"), QStringLiteral("202401")));
    if (!cata)
        qFatal("no catalogue node");
    // the record pane shown: opening shows the first record, moving shows the next one
    w->command(QStringLiteral("cmdSwitch"))->setCheckedValue(1);
    t.restart();
    tree->nodeClick(cata);
    // Handles the events the click has queued, so that their work counts in the opening time.
    QCoreApplication::processEvents();
    const double openMs = msSince(t);
    const int rows = w->m_frmCurCataList->spdBookInfo->maxRows();

    std::vector<double> moves;
    for (int i = 0; i < 100; ++i) {
        t.restart();
        w->dispatch(w->command(QStringLiteral("cmdNext")));
        QCoreApplication::processEvents();
        moves.push_back(msSince(t));
    }
    const QString shown = w->m_frmCurCataList->ws->m_udtMarc.RecNo;
    // After sorting, the median printed below is element 50 of 100, the upper of the two middle
    // values, and the last element is the slowest move.
    std::sort(moves.begin(), moves.end());

    // The hit counts follow from the six-digit titles: the prefix 01234 leaves one digit open,
    // 012340 to 012349, and 012 leaves three, 012000 to 012999.
    const struct
    {
        const char *what;
        int path;
        QString value;
    } searches[] = {
        { "title, 10 hits", 0, QStringLiteral("图书馆学刊第01234") },
        { "title, 1,000 hits", 0, QStringLiteral("图书馆学刊第012") },
        { "title, no hit", 0, QStringLiteral("没有的刊名") },
        { "exact subscription number", 2, QStringLiteral("123-45") },
    };
    // The third search path, needed by the row with path 2, so it must be set before the loop
    // below.
    g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("征订号"), 0 };
    g_intChkSearchPathCnt = 3;
    printf("%-10s %d entries with records filled in %.1f s\n", engine, kEntries, fillSec);
    printf("%-10s open a catalogue of %d entries in its list: %.0f ms\n", engine, rows, openMs);
    printf("%-10s next entry with its record: median %.1f ms, slowest %.1f ms (100 moves, last record %s)\n",
        engine, moves[moves.size() / 2], moves.back(), qPrintable(shown));
    for (const auto &s : searches) {
        DbResult found;
        // Keeps the fastest of three runs, unlike the median used for the moves; the start value
        // is larger than any real time.
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            t.restart();
            const int status = intSeekCatalogues(
                QStringLiteral("<不定>"), QStringLiteral("<不定>"), s.path, s.value, found);
            best = std::min(best, msSince(t));
            if (status < 0)
                qFatal("search failed");
        }
        printf("%-10s search over %d entries, %s: %.1f ms (%d rows)\n", engine, kEntries, s.what, best,
            found.rowCount);
    }
    // The window goes before the database object it works with. The pointer is then cleared
    // because run() may be called again for another engine.
    delete w;
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is built, which picks its platform plugin then;
    // offscreen lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_strUserNo = QStringLiteral("B001");

    benchOnEachEngine(QStringLiteral("catalog_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
