// A text holding half a character (a lone UTF-16 surrogate) gets one answer on both
// engines, whichever way it is handed over: refused before anything is sent, with a
// message naming the field, and the transaction around it goes on.

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "platform/Database.h"
#include "platform/SqlText.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <functional>

using platform::Database;

namespace {

const QChar kHalf(0xD800);

QString halfText()
{
    return QStringLiteral("中国") + kHalf + QStringLiteral("期刊");
}

QString nulText()
{
    return QStringLiteral("中国") + QChar(0) + QStringLiteral("期刊");
}

class BrokenTextTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            server::TableDef("t_text").text("code", 10).text("title", 100).primaryKey("PK_T_TEXT", { "code" })));
        // a procedure that writes its two arguments with bound values
        server::Catalog::instance().procedure(QStringLiteral("T_PUT_TEXT"), 2, [](server::ProcContext &call) {
            return call.exec(QStringLiteral("insert into t_text (code, title) values (?, ?)"),
                { call.text(0), call.text(1) });
        });
    }

    // Each way a text is handed over, the text holding bad; unistrBody is the body of a
    // unistr literal that decodes to unistrText, which holds it as well.
    void refusedEveryWay(const QString &bad, const QString &unistrBody, const QString &unistrText);

    static int rows()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from t_text"), r), 0);
        return r.value(0, 0).toInt();
    }
    static QString titleOf(const QString &code)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select title from t_text where code=?"), { code }, r), 0);
        return r.rowCount == 1 ? r.text(0, 0) : QStringLiteral("<%1 rows>").arg(r.rowCount);
    }
};

TEST_F(BrokenTextTest, TheRefusalNamesTheFieldAndWhereTheHalfCharacterStands)
{
    EXPECT_EQ(Database::brokenTextMessage(QStringLiteral("字段 t.a "),
                  QStringLiteral("中\U0001F600") + kHalf + QStringLiteral("刊"), 3),
        QStringLiteral("字段 t.a 的第 3 个字符（U+D800，在“中😀”之后）是不成对的代理项，不是完整的字符，"
                       "不能保存。请删去这个字符后重新输入。"));
    EXPECT_EQ(Database::brokenTextMessage(QStringLiteral("第 2 个参数"), QString(QChar(0xDC01)), 0),
        QStringLiteral("第 2 个参数的第 1 个字符（U+DC01）是不成对的代理项，不是完整的字符，不能保存。"
                       "请删去这个字符后重新输入。"));
    // a long text is quoted by its last characters before the half one
    EXPECT_TRUE(Database::brokenTextMessage(QStringLiteral("x"), QStringLiteral("0123456789") + kHalf, 10)
                    .contains(QStringLiteral("在“…23456789”之后")));
    // a NUL is named as what it is, and the caller may say what becomes of the text
    EXPECT_EQ(Database::brokenTextMessage(
                  QStringLiteral("查询框“查询内容”"), nulText(), 2, QStringLiteral("不能用于查询")),
        QStringLiteral("查询框“查询内容”的第 3 个字符（U+0000，在“中国”之后）是空字符（NUL），不能用于查询。"
                       "请删去这个字符后重新输入。"));
}

// Every way a text reaches an engine, inside a transaction: a text with half a character
// and one with a NUL (where the engines' drivers would end the statement) are each refused
// with the same message on both engines, nothing is written, and the transaction goes on to
// commit a good row afterwards.
TEST_F(BrokenTextTest, EveryWayATextIsHandedOverIsRefusedTheSameOnBothEngines)
{
    struct Broken
    {
        const char *name;
        QString text;
        QString unistrBody, unistrText; // a unistr literal holding it, and its text
    };
    const Broken kinds[] = {
        { "half a character", halfText(), QStringLiteral("ab\\D800"), QStringLiteral("ab") + kHalf },
        { "a NUL", nulText(), QStringLiteral("ab\\0000"), QStringLiteral("ab") + QChar(0) },
    };
    for (const Broken &kind : kinds) {
        SCOPED_TRACE(kind.name);
        refusedEveryWay(kind.text, kind.unistrBody, kind.unistrText);
    }
}

void BrokenTextTest::refusedEveryWay(const QString &bad, const QString &unistrBody, const QString &unistrText)
{
    Database &db = *g_objOraDB;
    const QString literal = LIB_SqlStr(bad);
    const QString tableField = QStringLiteral("字段 t_text.title ");
    struct Case
    {
        const char *name;
        std::function<bool()> run;
        QString field;
        QString text;
    };
    const QString insert = QStringLiteral("insert into t_text (code, title) values (?, ?)");
    const QStringView texts[] = { QStringView(bad) };
    const Case cases[] = {
        { "bound values",
            [&] {
                return db.execute(insert, { QStringLiteral("A"), bad });
            },
            tableField, bad },
        { "bound values with a value returned",
            [&] {
                QVariant code;
                return db.execute(insert + QStringLiteral(" returning code"), { QStringLiteral("A"), bad }, &code);
            },
            tableField, bad },
        { "texts bound after the values", [&] { return db.execute(insert, { QStringLiteral("A") }, texts); },
            tableField, bad },
        { "a literal of the statement",
            [&] {
                return db.execute(
                    QStringLiteral("insert into t_text (code, title) values ('A', %1)").arg(literal));
            },
            tableField, bad },
        { "a unistr literal",
            [&] {
                return db.execute(
                    QStringLiteral("insert into t_text (code, title) values ('A', unistr('%1'))")
                        .arg(unistrBody));
            },
            tableField, unistrText },
        { "an update's SET",
            [&] {
                return db.execute(QStringLiteral("update t_text set title=? where code=?"), { bad, "Z" });
            },
            tableField, bad },
        { "a statement that does not name its columns",
            [&] {
                return db.execute(QStringLiteral("insert into t_text values (?, ?)"), { "A", bad });
            },
            QStringLiteral("第 2 个参数"), bad },
        { "a query's bound value",
            [&] {
                return db.openResultSet(QStringLiteral("select code from t_text where title=?"), { bad })
                    != nullptr;
            },
            QStringLiteral("字段 t_text.title "), bad },
        { "a query's literal",
            [&] {
                return db.openResultSet(QStringLiteral("select code from t_text where title like ") + literal)
                    != nullptr;
            },
            QStringLiteral("字段 t_text.title "), bad },
        { "a repeated query",
            [&] {
                return db.forEachResultSet(QStringLiteral("select code from t_text where code=?"),
                    { { QStringLiteral("A") }, { bad } }, [](qsizetype, const platform::ResultSet &) { return true; });
            },
            QStringLiteral("字段 t_text.code "), bad },
        { "a procedure's argument",
            [&] {
                QVector<QVariant> args { QStringLiteral("A"), bad };
                return db.callProcedure(QStringLiteral("T_PUT_TEXT"), args);
            },
            tableField, bad },
        { "a literal of a call text",
            [&] { return db.execute(QStringLiteral("Begin T_PUT_TEXT('A', %1); end;").arg(literal)); },
            tableField, bad },
        { "a named parameter of a call text",
            [&] {
                db.addParameter(QStringLiteral("TITLE"), bad, platform::ParamDir::Input);
                const bool ok = db.execute(QStringLiteral("Begin T_PUT_TEXT('A', :TITLE); end;"));
                db.removeParameter(QStringLiteral("TITLE"));
                return ok;
            },
            tableField, bad },
        { "a statement held for the next round trip",
            [&] {
                return db.atomicallyHeld([&] { return db.execute(insert, { QStringLiteral("A"), bad }); });
            },
            tableField, bad },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.beginTrans());
        EXPECT_FALSE(c.run());
        EXPECT_EQ(db.lastError().toStdString(),
            Database::oraText(
                29275, Database::brokenTextMessage(c.field, c.text, platform::unstorableAt(c.text)))
                .toStdString());
        EXPECT_TRUE(db.inTransaction());
        // nothing went out: the transaction takes a good row and commits it
        EXPECT_EQ(rows(), 0);
        ASSERT_TRUE(db.execute(insert, { QStringLiteral("OK"), QStringLiteral("好") }));
        ASSERT_TRUE(db.commitTrans()) << db.lastError().toStdString();
        EXPECT_EQ(titleOf(QStringLiteral("OK")), QStringLiteral("好"));
        ASSERT_TRUE(db.execute(QStringLiteral("delete from t_text")));
    }
}

// Outside a transaction a repeated query goes out in one round trip on PostgreSQL: a set
// with a broken text is still refused where it stands, after the sets before it were read.
TEST_F(BrokenTextTest, ARepeatedQueryIsRefusedAtItsBrokenSet)
{
    Database &db = *g_objOraDB;
    ASSERT_TRUE(db.execute(QStringLiteral("insert into t_text (code, title) values ('A', 'x'), ('B', 'y')")));
    const QString bad = halfText();
    const QString sql = QStringLiteral("select title from t_text where code=?");
    QStringList read;
    auto collect = [&](qsizetype, const platform::ResultSet &rs) {
        read << rs.fieldValue(QStringLiteral("title")).toString();
        return true;
    };
    ASSERT_TRUE(db.forEachResultSet(sql, { { QStringLiteral("A") }, { QStringLiteral("B") } }, collect));
    read.clear();
    EXPECT_FALSE(db.forEachResultSet(sql, { { QStringLiteral("A") }, { QStringLiteral("B") }, { bad } }, collect));
    EXPECT_EQ(read, (QStringList { "x", "y" }));
    EXPECT_EQ(db.lastError().toStdString(),
        Database::oraText(29275, Database::brokenTextMessage(QStringLiteral("字段 t_text.code "), bad, 2))
            .toStdString());
}

// A caller that knows what the user calls a field has the refusal name it so, for as long as
// it asks; a column it gives no caption is named as before.
TEST_F(BrokenTextTest, ACaptionTheCallerGivesNamesTheField)
{
    Database &db = *g_objOraDB;
    const QString bad = QStringLiteral("a") + QChar(0xDBFF);
    const QString insert = QStringLiteral("insert into t_text (code, title) values (?, ?)");
    auto refusal = [&](const QVariantList &values) {
        EXPECT_FALSE(db.execute(insert, values));
        const QString e = db.lastError();
        return e.left(e.indexOf(QStringLiteral("的第"))).toStdString();
    };
    {
        const Database::FieldCaptions captions(db, { { QStringLiteral("TITLE"), QStringLiteral("题名") } });
        EXPECT_EQ(refusal({ "A", bad }), "ORA-29275: 字段“题名”（t_text.title）");
        EXPECT_EQ(refusal({ bad, "x" }), "ORA-29275: 字段 t_text.code ");
        {
            const Database::FieldCaptions inner(db, { { QStringLiteral("t_text.code"), QStringLiteral("代码") } });
            EXPECT_EQ(refusal({ bad, "x" }), "ORA-29275: 字段“代码”（t_text.code）");
            EXPECT_EQ(refusal({ "A", bad }), "ORA-29275: 字段“题名”（t_text.title）");
        }
        EXPECT_EQ(refusal({ bad, "x" }), "ORA-29275: 字段 t_text.code ");
    }
    EXPECT_EQ(refusal({ "A", bad }), "ORA-29275: 字段 t_text.title ");
    EXPECT_EQ(rows(), 0);
}

// Whole characters outside the basic plane are texts like any other, on both engines, and
// the refusal reaches the user in the words of the message.
TEST_F(BrokenTextTest, PairsAreStoredAsTheyAreAndTheRefusalIsShownInItsOwnWords)
{
    const QString pairs = QStringLiteral("😀期刊𠀀");
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_text (code, title) values (?, ?)"), { "P", pairs }), 0)
        << g_strErrDesc.toStdString();
    ASSERT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_text (code, title) values ('L', %1)").arg(LIB_SqlStr(pairs))),
        0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(titleOf(QStringLiteral("P")), pairs);
    EXPECT_EQ(titleOf(QStringLiteral("L")), pairs);

    EXPECT_EQ(LIB_DB_Execute(QStringLiteral("insert into t_text (code, title) values (?, ?)"), { "B", halfText() }),
        -1);
    EXPECT_EQ(g_lngErrNo, 29275);
    const QString message = Database::brokenTextMessage(QStringLiteral("字段 t_text.title "), halfText(), 2);
    EXPECT_EQ(LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc), u'E' + message);
    EXPECT_EQ(rows(), 2);
}

} // namespace
