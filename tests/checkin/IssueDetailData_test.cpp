// The issue window's rules without a database: the copies sheet with its limits, the spread
// of a total over the places, the moved check-in date, where a saved issue goes, the note on
// copies that could not be checked in, and the contents page address.
#include "checkin/IssueDetailData.h"

#include "foundation/CodeTables.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A result of text columns, given row by row.
DbResult detailRows(const std::vector<std::vector<const char *>> &rows, int cols)
{
    // DbResult holds its values by column, so the rows given here are turned round. rowCount
    // counts the real rows only, not the two leading entries of each column.
    DbResult r;
    r.colCount = cols;
    r.rowCount = int(rows.size());
    r.data.resize(cols);
    for (int c = 0; c < cols; ++c) {
        // Two empty entries come before the values in each column, so row 0 sits at index 2.
        // Leaving them out would shift every value by two rows.
        r.data[c] = { QVariant(), QVariant() };
        // Each row must have at least cols entries, as the index is not checked. The text is read
        // as UTF-8 because the place names are Chinese.
        for (const auto &row : rows)
            r.data[c] << QString::fromUtf8(row[size_t(c)]);
    }
    return r;
}

// One expected row of the sheet, filled by position in the tables below. States holds one word for
// each group of copies, each closed by a bar, so an empty string means that no group added a word.
struct DetailRowWant
{
    const char *place;
    bool extra;
    int checkedIn, checkInLimit, undoLimit;
    const char *states;
};

// Compares a whole sheet: first the rows in order, then the three totals, where s is the copies
// subscribed, c those checked in and u those that can be taken back. The text in what tells which
// case failed.
void expectSheet(
    const CopySheet &got, const std::vector<DetailRowWant> &want, int s, int c, int u, const char *what)
{
    // Stops here when the number of rows differs, since the loop would otherwise index past the
    // end of got.Rows. ASSERT leaves only this function, so the caller goes on with its next case.
    ASSERT_EQ(got.Rows.size(), qsizetype(want.size())) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const CopyPlaceRow &r = got.Rows[qsizetype(i)];
        EXPECT_EQ(r.PlaceCode, QString::fromLatin1(want[i].place)) << what << " row " << i;
        EXPECT_EQ(r.Extra, want[i].extra) << what << " row " << i;
        EXPECT_EQ(r.CheckedIn, want[i].checkedIn) << what << " row " << i;
        EXPECT_EQ(r.CheckInLimit, want[i].checkInLimit) << what << " row " << i;
        EXPECT_EQ(r.UndoLimit, want[i].undoLimit) << what << " row " << i;
        EXPECT_EQ(r.States, QString::fromUtf8(want[i].states)) << what << " row " << i;
    }
    EXPECT_EQ(got.Subscribed, s) << what;
    EXPECT_EQ(got.CheckedIn, c) << what;
    EXPECT_EQ(got.Undoable, u) << what;
}

// A place may take in what is left of its own quota, but no more than what is left of all quotas
// together. With quotas A 2 and B 3 and four copies in at A, A has no room and B may take 5 - 4 =
// 1, not 3. The undo limit follows the copies on the shelf, not the copies checked in.
TEST(IssueCopySheet, LimitsFollowTheQuotasTheCopiesInAndTheCopiesOnTheShelf)
{
    const struct
    {
        // Columns by position: places are code and quota; groups are place, number of copies,
        // remark, check-in date, worker and state; onShelf is place and number of copies.
        std::vector<std::vector<const char *>> places, groups, onShelf;
        // Copies at a place outside the quotas do not use them up. In the case with Z, three
        // copies are in against a quota of 2, yet A still has room for 2 - 1 = 1. Z gets an extra
        // row with a check-in limit of 0, and its two groups are added up to 2 while its shelf
        // count is taken once.
        std::vector<DetailRowWant> rows;
        int s, c, u;
        const char *what;
    } cases[] = {
        { { { "A", "2" }, { "B", "3" } }, {}, {},
            { { "A", false, 0, 2, 0, "" }, { "B", false, 0, 3, 0, "" } }, 5, 0, 0, "new issue: the quotas" },
        { { { "A", "3" } }, { { "A", "3", "", "2023-05-12 10:11:12", "W1", "0" } }, { { "A", "3" } },
            { { "A", false, 3, 0, 3, "签收|" } }, 3, 3, 3, "all three in and on the shelf" },
        { { { "A", "2" }, { "B", "3" } }, { { "A", "4", "", "2023-05-12", "W1", "0" } }, { { "A", "4" } },
            { { "A", false, 4, 0, 4, "签收|" }, { "B", false, 0, 1, 0, "" } }, 5, 4, 4,
            "copies beyond A's quota use up B's" },
        { { { "A", "3" } },
            { { "A", "2", "", "2023-05-12", "W1", "0" }, { "A", "1", "", "2023-05-12", "W1", "1" } },
            { { "A", "2" } }, { { "A", false, 3, 0, 2, "签收|交接|" } }, 3, 3, 2,
            "mixed states: only the copies on the shelf can be taken back" },
        { { { "A", "3" } }, { { "A", "1", "V2023-1", "2023-05-12", "W1", "3" } }, {},
            { { "A", false, 1, 2, 0, "装订(V2023-1)|" } }, 3, 1, 0, "a bound copy names its volume" },
        { { { "A", "2" } },
            { { "A", "1", "", "2023-05-12", "W1", "0" }, { "Z", "1", "", "2023-05-10", "W1", "0" },
                { "Z", "1", "", "2023-05-11", "W2", "0" } },
            { { "A", "1" }, { "Z", "2" } },
            { { "A", false, 1, 1, 1, "签收|" }, { "Z", true, 2, 0, 2, "签收|签收|" } }, 2, 3, 3,
            "a place no longer among the places: an extra row, its shelf counted once" },
        { {}, { { "Z", "2", "", "2023-05-10", "W1", "0" } }, { { "Z", "2" } },
            { { "Z", true, 2, 0, 2, "签收|" } }, 0, 2, 2, "a subscriber without places" },
        { { { "A", "1" } }, { { "A", "1", "", "2023-05-12", "W1", "X" } }, {},
            { { "A", false, 1, 0, 0, "" } }, 1, 1, 0, "an unknown state adds no word" },
    };
    // The table of locations is global and shared with other tests, so it is replaced for this
    // test and put back at the end. Only A has a name in it.
    const DbResult oldLoca = g_varAllLoca;
    g_varAllLoca = detailRows({ { "A", "期刊库" } }, 2);
    // The column counts are passed separately because many cases have no rows from which they
    // could be read.
    for (const auto &c : cases)
        expectSheet(udtCopySheet(detailRows(c.places, 2), detailRows(c.groups, 6), detailRows(c.onShelf, 2)),
            c.rows, c.s, c.c, c.u, c.what);
    // The groups and the shelf are default-made results without any columns, so the sheet must
    // cope with those as well as with results that merely have no rows.
    const CopySheet named = udtCopySheet(detailRows({ { "A", "1" }, { "B", "1" } }, 2), {}, {});
    EXPECT_EQ(named.Rows[0].Name, QStringLiteral("期刊库"));
    EXPECT_EQ(named.Rows[1].Name, QStringLiteral("B")) << "a code that is no location stays a code";
    g_varAllLoca = oldLoca;
}

// Dates, workers and states are built group by group in the same order, so the second segment of
// each string belongs to the second group. A date stored without a time stays without one.
TEST(IssueCopySheet, EachGroupAddsADateAndAWorkerSegment)
{
    const CopySheet s = udtCopySheet(detailRows({ { "A", "3" } }, 2),
        detailRows({ { "A", "2", "", "2023-05-12 10:11:12", "W1", "0" },
                       { "A", "1", "R", "2023-05-13", "W2", "B" } },
            6),
        detailRows({ { "A", "2" } }, 2));
    EXPECT_EQ(s.Rows[0].Dates, QStringLiteral("2023-05-12 10:11:12|2023-05-13|"));
    EXPECT_EQ(s.Rows[0].Workers, QStringLiteral("W1|W2|"));
    // The second group has the remark R and the state B, so its word carries the remark in
    // brackets. The first has no remark and shows the bare word.
    EXPECT_EQ(s.Rows[0].States, QStringLiteral("签收|典藏(R)|"));
}

// States 3, 4, 5, A and B put the remark in brackets after the word. State 6 is given a remark as
// well and must leave it out. A state that is not known, such as C, gives an empty string without
// even the closing bar.
TEST(IssueCopySheet, StateWords)
{
    const struct
    {
        const char *stat, *remark, *word;
    } cases[] = { { "0", "", "签收|" }, { "1", "", "交接|" }, { "2", "", "下架|" }, { "3", "R", "装订(R)|" },
        { "A", "R", "验收(R)|" }, { "B", "R", "典藏(R)|" }, { "4", "R", "单刊典藏(R)|" },
        { "5", "R", "过刊处理(R)|" }, { "6", "R", "赠送|" }, { "7", "", "交换|" }, { "8", "", "遗失|" },
        { "9", "", "报废|" }, { "C", "", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(strCopyStateWord(QString::fromLatin1(c.stat), QString::fromLatin1(c.remark)),
            QString::fromUtf8(c.word))
            << c.stat;
}

// Each place takes as much as its limit allows until the total is used up. A total of 4 over the
// limits 2, 0, 3 gives 2, then 0, then the remaining 2.
TEST(IssueCountSpread, ATotalFillsThePlacesInOrderUpToTheirLimits)
{
    const struct
    {
        int total;
        std::vector<int> limits;
        // A cell that holds 0 is not the same as an empty one. A place with limit 0 gets a 0 while
        // copies are still to be spread; once nothing is left, the places after that stay empty.
        // With a total of 2 the first place takes both, so the second is empty and not 0. A total
        // of 0 or less leaves all of them empty.
        std::vector<int> cells; // -1 empty
    } cases[] = {
        { 4, { 2, 0, 3 }, { 2, 0, 2 } },
        { 5, { 2, 0, 3 }, { 2, 0, 3 } },
        { 1, { 2, 0, 3 }, { 1, -1, -1 } },
        { 2, { 2, 0, 3 }, { 2, -1, -1 } },
        { 0, { 2, 0, 3 }, { -1, -1, -1 } },
        { -3, { 2, 0, 3 }, { -1, -1, -1 } },
        { 3, {}, {} },
    };
    for (const auto &c : cases) {
        const QList<std::optional<int>> got
            = lstSpreadTotal(c.total, QList<int>(c.limits.begin(), c.limits.end()));
        // Turns the optional cells into plain numbers, with -1 for empty, so that a whole row can
        // be compared and printed at once.
        std::vector<int> flat;
        for (const auto &v : got)
            flat.push_back(v ? *v : -1);
        EXPECT_EQ(flat, c.cells) << "total " << c.total;
    }
}

// The cell holds the dates of all groups, each closed by a bar, and only the first one counts. If
// it has a time, the moved date keeps it; if it has none, the moved date has none either, even
// when a later group in the same cell has a time.
TEST(IssueCheckInDate, TheNewDayKeepsTheOldTime)
{
    const struct
    {
        const char *cell, *first, *moved;
    } cases[] = {
        { "2023-05-12 10:11:12|", "2023-05-12 10:11:12", "2023-06-01 10:11:12" },
        { "2023-05-12|2023-05-20 08:00:00|", "2023-05-12", "2023-06-01" },
        { "2023-05-12 10:11:12|2023-05-20|", "2023-05-12 10:11:12", "2023-06-01 10:11:12" },
        { "", "", "" },
        { "|", "", "" },
        { "12/05/2023|", "", "" },
    };
    for (const auto &c : cases) {
        const QString first = strFirstCheckInDate(QString::fromLatin1(c.cell));
        EXPECT_EQ(first, QString::fromLatin1(c.first)) << c.cell;
        // A cell that is empty, holds only a bar or starts with a date in another form gives no
        // first date, so there is nothing to move.
        if (!first.isEmpty()) {
            EXPECT_EQ(strMovedCheckInDate(QDate(2023, 6, 1), first), QString::fromLatin1(c.moved)) << c.cell;
        }
    }
}

// One filled field of the three is enough. Fields of blanks count as empty, so one blank and two
// blanks are refused just as empty strings are.
TEST(IssueSaveInput, VolumeIssueAndTotalMayNotAllBeEmpty)
{
    const struct
    {
        const char *vol, *issue, *total;
        bool refused;
    } cases[] = { { "", "", "", true }, { " ", "  ", "", true }, { "", "", "12", false },
        { "5", "", "", false }, { "", "3", "", false } };
    for (const auto &c : cases) {
        IssueFields f;
        f.Vol = QString::fromLatin1(c.vol);
        f.Issue = QString::fromLatin1(c.issue);
        f.Total = QString::fromLatin1(c.total);
        // The function returns the message to show, and an empty string means that the issue may
        // be saved.
        EXPECT_EQ(strIssueSaveRefusal(f).isEmpty(), !c.refused) << c.vol << "/" << c.issue << "/" << c.total;
    }
    // Fields never set are null strings, and they must be refused with the same message as fields
    // emptied by the user.
    IssueFields none;
    EXPECT_EQ(strIssueSaveRefusal(none), QStringLiteral("卷，期，总期不能全部为空。"));
}

// The window offers the positions it knew when it was opened, while highest is the last position
// at the time of saving. For a new issue the last position offered means the end, whatever the end
// is by now: chosen 6 of 6 with 7 issues present becomes 8. Any other choice is kept, but cut to
// highest + 1.
TEST(IssueSaveInput, TheIssueGoesWhereChosenAmongTheIssuesThereAreNow)
{
    const struct
    {
        bool newIssue;
        // An issue already in the list adds no position, so its choice is cut to highest itself.
        // Its last position offered is taken as a plain number: 5 of 5 stays 5 when the line has
        // grown to 6.
        int entries, chosen, highest, placed;
        const char *what;
    } cases[] = {
        { true, 6, 6, 5, 6, "a new issue left at the end" },
        { true, 6, 6, 7, 8, "the end after two more were added elsewhere" },
        { true, 6, 6, 3, 4, "the end after two were deleted elsewhere" },
        { true, 6, 2, 7, 2, "a new issue at position 2 stays at 2" },
        { true, 6, 5, 3, 4, "a chosen position beyond the present end is the end" },
        { true, 1, 1, 0, 1, "the first issue of a line" },
        { true, 1, 1, 2, 3, "the first issue when two were added meanwhile" },
        { false, 5, 1, 6, 1, "an issue moved to 1" },
        { false, 5, 5, 4, 4, "moved to the end of a line that lost an issue" },
        { false, 5, 5, 6, 5, "moved to position 5 of a line that gained one" },
        { false, 5, 3, 5, 3, "kept at its place" },
    };
    for (const auto &c : cases) {
        IssueSave s;
        s.NewIssue = c.newIssue;
        s.Positions = c.entries;
        s.ChosenPosition = c.chosen;
        EXPECT_EQ(intPlacedPosition(s, c.highest), c.placed) << c.what;
    }
}

// The note names only the places that fell short, but its totals count all places: 2 of 2 at D1
// and 1 of 3 at D2 read as 3 of 5. With no places, or with every place complete, the note is
// empty.
TEST(IssueSaveInput, FewerCopiesThanTypedAreNamedPlaceByPlace)
{
    const DbResult oldLoca = g_varAllLoca;
    // D3 is left out of the table on purpose, so the last case shows that a place without a name
    // appears under its code.
    g_varAllLoca = detailRows({ { "D1", "期刊库" }, { "D2", "现刊阅览" } }, 2);
    const struct
    {
        // Each entry is the place, the copies typed and the copies really checked in, in that
        // order.
        QList<PlaceCheckedIn> places;
        const char *note;
    } cases[] = {
        { {}, "" },
        { { { "D1", 2, 2 }, { "D2", 3, 3 } }, "" },
        { { { "D1", 2, 2 }, { "D2", 3, 1 } },
            "本期已保存，但只签收了3册（输入5册）："
            "下列分配地已没有输入的那么多缺额，可能其他工作站已签收了这期的复本或改了分配数。"
            "\n"
            "现刊阅览：签收1册，输入3册" },
        { { { "D1", 2, 0 }, { "D3", 1, 0 } },
            "本期已保存，但只签收了0册（输入3册）："
            "下列分配地已没有输入的那么多缺额，可能其他工作站已签收了这期的复本或改了分配数。"
            "\n"
            "期刊库：签收0册，输入2册\nD3：签收0册，输入1册" },
    };
    for (const auto &c : cases) {
        IssueSaved saved;
        saved.Places = c.places;
        EXPECT_EQ(strCheckInShortfall(saved), QString::fromUtf8(c.note));
    }
    g_varAllLoca = oldLoca;
}

// Volume and issue are free text, so they may hold characters with a meaning in an address. They
// have to be encoded so that each stays one value: 3&issue=9 must not add a second issue
// parameter, and 1#top must not begin a fragment.
TEST(IssueContentsPage, TheValuesCannotChangeTheAddress)
{
    const ContentsPageKeys keys { QStringLiteral("issn"), QStringLiteral("year"), QStringLiteral("volume"),
        QStringLiteral("issue") };
    const struct
    {
        // The base may end in a question mark, carry a parameter of its own or have no query at
        // all; the four keys must be joined on correctly in each form.
        const char *base, *vol, *issue;
    } cases[] = {
        { "https://journals.example.org/toc?", "12", "3" },
        { "https://journals.example.org/toc?", "3&issue=9", "1#top" },
        { "http://journals.example.org/toc?src=lib", "5 6", "a+b%20" },
        { "https://journals.example.org/toc", "卷二", "=" },
    };
    for (const auto &c : cases) {
        const QUrl url = urlContentsPage(QString::fromLatin1(c.base), keys, QStringLiteral("1234-5678"),
            QStringLiteral("2023"), QString::fromUtf8(c.vol), QString::fromUtf8(c.issue));
        EXPECT_TRUE(url.fragment().isEmpty()) << c.vol;
        EXPECT_EQ(url.host(), QStringLiteral("journals.example.org"));
        const QUrlQuery q(url);
        // The items are read back as a list, in order, so a parameter smuggled in by a value or a
        // changed order would show up as a difference in the keys.
        const auto items = q.queryItems(QUrl::FullyDecoded);
        QStringList keysInOrder;
        for (const auto &kv : items)
            keysInOrder << kv.first;
        QStringList wantKeys;
        // A parameter already in the base stays, and stands before the four keys.
        if (QString::fromLatin1(c.base).contains(QStringLiteral("src=")))
            wantKeys << QStringLiteral("src");
        wantKeys << QStringLiteral("issn") << QStringLiteral("year") << QStringLiteral("volume")
                 << QStringLiteral("issue");
        EXPECT_EQ(keysInOrder, wantKeys) << c.vol;
        // Reading the value back fully decoded must give exactly what was typed, including a plus
        // sign, a typed %20 and Chinese characters.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("volume"), QUrl::FullyDecoded), QString::fromUtf8(c.vol));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("issue"), QUrl::FullyDecoded), QString::fromUtf8(c.issue));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("issn"), QUrl::FullyDecoded), QStringLiteral("1234-5678"));
    }
    // Plain values need no encoding, so here the whole address is compared as text, with no
    // doubled question mark after the base.
    EXPECT_EQ(
        urlContentsPage(QStringLiteral("https://journals.example.org/toc?"), keys,
            QStringLiteral("1234-5678"), QStringLiteral("2023"), QStringLiteral("12"), QStringLiteral("3"))
            .toString(QUrl::FullyEncoded),
        QStringLiteral("https://journals.example.org/toc?issn=1234-5678&year=2023&volume=12&issue=3"));
}

TEST(IssueContentsPage, OnlyWebAddressesOpenInTheBrowser)
{
    const struct
    {
        const char *url;
        bool opens;
    } cases[] = { { "https://journals.example.org/toc?a=1", true }, { "http://journals.example.org/", true },
        { "HTTPS://journals.example.org/", true }, { "file:///etc/passwd", false },
        { "javascript:alert(1)", false }, { "ftp://journals.example.org/", false },
        { "journals.example.org/toc", false }, { "", false }, { "https:///nohost", false } };
    for (const auto &c : cases)
        EXPECT_EQ(blnOpensInBrowser(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
}

} // namespace
