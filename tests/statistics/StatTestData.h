/*
 * Prepares in-memory code tables and database rows against which statistics tests can check their
 * figures. The fixture replaces five global tables before a test and afterwards restores these,
 * five more tables and the statistics type. Its add helpers insert through exec(), and addYear()
 * chains them into one connected data set; SetUp does not call it, so a test that needs the orders
 * must do so itself. rowsOf() turns query results into strings that are easy to compare.
 */
#pragma once
// A small order year for the statistics: distributors (two of one name), records of several
// document types and languages, order items with subscriber, fund and distribution lines,
// call numbers, and the code tables the lists are filled from. The fixture keeps and puts back
// the shared tables it replaces.

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "statistics/StatFilters.h"
#include "statistics/StatTemplate.h"
#include "support/DbFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace stattest {

// A result of text columns, as a load would give it.
inline DbResult table(const QList<QStringList> &rows, int cols)
{
    DbResult t;
    t.rowCount = int(rows.size());
    t.colCount = cols;
    // One column more than cols is allocated, and the c < cols test below leaves it unfilled.
    t.data.resize(cols + 1);
    for (int c = 0; c <= cols; ++c) {
        // Row r lands at index r + 2. Four rows give seven cells per column: 2 to 5 hold data,
        // while 0, 1 and 6 keep their default. A row shorter than cols yields empty strings
        // through value(c).
        t.data[c].resize(t.rowCount + 3);
        for (int r = 0; r < t.rowCount && c < cols; ++r)
            t.data[c][r + 2] = rows[r].value(c);
    }
    return t;
}

// The values bind to the question marks in order. ASSERT_EQ returns from this function only, so
// after a failed statement the test is marked failed but the caller carries on with its next line.
inline void exec(const QString &sql, const QVariantList &values = {})
{
    ASSERT_EQ(LIB_DB_Execute(sql, values), 0) << sql.toStdString() << ": " << g_strErrDesc.toStdString();
}

// The rows of a query, each row's columns joined by "|".
inline QStringList rowsOf(const QString &sql)
{
    // EXPECT_EQ is needed here because ASSERT_EQ cannot be used in a function that returns a
    // value. Two columns P1 and 202301 come back as "P1|202301"; a query without rows gives an
    // empty list.
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << ": " << g_strErrDesc.toStdString();
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cells;
        for (int c = 0; c < r.colCount; ++c)
            cells << r.text(c, i);
        out << cells.join(u'|');
    }
    return out;
}

class StatDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The order of this list must match the pointer array in TearDown, which restores by
        // index. The last five tables are not assigned in SetUp, but saving them undoes whatever a
        // test loads into them.
        saved = { g_varAllLoca, g_varDocType, g_varLanguage, g_varClsScheme, g_varPublFreq, g_varStatType,
            g_varStatPubl, g_varPublisher, g_varStatTypeDetl, g_varStatClsComp };
        savedType = g_strStatType;
        g_varAllLoca
            = table({ { "L1", "总馆" }, { "L2", "分馆" }, { "D1", "期刊库" }, { "D2", "阅览室" } }, 2);
        // The third column is "1" for the periodicals and the newspaper and "0" for the book, so a
        // filter on it has a row to leave out.
        g_varDocType = table({ { "11", "中文期刊", "1" }, { "12", "西文期刊", "1" }, { "21", "图书", "0" },
                                 { "13", "报纸", "1" } },
            3);
        // The code "rus" is in lower case like the language of R5 in addYear(); both spellings
        // must change together for an exact match to hold.
        g_varLanguage
            = table({ { "CHI", "中文" }, { "ENG", "英文" }, { "JPN", "日文" }, { "rus", "俄文" } }, 2);
        // The ids 1 and 2 are the cls_id values that addYear() gives its call numbers.
        g_varClsScheme = table({ { "1", "中图法", "690" }, { "2", "科图法", "692" } }, 3);
        g_varPublFreq = table({ { "m", "月刊" }, { "w", "周刊" } }, 2);
        // Unlike the tables above, the fund sources are database rows. Their codes are the ones
        // addYear() passes to addFund().
        exec(QStringLiteral(
            "INSERT INTO fund_src_code (fund_src_code, fund_src_name) VALUES ('ZF1','经费一')"));
        exec(QStringLiteral(
            "INSERT INTO fund_src_code (fund_src_code, fund_src_name) VALUES ('ZF2','经费二')"));
    }
    void TearDown() override
    {
        // Entry i here takes back saved[i], so a table added to one list must be added at the same
        // place in the other.
        DbResult *tables[] = { &g_varAllLoca, &g_varDocType, &g_varLanguage, &g_varClsScheme, &g_varPublFreq,
            &g_varStatType, &g_varStatPubl, &g_varPublisher, &g_varStatTypeDetl, &g_varStatClsComp };
        for (int i = 0; i < int(std::size(tables)); ++i)
            *tables[i] = saved[i];
        g_strStatType = savedType;
        DbTest::TearDown();
    }

    void addPublisher(const QString &code, const QString &name, int sequence)
    {
        exec(QStringLiteral("INSERT INTO publish_busi (publ_code, publ_name) VALUES (?, ?)"), { code, name });
        exec(QStringLiteral("INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES (?, '1', ?)"),
            { code, sequence });
    }
    void addCatalogue(const QString &publ, const QString &batch)
    {
        // The batch goes into peri_ord_year whole: 202301 and 202302 are two batches of the year
        // given by their first four digits.
        exec(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year) VALUES (?, ?)"),
            { publ, batch });
    }
    // doc or lang empty: NULL
    void addRecord(const QString &recNo, const QString &title, const QString &doc, const QString &lang,
        const QString &issn = QString())
    {
        // The ISSN is stored in m_isbn, and the title is bound fourth although it is the second
        // parameter.
        exec(
            QStringLiteral("INSERT INTO marc (marc_rec_no, doc_type_code, lang_code, m_title, m_isbn) VALUES "
                           "(?, ?, ?, ?, ?)"),
            { recNo, doc, lang, title, issn });
    }
    void addItem(const QString &publ, const QString &batch, const QString &asord, const QString &recNo,
        const QString &kindNo, const QVariant &price, const QString &fmt = QString(),
        const QString &freq = QString())
    {
        // Publisher, batch and order number together tie an item to its subscriber, fund and
        // distribution lines. The price is a QVariant so that a caller can pass none at all, as
        // addYear() does for A004.
        exec(QStringLiteral(
                 "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, kind_no, "
                 "peri_total_price, fmt_asord_no, publ_freq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { publ, batch, asord, recNo, kindNo, price, fmt, freq });
    }
    void addSubscriber(const QString &publ, const QString &batch, const QString &asord,
        const QString &location, int copies, const QString &remark = QString())
    {
        exec(QStringLiteral(
                 "INSERT INTO m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty, "
                 "remark) VALUES (?, ?, ?, ?, ?, ?)"),
            { publ, batch, asord, location, copies, remark });
    }
    void addFund(const QString &publ, const QString &batch, const QString &asord, const QString &location,
        const QString &fund, int copies, double amount)
    {
        // The amount is written as given and not derived from the item's price, so the caller has
        // to keep the two in step.
        exec(QStringLiteral("INSERT INTO m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                            "fund_src_code, sub_qty, sub_amt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { publ, batch, asord, location, fund, copies, amount });
    }
    void addDist(const QString &publ, const QString &batch, const QString &asord, const QString &location,
        const QString &place, int copies)
    {
        exec(QStringLiteral("INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                            "dist_loca, dist_qty) VALUES (?, ?, ?, ?, ?, ?)"),
            { publ, batch, asord, location, place, copies });
    }
    void addCallNo(const QString &callNo, const QString &recNo, const QString &clsId)
    {
        exec(QStringLiteral("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES (?, ?, ?)"),
            { callNo, recNo, clsId });
    }
    void addTemplate(const QString &code, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO stat_type_code (stat_type_code, stat_type_name) VALUES (?, ?)"),
            { code, name });
    }
    void addTemplateRow(
        const QString &type, const QString &sub, const QString &name, const QString &inUse = "1")
    {
        exec(QStringLiteral("INSERT INTO stat_type_detl (stat_type_code, sub_stat_code, sub_stat_name, "
                            "code_use_flag) VALUES (?, ?, ?, ?)"),
            { type, sub, name, inUse });
    }
    void addRange(const QString &type, const QString &sub, const QString &clsId, const QString &range)
    {
        // The range is stored as plain text, for example "T" for one class or "A1~A9" for a span.
        exec(QStringLiteral(
                 "INSERT INTO stat_cls_comp (stat_type_code, sub_stat_code, cls_id, comp_cls) VALUES "
                 "(?, ?, ?, ?)"),
            { type, sub, clsId, range });
    }

    // The order year 2023 of the tests (batches 202301 and 202302) and a year 2022 that no
    // 2023 figure may count:
    //   P1 "邮局", P2 "图书进出口", P3 "邮局" again;
    //   R1 Chinese periodical, Chinese, TP311, call number TP311/1 (scheme 1);
    //   R2 Western periodical (12), English, 27.1, call number 27.1/2 (scheme 2);
    //   R3 newspaper (13), Japanese, 5, no call number;
    //   R4 Chinese periodical without language, no class number, call numbers A15/3 and B1/4;
    //   R5 no document type, Russian (kept "rus"), class TP3, no call number.
    void addYear()
    {
        // P1 and P3 differ in code but share a name, so grouping by name merges them while
        // grouping by code keeps them apart.
        addPublisher("P1", "邮局", 1);
        addPublisher("P2", "图书进出口", 2);
        addPublisher("P3", "邮局", 3);
        addCatalogue("P1", "202301");
        addCatalogue("P1", "202302");
        addCatalogue("P2", "202301");
        addCatalogue("P3", "202301");
        addCatalogue("P1", "202201");
        addRecord("R1", "中文刊甲", "11", "CHI", "1111-1111");
        addRecord("R2", "西文刊乙", "12", "ENG", "2222-2222");
        addRecord("R3", "日文报丙", "13", "JPN");
        addRecord("R4", "无语种刊", "11", "");
        addRecord("R5", "俄文刊戊", "", "rus");
        // R1 is ordered in both batches under the same number, which makes six items but only five
        // different records in 2023.
        addItem("P1", "202301", "A001", "R1", "TP311", 10.5, "A-0001", "m");
        addItem("P1", "202302", "A001", "R1", "TP311", 10.5, "A-0001", "m");
        addItem("P1", "202301", "A002", "R2", "27.1", 20.25, "A-0002", "w");
        // Frequency "x" has no entry in g_varPublFreq, which covers a code without a name.
        addItem("P2", "202301", "B001", "R3", "5", 0.1, "B-0001", "x");
        addItem("P3", "202301", "A003", "R4", "", 12, "A-0003", "m");
        addItem("P1", "202301", "A004", "R5", "TP3", QVariant(), "A-0004", "m");
        addItem("P1", "202201", "X001", "R1", "TP311", 99);
        // subscribers, their fund lines and places
        addSubscriber("P1", "202301", "A001", "L1", 2, "两份");
        // For each subscriber the fund copies and the place copies both add up to the subscribed
        // quantity: here 1 + 1 = 2, with 2 × 10.5 = 21 in money. Over 2023 that makes 12 copies
        // and 64.05; ZF1 carries 10 copies and 41.55, ZF2 2 copies and 22.5, while D1 receives 7
        // copies and D2 5.
        addFund("P1", "202301", "A001", "L1", "ZF1", 1, 10.5);
        addFund("P1", "202301", "A001", "L1", "ZF2", 1, 10.5);
        addDist("P1", "202301", "A001", "L1", "D1", 1);
        addDist("P1", "202301", "A001", "L1", "D2", 1);
        addSubscriber("P1", "202302", "A001", "L1", 1);
        addFund("P1", "202302", "A001", "L1", "ZF1", 1, 10.5);
        addDist("P1", "202302", "A001", "L1", "D1", 1);
        addSubscriber("P1", "202301", "A002", "L2", 1);
        addFund("P1", "202301", "A002", "L2", "ZF1", 1, 20.25);
        addDist("P1", "202301", "A002", "L2", "D1", 1);
        addSubscriber("P2", "202301", "B001", "L1", 3);
        addFund("P2", "202301", "B001", "L1", "ZF1", 3, 0.3);
        addDist("P2", "202301", "B001", "L1", "D2", 3);
        addSubscriber("P3", "202301", "A003", "L2", 1);
        addFund("P3", "202301", "A003", "L2", "ZF2", 1, 12);
        addDist("P3", "202301", "A003", "L2", "D2", 1);
        addSubscriber("P1", "202301", "A004", "L1", 4);
        // The item has no price, so its four copies count towards quantities but add nothing to
        // amounts.
        addFund("P1", "202301", "A004", "L1", "ZF1", 4, 0);
        addDist("P1", "202301", "A004", "L1", "D1", 4);
        addSubscriber("P1", "202201", "X001", "L1", 5);
        // The 2022 amount, 5 × 99 = 495, is far above the whole 2023 sum, so a figure that wrongly
        // includes it stands out at once.
        addFund("P1", "202201", "X001", "L1", "ZF1", 5, 495);
        addDist("P1", "202201", "X001", "L1", "D1", 5);
        addCallNo("TP311/1", "R1", "1");
        addCallNo("27.1/2", "R2", "2");
        // R4 has two call numbers. A plain join from its order to call_no_lst returns the line
        // twice and would count its single copy as two.
        addCallNo("A15/3", "R4", "1");
        addCallNo("B1/4", "R4", "1");
    }

private:
    QList<DbResult> saved;
    QString savedType;
};

} // namespace stattest
