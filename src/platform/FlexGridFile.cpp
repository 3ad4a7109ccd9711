// The grid file: JSON with a format tag and version, written through a temporary file.
// Loading reads and checks the whole file before the grid is touched.

#include "platform/FileWrite.h"
#include "platform/FlexGrid.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

const QString kFormatTag = QStringLiteral("serials-flexgrid");
constexpr int kVersion = 1;
// Limit on rows times columns as the file states them: with the 100'000 columns that loadGrid
// accepts at most, 500 rows still pass and 501 do not.
constexpr qint64 kMaxCells = 50'000'000;

// Thrown by the readers below as soon as a value is wrong. loadGrid catches it and puts the text
// after the file's path in m_fileError, so a reader needs no error result of its own.
struct FileError
{
    QString text;
};

// Wraps a value in an object with one key that names its kind: s text, i whole number, d floating
// point, b truth value, q all else. toVariant picks its branch by that key, so the two must change
// together. An invalid value becomes JSON null.
QJsonValue fromVariant(const QVariant &v)
{
    if (!v.isValid())
        return QJsonValue();
    QJsonObject o;
    switch (v.typeId()) {
    case QMetaType::QString:
        o[QStringLiteral("s")] = v.toString();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // Kept as decimal text, so a 64-bit number doesn't depend on how precisely a JSON number
        // is read: 9007199254740993 keeps its last digit, which a double would lose.
        o[QStringLiteral("i")] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        o[QStringLiteral("d")] = v.toDouble();
        break;
    case QMetaType::Bool:
        o[QStringLiteral("b")] = v.toBool();
        break;
    default: {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << v;
        o[QStringLiteral("q")] = QString::fromLatin1(bytes.toBase64());
    }
    }
    return o;
}

QVariant toVariant(const QJsonValue &j)
{
    // A missing key arrives here as undefined, which is how columns, rows and cells without data
    // are saved; they get an invalid value.
    if (j.isNull() || j.isUndefined())
        return {};
    if (!j.isObject())
        throw FileError { QStringLiteral("数据值的格式不对") };
    const QJsonObject o = j.toObject();
    if (o.contains(QStringLiteral("s")))
        return o.value(QStringLiteral("s")).toString();
    if (o.contains(QStringLiteral("i"))) {
        bool ok = false;
        const qlonglong n = o.value(QStringLiteral("i")).toString().toLongLong(&ok);
        if (!ok)
            throw FileError { QStringLiteral("整数数据值不对") };
        // The file doesn't tell the integer types apart, so the size decides: 5 comes back as int
        // even if it was saved from a qlonglong, 3000000000 as qlonglong.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    if (o.contains(QStringLiteral("d")))
        return o.value(QStringLiteral("d")).toDouble();
    if (o.contains(QStringLiteral("b")))
        return o.value(QStringLiteral("b")).toBool();
    if (o.contains(QStringLiteral("q"))) {
        QByteArray bytes = QByteArray::fromBase64(o.value(QStringLiteral("q")).toString().toLatin1());
        QDataStream in(&bytes, QIODevice::ReadOnly);
        QVariant v;
        in >> v;
        if (in.status() != QDataStream::Ok)
            throw FileError { QStringLiteral("数据值无法读出") };
        return v;
    }
    throw FileError { QStringLiteral("数据值的格式不对") };
}

QString colorText(const QColor &c)
{
    return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

// An absent key reads as an empty string and is refused like a misspelt colour. A caller for which
// the colour is optional has to test the key with contains first.
QColor colorFrom(const QJsonValue &j)
{
    const QColor c = QColor::fromString(j.toString());
    if (!c.isValid())
        throw FileError { QStringLiteral("颜色值不对：%1").arg(j.toString()) };
    return c;
}

// Reads a whole number from min to max, both included. Only a missing key gives the fallback,
// which isn't checked against the range: callers pass -1 with a minimum of 0 to find out that the
// key was absent. A present but wrong value, such as 1.5 or a string, throws.
int intFrom(const QJsonObject &o, const char *key, int min, int max, int fallback)
{
    const QJsonValue j = o.value(QLatin1String(key));
    if (j.isUndefined())
        return fallback;
    if (!j.isDouble() || j.toDouble() != std::floor(j.toDouble()) || j.toDouble() < min || j.toDouble() > max)
        throw FileError { QStringLiteral("“%1”的值不对").arg(QLatin1String(key)) };
    return int(j.toDouble());
}

QFont fontFrom(const QJsonValue &j)
{
    QFont f;
    if (!j.isString() || !f.fromString(j.toString()))
        throw FileError { QStringLiteral("字体值不对") };
    return f;
}

QJsonObject lookToJson(const FlexLook &l)
{
    QJsonObject o;
    o[QStringLiteral("back")] = colorText(l.back);
    o[QStringLiteral("fore")] = colorText(l.fore);
    o[QStringLiteral("backFixed")] = colorText(l.backFixed);
    o[QStringLiteral("foreFixed")] = colorText(l.foreFixed);
    o[QStringLiteral("backSel")] = colorText(l.backSel);
    o[QStringLiteral("foreSel")] = colorText(l.foreSel);
    o[QStringLiteral("gridColor")] = colorText(l.gridColor);
    o[QStringLiteral("gridColorFixed")] = colorText(l.gridColorFixed);
    o[QStringLiteral("gridLines")] = int(l.gridLines);
    o[QStringLiteral("gridLinesFixed")] = int(l.gridLinesFixed);
    o[QStringLiteral("gridLineWidth")] = l.gridLineWidth;
    o[QStringLiteral("textStyle")] = int(l.textStyle);
    o[QStringLiteral("textStyleFixed")] = int(l.textStyleFixed);
    o[QStringLiteral("mergeCells")] = int(l.mergeCells);
    return o;
}

// The eight colours must all be there, while each number has a default for a missing key. The
// ranges also guard the casts to the enums: a new enum value needs a higher maximum here, or files
// with it are refused.
FlexLook lookFromJson(const QJsonObject &o)
{
    FlexLook l;
    l.back = colorFrom(o.value(QStringLiteral("back")));
    l.fore = colorFrom(o.value(QStringLiteral("fore")));
    l.backFixed = colorFrom(o.value(QStringLiteral("backFixed")));
    l.foreFixed = colorFrom(o.value(QStringLiteral("foreFixed")));
    l.backSel = colorFrom(o.value(QStringLiteral("backSel")));
    l.foreSel = colorFrom(o.value(QStringLiteral("foreSel")));
    l.gridColor = colorFrom(o.value(QStringLiteral("gridColor")));
    l.gridColorFixed = colorFrom(o.value(QStringLiteral("gridColorFixed")));
    l.gridLines = FlexGridLines(intFrom(o, "gridLines", 0, 3, 1));
    l.gridLinesFixed = FlexGridLines(intFrom(o, "gridLinesFixed", 0, 3, 1));
    l.gridLineWidth = intFrom(o, "gridLineWidth", 0, 100, 1);
    l.textStyle = FlexTextStyle(intFrom(o, "textStyle", 0, 2, 0));
    l.textStyleFixed = FlexTextStyle(intFrom(o, "textStyleFixed", 0, 2, 0));
    l.mergeCells = FlexMerge(intFrom(o, "mergeCells", 0, 1, 0));
    return l;
}

// Only the width is written each time; the other keys appear when they are set, and columnFromJson
// takes their absence as the default.
QJsonObject columnToJson(const FlexColumn &c)
{
    QJsonObject o;
    o[QStringLiteral("width")] = c.widthTwips;
    if (c.hidden)
        o[QStringLiteral("hidden")] = true;
    if (c.merge)
        o[QStringLiteral("merge")] = true;
    if (c.align)
        o[QStringLiteral("align")] = int(*c.align);
    if (c.sort != FlexSort::None)
        o[QStringLiteral("sort")] = int(c.sort);
    if (!c.comboList.isEmpty())
        o[QStringLiteral("combo")] = c.comboList;
    if (!c.editMask.isEmpty())
        o[QStringLiteral("mask")] = c.editMask;
    if (c.data.isValid())
        o[QStringLiteral("data")] = fromVariant(c.data);
    return o;
}

FlexColumn columnFromJson(const QJsonValue &j)
{
    if (!j.isObject())
        throw FileError { QStringLiteral("列的格式不对") };
    const QJsonObject o = j.toObject();
    FlexColumn c;
    c.widthTwips = intFrom(o, "width", -1, 10'000'000, -1);
    c.hidden = o.value(QStringLiteral("hidden")).toBool();
    c.merge = o.value(QStringLiteral("merge")).toBool();
    // Tested first so that a missing key leaves align unset; the fallback of 9 in the call is
    // therefore not reached.
    if (o.contains(QStringLiteral("align")))
        c.align = FlexAlign(intFrom(o, "align", 0, 9, 9));
    const int sort = intFrom(o, "sort", 0, 10, 0);
    // 9 lies inside the range given above but isn't accepted as a column's sort, so it is refused
    // before the cast.
    if (sort == 9)
        throw FileError { QStringLiteral("“sort”的值不对") };
    c.sort = FlexSort(sort);
    c.comboList = o.value(QStringLiteral("combo")).toString();
    // The parsed items aren't in the file. They are derived from comboList and have to be set
    // along with it, as the model's displayText looks only at combo.
    c.combo = FlexComboItems::parse(c.comboList);
    c.editMask = o.value(QStringLiteral("mask")).toString();
    c.data = toVariant(o.value(QStringLiteral("data")));
    return c;
}

// The column number is stored with the format because rowToJson leaves out the empty ones, so the
// position in the array says nothing about the column.
QJsonObject formatToJson(int col, const FlexCellFormat &f)
{
    QJsonObject o;
    o[QStringLiteral("c")] = col;
    if (f.data.isValid())
        o[QStringLiteral("data")] = fromVariant(f.data);
    if (f.checked != FlexNoCheckbox)
        o[QStringLiteral("checked")] = f.checked;
    if (f.back)
        o[QStringLiteral("back")] = colorText(*f.back);
    if (f.fore)
        o[QStringLiteral("fore")] = colorText(*f.fore);
    if (f.font)
        o[QStringLiteral("font")] = f.font->toString();
    if (f.bold)
        o[QStringLiteral("bold")] = *f.bold;
    if (f.align)
        o[QStringLiteral("align")] = int(*f.align);
    if (f.style)
        o[QStringLiteral("style")] = int(*f.style);
    if (f.border) {
        // formatFromJson reads the border by position: colour, left, top, right, bottom.
        o[QStringLiteral("border")] = QJsonArray { colorText(f.border->color), f.border->left, f.border->top,
            f.border->right, f.border->bottom };
    }
    if (!f.picture.isEmpty())
        o[QStringLiteral("picture")] = f.picture;
    return o;
}

void formatFromJson(const QJsonValue &j, FlexRow &row, int cols)
{
    if (!j.isObject())
        throw FileError { QStringLiteral("单元格格式不对") };
    const QJsonObject o = j.toObject();
    // A missing column number gives -1 and is refused below; a number beyond the last column
    // already throws here, so formatForWrite gets a valid index.
    const int col = intFrom(o, "c", 0, cols - 1, -1);
    if (col < 0)
        throw FileError { QStringLiteral("单元格格式缺少列号") };
    // If two entries name the same column, both write to this one format: data, checked and
    // picture are replaced by the later entry, the rest only where the later one has the key.
    FlexCellFormat &f = row.formatForWrite(col, cols);
    f.data = toVariant(o.value(QStringLiteral("data")));
    f.checked = intFrom(o, "checked", 0, 2, 0);
    if (o.contains(QStringLiteral("back")))
        f.back = colorFrom(o.value(QStringLiteral("back")));
    if (o.contains(QStringLiteral("fore")))
        f.fore = colorFrom(o.value(QStringLiteral("fore")));
    if (o.contains(QStringLiteral("font")))
        f.font = fontFrom(o.value(QStringLiteral("font")));
    if (o.contains(QStringLiteral("bold")))
        f.bold = o.value(QStringLiteral("bold")).toBool();
    if (o.contains(QStringLiteral("align")))
        f.align = FlexAlign(intFrom(o, "align", 0, 9, 9));
    if (o.contains(QStringLiteral("style")))
        f.style = FlexTextStyle(intFrom(o, "style", 0, 2, 0));
    if (o.contains(QStringLiteral("border"))) {
        const QJsonArray b = o.value(QStringLiteral("border")).toArray();
        if (b.size() != 5)
            throw FileError { QStringLiteral("边框值不对") };
        FlexBorder border;
        border.color = colorFrom(b.at(0));
        int *sides[] = { &border.left, &border.top, &border.right, &border.bottom };
        for (int i = 0; i < 4; ++i) {
            // toInt(-1) also gives -1 for a fraction or a number too large for int, so those are
            // refused along with negative widths.
            if (!b.at(i + 1).isDouble() || b.at(i + 1).toInt(-1) < 0)
                throw FileError { QStringLiteral("边框值不对") };
            *sides[i] = b.at(i + 1).toInt();
        }
        f.border = border;
    }
    f.picture = o.value(QStringLiteral("picture")).toString();
}

QJsonObject rowToJson(const FlexRow &r, int cols)
{
    QJsonObject o;
    QJsonArray texts;
    // Empty cells at the end are left out: texts a, empty, b, empty, empty give last = 2 and three
    // entries. Gaps in the middle stay, since the position in the array is the column.
    int last = cols - 1;
    while (last >= 0 && r.text(last).isEmpty())
        --last;
    for (int c = 0; c <= last; ++c)
        texts.append(r.text(c).toString());
    o[QStringLiteral("t")] = texts;
    if (r.data.isValid())
        o[QStringLiteral("data")] = fromVariant(r.data);
    if (r.heightTwips >= 0)
        o[QStringLiteral("height")] = r.heightTwips;
    if (r.hidden)
        o[QStringLiteral("hidden")] = true;
    if (r.merge)
        o[QStringLiteral("merge")] = true;
    if (r.subtotal)
        o[QStringLiteral("subtotal")] = r.subtotal;
    if (r.formats) {
        QJsonArray formats;
        for (int c = 0; c < int(r.formats->size()); ++c)
            if (!(*r.formats)[size_t(c)].empty())
                formats.append(formatToJson(c, (*r.formats)[size_t(c)]));
        if (!formats.isEmpty())
            o[QStringLiteral("f")] = formats;
    }
    return o;
}

FlexRow rowFromJson(const QJsonValue &j, int cols)
{
    if (!j.isObject())
        throw FileError { QStringLiteral("行的格式不对") };
    const QJsonObject o = j.toObject();
    FlexRow r;
    // Gives the row an end offset for each column before setText uses them; cells that the file
    // left out stay empty.
    r.resize(cols);
    const QJsonArray texts = o.value(QStringLiteral("t")).toArray();
    if (texts.size() > cols)
        throw FileError { QStringLiteral("一行的单元格多于列数") };
    for (int c = 0; c < texts.size(); ++c) {
        if (!texts.at(c).isString())
            throw FileError { QStringLiteral("单元格文字不对") };
        r.setText(c, texts.at(c).toString());
    }
    r.data = toVariant(o.value(QStringLiteral("data")));
    r.heightTwips = intFrom(o, "height", -1, 10'000'000, -1);
    r.hidden = o.value(QStringLiteral("hidden")).toBool();
    r.merge = o.value(QStringLiteral("merge")).toBool();
    // A subtotal row's level is its group column + 2, as set in FlexGridModel::subtotal, and a
    // data row has 0. With 4 columns the last group column is 3, so the highest level is 5, which
    // is cols + 1.
    r.subtotal = intFrom(o, "subtotal", 0, cols + 1, 0);
    for (const QJsonValue &f : o.value(QStringLiteral("f")).toArray())
        formatFromJson(f, r, cols);
    return r;
}

QString kindName(FlexSaveKind kind)
{
    return kind == FlexSaveKind::Whole ? QStringLiteral("whole") : QStringLiteral("format");
}

} // namespace

// Builds the document in memory and hands it to writeWhole in one piece. The format-only kind has
// the same head, columns and row count but no rowList. On failure it returns false with the reason
// in m_fileError.
bool FlexGrid::saveGrid(const QString &path, FlexSaveKind kind) const
{
    auto *self = const_cast<FlexGrid *>(this);
    // Has to come before the rows are written: rowToJson stores heightTwips, while a row's
    // heightPending mark isn't put in the file.
    fitPendingRows();
    QJsonObject doc;
    doc[QStringLiteral("format")] = kFormatTag;
    doc[QStringLiteral("version")] = kVersion;
    doc[QStringLiteral("kind")] = kindName(kind);
    doc[QStringLiteral("rows")] = rows();
    doc[QStringLiteral("cols")] = cols();
    doc[QStringLiteral("fixedRows")] = fixedRows();
    doc[QStringLiteral("fixedCols")] = fixedCols();
    doc[QStringLiteral("defaultColWidth")] = m_defaultColTwips;
    doc[QStringLiteral("font")] = font().toString();
    doc[QStringLiteral("look")] = lookToJson(look());
    QJsonArray columns;
    for (int c = 0; c < cols(); ++c)
        columns.append(columnToJson(m_model->colAt(c)));
    doc[QStringLiteral("columns")] = columns;
    if (kind == FlexSaveKind::Whole) {
        QJsonArray rowList;
        for (int r = 0; r < rows(); ++r)
            rowList.append(rowToJson(m_model->rowAt(r), cols()));
        doc[QStringLiteral("rowList")] = rowList;
    }
    // writeWhole reports success as an empty text, so this also clears an earlier error.
    self->m_fileError = filewrite::writeWhole(path, QJsonDocument(doc).toJson(QJsonDocument::Compact));
    return self->m_fileError.isEmpty();
}

// Reads everything into local variables first and changes the grid only after the last check, so a
// file that is refused leaves the grid as it was. A Whole load needs a whole file; a FormatOnly
// load takes either kind and ignores the rowList of a whole one.
bool FlexGrid::loadGrid(const QString &path, FlexSaveKind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_fileError = QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    try {
        if (json.isNull() || !json.isObject())
            throw FileError {
                QStringLiteral("不是网格文件或文件已损坏（%1）").arg(parseError.errorString())
            };
        const QJsonObject doc = json.object();
        if (doc.value(QStringLiteral("format")).toString() != kFormatTag)
            throw FileError { QStringLiteral("不是网格文件") };
        if (intFrom(doc, "version", 0, 1000, -1) != kVersion)
            throw FileError { QStringLiteral("网格文件的版本不对") };
        const QString savedKind = doc.value(QStringLiteral("kind")).toString();
        if (savedKind != kindName(FlexSaveKind::Whole) && savedKind != kindName(FlexSaveKind::FormatOnly))
            throw FileError { QStringLiteral("网格文件的类型不对") };
        if (kind == FlexSaveKind::Whole && savedKind != kindName(FlexSaveKind::Whole))
            throw FileError { QStringLiteral("文件只有网格的格式，没有内容") };
        const int nRows = intFrom(doc, "rows", 0, std::numeric_limits<int>::max(), -1);
        const int nCols = intFrom(doc, "cols", 0, 100'000, -1);
        // The product is taken in 64 bits, as two int counts can overflow: 50'000 rows by 50'000
        // columns is 2'500'000'000.
        if (nRows < 0 || nCols < 0 || qint64(nRows) * nCols > kMaxCells)
            throw FileError { QStringLiteral("网格的行数或列数不对") };
        // The fixed counts are held against the file's own sizes. In a format-only load the grid
        // may have fewer rows than that, and replaceAll clamps the count to them.
        const int fRows = intFrom(doc, "fixedRows", 0, nRows, 0);
        const int fCols = intFrom(doc, "fixedCols", 0, nCols, 0);
        const int defaultWidth = intFrom(doc, "defaultColWidth", 0, 10'000'000, m_defaultColTwips);
        const QFont gridFont
            = doc.contains(QStringLiteral("font")) ? fontFrom(doc.value(QStringLiteral("font"))) : font();
        const FlexLook fileLook = lookFromJson(doc.value(QStringLiteral("look")).toObject());
        const QJsonArray columnList = doc.value(QStringLiteral("columns")).toArray();
        if (columnList.size() != nCols)
            throw FileError { QStringLiteral("列的设置与列数不符") };
        std::vector<FlexColumn> columns;
        columns.reserve(size_t(nCols));
        for (const QJsonValue &c : columnList)
            columns.push_back(columnFromJson(c));

        std::vector<FlexRow> rowsRead;
        if (kind == FlexSaveKind::Whole) {
            const QJsonArray rowList = doc.value(QStringLiteral("rowList")).toArray();
            if (rowList.size() != nRows)
                throw FileError { QStringLiteral("行的内容与行数不符") };
            rowsRead.reserve(size_t(nRows));
            for (const QJsonValue &r : rowList)
                rowsRead.push_back(rowFromJson(r, nCols));
        } else {
            // the format applies to the grid's own rows
            rowsRead.reserve(size_t(rows()));
            // Cloned, as these are the model's own rows and stay in use until replaceAll. That
            // call then brings the copies to the file's column count, which cuts the cells beyond
            // it.
            for (int r = 0; r < rows(); ++r)
                rowsRead.push_back(m_model->rowAt(r).clone());
        }
        // everything is read and checked: only now the grid changes
        setFont(gridFont);
        setDefaultColWidth(defaultWidth);
        m_model->replaceAll(std::move(rowsRead), std::move(columns), nCols, fRows, fCols, fileLook);
    } catch (const FileError &e) {
        m_fileError = QStringLiteral("网格文件 %1 无法读入：%2").arg(path, e.text);
        return false;
    }
    m_fileError.clear();
    syncColumns();
    syncRows();
    scheduleMerges();
    return true;
}
