#pragma once
// ISO 2709 records written as a UTF-16 file holds them, for the tests of UTF-16 files.

#include "marc/MarcRecord.h"

#include <QByteArray>
#include <QString>

namespace utf16iso {

// A record as a UTF-16 file holds it: leader and directory count UTF-16 bytes.
inline QString utf16Iso(const MarcRecord &rec)
{
    QString dir, data;
    qint64 start = 0;
    for (int i = 0; i < rec.FieldCount; ++i) {
        const QString stored = marcdata::fieldText(rec, i) + QChar(0x1E);
        dir += rec.Directory[i].Tag.toString() + QString::number(2 * stored.size()).rightJustified(4, u'0')
            + QString::number(start).rightJustified(5, u'0');
        data += stored;
        start += 2 * stored.size();
    }
    data += QChar(0x1D);
    const qint64 base = 2 * (24 + dir.size() + 1);
    const QString leader = rec.Leader.toString();
    return QString::number(base + 2 * data.size()).rightJustified(5, u'0') + leader.mid(5, 7)
        + QString::number(base).rightJustified(5, u'0') + leader.mid(17) + dir + QChar(0x1E) + data;
}

inline QByteArray utf16Bytes(const QString &text, bool bigEndian, bool bom)
{
    QByteArray out;
    if (bom)
        out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar ch : text) {
        const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace utf16iso
