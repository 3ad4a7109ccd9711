#pragma once
// The client's one database session: statements, procedure calls, queries into
// DbResult tables, and transactions. Every routine returns 0 on success and -1 on
// failure with the error state (ErrorState.h) filled; nothing is retried here. A caller
// reads every result: only the rollback, which cannot leave anything half done, and the
// close, which closes nothing, may be called for their effect alone.

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace platform {
class Database;
struct ConnectSettings;
}

// Field type codes of a DbResult's row 1.
enum DbFieldType { dbInteger = 3, dbLong = 4, dbDouble = 7, dbText = 10 };

// What every SELECT returns. data[col][row]: columns 0..colCount (the last one spare),
// rows 0..rowCount+2: row 0 the column names, row 1 the field type codes, rows
// 2..rowCount+1 the result rows in query order, the last row spare.
// Text values are right-trimmed, a NULL text is "", a NULL number 0 (int), a
// number a double; values of any other type stay empty.
struct DbResult
{
    int rowCount = 0;
    int colCount = 0;
    QVector<QVector<QVariant>> data;

    // Value of result row r (counted from 0) in column c, i.e. data[c][r + 2].
    QVariant value(int c, int r) const
    {
        if (c < 0 || c >= data.size() || r + 2 < 0 || r + 2 >= data[c].size())
            return {};
        return data[c][r + 2];
    }
    QString text(int c, int r) const
    {
        if (c < 0 || c >= data.size() || r + 2 < 0 || r + 2 >= data[c].size())
            return {};
        // a text, which most cells hold, without a conversion
        const QVariant &v = data[c][r + 2];
        return v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) : v.toString();
    }
    // Column index by name (case-insensitive), -1 when absent.
    int column(const QString &name) const;
};

extern QString g_strSQL; // the shared statement buffer
extern int g_intRet; // the shared last return code
extern DbResult g_varData; // the shared scratch result of a query
extern platform::Database *g_objOraDB; // the database object of the session
extern bool g_blnWideMarc; // wide-character MARC storage (set by the storage probe)
extern bool g_blnMarcBrief; // the record header tables carry the brief columns
extern int g_intIdxKeyWidth; // widest index key, in display columns
extern bool g_blnUseClsGrp; // class groups in use
extern int g_intOraVersion; // the server's major version

[[nodiscard]] int LIB_DB_Connect();
// LIB_DB_Connect with the connection values given rather than read from the settings.
[[nodiscard]] int LIB_DB_ConnectTo(const platform::ConnectSettings &settings);
int LIB_DB_Close();
[[nodiscard]] int LIB_DB_BeginTrans();
[[nodiscard]] int LIB_DB_Commit();
int LIB_DB_Rollback();
// Runs draw, which draws from a counter in a transaction of its own and reports nothing,
// on the session's counter session (platform::Database::counterSession): on a server inside
// an open transaction a second connection, so that what draw commits stays committed
// whatever becomes of the open transaction and its locks end with the drawing; otherwise
// the session itself. The result of draw, or -1 with the error state set when the second
// connection cannot be opened; the caller reports.
[[nodiscard]] int LIB_DB_OnCounterSession(const std::function<int()> &draw);
[[nodiscard]] int LIB_DB_Execute(const QString &sql, int flag = 0);
// A statement with "?" placeholders and their values, in order (a null or empty text
// goes as NULL), compiled once per connection.
[[nodiscard]] int LIB_DB_Execute(const QString &sql, const QVariantList &values);
// The same for a statement whose RETURNING clause gives a value: returned is the first
// column of its first row, invalid when it changed no row.
[[nodiscard]] int LIB_DB_ExecuteReturning(const QString &sql, const QVariantList &values, QVariant &returned);
// Rows into table, a multi-row INSERT for each block of kInsertRowsPerStatement rows, each
// row's values in the order of columns (a null or empty text goes as NULL): a statement a
// block instead of one a row. 0, or the status of the statement that failed.
inline constexpr int kInsertRowsPerStatement = 64;
[[nodiscard]] int LIB_DB_InsertRows(
    const QString &table, const QStringList &columns, const QList<QVariantList> &rows);
[[nodiscard]] int LIB_DB_CallProc(const QString &callText, int flag = 0);
// The procedure with its argument values as they are, nothing quoted (a null or empty
// text goes as NULL); output arguments come back in args.
[[nodiscard]] int LIB_DB_CallProcValues(const QString &name, QVector<QVariant> &args);
[[nodiscard]] int LIB_DB_Select(const QString &sql, DbResult &result);
// A query with "?" placeholders and their values, compiled once per connection: for
// queries run again and again with other values.
[[nodiscard]] int LIB_DB_Select(const QString &sql, const QVariantList &values, DbResult &result);
// The same, planned for its values each time (platform::Database::openResultSetPlannedFor): for
// a query whose best plan depends on them, one taking a list of any length.
[[nodiscard]] int LIB_DB_SelectPlanned(const QString &sql, const QVariantList &values, DbResult &result);
[[nodiscard]] int LIB_DB_SelectDump(const QString &sql, DbResult &result);
[[nodiscard]] int LIB_DB_SelectEx(QString &sql, DbResult &result);
long LIB_DB_GetOraErrNo();
QString LIB_SqlStr(const QVariant &value);
