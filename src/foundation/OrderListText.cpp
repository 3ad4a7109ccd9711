/*
 * Replaces the codes of an order list by words, either in a whole result or for one code, through
 * the same helpers. A result must go through subTransStatus only once: on a second pass the words
 * would be read as codes, and 新订刊 would turn into 续订刊.
 */
#include "foundation/OrderListText.h"

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"

#include <QCoreApplication>

namespace {

QString titleStatus(const QString &code)
{
    if (code == u"1")
        return QStringLiteral("改名刊");
    if (code == u"2")
        return QStringLiteral("停刊");
    if (code == u"3")
        return QStringLiteral("停订刊");
    return QStringLiteral("正常刊");
}

// A status outside 0..3 shows its code, so that the row stays recognisable.
QString orderStatus(const QString &code)
{
    static const char16_t *texts[] = { u"未发订", u"已发订", u"开始签收", u"签收完成" };
    bool ok = false;
    const int n = code.toInt(&ok);
    // The length test keeps out texts such as "01" or "+1", which toInt would read as 1.
    return ok && code.size() == 1 && n >= 0 && n <= 3 ? QString::fromUtf16(texts[n]) : code;
}

QString newOrRenewed(const QString &code)
{
    return code == u"0" ? QStringLiteral("新订刊") : QStringLiteral("续订刊");
}

} // namespace

QString strPeriTypeText(const QString &code)
{
    return titleStatus(code.trimmed());
}

QString strOrdFlagText(const QString &code)
{
    return orderStatus(code.trimmed());
}

QString strNewFlagText(const QString &code)
{
    return newOrRenewed(code.trimmed());
}

void subTransStatus(DbResult &list)
{
    // Column 15 is the highest one used; a narrower result is left as it is.
    if (list.colCount < 16)
        return;
    for (int r = 0; r < list.rowCount; ++r) {
        // Handlers running here must leave the list alone, since the loop goes on using its row
        // count and cells.
        QCoreApplication::processEvents();
        // Row r is held at index r + 2 of its column. The reference returned lets the assignments
        // below write into the list.
        auto cell = [&](int c) -> QVariant & { return list.data[c][r + 2]; };
        auto code = [&](int c) { return cell(c).toString().trimmed(); };
        cell(1) = strGetPublName(cell(1).toString());
        cell(4) = titleStatus(code(4));
        cell(5) = orderStatus(code(5));
        cell(12) = code(12) == u"1" ? QStringLiteral("F") : QString();
        cell(0) = newOrRenewed(code(0));
        cell(10) = strGetCountryName(cell(10).toString());
        cell(11) = strGetLangName(cell(11).toString());
        cell(15) = newOrRenewed(code(15));
    }
}
