// The gift and exchange window as a worker uses it: the units under their kinds, a unit's
// undealt and dealt items, the editor's new, changed and refused items, the search, and the
// chosen items handed to batch ordering.

#include "PresTestData.h"

#include "catalog/frmCataBatchOrd.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/LoginWindows.h"
#include "support/WorkerRights.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

using namespace prestest;
using platform::MsgButton;

// Drives the gift and exchange window through its tree, toolbar, grid and editor, and checks the
// prsn_exch_detl table, the workload count and the message boxes. A unit node decides which items
// the grid lists and which unit and kind a new item gets; the selected row fills the editor, and a
// save writes the editor back and lists the unit again. Two toggles filter the list by dealt
// state, and a node click sets them back to undealt only. The search goes by the toolbar's kind
// and unit instead of the node. The last test hands selected rows to the batch order dialog.
class PresInWindow : public PresDb
{
protected:
    QStringList comboItems(const char *key) const
    {
        QStringList out;
        DockCommand *c = tool(key);
        for (int i = 0; c && i < c->itemCount(); ++i)
            out << c->itemText(i) + u'=' + c->itemKey(i);
        return out;
    }
    // Adds up the kind column for job type 503, with 0 when there is no row. In these tests a
    // successful save adds one to it; refused saves and deletes add nothing.
    static int workload()
    {
        return rowsOf(QStringLiteral("select coalesce(sum(kind), 0) from wkr_job_qty where job_type='503'"))
            .toInt();
    }
    // One item as a single line, or an empty string when the number is not stored, which is how
    // the tests see that an item was renamed or deleted.
    static QString stored(const QString &docId)
    {
        return rowsOf(
            QStringLiteral("select doc_id, unit_code, prsn_exch_prop, trans_flag, book_or_peri, title, "
                           "country_code, lang_code, money_code, vol_qty, unit_price, resp_wkr "
                           "from prsn_exch_detl where doc_id=%1")
                .arg(LIB_SqlStr(docId)));
    }
    // A short view of the whole table for showing that nothing was written. It has number, unit
    // and title, so a change to copies or price alone would not show.
    static QString allStored()
    {
        return rowsOf(QStringLiteral("select doc_id, unit_code, title from prsn_exch_detl order by doc_id"));
    }
    void pick(QComboBox *box, const QString &text)
    {
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(text)) << text.toStdString();
        searchtest::settle();
    }
};

TEST_F(PresInWindow, TheMainWindowDocksTheWindowWithItsToolsPaneAndEditor)
{
    addUnitsWithItems();
    LIB_RegisterPresWindows();
    const DbResult oldRight = g_varRight;
    g_varRight = rightsTable({ QStringLiteral("5031") });
    // Declared after the rights are changed and destroyed on every way out, a failed ASSERT
    // included. It unregisters both windows, since LIB_RegisterPresWindows() registers both.
    struct Restore
    {
        DbResult right;
        ~Restore()
        {
            g_varRight = right;
            closeLoginWindows();
            LIB_RegisterFeatureWindow(QStringLiteral("frmPresInList"), nullptr);
            LIB_RegisterFeatureWindow(QStringLiteral("frmPresDept"), nullptr);
        }
    } restore { oldRight };
    frmMain *m = frmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    chooseMenu(m, { "mnuOrd" }, QStringLiteral("mnuNewPresIn"));
    DockDocument *doc = m->findDocument(QStringLiteral("PresInList"));
    ASSERT_TRUE(doc) << boxes.texts().join(u'|').toStdString();
    frame = dynamic_cast<frmPresInList *>(doc->hostedWindow());
    ASSERT_TRUE(frame);
    EXPECT_EQ(doc->windowTitle(), "受赠与换入管理");
    EXPECT_EQ(tool("cmbTime"), nullptr);
    // Kinds 0 and 2 are offered; an item of kind 1 cannot be asked for here.
    EXPECT_EQ(comboItems("cmbType"), QStringList({ "<不定>=None", "受赠=0", "换入=2" }));
    EXPECT_EQ(
        comboItems("cmbUnit"), QStringList({ "<不定>=None", "中华书局=U1", "东京大学=U2", "国家图书馆=U3" }));
    EXPECT_EQ(comboItems("cmbCondition"), QStringList({ "刊名=1", "ISSN=2" }));
    // shown() gives the undealt toggle, then the dealt one: the window starts with undealt items
    // only.
    EXPECT_EQ(shown(), "1/0");
    EXPECT_EQ(tool("cmdMultiSelect")->checkedValue(), 0);
    EXPECT_FALSE(tool("cmdSelectAll")->isEnabled());
    ASSERT_TRUE(frame->treePane());
    EXPECT_EQ(frame->treePane()->windowTitle(), "赠换单位");
    EXPECT_EQ(detail()->windowTitle(), "受赠与换入明细");
    EXPECT_EQ(frame->dsMain->findDocument(YearTreeList::kResultKey)->hostedWindow(), detail());
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(PresInWindow, EachUnitStandsUnderTheKindsItDealsIn)
{
    openWindow();
    EXPECT_EQ(treeKeys(), QStringList({ "PA=受赠", "PB=换入" }));
    EXPECT_EQ(tree()->currentItem(), pane()->node(QStringLiteral("PA")));
    // The tree is built when the window opens, so a new window is needed to see the added units.
    delete frame.data();
    addUnitsWithItems();
    openWindow();
    // A unit's key is AA or BB for the kind, then the unit code. U3 deals in both kinds and so
    // stands under both nodes.
    EXPECT_EQ(treeKeys(),
        QStringList({ "PA=受赠", "AAU1=中华书局", "AAU3=国家图书馆", "PB=换入", "BBU2=东京大学",
            "BBU3=国家图书馆" }));
    EXPECT_EQ(tree()->currentItem(), pane()->node(QStringLiteral("PA")));
    EXPECT_EQ(grid()->maxRows(), 0) << "no click runs at the build";
}

TEST_F(PresInWindow, AUnitListsItsUndealtItemsAndTheTogglesSwitchTheFilter)
{
    addUnitsWithItems();
    openWindow();
    clickNode(QStringLiteral("AAU1"));
    // An entry is the item number and its dealt flag. Item 0000000002 also belongs to U1 but is
    // dealt, so it is left out at first.
    EXPECT_EQ(gridRows(), QStringList({ "0000000001:0", "0000000003:0" }));
    EXPECT_TRUE(grid()->colHidden(kPcKind));
    EXPECT_TRUE(grid()->colHidden(kPcUnitName));
    EXPECT_EQ(grid()->selectedRows(), QList<int> { 1 });
    EXPECT_EQ(detail()->txtDocId->text(), "0000000001");
    EXPECT_EQ(detail()->txtTitle->text(), "图书馆论坛");
    EXPECT_EQ(detail()->txtIsbn->text(), "1002-1167");
    EXPECT_EQ(detail()->cboCountry->currentText(), "美国");
    EXPECT_EQ(detail()->cboLang->currentText(), "英文");
    EXPECT_EQ(detail()->cboMoneyType->currentText(), "美元");
    EXPECT_EQ(detail()->txtUnitPrice->text(), "12.5");
    EXPECT_EQ(detail()->txtVolQty->text(), "2");
    EXPECT_TRUE(tool("cmdNew")->isEnabled());
    EXPECT_EQ(shown(), "1/0");

    // the two toggles are never both released; each click lists the unit's items anew
    const struct
    {
        const char *click, *states;
        QStringList rows;
    } steps[] = {
        { "cmdShowDeal", "1/1", { "0000000001:0", "0000000002:1", "0000000003:0" } },
        { "cmdShowUnDeal", "0/1", { "0000000002:1" } },
        { "cmdShowDeal", "1/0", { "0000000001:0", "0000000003:0" } },
        { "cmdShowUnDeal", "0/1", { "0000000002:1" } },
        { "cmdShowUnDeal", "1/1", { "0000000001:0", "0000000002:1", "0000000003:0" } },
        { "cmdShowUnDeal", "0/1", { "0000000002:1" } },
        { "cmdShowDeal", "1/0", { "0000000001:0", "0000000003:0" } },
    };
    // The third step shows the rule: at 0/1 a click on the dealt toggle would release both, so the
    // undealt one goes down and the result is 1/0. At 1/1 a click simply releases the toggle
    // clicked.
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.click) + " to " + s.states);
        clickFrameTool(s.click);
        EXPECT_EQ(shown(), QString::fromLatin1(s.states));
        EXPECT_EQ(gridRows(), s.rows);
    }

    // a unit of both kinds lists each kind under its own node
    clickNode(QStringLiteral("BBU3"));
    EXPECT_EQ(gridRows(), QStringList { "0000000005:0" });
    clickFrameTool("cmdShowDeal");
    EXPECT_EQ(gridRows(), QStringList({ "0000000005:0", "0000000006:1" }));
    // The list of BBU3 was at 1/1; the click on another node takes the filter back to 1/0.
    clickNode(QStringLiteral("AAU3"));
    EXPECT_EQ(gridRows(), QStringList { "0000000004:0" });
    EXPECT_EQ(shown(), "1/0");

    // multiple selection, undone by a node click
    clickFrameTool("cmdMultiSelect");
    EXPECT_EQ(tool("cmdMultiSelect")->checkedValue(), 1);
    EXPECT_TRUE(tool("cmdSelectAll")->isEnabled());
    EXPECT_EQ(grid()->operationMode(), SpdOpMode::Extended);
    clickFrameTool("cmdSelectAll");
    EXPECT_EQ(grid()->selectedRowCount(), 1);
    // A node click must end the multiple selection fully: the grid's mode, the button itself and
    // the select-all button that depends on it.
    clickNode(QStringLiteral("AAU1"));
    EXPECT_EQ(tool("cmdMultiSelect")->checkedValue(), 0);
    EXPECT_FALSE(tool("cmdSelectAll")->isEnabled());
    EXPECT_EQ(tool("cmdSelectAll")->checkedValue(), 0);
    EXPECT_EQ(grid()->operationMode(), SpdOpMode::Single);

    // a kind node empties the list and the fields and allows no new item
    clickNode(QStringLiteral("PB"));
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_EQ(detail()->txtDocId->text(), "");
    EXPECT_EQ(detail()->txtTitle->text(), "");
    // A new item takes its unit from the node, and a kind node has none.
    EXPECT_FALSE(tool("cmdNew")->isEnabled());
    EXPECT_EQ(shown(), "1/0");
    // and the toggles list nothing for it
    clickFrameTool("cmdShowDeal");
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(PresInWindow, ANewItemWithOnlyItsNumberGetsTheDefaultsAndASecondSaveIsADuplicate)
{
    addUnit(QStringLiteral("U1"), QStringLiteral("中华书局"), QStringLiteral("0"));
    openWindow();
    clickNode(QStringLiteral("AAU1"));
    EXPECT_EQ(grid()->maxRows(), 0);
    clickFrameTool("cmdNew");
    // The number is drawn when New is clicked, not when the item is saved.
    EXPECT_EQ(detail()->txtDocId->text(), "0000000001");
    EXPECT_EQ(detail()->m_OperType, 0);
    clickFrameTool("cmdSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // Unit U1 and kind 0 come from the node. The rest are defaults, among them CN, CHI, 0001, and
    // 0 for both copies and price.
    EXPECT_EQ(stored(QStringLiteral("0000000001")), "0000000001|U1|0|0|1||CN|CHI|0001|0|0|T001");
    EXPECT_EQ(rowsOf(QStringLiteral("select create_date from prsn_exch_detl")), LIB_GetEnv(1).toString());
    EXPECT_EQ(workload(), 1);
    EXPECT_EQ(gridRows(), QStringList { "0000000001:0" });
    EXPECT_EQ(detail()->txtDocId->text(), "0000000001");

    // still a new item: the reloaded row is inserted again and refused, nothing written
    clickFrameTool("cmdSave");
    // m_OperType is still 0 after the first save, so the same number is inserted twice and the
    // second insert is refused. The refused save must leave no workload behind either, so the sum
    // stays at 1.
    EXPECT_EQ(boxes.texts(), QStringList { boxText(QStringLiteral("ECM010")) });
    EXPECT_EQ(allStored(), "0000000001|U1|");
    EXPECT_EQ(workload(), 1);

    // a number drawn is used up even when its item is never saved
    clickFrameTool("cmdNew");
    EXPECT_EQ(detail()->txtDocId->text(), "0000000002");
    clickFrameTool("cmdNew");
    EXPECT_EQ(detail()->txtDocId->text(), "0000000003");
}

TEST_F(PresInWindow, AChangedNumberRenamesTheStoredItemAndBadFieldsAreRefusedUnsent)
{
    addUnitsWithItems();
    openWindow();
    clickNode(QStringLiteral("AAU1"));
    // A click on a row fills the editor and sets m_OperType to 1, so the save updates instead of
    // inserting.
    clickCell(grid(), kPcTitle, 2);
    EXPECT_EQ(detail()->txtDocId->text(), "0000000003");
    EXPECT_EQ(detail()->m_OperType, 1);
    // The stored item has to be found by the number it was loaded with, as the field now holds the
    // new one.
    typeInto(detail()->txtDocId, QStringLiteral("0000000009"));
    typeInto(detail()->txtTitle, QStringLiteral("图书馆杂志（新）"));
    typeInto(detail()->txtVolQty, QString());
    clickFrameTool("cmdSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("0000000003")), "");
    // blank copies leave the stored copies; the kind and the dealt state stay
    EXPECT_EQ(
        stored(QStringLiteral("0000000009")), "0000000009|U1|0|0|1|图书馆杂志（新）|US|ENG|0002|2|12.5|T001");
    EXPECT_EQ(workload(), 1);
    EXPECT_EQ(gridRows(), QStringList({ "0000000001:0", "0000000009:0" }));

    const QString before = allStored();
    // Copies must be a whole number that is not negative; a price may be 3.5 but neither 1,5 nor
    // 12.345. Empty copies pass, so the fifth case fails on its price. In the last case the number
    // is blank and the rest is good.
    const struct
    {
        const char *docId, *copies, *price, *message, *focus;
    } cases[] = {
        { "0000000001", "abc", "", "册数必须为整数！", "txtVolQty" },
        { "0000000001", "-1", "", "册数必须为整数！", "txtVolQty" },
        { "0000000001", "3", "1,5", "单价必须为数字！", "txtUnitPrice" },
        { "0000000001", "3", "12.345", "单价必须为数字！", "txtUnitPrice" },
        { "0000000001", "", "abc", "单价必须为数字！", "txtUnitPrice" },
        { "   ", "3", "2", "必须输入编号！", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Loads row 1 again, which drops what the case before left in the editor.
        clickCell(grid(), kPcTitle, 1);
        typeInto(detail()->txtDocId, QString::fromUtf8(c.docId));
        typeInto(detail()->txtTitle, QStringLiteral("改过的刊名"));
        typeInto(detail()->txtVolQty, QString::fromUtf8(c.copies));
        typeInto(detail()->txtUnitPrice, QString::fromUtf8(c.price));
        boxes.clear();
        clickFrameTool("cmdSave");
        EXPECT_EQ(boxes.texts(), QStringList { QString::fromUtf8(c.message) });
        EXPECT_EQ(allStored(), before);
        EXPECT_EQ(detail()->txtTitle->text(), "改过的刊名") << "what was typed stays";
        EXPECT_EQ(detail()->txtUnitPrice->text(), QString::fromUtf8(c.price));
        if (*c.focus) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        }
    }
    EXPECT_EQ(workload(), 1);

    // the numbers that read are stored as numbers
    boxes.clear();
    // The click matters: the last case left blanks as the number, and the save below needs the
    // stored one.
    clickCell(grid(), kPcTitle, 1);
    typeInto(detail()->txtVolQty, QStringLiteral("12"));
    typeInto(detail()->txtUnitPrice, QStringLiteral("3.5"));
    clickFrameTool("cmdSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(
        rowsOf(QStringLiteral("select vol_qty, unit_price from prsn_exch_detl where doc_id='0000000001'")),
        "12|3.5");

    // a delete answered Cancel keeps the item; OK deletes it
    boxes.clear();
    clickCell(grid(), kPcTitle, 1);
    clickFrameTool("cmdDelete");
    EXPECT_EQ(boxes.texts(), QStringList { boxText(QStringLiteral("QCM003")) });
    EXPECT_NE(stored(QStringLiteral("0000000001")), "");
    boxes.answerWith(MsgButton::Ok);
    clickFrameTool("cmdDelete");
    EXPECT_EQ(stored(QStringLiteral("0000000001")), "");
    EXPECT_EQ(gridRows(), QStringList { "0000000009:0" });
    EXPECT_EQ(workload(), 2) << "a delete adds no workload";
}

TEST_F(PresInWindow, AnItemAnotherStationDeletedIsNotSavedAndTheTypingStays)
{
    addUnitsWithItems();
    openWindow();
    clickNode(QStringLiteral("AAU1"));
    clickCell(grid(), kPcTitle, 1);
    exec(QStringLiteral("delete from prsn_exch_detl where doc_id='0000000001'"));
    // Taken after the delete, so that a save that put the item back would show as well.
    const QString before = allStored();
    typeInto(detail()->txtTitle, QStringLiteral("改过的刊名"));
    clickFrameTool("cmdSave");
    EXPECT_EQ(boxes.texts(), QStringList { boxText(QStringLiteral("ECM012")) });
    EXPECT_EQ(allStored(), before);
    EXPECT_EQ(workload(), 0);
    EXPECT_EQ(detail()->txtTitle->text(), "改过的刊名");
}

TEST_F(PresInWindow, TwoUnitsOfOneNameEachKeepTheirOwnItems)
{
    // With one name for both, the name cannot tell the units apart; the code in the node's key has
    // to.
    addUnit(QStringLiteral("U1"), QStringLiteral("同名单位"), QStringLiteral("2"));
    addUnit(QStringLiteral("U2"), QStringLiteral("同名单位"), QStringLiteral("2"));
    addItems({ { "0000000001", "U1", "2", "0", "甲刊", "" }, { "0000000002", "U2", "2", "0", "乙刊", "" } });
    openWindow();
    clickNode(QStringLiteral("BBU2"));
    EXPECT_EQ(gridRows(), QStringList { "0000000002:0" });
    typeInto(detail()->txtTitle, QStringLiteral("乙刊（改）"));
    clickFrameTool("cmdSave");
    clickFrameTool("cmdNew");
    typeInto(detail()->txtTitle, QStringLiteral("丙刊"));
    clickFrameTool("cmdSave");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The new item goes to U2, the node's unit. A lookup by name could have given it to U1.
    EXPECT_EQ(allStored(), "0000000001|U1|甲刊;0000000002|U2|乙刊（改）;0000000003|U2|丙刊");
    EXPECT_EQ(
        rowsOf(QStringLiteral("select prsn_exch_prop from prsn_exch_detl where doc_id='0000000003'")), "2");
}

TEST_F(PresInWindow, TheSearchMatchesTheBeginningOfTitleOrIssnWithinKindAndUnit)
{
    addUnitsWithItems();
    // O'Reilly tests the quote and 100%进步 the percent sign, which must match as plain characters.
    // Item 0000000014 has kind 1, which this window does not list, so no result below contains it.
    addItems({ { "0000000011", "U1", "0", "0", "O'Reilly 期刊", "" },
        { "0000000012", "U1", "0", "0", "100%进步", "" }, { "0000000013", "U1", "0", "0", "100分", "" },
        { "0000000014", "U1", "1", "0", "不是受赠也不是换入", "" } });
    // With book_or_peri 0 the item is no periodical: neither U1's list nor a search result below
    // contains it.
    exec(QStringLiteral("update prsn_exch_detl set book_or_peri='0' where doc_id='0000000013'"));
    openWindow();
    clickNode(QStringLiteral("AAU1"));
    const struct
    {
        const char *text, *condition, *kind, *unit;
        QStringList rows; // empty: the message
        const char *message;
    } cases[] = {
        { "", "刊名", "换入", "<不定>", { "0000000005:0", "0000000006:1" }, "" },
        { "", "刊名", "<不定>", "国家图书馆", { "0000000004:0", "0000000005:0", "0000000006:1" }, "" },
        { "图书馆", "刊名", "受赠", "<不定>", { "0000000001:0", "0000000002:1", "0000000003:0" }, "" },
        { "图书馆", "刊名", "<不定>", "国家图书馆", {}, "EQK002" },
        { "O'R", "刊名", "<不定>", "<不定>", { "0000000011:0" }, "" },
        { "1002", "ISSN", "<不定>", "<不定>", { "0000000001:0" }, "" },
        { "0363", "ISSN", "换入", "国家图书馆", { "0000000005:0" }, "" },
        { "100%", "刊名", "<不定>", "<不定>", { "0000000012:0" }, "" },
        { "100_", "刊名", "<不定>", "<不定>", {}, "EQK002" },
        { "library", "刊名", "<不定>", "<不定>", {}, "EQK002" },
        { "  ", "ISSN", "<不定>", "<不定>", {}, "EQK001" },
    };
    // An empty text is allowed when a kind or a unit limits the search, and refused with EQK001
    // when nothing does. The underscore in 100_ would match 100%进步 as a wildcard, so finding
    // nothing proves that it is taken as it stands. The text library finds nothing because case
    // counts: Library, searched further down, has two hits.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + c.condition + "/" + c.kind + "/" + c.unit);
        // Each case starts from U1's undealt list with the toggles at 1/0, so a search that does
        // nothing can be told from one that finds nothing.
        clickNode(QStringLiteral("AAU1"));
        const QStringList before = gridRows();
        chooseTool("cmbCondition", QString::fromUtf8(c.condition));
        chooseTool("cmbType", QString::fromUtf8(c.kind));
        chooseTool("cmbUnit", QString::fromUtf8(c.unit));
        boxes.clear();
        searchFor(QString::fromUtf8(c.text));
        if (!c.rows.isEmpty()) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
            EXPECT_EQ(gridRows(), c.rows);
            EXPECT_FALSE(grid()->colHidden(kPcKind));
            EXPECT_FALSE(grid()->colHidden(kPcUnitName));
            EXPECT_EQ(detail()->txtDocId->text(), c.rows.first().left(10));
            // A search takes dealt and undealt items alike, so both toggles are set to agree with
            // the list.
            EXPECT_EQ(shown(), "1/1");
        } else if (QLatin1String(c.message) == u"EQK001") {
            EXPECT_EQ(boxes.texts(), QStringList { boxText(QStringLiteral("EQK001")) });
            EXPECT_EQ(gridRows(), before) << "nothing searched";
            EXPECT_EQ(shown(), "1/0");
        } else {
            EXPECT_EQ(boxes.texts(), QStringList { boxText(QStringLiteral("EQK002")) });
            EXPECT_EQ(grid()->maxRows(), 0);
            EXPECT_EQ(detail()->txtDocId->text(), "");
            EXPECT_EQ(shown(), "1/1");
        }
    }
    // a row shows its kind and its unit's name
    chooseTool("cmbCondition", QStringLiteral("刊名"));
    searchFor(QStringLiteral("Library"));
    ASSERT_EQ(gridRows(), QStringList({ "0000000005:0", "0000000006:1" }));
    EXPECT_EQ(grid()->text(kPcKind, 1), "换入");
    EXPECT_EQ(grid()->text(kPcUnitName, 1), "国家图书馆");
    // after a search a toggle lists the tree's unit again
    clickFrameTool("cmdShowDeal");
    EXPECT_EQ(gridRows(), QStringList({ "0000000001:0", "0000000003:0", "0000000011:0", "0000000012:0" }))
        << "U1's undealt items";
    EXPECT_TRUE(grid()->colHidden(kPcKind));
}

TEST_F(PresInWindow, ChosenItemsHandedToBatchOrderingBecomeOrdersAndLeaveTheUndealtList)
{
    addUnitsWithItems();
    addItems({ { "0000000007", "U1", "0", "0", "图书馆学研究", "1001-0424" } });
    // Base data for the batch order besides the items: the place L1 with its account, and the year
    // 202502 in which the orders below appear.
    for (const char *sql : { "insert into location_lst (location, location_name) values ('L1', '总馆')",
             "insert into location_sort (location, oper_type, sequence) values ('L1', '4', '001')",
             "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', '01', '0')",
             "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', '202502', "
             "'0')" })
        exec(QString::fromUtf8(sql));
    openWindow();
    clickNode(QStringLiteral("AAU1"));
    ASSERT_EQ(gridRows(), QStringList({ "0000000001:0", "0000000003:0", "0000000007:0" }));
    clickFrameTool("cmdMultiSelect");
    clickCell(grid(), kPcTitle, 1);
    clickCell(grid(), kPcTitle, 2, Qt::ControlModifier);
    clickCell(grid(), kPcTitle, 3, Qt::ControlModifier);
    ASSERT_EQ(grid()->selectedRows(), QList<int>({ 1, 2, 3 }));
    // Changed from their starting values so that the checks at the end can tell whether the lists
    // were filled again.
    chooseTool("cmbType", QStringLiteral("受赠"));
    chooseTool("cmbCondition", QStringLiteral("ISSN"));
    // The checks in the function below count for nothing if it never runs; the flag makes that a
    // failure.
    bool dialogSeen = false;
    // Set up before the click on cmdDeal, because the dialog is worked while that click is still
    // being handled.
    whenDialogShown<frmCataBatchOrd>(frame, [&](frmCataBatchOrd *d) {
        dialogSeen = true;
        EXPECT_EQ(d->m_iSrcFrom, 1);
        EXPECT_EQ(d->m_udtPresItems.size(), 3);
        pick(d->cmbPubl, QStringLiteral("邮局发行"));
        pick(d->cmbSubscriber, QStringLiteral("总馆"));
        if (d->chkCheck->isChecked()) {
            // no check-in settings: the copies alone
            QStyleOptionButton option;
            option.initFrom(d->chkCheck);
            // The middle of the indicator is clicked because the empty space after the label does
            // not toggle a check box.
            const QRect box
                = d->chkCheck->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, d->chkCheck);
            QTest::mouseClick(d->chkCheck, Qt::LeftButton, {}, box.center());
            searchtest::settle();
        }
        EXPECT_FALSE(d->chkCheck->isChecked());
        typeInto(d->txtCounts, QStringLiteral("1"));
        clickOn(d->cmdOk);
        if (d->isVisible()) {
            // A dialog left open would hold up the test, so the failure is recorded and the dialog
            // closed.
            ADD_FAILURE() << "the dialog stayed open: " << boxes.texts().join(u'|').toStdString();
            d->reject();
        }
    });
    clickFrameTool("cmdDeal");
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("批量订购完成！") });
    // Each item becomes one order under its own number, with its price and 202502 as its year.
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "select asord_no, peri_ord_year, get_mode_code, peri_price from m_peri_ord_detl "
                  "where publ_code='P1' order by asord_no")),
        "0000000001|202502|06|12.5;0000000003|202502|06|12.5;0000000007|202502|06|12.5");
    // 0000000002 and 0000000006 were dealt from the start; the other three are the ones just
    // ordered.
    EXPECT_EQ(
        rowsOf(QStringLiteral("select doc_id from prsn_exch_detl where trans_flag='1' order by doc_id")),
        "0000000001;0000000002;0000000003;0000000006;0000000007");
    // the undealt list is listed again, without them
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_EQ(shown(), "1/0");
    EXPECT_EQ(comboItems("cmbUnit").size(), 4);
    // the lists filled again: kind back at "<不定>", the condition as last kept
    EXPECT_EQ(tool("cmbType")->toolText(), "<不定>");
    EXPECT_EQ(tool("cmbCondition")->toolText(), "刊名");
    clickFrameTool("cmdShowDeal");
    EXPECT_EQ(gridRows(), QStringList({ "0000000001:1", "0000000002:1", "0000000003:1", "0000000007:1" }));
}

} // namespace
