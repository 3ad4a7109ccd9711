// Prints every record of an ISO 2709 file as lines (leader, then one line per
// field), the way reference dump tools print them, so the outputs compare with
// diff. Damaged records go to standard error with their byte offset.
//
//   marcdump [-f gbk|utf-8] [-t gbk|utf-8] [-n] FILE|-
//     -f  the file's encoding (default gbk)
//     -t  the output's encoding (default utf-8)
//     -n  hold records as GBK bytes instead of Unicode text, as the program once did
//     -   read standard input
// The file is read in blocks into one buffer, so memory stays bounded whatever its size.

#include "foundation/LibDb.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"
#include "platform/Codec.h"

#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

bool encodingOf(const char *name, IsoEncoding &encoding)
{
    const QByteArray e = QByteArray(name).toLower();
    if (e == "utf-8" || e == "utf8")
        encoding = IsoEncoding::Utf8;
    else if (e == "gbk")
        encoding = IsoEncoding::Gbk;
    else
        return false;
    return true;
}

// Parses records and prints them, each into one reused record, the output written
// out in blocks small enough to stay in the processor's cache.
class Printer
{
public:
    Printer(IsoEncoding encoding, IsoEncoding output)
        : m_encoding(encoding)
        , m_output(output)
    {
        m_out.reserve(2 * kOutBlock + 3 * 100000);
    }
    ~Printer() { flush(); }

    void print(QByteArrayView record, qint64 offset)
    {
        QString problem;
        if (intIsoBytesToMarc(record, m_encoding, m_rec, &problem) != 0) {
            std::fprintf(
                stderr, "record at byte %lld: %s\n", static_cast<long long>(offset), qPrintable(problem));
            ++m_damaged;
            return;
        }
        if (m_output == IsoEncoding::Utf8)
            appendFileRecordLinesUtf8(m_out, record, m_rec);
        else
            m_out.append(codec::toGbk(strFileRecordToLines(record, m_rec)));
        if (m_out.size() >= kOutBlock)
            flush();
    }

    int damaged() const { return m_damaged; }

private:
    static constexpr qsizetype kOutBlock = 1 << 16;

    void flush()
    {
        std::fwrite(m_out.constData(), 1, size_t(m_out.size()), stdout);
        m_out.clear();
    }

    IsoEncoding m_encoding;
    IsoEncoding m_output;
    MarcRecord m_rec;
    QByteArray m_out;
    int m_damaged = 0;
};

// Whether a record that the splitter cut is the one its leader's length gives, ending
// in a record terminator: the splitter then looked at no byte after it.
bool cutByLength(QByteArrayView record)
{
    if (record.size() < 5 || record.back() != '\x1D')
        return false;
    qint64 length = 0;
    for (int i = 0; i < 5; ++i) {
        if (record[i] < '0' || record[i] > '9')
            return false;
        length = length * 10 + (record[i] - '0');
    }
    return length == record.size();
}

// Records are cut from a window of the file, read a block at a time into one buffer
// small enough to stay in the processor's cache. A record the splitter cut by its
// length is taken once it is in the window; any other once a whole record's worth of
// bytes follows it (or the file has ended), so that the splitter sees the same bytes
// as it would in the whole file.
void printFile(QFile &file, Printer &printer)
{
    constexpr qsizetype kBlock = 1 << 17;
    constexpr qsizetype kLookahead = 100000;
    QByteArray window;
    window.reserve(kBlock + 2 * kLookahead);
    qint64 windowStart = 0;
    bool atEnd = false;
    while (!atEnd || !window.isEmpty()) {
        if (!atEnd) {
            // Read straight into the window's end: no block copied twice.
            const qsizetype had = window.size();
            window.resize(had + kBlock);
            const qint64 got = file.read(window.data() + had, kBlock);
            window.resize(had + qMax<qint64>(got, 0));
            atEnd = got <= 0;
        }
        IsoRecordSplitter split(window);
        QByteArrayView record;
        qsizetype offset = 0;
        qsizetype used = 0;
        while (split.next(record, offset)) {
            const qsizetype end = offset + record.size();
            if (!atEnd && (end + kLookahead > window.size() && !cutByLength(record)))
                break;
            used = end;
            printer.print(record, windowStart + offset);
        }
        if (atEnd)
            break;
        // The rest moves to the front within the buffer: no new buffer for each block.
        std::memmove(window.data(), window.constData() + used, size_t(window.size() - used));
        window.resize(window.size() - used);
        windowStart += used;
    }
}

} // namespace

int main(int argc, char **argv)
{
    IsoEncoding encoding = IsoEncoding::Gbk;
    IsoEncoding output = IsoEncoding::Utf8;
    const char *path = nullptr;
    bool wide = true;
    for (int i = 1; i < argc; ++i) {
        const bool from = std::strcmp(argv[i], "-f") == 0;
        if ((from || std::strcmp(argv[i], "-t") == 0) && i + 1 < argc) {
            if (!encodingOf(argv[++i], from ? encoding : output)) {
                std::fprintf(stderr, "unknown encoding %s\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "-n") == 0) {
            wide = false;
        } else {
            path = argv[i];
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: %s [-f gbk|utf-8] [-t gbk|utf-8] [-n] FILE|-\n", argv[0]);
        return 2;
    }
    g_blnWideMarc = wide;
    QFile file;
    const bool opened = std::strcmp(path, "-") == 0
        ? file.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)
        : (file.setFileName(QString::fromLocal8Bit(path)),
            file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    if (!opened) {
        std::fprintf(stderr, "%s: cannot open\n", path);
        return 1;
    }
    int damaged = 0;
    {
        Printer printer(encoding, output);
        printFile(file, printer);
        damaged = printer.damaged();
    }
    return damaged ? 3 : 0;
}
