#include "marc/MarcLines.h"

QString strMarcToLines(const MarcRecord &rec)
{
    const QChar delim(kSubfieldDelimiter);
    const int n = qMin<int>(rec.FieldCount, rec.Directory.size());
    QString out;
    out.reserve(26 + rec.Data.size() + 8 * n);
    out.append(rec.Leader.view());
    out.append(QLatin1Char('\n'));
    for (int i = 0; i < n; ++i) {
        const QStringView tag = rec.Directory[i].Tag.view();
        const QString text = marcdata::fieldText(rec, i);
        out.append(tag);
        out.append(QLatin1Char(' '));
        if (tag.startsWith(QLatin1String("00"))) {
            out.append(text);
        } else {
            const QStringView field(text);
            out.append(field.left(2));
            // Text before the first delimiter is not a subfield and is not shown.
            const QStringView body = field.mid(2);
            for (qsizetype at = body.indexOf(delim); at >= 0;) {
                const qsizetype next = body.indexOf(delim, at + 1);
                const QStringView part = body.mid(at + 1, next < 0 ? -1 : next - at - 1);
                out.append(QLatin1String(" $"));
                out.append(part.left(1));
                out.append(QLatin1Char(' '));
                out.append(part.mid(1));
                at = next;
            }
        }
        out.append(QLatin1Char('\n'));
    }
    out.append(QLatin1Char('\n'));
    return out;
}

QString strFileRecordToLines(QByteArrayView fileRecord, const MarcRecord &rec)
{
    QString lines = strMarcToLines(rec);
    const QString length = QString::fromLatin1(fileRecord.first(qMin<qsizetype>(5, fileRecord.size())));
    return lines.replace(0, length.size(), length);
}
