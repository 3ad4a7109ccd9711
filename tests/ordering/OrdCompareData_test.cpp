// The grouping of the price and frequency pairs of the catalogue comparison, the keys the
// refresh commands read back, and when two chosen sides name the same catalogues.
#include "foundation/QKBaseData.h"
#include "ordering/OrdCompareData.h"

#include <gtest/gtest.h>

namespace {

// A result of one row with the texts given, as the database hands it over (two leading slots
// per column).
DbResult oneRow(const QStringList &cells)
{
    // The data is kept by column, and a cell of row r sits at index r + 2 of its column, so the
    // single value lands at index 2 and text(c, 0) reads it.
    DbResult r;
    r.rowCount = 1;
    r.colCount = int(cells.size());
    for (const QString &c : cells)
        r.data.append({ QVariant(), QVariant(), c });
    return r;
}

// Thirteen columns go in and twelve come out: column 10 receives the group, and P1 and 202501 from
// columns 11 and 12 are folded into the key in column 11. The yearly prices in columns 8 and 9 are
// compared as numbers, so 120 equals 120.00 and an empty one counts as 0, below 120.
TEST(OrdCompareData, PricePairsAreGroupedByTheYearlyPricesAlone)
{
    struct Case
    {
        const char *name, *ourPrice, *theirPrice, *ourYear, *theirYear, *group;
    };
    const Case cases[] = {
        { "120 and 120.00", "10", "10", "120", "120.00", "订购价格等于征订价格的纪录" },
        { "unit prices apart, yearly equal", "9", "11", "120", "120", "订购价格等于征订价格的纪录" },
        { "a cent dearer", "10", "10", "120", "119.99", "订购价格大于征订价格的纪录" },
        { "a cent cheaper", "10", "10", "119.99", "120", "订购价格小于征订价格的纪录" },
        { "no yearly price of ours", "10", "10", "", "120", "订购价格小于征订价格的纪录" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbResult rows = oneRow({ "N-1", "N-1", "甲", "甲", "1", "2", QString::fromLatin1(c.ourPrice),
            QString::fromLatin1(c.theirPrice), QString::fromLatin1(c.ourYear), QString::fromLatin1(c.theirYear),
            QString(), "P1", "202501" });
        subTreatPriceRows(rows);
        ASSERT_EQ(rows.colCount, 12);
        EXPECT_EQ(rows.text(10, 0), QString::fromUtf8(c.group));
        // the key: the order line, the entry's values as written, a GUID of its own
        const QStringList key = rows.text(11, 0).split(u'|');
        ASSERT_EQ(key.size(), 6);
        EXPECT_EQ(key.mid(0, 5), (QStringList { "P1", "202501", "N-1", QString::fromLatin1(c.theirPrice),
                                     QString::fromLatin1(c.theirYear) }));
        EXPECT_EQ(key[5].size(), 32);
        EXPECT_EQ(rows.value(8, 0).toDouble(), QString::fromLatin1(c.ourYear).toDouble());
    }
    // two rows of one pair get keys of their own
    DbResult a = oneRow({ "N-1", "N-1", "", "", "", "", "1", "1", "1", "1", "", "P1", "202501" });
    // Copied before the first call, because subTreatPriceRows() rewrites its argument in place;
    // only the GUID can then tell the two keys apart.
    DbResult b = a;
    subTreatPriceRows(a);
    subTreatPriceRows(b);
    EXPECT_NE(a.text(11, 0), b.text(11, 0));
}

TEST(OrdCompareData, FrequenciesCompareByTheirNames)
{
    // The name table is a global, so the test swaps in its own and puts the old one back as its
    // last step.
    const DbResult saved = g_varPublFreq;
    // codes M and X share a name; Q has none of its own
    g_varPublFreq = DbResult();
    g_varPublFreq.rowCount = 2;
    g_varPublFreq.colCount = 2;
    g_varPublFreq.data = { { "publ_freq", "", "M", "X" }, { "publ_freq_name", "", "月刊", "月刊" } };
    struct Case
    {
        const char *ours, *theirs, *group, *shownTheirs;
    };
    // M and X match through their common name. Q is not in the table and stands for itself, so it
    // equals Q but not 月刊; an empty code is shown empty.
    const Case cases[] = {
        { "M", "M", "频率相同的纪录", "月刊" },
        { "M", "X", "频率相同的纪录", "月刊" },
        { "Q", "Q", "频率相同的纪录", "Q" },
        { "M", "Q", "频率不相同的纪录", "Q" },
        { "M", "", "频率不相同的纪录", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ours) + "/" + c.theirs);
        DbResult rows = oneRow({ "N-1", "N-1", "", "", "", "", QString::fromLatin1(c.ours),
            QString::fromLatin1(c.theirs), QString(), "P1", "202501" });
        subTreatFreqRows(rows);
        ASSERT_EQ(rows.colCount, 10);
        EXPECT_EQ(rows.text(8, 0), QString::fromUtf8(c.group));
        EXPECT_EQ(rows.text(7, 0), QString::fromUtf8(c.shownTheirs));
        const OrdCompKey k = udtFreqKeyOf(rows.text(9, 0));
        // Column 7 now holds the name, 月刊 for X, so the key is where the code X can still be read.
        EXPECT_EQ(k.freq, QString::fromLatin1(c.theirs)) << "the code, not its name";
        EXPECT_EQ(k.asordNo, QStringLiteral("N-1"));
    }
    g_varPublFreq = saved;
}

TEST(OrdCompareData, KeysReadBackTheirFieldsMissingOnesEmpty)
{
    struct Case
    {
        const char *key;
        double price, yearPrice;
        const char *no;
    };
    // The key is split at the bars: fields 0 to 2 name the line, 3 is the unit price, 4 the yearly
    // one. P1|202501|N-1|12|元 gives 12 and 0, as text that is no number reads as 0, and P1|202501
    // is too short to give even the number of the line.
    const Case cases[] = {
        { "P1|202501|N-1|10.50|120.00|ABC", 10.5, 120, "N-1" },
        { "P1|202501|N-1|0|120|ABC", 0, 120, "N-1" },
        { "P1|202501|N-1|12|", 12, 0, "N-1" },
        { "P1|202501|N-1|12|元", 12, 0, "N-1" },
        { "P1|202501", 0, 0, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const OrdCompKey k = udtPriceKeyOf(QString::fromUtf8(c.key));
        EXPECT_DOUBLE_EQ(k.price, c.price);
        EXPECT_DOUBLE_EQ(k.yearPrice, c.yearPrice);
        EXPECT_EQ(k.asordNo, QString::fromLatin1(c.no));
    }
}

TEST(OrdCompareData, SidesNamingTheSameCataloguesAreTheSame)
{
    struct Case
    {
        const char *name;
        OrdCompSide a, b;
        bool same;
    };
    // The third field, the year, counts only while the batch is empty: with 202501 on both sides,
    // no year and 2025 still name the same catalogue, while without a batch the same two years
    // differ. A different supplier or batch makes the sides differ.
    const Case cases[] = {
        { "everything open", {}, {}, true },
        { "one catalogue, years apart", { "P1", "202501", "" }, { "P1", "202501", "2025" }, true },
        { "two suppliers, one batch", { "P1", "202501", "" }, { "P2", "202501", "" }, false },
        { "one supplier, two batches", { "P1", "202501", "" }, { "P1", "202401", "" }, false },
        { "no batch, years apart", { "P1", "", "" }, { "P1", "", "2025" }, false },
        { "a batch against every batch", { "P1", "202501", "" }, { "P1", "", "" }, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(blnSameOrdCompSides(c.a, c.b), c.same) << c.name;
}

} // namespace
