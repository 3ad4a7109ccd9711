/*
 * Provokes real database errors and checks what the reporter makes of them: the message boxes, the
 * log lines and the global error state. A statement fails in the LIB_DB layer, which fills the
 * error globals; LIB_ShowError turns them into a box and log entries and clears the error class. A
 * MessageBoxAnswerer takes the place of the user, so it must exist before LIB_ShowError runs. The
 * lost-connection tests also follow the reconnect dialogue, in which the session behind g_objOraDB
 * may be replaced. The last test compares the stored messages with a list of codes.
 */
#include "foundation/ErrorReport.h"

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

using platform::MsgButton;
using server::TableDef;

namespace {

class ErrorReportDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(m_logDir.isValid());
        m_savedLog = g_strSysPath[4];
        g_strSysPath[4] = m_logDir.path() + u'/';
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
    }
    // The message and parameter tables and the shared statement are process-wide, so they are
    // emptied before the base class cleans up.
    void TearDown() override
    {
        g_varMsg = DbResult();
        g_varSysPara = DbResult();
        g_strSysPath[4] = m_savedLog;
        g_strSQL.clear();
        DbTest::TearDown();
    }

    // Moves the session to a database without the program's schema, for tables of
    // the tests' own that carry the constraint names the reporter knows.
    void useBareDatabase()
    {
        auto db = std::make_unique<platform::Database>();
        ASSERT_TRUE(db->open(emptyDatabase())) << db->lastError().toStdString();
        // The old session is deleted only after the new one is open, so a failed open leaves
        // g_objOraDB pointing at a live object. The global owns the session through a raw pointer,
        // hence the release().
        delete g_objOraDB;
        g_objOraDB = db.release();
    }

    // Runs the statement through the database layer, expects it to fail and reports it.
    QStringList reportOf(const QString &sql)
    {
        g_strSQL = sql;
        EXPECT_EQ(LIB_DB_Execute(g_strSQL), -1) << sql.toStdString();
        platform::MessageBoxAnswerer answerer;
        EXPECT_EQ(LIB_ShowError(), 0);
        EXPECT_EQ(g_intErrClass, 0);
        return answerer.texts();
    }

    QStringList logLines() const
    {
        QFile f(m_logDir.filePath(QDate::currentDate().toString("yyyy-MM-dd") + "_Log.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_logDir;
    QString m_savedLog;
};

TEST_F(ErrorReportDbTest, DuplicateKeysByConstraintName)
{
    useBareDatabase();
    struct Case
    {
        const char *constraint;
        bool uniqueIndex;
        const char *shown;
    };
    const Case cases[] = {
        { "INDI_BARCODE_IDX", true, "条码号重复!" },
        { "PK_INDI_ACCT", false, "财产号重复!" },
        { "PK_CALL_NO_LST", false, "索书号重复!" },
        { "PK_ORDER", false, "订购号重复!" },
        { "PK_ASORD_CATA_DETL", false, "征订号重复!" },
        { "PK_ASORD_CATA", false, "征订目录重复!" },
        { "PK_INPUT_BATCH", false, "批次号重复!" },
        { "PK_CHECK_ACCT", false, "验收批次号重复!" },
        { "PK_READER_CERT", false, "读者条码号重复!" },
        { "PK_READER", false, "读者证件号重复!" },
        { "PK_LOCATION_FUND_DETL", false, "订户经费重复!" },
        { "PK_T_UNLISTED", false, "数据重复，不能保存！" },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.constraint);
        // Every case gets a table of its own, so tables and constraints of earlier cases are not
        // in the way.
        const QString table = QStringLiteral("t_dup%1").arg(++n);
        TableDef t(table);
        t.text("code", 10).text("barcode", 20);
        // An index case puts the named constraint on barcode alone and an ordinary primary key on
        // code. The second insert then uses 'Z' with the same 'B1', so only the index can be
        // violated. In the other cases the named key covers both columns and the same pair ('A',
        // 'B1') is inserted twice.
        if (c.uniqueIndex)
            t.primaryKey(QStringLiteral("PK_%1").arg(table.toUpper()), { "code" })
                .uniqueIndex(c.constraint, { "barcode" });
        else
            t.primaryKey(c.constraint, { "code", "barcode" });
        ASSERT_TRUE(server::createTable(*g_objOraDB, t)) << g_objOraDB->lastError().toStdString();
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into %1 values ('A', 'B1')").arg(table)), 0);
        const QStringList shown
            = reportOf(QStringLiteral("insert into %1 values (%2, 'B1')")
                           .arg(table, c.uniqueIndex ? QStringLiteral("'Z'") : QStringLiteral("'A'")));
        EXPECT_EQ(shown, QStringList { QString::fromUtf8(c.shown) });
        EXPECT_EQ(g_lngErrNo, 1);
    }
}

TEST_F(ErrorReportDbTest, RowsStillReferredToByConstraintName)
{
    // The bare database has no message table; the coded message shows its code less the letter.
    useBareDatabase();
    struct Case
    {
        const char *constraint;
        const char *shown;
    };
    // The word after "_RE" chooses the message: HOLD_RE_ITEM gives the one for ITEM, while
    // ITEM_RE_CALL_NO gives the one for CALL_NO although ITEM stands in front. FUND is not among
    // the known words, so ITEM_RE_FUND falls back to the coded message ECM011.
    const Case cases[] = {
        { "HOLD_RE_ITEM", "该财产已经被相关记录引用!" },
        { "ITEM_RE_CALL_NO", "该索书号已经被相关记录引用!" },
        { "BIB_RE_MARC", "该MARC已经被相关记录引用!" },
        { "LEND_RE_READER", "该读者已经被相关记录引用!" },
        { "ITEM_RE_FUND", "CM011" },
    };
    // SetUp has filled the message table from the full database. Left in place, it would supply a
    // text for ECM011 and the last case would not see the bare code.
    g_varMsg = DbResult();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.constraint);
        const QString parent = QStringLiteral("t_par%1").arg(++n);
        const QString child = QStringLiteral("t_chi%1").arg(n);
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef(parent)
                .text("code", 10)
                .primaryKey(QStringLiteral("PK_%1").arg(parent.toUpper()), { "code" })));
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef(child)
                .text("id", 10)
                .text("code", 10)
                .primaryKey(QStringLiteral("PK_%1").arg(child.toUpper()), { "id" })
                .foreignKey(c.constraint, { "code" }, parent, { "code" })));
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into %1 values ('P')").arg(parent)), 0);
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into %1 values ('1', 'P')").arg(child)), 0);
        const QStringList shown = reportOf(QStringLiteral("delete from %1 where code = 'P'").arg(parent));
        EXPECT_EQ(g_lngErrNo, 2292);
        EXPECT_EQ(shown, QStringList { QString::fromUtf8(c.shown) });
    }
}

TEST_F(ErrorReportDbTest, LockedRowAndUnknownNumber)
{
    ASSERT_TRUE(server::createTable(
        *g_objOraDB, TableDef("t_lock").text("code", 10).primaryKey("PK_T_LOCK", { "code" })));
    ASSERT_EQ(LIB_DB_Execute("insert into t_lock values ('A')"), 0);
    // The other session keeps its update uncommitted until the rollback below, so the row stays
    // locked and only the short timeout ends the wait with an error.
    g_objOraDB->setLockTimeout(200);
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    other->setLockTimeout(200);
    ASSERT_TRUE(other->beginTrans());
    ASSERT_TRUE(other->execute("update t_lock set code = 'A' where code = 'A'"));
    EXPECT_EQ(reportOf("update t_lock set code = 'A' where code = 'A'"), QStringList { "该记录已经被锁定!" });
    EXPECT_EQ(g_lngErrNo, 54);
    EXPECT_TRUE(other->rollbackTrans());

    // any other number: the message of the table for other database errors
    g_strSQL = QStringLiteral("select * from t_no_such_table");
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(g_strSQL, r), -1);
    platform::MessageBoxAnswerer answerer;
    EXPECT_EQ(LIB_ShowError(), 0);
    EXPECT_EQ(answerer.texts(), QStringList { "数据库操作出错，请与系统管理员联系！" });
    const QStringList lines = logLines();
    // The lock report above has already written to the same log, so only the last two lines are
    // looked at: the description and then the statement.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].contains("ORA-00942")) << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines.last().endsWith(";select * from t_no_such_table"));
}

class LostConnectionTest : public ErrorReportDbTest
{
protected:
    // Cuts the session off as the server would: the backend is terminated, or the
    // embedded database is closed under the session.
    void loseConnection()
    {
        if (onPostgres()) {
            DbResult r;
            // The session's own backend number is read first, then another session ends that
            // backend; the loss shows at this session's next statement.
            ASSERT_EQ(LIB_DB_Select("select pg_backend_pid()", r), 0);
            auto other = openOtherSession();
            ASSERT_TRUE(other);
            ASSERT_TRUE(other->openResultSet(
                QStringLiteral("select pg_terminate_backend(%1)").arg(r.value(0, 0).toInt())));
        } else {
            // The object itself stays in place, so g_objOraDB remains a valid pointer to a session
            // that no longer works.
            g_objOraDB->close();
        }
        // This statement runs into the loss. It is also kept in the shared buffer, and the
        // reconnect test expects to find it as the second log line.
        g_strSQL = QStringLiteral("select count(*) from msg_mst");
        DbResult r;
        ASSERT_EQ(LIB_DB_Select(g_strSQL, r), -1);
        ASSERT_TRUE(LIB_IsLostConnection(g_lngErrNo)) << g_lngErrNo << g_strErrDesc.toStdString();
    }
    bool sessionWorks()
    {
        DbResult r;
        return LIB_DB_Select("select count(*) from msg_mst", r) == 0 && r.value(0, 0).toInt() > 0;
    }
};

TEST_F(LostConnectionTest, AcceptedReconnectOpensANewSession)
{
    loseConnection();
    // Kept for its address alone: after a reconnect the object behind it may be gone.
    const platform::Database *dead = g_objOraDB;
    platform::MessageBoxAnswerer answerer; // OK is the default of the question
    EXPECT_EQ(LIB_ShowError(), 0);
    EXPECT_EQ(answerer.texts(), (QStringList { "网络非正常中断，重新连接数据库？", "数据库连接成功！" }));
    EXPECT_EQ(answerer.shown()[0].defaultButton, MsgButton::Ok);
    // every box carries the library's name
    EXPECT_FALSE(LIB_GetSysPara(1).toString().isEmpty());
    for (const platform::MessageBoxShown &box : answerer.shown())
        EXPECT_EQ(box.title, LIB_GetSysPara(1).toString());
    EXPECT_EQ(answerer.shown()[1].icon, platform::MsgIcon::Information);
    EXPECT_EQ(g_intRet, 0);
    EXPECT_NE(g_objOraDB, dead);
    EXPECT_TRUE(sessionWorks());
    EXPECT_EQ(g_intErrClass, 0);
    // the failed statement is not repeated, but it is logged after the dialogue
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    // The pattern ends before the last digit, so it fits both ORA-03113 and ORA-03114.
    EXPECT_TRUE(lines[0].contains("ORA-0311")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(";select count(*) from msg_mst"));
}

TEST_F(LostConnectionTest, CancelKeepsTheDeadSession)
{
    loseConnection();
    const platform::Database *dead = g_objOraDB;
    platform::MessageBoxAnswerer answerer;
    answerer.answerWith(MsgButton::Cancel);
    EXPECT_EQ(LIB_ShowError(), 0);
    EXPECT_EQ(answerer.texts(), QStringList { "网络非正常中断，重新连接数据库？" });
    EXPECT_EQ(g_objOraDB, dead);
    EXPECT_FALSE(sessionWorks());
    // The number outlives the report, so the lost connection can still be recognised afterwards.
    EXPECT_TRUE(LIB_IsLostConnection(g_lngErrNo));
}

TEST_F(LostConnectionTest, FailingReconnectsAskAgainUntilCancel)
{
    loseConnection();
    const platform::Database *dead = g_objOraDB;
    const QString savedDatabase = g_strDBDatabase;
    // The reconnect takes its target from this global. A database that does not exist, or a file
    // in a folder that does not exist, makes each attempt fail.
    g_strDBDatabase = onPostgres() ? QStringLiteral("serials_no_such_database")
                                   : m_logDir.filePath("no/such/folder/lib.db");
    platform::MessageBoxAnswerer answerer;
    // Four boxes need four answers: OK to the first question and OK after the first and second
    // failure make three attempts, and Cancel after the third ends the loop.
    for (MsgButton b : { MsgButton::Ok, MsgButton::Ok, MsgButton::Ok, MsgButton::Cancel })
        answerer.answerWith(b);
    EXPECT_EQ(LIB_ShowError(), 0);
    g_strDBDatabase = savedDatabase;
    const QString again = QStringLiteral("数据库连接失败，重新连接数据库？");
    EXPECT_EQ(answerer.texts(), (QStringList { "网络非正常中断，重新连接数据库？", again, again, again }));
    // g_intRet tells that the reconnect failed, while the error class and description are cleared
    // as after a successful one.
    EXPECT_EQ(g_intRet, -1);
    EXPECT_EQ(g_intErrClass, 0);
    EXPECT_TRUE(g_strErrDesc.isEmpty());
    EXPECT_EQ(g_objOraDB, dead);
    EXPECT_FALSE(sessionWorks());
    // the log tells of the lost statement, not of the failed reconnects
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("ORA-0311")) << lines[0].toStdString();
}

TEST_F(ErrorReportDbTest, EveryMessageCodeOfTheClientHasItsText)
{
    const char *const codes[] = { "EBM003", "ECF001", "ECF007", "ECM002", "ECM010", "ECM011", "ECM012",
        "ECM204", "ECM205", "ECM206", "ECM500", "ECM501", "ECM502", "ECM503", "ECM504", "ECM510", "ELT284",
        "EQK001", "EQK002", "EQK101", "EQK102", "EQK103", "EQK112", "EQK126", "EQK132", "EQK140", "EQK145",
        "EQK146", "EQK205", "EQK206", "EQK208", "EQK210", "EQK215", "EQK216", "EQK600", "EQK611", "EQK612",
        "EQK633", "EQK640", "EQK673", "EQK674", "EQK675", "EQK676", "EQK680", "EQK683", "ESC101", "ESC102",
        "ESC103", "ESC105", "ESC106", "ESC107", "ESC113", "ESC114", "ESC115", "ESC117", "ESC118", "ESC120",
        "ESC121", "ESC122", "ESC123", "ESC124", "ESC127", "ESC128", "ESC129", "ESC130", "ESC131", "ESC201",
        "ESC202", "ESC203", "IBM004", "ICM002", "QBM003", "QCF002", "QCM000", "QCM003", "QCM501", "QQK102",
        "QQK200", "QQK204", "WCF001", "WCF006", "WCF007", "WCF010", "WCF011", "WCM003" };
    // callers put a value after these codes
    const QStringList withValue = { "ECM504", "EQK612", "ESC201", "ESC202", "QQK204" };
    QStringList loaded;
    QHash<QString, QString> stored;
    // Column 0 holds the code and column 1 the raw text, with its %S placeholder where it has one.
    for (int r = 0; r < g_varMsg.rowCount; ++r) {
        loaded << g_varMsg.text(0, r);
        stored.insert(g_varMsg.text(0, r), g_varMsg.text(1, r));
    }
    QStringList sorted = loaded;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(loaded, sorted); // descending, as the loader's query asks
    for (const char *code : codes) {
        SCOPED_TRACE(code);
        const QString text = LIB_GetMsgText(QString::fromLatin1(code));
        EXPECT_NE(text, QString::fromLatin1(code));
        EXPECT_FALSE(text.trimmed().isEmpty());
        // Checked in both directions: a code in withValue needs the placeholder, and the text of
        // another code must not have one.
        EXPECT_EQ(stored.value(QLatin1String(code)).contains("%S"), withValue.contains(QLatin1String(code)));
        EXPECT_TRUE(QStringLiteral("EIWQS").contains(QLatin1Char(code[0])));
    }
    // The first six characters are the code and the rest is the value for %S: "ECM5045000" splits
    // into ECM504 and 5000, "QQK2047" into QQK204 and 7. WCF007 takes no value; its text contains
    // a \r between the two sentences.
    EXPECT_EQ(LIB_GetMsgText("ECM5045000"), "您没有使用该功能的权限[5000]！");
    EXPECT_EQ(LIB_GetMsgText("QQK2047"), "第7条记录保存失败，继续处理下一条记录吗？");
    EXPECT_EQ(LIB_GetMsgText("WCF007"), "该经费账户已被使用，不能删除！\r将其标记为不使用吗？");
}

} // namespace
