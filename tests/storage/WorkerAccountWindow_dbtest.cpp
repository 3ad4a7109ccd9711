// The property-account window as the holdings administrator uses it: the workers who store
// items, their sections, assigning a section and removing an assignment, and the tools that
// open the category editor and the section list.

#include "StorageTestData.h"

#include "codetables/frmOptCode.h"
#include "foundation/Messages.h"
#include "platform/FlexGrid.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "storage/StorageWindows.h"
#include "storage/frmSection.h"
#include "storage/frmWkrMaxEdit.h"
#include "storage/frmWkrMaxNumber.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace workeraccountdbtest {

using namespace storagetest;

// Workers: 李四 (W1) with both store rights, 张三 (W2) with one, 王五 (W3) with none.
// Sections of category 01: 001 exclusive of W2, 002 shared and held by W3, 003 exclusive and
// free; of category 02: 004 held by W1 and 005 free.
class WorkerAccountWindow : public StorageDb
{
protected:
    // The rows are written before the window is loaded, and the window is registered before
    // LIB_LoadFeatureWindow asks for it by name.
    void SetUp() override
    {
        StorageDb::SetUp();
        addWorker(
            QStringLiteral("W1"), QStringLiteral("李四"), { QStringLiteral("5036"), QStringLiteral("5037") });
        addWorker(QStringLiteral("W2"), QStringLiteral("张三"), { QStringLiteral("5036") });
        // 5015 is the right of the command that opens this window, not a right to store, so W3
        // must not appear in the tree.
        addWorker(QStringLiteral("W3"), QStringLiteral("王五"), { QStringLiteral("5015") });
        addSection(
            QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("0100"));
        // The last argument, "1", makes 002 shared; the calls without it make exclusive sections.
        addSection(QStringLiteral("002"), QStringLiteral("01"), QStringLiteral("0101"),
            QStringLiteral("0200"), QStringLiteral("1"));
        addSection(
            QStringLiteral("003"), QStringLiteral("01"), QStringLiteral("0201"), QStringLiteral("0300"));
        addSection(
            QStringLiteral("004"), QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("0100"));
        addSection(
            QStringLiteral("005"), QStringLiteral("02"), QStringLiteral("0101"), QStringLiteral("0200"));
        assign(QStringLiteral("W2"), QStringLiteral("01"), QStringLiteral("001"));
        assign(QStringLiteral("W3"), QStringLiteral("01"), QStringLiteral("002"));
        assign(QStringLiteral("W1"), QStringLiteral("02"), QStringLiteral("004"));
        LIB_RegisterStorageNumberWindows();
        window = qobject_cast<frmWkrMaxNumber *>(LIB_LoadFeatureWindow(QStringLiteral("frmWkrMaxNumber")));
        ASSERT_NE(window, nullptr);
        window->show();
        settle();
    }
    // The window goes before the database it reads. A test may have seen it close already; the
    // QPointer is then null and the delete does nothing. Registering nullptr keeps the entry made
    // in SetUp from outliving the test.
    void TearDown() override
    {
        delete window.data();
        LIB_RegisterFeatureWindow(QStringLiteral("frmWkrMaxNumber"), nullptr);
        settle();
        StorageDb::TearDown();
    }

    QStringList treeTexts() const
    {
        QStringList out;
        for (int i = 0; i < window->trvWkr->topLevelItemCount(); ++i)
            out << window->trvWkr->topLevelItem(i)->text(0);
        return out;
    }
    void clickWorker(const QString &no)
    {
        // A node's key is "W" before the worker number, so worker W1 is found under "WW1".
        QTreeWidgetItem *node = window->nodeByKey(QStringLiteral("W") + no);
        ASSERT_NE(node, nullptr) << no.toStdString();
        // The click goes to the viewport, since that is the widget which receives the mouse in an
        // item view and to which visualItemRect refers.
        QTest::mouseClick(
            window->trvWkr->viewport(), Qt::LeftButton, {}, window->trvWkr->visualItemRect(node).center());
        settle();
    }
    QStringList listRows() const
    {
        QStringList out;
        FlexGrid *g = window->lvwMaxNumber;
        // Row 0 holds the headings, so the data starts at row 1. The cells of a row are joined as
        // in "001|图书|TS|0001|0100".
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c)
                cells << g->textMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // The row is counted as in listRows, so 1 is the first section and 0 the headings.
    void clickListRow(int row)
    {
        FlexGrid *g = window->lvwMaxNumber;
        const QModelIndex cell = g->model()->index(row, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
        settle();
    }
    void clickTool(const char *key)
    {
        QAction *a = window->tool(QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << key;
        // The real button is clicked instead of triggering the action, so a tool that is disabled
        // does nothing, as for the user.
        QWidget *button = window->tbToolBar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << key;
        clickOn(button);
        settle();
    }
    bool enabled(const char *key) const { return window->tool(QString::fromLatin1(key))->isEnabled(); }
    // Opens the assignment dialog with "New"; fn sees it, then it is left with Cancel
    // unless fn closed it. The codes it offered.
    QStringList assignWith(const std::function<void(frmWkrMaxEdit &)> &fn)
    {
        QStringList offered;
        bool seen = false;
        whenModalShown(QStringLiteral("frmWkrMaxEdit"), [&](QWidget &w) {
            seen = true;
            auto &d = static_cast<frmWkrMaxEdit &>(w);
            // The codes are read before fn runs, so the result shows the offer as the dialog
            // opened, whatever fn changes afterwards.
            for (int r = 1; r <= d.spdSection->maxRows(); ++r)
                offered << d.spdSection->text(1, r);
            if (fn)
                fn(d);
            // A modal dialog left open would hold up the click on "New" below, which returns once
            // the dialog has closed.
            if (d.isVisible())
                clickOn(d.cmdCancel);
        });
        clickTool("New");
        // Without this check a dialog that never opened would look like one that offered nothing,
        // as both return an empty list.
        EXPECT_TRUE(seen);
        return offered;
    }
    // Column 1 holds the section code, the same column assignWith reads. OK is pressed in any
    // case, so the code should be one the dialog offers.
    static void pick(frmWkrMaxEdit &d, const QString &code)
    {
        for (int r = 1; r <= d.spdSection->maxRows(); ++r)
            if (d.spdSection->text(1, r) == code)
                clickCell(d.spdSection, 1, r);
        clickOn(d.cmdOk);
    }

    // Becomes null by itself when the window is deleted, which the test of unreadable sections
    // checks.
    QPointer<frmWkrMaxNumber> window;
};

TEST_F(WorkerAccountWindow, TheTreeListsTheWorkersWhoStoreOnceAndAWorkerShowsItsSections)
{
    expectNamedControls(*window,
        { { "tbToolBar", "QToolBar" }, { "trvWkr", "QTreeWidget" }, { "lvwMaxNumber", "FlexGrid" },
            { "New", "QAction", "设置" }, { "Del", "QAction", "删除" }, { "MaxNumber", "QAction", "类目" },
            { "Section", "QAction", "区间" }, { "Refresh", "QAction", "刷新" } });
    EXPECT_EQ(window->windowTitle(), "财产帐管理");
    EXPECT_EQ(window->tool("MaxNumber")->toolTip(), "总账类目参数设置");
    // by name; the first worker of the database holds every right
    EXPECT_EQ(treeTexts(), QStringList({ "W2 张三", "W1 李四", "SUPR 系统管理员" }));
    EXPECT_EQ(window->m_varWkrResult.rowCount, 3);
    // "New" needs a chosen worker and "Del" a chosen section row, and at the start there is
    // neither.
    EXPECT_FALSE(enabled("New"));
    EXPECT_FALSE(enabled("Del"));
    EXPECT_EQ(window->lvwMaxNumber->textMatrix(0, 1), "总帐类目");

    clickWorker(QStringLiteral("W2"));
    EXPECT_EQ(window->windowTitle(), "财产帐管理 W2 张三");
    EXPECT_EQ(listRows(), QStringList { "001|图书|TS|0001|0100" });
    EXPECT_TRUE(enabled("New"));
    EXPECT_FALSE(enabled("Del"));
    clickListRow(1);
    EXPECT_TRUE(enabled("Del"));
    clickTool("Refresh");
    EXPECT_FALSE(enabled("Del")) << "a reload disables it again";
}

TEST_F(WorkerAccountWindow, OnlySectionsTheWorkerMayHaveAreOfferedAndTheOneChosenIsAssigned)
{
    MessageBoxAnswerer boxes;
    clickWorker(QStringLiteral("W1"));
    // 001 is W2's alone, 004 and 005 are of category 02, in which W1 has a section
    const QStringList offered = assignWith([](frmWkrMaxEdit &d) {
        EXPECT_EQ(d.windowTitle(), "个人财产帐设置");
        // Row 1 is the shared section 002; column 9 names its present holder W3, followed by two
        // blanks.
        EXPECT_EQ(d.spdSection->text(9, 1), "W3  ");
        pick(d, QStringLiteral("003"));
    });
    EXPECT_EQ(offered, QStringList({ "002", "003" }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The last field is filled only in the row the dialog wrote, with ADM who made the assignment;
    // the rows of SetUp leave it empty.
    EXPECT_EQ(assignments(), QStringList({ "W1|01|003|ADM", "W1|02|004|", "W2|01|001|", "W3|01|002|" }));
    EXPECT_EQ(listRows(), QStringList({ "003|图书|TS|0201|0300", "004|期刊|QK|0001|0100" }));
    // with a section of each category nothing more is offered; Cancel writes nothing
    EXPECT_TRUE(assignWith({}).isEmpty());
    // Three assignments from SetUp and the one of 003.
    EXPECT_EQ(assignments().size(), 4);
}

TEST_F(WorkerAccountWindow, AnExclusiveSectionTakenWhileTheDialogWasOpenIsRefused)
{
    MessageBoxAnswerer boxes;
    clickWorker(QStringLiteral("W1"));
    QStringList offeredAgain;
    assignWith([&](frmWkrMaxEdit &d) {
        // another station gives 003 to W4 meanwhile
        exec(QStringLiteral(
            "INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE) VALUES ('W4','01','003')"));
        // The dialog's list was read before the insert and still shows 003, so only a fresh look
        // at the database on OK can find that it is taken.
        pick(d, QStringLiteral("003"));
        EXPECT_TRUE(d.isVisible()) << "the worker chooses again";
        for (int r = 1; r <= d.spdSection->maxRows(); ++r)
            offeredAgain << d.spdSection->text(1, r);
    });
    EXPECT_EQ(boxes.texts(), QStringList { "该财产号区间已分配给他人，请重新选择" });
    // The list is read again after the refusal: 003 now belongs to W4, while 002 is shared and
    // stays on offer.
    EXPECT_EQ(offeredAgain, QStringList { "002" });
    EXPECT_EQ(rowsOf("SELECT wkr FROM section_wkr WHERE SECTION_CODE='003'"), QStringList { "W4" });
}

TEST_F(WorkerAccountWindow, ASecondSectionOfOneCategoryIsRefusedByTheKey)
{
    MessageBoxAnswerer boxes;
    clickWorker(QStringLiteral("W1"));
    // Section 003 stays free here, so the check for a section taken by another passes. The insert
    // fails because W1 has just received 002 in category 01, and the key allows a worker one
    // section of a category.
    assignWith([&](frmWkrMaxEdit &d) {
        exec(QStringLiteral(
            "INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE) VALUES ('W1','01','002')"));
        pick(d, QStringLiteral("003"));
        // Unlike the refusal of a taken section, this failure closes the dialog.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM010")) });
    EXPECT_TRUE(rowsOf("SELECT wkr FROM section_wkr WHERE SECTION_CODE='003'").isEmpty());
}

TEST_F(WorkerAccountWindow, RemovingAnAssignmentAsksAndCancelKeepsIt)
{
    MessageBoxAnswerer boxes;
    clickWorker(QStringLiteral("W2"));
    clickListRow(1);
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    boxes.answerWith(MsgButton::Cancel);
    clickTool("Del");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_EQ(listRows().size(), 1);
    EXPECT_EQ(assignments().size(), 3);

    // The row is chosen again so that "Del" is enabled whatever the cancelled removal did to the
    // selection.
    clickListRow(1);
    boxes.answerWith(MsgButton::Ok);
    clickTool("Del");
    EXPECT_EQ(assignments(), QStringList({ "W1|02|004|", "W3|01|002|" }));
    EXPECT_TRUE(listRows().isEmpty());
    // The worker is still chosen, so a section can be assigned at once; no row is left to choose,
    // so "Del" is off.
    EXPECT_TRUE(enabled("New"));
    EXPECT_FALSE(enabled("Del"));
}

TEST_F(WorkerAccountWindow, TheToolsOpenTheCategoryEditorAndTheSectionListOwnedByTheWindow)
{
    // The category editor belongs to the code table windows, which SetUp does not register.
    LIB_RegisterCodeTableWindows();
    MessageBoxAnswerer boxes;
    clickWorker(QStringLiteral("W1"));
    clickTool("MaxNumber");
    QWidget *editor = LIB_FeatureInstance(QStringLiteral("frmOptMaxNumber"));
    ASSERT_NE(editor, nullptr) << boxes.texts().join(u'\n').toStdString();
    // As a child of the window the editor is deleted along with it.
    EXPECT_EQ(editor->parentWidget(), window.data());
    EXPECT_TRUE(editor->isVisible());
    editor->close();
    settle();

    clickTool("Section");
    frmSection *list = window->sectionWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), window.data());
    // All five sections of SetUp, of both categories, whoever is chosen in the tree; the worker's
    // own list below has only 004.
    EXPECT_EQ(list->spdSection->maxRows(), 5);
    EXPECT_EQ(listRows().size(), 1) << "the worker's sections are read again";
}

TEST_F(WorkerAccountWindow, AWorkersSectionsThatCannotBeReadAreReportedAndTheWindowCloses)
{
    MessageBoxAnswerer boxes;
    // With the table renamed the query for the worker's sections fails. The name is put back
    // before the checks, so that the rest of the test and TearDown find the table again.
    exec("ALTER TABLE section_wkr RENAME TO section_wkr_away");
    clickWorker(QStringLiteral("W1"));
    exec("ALTER TABLE section_wkr_away RENAME TO section_wkr");
    EXPECT_EQ(boxes.texts().size(), 1);
    // Lets pending events run, so that a deletion put off by the closing window is done before the
    // pointer is looked at.
    settle();
    EXPECT_TRUE(window.isNull()) << "the window closed";
}

TEST_F(WorkerAccountWindow, TheMainWindowsCommandOpensTheWindowBehindItsRight)
{
    const CommandEntry *e = LIB_FindCommand(QStringLiteral("mnuOptMaxNumber"));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->right, "5015");
    // The entry's window name has to be one that SetUp registered, or the command would have
    // nothing to open.
    EXPECT_TRUE(LIB_FeatureWindowBuilt(QString::fromLatin1(e->window)));
}

} // namespace workeraccountdbtest
