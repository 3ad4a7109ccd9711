/*
 * Reads, checks, saves and deletes import formats in m_marc_transform and turns a read format into
 * the table reader's settings. Settings of the whole format are written into each of its rows and
 * read back from the first one. Saving replaces all rows of the name, so position numbers follow
 * the order of the rows handed in.
 */
#include "import/ImportFormat.h"

#include "foundation/LibDb.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"

namespace {

QString quoted(const QString &s)
{
    return LIB_SqlStr(s);
}

// A width as the number it reads as; NULL when it is none.
QString widthLiteral(const QString &typed)
{
    // The number is written out anew because it enters the call unquoted: "12.50" becomes 12.5,
    // while blank text or "abc" gives NULL.
    bool ok = false;
    const double width = typed.trimmed().toDouble(&ok);
    return ok ? QString::number(width, 'g', 12) : QStringLiteral("NULL");
}

// A tab is stored as "^"; textSpecOfFormat turns it back, so the two must change together.
QString delimiterText(const FormatEditSettings &s)
{
    switch (s.delimiter) {
    case FormatDelimiter::Tab:
        return QStringLiteral("^");
    case FormatDelimiter::Comma:
        return QStringLiteral(",");
    case FormatDelimiter::Custom:
        break;
    }
    return s.customDelimiter;
}

// Rolls back after a failed step; the error stays pending for the caller's report.
int rolledBack()
{
    LIB_DB_Rollback();
    return -1;
}

// Deletes the stored rows of the format, inside the open transaction.
int deleteFormatRows(const QString &name)
{
    g_strSQL
        = QStringLiteral("DELETE FROM m_marc_transform WHERE m_marc_transform.data_type=") + quoted(name);
    return LIB_DB_Execute(g_strSQL, 0);
}

} // namespace

QChar ImportFormat::kind() const
{
    // Without rows or a stored kind the result is a null character, which equals none of the three
    // kinds.
    return rows.isEmpty() || rows.first().dataFormat.isEmpty() ? QChar() : rows.first().dataFormat[0];
}

QString ImportFormat::delimited() const
{
    return rows.isEmpty() ? QString() : rows.first().delimited;
}

bool ImportFormat::cnMarc() const
{
    // False for a format without rows too, so false alone does not prove US MARC.
    return !rows.isEmpty() && rows.first().marcType == u"C";
}

QStringList importEntryValueNames()
{
    // An item's place in the list is its entry value; the names come from g_varPriceType[1], the
    // codes that are stored from g_varPriceType[0].
    QStringList names { QStringLiteral("<无>") };
    for (int r = 1; r <= 4; ++r)
        names.append(g_varPriceType[1][r].toString());
    return names;
}

int intReadFormatNames(QStringList &names)
{
    DbResult r;
    if (LIB_DB_Select(QStringLiteral("SELECT DISTINCT data_type FROM m_marc_transform ORDER BY data_type"), r)
        != 0)
        return -1;
    // Cleared only after the query has succeeded, so a failure leaves the caller's list as it was.
    names.clear();
    for (int i = 0; i < r.rowCount; ++i)
        names.append(r.text(0, i));
    return 0;
}

int intReadImportFormat(const QString &name, ImportFormat &format)
{
    DbResult r;
    // positions are texts: "100" comes after "99" by its length
    if (LIB_DB_Select(
            QStringLiteral(
                "SELECT field_code, field_name, field_len, delimited, tran_marc_seg, "
                "tran_marc_sub, peri_book_flag, trans_flag, data_format, marc_type, "
                "rep_cond, rep_cont, CASE WHEN field_len IS NULL THEN 1 ELSE 0 END FROM m_marc_transform "
                "WHERE data_type=%1 ORDER BY length(serial_no), serial_no")
                .arg(quoted(name)),
            r)
        != 0)
        return -1;
    format.name = name;
    format.rows.clear();
    format.rows.reserve(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        ImportFormatRow row;
        // The column numbers follow the SELECT list, not the struct: trans_flag is 7 and comes
        // before data_format, 8.
        row.fieldCode = r.text(0, i);
        row.fieldName = r.text(1, i);
        // The extra CASE column tells a NULL width from a stored 0: the first becomes empty text,
        // the second "0".
        const bool nullWidth = r.value(12, i).toInt() == 1;
        row.fieldLen = nullWidth ? QString() : QString::number(r.value(2, i).toDouble(), 'g', 12);
        row.delimited = r.text(3, i);
        row.tranMarcSeg = r.text(4, i);
        row.tranMarcSub = r.text(5, i);
        row.periBookFlag = r.text(6, i);
        row.transFlag = r.text(7, i);
        row.dataFormat = r.text(8, i);
        row.marcType = r.text(9, i);
        row.repCond = r.text(10, i);
        row.repCont = r.text(11, i);
        format.rows.append(row);
    }
    return 0;
}

QString strCheckFormat092(const QVector<FormatEditRow> &rows, bool cnMarc)
{
    const FormatEditRow *last = nullptr;
    // A later 092 row overrides an earlier one: subfields a then b pass for CN MARC, b then a do
    // not. Tag and subfield are compared untrimmed.
    for (const FormatEditRow &row : rows)
        if (row.tag == u"092")
            last = &row;
    if (!last)
        return QStringLiteral("E092字段必须填写，子字段为a或者b！");
    if (last->subfield != (cnMarc ? u"b" : u"a"))
        return QStringLiteral("E092子字段填写错误，请填写Marc格式对应的子字段！");
    return {};
}

QString strFormatRowCall(const FormatEditSettings &s, const FormatEditRow &row, int position)
{
    // At least two digits: 7 gives "07", 100 gives "100". Sorted by length and then text, as the
    // reading query does, "07", "99", "100" keep their order.
    const QString pos = QString::number(position).rightJustified(2, u'0');
    // An entry value takes the place of the typed tag and subfield: the first three characters of
    // its code are stored as the tag, the fourth as the subfield. Outside 1 to 4 the typed ones
    // are stored.
    const bool entry = row.entryValue >= 1 && row.entryValue <= 4;
    const QString code = entry ? g_varPriceType[0][row.entryValue].toString() : QString();
    // The arguments are positional, so their order must stay that of the procedure's parameters. A
    // blank source name at position 3 becomes "Default3"; width and delimiter are NULL for the
    // kinds that do not use them.
    const QStringList args {
        quoted(s.name),
        quoted(pos),
        quoted(
            row.sourceName.trimmed().isEmpty() ? QStringLiteral("Default%1").arg(position) : row.sourceName),
        quoted(row.description),
        s.kind == kFormatFixedText ? widthLiteral(row.width) : QStringLiteral("NULL"),
        quoted(entry ? code.left(3) : row.tag),
        quoted(entry ? code.mid(3, 1) : row.subfield),
        quoted(QString(s.kind)),
        quoted(QStringLiteral("1")),
        s.kind == kFormatDelimitedText ? quoted(delimiterText(s)) : QStringLiteral("NULL"),
        quoted(s.cnMarc ? QStringLiteral("C") : QStringLiteral("U")),
        quoted(row.convert ? QStringLiteral("0") : QStringLiteral("1")),
        quoted(QString()),
        quoted(QString()),
    };
    return QStringLiteral(" insert_m_marc_transform ") + args.join(u',');
}

int intSaveImportFormat(const FormatEditSettings &settings, const QVector<FormatEditRow> &rows, bool stored)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    // Must come before the inserts, since it deletes by name and would take the new rows along.
    if (deleteFormatRows(settings.name) != 0)
        return rolledBack();
    for (int j = 0; j < rows.size(); ++j) {
        g_strSQL = strFormatRowCall(settings, rows[j], j + 1);
        if (LIB_DB_CallProc(g_strSQL, 0) != 0)
            return rolledBack();
    }
    // The flag chooses only the log code; rows already stored under the name are replaced either
    // way.
    const QString logCode = stored ? QStringLiteral("50002") : QStringLiteral("50001");
    // The commit is reached only once the log row is written, so a change and its log entry are
    // stored together or not at all.
    if (LIB_WriteOperLog(logCode, {}, {}, {}, settings.name) != 0 || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

int intDeleteImportFormat(const QString &name)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    if (deleteFormatRows(name) != 0 || LIB_WriteOperLog(QStringLiteral("50003"), {}, {}, {}, name) != 0
        || LIB_DB_Commit() != 0)
        return rolledBack();
    return 0;
}

TextTableSpec textSpecOfFormat(const ImportFormat &format)
{
    TextTableSpec spec;
    // Every kind but fixed-width text gets the delimited layout, a missing kind included.
    spec.layout = format.kind() == kFormatFixedText ? TextTableSpec::Layout::FixedWidth
                                                    : TextTableSpec::Layout::Delimited;
    const QString d = format.delimited();
    // "^" gives a tab, empty text a comma, and of a longer text only the first character counts:
    // "||" reads as "|".
    spec.delimiter = d == u"^" ? QChar(u'\t') : d.isEmpty() ? QChar(u',') : d[0];
    for (const ImportFormatRow &row : format.rows) {
        spec.names.append(row.fieldCode);
        // An empty width becomes 0 and a fraction is cut off, 12.7 to 12. Each row adds one name
        // and one width, so both lists stay in step.
        spec.widths.append(int(row.fieldLen.toDouble()));
    }
    return spec;
}
