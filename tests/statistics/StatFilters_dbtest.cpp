// The filters of the yearly statistics on both engines: which titles each document-type,
// language and distributor choice lets through in all three statistics, the statistics
// publisher list and its look-ups, the year list, and the loading of a stored template.

#include "StatTestData.h"

#include "statistics/StatFilterBoxes.h"
#include "statistics/StatLocaData.h"
#include "statistics/StatSortData.h"

#include <QComboBox>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace stattest;

// Fixture of the filter tests. A test that needs data calls addYear() itself, so the test of the
// empty year list can run without any order catalogue.
class StatFilters : public StatDb
{
protected:
    // The entries are positions in the filter lists: 0 is no restriction, 1 and 2 are the fixed
    // entries, and from 3 on they point into the extra codes loaded here. Language entry 5 is
    // therefore the third extra language. The code lists must be filled even for entries below 3,
    // as they belong to the choice; the names are dropped.
    StatChoice choiceOf(int doc, int lang, const QString &publ = QString())
    {
        StatChoice c;
        c.year = QStringLiteral("2023");
        c.publCode = publ;
        QStringList names;
        LIB_StatExtraDocTypes(c.docTypeCodes, names);
        LIB_StatExtraLanguages(c.langCodes, names);
        c.docTypeEntry = doc;
        c.langEntry = lang;
        return c;
    }
};

// the copies of each record's 2023 fund lines (and, alike, of its places)
const QHash<QString, int> kCopiesOf { { QStringLiteral("中文刊甲"), 3 }, { QStringLiteral("西文刊乙"), 1 },
    { QStringLiteral("日文报丙"), 3 }, { QStringLiteral("无语种刊"), 1 }, { QStringLiteral("俄文刊戊"), 4 } };

TEST_F(StatFilters, EachChoiceLetsTheSameTitlesThroughInEveryStatistic)
{
    addYear();
    // Each case gives the titles that must pass, and the expected copies follow from them through
    // kCopiesOf. Without a restriction that is 3+1+3+1+4 = 12, for distributor P1 3+1+4 = 8, and
    // for P1 with language entry 2 it is 1+4 = 5.
    const struct
    {
        const char *name;
        int doc, lang;
        const char *publ;
        QStringList titles;
    } cases[] = {
        { "no restriction", 0, 0, "", { "中文刊甲", "西文刊乙", "日文报丙", "无语种刊", "俄文刊戊" } },
        { "document type entry 1", 1, 0, "", { "中文刊甲", "无语种刊" } },
        { "document type entry 2", 2, 0, "", { "西文刊乙", "日文报丙" } },
        { "the second extra document type", 4, 0, "", { "日文报丙" } },
        { "the first extra document type", 3, 0, "", { "西文刊乙" } },
        { "language entry 1", 0, 1, "", { "中文刊甲" } },
        { "language entry 2", 0, 2, "", { "西文刊乙", "日文报丙", "俄文刊戊" } },
        { "a further language", 0, 3, "", { "西文刊乙" } },
        { "a further language kept in lower case", 0, 5, "", { "俄文刊戊" } },
        { "a distributor", 0, 0, "P1", { "中文刊甲", "西文刊乙", "俄文刊戊" } },
        { "the other distributor of that name", 0, 0, "P3", { "无语种刊" } },
        { "distributor and language together", 0, 2, "P1", { "西文刊乙", "俄文刊戊" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StatChoice choice = choiceOf(c.doc, c.lang, QString::fromLatin1(c.publ));
        // Compared as sets, because a title has several lines when it goes to several subscribers
        // or places.
        const QSet<QString> want(c.titles.begin(), c.titles.end());
        int wantCopies = 0;
        for (const QString &t : c.titles)
            wantCopies += kCopiesOf.value(t);

        // The statistic by class number is checked by its titles alone, read from column 1; the
        // copies are compared in the two other statistics below.
        DbTexts byClass;
        ASSERT_EQ(intSelectLinesByClassNo(choice, byClass), 0) << g_strErrDesc.toStdString();
        QSet<QString> got;
        for (int r = 0; r < byClass.rows; ++r)
            got << byClass.columns[1].text(r).toString();
        EXPECT_EQ(got, want) << "by class number";

        // One expected sum serves both passes, since a title's fund lines and its places add up to
        // the same copies.
        for (const bool bySubscriber : { true, false }) {
            StatLocaRows rows;
            ASSERT_EQ(intSelectStatLocaRows(choice, QString(), bySubscriber, rows), 0)
                << g_strErrDesc.toStdString();
            QSet<QString> titles;
            qint64 copies = 0;
            for (const StatLocaRow &row : rows.rows) {
                titles << row.title.toString();
                copies += row.copies;
            }
            EXPECT_EQ(titles, want) << (bySubscriber ? "list by subscriber" : "list by place");
            EXPECT_EQ(copies, wantCopies) << (bySubscriber ? "list by subscriber" : "list by place");

            // The totals carry no titles to compare, so a title wrongly let through or held back
            // shows here as a different sum of copies.
            QList<StatTotalRow> totals;
            ASSERT_EQ(intSelectStatTotals(choice, bySubscriber, totals), 0) << g_strErrDesc.toStdString();
            qint64 total = 0;
            for (const StatTotalRow &t : totals)
                total += t.copies;
            EXPECT_EQ(total, wantCopies) << (bySubscriber ? "totals by subscriber" : "totals by place");
        }
    }
}

// The groups of the order list against the engine's own grouping of the same lines: one row a
// publisher, number, record and subscriber or place, in the engine's order of those keys
// ("a001" after "A004"), with the summed copies and cents and the least of its batches'
// price, formatted number and frequency, a missing one left out (A002's second batch has no
// formatted number, a lower price and another frequency).
TEST_F(StatFilters, TheOrderListsGroupsAreTheEnginesGroupsInItsOrder)
{
    addYear();
    // A second batch of a number that addYear() already ordered, with the same subscriber and
    // place, so both batches fall into one group. Its amount is 2 copies at 19.75, that is 39.5.
    addItem("P1", "202302", "A002", "R2", "27.1", 19.75, QString(), "a");
    addSubscriber("P1", "202302", "A002", "L2", 2);
    addFund("P1", "202302", "A002", "L2", "ZF1", 2, 39.5);
    addDist("P1", "202302", "A002", "L2", "D1", 2);
    // The lower-case number tells the sort orders apart: a comparison that ignores case would put
    // "a001" before "A004".
    addItem("P1", "202301", "a001", "R3", "5", 1.05, "a-0001", "m");
    addSubscriber("P1", "202301", "a001", "L1", 1);
    addFund("P1", "202301", "a001", "L1", "ZF2", 1, 1.05);
    addDist("P1", "202301", "a001", "L1", "D2", 1);
    for (const bool bySubscriber : { true, false }) {
        SCOPED_TRACE(bySubscriber ? "by subscriber" : "by place");
        // The piece ends in WHERE because the query text goes on directly with the join conditions
        // after %4.
        const QString lines = bySubscriber
            ? QStringLiteral("m_peri_sub_fund_out o, m_peri_ord_detl p WHERE")
            : QStringLiteral("m_peri_ord_dist_lst o, m_peri_ord_detl p WHERE");
        const QString place = bySubscriber ? QStringLiteral("o.location") : QStringLiteral("o.dist_loca");
        // The amount is built differently in the two passes. By subscriber the amounts of the fund
        // lines are rounded to cents and summed; by place there is no amount, so the group's least
        // price in cents is multiplied by its summed copies. The year is cut from the front of the
        // batch, so "202301" and "202302" both count as 2023.
        const QStringList engine = rowsOf(
            QStringLiteral("SELECT p.publ_code, p.asord_no, p.marc_rec_no, %1, sum(%2), %3, "
                           "min(p.peri_total_price), min(p.fmt_asord_no), min(p.publ_freq) FROM %4 "
                           "p.publ_code=o.publ_code AND p.peri_ord_year=o.peri_ord_year AND "
                           "p.asord_no=o.asord_no AND substr(p.peri_ord_year,1,4)='2023' "
                           "GROUP BY p.publ_code, p.asord_no, p.marc_rec_no, %1 ORDER BY 1, 2, 3, 4")
                .arg(place, bySubscriber ? QStringLiteral("o.sub_qty") : QStringLiteral("o.dist_qty"),
                    bySubscriber ? QStringLiteral("sum(round(o.sub_amt*100))")
                                 : QStringLiteral("min(round(p.peri_total_price*100))*sum(o.dist_qty)"),
                    lines));
        QStringList want;
        for (const QString &e : engine) {
            const QStringList c = e.split(u'|');
            // Sums are read as numbers before they are written again, so the way an engine prints
            // them makes no difference. The price goes through LIB_ToCents, since the list holds
            // cents.
            want << QStringList { c[0], c[1], c[2], c[3], QString::number(qint64(c[4].toDouble())),
                QString::number(std::llround(c[5].toDouble())), QString::number(LIB_ToCents(c[6])), c[7], c[8] }
                        .join(u'|');
        }
        StatLocaRows list;
        ASSERT_EQ(intSelectStatLocaRows(choiceOf(0, 0), QString(), bySubscriber, list), 0)
            << g_strErrDesc.toStdString();
        const std::vector<StatLocaRow> &rows = list.rows;
        QStringList got;
        for (const StatLocaRow &r : rows)
            got << QStringList { r.publCode.toString(), r.asordNo.toString(), r.marcRecNo.toString(),
                r.place.toString(), QString::number(r.copies), QString::number(r.amount),
                QString::number(r.price), r.fmtAsordNo.toString(), r.publFreq.toString() }
                       .join(u'|');
        // Compared as lists, so a wrong order of the groups fails as well as a wrong figure.
        EXPECT_EQ(got, want);
        // the batches' least, NULL left out
        const QString a002Place = bySubscriber ? QStringLiteral("L2") : QStringLiteral("D1");
        const auto a002 = std::find_if(rows.begin(), rows.end(),
            [&](const StatLocaRow &r) { return r.asordNo == u"A002" && r.place == a002Place; });
        ASSERT_NE(a002, rows.end());
        // The second batch's 19.75 is the lower price, while the formatted number checked next can
        // come from the first batch alone.
        EXPECT_EQ(a002->price, 1975);
        EXPECT_EQ(a002->fmtAsordNo.toString(), QStringLiteral("A-0002"));
        EXPECT_EQ(a002->publFreq.toString(), QStringLiteral("a"));
    }
}

TEST_F(StatFilters, TheListsOfferTheirFixedAndExtraEntries)
{
    addYear();
    QComboBox year, publ, doc, lang;
    StatFilterBoxes boxes;
    boxes.cmbYear = &year;
    boxes.cmbPubl = &publ;
    boxes.cmbDocType = &doc;
    boxes.cmbLanguage = &lang;
    // The years come newest first and the first one is selected.
    ASSERT_TRUE(boxes.subFillYearList());
    EXPECT_EQ(year.count(), 2);
    EXPECT_EQ(year.itemText(0), QStringLiteral("2023"));
    EXPECT_EQ(year.itemText(1), QStringLiteral("2022"));
    EXPECT_EQ(year.currentIndex(), 0);
    ASSERT_TRUE(boxes.subFillPublList());
    // The entry for no restriction and the three distributors. Entries 1 and 3 bear the same name,
    // so the name cannot tell which one was chosen.
    ASSERT_EQ(publ.count(), 4);
    EXPECT_EQ(publ.itemText(0), kStatAny);
    EXPECT_EQ(publ.itemText(1), QStringLiteral("邮局"));
    EXPECT_EQ(publ.itemText(3), QStringLiteral("邮局"));
    publ.setCurrentIndex(3);
    EXPECT_EQ(boxes.publCode(), QStringLiteral("P3")); // by the entry, not by its name
    publ.setCurrentIndex(0);
    EXPECT_TRUE(boxes.publCode().isEmpty());
    boxes.subFillDocLangList();
    QStringList docs, langs;
    for (int i = 0; i < doc.count(); ++i)
        docs << doc.itemText(i);
    for (int i = 0; i < lang.count(); ++i)
        langs << lang.itemText(i);
    // The entry for no restriction comes first, then the two fixed ones, then the extra ones,
    // which are indented by three spaces instead of one.
    EXPECT_EQ(docs, (QStringList { "<不定>", " 中文期刊", " 其他", "   西文期刊", "   报纸" }));
    EXPECT_EQ(langs, (QStringList { "<不定>", " 中文", " 西文", "   英文", "   日文", "   俄文" }));
    // The code lists hold the extra entries alone, so an entry's code is at its position less 3:
    // document type entry 4 is at index 1, "13".
    EXPECT_EQ(boxes.m_colDocType, (QStringList { "12", "13" }));
    EXPECT_EQ(boxes.m_colLang, (QStringList { "ENG", "JPN", "rus" }));
}

TEST_F(StatFilters, WithoutOrderCataloguesTheYearListIsEmpty)
{
    QComboBox year;
    // An entry left from before must be cleared even when there is no year to put in its place,
    // and the call still succeeds.
    year.addItem(QStringLiteral("旧"));
    ASSERT_TRUE(LIB_FillStatYears(&year));
    EXPECT_EQ(year.count(), 0);
    EXPECT_EQ(year.currentIndex(), -1);
}

TEST_F(StatFilters, LookUpsGiveTheFirstMatchOrTheArgument)
{
    addYear();
    // The list is global, so it is emptied first; otherwise rows loaded earlier could hide that
    // selector "0" loads nothing.
    g_varStatPubl = DbResult {};
    ASSERT_EQ(intLoadPublList(QStringLiteral("0")), 0);
    EXPECT_EQ(g_varStatPubl.rowCount, 0); // another selector loads nothing
    ASSERT_EQ(intLoadPublList(QStringLiteral("-1")), 0);
    EXPECT_EQ(g_varStatPubl.rowCount, 3);
    // P1 and P3 share this name, and the first in the list wins.
    EXPECT_EQ(strGetTJPublCode(QStringLiteral("邮局")), QStringLiteral("P1"));
    EXPECT_EQ(strGetTJPublCode(QStringLiteral("无此商")), QStringLiteral("无此商"));
    EXPECT_EQ(strGetTJPublName(QStringLiteral("P2")), QStringLiteral("图书进出口"));
    EXPECT_EQ(strGetTJPublName(QStringLiteral("P9")), QStringLiteral("P9"));
    EXPECT_EQ(strGetTJFreqName(QStringLiteral("w")), QStringLiteral("周刊"));
    EXPECT_EQ(strGetTJFreqName(QStringLiteral("q")), QStringLiteral("q"));
}

TEST_F(StatFilters, AStoredTemplateLoadsItsRowsInUseByCodeLength)
{
    // The rows are stored out of order on purpose. Sorted as plain texts the codes would come as
    // 1, 10, 2; by length first they come as 1, 2, 10. Row 3 is stored with state "0" and must be
    // left out.
    addTemplate(QStringLiteral("S1"), QStringLiteral("模板一"));
    addTemplateRow(QStringLiteral("S1"), QStringLiteral("10"), QStringLiteral("十"));
    addTemplateRow(QStringLiteral("S1"), QStringLiteral("2"), QStringLiteral("二"));
    addTemplateRow(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("一"));
    addTemplateRow(QStringLiteral("S1"), QStringLiteral("3"), QStringLiteral("停用"), QStringLiteral("0"));
    addRange(QStringLiteral("S1"), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("C"));
    addRange(QStringLiteral("S1"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("B"));
    addRange(QStringLiteral("S1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"));
    ASSERT_EQ(intLoadStatTypeDetl(QStringLiteral("S1")), 0);
    QStringList codes, ranges;
    for (int r = 0; r < g_varStatTypeDetl.rowCount; ++r)
        codes << g_varStatTypeDetl.text(0, r);
    for (int r = 0; r < g_varStatClsComp.rowCount; ++r)
        ranges << g_varStatClsComp.text(0, r) + u':' + g_varStatClsComp.text(2, r);
    EXPECT_EQ(codes, (QStringList { "1", "2", "10" }));
    EXPECT_EQ(ranges, (QStringList { "1:A", "3:B", "10:C" })); // every range, its row in use or not
    // The result is the row's position in the loaded template, counted from 1, not its code: "C1"
    // falls in the range of code 10, which is the third row. "B1" falls in the range of code 3,
    // which is not among the loaded rows, so the answer is -1.
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("C1")), 3);
    EXPECT_EQ(intGetTemplateRow(QStringLiteral("1"), QStringLiteral("B1")), -1);
}

} // namespace
