/*
 * Cuts fixed-field text by the lengths in a definition and offers the lookups that this needs. The
 * two group cutters sum the position lengths of each group, and LIB_SplitFixPositions then walks
 * one group with a running offset. The accessors check their indexes, so a position missing from a
 * definition's lists has length 0 and gives an empty value instead of a bad read.
 */
#include "marc/dialogs/FixFieldText.h"

#include <vector>

int LIB_FindFixField(int kind, const QString &tag)
{
    if (kind < 0 || kind > 3)
        return -1;
    const int count = qBound(0, g_intFixFieldCnt[kind], kFixFieldSlots);
    // Three characters decide the match, and with duplicate tags the lowest index wins.
    for (int i = 0; i < count; ++i)
        if (g_udtFixField[kind][i].Tag.left(3) == tag.left(3))
            return i;
    return -1;
}

int LIB_FixGroupCount(const FixFieldDef &def)
{
    // Whole division drops an odd last character: a SubField of 5 characters gives 2 groups.
    return int(def.SubField.size() / 2);
}

int LIB_FixPosCount(const FixFieldDef &def, int group)
{
    if (group < 0 || group >= def.PosCount.size())
        return 0;
    return def.PosCount[group];
}

QString LIB_FixPosName(const FixFieldDef &def, int group, int pos)
{
    if (group < 0 || group >= def.PosName.size() || pos < 0 || pos >= def.PosName[group].size())
        return QString();
    return def.PosName[group][pos];
}

int LIB_FixPosLen(const FixFieldDef &def, int group, int pos)
{
    if (group < 0 || group >= def.PosLen.size() || pos < 0 || pos >= def.PosLen[group].size())
        return 0;
    // A negative length reads as 0, so sums and offsets can't run backwards.
    return qMax(0, def.PosLen[group][pos]);
}

const FixCodeList &LIB_FixPosCodes(const FixFieldDef &def, int group, int pos)
{
    // Static, because the reference returned must outlive the call.
    static const FixCodeList none;
    if (group < 0 || group >= def.PosCodes.size() || pos < 0 || pos >= def.PosCodes[group].size())
        return none;
    return def.PosCodes[group][pos];
}

int LIB_FixGroupLength(const FixFieldDef &def, int group)
{
    int length = 0;
    for (int k = 0; k < LIB_FixPosCount(def, group); ++k)
        length += LIB_FixPosLen(def, group, k);
    return length;
}

QString LIB_FitFixText(const QString &text, int length)
{
    return text.size() >= length ? text.left(length) : text.leftJustified(length, u' ');
}

QStringList LIB_CutCNFixText(const FixFieldDef &def, const QString &text, bool leader)
{
    if (leader)
        return { LIB_FitFixText(text, LIB_FixGroupLength(def, 0)) };
    QStringList groups;
    QString rest = text;
    for (int g = 0; g < LIB_FixGroupCount(def); ++g) {
        const int length = LIB_FixGroupLength(def, g);
        groups << def.SubField.mid(2 * g, 2) + LIB_FitFixText(rest.mid(2, length), length);
        // With lengths 3 and 2 and codes $a$b, "$aXYZ$bPQ" gives "$aXYZ", leaves "$bPQ" and then
        // gives "$bPQ". Once the text runs out, mid() returns nothing and the group becomes its
        // code and blanks.
        rest = rest.mid(length + 2);
    }
    return groups;
}

QStringList LIB_CutUSFixText(const FixFieldDef &def, const QString &text)
{
    QStringList types;
    for (int g = 0; g < LIB_FixGroupCount(def); ++g)
        types << LIB_FitFixText(text, LIB_FixGroupLength(def, g));
    return types;
}

QStringList LIB_SplitFixPositions(const FixFieldDef &def, int group, const QString &rest)
{
    QStringList values;
    qsizetype at = 0;
    for (int k = 0; k < LIB_FixPosCount(def, group); ++k) {
        const int length = LIB_FixPosLen(def, group, k);
        values << LIB_FitFixText(rest.mid(at, length), length);
        at += length;
    }
    return values;
}

QString LIB_ApplyFixCode(const QString &value, const QString &code, int maxLength)
{
    if (code.size() >= maxLength)
        return code.left(maxLength);
    // With a maximum of 3, "abc" and code "d" give "bcd".
    return (value + code).right(maxLength);
}

QString LIB_FixCodeLine(const FixCodeList &codes, int entry)
{
    return codes.Code.value(entry) + QStringLiteral("  ") + codes.Text.value(entry);
}

QString LIB_FixDisplayDelimiters(const QString &text, int subIdRep)
{
    // A copy, since replace() works in place.
    QString shown = text;
    return shown.replace(QChar(char16_t(31)), QChar(char16_t(subIdRep)));
}

int LIB_US008MaterialType(const QString &recType)
{
    // Tested before the switch, which sees just the first letter and would send both to 0.
    if (recType == u"as" || recType == u"ab")
        return 3;
    switch (recType.isEmpty() ? u'\0' : recType.at(0).unicode()) {
    case u'm':
        return 1;
    case u'c':
    case u'd':
    case u'i':
    case u'j':
        return 2;
    case u'g':
    case u'k':
    case u'o':
    case u'r':
        return 4;
    case u'p':
        return 5;
    case u'e':
    case u'f':
        return 6;
    default:
        return 0;
    }
}

int LIB_US007MaterialType(const QString &text)
{
    static const QString categories = QStringLiteral("cadghkmstzvq");
    const qsizetype at = text.isEmpty() ? -1 : categories.indexOf(text.at(0));
    // The letter's place is the type: "c" gives 0 and "q" 11. Empty text or an unlisted letter
    // gives 8, the same as "t".
    return at < 0 ? 8 : int(at);
}
