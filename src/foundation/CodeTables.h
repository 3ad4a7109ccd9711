#pragma once
// The library's shared code tables, loaded once at start-up and read-only afterwards,
// the subscriber list (reloaded at login and by the windows that offer subscribers),
// and the look-ups from codes to names, names to codes and codes to row positions.
// Look-ups compare exact text and stop at the first matching row.

#include "foundation/LibDb.h"

#include <QString>

#include <functional>

class QObject;

extern DbResult g_varStatType; // stat_type_name, stat_type_code
extern DbResult g_varAllLoca; // location, location_name, location_property, short_loca_name, loca_use
extern DbResult g_varClsScheme; // cls_id, cls_name, marc_field
extern DbResult g_varClsGroup; // grp_code, grp_name
extern DbResult g_varDocType; // doc_type_code, doc_type_name, doc_type_prop
extern DbResult g_varCarrier; // carrier_code, carrier_name
extern DbResult g_varGetMode; // get_mode_code, get_mode_name
extern DbResult g_varLanguage; // lang_code, lang_name
extern DbResult g_varCountry; // country_code, country_name
extern DbResult g_varReaderType; // redr_type_code, redr_type_name
extern DbResult g_varAllDepartment; // dep_id, dep_name
// The subscribers: location, location_name, location_property, short_loca_name,
// lend_location, ret_location, fine_location, group_id; empty until the first reload.
extern DbResult g_varLocations;

// Loads the eleven code tables in order; 0, or -1 after reporting the failure (the tables
// loaded before it stay loaded).
[[nodiscard]] int intLoadCodeTables();
// The statement of each load step 1..11 (empty for any other step).
QString LIB_CodeTableSql(int step);

// Reloads g_varLocations for an operation type (4: the serials subscribers; -1: every
// location). 0, or -1 with the list unchanged and a failed query's error left pending.
[[nodiscard]] int subLoadLocaList(int operType);
// Calls `reloaded` after each reload of g_varLocations that succeeded, for as long as
// `context` lives: the windows that offer subscribers follow the module's list.
void LIB_OnLocationsReloaded(QObject *context, std::function<void()> reloaded);
// The statement of that reload for a worker and the branch mode (system parameter 47 "1").
QString LIB_LocaListSql(int operType, const QString &userNo, bool branchMode);
// The ORDER BY terms that sort a text column of positions written as digits ("000", "007",
// "1000") by their number, whatever zeros lead them; a text of other characters sorts
// after the numbers of its length and fails nothing.
QString LIB_DigitTextOrder(const QString &column);

QString strGetLocaName(const QString &location);
QString strGetDeptName(const QString &depId);
QString strGetDocTypeName(const QString &docTypeCode);
QString strGetLangName(const QString &langCode);
QString strGetCountryName(const QString &countryCode);
QString strGetRedrTypeName(const QString &redrTypeCode);
QString strGetClsGroupName(const QString &grpCode);
QString strGetCarrierName(const QString &carrierCode);
QString strGetGetModeName(const QString &getModeCode);
QString strGetClsName(const QString &clsId);
QString strGetStatTypeCode(const QString &statTypeName);
QString strGetClsIdByName(const QString &clsName);
// doc_type_prop of the document type as a whole number; 0 when no row matches.
int intGetDocTypeProp(const QString &docTypeCode);

// Row positions counted from 0; -1 when no row matches.
int intGetClsGroupIndex(const QString &grpCode);
int intGetDocTypeIndex(const QString &docTypeCode);
int intGetClsIndex(const QString &clsId);
int intGetLocaIndex(const QString &location);
// The first row of a table whose column 0 equals the code.
int intFindInArray(DbResult table, const QString &code);

// The first row whose column `keyCol` equals `key`, -1 when none.
int LIB_CodeRow(const DbResult &table, int keyCol, const QString &key);
// Column `valueCol` of that row, or `noMatch`.
QString LIB_CodeLookup(
    const DbResult &table, int keyCol, const QString &key, int valueCol, const QString &noMatch);

// Fixed code families.
QString strGetMarcTypeName(const QString &marcType);
QString strGetMarcStatusName(const QString &useFlag);
QString strGetCheckKindName(const QString &code);
QString strGetCheckKindCode(const QString &name);
QString strGetItemStatName(const QString &code);
