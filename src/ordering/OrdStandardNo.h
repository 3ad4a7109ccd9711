#pragma once
// The standard subscription numbers of an order catalogue's items (fmt_asord_no), by which
// the order lists sort.

#include "ordering/OrdSendOrder.h"

#include <QList>
#include <QStringList>

// Each line's standard number stored, all in one transaction; a line that is not stored
// changes nothing. 0 committed; -1 rolled back with the error pending, nothing changed.
[[nodiscard]] int intStoreStandardNos(const QList<OrdLineKey> &lines, const QStringList &standardNos);
