// Opens the property-account window with a worker's sections, the class-serial dialog with
// the missing numbers of a class, the call-number dialog with the next serial of a class
// proposed, the void property numbers, and the two storage windows with volumes and single
// issues found, some of them stored and one more sent beneath them, on a new embedded
// database in $SERIALS_HOME, and saves them into the folder given as the first argument. Run
// it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/SysPara.h"
#include "platform/FlexGrid.h"
#include "platform/SpdGrid.h"
#include "foundation/OptionVars.h"
#include "storage/CheckStoreData.h"
#include "storage/SnglStoreData.h"
#include "storage/frmClsManModal.h"
#include "storage/frmOldCheckStore.h"
#include "storage/frmOldSnglStore.h"
#include "storage/frmOldCreateCallNo.h"
#include "storage/frmOldRecycle.h"
#include "storage/frmWkrMaxNumber.h"

#include <QComboBox>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace screenshots;

namespace {

// Fills the new database with the rows all the windows below draw on. main passes it to
// shots.start, and a false result ends the filling at the first statement that fails. The row
// counts main checks depend on these rows, so a change here usually needs a change there.
bool addRows()
{
    // Worker 0101 holds sections 001 and 002, and SUPR, the user main runs as, holds 003 for
    // volumes and 002 for single issues. Class G25 has a highest serial of 12 but call numbers
    // only for 1, 2, 4, 5a, 8, 9 and 11, which gives the dialog gaps to list. The location is
    // inserted only if it isn't there yet, and parameter 20 is deleted first so that one row with
    // the slash remains.
    const char *rows[] = {
        "INSERT INTO max_number (class_type_code,class_type_name,prop_prefix) VALUES "
        "('01','中文期刊合订本','QK'),"
        "('02','中文期刊单册','QD')",
        "INSERT INTO lib_worker (wkr_no,wkr_name) VALUES ('0101','王丽'),('0102','李明')",
        "INSERT INTO user_auth_lst (wkr_no,modu_code) VALUES ('0101','5036'),('0101','5037'),('0102','5037')",
        "INSERT INTO section_max_number "
        "(section_code,class_type_code,MIN_PROP_NO,MAX_PROP_NO,share_flag,remark,"
        "resp_wkr) VALUES "
        "('001','01','000153','009999','0','合订本书库','SUPR'),('002','02','010027','019999','1',"
        "'单册共用','SUPR'),('003','01','020001','029999','0','','SUPR')",
        "INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE,resp_wkr) VALUES "
        "('0101','01','001','SUPR'),"
        "('0101','02','002','SUPR'),('0102','02','002','SUPR')",
        "DELETE FROM sys_comm_para WHERE sys_para_code='20'",
        "INSERT INTO sys_comm_para (sys_para_code,sys_para_value) VALUES ('20','/')",
        "INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,class_prefix,max_serial,postfix) "
        "VALUES "
        "('11','1','G25',' ','','12',''),('11','1','G250',' ','','4',''),('11','1','G254',' ','','30','')",
        "INSERT INTO marc (marc_rec_no,doc_type_code) VALUES ('0000000001','11')",
        "INSERT INTO call_no_lst (call_no,marc_rec_no,cls_id) VALUES ('G25/1','0000000001','1'),"
        "('G25/2','0000000001','1'),('G25/4','0000000001','1'),('G25/5a','0000000001','1'),"
        "('G25/8','0000000001','1'),('G25/9','0000000001','1'),('G25/11','0000000001','1')",
        // the storage windows: SUPR draws bound volumes from 003, single issues from 002
        "INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE,resp_wkr) VALUES "
        "('SUPR','01','003','SUPR'),('SUPR','02','002','SUPR')",
        "INSERT INTO location_lst (location,location_name) SELECT '00002','阅览室' WHERE NOT EXISTS "
        "(SELECT 1 FROM location_lst WHERE location='00002')",
        "INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,resp_wkr,check_type) "
        "VALUES ('HD2024-01','01','2024-03-02','SUPR',0),('DK2024-01','02','2024-03-02','SUPR',1)",
        "INSERT INTO bookbinder (bookbinder_code,bookbinder_name) VALUES ('01','新华装订厂'),('02','东方装订厂')",
        "INSERT INTO m_bind_batch_lst (bookbinder_code,bind_batch_no) VALUES ('01','2023-01'),('01','2023-02')",
        "INSERT INTO marc (marc_rec_no,doc_type_code,m_title,m_isbn) VALUES "
        "('0000000002','11','图书馆杂志','1000-4254'),('0000000003','11','大学图书馆学报','1002-1027')",
        "INSERT INTO call_no_lst (call_no,marc_rec_no,cls_id) VALUES ('F12/7','0000000002','1')",
        "INSERT INTO m_peri_bind_detl (bind_no,bookbinder_code,bind_batch_no,bound_flag,m_title,marc_rec_no,"
        "bgn_end_vol,bgn_end_year,qty_of_bind,bound_edit_price,bound_price,book_size,color,frame,carrier_code,"
        "get_mode_code) VALUES "
        "('2023-010001','01','2023-01','0','图书馆杂志 2023 上','0000000002','42卷1-6期','2023',6,'120.00',"
        "'18.00','16开','蓝','精装','01','1'),"
        "('2023-010002','01','2023-01','0','图书馆杂志 2023 下','0000000002','42卷7-12期','2023',6,'120.00',"
        "'18.00','16开','蓝','精装','01','1'),"
        "('2023-010003','01','2023-01','0','大学图书馆学报 2023','0000000003','41卷1-6期','2023',6,'90.00',"
        "'18.00','16开','红','精装','01','1'),"
        "('2023-020001','01','2023-02','0','大学图书馆学报 2022','0000000003','40卷1-6期','2022',6,'84.00',"
        "'18.00','16开','红','平装','01','1')",
        "INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_price,carrier_code,"
        "get_mode_code) VALUES ('P1','2024','2024-7','0000000002','15.00','01','1'),"
        "('P1','2024','2024-9','0000000003','20.00','01','1')",
        "INSERT INTO m_peri_chk_cfg (publ_code,peri_ord_year,asord_no,location) VALUES "
        "('P1','2024','2024-7','00001'),('P1','2024','2024-9','00001')",
        "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,publ_year,"
        "peri_type,peri_no) VALUES ('S000000001','P1','2024','2024-7','43','1','2024','0',1),"
        "('S000000002','P1','2024','2024-7','43','2','2024','0',2),"
        "('S000000003','P1','2024','2024-7',NULL,'3','2024','1',3),"
        "('S000000004','P1','2024','2024-9','42','1','2024','0',1)",
        "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) VALUES "
        "('S000000001','00001','00001',1,'0'),('S000000001','00001','00001',2,'1'),"
        "('S000000001','00001','00002',3,'2'),('S000000002','00001','00001',1,'0'),"
        "('S000000003','00001','00001',1,'0'),('S000000003','00001','00001',2,'0'),"
        "('S000000003','00001','00001',3,'3'),('S000000004','00001','00001',1,'2')",
        "INSERT INTO cls_group (grp_code,grp_name) VALUES ('01','期刊组')",
        "INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,class_prefix,max_serial,postfix) "
        "VALUES ('11','1','I247.5','01','','0012','')",
        "INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,PROP_SERIAL,USE_DATE,SECTION_CODE) VALUES "
        "('01','000148','2000-01-01','001'),('01','000151','2000-01-02','001'),"
        "('02','010020','0000-00-00','002'),('02','010026','2000-01-03','002')",
    };
    // The statements run in the order of the array, so a row that builds on another belongs after
    // it.
    for (const char *sql : rows)
        if (!run(QString::fromUtf8(sql)))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    // A non-zero result means that the database or its rows couldn't be set up, and it becomes the
    // exit code as it stands.
    if (const int rc = shots.start("storage_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    // Loaded after start, because addRows has by then written the categories and parameters that
    // these tables are read from.
    if (intLoadCodeTables() != 0 || LIB_InitBaseData() != 0 || LIB_LoadMaxNumberList() != 0)
        return fail("cannot load the code tables");
    // The storage windows draw property numbers for the current user, so this must be a worker
    // with a section in both categories; addRows gives SUPR 003 and 002.
    g_strUserNo = QStringLiteral("SUPR");
    // A wrong row count or a picture that can't be saved adds to this and the run goes on, so one
    // bad window doesn't cost the others their pictures. Trouble that leaves nothing to show
    // returns at once.
    int failed = 0;

    auto *w = new frmWkrMaxNumber;
    w->show();
    QCoreApplication::processEvents();
    // Worker nodes are keyed by the letter W and the worker number.
    QTreeWidgetItem *node = w->nodeByKey(QStringLiteral("W0101"));
    if (!node)
        return fail("the worker is not in the tree");
    // Choosing the node fills the list beside the tree, so the events are processed before the
    // rows are counted.
    w->trvWkr->setCurrentItem(node);
    QCoreApplication::processEvents();
    // Worker 0101 has two assignments in addRows, yet three rows are expected: the grid counts one
    // row that isn't a section.
    if (w->lvwMaxNumber->rows() != 3)
        failed += fail("the worker's sections are not listed");
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmWkrMaxNumber.png"))))
        ++failed;
    delete w;

    auto *d = new frmClsManModal;
    // Class number, document type and class scheme joined by bars; they match the max_class_serial
    // row of G25 with type 11 and scheme 1. It is set before show, so the dialog has its class
    // when it appears.
    d->m_strLine = QStringLiteral("G25|11|1");
    d->show();
    QCoreApplication::processEvents();
    // The box is ticked before the search, since the search is what fills the list of missing
    // numbers.
    d->chkSearchMiss->setChecked(true);
    d->cmdSearch->click();
    QCoreApplication::processEvents();
    // Five gaps are expected between the seven stored call numbers of G25 and its highest serial
    // 12.
    if (d->spdCallNoMiss->maxRows() != 5)
        failed += fail("the missing numbers of G25 are not listed");
    if (!LIB_SaveScreenShot(d, out.filePath(QStringLiteral("frmClsManModal.png"))))
        ++failed;
    delete d;

    // Both switches are global and are set before the two storage windows are made, so they hold
    // for the volumes and for the single issues.
    g_blnAutoProp = true;
    g_blnAutoBarcode = true;
    auto *c = new frmOldCheckStore;
    (void)c->intLoad();
    c->resize(1200, 760);
    c->show();
    // Picks a binder by position. Four rows are expected because all four volumes in addRows
    // belong to binder 01, three in batch 2023-01 and one in 2023-02.
    c->cmbBinder->setCurrentIndex(1);
    c->cmdSearch->click();
    QCoreApplication::processEvents();
    if (c->spdSingles->maxRows() != 4)
        failed += fail("the binder's volumes are not listed");
    // setValue takes the column, then the row, then the value: the first and third volumes are
    // ticked.
    c->spdSingles->setValue(kVolTick, 1, 1);
    c->spdSingles->setValue(kVolTick, 3, 1);
    c->cmdSendStore->click();
    QCoreApplication::processEvents();
    if (c->spdStores->maxRows() != 2)
        failed += fail("the volumes are not sent");
    // the two rows stored, then a third volume sent beneath them
    c->cmdStore->click();
    QCoreApplication::processEvents();
    // Row 1 is ticked again. It must by now be a volume that wasn't sent before, as the store list
    // has to grow from two rows to three.
    c->spdSingles->setValue(kVolTick, 1, 1);
    c->cmdSendStore->click();
    QCoreApplication::processEvents();
    // The flag reads -1 on a row that has been stored and 1 on one that was only sent, so this
    // checks both states in the same grid.
    if (c->spdStores->maxRows() != 3 || c->spdStores->text(kStoreFlag, 1) != QLatin1String("-1")
        || c->spdStores->text(kStoreFlag, 3) != QLatin1String("1"))
        failed += fail("the volumes are not stored and sent");
    if (!LIB_SaveScreenShot(c, out.filePath(QStringLiteral("frmOldCheckStore.png"))))
        ++failed;
    delete c;

    auto *g = new frmOldSnglStore;
    (void)g->intLoad();
    g->resize(1200, 760);
    g->show();
    // The location is chosen by its name, because its position in the box depends on the other
    // locations in the table.
    g->cmbLoca->setCurrentIndex(g->cmbLoca->findText(strGetLocaName(QStringLiteral("00001"))));
    g->cmdSearch->click();
    QCoreApplication::processEvents();
    // addRows has eight copies of four issues at this location, in several states; four rows are
    // expected.
    if (g->spdSingles->maxRows() != 4)
        failed += fail("the single issues are not listed");
    g->spdSingles->setValue(kSnglTick, 1, 1);
    g->spdSingles->setValue(kSnglTick, 3, 1);
    g->cmbSendStore->click();
    QCoreApplication::processEvents();
    // Two ticked rows give four store rows, so a single row of the upper list can stand for more
    // than one copy.
    if (g->spdStores->maxRows() != 4)
        failed += fail("the single issues are not sent");
    // the four rows stored, then one more issue sent beneath them
    g->cmbStore->click();
    QCoreApplication::processEvents();
    g->spdSingles->setValue(kSnglTick, 1, 1);
    g->cmbSendStore->click();
    QCoreApplication::processEvents();
    // Row 5 is the issue sent after storing; row 1 stands for the four that are stored.
    if (g->spdStores->maxRows() != 5 || g->spdStores->text(kStoreFlag, 1) != QLatin1String("-1")
        || g->spdStores->text(kStoreFlag, 5) != QLatin1String("1"))
        failed += fail("the single issues are not stored and sent");
    if (!LIB_SaveScreenShot(g, out.filePath(QStringLiteral("frmOldSnglStore.png"))))
        ++failed;
    delete g;
    // the pool with the numbers handed out today
    if (!run(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,PROP_SERIAL,USE_DATE,SECTION_CODE) "
                            "VALUES ('01','000152','%1','001')")
                 .arg(LIB_GetEnv(1).toString().left(10))))
        return fail("cannot date a pool number today");
    // The number dated today is inserted just above, after both storage windows have finished
    // drawing and before this window reads the pool. Added earlier, it would have been in the pool
    // during their draws.
    auto *recycle = new frmOldRecycle;
    recycle->show();
    QCoreApplication::processEvents();
    if (recycle->spdRecycle->maxRows() != 5)
        failed += fail("the pool is not listed");
    // Rows 2 and 3 are selected directly, so that the picture shows a selection.
    recycle->spdRecycle->setRowSelected(2, true);
    recycle->spdRecycle->setRowSelected(3, true);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(recycle, out.filePath(QStringLiteral("frmOldRecycle.png"))))
        ++failed;
    delete recycle;

    // Emptied and then read before the call-number dialog is made, so that the dialog finds the
    // class groups in place.
    g_varClsGroup = DbResult();
    if (LIB_DB_Select(
            QStringLiteral("SELECT grp_code, grp_name FROM cls_group ORDER BY grp_code"), g_varClsGroup)
        != 0)
        return fail("cannot read the class groups");
    // This dialog can live on the stack because exec() returns only after it has been closed,
    // still inside this function.
    frmOldCreateCallNo callNo;
    callNo.m_strMARC = QStringLiteral("0000000001");
    callNo.m_strDocType = QStringLiteral("11");
    callNo.strMarcType = QStringLiteral("C");
    // The class has a stored highest serial of 0012 in group 01, which is what the proposal below
    // is worked out from.
    callNo.m_strCallNo = QStringLiteral("I247.5");
    callNo.m_strType = QStringLiteral("CheckStore");
    // exec() blocks, so the work on the dialog is queued beforehand and runs inside its event
    // loop. Capturing by reference holds because callNo and failed outlive that loop.
    QTimer::singleShot(0, [&] {
        // The key goes straight to the text box, so the result doesn't depend on which window has
        // the focus.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(callNo.txtCallNo, &f1);
        QCoreApplication::processEvents();
        // 0012 plus one keeps its four digits as 0013, and the slash is the separator addRows
        // stores under parameter 20: I247.5/0013.
        if (callNo.txtCallNo->text() != QLatin1String("I247.5/0013"))
            failed += fail("F1 proposed no serial");
        if (!LIB_SaveScreenShot(&callNo, out.filePath(QStringLiteral("frmOldCreateCallNo.png"))))
            ++failed;
        // Ends the event loop of exec(); without it the program would wait for a user.
        callNo.reject();
    });
    callNo.exec();
    shots.reportBoxes();
    // The number of failures is the exit code, so 0 means that all the pictures were taken and the
    // checks held.
    return failed;
}
