/*
 * Holds the cells, column settings and look of a grid and serves them to Qt's views as a table. A
 * row keeps its texts in one string with the end offset of each cell, and its formats in a vector
 * made at the first write, so both have to follow a change of the columns. Text edits report
 * through cellsChanged, which stays silent and marks the model dirty while notifying is off;
 * changes of rows and columns use Qt's begin/end and layout signals directly. Sorting and moving a
 * row both end in permuteRows.
 */
#include "platform/FlexGridModel.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

void FlexCellFormat::clearLook()
{
    back.reset();
    fore.reset();
    font.reset();
    bold.reset();
    align.reset();
    style.reset();
    border.reset();
    picture.clear();
}

bool FlexCellFormat::empty() const
{
    return !data.isValid() && checked == FlexNoCheckbox && !back && !fore && !font && !bold && !align
        && !style && !border && picture.isEmpty();
}

FlexRow FlexRow::clone() const
{
    FlexRow r;
    r.buf = buf;
    r.ends = ends;
    r.data = data;
    r.heightTwips = heightTwips;
    r.heightPending = heightPending;
    r.heightFitted = heightFitted;
    r.hidden = hidden;
    r.merge = merge;
    r.subtotal = subtotal;
    if (formats)
        r.formats = std::make_unique<std::vector<FlexCellFormat>>(*formats);
    return r;
}

bool FlexRow::sameCell(const FlexRow &other, int col) const
{
    if (text(col) != other.text(col))
        return false;
    const FlexCellFormat *a = format(col), *b = other.format(col);
    // A cell without a format equals one whose format exists but has nothing set, as
    // formatForWrite creates formats for the whole row at once.
    if (!a || !b)
        return (!a || a->empty()) && (!b || b->empty());
    return *a == *b;
}

// Cell col lies between the end of the cell before it and its own end. With buf "abcde" and ends
// 2, 2, 5 the cells are ab, empty and cde. The view points into buf and is good only until the
// row's text changes; col isn't checked.
QStringView FlexRow::text(int col) const
{
    const int start = col == 0 ? 0 : ends[size_t(col - 1)];
    return QStringView(buf).mid(start, ends[size_t(col)] - start);
}

// Replaces the cell's part of buf and moves the ends of this and the later cells by the difference
// in length. Setting cell 0 of "abcde" with ends 2, 2, 5 to x gives delta -1, buf "xcde" and ends
// 1, 1, 4.
void FlexRow::setText(int col, QStringView text)
{
    const int start = col == 0 ? 0 : ends[size_t(col - 1)];
    const int oldLen = ends[size_t(col)] - start;
    const int delta = int(text.size()) - oldLen;
    if (start + oldLen == buf.size())
        buf.truncate(start), buf.append(text);
    else
        buf.replace(start, oldLen, text.data(), text.size());
    if (delta != 0)
        for (size_t k = size_t(col); k < ends.size(); ++k)
            ends[k] += delta;
}

void FlexRow::resize(int cols)
{
    const size_t n = size_t(cols);
    if (n < ends.size()) {
        buf.truncate(n == 0 ? 0 : ends[n - 1]);
        buf.squeeze();
    }
    // Added columns get the length of buf as their end, which makes them empty and keeps the last
    // end equal to buf's size.
    ends.resize(n, int(buf.size()));
    if (formats)
        formats->resize(n);
}

FlexCellFormat *FlexRow::format(int col)
{
    return formats && size_t(col) < formats->size() ? &(*formats)[size_t(col)] : nullptr;
}

const FlexCellFormat *FlexRow::format(int col) const
{
    return formats && size_t(col) < formats->size() ? &(*formats)[size_t(col)] : nullptr;
}

FlexCellFormat &FlexRow::formatForWrite(int col, int cols)
{
    if (!formats)
        formats = std::make_unique<std::vector<FlexCellFormat>>(size_t(cols));
    else if (formats->size() < size_t(cols))
        formats->resize(size_t(cols));
    return (*formats)[size_t(col)];
}

// Tells three forms apart: "..." alone, a list that starts with a bar and is marked editable, and
// a plain list. For the entry #12;Red semi is 3, so datas gets 12 and texts gets Red. Both lists
// grow by one for each entry, so an index found in one fits the other.
FlexComboItems FlexComboItems::parse(const QString &list)
{
    FlexComboItems items;
    if (list.isEmpty())
        return items;
    if (list == QLatin1String("...")) {
        items.ellipsis = true;
        return items;
    }
    QString body = list;
    if (body.startsWith(QLatin1Char('|'))) {
        items.editable = true;
        body.remove(0, 1);
    }
    for (const QString &entry : body.split(QLatin1Char('|'))) {
        if (entry.startsWith(QLatin1Char('#')) && entry.contains(QLatin1Char(';'))) {
            const int semi = int(entry.indexOf(QLatin1Char(';')));
            items.hasData = true;
            items.datas << entry.mid(1, semi - 1);
            items.texts << entry.mid(semi + 1);
        } else {
            items.datas << entry;
            items.texts << entry;
        }
    }
    return items;
}

QString FlexComboItems::displayFor(const QString &cellText) const
{
    if (!hasData)
        return cellText;
    const int i = int(datas.indexOf(cellText));
    return i >= 0 ? texts.at(i) : cellText;
}

// Reads with the C locale, so the decimal sign is a point whatever the user's settings. Text that
// doesn't parse leaves *value as the caller set it; subtotal relies on this to count such cells as
// 0.
bool flexNumber(QStringView text, double *value)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok && value)
        *value = v;
    return ok && std::isfinite(v);
}

// The pattern is only counted, not copied: zeros are digits that must appear, # marks after the
// point are optional decimals and a comma before the point turns on groups of three. 1234.5 with
// #,##0.00 is written as 1234.50 and becomes 1,234.50.
QString flexFormatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return QLocale::c().toString(value, 'g', 15);
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPart = dot >= 0 ? pattern.left(dot) : pattern;
    const QString decPart = dot >= 0 ? pattern.mid(dot + 1) : QString();
    const int maxDec = int(decPart.count(QLatin1Char('0')) + decPart.count(QLatin1Char('#')));
    const int minDec = int(decPart.count(QLatin1Char('0')));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool grouping = intPart.contains(QLatin1Char(','));
    QString s = QString::number(std::abs(value), 'f', maxDec);
    if (maxDec > minDec) {
        const int point = int(s.indexOf(QLatin1Char('.')));
        int end = int(s.size());
        // Takes off optional zeros down to minDec decimals. With 0.## the value 2.5 goes from 2.50
        // to 2.5, and 2 goes from 2.00 to a bare point at the end, which the next test drops as
        // well.
        while (end > point + 1 + minDec && s.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end == point + 1)
            --end;
        s.truncate(end);
    }
    int point = int(s.indexOf(QLatin1Char('.')));
    QString whole = point >= 0 ? s.left(point) : s;
    const QString frac = point >= 0 ? s.mid(point) : QString();
    if (whole == QLatin1String("0") && minInt == 0 && !frac.isEmpty())
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    // Goes from right to left so that a comma put in doesn't shift the places still to come:
    // 1234567 gets one at 4, then at 1.
    if (grouping)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    QString out = whole + frac;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // A small negative that rounds to zero loses its sign: -0.004 with 0.00 gives 0.00, not -0.00.
    const bool zero = out.count(QLatin1Char('0')) + out.count(QLatin1Char('.')) + out.count(QLatin1Char(','))
        == out.size();
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

FlexGridModel::FlexGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows();
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

const FlexCellFormat *FlexGridModel::format(int row, int col) const
{
    return valid(row, col) ? m_rows[size_t(row)].format(col) : nullptr;
}

QString FlexGridModel::text(int row, int col) const
{
    return valid(row, col) ? m_rows[size_t(row)].text(col).toString() : QString();
}

QStringView FlexGridModel::textView(int row, int col) const
{
    return valid(row, col) ? m_rows[size_t(row)].text(col) : QStringView();
}

QString FlexGridModel::displayText(int row, int col) const
{
    const QString t = text(row, col);
    // Fixed cells show their own text: a heading that happens to equal a combo data value isn't
    // translated.
    if (!valid(row, col) || isFixed(row, col))
        return t;
    return m_columns[size_t(col)].combo.displayFor(t);
}

void FlexGridModel::setText(int row, int col, const QString &text)
{
    if (!valid(row, col))
        return;
    FlexRow &r = m_rows[size_t(row)];
    if (r.text(col) == text)
        return;
    r.setText(col, text);
    cellsChanged(row, col, row, col);
}

namespace {

// Writes n texts of a row from col on, textOf(j) for cell col + j; the whole row's texts are
// laid one after the other at once when they are all of it.
template <typename TextOf> void writeRowTexts(FlexRow &target, int col, int n, int cols, TextOf textOf)
{
    // Rebuilds the row in one go instead of shifting the later ends for each cell. textOf is
    // called twice for a cell, once to measure and once to copy, and its views mustn't point into
    // target.buf, which is cleared in between.
    if (col == 0 && n == cols) {
        qsizetype size = 0;
        for (int c = 0; c < n; ++c)
            size += textOf(c).size();
        target.buf.clear();
        target.buf.reserve(size);
        for (int c = 0; c < n; ++c) {
            target.buf.append(textOf(c));
            target.ends[size_t(c)] = int(target.buf.size());
        }
    } else {
        for (int c = 0; c < n; ++c)
            target.setText(col + c, textOf(c));
    }
}

} // namespace

void FlexGridModel::setTextBlock(int row, int col, const QList<QStringList> &texts)
{
    if (row < 0 || col < 0 || row >= rows() || col >= m_cols || texts.isEmpty())
        return;
    const int last = std::min(rows() - 1, row + int(texts.size()) - 1);
    int lastCol = col;
    for (int r = row; r <= last; ++r) {
        const QStringList &line = texts.at(r - row);
        const int n = std::min(int(line.size()), m_cols - col);
        writeRowTexts(m_rows[size_t(r)], col, n, m_cols, [&line](int c) { return QStringView(line.at(c)); });
        lastCol = std::max(lastCol, col + n - 1);
    }
    cellsChanged(row, col, last, lastCol);
}

// textOf gets offsets within the block, not grid positions: for row 5 and col 2 the first call is
// textOf(0, 0). A row's views are collected before they are written, so they have to stay valid
// until the whole row has been asked for and copied.
void FlexGridModel::setTextViews(
    int row, int col, int count, int nCols, const std::function<QStringView(int, int)> &textOf)
{
    if (row < 0 || col < 0 || row >= rows() || col >= m_cols || count <= 0 || nCols <= 0)
        return;
    const int last = std::min(rows() - 1, row + count - 1);
    const int n = std::min(nCols, m_cols - col);
    std::vector<QStringView> line(static_cast<size_t>(n));
    for (int r = row; r <= last; ++r) {
        // each text asked for once, as the whole-row path measures before it writes
        for (int c = 0; c < n; ++c)
            line[size_t(c)] = textOf(r - row, c);
        writeRowTexts(m_rows[size_t(r)], col, n, m_cols, [&line](int c) { return line[size_t(c)]; });
    }
    cellsChanged(row, col, last, col + n - 1);
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !valid(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return text(index.row(), index.column());
    default:
        return {};
    }
}

bool FlexGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setText(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isFixed(index.row(), index.column()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// While notifying is off only the dirty mark is kept, not the range, so setNotifying has to
// announce the whole grid later.
void FlexGridModel::cellsChanged(int r1, int c1, int r2, int c2)
{
    if (!m_notify) {
        m_dirty = true;
        return;
    }
    emit dataChanged(index(r1, c1), index(r2, c2));
}

void FlexGridModel::lookChanged()
{
    if (!m_notify) {
        m_dirty = true;
        return;
    }
    emit lookUpdated();
}

// A plain switch, not a counter: one call with true ends the silence however many calls with false
// came before. If nothing was marked dirty in between, nothing is sent.
void FlexGridModel::setNotifying(bool on)
{
    if (m_notify == on)
        return;
    m_notify = on;
    if (on && m_dirty) {
        m_dirty = false;
        if (rows() > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(rows() - 1, m_cols - 1));
        emit lookUpdated();
        emit structureChanged();
    }
}

// Returns the state to hand back to releaseNotifying. That restores the dirty mark too, so changes
// made between the two calls leave no trace in it and aren't announced later on their account.
FlexGridModel::Held FlexGridModel::holdNotifying()
{
    const Held held { m_notify, m_dirty };
    m_notify = false;
    return held;
}

void FlexGridModel::releaseNotifying(const Held &held)
{
    m_notify = held.notify;
    m_dirty = held.dirty;
}

// The caller wraps this in beginInsertRows and endInsertRows and passes at between 0 and rows().
// Rows are moved in, as their unique_ptr can't be copied; each first gets an end for each column,
// without which text() would read past ends.
void FlexGridModel::insertRowsRaw(int at, int n)
{
    std::vector<FlexRow> fresh(static_cast<size_t>(n));
    for (FlexRow &r : fresh)
        r.resize(m_cols);
    m_rows.insert(
        m_rows.begin() + at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

void FlexGridModel::setRows(int n)
{
    n = std::max(n, 0);
    const int old = rows();
    if (n > old) {
        beginInsertRows({}, old, n - 1);
        m_rows.reserve(size_t(n));
        for (int i = old; i < n; ++i) {
            m_rows.emplace_back();
            m_rows.back().resize(m_cols);
        }
        endInsertRows();
    } else if (n < old) {
        beginRemoveRows({}, n, old - 1);
        m_rows.erase(m_rows.begin() + n, m_rows.end());
        endRemoveRows();
    }
    m_fixedRows = std::min(m_fixedRows, n);
}

void FlexGridModel::setCols(int n)
{
    n = std::max(n, 0);
    const int old = m_cols;
    if (n == old)
        return;
    if (n > old)
        beginInsertColumns({}, old, n - 1);
    else
        beginRemoveColumns({}, n, old - 1);
    // m_cols, the columns and each row's ends change together between begin and end, so a view
    // told of the new count finds an end for each column.
    m_cols = n;
    m_columns.resize(size_t(n));
    for (FlexRow &r : m_rows)
        r.resize(n);
    if (n > old)
        endInsertColumns();
    else
        endRemoveColumns();
    m_fixedCols = std::min(m_fixedCols, n);
}

void FlexGridModel::setFixedRows(int n)
{
    m_fixedRows = std::clamp(n, 0, rows());
    if (rows() > 0 && m_cols > 0)
        cellsChanged(0, 0, rows() - 1, m_cols - 1);
}

void FlexGridModel::setFixedCols(int n)
{
    m_fixedCols = std::clamp(n, 0, m_cols);
    if (rows() > 0 && m_cols > 0)
        cellsChanged(0, 0, rows() - 1, m_cols - 1);
}

void FlexGridModel::permuteRows(const std::vector<int> &order, int first)
{
    // order[i] is the old row that lands at first + i
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Maps each old row to its new place, for the persistent indexes. In a grid of 4 rows, first 1
    // and order 3, 1, 2 make it 0, 2, 3, 1. order has to name each row of its stretch exactly
    // once, or a row would be lost.
    std::vector<int> newPos(m_rows.size());
    std::iota(newPos.begin(), newPos.end(), 0);
    std::vector<FlexRow> moved;
    moved.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // The rows are moved out before the first is put back; writing in place would overwrite
        // rows not taken yet.
        moved.push_back(std::move(m_rows[size_t(order[i])]));
        newPos[size_t(order[i])] = first + int(i);
    }
    for (size_t i = 0; i < moved.size(); ++i)
        m_rows[size_t(first) + i] = std::move(moved[i]);
    // Qt's views keep the selection and current cell as persistent indexes, so these follow their
    // rows only because of this mapping.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to << index(newPos[size_t(i.row())], i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit structureChanged();
}

void FlexGridModel::moveRow(int from, int to)
{
    if (from < 0 || from >= rows() || to < 0 || to >= rows() || from == to)
        return;
    const int first = std::min(from, to), last = std::max(from, to);
    std::vector<int> order;
    for (int r = first; r <= last; ++r)
        order.push_back(r);
    // Moving 1 to 3 turns 1, 2, 3 into 2, 3, 1; moving 3 to 1 gives 3, 1, 2. The rows between
    // shift by one.
    if (from < to)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    else
        std::rotate(order.rbegin(), order.rbegin() + 1, order.rend());
    permuteRows(order, first);
}

void FlexGridModel::moveCol(int from, int to)
{
    if (from < 0 || from >= m_cols || to < 0 || to >= m_cols || from == to)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::HorizontalSortHint);
    // Works on a list with one item for each column. Moving 1 to 3 turns A B C D into A C D B;
    // moving 3 to 1 gives A D B C. newCol below has to agree with it.
    auto shift = [from, to](auto &items) {
        if (from < to)
            std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
        else
            std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    };
    shift(m_columns);
    std::vector<QString> texts(static_cast<size_t>(m_cols));
    for (FlexRow &r : m_rows) {
        for (int c = 0; c < m_cols; ++c)
            texts[size_t(c)] = r.text(c).toString();
        shift(texts);
        r.buf.clear();
        for (int c = 0; c < m_cols; ++c) {
            r.buf += texts[size_t(c)];
            r.ends[size_t(c)] = int(r.buf.size());
        }
        if (r.formats)
            shift(*r.formats);
    }
    auto newCol = [from, to](int c) {
        if (c == from)
            return to;
        if (from < to && c > from && c <= to)
            return c - 1;
        if (to < from && c >= to && c < from)
            return c + 1;
        return c;
    };
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex &i : old)
        moved << index(i.row(), newCol(i.column()));
    changePersistentIndexList(old, moved);
    emit layoutChanged({}, QAbstractItemModel::HorizontalSortHint);
    emit structureChanged();
}

// A position out of range appends. Parts beyond the last column are dropped, and missing ones
// leave cells empty. The fixed count stays, so a row put in above the fixed edge becomes fixed and
// pushes the last fixed row down among the data.
void FlexGridModel::insertRowAt(int at, const QString &tabText)
{
    if (at < 0 || at > rows())
        at = rows();
    beginInsertRows({}, at, at);
    insertRowsRaw(at, 1);
    const QStringList parts = tabText.split(QLatin1Char('\t'));
    for (int c = 0; c < m_cols && c < parts.size(); ++c)
        m_rows[size_t(at)].setText(c, parts.at(c));
    endInsertRows(); // the view moves its row sizes and hidden rows along by itself
}

void FlexGridModel::removeRowAt(int row)
{
    if (row < 0 || row >= rows())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    m_fixedRows = std::min(m_fixedRows, rows());
}

namespace {

// text is a view into a row's buf, so keys are good only while the rows stay untouched; sortRows
// is done with them before permuteRows.
struct SortKey
{
    bool isNumber = false;
    double number = 0;
    QStringView text;
    int rank = 0; // the generic orders: 0 empty, 1 a number, 2 another text
};

// -1, 0, 1 for ascending order under the given kind
int compareKeys(const SortKey &a, const SortKey &b, FlexSort kind)
{
    auto sign = [](auto x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); };
    switch (kind) {
    // Both directions give the ascending result; sortRows turns it round through the sign of the
    // rank.
    case FlexSort::GenericAscending:
    case FlexSort::GenericDescending: {
        // empty first, then numbers by value, then other texts
        const int ra = a.rank, rb = b.rank;
        if (ra != rb)
            return ra < rb ? -1 : 1;
        if (ra == 1)
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        return sign(a.text.compare(b.text, Qt::CaseInsensitive));
    }
    case FlexSort::NumericAscending:
    case FlexSort::NumericDescending: {
        // Text that isn't a number counts as 0 here, so it ties with cells holding 0.
        const double x = a.isNumber ? a.number : 0, y = b.isNumber ? b.number : 0;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FlexSort::StringNoCaseAscending:
    case FlexSort::StringNoCaseDescending:
        return sign(a.text.compare(b.text, Qt::CaseInsensitive));
    default:
        return sign(a.text.compare(b.text, Qt::CaseSensitive));
    }
}

bool descending(FlexSort kind)
{
    return kind == FlexSort::GenericDescending || kind == FlexSort::NumericDescending
        || kind == FlexSort::StringNoCaseDescending || kind == FlexSort::StringDescending;
}

} // namespace

// Sorts rows r1 to r2, both included and given in either order, by the columns in keyCols, the
// first being the most important. Fixed rows take part if the range covers them.
void FlexGridModel::sortRows(FlexSort order, const std::vector<int> &keyCols, int r1, int r2)
{
    if (r1 > r2)
        std::swap(r1, r2);
    r1 = std::max(r1, 0);
    r2 = std::min(r2, rows() - 1);
    if (r2 <= r1)
        return;
    std::vector<std::pair<int, FlexSort>> keys;
    for (int c : keyCols) {
        if (c < 0 || c >= m_cols)
            continue;
        const FlexSort kind = order == FlexSort::UseColSort ? m_columns[size_t(c)].sort : order;
        if (kind != FlexSort::None && kind != FlexSort::UseColSort)
            keys.emplace_back(c, kind);
    }
    if (keys.empty())
        return;
    const int n = r2 - r1 + 1;
    const size_t k = keys.size();
    // Each key column's texts ranked once: the different texts are put in order among
    // themselves (texts the order takes as equal share a rank), so the rows are sorted by
    // whole numbers and a long column of few texts compares few texts.
    std::vector<int> ranks(size_t(n) * k);
    for (size_t j = 0; j < k; ++j) {
        const int col = keys[j].first;
        const FlexSort kind = keys[j].second;
        // Leads from a text to its place in distinct. Example for an ascending sort without case:
        // b, a, B, a has the distinct texts b, a, B with ranks 1, 0, 1, so the rows get 1, 0, 1, 0
        // and end in the order 1, 3, 0, 2.
        QHash<QStringView, int> known;
        std::vector<SortKey> distinct;
        std::vector<int> distinctOf(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const QStringView text = m_rows[size_t(r1 + i)].text(col);
            auto it = known.constFind(text);
            if (it == known.constEnd()) {
                SortKey key;
                key.text = text;
                key.isNumber = flexNumber(text, &key.number);
                key.rank = text.trimmed().isEmpty() ? 0 : (key.isNumber ? 1 : 2);
                it = known.insert(text, int(distinct.size()));
                distinct.push_back(key);
            }
            distinctOf[size_t(i)] = it.value();
        }
        std::vector<int> byOrder(distinct.size());
        std::iota(byOrder.begin(), byOrder.end(), 0);
        std::sort(byOrder.begin(), byOrder.end(),
            [&](int a, int b) { return compareKeys(distinct[size_t(a)], distinct[size_t(b)], kind) < 0; });
        std::vector<int> rankOf(distinct.size());
        int rank = 0;
        for (size_t d = 0; d < byOrder.size(); ++d) {
            if (d > 0 && compareKeys(distinct[size_t(byOrder[d - 1])], distinct[size_t(byOrder[d])], kind) != 0)
                ++rank;
            // Descending ranks are negated rather than the rows reversed, so rows that tie keep
            // their old order in both directions.
            rankOf[size_t(byOrder[d])] = descending(kind) ? -rank : rank;
        }
        for (int i = 0; i < n; ++i)
            ranks[size_t(i) * k + j] = rankOf[size_t(distinctOf[size_t(i)])];
    }
    std::vector<int> idx(static_cast<size_t>(n));
    std::iota(idx.begin(), idx.end(), 0);
    // Stable, so rows equal in all keys stay as they were and an earlier sort by another column
    // shows through.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        for (size_t j = 0; j < k; ++j) {
            const int x = ranks[size_t(a) * k + j], y = ranks[size_t(b) * k + j];
            if (x != y)
                return x < y;
        }
        return false;
    });
    for (int &i : idx)
        i += r1;
    permuteRows(idx, r1);
}

// Groups are runs of neighbouring rows with the same text, so without a sort by groupCol first a
// text gets one subtotal for each of its runs. A negative groupCol gives the data rows one common,
// empty key. First the runs are measured, then missing rows are inserted, then the values are
// written.
void FlexGridModel::subtotal(FlexSubtotal fn, int groupCol, int totalCol, const QString &format, bool bold,
    const QString &caption, const QColor &back, const QColor &fore)
{
    if (totalCol < 0 || totalCol >= m_cols || groupCol >= m_cols)
        return;
    // Lower levels are the outer ones: groupCol -1 gives 1 for the grand total, column 0 gives 2,
    // column 1 gives 3. Data rows have 0.
    const int level = groupCol + 2;
    auto groupText = [&](int r) { return groupCol < 0 ? QStringView() : m_rows[size_t(r)].text(groupCol); };
    // Where each run's subtotal row stands: a row of this level already there, or a fresh one
    // to go before the row at `at`. The rows are found first and put in at once, so a long
    // grid is moved once and its views told once, not once for every group.
    struct Total
    {
        int at;
        bool fresh;
        QString key;
        double value;
    };
    std::vector<Total> totals;
    int r = m_fixedRows;
    while (r < rows()) {
        if (m_rows[size_t(r)].subtotal != 0) {
            ++r;
            continue;
        }
        // one run of data rows with the same group text; subtotal rows of other groups inside are skipped
        const QString key = groupText(r).toString();
        double sum = 0, mn = 0, mx = 0;
        int count = 0;
        int last = r;
        int s = r;
        while (s < rows()) {
            const FlexRow &row = m_rows[size_t(s)];
            if (row.subtotal == 0) {
                if (groupText(s) != key)
                    break;
                double v = 0;
                // Text that doesn't parse leaves v at 0 and the row still counts, for Count and
                // Average as well as Min and Max.
                flexNumber(row.text(totalCol), &v);
                mn = count == 0 ? v : std::min(mn, v);
                mx = count == 0 ? v : std::max(mx, v);
                sum += v;
                ++count;
                last = s;
            } else if (row.subtotal <= level) {
                // A subtotal of this or an outer level closes the run; those of inner levels are
                // stepped over.
                break;
            }
            ++s;
        }
        // The row goes behind the inner subtotals that follow the last data row, so inner totals
        // stay inside the outer group.
        int at = last + 1;
        while (at < rows() && m_rows[size_t(at)].subtotal > level)
            ++at;
        // A subtotal row of the same level already standing there is reused: only its value is
        // written again, not its caption or format.
        const bool fresh = !(at < rows() && m_rows[size_t(at)].subtotal == level);
        double value = 0;
        switch (fn) {
        case FlexSubtotal::Sum:
            value = sum;
            break;
        case FlexSubtotal::Count:
            value = count;
            break;
        case FlexSubtotal::Average:
            value = count ? sum / count : 0;
            break;
        case FlexSubtotal::Max:
            value = mx;
            break;
        case FlexSubtotal::Min:
            value = mn;
            break;
        }
        // at counts rows as they are before any insertion. For one fixed row and the data A, A, B
        // the runs give 3 and 4.
        totals.push_back({ at, fresh, key, value });
        // the next run begins at the row the fresh subtotal row goes before
        r = fresh ? at : at + 1;
    }
    const bool inserting = std::any_of(totals.begin(), totals.end(), [](const Total &t) { return t.fresh; });
    if (inserting) {
        beginResetModel();
        std::vector<FlexRow> merged;
        merged.reserve(m_rows.size() + totals.size());
        auto next = totals.begin();
        auto putFresh = [&](int before) {
            for (; next != totals.end() && next->at <= before; ++next) {
                if (!next->fresh)
                    continue;
                FlexRow fresh;
                fresh.resize(m_cols);
                fresh.subtotal = level;
                if (groupCol >= 0)
                    fresh.setText(groupCol, caption.isEmpty() ? next->key : caption);
                for (int c = 0; c < m_cols; ++c) {
                    FlexCellFormat &f = fresh.formatForWrite(c, m_cols);
                    if (bold)
                        f.bold = true;
                    if (back.isValid())
                        f.back = back;
                    if (fore.isValid())
                        f.fore = fore;
                }
                merged.push_back(std::move(fresh));
            }
        };
        for (int i = 0; i < rows(); ++i) {
            putFresh(i);
            merged.push_back(std::move(m_rows[size_t(i)]));
        }
        // Places a total that goes after the last row. rows() still is the old count here: the
        // rows have been moved from, but m_rows has kept its size.
        putFresh(rows());
        m_rows = std::move(merged);
    }
    int freshBefore = 0;
    for (const Total &t : totals) {
        // Each fresh row shifts what follows by one: with 3 and 4 both fresh, the totals stand in
        // rows 3 and 5.
        const int at = t.at + freshBefore;
        if (t.fresh)
            ++freshBefore;
        m_rows[size_t(at)].setText(totalCol, flexFormatNumber(t.value, format));
        if (!inserting)
            cellsChanged(at, 0, at, m_cols - 1);
    }
    if (inserting)
        endResetModel();
    emit structureChanged();
}

void FlexGridModel::clearSubtotals()
{
    const auto isTotal = [](const FlexRow &r) { return r.subtotal != 0; };
    if (std::none_of(m_rows.begin(), m_rows.end(), isTotal))
        return;
    // one pass and one reset of the views, not a removal for each subtotal row
    beginResetModel();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), isTotal), m_rows.end());
    m_fixedRows = std::min(m_fixedRows, rows());
    endResetModel();
    emit structureChanged();
}

bool FlexGridModel::mergeActive() const
{
    if (m_look.mergeCells == FlexMerge::Never)
        return false;
    return std::any_of(m_columns.begin(), m_columns.end(), [](const FlexColumn &c) { return c.merge; })
        || std::any_of(m_rows.begin(), m_rows.end(), [](const FlexRow &r) { return r.merge; });
}

// Finds the run of cells with equal text around a cell and gives it with x as column and y as row.
// With one fixed row and A, A, A, B in a merging column, row 1 gives rows 1 and 2: row 0 is fixed
// and isn't joined. Empty cells stay single.
QRect FlexGridModel::mergedRange(int row, int col) const
{
    QRect one(col, row, 1, 1);
    if (!valid(row, col) || m_look.mergeCells == FlexMerge::Never)
        return one;
    const QStringView t = m_rows[size_t(row)].text(col);
    if (t.isEmpty())
        return one;
    const bool fixedRow = row < m_fixedRows;
    if (m_columns[size_t(col)].merge) {
        // equal neighbours above and below, among rows of the same kind (fixed or not)
        int top = row, bottom = row;
        auto sameKind = [&](int r) { return (r < m_fixedRows) == fixedRow; };
        while (top - 1 >= 0 && sameKind(top - 1) && m_rows[size_t(top - 1)].text(col) == t)
            --top;
        while (bottom + 1 < rows() && sameKind(bottom + 1) && m_rows[size_t(bottom + 1)].text(col) == t)
            ++bottom;
        // A vertical run wins; the row's own merging is tried only if this finds no equal
        // neighbour above or below, so a range is one row or one column wide.
        if (bottom > top)
            return QRect(col, top, 1, bottom - top + 1);
    }
    if (m_rows[size_t(row)].merge) {
        int left = col, right = col;
        const FlexRow &r = m_rows[size_t(row)];
        const bool fixedCol = col < m_fixedCols;
        auto sameKind = [&](int c) { return (c < m_fixedCols) == fixedCol; };
        while (left - 1 >= 0 && sameKind(left - 1) && r.text(left - 1) == t)
            --left;
        while (right + 1 < m_cols && sameKind(right + 1) && r.text(right + 1) == t)
            ++right;
        if (right > left)
            return QRect(left, row, right - left + 1, 1);
    }
    return one;
}

void FlexGridModel::copyFrom(const FlexGridModel &other)
{
    std::vector<FlexRow> rows;
    rows.reserve(other.m_rows.size());
    for (const FlexRow &r : other.m_rows)
        rows.push_back(r.clone());
    replaceAll(
        std::move(rows), other.m_columns, other.m_cols, other.m_fixedRows, other.m_fixedCols, other.m_look);
}

// Takes the rows and columns over. They may have been made for another column count, as in a
// format-only load; the resizing below gives the columns and each row's ends exactly cols entries,
// on which the unchecked indexing in FlexRow::text and setText rests.
void FlexGridModel::replaceAll(std::vector<FlexRow> rows, std::vector<FlexColumn> columns, int cols,
    int fixedRows, int fixedCols, const FlexLook &look)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_columns = std::move(columns);
    m_cols = cols;
    m_columns.resize(size_t(cols));
    for (FlexRow &r : m_rows)
        r.resize(cols);
    m_fixedRows = std::clamp(fixedRows, 0, int(m_rows.size()));
    m_fixedCols = std::clamp(fixedCols, 0, cols);
    m_look = look;
    endResetModel();
    emit lookUpdated();
    emit structureChanged();
}
