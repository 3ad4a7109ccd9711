// Opens the take-down and final-disposal windows on a new embedded database in $SERIALS_HOME
// with five sent titles whose copies are on the shelf, handed over, taken down or disposed
// of, and saves into the folder given as the first argument: the take-down window's shelf
// view of the main library's shelf with rows ticked and counts spread, and the disposal
// window's list with lines ticked under a disposal kind. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "platform/SpdGrid.h"
#include "withdrawal/frmOldFinal.h"
#include "withdrawal/frmOldTakeDown.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

using namespace screenshots;

namespace {

bool addRows()
{
    for (const char *sql :
        { "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
            "VALUES ('102', '202601', '2025-11-30', 'SUPR', '1')",
            "INSERT INTO peri_deal_code (peri_deal_code, peri_deal_name) VALUES ('1', '报废'), ('2', "
            "'赠送'), "
            "('3', '调拨')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    if (!addSentTitles())
        return false;
    int issue = 0;
    for (const ShotTitle &t : shotTitles()) {
        const QString no = QString::fromUtf8(t.no);
        for (int m = 1; m <= 4; ++m) {
            const QString id = QString::number(++issue).rightJustified(10, u'0');
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,"
                    "cover_issue,cover_issue_total,carrier_code,publ_year,peri_no,finish_flag,peri_type) "
                    "VALUES "
                    "('%1','102','202601',%2,'52','%3','%4','001','2026',%3,'0','%5')")
                         .arg(id, q(no))
                         .arg(m)
                         .arg(280 + m)
                         .arg(m == 4 ? QStringLiteral("1") : QStringLiteral("0"))))
                return false;
            // the first issue is partly taken down, the others on the shelf or handed over
            const QString a = m == 1 ? QStringLiteral("'2'") : QStringLiteral("'0'");
            const QString b = m == 1 ? QStringLiteral("'8'") : QStringLiteral("'1'");
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_item "
                    "(peri_id,location,dis_location,item_no,item_stat,chk_date,wkr_no) "
                    "VALUES ('%1','01','01',1,%2,'2026-03-02 09:30:00','SUPR'),('%1','01','01',2,%3,"
                    "'2026-03-02 09:30:00','SUPR'),('%1','01','01',3,'0','2026-03-02 09:30:00','SUPR'),"
                    "('%1','01','02',1,'1','2026-03-02 09:30:00','SUPR')")
                         .arg(id, a, b)))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("withdrawal_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    g_strUserNo = QStringLiteral("SUPR");
    if (!nameLocations())
        return fail("cannot name the locations");
    useCheckInSearchPaths();
    int failed = 0;

    auto *down = new frmOldTakeDown;
    if (down->intLoad() != 0)
        return fail("the take-down window did not load");
    down->resize(1260, 720);
    down->show();
    QCoreApplication::processEvents();
    down->lstLoca->setCurrentRow(1);
    down->txtPublYear->setText(QStringLiteral("2026"));
    down->subSearchTakeDown();
    for (int r : { 1, 2, 5 })
        down->spdDetail->setValue(kDownTick, r, 1);
    down->spdDetail->setText(kDownTaken, 2, QStringLiteral("2"));
    down->spdDetail->setText(kDownLost, 2, QStringLiteral("1"));
    if (!LIB_SaveScreenShot(down, out.filePath(QStringLiteral("frmOldTakeDown_shelf.png"))))
        ++failed;
    delete down;

    auto *final = new frmOldFinal;
    if (final->intLoad() != 0)
        return fail("the disposal window did not load");
    final->resize(1260, 720);
    final->show();
    QCoreApplication::processEvents();
    final->lstLoca->setCurrentRow(1);
    final->subSearchDisposable();
    final->cmbDealType->setCurrentIndex(0);
    for (int r : { 1, 2 }) {
        final->spdDetail->setValue(kFinTick, r, 1);
        final->spdDetail->setText(kFinKind, r, final->cmbDealType->currentText());
    }
    final->spdDetail->setText(kFinCount, 2, QStringLiteral("1"));
    if (!LIB_SaveScreenShot(final, out.filePath(QStringLiteral("frmOldFinal_todispose.png"))))
        ++failed;
    shots.reportBoxes();
    delete final;
    return failed;
}
