// The handover list through the print workbench and the shelf-number slips through the slip
// window, both printed to PDF and read back; the list printed before a handover when the
// option asks for it.

#include "HandoverTestData.h"

#include "platform/PrintEngine.h"
#include "printing/PrintTable.h"
#include "printing/frmBookMark.h"
#include "printing/frmFlexPrint.h"
#include "support/PdfText.h"
#include "support/TextRecorder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace handovertest;

// Works the handover window by its buttons and inspects the modal windows that it opens for
// printing. Such a click returns only after the modal window has closed, so a zero timer is queued
// before it: the timer fires inside the modal loop, gathers what the window shows and closes it.
// If the expected window is not the active one, the timer returns at once, and the starting values
// of the local variables make the checks after the click fail. SetUp stores six waiting copies,
// which the search groups into three rows.
class HandoverPrint : public HandoverDb
{
protected:
    void SetUp() override
    {
        HandoverDb::SetUp();
        line.no = QStringLiteral("A1");
        line.title = QStringLiteral("交接刊");
        line.issn = QStringLiteral("4444-4444");
        line.subscribers = { { QStringLiteral("L1"), 3,
            { { QStringLiteral("D1"), QStringLiteral("K-1") },
                { QStringLiteral("D2"), QStringLiteral("R-2") } } } };
        recNo = addSentTitle(line);
        issue = addIssue(line, QStringLiteral("12"), QStringLiteral("5"));
        // three rows: 2 copies at D1 checked in one day, 1 the next, 3 at D2
        addCopies(issue,
            { copyOf(1, "0", "2024-03-01 10:00:00"), copyOf(2, "0", "2024-03-01 10:00:00"),
                copyOf(3, "0", "2024-03-02 10:00:00"), copyOf(1, "0", "2024-03-01 10:00:00", "", "D2"),
                copyOf(2, "0", "2024-03-01 10:00:00", "", "D2"),
                copyOf(3, "0", "2024-03-01 10:00:00", "", "D2") });
    }
    void TearDown() override
    {
        // The slip test stores its sheet in the user settings. Removing the whole group gives the
        // next test the defaults again, and it is done before the base fixture is taken down.
        LIB_UserSettings()->remove(QStringLiteral("TransLabel"));
        HandoverDb::TearDown();
    }

    // The three rows found by the order year alone, all ticked.
    void searchAndTickAll()
    {
        // The year is chosen in the window's own box and no place is given, so the copies at D1
        // and at D2 both come back.
        tw->cmbYear->setFocus();
        ASSERT_TRUE(chooseEntry(QStringLiteral("2024")));
        clickButton(tw->cmdSearch);
        ASSERT_EQ(tw->spdDetail->maxRows(), 3);
        clickButton(tw->cmdSelectAll);
    }

    // Copies a PDF out of the temporary directory, which is deleted when the test ends, so that it
    // can be looked at. Without SERIALS_KEEP_PDF_DIR it does nothing.
    static void keep(const QString &pdf, const char *name)
    {
        if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + u'/' + QLatin1String(name));
    }

    checkintest::Title line;
    QString recNo, issue;
};

TEST_F(HandoverPrint, TheHandoverListOfThreeRowsCountsSixCopies)
{
    MessageBoxAnswerer boxes;
    openTrans();
    searchAndTickAll();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("handover-list.pdf"));
    QStringList heads;
    // Stays false when the print window never came up as well as when printing failed, so one
    // check covers both.
    bool printed = false;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!p)
            return;
        // The heading texts are taken while the window is open; it may be gone once the click
        // returns.
        for (int i = 0; i < 7; ++i)
            heads << p->lblInfo(i)->text();
        printed = p->printToPdf(pdf);
        // Closing ends the modal loop and lets the click below return; without it the test would
        // hang.
        p->close();
    });
    clickButton(tw->cmdPrint);
    ASSERT_TRUE(printed);
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], QStringLiteral("交接清单"));
    // The search named no place, which the heading shows as <不定>. The six copies in the next line
    // are 2 + 1 + 3 over the three rows.
    EXPECT_EQ(heads[1], QStringLiteral("分配地：<不定>"));
    EXPECT_EQ(heads[2], QStringLiteral("总计：3 种 6 本"));
    EXPECT_EQ(heads[3], QStringLiteral("交接日期：") + today);
    EXPECT_EQ(heads[4], QStringLiteral("清单类型：交接"));
    EXPECT_EQ(g_lngPrintRows, 3);
    EXPECT_EQ(g_varPrintData.text(0, 1), recNo);
    // The texts are read back from the finished PDF, so they are checked as printed and not only
    // as held in the print table.
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "交接清单", "总计：3 种 6 本", "清单类型：交接", "交接刊", "K-1", "R-2" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    keep(pdf, "handover-list.pdf");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // printing changed nothing
    EXPECT_EQ(copies(issue).filter(QStringLiteral(":1:")).size(), 0);
}

// The sheet a reading room signs: one row or all three, every column with its caption and the
// footer under them on one page, turned across as the fifteen columns need, each text whole
// inside its cell.
TEST_F(HandoverPrint, TheHandoverListPrintsOnOneSheetTurnedAcross)
{
    const struct
    {
        const char *name;
        QVector<int> rows;
    } cases[] = {
        { "one-row", { 1 } },
        { "three-rows", { 1, 2, 3 } },
    };
    MessageBoxAnswerer boxes;
    openTrans();
    searchAndTickAll();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the ticks of the case before, which would otherwise be printed along with this
        // one's.
        clickButton(tw->cmdDisselect);
        for (int r : c.rows)
            tick(r);
        ASSERT_EQ(tw->tickedRowNumbers(), c.rows);
        const QString pdf = out.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        bool printed = false;
        int orientation = -1;
        QStringList outside;
        QTimer::singleShot(0, [&] {
            auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
            if (!p)
                return;
            // Read before the document is made: the window has already turned the sheet by the
            // time it is shown.
            orientation = p->vpOrder().orientation();
            // The document has to be built before its pages can be counted and the texts in their
            // cells measured.
            p->makeDoc();
            for (int page = 0; page < p->vpOrder().pageCount(); ++page)
                outside += checkGridTexts(p->vpOrder(), page).outside;
            printed = p->printToPdf(pdf);
            p->close();
        });
        clickButton(tw->cmdPrint);
        ASSERT_TRUE(printed);
        EXPECT_EQ(orientation, PrintLandscape);
        EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
        const PdfPages pages = pdfPages(pdf);
        EXPECT_EQ(pages.count, 1);
        EXPECT_GT(pages.size.width(), pages.size.height()) << "landscape";
        const QString text = pdfText(pdf);
        ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
        // The fifteen column captions, then the two footer texts.
        for (const char *want :
            { "订户", "分配地", "刊名", "ISSN", "出版年度", "卷期信息", "可交接复本", "分类号", "排架号",
                "期类型", "总期数", "征订号", "附件", "交接日期", "签收日期", "制表日期", "制表人员" })
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
        keep(pdf, qPrintable(QStringLiteral("handover-list-%1.pdf").arg(QString::fromLatin1(c.name))));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(HandoverPrint, WithTheOptionOnTheListIsPrintedBeforeTheCopiesGoOver)
{
    // Stored before the window is opened; g_blnPrintTrans is expected to be on once openTrans has
    // returned.
    LIB_UserSettings()->setValue(QStringLiteral("OptSysParam/QK_blnPrintTrans"), QStringLiteral("True"));
    MessageBoxAnswerer boxes;
    openTrans();
    ASSERT_TRUE(g_blnPrintTrans);
    searchAndTickAll();
    QString listed;
    // -1 tells a window that never opened from one that was shown while 0 copies had moved.
    int movedWhileShown = -1;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget());
        if (!p)
            return;
        listed = p->lblInfo(2)->text();
        movedWhileShown = int(copies(issue).filter(QStringLiteral(":1:")).size());
        // Closed without printing, and the copies still go over afterwards: the handover waits for
        // the window to close, not for a printout.
        p->close();
    });
    clickButton(tw->cmdTrans);
    EXPECT_EQ(listed, QStringLiteral("总计：3 种 6 本"));
    EXPECT_EQ(movedWhileShown, 0) << "the list comes first";
    EXPECT_EQ(copies(issue), (QStringList { "1:1:" + today, "2:1:" + today, "3:1:" + today }));
    EXPECT_EQ(boxes.texts(),
        QStringList {
            LIB_MsgShownText(QStringLiteral("I交接完成！交接 6 本；0 本已不在未交接状态，未交接。")) });
    // The first number counts the rows handed over, the second their copies.
    EXPECT_EQ(workload(QStringLiteral("507")), QStringLiteral("3/6"));
}

TEST_F(HandoverPrint, ShelfNumberSlipsOfTheTickedRowsOnTheConfiguredSheet)
{
    // Gives the slip window a printer list with one name, so the result does not depend on the
    // printers of the machine.
    PrinterListOverride printers({ QStringLiteral("Label") });
    LIB_UserSettings()->setValue(QStringLiteral("TransLabel/Width"), 90);
    LIB_UserSettings()->setValue(QStringLiteral("TransLabel/Height"), 40);
    // Two columns and one row make two slips to a sheet, so the three slips below take two pages,
    // the second with a single slip.
    LIB_UserSettings()->setValue(QStringLiteral("TransLabel/Cols"), 2);
    LIB_UserSettings()->setValue(QStringLiteral("TransLabel/Rows"), 1);
    MessageBoxAnswerer boxes;
    openTrans();
    // nothing ticked: a warning, no slip window
    clickButton(tw->cmdLabel);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("请选择需要打印排架号的刊。"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("现刊交接"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Warning);
    // The expected warning is dropped, so the check at the end sees only boxes that came up while
    // the slips were printed.
    boxes.clear();
    searchAndTickAll();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString pdf = out.filePath(QStringLiteral("slips.pdf"));
    QList<QStringList> labels;
    int pages = 0;
    double width = 0;
    bool printed = false;
    QTimer::singleShot(0, [&] {
        auto *s = qobject_cast<frmBookMark *>(QApplication::activeModalWidget());
        if (!s)
            return;
        labels = s->m_labels;
        pages = s->vspBookMark().pageCount();
        width = s->m_params.width;
        printed = s->vspBookMark().printToPdf(pdf);
        s->close();
    });
    clickButton(tw->cmdLabel);
    ASSERT_TRUE(printed);
    EXPECT_EQ(width, 90);
    ASSERT_EQ(labels.size(), 3);
    QStringList shelves;
    for (const QStringList &l : labels)
        shelves << l.value(1);
    // One slip for each ticked row, not for each copy: D1 has two rows because its copies were
    // checked in on two days, so K-1 comes twice, and the three copies at D2 share one slip.
    EXPECT_EQ(shelves, (QStringList { "K-1", "K-1", "R-2" }));
    EXPECT_EQ(pages, 2) << "two slips to a sheet";
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the file";
    for (const char *want : { "K-1", "R-2" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(text.contains(labels[0].value(0))) << labels[0].value(0).toStdString();
    keep(pdf, "slips.pdf");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

} // namespace
