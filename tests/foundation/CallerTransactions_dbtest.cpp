// The foundation's helpers that begin transactions of their own, called inside a caller's
// transaction: they neither commit nor roll back the caller's work, and what they draw
// from a counter other workstations share neither waits for the caller's transaction nor
// keeps another workstation waiting for it.

#include "foundation/AcqCodes.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Login.h"
#include "foundation/LoginState.h"
#include "foundation/PasswordRule.h"
#include "foundation/PropNo.h"
#include "platform/MessageBox.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"

#include <QElapsedTimer>

namespace {

class CallerTransactionTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        LoginState s = LIB_CurrentLoginState();
        s.userNo = QStringLiteral("W01");
        login = std::make_unique<LoginStateScope>(s);
        today = LIB_GetEnv(1).toString();
        ASSERT_EQ(today.size(), 10);
        makeCallerTable();
        // class 01: a range; 02: a given-back number before a range; 03: no section; 04: a
        // range whose next number is already in the pool, so that drawing it fails
        for (const char *sql :
            { "INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE) VALUES ('W01','01','S1'),"
              "('W02','01','S1'),('W01','02','S2'),('W01','04','S4')",
                "INSERT INTO section_max_number (SECTION_CODE,MIN_PROP_NO,MAX_PROP_NO) VALUES "
                "('S1','000001','000999'),('S2','000100','000199'),('S4','000500','000599')",
                "INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,SECTION_CODE,PROP_SERIAL,USE_DATE) VALUES "
                "('02','S2','000050','0000-00-00')" })
            ASSERT_EQ(LIB_DB_Execute(QString::fromLatin1(sql)), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,SECTION_CODE,"
                                                "PROP_SERIAL,USE_DATE) VALUES ('04','S4','000500',%1)")
                                     .arg(LIB_SqlStr(today))),
            0);
        ASSERT_EQ(
            LIB_DB_Execute("INSERT INTO lib_worker (wkr_no, password, wkr_flag, must_change_pwd) VALUES "
                           "('W09', 'old', '1', '1')"),
            0)
            << g_strErrDesc.toStdString();
    }
    void TearDown() override
    {
        login.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<LoginStateScope> login;
    QString today;
    platform::MessageBoxAnswerer boxes;
};

// What a helper draws from a counter that other workstations share stays drawn on a
// server, so that it is never handed out twice; on SQLite it is part of the caller's
// transaction, the only writer.
TEST_F(CallerTransactionTest, HelpersLeaveTheCallersTransactionOpenAndCommitNothingOfIt)
{
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    const int kept = onPostgres() ? 1 : 0;
    const HelperInCaller cases[] = {
        { "a property number from the range", [] { return strGetNewPropNo("01") == "000001"; },
            "SELECT (SELECT count(*) FROM section_max_number WHERE SECTION_CODE='S1' AND "
            "MIN_PROP_NO='000002')"
            " + (SELECT count(*) FROM RECYCLE_SECTION WHERE PROP_SERIAL='000001')",
            2, 2 * kept },
        { "a given-back property number", [] { return strGetNewPropNo("02") == "000050"; },
            QStringLiteral("SELECT count(*) FROM RECYCLE_SECTION WHERE PROP_SERIAL='000050' AND USE_DATE=%1")
                .arg(LIB_SqlStr(today)),
            1, kept },
        { "no section for the class",
            [this] {
                return strGetNewPropNo("03").isEmpty() && boxes.texts().endsWith("请设置个人财产号区间");
            },
            {}, 0, 0 },
        { "a property number that cannot be drawn",
            [this] {
                const qsizetype shown = boxes.texts().size();
                return strGetNewPropNo("04").isEmpty() && boxes.texts().size() == shown + 1;
            },
            "SELECT count(*) FROM section_max_number WHERE SECTION_CODE='S4' AND MIN_PROP_NO='000500'", 1,
            1 },
        { "a gift document number",
            [] {
                QString id;
                return strGetNewPresDocId(id) == 0 && id == "0000000001";
            },
            "SELECT last_no FROM prsn_exch_doc_counter", 1, kept },
        { "a password change",
            [] { return LIB_ChangePwdWith(LIB_ParsePwdRule(QString()), true, "W09", "new1", "new1"); },
            "SELECT count(*) FROM lib_worker WHERE wkr_no='W09' AND must_change_pwd='0'", 1, 0 },
    };
    for (const HelperInCaller &c : cases)
        expectHelperInCallerTransaction(*other, c);
    // The numbers drawn and kept are not handed out again.
    EXPECT_EQ(strGetNewPropNo("01"), onPostgres() ? "000002" : "000001");
    QString id;
    ASSERT_EQ(strGetNewPresDocId(id), 0);
    EXPECT_EQ(id, onPostgres() ? "0000000002" : "0000000001");
}

// A transaction that has drawn numbers and is held open (a storage run, an import) keeps
// no other workstation waiting for numbers of its own, and no number is handed out twice.
TEST_F(CallerTransactionTest, ANumberDrawnInAnOpenTransactionKeepsNoOtherWorkstationWaiting)
{
    if (!onPostgres())
        GTEST_SKIP() << "an embedded database has one writer: the other workstation waits by design";
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO t_caller (id) VALUES ('caller')"), 0);
    const QString mine = strGetNewPropNo("01");
    QString myDoc;
    ASSERT_EQ(strGetNewPresDocId(myDoc), 0);
    ASSERT_TRUE(g_objOraDB->inTransaction());

    platform::Database *const session = g_objOraDB;
    // Waiting for a lock that the open transaction holds fails at once, so a number that
    // comes was not kept waiting, however long the machine takes for it.
    other->setLockTimeout(1);
    g_objOraDB = other.get();
    LoginState s = LIB_CurrentLoginState();
    s.userNo = QStringLiteral("W02"); // the same section
    QString theirs, theirDoc;
    qint64 propMs = 0, docMs = 0;
    {
        LoginStateScope second(s);
        QElapsedTimer t;
        t.start();
        theirs = strGetNewPropNo("01");
        propMs = t.restart();
        EXPECT_EQ(strGetNewPresDocId(theirDoc), 0);
        docMs = t.elapsed();
    }
    g_objOraDB = session;
    std::printf(
        "[ figures ] another workstation drew a property number in %lld ms and a gift number in %lld ms\n",
        propMs, docMs);
    EXPECT_EQ(mine, "000001");
    EXPECT_EQ(theirs, "000002");
    EXPECT_EQ(myDoc, "0000000001");
    EXPECT_EQ(theirDoc, "0000000002");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    LIB_DB_Rollback();
    EXPECT_EQ(strGetNewPropNo("01"), "000003");
}

// Document numbers are reserved: drawn twice without a save they differ, they follow the
// highest stored number, and a number some stored item already has is passed over.
TEST_F(CallerTransactionTest, GiftDocumentNumbersAreReservedAndNeverOneAlreadyStored)
{
    QString id;
    ASSERT_EQ(strGetNewPresDocId(id), 0);
    EXPECT_EQ(id, "0000000001");
    ASSERT_EQ(strGetNewPresDocId(id), 0);
    EXPECT_EQ(id, "0000000002") << "the first one is reserved";
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO prsn_exch_detl (doc_id) VALUES ('0000000041')"), 0);
    ASSERT_EQ(strGetNewPresDocId(id), 0);
    EXPECT_EQ(id, "0000000042");
    // the highest as text is no number: the counter alone serves, and 43 is taken
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO prsn_exch_detl (doc_id) VALUES ('0000000043'),('X1')"), 0);
    ASSERT_EQ(strGetNewPresDocId(id), 0);
    EXPECT_EQ(id, "0000000044");
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_TRUE(boxes.texts().isEmpty());
    // a counter that cannot be read is reported, and the argument is left as it was
    ASSERT_EQ(LIB_DB_Execute("DELETE FROM prsn_exch_doc_counter"), 0);
    id = "kept";
    EXPECT_EQ(strGetNewPresDocId(id), -1);
    EXPECT_EQ(id, "kept");
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

} // namespace
