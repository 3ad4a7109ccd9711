// The suite's operation log and the workers' workload, each written by its procedure
// inside the caller's transaction and stamped with the server's clock.

#include "server/Catalog.h"
#include "server/ServerClock.h"

#include <algorithm>
#include <cmath>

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

    // xt_log_detl_rows(log code, worker, station, location name, rows): a row of LOG_DETL
    // for every six texts of rows (a list: record number, property number, certificate
    // number, data 1, data 2, data 3, then the next row's), all stamped with one reading of
    // the server's clock taken by the statement that writes them. A long list goes in by
    // blocks, together or not at all.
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
        QStringList columns { QStringLiteral("LOG_DATE"), QStringLiteral("LOG_TIME") };
        for (const char *c : kLogColumns)
            columns << QLatin1String(c);
        QVariantList fixed;
        for (int i = 0; i < kFixed; ++i)
            fixed << cutToColumn(*logTable().findColumn(columns.at(2 + i)), call.args.value(i));
        const QString now = serverNowExpression(call.db.engine());
        const QString head = QStringLiteral("INSERT INTO LOG_DETL (%1) SELECT substr(c.now, 1, 10), "
                                            "substr(c.now, 11, 8), v.* FROM (SELECT %2 AS now) c CROSS JOIN "
                                            "(VALUES ")
                                 .arg(columns.join(u','), now);
        const auto insertAll = [&] {
            for (qsizetype first = 0; first < rows; first += kRowsPerInsert) {
                const qsizetype end = std::min(rows, first + kRowsPerInsert);
                QString sql = head;
                QVariantList values;
                values.reserve((end - first) * (kFixed + kPerRow));
                for (qsizetype r = first; r < end; ++r) {
                    sql += r > first ? QStringLiteral(",(?,?,?,?,?,?,?,?,?,?)")
                                     : QStringLiteral("(?,?,?,?,?,?,?,?,?,?)");
                    values += fixed;
                    for (int k = 0; k < kPerRow; ++k)
                        values << cutToColumn(*logTable().findColumn(columns.at(2 + kFixed + k)),
                            texts.at(r * kPerRow + k).isEmpty() ? QVariant()
                                                                : QVariant(texts.at(r * kPerRow + k)));
                }
                if (!call.exec(sql + QStringLiteral(") v"), values))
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
