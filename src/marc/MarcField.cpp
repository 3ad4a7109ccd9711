/*
 * Reads and edits the fields of a MARC record held as a directory of tags, starts and lengths over
 * one block of field data. Reading walks the record through two global cursors: a search goes on
 * from where the last one stopped, so a fresh walk needs strResetMarcPos first, and two walks
 * cannot be interleaved. Editing ignores the cursors. Each edit keeps the data, the directory and
 * the leader's numbers in step, and relies on the fields lying in the data in directory order,
 * which is why the reordering functions end by rebuilding the data.
 */
#include "marc/MarcField.h"

#include "foundation/ErrorState.h"
#include "foundation/TextHelpers.h"

#include <algorithm>

// Index from 0 of the directory entry where the next field search begins.
int g_intFieldPos = 0;
// Position from 1 in the field text without its indicators; the searches read 0 as 1.
int g_intSubfieldPos = 0;

namespace {

const QChar kDelim(kSubfieldDelimiter);
const QChar kFieldEnd(kFieldTerminator);

// tag <= "009", compared in place.
bool isControlTag(QStringView tag)
{
    constexpr char16_t kLast[3] = { u'0', u'0', u'9' };
    for (qsizetype i = 0; i < tag.size() && i < 3; ++i)
        if (tag[i].unicode() != kLast[i])
            return tag[i].unicode() < kLast[i];
    return tag.size() <= 3;
}

// Compared in place: the directory walks of every field read call this per entry.
bool tagIs(const MarcDirEntry &e, QStringView tag)
{
    const char16_t *t = e.Tag.data();
    return tag.size() == 3 && t[0] == tag[0].unicode() && t[1] == tag[1].unicode()
        && t[2] == tag[2].unicode();
}

// Takes the smaller of the two counts, so that a walk never runs past the directory even when
// FieldCount is larger.
int entryCount(const MarcRecord &rec)
{
    return qMin<int>(rec.FieldCount, rec.Directory.size());
}

// Field i's stored text (terminator included) replaced by `text`: lengths, later
// starts and the leader's record length follow.
// A refused edit leaves the pending run error, so that the caller's report says why.
int refuseEdit(const QString &tag, qint64 fieldLen, qint64 recLen)
{
    LIB_SetRunError(5,
        QStringLiteral(
            "MARC field %1 cannot be stored: field of %2 bytes (at most 9999), record of %3 bytes (at "
            "most 99999)")
            .arg(tag)
            .arg(fieldLen)
            .arg(recLen));
    return -1;
}

// Both limits are tested before anything changes, so a refused edit leaves the record as it was.
// Growing a field from 20 to 25 units makes diff 5: each later start and the record length go up
// by 5.
int replaceStored(MarcRecord &rec, int i, const QString &text)
{
    MarcDirEntry &e = rec.Directory[i];
    const qint64 newLen = marcdata::unitsOf(rec, text);
    const qint64 diff = newLen - e.Length;
    const qint64 recLen = marcdata::leaderNumber(rec, 0) + diff;
    if (recLen > 99999 || newLen > 9999)
        return refuseEdit(e.Tag.toString(), newLen, recLen);
    // Both ends must be worked out while the entry still has its old length and the data is
    // untouched.
    const qsizetype from = marcdata::dataIndex(rec, e.Start);
    const qsizetype to = marcdata::dataIndex(rec, qint64(e.Start) + e.Length);
    rec.Data.replace(from, to - from, marcdata::toDataForm(rec, text));
    marcdata::dataChanged(rec);
    e.Length = qint32(newLen);
    for (int k = i + 1; k < entryCount(rec); ++k)
        rec.Directory[k].Start += qint32(diff);
    marcdata::setLeaderNumber(rec, 0, recLen);
    return 0;
}

QString storedText(const MarcRecord &rec, int i)
{
    return marcdata::fieldText(rec, i) + kFieldEnd;
}

} // namespace

QString strResetMarcPos()
{
    g_intFieldPos = 0;
    g_intSubfieldPos = 1;
    return QString();
}

namespace {

// The directory index of the next field with the tag from the field cursor on, or -1;
// `advance` leaves the cursor after the field found rather than on it.
int nextFieldIndex(const MarcRecord &rec, QStringView tag, bool advance)
{
    const int n = entryCount(rec);
    // The entry under the cursor is itself a candidate, so a caller that stays on a field must
    // step the cursor before looking for the next one.
    for (int i = qMax(g_intFieldPos, 0); i < n; ++i) {
        if (tagIs(rec.Directory[i], tag)) {
            g_intFieldPos = advance ? i + 1 : i;
            return i;
        }
    }
    // After a miss the cursor rests at the end, so further searches miss too until it is reset.
    g_intFieldPos = qMax(g_intFieldPos, n);
    return -1;
}

// Field i's text, as a view into the record's data where it holds the text as it is;
// otherwise decoded into `hold`.
QStringView fieldAt(const MarcRecord &rec, int i, QString &hold)
{
    QStringView text;
    if (marcdata::fieldView(rec, i, &text))
        return text;
    hold = marcdata::fieldText(rec, i);
    return hold;
}

// The value of the next subfield `code` in the field text without indicators, from the
// subfield cursor on; the cursor is left after the value. A null view when there is none
// (the cursor unchanged).
QStringView nextSubfieldIn(QStringView body, QStringView code)
{
    const char16_t *d = body.utf16();
    const qsizetype n = body.size();
    const qsizetype c = code.size();
    qsizetype at = qMax(g_intSubfieldPos, 1) - 1;
    // Codes are one character but for a caller's own field walks.
    const char16_t first = c > 0 ? code[0].unicode() : 0;
    // The length test keeps the code comparison inside the text when a delimiter stands at its
    // very end.
    for (; at < n; ++at)
        if (d[at] == kSubfieldDelimiter && n - at - 1 >= c
            && (c == 0 || (d[at + 1] == first && QStringView(d + at + 2, c - 1) == code.sliced(1))))
            break;
    if (at >= n)
        return QStringView();
    const qsizetype from = at + 1 + code.size();
    // With $ as the delimiter, "$aXY$bZ" and code a give at 0, from 2 and h 4: the value is "XY"
    // and the cursor 5, so the next search starts on the second delimiter.
    const qsizetype h = body.indexOf(kDelim, from);
    // The cursor lands on the next delimiter (from 1), or past the value's end.
    g_intSubfieldPos = int(h >= 0 ? h + 1 : at + 5);
    const QStringView value = h >= 0 ? body.sliced(from, h - from) : body.sliced(from);
    // A subfield that is present but empty must not come back as the null view, which means none
    // was found.
    return value.isNull() ? QStringView(u"") : value;
}

} // namespace

QString strGetField(const MarcRecord &rec, const QString &tag)
{
    // Stepping past the field found lets repeated calls return the repeated fields of a tag one by
    // one.
    const int i = nextFieldIndex(rec, tag, true);
    return i < 0 ? QString() : marcdata::fieldText(rec, i);
}

QString strGetFieldNext(const MarcRecord &rec, const QString &tag)
{
    // The cursor stays on the field so that its subfields can be walked; calling again without
    // stepping it returns the same field.
    const int i = nextFieldIndex(rec, tag, false);
    return i < 0 ? QString() : marcdata::fieldText(rec, i);
}

QString strGetSubfieldOfField(const QString &field, const QString &code)
{
    // Searches from the start of the text and leaves the global cursors alone, so it can be used
    // in the middle of a walk.
    const qsizetype at = field.indexOf(kDelim + code);
    if (at < 0)
        return QString();
    const qsizetype from = at + 1 + code.size();
    const qsizetype end = field.indexOf(kDelim, from);
    return field.mid(from, end < 0 ? -1 : end - from);
}

QString strGetNextSubfieldOfField(const QString &field, const QString &code)
{
    // Repeated calls with the same text step through a repeated subfield. The text must come
    // without indicators, since the cursor counts from after them.
    return nextSubfieldIn(field, code).toString();
}

namespace {

// The designation is walked as a view, so that a list's designations need no copies.
QString subfieldValue(const MarcRecord &rec, QStringView spec)
{
    const QStringView s = LIB_TrimBlanks(spec);
    if (s.size() != 4)
        return QString();
    const QStringView tag = s.first(3);
    const QStringView code = s.sliced(3);
    const bool control = isControlTag(tag);
    QString hold;
    // Each pass looks in the field under the cursor. Repeated subfields of one field are thus
    // returned by successive calls before the walk moves on to the next field with the tag.
    for (;;) {
        const int i = nextFieldIndex(rec, tag, false);
        const QStringView field = i < 0 ? QStringView() : fieldAt(rec, i, hold);
        // A control field has no subfields: its whole text is the value and the code is ignored.
        // Stepping the cursor lets the next call find the next such field.
        if (control) {
            g_intSubfieldPos = 1;
            ++g_intFieldPos;
            return field.toString();
        }
        // A missing field, or one with nothing after its indicators, ends the walk. The cursors go
        // back to the start, so the call after an empty result begins anew.
        if (field.size() <= 2) {
            strResetMarcPos();
            return QString();
        }
        const QStringView value = nextSubfieldIn(field.sliced(2), code);
        if (!value.isEmpty())
            return value.toString();
        ++g_intFieldPos;
        g_intSubfieldPos = 1;
    }
}

QString subfieldAll(const MarcRecord &rec, QStringView spec)
{
    QString out;
    // Starts from the present cursors and ends because each hit moves one of them on; two values
    // "A" and "B" give "A, B".
    for (;;) {
        const QString value = subfieldValue(rec, spec);
        if (value.isEmpty())
            return out;
        if (!out.isEmpty())
            out.append(QLatin1String(", "));
        out.append(value);
    }
}

QString nextEmbeddedSubfield(const MarcRecord &rec, QStringView spec)
{
    // In "461-200a" the outer tag is 461, the embedded tag 200 and the code a; the fourth
    // character is not looked at.
    const QString tag = spec.left(3).toString();
    const QString embedded = spec.mid(4, 3).toString();
    const QString code = spec.mid(7, 1).toString();
    const QString mark = kDelim + QLatin1Char('1') + embedded;
    for (;;) {
        const QString body = strGetFieldNext(rec, tag).mid(2);
        if (body.isEmpty()) {
            strResetMarcPos();
            return QString();
        }
        const qsizetype at = body.indexOf(mark, qMax(g_intSubfieldPos, 1) - 1);
        if (at >= 0) {
            const qsizetype b = at + 1;
            // One place past the delimiter just matched, so that the next call finds a later
            // embedded field and not this one again.
            g_intSubfieldPos = int(b + 1);
            // Skips the mark, five characters with its delimiter. In "$12001 $aT$1210" the
            // embedded field runs from index 5 to the next "$1", giving "1 $aT"; without its two
            // indicators, code a yields "T".
            const qsizetype from = b + 4; // 0-based index of position b + 5
            const qsizetype end = body.indexOf(kDelim + QLatin1Char('1'), from);
            const QString field = body.mid(from, end < 0 ? -1 : end - from);
            // An embedded 001 has neither indicators nor subfields, so its text is the value as it
            // stands.
            if (embedded == QLatin1String("001"))
                return field;
            const QString value = strGetSubfieldOfField(field.mid(2), code);
            if (!value.isEmpty())
                return value;
        }
        ++g_intFieldPos;
        g_intSubfieldPos = 1;
    }
}

} // namespace

QString strGetSubfieldValue(const MarcRecord &rec, const QString &spec)
{
    return subfieldValue(rec, spec);
}

QString strGetNextSubfield(const MarcRecord &rec, const QString &spec)
{
    return nextEmbeddedSubfield(rec, spec);
}

QString strFieldToText(const QString &field)
{
    if (field.isEmpty())
        return QString();
    // Drops the two indicators. From "1 $aTitle$bSub" the loop builds " Title Sub", whose leading
    // blank is left to the trim.
    const QString body = field.mid(2);
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == kDelim) {
            out.append(u' ');
            ++i; // the code goes with its delimiter
        } else {
            out.append(body[i]);
        }
    }
    return LIB_TrimBlanks(out).toString();
}

namespace {

QString valueOfSpecList(const MarcRecord &rec, const QString &specList, bool all)
{
    const QStringView list(specList);
    qsizetype from = 0;
    // Entries are tried in order of preference and the first that yields a value wins.
    while (!LIB_TrimBlanks(list.sliced(from)).isEmpty()) {
        const qsizetype comma = list.indexOf(u',', from);
        const qsizetype end = comma < 0 ? list.size() : comma;
        const QStringView spec = list.sliced(from, end - from);
        from = comma < 0 ? end : comma + 1;
        // Without this, an entry would be searched only from where the previous one left the
        // cursors.
        strResetMarcPos();
        QString value;
        // The length is taken before trimming, so a bare tag must be written without blanks around
        // it.
        if (spec.size() == 3) {
            const int i = nextFieldIndex(rec, spec, true);
            value = i < 0 ? QString() : strFieldToText(marcdata::fieldText(rec, i));
        } else if (spec.size() == 8 && intGetMarcKind(rec) == 0) {
            bool ok = false;
            const int linking = spec.left(3).toInt(&ok);
            // Tags 401 to 499 of CN MARC hold embedded fields. For them only the first value is
            // returned, even when all are asked for.
            if (ok && linking >= 401 && linking <= 499)
                value = nextEmbeddedSubfield(rec, spec);
            else
                value = all ? subfieldAll(rec, spec) : subfieldValue(rec, spec);
        } else {
            value = all ? subfieldAll(rec, spec) : subfieldValue(rec, spec);
        }
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace

QString strGetFirstValue(const MarcRecord &rec, const QString &specList)
{
    return valueOfSpecList(rec, specList, false);
}

QString strGetAllValues(const MarcRecord &rec, const QString &specList)
{
    return valueOfSpecList(rec, specList, true);
}

QString strGetSubfieldAll(const MarcRecord &rec, const QString &spec)
{
    return subfieldAll(rec, spec);
}

int intAddField(MarcRecord &rec, const MarcField &field)
{
    const QString text = field.Indicators + field.Data + kFieldEnd;
    const qint64 len = marcdata::unitsOf(rec, text);
    const qint64 recLen = marcdata::leaderNumber(rec, 0);
    // The 12 is the directory entry the new field needs besides its own text.
    if (recLen + len + 12 > 99999 || len > 9999)
        return refuseEdit(field.Tag.toString(), len, recLen + len + 12);
    const int n = entryCount(rec);
    // Cuts off entries beyond the field count, so that the new one follows the last counted field.
    rec.Directory.resize(n);
    marcdata::insertBeforeTerminator(rec, marcdata::toDataForm(rec, text));
    MarcDirEntry e;
    e.Tag = field.Tag;
    e.Start = n > 0 ? rec.Directory[n - 1].Start + rec.Directory[n - 1].Length : 0;
    e.Length = qint32(len);
    rec.Directory.append(e);
    rec.FieldCount = n + 1;
    marcdata::setLeaderNumber(rec, 0, recLen + len + 12);
    // Base address of the data: 24 for the leader, 12 per entry and 1 for the directory's
    // terminator, so 61 for three fields.
    marcdata::setLeaderNumber(rec, 12, 12 * rec.FieldCount + 25);
    return 0;
}

int intReplaceField(MarcRecord &rec, int index, const MarcField &field)
{
    if (index < 0 || index >= entryCount(rec)) {
        LIB_SetRunError(5, QStringLiteral("MARC record has no field %1 to replace").arg(index));
        return -1;
    }
    const FixedText<3> oldTag = rec.Directory[index].Tag;
    // The new tag goes in first so that a refusal names it; the old one is put back if the text
    // does not fit.
    rec.Directory[index].Tag = field.Tag;
    if (replaceStored(rec, index, field.Indicators + field.Data + kFieldEnd) != 0) {
        rec.Directory[index].Tag = oldTag;
        return -1;
    }
    return 0;
}

int intSetSubfield(MarcRecord &rec, const QString &spec, const QString &value)
{
    const QString tag = spec.left(3);
    const QString code = spec.mid(3, 1);
    const int n = entryCount(rec);
    // Only the first field with the tag is edited, and in it only the first subfield with the
    // code; a missing field is added with blank indicators.
    int i = 0;
    while (i < n && !tagIs(rec.Directory[i], tag))
        ++i;
    if (i == n)
        return intAddField(rec, MakeField(tag, QStringLiteral("  "), kDelim + code + value));
    const QString old = storedText(rec, i);
    const QString mark = kDelim + code;
    const qsizetype at = old.indexOf(mark);
    QString text;
    if (at >= 0) {
        const qsizetype from = at + mark.size();
        const qsizetype next = old.indexOf(kDelim, from);
        // Keeps everything from the next subfield on. When none follows, the old value ran into
        // the terminator, which has to be put back.
        text = old.left(from) + value + (next >= 0 ? old.mid(next) : QString(kFieldEnd));
    } else {
        // The last character is the stored terminator, so it is taken off before the new subfield
        // is appended.
        text = old.left(old.size() - 1) + mark + value + kFieldEnd;
    }
    return replaceStored(rec, i, text);
}

int intDeleteFieldAt(MarcRecord &rec, int index)
{
    if (index < 0 || index >= entryCount(rec)) {
        LIB_SetRunError(5, QStringLiteral("MARC record has no field %1 to delete").arg(index));
        return -1;
    }
    const MarcDirEntry &e = rec.Directory[index];
    // Copied because the reference to the entry is no longer valid once the entry is removed
    // below.
    const qint32 len = e.Length;
    const qsizetype from = marcdata::dataIndex(rec, e.Start);
    const qsizetype to = marcdata::dataIndex(rec, qint64(e.Start) + len);
    rec.Data.remove(from, to - from);
    marcdata::dataChanged(rec);
    rec.Directory.remove(index);
    rec.FieldCount = qMax(rec.FieldCount - 1, 0);
    for (int k = index; k < entryCount(rec); ++k)
        rec.Directory[k].Start -= len;
    marcdata::setLeaderNumber(rec, 0, marcdata::leaderNumber(rec, 0) - len - 12);
    marcdata::setLeaderNumber(rec, 12, 12 * rec.FieldCount + 25);
    return 0;
}

int intDeleteField(MarcRecord &rec, const QString &tag)
{
    int i = 0;
    while (i < entryCount(rec)) {
        // After a deletion the next entry slides into slot i, so the index moves on only when
        // nothing was removed.
        if (tagIs(rec.Directory[i], tag))
            intDeleteFieldAt(rec, i);
        else
            ++i;
    }
    return 0;
}

int intSetOnlyField(MarcRecord &rec, const QString &tag, const QString &data)
{
    if (intDeleteField(rec, tag) != 0)
        return -1;
    // No indicators are added, so data must begin with them where the tag has any.
    return intAddField(rec, MakeField(tag, QString(), data));
}

int intSortFields(MarcRecord &rec)
{
    const int n = entryCount(rec);
    rec.Directory.resize(n);
    // The stable sort keeps repeated fields of one tag in their existing order.
    std::stable_sort(rec.Directory.begin(), rec.Directory.end(),
        [](const MarcDirEntry &a, const MarcDirEntry &b) { return a.Tag < b.Tag; });
    marcdata::rebuildData(rec);
    return 0;
}

int intMove001First(MarcRecord &rec)
{
    const int n = entryCount(rec);
    if (n > 0 && tagIs(rec.Directory[0], u"001"))
        return 0;
    rec.Directory.resize(n);
    for (int i = 1; i < n; ++i) {
        if (tagIs(rec.Directory[i], u"001")) {
            // Rotating instead of swapping keeps the order of the others: 005, 100, 001 becomes
            // 001, 005, 100.
            std::rotate(rec.Directory.begin(), rec.Directory.begin() + i, rec.Directory.begin() + i + 1);
            break;
        }
    }
    marcdata::rebuildData(rec);
    return 0;
}
