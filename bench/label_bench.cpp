// The shelf-number window on a library's three order years: 5,000 records ordered every year,
// each order item distributed to twelve serials subscribers' places, 60,000 distribution lines
// a year with last year's shelf numbers. In the window opened under the offscreen platform it
// measures a place of a year listed from its tree node until the grid is drawn (5,000 rows with
// last year's shelf numbers), a search of one year by a title key (100 titles at twelve places,
// 1,200 rows, with last year's shelf numbers) until the grid is drawn (limit 500 ms each), as
// the median and slowest of 20 runs, and the save of 5,000 marked rows (limit 2 s, median and
// slowest of 5). On SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h
// finds; each engine's database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"
#include "periodicals/frmLabelDetail.h"
#include "periodicals/frmLabelList.h"
#include "periodicals/frmLabelTree.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 20;
constexpr int kSaveRuns = 5;
constexpr double kLimitMs = 500;
constexpr double kSaveLimitMs = 2000;
constexpr int kTitles = 5000;
constexpr int kPlaces = 12;
const char *const kYears[] = { "2023", "2024", "2025" };

QString recNo(int i)
{
    return QString::number(i + 1).rightJustified(10, u'0');
}

QString title(int i)
{
    return QStringLiteral("刊") + QString::number(i).rightJustified(5, u'0') + QStringLiteral("学报");
}

QString place(int p)
{
    return QStringLiteral("L%1").arg(p + 1, 2, 10, QLatin1Char('0'));
}

void insert(const char *table, const char *columns, const QList<QVariantList> &rows)
{
    must(LIB_DB_InsertRows(QString::fromLatin1(table), QString::fromLatin1(columns).split(u','), rows) == 0,
        table);
}

void fill()
{
    must(LIB_DB_BeginTrans() == 0, "begin");
    QList<QVariantList> places, sorts, marc, idx, catalogues, items, dist;
    for (int p = 0; p < kPlaces; ++p) {
        places << QVariantList { place(p), QStringLiteral("阅览室%1").arg(p + 1) };
        sorts << QVariantList { place(p), "4", QString::number(p).rightJustified(3, u'0') };
    }
    for (int i = 0; i < kTitles; ++i) {
        marc << QVariantList { recNo(i), "C", "11", "3", "chi", "CN", title(i),
            QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i % 10000, 4, 10, QLatin1Char('0')),
            "期刊出版社", "2024" };
        idx << QVariantList { recNo(i), "02", "200a", title(i) };
    }
    for (int y = 0; y < 3; ++y) {
        const QString batch = QString::fromLatin1(kYears[y]) + QStringLiteral("01");
        catalogues << QVariantList { "P1", batch, QString::fromLatin1(kYears[y]) + QStringLiteral("-01-05"),
            "B001", "1" };
        for (int i = 0; i < kTitles; ++i) {
            const QString no = QString::number(i).rightJustified(5, u'0');
            items << QVariantList { "P1", batch, no, recNo(i), 2, "1", "1", "0", QStringLiteral("G%1").arg(i), no };
            for (int p = 0; p < kPlaces; ++p)
                dist << QVariantList { "P1", batch, no, place(p), place(p), 1,
                    QStringLiteral("%1-%2").arg(kYears[y]).arg(i) };
        }
    }
    insert("location_lst", "location,location_name", places);
    insert("location_sort", "location,oper_type,sequence", sorts);
    insert("marc",
        "marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,country_code,m_title,m_isbn,m_publisher,"
        "m_pub_year",
        marc);
    insert("marc_idx", "marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont", idx);
    insert("m_peri_ord_lst", "publ_code,peri_ord_year,peri_ord_date,resp_wkr,peri_ord_flag", catalogues);
    insert("m_peri_ord_detl",
        "publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,ord_flag,new_ord_flag,end_ord_flag,kind_no,"
        "fmt_asord_no",
        items);
    insert("m_peri_ord_dist_lst", "publ_code,peri_ord_year,asord_no,location,dist_loca,dist_qty,label", dist);
    must(LIB_DB_Commit() == 0, "commit");
}

void drawn(frmLabelDetail *d)
{
    d->spdResult->repaint();
    QCoreApplication::processEvents();
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, [] {
        benchsession::addDistributor();
        fill();
    });
    std::printf("%-10s %d titles at %d places, 3 years of %d distribution lines filled in %.1f s\n", engine,
        kTitles, kPlaces, kTitles * kPlaces, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    benchsession::useCheckInSearchPaths();
    platform::MessageBoxAnswerer boxes;

    auto *w = new frmLabelList;
    w->resize(1200, 760);
    w->show();
    QCoreApplication::processEvents();
    frmLabelTree *pane = w->m_frmLabelTree;
    frmLabelDetail *d = w->m_frmLabelDetail;
    for (const char *year : { "P2024", "P2025" }) {
        QTreeWidgetItem *node = pane->node(QString::fromLatin1(year));
        if (!node)
            qFatal("no node of %s", year);
        pane->trvYearTree_NodeClick(node);
    }

    Spread load;
    for (int r = 0; r < kRuns; ++r) {
        const QString key = QStringLiteral("AP") + QString::fromLatin1(kYears[1 + r % 2]) + place(r % kPlaces);
        QTreeWidgetItem *node = pane->node(key);
        if (!node)
            qFatal("no node %s", qPrintable(key));
        QElapsedTimer one;
        one.start();
        pane->trvYearTree_NodeClick(node);
        drawn(d);
        load.add(msSince(one));
        if (d->spdResult->maxRows() != kTitles || d->spdResult->text(kLcOldLabel, 1).isEmpty())
            qFatal("%s: %d rows", qPrintable(key), d->spdResult->maxRows());
    }
    benchsession::report(engine, "a place of a year listed (5,000 rows), grid drawn", load, kLimitMs);

    Spread search;
    DockCommand *text = w->dsMain->command(QStringLiteral("edtSearch"));
    w->dsMain->command(QStringLiteral("cmbCondition"))->setListIndex(0);
    w->dsMain->command(QStringLiteral("cmbTime"))->setListIndex(1);
    for (int r = 0; r < kRuns; ++r) {
        const int hundred = r % (kTitles / 100);
        text->setToolText(QStringLiteral("刊") + QString::number(hundred).rightJustified(3, u'0'));
        QElapsedTimer one;
        one.start();
        w->subSearchLabel();
        drawn(d);
        search.add(msSince(one));
        if (d->spdResult->maxRows() != 100 * kPlaces || d->spdResult->text(kLcOldLabel, 1).isEmpty())
            qFatal("search %d: %d rows", hundred, d->spdResult->maxRows());
    }
    benchsession::report(engine, "a search of a year by title key (1,200 rows), grid drawn", search, kLimitMs);

    Spread save;
    for (int r = 0; r < kSaveRuns; ++r) {
        pane->trvYearTree_NodeClick(pane->node(QStringLiteral("AP2025") + place(r % kPlaces)));
        d->subUpdateLabelFromAsordNo();
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer one;
        one.start();
        d->subSave();
        save.add(msSince(one));
        std::printf("%-10s save %d: %lld statements\n", engine, r + 1, g_objOraDB->engineCalls() - before);
    }
    benchsession::report(engine, "5,000 marked rows saved", save, kSaveLimitMs);
    if (boxes.texts().size() != kSaveRuns)
        qFatal("%lld boxes", qlonglong(boxes.texts().size()));
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("label_bench"), nullptr, run);
}
