#pragma once
// What the yearly miscellaneous order lists read: the order items of a year, grouped by the
// country, language or publisher of their record or by their frequency. No widget here.

#include "foundation/LibDb.h"

#include <QList>
#include <QString>

enum class StatOtherGrouping { Country, Language, Publisher, Frequency };

// The groupings in their list order, with their list texts.
inline const QString kStatOtherConditions[4] = { QStringLiteral("国别"), QStringLiteral("语种"),
    QStringLiteral("出版社"), QStringLiteral("出版频率") };
// The grouping of a list text; false for any other text.
bool LIB_StatOtherGroupingOf(const QString &text, StatOtherGrouping &grouping);

struct StatOtherItem
{
    QString publCode, ordYear, asordNo, title, issn, copies, yearPrice, amount, marcRecNo;
};
struct StatOtherGroup
{
    QString value; // empty: the items without a value (NULL or one blank)
    QString heading; // without its count
    QList<StatOtherItem> items;
};
// The heading of a group value: the name of the country or language code (the code itself
// when the code table lacks it), the publisher itself, the frequency's name; "[国别为空]",
// "[语种为空]" or "[出版社为空]" when that is empty.
QString LIB_StatOtherHeading(StatOtherGrouping grouping, const QString &value);

// The groups and their items for a year (LIKE the year and "%"; empty: every year) and a
// distributor (empty: every one), the groups with a value in the server's order of the
// values, then the group without one. One statement.
[[nodiscard]] int intSelectStatOtherGroups(
    StatOtherGrouping grouping, const QString &year, const QString &publCode, QList<StatOtherGroup> &groups);
