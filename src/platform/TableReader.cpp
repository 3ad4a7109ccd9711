#include "platform/TableReader.h"

#include "platform/Codec.h"
#include "platform/TableReaderChild.h"
#include "platform/tablereader/NumberText.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <expat.h>
#include <shapefil.h>
#include <zip.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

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
    m_rowProblem.clear();
    m_rowKinds.clear();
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

qint64 TableReader::quickRowCount(int)
{
    return -1;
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
        m_rowProblem.clear();
        m_rowKinds.clear();
        return false;
    }
    QString why;
    m_fetchProblem.clear();
    m_fetchKinds.clear();
    const Fetch fetched = fetchRow(cells, &why);
    m_rowProblem = fetched == Fetch::Row ? m_fetchProblem : QString();
    m_rowKinds = fetched == Fetch::Row ? m_fetchKinds : QList<CellKind>();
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

TableReader::CellKind TableReader::cellKind(int col) const
{
    return col >= 0 && col < m_rowKinds.size() ? m_rowKinds[col] : CellKind::Plain;
}

void TableReader::setCellKind(int col, CellKind kind)
{
    if (col < 0 || (kind == CellKind::Plain && col >= m_fetchKinds.size()))
        return;
    if (col >= m_fetchKinds.size())
        m_fetchKinds.resize(col + 1, CellKind::Plain);
    m_fetchKinds[col] = kind;
}

bool TableReader::rewind(QString *error)
{
    if (m_sheet < 0) {
        *error = QStringLiteral("没有选定的表");
        return false;
    }
    m_next = 0;
    m_rowKinds.clear();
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

// Whether a number's text is already in the shortest exact form numberText gives it: an
// integer or a decimal without trailing zeros, of at most fifteen digits (which a double
// holds exactly), not so small that it takes an exponent. Most numbers of a sheet are.
bool isShortestNumber(QByteArrayView v)
{
    auto digit = [&](qsizetype i) { return v[i] >= '0' && v[i] <= '9'; };
    qsizetype i = !v.isEmpty() && v[0] == '-' ? 1 : 0;
    const qsizetype whole = i;
    while (i < v.size() && digit(i))
        ++i;
    if (i == whole || (i - whole > 1 && v[whole] == '0'))
        return false;
    qsizetype significant = v[whole] == '0' ? 0 : i - whole;
    if (i == v.size())
        return significant <= 15 && !(whole == 1 && significant == 0); // not "-0"
    if (v[i] != '.')
        return false;
    const qsizetype fraction = ++i;
    while (i < v.size() && digit(i))
        ++i;
    if (i != v.size() || i == fraction || v[i - 1] == '0')
        return false;
    if (significant == 0) {
        qsizetype first = fraction;
        while (v[first] == '0')
            ++first;
        if (first - fraction > 3)
            return false;
        significant = i - first;
    } else {
        significant += i - fraction;
    }
    return significant <= 15;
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

// The largest sheet a workbook holds; a reference past it means a damaged sheet.
constexpr int kMaxColumns = 16384;
constexpr qint64 kMaxRows = 1048576;
// The most characters a cell holds; a longer text means a damaged part.
constexpr qsizetype kMaxCellText = 32767;

// What reading a workbook may take, whatever its parts claim. The parts read whole (the
// workbook, its relationships, its styles and its shared strings) may inflate to a bound
// ample for any real catalogue, and the shared strings held may take a fixed allowance and
// a multiple of the file's size. A sheet is read as it inflates, twice (counted, then read):
// past the bound of the whole parts it may inflate to a multiple of its deflated size, which
// keeps the time a file takes in proportion to its size. Elements nest to a bound no real
// part comes near, and an element's text must arrive within a bound.
constexpr qint64 kMaxWholePart = 32 * 1024 * 1024;
constexpr qint64 kMaxInflation = 16;
constexpr qint64 kStringsAllowance = 32 * 1024 * 1024;
constexpr qint64 kStringsPerFileByte = 4;
constexpr int kMaxDepth = 256;
constexpr qint64 kMaxPending = 4 * 1024 * 1024;
constexpr int kMaxSheets = 65536;
// The cells of a sheet's rows, each row counted to its last cell: a row that names only its
// last column makes all the cells before it.
constexpr qint64 kMaxCellSlots = qint64(1) << 24;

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

// Whether the name is the one given: called for every element of a sheet, so kept to one
// comparison of lengths and one of bytes.
template <qsizetype N> bool is(QByteArrayView name, const char (&literal)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

// The value of the attribute of that local name among expat's name/value pairs; null when absent.
template <qsizetype N> const char *attribute(const char **attributes, const char (&name)[N])
{
    for (; attributes[0]; attributes += 2)
        if (is(localName(attributes[0]), name))
            return attributes[1];
    return nullptr;
}

class XmlPartParser;

// What an XML part is parsed into, an element at a time.
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(QByteArrayView name, const char **attributes) = 0;
    virtual void endElement(QByteArrayView name) = 0;
    virtual void characters(const char *text, int length) = 0;

    // the parser of the part, while one parses into this handler
    XmlPartParser *part = nullptr;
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
        if (m_handler)
            m_handler->part = nullptr;
        if (m_parser)
            XML_ParserFree(m_parser);
        if (m_file)
            zip_fclose(m_file);
    }

    // A part read whole inflates to kMaxWholePart at most; any other is bound by its share
    // of the file's size. False with "文件中缺少 …" in *error when the package has no such part.
    bool open(zip_t *zip, const QByteArray &name, XmlHandler *handler, bool whole, qint64 fileSize,
        QString *error)
    {
        m_name = name;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip, name.constData(), 0, &st) == 0)
            m_file = zip_fopen_index(zip, st.index, 0);
        if (!m_file) {
            *error = QStringLiteral("文件中缺少 %1").arg(QString::fromUtf8(name));
            return false;
        }
        // what the directory claims is never allocated: it only narrows the bound
        const qint64 deflated
            = (st.valid & ZIP_STAT_COMP_SIZE) ? std::min<qint64>(qint64(st.comp_size), fileSize) : fileSize;
        m_bound = whole ? kMaxWholePart : kMaxWholePart + kMaxInflation * deflated;
        m_handler = handler;
        handler->part = this;
        m_parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(
            m_parser,
            [](void *p, const XML_Char *n, const XML_Char **a) {
                auto *self = static_cast<XmlPartParser *>(p);
                if (++self->m_depth > kMaxDepth)
                    return self->fail(QStringLiteral("元素嵌套超过 %1 层").arg(kMaxDepth));
                self->m_handler->startElement(localName(n), a);
            },
            [](void *p, const XML_Char *n) {
                auto *self = static_cast<XmlPartParser *>(p);
                --self->m_depth;
                self->m_handler->endElement(localName(n));
            });
        XML_SetCharacterDataHandler(m_parser, [](void *p, const XML_Char *t, int len) {
            static_cast<XmlPartParser *>(p)->m_handler->characters(t, len);
        });
        m_piece.resize(64 * 1024);
        return true;
    }

    // for a handler: stops the parse after the element it is on
    void suspend() { XML_StopParser(m_parser, XML_TRUE); }
    // for a handler: the part is damaged, the parse ends
    void fail(const QString &why)
    {
        if (m_why.isEmpty())
            m_why = why;
        XML_StopParser(m_parser, XML_FALSE);
    }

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
                m_inflated += got;
                if (m_inflated > m_bound) {
                    m_why = QStringLiteral("解压后超过 %1 MB").arg(m_bound >> 20);
                    return Step::Failed;
                }
                m_last = got == 0;
                status = XML_Parse(m_parser, m_piece.constData(), int(got), m_last);
            }
            m_suspended = status == XML_STATUS_SUSPENDED;
            if (status == XML_STATUS_ERROR)
                return Step::Failed;
            if (m_suspended)
                return Step::Suspended;
            // what expat holds back until a token is whole
            const XML_Index at = XML_GetCurrentByteIndex(m_parser);
            if (at >= 0 && m_inflated - at > kMaxPending) {
                m_why = QStringLiteral("有超过 %1 MB 的元素").arg(kMaxPending >> 20);
                return Step::Failed;
            }
            if (m_last) {
                m_ended = true;
                return Step::End;
            }
        }
    }

    QString damage() const
    {
        const QString part = QStringLiteral("无法读取 %1").arg(QString::fromUtf8(m_name));
        return m_why.isEmpty() ? part : part + QStringLiteral("：") + m_why;
    }

private:
    QByteArray m_name;
    zip_file_t *m_file = nullptr;
    XML_Parser m_parser = nullptr;
    XmlHandler *m_handler = nullptr;
    QByteArray m_piece;
    qint64 m_inflated = 0;
    qint64 m_bound = 0;
    int m_depth = 0;
    QString m_why;
    bool m_suspended = false;
    bool m_last = false;
    bool m_ended = false;
};

// Counts the rows of a sheet part as the parse of the reader counts them, from the bytes of
// its tags alone, far faster than an XML parser: the <row> elements inside <sheetData>
// (whatever their prefix), each at the number its r attribute gives, or after the row before
// when it gives none or one behind. Comments, CDATA sections, processing instructions and
// declarations are passed over. The bytes come in pieces; a tag may span two.
class RowTagCounter
{
public:
    // false when the part cannot be counted so: a construct past kMaxPending bytes, a row past
    // kMaxRows
    bool feed(const char *data, qsizetype size)
    {
        if (m_carry.isEmpty())
            return scan(data, size);
        m_carry.append(data, size);
        const QByteArray text = std::exchange(m_carry, QByteArray());
        return scan(text.constData(), text.size());
    }
    qint64 rows() const { return m_rows; }

private:
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool nameEnds(char c) { return blank(c) || c == '>' || c == '/' || c == '='; }
    // the end of what begins at p and ends with the terminator; null when it does not end by end
    static const char *through(const char *p, const char *end, const char *terminator, qsizetype length)
    {
        for (const char *at = p; end - at >= length;) {
            const void *first = std::memchr(at, terminator[0], size_t(end - at));
            if (!first)
                return nullptr;
            at = static_cast<const char *>(first);
            if (end - at < length)
                return nullptr;
            if (std::memcmp(at, terminator, size_t(length)) == 0)
                return at + length;
            ++at;
        }
        return nullptr;
    }
    // A name's part after its prefix is the literal.
    template <qsizetype N>
    static bool localIs(const char *name, const char *nameEnd, const char (&literal)[N])
    {
        const char *local = name;
        for (const char *c = name; c < nameEnd; ++c)
            if (*c == ':')
                local = c + 1;
        return nameEnd - local == N - 1 && std::memcmp(local, literal, N - 1) == 0;
    }

    bool scan(const char *begin, qsizetype size)
    {
        const char *const end = begin + size;
        for (const char *p = begin;;) {
            const void *lt = p < end ? std::memchr(p, '<', size_t(end - p)) : nullptr;
            if (!lt)
                return true;
            p = static_cast<const char *>(lt);
            const char *next = nullptr;
            bool unfinished = false;
            if (end - p < 9 && p + 1 < end && p[1] == '!') {
                unfinished = true; // not yet known whether a comment, a section or a declaration
            } else if (p + 1 >= end) {
                unfinished = true;
            } else if (p[1] == '!' && std::memcmp(p, "<!--", 4) == 0) {
                next = through(p + 4, end, "-->", 3);
            } else if (p[1] == '!' && std::memcmp(p, "<![CDATA[", 9) == 0) {
                next = through(p + 9, end, "]]>", 3);
            } else if (p[1] == '?') {
                next = through(p + 2, end, "?>", 2);
            } else {
                next = tag(p, end);
                if (next == end + 1)
                    return false;
            }
            if (!next || unfinished) {
                if (end - p > kMaxPending)
                    return false;
                m_carry = QByteArray(p, end - p);
                return true;
            }
            p = next;
        }
    }

    // The end of the tag at p (past its ">"): null when it does not end by end, end + 1 when
    // the part cannot be counted.
    const char *tag(const char *p, const char *end)
    {
        const void *found = std::memchr(p, '>', size_t(end - p));
        if (!found)
            return nullptr;
        const char *gt = static_cast<const char *>(found);
        if (std::memchr(p, '"', size_t(gt - p)) || std::memchr(p, '\'', size_t(gt - p))) {
            // a quoted value may hold ">"
            char quote = 0;
            const char *c = p + 1;
            for (; c < end; ++c) {
                if (quote) {
                    if (*c == quote)
                        quote = 0;
                } else if (*c == '"' || *c == '\'') {
                    quote = *c;
                } else if (*c == '>') {
                    break;
                }
            }
            if (c >= end)
                return nullptr;
            gt = c;
        }
        const bool closing = p[1] == '/';
        if (p[1] == '!')
            return gt + 1;
        const char *name = p + (closing ? 2 : 1);
        const char *nameEnd = name;
        while (nameEnd < gt && !nameEnds(*nameEnd))
            ++nameEnd;
        if (localIs(name, nameEnd, "sheetData")) {
            m_inData = !closing && gt[-1] != '/';
            return gt + 1;
        }
        if (closing || !m_inData || !localIs(name, nameEnd, "row"))
            return gt + 1;
        qint64 number = rowNumber(nameEnd, gt);
        if (number <= m_rows)
            number = m_rows + 1;
        if (number > kMaxRows)
            return end + 1;
        m_rows = number;
        return gt + 1;
    }

    // The value of the r attribute among a tag's attributes, as the reader takes it; 0 without
    // one.
    static qint64 rowNumber(const char *p, const char *end)
    {
        while (p < end) {
            while (p < end && (blank(*p) || *p == '/'))
                ++p;
            const char *name = p;
            while (p < end && !nameEnds(*p))
                ++p;
            const char *nameEnd = p;
            while (p < end && blank(*p))
                ++p;
            if (p >= end || *p != '=')
                return 0;
            ++p;
            while (p < end && blank(*p))
                ++p;
            if (p >= end || (*p != '"' && *p != '\''))
                return 0;
            const char quote = *p++;
            const char *value = p;
            while (p < end && *p != quote)
                ++p;
            if (localIs(name, nameEnd, "r"))
                return std::strtoll(QByteArray(value, p - value).constData(), nullptr, 10);
            ++p;
        }
        return 0;
    }

    QByteArray m_carry; // a construct the piece before left unfinished
    qint64 m_rows = 0;
    bool m_inData = false;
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
        if (m_phonetic > 0 || is(name, "rPh"))
            ++m_phonetic;
        else if (is(name, "t"))
            m_inText = m_any = true;
    }
    void endElement(QByteArrayView name)
    {
        if (m_phonetic > 0)
            --m_phonetic;
        else if (is(name, "t"))
            m_inText = false;
    }
    // false when the text grows past a cell's
    bool characters(const char *text, int length)
    {
        if (m_inText)
            m_bytes.append(text, length);
        return fits(m_bytes);
    }
    QString text() const
    {
        if (!m_any)
            return {};
        return m_bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(m_bytes);
    }

    // A UTF-8 text of more bytes than three for each character a cell may hold is longer
    // than a cell's.
    static bool fits(const QByteArray &utf8) { return utf8.size() <= 3 * kMaxCellText; }
    static QString tooLong() { return QStringLiteral("单元格的文字超过 %1 个字符").arg(kMaxCellText); }

private:
    QByteArray m_bytes;
    bool m_any = false;
    bool m_inText = false;
    int m_phonetic = 0;
};

// The shared strings of a workbook, held once for all its cells, within the memory that
// the file's size allows.
class SharedStrings final : public XmlHandler
{
public:
    SharedStrings(QStringList &strings, qint64 fileSize)
        : m_strings(strings)
        , m_allowed(kStringsAllowance + kStringsPerFileByte * fileSize)
    {
    }
    void startElement(QByteArrayView name, const char **) override
    {
        if (m_inItem) {
            m_run.startElement(name);
        } else if (is(name, "si")) {
            m_inItem = true;
            m_run.clear();
        }
    }
    void endElement(QByteArrayView name) override
    {
        if (m_inItem && is(name, "si")) {
            m_inItem = false;
            m_strings.append(m_run.text());
            // the list's entry, and the text's own block when it has characters
            const qsizetype length = m_strings.last().size();
            m_held += qint64(sizeof(QString)) + (length > 0 ? 32 + 2 * length : 0);
            if (m_held > m_allowed)
                part->fail(QStringLiteral("共享字符串超过 %1 MB").arg(m_allowed >> 20));
        } else if (m_inItem) {
            m_run.endElement(name);
        }
    }
    void characters(const char *text, int length) override
    {
        if (m_inItem && !m_run.characters(text, length))
            part->fail(RunText::tooLong());
    }

private:
    QStringList &m_strings;
    RunText m_run;
    bool m_inItem = false;
    qint64 m_held = 0;
    qint64 m_allowed;
};

// The sheets that xl/workbook.xml lists, by name and relationship.
class WorkbookSheets final : public XmlHandler
{
public:
    QStringList names;
    QList<QByteArray> relationships;

    void startElement(QByteArrayView name, const char **attributes) override
    {
        if (is(name, "sheets")) {
            m_inSheets = true;
        } else if (m_inSheets && is(name, "sheet")) {
            if (names.size() == kMaxSheets)
                return part->fail(QStringLiteral("工作表超过 %1 个").arg(kMaxSheets));
            const char *sheetName = attribute(attributes, "name");
            const char *id = attribute(attributes, "id");
            names.append(QString::fromUtf8(sheetName ? sheetName : ""));
            relationships.append(id ? QByteArray(id) : QByteArray());
        }
    }
    void endElement(QByteArrayView name) override
    {
        if (is(name, "sheets"))
            m_inSheets = false;
    }
    void characters(const char *, int) override { }

private:
    bool m_inSheets = false;
};

// The targets of the relationships asked for, from xl/_rels/workbook.xml.rels.
class WorkbookTargets final : public XmlHandler
{
public:
    explicit WorkbookTargets(const QList<QByteArray> &wanted)
    {
        for (const QByteArray &id : wanted)
            targets.insert(id, QByteArray());
    }
    QHash<QByteArray, QByteArray> targets;

    void startElement(QByteArrayView name, const char **attributes) override
    {
        if (!is(name, "Relationship"))
            return;
        const char *id = attribute(attributes, "Id");
        const char *target = attribute(attributes, "Target");
        const auto at = id ? targets.find(QByteArray(id)) : targets.end();
        if (at != targets.end() && at->isEmpty() && target)
            *at = target;
    }
    void endElement(QByteArrayView) override { }
    void characters(const char *, int) override { }
};

// Which cell styles of xl/styles.xml show dates: a style's number format is one of the
// built-in date formats or a format code of its own with a date part.
class DateStyles final : public XmlHandler
{
public:
    void startElement(QByteArrayView name, const char **attributes) override
    {
        if (is(name, "numFmts")) {
            m_inFormats = true;
        } else if (is(name, "cellXfs")) {
            m_inCellStyles = true;
        } else if (m_inFormats && is(name, "numFmt")) {
            const char *id = attribute(attributes, "numFmtId");
            const char *code = attribute(attributes, "formatCode");
            m_formats.push_back({ id ? int(std::strtol(id, nullptr, 10)) : 0,
                isDateFormatCode(QString::fromUtf8(code ? code : "")) });
        } else if (m_inCellStyles && is(name, "xf")) {
            const char *id = attribute(attributes, "numFmtId");
            m_styles.push_back(id ? int(std::strtol(id, nullptr, 10)) : 0);
        }
    }
    void endElement(QByteArrayView name) override
    {
        if (is(name, "numFmts"))
            m_inFormats = false;
        else if (is(name, "cellXfs"))
            m_inCellStyles = false;
    }
    void characters(const char *, int) override { }

    // by style index, whether it shows a date
    QList<bool> dateStyles()
    {
        // the last definition of a format counts
        std::stable_sort(m_formats.begin(), m_formats.end(),
            [](const Format &a, const Format &b) { return a.id < b.id; });
        QList<bool> dates;
        dates.reserve(qsizetype(m_styles.size()));
        for (const int id : m_styles) {
            const auto end = std::upper_bound(m_formats.begin(), m_formats.end(), id,
                [](int v, const Format &f) { return v < f.id; });
            if (end != m_formats.begin() && std::prev(end)->id == id)
                dates.append(std::prev(end)->date);
            else
                dates.append((id >= 14 && id <= 22) || (id >= 45 && id <= 47));
        }
        return dates;
    }

private:
    struct Format
    {
        int id;
        bool date;
    };
    std::vector<Format> m_formats;
    std::vector<int> m_styles;
    bool m_inFormats = false;
    bool m_inCellStyles = false;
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
        m_fileSize = QFileInfo(path).size();
        WorkbookSheets book;
        if (!readWhole("xl/workbook.xml", book, error))
            return false;
        WorkbookTargets rels(book.relationships);
        if (!readWhole("xl/_rels/workbook.xml.rels", rels, error))
            return false;
        for (qsizetype i = 0; i < book.names.size(); ++i) {
            QString target = QString::fromUtf8(rels.targets.value(book.relationships[i]));
            if (target.startsWith(u'/'))
                target.remove(0, 1);
            else
                target.prepend(QStringLiteral("xl/"));
            m_parts.append(target.toUtf8());
        }
        m_names = book.names;
        if (has("xl/sharedStrings.xml")) {
            SharedStrings strings(m_shared, m_fileSize);
            if (!readWhole("xl/sharedStrings.xml", strings, error))
                return false;
            m_shared.squeeze();
        }
        if (has("xl/styles.xml")) {
            DateStyles styles;
            if (!readWhole("xl/styles.xml", styles, error))
                return false;
            m_dateStyle = styles.dateStyles();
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

    qint64 quickRowCount(int index) override
    {
        if (index < 0 || index >= m_parts.size())
            return -1;
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *file = zip_stat(m_zip, m_parts[index].constData(), 0, &st) == 0
            ? zip_fopen_index(m_zip, st.index, 0)
            : nullptr;
        if (!file)
            return -1;
        // the bound of the parse
        const qint64 deflated = (st.valid & ZIP_STAT_COMP_SIZE)
            ? std::min<qint64>(qint64(st.comp_size), m_fileSize)
            : m_fileSize;
        const qint64 bound = kMaxWholePart + kMaxInflation * deflated;
        RowTagCounter counter;
        QByteArray piece(256 * 1024, Qt::Uninitialized);
        qint64 inflated = 0;
        zip_int64_t got = 0;
        bool counted = true;
        while (counted && (got = zip_fread(file, piece.data(), zip_uint64_t(piece.size()))) > 0) {
            inflated += got;
            counted = inflated <= bound && counter.feed(piece.constData(), qsizetype(got));
        }
        zip_fclose(file);
        return counted && got == 0 ? counter.rows() : -1;
    }

protected:
    bool startSheet(int index, QString *error) override
    {
        m_sheet.reset();
        m_inData = m_inRow = m_inCell = m_inValue = m_inInline = false;
        m_rowNumber = 0;
        m_gap = 0;
        m_haveAhead = false;
        m_slots = 0;
        if (index < 0 || index >= m_parts.size()) {
            *error = QStringLiteral("没有第 %1 个工作表").arg(index + 1);
            return false;
        }
        m_sheet = std::make_unique<XmlPartParser>();
        return m_sheet->open(m_zip, m_parts[index], this, false, m_fileSize, error);
    }

    // A row missing between two rows of the sheet comes as a row without cells.
    Fetch fetchRow(QStringList &cells, QString *error) override
    {
        const Fetch fetched = advance(error);
        if (fetched != Fetch::Row)
            return fetched;
        if (m_gap > 0) {
            --m_gap;
            cells.clear();
        } else {
            cells = std::move(m_ahead);
            m_ahead.clear();
            m_haveAhead = false;
            for (qsizetype c = 0; c < m_aheadKinds.size(); ++c)
                setCellKind(int(c), m_aheadKinds[c]);
        }
        return Fetch::Row;
    }

    // the cells' places without their texts
    Fetch skipRow(qsizetype *cellCount, QString *error) override
    {
        m_texts = false;
        const Fetch fetched = advance(error);
        m_texts = true;
        if (fetched != Fetch::Row)
            return fetched;
        if (m_gap > 0) {
            --m_gap;
            *cellCount = 0;
        } else {
            *cellCount = m_aheadWidth;
            m_haveAhead = false;
        }
        return Fetch::Row;
    }

private:
    bool has(const char *name) const { return zip_name_locate(m_zip, name, 0) >= 0; }

    bool readWhole(const char *name, XmlHandler &handler, QString *error) const
    {
        XmlPartParser part;
        if (!part.open(m_zip, name, &handler, true, m_fileSize, error))
            return false;
        if (part.parse() != XmlPartParser::Step::End) {
            *error = part.damage();
            return false;
        }
        return true;
    }

    // Parses on to the next row, or stands on a missing one (m_gap); counts the row.
    Fetch advance(QString *error)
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
        return Fetch::Row;
    }

    // The sheet's elements: each <row> of <sheetData> comes into m_ahead (its cells' texts
    // only when m_texts), m_aheadWidth its cells to the last, with m_gap the rows missing
    // before it, and the parse stops after it.
    void startElement(QByteArrayView name, const char **attributes) override
    {
        if (m_inInline) {
            m_inline.startElement(name);
        } else if (m_inCell && is(name, "v")) {
            m_inValue = true;
        } else if (m_inCell && is(name, "f")) {
            m_formula = true;
        } else if (m_inCell && is(name, "is")) {
            m_inInline = true;
            m_inline.clear();
        } else if (m_inRow && is(name, "c")) {
            m_col = -1;
            m_type.clear();
            m_style = 0;
            for (const char **at = attributes; at[0]; at += 2) {
                const QByteArrayView attributeName = localName(at[0]);
                if (is(attributeName, "r"))
                    m_col = columnOfReference(QByteArrayView(at[1]));
                else if (is(attributeName, "t"))
                    m_type = at[1];
                else if (is(attributeName, "s"))
                    m_style = int(std::strtol(at[1], nullptr, 10));
            }
            if (m_col < 0)
                m_col = m_aheadWidth;
            if (m_col >= kMaxColumns)
                return part->fail(QStringLiteral("单元格超出第 %1 列").arg(kMaxColumns));
            m_value.clear();
            m_inline.clear();
            m_formula = false;
            m_inCell = true;
        } else if (m_inData && is(name, "row")) {
            // a row without a number, or out of order, follows the one before
            const char *r = attribute(attributes, "r");
            m_aheadNumber = r ? std::strtoll(r, nullptr, 10) : 0;
            if (m_aheadNumber <= m_rowNumber)
                m_aheadNumber = m_rowNumber + 1;
            if (m_aheadNumber > kMaxRows)
                return part->fail(QStringLiteral("行超出第 %1 行").arg(kMaxRows));
            m_ahead.clear();
            m_aheadKinds.clear();
            m_aheadWidth = 0;
            m_inRow = true;
        } else if (is(name, "sheetData")) {
            m_inData = true;
        }
    }

    void endElement(QByteArrayView name) override
    {
        if (m_inInline) {
            if (is(name, "is"))
                m_inInline = false;
            else
                m_inline.endElement(name);
        } else if (m_inValue && is(name, "v")) {
            m_inValue = false;
        } else if (m_inCell && is(name, "c")) {
            m_inCell = false;
            m_aheadWidth = std::max(m_aheadWidth, m_col + 1);
            if (m_texts) {
                while (m_ahead.size() <= m_col)
                    m_ahead.append(QString());
                m_ahead[m_col] = cellText(m_type, m_value, m_inline.text(), m_style);
                const CellKind kind = cellKindOf(m_type, m_value, m_style);
                if (kind != CellKind::Plain) {
                    if (m_aheadKinds.size() <= m_col)
                        m_aheadKinds.resize(m_col + 1, CellKind::Plain);
                    m_aheadKinds[m_col] = kind;
                }
            }
        } else if (m_inRow && is(name, "row")) {
            m_inRow = false;
            m_slots += m_aheadWidth;
            if (m_slots > kMaxCellSlots)
                return part->fail(QStringLiteral("单元格超过 %1 个").arg(kMaxCellSlots));
            m_gap = m_aheadNumber - m_rowNumber - 1;
            m_haveAhead = true;
            part->suspend();
        } else if (is(name, "sheetData")) {
            m_inData = false;
        }
    }

    void characters(const char *text, int length) override
    {
        if (!m_texts)
            return;
        if (m_inInline) {
            if (!m_inline.characters(text, length))
                part->fail(RunText::tooLong());
        } else if (m_inValue) {
            m_value.append(text, length);
            if (!RunText::fits(m_value))
                part->fail(RunText::tooLong());
        }
    }

    bool dateStyle(int style) const { return style >= 0 && style < m_dateStyle.size() && m_dateStyle[style]; }

    // what the cell just read holds besides the text cellText gives it
    CellKind cellKindOf(QByteArrayView type, const QByteArray &value, int style) const
    {
        if (is(type, "e"))
            return CellKind::Error;
        if (m_formula && value.isEmpty() && !is(type, "inlineStr"))
            return CellKind::NoResult;
        if (is(type, "d"))
            return value.isEmpty() ? CellKind::Plain : CellKind::Date;
        if ((type.isEmpty() || is(type, "n")) && !value.isEmpty() && dateStyle(style)) {
            bool number = false;
            QString::fromLatin1(value).toDouble(&number);
            return number ? CellKind::Date : CellKind::Plain;
        }
        return CellKind::Plain;
    }

    QString cellText(QByteArrayView type, const QByteArray &value, const QString &inlineText, int style) const
    {
        if (is(type, "inlineStr"))
            return inlineText;
        const bool date = dateStyle(style);
        if (!date && (type.isEmpty() || is(type, "n")) && isShortestNumber(value))
            return QString::fromLatin1(value);
        const QString v = QString::fromUtf8(value);
        if (is(type, "s")) {
            const int i = v.toInt();
            return i >= 0 && i < m_shared.size() ? m_shared[i] : QString();
        }
        if (is(type, "str") || is(type, "e"))
            return v.isNull() ? QStringLiteral("") : v;
        if (is(type, "b"))
            return v == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (v.isEmpty())
            return {};
        bool ok = false;
        const double number = v.toDouble(&ok);
        if (!ok)
            return v;
        return date ? dateText(number) : numberText(number);
    }

    zip_t *m_zip = nullptr;
    qint64 m_fileSize = 0;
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
    bool m_formula = false; // the cell read has a formula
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
    QList<CellKind> m_aheadKinds;
    int m_aheadWidth = 0;
    qint64 m_slots = 0; // the cells of the rows read so far, each row to its last
    bool m_texts = true; // false while only counting
};

// The file layer shapelib reads a dBase file through: blocks read ahead, so that a record's
// seek and read take no system call, and no complaint on standard error.
class DbfFile
{
public:
    static void setUp(SAHooks &hooks)
    {
        SASetupDefaultHooks(&hooks);
        hooks.FOpen = [](const char *name, const char *access) -> SAFile {
            if (std::strpbrk(access, "wa+"))
                return nullptr;
            auto *f = new DbfFile;
            f->m_file.setFileName(QFile::decodeName(name));
            if (!f->m_file.open(QIODevice::ReadOnly)) {
                delete f;
                return nullptr;
            }
            return reinterpret_cast<SAFile>(f);
        };
        hooks.FRead = [](void *p, SAOffset size, SAOffset count, SAFile file) -> SAOffset {
            return size == 0 ? 0 : of(file)->read(static_cast<char *>(p), qint64(size * count)) / qint64(size);
        };
        hooks.FWrite = [](void *, SAOffset, SAOffset, SAFile) -> SAOffset { return 0; };
        hooks.FSeek = [](SAFile file, SAOffset offset, int whence) -> SAOffset {
            return of(file)->seek(qint64(offset), whence) ? 0 : SAOffset(-1);
        };
        hooks.FTell = [](SAFile file) -> SAOffset { return SAOffset(of(file)->m_pos); };
        hooks.FFlush = [](SAFile) { return 0; };
        hooks.FClose = [](SAFile file) {
            delete of(file);
            return 0;
        };
        hooks.Remove = [](const char *) { return -1; };
        hooks.Error = [](const char *) {};
    }

private:
    static DbfFile *of(SAFile file) { return reinterpret_cast<DbfFile *>(file); }

    bool seek(qint64 offset, int whence)
    {
        const qint64 to = whence == SEEK_CUR ? m_pos + offset : whence == SEEK_END ? m_file.size() + offset : offset;
        if (to < 0)
            return false;
        m_pos = to;
        return true;
    }

    qint64 read(char *out, qint64 wanted)
    {
        qint64 done = 0;
        while (done < wanted) {
            if (m_pos < m_blockStart || m_pos >= m_blockStart + m_block.size()) {
                if (!m_file.seek(m_pos))
                    break;
                m_blockStart = m_pos;
                m_block = m_file.read(std::max<qint64>(wanted - done, 64 * 1024));
                if (m_block.isEmpty())
                    break;
            }
            const qint64 at = m_pos - m_blockStart;
            const qint64 n = std::min(wanted - done, m_block.size() - at);
            std::memcpy(out + done, m_block.constData() + at, size_t(n));
            done += n;
            m_pos += n;
        }
        return done;
    }

    QFile m_file;
    QByteArray m_block; // the bytes of the file from m_blockStart
    qint64 m_blockStart = 0;
    qint64 m_pos = 0;
};

// One table of a dBase file, named like the file without its ending. A header that
// counts more records than the file holds is a cut file: its records are read, then
// the table is damaged.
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
        SAHooks hooks;
        DbfFile::setUp(hooks);
        m_dbf = DBFOpenLL(QFile::encodeName(path).constData(), "rb", &hooks);
        if (!m_dbf || DBFGetFieldCount(m_dbf) < 1 || m_dbf->nRecordLength < 1) {
            *error = QStringLiteral("不是 dBase 文件：%1").arg(path);
            return false;
        }
        // The count as the header has it (shapelib drops its top bit); shapelib then reads only
        // the records the file holds.
        m_claimed = headerRecordCount(path);
        const qint64 body = std::max<qint64>(0, QFileInfo(path).size() - m_dbf->nHeaderLength);
        m_dbf->nRecords = int(std::min({ m_claimed, body / m_dbf->nRecordLength, qint64(INT_MAX) }));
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
    Fetch fetchRow(QStringList &cells, QString *error) override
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
        const Fetch at = atRecord(error);
        if (at != Fetch::Row)
            return at;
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
        const Fetch at = atRecord(error);
        if (at != Fetch::Row)
            return at;
        ++m_record;
        *cellCount = DBFGetFieldCount(m_dbf);
        return Fetch::Row;
    }

private:
    // Stands on the next record that is not deleted; End past the last, Failed past the
    // last the file holds when the header counts more.
    Fetch atRecord(QString *error)
    {
        const int held = DBFGetRecordCount(m_dbf);
        while (m_record < held && DBFIsRecordDeleted(m_dbf, m_record))
            ++m_record;
        if (m_record < held)
            return Fetch::Row;
        if (held == m_claimed)
            return Fetch::End;
        *error = QStringLiteral("表 %1 已损坏：应有 %2 行，只读出 %3 行").arg(m_name).arg(m_claimed).arg(held);
        return Fetch::Failed;
    }
    static qint64 headerRecordCount(const QString &path)
    {
        QFile f(path);
        uchar count[4] = {};
        if (!f.open(QIODevice::ReadOnly) || !f.seek(4) || f.read(reinterpret_cast<char *>(count), 4) != 4)
            return 0;
        return qFromLittleEndian<quint32>(count);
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
    qint64 m_claimed = 0; // the records the header counts, deleted ones among them
    bool m_utf8 = false;
    QString m_name;
    int m_record = -1; // -1 before the row of field names
    QList<bool> m_numeric;
};

// A row of a text table; when it holds a byte that is no GBK text, the first such byte
// and its line.
struct TextRow
{
    QStringList cells;
    int badByte = -1;
    qint64 badLine = 0;
};

// Fields of delimited text, with double quotes as CSV uses them, taken from the lines of
// the file one row at a time; a line never ends inside a line ending (a line read through
// its "\n" does not). Fields past the table's columns are dropped as they are read. Given
// no row, it only finds where the rows end, for counting them.
class DelimitedRows
{
public:
    DelimitedRows(QChar delimiter, qsizetype columns)
        : m_delimiter(delimiter.unicode())
        , m_columns(columns)
    {
    }

    // Reads on in the line from *pos: true with the row in *row when one ends in the line
    // (*pos then stands after it), false when the line ends first (the row goes on in the
    // next line).
    bool take(QStringView text, qsizetype *pos, qint64 lineNumber, TextRow *row)
    {
        const char16_t *b = text.utf16();
        const qsizetype n = text.size();
        qsizetype i = *pos;
        while (i < n) {
            const char16_t ch = b[i];
            if (m_quoted) {
                qsizetype end = i;
                while (end < n && b[end] != u'"')
                    ++end;
                append(text.sliced(i, end - i), lineNumber, row);
                if (end + 1 < n && b[end + 1] == u'"') {
                    append(u"\"", lineNumber, row);
                    i = end + 2;
                } else {
                    m_quoted = end == n;
                    i = end + 1;
                }
            } else if (ch == u'"' && !m_fieldHasText && !m_wasQuoted) {
                m_quoted = m_wasQuoted = true;
                ++i;
            } else if (ch == m_delimiter) {
                endField(row);
                ++i;
            } else if (ch == u'\r' || ch == u'\n') {
                i += ch == u'\r' && i + 1 < n && b[i + 1] == u'\n' ? 2 : 1;
                if (endLine(row)) {
                    *pos = i;
                    return true;
                }
            } else {
                qsizetype end = i + 1;
                while (end < n && b[end] != m_delimiter && b[end] != u'\r' && b[end] != u'\n')
                    ++end;
                append(text.sliced(i, end - i), lineNumber, row);
                i = end;
            }
        }
        *pos = n;
        return false;
    }

    // the last row when the text does not end with a line ending
    bool finish(TextRow *row)
    {
        if (!m_fieldHasText && !m_wasQuoted && m_fields == 0)
            return false;
        return endLine(row);
    }

private:
    void append(QStringView run, qint64 lineNumber, TextRow *row)
    {
        if (run.isEmpty())
            return;
        m_fieldHasText = true;
        if (m_badByte < 0 && (m_badByte = codec::firstMarkedGbkByte(run)) >= 0)
            m_badLine = lineNumber;
        if (row && m_fields < m_columns)
            m_field.append(run);
    }

    void endField(TextRow *row)
    {
        if (m_fields == 0)
            m_firstHasText = m_fieldHasText;
        if (row && m_fields < m_columns) {
            if (m_fields == 0)
                m_cells.reserve(m_columns);
            m_cells.append(m_fieldHasText || m_wasQuoted ? m_field : QString());
        }
        ++m_fields;
        m_field.clear();
        m_fieldHasText = m_wasQuoted = false;
    }

    // false for a blank line, which is no row
    bool endLine(TextRow *row)
    {
        endField(row);
        const bool blank = m_fields == 1 && !m_firstHasText;
        if (!blank && row) {
            m_cells.resize(m_columns);
            row->cells = std::move(m_cells);
            row->badByte = m_badByte;
            row->badLine = m_badLine;
        }
        m_cells.clear();
        m_fields = 0;
        m_badByte = -1;
        return !blank;
    }

    char16_t m_delimiter;
    qsizetype m_columns;
    QStringList m_cells; // of the row being read
    qsizetype m_fields = 0; // ended in the row being read, dropped ones counted
    int m_badByte = -1;
    qint64 m_badLine = 0;
    QString m_field;
    bool m_fieldHasText = false;
    bool m_firstHasText = false;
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

// A text file read line by line; the layout's column names are its row 0. A GBK file's
// bytes that are no GBK text make their row a row with a problem (rowProblem).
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
        m_ended = false;
        m_lineNumber = 0;
        m_line.clear();
        m_pos = 0;
        m_delimited = DelimitedRows(m_spec.delimiter, m_spec.names.size());
        return true;
    }

    Fetch fetchRow(QStringList &cells, QString *error) override
    {
        if (!m_headingGiven) {
            m_headingGiven = true;
            cells = m_spec.names;
            return Fetch::Row;
        }
        TextRow row;
        const Fetch fetched = next(&row, error);
        if (fetched == Fetch::Row)
            give(row, cells);
        return fetched;
    }

    // the rows' ends without their fields
    Fetch skipRow(qsizetype *cellCount, QString *error) override
    {
        if (!m_headingGiven) {
            QStringList cells;
            const Fetch fetched = fetchRow(cells, error);
            *cellCount = cells.size();
            return fetched;
        }
        *cellCount = m_spec.names.size();
        return next(nullptr, error);
    }

private:
    // The next row into *row, or only found when row is null.
    Fetch next(TextRow *row, QString *error)
    {
        while (!takeRow(row)) {
            if (m_ended)
                return Fetch::End;
            if (!readLine(error))
                return Fetch::Failed;
            if (m_ended) {
                if (m_spec.layout == TextTableSpec::Layout::Delimited && m_delimited.finish(row))
                    break;
                return Fetch::End;
            }
        }
        return Fetch::Row;
    }

    // The next line into m_line, or m_ended at the end of the file; false when it cannot be read.
    bool readLine(QString *error)
    {
        m_line.clear();
        m_pos = 0;
        if (m_file.atEnd()) {
            m_file.close();
            m_ended = true;
            return true;
        }
        QByteArray bytes = m_file.readLine();
        if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError) {
            *error = QStringLiteral("无法读取文件 %1").arg(m_file.fileName());
            return false;
        }
        if (m_lineNumber == 0 && m_spec.utf8 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        ++m_lineNumber;
        m_line = m_spec.utf8 ? QString::fromUtf8(bytes) : codec::fromGbkMarkingInvalid(bytes);
        return true;
    }

    // The next row of the line; false when the rest of the line holds none.
    bool takeRow(TextRow *row)
    {
        if (m_pos >= m_line.size())
            return false;
        if (m_spec.layout == TextTableSpec::Layout::Delimited)
            return m_delimited.take(m_line, &m_pos, m_lineNumber, row);
        QStringView line(m_line);
        m_pos = m_line.size();
        if (line.endsWith(u'\n'))
            line.chop(1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            return false;
        if (row) {
            row->cells = fixedWidthFields(line, m_spec.widths);
            row->badByte = codec::firstMarkedGbkByte(line);
            row->badLine = m_lineNumber;
        }
        return true;
    }

    // The row's cells, a marked byte shown as U+FFFD and named as the row's problem.
    void give(TextRow &row, QStringList &cells)
    {
        if (row.badByte >= 0) {
            setRowProblem(QStringLiteral("文件第 %1 行有不是 GBK 编码的字节 0x%2")
                              .arg(row.badLine)
                              .arg(QString::number(row.badByte, 16).toUpper()));
            for (QString &cell : row.cells) {
                if (codec::firstMarkedGbkByte(cell) < 0)
                    continue; // touched, a null cell would become an empty one
                for (QChar &ch : cell)
                    if (codec::markedGbkByte(ch.unicode()) >= 0)
                        ch = QChar::ReplacementCharacter;
            }
        }
        cells = std::move(row.cells);
        cells.resize(m_spec.names.size());
    }

    TextTableSpec m_spec;
    QFile m_file;
    QString m_name;
    bool m_headingGiven = false;
    bool m_ended = false;
    qint64 m_lineNumber = 0; // of the line in m_line, from 1
    QString m_line; // the line read last, its rows taken up to m_pos
    qsizetype m_pos = 0;
    DelimitedRows m_delimited { u',', 0 };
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
