#pragma once
// MARC records in the database: the storage probes run at connection, loading a
// record of each table family by its number, drawing record numbers, writing the
// brief columns of a header row, and saving a whole record.
//
// Record text is stored as the record's ISO 2709 text cut into pieces of at most
// 2000 display columns, three per row of the family's text table.

#include "marc/MarcRecord.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// Text column of the pieces larger than 2000: the columns hold Unicode text.
bool blnCheckWideMarc();
// Table marc has more than 10 columns: the header tables carry the brief columns.
bool blnCheckMarcBrief();
int intGetIdxKeyWidth();
// Sets g_blnWideMarc, g_blnMarcBrief and g_intIdxKeyWidth from the probes.
void subProbeMarcStorage();

// The text cut into pieces of at most `width` display columns, never ending a piece
// inside a double-width character or (but for the last) in blanks.
QStringList strCutMarcPieces(const QString &text, int width = 2000);

MarcRecord GetMarcRecord(const QString &recNo);
MarcRecord GetAsordMarcRecord(const QString &recNo);
MarcRecord GetAuMarcRecord(const QString &recNo);

// Numbers a batch load asks for in one query.
inline constexpr int kMarcLoadChunk = 500;
// The records of the family (0-2) for the numbers, in their order (a number may come more
// than once), each as the family's single loader gives it, with as many queries as chunks
// of kMarcLoadChunk different numbers. After a failed query (reported once, as the single
// loader reports it) the records not yet loaded are empty.
std::vector<MarcRecord> GetMarcRecordsOf(int kind, const QStringList &recNos);
std::vector<MarcRecord> GetMarcRecords(const QStringList &recNos);
std::vector<MarcRecord> GetAsordMarcRecords(const QStringList &recNos);
std::vector<MarcRecord> GetAuMarcRecords(const QStringList &recNos);

// The next number of the family (0-2) as digits; empty after a reported failure.
// Inside a transaction the caller began, the number is drawn in that transaction.
QString strGetNewMarcNo(int kind);
// count numbers of the family drawn together by one statement, as ten digits each, in
// order; empty after a reported failure. On a server the counter is raised on a session of
// its own, so that no lock on it outlives the drawing whatever transaction is open here.
QStringList strGetNewMarcNos(int kind, int count);

// 0 done, -1 failed (reported). A catalogue record's bare year (pub_year) becomes yearText;
// with no yearText and flag 0 the year of its brief item 8, NULL when that gives none; with
// no yearText and another flag it stays as it was.
int intUpdateMarcBrief(const MarcRecord &rec, int flag, const QString &yearText);

// Mode 0: own transaction (a savepoint when the caller has one open) and a number
// for a record without one; 1: insert as numbered; other: update a numbered record,
// insert one without a number. Whatever the mode, a failed save leaves no row of it
// behind and never ends a transaction the caller began. 0 saved, -1 not saved.
int intSaveMarc(MarcRecord &rec, int mode, int briefFlag = 0, const QString &yearText = QString());

// Numbered records of one family stored as new, each as intSaveMarc(rec, 1) stores it (flag 0,
// no year given), for a command that stores many in one transaction: the rows of all of them
// go in by a few multi-row statements, on a server sent together, rather than a save a
// record. All or none; the caller's transaction stays open either way. 0 saved; -1 none
// saved, with the error state set but not reported, for a caller that then saves them one by
// one to learn which fails.
int intInsertMarcRecords(std::span<MarcRecord> recs);
