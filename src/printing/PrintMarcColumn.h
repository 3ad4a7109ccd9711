#pragma once
// Columns of the print workbench filled from each row's MARC record by a subfield format:
// "TTTc" for Chinese MARC records, another for US MARC and authority records, kept as
// "$" + Chinese + ";" + US + "." in the column's key.

#include "marc/MarcRecord.h"

#include <QVariant>

#include <functional>

class FlexGrid;

// how a row's record is read: by the record number the row carries as its row data; the
// catalogue record of that number unless a loader is set
using PrintRecordLoader = std::function<MarcRecord(const QVariant &recordNo)>;
void setPrintRecordLoader(PrintRecordLoader loader);
// an empty record (kind 0) when nothing is found
MarcRecord loadPrintRecord(const QVariant &recordNo);

// 1 a designation of three digits and a small letter, 0 an empty text, -1 anything else
int subCheckSubfield(const QString &text);
// the two formats of a key "$CN;US." (or "CN;US." without the "$")
QString chineseFormatOf(const QString &key);
QString usFormatOf(const QString &key);
// the trimmed first value of the record's designation for its kind
QString marcColumnValue(const MarcRecord &rec, const QString &chinese, const QString &us);
// fills the data rows (2..) of the column from their records by the column's key and puts
// "$" in front of the key
void subShowMarc(FlexGrid &grid, int col);
