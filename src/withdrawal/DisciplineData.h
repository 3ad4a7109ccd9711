#pragma once
// What the subject navigation does with the database, as plain functions: the disciplines
// and the tree they make, a discipline's titles, the title search by an index of the
// records, adding and removing titles, the in-use flags, a discipline's class lists, and the
// rebuild of every assignment from the class numbers of the records. No widget here.
//
// Functions that write run in a transaction of their own (a savepoint inside one the caller
// holds): 0 committed, or -1 rolled back with the error pending for the caller to report.

#include "foundation/LibDb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Columns of the disciplines as intLoadDisciplines gives them.
enum DisciplineCol {
    kDcpCode = 0,
    kDcpName = 1,
    kDcpUseFlag = 2,
    kDcpClc = 3,
    kDcpSlc = 4,
};

// Columns of a title list (a discipline's titles, the search hits) as read.
enum DisciplineTitleCol {
    kDtTitle = 0,
    kDtAuthor = 1,
    kDtPublisher = 2,
    kDtPubYear = 3,
    kDtCallNo = 4,
    kDtRecNo = 5, // a discipline's titles; the search hits have doc_type_code and marc_use_flag here
};
enum DisciplineHitCol {
    kDhDocType = 5,
    kDhUseFlag = 6,
    kDhRecNo = 7,
};

// The key of the tree's root; a discipline's node key is "R", "S" or "T" followed by its
// code of 2, 4 or 6 characters.
inline const QString kDisciplineRootKey = QStringLiteral("W");

// One node of the discipline tree: its key, its parent's key (empty for the root), its text
// and its tick.
struct DisciplineNode
{
    QString key;
    QString parentKey;
    QString text;
    bool ticked = false;
};

// The disciplines by code (columns DisciplineCol). 0, or -1 with the error pending.
[[nodiscard]] int intLoadDisciplines(DbResult &rows);

// The tree of the disciplines in code order: the root "期刊学科导航" first, then a node for
// every code of 2, 4 or 6 characters in the rows' order. A 4-character code hangs under the
// 2-character node added last, a 6-character code under the 4-character node added last
// (whatever 2-character node came after it); a code with no such node before it hangs under
// the root. Codes of other lengths get no node.
QVector<DisciplineNode> disciplineTree(const DbResult &rows);

// The discipline code of a node key: the key without its first letter (empty for the root).
QString strDisciplineCode(const QString &key);

// The titles assigned to a discipline (columns DisciplineTitleCol), by record number.
// 0, or -1 with the error pending.
[[nodiscard]] int intLoadDisciplineTitles(const QString &code, DbResult &rows);

// The serial records with a key of the index group beginning with the key, which is already
// in the index's form (columns DisciplineTitleCol up to kDtCallNo, then DisciplineHitCol),
// by record number. 0, or -1 with the error pending.
[[nodiscard]] int intSearchDisciplineHits(const QString &group, const QString &key, DbResult &rows);

// The records assigned to the discipline, with one log row "50049" each naming the
// discipline; a record assigned already is refused by the key and nothing is added.
[[nodiscard]] int intAddDisciplineTitles(const QString &code, const QString &name, const QStringList &recNos);
// The assignments of the records to the discipline removed, with one log row "50050" each.
[[nodiscard]] int intRemoveDisciplineTitles(
    const QString &code, const QString &name, const QStringList &recNos);

// The in-use flags: '1' for every ticked code, '0' for every other code given; disciplines
// not given keep theirs.
[[nodiscard]] int intSaveDisciplineFlags(const QStringList &ticked, const QStringList &cleared);

// The rows of the discipline with this code (columns DisciplineCol; none when it is gone).
// 0, or -1 with the error pending.
[[nodiscard]] int intLoadDiscipline(const QString &code, DbResult &rows);

// A class list as it is stored: outer blanks removed, upper-cased.
QString strDisciplineClassList(const QString &typed);
// Both class lists of the discipline stored in their stored form; name and flag stay. Log
// row "50047" with the name, also when no discipline has the code any more.
[[nodiscard]] int intSaveDisciplineClasses(
    const QString &code, const QString &name, const QString &clc, const QString &slc);

// The number of assignments of any discipline. 0, or -1 with the error pending.
[[nodiscard]] int intCountDisciplineTitles(int &count);

// Whether a class number falls under a class list: items split at ",", unchanged; an item
// that equals the number matches; an item "A~B" matches a number as long as A that lies
// from A to B by character codes.
bool blnClassInList(const QString &number, const QString &list);

// The class numbers of a record: CLC and SLC.
struct RecordClasses
{
    QString clc;
    QString slc;
};

// The disciplines a record with these class numbers belongs to, in the order of the
// disciplines (columns DisciplineCol): those whose clc list takes its CLC number or, failing
// that, whose slc list takes its SLC number.
QStringList disciplinesOfClasses(const RecordClasses &classes, const DbResult &disciplines);

// Every assignment made again from the class numbers of the serial records, with log row
// "50048", in one transaction. With clearFirst every assignment is deleted before; without
// it none is expected. The records are read a chunk at a time.
[[nodiscard]] int intRebuildDisciplineTitles(bool clearFirst);
