// The printed list of the core-periodicals window through the print workbench, to PDF: its
// heading names the year and level of what filled the title grid.

#include "KerPeriTestData.h"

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

namespace {

using namespace keperitest;

class KerPeriPrint : public KerPeriDb
{
protected:
    // Prints through the workbench that cmdPrint opens; its heading lines, or empty when it
    // did not open or could not write the file.
    QStringList printTo(const QString &pdf)
    {
        QStringList heads;
        bool printed = false;
        int simple = -1;
        QString app;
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
        clickFrameTool("cmdPrint");
        // back in the window, as the worker is once the workbench closed
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        EXPECT_TRUE(printed);
        EXPECT_EQ(simple, 1);
        EXPECT_EQ(app, "重要期刊订购清单");
        if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + u'/' + QFileInfo(pdf).fileName());
        return printed ? heads : QStringList();
    }
};

TEST_F(KerPeriPrint, ASearchOf2023PrintsUnder2023AndItsLevelWhileALevelOf2024IsSelected)
{
    addCoreTitles();
    openWindow();
    clickNode(QStringLiteral("LP20242"));
    chooseTool("cmbTime", QStringLiteral("2023"));
    chooseTool("cmbLevel", QStringLiteral("核心期刊"));
    searchFor(QString());
    ASSERT_EQ(foundRows(), QStringList({ "A:P1/202301/A-5:核心期刊", "B:P1/202301/B-1:核心期刊" }));
    ASSERT_EQ(pane()->selectedKey(), "LP20242");
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("core-periodicals-2023.pdf"));
    const QStringList heads = printTo(pdf);
    const QString today = LIB_GetEnv(1).toString();
    EXPECT_EQ(heads,
        QStringList({ "重要期刊订购清单", "订购年：2023年", "期刊等级：核心期刊", "", "",
            QStringLiteral("制表日期：") + today + QStringLiteral("   制表人员：") + g_strUserNo, "" }));
    ASSERT_EQ(g_lngPrintRows, 2);
    ASSERT_EQ(g_lngPrintCols, 7);
    const char *captions[] = { "是否订购", "题名", "ISSN", "出版社", "出版年", "国别", "语种" };
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(g_varPrintData.text(c, 0), QString::fromUtf8(captions[c - 1])) << c;
    EXPECT_EQ(g_varPrintData.text(1, 1), "已订");
    EXPECT_EQ(g_varPrintData.text(1, 2), "已订");
    EXPECT_EQ(g_varPrintData.text(2, 1), "中国图书馆学报");
    EXPECT_EQ(g_varPrintData.text(3, 2), "0252-3116");
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "重要期刊订购清单", "订购年：2023年", "期刊等级：核心期刊", "中国图书馆学报",
             "图书情报工作", "0252-3116" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_EQ(text.count(QStringLiteral("已订")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("2024年"))) << text.toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// The tree's own listing prints under its node's year and level, the flags as they are; a
// search without year or level leaves those values empty.
TEST_F(KerPeriPrint, TheHeadingFollowsWhatFilledTheGrid)
{
    addCoreTitles();
    openWindow();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    clickNode(QStringLiteral("LP20241"));
    QStringList heads = printTo(out.filePath(QStringLiteral("tree.pdf")));
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[1], "订购年：2024年");
    EXPECT_EQ(heads[2], "期刊等级：核心期刊");
    ASSERT_EQ(g_lngPrintRows, 3);
    EXPECT_EQ(g_varPrintData.text(1, 1), "已订");
    EXPECT_EQ(g_varPrintData.text(1, 2), "未订");
    EXPECT_EQ(g_varPrintData.text(1, 3), "已订");

    chooseTool("cmbCondition", QStringLiteral("征订号"));
    searchFor(QStringLiteral("B-1"));
    ASSERT_EQ(foundRows(), QStringList({ "B:P1/202301/B-1:核心期刊" }));
    heads = printTo(out.filePath(QStringLiteral("search.pdf")));
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[1], "订购年：");
    EXPECT_EQ(heads[2], "期刊等级：");
}

} // namespace
