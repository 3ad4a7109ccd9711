// The store grid's rows entering the holdings, as the storage windows hand them over: a bound
// volume and a single issue stored with what each holdings row reads back, copies chosen
// from the highest number down, a run refused or failing half-way leaving nothing, stored
// rows rewritten (a copy on loan kept as it was), the take-back of stored, sent and lent
// rows, the pool touched only for numbers of the batch class, and a batch listed again.

#include "StorageTestData.h"

#include "foundation/ErrorReport.h"
#include "foundation/PropNo.h"
#include "server/Catalog.h"
#include "storage/StoreData.h"

namespace storedatadbtest {

using namespace storagetest;

// A fixed day rather than the clock's, because the expected rows spell it out: it reads back as
// in_date of a holding and as USE_DATE of a pooled serial.
const QString kToday = QStringLiteral("2026-05-04");

// Each test builds its checked-in volumes or loose copies with addVolume() or addSingleCopies(),
// hands rows to udtStoreRows() or udtUndoRows() under the heading made by run(), and then reads
// the tables back as text. The readers at the end of the helpers join a row's columns with '|', so
// a whole database state fits in one expected string.
class StoreData : public StorageDb
{
protected:
    // The base comes first because the statements after it need its database. Section S1 of class
    // 02 is assigned to ADM, and run() and pool() name the same class, section and worker, so the
    // four places have to be changed together.
    void SetUp() override
    {
        StorageDb::SetUp();
        addSection(
            QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("0100"), QStringLiteral("0999"));
        assign(QStringLiteral("ADM"), QStringLiteral("02"), QStringLiteral("S1"));
        exec(QStringLiteral("INSERT INTO marc (marc_rec_no,m_title) VALUES ('0000000001','中国图书馆学报')"));
        // The one issue that the copies of addVolume() and addSingleCopies() belong to. Its order
        // number 1-1 is the one singleRow() passes on as AsordNo.
        exec(QStringLiteral(
            "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_issue_total,peri_no) "
            "VALUES ('I1','P1','202401','1-1','1',1)"));
    }
    void TearDown() override
    {
        // The catalog is a single instance shared by the tests of the process, so a delete
        // replaced by refuseDeleteOf() would stay in force for later tests. Where nothing was
        // replaced this registers the same function again.
        server::Catalog::instance().procedure(QStringLiteral("delete_indi_acct_rows"), 1, m_deleteRows);
        StorageDb::TearDown();
    }

    // The kind decides the batch number, PB1 for bound volumes and PS1 for single issues; the
    // class 02, its prefix QK, the worker and the times are the same for both. A test that needs a
    // later day or another worker changes the returned copy.
    static StoreRun run(StoreKind kind = StoreKind::BoundVolumes)
    {
        return { kind, kind == StoreKind::BoundVolumes ? QStringLiteral("PB1") : QStringLiteral("PS1"),
            QStringLiteral("02"), QStringLiteral("QK"), QStringLiteral("ADM"), kToday,
            kToday + QStringLiteral(" 10:00:00") };
    }
    // A volume of batch B1 with two copies carrying its bind number.
    static void addVolume(const QString &bindNo, const QString &flag, const QString &copyState)
    {
        // The bind number ties the volume to its copies: it is the key here and the remark of the
        // two copies below, which is where volume() looks for them.
        exec(QStringLiteral("INSERT INTO m_peri_bind_detl (bind_no,bookbinder_code,bind_batch_no,bound_flag,"
                            "marc_rec_no) VALUES (%1,'01','B1',%2,'0000000001')")
                 .arg(LIB_SqlStr(bindNo), LIB_SqlStr(flag)));
        // The item number is built from the last two digits of the bind number so that volumes
        // sharing issue I1 do not collide: B10001 gives copies 11 and 12, B10003 gives 31 and 32.
        for (int i = 1; i <= 2; ++i)
            exec(QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat,"
                                "remark) VALUES ('I1','V','V',%1,%2,%3)")
                     .arg(QString::number(i + 10 * int(bindNo.right(2).toInt())), LIB_SqlStr(copyState),
                         LIB_SqlStr(bindNo)));
    }
    // Copies numbered from 1 in state 2, without a remark. Issue I1 and the places L1 and D1 have
    // to match what singleRow() sets, as those rows are meant to find these copies.
    static void addSingleCopies(int count)
    {
        for (int i = 1; i <= count; ++i)
            exec(QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) "
                                "VALUES ('I1','L1','D1',%1,'2')")
                     .arg(i));
    }
    // The serial is given without the class prefix, so 0101 here is the pooled half of property
    // number QK0101.
    static void pool(const QString &serial, const QString &date = kToday)
    {
        exec(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,SECTION_CODE,PROP_SERIAL,USE_DATE) "
                            "VALUES ('02','S1',%1,%2)")
                 .arg(LIB_SqlStr(serial), LIB_SqlStr(date)));
    }
    // The defaults are the values the holdings test reads back column by column, so a change here
    // changes its expected strings too. The property number and barcode go in as typed, with no
    // trimming or change of case.
    static StoreRow volumeRow(
        int row, const QString &bindNo, const QString &prop, const QString &bar, bool circulates = true)
    {
        StoreRow r;
        r.Row = row;
        r.Circulates = circulates;
        r.Location = QStringLiteral("05");
        r.VolPeri = QStringLiteral("1-6期");
        r.Price = QStringLiteral("36.5");
        r.CallNo = QStringLiteral("G25/1");
        r.PropNo = prop;
        r.BarCode = bar;
        r.BookStatCode = QStringLiteral("41");
        // For a bound volume this field carries the bind number, and it comes back as asord_no of
        // the holding.
        r.AsordNo = bindNo;
        r.CarrierCode = QStringLiteral("001");
        r.GetMode = QStringLiteral("01");
        r.Year = QStringLiteral("2024");
        r.MarcRecNo = QStringLiteral("0000000001");
        return r;
    }
    static StoreRow singleRow(int row, const QString &prop)
    {
        // Starts from a volume row and replaces what differs: the order number 1-1 in place of a
        // bind number, no barcode, no circulation, and the issue and places under which
        // addSingleCopies() files its copies.
        StoreRow r = volumeRow(row, QStringLiteral("1-1"), prop, QString(), false);
        r.SubLocation = QStringLiteral("L1");
        r.DisLocation = QStringLiteral("D1");
        r.PeriId = QStringLiteral("I1");
        return r;
    }
    // A holding without a barcode ends in a bare bar, as in "QK0103|".
    static QStringList holdings()
    {
        return rowsOf(QStringLiteral("SELECT prop_no,bar_code FROM indi_acct ORDER BY prop_no"));
    }
    // Gives the volume's flag, a bar, and its copies' states in item number order. A checked-in
    // volume with two copies reads "1|AA", and the same volume once stored reads "2|BB".
    static QString volume(const QString &bindNo)
    {
        return rowsOf(QStringLiteral("SELECT bound_flag FROM m_peri_bind_detl WHERE bind_no=")
                   + LIB_SqlStr(bindNo))
                   .join(QString())
            + u'|'
            + rowsOf(QStringLiteral("SELECT item_stat FROM m_peri_item WHERE remark=%1 ORDER BY item_no")
                         .arg(LIB_SqlStr(bindNo)))
                  .join(QString());
    }
    static QStringList poolRows()
    {
        return rowsOf(
            QStringLiteral("SELECT PROP_SERIAL,USE_DATE,SECTION_CODE FROM RECYCLE_SECTION ORDER BY 1"));
    }
    // Sorted by property number, not by time of writing, so expected lists do not depend on the
    // order in which a run handles its rows.
    static QStringList logs(const char *code)
    {
        return rowsOf(
            QStringLiteral("SELECT MARC_REC_NO,PROP_NO FROM LOG_DETL WHERE LOG_TYPE='%1' ORDER BY PROP_NO")
                .arg(QLatin1String(code)));
    }
    // Builds the text from the global error state, so it has to be called before
    // LIB_ClearErrState().
    static QString dbMessage() { return LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc); }

    // Replaces the holdings delete by one that refuses the property number.
    void refuseDeleteOf(const QString &prop)
    {
        // The real function is fetched before the replacement is registered, since afterwards the
        // catalog would hand back the replacement. Call this once in a test, for the same reason:
        // TearDown() restores whatever was found here.
        m_deleteRows = server::Catalog::instance().findProcedure(QStringLiteral("delete_indi_acct_rows"))->fn;
        const server::ProcFn real = m_deleteRows;
        server::Catalog::instance().procedure(
            QStringLiteral("delete_indi_acct_rows"), 1, [real, prop](server::ProcContext &call) {
                // The first argument is the list of property numbers to delete. A list containing
                // the chosen number fails as a whole with nothing deleted by this call, while
                // other lists go through to the real procedure.
                if (call.args.value(0).toStringList().contains(prop))
                    return call.fail(20999, QStringLiteral("refused for the test"));
                return real(call);
            });
    }

    // Filled when the fixture is constructed, so TearDown() has a function to put back even in
    // tests that do not call refuseDeleteOf().
    server::ProcFn m_deleteRows
        = server::Catalog::instance().findProcedure(QStringLiteral("delete_indi_acct_rows"))->fn;
};

// Row 1 circulates and row 2 does not, which separates what storing does for both rows (holding,
// volume state, pool, log) from the item row made for a circulating one.
TEST_F(StoreData, AVolumeStoredWithCirculationGivesEveryHoldingsColumnAndItsCopy)
{
    addVolume(QStringLiteral("B10001"), QStringLiteral("1"), QStringLiteral("A"));
    addVolume(QStringLiteral("B10002"), QStringLiteral("1"), QStringLiteral("A"));
    pool(QStringLiteral("0101"));
    pool(QStringLiteral("0102"));
    // Row 1's number and barcode are typed with blanks and in lower case; they must arrive as
    // QK0101 and B12. Row 2 has no barcode at all.
    const StoreResult r = udtStoreRows(run(),
        { volumeRow(1, QStringLiteral("B10001"), QStringLiteral(" qk0101 "), QStringLiteral(" b12 ")),
            volumeRow(2, QStringLiteral("B10002"), QStringLiteral("QK0102"), QString(), false) });
    ASSERT_EQ(r.Outcome, StoreOutcome::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(r.Message, QStringLiteral("I验收典藏完成"));
    EXPECT_EQ(r.StoredRows, QList<int>({ 1, 2 }));
    // The single place code 05 fills both dis_location and location, because volumeRow() sets no
    // SubLocation. The run supplies the batch, the day and the worker; the other columns come from
    // the row.
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT prop_no,bar_code,chk_batch_no,dis_location,location,vol_peri,price,"
                              "call_no,book_stat_code,year,marc_rec_no,asord_no,in_date,carrier_code,"
                              "get_mode_code,resp_wkr FROM indi_acct ORDER BY prop_no")),
        QStringList({ "QK0101|B12|PB1|05|05|1-6期|36.5|G25/1|41|2024|0000000001|B10001|2026-05-04|001|01|ADM",
            "QK0102||PB1|05|05|1-6期|36.5|G25/1|41|2024|0000000001|B10002|2026-05-04|001|01|ADM" }));
    // the row that does not circulate has no copy
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT prop_no,bar_code,marc_rec_no,location,call_no,book_stat_code,"
                                    "carrier_code,book_lend_flag,total_circ_times FROM item")),
        QStringList({ "QK0101|B12|0000000001|05|G25/1|41|001|0|0" }));
    // Both volumes go from 1 to 2 and their copies from A to B, so the state change does not
    // depend on whether the row circulates.
    EXPECT_EQ(volume(QStringLiteral("B10001")), QStringLiteral("2|BB"));
    EXPECT_EQ(volume(QStringLiteral("B10002")), QStringLiteral("2|BB"));
    EXPECT_TRUE(poolRows().isEmpty());
    // The work done is counted in one record for the run, whereas the log below has a line for
    // each property number.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT kind,volume FROM wkr_job_qty WHERE job_type='512'")),
        QStringList({ "2|2" }));
    EXPECT_EQ(logs("50039"), QStringList({ "0000000001|QK0101", "0000000001|QK0102" }));
}

// Four rows compete for three copies, so the last one finds none. The same rows without the fourth
// are then stored, which also shows that the refusal left the copies free.
TEST_F(StoreData, SingleIssueRowsTakeTheHighestFreeCopiesAndNoneLeftStoresNothing)
{
    addSingleCopies(3);
    const QList<StoreRow> four { singleRow(1, QStringLiteral("QK0101")),
        singleRow(2, QStringLiteral("QK0102")), singleRow(3, QStringLiteral("QK0103")),
        singleRow(4, QStringLiteral("QK0104")) };
    const StoreResult refused = udtStoreRows(run(StoreKind::SingleIssues), four);
    EXPECT_EQ(refused.Outcome, StoreOutcome::Refused);
    // The message names row 4, the row that ran short, and not the rows before it that could have
    // been served.
    EXPECT_EQ(refused.Message, QStringLiteral("E第 4 行没有可典藏的单刊复本！"));
    EXPECT_TRUE(holdings().isEmpty());
    // Every copy still has state 2 and an empty remark: none stays reserved for rows 1 to 3 of the
    // refused run.
    const QString asBefore = QStringLiteral("1|2|;2|2|;3|2|");
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT item_no,item_stat,remark FROM m_peri_item ORDER BY item_no"))
                  .join(u';'),
        asBefore);

    const StoreResult done = udtStoreRows(run(StoreKind::SingleIssues), four.mid(0, 3));
    ASSERT_EQ(done.Outcome, StoreOutcome::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(done.Message, QStringLiteral("I单刊典藏完成"));
    // Rows are served in order from the top copy down: row 1 gets copy 3, row 2 copy 2, row 3 copy
    // 1. A taken copy goes to state 4 and its remark holds the property number, which shows which
    // holding it became.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT item_no,item_stat,remark FROM m_peri_item ORDER BY item_no")),
        QStringList({ "1|4|QK0103", "2|4|QK0102", "3|4|QK0101" }));
    EXPECT_EQ(logs("50041").size(), 3);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT asord_no FROM indi_acct WHERE prop_no='QK0101'")),
        QStringList({ "1-1" }));
}

// Five storable volumes with the fault planted in the middle, so that two rows come before the
// failure and two after it. The whole run has to be rolled back, not just the third row.
TEST_F(StoreData, ARunThatFailsOnItsThirdRowLeavesNothingOfTheRun)
{
    QList<StoreRow> rows;
    for (int i = 1; i <= 5; ++i) {
        const QString bind = QStringLiteral("B1000%1").arg(i);
        addVolume(bind, QStringLiteral("1"), QStringLiteral("A"));
        pool(QStringLiteral("010%1").arg(i));
        rows << volumeRow(i, bind, QStringLiteral("QK010%1").arg(i), QStringLiteral("T%1").arg(i));
    }
    // row 3's number is held already, by a holding stored elsewhere meanwhile
    exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,CHK_BATCH_NO) VALUES ('QK0103','OTHER')"));
    const StoreResult r = udtStoreRows(run(), rows);
    // Failed differs from Refused in where the reason is found: a refusal carries its text in the
    // result's Message, a failure leaves it in the global error state that dbMessage() reads.
    EXPECT_EQ(r.Outcome, StoreOutcome::Failed);
    EXPECT_EQ(dbMessage(), QStringLiteral("E财产号重复!"));
    EXPECT_TRUE(r.StoredRows.isEmpty());
    LIB_ClearErrState();
    // What remains is the holding of the other batch, untouched and without a barcode. QK0101 and
    // QK0102, which came before the failing row, are gone again.
    EXPECT_EQ(holdings(), QStringList({ "QK0103|" }));
    EXPECT_TRUE(rowsOf(QStringLiteral("SELECT prop_no FROM item")).isEmpty());
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(volume(QStringLiteral("B1000%1").arg(i)), QStringLiteral("1|AA"));
    // The five serials are still in the pool, so the numbers typed for the run can be used when it
    // is repeated.
    EXPECT_EQ(poolRows().size(), 5);
    EXPECT_TRUE(logs("50039").isEmpty());
    EXPECT_TRUE(rowsOf(QStringLiteral("SELECT kind FROM wkr_job_qty")).isEmpty());
}

// Row 1 is storable in each case and row 2 is not. The refusal must name row 2 and leave row 1
// unstored, which is why both volumes are looked at afterwards.
TEST_F(StoreData, AVolumeNotCheckedInOrStoredDirectlyIsRefused)
{
    struct Case
    {
        const char *flag;
        const char *copies;
        bool direct;
        const char *message;
    };
    // The first two cases have a wrong flag and copy state: not yet checked in, and already
    // stored. In the third the volume looks checked in, but a holding already carries its bind
    // number as ASORD_NO, and that alone has to stop it.
    const Case cases[] = {
        { "0", "3", false, "E第 2 行合订本不在验收状态！" },
        { "2", "B", false, "E第 2 行合订本不在验收状态！" },
        { "1", "A", true, "E第 2 行合订本已典藏！" },
    };
    addVolume(QStringLiteral("B10001"), QStringLiteral("1"), QStringLiteral("A"));
    int n = 2;
    for (const Case &c : cases) {
        // A new volume for each case, B10002 to B10004, so that one case's rows cannot affect the
        // next. B10001 is shared, which works because each refusal leaves it at "1|AA".
        const QString bind = QStringLiteral("B100%1").arg(n++, 2, 10, QLatin1Char('0'));
        addVolume(bind, QLatin1String(c.flag), QLatin1String(c.copies));
        if (c.direct)
            exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO,ASORD_NO,CHK_BATCH_NO) VALUES ('P9',%1,'B1')")
                     .arg(LIB_SqlStr(bind)));
        const StoreResult r = udtStoreRows(run(),
            { volumeRow(1, QStringLiteral("B10001"), QStringLiteral("QK0101"), QStringLiteral("T1")),
                volumeRow(2, bind, QStringLiteral("QK0102"), QStringLiteral("T2")) });
        EXPECT_EQ(r.Outcome, StoreOutcome::Refused) << c.message;
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(volume(QStringLiteral("B10001")), QStringLiteral("1|AA"));
        // The state is written once per copy, so the first case expects "0|33", exactly what
        // addVolume() put there.
        EXPECT_EQ(
            volume(bind), QLatin1String(c.flag) + u'|' + QLatin1String(c.copies) + QLatin1String(c.copies));
        // Counts just the QK numbers, as the third case has placed a holding P9 of its own in the
        // table.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM indi_acct WHERE prop_no LIKE 'QK%'")),
            QStringList({ "0" }));
    }
}

// The batch class has prefix QK, but row 2 carries a number of another class, TS0102. The row is
// stored like any other, yet serial 0102 has to stay in the pool, because there it stands for
// QK0102.
TEST_F(StoreData, ThePoolLosesOnlySerialsOfTheBatchClassPrefix)
{
    addVolume(QStringLiteral("B10001"), QStringLiteral("1"), QStringLiteral("A"));
    addVolume(QStringLiteral("B10002"), QStringLiteral("1"), QStringLiteral("A"));
    pool(QStringLiteral("0101"));
    pool(QStringLiteral("0102"));
    // "TS0102" cut by the length of "QK" would have taken serial 0102 out of the pool
    const StoreResult r = udtStoreRows(run(),
        { volumeRow(1, QStringLiteral("B10001"), QStringLiteral("QK0101"), QStringLiteral("T1")),
            volumeRow(2, QStringLiteral("B10002"), QStringLiteral("TS0102"), QStringLiteral("T2")) });
    ASSERT_EQ(r.Outcome, StoreOutcome::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(poolRows(), QStringList({ "0102|2026-05-04|S1" }));

    // The four outcomes: the class's own prefix is cut off, a number with another prefix gives
    // nothing, a class without a prefix uses the whole number, and a number consisting of the
    // prefix alone has no serial left.
    EXPECT_EQ(strPoolSerial(QStringLiteral("QK0101"), QStringLiteral("QK")), QStringLiteral("0101"));
    EXPECT_EQ(strPoolSerial(QStringLiteral("TS0101"), QStringLiteral("QK")), QString());
    EXPECT_EQ(strPoolSerial(QStringLiteral("0101"), QString()), QStringLiteral("0101"));
    EXPECT_EQ(strPoolSerial(QStringLiteral("QK"), QStringLiteral("QK")), QString());
}

// Stores three rows and then sends them again as already stored, on a later day and by another
// worker. Row 1 is at home, row 2 is on loan and row 3 has no item yet, so each takes a different
// path through the second run.
TEST_F(StoreData, StoredRowsAreRewrittenAndACopyOnLoanStaysAsItWas)
{
    for (int i = 1; i <= 3; ++i)
        addVolume(QStringLiteral("B1000%1").arg(i), QStringLiteral("1"), QStringLiteral("A"));
    QList<StoreRow> rows { volumeRow(
                               1, QStringLiteral("B10001"), QStringLiteral("QK0101"), QStringLiteral("T1")),
        volumeRow(2, QStringLiteral("B10002"), QStringLiteral("QK0102"), QStringLiteral("T2")),
        volumeRow(3, QStringLiteral("B10003"), QStringLiteral("QK0103"), QStringLiteral("T3"), false) };
    ASSERT_EQ(udtStoreRows(run(), rows).Outcome, StoreOutcome::Done) << g_strErrDesc.toStdString();
    // copy 1 has been lent out five times and is at home; copy 2 is on loan
    exec(QStringLiteral("UPDATE item SET book_lend_flag='1',total_circ_times=5 WHERE prop_no='QK0101'"));
    // A row in lend_lst is what makes QK0102 count as lent; its item row is left alone.
    exec(QStringLiteral("INSERT INTO lend_lst (prop_no) VALUES ('QK0102')"));
    // Leaves out rec_flag_upt_date and resp_wkr, the two columns the rewrite is expected to
    // change. The rest must compare equal before and after, including in_date, which stays the day
    // of the first storing.
    const QString untouched = QStringLiteral(
        "SELECT "
        "prop_no,bar_code,chk_batch_no,dis_location,location,vol_peri,price,call_no,book_stat_code,year,"
        "marc_rec_no,asord_no,in_date,carrier_code,get_mode_code FROM indi_acct WHERE prop_no='QK0101'");
    const QStringList before = rowsOf(untouched);

    StoreRun later = run();
    later.Today = QStringLiteral("2026-05-09");
    later.Worker = QStringLiteral("W02");
    // The flag sends the same rows down the rewriting path; without it they would be new rows
    // whose property numbers are already held.
    for (StoreRow &r : rows)
        r.Stored = true;
    rows[1].Circulates = false; // the copy on loan
    rows[1].BarCode = QStringLiteral("NEW2");
    rows[2].Circulates = true; // a copy to make
    const StoreResult r = udtStoreRows(later, rows);
    // A copy on loan does not stop the run. It is skipped and reported in LentRows, while rows 1
    // and 3 are rewritten; StoredRows stays empty since nothing was newly stored.
    ASSERT_EQ(r.Outcome, StoreOutcome::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(r.LentRows, QList<int>({ 2 }));
    EXPECT_EQ(strLentRowMessage(2), QStringLiteral("2行财产已经流通，不能更改。"));
    EXPECT_TRUE(r.StoredRows.isEmpty());
    EXPECT_EQ(rowsOf(untouched), before);
    // Rows 1 and 3 show the later day and worker W02. Row 2 keeps the first day, ADM and barcode
    // T2, although the row handed over said NEW2.
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "SELECT prop_no,rec_flag_upt_date,resp_wkr,bar_code FROM indi_acct ORDER BY 1")),
        QStringList({ "QK0101|2026-05-09|W02|T1", "QK0102|2026-05-04|ADM|T2", "QK0103|2026-05-09|W02|T3" }));
    // Row 2 was sent as not circulating, yet its item stays because it is lent. Row 3 now has an
    // item, starting at zero loans, and row 1 keeps its flag and its count of five.
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "SELECT prop_no,bar_code,book_lend_flag,total_circ_times FROM item ORDER BY 1")),
        QStringList({ "QK0101|T1|1|5", "QK0102|T2|0|0", "QK0103|T3|0|0" }));

    // a new barcode on the copy at home keeps its lending state and count
    rows[0].BarCode = QStringLiteral(" t1b ");
    // Drops the row of the lent copy, leaving the one with the new barcode and row 3.
    rows.removeAt(1);
    ASSERT_EQ(udtStoreRows(later, rows).Outcome, StoreOutcome::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "SELECT bar_code,book_lend_flag,total_circ_times FROM item WHERE prop_no='QK0101'")),
        QStringList({ "T1B|1|5" }));
}

// The three rows cover the three cases of an undo: stored and at home, stored and lent, and sent
// but not stored.
TEST_F(StoreData, UndoTakesBackStoredAndSentRowsAndKeepsTheLentOne)
{
    for (int i = 1; i <= 2; ++i)
        addVolume(QStringLiteral("B1000%1").arg(i), QStringLiteral("1"), QStringLiteral("A"));
    pool(QStringLiteral("0101"));
    pool(QStringLiteral("0102"));
    pool(QStringLiteral("0103")); // drawn for a row sent and never stored
    ASSERT_EQ(
        udtStoreRows(run(),
            { volumeRow(1, QStringLiteral("B10001"), QStringLiteral("QK0101"), QStringLiteral("T1")),
                volumeRow(2, QStringLiteral("B10002"), QStringLiteral("QK0102"), QStringLiteral("T2")) })
            .Outcome,
        StoreOutcome::Done);
    exec(QStringLiteral("INSERT INTO lend_lst (prop_no) VALUES ('QK0102')"));
    // The last value of each row tells whether it was stored. Row 3 has none of the traces of
    // storing, so for it just the drawn serial goes back. Row 1's number is typed loosely again
    // and must still match QK0101.
    const UndoResult u = udtUndoRows(run(),
        { { 1, QStringLiteral(" qk0101 "), QStringLiteral("B10001"), QStringLiteral("0000000001"), true },
            { 2, QStringLiteral("QK0102"), QStringLiteral("B10002"), QStringLiteral("0000000001"), true },
            { 3, QStringLiteral("QK0103"), QString(), QStringLiteral("0000000001"), false } });
    ASSERT_EQ(u.Outcome, StoreOutcome::Done) << g_strErrDesc.toStdString();
    EXPECT_EQ(u.Message, QStringLiteral("I典藏取回到验收状态完成（1 行借出中，未取回）"));
    // Row 3 counts as removed although it had no holding, since it can leave the grid; row 2 stays
    // because it is lent.
    EXPECT_EQ(u.RemovedRows, QList<int>({ 1, 3 }));
    EXPECT_EQ(u.LentCount, 1);
    EXPECT_EQ(volume(QStringLiteral("B10001")), QStringLiteral("1|AA"));
    EXPECT_EQ(volume(QStringLiteral("B10002")), QStringLiteral("2|BB"));
    EXPECT_EQ(holdings(), QStringList({ "QK0102|T2" }));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT prop_no FROM item")), QStringList({ "QK0102" }));
    // One log line, for the holding that was really taken back. Neither the lent row nor the row
    // that was not stored is logged.
    EXPECT_EQ(logs("50040"), QStringList({ "0000000001|QK0101" }));
    // Returned serials carry the date 0000-00-00 instead of a day. 0102 is missing because its
    // volume is still held; 0103 had been in the pool and comes out with its date reset.
    EXPECT_EQ(poolRows(), QStringList({ "0101|0000-00-00|S1", "0103|0000-00-00|S1" }));
    // free at once: the next draw on the same day hands it out again
    MessageBoxAnswerer boxes;
    EXPECT_EQ(strGetNewPropNo(QStringLiteral("02")), QStringLiteral("0101"));
}

// Bound volumes stand or fall as a run, but the undo of single issues keeps the rows done before a
// failure. The last row is made to fail here, and TS0103 brings in a number of another class.
TEST_F(StoreData, SingleIssueUndoStandsRowByRowAndKeepsPrefixesApart)
{
    addSingleCopies(3);
    ASSERT_EQ(udtStoreRows(run(StoreKind::SingleIssues),
                  { singleRow(1, QStringLiteral("QK0101")), singleRow(2, QStringLiteral("QK0102")),
                      singleRow(3, QStringLiteral("TS0103")) })
                  .Outcome,
        StoreOutcome::Done);
    refuseDeleteOf(QStringLiteral("QK0102"));
    const QList<UndoRow> rows { { 1, QStringLiteral("TS0103"), QString(), QStringLiteral("0000000001"),
                                    true },
        { 2, QStringLiteral("QK0101"), QString(), QStringLiteral("0000000001"), true },
        { 3, QStringLiteral("QK0102"), QString(), QStringLiteral("0000000001"), true } };
    // By the rule of taking the highest copy first, QK0101 holds copy 3, QK0102 copy 2 and TS0103
    // copy 1. Rows 1 and 2 of the undo therefore free copies 1 and 3. The pool starts empty, so a
    // serial found there later was put in by the undo.
    const UndoResult u = udtUndoRows(run(StoreKind::SingleIssues), rows);
    EXPECT_EQ(u.Outcome, StoreOutcome::Failed);
    EXPECT_EQ(u.FailedRow, 3);
    EXPECT_EQ(u.RemovedRows, QList<int>({ 1, 2 }));
    LIB_ClearErrState();
    EXPECT_EQ(holdings(), QStringList({ "QK0102|" }));
    // The freed copies are back at state 2 with their remark emptied, ready to be chosen again.
    // Copy 2 still names QK0102, in step with the holding that could not be deleted.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT item_no,item_stat,remark FROM m_peri_item ORDER BY item_no")),
        QStringList({ "1|2|", "2|4|QK0102", "3|2|" }));
    EXPECT_EQ(logs("50042"), QStringList({ "0000000001|QK0101", "0000000001|TS0103" }));
    // the other class's number never enters this class's pool
    EXPECT_EQ(poolRows(), QStringList({ "0101|0000-00-00|S1" }));
}

// Numbers go in out of order, with one of another batch added, so that both the sorting and the
// batch filter show in the result.
TEST_F(StoreData, ABatchIsListedHighestNumberFirstWithItsCopiesTicked)
{
    for (const char *p : { "100", "102", "101" })
        exec(QStringLiteral(
            "INSERT INTO INDI_ACCT (PROP_NO,CHK_BATCH_NO,MARC_REC_NO,BAR_CODE,CALL_NO,LOCATION,"
            "DIS_LOCATION,IN_DATE,RESP_WKR) VALUES ('%1','PB1','0000000001','B%1','G25','L','D',"
            "'2026-05-01','ADM')")
                 .arg(QLatin1String(p)));
    exec(QStringLiteral(
        "INSERT INTO INDI_ACCT (PROP_NO,CHK_BATCH_NO,MARC_REC_NO) VALUES ('200','PB2','0000000001')"));
    // A matching item row is what makes a listed row count as circulating, so 101 alone is ticked.
    exec(QStringLiteral("INSERT INTO ITEM (PROP_NO,BAR_CODE) VALUES ('101','B101')"));
    QList<StoreRow> items;
    ASSERT_EQ(intLoadBatchItems(QStringLiteral("PB1"), items), 0) << g_strErrDesc.toStdString();
    QStringList listed;
    // Location takes DIS_LOCATION (D) and SubLocation takes LOCATION (L), the reverse of what the
    // names suggest. The title is found through the record number, as the holding has none.
    for (const StoreRow &s : items)
        listed << QStringList { s.PropNo, s.BarCode, s.Circulates ? "1" : "0", s.Stored ? "-1" : "1", s.Title,
            s.Location, s.SubLocation, s.InDate, s.Worker }
                      .join(u'|');
    EXPECT_EQ(listed,
        QStringList({ "102|B102|0|-1|中国图书馆学报|D|L|2026-05-01|ADM",
            "101|B101|1|-1|中国图书馆学报|D|L|2026-05-01|ADM",
            "100|B100|0|-1|中国图书馆学报|D|L|2026-05-01|ADM" }));
    // An unknown batch is not an error. The list still holds the three rows from before, so
    // finding it empty shows that the call clears it.
    ASSERT_EQ(intLoadBatchItems(QStringLiteral("NONE"), items), 0);
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(StoreData, TheHoldingsProceduresAsTheirCallsGiveThem)
{
    // the binding window's call of 21: the date and time, the price and the place stand for the last three
    ASSERT_EQ(
        LIB_DB_CallProc(QStringLiteral("insert_indi_acct 'P1','B1','0000000001','B10001',12.5,'D1',NULL,"
                                       "NULL,'G25','2024','1-6','BC1','2026-05-04','42','2026-05-04',"
                                       "NULL,NULL,'ADM',NULL,'001','01'")),
        0)
        << g_strErrDesc.toStdString();
    // Gives P1 an item as well, so that the deletion further down has both a holding and a copy to
    // remove.
    ASSERT_EQ(
        LIB_DB_CallProc(QStringLiteral("insert_item 'P1','0000000001','001','D1','G25','BC1','42','0',"
                                       "'2024','1-6',12.5,'2026-05-04',0,0,'','','','','','','2026-05-04',"
                                       "'ADM'")),
        0)
        << g_strErrDesc.toStdString();
    // The place D1 was passed once and followed by NULL, yet it reads back in both dis_location
    // and location.
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT prop_no,chk_batch_no,dis_location,location,price,in_date,carrier_code,"
                              "get_mode_code,asord_no FROM indi_acct")),
        QStringList({ "P1|B1|D1|D1|12.5|2026-05-04|001|01|B10001" }));
    // A call with two of its arguments has to fail instead of storing a holding with gaps.
    EXPECT_NE(LIB_DB_CallProc(QStringLiteral("insert_indi_acct 'P2','B1'")), 0);
    LIB_ClearErrState();

    // a copy on loan cannot be removed, and the reporter says why
    exec(QStringLiteral("INSERT INTO lend_lst (prop_no) VALUES ('P1')"));
    EXPECT_NE(LIB_DB_CallProc(QStringLiteral("delete_indi_acct 'P1'")), 0);
    EXPECT_EQ(dbMessage(), QStringLiteral("E该财产已经被相关记录引用!"));
    LIB_ClearErrState();
    EXPECT_EQ(holdings(), QStringList({ "P1|BC1" }));
    exec(QStringLiteral("DELETE FROM lend_lst"));
    // With the loan gone the same call succeeds, and it removes the item together with the
    // holding.
    ASSERT_EQ(LIB_DB_CallProc(QStringLiteral("delete_indi_acct 'P1'")), 0);
    EXPECT_TRUE(holdings().isEmpty());
    EXPECT_TRUE(rowsOf(QStringLiteral("SELECT prop_no FROM item")).isEmpty());
    // The four log codes written by storing and undoing must exist as log types, two for bound
    // volumes (50039, 50040) and two for single issues (50041, 50042).
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT LOG_TYPE FROM LOG_TYPE WHERE LOG_TYPE BETWEEN '50039' AND '50042' "
                              "ORDER BY 1")),
        QStringList({ "50039", "50040", "50041", "50042" }));
}

} // namespace storedatadbtest
