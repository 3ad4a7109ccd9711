/*
 * Keeps the statistics publisher list, loads stored class templates and builds the pieces of SQL
 * by which the yearly statistics narrow their queries. The pieces are appended to an existing
 * WHERE clause, so the statement needs at least one condition before them. Values pass through
 * LIB_SqlStr, while column names and aliases are inserted as given and have to come from the
 * program's own text. The two functions for extra entries produce the code lists that the document
 * type and language conditions later index by entry minus 3.
 */
#include "statistics/StatFilters.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "statistics/StatTemplate.h"

DbResult g_varStatPubl;

int intLoadPublList(const QString &selector)
{
    if (selector != u"-1")
        return 0;
    // the statistics list and the order side's list are the same select
    if (intLoadPublisher(selector) != 0)
        return -1;
    // Copied only after a successful load, so a failure keeps the former list usable.
    g_varStatPubl = g_varPublisher;
    return 0;
}

QString strGetTJPublName(const QString &publCode)
{
    return LIB_CodeLookup(g_varStatPubl, 0, publCode, 1, publCode);
}

QString strGetTJPublCode(const QString &publName)
{
    return LIB_CodeLookup(g_varStatPubl, 1, publName, 0, publName);
}

QString strGetTJFreqName(const QVariant &publFreq)
{
    // The look-up compares texts, so a frequency stored as the number 4 is searched as "4".
    const QString code = publFreq.toString();
    return LIB_CodeLookup(g_varPublFreq, 0, code, 1, code);
}

int intLoadStatTypeDetl(const QString &statType)
{
    // Length before text puts "2" ahead of "10", which a plain text order would reverse. Both
    // selects share this order, so ranges follow the sequence of their rows.
    const QString order = QStringLiteral(" ORDER BY length(trim(sub_stat_code)), sub_stat_code");
    g_strSQL = QStringLiteral("SELECT sub_stat_code, sub_stat_name FROM stat_type_detl WHERE stat_type_code=")
        + LIB_SqlStr(statType) + QStringLiteral(" AND code_use_flag='1'") + order;
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) != 0) {
        LIB_ShowError();
        return -1;
    }
    g_varStatTypeDetl = rows;
    // ranges of one row keep one order on both engines
    g_strSQL
        = QStringLiteral("SELECT sub_stat_code, cls_id, comp_cls FROM stat_cls_comp WHERE stat_type_code=")
        + LIB_SqlStr(statType) + order + QStringLiteral(", cls_id, comp_cls");
    DbResult ranges;
    if (LIB_DB_Select(g_strSQL, ranges) != 0) {
        LIB_ShowError();
        return -1;
    }
    g_varStatClsComp = ranges;
    return 0;
}

QString LIB_StatYearListSql()
{
    return QStringLiteral(
        "SELECT DISTINCT substr(peri_ord_year,1,4) AS year FROM m_peri_ord_lst ORDER BY year DESC");
}

void LIB_StatExtraDocTypes(QStringList &codes, QStringList &names)
{
    codes.clear();
    names.clear();
    for (int r = 0; r < g_varDocType.rowCount; ++r) {
        const QString code = g_varDocType.text(0, r);
        // Type "11" has its own fixed entry and would otherwise appear twice. Names and codes are
        // added together below, which keeps their positions equal.
        if (g_varDocType.text(2, r) != u"1" || code == kStatDocTypeChinese)
            continue;
        codes << code;
        names << QStringLiteral("   ") + g_varDocType.text(1, r);
    }
}

void LIB_StatExtraLanguages(QStringList &codes, QStringList &names)
{
    codes.clear();
    names.clear();
    for (int r = 0; r < g_varLanguage.rowCount; ++r) {
        const QString code = g_varLanguage.text(0, r);
        if (code.toUpper() == kStatLangChi.toUpper())
            continue;
        codes << code;
        names << QStringLiteral("   ") + g_varLanguage.text(1, r);
    }
}

QString LIB_StatYearCondition(const QString &column, const QString &year, StatYearMatch match)
{
    // The first-four form compares exactly: "2024" finds the batch "2024A", because its first four
    // characters are "2024".
    if (match == StatYearMatch::FirstFour)
        return QStringLiteral(" AND substr(%1,1,4)=").arg(column) + LIB_SqlStr(year);
    return QStringLiteral(" AND %1 LIKE ").arg(column) + LIB_SqlStr(year + u'%');
}

QString LIB_StatPublCondition(const QString &column, const QString &publCode)
{
    if (publCode.isEmpty())
        return {};
    return QStringLiteral(" AND %1=").arg(column) + LIB_SqlStr(publCode);
}

QString LIB_StatDocTypeCondition(const QString &marc, int entry, const QStringList &codes)
{
    // Entry 3 takes codes.at(0), entry 5 codes.at(2); an entry beyond the codes adds no condition.
    // In SQL a comparison with NULL is not true, so a record without a type matches neither entry
    // 1 nor entry 2.
    const QString column = marc + QStringLiteral(".doc_type_code");
    switch (entry) {
    case -1:
    case 0:
        return {};
    case 1:
        return QStringLiteral(" AND %1=").arg(column) + LIB_SqlStr(kStatDocTypeChinese);
    case 2:
        return QStringLiteral(" AND %1<>").arg(column) + LIB_SqlStr(kStatDocTypeChinese);
    default:
        if (entry - 3 >= codes.size())
            return {};
        return QStringLiteral(" AND %1=").arg(column) + LIB_SqlStr(codes.at(entry - 3));
    }
}

QString LIB_StatLangCondition(const QString &marc, int entry, const QStringList &codes)
{
    // both sides upper-cased: a code kept in lower case still finds its records
    const QString column = QStringLiteral("upper(%1.lang_code)").arg(marc);
    switch (entry) {
    case -1:
    case 0:
        return {};
    case 1:
        return QStringLiteral(" AND %1=").arg(column) + LIB_SqlStr(kStatLangChi.toUpper());
    case 2:
        return QStringLiteral(" AND %1<>").arg(column) + LIB_SqlStr(kStatLangChi.toUpper());
    default:
        if (entry - 3 >= codes.size())
            return {};
        return QStringLiteral(" AND %1=").arg(column) + LIB_SqlStr(codes.at(entry - 3).toUpper());
    }
}

double LIB_StatNumber(const platform::TextResultColumn &column, int row)
{
    return column.holdsNumbers() ? column.number(row) : column.text(row).toDouble();
}
