#pragma once
// Order items in memory for the tests of checking and storing an item: a complete header,
// and subscribers with their fund lines and distribution places.

#include "foundation/OrderRecords.h"
#include "support/QStringPrinter.h"

#include <QString>
#include <QVector>

#include <initializer_list>

namespace ordertest {

struct FundSpec
{
    const char *code;
    qint16 qty;
    double amount;
    const char *remark = "";
};

struct PlaceSpec
{
    const char *code;
    qint16 qty;
    const char *label = "";
};

inline void setProp(RecArray<ValueItem> &props, const QString &key, const QString &value, const QString &text)
{
    udtSetValueItem(props, text, value, QString(), key);
}

inline void setProp(RecArray<ValueItem> &props, const QString &key, const QString &value)
{
    setProp(props, key, value, value);
}

// A subscriber line: location code and shown name, check-in flag, copies, its fund lines
// and places.
inline SubOrdLine subscriber(const QString &code, const QString &name, const QString &chkFlag,
    const QString &count, std::initializer_list<FundSpec> funds, std::initializer_list<PlaceSpec> places = {},
    const QString &region = QStringLiteral("全年"), const QString &remark = QString())
{
    SubOrdLine line;
    setProp(line.Props, QStringLiteral("Location"), code, name);
    setProp(line.Props, QStringLiteral("ChkFlag"), chkFlag,
        chkFlag == QLatin1String("1") ? QStringLiteral("签收") : QStringLiteral("不签收"));
    setProp(line.Props, QStringLiteral("Count"), count);
    setProp(line.Props, QStringLiteral("Region"), region);
    setProp(line.Props, QStringLiteral("OrdRemark"), remark);
    for (const FundSpec &f : funds)
        udtAddRecC(line.FundLines, QString(), QString::fromLatin1(f.code), f.qty, f.amount,
            QString::fromUtf8(f.remark), QString::fromLatin1(f.code));
    for (const PlaceSpec &p : places)
        udtAddRecB2(line.DistLines, QString(), QString::fromLatin1(p.code), p.qty, QString::fromUtf8(p.label),
            QString::fromLatin1(p.code));
    line.Key = code;
    line.InUse = true;
    return line;
}

// An item of supplier P1, year batch 202401, with every header value the check asks for.
inline OrdItem orderItem(const QString &asordNo, const QString &marcNo = QStringLiteral("0000000001"))
{
    OrdItem item;
    const std::pair<const char *, const char *> props[] = { { "Pub", "P1" }, { "OrdYear", "202401" },
        { "Carrier", "001" }, { "GetMode", "01" }, { "MoneyType", "0001" }, { "Price", "12.5" },
        { "TotalPrice", "150" }, { "ForePrice", "" }, { "ForeTotalPrice", "" }, { "NewFlag", "0" },
        { "Remark", "" }, { "PublFreq", "M" }, { "KindNo", "K1" }, { "PeriType", "0" } };
    for (const auto &[key, value] : props)
        setProp(item.Props, QString::fromLatin1(key), QString::fromLatin1(value));
    setProp(item.Props, QStringLiteral("AsordNo"), asordNo);
    setProp(item.Props, QStringLiteral("MarcNo"), marcNo);
    item.Key = QStringLiteral("newitem");
    item.ItemState = 1;
    item.InUse = true;
    return item;
}

inline OrdItem &withSubscribers(OrdItem &item, std::initializer_list<SubOrdLine> lines)
{
    for (const SubOrdLine &l : lines)
        udtAddRecB(item.SubLines, l, l.Key);
    return item;
}

} // namespace ordertest
