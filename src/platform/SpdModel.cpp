/*
 * Keeps the texts and attributes of a grid of cells and serves them to Qt views as a table model.
 * The sheet's own methods count rows and columns from 1 and use 0 for the headers, while the Qt
 * overrides take view indexes from 0 and add one. Texts live in one character pool per column,
 * attributes in layers for sheet, columns, rows and cells, and list choices in a hash beside them.
 * Row moves build a table from old to new row and hand it to SpdModel::remapRows(), which carries
 * texts, attributes, marks, spans and borders along together. Views learn of a new size through
 * publishCounts(), and setNotifying() holds signals back during long fills.
 */
#include "platform/SpdModel.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

// ---- texts ----------------------------------------------------------------------------

void SpdTextColumn::resize(int rows)
{
    // One entry more than there are rows, because entry 0 is the header: a column of 0 rows still
    // has one.
    const size_t n = size_t(rows) + 1;
    // The characters of cut-off rows stay in the pool, so their lengths must be counted as garbage
    // before the entries that know them are gone.
    for (size_t i = n; i < m_refs.size(); ++i)
        m_garbage += m_refs[i].length;
    m_refs.resize(n);
    // With just an empty header left, no entry needs the pool, so its memory is given back whole.
    if (n == 1 && m_refs[0].length == 0) {
        m_pool.clear();
        m_pool.shrink_to_fit();
        m_garbage = 0;
    }
}

// Writes a text over the old one if it fits, or else appends it to the pool. The row isn't checked
// here, so the caller must keep it within the size set by resize().
void SpdTextColumn::setText(int row, QStringView text)
{
    Ref &r = m_refs[size_t(row)];
    const auto len = quint32(text.size());
    const char16_t *chars = text.utf16();
    // Going from 5 characters to 3 keeps the offset and adds 2 to the garbage. The entry then owns
    // just 3 places, so a later text of 5 is appended at the end.
    if (len <= r.length) {
        std::copy(chars, chars + len, m_pool.begin() + r.offset);
        m_garbage += r.length - len;
        r.length = len;
        if (len == 0)
            r.offset = 0;
    } else {
        m_garbage += r.length;
        r.offset = quint32(m_pool.size());
        r.length = len;
        m_pool.insert(m_pool.end(), chars, chars + len);
    }
    // Compacting copies all live text, so it waits until the garbage exceeds 1,048,576 characters
    // and also half the pool. Small columns and lightly changed ones are left alone.
    if (m_garbage > (1u << 20) && m_garbage * 2 > m_pool.size())
        compact();
}

// Moves the entries and not the characters: newRow gives the new row for each old one, with -1 for
// a row that goes. No two old rows may share a target, or one text would be lost without being
// counted as garbage.
void SpdTextColumn::remapRows(const std::vector<int> &newRow, int rows)
{
    // The new entries start with length 0, so a row that nothing moves to reads as empty.
    std::vector<Ref> refs(size_t(rows) + 1);
    for (size_t old = 0; old < m_refs.size() && old < newRow.size(); ++old) {
        const int to = newRow[old];
        if (to >= 0 && to <= rows)
            refs[size_t(to)] = m_refs[old];
        else
            m_garbage += m_refs[old].length;
    }
    m_refs.swap(refs);
    // Most of the texts gone (a sheet emptied before it is filled again): what is left moves to
    // the start of the pool, whose room the next texts take instead of growing it further.
    if (m_garbage > 0 && m_garbage * 2 >= m_pool.size())
        compact(true);
}

void SpdTextColumn::compact(bool keepRoom)
{
    std::vector<char16_t> pool;
    // The garbage count must be exact for this: pool size less garbage is the number of characters
    // still in use.
    pool.reserve(m_pool.size() - m_garbage);
    for (Ref &r : m_refs) {
        const auto at = quint32(pool.size());
        pool.insert(pool.end(), m_pool.begin() + r.offset, m_pool.begin() + r.offset + r.length);
        // An empty entry goes back to offset 0 and so never points past the end of the new pool.
        r.offset = r.length ? at : 0;
    }
    // assign() copies into the memory m_pool already has and keeps its capacity. swap() takes the
    // tighter pool instead, and the large one is freed on return.
    if (keepRoom)
        m_pool.assign(pool.begin(), pool.end());
    else
        m_pool.swap(pool);
    m_garbage = 0;
}

// ---- layered attributes ---------------------------------------------------------------

template <typename T> void SpdLayered<T>::put(int col, int row, const std::optional<T> &v)
{
    // The list of columns grows when a cell is first set in it, so col must not be negative here.
    if (size_t(col) >= m_cells.size())
        m_cells.resize(size_t(col) + 1);
    auto &h = m_cells[size_t(col)];
    const auto before = h.size();
    h.insert(row, v);
    // Replacing a value leaves the hash size as it was and adds 0; a new row adds 1. An empty
    // optional is stored and counted like a value.
    m_cellCount += int(h.size() - before);
}

// A negative col or row means all of them, so set(2, -1, v) sets column 2 and set(-1, 3, v) sets
// row 3. The newest call wins: a wider setting first removes the cell entries it covers, and where
// a column crosses a row the value is stored as a cell of its own.
template <typename T> void SpdLayered<T>::set(int col, int row, const std::optional<T> &v)
{
    if (col < 0 && row < 0) {
        clear();
        m_all = v;
    } else if (row < 0) {
        m_cols.insert(col, v);
        if (size_t(col) < m_cells.size()) {
            // The size has to be taken off the count before clear() brings it to 0.
            m_cellCount -= int(m_cells[size_t(col)].size());
            m_cells[size_t(col)].clear();
        }
        // Say row 3 was set to red and column 2 is now set to blue: cell (2, 3) gets its own blue
        // entry, while the rest of row 3 stays red. Without it, the order of the layers would
        // decide the crossing and not the order of the calls.
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            put(col, it.key(), v);
    } else if (col < 0) {
        m_rows.insert(row, v);
        for (auto &h : m_cells)
            m_cellCount -= int(h.remove(row));
        for (auto it = m_cols.cbegin(); it != m_cols.cend(); ++it)
            put(it.key(), row, v);
    } else {
        put(col, row, v);
    }
}

// The sheet and column layers don't depend on rows and stay as they are. Row and cell entries move
// by the table, and those sent to -1 or lying beyond it are dropped.
template <typename T> void SpdLayered<T>::remapRows(const std::vector<int> &newRow)
{
    auto remap = [&](QHash<int, std::optional<T>> &h) {
        if (h.isEmpty())
            return;
        QHash<int, std::optional<T>> out;
        out.reserve(h.size());
        for (auto it = h.cbegin(); it != h.cend(); ++it) {
            const int r = it.key();
            const int to = r >= 0 && size_t(r) < newRow.size() ? newRow[size_t(r)] : -1;
            if (to >= 0)
                out.insert(to, it.value());
        }
        h.swap(out);
    };
    remap(m_rows);
    // Counted afresh from the remapped hashes, since any number of entries may have been dropped.
    m_cellCount = 0;
    for (auto &h : m_cells) {
        remap(h);
        m_cellCount += int(h.size());
    }
}

template <typename T> void SpdLayered<T>::dropColsFrom(int firstDropped)
{
    // erase() returns the next entry, so the iterator steps on by itself only when the entry is
    // kept.
    for (auto it = m_cols.begin(); it != m_cols.end();)
        it = it.key() >= firstDropped ? m_cols.erase(it) : std::next(it);
    if (m_cells.size() > size_t(firstDropped)) {
        for (size_t c = size_t(firstDropped); c < m_cells.size(); ++c)
            m_cellCount -= int(m_cells[c].size());
        m_cells.resize(size_t(firstDropped));
    }
}

// ---- the sheet ------------------------------------------------------------------------

namespace {

// Packs the column into the upper 32 bits and the row into the lower ones: column 2, row 5 gives 2
// * 4294967296 + 5 = 8589934597. The row goes through quint32 so that a negative one can't spread
// its sign bits over the column. setMaxCols() and remapRows() take the key apart again by the same
// layout.
qint64 cellKey(int col, int row)
{
    return (qint64(col) << 32) | quint32(row);
}

} // namespace

// Column 0 and its header entry exist from the start, even in a sheet without rows or columns, so
// m_text[0] can be used without a check.
SpdModel::SpdModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_text.resize(1);
    m_text[0].resize(0);
    m_colHidden.resize(1);
    m_colWidth.resize(1, -1);
}

// Gives the count the views were last told, which differs from m_rows after a resize until
// publishCounts() runs. A valid parent has no children, as the table is flat.
int SpdModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_viewRows;
}

int SpdModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_viewCols;
}

QVariant SpdModel::data(const QModelIndex &index, int role) const
{
    const int col = index.column() + 1, row = index.row() + 1;
    if (!index.isValid() || !contains(col, row))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(col, row);
    case Qt::EditRole: {
        // A List cell gives its editor the chosen position, -1 for none. Other cells, EditableList
        // among them, give the stored text without number formatting.
        const SpdCellFormat f = format(col, row);
        if (f.type == SpdCellType::List)
            return listIndex(col, row);
        return rawText(col, row).toString();
    }
    case Qt::ForegroundRole:
        return foreColor(col, row);
    case Qt::BackgroundRole:
        return backColor(col, row);
    case Qt::TextAlignmentRole:
        return int(alignment(col, row));
    default:
        return {};
    }
}

bool SpdModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int col = index.column() + 1, row = index.row() + 1;
    if (role != Qt::EditRole || !contains(col, row))
        return false;
    const SpdCellFormat f = format(col, row);
    // During live editing setTextWhileEditing() has already put the new text into the cell, so
    // comparing with the cell would show no change. The values remembered from before the edit are
    // compared instead.
    const bool live = m_editBefore && m_editBefore->col == col && m_editBefore->row == row;
    const QString before = live ? m_editBefore->text : text(col, row);
    const int indexBefore = live ? m_editBefore->listIndex : listIndex(col, row);
    // The edit is now final, so the snapshot goes and a later revertLiveEdit() leaves this cell
    // alone.
    m_editBefore.reset();
    // For list cells an integer is a position; anything else is taken as text and looked up among
    // the items by storeText().
    if (isListType(f.type) && value.typeId() == QMetaType::Int)
        setListIndex(col, row, value.toInt());
    else
        setText(col, row, value.toString());
    if (text(col, row) != before || listIndex(col, row) != indexBefore)
        emit userEdited(col, row);
    return true;
}

QVariant SpdModel::headerData(int section, Qt::Orientation o, int role) const
{
    // a picture in a row header (the fold sign of a group header row)
    if (role == Qt::DecorationRole && o == Qt::Vertical) {
        const SpdPicture pic = picture(0, section + 1);
        return pic.pixmap.isNull() ? QVariant() : QVariant(pic.pixmap);
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    if (o == Qt::Horizontal)
        return contains(section + 1, 0) ? rawText(section + 1, 0).toString() : QString();
    if (!contains(0, section + 1))
        return {};
    // The number is made up on request and not stored, so it stays in place when rows move. A
    // header text of its own takes precedence; without one, section 0 shows 1.
    const QStringView t = rawText(0, section + 1);
    if (t.isEmpty() && m_autoRowNumbers)
        return QString::number(section + 1);
    return t.toString();
}

Qt::ItemFlags SpdModel::flags(const QModelIndex &index) const
{
    const int col = index.column() + 1, row = index.row() + 1;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editing needs normal mode and an unlocked cell. In the other modes every cell can still be
    // selected, but none opens an editor.
    if (!contains(col, row) || m_mode != SpdOpMode::Normal || isLocked(col, row))
        return fl;
    switch (format(col, row).type) {
    case SpdCellType::Text:
    case SpdCellType::Number:
    case SpdCellType::List:
    case SpdCellType::EditableList:
        return fl | Qt::ItemIsEditable;
    default:
        return fl;
    }
}

// Brings the counts known to the views up to m_rows and m_cols. Each view count changes between
// its begin and end call, as Qt requires. Going from 10 rows to 4 reports sections 4 to 9 as
// removed; until that is done, data() answers for those rows with an empty value.
void SpdModel::publishCounts()
{
    if (m_rows < m_viewRows) {
        beginRemoveRows({}, m_rows, m_viewRows - 1);
        m_viewRows = m_rows;
        endRemoveRows();
    }
    if (m_cols < m_viewCols) {
        beginRemoveColumns({}, m_cols, m_viewCols - 1);
        m_viewCols = m_cols;
        endRemoveColumns();
    }
    if (m_rows > m_viewRows) {
        beginInsertRows({}, m_viewRows, m_rows - 1);
        m_viewRows = m_rows;
        endInsertRows();
    }
    if (m_cols > m_viewCols) {
        beginInsertColumns({}, m_viewCols, m_cols - 1);
        m_viewCols = m_cols;
        endInsertColumns();
    }
}

// Switching off silences the refresh methods during a long fill; switching on makes up for it with
// the counts first and then one change for the whole sheet. Calls don't nest: a second "off" does
// nothing, and the first "on" ends the silence.
void SpdModel::setNotifying(bool on)
{
    if (m_notify == on)
        return;
    m_notify = on;
    if (on) {
        // The counts must come first, because the indexes below are built from the view counts.
        publishCounts();
        if (m_viewRows > 0 && m_viewCols > 0)
            emit dataChanged(index(0, 0), index(m_viewRows - 1, m_viewCols - 1));
        // a header told of a change looks its sections over again and has the whole view laid
        // out and drawn once more after this drawing: only when the headers show something new
        if (std::exchange(m_headersStale, false)) {
            if (m_viewCols > 0)
                emit headerDataChanged(Qt::Horizontal, 0, m_viewCols - 1);
            if (m_viewRows > 0)
                emit headerDataChanged(Qt::Vertical, 0, m_viewRows - 1);
        }
        emit structureChanged();
    }
}

void SpdModel::refreshCell(int col, int row)
{
    if (!m_notify)
        return;
    if (row == 0 || col == 0) {
        // The corner cell (0, 0) belongs to neither header and sends no signal.
        if (row == 0 && col > 0)
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        else if (col == 0 && row > 0)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

// Takes the same coordinates as SpdLayered::set(), where a negative one stands for a whole row or
// column, and signals just that strip. Calls for headers or the whole sheet end in refreshAll().
void SpdModel::refreshAt(int col, int row)
{
    if (col > 0 && row > 0)
        refreshCell(col, row);
    else if (col < 0 && row > 0 && m_notify && row <= m_viewRows && m_viewCols > 0)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_viewCols - 1));
    else if (row < 0 && col > 0 && m_notify && col <= m_viewCols && m_viewRows > 0)
        emit dataChanged(index(0, col - 1), index(m_viewRows - 1, col - 1));
    else
        refreshAll();
}

void SpdModel::refreshAll()
{
    if (!m_notify)
        return;
    if (m_viewRows > 0 && m_viewCols > 0)
        emit dataChanged(index(0, 0), index(m_viewRows - 1, m_viewCols - 1));
    if (m_viewCols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_viewCols - 1);
    if (m_viewRows > 0)
        emit headerDataChanged(Qt::Vertical, 0, m_viewRows - 1);
}

void SpdModel::setMaxRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_rows)
        return;
    if (rows < m_rows) {
        // Shrinking runs as a remap, so that attributes, marks, spans and list choices of the lost
        // rows go with the texts. From 5 rows to 3 the table is 0, 1, 2, 3, -1, -1.
        std::vector<int> keep(size_t(m_rows) + 1);
        for (int r = 0; r <= m_rows; ++r)
            keep[size_t(r)] = r <= rows ? r : -1;
        // Set before the remap, which sizes the text columns by m_rows and checks new rows against
        // it. The table above still needed the old count.
        m_rows = rows;
        remapRows(keep);
    } else {
        m_rows = rows;
        // New rows need entries in the text columns only; the other stores hold nothing for a row
        // until something is set.
        for (auto &c : m_text)
            c.resize(rows);
    }
    // The active row doesn't go below 1, even when no rows are left.
    if (m_activeRow > m_rows)
        m_activeRow = std::max(1, m_rows);
    if (m_notify) {
        publishCounts();
        emit structureChanged();
    }
}

void SpdModel::setMaxCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_cols)
        return;
    m_cols = cols;
    m_text.resize(size_t(cols) + 1);
    // Added columns arrive without entries and get theirs here. Columns that stay already have
    // this size and don't change.
    for (auto &c : m_text)
        c.resize(m_rows);
    m_colHidden.resize(size_t(cols) + 1);
    m_colWidth.resize(size_t(cols) + 1, -1);
    // Column 0 is the header, so with 5 columns the numbers 0 to 5 stay and 6 is the first to go.
    const int dropFrom = cols + 1;
    m_format.dropColsFrom(dropFrom);
    m_items.dropColsFrom(dropFrom);
    m_lock.dropColsFrom(dropFrom);
    m_back.dropColsFrom(dropFrom);
    m_fore.dropColsFrom(dropFrom);
    m_font.dropColsFrom(dropFrom);
    m_align.dropColsFrom(dropFrom);
    m_picture.dropColsFrom(dropFrom);
    // List choices are kept by cell key and not by column, so each key's upper half is checked
    // against the new count.
    for (auto it = m_listIndex.begin(); it != m_listIndex.end();)
        it = (it.key() >> 32) > cols ? m_listIndex.erase(it) : std::next(it);
    if (m_activeCol > m_cols)
        m_activeCol = std::max(1, m_cols);
    if (m_notify) {
        publishCounts();
        emit structureChanged();
    }
}

QStringView SpdModel::rawText(int col, int row) const
{
    if (!contains(col, row))
        return {};
    return m_text[size_t(col)].text(row);
}

// Gives the text as shown, made from the stored text and the cell's format; headers have no format
// and come back as stored. With 2 decimals a stored 3.14159 shows as 3.14, while a text that isn't
// a number shows unchanged. A check cell shows 1 or 0, and 0 also for a text that can't be read as
// an integer.
QString SpdModel::text(int col, int row) const
{
    if (!contains(col, row))
        return {};
    const QStringView raw = m_text[size_t(col)].text(row);
    if (row == 0 || col == 0)
        return raw.toString();
    const SpdCellFormat f = format(col, row);
    switch (f.type) {
    case SpdCellType::Number: {
        bool ok = false;
        const double v = raw.trimmed().toDouble(&ok);
        return ok ? QString::number(v, 'f', f.decimals) : raw.toString();
    }
    case SpdCellType::List:
    case SpdCellType::EditableList: {
        const int i = listIndex(col, row);
        const QStringList items = listItems(col, row);
        // A position beyond the present items, possible after the list was changed, falls back to
        // the stored text.
        return i >= 0 && i < items.size() ? items[i] : raw.toString();
    }
    case SpdCellType::Check:
        return raw.trimmed().toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return raw.toString();
    }
}

// Stores a text and, in a list cell, keeps the chosen position in step with it. With equal items
// the first one is taken; a text not among them is kept, but the cell then has no position.
void SpdModel::storeText(int col, int row, const QString &text, bool notify)
{
    if (!contains(col, row))
        return;
    m_text[size_t(col)].setText(row, text);
    headerTouched(col, row);
    if (row > 0 && col > 0 && isListType(format(col, row).type)) {
        const int i = listItems(col, row).indexOf(text);
        if (i >= 0)
            m_listIndex.insert(cellKey(col, row), i);
        else
            m_listIndex.remove(cellKey(col, row));
    }
    if (notify)
        refreshCell(col, row);
}

void SpdModel::setText(int col, int row, const QString &text)
{
    storeText(col, row, text, true);
}

// A yes is merely a "perhaps": storeText() looks at each cell's own format again, so a needless
// yes costs time and no correctness. A wrong no would leave list positions out of step with the
// texts.
bool SpdModel::mayHoldLists(int col) const
{
    // with no format set for a row or a cell, the column's own format holds for every row
    return !m_format.uniformPerColumn() || isListType(format(col, 1).type);
}

void SpdModel::setTextBlock(int col, int row, int nCols, const QList<QStringList> &rows, int first)
{
    // The block is cut to the sheet, but the source is still counted from the uncut col and row.
    // With col -1 and first 0, writing starts at column 0 with the text at position 1.
    const int col1 = std::max(col, 0), row1 = std::max(row, 0);
    const int col2 = std::min(m_cols, col + nCols - 1);
    const int row2 = std::min(m_rows, row + int(rows.size()) - 1);
    if (col1 > col2 || row1 > row2 || first < 0)
        return;
    // The block's first corner is enough here, since a block holds header cells only if it begins
    // in row 0 or column 0.
    headerTouched(col1, row1);
    // decided once a column; the rows are then written in order, each row's texts at once
    std::vector<char> listColumn(size_t(col2 - col1 + 1));
    for (int c = col1; c <= col2; ++c)
        listColumn[size_t(c - col1)] = c > 0 && mayHoldLists(c);
    const QString empty;
    for (int r = row1; r <= row2; ++r) {
        const QStringList &src = rows[r - row];
        for (int c = col1; c <= col2; ++c) {
            const qsizetype at = first + (c - col);
            // A source row that is too short doesn't leave old texts standing: the cells it can't
            // fill are emptied.
            const QString &text = at < src.size() ? src[at] : empty;
            if (listColumn[size_t(c - col1)])
                storeText(c, r, text, false);
            else
                m_text[size_t(c)].setText(r, text);
        }
    }
    if (!m_notify)
        return;
    if (col1 == 0 || row1 == 0) {
        refreshAll();
        return;
    }
    // Indexes are valid only within the counts the views know, so the reported range is cut to
    // those.
    const int lastRow = std::min(row2, m_viewRows), lastCol = std::min(col2, m_viewCols);
    if (row1 <= lastRow && col1 <= lastCol)
        emit dataChanged(index(row1 - 1, col1 - 1), index(lastRow - 1, lastCol - 1));
}

// Fills one column from a function that is given the distance from row and not the row in the
// sheet. Rows outside the sheet are skipped without renumbering: with row -2, the first call is
// textOf(2) for row 0.
void SpdModel::setColumnTexts(int col, int row, int count, const std::function<QStringView(int)> &textOf)
{
    const int row1 = std::max(row, 0), row2 = std::min(m_rows, row + count - 1);
    if (col < 0 || col > m_cols || row1 > row2)
        return;
    headerTouched(col, row1);
    if (col > 0 && mayHoldLists(col)) {
        for (int r = row1; r <= row2; ++r)
            storeText(col, r, textOf(r - row).toString(), false);
    } else {
        SpdTextColumn &texts = m_text[size_t(col)];
        for (int r = row1; r <= row2; ++r)
            texts.setText(r, textOf(r - row));
    }
    if (!m_notify)
        return;
    if (col == 0 || row1 == 0) {
        refreshAll();
        return;
    }
    const int lastRow = std::min(row2, m_viewRows);
    if (row1 <= lastRow && col <= m_viewCols)
        emit dataChanged(index(row1 - 1, col - 1), index(lastRow - 1, col - 1));
}

void SpdModel::setTextWhileEditing(int col, int row, const QString &text)
{
    if (!contains(col, row))
        return;
    // Just the first change in a cell takes a snapshot; later ones must not overwrite it with a
    // half-typed text. Turning to another cell replaces it, and the earlier cell can then no
    // longer be reverted.
    if (!m_editBefore || m_editBefore->col != col || m_editBefore->row != row)
        m_editBefore = EditBefore { col, row, rawText(col, row).toString(), listIndex(col, row) };
    storeText(col, row, text, false);
}

QString SpdModel::textBeforeEdit(int col, int row) const
{
    if (m_editBefore && m_editBefore->col == col && m_editBefore->row == row)
        return m_editBefore->text;
    return rawText(col, row).toString();
}

void SpdModel::revertLiveEdit()
{
    if (!m_editBefore)
        return;
    // Copied and cleared before the text is stored, so that code run by the refresh signal already
    // finds the live edit ended.
    const EditBefore b = *m_editBefore;
    m_editBefore.reset();
    storeText(b.col, b.row, b.text, true);
    // storeText() takes the first item with that text. With items A, B, A and position 2 chosen
    // before the edit, it would set 0, so the old position is put back.
    if (b.listIndex >= 0)
        m_listIndex.insert(cellKey(b.col, b.row), b.listIndex);
}

// Gives the value by cell type: 0 or 1 for a check, the position for lists, a double for numbers.
// A number cell whose text can't be read gives an invalid variant and not 0, so it can be told
// from a real zero.
QVariant SpdModel::value(int col, int row) const
{
    if (!contains(col, row))
        return {};
    if (row == 0 || col == 0)
        return rawText(col, row).toString();
    switch (format(col, row).type) {
    case SpdCellType::Check:
        return text(col, row).toInt();
    case SpdCellType::Number: {
        bool ok = false;
        const double v = rawText(col, row).trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case SpdCellType::List:
    case SpdCellType::EditableList:
        return listIndex(col, row);
    default:
        return rawText(col, row).toString();
    }
}

void SpdModel::setValue(int col, int row, const QVariant &value)
{
    if (!contains(col, row))
        return;
    if (row == 0 || col == 0) {
        setText(col, row, value.toString());
        return;
    }
    switch (format(col, row).type) {
    case SpdCellType::Check:
        setText(col, row, value.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case SpdCellType::Number:
        // A null value empties the cell. Fifteen significant digits hide binary rounding, so 0.1 +
        // 0.2 is stored as 0.3; rounding to the cell's decimals is left to text().
        setText(col, row, value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15));
        break;
    case SpdCellType::List:
    case SpdCellType::EditableList:
        setListIndex(col, row, value.toInt());
        break;
    default:
        setText(col, row, value.toString());
    }
}

SpdCellFormat SpdModel::format(int col, int row) const
{
    return m_format.value(col, row, SpdCellFormat());
}

void SpdModel::setFormat(int col, int row, const SpdCellFormat &f)
{
    m_format.set(col, row, f);
    refreshAt(col, row);
}

QStringList SpdModel::listItems(int col, int row) const
{
    return m_items.value(col, row, QStringList());
}

// Positions already chosen aren't checked against the new items; text() does that when the cell is
// read.
void SpdModel::setListItems(int col, int row, const QStringList &items)
{
    m_items.set(col, row, items);
    refreshAt(col, row);
}

int SpdModel::listIndex(int col, int row) const
{
    return m_listIndex.value(cellKey(col, row), -1);
}

void SpdModel::setListIndex(int col, int row, int index)
{
    if (!contains(col, row) || row == 0 || col == 0)
        return;
    const QStringList items = listItems(col, row);
    if (index >= 0 && index < items.size()) {
        m_listIndex.insert(cellKey(col, row), index);
        // The item's text is stored along with the position, so rawText() gives the same text that
        // is shown. A position outside the list clears both.
        m_text[size_t(col)].setText(row, items[index]);
    } else {
        m_listIndex.remove(cellKey(col, row));
        m_text[size_t(col)].setText(row, QStringView());
    }
    refreshCell(col, row);
}

// No signal is sent; the new state shows when flags() is next asked.
void SpdModel::setLocked(int col, int row, bool locked)
{
    m_lock.set(col, row, locked);
}

QColor SpdModel::backColor(int col, int row) const
{
    return m_back.value(col, row, QColor());
}

void SpdModel::setBackColor(int col, int row, const QColor &c)
{
    // An invalid colour is stored as an empty entry, which means no colour of its own, rather than
    // as a colour.
    m_back.set(col, row, c.isValid() ? std::optional<QColor>(c) : std::nullopt);
    refreshAt(col, row);
}

QColor SpdModel::foreColor(int col, int row) const
{
    return m_fore.value(col, row, QColor(Qt::black));
}

void SpdModel::setForeColor(int col, int row, const QColor &c)
{
    m_fore.set(col, row, c.isValid() ? std::optional<QColor>(c) : std::nullopt);
    refreshAt(col, row);
}

void SpdModel::setFont(int col, int row, const std::optional<QFont> &f)
{
    m_font.set(col, row, f);
    refreshAt(col, row);
}

Qt::Alignment SpdModel::alignment(int col, int row) const
{
    // An alignment that was set wins over the one that follows from the cell type.
    if (const auto a = m_align.get(col, row))
        return Qt::Alignment(*a);
    const SpdCellType t = format(col, row).type;
    if (t == SpdCellType::Number)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (t == SpdCellType::Check || t == SpdCellType::Picture || t == SpdCellType::Button)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void SpdModel::setAlignment(int col, int row, std::optional<Qt::Alignment> a)
{
    m_align.set(col, row, a ? std::optional<int>(int(*a)) : std::nullopt);
    refreshAt(col, row);
}

void SpdModel::setPicture(int col, int row, const std::optional<SpdPicture> &p)
{
    m_picture.set(col, row, p);
    // Row 1 is passed whatever the row is, because headerData() shows pictures in the row header
    // alone: one in row 0 changes no column header.
    headerTouched(col, 1);
    refreshAt(col, row);
}

// Only hidden rows have an entry, so the hash stays small in a long sheet.
void SpdModel::setRowHidden(int row, bool hidden)
{
    if (hidden)
        m_rowHidden.insert(row, true);
    else
        m_rowHidden.remove(row);
}

void SpdModel::setColHidden(int col, bool hidden)
{
    if (col >= 0 && col <= m_cols)
        m_colHidden[size_t(col)] = hidden;
}

int SpdModel::colWidthPx(int col) const
{
    // -1 marks a column without a width of its own. A width of 0 is a real one and isn't replaced
    // by the default.
    if (col < 0 || col > m_cols || m_colWidth[size_t(col)] < 0)
        return m_defaultColWidth;
    return m_colWidth[size_t(col)];
}

void SpdModel::setColWidthPx(int col, int px)
{
    if (col >= 0 && col <= m_cols)
        m_colWidth[size_t(col)] = std::max(0, px);
}

void SpdModel::setRowHeightPx(int row, int px)
{
    if (row >= 0)
        m_rowHeight.insert(row, std::max(0, px));
}

void SpdModel::addSpan(int col, int row, int nCols, int nRows)
{
    // A block of one cell is no span, so asking for one removes any span that starts there.
    if (nCols <= 1 && nRows <= 1) {
        removeSpan(col, row);
        return;
    }
    // A merge sheet sets tens of thousands of spans: one starting at the same cell is found by
    // its first cell and replaced where it stands, so the spans keep their order.
    const QRect span(col, row, std::max(1, nCols), std::max(1, nRows));
    if (const auto it = m_spanAt.constFind(cellKey(col, row)); it != m_spanAt.cend()) {
        m_spans[it.value()] = span;
        return;
    }
    // The index is the size before the append, which is the place the new span is about to take.
    m_spanAt.insert(cellKey(col, row), m_spans.size());
    m_spans.append(span);
}

void SpdModel::removeSpan(int col, int row)
{
    const auto it = m_spanAt.constFind(cellKey(col, row));
    if (it == m_spanAt.cend())
        return;
    // The index must be read before erase(), which makes the iterator invalid.
    const qsizetype at = it.value();
    m_spanAt.erase(it);
    m_spans.removeAt(at);
    // Spans behind the removed one have moved up by one in the list, so their stored indexes must
    // follow. This goes through all of them for each removal.
    for (auto i = m_spanAt.begin(); i != m_spanAt.end(); ++i)
        if (i.value() > at)
            --i.value();
}

void SpdModel::addBorder(const QRect &block, const QColor &c)
{
    m_borders.append(SpdBorder { block, c });
    refreshAll();
}

// Moves everything tied to a row by one table, so that nothing gets separated from its row. newRow
// is indexed by the old row, header row 0 included, and holds the new row or -1 to drop it. m_rows
// must already be the new count. No change of data is signalled here; the callers do that once all
// stores agree again.
void SpdModel::remapRows(const std::vector<int> &newRow)
{
    // row headers move with their rows; numbered ones stay where they are
    if (m_text[0].holdsText() || !m_picture.isEmpty())
        headerTouched(0, 1);
    for (auto &c : m_text)
        c.remapRows(newRow, m_rows);
    m_format.remapRows(newRow);
    m_items.remapRows(newRow);
    m_lock.remapRows(newRow);
    m_back.remapRows(newRow);
    m_fore.remapRows(newRow);
    m_font.remapRows(newRow);
    m_align.remapRows(newRow);
    m_picture.remapRows(newRow);
    auto to = [&](int r) { return r >= 0 && size_t(r) < newRow.size() ? newRow[size_t(r)] : -1; };
    auto remapHash = [&](auto &h) {
        // h is a reference, so decltype gives a reference type, which can't be created empty. The
        // hash type itself is needed.
        std::remove_reference_t<decltype(h)> out;
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            if (const int r = to(it.key()); r >= 0 && r <= m_rows)
                out.insert(r, it.value());
        h.swap(out);
    };
    remapHash(m_rowHidden);
    remapHash(m_rowHeight);
    // The marks keep their sequence numbers, so markedRowsInOrder() still gives the order of
    // marking after a sort.
    remapHash(m_marks);
    QHash<qint64, int> idx;
    for (auto it = m_listIndex.cbegin(); it != m_listIndex.cend(); ++it)
        if (const int r = to(int(it.key() & 0xffffffff)); r >= 0 && r <= m_rows)
            idx.insert(cellKey(int(it.key() >> 32), r), it.value());
    m_listIndex.swap(idx);
    // A span or border block follows its first row and keeps its height. One over rows 3 to 5
    // stays there when a row is inserted at 4, and goes when row 3 is deleted.
    auto moveTop = [&](QRect &rect) {
        const int r = to(rect.y());
        if (r < 1 || r > m_rows)
            return false;
        rect.moveTop(r);
        return true;
    };
    QList<QRect> spans;
    for (QRect s : std::as_const(m_spans))
        if (moveTop(s))
            spans.append(s);
    m_spans.swap(spans);
    // Both the start cells and the places in the list may have changed, so the lookup is built
    // anew.
    m_spanAt.clear();
    for (qsizetype i = 0; i < m_spans.size(); ++i)
        m_spanAt.insert(cellKey(m_spans[i].x(), m_spans[i].y()), i);
    QList<SpdBorder> borders;
    for (SpdBorder b : std::as_const(m_borders))
        if (moveTop(b.block))
            borders.append(b);
    m_borders.swap(borders);
}

// The row count stays the same, so the last n rows are pushed out of the sheet and lost. With 5
// rows, inserting 2 at row 2 gives the table 0, 1, 4, 5, -1, -1 and leaves rows 2 and 3 empty.
void SpdModel::insertRows(int row, int n)
{
    if (row < 1 || row > m_rows || n < 1)
        return;
    std::vector<int> newRow(size_t(m_rows) + 1);
    for (int x = 0; x <= m_rows; ++x)
        newRow[size_t(x)] = x < row ? x : (x + n <= m_rows ? x + n : -1);
    remapRows(newRow);
    refreshAll();
    emit structureChanged();
}

// The row count stays the same here too, and empty rows appear at the end. With 5 rows, deleting 2
// at row 2 gives 0, 1, -1, -1, 2, 3, so rows 4 and 5 are empty; removeRowSet() is the one that
// shortens the sheet.
void SpdModel::deleteRows(int row, int n)
{
    if (row < 1 || row > m_rows || n < 1)
        return;
    std::vector<int> newRow(size_t(m_rows) + 1);
    for (int x = 0; x <= m_rows; ++x)
        newRow[size_t(x)] = x < row ? x : (x < row + n ? -1 : x - n);
    remapRows(newRow);
    refreshAll();
    emit structureChanged();
}

void SpdModel::removeRowSet(const QList<int> &rows)
{
    std::vector<char> gone(size_t(m_rows) + 1, 0);
    int count = 0;
    // Each row is flagged once, so duplicates in the list don't make the count too high. Rows
    // outside the sheet and the header are passed over.
    for (int r : rows)
        if (r >= 1 && r <= m_rows && !gone[size_t(r)]) {
            gone[size_t(r)] = 1;
            ++count;
        }
    if (count == 0)
        return;
    std::vector<int> newRow(size_t(m_rows) + 1);
    int before = 0;
    // Each row that stays moves up by the number of removed rows above it. Removing 2 and 4 out of
    // 5 gives 0, 1, -1, 2, -1, 3.
    for (int x = 0; x <= m_rows; ++x) {
        if (gone[size_t(x)]) {
            newRow[size_t(x)] = -1;
            ++before;
        } else {
            newRow[size_t(x)] = x - before;
        }
    }
    // Lowered after the table was built for the old rows and before the remap, which checks
    // against the new count.
    m_rows -= count;
    remapRows(newRow);
    if (m_activeRow > m_rows)
        m_activeRow = std::max(1, m_rows);
    if (m_notify) {
        publishCounts();
        refreshAll();
        emit structureChanged();
    }
}

// Replaces row to with row from and leaves from empty; the rows between don't shift. With 5 rows,
// moving 2 to 4 gives 0, 1, 4, 3, -1, 5.
void SpdModel::moveRow(int from, int to)
{
    if (from < 1 || from > m_rows || to < 1 || to > m_rows || from == to)
        return;
    std::vector<int> newRow(size_t(m_rows) + 1);
    std::iota(newRow.begin(), newRow.end(), 0);
    // The old content of the target must be dropped, or two rows would be sent to the same place.
    newRow[size_t(to)] = -1;
    newRow[size_t(from)] = to;
    remapRows(newRow);
    refreshAll();
    emit structureChanged();
}

// Sorts a range of rows by several columns, the first key counting most. The compared values are
// worked out once per row beforehand, because a sort asks for them many times. Each key column's
// type is read from the first row of the range and applied to all its rows.
void SpdModel::sortRows(const QList<QPair<int, bool>> &keys, int firstRow, int lastRow)
{
    if (lastRow < 0 || lastRow > m_rows)
        lastRow = m_rows;
    firstRow = std::max(1, firstRow);
    if (lastRow - firstRow < 1 || keys.isEmpty())
        return;
    struct Key
    {
        int col;
        bool ascending;
        bool numeric;
        std::vector<double> numbers;
        std::vector<QString> shown; // list and check cells compare what they show
    };
    std::vector<Key> ks;
    for (const auto &[col, asc] : keys) {
        // Keys for columns that don't exist are skipped. If none remain, all rows compare equal
        // and keep their order.
        if (col < 0 || col > m_cols)
            continue;
        const SpdCellType type = format(col, firstRow).type;
        Key k { col, asc, type == SpdCellType::Number, {}, {} };
        if (type != SpdCellType::Number && type != SpdCellType::Text && type != SpdCellType::Static) {
            k.shown.resize(size_t(m_rows) + 1);
            for (int r = firstRow; r <= lastRow; ++r)
                k.shown[size_t(r)] = text(col, r);
        }
        if (k.numeric) {
            k.numbers.resize(size_t(m_rows) + 1);
            for (int r = firstRow; r <= lastRow; ++r) {
                bool ok = false;
                const double v = rawText(col, r).trimmed().toDouble(&ok);
                // Empty and unreadable numbers count as minus infinity: they come first in
                // ascending order and last in descending order.
                k.numbers[size_t(r)] = ok ? v : -std::numeric_limits<double>::infinity();
            }
        }
        ks.push_back(std::move(k));
    }
    std::vector<int> order(size_t(lastRow - firstRow + 1));
    std::iota(order.begin(), order.end(), firstRow);
    // Rows equal in all keys keep their present order, so sorting by one column after another
    // builds on the earlier result.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Key &k : ks) {
            int c;
            if (k.numeric) {
                const double x = k.numbers[size_t(a)], y = k.numbers[size_t(b)];
                c = x < y ? -1 : (y < x ? 1 : 0);
            } else if (!k.shown.empty()) {
                c = k.shown[size_t(a)].compare(k.shown[size_t(b)]);
            } else {
                c = m_text[size_t(k.col)].text(a).compare(m_text[size_t(k.col)].text(b));
            }
            // Descending order turns the comparison round and not the finished list, so equal rows
            // keep their order in this direction as well.
            if (c != 0)
                return k.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<int> newRow(size_t(m_rows) + 1);
    std::iota(newRow.begin(), newRow.end(), 0);
    // order gives the old row for each new place, while remapRows() needs the reverse. From row 1,
    // the order 3, 1, 2 becomes newRow[3] = 1, newRow[1] = 2, newRow[2] = 3. Rows outside the
    // range still map to themselves.
    for (size_t p = 0; p < order.size(); ++p)
        newRow[size_t(order[p])] = firstRow + int(p);
    remapRows(newRow);
    refreshAll();
    emit structureChanged();
}

// Row marks and cell blocks serve different modes, as isSelectedCell() shows, so neither is
// carried into the new one.
void SpdModel::setOpMode(SpdOpMode m)
{
    m_mode = m;
    clearMarks();
    m_blocks.clear();
    refreshAll();
}

void SpdModel::setRowMarked(int row, bool marked)
{
    if (row < 1 || row > m_rows)
        return;
    if (marked) {
        // Marking a marked row again keeps its number and its place in the order; unmarking it
        // first sends it to the end.
        if (!m_marks.contains(row))
            m_marks.insert(row, ++m_markSeq);
    } else if (!m_marks.remove(row)) {
        return;
    }
    if (m_notify && m_viewCols > 0 && row <= m_viewRows)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_viewCols - 1));
}

void SpdModel::clearMarks()
{
    if (m_marks.isEmpty())
        return;
    // The rows are noted before the marks go, and the signals are sent afterwards, so a view that
    // asks again finds them unmarked.
    const QList<int> rows = m_marks.keys();
    m_marks.clear();
    if (m_notify && m_viewCols > 0)
        for (int r : rows)
            if (r <= m_viewRows)
                emit dataChanged(index(r - 1, 0), index(r - 1, m_viewCols - 1));
}

QList<int> SpdModel::markedRowsInOrder() const
{
    QList<int> rows = m_marks.keys();
    // The hash has no order of its own; the sequence numbers, each given once, restore the order
    // of marking.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return m_marks.value(a) < m_marks.value(b); });
    return rows;
}

QList<int> SpdModel::markedRows() const
{
    QList<int> rows = m_marks.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SpdModel::setBlocks(const QList<QRect> &b)
{
    m_blocks = b;
    refreshAll();
}

bool SpdModel::isSelectedCell(int col, int row) const
{
    // In these three modes whole rows are selected and the column doesn't matter. In the others
    // the cell must lie in one of the blocks.
    if (m_mode == SpdOpMode::Single || m_mode == SpdOpMode::Multi || m_mode == SpdOpMode::Extended)
        return m_marks.contains(row);
    for (const QRect &b : m_blocks)
        if (b.contains(col, row))
            return true;
    return false;
}

void SpdModel::setSelBackColor(const QColor &c)
{
    m_selBack = c;
    refreshAll();
}

void SpdModel::setAutoRowNumbers(bool on)
{
    m_autoRowNumbers = on;
    headerTouched(0, 1);
    if (m_notify && m_viewRows > 0)
        emit headerDataChanged(Qt::Vertical, 0, m_viewRows - 1);
}

// Searches from the row next to startRow towards one end, without wrapping round and without
// looking at startRow itself. Within a row the columns go from left to right in both directions.
// QPoint(0, 0) means not found, which can't be mistaken for a hit because headers aren't searched.
QPoint SpdModel::findCell(const std::function<bool(QStringView)> &match, int startRow, bool down,
    bool skipHiddenCols, bool skipHiddenRows) const
{
    // Plain text columns are compared in place; formatted ones through their shown text.
    std::vector<int> cols;
    std::vector<char> plain;
    for (int c = 1; c <= m_cols; ++c) {
        if (skipHiddenCols && colHidden(c))
            continue;
        cols.push_back(c);
        const bool uniform = m_format.uniformPerColumn();
        // Once a row or cell has its own format, row 1 no longer speaks for the column. Number
        // then merely stands for "not plain", and each cell goes through text().
        const SpdCellType t = uniform ? format(c, 1).type : SpdCellType::Number;
        plain.push_back(uniform && (t == SpdCellType::Text || t == SpdCellType::Static));
    }
    const int step = down ? 1 : -1;
    // startRow 0 going down begins at row 1. With 10 rows, startRow 11 going up begins at row 10.
    for (int r = std::clamp(startRow + step, 0, m_rows + 1); r >= 1 && r <= m_rows; r += step) {
        if (skipHiddenRows && rowHidden(r))
            continue;
        for (size_t i = 0; i < cols.size(); ++i) {
            const int c = cols[i];
            const bool hit = plain[i] ? match(m_text[size_t(c)].text(r)) : match(text(c, r));
            if (hit)
                return QPoint(c, r);
        }
    }
    return QPoint(0, 0);
}

size_t SpdModel::textBytes() const
{
    size_t n = 0;
    for (const auto &c : m_text)
        n += c.bytes();
    return n;
}
