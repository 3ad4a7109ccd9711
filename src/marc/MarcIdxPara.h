#pragma once
// Index and display parameters of the MARC library, loaded once at start-up
// from marc_idx_para, title_field and stopword, read-only afterwards.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>

// One index or display group of one MARC kind.
struct IdxGroup
{
    QString Code; // two characters
    QString FieldList;
    QString Name;
    int StopwordFlag = 0;
};

// Display groups (use type 1), indexed [MARC kind 0-3][row from 0]; rows past a
// kind's last group are empty.
extern std::array<QVector<IdxGroup>, 4> g_udtIdxPara1;
extern int g_intIdxParaMax;

// Title-statement field designations: list 0 for CN MARC, list 1 for US MARC, in serial order.
extern std::array<QStringList, 2> g_strTitleField;

// Stopword lists: 0 words and 1 phrases (comma-separated), 2 and 3 characters.
extern std::array<QString, 4> g_strStopword;

// Index groups (use type 0), laid out like g_udtIdxPara1.
extern std::array<QVector<IdxGroup>, 4> g_udtIdxPara0;
// Codes of the groups that get initials keys: 0 CN MARC, 1 US MARC, each code followed by ",".
extern std::array<QString, 2> g_strAbbrKeyGroups;

struct MarcRecord;

// Loads the index and display groups, title-statement lists, initials patterns and
// stopwords; 0, or -1 (start-up cannot go on).
int intInitMarcIdxPara();
// Writes the index rows (and classification rows) of a record in the current
// transaction; -1 after a reported storage failure. A row the server refuses is left
// out and the rest are written; with refusalFailsBlock, the rows may instead go out
// held with the enclosing block (PostgreSQL), whose end then fails on a refusal.
int intBuildMarcIndex(MarcRecord &rec, bool refusalFailsBlock = false);
// The rows intBuildMarcIndex writes for a record, appended for a caller that writes the rows
// of many records together: key rows as (record number, group, code, key), classification
// rows as (record number, class, letters, number).
void subMarcIndexRows(MarcRecord &rec, QList<QVariantList> &keyRows, QList<QVariantList> &lcRows);
// The stopword flag of the CN MARC index group of that code; false when none has it.
bool blnIdxGrpStopword(const QString &code);

// Classification row values of an LC class number: false when it gives no row.
bool blnSplitLcClass(const QString &value, QString *letters, QString *number);
