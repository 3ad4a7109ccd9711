/*
 * Judges from a file's raw bytes whether it can be read in the chosen character set, and words the
 * warning when it cannot. blnReadCharsetFacts scans the file once and gathers facts that do not
 * depend on the choice; charsetFitOf then weighs them against one set without touching the file,
 * and strCharsetWarning turns a misfit into text. The scan has to reach the end of the file before
 * the facts are judged, since a late bad byte or zero byte can change the verdict.
 */
#include "import/IsoFileCharset.h"

#include "platform/Codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qsizetype kBlock = 1 << 20;

} // namespace

bool blnReadCharsetFacts(const QString &path, IsoCharsetFacts &facts, QString *error)
{
    facts = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    // The bytes at the end of a block that do not decode may be a character cut by the
    // block's end: they are tried again in front of the next block.
    struct Check
    {
        qsizetype (*validLength)(QByteArrayView);
        qsizetype longest; // bytes of the longest character
        qint64 *firstBad;
        QByteArray carry;
    } checks[] = { { codec::gbkValidLength, 2, &facts.firstBadGbk, {} },
        { codec::utf8ValidLength, 4, &facts.firstBadUtf8, {} } };
    qint64 offset = 0;
    for (;;) {
        const QByteArray block = file.read(kBlock);
        if (block.isEmpty() && file.error() != QFileDevice::NoError) {
            *error = QStringLiteral("读文件出错：%1").arg(file.errorString());
            return false;
        }
        if (offset == 0 && (block.startsWith("\xFF\xFE") || block.startsWith("\xFE\xFF")))
            facts.utf16Bom = true;
        facts.zeroBytes += std::count(block.begin(), block.end(), '\0');
        if (!facts.nonAscii)
            facts.nonAscii
                = std::any_of(block.begin(), block.end(), [](char c) { return quint8(c) >= 0x80; });
        for (Check &c : checks) {
            if (*c.firstBad >= 0)
                continue;
            const QByteArray bytes = c.carry + block;
            // The carried bytes lie in front of this block: for a block at offset 1048576 with 1
            // byte carried, start is 1048575, so firstBad counts from the beginning of the file.
            const qint64 start = offset - c.carry.size();
            c.carry.clear();
            const qsizetype valid = c.validLength(bytes);
            // A tail shorter than the longest character may still be completed and is carried: 3
            // bytes left over in UTF-8 wait, 4 are bad. The empty last block completes nothing, so
            // a leftover is then bad too; this is why the loop ends only after this check.
            if (valid < bytes.size() && (block.isEmpty() || bytes.size() - valid >= c.longest))
                *c.firstBad = start + valid;
            else
                c.carry = bytes.mid(valid);
        }
        if (block.isEmpty())
            break;
        offset += block.size();
    }
    facts.size = offset;
    return true;
}

IsoCharsetFit charsetFitOf(const IsoCharsetFacts &f, IsoFileEncoding chosen)
{
    IsoCharsetFit fit;
    // An empty file fits whichever set is chosen. Without this return the test below, 0 * 8 >= 0,
    // would take it for UTF-16.
    if (f.size == 0)
        return fit;
    // The leader and directory are digits: in UTF-16 every other byte of them is zero,
    // in the other sets no byte of a record is.
    const bool utf16 = f.utf16Bom || f.zeroBytes * 8 >= f.size;
    const bool utf8 = f.firstBadUtf8 < 0 && f.zeroBytes == 0;
    const bool gbk = f.firstBadGbk < 0 && f.zeroBytes == 0;
    switch (chosen) {
    case IsoFileEncoding::Gbk:
        fit.fits = gbk && !(utf8 && f.nonAscii);
        fit.firstBad = f.firstBadGbk;
        if (utf16)
            fit.likely = IsoFileEncoding::Utf16;
        else if (utf8 && f.nonAscii)
            fit.likely = IsoFileEncoding::Utf8;
        break;
    case IsoFileEncoding::Utf8:
        fit.fits = utf8;
        fit.firstBad = f.firstBadUtf8;
        if (utf16)
            fit.likely = IsoFileEncoding::Utf16;
        else if (gbk)
            fit.likely = IsoFileEncoding::Gbk;
        break;
    case IsoFileEncoding::Utf16:
        // The text after the mark must be whole two-byte units: 1002 bytes with a mark leave 1000
        // and can fit, 1001 bytes without one cannot.
        fit.fits = utf16 && (f.size - (f.utf16Bom ? 2 : 0)) % 2 == 0;
        if (utf8 && f.nonAscii)
            fit.likely = IsoFileEncoding::Utf8;
        else if (gbk)
            fit.likely = IsoFileEncoding::Gbk;
        break;
    }
    // A pure ASCII file chosen as UTF-8 fits, yet likely was set to GBK above; clearing it keeps a
    // suggestion for misfits only.
    if (fit.fits)
        fit.likely.reset();
    return fit;
}

QString strEncodingName(IsoFileEncoding encoding)
{
    switch (encoding) {
    case IsoFileEncoding::Gbk:
        break;
    case IsoFileEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case IsoFileEncoding::Utf16:
        return QStringLiteral("Unicode (UTF-16)");
    }
    return QStringLiteral("GBK");
}

QString strCharsetWarning(const QString &fileName, IsoFileEncoding chosen, const IsoCharsetFit &fit)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString set = strEncodingName(chosen);
    if (fit.likely)
        return QStringLiteral(
            "文件“%1”看来是 %2 编码，而选择的字符集是 %3：按 %3 读入，记录中的文字将成为乱码。\n"
            "改按 %2 读入吗？")
            .arg(name, strEncodingName(*fit.likely), set);
    QString where;
    // Offsets count from 0 and the message from 1, so offset 0 is named as byte 1. A misfit of
    // UTF-16 has no such offset and the place is left out.
    if (fit.firstBad >= 0)
        where = QStringLiteral("（第 %1 字节起）").arg(fit.firstBad + 1);
    return QStringLiteral("文件“%1”中有 %2 不能识别的字节%3：文件不是 %2 编码，或者已经损坏。"
                          "记录中的文字可能是乱码；请在“字符集”中选择文件的字符集。")
        .arg(name, set, where);
}
