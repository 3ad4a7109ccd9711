// The brief list of 100,000 catalogue records: the records' brief columns are written
// straight into a new SQLite database (a file in /tmp), then the list is read for all of
// them with a sub-select, and every record is looked up in it once, as a window showing
// each of its rows does. Prints the times; exits with 1 when reading the list takes a
// second or more.

#include <QSqlError> // before the database header, which needs it complete

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "marc/BriefList.h"
#include "platform/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kRecords = 100000;

void fill()
{
    if (LIB_DB_BeginTrans() < 0)
        qFatal("%s", qPrintable(g_strErrDesc));
    // One statement: the rows come from a recursive counter, with texts as long as real ones.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO marc (marc_rec_no,doc_type_code,marc_type,lang_code,country_code,m_call_no,m_title,"
        "m_author,m_publisher,m_pub_year,m_isbn,marc_use_flag) "
        "SELECT substr('0000000000' || i, -10),'11','C','chi','CN','G' || (i % 997) || '/' || i,"
        "'中国图书馆学报 第' || i || '卷 期刊编目与馆藏管理研究','中国图书馆学会 编','国家图书馆出版社',"
        "'' || (1950 + i % 70),'7-5013-' || i,'1' FROM n")
                            .arg(kRecords);
    if (LIB_DB_Execute(sql) < 0 || LIB_DB_Commit() < 0)
        qFatal("%s", qPrintable(g_strErrDesc));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ConnectSettings lite;
    lite.driver = QStringLiteral("QSQLITE");
    lite.database = QStringLiteral("/tmp/brief_list_bench_%1.db").arg(QCoreApplication::applicationPid());
    QFile::remove(lite.database);
    if (LIB_DB_ConnectTo(lite) < 0)
        qFatal("%s", qPrintable(g_strErrDesc));
    fill();

    QElapsedTimer t;
    t.start();
    subLoadBriefList(QStringLiteral("SELECT marc_rec_no FROM marc"), 0);
    const qint64 loadMs = t.elapsed();
    if (g_intRet < 0 || g_udtBriefList.size() != kRecords + 1)
        qFatal("the list holds %lld slots: %s", static_cast<long long>(g_udtBriefList.size()),
            qPrintable(g_strErrDesc));

    t.restart();
    qint64 found = 0;
    for (int i = 1; i <= kRecords; ++i) {
        const QString recNo = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        found += g_udtBriefList.at(intFindBrief(recNo)).RecNo == recNo ? 1 : 0;
    }
    const qint64 findMs = t.elapsed();

    std::printf("SQLite: brief list of %d records read in %lld ms; %lld of them found by number in %lld ms\n",
        kRecords, static_cast<long long>(loadMs), static_cast<long long>(found),
        static_cast<long long>(findMs));
    delete g_objOraDB;
    g_objOraDB = nullptr;
    QFile::remove(lite.database);
    return loadMs < 1000 ? 0 : 1;
}
