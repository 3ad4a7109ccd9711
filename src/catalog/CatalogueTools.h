#pragma once
// What the list commands of the catalogue window do with entries beyond saving them: carrying
// entries into another catalogue, normalising a catalogue's numbers, frequencies and prices,
// the print table of a title list and finding a text in a list.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// --- copy buffer and paste ----------------------------------------------------------------

// The entries last cut or copied: one source catalogue and its subscription numbers in list
// order (entries of several catalogues keep the catalogue of the last one).
struct CataCopyBuffer
{
    QString publCode, yearBatch;
    QStringList numbers;
};
extern CataCopyBuffer g_strCopyCata;

// Copies the buffer's entries into the target catalogue, each pointing to its source entry's
// record; with move the copied source entries are removed. A number the target already holds,
// or the source no longer has, is skipped (and, moved, stays in the source). One transaction:
// the number of entries carried over, or -1 after a rollback (reported) with both catalogues as
// they were.
int intPasteCataEntries(
    const CataCopyBuffer &buffer, const QString &toPubl, const QString &toBatch, bool move);

// --- normalising ------------------------------------------------------------------------------

// Plain blanks removed from every subscription number of the catalogue, in one transaction.
// 0, or -1 rolled back and reported (no number changed).
int intStandardAsordNo(const QString &publCode, const QString &yearBatch);

struct CataRemarkGroup
{
    QString remark; // empty: the entries without a remark
    int count = 0;
};
// The distinct remarks of a catalogue with their entry counts, remarks in descending order.
// 0, or -1 reported.
int intLoadRemarkGroups(const QString &publCode, const QString &yearBatch, QVector<CataRemarkGroup> &groups);

// The entries of the catalogue with that remark get the frequency; a missing single-issue price
// is the yearly price / issuesPerYear, then a missing yearly price the single-issue price *
// issuesPerYear. One transaction; 0, or -1 rolled back (not reported).
int intSetRemarkFrequency(const QString &publCode, const QString &yearBatch, const QString &remark,
    const QString &freqCode, double issuesPerYear);

// --- printing ---------------------------------------------------------------------------------

// List columns 1..9 of a title row as shown: distributor name, year batch, subscription number,
// title, ISSN, publisher, year of publication, country, language.
using CataListRow = QStringList;

// The captions of the 16 print columns.
const QStringList &cataPrintCaptions();
// The shared print table filled from the list rows (row 0 the captions), columns 8 to 16 from the
// entries' own rows, read one catalogue at a time; an entry no longer there leaves them empty.
// 0, or -1 after a failed query (reported).
int intFillCataPrintTable(const QVector<CataListRow> &rows);
// The seven heading lines of the printout: the distributor and year batch of the last row.
QStringList cataPrintHeadings(
    const QVector<CataListRow> &rows, const QString &serverDateTime, const QString &worker);

// --- find -------------------------------------------------------------------------------------

// The first row after begin (down) or before it (up) with a cell of columns 1..lastCol that
// matches value: whole cells exactly (capitalised both when caseFold), else containing it
// without regard to case. -1 when none.
int intFindCellText(const std::function<QString(int col, int row)> &cell, int rows, int lastCol,
    const QString &value, bool down, bool whole, bool caseFold, int begin);
