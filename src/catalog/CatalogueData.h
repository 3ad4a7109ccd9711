#pragma once
// What the catalogue window does with the database, as plain functions: the catalogue
// headers behind the tree, the entries of one catalogue, the entry row of one title,
// saving an entry with its record, writing and deleting headers, and the title search.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"

#include <QString>
#include <QVector>

// --- tree nodes ---------------------------------------------------------------------

// "200401" -> "2004-01".
QString strCataNodeText(const QString &yearBatch);
// The year batch of a catalogue node's text: its first four characters and its sixth and
// seventh ("2004-01" -> "200401").
QString strYearBatchOfNode(const QString &nodeText);
// "A" + "P" + distributor code + year batch.
QString strCataNodeKey(const QString &publCode, const QString &yearBatch);
QString strCataNodeTag(const QString &endDate, const QString &remark);
// A distributor's text "[n]name": mode 0 "[0]name", 1 "[n+1]name", -1 "[n-1]name", any other
// mode the bare name. A text without the prefix counts as n = 0.
QString strSetCataCount(const QString &text, int mode);

// --- headers --------------------------------------------------------------------------

// The headers (publ_code, publ_year_month, asord_end_date, remark) by year batch, within the
// display range: kind 0 all, 1 from the start year on, 2 from the start year to the end year
// (an end year that is no number sets no upper bound); kind -1 ignores the range.
QString LIB_CataHeaderSql(int rangeKind, const QString &fromYear, const QString &toYear);
// Into headers; 0, or -1 reported.
int intLoadCataHeaders(DbResult &headers, int rangeKind, const QString &fromYear, const QString &toYear);

// --- lists ----------------------------------------------------------------------------

// The twelve columns of a title row, for one catalogue ordered by subscription number.
QString LIB_AsordDetlSql(const QString &publCode, const QString &yearBatch);
// One title row by catalogue and subscription number.
QString LIB_AsordRowByNoSql(const QString &publCode, const QString &yearBatch, const QString &asordNo);
// One catalogue's entries into rows in one query; 0, or -1 reported.
int intGetAsordDetl(const QString &publCode, const QString &yearBatch, DbResult &rows);
// The entry row's columns of one entry.
QString LIB_AsordInfoSql(const QString &publCode, const QString &yearBatch, const QString &asordNo);

// --- entries --------------------------------------------------------------------------

struct CataEntry
{
    QString publCode, yearBatch, asordNo, recNo;
    QString moneyCode, freqCode, carrierCode; // empty: none chosen
    QString kindNo, remark;
    double price = 0, yearPrice = 0, forePrice = 0, foreTotalPrice = 0;
};

// A cell's text as a number; text that is no number gives 0.
double dblCellNumber(const QString &text);
// A subscription number as saved: trimmed, upper case.
QString strEntryNo(const QString &typed);
// The arguments of insert_peri_asord_detl, in its order: prices with two decimals, a
// missing currency, remark, frequency or carrier and the flag as NULL.
QVector<QVariant> varInsertAsordDetlArgs(const CataEntry &e);
// The call text of insert_peri_asord_detl with the same arguments, numbers bare.
QString LIB_InsertAsordDetlCall(const CataEntry &e);

// The checks before a save, in order: number given ("EQK103"), for a new entry not yet in
// the catalogue ("EQK145"), carrier ("EQK206"), frequency ("EQK205"), currency ("EQK208").
// 0 valid; -1 after the message was shown (or a failed query reported).
int intValidCataEntry(const CataEntry &e, bool newEntry);

// Saves the record and the entry in one transaction: the record (new: inserted, else
// rewritten; kind 1), its booking into the catalogue's batch, for a changed entry the
// removal of its row under prevAsordNo, the entry's row, workload and operation log.
// A record without a number must have been given one. 0 saved; -1 rolled back and reported.
int intSaveCataEntry(
    MarcRecord &rec, const CataEntry &e, bool newEntry, bool newRecord, const QString &prevAsordNo);

// The entries (each with its record number in recNo) in one transaction: each row, its
// record when no entry uses it any more, and an operation-log row. 0 deleted; -1 rolled
// back and reported.
int intDeleteCataEntries(const QVector<CataEntry> &entries);

// --- headers written --------------------------------------------------------------------

// The year batch typed "YYYY-MM" is valid with exactly seven characters and a deadline that
// is a date; the deadline is then rewritten as "yyyy-mm-dd". 0 valid, -1 not.
int intValidCataHeader(const QString &yearBatchText, QString &deadline);
// "YYYY-MM" -> "YYYYMM": the first four characters and all from the sixth.
QString strStoredYearBatch(const QString &typed);
// 1 when the distributor has a catalogue of that year batch, 0 when not, -1 query failed
// (reported).
int intCataExists(const QString &publCode, const QString &yearBatch);
// A new header, or an edited one (oldBatch: its stored year batch; a changed batch moves
// the catalogue with its entries), with its operation-log row, in one transaction. The
// duplicate check ("EQK102") runs first. 0 saved; -1 refused (message shown) or rolled back
// and reported.
int intSaveCataHeader(bool newCata, const QString &publCode, const QString &oldBatch, const QString &newBatch,
    const QString &deadline, const QString &remark);
// The header, its entries and the records booked into its batch, with the operation-log row,
// in one transaction. 0 deleted; -1 rolled back and reported.
int intDeleteCatalogue(const QString &publCode, const QString &yearBatch);

// --- title search -------------------------------------------------------------------------

// The statement of a title search: distributor code or "<不定>", year or "<不定>", path code
// ("99" exact subscription number), the key ("" for none).
QString LIB_CataSearchSql(
    const QString &publCode, const QString &year, const QString &group, const QString &key);
// The search into rows: -1 nothing searched (message shown) or the query failed (reported),
// 0 no row, 1 rows found.
int intSeekCatalogues(
    const QString &publCode, const QString &year, int pos, const QString &value, DbResult &rows);
