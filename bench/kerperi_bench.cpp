// The core-periodicals window on a library's three order years: 21,250 records, 5,000 of them
// core periodicals of five levels (1,000 a level), and three catalogues of 20,000 order items
// each (2023 and 2024 order records 1 to 20,000; 2025 leaves out every fourth core title and
// orders the last 1,250 records instead). In the window opened under the offscreen platform
// it measures a level of a year listed from its tree node until the title grid is drawn
// (1,000 rows with their ordered flags), and a search by a title key that finds 100 core
// titles in every year (300 order items) until the grid is drawn (limit 300 ms each), as the
// median and slowest of 20 runs. On SQLite (a file in /tmp) and on each PostgreSQL server that
// BenchEngines.h finds; each engine's database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"
#include "periodicals/frmKerPeriDetail.h"
#include "periodicals/frmKerPeriList.h"
#include "periodicals/frmKerPeriTree.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 20;
constexpr double kLimitMs = 300;
constexpr int kCoreTitles = 5000;
constexpr int kLevels = 5;
constexpr int kItemsAYear = 20000;
constexpr int kRecords = kItemsAYear + kCoreTitles / 4;
const char *const kYears[] = { "2023", "2024", "2025" };

QString recNo(int i)
{
    return QString::number(i + 1).rightJustified(10, u'0');
}

QString title(int i)
{
    return QStringLiteral("刊") + QString::number(i).rightJustified(5, u'0') + QStringLiteral("学报");
}

// Record i is ordered in the year (its index from 0).
bool ordered(int i, int year)
{
    if (year < 2)
        return i < kItemsAYear;
    return !(i < kCoreTitles && i % 4 == 3);
}

void insert(const char *table, const char *columns, const QList<QVariantList> &rows)
{
    must(LIB_DB_InsertRows(QString::fromLatin1(table), QString::fromLatin1(columns).split(u','), rows) == 0,
        table);
}

void fill()
{
    must(LIB_DB_BeginTrans() == 0, "begin");
    QList<QVariantList> levels, marc, idx, marks, catalogues, items;
    for (int l = 1; l <= kLevels; ++l)
        levels << QVariantList { QString::number(l), QStringLiteral("级别%1").arg(l) };
    for (int i = 0; i < kRecords; ++i) {
        marc << QVariantList { recNo(i), "C", "11", "3", "chi", "CN", title(i),
            QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i % 10000, 4, 10, QLatin1Char('0')),
            "期刊出版社", "2024" };
        idx << QVariantList { recNo(i), "02", "200a", title(i) };
        if (i < kCoreTitles)
            marks << QVariantList { QString::number(i % kLevels + 1), recNo(i) };
    }
    for (int y = 0; y < 3; ++y) {
        const QString batch = QString::fromLatin1(kYears[y]) + QStringLiteral("01");
        catalogues << QVariantList { "P1", batch, QString::fromLatin1(kYears[y]) + QStringLiteral("-01-05"),
            "B001", "1" };
        for (int i = 0; i < kRecords; ++i)
            if (ordered(i, y))
                items << QVariantList { "P1", batch, QString::number(i).rightJustified(5, u'0'), recNo(i), 2,
                    "1", "1", "0", "01", "001", "f", "0001", 12.5, 150 };
    }
    insert("peri_level", "level_code,level_name", levels);
    insert("marc",
        "marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,country_code,m_title,m_isbn,m_publisher,"
        "m_pub_year",
        marc);
    insert("marc_idx", "marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont", idx);
    insert("kern_imp", "level_code,marc_rec_no", marks);
    insert("m_peri_ord_lst", "publ_code,peri_ord_year,peri_ord_date,resp_wkr,peri_ord_flag", catalogues);
    insert("m_peri_ord_detl",
        "publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,ord_flag,new_ord_flag,end_ord_flag,"
        "get_mode_code,carrier_code,publ_freq,money_code,peri_price,peri_total_price",
        items);
    must(LIB_DB_Commit() == 0, "commit");
}

void drawn(frmKerPeriDetail *d)
{
    d->spdPeriInfo->repaint();
    d->spdOrderInfo->repaint();
    QCoreApplication::processEvents();
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, [] {
        benchsession::addDistributor();
        fill();
    });
    std::printf("%-10s %d records, %d core titles, 3 years of %d order items filled in %.1f s\n", engine,
        kRecords, kCoreTitles, kItemsAYear, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    benchsession::useCheckInSearchPaths();

    auto *w = new frmKerPeriList;
    w->resize(1200, 760);
    w->show();
    QCoreApplication::processEvents();
    frmKerPeriTree *pane = w->m_frmKerPeriTree;
    frmKerPeriDetail *d = w->m_frmPeriDetail;

    Spread level;
    for (int r = 0; r < kRuns; ++r) {
        const QString year = QString::fromLatin1(kYears[r % 3]);
        const int code = r % kLevels + 1;
        QTreeWidgetItem *node = pane->node(QStringLiteral("LP") + year + QString::number(code));
        if (!node)
            qFatal("no node of level %d in %s", code, qPrintable(year));
        pane->trvYearTree->setCurrentItem(node);
        QElapsedTimer one;
        one.start();
        pane->trvYearTree_NodeClick(node);
        drawn(d);
        level.add(msSince(one));
        int flagged = 0;
        for (int row = 1; row <= d->spdPeriInfo->maxRows(); ++row)
            flagged += d->spdPeriInfo->text(kKpOrdered, row).toInt();
        const int want = year == QLatin1String("2025") ? kCoreTitles / kLevels - kCoreTitles / kLevels / 4
                                                       : kCoreTitles / kLevels;
        if (d->spdPeriInfo->maxRows() != kCoreTitles / kLevels || flagged != want)
            qFatal("level %d of %s: %d rows, %d ordered", code, qPrintable(year), d->spdPeriInfo->maxRows(),
                flagged);
    }
    benchsession::report(engine, "a level of a year listed, grid drawn", level, kLimitMs);

    Spread search;
    DockCommand *text = w->dsMain->command(QStringLiteral("edtSearch"));
    w->dsMain->command(QStringLiteral("cmbCondition"))->setListIndex(0);
    for (int r = 0; r < kRuns; ++r) {
        // 100 core titles a key, each ordered in every year but the fourth ones in 2025
        const int hundred = r % (kCoreTitles / 100);
        text->setToolText(QStringLiteral("刊") + QString::number(hundred).rightJustified(3, u'0'));
        QElapsedTimer one;
        one.start();
        w->subSearch();
        drawn(d);
        search.add(msSince(one));
        if (d->spdPeriInfo->maxRows() != 275)
            qFatal("search %d: %d rows", hundred, d->spdPeriInfo->maxRows());
    }
    benchsession::report(engine, "a search by title key (275 items), grid drawn", search, kLimitMs);
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("kerperi_bench"), nullptr, run);
}
