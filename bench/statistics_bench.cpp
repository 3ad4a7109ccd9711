// The yearly order statistics on three order years, each of 20,000 order items with 60,000
// subscriber lines, 60,000 fund lines and 60,000 distribution lines (about 540,000 copies in
// all), over 20,000 records of which 2,000 have two call numbers and 2,000 none (20,000 call
// numbers). For the middle year, in the windows opened under the offscreen platform, it
// measures each list until its grid is filled and drawn (limit 2 s): the order list by class
// template by call number and by class number, the order list per subscriber and per place,
// and the distribution totals per subscriber and per place; median and slowest of 5 runs each.
// On SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds.

#include "BenchSession.h"

#include "foundation/CodeTables.h"
#include "platform/FlexGrid.h"
#include "platform/SpdGrid.h"
#include "statistics/StatLocaData.h"
#include "statistics/StatSortData.h"
#include "statistics/frmStatLoca.h"
#include "statistics/frmStatLocaAll.h"
#include "statistics/frmStatSort.h"

#include <QComboBox>
#include <QRadioButton>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

// Each engine gets one pass of run: the rows go in through fill, the code tables are loaded, the
// bare statements are timed, and then three windows are driven one after another through their own
// controls and handlers. The data is computed from running numbers with remainders, so every
// engine holds the same rows and the expected row counts follow from the constants below. Each
// timed fill of a grid is checked against such a count, which keeps an empty or partial list from
// passing as a fast one. Changing a constant therefore changes both the load and the checks.
constexpr int kRuns = 5;
constexpr double kLimitMs = 2000;
constexpr int kYears = 3;
constexpr int kItems = 20000; // per year
constexpr int kSubsEach = 3;
// Equal to kItems, so that i % kRecords reaches each record exactly once a year. With fewer
// records some would be ordered twice in a year, with more some would never be ordered.
constexpr int kRecords = 20000;
constexpr int kSubscribers = 30;
constexpr int kPlaces = 20;
constexpr int kBatchRows = 500;
const char *const kClasses[] = { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "N", "O", "P", "Q",
    "R", "S", "TP", "TN", "U", "V", "X", "Z" };

// Sends the tuples in slices of kBatchRows, so the 180,000 subscriber lines of all years take 360
// statements. The last slice may be shorter, and an empty list sends nothing. The tuples are
// joined as they stand, so each has to be valid SQL already.
void insertRows(const QString &head, const QStringList &rows, const char *what)
{
    for (qsizetype from = 0; from < rows.size(); from += kBatchRows)
        exec(head + rows.mid(from, kBatchRows).join(u','), what);
}

// Combines two cycles of different length, 23 class marks and 97 numbers. Record 25 gives C26: 25
// % 23 is 2, the third mark, and 25 % 97 + 1 is 26.
QString kindOf(int rec)
{
    return QStringLiteral("%1%2").arg(QLatin1String(kClasses[rec % std::size(kClasses)])).arg(rec % 97 + 1);
}

// Added up while fill builds the subscriber lines, and read by run for its heading line.
qint64 g_copiesInAll = 0;

// Writes the code rows first, then records and call numbers, then the orders of all years with
// their lines, and last the class template. The order tables are collected in parallel lists,
// because one pass over the items yields rows for four of them.
void fill()
{
    QStringList rows;
    for (int p = 0; p < 5; ++p)
        rows << QStringLiteral("('P%1','发行商%1')").arg(p);
    insertRows(QStringLiteral("INSERT INTO publish_busi (publ_code,publ_name) VALUES "), rows, "publishers");
    // The list is reused from table to table. Without clearing it, the publishers' tuples would be
    // sent again under the next table's column list.
    rows.clear();
    for (int p = 0; p < 5; ++p)
        rows << QStringLiteral("('P%1','1',%1)").arg(p);
    insertRows(
        QStringLiteral("INSERT INTO publish_sort (publ_code,oper_type,sequence) VALUES "), rows, "list");
    rows.clear();
    for (int l = 0; l < kSubscribers; ++l)
        rows << QStringLiteral("('L%1','订户%1')").arg(l);
    // Subscribers and places share location_lst. The letters L and D keep their codes apart, since
    // both count from 0.
    for (int l = 0; l < kPlaces; ++l)
        rows << QStringLiteral("('D%1','分配地%1')").arg(l);
    insertRows(
        QStringLiteral("INSERT INTO location_lst (location,location_name) VALUES "), rows, "locations");
    exec(QStringLiteral("INSERT INTO fund_src_code (fund_src_code,fund_src_name,code_use_flag) VALUES "
                        "('F1','经费','1')"),
        "fund source");
    rows.clear();
    QStringList calls;
    // The two halves of the m_isbn value repeat after 9,000 and 10,000 records, so together they
    // repeat only after 90,000 and stay distinct over these 20,000.
    for (int r = 0; r < kRecords; ++r) {
        rows << QStringLiteral("('%1','%2','%3','期刊%1','%4')")
                    .arg(r)
                    .arg(r % 5 == 0 ? QStringLiteral("12") : QStringLiteral("11"))
                    .arg(r % 7 == 0 ? QStringLiteral("ENG") : QStringLiteral("CHI"))
                    .arg(
                        QStringLiteral("%1-%2").arg(1000 + r % 9000).arg(r % 10000, 4, 10, QLatin1Char('0')));
        if (r % 10 == 9)
            continue; // 2,000 records without a call number
        calls << QStringLiteral("('%1/%2','%2','1')").arg(kindOf(r)).arg(r);
        // The second number repeats the first with /2 added, so it stays unique and in the same
        // class. Record 8 gets I9/8 and I9/8/2.
        if (r % 10 == 8)
            calls << QStringLiteral("('%1/%2/2','%2','1')").arg(kindOf(r)).arg(r);
    }
    insertRows(
        QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,lang_code,m_title,m_isbn) VALUES "), rows,
        "records");
    insertRows(QStringLiteral("INSERT INTO call_no_lst (call_no,marc_rec_no,cls_id) VALUES "), calls,
        "call numbers");
    QStringList cats, items, subs, funds, dists;
    for (int y = 0; y < kYears; ++y) {
        // The year followed by 01, so the three years are stored as 202201, 202301 and 202401.
        const QString batch = QStringLiteral("%1%2").arg(2022 + y).arg(QStringLiteral("01"));
        for (int p = 0; p < 5; ++p)
            cats << QStringLiteral("('P%1','%2')").arg(p).arg(batch);
        for (int i = 0; i < kItems; ++i) {
            const QString publ = QStringLiteral("P%1").arg(i % 5);
            const QString no = QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
            const int rec = i % kRecords;
            // Runs from 10.00 to 114.65 in steps of 0.35 and starts again after 300 items.
            const double price = 10 + (i % 300) * 0.35;
            // The call with three arguments fills %1 to %3 in one pass, including the second %3
            // behind the F. The later calls each take the lowest number still open, so their order
            // matters.
            items << QStringLiteral("('%1','%2','%3','%4','%5',%6,'F%3','m')")
                         .arg(publ, batch, no)
                         .arg(rec)
                         .arg(kindOf(rec))
                         .arg(price, 0, 'f', 2);
            for (int s = 0; s < kSubsEach; ++s) {
                // The steps of 7 give the three lines of an item different subscribers, so no item
                // has the same one twice. Item 25 goes to L25, L2 and L9.
                const QString loca = QStringLiteral("L%1").arg((i + s * 7) % kSubscribers);
                // Quantities cycle through 1 to 5 and average 3, which makes 180,000 copies a
                // year. Item 4 gets 5, 1 and 2.
                const int qty = 1 + (i + s) % 5;
                g_copiesInAll += qty;
                subs << QStringLiteral("('%1','%2','%3','%4',%5)").arg(publ, batch, no, loca).arg(qty);
                funds << QStringLiteral("('%1','%2','%3','%4','F1',%5,%6)")
                             .arg(publ, batch, no, loca)
                             .arg(qty)
                             .arg(price * qty, 0, 'f', 2);
                // Each subscriber line sends its whole quantity to one place, so the totals per
                // subscriber and per place add up to the same copies. Item 19 goes to D19, D2 and
                // D5.
                dists << QStringLiteral("('%1','%2','%3','%4','D%5',%6)")
                             .arg(publ, batch, no, loca)
                             .arg((i + s * 3) % kPlaces)
                             .arg(qty);
            }
        }
    }
    insertRows(
        QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code,peri_ord_year) VALUES "), cats, "catalogues");
    insertRows(
        QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,kind_no,"
                       "peri_total_price,fmt_asord_no,publ_freq) VALUES "),
        items, "order items");
    insertRows(
        QStringLiteral("INSERT INTO m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty) "
                       "VALUES "),
        subs, "subscribers");
    insertRows(QStringLiteral("INSERT INTO m_peri_sub_fund_out (publ_code,peri_ord_year,asord_no,location,"
                              "fund_src_code,sub_qty,sub_amt) VALUES "),
        funds, "fund lines");
    insertRows(QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,"
                              "dist_loca,dist_qty) VALUES "),
        dists, "distribution lines");
    exec(
        QStringLiteral("INSERT INTO stat_type_code (stat_type_code,stat_type_name) VALUES ('S1','期刊分类')"),
        "template");
    rows.clear();
    QStringList ranges;
    // One template row per class mark with a single range each, coded 01 to 23. The two lists have
    // to use the same code, as it ties a range to its row.
    for (int c = 0; c < int(std::size(kClasses)); ++c) {
        const QString code = QStringLiteral("%1").arg(c + 1, 2, 10, QLatin1Char('0'));
        rows << QStringLiteral("('S1','%1','类%2','1')").arg(code, QLatin1String(kClasses[c]));
        ranges << QStringLiteral("('S1','%1','1','%2')").arg(code, QLatin1String(kClasses[c]));
    }
    insertRows(
        QStringLiteral(
            "INSERT INTO stat_type_detl (stat_type_code,sub_stat_code,sub_stat_name,code_use_flag) VALUES "),
        rows, "template rows");
    insertRows(
        QStringLiteral("INSERT INTO stat_cls_comp (stat_type_code,sub_stat_code,cls_id,comp_cls) VALUES "),
        ranges, "ranges");
}

// Times the fill together with its painting. repaint draws at once instead of waiting for the
// event loop, and processEvents then handles what the fill has left queued, so neither is missed
// by the clock.
template <typename Fill, typename Rows> Spread timeFill(Fill fill, Rows rows, int want, QWidget *grid)
{
    Spread s;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer one;
        one.start();
        fill();
        grid->repaint();
        QCoreApplication::processEvents();
        s.add(msSince(one));
        // Checked after the time is taken, so that counting is not measured. A wrong count ends
        // the program, because the time of a wrong list means nothing.
        if (rows() != want)
            qFatal("%d rows filled, not %d", rows(), want);
    }
    return s;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    // run is called once per engine and fill only adds, so without this the second engine would
    // report the copies of both.
    g_copiesInAll = 0;
    const double filled = benchsession::connectAndFill(engine, s, fill);
    // Loaded after the fill, so that the codes just inserted can be found.
    must(intLoadCodeTables() == 0, "code tables");
    std::printf(
        "%-10s %d years of %d items, %d lines each of subscribers, fund lines and places, %lld copies, "
        "filled in %.1f s\n",
        engine, kYears, kItems, kItems * kSubsEach, static_cast<long long>(g_copiesInAll), filled);
    const int lines = kItems * kSubsEach;

    // the statements alone, for where the time of a list goes
    StatChoice year;
    year.year = QStringLiteral("2023");
    // Measures a statement without any window. The lambdas write into rows and locaRows, which are
    // kept from run to run, and a result other than 0 stops the program.
    const auto timeQuery = [&](const char *what, const std::function<int()> &query) {
        Spread q;
        for (int r = 0; r < kRuns; ++r) {
            QElapsedTimer one;
            one.start();
            must(query() == 0, what);
            q.add(msSince(one));
        }
        benchsession::report(engine, what, q, kLimitMs);
    };
    DbTexts rows;
    StatLocaRows locaRows;
    timeQuery("  statements: lines for the list by call number",
        [&] { return intSelectLinesForCallNo(year, rows); });
    timeQuery("  statements: lines by class number", [&] { return intSelectLinesByClassNo(year, rows); });
    timeQuery("  statements: groups per subscriber",
        [&] { return intSelectStatLocaRows(year, QString(), true, locaRows); });
    timeQuery("  statements: groups per place",
        [&] { return intSelectStatLocaRows(year, QString(), false, locaRows); });

    auto *sort = new frmStatSort;
    must(sort->intLoad() == 0, "frmStatSort");
    sort->resize(1100, 700);
    sort->show();
    sort->cmbYear->setCurrentIndex(sort->cmbYear->findText(QStringLiteral("2023")));
    // lines with two call numbers count twice; one subtotal row per group
    Spread byCallNo = timeFill([&] { sort->subStatByCallNo(); },
        [&] { return sort->vsfCataModel->rows() > lines ? 1 : 0; }, 1, sort->vsfCataModel);
    // The exact number of rows depends on the groups, so the check above only asks for more than
    // 60,000 and turns the answer into 1 or 0. A failure therefore reads as 0 rows, not 1. The
    // year has 6,000 lines with two call numbers and 6,000 with none, so doubling the first makes
    // up for the second even if those were left out.
    benchsession::report(engine, "order list by template, by call number", byCallNo, kLimitMs);
    Spread byClass = timeFill([&] { sort->subStatByClassNo(); },
        [&] { return sort->vsfCataKindNo->rows() > lines ? 1 : 0; }, 1, sort->vsfCataKindNo);
    benchsession::report(engine, "order list by template, by class number", byClass, kLimitMs);
    // Each window is deleted before the next is opened, and the last one before the session is
    // closed.
    delete sort;

    auto *loca = new frmStatLoca;
    must(loca->intLoad() == 0, "frmStatLoca");
    loca->resize(1100, 700);
    loca->show();
    loca->cmbYear->setCurrentIndex(loca->cmbYear->findText(QStringLiteral("2023")));
    // The last argument is true for subscribers and false for places, and has to agree with the
    // option button chosen in the window.
    loca->subFillLocaCombo(QStringLiteral("2023"), QString(), true);
    // every subscriber line is its own group by subscriber
    Spread bySub = timeFill([&] { loca->cmdTotal_Click(); }, [&] { return loca->spdTotal->maxRows(); },
        lines + 1, loca->spdTotal);
    benchsession::report(engine, "order list per subscriber", bySub, kLimitMs);
    // The option is switched before the list of locations is filled again, so that the click finds
    // both set to places.
    loca->optLoca[1]->setChecked(true);
    loca->subFillLocaCombo(QStringLiteral("2023"), QString(), false);
    Spread byPlace = timeFill([&] { loca->cmdTotal_Click(); },
        [&] { return loca->spdTotal->maxRows() > 1 ? 1 : 0; }, 1, loca->spdTotal);
    benchsession::report(engine, "order list per place", byPlace, kLimitMs);
    delete loca;

    // Totals need far fewer rows than the lists above: 30 subscribers or 20 places and one row
    // more, so 31 and 21 are expected.
    auto *all = new frmStatLocaAll;
    must(all->intLoad() == 0, "frmStatLocaAll");
    all->show();
    all->cmbYear->setCurrentIndex(all->cmbYear->findText(QStringLiteral("2023")));
    Spread totalsSub = timeFill([&] { all->cmdTotal_Click(); }, [&] { return all->spdStatics->maxRows(); },
        kSubscribers + 1, all->spdStatics);
    benchsession::report(engine, "distribution totals per subscriber", totalsSub, kLimitMs);
    all->optLoca[1]->setChecked(true);
    Spread totalsPlace = timeFill([&] { all->cmdTotal_Click(); }, [&] { return all->spdStatics->maxRows(); },
        kPlaces + 1, all->spdStatics);
    benchsession::report(engine, "distribution totals per place", totalsPlace, kLimitMs);
    delete all;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("statistics_bench"), {}, run);
}
