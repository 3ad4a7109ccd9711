// Opens the three yearly order statistics on a new embedded database in $SERIALS_HOME with one
// order year of five titles, fills each grid and saves into the folder given as the first
// argument the list by class template (both tabs), the list per subscriber, the totals per
// place, and the custom-template dialog with three typed rows. Run it under an X server
// (xvfb-run).
#include "../support/ScreenShotRun.h"
#include "platform/SpdGrid.h"
#include "statistics/frmStatLoca.h"
#include "statistics/frmStatLocaAll.h"
#include "statistics/frmStatSort.h"
#include "statistics/frmTmpSetTemplate.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace screenshots;

namespace {

// Inserts the order year and returns false at the first failing statement, which start() receives
// as the result of its callback.
bool addRows()
{
    // The amounts have to agree across the tables. For 2-310, sub_amt is 2 copies at 96.6, so
    // 193.2, and for 1-1 it is 3 at 492, so 1476. Distribution splits the subscribed quantity: the
    // 2 copies of 2-180 for L1 go one each to D1 and D2. Call numbers TP3/12, G25/1 and O1/5 meet
    // the class entries TP, G and O1~O4, while Nature and 人民日报 have no call number.
    for (const char *sql :
        {
            "INSERT INTO location_lst (location, location_name) VALUES ('L1', '总馆期刊阅览室'), "
            "('L2', '分馆阅览室'), ('D1', '期刊库'), ('D2', '现刊阅览')",
            "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES ('Z1', "
            "'中央财政经费', '1')",
            "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1', '邮局'), ('P2', '图书进出口公司')",
            "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('P1', '1', 1), ('P2', '1', 2)",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year) VALUES ('P1', '202301'), ('P2', '202301')",
            "INSERT INTO marc (marc_rec_no, doc_type_code, lang_code, m_title, m_isbn) VALUES "
            "('1', '11', 'CHI', '计算机学报', '0254-4164'), ('2', '11', 'CHI', '中国图书馆学报', "
            "'1001-8867'), "
            "('3', '12', 'ENG', 'Nature', '0028-0836'), ('4', '11', 'CHI', '数学学报', '0583-1431'), "
            "('5', '11', 'CHI', '人民日报', '')",
            "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, kind_no, "
            "peri_total_price, fmt_asord_no, publ_freq) VALUES "
            "('P1', '202301', '2-180', '1', 'TP3', 360, '0002-0180', 'm'), "
            "('P1', '202301', '2-251', '2', 'G25', 180, '0002-0251', 'm'), "
            "('P2', '202301', '410B0001', '3', '5', 4580.5, '410B0001', 'w'), "
            "('P1', '202301', '2-310', '4', 'O1', 96.6, '0002-0310', 'm'), "
            "('P1', '202301', '1-1', '5', '', 492, '0001-0001', 'w')",
            "INSERT INTO m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty, remark) "
            "VALUES "
            "('P1', '202301', '2-180', 'L1', 2, ''), ('P1', '202301', '2-180', 'L2', 1, ''), "
            "('P1', '202301', '2-251', 'L1', 1, ''), ('P2', '202301', '410B0001', 'L1', 1, '航空版'), "
            "('P1', '202301', '2-310', 'L2', 2, ''), ('P1', '202301', '1-1', 'L1', 3, '')",
            "INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, fund_src_code, "
            "sub_qty, "
            "sub_amt) VALUES ('P1', '202301', '2-180', 'L1', 'Z1', 2, 720), ('P1', '202301', '2-180', 'L2', "
            "'Z1', 1, "
            "360), ('P1', '202301', '2-251', 'L1', 'Z1', 1, 180), ('P2', '202301', '410B0001', 'L1', 'Z1', "
            "1, 4580.5), "
            "('P1', '202301', '2-310', 'L2', 'Z1', 2, 193.2), ('P1', '202301', '1-1', 'L1', 'Z1', 3, 1476)",
            "INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
            "dist_qty) VALUES "
            "('P1', '202301', '2-180', 'L1', 'D1', 1), ('P1', '202301', '2-180', 'L1', 'D2', 1), "
            "('P1', '202301', '2-180', 'L2', 'D2', 1), ('P1', '202301', '2-251', 'L1', 'D1', 1), "
            "('P2', '202301', '410B0001', 'L1', 'D1', 1), ('P1', '202301', '2-310', 'L2', 'D2', 2), "
            "('P1', '202301', '1-1', 'L1', 'D2', 3)",
            "INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('TP3/12', '1', '1'), "
            "('G25/1', '2', '1'), ('O1/5', '4', '1')",
            "INSERT INTO stat_type_code (stat_type_code, stat_type_name) VALUES ('S1', '中图法期刊分类')",
            "INSERT INTO stat_type_detl (stat_type_code, sub_stat_code, sub_stat_name, code_use_flag) VALUES "
            "('S1', '01', '文化、科学、教育', '1'), ('S1', '02', '数理科学', '1'), ('S1', '03', '工业技术', "
            "'1')",
            "INSERT INTO stat_cls_comp (stat_type_code, sub_stat_code, cls_id, comp_cls) VALUES "
            "('S1', '01', '1', 'G'), ('S1', '02', '1', 'O1~O4'), ('S1', '03', '1', 'T_,TP')",
        })
        if (!run(QString::fromUtf8(sql)))
            return false;
    // Loaded after the inserts, so that the fund and class rows above are there to be read.
    return intLoadCodeTables() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    // addRows runs inside start(). A nonzero result ends the program here with that code.
    if (const int rc = shots.start("statistics_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    int failed = 0;
    // Events are processed before the picture so that the widget is laid out and painted. The
    // timer callback further down uses this same function, so a failure inside the dialog adds to
    // the same count.
    auto save = [&](QWidget *w, const char *name) {
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(w, out.filePath(QString::fromLatin1(name))))
            ++failed;
    };

    auto *sort = new frmStatSort;
    if (sort->intLoad() != 0)
        return fail("frmStatSort did not load");
    sort->resize(1000, 620);
    sort->show();
    sort->cmdPreview->click();
    save(sort, "frmStatSort.png");
    // Only the tab changes here. The second picture shows the other view of the preview already
    // run, without a second click on cmdPreview.
    sort->sstType->setCurrentIndex(1);
    save(sort, "frmStatSort_class.png");
    // the custom template: three rows typed, the dialog pictured, then cancelled
    QTimer::singleShot(0, [&] {
        // A zero timer fires only when an event loop next runs, so this body is queued now and
        // executes once cboTemplate_Click below has the dialog open. Queued after that call, it
        // would come too late to fill the dialog.
        frmTmpSetTemplate *d = frmTmpSetTemplate::loaded();
        // If the dialog never opened, the callback runs at some later event processing and finds
        // nothing. That counts as one failed picture instead of a crash.
        if (!d) {
            ++failed;
            return;
        }
        SpdGrid *g = d->spdTmpSetTemplate;
        // Two rows are added for three to be typed, which relies on the dialog starting with one
        // row of its own.
        d->cmdAdd_Click();
        d->cmdAdd_Click();
        const char *rows[][3] = { { "社会科学", "中图法", "A~K" }, { "自然科学", "中图法", "N~X" },
            { "社会科学", "科图法", "1~40" } };
        // The array counts from 0 and the grid from 1, and setText takes the column before the
        // row. For r = 0 and c = 2, "A~K" goes to column 3 of row 1.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                g->setText(c + 1, r + 1, QString::fromUtf8(rows[r][c]));
        save(d, "frmTmpSetTemplate.png");
        // Closes the dialog so that cboTemplate_Click can return and main can go on to the next
        // window.
        d->cmdCancel_Click();
    });
    // The custom template is the last entry of the list, so its index is taken from the count and
    // not written as a number.
    sort->cboTemplate->setCurrentIndex(sort->cboTemplate->count() - 1);
    // The handler is called directly because setting the index in code does not emit the activated
    // signal that a user's choice would.
    sort->cboTemplate_Click();

    auto *loca = new frmStatLoca;
    (void)loca->intLoad();
    loca->resize(1100, 560);
    loca->show();
    // The totals are run before the picture, since the grid is filled by this click and not by
    // show().
    loca->cmdTotal->click();
    save(loca, "frmStatLoca.png");

    auto *all = new frmStatLocaAll;
    (void)all->intLoad();
    all->resize(700, 460);
    all->show();
    // The option is chosen before cmdTotal, so that the totals are made with it.
    all->optLoca[1]->click();
    all->cmdTotal->click();
    save(all, "frmStatLocaAll.png");
    shots.reportBoxes();
    // Adds up failed saves and a dialog that was not found. The exit code is 0 only if none of
    // these happened.
    return failed;
}
