#pragma once
// What the assignment of titles to levels and to priority readers does with the database,
// as plain functions: the catalogue search by an index of the record, the row shown for a
// title, and the writes of an assignment.

#include "foundation/LibDb.h"

#include <QString>
#include <QStringList>

// The record numbers of serial records with an index key of the group beginning with the
// key; CNMARC records ("C") or the others.
QString LIB_LevelSearchSql(const QString &group, const QString &key, bool chinese);
// The search of the value on search path `path` into hits: -1 nothing searched (a message
// shown) or the search failed (reported), 0 no hit, 1 one hit, 2 more.
int LIB_SeekLevelTitles(const QString &value, int path, bool chinese, DbResult &hits);
// The twelve grid columns of each title (index 0 is column 1), the loaded mark last; the
// records read in one query per chunk of numbers.
QList<QStringList> LIB_LevelTitleRows(const QStringList &recNos);
// Where the titles of a group (a level, a priority reader) are kept: the rows of `table`
// with the group's code in `groupColumn`, written through insert_<table> (group, record,
// then `insertSuffix`) and delete01_<table> (group, record).
struct TitleTable
{
    QString table, groupColumn, insertSuffix;
};
// 1 when the title is in the group, 0 when not, -1 after a failed query (error pending).
int LIB_TitleAssigned(const TitleTable &t, const QString &group, const QString &recNo);
// One assignment added or removed in a transaction of its own: 0 done, -1 rolled back
// and reported.
int LIB_AssignTitle(const TitleTable &t, const QString &group, const QString &recNo);
int LIB_UnassignTitle(const TitleTable &t, const QString &group, const QString &recNo);
