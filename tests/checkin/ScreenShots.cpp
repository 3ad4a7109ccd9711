// Opens the check-in window on a new embedded database in $SERIALS_HOME with five sent titles,
// their subscribers and a monthly title's twelve expected issues, half of them received, and
// saves into the folder given as the first argument: the window with a title list after a
// title search, and in MARC mode with the card sheet of the monthly title; the check-in
// parameters dialog of a monthly and of a daily title, filled in as a worker fills it; and the
// issue window on the title's January issue with its copies and its claims. Run it under an X
// server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "checkin/frmNewBatch.h"
#include "checkin/frmNewCheck.h"
#include "checkin/frmNewConfig.h"
#include "checkin/frmNewDetail.h"
#include "checkin/frmNewSearch.h"
#include "checkin/frmNewSubInfo.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "ordering/frmNewMarcFindSame.h"
#include "ordering/frmNewMarcSame.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

using namespace screenshots;

namespace {

bool addRows()
{
    for (const char *sql : { "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
             "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
             "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) VALUES "
             "('102', '202601', '2025-11-30', 'SUPR', '1')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    if (!addSentTitles())
        return false;
    // the monthly title's first subscriber is paid from two funds
    for (const char *sql : { "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES ('F1', '中央财政拨款', '1')",
             "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES ('F2', '学校自筹', '1')",
             "INSERT INTO sub_acct (location, fund_src_code, use_flag) VALUES ('01', 'F1', '0')",
             "INSERT INTO sub_acct (location, fund_src_code, use_flag) VALUES ('01', 'F2', '0')",
             "INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, fund_src_code, sub_qty, "
             "sub_amt, remark) VALUES ('102', '202601', '2-251', '01', 'F1', 1, 240, '年度订购')",
             "INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, fund_src_code, sub_qty, "
             "sub_amt, remark) VALUES ('102', '202601', '2-251', '01', 'F2', 1, 240, '')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    // book sizes, and a daily paper among the titles
    for (const char *sql : { "INSERT INTO book_size (book_size_code, book_size_name, code_use_flag) VALUES "
                             "('16', '16开', '1'), ('32', '32开', '1'), ('08', '大8开', '1')",
             "UPDATE m_peri_ord_detl SET publ_freq='a', qty_of_year=0 WHERE asord_no='4-120'",
             "UPDATE m_peri_ord_detl SET attachment='光盘' WHERE asord_no='82-13'",
             "UPDATE m_peri_chk_cfg SET color='深蓝', frame='精装' WHERE asord_no='82-13' AND location='01'" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    // the monthly title: twelve issues, January to June received at both places
    for (int m = 1; m <= 12; ++m) {
        const QString id = QString::number(m).rightJustified(10, u'0');
        const QString month = QString::number(m).rightJustified(2, u'0');
        if (!run(QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,"
                                "cover_issue_total,carrier_code,expect_date,aslack_date,publ_year,peri_no,finish_flag,peri_type) "
                                "VALUES ('%1','102','202601','2-251','52','%2','%3','001','2026-%4-10','2026-%4-25','2026',%2,'0','0')")
                     .arg(id)
                     .arg(m)
                     .arg(280 + m)
                     .arg(month)))
            return false;
        for (int c = 1; m <= 6 && c <= 2; ++c)
            if (!run(QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) VALUES "
                                    "('%1','01','%2',1,'0')")
                         .arg(id, c == 1 ? QStringLiteral("01") : QStringLiteral("02"))))
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("checkin_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    g_strUserNo = QStringLiteral("SUPR");
    // the two locations by name, also as the subscriber editor's list
    if (!nameLocations())
        return fail("cannot name the locations");
    useCheckInSearchPaths();

    auto *w = new frmNewCheck;
    if (w->intLoad() != 0)
        return fail("the window did not load");
    w->resize(1260, 760);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    w->dsMain->command(QStringLiteral("cmbContent"))->setToolText(QStringLiteral("中国"));
    w->subSearch(w->m_frmSearch->udtSearchArgs(0, QStringLiteral("中国")));
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewCheck_titles.png"))))
        ++failed;
    w->dsMain->command(QStringLiteral("cmbContent"))->setToolText(QStringLiteral("中国图书馆"));
    w->subSearch(w->m_frmSearch->udtSearchArgs(0, QStringLiteral("中国图书馆")));
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewCheck_cards.png"))))
        ++failed;
    // July to September picked and checked in at once: their cards come back "已到", still picked
    {
        SpdGrid *g = w->spdChkInfo;
        g->setSheet(kCardSheet);
        const int cols = std::max(1, g->maxCols());
        g->clearSelection();
        for (int i = 6; i <= 8; ++i)
            g->addSelBlock(i % cols + 1, i / cols + 1, i % cols + 1, i / cols + 1);
        w->subCheckAllItems(1);
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewCheck_checked_in.png"))))
            ++failed;
    }
    // the batch dialog as it opens on the monthly title, three issues typed, interleaved
    {
        frmNewBatch batch(w, w);
        batch.m_strPublcode = w->m_strCurPublCode;
        batch.m_strPeriOrdYear = w->m_strCurOrdYear;
        batch.m_strAsordNo = w->m_strCurAsordNo;
        batch.m_strLocaCode = w->m_strCurLocaCode;
        batch.m_strMarcRecNo = w->m_strMarcRecNo;
        (void)batch.intLoad();
        batch.txtQtyOfYear->setText(QStringLiteral("3"));
        batch.txtBegVol->setText(QStringLiteral("53"));
        batch.txtBegIssue->setText(QStringLiteral("1"));
        batch.cmbPeriNo1->setCurrentIndex(3);
        batch.cmbPeriNo2->setCurrentIndex(3);
        batch.show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&batch, out.filePath(QStringLiteral("frmNewBatch.png"))))
            ++failed;
    }
    // the issue window on January: place 01 takes 2 and holds 1, place 02 holds a copy handed
    // over; then its claims sheet with two claims
    {
        const bool rows
            = run(QStringLiteral("UPDATE m_peri_ord_dist_lst SET dist_qty=2 WHERE asord_no='2-251' AND location='01' "
                                 "AND dist_loca='01'"))
            && run(QStringLiteral("UPDATE m_peri_item SET chk_date='2026-01-12 09:30:00', wkr_no='SUPR' WHERE "
                                  "peri_id='0000000001'"))
            && run(QStringLiteral("UPDATE m_peri_item SET item_stat='1', conn_date='2026-01-20' WHERE "
                                  "peri_id='0000000001' AND dis_location='02'"))
            && run(QStringLiteral("INSERT INTO m_aslack_rec (peri_id,location,aslack_detl_date,aslack_detl_qty,remark,"
                                  "aslack_wkr) VALUES ('0000000001','01','2026-01-26',1,'','SUPR'),"
                                  "('0000000001','01','2026-02-25',1,'','SUPR')"));
        if (!rows)
            return fail("cannot add the issue window's rows");
        frmNewDetail detail(w);
        detail.m_intType = 2;
        detail.m_strPublcode = QStringLiteral("102");
        detail.m_strPeriOrdYear = QStringLiteral("202601");
        detail.m_strAsordNo = QStringLiteral("2-251");
        detail.m_strLocaCode = QStringLiteral("01");
        detail.m_strPeriId = QStringLiteral("0000000001");
        detail.m_strTitle = QString::fromUtf8(kShotTitles[0].title);
        detail.m_strIssn = QString::fromUtf8(kShotTitles[0].issn);
        detail.m_strMarcRecNo = QStringLiteral("0000000001");
        detail.Form_Load();
        detail.show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&detail, out.filePath(QStringLiteral("frmNewDetail_copies.png"))))
            ++failed;
        detail.spdItemInfo_SheetChanged(kCopiesSheet, kClaimsSheet);
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&detail, out.filePath(QStringLiteral("frmNewDetail_claims.png"))))
            ++failed;
    }
    // the picked title's record in the worksheet's simple view
    w->spdMarcInfo_Click(4, 1);
    if (!w->marcMode())
        w->dsMain->command(QStringLiteral("cmdSwitch"))->trigger();
    w->dsMain->command(QStringLiteral("cmdSimpMarc"))->trigger();
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewCheck_marc_simple.png"))))
        ++failed;
    // the subscriber editor on the monthly title's first subscriber: two fund lines, two places
    {
        frmNewSubInfo editor(w);
        editor.m_intType = 2;
        editor.m_strPublcode = QStringLiteral("102");
        editor.m_strPeriOrdYear = QStringLiteral("202601");
        editor.m_strAsordNo = QStringLiteral("2-251");
        editor.m_strLocaCode = QStringLiteral("01");
        editor.subLoad();
        editor.show();
        if (!LIB_SaveScreenShot(&editor, out.filePath(QStringLiteral("frmNewSubInfo.png"))))
            ++failed;
    }
    // the parameters dialog of a monthly title and of a daily paper, as a worker fills it in
    const struct
    {
        const char *no, *freq, *file, *vol, *issue, *total, *perVolume, *kept;
    } dialogs[] = { { "2-434", "f", "frmNewConfig_monthly.png", "33", "1", "385", "12", "12" },
        { "4-120", "a", "frmNewConfig_daily.png", "46", "1", "16801", "366", "31" } };
    for (const auto &d : dialogs) {
        frmNewConfig dlg(w);
        dlg.m_strPublcode = QStringLiteral("102");
        dlg.m_strPeriOrdYear = QStringLiteral("202601");
        dlg.m_strAsordNo = QString::fromUtf8(d.no);
        dlg.m_strLocaCode = QStringLiteral("01");
        dlg.m_strPublFreq = QString::fromLatin1(d.freq);
        dlg.m_intSubPeriQty = 2;
        if (dlg.intLoad() != 0)
            return fail("the parameters dialog did not load");
        dlg.txtBegVol->setText(QString::fromLatin1(d.vol));
        dlg.txtBegIssue->setText(QString::fromLatin1(d.issue));
        dlg.txtBegTotalIssue->setText(QString::fromLatin1(d.total));
        dlg.txtQtyOfVol->setText(QString::fromLatin1(d.perVolume));
        dlg.txtDaysOfAslack->setText(QStringLiteral("30"));
        dlg.txtAslackSecond->setText(QStringLiteral("20"));
        dlg.txtAslackThird->setText(QStringLiteral("15"));
        dlg.txtBindItemQty->setText(QStringLiteral("6"));
        dlg.txtBindCopyQty->setText(QStringLiteral("2"));
        dlg.txtIssueKeepQty->setText(QString::fromLatin1(d.kept));
        dlg.cmbAttachment->setEditText(QStringLiteral("光盘"));
        dlg.cmbColor->setEditText(QStringLiteral("深蓝"));
        dlg.cmbFrame->setEditText(QStringLiteral("精装"));
        dlg.show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&dlg, out.filePath(QString::fromLatin1(d.file))))
            ++failed;
    }
    // the duplicate search for the title's record: its titles as the key, the hits listed
    g_udtDupStrategy = { g_udtChkSearchPath[0], g_udtChkSearchPath[1] };
    g_intDupStrategyCnt = 2;
    g_strDupKey = QStringList { QStringLiteral("中国") + QChar(0x1F) + QStringLiteral("中国图书馆学报"),
        QStringLiteral("1001-8867") };
    {
        QString chosen;
        frmNewMarcFindSame dup(&chosen, w);
        dup.show();
        dup.chkOption[0]->click();
        dup.cmdFind->click();
        if (dup.lvMarc->topLevelItemCount() == 0)
            ++failed;
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&dup, out.filePath(QStringLiteral("frmNewMarcFindSame.png"))))
            ++failed;
    }
    // the merge window: the serials listed, the first the main record, two selected, the
    // second shown field by field
    {
        frmNewMarcSame merge;
        merge.resize(1260, 560);
        merge.show();
        QCoreApplication::processEvents();
        merge.cmdSearch_Click();
        if (merge.spdMarcInfo->maxRows() < 2)
            ++failed;
        merge.spdMarcInfo->setActiveCell(1, 1);
        merge.cmdMain_Click();
        merge.spdMarcInfo->setRowSelected(1, true);
        merge.spdMarcInfo->setRowSelected(2, true);
        merge.spdMarcInfo_Click(1, 2);
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&merge, out.filePath(QStringLiteral("frmNewMarcSame.png"))))
            ++failed;
    }
    shots.reportBoxes();
    delete w;
    return failed;
}
