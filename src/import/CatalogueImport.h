#pragma once
// The conversion runs of the catalogue import: rows of a table file read through a stored
// format, or the records of an ISO 2709 file, become one subscription catalogue, a
// header with one record and one entry per row. A run is one transaction: a failed row
// is taken back alone and logged, a failed header or a cancel leaves no catalogue.

#include "import/ImportFormat.h"
#include "import/IsoFileReader.h"
#include "marc/NewMarc.h"
#include "platform/TableReader.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What the import target dialog hands over.
struct ImportTarget
{
    QString publCode, yearBatch, endDate, asordNoPrefix, remark, countryCode, langCode, docTypeCode;
};

// Told after every row with the rows done and the rows in all; false cancels the run.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

struct ImportRunResult
{
    qint64 stored = 0;
    QStringList failures; // one line per failed row: its number and the reason
    QStringList notes; // one line per stored row that was changed on the way (a price read as 0)
    bool cancelled = false;
};

// The record numbers of one run, drawn inside the run's transaction in blocks: a counter
// row raised once per record is updated thousands of times in one transaction, and on
// PostgreSQL each such update is slower than the one before. What the last block has left
// goes back before the commit, so the counter ends where drawing one at a time leaves it.
class ImportRecordNumbers
{
public:
    // expected: the most numbers the run can take; -1 when not known beforehand.
    explicit ImportRecordNumbers(int kind, qint64 expected = -1);
    // The next number, as ten digits; empty after a failure (the error is pending).
    QString take();
    // The numbers drawn and not taken go back to the counter; false after a failure.
    bool giveBack();

private:
    static constexpr qint64 kBlock = 1000;
    int m_kind;
    qint64 m_expected;
    qint64 m_taken = 0;
    qint64 m_next = 1, m_last = 0; // the numbers of the block not yet taken
};

// The subfields of one source row: value(name) gives a column's text, a null text for
// a missing value; a name the source lacks is reported through *missing.
QVector<SubfieldPair> subFormatSimpleMarc(
    const ImportFormat &format, const std::function<QString(const QString &)> &value);

// The first row of the format whose trimmed tag and subfield, joined, equal segSub; -1.
int intGetTransIndex(const ImportFormat &format, const QString &segSub);

// The prefix and the trimmed value, upper case.
QString strImportAsordNo(const QString &prefix, const QString &value);
// The leading decimal number of a price text (blanks inside skipped; 0 without one), after
// a leading currency sign or code and the blanks after it ("￥12.50", "RMB 12", "CNY5.00").
// *hasNumber tells whether the text held a number there.
double dblImportPrice(const QString &text, bool *hasNumber = nullptr);
// The line of the import log for a stored row whose price text held no number.
QString strImportPriceNote(qint64 row, const QString &caption, const QString &text);
// The frequency and the remark texts joined by "; ", each trimmed; a null one left out.
QString strImportRemark(const QString &freq, const QString &remark);

// The line of the import log for a failed row.
QString strImportFailureLine(qint64 row, const QString &reason);
// Appends the lines, each dated, to the day's import log "MarcTrans_yyyy-mm-dd.log" of
// the folder; its path, or empty text when it cannot be written.
QString strWriteImportLog(const QString &folder, const QStringList &lines);

// The rows of the table (row 0 its column names) into a new catalogue. 0 the catalogue
// was stored (failed rows in result.failures); -1 nothing stored: the header failed
// (reported), the format has no subscription-number row ("E征订号为必备字段，且不可重复！"),
// a column is missing (a message naming it), the file could not be read on ("E打开文件出错！"
// with the reason), or the run was cancelled. The rows are read from the file in order.
int intImportTableRows(const ImportFormat &format, TableReader &table, const ImportTarget &target,
    const ImportProgress &progress, ImportRunResult &result);

// The records of an ISO 2709 file into a new catalogue, stored as CN MARC ("C") or US
// MARC ("U"); damaged records are failures. Return values as for the table rows; a
// file that cannot be read or holds no record stores nothing (message shown).
int intImportIsoFile(const QString &path, IsoFileEncoding encoding, QChar marcType,
    const ImportTarget &target, const ImportProgress &progress, ImportRunResult &result);
