// Bind numbers as cases: the first of a batch, the next after the highest, a freed top
// number given again, one sequence for the binders of one batch number, a wildcard batch
// number matched literally, the full batch refused; lpad alike on both engines; and two
// workstations rule-binding into one batch at once.

#include "BindingTestData.h"

#include "foundation/LoginState.h"

#include <QProcess>
#include <QSet>

namespace {

using namespace bindingtest;

class BindNumbers : public BindingDb
{
protected:
    // Writes the volume's row directly, without a copy or a call to the binding code, so a test
    // can place any number, gaps included.
    void addVolume(const QString &binder, const QString &batch, const QString &bindNo)
    {
        exec(QStringLiteral(
            "insert into m_peri_bind_detl (bind_no, bookbinder_code, bind_batch_no, bound_flag) values "
            "('%1', '%2', '%3', '0')")
                 .arg(bindNo, binder, batch));
    }

    // The next bind number of the batch as a making command draws it.
    QString next(const QString &batch)
    {
        // The batch is locked inside a transaction as in real binding, and the rollback ends it
        // with nothing written. Calling this twice in a row therefore gives the same number.
        EXPECT_EQ(LIB_DB_BeginTrans(), 0);
        int highest = -1;
        EXPECT_EQ(intLockBatchSerial(batch, highest), 0) << g_strErrDesc.toStdString();
        LIB_DB_Rollback();
        // A batch without volumes reports 0 as its highest, which gives 1 and so "B70001".
        return strBindNo(batch, highest + 1);
    }

    // The groups of one title of one issue with `copies` copies, one issue a volume.
    BindRows oneIssueGroups(int copies)
    {
        addBindTitle(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 1, 0);
        addRun(line, 1, copies);
        BindSearchArgs args;
        args.Places = { QStringLiteral("D1") };
        BindSearchResult found;
        EXPECT_EQ(enmSearchBindable(args, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
        return found.RuleRows;
    }

    checkintest::Title line;
};

TEST_F(BindNumbers, NumbersOnFromTheHighestOfTheBatchNumberWhateverTheBinder)
{
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    EXPECT_EQ(next(QStringLiteral("B7")), QStringLiteral("B70001"));
    addVolume(QStringLiteral("01"), QStringLiteral("B7"), QStringLiteral("B70005"));
    addVolume(QStringLiteral("01"), QStringLiteral("B7"), QStringLiteral("B70137"));
    // Gaps are not filled: with 0005 and 0137 present the next is 0138, not 0001 or 0006.
    EXPECT_EQ(next(QStringLiteral("B7")), QStringLiteral("B70138"));
    addVolume(QStringLiteral("01"), QStringLiteral("B7"), QStringLiteral("B70138"));
    // the top volume gone: its number comes again; another gone: it does not
    exec(QStringLiteral("delete from m_peri_bind_detl where bind_no='B70138'"));
    EXPECT_EQ(next(QStringLiteral("B7")), QStringLiteral("B70138"));
    addVolume(QStringLiteral("01"), QStringLiteral("B7"), QStringLiteral("B70138"));
    exec(QStringLiteral("delete from m_peri_bind_detl where bind_no='B70005'"));
    // 0138 is still the highest, so the freed 0005 stays unused and 0139 follows.
    EXPECT_EQ(next(QStringLiteral("B7")), QStringLiteral("B70139"));
    // a volume of another batch whose number begins alike does not count
    addBatch(QStringLiteral("01"), QStringLiteral("B70"));
    // Matched by its beginning alone, "B709999" would read as B7 with 09999 and push the sequence
    // of B7 far beyond 0139.
    addVolume(QStringLiteral("01"), QStringLiteral("B70"), QStringLiteral("B709999"));
    EXPECT_EQ(next(QStringLiteral("B7")), QStringLiteral("B70139"));

    // two binders with batch 2023A share one sequence
    addBatch(QStringLiteral("01"), QStringLiteral("2023A"));
    // The bind number does not contain the binder's code, so a sequence per binder would give the
    // same number to two volumes.
    addBatch(QStringLiteral("02"), QStringLiteral("2023A"));
    addVolume(QStringLiteral("01"), QStringLiteral("2023A"), QStringLiteral("2023A0007"));
    EXPECT_EQ(next(QStringLiteral("2023A")), QStringLiteral("2023A0008"));
    addVolume(QStringLiteral("02"), QStringLiteral("2023A"), QStringLiteral("2023A0008"));
    EXPECT_EQ(next(QStringLiteral("2023A")), QStringLiteral("2023A0009"));

    // wildcard characters match only themselves
    addBatch(QStringLiteral("01"), QStringLiteral("B_"));
    // In an SQL LIKE pattern "_" stands for any one character: "B_" would match BX0042 too, and
    // the next number would be B_0043 instead of B_0001.
    addBatch(QStringLiteral("01"), QStringLiteral("BX"));
    addVolume(QStringLiteral("01"), QStringLiteral("BX"), QStringLiteral("BX0042"));
    EXPECT_EQ(next(QStringLiteral("B_")), QStringLiteral("B_0001"));
    addBatch(QStringLiteral("01"), QStringLiteral("B%"));
    EXPECT_EQ(next(QStringLiteral("B%")), QStringLiteral("B%0001"));
}

TEST_F(BindNumbers, AFullBatchRefusesTheNextVolumeAndWritesNothing)
{
    // Two copies are free, so the second binding below is refused for the full batch and not for
    // want of a copy.
    const BindRows groups = oneIssueGroups(2);
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    addVolume(QStringLiteral("01"), QStringLiteral("B7"), QStringLiteral("B79998"));
    RuleBindArgs args { QStringLiteral("01"), QStringLiteral("B7"), false, 1, false };
    QStringList made;
    // The first column of a made volume's row is its bind number.
    const auto keep = [&made](const QList<BoundVolumeRow> &rows) {
        for (const BoundVolumeRow &r : rows)
            made << r.first();
    };
    // From 9998 this takes 9999, the last number of the batch.
    EXPECT_EQ(enmRuleBind(groups, { 1 }, args, keep), RuleBindStatus::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(made, QStringList { "B79999" });
    EXPECT_EQ(enmRuleBind(groups, { 1 }, args, keep), RuleBindStatus::BatchFull);
    EXPECT_EQ(made, QStringList { "B79999" });
    EXPECT_EQ(kBatchFullText, QStringLiteral("该批次合订本已满9999本，请新增批次。"));
    // The volume placed by hand and the one bound; the refused call added no row.
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("2"));
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from m_peri_item where item_stat='0'")), QStringLiteral("1"));
    // One log entry for the binding that succeeded, none for the refused one.
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50036'")), QStringLiteral("1"));
}

TEST_F(BindNumbers, LpadOrdersAlikeOnBothEngines)
{
    // A longer text is cut to its first characters, "123456" to "1234", and without a third
    // argument the padding is spaces.
    EXPECT_EQ(column(QStringLiteral("select lpad('12',5,'0'), lpad('123456',4,'0'), lpad('7',3)")),
        QStringList { QStringLiteral("00012|1234|  7") });
    EXPECT_EQ(one(QStringLiteral("select lpad(NULL,3,'0')")), QString());
}

// Run by TwoProcessesRuleBindingIntoOneBatch in processes of its own: SERIALS_BIND_ROUNDS
// rounds of rule binding one copy of the one group at D1 into batch B7, printing the
// volumes made.
TEST(BindRounds, DISABLED_RuleBindRounds)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    // g_objOraDB borrows the session while db keeps owning it, so the earlier pointer is
    // remembered for putting back after the rounds.
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    LoginState state = LIB_CurrentLoginState();
    state.userNo = qEnvironmentVariable("SERIALS_BIND_WKR");
    LoginStateScope scope(state);
    platform::MessageBoxAnswerer boxes;
    // This test has no fixture, so these globals are set by hand.
    g_blnBindYear = true;
    g_strCustomVol = QStringLiteral("卷");
    g_strCustomNo = QStringLiteral("期");
    g_strPosition = QStringLiteral("1");
    BindSearchArgs search;
    search.Places = { QStringLiteral("D1") };
    BindSearchResult found;
    // Searched once, before the rounds. The same rows serve all of them, so they grow stale while
    // this and the other process use up copies, and enmRuleBind has to find a copy that is still
    // free each time.
    ASSERT_EQ(enmSearchBindable(search, found), BindSearchStatus::Found) << g_strErrDesc.toStdString();
    const RuleBindArgs args { QStringLiteral("01"), QStringLiteral("B7"), false, 1, false };
    QStringList made;
    const int rounds = qEnvironmentVariableIntValue("SERIALS_BIND_ROUNDS");
    for (int i = 0; i < rounds; ++i)
        ASSERT_EQ(enmRuleBind(found.RuleRows, { 1 }, args,
                      [&made](const QList<BoundVolumeRow> &rows) {
                          for (const BoundVolumeRow &r : rows)
                              made << r.first();
                      }),
            RuleBindStatus::Done)
            << g_strErrDesc.toStdString();
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The parent test looks for this marker in the output and splits the rest of the line at the
    // commas.
    printf("VOLUMES:%s\n", qPrintable(made.join(u',')));
}

TEST_F(BindNumbers, TwoProcessesRuleBindingIntoOneBatchNeverShareANumberOrACopy)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    (void)oneIssueGroups(100);
    // Both processes bind as binder 01; the batch of binder 02 adds a second entry with the same
    // batch number.
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    addBatch(QStringLiteral("02"), QStringLiteral("B7"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passes on the settings of this test's database, from which openExportedSession in the child
    // opens its own session.
    exportSessionSettings(env, settings());
    env.insert("SERIALS_BIND_ROUNDS", "50");
    env.remove("SERIALS_TEST_KIND");
    QProcess binders[2];
    const char *workers[2] = { "W01", "W02" };
    for (int i = 0; i < 2; ++i) {
        env.insert("SERIALS_BIND_WKR", workers[i]);
        binders[i].setProcessEnvironment(env);
        // The test binary starts itself, limited to the one test. The DISABLED_ prefix keeps that
        // test out of normal runs, hence the extra flag. Both processes are started before either
        // is waited for, so their rounds can overlap.
        binders[i].start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=BindRounds.DISABLED_RuleBindRounds" });
    }
    QSet<QString> seen;
    for (QProcess &p : binders) {
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // A failed assertion in the child makes gtest end with a nonzero code, so a round that was
        // not Done shows up here.
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        const qsizetype at = out.indexOf("VOLUMES:");
        ASSERT_GE(at, 0) << out.toStdString();
        // Skips the eight characters of "VOLUMES:" and stops at the line's end, because gtest
        // prints its own lines after it.
        const QStringList numbers = out.mid(at + 8).section(u'\n', 0, 0).split(u',');
        EXPECT_EQ(numbers.size(), 50);
        for (const QString &n : numbers)
            seen.insert(n);
    }
    // Two times 50 numbers; a single one given twice would leave 99 in the set.
    EXPECT_EQ(seen.size(), 100);
    // No gaps either: B70001 to B70100 must all have been given.
    for (int i = 1; i <= 100; ++i)
        EXPECT_TRUE(seen.contains(strBindNo(QStringLiteral("B7"), i))) << i;
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("100"));
    // every copy in one volume, every volume one copy
    EXPECT_EQ(one(QStringLiteral("select count(DISTINCT remark) from m_peri_item where item_stat='3'")),
        QStringLiteral("100"));
    // A bound copy carries its volume's bind number in remark, so this counts the volumes holding
    // no copy or more than one.
    EXPECT_EQ(one(QStringLiteral(
                  "select count(*) from m_peri_bind_detl d where (select count(*) from m_peri_item i "
                  "where i.remark=d.bind_no)<>1")),
        QStringLiteral("0"));
}

} // namespace
