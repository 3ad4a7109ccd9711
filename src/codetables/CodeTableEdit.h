#pragma once
// What the code-table editors do with the database, as plain functions of texts: the call
// text of a procedure, the test whether a code is referred to, and one write in a
// transaction of its own.

#include "printing/SimpleListPrint.h"

#include <QString>
#include <QStringList>

// "proc 'a','b'": the procedure name, a blank and the arguments as quoted literals.
QString LIB_CodeCallText(const QString &procedure, const QStringList &args);
// 1 when a row of `table` has `column` equal to the code, 0 when none, -1 after a failed
// query (the error left pending).
int LIB_CodeReferenced(const QString &table, const QString &column, const QString &code);
// The call in a transaction of its own: 0 after the commit, -1 after the rollback with the
// error reported.
int LIB_CodeWrite(const QString &callText, int emptyFlag);
