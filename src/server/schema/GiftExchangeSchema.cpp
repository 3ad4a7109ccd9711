// Gifts and exchange: the partner units and the serials received from them, with the
// procedures the partner-unit window and the received-item editor write through. A unit
// that received items name stays: the server refuses its deletion by the named key.

#include "platform/Database.h"
#include "server/Catalog.h"

#include <cmath>

namespace server {

namespace {

    // The table definitions and the foreign key share these names, but the SQL texts below spell
    // them out: a rename has to cover both.
    const QString kUnits = QStringLiteral("prsn_exch_unit");
    const QString kItems = QStringLiteral("prsn_exch_detl");
    const QString kUnitCode = QStringLiteral("unit_code");

    // The partner unit's columns, in the order of the procedures' arguments.
    const char *const kUnitColumns[] = { "unit_code", "unit_name", "country_code", "contact", "address",
        "postcode", "tele", "email", "fax", "url", "ftp", "acct_no", "repu_desc", "in_requ_remark",
        "out_requ_remark", "inout_flag", "remark" };
    // Matched to kUnitColumns by position: unit_code is 10 wide, unit_name 50, inout_flag 1. The
    // compiler does not compare the two lengths, and units() would read past the end of a shorter
    // width list, so a column is added to both at the same place.
    const int kUnitWidths[] = { 10, 50, 10, 20, 50, 10, 20, 50, 20, 50, 50, 40, 20, 20, 40, 1, 20 };
    // 17, which is also the argument count the insert and update procedures are registered with; a
    // new column changes what their callers must pass.
    constexpr int kUnitColumnCount = int(std::size(kUnitColumns));

    TableDef units()
    {
        TableDef t(kUnits);
        for (int i = 0; i < kUnitColumnCount; ++i) {
            t.text(QString::fromLatin1(kUnitColumns[i]), kUnitWidths[i]);
            // Applies to the column just added, so only the unit code, the key, is required.
            if (i == 0)
                t.notNull();
        }
        return t.primaryKey(QStringLiteral("PK_PRSN_EXCH_UNIT"), { kUnitCode });
    }

    // Only doc_id is required. An item may have no unit, and the foreign key does not check a NULL
    // unit_code; the rows carried over from the former table rely on this, as they come back
    // without one. The index on unit and doc_id finds a unit's items, also for the check made when
    // a unit is deleted.
    TableDef items()
    {
        return TableDef(kItems)
            .text(QStringLiteral("doc_id"), 10)
            .notNull()
            .text(kUnitCode, 10)
            .text(QStringLiteral("prsn_exch_prop"), 1)
            .text(QStringLiteral("trans_flag"), 1)
            .defaultTo(QStringLiteral("'0'"))
            .text(QStringLiteral("book_or_peri"), 1)
            .text(QStringLiteral("title"), 200)
            .text(QStringLiteral("isbn_issn"), 20)
            .text(QStringLiteral("author"), 100)
            .text(QStringLiteral("publ_year"), 4)
            .text(QStringLiteral("country_code"), 10)
            .text(QStringLiteral("lang_code"), 10)
            .text(QStringLiteral("money_code"), 10)
            .number(QStringLiteral("unit_price"), 12, 2)
            .text(QStringLiteral("vol_period"), 40)
            .number(QStringLiteral("vol_qty"), 6)
            .text(QStringLiteral("remark"), 255)
            .text(QStringLiteral("create_date"), 19)
            .text(QStringLiteral("resp_wkr"), 20)
            .primaryKey(QStringLiteral("PK_PRSN_EXCH_DETL"), { QStringLiteral("doc_id") })
            .foreignKey(QStringLiteral("PRSN_EXCH_DETL_REF_UNIT"), { kUnitCode }, kUnits)
            .index(QStringLiteral("IDX_PRSN_EXCH_DETL_UNIT"), { kUnitCode, QStringLiteral("doc_id") })
            .index(QStringLiteral("IDX_PRSN_EXCH_DETL_TITLE"), { QStringLiteral("title") })
            .index(QStringLiteral("IDX_PRSN_EXCH_DETL_ISSN"), { QStringLiteral("isbn_issn") });
    }

    // A numeric argument: NULL stays NULL; a number, or a text that reads as one (the batch
    // runs quote every argument), as a double; anything else is refused as the old server
    // refused it.
    bool numberArg(ProcContext &call, int i, QVariant &out)
    {
        const QVariant &arg = call.args.value(i);
        // NULL counts as success with a NULL result: insertItem stores it, updateItem keeps the
        // column's value. An empty text is not NULL here and is refused below.
        if (arg.isNull()) {
            out = QVariant();
            return true;
        }
        bool ok = true;
        // " 12.50 " gives 12.5; "1,5" and "12 pcs" leave ok false.
        const double v
            = arg.typeId() == QMetaType::QString ? arg.toString().trimmed().toDouble(&ok) : arg.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return call.fail(1722, QStringLiteral("invalid number"));
        out = v;
        return true;
    }

    // Starting at 0 gives the values of all 17 columns, starting at 1 the 16 after the unit code.
    QVariantList unitValues(const ProcContext &call, int from)
    {
        QVariantList values;
        for (int i = from; i < kUnitColumnCount; ++i)
            values << call.args.value(i);
        return values;
    }

    bool insertUnit(ProcContext &call)
    {
        QStringList cols;
        for (const char *c : kUnitColumns)
            cols << QString::fromLatin1(c);
        // Sixteen times "?," and a last "?" make 17 marks with no trailing comma.
        const QString marks = QStringLiteral("?,").repeated(kUnitColumnCount - 1) + u'?';
        return call.exec(
            QStringLiteral("INSERT INTO prsn_exch_unit (%1) VALUES (%2)").arg(cols.join(u','), marks),
            unitValues(call, 0));
    }

    // A NULL argument empties its column here, unlike in updateItem, so the caller passes the
    // whole unit each time. The unit code only selects the row and is never changed.
    bool updateUnit(ProcContext &call)
    {
        QStringList sets;
        for (int i = 1; i < kUnitColumnCount; ++i)
            sets << QString::fromLatin1(kUnitColumns[i]) + QStringLiteral("=?");
        QVariantList values = unitValues(call, 1);
        // The code goes last because its mark, in the WHERE, follows those of the SET list.
        values << call.args.value(0);
        return call.exec(
            QStringLiteral("UPDATE prsn_exch_unit SET %1 WHERE unit_code=?").arg(sets.join(u',')), values);
    }

    bool deleteUnit(ProcContext &call)
    {
        return call.exec(
            QStringLiteral("DELETE FROM prsn_exch_unit WHERE unit_code=?"), { call.args.value(0) });
    }

    // 1 doc_id, 2 unit, 3 -, 4 kind, 5 -, 6 title, 7 publisher, 8 ISSN, 9 year, 10 volume and
    // issue, 11 copies, 12 currency, 13 unit price, 14 country, 15 language, 16 date,
    // 17 worker, 18 remark, 19 book_or_peri, 20 trans_flag, 21 -.
    bool insertItem(ProcContext &call)
    {
        QVariant copies, price;
        // numberArg counts from 0, the list above from 1: 10 is argument 11, the copies, and 12 is
        // argument 13, the price. Both are read before the INSERT, so a bad number stores nothing.
        if (!numberArg(call, 10, copies) || !numberArg(call, 12, price))
            return false;
        const auto a = [&](int n) { return call.args.value(n - 1); };
        // The publisher, argument 7, is stored in the author column. A NULL trans_flag is stored
        // as NULL, since a column default only applies when the column is left out.
        return call.exec(
            QStringLiteral("INSERT INTO prsn_exch_detl (doc_id, unit_code, prsn_exch_prop, title, "
                           "author, isbn_issn, publ_year, vol_period, vol_qty, money_code, unit_price, "
                           "country_code, lang_code, create_date, resp_wkr, remark, book_or_peri, "
                           "trans_flag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            { a(1), a(2), a(4), a(6), a(7), a(8), a(9), a(10), copies, a(12), price, a(14), a(15), a(16),
                a(17), a(18), a(19), a(20) });
    }

    // The item named by argument 1 rewritten, its number becoming argument 2; a NULL
    // argument leaves its column as it is.
    bool updateItem(ProcContext &call)
    {
        QVariant copies, price;
        // The new number at argument 2 moves the later arguments: from the title on, each stands
        // one place further than in insertItem, so the copies are argument 12 and the price
        // argument 14.
        if (!numberArg(call, 11, copies) || !numberArg(call, 13, price))
            return false;
        const auto a = [&](int n) { return call.args.value(n - 1); };
        // an item another workstation deleted is not saved as if it had been
        auto stored = call.db.openResultSet(
            QStringLiteral("SELECT count(*) FROM prsn_exch_detl WHERE doc_id=?"), { a(1) });
        if (!stored)
            return false;
        // An UPDATE that matches no row is no error in SQL, so the count is what tells a missing
        // item. count(*) gives a row even when nothing matches, so there is a cell to read.
        if (stored->value(0, 0).toInt() == 0)
            return call.fail(1403,
                QStringLiteral("no data found: the received item %1 is not stored")
                    .arg(a(1).toString().trimmed()));
        // With only argument 1 and a price of "12.50" given, unit_price becomes 12.5 and the rest
        // stays, the number included. A column cannot be set back to NULL this way. The WHERE
        // compares the number stored before the change, so argument 1 is bound last; a new number
        // already in use is refused by the primary key.
        return call.exec(
            QStringLiteral(
                "UPDATE prsn_exch_detl SET doc_id=coalesce(?, doc_id), unit_code=coalesce(?, unit_code), "
                "prsn_exch_prop=coalesce(?, prsn_exch_prop), title=coalesce(?, title), "
                "author=coalesce(?, author), isbn_issn=coalesce(?, isbn_issn), "
                "publ_year=coalesce(?, publ_year), vol_period=coalesce(?, vol_period), "
                "vol_qty=coalesce(?, vol_qty), money_code=coalesce(?, money_code), "
                "unit_price=coalesce(?, unit_price), country_code=coalesce(?, country_code), "
                "lang_code=coalesce(?, lang_code), create_date=coalesce(?, create_date), "
                "resp_wkr=coalesce(?, resp_wkr), remark=coalesce(?, remark), "
                "book_or_peri=coalesce(?, book_or_peri), trans_flag=coalesce(?, trans_flag) "
                "WHERE doc_id=?"),
            { a(2), a(3), a(4), a(7), a(8), a(9), a(10), a(11), copies, a(13), price, a(15), a(16), a(17),
                a(18), a(19), a(20), a(21), a(1) });
    }

    bool deleteItem(ProcContext &call)
    {
        return call.exec(QStringLiteral("DELETE FROM prsn_exch_detl WHERE doc_id=?"), { call.args.value(0) });
    }

} // namespace

// The units come first because the items' foreign key refers to them. The second step rebuilds
// prsn_exch_detl under its own name: the old rows are set aside, the table is dropped and created
// anew, and the rows are put back before the side table goes. Only doc_id and trans_flag survive,
// a NULL trans_flag becoming '0'.
void addGiftExchangeSchema(Catalog &c)
{
    c.step(25001, QStringLiteral("gifts and exchange: prsn_exch_unit")).table(units());
    // The received items get their columns and the key to their unit; the numbers and marks
    // stored so far are kept.
    c.step(25002, QStringLiteral("gifts and exchange: prsn_exch_detl with its unit key"))
        .sql(QStringLiteral(
            "CREATE TABLE prsn_exch_detl_kept AS SELECT doc_id, trans_flag FROM prsn_exch_detl"))
        .sql(QStringLiteral("DROP TABLE prsn_exch_detl"))
        .table(items())
        .sql(QStringLiteral("INSERT INTO prsn_exch_detl (doc_id, trans_flag) SELECT doc_id, "
                            "coalesce(trans_flag, '0') FROM prsn_exch_detl_kept"))
        .sql(QStringLiteral("DROP TABLE prsn_exch_detl_kept"));

    c.procedure(QStringLiteral("insert_prsn_exch_unit"), kUnitColumnCount, insertUnit, true);
    c.procedure(QStringLiteral("update01_prsn_exch_unit"), kUnitColumnCount, updateUnit, true);
    c.procedure(QStringLiteral("delete01_prsn_exch_unit"), 1, deleteUnit, true);
    c.procedure(QStringLiteral("insert_prsn_exch_detl"), 21, insertItem, true);
    // One argument more than the insert takes, for the item's new number.
    c.procedure(QStringLiteral("UPDATE01_prsn_exch_detl"), 22, updateItem);
    c.procedure(QStringLiteral("delete01_prsn_exch_detl"), 1, deleteItem, true);
}

} // namespace server
