// The department order sheet export as a user runs it: places picked in the list, the source
// and the kind of place chosen, the sheets written into the data folder and read back by the
// table reader; refusals that write nothing.

#include "catalog/CatalogueWindow.h"

#include "department/DepartImportData.h"
#include "department/DepartSheetData.h"
#include "department/frmCataDepartIn.h"
#include "department/frmCataDepartOut.h"
#include "platform/TableReader.h"
#include "shell/CommandTable.h"

#include <QFileDialog>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <zip.h>

#include <sys/stat.h>

using namespace catalogtest;
using platform::MessageBoxAnswerer;

namespace {

// Places L1..L4 of the module's list (L4's name holds a separator and dots), catalogue
// 202501 of 邮局发行 with entries 001..004, the order batch 202501 with the same titles:
// L1 subscribes 001 ×2 and 003 ×5; the copies of 001..004 go to L2 as 12, 3, 0, 25 and to L3
// as 1 (002 only, in two rows of different subscribers: 4 and 6).
class DeptSheetOut : public CatalogueDb
{
protected:
    // gtest skips the test body when a fatal assertion fails here, so a failed load of the code
    // tables stops the test before a window is opened. The sheets need those tables: entries are
    // stored with frequency 'f' and expected back as 月刊.
    void SetUp() override
    {
        CatalogueDb::SetUp();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        // Points the export at this test's own temporary folder. The trailing slash belongs to the
        // setting: finished() expects the folder with "/" behind it in the closing message.
        g_strSysPath[6] = data.path() + u'/';
        // Code and name of each place, in UTF-8.
        const char *places[][2] = { { "L1", "东区阅览室" }, { "L2", "西区阅览室" }, { "L3", "过刊库" },
            { "L4", "东/区..阅览室" } };
        for (int i = 0; i < 4; ++i) {
            exec(QStringLiteral("insert into location_lst (location, location_name) values ('%1', '%2')")
                     .arg(QString::fromUtf8(places[i][0]), QString::fromUtf8(places[i][1])));
            // The sequence numbers 001 to 004 give the places an order of their own, which the
            // opening test expects at the end of the list.
            exec(
                QStringLiteral("insert into location_sort (location, oper_type, sequence) values ('%1', '4', "
                               "'00%2')")
                    .arg(QString::fromUtf8(places[i][0]))
                    .arg(i + 1));
        }
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202501')"));
        // An old batch without entries. It is there for the opening test, which checks whether the
        // year list still offers it.
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '201301')"));
        exec(QStringLiteral(
            "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', "
            "'202501', '1')"));
        const char *titles[] = { "中国图书馆学报", "图书情报工作", "大学图书馆学报", "情报学报" };
        // One pass makes the same title in both sources. For i = 0 that is number 001, ISSN
        // 1001-8860, a year price of 120 in the catalogue and 130.5 in the order batch, so the
        // price in a sheet shows which source it was read from.
        for (int i = 0; i < 4; ++i) {
            const QString no = QStringLiteral("00%1").arg(i + 1);
            const QString title = QString::fromUtf8(titles[i]);
            const QString issn = QStringLiteral("1001-886%1").arg(i);
            exec(QStringLiteral(
                "insert into asord_marc (asord_marc_rec_no, marc_type, doc_type_code, m_title, "
                "m_isbn) values ('A00000000%1', 'C', '11', '%2', '%3')")
                     .arg(i + 1)
                     .arg(title, issn));
            exec(QStringLiteral(
                "insert into peri_asord_detl (publ_code, publ_year_month, asord_no, "
                "asord_marc_rec_no, money_code, peri_price, peri_year_price, publ_freq) values "
                "('P1', '202501', '%1', 'A00000000%2', '0001', 10, %3, 'f')")
                     .arg(no)
                     .arg(i + 1)
                     .arg(120 + i));
            exec(QStringLiteral(
                "insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, "
                "m_isbn) values ('B00000000%1', 'C', '11', '0', '%2', '%3')")
                     .arg(i + 1)
                     .arg(title, issn));
            exec(QStringLiteral(
                "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
                "peri_price, peri_total_price, publ_freq) values ('P1', '202501', '%1', "
                "'B00000000%2', 10, %3, 'f')")
                     .arg(no)
                     .arg(i + 1)
                     .arg(QStringLiteral("%1.5").arg(130 + i)));
        }
        // L1 appears as the subscriber and L2 as the receiver of distributed copies, so the same
        // place gives different sheets for the two kinds. Number 003 has a distribution row with 0
        // copies, which must still be listed.
        for (const char *sql : {
                 "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty) "
                 "values "
                 "('P1', '202501', '001', 'L1', 2)",
                 "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty) "
                 "values "
                 "('P1', '202501', '003', 'L1', 5)",
                 "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
                 "dist_qty) "
                 "values ('P1', '202501', '001', 'L1', 'L2', 12)",
                 "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
                 "dist_qty) "
                 "values ('P1', '202501', '002', 'L1', 'L2', 3)",
                 "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
                 "dist_qty) "
                 "values ('P1', '202501', '003', 'L1', 'L2', 0)",
                 "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
                 "dist_qty) "
                 "values ('P1', '202501', '004', 'L1', 'L2', 25)",
             })
            exec(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        // The window goes first, while the database set up by the base fixture is still there for
        // anything it does on closing.
        w.reset();
        CatalogueDb::TearDown();
    }

public:
    // The fixture keeps ownership; the returned pointer is valid until the window is reset or
    // another one is opened. EXPECT is used because gtest's fatal assertions cannot stand in a
    // function that returns a value.
    frmCataDepartOut *open()
    {
        w = std::make_unique<frmCataDepartOut>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        settle();
        return w.get();
    }
    // Clicks a place as a user would. Successive calls are expected to add up, as the tests with
    // three places rely on a sheet for each. A failed ASSERT leaves this helper but not the test
    // that called it.
    void pickPlace(const char *name)
    {
        const auto found = w->lstSubscriber->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        // The rectangle is in viewport coordinates, so the click has to go to the viewport and not
        // to the list widget itself. Nothing is scrolled here: the item must already be in view.
        const QRect r = w->lstSubscriber->visualItemRect(found[0]);
        QTest::mouseClick(w->lstSubscriber->viewport(), Qt::LeftButton, {}, r.center());
        settle();
        ASSERT_TRUE(found[0]->isSelected()) << name;
    }
    // A click on the option's indicator, where a user clicks it.
    static void choose(QRadioButton *option)
    {
        // The indicator's place depends on the style, so it is asked for and not assumed. The
        // middle of the widget would not do: a radio button wider than its text ignores clicks on
        // the blank part.
        QStyleOptionButton style;
        style.initFrom(option);
        const QRect indicator
            = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option);
        QTest::mouseClick(option, Qt::LeftButton, {}, indicator.center());
        settle();
        // Holds as well for an option that was already chosen, which a click must leave checked;
        // the cases with source 0 or kind 1 start from that state.
        ASSERT_TRUE(option->isChecked()) << option->objectName().toStdString();
    }
    void pick(QComboBox *box, const char *text) { ASSERT_TRUE(pickComboEntry(box, QString::fromUtf8(text))); }
    // Runs the export, answering its boxes; the texts they showed.
    QStringList exportSheets()
    {
        // The answerer is created before the click so that it is in place when the export shows a
        // box.
        MessageBoxAnswerer boxes;
        clickWidget(w->cmdExport);
        return boxes.texts();
    }
    // The place is given as it stands in the file name, not in the database: L4's sheet is asked
    // for as 东-区-阅览室. Publisher and batch are fixed to the ones the fixture fills.
    QString sheetPath(const char *place, const char *code) const
    {
        return data.filePath(QStringLiteral("邮局发行_202501_%1_%2.xlsx")
                                 .arg(QString::fromUtf8(place), QString::fromUtf8(code)));
    }
    // Every row of the workbook's first sheet, cells joined by "|".
    static QStringList readBack(const QString &path)
    {
        // A file that cannot be opened gives an empty list, which then also fails the caller's
        // comparison, since an expected sheet has at least its captions.
        QString error;
        auto reader = TableReader::open(path, &error);
        EXPECT_TRUE(reader) << path.toStdString() << " " << error.toStdString();
        if (!reader)
            return {};
        EXPECT_TRUE(reader->selectSheet(0, &error)) << error.toStdString();
        QStringList out, cells;
        while (reader->nextRow(cells)) {
            // A row may come back shorter than seven cells when its last ones are empty. Padding
            // gives each row the same shape, so an unfilled 今年份数 shows as a closing "|", as in
            // "004|情报学报|1001-8863|月刊|123|25|".
            while (cells.size() < 7)
                cells << QString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Lists the whole folder by name, so a comparison with the expected sheets also catches a
    // visible file left over beside them.
    QStringList filesWritten() const { return QDir(data.path()).entryList(QDir::Files, QDir::Name); }
    QString finished() const
    {
        return QStringLiteral("文件保存在 ") + data.path() + QStringLiteral("/ 导出到Excel完成！");
    }

    // Declared before the window, hence destroyed after it: the folder is removed with its
    // contents only when the window is gone.
    QTemporaryDir data;
    std::unique_ptr<frmCataDepartOut> w;
};

// The seven columns in sheet order. The export leaves the last one empty for the department to
// fill in.
const QString kCaptions = QStringLiteral("征订号|刊名|ISSN|出版频率|年价|往年份数|今年份数");

// What the owner, the group and others may do with a file, and the owner's reading and writing.
constexpr QFile::Permissions kAnyoneBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
    | QFile::ExeOther;
// Compared after masking with kAnyoneBits, because Qt also reports separate flags for the current
// user, which would spoil a plain comparison.
constexpr QFile::Permissions kOwnerBits = QFile::ReadOwner | QFile::WriteOwner;

// Checks the state the other tests start from: source 0, the catalogue, and kind 1, distribution,
// are chosen without a click, and no place is selected.
TEST_F(DeptSheetOut, OpensWithBothBatchesChosenAndNoPlace)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("院系征订数据导出"));
    EXPECT_EQ(w->cmbPubl[0]->currentText(), QStringLiteral("中图公司"));
    pick(w->cmbPubl[0], "邮局发行");
    pick(w->cmbPubl[1], "邮局发行");
    // a batch twelve years or more before the server's year is not offered
    const int serverYear = LIB_GetEnv(7).toInt();
    QStringList offered;
    for (int i = 0; i < w->cmbYear[0]->count(); ++i)
        offered << w->cmbYear[0]->itemText(i);
    // With a server year of 2025 the sum gives 2013 and both batches are expected, the newer one
    // first; with 2026 it gives 2014 and 201301 drops out. The expectation follows the server's
    // clock so that the test does not expire with the year.
    EXPECT_EQ(
        offered, serverYear - 12 <= 2013 ? QStringList({ "202501", "201301" }) : QStringList({ "202501" }))
        << serverYear;
    EXPECT_EQ(w->cmbYear[1]->currentText(), QStringLiteral("202501"));
    EXPECT_TRUE(w->optSource[0]->isChecked());
    EXPECT_TRUE(w->optType[1]->isChecked());
    QStringList places;
    for (int i = 0; i < w->lstSubscriber->count(); ++i)
        places << w->lstSubscriber->item(i)->text() + u'='
                + w->lstSubscriber->item(i)->data(frmCataDepartOut::kCodeRole).toString();
    // Compares the last four entries, so places listed ahead of them do not matter. Each item
    // shows the name and carries the code under kCodeRole.
    EXPECT_EQ(places.mid(places.size() - 4),
        (QStringList { "东区阅览室=L1", "西区阅览室=L2", "过刊库=L3", "东/区..阅览室=L4" }));
    EXPECT_TRUE(w->lstSubscriber->selectedItems().isEmpty());
    EXPECT_FALSE(w->flxAsord->isVisible());
    // Choosing the order batch locks the catalogue's pair of lists, and going back frees it. Tests
    // that need a value in the first pair therefore have to pick it before they change the source.
    choose(w->optSource[1]);
    EXPECT_FALSE(w->cmbPubl[0]->isEnabled());
    EXPECT_FALSE(w->cmbYear[0]->isEnabled());
    EXPECT_TRUE(w->cmbPubl[1]->isEnabled());
    choose(w->optSource[0]);
    EXPECT_TRUE(w->cmbPubl[0]->isEnabled());
}

// Three places from the catalogue as distribution places: each sheet lists every entry,
// the place's copies most first; the place whose name holds "/" and ".." is written inside
// the data folder under a safe name.
TEST_F(DeptSheetOut, CatalogueSheetsForThreePlacesReadBackSortedByCopies)
{
    open();
    pick(w->cmbPubl[0], "邮局发行");
    pick(w->cmbPubl[1], "邮局发行");
    // The places are clicked in an order that is neither the list's nor that of the file names, so
    // the results cannot depend on it. Source and kind stay as the window opened.
    pickPlace("西区阅览室");
    pickPlace("东/区..阅览室");
    pickPlace("东区阅览室");
    // One closing message for the whole run, not one for each sheet.
    EXPECT_EQ(exportSheets(), QStringList { finished() });
    // In L4's name "/" and ".." each turned into "-". The order is that of QDir::Name, where "-"
    // comes before 区.
    EXPECT_EQ(filesWritten(),
        (QStringList { QStringLiteral("邮局发行_202501_东-区-阅览室_L4.xlsx"),
            QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"),
            QStringLiteral("邮局发行_202501_西区阅览室_L2.xlsx") }));
    // Copies of 25, 12, 3 and 0 put the entries in the order 004, 001, 002, 003. Number 003 stays
    // in although it has no copies.
    EXPECT_EQ(readBack(sheetPath("西区阅览室", "L2")),
        (QStringList { kCaptions, QStringLiteral("004|情报学报|1001-8863|月刊|123|25|"),
            QStringLiteral("001|中国图书馆学报|1001-8860|月刊|120|12|"),
            QStringLiteral("002|图书情报工作|1001-8861|月刊|121|3|"),
            QStringLiteral("003|大学图书馆学报|1001-8862|月刊|122|0|") }));
    // no distribution rows: every entry with 0 copies, in number order
    const QStringList none = { kCaptions, QStringLiteral("001|中国图书馆学报|1001-8860|月刊|120|0|"),
        QStringLiteral("002|图书情报工作|1001-8861|月刊|121|0|"),
        QStringLiteral("003|大学图书馆学报|1001-8862|月刊|122|0|"),
        QStringLiteral("004|情报学报|1001-8863|月刊|123|0|") };
    EXPECT_EQ(readBack(sheetPath("东区阅览室", "L1")), none);
    // Both places give the same rows, which shows that nothing of L2's sheet, written in the same
    // run, leaked into theirs.
    EXPECT_EQ(readBack(sheetPath("东-区-阅览室", "L4")), none);
    // The captions and four entries make five rows; sheets piled up in the grid would give more.
    EXPECT_EQ(w->flxAsord->rows(), 5) << "the grid keeps the last sheet";
    for (const QString &file : filesWritten())
        EXPECT_EQ(QFileInfo(data.filePath(file)).permissions() & kAnyoneBits, kOwnerBits)
            << file.toStdString() << " is for its owner's eyes only";
}

// The sheets written for three places come back filled: the import window stores each under
// its place, the rows left at 0 copies out.
TEST_F(DeptSheetOut, ExportedSheetsComeBackThroughTheImport)
{
    // Full circle in three steps: export, fill in the last column as a department would, import.
    // The place is not chosen in the import window; the stored rows show that it was found for
    // each file.
    open();
    pick(w->cmbPubl[0], "邮局发行");
    pick(w->cmbPubl[1], "邮局发行");
    for (const char *place : { "东区阅览室", "西区阅览室", "过刊库" })
        pickPlace(place);
    EXPECT_EQ(exportSheets(), QStringList { finished() });
    w.reset();
    const char *places[][2] = { { "东区阅览室", "L1" }, { "西区阅览室", "L2" }, { "过刊库", "L3" } };
    // the departments type this year's copies: the place's number for every second title
    for (int p = 0; p < 3; ++p) {
        const QString path = sheetPath(places[p][0], places[p][1]);
        QString error;
        auto reader = TableReader::open(path, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        QList<DeptSheetRow> rows;
        ASSERT_EQ(readDeptSheet(*reader, 0, rows, &error), DeptSheetRead::Read) << error.toStdString();
        // Lets go of the file before the same path is written again below.
        reader.reset();
        // The captions are not among the rows read, so index 0 is the first entry.
        ASSERT_EQ(rows.size(), 4);
        QList<QStringList> filled;
        for (int i = 0; i < rows.size(); ++i) {
            filled << rows[i].cells;
            // Rows 0 and 2 get the place's number, rows 1 and 3 get 0. For L2, p = 1 and the sheet
            // order is 004, 001, 002, 003, so 004 and 002 get 2 copies while 001 and 003 get 0.
            filled.last()[kDeptNewQty] = i % 2 ? QStringLiteral("0") : QString::number(p + 1);
        }
        // The writer returns an error text; an empty one means that the sheet was written.
        ASSERT_EQ(strWriteDeptSheet(path, filled), QString());
    }
    frmCataDepartIn in;
    in.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&in));
    ASSERT_TRUE(pickComboEntry(in.cmbPubl, QStringLiteral("邮局发行")));
    for (int p = 0; p < 3; ++p) {
        const QString path = sheetPath(places[p][0], places[p][1]);
        // Has to be queued before the click on cmdBrowse: the file dialog holds that click in its
        // own event loop, and the timer fires inside this loop. The path is captured by value, so
        // the callback does not depend on the loop's variable.
        QTimer::singleShot(0, [path] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d || !QTest::qWaitForWindowActive(d))
                return;
            typeText(path);
            pressKey(Qt::Key_Return);
        });
        // A new answerer for each file, so the texts compared below belong to this import alone.
        MessageBoxAnswerer boxes;
        clickWidget(in.cmdBrowse);
        // All four rows reach the preview, those with 0 copies too; they are left out only on
        // import.
        ASSERT_EQ(in.spdPreview->maxRows(), 4) << boxes.texts().join(u' ').toStdString();
        clickWidget(in.cmdImport);
        // Of the four rows two have copies and two have 0, which is less than 1; the zero at the
        // end counts rows with errors.
        EXPECT_EQ(boxes.texts(),
            QStringList {
                QStringLiteral("转入完成！转入 2 行，跳过 2 行（今年份数小于 1 的 2 行，有错的 0 行）。") });
    }
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("select location, asord_no, old_qty, new_qty from m_peri_asord_dept "
                                     "order by location, asord_no"),
            r),
        0);
    QStringList stored;
    // The result is addressed by column first, then row. A line reads place:number:last year's
    // copies:this year's, so "L2:004:25:2" is number 004 with 25 copies before and 2 now.
    for (int i = 0; i < r.rowCount; ++i)
        stored << QStringLiteral("%1:%2:%3:%4").arg(r.text(0, i), r.text(1, i), r.text(2, i), r.text(3, i));
    // L2's sheet was sorted by last year's copies: 004, 001, 002, 003
    EXPECT_EQ(stored,
        (QStringList {
            "L1:001:0:1", "L1:003:0:1", "L2:002:3:2", "L2:004:25:2", "L3:001:0:3", "L3:003:0:3" }));
}

// One export with a single place. The numbers are indexes into the window's options: source 0 is
// the catalogue and 1 the order batch, kind 0 is the subscriber and 1 the distribution place.
struct SheetCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    int source; // optSource
    int kind; // optType
    const char *place;
    const char *code;
    QStringList rows; // below the captions
};

class DeptSheetOutCases : public DeptSheetOut, public ::testing::WithParamInterface<SheetCase>
{
};

// The publishers are picked before the source, because choosing the order batch disables the
// catalogue's lists.
TEST_P(DeptSheetOutCases, SheetHoldsThePlacesCopies)
{
    const SheetCase &c = GetParam();
    open();
    pick(w->cmbPubl[0], "邮局发行");
    pick(w->cmbPubl[1], "邮局发行");
    choose(w->optSource[c.source]);
    choose(w->optType[c.kind]);
    pickPlace(c.place);
    EXPECT_EQ(exportSheets(), QStringList { finished() });
    // A case without rows expects a sheet with nothing but the captions, not a missing file.
    EXPECT_EQ(readBack(sheetPath(c.place, c.code)), QStringList { kCaptions } + c.rows);
}

// The sources differ in more than the price. For a subscriber the catalogue lists all four
// entries, with 0 where nothing is ordered, while the order batch lists just the subscribed 001
// and 003. Subscriber sheets keep number order, as the copies 2, 0, 5, 0 show; distribution sheets
// put the most copies first, and list all four titles from either source.
INSTANTIATE_TEST_SUITE_P(Ways, DeptSheetOutCases,
    ::testing::Values(SheetCase { "CatalogueSubscriber", 0, 0, "东区阅览室", "L1",
                          { QStringLiteral("001|中国图书馆学报|1001-8860|月刊|120|2|"),
                              QStringLiteral("002|图书情报工作|1001-8861|月刊|121|0|"),
                              QStringLiteral("003|大学图书馆学报|1001-8862|月刊|122|5|"),
                              QStringLiteral("004|情报学报|1001-8863|月刊|123|0|") } },
        SheetCase { "OrderSubscriber", 1, 0, "东区阅览室", "L1",
            { QStringLiteral("001|中国图书馆学报|1001-8860|月刊|130.5|2|"),
                QStringLiteral("003|大学图书馆学报|1001-8862|月刊|132.5|5|") } },
        SheetCase { "OrderSubscriberWithoutLines", 1, 0, "西区阅览室", "L2", {} },
        SheetCase { "OrderDistribution", 1, 1, "西区阅览室", "L2",
            { QStringLiteral("004|情报学报|1001-8863|月刊|133.5|25|"),
                QStringLiteral("001|中国图书馆学报|1001-8860|月刊|130.5|12|"),
                QStringLiteral("002|图书情报工作|1001-8861|月刊|131.5|3|"),
                QStringLiteral("003|大学图书馆学报|1001-8862|月刊|132.5|0|") } },
        SheetCase { "OrderDistributionWithoutRows", 1, 1, "过刊库", "L3",
            { QStringLiteral("001|中国图书馆学报|1001-8860|月刊|130.5|0|"),
                QStringLiteral("002|图书情报工作|1001-8861|月刊|131.5|0|"),
                QStringLiteral("003|大学图书馆学报|1001-8862|月刊|132.5|0|"),
                QStringLiteral("004|情报学报|1001-8863|月刊|133.5|0|") } }),
    [](const ::testing::TestParamInfo<SheetCase> &info) { return std::string(info.param.name); });

// The worksheet part of a workbook as it stands in the file.
QByteArray sheetXml(const QString &path)
{
    // Reads the raw part because the table reader hands out strings for text and numbers alike and
    // so cannot show how a cell was stored. An archive or part that cannot be opened gives an
    // empty array, which the caller has to check.
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!zip)
        return {};
    QByteArray xml;
    if (zip_file_t *f = zip_fopen(zip, "xl/worksheets/sheet1.xml", 0)) {
        char buf[4096];
        zip_int64_t got = 0;
        // zip_fread gives 0 at the end and -1 on an error, and both end the loop. A part cut short
        // would show up in the caller's count of cells.
        while ((got = zip_fread(f, buf, sizeof buf)) > 0)
            xml.append(buf, qsizetype(got));
        zip_fclose(f);
    }
    zip_close(zip);
    return xml;
}

TEST_F(DeptSheetOut, EveryCellIsWrittenAsText)
{
    open();
    pick(w->cmbPubl[0], "邮局发行");
    pick(w->cmbPubl[1], "邮局发行");
    pickPlace("西区阅览室");
    EXPECT_EQ(exportSheets(), QStringList { finished() });
    const QByteArray xml = sheetXml(sheetPath("西区阅览室", "L2"));
    // Without this check an empty part would run through the loop below without a single cell to
    // test.
    ASSERT_TRUE(xml.contains("<sheetData>")) << "no worksheet part";
    // copies and prices too, so that the department's copies come back as typed
    static const QRegularExpression cell(QStringLiteral("<c [^>]*>"));
    int cells = 0;
    // The blank after "<c" in the pattern keeps elements such as "<cols>" and "<col ...>" out of
    // the count. Text is stored either in the cell, as inlineStr, or in the shared table, as s; a
    // numeric cell carries neither mark.
    for (auto it = cell.globalMatch(QString::fromUtf8(xml)); it.hasNext(); ++cells) {
        const QString c = it.next().captured();
        EXPECT_TRUE(c.contains(QStringLiteral("t=\"inlineStr\"")) || c.contains(QStringLiteral("t=\"s\"")))
            << c.toStdString();
    }
    // That makes 31. The seventh cell of an entry is empty and is not written as an element, so it
    // must not be counted.
    EXPECT_EQ(cells, 7 + 4 * 6) << "captions and four rows of six filled cells";
}

// One reason for the export to stop. Without choosePublishers the lists keep the publisher the
// window opened with.
struct RefusalCase
{
    const char *name;
    bool choosePublishers; // the distributor with batches in both pairs of lists
    bool pickAPlace;
    const char *message;
};

class DeptSheetOutRefusals : public DeptSheetOut, public ::testing::WithParamInterface<RefusalCase>
{
};

// Expects exactly one box, the refusal itself, so a closing message after it would fail the case
// too, and a folder that is still empty.
TEST_P(DeptSheetOutRefusals, WriteNothing)
{
    const RefusalCase &c = GetParam();
    open();
    if (c.choosePublishers) {
        pick(w->cmbPubl[0], "邮局发行");
        pick(w->cmbPubl[1], "邮局发行");
    }
    if (c.pickAPlace)
        pickPlace("西区阅览室");
    EXPECT_EQ(exportSheets(), QStringList { QString::fromUtf8(c.message) });
    EXPECT_TRUE(filesWritten().isEmpty()) << filesWritten().join(u' ').toStdString();
}

// Each case lacks one thing and has the other, so the message shows which check refused: the first
// has its batches but no place, the second a place but no batches.
INSTANTIATE_TEST_SUITE_P(Checks, DeptSheetOutRefusals,
    ::testing::Values(RefusalCase { "NoPlace", true, false, "至少选择一个订户导出" },
        // 中图公司 has neither catalogues nor order items: both year lists stay empty
        RefusalCase { "PublisherWithoutBatches", false, true, "请选择完整的信息来源！" }),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// The main window's commands lead to the two windows once they are registered, behind
// their rights.
TEST_F(DeptSheetOut, CommandsOpenTheWindowsBehindTheirRights)
{
    // Both windows have to be registered before the loop, which loads them by name.
    LIB_RegisterDepartOutWindow();
    LIB_RegisterDepartInWindow();
    const struct
    {
        const char *key, *right, *window;
    } cases[] = { { "mnuOrdDepartOut", "5021", "frmCataDepartOut" },
        { "mnuOrdDepartIn", "5022", "frmCataDepartIn" } };
    for (const auto &c : cases) {
        const CommandEntry *e = LIB_FindCommand(QString::fromLatin1(c.key));
        ASSERT_NE(e, nullptr) << c.key;
        EXPECT_EQ(e->kind, CommandKind::Owned);
        // STREQ compares the characters; a plain EXPECT_EQ on these pointers would compare
        // addresses.
        EXPECT_STREQ(e->right, c.right);
        EXPECT_STREQ(e->window, c.window);
        QWidget *opened = LIB_LoadFeatureWindow(QString::fromLatin1(c.window));
        ASSERT_NE(opened, nullptr) << c.window;
        EXPECT_EQ(opened->objectName(), QString::fromLatin1(c.window));
        // The second request must return the window that is already open. The test then deletes
        // it, so no window is left for the next pass.
        EXPECT_EQ(LIB_LoadFeatureWindow(QString::fromLatin1(c.window)), opened) << "one shared instance";
        delete opened;
    }
    // The registrations outlive the fixture, so empty ones are put in their place for the tests
    // that follow.
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataDepartOut"), {});
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataDepartIn"), {});
}

// A run such as ".." becomes one "-", and so does each character like "/" or "*": "../.." turns
// into "---". A single dot and an underscore stay, as in the last case.
TEST(DeptSheetFileName, NamesFromTheDatabaseStayOneFileName)
{
    const struct
    {
        const char *publ, *place, *expected;
    } cases[] = {
        { "邮局发行", "东区阅览室", "邮局发行_202501_东区阅览室_L1.xlsx" },
        { "邮局发行", "东/区..阅览室", "邮局发行_202501_东-区-阅览室_L1.xlsx" },
        { "../..", "a\\b:c*d?e\"f<g>h|i", "---_202501_a-b-c-d-e-f-g-h-i_L1.xlsx" },
        { "中图.公司", "阅览_室", "中图.公司_202501_阅览_室_L1.xlsx" },
    };
    for (const auto &c : cases) {
        const QString name = strDeptSheetFileName(QString::fromUtf8(c.publ), QStringLiteral("202501"),
            QString::fromUtf8(c.place), QStringLiteral("L1"));
        EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.place;
        EXPECT_FALSE(name.contains(u'/'));
        // The place code is what stands between the last "_" and the dot. With 阅览_室 as the place,
        // the last piece is still "L1.xlsx" and gives L1.
        EXPECT_EQ(name.section(u'_', -1).section(u'.', 0, 0), QStringLiteral("L1"));
    }
}

// A publisher's and a place's names at their columns' full width would make a file name past
// the 255 bytes a folder allows: the names are cut, never inside a character, the shorter
// keeping all of its own, so that the whole name and the part file it is written through fit,
// the place code stays after the last "_" and the sheet is written and read back.
TEST(DeptSheetFileName, NamesAtTheirColumnsWidthAreCutToFitAFileName)
{
    // Outside the basic plane, so it takes two QChars in a QString; a cut between them would leave
    // half a character.
    const QString wide = QStringLiteral("𠀀"); // four bytes in a file name
    const struct
    {
        const char *what;
        // The names as given and what must be left of them. The limit checked below is 244 bytes,
        // of which "_202501_" and "_L1.xlsx" take 16, leaving 228 for both names. Two long ones
        // get 114 each: 38 characters of three bytes, or 28 of four. Beside the 15 bytes of 东区阅览室
        // the publisher gets 213, which is 71 characters; beside 100 bytes of "a" the place gets
        // 128, enough for 42.
        QString publ, place, publKept, placeKept;
    } cases[] = {
        { "both at full width", QStringLiteral("发").repeated(100), QStringLiteral("室").repeated(60),
            QStringLiteral("发").repeated(38), QStringLiteral("室").repeated(38) },
        { "a short place keeps its name", QStringLiteral("发").repeated(100), QStringLiteral("东区阅览室"),
            QStringLiteral("发").repeated(71), QStringLiteral("东区阅览室") },
        { "a short publisher keeps its name", QStringLiteral("a").repeated(100),
            QStringLiteral("室").repeated(60), QStringLiteral("a").repeated(100),
            QStringLiteral("室").repeated(42) },
        { "characters of four bytes", wide.repeated(100), QStringLiteral("室").repeated(60),
            wide.repeated(28), QStringLiteral("室").repeated(38) },
        { "names that fit stay whole", QStringLiteral("邮局发行"), QStringLiteral("室").repeated(60),
            QStringLiteral("邮局发行"), QStringLiteral("室").repeated(60) },
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name
            = strDeptSheetFileName(c.publ, QStringLiteral("202501"), c.place, QStringLiteral("L1"));
        EXPECT_EQ(name, c.publKept + QStringLiteral("_202501_") + c.placeKept + QStringLiteral("_L1.xlsx"));
        // Counted in encoded bytes, not characters, since that is what the file system limits. The
        // 11 bytes held back leave room for the longer name of the part file.
        EXPECT_LE(QFile::encodeName(name).size(), 255 - 11);
        EXPECT_EQ(strDeptPlaceCode(dir.filePath(name)), QStringLiteral("L1"));
        const QString path = dir.filePath(name);
        // Writing a real file tries the length on the file system itself, beyond the arithmetic
        // above.
        ASSERT_EQ(
            strWriteDeptSheet(path, { { "001", "刊", "1000-0001", "月刊", "12", "3", "" } }), QString());
        QString error;
        auto reader = TableReader::open(path, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        QList<DeptSheetRow> rows;
        ASSERT_EQ(readDeptSheet(*reader, 0, rows, &error), DeptSheetRead::Read) << error.toStdString();
        ASSERT_EQ(rows.size(), 1);
        // The number comes back with its leading zeros, which a numeric cell would have lost.
        EXPECT_EQ(rows[0].cells.value(0), QStringLiteral("001"));
    }
}

// A sheet holds a department's orders: readable by its owner only, whatever the umask, also
// where it replaces a sheet that others could read.
TEST(DeptSheetFile, IsReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"));
    // With the umask at 0 nothing is taken off the mode a file is created with, so the narrow
    // permissions must come from the writer. The umask applies to the whole process; it is put
    // back before the assertion, so a failure cannot leave it open for later tests.
    const mode_t before = ::umask(0);
    const QString fresh = strWriteDeptSheet(path, {});
    ::umask(before);
    ASSERT_EQ(fresh, QString());
    EXPECT_EQ(QFileInfo(path).permissions() & kAnyoneBits, kOwnerBits);
    // Opens the finished sheet to group and others, mode 0644, so that the next write has to
    // replace a file with wider permissions and bring it back to 0600.
    ASSERT_TRUE(QFile::setPermissions(path, kOwnerBits | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(strWriteDeptSheet(path, { { "001", "刊", "1000-0001", "月刊", "12", "3", "" } }), QString());
    EXPECT_EQ(QFileInfo(path).permissions() & kAnyoneBits, kOwnerBits);
}

} // namespace
