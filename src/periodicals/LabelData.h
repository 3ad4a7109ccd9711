#pragma once
// What the shelf-number window does with the database, as plain functions: the distribution
// places of an order year, the distributed titles of a place with last year's shelf numbers,
// the distributed titles found by year, place and an index of the record, the save of the
// changed shelf numbers, a workbook of subscription and shelf numbers, and the printed list.
// No widget here.

#include "foundation/LibDb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TableReader;

// Columns of a distributed-title result (counted from 0), the load's and the search's alike.
enum LabelField {
    kLfPublCode = 0,
    kLfOrdYear,
    kLfLocation,
    kLfDistLoca,
    kLfAsordNo,
    kLfTitle,
    kLfIssn,
    kLfQty,
    kLfKindNo,
    kLfLabel,
    kLfFmtAsordNo,
    kLfRecNo,
};

// The distribution places of the year (any batch) that are serials subscribers, one column
// dist_loca. 0, or non-zero with the error pending and places unchanged.
[[nodiscard]] int intLabelPlaces(const QString &year, DbResult &places);

// Last year's shelf numbers of a set of distribution rows, read at once and matched in memory.
class OldLabels
{
public:
    // rows: publ_code, location, dist_loca, asord_no, order year, label, by year batch
    void take(const DbResult &rows);
    // The first row's label of the place and subscription number (the load's match).
    QString ofPlace(const QString &distLoca, const QString &asordNo) const;
    // The first row's label of the same distributor, subscriber, place and subscription
    // number in the year before ordYear (the search's match).
    QString ofLine(const QString &publCode, const QString &location, const QString &distLoca,
        const QString &asordNo, const QString &ordYear) const;

private:
    QHash<QString, QString> m_place, m_line;
};

// The distributed titles of the place in every batch of the year (LabelField columns) and
// last year's rows of the place: two statements. 0, or non-zero with the error pending and
// nothing changed.
[[nodiscard]] int intLabelRows(const QString &year, const QString &place, DbResult &rows, OldLabels &old);

// What the tool bar's search takes: a four-digit year or empty for any, a place code or empty
// for any, the position of the check-in search path (from 0) and the typed text.
struct LabelSearchArgs
{
    QString Year;
    QString Place;
    int Path = 0;
    QString Text;
};
// The index key of the typed text on the path (empty for an empty text). Empty result with a
// refusal: "EQK001" (nothing typed, neither year nor place chosen) or "EBM003" (nothing left
// after the stopwords); an empty refusal when the search may run.
QString strLabelSearchKey(const LabelSearchArgs &args, QString &refusal);
// The distributed titles found (LabelField columns) and, in a second statement, the rows of
// the year before each found row's year of its distributor, subscriber, place and
// subscription number. 0, or non-zero with the error pending and nothing changed.
[[nodiscard]] int intLabelSearch(const LabelSearchArgs &args, const QString &key, DbResult &rows, OldLabels &old);

// One changed shelf number with the key of its distribution row.
struct LabelChange
{
    QString PublCode, OrdYear, Location, DistLoca, AsordNo, Label;
};
// The shelf numbers written and the operation-log row "50021" (year batch and place name
// of the list's last row) in one transaction, a fixed number of statements whatever the
// number of rows. 0; or non-zero with the error pending and nothing written.
[[nodiscard]] int intSaveLabels(const QList<LabelChange> &changes, const QString &logYear, const QString &logPlace);

// The subscription and shelf numbers of the selected sheet of a workbook, in file order.
struct LabelFileRow
{
    QString AsordNo, Label;
};
// False with a message naming the row (or the missing column) when the sheet cannot be taken:
// no rows, a column missing, an empty cell of either column. The rows read before the bad one
// are kept in rows.
bool blnReadLabelSheet(TableReader &reader, QList<LabelFileRow> &rows, QString &message);

// The print table from the grid's rows, each the record number and the nine printed texts.
void LIB_FillLabelPrintTable(const QList<QStringList> &rows);
// The seven heading lines of "排架号清单"; an empty year or place leaves its line's value
// empty.
QStringList LIB_LabelPrintInfo(
    const QString &year, const QString &placeName, const QString &today, const QString &workerNo);
