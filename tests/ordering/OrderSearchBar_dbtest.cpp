// The search bar "查询选项" of the order workspace and of the catalogue window: its lists,
// the arguments each owner's search receives, and a bar with nothing chosen or typed.
#include "OrderDbFixture.h"

#include "catalog/frmCataLog.h"
#include "catalog/frmOrdFind.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcStore.h"
#include "ordering/frmOrdManager.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "support/DbFixture.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ordertest;

namespace ordsearchbar {

// Checks the search bar inside both windows that host it, driving it by clicks and keys and
// comparing what the owner's search then receives. The fixture seeds order catalogues and
// subscription catalogues, from which the two windows draw different year lists. A search follows
// a fixed sequence: open the pop-up, choose from the three lists, then type the text and press
// Enter or click the picture. The last test builds bare bars without a window, to load them with
// no search paths and with a table that cannot be read.
class OrderSearchBar : public OrderDbTest
{
protected:
    void SetUp() override
    {
        OrderDbTest::SetUp();
        catalogtest::setSearchPaths();
        // Two batches of 2024 and one of 2023, so the year list has to merge 202401 and 202402
        // into a single "2024".
        for (const char *b : { "202401", "202402", "202301" })
            addCatalogue(QStringLiteral("P1"), QString::fromLatin1(b));
        // The last two numbers are the count of entries and the first record number. Entries are
        // numbered within their batch, so both distributors own a 202201-1, while only P2 owns
        // 202105-1.
        addSubsCatalogue(QStringLiteral("P1"), QStringLiteral("202201"), 3, 1);
        addSubsCatalogue(QStringLiteral("P2"), QStringLiteral("202201"), 2, 100);
        addSubsCatalogue(QStringLiteral("P2"), QStringLiteral("202105"), 1, 200);
    }

    static QStringList entries(const QComboBox *b)
    {
        QStringList t;
        for (int i = 0; i < b->count(); ++i)
            t << b->itemText(i);
        return t;
    }
    // The list clicked open and closed again, then the entry chosen by the arrow keys.
    static void choose(QComboBox *box, const QString &text)
    {
        clickOn(box);
        pressKey(Qt::Key_Escape);
        // chooseEntry is not told which box to use and works by keys, so the focus must be here
        // first; otherwise the keys would go to another widget.
        ASSERT_EQ(QApplication::focusWidget(), box);
        ASSERT_TRUE(chooseEntry(text)) << text.toStdString();
    }
    // The tool of the search pop-up clicked, as a user opens it.
    static void openSearch(DockFrame *f, const QString &bar)
    {
        QToolBar *b = f->toolBar(bar);
        ASSERT_NE(b, nullptr);
        // widgetForAction returns null for an action that is not on this tool bar, hence the check
        // before the click.
        QWidget *tool = b->widgetForAction(f->command(QStringLiteral("scpSearch")));
        ASSERT_NE(tool, nullptr);
        clickOn(tool);
        ASSERT_TRUE(f->popup(QStringLiteral("popSearch"))->isVisible());
    }
    static void search(frmOrdFind *bar, const QString &text, bool byEnter)
    {
        clickOn(bar->txtSearch);
        retype(text);
        if (byEnter)
            pressKey(Qt::Key_Return);
        else
            clickOn(bar->imgSearch);
    }
};

} // namespace ordsearchbar

using namespace ordsearchbar;

TEST_F(OrderSearchBar, TheOrderWorkspaceGetsItsArgumentsAndNothingWhenNothingIsChosen)
{
    frmOrdManager w;
    ASSERT_EQ(w.intLoad(), 0) << boxes->texts().join(u'|').toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    frmOrdFind *bar = w.searchBar();
    ASSERT_NE(bar, nullptr);
    DockPopup *pop = w.popup(QStringLiteral("popSearch"));
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->isAncestorOf(bar));
    // The distributors are not listed by code: 中图公司 is P2 and 邮局发行 is P1, as the cases below show.
    EXPECT_EQ(entries(bar->cmbPubl), (QStringList { "<不定>", "中图公司", "邮局发行" }));
    // a year of several batches is listed once, newest first
    EXPECT_EQ(entries(bar->cmbYear), (QStringList { "<不定>", "2024", "2023" }));
    // An entry's position is the path number that the search receives: 0 for the title, 1 for the
    // ISSN, 2 for the subscription number.
    EXPECT_EQ(entries(bar->cmbNo), (QStringList { "刊名", "ISSN", "征订号" }));
    EXPECT_EQ(bar->lblCaption[1]->text(), QStringLiteral("订购年度"));
    for (QCheckBox *c : bar->chkRange) {
        EXPECT_TRUE(c->isVisibleTo(bar)) << c->text().toStdString();
        EXPECT_TRUE(c->isChecked());
        EXPECT_FALSE(c->isEnabled());
    }
    openSearch(&w, QStringLiteral("tbMain"));
    // nothing chosen and nothing typed: the focus goes to the text, nothing is searched
    clickOn(bar->imgSearch);
    EXPECT_EQ(QApplication::focusWidget(), bar->txtSearch);
    // The path is -1 as long as no search has been recorded, so this can only be checked before
    // the first case runs.
    EXPECT_EQ(w.lastSearch().path, -1);

    const struct
    {
        const char *publ, *year;
        int path;
        const char *text;
        bool byEnter;
        // The distributor reaches the search as its code, or as "None" for "<不定>". The year is
        // passed on just as listed, "<不定>" included.
        const char *publArg;
    } cases[] = {
        { "<不定>", "2024", 0, "", false, "None" },
        { "邮局发行", "<不定>", 2, "  82-1 ", true, "P1" },
        { "中图公司", "2023", 1, "abc", false, "P2" },
    };
    for (const auto &c : cases) {
        choose(bar->cmbPubl, QString::fromUtf8(c.publ));
        choose(bar->cmbYear, QString::fromUtf8(c.year));
        choose(bar->cmbNo, bar->cmbNo->itemText(c.path));
        search(bar, QString::fromUtf8(c.text), c.byEnter);
        EXPECT_EQ(w.lastSearch().publCode, QString::fromUtf8(c.publArg)) << c.publ;
        EXPECT_EQ(w.lastSearch().year, QString::fromUtf8(c.year));
        EXPECT_EQ(w.lastSearch().path, c.path);
        // Outer blanks are dropped: "  82-1 " arrives as "82-1".
        EXPECT_EQ(w.lastSearch().text, QString::fromUtf8(c.text).trimmed());
    }
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
}

TEST_F(OrderSearchBar, TheCatalogueWindowsBarSearchesItsSubscriptionCatalogues)
{
    frmCataLog w;
    w.resize(1100, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    frmOrdFind *bar = w.searchBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(w.popup(QStringLiteral("popSearch"))->isAncestorOf(bar));
    EXPECT_EQ(bar->m_iType, 1);
    EXPECT_EQ(bar->lblCaption[1]->text(), QStringLiteral("征订年度"));
    // These years come from the subscription catalogues. Batch 202201 exists for both distributors
    // and still gives one "2022".
    EXPECT_EQ(entries(bar->cmbYear), (QStringList { "<不定>", "2022", "2021" }));
    EXPECT_TRUE(bar->chkRange[0]->isVisibleTo(bar));
    EXPECT_FALSE(bar->chkRange[1]->isVisibleTo(bar));
    // With no distributor chosen this bar hands over "<不定>" itself, where the order workspace
    // receives "None".
    EXPECT_EQ(bar->strPublArgument(), QStringLiteral("<不定>"));
    openSearch(&w, QStringLiteral("tbToolBar"));

    // by exact subscription number: "<不定>" reaches the window's search as no condition
    const struct
    {
        // 202201-1 exists for P1 and for P2, which makes 2 hits; choosing P2 leaves 1. The year
        // 2021 leaves only batch 202105, so the same number then finds nothing.
        const char *publ, *year, *text;
        int hits; // -1: the message that nothing was found
    } cases[] = {
        { "<不定>", "<不定>", "202201-1", 2 },
        { "中图公司", "<不定>", "202201-1", 1 },
        { "<不定>", "2021", "202201-1", -1 },
        { "中图公司", "2021", "202105-1", 1 },
    };
    for (const auto &c : cases) {
        // Messages pile up from case to case, so the list is emptied first; the checks below
        // compare its whole content.
        boxes->clear();
        choose(bar->cmbPubl, QString::fromUtf8(c.publ));
        choose(bar->cmbYear, QString::fromUtf8(c.year));
        choose(bar->cmbNo, QStringLiteral("征订号"));
        search(bar, QString::fromUtf8(c.text), true);
        if (c.hits < 0) {
            EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK140")) }) << c.text;
            // The row count and the result document are only checked for searches that found
            // something.
            continue;
        }
        EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
        EXPECT_EQ(w.m_varSearchResult.rowCount, c.hits) << c.publ << " " << c.year;
        ASSERT_NE(w.findDocument(QStringLiteral("ASORD_SEARCH_LIST")), nullptr);
    }
}

TEST_F(OrderSearchBar, AnEmptySearchPathConfigurationLeavesThePathListEmpty)
{
    // Must be set before InitOrdSearchTB, which fills the path list. Having no path still counts
    // as a successful load.
    g_intChkSearchPathCnt = 0;
    frmOrdFind bar;
    bar.m_iType = 0;
    ASSERT_EQ(bar.InitOrdSearchTB(), 0);
    EXPECT_EQ(bar.cmbNo->count(), 0);
    EXPECT_EQ(bar.cmbNo->currentIndex(), -1);
    // the year query failing unloads nothing here but is reported
    run(QStringLiteral("ALTER TABLE m_peri_ord_lst RENAME TO m_peri_ord_lst_gone"));
    // A second bar is needed because the first one was loaded while the table was still there.
    frmOrdFind broken;
    EXPECT_EQ(broken.InitOrdSearchTB(), -1);
    EXPECT_EQ(boxes->texts().size(), 1);
    // The one message has used up the error: none stays pending for whatever runs next.
    EXPECT_FALSE(LIB_ErrorPending());
}
