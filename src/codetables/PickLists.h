#pragma once
// The module's ordered choice of subscribers (location_sort) and of publishers
// (publish_sort): the rows of one operation type, read in their order and written anew.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

struct PickTable
{
    QString table; // location_sort or publish_sort
    QString codeColumn; // location or publ_code
    int operType = 0; // 4 the serials subscribers, 1 the serials publishers
};

// The line of a list: the code filled with blanks to six characters, then the name; a
// longer code is followed by one blank so that it stays apart from the name.
QString LIB_PickLine(const QString &code, const QString &name);
// The stored position of the entry at zero-based index p: "000", "001", .. "999", "1000".
QString LIB_PickSequence(int p);
// The in-use codes with their names, in the module's order. Publishers come with the name
// of their publish_busi row (a code without one is left out); locations with their code
// only (column 1 empty), the caller names them.
QString LIB_PickInUseSql(const PickTable &t);
// Replaces the rows of the table's operation type by the codes, numbered in order from
// "000", in one transaction: 0, or -1 rolled back with the error reported.
int LIB_SavePickList(const PickTable &t, const QStringList &codes);
