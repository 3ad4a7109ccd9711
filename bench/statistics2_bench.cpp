// The check-in list, the miscellaneous order lists, the title enquiry, the property ledger and
// the workload statistics on one order year of 20,000 order items (one place each, three
// copies of every issue), 100,000 expected issues, 300,000 received copies, 300,000 holdings rows
// and a year of workload rows of two workers, over 20,000 records of 500 publishers. In the
// windows opened under the offscreen platform it measures, median and slowest of 5 runs:
// the check-in detail and summary of the year together (limit 5 s), the order list by
// publisher (2 s), a search in the enquiry that shows its one title (200 ms), a ledger range
// of 10,000 copies (1 s) and a year of workload (200 ms). On SQLite (a file in /tmp) and on
// each PostgreSQL server that BenchEngines.h finds.

#include "BenchSession.h"

#include "foundation/CodeTables.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "statistics/frmStatArrival.h"
#include "statistics/frmStatIndiAcct.h"
#include "statistics/frmStatJob.h"
#include "statistics/frmStatOther.h"
#include "statistics/frmStatSearch.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 5;
constexpr int kItems = 20000;
constexpr int kIssuesEach = 5;
constexpr int kCopiesEach = 3;
// Equal to kItems, so that each order item has a record of its own. The title enquiry's check
// depends on this: with fewer records two items would share a title, and it would show more than
// the five issues of one item.
constexpr int kRecords = 20000;
constexpr int kHoldings = 300000;
constexpr int kPublishers = 500;
constexpr int kBatchRows = 500;

// For short lists that are already built; the generated tables go through insertGenerated below.
void insertRows(const QString &head, const QStringList &rows, const char *what)
{
    for (qsizetype from = 0; from < rows.size(); from += kBatchRows)
        exec(head + rows.mid(from, kBatchRows).join(u','), what);
}

// Generates the rows block by block, so that no list of 300,000 texts is held at once.
void insertGenerated(const QString &head, int count, const std::function<QString(int)> &row, const char *what)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        rows << row(i);
        // Sends a full batch, and at the last index whatever is left. The 14,600 workload rows
        // make 29 statements of 500 and one of 100; a count of 0 never enters the loop and sends
        // nothing.
        if (rows.size() == kBatchRows || i == count - 1) {
            exec(head + rows.join(u','), what);
            rows.clear();
        }
    }
}

// Starting at 100000 keeps every number at six digits, so the order as text is the order of the
// index. The ledger's range relies on that: 50000 to 59999 becomes A150000 to A159999.
QString propNo(int i)
{
    return QStringLiteral("A%1").arg(100000 + i);
}

void fill()
{
    QStringList rows;
    for (int p = 0; p < 5; ++p)
        rows << QStringLiteral("('P%1','发行商%1')").arg(p);
    insertRows(QStringLiteral("INSERT INTO publish_busi (publ_code,publ_name) VALUES "), rows, "publishers");
    rows.clear();
    for (int p = 0; p < 5; ++p)
        rows << QStringLiteral("('P%1','1',%1)").arg(p);
    insertRows(
        QStringLiteral("INSERT INTO publish_sort (publ_code,oper_type,sequence) VALUES "), rows, "list");
    rows.clear();
    // Each list entry holds two tuples, so twenty entries insert forty locations: L0 to L19 and D0
    // to D19. The rows below use all of the first but only D0 to D6 of the second.
    for (int l = 0; l < 20; ++l)
        rows << QStringLiteral("('L%1','订户%1'),('D%1','分配地%1')").arg(l);
    insertRows(
        QStringLiteral("INSERT INTO location_lst (location,location_name) VALUES "), rows, "locations");
    insertGenerated(
        QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,lang_code,country_code,m_title,"
                       "m_isbn,m_publisher) VALUES "),
        kRecords,
        [](int r) {
            // Record 12345 gets the title 期刊12345, the number 4345-2345 (1000 + 12345 % 9000, then
            // 12345 % 10000) and publisher 345. The inner text is finished before it is inserted,
            // so its placeholders do not mix with the outer ones.
            return QStringLiteral("('%1','11','CHI','CN','期刊%1','%2','出版社%3')")
                .arg(r)
                .arg(QStringLiteral("%1-%2").arg(1000 + r % 9000).arg(r % 10000, 4, 10, QLatin1Char('0')))
                .arg(r % kPublishers);
        },
        "records");
    // The key repeats the record's title, which is the text the enquiry searches for. Record
    // numbers end at 19999, so no other key begins with 期刊12345 and the search can find a single
    // title.
    insertGenerated(
        QStringLiteral("INSERT INTO marc_idx (marc_rec_no,marc_idx_grp,marc_idx_cont) VALUES "), kRecords,
        [](int r) { return QStringLiteral("('%1','02','期刊%1')").arg(r); }, "index keys");
    for (int p = 0; p < 5; ++p)
        exec(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code,peri_ord_year) VALUES ('P%1','202301')")
                 .arg(p),
            "catalogues");
    // The three key columns shared by the order items, places and issues, without parentheses so
    // that more values can follow. Item 12345 gives 'P0','202301','N012345'. The text holds no
    // percent sign, so later arg() calls on the surrounding string cannot replace anything inside
    // it.
    const auto line = [](int i) {
        return QStringLiteral("'P%1','202301','N%2'").arg(i % 5).arg(i, 6, 10, QLatin1Char('0'));
    };
    insertGenerated(
        QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,"
                       "peri_total_price,peri_price,peri_ord_qty,ord_flag,publ_freq) VALUES "),
        kItems,
        [&](int i) { return QStringLiteral("(%1,'%2',60,12,3,'1','m')").arg(line(i)).arg(i % kRecords); },
        "order items");
    insertGenerated(
        QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,"
                       "dist_loca,dist_qty,label) VALUES "),
        kItems,
        [&](int i) {
            // The quantity 3 is written out and has to equal kCopiesEach. The check-in check
            // expects every line to be complete, which needs as many copies received as the place
            // is due.
            return QStringLiteral("(%1,'L%2','D%3',3,'S%4')").arg(line(i)).arg(i % 20).arg(i % 7).arg(i);
        },
        "places");
    insertGenerated(
        QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,"
                       "cover_issue,publ_year,peri_type) VALUES "),
        kItems * kIssuesEach,
        [&](int v) {
            // Issues are numbered through all items, five to an item: issue 61727 belongs to item
            // 12345 and is its number 3, as 61727 = 5 * 12345 + 2.
            return QStringLiteral("('%1',%2,'1','%3','2023','0')")
                .arg(v)
                .arg(line(v / kIssuesEach))
                .arg(v % kIssuesEach + 1);
        },
        "issues");
    // every issue has its three copies
    insertGenerated(
        QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no) VALUES "),
        kItems * kIssuesEach * kCopiesEach,
        [](int k) {
            // Undoes the numbering in two steps, copy to issue and issue to item: copy 185183 is
            // the third of issue 61727, which belongs to item 12345. The locations come from the
            // item with the same % 20 and % 7 as in its place line, here L5 and D4; otherwise the
            // copies would not belong to the place that ordered them.
            const int v = k / kCopiesEach, i = v / kIssuesEach;
            return QStringLiteral("('%1','L%2','D%3',%4)")
                .arg(v)
                .arg(i % 20)
                .arg(i % 7)
                .arg(k % kCopiesEach + 1);
        },
        "copies");
    insertGenerated(
        QStringLiteral("INSERT INTO indi_acct (prop_no,marc_rec_no,dis_location,year,vol_peri,price,"
                       "book_stat_code,in_date,location,bar_code,asord_no) VALUES "),
        kHoldings,
        [](int h) {
            // The record and the order number both wrap at 20,000, so a holdings row always names
            // the item that belongs to its record. Each record gets 15 rows: for 12345 they are h
            // = 12345, 32345 and so on up to 292345. Every third row is of 2022, the others of
            // 2023.
            return QStringLiteral("('%1','%2','D%3','%4','%5',12.5,'1','2023-06-01','D%3','B%6','N%7')")
                .arg(propNo(h))
                .arg(h % kRecords)
                .arg(h % 7)
                .arg(h % 3 == 0 ? 2022 : 2023)
                .arg(h % 12 + 1)
                .arg(h)
                .arg(h % kItems, 6, 10, QLatin1Char('0'));
        },
        "holdings");
    // two workers, every day of 2022 and 2023, ten job types
    const QDate first(2022, 1, 1);
    insertGenerated(
        QStringLiteral("INSERT INTO wkr_job_qty (wkr_no_f,job_type,oper_date,kind,volume,amount) VALUES "),
        2 * 730 * 10,
        [&](int k) {
            // k runs through the jobs first, then the days, then the workers; 7300 is 730 days
            // times 10 jobs. For k = 7314 the job index is 4 (505), the day is 731 % 730 = 1,
            // which is 2022-01-02, and the worker is B002. Neither year is a leap year, so day 729
            // is 2023-12-31.
            const int job = k % 10, day = (k / 10) % 730, worker = k / 7300;
            const char *jobs[] = { "501", "502", "503", "505", "507", "509", "510", "511", "512", "513" };
            return QStringLiteral("('%1','%2','%3',%4,%5,%6)")
                .arg(worker == 0 ? QStringLiteral("B001") : QStringLiteral("B002"), QLatin1String(jobs[job]),
                    first.addDays(day).toString(Qt::ISODate))
                .arg(day % 5 + 1)
                .arg(day % 9 + 1)
                .arg(day % 13 * 1.5, 0, 'f', 2);
        },
        "workload");
}

// Times the fill up to the point where it is visible: repaint() draws the given widget at once,
// and processEvents() handles what the fill left queued. The check runs after the time is taken,
// but in every run, so a run that shows the wrong rows does not pass as a fast one.
template <typename Fill, typename Check> Spread timeFill(Fill fill, Check check, QWidget *shown)
{
    Spread s;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer one;
        one.start();
        fill();
        shown->repaint();
        QCoreApplication::processEvents();
        s.add(msSince(one));
        check();
    }
    return s;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    must(intLoadCodeTables() == 0, "code tables");
    std::printf("%-10s %d order items, %d issues, 300000 copies, %d holdings, filled in %.1f s\n", engine,
        kItems, kItems * kIssuesEach, kHoldings, filled);

    // the statements alone, for where the time of the check-in list goes
    StatChoice choice;
    // The only field set; the others keep their defaults. It matches the publ_year the issues were
    // filled with.
    choice.year = QStringLiteral("2023");
    // Runs a query without any window, so comparing its figure with that of the check-in list
    // shows how much is left for building and drawing the sheets.
    const auto timeQuery = [&](const char *what, const std::function<int()> &query, double limit) {
        Spread q;
        for (int r = 0; r < kRuns; ++r) {
            QElapsedTimer one;
            one.start();
            must(query() == 0, what);
            q.add(msSince(one));
        }
        benchsession::report(engine, what, q, limit);
    };
    QList<ArrivalCopyRow> copyRows;
    // the lines, issues and copies are read once for both sheets
    timeQuery(
        "  statement: place lines, issues and their copies",
        [&] { return intSelectArrivalIssueRows(choice, copyRows); }, 5000);

    auto *arrival = new frmStatArrival;
    must(arrival->intLoad() == 0, "frmStatArrival");
    arrival->resize(1100, 700);
    arrival->show();
    // Nothing is chosen in the window beforehand, so the choice it opens with must cover the whole
    // year: the check wants 100,000 detail rows and 20,000 summary rows. Only the detail sheet is
    // repainted by force; the summary is drawn within the time only if its paint event is handled
    // by processEvents().
    Spread checkIn = timeFill([&] { arrival->cmdStat_Click(); },
        [&] {
            // one row per issue and place with copies; one summary line per place line
            must(arrival->spdDetail->maxRows() == kItems * kIssuesEach, "detail rows");
            must(arrival->spdBase->maxRows() == kItems, "summary rows");
            must(arrival->stateCount(4) == kItems, "every line complete");
        },
        arrival->spdDetail);
    benchsession::report(engine, "check-in list: detail and summary of a year", checkIn, 5000);
    delete arrival;

    auto *other = new frmStatOther;
    must(other->intLoad() == 0, "frmStatOther");
    other->resize(1100, 700);
    other->show();
    // Chosen by position, so a new entry ahead of it in the combo box would make this measure
    // another list. The check below would notice, as it wants the 20,000 items plus one row for
    // each of the 500 publishers.
    other->cmbCond->setCurrentIndex(2);
    Spread byPublisher = timeFill([&] { other->cmdPreview_Click(); },
        [&] { must(other->spdTotal->maxRows() == kItems + kPublishers, "publisher groups"); },
        other->spdTotal);
    benchsession::report(engine, "miscellaneous list by publisher", byPublisher, 2000);
    delete other;

    benchsession::useCheckInSearchPaths();
    auto *search = new frmStatSearch;
    must(search->intLoad() == 0, "frmStatSearch");
    search->resize(1000, 700);
    search->show();
    LIB_SetGridCell(search->txtContent, QStringLiteral("期刊12345"));
    // The found title must be record 12345 with the five issues of its one item and 300,000 /
    // 20,000 = 15 copies.
    Spread title = timeFill([&] { search->cmdSearch_Click(); },
        [&] {
            must(search->shownRecord() == u"12345", "the title shown");
            must(search->spdNewInfo->maxRows() == kIssuesEach, "its issues");
            must(search->spdBindInfo->maxRows() == kHoldings / kRecords, "its copies");
        },
        search);
    benchsession::report(engine, "title enquiry: a title found and shown", title, 200);
    delete search;

    auto *ledger = new frmStatIndiAcct;
    must(ledger->intLoad() == 0, "frmStatIndiAcct");
    ledger->resize(1000, 700);
    ledger->show();
    // Both ends belong to the range: 50000 to 59999 is 10,000 numbers, and each has exactly one
    // holdings row.
    ledger->txtFrom->setText(propNo(50000));
    ledger->txtTo->setText(propNo(59999));
    Spread range = timeFill([&] { ledger->cmdTotal_Click(); },
        [&] { must(ledger->spdResult->maxRows() == 10000, "10,000 copies"); }, ledger->spdResult);
    benchsession::report(engine, "property ledger: a range of 10,000 copies", range, 1000);
    delete ledger;

    auto *job = new frmStatJob;
    must(job->intLoad() == 0, "frmStatJob");
    // Set directly on the window after its load. Every job code that fill() wrote begins with 5.
    job->m_strJobHead = QStringLiteral("5%");
    job->show();
    // Any day of 2023 would do for a statistic of the year; it lies in the second of the two years
    // filled.
    job->calJob->setSelectedDate(QDate(2023, 3, 1));
    job->optStatType[0]->setChecked(true);
    Spread year = timeFill([&] { job->cmdStat_Click(); },
        [&] { must(job->spdJob->text(1, 1).toInt() > 0, "a year's workload"); }, job->spdJob);
    // The check behind this figure is looser than the others: it asks only for a positive number
    // in the first cell, not for a row count.
    benchsession::report(engine, "workload: a year", year, 200);
    delete job;
    // Comes after the last window is deleted, so that none is left open on a closed session when
    // the next engine's turn comes.
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("statistics2_bench"), {}, run);
}
