// Opens the property-account window with a worker's sections, the class-serial dialog with
// the missing numbers of a class, the call-number dialog with the next serial of a class
// proposed, and the void property numbers, on a new embedded database in $SERIALS_HOME, and
// saves them into the folder given as the first argument. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/SysPara.h"
#include "platform/FlexGrid.h"
#include "platform/SpdGrid.h"
#include "storage/frmClsManModal.h"
#include "storage/frmOldCreateCallNo.h"
#include "storage/frmOldRecycle.h"
#include "storage/frmWkrMaxNumber.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace screenshots;

namespace {

bool addRows()
{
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
        "INSERT INTO cls_group (grp_code,grp_name) VALUES ('01','期刊组')",
        "INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,class_prefix,max_serial,postfix) "
        "VALUES ('11','1','I247.5','01','','0012','')",
        "INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,PROP_SERIAL,USE_DATE,SECTION_CODE) VALUES "
        "('01','000148','2000-01-01','001'),('01','000151','2000-01-02','001'),"
        "('02','010020','0000-00-00','002'),('02','010026','2000-01-03','002')",
    };
    for (const char *sql : rows)
        if (!run(QString::fromUtf8(sql)))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("storage_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    if (intLoadCodeTables() != 0 || LIB_InitBaseData() != 0 || LIB_LoadMaxNumberList() != 0)
        return fail("cannot load the code tables");
    g_strUserNo = QStringLiteral("SUPR");
    int failed = 0;

    auto *w = new frmWkrMaxNumber;
    w->show();
    QCoreApplication::processEvents();
    QTreeWidgetItem *node = w->nodeByKey(QStringLiteral("W0101"));
    if (!node)
        return fail("the worker is not in the tree");
    w->trvWkr->setCurrentItem(node);
    QCoreApplication::processEvents();
    if (w->lvwMaxNumber->rows() != 3)
        failed += fail("the worker's sections are not listed");
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmWkrMaxNumber.png"))))
        ++failed;
    delete w;

    auto *d = new frmClsManModal;
    d->m_strLine = QStringLiteral("G25|11|1");
    d->show();
    QCoreApplication::processEvents();
    d->chkSearchMiss->setChecked(true);
    d->cmdSearch->click();
    QCoreApplication::processEvents();
    if (d->spdCallNoMiss->maxRows() != 5)
        failed += fail("the missing numbers of G25 are not listed");
    if (!LIB_SaveScreenShot(d, out.filePath(QStringLiteral("frmClsManModal.png"))))
        ++failed;
    delete d;

    // the pool with the numbers handed out today
    if (!run(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,PROP_SERIAL,USE_DATE,SECTION_CODE) "
                            "VALUES ('01','000152','%1','001')")
                 .arg(LIB_GetEnv(1).toString().left(10))))
        return fail("cannot date a pool number today");
    auto *recycle = new frmOldRecycle;
    recycle->show();
    QCoreApplication::processEvents();
    if (recycle->spdRecycle->maxRows() != 5)
        failed += fail("the pool is not listed");
    recycle->spdRecycle->setRowSelected(2, true);
    recycle->spdRecycle->setRowSelected(3, true);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(recycle, out.filePath(QStringLiteral("frmOldRecycle.png"))))
        ++failed;
    delete recycle;

    g_varClsGroup = DbResult();
    if (LIB_DB_Select(
            QStringLiteral("SELECT grp_code, grp_name FROM cls_group ORDER BY grp_code"), g_varClsGroup)
        != 0)
        return fail("cannot read the class groups");
    frmOldCreateCallNo callNo;
    callNo.m_strMARC = QStringLiteral("0000000001");
    callNo.m_strDocType = QStringLiteral("11");
    callNo.strMarcType = QStringLiteral("C");
    callNo.m_strCallNo = QStringLiteral("I247.5");
    callNo.m_strType = QStringLiteral("CheckStore");
    QTimer::singleShot(0, [&] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(callNo.txtCallNo, &f1);
        QCoreApplication::processEvents();
        if (callNo.txtCallNo->text() != QLatin1String("I247.5/0013"))
            failed += fail("F1 proposed no serial");
        if (!LIB_SaveScreenShot(&callNo, out.filePath(QStringLiteral("frmOldCreateCallNo.png"))))
            ++failed;
        callNo.reject();
    });
    callNo.exec();
    shots.reportBoxes();
    return failed;
}
