#include "marc/MarcLines.h"

QString strMarcToLines(const MarcRecord &rec)
{
    QString out = rec.Leader.toString() + QLatin1Char('\n');
    const int n = qMin<int>(rec.FieldCount, rec.Directory.size());
    for (int i = 0; i < n; ++i) {
        const QStringView tag = rec.Directory[i].Tag.view();
        const QString text = marcdata::fieldText(rec, i);
        out.append(tag);
        out.append(QLatin1Char(' '));
        if (tag.startsWith(QLatin1String("00"))) {
            out.append(text);
        } else {
            out.append(QStringView(text).left(2));
            // Text before the first delimiter is not a subfield and is not shown.
            const QList<QStringView> parts = QStringView(text).mid(2).split(QChar(kSubfieldDelimiter));
            for (qsizetype k = 1; k < parts.size(); ++k) {
                out.append(QLatin1String(" $"));
                out.append(parts[k].left(1));
                out.append(QLatin1Char(' '));
                out.append(parts[k].mid(1));
            }
        }
        out.append(QLatin1Char('\n'));
    }
    out.append(QLatin1Char('\n'));
    return out;
}
