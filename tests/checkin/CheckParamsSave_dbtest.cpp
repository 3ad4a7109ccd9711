// Saving an order line's check-in parameters: the order item, the subscriber's settings
// row, the line's expected issues generated or refreshed and the log row, all or nothing,
// on both engines.
#include "CheckInTestData.h"

#include "checkin/CheckParamsLoad.h"
#include "checkin/CheckParamsSave.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LibDbManyRows.h"
#include "foundation/QKBaseData.h"
#include "server/Catalog.h"
#include "support/CallerTransaction.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

using catalogtest::exec;
using checkintest::Place;
using checkintest::Subscriber;
using checkintest::Title;

// Also the base of the loading and the run fixtures below, so a change to its title, subscribers
// or default parameters shifts the expected rows of those tests too.
class CheckParamsSaveTest : public checkintest::CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        // The publisher table and the Roman option are globals shared by the whole process; they
        // are kept here and put back in TearDown. The name 邮局发行 is needed because the log row
        // spells the publisher out.
        oldPublishers = g_varPublisher;
        g_varPublisher = ordertest::codeTable({ { "P1", "邮局发行" } });
        oldRoman = g_blnRomanNo;
        // Starts from a known false, so that a later true can come only from a save that went
        // through.
        g_blnRomanNo = false;
        monthly.no = QStringLiteral("0001");
        monthly.title = QStringLiteral("计算机学报");
        monthly.issn = QStringLiteral("0254-4164");
        // L1 takes two copies and L2 one. Both share the one order line, which lets the tests save
        // it for a second subscriber after its issues exist.
        monthly.subscribers = { Subscriber { QStringLiteral("L1"), 2, { Place { "D1", "TP/1" } } },
            Subscriber { QStringLiteral("L2"), 1, { Place { "D2", "TP/2" } } } };
        recNo = addSentTitle(monthly);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the globals first, the base last.
        g_varPublisher = oldPublishers;
        g_blnRomanNo = oldRoman;
        CheckInDb::TearDown();
    }

    // A year of a monthly title for subscriber L1, as the dialog shows it filled in.
    CheckParamsInput yearOfMonthly(const QString &location = QStringLiteral("L1")) const
    {
        CheckParamsInput in;
        in.Line = ChkLineKey { monthly.publ, monthly.year, monthly.no };
        in.Location = location;
        in.PublFreq = QStringLiteral("F");
        // Matches the copies each subscriber was given in SetUp, and is reused below as the number
        // of copies to bind.
        in.SubPeriQty = location == u"L1" ? 2 : 1;
        // Adding the sent title already left a settings row for each subscriber, so a save has to
        // update it. A test that wants an insert deletes the row and sets this to false.
        in.CfgExists = true;
        in.CarrierCode = QStringLiteral("001");
        in.MarcRecNo = recNo;
        // The blanks around 5 and around the attachment are deliberate: they are expected to be
        // gone in the stored order item.
        in.FstReceDate = QStringLiteral(" 5 ");
        in.QtyOfYear = QStringLiteral("12");
        in.ChkBgnDate = QDate(2024, 1, 1);
        // Left empty like ExchCopyQty below, to show that an empty count is stored as 0.
        in.DaysOfItems = QString();
        in.Attachment = QStringLiteral(" 光盘 ");
        in.QtyOfVol = QStringLiteral("12");
        in.DaysOfAslack = QStringLiteral("30");
        in.AslackSecond = QStringLiteral("20");
        in.AslackThird = QStringLiteral("10");
        in.BindItemQty = QStringLiteral("6");
        in.BookSizeCode = QStringLiteral("16");
        in.BeginDate = QDate(2024, 1, 1);
        in.EndDate = QDate(2024, 12, 31);
        // Start of the numbering: the first issue is volume 5, issue 1, total 100, and the twelfth
        // is volume 5, issue 12, total 111.
        in.BegVol = QStringLiteral("5");
        in.BegIssue = QStringLiteral("1");
        in.BegTotalIssue = QStringLiteral("100");
        in.BindCopyQty = QString::number(in.SubPeriQty);
        in.PresCopyQty = QStringLiteral("0");
        in.ExchCopyQty = QString();
        in.IssueKeepQty = QStringLiteral("3");
        in.Color = QStringLiteral("蓝");
        in.Frame = QStringLiteral("精装");
        in.VolBegIssue = QStringLiteral("0");
        return in;
    }

    static QStringList rowsOf(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << g_strErrDesc.toStdString();
        QStringList rows;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c) {
                // A double is formatted here, so that a whole number reads as 5 whatever the
                // column's type is on the engine in use; other types keep the text the result
                // gives.
                const QVariant v = r.value(c, i);
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : r.text(c, i));
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
    static QString cell(const QString &sql) { return rowsOf(sql).value(0, QStringLiteral("<none>")); }

    static QString orderItem()
    {
        // There is no where clause: this reads the first order item, which suits tests with a
        // single order line. Counting from 0, value 13 is code1, the stored Roman option.
        return cell(
            QStringLiteral("select fst_rece_date, qty_of_year, chk_bgn_date, days_of_items, attachment, "
                           "qty_of_vol, aslack_ysno, days_of_aslack, aslack_second, aslack_third, "
                           "bind_item_qty, book_size_code, ord_flag, code1 from m_peri_ord_detl"));
    }
    static QString settingsOf(const char *location)
    {
        // The row is picked by location alone, so it suits tests in which one order line has
        // settings. The last two values are issue_continue and vol_beg_issue.
        return cell(QStringLiteral("select begin_date, end_date, auto_update_loca, beg_vol, beg_issue, "
                                   "beg_total_issue, bind_ysno, bind_copy_qty, pres_copy_qty, exch_copy_qty, "
                                   "issue_keep_qty, color, frame, finish_flag, issue_continue, vol_beg_issue "
                                   "from m_peri_chk_cfg where location='%1'")
                        .arg(QString::fromLatin1(location)));
    }
    static QStringList issues()
    {
        // Tests pick values out of these rows by position, counted from 0: 5 is the expected date,
        // 6 the claim date, 8 the attachment. A new column belongs at the end.
        return rowsOf(
            QStringLiteral("select peri_id, cover_vol, cover_issue, cover_issue_total, carrier_code, "
                           "expect_date, aslack_date, publ_year, attachment, peri_no, finish_flag, "
                           "peri_type from m_peri_chk_vol order by peri_no"));
    }
    static QStringList logRows()
    {
        return rowsOf(
            QStringLiteral("select LOG_TYPE, MARC_REC_NO, PROP_NO, CERT_ID, DATA1, DATA2, DATA3 from "
                           "LOG_DETL where LOG_TYPE='50022'"));
    }
    // Everything a save may write, as text.
    static QString snapshot()
    {
        // Taken before and after a save that must fail; equal texts show that no order item,
        // settings row, issue or log row was left behind.
        return QStringList { orderItem(), settingsOf("L1"), settingsOf("L2"), issues().join(u'\n'),
            logRows().join(u'\n') }
            .join(QStringLiteral("\n--\n"));
    }

    bool save(const CheckParamsInput &in)
    {
        // Made new before each save, so counts from an earlier save cannot pass for those of a
        // save that failed.
        saved = CheckParamsSaved {};
        return blnSaveCheckParams(in, saved);
    }

    Title monthly;
    QString recNo;
    CheckParamsSaved saved;

private:
    DbResult oldPublishers;
    bool oldRoman = false;
};

TEST_F(CheckParamsSaveTest, TheFirstSaveWritesTheOrderItemTheSettingsAYearOfIssuesAndTheLog)
{
    ASSERT_TRUE(save(yearOfMonthly())) << boxes.texts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(saved.IssuesInserted, 12);
    EXPECT_EQ(saved.IssuesRefreshed, 0);
    // SetUp's settings row was found and updated, so nothing counts as inserted.
    EXPECT_FALSE(saved.SettingsInserted);
    // the arrival days as the number accepted, every count as a number
    EXPECT_EQ(orderItem(), "5|12|2024-01-01|0|光盘|12|1|30|20|10|6|16|2|0");
    // Begin and end date come first, then the flags and the numbering start. The empty exchange
    // copies appear as 0, and finish_flag, third from the end, is 1 after the save.
    EXPECT_EQ(settingsOf("L1"), "2024-01-01|2024-12-31|1|5|1|100|1|2|0|0|3|蓝|精装|1|0|0");
    const QStringList rows = issues();
    ASSERT_EQ(rows.size(), 12);
    // Arrival on day 5 gives 2024-01-05, and the claim date lies 30 days later, on 2024-02-04.
    EXPECT_EQ(rows[0], "0000000001|5|1|100|001|2024-01-05|2024-02-04|2024|光盘|1|0|0");
    // Thirty days from 2024-02-05 end on 2024-03-06, since February 2024 has 29 days.
    EXPECT_EQ(rows[1], "0000000002|5|2|101|001|2024-02-05|2024-03-06|2024|光盘|2|0|0");
    // The claim date runs over into 2025 while the publication year stays 2024; the running total
    // has reached 100 + 11 = 111.
    EXPECT_EQ(rows[11], "0000000012|5|12|111|001|2024-12-05|2025-01-04|2024|光盘|12|0|0");
    // The log row names the record, the publisher with the order year, and the line number with
    // the subscriber's name: 总馆 for L1.
    EXPECT_EQ(logRows(), QStringList { QStringLiteral("50022|%1|||邮局发行:202401|0001:总馆|").arg(recNo) });
    EXPECT_FALSE(g_blnRomanNo);
}

TEST_F(CheckParamsSaveTest, TheSettingsRowIsInsertedWhenMissingAndUpdatedWhenFound)
{
    // Takes away the row SetUp left, so that CfgExists = false below is true of the database.
    exec(QStringLiteral("delete from m_peri_chk_cfg where location='L1'"));
    CheckParamsInput in = yearOfMonthly();
    in.CfgExists = false;
    in.VolBegIssue = QStringLiteral(" 3 ");
    in.IssueContinue = true;
    in.BegIssue = QStringLiteral("3");
    ASSERT_TRUE(save(in)) << boxes.texts().join(u'\n').toStdString();
    EXPECT_TRUE(saved.SettingsInserted);
    // inserted as typed (the leading blank kept; values come back right-trimmed), with the
    // location of the key
    EXPECT_EQ(settingsOf("L1"), "2024-01-01|2024-12-31|1|5|3|100|1|2|0|0|3|蓝|精装|1|1| 3");
    // Counted under the line's own number as well, which shows that the inserted row carries the
    // key of the line and that there is just one.
    EXPECT_EQ(cell("select count(*) from m_peri_chk_cfg where location='L1' and asord_no='0001'"), "1");

    // The same parameters now take the update path. VolBegIssue is still " 3 " but comes back as
    // 3, because an update stores the trimmed text where the insert kept the leading blank.
    in.CfgExists = true;
    in.Color = QStringLiteral(" 红 ");
    in.AutoUpdateLoca = false;
    in.BindYsno = false;
    ASSERT_TRUE(save(in)) << boxes.texts().join(u'\n').toStdString();
    EXPECT_FALSE(saved.SettingsInserted);
    // The first save created the year's issues, so this one finds them and refreshes them.
    EXPECT_EQ(saved.IssuesRefreshed, 12);
    EXPECT_EQ(settingsOf("L1"), "2024-01-01|2024-12-31|0|5|3|100|0|2|0|0|3|红|精装|1|1|3");
}

TEST_F(CheckParamsSaveTest, ASecondSubscriberCreatesNoIssueAndRewritesOnlyAttachmentAndClaimDates)
{
    ASSERT_TRUE(save(yearOfMonthly())) << boxes.texts().join(u'\n').toStdString();
    const QStringList before = issues();
    CheckParamsInput other = yearOfMonthly(QStringLiteral("L2"));
    other.Attachment = QStringLiteral("磁带");
    other.DaysOfAslack = QStringLiteral("10");
    // The 9 does go into the settings row of L2, as the check further down shows; the issues keep
    // volume 5.
    other.BegVol = QStringLiteral("9"); // numbering and dates of other saves are not taken up
    other.FstReceDate = QStringLiteral("20");
    ASSERT_TRUE(save(other)) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(saved.IssuesInserted, 0);
    EXPECT_EQ(saved.IssuesRefreshed, 12);
    const QStringList after = issues();
    ASSERT_EQ(after.size(), 12);
    for (int r = 0; r < 12; ++r) {
        // The expected row is the old row with two values replaced, so a change to the number, the
        // volume, the expected date or any other value read would fail the comparison.
        QStringList was = before[r].split(u'|');
        const QDate expect = QDate::fromString(was[5], QStringLiteral("yyyy-MM-dd"));
        // Counted from the expected date already stored, not from the new arrival day of 20:
        // 2024-01-05 gives 2024-01-15.
        was[6] = expect.addDays(10).toString(QStringLiteral("yyyy-MM-dd"));
        was[8] = QStringLiteral("磁带");
        EXPECT_EQ(after[r], was.join(u'|')) << r;
    }
    // The volume start of 9 and the single bound copy are the values of L2; the row of L1 is not
    // looked at here.
    EXPECT_EQ(settingsOf("L2"), "2024-01-01|2024-12-31|1|9|1|100|1|1|0|0|3|蓝|精装|1|0|0");
    EXPECT_EQ(logRows().size(), 2);
    EXPECT_EQ(logRows().value(1), QStringLiteral("50022|%1|||邮局发行:202401|0001:分馆|").arg(recNo));
}

TEST_F(CheckParamsSaveTest, CodesWithoutACalendarAndOutsideTheTableAreDatedOrSkipped)
{
    // With 4 issues 91 days apart, z runs from 2024-02-01 to 05-02, 08-01 and 10-31. With the same
    // figures y gives one issue, and U gives one with both fields empty. For p there is none, and
    // the save must still succeed.
    const struct
    {
        const char *freq;
        const char *qtyOfYear, *daysOfItems;
        QStringList expect; // expected dates of the issues, in order
    } cases[] = {
        { "z", "4", "91", { "2024-02-01", "2024-05-02", "2024-08-01", "2024-10-31" } },
        { "y", "4", "91", { "2024-02-01" } },
        { "U", "", "", { "2024-02-01" } },
        { "p", "4", "91", {} },
    };
    for (const auto &c : cases) {
        // Without this the next case would find issues on the line and refresh them instead of
        // creating its own.
        exec(QStringLiteral("delete from m_peri_chk_vol"));
        CheckParamsInput in = yearOfMonthly();
        in.PublFreq = QString::fromLatin1(c.freq);
        in.QtyOfYear = QString::fromLatin1(c.qtyOfYear);
        in.DaysOfItems = QString::fromLatin1(c.daysOfItems);
        // The first issue of the codes that give any falls on this date; it lies a month after the
        // order period's start, so the two cannot be confused.
        in.ChkBgnDate = QDate(2024, 2, 1);
        in.FstReceDate = QStringLiteral("0"); // disabled for these codes
        ASSERT_TRUE(save(in)) << c.freq << boxes.texts().join(u'\n').toStdString();
        EXPECT_EQ(saved.IssuesInserted, c.expect.size()) << c.freq;
        QStringList dates;
        for (const QString &row : issues())
            dates << row.section(u'|', 5, 5);
        // Compares the number of issues and their order as well as the dates.
        EXPECT_EQ(dates, c.expect) << c.freq;
    }
    // every save is logged, the last one without issues too
    EXPECT_EQ(logRows().size(), 4);
}

TEST_F(CheckParamsSaveTest, RomanNumeralsNumberTheIssuesAndTheOptionHoldsOnceCommitted)
{
    CheckParamsInput in = yearOfMonthly();
    in.Roman = true;
    in.BegVol = QStringLiteral("3");
    in.BegTotalIssue = QStringLiteral("9");
    ASSERT_TRUE(save(in)) << boxes.texts().join(u'\n').toStdString();
    // SetUp had switched the global off, so the save itself has switched it on.
    EXPECT_TRUE(g_blnRomanNo);
    // as strToRoman writes them
    EXPECT_EQ(issues().value(0).section(u'|', 1, 3), QStringLiteral("Ⅲ|Ⅰ|IX"));
    EXPECT_EQ(orderItem().section(u'|', 13, 13), QStringLiteral("1"));
}

TEST_F(CheckParamsSaveTest, AFailureAnywhereLeavesTheDatabaseAndTheRomanOptionAsTheyWere)
{
    // Registers a replacement under the log procedure's own name, so that the save fails at its
    // log row. The replacement stays in the catalogue until the loop below registers the original
    // again.
    const auto failingLog = [] {
        server::Catalog::instance().procedure(QStringLiteral("xt_log_detl_rows"), 5,
            [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("log refused")); });
    };
    // Each case breaks a save in its own place: arrange prepares the database or the procedure,
    // change alters the parameters. Both exist for every case, if need be as an empty function.
    const struct
    {
        const char *what;
        std::function<void()> arrange;
        std::function<void(CheckParamsInput &)> change;
    } cases[] = {
        { "the tenth issue's number is taken",
            [] {
                // In a new database the first save numbers its issues from 0000000001, so its
                // tenth would be 0000000010. The row is given to another line, X, so the line
                // counts as having no issues and the clash is over the number alone.
                exec(
                    QStringLiteral("insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, "
                                   "peri_no) values ('0000000010', 'X', '2023', 'X', 1)"));
            },
            [](CheckParamsInput &) {} },
        { "a start volume beyond 32 bits", [] {}, [](CheckParamsInput &in) { in.BegVol = "4294967296"; } },
        { "a claim interval beyond 16 bits", [] {}, [](CheckParamsInput &in) { in.DaysOfAslack = "40000"; } },
        { "a bound-copies figure beyond 32 bits", [] {},
            [](CheckParamsInput &in) { in.BindCopyQty = "1e12"; } },
        { "the settings row inserted twice", [] {}, [](CheckParamsInput &in) { in.CfgExists = false; } },
        { "the log row refused", failingLog, [](CheckParamsInput &) {} },
        { "an issue count beyond 16 bits", [] {},
            [](CheckParamsInput &in) {
                // The period covers 125 years, so any code with more than about 262 issues a year
                // passes the 16-bit limit of 32767.
                in.PublFreq = "a";
                in.BeginDate = QDate(1900, 1, 1);
                in.EndDate = QDate(2024, 12, 31);
            } },
    };
    // A copy, not a pointer into the catalogue: the failing case registers another procedure under
    // this name, and the original must still be at hand afterwards.
    const server::Procedure logProc
        = *server::Catalog::instance().findProcedure(QStringLiteral("xt_log_detl_rows"));
    for (const auto &c : cases) {
        exec(QStringLiteral("delete from m_peri_chk_vol"));
        // Runs before the snapshot, so a row it inserts is part of the state that has to remain.
        c.arrange();
        const QString before = snapshot();
        CheckParamsInput in = yearOfMonthly();
        // Asks for Roman numerals in every case, otherwise the check that the global stays false
        // would prove nothing.
        in.Roman = true;
        c.change(in);
        boxes.clear();
        EXPECT_FALSE(save(in)) << c.what;
        // Put back straight after the save and in every case, whether it was replaced or not.
        // Otherwise the refused log would spoil the cases and tests that follow.
        server::Catalog::instance().procedure(
            logProc.name, logProc.argCount, logProc.fn, logProc.oneStatement);
        // One failure gives one message, which is why the messages are cleared before each save.
        EXPECT_EQ(boxes.texts().size(), 1) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
        EXPECT_FALSE(g_blnRomanNo) << c.what;
        EXPECT_EQ(saved.IssuesInserted, 0) << c.what;
    }
}

TEST_F(CheckParamsSaveTest, ARefreshOverAnIssueWithoutAnExpectedDateIsRolledBack)
{
    ASSERT_TRUE(save(yearOfMonthly())) << boxes.texts().join(u'\n').toStdString();
    // Without an expected date there is nothing to count the seventh issue's claim date from,
    // while the other eleven could be refreshed.
    exec(QStringLiteral("update m_peri_chk_vol set expect_date=null where peri_no=7"));
    const QString before = snapshot();
    CheckParamsInput other = yearOfMonthly(QStringLiteral("L2"));
    // Differs from the stored 光盘, so an issue refreshed before the failure and not rolled back
    // would show in the snapshot.
    other.Attachment = QStringLiteral("磁带");
    EXPECT_FALSE(save(other));
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(snapshot(), before);
}

// The parameters of a monthly line as a station saves them in the two-process run.
CheckParamsInput paramsOfStationLine(const QString &no)
{
    // Fields not set here keep their defaults. What is set has to give exactly 12 issues, because
    // the station counts a save only then; the lower-case f stands where the fixture has F.
    CheckParamsInput in;
    in.Line = ChkLineKey { QStringLiteral("P9"), QStringLiteral("202401"), no };
    in.Location = QStringLiteral("L1");
    in.PublFreq = QStringLiteral("f");
    in.SubPeriQty = 1;
    in.CfgExists = true;
    in.CarrierCode = QStringLiteral("001");
    in.FstReceDate = QStringLiteral("5");
    in.QtyOfVol = QStringLiteral("12");
    in.DaysOfAslack = QStringLiteral("30");
    in.BeginDate = QDate(2024, 1, 1);
    in.EndDate = QDate(2024, 12, 31);
    in.BegVol = QStringLiteral("1");
    in.BegIssue = QStringLiteral("1");
    in.BindCopyQty = QStringLiteral("1");
    return in;
}

// Run by TwoStationsSavingAtOnceNeverShareAnIssueNumber in processes of its own: saves the
// parameters of the lines SERIALS_PARAMS_PREFIX0 .. (SERIALS_PARAMS_LINES - 1) and prints
// how many saves went through with their 12 issues.
TEST(CheckParamsStation, DISABLED_SaveLines)
{
    // Opens the session whose settings the starting test put into the environment. This is a plain
    // TEST, so the fixture's SetUp does not run and the rows prepared by the parent are used as
    // they are.
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    // The save works on the global connection, so that is pointed at this session and set back
    // before db goes out of scope.
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    platform::MessageBoxAnswerer boxes;
    const QString prefix = qEnvironmentVariable("SERIALS_PARAMS_PREFIX");
    // Gives 0 when the variable is not set; the loop then saves nothing and SAVED:0 is printed.
    const int lines = qEnvironmentVariableIntValue("SERIALS_PARAMS_LINES");
    int saved = 0;
    for (int i = 0; i < lines; ++i) {
        CheckParamsSaved out;
        if (blnSaveCheckParams(paramsOfStationLine(prefix + QString::number(i)), out)
            && out.IssuesInserted == 12)
            ++saved;
    }
    g_objOraDB = old;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The parent looks for this word in the output and reads the number up to the end of the line,
    // so both sides must change together.
    printf("SAVED:%d\n", saved);
}

TEST_F(CheckParamsSaveTest, TwoStationsSavingAtOnceNeverShareAnIssueNumber)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    // Each of the two processes saves 200 lines of 12 issues, so 2 × 200 × 12 = 4800 issues are
    // expected, along with 400 log rows and 400 finished settings rows.
    constexpr int kLines = 200;
    const char *prefixes[2] = { "A", "B" };
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    for (const char *p : prefixes)
        for (int i = 0; i < kLines; ++i) {
            // Gives A0 to A199 and B0 to B199: the stations share no order line, and what they
            // compete for is the issue numbers.
            const QString no = QString::fromLatin1(p) + QString::number(i);
            ASSERT_EQ(LIB_DB_Execute(
                          QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, "
                                         "carrier_code, ord_flag) values ('P9', '202401', ?, '001', '1')"),
                          { no }),
                0);
            ASSERT_EQ(LIB_DB_Execute(
                          QStringLiteral("insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, "
                                         "location, finish_flag) values ('P9', '202401', ?, 'L1', '0')"),
                          { no }),
                0);
        }
    // The rows must be committed before the processes start, as other sessions cannot see them
    // earlier.
    ASSERT_EQ(LIB_DB_Commit(), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    exportSessionSettings(env, settings());
    env.insert("SERIALS_PARAMS_LINES", QString::number(kLines));
    env.remove("SERIALS_TEST_KIND");
    QProcess stations[2];
    for (int i = 0; i < 2; ++i) {
        // The one environment is reused and only the prefix changes; each process gets its own
        // copy before it starts.
        env.insert("SERIALS_PARAMS_PREFIX", QString::fromLatin1(prefixes[i]));
        stations[i].setProcessEnvironment(env);
        // Starts this same test program again. The station test is disabled so that a normal run
        // passes over it, hence the extra switch beside the filter.
        stations[i].start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=CheckParamsStation.DISABLED_SaveLines" });
    }
    for (QProcess &p : stations) {
        // Both processes are already running when the first wait begins, so their saves can
        // overlap. The limit is five minutes for each wait.
        ASSERT_TRUE(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
        // The test framework prints to the same output, so the count has to be searched for; the 6
        // below is the length of SAVED: with its colon.
        const qsizetype at = out.indexOf("SAVED:");
        ASSERT_GE(at, 0) << out.toStdString();
        EXPECT_EQ(out.mid(at + 6).section(u'\n', 0, 0).toInt(), kLines) << "no save refused";
    }
    EXPECT_EQ(cell("select count(*) from m_peri_chk_vol where publ_code='P9'"), "4800");
    // Equal to the plain count above, so no number was given out twice.
    EXPECT_EQ(cell("select count(distinct peri_id) from m_peri_chk_vol where publ_code='P9'"), "4800");
    EXPECT_EQ(cell("select count(*) from LOG_DETL where LOG_TYPE='50022'"), "400");
    EXPECT_EQ(cell("select count(*) from m_peri_chk_cfg where publ_code='P9' and finish_flag='1'"), "400");
}

// --- loading what the dialog shows -------------------------------------------------------

class CheckParamsLoadTest : public CheckParamsSaveTest
{
protected:
    void SetUp() override
    {
        CheckParamsSaveTest::SetUp();
        // Two sizes are active and 08 is not. In the loaded list 16 stands at index 0 and 32 at
        // index 1, which the tests below rely on.
        exec(QStringLiteral("insert into book_size (book_size_code, book_size_name, code_use_flag) values "
                            "('16', '16开', '1'), ('32', '32开', '1'), ('08', '8开', '0')"));
    }
    int load(const QString &location = QStringLiteral("L1"))
    {
        // The 2 is the number of copies the subscriber takes; it comes back as the number of
        // copies to bind where none was settled by a save.
        return intLoadCheckParams(ChkLineKey { monthly.publ, monthly.year, monthly.no }, location,
            QStringLiteral("F"), 2, lists, loaded);
    }
    CheckParamsLists lists;
    CheckParamsLoaded loaded;
};

TEST_F(CheckParamsLoadTest, WhatASaveStoredIsLoadedBack)
{
    ASSERT_TRUE(save(yearOfMonthly())) << boxes.texts().join(u'\n').toStdString();
    ASSERT_EQ(load(), 0) << g_strErrDesc.toStdString();
    const CheckParamsInput &v = loaded.Values;
    const struct
    {
        const char *field;
        QString got, want;
    } fields[] = {
        { "arrival days", v.FstReceDate, "5" },
        { "issues per year", v.QtyOfYear, "12" },
        { "days between issues", v.DaysOfItems, "0" },
        { "attachment", v.Attachment, "光盘" },
        { "issues per volume", v.QtyOfVol, "12" },
        { "claim days", v.DaysOfAslack + u'/' + v.AslackSecond + u'/' + v.AslackThird, "30/20/10" },
        { "issues per bound volume", v.BindItemQty, "6" },
        { "book size", v.BookSizeCode, "16" },
        { "carrier", v.CarrierCode, "001" },
        { "record", v.MarcRecNo, recNo },
        { "start", v.BegVol + u'/' + v.BegIssue + u'/' + v.BegTotalIssue, "5/1/100" },
        { "copies", v.BindCopyQty + u'/' + v.PresCopyQty + u'/' + v.ExchCopyQty, "2/0/0" },
        { "issues kept", v.IssueKeepQty, "3" },
        { "colour and style", v.Color + u'/' + v.Frame, "蓝/精装" },
        { "first issue of the volume", v.VolBegIssue, "0" },
    };
    for (const auto &f : fields)
        EXPECT_EQ(f.got, f.want) << f.field;
    EXPECT_EQ(v.ChkBgnDate, QDate(2024, 1, 1));
    EXPECT_EQ(v.BeginDate, QDate(2024, 1, 1));
    EXPECT_EQ(v.EndDate, QDate(2024, 12, 31));
    EXPECT_TRUE(v.AslackYsno && v.AutoUpdateLoca && v.BindYsno && v.CfgExists);
    EXPECT_FALSE(v.Roman || v.IssueContinue);
    // The stored first issue of the volume is 0, which counts as not known; a stored 25 turns this
    // off in the next test.
    EXPECT_TRUE(loaded.VolBegUnknown);
    // ASSERT, since the index is used to read the list on the next line.
    ASSERT_GE(loaded.AttachmentIndex, 0);
    EXPECT_EQ(lists.Attachments.text(0, loaded.AttachmentIndex), "光盘");
    EXPECT_EQ(loaded.BookSizeIndex, 0);
    EXPECT_EQ(lists.BookSizes.rowCount, 2) << "only the active sizes";
    EXPECT_TRUE(lists.Colors.contains(QStringLiteral("蓝")));
    EXPECT_TRUE(lists.Frames.contains(QStringLiteral("精装")));
    // what loading gives is saved as it is: the same order item and settings row
    const QString item = orderItem(), settings = settingsOf("L1");
    // Loaded values come back already trimmed and with CfgExists set, so this save takes the
    // update path and must change neither of the two rows.
    ASSERT_TRUE(save(loaded.Values)) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(orderItem(), item);
    EXPECT_EQ(settingsOf("L1"), settings);
}

TEST_F(CheckParamsLoadTest, WhatIsNotStoredGetsItsDefault)
{
    const struct
    {
        const char *what;
        // Each statement spoils one thing in a complete pair of rows that the loop lays down
        // afresh, so the value shown can be traced to that one change.
        const char *sql; // run before loading
        std::function<QString(const CheckParamsLoaded &)> shown;
        const char *want;
    } cases[] = {
        { "no settings row", "delete from m_peri_chk_cfg where location='L1'",
            [](const CheckParamsLoaded &l) {
                // With the settings row gone the dates come from the order year 202401 and the 2
                // bound copies from the copies given to load(). The expected text ends in a bar
                // because the start volume is empty.
                const CheckParamsInput &v = l.Values;
                return QStringList { v.BeginDate.toString(Qt::ISODate), v.EndDate.toString(Qt::ISODate),
                    QString::number(v.AutoUpdateLoca), QString::number(v.BindYsno), v.BindCopyQty,
                    QString::number(v.CfgExists), QString::number(v.IssueContinue), v.VolBegIssue,
                    QString::number(l.VolBegUnknown), v.BegVol }
                    .join(u'|');
            },
            "2024-01-01|2024-12-31|1|1|2|0|0|0|1|" },
        { "no bound copies before the first save",
            "update m_peri_chk_cfg set bind_copy_qty=0, finish_flag='0'",
            [](const CheckParamsLoaded &l) { return l.Values.BindCopyQty; }, "2" },
        { "no bound copies saved", "update m_peri_chk_cfg set bind_copy_qty=0, finish_flag='1'",
            [](const CheckParamsLoaded &l) { return l.Values.BindCopyQty; }, "0" },
        { "0 arrival days", "update m_peri_ord_detl set fst_rece_date='0'",
            [](const CheckParamsLoaded &l) { return l.Values.FstReceDate; }, "1" },
        { "no arrival days", "update m_peri_ord_detl set fst_rece_date=null",
            [](const CheckParamsLoaded &l) { return l.Values.FstReceDate; }, "1" },
        { "no first expected date", "update m_peri_ord_detl set chk_bgn_date=null",
            [](const CheckParamsLoaded &l) { return l.Values.ChkBgnDate.toString(Qt::ISODate); },
            "2024-01-01" },
        { "no order period", "update m_peri_chk_cfg set begin_date=null, end_date=''",
            [](const CheckParamsLoaded &l) {
                // One date is set to null and the other to an empty text, so both forms of no
                // value must lead to the default.
                return l.Values.BeginDate.toString(Qt::ISODate) + u'/'
                    + l.Values.EndDate.toString(Qt::ISODate);
            },
            "2024-01-01/2024-12-31" },
        { "an active book size", "update m_peri_ord_detl set book_size_code='32'",
            [](const CheckParamsLoaded &l) {
                return QString::number(l.BookSizeIndex) + u'/' + l.Values.BookSizeCode;
            },
            "1/32" },
        { "a book size no longer active", "update m_peri_ord_detl set book_size_code='08'",
            [](const CheckParamsLoaded &l) {
                // A stored size that is not among the active ones selects nothing, and its code is
                // cleared as well, hence -1 with nothing after the slash.
                return QString::number(l.BookSizeIndex) + u'/' + l.Values.BookSizeCode;
            },
            "-1/" },
        { "no book size", "update m_peri_ord_detl set book_size_code=null",
            [](const CheckParamsLoaded &l) {
                // Unlike an inactive size, a size never stored falls back to the first entry of
                // the list, index 0 with code 16.
                return QString::number(l.BookSizeIndex) + u'/' + l.Values.BookSizeCode;
            },
            "0/16" },
        { "claims off, Roman numerals on", "update m_peri_ord_detl set aslack_ysno='0', code1='1'",
            [](const CheckParamsLoaded &l) {
                return QString::number(l.Values.AslackYsno) + QString::number(l.Values.Roman);
            },
            "01" },
        { "no claim flag", "update m_peri_ord_detl set aslack_ysno=null",
            [](const CheckParamsLoaded &l) { return QString::number(l.Values.AslackYsno); }, "1" },
        { "continuous from a known first issue",
            "update m_peri_chk_cfg set issue_continue='1', vol_beg_issue='25'",
            [](const CheckParamsLoaded &l) {
                // The known first issue 25 is kept and the unknown flag goes off, giving 1/25/0.
                return QString::number(l.Values.IssueContinue) + u'/' + l.Values.VolBegIssue + u'/'
                    + QString::number(l.VolBegUnknown);
            },
            "1/25/0" },
    };
    for (const auto &c : cases) {
        // Both rows are rebuilt for each case so that no earlier statement carries over. Their
        // dates, 2024-03-01 and 2024-02-01, and the arrival day 3 differ from the defaults
        // 2024-01-01 and 1, so a default can be told from a stored value.
        exec(QStringLiteral("delete from m_peri_chk_cfg"));
        exec(QStringLiteral(
            "insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, begin_date, "
            "end_date, auto_update_loca, bind_ysno, bind_copy_qty, finish_flag) values ('P1', "
            "'202401', '0001', 'L1', '2024-03-01', '2024-12-31', '1', '1', 2, '1')"));
        exec(QStringLiteral("update m_peri_ord_detl set fst_rece_date='3', chk_bgn_date='2024-02-01', "
                            "book_size_code='16', aslack_ysno='1', code1='0'"));
        // Must come after the rebuilding above, which would otherwise overwrite it.
        exec(QString::fromUtf8(c.sql));
        ASSERT_EQ(load(), 0) << c.what << g_strErrDesc.toStdString();
        EXPECT_EQ(c.shown(loaded), QString::fromUtf8(c.want)) << c.what;
    }
}

TEST_F(CheckParamsLoadTest, AStoredDateThatIsNoDateStopsTheLoadingWithWhatCameBefore)
{
    exec(QStringLiteral("update m_peri_ord_detl set fst_rece_date='4', attachment='光盘'"));
    exec(
        QStringLiteral("update m_peri_chk_cfg set begin_date='2024-13-01', beg_vol='7' where location='L1'"));
    // Month 13 makes the begin date no date, and the load reports that with a result other than 0.
    EXPECT_NE(load(), 0);
    EXPECT_TRUE(LIB_ErrorPending());
    EXPECT_EQ(loaded.Values.FstReceDate, "4") << "the order item came before";
    EXPECT_GE(loaded.AttachmentIndex, 0);
    // The 7 is a good value in the same row, but the row's bad date keeps it from being taken
    // over.
    EXPECT_EQ(loaded.Values.BegVol, "") << "the settings row did not load";
    // The error state is global; left pending, it would reach the tests that follow.
    LIB_ClearErrState();
    LIB_ClearRunError();
}

} // namespace

namespace {

// The parameters of many lines saved as one run, as the year's generation for every line
// saves them.
class CheckParamsRunTest : public CheckParamsSaveTest
{
protected:
    // count order lines R1, R2, ... of the monthly's catalogue, each with its order item and the
    // settings row of L1, as sending leaves them.
    QList<CheckParamsInput> addRunLines(int count, int from = 1)
    {
        // The rows are inserted without the dialog's values, so that what a run writes can be told
        // from what was there. The argument from lets a second call go on numbering: 10 lines give
        // R1 to R10, and the next call starts at R11.
        QList<CheckParamsInput> lines;
        for (int i = from; i < from + count; ++i) {
            const QString no = QStringLiteral("R%1").arg(i);
            exec(QStringLiteral(
                "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, carrier_code, "
                "marc_rec_no, ord_flag) values ('%1', '%2', '%3', '001', '%4', '0')")
                     .arg(monthly.publ, monthly.year, no, recNo));
            exec(QStringLiteral("insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location, "
                                "finish_flag) values ('%1', '%2', '%3', 'L1', '0')")
                     .arg(monthly.publ, monthly.year, no));
            CheckParamsInput in = yearOfMonthly();
            in.Line.AsordNo = no;
            in.SubPeriQty = 1;
            in.BindCopyQty = QStringLiteral("1");
            // The start volume equals the number in the line's name, so values swapped between
            // lines of a run would show: R57 must end up with 57.
            in.BegVol = QString::number(i);
            lines << in;
        }
        return lines;
    }
    bool saveRun(const QList<CheckParamsInput> &lines)
    {
        // Emptied first, so a failed run can be checked to have returned nothing.
        runSaved.clear();
        return blnSaveCheckParamsRun(lines, runSaved);
    }
    // Every order item, settings row, issue and log row, as text.
    static QString everything()
    {
        // snapshot() reads a single order item; a run touches many, so here every table is read
        // over all lines, in a fixed order that lets two texts be compared.
        return QStringList {
            rowsOf(QStringLiteral("select asord_no, fst_rece_date, qty_of_year, chk_bgn_date, days_of_items, "
                                  "attachment, qty_of_vol, aslack_ysno, days_of_aslack, aslack_second, "
                                  "aslack_third, bind_item_qty, book_size_code, ord_flag, code1 from "
                                  "m_peri_ord_detl order by asord_no"))
                .join(u'\n'),
            rowsOf(QStringLiteral("select asord_no, location, begin_date, end_date, beg_vol, bind_copy_qty, "
                                  "finish_flag from m_peri_chk_cfg order by asord_no, location"))
                .join(u'\n'),
            rowsOf(
                QStringLiteral("select peri_id, asord_no, cover_vol, cover_issue, expect_date, aslack_date, "
                               "attachment, peri_no from m_peri_chk_vol order by peri_id"))
                .join(u'\n'),
            rowsOf(QStringLiteral("select LOG_TYPE, MARC_REC_NO, DATA1, DATA2 from LOG_DETL order by DATA2"))
                .join(u'\n')
        }
            .join(QStringLiteral("\n--\n"));
    }
    static qint64 lastIssueNumber()
    {
        return cell(QStringLiteral("select last_no from peri_id_counter")).toLongLong();
    }

    QList<CheckParamsSaved> runSaved;
};

TEST_F(CheckParamsRunTest, ARunOfAHundredLinesCostsWhatOneOfTenDoesBesidesItsBlocksOfIssues)
{
    // the issues go in by large blocks, the rest by small ones
    const qint64 large = LIB_DB_LongRunBlock(15);
    // Full large blocks count one statement each, and the rest is rounded up to small blocks. With
    // a large block of 1000 and a small one of 50, for example, 1200 issues would take 1 + 4 = 5
    // statements.
    const auto blocksOf = [&](qint64 issues) {
        return issues / large + (issues % large + kInsertRowsPerStatement - 1) / kInsertRowsPerStatement;
    };
    qint64 cost[2] = {};
    const int counts[2] = { 10, 100 };
    int from = 1;
    for (int k = 0; k < 2; ++k) {
        // Added before the engine calls are first read, so that these inserts do not count towards
        // the cost of the run.
        const QList<CheckParamsInput> lines = addRunLines(counts[k], from);
        from += counts[k];
        // Read before the call counter as well, because this query is itself an engine call.
        const qint64 first = lastIssueNumber() + 1;
        const qint64 before = g_objOraDB->engineCalls();
        ASSERT_TRUE(saveRun(lines)) << boxes.texts().join(u'\n').toStdString();
        // What remains after taking off the statements for 120 or 1200 issues is the cost of
        // everything else, which must not grow with the number of lines.
        cost[k] = g_objOraDB->engineCalls() - before - blocksOf(12 * counts[k]);
        ASSERT_EQ(runSaved.size(), counts[k]);
        for (const CheckParamsSaved &one : runSaved)
            EXPECT_EQ(one.IssuesInserted, 12);
        // one block of numbers for the whole run, in the order of the lines
        EXPECT_EQ(lastIssueNumber(), first + 12 * counts[k] - 1);
        // Issue numbers are stored as ten digits with leading zeros, so 1 is looked up as
        // 0000000001. The lowest number of the run belongs to its first line.
        EXPECT_EQ(cell(QStringLiteral("select asord_no from m_peri_chk_vol where peri_id='%1'")
                           .arg(QString::number(first).rightJustified(10, u'0'))),
            lines.first().Line.AsordNo);
        EXPECT_EQ(cell(QStringLiteral("select asord_no from m_peri_chk_vol where peri_id='%1'")
                           .arg(QString::number(first + 12 * counts[k] - 1).rightJustified(10, u'0'))),
            lines.last().Line.AsordNo);
    }
    EXPECT_EQ(cost[1], cost[0]) << "statements besides the issue blocks: 100 lines against 10";
    // The two runs have 10 + 100 = 110 lines, and 110 × 12 = 1320 issues.
    EXPECT_EQ(cell(QStringLiteral("select count(*) from m_peri_chk_vol")), QStringLiteral("1320"));
    EXPECT_EQ(
        cell(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50022'")), QStringLiteral("110"));
    EXPECT_EQ(
        cell(QStringLiteral("select count(*) from m_peri_ord_detl where ord_flag='2' and qty_of_vol=12")),
        QStringLiteral("110"));
    EXPECT_EQ(cell(QStringLiteral("select beg_vol from m_peri_chk_cfg where asord_no='R57'")),
        QStringLiteral("57"));
}

TEST_F(CheckParamsRunTest, ALineNamedTwiceGetsItsIssuesOnceAndTheLaterSubscriberRefreshesThem)
{
    // Same order line as the first entry, another subscriber: the run has to notice that the line
    // gets its issues from an entry that precedes this one.
    CheckParamsInput second = yearOfMonthly(QStringLiteral("L2"));
    second.Attachment = QStringLiteral("磁带");
    second.QtyOfVol = QStringLiteral("6");
    ASSERT_TRUE(saveRun({ yearOfMonthly(), second })) << boxes.texts().join(u'\n').toStdString();
    ASSERT_EQ(runSaved.size(), 2);
    EXPECT_EQ(runSaved[0].IssuesInserted, 12);
    EXPECT_EQ(runSaved[1].IssuesInserted, 0);
    EXPECT_EQ(runSaved[1].IssuesRefreshed, 12);
    EXPECT_EQ(issues().size(), 12);
    EXPECT_EQ(cell(QStringLiteral("select count(*) from m_peri_chk_vol where attachment='磁带'")),
        QStringLiteral("12"));
    // the order item holds the later values, as two saves one after the other leave it
    EXPECT_EQ(cell(QStringLiteral("select qty_of_vol from m_peri_ord_detl")), QStringLiteral("6"));
    // The issues are created once, yet each subscriber's save is logged.
    EXPECT_EQ(logRows().size(), 2);
}

// On a server the run's rows and the order items go as one text a column: texts that such a
// text must quote or escape come back as they were typed, an empty one as nothing, on every
// line and block of the run.
TEST_F(CheckParamsRunTest, TextsThatAnArrayQuotesOrEscapesAreStoredAsTyped)
{
    QList<CheckParamsInput> lines = addRunLines(20);
    // Covers a quote, a backslash at the end, braces with a comma, the word NULL, Chinese text
    // with both marks, an empty text, an apostrophe and a blank. Over 20 lines each text comes up
    // at least twice.
    const QStringList attachments { QStringLiteral("a\"b"), QStringLiteral("c\\d\\"), QStringLiteral("{x,y}"),
        QStringLiteral("NULL"), QStringLiteral("光盘\"\\"), QString(), QStringLiteral("'"), QStringLiteral("a b") };
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].Attachment = attachments.at(i % attachments.size());
    ASSERT_TRUE(saveRun(lines)) << boxes.texts().join(u'\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString no = lines.at(i).Line.AsordNo;
        const QString want = attachments.at(i % attachments.size());
        // Tells the two look-alikes apart: the empty text must be stored as null, while the word
        // NULL must be stored as text.
        const QString null = want.isEmpty() ? QStringLiteral("1") : QStringLiteral("0");
        // Distinct leaves a single row only if the line's issues agree, so one comparison covers
        // them all; the count further down makes sure there are 12.
        EXPECT_EQ(rowsOf(QStringLiteral("select distinct attachment, case when attachment is null then 1 "
                                        "else 0 end from m_peri_chk_vol where asord_no='%1'")
                             .arg(no)),
            QStringList { want + u'|' + null })
            << no.toStdString();
        EXPECT_EQ(cell(QStringLiteral("select attachment from m_peri_ord_detl where asord_no='%1'").arg(no)),
            want)
            << no.toStdString();
        EXPECT_EQ(cell(QStringLiteral("select count(*) from m_peri_chk_vol where asord_no='%1'").arg(no)),
            QStringLiteral("12"));
    }
}

// A text too long for its column in the run's last block of issues is refused, naming the
// field, after the blocks before it went out: nothing of the run stays.
TEST_F(CheckParamsRunTest, ATextTooLongForItsColumnInALaterBlockLeavesEveryLineAsItWas)
{
    QList<CheckParamsInput> lines = addRunLines(20);
    // Taken after the lines were added, so the order items and settings rows that addRunLines
    // inserted are part of what must remain.
    const QString before = everything();
    // R9 comes last in the order of the line index, so its issues are in the last block
    for (CheckParamsInput &in : lines)
        if (in.Line.AsordNo == u"R9")
            in.CarrierCode = QString(11, u'c');
    EXPECT_FALSE(saveRun(lines));
    ASSERT_EQ(boxes.texts().size(), 1);
    // The message has to name the column, so that the user can tell which value was refused.
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("carrier_code"))) << boxes.texts().first().toStdString();
    EXPECT_EQ(everything(), before);
    // A transaction still open would show the old rows to this session and yet catch up later
    // statements, so its end is checked separately.
    EXPECT_FALSE(g_objOraDB->inTransaction());
}

TEST_F(CheckParamsRunTest, AFailureHalfWayThroughARunLeavesEveryLineAsItWas)
{
    // Added once for all cases. This works because each run is expected to fail and leave the
    // lines as they were.
    const QList<CheckParamsInput> lines = addRunLines(20);
    const struct
    {
        const char *what;
        std::function<void()> arrange;
        std::function<void(QList<CheckParamsInput> &)> change;
    } cases[] = {
        { "the 130th issue's number is taken, in the third block of issues",
            [] {
                // Numbers are given out in one piece after the last one used, 12 to a line, so the
                // 130th is the tenth issue of the 11th line (10 × 12 = 120, then 10 more).
                exec(
                    QStringLiteral("insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, "
                                   "peri_no) values ('%1', 'X', '2023', 'X', 1)")
                        .arg(QString::number(lastIssueNumber() + 130).rightJustified(10, u'0')));
            },
            [](QList<CheckParamsInput> &) {} },
        { "the log rows refused",
            [] {
                // Replaces the log procedure until the loop registers the original again after the
                // run.
                server::Catalog::instance().procedure(
                    QStringLiteral("xt_log_detl_rows"), 5, [](server::ProcContext &call) {
                        return call.fail(20999, QStringLiteral("log refused"));
                    });
            },
            [](QList<CheckParamsInput> &) {} },
        { "the 15th line's settings row inserted again", [] {},
            [](QList<CheckParamsInput> &l) { l[14].CfgExists = false; } },
        { "the 11th line's issues cannot be dated", [] {},
            [](QList<CheckParamsInput> &l) {
                // Only the 11th line is affected. Its period now runs from 1900 to the end of
                // 2024, which gives this code more issues than can be counted, while the ten lines
                // before it are in order.
                l[10].PublFreq = "a";
                l[10].BeginDate = QDate(1900, 1, 1);
            } },
    };
    // Copied by value before a case replaces the procedure, so that the original can be registered
    // again.
    const server::Procedure logProc
        = *server::Catalog::instance().findProcedure(QStringLiteral("xt_log_detl_rows"));
    for (const auto &c : cases) {
        exec(QStringLiteral("delete from m_peri_chk_vol"));
        c.arrange();
        const QString before = everything();
        // Each case alters its own copy, so one case's fault does not carry over into the next.
        QList<CheckParamsInput> run = lines;
        for (CheckParamsInput &in : run)
            in.Roman = true;
        c.change(run);
        boxes.clear();
        EXPECT_FALSE(saveRun(run)) << c.what;
        // Done before the checks and in every case, so that a refused log row cannot spoil the
        // next run.
        server::Catalog::instance().procedure(
            logProc.name, logProc.argCount, logProc.fn, logProc.oneStatement);
        EXPECT_EQ(boxes.texts().size(), 1) << c.what;
        EXPECT_EQ(everything(), before) << c.what;
        EXPECT_FALSE(g_blnRomanNo) << c.what;
        // A failed run gives back no result for any line, not even for those in front of the one
        // that failed.
        EXPECT_TRUE(runSaved.isEmpty()) << c.what;
        EXPECT_FALSE(g_objOraDB->inTransaction()) << c.what;
    }
}

} // namespace
