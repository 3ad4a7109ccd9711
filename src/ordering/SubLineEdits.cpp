/*
 * Checks and edits the subscriber lines held inside order items. Each item has its own copy of a
 * line, and an edit walks the items and finds the copy by its key, which keeps the copies alike.
 * Arrays run from 1 to upperBound and can hold free slots, so counting and summing test InUse.
 * intFundSourcesOf stands apart and reads the database.
 */
#include "ordering/SubLineEdits.h"

#include "foundation/LibDb.h"
#include "foundation/TextHelpers.h"

namespace {
constexpr QChar kProblemMark = QChar(7);
constexpr QChar kLineBreak = QChar(13);

QString propText(const SubOrdLine &line, const char *key)
{
    return udtGetValueItem(line.Props, QString::fromLatin1(key)).Text;
}
QString propValue(const SubOrdLine &line, const char *key)
{
    return udtGetValueItem(line.Props, QString::fromLatin1(key)).Value;
}

int countInUse(const auto &a)
{
    int n = 0;
    for (int i = 1; i <= a.upperBound(); ++i)
        n += a[i].InUse ? 1 : 0;
    return n;
}

int qtyInUse(const auto &a)
{
    int n = 0;
    for (int i = 1; i <= a.upperBound(); ++i)
        if (a[i].InUse)
            n += a[i].Qty;
    return n;
}
} // namespace

QStringList strSubLineProblems(const SubOrdLine &line)
{
    const QString name = propText(line, "Location");
    const bool checkIn = propValue(line, "ChkFlag") == u"1";
    QStringList problems;
    if (name.trimmed().isEmpty())
        problems << QStringLiteral(" 必须选择订户！");
    if (countInUse(line.FundLines) == 0)
        problems << QStringLiteral(" 订户【") + name + QStringLiteral("】必须选择经费项目！");
    if (checkIn && countInUse(line.DistLines) == 0)
        problems << QStringLiteral(" 订户【") + name + QStringLiteral("】签收必须选择分配地！");
    // Copies paid for must equal copies placed: fund lines of 2 and 3 against one place of 4 give
    // 5 and 4, a problem. With no place at all it is 5 against 0, so this problem is reported
    // along with the one before.
    if (checkIn && intInUseFundQty(line) != intInUseDistQty(line))
        problems << QStringLiteral(" 订户【") + name + QStringLiteral("】设定的复本数不符！");
    return problems;
}

QString strSubLineCheckText(const QStringList &problems)
{
    if (problems.isEmpty())
        return QString();
    // The empty first entry makes join put a line break ahead of the first problem too, so the
    // heading stands on a line of its own.
    QStringList entries { QString() };
    for (const QString &p : problems)
        entries << kProblemMark + p;
    return QStringLiteral("操作不能继续：") + entries.join(kLineBreak);
}

bool blnLocationUsed(const RecArray<OrdItem> &items, const QString &location, const QString &editingKey)
{
    for (int i = 1; i <= items.upperBound(); ++i) {
        if (!items[i].InUse)
            continue;
        const RecArray<SubOrdLine> &lines = items[i].SubLines;
        // The line being edited is passed over by its key in every item, so its own copies do not
        // count as a clash. Locations are compared by Value, not by the displayed Text.
        for (int s = 1; s <= lines.upperBound(); ++s)
            if (lines[s].InUse && lines[s].Key != editingKey
                && udtGetValueItem(lines[s].Props, QStringLiteral("Location")).Value == location)
                return true;
    }
    return false;
}

void subForSubLine(
    RecArray<OrdItem> &items, const QString &lineKey, const std::function<void(SubOrdLine &)> &edit)
{
    for (int i = 1; i <= items.upperBound(); ++i) {
        if (!items[i].InUse)
            continue;
        const int slot = lngFindRecB(items[i].SubLines, lineKey);
        if (slot > 0)
            edit(items[i].SubLines[slot]);
    }
}

void subAddSubLineTo(RecArray<OrdItem> &items, const SubOrdLine &line)
{
    for (int i = 1; i <= items.upperBound(); ++i)
        if (items[i].InUse)
            udtAddRecB(items[i].SubLines, line, line.Key);
}

void subReplaceLastSubLine(RecArray<OrdItem> &items, const SubOrdLine &line)
{
    for (int i = 1; i <= items.upperBound(); ++i) {
        RecArray<SubOrdLine> &lines = items[i].SubLines;
        // The last slot is overwritten whatever key it holds; an item without lines stays without
        // them.
        if (items[i].InUse && lines.upperBound() > 0)
            lines[lines.upperBound()] = line;
    }
}

void subDeleteSubLineFrom(RecArray<OrdItem> &items, const QString &lineKey)
{
    for (int i = 1; i <= items.upperBound(); ++i)
        if (items[i].InUse)
            subDelRecB2(items[i].SubLines, lineKey);
}

void subClearSubLinesOf(RecArray<OrdItem> &items)
{
    for (int i = 1; i <= items.upperBound(); ++i)
        items[i].SubLines.clear();
}

void subSetLineProp(SubOrdLine &line, const QString &propKey, const QString &text, const QString &value)
{
    const int slot = lngFindValueItem(line.Props, propKey);
    // Slots start at 1, so 0 means the property was not found and there is nothing to write to.
    if (slot == 0)
        return;
    line.Props[slot].Text = text;
    line.Props[slot].Value = value;
}

int intInUseFundQty(const SubOrdLine &line)
{
    return qtyInUse(line.FundLines);
}

int intInUseDistQty(const SubOrdLine &line)
{
    return qtyInUse(line.DistLines);
}

void subApplyPrice(RecArray<SubOrdLine> &lines, double price)
{
    for (int s = 1; s <= lines.upperBound(); ++s) {
        if (!lines[s].InUse)
            continue;
        RecArray<OrdFundLine> &funds = lines[s].FundLines;
        // Fund lines are priced whether in use or not: 3 copies at 12.5 give 37.5. Amount is
        // stored, so a later change of Qty needs another call.
        for (int f = 1; f <= funds.upperBound(); ++f)
            funds[f].Amount = price * funds[f].Qty;
    }
}

int intAddCopies(int sum, const QString &cellText)
{
    // With half-even rounding 2 plus "0.5" gives 2, and another "0.5" gives 2 again, although the
    // plain total is 3. Summing the cells first would therefore change the result.
    return LIB_RoundHalfEven(sum + LIB_Val(cellText));
}

int intFundSourcesOf(const QString &location, QStringList &codes)
{
    g_strSQL = QStringLiteral(" SELECT fund_src_code ") + QStringLiteral("   FROM sub_acct ")
        + QStringLiteral("  WHERE location=") + LIB_SqlStr(location) + QStringLiteral("  AND use_flag=")
        + LIB_SqlStr(QStringLiteral("0"));
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) != 0)
        return -1;
    // Clearing waits until the query has succeeded, so a failure leaves the caller's list intact.
    codes.clear();
    for (int r = 0; r < rows.rowCount; ++r)
        codes << rows.text(0, r);
    return 0;
}
