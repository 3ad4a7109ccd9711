// Prints every record of an ISO 2709 file as lines (leader, then one line per
// field), the way reference dump tools print them, so the outputs compare with
// diff. Damaged records go to standard error with their byte offset.
//
//   marcdump [-f gbk|utf-8] [-t gbk|utf-8] [-n] FILE|-
//     -f  the file's encoding (default gbk)
//     -t  the output's encoding (default utf-8)
//     -n  hold records as GBK bytes instead of Unicode text, as the program does
//     -   read standard input
// The file is read in blocks, so memory stays bounded whatever its size.

#include "foundation/LibDb.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"
#include "platform/Codec.h"

#include <QFile>
#include <QStringEncoder>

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
    // Records are cut from a window of the file: a record is taken once a whole
    // record's worth of bytes follows it (or the file has ended), so that the
    // splitter sees the same bytes as it would in the whole file.
    constexpr qsizetype kBlock = 1 << 20;
    constexpr qsizetype kLookahead = 100000;
    QByteArray window;
    qint64 windowStart = 0;
    bool atEnd = false;
    int damaged = 0;
    MarcRecord rec;
    constexpr qsizetype kOutBlock = 1 << 20;
    QByteArray out;
    out.reserve(kOutBlock + (1 << 18));
    QStringEncoder utf8(QStringEncoder::Utf8);
    while (!atEnd || !window.isEmpty()) {
        if (!atEnd) {
            // Read straight into the window's end: no block copied twice.
            const qsizetype had = window.size();
            window.resize(had + kBlock);
            const qint64 got = file.read(window.data() + had, kBlock);
            window.resize(had + qMax<qint64>(got, 0));
            atEnd = got <= 0;
            if (!atEnd && window.size() < kLookahead + kBlock / 2)
                continue;
        }
        IsoRecordSplitter split(window);
        QByteArrayView record;
        qsizetype offset = 0;
        qsizetype used = 0;
        while (split.next(record, offset)) {
            const qsizetype end = offset + record.size();
            if (!atEnd && end + kLookahead > window.size())
                break;
            used = end;
            QString problem;
            if (intIsoBytesToMarc(record, encoding, rec, &problem) != 0) {
                std::fprintf(stderr, "record at byte %lld: %s\n",
                    static_cast<long long>(windowStart + offset), qPrintable(problem));
                ++damaged;
                continue;
            }
            const QString text = strFileRecordToLines(record, rec);
            if (output == IsoEncoding::Utf8) {
                // Encoded straight into the output buffer, written out a megabyte at a time.
                const qsizetype had = out.size();
                out.resize(had + 3 * text.size());
                char *end = utf8.appendToBuffer(out.data() + had, text);
                out.resize(end - out.constData());
            } else {
                out.append(codec::toGbk(text));
            }
            if (out.size() >= kOutBlock) {
                std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
                out.clear();
            }
        }
        if (atEnd)
            break;
        window.remove(0, used);
        windowStart += used;
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return damaged ? 3 : 0;
}
