#include "department/DepartImportData.h"

#include "foundation/ErrorState.h"
#include "foundation/RunLog.h"
#include "foundation/TextHelpers.h"
#include "marc/WideText.h"
#include "platform/TableReader.h"

#include <QFileInfo>

namespace {

constexpr int kSheetColumns = 7;

// " AND location=..." when a place is given.
QString placeCondition(const QString &place)
{
    return place.trimmed().isEmpty() ? QString() : QStringLiteral(" AND location=") + LIB_SqlStr(place);
}

QString batchCondition(const QString &publCode, const QString &year)
{
    return QStringLiteral(" WHERE publ_code=") + LIB_SqlStr(publCode) + QStringLiteral(" AND peri_ord_year=")
        + LIB_SqlStr(year);
}

QString numberLiteral(double v)
{
    return QString::number(v, 'g', 15);
}

// One statement in a transaction of its own (a savepoint inside a caller's); rolled back
// on failure.
int executeAlone(const QString &sql)
{
    g_strSQL = sql;
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    g_intRet = LIB_DB_Execute(g_strSQL);
    if (g_intRet != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        return -1;
    }
    return 0;
}

} // namespace

QString strDeptPlaceCode(const QString &path)
{
    const QString base = QFileInfo(path).completeBaseName();
    const qsizetype cut = base.lastIndexOf(u'_');
    return cut < 0 ? QString() : base.mid(cut + 1);
}

int intDeptPlaceKnown(const QString &code)
{
    DbResult r;
    g_strSQL = QStringLiteral("SELECT count(*) FROM location_lst WHERE location=") + LIB_SqlStr(code);
    g_intRet = LIB_DB_Select(g_strSQL, r);
    if (g_intRet != 0)
        return -1;
    return r.value(0, 0).toInt() > 0 ? 0 : 1;
}

bool blnReadDeptSheet(TableReader &reader, int sheet, QList<QStringList> &rows, QString *error)
{
    if (!reader.selectSheet(sheet, error))
        return false;
    if (reader.columnCount() < kSheetColumns) {
        if (error)
            *error = QStringLiteral("工作表只有 %1 列").arg(reader.columnCount());
        return false;
    }
    rows.clear();
    QStringList cells;
    bool captions = true;
    while (reader.nextRow(cells)) {
        if (captions) {
            captions = false;
            continue;
        }
        cells = cells.mid(0, kSheetColumns);
        while (cells.size() < kSheetColumns)
            cells << QString();
        for (QString &c : cells)
            if (c.isNull())
                c = QLatin1String("");
        if (cells[kSheetColumns - 1].isEmpty())
            cells[kSheetColumns - 1] = QStringLiteral("0");
        rows << cells;
    }
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return false;
    }
    return true;
}

double dblDeptCellNumber(const QString &text)
{
    QString packed = text;
    packed.remove(u' ').remove(u'\t').remove(u'\n').remove(u'\r');
    return LIB_Val(packed);
}

bool blnDeptCopies(const QString &text, int &copies)
{
    const double value = dblDeptCellNumber(text);
    if (!(value > -32768.5 && value < 32767.5))
        return false;
    copies = LIB_RoundHalfEven(value);
    return true;
}

DeptImportResult LIB_ImportDeptRows(
    const QString &publCode, const QString &year, const QString &place, const QList<QStringList> &rows)
{
    DeptImportResult out;
    // one wait for the log flush a sheet, not one a row
    if (LIB_DB_BeginTrans() != 0) {
        out.failed = true;
        return out;
    }
    for (const QStringList &row : rows) {
        int copies = 0;
        const bool inRange = blnDeptCopies(row.value(6), copies);
        if (inRange && copies < 1)
            continue;
        int written = -1;
        if (inRange) {
            written = executeAlone(
                QStringLiteral(
                    " INSERT INTO m_peri_asord_dept(publ_code,peri_ord_year,location,asord_no,m_title,"
                    "m_isbn,publ_freq, peri_year_price,old_qty,new_qty) VALUES( ")
                + LIB_SqlStr(publCode) + u',' + LIB_SqlStr(year) + u',' + LIB_SqlStr(place) + u','
                + LIB_SqlStr(row.value(0).toUpper()) + u',' + strSqlNText(row.value(1)) + u','
                + strSqlNText(row.value(2)) + u',' + LIB_SqlStr(row.value(3)) + u','
                + numberLiteral(dblDeptCellNumber(row.value(4))) + u','
                + numberLiteral(dblDeptCellNumber(row.value(5))) + u',' + QString::number(copies)
                + QStringLiteral(") "));
        }
        if (written == 0) {
            ++out.stored;
            continue;
        }
        ++out.logged;
        const QString line = inRange
            ? QStringLiteral("转入有错：【%1】 已有该记录！").arg(row.value(0))
            : QStringLiteral("转入有错：【%1】 今年份数超出范围！").arg(row.value(0));
        if (LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), line) != 0)
            out.logLost = true;
    }
    if (LIB_DB_Commit() != 0) {
        LIB_DB_Rollback();
        out.failed = true;
        out.stored = 0;
    }
    return out;
}

int intLoadDeptRows(const QString &publCode, const QString &year, const QString &place, DbResult &rows)
{
    g_strSQL
        = QStringLiteral(" SELECT asord_no,m_title,m_isbn,publ_freq,peri_year_price,location,old_qty,new_qty "
                         " FROM m_peri_asord_dept ")
        + batchCondition(publCode, year) + placeCondition(place)
        + QStringLiteral(" ORDER BY asord_no, location ");
    g_intRet = LIB_DB_SelectEx(g_strSQL, rows);
    return g_intRet != 0 ? -1 : 0;
}

int intSaveDeptQty(
    const QString &publCode, const QString &year, const QString &place, const QString &asordNo, int copies)
{
    return executeAlone(QStringLiteral(" UPDATE m_peri_asord_dept SET new_qty=") + QString::number(copies)
        + batchCondition(publCode, year) + QStringLiteral(" AND location=") + LIB_SqlStr(place)
        + QStringLiteral(" AND asord_no=") + LIB_SqlStr(asordNo));
}

int intDeleteDeptRows(const QString &publCode, const QString &year, const QString &place)
{
    return executeAlone(QStringLiteral(" delete from m_peri_asord_dept") + batchCondition(publCode, year)
        + placeCondition(place));
}
