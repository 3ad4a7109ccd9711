// Opens the settlement window on a new embedded database in $SERIALS_HOME, with three
// subscribers and four sub-accounts (two settled at the end of the year before, one with a
// books settlement), receipts and order fund lines of the year, and saves into the folder
// given as the first argument: the window idle with the latest settlements, the figures
// pre-processed up to 2026-03-31 under review, and the history after those were confirmed and
// the first sub-account's settlement rolled back. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/AcqCodes.h"
#include "foundation/LoginState.h"
#include "foundation/WindowHelpers.h"
#include "funds/frmOptLocaFundBal.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QDateEdit>

using namespace screenshots;

namespace {

bool addRows()
{
    for (const char *sql :
        {
            "DELETE FROM location_sort WHERE oper_type='4'",
            "INSERT INTO location_lst (location, location_name) VALUES ('11', '总馆期刊阅览室'), "
            "('12', '分馆阅览室'), ('13', '科技查新站')",
            "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('11', '4', '001'), "
            "('12', '4', '002'), ('13', '4', '003')",
            "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES "
            "('Z1', '中央财政经费', '1'), ('Z2', '地方配套经费', '1')",
            "INSERT INTO sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) VALUES "
            "('11', 'Z1', 21650.4, '0', 'SUPR'), ('11', 'Z2', 3200, '0', 'SUPR'), "
            "('12', 'Z1', 5400, '0', 'SUPR'), ('13', 'Z2', 800, '0', 'SUPR')",
            "INSERT INTO location_fund_bala (location, fund_src_code, bala_date, peri_book_flag, "
            "prior_balance, "
            "now_in_amt, now_out_amt, now_balance, resp_wkr, bala_chg_amt) VALUES "
            "('11', 'Z1', '2025-12-31', '1', 1200, 10000, 9549.6, 1650.4, 'SUPR', 450.4), "
            "('12', 'Z1', '2025-12-31', '1', 0, 6000, 4100, 1900, 'SUPR', 1900), "
            "('11', 'Z2', '2026-02-28', '0', 0, 0, 310.5, 0, 'BOOK', NULL)",
            "INSERT INTO loca_acct_in (location, fund_src_code, rece_date, rece_amt, resp_wkr) VALUES "
            "('11', 'Z1', '2026-03-02', 20000, 'SUPR'), ('11', 'Z2', '2026-01-15', 3200, 'SUPR'), "
            "('12', 'Z1', '2026-02-10', 3500, 'SUPR'), ('13', 'Z2', '2026-03-20', 800, 'SUPR')",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
            "VALUES ('102', '202601', '2025-11-30', 'SUPR', '1'), ('201', '202601', '2026-04-15', 'SUPR', "
            "'0')",
            "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, peri_total_price) VALUES "
            "('102', '202601', '2-251', 480), ('102', '202601', '82-13', 1260), ('102', '202601', '2-434', "
            "96.5), "
            "('201', '202601', '4-120', 720)",
            "INSERT INTO m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location) VALUES "
            "('102', '202601', '2-251', '11'), ('102', '202601', '82-13', '11'), ('102', '202601', '2-434', "
            "'12'), "
            "('102', '202601', '2-434', '13'), ('201', '202601', '4-120', '11')",
            "INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, fund_src_code, "
            "sub_qty, bala_flag) VALUES ('102', '202601', '2-251', '11', 'Z1', 3, '1'), "
            "('102', '202601', '82-13', '11', 'Z1', 1, '1'), ('102', '202601', '82-13', '11', 'Z2', 1, "
            "NULL), "
            "('102', '202601', '2-434', '12', 'Z1', 2, '1'), ('102', '202601', '2-434', '13', 'Z2', 1, '1'), "
            "('201', '202601', '4-120', '11', 'Z1', 1, '1')",
        })
        if (!run(QString::fromUtf8(sql)))
            return false;
    return intLoadCodeTables() == 0 && LIB_LoadFundSrcLists() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("settlement_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    g_strUserNo = QStringLiteral("SUPR");

    auto *w = new frmOptLocaFundBal;
    if (w->intLoad() != 0)
        return fail("the settlement window");
    w->resize(980, 560);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    const auto shot = [&](const char *name) {
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(w, out.filePath(QString::fromLatin1(name))))
            ++failed;
    };
    // the date chosen as a user chooses it: the box unticked, the picker set
    w->chkAllTime->setChecked(false);
    w->dtpTime->setDate(QDate(2026, 3, 31));
    shot("frmOptLocaFundBal_idle.png");
    if (w->intPreDeal() != 0)
        return fail("pre-processing");
    shot("frmOptLocaFundBal_reviewed.png");
    w->subDoBalanceAll();
    if (w->intShowSubAcct() != 0)
        return fail("the history");
    LIB_PickGridRow(w->spdRecentAcct, 1);
    if (w->intRollBack() != 0 || w->intShowSubAcct() != 0)
        return fail("the rollback");
    // the second row chosen, as the next rollback would take it
    LIB_PickGridRow(w->spdRecentAcct, 2);
    emit w->spdRecentAcct->clicked(kRecentLocaName, 2);
    shot("frmOptLocaFundBal_rollback.png");
    shots.reportBoxes();
    delete w;
    return failed;
}
