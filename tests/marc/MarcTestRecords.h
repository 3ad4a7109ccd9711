#pragma once
// Builds ISO 2709 texts for tests, independently of the library's writer.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"
#include "platform/Codec.h"
#include "support/TestData.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace marctest {

using FieldList = std::vector<std::pair<QString, QString>>; // tag, stored text without terminator

// Leader positions 6-12 and 18-24 of the test records.
inline QString isoText(const FieldList &fields, const QString &leaderMid = QStringLiteral("nam0 22"),
    const QString &leaderEnd = QStringLiteral("   450 "))
{
    QString dir, data;
    qint64 start = 0;
    for (const auto &[tag, text] : fields) {
        const QString stored = text + QChar(0x1E);
        const qint64 len = codec::gbkLength(stored);
        dir += tag + QString::number(len).rightJustified(4, u'0')
            + QString::number(start).rightJustified(5, u'0');
        data += stored;
        start += len;
    }
    data += QChar(0x1D);
    const qint64 base = 24 + dir.size() + 1;
    const qint64 total = base + codec::gbkLength(data);
    return QString::number(total).rightJustified(5, u'0') + leaderMid
        + QString::number(base).rightJustified(5, u'0') + leaderEnd + dir + QChar(0x1E) + data;
}

// A file of the MARC test data; a missing one fails the test, naming it.
inline QByteArray readTestFile(const QString &name)
{
    return readTestData(QStringLiteral("marc/") + name);
}

// The subfield delimiter.
inline const QString D(QChar(0x1F));

inline QString sub(char code, const QString &value)
{
    return D + QLatin1Char(code) + value;
}

// A record of the given MARC type read from the fields by the library's reader.
inline MarcRecord recordOf(const FieldList &fields, const char *marcType = "C")
{
    MarcRecord rec;
    rec.MarcType = marcType;
    EXPECT_EQ(intIsoToMarc(isoText(fields), rec), 0);
    return rec;
}

// Sets g_blnWideMarc for the life of the object.
struct WideMode
{
    bool old;
    explicit WideMode(bool on)
        : old(g_blnWideMarc)
    {
        g_blnWideMarc = on;
    }
    ~WideMode() { g_blnWideMarc = old; }
};

} // namespace marctest
