/*
 * Runs the client's database work through one global session, g_objOraDB, and turns a failure into
 * the error state and -1. LIB_DB_ConnectTo builds that session and replaces the old one;
 * statements, calls and queries fail as not connected while it is null. Queries end in selectInto
 * or selectTexts, which hand a result over only when it is complete. Bulk inserts and key lists
 * are cut into blocks, each its own statement, so a caller that needs all or nothing puts a
 * transaction around them.
 */
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
#include "foundation/LibDbTexts.h"

#include "foundation/ClientUpdate.h"
#include "foundation/ErrorState.h"
#include "marc/MarcStore.h"
#include "platform/Database.h"
#include "platform/SqlText.h"
#include "server/Server.h"

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

QString g_strSQL;
int g_intRet = 0;
DbResult g_varData;
// Owned here: LIB_DB_ConnectTo sets it and deletes the session it replaces. Null until a first
// connect succeeds.
platform::Database *g_objOraDB = nullptr;
bool g_blnMarcBrief = true;
int g_intIdxKeyWidth = 60;
bool g_blnUseClsGrp = true;
int g_intOraVersion = 0;

// Compares the names in row 0 and returns the first match, so of two columns with the same name
// only the left one is found.
int DbResult::column(const QString &name) const
{
    for (int c = 0; c < colCount; ++c)
        if (data.value(c).value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

static void beep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

// Replaces the database error that was pending, so of two failures in a row the later one is
// reported.
static int fail(
    int errClass, long errNo, const QString &desc, const QString &proc, const QString &sql = QString())
{
    beep();
    LIB_SetErrState(errClass, errNo, desc, proc, sql);
    return -1;
}

static const QString kNotConnected = QStringLiteral("not connected to the database");

// A failure of the session object: its error and the text it last sent.
static int failOfSession(int errClass, const QString &proc, const QString &handed)
{
    // Without a session nothing was sent, so the text handed in by the caller is recorded instead.
    if (!g_objOraDB)
        return fail(errClass, LIB_DB_GetOraErrNo(), kNotConnected, proc, handed);
    return fail(errClass, LIB_DB_GetOraErrNo(), g_objOraDB->lastError(), proc, g_objOraDB->lastSent());
}

int LIB_DB_ConnectTo(const platform::ConnectSettings &settings)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Opened and prepared as a local object: when either step fails it is destroyed, and
    // g_objOraDB still points to the session used before.
    auto db = std::make_unique<platform::Database>();
    if (!db->open(settings))
        return fail(errConnect, -1, db->lastError(), QStringLiteral("LIB_DB_Connect"));
    if (!server::prepareDatabase(*db))
        return fail(errConnect, -1, db->lastError(), QStringLiteral("LIB_DB_Connect"));
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
    // The old session goes only now that the new one works. The global is set before the probe and
    // the version lookup, neither of which is handed a session.
    delete g_objOraDB;
    g_objOraDB = db.release();
    subProbeMarcStorage();
    g_blnUseClsGrp = true;
    g_intOraVersion = intGetOraVersion();
    return 0;
}

int LIB_DB_Close()
{
    return 0;
}

// A transaction that cannot begin or whose COMMIT the engine refuses (connection lost,
// disk full) is a failure: the caller must not take the save for done.
int LIB_DB_BeginTrans()
{
    const QString proc = QStringLiteral("LIB_DB_BeginTrans");
    if (!g_objOraDB || !g_objOraDB->beginTrans())
        return failOfSession(errStatement, proc, QStringLiteral("BEGIN"));
    return 0;
}

int LIB_DB_Commit()
{
    const QString proc = QStringLiteral("LIB_DB_Commit");
    if (!g_objOraDB || !g_objOraDB->commitTrans())
        return failOfSession(errStatement, proc, QStringLiteral("COMMIT"));
    return 0;
}

int LIB_DB_Rollback()
{
    // No failure is recorded here, so the error that led to the rollback stays pending for the
    // report.
    if (g_objOraDB)
        g_objOraDB->rollbackTrans();
    return 0;
}

int LIB_DB_OnCounterSession(const std::function<int()> &draw)
{
    const QString proc = QStringLiteral("LIB_DB_OnCounterSession");
    // Kept so that the global can be put back. Without a session counter is null as well, and the
    // call fails as not connected.
    platform::Database *const session = g_objOraDB;
    platform::Database *const counter = session ? session->counterSession() : nullptr;
    if (!counter)
        return failOfSession(errConnect, proc, QString());
    if (counter == session)
        return draw();
    // Nothing inside draw replaces the session (it reports nothing), so it is put back as it was.
    struct Restore
    {
        platform::Database *session;
        // Runs on every way out of draw, an exception included; otherwise later statements would
        // go to the counter session.
        ~Restore() { g_objOraDB = session; }
    } restore { session };
    // The routines here reach the database through this global, so swapping it redirects what draw
    // calls without passing it a session.
    g_objOraDB = counter;
    return draw();
}

static int runStatement(const QString &sql, const QString &proc)
{
    if (!g_objOraDB || !g_objOraDB->execute(sql))
        return failOfSession(errStatement, proc, sql);
    return 0;
}

int LIB_DB_Execute(const QString &sql, int flag)
{
    QString text = sql.trimmed();
    if (flag == 1)
        text = platform::replaceEmptyLiterals(text, QStringLiteral("' '"));
    return runStatement(text, QStringLiteral("LIB_DB_Execute"));
}

int LIB_DB_Execute(const QString &sql, const QVariantList &values)
{
    if (!g_objOraDB || !g_objOraDB->execute(sql, values))
        return failOfSession(errStatement, QStringLiteral("LIB_DB_Execute"), sql);
    return 0;
}

int LIB_DB_ExecuteReturning(const QString &sql, const QVariantList &values, QVariant &returned)
{
    // Cleared first, so the value of an earlier call is gone even when there is no session to run
    // the statement.
    returned = QVariant();
    if (!g_objOraDB || !g_objOraDB->execute(sql, values, &returned))
        return failOfSession(errStatement, QStringLiteral("LIB_DB_Execute"), sql);
    return 0;
}

// The rows [from, to) into the table by multi-row INSERTs of rowsPerStatement rows (the last
// block fewer); 0, or the status of the statement that failed.
static int insertBlocks(const QString &table, const QStringList &columns, const QList<QVariantList> &rows,
    qsizetype from, qsizetype to, qsizetype rowsPerStatement)
{
    // The text depends only on table, columns and block size, so full blocks repeat one statement
    // and reuse its compiled form; a shorter last block has a text of its own.
    const QString head
        = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') + QStringLiteral(") VALUES ");
    // Three columns give (?,?,?). Each row must bring as many values as there are columns, or
    // placeholders and values no longer match up.
    const QString oneRow = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (qsizetype first = from; first < to; first += rowsPerStatement) {
        // With from 0, to 150 and 64 rows a statement, the blocks are [0, 64), [64, 128) and [128,
        // 150).
        const qsizetype end = std::min<qsizetype>(to, first + rowsPerStatement);
        QString sql = head;
        sql.reserve(head.size() + (end - first) * (oneRow.size() + 1));
        QVariantList values;
        values.reserve((end - first) * columns.size());
        for (qsizetype i = first; i < end; ++i) {
            if (i > first)
                sql += u',';
            sql += oneRow;
            values += rows.at(i);
        }
        // The first failure ends the run; blocks already sent stay executed unless the caller
        // rolls back.
        const int status = LIB_DB_Execute(sql, values);
        if (status != 0)
            return status;
    }
    return 0;
}

int LIB_DB_InsertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    return insertBlocks(table, columns, rows, 0, rows.size(), kInsertRowsPerStatement);
}

qsizetype LIB_DB_LongRunBlock(qsizetype columns)
{
    // A wider table gets fewer rows per statement to keep within the limit of values; the max
    // avoids a division by zero. The clamp has the last word, so even a very wide table gets
    // kInsertRowsPerStatement rows.
    const qsizetype fit = kValuesPerLongRunStatement / std::max<qsizetype>(1, columns);
    return std::clamp<qsizetype>(fit, kInsertRowsPerStatement, kInsertRowsPerLongRun);
}

int LIB_DB_InsertManyRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    const qsizetype block = LIB_DB_LongRunBlock(columns.size());
    // Integer division rounds down to whole blocks. With a block of 500, for instance, 1234 rows
    // go as two long statements for 1000 rows, and the other 234 in blocks of 64, 64, 64 and 42.
    const qsizetype inLongBlocks = rows.size() / block * block;
    const int status = insertBlocks(table, columns, rows, 0, inLongBlocks, block);
    if (status != 0)
        return status;
    return insertBlocks(table, columns, rows, inLongBlocks, rows.size(), kInsertRowsPerStatement);
}

int LIB_DB_CallProc(const QString &callText, int flag)
{
    const QString text = callText.trimmed();
    // The first blank parts the name from the arguments: "P 1, 2" is sent as "Begin P(1, 2);
    // end;". The text is trimmed before, so a trailing blank does not pass for an argument list.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return fail(errStatement, LIB_DB_GetOraErrNo(),
            QStringLiteral("the procedure call \"%1\" has no argument list").arg(text),
            QStringLiteral("LIB_DB_CallProc"), text);
    QString call = text.left(blank) + u'(' + text.mid(blank + 1) + u')';
    if (flag == 1)
        call = platform::replaceEmptyLiterals(call, QStringLiteral("' '"));
    return runStatement(
        QStringLiteral("Begin ") + call + QStringLiteral("; end;"), QStringLiteral("LIB_DB_CallProc"));
}

int LIB_DB_CallProcValues(const QString &name, QVector<QVariant> &args)
{
    if (!g_objOraDB || !g_objOraDB->callProcedure(name, args))
        return failOfSession(errStatement, QStringLiteral("LIB_DB_CallProc"), name);
    return 0;
}

static QString rightTrimmed(const QString &s)
{
    // Cuts only the blank itself; tabs and line ends stay.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n == s.size() ? s : s.left(n);
}

// A number of a result as a double: one the driver gave as a whole number or a double as it
// is, any other value by its text.
static double numberOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        // A text that does not parse as a number gives 0.
        return v.toString().toDouble();
    }
}

static int selectInto(
    const QString &sql, DbResult &result, const QVariantList &values = {}, bool plannedFor = false)
{
    const QString proc = QStringLiteral("LIB_DB_Select");
    // Null both without a session and after a failed query; failOfSession tells the two apart.
    auto rs = !g_objOraDB ? nullptr
        : plannedFor      ? g_objOraDB->openResultSetPlannedFor(sql, values)
                          : g_objOraDB->openResultSet(sql, values);
    if (!rs)
        return failOfSession(errQuery, proc, sql);
    const int rows = rs->rowCount();
    const int cols = rs->fieldCount();
    // Filled aside and moved into result at the end, so after a failed query the caller's variable
    // still holds its earlier rows.
    DbResult r;
    r.rowCount = rows;
    r.colCount = cols;
    r.data.resize(cols + 1);
    r.data[cols].resize(rows + 3);
    for (int c = 0; c < cols; ++c) {
        const platform::FieldInfo &f = rs->field(c);
        // The values are taken over and made what the result holds where they lie: a text
        // that needs no trimming stays as it is, the name and the type go in front.
        QVector<QVariant> column = rs->takeColumn(c);
        // Reserves room for the name, the type and the spare row before the column grows, which
        // saves reallocations. Two result rows make five cells: name, type, row 0, row 1, spare.
        column.reserve(rows + 3);
        column.resize(rows);
        column.insert(0, 2, QVariant());
        column.resize(rows + 3);
        // Taken after the last resize, because growing the column may move its cells and leave the
        // pointer dangling.
        QVariant *const cells = column.data();
        cells[0] = f.name;
        cells[1] = f.type;
        switch (f.type) {
        case dbText: {
            const QVariant empty = QStringLiteral("");
            for (int row = 2; row < rows + 2; ++row) {
                QVariant &v = cells[row];
                if (v.isNull()) {
                    v = empty;
                } else if (v.typeId() == QMetaType::QString) {
                    const QString &s = *static_cast<const QString *>(v.constData());
                    if (!s.isEmpty() && s.back() == u' ')
                        v = rightTrimmed(s);
                } else {
                    // A value in a text column can have another type, since SQLite types each
                    // value and not the column; it becomes a text here.
                    v = rightTrimmed(v.toString());
                }
            }
            break;
        }
        case dbInteger:
        case dbLong:
        case dbDouble:
            for (int row = 2; row < rows + 2; ++row) {
                QVariant &v = cells[row];
                // NULL becomes an int and a stored number a double, so the type of the cell still
                // tells NULL from a stored 0.
                if (v.isNull())
                    v = QVariant(int(0));
                else if (v.typeId() != QMetaType::Double)
                    v = QVariant(numberOf(v));
            }
            break;
        default:
            // what the result holds of a column of any other type: nothing
            for (int row = 2; row < rows + 2; ++row)
                cells[row] = QVariant();
            break;
        }
        r.data[c] = std::move(column);
    }
    result = std::move(r);
    return 0;
}

static int selectTexts(const QString &sql, const QVariantList &values, bool plannedFor, DbTexts &result)
{
    auto texts = g_objOraDB ? g_objOraDB->openTextResult(sql, values, plannedFor) : nullptr;
    if (!texts)
        return failOfSession(errQuery, QStringLiteral("LIB_DB_Select"), sql);
    // Reached only on success; after a failure result keeps what it held before.
    result = std::move(*texts);
    return 0;
}

int LIB_DB_SelectTexts(const QString &sql, DbTexts &result)
{
    return selectTexts(sql, {}, false, result);
}

int LIB_DB_SelectTexts(const QString &sql, const QVariantList &values, DbTexts &result)
{
    return selectTexts(sql, values, false, result);
}

int LIB_DB_SelectTextsPlanned(const QString &sql, const QVariantList &values, DbTexts &result)
{
    return selectTexts(sql, values, true, result);
}

QString LIB_DB_TextOf(const DbTexts &texts, int col, int row)
{
    // The caller keeps col and row inside the result. A number goes through a double, so 5 reads
    // "5", just as from a DbResult cell.
    const platform::TextResultColumn &column = texts.columns[size_t(col)];
    // a NULL number is the whole number 0 in the result table, which writes the same
    return column.holdsNumbers() ? QVariant(column.number(row)).toString() : column.text(row).toString();
}

int LIB_DB_Select(const QString &sql, DbResult &result)
{
    return selectInto(sql, result);
}

int LIB_DB_Select(const QString &sql, const QVariantList &values, DbResult &result)
{
    return selectInto(sql, result, values);
}

int LIB_DB_SelectPlanned(const QString &sql, const QVariantList &values, DbResult &result)
{
    return selectInto(sql, result, values, true);
}

// Both engines hand Unicode text over as it is: wide columns need no dump transport,
// and a stored text that looks like a dump ("NULL", "Typ=...") stays what it is.
int LIB_DB_SelectDump(const QString &sql, DbResult &result)
{
    return selectInto(sql, result);
}

int LIB_DB_SelectEx(QString &sql, DbResult &result)
{
    return selectInto(sql, result);
}

// Gives -1 both without a session and when the server's error text has no "ORA" in it.
long LIB_DB_GetOraErrNo()
{
    if (!g_objOraDB)
        return -1;
    const QString text = g_objOraDB->lastServerError();
    const qsizetype at = text.indexOf(QLatin1String("ORA"));
    if (at < 0)
        return -1;
    // Skips "ORA" and the character after it, then takes five characters: "ORA-00942: ..." gives
    // "00942" and so 942. Reading stops at the first non-digit; with no digit at all the result is
    // 0, not -1.
    const QString digits = text.mid(at + 4, 5).trimmed();
    long value = 0;
    for (QChar c : digits) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QString LIB_SqlStr(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("''");
    // Every other value is quoted whatever its type, so 5 gives '5'. Inner quotes are doubled:
    // it's becomes 'it''s'.
    QString s = value.toString();
    s.replace(u'\'', QLatin1String("''"));
    return u'\'' + s + u'\'';
}

// The statement carries %1 where the key placeholders go: IN (%1) with three keys in the block
// becomes IN (?,?,?). The fixed values are bound before the keys, so their placeholders must stand
// before %1. Without keys nothing is sent and the result is 0.
int LIB_DB_ExecuteForKeys(const QString &sql, const QVariantList &fixed, const QStringList &keys)
{
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerInList) {
        const qsizetype n = std::min(kKeysPerInList, keys.size() - from);
        QVariantList values = fixed;
        for (qsizetype i = 0; i < n; ++i)
            values << keys.at(from + i);
        // A failure stops here with the earlier blocks done. A key listed twice can fall into two
        // blocks, and the statement then runs twice for it.
        if (const int status = LIB_DB_Execute(sql.arg(QStringList(int(n), QStringLiteral("?")).join(u',')), values);
            status != 0)
            return status;
    }
    return 0;
}
