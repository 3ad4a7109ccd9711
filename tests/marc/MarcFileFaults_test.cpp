/*
 * Checks how ISO 2709 records are cut from a run of bytes and parsed when terminators, lengths,
 * directory entries or leaders are damaged. Small records are built in memory with chosen damage
 * and given to the byte parser or the text parser, which must return -1; sound forms must return
 * 0, so a refusal can be put down to the damage. The last test splits, parses, prints and edits a
 * file of GBK records in both modes and compares the lines.
 */
#include "MarcTestRecords.h"
#include "marc/MarcField.h"
#include "marc/MarcLines.h"

#include <gtest/gtest.h>

namespace {

using marctest::isoText;
using marctest::sub;

QByteArray smallRecord(const char *id)
{
    return isoText(
        { { QStringLiteral("001"), QString::fromLatin1(id) },
            { QStringLiteral("200"), QStringLiteral("1 ") + sub('a', QStringLiteral("Title ") + id) } })
        .toLatin1();
}

struct Split
{
    QList<QByteArray> records;
    QList<qsizetype> offsets;
};

Split splitAll(const QByteArray &file)
{
    Split s;
    IsoRecordSplitter split(file);
    QByteArrayView r;
    qsizetype off = 0;
    while (split.next(r, off)) {
        // The bytes are copied, so the kept records do not depend on what r views after the next
        // call.
        s.records << r.toByteArray();
        s.offsets << off;
    }
    return s;
}

TEST(MarcFileFaults, DamagedRecordIsCutOnceAndTheNextGoodOneFound)
{
    const QByteArray a = smallRecord("a");
    const QByteArray b = smallRecord("b");
    QByteArray noTerminator = a; // a byte short: its record terminator is missing
    noTerminator.chop(1);
    QByteArray shortInside = a; // a byte short inside the data, terminator kept
    // The record ends in "Title a", 0x1E, 0x1D, so size - 4 is the blank before the id, size - 5
    // the "e" and size - 7 the "t" of "Title".
    shortInside.remove(a.size() - 4, 1);
    QByteArray terminatorInField = a; // a record terminator byte inside field 200
    terminatorInField[a.size() - 5] = '\x1D';
    QByteArray twoInField = terminatorInField;
    twoInField[a.size() - 7] = '\x1D';
    const struct
    {
        const char *name;
        QByteArray damaged;
    } cases[] = {
        { "terminator missing", noTerminator },
        { "a byte short inside", shortInside },
        { "terminator byte inside a field", terminatorInField },
        { "two terminator bytes inside a field", twoInField },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With a byte missing, the leader states one byte too many, and a cut by it alone would
        // take the first byte of b; with 0x1D in a field, a cut at the first terminator would come
        // too early. The second b shows that the splitter stays in step.
        const Split s = splitAll(c.damaged + b + b);
        ASSERT_EQ(s.records.size(), 3);
        EXPECT_EQ(s.records[0], c.damaged);
        MarcRecord rec;
        QString problem;
        EXPECT_EQ(intIsoBytesToMarc(s.records[0], IsoEncoding::Gbk, rec, &problem), -1);
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(s.offsets[1], c.damaged.size());
        EXPECT_EQ(s.records[1], b);
        EXPECT_EQ(s.records[2], b);
    }
}

// Field 001 "x1" at 0 and field 200 "1 $aAb" at 3 behind the directory given.
QByteArray twoFieldRecord(const QByteArray &dir, const QByteArray &leaderMid = "nam0 22")
{
    // The literal is split because a hex escape runs on through hex digits: \x1F directly before
    // "a" would read as one longer escape. The data is 3 + 7 + 1 = 11 bytes.
    const QByteArray data = QByteArrayLiteral("x1\x1E"
                                              "1 \x1F"
                                              "aAb\x1E\x1D");
    // Two 12-byte entries give 24 + 24 + 1 = 49, and a record length of 60. leaderMid must be 7
    // bytes for the leader to come to 24.
    const int base = 24 + dir.size() + 1;
    return QByteArray::number(base + data.size()).rightJustified(5, '0') + leaderMid
        + QByteArray::number(base).rightJustified(5, '0') + "   450 " + dir + "\x1E" + data;
}

TEST(MarcFileFaults, OverlappingEntriesAndNonAsciiLeadersAreRefused)
{
    const QByteArray good = twoFieldRecord("001000300000200000700003", "nam0 22");
    MarcRecord rec;
    ASSERT_EQ(intIsoBytesToMarc(good, IsoEncoding::Gbk, rec), 0);
    // Field 300 starts at 6 with length 4, so it ends at 10, exactly where field 200 (3 + 7) ends.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "the same field twice", twoFieldRecord("001000300000200000700003200000700003", "nam0 22") },
        { "an entry for the tail of another",
            twoFieldRecord("001000300000200000700003300000400006", "nam0 22") },
        { "leader byte 0xB0", twoFieldRecord("001000300000200000700003", "n\xB0m0 22") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        EXPECT_EQ(intIsoBytesToMarc(c.bytes, IsoEncoding::Gbk, rec, &problem), -1);
        EXPECT_FALSE(problem.isEmpty());
    }
}

// A directory entry's length (four digits) and start (five) are numbers only when every
// byte is a digit: a byte just outside '0'..'9', a blank or a letter in any place refuses
// the record; digits read as the numbers they write.
TEST(MarcFileFaults, DirectoryNumbersAreDigitsInEveryPlace)
{
    const QByteArray good = "001000300000"
                            "200000700003";
    MarcRecord rec;
    ASSERT_EQ(intIsoBytesToMarc(twoFieldRecord(good), IsoEncoding::Gbk, rec), 0);
    ASSERT_EQ(rec.Directory.size(), 2);
    EXPECT_EQ(rec.Directory[1].Length, 7);
    EXPECT_EQ(rec.Directory[1].Start, 3);
    // '/' and ':' are the ASCII neighbours of '0' and '9'; 0xB0 is '0' with its high bit set.
    for (const char bad : { '/', ':', ' ', 'A', '\xB0', '\x06' }) {
        // Positions 3 to 11 of the second entry: its length, then its start.
        for (int at = 3; at < 12; ++at) {
            SCOPED_TRACE(testing::Message() << "byte " << int(quint8(bad)) << " at " << at);
            QByteArray dir = good;
            dir[12 + at] = bad;
            QString problem;
            EXPECT_EQ(intIsoBytesToMarc(twoFieldRecord(dir), IsoEncoding::Gbk, rec, &problem), -1);
            // The message is checked because a misread number could also be refused as an overlap
            // or an entry outside the data.
            EXPECT_TRUE(problem.contains(QStringLiteral("不是数字"))) << problem.toStdString();
        }
    }
}

TEST(MarcFileFaults, TextReaderRefusesEntriesOutsideOrAcrossEachOther)
{
    const QString data = QStringLiteral("x1\x1E"
                                        "1 \x1F"
                                        "aAb\x1E\x1D");
    auto text = [&data](const QString &dir) {
        const int base = 24 + dir.size() + 1;
        return QString::number(base + data.size()).rightJustified(5, u'0') + QStringLiteral("nam0 22")
            + QString::number(base).rightJustified(5, u'0') + QStringLiteral("   450 ") + dir + QChar(0x1E)
            + data;
    };
    for (bool wide : { false, true }) {
        marctest::WideMode mode(wide);
        MarcRecord rec;
        EXPECT_EQ(intIsoToMarc(text("001000300000200000700003"), rec), 0);
        EXPECT_EQ(intIsoToMarc(text("001000300000200000700003200000700003"), rec), -1);
        // Start 9 plus length 7 is 16, beyond the 11 characters of data.
        EXPECT_EQ(intIsoToMarc(text("001000300000200000700009"), rec), -1);
        // Length 0 leaves no room even for the field terminator.
        EXPECT_EQ(intIsoToMarc(text("001000300000200000000003"), rec), -1);
    }
}

} // namespace

namespace {

// Records read from a file in wide mode know where their fields start; they read
// and edit exactly as the same records held as GBK bytes.
TEST(MarcFileWide, WideRecordsReadAndEditAsNarrowOnes)
{
    const QByteArray file = marctest::readTestFile(QStringLiteral("cnmarc-serials-gbk.iso"));
    IsoRecordSplitter split(file);
    QByteArrayView bytes;
    qsizetype offset = 0;
    int records = 0;
    while (split.next(bytes, offset)) {
        QString lines[2];
        for (bool wide : { false, true }) {
            marctest::WideMode mode(wide);
            MarcRecord rec;
            ASSERT_EQ(intIsoBytesToMarc(bytes, IsoEncoding::Gbk, rec), 0) << offset;
            lines[wide] = strMarcToLines(rec);
            // Printing again after the edit also compares how each mode lays out changed data.
            ASSERT_EQ(intSetSubfield(rec, "200a", QStringLiteral("改题")), 0);
            lines[wide] += strMarcToLines(rec);
        }
        EXPECT_EQ(lines[1], lines[0]) << "record at " << offset;
        ++records;
    }
    // Without this, a file that yields no record would pass with nothing compared.
    EXPECT_GT(records, 0);
}

} // namespace
