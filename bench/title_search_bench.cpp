// The order list's title search, its duplicate check and the comparison of two subscription
// catalogues on real volumes: 100,000 library records and 100,000 subscription-catalogue
// records with their text and index rows, 20,000 order items (with one or two subscribers
// each) on the library records, five catalogues of 20,000 entries. Measures, on SQLite (a
// file in /tmp) and on each PostgreSQL server that BenchEngines.h finds: a two-condition
// prefix search of 500 hits answered and its tree filled (through the dialog's search), an
// any-match search, the duplicate check of one and of 500 records, and the record comparison
// of two catalogues of 20,000 entries each sharing half their numbers; the check-in
// window's duplicate search of one and of 500 records, and the catalogue window's search with
// five conditions, 500 + 500 hits, to its first page of ten rows.

#include "BenchEngines.h"
#include "BenchSession.h"
#include <QSqlError> // before the database header, which needs it complete

#include "catalog/frmCataAsordComp.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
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
#include "ordering/frmCataAsordSearch.h"
#include "ordering/frmNewMarcFindSame.h"
#include "ordering/frmOrdFindSameBox.h"
#include "ordering/frmOrdSearch.h"
#include "platform/Database.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// kInCatalogue divides kRecords, which gives 100,000 / 20,000 = 5 catalogues, and kBatchRows
// divides kOrderItems, so the order items end exactly at a batch's end. The hit counts in the
// labels further down are fixed text. They hold while at least the first 12,400 records exist,
// since the any-match search reaches record 12399.
constexpr int kRecords = 100000;
constexpr int kOrderItems = 20000;
constexpr int kInCatalogue = 20000;
constexpr int kBatchRows = 500;

// Ends the program through qFatal at the first failed step, because timings on a half-filled
// database would mean nothing. The SQL is cut to 400 characters: one insert here carries up to 500
// rows, some with a whole record text.
void must(bool ok, const char *what)
{
    if (!ok)
        qFatal("%s: %s %s", what, qPrintable(g_strErrDesc), qPrintable(g_strSQL.left(400)));
}

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

// Titles share their first characters in groups of 10,000 and of 100; every twentieth record
// has one author, so a title prefix with an author finds 500 records.
QString titleOf(int i)
{
    // The number is padded to six digits, so a prefix picks a contiguous range: 期刊题名00 covers
    // records 0 to 9999, 期刊题名0012 covers 1200 to 1299. The fixed width also keeps every title as
    // long as titleOf(0), which the text replacement in fill needs.
    return QStringLiteral("期刊题名%1号").arg(i, 6, 10, QLatin1Char('0'));
}

QString authorOf(int i)
{
    // Record 27 gets 作者07, as 27 % 20 = 7. Two digits for each author keep the length equal to
    // authorOf(0), and let the prefix 作者0 match the first ten authors, half of the records.
    return QStringLiteral("作者%1").arg(i % 20, 2, 10, QLatin1Char('0'));
}

// Built once and turned into ISO text by fill, which then swaps the title and author for each
// record. Both must therefore appear in it exactly as titleOf(0) and authorOf(0) return them.
MarcRecord modelRecord()
{
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.Leader = "00000nas0 2200000   450 ";
    intAddField(rec, MakeField(QStringLiteral("001"), QString(), QStringLiteral("0000000001")));
    // The delimiter and the subfield letter stand in separate literals here and below, because a
    // hex escape takes in every hex digit that follows: joined, \x1f and a would be read as the
    // one escape \x1fa. The letters c, d and f need the same split.
    intAddField(rec,
        MakeField(QStringLiteral("011"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a1001-8867")));
    intAddField(rec,
        MakeField(QStringLiteral("200"), QStringLiteral("1 "),
            QStringLiteral("\x1f"
                           "a")
                + titleOf(0)
                + QStringLiteral("\x1f"
                                 "f")
                + authorOf(0)));
    intAddField(rec,
        MakeField(QStringLiteral("210"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a北京\x1f"
                           "c期刊出版社\x1f"
                           "d2024")));
    return rec;
}

void exec(const QString &sql, const char *what)
{
    must(LIB_DB_Execute(sql) == 0, what);
}

// Gathers the rows of 500 records at a time in one list per table and sends each list as a single
// multi-row insert. Everything derives from the index i, so each engine gets the same data and the
// searches have known hit counts.
void fill()
{
    benchsession::addDistributor();
    const QString iso = strMarcToIso(modelRecord());
    // y runs from 0 to 4, giving the catalogues 202401, 202301, 202201, 202101 and 202001. The
    // entries below compute the same names from i / kInCatalogue, so the two formulas must stay in
    // step.
    for (int y = 0; y < kRecords / kInCatalogue; ++y)
        exec(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '%1')")
                 .arg(QString::number(2024 - y) + QStringLiteral("01")),
            "catalogue");
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', "
                        "'202401', '0')"),
        "order catalogue");
    // One transaction spans all batches, so the engine does not have to commit after every insert.
    // The rows become permanent with the commit at the end.
    must(LIB_DB_BeginTrans() == 0, "begin");
    for (int from = 0; from < kRecords; from += kBatchRows) {
        QStringList marc, data, idx, amarc, adata, aidx, detl, items, subs;
        for (int i = from; i < std::min(kRecords, from + kBatchRows); ++i) {
            // Record numbers start at 1 while titles count from 0: i = 1234 has the number
            // 0000001235 and the title 期刊题名001234号.
            const QString no = QString::number(i + 1).rightJustified(10, u'0');
            const QString title = titleOf(i), author = authorOf(i);
            // Replacing text in the finished ISO string avoids building 100,000 records. It is
            // sound only because the new title and author are as long as the old ones, so the
            // lengths and offsets in the record's directory still fit. The copy of iso leaves the
            // model untouched for the next record.
            const QString text = q(QString(iso).replace(titleOf(0), title).replace(authorOf(0), author));
            marc << QStringLiteral("(%1,'C','11','3','chi','CN',%2,'1001-8867','期刊出版社','2024')")
                        .arg(q(no), q(title));
            data << QStringLiteral("(%1,1,%2)").arg(q(no), text);
            // The groups 01 and 02 are the ones that run puts into g_udtOrdSearchPath for title
            // and author. Changing them on one side alone would leave the searches without hits.
            idx << QStringLiteral("(%1,'01','200a',%2)").arg(q(no), q(title))
                << QStringLiteral("(%1,'02','200f',%2)").arg(q(no), q(author))
                << QStringLiteral("(%1,'04','011a','1001-8867')").arg(q(no));
            // the catalogue records: numbered apart, titled like the library's
            const QString batch = QString::number(2024 - i / kInCatalogue) + QStringLiteral("01");
            // The batch number joins publisher and catalogue, such as P1202401, from the same
            // batch value that the entry row below uses.
            amarc << QStringLiteral("(%1,'C','11','chi','CN','P1%2',%3,'1001-8867','期刊出版社','2024')")
                         .arg(q(no), batch, q(title));
            adata << QStringLiteral("(%1,1,%2)").arg(q(no), text);
            aidx << QStringLiteral("(%1,'01','200a',%2)").arg(q(no), q(title))
                 << QStringLiteral("(%1,'02','200f',%2)").arg(q(no), q(author));
            // each catalogue shares half its numbers with the next older one
            const int k = i % kInCatalogue;
            // Each older catalogue starts its numbers 10,000 higher. Catalogue 202401 has N000000
            // to N019999 and 202301 has N010000 to N029999, so they share N010000 to N019999. For
            // i = 20005, k is 5 and shift 10,000, giving N010005, the number that record 10005 has
            // in 202401.
            const int shift = (i / kInCatalogue) * (kInCatalogue / 2);
            detl << QStringLiteral("('P1','%1',%2,%3,'0001',10,120,0,0,'f','001')")
                        .arg(batch, q(QStringLiteral("N%1").arg(k + shift, 6, 10, QLatin1Char('0'))), q(no));
            // Only the first 20,000 records are ordered. Each item has subscriber L01 and the odd
            // ones L02 too, which makes 30,000 subscriber rows.
            if (i < kOrderItems) {
                const QString ordNo = QStringLiteral("O%1").arg(i, 6, 10, QLatin1Char('0'));
                items << QStringLiteral("('P1','202401',%1,%2,1,'0','0','0')").arg(q(ordNo), q(no));
                subs << QStringLiteral("('P1','202401',%1,'L01',1)").arg(q(ordNo));
                if (i % 2)
                    subs << QStringLiteral("('P1','202401',%1,'L02',1)").arg(q(ordNo));
            }
        }
        exec(QStringLiteral("insert into marc (marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,"
                            "country_code,m_title,m_isbn,m_publisher,m_pub_year) values ")
                + marc.join(u','),
            "records");
        exec(QStringLiteral("insert into marc_data (marc_rec_no,data_serial,marc01) values ")
                + data.join(u','),
            "text");
        exec(QStringLiteral(
                 "insert into marc_idx (marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont) values ")
                + idx.join(u','),
            "index rows");
        exec(QStringLiteral("insert into asord_marc (asord_marc_rec_no,marc_type,doc_type_code,lang_code,"
                            "country_code,input_batch_no,m_title,m_isbn,m_publisher,m_pub_year) values ")
                + amarc.join(u','),
            "catalogue records");
        exec(
            QStringLiteral("insert into asord_marc_data (asord_marc_rec_no,data_serial,asord_marc01) values ")
                + adata.join(u','),
            "catalogue text");
        exec(QStringLiteral("insert into asord_marc_idx (asord_marc_rec_no,asord_idx_grp,asord_data_code,"
                            "asord_idx_cont) values ")
                + aidx.join(u','),
            "catalogue index rows");
        exec(QStringLiteral(
                 "insert into peri_asord_detl (publ_code,publ_year_month,asord_no,asord_marc_rec_no,"
                 "money_code,peri_price,peri_year_price,fore_price,fore_total_price,publ_freq,"
                 "carrier_code) values ")
                + detl.join(u','),
            "entries");
        // From record 20,000 on these lists stay empty, and an insert with nothing after "values"
        // would be a syntax error.
        if (!items.isEmpty()) {
            exec(QStringLiteral("insert into m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,"
                                "peri_ord_qty,ord_flag,new_ord_flag,end_ord_flag) values ")
                    + items.join(u','),
                "order items");
            exec(QStringLiteral(
                     "insert into m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty) "
                     "values ")
                    + subs.join(u','),
                "subscribers");
        }
    }
    must(LIB_DB_Commit() == 0, "commit");
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Timing
{
    double median = 0, slowest = 0;
};

// Runs fn the given number of times, at least once, and sorts the durations: five runs give the
// third as the median, three the second. No run is thrown away, so a slow first one with cold
// caches shows up in slowest.
Timing timed(int runs, const std::function<void()> &fn)
{
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        fn();
        ms.push_back(msSince(t));
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

// The iterator walks children as well as top-level items, so collapsed branches count too. It
// takes only a non-const tree, hence the cast; nothing is changed.
int treeRows(const QTreeWidget *tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        ++n;
    return n;
}

// Does one engine from filling to closing. Each window is created, measured and deleted in turn,
// and the counts printed beside the times show whether a search found what its label promises.
void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::fflush(stdout);
    std::printf("%-10s %d library and %d catalogue records, %d order items filled in %.1f s\n", engine,
        kRecords, kRecords, kOrderItems, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    // Index 0 is the title and index 1 the author. The value boxes, the keys in g_strDupKey and
    // the paths of the catalogue window below all rely on this order.
    g_udtOrdSearchPath[0] = { QStringLiteral("01"), QStringLiteral("题名"), 0 };
    g_udtOrdSearchPath[1] = { QStringLiteral("02"), QStringLiteral("责任者"), 0 };
    g_intOrdSearchPathCnt = 2;
    g_udtDupStrategy = { g_udtOrdSearchPath[0], g_udtOrdSearchPath[1] };
    g_intDupStrategyCnt = 2;

    auto *search = new frmOrdSearch;
    search->show();
    const struct
    {
        const char *what;
        int mode;
        QString title, author;
        bool asord;
    } searches[] = {
        { "prefix title and author, 500 hits", 0, QStringLiteral("期刊题名00"), QStringLiteral("作者07"),
            false },
        { "prefix title and author with the catalogues, 500 + 500 hits", 0, QStringLiteral("期刊题名00"),
            QStringLiteral("作者07"), true },
        { "any-match title, 100 hits", 1, QStringLiteral("题名0123"), QString(), false },
    };
    // One dialog serves all three cases, so each sets every control that another case changes. The
    // empty author of the last case clears the one left by the case before.
    for (const auto &c : searches) {
        search->cboOperator[0]->setCurrentIndex(c.mode);
        search->txtValue[0]->setText(c.title);
        search->txtValue[1]->setText(c.author);
        search->chkAsord->setChecked(c.asord);
        int hits = 0;
        // The hit count comes from the last of the five runs. The tree rows are counted after the
        // timing, so the walk over the tree adds nothing to it.
        const Timing tm = timed(5, [&] { hits = search->intBookSeek().toInt(); });
        std::fflush(stdout);
        std::printf("%-10s search, %s: median %.0f ms, slowest %.0f ms (%d hits, %d tree rows)\n", engine,
            c.what, tm.median, tm.slowest, hits, treeRows(search->tvwMarc));
    }
    delete search;

    g_strDupChecked = QStringLiteral("0");
    const struct
    {
        const char *what;
        QString title, author;
    } checks[] = {
        { "one record", QStringLiteral("期刊题名001234号"), QString() },
        { "title and author, 500 records", QStringLiteral("期刊题名00"), QStringLiteral("作者07") },
    };
    // A new box for each case. The whole title 期刊题名001234号 fits one record; the prefix 期刊题名00 with
    // 作者07 fits 10,000 / 20 = 500.
    for (const auto &c : checks) {
        auto *dup = new frmOrdFindSameBox;
        g_strDupKey = QStringList { c.title, c.author };
        dup->chkOption[0]->setChecked(true);
        // The author option is ticked only where the case has an author, so the first check goes
        // by title alone.
        dup->chkOption[1]->setChecked(!c.author.isEmpty());
        const Timing tm = timed(5, [&] { dup->cmdCheck_Click(); });
        std::fflush(stdout);
        std::printf("%-10s duplicate check, %s: median %.0f ms, slowest %.0f ms (%d nodes)\n", engine, c.what,
            tm.median, tm.slowest, g_intDupHits);
        delete dup;
    }

    for (const auto &c : checks) {
        QString chosen;
        auto *dup = new frmNewMarcFindSame(&chosen);
        g_strDupKey = QStringList { c.title, c.author };
        // click() flips the box and emits clicked, as a user's click would, while setChecked would
        // not emit it. As it flips, the result depends on the state before, which a new window for
        // each case keeps the same.
        dup->chkOption[0]->click();
        if (!c.author.isEmpty())
            dup->chkOption[1]->click();
        const Timing tm = timed(5, [&] { dup->cmdFind->click(); });
        std::fflush(stdout);
        std::printf("%-10s check-in duplicate search, %s: median %.0f ms, slowest %.0f ms (%d rows)\n",
            engine, c.what, tm.median, tm.slowest, dup->lvMarc->topLevelItemCount());
        delete dup;
    }

    // five conditions over title and author: two of them match every record, together 500 + 500
    // hits; then five narrower ones, 5 + 5 hits
    const struct
    {
        const char *what;
        QString values[5];
    } finds[] = {
        { "broad, 500 + 500 hits",
            { QStringLiteral("期刊题名0"), QStringLiteral("作者07"), QStringLiteral("期刊题名00"),
                QStringLiteral("作者0"), QStringLiteral("期刊题名") } },
        { "narrow, 5 + 5 hits",
            { QStringLiteral("期刊题名00"), QStringLiteral("作者07"), QStringLiteral("期刊题名001"),
                QStringLiteral("作者0"), QStringLiteral("期刊题名0012") } },
    };
    // The narrow case comes to five hits on each side: 期刊题名0012 leaves records 1200 to 1299, and
    // 作者07 keeps 1207, 1227, 1247, 1267 and 1287 of them. The other three conditions exclude none
    // of these.
    for (const auto &c : finds) {
        auto *find = new frmCataAsordSearch;
        find->show();
        const int paths[5] = { 0, 1, 0, 1, 0 };
        for (int r = 0; r < 5; ++r) {
            find->cboIndex[r]->setCurrentIndex(paths[r]);
            // setCurrentIndex does not emit activated, which a combo box sends only for a user's
            // choice, so the signal is sent by hand.
            emit find->cboIndex[r]->activated(paths[r]);
            find->txtValue[r]->setText(c.values[r]);
        }
        int hits = 0;
        const Timing tm = timed(5, [&] { hits = find->intBookSeek(); });
        int shown = 0;
        // Grid rows count from 1. A 1 in column 8 marks a row that has been read, so the sum tells
        // how many of the hits the first page loaded.
        for (int r = 1; r <= find->spdSResult->maxRows(); ++r)
            shown += find->spdSResult->text(8, r) == QLatin1String("1");
        std::fflush(stdout);
        std::printf("%-10s catalogue-window search, five conditions %s, to the first page: median %.0f ms, "
                    "slowest %.0f ms (%d hits, %d rows read)\n",
            engine, c.what, tm.median, tm.slowest, hits, shown);
        delete find;
    }

    auto *w = new frmCataLog;
    w->resize(1200, 800);
    w->show();
    // Lets the window handle its first show and paint now, so that they do not fall into the first
    // timed run.
    QCoreApplication::processEvents();
    auto *comp = new frmCataAsordComp(w);
    comp->cmbSrcPublisher->setCurrentText(QStringLiteral("邮局发行"));
    // The year is added before it is chosen, since setCurrentText on a combo box that is not
    // editable can select only an entry it already has.
    comp->cmbSrcYear->addItem(QStringLiteral("202401"));
    comp->cmbSrcYear->setCurrentText(QStringLiteral("202401"));
    comp->cmbDesPublisher->setCurrentText(QStringLiteral("邮局发行"));
    comp->cmbDesYear->addItem(QStringLiteral("202301"));
    comp->cmbDesYear->setCurrentText(QStringLiteral("202301"));
    // Handling the events inside the timed function counts the work that the click leaves queued,
    // such as painting the list.
    const Timing tm = timed(3, [&] {
        comp->cmdCompare->click();
        QCoreApplication::processEvents();
    });
    std::printf("%-10s record comparison by number of two catalogues of %d entries: median %.0f ms, slowest "
                "%.0f ms (%d list rows)\n",
        engine, kInCatalogue, tm.median, tm.slowest, w->m_frmCurCataList->spdBookInfo->maxRows());
    std::fflush(stdout);
    // The list's row count is read above because the list is reached through this window. The
    // window goes before the connection, and the pointer is cleared so that nothing finds a
    // deleted database when the next engine starts.
    delete w;
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // The nullptr stands where a program can pass a function that takes a size from the command
    // line. The sizes here are compile-time constants, so there is nothing to set.
    return benchsession::runProgram(argc, argv, QStringLiteral("title_search_bench"), nullptr, run);
}
