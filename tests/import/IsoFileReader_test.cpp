// ISO 2709 files read record by record: the test data, records with wrong lengths,
// layouts on lines, UTF-16 files, blocks, and the single-record view's text.

#include "import/IsoFileReader.h"
#include "marc/MarcField.h"
#include "marc/MarcTestRecords.h"

#include "Utf16Iso.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using marctest::isoText;
using marctest::sub;
using utf16iso::utf16Bytes;
using utf16iso::utf16Iso;

// The lists good, goodNumbers and spans run in parallel, as do damaged and problems. Numbers count
// records in the file from 1, damaged ones included.
struct Read
{
    QList<MarcRecord> good;
    QList<qint64> goodNumbers;
    QList<qint64> damaged;
    QStringList problems;
    QList<IsoRecordSpan> spans;
};

Read readFile(const QString &path, IsoFileEncoding encoding, QChar marcType = u'C')
{
    Read r;
    IsoFileReader reader;
    reader.marcType = marcType;
    QString error;
    // A function that returns a value cannot use the fatal assertions, so a failed open is
    // recorded and the loop is still entered.
    EXPECT_TRUE(reader.open(path, encoding, &error)) << error.toStdString();
    IsoReadRecord rec;
    while (reader.next(rec)) {
        if (rec.good) {
            r.good.append(rec.rec);
            r.goodNumbers.append(rec.number);
            r.spans.append(rec.span);
        } else {
            r.damaged.append(rec.number);
            r.problems.append(rec.problem);
        }
    }
    // The walk ends with false both at the end of the file and on a read error; the error text
    // tells them apart.
    EXPECT_EQ(reader.error(), QString());
    return r;
}

// What the strict reader of the MARC library makes of a file.
QList<MarcRecord> strictRecords(const QByteArray &file, IsoEncoding encoding)
{
    QList<MarcRecord> out;
    // The splitter hands out views, so the file's bytes have to stay in place for the whole loop.
    // Records the strict reader refuses are left out, which gives the tests a list to compare with
    // the good records.
    IsoRecordSplitter split(file);
    QByteArrayView bytes;
    qsizetype offset = 0;
    while (split.next(bytes, offset)) {
        MarcRecord rec;
        if (intIsoBytesToMarc(bytes, encoding, rec) == 0)
            out.append(rec);
    }
    return out;
}

// The record's fields, one a line, as readable text for comparing.
std::string fieldsOf(const MarcRecord &rec)
{
    QStringList fields;
    for (int i = 0; i < rec.FieldCount; ++i)
        fields.append(rec.Directory[i].Tag.toString() + marcdata::fieldText(rec, i));
    return fields.join(u'\n').toStdString();
}

// Sizes are asserted first, so the indexes below hold for both lists. The call returns early on a
// mismatch, but the calling test goes on.
void expectSameRecords(const QList<MarcRecord> &got, const QList<MarcRecord> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(fieldsOf(got[i]), fieldsOf(want[i])) << "record " << i;
        // The first five characters of the leader are the record length, which the reader may have
        // corrected; the comparison starts behind them.
        EXPECT_EQ(got[i].Leader.mid(5), want[i].Leader.mid(5)) << "record " << i;
    }
}

class IsoFiles : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // The records of the GBK test file, each ended by its terminator.
    static QList<QByteArray> gbkRecords()
    {
        // Splitting takes the terminators away and leaves line breaks at the start of the
        // following piece. The loop removes those breaks and puts each terminator back, so the
        // records can be joined or altered one by one.
        QList<QByteArray> records
            = marctest::readTestFile(QStringLiteral("cnmarc-serials-gbk.iso")).split('\x1d');
        records.removeLast(); // after the last terminator
        for (QByteArray &r : records) {
            while (r.startsWith('\n') || r.startsWith('\r'))
                r.remove(0, 1);
            r.append('\x1d');
        }
        return records;
    }

    QTemporaryDir m_dir;
};

TEST_F(IsoFiles, TestDataReadsAsTheStrictReaderReadsIt)
{
    const struct
    {
        const char *file;
        IsoFileEncoding encoding;
        IsoEncoding strict;
        int records;
    } cases[] = {
        { "cnmarc-serials-gbk.iso", IsoFileEncoding::Gbk, IsoEncoding::Gbk, 3 },
        { "cnmarc-serials-utf8.iso", IsoFileEncoding::Utf8, IsoEncoding::Utf8, 3 },
        { "marc.dat", IsoFileEncoding::Gbk, IsoEncoding::Gbk, 20 },
        { "testunimarc.dat", IsoFileEncoding::Utf8, IsoEncoding::Utf8, 1 },
    };
    for (const bool wide : { false, true }) {
        // The mode holds for the rest of this round, so the file is read by both readers in the
        // same mode.
        marctest::WideMode mode(wide);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.file) + (wide ? " wide" : " narrow"));
            const QString path = testDataPath(QStringLiteral("marc/") + QString::fromLatin1(c.file));
            const Read r = readFile(path, c.encoding);
            EXPECT_TRUE(r.damaged.isEmpty());
            ASSERT_EQ(r.good.size(), c.records);
            // The expected records come from the strict reader, not from a stored copy: on sound
            // files the two must agree.
            expectSameRecords(
                r.good, strictRecords(marctest::readTestFile(QString::fromLatin1(c.file)), c.strict));
            for (const MarcRecord &rec : r.good) {
                EXPECT_EQ(rec.Kind, 1);
                EXPECT_EQ(rec.MarcType, "C");
                EXPECT_EQ(rec.RecNo, QString());
            }
        }
    }
    // the GBK and the UTF-8 file hold the same records
    marctest::WideMode mode(true);
    expectSameRecords(
        readFile(testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")), IsoFileEncoding::Gbk).good,
        readFile(testDataPath(QStringLiteral("marc/cnmarc-serials-utf8.iso")), IsoFileEncoding::Utf8).good);
}

TEST_F(IsoFiles, DamagedRecordsAreReportedByNumberAndTheGoodOnesKept)
{
    const Read r = readFile(testDataPath(QStringLiteral("marc/bad_records.mrc")), IsoFileEncoding::Gbk);
    // The numbers of good and damaged records together make 1 to 8: a damaged record keeps its
    // number and does not shift those after it.
    EXPECT_EQ(r.goodNumbers, (QList<qint64> { 1, 7, 8 }));
    EXPECT_EQ(r.damaged, (QList<qint64> { 2, 3, 4, 5, 6 }));
    for (const QString &p : r.problems)
        EXPECT_FALSE(p.isEmpty());
    expectSameRecords(
        r.good, strictRecords(marctest::readTestFile(QStringLiteral("bad_records.mrc")), IsoEncoding::Gbk));
}

TEST_F(IsoFiles, WrongRecordLengthInTheLeaderIsTaken)
{
    QList<QByteArray> records = gbkRecords();
    ASSERT_EQ(records.size(), 3);
    const QList<MarcRecord> want = strictRecords(records.join(), IsoEncoding::Gbk);
    ASSERT_EQ(want.size(), 3);
    // The lengths are too small, too large and not a number. Each replacement has five characters,
    // so nothing behind it moves and only the stated length is wrong.
    records[0].replace(0, 5, "00010");
    records[1].replace(0, 5, "99999");
    records[2].replace(0, 5, "12ab ");
    const QByteArray file = records.join();
    const Read r = readFile(write(QStringLiteral("len.iso"), file), IsoFileEncoding::Gbk);
    EXPECT_TRUE(r.damaged.isEmpty());
    expectSameRecords(r.good, want);
    // Whatever the file said, the leader in memory carries the record's real size, terminator
    // included.
    for (int i = 0; i < 3; ++i) // the leader says the length the record has
        EXPECT_EQ(r.good[i].Leader.mid(0, 5).toInt(), records[i].size()) << i;
    MarcRecord strict;
    // The strict reader refuses the same record, which shows that accepting a wrong length is the
    // doing of IsoFileReader.
    EXPECT_NE(intIsoBytesToMarc(records[0], IsoEncoding::Gbk, strict), 0);
}

TEST_F(IsoFiles, LinesNeverJoinRecords)
{
    const QList<QByteArray> records = gbkRecords();
    const QList<MarcRecord> want = strictRecords(records.join(), IsoEncoding::Gbk);
    const QByteArray a = records[0], b = records[1], c = records[2];
    // Terminators end records and line breaks do not. Breaks between records are passed over,
    // while a break inside one damages that record alone: record 2 is lost, and the next is still
    // number 3. Text without a terminator counts neither as good nor as damaged. The two cuts fall
    // at byte 40, behind the 24-byte leader, and exactly at the leader's end.
    const struct
    {
        const char *what;
        QByteArray file;
        QList<qint64> good; // numbers of the good records
        QList<qint64> damaged;
        QList<int> same; // which of the three each good one is
    } cases[] = {
        { "all on one line", a + b + c, { 1, 2, 3 }, {}, { 0, 1, 2 } },
        { "one per line, LF", a + "\n" + b + "\n" + c + "\n", { 1, 2, 3 }, {}, { 0, 1, 2 } },
        { "one per line, CRLF", a + "\r\n" + b + "\r\n" + c + "\r\n", { 1, 2, 3 }, {}, { 0, 1, 2 } },
        { "text after the last terminator", a + b + c + "0012 trailing", { 1, 2, 3 }, {}, { 0, 1, 2 } },
        { "no terminator at all", a.chopped(1) + b.chopped(1), {}, {}, {} },
        { "empty file", QByteArray(), {}, {}, {} },
        { "record broken by a line break", a + b.left(40) + "\r\n" + b.mid(40) + c, { 1, 3 }, { 2 },
            { 0, 2 } },
        { "broken at the end of its leader", a + b.left(24) + "\n" + b.mid(24) + c, { 1, 3 }, { 2 },
            { 0, 2 } },
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        const Read r = readFile(write(QStringLiteral("lines.iso"), t.file), IsoFileEncoding::Gbk);
        EXPECT_EQ(r.goodNumbers, t.good);
        EXPECT_EQ(r.damaged, t.damaged);
        QList<MarcRecord> expected;
        // Here the records are indexed from 0, so { 0, 2 } stands for records 1 and 3 of the file.
        for (const int i : t.same)
            expected.append(want[i]);
        expectSameRecords(r.good, expected);
    }
}

TEST_F(IsoFiles, Utf16FilesInEitherByteOrder)
{
    const QString gbk = testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso"));
    QString text;
    {
        // The text is built once in wide mode and then read back in both modes.
        marctest::WideMode mode(true);
        for (const MarcRecord &rec : readFile(gbk, IsoFileEncoding::Gbk).good)
            text += utf16Iso(rec) + QStringLiteral("\r\n");
    }
    // The pairs are little-endian with a mark, little-endian without one and big-endian with one.
    // Without a mark, only little-endian is put to the test.
    for (const auto &[bigEndian, bom] :
        { std::pair { false, true }, std::pair { false, false }, std::pair { true, true } }) {
        for (const bool wide : { true, false }) {
            SCOPED_TRACE(std::to_string(bigEndian) + std::to_string(bom) + std::to_string(wide));
            marctest::WideMode mode(wide);
            // The expected records are read again in the current mode, so both sides of the
            // comparison are held the same way.
            const QList<MarcRecord> want = readFile(gbk, IsoFileEncoding::Gbk).good;
            ASSERT_EQ(want.size(), 3);
            const Read r = readFile(
                write(QStringLiteral("u16.iso"), utf16Bytes(text, bigEndian, bom)), IsoFileEncoding::Utf16);
            EXPECT_TRUE(r.damaged.isEmpty()) << r.problems.join(u'/').toStdString();
            ASSERT_EQ(r.good.size(), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(fieldsOf(r.good[i]), fieldsOf(want[i])) << i;
        }
    }
}

TEST_F(IsoFiles, LargeFileIsReadInBlocksAndRecordsReadBackBySpan)
{
    const QList<QByteArray> records = gbkRecords();
    QByteArray file;
    int count = 0;
    // More than three blocks, so that records lie across block ends. A line break follows the
    // records at 0, 5, 10 and so on, which keeps the spacing between records uneven.
    while (file.size() < 3 * IsoFileReader::kBlock + 1000) {
        file += records[count % 3] + (count % 5 == 0 ? "\r\n" : "");
        ++count;
    }
    const QString path = write(QStringLiteral("big.iso"), file);
    const QList<MarcRecord> want = strictRecords(records.join(), IsoEncoding::Gbk);

    IsoFileReader reader;
    QString error;
    ASSERT_TRUE(reader.open(path, IsoFileEncoding::Gbk, &error));
    IsoReadRecord rec;
    QList<IsoRecordSpan> spans;
    int n = 0;
    while (reader.next(rec)) {
        ASSERT_TRUE(rec.good) << rec.number << " " << rec.problem.toStdString();
        // Numbers start at 1 and n at 0, hence n + 1. The content repeats every three records, so
        // record n has to equal want[n % 3].
        ASSERT_EQ(rec.number, n + 1);
        ASSERT_EQ(fieldsOf(rec.rec), fieldsOf(want[n % 3])) << n;
        spans.append(rec.span);
        ++n;
        // a read by span in between does not disturb the walk
        if (n == 2000) {
            // The span at index 7 belongs to the eighth record, a copy of the second one, since 7
            // % 3 is 1. The loop's own checks on the records that follow show whether the position
            // was kept.
            MarcRecord back;
            QString problem;
            ASSERT_TRUE(reader.recordAt(spans[7], back, &problem)) << problem.toStdString();
            EXPECT_EQ(fieldsOf(back), fieldsOf(want[7 % 3]));
        }
    }
    EXPECT_EQ(n, count);
    MarcRecord last;
    QString problem;
    // The walk has ended by now, and records can still be read by their span.
    ASSERT_TRUE(reader.recordAt(spans.last(), last, &problem)) << problem.toStdString();
    EXPECT_EQ(fieldsOf(last), fieldsOf(want[(count - 1) % 3]));
    // This span starts ten bytes before the end of the file and asks for 500, so it is refused and
    // not cut short.
    EXPECT_FALSE(reader.recordAt({ file.size() - 10, 500 }, last, &problem));
}

TEST_F(IsoFiles, MissingFileIsRefused)
{
    IsoFileReader reader;
    QString error;
    EXPECT_FALSE(reader.open(m_dir.filePath(QStringLiteral("none.iso")), IsoFileEncoding::Gbk, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.iso"))) << error.toStdString();
}

TEST_F(IsoFiles, UsMarcQuestionMarksAreRepairedInFields010And020Only)
{
    // The fields hold question marks inside and outside 010 and 020, one 010 without any, and one
    // at the end of a value, so that each way of being left alone is covered too.
    const marctest::FieldList fields = {
        { QStringLiteral("001"), QStringLiteral("A1?") },
        { QStringLiteral("010"), QStringLiteral("  ") + sub('a', QStringLiteral("12?3?")) },
        { QStringLiteral("020"), QStringLiteral("  ") + sub('a', QStringLiteral("7?5")) },
        { QStringLiteral("010"), QStringLiteral("  ") + sub('a', QStringLiteral("no mark")) },
        { QStringLiteral("245"), QStringLiteral("10") + sub('a', QStringLiteral("Why?")) },
    };
    const QString path = write(QStringLiteral("u.iso"), codec::toGbk(isoText(fields)));
    // For kind U, the first mark in 010 becomes "+0" and the final one stays: "12?3?" turns into
    // "12+03?". In 020 the mark becomes two spaces: "7?5" turns into "7  5". Kind C leaves all the
    // fields as they were.
    const struct
    {
        QChar kind;
        QStringList fields;
    } cases[] = {
        { u'U',
            { "001A1?", "010  " + sub('a', "12+03?"), "020  " + sub('a', "7  5"),
                "010  " + sub('a', "no mark"), "24510" + sub('a', "Why?") } },
        { u'C',
            { "001A1?", "010  " + sub('a', "12?3?"), "020  " + sub('a', "7?5"), "010  " + sub('a', "no mark"),
                "24510" + sub('a', "Why?") } },
    };
    for (const auto &c : cases) {
        const Read r = readFile(path, IsoFileEncoding::Gbk, c.kind);
        ASSERT_EQ(r.good.size(), 1);
        EXPECT_EQ(r.good[0].MarcType, QString(c.kind));
        EXPECT_EQ(fieldsOf(r.good[0]), c.fields.join(u'\n').toStdString());
        // the directory follows the longer field: the record writes and reads back whole
        MarcRecord again;
        // Both repaired fields have grown by one character. If their lengths and the starts of
        // later fields were not adjusted, the record could not be read back with the same fields.
        EXPECT_EQ(intIsoToMarc(strMarcToIso(r.good[0]), again), 0);
        EXPECT_EQ(fieldsOf(again), c.fields.join(u'\n').toStdString());
    }
}

TEST_F(IsoFiles, DisplayTextShowsOneLinePerFieldWithTheDelimiterSign)
{
    const marctest::FieldList fields = {
        { QStringLiteral("001"), QStringLiteral("012345") },
        { QStringLiteral("200"),
            QStringLiteral("1 ") + sub('a', QStringLiteral("读者")) + sub('e', QStringLiteral("文摘")) },
        { QStringLiteral("200"), QStringLiteral("  ") + sub('a', QStringLiteral("重复")) },
    };
    const Read r
        = readFile(write(QStringLiteral("d.iso"), codec::toGbk(isoText(fields))), IsoFileEncoding::Gbk);
    ASSERT_EQ(r.good.size(), 1);
    // A line is the tag, then the indicators if the field has them, then the subfields: 200, "1 "
    // and "$a" give "2001 $a". A repeated tag gets a line of its own, and no line break follows
    // the last field.
    EXPECT_EQ(
        strMarcDisplayText(r.good[0], '$'), QStringLiteral("001012345\r\n2001 $a读者$e文摘\r\n200  $a重复"));
    // Passing 0x1F, the delimiter stored in the record itself, leaves the subfields as they are.
    EXPECT_EQ(strMarcDisplayText(r.good[0], 0x1F),
        QStringLiteral("001012345\r\n2001 ") + sub('a', "读者") + sub('e', "文摘")
            + QStringLiteral("\r\n200  ") + sub('a', "重复"));
}

} // namespace
