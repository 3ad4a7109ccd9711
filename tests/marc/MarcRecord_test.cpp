/*
 * Checks how MARC records are read from ISO 2709 bytes and text, kept in memory and written back.
 * Most file tests pass bytes through IsoRecordSplitter and intIsoBytesToMarc, then compare the
 * fields, a line dump or the bytes from baMarcToIsoBytes. The text tests do the same with
 * intIsoToMarc and strMarcToIso, including what each reports on failure. Narrow and wide mode are
 * set by a WideMode object for its scope. Field lookups share one cursor, which is why
 * strResetMarcPos comes before them.
 */
#include "MarcTestRecords.h"

#include "foundation/ErrorState.h"

#include "marc/MarcField.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

using namespace marctest;

namespace {

// Result of walking one file: the dump of its good records and the byte offsets of the ones that
// failed to parse.
struct Dump
{
    QString lines;
    QByteArray utf8; // the same lines as the dump writes them
    QList<qsizetype> damaged;
    int good = 0;
};

Dump dumpFile(const QByteArray &file, IsoEncoding encoding)
{
    Dump d;
    IsoRecordSplitter split(file);
    QByteArrayView bytes;
    qsizetype offset = 0;
    while (split.next(bytes, offset)) {
        MarcRecord rec;
        QString problem;
        // A record that fails does not end the walk. Its offset is noted, a message is required,
        // and the splitter goes on to the next record.
        if (intIsoBytesToMarc(bytes, encoding, rec, &problem) != 0) {
            EXPECT_FALSE(problem.isEmpty());
            d.damaged.append(offset);
            continue;
        }
        ++d.good;
        // Text and UTF-8 bytes come from two separate functions, so both are collected and later
        // compared with the same expected file.
        d.lines += strFileRecordToLines(bytes, rec);
        appendFileRecordLinesUtf8(d.utf8, bytes, rec);
        // A well-formed record is written back byte for byte.
        EXPECT_EQ(baMarcToIsoBytes(rec, encoding), bytes.toByteArray()) << "record at " << offset;
    }
    return d;
}

QString expectedLines(const QString &name)
{
    return QString::fromUtf8(readTestFile(name + QStringLiteral(".line")));
}

// yaz-marcdump -o line of a test file; nothing when it is not installed.
std::optional<QString> yazDump(const QString &name, const QStringList &extra = {})
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (yaz.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(yaz,
        QStringList { QStringLiteral("-o"), QStringLiteral("line") } + extra
            + QStringList { testDataPath(QStringLiteral("marc/") + name) });
    // The output is read only after the program has finished, with a limit of 20 seconds, so that
    // the dump is complete.
    EXPECT_TRUE(p.waitForFinished(20000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct FileCase
{
    const char *file;
    IsoEncoding encoding;
    int records;
    bool gbkOnly; // every character has a GBK form, so narrow mode keeps it
};

// GoogleTest finds this function by argument type and uses it to print the parameter; otherwise a
// struct is shown as raw bytes.
void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.file;
}

class TestFiles : public ::testing::TestWithParam<FileCase>
{
};

// The expected files were written once by yaz-marcdump -o line (for the GBK file
// with -f gbk -t utf-8); where yaz-marcdump is installed it is run again too.
TEST_P(TestFiles, ParseLikeTheReferenceDumpAndWriteBackTheSameBytes)
{
    const FileCase &c = GetParam();
    const QByteArray file = readTestFile(QString::fromLatin1(c.file));
    ASSERT_FALSE(file.isEmpty());
    // Narrow mode is left out for files with characters outside GBK, since it could not keep them
    // and neither the dump nor the bytes written back would match.
    for (const bool wide : { false, true }) {
        if (!wide && !c.gbkOnly)
            continue;
        SCOPED_TRACE(wide ? "wide" : "narrow");
        WideMode mode(wide);
        const Dump d = dumpFile(file, c.encoding);
        EXPECT_TRUE(d.damaged.isEmpty());
        EXPECT_EQ(d.good, c.records);
        EXPECT_EQ(d.lines, expectedLines(QString::fromLatin1(c.file)));
        EXPECT_EQ(d.utf8, readTestFile(QString::fromLatin1(c.file) + QStringLiteral(".line")));
    }
    // Files with gbk in their name need the character set options, so that the program's output is
    // UTF-8 as yazDump expects when it decodes it.
    const auto yaz = yazDump(QString::fromLatin1(c.file),
        QByteArray(c.file).contains("gbk") ? QStringList { QStringLiteral("-f"), QStringLiteral("gbk"),
            QStringLiteral("-t"), QStringLiteral("utf-8") }
                                           : QStringList());
    if (!yaz)
        return;
    // The loop's mode object is gone by now, so wide mode is set again for this comparison.
    WideMode mode(true);
    EXPECT_EQ(dumpFile(file, c.encoding).lines, *yaz);
}

INSTANTIATE_TEST_SUITE_P(Marc, TestFiles,
    ::testing::Values(FileCase { "marc.dat", IsoEncoding::Gbk, 20, true },
        FileCase { "one.dat", IsoEncoding::Gbk, 1, true },
        FileCase { "testunimarc.dat", IsoEncoding::Utf8, 1, false },
        FileCase { "utf8_with_leader_flag.dat", IsoEncoding::Utf8, 1, false },
        FileCase { "cnmarc-serials-gbk.iso", IsoEncoding::Gbk, 3, true },
        FileCase { "cnmarc-serials-utf8.iso", IsoEncoding::Utf8, 3, true }),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so
        // cnmarc-serials-gbk.iso becomes cnmarc_serials_gbk_iso.
        std::string name = info.param.file;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(MarcFile, DamagedRecordsAreReportedAndTheGoodOnesComeThrough)
{
    const QByteArray file = readTestFile(QStringLiteral("bad_records.mrc"));
    ASSERT_FALSE(file.isEmpty());
    const Dump d = dumpFile(file, IsoEncoding::Gbk);
    EXPECT_EQ(d.good, 3);
    // Offsets count from the start of the file, so they also show that the splitter finds its
    // place again after each damaged record.
    EXPECT_EQ(d.damaged, (QList<qsizetype> { 127, 254, 381, 509, 637 }));
    EXPECT_EQ(d.lines, expectedLines(QStringLiteral("bad_records.mrc")));
    EXPECT_EQ(d.utf8, readTestFile(QStringLiteral("bad_records.mrc.line")));

    // The independent dump prints damaged records too, each with notes in
    // parentheses; its records without notes are the good ones.
    const auto yaz = yazDump(QStringLiteral("bad_records.mrc"));
    if (!yaz)
        return;
    QString clean;
    // Records are separated by an empty line. A note is a line starting with a parenthesis, which
    // is either the first line of the record or one that follows a line break, hence the two
    // conditions.
    for (const QString &record : yaz->split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        if (!record.contains(QStringLiteral("\n(")) && !record.startsWith(u'('))
            clean += record + QStringLiteral("\n\n");
    }
    EXPECT_EQ(d.lines, clean);
}

TEST(MarcFile, DamageIsFoundInEveryPartOfTheStructure)
{
    // Two fields give a leader of 24 bytes, two directory entries of 12, a terminator at byte 48
    // and data from byte 49. The positions in the table below follow from this.
    const QString good = isoText({ { QStringLiteral("001"), QStringLiteral("x1") },
        { QStringLiteral("200"), QStringLiteral("1 ") + sub('a', QStringLiteral("Title")) } });
    const QByteArray ok = good.toLatin1();
    MarcRecord rec;
    ASSERT_EQ(intIsoBytesToMarc(ok, IsoEncoding::Gbk, rec), 0);
    // The leader holds the record length in bytes 0 to 4 and the base address in 12 to 16. The
    // first directory entry has its tag at 24, its length at 27 and its start at 31, so byte 28 is
    // a length digit and 31 the first digit of the start.
    struct
    {
        const char *name;
        int pos;
        char byte;
    } cases[] = {
        { "record length not a number", 2, 'x' },
        { "record length wrong", 4, '9' },
        { "base address not a number", 14, 'z' },
        { "base address off by one", 16, '0' },
        { "tag with a control byte", 24, '\x01' },
        { "field length not a number", 28, 'q' },
        { "start beyond the data", 31, '9' },
        { "field terminator moved", int(ok.size()) - 3, '\x1E' },
        { "directory terminator missing", 48, 'A' },
        { "record terminator missing", int(ok.size()) - 1, 'A' },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy of the good record, so exactly one byte differs and
        // the failure can only come from it.
        QByteArray bad = ok;
        bad[c.pos] = c.byte;
        QString problem;
        EXPECT_EQ(intIsoBytesToMarc(bad, IsoEncoding::Gbk, rec, &problem), -1);
        EXPECT_FALSE(problem.isEmpty());
    }
    // Twenty bytes do not even fill the leader of 24, and the call is made without a message
    // argument, which is optional.
    EXPECT_EQ(intIsoBytesToMarc(ok.left(20), IsoEncoding::Gbk, rec), -1);
}

TEST(MarcFile, SplitterKeepsTheNextRecordWhenATerminatorIsMissing)
{
    const QByteArray a = isoText({ { QStringLiteral("001"), QStringLiteral("a") } }).toLatin1();
    const QByteArray b = isoText({ { QStringLiteral("001"), QStringLiteral("b") } }).toLatin1();
    QByteArray broken = a;
    // Only the terminator is overwritten; the length in the leader still tells where the record
    // ends. A splitter that searched for the terminator alone would run on and swallow the second
    // record.
    broken[broken.size() - 1] = 'X';
    const QByteArray file = broken + b + "\n";
    IsoRecordSplitter split(file);
    QByteArrayView r;
    qsizetype off = 0;
    ASSERT_TRUE(split.next(r, off));
    EXPECT_EQ(off, 0);
    MarcRecord rec;
    EXPECT_EQ(intIsoBytesToMarc(r, IsoEncoding::Gbk, rec), -1);
    ASSERT_TRUE(split.next(r, off));
    // The second record must begin right where the first should have ended and come through whole.
    // The line break after it must not be taken for a third record.
    EXPECT_EQ(off, a.size());
    EXPECT_EQ(r.toByteArray(), b);
    EXPECT_FALSE(split.next(r, off));
}

TEST(MarcFile, OutOfOrderFieldsAreLaidOutInDirectoryOrder)
{
    // Directory lists 200 (stored second) before 001 (stored first).
    const QByteArray text = QByteArrayLiteral("00060nam0 2200049   450 "
                                              "200000700003"
                                              "001000300000"
                                              "\x1E"
                                              "x1\x1E"
                                              "1 \x1F"
                                              "aAb\x1E\x1D");
    MarcRecord rec;
    ASSERT_EQ(intIsoBytesToMarc(text, IsoEncoding::Gbk, rec), 0);
    // Field 200 takes 7 characters (2 indicators, delimiter, code, 2 letters, terminator) and now
    // comes first, at 0. Field 001 takes 3 and follows at 7, and the record terminator makes 7 + 3
    // + 1 = 11.
    EXPECT_EQ(rec.Directory[0].Start, 0);
    EXPECT_EQ(rec.Directory[1].Start, 7);
    EXPECT_EQ(rec.Data.size(), 11);
    strResetMarcPos();
    EXPECT_EQ(strGetField(rec, QStringLiteral("001")), QStringLiteral("x1"));
    strResetMarcPos();
    EXPECT_EQ(strGetSubfieldOfField(strGetField(rec, QStringLiteral("200")), QStringLiteral("a")),
        QStringLiteral("Ab"));
}

// ASCII records are taken wide without decoding: both modes give the same fields,
// leader and lines, and report a damaged record the same way.
TEST(MarcFile, WideAndNarrowReadTheSameFieldsAndDamage)
{
    // The literals are broken after \x1F on purpose: a hex escape takes in every hex digit that
    // follows, and the letters aAb are all hex digits.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *problem; // part of the message, nullptr for a good record
    } cases[] = {
        { "in order",
            QByteArrayLiteral("00060nam0 2200049   450 001000300000200000700003\x1Ex1\x1E"
                              "1 \x1F"
                              "aAb\x1E\x1D"),
            nullptr },
        { "out of order",
            QByteArrayLiteral("00060nam0 2200049   450 200000700003001000300000\x1Ex1\x1E"
                              "1 \x1F"
                              "aAb\x1E\x1D"),
            nullptr },
        { "a gap after the last field",
            QByteArrayLiteral("00062nam0 2200049   450 001000300000200000700003"
                              "\x1Ex1\x1E"
                              "1 \x1F"
                              "aAb\x1E"
                              "zz\x1D"),
            nullptr },
        { "a field terminator inside a field in order",
            QByteArrayLiteral("00060nam0 2200049   450 001000300000200000700003\x1Ex1\x1E"
                              "1 \x1E"
                              "aAb\x1E\x1D"),
            "目次第 2 项（200）：字段结束符不在字段末尾" },
        { "a record terminator inside a field",
            QByteArrayLiteral("00060nam0 2200049   450 001000300000200000700003\x1Ex\x1D\x1E"
                              "1 \x1F"
                              "aAb\x1E\x1D"),
            "目次第 1 项（001）：字段结束符不在字段末尾" },
        { "a terminator inside a field out of order",
            QByteArrayLiteral("00060nam0 2200049   450 200000700003001000300000\x1Ex1\x1E"
                              "1 \x1E"
                              "aAb\x1E\x1D"),
            "目次第 1 项（200）：字段结束符不在字段末尾" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The bool is used as an index into these arrays: 0 is narrow, 1 is wide.
        QString problems[2];
        QStringList fields[2];
        QString leaders[2];
        QString lines[2];
        for (const bool wide : { false, true }) {
            WideMode mode(wide);
            MarcRecord rec;
            const int ret = intIsoBytesToMarc(c.bytes, IsoEncoding::Gbk, rec, &problems[wide]);
            // The parse must succeed exactly when the case names no message. A failed record has
            // no fields worth comparing, so the rest of the pass is skipped.
            EXPECT_EQ(ret, c.problem ? -1 : 0) << problems[wide].toStdString();
            if (ret != 0)
                continue;
            for (int i = 0; i < rec.FieldCount; ++i)
                fields[wide] << rec.Directory[i].Tag.toString() + marcdata::fieldText(rec, i);
            leaders[wide] = rec.Leader.toString();
            lines[wide] = strMarcToLines(rec);
        }
        // Good records are compared too, so a message given in just one of the modes would show
        // here.
        EXPECT_EQ(problems[0], problems[1]);
        if (c.problem) {
            EXPECT_TRUE(problems[1].contains(QString::fromUtf8(c.problem))) << problems[1].toStdString();
            continue;
        }
        // A record whose directory lists 200 first keeps that order, so a sorted copy is checked
        // against the fixed list. The unsorted lists of both modes are then compared directly,
        // which keeps the order itself under test.
        QStringList sorted = fields[0];
        sorted.sort();
        EXPECT_EQ(sorted,
            QStringList({ "001x1",
                "2001 \x1F"
                "aAb" }));
        EXPECT_EQ(fields[1], fields[0]);
        // The first five characters are the record length. In wide mode it is 00060 even for the
        // record read as 00062, whose two stray bytes zz belong to no field. The two modes are
        // compared from character 5 on, without that number.
        EXPECT_EQ(leaders[1].left(5), "00060");
        EXPECT_EQ(leaders[1].mid(5), leaders[0].mid(5));
        EXPECT_EQ(lines[1].mid(5), lines[0].mid(5));
    }
}

// Chinese text in 200 and 210 through ISO 2709 in GBK and in UTF-8, both modes.
TEST(MarcFile, ChineseRecordRoundTripsInBothEncodings)
{
    const QString title = QStringLiteral("读者");
    const QString place = QStringLiteral("兰州");
    const QString text = isoText({ { QStringLiteral("001"), QStringLiteral("012000000001") },
        { QStringLiteral("200"),
            QStringLiteral("1 ") + sub('a', title) + sub('f', QStringLiteral("读者出版集团")) },
        { QStringLiteral("210"),
            QStringLiteral("  ") + sub('a', place) + sub('d', QStringLiteral("1981-")) } });
    const QByteArray gbk = codec::toGbk(text);
    for (const bool wide : { false, true }) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        WideMode mode(wide);
        MarcRecord fromGbk, fromUtf8;
        ASSERT_EQ(intIsoBytesToMarc(gbk, IsoEncoding::Gbk, fromGbk), 0);
        // 200: 2 indicators + (2 + 4) + (2 + 12) + terminator = 23 GBK bytes.
        EXPECT_EQ(fromGbk.Directory[1].Length, 23);
        // Field 001 has 12 digits and a terminator, 13 bytes, so 210 starts at 13 + 23 = 36. These
        // GBK counts are expected in wide mode as well.
        EXPECT_EQ(fromGbk.Directory[2].Start, 13 + 23);
        EXPECT_EQ(fromGbk.Leader.mid(0, 5), QString::number(gbk.size()).rightJustified(5, u'0'));

        // Field 200 has eight Chinese characters, two in the title and six after it. Each grows
        // from 2 bytes to 3, so its length goes from 23 to 23 + 8 = 31 in the directory.
        const QByteArray utf8 = baMarcToIsoBytes(fromGbk, IsoEncoding::Utf8);
        // UTF-8 lengths: each Chinese character is 3 bytes.
        EXPECT_EQ(utf8.mid(24 + 12 + 3, 4), QByteArray("0031"));
        EXPECT_EQ(utf8.left(5), QString::number(utf8.size()).rightJustified(5, u'0').toLatin1());
        ASSERT_EQ(intIsoBytesToMarc(utf8, IsoEncoding::Utf8, fromUtf8), 0);
        // Once parsed, the record no longer depends on the file's encoding: leader, data and
        // lengths are equal, and the length of field 200 is back at 23. That is why either record
        // can be written in either encoding below.
        EXPECT_EQ(fromUtf8.Leader, fromGbk.Leader);
        EXPECT_EQ(fromUtf8.Data, fromGbk.Data);
        EXPECT_EQ(fromUtf8.Directory[1].Length, 23);
        EXPECT_EQ(baMarcToIsoBytes(fromUtf8, IsoEncoding::Gbk), gbk);
        EXPECT_EQ(baMarcToIsoBytes(fromUtf8, IsoEncoding::Utf8), utf8);

        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldValue(fromUtf8, QStringLiteral("200a")), title);
        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldValue(fromUtf8, QStringLiteral("210a")), place);
        // The text form agrees with the file form.
        MarcRecord fromText;
        ASSERT_EQ(intIsoToMarc(strMarcToIso(fromGbk), fromText), 0);
        EXPECT_EQ(strMarcToIso(fromText), text);
        EXPECT_EQ(fromText.Data, fromGbk.Data);
    }
}

TEST(MarcFile, TestdataChineseFilesGiveTheSameRecord)
{
    const QByteArray gbk = readTestFile(QStringLiteral("cnmarc-serials-gbk.iso"));
    const QByteArray utf8 = readTestFile(QStringLiteral("cnmarc-serials-utf8.iso"));
    IsoRecordSplitter a(gbk), b(utf8);
    QByteArrayView ra, rb;
    qsizetype oa = 0, ob = 0;
    int n = 0;
    // Both files hold the same records in the same order, so the two splitters move in step and
    // each pair is compared and then written out in the other's encoding.
    while (a.next(ra, oa)) {
        ASSERT_TRUE(b.next(rb, ob));
        MarcRecord x, y;
        ASSERT_EQ(intIsoBytesToMarc(ra, IsoEncoding::Gbk, x), 0);
        ASSERT_EQ(intIsoBytesToMarc(rb, IsoEncoding::Utf8, y), 0);
        EXPECT_EQ(x.Leader, y.Leader);
        EXPECT_EQ(x.Data, y.Data);
        EXPECT_EQ(baMarcToIsoBytes(y, IsoEncoding::Gbk), ra.toByteArray());
        EXPECT_EQ(baMarcToIsoBytes(x, IsoEncoding::Utf8), rb.toByteArray());
        ++n;
    }
    // Without this count an empty or unreadable file would pass, as the loop would not run.
    EXPECT_EQ(n, 3);
}

// --- the text form -----------------------------------------------------------

TEST(MarcText, RecordWithoutFields)
{
    MarcRecord rec;
    // A leader of 24 characters and two terminators make the length 26, and the base address 25
    // points just behind the directory terminator.
    const QString empty = QStringLiteral("00026nam0 2200025   450 ") + QChar(0x1E) + QChar(0x1D);
    ASSERT_EQ(intIsoToMarc(empty, rec), 0);
    EXPECT_EQ(rec.FieldCount, 0);
    // The directory terminator is not part of the data, which starts at the base address, so just
    // the record terminator is left.
    EXPECT_EQ(rec.Data, QString(QChar(0x1D)));
    EXPECT_EQ(strMarcToIso(rec), empty);
}

TEST(MarcText, MissingRecordTerminatorIsAdded)
{
    QString text = isoText({ { QStringLiteral("001"), QStringLiteral("abc") } });
    text.chop(1);
    MarcRecord rec;
    ASSERT_EQ(intIsoToMarc(text, rec), 0);
    EXPECT_TRUE(rec.Data.endsWith(QChar(0x1D)));
    // The length in the leader already counts the terminator cut off above, so the written text
    // equals the input plus that one character.
    EXPECT_EQ(strMarcToIso(rec), text + QChar(0x1D));
}

TEST(MarcText, FailuresGiveMinusOne)
{
    // A base address has to be a number in a limited range: blanks give none, 18 is too low, and
    // 40000 is above 32767, the largest signed 16-bit value.
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        { "shorter than a leader", QStringLiteral("00026nam") },
        { "blank base address", QStringLiteral("00026nam0 22        450 ") + QChar(0x1E) + QChar(0x1D) },
        { "base address 18", QStringLiteral("00026nam0 2200018   450 ") + QChar(0x1E) + QChar(0x1D) },
        { "base address beyond 16 bits",
            QStringLiteral("00026nam0 2240000   450 ") + QChar(0x1E) + QChar(0x1D) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec;
        EXPECT_EQ(intIsoToMarc(c.text, rec), -1);
    }
    MarcRecord rec;
    // Base address 19 is accepted where 18 is refused, which fixes the lower limit. There is no
    // directory entry in such a text, so the record has no fields.
    EXPECT_EQ(intIsoToMarc(QStringLiteral("00026nam0 2200019   450 ") + QChar(0x1E) + QChar(0x1D), rec), 0);
    EXPECT_EQ(rec.FieldCount, 0);
}

TEST(MarcText, UnwritableDirectoryEntryIsReportedAndGivesNoText)
{
    MarcRecord good;
    ASSERT_EQ(
        intIsoToMarc(isoText({ { QStringLiteral("001"), QStringLiteral("a") },
                         { QStringLiteral("200"), QStringLiteral("1 ") + sub('a', QStringLiteral("T")) } }),
            good),
        0);
    // A directory entry has four digits for the length and five for the start, so 9999 and 99999
    // are the largest values it can hold. Entry 0 is field 001 and entry 1 is field 200.
    const struct
    {
        const char *name;
        int entry;
        qint32 start;
        qint32 length;
    } cases[] = {
        { "length of five digits", 1, 2, 10000 },
        { "start of six digits", 1, 100000, 5 },
        { "negative length", 0, 0, -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec = good;
        rec.Directory[c.entry].Start = c.start;
        rec.Directory[c.entry].Length = c.length;
        // Cleared in each pass, so that an error left by the case before cannot satisfy the check
        // below.
        LIB_ClearRunError();
        EXPECT_EQ(strMarcToIso(rec), QString());
        EXPECT_NE(g_lngRunErrNo, 0);
        EXPECT_TRUE(g_strRunErrDesc.contains(rec.Directory[c.entry].Tag.toString()));
        QString problem;
        // The byte writer hands its message back through the argument, while the text writer sets
        // the global error state with the tag in the description.
        EXPECT_TRUE(baMarcToIsoBytes(rec, IsoEncoding::Gbk, &problem).isEmpty());
        EXPECT_FALSE(problem.isEmpty());
    }
    LIB_ClearRunError();
    EXPECT_FALSE(strMarcToIso(good).isEmpty());
    EXPECT_EQ(g_lngRunErrNo, 0);
}

TEST(MarcText, ParsingKeepsTheHeaderCodes)
{
    // These codes are not part of the ISO text. They are set before parsing, and parsing must
    // replace the fields without resetting them.
    MarcRecord rec;
    rec.RecNo = QStringLiteral("0000001");
    rec.MarcType = "U";
    rec.Kind = 1;
    ASSERT_EQ(intIsoToMarc(isoText({ { QStringLiteral("001"), QStringLiteral("a") } }), rec), 0);
    EXPECT_EQ(rec.RecNo, QStringLiteral("0000001"));
    EXPECT_EQ(rec.MarcType, "U");
    EXPECT_EQ(rec.Kind, 1);
}

TEST(MarcText, WideMarkedTextCountsUtf16Bytes)
{
    // Two fields in UTF-16 byte counts: base address 2 x 49 = 98.
    const QString data = QStringLiteral("ab") + QChar(0x1E) + QStringLiteral("1 ") + QChar(0x1F)
        + QStringLiteral("a中") + QChar(0x1E) + QChar(0x1D);
    // Lengths and starts are in bytes at 2 per character: field 001 has 3 characters, so length 6,
    // and field 200 has 6, so length 12 from start 6. The leading U is the marker and stands
    // before the leader.
    const QString text = QStringLiteral("U00000nam0 2200098   450 ") + QStringLiteral("001000600000")
        + QStringLiteral("200001200006") + QChar(0x1E) + data;
    for (const bool wide : { true, false }) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        WideMode mode(wide);
        MarcRecord rec;
        ASSERT_EQ(intIsoToMarc(text, rec), 0);
        // The marker in the text decides this flag, not the mode, so the value is the same in both
        // passes.
        EXPECT_EQ(rec.WideText, -1);
        EXPECT_EQ(rec.FieldCount, 2);
        if (wide) {
            EXPECT_EQ(rec.Data, data); // data from character 50 after the marker
        }
        strResetMarcPos();
        EXPECT_EQ(strGetField(rec, QStringLiteral("001")), QStringLiteral("ab"));
        EXPECT_EQ(strGetSubfieldOfField(strGetField(rec, QStringLiteral("200")), QStringLiteral("a")),
            QStringLiteral("中"));
        // Removing the first field moves field 200 to the front. Finding it afterwards shows that
        // the directory and the data still agree in a record counted in UTF-16 bytes.
        intDeleteField(rec, QStringLiteral("001"));
        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldValue(rec, QStringLiteral("200a")), QStringLiteral("中"));
    }
}

TEST(MarcKind, ByMarcTypeAndDocType)
{
    // Upper and lower case are different types here, and an unknown or empty type falls back to
    // kind 0.
    const struct
    {
        const char *type;
        int kind;
    } kinds[] = { { "C", 0 }, { "U", 1 }, { "c", 2 }, { "u", 3 }, { "x", 0 }, { "", 0 } };
    for (const auto &k : kinds) {
        MarcRecord rec;
        rec.MarcType = k.type;
        EXPECT_EQ(intGetMarcKind(rec), k.kind) << k.type;
        EXPECT_EQ(intGetMarcKindByType(rec), k.kind) << k.type;
    }
    // In this table just 11 and 19 give class 1; the round codes 10 and 20, the code 01, letters
    // and an empty code all give 0.
    const struct
    {
        const char *doc;
        int cls;
    } classes[] = { { "10", 0 }, { "20", 0 }, { "11", 1 }, { "19", 1 }, { "01", 0 }, { "ab", 0 }, { "", 0 } };
    for (const auto &c : classes) {
        MarcRecord rec;
        rec.DocType = c.doc;
        EXPECT_EQ(intGetDocClass(rec), c.cls) << c.doc;
    }
}

TEST(MarcKind, FixedTextPadsAndCuts)
{
    // The members have fixed widths: CataOper is 4 wide, so 12 gets two blanks, and LangCode is 3
    // wide, so a longer text loses its end.
    MarcRecord rec;
    rec.CataOper = "12";
    EXPECT_EQ(rec.CataOper.toString(), QStringLiteral("12  "));
    rec.LangCode = "chinese";
    EXPECT_EQ(rec.LangCode.toString(), QStringLiteral("chi"));
}

} // namespace
