/*
 * Turns a numbered item into display text by picking a field list for the record's MARC kind and
 * reading the first value or all values it designates. Titles of kinds 0 and 1 take their own
 * route and are joined with punctuation from the title lists. The readers share the record
 * cursors, so each walk here resets them first and no walk may be nested in another.
 */
#include "marc/BriefItems.h"

#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"

namespace {

// The field list of display row `row` of the record's MARC kind; empty past its last group.
QString displayList(const MarcRecord &rec, int row)
{
    // Only the upper end is checked; callers pass fixed rows from 1 up.
    const QVector<IdxGroup> &groups = g_udtIdxPara1[intGetMarcKind(rec)];
    return row < groups.size() ? groups[row].FieldList : QString();
}

QString firstOfRow(const MarcRecord &rec, int row)
{
    return strGetFirstValue(rec, displayList(rec, row));
}

QString allOfRow(const MarcRecord &rec, int row)
{
    return strGetAllValues(rec, displayList(rec, row));
}

// Appends the mark and each value of the tag and code, in walk order.
void appendValues(const MarcRecord &rec, const QString &spec, QChar mark, QString &out)
{
    // Each call moves the cursor on to the next match, so without the reset a walk would start
    // where the last one stopped. The first empty answer ends it.
    strResetMarcPos();
    for (;;) {
        const QString value = strGetSubfieldValue(rec, spec);
        if (value.isEmpty())
            return;
        out.append(mark);
        out.append(value);
    }
}

QChar markBefore(QChar code)
{
    switch (code.unicode()) {
    case u'a':
        return u' ';
    case u'e':
        return u':';
    case u'i':
        return u',';
    default:
        return u'.';
    }
}

bool listsSubfieldOf200(const QStringList &list, QChar code)
{
    // Only a tag plus one code matches, as in "200a".
    for (const QString &spec : list)
        if (spec.size() == 4 && spec.startsWith(QLatin1String("200")) && spec[3] == code)
            return true;
    return false;
}

// The listed subfields of the first 200 field, in field order, each after its
// mark; then the values of the other listed field designations, each after a full stop.
QString cnTitleStatement(const MarcRecord &rec)
{
    const QStringList &list = g_strTitleField[0];
    const QChar delim(kSubfieldDelimiter);
    strResetMarcPos();
    const QString field = strGetField(rec, QStringLiteral("200"));
    QString out;
    // With a, e and f listed, subfields a "X", e "Y", f "Z" give " X:Y.Z", and dropping the
    // leading mark leaves "X:Y.Z". A delimiter at the very end of the field has no code and stops
    // the loop.
    for (qsizetype at = field.indexOf(delim); at >= 0 && at + 1 < field.size();) {
        const QChar code = field[at + 1];
        const qsizetype next = field.indexOf(delim, at + 2);
        if (listsSubfieldOf200(list, code)) {
            out.append(markBefore(code));
            out.append(QStringView(field).mid(at + 2, next < 0 ? -1 : next - at - 2));
        }
        at = next;
    }
    for (const QString &spec : list) {
        if (!spec.startsWith(QLatin1String("200")))
            appendValues(rec, spec, u'.', out);
    }
    return out.mid(1);
}

QString usTitleStatement(const MarcRecord &rec)
{
    QString out;
    // Here the list sets the order, not the record.
    for (const QString &spec : g_strTitleField[1])
        appendValues(rec, spec, u' ', out);
    return out.mid(1);
}

} // namespace

QString strGetBriefItem(const MarcRecord &rec, int item)
{
    switch (item) {
    case 0:
        // Any other kind has no title list and shows its heading row.
        switch (intGetMarcKind(rec)) {
        case 0:
            return cnTitleStatement(rec);
        case 1:
            return usTitleStatement(rec);
        default:
            return firstOfRow(rec, 1);
        }
    case 1:
        return firstOfRow(rec, 2);
    case 2:
        return allOfRow(rec, 4);
    case 3:
        return firstOfRow(rec, 8);
    case 4:
        return allOfRow(rec, 7);
    case 5:
        return firstOfRow(rec, 3);
    case 6:
        return firstOfRow(rec, 9);
    case 7:
        return firstOfRow(rec, 6);
    case 8:
        return firstOfRow(rec, 10);
    case 10:
        return firstOfRow(rec, 1);
    case 11:
        return firstOfRow(rec, 2);
    case 12:
        return firstOfRow(rec, 3);
    case 13:
        return firstOfRow(rec, 4);
    default:
        return QString();
    }
}
