#include "platform/TableReader.h"

#include "platform/Codec.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <freexl.h>
#include <mdbtools.h>
#include <pugixml.hpp>
#include <shapefil.h>
#include <zip.h>

#include <cmath>

QString TableReader::cell(int row, int col) const
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_rows[row].size())
        return {};
    return m_rows[row][col];
}

int TableReader::columnIndex(const QString &name, int headerRow) const
{
    if (headerRow < 0 || headerRow >= m_rows.size())
        return -1;
    return int(m_rows[headerRow].indexOf(name));
}

QString TableReader::cell(int row, const QString &columnName, int headerRow) const
{
    const int col = columnIndex(columnName, headerRow);
    return col < 0 ? QString() : cell(row, col);
}

bool TableReader::hasColumns(const QStringList &names, QString *error, int headerRow) const
{
    for (const QString &name : names)
        if (columnIndex(name, headerRow) < 0) {
            *error = QStringLiteral("表中没有字段“%1”").arg(name);
            return false;
        }
    return true;
}

void TableReader::setRows(QList<QStringList> rows)
{
    m_columns = 0;
    for (const QStringList &row : rows)
        m_columns = std::max(m_columns, int(row.size()));
    m_rows = std::move(rows);
}

namespace {

QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// Excel's day count from 1899-12-30, the fraction being the time of day.
QString dateText(double serial)
{
    const double days = std::floor(serial);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    const int seconds = int(std::lround((serial - days) * 86400.0));
    if (seconds == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return QDateTime(date, QTime(0, 0).addSecs(seconds)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isDateFormatCode(const QString &code)
{
    // a format code with a day, month or year part outside quotes and brackets
    bool quoted = false;
    int bracket = 0;
    for (QChar ch : code) {
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && ch == u'[')
            ++bracket;
        else if (!quoted && ch == u']')
            bracket = std::max(0, bracket - 1);
        else if (!quoted && bracket == 0 && QStringLiteral("dmyDMY").contains(ch))
            return true;
    }
    return false;
}

// "AB12" -> column 27 (0-based); -1 when the reference carries no column
int columnOfReference(const char *ref)
{
    int col = 0;
    bool any = false;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref) {
        col = col * 26 + (*ref - 'A' + 1);
        any = true;
    }
    return any ? col - 1 : -1;
}

QString textOfRun(const pugi::xml_node &node)
{
    // <si> and <is> hold either one <t> or rich-text runs <r><t>, phonetic runs <rPh> excepted
    QString text;
    for (const pugi::xml_node &child : node.children()) {
        const std::string_view name = child.name();
        if (name == "t")
            text += QString::fromUtf8(child.text().get());
        else if (name == "r")
            text += QString::fromUtf8(child.child("t").text().get());
    }
    return text;
}

class XlsxReader final : public TableReader
{
public:
    bool load(const QString &path, QString *error)
    {
        int code = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!m_zip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, code);
            *error
                = QStringLiteral("无法打开文件 %1：%2").arg(path, QString::fromUtf8(zip_error_strerror(&ze)));
            zip_error_fini(&ze);
            return false;
        }
        pugi::xml_document book;
        pugi::xml_document rels;
        if (!parse("xl/workbook.xml", book, error) || !parse("xl/_rels/workbook.xml.rels", rels, error))
            return false;
        for (const pugi::xml_node &sheet : book.child("workbook").child("sheets").children("sheet")) {
            const char *id = sheet.attribute("r:id").value();
            const pugi::xml_node rel
                = rels.child("Relationships").find_child_by_attribute("Relationship", "Id", id);
            QString target = QString::fromUtf8(rel.attribute("Target").value());
            if (target.startsWith(u'/'))
                target.remove(0, 1);
            else
                target.prepend(QStringLiteral("xl/"));
            m_names.append(QString::fromUtf8(sheet.attribute("name").value()));
            m_parts.append(target.toUtf8());
        }
        pugi::xml_document strings;
        if (has("xl/sharedStrings.xml")) {
            if (!parse("xl/sharedStrings.xml", strings, error))
                return false;
            for (const pugi::xml_node &si : strings.child("sst").children("si"))
                m_shared.append(textOfRun(si));
        }
        pugi::xml_document styles;
        if (has("xl/styles.xml")) {
            if (!parse("xl/styles.xml", styles, error))
                return false;
            readDateStyles(styles);
        }
        return true;
    }

    ~XlsxReader() override
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    QStringList sheetNames() const override { return m_names; }

    bool selectSheet(int index, QString *error) override
    {
        if (index < 0 || index >= m_parts.size()) {
            *error = QStringLiteral("没有第 %1 个工作表").arg(index + 1);
            return false;
        }
        pugi::xml_document doc;
        if (!parse(m_parts[index].constData(), doc, error))
            return false;
        QList<QStringList> rows;
        for (const pugi::xml_node &row : doc.child("worksheet").child("sheetData").children("row")) {
            const int r = row.attribute("r").as_int(int(rows.size()) + 1) - 1;
            while (rows.size() <= r)
                rows.append(QStringList());
            QStringList &cells = rows[r];
            for (const pugi::xml_node &c : row.children("c")) {
                int col = columnOfReference(c.attribute("r").value());
                if (col < 0)
                    col = int(cells.size());
                while (cells.size() <= col)
                    cells.append(QString());
                cells[col] = cellText(c);
            }
        }
        setRows(std::move(rows));
        return true;
    }

private:
    bool has(const char *name) const { return zip_name_locate(m_zip, name, 0) >= 0; }

    bool parse(const char *name, pugi::xml_document &doc, QString *error) const
    {
        zip_stat_t st;
        zip_file_t *file = nullptr;
        if (zip_stat(m_zip, name, 0, &st) == 0)
            file = zip_fopen(m_zip, name, 0);
        if (!file) {
            *error = QStringLiteral("文件中缺少 %1").arg(QString::fromUtf8(name));
            return false;
        }
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (got != zip_int64_t(st.size)
            || !doc.load_buffer(
                bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata)) {
            *error = QStringLiteral("无法读取 %1").arg(QString::fromUtf8(name));
            return false;
        }
        return true;
    }

    void readDateStyles(const pugi::xml_document &styles)
    {
        const pugi::xml_node sheet = styles.child("styleSheet");
        QSet<int> dateFormats;
        for (int id = 14; id <= 22; ++id)
            dateFormats.insert(id);
        for (int id = 45; id <= 47; ++id)
            dateFormats.insert(id);
        for (const pugi::xml_node &fmt : sheet.child("numFmts").children("numFmt")) {
            const int id = fmt.attribute("numFmtId").as_int();
            if (isDateFormatCode(QString::fromUtf8(fmt.attribute("formatCode").value())))
                dateFormats.insert(id);
            else
                dateFormats.remove(id);
        }
        for (const pugi::xml_node &xf : sheet.child("cellXfs").children("xf"))
            m_dateStyle.append(dateFormats.contains(xf.attribute("numFmtId").as_int()));
    }

    QString cellText(const pugi::xml_node &c) const
    {
        const std::string_view type = c.attribute("t").value();
        if (type == "inlineStr")
            return textOfRun(c.child("is"));
        const char *v = c.child("v").text().get();
        if (type == "s") {
            const int i = QByteArray(v).toInt();
            return i >= 0 && i < m_shared.size() ? m_shared[i] : QString();
        }
        if (type == "str" || type == "e")
            return QString::fromUtf8(v);
        if (type == "b")
            return QString::fromLatin1(v) == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (*v == '\0')
            return {};
        bool ok = false;
        const double value = QByteArray(v).toDouble(&ok);
        if (!ok)
            return QString::fromUtf8(v);
        const int style = c.attribute("s").as_int(0);
        if (style >= 0 && style < m_dateStyle.size() && m_dateStyle[style])
            return dateText(value);
        return numberText(value);
    }

    zip_t *m_zip = nullptr;
    QStringList m_names;
    QList<QByteArray> m_parts;
    QStringList m_shared;
    QList<bool> m_dateStyle;
};

class XlsReader final : public TableReader
{
public:
    ~XlsReader() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool load(const QString &path, QString *error)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK) {
            m_handle = nullptr;
            *error = QStringLiteral("无法打开文件 %1").arg(path);
            return false;
        }
        unsigned int count = 0;
        freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned short i = 0; i < count; ++i) {
            const char *name = nullptr;
            freexl_get_worksheet_name(m_handle, i, &name);
            m_names.append(QString::fromUtf8(name ? name : ""));
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool selectSheet(int index, QString *error) override
    {
        unsigned int rowCount = 0;
        unsigned short colCount = 0;
        if (index < 0 || index >= m_names.size()
            || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rowCount, &colCount) != FREEXL_OK) {
            *error = QStringLiteral("无法读取第 %1 个工作表").arg(index + 1);
            return false;
        }
        QList<QStringList> rows;
        rows.reserve(rowCount);
        for (unsigned int r = 0; r < rowCount; ++r) {
            QStringList cells;
            for (unsigned short c = 0; c < colCount; ++c) {
                FreeXL_CellValue value;
                cells.append(
                    freexl_get_cell_value(m_handle, r, c, &value) == FREEXL_OK ? cellText(value) : QString());
            }
            rows.append(cells);
        }
        setRows(std::move(rows));
        return true;
    }

private:
    static QString cellText(const FreeXL_CellValue &value)
    {
        switch (value.type) {
        case FREEXL_CELL_INT:
            return QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return numberText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(value.value.text_value);
        default:
            return {};
        }
    }

    const void *m_handle = nullptr;
    QStringList m_names;
};

// One table of a dBase file, named like the file without its ending.
class DbfReader final : public TableReader
{
public:
    ~DbfReader() override
    {
        if (m_dbf)
            DBFClose(m_dbf);
    }

    bool load(const QString &path, QString *error)
    {
        m_dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
        if (!m_dbf || DBFGetFieldCount(m_dbf) < 1) {
            *error = QStringLiteral("不是 dBase 文件：%1").arg(path);
            return false;
        }
        const char *page = DBFGetCodePage(m_dbf);
        const QByteArray cp = QByteArray(page ? page : "").trimmed().toUpper();
        m_utf8 = cp == "UTF-8" || cp == "UTF8" || cp == "65001";
        m_name = QFileInfo(path).completeBaseName();
        return true;
    }

    QStringList sheetNames() const override { return { m_name }; }

    bool selectSheet(int index, QString *error) override
    {
        if (index != 0) {
            *error = QStringLiteral("没有第 %1 个表").arg(index + 1);
            return false;
        }
        const int fields = DBFGetFieldCount(m_dbf);
        const int records = DBFGetRecordCount(m_dbf);
        QList<QStringList> rows;
        rows.reserve(records + 1);
        QStringList names;
        QList<bool> numeric;
        for (int f = 0; f < fields; ++f) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            const DBFFieldType type = DBFGetFieldInfo(m_dbf, f, name, nullptr, nullptr);
            names.append(text(name).trimmed());
            numeric.append(type == FTInteger || type == FTDouble);
        }
        rows.append(names);
        for (int r = 0; r < records; ++r) {
            if (DBFIsRecordDeleted(m_dbf, r))
                continue;
            QStringList cells;
            cells.reserve(fields);
            for (int f = 0; f < fields; ++f) {
                if (DBFIsAttributeNULL(m_dbf, r, f)) {
                    cells.append(QString());
                    continue;
                }
                const char *raw = DBFReadStringAttribute(m_dbf, r, f);
                QString value = text(raw ? raw : "");
                value = numeric[f] ? value.trimmed() : trimEnd(value);
                cells.append(value.isEmpty() ? QString() : value);
            }
            rows.append(cells);
        }
        setRows(std::move(rows));
        return true;
    }

private:
    QString text(const char *raw) const { return m_utf8 ? QString::fromUtf8(raw) : codec::fromGbk(raw); }
    static QString trimEnd(const QString &s)
    {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == u' ')
            --n;
        return s.left(n);
    }

    DBFHandle m_dbf = nullptr;
    bool m_utf8 = false;
    QString m_name;
};

// The user tables of an Access database (system tables left out). Files of Access
// 97 and earlier keep their texts in a code page of their own: read as GBK.
class MdbReader final : public TableReader
{
public:
    ~MdbReader() override
    {
        if (m_mdb)
            mdb_close(m_mdb);
    }

    bool load(const QString &path, QString *error)
    {
        if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
            qputenv("MDB_JET3_CHARSET", "CP936");
        m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb || !mdb_read_catalog(m_mdb, MDB_TABLE)) {
            *error = QStringLiteral("不是可以读取的 Access 数据库：%1").arg(path);
            return false;
        }
        mdb_set_date_fmt(m_mdb, "%Y-%m-%d %H:%M:%S");
        for (unsigned int i = 0; i < m_mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) {
                m_entries.append(entry);
                m_names.append(QString::fromUtf8(entry->object_name));
            }
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool selectSheet(int index, QString *error) override
    {
        MdbTableDef *table
            = index >= 0 && index < m_entries.size() ? mdb_read_table(m_entries[index]) : nullptr;
        if (!table || !mdb_read_columns(table)) {
            if (table)
                mdb_free_tabledef(table);
            *error = QStringLiteral("无法读取表 %1").arg(m_names.value(index));
            return false;
        }
        const unsigned int cols = table->num_cols;
        QList<QByteArray> bound(cols, QByteArray(MDB_BIND_SIZE, '\0'));
        QList<int> lengths(cols, 0);
        QList<const MdbColumn *> columns(cols, nullptr);
        QStringList names;
        for (unsigned int c = 0; c < cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            names.append(QString::fromUtf8(col->name));
            columns[c] = col;
            mdb_bind_column(table, int(c) + 1, bound[c].data(), &lengths[c]);
        }
        QList<QStringList> rows { names };
        mdb_rewind_table(table);
        while (mdb_fetch_row(table)) {
            QStringList cells;
            cells.reserve(cols);
            for (unsigned int c = 0; c < cols; ++c)
                cells.append(
                    lengths[c] > 0 ? cellText(columns[c], bound[c].constData(), lengths[c]) : QString());
            rows.append(cells);
        }
        // libmdb passes over a data page that is not the table's (damaged, zeroed) without
        // a word: the count in the table's definition tells.
        const unsigned int expected = table->num_rows;
        mdb_free_tabledef(table);
        if (rows.size() - 1 != qsizetype(expected)) {
            *error = QStringLiteral("表 %1 已损坏：应有 %2 行，只读出 %3 行")
                         .arg(m_names.value(index))
                         .arg(expected)
                         .arg(rows.size() - 1);
            return false;
        }
        setRows(std::move(rows));
        return true;
    }

private:
    // Currency and decimal values come with all their places ("12.5000"), dates with a
    // time of day even at midnight: given here as a spreadsheet's cells are.
    QString cellText(const MdbColumn *col, const char *raw, int length) const
    {
        QString s = QString::fromUtf8(raw, length);
        const int type = col->col_type;
        if ((type == MDB_MONEY || type == MDB_NUMERIC) && s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        } else if (type == MDB_DATETIME) {
            if (s.startsWith(u"1900-01-00"))
                s = dateBefore1900(col, s);
            if (s.endsWith(u" 00:00:00"))
                s.chop(9);
        }
        return s;
    }

    // libmdb gives "1900-01-00" for every day before 1899-12-30, whose day numbers are
    // negative (the time of day still counts forward): counted here from the row's value.
    QString dateBefore1900(const MdbColumn *col, const QString &libmdbText) const
    {
        if (col->cur_value_len != 8)
            return libmdbText;
        const double v = mdb_get_double(m_mdb->pg_buf, col->cur_value_start);
        if (!std::isfinite(v) || v >= 0 || v < -700000)
            return libmdbText;
        const double days = std::trunc(v);
        const qint64 seconds = std::llround(std::abs(v - days) * 86400.0);
        const QDate day = QDate(1899, 12, 30).addDays(qint64(days) + seconds / 86400);
        return day.toString(QStringLiteral("yyyy-MM-dd "))
            + QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000)
                  .toString(QStringLiteral("HH:mm:ss"));
    }

    MdbHandle *m_mdb = nullptr;
    QList<MdbCatalogEntry *> m_entries;
    QStringList m_names;
};

// Fields of delimited text, with double quotes as CSV uses them.
QList<QStringList> delimitedRows(QStringView text, QChar delimiter)
{
    QList<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    auto endField = [&] {
        fields.append(field.isEmpty() && !wasQuoted ? QString() : field);
        field.clear();
        wasQuoted = false;
    };
    auto endLine = [&] {
        endField();
        const bool blank = fields.size() == 1 && fields[0].isNull();
        if (!blank)
            rows.append(fields);
        fields.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(ch);
            }
        } else if (ch == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (ch == delimiter) {
            endField();
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endLine();
        } else {
            field.append(ch);
        }
    }
    if (!field.isEmpty() || wasQuoted || !fields.isEmpty())
        endLine();
    return rows;
}

// Columns of fixed widths counted in display columns; a character that straddles
// a column's end stays in the column where it begins.
QStringList fixedWidthFields(QStringView line, const QList<int> &widths)
{
    QStringList fields;
    qsizetype pos = 0;
    for (const int width : widths) {
        const qsizetype begin = pos;
        for (int used = 0; pos < line.size() && used < width; ++pos)
            used += codec::gbkUnitLength(line[pos].unicode());
        const QString value = line.mid(begin, pos - begin).trimmed().toString();
        fields.append(value.isEmpty() ? QString() : value);
    }
    return fields;
}

class TextReader final : public TableReader
{
public:
    bool load(const QString &path, const TextTableSpec &spec, QString *error)
    {
        if (spec.names.isEmpty()
            || (spec.layout == TextTableSpec::Layout::FixedWidth
                && spec.widths.size() != spec.names.size())) {
            *error = QStringLiteral("文本文件的字段说明不完整");
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件 %1").arg(path);
            return false;
        }
        const QByteArray bytes = file.readAll();
        QString text;
        if (spec.utf8)
            text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
        else
            text = codec::fromGbk(bytes);
        QList<QStringList> rows { spec.names };
        if (spec.layout == TextTableSpec::Layout::Delimited) {
            rows.append(delimitedRows(text, spec.delimiter));
        } else {
            for (QStringView line : QStringView(text).split(u'\n')) {
                if (line.endsWith(u'\r'))
                    line.chop(1);
                if (!line.trimmed().isEmpty())
                    rows.append(fixedWidthFields(line, spec.widths));
            }
        }
        for (qsizetype r = 1; r < rows.size(); ++r)
            rows[r].resize(spec.names.size());
        m_name = QFileInfo(path).fileName();
        setRows(std::move(rows));
        return true;
    }

    QStringList sheetNames() const override { return { m_name }; }
    bool selectSheet(int index, QString *error) override
    {
        if (index == 0)
            return true;
        *error = QStringLiteral("没有第 %1 个表").arg(index + 1);
        return false;
    }

private:
    QString m_name;
};

// The reason a file cannot be a table, or empty text.
QString unreadableFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("文件不存在：%1").arg(path);
    if (info.size() == 0)
        return QStringLiteral("文件是空的：%1").arg(path);
    return {};
}

template <typename Reader> std::unique_ptr<TableReader> loaded(const QString &path, QString &why)
{
    auto reader = std::make_unique<Reader>();
    if (!reader->load(path, &why))
        return nullptr;
    return reader;
}

} // namespace

std::unique_ptr<TableReader> TableReader::open(const QString &path, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    why = unreadableFile(path);
    if (!why.isEmpty())
        return nullptr;
    const QString ending = QFileInfo(path).suffix().toLower();
    if (ending == u"xls")
        return loaded<XlsReader>(path, why);
    if (ending == u"xlsx")
        return loaded<XlsxReader>(path, why);
    if (ending == u"mdb" || ending == u"accdb")
        return loaded<MdbReader>(path, why);
    if (ending == u"dbf")
        return loaded<DbfReader>(path, why);
    why = QStringLiteral("不是可以读取的表格文件（.xlsx、.xls、.mdb、.accdb、.dbf）：%1").arg(path);
    return nullptr;
}

std::unique_ptr<TableReader> TableReader::openText(
    const QString &path, const TextTableSpec &spec, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    why = unreadableFile(path);
    if (!why.isEmpty())
        return nullptr;
    auto reader = std::make_unique<TextReader>();
    if (!reader->load(path, spec, &why))
        return nullptr;
    return reader;
}
