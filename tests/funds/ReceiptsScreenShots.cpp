// Opens the fund-receipts window on a new embedded database in $SERIALS_HOME with three
// subscribers, their sub-accounts, twelve receipts and a year of settlements, and saves into
// the folder given as the first argument: the receipts view with the first receipt loaded,
// the receipts view while a new receipt is typed, the settlements view, and the first page of
// the printed receipts list. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/LoginState.h"
#include "funds/frmOptLocaAcctIn.h"
#include "platform/SpdGrid.h"
#include "printing/frmNewPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace screenshots;

namespace {

// Handed to start() as the step that fills the database. The statements run in order and the first
// one refused ends it with false, so the later rows are then not tried.
bool addRows()
{
    // Adjacent literals join into one statement; only a comma outside the quotes starts the next.
    // The settlement figures chain: L1/F1 closes June at 0 + 6000 - 2719.50 = 3280.50, and
    // December at 3280.50 + 4000 - 2000 = 5280.50, the bala_amt given to the same sub-account
    // above.
    for (const char *sql :
        {
            "INSERT INTO location_lst (location, location_name) VALUES ('L1', '东区分馆'), ('L2', "
            "'西区分馆'), "
            "('L3', '医学分馆')",
            "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L1', '4', '010'), "
            "('L2', '4', '020'), ('L3', '4', '030')",
            "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES ('F1', "
            "'教学经费', "
            "'1'), ('F2', '科研经费', '1'), ('F3', '学科建设经费', '1')",
            "INSERT INTO sub_acct (location, fund_src_code, bala_amt, use_flag, resp_wkr) VALUES "
            "('L1', 'F1', 5280.50, '0', 'SUPR'), ('L1', 'F2', 1200, '0', 'SUPR'), "
            "('L2', 'F1', 860, '0', 'SUPR'), ('L2', 'F3', 300, '0', 'SUPR'), ('L3', 'F2', 2400, '0', 'SUPR')",
            "INSERT INTO location_fund_bala (location, fund_src_code, bala_date, peri_book_flag, "
            "prior_balance, "
            "now_in_amt, now_out_amt, now_balance, resp_wkr) VALUES "
            "('L1', 'F1', '2025-06-30', '1', 0, 6000, 2719.50, 3280.50, 'SUPR'), "
            "('L1', 'F1', '2025-12-31', '1', 3280.50, 4000, 2000, 5280.50, 'SUPR'), "
            "('L1', 'F2', '2025-12-31', '1', 0, 2000, 800, 1200, 'SUPR'), "
            "('L2', 'F1', '2025-12-31', '1', 0, 1500, 640, 860, 'SUPR'), "
            "('L3', 'F2', '2025-12-31', '1', 0, 3000, 600, 2400, 'SUPR'), "
            "('L3', 'F2', '2025-12-31', '0', 0, 0, 120, 0, 'BOOK')",
        })
        if (!run(QString::fromUtf8(sql)))
            return false;
    // All receipts are dated 2026, after the last settlement row of 2025-12-31. One amount is
    // negative and some remarks are empty, so the list shows those forms too.
    const struct
    {
        const char *loca, *fund, *date, *amount, *remark;
    } receipts[] = {
        { "L1", "F1", "2026-01-08", "3000", "上半年教学经费" },
        { "L1", "F1", "2026-03-15", "1500.50", "追加" },
        { "L1", "F1", "2026-05-20", "-200", "退回多拨款" },
        { "L1", "F2", "2026-02-01", "2000", "科研项目订刊" },
        { "L1", "F2", "2026-04-10", "800", "" },
        { "L2", "F1", "2026-01-12", "1200", "年度经费" },
        { "L2", "F1", "2026-06-01", "300", "" },
        { "L2", "F3", "2026-02-18", "600", "学科建设专项" },
        { "L2", "F3", "2026-05-05", "150.25", "" },
        { "L3", "F2", "2026-01-20", "2500", "医学期刊" },
        { "L3", "F2", "2026-03-03", "480", "" },
        { "L3", "F2", "2026-06-18", "99.90", "补订" },
    };
    // The amount goes in without q(), so 1500.50 reaches the database as a number while the other
    // fields are text. One arg() call fills all five places in a single pass, so a percent sign in
    // a remark would not be taken for a place.
    for (const auto &r : receipts)
        if (!run(QStringLiteral(
                "INSERT INTO loca_acct_in (location, fund_src_code, rece_date, rece_amt, remark, "
                "resp_wkr) VALUES (%1, %2, %3, %4, %5, 'SUPR')")
                     .arg(q(QString::fromUtf8(r.loca)), q(QString::fromUtf8(r.fund)),
                         q(QString::fromUtf8(r.date)), QString::fromUtf8(r.amount),
                         q(QString::fromUtf8(r.remark)))))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    // A non-zero result becomes the exit code, before any window is built.
    if (const int rc = shots.start("funds_receipts_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    // Set before the window is built; it is the same worker number the rows carry in resp_wkr.
    g_strUserNo = QStringLiteral("SUPR");
    auto *w = new frmOptLocaAcctIn;
    if (w->intLoad() != 0)
        return fail("the window did not load");
    w->resize(960, 640);
    w->show();
    // Counts the pictures that could not be made and becomes the exit code. A failure does not
    // stop the later ones.
    int failed = 0;
    // the second receipt clicked
    SpdGrid *g = w->spdLocaAcctIn;
    // The column constant counts from 1 and the model from 0, hence the minus one. The click goes
    // to the viewport, where an item view takes its mouse events.
    QTest::mouseClick(
        g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, kGiDate - 1)).center());
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOptLocaAcctIn_receipts.png"))))
        ++failed;

    // the list as the simple preview prints it, its first page as a picture
    const QString pdf = out.filePath(QStringLiteral("frmOptLocaAcctIn_print.pdf"));
    // Stays false when no preview comes up or the PDF is not written.
    bool printed = false;
    // Must be queued before the click on cmdPrint: a modal preview holds that click until it is
    // closed, and its own event loop runs this function, which prints and then closes it.
    QTimer::singleShot(0, [&] {
        if (auto *p = qobject_cast<frmNewPrint *>(QApplication::activeModalWidget())) {
            printed = p->vsp().printToPdf(pdf);
            p->close();
        }
    });
    w->cmdPrint->click();
    // The converter runs only if the PDF was written. With -singlefile it makes just the first
    // page and adds no page number to the name; a tool that cannot be started also gives a
    // non-zero result and counts as a failure.
    if (!printed
        || QProcess::execute(QStringLiteral("pdftoppm"),
               { QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf,
                   out.filePath(QStringLiteral("frmOptLocaAcctIn_print")) })
            != 0)
        ++failed;
    // The PDF is only a step towards the picture, so it goes whether or not the conversion worked.
    QFile::remove(pdf);

    // a new receipt of one subscriber being typed
    w->chkAllLoca->click();
    // The text must match the location_name inserted for L2; findText gives -1 for an unknown
    // name, which would leave the box without a choice.
    w->cboLoca->setCurrentIndex(w->cboLoca->findText(QStringLiteral("西区分馆")));
    w->cmdNew->click();
    w->txtLocaAcctIn[kTxtAmount]->setText(QStringLiteral("450.00"));
    w->txtLocaAcctIn[kTxtRemark]->setText(QStringLiteral("第三季度拨款"));
    // setText does not send textEdited as typing does, so the button is enabled directly for the
    // picture. It is not clicked, and the new receipt is not stored.
    w->cmdSave->setEnabled(true);
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOptLocaAcctIn_new.png"))))
        ++failed;

    // A second click puts the box back to its state before the new receipt, so the settlements are
    // not shown for one subscriber only.
    w->chkAllLoca->click();
    w->cboView->setCurrentIndex(kViewSettlements);
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOptLocaAcctIn_settlements.png"))))
        ++failed;
    shots.reportBoxes();
    // The window has no parent to delete it, and it must go before shots leaves scope.
    delete w;
    return failed;
}
