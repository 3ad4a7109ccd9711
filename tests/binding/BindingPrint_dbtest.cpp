// The papers of a batch: the binding list through the print workbench and the binding slips
// in their preview, printed to PDF, their bar codes read back by a bar-code reader and the
// slips written to an RTF file.

#include "BindingTestData.h"

#include "binding/arpBindLable.h"
#include "platform/PrintPreview.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "support/PdfText.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

namespace {

using namespace bindingtest;

// Both papers are expected to list the five volumes with bound_flag 0 and to leave out B70006,
// whose flag is 1. Each test therefore looks for B70006 in the printed text as its counter-check.
class BindingPrint : public BindingDb
{
protected:
    void SetUp() override
    {
        BindingDb::SetUp();
        addBatch(QStringLiteral("01"), QStringLiteral("B7"));
        // The number is padded to four digits, so k = 3 gives B70003. The same k goes into the
        // record number, title, issue, call number and remark, which lets a printed cell be traced
        // back to its volume.
        for (int k = 1; k <= 5; ++k)
            addVolume(QStringLiteral("B7%1").arg(k, 4, 10, QChar(u'0')), QStringLiteral("0"), k);
        // back from the binder: neither listed nor given a slip
        addVolume(QStringLiteral("B70006"), QStringLiteral("1"), 6);
    }

    static void addVolume(const QString &bindNo, const QString &flag, int k)
    {
        // The three strings fill %1 to %3 in one call, so marks inside them are not replaced
        // again. The second call then puts k at every %4. For k = 5 the record number is
        // 0000000005 and the issue text 5卷5期.
        exec(QStringLiteral(
            "insert into m_peri_bind_detl (bind_no, bookbinder_code, bind_batch_no, marc_rec_no, "
            "bound_flag, m_title, bgn_end_year, bgn_end_vol, bound_edit_price, call_no, m_isbn, "
            "qty_of_bind, book_size, color, frame, bound_price, remark) values ('%1', '01', 'B7', "
            "'%2', '%3', '装订刊%4', '2024', '5卷%4期', 17.5, 'A12/%4', '书脊%4', 1, '16开', "
            "'红', '精装', 5, '说明%4')")
                 .arg(bindNo, QString::number(k).rightJustified(10, u'0'), flag)
                 .arg(k));
    }

    static void keep(const QString &file, const char *name)
    {
        // Nothing is copied unless the variable names a folder. QFile::copy does not overwrite, so
        // a paper already there under the same name stays as it is.
        if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR"))
            QFile::copy(file, qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + u'/' + QLatin1String(name));
    }

    // The PNG pages of a PDF at 300 dpi.
    static QStringList pngPages(const QString &pdf, const QString &stem)
    {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, stem });
        // A program that cannot start, runs over 60 seconds or ends with an error gives an empty
        // list, which the callers turn into a failed assertion.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        QStringList out;
        // pdftoppm pads page numbers to the width of the page count: stem-1.png in a short file,
        // stem-01.png in one of 10 to 99 pages. Both spellings are tried, for pages 1 to 9.
        for (int i = 1; i <= 9; ++i)
            for (const QString &name : { QStringLiteral("%1-%2.png").arg(stem).arg(i),
                     QStringLiteral("%1-0%2.png").arg(stem).arg(i) })
                if (QFile::exists(name))
                    out << name;
        return out;
    }
};

TEST_F(BindingPrint, TheBindingListOfABatchGoesToTheWorkbenchWithBinderAndBatch)
{
    MessageBoxAnswerer boxes;
    openBind();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("binding-list.pdf"));
    QStringList heads;
    QString app;
    bool printed = false;
    // The timer is set before the click because the workbench is modal and clickTool returns after
    // it closes. The lambda copies what it reads into locals, which are checked once the form has
    // gone. If no workbench is active, printed stays false and the first assertion fails.
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!p)
            return;
        app = p->m_strApp;
        for (int i = 0; i < 7; ++i)
            heads << p->lblInfo(i)->text();
        printed = p->printToPdf(pdf);
        // Closing comes last, after the labels are read and the PDF is written, and lets clickTool
        // return.
        p->close();
    });
    clickTool("cmdPrintList");
    ASSERT_TRUE(printed);
    EXPECT_EQ(app, QStringLiteral("装订单"));
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], QStringLiteral("装订单"));
    EXPECT_EQ(heads[1], QStringLiteral("装订商：甲装订厂     装订批次：B7"));
    EXPECT_EQ(heads[5],
        QStringLiteral("制表日期：") + today + QStringLiteral("     制表人员：") + LIB_GetEnv(4).toString());
    EXPECT_EQ(g_lngPrintRows, 5);
    EXPECT_EQ(g_lngPrintCols, 13);
    // text takes the column first. Row 0 holds the captions and the volumes follow in rows 1 to 5.
    // The 13 counted columns are 1 to 13, while column 0 carries the record number.
    EXPECT_EQ(g_varPrintData.text(1, 0), QStringLiteral("装订号"));
    EXPECT_EQ(g_varPrintData.text(13, 0), QStringLiteral("说明"));
    EXPECT_EQ(g_varPrintData.text(0, 5), QStringLiteral("0000000005"));
    EXPECT_EQ(g_varPrintData.text(1, 5), QStringLiteral("B70005"));
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "装订单", "装订商：甲装订厂", "装订批次：B7", "B70001", "B70005", "装订刊3" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_FALSE(text.contains(QStringLiteral("B70006")));
    keep(pdf, "binding-list.pdf");
    const QStringList pages = pngPages(pdf, out.filePath(QStringLiteral("binding-list")));
    ASSERT_FALSE(pages.isEmpty());
    keep(pages.first(), "binding-list.png");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(BindingPrint, FiveVolumesGiveThreeSlipRowsWhoseBarCodesReadAsTheirBindNumbers)
{
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(reader.isEmpty()) << "zbarimg (zbar-tools) is needed";
    MessageBoxAnswerer boxes;
    openBind();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("binding-slips.pdf"));
    const QString rtf = out.filePath(QStringLiteral("binding-slips.rtf"));
    QStringList captions;
    int pages = 0, rects = 0, barcodes = 0;
    bool printed = false, closed = false;
    // the save dialog of "输出到文件..." answered with the file's name
    std::function<void()> answerSave = [&] {
        // The lambda sets itself up again every 10 ms until the save dialog is the active modal
        // widget. It is a std::function so that its body can name itself.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("cmnDlg")) {
            QTimer::singleShot(10, answerSave);
            return;
        }
        dialog->selectFile(rtf);
        // accept is protected in QFileDialog but public in QDialog, and being virtual it still
        // runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    };
    std::function<void()> inPreview = [&] {
        auto *r = dynamic_cast<arpBindLable *>(QApplication::activeModalWidget());
        if (!r) {
            QTimer::singleShot(10, inPreview);
            return;
        }
        for (QAction *a : r->toolBar()->actions())
            captions << a->text();
        pages = r->engine().pageCount();
        // Page 0 is read only when it exists. Without pages the counts stay 0 and the checks below
        // fail instead of the access.
        if (pages > 0) {
            rects = int(r->engine().page(0).rects.size());
            barcodes = int(r->engine().page(0).barcodes.size());
        }
        printed = r->engine().printToPdf(pdf);
        // The answer must be waiting before the trigger, which returns once the save dialog has
        // been answered. The close tool can then be triggered on the next line but one.
        QTimer::singleShot(10, answerSave);
        r->tool(QStringLiteral("输出到文件..."))->trigger();
        r->tool(QStringLiteral("关闭"))->trigger();
        closed = !r->isVisible();
    };
    QTimer::singleShot(0, inPreview);
    clickTool("cmdPrintLabel");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(captions,
        (QStringList { "打印", "缩小", "放大", "上一页", "下一页", "后退", "前进", "输出到文件...",
            "打印设置", "关闭" }));
    EXPECT_EQ(pages, 1);
    // three rows of two frames, the fifth volume alone beside an empty frame
    EXPECT_EQ(rects, 6);
    // One bar code per volume: the sixth frame is empty and has none.
    EXPECT_EQ(barcodes, 5);

    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    // the reader drops the blanks between characters
    QString packed = text;
    packed.remove(u' ');
    // The wanted strings are written without blanks to match the packed text. The slips use the
    // ASCII colon where the binding list has the full-width one.
    for (const char *want : { "装订随书单", "装订商:甲装订厂", "装订批次:B7", "装订刊5", "5卷5期", "A12/5",
             "说明5", "第1页,共1页", "合计:5" })
        EXPECT_TRUE(packed.contains(QString::fromUtf8(want))) << want;
    EXPECT_FALSE(text.contains(QStringLiteral("B70006")));
    keep(pdf, "binding-slips.pdf");
    const QStringList png = pngPages(pdf, out.filePath(QStringLiteral("binding-slips")));
    // The reader is given a single picture, so a second page would go unread.
    ASSERT_EQ(png.size(), 1);
    keep(png.first(), "binding-slips.png");
    QProcess zbar;
    // With --raw the reader prints the bare content, one code a line, without the name of the code
    // type.
    zbar.start(reader,
        { QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Scode39.enable"), png.first() });
    ASSERT_TRUE(zbar.waitForFinished(60000));
    QStringList read = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &r : read)
        r = r.trimmed();
    // The order in which the reader finds the codes is not that of the volumes, so they are sorted
    // before the comparison.
    read.sort();
    EXPECT_EQ(read, (QStringList { "B70001", "B70002", "B70003", "B70004", "B70005" }));

    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();
    EXPECT_TRUE(body.startsWith("{\\rtf1"));
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(body.contains(QStringLiteral("B7000%1").arg(k).toLatin1())) << k;
    // \pngblip introduces a PNG picture in RTF, so five of them mean one picture per volume and
    // none for the empty frame.
    EXPECT_EQ(body.count("\\pngblip"), 5);
    keep(rtf, "binding-slips.rtf");
}

} // namespace
