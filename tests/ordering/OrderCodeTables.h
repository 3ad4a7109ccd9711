#pragma once
// Small code tables for the order documents' unit tests: two publishers, countries,
// acquisition modes, currencies, frequencies and locations, put in place for one test
// and the tables of before put back after it.

#include "foundation/CodeTables.h"
#include "foundation/QKBaseData.h"

#include <QList>
#include <QStringList>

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

class OrderCodeTables : public ::testing::Test
{
protected:
    DbResult saved[8];
    DbResult *tables[8] = { &g_varPublisher, &g_varCountry, &g_varLanguage, &g_varGetMode, &g_varCarrier,
        &g_varMoneyType, &g_varPublFreq, &g_varLocations };
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i)
            saved[i] = *tables[i];
        g_varPublisher = codeTable({ { "P2", "中图公司" }, { "P1", "邮局发行" } });
        g_varCountry = codeTable({ { "CN", "中国" }, { "US", "美国" } });
        g_varLanguage = codeTable({ { "chi", "中文" } });
        g_varGetMode = codeTable({ { "01", "购买" }, { "07", "赠送" } });
        g_varCarrier = codeTable({ { "001", "印刷型" } });
        g_varMoneyType = codeTable({ { "0001", "人民币" }, { "0002", "美元" } });
        g_varPublFreq = codeTable({ { "M", "月刊" }, { "W", "周刊" } });
        g_varLocations = codeTable({ { "L1", "总馆" }, { "L2", "分馆" } });
    }
    void TearDown() override
    {
        for (int i = 0; i < 8; ++i)
            *tables[i] = saved[i];
    }
};

} // namespace ordertest
