#pragma once
// The single statements of the order tables' data functions, each leaving its text in
// g_strSQL and its status in g_intRet for the error report: 0, or -1 when it failed.

#include <QString>
#include <QStringList>

struct DbResult;

namespace ordsteps {

[[nodiscard]] int execute(const QString &sql);
[[nodiscard]] int select(const QString &sql, DbResult &rows);
// A stored procedure called with every argument as a quoted text.
[[nodiscard]] int callProc(const QString &procedure, const QStringList &args);

} // namespace ordsteps
