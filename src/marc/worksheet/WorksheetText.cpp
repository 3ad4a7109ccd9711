/*
 * Cuts and edits the text of a single data cell, where a subfield is a delimiter, one code
 * character and a value running to the next delimiter or the end. Seek and delimiter positions
 * count from 1 while QString counts from 0, hence the many shifts by one. The caret functions
 * share delimiterAtOrBefore, and blnPutPinyinTwin relies on strTwinCode to accept the selection
 * first. The remaining functions derive stamps, header codes, field defaults and search keys.
 * Results leave through return values and reference parameters; no state is kept between calls.
 */
#include "marc/worksheet/WorksheetText.h"

#include "foundation/CodeTables.h"
#include "marc/CataBaseParam.h"
#include "marc/dialogs/FieldHint.h"
#include "platform/Codec.h"

bool blnIsWorksheetControlTag(const QString &tag)
{
    // This is a text comparison, not a numeric one: "008" and a tag of three blanks pass, "010"
    // does not.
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
        // From this position the next search starts at the end of the text and finds nothing,
        // which ends a walk over repeated subfields.
        pos = int(text.size() + 1);
        return text.mid(begin);
    }
    // The position is that of the delimiter itself, so the next call can still match the subfield
    // it opens.
    pos = int(next + 1);
    return text.mid(begin, next - begin);
}

QString strSetSubfieldInText(const QString &text, QChar delimiter, QChar code, const QString &value)
{
    const QString mark = QString(delimiter) + code;
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return text + mark + value;
    // Only the old value is cut out: setting a to "Z" in "$aX$bY" gives "$aZ$bY". An empty value
    // leaves the bare delimiter and code in place.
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
    // Case matters: 'C' and 'U' read the codes from the record, 'c' and 'u' set fixed ones.
    switch (marcType.unicode()) {
    case u'C':
        lang = first101a.left(3).trimmed().isEmpty() ? QStringLiteral("chi") : first101a.left(3);
        country = first102a.left(2).trimmed().isEmpty() ? QStringLiteral("CN") : first102a.left(2);
        return true;
    case u'U': {
        // A 008 too short for these positions yields empty or shortened codes, still with true as
        // the result.
        lang = first008.mid(35, 3);
        const QString place = first008.mid(15, 3).toUpper();
        // The third letter decides for three countries: "nyu" gives "US". Otherwise the first two
        // are used, so "fr " gives "FR". A shorter place leaves a null character that matches no
        // case.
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

namespace {

// 1-based position of the nearest delimiter at or before 1-based p; -1 when none.
int delimiterAtOrBefore(const QString &text, QChar delimiter, int p)
{
    for (int i = qMin(p, int(text.size())); i >= 1; --i)
        if (text.at(i - 1) == delimiter)
            return i;
    return -1;
}

} // namespace

void subSubfieldAtCaret(const QString &text, QChar delimiter, int caret, int &selStart, int &selLength)
{
    // Caret 0 counts as 1, so that a cell starting with a delimiter resolves to its first
    // subfield.
    const int p = caret <= 0 ? 1 : caret;
    const int d = delimiterAtOrBefore(text, delimiter, p);
    const qsizetype next = text.indexOf(delimiter, qMin<qsizetype>(p, text.size()));
    // For "$aXY$bZ" with the caret at 3, d is 1 and e is 5, which selects 2 characters from offset
    // 2, "XY". Without a delimiter before the caret, d is -1, and the same formulas select from
    // offset 0 up to the next delimiter.
    const int e = next < 0 ? int(text.size()) + 1 : int(next) + 1;
    selStart = qMin(d + 1, int(text.size()));
    selLength = qMax(0, e - d - 2);
}

bool blnCaretInSubfieldA(const QString &text, QChar delimiter, int caret)
{
    const int d = delimiterAtOrBefore(text, delimiter, caret <= 0 ? 1 : caret);
    // As d counts from 1, text.at(d) is the code after the delimiter; the size test covers a
    // delimiter that ends the text.
    return d > 0 && d < text.size() && text.at(d) == u'a';
}

int intTypingRowHeight(const QString &text, int colTwips, int current)
{
    const int perLine = colTwips / 150;
    if (perLine <= 0)
        return current;
    // A column of 3000 twips holds 20 bytes per line, so 45 bytes give 2 full lines and a height
    // of 3 * 240 + 45 = 765.
    const int lines = int(codec::gbkLength(text)) / perLine;
    return (lines + 1) * 240 + 45;
}

QString strTwinCode(const QString &text, QChar delimiter, int selStart)
{
    if (selStart < 2 || selStart > text.size())
        return QString();
    // selStart is where the value begins, so the delimiter and code are the two characters before
    // it. The range test below turns away digits as codes and pairs that do not start with the
    // delimiter.
    const QString code = text.mid(selStart - 2, 2).toUpper();
    const QString first = QString(delimiter) + u'A';
    const QString last = QString(delimiter) + u'Z';
    return code < first || code > last ? QString() : code;
}

bool blnPutPinyinTwin(
    QString &text, QChar delimiter, int selStart, int selLength, const QString &pinyin, int &caret)
{
    const QString code = strTwinCode(text, delimiter, selStart);
    if (code.isEmpty())
        return false;
    // The search is case-sensitive, so "$A" does not hit "$a".
    const qsizetype found = text.indexOf(code);
    if (found < 0) {
        // With "$aX$bY", selStart 2, selLength 1 and pinyin "P", at is 3, the text becomes
        // "$aX$AP$bY" and the caret 6.
        const int at = qMin(selStart + selLength, int(text.size()));
        text = text.left(at) + code + pinyin + text.mid(at);
        caret = at + 2 + int(pinyin.size());
        return true;
    }
    const qsizetype from = found + 2;
    const qsizetype next = text.indexOf(delimiter, found + 1);
    const qsizetype end = next < 0 ? text.size() : next;
    text = text.left(from) + pinyin + text.mid(end);
    caret = int(from + pinyin.size());
    return true;
}

bool blnFieldDefaults(
    int kind, const QString &tag, QChar delimiter, QString &indicators, QString &data, bool defaultSubfieldA)
{
    const int i = intFindFieldInfo(kind, tag);
    if (i < 0)
        return false;
    const FieldInfo &info = g_udtFieldInfo[kind][i];
    indicators = info.IndText[0].left(1) + info.IndText[1].left(1);
    // The description writes a blank indicator as an underscore.
    indicators.replace(u'_', u' ');
    data.clear();
    // The smaller of the two counts keeps the loop inside the list of subfields.
    const int count = qMin(info.SubCount, int(info.Subfields.size()));
    for (int s = 0; s < count; ++s)
        if (info.Subfields[s].Flags[0] == u"1")
            data += QString(delimiter) + info.Subfields[s].Code;
    if (defaultSubfieldA && data.isEmpty() && tag > QLatin1String("009"))
        data = QString(delimiter) + u'a';
    return true;
}

QString strIsbnPublisherPrefix(const QString &isbn)
{
    const qsizetype first = isbn.indexOf(u'-');
    const qsizetype second = first < 0 ? -1 : isbn.indexOf(u'-', first + 1);
    // "7-12-345678-9" gives "7-12".
    return second < 0 ? isbn : isbn.left(second);
}

QStringList strRotatedSubjects(const QString &subject)
{
    QStringList out;
    if (!subject.contains(u'-'))
        return out;
    const QStringList parts = subject.split(u'-');
    // The first part already stands in front, so the rotation starts at 1. Each round copies the
    // parts afresh, which keeps the others in their original order.
    for (qsizetype k = 1; k < parts.size(); ++k) {
        QStringList others = parts;
        others.removeAt(k);
        out << parts[k] + u'-' + others.join(u'-');
    }
    return out;
}
