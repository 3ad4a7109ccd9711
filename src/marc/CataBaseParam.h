#pragma once
// Cataloguing vocabulary per MARC kind (0 CN MARC, 1 US MARC, 2 CN authority,
// 3 US authority), loaded once at start-up from the base-parameter files and
// read-only afterwards. Only the bibliographic kinds are ever filled.

#include <QString>
#include <QStringList>
#include <QVariant>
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

// Code and Text hold the Count codes read, each "_" of the file turned into "#".
struct FixCodeList
{
    QString Name;
    int Count = 0;
    QStringList Code;
    QStringList Text;
};

// One coded field. Its parts (two characters of SubField each) are the subfields that follow one
// another (CN MARC) or the alternative layouts by material type (MARC 21). The per-position
// lists of a part hold the PosCount(part) positions read.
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

// One row of a simple worksheet: its label and the subfield it edits (tag and code, 4 characters).
struct SimpleMarcItem
{
    QString Caption;
    QString Spec;
};

// What the worksheet editors fill when a field is edited: from the values of Source into every
// target of the comma-separated Targets; Mode "+" adds fields, anything else sets the subfield.
struct AutoFieldRule
{
    QString Source;
    QString Mode; // one character
    QString Targets;
};

constexpr int kFieldInfoSlots = 301;
constexpr int kFixFieldSlots = 21;
constexpr int kFixPosSlots = 23;
constexpr int kFixCodeSlots = 101;

extern FieldInfo g_udtFieldInfo[4][kFieldInfoSlots];
extern int g_intFieldInfoCnt[4];
extern FixFieldDef g_udtFixField[4][kFixFieldSlots];
extern int g_intFixFieldCnt[4];
constexpr int kSimpleMarcSlots = 61;
// [MARC kind 0 CN, 1 US][document class 0 monographs, 1 serials][row]
extern SimpleMarcItem g_udtSimpleMarc[2][2][kSimpleMarcSlots];
extern int g_intSimpleMarcCnt[2][2];
// Per kind, slots 0 .. MaxNum of BM_AutoField.ini; slots past the rules read stay empty.
extern QVector<AutoFieldRule> g_udtAutoField[4];

// One line of a field-description file: tag, name, extra, the two flags, then optionally
// the two indicator hints and the subfields (code, mandatory, repeatable, name), every
// item followed by a comma. False, with what is wrong in `error`, for a line that stops
// before its flags.
bool LIB_ParseFieldInfoLine(const QString &line, FieldInfo &field, QString &error);
// Reads a field-description file into the slots of a kind, one line a slot from slot 0;
// false, with the file and line number in `error`, when it is missing, malformed or has
// more lines than the kind has slots.
bool LIB_LoadFieldInfoFile(const QString &path, int kind, QString &error);

// Reads the fixed-field definitions of a kind: the list in section "FixField" of listPath, and
// every definition from listPath, or from laterPath for the fourth one on when laterPath is
// given. Every "$" of a loaded SubField becomes subIdRep. A missing file reads as empty. False,
// with the file in `faultFile` and the section, key and fault in `error`, when a definition is
// malformed or a table is full; what was read before stays loaded.
bool LIB_LoadFixFieldFile(const QString &listPath, const QString &laterPath, int kind, QChar subIdRep,
    QString &error, QString &faultFile);

// The four simple worksheets of BM_SimpleMarc.ini; a missing file leaves them empty. False, with
// file, section, key and fault in `error`, for a row without ":" or a 62nd row.
bool LIB_LoadSimpleMarcFile(const QString &path, QString &error);
// The duplicate-check strategies of section 查重策略 into g_udtDupStrategy, g_intDupStrategyCnt
// and an empty g_strDupKey; false for a strategy without ":".
bool LIB_LoadMarcDupStrategies(const QString &path, QString &error);
// The automatic-field rules of the CN MARC and US MARC sections, MaxNum slots per kind; false
// for a negative MaxNum, one above 999 (the rule keys have three digits) or a rule without "-".
bool LIB_LoadAutoFieldFile(const QString &path, QString &error);

// The subfield-delimiter display code from what the per-user settings store holds (an invalid
// QVariant when nothing is stored, which gives 31); false for a value that is not a number.
bool LIB_SubIdRepFromStored(const QVariant &stored, int &code);

// Every base-parameter file of the folder (a path that ends with a separator) for the
// bibliographic kinds, in load order, with `subIdRep` as the delimiter display code. False at
// the first fault, with the file being read in `faultFile` and what is wrong in `error`.
bool LIB_LoadCataBaseParamFiles(const QString &folder, int subIdRep, QString &error, QString &faultFile);

// The start-up load (mode 1, the bibliographic kinds): the delimiter display code from the
// per-user settings, the diacritic table and the files of the base-parameter folder. 0, or -1
// after reporting the fault and writing it to the daily log.
int intLoadCataBaseParam(int mode = 1);
