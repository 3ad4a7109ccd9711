/*
 * Mends the framing of a received record, then leaves the parsing to the ordinary ISO 2709
 * readers.
 */
#include "marc/IsoLenient.h"

int intIsoBytesToMarcLenient(QByteArrayView bytes, IsoEncoding encoding, MarcRecord &rec, QString *problem)
{
    QByteArray record = bytes.toByteArray();
    if (!record.endsWith(char(kRecordTerminator)))
        record.append(char(kRecordTerminator));
    if (record.size() >= 24 && record.size() <= 99999) {
        // A 1234-byte record gets "01234". Sizes below the 24-byte leader or beyond five digits
        // are passed on unpatched for intIsoBytesToMarc to judge.
        const QByteArray length = QByteArray::number(record.size()).rightJustified(5, '0');
        record.replace(0, 5, length);
    }
    return intIsoBytesToMarc(record, encoding, rec, problem);
}

int intIsoUtf16ToMarcLenient(QStringView text, MarcRecord &rec, QString *problem)
{
    if (text.size() < 25) {
        if (problem)
            *problem = QStringLiteral("记录只有 %1 个字符，比头标还短").arg(text.size());
        return -1;
    }
    if (intIsoToMarc(QStringLiteral("U") + text.toString(), rec) != 0) {
        if (problem)
            *problem = QStringLiteral("目次与数据区对不上");
        return -1;
    }
    return 0;
}
