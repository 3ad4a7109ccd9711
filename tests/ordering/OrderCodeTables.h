#pragma once
// Small code tables for the order documents' tests: two publishers, countries,
// acquisition modes, currencies, frequencies, locations and fund sources, put in place for
// one test and the tables of before put back after it.

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"

#include <QList>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace ordertest {

inline DbResult codeTable(const QList<QStringList> &rows)
{
    DbResult t;
    t.rowCount = int(rows.size());
    t.colCount = 2;
    t.data.resize(2);
    for (int c = 0; c < 2; ++c) {
        t.data[c].resize(t.rowCount + 2);
        for (int r = 0; r < t.rowCount; ++r)
            t.data[c][r + 2] = rows[r][c];
    }
    return t;
}

// The code tables of the order documents replaced for the life of the scope: publishers,
// countries, languages, acquisition modes, carriers, currencies, frequencies, locations
// and fund sources.
class OrderCodeTablesScope
{
public:
    OrderCodeTablesScope()
    {
        for (int i = 0; i < kCount; ++i)
            saved[i] = *tables[i];
        g_varPublisher = codeTable({ { "P2", "中图公司" }, { "P1", "邮局发行" } });
        g_varCountry = codeTable({ { "CN", "中国" }, { "US", "美国" } });
        g_varLanguage = codeTable({ { "chi", "中文" } });
        g_varGetMode = codeTable({ { "01", "购买" }, { "07", "赠送" } });
        g_varCarrier = codeTable({ { "001", "印刷型" } });
        g_varMoneyType = codeTable({ { "0001", "人民币" }, { "0002", "美元" } });
        g_varPublFreq = codeTable({ { "M", "月刊" }, { "W", "周刊" } });
        g_varLocations = codeTable({ { "L1", "总馆" }, { "L2", "分馆" } });
        g_varAllLoca = g_varLocations;
        g_varAllFundSrc = codeTable({ { "F1", "中央经费" }, { "F2", "自筹经费" } });
    }
    ~OrderCodeTablesScope()
    {
        for (int i = 0; i < kCount; ++i)
            *tables[i] = saved[i];
    }
    OrderCodeTablesScope(const OrderCodeTablesScope &) = delete;
    OrderCodeTablesScope &operator=(const OrderCodeTablesScope &) = delete;

private:
    static constexpr int kCount = 10;
    DbResult saved[kCount];
    DbResult *tables[kCount] = { &g_varPublisher, &g_varCountry, &g_varLanguage, &g_varGetMode, &g_varCarrier,
        &g_varMoneyType, &g_varPublFreq, &g_varLocations, &g_varAllLoca,
        &g_varAllFundSrc };
};

class OrderCodeTables : public ::testing::Test
{
protected:
    void SetUp() override { codes = std::make_unique<OrderCodeTablesScope>(); }
    void TearDown() override { codes.reset(); }

private:
    std::unique_ptr<OrderCodeTablesScope> codes;
};

} // namespace ordertest
