/*
 * Builds a new MARC record from tag and value pairs. Pairs with the same tag are gathered into one
 * field with default indicators, a dated default field is added, and the sorted fields are laid
 * out as data and directory. The leader comes last, since it needs the final sizes. Lengths are
 * counted in GBK bytes, not characters.
 */
#include "marc/NewMarc.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "marc/CataBaseParam.h"
#include "marc/SearchKeys.h"
#include "platform/Codec.h"

#include <algorithm>

namespace {

// A value cut to this width leaves room under the 9999-byte field limit for the dots, indicators,
// subfield code and terminator.
constexpr int kLongestValue = 9950;

// The indicators of a new field: the defaults of the first description of the tag.
QString defaultIndicators(int kind, const QString &tag)
{
    if (kind < 0 || kind > 3)
        return QStringLiteral("  ");
    // The first description of a tag wins; an underscore or an empty hint stands for a blank
    // indicator.
    for (int i = 0; i < g_intFieldInfoCnt[kind] && i < kFieldInfoSlots; ++i) {
        const FieldInfo &f = g_udtFieldInfo[kind][i];
        if (f.Tag.trimmed() != tag)
            continue;
        QString ind;
        for (const QString &hint : f.IndText) {
            const QChar c = hint.isEmpty() ? QChar(u' ') : hint[0];
            ind += c == u'_' ? QChar(u' ') : c;
        }
        return ind;
    }
    return QStringLiteral("  ");
}

// The default field of the format, tag first, and the leader's middle and end.
struct Defaults
{
    QString field;
    QString leaderMid;
    QString leaderEnd;
};

Defaults defaultsOf(const MarcRecord &rec, const QString &yyyymmdd)
{
    // The fixed parts must keep their widths: the 008 text is 40 characters after its tag, the 100
    // subfield 36 after its code, and each leader part 7, which with two five-digit numbers makes
    // 24.
    const bool continuing = intGetDocTypeProp(rec.DocType.toString()) != 0;
    const QString yyyy = yyyymmdd.left(4);
    if (rec.MarcType == "U")
        return { QStringLiteral("008") + yyyymmdd.mid(2) + u's' + yyyy + QStringLiteral("    xxu")
                + QString(17, u' ') + QStringLiteral("eng d"),
            continuing ? QStringLiteral("cas a22") : QStringLiteral("cam a22"), QStringLiteral("   4500") };
    return { QStringLiteral("100  ") + QChar(kSubfieldDelimiter) + u'a' + yyyymmdd + u'd' + yyyy
            + (continuing ? QStringLiteral("9999ekmy0chiy0121    eb")
                          : QStringLiteral("    ekmy0chiy50      ea")),
        continuing ? QStringLiteral("nas  22") : QStringLiteral("nam  22"), QStringLiteral("   450 ") };
}

QString fiveDigits(qint64 v)
{
    return QString::number(v).rightJustified(5, u'0');
}

} // namespace

int intNewMarcFromFields(QVector<SubfieldPair> &pairs, MarcRecord &rec, const QString &serverDate)
{
    const int kind = intGetMarcKind(rec);
    QStringList fields; // tag + indicators + subfields
    for (SubfieldPair &p : pairs) {
        const QString tag = p.Tag.mid(0, 3);
        if (tag.trimmed().isEmpty())
            continue;
        if (p.Data.size() > kLongestValue)
            p.Data = p.Data.left(intCharPosByWidth(p.Data, kLongestValue)) + QStringLiteral("...");
        // The tag must have a fourth character, the subfield code; at(3) does not check for it.
        const QString subfield = QString(QChar(kSubfieldDelimiter)) + p.Tag.at(3) + p.Data;
        auto started = std::find_if(
            fields.begin(), fields.end(), [&tag](const QString &f) { return f.startsWith(tag); });
        if (started != fields.end())
            *started += subfield;
        else
            fields << tag + defaultIndicators(kind, tag) + subfield;
    }
    const QString date = QString(serverDate.isEmpty() ? LIB_GetEnv(1).toString() : serverDate).remove(u'-');
    if (date.size() != 8) // the server date was not read, which has been reported
        return -1;
    const Defaults d = defaultsOf(rec, date);
    fields << d.field;
    // Each string starts with its tag, so this puts the fields in tag order, the default one
    // included.
    std::sort(fields.begin(), fields.end());

    QString data;
    QVector<MarcDirEntry> dir;
    qint32 start = 0;
    for (const QString &f : fields) {
        const QString stored = f.mid(3) + QChar(kFieldTerminator);
        const qint64 len = codec::gbkLength(stored);
        // A directory entry has four digits for the length and five for the start.
        if (len > 9999 || start + len > 99999) {
            LIB_SetRunError(
                5, QStringLiteral("MARC field %1 of %2 bytes does not fit a record").arg(f.left(3)).arg(len));
            LIB_ShowError();
            return -1;
        }
        MarcDirEntry e;
        e.Tag = f.left(3);
        e.Start = start;
        e.Length = qint32(len);
        dir.append(e);
        data += stored;
        start += e.Length;
    }
    data += QChar(kRecordTerminator);
    // Leader, 12 bytes per directory entry and the directory's terminator; the total adds the data
    // and the record terminator. Two fields of 41 and 20 bytes give base 49 and total 111.
    const qint64 base = 24 + 12 * qint64(dir.size()) + 1;
    const qint64 total = base + start + 1;
    if (total > 99999) {
        LIB_SetRunError(5, QStringLiteral("a MARC record of %1 bytes is longer than 99999").arg(total));
        LIB_ShowError();
        return -1;
    }
    // The record is assigned only after the size checks, so a failure above leaves these members
    // as they were, though long values in pairs may already be cut.
    rec.WideText = 0;
    rec.FieldCount = int(dir.size());
    rec.Directory = dir;
    rec.Data = marcdata::toDataForm(rec, data);
    marcdata::dataChanged(rec);
    rec.Leader = fiveDigits(total) + d.leaderMid + fiveDigits(base) + d.leaderEnd;
    return 0;
}
