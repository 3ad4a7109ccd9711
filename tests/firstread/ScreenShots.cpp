// Opens the first-read frame on a new embedded database in $SERIALS_HOME with three titles on
// two priority readers' lists, a monthly title's issues received and some notified, and saves
// into the folder given as the first argument the frame with the tree, a reader's titles and
// the first title's issues. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "firstread/frmFirstReadDetail.h"
#include "firstread/frmFirstReadList.h"
#include "firstread/frmFirstReadTree.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

#include <cstdio>

using namespace screenshots;

namespace {

// Inserts the rows in one go and stops with false at the first statement that fails. It is handed
// to shots.start, so it runs before the code tables are loaded and the frame is built.
bool addRows()
{
    // Two batches, 202601 and 202501, give the tree two years, though the titles below are ordered
    // only in 202601.
    for (const char *sql :
        { "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
            "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
            "INSERT INTO location_lst (location, location_name) VALUES ('01', '东区阅览室')",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
            "VALUES "
            "('102', '202601', '2025-11-30', 'SUPR', '1')",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
            "VALUES "
            "('102', '202501', '2024-11-30', 'SUPR', '1')",
            "INSERT INTO prio_reader (prio_reader_code, prio_reader_name, prio_reader_email) VALUES "
            "('R01', '王教授', 'wang@example.org'), ('R02', '李研究员', 'li@example.org'), ('R03', '张馆长', "
            "'')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    int n = 0;
    for (const ShotTitle &t : shotTitles(3)) {
        // The record number ties the title row, the order line and the reader's list together: the
        // first title is 0000000001, the third 0000000003.
        const QString rec = QString::number(++n).rightJustified(10, u'0');
        const QString no = QString::fromUtf8(t.no);
        // The chain stops at the first failure, so later inserts never run without the rows before
        // them. The SQL has no quotes around %1 and %2, since q() has to supply them.
        if (!addTitleRow(rec, t)
            || !run(QStringLiteral(
                "INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,"
                "ord_flag,new_ord_flag,end_ord_flag,get_mode_code,carrier_code) VALUES "
                "('102','202601',%1,%2,3,'1','1','0','01','001')")
                        .arg(q(no), q(rec)))
            || !run(QStringLiteral(
                "INSERT INTO m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty,chk_stat) "
                "VALUES ('102','202601',%1,'01',2,'1')")
                        .arg(q(no)))
            || !run(
                QStringLiteral("INSERT INTO prio_read_lst (prio_reader_code, marc_rec_no) VALUES ('R01', %1)")
                    .arg(q(rec))))
            return false;
    }
    // the first title: twelve monthly issues, January to June received, the first four notified
    for (int m = 1; m <= 12; ++m) {
        // The issues hang on the literal subscription number 2-251, which must be that of the
        // first entry in shotTitles, or they belong to no order line. The mark %2 stands twice, so
        // m fills both cover_issue and peri_no, while the running total goes from 281 to 292. The
        // sixth issue alone gets peri_type 1.
        const QString id = QString::number(m).rightJustified(10, u'0');
        if (!run(QStringLiteral(
                "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,"
                "cover_issue_total,carrier_code,publ_year,peri_no,finish_flag,peri_type) "
                "VALUES ('%1','102','202601','2-251','52','%2','%3','001','2026',%2,'0','%4')")
                     .arg(id)
                     .arg(m)
                     .arg(280 + m)
                     .arg(m == 6 ? QStringLiteral("1") : QStringLiteral("0"))))
            return false;
        // An issue without a copy is not listed in the frame, so July to December stay out of the
        // picture.
        if (m <= 6
            && !run(QStringLiteral(
                "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) VALUES "
                "('%1','01','01',1,'0')")
                        .arg(id)))
            return false;
        // Issue 1 is notified on 2026-02-15 and issue 4 on 2026-05-15. The fixed "0" before the
        // month holds only while m + 1 has one digit.
        if (m <= 4
            && !run(QStringLiteral(
                "INSERT INTO m_prio_read_noti (peri_id,prio_reader_code,location,send_noti_date) VALUES "
                "('%1','R01','01','2026-0%2-15')")
                        .arg(id)
                        .arg(m + 1)))
            return false;
    }
    // A second notice for issue 1, so that one row of the picture shows two dates.
    return run(QStringLiteral(
        "INSERT INTO m_prio_read_noti (peri_id,prio_reader_code,location,send_noti_date) VALUES "
        "('0000000001','R01','01','2026-03-02')"));
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    // A result other than 0 ends the run and becomes the exit code.
    if (const int rc = shots.start("firstread_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    // Both read the database, so they follow start, and the frame is built only once the names are
    // loaded.
    if (intLoadCodeTables() != 0 || intLoadPublisher(QStringLiteral("-1")) != 0)
        return fail("cannot load the code tables");
    g_strUserNo = QStringLiteral("SUPR");
    useCheckInSearchPaths();

    auto *w = new frmFirstReadList;
    w->resize(1260, 760);
    w->show();
    QCoreApplication::processEvents();
    QTreeWidget *tree = w->m_frmFirstReadTree->trvYearTree;
    // Years run newest first, so this is the first reader of 2026. It has to be R01, the only one
    // with titles on the list. An empty tree, or a year without readers, gives null.
    QTreeWidgetItem *reader = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0)->child(0) : nullptr;
    if (!reader)
        return fail("the tree has no reader");
    tree->topLevelItem(0)->setExpanded(true);
    tree->setCurrentItem(reader);
    // No mouse is involved here, so the click handler is called directly to fill the titles and
    // the first title's issues; selecting the item above marks it in the tree.
    w->m_frmFirstReadTree->trvYearTree_NodeClick(reader);
    // The column comes first, then the row: this sets column 1 of rows 5 and 6, the May and June
    // issues, which have copies but no notice yet.
    w->m_frmFirstReadDetail->spdNotiDetail->setValue(1, 5, 1);
    w->m_frmFirstReadDetail->spdNotiDetail->setValue(1, 6, 1);
    // Lets the pending repaints run, so the picture shows the filled grids and the ticks.
    QCoreApplication::processEvents();
    // Serves as the exit code: 0 when the picture was saved, 1 when not.
    int failed = 0;
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmFirstReadList.png"))))
        ++failed;
    shots.reportBoxes();
    // The frame is deleted while shots still exists, as shots is destroyed only when main returns.
    delete w;
    return failed;
}
