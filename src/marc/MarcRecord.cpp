#include "marc/MarcRecord.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "marc/WideText.h"
#include "platform/Codec.h"

#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool wideCounts(const MarcRecord &rec)
{
    return g_blnWideMarc && rec.WideText != 0;
}

// A number read as far as it has digits, leading blanks skipped; 0 otherwise.
qint64 leadingNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    qint64 v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > 9999999999LL)
            break;
    }
    return v;
}

// Exactly `width` ASCII digits at p, else -1.
qint64 digitsAt(const char *p, int width)
{
    qint64 v = 0;
    for (int i = 0; i < width; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The four ASCII digits at p as a number, else -1. Every directory entry of every record
// holds two numbers: the four bytes are checked and converted together.
qint64 fourDigitsAt(const char *p)
{
    const quint32 w = qFromLittleEndian<quint32>(p);
    // A digit's high half is 3 and its low half at most 9, so that adding 6 leaves it 3.
    if ((w & 0xF0F0F0F0u) != 0x30303030u || ((w + 0x06060606u) & 0xF0F0F0F0u) != 0x30303030u)
        return -1;
    quint64 v = w & 0x0F0F0F0Fu; // the digits, the first in the lowest byte
    v = (v * (10 * 256 + 1)) >> 8; // pairs: 10 * first + second
    v = ((v & 0x00FF00FFu) * (100 * 65536 + 1)) >> 16; // 100 * first pair + second
    return qint64(v & 0xFFFF);
}

char *putDigits(char *p, int width, qint64 v)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + v % 10);
        v /= 10;
    }
    return p + width;
}

QString decodeBytes(QByteArrayView bytes, IsoEncoding encoding)
{
    return encoding == IsoEncoding::Gbk ? codec::fromGbk(bytes) : QString::fromUtf8(bytes);
}

// Units a decoder may write past the text it keeps.
constexpr qsizetype kDecodeOverrun = 16;

// Well-formed UTF-8 written as UTF-16 at out, each unit's GBK length added to *gbkUnits;
// the end of what was written. nullptr when the bytes hold anything that QString::fromUtf8
// treats in a way of its own (a malformed, overlong or cut sequence, an encoded surrogate,
// a byte-order mark at the start, which it drops): the caller then decodes them with it.
// Every byte gives at most one unit. Up to `readable` bytes at p (at least n) may be read,
// and sixteen units past what is written, so that a run of ASCII at the end of the bytes is
// taken sixteen at a time too.
char16_t *decodeUtf8(const char *p, qsizetype n, qsizetype readable, char16_t *out, qint64 *gbkUnits)
{
    if (n >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF')
        return nullptr;
    auto continuation = [](char c) { return (quint8(c) & 0xC0) == 0x80; };
    // Text alternates between runs of ASCII (subfield codes, numbers, Latin text) and runs
    // of Chinese characters: each run is taken by a loop of its own, so that the loop's
    // test goes the same way until the run ends.
    qint64 units = 0;
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // ASCII sixteen bytes at a time: all sixteen are widened, as many as are ASCII
        // and before the end kept.
        if (i + 16 <= readable) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(chunk, zero));
            const unsigned high = unsigned(_mm_movemask_epi8(chunk));
            const qsizetype ascii = qMin<qsizetype>(high ? __builtin_ctz(high) : 16, n - i);
            out += ascii;
            i += ascii;
            units += ascii;
            if (ascii == 16)
                continue;
            if (i == n)
                break;
        } else
#endif
        {
            const qsizetype from = i;
            for (; i < n && quint8(p[i]) < 0x80; ++i)
                *out++ = char16_t(quint8(p[i]));
            units += i - from;
            if (i == n)
                break;
        }
        // A run of characters beyond ASCII, up to the next ASCII byte.
        do {
            const quint8 c = quint8(p[i]);
            if (c >= 0xE0 && c <= 0xEF) {
                if (i + 2 >= n)
                    return nullptr;
                // The lead and both continuation bytes checked at once.
                const quint32 seq
                    = quint32(c) | quint32(quint8(p[i + 1])) << 8 | quint32(quint8(p[i + 2])) << 16;
                if ((seq & 0xC0C0F0u) != 0x8080E0u)
                    return nullptr;
                const char16_t u = char16_t((seq & 0x0F) << 12 | (seq & 0x3F00) >> 2 | (seq >> 16 & 0x3F));
                *out++ = u;
                i += 3;
                if (u >= 0x4E00 && u <= 0x9FA5) { // a unified ideograph, two bytes in GBK
                    units += 2;
                    continue;
                }
                if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                    return nullptr; // overlong, or a surrogate
                units += marcdata::gbkUnitsOf(u);
            } else if (c >= 0xC2 && c <= 0xDF) {
                if (i + 1 >= n || !continuation(p[i + 1]))
                    return nullptr;
                const char16_t u = char16_t((c & 0x1F) << 6 | (quint8(p[i + 1]) & 0x3F));
                *out++ = u;
                units += marcdata::gbkUnitsOf(u);
                i += 2;
            } else if (c >= 0xF0 && c <= 0xF4) {
                if (i + 3 >= n || !continuation(p[i + 1]) || !continuation(p[i + 2])
                    || !continuation(p[i + 3]))
                    return nullptr;
                const quint8 b1 = quint8(p[i + 1]);
                if ((c == 0xF0 && b1 < 0x90) || (c == 0xF4 && b1 >= 0x90))
                    return nullptr; // overlong, or beyond U+10FFFF
                const char32_t cp = char32_t(c & 0x07) << 18 | char32_t(b1 & 0x3F) << 12
                    | char32_t(quint8(p[i + 2]) & 0x3F) << 6 | char32_t(quint8(p[i + 3]) & 0x3F);
                const char16_t high = QChar::highSurrogate(cp);
                const char16_t low = QChar::lowSurrogate(cp);
                *out++ = high;
                *out++ = low;
                units += marcdata::gbkUnitsOf(high) + marcdata::gbkUnitsOf(low);
                i += 4;
            } else {
                return nullptr;
            }
        } while (i < n && quint8(p[i]) >= 0x80);
    }
    *gbkUnits += units;
    return out;
}

QByteArray encodeText(QStringView text, IsoEncoding encoding)
{
    return encoding == IsoEncoding::Gbk ? codec::toGbk(text) : text.toUtf8();
}

bool allAscii(const char *p, qsizetype n)
{
    // Many bytes at a time: whole files of records pass through here.
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16)
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i))) != 0)
            return false;
#endif
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i)
        if (quint8(p[i]) >= 0x80)
            return false;
    return true;
}

// How many bytes of p[0, n) are c.
qsizetype countByte(const char *p, qint64 n, char c)
{
    qsizetype found = 0;
    qint64 i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Matches are rare (one a field): clear them bit by bit.
        for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))); mask != 0;
             mask &= mask - 1)
            ++found;
    }
#endif
    for (; i < n; ++i)
        found += p[i] == c;
    return found;
}

bool allBelow0x80(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Largest data area a record may hold, in the units of its counting rule.
constexpr qint64 kMaxDataUnits = 99999;

// No two entries share a byte of the data area.
bool directoryApart(const QVector<MarcDirEntry> &dir)
{
    QVector<std::pair<qint32, qint32>> spans;
    spans.reserve(dir.size());
    for (const MarcDirEntry &e : dir)
        spans.append({ e.Start, e.Start + e.Length });
    std::sort(spans.begin(), spans.end());
    for (qsizetype i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second)
            return false;
    return true;
}

// Every entry inside a data area of that many units (record terminator included),
// no two sharing a unit, and the area no larger than a record may hold.
bool entriesFit(const QVector<MarcDirEntry> &dir, qint64 units)
{
    if (units > kMaxDataUnits)
        return false;
    for (const MarcDirEntry &e : dir)
        if (e.Start < 0 || e.Length < 1 || qint64(e.Start) + e.Length > units - 1)
            return false;
    return directoryApart(dir);
}

// Characters of the text that GBK has no code for.
qsizetype lostInGbk(QStringView text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.unicode() >= 0x80 && c.unicode() != 0x20AC && codec::gbkUnitLength(c.unicode()) == 1;
    return n;
}

void reportFault(const QString &desc)
{
    LIB_SetRunError(5, desc);
}

} // namespace

// --- the data area -----------------------------------------------------------

namespace marcdata {

qint64 unitsOf(const MarcRecord &rec, QStringView text)
{
    return wideCounts(rec) ? 2 * text.size() : codec::gbkLength(text);
}

QString toDataForm(const MarcRecord &rec, const QString &text)
{
    if (g_blnWideMarc)
        return text;
    return QString::fromLatin1(codec::toGbk(text));
}

QString fromDataForm(const MarcRecord &rec, QStringView form)
{
    // GBK leaves ASCII as it is: most fields need no decoding.
    if (g_blnWideMarc || allBelow0x80(form))
        return form.toString();
    QVarLengthArray<char, 1024> bytes(form.size());
    for (qsizetype i = 0; i < form.size(); ++i)
        bytes[i] = char(form[i].unicode());
    return codec::fromGbk(QByteArrayView(bytes.data(), bytes.size()));
}

void dataChanged(const MarcRecord &rec)
{
    rec.Units.data = nullptr;
    rec.Units.size = -1;
    rec.Units.bytes.clear();
    rec.Units.chars.clear();
    rec.Units.oneToOne = false;
}

namespace {

    const MarcUnitIndex &unitIndex(const MarcRecord &rec)
    {
        MarcUnitIndex &u = rec.Units;
        if (u.data == rec.Data.constData() && u.size == rec.Data.size())
            return u;
        u.data = rec.Data.constData();
        u.size = rec.Data.size();
        u.bytes.clear();
        u.chars.clear();
        u.bytes.reserve(u.size / MarcUnitIndex::kStep + 1);
        u.chars.reserve(u.size / MarcUnitIndex::kStep + 1);
        qint64 bytes = 0;
        for (qsizetype i = 0; i < u.size; i += MarcUnitIndex::kStep) {
            u.bytes.append(bytes);
            u.chars.append(i);
            bytes += codec::gbkLength(
                QStringView(u.data + i, qMin<qsizetype>(MarcUnitIndex::kStep, u.size - i)));
        }
        if (u.bytes.isEmpty()) {
            u.bytes.append(0);
            u.chars.append(0);
        }
        u.oneToOne = bytes == u.size;
        return u;
    }

    // Index of the first character that begins at or after the byte offset; *pos its
    // byte offset.
    qsizetype charAtByte(const MarcRecord &rec, qint64 offset, qint64 *pos)
    {
        const MarcUnitIndex &u = unitIndex(rec);
        const auto it = std::upper_bound(u.bytes.cbegin(), u.bytes.cend(), offset);
        const qsizetype k = qMax<qsizetype>(it - u.bytes.cbegin() - 1, 0);
        const QChar *d = rec.Data.constData();
        const qsizetype n = rec.Data.size();
        if (k + 1 < u.bytes.size() && u.bytes[k + 1] - offset < offset - u.bytes[k]) {
            // Nearer the next mark (the end of a field before its terminator): walk back.
            qsizetype i = u.chars[k + 1];
            qint64 p = u.bytes[k + 1];
            for (const qsizetype lo = u.chars[k]; i > lo;) {
                const int w = gbkUnitsOf(d[i - 1].unicode());
                if (p - w < offset)
                    break;
                --i;
                p -= w;
            }
            *pos = p;
            return i;
        }
        qsizetype i = u.chars[k];
        qint64 p = u.bytes[k];
        while (i < n && p < offset) {
            p += gbkUnitsOf(d[i].unicode());
            ++i;
        }
        *pos = p;
        return i;
    }

} // namespace

qint64 gbkLengthOfData(const MarcRecord &rec)
{
    const MarcUnitIndex &u = unitIndex(rec);
    if (u.oneToOne)
        return u.size;
    return u.bytes.last() + codec::gbkLength(QStringView(rec.Data).sliced(u.chars.last()));
}

void insertBeforeTerminator(MarcRecord &rec, const QString &form)
{
    if (rec.Data.isEmpty())
        rec.Data = QChar(kRecordTerminator);
    MarcUnitIndex &u = rec.Units;
    const bool kept = g_blnWideMarc && rec.WideText == 0 && u.data == rec.Data.constData()
        && u.size == rec.Data.size() && !u.bytes.isEmpty();
    const qsizetype at = rec.Data.size() - 1;
    rec.Data.insert(at, form);
    if (!kept) {
        dataChanged(rec);
        return;
    }
    // Every mark lies at or before the insertion point, where characters begin at the same
    // bytes as before; the inserted text gets marks of its own.
    u.data = rec.Data.constData();
    u.size = rec.Data.size();
    qsizetype c = u.chars.last();
    qint64 b = u.bytes.last();
    for (qsizetype next = c + MarcUnitIndex::kStep; next < u.size; next += MarcUnitIndex::kStep) {
        b += codec::gbkLength(QStringView(u.data + c, next - c));
        c = next;
        u.bytes.append(b);
        u.chars.append(c);
    }
    u.oneToOne = b + codec::gbkLength(QStringView(u.data + c, u.size - c)) == u.size;
}

qsizetype dataIndex(const MarcRecord &rec, qint64 unitOffset)
{
    if (!g_blnWideMarc)
        return unitOffset;
    if (rec.WideText != 0)
        return unitOffset / 2;
    if (unitIndex(rec).oneToOne)
        return qBound(qint64(0), unitOffset, qint64(rec.Data.size()));
    qint64 pos = 0;
    return charAtByte(rec, unitOffset, &pos);
}

QStringView cutUnits(const MarcRecord &rec, qint64 start, qint64 length)
{
    const QStringView data(rec.Data);
    if (length <= 0)
        return QStringView();
    if (!g_blnWideMarc)
        return data.mid(start, length);
    if (rec.WideText != 0)
        return data.mid(start / 2, length / 2);
    if (unitIndex(rec).oneToOne)
        return data.mid(start, length);
    qint64 pos = 0;
    const qsizetype from = charAtByte(rec, start, &pos);
    if (pos != start) { // the start splits a character: the slow rule decides
        qsizetype index = 0, count = 0;
        subMidByBytesRange(data, start + 1, int(qMin<qint64>(length, INT_MAX)), index, count);
        return data.mid(index, count);
    }
    const qsizetype to = charAtByte(rec, start + length, &pos);
    return data.mid(from, to - from);
}

namespace {

    // Field i without its terminator, when the marks of the data name the field's start and
    // end (the file reader and rebuildData leave one at every field start): the same cut as
    // cutUnits's, without a search. False when they do not.
    bool markedField(const MarcRecord &rec, int i, QStringView *text)
    {
        const MarcUnitIndex &u = rec.Units;
        if (u.data != rec.Data.constData() || u.size != rec.Data.size() || i + 1 >= u.bytes.size())
            return false;
        const MarcDirEntry &e = rec.Directory[i];
        if (u.bytes[i] != e.Start || u.bytes[i + 1] != qint64(e.Start) + e.Length)
            return false;
        const qsizetype from = u.chars[i];
        qsizetype to = u.chars[i + 1];
        // The last byte is left out: the whole last character when it takes one byte (the
        // terminator), else none of it.
        if (to > from && gbkUnitsOf(rec.Data[to - 1].unicode()) == 1)
            --to;
        *text = QStringView(rec.Data).sliced(from, to - from);
        return true;
    }

    QStringView fieldCut(const MarcRecord &rec, int i)
    {
        QStringView text;
        if (g_blnWideMarc && rec.WideText == 0 && markedField(rec, i, &text))
            return text;
        const MarcDirEntry &e = rec.Directory[i];
        return cutUnits(rec, e.Start, e.Length - (wideCounts(rec) ? 2 : 1));
    }

} // namespace

bool fieldView(const MarcRecord &rec, int i, QStringView *text)
{
    *text = fieldCut(rec, i);
    return g_blnWideMarc || allBelow0x80(*text);
}

QString fieldText(const MarcRecord &rec, int i)
{
    if (wideCounts(rec))
        return fieldCut(rec, i).toString();
    return fromDataForm(rec, fieldCut(rec, i));
}

void setLeaderNumber(MarcRecord &rec, int pos, qint64 value)
{
    char digits[5];
    putDigits(digits, 5, qBound(qint64(0), value, qint64(99999)));
    for (int i = 0; i < 5; ++i)
        rec.Leader.setAt(pos + i, QLatin1Char(digits[i]));
}

qint64 leaderNumber(const MarcRecord &rec, int pos)
{
    return leadingNumber(rec.Leader.view().mid(pos, 5));
}

namespace {

    // The character index and byte offset where each field of a wide GBK-counted data area
    // begins and ends, as cutUnits finds them; false when a field starts inside a character
    // or outside the data (cutUnits then takes its slow rule).
    struct FieldCut
    {
        qsizetype from = 0, to = 0;
        qint64 fromByte = 0, toByte = 0;
    };

    bool fieldCuts(const MarcRecord &rec, int count, QVector<FieldCut> &cuts)
    {
        cuts.resize(count);
        // One unit a character: offsets are indexes (the file reader's index has no marks).
        const bool oneToOne = unitIndex(rec).oneToOne;
        const qsizetype n = rec.Data.size();
        for (int i = 0; i < count; ++i) {
            const MarcDirEntry &e = rec.Directory[i];
            FieldCut &c = cuts[i];
            if (e.Length <= 0)
                return false;
            if (oneToOne) {
                if (e.Start > n)
                    return false;
                c.from = c.fromByte = e.Start;
                c.to = c.toByte = qMin<qint64>(qint64(e.Start) + e.Length, n);
                continue;
            }
            // Fields laid out one after another: a field begins where the one before ended.
            if (i > 0 && e.Start == qint64(rec.Directory[i - 1].Start) + rec.Directory[i - 1].Length) {
                c.from = cuts[i - 1].to;
                c.fromByte = cuts[i - 1].toByte;
            } else {
                c.from = charAtByte(rec, e.Start, &c.fromByte);
            }
            if (c.fromByte != e.Start)
                return false;
            c.to = charAtByte(rec, qint64(e.Start) + e.Length, &c.toByte);
        }
        return true;
    }

} // namespace

void rebuildData(MarcRecord &rec)
{
    QString data;
    data.reserve(rec.Data.size());
    const int count = rec.FieldCount;
    QVector<FieldCut> cuts;
    if (g_blnWideMarc && rec.WideText == 0 && fieldCuts(rec, count, cuts)) {
        // Every field start of the new layout is known: field reads need no walk.
        QVector<qint64> bytesAt;
        QVector<qsizetype> charsAt;
        bytesAt.reserve(count + 1);
        charsAt.reserve(count + 1);
        const QStringView old(rec.Data);
        qint32 start = 0;
        qint64 byte = 0;
        for (int i = 0; i < count; ++i) {
            MarcDirEntry &e = rec.Directory[i];
            const FieldCut &c = cuts[i];
            bytesAt.append(byte);
            charsAt.append(data.size());
            data.append(old.sliced(c.from, c.to - c.from));
            byte += c.toByte - c.fromByte;
            e.Start = start;
            start += e.Length;
        }
        bytesAt.append(byte);
        charsAt.append(data.size());
        data.append(QChar(kRecordTerminator));
        rec.Data = data;
        dataChanged(rec);
        rec.Units.data = rec.Data.constData();
        rec.Units.size = rec.Data.size();
        rec.Units.bytes = std::move(bytesAt);
        rec.Units.chars = std::move(charsAt);
        rec.Units.oneToOne = byte + 1 == rec.Data.size();
        return;
    }
    qint32 start = 0;
    for (int i = 0; i < count; ++i) {
        MarcDirEntry &e = rec.Directory[i];
        data.append(cutUnits(rec, e.Start, e.Length));
        e.Start = start;
        start += e.Length;
    }
    data.append(QChar(kRecordTerminator));
    rec.Data = data;
    dataChanged(rec);
}

} // namespace marcdata

// --- record and kind tests -----------------------------------------------------

MarcField MakeField(const QString &tag, const QString &indicators, const QString &data)
{
    MarcField f;
    f.Tag = tag;
    f.Indicators = indicators;
    f.Data = data;
    return f;
}

int intGetMarcKind(const MarcRecord &rec)
{
    switch (rec.MarcType.at(0).unicode()) {
    case u'U':
        return 1;
    case u'c':
        return 2;
    case u'u':
        return 3;
    default:
        return 0;
    }
}

int intGetMarcKindByType(const MarcRecord &rec)
{
    return intGetMarcKind(rec);
}

int intGetDocClass(const MarcRecord &rec)
{
    bool ok = false;
    const int v = rec.DocType.view().trimmed().toInt(&ok);
    if (!ok)
        return 0;
    return (v >= 11 && v <= 19) ? 1 : 0;
}

// --- ISO 2709 text -------------------------------------------------------------

QString strMarcToIso(const MarcRecord &rec)
{
    const int count = qMax(0, qMin<int>(rec.FieldCount, rec.Directory.size()));
    const QString narrowData = g_blnWideMarc ? QString() : marcdata::fromDataForm(rec, rec.Data);
    const QString &data = g_blnWideMarc ? rec.Data : narrowData;
    // Written in place: the directory's entries are ASCII.
    QString out(24 + 12 * qsizetype(count) + 1 + data.size(), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    std::copy_n(rec.Leader.data(), 24, o);
    o += 24;
    for (int i = 0; i < count; ++i) {
        const MarcDirEntry &e = rec.Directory[i];
        if (e.Length < 0 || e.Length > 9999 || e.Start < 0 || e.Start > 99999) {
            reportFault(QStringLiteral("MARC field %1 cannot be written: length %2, start %3")
                            .arg(e.Tag.toString())
                            .arg(e.Length)
                            .arg(e.Start));
            return QString();
        }
        o = std::copy_n(e.Tag.data(), 3, o);
        char digits[9];
        putDigits(putDigits(digits, 4, e.Length), 5, e.Start);
        o = std::copy(digits, digits + 9, o);
    }
    *o++ = kFieldTerminator;
    std::copy_n(reinterpret_cast<const char16_t *>(data.constData()), data.size(), o);
    return out;
}

int intIsoToMarc(const QString &text, MarcRecord &rec)
{
    QStringView t(text);
    rec.WideText = 0;
    if (t.startsWith(u'U')) {
        rec.WideText = -1;
        t = t.sliced(1);
    }
    rec.Leader = t.left(24);
    qint64 base = leadingNumber(rec.Leader.view().mid(12, 5));
    if (base > 32767)
        return -1;
    if (rec.WideText)
        base = qint64(std::nearbyint(base / 2.0));
    const qint64 count = qint64(std::nearbyint((base - 25) / 12.0));
    if (base < 19 || count < 0)
        return -1;
    rec.FieldCount = int(count);
    rec.Directory = QVector<MarcDirEntry>(rec.FieldCount);
    const QStringView dir = t.mid(24, count * 12);
    for (int i = 0; i < rec.FieldCount; ++i) {
        const QStringView entry = dir.mid(12 * i, 12);
        MarcDirEntry &e = rec.Directory[i];
        e.Tag = entry.left(3);
        e.Length = qint32(leadingNumber(entry.mid(3, 4)));
        e.Start = qint32(leadingNumber(entry.mid(7, 5)));
    }
    QString data = t.mid(base).toString();
    if (!data.endsWith(QChar(kRecordTerminator)))
        data.append(QChar(kRecordTerminator));

    // Entries must lie inside the data area and apart, or laying the record out again
    // would copy bytes once per entry.
    if (g_blnWideMarc) {
        rec.Data = data;
        marcdata::dataChanged(rec);
        return entriesFit(rec.Directory, rec.WideText ? 2 * data.size() : marcdata::gbkLengthOfData(rec))
            ? 0
            : -1;
    }
    if (rec.WideText == 0) {
        rec.Data = QString::fromLatin1(codec::toGbk(data));
        marcdata::dataChanged(rec);
        return entriesFit(rec.Directory, rec.Data.size()) ? 0 : -1;
    }
    if (!entriesFit(rec.Directory, 2 * data.size()))
        return -1;
    // Narrow mode cannot cut by UTF-16 counts: recount each field in GBK bytes.
    QString narrow;
    qint32 start = 0;
    for (MarcDirEntry &e : rec.Directory) {
        const QByteArray bytes = codec::toGbk(QStringView(data).mid(e.Start / 2, e.Length / 2));
        narrow.append(QString::fromLatin1(bytes));
        e.Start = start;
        e.Length = qint32(bytes.size());
        start += e.Length;
    }
    narrow.append(QChar(kRecordTerminator));
    rec.Data = narrow;
    marcdata::dataChanged(rec);
    marcdata::setLeaderNumber(rec, 12, 24 + 12 * rec.FieldCount + 1);
    marcdata::setLeaderNumber(rec, 0, 24 + 12 * rec.FieldCount + 1 + narrow.size());
    return 0;
}

// --- ISO 2709 files ------------------------------------------------------------

int intIsoBytesToMarc(QByteArrayView bytes, IsoEncoding encoding, MarcRecord &rec, QString *problem)
{
    auto fail = [problem](const QString &what) {
        if (problem)
            *problem = what;
        return -1;
    };
    const char *b = bytes.data();
    const qsizetype n = bytes.size();
    if (n < 26)
        return fail(QStringLiteral("记录只有 %1 个字节，比头标还短").arg(n));
    const qint64 recLen = digitsAt(b, 5);
    if (recLen < 0)
        return fail(QStringLiteral("头标中的记录长度不是数字"));
    if (recLen != n)
        return fail(QStringLiteral("记录长度为 %1，到记录结束符却有 %2 个字节").arg(recLen).arg(n));
    if (b[n - 1] != char(kRecordTerminator))
        return fail(QStringLiteral("记录不以记录结束符结尾"));
    const qint64 base = digitsAt(b + 12, 5);
    if (base < 0)
        return fail(QStringLiteral("头标中的数据基地址不是数字"));
    if (base < 25 || base > n - 1 || (base - 25) % 12 != 0 || b[base - 1] != char(kFieldTerminator))
        return fail(QStringLiteral("数据基地址 %1 不在目次区的末尾").arg(base));

    const int count = int((base - 25) / 12);
    const qint64 dataLen = n - base; // record terminator included
    const char *data = b + base;
    rec.Directory.resize(count);
    MarcDirEntry *dir = rec.Directory.data();
    // One look at the whole data area instead of two at every field: with exactly one
    // field terminator a field and no record terminator, fields laid out in order hold
    // no terminator inside. Fields out of order are looked at one by one, as the first
    // of them is found, so a damaged record is reported as it always was.
    const qint64 inner = dataLen - 1;
    bool checked = countByte(data, inner, char(kFieldTerminator)) != count
        || std::memchr(data, kRecordTerminator, size_t(inner));
    auto terminatorInside = [&](int i) {
        const MarcDirEntry &e = dir[i];
        const char *f = data + e.Start;
        return std::memchr(f, kFieldTerminator, size_t(e.Length - 1))
            || std::memchr(f, kRecordTerminator, size_t(e.Length - 1));
    };
    auto terminatorFault = [&](int i) {
        return fail(QStringLiteral("目次第 %1 项（%2）：字段结束符不在字段末尾")
                        .arg(i + 1)
                        .arg(QLatin1String(b + 24 + 12 * i, 3)));
    };
    auto checkAll = [&](int upTo) {
        checked = true;
        for (int k = 0; k <= upTo; ++k)
            if (terminatorInside(k))
                return k;
        return -1;
    };
    bool inOrder = true;
    qint64 expected = 0;
    for (int i = 0; i < count; ++i) {
        const char *p = b + 24 + 12 * i;
        for (int k = 0; k < 3; ++k)
            if (quint8(p[k]) < 0x20 || quint8(p[k]) > 0x7E)
                return fail(QStringLiteral("目次第 %1 项：字段标识符有误").arg(i + 1));
        const qint64 length = fourDigitsAt(p + 3);
        const qint64 high = fourDigitsAt(p + 7);
        const qint64 start = high < 0 || p[11] < '0' || p[11] > '9' ? -1 : high * 10 + (p[11] - '0');
        if (length < 1 || start < 0)
            return fail(QStringLiteral("目次第 %1 项：字段长度或起始位置不是数字").arg(i + 1));
        if (start + length > dataLen - 1)
            return fail(
                QStringLiteral("目次第 %1 项（%2）：字段超出数据区").arg(i + 1).arg(QLatin1String(p, 3)));
        if (data[start + length - 1] != char(kFieldTerminator))
            return terminatorFault(i);
        MarcDirEntry &e = dir[i];
        char16_t *tag = e.Tag.data();
        tag[0] = char16_t(quint8(p[0]));
        tag[1] = char16_t(quint8(p[1]));
        tag[2] = char16_t(quint8(p[2]));
        e.Start = qint32(start);
        e.Length = qint32(length);
        if (checked && terminatorInside(i))
            return terminatorFault(i);
        inOrder = inOrder && start == expected;
        expected = start + length;
        if (!inOrder && !checked) {
            const int bad = checkAll(i);
            if (bad >= 0)
                return terminatorFault(bad);
        }
    }
    inOrder = inOrder && expected == dataLen - 1;
    if (!inOrder && !checked) {
        const int bad = checkAll(count - 1);
        if (bad >= 0)
            return terminatorFault(bad);
    }
    // Entries sharing bytes would copy a field once per entry when the data is laid out.
    if (!inOrder && !directoryApart(rec.Directory))
        return fail(QStringLiteral("目次中的字段互相重叠"));
    // A leader byte that is not ASCII would make the leader longer or shorter than 24.
    if (!allAscii(b, 24))
        return fail(QStringLiteral("头标中有不是 ASCII 的字节"));

    rec.WideText = 0;
    rec.FieldCount = count;
    char16_t *l = rec.Leader.data();
    for (int i = 0; i < 24; ++i)
        l[i] = char16_t(b[i]);

    if (!g_blnWideMarc && (encoding == IsoEncoding::Gbk || allAscii(data, dataLen))) {
        rec.Data = QString::fromLatin1(data, dataLen);
        marcdata::dataChanged(rec);
        if (!inOrder)
            marcdata::rebuildData(rec);
        return 0;
    }
    if (allAscii(data, dataLen)) {
        // One byte a character in the file and one unit in memory: the directory
        // stands as it is, and unit offsets are character indexes.
        rec.Data = QString::fromLatin1(data, dataLen);
        marcdata::dataChanged(rec);
        if (!inOrder)
            marcdata::rebuildData(rec);
        rec.Units.data = rec.Data.constData();
        rec.Units.size = rec.Data.size();
        rec.Units.oneToOne = true;
        marcdata::setLeaderNumber(rec, 0, base + rec.Data.size());
        return 0;
    }

    // The file counts differently from memory: each field is decoded and recounted, into
    // Data in place (the buffer of a record parsed into again is kept). No field's text takes
    // more units than its bytes, so the data area's length and the decoder's overrun are room
    // enough; a decoder that wrote more would only make the buffer grow.
    const bool wide = g_blnWideMarc;
    const bool reused = rec.Data.isDetached();
    if (reused)
        rec.Data.resize(dataLen + kDecodeOverrun);
    else
        rec.Data = QString(dataLen + kDecodeOverrun, Qt::Uninitialized);
    marcdata::dataChanged(rec);
    MarcUnitIndex &u = rec.Units;
    u.bytes.reserve(count + 1);
    u.chars.reserve(count + 1);
    qsizetype pos = 0;
    qint32 start = 0;
    auto room = [&rec, &pos](qsizetype units) {
        if (pos + units > rec.Data.size())
            rec.Data.resize(pos + units + rec.Data.size());
        return reinterpret_cast<char16_t *>(rec.Data.data()) + pos;
    };
    for (MarcDirEntry &e : rec.Directory) {
        const char *field = data + e.Start;
        const qsizetype bytesIn = e.Length - 1;
        u.bytes.append(start);
        u.chars.append(pos);
        qint64 units = 0;
        char16_t *o = room(bytesIn + kDecodeOverrun);
        char16_t *end = wide && encoding == IsoEncoding::Utf8
            ? decodeUtf8(field, bytesIn, dataLen - e.Start, o, &units)
            : nullptr;
        if (!end) {
            const QString text = decodeBytes(QByteArrayView(field, bytesIn), encoding);
            const QString form = marcdata::toDataForm(rec, text);
            o = room(form.size() + 1);
            end = std::copy_n(reinterpret_cast<const char16_t *>(form.constData()), form.size(), o);
            units = marcdata::unitsOf(rec, text);
        }
        *end++ = kFieldTerminator;
        pos = end - reinterpret_cast<const char16_t *>(rec.Data.constData());
        e.Start = start;
        e.Length = qint32(units + 1);
        start += e.Length;
    }
    u.bytes.append(start);
    u.chars.append(pos);
    if (start + 1 > kMaxDataUnits)
        return fail(QStringLiteral("the data area takes %1 units in memory, more than %2")
                        .arg(start + 1)
                        .arg(kMaxDataUnits));
    *room(1) = kRecordTerminator;
    rec.Data.truncate(pos + 1);
    // A record of its own gives back what its text did not take (a Chinese character takes
    // three bytes in UTF-8 and one unit in memory); one parsed into again keeps it all.
    if (!reused && rec.Data.capacity() - rec.Data.size() > rec.Data.size() / 8)
        rec.Data.squeeze();
    if (wide) { // every field start is known: no walk to find one
        u.data = rec.Data.constData();
        u.size = rec.Data.size();
        u.oneToOne = start + 1 == u.size;
    } else {
        marcdata::dataChanged(rec);
    }
    marcdata::setLeaderNumber(rec, 0, base + start + 1);
    return 0;
}

QByteArray baMarcToIsoBytes(
    const MarcRecord &rec, IsoEncoding encoding, QString *problem, qsizetype *replaced)
{
    if (replaced)
        *replaced = 0;
    const int count = qMin<int>(rec.FieldCount, rec.Directory.size());
    auto fail = [problem](const QString &what) {
        if (problem)
            *problem = what;
        return QByteArray();
    };
    const QStringView leader = rec.Leader.view();
    const QByteArray leaderBytes = allBelow0x80(leader) ? leader.toLatin1() : encodeText(leader, encoding);
    if (leaderBytes.size() != 24)
        return fail(QStringLiteral("the leader does not take 24 bytes"));

    if (!g_blnWideMarc && (encoding == IsoEncoding::Gbk || allBelow0x80(rec.Data))) {
        QByteArray out(24 + 12 * count + 1 + rec.Data.size(), Qt::Uninitialized);
        char *o = out.data();
        std::memcpy(o, leaderBytes.constData(), 24);
        o += 24;
        for (int i = 0; i < count; ++i) {
            const MarcDirEntry &e = rec.Directory[i];
            if (e.Length < 0 || e.Length > 9999 || e.Start < 0 || e.Start > 99999)
                return fail(QStringLiteral("field %1 of length %2 at %3 does not fit a directory entry")
                                .arg(e.Tag.toString())
                                .arg(e.Length)
                                .arg(e.Start));
            const char16_t *t = e.Tag.data();
            for (int k = 0; k < 3; ++k)
                *o++ = t[k] < 0x80 ? char(t[k]) : '?';
            o = putDigits(putDigits(o, 4, e.Length), 5, e.Start);
        }
        *o++ = char(kFieldTerminator);
        const QChar *d = rec.Data.constData();
        for (qsizetype i = 0, m = rec.Data.size(); i < m; ++i)
            *o++ = char(d[i].unicode());
        return out;
    }

    QByteArray dir;
    QByteArray data;
    dir.reserve(12 * count);
    for (int i = 0; i < count; ++i) {
        const MarcDirEntry &e = rec.Directory[i];
        const QString text = marcdata::fieldText(rec, i);
        if (replaced && encoding == IsoEncoding::Gbk)
            *replaced += lostInGbk(text);
        const QByteArray field = encodeText(text, encoding);
        const qint64 length = field.size() + 1;
        if (length > 9999 || data.size() > 99999)
            return fail(QStringLiteral("field %1 does not fit a directory entry").arg(e.Tag.toString()));
        char entry[12];
        const char16_t *t = e.Tag.data();
        for (int k = 0; k < 3; ++k)
            entry[k] = t[k] < 0x80 ? char(t[k]) : '?';
        putDigits(putDigits(entry + 3, 4, length), 5, data.size());
        dir.append(entry, 12);
        data.append(field);
        data.append(char(kFieldTerminator));
    }
    data.append(char(kRecordTerminator));
    const qint64 base = 24 + dir.size() + 1;
    const qint64 total = base + data.size();
    if (total > 99999)
        return fail(QStringLiteral("record of %1 bytes is longer than 99999").arg(total));
    QByteArray out = leaderBytes;
    putDigits(out.data(), 5, total);
    putDigits(out.data() + 12, 5, base);
    out.append(dir);
    out.append(char(kFieldTerminator));
    out.append(data);
    return out;
}

bool IsoRecordSplitter::next(QByteArrayView &record, qsizetype &offset)
{
    const char *f = m_file.data();
    const qsizetype size = m_file.size();
    // Line breaks between records, or at the end, are not records.
    while (m_pos < size && (f[m_pos] == '\n' || f[m_pos] == '\r'))
        ++m_pos;
    if (m_pos >= size)
        return false;
    offset = m_pos;
    const qint64 len = m_pos + 5 <= size ? digitsAt(f + m_pos, 5) : -1;
    qsizetype end = 0;
    if (endsRecord(m_pos, len)) {
        // The leader's length meets a terminator: a terminator byte inside a field
        // leaves the record whole.
        end = m_pos + len;
    } else {
        const void *t = std::memchr(f + m_pos, kRecordTerminator, size - m_pos);
        end = t ? static_cast<const char *>(t) - f + 1 : size;
        // A record whose terminator is missing must not swallow the next one: that
        // one begins near where the leader's length ends.
        if (len >= 24 && m_pos + len < end)
            end = nextRecordNear(m_pos + len, end);
    }
    record = m_file.sliced(m_pos, end - m_pos);
    m_pos = end;
    return true;
}

bool IsoRecordSplitter::endsRecord(qsizetype at, qint64 len) const
{
    return len >= 24 && at + len <= m_file.size() && m_file[at + len - 1] == char(kRecordTerminator);
}

qsizetype IsoRecordSplitter::nextRecordNear(qsizetype guess, qsizetype limit) const
{
    // A record a few bytes short or long of its length: the nearest place where a
    // leader's own length meets a terminator.
    constexpr int kSlack = 8;
    for (int d = 0; d <= kSlack; ++d) {
        for (const qsizetype p : { guess - d, guess + d }) {
            if (p <= m_pos || p >= limit || p + 5 > m_file.size())
                continue;
            if (endsRecord(p, digitsAt(m_file.data() + p, 5)))
                return p;
        }
    }
    return guess;
}
