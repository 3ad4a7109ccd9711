// The order list's title search: conditions, match modes, messages, history, the result tree
// by source and what OK hands back, typed and clicked as a user.

#include "TitleSearchTestData.h"

#include "ordering/TitleSearchData.h"
#include "ordering/frmOrdSearch.h"
#include "platform/OneCellBox.h"
#include "support/NulSearchText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace searchtest;

namespace {

// Three records whose keys overlap in pairs: A and B have titles starting with ABC, A and C have
// titles ending in 期刊 and authors starting with X. A condition on one field therefore finds two of
// them, and a combination can single out A.
class TitleSearch : public TitleSearchDb
{
protected:
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        recA = addLibrary(
            { QStringLiteral("ABC期刊"), QStringLiteral("XYZ学会"), QStringLiteral("1000-0001") });
        recB = addLibrary({ QStringLiteral("ABC杂志"), QStringLiteral("QR社"), QStringLiteral("1000-0002") });
        recC = addLibrary(
            { QStringLiteral("DEF期刊"), QStringLiteral("X研究所"), QStringLiteral("1000-0003") });
    }
    // The dialog is one shared object that outlives a test body, so it is deleted here, before the
    // base fixture is torn down. loaded() is asked first because shared() would create a dialog
    // where there is none.
    void TearDown() override
    {
        if (frmOrdSearch::loaded())
            delete frmOrdSearch::shared();
        settle();
        TitleSearchDb::TearDown();
    }

    // Repeated calls give the same dialog while it is loaded. The wait for activation matters
    // because the typed keys go to the window that has the focus.
    frmOrdSearch *open()
    {
        frmOrdSearch *d = frmOrdSearch::shared();
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        return d;
    }
    // The click gives the box the focus; retype is not told which widget to type into.
    static void typeInto(OneCellBox *box, const QString &text)
    {
        clickOn(box);
        retype(text);
    }
    // chooseEntry gets no box either, so the focus decides which list is used. A failed ASSERT
    // leaves this helper but not the calling test.
    static void choose(QComboBox *box, const QString &text)
    {
        box->setFocus();
        settle();
        ASSERT_TRUE(chooseEntry(text)) << text.toStdString();
        settle();
    }
    // A click on the box's tick mark.
    static void tick(QCheckBox *box, bool on)
    {
        // A click toggles, so it is sent just when the state differs. The point lies 8 pixels from
        // the left edge at half height, on the tick mark and not on the caption.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        settle();
        // Catches a click that had no effect, for instance on a disabled box.
        EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
    }
    // "None", the last entry of a path list, clears the choice it makes.
    static void chooseNone(QComboBox *box)
    {
        // The End key goes to the last entry whatever the number of paths; with the three paths of
        // the fixture that is index 3.
        box->setFocus();
        settle();
        pressKey(Qt::Key_End);
        settle();
    }
    // The record numbers of the tree's library roots, in order.
    static QStringList libraryRoots(const QTreeWidget *tree)
    {
        // Roots of the other sources (keys starting with O0, C0 or A0) are passed over, and
        // cutting two characters off "M0" plus number leaves the number as addLibrary returned it.
        // The result is sorted, so expected lists must be in ascending order too.
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QString key = LIB_ResultNodeKey(tree->topLevelItem(i));
            if (key.startsWith(QLatin1String("M0")))
                out << key.mid(2);
        }
        out.sort();
        return out;
    }

    // Numbers of the saved records in the order of saving. Expectations such as { recA, recB }
    // rely on later records getting higher numbers.
    QString recA, recB, recC;
    // Gathers the texts of the message boxes shown. They add up over a test, so a test clears them
    // before a step whose messages it checks.
    platform::MessageBoxAnswerer boxes;
};

// Checks the state before any search. The first three rows have a path, because the fixture sets
// up three; the rows after them start blank with the match mode disabled.
TEST_F(TitleSearch, ADialogOpensWithItsPathsAndModes)
{
    frmOrdSearch *d = open();
    expectNamedControls(*d,
        { { "cboHistory", "QComboBox" }, { "cboIndex_0", "QComboBox" }, { "cboOperator_4", "QComboBox" },
            { "txtValue_0", "OneCellBox" }, { "fraKind", "QGroupBox", "查询范围" },
            { "chkChi", "QCheckBox", "中文期刊" }, { "chkFrn", "QCheckBox", "西文期刊" },
            { "chkOldOrd", "QCheckBox", "往年订购" }, { "chkAsord", "QCheckBox", "征订目录" },
            { "cmdSearch", "QPushButton", "检索(&S)" }, { "tvwMarc", "QTreeWidget" },
            { "chkRefresh_0", "QCheckBox", "选取MARC" }, { "chkRefresh_1", "QCheckBox", "选取订购信息" },
            { "chkRefresh_2", "QCheckBox", "选取订户信息" }, { "cmdOk", "QPushButton", "确认(&O)" },
            { "cmdCancel", "QPushButton", "取消(&C)" } });
    EXPECT_EQ(d->windowTitle(), QStringLiteral("查询"));
    EXPECT_TRUE(d->chkChi->isChecked());
    EXPECT_FALSE(d->chkFrn->isChecked());
    for (int i = 0; i < frmOrdSearch::kRows; ++i) {
        SCOPED_TRACE(i);
        // Three paths plus the closing "None" make four entries, which puts "None" at index 3.
        EXPECT_EQ(d->cboIndex[i]->count(), 4);
        EXPECT_EQ(d->cboIndex[i]->itemText(3), QStringLiteral("None"));
        EXPECT_EQ(d->cboOperator[i]->count(), 3);
        // Row 2 is expected to show path 2 with the prefix mode enabled, row 3 to show index -1,
        // an empty mode and a disabled box.
        const bool hasPath = i < 3;
        EXPECT_EQ(d->cboIndex[i]->currentIndex(), hasPath ? i : -1);
        EXPECT_EQ(d->cboOperator[i]->currentText(), hasPath ? QStringLiteral("前方匹配") : QString());
        EXPECT_EQ(d->cboOperator[i]->isEnabled(), hasPath);
    }
}

// Rows are joined by AND: "abc" as title prefix fits A and B, "x" as author prefix fits A and C,
// and A alone is in both. The lower-case input also shows that case does not matter.
TEST_F(TitleSearch, TwoPrefixRowsFindTheRecordsHoldingBothKeys)
{
    frmOrdSearch *d = open();
    typeInto(d->txtValue[0], QStringLiteral("abc"));
    typeInto(d->txtValue[2], QStringLiteral("x"));
    clickOn(d->cmdSearch);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(g_varSearchHits.rowCount, 1);
    EXPECT_EQ(libraryRoots(d->tvwMarc), QStringList { recA });
    EXPECT_TRUE(d->cmdOk->isEnabled());
}

// The same words are tried under different modes: "c杂" occurs inside the title of B and is found
// by the match anywhere, while "abc" finds nothing as a full match because no title consists of it
// alone.
TEST_F(TitleSearch, EachMatchModeFindsItsRecords)
{
    const struct
    {
        const char *mode, *value;
        // Indexes into recs below, since the record numbers are known only at run time.
        std::vector<int> records; // 0 A, 1 B, 2 C
    } cases[] = {
        { "前方匹配", "abc", { 0, 1 } },
        { "任意匹配", "期刊", { 0, 2 } },
        { "任意匹配", "c杂", { 1 } },
        { "完全匹配", "abc期刊", { 0 } },
        { "完全匹配", "abc", {} },
    };
    const QString recs[] = { recA, recB, recC };
    frmOrdSearch *d = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.value);
        boxes.clear();
        choose(d->cboOperator[0], QString::fromUtf8(c.mode));
        typeInto(d->txtValue[0], QString::fromUtf8(c.value));
        clickOn(d->cmdSearch);
        QStringList expected;
        for (int i : c.records)
            expected << recs[i];
        expected.sort();
        // The tree is left out of the check here, since a search without hits keeps the nodes of
        // the search before it.
        if (expected.isEmpty()) {
            EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK215")) });
            EXPECT_FALSE(d->cmdOk->isEnabled());
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_EQ(libraryRoots(d->tvwMarc), expected);
        }
    }
}

// The steps build on one another: the tree filled by the search with hits is what the later search
// without hits must leave in place, and the text typed in the first step is searched again after
// the range is ticked.
TEST_F(TitleSearch, MessagesStopTheSearch)
{
    frmOrdSearch *d = open();
    // no language range, also by Enter in a value box while the search button is disabled
    tick(d->chkChi, false);
    EXPECT_FALSE(d->cmdSearch->isEnabled());
    typeInto(d->txtValue[0], QStringLiteral("abc"));
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK210")) });
    EXPECT_EQ(d->tvwMarc->topLevelItemCount(), 0);
    tick(d->chkChi, true);
    EXPECT_TRUE(d->cmdSearch->isEnabled());

    // a search with hits, then blanks only in every row
    boxes.clear();
    // The box still holds "abc" from above, so Enter now runs the search that was refused before,
    // and finds A and B.
    clickOn(d->txtValue[0]);
    pressKey(Qt::Key_Return);
    settle();
    ASSERT_EQ(d->tvwMarc->topLevelItemCount(), 2);
    // Rows 0 to 2 are the ones that have a path. Blanks count as no value, so the search has no
    // condition left and is refused.
    for (int i = 0; i < 3; ++i)
        typeInto(d->txtValue[i], QStringLiteral("   "));
    clickOn(d->cmdSearch);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EBM003")) });

    // no hits: OK disabled, the tree keeps what it showed
    boxes.clear();
    typeInto(d->txtValue[0], QStringLiteral("zzz"));
    clickOn(d->cmdSearch);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK215")) });
    EXPECT_FALSE(d->cmdOk->isEnabled());
    EXPECT_EQ(libraryRoots(d->tvwMarc), (QStringList { recA, recB }));
    // One entry from four attempts: the search with hits is recorded, while the two refused ones
    // and the one without hits are not.
    EXPECT_EQ(d->cboHistory->count(), 1);
}

// A value with a NUL pasted into a row is refused naming the row by its index, before any
// query: the tree, the OK button and the history stay as the last search left them.
TEST_F(TitleSearch, AValueWithANulIsRefusedNamingItsRow)
{
    frmOrdSearch *d = open();
    typeInto(d->txtValue[0], QStringLiteral("abc"));
    clickOn(d->cmdSearch);
    ASSERT_EQ(libraryRoots(d->tvwMarc), (QStringList { recA, recB }));
    const struct
    {
        int row;
        const char *box;
    } cases[] = { { 0, "题名（第 1 行）" }, { 2, "责任者（第 3 行）" } };
    // Row 0 gets a valid value first in both cases. For row 2 it stays as a proper condition
    // beside the bad one, which shows that the message names the offending row and not the first
    // filled one; for row 0 the paste replaces it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        typeInto(d->txtValue[0], QStringLiteral("abc"));
        clickOn(d->txtValue[c.row]);
        // Pasted because a NUL cannot be typed on the keyboard.
        pasteOver(nulSearchText());
        boxes.clear();
        // The count is taken right before the click, so an equal count afterwards proves that the
        // refusal came before any statement reached the database.
        const qint64 statements = g_objOraDB->engineCalls();
        clickOn(d->cmdSearch);
        settle();
        EXPECT_EQ(boxes.texts(), QStringList { nulSearchRefusal(QString::fromUtf8(c.box)) });
        EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
        EXPECT_EQ(libraryRoots(d->tvwMarc), (QStringList { recA, recB }));
        EXPECT_TRUE(d->cmdOk->isEnabled());
        EXPECT_EQ(d->cboHistory->count(), 1);
        // Empties the row again; otherwise the NUL would still be there in the next case and would
        // be reported for the wrong row.
        typeInto(d->txtValue[c.row], QString());
    }
}

// Checks the typed text twice: through strOrdSearchKey, which shows the key it is turned into, and
// through a real search, which shows that this key meets the one stored for the record.
TEST_F(TitleSearch, TheTypedValueBecomesTheIndexKey)
{
    // 38 characters. The case below types the first 35 and expects a key of the first 30, so the
    // excess is cut off and the title is still found.
    const QString wide
        = QStringLiteral("中华人民共和国图书馆学会期刊研究会会刊中华人民共和国图书馆学会期刊研究会会刊");
    const QString quoted
        = addLibrary({ QStringLiteral("O'Brien Review"), QString(), QStringLiteral("2000-0001") });
    const QString percent
        = addLibrary({ QStringLiteral("100%纯数学"), QString(), QStringLiteral("2000-0002") });
    // A decoy for the percent case: if the typed "100%" worked as a wildcard, this title would be
    // found as well.
    const QString other
        = addLibrary({ QStringLiteral("100X纯数学"), QString(), QStringLiteral("2000-0003") });
    const QString accented
        = addLibrary({ QStringLiteral("Café Science"), QString(), QStringLiteral("2000-0004") });
    // Two blanks are stored inside the title and three are typed. Both shrink to one, which gives
    // ACTA PHYSICA on either side.
    const QString spaced
        = addLibrary({ QStringLiteral("Acta  Physica"), QString(), QStringLiteral("2000-0005") });
    const QString longTitle = addLibrary({ wide, QString(), QStringLiteral("2000-0006") });
    const struct
    {
        const char *what;
        QString typed;
        QString key;
        QStringList found;
    } cases[] = {
        { "blanks around and inside", QStringLiteral("  acta   physica "), QStringLiteral("ACTA PHYSICA"),
            { spaced } },
        { "an accented letter", QStringLiteral("café"), QStringLiteral("CAFE"), { accented } },
        // the quote goes as the stored keys lose it
        { "a single quote", QStringLiteral("o'brien"), QStringLiteral("OBRIEN"), { quoted } },
        { "a typed percent sign", QStringLiteral("100%"), QStringLiteral("100%"), { percent } },
        { "wider than the key", wide.left(35), wide.left(30), { longTitle } },
    };
    Q_UNUSED(other);
    frmOrdSearch *d = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The expected key CAFE holds just when g_blnWideMarc is set, so this comparison is
        // skipped otherwise. The search below runs in either setting and must find the record.
        if (g_blnWideMarc || QLatin1String(c.what) != QLatin1String("an accented letter")) {
            EXPECT_EQ(strOrdSearchKey(c.typed, QStringLiteral("02")), c.key);
        }
        boxes.clear();
        typeInto(d->txtValue[0], c.typed);
        clickOn(d->cmdSearch);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(libraryRoots(d->tvwMarc), c.found);
    }
}

// Saves one past order line for A and one catalogue entry titled ABC新刊, both of which "abc" can
// reach, and searches with the two source boxes first off and then on.
TEST_F(TitleSearch, SourcesAddTheirSections)
{
    ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202301"), QStringLiteral("1"));
    addOrderLine(QStringLiteral("P1"), QStringLiteral("202301"), QStringLiteral("N-1"), recA, {});
    exec(QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '202402')"));
    const QString asordRec = saveNew(QStringLiteral("P2"), QStringLiteral("202402"), QStringLiteral("Z-9"),
        QStringLiteral("ABC新刊"), QStringLiteral("3000-0001"));
    frmOrdSearch *d = open();
    typeInto(d->txtValue[0], QStringLiteral("abc"));
    clickOn(d->cmdSearch);
    const QStringList plain = treeKeys(d->tvwMarc);
    // The keys are joined into one text so that a single check covers the roots and the levels
    // below them.
    EXPECT_FALSE(plain.join(u' ').contains(QLatin1String("A0")));
    EXPECT_FALSE(plain.join(u' ').contains(QLatin1String("O0")));
    tick(d->chkAsord, true);
    tick(d->chkOldOrd, true);
    clickOn(d->cmdSearch);
    const QStringList all = treeKeys(d->tvwMarc);
    EXPECT_TRUE(all.contains(QStringLiteral("0:A0") + asordRec)) << all.join(u' ').toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("0:O0") + recA));
    EXPECT_EQ(g_varSearchHits2.rowCount, 1);
    // ticking afterwards changes nothing until the next search
    tick(d->chkAsord, false);
    // The list must be the same as before the box was unticked: the sources are read when a search
    // runs.
    EXPECT_EQ(treeKeys(d->tvwMarc), all);
}

// Eleven searches against a limit of ten. The first nine entries stay and the last place is
// overwritten, so search 10 gives way to search 11.
TEST_F(TitleSearch, TenHistoryEntriesKeepTheFirstNineAndTheLatest)
{
    frmOrdSearch *d = open();
    // searches 10 and 11 differ in both rows
    auto title = [](int i) { return i % 2 ? QStringLiteral("abc") : QStringLiteral("ab"); };
    // Odd numbers give "abc" with 1000-0002 (record B), even ones "ab" with 1000-0001 (record A).
    // Every search therefore has a hit, which it needs to enter the history.
    auto issn = [](int i) { return QStringLiteral("1000-000") + QString::number(i % 2 + 1); };
    // For search 11 this gives 题名前方匹配abc AND ISSN前方匹配1000-0002.
    auto caption = [&](int i) {
        return QStringLiteral("题名前方匹配") + title(i) + QStringLiteral(" AND ISSN前方匹配") + issn(i);
    };
    for (int i = 1; i <= 11; ++i) {
        typeInto(d->txtValue[1], issn(i));
        typeInto(d->txtValue[0], title(i));
        clickOn(d->cmdSearch);
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Searches 1 and 3 have the same caption and still fill separate places, so equal searches are
    // not merged.
    ASSERT_EQ(d->cboHistory->count(), 10);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(d->cboHistory->itemText(k), caption(k + 1)) << k;
    EXPECT_EQ(d->cboHistory->itemText(9), caption(11));
    // the tenth entry restores the eleventh search, a path cleared in between included
    chooseNone(d->cboIndex[1]);
    typeInto(d->txtValue[0], QStringLiteral("other"));
    d->cboHistory->setFocus();
    settle();
    // Up and then Down leaves the last entry and comes back to it, so that it is chosen anew even
    // if the box already stood there.
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Down);
    settle();
    EXPECT_EQ(d->cboIndex[1]->currentText(), QStringLiteral("ISSN"));
    // Search 10 would have left 1000-0001 here and "ab" in the title row, so these values show
    // that the entry holds search 11.
    EXPECT_EQ(d->txtValue[1]->text(), issn(11));
    EXPECT_EQ(d->txtValue[0]->text(), QStringLiteral("abc"));
    EXPECT_EQ(d->cboOperator[0]->currentText(), QStringLiteral("前方匹配"));
}

TEST_F(TitleSearch, NoneGreysAndEmptiesTheValueBox)
{
    frmOrdSearch *d = open();
    typeInto(d->txtValue[1], QStringLiteral("1000"));
    // A mode other than the default is set first, so that the prefix mode found at the end proves
    // a reset and not an untouched box.
    choose(d->cboOperator[1], QStringLiteral("任意匹配"));
    chooseNone(d->cboIndex[1]);
    EXPECT_TRUE(d->txtValue[1]->text().isEmpty());
    EXPECT_FALSE(d->txtValue[1]->isEnabled());
    EXPECT_EQ(d->txtValue[1]->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(d->cboOperator[1]->currentIndex(), -1);
    EXPECT_FALSE(d->cboOperator[1]->isEnabled());
    // Row 0 already uses the title path; the same path may be chosen in two rows. The emptied row
    // becomes usable again and its mode starts over.
    choose(d->cboIndex[1], QStringLiteral("题名"));
    EXPECT_TRUE(d->txtValue[1]->isEnabled());
    EXPECT_EQ(d->cboOperator[1]->currentText(), QStringLiteral("前方匹配"));
    EXPECT_EQ(d->txtValue[1]->palette().color(QPalette::Base), QColor(Qt::white));
}

// A record with a current order line of two subscribers, a past-year line and a catalogue
// entry under its own record.
class ResultTree : public TitleSearch
{
protected:
    void SetUp() override
    {
        TitleSearch::SetUp();
        ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202301"), QStringLiteral("1"));
        ordertest::addCatalogue(QStringLiteral("P2"), QStringLiteral("202401"), QStringLiteral("0"));
        addOrderLine(QStringLiteral("P1"), QStringLiteral("202301"), QStringLiteral("N-1"), recA, {});
        // The locations are given as L2 before L1 on purpose: the tree is expected to list L1
        // first, whatever the order of insertion.
        addOrderLine(QStringLiteral("P2"), QStringLiteral("202401"), QStringLiteral("C-7"), recA,
            { QStringLiteral("L2"), QStringLiteral("L1") });
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '202402')"));
        // The title starts with XYZ, so the search below does not reach this entry. Tests that
        // want it search for "xyz新" themselves.
        asordRec = saveNew(QStringLiteral("P2"), QStringLiteral("202402"), QStringLiteral("Z-9"),
            QStringLiteral("XYZ新刊"), QStringLiteral("3000-0001"));
        d = open();
        // One character more than "abc", which leaves out B (ABC杂志) and makes A the one record
        // found.
        typeInto(d->txtValue[0], QStringLiteral("abc期"));
        // The sources have to be ticked before the click on search, which is when they are read.
        tick(d->chkOldOrd, true);
        tick(d->chkAsord, true);
        clickOn(d->cmdSearch);
    }
    // The shared dialog, not owned here; the inherited TearDown deletes it if it is still loaded.
    frmOrdSearch *d = nullptr;
    QString asordRec;
};

TEST_F(ResultTree, EachSourceHasItsNodeFamilies)
{
    // The key of an order line has a bar between year and order number. The subscriber keys below
    // do not: they run 202401C-7 together, so they cannot be made by adding a location to this
    // text.
    const QString line = recA + QStringLiteral("P2|202401|C-7");
    // Past orders come first, then current orders, then the library record. A shows up as a root
    // three times, once per source, told apart by the two-character prefix.
    EXPECT_EQ(treeKeys(d->tvwMarc),
        (QStringList { QStringLiteral("0:O0") + recA,
            QStringLiteral("1:O1") + recA + QStringLiteral("P1|202301|N-1"), QStringLiteral("0:C0") + recA,
            QStringLiteral("1:C1") + line, QStringLiteral("2:C2") + recA + QStringLiteral("P2|202401C-7|L1"),
            QStringLiteral("2:C2") + recA + QStringLiteral("P2|202401C-7|L2"),
            QStringLiteral("0:M0") + recA }));
    const QTreeWidgetItem *c1 = nodeOf(d->tvwMarc, QStringLiteral("C1") + line);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->text(0), QStringLiteral("[中图公司] [年度批次:202401] [征订号:C-7]"));
    EXPECT_TRUE(c1->isExpanded());
    EXPECT_EQ(nodeOf(d->tvwMarc, QStringLiteral("M0") + recA)->text(0),
        QStringLiteral("馆藏书目(已编) [ABC期刊] [1000-0001] [] [学会出版社] [北京] [2024]"));
    EXPECT_TRUE(nodeOf(d->tvwMarc, QStringLiteral("O0") + recA)
                    ->text(0)
                    .startsWith(QStringLiteral("往年订购(已编) [ABC期刊]")));
    // the first root counts as clicked: a record root takes no order information
    EXPECT_FALSE(d->chkRefresh[1]->isEnabled());

    // the catalogue entry under its record
    typeInto(d->txtValue[0], QStringLiteral("xyz新"));
    // The new result replaces the whole tree. The entry's record has no order lines, so no O or C
    // node appears although past orders are still ticked.
    clickOn(d->cmdSearch);
    EXPECT_EQ(treeKeys(d->tvwMarc),
        (QStringList { QStringLiteral("0:A0") + asordRec,
            QStringLiteral("1:A1") + asordRec + QStringLiteral("P2|202402|Z-9") }));
    EXPECT_EQ(nodeOf(d->tvwMarc, QStringLiteral("A1") + asordRec + QStringLiteral("P2|202402|Z-9"))->text(0),
        QStringLiteral("[中图公司] [发行年月:202402] [征订号:Z-9]"));
    EXPECT_TRUE(d->tvwMarc->topLevelItem(0)->text(0).startsWith(
        QStringLiteral("征订目录       [XYZ新刊] [3000-0001]")));
}

// Runs OK on one node of several kinds and checks what is left for the caller: the action number,
// the record, the fields of the order line and the two take-over flags.
TEST_F(ResultTree, OkHandsBackTheChosenNode)
{
    // The order of the cases matters: the subscriber case expects the line fields P1, 202301 and
    // N-1, which are those left by the O1 case right before it.
    const struct
    {
        QString key;
        int action;
        QString publ, year, asordNo;
        bool orderInfo, subscribers;
    } cases[] = {
        { QStringLiteral("M0") + recA, 1, QString(), QString(), QString(), false, false },
        { QStringLiteral("C0") + recA, 2, QString(), QString(), QString(), false, false },
        { QStringLiteral("C1") + recA + QStringLiteral("P2|202401|C-7"), 3, QStringLiteral("P2"),
            QStringLiteral("202401"), QStringLiteral("C-7"), true, true },
        { QStringLiteral("O1") + recA + QStringLiteral("P1|202301|N-1"), 3, QStringLiteral("P1"),
            QStringLiteral("202301"), QStringLiteral("N-1"), true, true },
        // a subscriber: the record of its root; the line fields stay as the last OK left them
        { QStringLiteral("C2") + recA + QStringLiteral("P2|202401C-7|L2"), 4, QStringLiteral("P1"),
            QStringLiteral("202301"), QStringLiteral("N-1"), false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // OK hides the dialog without unloading it, so the same object is shown again for the next
        // case with its tree still filled.
        frmOrdSearch *dlg = frmOrdSearch::shared();
        ASSERT_EQ(dlg, d) << "OK keeps the dialog loaded";
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        // Cleared before each click, so that finding it set afterwards is the work of this OK and
        // not of the one before.
        g_blnSearchOK = false;
        searchtest::clickNode(dlg->tvwMarc, nodeOf(dlg->tvwMarc, c.key));
        clickOn(dlg->cmdOk);
        EXPECT_TRUE(g_blnSearchOK);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(g_intSearchAction, c.action);
        EXPECT_EQ(dlg->m_strMarcNo, recA);
        // The record roots (actions 1 and 2) carry no order line, so the line fields are not
        // compared for them.
        if (c.action >= 3) {
            EXPECT_EQ(dlg->m_strPubl, c.publ);
            EXPECT_EQ(dlg->m_strYear, c.year);
            EXPECT_EQ(dlg->m_strAsordNo, c.asordNo);
        }
        EXPECT_EQ(g_blnSearchOpt[1], c.orderInfo);
        EXPECT_EQ(g_blnSearchOpt[2], c.subscribers);
    }
    // an entry of a subscription catalogue: its record and entry, order information only
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    typeInto(d->txtValue[0], QStringLiteral("xyz新"));
    clickOn(d->cmdSearch);
    // The record root gives action 5 without order information, the entry below it action 6 with
    // it. The entry comes last, so the line fields checked after the loop are its own.
    for (const auto &[key, action] : { std::pair { QStringLiteral("A0") + asordRec, 5 },
             std::pair { QStringLiteral("A1") + asordRec + QStringLiteral("P2|202402|Z-9"), 6 } }) {
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        searchtest::clickNode(d->tvwMarc, nodeOf(d->tvwMarc, key));
        clickOn(d->cmdOk);
        EXPECT_EQ(g_intSearchAction, action);
        EXPECT_EQ(d->m_strMarcNo, asordRec);
        EXPECT_EQ(g_blnSearchOpt[1], action == 6);
        EXPECT_FALSE(g_blnSearchOpt[2]);
    }
    EXPECT_EQ(d->m_strPubl, QStringLiteral("P2"));
    EXPECT_EQ(d->m_strYear, QStringLiteral("202402"));
    EXPECT_EQ(d->m_strAsordNo, QStringLiteral("Z-9"));
}

// Covers the ways out that hand nothing back. The flags are set to the opposite value before each
// step, so an unchanged flag cannot pass for a correct one.
TEST_F(ResultTree, OkWithoutANodeDoesNothingAndCancelAndCloseTakeNothing)
{
    d->tvwMarc->clearSelection();
    g_blnSearchOK = false;
    g_intSearchAction = 0;
    clickOn(d->cmdOk);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(g_intSearchAction, 0);

    // Cancel unloads and takes nothing
    g_blnSearchOK = true;
    clickOn(d->cmdCancel);
    EXPECT_FALSE(g_blnSearchOK);
    // Deletes that were put off are delivered explicitly, since no event loop is running here that
    // would do it. After this d no longer points to a live dialog and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmOrdSearch::loaded());

    // a fresh dialog, modal as the order list shows it: the rows reset, the history empty;
    // the close box takes nothing
    frmOrdSearch *fresh = frmOrdSearch::shared();
    EXPECT_EQ(fresh->cboHistory->count(), 0);
    EXPECT_TRUE(fresh->txtValue[0]->text().isEmpty());
    g_blnSearchOK = true;
    // Has to be arranged before exec(), which does not return until the dialog is closed; the
    // callback closes it from inside the modal loop.
    whenModalShown(QStringLiteral("frmOrdSearch"), [](QWidget &w) { w.close(); });
    fresh->exec();
    settle();
    EXPECT_FALSE(g_blnSearchOK);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmOrdSearch::loaded());
}

} // namespace
