#pragma once
// The first worker of a new database: the super-user, created by the schema step that
// sets up the worker tables, with a generated password that has to be changed at the
// first login. The password is kept in memory only until the program hands it over.

#include <QString>

namespace server {

struct FirstWorkerNotice
{
    QString workerNo;
    QString password; // empty when this process created no first worker
};

// Hands over the notice of the first worker created by this process, and forgets it.
FirstWorkerNotice takeFirstWorkerNotice();

// A password of `length` characters (at least 4) holding upper- and lower-case letters,
// digits and symbols, from the system's random source.
QString generatePassword(int length);

} // namespace server
