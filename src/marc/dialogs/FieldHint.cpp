/*
 * Finds a field's description in the loaded tables, lays it out as text rows and builds the
 * address of its help page. The look-up gives an index into g_udtFieldInfo for the kind, while the
 * row builder takes the description itself. The addresses join a per-user site setting, or its
 * default, to a fixed path.
 */
#include "marc/dialogs/FieldHint.h"

#include "foundation/WindowHelpers.h"
#include "marc/CataBaseParam.h"

#include <QSettings>

namespace {

QString siteSetting(const char *key, const QString &fallback)
{
    auto store = LIB_UserSettings();
    QString site = store->value(QStringLiteral("Online/") + QLatin1String(key)).toString().trimmed();
    // A setting that is missing or holds only blanks counts as not set.
    if (site.isEmpty())
        site = fallback;
    // The paths joined to the site begin with a slash, so one left here would be doubled.
    while (site.endsWith(u'/'))
        site.chop(1);
    return site;
}

bool isDigitFlag(const QString &flag)
{
    return flag.size() == 1 && flag.at(0) >= u'0' && flag.at(0) <= u'9';
}

} // namespace

int intFindFieldInfo(int kind, const QString &tag)
{
    if (kind < 0 || kind > 3)
        return -1;
    // The stored count is capped at the table's slots, so the loop stays inside the array.
    const int count = qMin(g_intFieldInfoCnt[kind], kFieldInfoSlots);
    for (int i = 0; i < count; ++i) {
        if (g_udtFieldInfo[kind][i].Tag == tag)
            return i;
    }
    return -1;
}

QString strFieldFlagText(const QString &flag)
{
    if (!isDigitFlag(flag))
        return QStringLiteral("?");
    return flag == u"0" ? QStringLiteral("N") : QStringLiteral("Y");
}

QString strSubfieldFlagText(const QString &flag)
{
    if (!isDigitFlag(flag))
        return QStringLiteral("?");
    // The test differs from that of a field flag: 2 shows Y there but N here.
    return flag == u"1" ? QStringLiteral("Y") : QStringLiteral("N");
}

QVector<QStringList> FieldHintRows(const FieldInfo &field, const QString &tag)
{
    QVector<QStringList> rows;
    rows.append({ tag, field.Name, strFieldFlagText(field.Flags[0]), strFieldFlagText(field.Flags[1]) });
    rows.append({ QStringLiteral("指1"), field.IndText[0], QString(), QString() });
    rows.append({ QStringLiteral("指2"), field.IndText[1], QString(), QString() });
    // Bounded by the entries present as well as by the stored count, whichever is smaller.
    const int count = qMin(field.SubCount, int(field.Subfields.size()));
    for (int i = 0; i < count; ++i) {
        const SubfieldInfo &s = field.Subfields[i];
        rows.append({ s.Code, s.Name, strSubfieldFlagText(s.Flags[0]), strSubfieldFlagText(s.Flags[1]) });
    }
    return rows;
}

QString strTagDigits(const QString &tag)
{
    QString digits;
    for (const QChar c : tag) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

QString strCnMarcSite()
{
    return siteSetting("CnMarcSite", QStringLiteral("https://cnmarc.example.org"));
}

QString strUsMarcSite()
{
    return siteSetting("UsMarcSite", QStringLiteral("https://www.loc.gov"));
}

QUrl FieldHelpUrl(int kind, const QString &tag)
{
    // Only kind 1 has a page per tag, such as bd245.html for 245; the other kinds open one fixed
    // page each, whatever the tag.
    switch (kind) {
    case 1:
        return QUrl(strUsMarcSite() + QStringLiteral("/marc/bibliographic/bd") + strTagDigits(tag)
            + QStringLiteral(".html"));
    case 2:
        return QUrl(strCnMarcSite() + QStringLiteral("/CALIS/lhml/lhml.asp?fid=FA0310&class=2"));
    case 3:
        return QUrl(strCnMarcSite() + QStringLiteral("/CALIS/lhml/lhml.asp?fid=FA0321&class=2"));
    default:
        return QUrl(strCnMarcSite() + QStringLiteral("/CALIS/lhml/lhml.asp?fid=FA0307&class=2"));
    }
}
