// The shelf-number window as a worker uses it: the places of a year in the tree, a place's
// distributed titles with last year's shelf numbers, typing and saving shelf numbers, a save
// that fails half-way, and the sort by subscription number.

#include "LabelTestData.h"

#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/LoginWindows.h"
#include "support/WorkerRights.h"

namespace {

using namespace labeltest;

// Drives the shelf-number window with clicks and keystrokes, then compares the grid, the message
// boxes and the rows stored in the database. A test first adds its titles, then opens the window,
// clicks a year node and after that a place node, because a year gets its place nodes only when it
// is clicked. Saving is judged by stored(), which gives a place's distribution rows as one string,
// and by the number of log rows. The failing save is forced by a database trigger that is dropped
// before the retry.
class LabelWindow : public LabelDb
{
protected:
    // Gives the children of a year as sorted key=text entries. A year node that does not exist
    // ends the loop at once, so an empty list means either no such node or a year without places
    // yet.
    QStringList placeNodes(const QString &yearKey) const
    {
        QStringList out;
        const QTreeWidgetItem *year = pane()->node(yearKey);
        for (int i = 0; year && i < year->childCount(); ++i)
            out << YearTreePane::keyOf(year->child(i)) + u'=' + year->child(i)->text(0);
        out.sort();
        return out;
    }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    // Five titles of 2024 at place S2, each with a class number: F-1 .. F-5.
    void addFivePlaceRows()
    {
        for (int i = 1; i <= 5; ++i) {
            const QString no = QStringLiteral("F-%1").arg(i);
            // For i = 3 this gives number F-3, class number K3 and the padded form F-000003.
            addItem(QStringLiteral("P1"), QStringLiteral("202401"), no, recA, QStringLiteral("K%1").arg(i),
                QStringLiteral("F-%1").arg(i, 6, 10, QChar(u'0')));
            // location is S1 and dist_loca is S2, so the rows are found under the node AP2024S2
            // while stored() shows S1 after the number. The label starts as OLD, so a class number
            // in its place proves a write.
            exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                                "dist_loca, dist_qty, label) values ('P1', '202401', '%1', 'S1', 'S2', 1, 'OLD')")
                     .arg(no));
        }
    }
    // The server refuses every change of that subscription number's distribution rows.
    static void refuseLabelOf(const QString &no)
    {
        // Both branches refuse row by row: updates of other numbers pass, and the one for this
        // number fails. A save that meets the refused row in the middle has therefore already
        // changed rows that it must take back.
        if (onPostgres()) {
            exec(QStringLiteral("create function t_refuse_label() returns trigger language plpgsql as $$ begin "
                                "if new.asord_no = '%1' then raise exception 'refused'; end if; return new; end $$")
                     .arg(no));
            exec(QStringLiteral("create trigger t_refuse_label before update on m_peri_ord_dist_lst for each row "
                                "execute function t_refuse_label()"));
        } else {
            // SQLite's abort undoes just the failing statement and leaves the transaction open, so
            // rows updated earlier go back only if the save itself rolls back.
            exec(QStringLiteral("create trigger t_refuse_label before update on m_peri_ord_dist_lst when "
                                "new.asord_no = '%1' begin select raise(abort, 'refused'); end")
                     .arg(no));
        }
    }
    static void allowLabels()
    {
        // PostgreSQL names triggers per table and wants the table in the drop, SQLite names them
        // per database. The PostgreSQL function stays behind when its trigger is gone.
        exec(onPostgres() ? QStringLiteral("drop trigger t_refuse_label on m_peri_ord_dist_lst")
                          : QStringLiteral("drop trigger t_refuse_label"));
    }
};

TEST_F(LabelWindow, TheMainWindowDocksTheWindowWithItsToolsAndPane)
{
    addDistributedTitles();
    LIB_RegisterLabelWindow();
    const DbResult oldRight = g_varRight;
    g_varRight = rightsTable({ QStringLiteral("5025") });
    // Runs at the end of the test and also when an ASSERT returns early, so the changed rights,
    // the open windows and the registration do not leak into later tests.
    struct Restore
    {
        DbResult right;
        ~Restore()
        {
            g_varRight = right;
            closeLoginWindows();
            LIB_RegisterFeatureWindow(QStringLiteral("frmLabelList"), nullptr);
        }
    } restore { oldRight };
    frmMain *m = frmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    chooseMenu(m, { "mnuNew" }, QStringLiteral("mnuOrdLabel"));
    DockDocument *doc = m->findDocument(QStringLiteral("LabelList"));
    ASSERT_TRUE(doc) << boxes.texts().join(u'|').toStdString();
    frame = dynamic_cast<frmLabelList *>(doc->hostedWindow());
    ASSERT_TRUE(frame);
    EXPECT_EQ(doc->windowTitle(), "排架号管理");
    EXPECT_EQ(comboItems("cmbTime"), QStringList({ "<不定>=None", "2024=2024", "2023=2023" }));
    EXPECT_EQ(comboItems("cmbLoca"), QStringList({ "<不定>=None", "总馆=S1", "分馆=S2", "阅览室=S3" }));
    EXPECT_EQ(comboItems("cmbCondition"), QStringList({ "刊名=02", "ISSN=05", "征订号=99" }));
    for (const char *key : { "cmdSearch", "cmdUpdate", "cmdUpdOld", "cmdImport" })
        EXPECT_TRUE(tool(key)->isEnabled()) << key;
    EXPECT_FALSE(tool("cmdSave")->isEnabled());
    EXPECT_FALSE(tool("cmdPrint")->isEnabled());
    ASSERT_TRUE(frame->treePane());
    EXPECT_EQ(frame->treePane()->windowTitle(), "分配地");
    EXPECT_EQ(detail()->windowTitle(), "排架号明细");
    EXPECT_EQ(frame->dsMain->findDocument(YearTreeList::kResultKey)->hostedWindow(), detail());
}

TEST_F(LabelWindow, AYearListsItsSubscriberPlacesOnceAndAPlaceItsTitlesWithLastYearsShelfNumbers)
{
    addDistributedTitles();
    openWindow();
    ASSERT_EQ(tree()->topLevelItemCount(), 2);
    EXPECT_EQ(YearTreePane::keyOf(tree()->topLevelItem(0)), "P2024");
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), "2024年");
    clickNode(QStringLiteral("P2024"));
    // The second click must not add the places again.
    clickNode(QStringLiteral("P2024"));
    // X1 is no serials subscriber; S9 is, without a name in the module's list
    EXPECT_EQ(placeNodes(QStringLiteral("P2024")), QStringList({ "AP2024S1=总馆", "AP2024S9=S9" }));
    EXPECT_EQ(placeNodes(QStringLiteral("P2023")), QStringList()) << "not clicked yet";
    EXPECT_EQ(tree()->currentItem(), pane()->node(QStringLiteral("P2024")));
    EXPECT_FALSE(tool("cmdSave")->isEnabled());
    EXPECT_FALSE(tool("cmdPrint")->isEnabled());

    clickNode(QStringLiteral("AP2024S1"));
    // last year's shelf number by place and number, from any batch and any subscriber
    EXPECT_EQ(sorted(gridRows()), QStringList({ "A-1/S1:|", "A-10/S2:OLD-C10|", "A-5/S1:OLD-A5|A24" }));
    EXPECT_EQ(grid()->text(0, 0), "3");
    EXPECT_TRUE(grid()->colHidden(kLcOrdYear));
    EXPECT_TRUE(grid()->colHidden(kLcPlaceName));
    EXPECT_FALSE(grid()->colHidden(kLcOldLabel));
    const int a5 = rowOf(QStringLiteral("A-5"));
    EXPECT_EQ(grid()->text(kLcPublName, a5), "邮局发行");
    EXPECT_EQ(grid()->text(kLcTitle, a5), "中国图书馆学报");
    EXPECT_EQ(grid()->text(kLcLocaName, rowOf(QStringLiteral("A-10"))), "分馆");
    EXPECT_EQ(grid()->text(kLcKindNo, a5), "G250");
    EXPECT_TRUE(tool("cmdSave")->isEnabled());
    EXPECT_TRUE(tool("cmdPrint")->isEnabled());
    // Up to kLcOldLabel the shelf number is the one column open to typing; the columns after
    // kLcOldLabel are not locked.
    for (int c = 1; c <= kLcCols; ++c)
        EXPECT_EQ(grid()->isLocked(c, a5), c != kLcLabel && c <= kLcOldLabel) << c;

    // a place without titles in its year (only the search could list X1's row)
    clickNode(QStringLiteral("AP2024S9"));
    EXPECT_EQ(gridRows(), QStringList({ "A-5/S1:|" }));
    clickNode(QStringLiteral("P2023"));
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_EQ(grid()->text(0, 0), "");
    EXPECT_EQ(placeNodes(QStringLiteral("P2023")), QStringList({ "AP2023S1=总馆" }));
    EXPECT_FALSE(tool("cmdSave")->isEnabled());
    EXPECT_FALSE(tool("cmdPrint")->isEnabled());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(LabelWindow, ATypedShelfNumberMarksItsRowAndASaveWritesThatRowWithItsLogRow)
{
    addDistributedTitles();
    openWindow();
    clickNode(QStringLiteral("P2024"));
    clickNode(QStringLiteral("AP2024S1"));
    // The whole string is kept so that a write to a wrong row shows up as well.
    const QString before = stored(QStringLiteral("S1"));
    const int a1 = rowOf(QStringLiteral("A-1"));
    typeLabel(a1, QStringLiteral("G250/1"));
    EXPECT_TRUE(rowIsRed(a1));
    EXPECT_FALSE(rowIsRed(rowOf(QStringLiteral("A-5"))));
    EXPECT_EQ(sorted(gridRows()), QStringList({ "A-1/S1:|G250/1*", "A-10/S2:OLD-C10|", "A-5/S1:OLD-A5|A24" }));
    clickFrameTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    QString after = before;
    after.replace(QStringLiteral("202402/A-1/S1="), QStringLiteral("202402/A-1/S1=G250/1"));
    EXPECT_EQ(stored(QStringLiteral("S1")), after);
    // Makes sure that the replacement found its entry; otherwise after would equal before and the
    // check above would pass without a save.
    EXPECT_NE(after, before);
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("select DATA1, DATA2 from LOG_DETL where LOG_TYPE='50021'")),
        grid()->text(kLcOrdYear, grid()->maxRows()) + QStringLiteral("|总馆"));
    // the colour goes, the mark stays: the next save writes the row again
    EXPECT_FALSE(rowIsRed(a1));
    EXPECT_EQ(grid()->text(kLcModify, a1), "1");

    // a key pressed in a locked cell marks the row too
    const int a10 = rowOf(QStringLiteral("A-10"));
    clickCell(grid(), kLcTitle, a10);
    typeText(QStringLiteral("x"));
    searchtest::settle();
    EXPECT_TRUE(rowIsRed(a10));
    EXPECT_EQ(grid()->text(kLcTitle, a10), "大学图书馆学报");

    // a fresh load has no marks; its save writes nothing and still logs
    boxes.clear();
    clickNode(QStringLiteral("AP2024S9"));
    clickFrameTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    EXPECT_EQ(stored(QStringLiteral("S1")), after);
    EXPECT_EQ(logRows(), 2);
}

TEST_F(LabelWindow, AFailureOnTheThirdOfFiveMarkedRowsLeavesAllFiveAndTheNextSaveWritesThem)
{
    addDistributedTitles();
    addFivePlaceRows();
    openWindow();
    clickNode(QStringLiteral("P2024"));
    clickNode(QStringLiteral("AP2024S2"));
    ASSERT_EQ(grid()->maxRows(), 5);
    // Puts each row's class number into its shelf number and marks the row, which gives five
    // changes to save.
    clickFrameTool("cmdUpdate");
    for (int r = 1; r <= 5; ++r)
        ASSERT_TRUE(rowIsRed(r)) << r;
    const QString before = stored(QStringLiteral("S2"));
    refuseLabelOf(QStringLiteral("F-3"));
    clickFrameTool("cmdSave");
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_NE(boxes.texts().first(), LIB_MsgShownText(QStringLiteral("ICM002")));
    // F-1 and F-2 must be back to OLD too, and no log row may remain: the rows and the log stand
    // or fall together.
    EXPECT_EQ(stored(QStringLiteral("S2")), before);
    EXPECT_EQ(logRows(), 0);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_TRUE(rowIsRed(r)) << r;
        EXPECT_EQ(grid()->text(kLcLabel, r), grid()->text(kLcKindNo, r)) << "what was generated stays";
    }
    allowLabels();
    boxes.clear();
    // Nothing is typed or generated again; the marks kept from the failed save are what makes this
    // one write all five.
    clickFrameTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    EXPECT_EQ(stored(QStringLiteral("S2")),
        "202401/F-1/S1=K1;202401/F-2/S1=K2;202401/F-3/S1=K3;202401/F-4/S1=K4;202401/F-5/S1=K5");
    EXPECT_EQ(logRows(), 1);
}

TEST_F(LabelWindow, TheSubscriptionNumberHeaderSortsByTheNormalisedNumberAndMarksSurviveTheSort)
{
    addDistributedTitles();
    openWindow();
    clickNode(QStringLiteral("P2024"));
    clickNode(QStringLiteral("AP2024S1"));
    typeLabel(rowOf(QStringLiteral("A-10")), QStringLiteral("Z9"));
    auto numbers = [this] {
        QStringList out;
        for (int r = 1; r <= grid()->maxRows(); ++r)
            out << grid()->text(kLcAsordNo, r);
        return out;
    };
    QHeaderView *head = grid()->horizontalHeader();
    auto clickHeader = [&] {
        // Grid columns count from 1 and header sections from 0, hence the minus 1. The click goes
        // to the middle of the section, away from the edges that resize it: a section at 100 of
        // width 60 is hit at 130.
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
            QPoint(head->sectionViewportPosition(kLcAsordNo - 1) + head->sectionSize(kLcAsordNo - 1) / 2,
                head->height() / 2));
        searchtest::settle();
    };
    clickHeader();
    // by the shown text A-10 would come between
    const QStringList first = numbers();
    clickHeader();
    const QStringList second = numbers();
    // Either direction may come first, but the second click must reverse it. The numbers count as
    // 1, 5, 10, whereas plain text would put A-10 before A-5.
    QStringList ascending { "A-1", "A-5", "A-10" }, descending { "A-10", "A-5", "A-1" };
    EXPECT_TRUE((first == ascending && second == descending) || (first == descending && second == ascending))
        << first.join(u',').toStdString() << " then " << second.join(u',').toStdString();
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(rowIsRed(r)) << "the sort blackens every row";
    clickFrameTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    // Z9 arrives although no row is red, so the save goes by the mark, which moved with its row,
    // and not by the colour.
    EXPECT_EQ(rowsOf(QStringLiteral("select label from m_peri_ord_dist_lst where asord_no='A-10' and "
                                             "peri_ord_year='202401'")),
        "Z9");
}

} // namespace
