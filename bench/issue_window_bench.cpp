// The issue window on a library's check-in year: 5,000 order lines (or the number given as the
// first argument) of 20 expected issues each (100,000 issues, a tenth of them with one of ten
// attachment texts), a subscriber with 3 places on each line and every copy of every issue
// in (300,000 copies). Under the offscreen platform the window is opened on an issue of a
// line in the middle, as the check-in window's double-click opens it (the lists, the copies
// per place, the issue row, the counts, drawn), and on a new issue of that line, each as the
// median and slowest of 20 runs (limit 150 ms). On SQLite (a file in /tmp) and on each
// PostgreSQL server that BenchEngines.h finds; each engine's database is filled before the
// timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "CheckInBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "checkin/frmNewDetail.h"
#include "foundation/CodeTables.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace benchtiming;
using namespace checkinbench;

constexpr int kRuns = 20;
constexpr double kLimitMs = 150;

CheckInVolume g_volume;

void timeOpening(const char *engine, frmNewDetail &d, const char *what, const std::function<void()> &check)
{
    Spread spread;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer one;
        one.start();
        d.Form_Load();
        d.show();
        d.repaint();
        QCoreApplication::processEvents();
        spread.add(msSince(one));
        check();
        d.hide();
    }
    benchsession::report(engine, what, spread, kLimitMs);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const int target = g_volume.Lines / 2;
    const double filled = benchsession::connectAndFill(engine, s, [&] {
        benchsession::addDistributor();
        fillCheckInVolume(g_volume);
        exec(QStringLiteral("UPDATE m_peri_chk_vol SET attachment='随刊光盘'||substr(peri_id,10,1) WHERE "
                            "substr(peri_id,9,1)='0'"),
            "attachments");
    });
    std::printf("%-10s %d lines, %lld expected issues, %lld copies filled in %.1f s\n", engine,
        g_volume.Lines, g_volume.issues(), g_volume.copies(), filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");

    frmNewDetail d;
    const ChkLineKey line = benchLine(g_volume, target);
    d.m_strPublcode = line.PublCode;
    d.m_strPeriOrdYear = line.OrdYear;
    d.m_strAsordNo = line.AsordNo;
    d.m_strLocaCode = benchLocation(0);
    d.m_strTitle = benchTitle(target);
    d.m_strIssn = benchIssn(target);
    d.m_strMarcRecNo = benchRecNo(target);
    d.resize(880, 600);
    d.m_intType = 2;
    d.m_strPeriId = benchPeriId(g_volume, target, g_volume.IssuesPerLine / 2);
    const int places = g_volume.PlacesPerSubscriber;
    timeOpening(engine, d, "open an existing issue, 3 places, all copies in", [&] {
        d.spdItemInfo->setSheet(kCopiesSheet);
        if (d.spdItemInfo->maxRows() != places || d.copySheet().CheckedIn != places * g_volume.Quota
            || d.cmbPeriNo->count() != g_volume.IssuesPerLine || d.cmbAttachment->count() < 10)
            qFatal("the window shows %d places, %d copies, %d positions, %d attachments",
                d.spdItemInfo->maxRows(), d.copySheet().CheckedIn, d.cmbPeriNo->count(),
                d.cmbAttachment->count());
    });
    d.m_intType = 1;
    timeOpening(engine, d, "open a new issue of the line", [&] {
        if (d.cmbPeriNo->count() != g_volume.IssuesPerLine + 1)
            qFatal("the new issue has %d positions", d.cmbPeriNo->count());
    });
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(
        argc, argv, QStringLiteral("issue_window_bench"),
        [](const QString &n) { g_volume.Lines = std::max(10, n.toInt()); }, run);
}
