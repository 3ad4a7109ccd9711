// Opens the check-in list, the title enquiry and the workload statistics on a new embedded
// database in $SERIALS_HOME with one order year of three titles, their issues, copies and
// holdings and a day of workload, and saves into the folder given as the first argument the
// check-in list's summary and detail sheets, the enquiry on each of its three tabs and the
// workload of the year. Run it under an X server (xvfb-run).
#include "../support/ScreenShotRun.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "statistics/frmStatArrival.h"
#include "statistics/frmStatJob.h"
#include "statistics/frmStatSearch.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

using namespace screenshots;

namespace {

// Passed to start() as a callback. It stops and returns false at the first statement that fails,
// so the windows are not opened on a half-filled database.
bool addRows()
{
    // The copies give different receipt results. Order 2-180 sends 2 copies to L1/D1 and 1 to
    // L2/D1. At L1, issue 1 has both copies, issue 2 has one and issue 3 has none, while L2 has
    // its single copy of all three. Order 2-310 has an expected issue but no copies.
    for (const char *sql :
        {
            "INSERT INTO location_lst (location, location_name) VALUES ('L1', '总馆期刊部'), ('L2', '分馆'), "
            "('D1', '现刊阅览室'), ('D2', '过刊库')",
            "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1', '邮局')",
            "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('P1', '1', 1)",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year) VALUES ('P1', '202301')",
            "INSERT INTO marc (marc_rec_no, doc_type_code, lang_code, m_title, m_isbn, m_publisher, "
            "m_pub_year) "
            "VALUES ('1', '11', 'CHI', '计算机学报', '0254-4164', '科学出版社', '1978'), ('2', '11', 'CHI', "
            "'中国图书馆学报', '1001-8867', '国家图书馆出版社', '1957'), ('3', '11', 'CHI', '数学学报', "
            "'0583-1431', "
            "'科学出版社', '1936')",
            "INSERT INTO marc_idx (marc_rec_no, marc_idx_grp, marc_idx_cont) VALUES ('1', '02', "
            "'计算机学报'), "
            "('2', '02', '中国图书馆学报'), ('3', '02', '数学学报')",
            "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, peri_total_price, "
            "peri_price, peri_ord_qty, ord_flag, publ_freq) VALUES ('P1', '202301', '2-180', '1', 360, 30, "
            "3, '1', "
            "'m'), ('P1', '202301', '2-251', '2', 180, 15, 1, '1', 'm'), ('P1', '202301', '2-310', '3', 96, "
            "8, 2, "
            "'0', 'm')",
            "INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
            "dist_qty, "
            "label) VALUES ('P1', '202301', '2-180', 'L1', 'D1', 2, 'TP3/12'), ('P1', '202301', '2-180', "
            "'L2', 'D1', "
            "1, 'TP3/12'), ('P1', '202301', '2-251', 'L1', 'D2', 1, 'G25/1'), ('P1', '202301', '2-310', "
            "'L1', 'D1', "
            "2, 'O1/5')",
            "INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, publ_year, cover_vol, "
            "cover_issue, peri_type) VALUES ('1', 'P1', '202301', '2-180', '2023', '46', '1', '0'), ('2', "
            "'P1', "
            "'202301', '2-180', '2023', '46', '2', '0'), ('3', 'P1', '202301', '2-180', '2023', '46', '3', "
            "'1'), "
            "('4', 'P1', '202301', '2-251', '2023', '49', '1', '0'), ('5', 'P1', '202301', '2-251', '2023', "
            "'49', "
            "'2', '0'), ('6', 'P1', '202301', '2-310', '2023', '66', '1', '0')",
            "INSERT INTO m_peri_item (peri_id, location, dis_location, item_no) VALUES ('1', 'L1', 'D1', 1), "
            "('1', "
            "'L1', 'D1', 2), ('2', 'L1', 'D1', 1), ('1', 'L2', 'D1', 1), ('2', 'L2', 'D1', 1), ('3', 'L2', "
            "'D1', 1), "
            "('4', 'L1', 'D2', 1)",
            "INSERT INTO indi_acct (prop_no, marc_rec_no, dis_location, year, vol_peri, bar_code, "
            "chk_batch_no, "
            "asord_no) VALUES ('Q0001', '1', 'D2', '2023', '46(1-6)', '30010001', 'C2023-01', 'B-0001'), "
            "('Q0002', "
            "'1', 'D2', '2023', '46(7-12)', '30010002', 'C2023-02', 'B-0002'), ('Q0003', '1', 'D2', '2022', "
            "'45(1-12)', '30010003', 'C2022-05', 'B-0003')",
        })
        if (!run(QString::fromUtf8(sql)))
            return false;
    // Must match wkr_no_f in the workload rows below, so that they belong to the operator the
    // windows see as logged in.
    g_strUserNo = QStringLiteral("SUPR");
    const QString today = LIB_GetEnv(1).toString();
    // One arg() call fills all three dates, because QString::arg replaces every occurrence of the
    // lowest-numbered marker.
    if (!run(QStringLiteral(
            "INSERT INTO wkr_job_qty (wkr_no_f, job_type, oper_date, kind, volume, amount) VALUES "
            "('SUPR', '502', '%1', 12, 30, 2460.5), ('SUPR', '505', '%1', 40, 96, 0), ('SUPR', '507', "
            "'%1', 8, 20, 0)")
                 .arg(today)))
        return false;
    useCheckInSearchPaths();
    // Both loaders return 0 on success and run after the inserts, so they can read the rows added
    // above. The location list is not attempted if the code tables fail.
    return intLoadCodeTables() == 0 && subLoadLocaList(-1) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    // A nonzero code from start() ends the run before a window is created and becomes the exit
    // code.
    if (const int rc = shots.start("statistics_arrival_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    int failed = 0;
    // Pending events are processed first, so layout and painting caused by the preceding clicks
    // are done before the picture is taken. A failed save is only counted, which lets the
    // remaining pictures still be made.
    auto save = [&](QWidget *w, const char *name) {
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(w, out.filePath(QString::fromLatin1(name))))
            ++failed;
    };

    auto *arrival = new frmStatArrival;
    if (arrival->intLoad() != 0)
        return fail("frmStatArrival did not load");
    arrival->resize(1200, 560);
    arrival->show();
    // The run switches the window to its detail sheet and ticks chkDetail. The next click depends
    // on that: chkShowBindInfo is disabled on the summary, and click() does nothing on a disabled
    // button.
    arrival->cmdStat->click();
    arrival->chkShowBindInfo->click();
    save(arrival, "frmStatArrival_detail.png");
    // The box is already ticked by the run, so this click unticks it and brings up the summary.
    // That is why the detail picture is taken first.
    arrival->chkDetail->click();
    save(arrival, "frmStatArrival_summary.png");

    auto *search = new frmStatSearch;
    if (search->intLoad() != 0)
        return fail("frmStatSearch did not load");
    search->resize(1000, 640);
    search->show();
    // The search word has to be in the cell before the click below. It is the start of the title
    // 计算机学报, which has copies and holdings to show on the tabs.
    LIB_SetGridCell(search->txtContent, QStringLiteral("计算机"));
    search->cmdSearch->click();
    const char *tabs[]
        = { "frmStatSearch_orders.png", "frmStatSearch_issues.png", "frmStatSearch_copies.png" };
    // The index serves both as tab number and as position in the name list, so the file names must
    // stay in tab order.
    for (int t = 0; t < 3; ++t) {
        search->sstStatSearch->setCurrentIndex(t);
        save(search, tabs[t]);
    }

    auto *job = new frmStatJob;
    (void)job->intLoad();
    // Set after intLoad and before the run. Read as an SQL LIKE pattern, it covers the job types
    // 502, 505 and 507 inserted above.
    job->m_strJobHead = QStringLiteral("5%");
    job->show();
    job->optStatType[0]->click();
    job->cmdStat->click();
    save(job, "frmStatJob.png");
    shots.reportBoxes();
    // The exit code is the number of pictures that could not be saved, so 0 means that all six
    // were written.
    return failed;
}
