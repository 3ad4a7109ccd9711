/*
 * Builds a BIFF8 workbook in memory and wraps it in an OLE compound file. Each sheet's cells
 * become a substream first, because writing them collects the strings that the workbook-wide part
 * must hold. That part is then written with blank sheet positions, which are filled in as the
 * substreams are appended. The finished stream is cut into sectors and followed by a directory
 * sector and the sector table, with a header in front that points at both. A failure travels up as
 * an empty byte array with the reason in *error.
 */
#include "support/XlsFileWriter.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cstring>

namespace xlsfile {
namespace {

    constexpr int kSector = 512;
    // A table sector holds 128 entries of four bytes, so 109 of them reach 109 * 128 = 13952
    // sectors, or 7143424 bytes.
    constexpr int kHeaderFatSlots = 109; // sector table sectors the header itself lists
    constexpr quint32 kFreeSector = 0xFFFFFFFFu;
    constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
    constexpr quint32 kFatSector = 0xFFFFFFFDu;
    constexpr quint32 kNoStream = 0xFFFFFFFFu;
    constexpr int kMiniStreamCutoff = 4096; // a shorter stream would go to the mini stream
    // Limit for a record's body; the four bytes of type and length in front of it are not counted.
    constexpr int kMaxRecordBody = 8224;
    constexpr int kCellXf = 15; // the first cell format after the 15 style formats

    enum : quint16 {
        kBof = 0x0809,
        kEof = 0x000A,
        kCodePage = 0x0042,
        kFont = 0x0031,
        kXf = 0x00E0,
        kBoundSheet = 0x0085,
        kSst = 0x00FC,
        kContinue = 0x003C,
        kWriteAccess = 0x005C,
        kDimensions = 0x0200,
        kLabelSst = 0x00FD,
        kNumber = 0x0203,
    };

    // The file is little-endian, so the put functions convert explicitly and give the same bytes
    // on any host.
    void put16(QByteArray &out, quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void put32(QByteArray &out, quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    void putDouble(QByteArray &out, double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        out.append(b, 8);
    }
    // Overwrites four bytes that are already in out; the caller keeps at + 4 within its size.
    void set32(QByteArray &out, qsizetype at, quint32 v)
    {
        qToLittleEndian(v, out.data() + at);
    }

    // The length field has 16 bits and nothing is split here, so a body that may grow long has to
    // be divided by the caller, as sharedStrings does.
    void record(QByteArray &out, quint16 type, const QByteArray &body)
    {
        put16(out, type);
        put16(out, quint16(body.size()));
        out.append(body);
    }

    // characters as two bytes each, the flags byte saying so
    QByteArray wideChars(const QString &text)
    {
        QByteArray out;
        for (const QChar ch : text)
            put16(out, ch.unicode());
        return out;
    }

    // Opens a substream; kind tells the workbook's globals (0x0005) from a worksheet (0x0010).
    QByteArray bof(quint16 kind)
    {
        QByteArray b;
        put16(b, 0x0600); // BIFF8
        put16(b, kind);
        put16(b, 0x0DBB);
        put16(b, 0x07CC);
        put32(b, 0x00000041);
        put32(b, 0x00000006);
        return b;
    }

    QByteArray font()
    {
        QByteArray b;
        put16(b, 200); // height in twentieths of a point
        put16(b, 0);
        put16(b, 0x7FFF); // automatic colour
        put16(b, 400); // normal weight
        put16(b, 0);
        b.append(char(0)); // underline
        b.append(char(0)); // family
        b.append(char(0)); // character set
        b.append(char(0));
        const QString name = QStringLiteral("Arial");
        b.append(char(name.size()));
        b.append(char(1));
        b.append(wideChars(name));
        return b;
    }

    QByteArray xf(bool style)
    {
        QByteArray b;
        put16(b, 0); // font
        put16(b, 0); // number format: General
        put16(b, style ? 0xFFF5 : 0x0001); // a style format, or a cell format of style 0
        put16(b, 0x0020);
        put16(b, 0);
        put32(b, 0);
        put32(b, 0);
        put16(b, 0x20C0);
        return b;
    }

    // The shared strings as one SST record and its CONTINUE records, no string split
    // between two records.
    void sharedStrings(QByteArray &out, const QStringList &strings, quint32 uses)
    {
        // The two counts open the first record only: how many cells use a string, then how many
        // different strings there are. Without any text the record still goes out, with both at 0.
        QByteArray body;
        put32(body, uses);
        put32(body, quint32(strings.size()));
        quint16 type = kSst;
        for (const QString &s : strings) {
            QByteArray item;
            put16(item, quint16(s.size()));
            item.append(char(1));
            item.append(wideChars(s));
            // A string takes 3 bytes and 2 for each character, at most 3 + 2 * 255 = 513, so one
            // that does not fit here always fits the empty record begun next.
            if (body.size() + item.size() > kMaxRecordBody) {
                record(out, type, body);
                body.clear();
                type = kContinue;
            }
            body.append(item);
        }
        record(out, type, body);
    }

    struct Cell
    {
        quint16 row;
        quint16 col;
        QVariant value;
    };

    // The sheet's substream, its text cells pointing into strings.
    QByteArray sheetStream(const Sheet &sheet, QStringList &strings, QHash<QString, quint32> &index,
        quint32 &uses, QString *error)
    {
        QByteArray out;
        record(out, kBof, bof(0x0010));
        quint32 rows = 0;
        quint16 cols = 0;
        // The extent ends at the last filled cell: a value at r = 4, c = 2 gives 5 rows and 3
        // columns, while nulls after it add nothing.
        for (qsizetype r = 0; r < sheet.rows.size(); ++r)
            for (qsizetype c = 0; c < sheet.rows[r].size(); ++c)
                if (!sheet.rows[r][c].isNull()) {
                    rows = quint32(r + 1);
                    cols = std::max(cols, quint16(c + 1));
                }
        // The row test takes the length of the list, so blank rows at its end count too, although
        // they do not count in rows.
        if (sheet.rows.size() > 65536 || cols > 256) {
            *error = QStringLiteral("%1: more cells than a sheet holds").arg(sheet.name);
            return {};
        }
        QByteArray dim;
        put32(dim, 0);
        // A claimed size changes this record alone; the cells below are written in full whatever
        // it says.
        put32(dim, sheet.claimedRows.value_or(rows));
        put16(dim, 0);
        put16(dim, sheet.claimedColumns.value_or(cols));
        put16(dim, 0);
        record(out, kDimensions, dim);
        for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
            for (qsizetype c = 0; c < sheet.rows[r].size(); ++c) {
                const QVariant &v = sheet.rows[r][c];
                if (v.isNull())
                    continue;
                QByteArray cell;
                put16(cell, quint16(r));
                put16(cell, quint16(c));
                put16(cell, kCellXf);
                if (v.typeId() == QMetaType::QString) {
                    const QString text = v.toString();
                    // This limit is what lets sharedStrings keep each string whole within one
                    // record.
                    if (text.size() > 255) {
                        *error = QStringLiteral("%1: a text of more than 255 characters").arg(sheet.name);
                        return {};
                    }
                    auto found = index.constFind(text);
                    if (found == index.cend()) {
                        // The string's number is its place in strings, so it is taken before the
                        // append makes the list longer.
                        found = index.insert(text, quint32(strings.size()));
                        strings.append(text);
                    }
                    // Three cells with the same text add 3 to uses but one entry to strings.
                    ++uses;
                    put32(cell, *found);
                    record(out, kLabelSst, cell);
                } else {
                    bool ok = false;
                    const double number = v.toDouble(&ok);
                    if (!ok) {
                        *error = QStringLiteral("%1: a cell neither text nor number").arg(sheet.name);
                        return {};
                    }
                    putDouble(cell, number);
                    record(out, kNumber, cell);
                }
            }
        }
        record(out, kEof, {});
        return out;
    }

    QByteArray workbookStream(const QList<Sheet> &sheets, QString *error)
    {
        // These are shared by all sheets, so a text that occurs in two of them is stored once.
        QStringList strings;
        QHash<QString, quint32> index;
        quint32 uses = 0;
        QList<QByteArray> streams;
        for (const Sheet &sheet : sheets) {
            streams.append(sheetStream(sheet, strings, index, uses, error));
            // Even a sheet without cells yields its opening, dimensions and closing records, so an
            // empty result can only mean a failure.
            if (streams.last().isEmpty())
                return {};
        }
        // The records up to the last format take 440 bytes; 32 blank records of 116 bytes each
        // then bring the globals to 4152, past the cutoff.
        QByteArray globals;
        record(globals, kBof, bof(0x0005));
        QByteArray codePage;
        put16(codePage, 1200); // UTF-16
        record(globals, kCodePage, codePage);
        record(globals, kFont, font());
        // Formats are numbered in the order written: the style formats take 0 to 14, and the cell
        // format after them gets the 15 that each cell names.
        for (int i = 0; i < kCellXf; ++i)
            record(globals, kXf, xf(true));
        record(globals, kXf, xf(false));
        // a stream shorter than the cutoff would live in the mini stream, which this writer
        // does not write
        while (globals.size() < kMiniStreamCutoff)
            record(globals, kWriteAccess, QByteArray(112, ' '));
        QList<qsizetype> positionAt;
        for (const Sheet &sheet : sheets) {
            // Noted before the record is added, so it marks the record's first byte.
            positionAt.append(globals.size());
            QByteArray b;
            put32(b, 0); // the sheet's position, set below
            b.append(char(0)); // visible
            b.append(char(0)); // worksheet
            b.append(char(sheet.name.size()));
            b.append(char(1));
            b.append(wideChars(sheet.name));
            record(globals, kBoundSheet, b);
        }
        sharedStrings(globals, strings, uses);
        record(globals, kEof, {});
        QByteArray stream = globals;
        for (qsizetype i = 0; i < streams.size(); ++i) {
            // The 4 steps over the record's type and length to the position field. The present
            // size of the stream is where this sheet will begin, so the position is set before the
            // append.
            set32(stream, positionAt[i] + 4, quint32(stream.size()));
            stream.append(streams[i]);
        }
        return stream;
    }

    // An entry takes 128 bytes, four to a sector. The name has a fixed 64 bytes, and its length
    // counts bytes with the closing zero: "Workbook" gives (8 + 1) * 2 = 18.
    QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
    {
        QByteArray e = wideChars(name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, kNoStream);
        put32(e, kNoStream);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0')); // class, state bits, times
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    }

} // namespace

QByteArray xlsFile(const QList<Sheet> &sheets, QString *error)
{
    const QByteArray stream = workbookStream(sheets, error);
    if (stream.isEmpty())
        return {};
    // Rounds up to whole sectors: 4152 bytes take 9.
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    // The table also describes the directory sector and itself, so its size is found by trial: 126
    // stream sectors need 128 entries and fit one table sector, while 127 need 129, and 130 once
    // the second table sector is counted.
    quint32 fatSectors = 1;
    while ((streamSectors + 1 + fatSectors) > fatSectors * (kSector / 4))
        ++fatSectors;
    if (fatSectors > kHeaderFatSlots) {
        *error = QStringLiteral("the workbook is too large for this writer");
        return {};
    }
    // The stream starts at sector 0, the directory follows it and the table comes last; the body
    // below has to be put together in this same order.
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = dirSector + 1;

    QByteArray out;
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(QByteArray(16, '\0'));
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    put16(out, 9); // 512-byte sectors
    put16(out, 6); // 64-byte mini sectors
    out.append(QByteArray(6, '\0'));
    put32(out, 0); // directory sectors (always 0 in version 3)
    put32(out, fatSectors);
    put32(out, dirSector);
    put32(out, 0);
    put32(out, kMiniStreamCutoff);
    put32(out, kEndOfChain); // no mini sector table
    put32(out, 0);
    put32(out, kEndOfChain); // no further sector table list
    put32(out, 0);
    // The 76 bytes so far and these 109 slots of four bytes make exactly 512, so sector 0 starts
    // right behind the header.
    for (int i = 0; i < kHeaderFatSlots; ++i)
        put32(out, quint32(i) < fatSectors ? firstFat + quint32(i) : kFreeSector);

    QByteArray body = stream;
    body.append(QByteArray(qsizetype(streamSectors) * kSector - stream.size(), '\0'));
    // Entry 0 is the root, whose child is entry 1, the workbook's stream starting at sector 0.
    // Unused entries fill the rest of the sector.
    QByteArray dir = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    dir.append(directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(stream.size())));
    while (dir.size() < kSector)
        dir.append(directoryEntry(QString(), 0, kNoStream, 0, 0));
    body.append(dir);
    QByteArray fat;
    // Each entry names the sector that follows its own. With 10 stream sectors, entries 0 to 8
    // hold 1 to 9, entry 9 ends the chain, 10 is the directory, 11 the table itself, and 12 to 127
    // are free.
    for (quint32 s = 0; s < streamSectors; ++s)
        put32(fat, s + 1 < streamSectors ? s + 1 : kEndOfChain);
    put32(fat, kEndOfChain); // the directory
    for (quint32 f = 0; f < fatSectors; ++f)
        put32(fat, kFatSector);
    while (fat.size() < qsizetype(fatSectors) * kSector)
        put32(fat, kFreeSector);
    body.append(fat);
    out.append(body);
    return out;
}

QString writeXlsFile(const QString &path, const QList<Sheet> &sheets)
{
    QString error;
    const QByteArray bytes = xlsFile(sheets, &error);
    // The file is opened only after the bytes exist, so a workbook that cannot be built leaves an
    // earlier file at path untouched.
    if (bytes.isEmpty())
        return error;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QStringLiteral("cannot write %1").arg(path);
    return {};
}

} // namespace xlsfile
