// The search of bindable copies as a table of choices: the year by the issues' publication
// year or by the order's year batch (its first characters, literally), the place, and the keep
// choice, each giving its groups on sheet 1 with their bound-copies flag and range text, and
// the issue rows of sheet 2.

#include "BindingTestData.h"

#include "foundation/ErrorState.h"

namespace {

using namespace bindingtest;

// Sheet 1 as "bound flag|title|range" a row.
QStringList ruleGroups(const BindSearchResult &found)
{
    QStringList groups;
    for (int r = 0; r < found.RuleRows.rowCount; ++r)
        groups << QStringList { found.RuleColumns[0][r], found.RuleColumns[1][r], found.RuleColumns[6][r] }.join(
            u'|');
    return groups;
}

class BindSearch : public BindingDb
{
protected:
    void SetUp() override
    {
        BindingDb::SetUp();
        // 甲刊: batch 202401, two issues with two copies at D1 and a third copy of issue 1
        // already bound; one issue a volume
        a.year = QStringLiteral("202401");
        addBindTitle(a, QStringLiteral("A1"), QStringLiteral("甲刊"), 1, 0);
        const QStringList ids = addRun(a, 2, 2);
        addCopies(ids.first(), { handovertest::copyOf(3, "3") });
        // 乙刊: ordered in the batch 202301, its issues published in 2024, twelve a volume
        b.year = QStringLiteral("202301");
        addBindTitle(b, QStringLiteral("B1"), QStringLiteral("乙刊"), 12, 0);
        addRun(b, 2, 1);
        // 丙刊: batch 202401, one issue at D2
        c.year = QStringLiteral("202401");
        addBindTitle(c, QStringLiteral("C1"), QStringLiteral("丙刊"), 1, 0);
        addCopies(addIssue(c, QStringLiteral("5"), QStringLiteral("1")),
            { handovertest::copyOf(1, "0", "2024-03-01 10:00:00", "", "D2") });
    }

    checkintest::Title a, b, c;

    // Copies of the row of `table` that `where` picks, one for each n in 1..count, the columns
    // named in `made` given by their expressions of s.n (the row copied is t).
    static void copyRow(
        const QString &table, const QString &where, const QHash<QString, QString> &made, int count)
    {
        DbResult columns;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table), columns), 0)
            << g_strErrDesc.toStdString();
        QStringList names, values;
        for (int c = 0; c < columns.colCount; ++c) {
            const QString name = columns.data[c][0].toString().toLower();
            names << name;
            values << made.value(name, QStringLiteral("t.") + name);
        }
        const QString numbers = engine() == platform::Engine::SQLite
            ? QStringLiteral(
                "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM s WHERE n<%1) SELECT n "
                "FROM s) s")
            : QStringLiteral("generate_series(1,%1) AS s(n)");
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 t CROSS JOIN %4 WHERE %5")
                 .arg(table, names.join(u','), values.join(u','), numbers.arg(count), where));
    }
};

TEST_F(BindSearch, TheYearPlaceAndKeepChoiceSelectTheGroupsAndTheirIssues)
{
    struct Case
    {
        bool byPublicationYear;
        const char *year;
        QStringList places;
        bool keep;
        QStringList groups; // "bound flag|title|range" of sheet 1
        int issueRows;
    };
    const Case cases[] = {
        { true, "2024", { "D1" }, false, { "1|甲刊|5卷1-2期", "0|乙刊|5卷1-2期" }, 4 },
        { false, "2024", {}, false, { "1|甲刊|5卷1-2期", "0|丙刊|5卷1期" }, 3 },
        { false, "2024", { "D1" }, false, { "1|甲刊|5卷1-2期" }, 2 },
        { false, "2023", {}, false, { "0|乙刊|5卷1-2期" }, 2 },
        // the year is a beginning of the batch
        { false, "202", {}, false, { "1|甲刊|5卷1-2期", "0|乙刊|5卷1-2期", "0|丙刊|5卷1期" }, 5 },
        { false, "20%", {}, false, {}, 0 },
        { false, "202_01", {}, false, {}, 0 },
        // two issues fill two volumes of one issue; twelve a volume leave 乙刊 out
        { true, "2024", { "D1" }, true, { "1|甲刊|5卷1-2期" }, 2 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.year) + (k.byPublicationYear ? " publication year" : " batch")
            + (k.keep ? " keep" : ""));
        g_blnBindYear = k.byPublicationYear;
        BindSearchArgs args;
        args.Year = QString::fromUtf8(k.year);
        args.Places = k.places;
        args.Keep = k.keep;
        BindSearchResult found;
        const BindSearchStatus status = enmSearchBindable(args, found);
        if (k.groups.isEmpty()) {
            EXPECT_EQ(status, BindSearchStatus::NothingFound) << g_strErrDesc.toStdString();
            continue;
        }
        ASSERT_EQ(status, BindSearchStatus::Found) << g_strErrDesc.toStdString();
        EXPECT_EQ(ruleGroups(found), k.groups);
        EXPECT_EQ(found.RuleRows.rowCount, k.groups.size());
        EXPECT_EQ(found.SingleRows.rowCount, k.issueRows);
        ASSERT_EQ(found.RuleColumns.size(), kRuleSheetCols);
        ASSERT_EQ(found.SingleColumns.size(), kSingleSheetCols);
        for (const QStringList &column : found.RuleColumns)
            EXPECT_EQ(column.size(), k.groups.size());
        for (const QStringList &column : found.SingleColumns)
            EXPECT_EQ(column.size(), k.issueRows);
    }
}

TEST_F(BindSearch, EachIssueRowCountsItsCopiesAndListsThemHighestFirst)
{
    g_blnBindYear = true;
    BindSearchArgs args;
    args.Year = QStringLiteral("2024");
    args.Places = { QStringLiteral("D1") };
    BindSearchResult found;
    ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
    QStringList rows;
    for (int r = 0; r < found.SingleRows.rowCount; ++r)
        rows << QStringList { found.SingleRows.text(kBcTitle, r), found.SingleRows.text(kBcCoverIssue, r),
            found.SingleRows.text(kSrCopies, r), found.SingleRows.text(kSrItemList, r),
            found.SingleRows.text(kBcAsordNo, r) }
                    .join(u'|');
    EXPECT_EQ(
        rows, (QStringList { "甲刊|1|2|2,1,|A1", "甲刊|2|2|2,1,|A1", "乙刊|1|1|1,|B1", "乙刊|2|1|1,|B1" }));
    ASSERT_EQ(found.RuleRows.rowCount, 2);
    EXPECT_EQ(found.RuleRows.text(kBcAsordNo, 0), QStringLiteral("A1"));
    EXPECT_EQ(found.RuleRows.text(kBcOrdYear, 1), QStringLiteral("202301"));
}

// The copies of an issue are listed by their numbers' values, whatever order the engine
// gathers them in: 10 before 9, and the issue once, however its copies came in.
TEST_F(BindSearch, CopyNumbersAreListedByValueHighestFirst)
{
    checkintest::Title d;
    d.year = QStringLiteral("202401");
    addBindTitle(d, QStringLiteral("D1"), QStringLiteral("丁刊"), 1, 0);
    QList<handovertest::Copy> copies;
    for (const int n : { 2, 10, 9 })
        copies << handovertest::copyOf(n, "0", "2024-03-01 10:00:00", "", "D2");
    addCopies(addIssue(d, QStringLiteral("5"), QStringLiteral("1")), copies);
    g_blnBindYear = true;
    BindSearchArgs args;
    args.Year = QStringLiteral("2024");
    args.Places = { QStringLiteral("D2") };
    BindSearchResult found;
    ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
    QStringList rows;
    for (int r = 0; r < found.SingleRows.rowCount; ++r)
        rows << QStringList { found.SingleRows.text(kBcTitle, r), found.SingleRows.text(kSrCopies, r),
            found.SingleRows.text(kSrItemList, r), found.SingleColumns[6][r] }
                    .join(u'|');
    rows.sort();
    EXPECT_EQ(rows, (QStringList { "丁刊|3|10,9,2,|3", "丙刊|1|1,|1" }));
}

// Each issue row carries its own issue and its own order line: two issues of one number,
// subscriber, place and year stay two rows with their own copies (in issue-number order), and
// two order lines of one title give their rows and groups each the line's price and way of
// getting.
TEST_F(BindSearch, EachIssueRowCarriesItsOwnIssueAndOrderLine)
{
    checkintest::Title e1, e2;
    e1.year = QStringLiteral("202401");
    const QString rec = addBindTitle(e1, QStringLiteral("E1"), QStringLiteral("戊刊"), 1, 0);
    e2.year = QStringLiteral("202301");
    addBindTitle(e2, QStringLiteral("E2"), QStringLiteral("戊刊"), 1, 0);
    exec(QStringLiteral("update m_peri_ord_detl set marc_rec_no='%1', peri_price=30, get_mode_code='02' "
                        "where asord_no='E2'")
             .arg(rec));
    const QString first = addIssue(e1, QStringLiteral("5"), QStringLiteral("1"));
    const QString second = addIssue(e1, QStringLiteral("5"), QStringLiteral("1"));
    exec(QStringLiteral("update m_peri_chk_vol set peri_no=7 where peri_id in ('%1', '%2')")
             .arg(first, second));
    addCopies(first,
        { handovertest::copyOf(1, "0", "2024-03-01 10:00:00", "", "D3"),
            handovertest::copyOf(3, "1", "2024-03-01 10:00:00", "", "D3") });
    addCopies(second, { handovertest::copyOf(2, "2", "2024-03-01 10:00:00", "", "D3") });
    addCopies(addIssue(e2, QStringLiteral("5"), QStringLiteral("2")),
        { handovertest::copyOf(1, "0", "2024-03-01 10:00:00", "", "D3") });

    g_blnBindYear = true;
    BindSearchArgs args;
    args.Year = QStringLiteral("2024");
    args.Places = { QStringLiteral("D3") };
    BindSearchResult found;
    ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
    const auto line = [](const BindRows &t, int r) {
        return QStringList { t.text(kBcAsordNo, r), t.text(kBcOrdYear, r), t.text(kBcMarcRecNo, r),
            QString::number(t.value(kBcPrice, r).toDouble()), t.text(kBcGetMode, r) }
            .join(u'|');
    };
    QStringList rows;
    for (int r = 0; r < found.SingleRows.rowCount; ++r)
        rows << line(found.SingleRows, r) + u'|'
                + QStringList { found.SingleRows.text(kBcTitle, r), found.SingleRows.text(kBcPeriId, r),
                      found.SingleRows.text(kSrCopies, r), found.SingleRows.text(kSrItemList, r),
                      found.SingleColumns[0][r], found.SingleColumns[5][r], found.SingleColumns[6][r] }
                      .join(u'|');
    const QString e1Line = QStringLiteral("E1|202401|") + rec + QStringLiteral("|12.5|01|戊刊|");
    const QString e2Line = QStringLiteral("E2|202301|") + rec + QStringLiteral("|30|02|戊刊|");
    EXPECT_EQ(rows,
        (QStringList { e2Line + found.SingleRows.text(kBcPeriId, 0) + QStringLiteral("|1|1,|戊刊|5卷2期|1"),
            e1Line + first + QStringLiteral("|2|3,1,|戊刊|5卷1期|2"),
            e1Line + second + QStringLiteral("|1|2,|戊刊|5卷1期|1") }));
    QStringList groups;
    for (int r = 0; r < found.RuleRows.rowCount; ++r)
        groups << line(found.RuleRows, r) + u'|' + found.RuleRows.text(kRrTitle, r);
    EXPECT_EQ(groups,
        (QStringList { QStringLiteral("E2|202301|") + rec + QStringLiteral("|30|02|戊刊"),
            QStringLiteral("E1|202401|") + rec + QStringLiteral("|12.5|01|戊刊") }));
}

// The shelf-label path finds the issues of the order lines with that label, whether the
// copies are chosen by place or only by year.
TEST_F(BindSearch, TheShelfLabelChoosesItsOrderLinesWithAndWithoutAPlace)
{
    exec(QStringLiteral("update m_peri_ord_dist_lst set label='K-9' where asord_no='B1'"));
    const int savedPaths = g_intChkSearchPathCnt;
    g_intChkSearchPathCnt = 0; // every option past the configured paths is the shelf label
    g_blnBindYear = true;
    for (const QStringList &places : { QStringList { QStringLiteral("D1") }, QStringList {} }) {
        SCOPED_TRACE(places.join(u',').toStdString());
        BindSearchArgs args;
        args.Year = QStringLiteral("2024");
        args.Places = places;
        args.Option = 4;
        args.Content = QStringLiteral("k-9");
        BindSearchResult found;
        ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
        QStringList rows;
        for (int r = 0; r < found.SingleRows.rowCount; ++r)
            rows << found.SingleRows.text(kBcAsordNo, r) + u'|' + found.SingleRows.text(kBcCoverIssue, r);
        EXPECT_EQ(rows, (QStringList { "B1|1", "B1|2" }));
    }
    g_intChkSearchPathCnt = savedPaths;
}

// Each group's range text is its own issues': groups alike in their volumes, issues, kinds and
// merged issues' ends share a text, a group differing in any of them gets its own, and a group
// whose issues came out of volume order lists them in volume order.
TEST_F(BindSearch, EachGroupGetsTheRangeTextOfItsOwnIssues)
{
    struct Issue
    {
        const char *vol, *issue, *type, *endIssue;
    };
    struct Case
    {
        const char *no, *title;
        std::vector<Issue> issues; // in the order they came in
        const char *range;
    };
    const Case cases[] = {
        { "F1", "己刊", { { "5", "1", "0", "" }, { "5", "2", "0", "" } }, "5卷1-2期" },
        { "F2", "庚刊", { { "5", "1", "0", "" }, { "5", "2", "1", "" } }, "5卷1,增刊2期" },
        { "F3", "辛刊", { { "5", "1", "0", "" }, { "5", "2", "0", "" } }, "5卷1-2期" },
        { "F4", "壬刊", { { "5", "1", "0", "" }, { "5", "2-3", "9", "2-3" } }, "5卷1-3期" },
        { "F5", "癸刊", { { "5", "1", "0", "" }, { "5", "2-3", "9", "2-4" } }, "5卷1-4期" },
        { "F6", "子刊", { { "6", "1", "0", "" }, { "5", "2", "0", "" } }, "5卷2期;6卷1期" },
        { "F7", "丑刊", { { "5", "1", "0", "" }, { "6", "1", "0", "" } }, "5卷1期;6卷1期" },
    };
    std::vector<checkintest::Title> titles(std::size(cases));
    QStringList expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &k = cases[i];
        titles[i].year = QStringLiteral("202401");
        addBindTitle(titles[i], QString::fromUtf8(k.no), QString::fromUtf8(k.title), 1, 0);
        for (const Issue &is : k.issues) {
            const QString id = addIssue(titles[i], QString::fromUtf8(is.vol), QString::fromUtf8(is.issue),
                QString::fromUtf8(is.type));
            exec(QStringLiteral("update m_peri_chk_vol set end_issue=%1 where peri_id='%2'")
                     .arg(LIB_SqlStr(QString::fromUtf8(is.endIssue)), id));
            addCopies(id, { handovertest::copyOf(1, "0", "2024-03-01 10:00:00", "", "D4") });
        }
        expected << QStringLiteral("0|%1|%2").arg(QString::fromUtf8(k.title), QString::fromUtf8(k.range));
    }
    g_blnBindYear = true;
    BindSearchArgs args;
    args.Year = QStringLiteral("2024");
    args.Places = { QStringLiteral("D4") };
    BindSearchResult found;
    ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
    EXPECT_EQ(ruleGroups(found), expected);
    for (int r = 0; r < found.RuleRows.rowCount; ++r)
        EXPECT_EQ(found.RuleRows.text(kRrRange, r), found.RuleColumns[6][r]);
}

// A copy gone flags its group on sheet 1 also when its issue has no copy left to bind, and
// such an issue lists no row; a gone copy of another place or year flags nothing.
TEST_F(BindSearch, ACopyGoneFlagsItsGroupAlsoWhereItsIssueHasNoCopyLeft)
{
    // 乙刊's issue 3 at D1 has only a bound copy; 丙刊's bound copy is at D1, its group at D2
    addCopies(addIssue(b, QStringLiteral("5"), QStringLiteral("3")), { handovertest::copyOf(1, "3") });
    addCopies(addIssue(c, QStringLiteral("5"), QStringLiteral("2")), { handovertest::copyOf(1, "3") });
    struct Case
    {
        bool byPublicationYear;
        QStringList places;
        QStringList groups;
        int issueRows;
    };
    const Case cases[] = {
        { true, { "D1" }, { "1|甲刊|5卷1-2期", "1|乙刊|5卷1-2期" }, 4 },
        { true, {}, { "1|甲刊|5卷1-2期", "1|乙刊|5卷1-2期", "0|丙刊|5卷1期" }, 5 },
        { true, { "D2" }, { "0|丙刊|5卷1期" }, 1 },
        { false, {}, { "1|甲刊|5卷1-2期", "0|丙刊|5卷1期" }, 3 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.places.join(u',').toStdString() + (k.byPublicationYear ? " publication year" : " batch"));
        g_blnBindYear = k.byPublicationYear;
        BindSearchArgs args;
        args.Year = QStringLiteral("2024");
        args.Places = k.places;
        BindSearchResult found;
        ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
        EXPECT_EQ(ruleGroups(found), k.groups);
        EXPECT_EQ(found.SingleRows.rowCount, k.issueRows);
    }
}

// The rows come in the order the engine's ORDER BY gives their title, place, subscriber's
// place, year batch, publication year, issue number and issue: record numbers, places and
// batches that begin alike, characters past U+FFFF beside those just below it, issue numbers
// of different lengths, an issue without a number or a publication year, two issues of one
// number. The engine itself orders the same rows for the expected list.
TEST_F(BindSearch, TheRowsComeInTheOrderTheEngineOrdersTheirKeysIn)
{
    struct Line
    {
        const char *no, *batch, *rec;
    };
    // in an order unlike the one expected
    const Line lines[] = { { "G1", "202401", "M2" }, { "G2", "202401", "M10" }, { "G3", "202401", "M1" },
        { "G4", "2024", "M1" } };
    const QStringList places { QStringLiteral("D8"), QStringLiteral("D80") };
    const QStringList subscribers { QStringLiteral("L2"), QStringLiteral("\U00020000"), QStringLiteral("L10"),
        QStringLiteral("\uFF01"), QStringLiteral("L1") };
    QString first;
    std::vector<checkintest::Title> titles(std::size(lines));
    for (size_t i = 0; i < std::size(lines); ++i) {
        titles[i].year = QString::fromUtf8(lines[i].batch);
        const QString rec = addBindTitle(titles[i], QString::fromUtf8(lines[i].no), QStringLiteral("序刊"), 1, 0);
        if (first.isEmpty())
            first = rec;
        const QString to = QString::fromUtf8(lines[i].rec);
        copyRow(QStringLiteral("marc"), QStringLiteral("marc_rec_no='%1' AND NOT EXISTS (SELECT 1 FROM marc WHERE marc_rec_no='%2')").arg(first, to),
            { { QStringLiteral("marc_rec_no"), LIB_SqlStr(to) } }, 1);
        exec(QStringLiteral("update m_peri_ord_detl set marc_rec_no='%1' where asord_no='%2'")
                 .arg(to, QString::fromUtf8(lines[i].no)));
        // issue numbers 10, 9, none, and 9 again; the last without a publication year
        QStringList ids;
        for (const char *n : { "10", "9", "NULL", "9" }) {
            const QString id = addIssue(titles[i], QStringLiteral("5"), QString::fromUtf8(n));
            exec(QStringLiteral("update m_peri_chk_vol set peri_no=%1 where peri_id='%2'").arg(QString::fromUtf8(n), id));
            ids << id;
        }
        exec(QStringLiteral("update m_peri_chk_vol set publ_year=NULL where peri_id='%1'").arg(ids.last()));
        for (int k = 0; k < ids.size(); ++k) {
            QList<handovertest::Copy> copies;
            for (int c = 0; c < 2; ++c) {
                handovertest::Copy copy = handovertest::copyOf(c + 1, "0", "2024-03-01 10:00:00", "",
                    qPrintable(places[(k + c + int(i)) % 2]));
                copy.location = subscribers[(k * 2 + c + int(i)) % subscribers.size()];
                copies << copy;
            }
            addCopies(ids[k], copies);
        }
    }
    DbResult engineOrder;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral(
                  "SELECT v.peri_id, i.location, i.dis_location FROM m_peri_item i JOIN m_peri_chk_vol v ON "
                  "v.peri_id=i.peri_id JOIN m_peri_ord_detl o ON o.publ_code=v.publ_code AND "
                  "o.peri_ord_year=v.peri_ord_year AND o.asord_no=v.asord_no JOIN marc m ON "
                  "m.marc_rec_no=o.marc_rec_no WHERE i.dis_location IN ('D8','D80') AND i.item_stat<='2' GROUP BY "
                  "v.peri_id, i.location, i.dis_location, o.marc_rec_no, o.peri_ord_year, v.publ_year, v.peri_no "
                  "ORDER BY o.marc_rec_no, i.location, i.dis_location, o.peri_ord_year, v.publ_year, v.peri_no, "
                  "v.peri_id"),
                  engineOrder),
        0)
        << g_strErrDesc.toStdString();
    QStringList expected;
    for (int r = 0; r < engineOrder.rowCount; ++r)
        expected << QStringList { engineOrder.text(0, r), engineOrder.text(1, r), engineOrder.text(2, r) }.join(u'|');
    ASSERT_EQ(expected.size(), 32); // each issue at two places and two subscribers

    BindSearchArgs args;
    args.Places = places;
    BindSearchResult found;
    ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
    QStringList rows;
    for (int r = 0; r < found.SingleRows.rowCount; ++r)
        rows << QStringList { found.SingleRows.text(kBcPeriId, r), found.SingleRows.text(kBcLocation, r),
            found.SingleRows.text(kBcDisLocation, r) }
                    .join(u'|');
    EXPECT_EQ(rows, expected);
}

// Each issue at a subscriber and place counts and lists only its own copies to bind (states
// '0' to '2'): a copy gone beside them is not counted but flags its title group, a copy
// without a state is neither counted nor flags anything.
TEST_F(BindSearch, EachIssueAtASubscriberAndPlaceCountsItsOwnCopiesToBind)
{
    checkintest::Title h;
    h.year = QStringLiteral("202401");
    addBindTitle(h, QStringLiteral("H1"), QStringLiteral("寅刊"), 1, 0);
    const QString id = addIssue(h, QStringLiteral("5"), QStringLiteral("1"));
    const auto copy = [](int n, const char *state, const char *place, const char *location) {
        handovertest::Copy c = handovertest::copyOf(n, state, "2024-03-01 10:00:00", "", place);
        c.location = QString::fromUtf8(location);
        return c;
    };
    addCopies(id,
        { copy(1, "0", "D6", "L1"), copy(2, "2", "D6", "L1"), copy(10, "3", "D6", "L1"), copy(3, "1", "D6", "L2"),
            copy(4, "0", "D6", "L2"), copy(5, "0", "D7", "L1") });
    exec(QStringLiteral("update m_peri_item set item_stat=NULL where peri_id='%1' and item_no=4").arg(id));

    g_blnBindYear = true;
    BindSearchArgs args;
    args.Year = QStringLiteral("2024");
    args.Places = { QStringLiteral("D6"), QStringLiteral("D7") };
    BindSearchResult found;
    ASSERT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
    QStringList rows;
    for (int r = 0; r < found.SingleRows.rowCount; ++r)
        rows << QStringList { found.SingleRows.text(kBcLocation, r), found.SingleRows.text(kBcDisLocation, r),
            found.SingleRows.text(kSrCopies, r), found.SingleRows.text(kSrItemList, r), found.SingleColumns[6][r] }
                    .join(u'|');
    EXPECT_EQ(rows, (QStringList { "L1|D6|2|2,1,|2", "L1|D7|1|5,|1", "L2|D6|1|3,|1" }));
    QStringList groups;
    for (int r = 0; r < found.RuleRows.rowCount; ++r)
        groups << found.RuleRows.text(kRrLocation, r) + u'|' + found.RuleRows.text(kRrDisLocation, r) + u'|'
                + found.RuleColumns[0][r];
    EXPECT_EQ(groups, (QStringList { "L1|D6|1", "L1|D7|0", "L2|D6|0" }));
}

// A search sends as many statements for hundreds of titles as for a few (the order lines and
// titles of the issues found come in one statement), and every title's rows carry their own
// title.
TEST_F(BindSearch, ASearchSendsAsManyStatementsForManyTitlesAsForAFew)
{
    g_blnBindYear = true;
    BindSearchArgs args;
    args.Year = QStringLiteral("2024");
    args.Places = { QStringLiteral("D1") };
    const auto statementsOf = [&args](BindSearchResult &found) {
        const qint64 before = g_objOraDB->engineCalls();
        EXPECT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
        return g_objOraDB->engineCalls() - before;
    };
    BindSearchResult few;
    const qint64 fewStatements = statementsOf(few);
    ASSERT_EQ(few.RuleRows.rowCount, 2);

    // 1,200 more titles, each with its own order line and a copy of 甲刊's issue 1 and its copies
    constexpr int kAdded = 1200;
    const QString n = QStringLiteral("CAST(s.n AS varchar)");
    const QString issue1
        = QStringLiteral("(SELECT peri_id FROM m_peri_chk_vol WHERE asord_no='A1' AND cover_issue='1')");
    copyRow(QStringLiteral("marc"),
        QStringLiteral("marc_rec_no=(SELECT marc_rec_no FROM m_peri_ord_detl WHERE asord_no='A1')"),
        { { QStringLiteral("marc_rec_no"), QStringLiteral("'M'||") + n },
            { QStringLiteral("m_title"), QStringLiteral("'T'||") + n } },
        kAdded);
    copyRow(QStringLiteral("m_peri_ord_detl"), QStringLiteral("asord_no='A1'"),
        { { QStringLiteral("marc_rec_no"), QStringLiteral("'M'||") + n },
            { QStringLiteral("asord_no"), QStringLiteral("'N'||") + n } },
        kAdded);
    copyRow(QStringLiteral("m_peri_chk_vol"), QStringLiteral("peri_id=") + issue1,
        { { QStringLiteral("peri_id"), QStringLiteral("'P'||") + n },
            { QStringLiteral("asord_no"), QStringLiteral("'N'||") + n } },
        kAdded);
    copyRow(QStringLiteral("m_peri_item"), QStringLiteral("peri_id=") + issue1,
        { { QStringLiteral("peri_id"), QStringLiteral("'P'||") + n } }, kAdded);

    BindSearchResult many;
    EXPECT_EQ(statementsOf(many), fewStatements);
    ASSERT_EQ(many.RuleRows.rowCount, kAdded + 2);
    int added = 0;
    for (int r = 0; r < many.RuleRows.rowCount; ++r) {
        const QString rec = many.RuleRows.text(kBcMarcRecNo, r);
        if (!rec.startsWith(u'M'))
            continue;
        ++added;
        SCOPED_TRACE(rec.toStdString());
        EXPECT_EQ(many.RuleColumns[1][r], QStringLiteral("T") + rec.mid(1));
        EXPECT_EQ(many.RuleRows.text(kBcAsordNo, r), QStringLiteral("N") + rec.mid(1));
    }
    EXPECT_EQ(added, kAdded);
}

} // namespace
