/*
 * Answers questions about a tag by scanning the in-memory tables of the record's MARC kind, so the
 * base parameters must be loaded first; with empty tables names fall back to the fixed texts and
 * no tag counts as a fixed field. The control-tag test uses no table.
 */
#include "marc/FieldTags.h"

#include "marc/CataBaseParam.h"

#include <algorithm>

QString strGetFieldName(const QString &tag, const MarcRecord &rec)
{
    const int kind = intGetMarcKind(rec);
    const int count = qBound(0, g_intFieldInfoCnt[kind], kFieldInfoSlots);
    for (int i = 0; i < count; ++i) {
        const FieldInfo &info = g_udtFieldInfo[kind][i];
        if (info.Tag == tag)
            return info.Name;
    }
    switch (rec.MarcType.at(0).unicode()) {
    case u'C':
    case u'c':
        return QStringLiteral("非Marc字段");
    case u'U':
    case u'u':
        return QStringLiteral("*No Marc*");
    default:
        return QString();
    }
}

bool blnIsControlTag(const QString &tag)
{
    if (std::all_of(tag.begin(), tag.end(), [](QChar c) { return c == u' '; }))
        return false; // empty or blanks only
    if (tag == QLatin1String("HDR"))
        return true;
    // Plain text order decides: "001", "005" and "008" pass, while "009" itself does not.
    return tag < QLatin1String("009") && tag != QLatin1String("003");
}

bool blnIsFixField(const QString &tag, const MarcRecord &rec)
{
    const int kind = intGetMarcKind(rec);
    const int count = qBound(0, g_intFixFieldCnt[kind], kFixFieldSlots);
    for (int i = 0; i < count; ++i) {
        if (g_udtFixField[kind][i].Tag == tag)
            return true;
    }
    return false;
}
