#include "marc/MarcLines.h"

#include <cstring>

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

// Writes lines as UTF-16 text into a QString, which grows as fields need room.
class Utf16Lines
{
public:
    explicit Utf16Lines(QString &out)
        : m_out(out)
    {
        m_at = reinterpret_cast<char16_t *>(m_out.data()) + m_out.size();
        m_end = m_at;
    }
    ~Utf16Lines() { m_out.truncate(m_at - reinterpret_cast<const char16_t *>(m_out.constData())); }

    void room(qsizetype n)
    {
        if (m_end - m_at >= n)
            return;
        const qsizetype used = m_at - reinterpret_cast<const char16_t *>(m_out.constData());
        m_out.resize(used + n + qMax<qsizetype>(used, 1024));
        m_at = reinterpret_cast<char16_t *>(m_out.data()) + used;
        m_end = reinterpret_cast<char16_t *>(m_out.data()) + m_out.size();
    }
    void ascii(char c) { *m_at++ = char16_t(c); }
    void put(QStringView s)
    {
        std::memcpy(m_at, s.utf16(), size_t(s.size()) * sizeof(char16_t));
        m_at += s.size();
    }
    // Copies [p, end) up to its first delimiter; the delimiter's place, or end. Subfields
    // are short: eight characters are compared and copied at a time, without a general
    // search's or copy's set-up.
    const char16_t *copyToDelimiter(const char16_t *p, const char16_t *end)
    {
#if defined(__SSE2__)
        const __m128i delim = _mm_set1_epi16(short(kSubfieldDelimiter));
        for (; end - p >= 8; p += 8, m_at += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(m_at), chunk);
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, delim));
            if (mask != 0) {
                const int k = __builtin_ctz(unsigned(mask)) / 2;
                m_at += k;
                return p + k;
            }
        }
#endif
        while (p < end && *p != kSubfieldDelimiter)
            *m_at++ = *p++;
        return p;
    }

private:
    QString &m_out;
    char16_t *m_at;
    char16_t *m_end;
};

// Writes lines as UTF-8 bytes into a QByteArray, which grows as fields need room. A pair
// of surrogates is one character; a lone surrogate prints as U+FFFD, as Qt's encoder
// prints it.
class Utf8Lines
{
public:
    explicit Utf8Lines(QByteArray &out)
        : m_out(out)
    {
        m_at = m_out.data() + m_out.size();
        m_end = m_at;
    }
    ~Utf8Lines() { m_out.truncate(m_at - m_out.constData()); }

    void room(qsizetype n)
    {
        if (m_end - m_at >= n)
            return;
        const qsizetype used = m_at - m_out.constData();
        m_out.resize(used + n + qMax<qsizetype>(used, 4096));
        m_at = m_out.data() + used;
        m_end = m_out.data() + m_out.size();
    }
    void ascii(char c) { *m_at++ = c; }
    void put(QStringView s)
    {
        const char16_t *p = s.utf16();
        const char16_t *end = p + s.size();
        while (p < end)
            p = *p < 0x80 ? (*m_at++ = char(*p), p + 1) : putMultibyte(p, end);
    }
    // As Utf16Lines::copyToDelimiter, eight characters at a time while they are ASCII.
    const char16_t *copyToDelimiter(const char16_t *p, const char16_t *end)
    {
#if defined(__SSE2__)
        const __m128i delim = _mm_set1_epi16(short(kSubfieldDelimiter));
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // The eight as bytes: right for every one that is ASCII, which are all that is kept.
            _mm_storel_epi64(reinterpret_cast<__m128i *>(m_at), _mm_packus_epi16(chunk, chunk));
            const unsigned atDelimiter = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, delim)));
            const unsigned notAscii
                = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chunk, high), zero))) ^ 0xFFFFu;
            const unsigned stop = atDelimiter | notAscii;
            if (stop == 0) {
                p += 8;
                m_at += 8;
                continue;
            }
            const int k = __builtin_ctz(stop) / 2;
            p += k;
            m_at += k;
            if (atDelimiter & (1u << (2 * k)))
                return p;
            p = putMultibyte(p, end);
        }
#endif
        while (p < end && *p != kSubfieldDelimiter)
            p = *p < 0x80 ? (*m_at++ = char(*p), p + 1) : putMultibyte(p, end);
        return p;
    }

private:
    // Writes the character at p, which is not ASCII, and any that follow it in the same
    // range of three bytes each (Chinese text); where the next character begins.
    const char16_t *putMultibyte(const char16_t *p, const char16_t *end)
    {
        char *o = m_at;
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
        m_at = o;
        return p;
    }

    QByteArray &m_out;
    char *m_at;
    char *m_end;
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
    w.room(fieldBound(field.size()));
    w.put(tag.view());
    w.ascii(' ');
    const char16_t *t = tag.data();
    if (t[0] == u'0' && t[1] == u'0') {
        w.put(field);
        w.ascii('\n');
        return;
    }
    w.put(field.first(qMin<qsizetype>(2, field.size())));
    // Text before the first delimiter is not a subfield and is not shown.
    const QStringView body = field.mid(2);
    const char16_t *end = body.utf16() + body.size();
    // Each delimiter and its code print as " $a ", the text after them as it is.
    for (const char16_t *p = findDelimiter(body.utf16(), end); p != end;) {
        w.ascii(' ');
        w.ascii('$');
        if (p + 1 < end && p[1] != kSubfieldDelimiter) {
            w.put(QStringView(p + 1, 1));
            w.ascii(' ');
            p = w.copyToDelimiter(p + 2, end);
        } else {
            w.ascii(' ');
            ++p;
        }
    }
    w.ascii('\n');
}

// The leader, a line per field, an empty line; the leader's first five characters (the
// record length) replaced by `length` when it is given.
template <class Lines> void putRecord(Lines &w, const MarcRecord &rec, QByteArrayView length = {})
{
    FixedText<24> leader = rec.Leader;
    for (qsizetype i = 0, n = qMin<qsizetype>(5, length.size()); i < n; ++i)
        leader.data()[i] = char16_t(quint8(length[i]));
    w.room(fieldBound(leader.size()));
    w.put(leader.view());
    w.ascii('\n');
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
    w.room(1);
    w.ascii('\n');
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
