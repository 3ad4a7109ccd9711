// Opens the subject navigation on a new embedded database in $SERIALS_HOME with a tree of
// disciplines over three levels and five serial titles, three of them assigned to one
// discipline, and saves into the folder given as the first argument the window with that
// discipline's titles and the hits of a title search. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/LoginState.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "withdrawal/frmOldDiscipline.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace screenshots;

namespace {

bool addRows()
{
    for (const char *sql :
        { "INSERT INTO discipline (dcp_code, dcp_name, use_flag, clc, slc) VALUES "
          "('01', '自然科学', '1', 'N,O,P,Q', ''), ('0101', '数学', '1', 'O1', '51'), "
          "('0102', '物理学', '0', 'O4', '53'), ('02', '社会科学', '1', 'C,D', ''), "
          "('0201', '图书馆学', '1', 'G25', '27'), ('020101', '图书馆管理', '1', 'G251~G259', ''), "
          "('0202', '出版', '0', 'G23', ''), ('03', '工程技术', '1', 'T', ''), "
          "('0301', '电气工程', '1', 'TM', ''), ('0302', '机械工程', '0', 'TH', '')" })
        if (!run(QString::fromUtf8(sql)))
            return false;
    int n = 0;
    for (const ShotTitle &t : shotTitles()) {
        const QString rec = QString::number(++n).rightJustified(10, u'0');
        if (!addTitleRecord(rec, t))
            return false;
        if (n <= 3
            && !run(QStringLiteral("INSERT INTO discipline_peri (dcp_code, marc_rec_no) VALUES ('0201', %1)")
                        .arg(q(rec))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ScreenShotRun shots(argc, argv);
    if (const int rc = shots.start("discipline_screenshots", addRows))
        return rc;
    const QDir &out = shots.out();
    if (intLoadCodeTables() != 0)
        return fail("cannot load the code tables");
    g_strUserNo = QStringLiteral("SUPR");
    g_udtOrdSearchPath[0] = { QStringLiteral("02"), QStringLiteral("题名"), 0 };
    g_udtOrdSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
    g_intOrdSearchPathCnt = 2;

    auto *w = new frmOldDiscipline;
    w->resize(1200, 720);
    w->show();
    QCoreApplication::processEvents();
    w->tvDiscipline->expandAll();
    for (QTreeWidgetItemIterator it(w->tvDiscipline); *it; ++it)
        if (frmOldDiscipline::keyOf(*it) == QLatin1String("S0201"))
            w->tvDiscipline->setCurrentItem(*it);
    LIB_SetGridCell(w->txtContent, QStringLiteral("中国"));
    w->cmdSearch->click();
    w->spdResult->setRowSelected(4, true);
    w->spdResult->setRowSelected(5, true);
    QCoreApplication::processEvents();
    int failed = 0;
    if (w->spdPeri->maxRows() != 3 || w->spdResult->maxRows() != 5)
        failed += fail("the lists do not hold the titles");
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOldDiscipline.png"))))
        ++failed;
    shots.reportBoxes();
    delete w;
    return failed;
}
