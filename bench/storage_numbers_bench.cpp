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

constexpr int kRuns = 10;
constexpr int kCallNos = 300000;
constexpr int kPool = 100000;
constexpr double kLimitMs = 300;

// i from 1 to n, the same text on both engines.
QString numbers(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) ").arg(n);
}

// Class c = (i-1)/5000, serial s = (i-1)%5000+1; class 0 gives every seventh serial to TQ.
const QString kCallNoOf
    = QStringLiteral("CASE WHEN (i-1)/5000=0 AND ((i-1)%5000+1)%7=0 THEN 'TQ/' || CAST((i-1)%5000+1 AS TEXT) "
                     "ELSE 'C' || CAST((i-1)/5000 AS TEXT) || '/' || CAST((i-1)%5000+1 AS TEXT) END");

void fill()
{
    exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,marc_type,m_title,m_author,m_publisher,"
                        "m_pub_year) ")
            + numbers(kCallNos)
            + QStringLiteral("SELECT 'M' || CAST(i AS TEXT), '11', 'C', '题名' || CAST(i AS TEXT), '作者' || "
                             "CAST(i%997 AS TEXT), '出版社', '2020' FROM n"),
        "records");
    exec(QStringLiteral("INSERT INTO call_no_lst (call_no,marc_rec_no,cls_id) ") + numbers(kCallNos)
            + QStringLiteral("SELECT ") + kCallNoOf + QStringLiteral(", 'M' || CAST(i AS TEXT), '1' FROM n"),
        "call numbers");
    exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,CALL_NO,MARC_REC_NO,BOOK_STAT_CODE) ")
            + numbers(kCallNos) + QStringLiteral("SELECT 'TS' || CAST(1000000+i AS TEXT), ") + kCallNoOf
            + QStringLiteral(", 'M' || CAST(i AS TEXT), '41' FROM n"),
        "property account");
    exec(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,SECTION_CODE,PROP_SERIAL,USE_DATE) ")
            + numbers(kPool)
            + QStringLiteral("SELECT '01', '001', CAST(1300000+i AS TEXT), '2020-01-01' FROM n"),
        "pool");
    exec(QStringLiteral("INSERT INTO max_number (class_type_code,class_type_name,prop_prefix) VALUES "
                        "('01','图书','TS')"),
        "category");
    exec(
        QStringLiteral("INSERT INTO section_max_number (section_code,class_type_code,MIN_PROP_NO,MAX_PROP_NO,"
                       "share_flag) ")
            + numbers(50)
            + QStringLiteral("SELECT substr(CAST(1000+i AS TEXT),2,3), '01', CAST(2000000+i*10000 AS TEXT), "
                             "CAST(2009999+i*10000 AS TEXT), '1' FROM n"),
        "sections");
    exec(QStringLiteral(
             "INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,max_serial) VALUES "
             "('11','1','C0',' ','5000')"),
        "class serial");
}

void loadCodes()
{
    must(LIB_DB_Select(QStringLiteral("SELECT cls_id, cls_name, marc_field FROM classifica_code WHERE "
                                      "code_use_flag='1' ORDER BY cls_id"),
             g_varClsScheme)
                == 0
            && LIB_DB_Select(
                   QStringLiteral("SELECT doc_type_code, doc_type_name, doc_type_prop FROM doc_type_code "
                                  "WHERE code_use_flag='1' ORDER BY doc_type_sort"),
                   g_varDocType)
                == 0,
        "code tables");
    g_varClsGroup = DbResult();
}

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
