#pragma once
// The codes of the shared code tables that the program itself writes into entries and
// order items (carrier "001", currency "0001", acquisition modes "01" to "07"), with the
// codes that databases created before held for the same rows. The start-up rows are made
// from these lists, and so is the upgrade that renames the rows already stored.

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace server {

struct SchemeCode
{
    QString code, name;
    // The row that stood for it before, as it was created; empty when there was none.
    QString oldCode, oldName;
};

inline const QList<SchemeCode> &carrierScheme()
{
    static const QList<SchemeCode> codes {
        { "001", "印刷本", "01", "印刷本" },
        { "002", "光盘", "02", "光盘" },
        { "003", "缩微品", "03", "缩微品" },
        { "004", "电子版", "04", "电子版" },
    };
    return codes;
}

// Gifts and exchanges are told apart by the partner's country: "CN" or another.
inline const QList<SchemeCode> &getModeScheme()
{
    static const QList<SchemeCode> codes {
        { "01", "订购", "1", "订购" },
        { "02", "自采", "4", "自采" },
        { "03", "缴送", {}, {} },
        { "04", "国内交换", "3", "交换" },
        { "05", "国外交换", {}, {} },
        { "06", "国外赠送", {}, {} },
        { "07", "国内赠送", "2", "赠送" },
    };
    return codes;
}

// The library's own currency first: where a currency is not given, the first code is taken.
inline const QList<SchemeCode> &currencyScheme()
{
    static const QList<SchemeCode> codes {
        { "0001", "人民币", "CNY", "人民币" },
        { "0002", "美元", "USD", "美元" },
        { "0003", "欧元", "EUR", "欧元" },
        { "0004", "英镑", "GBP", "英镑" },
        { "0005", "日元", "JPY", "日元" },
        { "0006", "港元", "HKD", "港元" },
        { "0007", "新台币", "TWD", "新台币" },
        { "0008", "韩元", "KRW", "韩元" },
        { "0009", "俄罗斯卢布", "RUB", "俄罗斯卢布" },
        { "0010", "澳大利亚元", "AUD", "澳大利亚元" },
        { "0011", "加拿大元", "CAD", "加拿大元" },
        { "0012", "瑞士法郎", "CHF", "瑞士法郎" },
    };
    return codes;
}

// The start-up rows of a scheme: code and name, then the extra texts of every row.
inline QList<QStringList> schemeRows(const QList<SchemeCode> &scheme, const QStringList &extra = {})
{
    QList<QStringList> rows;
    for (const SchemeCode &c : scheme)
        rows << (QStringList { c.code, c.name } + extra);
    return rows;
}

// The stored rows of a code table moved to the scheme: a row under an old code takes its
// new code (and the new name while it keeps the name it was created with), unless the new
// code is there already; then every code of the scheme still missing is added, with the
// extra texts in the columns after the name.
inline bool moveCodeTableToScheme(platform::Database &db, const QString &table, const QString &codeColumn,
    const QString &nameColumn, const QList<SchemeCode> &scheme, const QStringList &extraColumns = {},
    const QStringList &extra = {})
{
    for (const SchemeCode &c : scheme) {
        if (c.oldCode.isEmpty())
            continue;
        const QString sql = QStringLiteral("UPDATE %1 SET %2=?, %3=CASE WHEN %3=? THEN ? ELSE %3 END "
                                           "WHERE %2=? AND NOT EXISTS (SELECT 1 FROM %1 WHERE %2=?)")
                                .arg(table, codeColumn, nameColumn);
        if (!db.execute(sql, { c.code, c.oldName, c.name, c.oldCode, c.code }))
            return false;
    }
    const QStringList columns = QStringList { codeColumn, nameColumn } + extraColumns;
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM dual WHERE NOT EXISTS "
                                          "(SELECT 1 FROM %1 WHERE %4=?)")
                               .arg(table, columns.join(u','), marks.join(u','), codeColumn);
    for (const QStringList &row : schemeRows(scheme, extra)) {
        QVariantList values;
        for (const QString &v : row)
            values << v;
        values << row.first();
        if (!db.execute(insert, values))
            return false;
    }
    return true;
}

// A column of stored rows that holds codes of the scheme: an old code whose row the code
// table no longer has (it was renamed) becomes the new code.
inline bool moveColumnToScheme(platform::Database &db, const QString &table, const QString &column,
    const QString &codeTable, const QString &codeColumn, const QList<SchemeCode> &scheme)
{
    for (const SchemeCode &c : scheme) {
        if (c.oldCode.isEmpty())
            continue;
        const QString sql
            = QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? AND NOT EXISTS (SELECT 1 FROM %3 WHERE %4=?)")
                  .arg(table, column, codeTable, codeColumn);
        if (!db.execute(sql, { c.code, c.oldCode, c.oldCode }))
            return false;
    }
    return true;
}

} // namespace server
