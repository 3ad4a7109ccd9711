// The check-in rules without a database: arrival states, card texts, the refusals of a
// search, the search text of each way, subscriber blocks and the search statement.
#include "checkin/CheckInData.h"

#include "foundation/QKBaseData.h"

#include <gtest/gtest.h>

namespace checkindata {

// The day the rows are judged on is handed to chrArrivalCode rather than read from the clock, so
// the claim dates before, on and after it keep their meaning whenever the test runs.
const QString kToday = QStringLiteral("2024-06-15");

TEST(ArrivalState, CodesFollowTheReceivedCountClaimStopAndClaimDate)
{
    // The rows fix the order of the decisions: equal counts give '0' first, then a claim stop
    // gives '5', and only then does the claim date matter. Equality is meant literally: 3 received
    // of 2 is not '0' but falls through to '5' or '1', so a test for "at least as many" would
    // break the last two rows.
    const struct
    {
        int received, copies;
        // An empty claim date counts as already past while claims are on: 0 of 2 received then
        // gives '4', not '2'.
        const char *finish, *claimDate;
        bool claimsOn;
        char code;
        const char *what;
    } cases[] = {
        { 2, 2, "0", "2024-01-01", true, '0', "all in, even when overdue" },
        { 2, 2, "1", "2024-01-01", true, '0', "all in wins over a claim stop" },
        { 0, 0, "0", "2024-01-01", true, '0', "no copies: nothing to wait for" },
        { 1, 2, "1", "2024-01-01", true, '5', "claims stopped" },
        { 1, 2, "0", "2024-07-01", true, '1', "partly, claim date to come" },
        { 1, 2, "0", "2024-06-15", true, '1', "partly, claim date today is not overdue" },
        { 1, 2, "0", "2024-06-14", true, '3', "partly, overdue" },
        { 0, 2, "0", "2024-07-01", true, '2', "none, claim date to come" },
        { 0, 2, "0", "2024-06-14", true, '4', "none, overdue" },
        { 0, 2, "0", "", true, '4', "none, no claim date: overdue" },
        { 0, 2, "0", "2024-06-14", false, '2', "claims off: never overdue" },
        { 3, 2, "0", "2024-07-01", true, '1', "more copies in than ordered: not all in" },
        { 3, 2, "1", "2024-07-01", true, '5', "more copies in, claims stopped" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(chrArrivalCode(c.received, c.copies, QString::fromLatin1(c.finish), QString::fromLatin1(c.claimDate),
                      kToday, c.claimsOn),
            QChar(c.code))
            << c.what;
}

TEST(ArrivalState, TextsAndColoursOfEveryCode)
{
    // Codes '1' and '3' share a text, as do '2' and '4', so red alone shows the overdue ones.
    // QColor() is an invalid colour, which does not compare equal to black; the unknown code 'x'
    // must give it together with an empty text.
    const struct
    {
        char code;
        const char *text;
        QColor colour;
    } cases[] = { { '0', "已到", QColor(0, 128, 0) }, { '5', "停止催缺", QColor(128, 128, 255) }, { '1', "部分到", QColor() },
        { '3', "部分到", QColor(255, 0, 0) }, { '2', "未到", QColor() }, { '4', "未到", QColor(255, 0, 0) },
        { 'x', "", QColor() } };
    for (const auto &c : cases) {
        // The texts are UTF-8 literals, so they go through fromUtf8; fromLatin1, enough for the
        // codes elsewhere, would turn each Chinese character into several wrong ones.
        EXPECT_EQ(strArrivalText(QChar(c.code)), QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(colArrival(QChar(c.code)), c.colour) << c.code;
    }
}

// Builds a one-row result by hand. Data is held column by column and row 0 sits at index 2 of its
// column, hence three slots for one row. The column count ends at kIssPeriType, so the other
// columns filled here must not lie beyond it.
DbResult oneIssue(const QString &vol, const QString &issue, const QString &total, const QString &type)
{
    DbResult r;
    r.rowCount = 1;
    r.colCount = kIssPeriType + 1;
    r.data.resize(r.colCount);
    for (auto &col : r.data)
        col.resize(3);
    r.data[kIssCoverVol][2] = vol;
    r.data[kIssCoverIssue][2] = issue;
    r.data[kIssCoverTotal][2] = total;
    r.data[kIssPeriType][2] = type;
    return r;
}

TEST(IssueCard, ACardNamesNumbersCountsTypeAndArrival)
{
    // The counts come as copies, then received, the reverse of chrArrivalCode. With 2 copies and 3
    // received the missing count is 2 - 3 = -1, shown as it is and not raised to 0.
    const DbResult r = oneIssue("12", "3", "145", "0");
    EXPECT_EQ(strIssueCardText(r, 0, 2, 3, u'1'),
        QStringLiteral("卷12 期3 总期145\r\n\r\n复本：2\r\n已签：3\r\n未签：-1\r\n\r\n普通刊 部分到"));
    const struct
    {
        // The card name is padded to one width so that the arrival text after it lines up:
        // counting a Chinese character as two columns, 3 characters and 1 blank make 7, as do 2
        // characters and 3 blanks. The list name has no padding, and an unknown type gives an
        // empty text in both.
        const char *type, *list, *card;
    } types[] = { { "0", "普通刊", "普通刊 " }, { "1", "增刊", "增刊   " }, { "2", "副刊", "副刊   " },
        { "3", "索引刊", "索引刊 " }, { "4", "附件", "附件   " }, { "9", "合刊", "合刊   " }, { "7", "", "" } };
    for (const auto &t : types) {
        EXPECT_EQ(strIssueTypeText(QString::fromLatin1(t.type)), QString::fromUtf8(t.list)) << t.type;
        EXPECT_EQ(strIssueTypeCardText(QString::fromLatin1(t.type)), QString::fromUtf8(t.card)) << t.type;
    }
}

TEST(IssueCard, TheScannedNumberFindsTheFirstIssueOfThatCoverNumber)
{
    DbResult r = oneIssue("1", "05", "1", "0");
    EXPECT_EQ(intIssueOfNumber(r, 5), 0) << "a leading zero on the cover";
    EXPECT_EQ(intIssueOfNumber(r, 6), -1);
    // udtChkSearchText gives 0 when the text carries no issue number, so 0 must find no row.
    EXPECT_EQ(intIssueOfNumber(r, 0), -1) << "no scanned number";
    // The cover text has to be a number as a whole; reading just its leading digits would take
    // "5-6" for issue 5.
    r.data[kIssCoverIssue][2] = QStringLiteral("5-6");
    EXPECT_EQ(intIssueOfNumber(r, 5), -1) << "a combined issue is no single number";
}

TEST(TitleSearch, RefusalsBeforeAnyQuery)
{
    // Found means here only that the arguments are accepted, as no query runs. A range must be two
    // four-digit years that strictly rise, so 2020-2020 is refused while 2020 alone passes.
    const struct
    {
        const char *year, *lang, *publ, *key;
        ChkSearchStatus status;
        const char *what;
    } cases[] = {
        { "<不定>", "不定1", "<不定>", "", ChkSearchStatus::NoCondition, "nothing chosen" },
        { "<不定>", "CHI", "<不定>", "", ChkSearchStatus::NoCondition, "Chinese alone is no condition" },
        { "<不定>", "不定2", "<不定>", "", ChkSearchStatus::NoCondition, "any but Chinese is no condition" },
        { "<不定>", "ENG", "<不定>", "", ChkSearchStatus::Found, "one language" },
        { "<不定>", "不定1", "P1", "", ChkSearchStatus::Found, "a distributor" },
        { "2020", "不定1", "<不定>", "", ChkSearchStatus::Found, "one year" },
        { "2019-2021", "不定1", "<不定>", "", ChkSearchStatus::Found, "a rising range" },
        { "2021-2020", "不定1", "<不定>", "", ChkSearchStatus::BadYearRange, "a falling range" },
        { "2020-2020", "不定1", "<不定>", "", ChkSearchStatus::BadYearRange, "one year as a range" },
        { "-", "不定1", "<不定>", "", ChkSearchStatus::BadYearRange, "both boxes empty" },
        { "2020-20210", "不定1", "<不定>", "", ChkSearchStatus::BadYearRange, "ten characters" },
        { "20a0-2021", "不定1", "<不定>", "", ChkSearchStatus::BadYearRange, "not a year" },
        { "<不定>", "不定1", "<不定>", "ABC", ChkSearchStatus::Found, "a text" },
    };
    for (const auto &c : cases) {
        ChkSearchArgs a;
        a.PublCode = QString::fromUtf8(c.publ);
        a.Year = QString::fromUtf8(c.year);
        // These three stay open in every row, leaving the year, language, distributor and search
        // text to decide the result.
        a.GetMode = a.Carrier = a.Location = kChkAny;
        a.Lang = QString::fromUtf8(c.lang);
        EXPECT_EQ(enmCheckSearchArgs(a, QString::fromUtf8(c.key)), c.status) << c.what;
    }
    EXPECT_EQ(strChkSearchMessage(ChkSearchStatus::BadYearRange), "年度区间不正确");
    EXPECT_EQ(strChkSearchMessage(ChkSearchStatus::NoCondition), "查询内容不能为空");
}

// The search ways are globals shared by the whole test program, so each test gets a known table of
// three and the former table and count are put back afterwards, even when an assertion has failed.
class SearchWays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = g_intChkSearchPathCnt;
        for (int i = 0; i < 11; ++i)
            savedPaths[i] = g_udtChkSearchPath[i];
        // The position in the table is the way number the tests pass: 0 for the title, 1 for the
        // ISSN, 2 for the order number.
        g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
        g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
        g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("征订号"), 0 };
        g_intChkSearchPathCnt = 3;
    }
    void TearDown() override
    {
        g_intChkSearchPathCnt = saved;
        for (int i = 0; i < 11; ++i)
            g_udtChkSearchPath[i] = savedPaths[i];
    }
    int saved = 0;
    SearchPathItem savedPaths[11];
};

TEST_F(SearchWays, TheIssnWayReadsScannedBarcodesAndOtherWaysTakeTheTextWhole)
{
    // In 9771005180008 the seven digits after 977 are 1005180. The final 5 of the key is the ISSN
    // check digit: weights 8 down to 2 give 61, 61 mod 11 is 6, and 11 - 6 = 5. Digits after the
    // thirteenth are the issue number, so 05 gives 5 and 00012 gives 12.
    const struct
    {
        int way;
        const char *text, *key;
        int issue;
        const char *what;
    } cases[] = {
        { 1, "9771005180008", "1005-1805", 0, "13 digits" },
        { 1, "977100518000805", "1005-1805", 5, "15 digits" },
        { 1, "977100518000800012", "1005-1805", 12, "18 digits" },
        { 1, "9771005180008 00012", "1005-1805", 12, "18 digits with the scanner's blank" },
        { 1, "1005-1805", "1005-1805", 0, "an ISSN typed" },
        { 0, "977100518000805", "977100518000805", 0, "the title way: the whole text" },
        { 2, "977100518000805", "977100518000805", 0, "the number way: the whole text" },
    };
    for (const auto &c : cases) {
        const ChkSearchText t = udtChkSearchText(c.way, QString::fromLatin1(c.text));
        EXPECT_EQ(t.Key, QString::fromLatin1(c.key)) << c.what;
        EXPECT_EQ(t.IssueNo, c.issue) << c.what;
    }
}

TEST_F(SearchWays, TheShelfLabelIsTheWayAfterTheConfiguredOnesWhateverTheirCount)
{
    EXPECT_TRUE(blnIsShelfLabelWay(3));
    EXPECT_FALSE(blnIsShelfLabelWay(2));
    // Only the count is raised; that alone moves the shelf label from way 3 to way 11 and makes 3
    // an ordinary way.
    g_intChkSearchPathCnt = 11;
    EXPECT_TRUE(blnIsShelfLabelWay(11));
    EXPECT_FALSE(blnIsShelfLabelWay(3));
}

TEST_F(SearchWays, TheStatementQuotesTheTextAndMatchesPatternCharactersThemselves)
{
    ChkSearchArgs a;
    a.PublCode = a.Year = a.GetMode = a.Carrier = a.Location = kChkAny;
    a.Option = 0;
    // The quote is doubled, and _ and % each get the escape character !, so they match only
    // themselves. The last % is the one wildcard, which makes this a prefix search.
    const QString prefix = LIB_ChkTitleSearchSql(a, QStringLiteral("O'_%"));
    EXPECT_TRUE(prefix.contains(QStringLiteral("LIKE 'O''!_!%%' ESCAPE '!'"))) << prefix.toStdString();
    a.Option = 2;
    EXPECT_TRUE(LIB_ChkTitleSearchSql(a, QStringLiteral("123")).contains(QStringLiteral("asord_no IN ('123','123:A')")));
    // Option 3 is the shelf label only because SetUp configures three ways.
    a.Option = 3;
    EXPECT_TRUE(LIB_ChkTitleSearchSql(a, QStringLiteral("TQ")).contains(QStringLiteral("upper(m_peri_ord_dist_lst.label)='TQ'")));
    a.Year = QStringLiteral("2019-2021");
    EXPECT_TRUE(LIB_ChkTitleSearchSql(a, QString()).contains(QStringLiteral("BETWEEN '2019' AND '2021'")));
    // The option is still the shelf label here; it is the empty text that drops the label
    // condition and its join.
    EXPECT_FALSE(LIB_ChkTitleSearchSql(a, QString()).contains(QStringLiteral("m_peri_ord_dist_lst")))
        << "without a label the places are not joined";
}

TEST(SubscriberBlocks, ConsecutiveRowsOfOneLocationFormOneBlock)
{
    DbResult r;
    const QStringList locations = { "L1", "L1", "L1", "L2", "L3", "L3" };
    r.rowCount = int(locations.size());
    r.colCount = 1;
    r.data.resize(1);
    r.data[0].resize(r.rowCount + 2);
    for (int i = 0; i < r.rowCount; ++i)
        r.data[0][i + 2] = locations[i];
    // Each pair is the first row, counted from 0, and the number of rows: L1 fills rows 0 to 2, L2
    // row 3, L3 rows 4 and 5.
    const QVector<QPair<int, int>> expected = { { 0, 3 }, { 3, 1 }, { 4, 2 } };
    EXPECT_EQ(LIB_SubscriberBlocks(r), expected);
    EXPECT_TRUE(LIB_SubscriberBlocks(DbResult()).isEmpty());
}

TEST(OrderPaneSave, NumbersAreTheirLeadingNumberTextsAreQuotedAndTheRecordOnlyWhenGiven)
{
    // Text after the leading number is dropped and the value is written afresh, so "13.50元"
    // becomes 13.5. Input without a leading number becomes 0, which keeps the unquoted value valid
    // SQL.
    const struct
    {
        const char *typed, *written;
    } numbers[] = {
        { "13.5", "13.5" },
        { "13.50元", "13.5" },
        { "  7", "7" },
        { "", "0" },
        { "abc", "0" },
        { "-2", "-2" },
        { "1e3", "1000" },
    };
    const ChkLineKey line { "P'1", "202401", "123" };
    for (const auto &n : numbers) {
        ChkOrderEdit v;
        v.Price = QString::fromUtf8(n.typed);
        const QString sql = strChkOrderUpdateSql(line, v, QString());
        // The commas on both sides pin the whole value; without the closing one, 13.5 would also
        // match 13.50.
        EXPECT_TRUE(sql.contains(QStringLiteral(",peri_price=") + QString::fromUtf8(n.written) + u','))
            << n.typed << ": " << sql.toStdString();
    }
    ChkOrderEdit v;
    v.GetMode = QStringLiteral("07");
    v.Carrier = QStringLiteral("002");
    v.PublFreq = QStringLiteral("M");
    v.MoneyCode = QStringLiteral("0001");
    // Outer blanks are trimmed from this field and from the remark, whose inner blank stays and
    // whose quote is doubled.
    v.KindNo = QStringLiteral(" G25 ");
    v.PeriType = QStringLiteral("2");
    v.Qty = QStringLiteral("3");
    v.Remark = QStringLiteral(" 读者's 说明 ");
    EXPECT_EQ(strChkOrderUpdateSql(line, v, QStringLiteral("0000000042")).toStdString(),
        " UPDATE m_peri_ord_detl SET get_mode_code='07',carrier_code='002',publ_freq='M',money_code='0001',"
        "kind_no='G25',peri_type='2',peri_ord_qty=3,peri_price=0,peri_total_price=0,fore_price=0,"
        "fore_total_price=0,remark='读者''s 说明',marc_rec_no='0000000042' WHERE publ_code='P''1' AND "
        "peri_ord_year='202401' AND asord_no='123'");
    // An empty record number leaves the column out of the SET list; writing it as an empty text
    // would wipe the link.
    EXPECT_FALSE(strChkOrderUpdateSql(line, v, QString()).contains(QStringLiteral("marc_rec_no")))
        << "without a record the stored link stays";
}

} // namespace checkindata
