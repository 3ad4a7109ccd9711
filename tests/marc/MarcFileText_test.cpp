// Records with text beyond ASCII read from ISO 2709 files in UTF-8, held wide: each field
// must come out as QString::fromUtf8 makes of its bytes, counted in GBK bytes, whatever
// the bytes are, wherever the directory puts the fields, and however often one record is
// parsed into; and the lines printed from it must not depend on how a field is found.

#include "MarcTestRecords.h"
#include "marc/MarcField.h"
#include "marc/MarcLines.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <vector>

namespace {

using marctest::D;
using marctest::sub;
using marctest::WideMode;

struct RawField
{
    QByteArray tag;
    QByteArray bytes; // without the terminator
};

QByteArray digits(qint64 v, int width)
{
    return QByteArray::number(v).rightJustified(width, '0');
}

// A record in UTF-8 with its lengths counted in UTF-8 bytes, the fields stored in the
// order given.
QByteArray utf8Record(const std::vector<RawField> &fields)
{
    QByteArray dir, data;
    for (const RawField &f : fields) {
        dir += f.tag + digits(f.bytes.size() + 1, 4) + digits(data.size(), 5);
        data += f.bytes + '\x1E';
    }
    data += '\x1D';
    const qint64 base = 24 + dir.size() + 1;
    return digits(base + data.size(), 5) + "nas0 22" + digits(base, 5) + "   450 " + dir + '\x1E' + data;
}

// What a wide record read from those fields holds, worked out field by field with Qt's
// decoder and the GBK count.
struct Expected
{
    QString data;
    QList<qint32> starts, lengths;
    qint64 recordLength = 0;
    QStringList texts;
};

Expected expectedOf(const std::vector<RawField> &fields)
{
    Expected e;
    qint32 start = 0;
    for (const RawField &f : fields) {
        const QString text = QString::fromUtf8(f.bytes);
        e.texts << text;
        e.data += text + QChar(0x1E);
        e.starts << start;
        e.lengths << qint32(codec::gbkLength(text) + 1);
        start += e.lengths.last();
    }
    e.data += QChar(0x1D);
    e.recordLength = 24 + 12 * qint64(fields.size()) + 1 + start + 1;
    return e;
}

QStringList fieldTexts(const MarcRecord &rec)
{
    QStringList texts;
    for (int i = 0; i < rec.FieldCount; ++i)
        texts << marcdata::fieldText(rec, i);
    return texts;
}

// Checks a parsed record against what its fields give; the field reads and lines are
// taken again after the record forgets where its fields start.
void expectRecord(const MarcRecord &rec, const std::vector<RawField> &fields)
{
    const Expected e = expectedOf(fields);
    EXPECT_EQ(rec.Data, e.data);
    ASSERT_EQ(rec.FieldCount, int(fields.size()));
    for (int i = 0; i < rec.FieldCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.Directory[i].Tag.toString(), QString::fromLatin1(fields[size_t(i)].tag));
        EXPECT_EQ(rec.Directory[i].Start, e.starts[i]);
        EXPECT_EQ(rec.Directory[i].Length, e.lengths[i]);
    }
    EXPECT_EQ(marcdata::leaderNumber(rec, 0), e.recordLength);
    EXPECT_EQ(fieldTexts(rec), e.texts);
    const QString lines = strMarcToLines(rec);
    MarcRecord searched = rec;
    marcdata::dataChanged(searched);
    EXPECT_EQ(fieldTexts(searched), e.texts);
    EXPECT_EQ(strMarcToLines(searched), lines);
}

// The field contents the decoder meets: text of every length of UTF-8 sequence, runs of
// ASCII across the sixteen-byte steps, and bytes that are not well-formed UTF-8.
const struct
{
    const char *name;
    QByteArray bytes;
} kFieldCases[] = {
    { "empty", "" },
    { "short ASCII",
        "1 \x1F"
        "aabc" },
    { "ASCII over sixteen bytes",
        "1 \x1F"
        "aThe journal of the library, 1981-" },
    { "Chinese",
        "1 \x1F"
        "a\xE8\xAF\xBB\xE8\x80\x85\x1F"
        "f\xE8\xAF\xBB\xE8\x80\x85\xE5\x87\xBA\xE7\x89\x88" },
    { "Chinese after fifteen ASCII bytes", "123456789012345\xE4\xB8\xAD" },
    { "Chinese after sixteen ASCII bytes", "1234567890123456\xE4\xB8\xAD" },
    { "Chinese after seventeen ASCII bytes", "12345678901234567\xE4\xB8\xAD" },
    { "ASCII after Chinese",
        "\xE4\xB8\xAD"
        "12345678901234567890" },
    { "two-byte letters", "\xC3\xA9\xC3\x9F\xCE\xB1\xD1\x8F" }, // é ß α я
    { "three-byte signs outside the ideographs", "\xEF\xBC\x8C\xE2\x82\xAC\xE3\x90\x80\xE2\x80\xA2" },
    { "a character beyond the first plane",
        "a\xF0\xA0\x80\x80"
        "b\xF0\x9F\x98\x80" },
    { "a byte-order mark in front",
        "\xEF\xBB\xBF"
        "abc" },
    { "a byte-order mark alone", "\xEF\xBB\xBF" },
    { "a byte-order mark inside",
        "ab\xEF\xBB\xBF"
        "c" },
    { "a lone continuation byte",
        "ab\x80"
        "cd" },
    { "a sequence cut by the field's end", "ab\xE4\xB8" },
    { "a four-byte sequence cut", "ab\xF0\xA0\x80" },
    { "an overlong two-byte sequence",
        "a\xC0\x80"
        "b" },
    { "an overlong three-byte sequence",
        "a\xE0\x80\x80"
        "b" },
    { "an encoded surrogate",
        "a\xED\xA0\x80"
        "b" },
    { "a sequence beyond U+10FFFF",
        "a\xF4\x90\x80\x80"
        "b" },
    { "bytes that never begin a sequence",
        "a\xF5\xFF\xFE"
        "b" },
    { "a lead byte before ASCII",
        "\xE4"
        "abcdefghijklmnopqrstuvwxyz" },
};

TEST(MarcFileText, Utf8FieldsReadAsTheirTextCountedInGbkBytes)
{
    WideMode mode(true);
    for (const auto &c : kFieldCases) {
        SCOPED_TRACE(c.name);
        const std::vector<RawField> fields = { { "001", "012000000001" }, { "200", c.bytes },
            { "210",
                "  \x1F"
                "a\xE5\x85\xB0\xE5\xB7\x9E" } };
        const QByteArray bytes = utf8Record(fields);
        MarcRecord rec;
        QString problem;
        ASSERT_EQ(intIsoBytesToMarc(bytes, IsoEncoding::Utf8, rec, &problem), 0) << problem.toStdString();
        expectRecord(rec, fields);
        // Text that UTF-8 gives back byte for byte is written back as it was read.
        const bool clean = QString::fromUtf8(c.bytes).toUtf8() == c.bytes;
        EXPECT_EQ(baMarcToIsoBytes(rec, IsoEncoding::Utf8) == bytes, clean);
    }
}

// Fields made of fragments drawn at random (with a fixed seed) from all of the above.
TEST(MarcFileText, FieldsOfMixedFragmentsReadAsTheirText)
{
    WideMode mode(true);
    const QByteArray fragments[] = { "a", "Serials 1981-", "0123456789abcdef",
        "\x1F"
        "a",
        "\xE4\xB8\xAD", "\xE5\x88\x8A\xE7\x89\xA9", "\xC3\xA9", "\xCE\xB1", "\xEF\xBC\x8C",
        "\xF0\xA0\x80\x80", "\xEF\xBB\xBF", "\x80", "\xE4\xB8", "\xC0\x80", "\xED\xA0\x80", "\xFF", " " };
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<RawField> fields;
        for (quint32 f = 0, count = 1 + next(6); f < count; ++f) {
            QByteArray bytes;
            for (quint32 k = 0, pieces = next(12); k < pieces; ++k)
                bytes += fragments[next(std::size(fragments))];
            fields.push_back({ QByteArray::number(200 + f), bytes });
        }
        SCOPED_TRACE(round);
        MarcRecord rec;
        ASSERT_EQ(intIsoBytesToMarc(utf8Record(fields), IsoEncoding::Utf8, rec), 0);
        expectRecord(rec, fields);
    }
}

// A record stored out of the directory's order, or with bytes between its fields: the
// fields are laid out in the directory's order, and narrow mode reads the same text.
TEST(MarcFileText, ChineseFieldsStoredOutOfOrderAreLaidOutInDirectoryOrder)
{
    const QByteArray f001 = "x1";
    const QByteArray f200 = "1 \x1F"
                            "a\xE8\xAF\xBB\xE8\x80\x85";
    const QByteArray f210 = "  \x1F"
                            "a\xE5\x85\xB0\xE5\xB7\x9E";
    auto entry = [](const char *tag, qsizetype length, qsizetype start) {
        return QByteArray(tag) + digits(length + 1, 4) + digits(start, 5);
    };
    auto record = [](const QByteArray &dir, const QByteArray &data) {
        const qint64 base = 24 + dir.size() + 1;
        return digits(base + data.size() + 1, 5) + "nas0 22" + digits(base, 5) + "   450 " + dir + '\x1E'
            + data + '\x1D';
    };
    const qsizetype a = f001.size() + 1, b = f200.size() + 1;
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "stored 210, 001, 200",
            record(entry("001", f001.size(), f210.size() + 1) + entry("200", f200.size(), f210.size() + 1 + a)
                    + entry("210", f210.size(), 0),
                f210 + '\x1E' + f001 + '\x1E' + f200 + '\x1E') },
        { "bytes between the fields",
            record(entry("001", f001.size(), 0) + entry("200", f200.size(), a + 3)
                    + entry("210", f210.size(), a + 3 + b + 2),
                f001 + '\x1E' + "\xE4\xB8\xAD" + f200 + '\x1E' + "zz" + f210 + '\x1E') },
        { "bytes after the last field",
            record(entry("001", f001.size(), 0) + entry("200", f200.size(), a)
                    + entry("210", f210.size(), a + b),
                f001 + '\x1E' + f200 + '\x1E' + f210 + '\x1E' + "\xE4\xB8\xAD") },
    };
    const std::vector<RawField> fields = { { "001", f001 }, { "200", f200 }, { "210", f210 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList texts[2];
        QString lines[2];
        for (const bool wide : { false, true }) {
            WideMode mode(wide);
            MarcRecord rec;
            QString problem;
            ASSERT_EQ(intIsoBytesToMarc(c.bytes, IsoEncoding::Utf8, rec, &problem), 0)
                << problem.toStdString();
            texts[wide] = fieldTexts(rec);
            lines[wide] = strMarcToLines(rec);
            if (wide)
                expectRecord(rec, fields);
        }
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_EQ(lines[0], lines[1]);
    }
}

// Damage is found in a record with Chinese text as in an ASCII one, and the record parsed
// into keeps nothing of the damaged one when the next good one is read into it.
TEST(MarcFileText, DamagedChineseRecordsAreRefusedAndTheNextReadsWhole)
{
    WideMode mode(true);
    const std::vector<RawField> good = { { "001", "x1" },
        { "200",
            "1 \x1F"
            "a\xE8\xAF\xBB\xE8\x80\x85" } };
    const QByteArray sound = utf8Record(good);
    const qsizetype data = 24 + 24 + 1; // where the data area begins
    auto changed = [&sound](qsizetype at, const QByteArray &with) {
        QByteArray b = sound;
        b.replace(at, with.size(), with);
        return b;
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *problem;
    } cases[] = {
        { "a field terminator inside a field", changed(data + 3 + 5, "\x1E"),
            "目次第 2 项（200）：字段结束符不在字段末尾" },
        { "a record terminator inside a field", changed(data + 3 + 4, "\x1D"),
            "目次第 2 项（200）：字段结束符不在字段末尾" },
        { "an entry beyond the data", changed(24 + 12 + 3, "0099"), "目次第 2 项（200）：字段超出数据区" },
        { "entries on the same bytes", changed(24 + 12 + 3, "000300000"), "目次中的字段互相重叠" },
        { "a length that is not the record's", changed(0, "00999"), "记录长度为 999" },
        { "a leader byte beyond ASCII", changed(20, "\xE4"), "头标中有不是 ASCII 的字节" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec;
        ASSERT_EQ(intIsoBytesToMarc(sound, IsoEncoding::Utf8, rec), 0);
        QString problem;
        EXPECT_EQ(intIsoBytesToMarc(c.bytes, IsoEncoding::Utf8, rec, &problem), -1);
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        ASSERT_EQ(intIsoBytesToMarc(sound, IsoEncoding::Utf8, rec), 0);
        expectRecord(rec, good);
    }
}

// The data of a record parsed into is reused only when nothing else holds it: a copy kept
// by the caller stays as it was, and long and short records in turn read whole.
TEST(MarcFileText, ParsingIntoARecordLeavesItsCopiesAlone)
{
    WideMode mode(true);
    const std::vector<RawField> longer = { { "001", "012000000002" },
        { "200",
            "1 \x1F"
            "a\xE4\xB8\xAD\xE5\x9B\xBD\xE5\x9B\xBE\xE4\xB9\xA6\xE9\xA6\x86\xE5\xAD\xA6\xE5\x88\x8A"
            "\x1F"
            "fLibrary Society of China" },
        { "210",
            "  \x1F"
            "a\xE5\x8C\x97\xE4\xBA\xAC\x1F"
            "d1957-" } };
    const std::vector<RawField> shorter = { { "001", "012000000003" },
        { "200",
            "1 \x1F"
            "a\xE8\xAF\xBB" } };
    MarcRecord rec;
    ASSERT_EQ(intIsoBytesToMarc(utf8Record(longer), IsoEncoding::Utf8, rec), 0);
    const MarcRecord copy = rec;
    const QString copyLines = strMarcToLines(copy);
    for (const auto *fields : { &shorter, &longer, &shorter }) {
        ASSERT_EQ(intIsoBytesToMarc(utf8Record(*fields), IsoEncoding::Utf8, rec), 0);
        expectRecord(rec, *fields);
    }
    EXPECT_EQ(strMarcToLines(copy), copyLines);
    expectRecord(copy, longer);
}

// A field read through the marks a new layout leaves at field starts is the one the
// search by byte offset finds, also when a field does not end in its terminator (a record
// of the text form): its last byte is left out, and with it only a one-byte character.
TEST(MarcFileText, FieldReadsThroughMarksAgreeWithTheSearch)
{
    WideMode mode(true);
    const struct
    {
        const char *name;
        const char *stored; // the data area before the record terminator
        int length; // the field's length in GBK bytes
        const char *text;
    } cases[] = {
        { "a field with its terminator", "ab中\x1E", 5, "ab中" },
        { "a field ending in a Chinese character", "ab中\x1E", 4, "ab中" },
        { "a field ending in an ASCII letter", "abc\x1E", 3, "ab" },
        { "a field of one byte", "a\x1E", 1, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("00000nam0 2200037   450 200")
            + QString::number(c.length).rightJustified(4, u'0') + QStringLiteral("00000") + QChar(0x1E)
            + QString::fromUtf8(c.stored) + QChar(0x1D);
        MarcRecord rec;
        ASSERT_EQ(intIsoToMarc(text, rec), 0);
        EXPECT_EQ(marcdata::fieldText(rec, 0), QString::fromUtf8(c.text));
        marcdata::rebuildData(rec);
        EXPECT_EQ(marcdata::fieldText(rec, 0), QString::fromUtf8(c.text));
        QStringView view;
        EXPECT_TRUE(marcdata::fieldView(rec, 0, &view));
        EXPECT_EQ(view, QString::fromUtf8(c.text));
    }
}

// The line of a field: tag, indicators, then " $code text" for each subfield; text before
// the first delimiter is not shown, a delimiter without a code prints "$ ".
TEST(MarcLines, SubfieldsPrintAsDollarCodeAndText)
{
    const struct
    {
        const char *tag;
        const char *stored; // the field's text, "|" for the delimiter
        const char *line;
    } cases[] = {
        { "001", "012000000001", "001 012000000001" },
        { "005", "a|b",
            "005 a\x1F"
            "b" },
        { "200", "1 |a读者|f读者出版集团", "200 1  $a 读者 $f 读者出版集团" },
        { "200", "1 |a1234567|b12345678|c123456789", "200 1  $a 1234567 $b 12345678 $c 123456789" },
        { "200", "1 |aA title of more than sixteen characters|e",
            "200 1  $a A title of more than sixteen characters $e " },
        { "200", "1 ||a", "200 1  $  $a " },
        { "200", "1 text|aTitle", "200 1  $a Title" },
        { "200", "1 |", "200 1  $ " },
        { "200", "1 ", "200 1 " },
        { "200", "1", "200 1" },
        { "606", "0 |a综合性期刊|x中国|y1981|z", "606 0  $a 综合性期刊 $x 中国 $y 1981 $z " },
    };
    for (const bool wide : { false, true }) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        WideMode mode(wide);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.stored);
            QString stored = QString::fromUtf8(c.stored);
            stored.replace(u'|', QChar(0x1F));
            const QString text = marctest::isoText({ { QString::fromLatin1(c.tag), stored } });
            MarcRecord rec;
            ASSERT_EQ(intIsoBytesToMarc(codec::toGbk(text), IsoEncoding::Gbk, rec), 0);
            const QStringList lines = strMarcToLines(rec).split(u'\n');
            ASSERT_EQ(lines.size(), 4); // leader, the field, the empty line and what follows it
            EXPECT_EQ(lines[1], QString::fromUtf8(c.line));
        }
    }
}

// The dump's UTF-8 lines are the lines' text as Qt's encoder writes it, whatever the text holds:
// runs of ASCII longer and shorter than a copy's step, Chinese text against delimiters,
// characters of two and four bytes, and lone surrogates (which a GBK file's undecodable
// bytes leave), which print as U+FFFD, in every place a line puts text.
TEST(MarcLines, Utf8LinesAreTheLinesAsQtEncodesThem)
{
    const QChar high(0xD83D), low(0xDE00), ideograph(0x4E2D);
    const QString manyChinese = QString(40, ideograph);
    const struct
    {
        const char *name;
        QString tag;
        QString text; // the field's stored text
    } cases[] = {
        { "ASCII runs of every length", QStringLiteral("200"),
            QStringLiteral("1 ") + sub('a', QStringLiteral("1234567")) + sub('b', QStringLiteral("12345678"))
                + sub('c', QStringLiteral("123456789ABCDEFGHIJ")) + sub('d', QString()) },
        { "Chinese text next to delimiters and ASCII", QStringLiteral("200"),
            QStringLiteral("1 ") + sub('a', manyChinese)
                + sub('b', QStringLiteral("abcdefg") + manyChinese + u'x') + sub('c', QStringLiteral("中"))
                + D },
        { "two-byte characters", QStringLiteral("200"),
            QStringLiteral("1 ") + sub('a', QStringLiteral("Édition française, ½ §"))
                + sub('b', QStringLiteral("αβγδεζηθικλμ")) },
        { "a pair of surrogates in text, indicators and a code", QStringLiteral("200"),
            QString(high) + low
                + sub('a', QStringLiteral("ab") + high + low + QStringLiteral("cdefghij") + high + low) + D
                + high + low + QStringLiteral("xyz") },
        { "lone surrogates", QStringLiteral("200"),
            QString(low) + high + sub('a', QString(high)) + sub('b', QStringLiteral("abcdefg") + low)
                + sub('c', QString(high) + ideograph + low + high) + D + high + QStringLiteral("x") },
        { "a control field", QStringLiteral("005"),
            QStringLiteral("2023") + high + low + QString(low) + ideograph + D + QStringLiteral("a") },
        { "a long field", QStringLiteral("330"),
            QStringLiteral("  ") + sub('a', QString(3000, ideograph) + QString(3000, u'x'))
                + sub('b', manyChinese) },
    };
    WideMode mode(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MarcRecord rec = marctest::recordOf(
            { { c.tag, c.text }, { QStringLiteral("801"), sub('a', QStringLiteral("CN")) } });
        const QByteArray file = QByteArrayLiteral("12345");
        QByteArray out = QByteArrayLiteral("before\n");
        appendFileRecordLinesUtf8(out, file, rec);
        QStringEncoder qtEncoder(QStringEncoder::Utf8);
        EXPECT_EQ(
            out, QByteArrayLiteral("before\n") + QByteArray(qtEncoder(strFileRecordToLines(file, rec))));
        EXPECT_TRUE(strFileRecordToLines(file, rec).startsWith(QStringLiteral("12345")));
    }
}

} // namespace
