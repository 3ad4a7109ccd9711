#include "platform/TextResult.h"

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
        m_values.push_back(ok ? v : 0.0);
    } else {
        const auto offset = quint32(m_pool.size());
        m_pool.insert(m_pool.end(), text.utf16(), text.utf16() + text.size());
        m_refs.push_back({ offset, quint32(text.size()) });
    }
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
    m_null.push_back(1);
}

size_t TextResultColumn::bytes() const
{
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

namespace {

QStringView rightTrimmed(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

double numberOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString().toDouble();
    }
}

// The result set's values column by column into the layout of a TextResult.
std::unique_ptr<TextResult> laidOut(ResultSet &rs)
{
    auto out = std::make_unique<TextResult>();
    out->rows = rs.rowCount();
    const int n = rs.fieldCount();
    out->fields.reserve(n);
    out->columns.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        const FieldInfo &f = rs.field(c);
        out->fields.append(f);
        const bool numbers = textResultHoldsNumbers(f.type);
        TextResultColumn column(numbers);
        column.reserve(out->rows);
        const QVector<QVariant> values = rs.takeColumn(c);
        for (const QVariant &v : values) {
            if (v.isNull() || (!numbers && f.type != ftText))
                column.appendNull();
            else if (numbers)
                column.appendNumber(numberOf(v));
            else if (v.typeId() == QMetaType::QString)
                column.appendText(rightTrimmed(*static_cast<const QString *>(v.constData())));
            else
                column.appendText(rightTrimmed(v.toString()));
        }
        out->columns.push_back(std::move(column));
    }
    return out;
}

} // namespace

std::unique_ptr<TextResult> Database::openTextResult(const QString &sql, const QVariantList &values, bool plannedFor)
{
    auto rs = plannedFor ? openResultSetPlannedFor(sql, values) : openResultSet(sql, values);
    if (!rs)
        return nullptr;
    return laidOut(*rs);
}

} // namespace platform
