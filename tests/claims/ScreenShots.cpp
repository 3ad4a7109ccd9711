// Opens the claims window on a new embedded database in $SERIALS_HOME with five sent titles of
// one supplier, each with twelve monthly issues of which the first half arrived at one of two
// subscribers, a few claims made, and saves into the folder given as the first argument the
// window listing every missing issue of the supplier. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "claims/frmNewAskLack.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

using namespace screenshots;

namespace {

bool addRows()
{
    for (const char *sql : { "INSERT INTO publish_busi (publ_code, publ_name, publ_email) VALUES ('102', "
                             "'邮局报刊发行局', 'claims@post.example')",
             "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
             "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
             "VALUES "
             "('102', '202601', '2025-11-30', 'SUPR', '1')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    if (!addSentTitles())
        return false;
    // twelve monthly issues per title, January to June received by subscriber 01
    int id = 0;
    for (const ShotTitle &t : shotTitles())
        for (int m = 1; m <= 12; ++m) {
            const QString peri = QString::number(++id).rightJustified(10, u'0');
            const QString month = QString::number(m).rightJustified(2, u'0');
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,"
                    "cover_issue,cover_issue_total,carrier_code,expect_date,aslack_date,publ_year,peri_no,"
                    "finish_flag,peri_type) VALUES ('%1','102','202601',%2,'52','%3','%4','001',"
                    "'2026-%5-10','2026-%5-25','2026',%3,'0','0')")
                         .arg(peri, q(QString::fromUtf8(t.no)))
                         .arg(m)
                         .arg(280 + m)
                         .arg(month)))
                return false;
            for (int c = 1; m <= 6 && c <= 2; ++c)
                if (!run(QStringLiteral(
                        "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) "
                        "VALUES ('%1','01','%2',1,'0')")
                             .arg(peri, c == 1 ? QStringLiteral("01") : QStringLiteral("02"))))
                    return false;
            if (m == 7
                && !run(QStringLiteral("INSERT INTO m_aslack_rec (peri_id,location,aslack_detl_date,"
                                       "aslack_detl_qty,aslack_wkr) VALUES ('%1','01','2026-08-05',1,'SUPR')")
                            .arg(peri)))
                return false;
        }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    const auto rows = [] {
        return addRows()
            && run(QStringLiteral(
                "INSERT INTO location_lst (location, location_name, location_property, short_loca_name, "
                "loca_use) VALUES ('01', '总馆期刊阅览室', '1', '总馆', '1'), ('02', '分馆阅览室', '1', "
                "'分馆', '1')"))
            && intLoadCodeTables() == 0 && intInitQKBaseData() == 0;
    };
    if (const int rc = shots.start("claims_screenshots", rows))
        return rc;
    const QDir &out = shots.out();
    g_strUserNo = QStringLiteral("SUPR");
    useCheckInSearchPaths();

    auto *w = new frmNewAskLack;
    if (w->intLoad() != 0)
        return fail("the window did not load");
    w->resize(1260, 720);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    w->optShowType[1]->click();
    w->setPublIndex(1);
    w->cmdSearch->click();
    QCoreApplication::processEvents();
    for (int r = 1; r <= 4 && r <= w->spdDetail->maxRows(); r += 2)
        w->spdDetail->setValue(1, r, 1);
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewAskLack_missing.png"))))
        ++failed;
    // the columns on the right: claim worker and date, remark, frequency, shelf marks, price
    w->spdDetail->showCell(24, 31);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewAskLack_right.png"))))
        ++failed;
    shots.reportBoxes();
    delete w;
    return failed;
}
