/*
 * Fills print columns with values taken from MARC records. subShowMarc splits a column's key into
 * its two formats and passes them to fillMarcColumns, which takes the record numbers from the row
 * data, loads the records chunk by chunk through loadPrintRecords and lets marcColumnValue pick
 * the format for each record's kind. The two loaders are shared function objects that replace the
 * catalogue lookup while they are set.
 */
#include "printing/PrintMarcColumn.h"

#include "foundation/TextHelpers.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "platform/FlexGrid.h"

#include <algorithm>

namespace {

PrintRecordLoader &recordLoader()
{
    static PrintRecordLoader loader;
    return loader;
}

PrintRecordsLoader &recordsLoader()
{
    static PrintRecordsLoader loader;
    return loader;
}

} // namespace

void setPrintRecordLoader(PrintRecordLoader loader)
{
    recordLoader() = std::move(loader);
}

MarcRecord loadPrintRecord(const QVariant &recordNo)
{
    if (recordLoader())
        return recordLoader()(recordNo);
    const QString number = recordNo.toString().trimmed();
    return number.isEmpty() ? MarcRecord() : GetMarcRecord(number);
}

void setPrintRecordsLoader(PrintRecordsLoader loader)
{
    recordsLoader() = std::move(loader);
}

std::vector<MarcRecord> loadPrintRecords(const QVariantList &recordNos)
{
    // The loader for many rows wins over the single one when both are set.
    if (recordsLoader())
        return recordsLoader()(recordNos);
    std::vector<MarcRecord> out;
    out.reserve(size_t(recordNos.size()));
    if (recordLoader()) {
        for (const QVariant &n : recordNos)
            out.push_back(recordLoader()(n));
        return out;
    }
    // rows without a number stay empty records, as loadPrintRecord leaves them
    QStringList numbers;
    for (const QVariant &n : recordNos)
        if (const QString number = n.toString().trimmed(); !number.isEmpty())
            numbers << number;
    std::vector<MarcRecord> loaded = GetMarcRecords(numbers);
    size_t next = 0;
    // next advances only on rows with a number, which keeps records and rows in step: for "5", "",
    // "7" the batch loads two records and the rows get loaded[0], an empty record and loaded[1].
    // This relies on one loaded record per number asked for.
    for (const QVariant &n : recordNos)
        out.push_back(n.toString().trimmed().isEmpty() ? MarcRecord() : std::move(loaded[next++]));
    return out;
}

int subCheckSubfield(const QString &text)
{
    int result = text.isEmpty() ? 0 : -1;
    if (text.size() < 4)
        return result;
    for (int i = 0; i < 3; ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return result;
    if (text[3] >= QLatin1Char('a') && text[3] <= QLatin1Char('z'))
        result = 1;
    return result;
}

QString chineseFormatOf(const QString &key)
{
    // "$200a;245a." gives "200a" here and "245a" in usFormatOf.
    QString rest = key.trimmed();
    if (rest.startsWith(QLatin1Char('$')))
        rest.remove(0, 1);
    return LIB_GetToken(rest, QStringLiteral(";")).trimmed();
}

QString usFormatOf(const QString &key)
{
    QString rest = key;
    return LIB_GetBetween(rest, QStringLiteral(";"), QStringLiteral(".")).toString();
}

QString marcColumnValue(const MarcRecord &rec, const QString &chinese, const QString &us)
{
    // An empty record has kind 0, so a row without a record goes through the Chinese format.
    const QString designation = (intGetMarcKind(rec) == 0 ? chinese : us).trimmed();
    if (designation.size() != 4)
        return {};
    // The reset precedes each lookup so that the value found is the record's first, whatever was
    // searched before.
    strResetMarcPos();
    return strGetSubfieldValue(rec, designation).trimmed();
}

void fillMarcColumns(FlexGrid &grid, const std::vector<MarcColumnFormat> &columns)
{
    if (columns.empty())
        return;
    // a chunk of rows at a time: as few queries as the batch load needs, and no more
    // records held than one chunk
    for (int from = 2; from < grid.rows(); from += kMarcLoadChunk) {
        const int end = std::min(grid.rows(), from + kMarcLoadChunk);
        QVariantList numbers;
        for (int r = from; r < end; ++r)
            numbers << grid.rowData(r);
        const std::vector<MarcRecord> records = loadPrintRecords(numbers);
        for (int r = from; r < end; ++r) {
            const size_t i = size_t(r - from);
            // A loader may return fewer records than rows; the cells left over are blanked rather
            // than keeping old text.
            for (const MarcColumnFormat &c : columns)
                grid.setTextMatrix(
                    r, c.col, i < records.size() ? marcColumnValue(records[i], c.chinese, c.us) : QString());
        }
    }
}

void subShowMarc(FlexGrid &grid, int col)
{
    if (col < 1 || col >= grid.cols() || grid.rows() < 2)
        return;
    const QString key = grid.textMatrix(1, col);
    const QString chinese = chineseFormatOf(key);
    const QString us = usFormatOf(key);
    {
        FlexRedrawGuard guard(&grid);
        fillMarcColumns(grid, { { col, chinese, us } });
        // The "$" is added only where it is lacking, so filling the same column again does not
        // pile them up.
        if (!key.trimmed().startsWith(QLatin1Char('$')))
            grid.setTextMatrix(1, col, QLatin1Char('$') + key);
    }
    grid.autoSize(1, grid.cols() - 1);
}
