/*
 * Unpacks the built-in table text, one character per line, into a flat list of readings.
 */
#include "server/PinyinTable.h"

#include <QByteArrayView>

#include <cstring>

extern const char kPinyinTableData[];
extern const int kPinyinTableRows;

QVector<PinyinReading> builtInPinyinReadings()
{
    QVector<PinyinReading> readings;
    readings.reserve(kPinyinTableRows);
    // The length comes from strlen, so the data must end with a zero byte.
    const QByteArrayView data(kPinyinTableData, qsizetype(std::strlen(kPinyinTableData)));
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        // The last line may lack its newline.
        if (end < 0)
            end = data.size();
        const QByteArrayView line = data.sliced(pos, end - pos);
        pos = end + 1;
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QString hz = QString::fromUtf8(line.first(tab));
        const QList<QByteArray> items = line.sliced(tab + 1).toByteArray().split(' ');
        // Items alternate between reading and count: "a 5 b 2" gives two readings, and an odd last
        // item is dropped.
        for (qsizetype i = 0; i + 1 < items.size(); i += 2)
            readings.append({ hz, QString::fromLatin1(items[i]), items[i + 1].toInt() });
    }
    return readings;
}

int builtInPinyinReadingCount()
{
    return kPinyinTableRows;
}
