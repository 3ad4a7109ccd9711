// Opens the handover window on a new embedded database in $SERIALS_HOME with three sent
// titles whose copies were checked in at two places, some of them handed over already, and
// saves into the folder given as the first argument: the copies waiting on the first tab
// with two rows ticked, and the copies handed over on the second. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotHome.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/Startup.h"
#include "handover/frmNewTrans.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabBar>

#include <cstdio>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s %s\n", what, qPrintable(g_strErrDesc));
    return 1;
}

struct ShotTitle
{
    const char *no, *title, *issn, *label;
};

const ShotTitle kTitles[] = { { "2-251", "中国图书馆学报", "1001-8867", "G25/1" },
    { "82-13", "中国科学. 数学", "1674-7216", "O1/12" }, { "2-434", "中国期刊研究", "1005-1805", "G23/3" } };

QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

bool run(const QString &sql)
{
    if (LIB_DB_Execute(sql) == 0)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(sql.left(200)));
    return false;
}

bool addRows()
{
    for (const char *sql :
        { "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
            "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
            "VALUES "
            "('102', '202601', '2025-11-30', 'SUPR', '1')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    int n = 0, issue = 0;
    for (const ShotTitle &t : kTitles) {
        const QString rec = QString::number(++n).rightJustified(10, u'0');
        const QString no = QString::fromUtf8(t.no);
        if (!run(QStringLiteral(
                "INSERT INTO marc (marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,"
                "country_code,m_title,m_isbn,m_publisher,m_pub_year) VALUES (%1,'C','11','3','chi','CN',"
                "%2,%3,'科学出版社','2026')")
                     .arg(q(rec), q(QString::fromUtf8(t.title)), q(QString::fromUtf8(t.issn))))
            || !run(
                QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,"
                               "peri_ord_qty,ord_flag,new_ord_flag,end_ord_flag,kind_no,fmt_asord_no) VALUES "
                               "('102','202601',%1,%2,3,'1','1','0','G2',%1)")
                    .arg(q(no), q(rec)))
            || !run(QStringLiteral(
                "INSERT INTO m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty,"
                "chk_stat) VALUES ('102','202601',%1,'01',3,'1')")
                        .arg(q(no)))
            || !run(QStringLiteral(
                "INSERT INTO m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,dist_loca,"
                "dist_qty,label) VALUES ('102','202601',%1,'01','01',2,%2),('102','202601',%1,'01',"
                "'02',1,%2)")
                        .arg(q(no), q(QString::fromUtf8(t.label)))))
            return false;
        for (int m = 1; m <= 3; ++m) {
            const QString id = QString::number(++issue).rightJustified(10, u'0');
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,"
                    "cover_issue,cover_issue_total,carrier_code,publ_year,peri_no,finish_flag,peri_type,"
                    "attachment) VALUES ('%1','102','202601',%2,'52','%3','%4','001','2026',%3,'0','0',%5)")
                         .arg(id, q(no))
                         .arg(m)
                         .arg(280 + m)
                         .arg(q(m == 2 ? QStringLiteral("光盘1张") : QString()))))
                return false;
            // the first issue went over on the 10th; the others wait at both places
            const bool handed = m == 1;
            const QString state = handed ? QStringLiteral("'1'") : QStringLiteral("'0'");
            const QString conn = handed ? QStringLiteral("'2026-03-10'") : QStringLiteral("NULL");
            const QString chk = QStringLiteral("'2026-03-0%1 09:30:00'").arg(m + 2);
            if (!run(QStringLiteral(
                    "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat,chk_date,"
                    "wkr_no,conn_date) VALUES ('%1','01','01',1,%2,%3,'SUPR',%4),('%1','01','01',2,%2,%3,"
                    "'SUPR',%4),('%1','01','02',1,%2,%3,'SUPR',%4)")
                         .arg(id, state, chk, conn)))
                return false;
        }
    }
    return true;
}

// Names the locations 01 and 02 and reads the location lists again.
bool shotLocations()
{
    for (const char *sql : { "DELETE FROM location_lst WHERE location IN ('01', '02')",
             "INSERT INTO location_lst (location, location_name) VALUES ('01', '总馆'), ('02', "
             "'现刊阅览室')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    return intLoadCodeTables() == 0 && subLoadLocaList(-1) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    if (argc < 2 || qEnvironmentVariableIsEmpty("SERIALS_HOME"))
        return fail("usage: SERIALS_HOME=<new folder> handover_screenshots <output folder>");
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!LIB_WriteScreenShotHome(qEnvironmentVariable("SERIALS_HOME")))
        return fail("cannot write the settings file");
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    if (!addRows())
        return fail("cannot add the rows of the screenshots");
    g_strUserNo = QStringLiteral("SUPR");
    // the two locations by name, also as the subscriber editor's list
    if (!shotLocations())
        return fail("cannot name the locations");

    auto *w = new frmNewTrans;
    if (w->intLoad() != 0)
        return fail("the window did not load");
    w->resize(1260, 720);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    w->cmbYear->setCurrentIndex(w->cmbYear->findText(QStringLiteral("2026")));
    w->subSearchTrans();
    w->spdDetail->setValue(kTransTick, 1, 1);
    w->spdDetail->setValue(kTransTick, 3, 1);
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewTrans_waiting.png"))))
        ++failed;
    w->sstType->setCurrentIndex(kTransHanded);
    w->subSearchTrans();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmNewTrans_handed.png"))))
        ++failed;
    if (!answerer.texts().isEmpty())
        std::fprintf(stderr, "boxes: %s\n", qPrintable(answerer.texts().join(u'|')));
    delete w;
    return failed;
}
