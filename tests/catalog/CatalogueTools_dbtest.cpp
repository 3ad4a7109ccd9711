/*
 * Runs the catalogue operations against a test database and reads the tables back to see what
 * changed: pasting, deleting, cleaning numbers, grouping remarks, setting frequencies and filling
 * the print table. The fixture adds three empty catalogues to the prepared database, and the tests
 * fill them with fully saved entries where records matter, or with bare rows where only the entry
 * columns do. Failure tests install a server trigger after seeding, then compare the state before
 * and after the refused call. The cell search is checked on an array in memory, and the worksheet
 * templates are read from the configuration folder.
 */
#include "CatalogueTestData.h"

#include "catalog/CatalogueTools.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/SerialHelpers.h"
#include "marc/MarcRecord.h"
#include "platform/Codec.h"
#include "platform/MessageBox.h"
#include "printing/PrintTable.h"
#include "support/TestData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

using namespace catalogtest;
using platform::MessageBoxAnswerer;

// Both distributors exist because the base fixture inserts them. Many SQL texts below spell out
// P1, 202401 and 202402 literally, so a changed value here has to be changed there as well.
const QString kP1 = QStringLiteral("P1"), kP2 = QStringLiteral("P2");
const QString kB1 = QStringLiteral("202401"), kB2 = QStringLiteral("202402");

class CatalogueTools : public CatalogueDb
{
protected:
    void SetUp() override
    {
        CatalogueDb::SetUp();
        // P1 with 202401 mostly serves as the source. The other two differ from it in one key part
        // only, the batch or the distributor, so a statement that ignores either part touches a
        // wrong catalogue and shows up.
        for (const auto &[p, b] : { std::pair { kP1, kB1 }, { kP1, kB2 }, { kP2, kB1 } })
            exec(
                QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('%1', '%2')")
                    .arg(p, b));
    }
    QStringList entries(const QString &publ, const QString &batch) { return entriesOf(publ, batch); }
    // An entry without a record of its own, written straight into the table.
    void rawEntry(const QString &publ, const QString &batch, const QString &no, const QString &remark,
        const QString &price, const QString &yearPrice, const QString &freq = QStringLiteral("NULL"))
    {
        // The remark, prices and frequency go in as raw SQL text, so a caller can tell NULL from 0
        // or an empty string, and must bring its own quotes, as in '月'. The distributor, batch and
        // number are quoted here. The record number is R plus the number, so A1 points to RA1, for
        // which no record row is made.
        exec(QStringLiteral(
            "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
            "remark, peri_price, peri_year_price, publ_freq) values ('%1','%2','%3','R%3',%4,%5,%6,%7)")
                 .arg(publ, batch, no, remark, price, yearPrice, freq));
    }
    QString recordCount(const QString &recNo)
    {
        // Returned as text, so it is compared with "1" or "0".
        return QString::number(
            count(QStringLiteral("select count(*) from asord_marc where asord_marc_rec_no='%1'").arg(recNo)));
    }
};

// Runs a table of pastes from P1/202401, each from the same rebuilt starting state, and checks the
// returned count, both catalogues and the number of records.
TEST_F(CatalogueTools, PasteCopiesOrMovesEntriesWithTheirRecords)
{
    const QString r1
        = saveNew(kP1, kB1, QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("1111-1111"));
    const QString r2
        = saveNew(kP1, kB1, QStringLiteral("A2"), QStringLiteral("乙"), QStringLiteral("2222-2222"));
    const QString r3
        = saveNew(kP1, kB1, QStringLiteral("A3"), QStringLiteral("丙"), QStringLiteral("3333-3333"));
    // The target holds its own A2 with a different record, so the record number in the result
    // tells whose A2 survived a clash.
    const QString rx
        = saveNew(kP2, kB1, QStringLiteral("A2"), QStringLiteral("丁"), QStringLiteral("4444-4444"));
    // Same form and order as entriesOf gives, so this list can be compared directly and also used
    // to rebuild the source.
    const QStringList source { "A1:" + r1, "A2:" + r2, "A3:" + r3 };
    const int recordsBefore = count(QStringLiteral("select count(*) from asord_marc"));
    struct Case
    {
        const char *what;
        QStringList numbers;
        QString toPubl, toBatch;
        bool move;
        // The expected return value: entries really carried over, not numbers asked for. Asking
        // for A9 and A2 when A9 is gone gives 1.
        int carried;
        // What both catalogues hold after the paste, as number and record pairs.
        QStringList source, target;
    } cases[] = {
        { "copy into an empty catalogue", { "A1", "A3" }, kP1, kB2, false, 2, source,
            { "A1:" + r1, "A3:" + r3 } },
        { "move into an empty catalogue", { "A1", "A3" }, kP1, kB2, true, 2, { "A2:" + r2 },
            { "A1:" + r1, "A3:" + r3 } },
        // the target's own A2 stays, and so does the source's
        { "move onto a number the target holds", { "A1", "A2", "A3" }, kP2, kB1, true, 2, { "A2:" + r2 },
            { "A1:" + r1, "A2:" + rx, "A3:" + r3 } },
        { "into the source itself", { "A1", "A2" }, kP1, kB1, true, 0, source, source },
        { "a number the source no longer has", { "A9", "A2" }, kP1, kB2, false, 1, source, { "A2:" + r2 } },
        { "nothing in the buffer", {}, kP1, kB2, true, 0, source, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind but spares the target's own A2. Only entry rows
        // go, so the saved records remain for the rows inserted next.
        exec(QStringLiteral("delete from peri_asord_detl where not (publ_code='P2' and asord_no='A2')"));
        // Splits "A1:record" at the colon and puts the row back with its old record number. The
        // price of 10 is what the check after the loop looks for.
        for (const QString &e : source) {
            const QString no = e.section(u':', 0, 0), rec = e.section(u':', 1);
            exec(QStringLiteral("insert into peri_asord_detl (publ_code, publ_year_month, asord_no, "
                                "asord_marc_rec_no, peri_price) values ('P1', '202401', '%1', '%2', 10)")
                     .arg(no, rec));
        }
        const CataCopyBuffer buffer { kP1, kB1, c.numbers };
        EXPECT_EQ(intPasteCataEntries(buffer, c.toPubl, c.toBatch, c.move), c.carried);
        EXPECT_EQ(entries(kP1, kB1), c.source);
        // When the target is the source, the comparison above has already covered it.
        if (c.toPubl != kP1 || c.toBatch != kB1) {
            EXPECT_EQ(entries(c.toPubl, c.toBatch), c.target);
        }
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from asord_marc")), recordsBefore); // shared, not copied
    }
    // a copied entry keeps its prices and the other columns of its source
    ASSERT_EQ(intPasteCataEntries({ kP1, kB1, { "A2" } }, kP1, kB2, false), 1);
    // The last case pasted nothing, so P1/202402 was empty before this copy and the single row
    // found can only be the copied A2.
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where publ_code='P1' and "
                                   "publ_year_month='202402' and peri_price=10")),
        1);
}

// Both a copy and a move are tried, with the refused number in second place and then alone, so the
// failure comes once after a successful insert and once at the very first.
TEST_F(CatalogueTools, AFailureHalfWayThroughAPasteLeavesBothCataloguesAsTheyWere)
{
    for (const char *no : { "B1", "B2", "B3" })
        rawEntry(kP1, kB1, QString::fromLatin1(no), QStringLiteral("NULL"), QStringLiteral("1"),
            QStringLiteral("12"));
    // A row the target already had, to show that undoing the paste does not take older entries
    // with it.
    rawEntry(
        kP2, kB1, QStringLiteral("C1"), QStringLiteral("NULL"), QStringLiteral("1"), QStringLiteral("12"));
    const QStringList source = entries(kP1, kB1), target = entries(kP2, kB1);
    // Has to follow the seeding, since from here on an insert of B2 fails in any catalogue.
    refuseOnServer(QStringLiteral("insert"), QStringLiteral("new.asord_no = 'B2'"));
    for (bool move : { false, true }) {
        // Created anew in each pass, so the count below covers just the two pastes of that pass.
        MessageBoxAnswerer boxes;
        // one number per statement: B1 is in, B2 fails
        for (const QStringList &numbers : { QStringList { "B1", "B2", "B3" }, QStringList { "B2" } })
            EXPECT_EQ(intPasteCataEntries({ kP1, kB1, numbers }, kP2, kB1, move), -1) << move;
        EXPECT_EQ(boxes.texts().size(), 2) << "each failure is reported";
        // An unchanged source also proves that the move removed nothing before the whole paste had
        // succeeded.
        EXPECT_EQ(entries(kP1, kB1), source);
        // B1 had been inserted before B2 was refused, so an equal target means that insert was
        // rolled back.
        EXPECT_EQ(entries(kP2, kB1), target);
    }
}

TEST_F(CatalogueTools, DeletingAnEntryKeepsARecordAnotherEntryStillUses)
{
    const QString rec
        = saveNew(kP1, kB1, QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("1111-1111"));
    // The copy refers to the same record, which gives it two users, one in each catalogue.
    ASSERT_EQ(intPasteCataEntries({ kP1, kB1, { "A1" } }, kP2, kB1, false), 1);
    CataEntry e = entryOf(kP1, kB1, QStringLiteral("A1"));
    // entryOf leaves the record number empty, so it is set here for the delete to know which
    // record the entry uses.
    e.recNo = rec;
    ASSERT_EQ(intDeleteCataEntries({ e }), 0);
    // The copy under P2 still refers to the record, so it has to outlive the first delete.
    EXPECT_EQ(recordCount(rec), "1");
    // The same values now name the copy. With it the last user goes, and the record goes too.
    e.publCode = kP2;
    ASSERT_EQ(intDeleteCataEntries({ e }), 0);
    EXPECT_EQ(recordCount(rec), "0");
}

TEST_F(CatalogueTools, SubscriptionNumbersLoseTheirPlainBlanks)
{
    const struct
    {
        // The number as stored and as expected afterwards. Blanks go at the ends and in the middle
        // alike, so "2 - 123" becomes "2-123", while a tab or a full-width blank is kept.
        const char *no, *want;
    } cases[] = {
        { "2 - 123", "2-123" },
        { " A 1 ", "A1" },
        { "B\u30001", "B\u30001" }, // a full-width blank stays
        { "C\t1", "C\t1" },
        { "D1", "D1" },
    };
    for (const auto &c : cases)
        rawEntry(kP1, kB1, QString::fromUtf8(c.no), QStringLiteral("NULL"), QStringLiteral("0"),
            QStringLiteral("0"));
    rawEntry(
        kP1, kB2, QStringLiteral("E 1"), QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_EQ(intStandardAsordNo(kP1, kB1), 0);
    // LIB_SqlStr supplies the quotes, which is why the placeholder in the SQL has none. A count of
    // exactly 1 shows that the number was neither lost nor doubled.
    for (const auto &c : cases)
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from peri_asord_detl where publ_year_month='202401' and "
                                 "asord_no=%1")
                      .arg(LIB_SqlStr(QString::fromUtf8(c.want)))),
            1)
            << c.no;
    EXPECT_EQ(entries(kP1, kB2), QStringList { "E 1:RE 1" }); // another catalogue is left alone

    // two numbers that become one: refused, reported, nothing changed
    rawEntry(
        kP1, kB2, QStringLiteral("E1"), QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("0"));
    // F 2 clashes with nothing and could become F2 by itself. It must still keep its blank,
    // because the clash of E 1 with E1 refuses the whole catalogue.
    rawEntry(
        kP1, kB2, QStringLiteral("F 2"), QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("0"));
    MessageBoxAnswerer boxes;
    EXPECT_EQ(intStandardAsordNo(kP1, kB2), -1);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(entries(kP1, kB2), (QStringList { "E 1:RE 1", "E1:RE1", "F 2:RF 2" }));
}

TEST_F(CatalogueTools, RemarkGroupsWithTheirCountsNewestRemarkFirst)
{
    // The remarks are SQL text. Entry 3 has NULL and entry 4 an empty string, and the two are
    // counted as one group.
    for (const auto &[no, remark] :
        { std::pair { "1", "'月刊'" }, { "2", "'月刊'" }, { "3", "NULL" }, { "4", "''" }, { "5", "'季刊'" } })
        rawEntry(kP1, kB1, QString::fromLatin1(no), QString::fromUtf8(remark), "0", "0");
    // Lies in another batch, so its remark must not appear among the groups.
    rawEntry(kP1, kB2, QStringLiteral("9"), QStringLiteral("'周刊'"), "0", "0");
    QVector<CataRemarkGroup> groups;
    ASSERT_EQ(intLoadRemarkGroups(kP1, kB1, groups), 0);
    QStringList got;
    for (const CataRemarkGroup &g : groups)
        got << g.remark + u'=' + QString::number(g.count);
    // descending by remark, the entries without one first (an empty remark is none)
    EXPECT_EQ(got, (QStringList { "=2", "月刊=2", "季刊=1" }));
}

// Each case maps one remark to a frequency with n issues a year. A missing price is then yearly
// price / n, a missing yearly price is price * n, and NULL or 0 counts as missing.
TEST_F(CatalogueTools, FrequencyFromTheRemarkAndTheMissingPriceComputed)
{
    const struct
    {
        const char *remark; // SQL text of the entry's remark
        const char *price, *yearPrice;
        const char *mapped; // the remark whose row is mapped ("" the entries without one)
        const char *freq;
        // Issues a year, which may be below one: at 0.5 a yearly 60 gives 120 an issue, and 30 an
        // issue gives 15 a year.
        double n;
        const char *wantFreq;
        // Read back with NULL turned into 0, so a wanted 0 stands for either.
        double wantPrice, wantYear;
    } cases[] = {
        { "'年'", "NULL", "120", "年", "k", 1, "k", 120, 120 },
        { "'年'", "10", "0", "年", "k", 1, "k", 10, 10 },
        { "'双年'", "0", "60", "双年", "l", 0.5, "l", 120, 60 },
        { "'双年'", "30", "NULL", "双年", "l", 0.5, "l", 30, 15 },
        { "'月'", "10", "100", "月", "f", 12, "f", 10, 100 }, // both given: only the frequency
        { "'月'", "NULL", "NULL", "月", "f", 12, "f", 0, 0 }, // neither: both stay empty
        { "'月'", "0", "100", "月", "f", 12, "f", 8.33, 100 }, { "NULL", "5", "0", "", "h", 4, "h", 5, 20 },
        { "''", "5", "0", "", "h", 4, "h", 5, 20 },
        { "'月'", "5", "0", "", "h", 4, "", 5, 0 }, // another remark's row: untouched
        { "NULL", "5", "0", "月", "f", 12, "", 5, 0 },
        { "'月'", "-3", "36", "月", "f", 12, "f", -3, 36 }, // a negative price is not missing
    };
    int i = 0;
    for (const auto &c : cases) {
        const QString no = QString::number(++i);
        SCOPED_TRACE(no.toStdString());
        // Empties both catalogues, so the single row read back below belongs to this case.
        exec(QStringLiteral("delete from peri_asord_detl"));
        rawEntry(kP1, kB1, no, QString::fromUtf8(c.remark), QString::fromLatin1(c.price),
            QString::fromLatin1(c.yearPrice));
        // the same remark in another catalogue is not touched
        rawEntry(kP1, kB2, no, QString::fromUtf8(c.remark), QStringLiteral("NULL"), QStringLiteral("12"));
        ASSERT_EQ(
            intSetRemarkFrequency(kP1, kB1, QString::fromUtf8(c.mapped), QString::fromLatin1(c.freq), c.n),
            0);
        DbResult r;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("select coalesce(publ_freq,''), coalesce(peri_price,0), "
                                               "coalesce(peri_year_price,0) from peri_asord_detl where "
                                               "publ_year_month='202401'"),
                      r),
            0);
        EXPECT_EQ(r.text(0, 0), QString::fromLatin1(c.wantFreq));
        // The tolerance accepts 100 / 12 both as 8.3333 and rounded to 8.33.
        EXPECT_NEAR(r.value(1, 0).toDouble(), c.wantPrice, 0.005);
        EXPECT_NEAR(r.value(2, 0).toDouble(), c.wantYear, 0.005);
        // This row has a yearly price of 12 and no issue price, so a statement that left out the
        // batch would fill in its frequency and price whenever the remark matches.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from peri_asord_detl where publ_year_month='202402' and "
                                 "publ_freq is null and peri_price is null")),
            1);
    }
}

TEST_F(CatalogueTools, FrequencyWriteThatFailsChangesNothingOfItsRemark)
{
    // A yearly 120 without an issue price makes the second step necessary: it would write 120 / 12
    // = 10, and the trigger refuses a row with a price. Writing the frequency alone leaves the
    // price NULL and passes.
    rawEntry(
        kP1, kB1, QStringLiteral("1"), QStringLiteral("'月'"), QStringLiteral("NULL"), QStringLiteral("120"));
    // the frequency is written, then the price step is refused: the frequency goes back too
    refuseOnServer(QStringLiteral("update"), QStringLiteral("new.peri_price is not null"));
    EXPECT_EQ(intSetRemarkFrequency(kP1, kB1, QStringLiteral("月"), QStringLiteral("f"), 12), -1);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from peri_asord_detl where publ_freq is null and peri_price is null")),
        1);
}

// Counts engine calls for the whole clean-up of a large catalogue, so that work done entry by
// entry is noticed even where the database is fast.
TEST_F(CatalogueTools, NormalisingFiveThousandEntriesCostsAFixedNumberOfStatements)
{
    // The empty text is stored as NULL below and forms the fifth group.
    const char *remarks[] = { "月刊", "季刊", "年刊", "双月刊", "" };
    // One transaction around all the inserts spares a commit for each row.
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    for (int i = 0; i < 5000; ++i) {
        const QString remark = QString::fromUtf8(remarks[i % 5]);
        // Remarks repeat every 5 entries and prices every 2, so each remark gets 1000 entries, 500
        // with only a yearly price and 500 with only an issue price.
        const bool yearly = i % 2 == 0;
        // Entry 4321 gets the number "43 - 4321", which becomes "43-4321". The running number
        // after the dash keeps the numbers distinct once the blanks are gone, so no clash can stop
        // the clean-up.
        exec(QStringLiteral(
            "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
            "remark, peri_price, peri_year_price) values ('P1', '202401', '%1 - %2', 'R%2', %3, %4, %5)")
                 .arg(i / 100)
                 .arg(i)
                 .arg(remark.isEmpty() ? QStringLiteral("NULL") : LIB_SqlStr(remark),
                     yearly ? QStringLiteral("NULL") : QStringLiteral("6"),
                     yearly ? QStringLiteral("240") : QStringLiteral("0")));
    }
    ASSERT_EQ(LIB_DB_Commit(), 0);
    // Loaded before the counter is read, so its statements are not counted. The frequency lookup
    // below needs the table.
    ASSERT_EQ(intLoadCodeTables(), 0);
    QElapsedTimer t;
    t.start();
    const qint64 callsBefore = g_objOraDB->engineCalls();
    ASSERT_EQ(intStandardAsordNo(kP1, kB1), 0);
    QVector<CataRemarkGroup> groups;
    ASSERT_EQ(intLoadRemarkGroups(kP1, kB1, groups), 0);
    ASSERT_EQ(groups.size(), 5);
    for (const CataRemarkGroup &g : groups) {
        // Entries without a remark are treated as monthly here, which the last check relies on.
        const QString name = g.remark.isEmpty() ? QStringLiteral("月刊") : g.remark;
        QString code;
        // Column 1 holds the frequency name and column 0 its code.
        for (int r = 0; r < g_varPublFreq.rowCount; ++r)
            if (g_varPublFreq.text(1, r) == name)
                code = g_varPublFreq.text(0, r);
        // Stops with the name in the message rather than writing an empty code when the table has
        // no such frequency.
        ASSERT_FALSE(code.isEmpty()) << name.toStdString();
        ASSERT_EQ(intSetRemarkFrequency(kP1, kB1, g.remark, code, dblGetIssueCount(name)), 0);
    }
    const qint64 ms = t.elapsed();
    const qint64 calls = g_objOraDB->engineCalls() - callsBefore;
    // The time is only printed, as it depends on the machine; the statement count is what gets
    // checked.
    std::printf("normalising 5000 entries: %lld ms, %lld statements\n", static_cast<long long>(ms),
        static_cast<long long>(calls));
    // set statements over the catalogue: the five groups' steps, never a statement an entry
    EXPECT_LT(calls, 60);
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where asord_no like '% %'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where publ_freq is null")), 0);
    // monthly: 240 a year makes 20 an issue, 6 an issue makes 72 a year; quarterly 60 and 24
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from peri_asord_detl where remark='季刊' and "
                  "((peri_price=60 and peri_year_price=240) or (peri_price=6 and peri_year_price=24))")),
        1000);
    // The remark itself stays NULL even though the entries took the monthly frequency, so they are
    // still found this way. Both price halves of 500 must be right to reach 1000.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from peri_asord_detl where remark is null and "
                  "((peri_price=20 and peri_year_price=240) or (peri_price=6 and peri_year_price=72))")),
        1000);
}

TEST_F(CatalogueTools, PrintTableCompletedFromTheEntriesRows)
{
    // The table shows names for the carrier, frequency and currency codes, which come from these
    // lists.
    ASSERT_EQ(intLoadCodeTables(), 0);
    exec(QStringLiteral(
        "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
        "carrier_code, publ_freq, money_code, kind_no, peri_price, peri_year_price, fore_price, "
        "fore_total_price, remark) values ('P1','202401','A1','R1','001','f','0001','K1',10,120,2,24,'备')"));
    // The same number in the other distributor's catalogue with its optional columns empty. A
    // lookup by number alone could give it the values of the full row above.
    exec(QStringLiteral(
        "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no) "
        "values ('P2','202401','A1','R2')"));
    // Builds a row as the list holds it, with the distributor's name instead of its code: 邮局发行 is
    // P1 and 中图公司 is P2.
    const auto row = [](const char *publ, const char *batch, const char *no) {
        return CataListRow { QString::fromUtf8(publ), QString::fromLatin1(batch), QString::fromLatin1(no),
            QStringLiteral("题") + QString::fromLatin1(no), QStringLiteral("1111-1111"), QStringLiteral("社"),
            QStringLiteral("2024"), QStringLiteral("CN"), QStringLiteral("chi") };
    };
    // two catalogues of a search result and an entry deleted since the list was read
    const QVector<CataListRow> rows { row("邮局发行", "202401", "A1"), row("邮局发行", "202401", "GONE"),
        row("中图公司", "202401", "A1") };
    ASSERT_EQ(intFillCataPrintTable(rows), 0);
    EXPECT_EQ(g_lngPrintRows, 3);
    // Row 0 holds the captions and column 0 stays blank, so neither is counted and the cells read
    // below run from 1 to 16 across and 1 to 3 down.
    EXPECT_EQ(g_lngPrintCols, 16);
    QStringList captions, first, gone, last;
    for (int c = 1; c <= 16; ++c) {
        captions << g_varPrintData.text(c, 0);
        first << g_varPrintData.text(c, 1);
        gone << g_varPrintData.text(c, 2);
        last << g_varPrintData.text(c, 3);
    }
    EXPECT_EQ(captions, cataPrintCaptions());
    EXPECT_EQ(captions.first(), QStringLiteral("征订号"));
    EXPECT_EQ(captions.last(), QStringLiteral("备注"));
    // These seven columns come from the list row itself; the nine after them are filled from the
    // entry in the database.
    EXPECT_EQ(first.mid(0, 7), (QStringList { "A1", "题A1", "1111-1111", "社", "2024", "CN", "chi" }));
    EXPECT_EQ(first[7], strGetCarrierName(QStringLiteral("001")));
    EXPECT_EQ(first[8], QStringLiteral("月刊"));
    EXPECT_EQ(first[9], QStringLiteral("人民币"));
    EXPECT_EQ(first[10], QStringLiteral("K1"));
    // Compared as numbers, so the way a price is formatted in its cell does not matter.
    EXPECT_EQ(dblCellNumber(first[11]), 10);
    EXPECT_EQ(dblCellNumber(first[12]), 120);
    EXPECT_EQ(dblCellNumber(first[14]), 24);
    EXPECT_EQ(first[15], QStringLiteral("备"));
    EXPECT_EQ(gone[0], QStringLiteral("GONE"));
    // The deleted entry keeps its line and its seven list columns, and the other 16 - 7 = 9 stay
    // empty. The line is not dropped, so the table rows still match the list.
    EXPECT_EQ(gone.mid(7), QStringList(9, QString()));
    EXPECT_EQ(last[0], QStringLiteral("A1"));
    EXPECT_EQ(last[10], QString()); // the other catalogue's own row, without a class number
    EXPECT_TRUE(g_varPrintData.text(0, 1).isEmpty());

    const QStringList heads
        = cataPrintHeadings(rows, QStringLiteral("2024-05-06 10:11:12"), QStringLiteral("T001"));
    // The rows belong to two distributors but a single one is named, here that of the last row.
    // The time of day is cut from the date.
    EXPECT_EQ(heads,
        (QStringList { "征订目录清单", "发行商：中图公司", "征订目录：202401", "", "",
            "制表日期：2024-05-06   制表人员：T001", "" }));
    // An empty list leaves no rows but still sets the captions, and the headings keep their labels
    // with nothing after them.
    ASSERT_EQ(intFillCataPrintTable({}), 0);
    EXPECT_EQ(g_lngPrintRows, 0);
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("征订号"));
    EXPECT_EQ(cataPrintHeadings({}, QStringLiteral("2024-05-06 10:11:12"), QStringLiteral("T001")).mid(1, 2),
        (QStringList { "发行商：", "征订目录：" }));
}

// Needs no database, since the search reads its cells through a function passed to it.
TEST(CataFindText, RowsFromTheStartInEitherDirection)
{
    // column 0 holds the row headings, row 0 the column headings
    const QStringList table[] = {
        { "", "刊名", "征订号" }, // headings: never searched
        { "1", "Nature Physics", "A1" },
        { "2", "NATURE", "A2" },
        { "3", "nature", "刊名" },
        { "4", "Science", "B1" },
    };
    const auto cell = [&table](int c, int r) { return table[r].value(c); };
    const struct
    {
        const char *value;
        bool down, whole, caseFold;
        // The search starts beside the begin row, not on it: down from 0 looks at row 1 first, and
        // up from 5 at row 4. A result of -1 means not found.
        int begin, want;
    } cases[] = {
        { "nature", true, false, false, 0, 1 },
        { "nature", true, false, true, 1, 2 }, // in part: case never counts
        { "nature", true, true, false, 0, 3 }, // whole, exact case
        { "nature", true, true, true, 0, 2 }, // whole, both capitalised
        { "NATURE", false, true, true, 4, 3 },
        { "nature", false, false, false, 1, -1 }, // up from row 1: nothing before
        { "Science", true, false, false, 4, -1 }, // down from the last row
        { "刊名", true, false, false, 0, 3 }, // a heading text found only in a row
        { "B1", false, false, false, 5, 4 }, { "Physics", true, true, false, 0, -1 },
        { "3", true, true, false, 0, -1 }, // the row headings are no cells of the list
    };
    // The 4 and 2 are the rows and columns without the headings, so cells from (1, 1) to (2, 4)
    // are searched.
    for (const auto &c : cases)
        EXPECT_EQ(
            intFindCellText(cell, 4, 2, QString::fromUtf8(c.value), c.down, c.whole, c.caseFold, c.begin),
            c.want)
            << c.value << " down " << c.down << " whole " << c.whole << " case " << c.caseFold << " from "
            << c.begin;
}

TEST_F(CatalogueTools, ShippedWorksheetTemplatesAreSerialRecordsOfBothKinds)
{
    ASSERT_EQ(intLoadCodeTables(), 0);
    const QDir shipped(testDataDir() + QStringLiteral("/../../cfg/BM/Template"));
    const struct
    {
        // The letter that opens the file extension, and the title and ISSN tags its records must
        // have: 200 and 011 for C, 245 and 022 for U.
        const char *kind, *titleTag, *issnTag;
    } kinds[] = { { "C", "200", "011" }, { "U", "245", "022" } };
    for (const auto &k : kinds) {
        const QStringList files = shipped.entryList(
            { QStringLiteral("*.") + QLatin1String(k.kind) + QStringLiteral("??") }, QDir::Files);
        // Without this an empty or wrongly located folder would pass, as the loop below would
        // check nothing.
        ASSERT_FALSE(files.isEmpty()) << k.kind;
        for (const QString &name : files) {
            SCOPED_TRACE(name.toStdString());
            // The last two characters of the name are the document type, so a file ending in .C11
            // is looked up as 11.
            EXPECT_EQ(intGetDocTypeProp(name.right(2)), 1);
            QFile f(shipped.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            MarcRecord rec;
            // Only the first line is read. It is decoded from GBK before it is trimmed of its line
            // end and parsed.
            ASSERT_EQ(intIsoToMarc(codec::fromGbk(f.readLine()).trimmed(), rec), 0);
            EXPECT_EQ(rec.Leader.mid(6, 2), QStringLiteral("as")); // a serial
            QStringList tags;
            for (int i = 0; i < rec.Directory.size(); ++i)
                tags << rec.Directory[i].Tag.toString();
            EXPECT_TRUE(tags.contains(QString::fromLatin1(k.titleTag)));
            EXPECT_TRUE(tags.contains(QString::fromLatin1(k.issnTag)));
            // The record number field has to lead the directory.
            EXPECT_EQ(tags.first(), QStringLiteral("001"));
        }
    }
}

} // namespace
