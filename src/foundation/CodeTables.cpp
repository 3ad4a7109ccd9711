/*
 * Fills the global code tables from the database and answers look-ups between codes, names and row
 * positions. The start-up load walks one table of statements and targets; the look-ups then scan
 * the filled results through a shared row search, with columns addressed by number. The location
 * list is separate: it is reloaded per operation type, and registered watchers are told after each
 * successful query. Small fixed code families are held as constant arrays and searched by their
 * own pair of helpers. Nothing here locks the shared results.
 */
#include "foundation/CodeTables.h"

#include "foundation/DailyLog.h"
#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/SysPara.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

// These stay empty until the load has run; a look-up before that finds no row and gives its
// fallback instead of failing.
DbResult g_varStatType;
DbResult g_varAllLoca;
DbResult g_varClsScheme;
DbResult g_varClsGroup;
DbResult g_varDocType;
DbResult g_varCarrier;
DbResult g_varGetMode;
DbResult g_varLanguage;
DbResult g_varCountry;
DbResult g_varReaderType;
DbResult g_varAllDepartment;
DbResult g_varLocations;

namespace {

struct CodeTableLoad
{
    DbResult *table;
    const char *sql;
};

// The position in this array is the load step, so an entry put in the middle renumbers those after
// it. Column order matters as much, because look-ups use numbers: the document type's property is
// read as column 2. Where code_use_flag is filtered, a code out of use has no row, and its name
// look-up falls back to the code itself.
const CodeTableLoad kLoads[] = {
    { &g_varStatType, "SELECT stat_type_name, stat_type_code FROM stat_type_code" },
    { &g_varAllLoca,
        "SELECT location, location_name, location_property, short_loca_name, loca_use FROM location_lst "
        "ORDER BY location_name" },
    { &g_varClsScheme,
        "SELECT cls_id, cls_name, marc_field FROM classifica_code WHERE code_use_flag='1' ORDER BY cls_id" },
    { &g_varClsGroup, "SELECT grp_code, grp_name FROM cls_group ORDER BY grp_code" },
    { &g_varDocType,
        "SELECT doc_type_code, doc_type_name, doc_type_prop FROM doc_type_code WHERE code_use_flag='1' "
        "ORDER BY doc_type_sort" },
    { &g_varCarrier,
        "SELECT carrier_code, carrier_name FROM carrier_code WHERE code_use_flag='1' ORDER BY carrier_code" },
    { &g_varGetMode,
        "SELECT get_mode_code, get_mode_name FROM get_mode_code WHERE code_use_flag='1' ORDER BY "
        "get_mode_code" },
    { &g_varLanguage,
        "SELECT lang_code, lang_name FROM language_code WHERE code_use_flag='1' ORDER BY lang_code" },
    { &g_varCountry,
        "SELECT country_code, country_name FROM country_code WHERE code_use_flag='1' ORDER BY country_code" },
    { &g_varReaderType,
        "SELECT redr_type_code, redr_type_name FROM reader_type WHERE code_use_flag='1' ORDER BY "
        "redr_type_code" },
    { &g_varAllDepartment, "SELECT dep_id, dep_name FROM department ORDER BY dep_id" },
};
constexpr int kLoadCount = int(sizeof kLoads / sizeof kLoads[0]);

// The columns carry their table name because the joined tables have a location column too. Both
// the plain and the joined statements share this list, so location stays column 0 for
// intGetLocaIndex.
const QString kLocaColumns
    = QStringLiteral("location_lst.location, location_lst.location_name, location_lst.location_property, "
                     "location_lst.short_loca_name, location_lst.lend_location, location_lst.ret_location, "
                     "location_lst.fine_location, location_lst.group_id");

struct CodeName
{
    const char *code;
    const char *name;
};

QString fixedName(const CodeName *list, int count, const QString &code, const QString &noMatch)
{
    for (int i = 0; i < count; ++i)
        if (code == QString::fromUtf8(list[i].code))
            return QString::fromUtf8(list[i].name);
    return noMatch;
}

// The first matching name wins, so the reverse search is only exact for a family whose names are
// unique. The check kinds are; in the MARC types "CN" stands for both "C" and "N", and "N" could
// never come back.
QString fixedCode(const CodeName *list, int count, const QString &name)
{
    for (int i = 0; i < count; ++i)
        if (name == QString::fromUtf8(list[i].name))
            return QString::fromUtf8(list[i].code);
    return QString();
}

// Letter case is significant: "C" gives "CN" while "c" gives "CN规范".
const CodeName kMarcTypes[] = {
    { "C", "CN" },
    { "N", "CN" },
    { "U", "US" },
    { "c", "CN规范" },
    { "u", "US规范" },
};

const CodeName kMarcStatus[] = {
    { "0", "待订" },
    { "1", "订购" },
    { "2", "待编" },
    { "3", "已编" },
    { "4", "审校" },
};

const CodeName kCheckKinds[] = {
    { "11", "正常验收" },
    { "12", "赠送验收" },
    { "13", "交换验收" },
    { "14", "自采验收" },
    { "15", "送编验收" },
    { "16", "在编" },
    { "17", "典藏处理" },
    { "33", "书刊修补" },
    { "34", "破损报废" },
    { "35", "剔旧报废" },
    { "36", "赠送出" },
    { "37", "交换出" },
    { "38", "丢失" },
    { "39", "遗失赔偿" },
    { "3A", "下架装订" },
    { "3B", "声明丢失" },
    { "3C", "停借" },
    { "41", "可借" },
    { "42", "非可借" },
    { "43", "阅览" },
    { "44", "业务用书" },
    { "45", "保留本" },
    { "46", "分馆藏书" },
};

const CodeName kItemStates[] = {
    { "0", "在馆" },
    { "1", "借出" },
    { "2", "预约回馆" },
    { "3", "委托借出" },
    { "4", "馆际借出" },
    { "5", "馆际还回" },
};

// The length is deduced from the array type, so adding a row to a family needs no count changed by
// hand.
template <int N> constexpr int countOf(const CodeName (&)[N])
{
    return N;
}

// A function-local static is built on first use, so registering works whatever the initialisation
// order of other source files.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> &locationWatchers()
{
    static std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
    return watchers;
}

void tellLocationWatchers()
{
    auto &watchers = locationWatchers();
    // Entries whose context is gone are dropped here, at the next reload, and not at the moment
    // the object dies.
    std::erase_if(watchers, [](const auto &w) { return w.first.isNull(); });
    // a watcher may add another while it is told
    const auto now = watchers;
    // The loop runs over a copy, since an addition could reallocate the vector under it; a watcher
    // added now is first called at the next reload. The context is tested again because an earlier
    // callback may have destroyed a later one.
    for (const auto &[context, reloaded] : now)
        if (context)
            reloaded();
}

} // namespace

QString LIB_CodeTableSql(int step)
{
    if (step < 1 || step > kLoadCount)
        return QString();
    return QString::fromUtf8(kLoads[step - 1].sql);
}

int intLoadCodeTables()
{
    try {
        for (int step = 1; step <= kLoadCount; ++step) {
            // Steps count from 1 and the array from 0, hence step - 1. The first failure stops the
            // loop, so the tables after it are not loaded.
            g_intRet = LIB_DB_Select(LIB_CodeTableSql(step), *kLoads[step - 1].table);
            if (g_intRet < 0) {
                LIB_ShowError();
                return -1;
            }
        }
        return 0;
    } catch (const std::exception &) {
        LIB_WriteLogFile(
            QStringLiteral("系统初始化"), QStringLiteral("初始化系统基本代码出错，请与代码管理员联系。"), 0);
        return -1;
    }
}

// Without its leading zeros a longer number is the larger one, so length sorts first and text
// second. "009" becomes "9" with length 1 and precedes "10" with length 2, where plain text order
// would put "10" before "9". "000" becomes an empty text of length 0 and comes first.
QString LIB_DigitTextOrder(const QString &column)
{
    return QStringLiteral("length(ltrim(%1, '0')), ltrim(%1, '0')").arg(column);
}

QString LIB_LocaListSql(int operType, const QString &userNo, bool branchMode)
{
    // This case ignores both the worker and the branch mode, and sorts by name because no
    // location_sort row is joined to supply a position.
    if (operType == -1)
        return QStringLiteral("SELECT ") + kLocaColumns
            + QStringLiteral(" FROM location_lst ORDER BY location_name");
    const QString type = LIB_SqlStr(QString::number(operType));
    // Branch mode adds the join with user_location, which narrows the list to locations assigned
    // to this worker. In both modes a location without a location_sort row for the operation type
    // is left out.
    if (branchMode)
        return QStringLiteral("SELECT ") + kLocaColumns
            + QStringLiteral(" FROM location_lst, user_location, location_sort"
                             " WHERE location_lst.location=user_location.location"
                             " AND location_lst.location=location_sort.location AND user_location.wkr_no=")
            + LIB_SqlStr(userNo) + QStringLiteral(" AND location_sort.oper_type=") + type
            + QStringLiteral(" ORDER BY ") + LIB_DigitTextOrder(QStringLiteral("location_sort.sequence"));
    return QStringLiteral("SELECT ") + kLocaColumns
        + QStringLiteral(
            " FROM location_sort, location_lst WHERE location_sort.location=location_lst.location"
            " AND location_sort.oper_type=")
        + type + QStringLiteral(" ORDER BY ") + LIB_DigitTextOrder(QStringLiteral("location_sort.sequence"));
}

int subLoadLocaList(int operType)
{
    try {
        // The parameter and g_strUserNo are read at each call, so the worker number must be set
        // before a branch mode reload.
        const bool branchMode = LIB_GetSysPara(47).toString() == QLatin1String("1");
        // A failed query keeps the previous list and leaves its error pending.
        if (LIB_DB_Select(LIB_LocaListSql(operType, g_strUserNo, branchMode), g_varLocations) < 0)
            return -1;
        // Watchers are told only once g_varLocations holds the new rows, so they can read it
        // directly.
        tellLocationWatchers();
        return 0;
    } catch (const std::exception &) {
        LIB_ShowError();
        return -1;
    }
}

void LIB_OnLocationsReloaded(QObject *context, std::function<void()> reloaded)
{
    // Registration does not call the function; a window that needs the present list must read it
    // itself. A null context counts as dead, and its entry is removed before it is ever called.
    locationWatchers().emplace_back(context, std::move(reloaded));
}

int LIB_CodeRow(const DbResult &table, int keyCol, const QString &key)
{
    for (int r = 0; r < table.rowCount; ++r)
        if (table.text(keyCol, r) == key)
            return r;
    return -1;
}

// Most code-to-name wrappers below pass the code as noMatch, so an unknown code shows as itself
// instead of a blank.
QString LIB_CodeLookup(
    const DbResult &table, int keyCol, const QString &key, int valueCol, const QString &noMatch)
{
    const int r = LIB_CodeRow(table, keyCol, key);
    return r < 0 ? noMatch : table.text(valueCol, r);
}

// Searches the full location table, not g_varLocations, so a location outside the current
// operation type or worker's list still gets its name.
QString strGetLocaName(const QString &location)
{
    return LIB_CodeLookup(g_varAllLoca, 0, location, 1, location);
}

QString strGetDeptName(const QString &depId)
{
    return LIB_CodeLookup(g_varAllDepartment, 0, depId, 1, depId);
}

QString strGetDocTypeName(const QString &docTypeCode)
{
    return LIB_CodeLookup(g_varDocType, 0, docTypeCode, 1, docTypeCode);
}

// Only the search key is raised to upper case; a code not found comes back as it was typed. "chi"
// finds a row "CHI", but without that row the result is "chi".
QString strGetLangName(const QString &langCode)
{
    return LIB_CodeLookup(g_varLanguage, 0, langCode.toUpper(), 1, langCode);
}

QString strGetCountryName(const QString &countryCode)
{
    return LIB_CodeLookup(g_varCountry, 0, countryCode.toUpper(), 1, countryCode);
}

QString strGetRedrTypeName(const QString &redrTypeCode)
{
    return LIB_CodeLookup(g_varReaderType, 0, redrTypeCode, 1, redrTypeCode);
}

QString strGetClsGroupName(const QString &grpCode)
{
    return LIB_CodeLookup(g_varClsGroup, 0, grpCode, 1, grpCode);
}

QString strGetCarrierName(const QString &carrierCode)
{
    return LIB_CodeLookup(g_varCarrier, 0, carrierCode, 1, carrierCode);
}

QString strGetGetModeName(const QString &getModeCode)
{
    return LIB_CodeLookup(g_varGetMode, 0, getModeCode, 1, getModeCode);
}

QString strGetClsName(const QString &clsId)
{
    return LIB_CodeLookup(g_varClsScheme, 0, clsId, 1, clsId);
}

// This table holds the name in column 0 and the code in column 1, the reverse of the others. An
// unknown name gives an empty text, so it cannot be mistaken for a code.
QString strGetStatTypeCode(const QString &statTypeName)
{
    return LIB_CodeLookup(g_varStatType, 0, statTypeName, 1, QString());
}

// Key and value columns are swapped against strGetClsName: it searches the names in column 1 and
// returns the id from column 0.
QString strGetClsIdByName(const QString &clsName)
{
    return LIB_CodeLookup(g_varClsScheme, 1, clsName, 0, QString());
}

int intGetDocTypeProp(const QString &docTypeCode)
{
    const int r = LIB_CodeRow(g_varDocType, 0, docTypeCode);
    // The text is parsed as a decimal and rounded, so "2.0" gives 2. Text that is no number gives
    // 0, the same as a missing row.
    return r < 0 ? 0 : int(std::lround(g_varDocType.value(2, r).toString().trimmed().toDouble()));
}

int intGetClsGroupIndex(const QString &grpCode)
{
    return LIB_CodeRow(g_varClsGroup, 0, grpCode);
}

int intGetDocTypeIndex(const QString &docTypeCode)
{
    return LIB_CodeRow(g_varDocType, 0, docTypeCode);
}

int intGetClsIndex(const QString &clsId)
{
    return LIB_CodeRow(g_varClsScheme, 0, clsId);
}

// The position belongs to the current g_varLocations and may point to another location after a
// reload, so it should not be kept across one.
int intGetLocaIndex(const QString &location)
{
    return LIB_CodeRow(g_varLocations, 0, location);
}

int intFindInArray(DbResult table, const QString &code)
{
    return LIB_CodeRow(table, 0, code);
}

QString strGetMarcTypeName(const QString &marcType)
{
    return fixedName(kMarcTypes, countOf(kMarcTypes), marcType, QString());
}

QString strGetMarcStatusName(const QString &useFlag)
{
    return fixedName(kMarcStatus, countOf(kMarcStatus), useFlag, QString());
}

QString strGetCheckKindName(const QString &code)
{
    return fixedName(kCheckKinds, countOf(kCheckKinds), code, QString());
}

QString strGetCheckKindCode(const QString &name)
{
    return fixedCode(kCheckKinds, countOf(kCheckKinds), name);
}

// Unlike the other fixed families, an unknown state comes back as its code and not as an empty
// text.
QString strGetItemStatName(const QString &code)
{
    return fixedName(kItemStates, countOf(kItemStates), code, code);
}
