/*
 * Pins down an MD5 class that gives the standard digest for most lengths but has its own last step
 * for certain others. The standard lengths are compared with Qt's own MD5, the others with fixed
 * digests that must also differ from the standard. The remaining tests cover the way in, as text
 * turned into GBK bytes, as pieces or as a file, and the parts below it, namely the state
 * registers and the rotation. Piecewise use needs MD5Init, then the updates, then MD5Final before
 * GetValues.
 */
#include "foundation/clsMD5Chi.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Byte i, counted from 0, is the digit i mod 10, so a text of a given length is the same in every
// test. Length 0 gives an empty array.
QByteArray digits(int n)
{
    QByteArray out;
    while (out.size() < n)
        out += "0123456789";
    return out.left(n);
}

// Upper case, because the class writes its hex digits that way and the comparison is by text.
QString standardMd5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace

// Lengths where the digest is the standard one.
TEST(clsMD5Chi, AgreesWithStandardMd5OutsideTheOwnPaddingCases)
{
    // 55, 119 and 183 leave 55 bytes in the last block, the most that still has room for the
    // padding byte and the eight-byte count. 57, 60 and 63 lie above that but in the first block,
    // where the digest is still the standard one.
    for (int n : { 0, 1, 3, 55, 57, 60, 63, 64, 65, 100, 119, 128, 183, 1000 }) {
        const QByteArray text = digits(n);
        clsMD5Chi md5;
        EXPECT_EQ(md5.Md5_String_Calc(QString::fromLatin1(text)), standardMd5(text)) << "length " << n;
    }
    EXPECT_EQ(LIB_Md5Text(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(LIB_Md5Text("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

// Values worked out with an independent implementation of the block transform:
// n = 56: one block of the 56 bytes and the count; n = 120: second block of bytes
// 65..120 and the count; n >= 121 with n mod 64 above 56: the count overwrites the tail.
TEST(clsMD5Chi, OwnFinalStepForLength56Modulo64AndAboveBeyondTheFirstBlock)
{
    // 120 and 184 leave 56 bytes after the full blocks, 121 leaves 57 and 127 leaves 63.
    struct Case
    {
        int length;
        const char *digest;
    } cases[] = {
        { 56, "CE030CF1CC14C92276B6D4EF2C79DA6C" },
        { 120, "C605C3C3A7B5695DCFB77E5DBDBB1F03" },
        { 121, "C7E9E2378B67FB4B9680F0718547708E" },
        { 127, "AD0182F47C2CADC43DD5DA287A0D060F" },
        { 184, "D253E32E489A602645213A31D1E863BA" },
    };
    for (const Case &c : cases) {
        const QByteArray text = digits(c.length);
        const QString got = LIB_Md5Text(QString::fromLatin1(text));
        EXPECT_EQ(got, c.digest) << "length " << c.length;
        // Makes sure the length really takes the special path; a change back to standard padding
        // would fail here too.
        EXPECT_NE(got, standardMd5(text)) << "length " << c.length;
    }
}

TEST(clsMD5Chi, BytesHiddenByTheCountDoNotTakePart)
{
    QByteArray a = digits(121), b = digits(121);
    // Index 120 is index 56 of the second block, the first of the eight bytes that the count
    // covers, so the change has no effect.
    b[120] = 'X';
    EXPECT_EQ(LIB_Md5Text(QString::fromLatin1(a)), LIB_Md5Text(QString::fromLatin1(b)));
    QByteArray c = digits(127);
    c[125] = 'Y'; // position 62 of the last block
    EXPECT_EQ(LIB_Md5Text(QString::fromLatin1(c)), LIB_Md5Text(QString::fromLatin1(digits(127))));
    QByteArray d = digits(121);
    // Index 119 is index 55 of the second block, just before the count, so the digest must change.
    d[119] = 'Z'; // byte 120 still counts
    EXPECT_NE(LIB_Md5Text(QString::fromLatin1(d)), LIB_Md5Text(QString::fromLatin1(digits(121))));
}

TEST(clsMD5Chi, ChineseTextIsDigestedOverItsGbkBytes)
{
    // 28 characters, 56 GBK bytes: the own final step applies.
    const QString text = QStringLiteral("图书馆连续出版物图书馆连续出版物图书馆连续出版物期刊管理");
    // The case only means something at exactly 56 bytes, so an edit of the literal that alters its
    // length stops the test.
    ASSERT_EQ(text.size(), 28);
    EXPECT_EQ(LIB_Md5Text(text), "DAD0599BEF2EE3C1C0DD2A2C7F094CB4");
    // Two characters, four bytes: the standard digest of the GBK bytes C6DA BFAF.
    EXPECT_EQ(LIB_Md5Text(QStringLiteral("期刊")), standardMd5(QByteArray::fromHex("C6DABFAF")));
}

TEST(clsMD5Chi, CharactersOutsideGbkBecomeQuestionMarks)
{
    // The Thai letter becomes a single "?", so three characters give three bytes.
    EXPECT_EQ(LIB_Md5Text(QStringLiteral("a\u0E01b")), LIB_Md5Text("a?b"));
}

TEST(clsMD5Chi, RegistersReadTheStateWordsAsSignedDecimals)
{
    clsMD5Chi md5;
    // Loads the four starting words. The second, EFCDAB89 in hex, is above the signed range and so
    // reads as -271733879. GetValues writes each word low byte first, which turns 67452301 into
    // "01234567".
    md5.MD5Init();
    EXPECT_EQ(md5.RegisterA(), "1732584193");
    EXPECT_EQ(md5.RegisterB(), "-271733879");
    EXPECT_EQ(md5.RegisterC(), "-1732584194");
    EXPECT_EQ(md5.RegisterD(), "271733878");
    EXPECT_EQ(md5.GetValues(), "0123456789ABCDEFFEDCBA9876543210");
}

TEST(clsMD5Chi, UpdateInPiecesEqualsOneUpdate)
{
    const QByteArray text = digits(200);
    clsMD5Chi whole, pieces;
    const QString expected = whole.digestBytes(text);
    pieces.MD5Init();
    // Pieces of 10, 60, 1, 69 and 60 bytes. The second crosses the block border at 64 and the
    // fourth the one at 128, so bytes must be carried over between calls.
    const int cuts[] = { 0, 10, 70, 71, 140, 200 };
    for (int i = 0; i + 1 < 6; ++i)
        pieces.MD5Update(cuts[i + 1] - cuts[i], text.mid(cuts[i], cuts[i + 1] - cuts[i]));
    pieces.MD5Final();
    EXPECT_EQ(pieces.GetValues(), expected);
}

TEST(clsMD5Chi, LongLeftRotateChangesBothArguments)
{
    // Both arguments are passed by reference: the value takes the result and the bit count is
    // reduced modulo 32, so 33 becomes 1 and 32 becomes 0. The top bit of 80000000 must come back
    // in at the bottom and not spread as a sign.
    struct Case
    {
        int32_t value, bits, rotated, reducedBits;
    } cases[] = {
        { 1, 1, 2, 1 },
        { 1, 33, 2, 1 },
        { int32_t(0x80000000u), 1, 1, 1 },
        { 0x12345678, 0, 0x12345678, 0 },
        { 0x12345678, 32, 0x12345678, 0 },
        { 0x12345678, 8, 0x34567812, 8 },
    };
    for (const Case &c : cases) {
        int32_t v = c.value, b = c.bits;
        EXPECT_EQ(clsMD5Chi::LongLeftRotate(v, b), c.rotated);
        EXPECT_EQ(v, c.rotated);
        EXPECT_EQ(b, c.reducedBits);
    }
}

TEST(clsMD5Chi, FileDigestUsesTheSameFinalStepAndIsEmptyWhenMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int n : { 0, 56, 100, 121 }) {
        QFile f(dir.filePath("f.bin"));
        // The same file name is used for each length, so the old content has to be cut off first.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(digits(n));
        // Closing flushes the data; the class opens the file by its name and would otherwise miss
        // bytes still in the buffer.
        f.close();
        clsMD5Chi md5;
        EXPECT_EQ(md5.Md5_File_Calc(f.fileName()), LIB_Md5Text(QString::fromLatin1(digits(n)))) << n;
    }
    clsMD5Chi md5;
    // An empty string marks a file that cannot be read, unlike an empty file, which has a digest.
    EXPECT_EQ(md5.Md5_File_Calc(dir.filePath("missing.bin")), QString());
}
