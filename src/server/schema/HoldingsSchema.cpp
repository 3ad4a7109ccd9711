// The property account of the holdings: one row per stored copy or bound volume under its
// property number. Storing copies fills the rest of the row; what is here is what the
// operation-log search reads of a holding.

#include "server/Catalog.h"
#include "server/ServerClock.h"

#include <algorithm>

namespace server {

namespace {

    // Where a procedure's argument (counted from 0) goes.
    struct ArgColumn
    {
        const char *column;
        int arg;
        bool number = false;
    };

    // insert_indi_acct(prop no, batch, record, bind or subscription no, price, location, -, -,
    // call no, year, volume text, barcode, date, book status, date, -, -, worker, -, carrier,
    // acquisition mode, date and time, price, distribution place)
    const ArgColumn kAccountColumns[] = {
        { "PROP_NO", 0 },
        { "CHK_BATCH_NO", 1 },
        { "MARC_REC_NO", 2 },
        { "ASORD_NO", 3 },
        { "PRICE", 4, true },
        { "LOCATION", 5 },
        { "CALL_NO", 8 },
        { "YEAR", 9 },
        { "VOL_PERI", 10 },
        { "BAR_CODE", 11 },
        { "IN_DATE", 12 },
        { "BOOK_STAT_CODE", 13 },
        { "REC_FLAG_UPT_DATE", 14 },
        { "RESP_WKR", 17 },
        { "CARRIER_CODE", 19 },
        { "GET_MODE_CODE", 20 },
        { "DIS_LOCATION", 23 },
    };
    constexpr int kAccountArgs = 24;
    constexpr int kAccountArgsShort = 21; // the call of the binding window

    // insert_item(prop no, record, carrier, location, call no, barcode, book status, lending
    // state, year, volume text, price, date, loans, -, six texts, date, worker)
    const ArgColumn kItemColumns[] = {
        { "PROP_NO", 0 },
        { "MARC_REC_NO", 1 },
        { "CARRIER_CODE", 2 },
        { "LOCATION", 3 },
        { "CALL_NO", 4 },
        { "BAR_CODE", 5 },
        { "BOOK_STAT_CODE", 6 },
        { "BOOK_LEND_FLAG", 7 },
        { "YEAR", 8 },
        { "VOL_PERI", 9 },
        { "PRICE", 10, true },
        { "IN_DATE", 11 },
        { "TOTAL_CIRC_TIMES", 12, true },
        { "REC_FLAG_UPT_DATE", 20 },
        { "RESP_WKR", 21 },
    };
    constexpr int kItemArgs = 22;
    // What a change rewrites of an existing copy: never its lending state, loans or in-date.
    const char *const kItemChanged[] = { "MARC_REC_NO", "CARRIER_CODE", "LOCATION", "CALL_NO", "BAR_CODE",
        "BOOK_STAT_CODE", "YEAR", "VOL_PERI", "PRICE", "REC_FLAG_UPT_DATE", "RESP_WKR" };

    constexpr qsizetype kRowsPerStatement = 200;

    QVariant cell(const QVariantList &args, const ArgColumn &c)
    {
        const QVariant v = args.value(c.arg);
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return QVariant();
        return c.number ? QVariant(v.toDouble()) : QVariant(v.toString());
    }

    template <qsizetype N> QStringList columnNames(const ArgColumn (&columns)[N])
    {
        QStringList names;
        for (const ArgColumn &c : columns)
            names << QLatin1String(c.column);
        return names;
    }

    // The rows' values in blocks of one INSERT each.
    template <qsizetype N>
    bool insertRows(ProcContext &call, const QString &table, const ArgColumn (&columns)[N],
        const QList<QVariantList> &rows)
    {
        const QString head
            = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columnNames(columns).join(u','));
        const QString oneRow = u'(' + QStringList(int(N), QStringLiteral("?")).join(u',') + u')';
        for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
            const qsizetype to = std::min(rows.size(), from + kRowsPerStatement);
            QString sql = head;
            QVariantList values;
            for (qsizetype i = from; i < to; ++i) {
                sql += i > from ? u',' + oneRow : oneRow;
                for (const ArgColumn &c : columns)
                    values << cell(rows.at(i), c);
            }
            if (!call.exec(sql, values))
                return false;
        }
        return true;
    }

    // A call of the binding window leaves out the date and time, the second price and the
    // distribution place: the server's clock, the price and the location stand for them.
    bool accountArgs(ProcContext &call, QVariantList &args)
    {
        if (args.size() != kAccountArgs && args.size() != kAccountArgsShort)
            return call.fail(20301, QStringLiteral("insert_indi_acct takes 21 or 24 arguments"));
        if (args.size() == kAccountArgsShort) {
            const QString now = serverNow(call.db);
            if (now.size() < 18)
                return call.fail(20001, QStringLiteral("the server date is not available"));
            args << now << args.value(4) << args.value(5);
        }
        return true;
    }

    QList<QVariantList> rowsOf(const QVariant &list)
    {
        QList<QVariantList> rows;
        for (const QVariant &r : list.toList())
            rows << r.toList();
        return rows;
    }

    bool insertAccounts(ProcContext &call, QList<QVariantList> rows)
    {
        for (QVariantList &r : rows)
            if (!accountArgs(call, r))
                return false;
        return insertRows(call, QStringLiteral("INDI_ACCT"), kAccountColumns, rows);
    }

    bool insertItems(ProcContext &call, const QList<QVariantList> &rows)
    {
        for (const QVariantList &r : rows)
            if (r.size() != kItemArgs)
                return call.fail(20302, QStringLiteral("insert_item takes 22 arguments"));
        return insertRows(call, QStringLiteral("ITEM"), kItemColumns, rows);
    }

    // Each copy of the rows rewritten from its row, joined to it by property number.
    bool updateItems(ProcContext &call, const QList<QVariantList> &rows)
    {
        QStringList sets;
        int k = 2;
        for (const char *name : kItemChanged) {
            const auto at = std::find_if(std::begin(kItemColumns), std::end(kItemColumns),
                [name](const ArgColumn &c) { return qstrcmp(c.column, name) == 0; });
            const QString v = QStringLiteral("v.column%1").arg(k++);
            sets << QLatin1String(name) + u'='
                    + (at->number ? QStringLiteral("CAST(%1 AS numeric)").arg(v) : v);
        }
        const int width = int(std::size(kItemChanged)) + 1;
        const QString oneRow = u'(' + QStringList(width, QStringLiteral("?")).join(u',') + u')';
        for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
            const qsizetype to = std::min(rows.size(), from + kRowsPerStatement);
            QStringList list;
            QVariantList values;
            for (qsizetype i = from; i < to; ++i) {
                const QVariantList &r = rows.at(i);
                if (r.size() != kItemArgs)
                    return call.fail(20302, QStringLiteral("update01_item takes 22 arguments"));
                list << oneRow;
                values << cell(r, kItemColumns[0]);
                for (const char *name : kItemChanged)
                    for (const ArgColumn &c : kItemColumns)
                        if (qstrcmp(c.column, name) == 0)
                            values << cell(r, c);
            }
            if (!call.exec(QStringLiteral("UPDATE ITEM SET ") + sets.join(u',')
                        + QStringLiteral(" FROM (VALUES ") + list.join(u',')
                        + QStringLiteral(") AS v WHERE ITEM.PROP_NO=v.column1"),
                    values))
                return false;
        }
        return true;
    }

    // The holdings rows of the property numbers, their circulation copies with them.
    bool deleteAccounts(ProcContext &call, const QStringList &propNos)
    {
        for (qsizetype from = 0; from < propNos.size(); from += kRowsPerStatement) {
            const qsizetype to = std::min(propNos.size(), from + kRowsPerStatement);
            QVariantList values;
            for (qsizetype i = from; i < to; ++i)
                values << propNos.at(i);
            const QString in = QStringList(int(values.size()), QStringLiteral("?")).join(u',');
            if (!call.exec(QStringLiteral("DELETE FROM ITEM WHERE PROP_NO IN (%1)").arg(in), values)
                || !call.exec(QStringLiteral("DELETE FROM INDI_ACCT WHERE PROP_NO IN (%1)").arg(in), values))
                return false;
        }
        return true;
    }

    QVariantList argsOf(const ProcContext &call)
    {
        QVariantList a;
        for (const QVariant &v : call.args)
            a << v;
        return a;
    }

} // namespace

void addHoldingsSchema(Catalog &c)
{
    c.step(17001, QStringLiteral("property account: INDI_ACCT"))
        .table(TableDef(QStringLiteral("INDI_ACCT"))
                   .text(QStringLiteral("PROP_NO"), 20)
                   .notNull()
                   .text(QStringLiteral("CALL_NO"), 60)
                   .text(QStringLiteral("MARC_REC_NO"), 10)
                   .primaryKey(QStringLiteral("PK_INDI_ACCT"), { QStringLiteral("PROP_NO") }));

    // What the check-in window's holdings sheet shows of a title's copies, found by record.
    const QString holdings = QStringLiteral("INDI_ACCT");
    auto text = [](const char *name, int size) {
        return ColumnDef { QString::fromLatin1(name), ColType::Text, size, 0, false, {} };
    };
    c.step(17002, QStringLiteral("property account: the columns of the check-in holdings sheet"))
        .addColumn(holdings, text("BAR_CODE", 40))
        .addColumn(holdings, text("LOCATION", 20))
        .addColumn(holdings, text("DIS_LOCATION", 20))
        .addColumn(holdings, text("YEAR", 10))
        .addColumn(holdings, text("VOL_PERI", 60))
        .addColumn(holdings, text("BOOK_STAT_CODE", 2))
        .addColumn(holdings, { QStringLiteral("PRICE"), ColType::Number, 12, 2, false, {} })
        .addColumn(holdings, text("CARRIER_CODE", 10))
        .addColumn(holdings, text("IN_DATE", 19))
        .addColumn(holdings, text("REC_FLAG_UPT_DATE", 19))
        .addColumn(holdings, text("ATTACHMENT", 200))
        .addColumn(holdings, text("RESP_WKR", 20))
        .addColumn(holdings, text("REMARK", 200))
        .index(holdings, { QStringLiteral("IDX_INDI_ACCT_MARC_REC_NO"), { QStringLiteral("MARC_REC_NO") } })
        .index(holdings, { QStringLiteral("INDI_BARCODE_IDX"), { QStringLiteral("BAR_CODE") }, true });

    // The call numbers in use, shared with the book side: binding and the statistics read
    // them by record; storing copies registers new ones.
    c.step(17003, QStringLiteral("call numbers in use: call_no_lst"))
        .table(TableDef(QStringLiteral("call_no_lst"))
                   .text(QStringLiteral("call_no"), 40)
                   .notNull()
                   .text(QStringLiteral("marc_rec_no"), 10)
                   .text(QStringLiteral("cls_id"), 10)
                   .text(QStringLiteral("lend_grd"), 10)
                   .text(QStringLiteral("circ_type_code"), 10)
                   .primaryKey(QStringLiteral("PK_CALL_NO_LST"), { QStringLiteral("call_no") })
                   .index(QStringLiteral("IDX_CALL_NO_LST_MARC_REC_NO"), { QStringLiteral("marc_rec_no") }));

    // What storing writes of a holding besides the sheet columns: the bind number of a
    // bound volume or the subscription number of a single issue, the batch it came in with
    // and its acquisition mode. Deleting a bound volume finds its holdings by bind number.
    c.step(17004, QStringLiteral("property account: ASORD_NO, CHK_BATCH_NO, GET_MODE_CODE"))
        .addColumn(holdings, text("ASORD_NO", 20))
        .addColumn(holdings, text("CHK_BATCH_NO", 20))
        .addColumn(holdings, text("GET_MODE_CODE", 10))
        .index(holdings, { QStringLiteral("IDX_INDI_ACCT_ASORD_NO"), { QStringLiteral("ASORD_NO") } });

    // The circulation copy of a stored item, shared with the circulation side. Storing
    // fills the rest of its columns.
    c.step(17005, QStringLiteral("circulation copies: ITEM"))
        .table(TableDef(QStringLiteral("ITEM"))
                   .text(QStringLiteral("PROP_NO"), 20)
                   .notNull()
                   .text(QStringLiteral("BAR_CODE"), 40)
                   .text(QStringLiteral("MARC_REC_NO"), 10)
                   .primaryKey(QStringLiteral("PK_ITEM"), { QStringLiteral("PROP_NO") })
                   .index(QStringLiteral("IDX_ITEM_BAR_CODE"), { QStringLiteral("BAR_CODE") }));

    // What the author-number dialog shows of a record's copies: the batch a holding moved in
    // with, and a circulation copy's place, lending state and loan count.
    const QString items = QStringLiteral("ITEM");
    c.step(17006,
         QStringLiteral("property account: MOVE_BATCH; circulation copies: place, lending state, loans"))
        .addColumn(holdings, text("MOVE_BATCH", 20))
        .addColumn(items, text("LOCATION", 20))
        .addColumn(items, text("BOOK_LEND_FLAG", 1))
        .addColumn(items, { QStringLiteral("TOTAL_CIRC_TIMES"), ColType::Number, 10, 0, false, {} });

    // What storing writes of a circulation copy besides its place, lending state and loans.
    c.step(17030,
         QStringLiteral("circulation copies: call number, carrier, book status, year, volume, price, dates"))
        .addColumn(items, text("CALL_NO", 60))
        .addColumn(items, text("CARRIER_CODE", 10))
        .addColumn(items, text("BOOK_STAT_CODE", 2))
        .addColumn(items, text("YEAR", 10))
        .addColumn(items, text("VOL_PERI", 60))
        .addColumn(items, { QStringLiteral("PRICE"), ColType::Number, 12, 2, false, {} })
        .addColumn(items, text("IN_DATE", 19))
        .addColumn(items, text("REC_FLAG_UPT_DATE", 19))
        .addColumn(items, text("RESP_WKR", 20));
    // The stored items of a store batch are listed by batch.
    c.step(17031, QStringLiteral("property account: by store batch"))
        .index(
            holdings, { QStringLiteral("IDX_INDI_ACCT_CHK_BATCH_NO"), { QStringLiteral("CHK_BATCH_NO") } });
    // The current loans of the circulation side: a copy on loan cannot be removed.
    c.step(17032, QStringLiteral("current loans: lend_lst"))
        .table(TableDef(QStringLiteral("lend_lst"))
                   .text(QStringLiteral("prop_no"), 20)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_LEND_LST"), { QStringLiteral("prop_no") })
                   .foreignKey(QStringLiteral("LEND_LST_REF_ITEM"), { QStringLiteral("prop_no") },
                       QStringLiteral("ITEM"), { QStringLiteral("PROP_NO") }));

    // One row each; the *_rows forms take a list of such argument lists and write them by
    // blocks, so that a run of many items costs a few statements.
    c.procedureWithDefaults(QStringLiteral("insert_indi_acct"), kAccountArgsShort, kAccountArgs,
        [](ProcContext &call) { return insertAccounts(call, { argsOf(call) }); });
    c.procedure(QStringLiteral("insert_indi_acct_rows"), 1,
        [](ProcContext &call) { return insertAccounts(call, rowsOf(call.args.value(0))); });
    c.procedure(
        QStringLiteral("insert_item"), kItemArgs,
        [](ProcContext &call) { return insertItems(call, { argsOf(call) }); }, true);
    c.procedure(QStringLiteral("insert_item_rows"), 1,
        [](ProcContext &call) { return insertItems(call, rowsOf(call.args.value(0))); });
    c.procedure(
        QStringLiteral("update01_item"), kItemArgs,
        [](ProcContext &call) { return updateItems(call, { argsOf(call) }); }, true);
    c.procedure(QStringLiteral("update01_item_rows"), 1,
        [](ProcContext &call) { return updateItems(call, rowsOf(call.args.value(0))); });
    c.procedure(QStringLiteral("delete_indi_acct"), 1,
        [](ProcContext &call) { return deleteAccounts(call, { call.text(0) }); });
    c.procedure(QStringLiteral("delete_indi_acct_rows"), 1,
        [](ProcContext &call) { return deleteAccounts(call, call.args.value(0).toStringList()); });
}

} // namespace server
