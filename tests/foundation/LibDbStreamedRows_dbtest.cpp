// A long run of rows written a block at a time as it is made (LIB_DB_InsertStreamedRows): every
// text comes back as it was made, whatever the engine's own format must escape in it, and a
// run that fails in a later block leaves nothing of itself, inside a transaction or alone,
// on both engines.
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbPipeline.h"
#include "platform/Database.h"
#include "server/Catalog.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

using server::TableDef;

namespace {

const QList<LIB_DB_ListColumn> kStreamColumns { { "code", "VARCHAR" }, { "name", "VARCHAR" },
    { "qty", "INTEGER" } };

// Texts the text format of a COPY or an array must escape or quote, and ones that look like
// its markers.
const QStringList kStreamNames { QStringLiteral("a\tb"), QStringLiteral("line\nnext"),
    QStringLiteral("cr\rx"), QStringLiteral("back\\slash\\"), QStringLiteral("\\N"), QStringLiteral("NULL"),
    QStringLiteral("光盘\t\"\\"), QString(), QStringLiteral("{x,y}"), QStringLiteral("'"),
    QStringLiteral("a b") };

class StreamedRowsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(server::createTable(*g_objOraDB,
            TableDef("t_stream")
                .text("code", 10)
                .text("name", 20)
                .integer("qty")
                .primaryKey("PK_T_STREAM", { "code" })));
    }
    // rows rows "R0000".., each a name of kStreamNames in turn and its number (NULL every 7th);
    // the row refuseAt (when >= 0) stops the run, a name of 21 characters at tooLongAt.
    int write(qsizetype rows, qsizetype refuseAt = -1, qsizetype tooLongAt = -1)
    {
        std::vector<QString> made;
        const auto texts = [&](qsizetype first, qsizetype count, std::vector<QStringView> &out) {
            made.clear();
            made.reserve(size_t(3 * count));
            for (qsizetype r = first; r < first + count; ++r) {
                if (r == refuseAt) {
                    LIB_SetRunError(5, QStringLiteral("row %1 refused").arg(r));
                    return false;
                }
                made.push_back(QStringLiteral("R%1").arg(r, 4, 10, QChar(u'0')));
                made.push_back(r == tooLongAt ? QString(21, u'x') : kStreamNames.at(r % kStreamNames.size()));
                made.push_back(r % 7 == 0 ? QString() : QString::number(r));
                out.insert(out.end(), made.end() - 3, made.end());
            }
            return true;
        };
        return LIB_DB_InsertStreamedRows(QStringLiteral("t_stream"), kStreamColumns, rows, texts);
    }
    static int rowsInTable()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM t_stream"), {}, r), 0);
        return r.value(0, 0).toInt();
    }
};

// More rows than a large block, so that the run goes in by a large block and small ones.
constexpr qsizetype kStreamRows = 1100;

TEST_F(StreamedRowsTest, EveryTextComesBackAsItWasMadeAndAnEmptyOneAsNull)
{
    ASSERT_LT(LIB_DB_LongRunBlock(3), kStreamRows);
    ASSERT_EQ(write(kStreamRows), 0) << g_strErrDesc.toStdString();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT code, name, qty, CASE WHEN name IS NULL THEN 1 ELSE 0 "
                                           "END, CASE WHEN qty IS NULL THEN 1 ELSE 0 END "
                                           "FROM t_stream ORDER BY code"),
                  {}, r),
        0)
        << g_strErrDesc.toStdString();
    ASSERT_EQ(r.rowCount, kStreamRows);
    for (int i = 0; i < r.rowCount; ++i) {
        const QString want = kStreamNames.at(i % kStreamNames.size());
        EXPECT_EQ(r.value(1, i).toString(), want) << i;
        EXPECT_EQ(r.value(3, i).toInt(), want.isEmpty() ? 1 : 0) << i;
        EXPECT_EQ(r.value(4, i).toInt(), i % 7 == 0 ? 1 : 0) << i;
        if (i % 7 != 0) {
            EXPECT_EQ(r.value(2, i).toInt(), i) << i;
        }
    }
}

// The run refused by its maker, a text too long for its column, a key the table holds already:
// each in the last block, after blocks before it went out. Inside a transaction the caller's
// rollback leaves nothing of it, and on PostgreSQL the run is undone alone, the transaction
// going on with what came before it; a run on PostgreSQL outside a transaction leaves nothing.
TEST_F(StreamedRowsTest, ARunFailingInALaterBlockLeavesNothingOfItself)
{
    const bool server = g_objOraDB->engine() == platform::Engine::PostgreSQL;
    const struct
    {
        const char *what;
        qsizetype refuseAt, tooLongAt;
        bool keyTaken;
        const char *error; // in the run-time error when refused, else in the database error
    } cases[] = {
        { "refused by its maker", kStreamRows - 5, -1, false, "row 1095 refused" },
        { "a text too long for its column", -1, kStreamRows - 5, false, "name" },
        { "a key the table holds", -1, -1, true, "PK_T_STREAM" },
    };
    for (const bool inTransaction : { true, false }) {
        if (!inTransaction && !server)
            continue; // elsewhere the blocks before a failure are the caller's transaction's
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inTransaction ? ", in a transaction" : ", alone"));
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DELETE FROM t_stream")), 0);
            if (c.keyTaken) {
                ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO t_stream (code) VALUES ('R1095')")), 0);
            }
            const int before = c.keyTaken ? 1 : 0;
            if (inTransaction) {
                ASSERT_EQ(LIB_DB_BeginTrans(), 0);
                ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO t_stream (code) VALUES ('X')")), 0);
            }
            LIB_ClearRunError();
            LIB_ClearErrState();
            EXPECT_NE(write(kStreamRows, c.refuseAt, c.tooLongAt), 0);
            const QString error = c.refuseAt >= 0 ? g_strRunErrDesc : g_strErrDesc;
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.error), Qt::CaseInsensitive))
                << error.toStdString();
            EXPECT_EQ(g_objOraDB->inTransaction(), inTransaction);
            if (inTransaction && server) {
                EXPECT_EQ(rowsInTable(), before + 1) << "the run undone alone";
                ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO t_stream (code) VALUES ('Y')")), 0)
                    << g_strErrDesc.toStdString();
                ASSERT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();
                EXPECT_EQ(rowsInTable(), before + 2);
            } else {
                if (inTransaction)
                    LIB_DB_Rollback();
                EXPECT_EQ(rowsInTable(), before);
            }
        }
    }
    LIB_ClearRunError();
    LIB_ClearErrState();
}

} // namespace
