// A fund line as the order window saves it (marked "1") is charged by the next settlement
// once, and saving its item again after the settlement, with more copies, does not make it
// chargeable a second time.
#include "SettlementWindow.h"

#include "catalog/CatalogueTestData.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcIdxPara.h"
#include "ordering/OrdItemSave.h"
#include "ordering/OrderItemBuilder.h"
#include "ordering/OrderTestData.h"

namespace settlementorderlinetest {

using namespace settlementtest;

class SettlementOrderLine : public SettlementWindowDb
{
protected:
    void SetUp() override
    {
        SettlementWindowDb::SetUp();
        catalogtest::addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        addSubscribers({ { "L1", "总馆" } });
        addFundSources({ { "F1", "中央经费" } });
        addSubAcct("L1", "F1", 0);
        exec("insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title) values "
             "('0000000001', 'C', '11', '2', '期刊一')");
        ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202401")); // dated 2024-01-05
    }
};

TEST_F(SettlementOrderLine, ALineTheOrderWindowSavedIsChargedOnceAndNotAgainAfterItsItemIsSavedAgain)
{
    using namespace ordertest;
    OrdItem item = orderItem(QStringLiteral("U-1")); // 150.00 a copy for the period
    withSubscribers(item, { subscriber("L1", "总馆", "0", "2", { { "F1", 2, 300 } }) });
    ASSERT_EQ(intInsertOrdItem(item), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(fundLineMarks(), QStringList { "U-1|L1|F1|1" });

    open();
    preDeal("2024-03-31");
    EXPECT_EQ(detail(), QStringList { "总馆|中央经费|0.00|0.00|300.00|-300.00|L1|F1" });
    EXPECT_TRUE(confirm().isEmpty());
    EXPECT_EQ(fundLineMarks(), QStringList { "U-1|L1|F1|20240331" });
    EXPECT_EQ(balanceOf("L1", "F1"), -30000);

    // the worker raises the copies and saves the item again
    item.Key = QStringLiteral("P1|202401|U-1|0000000001");
    item.ItemState = 0;
    item.SubLines[1].FundLines[1].Qty = 3;
    ASSERT_EQ(intUpdateOrdItem(item), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(rowsOf("select sub_qty, bala_flag from m_peri_sub_fund_out"), QStringList { "3|20240331" });
    preDeal("2024-06-30");
    EXPECT_EQ(detail(), QStringList { "总馆|中央经费|-300.00|0.00|0.00|-300.00|L1|F1" });
}

} // namespace settlementorderlinetest
