// A text longer than its column gets one answer on both engines, whichever way it is
// handed over: refused before anything is sent, with a message naming the field and its
// width, and the transaction around it goes on. (PostgreSQL alone would refuse it without
// naming the column; SQLite alone would store it whole.)

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "platform/Database.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <functional>

using platform::Database;

namespace {

// Each test starts with a table whose key code holds 10 characters, whose title holds 5 and whose
// note has no width. The tests write through Database or the LIB_DB functions, then use the two
// helpers to check what the table really holds.
class TextWidthTest : public DbTest
{
protected:
    // The base SetUp runs first because the next statement already dereferences g_objOraDB. If the
    // table can't be created, ASSERT_TRUE leaves this method, so the procedure is not registered
    // and the test body does not run.
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            server::TableDef("t_width")
                .text("code", 10)
                .text("title", 5)
                .text("note")
                .primaryKey("PK_T_WIDTH", { "code" })));
        // Arguments 0 and 1 of the call become code and title, so a caller's text reaches the
        // sized column through a statement that the caller never sees.
        server::Catalog::instance().procedure(
            QStringLiteral("T_PUT_WIDTH"), 2, [](server::ProcContext &call) {
                return call.exec(QStringLiteral("insert into t_width (code, title) values (?, ?)"),
                    { call.text(0), call.text(1) });
            });
    }

    // This uses EXPECT_EQ because gtest's ASSERT macros return without a value and so can't be
    // used in a function that returns int.
    static int rows()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from t_width"), r), 0);
        return r.value(0, 0).toInt();
    }
    static QString titleOf(const QString &code)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select title from t_width where code=?"), { code }, r), 0);
        // A missing row gives a text such as "<0 rows>", so a failed comparison shows the count
        // and can't be mistaken for an empty title.
        return r.rowCount == 1 ? r.text(0, 0) : QStringLiteral("<%1 rows>").arg(r.rowCount);
    }
};

// This text is both the expected start of the message and the key by which the refusal test picks
// the width, 5 for title and 10 otherwise. A case that names another column needs that choice
// extended.
const QString kTitleField = QStringLiteral("字段 t_width.title ");

// Every way a text reaches an engine, inside a transaction: a text one character too long
// is refused with the same message on both engines, nothing is written, and the transaction
// goes on to commit a good row afterwards.
TEST_F(TextWidthTest, ATextOneCharacterTooLongIsRefusedTheSameWhicheverWayItIsHandedOver)
{
    Database &db = *g_objOraDB;
    const QString six = QStringLiteral("期刊六个字长");
    const QString insert = QStringLiteral("insert into t_width (code, title) values (?, ?)");
    // The view points into six without copying it, so six has to outlive the cases that use texts.
    const QStringView texts[] = { QStringView(six) };
    struct Case
    {
        const char *name;
        std::function<bool()> run;
        QString field;
        // The length is the count the message must report, in characters and not in UTF-16 units.
        qsizetype length;
    };
    // The lambdas capture the locals above by reference, so they may run only inside this test.
    const Case cases[] = {
        { "bound values",
            [&] {
                return db.execute(insert, { QStringLiteral("A"), six });
            },
            kTitleField, 6 },
        { "bound values with a value returned",
            [&] {
                QVariant code;
                return db.execute(
                    insert + QStringLiteral(" returning code"), { QStringLiteral("A"), six }, &code);
            },
            kTitleField, 6 },
        { "texts bound after the values", [&] { return db.execute(insert, { QStringLiteral("A") }, texts); },
            kTitleField, 6 },
        { "a literal of the statement",
            [&] {
                // The text is part of the SQL here and no value is bound, so a check of bound
                // values alone would miss it.
                return db.execute(QStringLiteral("insert into t_width (code, title) values ('A', %1)")
                                      .arg(LIB_SqlStr(six)));
            },
            kTitleField, 6 },
        { "the second row of several",
            [&] {
                // The first row fits and the second does not. The later count of 0 rows shows that
                // the fitting row isn't kept either.
                return db.execute(QStringLiteral("insert into t_width (code, title) values (?, ?), (?, ?)"),
                    { QStringLiteral("A"), QStringLiteral("好"), QStringLiteral("B"), six });
            },
            kTitleField, 6 },
        { "the rows of a select",
            [&] {
                return db.execute(
                    QStringLiteral("insert into t_width (code, title) select 'A', ? from dual"), { six });
            },
            kTitleField, 6 },
        { "an update's SET",
            [&] {
                // The table is empty and no row has code Z, so the refusal depends on the value
                // handed over and not on a row being changed.
                return db.execute(QStringLiteral("update t_width set title=? where code=?"), { six, "Z" });
            },
            kTitleField, 6 },
        { "a code too long for its key",
            [&] {
                // The code has 11 letters for a width of 10, while the title fits, so the message
                // must name the key column.
                return db.execute(insert, { QStringLiteral("ABCDEFGHIJK"), QStringLiteral("好") });
            },
            QStringLiteral("字段 t_width.code "), 11 },
        { "characters outside the basic plane, each one character",
            [&] {
                // Each of these characters takes two UTF-16 units, so the QString's size is 12
                // while the message must say 6.
                return db.execute(insert, { QStringLiteral("A"), QStringLiteral("😀😀😀😀😀😀") });
            },
            kTitleField, 6 },
        { "a procedure's statement",
            [&] {
                QVector<QVariant> args { QStringLiteral("A"), six };
                return db.callProcedure(QStringLiteral("T_PUT_WIDTH"), args);
            },
            kTitleField, 6 },
        { "a statement held for the next round trip",
            [&] {
                return db.atomicallyHeld([&] { return db.execute(insert, { QStringLiteral("A"), six }); });
            },
            kTitleField, 6 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.beginTrans());
        EXPECT_FALSE(c.run());
        const int width = c.field == kTitleField ? 5 : 10;
        // The whole message is compared, so number, field, width and length must all agree; the
        // first case expects 12899 with width 5 and length 6.
        EXPECT_EQ(db.lastError().toStdString(),
            Database::oraText(12899, Database::tooLongMessage(c.field, width, c.length)).toStdString());
        EXPECT_TRUE(db.inTransaction());
        EXPECT_EQ(rows(), 0);
        // PostgreSQL rejects further statements in a transaction once one has failed on the
        // server, so this insert and the commit succeed only if the refused text was never sent.
        ASSERT_TRUE(db.execute(insert, { QStringLiteral("OK"), QStringLiteral("好") }));
        ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
        EXPECT_EQ(titleOf(QStringLiteral("OK")), QStringLiteral("好"));
        // The committed row has to go, or the next case would find one row where it expects none,
        // and its own OK row would collide with the primary key.
        ASSERT_TRUE(db.execute(QStringLiteral("delete from t_width")));
    }
}

// What fits, and what is not a text written whole into a sized column, goes through on both
// engines as before.
TEST_F(TextWidthTest, TextsThatFitOrAreNotWrittenWholeGoThrough)
{
    Database &db = *g_objOraDB;
    const QString insert = QStringLiteral("insert into t_width (code, title, note) values (?, ?, ?)");
    struct Case
    {
        const char *name;
        std::function<bool()> run;
        const char *code; // the row it leaves ("" none)
        QString title; // its title as read back
    };
    const Case cases[] = {
        { "exactly the width",
            [&] {
                return db.execute(insert, { "A", "五个字刚好", "x" });
            },
            "A", "五个字刚好" },
        { "five characters outside the basic plane",
            [&] {
                // Five characters make ten UTF-16 units here, so a check by QString size would
                // wrongly refuse them.
                return db.execute(insert, { "A", QStringLiteral("😀😀😀😀😀"), "x" });
            },
            "A", QStringLiteral("😀😀😀😀😀") },
        { "a column without a width",
            [&] {
                return db.execute(insert, { "A", "t", QString(4000, u'长') });
            },
            "A", "t" },
        { "a literal too long in a comparison only",
            [&] {
                // The literal has 11 characters but is only compared with title; the value written
                // goes to note, which has no width.
                return db.execute(
                    QStringLiteral("update t_width set note='n' where title='远远超过五个字的比较值'"));
            },
            "", "" },
        { "a bound value too long in a comparison only",
            [&] {
                return db.execute(QStringLiteral("delete from t_width where title=?"),
                    { QStringLiteral("远远超过五个字的比较值") });
            },
            "", "" },
        { "a text the statement cuts to the width",
            [&] {
                // The bound text has 7 characters, yet substr hands only the first 5 to the
                // column, so the length of the bound value alone must not decide.
                return db.execute(
                    QStringLiteral("insert into t_width (code, title) values (?, substr(?, 1, 5))"),
                    { "A", QStringLiteral("远远超过五个字") });
            },
            "A", "远远超过五" },
        { "a number into a sized text column",
            [&] {
                // The number becomes a text of five digits, which exactly fills the column.
                return db.execute(
                    QStringLiteral("insert into t_width (code, title) values (?, ?)"), { "A", 12345 });
            },
            "A", "12345" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.run()) << db.lastError().toStdString();
        // An empty code marks the cases that only compare; they must leave the table as empty as
        // they found it.
        if (*c.code)
            EXPECT_EQ(titleOf(QString::fromLatin1(c.code)), c.title);
        else
            EXPECT_EQ(rows(), 0);
        ASSERT_TRUE(db.execute(QStringLiteral("delete from t_width")));
    }
}

// Blanks beyond the width: PostgreSQL drops them and takes the text, so both engines take it.
TEST_F(TextWidthTest, BlanksBeyondTheWidthDoNotCount)
{
    // Five characters and three blanks make 8, but only the blanks lie beyond the width.
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_width (code, title) values (?, ?)"),
                  { "A", QStringLiteral("五个字刚好   ") }),
        0)
        << g_strErrDesc.toStdString();
    // Trimming leaves open whether an engine stores the surplus blanks.
    EXPECT_EQ(titleOf(QStringLiteral("A")).trimmed(), QStringLiteral("五个字刚好"));
    // a letter after the blanks is one character too many
    EXPECT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_width (code, title) values (?, ?)"),
                  { "B", QStringLiteral("五个字刚好  x") }),
        -1);
    EXPECT_EQ(g_lngErrNo, 12899);
    LIB_ClearErrState();
}

// The refusal reaches the user in its own words, with the caption the caller gives the column.
TEST_F(TextWidthTest, TheRefusalIsShownNamingTheFieldByItsCaption)
{
    // The captions object is named so that it lives until the end of the test; a temporary would
    // be gone before the insert runs.
    const Database::FieldCaptions captions(
        *g_objOraDB, { { QStringLiteral("t_width.title"), QStringLiteral("题名") } });
    EXPECT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_width (code, title) values (?, ?)"),
                  { "A", QStringLiteral("期刊六个字长") }),
        -1);
    EXPECT_EQ(g_lngErrNo, 12899);
    const QString message = QStringLiteral(
        "字段“题名”（t_width.title）最多 5 个字符，这里有 6 个，不能保存。请缩短后重新输入。");
    // Both functions give the same sentence, but LIB_DbErrorMessage puts an E in front of it.
    EXPECT_EQ(LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc), u'E' + message);
    EXPECT_EQ(LIB_ErrorReason(g_lngErrNo, g_strErrDesc), message);
    // The error state is cleared only now, because both calls above take their input from these
    // globals.
    LIB_ClearErrState();
    EXPECT_EQ(rows(), 0);
}

} // namespace
