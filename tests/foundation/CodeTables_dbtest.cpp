/*
 * Loads the code tables and the subscriber list from a real database and checks which rows arrive
 * and in what order. The results land in global tables, which the lookup functions then search, so
 * each test changes rows first, loads, and reads the globals afterwards. The subscriber list also
 * depends on the current user and on a system parameter for branch mode; the fixture restores
 * both.
 */
#include "foundation/CodeTables.h"
#include "foundation/LoginState.h"
#include "foundation/SysPara.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

namespace {

class CodeTablesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0);
        m_savedUser = g_strUserNo;
    }
    void TearDown() override
    {
        g_strUserNo = m_savedUser;
        // Needs the database, so it runs before the base TearDown, and it reloads the parameters
        // so that branch mode does not stay on in memory.
        setBranchMode(false);
        DbTest::TearDown();
    }

    static void exec(const char *sql) { ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << sql; }
    static void setBranchMode(bool on)
    {
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE sys_comm_para SET sys_para_value=")
                      + LIB_SqlStr(on ? QStringLiteral("1") : QStringLiteral("0"))
                      + QStringLiteral(" WHERE sys_para_code='47'")),
            0);
        // Changing the row is not enough: the parameters are loaded again so that the copy in
        // memory agrees with it.
        ASSERT_EQ(LIB_InitBaseData(), 0);
    }
    // Keeps the order of the result, since the tests below check the sorting too.
    static QStringList column0(const DbResult &t)
    {
        QStringList out;
        for (int r = 0; r < t.rowCount; ++r)
            out << t.text(0, r);
        return out;
    }

    QString m_savedUser;
    platform::MessageBoxAnswerer m_boxes;
};

TEST_F(CodeTablesTest, LoadsTheRowsInUseInTheirOrder)
{
    // 19 and 18 share the sort value 00 and differ in code_use_flag, so 18 must come first and 19
    // must not appear.
    exec("INSERT INTO doc_type_code (doc_type_code, doc_type_name, doc_type_prop, doc_type_sort, "
         "code_use_flag) "
         "VALUES ('19', '停用', 1, '00', '0')");
    exec("INSERT INTO doc_type_code (doc_type_code, doc_type_name, doc_type_prop, doc_type_sort, "
         "code_use_flag) "
         "VALUES ('18', '排在最前', 1, '00', '1')");
    exec("INSERT INTO language_code (lang_code, lang_name, code_use_flag) VALUES ('AAA', '停用语种', '0')");
    ASSERT_EQ(intLoadCodeTables(), 0);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_EQ(column0(g_varDocType).first(), QStringLiteral("18")); // by doc_type_sort
    EXPECT_FALSE(column0(g_varDocType).contains(QStringLiteral("19")));
    EXPECT_FALSE(column0(g_varLanguage).contains(QStringLiteral("AAA")));
    EXPECT_EQ(g_varDocType.colCount, 3);
    EXPECT_EQ(g_varAllLoca.colCount, 5);
    EXPECT_EQ(intGetDocTypeProp(QStringLiteral("11")), 1);
    EXPECT_EQ(intGetDocTypeProp(QStringLiteral("01")), 0);
    EXPECT_EQ(strGetLangName(QStringLiteral("chi")), QStringLiteral("中文"));
    EXPECT_EQ(strGetLocaName(QStringLiteral("99999")), QStringLiteral("系统管理"));
}

TEST_F(CodeTablesTest, AFailedStepStopsTheLoadAndKeepsTheEarlierTables)
{
    // Emptied first, because rows left by an earlier load would look like a result of this one.
    for (DbResult *t : { &g_varClsGroup, &g_varDocType, &g_varCarrier })
        *t = DbResult();
    exec("INSERT INTO cls_group (grp_code, grp_name) VALUES ('A', '甲组')");
    exec("DROP TABLE doc_type_code");
    EXPECT_EQ(intLoadCodeTables(), -1);
    EXPECT_EQ(m_boxes.shown().size(), 1); // the database's error, shown once
    EXPECT_EQ(g_varClsGroup.rowCount, 1); // step 4 loaded
    EXPECT_EQ(g_varCarrier.data.size(), 0); // step 6 not touched
}

TEST_F(CodeTablesTest, SubscriberListByOperationTypeAndBranchMode)
{
    exec("INSERT INTO location_lst (location, location_name) VALUES ('00002', '阅览室')");
    exec("INSERT INTO location_lst (location, location_name) VALUES ('00003', '过刊库')");
    // For type 4 the sequence puts 00003 before 00002, against the order of the codes. The row of
    // type 1 with sequence 000 must not count, or 00002 would move up or appear twice.
    exec("INSERT INTO location_sort (location, oper_type, sequence) VALUES ('00003', '4', '001')");
    exec("INSERT INTO location_sort (location, oper_type, sequence) VALUES ('00002', '4', '002')");
    exec("INSERT INTO location_sort (location, oper_type, sequence) VALUES ('00002', '1', '000')");
    exec("INSERT INTO lib_worker (wkr_no, password) VALUES ('W001', 'x')");
    exec("INSERT INTO user_location (wkr_no, location) VALUES ('W001', '00002')");
    g_strUserNo = QStringLiteral("W001");

    ASSERT_EQ(subLoadLocaList(4), 0);
    // 00001 has no sequence for type 4, yet it is kept and comes first.
    EXPECT_EQ(column0(g_varLocations), (QStringList { "00001", "00003", "00002" }));
    EXPECT_EQ(g_varLocations.colCount, 8);
    EXPECT_EQ(intGetLocaIndex(QStringLiteral("00002")), 2);

    setBranchMode(true);
    ASSERT_EQ(subLoadLocaList(4), 0);
    // In branch mode the list shrinks to the locations assigned to the worker: W001 has one, and
    // W999 gets an empty list, not an error.
    EXPECT_EQ(column0(g_varLocations), (QStringList { "00002" }));
    g_strUserNo = QStringLiteral("W999"); // serves no location
    ASSERT_EQ(subLoadLocaList(4), 0);
    EXPECT_EQ(g_varLocations.rowCount, 0);

    // Type -1 ignores the worker even in branch mode: W999 serves nothing and still gets every
    // location.
    ASSERT_EQ(subLoadLocaList(-1), 0);
    EXPECT_EQ(g_varLocations.rowCount, 4);

    exec("DROP TABLE location_sort");
    // Unlike intLoadCodeTables, this failure is reported by the return value alone, without a box.
    EXPECT_EQ(subLoadLocaList(4), -1);
    EXPECT_EQ(g_varLocations.rowCount, 4); // the previous list stays
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

} // namespace
