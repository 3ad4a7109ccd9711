#pragma once
// The call numbers in use for a class or for the records an index search finds, with the
// brief data of their records and their order by author number; and the copies of one
// record. Nothing is written.

#include "foundation/LibDb.h"

#include <QString>
#include <QVector>

// One listed call number.
struct AuthorNoRow
{
    QString callNo, recNo;
    QString author, title, publisher, pubYear, isbn; // empty when the record has no brief row
    QString text; // the call number's part before its author number
    double number = 0; // its author number
};

// The columns of the list the rows are ordered by: 1 the call number, 2 to 6 the brief
// columns, 7 the record number, 8 the text part, 9 the number. A sort keeps the order of
// equal rows; the call number orders by text part, number and call number.
enum AuthorNoCol {
    kAuCallNo = 1,
    kAuAuthor,
    kAuTitle,
    kAuPublisher,
    kAuYear,
    kAuIsbn,
    kAuRecNo,
    kAuText,
    kAuNumber
};
void LIB_SortAuthorRows(QVector<AuthorNoRow> &rows, int col, bool ascending);

// The call numbers that begin with the key, by call number, with their records' brief data;
// callNos: call_no, marc_rec_no as read.
[[nodiscard]] int intAuthorRowsByCallNo(const QString &key, QVector<AuthorNoRow> &rows, DbResult &callNos);
// The call numbers of the records whose index group g has a key that begins with the key
// (for group "05" also with its ISBN/ISSN stem). An empty key (after the stopwords and
// blanks of the group are taken out) finds nothing: searched is false then.
[[nodiscard]] int intAuthorRowsByIndex(
    const QString &group, const QString &key, QVector<AuthorNoRow> &rows, DbResult &callNos, bool &searched);

// The copies of the record: every column of its property-account rows (by property number,
// newest first) and of its circulation copies, read by name.
struct RecordCopies
{
    DbResult holdings, items;
};
[[nodiscard]] int intLoadRecordCopies(const QString &recNo, RecordCopies &copies);
