// The two storage windows on a library's holdings: the check-in year of CheckInBenchData.h
// (2,000 order lines of fifteen issues, each received with two copies at five places:
// 300,000 copies in the single-issue states) and 100,000 bound volumes of ten binders, five
// years of 20,000, the four earlier years stored and the last at the binder, each volume with
// two copies carrying its bind number. Measures from the click, as the median and slowest of
// the runs: the bound-volume search of one binder and year (2,000 volumes, limit 500 ms); the
// single-issue search of one place (30,000 rows, limit 500 ms), then its parts alone (the
// search, its issue rows' statement, its lines' statement, the grid filled and painted); the
// check-in of 200 ticked volumes (limit 1 s); their send to the store grid with 200 property
// numbers drawn (limit 2 s), the volumes put back at the binder untimed after each run. On
// SQLite (a file in /tmp) and on each PostgreSQL server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbTexts.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "storage/CheckStoreData.h"
#include "storage/SnglStoreData.h"
#include "storage/StoreGrid.h"
#include "storage/frmOldCheckStore.h"
#include "storage/frmOldSnglStore.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <cstdio>

namespace {

using namespace benchtiming;

// The program fills one library per engine and then plays a user's work through the real windows,
// clicking their buttons and reading their grids. In the first window a run goes through search,
// check-in and send, each step working on what the one before left behind, and then resets the
// database so that the next run meets the same state. The second window only reads, so its runs
// need no reset. Its click is measured whole and then in parts through the data functions.
// g_volume, set in main, gives both the filling and the expected row counts their sizes.
constexpr int kRuns = 7;
constexpr int kBinders = 10;
constexpr int kYears = 5;
constexpr int kVolumesPerYear = 20000;
// Has to stay at or below the 2,000 volumes that one binder has in a year, as the ticks go to rows
// 1 to kTicked of that list.
constexpr int kTicked = 200;
// Has to equal 2021 + kYears - 1, the only year that fill leaves at the binder.
const QString kLastYear = QStringLiteral("2025");
checkinbench::CheckInVolume g_volume;

// Counts from 0 but writes from 01, padded to two digits, so binder 9 becomes 10.
QString binderCode(int b)
{
    return QStringLiteral("%1").arg(b + 1, 2, 10, QLatin1Char('0'));
}

// Adds the bound volumes on top of the check-in data, whose lines and issues they refer to, so
// that data has to be in first. Everything after begin is one transaction. Rows are gathered in
// lists and sent table by table, with the values in the order of the column names given at the
// insert.
void fill()
{
    benchsession::addDistributor();
    checkinbench::fillCheckInVolume(g_volume);
    must(LIB_DB_BeginTrans() == 0, "begin");
    // These rows belong together: class type 02 and section S1 recur in the number range, the
    // worker's entry and the two accounts. The range is far wider than the 1,400 numbers that
    // seven runs of 200 ask for.
    for (const char *sql :
        { "INSERT INTO max_number (class_type_code,class_type_name,prop_prefix) VALUES ('02','期刊','QK')",
            "INSERT INTO section_max_number (section_code,class_type_code,MIN_PROP_NO,MAX_PROP_NO,share_flag) "
            "VALUES ('S1','02','0000001','9999999','1')",
            "INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE) VALUES ('B001','02','S1')",
            "INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,check_type) VALUES "
            "('V2025','02','2025-06-01',0),('S2025','02','2025-06-01',1)" })
        exec(QString::fromUtf8(sql), sql);
    QList<QVariantList> binders, batches, volumes, copies, callNos;
    for (int b = 0; b < kBinders; ++b)
        binders.append({ binderCode(b), QStringLiteral("装订厂%1").arg(b + 1) });
    for (int line = 0; line < g_volume.Lines; ++line)
        callNos.append({ QStringLiteral("G25/%1").arg(line + 1), checkinbench::benchRecNo(line) });
    for (int y = 0; y < kYears; ++y) {
        const QString year = QString::number(2021 + y);
        // Only the last year gets the flag and item state that the search for volumes at the
        // binder is meant to find. The other 80,000 volumes are there as load for the statements
        // to pass over.
        const bool last = y == kYears - 1;
        for (int b = 0; b < kBinders; ++b) {
            const QString batch = year + u'-' + binderCode(b);
            batches.append({ binderCode(b), batch });
            for (int v = 1; v <= kVolumesPerYear / kBinders; ++v) {
                // The batch with a four-digit count, so the first volume of the first binder in
                // 2025 is 2025-010001. Batches differ by year and binder, which makes the number
                // unique.
                const QString bindNo = batch + QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
                // v runs over 2,000 values, as many as there are lines, so each binder has every
                // record once a year. Adding b only shifts where it starts.
                volumes.append({ bindNo, binderCode(b), batch,
                    checkinbench::benchRecNo((v + b) % g_volume.Lines), last ? QStringLiteral("0") : QStringLiteral("2"),
                    QStringLiteral("合订本%1").arg(bindNo), year, QStringLiteral("1卷1-12期"), 158, 12, 8,
                    QStringLiteral("01"), QStringLiteral("1") });
                // The item number is the size of the list plus one and runs on over all volumes.
                // Many copies share a peri_id, since v repeats for every binder and year, and this
                // number tells them apart. The bind number goes into remark and ties the copy to
                // its volume.
                for (int c = 1; c <= 2; ++c)
                    copies.append({ checkinbench::benchPeriId(g_volume, v % g_volume.Lines, 0),
                        QStringLiteral("BV"), QStringLiteral("BV"), int(copies.size()) + 1,
                        last ? QStringLiteral("3") : QStringLiteral("B"), bindNo });
            }
        }
    }
    must(LIB_DB_InsertRows(QStringLiteral("bookbinder"), { "bookbinder_code", "bookbinder_name" }, binders) == 0,
        "binders");
    must(LIB_DB_InsertRows(QStringLiteral("m_bind_batch_lst"), { "bookbinder_code", "bind_batch_no" }, batches)
            == 0,
        "batches");
    must(LIB_DB_InsertRows(QStringLiteral("m_peri_bind_detl"),
             { "bind_no", "bookbinder_code", "bind_batch_no", "marc_rec_no", "bound_flag", "m_title",
                 "bgn_end_year", "bgn_end_vol", "bound_edit_price", "qty_of_bind", "bound_price", "carrier_code",
                 "get_mode_code" },
             volumes)
            == 0,
        "volumes");
    must(LIB_DB_InsertRows(QStringLiteral("m_peri_item"),
             { "peri_id", "location", "dis_location", "item_no", "item_stat", "remark" }, copies)
            == 0,
        "bound copies");
    must(LIB_DB_InsertRows(QStringLiteral("call_no_lst"), { "call_no", "marc_rec_no" }, callNos) == 0, "call numbers");
    must(LIB_DB_Commit() == 0, "commit");
}

void report(const char *engine, const char *what, Spread &s, double limit)
{
    benchsession::report(engine, what, s, limit, 56);
}

// Option 1 shows the volumes already checked in, option 0 those still at the binder. The option is
// set first because the click is to search by it.
void searchVolumes(frmOldCheckStore &w, bool checkedIn)
{
    w.optShowType[checkedIn ? 1 : 0]->setChecked(true);
    w.cmdSearch->click();
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %lld copies, %d volumes filled in %.1f s (load %.2f)\n", engine, g_volume.copies(),
        kYears * kVolumesPerYear, filled, loadAverage());
    // Both loads follow the fill, so that they read the rows just written.
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    benchsession::useCheckInSearchPaths();
    // Switched on so that sending gives the store rows their numbers, which the check after the
    // send looks for.
    g_blnAutoProp = true;
    g_blnAutoBarcode = true;
    // Created before the windows and kept to the end of run. The texts it has gathered are printed
    // there, so that an unexpected message does not go unnoticed.
    platform::MessageBoxAnswerer boxes;

    frmOldCheckStore check;
    must(check.intLoad() == 0, "check window");
    check.resize(1200, 760);
    check.show();
    // Any binder would serve, as each has 2,000 volumes in the year.
    check.cmbBinder->setCurrentIndex(1);
    check.txtPubYear->setText(kLastYear);
    Spread searching, checking, sending;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer t;
        t.start();
        searchVolumes(check, false);
        QCoreApplication::processEvents();
        searching.add(msSince(t));
        // Holds in each run only because the previous one put its 200 volumes back. Like the other
        // checks it stands outside the measured time.
        must(check.spdSingles->maxRows() == kVolumesPerYear / kBinders, "the binder's volumes of the year");

        // The ticks are set before the clock is restarted, so only the check-in itself is
        // measured.
        for (int row = 1; row <= kTicked; ++row)
            check.spdSingles->setValue(kVolTick, row, 1);
        t.restart();
        check.cmdCheckIn->click();
        QCoreApplication::processEvents();
        checking.add(msSince(t));
        // The volumes checked in have to leave the list, which goes from 2,000 to 1,800 rows.
        must(check.spdSingles->maxRows() == kVolumesPerYear / kBinders - kTicked, "checked in");

        // Lists exactly the 200 volumes of this run, so selecting all of them selects nothing
        // else. This search is not measured.
        searchVolumes(check, true);
        must(check.spdSingles->maxRows() == kTicked, "the checked-in volumes");
        check.cmdBindSelectAll->click();
        t.restart();
        check.cmdSendStore->click();
        QCoreApplication::processEvents();
        sending.add(msSince(t));
        // Looks at the last row, so numbers that stop part of the way are noticed.
        must(check.spdStores->maxRows() == kTicked && !check.spdStores->text(kStorePropNo, kTicked).isEmpty(),
            "the store rows with their numbers");
        // Empties the store grid, so that the row count after the next send is that of one run.
        check.spdStores->setMaxRows(0);
        // Undoes the check-in by state rather than by volume. That works for the flag because fill
        // writes only 0 and 2, so a 1 can come only from the check-in. The chain stops at the
        // first failure, so nothing is committed unless both updates succeed.
        must(LIB_DB_BeginTrans() == 0
                && LIB_DB_Execute(QStringLiteral("UPDATE m_peri_item SET item_stat='3' WHERE item_stat='A'")) == 0
                && LIB_DB_Execute(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='0',bind_chk_wkr=NULL,"
                                                 "bind_chk_date=NULL WHERE bound_flag='1'"))
                    == 0
                && LIB_DB_Commit() == 0,
            "back to the binder");
    }
    report(engine, "binder and year: 2,000 volumes listed", searching, 500);
    report(engine, "200 volumes checked in", checking, 1000);
    report(engine, "200 volumes sent, 200 numbers drawn", sending, 2000);

    frmOldSnglStore single;
    must(single.intLoad() == 0, "single window");
    single.resize(1200, 760);
    single.show();
    single.cmbLoca->setCurrentIndex(single.cmbLoca->findText(strGetLocaName(checkinbench::benchPlace(0))));
    // Index 0 is refused as well as -1, so the search cannot start without a place found by its
    // name.
    must(single.cmbLoca->currentIndex() > 0, "the place");
    Spread singles;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer t;
        t.start();
        single.cmdSearch->click();
        QCoreApplication::processEvents();
        singles.add(msSince(t));
        // With 2,000 lines of 15 issues this is 30,000 rows. The copies do not multiply it, as a
        // row stands for an issue at the place.
        must(single.spdSingles->maxRows() == g_volume.Lines * g_volume.IssuesPerLine, "the place's issues");
    }
    report(engine, "one place: 30,000 single issues listed", singles, 500);
    // the parts of the click: the search (its two statements and the order of the rows), the
    // issue rows' statement alone, and the grid filled from what was found
    SnglSearchArgs a;
    a.DisLoca = checkinbench::benchPlace(0);
    // The first of these times already contains both statements, so the four are not to be added
    // up.
    Spread statement, issueRows, lines, grid;
    for (int r = 0; r < kRuns; ++r) {
        // Declared inside the loop, so each search starts with an empty result.
        SnglFound found;
        QElapsedTimer t;
        t.start();
        must(enmSearchSingles(a, found) == SnglSearchStatus::Found, "the search alone");
        statement.add(msSince(t));
        DbTexts issues;
        t.restart();
        must(LIB_DB_SelectTexts(strSnglPlaceSql(a.DisLoca), issues) == 0, "the issue rows");
        issueRows.add(msSince(t));
        // Several issues of a line carry the same number, and the set keeps it once, so the second
        // statement is not asked for duplicates. This is done between two measurements and counts
        // in neither.
        QSet<QString> numbers;
        for (int i = 0; i < issues.rows; ++i)
            numbers.insert(issues.columns[11].text(i).chopped(1).toString()); // the subscription number
        const QStringList asordNos(numbers.cbegin(), numbers.cend());
        DbTexts lineTexts;
        t.restart();
        must(LIB_DB_SelectTexts(strSnglLinesSql(), { platform::textListValue(asordNos, g_objOraDB->engine()) },
                 lineTexts)
                == 0,
            "the lines");
        lines.add(msSince(t));
        // Starts from the rows already found, so this time holds the filling and painting without
        // any search.
        t.restart();
        single.subShowSingles(found);
        QCoreApplication::processEvents();
        grid.add(msSince(t));
        must(single.spdSingles->maxRows() == found.rows(), "the grid filled");
    }
    report(engine, "the same: its query and rows alone", statement, 500);
    report(engine, "  the issue rows' statement", issueRows, 500);
    report(engine, "  the lines' statement", lines, 500);
    report(engine, "  the grid filled from the rows", grid, 500);
    if (!boxes.texts().isEmpty())
        std::printf("%-10s boxes: %s\n", engine, qPrintable(boxes.texts().mid(0, 5).join(u'|')));
    // Output to a file or pipe is buffered, so this brings the engine's results out before the
    // next one starts its long fill.
    std::fflush(stdout);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    // Set before runProgram, because fill and run read them. 2,000 lines, 15 issues, 5 places and
    // 2 copies multiply to the 300,000 copies.
    g_volume.Lines = 2000;
    g_volume.IssuesPerLine = 15;
    g_volume.ReceivedIssues = 15;
    g_volume.PlacesPerSubscriber = 5;
    g_volume.Quota = 2;
    return benchsession::runProgram(argc, argv, QStringLiteral("storage_bench"), {}, run);
}
