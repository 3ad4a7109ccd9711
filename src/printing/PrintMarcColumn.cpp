#include "printing/PrintMarcColumn.h"

#include "foundation/TextHelpers.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "platform/FlexGrid.h"

namespace {

PrintRecordLoader &recordLoader()
{
    static PrintRecordLoader loader;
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
    const QString designation = (intGetMarcKind(rec) == 0 ? chinese : us).trimmed();
    if (designation.size() != 4)
        return {};
    strResetMarcPos();
    return strGetSubfieldValue(rec, designation).trimmed();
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
        for (int r = 2; r < grid.rows(); ++r)
            grid.setTextMatrix(r, col, marcColumnValue(loadPrintRecord(grid.rowData(r)), chinese, us));
        if (!key.trimmed().startsWith(QLatin1Char('$')))
            grid.setTextMatrix(1, col, QLatin1Char('$') + key);
    }
    grid.autoSize(1, grid.cols() - 1);
}
