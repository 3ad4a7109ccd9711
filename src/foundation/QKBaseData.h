#pragma once
// The serials module's code lists, search paths and price types, loaded once at start-up.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"

#include <QString>
#include <QVariant>
#include <QVector>

struct SearchPathItem
{
    QString Code; // after the first colon
    QString Caption; // before it
    qint32 Spare = 0;
};

extern QString g_strLibName;
extern DbResult g_varPublFreq, g_varMoneyType, g_varPeriLevel, g_varPublisher;
extern SearchPathItem g_udtOrdSearchPath[11];
extern int g_intOrdSearchPathCnt;
extern SearchPathItem g_udtChkSearchPath[11];
extern int g_intChkSearchPathCnt;
extern QVector<SearchPathItem> g_udtDupStrategy;
extern int g_intDupStrategyCnt;
extern QStringList g_strDupKey;
// [column][row]: (0,0) the count 4, then code (0,r) and caption (1,r) of rows 1..4.
extern QVariant g_varPriceType[3][11];

[[nodiscard]] int intInitQKBaseData();
// Splits "caption:code" at its first colon into the item; false for a value without one.
bool LIB_SplitSearchPathEntry(const QString &value, SearchPathItem &item);
// Reads QKINDEX.INI from the QK folder under the configuration folder; always 0.
int intReadQKIndexIni();
// The same from a given file.
int LIB_ReadQKIndexFile(const QString &path);
// Keeps of the duplicate-check strategies read those whose code is an index group of the
// bibliographic records (g_udtIdxPara0, CN and US MARC), in their order, and writes a line
// into the daily log for each one left out, naming it; g_udtDupStrategy then holds exactly
// the g_intDupStrategyCnt strategies in use and g_strDupKey one empty key more. The number
// left out.
int intDropUnknownDupStrategies();
// "-1" reloads the publisher list; any other selector does nothing.
int intLoadPublisher(const QString &selector);

QString strGetFreqName(const QVariant &code);
QString strGetMoneyName(const QVariant &code);
QString strGetLevelName(const QVariant &code);
QString strGetPublName(const QString &code);
QString strGetPublCode(const QString &name);

// The record's value for a search-path code ("S01".."S12"); "" for other codes. Moves the
// MARC library's field and subfield cursors.
QString strGetSearchTag(const MarcRecord &rec, const QString &code);

// What the title search and the duplicate check hand back to the order list: whether a node
// was taken, its kind (1 to 6), the take-over options (0 record, 1 order information, 2
// subscribers), the hits of the last search or check (library records; subscription-
// catalogue records), the nodes of the last check, and whether the order list is saving
// ("1") or running the check command ("0").
extern bool g_blnSearchOK;
extern int g_intSearchAction;
extern bool g_blnSearchOpt[3];
extern DbResult g_varSearchHits;
extern DbResult g_varSearchHits2;
// The hits of the check-in window's duplicate search.
extern DbResult g_varMarcDupHits;
// The record taken by the catalogue window's search.
extern MarcRecord g_udtFindMarc;
extern int g_intDupHits;
extern QString g_strDupChecked;
