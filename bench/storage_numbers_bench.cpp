// The number dialogs of holdings storage on a library's holdings: 300,000 call numbers of 60
// classes with 5,000 serials each (class C0 leaves every seventh serial to another class, so
// it misses 714), one catalogue record and one property-account row per call number, 100,000
// serials of category 01 drawn and not yet stored, and 50 sections of the category.
// Measures, as the median and slowest of 10 runs (limit 300 ms each): the class dialog's
// search of class C0 with its missing numbers listed; the author-number dialog's list of
// class C5 (5,000 call numbers with their records, ordered by author number); a section saved
// unchanged with its checks under the lock. On SQLite (a file in /tmp) and on each PostgreSQL
// server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "StorageBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/CodeTables.h"
#include "foundation/LibDb.h"
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "storage/PropSectionData.h"
#include "storage/frmClsManAuthorModal.h"
#include "storage/frmClsManModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>

#include <cstdio>

namespace {

using namespace benchtiming;

using namespace storagebench;

constexpr int kRuns = 10;
constexpr double kLimitMs = 300;

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s filled in %.1f s (load %.2f)\n", engine, filled, loadAverage());
    loadCodes();
    g_intSubIdRep = 31;
    platform::MessageBoxAnswerer boxes;

    {
        Spread spread;
        frmClsManModal dialog;
        dialog.m_strLine = QStringLiteral("C0|11|1");
        dialog.show();
        QCoreApplication::processEvents();
        dialog.chkSearchMiss->setChecked(true);
        dialog.chkTop10->setChecked(false);
        for (int r = 0; r < kRuns; ++r) {
            QElapsedTimer t;
            t.start();
            dialog.cmdSearch->click();
            spread.add(msSince(t));
        }
        must(dialog.spdCallNoMiss->maxRows() == 714, "the missing numbers of C0");
        benchsession::report(engine, "class C0: serial row and its 714 missing numbers", spread, kLimitMs);
        dialog.hide();
    }
    {
        Spread spread;
        frmClsManAuthorModal dialog;
        LIB_SetGridCell(dialog.txtContent, QStringLiteral("C5/"));
        for (int r = 0; r < kRuns; ++r) {
            QElapsedTimer t;
            t.start();
            dialog.cmdSearch->click();
            spread.add(msSince(t));
        }
        must(dialog.vsfClass->rows() == 5001, "the call numbers of C5");
        must(dialog.vsfClass->textMatrix(2, 1) == QStringLiteral("C5/2"), "the order by author number");
        benchsession::report(engine, "class C5: 5,000 call numbers with their records", spread, kLimitMs);
    }
    {
        Spread spread;
        for (int r = 0; r < kRuns; ++r) {
            SectionRow row;
            bool found = false;
            must(intReadSection(QStringLiteral("025"), row, found) == 0 && found, "section 025");
            SectionEdit e;
            e.isNew = false;
            e.code = row.code;
            e.classCode = row.classCode;
            e.prefix = row.prefix;
            e.start = e.startAsRead = row.next;
            e.end = row.last;
            e.shared = true;
            e.remark = QStringLiteral("第%1次").arg(r);
            QString refusal;
            QElapsedTimer t;
            t.start();
            const int status = intSaveSection(e, refusal);
            spread.add(msSince(t));
            must(status == 0, qPrintable(refusal));
        }
        benchsession::report(engine, "section 025 saved with its checks", spread, kLimitMs);
    }
    must(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'\n')));
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("storage_numbers"), {}, run);
}
