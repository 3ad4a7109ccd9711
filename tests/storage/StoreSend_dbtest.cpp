// Sending to the store grid as the holdings staff do it in both storage windows: the numbers
// and barcodes the options give, a section running out half-way, the copies of a single
// issue, the volume and issue words, the refusals before anything is sent, a failure of the
// volumes' transaction, and a volume stored on another workstation after the search.

#include "StoreSendTestData.h"

#include "foundation/Messages.h"
#include "foundation/ServerDate.h"
#include "support/ProcedureCalls.h"
#include "support/Station.h"

namespace storesenddbtest {

using namespace storagetest;

class StoreSend : public StoreWindowsDb
{
protected:
    void SetUp() override
    {
        StoreWindowsDb::SetUp();
        // The last two values are the bound flag and the state of the volume's copies; boundVolume
        // later shows them as 0 and 33, one digit for each of two copies.
        addBoundVolume(QStringLiteral("B10001"), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"));
        addBoundVolume(QStringLiteral("B10002"), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"));
        // The record 0000000009 has no call number, unlike that of the first two volumes, which
        // lets a test see the empty cell.
        addBoundVolume(QStringLiteral("B10003"), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"),
            QStringLiteral("01"), QStringLiteral("0000000009"));
    }
    static QString workload()
    {
        // Gives one kind|volume text per row, joined by semicolons, and an empty text when no work
        // was booked at all.
        return rowsOf(QStringLiteral("SELECT kind,volume FROM wkr_job_qty WHERE job_type='511'")).join(u';');
    }
    void sendAll()
    {
        // Needs a listed window. The ticks are set in ascending order of the numbers, and volumes
        // missing from the list are passed over.
        for (const char *b : { "B10001", "B10002", "B10003" })
            tickVolume(QString::fromLatin1(b));
        clickOn(check->cmdSendStore);
        settle();
    }
};

TEST_F(StoreSend, SendingVolumesChecksThemInAndGivesEachAStoreRowWithANumberDrawnInOrder)
{
    listVolumes();
    ASSERT_EQ(check->spdSingles->maxRows(), 3);
    MessageBoxAnswerer boxes;
    sendAll();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    SpdGrid *g = check->spdStores;
    ASSERT_EQ(g->maxRows(), 3);
    // The corner cell of the grid carries the number of rows.
    EXPECT_EQ(g->text(0, 0), "3");
    EXPECT_EQ(check->spdSingles->maxRows(), 0) << "the sent volumes leave the list";
    EXPECT_EQ(column(g, kStorePropNo), QStringList({ "QK0001", "QK0002", "QK0003" }));
    EXPECT_EQ(column(g, kStoreBarcode), QStringList({ "", "", "" })) << "the barcode option is off";
    EXPECT_EQ(column(g, kStoreFlag), QStringList({ "1", "1", "1" }));
    EXPECT_EQ(column(g, kStoreKey), QStringList({ "B10001", "B10002", "B10003" }));
    EXPECT_EQ(column(g, kStoreCallNo), QStringList({ "G250/1", "G250/1", "" }))
        << "a title without call numbers leaves the cell empty";
    EXPECT_EQ(g->text(kStoreTitle, 1), "合订本B10001");
    // The position option is 1 here, so the words 卷 and 期 stand behind their numbers.
    EXPECT_EQ(g->text(kStoreVolume, 1), "1卷1-6期");
    EXPECT_EQ(g->text(kStoreYear, 1), "2021");
    EXPECT_EQ(g->text(kStoreMarcNo, 1), "0000000001");
    EXPECT_EQ(g->text(kStoreBookStat, 1), "可借");
    EXPECT_EQ(g->text(kStoreCarrier, 1), "印刷型");
    EXPECT_EQ(g->listIndex(kStoreCarrier, 1), 0) << "the carrier's index goes with its name";
    EXPECT_EQ(g->text(kStoreInDate, 1), LIB_GetServerDate().left(10));
    EXPECT_EQ(g->text(kStoreWorker, 1), "ADM");
    // After the send the cursor waits in the property number cell of the last row added.
    EXPECT_EQ(g->activeRow(), 3);
    EXPECT_EQ(g->activeCol(), int(kStorePropNo));
    // checked in by the send without worker or date; the copies keep their state
    EXPECT_EQ(boundVolume(QStringLiteral("B10001")), "1|||33");
    // Both counters are 3 although two of the volumes share a record, so kind is not a count of
    // distinct records.
    EXPECT_EQ(workload(), "3|3");
}

TEST_F(StoreSend, TheOptionsGiveTheNumbersAndBarcodesOfTheRows)
{
    // The barcode is a copy of the property number, so with numbers off the first case expects
    // empty barcodes although their option is on. In the last case the range holds 0001 alone: the
    // first row gets QK0001, the second draw is refused with one message, and the other two rows
    // are still sent without a number.
    const struct
    {
        const char *name;
        bool autoProp, autoBarcode;
        const char *last; // the section's last number
        QStringList props, barcodes, boxes;
    } cases[] = {
        { "no numbers", false, true, "9999", { "", "", "" }, { "", "", "" }, {} },
        { "barcode is the number", true, true, "9999", { "QK0001", "QK0002", "QK0003" },
            { "QK0001", "QK0002", "QK0003" }, {} },
        { "section runs out", true, false, "0001", { "QK0001", "", "" }, { "", "", "" },
            { QStringLiteral("请设置个人财产号区间") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the range, the list of drawn numbers and the flags of
        // the volumes are put back before each; otherwise the second case would not start at 0001
        // with three volumes to list.
        exec(QStringLiteral("UPDATE section_max_number SET MIN_PROP_NO='0001',MAX_PROP_NO=%1")
                 .arg(LIB_SqlStr(QString::fromLatin1(c.last))));
        exec(QStringLiteral("DELETE FROM RECYCLE_SECTION"));
        exec(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='0'"));
        g_blnAutoProp = c.autoProp;
        g_blnAutoBarcode = c.autoBarcode;
        // Each case gets a fresh window that meets the options just set. On the first pass there
        // is no window yet and the delete does nothing.
        delete check.data();
        listVolumes();
        MessageBoxAnswerer boxes;
        sendAll();
        EXPECT_EQ(boxes.texts(), c.boxes) << "no number is drawn after the first refusal";
        EXPECT_EQ(column(check->spdStores, kStorePropNo), c.props);
        EXPECT_EQ(column(check->spdStores, kStoreBarcode), c.barcodes);
        check->spdStores->setMaxRows(0);
    }
}

TEST_F(StoreSend, WithoutABatchOrWhenTheVolumesTransactionFailsNothingIsSent)
{
    listVolumes();
    // Only the update of B10002 is made to fail; the volumes on either side of it would go through
    // by themselves.
    refuseVolumeUpdate(QStringLiteral("B10002"));
    MessageBoxAnswerer boxes;
    sendAll();
    ASSERT_EQ(boxes.texts().size(), 1) << "the error, and no other message";
    EXPECT_EQ(check->spdStores->maxRows(), 0) << "no store row without the volumes' commit";
    EXPECT_EQ(check->spdSingles->maxRows(), 3);
    // B10001 is not the refused volume, so its flag staying 0 shows that the volumes are checked
    // in together or not at all.
    EXPECT_EQ(boundVolume(QStringLiteral("B10001")), "0|||33");
    // The work count is bound to the same success: no row is booked for the failed send.
    EXPECT_EQ(workload(), "");

    // the numbers drawn before the failure stay drawn; without a batch none is drawn
    const QStringList drawn = rowsOf(QStringLiteral("SELECT count(*) FROM RECYCLE_SECTION"));
    // The three numbers were drawn before the volumes' transaction and are not taken back with it.
    EXPECT_EQ(drawn, QStringList { "3" });
    exec(QStringLiteral("DELETE FROM m_peri_check_acct"));
    // Reads the batches again in the open window, so the combo empties while the volumes stay
    // listed.
    check->subFillBatchList();
    ASSERT_EQ(check->cmbStoreBatch->count(), 0);
    boxes.clear();
    clickOn(check->cmdSendStore);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("送典批次不能为空。") });
    EXPECT_EQ(check->spdStores->maxRows(), 0);
    // The same count as before the click shows that the batch is checked before a number is drawn.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM RECYCLE_SECTION")), drawn);
}

TEST_F(StoreSend, ADrawingFailingHalfWayHandsOutNoNumberAndLosesNone)
{
    // Puts the serial 0000, which lies below the range, into the pool. Three draws then need both
    // sources: 0000 from the pool, 0001 and 0002 from the range.
    exec(QStringLiteral("INSERT INTO RECYCLE_SECTION (CLASS_TYPE_CODE,SECTION_CODE,PROP_SERIAL,USE_DATE) "
                        "SELECT class_type_code,section_code,'0000','0000-00-00' FROM section_max_number"));
    // Pool and range are kept as they stand now, to be compared after the failure, the use date
    // included.
    const QStringList pool = rowsOf(QStringLiteral("SELECT PROP_SERIAL,USE_DATE FROM RECYCLE_SECTION"));
    const QStringList range = rowsOf(QStringLiteral("SELECT MIN_PROP_NO FROM section_max_number"));
    listVolumes();
    MessageBoxAnswerer boxes;
    {
        // the pool's number and the range's two are written when the drawing's last statement fails
        ProcedureCalls calls({ QStringLiteral("UPDATE_MAX_PROP_NO") });
        // Makes sure that the procedure was found; without it no failure would be set up and the
        // send would simply succeed.
        ASSERT_EQ(calls.watched(), 1);
        // Fails the first call, which comes after the pool and the range have been written, so the
        // test covers undoing those writes.
        calls.failCall(1);
        sendAll();
    }
    EXPECT_EQ(boxes.texts().size(), 1) << "the error, once";
    // The volumes are sent all the same, each with an empty number: the drawing gives all three
    // numbers or none.
    EXPECT_EQ(column(check->spdStores, kStorePropNo), QStringList({ "", "", "" }));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT PROP_SERIAL,USE_DATE FROM RECYCLE_SECTION")), pool);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT MIN_PROP_NO FROM section_max_number")), range);

    check->spdStores->setMaxRows(0);
    // The first send did check the volumes in, so they have to be set back before they can be
    // listed again.
    exec(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='0'"));
    delete check.data();
    listVolumes();
    boxes.clear();
    sendAll();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The pool's number comes first and the range follows from its old start, so the failed
    // drawing used up nothing.
    EXPECT_EQ(column(check->spdStores, kStorePropNo), QStringList({ "QK0000", "QK0001", "QK0002" }));
}

TEST_F(StoreSend, AVolumeStoredElsewhereAfterTheSearchIsNotSent)
{
    listVolumes();
    // The second station works as W2 and runs to its end before the send, so the list in this
    // window still shows B10002 in its old state.
    Station other(settings(), QStringLiteral("StoreStation.DISABLED_Steps"));
    ASSERT_TRUE(other.start({ { QStringLiteral("SERIALS_STATION_WKR"), QStringLiteral("W2") } }));
    EXPECT_EQ(other.ask({ "store", "B10002" }), "ok");
    ASSERT_TRUE(other.finish()) << other.output().toStdString();
    MessageBoxAnswerer boxes;
    sendAll();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("有 1 册合订本已典藏，未处理") });
    EXPECT_EQ(column(check->spdStores, kStoreKey), QStringList({ "B10001", "B10003" }));
    // The numbers run on without a gap: none was spent on the skipped volume, and B10003 gets
    // QK0002.
    EXPECT_EQ(column(check->spdStores, kStorePropNo), QStringList({ "QK0001", "QK0002" }));
    ASSERT_EQ(check->spdSingles->maxRows(), 1) << "the stored volume stays listed";
    EXPECT_EQ(check->spdSingles->text(kVolBindNo, 1), "B10002");
    // The flag 2 set by the other station stays; the send must not put it back to 1.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT bound_flag FROM m_peri_bind_detl WHERE bind_no='B10002'")),
        QStringList { "2" });
    // Only the two volumes sent count as work, not the three that were ticked.
    EXPECT_EQ(workload(), "2|2");
}

TEST_F(StoreSend, AVolumeBackFromTheBinderKeepsItsCheckInWorkerAndDate)
{
    // Flag 1 is the state a send gives to a volume too, but here a worker and a date are already
    // recorded, and the send must leave both alone.
    exec(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='1',bind_chk_wkr='W9',bind_chk_date='2020-01-01' "
                        "WHERE bind_no='B10001'"));
    // The copies of a volume are found by its number in their remark column.
    exec(QStringLiteral("UPDATE m_peri_item SET item_stat='A' WHERE remark='B10001'"));
    ASSERT_NE(openCheckStore(), nullptr);
    // The second choice lists volumes with flag 1, so B10001 is the single row and the two volumes
    // with flag 0 stay out.
    clickOn(check->optShowType[1]);
    ASSERT_TRUE(pickComboEntry(check->cmbBinder, QStringLiteral("新华装订厂")));
    clickOn(check->cmdSearch);
    settle();
    ASSERT_EQ(check->spdSingles->maxRows(), 1);
    tickVolume(QStringLiteral("B10001"));
    clickOn(check->cmdSendStore);
    settle();
    EXPECT_EQ(check->spdStores->maxRows(), 1);
    EXPECT_EQ(boundVolume(QStringLiteral("B10001")), "1|W9|2020-01-01|AA");
}

// Two order lines with one issue each, chosen so that the copies differ in state, subscriber and
// place. The states 0, 1 and 2 count as storable and 3 does not.
class SingleSend : public StoreWindowsDb
{
protected:
    void SetUp() override
    {
        StoreWindowsDb::SetUp();
        // issue 5卷3期: three storable copies of 00001 at 00001, one bound, one of 00002 at 00003
        addSingleIssue(QStringLiteral("A-1"), QStringLiteral("0000000001"), QStringLiteral("单刊甲"),
            QStringLiteral("S00001"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"),
            { { "00001", "00001", "0" }, { "00001", "00001", "1" }, { "00001", "00001", "2" },
                { "00001", "00001", "3" }, { "00002", "00003", "0" } });
        // This issue has no volume and the type 7, so it is expected as 7期 and 其他.
        addSingleIssue(QStringLiteral("A-2"), QStringLiteral("0000000002"), QStringLiteral("单刊乙"),
            QStringLiteral("S00002"), QString(), QStringLiteral("7"), QStringLiteral("7"),
            { { "00001", "00001", "0" }, { "00001", "00001", "0" } });
    }
    // Joins seven cells of each row, so that a failed comparison shows whole rows. The number to
    // send follows the available number and equals it after a search.
    static QStringList listed(SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << QStringList { g->text(kSnglSubscriber, r), g->text(kSnglPlace, r), g->text(kSnglTitle, r),
                       g->text(kSnglVolume, r), g->text(kSnglAvailable, r), g->text(kSnglToSend, r),
                       g->text(kSnglKind, r) }
                       .join(u'|');
        return out;
    }
};

TEST_F(SingleSend, ThePlaceListsTheStorableCopiesPerSubscriberIssueAndPlace)
{
    ASSERT_NE(openSnglStore(), nullptr);
    EXPECT_EQ(single->windowTitle(), "单刊典藏");
    for (QPushButton *command :
        { single->cmbStore, single->cmdUndo, single->cmdDoneBatch, single->cmdPrint, single->cmbBatchModify }) {
        SCOPED_TRACE(command->objectName().toStdString());
        EXPECT_TRUE(command->isEnabled());
        EXPECT_NE(command->toolTip(), kFeatureNotBuilt);
    }
    // This and cmbBatchModify above are push buttons, whatever their prefix suggests.
    EXPECT_EQ(single->cmbStore->objectName(), "cmbStore");
    // The toolbar and the menu entry have to lead to the same document under the same right.
    for (const char *key : { "tbOldSingleStore", "mnuOldSingleStore" }) {
        const CommandEntry *entry = LIB_FindCommand(QString::fromLatin1(key));
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(QString::fromLatin1(entry->right), "5037");
        EXPECT_EQ(QString::fromLatin1(entry->document), "OldSnglStore");
    }
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmOldSnglStore")));
    MessageBoxAnswerer boxes;
    // With neither a place nor a text the search is refused with a message.
    clickOn(single->cmdSearch);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK001")) });
    boxes.clear();

    ASSERT_TRUE(pickComboEntry(single->cmbLoca, QStringLiteral("期刊部")));
    clickOn(single->cmdSearch);
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // Issue S00001 has five copies: the bound one is not storable and that of 00002 lies at
    // another place, which leaves 3.
    EXPECT_EQ(listed(single->spdSingles),
        QStringList({ "期刊部|期刊部|单刊甲|5卷3期|3|3|普通刊", "期刊部|期刊部|单刊乙|7期|2|2|其他" }))
        << "bound copies are not counted";
    EXPECT_EQ(single->spdSingles->text(0, 0), "2");

    // the subscription number is matched whole; the place may be left open then
    ASSERT_TRUE(pickComboEntry(single->cmbLoca, QStringLiteral("<不定>")));
    ASSERT_TRUE(pickComboEntry(single->cmbNo, QStringLiteral("订购号")));
    clickOn(single->txtSearch);
    // Typed in small letters on purpose: the search has to find A-1 all the same.
    retype(QStringLiteral("a-1"));
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(listed(single->spdSingles),
        QStringList({ "期刊部|期刊部|单刊甲|5卷3期|3|3|普通刊", "阅览室|分馆|单刊甲|5卷3期|1|1|普通刊" }));
    clickOn(single->txtSearch);
    // The beginning of both subscription numbers finds neither, and the rows of the search before
    // are cleared.
    retype(QStringLiteral("A-"));
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("没有可典藏的单刊！") });
    EXPECT_EQ(single->spdSingles->maxRows(), 0);

    // the search path is kept under the window's own section
    EXPECT_TRUE(single->close());
    // The value is the position of the chosen search path; 订购号 is the second entry and so 1.
    EXPECT_EQ(LIB_UserSettings()->value(QStringLiteral("OldSnglStore/cmbNo")).toString(), "1");
}

// A place searched without a text reads its issue rows and their order lines apart: each row
// carries its own line's title, price and codes also where a subscription number stands in
// two years or ends in a blank, and an issue whose record is missing is left out, as the text
// search leaves it; both searches give the same cells.
TEST_F(SingleSend, ThePlaceAndTheTextSearchGiveEachIssueItsOwnLine)
{
    exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,m_title,m_isbn) VALUES "
                        "('0000000003','11','单刊丙','1002-0001')"));
    // Uses the number A-1 again, in the year 2023, with another record, price, carrier and mode. A
    // match on the number alone would mix up the two lines.
    exec(QStringLiteral(
        "INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_price,"
        "carrier_code,get_mode_code) VALUES ('P1','2023','A-1','0000000003','30.00','02','2')"));
    exec(QStringLiteral("INSERT INTO m_peri_chk_cfg (publ_code,peri_ord_year,asord_no,location) VALUES "
                        "('P1','2023','A-1','00001')"));
    exec(QStringLiteral(
        "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,"
        "publ_year,peri_type,peri_no) VALUES ('S00003','P1','2023','A-1','4','9','2023','1',1)"));
    // a line whose record is gone
    addSingleIssue(QStringLiteral("A-3"), QStringLiteral("0000000004"), QStringLiteral("单刊丁"),
        QStringLiteral("S00004"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
        { { "00001", "00001", "0" } });
    // Deleted only now because addSingleIssue has just inserted it; the order line, the issue and
    // its copy remain.
    exec(QStringLiteral("DELETE FROM marc WHERE marc_rec_no='0000000004'"));
    // a subscription number with a blank behind it, which the texts of the rows lose
    addSingleIssue(QStringLiteral("A-5 "), QStringLiteral("0000000005"), QStringLiteral("单刊戊"),
        QStringLiteral("S00005"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("0"),
        { { "00001", "00001", "1" } });
    for (int n = 1; n <= 2; ++n)
        exec(
            QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) VALUES "
                           "('S00003','00001','00001',%1,'0')")
                .arg(n));
    // Takes the columns from the subscriber to the last one, so the cells in front of them play no
    // part in the comparison.
    const auto cells = [](SpdGrid *g) {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList row;
            for (int c = kSnglSubscriber; c <= kSnglColCount; ++c)
                row << g->text(c, r);
            out << row.join(u'|');
        }
        return out;
    };
    // Shows only what belongs to the order line and the issue. The price is compared as a number,
    // so 30 and 30.00 count as the same.
    const auto lineOf = [](SpdGrid *g) {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << QStringList { g->text(kSnglTitle, r), g->text(kSnglVolume, r),
                g->text(kSnglPrice, r).toDouble() == 30.0 ? QStringLiteral("30") : QStringLiteral("12.5"),
                g->text(kSnglMarcNo, r), g->text(kSnglCarrier, r), g->text(kSnglGetMode, r),
                g->text(kSnglAsordNo, r), g->text(kSnglKind, r) }
                       .join(u'|');
        return out;
    };
    listSingles(QStringLiteral("期刊部"));
    SpdGrid *g = single->spdSingles;
    // The line of 2023 stands before that of 2024 with the same number. 单刊丁 is absent because its
    // record is gone, and A-5 is shown without its blank.
    EXPECT_EQ(lineOf(g),
        QStringList({ "单刊丙|4卷9期|30|0000000003|02|2|A-1|增刊",
            "单刊甲|5卷3期|12.5|0000000001|01|1|A-1|普通刊", "单刊乙|7期|12.5|0000000002|01|1|A-2|其他",
            "单刊戊|2卷6期|12.5|0000000005|01|1|A-5|普通刊" }));
    // Drops the fourth row, A-5, which the text searches below do not ask for.
    const QStringList byPlace = cells(g).mid(0, 3);

    MessageBoxAnswerer boxes;
    ASSERT_TRUE(pickComboEntry(single->cmbNo, QStringLiteral("订购号")));
    QStringList byText;
    // The place stays chosen, so each text narrows the same list: A-1 gives the rows of both
    // years, A-2 gives one and A-3 gives the message.
    for (const char *no : { "A-1", "A-2", "A-3" }) {
        clickOn(single->txtSearch);
        retype(QString::fromLatin1(no));
        pressKey(Qt::Key_Return);
        settle();
        // A search without a result must not add rows, so the first row has to carry the number
        // asked for.
        if (g->maxRows() > 0 && g->text(kSnglAsordNo, 1) == QLatin1String(no))
            byText << cells(g);
    }
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("没有可典藏的单刊！") }) << "A-3 has no record";
    // Compares every cell and the order of the rows, since both searches have to build the same
    // list.
    EXPECT_EQ(byText, byPlace);
}

TEST_F(SingleSend, AnIssueSentWithThreeCopiesGivesThreeRowsWithConsecutiveNumbers)
{
    listSingles(QStringLiteral("期刊部"));
    ASSERT_EQ(single->spdSingles->maxRows(), 2);
    tickSingle(1);
    // A ticked row with 0 is valid: it gives no store row and draws no number.
    tickSingle(2, QStringLiteral("0"));
    MessageBoxAnswerer boxes;
    clickOn(single->cmbSendStore);
    settle();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    SpdGrid *g = single->spdStores;
    // One row for each copy: 3 from the first issue and 0 from the second, numbered in the order
    // of the rows.
    EXPECT_EQ(column(g, kStorePropNo), QStringList({ "QK0001", "QK0002", "QK0003" }));
    EXPECT_EQ(column(g, kStorePeriId), QStringList({ "S00001", "S00001", "S00001" }));
    // For single issues the key column holds the subscription number, where a bound volume has its
    // own number.
    EXPECT_EQ(column(g, kStoreKey), QStringList({ "A-1", "A-1", "A-1" }));
    EXPECT_EQ(g->text(kStoreSubLoca, 1), "00001");
    EXPECT_EQ(g->text(kStoreDisLoca, 1), "00001");
    EXPECT_EQ(g->text(kStoreCallNo, 1), "G250/1");
    EXPECT_EQ(g->text(kStoreYear, 1), "2024");
    EXPECT_EQ(single->spdSingles->maxRows(), 0) << "a row sent with no copy leaves the list too";
    // Unlike the send of bound volumes, this one books no work.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM wkr_job_qty")), QStringList { "0" });
}

TEST_F(SingleSend, MoreCopiesThanAvailableOrNoBatchSendNothing)
{
    listSingles(QStringLiteral("期刊部"));
    tickSingle(1);
    // The second issue has 2 copies available, so 3 is one too many.
    tickSingle(2, QStringLiteral("3"));
    MessageBoxAnswerer boxes;
    clickOn(single->cmbSendStore);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("第 2 行送典复本大于可送典复本！") });
    // Row 1 was in order, yet it is not sent either: one bad row stops the whole send.
    EXPECT_EQ(single->spdStores->maxRows(), 0);
    EXPECT_EQ(single->spdSingles->maxRows(), 2);

    tickSingle(2, QStringLiteral("2"));
    // The rows stay listed while the batches go, so the next click meets the missing batch.
    exec(QStringLiteral("DELETE FROM m_peri_check_acct"));
    single->subFillBatchList();
    boxes.clear();
    clickOn(single->cmbSendStore);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("请先选择一个批次") });
    EXPECT_EQ(single->spdStores->maxRows(), 0);
    // Neither of the two refused sends drew a number, so both checks come before the drawing.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM RECYCLE_SECTION")), QStringList { "0" });
}

TEST_F(SingleSend, TheVolumeAndIssueWordsStandWhereTheOptionPutsThem)
{
    // With 0 the words stand before the numbers, with 1 behind them. Other values such as x ignore
    // the custom words and use 卷 and 期.
    const struct
    {
        const char *position;
        const char *text;
    } cases[] = { { "0", "V.5N.3" }, { "1", "5V.3N." }, { "x", "5卷3期" } };
    // Differs from the words set in SetUp, which equal the built-in ones; with those, the cases 1
    // and x would give the same text.
    g_strCustomVol = QStringLiteral("V.");
    g_strCustomNo = QStringLiteral("N.");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        g_strPosition = QString::fromLatin1(c.position);
        // A new window for each position, so that nothing from the case before is left in it.
        delete single.data();
        listSingles(QStringLiteral("期刊部"));
        // One copy is enough here and makes the column a single entry to compare.
        tickSingle(1, QStringLiteral("1"));
        clickOn(single->cmbSendStore);
        settle();
        EXPECT_EQ(column(single->spdStores, kStoreVolume), QStringList { QString::fromUtf8(c.text) });
        single->spdStores->setMaxRows(0);
    }
}

} // namespace storesenddbtest
