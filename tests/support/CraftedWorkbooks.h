#pragma once
// Workbook packages written byte by byte, for the tests of what a hostile file does to the
// readers: parts that inflate far past their size (a gibibyte from a megabyte), a directory
// that claims sizes the part does not have, elements nested millions deep. A package is
// written as the zip format lays it out: each part's local header and data, then the
// central directory and its end record.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zlib.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace crafted {

// One part of a package: its bytes as they lie in the file (raw deflate unless stored) and
// what its headers say of it.
struct ZipPart
{
    QByteArray name;
    QByteArray data;
    bool deflated = true;
    quint32 crc = 0;
    quint64 size = 0; // inflated, as the headers claim it
};

// Raw deflate at the best compression, ending the stream when last; nothing when zlib fails.
class Deflater
{
public:
    Deflater()
    {
        m_ok = deflateInit2(&m_z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK;
        EXPECT_TRUE(m_ok);
    }
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_z);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The bytes for the text; a full flush after it, so that what follows starts afresh.
    QByteArray add(const QByteArray &text, bool last)
    {
        QByteArray out;
        if (!m_ok)
            return out;
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
        m_z.avail_in = uInt(text.size());
        char buffer[64 * 1024];
        int rc = Z_OK;
        do {
            m_z.next_out = reinterpret_cast<Bytef *>(buffer);
            m_z.avail_out = sizeof buffer;
            rc = deflate(&m_z, last ? Z_FINISH : Z_FULL_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - m_z.avail_out));
        } while (rc != Z_STREAM_ERROR && (m_z.avail_out == 0 || (last && rc != Z_STREAM_END)));
        return out;
    }

private:
    z_stream m_z {};
    bool m_ok = false;
};

inline quint32 crcOf(const QByteArray &bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// A part of the text given, deflated.
inline ZipPart part(const QByteArray &name, const QByteArray &text)
{
    Deflater d;
    return { name, d.add(text, true), true, crcOf(text), quint64(text.size()) };
}

// A part of head, then block repeated count times, then tail, which deflates to little more
// than the block's own deflated bytes once per repetition: after a full flush the deflater
// starts afresh, so every repetition of the block deflates to the same bytes, made once.
inline ZipPart repeatedPart(const QByteArray &name, const QByteArray &head, const QByteArray &block,
    int count, const QByteArray &tail)
{
    Deflater d;
    QByteArray data = d.add(head, false);
    const QByteArray once = d.add(block, false);
    EXPECT_EQ(d.add(block, false), once) << "a repeated block deflates alike";
    for (int i = 0; i < count; ++i)
        data += once;
    data += d.add(tail, true);
    uLong crc = crcOf(head);
    const uLong blockCrc = crcOf(block);
    for (int i = 0; i < count; ++i)
        crc = crc32_combine(crc, blockCrc, z_off_t(block.size()));
    crc = crc32_combine(crc, crcOf(tail), z_off_t(tail.size()));
    return { name, data, true, quint32(crc),
        quint64(head.size()) + quint64(block.size()) * quint64(count) + quint64(tail.size()) };
}

inline void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray &out, quint64 v)
{
    put16(out, quint32(v & 0xFFFF));
    put16(out, quint32((v >> 16) & 0xFFFF));
}

// The package's bytes; sizes claimed past 32 bits are cut to them.
inline QByteArray package(const QList<ZipPart> &parts)
{
    QByteArray out;
    QByteArray directory;
    for (const ZipPart &p : parts) {
        const quint32 offset = quint32(out.size());
        const quint32 method = p.deflated ? 8 : 0;
        QByteArray common; // version needed .. extra length, alike in both headers
        put16(common, 20);
        put16(common, 0x0800); // names in UTF-8
        put16(common, method);
        put16(common, 0); // time
        put16(common, 0x21); // 1980-01-01
        put32(common, p.crc);
        put32(common, quint32(p.data.size()));
        put32(common, quint32(p.size));
        put16(common, quint32(p.name.size()));
        put16(common, 0);
        put32(out, 0x04034b50);
        out += common + p.name + p.data;
        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        directory += common;
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += p.name;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(parts.size()));
    put16(out, quint32(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

inline const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

inline QByteArray workbookXml()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")" + kMain
        + R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
          R"(<sheets><sheet name="目录" sheetId="1" r:id="rId1"/></sheets></workbook>)";
}

inline QByteArray relationshipsXml()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";
}

inline QByteArray sheetXml(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")" + kMain + R"("><sheetData>)" + rows
        + "</sheetData></worksheet>";
}

inline const QByteArray kWorkbookPart = "xl/workbook.xml";
inline const QByteArray kRelationshipsPart = "xl/_rels/workbook.xml.rels";
inline const QByteArray kSheetPart = "xl/worksheets/sheet1.xml";
inline const QByteArray kStylesPart = "xl/styles.xml";
inline const QByteArray kStringsPart = "xl/sharedStrings.xml";

// A workbook of one sheet of two rows whose part named replaced is the part given instead.
inline QList<ZipPart> workbookWith(const ZipPart &replaced)
{
    QList<ZipPart> parts = { part(kWorkbookPart, workbookXml()), part(kRelationshipsPart, relationshipsXml()),
        part(kSheetPart,
            sheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>NO</t></is></c></row>)"
                     R"(<row r="2"><c r="A2"><v>1</v></c></row>)")) };
    for (ZipPart &p : parts)
        if (p.name == replaced.name)
            p = replaced;
    if (std::none_of(parts.begin(), parts.end(), [&](const ZipPart &p) { return p.name == replaced.name; }))
        parts.append(replaced);
    return parts;
}

// The part as its root element with the text between its tags, inflating to about size bytes:
// the head, then blocks of 1 MiB of the unit repeated, then the tail.
inline ZipPart inflatingPart(const QByteArray &name, const QByteArray &head, const QByteArray &unit,
    qint64 size, const QByteArray &tail)
{
    QByteArray block;
    while (block.size() + unit.size() <= (1 << 20))
        block += unit;
    return repeatedPart(name, head, block, int(size / block.size()), tail);
}

// Elements nested depth deep, unclosed, after the head.
inline ZipPart nestedPart(const QByteArray &name, const QByteArray &head, int depth)
{
    return part(name, head + QByteArray("<a>").repeated(depth));
}

inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size());
    return path;
}

} // namespace crafted
