/*
 * Drives the book-mark label window against a test database: which printer it picks, how many
 * sheets it lays out, which rows it logs and how F2 prints page by page. Labels and paper sizes
 * are put straight into the window's members before it is shown, because showing it is what makes
 * the layout. Message boxes are answered by an answerer object that also records them, and the
 * installed printers are replaced by a list for the life of an override object. The F2 cases print
 * to PDF files, whose text is then searched for the labels.
 */
#include "foundation/LoginState.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/PrintEngine.h"
#include "printing/frmBookMark.h"
#include "support/DbFixture.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The user number is a global and the remembered printer a stored setting, so both outlive a
// window and are put back after each test.
class BookMarkWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so this class's own changes lie
        // inside its lifetime.
        DbTest::SetUp();
        savedUser = g_strUserNo;
        g_strUserNo = QStringLiteral("0007");
    }
    void TearDown() override
    {
        LIB_UserSettings()->remove(QStringLiteral("Settings/BookMarkPrinter"));
        g_strUserNo = savedUser;
        DbTest::TearDown();
    }

    static void remember(const QString &printer)
    {
        LIB_UserSettings()->setValue(QStringLiteral("Settings/BookMarkPrinter"), printer);
    }

    // labels "L01".. with their call numbers, 2 x 2 to a sheet
    static void fill(frmBookMark &w, int labels)
    {
        // The number is padded to two digits so that a text search for one label cannot hit
        // another: "L1" would also be found in "L10", "L01" is not.
        for (int i = 1; i <= labels; ++i)
            w.m_labels.append(
                { QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Z%1").arg(i) });
        w.m_params.width = 60;
        w.m_params.height = 40;
        w.m_params.top = w.m_params.bottom = w.m_params.left = w.m_params.right = 10;
        // Two rows of two columns make four cells a sheet, the figure behind the page counts
        // below: 10 labels fill 4 + 4 + 2, so three sheets.
        w.m_params.rows = 2;
        w.m_params.cols = 2;
        w.m_params.items[0] = { true, 0, 0, QString(), 10, false, false };
        w.m_params.items[1] = { true, 0, 0, QString(), 10, false, false };
    }

    // Call it after the members are set, since the layout made on showing uses them. A failed wait
    // returns from this helper, not from the calling test.
    static void open(frmBookMark &w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    QString savedUser;
};

TEST_F(BookMarkWindowTest, TheLabelPrinterIsTheInstalledOneOfExactlyTheRememberedName)
{
    struct Case
    {
        const char *what;
        QStringList installed;
        QString remembered;
        QString chosen; // empty: the default printer
    };
    // The match is on the whole name with its letter case: "label" does not pick "Label", and
    // "Label" does not pick "Label 2", though that begins with it. Both fall back to the default
    // printer.
    const QList<Case> cases {
        { "the named one", { "Office", "Label", "Label 2" }, "Label", "Label" },
        { "the second of the list", { "Office", "Label 2" }, "Label 2", "Label 2" },
        { "another letter case is another printer", { "Office", "Label" }, "label", "" },
        { "a name only begun", { "Office", "Label 2" }, "Label", "" },
        { "nothing remembered", { "Office", "Label" }, "", "" },
    };
    for (const Case &k : cases) {
        // The override must exist before the window opens and last while it is used, hence one for
        // each case.
        PrinterListOverride printers(k.installed);
        remember(k.remembered);
        frmBookMark w;
        fill(w, 1);
        open(w);
        EXPECT_EQ(
            w.vspBookMark().printerName(), k.chosen.isEmpty() ? QPrinterInfo::defaultPrinterName() : k.chosen)
            << k.what;
        // The one label is laid out whichever printer was chosen, the fallback included.
        EXPECT_EQ(w.vspBookMark().pageCount(), 1) << k.what;
    }
}

TEST_F(BookMarkWindowTest, ALayoutCountsTheLabelsAndCopiesAndLogsTheLabelCount)
{
    PrinterListOverride printers({ QStringLiteral("Label") });
    {
        frmBookMark w;
        fill(w, 3);
        // Two copies of three labels take six cells, which tells the label count (3) apart from
        // the cell count (6) in the rows read below.
        w.m_params.numPerItem = 2;
        open(w);
        EXPECT_EQ(w.vspBookMark().pageCount(), 2); // six cells, four to a sheet
    }
    DbResult work;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("SELECT wkr_no_f,job_type,kind,volume,amount FROM wkr_job_qty"), work),
        0);
    // Values are addressed by column, then row: text(1, 0) is job_type of the first row.
    ASSERT_EQ(work.rowCount, 1);
    EXPECT_EQ(work.text(0, 0), QStringLiteral("0007"));
    EXPECT_EQ(work.text(1, 0), QStringLiteral("210"));
    // kind holds the 3 labels and volume the 6 cells printed for them.
    EXPECT_EQ(work.value(2, 0).toInt(), 3);
    EXPECT_EQ(work.value(3, 0).toInt(), 6);
    EXPECT_EQ(work.value(4, 0).toDouble(), 0.0);
    DbResult log;
    ASSERT_EQ(
        LIB_DB_Select(QStringLiteral("SELECT LOG_TYPE,WKR_NO,MARC_REC_NO,PROP_NO,CERT_ID,DATA1,DATA2,DATA3 "
                                     "FROM LOG_DETL"),
            log),
        0);
    ASSERT_EQ(log.rowCount, 1);
    EXPECT_EQ(log.text(0, 0), QStringLiteral("20010"));
    EXPECT_EQ(log.text(1, 0), QStringLiteral("0007"));
    // Columns 2 to 6 are MARC_REC_NO to DATA2, all empty here; the label count stands in DATA3 as
    // a text.
    for (int c = 2; c <= 6; ++c)
        EXPECT_EQ(log.text(c, 0), QString()) << c;
    EXPECT_EQ(log.text(7, 0), QStringLiteral("3"));

    // paper too small for one label: a message, and neither row grows
    platform::MessageBoxAnswerer answers;
    {
        frmBookMark w;
        fill(w, 3);
        w.m_params.height = 400;
        w.m_params.rows = 0;
        open(w);
        EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("打印机自定义纸张过小，请重新设置。") });
    }
    // The failed layout had three labels as well, so a second log row or a changed kind would show
    // that it had been counted.
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT count(*) FROM LOG_DETL"), log), 0);
    EXPECT_EQ(log.value(0, 0).toInt(), 1);
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT kind FROM wkr_job_qty"), work), 0);
    EXPECT_EQ(work.value(0, 0).toInt(), 3);
}

TEST_F(BookMarkWindowTest, F2ShowsEachPagePromptsAndPrintsItAloneUntilCancelled)
{
    PrinterListOverride printers({ QStringLiteral("Label") });
    remember(QStringLiteral("Label"));
    QTemporaryDir dir;
    struct Case
    {
        QList<platform::MsgButton> answers;
        int printed; // pages 1..printed, one file each
        int prompts;
    };
    // A prompt comes before its page, so a cancelled one counts as a prompt but prints nothing: Ok
    // then Cancel gives two prompts and one file.
    const QList<Case> cases {
        { { platform::MsgButton::Ok, platform::MsgButton::Cancel }, 1, 2 },
        { { platform::MsgButton::Cancel }, 0, 1 },
        { { platform::MsgButton::Ok, platform::MsgButton::Ok, platform::MsgButton::Ok }, 3, 3 },
    };
    int round = 0;
    for (const Case &k : cases) {
        ++round;
        frmBookMark w;
        fill(w, 10);
        open(w);
        ASSERT_EQ(w.vspBookMark().pageCount(), 3);
        platform::MessageBoxAnswerer answers;
        for (platform::MsgButton b : k.answers)
            answers.answerWith(b);
        QList<int> shownPages;
        // Runs while the prompt is up, before its page is printed, so each page goes to a file
        // named after the round and the page then in the preview. The round keeps files of earlier
        // cases from being taken for this one's.
        answers.onShown([&](const platform::MessageBoxShown &) {
            shownPages << w.previewPage();
            w.vspBookMark().printer()->setOutputFileName(
                dir.filePath(QStringLiteral("r%1-p%2.pdf").arg(round).arg(w.previewPage())));
        });
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F2);
        ASSERT_EQ(answers.shown().size(), k.prompts) << round;
        EXPECT_EQ(answers.shown().first().text, QStringLiteral("请放好纸张后点击确定开始打印！"));
        EXPECT_EQ(answers.shown().first().icon, platform::MsgIcon::Information);
        EXPECT_EQ(answers.shown().first().buttons, platform::MsgButtons::OkCancel);
        QList<int> expectedPages;
        // The preview moves on with the prompts, so a cancelled page has been shown too: Ok then
        // Cancel shows pages 1 and 2.
        for (int p = 1; p <= k.prompts; ++p)
            expectedPages << p;
        EXPECT_EQ(shownPages, expectedPages) << round;
        for (int p = 1; p <= 3; ++p) {
            const QString pdf = dir.filePath(QStringLiteral("r%1-p%2.pdf").arg(round).arg(p));
            ASSERT_EQ(QFile::exists(pdf), p <= k.printed) << round << " page " << p;
            if (p > k.printed)
                continue;
            // the page alone: its own four labels (two on the last), no other page's
            const QString text = pdfText(pdf);
            EXPECT_EQ(text.count(u'\f'), 1) << text.toStdString();
            // Page 3 starts at label 9 and has room up to 12, of which L09 and L10 exist.
            const int first = (p - 1) * 4 + 1;
            for (int l = 1; l <= 10; ++l)
                EXPECT_EQ(text.contains(QStringLiteral("L%1").arg(l, 2, 10, QLatin1Char('0'))),
                    l >= first && l < first + 4)
                    << "page " << p << " label " << l;
        }
    }
}

} // namespace
