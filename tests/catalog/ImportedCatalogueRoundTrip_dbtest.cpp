// A distributor's yearly catalogue taken through the client as a librarian takes it: a
// format made in the format editor from the distributor's workbook, the workbook imported
// through it, an entry opened in the catalogue window and saved as it came; then the
// distributor's CN MARC serial file imported. What comes in is right the first time:
// carrier, currency and prices.

#include "CatalogueWindow.h"

#include "foundation/Messages.h"
#include "import/FormatDetailGrid.h"
#include "import/ImportRun.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTrans.h"
#include "import/frmCataMarcTransFormat.h"
#include "platform/TableExport.h"
#include "support/TestData.h"

#include <QFileDialog>
#include <QInputDialog>

namespace {

using namespace catalogtest;

// Runs the steps once a modal dialog of type T is up and has taken the focus.
template <typename T> void whenDialogShown(std::function<void(T *)> steps)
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
            d->reject(); // never leave the test waiting on the dialog
    });
}

class ImportedCatalogueRoundTrip : public CatalogueWindowTest
{
protected:
    // Once the modal dialog of type T is up: types the path into it and Enter.
    template <typename T> static void typePathWhenShown(const QString &path)
    {
        whenDialogShown<T>([path](T *) {
            typeText(path);
            pressKey(Qt::Key_Return);
        });
    }
    static void bringUp(QWidget *window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // A cell of the format grid typed over, as in the editor: click, the text, Enter.
    static void typeCell(SpdGrid *grid, int col, int row, const QString &text)
    {
        ::clickCell(grid, col, row);
        typeText(text);
        pressKey(Qt::Key_Return);
    }
    // The entry-value list of a row opened with F2 and moved down steps entries.
    static void pickEntryValue(SpdGrid *grid, int row, int steps)
    {
        ::clickCell(grid, kFmtEntryValue, row);
        pressKey(Qt::Key_F2);
        for (int i = 0; i < steps; ++i)
            pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    }
    // The import target dialog answered once it is up: the year batch, the deadline, OK.
    static void answerTarget(const QString &batch, bool *shown)
    {
        QTimer::singleShot(0, [batch, shown] {
            auto *d = qobject_cast<frmCataMarcAutoInImple *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d)) {
                d->reject();
                return;
            }
            *shown = true;
            clickOn(d->txtAsordCataNo());
            typeText(batch);
            pressKey(Qt::Key_Tab);
            typeText(QStringLiteral("2024-11-30"));
            clickOn(d->cmdOk());
            if (d->isVisible())
                clickOn(d->cmdCancel());
        });
    }
    static QStringList rowsOf(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        QStringList rows;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c) {
                // a number as both engines give it: 12.50 and 12.5 alike
                const QString t = r.text(c, i);
                bool number = false;
                const double d = t.toDouble(&number);
                cells << (number && t.contains(u'.') ? QString::number(d) : t);
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

    platform::MessageBoxAnswerer boxes;
};

TEST_F(ImportedCatalogueRoundTrip, ADistributorsWorkbookAndMarcFileComeInRightTheFirstTime)
{
    // the distributor's workbook: 300 titles, prices written as distributors write them
    const QString frequencies[]
        = { QStringLiteral("月刊"), QStringLiteral("双月刊"), QStringLiteral("季刊") };
    const QString prices[]
        = { QStringLiteral("￥12.50"), QStringLiteral("12.50元"), QStringLiteral("RMB 12") };
    constexpr int kWordless = 151; // the row whose price is written in words
    tableexport::ExportTable table { { "征订号", "刊名", "刊期", "单价" }, {} };
    for (int r = 1; r <= 300; ++r)
        table.rows.append({ QStringLiteral("3-%1").arg(r, 3, 10, QLatin1Char('0')),
            QStringLiteral("中国期刊第%1种").arg(r), frequencies[(r - 1) % 3],
            r == kWordless ? QStringLiteral("约十五元") : prices[(r - 1) % 3] });
    const QString book = folder.filePath(QStringLiteral("目录2025.xlsx"));
    ASSERT_EQ(tableexport::writeXlsx(book, {}, table), QString());

    // the format, made from the workbook in the format editor
    QPointer<frmCataMarcTransFormat> editor = new frmCataMarcTransFormat;
    editor->show();
    bringUp(editor);
    whenDialogShown<QInputDialog>([](QInputDialog *) {
        typeText(QStringLiteral("中图目录"));
        pressKey(Qt::Key_Return);
    });
    clickOn(editor->cmdNew());
    bringUp(editor);
    typePathWhenShown<QFileDialog>(book);
    clickOn(editor->cmdChooseFile());
    bringUp(editor);
    SpdGrid *format = editor->spdFormatDetail();
    ASSERT_EQ(format->maxRows(), 4);
    typeCell(format, kFmtTag, 1, QStringLiteral("092"));
    typeCell(format, kFmtSubfield, 1, QStringLiteral("b"));
    typeCell(format, kFmtTag, 2, QStringLiteral("200"));
    typeCell(format, kFmtSubfield, 2, QStringLiteral("a"));
    pickEntryValue(format, 3, 3); // 出版频率
    pickEntryValue(format, 4, 1); // 单价
    clickOn(editor->cmdOK());
    ASSERT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    boxes.clear();
    clickOn(editor->cmdCancel());
    delete editor;

    // the workbook imported through it
    QPointer<frmCataMarcTrans> import = new frmCataMarcTrans;
    import->show();
    bringUp(import);
    ASSERT_EQ(import->cmbFormat()->currentText(), QStringLiteral("中图目录"));
    typePathWhenShown<QFileDialog>(book);
    clickOn(import->cmdFileChoose());
    bringUp(import);
    ASSERT_TRUE(import->cmdConvert()->isEnabled()) << boxes.texts().join(u'\n').toStdString();
    bool shown = false;
    answerTarget(QStringLiteral("2025-01"), &shown);
    clickOn(import->cmdConvert());
    ASSERT_TRUE(shown);
    // the run ends with its message; the row priced in words is stored at 0 and logged
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("转入完成"))) << boxes.texts()[0].toStdString();
    QFile log(QDir(LIB_GetEnv(15).toString())
                  .filePath(QStringLiteral("MarcTrans_%1.log")
                                .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("第 %1 条记录的单价“约十五元”不是数字，记为 0").arg(kWordless)));
    delete import;
    boxes.clear();

    // every entry in yuan, printed, priced as the distributor wrote it
    EXPECT_EQ(
        rowsOf(QStringLiteral("select money_code, carrier_code, publ_freq, count(*) from peri_asord_detl "
                              "where publ_code='P2' and publ_year_month='202501' group by money_code, "
                              "carrier_code, publ_freq")),
        QStringList { QStringLiteral("0001|001|f|300") });
    EXPECT_EQ(rowsOf(QStringLiteral("select peri_price, count(*) from peri_asord_detl where publ_code='P2' "
                                    "group by peri_price order by peri_price")),
        (QStringList { QStringLiteral("0|1"), QStringLiteral("12|100"), QStringLiteral("12.5|199") }));
    EXPECT_EQ(rowsOf(QStringLiteral("select remark from peri_asord_detl where asord_no in ('3-001', '3-002', "
                                    "'3-003') order by asord_no")),
        (QStringList { "月刊", "双月刊", "季刊" }));

    // the first entry opened in the catalogue window and saved as it came
    bringUp(w);
    clickTreeTool(tree()->cmdRefresh);
    clickNode(node(QStringLiteral("PP2")));
    clickNode(node(QStringLiteral("APP2202501")));
    ASSERT_EQ(list()->spdBookInfo->maxRows(), 300);
    clickRow(1);
    ASSERT_EQ(list()->spdAsordInfo->text(1, 1), QStringLiteral("3-001"));
    const int carrier = list()->spdAsordInfo->listIndex(2, 1);
    const int currency = list()->spdAsordInfo->listIndex(4, 1);
    ASSERT_GE(carrier, 0) << "the entry's carrier is one of the list";
    ASSERT_GE(currency, 0);
    EXPECT_EQ(g_varCarrier.text(1, carrier), QStringLiteral("印刷本"));
    EXPECT_EQ(g_varCFMoney.text(1, currency), QStringLiteral("人民币"));
    EXPECT_DOUBLE_EQ(dblCellNumber(list()->spdAsordInfo->text(6, 1)), 12.5);
    clickTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) })
        << "saved unchanged, no 请选择载体类型！";
    EXPECT_EQ(rowsOf(QStringLiteral("select money_code, carrier_code, peri_price from peri_asord_detl where "
                                    "publ_code='P2' and asord_no='3-001'")),
        QStringList { QStringLiteral("0001|001|12.5") });
    boxes.clear();

    // the distributor's CN MARC serial file, priced from its 011 $d
    frmCataMarcMarcTrans::setConversion(subConvertIsoFile);
    QPointer<frmCataMarcMarcTrans> iso = new frmCataMarcMarcTrans;
    iso->show();
    bringUp(iso);
    typePathWhenShown<QFileDialog>(testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso")));
    clickOn(iso->cmdSearch());
    ASSERT_EQ(iso->recordCount(), 3);
    bringUp(iso);
    shown = false;
    answerTarget(QStringLiteral("2025-02"), &shown);
    clickOn(iso->cmdConvert());
    frmCataMarcMarcTrans::setConversion({});
    ASSERT_TRUE(shown);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("转入成功完成！\n转入 3 条，失败 0 条。") });
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "select m.m_title, d.peri_price, d.money_code, d.carrier_code from "
                  "peri_asord_detl d join asord_marc m on m.asord_marc_rec_no=d.asord_marc_rec_no "
                  "where d.publ_code='P2' and d.publ_year_month='202502' order by d.peri_price")),
        (QStringList { QStringLiteral("读者|5|0001|001"), QStringLiteral("中国图书馆学报|30|0001|001"),
            QStringLiteral("计算机学报|80|0001|001") }));
    delete iso;
}

} // namespace
