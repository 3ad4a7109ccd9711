/*
 * Walks a text from left to right and builds its pinyin. At a Chinese character a matching phrase
 * of several characters wins; otherwise the character's own readings decide, and the chooser is
 * asked when there are several. strComposePinyin knows only the three lookups it is given, while
 * strGetPinyin binds them to the database queries and the dialog. The collected text is
 * lower-cased and capitalised word by word at the end.
 */
#include "marc/worksheet/WorksheetPinyin.h"

#include "foundation/TextHelpers.h"
#include "marc/Pinyin.h"
#include "marc/dialogs/frmPinyin.h"
#include "marc/worksheet/MarcWorksheet.h"

namespace {

bool isChinese(QChar c)
{
    return LIB_IsDBCSChar(QString(c));
}

QString capitalisedWords(QString text)
{
    // The loop ends once LIB_GetFirstWord has used up text, which is why text is taken by value.
    QString out;
    while (!text.isEmpty()) {
        const QString word = LIB_GetFirstWord(text);
        if (word.isEmpty())
            continue;
        out += word.left(1).toUpper() + word.mid(1) + u' ';
    }
    return out.trimmed();
}

} // namespace

QString strComposePinyin(const QString &text, const PinyinLookups &lookups)
{
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (!isChinese(c)) {
            out += c;
            ++at;
            // A blank closes a run of other characters, so that it does not join the next
            // syllable.
            if (at == text.size() || isChinese(text.at(at)))
                out += u' ';
            continue;
        }
        const QStringView rest = QStringView(text).mid(at);
        const PinyinPhrase *phrase = nullptr;
        // phrase points into this vector, which must therefore outlive its use below. The first
        // match is taken, so the lookup has to deliver longer phrases first.
        const QVector<PinyinPhrase> phrases = lookups.phrases(c);
        for (const PinyinPhrase &p : phrases)
            if (!p.Phrase.isEmpty() && rest.startsWith(p.Phrase)) {
                phrase = &p;
                break;
            }
        // A one-character phrase is passed over, leaving the choice to the readings.
        if (phrase && phrase->Phrase.size() > 1) {
            out += phrase->Pinyin + u' ';
            at += phrase->Phrase.size();
            continue;
        }
        const QStringList readings = lookups.readings(c);
        if (readings.isEmpty())
            out += c;
        else if (readings.size() == 1)
            out += readings.front() + u' ';
        else
            out += lookups.choose(text, int(at), readings) + u' ';
        ++at;
    }
    // Lower-casing comes before capitalising and also affects copied Latin text: "ABC" ends as
    // "Abc".
    return capitalisedWords(out.trimmed().toLower());
}

QString MarcWorksheet::strGetPinyin(const QString &text)
{
    PinyinLookups lookups;
    lookups.phrases = [](QChar c) {
        const DbResult r = GetWordPinyin(QString(c));
        QVector<PinyinPhrase> out;
        for (int i = 0; i < r.rowCount; ++i)
            out.push_back({ r.text(0, i), r.text(1, i) });
        return out;
    };
    lookups.readings = [](QChar c) {
        const DbResult r = GetCharPinyin(QString(c));
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i);
        return out;
    };
    // The captured this only supplies the dialog's parent window, and the lookups do not outlive
    // this call.
    lookups.choose = [this](const QString &whole, int index, const QStringList &readings) {
        return LIB_ChoosePinyin(whole, index, readings, window());
    };
    return strComposePinyin(text, lookups);
}
