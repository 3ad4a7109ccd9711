#include "marc/MarcLines.h"

#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Room a field's lines take beyond what they keep: a copy compares and writes eight
// characters at a time, so it may write up to seven (in UTF-8 eight bytes) past its end.
constexpr qsizetype kOverrun = 16;

// Output a field of n characters takes at most: tag, blank and line end, and each
// character three times (a delimiter and its code, two characters, print as " $a ",
// a lone delimiter as " $ "; no character takes more than three bytes in UTF-8, a pair
// of surrogates four).
qsizetype fieldBound(qsizetype n)
{
    return 3 * 3 + 2 + 3 * n + kOverrun;
}

// A growing buffer of lines: room() gives where the next field's output goes, with room for
// the field; the output functions take that place and give back where they stopped, so a
// field's output is written through one pointer that the compiler keeps in a register.
template <class Text> class LineBuffer
{
public:
    using Unit = std::remove_pointer_t<decltype(std::declval<Text &>().data())>;

    explicit LineBuffer(Text &out)
        : m_out(out)
        , m_used(out.size())
    {
    }
    ~LineBuffer() { m_out.truncate(m_used); }

    Unit *room(qsizetype n)
    {
        if (m_out.size() - m_used < n)
            m_out.resize(m_used + n + qMax<qsizetype>(m_used, 1024));
        return m_out.data() + m_used;
    }
    void done(const Unit *at) { m_used = at - m_out.constData(); }

private:
    Text &m_out;
    qsizetype m_used;
};

// Lines as UTF-16 text.
struct Utf16Lines : LineBuffer<QString>
{
    using LineBuffer::LineBuffer;
    static QChar *ascii(QChar *o, char c)
    {
        *o = QLatin1Char(c);
        return o + 1;
    }
    static QChar *put(QChar *o, QStringView s)
    {
        // an empty view may hold no pointer at all, which memcpy must not be given
        if (!s.isEmpty())
            std::memcpy(static_cast<void *>(o), s.utf16(), size_t(s.size()) * sizeof(char16_t));
        return o + s.size();
    }
    // Copies [*from, end) up to its first delimiter, *from left at the delimiter or end;
    // where the copy stopped. Subfields are short: eight characters are compared and
    // copied at a time, without a general search's or copy's set-up.
    static QChar *copyToDelimiter(QChar *out, const char16_t **from, const char16_t *end)
    {
        const char16_t *p = *from;
        char16_t *o = reinterpret_cast<char16_t *>(out);
#if defined(__SSE2__)
        const __m128i delim = _mm_set1_epi16(short(kSubfieldDelimiter));
        for (; end - p >= 8; p += 8, o += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), chunk);
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, delim));
            if (mask != 0) {
                const int k = __builtin_ctz(unsigned(mask)) / 2;
                *from = p + k;
                return reinterpret_cast<QChar *>(o + k);
            }
        }
#endif
        while (p < end && *p != kSubfieldDelimiter)
            *o++ = *p++;
        *from = p;
        return reinterpret_cast<QChar *>(o);
    }
};

// Lines as UTF-8 bytes. A pair of surrogates is one character; a lone surrogate prints as
// U+FFFD, as Qt's encoder prints it.
struct Utf8Lines : LineBuffer<QByteArray>
{
    using LineBuffer::LineBuffer;
    static char *ascii(char *o, char c)
    {
        *o = c;
        return o + 1;
    }
    static char *put(char *o, QStringView s)
    {
        const char16_t *p = s.utf16();
        const char16_t *end = p + s.size();
        while (p < end) {
            if (*p < 0x80)
                *o++ = char(*p++);
            else
                o = putMultibyte(o, &p, end);
        }
        return o;
    }
    // As Utf16Lines::copyToDelimiter, eight characters at a time while they are ASCII.
    static char *copyToDelimiter(char *o, const char16_t **from, const char16_t *end)
    {
        const char16_t *p = *from;
#if defined(__SSE2__)
        const __m128i delim = _mm_set1_epi16(short(kSubfieldDelimiter));
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // The eight as bytes: right for every one that is ASCII, which are all that is kept.
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(chunk, chunk));
            const unsigned atDelimiter = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, delim)));
            const unsigned notAscii
                = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chunk, high), zero))) ^ 0xFFFFu;
            const unsigned stop = atDelimiter | notAscii;
            if (stop == 0) {
                p += 8;
                o += 8;
                continue;
            }
            const int k = __builtin_ctz(stop) / 2;
            p += k;
            o += k;
            if (atDelimiter & (1u << (2 * k))) {
                *from = p;
                return o;
            }
            o = putMultibyte(o, &p, end);
        }
#endif
        while (p < end && *p != kSubfieldDelimiter) {
            if (*p < 0x80)
                *o++ = char(*p++);
            else
                o = putMultibyte(o, &p, end);
        }
        *from = p;
        return o;
    }

private:
    // Writes the character at *from, which is not ASCII, and any that follow it in the
    // same range of three bytes each (Chinese text), *from left after them; where the
    // writing stopped.
    static char *putMultibyte(char *o, const char16_t **from, const char16_t *end)
    {
        const char16_t *p = *from;
        for (;;) {
            const char16_t u = *p;
            if (u < 0x800) {
                o[0] = char(0xC0 | u >> 6);
                o[1] = char(0x80 | (u & 0x3F));
                o += 2;
                ++p;
                break;
            }
            if (u >= 0xD800 && u <= 0xDFFF) {
                if (u <= 0xDBFF && end - p >= 2 && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                    const char32_t cp = QChar::surrogateToUcs4(u, p[1]);
                    o[0] = char(0xF0 | cp >> 18);
                    o[1] = char(0x80 | (cp >> 12 & 0x3F));
                    o[2] = char(0x80 | (cp >> 6 & 0x3F));
                    o[3] = char(0x80 | (cp & 0x3F));
                    o += 4;
                    p += 2;
                } else {
                    o[0] = char(0xEF);
                    o[1] = char(0xBF);
                    o[2] = char(0xBD);
                    o += 3;
                    ++p;
                }
                break;
            }
            o[0] = char(0xE0 | u >> 12);
            o[1] = char(0x80 | (u >> 6 & 0x3F));
            o[2] = char(0x80 | (u & 0x3F));
            o += 3;
            ++p;
            if (p == end || *p < 0x800 || (*p >= 0xD800 && *p <= 0xDFFF))
                break;
        }
        *from = p;
        return o;
    }
};

// The first delimiter in [p, end), or end.
const char16_t *findDelimiter(const char16_t *p, const char16_t *end)
{
    while (p < end && *p != kSubfieldDelimiter)
        ++p;
    return p;
}

template <class Lines> void putField(Lines &w, const FixedText<3> &tag, QStringView field)
{
    auto *o = w.room(fieldBound(field.size()));
    o = Lines::put(o, tag.view());
    o = Lines::ascii(o, ' ');
    const char16_t *t = tag.data();
    if (t[0] == u'0' && t[1] == u'0') {
        o = Lines::put(o, field);
        w.done(Lines::ascii(o, '\n'));
        return;
    }
    o = Lines::put(o, field.first(qMin<qsizetype>(2, field.size())));
    // Text before the first delimiter is not a subfield and is not shown.
    const QStringView body = field.mid(2);
    const char16_t *end = body.utf16() + body.size();
    // Each delimiter and its code print as " $a ", the text after them as it is.
    for (const char16_t *p = findDelimiter(body.utf16(), end); p != end;) {
        o = Lines::ascii(o, ' ');
        o = Lines::ascii(o, '$');
        if (p + 1 < end && p[1] != kSubfieldDelimiter) {
            o = Lines::put(o, QStringView(p + 1, 1));
            o = Lines::ascii(o, ' ');
            p += 2;
            o = Lines::copyToDelimiter(o, &p, end);
        } else {
            o = Lines::ascii(o, ' ');
            ++p;
        }
    }
    w.done(Lines::ascii(o, '\n'));
}

// The leader, a line per field, an empty line; the leader's first five characters (the
// record length) replaced by `length` when it is given.
template <class Lines> void putRecord(Lines &w, const MarcRecord &rec, QByteArrayView length = {})
{
    FixedText<24> leader = rec.Leader;
    for (qsizetype i = 0, n = qMin<qsizetype>(5, length.size()); i < n; ++i)
        leader.data()[i] = char16_t(quint8(length[i]));
    w.done(Lines::ascii(Lines::put(w.room(fieldBound(leader.size())), leader.view()), '\n'));
    const int n = qMin<int>(rec.FieldCount, rec.Directory.size());
    for (int i = 0; i < n; ++i) {
        QStringView view;
        if (marcdata::fieldView(rec, i, &view)) {
            putField(w, rec.Directory[i].Tag, view);
        } else {
            const QString text = marcdata::fieldText(rec, i);
            putField(w, rec.Directory[i].Tag, text);
        }
    }
    w.done(Lines::ascii(w.room(1), '\n'));
}

} // namespace

QString strMarcToLines(const MarcRecord &rec)
{
    QString out;
    {
        Utf16Lines w(out);
        putRecord(w, rec);
    }
    return out;
}

QString strFileRecordToLines(QByteArrayView fileRecord, const MarcRecord &rec)
{
    QString out;
    {
        Utf16Lines w(out);
        putRecord(w, rec, fileRecord);
    }
    return out;
}

void appendFileRecordLinesUtf8(QByteArray &out, QByteArrayView fileRecord, const MarcRecord &rec)
{
    Utf8Lines w(out);
    putRecord(w, rec, fileRecord);
}
