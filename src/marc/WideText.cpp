#include "marc/WideText.h"

#include "foundation/LibDb.h"
#include "marc/DiacriticTable.h"
#include "platform/Codec.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

bool g_blnFoldChanged = false;

QString strToUnistr(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out(text.size() * 5, Qt::Uninitialized);
    QChar *o = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *o++ = u'\\';
        *o++ = QLatin1Char(hex[u >> 12]);
        *o++ = QLatin1Char(hex[(u >> 8) & 0xF]);
        *o++ = QLatin1Char(hex[(u >> 4) & 0xF]);
        *o++ = QLatin1Char(hex[u & 0xF]);
    }
    return out;
}

QString strDecodeDump(const QString &dump)
{
    if (dump.isEmpty() || dump == QLatin1String("NULL"))
        return QString();
    const qsizetype colon = dump.indexOf(u':');
    if (colon < 0)
        return QString();
    const QString rest = dump.mid(colon + 1).trimmed();
    if (rest.isEmpty())
        return QString();
    const QStringList pieces = rest.split(u',');
    QString out;
    out.reserve(pieces.size() / 2 + 1);
    for (qsizetype i = 0; i < pieces.size(); i += 2) {
        const unsigned hi = pieces[i].trimmed().toUInt(nullptr, 16);
        const unsigned lo = i + 1 < pieces.size() ? pieces[i + 1].trimmed().toUInt(nullptr, 16) : 0;
        out.append(QChar(char16_t(((hi & 0xff) << 8) | (lo & 0xff))));
    }
    return out;
}

void subMidByBytesRange(QStringView text, qint64 start, int length, qsizetype &index, qsizetype &count)
{
    const qsizetype n = text.size();
    const qint64 skip = qMax<qint64>(start, 1) - 1; // bytes before the cut
    qsizetype i = 0;
    qint64 pos = 0;
    while (i < n) {
        const int w = codec::gbkUnitLength(text[i].unicode());
        if (pos + w > skip)
            break;
        pos += w;
        ++i;
    }
    bool cutAtStart = false;
    if (i < n && pos < skip) {
        // The start falls on the second byte of character i: that character is
        // counted with the bytes before the start, so it is left out.
        pos += codec::gbkUnitLength(text[i].unicode());
        ++i;
        cutAtStart = true;
    }
    index = i;
    if (length < 0) {
        count = n - i;
        return;
    }
    if (cutAtStart) {
        // The cut bytes begin with a trail byte, which may pair with what follows:
        // count what they decode to.
        const QByteArray bytes = codec::toGbk(text);
        const QByteArrayView piece = QByteArrayView(bytes).sliced(qMin<qint64>(skip, bytes.size()));
        count
            = qMin<qsizetype>(codec::fromGbk(piece.first(qMin<qint64>(length, piece.size()))).size(), n - i);
        return;
    }
    const qint64 end = skip + length;
    qsizetype c = 0;
    while (i < n && pos < end) {
        pos += codec::gbkUnitLength(text[i].unicode());
        ++i;
        ++c;
    }
    count = c;
}

QString strMidByBytes(const QString &text, qint64 start, int length)
{
    if (text.isEmpty())
        return QString();
    qsizetype index = 0;
    qsizetype count = 0;
    subMidByBytesRange(text, start, length, index, count);
    return text.mid(index, count);
}

namespace {

// The characters the fold replaces (each variant and its small letter), made again when
// the table has changed. The copies held share the table's texts, so a text changed
// since has other data: comparing where the data lie tells.
struct VariantChars
{
    std::array<QString, 15> table;
    std::array<quint64, 0x10000 / 64> bits {};
    bool made = false;

    void add(QChar c) { bits[c.unicode() >> 6] |= quint64(1) << (c.unicode() & 63); }
    bool has(QChar c) const { return bits[c.unicode() >> 6] >> (c.unicode() & 63) & 1; }
};

const VariantChars &variantChars()
{
    thread_local VariantChars v;
    bool same = v.made;
    for (int i = 1; i <= 14 && same; ++i) {
        const QString &now = g_udtDiacritic[i].Variants;
        same = v.table[i].constData() == now.constData() && v.table[i].size() == now.size();
    }
    if (same)
        return v;
    v.bits.fill(0);
    for (int i = 1; i <= 14; ++i) {
        v.table[i] = g_udtDiacritic[i].Variants;
        for (const QChar c : std::as_const(v.table[i])) {
            v.add(c);
            v.add(c.toLower());
        }
    }
    v.made = true;
    return v;
}

} // namespace

QString strFoldDiacritics(const QString &text)
{
    g_blnFoldChanged = false;
    QString result = text;
    if (!g_blnWideMarc)
        return result;
    // Most keys hold no variant at all: one pass over the text tells, before a pass
    // per variant.
    const VariantChars &variants = variantChars();
    const bool anyVariant
        = std::any_of(text.cbegin(), text.cend(), [&variants](QChar c) { return variants.has(c); });
    if (!anyVariant)
        return result;
    for (int i = 1; i <= 14; ++i) {
        const DiacriticEntry &e = g_udtDiacritic[i];
        for (const QChar v : e.Variants) {
            if (result.contains(v)) {
                g_blnFoldChanged = true;
                result.replace(v, e.Base);
            }
            const QChar lower = v.toLower();
            if (result.contains(lower)) {
                g_blnFoldChanged = true;
                result.replace(lower, e.Base.toLower());
            }
        }
    }
    return result;
}

QString strUrlEncodeUtf8(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto b = quint8(ch);
        out.append(u'%');
        out.append(QLatin1Char(hex[b >> 4]));
        out.append(QLatin1Char(hex[b & 0xF]));
    }
    return out;
}
