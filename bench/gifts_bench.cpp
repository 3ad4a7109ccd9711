// The gift and exchange window on a library's received items: 500 partner units of both kinds
// and 50,000 received items, 100 for each unit, a fifth of them already ordered. In the window
// opened under the offscreen platform it measures a unit's undealt items listed from its tree
// node until the grid is drawn (80 rows) and a search by the beginning of the title over every
// unit and kind (100 rows) until the grid is drawn, each against 300 ms, as the median and
// slowest of 20 runs. On SQLite (a file in /tmp) and on each PostgreSQL server that
// BenchEngines.h finds; each engine's database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"

#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"
#include "periodicals/frmPresInDetail.h"
#include "periodicals/frmPresInList.h"
#include "periodicals/frmPresInTree.h"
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
constexpr double kLimitMs = 300;
constexpr int kUnits = 500;
constexpr int kItemsPerUnit = 100;

QString unitCode(int u)
{
    return QStringLiteral("U%1").arg(u, 4, 10, QLatin1Char('0'));
}

// 500 title stems, each given to 100 items of different units.
QString title(int i)
{
    return QStringLiteral("刊%1学报第%2号").arg(i % kUnits, 3, 10, QLatin1Char('0')).arg(i / kUnits);
}

void insert(const char *table, const char *columns, const QList<QVariantList> &rows)
{
    must(LIB_DB_InsertRows(QString::fromLatin1(table), QString::fromLatin1(columns).split(u','), rows) == 0,
        table);
}

void fill()
{
    must(LIB_DB_BeginTrans() == 0, "begin");
    QList<QVariantList> units, items;
    for (int u = 0; u < kUnits; ++u)
        units << QVariantList { unitCode(u), QStringLiteral("单位%1").arg(u), "CN", "2" };
    for (int i = 0; i < kUnits * kItemsPerUnit; ++i) {
        const int u = i % kUnits;
        items << QVariantList { QString::number(i + 1).rightJustified(10, u'0'), unitCode(u),
            (i / kUnits) % 2 == 0 ? "0" : "2", (i / kUnits) % 5 == 0 ? "1" : "0", "1", title(i),
            QStringLiteral("%1-%2").arg(1000 + i % 9000).arg(i % 10000, 4, 10, QLatin1Char('0')), "CN", "chi",
            "0001", 12.5, 2, "2024-05-01", "B001" };
    }
    insert("prsn_exch_unit", "unit_code,unit_name,country_code,inout_flag", units);
    insert("prsn_exch_detl",
        "doc_id,unit_code,prsn_exch_prop,trans_flag,book_or_peri,title,isbn_issn,country_code,lang_code,"
        "money_code,"
        "unit_price,vol_qty,create_date,resp_wkr",
        items);
    must(LIB_DB_Commit() == 0, "commit");
}

void drawn(frmPresInDetail *d)
{
    d->spdPresDetail->repaint();
    QCoreApplication::processEvents();
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, [] { fill(); });
    std::printf("%-10s %d units, %d received items filled in %.1f s\n", engine, kUnits,
        kUnits * kItemsPerUnit, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    platform::MessageBoxAnswerer boxes;
    auto *w = new frmPresInList;
    w->resize(1200, 760);
    w->show();
    QCoreApplication::processEvents();
    frmPresInTree *pane = w->m_frmPresInTree;
    frmPresInDetail *d = w->m_frmPresInDetail;

    Spread load;
    for (int r = 0; r < kRuns; ++r) {
        // gift items are the even fiftieths, four of five undealt
        const QString key = QStringLiteral("AA") + unitCode((r * 37) % kUnits);
        QTreeWidgetItem *node = pane->node(key);
        if (!node)
            qFatal("no node %s", qPrintable(key));
        QElapsedTimer one;
        one.start();
        pane->trvYearTree_NodeClick(node);
        drawn(d);
        load.add(msSince(one));
        if (d->spdPresDetail->maxRows() != 40)
            qFatal("%s: %d rows", qPrintable(key), d->spdPresDetail->maxRows());
    }
    benchsession::report(engine, "a unit's undealt gifts listed (40 rows), grid drawn", load, kLimitMs);

    Spread search;
    DockCommand *text = w->dsMain->command(QStringLiteral("edtSearch"));
    w->dsMain->command(QStringLiteral("cmbCondition"))->setListIndex(0);
    for (int r = 0; r < kRuns; ++r) {
        const int stem = (r * 53) % kUnits;
        text->setToolText(QStringLiteral("刊%1学报").arg(stem, 3, 10, QLatin1Char('0')));
        QElapsedTimer one;
        one.start();
        w->subSearchPresIn();
        drawn(d);
        search.add(msSince(one));
        if (d->spdPresDetail->maxRows() != kItemsPerUnit)
            qFatal("search %d: %d rows", stem, d->spdPresDetail->maxRows());
    }
    benchsession::report(engine, "a title search over all units (100 rows), grid drawn", search, kLimitMs);
    if (!boxes.texts().isEmpty())
        qFatal("boxes: %s", qPrintable(boxes.texts().join(u'|')));
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("gifts_bench"), nullptr, run);
}
