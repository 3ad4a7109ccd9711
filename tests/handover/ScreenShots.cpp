// Opens the handover window on a new embedded database in $SERIALS_HOME with three sent
// titles whose copies were checked in at two places, some of them handed over already, and
// saves into the folder given as the first argument: the copies waiting on the first tab
// with two rows ticked, and the copies handed over on the second. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/Startup.h"
#include "handover/frmNewTrans.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabBar>

#include <cstdio>

using namespace screenshots;

namespace {

bool addRows()
{
    for (const char *sql :
        { "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
            "VALUES "
            "('102', '202601', '2025-11-30', 'SUPR', '1')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    int n = 0, issue = 0;
    for (const ShotTitle &t : shotTitles(3)) {
        const QString rec = QString::number(++n).rightJustified(10, u'0');
        const QString no = QString::fromUtf8(t.no);
        if (!addTitleRow(rec, t)
            || !run(
                QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,"
                               "peri_ord_qty,ord_flag,new_ord_flag,end_ord_flag,kind_no,fmt_asord_no) VALUES "
                               "('102','202601',%1,%2,3,'1','1','0','G2',%1)")
                    .arg(q(no), q(rec)))
            || !run(QStringLiteral(
                "INSERT INTO m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty,"
                "chk_stat) VALUES ('102','202601',%1,'01',3,'1')")
                        .arg(q(no)))
            || !run(QStringLiteral(
                "INSERT INTO m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,dist_loca,"
                "dist_qty,label) VALUES ('102','202601',%1,'01','01',2,%2),('102','202601',%1,'01',"
                "'02',1,%2)")
                        .arg(q(no), q(QString::fromUtf8(t.label)))))
            return false;
        for (int m = 1; m <= 3; ++m) {
            const QString id = QString::number(++issue).rightJustified(10, u'0');
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,"
                    "cover_issue,cover_issue_total,carrier_code,publ_year,peri_no,finish_flag,peri_type,"
                    "attachment) VALUES ('%1','102','202601',%2,'52','%3','%4','001','2026',%3,'0','0',%5)")
                         .arg(id, q(no))
                         .arg(m)
                         .arg(280 + m)
                         .arg(q(m == 2 ? QStringLiteral("光盘1张") : QString()))))
                return false;
            // the first issue went over on the 10th; the others wait at both places
            const bool handed = m == 1;
            const QString state = handed ? QStringLiteral("'1'") : QStringLiteral("'0'");
            const QString conn = handed ? QStringLiteral("'2026-03-10'") : QStringLiteral("NULL");
            const QString chk = QStringLiteral("'2026-03-0%1 09:30:00'").arg(m + 2);
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat,chk_date,"
                    "wkr_no,conn_date) VALUES ('%1','01','01',1,%2,%3,'SUPR',%4),('%1','01','01',2,%2,%3,"
                    "'SUPR',%4),('%1','01','02',1,%2,%3,'SUPR',%4)")
                         .arg(id, state, chk, conn)))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("handover_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    g_strUserNo = QStringLiteral("SUPR");
    // the two locations by name, also as the subscriber editor's list
    if (!nameLocations())
        return fail("cannot name the locations");

    auto *w = new frmNewTrans;
    if (w->intLoad() != 0)
        return fail("the window did not load");
    w->resize(1260, 720);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    w->cmbYear->setCurrentIndex(w->cmbYear->findText(QStringLiteral("2026")));
    w->subSearchTrans();
    w->spdDetail->setValue(kTransTick, 1, 1);
    w->spdDetail->setValue(kTransTick, 3, 1);
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewTrans_waiting.png"))))
        ++failed;
    w->sstType->setCurrentIndex(kTransHanded);
    w->subSearchTrans();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewTrans_handed.png"))))
        ++failed;
    shots.reportBoxes();
    delete w;
    return failed;
}
