/*
 * Runs the loaders of fund codes, number classes and gift document numbers against the fixture's
 * database and checks what they leave behind. A test inserts rows, writes an ini text to a
 * temporary folder where it needs one, calls the loader, and then reads the global lists and the
 * return value. Those globals outlive a single load, so cases that load repeatedly also show that
 * a later load replaces what an earlier one set. Message boxes are answered by the fixture, and
 * their texts tell a reported failure from a silent one.
 */
#include "foundation/AcqCodes.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"
#include "support/TestData.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class AcqCodesTest : public DbTest
{
protected:
    // WriteOnly truncates, so each call replaces the previous text, and f closes on return, which
    // flushes the text before a loader opens the path. A failed ASSERT leaves only this helper,
    // not the calling test.
    void writeCfg(const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Sorted, so comparisons say which codes are present and nothing about the order of the query.
    QStringList codesOf(const DbResult &list)
    {
        QStringList codes;
        for (int r = 0; r < list.rowCount; ++r)
            codes << list.text(0, r);
        codes.sort();
        return codes;
    }
    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // declaration.
    QString path = dir.filePath("cfCfg.ini");
    platform::MessageBoxAnswerer boxes;
};

TEST_F(AcqCodesTest, SpecialFundKindsStayOutOfTheOrdinaryList)
{
    ASSERT_EQ(LIB_DB_Execute("DELETE FROM fund_src_code"), 0);
    // E has code_use_flag 0 and is therefore expected in neither list, whatever the ini text says.
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO fund_src_code (fund_src_code,fund_src_name,code_use_flag) VALUES "
                             "('A','甲','1'),('B','乙','1'),('C','丙','1'),('D','丁','1'),('E','戊','0')"),
        0);
    // The code of entry 001 stays in the ordinary list; those of 002 to 004 leave it. With A to D
    // configured only A remains. Without 002 the reading ends after A, so C, though listed under
    // 003, stays ordinary and one slot is filled.
    const struct
    {
        const char *what;
        const char *ini;
        QStringList ordinary;
        int filled;
    } cases[] = {
        { "four kinds", "[FUND_TYPE]\n001=A:a\n002=B:b\n003=C:c\n004=D:d\n", { "A" }, 4 },
        { "reading stops at a missing 002", "[FUND_TYPE]\n001=A:a\n003=C:c\n", { "A", "B", "C", "D" }, 1 },
        { "no section", "[OTHER]\n001=A:a\n", { "A", "B", "C", "D" }, 0 },
    };
    for (const auto &c : cases) {
        writeCfg(c.ini);
        ASSERT_EQ(LIB_LoadCFCodesFrom(path), 0) << c.what;
        int filled = 0;
        // The cases go from 4 filled slots to 1 to 0, so a load that kept slots of the one before
        // would be counted here.
        for (const FundType &f : g_strFundType)
            filled += f.code.isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, c.filled) << c.what;
        EXPECT_EQ(codesOf(g_varFundSrc), c.ordinary) << c.what;
        EXPECT_EQ(codesOf(g_varAllFundSrc), (QStringList { "A", "B", "C", "D" })) << c.what;
    }
    writeCfg("[FUND_TYPE]\n001=A:a\n002=B:b\n003=C:c\n004=D:d\n");
    ASSERT_EQ(LIB_ReadCfCfgFile(path), 0);
    // The array counts from 0 and the entries from 001, so 002=B:b lands in slot 1.
    EXPECT_EQ(g_strFundType[1].code, "B");
    EXPECT_EQ(g_strFundType[1].name, "b");
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(AcqCodesTest, LoaderFillsTheListsFromTheShippedFile)
{
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO fund_src_code (fund_src_code,fund_src_name,code_use_flag) VALUES "
                             "('91','赠送','1'),('X','停用','0')"),
        0);
    // Inserted out of order and with a padded prefix: below, 01 is expected in row 0, and ' QK '
    // comes back from row 1 as QK.
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO max_number (class_type_code,class_type_name,prop_prefix) VALUES "
                             "('02','过刊',' QK '),('01','现刊','C')"),
        0);
    ASSERT_EQ(LIB_LoadCFCodesFrom(testDataDir() + "/../../cfg/cf/cfCfg.ini"), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(g_strFundType[1].code, "91");
    // 91 is the configured kind in slot 1, so it is missing here but present in the full list; X
    // is out of use and in neither.
    EXPECT_EQ(codesOf(g_varFundSrc), QStringList { "01" });
    EXPECT_EQ(codesOf(g_varAllFundSrc), (QStringList { "01", "91" }));
    EXPECT_GE(g_varCFMoney.rowCount, 1);
    ASSERT_EQ(g_varMaxNumber.rowCount, 2);
    EXPECT_EQ(g_varMaxNumber.text(0, 0), "01");
    EXPECT_EQ(g_varMaxNumber.text(2, 1), "QK");
    EXPECT_EQ(strGetClassTypeName("02"), "过刊");
    EXPECT_EQ(strGetClassTypeName("03"), "03");
    EXPECT_EQ(strGetFundSrcName("01"), "普通经费");
    EXPECT_EQ(strGetFundSrcName("zz"), "zz");
    // Codes are compared as text: 02 is found in row 1, while 2 does not match it and gives -1.
    EXPECT_EQ(intFindCodeRow(g_varMaxNumber, "02").toInt(), 1);
    EXPECT_EQ(intFindCodeRow(g_varMaxNumber, "2").toInt(), -1);
}

TEST_F(AcqCodesTest, MalformedFundKindNamesFileAndEntry)
{
    // Entry 002 has no colon. The good entry before it does not rescue the read, which fails with
    // a single box.
    writeCfg("[FUND_TYPE]\n001=A:a\n002=B\n");
    EXPECT_EQ(LIB_ReadCfCfgFile(path), -1);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(path));
    EXPECT_TRUE(boxes.texts()[0].contains("002"));
}

TEST_F(AcqCodesTest, NextGiftDocumentNumberAndPartnerNames)
{
    QString id = "kept";
    ASSERT_EQ(strGetNewPresDocId(id), 0);
    EXPECT_EQ(id, "0000000001");
    // The highest stored number counts, not the last row: 41 and 7 are stored, so 42 follows,
    // although the first draw gave 1.
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO prsn_exch_detl (doc_id) VALUES ('0000000041'),('0000000007')"), 0);
    ASSERT_EQ(strGetNewPresDocId(id), 0);
    EXPECT_EQ(id, "0000000042");
    EXPECT_FALSE(g_objOraDB->inTransaction());
    // An unknown type and an empty one get the name of type 0.
    const struct
    {
        const char *type, *name;
    } cases[] = { { "0", "赠送对象" }, { "1", "交换对象" }, { "2", "赠送并交换对象" }, { "9", "赠送对象" },
        { "", "赠送对象" } };
    for (const auto &c : cases)
        EXPECT_EQ(strGetPresObjTypeName(c.type), QString::fromUtf8(c.name)) << c.type;
}

// The number is read inside a transaction whose COMMIT the server refuses: here the query
// writes a row whose parent is missing under a deferred key (a view over a writing function
// in front of the table, for this session only). SQLite never refuses the COMMIT of a
// transaction that wrote nothing.
TEST_F(AcqCodesTest, ARefusedCommitGivesNoGiftDocumentNumber)
{
    if (!onPostgres())
        GTEST_SKIP() << "an embedded database cannot refuse a COMMIT after reads only";
    // Each statement needs the one before it. The function returns a usable number, 0000000041, so
    // the read itself succeeds and the failure can come only from the COMMIT.
    for (const char *sql : { "create table t_head (id varchar(10) primary key)",
             "create table t_line (head varchar(10) references t_head (id) deferrable initially deferred)",
             "create function t_write_line() returns varchar language plpgsql as $$ begin insert into "
             "t_line values ('none'); return '0000000041'; end $$",
             "create temporary view prsn_exch_detl as select t_write_line() as doc_id" })
        ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << sql << ": " << g_strErrDesc.toStdString();
    QString id = QStringLiteral("kept");
    EXPECT_EQ(strGetNewPresDocId(id), -1);
    EXPECT_EQ(id, QStringLiteral("kept"));
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM012")) });
    EXPECT_FALSE(g_objOraDB->inTransaction());
    DbResult r;
    // Zero rows show that the line written by the function went away with the refused transaction.
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from t_line"), r), 0);
    EXPECT_EQ(r.value(0, 0).toInt(), 0);
}

} // namespace
