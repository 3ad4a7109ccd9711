// Opens the core-periodicals window on a new embedded database in $SERIALS_HOME with core
// titles of two levels ordered in two years, and saves into the folder given as the first
// argument the window with its tree, the titles of a level and the order item of the first,
// and the shelf-number window with a place of 2026 listed and two rows given new numbers.
// Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "periodicals/frmKerPeriDetail.h"
#include "periodicals/frmKerPeriList.h"
#include "periodicals/frmKerPeriTree.h"
#include "periodicals/frmLabelDetail.h"
#include "periodicals/frmLabelList.h"
#include "periodicals/frmLabelTree.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

using namespace screenshots;

namespace {

// Passed to start() in main. The statements run in the order written, and the first that fails
// returns false, so no later row is tried on an incomplete set. The codes 102, YL and SUPR recur
// in the loop below or in main, so a change to one has to be made in each place.
bool addRows()
{
    for (const char *sql :
        { "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
            "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
            "INSERT INTO peri_level (level_code, level_name) VALUES ('1', '核心期刊'), ('2', '重要期刊')",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
            "VALUES ('102', '202601', '2025-11-30', 'SUPR', '1'), ('102', '202501', '2024-11-30', 'SUPR', "
            "'1')",
            "INSERT INTO location_lst (location, location_name) VALUES ('YL', '期刊阅览室')",
            "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('YL', '4', '001')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    // Counts the titles from 1 and picks the exceptions: title 2 alone gets a shelf number, G25/2,
    // titles from 4 on also join level 2, and title 4 is ordered and distributed in 202501 instead
    // of 202601.
    int n = 0;
    for (const ShotTitle &t : shotTitles()) {
        // Pads the count with zeros to ten characters, so title 3 becomes 0000000003; the same key
        // links the title record to its level and order rows.
        const QString rec = QString::number(++n).rightJustified(10, u'0');
        const QString no = QString::fromUtf8(t.no);
        // every title core of level 1, the last two of level 2 too; the fourth not ordered in 2026
        if (!addTitleRecord(rec, t)
            || !run(
                QStringLiteral("INSERT INTO kern_imp (level_code, marc_rec_no) VALUES ('1', %1)").arg(q(rec)))
            || (n >= 4
                && !run(QStringLiteral("INSERT INTO kern_imp (level_code, marc_rec_no) VALUES ('2', %1)")
                            .arg(q(rec))))
            || !run(QStringLiteral(
                "INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,"
                "ord_flag,new_ord_flag,end_ord_flag,get_mode_code,carrier_code,publ_freq,money_code,kind_no,"
                "peri_price,peri_total_price,pay_date,remark,resp_wkr) VALUES ('102',%1,%2,%3,3,'1','1','0',"
                "'01','001','f','0001','G25',25,300,'2025-12-10','全年订购','SUPR')")
                        .arg(q(n == 4 ? QStringLiteral("202501") : QStringLiteral("202601")), q(no), q(rec)))
            || !run(QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                                   "dist_loca, dist_qty, label) VALUES ('102', %1, %2, 'YL', 'YL', 2, %3)")
                        .arg(q(n == 4 ? QStringLiteral("202501") : QStringLiteral("202601")), q(no),
                            n == 2 ? q(QStringLiteral("G25/2")) : QStringLiteral("NULL"))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    // A result other than 0 ends the program with that value as its exit status.
    if (const int rc = shots.start("periodicals_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    // Comes after start(), which was handed the rows to insert, and before either window is built.
    if (intLoadCodeTables() != 0 || intLoadPublisher(QStringLiteral("-1")) != 0 || intInitQKBaseData() != 0)
        return fail("cannot load the code tables");
    g_strUserNo = QStringLiteral("SUPR");
    useCheckInSearchPaths();

    auto *w = new frmKerPeriList;
    w->resize(1260, 760);
    w->show();
    // Delivers the pending show and layout events before the tree is used.
    QCoreApplication::processEvents();
    QTreeWidget *tree = w->m_frmKerPeriTree->trvYearTree;
    QTreeWidgetItem *level = w->m_frmKerPeriTree->node(QStringLiteral("LP20261"));
    if (!level)
        return fail("the tree has no level 1 under 2026");
    tree->topLevelItem(0)->setExpanded(true);
    tree->setCurrentItem(level);
    // Called by hand, since no mouse click happens here to lead to it.
    w->m_frmKerPeriTree->trvYearTree_NodeClick(level);
    SpdGrid *titles = w->m_frmPeriDetail->spdPeriInfo;
    titles->setActiveCell(2, 1);
    titles->setRowSelected(1, true);
    // Takes the record number and order year from row 1 of the title list, so it has to follow the
    // click on the level.
    w->m_frmPeriDetail->intGetOrderInfos(
        titles->text(kKpRecNo, 1), titles->text(kKpOrdYear, 1), QString(), QString());
    QCoreApplication::processEvents();
    // Counts the pictures that could not be saved and becomes the exit status: 0 when both were
    // written, 2 when neither was.
    int failed = 0;
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmKerPeriList.png"))))
        ++failed;
    delete w;

    // the shelf-number window on the reading room's titles of 2026, two rows given new numbers
    auto *l = new frmLabelList;
    l->resize(1260, 760);
    l->show();
    QCoreApplication::processEvents();
    QTreeWidgetItem *year = l->m_frmLabelTree->node(QStringLiteral("P2026"));
    if (!year)
        return fail("the shelf-number tree has no 2026");
    l->m_frmLabelTree->trvYearTree_NodeClick(year);
    // Looked up only after the year's node was clicked, so a tree that adds a year's places on the
    // click has them by now. The key joins the year 2026 and the location code YL.
    QTreeWidgetItem *place = l->m_frmLabelTree->node(QStringLiteral("AP2026YL"));
    if (!place)
        return fail("the shelf-number tree has no reading room under 2026");
    year->setExpanded(true);
    l->m_frmLabelTree->trvYearTree->setCurrentItem(place);
    l->m_frmLabelTree->trvYearTree_NodeClick(place);
    SpdGrid *labels = l->m_frmLabelDetail->spdResult;
    // The second bound keeps the loop inside a list shorter than two rows. Rows 1 and 2 get G25/11
    // and G25/12, each with its modify column set and its cells in red.
    for (int r = 1; r <= 2 && r <= labels->maxRows(); ++r) {
        labels->setText(kLcLabel, r, QStringLiteral("G25/%1").arg(10 + r));
        labels->setValue(kLcModify, r, 1);
        for (int c = 1; c <= kLcCols; ++c)
            labels->setForeColor(c, r, QColor(255, 0, 0));
    }
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(l, out.filePath(QStringLiteral("frmLabelList.png"))))
        ++failed;
    // Runs while the second window still exists, before the delete below.
    shots.reportBoxes();
    delete l;
    return failed;
}
