#pragma once
// MD5 over the GBK bytes of a text, as 32 upper-case hexadecimal digits.
// The final step differs from RFC 1321 for inputs whose length is 56 modulo 64,
// or above 56 modulo 64 beyond the first block; stored password digests were made
// this way, so the difference is part of the stored format and must stay.

#include <QByteArray>
#include <QString>

#include <cstdint>

class clsMD5Chi
{
public:
    QString RegisterA() const { return QString::number(static_cast<int32_t>(m_state[0])); }
    QString RegisterB() const { return QString::number(static_cast<int32_t>(m_state[1])); }
    QString RegisterC() const { return QString::number(static_cast<int32_t>(m_state[2])); }
    QString RegisterD() const { return QString::number(static_cast<int32_t>(m_state[3])); }

    QString Md5_String_Calc(const QString &SourceString);
    // Empty when the file is missing or cannot be read.
    QString Md5_File_Calc(const QString &InFile);
    QString GetValues() const;
    void MD5Init();
    void MD5Final();
    void MD5Update(qsizetype InputLen, const QByteArray &InputBuffer);
    // Both arguments by reference: value ends up rotated, bits reduced mod 32.
    static int32_t LongLeftRotate(int32_t &value, int32_t &bits);

    // The digest over bytes as given, for callers that already hold them.
    QString digestBytes(const QByteArray &bytes);

private:
    void transform(const unsigned char *block);

    uint32_t m_state[4] = { 0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u };
    int64_t m_count = 0;
    unsigned char m_buffer[64] = {};
};

// The digest of a text in one call (a fresh instance each time).
QString LIB_Md5Text(const QString &text);
