// Opens the binding window on a new embedded database in $SERIALS_HOME with the sent titles of
// the screenshots, two years of issues checked in at two places, a binder with batch 2026A;
// searches the place 总馆 and year 2026, shows the rule-binding plan of the first title in
// "规则方式装订清单", binds that title by rule and saves into the folder given as the first
// argument: the plan list, the title sheet with the new volumes in the volume grid,
// and the issue sheet of what is left; then binds three issues by hand, saving "合订本" as
// single binding fills it, and the volume grid of the batch with its first volume opened. Run it under an X
// server (xvfb-run).
#include "../support/ScreenShotRun.h"
#include "binding/frmOldBind.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

using namespace screenshots;

namespace {

bool addRows()
{
    if (!run(QStringLiteral(
            "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')"))
        || !run(
            QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                           "peri_ord_flag) VALUES ('102', '202601', '2025-11-30', 'SUPR', '1')"))
        || !addSentTitles()
        || !run(QStringLiteral("UPDATE m_peri_ord_detl SET bind_item_qty=6, book_size_code='16'"))
        || !run(QStringLiteral("UPDATE m_peri_chk_cfg SET issue_keep_qty=2, color='深蓝', frame='精装'"))
        || !run(QStringLiteral(
            "INSERT INTO bookbinder (bookbinder_code, bookbinder_name) VALUES ('01', '新华装订厂')"))
        || !run(
            QStringLiteral("INSERT INTO book_size (book_size_code, book_size_name) VALUES ('16', '16开')"))
        || !run(QStringLiteral("INSERT INTO bind_price (bookbinder_code, book_size_code, bind_price) VALUES "
                               "('01', '16', 8)"))
        || !run(
            QStringLiteral("INSERT INTO m_bind_batch_lst (bookbinder_code, bind_batch_no, send_bind_date, "
                           "resp_wkr) VALUES ('01', '2026A', '2026-06-01', 'SUPR')")))
        return false;
    int issue = 0;
    for (const ShotTitle &t : shotTitles()) {
        const QString no = QString::fromUtf8(t.no);
        for (int m = 1; m <= 12; ++m) {
            const QString id = QString::number(++issue).rightJustified(10, u'0');
            if (!run(QStringLiteral("INSERT INTO m_peri_chk_vol "
                                    "(peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,"
                                    "cover_issue_total,carrier_code,publ_year,peri_no,finish_flag,peri_type,"
                                    "attachment) VALUES "
                                    "('%1','102','202601',%2,'52','%3','%4','001','2026',%3,'0','%5',NULL)")
                         .arg(id, q(no))
                         .arg(m)
                         .arg(280 + m)
                         .arg(m == 12 ? QStringLiteral("1") : QStringLiteral("0"))))
                return false;
            const int copies = m % 4 == 0 ? 1 : 2;
            for (int c = 1; c <= copies; ++c)
                if (!run(QStringLiteral(
                        "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat,"
                        "chk_date,wkr_no) VALUES ('%1','01','01',%2,'0','2026-03-01 09:30:00','SUPR')")
                             .arg(id)
                             .arg(c)))
                    return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("binding_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    g_strUserNo = QStringLiteral("SUPR");
    if (!nameLocations())
        return fail("cannot name the locations");
    useCheckInSearchPaths();
    g_strCustomVol = QStringLiteral("卷");
    g_strCustomNo = QStringLiteral("期");
    g_strPosition = QStringLiteral("1");
    g_blnBindYear = true;

    // as on a first opening: no choices remembered
    LIB_UserSettings()->remove(QStringLiteral("OldBind"));
    auto *w = new frmOldBind;
    if (w->intLoad() != 0)
        return fail("the window did not load");
    w->resize(1260, 760);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    w->lstLoca->item(0)->setSelected(false);
    w->lstLoca->item(1)->setSelected(true);
    DockCommand *year = w->tool("cmbYear");
    year->setListIndex(year->comboBox()->findText(QStringLiteral("2026")));
    w->subSearchBindable();
    w->spdSingle->setSheet(1);
    w->spdSingle->setRowSelected(1, true);
    w->spdSingle->setActiveCell(2, 1);
    w->spdSingle_Click();
    w->txtBindNum->setText(QStringLiteral("2"));
    std::function<void()> inPlan = [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != QLatin1String("frmOldBindList")) {
            QTimer::singleShot(20, inPlan);
            return;
        }
        d->resize(1200, 420);
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(d, out.filePath(QStringLiteral("frmOldBindList.png"))))
            ++failed;
        d->close();
    };
    QTimer::singleShot(0, inPlan);
    w->subRuleList();
    w->subRuleBind();
    w->spdSingle->setSheet(1);
    w->spdSingle->setRowSelected(2, true);
    w->spdSingle->setActiveCell(2, 2);
    w->spdSingle_Click();
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOldBind_titles.png"))))
        ++failed;
    w->spdSingle->setActiveSheet(2);
    w->spdSingle_SheetChanged(2);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOldBind_issues.png"))))
        ++failed;

    // single binding of the first three issues left: "合订本" as single binding fills it
    w->spdSingle->setSheet(2);
    for (int r = 1; r <= 3 && r <= w->spdSingle->maxRows(); ++r)
        w->spdSingle->setRowSelected(r, true);
    w->spdSingle->setActiveCell(1, 1);
    w->spdSingle_Click();
    w->txtBindNum->setText(QStringLiteral("1"));
    std::function<void()> inDialog = [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != QLatin1String("frmOldBindBound")) {
            QTimer::singleShot(20, inDialog);
            return;
        }
        if (!LIB_SaveScreenShot(d, out.filePath(QStringLiteral("frmOldBindBound.png"))))
            ++failed;
        d->accept();
        w->m_blnOK = true;
    };
    QTimer::singleShot(0, inDialog);
    w->subSingleBind();
    // the batch listed and its first volume opened
    w->subShowBatch();
    w->spdBind_DblClick(1);
    w->spdBind->setActiveCell(1, 1);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOldBind_volume_open.png"))))
        ++failed;
    shots.reportBoxes();
    delete w;
    return failed;
}
