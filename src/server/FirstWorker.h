#pragma once
// The first worker of a new database: the super-user, created by the schema step that
// sets up the worker tables, with a generated password that has to be changed at the
// first login. The password is kept in memory until the program hands it over, and
// reaches the recorder, when one is installed, before the worker's row commits, so that
// no moment exists in which the worker is there and its password nowhere.

#include "platform/Database.h"

#include <QString>

#include <functional>

namespace server {

struct FirstWorkerNotice
{
    QString workerNo;
    QString password; // empty when this process created no first worker
    QString file; // where the recorder put it; empty when none did
};

// Keeps the notice, inside the transaction that creates the worker on `db`, and returns
// where it went; an empty result, with the reason in `error`, leaves the database without
// the worker.
using FirstWorkerRecorder
    = std::function<QString(const FirstWorkerNotice &notice, platform::Database &db, QString *error)>;
// Takes back what the recorder kept when the worker's transaction does not commit.
using FirstWorkerDiscard = std::function<void(const QString &file)>;
// Installs both; empty functions: the notice stays in memory only.
void setFirstWorkerRecorder(FirstWorkerRecorder record, FirstWorkerDiscard discard);

// Hands over the notice of the first worker created by this process, and forgets it.
FirstWorkerNotice takeFirstWorkerNotice();

// A one-time password for a new worker and the value the worker's row keeps of it: long
// enough for the database's password rule (parameter 73), kept as its digest or as it is
// as parameter 74 says. The first worker's password is made so.
struct OneTimePassword
{
    QString password;
    QString stored;
};
[[nodiscard]] bool makeOneTimePassword(platform::Database &db, OneTimePassword *out);

// A password of `length` characters (at least 4) holding upper- and lower-case letters,
// digits and symbols, from the system's random source.
QString generatePassword(int length);

} // namespace server
