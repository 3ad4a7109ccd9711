/*
 * Keeps a search result together with the rows of it to show, and serves them as grid columns. The
 * calls have an order: set the result, list the rows, give the columns, then read. Each column
 * either reads through to the result, repeats one text or owns its texts, and reading follows that
 * choice. The helpers turn number cells into text and remember names already looked up.
 */
#include "withdrawal/ListColumns.h"

#include "platform/SpdGrid.h"

// Slot 0 is spare, so that a grid column number is its own index; cols() takes it off again.
ListColumns::ListColumns(int cols)
    : m_cols(size_t(cols + 1))
{
}

void ListColumns::setResult(DbTexts found)
{
    // Rows listed from an earlier result would point at the wrong data, so they are dropped, while
    // the columns keep what they were given.
    m_found = std::move(found);
    m_from.clear();
}

void ListColumns::showResult(int col, int c)
{
    Column &to = m_cols[size_t(col)];
    // A text column is only pointed at. A number column has no text to point at, so its texts are
    // made now, for the rows listed so far.
    if (!m_found.columns[size_t(c)].holdsNumbers()) {
        to.kind = Kind::Result;
        to.resultColumn = c;
        return;
    }
    platform::TextResultColumn &texts = made(col);
    texts.reserve(rows());
    for (int r : m_from)
        LIB_AppendResultCell(texts, m_found, c, r);
}

void ListColumns::showCount(int col, int c)
{
    const platform::TextResultColumn &from = m_found.columns[size_t(c)];
    platform::TextResultColumn &texts = made(col);
    texts.reserve(rows());
    // Text that is not a whole number counts as 0.
    for (int r : m_from)
        LIB_AppendCount(texts,
            from.holdsNumbers() ? QVariant(from.number(r)).toLongLong()
                                : QVariant(from.text(r).toString()).toLongLong());
}

void ListColumns::showSame(int col, const QString &text)
{
    Column &to = m_cols[size_t(col)];
    to.kind = Kind::Same;
    to.same = text;
}

platform::TextResultColumn &ListColumns::made(int col)
{
    Column &to = m_cols[size_t(col)];
    // The first call starts the column empty; a later one returns the same texts, so appending
    // continues where it stopped.
    if (to.kind != Kind::Made) {
        to.kind = Kind::Made;
        to.made = platform::TextResultColumn(false);
    }
    return to.made;
}

QStringView ListColumns::text(int col, int row) const
{
    const Column &c = m_cols[size_t(col)];
    switch (c.kind) {
    case Kind::Result:
        return m_found.columns[size_t(c.resultColumn)].text(m_from[size_t(row)]);
    case Kind::Same:
        return c.same;
    case Kind::Made:
        // A column with fewer texts than listed rows reads as empty past its end.
        return row < c.made.size() ? c.made.text(row) : QStringView();
    case Kind::Empty:
        break;
    }
    return {};
}

QStringList ListColumns::rowTexts(int row) const
{
    QStringList texts { QString() };
    for (int c = 1; c <= cols(); ++c)
        texts << text(c, row).toString();
    return texts;
}

QList<QStringList> ListColumns::allRowTexts() const
{
    QList<QStringList> all;
    all.reserve(rows());
    for (int r = 0; r < rows(); ++r)
        all << rowTexts(r);
    return all;
}

QStringView LIB_ResultCellText(const DbTexts &found, int c, int row, QString &scratch)
{
    const platform::TextResultColumn &from = found.columns[size_t(c)];
    if (!from.holdsNumbers())
        return from.text(row);
    // The returned view points into scratch and must be used before scratch changes.
    scratch = LIB_DB_TextOf(found, c, row);
    return scratch;
}

void LIB_AppendCount(platform::TextResultColumn &to, qint64 n)
{
    // the counts of a list are mostly small: their texts are made once
    static const std::vector<QString> small = [] {
        std::vector<QString> texts;
        for (int k = 0; k < 1000; ++k)
            texts.push_back(QString::number(k));
        return texts;
    }();
    // 0 to 999 use the prepared texts; -1 or 1000 is formatted here.
    if (n >= 0 && n < qint64(small.size()))
        to.appendText(small[size_t(n)]);
    else
        to.appendText(QString::number(n));
}

void LIB_AppendResultCell(platform::TextResultColumn &to, const DbTexts &found, int c, int row)
{
    const platform::TextResultColumn &from = found.columns[size_t(c)];
    if (from.holdsNumbers())
        to.appendText(LIB_DB_TextOf(found, c, row));
    else
        to.appendText(from.text(row));
}

QStringView CodeNames::name(QStringView code)
{
    // Neighbouring rows often share a code, so the last match is tried before the search through
    // all known ones.
    if (m_last >= 0 && m_known[size_t(m_last)].first == code)
        return m_known[size_t(m_last)].second;
    for (size_t k = 0; k < m_known.size(); ++k)
        if (m_known[k].first == code) {
            m_last = int(k);
            return m_known[k].second;
        }
    const QString c = code.toString();
    m_known.emplace_back(c, m_lookUp(c));
    m_last = int(m_known.size()) - 1;
    return m_known.back().second;
}

void LIB_FillGridColumns(SpdGrid &grid, const ListColumns &list, int from)
{
    for (int c = from; c <= list.cols(); ++c)
        grid.setColumnTexts(c, 1, list.rows(), [&](int r) { return list.text(c, r); });
}
