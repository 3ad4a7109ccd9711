// The deletion list printed through the print workbench, to PDF: it names the distributor
// and year of the preview that filled the list and counts its order items.

#include "PurgeTestData.h"

#include "foundation/LibEnv.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace datapurgeprintdbtest {

using namespace purgetest;

class DataPurgePrint : public PurgeDb
{
protected:
    // Prints through the workbench that cmdPrint opens; its page lines, or empty when it did
    // not open or could not write the file.
    QStringList printTo(const QString &pdf)
    {
        QStringList heads;
        bool printed = false;
        QTimer::singleShot(0, [&] {
            auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
            if (!p)
                return;
            for (int i = 0; i < 7; ++i)
                heads << p->lblInfo(i)->text();
            simple = p->m_iSimplePrint;
            app = p->m_strApp;
            printed = p->printToPdf(pdf);
            p->close();
        });
        clickButton(oldData->cmdPrint);
        oldData->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(oldData));
        EXPECT_TRUE(printed);
        if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + u'/' + QFileInfo(pdf).fileName());
        return printed ? heads : QStringList();
    }
    int simple = -1;
    QString app;
};

TEST_F(DataPurgePrint, TheListPrintsUnderThePreviewsDistributorAndYearWithItsItemCount)
{
    addFixture();
    openOldData();
    chooseLine(QStringLiteral("甲发行商"), QStringLiteral("2023"), 1);
    clickButton(oldData->cmdPreview);
    ASSERT_EQ(oldData->spdList->maxRows(), 3);
    clickCaption(kOdAsordNo);
    // another distributor and year chosen after the preview
    choose(oldData->cmbPubl, QStringLiteral("乙发行商"));
    choose(oldData->cmbYear, QStringLiteral("2024"));

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("deletion-list-2023.pdf"));
    MessageBoxAnswerer boxes;
    const QStringList heads = printTo(pdf);
    const QString title = QStringLiteral("甲发行商 2023 年度删除清单");
    EXPECT_EQ(heads,
        QStringList({ title, "订购年：2023 年 ", "订购总数：3", "", "",
            QStringLiteral("制表日期：") + LIB_GetEnv(1).toString() + QStringLiteral("   制表人员：")
                + g_strUserNo,
            "" }));
    EXPECT_EQ(simple, 0);
    EXPECT_EQ(app, title);
    ASSERT_EQ(g_lngPrintRows, 3);
    ASSERT_EQ(g_lngPrintCols, 10);
    const char *captions[]
        = { "征订号", "刊名", "ISSN", "订购数", "出版社", "出版年", "国别", "语种", "频率", "价格" };
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(g_varPrintData.text(c, 0), QString::fromUtf8(captions[c - 1])) << c;
    // in the list's order, sorted by the formatted number
    EXPECT_EQ(g_varPrintData.text(1, 1), "B-2");
    EXPECT_EQ(g_varPrintData.text(1, 2), "C-3");
    EXPECT_EQ(g_varPrintData.text(1, 3), "A-1");
    EXPECT_EQ(g_varPrintData.text(2, 1), "情报学");

    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want :
        { "甲发行商 2023 年度删除清单", "订购年：2023 年", "订购总数：3", "情报学", "图书馆学", "C-3" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("乙发行商")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace
