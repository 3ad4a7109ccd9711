// Prints every record of an ISO 2709 file as lines (leader, then one line per
// field), the way reference dump tools print them, so the outputs compare with
// diff. Damaged records go to standard error with their byte offset.
//
//   marcdump [-f gbk|utf-8] [-t gbk|utf-8] [-w] FILE
//     -f  the file's encoding (default gbk)
//     -t  the output's encoding (default utf-8)
//     -w  hold records in wide mode (Unicode data area) instead of GBK bytes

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
    for (int i = 1; i < argc; ++i) {
        const bool from = std::strcmp(argv[i], "-f") == 0;
        if ((from || std::strcmp(argv[i], "-t") == 0) && i + 1 < argc) {
            if (!encodingOf(argv[++i], from ? encoding : output)) {
                std::fprintf(stderr, "unknown encoding %s\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "-w") == 0) {
            g_blnWideMarc = true;
        } else {
            path = argv[i];
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: %s [-f gbk|utf-8] [-t gbk|utf-8] [-w] FILE\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open\n", path);
        return 1;
    }
    // Mapped rather than read: a dump of a large file need not copy it first.
    QByteArray copy;
    QByteArrayView bytes;
    if (const uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArrayView(mapped, file.size());
    } else {
        copy = file.readAll();
        bytes = copy;
    }
    IsoRecordSplitter split(bytes);
    QByteArrayView record;
    qsizetype offset = 0;
    int damaged = 0;
    MarcRecord rec;
    while (split.next(record, offset)) {
        QString problem;
        if (intIsoBytesToMarc(record, encoding, rec, &problem) != 0) {
            std::fprintf(
                stderr, "record at byte %lld: %s\n", static_cast<long long>(offset), qPrintable(problem));
            ++damaged;
            continue;
        }
        const QString text = strFileRecordToLines(record, rec);
        const QByteArray lines = output == IsoEncoding::Utf8 ? text.toUtf8() : codec::toGbk(text);
        std::fwrite(lines.constData(), 1, size_t(lines.size()), stdout);
    }
    return damaged ? 3 : 0;
}
