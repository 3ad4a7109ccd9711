// The handover search as one query: its conditions, its groups and the texts of its rows;
// the slips' titles read from the title index.

#include "HandoverTestData.h"

#include <functional>

namespace {

using namespace handovertest;

// Stores issues and copies for a Chinese title at D1 and D2 and a Western one at D1 only, then
// compares the rows found with complete expected lists, order included. Most tests go through
// found, which runs enmSearchTrans, turns each result row into a grid row and joins six of its
// cells into one line. The last three tests look at the query plan instead: they put EXPLAIN QUERY
// PLAN before the SQL text that the program builds and check which index is used. They skip
// themselves on PostgreSQL.
class HandoverSearch : public HandoverDb
{
protected:
    void SetUp() override
    {
        HandoverDb::SetUp();
        chinese.no = QStringLiteral("A1");
        chinese.title = QStringLiteral("现刊甲");
        chinese.issn = QStringLiteral("1111-1111");
        chinese.subscribers = { { QStringLiteral("L1"), 2,
            { { QStringLiteral("D1"), QStringLiteral("K-1") },
                { QStringLiteral("D2"), QStringLiteral("R-2") } } } };
        chineseRec = addSentTitle(chinese);
        // Taken over from the Chinese title, so both share the order year and whatever else is not
        // overwritten below.
        western = chinese;
        western.no = QStringLiteral("B2");
        western.title = QStringLiteral("Western Review");
        western.issn = QStringLiteral("2222-2222");
        western.subscribers
            = { { QStringLiteral("L1"), 1, { { QStringLiteral("D1"), QStringLiteral("K-9") } } } };
        westernRec = addSentTitle(western);
        // The searches by language depend on lang_code, so it is set directly here for both
        // records.
        exec(QStringLiteral("update marc set lang_code='chi' where marc_rec_no='%1'").arg(chineseRec));
        exec(QStringLiteral("update marc set lang_code='eng' where marc_rec_no='%1'").arg(westernRec));
    }

    // "title|cover|copies|place|conn_date|chk_date" of each row found.
    static QStringList found(const TransSearchArgs &args)
    {
        DbResult rows;
        const TransSearchStatus status = enmSearchTrans(args, rows);
        // NothingFound is a proper answer and gives an empty list. Any other status, such as a
        // missing condition or a failed query, is reported here, so it cannot pass for a search
        // without rows.
        EXPECT_TRUE(status == TransSearchStatus::Found || status == TransSearchStatus::NothingFound)
            << g_strErrDesc.toStdString();
        QStringList out;
        for (int r = 0; r < rows.rowCount; ++r) {
            const QStringList g = LIB_TransGridRow(rows, r);
            out << QStringList { g[kTransTitle], g[kTransCover], g[kTransCopies], g[kTransDisLoca],
                g[kTransConnDate], g[kTransChkDate] }
                       .join(u'|');
        }
        return out;
    }

    // One list at one place. An empty place leaves the place open, and the search then needs
    // another condition, such as the year.
    static TransSearchArgs atPlace(const QString &place, int tab = kTransWaiting)
    {
        TransSearchArgs a;
        a.Tab = tab;
        a.DisLocation = place;
        return a;
    }

    checkintest::Title chinese, western;
    QString chineseRec, westernRec;
};

TEST_F(HandoverSearch, TheWholeEndDayOfTheCheckInRangeCounts)
{
    // The four copies stand at the edges of the range: the first second of 1 March and 23:30 on 10
    // March are in, the last second of February and one second past midnight on 11 March are out.
    // An end compared as the bare text 2024-03-10 would lose the copy of 23:30.
    const QString id = addIssue(chinese, QStringLiteral("3"), QStringLiteral("7"));
    addCopies(id,
        { copyOf(1, "0", "2024-03-01 00:00:00"), copyOf(2, "0", "2024-03-10 23:30:00"),
            copyOf(3, "0", "2024-03-11 00:00:01"), copyOf(4, "0", "2024-02-29 23:59:59") });
    TransSearchArgs a = atPlace(QStringLiteral("D1"));
    a.LimitChkDate = true;
    a.ChkFrom = QStringLiteral("2024-03-01");
    a.ChkTo = QStringLiteral("2024-03-10");
    EXPECT_EQ(found(a),
        (QStringList {
            "现刊甲|3卷7期|1|D1||2024-03-01 00:00:00", "现刊甲|3卷7期|1|D1||2024-03-10 23:30:00" }));
    // The two dates stay filled in but do not count without the flag. The four copies have four
    // different check-in times, so they make four rows and not one row of four copies.
    a.LimitChkDate = false;
    EXPECT_EQ(found(a).size(), 4);
}

TEST_F(HandoverSearch, VolumeAndIssueTextsOfTheRowsFound)
{
    addCopies(addIssue(chinese, QStringLiteral("12"), QStringLiteral("5")), { copyOf(1) });
    // An issue without a volume and, below, a volume without an issue show only the part that they
    // have: "6期" and "13卷".
    addCopies(addIssue(chinese, QString(), QStringLiteral("6")), { copyOf(1) });
    addCopies(addIssue(chinese, QStringLiteral("13"), QString()), { copyOf(1) });
    QStringList covers;
    for (const QString &row : found(atPlace(QStringLiteral("D1"))))
        covers << row.section(u'|', 1, 1);
    EXPECT_EQ(covers, (QStringList { "12卷5期", "6期", "13卷" }));
}

TEST_F(HandoverSearch, TwoHandoversOfAnIssueOnTwoDaysGiveTwoRows)
{
    // Copies 2 and 3 were handed over on the same day and become one row of 2 copies; copy 1 has a
    // day of its own. Copy 4 still waits, so it stays out of the handed-over list and is the only
    // one in the waiting list.
    const QString id = addIssue(chinese, QStringLiteral("1"), QStringLiteral("2"));
    addCopies(id,
        { copyOf(1, "1", "2024-03-01 10:00:00", "2024-03-02"),
            copyOf(2, "1", "2024-03-01 10:00:00", "2024-03-03"),
            copyOf(3, "1", "2024-03-01 10:00:00", "2024-03-03"), copyOf(4, "0", "2024-03-01 10:00:00") });
    const TransSearchArgs handed = atPlace(QStringLiteral("D1"), kTransHanded);
    EXPECT_EQ(found(handed),
        (QStringList { "现刊甲|1卷2期|1|D1|2024-03-02|2024-03-01 10:00:00",
            "现刊甲|1卷2期|2|D1|2024-03-03|2024-03-01 10:00:00" }));
    TransSearchArgs oneDay = handed;
    oneDay.LimitConnDate = true;
    oneDay.ConnDate = QStringLiteral("2024-03-03");
    EXPECT_EQ(found(oneDay).size(), 1);
    TransSearchArgs range = handed;
    range.LimitConnDate = true;
    // ConnDate is left empty here, so the range applies. Its last day counts: the handover of 2
    // March is found, the one of 3 March is not.
    range.ConnFrom = QStringLiteral("2024-03-01");
    range.ConnTo = QStringLiteral("2024-03-02");
    EXPECT_EQ(found(range), QStringList { "现刊甲|1卷2期|1|D1|2024-03-02|2024-03-01 10:00:00" });
    EXPECT_EQ(
        found(atPlace(QStringLiteral("D1"))), QStringList { "现刊甲|1卷2期|1|D1||2024-03-01 10:00:00" });
}

TEST_F(HandoverSearch, ListsAndSearchPathsNarrowTheRows)
{
    const QString a = addIssue(chinese, QStringLiteral("1"), QStringLiteral("1"));
    addCopies(a,
        { copyOf(1, "0", "2024-03-01 10:00:00", "", "D1"), copyOf(1, "0", "2024-03-01 10:00:00", "", "D2") });
    const QString b = addIssue(western, QStringLiteral("8"), QStringLiteral("2"));
    // Only the worker is changed from the helper's usual copy, so this is the copy that W02 has to
    // find.
    Copy byOther = copyOf(1);
    byOther.worker = QStringLiteral("W02");
    addCopies(b, { byOther });
    struct Case
    {
        const char *what;
        // Applied to fresh default arguments, so each case states its own condition and nothing
        // carries over from the case before.
        std::function<void(TransSearchArgs &)> set;
        // One title for each row found, so the Chinese title, with copies at two places, can
        // appear twice.
        QStringList titles;
    };
    const QList<Case> cases {
        { "the place", [](TransSearchArgs &s) { s.DisLocation = QStringLiteral("D2"); }, { "现刊甲" } },
        { "the worker", [](TransSearchArgs &s) { s.WkrNo = QStringLiteral("W02"); }, { "Western Review" } },
        { "Chinese", [](TransSearchArgs &s) { s.Lang = TransLang::Chinese; }, { "现刊甲", "现刊甲" } },
        { "western", [](TransSearchArgs &s) { s.Lang = TransLang::Western; }, { "Western Review" } },
        { "one language",
            [](TransSearchArgs &s) {
                // With TransLang::Code the language is the one named in LangCode; Chinese and
                // Western are searched without a code.
                s.Lang = TransLang::Code;
                s.LangCode = QStringLiteral("eng");
            },
            { "Western Review" } },
        { "the year", [](TransSearchArgs &s) { s.Year = QStringLiteral("2024"); },
            { "现刊甲", "Western Review", "现刊甲" } },
        { "another year", [](TransSearchArgs &s) { s.Year = QStringLiteral("2023"); }, {} },
        { "a title begun",
            [](TransSearchArgs &s) {
                s.Option = 0;
                // Neither the blanks around the text nor its small letters matter: it still finds
                // Western Review, which begins with it.
                s.Content = QStringLiteral(" western ");
            },
            { "Western Review" } },
        { "the ISSN",
            [](TransSearchArgs &s) {
                s.Option = 1;
                s.Content = QStringLiteral("1111-1111");
            },
            { "现刊甲", "现刊甲" } },
        { "the subscription number",
            [](TransSearchArgs &s) {
                s.Option = 2;
                s.Content = QStringLiteral("b2");
            },
            { "Western Review" } },
        { "the shelf label of the row's own place",
            [](TransSearchArgs &s) {
                // One issue has copies at both places, yet only the row at D2 comes back, because
                // its label is R-2 and that of D1 is K-1. A label matched by title alone would
                // bring both rows.
                s.Option = 3;
                s.Content = QStringLiteral("r-2");
            },
            { "现刊甲" } },
    };
    for (const Case &c : cases) {
        TransSearchArgs s;
        c.set(s);
        QStringList titles;
        for (const QString &row : found(s))
            titles << row.section(u'|', 0, 0);
        EXPECT_EQ(titles, c.titles) << c.what;
    }
}

// The year is the beginning of the batch, taken literally: a "%" or "_" in it matches only
// itself, alone and beside a place.
TEST_F(HandoverSearch, TheYearSelectsTheBatchesThatBeginWithItLiterally)
{
    // A third title with a batch of the year before, so that "2023", "2024" and the shared
    // beginning "202" each select a different set.
    checkintest::Title older = western;
    older.no = QStringLiteral("C3");
    older.title = QStringLiteral("旧刊丙");
    older.year = QStringLiteral("202301");
    addSentTitle(older);
    addCopies(addIssue(chinese, QStringLiteral("1"), QStringLiteral("1")),
        { copyOf(1), copyOf(1, "0", "2024-03-01 10:00:00", "", "D2") });
    addCopies(addIssue(western, QStringLiteral("8"), QStringLiteral("2")), { copyOf(1) });
    addCopies(addIssue(older, QStringLiteral("7"), QStringLiteral("3")), { copyOf(1) });
    struct Case
    {
        const char *year;
        const char *place; // empty: every place
        QStringList rows; // "title|place"
    };
    // The last four cases would find rows if the signs worked as wildcards: "20%" would match
    // every batch, "202_01" both 202301 and 202401, and "2_23" would match 202301. "2024011" is
    // one character longer than the batch 202401, so no batch begins with it.
    const Case cases[] = {
        { "2024", "", { "现刊甲|D1", "Western Review|D1", "现刊甲|D2" } },
        { "2024", "D1", { "现刊甲|D1", "Western Review|D1" } },
        { "2023", "", { "旧刊丙|D1" } },
        { "202401", "", { "现刊甲|D1", "Western Review|D1", "现刊甲|D2" } },
        { "202", "D1", { "旧刊丙|D1", "现刊甲|D1", "Western Review|D1" } },
        { "2024011", "", {} },
        { "20%", "", {} },
        { "20%", "D1", {} },
        { "202_01", "", {} },
        { "2_23", "D1", {} },
    };
    for (const Case &c : cases) {
        TransSearchArgs s = atPlace(QString::fromUtf8(c.place));
        s.Year = QString::fromUtf8(c.year);
        QStringList rows;
        for (const QString &row : found(s))
            rows << row.section(u'|', 0, 0) + u'|' + row.section(u'|', 3, 3);
        EXPECT_EQ(rows, c.rows) << c.year << " at " << c.place;
    }
}

TEST_F(HandoverSearch, TheShelfLabelPathFollowsElevenConfiguredPaths)
{
    // Entries 0 to 2 are left as they are and 3 to 10 are added, which makes eleven paths. The
    // shelf label takes the option number after the last path, so it is 11 here, where the cases
    // of ListsAndSearchPathsNarrowTheRows use 3.
    for (int i = 3; i < 11; ++i)
        g_udtChkSearchPath[i] = { QStringLiteral("0%1").arg(i), QStringLiteral("途径%1").arg(i), 0 };
    g_intChkSearchPathCnt = 11;
    addCopies(addIssue(chinese, QStringLiteral("1"), QStringLiteral("1")), { copyOf(1) });
    TransSearchArgs s;
    s.Option = 11;
    s.Content = QStringLiteral("k-1");
    EXPECT_EQ(found(s).size(), 1);
    // A label that the copy's place does not have finds nothing, which shows that option 11 does
    // filter and is not passed over as an unknown number.
    s.Content = QStringLiteral("k-2");
    EXPECT_TRUE(found(s).isEmpty());
}

TEST_F(HandoverSearch, SlipsCarryTheIndexedTitleOrTheGridsTitleAndThePlacesLabel)
{
    // Without its title rows in the index the western record has only the grid's title to fall
    // back on.
    exec(QStringLiteral("delete from marc_idx where marc_rec_no='%1' and marc_idx_grp='02'").arg(westernRec));
    DbResult idx;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("select marc_idx_cont from marc_idx where marc_rec_no='%1' and "
                                           "marc_idx_grp='02' and marc_data_code='200a'")
                                .arg(chineseRec),
                  idx),
        0);
    ASSERT_GE(idx.rowCount, 1) << "the record has no title index row";
    // Columns are addressed by number up to kTransColCount, so a row needs one cell more than
    // that.
    QStringList first(kTransColCount + 1), second(kTransColCount + 1);
    first[kTransMarcNo] = chineseRec;
    // Made different from the indexed title, so the slip shows which of the two was used.
    first[kTransTitle] = QStringLiteral("现刊甲（显示）");
    first[kTransLabel] = QStringLiteral("K-1");
    second[kTransMarcNo] = westernRec;
    second[kTransTitle] = QStringLiteral("Western Review");
    QList<QStringList> slips;
    // The first row is passed twice on purpose: slips follow the rows one for one and in their
    // order, and a record that comes again gets its slip again.
    ASSERT_EQ(intTransSlips({ first, second, first }, slips), 0) << g_strErrDesc.toStdString();
    ASSERT_EQ(slips.size(), 3);
    EXPECT_EQ(slips[0][0], idx.text(0, 0));
    EXPECT_EQ(slips[0][1], QStringLiteral("K-1"));
    EXPECT_EQ(slips[1][0], QStringLiteral("Western Review"));
    // A row without a shelf label still gives a slip, with an empty second text.
    EXPECT_EQ(slips[1][1], QString());
    EXPECT_EQ(slips[2], slips[0]);
}

// A place and a year, as the window searches: SQLite reads the place's copies by their index
// first. A year that SQLite read as a range of year batches had it read every issue of the
// year again for each place row, minutes on a library's year.
TEST_F(HandoverSearch, APlaceAndYearAreReadFromThePlacesCopiesFirst)
{
    if (onPostgres())
        GTEST_SKIP() << "the plan is SQLite's; PostgreSQL plans by its statistics";
    TransSearchArgs args = atPlace(QStringLiteral("D1"));
    args.Year = QStringLiteral("2024");
    // SQLite only describes its steps for this statement and does not run the search, so no copies
    // have to be stored first.
    QString sql = QStringLiteral("EXPLAIN QUERY PLAN ") + LIB_TransSearchSql(args, QString());
    DbResult plan;
    ASSERT_EQ(LIB_DB_SelectEx(sql, plan), 0) << qPrintable(g_strErrDesc);
    ASSERT_GT(plan.rowCount, 0);
    const int detail = plan.column(QStringLiteral("detail"));
    ASSERT_GE(detail, 0);
    // The first step is the outer loop of the search. It has to be an index lookup on the copies,
    // which the SQL calls i; were the issues read first, the place could narrow nothing until
    // later.
    EXPECT_TRUE(plan.text(detail, 0).startsWith(QStringLiteral("SEARCH i USING INDEX")))
        << qPrintable(plan.text(detail, 0));
    // In a plan ">?" marks a range on an index column, "=?" an equality. None of the later steps
    // may reach the order year by a range.
    for (int r = 1; r < plan.rowCount; ++r)
        EXPECT_FALSE(plan.text(detail, r).contains(QStringLiteral("peri_ord_year>?")))
            << qPrintable(plan.text(detail, r));
}

// A search of the copies in one state goes as far into an index of the state as its conditions
// reach: a place with a day or a range of handover dates, or a day or range alone, is looked up,
// not read through (the handover date and the place stand in those indexes so that a handover
// writes its entries together).
TEST_F(HandoverSearch, TheCopiesOfAStateAreLookedUpByPlaceAndHandoverDate)
{
    if (onPostgres())
        GTEST_SKIP() << "the plan is SQLite's; PostgreSQL plans by its statistics";
    enum class Dates { None, One, Range };
    struct Case
    {
        const char *name;
        int tab;
        const char *place;
        Dates dates;
        const char *search; // the plan's first step
    };
    // An index lookup can use leading columns by equality and then one more by range. A place with
    // a range of dates therefore fits (dis_location, item_stat, conn_date), where the date comes
    // last; in (item_stat, conn_date, dis_location) the range would end the lookup before the
    // place. With a single day all three are equalities, and the second index serves in full.
    // Without a place only the second index begins with a column that the search has.
    const Case cases[] = {
        { "waiting at a place", kTransWaiting, "D1", Dates::None,
            "SEARCH i USING INDEX idx_m_peri_item_place_stat (dis_location=? AND item_stat=?)" },
        { "handed over at a place", kTransHanded, "D1", Dates::None,
            "SEARCH i USING INDEX idx_m_peri_item_place_stat (dis_location=? AND item_stat=?)" },
        { "handed over at a place on a day", kTransHanded, "D1", Dates::One,
            "SEARCH i USING INDEX idx_m_peri_item_stat_conn (item_stat=? AND conn_date=? AND "
            "dis_location=?)" },
        { "handed over at a place within dates", kTransHanded, "D1", Dates::Range,
            "SEARCH i USING INDEX idx_m_peri_item_place_stat (dis_location=? AND item_stat=? AND conn_date>? "
            "AND conn_date<?)" },
        { "handed over anywhere on a day", kTransHanded, "", Dates::One,
            "SEARCH i USING INDEX idx_m_peri_item_stat_conn (item_stat=? AND conn_date=?)" },
        { "handed over anywhere within dates", kTransHanded, "", Dates::Range,
            "SEARCH i USING INDEX idx_m_peri_item_stat_conn (item_stat=? AND conn_date>? AND conn_date<?)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransSearchArgs args = atPlace(QString::fromUtf8(c.place), c.tab);
        args.Year = QStringLiteral("2024");
        // Says whether the dates count at all; with Dates::None the range filled in below has no
        // effect.
        args.LimitConnDate = c.dates != Dates::None;
        if (c.dates == Dates::One)
            args.ConnDate = QStringLiteral("2024-03-03");
        // Filled in for every case. Beside a ConnDate the single day is used and not the range, as
        // the expected conn_date=? shows.
        args.ConnFrom = QStringLiteral("2024-03-01");
        args.ConnTo = QStringLiteral("2024-03-31");
        QString sql = QStringLiteral("EXPLAIN QUERY PLAN ") + LIB_TransSearchSql(args, QString());
        DbResult plan;
        ASSERT_EQ(LIB_DB_SelectEx(sql, plan), 0) << qPrintable(g_strErrDesc);
        const int detail = plan.column(QStringLiteral("detail"));
        ASSERT_GE(detail, 0);
        ASSERT_GT(plan.rowCount, 0);
        // The step is compared whole, so a renamed index or another order of its columns has to be
        // carried over into the cases above.
        EXPECT_EQ(plan.text(detail, 0), QString::fromUtf8(c.search));
    }
}

// The handover dates, listed whole or within a range, are read from their index alone, which
// holds only the copies that have a date.
TEST_F(HandoverSearch, TheHandoverDatesAreReadFromTheirIndex)
{
    if (onPostgres())
        GTEST_SKIP() << "the plan is SQLite's; PostgreSQL plans by its statistics";
    // Both dates are passed in both rounds; the flag decides whether the listing is held to them.
    for (bool limited : { false, true }) {
        SCOPED_TRACE(limited ? "within a range" : "every date");
        QString sql = QStringLiteral("EXPLAIN QUERY PLAN ")
            + LIB_TransDatesSql(limited, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
        DbResult plan;
        ASSERT_EQ(LIB_DB_SelectEx(sql, plan), 0)
            << qPrintable(g_strErrDesc);
        const int detail = plan.column(QStringLiteral("detail"));
        ASSERT_GE(detail, 0);
        QStringList steps;
        for (int r = 0; r < plan.rowCount; ++r)
            steps << plan.text(detail, r);
        // COVERING means that SQLite takes what it needs from the index without reading the
        // table's rows. All steps are joined before the search, so it does not matter which of
        // them names the index.
        EXPECT_TRUE(steps.join(u'\n').contains(QStringLiteral("COVERING INDEX idx_m_peri_item_conn")))
            << qPrintable(steps.join(u'\n'));
    }
}

} // namespace
