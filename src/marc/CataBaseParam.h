#pragma once
// Cataloguing vocabulary per MARC kind (0 CN MARC, 1 US MARC, 2 CN authority,
// 3 US authority), loaded once at start-up from the base-parameter files and
// read-only afterwards. Only the bibliographic kinds are ever filled.

#include <QString>
#include <QStringList>
#include <QVector>

struct SubfieldInfo
{
    QString Code; // one character
    QString Flags[2]; // mandatory, repeatable: "1" yes, "0" no
    QString Name;
};

struct FieldInfo
{
    QString Tag; // three characters, blank-padded
    QString Name;
    QString Extra;
    QString Flags[2]; // mandatory, repeatable: "1" yes, "0" no
    QString IndText[2]; // hints of the two indicators; first character is the default
    int SubCount = 0;
    QVector<SubfieldInfo> Subfields;
};

struct FixCodeList
{
    QString Name;
    int Count = 0;
    QStringList Code;
    QStringList Text;
};

struct FixFieldDef
{
    QString Tag; // three characters, blank-padded
    QString WindowTitle;
    QString SubField;
    QStringList PartTitle;
    QVector<int> PosCount;
    QVector<QStringList> PosName; // [part][position]
    QVector<QVector<int>> PosLen; // [part][position]
    QVector<QVector<FixCodeList>> PosCodes; // [part][position]
};

constexpr int kFieldInfoSlots = 301;
constexpr int kFixFieldSlots = 21;

extern FieldInfo g_udtFieldInfo[4][kFieldInfoSlots];
extern int g_intFieldInfoCnt[4];
extern FixFieldDef g_udtFixField[4][kFixFieldSlots];
extern int g_intFixFieldCnt[4];

// One line of a field-description file: tag, name, extra, the two flags, then optionally
// the two indicator hints and the subfields (code, mandatory, repeatable, name), every
// item followed by a comma. False, with what is wrong in `error`, for a line that stops
// before its flags.
bool LIB_ParseFieldInfoLine(const QString &line, FieldInfo &field, QString &error);
// Reads a field-description file into the slots of a kind, one line a slot from slot 0;
// false, with the file and line number in `error`, when it is missing, malformed or has
// more lines than the kind has slots.
bool LIB_LoadFieldInfoFile(const QString &path, int kind, QString &error);
