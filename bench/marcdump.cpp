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
        ? file.open(stdin, QIODevice::ReadOnly)
        : (file.setFileName(QString::fromLocal8Bit(path)), file.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "%s: cannot open\n", path);
        return 1;
    }
    // Records are cut from a window of the file: a record is taken once a whole
    // record's worth of bytes follows it (or the file has ended), so that the
    // splitter sees the same bytes as it would in the whole file.
    constexpr qsizetype kBlock = 4 << 20;
    constexpr qsizetype kLookahead = 100000;
    QByteArray window;
    qint64 windowStart = 0;
    bool atEnd = false;
    int damaged = 0;
    MarcRecord rec;
    while (!atEnd || !window.isEmpty()) {
        if (!atEnd) {
            const QByteArray block = file.read(kBlock);
            atEnd = block.isEmpty();
            window.append(block);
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
            const QByteArray lines = output == IsoEncoding::Utf8 ? text.toUtf8() : codec::toGbk(text);
            std::fwrite(lines.constData(), 1, size_t(lines.size()), stdout);
        }
        if (atEnd)
            break;
        window.remove(0, used);
        windowStart += used;
    }
    return damaged ? 3 : 0;
}
