/*
 * Computes an MD5-style digest in stages over shared state: MD5Init sets the registers, the byte
 * count and the block buffer, MD5Update runs transform on each full 64-byte block and keeps the
 * remainder in the buffer, and MD5Final adds the ending and runs the last block. GetValues then
 * turns the registers into text. The text, byte and file entries each run the whole sequence, so
 * one instance can serve several digests in turn but not two at once.
 */
#include "foundation/clsMD5Chi.h"

#include "platform/Codec.h"

#include <QFile>

#include <cstring>

namespace {

// Step i of transform adds entry i, one for each of its 64 steps.
constexpr uint32_t kSine[64] = {
    0xd76aa478,
    0xe8c7b756,
    0x242070db,
    0xc1bdceee,
    0xf57c0faf,
    0x4787c62a,
    0xa8304613,
    0xfd469501,
    0x698098d8,
    0x8b44f7af,
    0xffff5bb1,
    0x895cd7be,
    0x6b901122,
    0xfd987193,
    0xa679438e,
    0x49b40821,
    0xf61e2562,
    0xc040b340,
    0x265e5a51,
    0xe9b6c7aa,
    0xd62f105d,
    0x02441453,
    0xd8a1e681,
    0xe7d3fbc8,
    0x21e1cde6,
    0xc33707d6,
    0xf4d50d87,
    0x455a14ed,
    0xa9e3e905,
    0xfcefa3f8,
    0x676f02d9,
    0x8d2a4c8a,
    0xfffa3942,
    0x8771f681,
    0x6d9d6122,
    0xfde5380c,
    0xa4beea44,
    0x4bdecfa9,
    0xf6bb4b60,
    0xbebfbc70,
    0x289b7ec6,
    0xeaa127fa,
    0xd4ef3085,
    0x04881d05,
    0xd9d4d039,
    0xe6db99e5,
    0x1fa27cf8,
    0xc4ac5665,
    0xf4292244,
    0x432aff97,
    0xab9423a7,
    0xfc93a039,
    0x655b59c3,
    0x8f0ccc92,
    0xffeff47d,
    0x85845dd1,
    0x6fa87e4f,
    0xfe2ce6e0,
    0xa3014314,
    0x4e0811a1,
    0xf7537e82,
    0xbd3af235,
    0x2ad7d2bb,
    0xeb86d391,
};
// The row is the round, i / 16, and the column is i % 4: step 21 lies in round 1, column 1, and
// rotates by 9.
constexpr int kShift[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 }, { 6, 10, 15, 21 } };

// s must lie in 1..31, because a shift of a 32-bit value by 32 is undefined. The kShift entries
// keep to that, and LongLeftRotate handles 0 itself.
inline uint32_t rotl(uint32_t v, int s)
{
    return (v << s) | (v >> (32 - s));
}

} // namespace

int32_t clsMD5Chi::LongLeftRotate(int32_t &value, int32_t &bits)
{
    // Brings a negative count into 0..31 too: -1 % 32 is -1, plus 32 is 31, so -1 rotates left by
    // 31, which is one to the right.
    bits = ((bits % 32) + 32) % 32;
    const auto v = static_cast<uint32_t>(value);
    value = static_cast<int32_t>(bits == 0 ? v : rotl(v, bits));
    return value;
}

// Must run before each new digest, since MD5Final leaves the registers and the count as they
// ended.
void clsMD5Chi::MD5Init()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_count = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void clsMD5Chi::transform(const unsigned char *block)
{
    uint32_t x[16];
    // Builds each word from its bytes, lowest first, so the result does not depend on the
    // machine's byte order: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16
            | uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each round of 16 steps has its own mixing function f and its own order g of reading the
        // words: step 17 reads word (5 * 17 + 1) % 16 = 6.
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        // Worked out before the registers move along one place, as it needs the old a and b. The
        // unsigned sums wrap at 32 bits, which the algorithm relies on.
        const uint32_t next = b + rotl(a + f + kSine[i] + x[g], kShift[i / 16][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adds to the values from before this block, which chains the blocks together.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void clsMD5Chi::MD5Update(qsizetype InputLen, const QByteArray &InputBuffer)
{
    // A negative length counts as 0, and one beyond the array is cut to its size, so nothing is
    // read past the end.
    InputLen = qBound<qsizetype>(0, InputLen, InputBuffer.size());
    const auto *in = reinterpret_cast<const unsigned char *>(InputBuffer.constData());
    // The fill of the buffer is not stored but derived from m_count, so it has to be read before
    // m_count grows.
    qsizetype buffered = static_cast<qsizetype>(m_count % 64);
    const qsizetype room = 64 - buffered;
    m_count += InputLen;
    qsizetype i = 0;
    // With 10 bytes buffered and 150 coming in, 54 complete the buffered block, 64 are processed
    // straight from the input and the last 32 go to the start of the buffer.
    if (InputLen >= room) {
        std::memcpy(m_buffer + buffered, in, static_cast<size_t>(room));
        transform(m_buffer);
        for (i = room; i + 63 < InputLen; i += 64)
            transform(in + i);
        buffered = 0;
    }
    std::memcpy(m_buffer + buffered, in + i, static_cast<size_t>(InputLen - i));
}

void clsMD5Chi::MD5Final()
{
    // Taken before any padding, because MD5Update adds the padding to m_count as well.
    const int64_t n = m_count;
    const int r = static_cast<int>(n % 64);
    const auto bits = static_cast<uint32_t>(n * 8);
    unsigned char count[8] = { static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24), 0, 0, 0, 0 };

    // For n = 3 the padding is 53 bytes, and with the 8 count bytes the block is full. For n = 60
    // it is 60 bytes, which ends on a second block.
    if (r < 56 || (r > 56 && n < 64)) {
        // The standard padding: 0x80, zeros to byte 56 (of a further block if need be), the count.
        const int padLen = r < 56 ? 56 - r : 120 - r;
        QByteArray pad(padLen, '\0');
        pad[0] = char(0x80);
        MD5Update(padLen, pad);
        MD5Update(8, QByteArray(reinterpret_cast<const char *>(count), 8));
        return;
    }
    // r == 56, or r above 56 beyond the first block: no 0x80, the count takes bytes
    // 56..63 of the last block, in place of whatever data stood there.
    std::memcpy(m_buffer + 56, count, 8);
    // Here r is at least 56, so bytes 0..55 all come from the current block's input and nothing of
    // an earlier block is left in it.
    transform(m_buffer);
}

QString clsMD5Chi::GetValues() const
{
    QString out;
    out.reserve(32);
    // Prints each register lowest byte first: 0x67452301 comes out as 01234567.
    for (uint32_t w : m_state)
        for (int k = 0; k < 4; ++k)
            out += QStringLiteral("%1").arg((w >> (8 * k)) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString clsMD5Chi::digestBytes(const QByteArray &bytes)
{
    MD5Init();
    MD5Update(bytes.size(), bytes);
    MD5Final();
    return GetValues();
}

QString clsMD5Chi::Md5_String_Calc(const QString &SourceString)
{
    return digestBytes(codec::toGbk(SourceString));
}

QString clsMD5Chi::Md5_File_Calc(const QString &InFile)
{
    QFile file(InFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    MD5Init();
    // An empty file skips the loop and gets the digest of no bytes. A short read does no harm,
    // since MD5Update collects the pieces.
    while (!file.atEnd()) {
        const QByteArray block = file.read(64);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return QString();
        MD5Update(block.size(), block);
    }
    // Catches a read error that still delivered some bytes, so that a partly read file gives no
    // digest.
    if (file.error() != QFileDevice::NoError)
        return QString();
    MD5Final();
    return GetValues();
}

QString LIB_Md5Text(const QString &text)
{
    clsMD5Chi md5;
    return md5.Md5_String_Calc(text);
}
