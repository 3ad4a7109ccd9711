#include "../marc/MarcTestRecords.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "printing/PrintMarcColumn.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

using marctest::sub;

class PrintMarcColumnStore : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        g_strUserNo = QStringLiteral("T001");
        g_strCatalogLevel = QStringLiteral("2");
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
    }
};

// With no loader of its own, a column reads the catalogue records the rows carry.
TEST_F(PrintMarcColumnStore, RowsReadTheirStoredCatalogueRecords)
{
    MarcRecord chinese = marctest::recordOf(
        { { "200", "1 " + sub('a', "中国图书馆学报") + sub('a', "第二题名") + sub('f', "国家图书馆") } },
        "C");
    MarcRecord us = marctest::recordOf({ { "245", "10" + sub('a', "Library journal") } }, "U");
    ASSERT_EQ(intSaveMarc(chinese, 0), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(intSaveMarc(us, 0), 0) << g_strErrDesc.toStdString();

    struct Case
    {
        QVariant recordNo;
        QString expected;
    } cases[] = {
        { chinese.RecNo, QStringLiteral("中国图书馆学报") }, // the first of a repeated subfield
        { us.RecNo, QStringLiteral("Library journal") }, // a MARC 21 record takes the second format
        { QStringLiteral("9999999999"), QString() }, // no such record
        { QVariant(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            marcColumnValue(loadPrintRecord(c.recordNo), QStringLiteral("200a"), QStringLiteral("245a")),
            c.expected)
            << c.recordNo.toString().toStdString();
}

} // namespace
