#pragma once
// The order list's title search and duplicate check as plain functions: the key of a typed
// value, the index queries, and the result trees, read level by level for all hits at once
// (brief columns, records, order lines, subscribers, catalogue entries). Functions that read
// the database return 0, or -1 after reporting the failure.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

// The match modes of a search row, by their position in the mode boxes.
enum OrdMatchMode { kMatchPrefix = 0, kMatchAny = 1, kMatchExact = 2 };
// "前方匹配", "任意匹配", "完全匹配".
QStringList strMatchModeCaptions();

// One used condition row: its row number (0..10), the index group and the key.
struct IndexCondition
{
    int row = 0;
    QString group;
    int mode = kMatchPrefix;
    QString key;
};

// The key that a typed value is searched by in an index group: trimmed, stopwords removed
// when the group is marked for it, in capitals, blanks normalised, diacritics folded, cut to
// the index key width. Empty when nothing is left: the row takes no part.
QString strOrdSearchKey(const QString &typed, const QString &group);

// The condition on an index key column by match mode. A typed "%", "_" or "!" matches
// itself; the wildcards of the mode stay wildcards.
QString strKeyCondition(const QString &column, int mode, const QString &key);

// The search over the library's records (asord false: marc with marc_idx) or the
// subscription catalogues' records: the distinct record numbers that have every row's key,
// one index alias "idx<row>" per row, joined on the record number. Rows must not be empty.
QString strTitleSearchSql(bool asord, const QVector<IndexCondition> &rows);
// The duplicate check's query: every row matched as a prefix, the number of the last row's
// alias selected, no record table.
QString strDupSearchSql(const QVector<IndexCondition> &rows);
// The duplicate check's conditions: for each ticked strategy row, in the order given with
// its typed value, the strategy's index group and the value's key, matched as a prefix.
// Empty when no row is ticked or a ticked row's key is empty: then nothing is searched.
QVector<IndexCondition> dupConditions(const QVector<std::pair<int, QString>> &tickedTyped);

// One part of a duplicate-check key as ">>" steps through it: the text from pos up to the
// next subfield delimiter or the end, and where the next step starts (after the delimiter,
// or 0 again after the last part).
struct DupKeyPart
{
    QString text;
    int next = 0;
};
DupKeyPart udtDupKeyPart(const QString &key, int pos);

// One node of a result tree: its key (family letters and record number first), the key of
// its parent (empty for a root), its text and its pictures.
struct ResultNode
{
    QString key;
    QString parentKey;
    QString text;
    QString image;
    QString expandedImage;
    bool expanded = false;
};

// The eight display items of a title (title, ISSN, number, other number, call number,
// publisher, place, year) shown as "[title] [ISSN] [number] [publisher] [place] [year]", the
// number being item 2 for a record of MARC type "C" and item 3 for any other.
QString strTitleItems(const QString (&items)[8], const QString &marcType);

// The search's tree: per library hit in hit order its past orders (withOldOrd), current
// orders and its record; then, with withAsord, each subscription-catalogue hit with its
// entries. langRange 1 keeps records of MARC type "C", 2 the others, 3 both; records outside
// the serial document types or the range, or gone, get no node. On a failed read the nodes
// of the hits read before stay in `nodes` and -1 is returned.
int intBuildSearchTree(const DbResult &hits, const DbResult &hits2, int langRange, bool withAsord,
    bool withOldOrd, QVector<ResultNode> &nodes);

// The duplicate check's tree: one root per hit whose record has a serial document type.
int intBuildDupTree(const DbResult &hits, QVector<ResultNode> &nodes);

// The duplicate-check keys of a record, one per configured strategy: the values its index
// group takes from the record, joined by the subfield delimiter.
QStringList strDupKeysOf(const MarcRecord &rec);

// One library record listed by the check-in window's duplicate search: its number and the
// list's columns status, title, ISSN, number, publisher, year and place.
struct DupHitRow
{
    QString recNo;
    QString cols[7];
};
// "待编", "已编", "审校" for the use flags 2, 3 and 4; empty for any other.
QString strMarcStatusName(const QString &useFlag);
// The hits that are serial library records (document type from "10" up to "20"), in hit
// order, read a chunk of hits at a time. On a failed read, reported, the rows read before
// stay in `rows` and -1 is returned.
int intReadDupHitRows(const DbResult &hits, QVector<DupHitRow> &rows);

// One hit of the catalogue window's search: a library record, or with asord a
// subscription-catalogue record.
struct CataSearchHit
{
    QString recNo;
    bool asord = false;
};
// What its grid row shows: found false for a hit outside the serial document types or the
// range (langRange as for intBuildSearchTree), or gone; else the source label and the items
// title, ISSN, number, publisher, place and year.
struct CataHitRow
{
    bool found = false;
    QString cols[7];
};
// The rows of a page of hits, one check and one record read per family; rows[i] belongs to
// hits[i]. -1 after reporting a failed read.
int intReadCataHitRows(const QVector<CataSearchHit> &hits, int langRange, QVector<CataHitRow> &rows);

// A record field by field, each line its tag and its text, the subfield delimiter shown as
// `delimiter`.
QString strRecordLines(const MarcRecord &rec, QChar delimiter);
