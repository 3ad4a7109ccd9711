#include "marc/CataBaseParam.h"

FieldInfo g_udtFieldInfo[4][kFieldInfoSlots];
int g_intFieldInfoCnt[4] = { 0, 0, 0, 0 };
FixFieldDef g_udtFixField[4][kFixFieldSlots];
int g_intFixFieldCnt[4] = { 0, 0, 0, 0 };

#include "foundation/TextHelpers.h"
#include "platform/Codec.h"
#include "platform/IniFile.h"

#include <QFile>

namespace {

// The text before the next comma from `pos`, which moves past that comma; false when
// no comma is left.
bool takeItem(const QString &line, qsizetype &pos, QString &item)
{
    const qsizetype comma = line.indexOf(u',', pos);
    if (comma < 0)
        return false;
    item = line.mid(pos, comma - pos);
    pos = comma + 1;
    return true;
}

} // namespace

bool LIB_ParseFieldInfoLine(const QString &line, FieldInfo &field, QString &error)
{
    field = FieldInfo();
    qsizetype pos = 0;
    QString tag, name, extra;
    if (!takeItem(line, pos, tag) || !takeItem(line, pos, name) || !takeItem(line, pos, extra)) {
        error = QStringLiteral("tag, name and extra item must each end with a comma");
        return false;
    }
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
    if (pos > line.size() || line.indexOf(u',', pos) < 0)
        return true;
    if (!takeItem(line, pos, field.IndText[0]) || !takeItem(line, pos, field.IndText[1])) {
        error = QStringLiteral("the indicator hints must each end with a comma");
        return false;
    }
    field.SubCount = int(line.mid(pos).count(u','));
    if (field.SubCount == 0)
        return true;
    field.Subfields.resize(field.SubCount + 1);
    QString piece;
    for (int i = 0; i < field.SubCount && takeItem(line, pos, piece); ++i) {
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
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
    g_intFieldInfoCnt[kind] = int(lines.size());
    return true;
}

namespace {

QString twoDigitKey(const char *prefix, int n)
{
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
    const qsizetype half = markChars / 2;
    if (markChars % 2 == 0)
        return int(half);
    return int(half % 2 == 0 ? half : half + 1);
}

struct FixReadFault
{
    QString section, key, why;
    QString text() const { return QStringLiteral("[%1] %2: %3").arg(section, key, why); }
};

bool readCodeList(
    const platform::IniFile &ini, const QString &section, FixCodeList &list, FixReadFault &fault)
{
    list = FixCodeList();
    list.Name = ini.value(section, QStringLiteral("name"));
    for (int e = 0;; ++e) {
        const QString key = QStringLiteral("Entry%1").arg(e + 1);
        const QString entry = ini.value(section, key);
        if (entry.isEmpty())
            break;
        if (e >= kFixCodeSlots) {
            fault = { section, key, QStringLiteral("more than %1 codes").arg(kFixCodeSlots) };
            return false;
        }
        const qsizetype comma = entry.indexOf(u',');
        if (comma < 0) {
            fault = { section, key, QStringLiteral("the code is not followed by a comma") };
            return false;
        }
        list.Code << replaceAll(entry.left(comma), QStringLiteral("_"), QStringLiteral("#"));
        list.Text << entry.mid(comma + 1);
        list.Count = e + 1;
    }
    return true;
}

// Reads the positions of one part into slot `part` of the definition.
bool readPart(
    const platform::IniFile &ini, const QString &section, FixFieldDef &def, int part, FixReadFault &fault)
{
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
        const qsizetype first = line.indexOf(u',');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
        if (second < 0) {
            fault = { section, key, QStringLiteral("name, width and code list must be separated by commas") };
            return false;
        }
        bool isNumber = false;
        const int width = line.mid(first + 1, second - first - 1).trimmed().toInt(&isNumber);
        if (!isNumber || width < 0) {
            fault = { section, key, QStringLiteral("the width is not a whole number") };
            return false;
        }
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
    const int parts = partsOfMarks(def.SubField.size());
    def.PartTitle.resize(parts);
    def.PosCount.resize(parts);
    def.PosName.resize(parts);
    def.PosLen.resize(parts);
    def.PosCodes.resize(parts);
    int part = 0;
    for (qsizetype at = 0; at < def.SubField.size(); at += 2, ++part) {
        if (part >= parts) {
            fault = { section, QStringLiteral("SubField"),
                QStringLiteral("%1 characters do not make whole parts").arg(def.SubField.size()) };
            return false;
        }
        if (!readPart(ini, section + def.SubField.mid(at, 2), def, part, fault))
            return false;
    }
    def.SubField = replaceAll(def.SubField, QStringLiteral("$"), QString(subIdRep));
    return true;
}

} // namespace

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
    g_intFixFieldCnt[kind] = 0;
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
