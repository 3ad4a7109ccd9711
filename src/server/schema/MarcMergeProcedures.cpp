// The merge of a duplicate library record into a main record: xt_unite_marc re-points to
// the main record every row that names the merged-away record, in every table with a
// marc_rec_no column apart from the record's own tables, which BM_DeleteWholeMarc removes.

#include "server/Catalog.h"

namespace server {

namespace {

    const QString kRecordColumn = QStringLiteral("marc_rec_no");

    // The record's own rows: header, text, index keys, class values.
    bool ownTable(const QString &table)
    {
        static const QStringList own { QStringLiteral("marc"), QStringLiteral("marc_data"),
            QStringLiteral("marc_idx"), QStringLiteral("lc_class") };
        return own.contains(table, Qt::CaseInsensitive);
    }

    // Per referring table the statements of one merge, with two arguments: the merged-away
    // record and the main record. Where a key holds the record number, a row of the merged
    // record whose other key columns equal a row of the main record is the same fact twice:
    // it goes, and the main record's row stays as it is.
    QStringList mergeStatements()
    {
        QStringList out;
        QStringList seen;
        const Catalog &catalog = Catalog::instance();
        for (const Step &step : catalog.steps())
            for (const TableDef &t : step.tables) {
                const QString table = t.name.toLower();
                if (seen.contains(table) || ownTable(table))
                    continue;
                seen << table;
                if (!catalog.columnsOf(t.name).contains(kRecordColumn, Qt::CaseInsensitive))
                    continue;
                QVector<QStringList> keys;
                const auto withRecord = [&](const QStringList &cols) {
                    if (cols.contains(kRecordColumn, Qt::CaseInsensitive))
                        keys << cols;
                };
                withRecord(t.primary.columns);
                for (const KeyDef &k : t.uniques)
                    withRecord(k.columns);
                for (const IndexDef &i : t.indexes)
                    if (i.unique)
                        withRecord(i.columns);
                for (const QStringList &key : keys) {
                    QStringList same;
                    for (const QString &c : key)
                        if (c.compare(kRecordColumn, Qt::CaseInsensitive) != 0)
                            same << QStringLiteral("m.%1 = %2.%1").arg(c, table);
                    same << QStringLiteral("m.marc_rec_no = ?");
                    out << QStringLiteral(
                        "DELETE FROM %1 WHERE marc_rec_no = ? AND EXISTS (SELECT 1 FROM %1 m "
                        "WHERE %2)")
                               .arg(table, same.join(QStringLiteral(" AND ")));
                }
                out << QStringLiteral("UPDATE %1 SET marc_rec_no = ? WHERE marc_rec_no = ?").arg(table);
            }
        return out;
    }

    bool uniteMarc(ProcContext &call)
    {
        const QString record = call.text(0).trimmed(), main = call.text(1).trimmed();
        if (record.isEmpty() || main.isEmpty())
            return call.fail(20001, QStringLiteral("合并MARC缺少记录号"));
        if (record == main)
            return call.fail(20002, QStringLiteral("不能把MARC记录合并到它自身：") + record);
        auto found = call.db.openResultSet(
            QStringLiteral("SELECT count(*) FROM marc WHERE marc_rec_no IN (?, ?)"), { record, main });
        if (!found)
            return false;
        if (found->rowCount() != 1 || found->value(0, 0).toInt() != 2)
            return call.fail(20003, QStringLiteral("要合并的MARC记录不存在：") + record + u'/' + main);
        for (const QString &sql : mergeStatements()) {
            const bool update = sql.startsWith(QLatin1String("UPDATE"));
            if (!call.exec(sql, update ? QVariantList { main, record } : QVariantList { record, main }))
                return false;
        }
        return true;
    }

} // namespace

void addMarcMergeProcedures(Catalog &c)
{
    c.procedure(QStringLiteral("xt_unite_marc"), 2, uniteMarc);
}

} // namespace server
