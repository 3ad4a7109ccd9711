// Opens the property-account window with a worker's sections, and the class-serial dialog
// with the missing numbers of a class, on a new embedded database in $SERIALS_HOME, and saves
// both into the folder given as the first argument. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/LoginState.h"
#include "foundation/SysPara.h"
#include "platform/FlexGrid.h"
#include "platform/SpdGrid.h"
#include "storage/frmClsManModal.h"
#include "storage/frmWkrMaxNumber.h"

#include <QCheckBox>
#include <QPushButton>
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
    shots.reportBoxes();
    delete d;
    return failed;
}
