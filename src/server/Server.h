#pragma once
// The server side of a connection: its schema brought up to date and its
// stored procedures callable through anonymous blocks.

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <climits>

namespace server {

// Makes the catalog's constraint names and procedures available on the connection.
void attach(platform::Database &db);
// Applies the catalog's steps up to `upTo` that the database lacks; false with
// the connection's error set when a step fails (that step leaves no trace).
bool upgradeSchema(platform::Database &db, int upTo = INT_MAX);
// attach and upgradeSchema.
bool prepareDatabase(platform::Database &db);
// Numbers of the steps recorded in the database, ascending.
QList<int> appliedSteps(platform::Database &db);

// Runs "name(args)" or "name" from an anonymous block: the arguments are SQL
// literals (quoted texts, numbers, NULL, unistr('...')) or ":NAME" parameters.
bool runCall(platform::Database &db, const QString &body);

// Runs the procedure `name` with the values as they are (NULL or an empty text as
// NULL); output arguments are written back into args.
bool runProcedure(platform::Database &db, const QString &name, QVector<QVariant> &args);

struct ParsedCall
{
    QString name;
    QVector<QVariant> args;
    QVector<QString> paramNames; // per argument: the parameter it refers to, or empty
};
// Parses a call; on a malformed text returns false and the Oracle-style error text.
bool parseCall(const QString &body, ParsedCall *call, QString *error);

} // namespace server
