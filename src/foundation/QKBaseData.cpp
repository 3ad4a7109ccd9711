/*
 * Loads the lists the periodical functions share into globals and answers lookups from them.
 * intInitQKBaseData fills the code lists from the database, then the search paths and
 * duplicate-check strategies from an INI file, then the fixed price captions. The name and code
 * lookups search those lists in memory, so they depend on that loading having run. Strategies are
 * filtered against the bibliographic index groups, which must therefore be loaded first.
 * strGetSearchTag stands apart: it reads a search value out of a MARC record.
 */
#include "foundation/QKBaseData.h"

#include "foundation/CodeTables.h"
#include "foundation/DailyLog.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/SysPara.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "platform/IniFile.h"

#include <QSet>

QString g_strLibName;
DbResult g_varPublFreq, g_varMoneyType, g_varPeriLevel, g_varPublisher;
SearchPathItem g_udtOrdSearchPath[11];
int g_intOrdSearchPathCnt = 0;
SearchPathItem g_udtChkSearchPath[11];
int g_intChkSearchPathCnt = 0;
QVector<SearchPathItem> g_udtDupStrategy;
int g_intDupStrategyCnt = 0;
QStringList g_strDupKey;
QVariant g_varPriceType[3][11];

namespace {

QString lookUp(const DbResult &list, int from, int to, const QString &value)
{
    return LIB_CodeLookup(list, from, value, to, value);
}

// Pads to three digits, so 7 becomes "007", the form of the keys in the INI sections.
QString entryKey(int k)
{
    return QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
}

QString qkIndexPath()
{
    return LIB_GetEnv(14).toString() + QStringLiteral("QK/QKINDEX.INI");
}

// One empty key for each strategy in use and one more.
void clearDupKeys()
{
    g_strDupKey = QStringList();
    for (int i = 0; i <= g_intDupStrategyCnt; ++i)
        g_strDupKey << QString();
}

// Reads keys 001.. of a fixed list; false when a value without a colon stops the file.
bool readFixedList(
    const platform::IniFile &ini, const QString &section, SearchPathItem (&list)[11], int &count)
{
    int read = 0;
    // The list ends at the first empty key: with 001, 002 and 004 present only two are read.
    // Eleven is the size of the arrays.
    for (int k = 1; k <= 11; ++k) {
        const QString value = ini.value(section, entryKey(k));
        if (value.isEmpty())
            break;
        if (!LIB_SplitSearchPathEntry(value, list[k - 1]))
            return false;
        ++read;
    }
    // The count is set only after the whole list has been read, so a value without a colon leaves
    // the former count standing, although the entries before it are already overwritten.
    count = read;
    return true;
}

void fillPriceTypes()
{
    for (auto &column : g_varPriceType)
        for (QVariant &cell : column)
            cell = QVariant();
    // The first index is the column and the second the row. Cell [0][0] holds the number of rows
    // filled, and rows 1 to 4 carry a code in column 0 and a caption in column 1; the remaining
    // cells stay empty.
    g_varPriceType[0][0] = 4;
    const char16_t *captions[] = { u"单价", u"年价", u"出版频率", u"备注" };
    for (int r = 1; r <= 4; ++r) {
        g_varPriceType[0][r] = QStringLiteral("XXX%1").arg(r);
        g_varPriceType[1][r] = QString::fromUtf16(captions[r - 1]);
    }
}

} // namespace

bool LIB_SplitSearchPathEntry(const QString &value, SearchPathItem &item)
{
    // Splits at the first colon, so a later colon stays in the code. Without a colon the item is
    // left untouched.
    const qsizetype colon = value.indexOf(u':');
    if (colon < 0)
        return false;
    item.Caption = value.left(colon);
    item.Code = value.mid(colon + 1);
    item.Spare = 0;
    return true;
}

int LIB_ReadQKIndexFile(const QString &path)
{
    platform::IniFile ini;
    ini.load(path); // a missing file leaves every count at 0
    // A malformed entry ends the reading here and the later sections keep what they held. The
    // return value is 0 on this path too, so it does not tell the caller of the stop.
    if (!readFixedList(ini, QStringLiteral("期刊订购检索途径"), g_udtOrdSearchPath, g_intOrdSearchPathCnt))
        return 0;
    if (!readFixedList(ini, QStringLiteral("期刊签到检索途径"), g_udtChkSearchPath, g_intChkSearchPathCnt))
        return 0;
    // The strategies are read into a copy, so a malformed entry leaves the global list, its count
    // and the keys as they were.
    QVector<SearchPathItem> strategies = g_udtDupStrategy;
    int k = 1;
    for (;; ++k) {
        const QString value = ini.value(QStringLiteral("查重策略"), entryKey(k));
        if (value.isEmpty())
            break;
        if (strategies.size() < k)
            strategies.resize(k);
        if (!LIB_SplitSearchPathEntry(value, strategies[k - 1]))
            return 0;
    }
    g_udtDupStrategy = strategies;
    // k stopped at the first empty key, hence one less. The vector may be longer than the count,
    // because it starts from the previous list and never shrinks here: five old strategies and
    // three new ones leave size 5 and count 3.
    g_intDupStrategyCnt = k - 1;
    clearDupKeys();
    return 0;
}

int intReadQKIndexIni()
{
    return LIB_ReadQKIndexFile(qkIndexPath());
}

// Keeps the strategies whose code is an index group of either kind and returns how many were
// dropped. With no groups loaded it would drop them all. The kept ones close up: if 002 is
// unknown, the entry from 003 moves to index 1.
int intDropUnknownDupStrategies()
{
    QSet<QString> groups;
    for (const int kind : { 0, 1 })
        for (const IdxGroup &g : g_udtIdxPara0[size_t(kind)])
            if (!g.Code.isEmpty())
                groups.insert(g.Code);
    QVector<SearchPathItem> kept;
    int dropped = 0;
    for (int i = 0; i < g_intDupStrategyCnt && i < g_udtDupStrategy.size(); ++i) {
        const SearchPathItem &s = g_udtDupStrategy[i];
        if (groups.contains(s.Code)) {
            kept << s;
            continue;
        }
        ++dropped;
        // the check would look for keys no record has and never find a duplicate
        LIB_WriteLogFile(QString(),
            QStringLiteral("%1 [查重策略] %2=%3:%4：“%4”不是书目索引组的代码，该查重策略不用")
                .arg(qkIndexPath(), entryKey(i + 1), s.Caption, s.Code));
    }
    g_udtDupStrategy = kept;
    g_intDupStrategyCnt = int(kept.size());
    // The keys are counted from the strategies in use, so they are rebuilt after the count has
    // changed.
    clearDupKeys();
    return dropped;
}

int intLoadPublisher(const QString &selector)
{
    // Any selector other than "-1" succeeds without a query and leaves the list alone.
    if (selector != u"-1")
        return 0;
    DbResult list;
    g_strSQL = QStringLiteral(
        "SELECT b.publ_code, b.publ_name, b.publ_flag, b.publ_address, b.publ_postcode, b.publ_tele, "
        "b.publ_fax, "
        "b.publ_ftp, b.publ_email, b.publ_acct_bank, b.contact, b.publ_acct_no, b.url FROM publish_busi b, "
        "publish_sort s WHERE b.publ_code=s.publ_code AND s.oper_type='1' ORDER BY s.sequence");
    if (LIB_DB_Select(g_strSQL, list) != 0)
        return -1;
    // Assigned only after the query succeeded, so a failed reload keeps the earlier publishers.
    g_varPublisher = list;
    return 0;
}

int intInitQKBaseData()
{
    g_strLibName = LIB_GetSysPara(1).toString();
    const struct
    {
        const char *sql;
        DbResult *into;
    } lists[] = {
        { "SELECT publ_freq, publ_freq_name FROM publ_freq ORDER BY publ_freq", &g_varPublFreq },
        { "SELECT money_code, money_name FROM money_type ORDER BY money_code", &g_varMoneyType },
        { nullptr, nullptr },
        { "SELECT level_code, level_name FROM peri_level ORDER BY level_code", &g_varPeriLevel },
    };
    for (const auto &l : lists) {
        if (!l.sql) {
            if (intLoadPublisher(QStringLiteral("-1")) != 0)
                return -1;
            continue;
        }
        g_strSQL = QString::fromUtf8(l.sql);
        if (LIB_DB_Select(g_strSQL, *l.into) != 0)
            return -1;
    }
    intReadQKIndexIni();
    (void)intDropUnknownDupStrategies();
    fillPriceTypes();
    return 0;
}

QString strGetFreqName(const QVariant &code)
{
    return lookUp(g_varPublFreq, 0, 1, code.toString());
}
QString strGetMoneyName(const QVariant &code)
{
    return lookUp(g_varMoneyType, 0, 1, code.toString());
}
QString strGetLevelName(const QVariant &code)
{
    return lookUp(g_varPeriLevel, 0, 1, code.toString());
}
QString strGetPublName(const QString &code)
{
    return lookUp(g_varPublisher, 0, 1, code);
}
QString strGetPublCode(const QString &name)
{
    // The columns are swapped against strGetPublName: the name is searched and the code returned.
    return lookUp(g_varPublisher, 1, 0, name);
}

// MarcType "C" selects the first tag of a pair and any other type the second. An unknown code, or
// one with no tag for the type, such as S06 for "C", gives an empty text.
QString strGetSearchTag(const MarcRecord &rec, const QString &code)
{
    struct Path
    {
        const char *code, *cn, *other;
    };
    // An empty tag-and-code text gives "" without reading the record.
    static const Path paths[] = { { "S01", "200a", "245a" }, { "S02", "200f", "245c" },
        { "S03", "011a", "022a" }, { "S04", "091a", "" }, { "S05", "040a", "030a" }, { "S06", "", "098a" },
        { "S07", "210a", "260a" }, { "S08", "210c", "260b" }, { "S09", "210d", "260c" },
        { "S10", "905d", "090a" }, { "S11", "092b", "092a" }, { "S12", "690a", "093a" } };
    const bool cn = rec.MarcType.toString() == u"C";
    QString spec;
    for (const Path &p : paths)
        if (code == QLatin1String(p.code))
            spec = QLatin1String(cn ? p.cn : p.other);
    if (spec.isEmpty())
        return QString();
    strResetMarcPos();
    QString value = strGetSubfieldValue(rec, spec);
    if (cn && code == u"S04") {
        // The reading position is not part of the record passed in, so it is reset before each
        // further subfield. Here 091b follows 091a with no separator.
        strResetMarcPos();
        value += strGetSubfieldValue(rec, QStringLiteral("091b"));
    } else if (cn && code == u"S01") {
        strResetMarcPos();
        const QString parallel = strGetSubfieldValue(rec, QStringLiteral("200i"));
        // A blank 200i adds nothing, so no comma is left hanging; "A" with 200i "B" gives "A,B".
        if (!parallel.trimmed().isEmpty())
            value += u',' + parallel;
    }
    return value;
}
