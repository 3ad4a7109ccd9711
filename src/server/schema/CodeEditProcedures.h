#pragma once

#include "server/Catalog.h"

namespace server {

// insert_<table> and update01_<table> taking the columns in this order, the key first, and
// delete01_<table> taking the key.
void addCodeEditProcedures(Catalog &c, const QString &table, const QStringList &columns);

} // namespace server
