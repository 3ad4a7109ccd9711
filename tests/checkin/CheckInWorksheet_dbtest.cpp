// The check-in window's worksheet typed into and clicked as a user does: the title's record
// corrected in the full or the simple view and saved with the order pane's values, a reviewed
// record that takes nothing typed, and the save with the title list shown or no title listed.
#include "CheckInTestData.h"

#include "foundation/Messages.h"
#include "marc/CataBaseParam.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/FlexGrid.h"
#include "support/RefusedCommit.h"

#include <algorithm>
#include <iterator>

namespace checkinworksheet {

using namespace checkintest;
using catalogtest::count;
using platform::MessageBoxAnswerer;

// Every value of every row the statement reads, one text per row.
QStringList rowsOf(const QString &sql)
{
    // Checked with EXPECT, since ASSERT cannot be used in a function that returns a value. A
    // failed select is reported with its SQL and the error text, and the loop then runs over
    // whatever r holds.
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    QStringList out;
    for (int row = 0; row < r.rowCount; ++row) {
        QStringList values;
        for (int c = 0; c < r.colCount; ++c)
            values << r.text(c, row);
        // An order item thus reads as 002|13.5| followed by the record number, in the order of the
        // selected columns; the tests compare against that form.
        out << values.join(u'|');
    }
    return out;
}

// A slash stands between texts, so a comparison with one expected text also fails when a second
// message or row turns up.
std::string joined(const QStringList &texts) { return texts.join(u'/').toStdString(); }

// One title, 中国图书馆学报 (123, P1 202401): its record shows title and ISSN in the simple
// view of a Chinese serial; two carriers to choose from.
class CheckInWorksheet : public CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        // The sheet, its count and the carrier table are globals that outlive the test, so their
        // values are kept here and put back in TearDown.
        std::copy(std::begin(g_udtSimpleMarc[0][1]), std::end(g_udtSimpleMarc[0][1]), std::begin(oldSheet));
        oldCount = g_intSimpleMarcCnt[0][1];
        // Slot 0 becomes row 1 of the simple view, which is why the simple-view tests type into
        // row 1 to change the title.
        g_udtSimpleMarc[0][1][0] = { QStringLiteral("刊名"), QStringLiteral("200a") };
        g_udtSimpleMarc[0][1][1] = { QStringLiteral("ISSN"), QStringLiteral("011a") };
        g_intSimpleMarcCnt[0][1] = 2;
        oldCarrier = g_varCarrier;
        g_varCarrier = ordertest::codeTable({ { "001", "印刷型" }, { "002", "电子版" } });
        journal = { .no = "123", .title = "中国图书馆学报", .issn = "1005-1805",
            .subscribers = { { "L1", 1, { { "D1", "G25/1" } } } } };
        recNo = addSentTitle(journal);
    }
    void TearDown() override
    {
        // The base is taken down first, while the test's own tables are still in force; the
        // globals get their old values after it.
        CheckInDb::TearDown();
        std::copy(std::begin(oldSheet), std::end(oldSheet), std::begin(g_udtSimpleMarc[0][1]));
        g_intSimpleMarcCnt[0][1] = oldCount;
        g_varCarrier = oldCarrier;
    }

    void openOnTheTitle()
    {
        // The ASSERTs below return from this helper alone. The calling test goes on after a fatal
        // failure here, so its later steps may report failures that merely follow from it.
        openWindow();
        chooseWay(QStringLiteral("刊名"));
        search(QStringLiteral("中国"));
        ASSERT_EQ(w->spdMarcInfo->maxRows(), 1);
        // Column 4 is the list's title column, the one later checks read to see whether the row
        // was refreshed.
        clickCell(w->spdMarcInfo, 4, 1);
        searchtest::settle();
        ASSERT_EQ(w->m_strMarcRecNo, recNo);
        ASSERT_TRUE(w->marcMode()) << "the one title found is shown in the worksheet";
    }

    // Text typed at the end of a worksheet row's data, reached with the Right key from the
    // cell before it, then Return.
    void typeAtRowEnd(int row, const QString &text)
    {
        FlexGrid *g = w->vsfBM->vsfBM;
        g->setFocus();
        g->select(row, MarcWorksheet::kColData - 1);
        searchtest::settle();
        pressKey(Qt::Key_Right);
        searchtest::settle();
        // End moves the caret behind the existing text, so what is typed is appended: 中国图书馆学报
        // becomes 中国图书馆学报（修订）.
        pressKey(Qt::Key_End);
        typeText(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    // A value typed over an order pane's cell, then Return.
    void typeInOrderCell(int col, int row, const QString &text)
    {
        // The arguments are column, then row: in the tests (3, 12) is the price and (3, 6) the
        // carrier.
        clickCell(w->spdOrdInfo, col, row);
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    QStringList orderItem() const
    {
        return rowsOf(QStringLiteral("select carrier_code, peri_price, marc_rec_no from m_peri_ord_detl where "
                                     "publ_code='P1' and peri_ord_year='202401' and asord_no='123'"));
    }
    QStringList storedRecord() const
    {
        // Both tables are read with all their columns, so an equal result before and after a save
        // means that neither the marc row nor its marc_data rows changed.
        return rowsOf(QStringLiteral("select * from marc where marc_rec_no='%1'").arg(recNo))
            + rowsOf(QStringLiteral("select * from marc_data where marc_rec_no='%1'").arg(recNo));
    }
    // Looked up by tag, because the 200 field's place in the full view depends on the fields
    // before it.
    int titleRow() const { return w->vsfBM->intFindTagRow(QStringLiteral("200")); }

    Title journal;
    QString recNo;
    SimpleMarcItem oldSheet[kSimpleMarcSlots];
    int oldCount = 0;
    DbResult oldCarrier;
};

// The full view appends to the end of the 200 field, its author; the simple view to the title.
struct CorrectionCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits or
    // underscores.
    const char *name;
    bool simpleView;
    // storedText is searched for inside the record's data; listedTitle must match exactly, both as
    // m_title of the marc row and in the title list.
    const char *storedText, *listedTitle;
};
// Both cases type the same （修订）. At the end of the 200 row it lands behind the author and the
// title stays; in the simple view row 1 holds 200a alone, so the title itself grows.
const CorrectionCase kCorrections[] = { { "InTheFullView", false, "作者（修订）", "中国图书馆学报" },
    { "InTheSimpleView", true, "中国图书馆学报（修订）", "中国图书馆学报（修订）" } };

// A class of its own, because TEST_P needs the parameter interface while the TEST_F tests below
// use the plain fixture.
class CheckInWorksheetCorrection : public CheckInWorksheet, public ::testing::WithParamInterface<CorrectionCase>
{
};

TEST_P(CheckInWorksheetCorrection, TheCorrectedRecordIsSavedWithTheChangedPriceAndCarrier)
{
    const CorrectionCase &c = GetParam();
    MessageBoxAnswerer boxes;
    openOnTheTitle();
    // The modes as these tests see them: 1 is the editable full view, 2 the editable simple view,
    // 0 read-only in either view.
    EXPECT_EQ(w->vsfBM->m_MarcMode, 1) << "a catalogued record is editable";
    if (c.simpleView) {
        clickTool(w->dsMain, "tbMain", "cmdSimpMarc");
        ASSERT_TRUE(w->vsfBM->blnSimpleShown());
        EXPECT_EQ(w->vsfBM->m_MarcMode, 2);
        typeAtRowEnd(1, QStringLiteral("（修订）"));
    } else {
        ASSERT_GT(titleRow(), 0);
        typeAtRowEnd(titleRow(), QStringLiteral("（修订）"));
    }
    // The unit and the trailing zero are typed on purpose: the stored price is expected as the
    // number 13.5.
    typeInOrderCell(3, 12, QStringLiteral("13.50元"));
    ASSERT_TRUE(pickListEntry(w->spdOrdInfo, 3, 6, QStringLiteral("电子版")));
    searchtest::settle();
    clickTool(w->dsMain, "tbMain", "cmdSave");

    EXPECT_EQ(joined(boxes.texts()), LIB_MsgShownText(QStringLiteral("ICM002")).toStdString());
    EXPECT_EQ(joined(orderItem()), "002|13.5|" + recNo.toStdString());
    EXPECT_TRUE(GetMarcRecord(recNo).Data.contains(QString::fromUtf8(c.storedText))) << "the record is saved";
    EXPECT_EQ(count(QStringLiteral("select count(*) from marc where marc_rec_no='%1' and m_title='%2'")
                        .arg(recNo, QString::fromUtf8(c.listedTitle))),
        1)
        << "the record's brief title follows it";
    EXPECT_EQ(w->spdMarcInfo->text(4, 1), QString::fromUtf8(c.listedTitle)) << "the list row is re-read";
    EXPECT_EQ(w->spdOrdInfo->text(3, 6), "电子版") << "the title is shown again from the database";
    // Saving shows the title again but must not switch the view the user was working in.
    EXPECT_EQ(w->vsfBM->blnSimpleShown(), c.simpleView);
    EXPECT_EQ(w->vsfBM->m_MarcMode, c.simpleView ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Views, CheckInWorksheetCorrection, ::testing::ValuesIn(kCorrections),
    [](const ::testing::TestParamInfo<CorrectionCase> &i) { return std::string(i.param.name); });

TEST_F(CheckInWorksheet, ARefusedSaveLeavesRecordAndOrderItemAsTheyWereAndKeepsWhatWasTyped)
{
    const QStringList stored = storedRecord();
    const QStringList order = orderItem();
    MessageBoxAnswerer boxes;
    openOnTheTitle();
    clickTool(w->dsMain, "tbMain", "cmdSimpMarc");
    typeAtRowEnd(1, QStringLiteral("（修订）"));
    typeInOrderCell(3, 12, QStringLiteral("99"));
    // Armed after the typing and just before the save, so the commit that fails is the save's. It
    // names the order item's table alone, yet the record must stay unchanged too, which holds only
    // if both are written in one transaction.
    ASSERT_TRUE(refuseCommitsWriting(QStringLiteral("m_peri_ord_detl")));
    clickTool(w->dsMain, "tbMain", "cmdSave");

    // ASSERT, because first() on the next line needs a list that is not empty.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_NE(boxes.texts().first(), LIB_MsgShownText(QStringLiteral("ICM002"))) << "the failure is reported";
    EXPECT_EQ(storedRecord(), stored);
    EXPECT_EQ(orderItem(), order);
    EXPECT_TRUE(w->vsfBM->blnSimpleShown());
    EXPECT_EQ(w->vsfBM->strGetGridData(1), journal.title + QStringLiteral("（修订）")) << "what was typed stays";
    EXPECT_EQ(w->spdOrdInfo->text(3, 12), "99");
    EXPECT_EQ(w->spdMarcInfo->text(4, 1), journal.title) << "the list is not refreshed";
}

TEST_F(CheckInWorksheet, AReviewedRecordTakesNothingTypedAndItsSaveWritesOnlyTheOrderItem)
{
    // Flag 4 makes the record a reviewed one. It is set before the window reads the record, and
    // storedRecord is read after it so that this update does not count as a change.
    exec(QStringLiteral("update marc set marc_use_flag='4' where marc_rec_no='%1'").arg(recNo));
    const QStringList stored = storedRecord();
    MessageBoxAnswerer boxes;
    openOnTheTitle();
    EXPECT_EQ(w->vsfBM->m_MarcMode, 0);
    // Row count and title are taken first, so that the typing and the insert and delete commands
    // can be measured against them.
    const int rows = w->vsfBM->vsfBM->rows();
    const QString title = w->vsfBM->strGetGridData(titleRow());
    typeAtRowEnd(titleRow(), QStringLiteral("x"));
    EXPECT_EQ(w->vsfBM->strGetGridData(titleRow()), title) << "no character typed";
    clickTool(w->dsMain, "tbMain", "cmdInsMarc");
    clickTool(w->dsMain, "tbMain", "cmdDelMarc");
    EXPECT_EQ(w->vsfBM->vsfBM->rows(), rows) << "no field inserted or deleted";
    // the views still switch, and the record stays read-only in both
    clickTool(w->dsMain, "tbMain", "cmdSimpMarc");
    EXPECT_TRUE(w->vsfBM->blnSimpleShown());
    EXPECT_EQ(w->vsfBM->m_MarcMode, 0);
    clickTool(w->dsMain, "tbMain", "cmdSimpMarc");
    EXPECT_FALSE(w->vsfBM->blnSimpleShown());
    EXPECT_EQ(w->vsfBM->m_MarcMode, 0);

    // The order pane stays open to changes: the 20 must reach the order item, while the carrier
    // keeps its 001.
    typeInOrderCell(3, 12, QStringLiteral("20"));
    clickTool(w->dsMain, "tbMain", "cmdSave");
    EXPECT_EQ(joined(boxes.texts()), LIB_MsgShownText(QStringLiteral("ICM002")).toStdString());
    EXPECT_EQ(joined(orderItem()), "001|20|" + recNo.toStdString());
    EXPECT_EQ(storedRecord(), stored) << "the reviewed record is not written";
}

TEST_F(CheckInWorksheet, WithTheListShownTheSaveWritesTheOrderItemAndLeavesTheRecord)
{
    const QStringList stored = storedRecord();
    MessageBoxAnswerer boxes;
    openOnTheTitle();
    // Leaves the worksheet for the title list. The order pane still belongs to the chosen title,
    // so a price typed now is saved to its order item.
    clickTool(w->dsMain, "tbMain", "cmdSwitch");
    ASSERT_FALSE(w->marcMode());
    typeInOrderCell(3, 12, QStringLiteral("8"));
    clickTool(w->dsMain, "tbMain", "cmdSave");
    EXPECT_EQ(joined(boxes.texts()), LIB_MsgShownText(QStringLiteral("ICM002")).toStdString());
    EXPECT_EQ(joined(orderItem()), "001|8|" + recNo.toStdString());
    EXPECT_EQ(storedRecord(), stored);
}

TEST_F(CheckInWorksheet, WithNoTitleListedTheSaveAndTheWorksheetCommandsDoNothing)
{
    const QStringList before = orderItem();
    MessageBoxAnswerer boxes;
    // No search follows, so the list is empty when the commands are clicked.
    openWindow();
    clickTool(w->dsMain, "tbMain", "cmdSwitch");
    for (const char *key : { "cmdInsMarc", "cmdDelMarc", "cmdSimpMarc", "cmdSave", "cmdSameMarc" })
        clickTool(w->dsMain, "tbMain", key);
    // Not even ICM002 may appear: without a title the save ends with no message at all.
    EXPECT_TRUE(boxes.texts().isEmpty()) << joined(boxes.texts());
    EXPECT_FALSE(w->vsfBM->blnSimpleShown());
    // The button must not stay pressed for a view that was not switched.
    EXPECT_EQ(w->dsMain->command(QStringLiteral("cmdSimpMarc"))->checkedValue(), 0);
    EXPECT_EQ(orderItem(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the duplicate look-up opens nothing";
}

} // namespace checkinworksheet
