/*
 * Writes a one-sheet .xlsx workbook while its rows are still being produced. SheetRows turns cells
 * into XML, take() hands that XML over in pieces, and StreamedBook passes them through a bounded
 * queue to a thread that deflates them into a zip archive. The sheet's extent must be known at the
 * start, because it precedes the rows, while the number formats are needed only at finish. A
 * failure on the thread stops the queue, which makes add() return false, and finish() then gives
 * the reason as text.
 */
#include "platform/XlsxWriter.h"

#include "platform/FileWrite.h"

#include <QDateTime>
#include <QFile>

#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace xlsx {

// Column letters count in base 26 without a zero digit, hence the c - 1 in both steps. Column 25
// gives Z; column 26 starts with c = 27, yields A, goes on with c = 1 and yields A again, so AA.
QByteArray columnName(int col)
{
    QByteArray name;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        name.prepend(char('A' + (c - 1) % 26));
    return name;
}

namespace {

    // The sheet's XML is compressed at zlib's fastest level: a long list's sheet is large and
    // alike from row to row, and the fastest level still packs it to a tenth or so.
    constexpr int kLevel = 1;
    // Packed bytes are gathered up to 256 KiB before a write call is made.
    constexpr qsizetype kWriteBytes = 1 << 18;

    bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // The text of an XML element: markup characters as entities, control characters other
    // than tab and line feed as _xHHHH_, which is how a workbook spells them.
    void appendEscaped(QByteArray &out, const QByteArray &utf8)
    {
        const char *p = utf8.constData();
        const char *end = p + utf8.size();
        const char *plain = p;
        for (; p < end; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // Bytes from 0x80 up are greater than '>' and pass here, so multi-byte UTF-8 sequences
            // are copied unchanged.
            if (c > '>' || (c >= ' ' && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n')
                continue;
            // Everything since the last special character is copied in one go; plain then points
            // behind the character being replaced.
            out.append(plain, p - plain);
            plain = p + 1;
            if (c == '&')
                out.append("&amp;");
            else if (c == '<')
                out.append("&lt;");
            else if (c == '>')
                out.append("&gt;");
            else {
                // "_x000D_" is seven characters, which with the closing zero fills the array
                // exactly.
                char code[8];
                std::snprintf(code, sizeof code, "_x%04X_", unsigned(c));
                out.append(code);
            }
        }
        out.append(plain, end - plain);
    }

    // little-endian fields of the archive's headers
    void put16(QByteArray &out, quint32 v)
    {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    }
    void put32(QByteArray &out, quint32 v)
    {
        put16(out, v & 0xffff);
        put16(out, v >> 16);
    }

} // namespace

// Row numbers start at 1 and advance even when the row stays empty. No XML is written yet:
// reference() opens the row element at the first cell, so a row without cells leaves nothing in
// the sheet but still keeps its number.
bool SheetRows::beginRow()
{
    if (m_row >= kMaxRows)
        return false;
    ++m_row;
    m_rowOpen = false;
    return true;
}

// Leaves the cell's start tag open after the r attribute, so that the caller can add its type or
// style and close the tag. Column 2 in row 5 gives r="C5".
void SheetRows::reference(int col)
{
    if (!m_rowOpen) {
        m_xml.append("<row r=\"");
        m_xml.append(QByteArray::number(m_row));
        m_xml.append("\">");
        m_rowOpen = true;
    }
    m_xml.append("<c r=\"");
    m_xml.append(columnName(col));
    m_xml.append(QByteArray::number(m_row));
    m_xml.append('"');
}

// An empty text succeeds without writing a cell. The limits are checked before reference() touches
// the XML, so a refused text leaves no half-written cell behind.
bool SheetRows::text(int col, QStringView text)
{
    if (text.isEmpty())
        return true;
    if (col >= kMaxColumns || text.size() > kMaxTextChars)
        return false;
    m_utf8 = text.toUtf8();
    reference(col);
    // XML readers may drop blanks at the ends of a text unless xml:space says to keep them. The
    // text is not empty here, so front() and back() are valid.
    const bool keepBlanks = isSpace(m_utf8.front()) || isSpace(m_utf8.back());
    m_xml.append(keepBlanks ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
    appendEscaped(m_xml, m_utf8);
    m_xml.append("</t></is></c>");
    return true;
}

// The value is stored with up to 16 significant digits whatever decimals says; decimals only picks
// the cell style that rounds it for display.
bool SheetRows::number(int col, double value, int decimals)
{
    if (col >= kMaxColumns)
        return false;
    reference(col);
    m_xml.append(" s=\"");
    m_xml.append(QByteArray::number(style(decimals)));
    m_xml.append("\"><v>");
    // as C's %.16G writes it
    char digits[32];
    // to_chars ignores the locale, so the decimal separator is a point everywhere. It writes a
    // lower-case exponent, which the loop raises: 1e+20 becomes 1E+20.
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16);
    for (char *p = digits; p < written.ptr; ++p)
        if (*p == 'e')
            *p = 'E';
    m_xml.append(digits, written.ptr - digits);
    m_xml.append("</v></c>");
    return true;
}

void SheetRows::endRow()
{
    if (m_rowOpen)
        m_xml.append("</row>");
    m_rowOpen = false;
}

// Hands over the XML gathered so far and leaves the row number and the list of formats as they
// are, so the next piece continues the same sheet. The new buffer gets the old one's capacity at
// once, which spares it growing step by step.
QByteArray SheetRows::take()
{
    QByteArray out;
    out.swap(m_xml);
    m_xml.reserve(out.capacity());
    return out;
}

// Returns the index of the cell style for this number of decimals, adding it on first use. Index 0
// is the default style, so the first format gets 1: asking for 2, 0 and 2 decimals in turn gives
// 1, 2 and 1. styles() must receive the formats in this same order, or cells would point at the
// wrong style.
int SheetRows::style(int decimals)
{
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i] == decimals)
            return int(i) + 1;
    m_formats.push_back(decimals);
    return int(m_formats.size());
}

namespace {

    // lastRow counts from 1 and lastColumn from 0: 10 and 2 give A1:C10. With no rows the extent
    // still names row 1, as there is no row 0.
    QByteArray sheetStart(int lastRow, int lastColumn)
    {
        QByteArray extent = "A1";
        if (lastRow > 1 || lastColumn > 0)
            extent += ':' + columnName(lastColumn) + QByteArray::number(qMax(lastRow, 1));
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<dimension ref=\""
            + extent
            + "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
              "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    }

    const char kSheetEnd[] = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                             "header=\"0.3\" footer=\"0.3\"/></worksheet>";

    // The part names must match the member names Writer gives the archive, apart from the leading
    // slash.
    const char kContentTypes[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "</Types>";

    const char kPackageRels[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>";

    // The sheet's r:id has to equal the Id in kWorkbookRels whose target is the sheet.
    const char kWorkbook[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/>"
          "</bookViews><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
          "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";

    const char kWorkbookRels[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>";

    // Number formats "0", "0.0", "0.00", ... as custom formats from 164 on, a cell style each
    // after the default one.
    QByteArray styles(const std::vector<int> &formats)
    {
        QByteArray numFmts, xfs;
        for (size_t i = 0; i < formats.size(); ++i) {
            const QByteArray id = QByteArray::number(164 + qsizetype(i));
            // Two decimals give "0.00"; zero gives "0" without a point.
            const QByteArray code = formats[i] > 0 ? "0." + QByteArray(formats[i], '0') : QByteArray("0");
            numFmts += "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + code + "\"/>";
            xfs += "<xf numFmtId=\"" + id + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
        }
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        if (!formats.empty())
            out += "<numFmts count=\"" + QByteArray::number(qsizetype(formats.size())) + "\">" + numFmts + "</numFmts>";
        // Spreadsheet programs reserve the first two fills, so both are listed although no cell
        // style uses the second.
        out += "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
               "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
               "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
               "<cellXfs count=\""
            + QByteArray::number(qsizetype(formats.size()) + 1)
            + "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" + xfs
            + "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
              "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
        return out;
    }

    // A zip archive written front to back: each member's local header, its deflated bytes
    // (a streamed member followed by its sizes), then the directory. The plain zip format
    // holds members and offsets below 4 GiB, which a sheet of a million rows stays under.
    class ZipFile
    {
    public:
        explicit ZipFile(int fd)
            : m_fd(fd)
        {
            const QDateTime now = QDateTime::currentDateTime();
            const QDate d = now.date();
            const QTime t = now.time();
            // Zip dates pack the years since 1980, the month and the day into 7, 4 and 5 bits: 5
            // March 2024 is 44 << 9 | 3 << 5 | 5 = 22629. Times hold seconds in steps of two,
            // which fits 5 bits.
            m_dosDate = quint32(((qMax(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
            m_dosTime = quint32((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
            // Null allocator fields make zlib use its own allocation functions.
            std::memset(&m_stream, 0, sizeof m_stream);
        }
        ~ZipFile()
        {
            if (m_deflating)
                deflateEnd(&m_stream);
        }

        bool ok() const { return m_error == 0 && !m_tooLarge; }
        int error() const { return m_error; }
        bool tooLarge() const { return m_tooLarge; }

        void whole(const char *name, QByteArrayView bytes)
        {
            begin(name);
            more(bytes);
            end();
        }
        // a member whose bytes come in pieces
        void begin(const char *name)
        {
            if (!ok())
                return;
            // The offset is noted before the header is output, since the directory must point at
            // the header's first byte.
            Member m { name, 0, 0, 0, m_offset };
            QByteArray header;
            put32(header, 0x04034b50);
            put16(header, 20);
            put16(header, 1 << 3); // sizes follow the data
            put16(header, Z_DEFLATED);
            put16(header, m_dosTime);
            put16(header, m_dosDate);
            // Check sum, packed size and full size are unknown at this point and stay zero; end()
            // writes them behind the data.
            put32(header, 0);
            put32(header, 0);
            put32(header, 0);
            put16(header, quint32(m.name.size()));
            put16(header, 0);
            header += m.name;
            m_members.push_back(m);
            // The negative window size asks for raw deflate data, without the zlib header and
            // trailer that a zip member must not have.
            if (deflateInit2(&m_stream, kLevel, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
                m_error = ENOMEM;
                return;
            }
            m_deflating = true;
            output(header);
        }
        void more(QByteArrayView bytes)
        {
            // (zlib starts the check sum again when given no bytes)
            if (!ok() || bytes.isEmpty())
                return;
            Member &m = m_members.back();
            m.crc = quint32(crc32_z(m.crc, reinterpret_cast<const Bytef *>(bytes.data()), size_t(bytes.size())));
            m.size += quint64(bytes.size());
            // avail_in is an unsigned int, so a single piece has to stay below 4 GiB.
            pump(bytes, Z_NO_FLUSH);
        }
        void end()
        {
            if (!ok())
                return;
            // Makes zlib give out everything it still holds and close the deflate stream; before
            // this the packed size is not final.
            pump({}, Z_FINISH);
            deflateEnd(&m_stream);
            m_deflating = false;
            Member &m = m_members.back();
            // The distance from the member's start still includes its local header, 30 bytes plus
            // the name, which the next line takes off: 41 bytes for "_rels/.rels". This has to
            // happen before the sizes are output, because output() moves m_offset.
            m.packed = m_offset - m.offset;
            m.packed -= 30 + quint64(m.name.size());
            // The size fields have 32 bits, so a larger member is refused instead of being written
            // with truncated sizes.
            if (m.size > 0xffffffffu || m.packed > 0xffffffffu) {
                m_tooLarge = true;
                return;
            }
            QByteArray sizes;
            put32(sizes, 0x08074b50);
            put32(sizes, m.crc);
            put32(sizes, quint32(m.packed));
            put32(sizes, quint32(m.size));
            output(sizes);
        }
        // the directory, then every byte to the file
        void close()
        {
            if (!ok())
                return;
            // The directory begins where the last member ended, and the closing record needs that
            // position.
            const quint64 start = m_offset;
            QByteArray dir;
            for (const Member &m : m_members) {
                put32(dir, 0x02014b50);
                put16(dir, 20);
                put16(dir, 20);
                put16(dir, 1 << 3);
                put16(dir, Z_DEFLATED);
                put16(dir, m_dosTime);
                put16(dir, m_dosDate);
                put32(dir, m.crc);
                put32(dir, quint32(m.packed));
                put32(dir, quint32(m.size));
                put16(dir, quint32(m.name.size()));
                put32(dir, 0); // no extra field, no comment
                put32(dir, 0); // disk 0, no internal attributes
                put32(dir, 0); // no external attributes
                put32(dir, quint32(m.offset));
                dir += m.name;
            }
            // Each member starts before the directory does, so this check also covers the 32-bit
            // offsets stored in the entries.
            if (start + quint64(dir.size()) > 0xffffffffu) {
                m_tooLarge = true;
                return;
            }
            put32(dir, 0x06054b50);
            put32(dir, 0);
            put16(dir, quint32(m_members.size()));
            put16(dir, quint32(m_members.size()));
            // The 12 bytes are the part of the closing record already appended: signature 4, disk
            // numbers 4, two member counts 4.
            put32(dir, quint32(dir.size() - 12)); // the directory, before this record
            put32(dir, quint32(start));
            put16(dir, 0);
            output(dir);
            flush();
        }

    private:
        struct Member
        {
            QByteArray name;
            quint32 crc;
            quint64 size;
            quint64 packed;
            quint64 offset;
        };

        // Runs deflate until it leaves room in the output array, which shows that it has taken all
        // input and has nothing more to give for this flush mode.
        void pump(QByteArrayView bytes, int flush)
        {
            m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
            m_stream.avail_in = uInt(bytes.size());
            char out[1 << 16];
            do {
                m_stream.next_out = reinterpret_cast<Bytef *>(out);
                m_stream.avail_out = sizeof out;
                const int status = deflate(&m_stream, flush);
                // Z_BUF_ERROR is not a failure here: it arises when the previous round filled the
                // array exactly and nothing was left to do.
                if (status == Z_STREAM_ERROR) {
                    m_error = EIO;
                    return;
                }
                output(QByteArrayView(out, qsizetype(sizeof out - m_stream.avail_out)));
            } while (m_stream.avail_out == 0);
        }
        // m_offset counts bytes as they enter the buffer, not as they reach the file, so member
        // offsets are right while data is still waiting.
        void output(QByteArrayView bytes)
        {
            m_buffer.append(bytes);
            m_offset += quint64(bytes.size());
            if (m_buffer.size() >= kWriteBytes)
                flush();
        }
        void flush()
        {
            const char *p = m_buffer.constData();
            qsizetype left = m_buffer.size();
            while (left > 0 && m_error == 0) {
                // write may take only part of the buffer or be interrupted by a signal; the loop
                // goes on with the rest in both cases.
                const ssize_t n = ::write(m_fd, p, size_t(left));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    m_error = n < 0 ? errno : EIO;
                    break;
                }
                p += n;
                left -= n;
            }
            // The buffer is emptied after an error as well, so it does not keep growing.
            m_buffer.clear();
        }

        int m_fd;
        int m_error = 0;
        bool m_tooLarge = false;
        quint64 m_offset = 0;
        quint32 m_dosDate = 0;
        quint32 m_dosTime = 0;
        QByteArray m_buffer;
        std::vector<Member> m_members;
        // zlib's internal state points back to this struct, so it must stay at the same address
        // between begin and end.
        z_stream m_stream;
        bool m_deflating = false;
    };

    // Pieces of the sheet on their way to the thread that compresses them; only a few wait,
    // so a long list's XML is never held whole.
    class PieceQueue
    {
    public:
        // false once the writer has stopped
        bool push(QByteArray piece)
        {
            std::unique_lock lock(m_mutex);
            // Blocks the producer while four pieces wait; stop() must wake it too, or it would
            // wait forever for a thread that has gone.
            m_changed.wait(lock, [&] { return m_stopped || m_pieces.size() < kWaiting; });
            if (m_stopped)
                return false;
            m_pieces.push_back(std::move(piece));
            m_changed.notify_all();
            return true;
        }
        void finish()
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
            m_changed.notify_all();
        }
        // false when every piece is taken and no more come
        bool pop(QByteArray &piece)
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_finished || m_stopped || !m_pieces.empty(); });
            // After finish() the remaining pieces are still handed out, and only an empty queue
            // ends the loop.
            if (m_stopped || m_pieces.empty())
                return false;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            m_changed.notify_all();
            return true;
        }
        void stop()
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_changed.notify_all();
        }

    private:
        static constexpr size_t kWaiting = 4;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        std::deque<QByteArray> m_pieces;
        bool m_finished = false;
        bool m_stopped = false;
    };

} // namespace

// Owns the file descriptor, the archive and the compressing thread. While the thread runs it alone
// uses m_zip; the constructor writes before starting it and finish() only after joining it, so the
// archive needs no lock.
class StreamedBook::Writer
{
public:
    Writer(const QString &file, const QString &named, int lastRow, int lastColumn)
        : m_named(named)
        , m_fd(::open(QFile::encodeName(file).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC))
        , m_openError(m_fd < 0 ? errno : 0)
        , m_zip(m_fd)
    {
        if (m_fd < 0)
            return;
        m_zip.whole("[Content_Types].xml", kContentTypes);
        m_zip.whole("_rels/.rels", kPackageRels);
        m_zip.whole("xl/workbook.xml", kWorkbook);
        m_zip.whole("xl/_rels/workbook.xml.rels", kWorkbookRels);
        m_zip.begin("xl/worksheets/sheet1.xml");
        // The sheet's member stays open from here until finish(), so no other member can be
        // written in between.
        m_zip.more(sheetStart(lastRow, lastColumn));
        m_thread = std::thread([this] {
            QByteArray piece;
            while (m_queue.pop(piece)) {
                m_zip.more(piece);
                if (!m_zip.ok()) {
                    // Releases a producer blocked in push() and makes later calls to add() return
                    // false.
                    m_queue.stop();
                    return;
                }
            }
        });
    }
    ~Writer()
    {
        // The thread must be joined before the descriptor is closed, as it may still be writing to
        // it; destroying a joinable std::thread would also end the program.
        stopThread();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool add(QByteArray xml) { return m_fd >= 0 && m_thread.joinable() && m_queue.push(std::move(xml)); }

    QString finish(const std::vector<int> &formats)
    {
        if (m_fd < 0)
            return failure(m_openError);
        // Waits until all queued pieces are compressed, so that the sheet's closing tags come
        // after the last row.
        stopThread();
        m_zip.more(kSheetEnd);
        m_zip.end();
        // Written last because the list of formats is complete only when all rows have been
        // produced.
        m_zip.whole("xl/styles.xml", styles(formats));
        m_zip.close();
        // Some file systems report a failed write only on close, so its result counts as well.
        // Setting m_fd to -1 keeps the destructor from closing it again.
        const int closed = ::close(m_fd) == 0 ? 0 : errno;
        m_fd = -1;
        // Asked before ok(), which is false in this case too but has no error number to explain
        // it.
        if (m_zip.tooLarge())
            return QStringLiteral("工作簿超过 4 GB，无法写入 %1").arg(m_named);
        if (!m_zip.ok())
            return failure(m_zip.error());
        if (closed != 0)
            return failure(closed);
        return {};
    }

    void abandon()
    {
        // Stopping before joining drops the waiting pieces; stopThread() alone would first
        // compress them all.
        m_queue.stop();
        stopThread();
    }

private:
    void stopThread()
    {
        if (!m_thread.joinable())
            return;
        m_queue.finish();
        m_thread.join();
    }
    QString failure(int error) const
    {
        return filewrite::knownCause(error) ? filewrite::failureText(m_named, error)
                                            : QStringLiteral("无法写入文件 %1").arg(m_named);
    }

    QString m_named;
    int m_fd;
    int m_openError;
    ZipFile m_zip;
    PieceQueue m_queue;
    std::thread m_thread;
};

StreamedBook::StreamedBook(const QString &file, const QString &named, int lastRow, int lastColumn)
    : m_writer(std::make_unique<Writer>(file, named, lastRow, lastColumn))
{
}

// Defined here, where Writer is a complete type, as unique_ptr needs that to delete it.
StreamedBook::~StreamedBook() = default;

// May block while the queue is full. False means that no further rows are taken; finish() has the
// reason for a failed write.
bool StreamedBook::add(QByteArray rowsXml)
{
    return m_writer->add(std::move(rowsXml));
}

// An empty string means success. The formats are those style() numbered while the rows were
// written.
QString StreamedBook::finish(const std::vector<int> &formats)
{
    return m_writer->finish(formats);
}

void StreamedBook::abandon()
{
    m_writer->abandon();
}

} // namespace xlsx
