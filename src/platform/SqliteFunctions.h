#pragma once
// SQL functions that SQLite lacks and the statements of the client use, under
// the names they have on the other engine: unistr(text) and dump(value, format);
// and server_localtime(), the machine's local "yyyy-mm-dd hh:mm:ss".

#include <QString>
#include <QTimeZone>

struct sqlite3;

namespace platform {

bool registerSqliteFunctions(sqlite3 *handle);

// The machine's configured time zone (not the TZ of the environment).
QTimeZone machineTimeZone();

// The text of an escape body: "\XXXX" is the UTF-16 code unit XXXX, "\\" a backslash.
QString unistrDecode(const QString &body);
// "Typ=1 Len=n: b1,b2,..." of the value's UTF-16BE bytes (format 16: hexadecimal,
// otherwise decimal); a NULL or empty value gives "NULL".
QString dumpText(const QString &value, bool isNull, int format);

} // namespace platform
