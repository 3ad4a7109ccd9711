#pragma once
// Acquisitions code lists loaded at start-up: fund sources, currencies, property-number
// classes, and the fund kinds of the acquisitions settings file.

#include "foundation/LibDb.h"

#include <QString>
#include <QVariant>

struct FundType
{
    QString code, name;
};
extern FundType g_strFundType[11];
extern DbResult g_varFundSrc, g_varAllFundSrc, g_varCFMoney, g_varMaxNumber;

// Reads the fund kinds from cf/cfCfg.ini under the configuration folder; 0, or -1 after a
// message naming the file and the entry that cannot be read.
[[nodiscard]] int intReadCfCfg();
[[nodiscard]] int LIB_ReadCfCfgFile(const QString &path);
[[nodiscard]] int intLoadCFCodes();
// The same with the settings file given.
[[nodiscard]] int LIB_LoadCFCodesFrom(const QString &cfgPath);
// The fund sources in use into g_varAllFundSrc and, without the fund kinds 1 to 3,
// g_varFundSrc; 0, or -1 with the error pending and the list that failed as it was.
[[nodiscard]] int LIB_LoadFundSrcLists();
// The property-account categories into g_varMaxNumber, prefixes trimmed; 0, or -1 with the
// error pending and the list as it was.
[[nodiscard]] int LIB_LoadMaxNumberList();

QString strGetFundSrcName(const QString &code);
QString strGetClassTypeName(const QString &code);
// The row (from 0) whose column 0 is the code, or -1.
QVariant intFindCodeRow(const DbResult &list, const QVariant &code);
QString strGetPresObjTypeName(const QString &type);
// The next gift or exchange document number, ten digits, reserved for the caller: no other
// workstation draws it again; 0, or -1 after a report.
[[nodiscard]] int strGetNewPresDocId(QString &docId);
