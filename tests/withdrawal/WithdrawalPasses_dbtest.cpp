// The four passes of the back-issue windows on their own: a fixed number of statements
// whatever the number of rows, copies changed meanwhile by another pass, rows that move
// nothing, and an empty pass.

#include "WithdrawalTestData.h"

namespace withdrawalpassesdbtest {

using namespace withdrawaltest;

// Calls the passes directly, without a window, so that a test can hand over rows which no longer
// agree with the database.
class WithdrawalPasses : public WithdrawalDb
{
protected:
    void SetUp() override
    {
        WithdrawalDb::SetUp();
        recNo = addTitle(line, QStringLiteral("A1"), QStringLiteral("过刊甲"), QStringLiteral("0317-8471"));
    }

    // n issues with `copies` shelf copies each at D1; a take-down row of each asking for all.
    QList<TakeDownRow> shelfRows(int n, int copies)
    {
        QList<TakeDownRow> rows;
        for (int i = 0; i < n; ++i) {
            // The loop index becomes the issue number, which keeps the issues of one call apart
            // and gives the cover texts 1卷0期, 1卷1期 and so on.
            const QString id = addIssue(line, QStringLiteral("1"), QString::number(i));
            QList<Copy> made;
            for (int c = 1; c <= copies; ++c)
                made << copyOf(c);
            addCopies(id, made);
            TakeDownRow r;
            r.PeriId = id;
            r.Location = QStringLiteral("L1");
            r.DisLocation = QStringLiteral("D1");
            r.PublCode = line.publ;
            r.OrdYear = line.year;
            r.AsordNo = line.no;
            r.MarcNo = recNo;
            r.Cover = QStringLiteral("1卷%1期").arg(i);
            r.Shelf = copies;
            // The first count is the one for state '2', and it asks for each shelf copy. Tests
            // that want another split change Counts afterwards.
            r.Counts[0] = copies;
            rows << r;
        }
        return rows;
    }

    // Turns take-down rows into disposal lines for the same copies. The remark is part of what
    // selects the copies: empty for those not yet disposed of, and the kind of disposal for a
    // retrieval, since a disposal writes its kind there.
    static QList<FinalLine> linesOf(const QList<TakeDownRow> &rows, const QString &remark = QString())
    {
        QList<FinalLine> lines;
        for (const TakeDownRow &r : rows) {
            FinalLine l;
            l.PeriId = r.PeriId;
            l.Location = r.Location;
            l.DisLocation = r.DisLocation;
            l.PublCode = r.PublCode;
            l.OrdYear = r.OrdYear;
            l.AsordNo = r.AsordNo;
            l.MarcNo = r.MarcNo;
            l.Cover = r.Cover;
            l.Remark = remark;
            l.Kind = QStringLiteral("报废");
            l.Available = r.Shelf;
            l.Count = r.Shelf;
            lines << l;
        }
        return lines;
    }

    static int countOf(const QString &sql)
    {
        DbResult r;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns int.
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }

    checkintest::Title line;
    QString recNo;
};

TEST_F(WithdrawalPasses, EachPassCostsTheSameStatementsForTenRowsAsForAHundred)
{
    // Both sets are created before anything is measured, so their inserts do not enter the cost.
    // The tables hold all 110 issues during both runs, which leaves the number of rows passed in
    // as the difference between them.
    const QList<TakeDownRow> runs[2] = { shelfRows(10, 2), shelfRows(100, 2) };
    qint64 cost[2][4] = {};
    // The four passes form a chain in which each needs the state left by the one before: shelf to
    // '2', back to '1', disposal to '5' with a remark, then retrieval to '2' without one. Changing
    // their order would leave a later pass nothing to move.
    for (int k = 0; k < 2; ++k) {
        DownPassOutcome out;
        // The engine counts calls from its start, so the cost of a pass is the difference between
        // two readings, and the reading is renewed before each pass.
        qint64 before = g_objOraDB->engineCalls();
        ASSERT_EQ(enmTakeDownPass(runs[k], false, out), DownPassStatus::Done) << g_strErrDesc.toStdString();
        cost[k][0] = g_objOraDB->engineCalls() - before;
        EXPECT_EQ(out.Moved, runs[k].size() * 2);
        before = g_objOraDB->engineCalls();
        ASSERT_EQ(enmTakeDownPass(runs[k], true, out), DownPassStatus::Done) << g_strErrDesc.toStdString();
        cost[k][1] = g_objOraDB->engineCalls() - before;
        EXPECT_EQ(out.Moved, runs[k].size() * 2);
        const QList<FinalLine> lines = linesOf(runs[k]);
        FinalPassOutcome fout;
        before = g_objOraDB->engineCalls();
        ASSERT_EQ(enmFinalPass(lines, false, fout), FinalPassStatus::Done) << g_strErrDesc.toStdString();
        cost[k][2] = g_objOraDB->engineCalls() - before;
        EXPECT_EQ(fout.Moved, runs[k].size() * 2);
        // The disposal above stored 报废 as the remark; without that remark on the lines the
        // retrieval would not match the copies.
        QList<FinalLine> disposed = linesOf(runs[k], QStringLiteral("报废"));
        before = g_objOraDB->engineCalls();
        ASSERT_EQ(enmFinalPass(disposed, true, fout), FinalPassStatus::Done) << g_strErrDesc.toStdString();
        cost[k][3] = g_objOraDB->engineCalls() - before;
        EXPECT_EQ(fout.Moved, runs[k].size() * 2);
    }
    const char *passes[4] = { "take-down", "take-back", "disposal", "retrieval" };
    // The two runs are compared with each other, not with a fixed figure. A pass may gain a
    // statement, but a statement per row would cost 90 more in the second run and fail here.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(cost[1][p], cost[0][p]) << passes[p];
    EXPECT_EQ(countOf(QStringLiteral(
                  "select count(*) from m_peri_item where item_stat<>'2' or remark is not null")),
        0)
        << "every copy went down, back, into disposal and out again";
    // 10 + 100 issues give 110 log rows, one for each row passed in, whatever its number of
    // copies.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50034'")), 110);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50044'")), 110);
    // The workload adds up over both runs: 10/20 and 100/200 make 110/220. Had the take-back added
    // its share too, the figures would be doubled.
    EXPECT_EQ(workload(QStringLiteral("509")), QStringLiteral("110/220"));
    EXPECT_EQ(workload(QStringLiteral("513")), QStringLiteral("110/220"));
}

TEST_F(WithdrawalPasses, CopiesGoneMeanwhileAreNotMovedAgainAndRowsOfNothingStillCount)
{
    QList<TakeDownRow> rows = shelfRows(2, 4);
    // another pass took copies 4 and 3 of the first issue; its row still says four
    exec(QStringLiteral("update m_peri_item set item_stat='9' where peri_id='%1' and item_no>2")
             .arg(rows[0].PeriId));
    rows[0].Counts[0] = 1;
    // The counts ask for 1 + 3 = 4 copies, which agrees with the stale row but not with the two
    // copies left on the shelf.
    rows[0].Counts[1] = 3;
    // the second row moves nothing
    rows[1].Counts[0] = 0;
    DownPassOutcome out;
    ASSERT_EQ(enmTakeDownPass(rows, false, out), DownPassStatus::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(out.Moved, 2);
    // Of the copies left, the higher one, 2, meets the first count and goes to '2'. Copy 1 goes to
    // '8' for the second count, whose other two copies are not found; that is no error.
    EXPECT_EQ(states(rows[0].PeriId), (QStringList { "1:8:", "2:2:", "3:9:", "4:9:" }))
        << "the copies scrapped meanwhile stay scrapped";
    EXPECT_EQ(states(rows[1].PeriId), (QStringList { "1:0:", "2:0:", "3:0:", "4:0:" }));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50034'")), 2);
    // The workload takes the shelf figure of the rows, 4 + 4, although two copies moved and the
    // second row moved none.
    EXPECT_EQ(workload(QStringLiteral("509")), QStringLiteral("2/8"));

    // nothing ticked: take-down commits and writes nothing, disposal its workload of nothing
    ASSERT_EQ(enmTakeDownPass({}, false, out), DownPassStatus::Done);
    EXPECT_EQ(workload(QStringLiteral("509")), QStringLiteral("2/8"));
    FinalPassOutcome fout;
    ASSERT_EQ(enmFinalPass({}, false, fout), FinalPassStatus::Done);
    // Reads 0/0 and not nothing, because an empty disposal still writes its workload row.
    EXPECT_EQ(workload(QStringLiteral("513")), QStringLiteral("0/0"));
    EXPECT_FALSE(g_objOraDB->inTransaction());

    // a disposal line counts the copies it changed, not those it asked for
    QList<FinalLine> lines = linesOf(rows);
    lines[0].Available = 4;
    lines[0].Count = 4;
    // Leaves the first issue alone, whose copies are now in '8', '2', '9' and '9'.
    lines.removeLast();
    ASSERT_EQ(enmFinalPass(lines, false, fout), FinalPassStatus::Done);
    EXPECT_EQ(fout.Moved, 1) << "only copy 2 was still taken down or on the shelf";
    EXPECT_EQ(states(rows[0].PeriId), (QStringList { "1:8:", "2:5:报废", "3:9:", "4:9:" }));
    // Unlike the take-down, a disposal reports the copies it really changed: 1 and not the 4 asked
    // for. The earlier 0/0 adds nothing.
    EXPECT_EQ(workload(QStringLiteral("513")), QStringLiteral("1/1"));
}

TEST_F(WithdrawalPasses, ABlankRemarkIsNoRemarkAndAnotherRemarkIsAnotherLine)
{
    QList<TakeDownRow> rows = shelfRows(1, 4);
    // The item number is enough as a condition here because the test has a single issue.
    exec(QStringLiteral("update m_peri_item set remark=' ' where item_no=1"));
    exec(QStringLiteral("update m_peri_item set remark='留存' where item_no=4"));
    // the search gives one line for 留存 and one for no remark (copies 1 to 3)
    FinalSearchArgs args;
    args.DisLocation = QStringLiteral("D1");
    QList<QStringList> found;
    ASSERT_EQ(enmSearchFinal(args, found), FinalSearchStatus::Found) << g_strErrDesc.toStdString();
    // the copies without a remark come last
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0][kFinRemark], QStringLiteral("留存"));
    EXPECT_EQ(found[0][kFinAvailable], QStringLiteral("1"));
    EXPECT_EQ(found[1][kFinRemark], QString());
    EXPECT_EQ(found[1][kFinAvailable], QStringLiteral("3"));
    // The line is built from the search result as the window would get it, so the empty remark
    // found has to lead back to the same three copies.
    FinalLine none = udtFinalLine(found[1]);
    none.Kind = QStringLiteral("报废");
    FinalPassOutcome out;
    ASSERT_EQ(enmFinalPass({ none }, false, out), FinalPassStatus::Done) << g_strErrDesc.toStdString();
    // Copy 1 holds a blank and copies 2 and 3 hold null, yet all three change. Copy 4 has a remark
    // of its own and keeps its state and text.
    EXPECT_EQ(states(rows[0].PeriId), (QStringList { "1:5:报废", "2:5:报废", "3:5:报废", "4:0:留存" }));
}

} // namespace
