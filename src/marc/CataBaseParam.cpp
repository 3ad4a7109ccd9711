/*
 * Fills the global cataloguing tables from a comma-separated field list and several ini files,
 * indexed by record kind, 0 for CN and 1 for US. intLoadCataBaseParam is the entry point: it takes
 * the delimiter code from the user settings, then has LIB_LoadCataBaseParamFiles run the loaders
 * in a set order. The delimiter must be known first, because the fixed-field loader writes it into
 * its definitions. The first failure ends the load and passes back a reason and the file at fault,
 * while tables written before it keep their new contents.
 */
#include "marc/CataBaseParam.h"

// The loaders here are called with kinds 0 and 1 only. The count beside a table tells how many of
// its slots are in use; slots past it may hold older data.
FieldInfo g_udtFieldInfo[4][kFieldInfoSlots];
int g_intFieldInfoCnt[4] = { 0, 0, 0, 0 };
FixFieldDef g_udtFixField[4][kFixFieldSlots];
int g_intFixFieldCnt[4] = { 0, 0, 0, 0 };
// Indexed by kind, then document class: 0 for books (图书), 1 for periodicals (期刊).
SimpleMarcItem g_udtSimpleMarc[2][2][kSimpleMarcSlots];
int g_intSimpleMarcCnt[2][2] = { { 0, 0 }, { 0, 0 } };
QVector<AutoFieldRule> g_udtAutoField[4];

#include "foundation/DailyLog.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"
#include "marc/DiacriticTable.h"
#include "platform/Codec.h"
#include "platform/IniFile.h"

#include <QFile>

#include <limits>

namespace {

// The text before the next comma from `pos`, which moves past that comma; false when
// no comma is left.
bool takeItem(const QString &line, qsizetype &pos, QString &item)
{
    const qsizetype comma = line.indexOf(u',', pos);
    if (comma < 0)
        return false;
    // On success the item may be empty, as between two adjacent commas. When no comma is left,
    // neither `pos` nor `item` is touched.
    item = line.mid(pos, comma - pos);
    pos = comma + 1;
    return true;
}

} // namespace

// Reads a line from left to right with one moving position: tag, name, extra item, two flag
// characters, then optionally two indicator hints and the subfields. "245,T,,10" is complete: the
// flags start at 7, the position moves on to 10, past the size of 9, and the field has no
// subfields.
bool LIB_ParseFieldInfoLine(const QString &line, FieldInfo &field, QString &error)
{
    field = FieldInfo();
    qsizetype pos = 0;
    QString tag, name, extra;
    if (!takeItem(line, pos, tag) || !takeItem(line, pos, name) || !takeItem(line, pos, extra)) {
        error = QStringLiteral("tag, name and extra item must each end with a comma");
        return false;
    }
    // Checked before the flags are cut out, since mid() would quietly give empty strings on a
    // short line.
    if (line.size() < pos + 2) {
        error = QStringLiteral("the mandatory and repeatable flags are missing");
        return false;
    }
    field.Tag = tag.left(3).leftJustified(3, u' ');
    field.Name = name;
    field.Extra = extra;
    field.Flags[0] = line.mid(pos, 1);
    field.Flags[1] = line.mid(pos + 1, 1);
    pos += 3; // the two flags and their comma
    // Without a further comma the line ends with its flags; text after them is ignored, not
    // reported.
    if (pos > line.size() || line.indexOf(u',', pos) < 0)
        return true;
    if (!takeItem(line, pos, field.IndText[0]) || !takeItem(line, pos, field.IndText[1])) {
        error = QStringLiteral("the indicator hints must each end with a comma");
        return false;
    }
    // Each subfield must end with a comma, so the commas left give the count. Text after the last
    // comma is dropped: "a10Title,b01Rest" counts as one subfield.
    field.SubCount = int(line.mid(pos).count(u','));
    if (field.SubCount == 0)
        return true;
    // Holds one blank entry more than SubCount, so loops must run to SubCount and not to the
    // vector's size. A field with no subfields keeps the vector as FieldInfo() made it.
    field.Subfields.resize(field.SubCount + 1);
    QString piece;
    for (int i = 0; i < field.SubCount && takeItem(line, pos, piece); ++i) {
        // "a10Title" gives code "a", flags "1" and "0" and name "Title". A shorter piece leaves
        // the missing parts empty.
        SubfieldInfo &s = field.Subfields[i];
        s.Code = piece.left(1);
        s.Flags[0] = piece.mid(1, 1);
        s.Flags[1] = piece.mid(2, 1);
        s.Name = piece.mid(3);
    }
    return true;
}

bool LIB_LoadFieldInfoFile(const QString &path, int kind, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot be read").arg(path);
        return false;
    }
    QString text = codec::fromGbk(file.readAll());
    // The order matters: CR LF pairs go first, otherwise the lone-CR step would turn each pair
    // into two line ends and add blank lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A final line end leaves one empty string after the split, and only that one is dropped. Any
    // other blank line reaches the parser and fails for want of commas. An empty file ends up with
    // no lines and loads as zero fields.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Tested before any slot is written, so the loop below stays inside the array.
    if (lines.size() > kFieldInfoSlots) {
        error = QStringLiteral("%1: more than %2 fields").arg(path).arg(kFieldInfoSlots);
        return false;
    }
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString why;
        if (!LIB_ParseFieldInfoLine(lines[n], g_udtFieldInfo[kind][n], why)) {
            error = QStringLiteral("%1 line %2: %3").arg(path).arg(n + 1).arg(why);
            return false;
        }
    }
    // Set only after every line has parsed, whereas the slots are overwritten one by one as the
    // lines are read.
    g_intFieldInfoCnt[kind] = int(lines.size());
    return true;
}

namespace {

QString twoDigitKey(const char *prefix, int n)
{
    // Two is the least width, not a limit: 3 gives "Field03" and 100 gives "Field100".
    return QLatin1String(prefix) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString replaceAll(const QString &text, const QString &find, const QString &by)
{
    int start = 1;
    return LIB_Replace(text, find, by, start);
}

// Halves rounded to the nearest whole number, ties to even: 3 marks -> 2 parts, 5 -> 2.
int partsOfMarks(qsizetype markChars)
{
    // The division rounds down, so an odd length means half plus 0.5. An even half is kept and an
    // odd one goes up: 7 marks give 3, then 4.
    const qsizetype half = markChars / 2;
    if (markChars % 2 == 0)
        return int(half);
    return int(half % 2 == 0 ? half : half + 1);
}

// Carries the place and reason of a failure up from the nested readers, which don't know the file
// name; LIB_LoadFixFieldFile puts that in front.
struct FixReadFault
{
    QString section, key, why;
    // Passing all three texts in one arg() call keeps a "%1" inside a section or key from being
    // taken as a placeholder.
    QString text() const { return QStringLiteral("[%1] %2: %3").arg(section, key, why); }
};

bool readCodeList(
    const platform::IniFile &ini, const QString &section, FixCodeList &list, FixReadFault &fault)
{
    list = FixCodeList();
    list.Name = ini.value(section, QStringLiteral("name"));
    // Keys run Entry1, Entry2 and so on without leading zeros. The first missing or empty one ends
    // the list, so entries after a gap are not read.
    for (int e = 0;; ++e) {
        const QString key = QStringLiteral("Entry%1").arg(e + 1);
        const QString entry = ini.value(section, key);
        if (entry.isEmpty())
            break;
        // Comes after the test for an empty entry, so a list of exactly kFixCodeSlots codes is
        // accepted.
        if (e >= kFixCodeSlots) {
            fault = { section, key, QStringLiteral("more than %1 codes").arg(kFixCodeSlots) };
            return false;
        }
        const qsizetype comma = entry.indexOf(u',');
        if (comma < 0) {
            fault = { section, key, QStringLiteral("the code is not followed by a comma") };
            return false;
        }
        // Only the code has "_" turned into "#". The text keeps its underscores and any later
        // commas: "a_,x,y" gives code "a#" and text "x,y".
        list.Code << replaceAll(entry.left(comma), QStringLiteral("_"), QStringLiteral("#"));
        list.Text << entry.mid(comma + 1);
        list.Count = e + 1;
    }
    return true;
}

// A position lies within one field, and a field holds at most 9999 characters.
constexpr int kFixPosWidthMax = 9999;

// Reads the positions of one part into slot `part` of the definition.
bool readPart(
    const platform::IniFile &ini, const QString &section, FixFieldDef &def, int part, FixReadFault &fault)
{
    // readFixField must have sized the per-part vectors already, because `part` indexes them
    // directly.
    def.PartTitle[part] = ini.value(section, QStringLiteral("Title"));
    for (int k = 0;; ++k) {
        const QString key = twoDigitKey("Field", k + 1);
        const QString line = ini.value(section, key);
        if (line.isEmpty())
            break;
        if (k >= kFixPosSlots) {
            fault = { section, key, QStringLiteral("more than %1 positions").arg(kFixPosSlots) };
            return false;
        }
        // A line such as "Type,1,TypeCodes" gives the name "Type", the width 1 and the section
        // "TypeCodes" holding the codes. Everything after the second comma is the section name.
        const qsizetype first = line.indexOf(u',');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
        if (second < 0) {
            fault = { section, key, QStringLiteral("name, width and code list must be separated by commas") };
            return false;
        }
        bool isNumber = false;
        const int width = line.mid(first + 1, second - first - 1).trimmed().toInt(&isNumber);
        if (!isNumber || width < 0 || width > kFixPosWidthMax) {
            fault = { section, key,
                QStringLiteral("the width is not a whole number from 0 to %1").arg(kFixPosWidthMax) };
            return false;
        }
        // The codes are read before anything is appended, so a failure can't leave the name, width
        // and code lists of a part with different lengths.
        FixCodeList codes;
        if (!readCodeList(ini, line.mid(second + 1).trimmed(), codes, fault))
            return false;
        def.PosName[part] << line.left(first).trimmed();
        def.PosLen[part] << width;
        def.PosCodes[part] << codes;
        def.PosCount[part] = k + 1;
    }
    return true;
}

bool readFixField(const platform::IniFile &ini, const QString &section, QChar subIdRep, FixFieldDef &def,
    FixReadFault &fault)
{
    def = FixFieldDef();
    def.Tag = section.left(3).leftJustified(3, u' ');
    def.SubField = ini.value(section, QStringLiteral("SubField"));
    def.WindowTitle = ini.value(section, QStringLiteral("WindowTitle"));
    if (def.SubField.isEmpty()) {
        fault = { section, QStringLiteral("SubField"), QStringLiteral("the field has no parts") };
        return false;
    }
    // Each part is marked by two characters of SubField, so "$a$b" makes two parts.
    const int parts = partsOfMarks(def.SubField.size());
    def.PartTitle.resize(parts);
    def.PosCount.resize(parts);
    def.PosName.resize(parts);
    def.PosLen.resize(parts);
    def.PosCodes.resize(parts);
    int part = 0;
    for (qsizetype at = 0; at < def.SubField.size(); at += 2, ++part) {
        // Guards the vectors when an odd length was rounded down. Five marks give 2 parts, but the
        // loop reaches a third at offset 4 and fails. Three marks also give 2 parts and pass, the
        // second having a one-character mark.
        if (part >= parts) {
            fault = { section, QStringLiteral("SubField"),
                QStringLiteral("%1 characters do not make whole parts").arg(def.SubField.size()) };
            return false;
        }
        // A part's section name is the field's section followed by its mark, for instance "008"
        // and "$a" make "008$a".
        if (!readPart(ini, section + def.SubField.mid(at, 2), def, part, fault))
            return false;
    }
    // Must follow the loop: the ini section names are built from the marks as written, with "$",
    // and would not be found once the delimiter is in place.
    def.SubField = replaceAll(def.SubField, QStringLiteral("$"), QString(subIdRep));
    return true;
}

} // namespace

// Works in two passes: it collects the section names from [FixField], then reads each section into
// the slot of the same position. `faultFile` is set only on failure.
bool LIB_LoadFixFieldFile(const QString &listPath, const QString &laterPath, int kind, QChar subIdRep,
    QString &error, QString &faultFile)
{
    platform::IniFile listIni, laterIni;
    listIni.load(listPath); // a missing file lists no fields
    if (!laterPath.isEmpty())
        laterIni.load(laterPath);
    QStringList sections;
    for (int n = 1;; ++n) {
        const QString key = twoDigitKey("Field", n);
        const QString section = listIni.value(QStringLiteral("FixField"), key);
        if (section.isEmpty())
            break;
        if (sections.size() == kFixFieldSlots) {
            faultFile = listPath;
            error = QStringLiteral("%1 [FixField] %2: more than %3 fixed fields")
                        .arg(listPath, key)
                        .arg(kFixFieldSlots);
            return false;
        }
        sections << section;
    }
    // Grows by one after each complete definition, so after a failure it covers just the fields
    // read before the bad one.
    g_intFixFieldCnt[kind] = 0;
    // With a second file given, the first three listed fields are still read from the list file
    // and the rest from the second. Of five names, indexes 0 to 2 use listIni, 3 and 4 use
    // laterIni. Reordering the list can therefore change where a field is looked up.
    constexpr int kFromListFile = 3;
    for (int i = 0; i < sections.size(); ++i) {
        const bool later = !laterPath.isEmpty() && i >= kFromListFile;
        FixReadFault fault;
        if (!readFixField(later ? laterIni : listIni, sections[i], subIdRep, g_udtFixField[kind][i], fault)) {
            faultFile = later ? laterPath : listPath;
            error = faultFile + u' ' + fault.text();
            return false;
        }
        g_intFixFieldCnt[kind] = i + 1;
    }
    return true;
}

namespace {

QString threeDigitKey(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString keyFault(const QString &path, const QString &section, const QString &key, const QString &why)
{
    return QStringLiteral("%1 [%2] %3: %4").arg(path, section, key, why);
}

// The whole number at the start of a value (blanks, a sign, digits), held to the int range;
// 0 when there is none.
int leadingNumber(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = number.match(value);
    if (!m.hasMatch())
        return 0;
    // toInt() fails here only when the digits exceed the int range. Keeping the sign then lets
    // LIB_LoadAutoFieldFile report the value as negative or too large, where 0 would pass as "no
    // rules". "12 rules" gives 12.
    bool inRange = false;
    const int n = m.captured(1).toInt(&inRange);
    if (inRange)
        return n;
    return m.captured(1).startsWith(u'-') ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

// Rule keys have three digits, "001" to "999".
constexpr int kAutoFieldRuleMax = 999;

} // namespace

bool LIB_LoadSimpleMarcFile(const QString &path, QString &error)
{
    static const struct
    {
        const char16_t *section;
        int kind, docClass;
    } sheets[] = {
        { u"CN图书简编目", 0, 0 },
        { u"US图书简编目", 1, 0 },
        { u"CN期刊简编目", 0, 1 },
        { u"US期刊简编目", 1, 1 },
    };
    platform::IniFile ini;
    ini.load(path);
    for (const auto &sheet : sheets) {
        const QString section = QString::fromUtf16(sheet.section);
        // A reference to the global counter, so each accepted row counts at once and a failure
        // leaves the rows before it counted.
        int &count = g_intSimpleMarcCnt[sheet.kind][sheet.docClass];
        count = 0;
        for (int n = 0;; ++n) {
            const QString key = twoDigitKey("Field", n + 1);
            const QString row = ini.value(section, key);
            if (row.isEmpty())
                break;
            if (n >= kSimpleMarcSlots) {
                error
                    = keyFault(path, section, key, QStringLiteral("more than %1 rows").arg(kSimpleMarcSlots));
                return false;
            }
            const qsizetype colon = row.indexOf(u':');
            if (colon < 0) {
                error = keyFault(
                    path, section, key, QStringLiteral("caption and subfield must be separated by \":\""));
                return false;
            }
            SimpleMarcItem &item = g_udtSimpleMarc[sheet.kind][sheet.docClass][n];
            // Splits at the first colon and holds the rest to exactly four characters:
            // "Title:200abc" gives "Title" and "200a", while "Title:20" is padded to "20" and two
            // blanks.
            item.Caption = row.left(colon);
            item.Spec = row.mid(colon + 1).left(4).leftJustified(4, u' ');
            count = n + 1;
        }
    }
    return true;
}

bool LIB_LoadMarcDupStrategies(const QString &path, QString &error)
{
    const QString section = QStringLiteral("查重策略");
    platform::IniFile ini;
    ini.load(path);
    int n = 0;
    for (;; ++n) {
        const QString key = threeDigitKey(n + 1);
        const QString value = ini.value(section, key);
        if (value.isEmpty())
            break;
        // The table grows but never shrinks here, so after a shorter list old entries remain past
        // the end; g_intDupStrategyCnt marks the valid ones.
        if (g_udtDupStrategy.size() <= n)
            g_udtDupStrategy.resize(n + 1);
        if (!LIB_SplitSearchPathEntry(value, g_udtDupStrategy[n])) {
            error = keyFault(
                path, section, key, QStringLiteral("caption and codes must be separated by \":\""));
            return false;
        }
    }
    g_intDupStrategyCnt = n;
    // Discards the previous keys and makes one empty key more than there are strategies: three
    // strategies give four.
    g_strDupKey = QStringList();
    for (int i = 0; i <= n; ++i)
        g_strDupKey << QString();
    return true;
}

bool LIB_LoadAutoFieldFile(const QString &path, QString &error)
{
    platform::IniFile ini;
    ini.load(path);
    // A missing or non-numeric MaxNum counts as 0, and then no rules are read.
    const int maxNum = leadingNumber(ini.value(QStringLiteral("BASE"), QStringLiteral("MaxNum")));
    if (maxNum < 0) {
        error
            = keyFault(path, QStringLiteral("BASE"), QStringLiteral("MaxNum"), QStringLiteral("is negative"));
        return false;
    }
    if (maxNum > kAutoFieldRuleMax) {
        error = keyFault(path, QStringLiteral("BASE"), QStringLiteral("MaxNum"),
            QStringLiteral("more than %1 rules").arg(kAutoFieldRuleMax));
        return false;
    }
    // Clears all four kinds before reading, though only 0 and 1 are filled below. The extra entry
    // means that a blank rule always follows the last one read.
    for (QVector<AutoFieldRule> &rules : g_udtAutoField)
        rules = QVector<AutoFieldRule>(maxNum + 1);
    const QString sections[] = { QStringLiteral("CN MARC"), QStringLiteral("US MARC") };
    for (int kind = 0; kind < 2; ++kind) {
        for (int i = 0; i < maxNum; ++i) {
            const QString key = threeDigitKey(i + 1);
            const QString rule = ini.value(sections[kind], key);
            // A gap ends the rules of this kind even below MaxNum; the remaining slots stay blank.
            if (rule.isEmpty())
                break;
            const qsizetype dash = rule.indexOf(u'-');
            if (dash < 0) {
                error = keyFault(path, sections[kind], key,
                    QStringLiteral("source and targets must be separated by \"-\""));
                return false;
            }
            AutoFieldRule &slot = g_udtAutoField[kind][i];
            // The first dash splits the rule and the character right after it is the mode: "245a-A
            // 100b" gives source "245a", mode "A" and targets "100b".
            slot.Source = rule.left(dash);
            slot.Mode = rule.mid(dash + 1, 1);
            slot.Targets = rule.mid(dash + 2).trimmed();
        }
    }
    return true;
}

// Separates a setting that is absent, which takes the default 31, from one that is present but
// unusable, which returns false and leaves `code` unchanged.
bool LIB_SubIdRepFromStored(const QVariant &stored, int &code)
{
    if (!stored.isValid()) {
        code = 31;
        return true;
    }
    bool isNumber = false;
    const int value = stored.toString().trimmed().toInt(&isNumber);
    // The upper bound is what a single char16_t holds, as LIB_LoadCataBaseParamFiles narrows the
    // code to one.
    if (!isNumber || value < 0 || value > 0xFFFF)
        return false;
    code = value;
    return true;
}

// `folder` must end with its separator, since file names are appended directly.
bool LIB_LoadCataBaseParamFiles(const QString &folder, int subIdRep, QString &error, QString &faultFile)
{
    const QString fieldInfo[]
        = { QStringLiteral("BM_CN_FieldInfo.ini"), QStringLiteral("BM_US_FieldInfo.ini") };
    for (int kind = 0; kind < 2; ++kind) {
        // Set before the call, so the name is already right if the load fails. The fixed-field
        // loader sets it itself because it may read two files.
        faultFile = folder + fieldInfo[kind];
        if (!LIB_LoadFieldInfoFile(faultFile, kind, error))
            return false;
    }
    const QChar delimiter = QChar(char16_t(subIdRep));
    if (!LIB_LoadFixFieldFile(
            folder + QStringLiteral("BM_CN_FixField.ini"), QString(), 0, delimiter, error, faultFile))
        return false;
    if (!LIB_LoadFixFieldFile(folder + QStringLiteral("BM_US_FixField.ini"),
            folder + QStringLiteral("BM_US_008_FixField.ini"), 1, delimiter, error, faultFile))
        return false;
    // These loaders share one signature, so a further file of this sort needs only a row here.
    // They run in the order listed.
    const std::pair<const char *, bool (*)(const QString &, QString &)> keyed[] = {
        { "BM_SimpleMarc.ini", LIB_LoadSimpleMarcFile },
        { "BM_MarcIDX.ini", LIB_LoadMarcDupStrategies },
        { "BM_AutoField.ini", LIB_LoadAutoFieldFile },
    };
    for (const auto &[name, load] : keyed) {
        faultFile = folder + QLatin1String(name);
        if (!load(faultFile, error))
            return false;
    }
    faultFile.clear();
    return true;
}

// Returns 0 when everything loaded. Otherwise it shows the error, writes two log entries and
// returns -1.
int intLoadCataBaseParam(int mode)
{
    Q_UNUSED(mode); // 1, the bibliographic kinds, is the only load there is
    QString error, faultFile;
    bool loaded = false;
    {
        const auto store = LIB_UserSettings();
        const QVariant stored = store->value(QStringLiteral("Settings/BM_SUBID_REP"));
        // Writes straight into the global g_intSubIdRep. If the stored value is rejected, the
        // global keeps its value and no parameter file is opened.
        if (LIB_SubIdRepFromStored(stored, g_intSubIdRep)) {
            subFillDiacriticTable();
            loaded = LIB_LoadCataBaseParamFiles(LIB_GetEnv(17).toString(), g_intSubIdRep, error, faultFile);
        } else {
            faultFile = store->fileName();
            error = QStringLiteral("%1 [Settings] BM_SUBID_REP: \"%2\" is not a character code")
                        .arg(faultFile, stored.toString());
        }
    }
    if (loaded)
        return 0;
    // Clears any earlier error state before this failure is set and shown.
    LIB_ClearErrState();
    LIB_SetRunError(5, error);
    LIB_ShowError();
    LIB_WriteLogFile(
        QStringLiteral("系统初始化"), QStringLiteral("初始化编目数据参数出错，请请恢复cfg\\bm\\baseparam。"));
    // The log gets only the file name; the detailed reason goes into the run-time error above.
    LIB_WriteLogFile(QStringLiteral("编目参数文件初始化错"), QStringLiteral("文件出错在") + faultFile);
    return -1;
}
