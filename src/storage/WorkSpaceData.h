#pragma once
// The cataloguing workspaces of the wider system: the workers who own one, a worker's
// workspaces as another worker may see them, a new workspace and the records put into one.
//
// Every function returns 0 on success and -1 with the error state set when a statement
// failed (the caller reports with LIB_ShowError).

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

// wkr_no, wkr_name of every worker owning a workspace and of the user, by name.
[[nodiscard]] int intLoadWorkSpaceWorkers(const QString &user, DbResult &workers);
// The worker's workspaces by name: all of them for the user, else only the shared ones.
[[nodiscard]] int intLoadWorkSpaces(const QString &worker, bool isUser, QStringList &names);
// A workspace of the user, not shared, dated `date`, in a transaction of its own.
[[nodiscard]] int intCreateWorkSpace(const QString &name, const QString &user, const QString &date);
// Each record once into the workspace, passing over those already in it, in one
// transaction; `added` counts the records put in.
[[nodiscard]] int intAddToWorkSpace(const QString &cataNo, const QStringList &marcNos, int &added);
