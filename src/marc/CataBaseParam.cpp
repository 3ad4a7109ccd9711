#include "marc/CataBaseParam.h"

FieldInfo g_udtFieldInfo[4][kFieldInfoSlots];
int g_intFieldInfoCnt[4] = { 0, 0, 0, 0 };
FixFieldDef g_udtFixField[4][kFixFieldSlots];
int g_intFixFieldCnt[4] = { 0, 0, 0, 0 };

#include "platform/Codec.h"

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
