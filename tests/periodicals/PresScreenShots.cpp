// Opens the partner-unit window and the gift and exchange window on a new embedded database in
// $SERIALS_HOME with three partner units and the items received from them, and saves into the
// folder given as the first argument the partner units with the first shown, and the gift
// window with a unit's undealt items listed and the first loaded into the editor.
// Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "periodicals/frmPresDept.h"
#include "periodicals/frmPresInDetail.h"
#include "periodicals/frmPresInList.h"
#include "periodicals/frmPresInTree.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

using namespace screenshots;

namespace {

// Adds the units before the items that name them by unit_code. The first statement that fails ends
// the loop, and false goes back to the caller.
bool addRows()
{
    // The four items belong to BJ01. With the flags read as in PresTestData.h, 0000000001 and
    // 0000000002 are undealt gifts, 0000000003 is a dealt gift (trans_flag '1') and 0000000004 an
    // undealt exchange (prsn_exch_prop '2'), so the unit has two undealt gifts to list.
    for (const char *sql :
        { "INSERT INTO prsn_exch_unit (unit_code, unit_name, country_code, contact, address, postcode, tele, "
          "email, inout_flag, remark) VALUES "
          "('BJ01', '国家图书馆', 'CN', '王明', '北京市中关村南大街33号', '100081', '010-88545114', "
          "'exchange@nlc.example', '2', '长期交换'), "
          "('SH02', '上海图书馆', 'CN', '李华', '上海市淮海中路1555号', '200031', '021-64455555', "
          "'gift@shl.example', '0', ''), "
          "('TK03', '东京大学附属图书馆', 'JP', '佐藤', '东京都文京区本乡7-3-1', '113-8654', "
          "'03-3812-2111', 'lib@tokyo.example', '1', '')",
            "INSERT INTO prsn_exch_detl (doc_id, unit_code, prsn_exch_prop, trans_flag, book_or_peri, title, "
            "isbn_issn, author, publ_year, country_code, lang_code, money_code, unit_price, vol_period, "
            "vol_qty, "
            "remark, create_date, resp_wkr) VALUES "
            "('0000000001', 'BJ01', '0', '0', '1', '国家图书馆学刊', '1009-3125', '国家图书馆出版社', "
            "'2026', "
            "'CN', 'CHI', '0001', 30, '2026年第1期', 2, '', '2026-03-02', 'SUPR'), "
            "('0000000002', 'BJ01', '0', '0', '1', '文献', '1000-0437', '国家图书馆出版社', '2026', 'CN', "
            "'CHI', '0001', 25, '2026年第1期', 1, '赠阅', '2026-03-02', 'SUPR'), "
            "('0000000003', 'BJ01', '0', '1', '1', '图书馆杂志', '1000-4254', '上海图书馆', '2025', 'CN', "
            "'CHI', '0001', 18, '2025年第12期', 1, '', '2025-12-20', 'SUPR'), "
            "('0000000004', 'BJ01', '2', '0', '1', '中国典籍与文化', '1004-3241', '中华书局', '2026', 'CN', "
            "'CHI', '0001', 20, '2026年第1期', 1, '', '2026-03-05', 'SUPR')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("periodicals_pres_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    // Loaded after start because the money list is selected from the database just set up. Zero
    // means success for the three calls, and || stops at the first that fails.
    if (intLoadCodeTables() != 0 || intInitQKBaseData() != 0
        || LIB_DB_Select(QStringLiteral("SELECT money_code, money_name FROM money_type ORDER BY money_code"),
               g_varCFMoney)
            != 0)
        return fail("cannot load the code tables");
    g_strUserNo = QStringLiteral("SUPR");
    // Counts the pictures that could not be saved and becomes the exit code: 0 if both were
    // written, 2 if neither. One failed save does not keep the other from being tried.
    int failed = 0;

    auto *d = new frmPresDept;
    d->show();
    // Layout and painting wait in the event queue after show(), so they have to be handled before
    // the picture is taken.
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(d, out.filePath(QStringLiteral("frmPresDept.png"))))
        ++failed;
    delete d;

    auto *w = new frmPresInList;
    w->resize(1260, 760);
    w->show();
    QCoreApplication::processEvents();
    frmPresInTree *pane = w->m_frmPresInTree;
    // The key is AA followed by the unit code: BJ01 gives AABJ01.
    QTreeWidgetItem *unit = pane->node(QStringLiteral("AABJ01"));
    if (!unit)
        return fail("the tree has no 国家图书馆 under 受赠");
    for (int i = 0; i < pane->trvYearTree->topLevelItemCount(); ++i)
        pane->trvYearTree->topLevelItem(i)->setExpanded(true);
    pane->trvYearTree->setCurrentItem(unit);
    // setCurrentItem moves the selection, but no mouse click happens here, so the click handler is
    // called directly.
    pane->trvYearTree_NodeClick(unit);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmPresInList.png"))))
        ++failed;
    shots.reportBoxes();
    delete w;
    return failed;
}
