#pragma once
// Columns of the print workbench filled from each row's MARC record by a subfield format:
// "TTTc" for Chinese MARC records, another for US MARC and authority records, kept as
// "$" + Chinese + ";" + US + "." in the column's key.

#include "marc/MarcRecord.h"

#include <QVariant>

#include <functional>
#include <vector>

class FlexGrid;

// how a row's record is read: by the record number the row carries as its row data; the
// catalogue record of that number unless a loader is set
using PrintRecordLoader = std::function<MarcRecord(const QVariant &recordNo)>;
void setPrintRecordLoader(PrintRecordLoader loader);
// an empty record (kind 0) when nothing is found
MarcRecord loadPrintRecord(const QVariant &recordNo);
// how the records of many rows are read together, one record per number in their order;
// unless set, through the single loader when one is set, else the catalogue records in one
// query per chunk of numbers
using PrintRecordsLoader = std::function<std::vector<MarcRecord>(const QVariantList &recordNos)>;
void setPrintRecordsLoader(PrintRecordsLoader loader);
std::vector<MarcRecord> loadPrintRecords(const QVariantList &recordNos);

// 1 a designation of three digits and a small letter, 0 an empty text, -1 anything else
int subCheckSubfield(const QString &text);
// the two formats of a key "$CN;US." (or "CN;US." without the "$")
QString chineseFormatOf(const QString &key);
QString usFormatOf(const QString &key);
// the trimmed first value of the record's designation for its kind
QString marcColumnValue(const MarcRecord &rec, const QString &chinese, const QString &us);
struct MarcColumnFormat
{
    int col;
    QString chinese, us;
};
// fills the data rows (2..) of the columns from the records of the rows, read a chunk of
// rows at a time
void fillMarcColumns(FlexGrid &grid, const std::vector<MarcColumnFormat> &columns);
// fills the data rows (2..) of the column from their records by the column's key and puts
// "$" in front of the key
void subShowMarc(FlexGrid &grid, int col);
