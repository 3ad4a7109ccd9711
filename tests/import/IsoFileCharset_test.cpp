// The character set of an ISO 2709 file told from its bytes: the test data in each set,
// characters cut by the reading's block ends, and which set fits each file.

#include "import/IsoFileCharset.h"
#include "support/TestData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IsoFileCharset : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Facts are gathered without regard to a chosen set; charsetFitOf then judges them against
    // one.
    IsoCharsetFacts facts(const QString &path)
    {
        IsoCharsetFacts f;
        QString error;
        EXPECT_TRUE(blnReadCharsetFacts(path, f, &error)) << error.toStdString();
        return f;
    }
    // Writes little-endian UTF-16, low byte first: U+4E2D becomes 2D 4E. The mark FF FE in front
    // is optional.
    static QByteArray utf16(const QByteArray &utf8, bool bom)
    {
        const QString text = QString::fromUtf8(utf8);
        QByteArray out = bom ? QByteArray("\xFF\xFE") : QByteArray();
        for (const QChar c : text) {
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
        return out;
    }

    QTemporaryDir m_dir;
};

TEST_F(IsoFileCharset, EachFileFitsItsOwnSetAndNamesItForTheOthers)
{
    using E = IsoFileEncoding;
    const QByteArray gbk = readTestData(QStringLiteral("marc/cnmarc-serials-gbk.iso"));
    const QByteArray utf8 = readTestData(QStringLiteral("marc/cnmarc-serials-utf8.iso"));
    // An empty file fits, as the cases below expect, so missing test data has to be caught here.
    ASSERT_FALSE(gbk.isEmpty());
    ASSERT_FALSE(utf8.isEmpty());
    // The record has 26 bytes, an even number, so its length alone does not rule out UTF-16.
    const QByteArray ascii = "00026nam  2200025   450 \x1e\x1d";
    QByteArray damagedGbk = gbk;
    // The byte 0xFF begins no character in GBK or UTF-8, so after this no set fits and none is
    // suggested.
    damagedGbk.insert(100, "\xFF");
    const std::optional<E> none;
    // The likely set is filled in only when the chosen one does not fit and another does. Where
    // both GBK and UTF-8 would do, as for ASCII read as UTF-16, GBK is named.
    const struct
    {
        const char *name;
        QByteArray bytes;
        E chosen;
        bool fits;
        std::optional<E> likely;
    } cases[] = {
        { "GBK as GBK", gbk, E::Gbk, true, none },
        { "GBK as UTF-8", gbk, E::Utf8, false, E::Gbk },
        { "GBK as UTF-16", gbk, E::Utf16, false, E::Gbk },
        { "UTF-8 as UTF-8", utf8, E::Utf8, true, none },
        { "UTF-8 as GBK", utf8, E::Gbk, false, E::Utf8 },
        { "UTF-8 as UTF-16", utf8, E::Utf16, false, E::Utf8 },
        { "UTF-16 as UTF-16", utf16(utf8, false), E::Utf16, true, none },
        { "UTF-16 with its mark as UTF-16", utf16(utf8, true), E::Utf16, true, none },
        { "UTF-16 as GBK", utf16(utf8, true), E::Gbk, false, E::Utf16 },
        { "UTF-16 as UTF-8", utf16(utf8, false), E::Utf8, false, E::Utf16 },
        { "UTF-16 cut in a character", utf16(utf8, false).chopped(1), E::Utf16, false, none },
        // plain ASCII reads the same in GBK and UTF-8
        { "ASCII as GBK", ascii, E::Gbk, true, none },
        { "ASCII as UTF-8", ascii, E::Utf8, true, none },
        { "ASCII as UTF-16", ascii, E::Utf16, false, E::Gbk },
        { "damaged GBK as GBK", damagedGbk, E::Gbk, false, none },
        { "empty as GBK", QByteArray(), E::Gbk, true, none },
        { "empty as UTF-16", QByteArray(), E::Utf16, true, none },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IsoCharsetFit fit = charsetFitOf(facts(write(QStringLiteral("f.iso"), c.bytes)), c.chosen);
        EXPECT_EQ(fit.fits, c.fits);
        EXPECT_EQ(fit.likely, c.likely);
    }
    const IsoCharsetFit damaged = charsetFitOf(facts(write(QStringLiteral("d.iso"), damagedGbk)), E::Gbk);
    // Offsets count from 0 while the message counts from 1, so offset 100 is given to the user as
    // byte 101.
    EXPECT_EQ(damaged.firstBad, 100);
    EXPECT_EQ(strCharsetWarning(QStringLiteral("/x/d.iso"), E::Gbk, damaged),
        QStringLiteral(
            "文件“d.iso”中有 GBK 不能识别的字节（第 101 字节起）：文件不是 GBK 编码，或者已经损坏。"
            "记录中的文字可能是乱码；请在“字符集”中选择文件的字符集。"));
    // With a likely set the text becomes a question that offers to switch to it; without one, as
    // above, it gives the position of the bad byte and asks the user to choose.
    EXPECT_EQ(strCharsetWarning(
                  QStringLiteral("/x/u.iso"), E::Gbk, charsetFitOf(facts(write("u.iso", utf8)), E::Gbk)),
        QStringLiteral(
            "文件“u.iso”看来是 UTF-8 编码，而选择的字符集是 GBK：按 GBK 读入，记录中的文字将成为乱码。\n"
            "改按 UTF-8 读入吗？"));
}

// A character that the reading's block end cuts in two is whole in the file; a bad byte
// behind the block end is found where it is.
TEST_F(IsoFileCharset, ACharacterAcrossABlockEndIsWhole)
{
    // This is 1048576 bytes. The cases meet a block end only while the reading uses blocks of this
    // size.
    constexpr qsizetype kBlock = 1 << 20;
    const struct
    {
        const char *name;
        QByteArray character;
        qsizetype cut; // bytes of the character in front of the block end
        bool gbk, utf8;
    } cases[] = {
        { "GBK pair", QByteArray("\xD6\xD0"), 1, true, false },
        // as GBK these bytes are garble, but they decode
        { "UTF-8, one byte in front", QStringLiteral("中").toUtf8(), 1, true, true },
        { "UTF-8, two bytes in front", QStringLiteral("中").toUtf8(), 2, true, true },
        { "UTF-8 of four bytes", QByteArray("\xF0\x9F\x98\x80"), 3, true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The filler puts the character across the block end: with a cut of 3, the four-byte
        // character starts at 1048573 and has its last byte in the next block. ASCII filler is one
        // byte per character in both sets and shifts nothing.
        QByteArray bytes(kBlock - c.cut, 'a');
        bytes += c.character;
        bytes += QByteArray(100, 'b');
        const IsoCharsetFacts f = facts(write(QStringLiteral("b.iso"), bytes));
        EXPECT_EQ(f.size, bytes.size());
        // A negative offset means that no bad byte was found. The three bytes E4 B8 AD decode as
        // GBK because AD pairs with the 'b' that follows, whereas D6 D0 is no UTF-8, since D0
        // cannot continue D6.
        EXPECT_EQ(f.firstBadGbk < 0, c.gbk) << f.firstBadGbk;
        EXPECT_EQ(f.firstBadUtf8 < 0, c.utf8) << f.firstBadUtf8;
    }
    QByteArray bytes(kBlock + 500, 'a');
    bytes[kBlock + 300] = char(0xFF);
    // In GBK, D6 and the 'a' behind the block end form a pair, so the first bad byte is the 0xFF
    // at 1048876. In UTF-8, D6 cannot be followed by 'a', so a bad byte is found there as well.
    bytes[kBlock - 1] = char(0xD6); // a lead byte before the block end, its trail after it
    const IsoCharsetFacts f = facts(write(QStringLiteral("c.iso"), bytes));
    EXPECT_EQ(f.firstBadGbk, kBlock + 300);
    EXPECT_GE(f.firstBadUtf8, 0);
    // a file ending in the middle of a character
    const IsoCharsetFacts cut = facts(write(QStringLiteral("e.iso"), QByteArray("abc\xD6")));
    EXPECT_EQ(cut.firstBadGbk, 3);
    EXPECT_EQ(cut.firstBadUtf8, 3);
}

TEST_F(IsoFileCharset, AFileThatCannotBeReadSaysSo)
{
    IsoCharsetFacts f;
    QString error;
    EXPECT_FALSE(blnReadCharsetFacts(m_dir.filePath(QStringLiteral("none.iso")), f, &error));
    // Only the start of the message is fixed here; what follows it is left open.
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法打开文件"))) << error.toStdString();
}

} // namespace
