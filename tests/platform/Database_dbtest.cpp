/*
 * Exercises platform::Database, directly and through the LIB_DB calls, on whichever engine the
 * fixture has opened, PostgreSQL or the embedded SQLite. DatabaseTest gives every test the table
 * t_item with rows A and B, reached through the shared connection g_objOraDB; some tests open a
 * second session to see what is committed or locked. Errors are read from lastError() or, after a
 * LIB_DB call, from g_lngErrNo and g_strErrDesc, in the same ORA- form on both engines.
 * Differences in engineCalls() pin how many calls a piece of work may cost. Tests that loop over
 * cases remove their extra rows, because later checks compare the whole list of codes.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "marc/WideText.h"
#include "platform/Database.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

#include <sqlite3.h>

using server::TableDef;

namespace {

// Both columns of t_item are unique, which gives tests two ways to provoke ORA-00001: reuse the
// code A or B, or reuse the title first or second under a new code. Many cases below rely on
// exactly these two titles being taken.
class DatabaseTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because the table is created through g_objOraDB.
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_item")
                .text("code", 10)
                .text("title", 300)
                .primaryKey("PK_T_ITEM", { "code" })
                .uniqueIndex("T_ITEM_TITLE_IDX", { "title" })));
        ASSERT_EQ(LIB_DB_Execute("insert into t_item values ('A', 'first')"), 0);
        ASSERT_EQ(LIB_DB_Execute("insert into t_item values ('B', 'second')"), 0);
    }

    // The codes of t_item, in order.
    static QStringList codes()
    {
        // A query that fails yields an empty list instead of a crash, so the failure shows up as a
        // mismatch in the comparison made by the caller.
        QStringList out;
        auto rs = g_objOraDB->openResultSet("select code from t_item order by code");
        for (int r = 0; rs && r < rs->rowCount(); ++r)
            out << rs->value(0, r).toString().trimmed();
        return out;
    }
};

TEST_F(DatabaseTest, UniqueIndexIsNamedLikeTheKey)
{
    // The code C is new and only the title repeats, so the message has to name the title index.
    // The update further down keeps its title and repeats a code, so there the primary key is
    // named.
    EXPECT_EQ(LIB_DB_Execute("insert into t_item values ('C', 'first')"), -1);
    EXPECT_EQ(g_lngErrNo, 1);
    EXPECT_EQ(g_strErrDesc, "ORA-00001: unique constraint (SERIALS.T_ITEM_TITLE_IDX) violated");
    EXPECT_EQ(LIB_DB_Execute("update t_item set code = 'A' where code = 'B'"), -1);
    EXPECT_EQ(g_strErrDesc, "ORA-00001: unique constraint (SERIALS.PK_T_ITEM) violated");
}

// The engines take the name as a C string: cut at a NUL, it would open (on SQLite make) another
// database.
TEST_F(DatabaseTest, ANameHoldingANulIsRefusedNotCut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::ConnectSettings s = settings();
    // On SQLite the name is a path in the temporary directory, then a NUL, then .old. If it were
    // cut at the NUL, the open would create new.db there, which is why the test also expects the
    // directory to stay empty. On PostgreSQL the part before the NUL is the real database, so a
    // cut name would connect.
    s.database = (onPostgres() ? s.database : dir.filePath("new.db")) + QChar(u'\0') + ".old";
    platform::Database db;
    EXPECT_FALSE(db.open(s));
    EXPECT_EQ(db.lastError(), "the database name holds a NUL character");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Commits rest on the engine's own file layer and log, each synced before it is reported: a
// save the user was told succeeded survives a power cut.
TEST_F(DatabaseTest, TheEmbeddedDatabaseWritesThroughTheEnginesOwnLog)
{
    if (onPostgres())
        GTEST_SKIP() << "the server keeps its own log";
    // The connections open files through the default layer.
    const sqlite3_vfs *layer = sqlite3_vfs_find(nullptr);
    // A null name asks SQLite for its default file layer, the one used by a connection that names
    // no other.
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->zName, "unix");
    auto pragma = [](const char *sql) {
        auto rs = g_objOraDB->openResultSet(QString::fromLatin1(sql));
        return rs && rs->rowCount() == 1 ? rs->value(0, 0).toString() : QStringLiteral("<none>");
    };
    EXPECT_EQ(pragma("SELECT * FROM pragma_journal_mode()"), "wal");
    EXPECT_EQ(pragma("SELECT * FROM pragma_synchronous()"), "2") << "FULL";
}

// The dump shows a text as UTF-16 units of two bytes, high byte first, in hex without leading
// zeros. The five letters of first therefore give Len=10, beginning 0,66 for f. The escape \0027
// is a single quote, which has to arrive as a character and not end the literal, and an empty text
// dumps as NULL because it is stored as NULL.
TEST_F(DatabaseTest, UnistrAndDumpAgreeOnBothEngines)
{
    struct Case
    {
        const char *sql;
        const char *expected;
    };
    const Case cases[] = {
        { "select unistr('\\4E2D\\0041') from dual", "中A" },
        { "select dump('中A', 16) from dual", "Typ=1 Len=4: 4e,2d,0,41" },
        { "select dump(title, 16) from t_item where code = 'A'", "Typ=1 Len=10: 0,66,0,69,0,72,0,73,0,74" },
        { "select dump(unistr('\\0027x'), 16) from dual", "Typ=1 Len=4: 0,27,0,78" },
        { "select dump('', 16) from dual", "NULL" },
    };
    for (const Case &c : cases) {
        DbResult r;
        ASSERT_EQ(LIB_DB_Select(QString::fromUtf8(c.sql), r), 0) << c.sql << g_strErrDesc.toStdString();
        EXPECT_EQ(r.text(0, 0), QString::fromUtf8(c.expected)) << c.sql;
    }
    ASSERT_EQ(LIB_DB_Execute("insert into t_item values ('U', unistr('\\4E2D\\6587'))"), 0);
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select dump(title, 16) from t_item where code = 'U'", r), 0);
    // Closes the circle: the units 4E2D and 6587 go in through unistr, come out as a dump, and
    // decode to the two characters they stand for.
    EXPECT_EQ(strDecodeDump(r.text(0, 0)), QString::fromUtf8("中文"));
}

// Rows 2 and 3 hold ordinary texts that look like the output of dump, the word NULL and a whole
// Typ=1 line. Reading them must return those words and not decode them, with the wide mode on or
// off.
TEST_F(DatabaseTest, WideModeReadsBriefColumnsAsTheyAre)
{
    ASSERT_TRUE(
        server::createTable(*g_objOraDB, TableDef("t_brief").text("rec_no", 10).text("m_title", 100)));
    ASSERT_EQ(LIB_DB_Execute("insert into t_brief values ('1', unistr('\\4E2D\\6587 title'))"), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_brief values ('2', 'NULL')"), 0);
    ASSERT_EQ(LIB_DB_Execute("insert into t_brief values ('3', 'Typ=1 Len=2: 0,41')"), 0);
    for (bool wide : { true, false }) {
        // This is a global setting, so it outlives the loop body; the last pass leaves it false.
        g_blnWideMarc = wide;
        QString sql = "select distinct b.rec_no, b.m_title from t_brief b order by rec_no";
        const QString asked = sql;
        DbResult r;
        ASSERT_EQ(LIB_DB_SelectEx(sql, r), 0) << g_strErrDesc.toStdString() << sql.toStdString();
        // The call is given a variable of its own, and this checks that the statement in it was
        // not rewritten on the way.
        EXPECT_EQ(sql, asked);
        ASSERT_EQ(r.rowCount, 3);
        EXPECT_EQ(r.text(1, 0), QString::fromUtf8("中文 title"));
        EXPECT_EQ(r.text(1, 1), "NULL");
        EXPECT_EQ(r.text(1, 2), "Typ=1 Len=2: 0,41");
        ASSERT_EQ(LIB_DB_SelectDump("select m_title from t_brief where rec_no = '2'", r), 0);
        EXPECT_EQ(r.text(0, 0), "NULL");
    }
}

TEST_F(DatabaseTest, DeclaredTextSizeIsReported)
{
    // The condition matches no row, so the sizes can only come from the column declarations, not
    // from the data read.
    auto rs = g_objOraDB->openResultSet("select code, title from t_item where 1 = 0");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->field(0).size, 10);
    EXPECT_EQ(rs->field(1).size, 300);
    EXPECT_EQ(rs->field(1).type, platform::ftText);
}

// Inside a transaction a failing statement or query takes back itself alone: what ran
// before it stays, the transaction goes on, and the same statement runs again.
TEST_F(DatabaseTest, FailingStatementInATransactionUndoesOnlyItself)
{
    platform::Database &db = *g_objOraDB;
    const QString insert = QStringLiteral("insert into t_item (code, title) values (?, ?)");
    ASSERT_TRUE(db.beginTrans());
    // This row is the witness for the loop below: it was written before the failures, and each
    // round checks that it is still there.
    ASSERT_TRUE(db.execute(insert, { "C", "third" })) << db.lastError().toStdString();
    struct Case
    {
        const char *what;
        std::function<bool()> run;
        const char *error;
    };
    const Case cases[] = {
        { "a repeated key",
            [&] {
                return db.execute(insert, { "C", "other" });
            },
            "ORA-00001" },
        { "a repeated title",
            [&] {
                return db.execute(insert, { "D", "first" });
            },
            "ORA-00001" },
        { "no such table", [&] { return db.execute("insert into t_none values (?)", { "x" }); },
            "ORA-00942" },
        // once more: a statement that failed to compile is compiled anew
        { "no such table again", [&] { return db.execute("insert into t_none values (?)", { "x" }); },
            "ORA-00942" },
        { "a failing query", [&] { return db.openResultSet("select no_column from t_item") != nullptr; },
            "ORA-00904" },
    };
    // Each failure has to leave three things behind: the right ORA- code, an open transaction, and
    // a connection that still answers. The last matters on PostgreSQL, where an error otherwise
    // makes the server reject every statement until a rollback. The count of 1 also shows that the
    // repeated key C neither removed nor doubled the earlier row.
    for (const Case &c : cases) {
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_TRUE(db.lastError().startsWith(QLatin1String(c.error)))
            << c.what << ": " << db.lastError().toStdString();
        EXPECT_TRUE(db.inTransaction()) << c.what;
        // the transaction is still usable and the good row is still there
        auto rs = db.openResultSet("select count(*) from t_item where code = 'C'");
        ASSERT_TRUE(rs) << c.what << ": " << db.lastError().toStdString();
        EXPECT_EQ(rs->value(0, 0).toInt(), 1) << c.what;
    }
    // The code D is still free although an insert with it ran above, because that one failed on
    // its title and was taken back.
    ASSERT_TRUE(db.execute(insert, { "D", "fourth" })) << db.lastError().toStdString();
    ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
    auto rs = db.openResultSet("select code from t_item order by code");
    ASSERT_TRUE(rs);
    QStringList codes;
    for (int r = 0; r < rs->rowCount(); ++r)
        codes << rs->value(0, r).toString().trimmed();
    EXPECT_EQ(codes, QStringList({ "A", "B", "C", "D" }));
}

TEST_F(DatabaseTest, BoundQueriesGiveTheirRowsAndFollowATableMadeAnew)
{
    platform::Database &db = *g_objOraDB;
    const QString byCode = QStringLiteral("select code, title from t_item where code = ? order by code");
    const struct
    {
        QVariantList values;
        QStringList titles;
    } cases[] = {
        { { "A" }, { "first" } },
        { { "B" }, { "second" } },
        { { "Z" }, {} },
        { { "" }, {} }, // an empty text is NULL, which equals nothing
        { { QVariant() }, {} },
    };
    // kept compiled, or planned for its values each time
    using Open
        = std::unique_ptr<platform::ResultSet> (platform::Database::*)(const QString &, const QVariantList &);
    // Pointers to the two member functions let the same cases run through both, so that they are
    // held to the same rows, sizes and refusals.
    const std::pair<const char *, Open> ways[] = { { "kept", &platform::Database::openResultSet },
        { "planned", &platform::Database::openResultSetPlannedFor } };
    for (const auto &[way, open] : ways) {
        SCOPED_TRACE(way);
        // more runs than a server plans anew before it plans once for all values
        for (int run = 0; run < 3; ++run)
            for (const auto &c : cases) {
                SCOPED_TRACE(c.values.value(0).toString().toStdString());
                auto rs = (db.*open)(byCode, c.values);
                ASSERT_TRUE(rs) << db.lastError().toStdString();
                ASSERT_EQ(rs->fieldCount(), 2);
                // The declared size has to be reported for bound queries too, also where no row
                // matches, as with Z.
                EXPECT_EQ(rs->field(1).size, 300);
                QStringList titles;
                for (int r = 0; r < rs->rowCount(); ++r)
                    titles << rs->value(1, r).toString();
                EXPECT_EQ(titles, c.titles);
            }
        // Refused before it runs, however often it is asked for.
        for (int i = 0; i < 2; ++i) {
            // These calls open results only, so a delete is turned down even though its SQL is
            // valid. The count of 2 after the loop confirms that row A was not deleted by any of
            // the attempts.
            EXPECT_EQ((db.*open)("delete from t_item where code = ?", { "A" }), nullptr);
            EXPECT_EQ((db.*open)(byCode, { "A", "B" }), nullptr) << "a value too many";
        }
        EXPECT_EQ((db.*open)("select code from t_none where code = ?", { "A" }), nullptr);
        EXPECT_FALSE(db.lastError().isEmpty());
    }
    auto all = db.openResultSet("select count(*) from t_item");
    ASSERT_TRUE(all) << db.lastError().toStdString();
    EXPECT_EQ(all->value(0, 0).toInt(), 2);

    const QString again = QStringLiteral("select * from t_again where code = ?");
    ASSERT_TRUE(db.execute("create table t_again (code varchar(10), title varchar(20))"));
    ASSERT_TRUE(db.execute("insert into t_again values ('A', 'one')"));
    // This result stays alive until the end of the test, so the drop below also shows that an open
    // result does not keep its table from being dropped.
    auto before = db.openResultSet(again, { "A" });
    ASSERT_TRUE(before) << db.lastError().toStdString();
    EXPECT_EQ(before->fieldCount(), 2);
    ASSERT_TRUE(db.execute("drop table t_again"));
    ASSERT_TRUE(db.execute("create table t_again (code varchar(10), title varchar(20), note varchar(30))"));
    ASSERT_TRUE(db.execute("insert into t_again values ('A', 'one', 'a note')"));
    // The text is the same as before, but the star now stands for three columns. A statement kept
    // from the first run has to be compiled anew, or the column note would be missing or the query
    // would fail.
    auto after = db.openResultSet(again, { "A" });
    ASSERT_TRUE(after) << db.lastError().toStdString();
    ASSERT_EQ(after->fieldCount(), 3);
    EXPECT_EQ(after->field(2).name.toLower(), "note");
    EXPECT_EQ(after->field(2).size, 30);
    EXPECT_EQ(after->value(2, 0).toString(), "a note");
    ASSERT_TRUE(db.execute("drop table t_again"));
}

// A query planned for its values leaves nothing compiled on the server, however often it
// runs; one kept compiled stays there once.
TEST_F(DatabaseTest, AQueryPlannedForItsValuesIsKeptNowhere)
{
    if (!onPostgres())
        GTEST_SKIP() << "the embedded engine plans every statement in the session";
    platform::Database &db = *g_objOraDB;
    // Counts the statements prepared in this session. The query itself goes out without values,
    // and a failure gives -1, which the assertion below catches before the number is used as a
    // base.
    const auto compiled = [&db] {
        auto rs = db.openResultSet(QStringLiteral("select count(*) from pg_prepared_statements"));
        return rs ? rs->value(0, 0).toInt() : -1;
    };
    const int before = compiled();
    ASSERT_GE(before, 0) << db.lastError().toStdString();
    const QString sql = QStringLiteral("select title from t_item where code = ?");
    // PostgreSQL by default makes a fresh plan for the first five runs of a prepared statement and
    // may then settle on a general one, so seven runs go past that point. Odd rounds ask for A and
    // even ones for B, so a result carried over from the round before would show.
    for (int i = 0; i < 7; ++i) {
        auto rs = db.openResultSetPlannedFor(sql, { i % 2 ? "A" : "B" });
        ASSERT_TRUE(rs) << db.lastError().toStdString();
        EXPECT_EQ(rs->value(0, 0).toString(), i % 2 ? "first" : "second");
    }
    EXPECT_EQ(compiled(), before);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(db.openResultSet(sql, { "A" })) << db.lastError().toStdString();
    // Two runs of the same text add one entry, not two: the second run has to find the statement
    // that the first one left.
    EXPECT_EQ(compiled(), before + 1);
}

// A column's texts as they were stored, whatever repeats: a text met again a row or a few rows
// later, alternating with another, after more others than are kept, as the start of a longer
// one, and beside NULLs; by a plain and by a bound query.
TEST_F(DatabaseTest, RepeatedTextsOfAColumnReadBackAsStored)
{
    platform::Database &db = *g_objOraDB;
    ASSERT_TRUE(db.execute("create table t_texts (n integer, code varchar(20), note varchar(20))"));
    // The order carries the test. L1 returns after six other texts, L10 begins with L1 and L is
    // its beginning, 中 is the start of the 中文 before it, and single and double NULLs stand between
    // repeats. Sorting or shortening the list would lose these neighbours.
    const QStringList codes { "L1", "L1", "L2", "L1", "L2", "A", "B", "C", "D", "E", "L1", "L10", "L1", "L",
        QString(), "L1", "中文", "中文", "中", "L1 x", "L1", QString(), QString(), "E", "D" };
    // The row number goes into n because the queries order by it; without that, the rows could not
    // be compared with the list position by position. The note cycles through n0, n1 and n2,
    // giving a second column that repeats in a rhythm of its own.
    for (int i = 0; i < codes.size(); ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into t_texts values (%1, %2, %3)")
                                   .arg(i)
                                   .arg(codes[i].isNull() ? QStringLiteral("NULL") : LIB_SqlStr(codes[i]),
                                       LIB_SqlStr(QStringLiteral("n%1").arg(i % 3)))))
            << db.lastError().toStdString();
    const std::pair<QString, QVariantList> queries[] = {
        { QStringLiteral("select code, note from t_texts order by n"), {} },
        { QStringLiteral("select code, note from t_texts where n >= ? order by n"), { 0 } },
    };
    for (const auto &[sql, values] : queries) {
        SCOPED_TRACE(sql.toStdString());
        auto rs = values.isEmpty() ? db.openResultSet(sql) : db.openResultSet(sql, values);
        ASSERT_TRUE(rs) << db.lastError().toStdString();
        ASSERT_EQ(rs->rowCount(), codes.size());
        QStringList read, notes, expectedNotes;
        for (int r = 0; r < rs->rowCount(); ++r) {
            // Keeps a NULL as a null QString, so that the check on isNull() below can tell it from
            // an empty text.
            read << (rs->value(0, r).isNull() ? QString() : rs->value(0, r).toString());
            notes << rs->value(1, r).toString();
            expectedNotes << QStringLiteral("n%1").arg(r % 3);
        }
        EXPECT_EQ(read, codes);
        // Needed beside the comparison of the lists, because Qt treats a null and an empty QString
        // as equal.
        for (int r = 0; r < codes.size(); ++r) {
            EXPECT_EQ(read[r].isNull(), codes[r].isNull()) << r;
        }
        EXPECT_EQ(notes, expectedNotes);
    }
    ASSERT_TRUE(db.execute("drop table t_texts"));
}

// A list of texts bound as one value: each element is one of the texts exactly, whatever it
// holds, and a text the list does not hold, or holds only in part, is none of them.
TEST_F(DatabaseTest, ATextListBoundAsOneValueHoldsEachTextAsItIs)
{
    platform::Database &db = *g_objOraDB;
    // beside A and B of every test
    const QStringList stored { "x\"y", "a\\b", "{c,d}", "e f", "01", "1", "中文", "it's", "NULL", "a,b" };
    for (int i = 0; i < stored.size(); ++i)
        ASSERT_TRUE(
            db.execute(QStringLiteral("insert into t_item values (%1, %2)")
                           .arg(LIB_SqlStr(stored[i].left(10)), LIB_SqlStr(QStringLiteral("t%1").arg(i)))))
            << db.lastError().toStdString();
    const struct
    {
        QStringList list;
        QStringList found;
    } cases[] = {
        { { "x\"y", "a\\b", "{c,d}", "it's" }, { "a\\b", "it's", "x\"y", "{c,d}" } },
        { { "01", "e f", "中文", "NULL" }, { "01", "NULL", "e f", "中文" } },
        { { "a", "b", "x", "y", "c", "d", "0" }, {} },
        { { "a,b" }, { "a,b" } },
        { { "A", "A", "Z" }, { "A" } },
        { {}, {} },
    };
    // The engine supplies both the condition and the form of the value, and the two have to come
    // from the same engine. The whole list takes one parameter, so the statement stays the same
    // for a list of any length.
    const QString sql = QStringLiteral("select code from t_item where code")
        + platform::textListCondition(db.engine()) + QStringLiteral(" order by title");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.join(u' ').toStdString());
        auto rs = db.openResultSet(sql, { platform::textListValue(c.list, db.engine()) });
        ASSERT_TRUE(rs) << db.lastError().toStdString();
        QStringList found;
        for (int r = 0; r < rs->rowCount(); ++r)
            found << rs->value(0, r).toString();
        // Both lists are sorted the same way here, so the order of the rows does not matter. The
        // list A, A, Z finds A once, since a repeated element does not repeat the row.
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found, expected);
    }
}

// A query repeated for lists of values, outside and inside a transaction (on PostgreSQL
// the one goes out one query ahead, the other one query at a time): every result in order,
// a stop or a failure leaves nothing in flight, and a failure leaves the caller's
// transaction as it was.
TEST_F(DatabaseTest, ARepeatedQueryHandsEachResultInTurnAndStopsCleanly)
{
    platform::Database &db = *g_objOraDB;
    const QString byCode = QStringLiteral("select code, title from t_item where code = ? order by code");
    // A query that fails on a value that is no JSON array, on either engine.
    const QString elements = db.engine() == platform::Engine::PostgreSQL
        ? QStringLiteral("select * from json_array_elements_text(cast(? as json))")
        : QStringLiteral("select value from json_each(?)");
    // One call of the callback: the position of the value list and the texts it produced. The
    // defaulted comparison lets whole sequences be compared at once, so a result that is missing,
    // doubled or out of order fails.
    struct Handed
    {
        qsizetype index;
        QStringList values;
        bool operator==(const Handed &) const = default;
    };
    // Each result handed, by index, with the values of its last column; stop at stopAt.
    const auto run = [&](const QString &sql, const QList<QVariantList> &sets, qsizetype stopAt,
                         std::vector<Handed> *handed) {
        // The callback returns false at stopAt to end the run. Indexes start at 0, so a stopAt of
        // -1 matches none and every list is asked.
        return db.forEachResultSet(sql, sets, [&](qsizetype i, const platform::ResultSet &rs) {
            Handed h { i, {} };
            for (int r = 0; r < rs.rowCount(); ++r)
                h.values << rs.value(rs.fieldCount() - 1, r).toString();
            handed->push_back(h);
            return i != stopAt;
        });
    };
    for (const bool inTransaction : { false, true }) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "no transaction");
        if (inTransaction) {
            ASSERT_TRUE(db.beginTrans());
            // The row C exists only in the second round, so the last list of the next query finds
            // nothing in the first round and one title in this one.
            ASSERT_TRUE(db.execute("insert into t_item values ('C', 'third')"));
        }
        std::vector<Handed> handed;
        const qint64 before = db.engineCalls();
        ASSERT_TRUE(run(byCode, { { "A" }, { "B" }, { "Z" }, { "A" }, { "C" } }, -1, &handed))
            << db.lastError().toStdString();
        // The count holds in both rounds and on both engines: sending queries ahead may save
        // waiting, but each list still counts as one call.
        EXPECT_EQ(db.engineCalls() - before, 5) << "one query a list";
        const QStringList third = inTransaction ? QStringList { "third" } : QStringList();
        EXPECT_EQ(handed,
            (std::vector<Handed> {
                { 0, { "first" } }, { 1, { "second" } }, { 2, {} }, { 3, { "first" } }, { 4, third } }));

        handed.clear();
        // Stopping is not a failure: the run returns true, and results 0 and 1 are handed over
        // although four lists were given.
        ASSERT_TRUE(run(byCode, { { "A" }, { "B" }, { "A" }, { "B" } }, 1, &handed));
        EXPECT_EQ(handed, (std::vector<Handed> { { 0, { "first" } }, { 1, { "second" } } }));

        handed.clear();
        // The second list is not JSON, so the run fails at index 1. Result 0 was already handed
        // over with its two elements and stays so; the valid lists after the bad one are not
        // delivered.
        EXPECT_FALSE(run(elements, { { "[1,2]" }, { "no array" }, { "[3]" }, { "[4]" } }, -1, &handed));
        EXPECT_FALSE(db.lastError().isEmpty());
        EXPECT_EQ(handed, (std::vector<Handed> { { 0, { "1", "2" } } }));

        handed.clear();
        // Runs straight after the failure, so an answer still waiting from the query before would
        // turn up here in place of 5.
        ASSERT_TRUE(run(elements, { { "[5]" } }, -1, &handed)) << db.lastError().toStdString();
        EXPECT_EQ(handed, (std::vector<Handed> { { 0, { "5" } } }));
        EXPECT_EQ(db.inTransaction(), inTransaction);
        if (inTransaction) {
            // The commit succeeds and C is kept, which shows that the failed query took back
            // nothing but itself. C is then deleted so that the check shared by both rounds finds
            // A and B.
            ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
            EXPECT_EQ(codes(), (QStringList { "A", "B", "C" }));
            ASSERT_TRUE(db.execute("delete from t_item where code = 'C'"));
        }
        EXPECT_EQ(codes(), (QStringList { "A", "B" }));
        // No list asks nothing.
        const qint64 idle = db.engineCalls();
        // With no lists the run succeeds without a call to the engine.
        EXPECT_TRUE(run(byCode, {}, -1, &handed));
        EXPECT_EQ(db.engineCalls(), idle);
    }
}

TEST_F(DatabaseTest, AStatementReturningAValueHandsItBack)
{
    platform::Database &db = *g_objOraDB;
    const QString rename = QStringLiteral("update t_item set title = ? where code = ? returning code");
    for (bool inTransaction : { false, true }) {
        SCOPED_TRACE(inTransaction);
        if (inTransaction) {
            ASSERT_TRUE(db.beginTrans());
        }
        QVariant returned;
        // In the second round A already bears this title. Writing it again breaks no unique index,
        // because the row only meets itself.
        ASSERT_TRUE(db.execute(rename, { "renamed", "A" }, &returned)) << db.lastError().toStdString();
        EXPECT_EQ(returned.toString().trimmed(), "A");
        // Matching no row is a success, so the result is true and the value is reset to invalid. A
        // caller has to test the value, not the result, to learn whether a row was changed.
        ASSERT_TRUE(db.execute(rename, { "none", "Z" }, &returned));
        EXPECT_FALSE(returned.isValid());
        // a failed statement hands nothing back
        returned = QStringLiteral("stale");
        // The title second belongs to B, so the update fails on the unique index. The old content
        // must be cleared, or a caller could take it for the answer.
        EXPECT_FALSE(db.execute(rename, { "second", "A" }, &returned));
        EXPECT_FALSE(returned.isValid());
        if (inTransaction) {
            ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
        }
    }
}

// Texts bound in place store what the same texts bound as values store, NULL for an empty one.
TEST_F(DatabaseTest, TextsBoundInPlaceStoreWhatValuesStore)
{
    platform::Database &db = *g_objOraDB;
    ASSERT_TRUE(server::createTable(db, TableDef("t_texts").text("code", 10).text("body", 400)));
    const QString insert = QStringLiteral("insert into t_texts (code, body) values (?, ?)");
    const QString longMixed = QString(120, u'a') + QString::fromUtf8("期刊编目") + QString(100, u'b');
    // The list mixes ASCII, Chinese, a surrogate pair, an accent held as a separate mark, an empty
    // text and one of 224 units. Together they cover short and long texts, and units that take one
    // to three bytes or, as a pair, four in UTF-8.
    const QString texts[] = { QStringLiteral("plain"), QString::fromUtf8("中国 期刊"),
        QString::fromUtf8("ABC中"), QString::fromUtf8("😀 x"), QString::fromUtf8("e\xcc\x81t\xc3\xa9"),
        QString(), longMixed, QString::fromUtf8("全角ＡＢＣ") };
    int n = 0;
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        // The prefix tells how the row was bound: V both as values, P the code as a value and the
        // body in place, Q both in place. Ordered by code, the rows come back as P, Q, V, so the
        // loop below compares Q and V with P.
        const QString asValue = QStringLiteral("V%1").arg(n), inPlace = QStringLiteral("P%1").arg(n),
                      allInPlace = QStringLiteral("Q%1").arg(n);
        ++n;
        ASSERT_TRUE(db.execute(insert, QVariantList { asValue, t })) << db.lastError().toStdString();
        // The view does not own its characters; it points into t, which lives through the call.
        const QStringView one[] = { t };
        ASSERT_TRUE(db.execute(insert, { inPlace }, one)) << db.lastError().toStdString();
        const QStringView both[] = { allInPlace, t };
        ASSERT_TRUE(db.execute(insert, {}, both)) << db.lastError().toStdString();
        auto rs = db.openResultSet(QStringLiteral("select code, body, case when body is null then 1 else 0 "
                                                  "end from t_texts where code in (?, ?, ?) order by code"),
            { asValue, inPlace, allInPlace });
        ASSERT_TRUE(rs) << db.lastError().toStdString();
        ASSERT_EQ(rs->rowCount(), 3);
        for (int r = 1; r < 3; ++r) {
            EXPECT_EQ(rs->value(1, r).toString(), rs->value(1, 0).toString());
            EXPECT_EQ(rs->value(2, r).toInt(), rs->value(2, 0).toInt());
        }
        // The third column is 1 when the body is NULL, which toString() could not tell from an
        // empty text. Only the empty QString in the list is expected to give 1.
        EXPECT_EQ(rs->value(2, 0).toInt(), t.isEmpty() ? 1 : 0);
    }
    // A text holding a lone surrogate is refused whichever way it is bound.
    const QString half = QString(QChar(0xD800)) + u'a';
    const QStringView halfInPlace[] = { half };
    EXPECT_FALSE(db.execute(insert, QVariantList { QStringLiteral("H1"), half }));
    EXPECT_FALSE(db.execute(insert, { QStringLiteral("H2") }, halfInPlace));
    EXPECT_TRUE(db.lastError().startsWith(QStringLiteral("ORA-29275: "))) << db.lastError().toStdString();
    // The values and the texts together are as many as the statement takes.
    const QStringView three[] = { u"X1", u"a", u"b" };
    // Two placeholders are given three texts, so the statement has to be refused instead of the
    // extra text being dropped.
    EXPECT_FALSE(db.execute(insert, {}, three));
    auto rs = db.openResultSet(
        QStringLiteral("select count(*) from t_texts where code in (?, ?, ?)"), { "X1", "H1", "H2" });
    ASSERT_TRUE(rs);
    // None of the refused rows arrived, neither the two with the broken text nor the one with too
    // many.
    EXPECT_EQ(rs->value(0, 0).toInt(), 0);
}

// Transaction control costs no statement of its own where it can go with the next one
// (PostgreSQL), and undoes what it must either way.
TEST_F(DatabaseTest, BlocksUndoTheirOwnRowsAndEmptyOnesCostNothing)
{
    platform::Database &db = *g_objOraDB;
    const bool pg = db.engine() == platform::Engine::PostgreSQL;
    const QString insert = QStringLiteral("insert into t_item (code, title) values (?, ?)");

    // Up to the check below, transactions and blocks open and close, some of them nested, without
    // a statement between them. On PostgreSQL the counter must not move, so beginning and ending
    // have to be put off until there is something to send.
    qint64 calls = db.engineCalls();
    ASSERT_TRUE(db.beginTrans());
    EXPECT_TRUE(db.atomically([] { return true; }));
    EXPECT_FALSE(db.atomically([] { return false; }));
    ASSERT_TRUE(db.commitTrans());
    ASSERT_TRUE(db.beginTrans());
    ASSERT_TRUE(db.rollbackTrans());
    ASSERT_TRUE(db.beginTrans());
    ASSERT_TRUE(db.beginTrans());
    ASSERT_TRUE(db.commitTrans());
    ASSERT_TRUE(db.beginTrans());
    ASSERT_TRUE(db.rollbackTrans());
    ASSERT_TRUE(db.commitTrans());
    if (pg) {
        EXPECT_EQ(db.engineCalls(), calls) << "a transaction that sent nothing";
    }

    ASSERT_TRUE(db.beginTrans());
    calls = db.engineCalls();
    ASSERT_TRUE(db.execute(insert, { "C", "third" }));
    if (pg) {
        EXPECT_EQ(db.engineCalls(), calls + 1) << "BEGIN goes with the first statement";
    }
    calls = db.engineCalls();
    // The inner block with E succeeds, but the block around it returns false, so D and E both go.
    // C was written before the block and stays. On PostgreSQL the two inserts are the only calls,
    // with the savepoints travelling along.
    const bool inner = db.atomically([&] {
        EXPECT_TRUE(db.execute(insert, { "D", "fourth" }));
        EXPECT_TRUE(db.atomically([&] { return db.execute(insert, { "E", "fifth" }); }));
        return false;
    });
    EXPECT_FALSE(inner);
    if (pg) {
        EXPECT_EQ(db.engineCalls(), calls + 2) << "savepoints go with the statements";
    }
    // This query also comes after the count was checked, because undoing the block may travel with
    // it.
    EXPECT_EQ(codes(), QStringList({ "A", "B", "C" }));
    EXPECT_TRUE(db.atomically([&] { return db.execute(insert, { "F", "sixth" }); }));
    // Here the failure comes from the engine and not from the returned value alone. G is taken
    // back, and F, written in the block before, survives it.
    EXPECT_FALSE(db.atomically([&] { return db.execute(insert, { "G", "first" }); })) << "a repeated title";
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(codes(), QStringList({ "A", "B", "C", "F" }));
    ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
    ASSERT_TRUE(db.beginTrans());
    ASSERT_TRUE(db.execute(insert, { "H", "eighth" }));
    ASSERT_TRUE(db.rollbackTrans());
    EXPECT_EQ(codes(), QStringList({ "A", "B", "C", "F" }));
}

// A transaction begun inside an open one is a savepoint: its commit keeps its rows in the
// transaction around it, its rollback takes back its rows alone, and only the outermost
// commit commits. Steps: b begin, c commit, r rollback, a block that fails, iX insert X.
TEST_F(DatabaseTest, ATransactionBegunInsideAnotherIsASavepoint)
{
    platform::Database &db = *g_objOraDB;
    // A second session sees only what has been committed, which the connection under test cannot
    // show about its own rows.
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    const auto committed = [&other] {
        QStringList out;
        auto rs = other->openResultSet("select code from t_item order by code");
        for (int r = 0; rs && r < rs->rowCount(); ++r)
            out << rs->value(0, r).toString().trimmed();
        return out;
    };
    const QString insert = QStringLiteral("insert into t_item (code, title) values (?, ?)");
    // One case traced: in b iC b iD b iE c r iF c, the commit hands E to the transaction of D,
    // whose rollback then removes D and E together. F is written in the outermost transaction
    // beside C, so the last commit keeps C and F.
    const struct
    {
        const char *steps;
        QStringList kept;
    } cases[] = {
        { "b iC b iD c r", {} },
        { "b iC b iD r c", { "C" } },
        { "b iC b iD c c", { "C", "D" } },
        { "b iC b iD b iE c r iF c", { "C", "F" } },
        { "b b b iC c c iD c", { "C", "D" } },
        { "b b c b iC r iD c", { "D" } },
        { "b iC b r b iD c c", { "C", "D" } },
        // a block around a helper's transaction, and a helper's transaction around a block
        { "b iC a c", { "C" } },
        { "b b iC a iD c c", { "C", "D" } },
        { "b b iC a iD r c", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps);
        // Counts the open levels as the steps imply, so that inTransaction() can be checked after
        // each step. It has to be true until the outermost level ends, not just until the first
        // commit or rollback.
        int depth = 0;
        const QStringList steps = QString::fromLatin1(c.steps).split(u' ');
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString &step = steps[i];
            if (step == u"b") {
                ASSERT_TRUE(db.beginTrans()) << db.lastError().toStdString();
                ++depth;
            } else if (step == u"c") {
                ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
                --depth;
            } else if (step == u"r") {
                ASSERT_TRUE(db.rollbackTrans());
                --depth;
            } else if (step == u"a") {
                // inside a block that fails: a transaction begun and committed, with a row
                EXPECT_FALSE(db.atomically([&] {
                    // The commit inside the block ends only its own savepoint, so the transaction
                    // must still be open after it. Since the block then returns false, X is
                    // missing from every expected list.
                    EXPECT_TRUE(db.beginTrans());
                    EXPECT_TRUE(db.execute(insert, { "X", "in the block" }));
                    EXPECT_TRUE(db.commitTrans());
                    EXPECT_TRUE(db.inTransaction());
                    return false;
                }));
            } else {
                // The step iC becomes the code C with the title c. Lower-case single letters do
                // not collide with the titles first and second.
                ASSERT_TRUE(db.execute(insert, { step.mid(1), step.mid(1).toLower() }))
                    << db.lastError().toStdString();
            }
            EXPECT_EQ(db.inTransaction(), depth > 0) << "after step " << i + 1;
            // nothing is committed before the outermost commit
            if (depth > 0 || step != u"c") {
                EXPECT_EQ(committed(), QStringList({ "A", "B" })) << "after step " << i + 1;
            }
        }
        EXPECT_EQ(committed(), QStringList({ "A", "B" }) + c.kept);
        // Clears the way for the next case, which uses the same codes and titles again.
        ASSERT_TRUE(db.execute("delete from t_item where code not in ('A', 'B')"));
    }
}

// Inside a held block (PostgreSQL: its writes wait to go out together) a transaction begun
// and rolled back takes back its own held rows alone; one committed keeps them in the block.
TEST_F(DatabaseTest, ATransactionBegunInsideAHeldBlockIsASavepointOfTheBlock)
{
    platform::Database &db = *g_objOraDB;
    const QString insert = QStringLiteral("insert into t_item (code, title) values (?, ?)");
    for (const bool outerTransaction : { false, true }) {
        SCOPED_TRACE(outerTransaction);
        if (outerTransaction) {
            ASSERT_TRUE(db.beginTrans());
        }
        // The steps are joined by &&, so the first one that returns false ends the block and makes
        // it fail. D is rolled back with its own transaction, E is committed into the block, and F
        // shows that writing goes on afterwards; C, E and F remain.
        EXPECT_TRUE(db.atomicallyHeld([&] {
            return db.execute(insert, { "C", "third" }) && db.beginTrans()
                && db.execute(insert, { "D", "fourth" }) && db.rollbackTrans() && db.beginTrans()
                && db.execute(insert, { "E", "fifth" }) && db.commitTrans() && db.inTransaction()
                && db.execute(insert, { "F", "sixth" });
        })) << db.lastError().toStdString();
        EXPECT_EQ(db.inTransaction(), outerTransaction);
        if (outerTransaction) {
            ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
        }
        EXPECT_EQ(codes(), QStringList({ "A", "B", "C", "E", "F" }));
        // a refused row inside the helper's transaction fails the held block whole
        if (outerTransaction) {
            ASSERT_TRUE(db.beginTrans());
        }
        EXPECT_FALSE(db.atomicallyHeld([&] {
            return db.execute(insert, { "G", "seventh" }) && db.beginTrans()
                && db.execute(insert, { "H", "first" }) && db.commitTrans()
                && db.execute(insert, { "I", "ninth" });
        }));
        EXPECT_TRUE(db.lastError().contains(QStringLiteral("ORA-00001"))) << db.lastError().toStdString();
        // The refusal must not close the caller's transaction, nor leave one open where the caller
        // had none.
        EXPECT_EQ(db.inTransaction(), outerTransaction);
        if (outerTransaction) {
            ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
        }
        EXPECT_EQ(codes(), QStringList({ "A", "B", "C", "E", "F" }));
        ASSERT_TRUE(db.execute("delete from t_item where code not in ('A', 'B')"));
    }
}

// A held block holds the writes of the blocks inside it too, sends them with its release
// (PostgreSQL), and a write refused anywhere in it takes back the whole block, also what
// came before an inner block, while the transaction goes on.
TEST_F(DatabaseTest, AHeldBlockHoldsItsInnerBlocksAndARefusalTakesItBackWhole)
{
    platform::Database &db = *g_objOraDB;
    const QString insert = QStringLiteral("insert into t_item (code, title) values (?, ?)");
    ASSERT_TRUE(db.beginTrans());
    ASSERT_TRUE(db.execute(insert, { "C", "third" }));
    // Taken after the insert of C, so that the call which carries the start of the transaction is
    // not counted against the block.
    const qint64 calls = db.engineCalls();
    // Three writes, the middle one in a block of its own, are expected to cost a single call on
    // PostgreSQL.
    EXPECT_TRUE(db.atomicallyHeld([&] {
        return db.execute(insert, { "D", "fourth" }) && db.atomically([&] {
            return db.execute(insert, { "E", "fifth" });
        }) && db.execute(insert, { "F", "sixth" });
    })) << db.lastError().toStdString();
    if (db.engine() == platform::Engine::PostgreSQL) {
        EXPECT_EQ(db.engineCalls(), calls + 1) << "the block's writes go with its release";
    }
    // The cases move the bad row around: H fails between good rows inside the inner block, L fails
    // after an inner block that was fine, and A fails as the very first write, with a good one
    // behind it.
    const struct
    {
        const char *what;
        std::function<bool()> block;
    } refused[] = {
        { "inside the inner block",
            [&] {
                return db.execute(insert, { "G", "seventh" }) && db.atomically([&] {
                    return db.execute(insert, { "H", "first" }) && db.execute(insert, { "I", "ninth" });
                }) && db.execute(insert, { "J", "tenth" });
            } },
        { "after the inner block",
            [&] {
                return db.atomically([&] {
                    return db.execute(insert, { "K", "eleventh" });
                }) && db.execute(insert, { "L", "second" });
            } },
        { "the first write",
            [&] {
                return db.execute(insert, { "A", "thirteenth" }) && db.execute(insert, { "M", "m" });
            } },
    };
    // After each refusal the codes must still be A to F, so neither a good row of the refused
    // block nor any loss of an earlier row can go unnoticed.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(db.atomicallyHeld(c.block));
        EXPECT_TRUE(db.lastError().contains(QStringLiteral("ORA-00001"))) << db.lastError().toStdString();
        EXPECT_TRUE(db.inTransaction());
        EXPECT_EQ(codes(), QStringList({ "A", "B", "C", "D", "E", "F" }));
    }
    // Shows that no write of a refused block is still waiting: only N is added, and the commit
    // goes through.
    EXPECT_TRUE(db.atomicallyHeld([&] { return db.execute(insert, { "N", "fourteenth" }); }));
    ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
    EXPECT_EQ(codes(), QStringList({ "A", "B", "C", "D", "E", "F", "N" }));
}

// A statement run before runs again after its table was made anew, with the new columns.
TEST_F(DatabaseTest, RepeatedStatementFollowsATableMadeAnew)
{
    platform::Database &db = *g_objOraDB;
    const QString insert = QStringLiteral("insert into t_again (code, title) values (?, ?)");
    ASSERT_TRUE(db.execute("create table t_again (code varchar(10), title varchar(20))"));
    ASSERT_TRUE(db.execute(insert, { "A", "one" })) << db.lastError().toStdString();
    ASSERT_TRUE(db.execute("drop table t_again"));
    // The table is missing at this point, so the statement that ran before has to fail. It then
    // has to recover once the table is back.
    EXPECT_FALSE(db.execute(insert, { "B", "two" }));
    // The columns come back in the opposite order. The insert names its columns, so C still has to
    // land in code; a statement bound to the old positions would swap the two values.
    ASSERT_TRUE(db.execute("create table t_again (title varchar(20), code varchar(10))"));
    ASSERT_TRUE(db.execute(insert, { "C", "three" })) << db.lastError().toStdString();
    auto rs = db.openResultSet("select code, title from t_again");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->rowCount(), 1);
    EXPECT_EQ(rs->value(0, 0).toString(), "C");
    EXPECT_EQ(rs->value(1, 0).toString(), "three");
    ASSERT_TRUE(db.execute("drop table t_again"));
}

TEST_F(DatabaseTest, RowLockedByAnotherSessionGives54)
{
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    // Both sessions get a short limit because each one is made to wait for the other in turn.
    other->setLockTimeout(200);
    g_objOraDB->setLockTimeout(200);

    ASSERT_TRUE(other->beginTrans());
    ASSERT_TRUE(other->execute("update t_item set title = 'held' where code = 'A'"));
    QElapsedTimer t;
    // The upper bound of five seconds is far above the limit set, so a slow machine passes while a
    // wait without an end does not.
    t.start();
    EXPECT_EQ(LIB_DB_Execute("update t_item set title = 'mine' where code = 'A'"), -1);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(g_lngErrNo, 54);
    EXPECT_EQ(g_strErrDesc, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    // The rollback gives up the lock, and the very same update then has to succeed.
    EXPECT_TRUE(other->rollbackTrans());
    EXPECT_EQ(LIB_DB_Execute("update t_item set title = 'mine' where code = 'A'"), 0)
        << g_strErrDesc.toStdString();
    // a locking read by the holder of a transaction is accepted on both engines
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    DbResult r;
    // Asked once as plain text and once with a bound value, because the two take different ways to
    // the engine and both have to accept the locking clause.
    EXPECT_EQ(LIB_DB_Select("select title from t_item where code = 'A' for update", r), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(r.text(0, 0), "mine");
    EXPECT_EQ(LIB_DB_Select("select title from t_item where code = ? for update", { QStringLiteral("A") }, r), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(r.text(0, 0), "mine");
    // The holder has only read the row and changed nothing, so it is the locking read that keeps
    // the other session out.
    EXPECT_FALSE(other->execute("update t_item set title = 'theirs' where code = 'A'"));
    EXPECT_TRUE(other->lastServerError().startsWith("ORA-00054"));
    LIB_DB_Rollback();
}

TEST_F(DatabaseTest, TerminatedServerSessionGivesLostConnection)
{
    if (!onPostgres())
        GTEST_SKIP() << "an embedded database has no connection to lose";
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("select pg_backend_pid()", r), 0);
    // The process number has to be asked on the connection that is to be ended; the second session
    // then uses it to end the first from outside.
    const int pid = r.value(0, 0).toInt();
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->openResultSet(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
    // The client learns of the loss only when it next uses the connection, so this first call may
    // report either code. From then on the loss is known, and the later calls must give 3114.
    EXPECT_EQ(LIB_DB_Execute("update t_item set title = 'x'"), -1);
    EXPECT_TRUE(g_lngErrNo == 3113 || g_lngErrNo == 3114) << g_strErrDesc.toStdString();
    EXPECT_EQ(LIB_DB_Select("select * from t_item", r), -1);
    EXPECT_EQ(g_lngErrNo, 3114);
    // a transaction cannot begin on a lost connection
    EXPECT_EQ(LIB_DB_BeginTrans(), -1);
    EXPECT_EQ(g_lngErrNo, 3114);
    EXPECT_EQ(g_strErrProc, "LIB_DB_BeginTrans");
    // A rollback on a lost connection counts as done, so cleanup after an error does not raise a
    // second one.
    EXPECT_EQ(LIB_DB_Rollback(), 0);
}

} // namespace
