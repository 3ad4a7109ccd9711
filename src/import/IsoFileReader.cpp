/*
 * Cuts a file into records at their terminators and parses each one, without holding the whole
 * file. next() searches a buffer that fill() extends block by block, and returns each record with
 * its span in file offsets; recordAt() can later read a single record again from such a span. Both
 * share one file handle and one parse(), so spans hold only while the same file is open in the
 * same encoding. open() must come first, and marcType must be set before records are read, since
 * parse() stamps and repairs them by it.
 */
#include "import/IsoFileReader.h"

#include "marc/IsoLenient.h"
#include "marc/MarcField.h"

#include <cstring>

namespace {

constexpr qsizetype kLeaderLength = 24;

bool isLineBreak(char16_t unit)
{
    return unit == u'\n' || unit == u'\r';
}

} // namespace

bool IsoFileReader::open(const QString &path, IsoFileEncoding encoding, QString *error)
{
    // The file is closed before it gets its new name, and the reading state is reset so that a
    // reader can be opened again for another file or encoding.
    m_file.close();
    m_file.setFileName(path);
    m_encoding = encoding;
    m_buf.clear();
    m_pos = 0;
    m_bufStart = 0;
    m_count = 0;
    m_atEnd = false;
    m_bigEndian = false;
    m_error.clear();
    if (!m_file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件 %1：%2").arg(path, m_file.errorString());
        return false;
    }
    if (encoding == IsoFileEncoding::Utf16) {
        const QByteArray bom = m_file.peek(2);
        if (bom == "\xFF\xFE" || bom == "\xFE\xFF") {
            m_bigEndian = bom == "\xFE\xFF";
            m_file.read(2);
            // The mark is consumed but still counts in file offsets: the first buffered byte is
            // byte 2 of the file, and spans must agree with that for recordAt() to seek correctly.
            m_bufStart = 2;
        }
    } else if (encoding == IsoFileEncoding::Utf8 && m_file.peek(3) == "\xEF\xBB\xBF") {
        m_file.read(3);
        m_bufStart = 3;
    }
    return true;
}

// Reads the next block behind what is left of the buffer; false at the end of the file.
bool IsoFileReader::fill()
{
    if (m_atEnd)
        return false;
    // Drops the bytes already handed out and moves m_bufStart by as many, so m_bufStart + i stays
    // the file offset of m_buf[i]. Buffer positions taken before this call are stale afterwards.
    m_buf.remove(0, m_pos);
    m_bufStart += m_pos;
    m_pos = 0;
    const QByteArray block = m_file.read(kBlock);
    if (block.isEmpty()) {
        // A read error and the end of the file both end the reading; only m_error tells them
        // apart.
        if (m_file.error() != QFileDevice::NoError)
            m_error = QStringLiteral("读文件出错：%1").arg(m_file.errorString());
        m_atEnd = true;
        return false;
    }
    m_buf.append(block);
    return true;
}

// Gives the buffer offset of the next terminator at or after from, or -1. In UTF-16, from must lie
// on a unit boundary, or the bytes of two neighbouring units would be paired.
qsizetype IsoFileReader::findTerminator(qsizetype from) const
{
    const char *b = m_buf.constData();
    if (m_encoding != IsoFileEncoding::Utf16) {
        const void *t = std::memchr(b + from, kRecordTerminator, m_buf.size() - from);
        return t ? static_cast<const char *>(t) - b : -1;
    }
    // lo is the place of the low byte within a unit. The other byte must be zero, otherwise a
    // character whose low byte happens to equal the terminator would end the record. An odd last
    // byte is left until its partner has been read.
    const int lo = m_bigEndian ? 1 : 0;
    for (qsizetype i = from; i + 1 < m_buf.size(); i += 2)
        if (b[i + lo] == char(kRecordTerminator) && b[i + 1 - lo] == 0)
            return i;
    return -1;
}

// The offset after the last line break in [from, to), or from when there is none.
qsizetype IsoFileReader::lastLineBreak(qsizetype from, qsizetype to) const
{
    const char *b = m_buf.constData();
    if (m_encoding != IsoFileEncoding::Utf16) {
        for (qsizetype i = to - 1; i >= from; --i)
            if (isLineBreak(char16_t(quint8(b[i]))))
                return i + 1;
        return from;
    }
    const int lo = m_bigEndian ? 1 : 0;
    // Steps back in whole units from the terminator, which keeps the pairing of bytes; it relies
    // on from and to being an even distance apart.
    for (qsizetype i = to - 2; i >= from; i -= 2)
        if (b[i + 1 - lo] == 0 && isLineBreak(char16_t(quint8(b[i + lo]))))
            return i + 2;
    return from;
}

bool IsoFileReader::next(IsoReadRecord &out)
{
    const qsizetype unit = m_encoding == IsoFileEncoding::Utf16 ? 2 : 1;
    qsizetype searched = m_pos;
    for (;;) {
        const qsizetype t = findTerminator(searched);
        if (t >= 0) {
            // With a record starting at 0, its terminator at 500 and a line break at 99, begin is
            // 100 and the span is 400 bytes long.
            const qsizetype begin = lastLineBreak(m_pos, t);
            out.number = ++m_count;
            out.span = { m_bufStart + begin, qint32(t - begin) };
            out.problem.clear();
            // a piece shorter than a leader is refused before the record is touched: a file
            // of such pieces costs no fresh record for each
            if (t - begin >= kLeaderLength * unit)
                out.rec = MarcRecord();
            out.good = parse(QByteArrayView(m_buf).sliced(begin, t - begin), out.rec, &out.problem);
            // Steps over the terminator, one byte or two in UTF-16, so that the next search starts
            // behind it.
            m_pos = t + unit;
            return true;
        }
        // what lies after the record's start was searched already
        const qsizetype searchedBytes = m_buf.size() - m_pos;
        if (!fill())
            return false;
        // fill() moved the record's start to 0, so the bytes searched before now lie in front of
        // this offset. Rounding down to a unit takes a split UTF-16 unit again: 1001 bytes
        // searched give 1000.
        searched = searchedBytes - searchedBytes % unit;
    }
}

bool IsoFileReader::recordAt(const IsoRecordSpan &span, MarcRecord &rec, QString *problem)
{
    if (!m_file.isOpen() || !m_file.seek(span.offset)) {
        *problem = QStringLiteral("无法读取文件");
        return false;
    }
    const QByteArray text = m_file.read(span.length);
    // A short read means that the file no longer holds the whole span, so it is refused before
    // parsing.
    const bool ok = text.size() == span.length && parse(text, rec, problem);
    // next() reads on from where its buffer ends
    m_file.seek(m_bufStart + m_buf.size());
    return ok;
}

bool IsoFileReader::parse(QByteArrayView text, MarcRecord &rec, QString *problem) const
{
    int result = 0;
    switch (m_encoding) {
    case IsoFileEncoding::Gbk:
        result = intIsoBytesToMarcLenient(text, IsoEncoding::Gbk, rec, problem);
        break;
    case IsoFileEncoding::Utf8:
        result = intIsoBytesToMarcLenient(text, IsoEncoding::Utf8, rec, problem);
        break;
    case IsoFileEncoding::Utf16: {
        // Two bytes make one unit in the order m_bigEndian tells: 41 00 is the letter A in
        // little-endian order. The bytes are read as unsigned, since a negative char would spoil
        // the upper half when combined.
        QString s(text.size() / 2, Qt::Uninitialized);
        const auto *b = reinterpret_cast<const uchar *>(text.data());
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = m_bigEndian ? QChar(char16_t(b[2 * i] << 8 | b[2 * i + 1]))
                               : QChar(char16_t(b[2 * i + 1] << 8 | b[2 * i]));
        result = intIsoUtf16ToMarcLenient(s, rec, problem);
        break;
    }
    }
    if (result != 0)
        return false;
    rec.Kind = 1;
    rec.RecNo.clear();
    rec.MarcType = QString(marcType);
    rec.UseFlag = "";
    rec.CataOper = "";
    rec.CataDate = "";
    if (marcType == u'U')
        subRepairUsMarcQuestionMarks(rec);
    return true;
}

QChar chrIsoFileMarcType(const QString &path)
{
    // The end of the whole path is taken, not a parsed extension: a path ending in ".mrc" gives
    // "m". A path under three characters gives a blank, which leads to no repair.
    return path.size() >= 3 ? path.at(path.size() - 3) : QChar(u' ');
}

void subRepairUsMarcQuestionMarks(MarcRecord &rec)
{
    const struct
    {
        const char *tag;
        QString replacement;
    } repairs[] = { { "010", QStringLiteral("+0") }, { "020", QStringLiteral("  ") } };
    for (const auto &r : repairs) {
        for (int i = 0; i < rec.FieldCount && i < rec.Directory.size(); ++i) {
            if (rec.Directory[i].Tag != r.tag)
                continue;
            // The text is taken with its two indicators in front, which are split off again when
            // the field is rebuilt. A 010 text of two blanks and "?123" becomes two blanks and
            // "+0123", one character longer.
            QString text = marcdata::fieldText(rec, i);
            const qsizetype q = text.indexOf(u'?');
            if (q < 0)
                continue;
            text.replace(q, 1, r.replacement);
            intReplaceField(rec, i, MakeField(QString::fromLatin1(r.tag), text.left(2), text.mid(2)));
        }
    }
}

QString strMarcDisplayText(const MarcRecord &rec, int subIdRep)
{
    QStringList lines;
    const int count = std::min<int>(rec.FieldCount, rec.Directory.size());
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(rec.Directory[i].Tag.toString() + marcdata::fieldText(rec, i));
    QString text = lines.join(QStringLiteral("\r\n"));
    // The delimiters are replaced in the joined text only; the record keeps its own.
    text.replace(QChar(kSubfieldDelimiter), QChar(char16_t(subIdRep)));
    return text;
}
