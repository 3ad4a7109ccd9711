// The order workspace's standard subscription numbers and the copies for titles that
// changed their name, as a user runs them: a catalogue opened from the tree, rows clicked in
// its order list, the tool clicked and its question answered; grid and database afterwards.
#include "OrdSendTestData.h"
#include "OrderDbFixture.h"
#include "OrderLinesTestData.h"

#include "catalog/CatalogueTestData.h"
#include "foundation/CodeTables.h"
#include "foundation/OptionVars.h"
#include "foundation/SerialHelpers.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "ordering/OrdCataTree.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdTree.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"
#include "support/UserInput.h"

#include <QToolBar>

namespace ordstdrename {

using namespace ordertest;
using platform::MsgButton;

// Compared as the whole text of the message box, so the wording must match what the rename tool
// shows, character for character.
const QString kRenamedRefused = QStringLiteral("此刊已经改名了（带有:A标志），不能再改名复制");

// P1's catalogue 2024-01 with ten items: 2-15, 82-347, 215, A-15 and T-5 .. T-10, each with
// a record, a subscriber L1, a fund line of F1 and F2 and a place.
class OrdStandardRename : public OrderDbTest
{
protected:
    // Owns the window under test. The list pointer below it only borrows a form hosted inside this
    // window, so it is valid from a successful openCatalogue until w is reset.
    std::unique_ptr<frmOrdManager> w;
    frmOrdList *list = nullptr;

    void SetUp() override
    {
        OrderDbTest::SetUp();
        // A global outlives a single test in the same process, so it is set here instead of
        // relying on what an earlier test left.
        g_intFilterType[1] = 0;
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        addFundSources();
        addCatalogue("P1", "202401");
        addItems("P1", "202401", "T", 10, 900001); // above the numbers the record counter hands out
        addOrderLines("P1", "202401", "T", 10, 1);
        run("UPDATE m_peri_ord_detl SET ord_flag='0', new_ord_flag='0'");
        // The array position decides which item is renamed: 2-15 replaces T-1 and A-15 replaces
        // T-4, which leaves T-5 to T-10. The shapes differ on purpose: two numeric parts, no dash
        // at all, and a letter part before the dash.
        const char *numbers[] = { "2-15", "82-347", "215", "A-15" };
        // The number links an item to its subscriber, fund and place lines, so all four tables
        // change together. Renaming only the item would orphan its lines, and lineCounts would
        // then find none for 2-15.
        for (int i = 0; i < 4; ++i)
            for (const char *table :
                { "m_peri_ord_detl", "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
                run(QStringLiteral("UPDATE %1 SET asord_no='%2' WHERE asord_no='T-%3'")
                        .arg(QLatin1String(table), QLatin1String(numbers[i]))
                        .arg(i + 1));
        // Starting with the standard number equal to the plain number lets the tests recognise an
        // untouched item by comparing the two.
        run("UPDATE m_peri_ord_detl SET fmt_asord_no=asord_no");
    }
    void TearDown() override
    {
        // The window is destroyed before the base TearDown runs, so no form outlives the fixture
        // it was opened under.
        w.reset();
        OrderDbTest::TearDown();
    }

    // Builds a fresh window and walks the tree to the catalogue's order list, leaving list set for
    // the other helpers. An ASSERT here ends only this helper, not the calling test.
    void openCatalogue()
    {
        w = std::make_unique<frmOrdManager>();
        ASSERT_EQ(w->intLoad(), 0) << boxes->texts().join(u'|').toStdString();
        // A tool bar that is too narrow moves buttons into its overflow menu, where they are not
        // visible. The width keeps them on the bar for the isVisible check in tool().
        w->resize(2400, 800);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        OrdCataTree *tree = w->orderTree();
        clickNode(tree->tree(), tree->nodeByKey(QStringLiteral("PP1")));
        // The key ends with the publisher code and catalogue number used in SetUp, P1 and 202401,
        // so the two places must change together.
        clickNode(tree->tree(), tree->nodeByKey(QStringLiteral("APP1202401")));
        DockDocument *doc = w->findDocument(QStringLiteral("OrderMain"));
        // A missing document and a document hosting some other form both give null, and the next
        // assertion catches either.
        list = doc ? dynamic_cast<frmOrdList *>(doc->hostedWindow()) : nullptr;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->ItemCount(), 10);
    }
    // Clicks a tool bar button with the answers already queued, because a question raised by the
    // click has to be answered before the click returns. Clearing first means boxes->texts()
    // afterwards holds only the messages of this one click.
    void tool(const char *key, const QList<MsgButton> &answers = {})
    {
        boxes->clear();
        for (MsgButton b : answers)
            boxes->answerWith(b);
        QToolBar *bar = w->toolBar(QStringLiteral("tbMain"));
        ASSERT_NE(bar, nullptr);
        DockCommand *c = w->command(QString::fromLatin1(key));
        QWidget *button = bar->widgetForAction(c);
        ASSERT_NE(button, nullptr) << key;
        // A click on a disabled button does nothing and raises no message, which a test expecting
        // silence could mistake for success.
        ASSERT_TRUE(c->isEnabled()) << key;
        ASSERT_TRUE(button->isVisible()) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    int col(const char *key) const { return list->lngFieldCol(QString::fromLatin1(key)); }
    // Grid rows count from 1, so 0 is free to mean that the number is not shown. Tests use it both
    // ways: greater than 0 for a listed copy, equal to 0 for one that must not appear.
    int rowOf(const QString &no) const
    {
        for (int r = 1; r <= list->spdBookInfo->maxRows(); ++r)
            if (list->spdBookInfo->text(col("AsordNo"), r) == no)
                return r;
        return 0;
    }
    void clickRow(const QString &no)
    {
        const int row = rowOf(no);
        ASSERT_GT(row, 0) << no.toStdString();
        clickCell(list->spdBookInfo, col("Title"), row);
    }
    QString gridStandard(const QString &no) const
    {
        return list->spdBookInfo->text(col("FAsordNo"), rowOf(no));
    }
    static QString storedStandard(const QString &no)
    {
        return one(QStringLiteral("SELECT fmt_asord_no FROM m_peri_ord_detl WHERE asord_no='%1'").arg(no));
    }
    // The server refuses every change of the item with that number.
    static void refuseUpdateOf(const QString &no)
    {
        // Both dialects name the changed row "new", so one condition serves both. It still matches
        // while the standard number is being written, since that update leaves asord_no alone.
        const QString condition = QStringLiteral("new.asord_no = '%1'").arg(no);
        if (onPostgres()) {
            run(QStringLiteral(
                "create function t_refuse_fmt() returns trigger language plpgsql as $$ begin if %1 "
                "then raise exception 'refused'; end if; return new; end $$")
                    .arg(condition));
            run("create trigger t_refuse_fmt before update on m_peri_ord_detl for each row execute function "
                "t_refuse_fmt()");
        } else {
            // In SQLite, raise(abort) undoes only the failing statement and keeps the transaction
            // open with its earlier changes. Those disappear only if the program itself rolls
            // back.
            run(QStringLiteral(
                "create trigger t_refuse_fmt before update on m_peri_ord_detl when %1 begin select "
                "raise(abort, 'refused'); end")
                    .arg(condition));
        }
    }
};

TEST_F(OrdStandardRename, StandardNumbersAreStoredAndShown)
{
    openCatalogue();
    // Answering No comes first, while the numbers are still plain, to show that declining leaves
    // both the database and the grid alone.
    tool("cmdStandard", { MsgButton::No });
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("是否确认规范征订号") });
    EXPECT_EQ(storedStandard("2-15"), QStringLiteral("2-15"));
    EXPECT_EQ(gridStandard("2-15"), QStringLiteral("2-15"));

    tool("cmdStandard", { MsgButton::Yes });
    // Numeric parts around a dash are padded to four digits, so 2-15 becomes 0002-0015, while 215
    // has no dash and stays as it is.
    const struct
    {
        const char *no, *standard;
    } cases[] = { { "2-15", "0002-0015" }, { "82-347", "0082-0347" }, { "215", "215" },
        // the shared rule pads a numeric part beside a letter part too
        { "A-15", "A-0015" } };
    for (const auto &c : cases) {
        EXPECT_EQ(gridStandard(QString::fromLatin1(c.no)), QString::fromLatin1(c.standard)) << c.no;
        EXPECT_EQ(storedStandard(QString::fromLatin1(c.no)), QString::fromLatin1(c.standard)) << c.no;
    }
    // The literal cases above pin the rule itself. These rows only need to show that the tool
    // applies the shared function to the remaining items.
    for (int i = 5; i <= 10; ++i) {
        const QString no = QStringLiteral("T-%1").arg(i);
        EXPECT_EQ(storedStandard(no), strFormatYearNo(no)) << no.toStdString();
        EXPECT_EQ(gridStandard(no), strFormatYearNo(no)) << no.toStdString();
    }
}

TEST_F(OrdStandardRename, AFailureAtTheTenthRowLeavesDatabaseAndGridAsTheyWere)
{
    openCatalogue();
    // Read from the grid because the display order decides which item is in row 10. Refusing the
    // last row gives the nine before it the chance to be changed first, so the test can tell a
    // full rollback from a partial one.
    const QString tenth = list->spdBookInfo->text(col("AsordNo"), 10);
    ASSERT_FALSE(tenth.isEmpty());
    refuseUpdateOf(tenth);
    tool("cmdStandard", { MsgButton::Yes });
    // The first box is the confirmation question, the second the error.
    ASSERT_EQ(boxes->texts().size(), 2) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(boxes->texts()[1], QStringLiteral("数据库操作出错，请与系统管理员联系！"));
    for (int row = 1; row <= 10; ++row) {
        const QString no = list->spdBookInfo->text(col("AsordNo"), row);
        EXPECT_EQ(storedStandard(no), no) << no.toStdString();
        EXPECT_EQ(gridStandard(no), no) << no.toStdString();
    }
}

// The source 2-15 gets a full record of its own to be copied.
class OrdRenameCopy : public OrdStandardRename
{
protected:
    QString sourceRecord;

    // The base SetUp must run first, since it creates the item 2-15 that is linked to the new
    // record here.
    void SetUp() override
    {
        OrdStandardRename::SetUp();
        MarcRecord rec = catalogtest::serialRecord(QStringLiteral("数学学报"), QStringLiteral("0583-1431"));
        rec.Kind = 0;
        // Record numbers are stored ten characters wide with leading zeros, so a counter value of
        // 123 would become 0000000123.
        rec.RecNo = strGetNewMarcNo(0).rightJustified(10, u'0');
        ASSERT_EQ(intSaveMarc(rec, 1), 0) << g_strErrDesc.toStdString();
        sourceRecord = rec.RecNo;
        run(QStringLiteral("UPDATE m_peri_ord_detl SET marc_rec_no='%1' WHERE asord_no='2-15'")
                .arg(sourceRecord));
    }
    // Joins the counts of subscriber, fund and place lines in that order, so a single comparison
    // covers all three tables. An item without lines gives 0/0/0.
    static QString lineCounts(const QString &no)
    {
        QStringList n;
        for (const char *table : { "m_sub_ord_lst", "m_peri_sub_fund_out", "m_peri_ord_dist_lst" })
            n << one(
                QStringLiteral("SELECT count(*) FROM %1 WHERE publ_code='P1' AND peri_ord_year='202401' AND "
                               "asord_no='%2'")
                    .arg(QLatin1String(table), no));
        return n.join(u'/');
    }
};

TEST_F(OrdRenameCopy, ACopyTakesANewRecordAndAllLines)
{
    const struct
    {
        const char *name, *catalogueSent, *sourceFlag, *copyFlag;
    } cases[] = { { "sent catalogue", "1", "0", "1" }, { "unsent catalogue", "0", "0", "0" } };
    for (const auto &c : cases) {
        // The previous window is closed and its copy deleted before the next case, because
        // openCatalogue insists on exactly ten items and 2-15:A must be free again.
        w.reset();
        run("DELETE FROM m_peri_sub_fund_out WHERE asord_no LIKE '%:A'");
        run("DELETE FROM m_sub_ord_lst WHERE asord_no LIKE '%:A'");
        run("DELETE FROM m_peri_ord_dist_lst WHERE asord_no LIKE '%:A'");
        run("DELETE FROM m_peri_ord_detl WHERE asord_no LIKE '%:A'");
        run(QStringLiteral("UPDATE m_peri_ord_lst SET peri_ord_flag='%1'")
                .arg(QLatin1String(c.catalogueSent)));
        // The source flag is 0 in both cases, so a 1 on the copy can only come from the
        // catalogue's own flag and not from copying the item.
        run(QStringLiteral("UPDATE m_peri_ord_detl SET new_ord_flag='%1' WHERE asord_no='2-15'")
                .arg(QLatin1String(c.sourceFlag)));
        openCatalogue();
        clickRow(QStringLiteral("2-15"));
        tool("cmdRename");
        EXPECT_EQ(boxes->texts(), QStringList()) << c.name;
        const QString copy = sendtest::rows("SELECT marc_rec_no, ord_flag, new_ord_flag, end_ord_flag, "
                                            "resp_wkr, peri_price, fmt_asord_no FROM "
                                            "m_peri_ord_detl WHERE asord_no='2-15:A'");
        const QStringList values = copy.split(u'|');
        ASSERT_EQ(values.size(), 7) << c.name << " " << copy.toStdString();
        const QString newRecord = values[0];
        EXPECT_EQ(newRecord.size(), 10) << c.name;
        EXPECT_NE(newRecord, sourceRecord) << c.name;
        // The record number is dropped because it differs on each run. The last value shows that
        // the copy keeps the source's standard number 2-15, without the :A suffix.
        EXPECT_EQ(
            values.mid(1).join(u'|'), QStringLiteral("0|%1|0|T001|10|2-15").arg(QLatin1String(c.copyFlag)))
            << c.name;
        const MarcRecord rec = GetMarcRecord(newRecord);
        EXPECT_EQ(rec.RecNo, newRecord) << c.name;
        strResetMarcPos();
        // The number inside the record's own 001 field must be the new one too, not just the
        // number the record is stored under.
        EXPECT_TRUE(strGetField(rec, QStringLiteral("001")).contains(newRecord)) << c.name;
        EXPECT_EQ(strGetSubfieldValue(rec, QStringLiteral("200a")), QStringLiteral("数学学报")) << c.name;
        EXPECT_EQ(rec.UseFlag.view(), u"2") << c.name;
        EXPECT_EQ(lineCounts(QStringLiteral("2-15:A")), lineCounts(QStringLiteral("2-15"))) << c.name;
        EXPECT_EQ(one("SELECT DISTINCT peri_region FROM m_sub_ord_lst WHERE asord_no='2-15:A'"),
            QStringLiteral("2024"))
            << c.name;
        // the document shows the copy as its last, current item
        EXPECT_EQ(list->ItemCount(), 11) << c.name;
        EXPECT_GT(rowOf(QStringLiteral("2-15:A")), 0) << c.name;
        EXPECT_EQ(list->CurIndex(), 11) << c.name;
    }
}

TEST_F(OrdRenameCopy, ACopyIsNeverCopiedAgainAndAShownNumberIsListed)
{
    openCatalogue();
    clickRow(QStringLiteral("2-15"));
    tool("cmdRename");
    ASSERT_GT(rowOf(QStringLiteral("2-15:A")), 0);
    // Counted after the first, successful copy, so a record created by either refused attempt
    // below would show as a difference.
    const QString records = one("SELECT count(*) FROM marc");

    clickRow(QStringLiteral("2-15:A"));
    tool("cmdRename");
    EXPECT_EQ(boxes->texts(), QStringList { kRenamedRefused });
    EXPECT_EQ(one("SELECT count(*) FROM m_peri_ord_detl WHERE asord_no LIKE '%:A:A'"), "0");

    // Here the source itself may be copied, but its target 2-15:A is already in the list, so the
    // tool names the clashing number instead.
    clickRow(QStringLiteral("2-15"));
    tool("cmdRename");
    EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("下列征订号在该目录中已经存在：\r2-15:A") });
    EXPECT_EQ(one("SELECT count(*) FROM marc"), records);
    EXPECT_EQ(one("SELECT count(*) FROM m_peri_ord_detl WHERE asord_no='2-15:A'"), "1");
}

TEST_F(OrdRenameCopy, ANumberAnotherWorkstationStoredIsRefusedWithNothingWritten)
{
    // The catalogue is opened before the row is inserted, so the grid does not know 2-15:A. The
    // clash therefore surfaces as a duplicate key when the copy is stored, not as the
    // listed-number message.
    openCatalogue();
    // 2-15:A stored meanwhile elsewhere, not shown here
    run("INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag) VALUES "
        "('P1', "
        "'202401', '2-15:A', '0000000099', '0')");
    const QString records = one("SELECT count(*) FROM marc");
    clickRow(QStringLiteral("2-15"));
    tool("cmdRename");
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_EQ(boxes->texts()[0], QStringLiteral("数据重复，不能保存！")); // the duplicate key
    // An unchanged count shows that no bibliographic record for the copy is left behind when
    // storing the item fails.
    EXPECT_EQ(one("SELECT count(*) FROM marc"), records);
    EXPECT_EQ(lineCounts(QStringLiteral("2-15:A")), QStringLiteral("0/0/0"));
    // The other workstation's row must keep its own record number, which shows it was neither
    // overwritten nor replaced.
    EXPECT_EQ(
        one("SELECT marc_rec_no FROM m_peri_ord_detl WHERE asord_no='2-15:A'"), QStringLiteral("0000000099"));
    EXPECT_EQ(rowOf(QStringLiteral("2-15:A")), 0);
}

} // namespace ordstdrename
