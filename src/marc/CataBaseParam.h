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
