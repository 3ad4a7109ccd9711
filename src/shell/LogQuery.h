#pragma once
// Searching and counting the suite's operation log: the conditions a worker sets, the
// statements they make and the module names of the log codes. The log windows only
// wire their controls to these.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

namespace logquery {

// Module names in list order (list position 1..7); position 0 is "[不限]".
const QStringList &moduleNames();
// A module name's code, "0" for any other text.
QString strGetModuleCode(const QString &moduleName);
// The module name of a log code's first character, empty for a character other than 1..7.
QString strGetModuleName(const QString &logCode);
// The module list position that a module filter text preselects.
int modulePosition(const QString &logHead);

// The conditions of a search or count; an empty text adds no condition.
struct LogConditions
{
    QString fromDate; // yyyy-mm-dd, both bounds included
    QString toDate;
    QString moduleCode;
    QString logType;
    QString workerNo;
    QString computer;
    QString marcRecNo; // a condition only when exactly 10 characters after trimming
    QString propNo;
    QString certId;
    QString data[3];
};

// The search statement: 12 columns (date and time, log name, code, worker, computer,
// location, record, property number, certificate, data 1..3), ordered by date and time.
QString logSearchSql(const LogConditions &c);
// The count statement: code, log name, worker, count, grouped by code, name and worker.
// A chosen log type replaces the module condition.
QString logStatSql(const LogConditions &c);

// The interface accounts that the worker list offers after the workers: code, name.
const QList<std::pair<QString, QString>> &interfaceAccounts();
// A worker list entry: the number padded to four characters, four blanks, the name.
QString workerEntry(const QString &workerNo, const QString &name);
// The bare worker number of a worker list entry.
QString workerOfEntry(const QString &entry);

} // namespace logquery
