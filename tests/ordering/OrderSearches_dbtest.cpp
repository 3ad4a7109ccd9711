// The searches of the order workspace as a user runs them: a distributor, year and path
// chosen in "查询选项", the text typed into the tool bar's box and Enter pressed (or the
// search command clicked); the order items land in "订购检索结果" grouped by distributor,
// the subscription-catalogue entries in "征订检索结果", and the texts in the box's history.
#include "NewCatalogueClick.h"
#include "OrderDbFixture.h"

#include "catalog/CatalogueTestData.h"
#include "catalog/frmCataList.h"
#include "catalog/frmOrdFind.h"
#include "foundation/CodeTables.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "marc/MarcIdxPara.h"
#include "ordering/frmOrdAsordList.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdTree.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"
#include "support/NulSearchText.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace ordertest;

namespace {

// Runs order and catalogue searches through the real workspace window and compares result grids,
// captions, messages and the text history with seeded data. The fixture fills the index tables
// with keys chosen to tell prefix, wildcard and exact matches apart; each test then calls open,
// and most go on to searchFor and read the outcome with shown and history. Which kind of search
// runs depends on the active document, so tests click a tab or a tree node first. Globals read by
// the workspace are set before open. The entry below stands for no condition, for the distributor
// as well as for the year.
const char *const kAnyYear = "<不定>";

class OrdSearchWorkspace : public OrderDbTest
{
protected:
    // Created by open and destroyed in TearDown; the helpers below use it without a check, so open
    // has to come first.
    std::unique_ptr<frmOrdManager> w;
    // Copies of the global stopword lists and index groups, which some tests change and which
    // would otherwise leak into later tests.
    std::array<QString, 4> savedStopwords;
    std::array<QVector<IdxGroup>, 4> savedGroups;

    void SetUp() override
    {
        OrderDbTest::SetUp();
        catalogtest::setSearchPaths();
        // Taken before any test body can change the globals, so TearDown puts back the state found
        // here.
        savedStopwords = g_strStopword;
        savedGroups = g_udtIdxPara0;
        addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
        addCatalogue(QStringLiteral("P1"), QStringLiteral("202303"));
        // no items: the year 2022 in the search bar's list
        addCatalogue(QStringLiteral("P2"), QStringLiteral("202205"));
        addCatalogue(QStringLiteral("P2"), QStringLiteral("202402"));
        // The last two numbers are the item count and the first record number: A-1 to A-3 are
        // records 1 to 3, B-1 and B-2 are 10 and 11, and C-1 is 20. The index keys below refer to
        // these records.
        addItems(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A"), 3, 1);
        addItems(QStringLiteral("P2"), QStringLiteral("202402"), QStringLiteral("B"), 2, 10);
        addItems(QStringLiteral("P1"), QStringLiteral("202303"), QStringLiteral("C"), 1, 20);
        // the title keys (group 02) and ISSN keys (05) of the items' records
        const char *const keys[][3] = { { "1", "02", "CHINA LIBRARY" }, { "1", "05", "0317-8471" },
            { "2", "02", "CHINA%RATE" }, { "3", "02", "CHINESE" }, { "10", "02", "CHINA_X" },
            { "10", "05", "1234-5679" }, { "11", "02", "%OFF" }, { "20", "02", "CHINA" } };
        // Record numbers are stored as ten characters with leading zeros, so "11" becomes
        // "0000000011"; an unpadded number would not belong to any item.
        for (const auto &k : keys)
            run(QStringLiteral(
                "insert into marc_idx (marc_rec_no, marc_idx_grp, marc_data_code, marc_idx_cont) "
                "values ('%1', '%2', '200a', '%3')")
                    .arg(QString::fromLatin1(k[0]).rightJustified(10, u'0'), QString::fromLatin1(k[1]),
                        QString::fromLatin1(k[2])));
        addSubsCatalogue(QStringLiteral("P1"), QStringLiteral("202201"), 3, 100);
        addSubsCatalogue(QStringLiteral("P2"), QStringLiteral("202105"), 1, 200);
        // Entries 202201-1 to 202201-3 are records 100 to 102. Record 102 gets no title key on
        // purpose here: it can be found by its number or year, but not by a title search.
        const char *const entryKeys[][2]
            = { { "100", "CHINA%" }, { "101", "CHINAX" }, { "200", "CHINA DAILY" } };
        for (const auto &k : entryKeys)
            run(QStringLiteral(
                "insert into asord_marc_idx (asord_marc_rec_no, asord_idx_grp, asord_data_code, "
                "asord_idx_cont) values ('%1', '02', '200a', '%2')")
                    .arg(QString::fromLatin1(k[0]).rightJustified(10, u'0'), QString::fromLatin1(k[1])));
    }
    void TearDown() override
    {
        // The window goes first, while the globals and the base fixture it was opened with are
        // still in place.
        w.reset();
        g_strStopword = savedStopwords;
        g_udtIdxPara0 = savedGroups;
        OrderDbTest::TearDown();
    }

    frmOrdManager *open()
    {
        w = std::make_unique<frmOrdManager>();
        // EXPECT_ is used here because gtest's ASSERT_ macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(w->intLoad(), 0) << boxes->texts().join(u'|').toStdString();
        w->resize(1100, 700);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w.get();
    }

    // The document's tab clicked.
    void clickTab(const QString &key)
    {
        auto *bar = w->documentArea()->findChild<QTabBar *>();
        DockDocument *doc = w->findDocument(key);
        ASSERT_TRUE(bar && doc) << key.toStdString();
        // A tab carries no document key, so it is matched by the document's title. The first tab
        // with that title is taken, which requires titles to differ.
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == doc->windowTitle()) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no tab for " << key.toStdString();
    }
    // The entry of a list of the search bar chosen as a user does: a click, then the keys.
    static void pick(QComboBox *box, const QString &text)
    {
        clickOn(box);
        pressKey(Qt::Key_Escape);
        // The focus is set explicitly, since chooseEntry sends its keys without naming a box.
        box->setFocus();
        EXPECT_TRUE(chooseEntry(text)) << text.toStdString();
    }
    // The distributor, year and path chosen in "查询选项", the text typed into the tool bar's
    // box, then Enter (or the search command).
    // meanwhile: run by the first events the search lets through.
    void searchFor(const QString &publ, const QString &year, int path, const QString &text,
        bool byEnter = true, const std::function<void()> &meanwhile = {})
    {
        // The conditions are chosen in the search pop-up, but the text goes into the tool bar's
        // box, so the pop-up is left with Escape in between. The pop-up's choices stay in force
        // for the search started from the tool bar.
        frmOrdFind *bar = w->searchBar();
        QToolBar *tools = w->toolBar(QStringLiteral("tbMain"));
        clickOn(tools->widgetForAction(w->command(QStringLiteral("scpSearch"))));
        pick(bar->cmbPubl, publ);
        pick(bar->cmbYear, year);
        // path is the position in the list, so it works whatever the entries are called.
        pick(bar->cmbNo, bar->cmbNo->itemText(path));
        pressKey(Qt::Key_Escape);
        QComboBox *box = w->command(QStringLiteral("cmbSearch"))->comboBox();
        clickOn(box);
        retype(text);
        // the box completes a text from its history: the completion is taken back
        pressKey(Qt::Key_Delete);
        if (meanwhile) {
            // no events between the timer and the key: the first ones are the search's own
            QTimer::singleShot(0, meanwhile);
            // A callback always goes with Enter; byEnter has no effect in that case.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (byEnter)
            pressKey(Qt::Key_Return);
        else
            clickOn(tools->widgetForAction(w->command(QStringLiteral("cmdSearch"))));
        QCoreApplication::processEvents();
    }
    // The rows of a result document's grid: "[" caption "]" for a group row, else the row key
    // without its record number.
    QStringList shown(const QString &key) const
    {
        DockDocument *d = w->findDocument(key);
        auto *list = d ? dynamic_cast<OrdGridDocument *>(d->hostedWindow()) : nullptr;
        // A missing document yields a marker row, so it can never pass for a document with an
        // empty grid.
        if (!list)
            return { QStringLiteral("<no document>") };
        QStringList rows;
        SpdGrid *g = list->spdBookInfo;
        // Grid rows count from 1, so maxRows itself is included.
        for (int r = 1; r <= g->maxRows(); ++r) {
            // The last column holds the row key. A group row has none and shows its caption in
            // column 2.
            const QString k = g->text(g->maxCols(), r);
            // Keeps the first three of the fields parted by "|": distributor, batch and number, as
            // in "P1|202401|A-1".
            rows << (k.isEmpty() ? u'[' + g->text(2, r) + u']' : k.section(u'|', 0, 2));
        }
        return rows;
    }
    QStringList history() const
    {
        QStringList t;
        DockCommand *box = w->command(QStringLiteral("cmbSearch"));
        // The order of the list is kept, so tests can also check where a text was entered.
        for (int i = 0; i < box->itemCount(); ++i)
            t << box->itemText(i);
        return t;
    }
};

TEST_F(OrdSearchWorkspace, OrderSearchesByIndexNumberDistributorAndYear)
{
    // a stopword group for the title path
    g_strStopword = { QStringLiteral("THE,OF"), {}, {}, {} };
    IdxGroup titles;
    titles.Code = QStringLiteral("02");
    titles.StopwordFlag = 1;
    g_udtIdxPara0[0].prepend(titles);
    // Makes sure the group set up above is in effect; otherwise the cases with "the" and "of"
    // would not exercise stopwords at all.
    ASSERT_TRUE(blnIdxGrpStopword(QStringLiteral("02")));
    open();
    const QString eqk001 = LIB_MsgShownText(QStringLiteral("EQK001"));
    const QString ebm003 = LIB_MsgShownText(QStringLiteral("EBM003"));
    const struct
    {
        const char *publ, *year;
        // 0 is the title, 1 the ISSN, 2 the subscription number. On path 1 the barcode
        // 9770317847001 loses its prefix 977, the next seven digits 0317847 are the ISSN without
        // its check digit, and the check digit works out as 1, giving 0317-8471.
        int path;
        // Title keys match from their beginning, whatever the case typed. "china" fits CHINA
        // LIBRARY, CHINA%RATE, CHINA_X and CHINA, but not CHINESE; "chin" fits that one too, which
        // adds A-3.
        const char *text;
        // The caption shows the text as searched: upper case, trimmed and without outer stopwords,
        // so " the china of " gives "(CHINA)". With an empty text the brackets are left out.
        const char *caption; // of the result document afterwards
        // Group rows carry the number of their items, and batches follow in ascending order within
        // a group: C-1 of 202303 comes before A-1 of 202401.
        QStringList rows;
        // The cases build on each other: both refused searches at the end expect the rows and
        // caption left by the "chin" search before them, so the order must be kept.
        QString box; // the message shown, if any
    } cases[] = {
        { kAnyYear, kAnyYear, 0, "china", "(CHINA)订购检索结果",
            { "[邮局发行（3）]", "P1|202303|C-1", "P1|202401|A-1", "P1|202401|A-2", "[中图公司（1）]",
                "P2|202402|B-1" },
            {} },
        { kAnyYear, kAnyYear, 0, " the china of ", "(CHINA)订购检索结果",
            { "[邮局发行（3）]", "P1|202303|C-1", "P1|202401|A-1", "P1|202401|A-2", "[中图公司（1）]",
                "P2|202402|B-1" },
            {} },
        // "%" and "_" match only themselves
        { kAnyYear, kAnyYear, 0, "%", "(%)订购检索结果", { "[中图公司（1）]", "P2|202402|B-2" }, {} },
        { kAnyYear, kAnyYear, 0, "china_", "(CHINA_)订购检索结果", { "[中图公司（1）]", "P2|202402|B-1" },
            {} },
        { kAnyYear, kAnyYear, 0, "china%", "(CHINA%)订购检索结果", { "[邮局发行（1）]", "P1|202401|A-2" },
            {} },
        // a scanned serial barcode searches by its ISSN; on the title path it is just digits
        { kAnyYear, kAnyYear, 1, "9770317847001", "(0317-8471)订购检索结果",
            { "[邮局发行（1）]", "P1|202401|A-1" }, {} },
        { kAnyYear, kAnyYear, 0, "9770317847001", "(9770317847001)订购检索结果", {}, {} },
        // the subscription number exactly, never its first part
        { kAnyYear, kAnyYear, 2, "a-2", "(A-2)订购检索结果", { "[邮局发行（1）]", "P1|202401|A-2" }, {} },
        { kAnyYear, kAnyYear, 2, "A-", "(A-)订购检索结果", {}, {} },
        { "邮局发行", "2024", 0, "", "订购检索结果",
            { "[邮局发行（3）]", "P1|202401|A-1", "P1|202401|A-2", "P1|202401|A-3" }, {} },
        { kAnyYear, "2024", 0, "chin", "(CHIN)订购检索结果",
            { "[邮局发行（3）]", "P1|202401|A-1", "P1|202401|A-2", "P1|202401|A-3", "[中图公司（1）]",
                "P2|202402|B-1" },
            {} },
        // refused: the document keeps what the last search found
        { kAnyYear, kAnyYear, 0, " the  of ", "(CHIN)订购检索结果",
            { "[邮局发行（3）]", "P1|202401|A-1", "P1|202401|A-2", "P1|202401|A-3", "[中图公司（1）]",
                "P2|202402|B-1" },
            ebm003 },
        { kAnyYear, kAnyYear, 0, "", "(CHIN)订购检索结果",
            { "[邮局发行（3）]", "P1|202401|A-1", "P1|202401|A-2", "P1|202401|A-3", "[中图公司（1）]",
                "P2|202402|B-1" },
            eqk001 },
    };
    DockDocument *first = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        boxes->clear();
        searchFor(QString::fromUtf8(c.publ), QString::fromUtf8(c.year), c.path, QString::fromUtf8(c.text));
        // Compares the whole list, so a second message fails the case just as a missing one does.
        EXPECT_EQ(boxes->texts(), c.box.isEmpty() ? QStringList() : QStringList { c.box });
        DockDocument *doc = w->findDocument(QStringLiteral("OrderSearch"));
        ASSERT_NE(doc, nullptr);
        // one result document, reused by every later search
        if (!first)
            first = doc;
        EXPECT_EQ(doc, first);
        EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("OrderSearch"));
        EXPECT_EQ(doc->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(shown(QStringLiteral("OrderSearch")), c.rows);
    }
    const DataFormInfo rec = w->ActiveFormInfo();
    ASSERT_TRUE(rec.DocForm);
    EXPECT_EQ(rec.DocForm->GroupByKey(), QStringLiteral("Pub"));
    EXPECT_TRUE(rec.DocForm->GroupMode());
    EXPECT_EQ(rec.DocForm->State(), 1);
    // The order and catalogue documents that the workspace opens with, plus a single result
    // document after all these searches.
    EXPECT_EQ(w->FormCount(), 3);
}

TEST_F(OrdSearchWorkspace, CatalogueSearchesGoIntoTheirOwnUngroupedDocument)
{
    open();
    // The active document decides what is searched: from here the same box and lists look through
    // the subscription catalogues.
    clickTab(QStringLiteral("AsordMain"));
    ASSERT_EQ(w->ActiveFormInfo().Key, QStringLiteral("AsordMain"));
    const struct
    {
        const char *publ, *year;
        // Numbers must match in full: "202201-3" finds its entry, "202201-" finds nothing.
        int path;
        const char *text;
        const char *caption;
        QStringList rows;
    } cases[] = {
        { kAnyYear, kAnyYear, 0, "china", "(CHINA)征订检索结果",
            { "P1|202201|202201-1", "P1|202201|202201-2", "P2|202105|202105-1" } },
        { kAnyYear, kAnyYear, 0, "china%", "(CHINA%)征订检索结果", { "P1|202201|202201-1" } },
        // no hits: the document stays empty
        { kAnyYear, kAnyYear, 0, "zzz", "(ZZZ)征订检索结果", {} },
        { kAnyYear, kAnyYear, 2, "202201-3", "(202201-3)征订检索结果", { "P1|202201|202201-3" } },
        { kAnyYear, kAnyYear, 2, "202201-", "(202201-)征订检索结果", {} },
        { "中图公司", kAnyYear, 0, "", "征订检索结果", { "P2|202105|202105-1" } },
        { kAnyYear, "2022", 0, "", "征订检索结果",
            { "P1|202201|202201-1", "P1|202201|202201-2", "P1|202201|202201-3" } },
    };
    DockDocument *first = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The search command is clicked instead of pressing Enter. From the second case on, the
        // result document is the active one, and searching from it still means the catalogues.
        searchFor(
            QString::fromUtf8(c.publ), QString::fromUtf8(c.year), c.path, QString::fromUtf8(c.text), false);
        DockDocument *doc = w->findDocument(QStringLiteral("AsordSearch"));
        ASSERT_NE(doc, nullptr);
        if (!first)
            first = doc;
        EXPECT_EQ(doc, first);
        EXPECT_EQ(w->ActiveFormInfo().Key, QStringLiteral("AsordSearch"));
        EXPECT_EQ(doc->windowTitle(), QString::fromUtf8(c.caption));
        // No bracketed caption rows are expected here, because this document is not grouped.
        EXPECT_EQ(shown(QStringLiteral("AsordSearch")), c.rows);
        EXPECT_FALSE(w->ActiveFormInfo().DocForm->GroupMode());
    }
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_EQ(w->findDocument(QStringLiteral("OrderSearch")), nullptr);
    // each search that found something goes into the history, the empty text too; a
    // catalogue search without hits not
    EXPECT_EQ(history(), (QStringList { "china", "china%", "202201-3", "" }));
}

TEST_F(OrdSearchWorkspace, TheHistoryKeepsEachSearchedTextOnceRefusedOnesIncluded)
{
    g_strStopword = { QStringLiteral("THE,OF"), {}, {}, {} };
    IdxGroup titles;
    titles.Code = QStringLiteral("02");
    titles.StopwordFlag = 1;
    g_udtIdxPara0[0].prepend(titles);
    // Opened only after the stopword group is in place.
    open();
    // "china" comes twice to test for duplicates, and "the of" consists of stopwords only, so it
    // is refused.
    for (const char *text : { "china", "chin", "china", "the of" })
        searchFor(QString::fromUtf8(kAnyYear), QString::fromUtf8(kAnyYear), 0, QString::fromUtf8(text));
    EXPECT_EQ(boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("EBM003")) });
    // The repeated "china" keeps its first place and is neither added again nor moved to the end.
    EXPECT_EQ(history(), (QStringList { "china", "chin", "the of" }));
    EXPECT_EQ(w->command(QStringLiteral("cmbSearch"))->toolText(), QStringLiteral("the of"));
}

TEST_F(OrdSearchWorkspace, MultiSelectionSwitchesAndClearsSelectAllAndBatchChange)
{
    open();
    QTreeWidget *tree = w->orderTree()->trvOrderList();
    clickNode(tree, w->orderTree()->nodeByKey(QStringLiteral("PP1")));
    // Clicking the catalogue node under its distributor loads batch 202401 of P1 into the order
    // document, which gives the 3 items expected below.
    clickNode(tree, w->orderTree()->nodeByKey(QStringLiteral("APP1202401")));
    IDataForm *doc = w->ActiveFormInfo().DocForm.get();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->ItemCount(), 3);
    QToolBar *tools = w->toolBar(QStringLiteral("tbMain"));
    const auto click = [&](const char *key) {
        DockCommand *c = w->command(QLatin1String(key));
        // A disabled button would swallow the click without a trace, and the checks after it would
        // blame the wrong step.
        ASSERT_TRUE(c->isEnabled()) << key;
        clickOn(tools->widgetForAction(c));
    };
    // The second round starts from what the first one left behind, so a switch that was not fully
    // reset shows up there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click("cmdMultiSelect");
        EXPECT_TRUE(doc->MultiSelected());
        EXPECT_EQ(w->command(QStringLiteral("cmdMultiSelect"))->checkedValue(), 1);
        click("cmdSelectAll");
        ASSERT_EQ(w->command(QStringLiteral("cmdSelectAll"))->checkedValue(), 1);
        click("cmdMultiSelect");
        EXPECT_FALSE(doc->MultiSelected());
        // Leaving multi-selection must also release the two commands that depend on it, although
        // only cmdMultiSelect was clicked.
        for (const char *key : { "cmdMultiSelect", "cmdSelectAll", "cmdMultiModify" })
            EXPECT_EQ(w->command(QLatin1String(key))->checkedValue(), 0) << key;
    }
}

TEST_F(OrdSearchWorkspace, ATemplateIsTakenEvenWhereTheDocumentRefusesANewItem)
{
    QTemporaryDir templates;
    // Both globals outlive the test, so they are put back at its end.
    const QString saved = g_strSysPath[9], savedFile = g_strTemplFile;
    g_strSysPath[9] = templates.path() + u'/';
    for (const char *name : { "期刊.C11", "Serial.U11" }) {
        QFile f(templates.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The files must exist and the path must be set before this call, and the call must come
    // before open: the workspace then offers one command per template, with the file's full path
    // as its key.
    ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
    open();
    DockCommand *chinese = w->command(templates.filePath(QStringLiteral("期刊.C11")));
    DockCommand *western = w->command(templates.filePath(QStringLiteral("Serial.U11")));
    ASSERT_TRUE(chinese && western);
    IDataForm *doc = w->ActiveFormInfo().DocForm.get();
    ASSERT_NE(doc, nullptr);
    const struct
    {
        const char *what;
        // Brings the document into the state that makes it refuse. The first case needs no step,
        // because no catalogue has been loaded after opening.
        std::function<void()> prepare;
        DockCommand *command;
        QString box;
    } cases[] = {
        { "no catalogue loaded yet", [] {}, chinese, QStringLiteral("不能执行新增明细操作！") },
        { "the document redrawing", [doc] { doc->setReDraw(false); }, western,
            QStringLiteral("处于刷新状态，不能执行新增明细操作！") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes->clear();
        c.prepare();
        const int before = doc->ItemCount();
        w->dispatch(c.command);
        EXPECT_EQ(boxes->texts(), QStringList { c.box });
        ASSERT_FALSE(boxes->shown().isEmpty());
        EXPECT_EQ(boxes->shown().first().title, QStringLiteral("提示"));
        // Choosing a template does two things, setting the template in use and asking for a new
        // item; only the second is refused.
        EXPECT_EQ(g_strTemplFile, c.command->key()) << "the template chosen stays in use";
        EXPECT_EQ(doc->ItemCount(), before);
    }
    // Undoes the second case, which switched redrawing off.
    doc->setReDraw(true);
    g_strSysPath[9] = saved;
    g_strTemplFile = savedFile;
}

TEST_F(OrdSearchWorkspace, WhileTheOrderSearchLetsEventsRunTheWorkspaceTakesNoCommand)
{
    open();
    frmOrdTree *tree = w->orderTree();
    // Only the distributor is clicked, so the order document is still empty when the search
    // starts; the count of 0 further down relies on this.
    clickNode(tree->trvOrderList(), tree->nodeByKey(QStringLiteral("PP1")));
    bool ran = false, busy = false;
    searchFor(
        QString::fromUtf8(kAnyYear), QString::fromUtf8(kAnyYear), 0, QStringLiteral("china"), true, [&] {
            ran = true;
            busy = w->busy();
            // a catalogue clicked and a search asked for meanwhile are both dropped
            clickNode(tree->trvOrderList(), tree->nodeByKey(QStringLiteral("APP1202401")));
            // Had this second search been accepted, its effects would show in the messages, the
            // result rows or the history checked below.
            w->dispatch(w->command(QStringLiteral("cmdSearch")));
        });
    // Without this check the test would pass even if the callback never ran, since nothing would
    // then have been clicked.
    ASSERT_TRUE(ran) << "the search let no events run";
    EXPECT_TRUE(busy);
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    DockDocument *orders = w->findDocument(QStringLiteral("OrderMain"));
    ASSERT_NE(orders, nullptr);
    // The catalogue clicked during the search holds 3 items, so 0 shows that the click did not
    // load it.
    EXPECT_EQ(dynamic_cast<OrdGridDocument *>(orders->hostedWindow())->ItemCount(), 0);
    EXPECT_EQ(shown(QStringLiteral("OrderSearch")),
        (QStringList { "[邮局发行（3）]", "P1|202303|C-1", "P1|202401|A-1", "P1|202401|A-2",
            "[中图公司（1）]", "P2|202402|B-1" }));
    EXPECT_EQ(history(), QStringList { "china" });
}

// A text with a NUL pasted into either search box of the workspace, from an order document
// and from a catalogue document: refused with a message naming the box, and nothing else
// happens: no statement, no document opened or changed, no history, no search recorded.
TEST_F(OrdSearchWorkspace, ASearchTextWithANulIsRefusedNamingItsBoxAndNothingElseHappens)
{
    // The three ways to start a search: two from the tool bar's box, one from the text field of
    // the pop-up.
    enum Way { ToolBarEnter, ToolBarCommand, SearchBar };
    const struct
    {
        // The document searched from and the one that receives its results.
        const char *tab, *result;
    } documents[] = { { "OrderMain", "OrderSearch" }, { "AsordMain", "AsordSearch" } };
    open();
    frmOrdFind *bar = w->searchBar();
    QToolBar *tools = w->toolBar(QStringLiteral("tbMain"));
    for (const auto &d : documents) {
        SCOPED_TRACE(d.tab);
        clickTab(QLatin1String(d.tab));
        // An ordinary search first, so there are rows, a title, a history and a recorded text that
        // a refused search could wrongly change.
        searchFor(QString::fromUtf8(kAnyYear), QString::fromUtf8(kAnyYear), 0, QStringLiteral("china"));
        const QStringList found = shown(QLatin1String(d.result));
        ASSERT_FALSE(found.isEmpty());
        const QString title = w->findDocument(QLatin1String(d.result))->windowTitle();
        const QStringList searched = history();
        const int documentsOpen = w->FormCount();
        for (Way way : { ToolBarEnter, ToolBarCommand, SearchBar }) {
            SCOPED_TRACE(way);
            // The search has left the result document active. Going back to the source tab makes
            // it visible if a refused search switches documents.
            clickTab(QLatin1String(d.tab));
            boxes->clear();
            // Read after the tab click, so statements sent by changing documents are not counted.
            const qint64 statements = g_objOraDB->engineCalls();
            if (way == SearchBar) {
                clickOn(tools->widgetForAction(w->command(QStringLiteral("scpSearch"))));
                clickOn(bar->txtSearch);
                pasteOver(nulSearchText());
                clickOn(bar->imgSearch);
            } else {
                clickOn(w->command(QStringLiteral("cmbSearch"))->comboBox());
                pasteOver(nulSearchText());
                if (way == ToolBarEnter)
                    pressKey(Qt::Key_Return);
                else
                    clickOn(tools->widgetForAction(w->command(QStringLiteral("cmdSearch"))));
            }
            QCoreApplication::processEvents();
            // The message names the box the text was pasted into: "查询内容" for the pop-up, "输入查询内容"
            // for the tool bar.
            EXPECT_EQ(boxes->texts(),
                QStringList { nulSearchRefusal(
                    way == SearchBar ? QStringLiteral("查询内容") : QStringLiteral("输入查询内容")) });
            EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
            EXPECT_EQ(w->ActiveFormInfo().Key, QLatin1String(d.tab));
            EXPECT_EQ(w->FormCount(), documentsOpen);
            EXPECT_EQ(shown(QLatin1String(d.result)), found);
            EXPECT_EQ(w->findDocument(QLatin1String(d.result))->windowTitle(), title);
            EXPECT_EQ(history(), searched);
            EXPECT_EQ(w->lastSearch().text, QStringLiteral("china"));
            // Closes the pop-up, which would otherwise still be open when the next document's tab
            // is clicked.
            if (way == SearchBar)
                pressKey(Qt::Key_Escape);
        }
    }
}

TEST_F(OrdSearchWorkspace, WhileTheOrderSearchLetsEventsRunNoWindowTakesInput)
{
    open();
    frmOrdTree *tree = w->orderTree();
    clickNode(tree->trvOrderList(), tree->nodeByKey(QStringLiteral("PP1")));
    // Checked beforehand, so that a failed click during the search cannot be due to a missing
    // tool.
    ASSERT_NE(newCatalogueTool(*w), nullptr);
    // a window of the program apart from the workspace
    QPushButton other(QStringLiteral("另一窗口"));
    other.setObjectName(QStringLiteral("other"));
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Showing the other window may have taken the activation, and the search has to start from the
    // workspace.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    bool ran = false, opened = false;
    searchFor(
        QString::fromUtf8(kAnyYear), QString::fromUtf8(kAnyYear), 0, QStringLiteral("china"), true, [&] {
            ran = true;
            // Both clicks are made while the search is running: one inside the workspace, one in a
            // separate window.
            opened = clickNewCatalogue(*w, QStringLiteral("2026-07"));
            clickThroughWindow(&other);
        });
    ASSERT_TRUE(ran) << "the search let no events run";
    EXPECT_FALSE(opened) << "the tree took a click during the search";
    EXPECT_EQ(otherClicks, 0) << "another window took a click during the search";
    EXPECT_EQ(QApplication::activeWindow(), w.get()) << "the workspace stays the active window";
    // Two group rows and four items, the same result as for an undisturbed "china" search.
    EXPECT_EQ(shown(QStringLiteral("OrderSearch")).size(), 6) << "the search went through";
    // after the search the clicks are taken
    clickThroughWindow(&other);
    // The counterpart to the checks above: the same click now arrives, so its absence before was
    // caused by the search and not by the way of clicking.
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(clickNewCatalogue(*w, QStringLiteral("2026-07")));
    // "2026-07" is stored without the dash, and exactly one catalogue must exist, so the attempt
    // made during the search has left none behind.
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst where publ_code='P1' and peri_ord_year='202607'"),
        QStringLiteral("1"));
}

TEST_F(OrdSearchWorkspace, AFailingSearchIsReportedOnceAndLeavesItsDocumentEmptyAndDrawn)
{
    const struct
    {
        const char *tab; // the document searched from
        const char *result; // the result document
        const char *table; // the index that cannot be read
    } cases[] = {
        { "OrderMain", "OrderSearch", "marc_idx" },
        { "AsordMain", "AsordSearch", "asord_marc_idx" },
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        clickTab(QLatin1String(c.tab));
        // Fills the result document first, so that finding it empty later proves that the failing
        // search cleared the old rows.
        searchFor(QString::fromUtf8(kAnyYear), QString::fromUtf8(kAnyYear), 0, QStringLiteral("china"));
        ASSERT_FALSE(shown(QLatin1String(c.result)).isEmpty());
        clickTab(QLatin1String(c.tab));
        boxes->clear();
        // With the index table renamed, the search statement itself fails.
        run(QStringLiteral("ALTER TABLE %1 RENAME TO t_idx_away").arg(QLatin1String(c.table)));
        // "chin" would have found rows in either index, so an empty grid here comes from the
        // failure and not from a lack of matches.
        searchFor(QString::fromUtf8(kAnyYear), QString::fromUtf8(kAnyYear), 0, QStringLiteral("chin"));
        // Renamed back before the checks, since a failing ASSERT_ would leave the test with the
        // table still away.
        run(QStringLiteral("ALTER TABLE t_idx_away RENAME TO %1").arg(QLatin1String(c.table)));
        EXPECT_EQ(boxes->texts().size(), 1) << boxes->texts().join(u'|').toStdString();
        // An empty list also shows that the document exists, as shown returns a marker row for a
        // missing one.
        EXPECT_TRUE(shown(QLatin1String(c.result)).isEmpty());
        const DataFormInfo rec = w->ActiveFormInfo();
        EXPECT_EQ(rec.Key, QLatin1String(c.result));
        ASSERT_TRUE(rec.DocForm);
        // Redrawing has to be on again and the busy state over even after a failure; otherwise the
        // document would stay frozen and the workspace would take no more commands.
        EXPECT_TRUE(rec.DocForm->ReDraw());
        EXPECT_FALSE(w->busy());
    }
}

} // namespace
