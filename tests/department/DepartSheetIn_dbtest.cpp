// The department order sheet import as a user runs it: a filled sheet chosen through the file
// dialog and previewed, its rows stored under the batch of the lists and the place its file
// name ends with; refused files; the overview corrected and saved into the batch it shows,
// deleted per place or for all.

#include "catalog/CatalogueWindow.h"

#include "department/DepartImportData.h"
#include "department/DepartSheetData.h"
#include "department/frmCataDepartIn.h"
#include "foundation/RunLog.h"
#include "platform/TableExport.h"
#include "platform/TableReader.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"
#include "support/CraftedWorkbooks.h"
#include "support/RefusedCommit.h"

#include <QDate>
#include <QFileDialog>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>

using namespace catalogtest;
using platform::MessageBoxAnswerer;

namespace {

// Runs the steps once a modal dialog of type T is up and has taken the focus.
template <typename T> void whenShown(std::function<void(T *)> steps)
{
    QTimer::singleShot(0, [steps] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!d || !QTest::qWaitForWindowActive(d))
            return;
        if (QTest::qWaitFor(
                [d] {
                    return d->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == d;
                },
                1000))
            steps(d);
        else
            d->reject();
    });
}

// Cells as a spreadsheet program writes them into a sheet: style 1 is a built-in date format.
QByteArray textCell(const QString &text)
{
    return "<c t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
}
QByteArray numberCell(const char *value)
{
    return QByteArray("<c><v>") + value + "</v></c>";
}
QByteArray dateCell(const char *value)
{
    return QByteArray("<c s=\"1\"><v>") + value + "</v></c>";
}
QByteArray errorCell(const char *value)
{
    return QByteArray("<c t=\"e\"><f>1/0</f><v>") + value + "</v></c>";
}
// a formula saved by a program that does not compute it
const QByteArray kFormulaWithoutResult = "<c><f>F2*2</f></c>";

// A sheet row: number and title as given, ISSN and frequency fixed, then price, last year's
// and this year's copies.
QByteArray sheetRow(const QString &no, const QString &title, const QByteArray &price, const QByteArray &old,
    const QByteArray &copies)
{
    return "<row>" + textCell(no) + textCell(title) + textCell(QStringLiteral("1000-0001"))
        + textCell(QStringLiteral("月刊")) + price + old + copies + "</row>";
}
QByteArray sheetRow(const char *no, const QByteArray &copies)
{
    return sheetRow(QString::fromUtf8(no), QStringLiteral("刊") + QString::fromUtf8(no), numberCell("12"),
        numberCell("3"), copies);
}

QByteArray captionRow()
{
    QByteArray row = "<row>";
    for (const QString &caption : LIB_DeptSheetCaptions())
        row += textCell(caption);
    return row + "</row>";
}

// A workbook of one sheet, captions first, with the styles of the cells above.
QString writeCraftedSheet(const QString &path, const crafted::ZipPart &sheet)
{
    using namespace crafted;
    const QByteArray styles = "<styleSheet xmlns=\"" + kMain
        + "\"><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    return writeFile(path,
        package({ part(kWorkbookPart, workbookXml()), part(kRelationshipsPart, relationshipsXml()),
            part(kStylesPart, styles), sheet }));
}
QString writeCraftedSheet(const QString &path, const QByteArray &rows)
{
    return writeCraftedSheet(
        path, crafted::part(crafted::kSheetPart, crafted::sheetXml(captionRow() + rows)));
}
// A sheet of `rows` alike rows below its captions.
QString writeLongSheet(const QString &path, int rows)
{
    using namespace crafted;
    const QByteArray head = "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + captionRow();
    return writeCraftedSheet(path,
        repeatedPart(kSheetPart, head, sheetRow("A1", numberCell("1")), rows, "</sheetData></worksheet>"));
}

// Places L1 东区阅览室, L2 西区阅览室 and L3, named like L1; order catalogues 202501 and 202601
// of 邮局发行.
class DeptSheetIn : public CatalogueDb
{
protected:
    void SetUp() override
    {
        CatalogueDb::SetUp();
        g_strSysPath[5] = tmp.path() + u'/';
        const char *places[][2] = { { "L1", "东区阅览室" }, { "L2", "西区阅览室" }, { "L3", "东区阅览室" } };
        for (int i = 0; i < 3; ++i) {
            exec(QStringLiteral("insert into location_lst (location, location_name) values ('%1', '%2')")
                     .arg(QString::fromUtf8(places[i][0]), QString::fromUtf8(places[i][1])));
            exec(
                QStringLiteral("insert into location_sort (location, oper_type, sequence) values ('%1', '4', "
                               "'00%2')")
                    .arg(QString::fromUtf8(places[i][0]))
                    .arg(i + 1));
        }
        for (const char *batch : { "202501", "202601" })
            exec(QStringLiteral(
                "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', "
                "'%1', '0')")
                     .arg(QString::fromLatin1(batch)));
        // the places' names as the windows show them
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
    }
    void TearDown() override
    {
        w.reset();
        CatalogueDb::TearDown();
    }

public:
    frmCataDepartIn *open()
    {
        w = std::make_unique<frmCataDepartIn>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        settle();
        EXPECT_TRUE(pickComboEntry(w->cmbPubl, QStringLiteral("邮局发行")));
        return w.get();
    }
    // A sheet as the export writes it, this year's copies filled in.
    QString sheet(const QString &name, const QList<QStringList> &rows)
    {
        const QString path = data.filePath(name);
        EXPECT_EQ(strWriteDeptSheet(path, rows), QString());
        return path;
    }
    // Chooses the file through the dialog; the texts of the boxes shown.
    QStringList browse(const QString &path)
    {
        MessageBoxAnswerer boxes;
        whenShown<QFileDialog>([path](QFileDialog *) {
            typeText(path);
            pressKey(Qt::Key_Return);
        });
        clickWidget(w->cmdBrowse);
        return boxes.texts();
    }
    QStringList importSheet()
    {
        MessageBoxAnswerer boxes;
        clickWidget(w->cmdImport);
        return boxes.texts();
    }
    static void choose(QRadioButton *option)
    {
        QStyleOptionButton style;
        style.initFrom(option);
        const QRect indicator
            = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option);
        QTest::mouseClick(option, Qt::LeftButton, {}, indicator.center());
        settle();
        ASSERT_TRUE(option->isChecked());
    }
    QStringList preview() const
    {
        QStringList out;
        for (int r = 1; r <= w->spdPreview->maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 7; ++c)
                cells << w->spdPreview->text(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList overview() const
    {
        QStringList out;
        for (int r = 1; r <= w->spdTotal->maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 8; ++c)
                cells << w->spdTotal->text(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList stored(const QString &where = QString())
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(
                      QStringLiteral("select peri_ord_year, location, asord_no, m_title, m_isbn, publ_freq, "
                                     "peri_year_price, old_qty, new_qty from m_peri_asord_dept ")
                          + where + QStringLiteral(" order by peri_ord_year, location, asord_no"),
                      r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c)
                cells << r.text(c, i);
            out << cells.join(u'|');
        }
        return out;
    }
    QString logPath() const
    {
        return LIB_RunLogPath(QString::fromLatin1(kOrdDepartmentLog), QDate::currentDate());
    }
    QStringList logLines() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QString::fromLocal8Bit(line.trimmed()).mid(21); // after "yyyy-mm-dd hh:mm:ss: "
        return out;
    }
    QString errorReport() const
    {
        return QStringLiteral("转入中出现了错误！参考 ") + tmp.path() + QStringLiteral("/OrdDepartment_")
            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log 日志文件");
    }

    QTemporaryDir data, tmp;
    std::unique_ptr<frmCataDepartIn> w;
};

QStringList row(const char *no, const char *price, const char *copies)
{
    return { QString::fromUtf8(no), QStringLiteral("刊") + QString::fromUtf8(no), QStringLiteral("1000-0001"),
        QStringLiteral("月刊"), QString::fromUtf8(price), QStringLiteral("3"), QString::fromUtf8(copies) };
}

// Rows of a filled sheet: copies empty, 0 and below 1 are not stored; halves go to the even
// whole number; prices are read up to the first character that cannot go on.
const QList<QStringList> kFilled = { row("a01", "36.50", "2"), row("A02", "10", "0"), row("A03", "10", ""),
    row("A04", "1,200", "2.5"), row("A05", "8 元", "3.5"), row("A06", "10", "0.4"), row("A07", "10", "-1") };

// What the import of kFilled says: three rows stored, four without copies.
const QString kFilledCounts = QStringLiteral("转入 3 行，跳过 4 行（今年份数小于 1 的 4 行，有错的 0 行）。");

TEST_F(DeptSheetIn, OpensOnTheFirstBatchWithEmptyGrids)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("院系征订数据导入"));
    EXPECT_EQ(w->sstBack->tabText(0), QStringLiteral("分配地数据"));
    EXPECT_EQ(w->sstBack->tabText(1), QStringLiteral("汇总数据"));
    EXPECT_EQ(w->cmbYear->count(), 2);
    EXPECT_TRUE(w->optLoca[0]->isChecked());
    EXPECT_FALSE(w->cmbLoca->isEnabled());
    EXPECT_EQ(w->spdPreview->maxRows(), 0);
    EXPECT_EQ(w->spdTotal->maxRows(), 0);
}

TEST_F(DeptSheetIn, FilledSheetIsPreviewedAndItsRowsWithCopiesStored)
{
    open();
    EXPECT_TRUE(browse(sheet(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"), kFilled)).isEmpty());
    ASSERT_EQ(w->spdPreview->maxRows(), 7);
    EXPECT_EQ(preview().value(2), QStringLiteral("A03|刊A03|1000-0001|月刊|10|3|0"))
        << "an empty cell reads 0";
    EXPECT_EQ(importSheet(), QStringList { QStringLiteral("转入完成！") + kFilledCounts });
    EXPECT_EQ(stored(),
        (QStringList { "202501|L1|A01|刊a01|1000-0001|月刊|36.5|3|2",
            "202501|L1|A04|刊A04|1000-0001|月刊|1|3|2", "202501|L1|A05|刊A05|1000-0001|月刊|8|3|4" }));
    EXPECT_EQ(w->strPublCode, QStringLiteral("P1"));
    EXPECT_EQ(w->strYear, QStringLiteral("202501"));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from log_detl where log_type='50012'")), 1);
}

TEST_F(DeptSheetIn, RepeatedImportStoresNothingAndLogsEveryRowWithCopies)
{
    open();
    browse(sheet(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"), kFilled));
    EXPECT_EQ(importSheet(), QStringList { QStringLiteral("转入完成！") + kFilledCounts });
    const QStringList first = stored();
    EXPECT_EQ(importSheet(),
        QStringList { errorReport()
            + QStringLiteral("\n转入 0 行，跳过 7 行（今年份数小于 1 的 4 行，有错的 3 行）。") });
    EXPECT_EQ(stored(), first);
    // the number as the sheet gives it, not upper-cased; the row as the sheet counts it
    EXPECT_EQ(logLines(),
        (QStringList { "转入有错：【a01】 已有该记录！（工作表第 2 行）",
            "转入有错：【A04】 已有该记录！（工作表第 5 行）",
            "转入有错：【A05】 已有该记录！（工作表第 6 行）" }));
}

TEST_F(DeptSheetIn, ARefusedCommitStoresNoRowOfTheSheetAndSaysSo)
{
    open();
    browse(sheet(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"), kFilled));
    ASSERT_TRUE(refuseCommitsWriting(QStringLiteral("m_peri_asord_dept")));
    const QStringList boxes = importSheet();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(boxes.first().contains(QStringLiteral("转入完成"))) << boxes.first().toStdString();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(logLines().isEmpty()) << "no row was refused by itself";
    EXPECT_EQ(count(QStringLiteral("select count(*) from log_detl where log_type='50012'")), 0);
}

TEST_F(DeptSheetIn, RowsGoUnderTheBatchOfTheListsAndThePlaceOfTheFileName)
{
    open();
    ASSERT_TRUE(pickComboEntry(w->cmbYear, QStringLiteral("202601")));
    // a dotted folder and a place name with "_" and "." leave the code after the last "_"
    QDir(data.path()).mkdir(QStringLiteral("回收.2025"));
    const QString path
        = sheet(QStringLiteral("回收.2025/邮局发行_202501_西区_阅.览室_L2.xlsx"), { row("B1", "5", "1") });
    browse(path);
    EXPECT_EQ(importSheet(), QStringList { QStringLiteral("转入完成！转入 1 行，跳过 0 行。") });
    EXPECT_EQ(stored(), QStringList { "202601|L2|B1|刊B1|1000-0001|月刊|5|3|1" });
}

const QString kNothingImported = QStringLiteral("转入完成！转入 0 行，跳过 0 行。");

// Every cell that gives no number, or one its column cannot hold, refuses its row with the
// cause and the row's number in the run log, alike on both engines; so do a row without a
// subscription number, a title longer than its column and a real duplicate. The rows around
// them are stored, and the report says how many rows went in and how many did not.
TEST_F(DeptSheetIn, RefusedRowsAreLoggedWithTheirRowAndCause)
{
    open();
    const QByteArray rows = sheetRow("A1", dateCell("3")) + sheetRow("A2", dateCell("45000"))
        + sheetRow("A3", errorCell("#DIV/0!")) + sheetRow("A4", kFormulaWithoutResult)
        + sheetRow("A5", textCell(QStringLiteral("三"))) + sheetRow("A6", numberCell("-1"))
        + sheetRow("ZZ-404", numberCell("2")) // a number no catalogue knows
        + sheetRow(QStringLiteral("A7"), QStringLiteral("刊").repeated(250), numberCell("12"),
            numberCell("3"), numberCell("1"))
        + sheetRow(QString(), QStringLiteral("无号"), numberCell("12"), numberCell("3"), numberCell("2"))
        + sheetRow(
            QStringLiteral("A8"), QStringLiteral("刊"), errorCell("#N/A"), numberCell("3"), numberCell("1"))
        + sheetRow(
            QStringLiteral("A9"), QStringLiteral("刊"), dateCell("45000"), numberCell("3"), numberCell("1"))
        + sheetRow(QStringLiteral("A10"), QStringLiteral("刊"), numberCell("10000000000"), numberCell("3"),
            numberCell("1"))
        + sheetRow(QStringLiteral("A11"), QStringLiteral("刊"), numberCell("12"),
            textCell(QStringLiteral("三")), numberCell("1"))
        + sheetRow("A12", numberCell("40000"))
        + sheetRow(QStringLiteral("A13"), QStringLiteral("刊A13"), numberCell("36.5"), numberCell("3"),
            numberCell("2"))
        + sheetRow("a13", numberCell("1"));
    browse(writeCraftedSheet(data.filePath(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx")), rows));
    ASSERT_EQ(w->spdPreview->maxRows(), 16);
    // the preview shows what the sheet shows
    EXPECT_EQ(preview().value(0), QStringLiteral("A1|刊A1|1000-0001|月刊|12|3|1900-01-02"));
    EXPECT_EQ(preview().value(3), QStringLiteral("A4|刊A4|1000-0001|月刊|12|3|")) << "no result, not 0";
    EXPECT_EQ(importSheet(),
        QStringList { errorReport()
            + QStringLiteral("\n转入 2 行，跳过 14 行（今年份数小于 1 的 1 行，有错的 13 行）。") });
    EXPECT_EQ(stored(),
        (QStringList { "202501|L1|A13|刊A13|1000-0001|月刊|36.5|3|2",
            "202501|L1|ZZ-404|刊ZZ-404|1000-0001|月刊|12|3|2" }));
    EXPECT_EQ(logLines().join(u'\n'),
        QStringList({ "转入有错：【A1】 今年份数“1900-01-02”是日期，不是数字！（工作表第 2 行）",
                        "转入有错：【A2】 今年份数“2023-03-15”是日期，不是数字！（工作表第 3 行）",
                        "转入有错：【A3】 今年份数是错误值“#DIV/0!”！（工作表第 4 行）",
                        "转入有错：【A4】 今年份数是公式，文件中没有它的计算结果！（工作表第 5 行）",
                        "转入有错：【A5】 今年份数“三”不是数字！（工作表第 6 行）",
                        "转入有错：【A7】 刊名有 250 个字符，超过了 200 个字符的长度！（工作表第 9 行）",
                        "转入有错：【】 没有征订号！（工作表第 10 行）",
                        "转入有错：【A8】 年价是错误值“#N/A”！（工作表第 11 行）",
                        "转入有错：【A9】 年价“2023-03-15”是日期，不是数字！（工作表第 12 行）",
                        "转入有错：【A10】 年价“10000000000”超出范围！（工作表第 13 行）",
                        "转入有错：【A11】 往年份数“三”不是数字！（工作表第 14 行）",
                        "转入有错：【A12】 今年份数“40000”超出范围！（工作表第 15 行）",
                        "转入有错：【a13】 已有该记录！（工作表第 17 行）" })
            .join(u'\n'));
}

// Rows of a sheet numbered N0000.., two copies each, read as the sheet reader gives them.
QList<DeptSheetRow> numberedRows(int n)
{
    QList<DeptSheetRow> rows;
    for (int i = 0; i < n; ++i) {
        const QString no = QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'));
        rows.append({ row(qPrintable(no), "12", "2"), {} });
    }
    return rows;
}

// A sheet's rows go in by blocks: a hundred times the rows cost a few statements more, not
// one or more a row.
TEST_F(DeptSheetIn, TheStatementsOfAnImportDoNotGrowWithItsRows)
{
    const auto calls = [](const QString &place, int rows) {
        const QList<DeptSheetRow> sheet = numberedRows(rows);
        const qint64 before = g_objOraDB->engineCalls();
        const DeptImportResult r = LIB_ImportDeptRows(QStringLiteral("P1"), QStringLiteral("202501"), place, sheet);
        EXPECT_FALSE(r.failed) << g_strErrDesc.toStdString();
        EXPECT_EQ(r.stored, rows);
        EXPECT_EQ(r.logged, 0);
        return g_objOraDB->engineCalls() - before;
    };
    const qint64 few = calls(QStringLiteral("L1"), 30);
    const qint64 many = calls(QStringLiteral("L2"), 3000);
    EXPECT_LT(many - few, 30) << few << " statements for 30 rows, " << many << " for 3000";
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_asord_dept where location='L2' and new_qty=2")),
        3000);
}

// A duplicate in a later block of a long sheet refuses its own row alone: every other row of
// its block and of the others is stored, and the log names the duplicate's sheet row.
TEST_F(DeptSheetIn, ADuplicateInALongSheetIsTheOnlyRowRefused)
{
    QList<DeptSheetRow> sheet = numberedRows(2500);
    sheet[2000].cells[kDeptNo] = QStringLiteral("n0010"); // stored upper-cased: N0010 again
    const DeptImportResult r
        = LIB_ImportDeptRows(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("L1"), sheet);
    EXPECT_FALSE(r.failed) << g_strErrDesc.toStdString();
    EXPECT_EQ(r.stored, 2499);
    EXPECT_EQ(r.logged, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_asord_dept where location='L1'")), 2499);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_asord_dept where asord_no in ('N1999', 'N2001', "
                                   "'N2499')")),
        3);
    EXPECT_EQ(logLines(), QStringList { "转入有错：【n0010】 已有该记录！（工作表第 2002 行）" });
}

// A copies cell the file holds as a date, retyped in the preview, is the number typed.
TEST_F(DeptSheetIn, ACopiesCellRetypedInThePreviewIsTakenAsTyped)
{
    open();
    browse(writeCraftedSheet(data.filePath(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx")),
        sheetRow("A1", dateCell("3")) + sheetRow("A2", dateCell("4"))));
    ASSERT_EQ(w->spdPreview->maxRows(), 2);
    // back in the window from the file dialog
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    clickCell(w->spdPreview, 7, 1);
    retype(QStringLiteral("3"));
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(importSheet(),
        QStringList { errorReport()
            + QStringLiteral("\n转入 1 行，跳过 1 行（今年份数小于 1 的 0 行，有错的 1 行）。") });
    EXPECT_EQ(stored(), QStringList { "202501|L1|A1|刊A1|1000-0001|月刊|12|3|3" });
    EXPECT_EQ(logLines(),
        QStringList { "转入有错：【A2】 今年份数“1900-01-03”是日期，不是数字！（工作表第 3 行）" });
}

// A sheet longer than a department's sheet may be is refused with its count before any row
// is shown.
TEST_F(DeptSheetIn, ASheetPastTheRowLimitIsRefusedWithItsCount)
{
    open();
    const QString path = writeLongSheet(
        data.filePath(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx")), int(kDeptSheetMaxRows) + 1);
    EXPECT_EQ(browse(path),
        QStringList {
            QStringLiteral("工作表有 65536 行数据，超过了院系征订表最多 65535 行的限度，不能转入！") });
    EXPECT_EQ(w->spdPreview->maxRows(), 0);
    EXPECT_EQ(w->fileName(), path);
}

struct RefusedFile
{
    const char *name;
    std::function<QString(DeptSheetIn &)> make; // the file's path
    QStringList browseBoxes; // shown by the choice
    QStringList importBoxes; // shown by the import after it
};

class DeptSheetInRefusals : public DeptSheetIn, public ::testing::WithParamInterface<RefusedFile>
{
};

TEST_P(DeptSheetInRefusals, StoreNothing)
{
    const RefusedFile &c = GetParam();
    open();
    const QString path = c.make(*this);
    EXPECT_EQ(browse(path), c.browseBoxes);
    EXPECT_EQ(w->fileName(), path) << "the path of the failed file stays";
    EXPECT_EQ(importSheet(), c.importBoxes);
    EXPECT_TRUE(stored().isEmpty()) << stored().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, DeptSheetInRefusals,
    ::testing::Values(RefusedFile { "SixColumns",
                          [](DeptSheetIn &t) {
                              const QString path
                                  = t.data.filePath(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"));
                              tableexport::ExportTable six { LIB_DeptSheetCaptions().mid(0, 6),
                                  { row("A1", "1", "2").mid(0, 6) } };
                              EXPECT_EQ(tableexport::writeXlsx(path, {}, six), QString());
                              return path;
                          },
                          { QStringLiteral("打开文件出错！") }, { kNothingImported } },
        RefusedFile { "NotAWorkbook",
            [](DeptSheetIn &t) {
                const QString path = t.data.filePath(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"));
                QFile f(path);
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("征订号,刊名\n");
                return path;
            },
            { QStringLiteral("打开文件出错！") }, { kNothingImported } },
        RefusedFile { "CaptionsOnly",
            [](DeptSheetIn &t) { return t.sheet(QStringLiteral("邮局发行_202501_东区阅览室_L1.xlsx"), {}); },
            { QStringLiteral("没有数据！") }, { kNothingImported } },
        RefusedFile { "RenamedToNoPlace",
            [](DeptSheetIn &t) {
                return t.sheet(QStringLiteral("邮局发行_202501_东区阅览室_LX.xlsx"), { row("A1", "1", "2") });
            },
            {},
            { QStringLiteral(
                "文件 邮局发行_202501_东区阅览室_LX.xlsx 的名称没有以分配地代码结尾，不能转入！") } }),
    [](const ::testing::TestParamInfo<RefusedFile> &info) { return std::string(info.param.name); });

// Rows of L1, L2 and L3 (named like L1) in 202501; the same keys in 202601 hold 9 copies.
class DeptOverview : public DeptSheetIn
{
protected:
    void SetUp() override
    {
        DeptSheetIn::SetUp();
        const char *rows[]
            = { "'202501', 'L1', 'A1', 2", "'202501', 'L2', 'A1', 3", "'202501', 'L3', 'A1', 4",
                  "'202501', 'L1', 'A2', 5", "'202601', 'L1', 'A1', 9", "'202601', 'L3', 'A1', 9" };
        for (const char *r : rows)
            exec(QStringLiteral(
                "insert into m_peri_asord_dept (publ_code, peri_ord_year, location, asord_no, "
                "m_title, m_isbn, publ_freq, peri_year_price, old_qty, new_qty) values ('P1', %1, "
                "'刊', '1000-0001', '月刊', 12, 1, %2)")
                     .arg(QString::fromUtf8(r).section(u',', 0, 2), QString::fromUtf8(r).section(u',', 3)));
        open();
        w->sstBack->setCurrentIndex(1);
        settle();
    }
    void typeCopies(int row, const char *copies)
    {
        clickCell(w->spdTotal, frmCataDepartIn::kTotalNew, row);
        retype(QString::fromUtf8(copies));
        pressKey(Qt::Key_Return);
        settle();
    }
};

TEST_F(DeptOverview, AllPlacesShowEachTitleOnceAndOnePlaceHidesThePlaceColumn)
{
    clickWidget(w->cmdView);
    EXPECT_EQ(overview(),
        (QStringList { "A1|刊|1000-0001|月刊|12|东区阅览室|1|2", "|||||西区阅览室|1|3", "|||||东区阅览室|1|4",
            "A2|刊|1000-0001|月刊|12|东区阅览室|1|5" }));
    EXPECT_FALSE(w->spdTotal->colHidden(frmCataDepartIn::kTotalPlace));
    choose(w->optLoca[1]);
    ASSERT_TRUE(pickComboEntry(w->cmbLoca, QStringLiteral("西区阅览室")));
    clickWidget(w->cmdView);
    EXPECT_EQ(overview(), QStringList { "A1|刊|1000-0001|月刊|12|西区阅览室|1|3" });
    EXPECT_TRUE(w->spdTotal->colHidden(frmCataDepartIn::kTotalPlace));
}

// The batch list changed after the view: the save writes the rows shown into the batch shown,
// each into its own place even where two places have one name.
TEST_F(DeptOverview, SaveWritesTheViewedBatchAndEachRowsOwnPlace)
{
    clickWidget(w->cmdView);
    typeCopies(3, "7"); // L3's row, named like L1's
    EXPECT_TRUE(w->changed());
    EXPECT_EQ(w->spdTotal->foreColor(1, 3), QColor(255, 0, 0));
    typeCopies(2, "0"); // keeps what L2 had
    ASSERT_TRUE(pickComboEntry(w->cmbYear, QStringLiteral("202601")));
    MessageBoxAnswerer boxes;
    clickWidget(w->cmdSave);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("保存成功！") });
    EXPECT_EQ(stored(QStringLiteral("where 1=1")).join(u'\n'),
        QStringList({ "202501|L1|A1|刊|1000-0001|月刊|12|1|2", "202501|L1|A2|刊|1000-0001|月刊|12|1|5",
                        "202501|L2|A1|刊|1000-0001|月刊|12|1|3", "202501|L3|A1|刊|1000-0001|月刊|12|1|7",
                        "202601|L1|A1|刊|1000-0001|月刊|12|1|9", "202601|L3|A1|刊|1000-0001|月刊|12|1|9" })
            .join(u'\n'));
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->spdTotal->foreColor(1, 3), QColor(Qt::black));
}

struct GoneCase
{
    const char *name;
    const char *deleted; // what another station deletes of 202501 before the save
    QStringList boxes;
    QStringList overview; // the overview after the save
};

class DeptSaveGone : public DeptOverview, public ::testing::WithParamInterface<GoneCase>
{
};

// Rows that another station deleted before the save take no copies: the box names them, the
// overview is read again, and the rows still there are saved.
TEST_P(DeptSaveGone, SaysWhichRowsAreGoneAndReloads)
{
    const GoneCase &c = GetParam();
    for (const char *no : { "A3", "A4", "A5", "A6" })
        exec(QStringLiteral("insert into m_peri_asord_dept (publ_code, peri_ord_year, location, asord_no, "
                            "m_title, m_isbn, publ_freq, peri_year_price, old_qty, new_qty) values ('P1', "
                            "'202501', 'L2', '%1', '刊', '1000-0001', '月刊', 12, 1, 1)")
                 .arg(QString::fromLatin1(no)));
    clickWidget(w->cmdView);
    typeCopies(1, "8"); // L1's A1
    typeCopies(2, "7"); // L2's A1
    std::unique_ptr<platform::Database> other = openOtherSession();
    ASSERT_TRUE(other);
    ASSERT_TRUE(
        other->execute(QStringLiteral("delete from m_peri_asord_dept where peri_ord_year='202501' and ")
            + QString::fromUtf8(c.deleted)))
        << other->lastError().toStdString();
    MessageBoxAnswerer boxes;
    clickWidget(w->cmdSave);
    EXPECT_EQ(boxes.texts(), c.boxes);
    EXPECT_EQ(overview(), c.overview);
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->spdTotal->foreColor(1, 1), QColor(Qt::black));
}

INSTANTIATE_TEST_SUITE_P(Deleted, DeptSaveGone,
    ::testing::Values(
        GoneCase { "OneRow", "location='L2' and asord_no='A1'",
            { QStringLiteral("以下记录已不存在（可能已被删除或重新转入），今年份数没有保存：第 2 行 "
                             "征订号 A1（西区阅览室）。汇总数据已重新读出。") },
            { "A1|刊|1000-0001|月刊|12|东区阅览室|1|8", "|||||东区阅览室|1|4",
                "A2|刊|1000-0001|月刊|12|东区阅览室|1|5", "A3|刊|1000-0001|月刊|12|西区阅览室|1|1",
                "A4|刊|1000-0001|月刊|12|西区阅览室|1|1", "A5|刊|1000-0001|月刊|12|西区阅览室|1|1",
                "A6|刊|1000-0001|月刊|12|西区阅览室|1|1" } },
        GoneCase { "TwoPlaces", "location in ('L2', 'L3')",
            { QStringLiteral(
                "以下记录已不存在（可能已被删除或重新转入），今年份数没有保存：第 2 行 征订号 "
                "A1（西区阅览室）、第 3 行 征订号 A1（东区阅览室）、第 5 行 征订号 A3（西区阅览室）、第 6 行 "
                "征订号 A4（西区阅览室）、第 7 行 征订号 A5（西区阅览室） 等 6 行。汇总数据已重新读出。") },
            { "A1|刊|1000-0001|月刊|12|东区阅览室|1|8", "A2|刊|1000-0001|月刊|12|东区阅览室|1|5" } }),
    [](const ::testing::TestParamInfo<GoneCase> &info) { return std::string(info.param.name); });

// The print of one place: its rows in the print table, its name in the heading.
TEST_F(DeptOverview, PrintOfOnePlaceListsItsRowsUnderItsName)
{
    choose(w->optLoca[1]);
    ASSERT_TRUE(pickComboEntry(w->cmbLoca, QStringLiteral("西区阅览室")));
    clickWidget(w->cmdView);
    QString heading;
    QTimer::singleShot(0, [&heading] {
        auto *d = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!d)
            return;
        heading = d->lblInfo(3)->text() + u'|' + d->lblInfo(1)->text() + u'|' + d->lblInfo(2)->text();
        d->reject();
    });
    clickWidget(w->cmdPrint);
    EXPECT_EQ(heading, QStringLiteral("分配地：西区阅览室|发行商：邮局发行|征订目录：202501"));
    ASSERT_EQ(g_lngPrintRows, 1);
    QStringList cells;
    for (int c = 1; c <= 8; ++c)
        cells << g_varPrintData.text(c, 0) + u'=' + g_varPrintData.text(c, 1);
    EXPECT_EQ(cells,
        (QStringList { "分配地=西区阅览室", "征订号=A1", "题名=刊", "ISSN=1000-0001", "出版频率=月刊",
            "年价=12", "往年份数=1", "今年份数=3" }));
}

TEST_F(DeptOverview, HandOverWithUnsavedCopiesAsksFirst)
{
    clickWidget(w->cmdView);
    typeCopies(1, "6");
    MessageBoxAnswerer boxes;
    boxes.answerWith(platform::MsgButton::No);
    clickWidget(w->cmdImportAll);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("数据未保存，继续转入？"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(w->changed());
    EXPECT_EQ(w->findChild<QDialog *>(QStringLiteral("frmCataDepartInSetting")), nullptr)
        << "no setting dialog";
}

struct DeleteCase
{
    const char *name;
    bool onePlace;
    platform::MsgButton answer;
    QStringList left; // location:asord_no of 202501
};

class DeptDelete : public DeptOverview, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeptDelete, RemovesTheChosenRowsOfTheBatch)
{
    const DeleteCase &c = GetParam();
    if (c.onePlace) {
        choose(w->optLoca[1]);
        ASSERT_TRUE(pickComboEntry(w->cmbLoca, QStringLiteral("西区阅览室")));
    }
    MessageBoxAnswerer boxes;
    boxes.answerWith(c.answer);
    clickWidget(w->cmdDelete);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("删除导入的数据？"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("提示"));
    QStringList left;
    for (const QString &r : stored(QStringLiteral("where peri_ord_year='202501'")))
        left << r.section(u'|', 1, 1) + u':' + r.section(u'|', 2, 2);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(stored(QStringLiteral("where peri_ord_year='202601'")).size(), 2) << "another batch stays";
}

INSTANTIATE_TEST_SUITE_P(Choices, DeptDelete,
    ::testing::Values(
        DeleteCase { "No", false, platform::MsgButton::No, { "L1:A1", "L1:A2", "L2:A1", "L3:A1" } },
        DeleteCase { "AllPlaces", false, platform::MsgButton::Yes, {} },
        DeleteCase { "OnePlace", true, platform::MsgButton::Yes, { "L1:A1", "L1:A2", "L3:A1" } }),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

// A sheet of as many rows as the limit is read whole; one row more is refused before any
// row is read, its count in the message.
TEST(DeptSheetRows, ASheetIsReadUpToTheRowLimit)
{
    QTemporaryDir dir;
    for (const qint64 rows : { kDeptSheetMaxRows, kDeptSheetMaxRows + 1 }) {
        SCOPED_TRACE(rows);
        QString error;
        auto reader = TableReader::open(
            writeLongSheet(dir.filePath(QStringLiteral("long_L1.xlsx")), int(rows)), &error);
        ASSERT_TRUE(reader) << error.toStdString();
        QList<DeptSheetRow> read;
        const DeptSheetRead result = readDeptSheet(*reader, 0, read, &error);
        if (rows <= kDeptSheetMaxRows) {
            EXPECT_EQ(result, DeptSheetRead::Read) << error.toStdString();
            ASSERT_EQ(read.size(), rows);
            EXPECT_EQ(read.last().cells, (QStringList { "A1", "刊A1", "1000-0001", "月刊", "12", "3", "1" }));
        } else {
            EXPECT_EQ(result, DeptSheetRead::TooManyRows);
            EXPECT_TRUE(read.isEmpty());
            EXPECT_EQ(error,
                QStringLiteral("工作表有 65536 行数据，超过了院系征订表最多 65535 行的限度，不能转入！"));
        }
    }
}

// What each kind of cell of a number column gives: its number, or why it gives none.
TEST(DeptCopies, CellsOfNumberColumnsGiveTheirNumberOrWhyNot)
{
    using Kind = tablecells::CellKind;
    const struct
    {
        const char *text;
        Kind kind;
        const char *refusal; // empty: the cell gives a number
    } cases[] = {
        { "2", Kind::Plain, "" },
        { " 1 2", Kind::Plain, "" },
        { "8 元", Kind::Plain, "" },
        { "-1", Kind::Plain, "" },
        { ".5", Kind::Plain, "" },
        { "", Kind::Plain, "" },
        { "三", Kind::Plain, "今年份数“三”不是数字！" },
        { "份数2", Kind::Plain, "今年份数“份数2”不是数字！" },
        { "#DIV/0!", Kind::Plain, "今年份数“#DIV/0!”不是数字！" },
        { "1900-01-02", Kind::Date, "今年份数“1900-01-02”是日期，不是数字！" },
        { "#N/A", Kind::Error, "今年份数是错误值“#N/A”！" },
        { "", Kind::NoResult, "今年份数是公式，文件中没有它的计算结果！" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strDeptNumberRefusal(QStringLiteral("今年份数"), QString::fromUtf8(c.text), c.kind),
            QString::fromUtf8(c.refusal))
            << c.text;
}

TEST(DeptCopies, CellsAreReadAsTheNumberTheyStartWith)
{
    const struct
    {
        const char *text;
        double number;
        bool inRange;
        int copies;
    } cases[] = {
        { "2", 2, true, 2 },
        { "2.5", 2.5, true, 2 },
        { "3.5", 3.5, true, 4 },
        { "0.4", 0.4, true, 0 },
        { " 1 2", 12, true, 12 },
        { "1,200", 1, true, 1 },
        { "36.50", 36.5, true, 36 },
        { "abc", 0, true, 0 },
        { "", 0, true, 0 },
        { "-1", -1, true, -1 },
        { "1e2", 100, true, 100 },
        { "1e", 1, true, 1 },
        { "40000", 40000, false, 0 },
        { "1.2.3", 1.2, true, 1 },
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(dblDeptCellNumber(QString::fromUtf8(c.text)), c.number) << c.text;
        int copies = 0;
        EXPECT_EQ(blnDeptCopies(QString::fromUtf8(c.text), copies), c.inRange) << c.text;
        if (c.inRange) {
            EXPECT_EQ(copies, c.copies) << c.text;
        }
    }
}

TEST(DeptPlaceCode, IsTheTextAfterTheLastUnderscoreOfTheFileName)
{
    const char *cases[][2] = { { "/d/邮局发行_202501_东区_L1.xlsx", "L1" },
        { "/d/a.b/邮局_202501_x_L2.xls", "L2" }, { "/d/x_y/noplace.xlsx", "" },
        { "/d/中图.公司_202501_阅.览室_L3.xlsx", "L3" }, { "/d/p_L4", "L4" } };
    for (const auto &c : cases)
        EXPECT_EQ(strDeptPlaceCode(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

} // namespace
