/*
 * Tests the way of a text from a file to the screen and to paper. The agreement is license.txt in
 * the folder named by SERIALS_HOME, so AgreementFolder points that variable at a temporary folder
 * for the length of a test. frmCommonView shows the text and prints it from a button; subPrintText
 * is also tested directly, with PDF files whose text is read back page by page. Message boxes and
 * modal windows would wait for a user, so an object or a timer prepared beforehand answers them.
 */
#include "foundation/frmQKLogo.h"
#include "platform/MessageBox.h"
#include "shell/TextPrint.h"
#include "shell/frmCommonView.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(TextHelpersShell, AddBackslash)
{
    struct Case
    {
        const char *path;
        bool add;
        const char *result;
    };
    // An empty path stays empty in both directions. Adding does not double a backslash that is
    // there, and removing takes off just one, so a path ending in two keeps the other.
    for (const Case &k : { Case { "", true, "" }, Case { "", false, "" }, Case { "C:\\a\\", true, "C:\\a\\" },
             Case { "C:\\a", true, "C:\\a\\" }, Case { "C:\\a\\", false, "C:\\a" },
             Case { "C:\\a\\\\", false, "C:\\a\\" }, Case { "C:\\a", false, "C:\\a" } })
        EXPECT_EQ(strAddBackslash(QString::fromUtf8(k.path), k.add), QString::fromUtf8(k.result))
            << k.path << " " << k.add;
}

// The program folder of a test, holding an agreement file or not.
class AgreementFolder
{
public:
    explicit AgreementFolder(const QByteArray &text, bool write = true)
    {
        // Kept for the destructor to put back, since the variable belongs to the whole process and
        // later tests read it too.
        m_saved = qgetenv("SERIALS_HOME");
        qputenv("SERIALS_HOME", dir.path().toUtf8() + '/');
        if (write) {
            QFile f(dir.filePath(QStringLiteral("license.txt")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
    }
    // The body runs before the members are destroyed, so the variable leaves the temporary folder
    // before that is deleted.
    ~AgreementFolder() { qputenv("SERIALS_HOME", m_saved); }
    QTemporaryDir dir;

private:
    QByteArray m_saved;
};

// "- n -" as the text extraction gives it back (it may drop the narrow blanks).
QRegularExpression pageMark(int n)
{
    return QRegularExpression(QStringLiteral("-\\s*%1\\s*-").arg(n));
}

QString printToPdf(QTextEdit &box, const QString &path, const QString &header)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_TRUE(subPrintText(&box, 1400, 1400, 1400, 1400, header, QString(), &printer));
    // The printer object still exists here, so subPrintText must have finished the document when
    // it returns, or the text read back would be incomplete.
    return pdfText(path);
}

TEST(TextPrinting, EveryPageCarriesItsMarkAndTheHeader)
{
    QTemporaryDir dir;
    // Setting KEEP_PDF keeps the folder, so that the printed pages can be looked at.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PDF"));
    QTextEdit box;
    struct Case
    {
        const char *what;
        QString text;
        int minPages;
    };
    QString longText;
    for (int i = 1; i <= 150; ++i)
        longText += QStringLiteral("第%1条 本协议的条款适用于本软件的全部使用者。\n").arg(i);
    for (const Case &k : { Case { "one page", QStringLiteral("许可协议正文"), 1 },
             Case { "empty", QString(), 1 }, Case { "several pages", longText, 2 } }) {
        box.setPlainText(k.text);
        const QString pdf = dir.filePath(QString::fromUtf8(k.what) + QStringLiteral(".pdf"));
        const QString text = printToPdf(box, pdf, QStringLiteral("页眉标题"));
        ASSERT_FALSE(text.isEmpty()) << k.what;
        QStringList pages = text.split(u'\f');
        // Text ending in a form feed splits into one blank piece too many, which would count as a
        // page without mark or header.
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        EXPECT_GE(pages.size(), k.minPages) << k.what;
        for (int n = 1; n <= pages.size(); ++n) {
            EXPECT_TRUE(pages[n - 1].contains(pageMark(n))) << k.what << n;
            EXPECT_TRUE(pages[n - 1].contains(QStringLiteral("页眉标题"))) << k.what << n;
        }
        // With three pages, "- 4 -" must not occur anywhere: the numbering ends with the pages.
        EXPECT_FALSE(text.contains(pageMark(int(pages.size()) + 1))) << k.what;
        if (k.minPages > 1) {
            EXPECT_TRUE(pages.first().contains(QStringLiteral("第1条"))) << k.what;
            EXPECT_TRUE(pages.last().contains(QStringLiteral("第150条"))) << k.what;
            // No line is lost at a page break.
            for (int i = 1; i <= 150; ++i)
                EXPECT_GE(text.count(QRegularExpression(QStringLiteral("第%1条 ").arg(i))), 1) << i;
        }
    }
}

TEST(AgreementView, ShowsTheFileAndPrintsItFromItsButton)
{
    AgreementFolder folder("最终用户许可协议\n一、许可范围\n二、限制\n");
    QTemporaryDir out;
    frmCommonView view;
    ASSERT_TRUE(view.Form_Load());
    view.SetViewText(QString());
    EXPECT_EQ(view.rtxtLicense->toPlainText(), QStringLiteral("最终用户许可协议\n一、许可范围\n二、限制\n"));
    EXPECT_TRUE(view.rtxtLicense->isReadOnly());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("agreement.pdf")));
    // Makes the button print into the PDF file; the printer is a local object and must outlive the
    // click.
    view.printerForTests = &printer;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::mouseClick(view.cmdPrint, Qt::LeftButton);
    const QString text = pdfText(out.filePath(QStringLiteral("agreement.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Telmos 最终用户许可协议"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("二、限制")));
    EXPECT_TRUE(text.contains(pageMark(1)));
    QTest::mouseClick(view.cmdOk, Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

TEST(AgreementView, MissingFileGivesAMessageAndNoWindow)
{
    AgreementFolder folder({}, false);
    // Has to exist before the call, as the message box would otherwise wait for a user.
    platform::MessageBoxAnswerer answers;
    showAgreement(nullptr);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("license.txt")))
        << answers.shown()[0].text.toStdString();
}

} // namespace

namespace {

TEST(AgreementView, TheAboutFacesLinkOpensTheAgreement)
{
    AgreementFolder folder("协议全文\n");
    LIB_InstallAboutViewers();
    frmQKLogo *logo = frmQKLogo::instance();
    logo->SetMode(QStringLiteral("关于"));
    logo->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(logo));
    QString shown;
    // The click on the link returns only when the modal window has closed, so the timer is set
    // first. It fires inside that window's event loop, reads the text and clicks OK. If another
    // window or none came up, shown would stay empty and the comparison below would fail.
    QTimer::singleShot(0, [&shown] {
        auto *view = qobject_cast<frmCommonView *>(QApplication::activeModalWidget());
        if (!view)
            return;
        shown = view->rtxtLicense->toPlainText();
        QTest::mouseClick(view->cmdOk, Qt::LeftButton);
    });
    QTest::mouseClick(logo->lblViewLicense, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("协议全文\n"));
    logo->close();
}

} // namespace
