/*
 * Checks the press table against the test database: it starts without rows, its key is the
 * publisher's code and name together, and the name may not be NULL. The steps share one table, so
 * the reads at the end count on the two rows inserted earlier.
 */
#include "foundation/ErrorState.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

class PressTable : public DbTest
{
};

TEST_F(PressTable, StartsEmptyAndKeysPublishersByPrefixAndName)
{
    DbResult rows;
    ASSERT_EQ(LIB_DB_Select("SELECT count(*) FROM press", rows), 0);
    EXPECT_EQ(rows.value(0, 0).toInt(), 0);

    ASSERT_EQ(LIB_DB_Execute("INSERT INTO press (press_code,press_name,press_address,country_code,area_code) "
                             "VALUES ('7-111','机械工业出版社','北京','CN','110000')"),
        0);
    // one prefix, two publishers: the case the picker is for
    ASSERT_EQ(LIB_DB_Execute("INSERT INTO press (press_code,press_name,press_address,country_code,area_code) "
                             "VALUES ('7-111','机械工业出版社华章分社','北京','CN','110000')"),
        0);
    LIB_ClearErrState();
    EXPECT_NE(
        LIB_DB_Execute("INSERT INTO press (press_code,press_name) VALUES ('7-111','机械工业出版社')"), 0);
    EXPECT_TRUE(g_strErrDesc.contains(QStringLiteral("PK_PRESS"))) << g_strErrDesc.toStdString();
    LIB_ClearErrState();
    EXPECT_NE(LIB_DB_Execute("INSERT INTO press (press_code,press_name) VALUES ('7-5000',NULL)"), 0);

    ASSERT_EQ(LIB_DB_Select("SELECT press_name,press_address,country_code,area_code FROM press "
                            "WHERE press_code='7-111' ORDER BY press_name",
                  rows),
        0);
    ASSERT_EQ(rows.rowCount, 2);
    // text() and value() take the column first and the row second, so (0, 1) is the name in the
    // second row. The shorter name sorts first because the longer one begins with it.
    EXPECT_EQ(rows.text(0, 1), QStringLiteral("机械工业出版社华章分社"));
    EXPECT_EQ(rows.text(3, 0), QStringLiteral("110000"));
}

} // namespace
