#pragma once
// The copy of an order item whose title changed its name: the item under its number with
// ":A" in the same catalogue, with a copy of its record under a new record number and all
// its subscriber, fund and place lines, in one transaction.

#include "ordering/OrdSendOrder.h"

#include <QString>

// A number that already carries the renamed-title mark ":A" (in any case).
bool blnIsRenamedNo(const QString &asordNo);
QString strRenamedNo(const QString &asordNo);

// The copy of the source line. 0 committed, with the new record's number; -1 with the error
// pending and nothing of the copy in the database (the caller reports). A number another
// workstation stored meanwhile is refused by the item's key.
[[nodiscard]] int intRenameCopy(const OrdLineKey &source, QString &newMarcNo);
