#pragma once
// Operation log, workload and rights checks.

#include <QList>
#include <QString>
#include <QStringList>

// One operation-log row (procedure xt_log_detl) for the logged-in worker; 0 or -1.
[[nodiscard]] int LIB_WriteOperLog(const QString &logCode, const QString &data1 = QString(),
    const QString &data2 = QString(), const QString &data3 = QString(), const QString &data4 = QString(),
    const QString &data5 = QString(), const QString &data6 = QString());

// Operation-log rows of one code for the logged-in worker, each row the six texts that
// LIB_WriteOperLog takes as data1 to data6, in one call (procedure xt_log_detl_rows) that
// reads the server's clock once for all of them, whatever their number; 0 or -1. No rows:
// nothing is sent.
[[nodiscard]] int LIB_WriteOperLogRows(const QString &logCode, const QList<QStringList> &rows);

// The procedure-call text of an operation-log row.
QString LIB_OperLogCall(const QString &logCode, const QString &userNo, const QString &station,
    const QString &locationName, const QString (&data)[6]);

// Adds to the worker's workload of the day (procedure XT_wkr_job_qty); 0 or -1.
[[nodiscard]] int LIB_AddWorkQty(const QString &jobCode, int titles, int copies, double amount);

// The procedure-call text of a workload addition.
QString LIB_WorkQtyCall(const QString &jobCode, const QString &userNo, int titles, int copies, double amount);

// Whether the logged-in worker holds a right code. Mode 0 looks the code up in g_varRight,
// 4 grants, 5 grants by the special-right flag; a refusal shows "ECM504" with the code when
// showMessage is set.
bool LIB_CheckRight(const QString &rightCode, int mode = 0, bool showMessage = true);

// The right codes this module checks, in code order: "5000" to use it at all, "5001" to
// "5045" for its windows and commands, "9736" for renewal. The suite's management module
// grants only these to the module's workers.
const QStringList &LIB_ModuleRights();
