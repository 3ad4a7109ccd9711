// Opens the data management on a new embedded database in $SERIALS_HOME with five titles
// ordered from one distributor in 2026, previews that year and saves the window into the
// folder given as the first argument. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/LoginState.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "withdrawal/frmOldData.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace screenshots;

namespace {

bool addRows()
{
    return run(QString::fromUtf8(
               "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '中国图书进出口公司')"))
        && run(QStringLiteral(
            "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)"))
        && run(
            QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year) VALUES ('102', '202601')"))
        && addSentTitles() && run(QStringLiteral("UPDATE m_peri_ord_detl SET fmt_asord_no=asord_no"));
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("purge_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    if (intLoadCodeTables() != 0)
        return fail("cannot load the code tables");
    g_strUserNo = QStringLiteral("SUPR");

    auto *w = new frmOldData;
    w->resize(1100, 560);
    w->show();
    QCoreApplication::processEvents();
    w->optDelType[0]->click();
    w->cmdPreview->click();
    QCoreApplication::processEvents();
    int failed = 0;
    if (w->spdList->maxRows() != 5)
        failed += fail("the list does not hold the year's items");
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOldData.png"))))
        ++failed;
    shots.reportBoxes();
    delete w;
    return failed;
}
