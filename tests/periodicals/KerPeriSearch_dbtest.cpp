// The search of the core-periodicals window by order year, level, search condition and text:
// the order items it lists, its refusals and what it leaves of the grids.

#include "KerPeriTestData.h"

namespace {

using namespace keperitest;

class KerPeriSearch : public KerPeriDb
{
};

TEST_F(KerPeriSearch, TheYearLevelAndKeySelectTheListedOrderItemsThemselves)
{
    // The added title has 33 characters, so its last two lie beyond the 62 columns that the index
    // key keeps. Its level 4 comes after the levels of addCoreTitles, so the base data must be
    // read once more before the window opens.
    addCoreTitles();
    // a title whose index key is cut at the key width: 31 characters are 62 columns
    const QString longTitle = QString(31, QChar(0x6838)) + QStringLiteral("心刊");
    const QString recL = addLibrary({ longTitle, QStringLiteral("编辑部"), QStringLiteral("1234-5678") });
    addLevel(QStringLiteral("4"), QStringLiteral("长题名刊"));
    mark(QStringLiteral("4"), recL);
    addItems(recL, { { "P1", "202401", "L-1" } });
    reloadBaseData();
    openWindow();
    const QString eqk002 = LIB_MsgShownText(QStringLiteral("EQK002"));
    struct
    {
        const char *what, *year, *level, *condition, *text;
        // Rows are expected by batch, then distributor, then number: P1/202401/A-5 comes before
        // P2/202401/A-0, and both before P1/202402/A-1. An order item whose title has two levels
        // comes once for each, the lower level first.
        QStringList rows;
    } cases[] = {
        { "only a level: every ordered title of it, every year", "<不定>", "核心期刊", "刊名", "",
            { "A:P1/202301/A-5:核心期刊", "B:P1/202301/B-1:核心期刊", "A:P1/202401/A-5:核心期刊",
                "A:P2/202401/A-0:核心期刊", "C:P2/202401/A-5:核心期刊", "A:P1/202402/A-1:核心期刊" } },
        { "a year and a level", "2024", "重要期刊", "刊名", "",
            { "A:P1/202401/A-5:重要期刊", "A:P2/202401/A-0:重要期刊", "A:P1/202402/A-1:重要期刊" } },
        // A's number A-5 is ordered in 2023 and 2024: the year keeps the 2023 item only,
        // listed under each of A's levels
        { "a title of two years searched with one", "2023", "<不定>", "刊名", "中国图书馆",
            { "A:P1/202301/A-5:核心期刊", "A:P1/202301/A-5:重要期刊" } },
        // C has A's number at another distributor: found by the number, not by A's title
        { "A's title at the year and level", "2024", "核心期刊", "刊名", "中国图书馆学报",
            { "A:P1/202401/A-5:核心期刊", "A:P2/202401/A-0:核心期刊", "A:P1/202402/A-1:核心期刊" } },
        { "one number at two distributors", "2024", "核心期刊", "征订号", "a-5",
            { "A:P1/202401/A-5:核心期刊", "C:P2/202401/A-5:核心期刊" } },
        { "a serial barcode under the second condition", "2023", "核心期刊", "ISSN", "9771005180008",
            { "A:P1/202301/A-5:核心期刊" } },
        { "the ISSN itself", "2023", "核心期刊", "ISSN", "1005-1805", { "A:P1/202301/A-5:核心期刊" } },
        { "a number is matched exactly", "<不定>", "<不定>", "征订号", "A-", {} },
        { "a title of no core periodical", "<不定>", "<不定>", "刊名", "图书馆论坛", {} },
        { "a key wider than the index key is cut", "<不定>", "<不定>", "刊名", "",
            { "?:P1/202401/L-1:长题名刊" } },
    };
    // the long title typed with a tail that differs past the key width
    const QByteArray typedLong = (QString(31, QChar(0x6838)) + QStringLiteral("期刊杂志")).toUtf8();
    // The case keeps only a pointer, so typedLong must live until the loop ends. Index 9 is the
    // long-title case; a case inserted before it shifts the index.
    cases[9].text = typedLong.constData();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // One window serves all the cases and its lists keep their choice, so each case sets all
        // three, 不定 included.
        chooseTool("cmbTime", QString::fromUtf8(c.year));
        chooseTool("cmbLevel", QString::fromUtf8(c.level));
        chooseTool("cmbCondition", QString::fromUtf8(c.condition));
        searchFor(QString::fromUtf8(c.text));
        QStringList rows = foundRows();
        // letterOf knows only the records of addCoreTitles and returns "?" plus the number for
        // others. The number of the long title is cut off here so that the expected row can be
        // written as a constant.
        rows.replaceInStrings(QStringLiteral("?") + recL, QStringLiteral("?"));
        EXPECT_EQ(rows, c.rows);
        if (c.rows.isEmpty()) {
            EXPECT_EQ(boxes.texts(), QStringList { eqk002 });
            EXPECT_EQ(titles()->maxRows(), 0) << "no hits empty the titles";
            continue;
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        // The search starts from order items, so even a title without an order in some other year
        // can only be listed as ordered.
        for (int r = 1; r <= titles()->maxRows(); ++r)
            EXPECT_EQ(titles()->text(kKpOrdered, r), "1") << r;
        // A listing from the tree hides these columns, while a search must show them to tell
        // several items of one title apart. The loop relies on their column numbers being
        // consecutive.
        for (int col = kKpOrdYear; col <= kKpAsordNo; ++col)
            EXPECT_FALSE(titles()->colHidden(col)) << col;
        // the first hit's own order item
        EXPECT_EQ(orders()->text(kKoOrdYear, 1), titles()->text(kKpOrdYear, 1));
        // No title is clicked here: the search itself loads the order row of its first hit. Batch,
        // number and distributor are compared together because A-5 alone occurs in two batches and
        // at two distributors.
        EXPECT_EQ(orders()->text(kKoAsordNo, 1), titles()->text(kKpAsordNo, 1));
        EXPECT_EQ(orders()->text(kKoPubl, 1), titles()->text(kKpPublName, 1));
        EXPECT_TRUE(tool("cmdPrint")->isEnabled());
    }
}

TEST_F(KerPeriSearch, ASearchRefusedOrWithoutHitsLeavesWhatItShould)
{
    addCoreTitles();
    openWindow();
    chooseTool("cmbLevel", QStringLiteral("重要期刊"));
    searchFor(QString());
    // The third row is picked because a search loads the first hit by itself: if a later search
    // reloaded the order row, P2/202401/A-0 would be replaced.
    clickCell(titles(), kKpTitle, 3);
    const QStringList listed = foundRows();
    ASSERT_EQ(listed.size(), 4);
    ASSERT_EQ(orderRow(), "中图公司/202401/A-0");
    struct
    {
        const char *what, *level, *text, *message;
        bool titlesKept;
    } cases[] = {
        { "nothing typed or chosen", "<不定>", "", "EQK001", true },
        { "a key of stopwords only", "<不定>", "The Of", "EBM003", true },
        { "no hits", "重要期刊", "情报学报", "EQK002", false },
    };
    // The order of the cases matters: the first two compare the titles with the list made above,
    // and the last one empties it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        chooseTool("cmbLevel", QString::fromUtf8(c.level));
        // The count is taken after the level is chosen, so it covers the search alone. A refused
        // search must stop before it reaches the database.
        const qint64 statements = g_objOraDB->engineCalls();
        searchFor(QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QString::fromLatin1(c.message)) });
        if (c.titlesKept) {
            EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was read";
            EXPECT_EQ(foundRows(), listed);
        } else {
            EXPECT_EQ(titles()->maxRows(), 0);
        }
        EXPECT_EQ(orderRow(), "中图公司/202401/A-0") << "the order row stays";
        EXPECT_TRUE(tool("cmdPrint")->isEnabled()) << "printing keeps its state";
    }
}

// "%" in a typed title matches only itself.
TEST_F(KerPeriSearch, APercentSignInTheKeyIsNoWildcard)
{
    addCoreTitles();
    openWindow();
    // This search proves that the start of the title matches. Read as a wildcard, the "%" of the
    // next search would find the same eight rows again; taken literally it finds none.
    searchFor(QStringLiteral("中国"));
    ASSERT_EQ(titles()->maxRows(), 8) << "A's four items under each of its two levels";
    searchFor(QStringLiteral("中国%"));
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK002")) });
    EXPECT_EQ(titles()->maxRows(), 0);
}

} // namespace
