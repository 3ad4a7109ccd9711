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

// The first delimiter in [p, end), or end. Subfields are short: a plain vector compare
// of eight characters at a time costs less than a general search's set-up.
const char16_t *findDelimiter(const char16_t *p, const char16_t *end)
{
#if defined(__SSE2__)
    const __m128i delim = _mm_set1_epi16(short(kSubfieldDelimiter));
    for (; end - p >= 8; p += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, delim));
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    while (p < end && *p != char16_t(kSubfieldDelimiter))
        ++p;
    return p;
}

void putField(LineWriter &w, QStringView tag, QStringView field)
{
    w.put(tag);
    w.put(u' ');
    if (tag.size() >= 2 && tag[0] == u'0' && tag[1] == u'0') {
        w.put(field);
        return;
    }
    w.put(field.left(2));
    // Text before the first delimiter is not a subfield and is not shown.
    const QStringView body = field.mid(2);
    const char16_t *end = body.utf16() + body.size();
    for (const char16_t *p = findDelimiter(body.utf16(), end); p != end;) {
        const char16_t *next = findDelimiter(p + 1, end);
        w.put(u' ');
        w.put(u'$');
        if (p + 1 < next) {
            w.put(p[1]);
            w.put(u' ');
            w.put(QStringView(p + 2, next - p - 2));
        } else {
            w.put(u' ');
        }
        p = next;
    }
}

} // namespace

QString strMarcToLines(const MarcRecord &rec)
{
    const int n = qMin<int>(rec.FieldCount, rec.Directory.size());
    // A delimiter and its code (two characters) print as four: at most three
    // characters a character of the field, and tag, blank and line end.
    qsizetype bound = 24 + 2;
    for (int i = 0; i < n; ++i)
        bound += 5 + 3 * qsizetype(qMax(rec.Directory[i].Length, 0));
    QString out(bound, Qt::Uninitialized);
    LineWriter w { reinterpret_cast<char16_t *>(out.data()) };
    w.put(rec.Leader.view());
    w.put(u'\n');
    for (int i = 0; i < n; ++i) {
        QStringView view;
        if (marcdata::fieldView(rec, i, &view)) {
            putField(w, rec.Directory[i].Tag.view(), view);
        } else {
            const QString text = marcdata::fieldText(rec, i);
            putField(w, rec.Directory[i].Tag.view(), text);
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
    const QString length = QString::fromLatin1(fileRecord.first(qMin<qsizetype>(5, fileRecord.size())));
    return lines.replace(0, length.size(), length);
}
