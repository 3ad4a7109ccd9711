#include "marc/worksheet/WorksheetText.h"

#include "foundation/CodeTables.h"

bool blnIsWorksheetControlTag(const QString &tag)
{
    return tag < QLatin1String("009");
}

QString strFindSubfieldInText(const QString &text, QChar delimiter, QChar code, int &pos)
{
    const QString mark = QString(delimiter) + code;
    const qsizetype from = qMax(pos, 1) - 1;
    const qsizetype at = text.indexOf(mark, from);
    if (at < 0)
        return QString();
    const qsizetype begin = at + 2;
    const qsizetype next = text.indexOf(delimiter, begin);
    if (next < 0) {
        pos = int(text.size() + 1);
        return text.mid(begin);
    }
    pos = int(next + 1);
    return text.mid(begin, next - begin);
}

QString strSetSubfieldInText(const QString &text, QChar delimiter, QChar code, const QString &value)
{
    const QString mark = QString(delimiter) + code;
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return text + mark + value;
    const qsizetype next = text.indexOf(delimiter, at + 2);
    return text.left(at) + mark + value + (next < 0 ? QString() : text.mid(next));
}

QString strEnteredOnFile(const QString &serverDateTime)
{
    return serverDateTime.left(10).remove(QLatin1Char('-'));
}

QString str005Stamp(const QString &serverDateTime)
{
    // "yyyy-mm-ddhh:mm:ss": the date at 0, the hour at 10, the minute at 13
    return strEnteredOnFile(serverDateTime) + serverDateTime.mid(10, 2) + serverDateTime.mid(13, 2)
        + QStringLiteral("00.0");
}

QString strWorksheetInfoLine(const MarcRecord &rec, bool orderForm)
{
    const QString items[5][2] = {
        { QStringLiteral("MARC 类型"), strGetMarcTypeName(rec.MarcType) },
        { QStringLiteral("文献类型"), strGetDocTypeName(rec.DocType) },
        { QStringLiteral("状态"), strGetMarcStatusName(rec.UseFlag) },
        { QStringLiteral("版本"), rec.CataDate },
        { QStringLiteral("工号"), rec.CataOper },
    };
    QString line;
    for (int i = 0; i < 5; ++i) {
        if (orderForm)
            line += (i ? QStringLiteral(" [") : QStringLiteral("[")) + items[i][0] + QStringLiteral("：")
                + items[i][1] + QStringLiteral("]");
        else
            line += (i ? QStringLiteral(" [ ") : QStringLiteral("[ ")) + items[i][0] + QStringLiteral(":")
                + items[i][1] + QStringLiteral(" ]");
    }
    return line;
}

bool blnLangCountryOf(QChar marcType, const QString &first101a, const QString &first102a,
    const QString &first008, QString &lang, QString &country)
{
    switch (marcType.unicode()) {
    case u'C':
        lang = first101a.left(3).trimmed().isEmpty() ? QStringLiteral("chi") : first101a.left(3);
        country = first102a.left(2).trimmed().isEmpty() ? QStringLiteral("CN") : first102a.left(2);
        return true;
    case u'U': {
        lang = first008.mid(35, 3);
        const QString place = first008.mid(15, 3).toUpper();
        const QChar last = place.size() == 3 ? place.at(2) : QChar();
        if (last == u'U')
            country = QStringLiteral("US");
        else if (last == u'C')
            country = QStringLiteral("CA");
        else if (last == u'K')
            country = QStringLiteral("UK");
        else
            country = place.left(2);
        return true;
    }
    case u'c':
        lang = QStringLiteral("chi");
        country = QStringLiteral("CN");
        return true;
    case u'u':
        lang = QStringLiteral("eng");
        country = QStringLiteral("US");
        return true;
    default:
        return false;
    }
}
