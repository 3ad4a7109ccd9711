// The search of the shelf-number window by order year, place, search condition and text, and
// the printed list "排架号清单" of what it listed.

#include "LabelTestData.h"

#include "foundation/LibEnv.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "support/PdfText.h"

#include <QFileInfo>
#include <QLabel>

namespace {

using namespace labeltest;

// Searches the distributed titles through the toolbar's year, place and condition boxes and its
// text box, then checks the grid, the messages, saving and printing. The tests choose the boxes
// first and send the text last, since Enter in the text box starts the search. Several of them
// load a place from the tree beforehand, to show that the search result replaces that list and
// that the printed heading follows the search, not the selected node. Message texts gather in the
// fixture's shared boxes object, which is cleared between table cases.
class LabelSearch : public LabelDb
{
protected:
    // The rows as "batch/number/subscriber@place:last year's|this year's", sorted.
    QStringList foundRows() const
    {
        // Batch and place are part of the text because number and subscriber alone do not identify
        // a row: A-5/S1 of 202401 is listed at S1, S9 and X1.
        QStringList out;
        for (int r = 1; r <= grid()->maxRows(); ++r)
            out << grid()->text(kLcOrdYear, r) + u'/' + grid()->text(kLcAsordNo, r) + u'/' + grid()->text(kLcLoca, r)
                    + u'@' + grid()->text(kLcDistLoca, r) + u':' + grid()->text(kLcOldLabel, r) + u'|'
                    + grid()->text(kLcLabel, r);
        out.sort();
        return out;
    }
};

TEST_F(LabelSearch, TheYearPlaceAndKeySelectTheDistributedTitles)
{
    addDistributedTitles();
    openWindow();
    const QString eqk002 = LIB_MsgShownText(QStringLiteral("EQK002"));
    // The entry "<不定>" leaves that box out of the selection, so the first case spans S1, S9 and
    // X1. The barcode case works through the ISSN inside it: 977 is followed by 1005180, the first
    // seven digits of 1005-1805, which finds both 2024 rows of that serial at S1. Subscription
    // numbers are compared whole, so "A-1" does not bring in A-10 and "A-" finds nothing.
    struct
    {
        const char *what, *year, *place, *condition, *text;
        QStringList rows;
    } cases[] = {
        // last year's row of A-10 is another subscriber's: the search leaves it out
        { "only a year: every place of it", "2024", "<不定>", "刊名", "",
            { "202401/A-10/S2@S1:|", "202401/A-5/S1@S1:OLD-A5|A24", "202401/A-5/S1@S9:|", "202401/A-5/S1@X1:|",
                "202402/A-1/S1@S1:|" } },
        { "a place and a year", "2023", "总馆", "刊名", "",
            { "202301/A-5/S1@S1:|OLD-A5", "202301/B-1/S1@S1:|OLD-B1", "202302/A-10/S3@S1:|OLD-C10" } },
        { "an index key", "<不定>", "总馆", "刊名", "图书情报", { "202301/B-1/S1@S1:|OLD-B1" } },
        { "a serial barcode under the second condition", "2024", "总馆", "ISSN", "9771005180008",
            { "202401/A-5/S1@S1:OLD-A5|A24", "202402/A-1/S1@S1:|" } },
        { "a subscription number exactly", "<不定>", "总馆", "征订号", "A-1", { "202402/A-1/S1@S1:|" } },
        { "a number is no prefix", "<不定>", "<不定>", "征订号", "A-", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the messages of the previous case, so the checks below see only this search's.
        boxes.clear();
        // The boxes keep their entry from one case to the next, so all three are set every time.
        chooseTool("cmbTime", QString::fromUtf8(c.year));
        chooseTool("cmbLoca", QString::fromUtf8(c.place));
        chooseTool("cmbCondition", QString::fromUtf8(c.condition));
        searchFor(QString::fromUtf8(c.text));
        EXPECT_EQ(foundRows(), c.rows);
        if (c.rows.isEmpty()) {
            EXPECT_EQ(boxes.texts(), QStringList { eqk002 });
            continue;
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        // A result can mix batches and places, so both columns have to be visible to tell its rows
        // apart.
        EXPECT_FALSE(grid()->colHidden(kLcOrdYear));
        EXPECT_FALSE(grid()->colHidden(kLcPlaceName));
        // The grid's corner cell shows the number of listed rows.
        EXPECT_EQ(grid()->text(0, 0), QString::number(c.rows.size()));
        EXPECT_TRUE(tool("cmdSave")->isEnabled());
        EXPECT_TRUE(tool("cmdPrint")->isEnabled());
    }
}

TEST_F(LabelSearch, ARefusedSearchKeepsTheGridAndOneWithoutHitsEmptiesIt)
{
    addDistributedTitles();
    openWindow();
    clickNode(QStringLiteral("P2024"));
    clickNode(QStringLiteral("AP2024S1"));
    const int listed = grid()->maxRows();
    // A filled grid is needed to tell a kept list from an emptied one.
    ASSERT_EQ(listed, 3);
    // The case without hits has to come last: it empties the grid, while the two refused searches
    // expect the three rows loaded from the tree.
    struct
    {
        const char *what, *year, *text, *message;
        bool kept;
    } cases[] = {
        { "nothing typed or chosen", "<不定>", "", "EQK001", true },
        { "a key of stopwords only", "<不定>", "The Of", "EBM003", true },
        { "no hits", "2024", "情报学报", "EQK002", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        chooseTool("cmbTime", QString::fromUtf8(c.year));
        // Taken after the year is chosen, so that only database calls made by the search itself
        // are counted.
        const qint64 statements = g_objOraDB->engineCalls();
        searchFor(QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QString::fromLatin1(c.message)) });
        if (c.kept) {
            EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was read";
            EXPECT_EQ(grid()->maxRows(), listed);
        } else {
            EXPECT_EQ(grid()->maxRows(), 0);
        }
    }
}

TEST_F(LabelSearch, ASearchReplacesUnsavedShelfNumbersAndEnablesSaveAndPrint)
{
    addDistributedTitles();
    openWindow();
    clickNode(QStringLiteral("P2024"));
    EXPECT_FALSE(tool("cmdSave")->isEnabled());
    clickNode(QStringLiteral("AP2024S1"));
    // Puts G250 and G252 into the grid without saving them; the search below must not show them.
    clickFrameTool("cmdUpdate");
    clickNode(QStringLiteral("P2024"));
    chooseTool("cmbLoca", QStringLiteral("总馆"));
    chooseTool("cmbTime", QStringLiteral("2024"));
    searchFor(QString());
    // A-5 is back at its stored A24 and A-10 is blank again. Year and place are enough for a
    // search, so the empty text is accepted.
    EXPECT_EQ(foundRows(), QStringList({ "202401/A-10/S2@S1:|", "202401/A-5/S1@S1:OLD-A5|A24", "202402/A-1/S1@S1:|" }));
    for (int r = 1; r <= grid()->maxRows(); ++r) {
        EXPECT_EQ(grid()->text(kLcModify, r), "0");
        EXPECT_FALSE(rowIsRed(r));
    }
    // Save is enabled although the selected tree node is still the year, where it was disabled
    // before the search.
    EXPECT_TRUE(tool("cmdSave")->isEnabled());
    EXPECT_TRUE(tool("cmdPrint")->isEnabled());
    // the search's rows save as the tree's do
    typeLabel(rowOf(QStringLiteral("A-1")), QStringLiteral("S-A1"));
    clickFrameTool("cmdSave");
    // A-1 has a single distribution row, so the query yields one value.
    EXPECT_EQ(rowsOf(QStringLiteral("select label from m_peri_ord_dist_lst where asord_no='A-1'")), "S-A1");
}

TEST_F(LabelSearch, TheListPrintedAfterASearchNamesTheSearchedYearAndPlace)
{
    addDistributedTitles();
    openWindow();
    clickNode(QStringLiteral("P2024"));
    clickNode(QStringLiteral("AP2024S1"));
    // a year node selected while the search lists 2023 at 总馆
    clickNode(QStringLiteral("P2024"));
    chooseTool("cmbTime", QStringLiteral("2023"));
    chooseTool("cmbLoca", QStringLiteral("总馆"));
    searchFor(QString());
    ASSERT_EQ(grid()->maxRows(), 3);
    // Left unsaved on purpose: the list must print what the grid shows, not the stored OLD-B1.
    typeLabel(rowOf(QStringLiteral("B-1")), QStringLiteral("未存-B1"));

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("排架号清单.pdf"));
    QStringList heads;
    bool printed = false;
    // Starts at -1 so that a value never read from the print window cannot pass for the expected
    // 0.
    int simple = -1;
    QString app;
    // Queued before the click because the print window is modal and has to be handled from the
    // event loop. Everything needed is copied out before the window is closed. If no print window
    // is active, printed stays false and the ASSERT after the click ends the test.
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
    ASSERT_TRUE(printed);
    EXPECT_EQ(simple, 0);
    EXPECT_EQ(app, "排架号清单");
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads[0], "排架号清单");
    // 2023 is the searched year; the selected tree node is 2024. The trailing blank belongs to the
    // text.
    EXPECT_EQ(heads[1], "订购年：2023 年 ");
    EXPECT_EQ(heads[2], "分配地：总馆");
    // Only the label is compared, as the date depends on the day of the run.
    EXPECT_TRUE(heads[5].startsWith(QStringLiteral("制表日期："))) << heads[5].toStdString();
    // the print table: the record number as row key, then 发行商 .. 排架号
    EXPECT_EQ(g_lngPrintCols, 9);
    EXPECT_EQ(g_lngPrintRows, 3);
    QStringList captions;
    for (int c = 1; c <= 9; ++c)
        captions << g_varPrintData.text(c, 0);
    EXPECT_EQ(captions, QStringList({ "发行商", "年度批次", "征订号", "刊名", "ISSN", "订户", "份数", "分类号", "排架号" }));
    // Print rows follow the grid's rows, so the grid's row number also indexes the print table.
    const int b1 = rowOf(QStringLiteral("B-1"));
    EXPECT_EQ(g_varPrintData.text(0, b1), recB);
    EXPECT_EQ(g_varPrintData.text(9, b1), "未存-B1");
    const QString text = pdfText(pdf);
    for (const char *shown : { "排架号清单", "订购年：2023", "分配地：总馆", "发行商", "排架号", "未存-B1", "图书情报工作" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // The PDF disappears with the temporary directory unless this variable names a folder to copy
    // it to. QFile::copy does not overwrite, so a file already there stays as it is.
    if (qEnvironmentVariableIsSet("SERIALS_KEEP_PDF_DIR"))
        QFile::copy(pdf, qEnvironmentVariable("SERIALS_KEEP_PDF_DIR") + u'/' + QFileInfo(pdf).fileName());
}

} // namespace
