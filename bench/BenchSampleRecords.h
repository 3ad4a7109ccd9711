#pragma once
// The records of the CN MARC serials sample of the test data (GBK ISO 2709), held wide, as
// the program holds them once connected to either engine, so that no benchmark measures the
// narrow form; and records of a library's collection made from them, each with a title,
// ISSN and publisher of its own.

#include "foundation/LibDb.h"
#include "marc/MarcField.h"
#include "marc/MarcRecord.h"

#include <QFile>
#include <QString>
#include <QVector>

#include <cstdint>

inline QVector<MarcRecord> benchSampleRecords()
{
    g_blnWideMarc = true;
    const QString dir = qEnvironmentVariable("SERIALS_TESTDATA", QStringLiteral(SERIALS_TESTDATA_DIR));
    QFile in(dir + QStringLiteral("/marc/cnmarc-serials-gbk.iso"));
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read the CN MARC sample");
    const QByteArray file = in.readAll();
    QVector<MarcRecord> records;
    IsoRecordSplitter split(file);
    QByteArrayView r;
    qsizetype off = 0;
    while (split.next(r, off)) {
        MarcRecord rec;
        if (intIsoBytesToMarc(r, IsoEncoding::Gbk, rec) == 0)
            records.append(rec);
    }
    if (records.isEmpty())
        qFatal("no record in the sample");
    return records;
}

// Record i of a collection made from the sample (base: benchSampleRecords()), different for
// each i < 10,000,000 in its title (200a and its pinyin 200A), ISSN (011a, with its check
// digit) and publisher (210c). Neighbouring numbers get unrelated keys, so that saving
// records one after the other touches index pages all over the collection, as a
// cataloguer's saves do, and not the last page of each index. With longNote, a Chinese
// note (330a) of 3,300 characters: with the rest of the record more than the 6,000 display
// columns of one stored text row (three pieces of 2,000), so the record takes two rows.
inline MarcRecord benchCollectionRecord(const QVector<MarcRecord> &base, int i, bool longNote)
{
    struct Word
    {
        const char *han, *pinyin;
    };
    static const Word words[] = { { "图书", "tu shu" }, { "情报", "qing bao" }, { "档案", "dang an" },
        { "计算机", "ji suan ji" }, { "化学", "hua xue" }, { "物理", "wu li" }, { "数学", "shu xue" },
        { "农业", "nong ye" }, { "医学", "yi xue" }, { "经济", "jing ji" }, { "管理", "guan li" },
        { "教育", "jiao yu" }, { "历史", "li shi" }, { "地理", "di li" }, { "文学", "wen xue" },
        { "哲学", "zhe xue" }, { "法学", "fa xue" }, { "电子", "dian zi" }, { "机械", "ji xie" },
        { "建筑", "jian zhu" }, { "交通", "jiao tong" }, { "环境", "huan jing" }, { "能源", "neng yuan" },
        { "材料", "cai liao" }, { "生物", "sheng wu" }, { "海洋", "hai yang" }, { "航空", "hang kong" },
        { "通信", "tong xin" }, { "艺术", "yi shu" }, { "体育", "ti yu" }, { "心理", "xin li" },
        { "语言", "yu yan" } };
    static const Word kinds[] = { { "学报", "xue bao" }, { "研究", "yan jiu" }, { "通讯", "tong xun" },
        { "杂志", "za zhi" }, { "评论", "ping lun" }, { "进展", "jin zhan" }, { "季刊", "ji kan" },
        { "论坛", "lun tan" } };
    static const char *const cities[]
        = { "北京", "上海", "天津", "重庆", "广州", "南京", "武汉", "成都", "西安", "兰州", "沈阳", "杭州" };
    constexpr int nWords = int(sizeof words / sizeof words[0]);
    // A mixing of i (Knuth's multiplicative hash), so that i and i+1 share no prefix.
    const std::uint32_t h = std::uint32_t(i) * 2654435761u;
    const Word &a = words[h % nWords], &b = words[(h >> 5) % nWords], &k = kinds[(h >> 10) % 8];
    MarcRecord rec = base[i % base.size()];
    const QString no = QString::number(i);
    intSetSubfield(rec, QStringLiteral("200a"),
        QString::fromUtf8(a.han) + QString::fromUtf8(b.han) + QString::fromUtf8(k.han) + no);
    intSetSubfield(rec, QStringLiteral("200A"),
        QLatin1String(a.pinyin) + u' ' + QLatin1String(b.pinyin) + u' ' + QLatin1String(k.pinyin) + u' ' + no);
    // ISSN: seven digits (a permutation of 0..9,999,999) and the check digit.
    const int digits = int((std::int64_t(i) * 7919 + 1234567) % 10000000);
    const QString seven = QStringLiteral("%1").arg(digits, 7, 10, QLatin1Char('0'));
    int sum = 0;
    for (int d = 0; d < 7; ++d)
        sum += (seven[d].unicode() - '0') * (8 - d);
    const int check = (11 - sum % 11) % 11;
    intSetSubfield(rec, QStringLiteral("011a"),
        seven.left(4) + u'-' + seven.mid(4) + (check == 10 ? QChar(u'X') : QChar(u'0' + check)));
    intSetSubfield(rec, QStringLiteral("210c"),
        QString::fromUtf8(cities[(h >> 15) % 12]) + QString::fromUtf8(b.han) + QStringLiteral("杂志社") + no);
    if (longNote) {
        static const QString note = [] {
            QString t;
            for (int n = 0; n < 330; ++n)
                t += QStringLiteral("期刊编目与馆藏管理。");
            return t;
        }();
        intSetSubfield(rec, QStringLiteral("330a"), note);
    }
    return rec;
}
