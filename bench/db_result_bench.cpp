// Reading a large result through the database layer: 100,000 rows (or the number given as the
// first argument) of 16 columns shaped like a list of bound volumes (codes repeated row after
// row, a unique number, titles, NULL and blank-padded texts, whole and decimal numbers), read by
// one SELECT into the engine's result set (platform::Database::openResultSet), into the
// layer's result table (LIB_DB_Select) and into its columns of texts and numbers
// (LIB_DB_SelectTexts), each freed again; as the median and slowest of the runs, on SQLite (a file in /tmp)
// and on each PostgreSQL server that BenchEngines.h finds.

#include "BenchSession.h"

#include "foundation/LibDbManyRows.h"
#include "foundation/LibDbTexts.h"
#include "platform/Database.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 7;
int g_rows = 100000;

void fill()
{
    exec(QStringLiteral("CREATE TABLE bench_rows (k varchar(30) NOT NULL PRIMARY KEY, binder varchar(50), "
                        "batch varchar(20), title varchar(100), years varchar(20), vols varchar(100), "
                        "price numeric(14,2), call_no varchar(40), isbn varchar(100), qty integer, "
                        "size varchar(20), color varchar(40), frame varchar(40), bind_price numeric(12,2), "
                        "remark varchar(200), flag varchar(1))"),
        "table");
    const QStringList columns { "k", "binder", "batch", "title", "years", "vols", "price", "call_no", "isbn",
        "qty", "size", "color", "frame", "bind_price", "remark", "flag" };
    QList<QVariantList> rows;
    rows.reserve(g_rows);
    for (int r = 0; r < g_rows; ++r) {
        const QString batch = QStringLiteral("H%1").arg(r / 2000, 2, 10, QLatin1Char('0'));
        rows.append({ batch + QStringLiteral("%1").arg(r % 2000, 4, 10, QLatin1Char('0')),
            QStringLiteral("甲装订厂"), batch, QStringLiteral("中国图书馆学报 %1").arg(r % 500),
            QStringLiteral("2024"), QStringLiteral("%1卷1-12期").arg(1 + r % 40), 158.0 + (r % 7) * 0.25,
            r % 3 ? QVariant(QStringLiteral("F12/%1").arg(r % 97)) : QVariant(), QStringLiteral("2345-678X"),
            12, QStringLiteral("16开"), r % 5 ? QVariant() : QVariant(QStringLiteral("红 ")),
            QStringLiteral("精装"), 8.5, QVariant(), QString::number(r % 3) });
    }
    must(LIB_DB_BeginTrans() == 0, "begin");
    must(LIB_DB_InsertManyRows(QStringLiteral("bench_rows"), columns, rows) == 0, "rows");
    must(LIB_DB_Commit() == 0, "commit");
}

const QString kSelect
    = QStringLiteral("SELECT k,binder,batch,title,years,vols,price,call_no,isbn,qty,size,color,"
                     "frame,bind_price,remark,flag FROM bench_rows");

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    std::printf("%-10s %d rows of 16 columns filled in %.1f s\n", engine, g_rows, filled);
    Spread engineRows, engineFreed, table, dropped, texts, textsFreed;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer t;
        t.start();
        auto rs = g_objOraDB->openResultSet(kSelect);
        must(rs && rs->rowCount() == g_rows, "result set");
        engineRows.add(msSince(t));
        t.start();
        rs.reset();
        engineFreed.add(msSince(t));
        auto result = std::make_unique<DbResult>();
        t.start();
        must(LIB_DB_Select(kSelect, *result) == 0 && result->rowCount == g_rows, "result table");
        table.add(msSince(t));
        t.start();
        result.reset();
        dropped.add(msSince(t));
        auto columns = std::make_unique<DbTexts>();
        t.start();
        must(LIB_DB_SelectTexts(kSelect, *columns) == 0 && columns->rows == g_rows, "texts");
        texts.add(msSince(t));
        t.start();
        columns.reset();
        textsFreed.add(msSince(t));
    }
    benchsession::report(engine, "rows read into the engine's result set", engineRows, 1000);
    benchsession::report(engine, "the engine's result set freed", engineFreed, 1000);
    benchsession::report(engine, "rows read into the result table (LIB_DB_Select)", table, 1000);
    benchsession::report(engine, "the result table freed", dropped, 1000);
    benchsession::report(engine, "rows read into columns of texts (LIB_DB_SelectTexts)", texts, 1000);
    benchsession::report(engine, "the columns of texts freed", textsFreed, 1000);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(
        argc, argv, QStringLiteral("db_result_bench"),
        [](const QString &n) { g_rows = std::max(1000, n.toInt()); }, run);
}
