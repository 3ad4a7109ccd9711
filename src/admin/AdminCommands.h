#pragma once
// serials-admin: keeps the locations, stations, workers, rights and served locations of the
// library, the rows that the suite's management module keeps and this client only reads
// (location_lst, loca_comp_lst, lib_worker, user_comp_lst, user_auth_lst, user_location),
// on the client's own settings file and database. It writes nothing else.
//
// Each command is one transaction: it checks every value first and writes all or nothing.
// Every value reaches its statement as a bound parameter.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

struct AdminCommand
{
    enum class Kind {
        Help,
        LocationAdd, // CODE NAME
        LocationList,
        StationAdd, // NAME LOCATION
        StationList,
        WorkerAdd, // NO NAME
        WorkerRights, // NO RIGHT...
        WorkerServes, // NO LOCATION...
        WorkerStations, // NO STATION...
        WorkerList,
        Invalid, // the command line is not understood: `refusal` says why
    };
    Kind kind = Kind::Invalid;
    QStringList values; // the words after the command's own, as typed
    QString refusal;
};

// What a run prints and the status it ends with.
struct AdminResult
{
    int status = 0;
    QString out; // standard output
    QString err; // standard error
};

// Statuses: done; a failure of the settings or the database; a value or command line refused
// (nothing written).
inline constexpr int kAdminDone = 0;
inline constexpr int kAdminFailed = 1;
inline constexpr int kAdminRefused = 2;

// args: the words after the program name. Decided without the database.
AdminCommand parseAdminCommand(const QStringList &args);

QString adminUsage();

// Whether the command reads or writes the database (help and a command line not understood
// do not).
bool adminNeedsDatabase(const AdminCommand &command);
// Runs the command on the database; db may be null when the command does not need one.
AdminResult runAdminCommand(platform::Database *db, const AdminCommand &command);
