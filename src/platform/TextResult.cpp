/*
 * Fills the columns of a query result, one append call for each row. Whatever the value, an append
 * adds one null flag and either one number or one Ref, so a row number indexes these arrays alike.
 * A Ref marks a slice of the column's shared UTF-16 pool, which is how texts are kept without a
 * string object each.
 */
#include "platform/TextResult.h"

#include <QStringDecoder>

namespace platform {

void TextResultColumn::reserve(int rows)
{
    m_null.reserve(size_t(rows));
    if (m_numbers)
        m_values.reserve(size_t(rows));
    else
        m_refs.reserve(size_t(rows));
}

void TextResultColumn::appendText(QStringView text)
{
    if (m_numbers) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        // Text that does not parse is stored as 0 and not flagged, so isNull stays false for it.
        m_values.push_back(ok ? v : 0.0);
    } else {
        const auto offset = quint32(m_pool.size());
        m_pool.insert(m_pool.end(), text.utf16(), text.utf16() + text.size());
        m_refs.push_back({ offset, quint32(text.size()) });
    }
    m_null.push_back(0);
}

void TextResultColumn::appendTrimmedUtf8(const char *bytes, qsizetype size)
{
    if (m_numbers) {
        appendText(QString::fromUtf8(bytes, size));
        return;
    }
    // A UTF-16 text has no more units than its UTF-8 bytes.
    const size_t offset = m_pool.size();
    // The decoder writes straight into the pool, so room for the longest possible result is made
    // first; the resize below gives back what was not used.
    m_pool.resize(offset + size_t(size));
    char16_t *const start = m_pool.data() + offset;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype ascii = 0;
    // Pure ASCII text is widened here and never needs the decoder.
    while (ascii < size && in[ascii] < 0x80) {
        start[ascii] = char16_t(in[ascii]);
        ++ascii;
    }
    char16_t *end = start + ascii;
    if (ascii < size) {
        // Decoded whole, from its first byte, so that a byte-order mark is dropped exactly
        // where QString::fromUtf8 drops it (at the start only).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        end = reinterpret_cast<char16_t *>(
            utf8.appendToBuffer(reinterpret_cast<QChar *>(start), QByteArrayView(bytes, size)));
    }
    // For "AB" followed by two blanks, four units were reserved and length becomes 2. Tabs and
    // other white space stay.
    while (end > start && end[-1] == u' ')
        --end;
    const auto length = quint32(end - start);
    m_pool.resize(offset + length);
    m_refs.push_back({ quint32(offset), length });
    m_null.push_back(0);
}

void TextResultColumn::appendNumber(double value)
{
    if (m_numbers) {
        m_values.push_back(value);
        m_null.push_back(0);
    } else {
        appendText(QString::number(value, 'g', QLocale::FloatingPointShortest));
    }
}

void TextResultColumn::appendNull()
{
    if (m_numbers)
        m_values.push_back(0.0);
    else
        m_refs.push_back({ quint32(m_pool.size()), 0 });
    // The flag is what tells a NULL from a stored 0 or an empty text.
    m_null.push_back(1);
}

size_t TextResultColumn::bytes() const
{
    // Counts capacity, not size, so reserved but unused room is included.
    return m_pool.capacity() * sizeof(char16_t) + m_refs.capacity() * sizeof(Ref)
        + m_values.capacity() * sizeof(double) + m_null.capacity();
}

int TextResult::fieldIndex(const QString &name) const
{
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool textResultHoldsNumbers(int fieldType)
{
    return fieldType == ftInteger || fieldType == ftLong || fieldType == ftDouble;
}

} // namespace platform
