// Opens the department order sheet import on a new embedded database in $SERIALS_HOME with
// department rows of three places, and saves into the folder given as the first argument:
// the import window's overview tab with all places, and the setting dialog with a subscriber
// and two of its places assigned. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotHome.h"
#include "department/frmCataDepartIn.h"
#include "department/frmCataDepartInSetting.h"
#include "foundation/CodeTables.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Hands back 1 so that main can print the reason and leave with a failing exit code in one
// statement.
int fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s\n", what);
    return 1;
}

// Run in this order after start-up. Publisher 102 and places L01 to L03 are the codes that the
// rows of kDept refer to, so a code changed here must change there too.
const char *const kRows[] = {
    "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
    "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
    "INSERT INTO location_lst (location, location_name) VALUES ('L01', '东区阅览室')",
    "INSERT INTO location_lst (location, location_name) VALUES ('L02', '西区阅览室')",
    "INSERT INTO location_lst (location, location_name) VALUES ('L03', '过刊库')",
    "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L01', '4', '001')",
    "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L02', '4', '002')",
    "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L03', '4', '003')",
    "INSERT INTO sub_acct (location, fund_src_code, use_flag) VALUES ('L01', '01', '0')",
    "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) VALUES ('102', '202601', '0')",
};

struct ShotRow
{
    const char *place, *no, *title, *issn;
    double price;
    int oldQty, newQty;
};

// Title 2-6 stands in all three places with 3 old and 6 new copies in sum, 6-3 keeps its single
// copy, and 82-1 has a place going from 0 to 1, so the overview has unchanged, raised and newly
// ordered titles to show.
const ShotRow kDept[] = {
    { "L01", "2-6", "图书情报工作", "0252-3116", 480, 2, 3 },
    { "L02", "2-6", "图书情报工作", "0252-3116", 480, 1, 1 },
    { "L03", "2-6", "图书情报工作", "0252-3116", 480, 0, 2 },
    { "L01", "6-3", "情报学报", "1000-0135", 360, 1, 1 },
    { "L02", "82-1", "中国图书馆学报", "1001-8867", 300, 2, 2 },
    { "L03", "82-1", "中国图书馆学报", "1001-8867", 300, 0, 1 },
    { "L01", "82-14", "大学图书馆学报", "1002-1027", 120, 1, 4 },
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    if (argc < 2 || qEnvironmentVariableIsEmpty("SERIALS_HOME"))
        return fail("usage: SERIALS_HOME=<new folder> department_screenshots <output folder>");
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The settings go into the home folder before LIB_StartUp runs, and every database call has to
    // come after that start-up.
    if (!LIB_WriteScreenShotHome(qEnvironmentVariable("SERIALS_HOME")))
        return fail("cannot write the settings file");
    // Lives until main returns, so it is in place during start-up and while both windows are
    // driven.
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    for (const char *sql : kRows)
        if (LIB_DB_Execute(QString::fromUtf8(sql)) != 0)
            return fail("cannot add the rows of the screenshots");
    // The four texts go in with one arg call, so a marker inside one is not filled by another;
    // price, old and new copies then take %5, %6 and %7 in turn. The first row ends in 480, 2, 3.
    // Texts are quoted as they stand, so a row of kDept must hold no apostrophe.
    for (const ShotRow &r : kDept)
        if (LIB_DB_Execute(
                QStringLiteral("INSERT INTO m_peri_asord_dept (publ_code, peri_ord_year, location, asord_no, "
                               "m_title, m_isbn, publ_freq, peri_year_price, old_qty, new_qty) VALUES "
                               "('102', '202601', '%1', '%2', '%3', '%4', '月刊', %5, %6, %7)")
                    .arg(QString::fromUtf8(r.place), QString::fromUtf8(r.no), QString::fromUtf8(r.title),
                        QString::fromUtf8(r.issn))
                    .arg(r.price)
                    .arg(r.oldQty)
                    .arg(r.newQty))
            != 0)
            return fail("cannot add the department rows");
    // Set before the code tables are loaded and the window is built, so both run with a user in
    // place.
    g_strUserNo = QStringLiteral("SUPR");
    if (intLoadCodeTables() != 0)
        return fail("cannot load the code tables");

    auto *w = new frmCataDepartIn;
    w->show();
    w->sstBack->setCurrentIndex(1);
    w->cmdView->click();
    // one row's copies corrected and not saved yet: drawn red
    w->spdTotal->setText(frmCataDepartIn::kTotalNew, 4, QStringLiteral("3"));
    // Sent by hand with the column and row just written, so that the listeners treat the new text
    // as an edit.
    emit w->spdTotal->changed(frmCataDepartIn::kTotalNew, 4);
    bool ok = LIB_SaveScreenShot(w, out.filePath(QStringLiteral("department-import-overview.png")));

    frmCataDepartInSetting dlg(w, nullptr);
    dlg.show();
    dlg.cboSubscriber->setCurrentIndex(dlg.cboSubscriber->findText(QStringLiteral("东区阅览室")));
    dlg.cmdAdd->click();
    dlg.trvSettings->setCurrentItem(dlg.trvSettings->topLevelItem(0));
    // Each name is looked up again after the previous click, so no item pointer is kept across a
    // change of the list. L02 is left out and stays unassigned.
    for (const char *name : { "东区阅览室", "过刊库" }) {
        const auto found = dlg.lstLoca->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        if (found.isEmpty())
            return fail("a place is missing from the list");
        dlg.lstLoca->setCurrentItem(found[0]);
        dlg.cmdLeft->click();
    }
    // The save stands before "&& ok" so that the second picture is still written when the first
    // failed; the other way round it would be skipped.
    ok = LIB_SaveScreenShot(&dlg, out.filePath(QStringLiteral("department-setting.png"))) && ok;
    delete w;
    return ok ? 0 : 1;
}
