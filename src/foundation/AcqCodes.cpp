#include "foundation/AcqCodes.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/IniFile.h"

FundType g_strFundType[11];
DbResult g_varFundSrc, g_varAllFundSrc, g_varCFMoney, g_varMaxNumber;

int LIB_ReadCfCfgFile(const QString &path)
{
    for (FundType &f : g_strFundType)
        f = FundType();
    platform::IniFile ini;
    ini.load(path); // a missing file leaves every kind empty
    for (int i = 0; i <= 10; ++i) {
        const QString key = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString value = ini.value(QStringLiteral("FUND_TYPE"), key);
        if (value.isEmpty())
            break;
        const qsizetype colon = value.indexOf(u':');
        if (colon < 0) {
            LIB_MsgBox(
                QStringLiteral("E配置文件 %1 的 [FUND_TYPE] %2 项应为“代码:名称”：%3").arg(path, key, value));
            return -1;
        }
        g_strFundType[i] = FundType { value.left(colon), value.mid(colon + 1) };
    }
    return 0;
}

int intReadCfCfg()
{
    return LIB_ReadCfCfgFile(LIB_GetEnv(14).toString() + QStringLiteral("cf/cfCfg.ini"));
}

int intLoadCFCodes()
{
    return LIB_LoadCFCodesFrom(LIB_GetEnv(14).toString() + QStringLiteral("cf/cfCfg.ini"));
}

int LIB_LoadFundSrcLists()
{
    QString ordinary
        = QStringLiteral("SELECT fund_src_code, fund_src_name FROM fund_src_code WHERE code_use_flag='1'");
    for (int slot = 1; slot <= 3; ++slot)
        if (!g_strFundType[slot].code.isEmpty())
            ordinary += QStringLiteral(" AND fund_src_code<>") + LIB_SqlStr(g_strFundType[slot].code);
    g_strSQL = ordinary;
    if (LIB_DB_Select(g_strSQL, g_varFundSrc) != 0)
        return -1;
    g_strSQL
        = QStringLiteral("SELECT fund_src_code, fund_src_name FROM fund_src_code WHERE code_use_flag='1'");
    return LIB_DB_Select(g_strSQL, g_varAllFundSrc) != 0 ? -1 : 0;
}

int LIB_LoadCFCodesFrom(const QString &cfgPath)
{
    if (LIB_ReadCfCfgFile(cfgPath) < 0 || LIB_LoadFundSrcLists() != 0)
        return -1;
    const struct
    {
        QString sql;
        DbResult *into;
    } lists[] = {
        { QStringLiteral("SELECT money_code, money_name FROM money_type ORDER BY money_code"),
            &g_varCFMoney },
    };
    for (const auto &l : lists) {
        g_strSQL = l.sql;
        g_intRet = LIB_DB_Select(g_strSQL, *l.into);
        if (g_intRet != 0)
            return -1;
    }
    return LIB_LoadMaxNumberList();
}

int LIB_LoadMaxNumberList()
{
    g_strSQL = QStringLiteral("SELECT class_type_code, class_type_name, prop_prefix, check_batch_prefix, "
                              "batch_serial_width FROM max_number ORDER BY class_type_code");
    DbResult list;
    g_intRet = LIB_DB_Select(g_strSQL, list);
    if (g_intRet != 0)
        return -1;
    for (int r = 0; r < list.rowCount; ++r)
        list.data[2][r + 2] = list.text(2, r).trimmed();
    g_varMaxNumber = list;
    return 0;
}

QVariant intFindCodeRow(const DbResult &list, const QVariant &code)
{
    return qint16(LIB_CodeRow(list, 0, code.toString()));
}

QString strGetFundSrcName(const QString &code)
{
    return LIB_CodeLookup(g_varAllFundSrc, 0, code, 1, code);
}
QString strGetClassTypeName(const QString &code)
{
    return LIB_CodeLookup(g_varMaxNumber, 0, code, 1, code);
}

QString strGetPresObjTypeName(const QString &type)
{
    if (type == u"1")
        return QStringLiteral("交换对象");
    if (type == u"2")
        return QStringLiteral("赠送并交换对象");
    return QStringLiteral("赠送对象");
}

namespace {

QString presDocIdText(qlonglong number)
{
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

// One document number drawn in a transaction of its own on the session in use; reports
// nothing, and on a failure the error state is set. The counter row, raised past the highest
// stored number, reserves it: a second workstation waits for the row and gets the next one.
// A number that a stored item already has (one typed in by hand) is passed over.
int drawPresDocId(qlonglong &drawn)
{
    if (LIB_DB_BeginTrans() != 0)
        return -1;
    const auto failed = [] {
        LIB_DB_Rollback();
        return -1;
    };
    g_strSQL = QStringLiteral("SELECT max(doc_id) FROM prsn_exch_detl");
    if (LIB_DB_Select(g_strSQL, g_varData) != 0)
        return failed();
    const QString highest = g_varData.rowCount > 0 ? g_varData.text(0, 0).trimmed() : QString();
    qlonglong above = highest.isEmpty() ? 0 : highest.toLongLong();
    while (true) {
        g_strSQL = QStringLiteral(
            "UPDATE prsn_exch_doc_counter SET last_no=CASE WHEN last_no<? THEN ? ELSE last_no END+1");
        if (LIB_DB_Execute(g_strSQL, { above, above }) != 0)
            return failed();
        g_strSQL = QStringLiteral("SELECT last_no FROM prsn_exch_doc_counter");
        if (LIB_DB_Select(g_strSQL, g_varData) != 0)
            return failed();
        if (g_varData.rowCount != 1) {
            LIB_SetRunError(5,
                QStringLiteral("the gift document number counter has %1 rows, not one")
                    .arg(g_varData.rowCount));
            return failed();
        }
        drawn = qlonglong(g_varData.value(0, 0).toDouble());
        g_strSQL = QStringLiteral("SELECT count(*) FROM prsn_exch_detl WHERE doc_id=?");
        if (LIB_DB_Select(g_strSQL, { presDocIdText(drawn) }, g_varData) != 0)
            return failed();
        if (g_varData.value(0, 0).toInt() == 0)
            break;
        above = drawn;
    }
    return LIB_DB_Commit() != 0 ? failed() : 0;
}

} // namespace

// Inside a caller's transaction on a server the number is drawn on the counter session, in a
// transaction of its own that keeps the counter locked no longer than the drawing; the
// number stays reserved whatever becomes of the caller's transaction.
int strGetNewPresDocId(QString &docId)
{
    qlonglong drawn = 0;
    if (LIB_DB_OnCounterSession([&] { return drawPresDocId(drawn); }) != 0) {
        LIB_ShowError();
        return -1;
    }
    docId = presDocIdText(drawn);
    return 0;
}
