/*
 * Converts text between UTF-16, GBK and UTF-8, and measures or checks bytes without converting
 * them. The GBK side rests on one pair of lookup tables, filled through iconv at first use and
 * only read afterwards. Encoding and length counting index the table by UTF-16 unit, decoding and
 * validation by lead and trail byte. The counting and checking functions repeat the rules of the
 * converters, so a change to one has to be made in its counterpart too.
 */
#include "platform/Codec.h"

#include <QStringDecoder>

#include <iconv.h>

#include <array>
#include <memory>

namespace codec {
namespace {

    constexpr int kLeadFirst = 0x81;
    constexpr int kTrailFirst = 0x40;
    constexpr int kTrailCount = 0xFF - kTrailFirst; // 0x40..0xFE
    // a byte b that does not decode, marked: U+DC80..U+DCFF, lone surrogates no decoding gives
    constexpr char16_t kMarkedByteFirst = 0xDC00;

    // Both directions as flat arrays, where 0 means no mapping. For example U+4E2D is D6 D0 in
    // GBK: enc[0x4E2D] is 0xD6D0, and the way back is dec[(0xD6 - 0x81) * 191 + 0xD0 - 0x40],
    // index 16379. If iconv cannot open a converter, its table keeps its zeros, and in that
    // direction nothing above ASCII converts.
    struct GbkTables
    {
        // enc[u]: 0 unencodable, < 0x100 one byte, else lead << 8 | trail.
        std::array<quint16, 0x10000> enc {};
        // dec[(lead - 0x81) * kTrailCount + trail - 0x40]: 0 when the pair does not decode.
        std::array<char16_t, (0xFF - kLeadFirst) * kTrailCount> dec {};
        // What the lone byte 0x80 decodes to, which lies below the first lead byte and so has no
        // place in dec; 0 when iconv does not decode it.
        char16_t single80 = 0;

        GbkTables()
        {
            iconv_t toGbk = iconv_open("GBK", "UTF-16LE");
            iconv_t fromGbk = iconv_open("UTF-16LE", "GBK");
            for (int u = 0; u < 0x80; ++u)
                enc[u] = quint16(u);
            if (toGbk != iconv_t(-1)) {
                for (int u = 0x80; u < 0x10000; ++u) {
                    // Surrogates keep 0, so each half of a pair counts and encodes as one
                    // unencodable unit.
                    if (u >= 0xD800 && u <= 0xDFFF)
                        continue;
                    char in[2] = { char(u & 0xFF), char(u >> 8) };
                    char out[4];
                    char *ip = in, *op = out;
                    size_t il = 2, ol = sizeof out;
                    // Puts the converter back into its initial state, so that a unit that failed
                    // cannot affect the next one.
                    iconv(toGbk, nullptr, nullptr, nullptr, nullptr);
                    if (iconv(toGbk, &ip, &il, &op, &ol) == size_t(-1))
                        continue;
                    // The bytes written, since iconv lowers ol as it fills out; a result of any
                    // length but 1 or 2 leaves the entry at 0.
                    const auto n = sizeof out - ol;
                    if (n == 1)
                        enc[u] = quint8(out[0]);
                    else if (n == 2)
                        enc[u] = quint16(quint8(out[0]) << 8 | quint8(out[1]));
                }
                iconv_close(toGbk);
            }
            if (fromGbk != iconv_t(-1)) {
                for (int lead = kLeadFirst; lead < 0xFF; ++lead) {
                    for (int trail = kTrailFirst; trail < 0xFF; ++trail) {
                        // 0x7F is no trail byte in GBK; its slot stays 0, which keeps the index
                        // arithmetic free of a gap.
                        if (trail == 0x7F)
                            continue;
                        char in[2] = { char(lead), char(trail) };
                        char out[8];
                        char *ip = in, *op = out;
                        size_t il = 2, ol = sizeof out;
                        iconv(fromGbk, nullptr, nullptr, nullptr, nullptr);
                        // Only pairs that give exactly one UTF-16 unit are kept, as an entry has
                        // room for no more.
                        if (iconv(fromGbk, &ip, &il, &op, &ol) == size_t(-1) || sizeof out - ol != 2)
                            continue;
                        dec[(lead - kLeadFirst) * kTrailCount + trail - kTrailFirst]
                            = char16_t(quint8(out[0]) | quint8(out[1]) << 8);
                    }
                }
                char in[1] = { char(0x80) };
                char out[8];
                char *ip = in, *op = out;
                size_t il = 1, ol = sizeof out;
                if (iconv(fromGbk, &ip, &il, &op, &ol) != size_t(-1) && sizeof out - ol == 2)
                    single80 = char16_t(quint8(out[0]) | quint8(out[1]) << 8);
                iconv_close(fromGbk);
            }
        }
    };

    const GbkTables &tables()
    {
        // A function-local static: the first call builds the tables, and threads that arrive
        // meanwhile wait until the constructor is done.
        static const std::unique_ptr<GbkTables> t = std::make_unique<GbkTables>();
        return *t;
    }

} // namespace

int gbkUnitLength(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    return tables().enc[unit] > 0xFF ? 2 : 1;
}

// Agrees with the size of toGbk's result: an unencodable unit has entry 0 and adds one byte, just
// as toGbk writes one '?'. "A" followed by U+4E2D gives 2 units + 1 = 3.
qsizetype gbkLength(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    // Counting ASCII runs first keeps the common case free of table look-ups.
    while (p < end && *p < 0x80)
        ++p;
    if (p == end)
        return text.size();
    // One byte a unit, and one more for each unit written in two (none below 0x80): no
    // branch for the mix of Chinese and ASCII in a record.
    const auto &enc = tables().enc;
    qsizetype twoByte = 0;
    for (; p < end; ++p)
        twoByte += enc[*p] > 0xFF;
    return text.size() + twoByte;
}

QByteArray toGbk(QStringView text)
{
    // Two bytes a unit is the most the loop can write; the unused end is cut off afterwards.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *o = out.data();
    const auto &enc = tables().enc;
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 0x80) {
            *o++ = char(u);
            continue;
        }
        const quint16 e = enc[u];
        if (e == 0) {
            *o++ = '?';
        } else if (e <= 0xFF) {
            *o++ = char(e);
        } else {
            *o++ = char(e >> 8);
            *o++ = char(e & 0xFF);
        }
    }
    out.truncate(o - out.constData());
    return out;
}

namespace {

    // A byte that does not decode becomes '?', or with marking the lone surrogate of its value.
    template <bool Mark> QString decodeGbk(QByteArrayView bytes)
    {
        // A byte yields at most one unit and a pair also just one, so the byte count is room
        // enough.
        QString out(bytes.size(), Qt::Uninitialized);
        char16_t *o = reinterpret_cast<char16_t *>(out.data());
        const auto &t = tables();
        const auto *p = reinterpret_cast<const quint8 *>(bytes.data());
        const auto *end = p + bytes.size();
        while (p < end) {
            const quint8 b = *p;
            if (b < 0x80) {
                *o++ = b;
                ++p;
                continue;
            }
            // The test of p + 1 must come before the reads of p[1]: a lead byte at the very end
            // falls through to the invalid case.
            if (b >= kLeadFirst && b < 0xFF && p + 1 < end && p[1] >= kTrailFirst && p[1] < 0xFF) {
                const char16_t u = t.dec[(b - kLeadFirst) * kTrailCount + p[1] - kTrailFirst];
                if (u != 0) {
                    *o++ = u;
                    p += 2;
                    continue;
                }
            }
            if (b == 0x80 && t.single80)
                *o++ = t.single80;
            else
                *o++ = Mark ? char16_t(kMarkedByteFirst + b) : u'?';
            // Only the one byte is consumed, so what follows a bad lead byte is read afresh: FF 41
            // gives '?' and "A", or U+DCFF and "A" with marking.
            ++p;
        }
        out.truncate(o - reinterpret_cast<const char16_t *>(out.constData()));
        return out;
    }

} // namespace

QString fromGbk(QByteArrayView bytes)
{
    return decodeGbk<false>(bytes);
}

QString fromGbkMarkingInvalid(QByteArrayView bytes)
{
    return decodeGbk<true>(bytes);
}

// Meaningful only for text from fromGbkMarkingInvalid: elsewhere the low half of an ordinary
// surrogate pair can fall into the same range U+DC80 to U+DCFF.
int markedGbkByte(char16_t unit)
{
    return unit >= kMarkedByteFirst + 0x80 && unit <= kMarkedByteFirst + 0xFF ? unit - kMarkedByteFirst : -1;
}

int firstMarkedGbkByte(QStringView text)
{
    for (const QChar c : text)
        if (const int b = markedGbkByte(c.unicode()); b >= 0)
            return b;
    return -1;
}

// Accepts what decodeGbk decodes without a replacement, by the same three tests, which must stay
// in step with it. 41 D6 D0 D6 gives 3, as the last lead byte has no trail byte.
qsizetype gbkValidLength(QByteArrayView bytes)
{
    const auto &t = tables();
    const auto *begin = reinterpret_cast<const quint8 *>(bytes.data());
    const auto *p = begin;
    const auto *end = p + bytes.size();
    while (p < end) {
        const quint8 b = *p;
        if (b < 0x80) {
            ++p;
        } else if (b >= kLeadFirst && b < 0xFF && p + 1 < end && p[1] >= kTrailFirst && p[1] < 0xFF
            && t.dec[(b - kLeadFirst) * kTrailCount + p[1] - kTrailFirst] != 0) {
            p += 2;
        } else if (b == 0x80 && t.single80) {
            ++p;
        } else {
            break;
        }
    }
    return p - begin;
}

QByteArray toUtf8(QStringView text)
{
    return text.toUtf8();
}

QString fromUtf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

qsizetype utf8ValidLength(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const quint8 *>(bytes.data());
    const auto *p = begin;
    const auto *end = p + bytes.size();
    // Checks the bounds before reading, so the p[1] comparisons below are sound only after
    // trail(1) in the same condition.
    const auto trail = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    while (p < end) {
        const quint8 b = *p;
        int n = 0;
        if (b < 0x80)
            n = 1;
        else if (b >= 0xC2 && b <= 0xDF && trail(1))
            n = 2;
        else if (b >= 0xE0 && b <= 0xEF && trail(1) && trail(2) && !(b == 0xE0 && p[1] < 0xA0)
            && !(b == 0xED && p[1] >= 0xA0))
            n = 3;
        else if (b >= 0xF0 && b <= 0xF4 && trail(1) && trail(2) && trail(3) && !(b == 0xF0 && p[1] < 0x90)
            && !(b == 0xF4 && p[1] >= 0x90))
            n = 4;
        if (n == 0)
            break;
        p += n;
    }
    return p - begin;
}

QString gbkMissing(QStringView text)
{
    const auto &enc = tables().enc;
    QString missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (!QChar::isSurrogate(u) && enc[u] != 0))
            continue;
        // A whole pair is reported as one character and its low half skipped below; a lone
        // surrogate is reported by itself.
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView ch = text.sliced(i, pair ? 2 : 1);
        if (!missing.contains(ch))
            missing += ch;
        i += pair ? 1 : 0;
    }
    return missing;
}

bool isUtf8(QByteArrayView bytes)
{
    return utf8ValidLength(bytes) == bytes.size();
}

QString fromUtf8OrGbk(QByteArrayView bytes)
{
    // The bytes are judged as a whole, so a single malformed sequence sends all of them to GBK. D6
    // D0 is such a case: D6 could start a two-byte sequence, but D0 is no trail byte.
    if (!isUtf8(bytes))
        return fromGbk(bytes);
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    return QString::fromUtf8(bytes.startsWith(bom) ? bytes.sliced(bom.size()) : bytes);
}

qsizetype utf8LengthOfGbk(QByteArrayView gbk)
{
    qsizetype n = 0;
    const auto *p = reinterpret_cast<const quint8 *>(gbk.data());
    const auto *end = p + gbk.size();
    while (p < end && *p < 0x80)
        ++p;
    // The leading ASCII run counts one byte each and needs no decoding; only the rest is turned
    // into UTF-16.
    n = p - reinterpret_cast<const quint8 *>(gbk.data());
    if (p == end)
        return n;
    const QString rest = fromGbk(QByteArrayView(reinterpret_cast<const char *>(p), end - p));
    for (const QChar qc : rest) {
        const char16_t u = qc.unicode();
        // Each half of a surrogate pair counts 2, making the 4 bytes that the pair takes in UTF-8.
        // A byte that did not decode is already '?' and counts 1.
        n += u < 0x80 ? 1 : u < 0x800 ? 2 : (u >= 0xD800 && u <= 0xDFFF) ? 2 : 3;
    }
    return n;
}

// Goes by way of a UTF-16 text, so a byte that does not decode arrives as '?'.
QByteArray gbkToUtf8(QByteArrayView gbk)
{
    return fromGbk(gbk).toUtf8();
}

// Also passes through UTF-16; a character without a GBK form becomes '?', and one outside the
// basic plane becomes two, one for each surrogate.
QByteArray utf8ToGbk(QByteArrayView utf8)
{
    return toGbk(QString::fromUtf8(utf8));
}

} // namespace codec
