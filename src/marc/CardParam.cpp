/*
 * Loads the catalogue card settings into two program-wide structures, one for the base parameters
 * and one for the paragraphs of the CN and US formats. intLoadComposeParam reads a list of file
 * names and hands the first three, in order, to the base, field and label loaders, stopping at the
 * first failure. Values pass through CardReader, which throws on one that does not parse; the base
 * and field loaders catch that, write a log entry and return -1. They fill the shared structures
 * directly, so a failed load can leave new values beside old ones.
 */
#include "marc/CardParam.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "marc/LabelParam.h"
#include "marc/ProfileValues.h"
#include "platform/Codec.h"
#include "platform/IniFile.h"

#include <QFile>

#include <stdexcept>

CardParam g_udtCardParam;
// The outer index is the format, 0 for CN and 1 for US, as in kFormatWords.
std::array<QVector<CardParagraph>, 2> g_udtCardParagraphs;

namespace {

// The position of a word is the index into the per-kind arrays, and the word itself is part of the
// key, so order and spelling both matter. Headings and tracing lists start at index 1 and have no
// "Main" entry.
const char *const kKindWords[] = { "Main", "Title", "Author", "Subject", "Series" };
const char *const kFormatWords[] = { "CN", "US" };
// Slots per format in the trace arrays: CN uses 0 to 9 and US 10 to 19, which fills their 20
// places exactly.
constexpr int kTraceEntries = 10;

// A value that fails the load.
struct BadValue : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// Typed access to one settings file. It holds a reference, so the file must outlive the reader.
class CardReader
{
public:
    explicit CardReader(const platform::IniFile &file)
        : m_file(file)
    {
    }

    QString text(const QString &section, const QString &key) const
    {
        return profilevalue::read(m_file, section, key);
    }
    qint16 number(const QString &section, const QString &key) const
    {
        return checked(profilevalue::number(text(section, key)), key);
    }
    qint16 integer(const QString &section, const QString &key) const
    {
        return checked(profilevalue::integer(text(section, key)), key);
    }
    float real(const QString &section, const QString &key) const
    {
        return checked(profilevalue::real(text(section, key)), key);
    }

    // Turns a missing result into the exception that ends the whole load. The key goes along as
    // the exception text, but the loaders' catch blocks do not put it in the log.
    template <typename T> static T checked(const std::optional<T> &v, const QString &key)
    {
        if (!v)
            throw BadValue(key.toStdString());
        return *v;
    }

private:
    const platform::IniFile &m_file;
};

// The value split at its first comma; a value without one fails the load.
std::pair<QString, QString> splitAtFirstComma(const QString &value, const QString &key)
{
    // Later commas stay in the second part: "3,a,b" gives "3" and "a,b", so a footer text may
    // itself contain commas.
    const qsizetype at = value.indexOf(QLatin1Char(','));
    if (at < 0)
        throw BadValue(key.toStdString());
    return { value.left(at), value.mid(at + 1) };
}

void readBaseParam(const CardReader &r, CardParam &p)
{
    const QString base = QStringLiteral("BaseParam");
    p.Line = r.number(base, latin("Line"));
    p.Colum = r.number(base, latin("Colum"));
    p.OmitChar = r.text(base, latin("OmitChar"));
    // The space is added in code, so the stored mark is never empty, even when the file gives
    // none.
    p.SectionChar = r.text(base, latin("SectionChar")) + QLatin1Char(' ');
    p.SepChar = r.text(base, latin("SepChar"));

    const QString stock = QStringLiteral("CardStock");
    p.YornIndex = r.integer(stock, latin("YornIndex"));
    p.ChinesePy = r.integer(stock, latin("ChinesePy"));
    p.ChineseUpcase = r.integer(stock, latin("ChineseUpcase"));
    p.PyMaxLine = r.integer(stock, latin("PyMaxLine"));
    // The kind word comes first in most keys but last in the print switch: "MainNote" but
    // "PrintMain".
    for (size_t k = 0; k < 5; ++k) {
        const QString word = latin(kKindWords[k]);
        p.Name[k] = r.text(stock, word + QLatin1String("Name"));
        p.Print[k] = r.integer(stock, QLatin1String("Print") + word);
        p.BaseNumber[k] = r.integer(stock, word + QLatin1String("BaseNumber"));
        p.CardIndex[k] = r.real(stock, word + QLatin1String("CardIndex"));
        p.Continue[k] = r.integer(stock, word + QLatin1String("Continue"));
        p.Note[k] = r.integer(stock, word + QLatin1String("Note"));
        p.Trace[k] = r.integer(stock, word + QLatin1String("Trace"));
        p.Sumary[k] = r.integer(stock, word + QLatin1String("Sumary"));
        p.ISBN[k] = r.integer(stock, word + QLatin1String("ISBN"));
    }

    const QString cls = QStringLiteral("Classification");
    for (size_t f = 0; f < 2; ++f) {
        const QString word = latin(kFormatWords[f]);
        p.PrintDocType[f] = r.integer(cls, word + QLatin1String("PrintDocType"));
        p.FieldTag[f] = profilevalue::fixedText(r.text(cls, word + QLatin1String("FieldTag")), 3);
        p.ClassSubfldId[f] = profilevalue::fixedText(r.text(cls, word + QLatin1String("ClassSubfldId")), 1);
        p.AccessSubfldId[f] = profilevalue::fixedText(r.text(cls, word + QLatin1String("AccessSubfldId")), 1);
    }
    p.PrintClassRow = r.integer(cls, latin("PrintClassRow"));
    p.PrintClassCol = r.integer(cls, latin("PrintClassCol"));
    p.MaxCharactor = r.integer(cls, latin("MaxCharactor"));
    p.MaxLineChar = r.integer(cls, latin("MaxLineChar"));
    p.MaxLine = r.integer(cls, latin("MaxLine"));
    p.LineReturn = r.text(cls, latin("LineReturn"));
    // An empty setting becomes one space, so later code always has a non-empty string here.
    if (p.LineReturn.isEmpty())
        p.LineReturn = QStringLiteral(" ");
    p.ClassOnly = r.integer(cls, latin("ClassOnly"));
    p.FontSize = r.integer(cls, latin("FontSize"));
}

void readLayout(const CardReader &r, CardParam &p)
{
    const QString dim = QStringLiteral("Dimensions");
    p.LeftMargin = r.integer(dim, latin("LeftMargin"));
    p.RightMargin = r.integer(dim, latin("RightMargin"));
    p.TopMargin = r.integer(dim, latin("TopMargin"));
    p.BottomMargin = r.integer(dim, latin("BottomMargin"));
    p.IndentionSpace = r.integer(dim, latin("IndentionSpace"));
    p.PrintBorder = r.integer(dim, latin("PrintBorder"));
    // This key is optional. When it is empty the member keeps the value it had, which on a second
    // load is the one from the load before; a value that is present must still parse.
    if (!r.text(dim, latin("CompressLine")).isEmpty())
        p.CompressLine = r.integer(dim, latin("CompressLine"));

    const QString heading = QStringLiteral("Heading");
    p.HeadingLine = r.integer(heading, latin("HeadingLine"));
    p.HeadingUpCase = r.integer(heading, latin("HeadingUpCase"));
    // Four headings per format, CN first. For US (f = 1) and Author (k = 2) the slot is 1 * 4 + 2
    // - 1 = 5, read from key "AuthorHeading" in section "USHeading".
    for (size_t f = 0; f < 2; ++f)
        for (size_t k = 1; k < 5; ++k)
            p.Heading[f * 4 + k - 1] = r.text(latin(kFormatWords[f]) + QLatin1String("Heading"),
                latin(kKindWords[k]) + QLatin1String("Heading"));

    const QString footer = QStringLiteral("PrintFooter");
    p.FootLine = r.integer(footer, latin("FootLine"));
    for (size_t f = 0; f < 2; ++f)
        p.PrintFooter[f] = r.integer(footer, latin(kFormatWords[f]) + QLatin1String("PrintFooter"));
    for (size_t f = 0; f < 2; ++f) {
        const QString section = latin(kFormatWords[f]) + QLatin1String("Footer");
        // Three lines per format under the keys Footer01 to Footer03, each written as a number, a
        // comma and the text. The second US line lands in slot 1 * 3 + 1 = 4. A line without a
        // comma fails the load, so unused lines need one too.
        for (size_t line = 0; line < 3; ++line) {
            const QString key = QStringLiteral("Footer%1").arg(line + 1, 2, 10, QLatin1Char('0'));
            const auto [count, text] = splitAtFirstComma(r.text(section, key), key);
            p.FooterNumber[f * 3 + line] = CardReader::checked(profilevalue::number(count), key);
            p.FooterText[f * 3 + line] = text;
        }
    }

    const QString special = QStringLiteral("SpecialSection");
    for (size_t f = 0; f < 2; ++f) {
        const QString word = latin(kFormatWords[f]);
        p.SpecialNote[f] = r.text(special, word + QLatin1String("Note"));
        p.SpecialISBN[f] = r.text(special, word + QLatin1String("ISBN"));
        p.SpecialSummary[f] = r.text(special, word + QLatin1String("Summary"));
    }

    const QString holding = QStringLiteral("Holding");
    p.HoldingYorn = r.integer(holding, latin("HoldingYorn"));
    p.PrintRow = r.integer(holding, latin("PrintRow"));
    p.PrintCol = r.integer(holding, latin("PrintCol"));
    p.HoldingMax = r.integer(holding, latin("HoldingMax"));
}

// Entries between commas, the first ten kept; entries not present stay empty.
void readTraceList(const QString &list, std::array<QString, 20> &into, size_t format)
{
    const QStringList entries = list.split(QLatin1Char(','));
    // All ten slots are written even for a short list, which clears entries left by an earlier
    // load. Empty entries between commas keep their place, so positions in the list stay the
    // positions in the array.
    for (int e = 0; e < kTraceEntries; ++e)
        into[format * kTraceEntries + size_t(e)] = entries.value(e);
}

void readTracing(const CardReader &r, CardParam &p)
{
    const QString tracing = QStringLiteral("Tracing");
    for (size_t f = 0; f < 2; ++f) {
        const QString word = latin(kFormatWords[f]);
        readTraceList(r.text(tracing, word + QLatin1String("TraceID")), p.TraceID, f);
        readTraceList(r.text(tracing, word + QLatin1String("SubTraceID")), p.SubTraceID, f);
        p.TraceOmitLead[f] = r.integer(tracing, word + QLatin1String("TraceOmitLead"));
    }
    // Same slot layout as the headings: four per format, starting with Title.
    for (size_t f = 0; f < 2; ++f)
        for (size_t k = 1; k < 5; ++k)
            p.TracingList[f * 4 + k - 1] = r.text(latin(kFormatWords[f]) + QLatin1String("TracingList"),
                latin(kKindWords[k]) + QLatin1String("Trace"));
}

// "1" names the section "CNsection01"; an entry that is not a number is used as it is.
QString sectionName(const QString &formatWord, const QString &entry)
{
    // An empty entry does not count as a number and is not padded, so it names plain "CNsection".
    // "12" already has two digits and stays as it is.
    bool isNumber = !entry.isEmpty();
    for (const QChar c : entry)
        isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const QString written = isNumber && entry.size() < 2 ? entry.rightJustified(2, QLatin1Char('0')) : entry;
    return formatWord + QLatin1String("section") + written;
}

void readParagraph(const CardReader &r, const QString &formatWord, int p, CardParagraph &para)
{
    // p counts from 0 while the section names count from 1, so p = 0 reads "CNparagraph01".
    const QString section = formatWord + QStringLiteral("paragraph%1").arg(p + 1, 2, 10, QLatin1Char('0'));
    const auto [fontName, fontSize] = splitAtFirstComma(r.text(section, latin("font")), latin("font"));
    para.FontName = fontName;
    para.FontSize = CardReader::checked(profilevalue::number(fontSize), latin("font"));
    para.SectionNum = r.number(section, latin("sectionnum"));
    // A paragraph needs at least one section, and the check must come before the resize, which
    // cannot take a negative count.
    if (para.SectionNum < 1)
        throw BadValue("sectionnum");
    para.Sections.resize(para.SectionNum);
    QString list = r.text(section, latin("section"));
    // Each pass cuts one entry off the front of the list. The last entry is not cut off, so a
    // sectionnum larger than the list reads that entry again.
    for (CardSection &s : para.Sections) {
        QString entry;
        const qsizetype comma = list.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            entry = list.left(comma);
            list = list.mid(comma + 1);
        } else {
            entry = list.trimmed();
        }
        s.Name = sectionName(formatWord, entry);
        s.FieldNum = r.number(s.Name, latin("fieldnum"));
        if (s.FieldNum < 1)
            throw BadValue("fieldnum");
        s.Fields.resize(s.FieldNum);
        for (int f = 0; f < s.FieldNum; ++f) {
            const QString key = QStringLiteral("field%1").arg(f + 1, 2, 10, QLatin1Char('0'));
            // Field keys run from field01 to the announced fieldnum without gaps; one that is
            // absent or malformed rejects the whole file.
            if (!blnParseCardField(r.text(s.Name, key), s.Fields[f]))
                throw BadValue(key.toStdString());
        }
    }
}

void readParagraphs(const CardReader &r)
{
    // Both counts are read and checked before the shared paragraphs are touched, so a bad count
    // leaves the earlier ones in place. A failure further on does not.
    const int cn = r.integer(QStringLiteral("CNMARCParam"), latin("paragraph"));
    const int us = r.integer(QStringLiteral("USMARCParam"), latin("paragraph"));
    if (cn < 0 || us < 0)
        throw BadValue("paragraph");
    // Both formats get the same number of slots, with at least one empty slot at the end. Counts
    // of 3 and 5 give 6 slots each, of which CN fills 0 to 2. Loops over paragraphs therefore
    // cannot take the vector's size as the number of paragraphs.
    const int entries = qMax(cn, us) + 1;
    for (auto &format : g_udtCardParagraphs) {
        format.clear();
        format.resize(entries);
    }
    const int counts[] = { cn, us };
    for (size_t f = 0; f < 2; ++f)
        for (int p = 0; p < counts[f]; ++p)
            readParagraph(r, latin(kFormatWords[f]), p, g_udtCardParagraphs[f][p]);
}

// Writes the log entry only and sets no run-time error itself, unlike composeFailure.
void logFailure(const char *what)
{
    LIB_WriteLogFile(QStringLiteral("系统初始化"),
        QStringLiteral("初始化卡片%1参数出错，请编目代码管理员检查cfg\\bm\\cardparam\\下数据是否正确。")
            .arg(QString::fromUtf8(what)),
        0);
}

// The compose-parameter file itself failed: the run-time error for the caller, the reason in
// the daily log, since start-up shows only that it failed.
int composeFailure(long errNo, const QString &path, const QString &reason)
{
    LIB_SetRunError(errNo, path + QStringLiteral(": ") + reason);
    // A log that cannot be written sets its own error; the load has failed either way.
    [[maybe_unused]] const int logged = LIB_WriteLogFile(QStringLiteral("系统初始化"),
        QStringLiteral("卡片组版参数文件%1%2，请编目代码管理员检查cfg\\bm\\cardparam\\下数据是否正确。")
            .arg(path, reason),
        0);
    return -1;
}

} // namespace

// Splits a field description into tag, digit and subfields, each a code followed by four texts
// that end in a bar. "2001[a|x|y|z|w|]" gives tag 200, digit 1 and one subfield a with the texts
// x, y, z and w. On false the field may already be partly overwritten, so its content must not be
// used.
bool blnParseCardField(const QString &value, CardField &field)
{
    if (value.size() < 6)
        return false;
    const QChar digit = value.at(3);
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
        return false;
    field.Tag = value.left(3);
    field.Digit = qint16(digit.unicode() - '0');
    field.Subs.clear();
    // Leaves out the character after the digit and the last one, without checking what they are.
    // At the minimum length of 6 nothing remains, and the field is accepted with no subfields.
    QString rest = value.mid(5, value.size() - 6);
    while (!rest.trimmed().isEmpty()) {
        CardSubfield sub;
        sub.Code = rest.left(1);
        // Skips the code and the separator after it. A text may be empty, but its closing bar is
        // required, the fourth one's included.
        qsizetype pos = 2;
        QString *texts[] = { &sub.Text1, &sub.Text2, &sub.Text3, &sub.Text4 };
        for (QString *t : texts) {
            const qsizetype bar = rest.indexOf(QLatin1Char('|'), pos);
            if (bar < 0)
                return false;
            *t = rest.mid(pos, bar - pos);
            pos = bar + 1;
        }
        field.Subs.append(sub);
        rest = rest.mid(pos);
    }
    field.SubCount = qint16(field.Subs.size());
    return true;
}

// Returns 0, or -1 after logging. The catch takes any standard exception, not just BadValue.
int intLoadCardBaseParam(const QString &path)
{
    platform::IniFile file;
    file.load(path);
    const CardReader r(file);
    try {
        readBaseParam(r, g_udtCardParam);
        readLayout(r, g_udtCardParam);
        readTracing(r, g_udtCardParam);
        return 0;
    } catch (const std::exception &) {
        logFailure("基本");
        return -1;
    }
}

int intLoadCardFieldParam(const QString &path)
{
    platform::IniFile file;
    file.load(path);
    try {
        readParagraphs(CardReader(file));
        return 0;
    } catch (const std::exception &) {
        logFailure("字段");
        return -1;
    }
}

int intLoadComposeParam()
{
    // The names are appended directly, so this setting must end in a path separator.
    const QString folder = LIB_GetEnv(18).toString();
    QFile compose(folder + QStringLiteral("BM_ComposeParam"));
    if (!compose.open(QIODevice::ReadOnly))
        return composeFailure(53, compose.fileName(), QStringLiteral("无法读取"));
    const QByteArray bytes = compose.readAll();
    // Written on a Windows workstation the names are GBK; a file saved here is UTF-8.
    QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character, which is the sign to
    // decode the same bytes again as GBK.
    if (text.contains(QChar::ReplacementCharacter))
        text = codec::fromGbk(bytes);
    // The file is opened without text mode, so line ends are unified here; a carriage return left
    // over would become part of a file name.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList names = text.split(QLatin1Char('\n'));
    // A closing line break leaves an empty last piece, which would otherwise count as a name: two
    // names and a line break would pass the test for three.
    if (text.endsWith(QLatin1Char('\n')))
        names.removeLast();
    if (names.size() < 3)
        return composeFailure(62, compose.fileName(), QStringLiteral("列出的文件不足三个"));
    // The order of the lines decides which loader gets which file. Lines after the third are
    // ignored.
    if (intLoadCardBaseParam(folder + names.at(0)) < 0)
        return -1;
    if (intLoadCardFieldParam(folder + names.at(1)) < 0)
        return -1;
    return intLoadLabelParam(folder + names.at(2)) < 0 ? -1 : 0;
}
