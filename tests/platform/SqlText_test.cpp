/*
 * Checks string-level SQL helpers: finding literals, replacing empty ones, telling queries from
 * changes, splitting select lists, numbering placeholders and tying each value to its column. Most
 * tests walk a table of input and expected result, pass each input to one helper and print the
 * row's SQL or name when it fails. A recurring concern is that quotes, comments and quoted
 * identifiers must hide what they contain. The tests work on strings alone and share no state, so
 * they can run in any order.
 */
#include "platform/SqlText.h"
#include "platform/SqliteFunctions.h"

#include <gtest/gtest.h>

TEST(SqlText, EmptyLiteralsAreReplacedAndNothingElse)
{
    struct Case
    {
        const char *sql;
        const char *expected;
    };
    // A pair of quotes is an empty literal only when its first quote opens one; inside an open
    // literal it stands for one quote character. In 'a''' the pair after a is that quote and the
    // third one closes, so only the later '' becomes NULL. In the unclosed row the final pair is
    // read the same way, the literal never ends and the text stays as it was.
    const Case cases[] = {
        { "insert into t values ('', 'a')", "insert into t values (NULL, 'a')" },
        { "select 1 where a=''", "select 1 where a=NULL" },
        { "update t set a='O''Brien'", "update t set a='O''Brien'" },
        { "select ''''", "select ''''" }, // a literal holding one quote
        { "select 'a''', ''", "select 'a''', NULL" },
        { "select '''' || ''", "select '''' || NULL" },
        { "select \"''\" from t", "select \"''\" from t" },
        { "select 1 -- ''\n, ''", "select 1 -- ''\n, NULL" },
        { "select /* '' */ ''", "select /* '' */ NULL" },
        { "f('','','')", "f(NULL,NULL,NULL)" },
        { "no literal at all", "no literal at all" },
        { "select 'unclosed ''", "select 'unclosed ''" },
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row.
    for (const Case &c : cases)
        EXPECT_EQ(platform::replaceEmptyLiterals(QString::fromUtf8(c.sql), QStringLiteral("NULL")),
            QString::fromUtf8(c.expected))
            << c.sql;
}

TEST(SqlText, LiteralBodyUndoesDoubledQuotes)
{
    EXPECT_EQ(platform::literalBody(QStringLiteral("'O''Brien'")), QStringLiteral("O'Brien"));
    EXPECT_EQ(platform::literalBody(QStringLiteral("''''")), QStringLiteral("'"));
    // The literal opens at index 2, the doubled quote takes 4 and 5, and the closing quote is at
    // 7. The result is 8, one past the close.
    EXPECT_EQ(platform::endOfLiteral(QStringLiteral("x 'a''b' y"), 2), 8);
    // A literal that never closes gives -1, so callers must test for it before using the result as
    // a position.
    EXPECT_EQ(platform::endOfLiteral(QStringLiteral("'abc"), 0), -1);
}

TEST(SqlFunctions, UnistrAndDump)
{
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("\\4E2D\\0041")), QString::fromUtf8("中A"));
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("a\\\\b")), QStringLiteral("a\\b"));
    // An escape needs four hex digits; with only two, the backslash and digits stay as plain text.
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("x\\12")), QStringLiteral("x\\12"));
    // Each escape yields one UTF-16 unit, and two adjacent surrogates form one character. Hex
    // digits are accepted in either case.
    EXPECT_EQ(platform::unistrDecode(QStringLiteral("\\d83d\\DE00")), QString::fromUtf8("😀"));
    // Len counts bytes, two for each UTF-16 unit with the high byte first, so two characters give
    // 4. Bytes are not padded: A is 0x0041 and prints as 0,41.
    EXPECT_EQ(
        platform::dumpText(QString::fromUtf8("中A"), false, 16), QStringLiteral("Typ=1 Len=4: 4e,2d,0,41"));
    EXPECT_EQ(
        platform::dumpText(QString::fromUtf8("中A"), false, 10), QStringLiteral("Typ=1 Len=4: 78,45,0,65"));
    EXPECT_EQ(platform::dumpText(QString(), true, 16), QStringLiteral("NULL"));
}

TEST(SqlText, QueriesAreToldFromStatementsThatChangeData)
{
    struct Case
    {
        const char *sql;
        bool query;
    };
    // Words in literals, comments, quoted names or after a dot, as in t.lock, must not count as
    // commands. A leading select or with is not enough: a second statement, a delete inside the
    // with, or an into makes the answer false. A lone trailing semicolon and "for update" leave it
    // true.
    const Case cases[] = {
        { "select a from t", true },
        { "  SELECT a FROM t WHERE b = 'insert; delete' -- update\n", true },
        { "(select a from t) union (select b from u)", true },
        { "with x as (select 1 as a) select a from x", true },
        { "values (1)", true },
        { "select a from t where c = 1 for update", true },
        { "select t.lock, \"delete\" from t", true },
        { "select a from t;", true },
        { "delete from t", false },
        { "update t set a = 1", false },
        { "insert into t select * from u", false },
        { "select 1; delete from t", false },
        { "with x as (delete from t returning a) select a from x", false },
        { "select a into t2 from t", false },
        { "create table t2 as select * from t", false },
        { "show server_version", false },
        { "", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::isQueryText(QString::fromUtf8(c.sql)), c.query) << c.sql;
}

TEST(SqlText, SelectListItemsLoseTheirAliases)
{
    struct Case
    {
        const char *sql;
        QStringList items;
        const char *from;
    };
    // Only commas outside parentheses and literals split items, and the remainder starts at the
    // outer FROM, not at one inside a subquery. Aliases go with or without "as", and DISTINCT is
    // not part of the first item.
    const Case cases[] = {
        { "select a, max(b) as m, count(*) n, t.c from t order by a", { "a", "max(b)", "count(*)", "t.c" },
            "from t order by a" },
        { "SELECT DISTINCT coalesce(max(x), 0) + 1 FROM t", { "coalesce(max(x), 0) + 1" }, "FROM t" },
        { "select 'a, b' \"quoted name\", substr(x, 1, 2) from t", { "'a, b'", "substr(x, 1, 2)" },
            "from t" },
        { "select case when a > 0 then b else c end from t", { "case when a > 0 then b else c end" },
            "from t" },
        { "select (select max(y) from u) from t", { "(select max(y) from u)" }, "from t" },
        { "select 1", { "1" }, "" },
        { "delete from t", {}, "" },
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that a remainder from one row cannot satisfy the next.
        QString from;
        EXPECT_EQ(platform::selectListItems(QString::fromUtf8(c.sql), &from), c.items) << c.sql;
        // Qt treats null and empty strings as equal, so rows without a FROM pass with either.
        EXPECT_EQ(from, QString::fromUtf8(c.from)) << c.sql;
    }
}

TEST(SqlText, PlaceholdersAreNumberedOutsideLiterals)
{
    // Question marks in the literal, the quoted name and the comment stay and use up no number, so
    // the fourth mark in the text becomes $2.
    EXPECT_EQ(platform::numberPlaceholders("insert into t values (?, '?', \"?\", ?) -- ?\n"),
        "insert into t values ($1, '?', \"?\", $2) -- ?\n");
    EXPECT_EQ(platform::numberPlaceholders("select 1"), "select 1");
}

TEST(SqlText, LoneSurrogatesAreFoundAndPairsAreNot)
{
    struct Case
    {
        const char *name;
        QString text;
        // Index in UTF-16 units, or -1 if there is none. A pair takes two units: in x, pair, low
        // surrogate, the lone one is at 3.
        qsizetype at;
    };
    const Case cases[] = {
        { "empty", QString(), -1 },
        { "Chinese and a pair", QStringLiteral("中文\U0001F600期刊"), -1 },
        { "a high one at the end", QStringLiteral("ab") + QChar(0xD800), 2 },
        { "a low one first", QString(QChar(0xDC00)) + u'a', 0 },
        { "a high one before a pair", QString(QChar(0xD800)) + QStringLiteral("\U0001F600"), 0 },
        { "a low one after a pair", QStringLiteral("x\U0001F600") + QChar(0xDE00), 3 },
        { "two high ones", QString(QChar(0xD83D)) + QChar(0xD83D), 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::loneSurrogateAt(c.text), c.at) << c.name;
}

// What no engine takes in a text: a lone surrogate or a NUL, whichever comes first.
TEST(SqlText, UnstorableUnitsAreHalfCharactersAndNuls)
{
    // The high surrogate counts as half a character unless a low one follows directly. In the last
    // row a NUL stands between them, so index 2 is reported.
    const QChar nul(0), half(0xD800);
    const struct
    {
        const char *name;
        QString text;
        qsizetype at;
    } cases[] = {
        { "empty", QString(), -1 },
        { "whole characters", QStringLiteral("计算\U0001F600"), -1 },
        { "a NUL", QStringLiteral("计") + nul + QStringLiteral("算"), 1 },
        { "a NUL first", nul + QStringLiteral("算"), 0 },
        { "half a character before a NUL", QStringLiteral("a") + half + nul, 1 },
        { "a NUL before half a character", QStringLiteral("a") + nul + half, 1 },
        { "a high half before the NUL that ends it", QStringLiteral("ab") + half + nul + QChar(0xDC00), 2 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::unstorableAt(c.text), c.at) << c.name;
}

TEST(SqlText, EachValueOfAStatementIsToldItsColumn)
{
    struct Case
    {
        const char *sql;
        QStringList columns; // of each "?" and literal, in order ("" none)
    };
    // Names come out in lower case without schema or quotes, and each further VALUES tuple starts
    // again at the first column. A select list is matched to the insert columns by position. The
    // table is left off an unqualified name when several tables are in play or the comparison sits
    // in a subquery; arithmetic such as last_no+? yields no column.
    const Case cases[] = {
        { "insert into t (a, b, c) values (?, ?, ?)", { "t.a", "t.b", "t.c" } },
        { "INSERT INTO T (A,B) VALUES (?,?),(?,?) RETURNING a", { "t.a", "t.b", "t.a", "t.b" } },
        { "insert into t (a, b) values ('x', lower(?))", { "t.a", "t.b" } },
        { "insert into s.t (\"a\", b) values (unistr('\\D800'), N'y')", { "t.a", "t.b" } },
        { "insert into t values (?, ?)", { "", "" } },
        { "insert into t (a, b) select ?, b from u where u.k=?", { "t.a", "u.k" } },
        { "update t set a=?, b = 'x' where k=?", { "t.a", "t.b", "t.k" } },
        { "UPDATE c SET last_no=last_no+? WHERE family=?", { "", "c.family" } },
        { "delete from t where k <> ?", { "t.k" } },
        { "select x from t where a.b = ? and c in (?, 'y') and d not like ? and ? = e",
            { "a.b", "t.c", "t.c", "t.d", "" } },
        { "select 'it''s' from t where k = ? -- 'no literal'", { "", "t.k" } },
        { "select count(*) from t a, u where k = ?", { "k" } },
        { "select x from t join u on u.k = t.k where k = ?", { "k" } },
        { "select x from t where k = (select max(k) from u where j = ?)", { "j" } },
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const platform::SqlValueToken &t : platform::sqlValueTokens(QString::fromUtf8(c.sql)))
            got << t.column;
        // Comparing whole lists also catches a missed or extra token, not just a wrong column.
        EXPECT_EQ(got, c.columns) << c.sql;
    }
    const auto tokens = platform::sqlValueTokens(QStringLiteral("insert into t (a) values (unistr('\\D800'))"));
    // ASSERT stops the test here, because the next lines index the first token.
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_TRUE(tokens[0].unistr);
    EXPECT_FALSE(tokens[0].placeholder);
}

// A value counts as written into its column only where it stands alone as the column's
// value: inside an expression the column receives something else.
TEST(SqlText, AValueIsWrittenWhereItIsTheColumnsWholeValue)
{
    struct Case
    {
        const char *sql;
        QList<bool> written; // of each "?" and literal, in order
    };
    // Having a column is not enough: lower(?) still belongs to t.b in the test above, yet is not
    // written. Values in WHERE are compared, not stored, and an insert without a column list names
    // no column to write to. The value after "do update set" is expected as false too.
    const Case cases[] = {
        { "insert into t (a, b, c) values (?, ?, ?)", { true, true, true } },
        { "INSERT INTO T (A,B) VALUES (?,?),(?,?) RETURNING a", { true, true, true, true } },
        { "insert into t (a, b) values ('x', lower(?))", { true, false } },
        { "insert into t (a, b) values (? || 'x', ?)", { false, false, true } },
        { "insert into t values (?, ?)", { false, false } },
        { "insert into t (a, b) select ?, b from u where u.k=?", { true, false } },
        { "insert into t (a, b) select 'x', substr(?, 1, 2) from dual", { true, false } },
        { "insert into t (a, b) values (?, ?) on conflict (a) do update set b = ?", { true, true, false } },
        { "update t set a=?, b = 'x' where k=?", { true, true, false } },
        { "update t set a = ? || ?, b = coalesce(?, b) where k = ?", { false, false, false, false } },
        { "UPDATE c SET last_no=last_no+? WHERE family=?", { false, false } },
        { "update t set a = (select x from u where k = ?) where k = ?", { false, false } },
        { "update t set a = ? returning b", { true } },
        { "delete from t where k <> ?", { false } },
        { "select x from t where a = ? and b = 'y'", { false, false } },
    };
    for (const Case &c : cases) {
        QList<bool> got;
        for (const platform::SqlValueToken &t : platform::sqlValueTokens(QString::fromUtf8(c.sql)))
            got << t.written;
        EXPECT_EQ(got, c.written) << c.sql;
    }
}
