// The first-read frame as a worker uses it: the tree of years and readers, a reader's titles
// and a title's issues, the search, the contents link and the issue filters.

#include "FirstReadTestData.h"

#include "firstread/FirstReadData.h"
#include "foundation/ErrorState.h"
#include "shell/CommandTable.h"
#include "support/NulSearchText.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

using namespace firstreadtest;

class FirstReadWindow : public FirstReadDb
{
};

QStringList treeKeysOf(const QTreeWidget *t)
{
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *year = t->topLevelItem(i);
        out << frmFirstReadTree::keyOf(year) + u'=' + year->text(0);
        for (int j = 0; j < year->childCount(); ++j)
            out << QStringLiteral("  ") + frmFirstReadTree::keyOf(year->child(j)) + u'='
                    + year->child(j)->text(0);
    }
    return out;
}

TEST_F(FirstReadWindow, TheTreeShowsYearsWithEveryReaderAndAReaderListsItsTitlesOfTheYearWithTheirIssues)
{
    addReadersAndTitles();
    openFrame();
    EXPECT_EQ(treeKeysOf(tree()),
        QStringList({ "P2024=2024年", "  LP2024R01=王教授", "  LP2024R02=李研究员", "P2023=2023年",
            "  LP2023R01=王教授", "  LP2023R02=李研究员" }));
    EXPECT_EQ(frmFirstReadTree::keyOf(tree()->currentItem()), "P2024") << "the newest year is selected";
    EXPECT_EQ(titles()->maxRows(), 0);
    EXPECT_EQ(issues()->maxRows(), 0);

    clickNode(QStringLiteral("LP2024R01"));
    // every batch of the year, one row per order line and subscriber
    EXPECT_EQ(titleRows(), QStringList({ "123/L1/R01", "456/L1/R01", "456/L2/R01" }));
    EXPECT_EQ(titles()->text(kFrPublName, 1), "邮局发行");
    EXPECT_EQ(titles()->text(kFrLocaName, 1), "总馆");
    EXPECT_EQ(titles()->text(kFrTitle, 1), "中国图书馆学报");
    EXPECT_EQ(titles()->text(kFrIssn, 1), "1005-1805");
    EXPECT_TRUE(titles()->colHidden(kFrReader));
    // issue 1 with copies at two places once, issue 2 without copies not at all, the
    // notices of another reader or subscriber not shown, two dates oldest first
    EXPECT_EQ(issueRows(), QStringList({ "1|0|", "3|0|", "4|1|2024-03-01,2024-05-02" }));
    EXPECT_EQ(issues()->text(kFiType, 2), "增刊");
    EXPECT_EQ(issues()->text(kFiVol, 2), "3&4");

    // the down arrow on the titles lists the next title's issues
    clickCell(titles(), kFrTitle, 1);
    pressKey(Qt::Key_Down);
    searchtest::settle();
    EXPECT_EQ(titles()->activeRow(), 2);
    EXPECT_EQ(issueRows(), QStringList({ "1|0|" }));
    // a click on a title lists its issues, the ticks gone
    clickCell(titles(), kFrTitle, 1);
    clickCell(issues(), kFiSend, 1);
    EXPECT_EQ(tickedRows(), QList<int>({ 1 }));
    clickCell(titles(), kFrTitle, 3);
    clickCell(titles(), kFrTitle, 1);
    EXPECT_TRUE(tickedRows().isEmpty());
    // a click on the titles' caption row empties the issues
    QHeaderView *head = titles()->horizontalHeader();
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
        QPoint(head->sectionViewportPosition(kFrTitle - 1) + 5, head->height() / 2));
    searchtest::settle();
    EXPECT_EQ(issues()->maxRows(), 0);
    clickCell(titles(), kFrTitle, 1);

    // a reader without titles in the year: no titles, the issues as they were
    clickNode(QStringLiteral("LP2023R01"));
    EXPECT_TRUE(titleRows().isEmpty());
    EXPECT_EQ(issues()->maxRows(), 3);
    // the other reader sees his own notices of the same issue
    clickNode(QStringLiteral("LP2024R02"));
    EXPECT_EQ(titleRows(), QStringList({ "123/L1/R02" }));
    EXPECT_EQ(issueRows(), QStringList({ "1|0|", "3|0|", "4|1|2024-04-01" }));
    // a year empties both grids
    clickNode(QStringLiteral("P2023"));
    EXPECT_EQ(titles()->maxRows(), 0);
    EXPECT_EQ(issues()->maxRows(), 0);

    // "展开" opens every year and lists the selected reader's titles anew
    tree()->collapseAll();
    tree()->setCurrentItem(node(QStringLiteral("LP2024R02")));
    clickTool(frame->m_frmFirstReadTree->dsTree, "tbTree", "cmdExpand");
    EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded() && tree()->topLevelItem(1)->isExpanded());
    EXPECT_EQ(titleRows(), QStringList({ "123/L1/R02" }));
    // "刷新" reads the tree again; the grids keep their rows
    addReader(QStringLiteral("R00"), QStringLiteral("赵老师"), QString());
    clickTool(frame->m_frmFirstReadTree->dsTree, "tbTree", "cmdRefresh");
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(frmFirstReadTree::keyOf(tree()->topLevelItem(0)->child(0)), "LP2024R00");
    EXPECT_EQ(titleRows(), QStringList({ "123/L1/R02" }));
}

// The issues follow the highlighted title whatever moved it, not only the arrow keys.
TEST_F(FirstReadWindow, EveryMoveToAnotherTitleListsThatTitlesIssues)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    ASSERT_EQ(titles()->maxRows(), 3);
    // what a click on each title lists
    QList<QStringList> listed { {} };
    for (int row = 1; row <= 3; ++row) {
        clickCell(titles(), kFrTitle, row);
        listed << issueRows();
    }
    // each move below lands on a title whose issues differ from the one before
    ASSERT_NE(listed[1], listed[2]);
    ASSERT_NE(listed[1], listed[3]);
    int lastCol = titles()->maxCols();
    while (lastCol > 1 && titles()->colHidden(lastCol))
        --lastCol;
    const struct
    {
        const char *what;
        std::function<void()> move;
        int row;
    } moves[] = {
        { "Ctrl+Home", [] { pressKey(Qt::Key_Home, Qt::ControlModifier); }, 1 },
        { "Ctrl+End", [] { pressKey(Qt::Key_End, Qt::ControlModifier); }, 3 },
        { "Page Up", [] { pressKey(Qt::Key_PageUp); }, 1 },
        { "Tab past the row's end",
            [&] {
                pressKey(Qt::Key_End);
                ASSERT_EQ(titles()->activeCol(), lastCol);
                pressKey(Qt::Key_Tab);
            },
            2 },
        { "Up", [] { pressKey(Qt::Key_Up); }, 1 },
        { "Page Down", [] { pressKey(Qt::Key_PageDown); }, 3 },
        { "a click", [&] { clickCell(titles(), kFrTitle, 1); }, 1 },
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        searchtest::settle();
        ASSERT_EQ(titles()->activeRow(), m.row);
        EXPECT_EQ(titles()->selectedRows(), QList<int> { m.row });
        EXPECT_EQ(issueRows(), listed[m.row]);
    }
}

TEST_F(FirstReadWindow, TitlesAreFoundByBarcodeSubscriptionNumberYearAndReader)
{
    addReadersAndTitles();
    openFrame();
    struct
    {
        const char *year, *reader, *path, *text;
        QStringList rows;
        const char *message;
    } cases[] = {
        { "<不定>", "<不定>", "ISSN", "9771005180008", { "123/L1/R01", "123/L1/R02" }, "" },
        { "<不定>", "<不定>", "征订号", "456", { "456/L1/R01", "456/L2/R01" }, "" },
        { "<不定>", "<不定>", "征订号", "45", {}, "" },
        { "<不定>", "<不定>", "刊名", "中国", { "123/L1/R01", "123/L1/R02", "456/L1/R01", "456/L2/R01" },
            "" },
        { "2023", "<不定>", "刊名", "", { "789/L1/R02" }, "" },
        { "2024", "李研究员", "刊名", "", { "123/L1/R02" }, "" },
        { "<不定>", "<不定>", "刊名", "   ", {}, "请输入检索条件！" },
    };
    for (const auto &c : cases) {
        boxes.clear();
        chooseTool("cmbTime", QString::fromUtf8(c.year));
        chooseTool("cmbReader", QString::fromUtf8(c.reader));
        chooseTool("cmbCondition", QString::fromUtf8(c.path));
        searchFor(QString::fromUtf8(c.text));
        const QString what = QString::fromUtf8(c.year) + u' ' + QString::fromUtf8(c.reader) + u' '
            + QString::fromUtf8(c.path) + u' ' + QString::fromUtf8(c.text);
        if (*c.message) {
            EXPECT_EQ(boxes.texts(), QStringList({ QString::fromUtf8(c.message) })) << what.toStdString();
            continue;
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << what.toStdString() << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(titleRows(), c.rows) << what.toStdString();
    }
    // the refused search left the last titles; the button runs the search as Enter does
    EXPECT_EQ(titleRows(), QStringList({ "123/L1/R02" }));
    chooseTool("cmbReader", QStringLiteral("王教授"));
    clickFrameTool("cmdSearch");
    EXPECT_EQ(titleRows(), QStringList({ "123/L1/R01", "456/L1/R01", "456/L2/R01" }));
}

// The year is the beginning of the batch, taken literally, in the search and in a reader's
// titles of the tree: the years the tree lists, a beginning of them, and a "%" or "_" that
// matches only itself.
TEST_F(FirstReadWindow, TheYearSelectsTheBatchesThatBeginWithItLiterally)
{
    addReadersAndTitles();
    struct
    {
        const char *year, *reader;
        QStringList rows; // "subscription number/subscriber/reader"
    } cases[] = {
        { "2024", "", { "123/L1/R01", "123/L1/R02", "456/L1/R01", "456/L2/R01" } },
        { "2024", "R02", { "123/L1/R02" } },
        { "2023", "", { "789/L1/R02" } },
        { "202402", "R01", { "456/L1/R01", "456/L2/R01" } },
        { "202", "R02", { "123/L1/R02", "789/L1/R02" } },
        { "2024021", "", {} },
        { "20%", "", {} },
        { "20%", "R01", {} },
        { "2024_2", "", {} },
        { "2_23", "R02", {} },
    };
    for (const auto &c : cases) {
        FrSearchArgs args;
        args.Year = QString::fromUtf8(c.year);
        args.Reader = QString::fromUtf8(c.reader);
        DbResult found;
        ASSERT_EQ(LIB_DB_Select(LIB_FirstReadSearchSql(args, QString()), found), 0) << g_strErrDesc.toStdString();
        QStringList rows;
        for (int r = 0; r < found.rowCount; ++r)
            rows << found.text(9, r) + u'/' + found.text(6, r) + u'/' + found.text(11, r);
        EXPECT_EQ(rows, c.rows) << c.year << " " << c.reader;
        if (!*c.reader)
            continue;
        // a reader's titles of a year, as the tree lists them
        ASSERT_EQ(LIB_DB_Select(LIB_FirstReadTitlesSql(args.Year, args.Reader), found), 0)
            << g_strErrDesc.toStdString();
        rows.clear();
        for (int r = 0; r < found.rowCount; ++r)
            rows << found.text(9, r) + u'/' + found.text(6, r) + u'/' + found.text(11, r);
        EXPECT_EQ(rows, c.rows) << "tree: " << c.year << " " << c.reader;
    }
}

// A text with a NUL pasted into the search box, searched by Enter or by the command: refused
// naming the box, and nothing else happens: no statement, the titles stay.
TEST_F(FirstReadWindow, ASearchTextWithANulIsRefusedNamingTheBoxAndNothingElseHappens)
{
    addReadersAndTitles();
    openFrame();
    chooseTool("cmbCondition", QStringLiteral("征订号"));
    searchFor(QStringLiteral("456"));
    const QStringList titles = titleRows();
    ASSERT_EQ(titles, QStringList({ "456/L1/R01", "456/L2/R01" }));
    for (bool byEnter : { true, false }) {
        SCOPED_TRACE(byEnter ? "Enter" : "the search command");
        QLineEdit *box = frame->dsMain->command(QStringLiteral("edtSearch"))->lineEdit();
        ASSERT_TRUE(box);
        box->setFocus();
        searchtest::settle();
        pasteOver(nulSearchText());
        boxes.clear();
        const qint64 statements = g_objOraDB->engineCalls();
        if (byEnter)
            pressKey(Qt::Key_Return);
        else
            clickFrameTool("cmdSearch");
        searchtest::settle();
        EXPECT_EQ(boxes.texts(), QStringList { nulSearchRefusal(QStringLiteral("输入查询内容")) });
        EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
        EXPECT_EQ(titleRows(), titles);
    }
}

TEST_F(FirstReadWindow, TheSearchPathIsRememberedForTheNextFrame)
{
    addReadersAndTitles();
    openFrame();
    chooseTool("cmbCondition", QStringLiteral("征订号"));
    frame->close();
    delete frame.data();
    openFrame();
    EXPECT_EQ(frame->dsMain->command(QStringLiteral("cmbCondition"))->toolText(), "征订号");
}

TEST_F(FirstReadWindow, TheContentsCellOpensTheIssuesPageWithEveryValueEscaped)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    clickCell(issues(), kFiVol, 2);
    EXPECT_TRUE(pagesOpened.isEmpty()) << "only the contents cell opens the page";
    clickCell(issues(), kFiContents, 2);
    EXPECT_EQ(pagesOpened,
        QStringList(
            { "https://toc.example.org/page?src=lib&issn=1005-1805&volume=3%264&year=2023&issue=3" }));
    // an address that is no web address opens nothing
    pagesOpened.clear();
    g_strCCCBaseUrl = QStringLiteral("file:///etc/passwd?");
    clickCell(issues(), kFiContents, 1);
    EXPECT_TRUE(pagesOpened.isEmpty());
}

TEST_F(FirstReadWindow, TheFiltersKeepOneKindShownAndSelectAllTicksOnlyTheRowsShown)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    DockCommand *sent = frame->dsMain->command(QStringLiteral("cmdShowSend"));
    DockCommand *unsent = frame->dsMain->command(QStringLiteral("cmdShowUnSend"));
    EXPECT_EQ(sent->checkedValue(), 1);
    EXPECT_EQ(unsent->checkedValue(), 1);
    clickFrameTool("cmdShowSend");
    EXPECT_EQ(issueRows(true), QStringList({ "1|0|", "3|0|" }));
    // unchecking the only checked filter checks the other one
    clickFrameTool("cmdShowUnSend");
    EXPECT_EQ(sent->checkedValue(), 1);
    EXPECT_EQ(unsent->checkedValue(), 0);
    EXPECT_EQ(issueRows(true), QStringList({ "4|1|2024-03-01,2024-05-02" }));
    clickFrameTool("cmdSelectAll");
    EXPECT_EQ(tickedRows(), QList<int>({ 3 })) << "the hidden rows stay unticked";
    clickFrameTool("cmdShowUnSend");
    EXPECT_EQ(issueRows(true).size(), 3);
    clickFrameTool("cmdSelectAll");
    EXPECT_TRUE(tickedRows().isEmpty());
    // the filter holds for the next title's issues too
    clickFrameTool("cmdShowSend");
    clickCell(titles(), kFrTitle, 2);
    EXPECT_EQ(issueRows(true), QStringList({ "1|0|" }));
    clickCell(titles(), kFrTitle, 1);
    EXPECT_EQ(issueRows(true), QStringList({ "1|0|", "3|0|" }));
}

TEST_F(FirstReadWindow, ATitleRowListsTheIssuesOfItsOwnDistributorWhenTwoShareAName)
{
    addReadersAndTitles();
    // the same subscription number of the same batch from another distributor of the same name,
    // which comes first in the pick list
    Title twin = journal;
    twin.publ = QStringLiteral("P2");
    twin.title = QStringLiteral("中国图书馆学报(英文版)");
    twin.issn = QStringLiteral("2096-0001");
    addToList(QStringLiteral("R01"), addSentTitle(twin));
    addIssues(twin, { Issue { "21", "2099-12-31", "0", 1 } });
    exec(QStringLiteral("update publish_busi set publ_name='邮局发行' where publ_code='P2'"));
    ASSERT_EQ(intLoadPublisher(QStringLiteral("-1")), 0);
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    ASSERT_EQ(titleRows(), QStringList({ "123/L1/R01", "456/L1/R01", "456/L2/R01", "123/L1/R01" }));
    EXPECT_EQ(titles()->text(kFrPublName, 1), titles()->text(kFrPublName, 4));
    EXPECT_EQ(issueRows(), QStringList({ "1|0|", "3|0|", "4|1|2024-03-01,2024-05-02" }));
    clickCell(titles(), kFrTitle, 4);
    EXPECT_EQ(issueRows(), QStringList({ "21|0|" }));
}

TEST_F(FirstReadWindow, TheDispatcherOpensTheFrameBehindItsRight)
{
    LIB_RegisterFirstReadWindow();
    struct Forget
    {
        ~Forget() { LIB_RegisterFeatureWindow(QStringLiteral("frmFirstReadList"), nullptr); }
    } forget;
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QStringLiteral("frmFirstReadList")));
    const CommandEntry *e = LIB_FindCommand(QStringLiteral("mnuNewFirstRead"));
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->right, "5029");
    EXPECT_STREQ(e->window, "frmFirstReadList");
    EXPECT_STREQ(e->document, "FirstReadList");
    QPointer<QWidget> w = LIB_LoadFeatureWindow(QStringLiteral("frmFirstReadList"));
    ASSERT_NE(dynamic_cast<frmFirstReadList *>(w.data()), nullptr);
    EXPECT_EQ(w->windowTitle(), "优先阅览通知");
    EXPECT_EQ(LIB_LoadFeatureWindow(QStringLiteral("frmFirstReadList")), w.data()) << "one shared instance";
    delete w.data();
}

} // namespace
