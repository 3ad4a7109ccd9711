/*
 * Checks the reporter without a database, from its single steps to the whole. LIB_DbErrorMessage
 * and LIB_ErrorReason turn a number and a description into text, LIB_PlanErrorReport decides from
 * the error class what to show, what to log and whether to reconnect, and LIB_ShowError does the
 * whole report from the global error state. The steps are tested with tables of input and expected
 * result; the ShowError tests fill the globals, run the report with an automatic answerer and read
 * the log file back.
 */
#include "foundation/ErrorReport.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString unique(const char *name)
{
    return QStringLiteral("ORA-00001: unique constraint (SERIALS.%1) violated").arg(QLatin1String(name));
}

// Shared by two tests: as a description it follows "ORA-12899: ", and in the result it appears
// without that number.
const QString kTooLong = QStringLiteral(
    "字段“主题”（mail_data.m_title）最多 400 个字符，这里有 401 个，不能保存。请缩短后重新输入。");

QString childFound(const char *name)
{
    return QStringLiteral("ORA-02292: integrity constraint (SERIALS.%1) violated - child record found")
        .arg(QLatin1String(name));
}

TEST(DbErrorMessage, ByNumberAndConstraintName)
{
    struct Case
    {
        long errNo;
        QString desc;
        QString message;
    };
    // An expected message of E and a text carries the text itself, while a bare code such as
    // ECM010 is looked up later. An empty message is expected for the lost-session numbers 28,
    // 1041, 3113 and 3114. Names are searched for within the description, so a longer name must
    // win over a shorter one it contains: PK_ASORD_CATA_DETL also contains PK_ASORD_CATA but has
    // its own message. For 12899 the width is read from the description, 400 from "character
    // varying(400)"; where none is given, the sentence leaves it out.
    const Case cases[] = {
        { 1, unique("INDI_BARCODE_IDX"), "E条码号重复!" },
        { 1, unique("PK_INDI_ACCT"), "E财产号重复!" },
        { 1, unique("PK_CALL_NO_LST"), "E索书号重复!" },
        { 1, unique("PK_ORDER"), "E订购号重复!" },
        { 1, unique("PK_ORDER_DETL"), "E订购号重复!" },
        { 1, unique("PK_ASORD_CATA_DETL"), "E征订号重复!" },
        { 1, unique("PK_ASORD_CATA"), "E征订目录重复!" },
        { 1, unique("PK_INPUT_BATCH"), "E批次号重复!" },
        { 1, unique("PK_CHECK_ACCT"), "E验收批次号重复!" },
        { 1, unique("PK_READER_CERT"), "E读者条码号重复!" },
        { 1, unique("PK_READER"), "E读者证件号重复!" },
        { 1, unique("PK_LOCATION_FUND_DETL"), "E订户经费重复!" },
        { 1, unique("PK_M_SUB_ORD_LST"), "E该订户已经存在。" },
        { 1, unique("PK_M_PERI_SUB_FUND_OUT"), "E订户的经费来源重复!" },
        { 1, unique("PK_M_PERI_ORD_DIST_LST"), "E订户的分配地重复!" },
        // names are compared upper-cased
        { 1, "ORA-00001: unique constraint (serials.pk_indi_acct) violated", "E财产号重复!" },
        { 1, unique("PK_PUBLISH_BUSI"), "ECM010" },
        // the first row of the table that matches decides
        { 1, unique("PK_INDI_ACCT") + " INDI_BARCODE_IDX", "E条码号重复!" },
        { 28, "ORA-00028: your session has been killed", "" },
        { 1041, "ORA-01041: internal error. hostdef extension doesn't exist", "" },
        { 3113, "ORA-03113: end-of-file on communication channel", "" },
        { 3114, "ORA-03114: not connected to ORACLE", "" },
        { 54, "ORA-00054: resource busy and acquire with NOWAIT specified", "E该记录已经被锁定!" },
        // 2292: the word counts when it first stands after the first "_RE", or when there is no "_RE"
        { 2292, childFound("INDI_ACCT_RE_INDI_ITEM"), "E该财产已经被相关记录引用!" },
        { 2292, childFound("FK_ITEM"), "E该财产已经被相关记录引用!" },
        { 2292, childFound("INDI_ITEM_RE_CALL_NO"), "E该索书号已经被相关记录引用!" },
        { 2292, childFound("INDI_ITEM_RE_HOLD"), "ECM011" },
        { 2292, childFound("BIB_RE_MARC"), "E该MARC已经被相关记录引用!" },
        { 2292, childFound("LEND_RE_READER"), "E该读者已经被相关记录引用!" },
        // "_READER" itself holds the first "_RE"; READER starts just after it
        { 2292, childFound("FK_READER"), "E该读者已经被相关记录引用!" },
        { 2292, childFound("SUB_ACCT_RE_FUND"), "ECM011" },
        { 2292, "", "ECM011" },
        { 2291, "ORA-02291: integrity constraint (SERIALS.X) violated - parent key not found", "ECM012" },
        { -1, "not connected to the database", "ECM012" },
        { 942, "ORA-00942: table or view does not exist", "ECM012" },
        // a text too long: the client's own refusal names the field and its width; the
        // server's (a text the client did not see whole) names the width only
        { 12899, "ORA-12899: " + kTooLong, "E" + kTooLong },
        { 12899,
            "ORA-12899: value too large for column (ERROR:  value too long for type character varying(400)\n"
            "(22001) QPSQL: Unable to create query)",
            "E要保存的文字超过了字段的宽度（最多 400 个字符），不能保存。请缩短后重新输入。" },
        { 12899, "ORA-12899: value too large for column (too long)",
            "E要保存的文字超过了字段的宽度，不能保存。请缩短后重新输入。" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_DbErrorMessage(c.errNo, c.desc), c.message) << c.errNo << " " << c.desc.toStdString();
}

// What a window shows after its own words: a refused text's message without the number before
// it, any other error's description as the server gave it.
TEST(DbErrorMessage, TheReasonOfARefusedTextIsItsMessage)
{
    struct Case
    {
        long errNo;
        QString desc;
        QString reason;
    };
    const QString half
        = QStringLiteral("字段 t.a 的第 1 个字符（U+D800）是不成对的代理项，不是完整的字符，不能保存。");
    const QString server = QStringLiteral("ORA-12899: value too large for column (character varying(400))");
    // The number is cut off only where the client wrote the sentence itself, under 12899 and
    // 29275. The server's own 12899 text stays whole, so the number alone does not decide.
    const Case cases[] = {
        { 12899, "ORA-12899: " + kTooLong, kTooLong },
        { 29275, "ORA-29275: " + half, half },
        { 12899, server, server },
        { 942, "ORA-00942: table or view does not exist", "ORA-00942: table or view does not exist" },
        { 0, "无法写入文件", "无法写入文件" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(LIB_ErrorReason(c.errNo, c.desc), c.reason) << c.errNo << " " << c.desc.toStdString();
}

TEST(ErrorReportPlan, ByErrorClass)
{
    struct Case
    {
        int errClass;
        long errNo;
        long runErrNo;
        bool show;
        bool reconnect;
        QString message;
        QStringList log;
    };
    const QString sql = QStringLiteral("insert into t values (1)");
    // Class 0 lets the run-time number decide: 5 and 6 log the library description, 13 logs the
    // run-time one, and 364 yields neither box nor log. Classes 1003 and 1005 add the statement to
    // the log and take their message from the database error number, except that 3113 and 3114
    // give an empty message and ask for a reconnect. For 1007 the description itself is shown
    // behind an E. 4711 is a class outside these and gets ECM002.
    const Case cases[] = {
        { 0, 0, 5, true, false, "ECM204", { "desc" } },
        { 0, 0, 6, true, false, "ECM205", { "desc" } },
        { 0, 0, 364, false, false, "", {} },
        { 0, 0, 13, true, false, "ECM206", { "run desc" } },
        { 1001, -1, 0, true, false, "与数据库连接失败，启动失败！\ndesc", { "desc" } },
        { 1002, -1, 0, true, false, "关闭数据库出错！系统非正常退出！", { "desc" } },
        { 1003, 942, 0, true, false, "ECM012", { "desc", sql } },
        { 1005, 54, 0, true, false, "E该记录已经被锁定!", { "desc", sql } },
        { 1005, 3113, 0, true, true, "", { "desc", sql } },
        { 1003, 3114, 0, true, true, "", { "desc", sql } },
        { 1007, 75, 0, true, false, "Edesc", { "desc" } },
        { 4711, 0, 0, true, false, "ECM002", { "desc" } },
    };
    for (const Case &c : cases) {
        // One number names the case: class 1005 with error 3113 traces as 10053113, and run-time
        // error 13 as 13.
        SCOPED_TRACE(c.errClass * 10000 + c.errNo + c.runErrNo);
        const ErrorReportPlan p
            = LIB_PlanErrorReport(c.errClass, c.errNo, "desc", c.runErrNo, "run desc", sql);
        EXPECT_EQ(p.show, c.show);
        EXPECT_EQ(p.reconnect, c.reconnect);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.logLines, c.log);
    }
}

class ShowErrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedLog = g_strSysPath[4];
        g_strSysPath[4] = m_dir.path() + u'/';
        // Both error states are process-wide; the tests set only one of them and need the other to
        // be empty.
        LIB_ClearErrState();
        LIB_ClearRunError();
    }
    void TearDown() override
    {
        g_strSysPath[4] = m_savedLog;
        LIB_ClearErrState();
        LIB_ClearRunError();
        g_strSQL.clear();
    }
    QString logText() const
    {
        QFile f(m_dir.filePath(QDate::currentDate().toString("yyyy-MM-dd") + "_Log.log"));
        // A missing file reads as an empty string, which the test for error 364 takes as nothing
        // logged.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    QString m_savedLog;
};

TEST_F(ShowErrorTest, ShowsLogsAndClearsTheError)
{
    // the statement that failed is logged, not whatever the shared buffer holds
    g_strSQL = QStringLiteral("SELECT 'an earlier statement' FROM dual");
    // Number 1 and the constraint name select the message. The last argument is the statement to
    // be logged, here with a password to show that masking also applies on this path.
    LIB_SetErrState(errStatement, 1, unique("PK_ORDER"), "LIB_DB_Execute",
        QStringLiteral("UPDATE lib_worker SET password='SECRET1' WHERE wkr_no='A1'"));
    // Set so that the clearing of this global can be seen too.
    g_strFatalMsg = QStringLiteral("x");
    platform::MessageBoxAnswerer answerer;
    EXPECT_EQ(LIB_ShowError(), 0);
    EXPECT_EQ(answerer.texts(), QStringList { "订购号重复!" });
    EXPECT_EQ(answerer.shown().first().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(g_intErrClass, 0);
    EXPECT_EQ(g_lngErrNo, 1); // the number stays
    EXPECT_TRUE(g_strErrDesc.isEmpty());
    EXPECT_TRUE(g_strErrProc.isEmpty());
    EXPECT_TRUE(g_strFatalMsg.isEmpty());
    const QStringList lines = logText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(";" + unique("PK_ORDER")));
    EXPECT_TRUE(lines[1].endsWith(";UPDATE lib_worker SET password='******' WHERE wkr_no='A1'"))
        << lines[1].toStdString();
}

TEST_F(ShowErrorTest, RunTimeError364ShowsNothing)
{
    // 364 is dropped without box or log, and -1 tells the caller so. The run-time error is cleared
    // nevertheless, so it cannot turn up in a later report.
    LIB_SetRunError(364, "unloaded");
    platform::MessageBoxAnswerer answerer;
    EXPECT_EQ(LIB_ShowError(), -1);
    EXPECT_TRUE(answerer.shown().isEmpty());
    EXPECT_TRUE(logText().isEmpty());
    EXPECT_EQ(g_lngRunErrNo, 0);
}

TEST_F(ShowErrorTest, CodedMessagesResolveThroughTheTable)
{
    DbResult saved = g_varMsg;
    g_varMsg = DbResult();
    // With the error class at 0 the run-time number decides: 13 gives ECM206, and its first letter
    // is taken off before CM206 is shown.
    LIB_SetRunError(13, "Type mismatch");
    platform::MessageBoxAnswerer answerer;
    EXPECT_EQ(LIB_ShowError(), 0);
    // no table loaded: the code less its letter
    EXPECT_EQ(answerer.texts(), QStringList { "CM206" });
    EXPECT_TRUE(logText().contains(";Type mismatch\n"));
    g_varMsg = saved;
}

TEST_F(ShowErrorTest, AnUnwritableLogIsNotReported)
{
    // The folder does not exist, so the log write fails. That failure must neither open a second
    // box nor remain in the error globals in place of the error being reported.
    g_strSysPath[4] = m_dir.path() + "/missing/";
    LIB_SetErrState(errQuery, 942, "ORA-00942: table or view does not exist", "LIB_DB_Select");
    platform::MessageBoxAnswerer answerer;
    EXPECT_EQ(LIB_ShowError(), 0);
    EXPECT_EQ(answerer.shown().size(), 1);
    EXPECT_EQ(g_intErrClass, 0);
    EXPECT_TRUE(g_strErrProc.isEmpty());
}

} // namespace
