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

// A record field by field, each line its tag and its text, the subfield delimiter shown as
// `delimiter`.
QString strRecordLines(const MarcRecord &rec, QChar delimiter);
