// Opens the sub-accounts window on a new embedded database in $SERIALS_HOME, with three
// subscribers of which the first holds three sub-accounts (one not in use, one with a
// receipt), saves into the folder given as the first argument the window with the second
// sub-account shown, and prints the list through the simple preview into
// frmOptFundAcct_print.pdf there. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/AcqCodes.h"
#include "foundation/LoginState.h"
#include "foundation/WindowHelpers.h"
#include "funds/frmOptFundAcct.h"
#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace screenshots;

namespace {

bool addRows()
{
    for (const char *sql : {
             "DELETE FROM location_sort WHERE oper_type='4'",
             "INSERT INTO location_lst (location, location_name) VALUES ('11', '总馆期刊阅览室'), "
             "('12', '分馆阅览室'), ('13', '科技查新站')",
             "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('11', '4', '001'), "
             "('12', '4', '002'), ('13', '4', '003')",
             "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES "
             "('Z1', '中央财政经费', '1'), ('Z2', '地方配套经费', '1'), ('Z3', '读者服务收入', '1')",
             "INSERT INTO sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) VALUES "
             "('11', 'Z1', 18650.4, '0', 'SUPR'), ('11', 'Z2', 3200, '0', 'SUPR'), "
             "('11', 'Z3', -125.6, '1', 'SUPR')",
             "INSERT INTO loca_acct_in (location, fund_src_code, rece_date, rece_amt, resp_wkr) VALUES "
             "('11', 'Z1', '2026-03-02', 20000, 'SUPR')",
         })
        if (!run(QString::fromUtf8(sql)))
            return false;
    return LIB_LoadFundSrcLists() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("funds_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    g_strUserNo = QStringLiteral("SUPR");

    auto *w = new frmOptFundAcct;
    w->resize(760, 460);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    // the second sub-account shown, as a click on its row shows it
    LIB_PickGridRow(w->spdFund, 2);
    emit w->spdFund->clicked(1, 2);
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOptFundAcct.png"))))
        ++failed;

    const QString pdf = out.filePath(QStringLiteral("frmOptFundAcct_print.pdf"));
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<frmNewPrint *>(QApplication::activeModalWidget());
        if (!preview) {
            ++failed;
            return;
        }
        preview->resize(900, 700);
        if (!LIB_SaveScreenShot(preview, out.filePath(QStringLiteral("frmOptFundAcct_preview.png"))))
            ++failed;
        const bool ok = preview->vsp().printToPdf(pdf);
        std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(pdf));
        if (!ok)
            ++failed;
        preview->close();
    });
    w->cmdPrint->click();
    shots.reportBoxes();
    delete w;
    return failed;
}
