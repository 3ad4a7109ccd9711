// Prints every record of an ISO 2709 file as lines (leader, then one line per
// field), the way reference dump tools print them, so the outputs compare with
// diff. Damaged records go to standard error with their byte offset.
//
//   marcdump [-f gbk|utf-8] [-w] FILE
//     -f  the file's encoding (default gbk); output is always UTF-8
//     -w  hold records in wide mode (Unicode data area) instead of GBK bytes

#include "foundation/LibDb.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"

#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    IsoEncoding encoding = IsoEncoding::Gbk;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
            const QByteArray e = QByteArray(argv[++i]).toLower();
            if (e == "utf-8" || e == "utf8") {
                encoding = IsoEncoding::Utf8;
            } else if (e != "gbk") {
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
        std::fprintf(stderr, "usage: %s [-f gbk|utf-8] [-w] FILE\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open\n", path);
        return 1;
    }
    const QByteArray bytes = file.readAll();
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
        // The leader as the file has it: in memory the record length counts GBK bytes.
        const QByteArray lines = (QString::fromLatin1(record.first(5)) + strMarcToLines(rec).mid(5)).toUtf8();
        std::fwrite(lines.constData(), 1, size_t(lines.size()), stdout);
    }
    return damaged ? 3 : 0;
}
