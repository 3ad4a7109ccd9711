// Storing, taking back and listing a batch from both storage windows, clicked as the holdings
// staff do it: a sent volume and single issues stored with their holdings, stored rows locked
// and rewritten, a run refused or failing leaving the grid as the database is, an undo of
// stored, sent and lent rows, a failing undo keeping the rows not yet committed, a batch
// listed again, and the batch change, the store list and a new call number reached from the
// windows.

#include "CallNoTestData.h"
#include "StoreSendTestData.h"

#include "foundation/ServerDate.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "server/Catalog.h"
#include "storage/frmOldBatchModify.h"

#include <QHeaderView>
#include <QLabel>
#include <QTimer>

namespace storecommandsdbtest {

using namespace storagetest;

// Runs fn once on the modal window of that name as soon as it is up, wherever the focus is.
void onModal(const QString &name, std::function<void(QWidget &)> fn)
{
    // Looks again every 5 ms until the window is up, as the command that opens it blocks the
    // caller. Name and function are captured by value because the timer fires after this call has
    // returned.
    QTimer::singleShot(5, [name, fn] {
        if (QWidget *w = modalNamed(name)) {
            fn(*w);
            return;
        }
        onModal(name, fn);
    });
}

// Sets up three checked-in volumes of one binder. Tests send them to the store grid, run the
// commands by mouse and then compare grid and database, which must agree after every command,
// failed ones included.
class StoreCommands : public StoreWindowsDb
{
protected:
    // B10001 and B10002 belong to the first record and B10003 to the second. A row whose barcode
    // nobody types is expected to be stored with its property number as barcode.
    void SetUp() override
    {
        StoreWindowsDb::SetUp();
        g_blnAutoBarcode = true;
        exec(QStringLiteral("INSERT INTO marc (marc_rec_no,m_title) VALUES ('0000000001','中国图书馆学报')"));
        exec(QStringLiteral("INSERT INTO marc (marc_rec_no,m_title) VALUES ('0000000009','图书馆论坛')"));
        for (const char *b : { "B10001", "B10002" })
            addBoundVolume(
                QString::fromLatin1(b), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"));
        addBoundVolume(QStringLiteral("B10003"), QStringLiteral("B1"), QStringLiteral("0"),
            QStringLiteral("3"), QStringLiteral("01"), QStringLiteral("0000000009"));
    }
    // The catalog is a singleton, so a delete procedure replaced by refuseDeleteOf would stay in
    // force for later tests. It is put back even when a test ended early. The global code tables
    // are emptied so that no rows of this database are seen by the next one.
    void TearDown() override
    {
        server::Catalog::instance().procedure(QStringLiteral("delete_indi_acct_rows"), 1, m_deleteRows);
        g_varClsScheme = g_varDocType = g_varClsGroup = DbResult();
        StoreWindowsDb::TearDown();
    }

    // The bound-volume window with the volumes sent to its store grid, in that order.
    void sendVolumes(const QStringList &bindNos)
    {
        // The window is opened once. A later call adds its volumes below the rows already in the
        // grid, which is how tests get stored and sent rows side by side.
        if (!check) {
            ASSERT_NE(openCheckStore(), nullptr);
        }
        // A failed ASSERT leaves only this helper and not the test, so callers check the grid
        // themselves after a send.
        ASSERT_TRUE(pickComboEntry(check->cmbBinder, QStringLiteral("新华装订厂")));
        clickOn(check->cmdSearch);
        settle();
        for (const QString &b : bindNos)
            tickVolume(b);
        clickOn(check->cmdSendStore);
        settle();
    }
    void click(QPushButton *command)
    {
        clickOn(command);
        settle();
    }
    // flag|property number locked|barcode locked of each store row
    static QStringList rowStates(SpdGrid *g)
    {
        // A sent row reads "1|open|open". Storing turns it into "-1|locked|open": the property
        // number is fixed from then on, the barcode can still be changed.
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << QStringList { g->text(kStoreFlag, r), g->isLocked(kStorePropNo, r) ? "locked" : "open",
                g->isLocked(kStoreBarcode, r) ? "locked" : "open" }
                       .join(u'|');
        return out;
    }
    // Header sections count from 0 and grid rows from 1. The point is the middle of the section,
    // measured in the viewport of the header.
    static void clickRowHeader(SpdGrid *g, int r, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView *v = g->verticalHeader();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods,
            QPoint(v->width() / 2, v->sectionViewportPosition(r - 1) + v->sectionSize(r - 1) / 2));
        QCoreApplication::processEvents();
    }
    // The plain click drops an earlier selection and sets the anchor; the click with Shift extends
    // from there to the last row.
    static void selectRows(SpdGrid *g, int first, int last)
    {
        clickRowHeader(g, first);
        clickRowHeader(g, last, Qt::ShiftModifier);
    }
    // Types into a cell as a user does: a click to edit, the text, and Escape on the row the
    // Enter moved to.
    static void typeIntoCell(SpdGrid *g, int col, int row, const QString &text)
    {
        clickCell(g, col, row);
        retype(text);
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Escape);
    }
    static QStringList holdings()
    {
        return rowsOf(QStringLiteral("SELECT prop_no,bar_code FROM indi_acct ORDER BY prop_no"));
    }
    static QStringList copies()
    {
        return rowsOf(QStringLiteral("SELECT prop_no,bar_code FROM item ORDER BY prop_no"));
    }
    // Property numbers that are drawn but not stored. A send puts its number here and storing
    // takes it out; after an undo it is back with the date 0000-00-00, which the tests expect for
    // a free number.
    static QStringList poolRows()
    {
        return rowsOf(QStringLiteral("SELECT PROP_SERIAL,USE_DATE FROM RECYCLE_SECTION ORDER BY 1"));
    }
    // Property numbers logged under one code. The tests use 50039 and 50040 for storing and taking
    // back volumes, 50041 and 50042 for the same with single issues.
    static QStringList logs(const char *code)
    {
        return rowsOf(QStringLiteral("SELECT PROP_NO FROM LOG_DETL WHERE LOG_TYPE='%1' ORDER BY PROP_NO")
                          .arg(QLatin1String(code)));
    }
    static QStringList storeWorkload()
    {
        return rowsOf(QStringLiteral("SELECT kind,volume FROM wkr_job_qty WHERE job_type='512'"));
    }
    // Takes away what refuseVolumeUpdate put in. On PostgreSQL the trigger goes first, because the
    // function cannot be dropped while a trigger depends on it.
    static void dropVolumeRefusal()
    {
        exec(onPostgres() ? QStringLiteral("DROP TRIGGER t_refuse_volume ON m_peri_bind_detl")
                          : QStringLiteral("DROP TRIGGER t_refuse_volume"));
        if (onPostgres())
            exec(QStringLiteral("DROP FUNCTION t_refuse_volume()"));
    }
    // Replaces the holdings delete by one that refuses the property number.
    void refuseDeleteOf(const QString &prop)
    {
        // The real procedure is kept in the closure and still handles each call that does not
        // contain the number. An undo working row by row therefore succeeds up to the refused row
        // and fails there.
        const server::ProcFn real = m_deleteRows;
        server::Catalog::instance().procedure(
            QStringLiteral("delete_indi_acct_rows"), 1, [real, prop](server::ProcContext &call) {
                if (call.args.value(0).toStringList().contains(prop))
                    return call.fail(20999, QStringLiteral("refused for the test"));
                return real(call);
            });
    }

    // Read when the fixture is built, before a test can replace the procedure, so TearDown has the
    // real one to put back.
    server::ProcFn m_deleteRows
        = server::Catalog::instance().findProcedure(QStringLiteral("delete_indi_acct_rows"))->fn;
};

// Follows one batch through two runs: the first stores both rows, the second rewrites them. Only
// row 1 circulates, so the tables show what a circulating row gets in addition.
TEST_F(StoreCommands, ASentVolumeIsStoredIntoTheHoldingsAndItsNumberLocked)
{
    sendVolumes({ QStringLiteral("B10001"), QStringLiteral("B10002") });
    SpdGrid *g = check->spdStores;
    ASSERT_EQ(column(g, kStorePropNo), QStringList({ "QK0001", "QK0002" }));
    clickCell(g, kStoreCirculates, 1);
    // Typed in small letters with blanks around it; the holdings and the copy must both show B12.
    typeIntoCell(g, kStoreBarcode, 1, QStringLiteral(" b12 "));
    ASSERT_EQ(g->value(kStoreCirculates, 1).toInt(), 1);
    MessageBoxAnswerer boxes;
    click(check->cmdStore);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("验收典藏完成") });
    const QString today = LIB_GetServerDate().left(10);
    // Whole rows are compared. Row 2 had no barcode typed and is stored with QK0002, its own
    // number; asord_no holds the number of the volume.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT prop_no,bar_code,chk_batch_no,dis_location,location,vol_peri,"
                                    "call_no,book_stat_code,year,marc_rec_no,asord_no,in_date,carrier_code,"
                                    "get_mode_code,resp_wkr FROM indi_acct ORDER BY prop_no")),
        QStringList({ QStringLiteral(
                          "QK0001|B12|V1|00001|00001|1卷1-6期|G250/1|41|2021|0000000001|B10001|%1|01|1|ADM")
                          .arg(today),
            QStringLiteral(
                "QK0002|QK0002|V1|00001|00001|1卷1-6期|G250/1|41|2021|0000000001|B10002|%1|01|1|ADM")
                .arg(today) }));
    // Compared as a number, apart from the other columns, so the way a database writes out 80 does
    // not matter.
    for (const QString &price : rowsOf(QStringLiteral("SELECT price FROM indi_acct")))
        EXPECT_EQ(price.toDouble(), 80.0);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT prop_no,bar_code,location,call_no FROM item")),
        QStringList { "QK0001|B12|00001|G250/1" })
        << "only the circulating row has a copy";
    // The first field is the state of the volume, 1 while it is checked in and 2 once it is
    // stored.
    EXPECT_EQ(boundVolume(QStringLiteral("B10001")), "2|||BB");
    EXPECT_EQ(boundVolume(QStringLiteral("B10002")), "2|||BB");
    EXPECT_TRUE(poolRows().isEmpty()) << "the stored numbers leave the pool";
    EXPECT_EQ(storeWorkload(), QStringList { "2|2" });
    EXPECT_EQ(logs("50039"), QStringList({ "QK0001", "QK0002" }));
    EXPECT_EQ(rowStates(g), QStringList({ "-1|locked|open", "-1|locked|open" }));
    EXPECT_EQ(g->backColor(kStorePropNo, 1), QColor(255, 255, 255));

    // the number of a stored row takes no typing; its other cells are rewritten by the next run,
    // and a copy on loan that the worker unticks is kept as it was
    clickCell(g, kStorePropNo, 1);
    // The active cell is the locked property number, so the key must neither change it nor open an
    // editor.
    typeText(QStringLiteral("X"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(g->text(kStorePropNo, 1), "QK0001");
    typeIntoCell(g, kStoreBarcode, 2, QStringLiteral("NEW2"));
    // Lent only now, after the first run, so the copy exists and is on loan when row 1 is
    // unticked.
    exec(QStringLiteral("INSERT INTO lend_lst (prop_no) VALUES ('QK0001')"));
    clickCell(g, kStoreCirculates, 1);
    ASSERT_EQ(g->value(kStoreCirculates, 1).toInt(), 0);
    boxes.clear();
    click(check->cmdStore);
    // The lent row is reported but does not stop the run: the second message still says it
    // completed, and row 2 gets its new barcode.
    EXPECT_EQ(boxes.texts(),
        QStringList({ QStringLiteral("1行财产已经流通，不能更改。"), QStringLiteral("验收典藏完成") }));
    // ASSERT, because front() on an empty list in the next line would be undefined.
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().front().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(holdings(), QStringList({ "QK0001|B12", "QK0002|NEW2" }));
    // Unticking would normally remove the copy. It is still there because a reader has it.
    EXPECT_EQ(copies(), QStringList { "QK0001|B12" });
    EXPECT_EQ(logs("50039").size(), 2) << "a rewrite stores nothing new";
}

TEST_F(StoreCommands, SingleIssueRowsTakeTheHighestFreeCopiesOfTheirIssue)
{
    // Four copies with the states 0 to 3. One ticked issue gives three store rows, as the copy in
    // state 3 is not free to be stored.
    addSingleIssue(QStringLiteral("A-1"), QStringLiteral("0000000001"), QStringLiteral("单刊甲"),
        QStringLiteral("S00001"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"),
        { { "00001", "00001", "0" }, { "00001", "00001", "1" }, { "00001", "00001", "2" },
            { "00001", "00001", "3" } });
    listSingles(QStringLiteral("期刊部"));
    ASSERT_EQ(single->spdSingles->maxRows(), 1);
    tickSingle(1);
    clickOn(single->cmbSendStore);
    settle();
    SpdGrid *g = single->spdStores;
    ASSERT_EQ(column(g, kStorePropNo), QStringList({ "QK0001", "QK0002", "QK0003" }));
    MessageBoxAnswerer boxes;
    click(single->cmbStore);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("单刊典藏完成") });
    // Rows take copies from the top down: QK0001 takes copy 3, QK0002 copy 2, QK0003 copy 1. Each
    // taken copy goes to state 4 and notes the property number in its remark; copy 4 is not
    // touched.
    EXPECT_EQ(
        rowsOf(QStringLiteral(
            "SELECT item_no,item_stat,remark FROM m_peri_item WHERE peri_id='S00001' ORDER BY item_no")),
        QStringList({ "1|4|QK0003", "2|4|QK0002", "3|4|QK0001", "4|3|" }));
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT prop_no,chk_batch_no,asord_no,location FROM indi_acct ORDER BY 1")),
        QStringList({ "QK0001|S1|A-1|00001", "QK0002|S1|A-1|00001", "QK0003|S1|A-1|00001" }));
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_EQ(logs("50041"), QStringList({ "QK0001", "QK0002", "QK0003" }));
    // Single issues end in the same row state as volumes, with the number locked and the barcode
    // open.
    EXPECT_EQ(rowStates(g), QStringList(3, QStringLiteral("-1|locked|open")));
}

// Row 1 is stored by an earlier run; rows 2 and 3 are sent. The run that fails is the
// database's refusal of the volumes' update; the refused one, a volume taken back on
// another workstation after the send.
TEST_F(StoreCommands, ARunRefusedOrFailingLeavesTheGridAsTheDatabaseIs)
{
    sendVolumes({ QStringLiteral("B10001") });
    MessageBoxAnswerer boxes;
    click(check->cmdStore);
    ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral("验收典藏完成") });
    // Added below the stored row, so the next run has one row to rewrite and two to store.
    sendVolumes({ QStringLiteral("B10002"), QStringLiteral("B10003") });
    SpdGrid *g = check->spdStores;
    ASSERT_EQ(column(g, kStoreKey), QStringList({ "B10001", "B10002", "B10003" }));
    const QStringList before { "-1|locked|open", "1|open|open", "1|open|open" };
    ASSERT_EQ(rowStates(g), before);

    // Each case sets up one obstacle and removes it again. It always sits on B10003, the last row,
    // so the checks on B10002 show that the other sent row is not stored either when one of them
    // cannot be.
    const struct
    {
        const char *name;
        std::function<void()> arrange, undo;
        QString message; // empty: the database's error
    } cases[] = {
        { "failing", [] { refuseVolumeUpdate(QStringLiteral("B10003")); }, [] { dropVolumeRefusal(); },
            QString() },
        { "refused",
            [] { exec(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='0' WHERE bind_no='B10003'")); },
            [] { exec(QStringLiteral("UPDATE m_peri_bind_detl SET bound_flag='1' WHERE bind_no='B10003'")); },
            QStringLiteral("第 3 行合订本不在验收状态！") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        boxes.clear();
        click(check->cmdStore);
        // ASSERT, because the next lines read front().
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'\n').toStdString();
        // The wording of a database error depends on the database, so only the success text is
        // ruled out.
        if (c.message.isEmpty())
            EXPECT_NE(boxes.texts().front(), QStringLiteral("验收典藏完成"));
        else
            EXPECT_EQ(boxes.texts().front(), c.message);
        // No row may be marked as stored. A flag of -1 on a row the database does not have would
        // make the next run treat it as a rewrite.
        EXPECT_EQ(rowStates(g), before);
        EXPECT_EQ(holdings(), QStringList { "QK0001|QK0001" });
        EXPECT_EQ(boundVolume(QStringLiteral("B10002")), "1|||33");
        EXPECT_EQ(logs("50039"), QStringList { "QK0001" });
        // Still the figures of the first run; work that was taken back must not be counted.
        EXPECT_EQ(storeWorkload(), QStringList { "1|1" });
        EXPECT_EQ(poolRows().size(), 2) << "the sent rows' numbers stay drawn";
        // Both cases start from the same state, so the obstacle is gone before the next one.
        c.undo();
    }

    // the grid in step with the database, the next run stores the sent rows once
    boxes.clear();
    // Row 1 is rewritten and rows 2 and 3 are stored, with the numbers they already had.
    click(check->cmdStore);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("验收典藏完成") });
    EXPECT_EQ(rowStates(g), QStringList(3, QStringLiteral("-1|locked|open")));
    EXPECT_EQ(holdings().size(), 3);
}

// The selection mixes three kinds of row: QK0001 stored and on loan, QK0002 stored, QK0003 only
// sent. Each must be treated differently in the same command.
TEST_F(StoreCommands, UndoTakesBackStoredAndSentRowsOnlyOnceCommittedAndKeepsTheLentOne)
{
    sendVolumes({ QStringLiteral("B10001"), QStringLiteral("B10003") });
    SpdGrid *g = check->spdStores;
    // Row 1 has to circulate, as only then does it get the copy that is lent further down.
    clickCell(g, kStoreCirculates, 1);
    MessageBoxAnswerer boxes;
    click(check->cmdStore);
    ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral("验收典藏完成") });
    sendVolumes({ QStringLiteral("B10002") });
    ASSERT_EQ(column(g, kStorePropNo), QStringList({ "QK0001", "QK0002", "QK0003" }));
    exec(QStringLiteral("INSERT INTO lend_lst (prop_no) VALUES ('QK0001')"));

    // a failure takes nothing back and no row leaves the grid
    refuseVolumeUpdate(QStringLiteral("B10003"));
    selectRows(g, 1, 3);
    boxes.clear();
    click(check->cmdUndo);
    ASSERT_EQ(boxes.texts().size(), 1);
    // The success text begins with these words, so any other text is taken as the error.
    EXPECT_FALSE(boxes.texts().front().startsWith(QStringLiteral("典藏取回")))
        << boxes.texts().front().toStdString();
    EXPECT_EQ(column(g, kStorePropNo), QStringList({ "QK0001", "QK0002", "QK0003" }));
    // Still QK0001 and QK0002; the sent QK0003 was never in the holdings.
    EXPECT_EQ(holdings().size(), 2);
    EXPECT_EQ(boundVolume(QStringLiteral("B10003")), "2|||BB");
    dropVolumeRefusal();

    // Selected anew, so the second attempt surely covers the same three rows.
    selectRows(g, 1, 3);
    boxes.clear();
    click(check->cmdUndo);
    // One message covers both the success and the number of rows left because they are on loan.
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("典藏取回到验收状态完成（1 行借出中，未取回）") });
    EXPECT_EQ(column(g, kStorePropNo), QStringList { "QK0001" }) << "the lent row stays";
    EXPECT_EQ(rowStates(g), QStringList { "-1|locked|open" });
    // The corner cell shows how many rows the grid has.
    EXPECT_EQ(g->text(0, 0), "1");
    // Taken back from state 2 to 1. The volume of the lent row stays in state 2.
    EXPECT_EQ(boundVolume(QStringLiteral("B10003")), "1|||AA");
    EXPECT_EQ(boundVolume(QStringLiteral("B10001")), "2|||BB");
    EXPECT_EQ(boundVolume(QStringLiteral("B10002")), "1|||33") << "the sent volume stays checked in";
    EXPECT_EQ(holdings(), QStringList { "QK0001|QK0001" });
    EXPECT_EQ(copies(), QStringList { "QK0001|QK0001" });
    // Only QK0002 is logged. The sent row had not been stored, so there was nothing to take back.
    EXPECT_EQ(logs("50040"), QStringList { "QK0002" });
    // One number comes from the holdings and one from the sent row.
    EXPECT_EQ(poolRows(), QStringList({ "0002|0000-00-00", "0003|0000-00-00" }))
        << "both numbers free at once";
}

// In contrast to the volumes, where a failure takes back nothing, single issues are committed row
// by row: the rows before the failing one stay undone, and the grid must drop exactly those.
TEST_F(StoreCommands, ASingleIssueUndoFailingOnItsThirdRowKeepsOnlyThatRow)
{
    addSingleIssue(QStringLiteral("A-1"), QStringLiteral("0000000001"), QStringLiteral("单刊甲"),
        QStringLiteral("S00001"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"),
        { { "00001", "00001", "0" }, { "00001", "00001", "1" }, { "00001", "00001", "2" } });
    listSingles(QStringLiteral("期刊部"));
    tickSingle(1);
    clickOn(single->cmbSendStore);
    settle();
    MessageBoxAnswerer boxes;
    click(single->cmbStore);
    ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral("单刊典藏完成") });
    SpdGrid *g = single->spdStores;
    // The refusal hits the last of the three rows, so two commits lie before it.
    refuseDeleteOf(QStringLiteral("QK0003"));
    selectRows(g, 1, 3);
    boxes.clear();
    click(single->cmdUndo);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(boxes.texts().front().startsWith(QStringLiteral("典藏取回")));
    // The two rows already taken back have left the grid although the command as a whole reported
    // an error.
    EXPECT_EQ(column(g, kStorePropNo), QStringList { "QK0003" });
    EXPECT_EQ(rowStates(g), QStringList { "-1|locked|open" });
    EXPECT_EQ(holdings(), QStringList { "QK0003|QK0003" });
    EXPECT_EQ(logs("50042"), QStringList({ "QK0001", "QK0002" }));
    // QK0001 had taken copy 3 and QK0002 copy 2. Both lose their remark and go to state 2,
    // although copy 2 had started in state 1. Copy 1 still belongs to QK0003.
    EXPECT_EQ(
        rowsOf(QStringLiteral(
            "SELECT item_no,item_stat,remark FROM m_peri_item WHERE peri_id='S00001' ORDER BY item_no")),
        QStringList({ "1|4|QK0003", "2|2|", "3|2|" }));
}

TEST_F(StoreCommands, TheBatchIsListedHighestNumberFirstAndAnUntouchedRewriteKeepsItsCodes)
{
    // Inserted as 100, 102, 101, so the expected 102, 101, 100 can come only from sorting and not
    // from the order of insertion.
    for (const char *p : { "100", "102", "101" })
        exec(QStringLiteral(
            "INSERT INTO INDI_ACCT (PROP_NO,CHK_BATCH_NO,MARC_REC_NO,ASORD_NO,BAR_CODE,CALL_NO,LOCATION,"
            "DIS_LOCATION,VOL_PERI,PRICE,BOOK_STAT_CODE,CARRIER_CODE,GET_MODE_CODE,YEAR,IN_DATE,RESP_WKR) "
            "VALUES ('%1','V1','0000000001','B%1','C%1','G25','00001','00001','1-6期',12.5,'43','02','1',"
            "'2020','2020-05-01','W9')")
                 .arg(QLatin1String(p)));
    // Only 101 has a copy, which is what the circulation tick of a listed row is read from.
    exec(QStringLiteral("INSERT INTO ITEM (PROP_NO,BAR_CODE) VALUES ('101','C101')"));
    // A sent row that is not stored yet is what makes the window ask before it lists the batch.
    sendVolumes({ QStringLiteral("B10002") });
    SpdGrid *g = check->spdStores;
    ASSERT_EQ(g->maxRows(), 1);

    MessageBoxAnswerer boxes;
    boxes.answerWith(MsgButton::No);
    click(check->cmdDoneBatch);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("记录未保存，确认退出？") });
    EXPECT_EQ(column(g, kStorePropNo), QStringList { "QK0001" }) << "No keeps the sent row";

    boxes.clear();
    // Yes gives up the sent row; the list replaces the grid and does not add to it.
    boxes.answerWith(MsgButton::Yes);
    click(check->cmdDoneBatch);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("记录未保存，确认退出？") });
    EXPECT_EQ(column(g, kStorePropNo), QStringList({ "102", "101", "100" }));
    EXPECT_EQ(column(g, kStoreCirculates), QStringList({ "0", "1", "0" }));
    EXPECT_EQ(rowStates(g), QStringList(3, QStringLiteral("-1|locked|open")));
    EXPECT_EQ(g->text(0, 0), "3");
    // The first listed row is 102. Its codes appear as names, 43 as 阅览 and 02 as 光盘, and the price
    // 12.5 as 12.50. The kStoreDisLoca cell stays empty although the table has 00001.
    QStringList first;
    for (int c : { kStoreLoca, kStoreTitle, kStoreVolume, kStorePrice, kStoreCallNo, kStoreBarcode,
             kStoreBookStat, kStoreSubLoca, kStoreKey, kStoreCarrier, kStoreGetMode, kStoreYear,
             kStoreDisLoca, kStoreMarcNo, kStorePeriId, kStoreInDate, kStoreWorker })
        first << g->text(c, 1);
    EXPECT_EQ(first.join(u'|'),
        "期刊部|中国图书馆学报|1-6期|12.50|G25|C102|阅览|00001|B102|光盘|1|2020||0000000001||2020-05-01|W9");

    // only stored rows: no question; stored again untouched, each keeps its place, status and carrier
    boxes.clear();
    click(check->cmdDoneBatch);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(g->maxRows(), 3);
    click(check->cmdStore);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("验收典藏完成") });
    // The grid held names and an empty place cell, yet the rewrite must keep 00001, 43 and 02 and
    // not write names or blanks. The worker does change, from W9 to ADM.
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT DISTINCT dis_location,book_stat_code,carrier_code,bar_code,resp_wkr "
                              "FROM indi_acct WHERE prop_no='101'")),
        QStringList { "00001|43|02|C101|ADM" });
    // The copy of 101 is neither doubled nor removed by the rewrite.
    EXPECT_EQ(copies(), QStringList { "101|C101" });
}

TEST_F(StoreCommands, TheBatchChangeAndTheStoreListAreReachedFromTheWindows)
{
    sendVolumes({ QStringLiteral("B10001"), QStringLiteral("B10002") });
    SpdGrid *g = check->spdStores;
    // Makes row 2 the active one; the change below must reach this row alone.
    clickCell(g, kStoreTitle, 2);
    bool changed = false;
    // Registered before the click, because the command does not return while the dialog is open.
    whenModalShown(QStringLiteral("frmOldBatchModify"), [&](QWidget &w) {
        auto &d = static_cast<frmOldBatchModify &>(w);
        changed = pickComboEntry(d.cmbPropStat, QStringLiteral("保留本"));
        clickOn(d.cmdOk);
        // Should OK leave the dialog open, it is closed here, so the command can return and the
        // checks can report the failure.
        if (d.isVisible())
            d.reject();
    });
    click(check->cmbBatchModify);
    ASSERT_TRUE(changed);
    EXPECT_EQ(column(g, kStoreBookStat), QStringList({ "可借", "保留本" })) << "the active row only";

    addSingleIssue(QStringLiteral("A-1"), QStringLiteral("0000000001"), QStringLiteral("单刊甲"),
        QStringLiteral("S00001"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"),
        { { "00001", "00001", "0" }, { "00001", "00001", "1" } });
    listSingles(QStringLiteral("期刊部"));
    tickSingle(1);
    clickOn(single->cmbSendStore);
    settle();
    QString app, total;
    // The values are copied while the print window exists and compared after it has closed.
    onModal(QStringLiteral("frmFlexPrint"), [&](QWidget &w) {
        auto &p = static_cast<frmFlexPrint &>(w);
        app = p.m_strApp;
        total = p.lblInfo(6)->text();
        p.close();
    });
    click(single->cmdPrint);
    EXPECT_EQ(app, "单刊典藏清单");
    EXPECT_EQ(total, "总计：2 种 ");
    // The print table is a global and can still be read once the window is gone.
    EXPECT_EQ(g_varPrintData.text(1, 0), "流通");
}

TEST_F(StoreCommands, ADoubleClickOnTheCallNumberMakesANumberThatComesBackIntoTheRow)
{
    // the record gets the first number of a new database
    exec(QStringLiteral("DELETE FROM marc"));
    exec(QStringLiteral("DELETE FROM call_no_lst"));
    callNoFixture();
    const QString recNo = saveClassRecord("C", "690");
    // The volume hangs on the new record, which ties the call number made below to that record.
    addBoundVolume(QStringLiteral("B20001"), QStringLiteral("B1"), QStringLiteral("0"), QStringLiteral("3"),
        QStringLiteral("01"), recNo);
    sendVolumes({ QStringLiteral("B20001") });
    SpdGrid *g = check->spdStores;
    ASSERT_EQ(g->maxRows(), 1);
    // Empty beforehand, so the number found later can only come from the dialog.
    ASSERT_EQ(g->text(kStoreCallNo, 1), "");
    bool shown = false;
    whenModalShown(QStringLiteral("frmOldCreateCallNo"), [&](QWidget &w) {
        shown = true;
        auto &d = static_cast<frmOldCreateCallNo &>(w);
        // The type tells the dialog which window opened it and so where the number is to go.
        EXPECT_EQ(d.m_strType, "CheckStore");
        pressKey(Qt::Key_F1);
        clickOn(d.cmdOk);
        if (d.isVisible())
            d.reject();
    });
    // The model counts rows and columns from 0 and the grid from 1, so row 1 is index 0 and the
    // column is one less. The double click needs the point in viewport coordinates.
    const QRect cell = g->visualRect(g->model()->index(0, kStoreCallNo - 1));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
    ASSERT_TRUE(shown);
    // The number has to arrive in three places: the member of the window, the cell of the row and
    // the list of call numbers under this record.
    EXPECT_EQ(check->m_strCallNoNew, "I247.5/0013");
    EXPECT_EQ(g->text(kStoreCallNo, 1), "I247.5/0013");
    EXPECT_EQ(
        rowsOf(QStringLiteral("SELECT call_no FROM call_no_lst WHERE marc_rec_no=") + LIB_SqlStr(recNo)),
        QStringList { "I247.5/0013" });
}

} // namespace storecommandsdbtest
