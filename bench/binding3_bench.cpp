// The binding window's look-ups on a library's binding (BindingBenchData.h): 2,000 order lines
// (or the number given as the first argument) of fifteen issues, each received with two copies
// at five places, 300,000 copies, and 100,000 bound volumes. Measures, from the click to the
// rows shown, the empty search of 查询合订本 listing every volume of every binder (limit 1 s),
// and the rule-binding plan of 50 picked title rows of one place, one volume of twelve issues
// in two copies each, until "规则方式装订清单" is up with its rows (limit 1 s); as the median
// and slowest of the runs, with the statements sent; on SQLite (a file in /tmp) and on each
// PostgreSQL server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "BindingBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "binding/BoundSearch.h"
#include "binding/frmOldBind.h"
#include "binding/frmOldBindList.h"
#include "binding/frmOldBindSearch.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

using namespace benchtiming;
using namespace bindingbench;

constexpr int kRuns = 5;
constexpr int kPicked = 50;

void report(const char *engine, const char *what, Spread &s, double limit)
{
    benchsession::report(engine, what, s, limit, 56);
}

// The binding window searched at the first place for the year, its first kPicked title rows
// picked.
void pickTitles(frmOldBind &w)
{
    const QString place = checkinbench::benchPlace(0);
    int at = -1;
    for (int r = 0; r < w.m_varDisLoca.rowCount && at < 0; ++r)
        if (w.m_varDisLoca.text(0, r) == place)
            at = r + 1;
    must(at > 0, "place in the list");
    w.lstLoca->clearSelection();
    w.lstLoca->item(at)->setSelected(true);
    DockCommand *year = w.tool("cmbYear");
    year->setListIndex(year->comboBox()->findText(g_volume.OrdYear.left(4)));
    DockCommand *keep = w.tool("cmbKeep");
    keep->setListIndex(keep->comboBox()->findText(QStringLiteral("否")));
    w.cmbBindNum->setCurrentIndex(0);
    w.subSearchBindable();
    w.spdSingle->setActiveSheet(1);
    w.spdSingle_SheetChanged(1);
    w.spdSingle->setSheet(1);
    must(w.spdSingle->maxRows() >= kPicked, "title rows");
    for (int r = 1; r <= kPicked; ++r)
        w.spdSingle->setRowSelected(r, true);
    w.spdSingle->setActiveCell(2, 1);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %d lines, %lld issues, %lld copies, %d volumes filled in %.1f s\n", engine,
        g_volume.Lines, g_volume.issues(), g_volume.copies(), kOldVolumes, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    benchsession::useCheckInSearchPaths();
    g_blnBindYear = true;
    g_strCustomVol = QStringLiteral("卷");
    g_strCustomNo = QStringLiteral("期");
    g_strPosition = QStringLiteral("1");
    platform::MessageBoxAnswerer boxes;
    LIB_UserSettings()->remove(QStringLiteral("OldBind"));
    frmOldBind w;
    must(w.intLoad() == 0, "window");
    w.resize(1400, 900);
    w.show();
    QCoreApplication::processEvents();

    Spread listing;
    qint64 statements = 0;
    for (int r = 0; r < kRuns; ++r) {
        frmOldBindSearch d(&w);
        d.Form_Load();
        d.show();
        QCoreApplication::processEvents();
        const qint64 before = g_objOraDB->engineCalls();
        QElapsedTimer t;
        t.start();
        d.cmdSearch->click();
        QCoreApplication::processEvents();
        listing.add(msSince(t));
        statements = g_objOraDB->engineCalls() - before;
        if (d.spdBind->maxRows() != kOldVolumes)
            qFatal("%d volumes listed", d.spdBind->maxRows());
    }
    report(engine, "every bound volume listed by an empty search", listing, 1000);
    Spread statement, shown;
    for (int r = 0; r < kRuns; ++r) {
        DbTexts rows;
        QElapsedTimer t;
        t.start();
        must(intSearchBound(BoundSearchArgs {}, rows) == 0, "statement");
        statement.add(msSince(t));
        frmOldBindSearch d(&w);
        d.show();
        QCoreApplication::processEvents();
        t.start();
        d.showRows(rows);
        QCoreApplication::processEvents();
        shown.add(msSince(t));
    }
    report(engine, "of that the statement read into its table", statement, 1000);
    report(engine, "and the rows put into the grid", shown, 1000);
    std::printf("%-10s statements of the bound-volume search: %lld\n", engine, statements);

    pickTitles(w);
    Spread planning;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer t;
        int rows = -1;
        double ms = 0;
        std::function<void()> whenUp = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *l = modal && modal->objectName() == QLatin1String("frmOldBindList")
                ? static_cast<frmOldBindList *>(modal)
                : nullptr;
            if (!l) {
                QTimer::singleShot(0, whenUp);
                return;
            }
            ms = msSince(t);
            rows = l->spdBindList->maxRows();
            l->close();
        };
        QTimer::singleShot(0, whenUp);
        const qint64 before = g_objOraDB->engineCalls();
        t.start();
        w.dsSingle_CommandClick(QStringLiteral("cmdRuleList"));
        statements = g_objOraDB->engineCalls() - before;
        planning.add(ms);
        if (rows != kPicked * 2)
            qFatal("%d plan rows", rows);
    }
    report(engine, "plan of 50 title rows shown (100 rows)", planning, 1000);
    std::printf("%-10s statements of the plan: %lld\n", engine, statements);
    if (!boxes.texts().isEmpty())
        std::printf("%-10s boxes: %s\n", engine, qPrintable(boxes.texts().join(u'|')));
    std::fflush(stdout);
    w.close();
    QCoreApplication::processEvents();
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    g_volume.Lines = 2000;
    g_volume.IssuesPerLine = 15;
    g_volume.ReceivedIssues = 15;
    g_volume.PlacesPerSubscriber = 5;
    g_volume.Quota = 2;
    return benchsession::runProgram(
        argc, argv, QStringLiteral("binding3_bench"),
        [](const QString &n) { g_volume.Lines = std::max(200, n.toInt()); }, run);
}
