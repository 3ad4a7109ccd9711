#pragma once
// The brief columns of a set of catalogue or subscription-catalogue records, read with one
// query into a program-wide list, and a record's place in that list.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

struct BriefRow
{
    QString RecNo;
    QString DocType;
    QString UseFlag; // catalogue records only
    QString MarcType;
    QString LangCode;
    QString CountryCode;
    QString MCallNo;
    QString MTitle;
    QString MAuthor;
    QString MPublisher;
    QString MPubYear;
    QString MIsbn;
};

// Slots 0 .. number of rows, the last one empty, in the order the database returned them;
// read-only between loads (intFindBrief keeps an index of it).
extern QVector<BriefRow> g_udtBriefList;

// recordSet goes between the parentheses of "record number IN (...)": a list of record-number
// literals (strBriefRecordSet) or a sub-select that yields record numbers, built by the
// program, never by pasting what an operator typed. kind 1 reads subscription-catalogue
// records, any other kind catalogue records. The query's outcome is left in g_intRet; a
// failure is reported and leaves the previous list. An empty recordSet sends nothing and
// gives the list of no records.
void subLoadBriefList(const QString &recordSet, int kind);
// The record numbers as quoted literals separated by commas.
QString strBriefRecordSet(const QStringList &recNos);

// The index of the first slot below the last whose RecNo equals recNo; 0 when none does.
// -1, with run-time error 9 set, on a list that was never loaded (one without slots).
int intFindBrief(const QString &recNo);
