/*
 * Places class numbers into the rows of the loaded class template, which is held as two shared
 * tables: the rows, and the ranges in the order they are tried. LIB_LoadCustomTemplate fills both
 * from typed rows. A TemplateMatcher copies them into ranges cut at the commas, so it answers for
 * the template loaded when it was built and does not follow a later load. intGetTemplateRow builds
 * a new matcher on each call; to place many numbers, keep one matcher and call rowOf.
 */
#include "statistics/StatTemplate.h"

#include "foundation/CodeTables.h"

QString g_strStatType;
DbResult g_varStatTypeDetl;
DbResult g_varStatClsComp;
bool g_blnTemplOK = false;

namespace {

// The first n characters of a text (all of it when it is shorter), compared code by code.
QStringView head(const QString &text, qsizetype n)
{
    return QStringView(text).left(n);
}

int compareExact(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseSensitive);
}

// Lays plain rows out column by column as a DbResult: slot 0 holds the column name, slot 1 the
// type, and row i sits in slot i + 2. Two rows give columns of five slots, the last left null, and
// one more column after the named ones stays null too.
DbResult resultOf(const QStringList &names, const QList<QStringList> &rows)
{
    DbResult r;
    r.rowCount = int(rows.size());
    r.colCount = int(names.size());
    r.data.resize(names.size() + 1);
    for (int c = 0; c <= r.colCount; ++c) {
        QVector<QVariant> &col = r.data[c];
        col.resize(r.rowCount + 3);
        if (c < r.colCount) {
            col[0] = names.at(c);
            col[1] = int(dbText);
            for (int i = 0; i < r.rowCount; ++i)
                col[i + 2] = rows.at(i).at(c);
        }
    }
    return r;
}

} // namespace

bool LIB_RangeItemAccepts(const QString &item, const QString &classNo)
{
    const qsizetype tilde = item.indexOf(u'~');
    if (tilde >= 0) {
        const QString lower = item.left(tilde);
        const QString upper = item.mid(tilde + 1);
        if (upper.isEmpty())
            return head(classNo, lower.size() + 1) == QString(lower + u'~');
        // Both ends are compared only over their own length, so the upper end takes in everything
        // below it: "TP3~TP6" accepts "TP391" and also "TP68", which is cut to "TP6". "TP" is
        // refused, as it sorts before "TP3".
        return compareExact(head(classNo, lower.size()), lower) >= 0
            && compareExact(head(classNo, upper.size()), upper) <= 0;
    }
    // Tested before the prefix rule, which would look for a literal underscore. It takes T
    // followed by a digit from 1 to 9: "T12" passes, "TP3" does not because P sorts after 9.
    if (item == u"T_") {
        const QStringView two = head(classNo, 2);
        return compareExact(two, u"T1") >= 0 && compareExact(two, u"T9") <= 0;
    }
    if (item.isEmpty())
        return !classNo.isEmpty();
    return classNo.startsWith(item, Qt::CaseInsensitive);
}

TemplateMatcher::TemplateMatcher()
{
    const DbResult &ranges = g_varStatClsComp;
    m_ranges.reserve(ranges.rowCount);
    for (int r = 0; r < ranges.rowCount; ++r) {
        Range range { ranges.text(1, r), ranges.text(2, r).split(u','), -1 };
        const QString code = ranges.text(0, r);
        // The first row with the code wins, counted from 1. A range whose code has no row keeps -1
        // but stays in the list, so when it accepts a number it still ends the search.
        for (int j = 0; j < g_varStatTypeDetl.rowCount && range.row < 0; ++j)
            if (g_varStatTypeDetl.text(0, j) == code)
                range.row = j + 1;
        m_ranges.append(range);
    }
}

int TemplateMatcher::rowOf(const QString &clsId, const QString &classNo) const
{
    for (const Range &range : m_ranges) {
        // a range without a scheme (a typed row naming none) takes no title
        if (range.clsId.isEmpty() || range.clsId != clsId)
            continue;
        for (const QString &item : range.items)
            if (LIB_RangeItemAccepts(item, classNo))
                return range.row;
    }
    return -1;
}

int intGetTemplateRow(const QString &clsId, const QString &classNo)
{
    return TemplateMatcher().rowOf(clsId, classNo);
}

bool LIB_RangeTextValid(const QString &text)
{
    if (text.startsWith(u',') || text.endsWith(u',') || text.contains(QStringLiteral(",,")))
        return false;
    for (const QString &item : text.split(u',')) {
        if (item.startsWith(u'~') || item.endsWith(u'~') || item.count(u'~') > 1)
            return false;
    }
    return true;
}

void LIB_LoadCustomTemplate(const QList<TemplateGridRow> &rows)
{
    QStringList names;
    QList<QStringList> detl, comp;
    for (const TemplateGridRow &row : rows) {
        qsizetype at = names.indexOf(row.name);
        if (at < 0) {
            names << row.name;
            at = names.size() - 1;
            // Names "A", "B", "A" give the rows 01 and 02 and three ranges coded 01, 02, 01.
            detl << QStringList { QStringLiteral("%1").arg(at + 1, 2, 10, QLatin1Char('0')), row.name };
        }
        comp << QStringList { detl.at(at).at(0), strGetClsIdByName(row.scheme), row.range };
    }
    g_strStatType.clear();
    g_varStatTypeDetl = resultOf({ QStringLiteral("SUB_STAT_CODE"), QStringLiteral("SUB_STAT_NAME") }, detl);
    g_varStatClsComp = resultOf(
        { QStringLiteral("SUB_STAT_CODE"), QStringLiteral("CLS_ID"), QStringLiteral("COMP_CLS") }, comp);
}

QList<TemplateRowText> LIB_TemplateRowTexts()
{
    QList<TemplateRowText> out;
    for (int j = 0; j < g_varStatTypeDetl.rowCount; ++j)
        out.append({ g_varStatTypeDetl.text(1, j), QString() });
    for (int r = 0; r < g_varStatClsComp.rowCount; ++r) {
        const QString code = g_varStatClsComp.text(0, r);
        for (int j = 0; j < g_varStatTypeDetl.rowCount; ++j) {
            if (g_varStatTypeDetl.text(0, j) != code)
                continue;
            QString &text = out[j].ranges;
            if (text.trimmed().isEmpty())
                text = g_varStatClsComp.text(2, r);
            else
                text += u';' + g_varStatClsComp.text(2, r);
            break;
        }
    }
    return out;
}
