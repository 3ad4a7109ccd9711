// The store grid's batch change, its store list and its typing and call-number events, on a
// grid laid out with the store grid's columns as both storage windows lay it out.

#include "CallNoTestData.h"

#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "storage/StoreGrid.h"
#include "storage/StoreGridEvents.h"
#include "storage/StoreListPrint.h"
#include "storage/frmOldBatchModify.h"
#include "support/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace storegridtoolsdbtest {

using namespace storagetest;

// Entries are separated by tabs with one more tab at the end, which adds no entry: three places
// here, three carriers and six statuses below. The dialog's entry counts checked further down rest
// on these numbers.
const QString kLocations = QStringLiteral("期刊部\t阅览室\t过刊库\t");
const QString kCarriers = QStringLiteral("印刷型\t光盘\t缩微\t");
const QString kStatuses = QStringLiteral("可借\t非可借\t阅览\t业务用书\t保留本\t分馆藏书\t");

// Holds a real, visible grid with the store columns. Tests fill it with fill(), act on it by
// mouse, keyboard or dialog as a user would, and compare cell texts; row() condenses the columns
// the batch change may touch into one string.
class StoreGridTools : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        callNoFixture();
        grid = std::make_unique<SpdGrid>();
        grid->setObjectName(QStringLiteral("spdStores"));
        grid->setMaxCols(kStoreColCount);
        grid->resize(1400, 400);
    }
    void TearDown() override
    {
        // The grid goes before the database, so nothing of it is left alive when the base closes
        // down. The three global results outlive a test and are emptied so that the next one does
        // not see rows of this database.
        grid.reset();
        g_varClsScheme = g_varDocType = g_varClsGroup = DbResult();
        StorageDb::TearDown();
    }
    // Rows 1..n as sending makes them: not circulating, 期刊部, 可借, 印刷型, property number
    // P00r and barcode B00r, record R1.
    void fill(int n)
    {
        // With n = 0 this empties the grid, which the tests of an empty grid rely on.
        grid->setMaxRows(n);
        // Row -1 addresses the whole column, so the check boxes need no setting row by row.
        grid->setCellType(kStoreCirculates, -1, SpdCellType::Check);
        for (int r = 1; r <= n; ++r) {
            grid->setValue(kStoreCirculates, r, 0);
            // The order matters: the cell becomes a list, then gets its entries, and after that an
            // entry can be chosen by index.
            grid->setCellType(kStoreLoca, r, SpdCellType::List);
            grid->setListItems(kStoreLoca, r, kLocations);
            grid->setListIndex(kStoreLoca, r, 0);
            grid->setText(kStoreTitle, r, QStringLiteral("刊%1").arg(r));
            grid->setText(kStoreVolume, r, QStringLiteral("2024年第%1期").arg(r));
            grid->setText(kStorePrice, r, QStringLiteral("12.50"));
            grid->setCellType(kStoreCallNo, r, SpdCellType::List);
            grid->setText(kStorePropNo, r, QStringLiteral("P%1").arg(r, 3, 10, QLatin1Char('0')));
            grid->setText(kStoreBarcode, r, QStringLiteral("B%1").arg(r, 3, 10, QLatin1Char('0')));
            grid->setCellType(kStoreBookStat, r, SpdCellType::List);
            grid->setListItems(kStoreBookStat, r, kStatuses);
            grid->setText(kStoreBookStat, r, QStringLiteral("可借"));
            grid->setCellType(kStoreCarrier, r, SpdCellType::List);
            grid->setListItems(kStoreCarrier, r, kCarriers);
            grid->setListIndex(kStoreCarrier, r, 0);
            grid->setText(kStoreYear, r, QStringLiteral("2024"));
            grid->setText(kStoreMarcNo, r, QStringLiteral("R1"));
            grid->setText(kStoreFlag, r, QStringLiteral("1"));
            // A single digit is filled in, so row 3 gets 2024-05-03. This gives usable dates for
            // up to nine rows.
            grid->setText(kStoreInDate, r, QStringLiteral("2024-05-0%1").arg(r % 10));
            grid->setText(kStoreWorker, r, QStringLiteral("ADM"));
        }
        // The mouse helpers work from on-screen positions, so the grid has to be shown and laid
        // out before a test clicks on it.
        grid->show();
        settle();
    }
    // circulates|place|status|carrier|property number|barcode of a row
    QString row(int r) const
    {
        return QStringList { grid->value(kStoreCirculates, r).toString(), grid->text(kStoreLoca, r),
            grid->text(kStoreBookStat, r), grid->text(kStoreCarrier, r), grid->text(kStorePropNo, r),
            grid->text(kStoreBarcode, r) }
            .join(u'|');
    }
    QStringList rows() const
    {
        QStringList out;
        for (int r = 1; r <= grid->maxRows(); ++r)
            out << row(r);
        return out;
    }
    void clickRowHeader(int r, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView *v = grid->verticalHeader();
        // Grid rows count from 1 and header sections from 0, hence r - 1. The click lands in the
        // middle of the header, and with Shift it extends the selection from the row clicked
        // before.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods,
            QPoint(v->width() / 2, v->sectionViewportPosition(r - 1) + v->sectionSize(r - 1) / 2));
        QCoreApplication::processEvents();
    }
    // Runs the batch command; fn sets the dialog as a user does and presses a button.
    void batchModify(const std::function<void(frmOldBatchModify &)> &fn)
    {
        bool seen = false;
        // Has to be set up before the command is called, since the command does not return while
        // its modal dialog is open.
        whenModalShown(QStringLiteral("frmOldBatchModify"), [&](QWidget &w) {
            seen = true;
            auto &d = static_cast<frmOldBatchModify &>(w);
            fn(d);
            // If fn pressed no button the dialog would stay open and the test would hang, so it is
            // cancelled here.
            if (d.isVisible())
                clickOn(d.cmdCancel);
        });
        LIB_StoreGridBatchModify(grid.get(), nullptr);
        // Without this a command that opened no dialog would pass, because the expectations inside
        // fn would not have run.
        EXPECT_TRUE(seen);
    }

    std::unique_ptr<SpdGrid> grid;
};

// The one arg() call fills both places, as they carry the same number: 003 gives P003 and B003.
const QString kUnchangedRow = QStringLiteral("0|期刊部|可借|印刷型|P%1|B%1");

// Changes rows 3 to 7 of eight, so that unchanged rows lie on both sides of the selection, then
// uses the same command on a single active row.
TEST_F(StoreGridTools, BatchChangeSetsTheChosenValuesOnTheSelectedRowsOnly)
{
    fill(8);
    clickRowHeader(3);
    clickRowHeader(7, Qt::ShiftModifier);
    ASSERT_EQ(LIB_BatchModifyRows(grid.get()), (QList<int> { 3, 4, 5, 6, 7 }));
    batchModify([](frmOldBatchModify &d) {
        // The first entry of each list stands for leaving the column alone. That is why the counts
        // are one higher than the grid's own lists: 3 + 1 places, 6 + 1 statuses, 3 + 1 carriers,
        // and two circulation choices plus one.
        EXPECT_EQ(d.cmbStoreLoca->itemText(0), "<不变>");
        EXPECT_EQ(d.cmbStoreLoca->count(), 4) << "the grid's own places";
        EXPECT_EQ(d.cmbPropStat->count(), 7);
        EXPECT_EQ(d.cmbCarrierCode->count(), 4);
        EXPECT_EQ(d.cmbLt->count(), 3);
        EXPECT_FALSE(d.chkAutoBarCode->isChecked());
        EXPECT_TRUE(pickComboEntry(d.cmbStoreLoca, QStringLiteral("过刊库")));
        EXPECT_TRUE(pickComboEntry(d.cmbPropStat, QStringLiteral("保留本")));
        EXPECT_TRUE(pickComboEntry(d.cmbCarrierCode, QStringLiteral("光盘")));
        EXPECT_TRUE(pickComboEntry(d.cmbLt, QStringLiteral("送交流通")));
        clickBox(d.chkAutoBarCode);
        clickOn(d.cmdOk);
    });
    for (int r = 1; r <= 8; ++r) {
        const QString n = QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'));
        // In changed rows the barcode becomes the property number, so row 3 ends in P003|P003
        // where an unchanged row ends in P003|B003.
        const QString expected
            = r >= 3 && r <= 7 ? QStringLiteral("1|过刊库|保留本|光盘|P%1|P%1").arg(n) : kUnchangedRow.arg(n);
        EXPECT_EQ(row(r), expected) << r;
    }

    // cancelling sending to circulation, on one row chosen as the active one
    grid->clearSelection();
    // No row is selected any longer, so the command falls back on the row of the active cell.
    clickCell(grid.get(), kStoreTitle, 4);
    batchModify([](frmOldBatchModify &d) {
        EXPECT_TRUE(pickComboEntry(d.cmbLt, QStringLiteral("取消送交流通")));
        clickOn(d.cmdOk);
    });
    // Row 4 loses its tick and keeps the values of the first change, as the other lists were left
    // at their first entry. Row 5, which was part of the earlier selection, is not touched.
    EXPECT_EQ(row(4), "0|过刊库|保留本|光盘|P004|P004");
    EXPECT_EQ(row(5), "1|过刊库|保留本|光盘|P005|P005");
}

// The selection of rows 1 to 4 stays in place through all the calls, so an unwanted change would
// have rows to show up in.
TEST_F(StoreGridTools, UnchangedOrCancelledChangesNothing)
{
    fill(4);
    // Row 2 has a barcode but no property number, the edge case for the last step, where barcodes
    // are taken from property numbers.
    grid->setText(kStorePropNo, 2, QString());
    const QStringList before = rows();
    clickRowHeader(1);
    clickRowHeader(4, Qt::ShiftModifier);
    batchModify([](frmOldBatchModify &d) { clickOn(d.cmdOk); });
    EXPECT_EQ(rows(), before) << "everything at <不变>";

    // OK once, then Cancel after a choice: the earlier OK does not carry over
    batchModify([](frmOldBatchModify &d) {
        EXPECT_TRUE(pickComboEntry(d.cmbPropStat, QStringLiteral("阅览")));
        clickBox(d.chkAutoBarCode);
        clickOn(d.cmdCancel);
    });
    EXPECT_EQ(rows(), before);
    batchModify([](frmOldBatchModify &d) {
        // The previous showing chose a status and was cancelled; that choice must not be waiting
        // here for the next OK.
        EXPECT_EQ(d.cmbPropStat->currentText(), "<不变>") << "every showing starts unchanged";
        clickBox(d.chkAutoBarCode);
        d.close();
    });
    EXPECT_EQ(rows(), before) << "the close box cancels";

    // the barcode of a row without a property number is emptied
    batchModify([](frmOldBatchModify &d) {
        clickBox(d.chkAutoBarCode);
        clickOn(d.cmdOk);
    });
    // The copied value is empty, so B002 is lost and not kept. Row 3 shows the ordinary case, B003
    // becoming P003.
    EXPECT_EQ(grid->text(kStoreBarcode, 2), "");
    EXPECT_EQ(grid->text(kStoreBarcode, 3), "P003");
}

TEST_F(StoreGridTools, AnEmptyGridOpensNoDialog)
{
    fill(0);
    bool seen = false;
    // The dialog is expected to stay away, so a timer watches for it instead of a helper that
    // waits. Should it come up, it is recorded and closed, and the test fails without hanging.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget *w = modalNamed(QStringLiteral("frmOldBatchModify"))) {
            seen = true;
            w->close();
        }
    });
    poll.start(5);
    LIB_StoreGridBatchModify(grid.get(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(seen);
}

// In the print table row 0 holds the captions and column 0 the record number, which has no caption
// and is not among the 13 counted columns. Rows 1 to 3 follow the grid.
TEST_F(StoreGridTools, TheStoreListFillsThePrintTableFromTheGrid)
{
    fill(3);
    grid->setValue(kStoreCirculates, 2, 1);
    grid->setText(kStoreCallNo, 1, QStringLiteral("I247.5/0013"));
    subFillStoreListPrint(grid.get(), StoreListKind::BoundVolumes);
    EXPECT_EQ(g_lngPrintRows, 3);
    EXPECT_EQ(g_lngPrintCols, 13);
    QStringList captions, first, second;
    for (int c = 0; c <= 13; ++c) {
        captions << g_varPrintData.text(c, 0);
        first << g_varPrintData.text(c, 1);
        second << g_varPrintData.text(c, 2);
    }
    EXPECT_EQ(captions.join(u'|'),
        "|是否流通|典藏分配地|刊名|卷期信息|单价|索书号|财产号|条码号|书刊状态|载体类型|年代|入藏日期|"
        "经手人");
    // The tick is written out as a word: row 1 is unticked and gives 否, while row 2, ticked above,
    // gives 是.
    EXPECT_EQ(first.join(u'|'),
        "R1|否|期刊部|刊1|2024年第1期|12.50|I247.5/0013|P001|B001|可借|印刷型|2024|2024-05-01|ADM");
    EXPECT_EQ(second.value(1), "是");
    // The same grid filled as single issues differs in the captions of columns 1 and 9.
    subFillStoreListPrint(grid.get(), StoreListKind::SingleIssues);
    EXPECT_EQ(g_varPrintData.text(1, 0), "流通");
    EXPECT_EQ(g_varPrintData.text(9, 0), "财产状态");
}

TEST_F(StoreGridTools, TheStoreListOfThreeRowsPrintsThroughTheWorkbench)
{
    fill(3);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("store-list.pdf"));
    QString app;
    QStringList heads;
    bool printed = false;
    // The print call blocks in a modal window, so the work on that window is queued first and runs
    // from the window's own event loop. Titles are read and the file printed before the window is
    // closed, because it is gone once the call returns.
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!p)
            return;
        app = p->m_strApp;
        for (int i = 0; i < 7; ++i)
            heads << p->lblInfo(i)->text();
        printed = p->printToPdf(pdf);
        p->close();
    });
    subPrintStoreList(grid.get(), StoreListKind::BoundVolumes);
    ASSERT_TRUE(printed);
    EXPECT_EQ(app, "合订本典藏清单");
    const QString today = LIB_GetEnv(1).toString().left(10);
    // The labels are title, date line, three empty ones, the line with date and worker, and the
    // total. The day and worker are read from the environment, as they are not fixed by the test.
    EXPECT_EQ(heads,
        (QStringList { "合订本典藏清单", "典藏日期：" + today, "", "", "",
            "制表日期：" + today + "   制表人员：" + LIB_GetEnv(4).toString(), "总计：3 种 " }));
    // Reading the text back from the file shows that the rows reached the page and not just the
    // window; it needs the pdftotext program.
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "合订本典藏清单", "总计：3 种", "P001", "P003", "刊2", "典藏分配地" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    // Runs just when the variable names a folder: the file is then kept there together with an
    // image of it at 100 dpi, for looking at by eye.
    if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR")) {
        const QString keep = qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + QStringLiteral("/store-list");
        QFile::copy(pdf, keep + QStringLiteral(".pdf"));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, keep });
        EXPECT_TRUE(p.waitForFinished(60000));
    }

    // an empty grid prints nothing
    fill(0);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget())) {
            opened = true;
            p->close();
        }
    });
    subPrintStoreList(grid.get(), StoreListKind::SingleIssues);
    // If no window opened, the queued check has not run yet. It runs here, while the variable it
    // writes to still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

// Imitates a scanner that ends each number with Enter. There is one click at the start; after that
// Enter has to store the text, move down a row and open the next cell for typing.
TEST_F(StoreGridTools, PropertyNumbersScannedWithEnterFillTheRowsOneAfterAnother)
{
    fill(5);
    LIB_ConnectStoreGridEvents(grid.get(), QStringLiteral("CheckStore"), {});
    for (int r = 1; r <= 5; ++r)
        grid->setText(kStorePropNo, r, QString());
    clickCell(grid.get(), kStorePropNo, 1);
    ASSERT_TRUE(grid->isEditing()) << "a click in the column edits it";
    for (int r = 1; r <= 5; ++r) {
        typeText(QStringLiteral("QK%1").arg(r));
        pressKey(Qt::Key_Return);
    }
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid->text(kStorePropNo, r), QStringLiteral("QK%1").arg(r)) << r;
    // There is no row 6 to go to, so the cell stays active and open, holding the number just
    // entered.
    EXPECT_EQ(grid->activeRow(), 5) << "Enter on the last row stays";
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->text(kStoreBarcode, 5), "B005");

    // the barcode column alike
    clickCell(grid.get(), kStoreBarcode, 4);
    ASSERT_TRUE(grid->isEditing());
    // Row 4 still shows B004, so the old text has to be replaced, unlike the property cells that
    // were emptied beforehand.
    retype(QStringLiteral("X4"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->text(kStoreBarcode, 4), "X4");
    EXPECT_EQ(grid->activeRow(), 5);
    EXPECT_EQ(grid->activeCol(), int(kStoreBarcode));
}

// Adds what the call-number column needs: rows tied to saved records, double clicks on cells and
// headers, and a check for whether the dialog came up.
class StoreGridCallNos : public StoreGridTools
{
protected:
    // The row's record: a saved one.
    void useRecord(int row, const QString &recNo) { grid->setText(kStoreMarcNo, row, recNo); }
    // Whether the call-number dialog came up during the action; it is cancelled if it did.
    static bool opensDialog(const std::function<void()> &action)
    {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *d
                = qobject_cast<frmOldCreateCallNo *>(modalNamed(QStringLiteral("frmOldCreateCallNo")))) {
                // Rejecting ends the modal loop so that the action can return; the result then
                // counts as a cancelled dialog.
                seen = true;
                d->reject();
            }
        });
        poll.start(5);
        action();
        QCoreApplication::processEvents();
        return seen;
    }
    void doubleClickCell(int col, int row)
    {
        // The model counts rows and columns from 0 and the grid's own numbering starts at 1.
        const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    void doubleClickHeader(int col)
    {
        QHeaderView *h = grid->horizontalHeader();
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2));
        QCoreApplication::processEvents();
    }
};

// Goes through the ways not to get a number first (header, other column, cancel) and then makes
// one, so the row's list is known to be empty before the real step.
TEST_F(StoreGridCallNos, ADoubleClickOnACallNumberCellMakesANumberThatComesBackChosenInTheRow)
{
    const QString recNo = saveClassRecord("C", "690");
    // The record already has one call number. It is not in the row's list yet, and its later
    // appearance shows that the list is read again from the database.
    exec("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('I247.5/0001', " + LIB_SqlStr(recNo)
        + ", '1')");
    fill(3);
    useRecord(2, recNo);
    grid->setText(kStoreTitle, 2, QStringLiteral("unchanged"));
    QString handedBack;
    LIB_ConnectStoreGridEvents(
        grid.get(), QStringLiteral("CheckStore"), [&](const QString &callNo) { handedBack = callNo; });
    EXPECT_FALSE(opensDialog([&] { doubleClickHeader(kStoreCallNo); })) << "the header opens nothing";
    EXPECT_FALSE(opensDialog([&] { doubleClickCell(kStoreTitle, 2); })) << "another column opens nothing";

    // cancelled: the row's list is not read again
    EXPECT_TRUE(opensDialog([&] { doubleClickCell(kStoreCallNo, 2); }));
    EXPECT_TRUE(grid->listItems(kStoreCallNo, 2).isEmpty());
    EXPECT_EQ(handedBack, "");

    bool shown = false;
    whenModalShown(QStringLiteral("frmOldCreateCallNo"), [&, recNo](QWidget &w) {
        shown = true;
        auto &d = static_cast<frmOldCreateCallNo &>(w);
        EXPECT_EQ(d.m_strMARC, recNo);
        EXPECT_EQ(d.m_strType, "CheckStore");
        EXPECT_EQ(d.txtCallNo->text(), "I247.5/") << "the record's class number";
        // F1 followed by OK turns the bare class number I247.5/ into the full I247.5/0013.
        pressKey(Qt::Key_F1);
        clickOn(d.cmdOk);
        if (d.isVisible())
            d.reject();
    });
    doubleClickCell(kStoreCallNo, 2);
    EXPECT_TRUE(shown);
    // The new number arrives in two places: at the callback given when connecting, and chosen in
    // the row that was double-clicked.
    EXPECT_EQ(handedBack, "I247.5/0013");
    EXPECT_EQ(grid->listItems(kStoreCallNo, 2), (QStringList { "I247.5/0001", "I247.5/0013" }));
    EXPECT_EQ(grid->text(kStoreCallNo, 2), "I247.5/0013");
    EXPECT_EQ(grid->text(kStoreTitle, 2), "unchanged");
    EXPECT_TRUE(grid->listItems(kStoreCallNo, 1).isEmpty()) << "other rows keep their lists";
}

// Type U with field 093 hands its class number to the dialog; type C with 093 and type X with 690
// hand over nothing. Type C with field 690, which does pass one, is covered by the test before.
TEST_F(StoreGridCallNos, AWesternRecordPassesItsClassNumberAndAnyOtherNone)
{
    const struct
    {
        const char *marcType, *field, *classNo;
    } cases[] = { { "U", "093", "I247.5/" }, { "C", "093", "" }, { "X", "690", "" } };
    fill(1);
    LIB_ConnectStoreGridEvents(grid.get(), QStringLiteral("SnglStore"), {});
    for (const auto &c : cases) {
        useRecord(1, saveClassRecord(c.marcType, c.field));
        // The starting text tells an empty class number apart from a dialog that did not open, in
        // which case it would remain and the comparison fail.
        QString text = QStringLiteral("not shown");
        QString type;
        whenModalShown(QStringLiteral("frmOldCreateCallNo"), [&](QWidget &w) {
            auto &d = static_cast<frmOldCreateCallNo &>(w);
            text = d.txtCallNo->text();
            type = d.m_strType;
            d.reject();
        });
        doubleClickCell(kStoreCallNo, 1);
        EXPECT_EQ(text, QString::fromLatin1(c.classNo)) << c.marcType << c.field;
        // The name given when connecting the events reaches the dialog unchanged, here SnglStore
        // and in the test before CheckStore.
        EXPECT_EQ(type, "SnglStore");
    }
}

TEST_F(StoreGridCallNos, OpeningTheListReadsTheTitlesCallNumbersAfresh)
{
    fill(2);
    // A stale entry that is not in the table. It has to disappear when the list opens, since the
    // list is replaced and not added to.
    grid->setListItems(kStoreCallNo, 1, QStringLiteral("OLD/1\t"));
    LIB_ConnectStoreGridEvents(grid.get(), QStringLiteral("SnglStore"), {});
    exec("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('I247.5/0001', 'R1', '1')");
    // Belongs to record R2, while fill() gives the rows R1, so this number must not be offered.
    exec("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('K/9', 'R2', '1')");
    EXPECT_TRUE(pickListEntry(grid.get(), kStoreCallNo, 1, QStringLiteral("I247.5/0001")));
    EXPECT_EQ(grid->listItems(kStoreCallNo, 1), QStringList { "I247.5/0001" });
    EXPECT_EQ(grid->text(kStoreCallNo, 1), "I247.5/0001");
}

} // namespace storegridtoolsdbtest
