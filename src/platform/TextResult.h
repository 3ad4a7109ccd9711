#pragma once
// A query's result laid out for a long list: each column's values in one array, the texts of
// a text column in one buffer of UTF-16 units, the numbers of a number column as doubles. A
// list of a hundred thousand rows is read and handed to a grid without an object a cell.

#include "platform/Database.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <vector>

namespace platform {

class TextResultColumn
{
public:
    // A column of texts, or of numbers when numbers is true.
    explicit TextResultColumn(bool numbers = false) : m_numbers(numbers) {}

    bool holdsNumbers() const { return m_numbers; }
    int size() const { return int(m_null.size()); }
    bool isNull(int row) const { return m_null[size_t(row)] != 0; }
    // The text of a row of a text column; empty for a NULL and in a number column.
    QStringView text(int row) const
    {
        if (m_numbers)
            return {};
        const Ref r = m_refs[size_t(row)];
        return QStringView(m_pool.data() + r.offset, qsizetype(r.length));
    }
    // The number of a row of a number column; 0 for a NULL and in a text column.
    double number(int row) const { return m_numbers ? m_values[size_t(row)] : 0.0; }

    void reserve(int rows);
    void appendText(QStringView text);
    // A text in UTF-8, as the engines hand their texts over, decoded as QString::fromUtf8 decodes
    // it and right-trimmed of blanks, straight into the column's buffer; in a number column the
    // number appendText reads from it.
    void appendTrimmedUtf8(const char *bytes, qsizetype size);
    void appendNumber(double value);
    void appendNull();

    size_t bytes() const;

private:
    struct Ref
    {
        quint32 offset = 0;
        quint32 length = 0;
    };
    bool m_numbers = false;
    std::vector<char16_t> m_pool;
    std::vector<Ref> m_refs;
    std::vector<double> m_values;
    std::vector<char> m_null;
};

// The fields as the engine describes them, and their columns: a column whose field type is
// a whole or a decimal number holds numbers, every other one texts.
struct TextResult
{
    QVector<FieldInfo> fields;
    std::vector<TextResultColumn> columns;
    int rows = 0;

    int fieldCount() const { return int(fields.size()); }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
};

// Whether a field of this type is read as a number.
bool textResultHoldsNumbers(int fieldType);

} // namespace platform
