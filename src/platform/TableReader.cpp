#include "platform/TableReader.h"

#include "platform/Codec.h"
#include "platform/TableReaderChild.h"
#include "platform/tablereader/NumberText.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <expat.h>
#include <pugixml.hpp>
#include <shapefil.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The rows kept in memory from the start of a sheet, for the previews of its first rows.
constexpr qint64 kFirstRows = 64;

} // namespace

int TableReader::columnIndex(const QString &name) const
{
    return m_first.isEmpty() ? -1 : int(m_first.first().indexOf(name));
}

bool TableReader::hasColumns(const QStringList &names, QString *error) const
{
    for (const QString &name : names)
        if (columnIndex(name) < 0) {
            *error = QStringLiteral("表中没有字段“%1”").arg(name);
            return false;
        }
    return true;
}

bool TableReader::selectSheet(int index, QString *error)
{
    m_sheet = -1;
    m_rowCount = 0;
    m_columns = 0;
    m_first.clear();
    m_last.clear();
    m_lastNumber = -1;
    m_next = 0;
    m_error.clear();
    if (!startSheet(index, error))
        return false;
    QStringList cells;
    for (;;) {
        qsizetype width = 0;
        const bool keep = m_rowCount < kFirstRows;
        const Fetch fetched = keep ? fetchRow(cells, error) : skipRow(&width, error);
        if (fetched == Fetch::Failed) {
            m_rowCount = 0;
            m_columns = 0;
            m_first.clear();
            return false;
        }
        if (fetched == Fetch::End)
            break;
        if (keep) {
            width = cells.size();
            m_first.append(cells);
        }
        m_columns = std::max(m_columns, int(width));
        ++m_rowCount;
    }
    if (!startSheet(index, error))
        return false;
    m_sheet = index;
    return true;
}

TableReader::Fetch TableReader::skipRow(qsizetype *cellCount, QString *error)
{
    QStringList cells;
    const Fetch fetched = fetchRow(cells, error);
    *cellCount = cells.size();
    return fetched;
}

bool TableReader::nextRow(QStringList &cells)
{
    if (m_sheet < 0 || m_next >= m_rowCount) {
        cells.clear();
        return false;
    }
    QString why;
    const Fetch fetched = fetchRow(cells, &why);
    if (fetched == Fetch::Row) {
        m_last = cells;
        m_lastNumber = m_next++;
        return true;
    }
    // the file changed since it was counted, or is damaged past the first reading
    m_error = fetched == Fetch::End ? QStringLiteral("文件在读取中被改动：第 %1 行之后没有了").arg(m_next - 1)
                                    : why;
    m_next = m_rowCount;
    cells.clear();
    return false;
}

bool TableReader::rewind(QString *error)
{
    if (m_sheet < 0) {
        *error = QStringLiteral("没有选定的表");
        return false;
    }
    m_next = 0;
    if (startSheet(m_sheet, error))
        return true;
    m_next = m_rowCount;
    return false;
}

QStringList TableReader::row(qint64 n)
{
    if (n < 0 || n >= m_rowCount)
        return {};
    if (n < m_first.size())
        return m_first[n];
    if (n == m_lastNumber)
        return m_last;
    if (n < m_next && !rewind(&m_error))
        return {};
    QStringList cells;
    while (m_next <= n)
        if (!nextRow(cells))
            return {};
    return cells;
}

namespace {

using tablecells::numberText;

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

// The largest sheet a workbook holds; a reference past it means a damaged sheet.
constexpr int kMaxColumns = 16384;
constexpr qint64 kMaxRows = 1048576;

// "AB12" -> column 27 (0-based); -1 when the reference carries no column, kMaxColumns
// when it lies past the last one
int columnOfReference(QByteArrayView ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        col = col * 26 + (ref[i] - 'A' + 1);
        if (col > kMaxColumns)
            return kMaxColumns;
    }
    return i == 0 ? -1 : col - 1;
}

// The name without its namespace prefix.
QByteArrayView localName(const char *name)
{
    const char *local = name;
    const char *end = name;
    for (; *end; ++end)
        if (*end == ':')
            local = end + 1;
    return QByteArrayView(local, end - local);
}

// The value of the attribute of that local name among expat's name/value pairs; null when absent.
const char *attribute(const char **attributes, QByteArrayView name)
{
    for (; attributes[0]; attributes += 2)
        if (localName(attributes[0]) == name)
            return attributes[1];
    return nullptr;
}

// What an XML part is parsed into, an element at a time.
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(QByteArrayView name, const char **attributes) = 0;
    virtual void endElement(QByteArrayView name) = 0;
    virtual void characters(const char *text, int length) = 0;
};

// One XML part of the package, parsed while it inflates: what it holds at a time is one
// piece of the inflated text. A handler may suspend the parse after an element and resume
// it with the next call of parse().
class XmlPartParser
{
public:
    enum class Step { Suspended, End, Failed };

    ~XmlPartParser()
    {
        if (m_parser)
            XML_ParserFree(m_parser);
        if (m_file)
            zip_fclose(m_file);
    }

    // false with "文件中缺少 …" in *error when the package has no such part
    bool open(zip_t *zip, const QByteArray &name, XmlHandler *handler, QString *error)
    {
        m_name = name;
        m_file = zip_fopen(zip, name.constData(), 0);
        if (!m_file) {
            *error = QStringLiteral("文件中缺少 %1").arg(QString::fromUtf8(name));
            return false;
        }
        m_parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(m_parser, handler);
        XML_SetElementHandler(
            m_parser,
            [](void *h, const XML_Char *n, const XML_Char **a) {
                static_cast<XmlHandler *>(h)->startElement(localName(n), a);
            },
            [](void *h, const XML_Char *n) { static_cast<XmlHandler *>(h)->endElement(localName(n)); });
        XML_SetCharacterDataHandler(m_parser,
            [](void *h, const XML_Char *t, int len) { static_cast<XmlHandler *>(h)->characters(t, len); });
        m_piece.resize(64 * 1024);
        return true;
    }

    // for a handler: stops the parse after the element it is on
    void suspend() { XML_StopParser(m_parser, XML_TRUE); }
    // for a handler: the part is damaged, the parse ends
    void abort() { XML_StopParser(m_parser, XML_FALSE); }

    Step parse()
    {
        for (;;) {
            XML_Status status;
            if (m_suspended) {
                status = XML_ResumeParser(m_parser);
            } else {
                if (m_ended)
                    return Step::End;
                const zip_int64_t got = zip_fread(m_file, m_piece.data(), zip_uint64_t(m_piece.size()));
                if (got < 0)
                    return Step::Failed;
                m_last = got == 0;
                status = XML_Parse(m_parser, m_piece.constData(), int(got), m_last);
            }
            m_suspended = status == XML_STATUS_SUSPENDED;
            if (status == XML_STATUS_ERROR)
                return Step::Failed;
            if (m_suspended)
                return Step::Suspended;
            if (m_last) {
                m_ended = true;
                return Step::End;
            }
        }
    }

    QString damage() const { return QStringLiteral("无法读取 %1").arg(QString::fromUtf8(m_name)); }

private:
    QByteArray m_name;
    zip_file_t *m_file = nullptr;
    XML_Parser m_parser = nullptr;
    QByteArray m_piece;
    bool m_suspended = false;
    bool m_last = false;
    bool m_ended = false;
};

// The text of an <si> or <is> element, fed what lies inside it: one <t>, or rich-text runs
// <r><t>, phonetic runs <rPh> excepted. Null when it holds no <t>.
class RunText
{
public:
    void clear()
    {
        m_bytes.clear();
        m_any = false;
        m_inText = false;
        m_phonetic = 0;
    }
    void startElement(QByteArrayView name)
    {
        if (m_phonetic > 0 || name == "rPh")
            ++m_phonetic;
        else if (name == "t")
            m_inText = m_any = true;
    }
    void endElement(QByteArrayView name)
    {
        if (m_phonetic > 0)
            --m_phonetic;
        else if (name == "t")
            m_inText = false;
    }
    void characters(const char *text, int length)
    {
        if (m_inText)
            m_bytes.append(text, length);
    }
    QString text() const
    {
        if (!m_any)
            return {};
        return m_bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(m_bytes);
    }

private:
    QByteArray m_bytes;
    bool m_any = false;
    bool m_inText = false;
    int m_phonetic = 0;
};

// The shared strings of a workbook, held once for all its cells.
class SharedStrings final : public XmlHandler
{
public:
    explicit SharedStrings(QStringList &strings)
        : m_strings(strings)
    {
    }
    void startElement(QByteArrayView name, const char **attributes) override
    {
        if (m_inItem) {
            m_run.startElement(name);
        } else if (name == "si") {
            m_inItem = true;
            m_run.clear();
        } else if (name == "sst") {
            const char *count = attribute(attributes, "uniqueCount");
            m_strings.reserve(
                qsizetype(std::clamp<qint64>(count ? QByteArray(count).toLongLong() : 0, 0, 1 << 20)));
        }
    }
    void endElement(QByteArrayView name) override
    {
        if (m_inItem && name == "si") {
            m_inItem = false;
            m_strings.append(m_run.text());
        } else if (m_inItem) {
            m_run.endElement(name);
        }
    }
    void characters(const char *text, int length) override
    {
        if (m_inItem)
            m_run.characters(text, length);
    }

private:
    QStringList &m_strings;
    RunText m_run;
    bool m_inItem = false;
};

// Why libzip could not open a workbook, in words for the user.
QString zipOpenError(const QString &path, int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("无法打开文件 %1：文件不是 Excel 工作簿（.xlsx），或者已经损坏。").arg(path);
    case ZIP_ER_MEMORY:
        return QStringLiteral("无法打开文件 %1：内存不足。").arg(path);
    case ZIP_ER_NOENT:
        return QStringLiteral("无法打开文件 %1：文件不存在。").arg(path);
    default:
        break;
    }
    return QStringLiteral("无法打开文件 %1：读文件出错（错误 %2）。").arg(path).arg(code);
}

class XlsxReader final : public TableReader, private XmlHandler
{
public:
    bool load(const QString &path, QString *error)
    {
        int code = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!m_zip) {
            *error = zipOpenError(path, code);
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
        if (has("xl/sharedStrings.xml") && !readSharedStrings(error))
            return false;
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
        m_sheet.reset();
        if (m_zip)
            zip_discard(m_zip);
    }

    QStringList sheetNames() const override { return m_names; }

protected:
    bool startSheet(int index, QString *error) override
    {
        m_sheet.reset();
        m_inData = m_inRow = m_inCell = m_inValue = m_inInline = false;
        m_rowNumber = 0;
        m_gap = 0;
        m_haveAhead = false;
        if (index < 0 || index >= m_parts.size()) {
            *error = QStringLiteral("没有第 %1 个工作表").arg(index + 1);
            return false;
        }
        m_sheet = std::make_unique<XmlPartParser>();
        return m_sheet->open(m_zip, m_parts[index], this, error);
    }

    // A row missing between two rows of the sheet comes as a row without cells.
    Fetch fetchRow(QStringList &cells, QString *error) override
    {
        if (m_gap == 0 && !m_haveAhead) {
            const XmlPartParser::Step step = m_sheet->parse();
            if (step == XmlPartParser::Step::Failed) {
                *error = m_sheet->damage();
                return Fetch::Failed;
            }
            if (!m_haveAhead)
                return Fetch::End;
        }
        ++m_rowNumber;
        if (m_gap > 0) {
            --m_gap;
            cells.clear();
        } else {
            cells = std::move(m_ahead);
            m_haveAhead = false;
        }
        return Fetch::Row;
    }

    // the cells' places without their texts
    Fetch skipRow(qsizetype *cellCount, QString *error) override
    {
        m_texts = false;
        QStringList cells;
        const Fetch fetched = fetchRow(cells, error);
        m_texts = true;
        *cellCount = cells.size();
        return fetched;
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

    bool readSharedStrings(QString *error)
    {
        SharedStrings handler(m_shared);
        XmlPartParser part;
        if (!part.open(m_zip, "xl/sharedStrings.xml", &handler, error))
            return false;
        if (part.parse() != XmlPartParser::Step::End) {
            *error = part.damage();
            return false;
        }
        m_shared.squeeze();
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

    // The sheet's elements: each <row> of <sheetData> comes into m_ahead, with m_gap the
    // rows missing before it, and the parse stops after it.
    void startElement(QByteArrayView name, const char **attributes) override
    {
        if (m_inInline) {
            m_inline.startElement(name);
        } else if (m_inCell && name == "v") {
            m_inValue = true;
        } else if (m_inCell && name == "is") {
            m_inInline = true;
            m_inline.clear();
        } else if (m_inRow && name == "c") {
            m_col = -1;
            m_type.clear();
            m_style = 0;
            for (const char **at = attributes; at[0]; at += 2) {
                const QByteArrayView attributeName = localName(at[0]);
                if (attributeName == "r")
                    m_col = columnOfReference(QByteArrayView(at[1]));
                else if (attributeName == "t")
                    m_type = at[1];
                else if (attributeName == "s")
                    m_style = int(std::strtol(at[1], nullptr, 10));
            }
            if (m_col < 0)
                m_col = int(m_ahead.size());
            if (m_col >= kMaxColumns)
                return m_sheet->abort();
            m_value.clear();
            m_inline.clear();
            m_inCell = true;
        } else if (m_inData && name == "row") {
            // a row without a number, or out of order, follows the one before
            const char *r = attribute(attributes, "r");
            m_aheadNumber = r ? std::strtoll(r, nullptr, 10) : 0;
            if (m_aheadNumber <= m_rowNumber)
                m_aheadNumber = m_rowNumber + 1;
            if (m_aheadNumber > kMaxRows)
                return m_sheet->abort();
            m_ahead.clear();
            m_inRow = true;
        } else if (name == "sheetData") {
            m_inData = true;
        }
    }

    void endElement(QByteArrayView name) override
    {
        if (m_inInline) {
            if (name == "is")
                m_inInline = false;
            else
                m_inline.endElement(name);
        } else if (m_inValue && name == "v") {
            m_inValue = false;
        } else if (m_inCell && name == "c") {
            m_inCell = false;
            while (m_ahead.size() <= m_col)
                m_ahead.append(QString());
            if (m_texts)
                m_ahead[m_col] = cellText(m_type, QString::fromUtf8(m_value), m_inline.text(), m_style);
        } else if (m_inRow && name == "row") {
            m_inRow = false;
            m_gap = m_aheadNumber - m_rowNumber - 1;
            m_haveAhead = true;
            m_sheet->suspend();
        } else if (name == "sheetData") {
            m_inData = false;
        }
    }

    void characters(const char *text, int length) override
    {
        if (m_inInline && m_texts)
            m_inline.characters(text, length);
        else if (m_inValue && m_texts)
            m_value.append(text, length);
    }

    QString cellText(QByteArrayView type, const QString &v, const QString &inlineText, int style) const
    {
        if (type == "inlineStr")
            return inlineText;
        if (type == "s") {
            const int i = v.toInt();
            return i >= 0 && i < m_shared.size() ? m_shared[i] : QString();
        }
        if (type == "str" || type == "e")
            return v.isNull() ? QStringLiteral("") : v;
        if (type == "b")
            return v == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (v.isEmpty())
            return {};
        bool ok = false;
        const double value = v.toDouble(&ok);
        if (!ok)
            return v;
        if (style >= 0 && style < m_dateStyle.size() && m_dateStyle[style])
            return dateText(value);
        return numberText(value);
    }

    zip_t *m_zip = nullptr;
    QStringList m_names;
    QList<QByteArray> m_parts;
    QStringList m_shared;
    QList<bool> m_dateStyle;
    std::unique_ptr<XmlPartParser> m_sheet;
    bool m_inData = false;
    bool m_inRow = false;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    qint64 m_aheadNumber = 0;
    int m_col = 0;
    QByteArray m_type;
    int m_style = 0;
    QByteArray m_value;
    RunText m_inline;
    qint64 m_rowNumber = 0; // rows given so far
    qint64 m_gap = 0;
    bool m_haveAhead = false;
    QStringList m_ahead;
    bool m_texts = true; // false while only counting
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

protected:
    bool startSheet(int index, QString *error) override
    {
        if (index != 0) {
            *error = QStringLiteral("没有第 %1 个表").arg(index + 1);
            return false;
        }
        m_record = -1;
        return true;
    }

    // the field names first, then the records, deleted ones left out
    Fetch fetchRow(QStringList &cells, QString *) override
    {
        const int fields = DBFGetFieldCount(m_dbf);
        cells.clear();
        cells.reserve(fields);
        if (m_record < 0) {
            m_numeric.clear();
            for (int f = 0; f < fields; ++f) {
                char name[XBASE_FLDNAME_LEN_READ + 1] = {};
                const DBFFieldType type = DBFGetFieldInfo(m_dbf, f, name, nullptr, nullptr);
                cells.append(text(name).trimmed());
                m_numeric.append(type == FTInteger || type == FTDouble);
            }
            m_record = 0;
            return Fetch::Row;
        }
        if (!atRecord())
            return Fetch::End;
        for (int f = 0; f < fields; ++f) {
            if (DBFIsAttributeNULL(m_dbf, m_record, f)) {
                cells.append(QString());
                continue;
            }
            const char *raw = DBFReadStringAttribute(m_dbf, m_record, f);
            QString value = text(raw ? raw : "");
            value = m_numeric[f] ? value.trimmed() : trimEnd(value);
            cells.append(value.isEmpty() ? QString() : value);
        }
        ++m_record;
        return Fetch::Row;
    }

    Fetch skipRow(qsizetype *cellCount, QString *error) override
    {
        if (m_record < 0)
            return TableReader::skipRow(cellCount, error);
        if (!atRecord())
            return Fetch::End;
        ++m_record;
        *cellCount = DBFGetFieldCount(m_dbf);
        return Fetch::Row;
    }

private:
    // false past the last record; deleted records are passed over
    bool atRecord()
    {
        const int records = DBFGetRecordCount(m_dbf);
        while (m_record < records && DBFIsRecordDeleted(m_dbf, m_record))
            ++m_record;
        return m_record < records;
    }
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
    int m_record = -1; // -1 before the row of field names
    QList<bool> m_numeric;
};

// Fields of delimited text, with double quotes as CSV uses them, fed a piece at a time;
// a piece never ends inside a line ending (a line read through its "\n" does not).
class DelimitedRows
{
public:
    explicit DelimitedRows(QChar delimiter)
        : m_delimiter(delimiter)
    {
    }

    // the rows the piece completes onto rows
    void feed(QStringView text, QList<QStringList> &rows)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (m_quoted) {
                if (ch == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        m_field.append(u'"');
                        ++i;
                    } else {
                        m_quoted = false;
                    }
                } else {
                    m_field.append(ch);
                }
            } else if (ch == u'"' && m_field.isEmpty() && !m_wasQuoted) {
                m_quoted = m_wasQuoted = true;
            } else if (ch == m_delimiter) {
                endField();
            } else if (ch == u'\r' || ch == u'\n') {
                if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                endLine(rows);
            } else {
                m_field.append(ch);
            }
        }
    }

    // the last row when the text does not end with a line ending
    void finish(QList<QStringList> &rows)
    {
        if (!m_field.isEmpty() || m_wasQuoted || !m_fields.isEmpty())
            endLine(rows);
    }

private:
    void endField()
    {
        m_fields.append(m_field.isEmpty() && !m_wasQuoted ? QString() : m_field);
        m_field.clear();
        m_wasQuoted = false;
    }

    void endLine(QList<QStringList> &rows)
    {
        endField();
        const bool blank = m_fields.size() == 1 && m_fields[0].isNull();
        if (!blank)
            rows.append(m_fields);
        m_fields.clear();
    }

    QChar m_delimiter;
    QStringList m_fields;
    QString m_field;
    bool m_quoted = false;
    bool m_wasQuoted = false;
};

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

// A text file read line by line; the layout's column names are its row 0.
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
        m_spec = spec;
        m_file.setFileName(path);
        m_name = QFileInfo(path).fileName();
        return selectSheet(0, error);
    }

    QStringList sheetNames() const override { return { m_name }; }

protected:
    bool startSheet(int index, QString *error) override
    {
        if (index != 0) {
            *error = QStringLiteral("没有第 %1 个表").arg(index + 1);
            return false;
        }
        m_file.close();
        if (!m_file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件 %1").arg(m_file.fileName());
            return false;
        }
        m_headingGiven = false;
        m_atStart = true;
        m_pending.clear();
        m_delimited = DelimitedRows(m_spec.delimiter);
        return true;
    }

    Fetch fetchRow(QStringList &cells, QString *error) override
    {
        if (!m_headingGiven) {
            m_headingGiven = true;
            cells = m_spec.names;
            return Fetch::Row;
        }
        while (m_pending.isEmpty() && m_file.isOpen()) {
            if (m_file.atEnd()) {
                if (m_spec.layout == TextTableSpec::Layout::Delimited)
                    m_delimited.finish(m_pending);
                m_file.close();
                break;
            }
            QByteArray bytes = m_file.readLine();
            if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError) {
                *error = QStringLiteral("无法读取文件 %1").arg(m_file.fileName());
                return Fetch::Failed;
            }
            if (m_atStart && m_spec.utf8 && bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            m_atStart = false;
            takeLine(m_spec.utf8 ? QString::fromUtf8(bytes) : codec::fromGbk(bytes));
        }
        if (m_pending.isEmpty())
            return Fetch::End;
        cells = m_pending.takeFirst();
        cells.resize(m_spec.names.size());
        return Fetch::Row;
    }

private:
    void takeLine(const QString &text)
    {
        if (m_spec.layout == TextTableSpec::Layout::Delimited) {
            m_delimited.feed(text, m_pending);
            return;
        }
        QStringView line(text);
        if (line.endsWith(u'\n'))
            line.chop(1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            m_pending.append(fixedWidthFields(line, m_spec.widths));
    }

    TextTableSpec m_spec;
    QFile m_file;
    QString m_name;
    bool m_headingGiven = false;
    bool m_atStart = true;
    DelimitedRows m_delimited { u',' };
    QList<QStringList> m_pending; // the rows of the line last read not given yet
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
    if (ending == u"xls" || ending == u"mdb" || ending == u"accdb")
        return openWithReaderProgram(path, &why);
    if (ending == u"xlsx")
        return loaded<XlsxReader>(path, why);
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
