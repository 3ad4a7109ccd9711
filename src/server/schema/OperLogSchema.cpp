// The suite's operation log and the workers' workload, each written by its procedure
// inside the caller's transaction and stamped with the server's clock.

#include "server/Catalog.h"
#include "server/ServerClock.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace server {

namespace {

    const TableDef &logTable()
    {
        static const TableDef t = TableDef(QStringLiteral("LOG_DETL"))
                                      .text(QStringLiteral("LOG_DATE"), 10)
                                      .notNull()
                                      .text(QStringLiteral("LOG_TIME"), 8)
                                      .notNull()
                                      .text(QStringLiteral("LOG_TYPE"), 5)
                                      .notNull()
                                      .text(QStringLiteral("WKR_NO"), 20)
                                      .text(QStringLiteral("COMPUTER"), 100)
                                      .text(QStringLiteral("LOCATION_NAME"), 100)
                                      .text(QStringLiteral("MARC_REC_NO"), 100)
                                      .text(QStringLiteral("PROP_NO"), 100)
                                      .text(QStringLiteral("CERT_ID"), 100)
                                      .text(QStringLiteral("DATA1"), 1000)
                                      .text(QStringLiteral("DATA2"), 1000)
                                      .text(QStringLiteral("DATA3"), 1000)
                                      .index(QStringLiteral("IDX_LOG_DETL_DATE"),
                                          { QStringLiteral("LOG_DATE"), QStringLiteral("LOG_TIME") });
        return t;
    }

    // Columns of LOG_DETL in the order of the procedure's arguments.
    const char *const kLogColumns[] = { "LOG_TYPE", "WKR_NO", "COMPUTER", "LOCATION_NAME", "MARC_REC_NO",
        "PROP_NO", "CERT_ID", "DATA1", "DATA2", "DATA3" };

    // xt_log_detl(log code, worker, station, location name, record number, property
    // number, certificate number, data 1, data 2, data 3): one row of LOG_DETL.
    bool writeOperLog(ProcContext &call)
    {
        const QString now = serverNow(call.db);
        if (now.size() < 18)
            return call.fail(20001, QStringLiteral("the server date is not available"));
        // A text longer than its column (a station name from the environment) is cut, so
        // that the row of a refused login is written whatever it carries.
        QStringList columns { QStringLiteral("LOG_DATE"), QStringLiteral("LOG_TIME") };
        QVariantList values { now.left(10), now.right(8) };
        for (int i = 0; i < 10; ++i) {
            columns << QLatin1String(kLogColumns[i]);
            values << cutToColumn(*logTable().findColumn(columns.last()), call.args.value(i));
        }
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        return call.exec(
            QStringLiteral("INSERT INTO LOG_DETL (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
            values);
    }

    // The columns a log row's texts go to, in the order of xt_log_detl_rows' arguments: the four
    // fixed ones, then the six of each row.
    struct LogColumns
    {
        QStringList Names; // LOG_DATE, LOG_TIME, then these
        const ColumnDef *Defs[10] = {};
    };
    const LogColumns &logColumns()
    {
        static const LogColumns columns = [] {
            LogColumns c;
            c.Names << QStringLiteral("LOG_DATE") << QStringLiteral("LOG_TIME");
            for (int i = 0; i < 10; ++i) {
                c.Names << QLatin1String(kLogColumns[i]);
                c.Defs[i] = logTable().findColumn(c.Names.last());
            }
            return c;
        }();
        return columns;
    }

    // xt_log_detl_rows(log code, worker, station, location name, rows): a row of LOG_DETL
    // for every six texts of rows (a list: record number, property number, certificate
    // number, data 1, data 2, data 3, then the next row's), all stamped with one reading of
    // the server's clock taken by the statement that writes them; an empty text is NULL, a
    // text longer than its column cut to it. On a server one statement binding each of the
    // six columns as an array; on SQLite a long list goes in by blocks, together or not at all.
    bool writeOperLogRows(ProcContext &call)
    {
        constexpr int kFixed = 4, kPerRow = 6;
        constexpr qsizetype kRowsPerInsert = 500;
        const QStringList texts = call.args.value(kFixed).toStringList();
        if (texts.size() % kPerRow != 0)
            return call.fail(20002, QStringLiteral("log rows come six texts a row"));
        const qsizetype rows = texts.size() / kPerRow;
        if (rows == 0)
            return true;
        const LogColumns &columns = logColumns();
        QVariantList fixed;
        for (int i = 0; i < kFixed; ++i)
            fixed << cutToColumn(*columns.Defs[i], call.args.value(i));
        // the texts as they are stored: the few longer than their column cut, kept here
        QStringList stored = texts;
        for (qsizetype t = 0; t < stored.size(); ++t) {
            const ColumnDef &c = *columns.Defs[kFixed + t % kPerRow];
            if (c.size > 0 && stored.at(t).size() > c.size)
                stored[t] = cutToColumn(c, stored.at(t)).toString();
        }
        const QString head = QStringLiteral("INSERT INTO LOG_DETL (%1) SELECT substr(c.now, 1, 10), "
                                            "substr(c.now, 11, 8), ")
                                 .arg(columns.Names.join(u','));
        const QString now = QStringLiteral(" FROM (SELECT %1 AS now) c CROSS JOIN ")
                                .arg(serverNowExpression(call.db.engine()));
        if (call.db.engine() == platform::Engine::PostgreSQL) {
            QStringList byColumn[kPerRow];
            for (auto &column : byColumn)
                column.reserve(rows);
            for (qsizetype t = 0; t < stored.size(); ++t)
                byColumn[t % kPerRow] << stored.at(t);
            QVariantList values = fixed;
            for (const QStringList &column : byColumn)
                values << platform::textListValue(column, platform::Engine::PostgreSQL);
            return call.exec(head
                    + QStringLiteral("?, ?, ?, ?, NULLIF(v.t1, ''), NULLIF(v.t2, ''), NULLIF(v.t3, ''), "
                                     "NULLIF(v.t4, ''), NULLIF(v.t5, ''), NULLIF(v.t6, '')")
                    + now
                    + QStringLiteral("unnest(CAST(? AS varchar[]), CAST(? AS varchar[]), CAST(? AS varchar[]), "
                                     "CAST(? AS varchar[]), CAST(? AS varchar[]), CAST(? AS varchar[])) AS v "
                                     "(t1, t2, t3, t4, t5, t6)"),
                values);
        }
        // the fixed values bound once, the rows' texts as they are
        std::vector<QStringView> views(stored.cbegin(), stored.cend());
        const auto insertAll = [&] {
            for (qsizetype first = 0; first < rows; first += kRowsPerInsert) {
                const qsizetype end = std::min(rows, first + kRowsPerInsert);
                QString sql = head + QStringLiteral("f.*, v.*") + now
                    + QStringLiteral("(SELECT ? AS f1, ? AS f2, ? AS f3, ? AS f4) f CROSS JOIN (VALUES ");
                for (qsizetype r = first; r < end; ++r)
                    sql += r > first ? QStringLiteral(",(?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?)");
                const std::span<const QStringView> block(views.data() + first * kPerRow, (end - first) * kPerRow);
                if (!call.db.execute(sql + QStringLiteral(") v"), fixed, block))
                    return false;
            }
            return true;
        };
        return rows <= kRowsPerInsert ? insertAll() : call.db.atomically(insertAll);
    }

    // XT_wkr_job_qty(job code, worker, titles, copies, amount): adds to the day's row of
    // the worker and job, or starts it. One statement, so two stations adding at once
    // both count; it takes the day from the server's clock itself, so that it needs no
    // answer and goes out with what follows it.
    bool addWorkQty(ProcContext &call)
    {
        const double amount = std::round(call.number(4) * 100.0) / 100.0;
        return call.exec(
            QStringLiteral(
                "INSERT INTO wkr_job_qty (wkr_no_f,job_type,oper_date,kind,volume,amount) "
                "VALUES (?,?,substr(%1, 1, 10),?,?,?) ON CONFLICT (wkr_no_f,job_type,oper_date) DO "
                "UPDATE SET kind=wkr_job_qty.kind+excluded.kind, "
                "volume=wkr_job_qty.volume+excluded.volume, "
                "amount=round(wkr_job_qty.amount+excluded.amount,2)")
                .arg(serverNowExpression(call.db.engine())),
            { call.args.value(1), call.args.value(0), qlonglong(std::llround(call.number(2))),
                qlonglong(std::llround(call.number(3))), amount });
    }

} // namespace

void addOperLogSchema(Catalog &c)
{
    c.step(1070, QStringLiteral("operation log and workload: LOG_DETL, wkr_job_qty"))
        .table(logTable())
        .table(
            TableDef(QStringLiteral("wkr_job_qty"))
                .text(QStringLiteral("wkr_no_f"), 20)
                .notNull()
                .text(QStringLiteral("job_type"), 5)
                .notNull()
                .text(QStringLiteral("oper_date"), 10)
                .notNull()
                .integer(QStringLiteral("kind"))
                .notNull()
                .defaultTo(QStringLiteral("0"))
                .integer(QStringLiteral("volume"))
                .notNull()
                .defaultTo(QStringLiteral("0"))
                .number(QStringLiteral("amount"), 16, 2)
                .notNull()
                .defaultTo(QStringLiteral("0"))
                .primaryKey(QStringLiteral("PK_WKR_JOB_QTY"),
                    { QStringLiteral("wkr_no_f"), QStringLiteral("job_type"), QStringLiteral("oper_date") }));
    c.procedure(QStringLiteral("xt_log_detl"), 10, writeOperLog);
    c.procedure(QStringLiteral("xt_log_detl_rows"), 5, writeOperLogRows, true);
    c.procedure(QStringLiteral("XT_wkr_job_qty"), 5, addWorkQty, true);
}

} // namespace server
