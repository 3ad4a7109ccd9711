#include "marc/MarcLines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Writes into a buffer sized beforehand: a dump prints every field of every record.
struct LineWriter
{
    char16_t *at;

    void put(QStringView s)
    {
        std::memcpy(at, s.utf16(), size_t(s.size()) * sizeof(char16_t));
        at += s.size();
    }
    void put(char16_t c) { *at++ = c; }
};

// Copies [p, end) up to its first delimiter to the writer; the delimiter's place, or end.
// Subfields are short: eight characters are compared and copied at a time, without a
// general search's or copy's set-up. A copy may write up to seven characters past what
// it keeps, which the writer's buffer has room for.
const char16_t *copyToDelimiter(const char16_t *p, const char16_t *end, LineWriter &w)
{
#if defined(__SSE2__)
    const __m128i delim = _mm_set1_epi16(short(kSubfieldDelimiter));
    for (; end - p >= 8; p += 8, w.at += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(w.at), chunk);
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, delim));
        if (mask != 0) {
            const int k = __builtin_ctz(unsigned(mask)) / 2;
            w.at += k;
            return p + k;
        }
    }
#endif
    while (p < end && *p != char16_t(kSubfieldDelimiter))
        *w.at++ = *p++;
    return p;
}

// The first delimiter in [p, end), or end.
const char16_t *findDelimiter(const char16_t *p, const char16_t *end)
{
    while (p < end && *p != char16_t(kSubfieldDelimiter))
        ++p;
    return p;
}

void putField(LineWriter &w, const FixedText<3> &tag, QStringView field)
{
    const char16_t *t = tag.data();
    w.put(t[0]);
    w.put(t[1]);
    w.put(t[2]);
    w.put(u' ');
    if (t[0] == u'0' && t[1] == u'0') {
        w.put(field);
        return;
    }
    if (field.size() >= 2) {
        w.put(field[0].unicode());
        w.put(field[1].unicode());
    } else {
        w.put(field);
    }
    // Text before the first delimiter is not a subfield and is not shown.
    const QStringView body = field.mid(2);
    const char16_t *end = body.utf16() + body.size();
    // Each delimiter and its code print as " $a ", the text after them as it is.
    for (const char16_t *p = findDelimiter(body.utf16(), end); p != end;) {
        w.put(u' ');
        w.put(u'$');
        if (p + 1 < end && p[1] != char16_t(kSubfieldDelimiter)) {
            w.put(p[1]);
            w.put(u' ');
            p = copyToDelimiter(p + 2, end, w);
        } else {
            w.put(u' ');
            ++p;
        }
    }
}

} // namespace

QString strMarcToLines(const MarcRecord &rec)
{
    const int n = qMin<int>(rec.FieldCount, rec.Directory.size());
    // A delimiter and its code (two characters) print as four: at most three
    // characters a character of the field, and tag, blank and line end; and room for
    // the last copy's overrun.
    qsizetype bound = 24 + 2 + 8;
    for (int i = 0; i < n; ++i)
        bound += 5 + 3 * qsizetype(qMax(rec.Directory[i].Length, 0));
    QString out(bound, Qt::Uninitialized);
    LineWriter w { reinterpret_cast<char16_t *>(out.data()) };
    w.put(rec.Leader.view());
    w.put(u'\n');
    for (int i = 0; i < n; ++i) {
        QStringView view;
        if (marcdata::fieldView(rec, i, &view)) {
            putField(w, rec.Directory[i].Tag, view);
        } else {
            const QString text = marcdata::fieldText(rec, i);
            putField(w, rec.Directory[i].Tag, text);
        }
        w.put(u'\n');
    }
    w.put(u'\n');
    out.truncate(w.at - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

QString strFileRecordToLines(QByteArrayView fileRecord, const MarcRecord &rec)
{
    QString lines = strMarcToLines(rec);
    // The lines begin with the leader, whose first five characters are the length.
    char16_t *length = reinterpret_cast<char16_t *>(lines.data());
    for (qsizetype i = 0, n = qMin<qsizetype>(5, fileRecord.size()); i < n; ++i)
        length[i] = char16_t(quint8(fileRecord[i]));
    return lines;
}
