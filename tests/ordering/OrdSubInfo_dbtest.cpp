// The subscriber pane of the order document, clicked and typed as a user would: the first
// subscriber's defaults, fund copies and amounts from the yearly price, check-in places,
// the list view with its folding place rows, the checks before a further subscriber, the
// refused duplicates, deleting and clearing, the lock, two items edited at once, and the
// lines handed back to the document.
#include "ordering/frmOrdSubInfo.h"

#include "OrderCodeTables.h"
#include "OrderItemBuilder.h"
#include "OrderTestData.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/LoginState.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcIdxPara.h"
#include "ordering/OrdItemSave.h"
#include "ordering/OrderColumns.h"
#include "ordering/SubLineEdits.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/DbFixture.h"
#include "support/UserInput.h"

#include <QSet>
#include <QSignalSpy>
#include <QToolBar>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace subinfotest {

using Pane = frmOrdSubInfo;
using platform::MsgButton;

// A subscriber line as the document loads it from the order tables.
struct PlaceSpec
{
    // A place row of a loaded line: code becomes both the place code and the record key in
    // loadedLine(), qty its share of the copies, and label may be empty.
    const char *code, *name;
    int qty;
    const char *label;
};
// A fund row of a loaded line. The amount is stored as given and not worked out from a price, so a
// test has to keep it in step itself, as in 2 copies at 120 giving 240.
struct FundSpec
{
    const char *code, *name;
    int qty;
    double amount;
};

// The fixture puts both windows of the order document on screen, the header pane info and the
// subscriber pane that listens to it, over a small set of locations and accounts. The code tables
// and defaults are process-wide globals, so their former values are kept here and put back after
// each test. The tests drive the pane through mouse and keyboard helpers and then compare what the
// cells show with the records behind them.
class OrdSubInfo : public DbTest
{
protected:
    DbResult savedLocations, savedAllLoca, savedAllFund;
    QString savedDefLoca, savedDefFund;
    RecArray<FieldDef> fields;
    frmOrdInfo *info = nullptr;
    Pane *pane = nullptr;
    // Stands in for the user at message boxes: a test queues an answer with answerWith() and reads
    // back the text, title, icon and buttons of what was shown. As a member it starts empty for
    // each test, and clear() is needed between steps that count boxes.
    platform::MessageBoxAnswerer boxes;

    // The globals are saved before the base class result is built on, and the windows come last,
    // because the defaults and code tables have to be in place by the time the pane is loaded and
    // a subscriber is added.
    void SetUp() override
    {
        DbTest::SetUp();
        savedLocations = g_varLocations;
        savedAllLoca = g_varAllLoca;
        savedAllFund = g_varAllFundSrc;
        savedDefLoca = g_strDefLoca;
        savedDefFund = g_strDefFund;
        g_varLocations = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "阅览室" } });
        g_varAllLoca = g_varLocations;
        // These accounts decide which fund lists the tests expect: L1 pays from F1, F2 and F3, L2
        // from F1 alone and L3 from F2 alone. The L1 account of F4 carries use_flag '1', which the
        // tests take as out of use, although F4 itself is a usable fund source.
        for (const char *sql : {
                 "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                 "('F1', '教育经费', '1'), ('F2', '专项经费', '1'), ('F3', '捐赠经费', '1'), ('F4', "
                 "'停用经费', '1')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', 'F1', '0'), "
                 "('L1', 'F2', '0'), ('L1', 'F3', '0'), ('L1', 'F4', '1'), ('L2', 'F1', '0'), ('L3', 'F2', "
                 "'0')",
             })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << sql;
        // The fund lists are read from the database into globals, so this has to come after the
        // two inserts; read earlier, they would lack the accounts above.
        ASSERT_EQ(LIB_LoadFundSrcLists(), 0);
        g_strDefLoca = QStringLiteral("L1");
        g_strDefFund = QStringLiteral("F1");
        subInitKindColumns(fields, 2);

        info = new frmOrdInfo;
        info->SetFieldDefs(fields);
        info->resize(1000, 260);
        info->show();
        pane = new Pane;
        // The pane is given the header form before any items are loaded, as a yearly price typed
        // in the header has to reach the fund amounts of the pane.
        pane->SetOrdInfoForm(info);
        pane->subSetFieldDefs(fields);
        pane->resize(1500, 420);
        pane->move(0, 300);
        pane->show();
        pane->activateWindow();
        QCoreApplication::processEvents();
    }
    // The pane goes first because it was handed a pointer to info. The globals are then restored
    // before the base class ends its part, so the next test starts from the values this one found.
    void TearDown() override
    {
        delete pane;
        delete info;
        g_varLocations = savedLocations;
        g_varAllLoca = savedAllLoca;
        g_varAllFundSrc = savedAllFund;
        g_strDefLoca = savedDefLoca;
        g_strDefFund = savedDefFund;
        DbTest::TearDown();
    }

    // An item whose total price is the yearly price of one copy: with the default of 120, a fund
    // line of 3 copies is expected to cost 360. The key is set both on the record and as a
    // property.
    static OrdItem item(const QString &key, const QString &totalPrice = QStringLiteral("120"))
    {
        OrdItem it;
        it.Key = key;
        it.InUse = true;
        (void)udtSetValueItem(it.Props, QStringLiteral("202401"), QStringLiteral("202401"), {}, "OrdYear");
        (void)udtSetValueItem(it.Props, totalPrice, totalPrice, {}, "TotalPrice");
        (void)udtSetValueItem(it.Props, key, key, {}, "Key");
        return it;
    }
    // Builds a line the way a stored order would give it, so that a test can start with
    // subscribers already present. The key of the line is its location code, and the same holds
    // for its fund and place rows, which is what the duplicate checks in the tests rely on.
    static SubOrdLine loadedLine(const char *code, const char *name, bool checkIn,
        const QList<FundSpec> &funds, const QList<PlaceSpec> &places, const char *remark = "")
    {
        SubOrdLine l;
        int copies = 0;
        // The copies of the line are summed from its fund rows and not from its places. Two fund
        // rows of 2 and 1 copies give a Count of 3 whatever the place rows say.
        for (const FundSpec &f : funds) {
            (void)udtAddRecC(l.FundLines, f.name, f.code, qint16(f.qty), f.amount, {}, f.code);
            copies += f.qty;
        }
        for (const PlaceSpec &p : places)
            (void)udtAddRecB2(l.DistLines, p.name, p.code, qint16(p.qty), p.label, p.code);
        const QString n = QString::number(copies);
        (void)udtAddValueItem(l.Props, name, code, {}, "Location");
        (void)udtAddValueItem(l.Props, checkIn ? "签收" : "不签收", checkIn ? "1" : "0", {}, "ChkFlag");
        (void)udtAddValueItem(l.Props, n, n, {}, "Count");
        (void)udtAddValueItem(l.Props, "2024", "2024", {}, "Region");
        (void)udtAddValueItem(l.Props, remark, remark, {}, "OrdRemark");
        (void)udtAddValueItem(l.Props, code, code, {}, "Key");
        l.Key = code;
        l.InUse = true;
        return l;
    }
    // The record arrays are used from index 1, so each item is written at upperBound() after
    // growing. An empty list returns an array without items, which the reset test uses to empty
    // both panes.
    static RecArray<OrdItem> items(const QList<OrdItem> &list)
    {
        RecArray<OrdItem> a;
        for (const OrdItem &it : list) {
            a.grow();
            a[a.upperBound()] = it;
        }
        return a;
    }
    // Header and subscriber pane get the same items, as they would from the document, and the
    // event loop runs once so that queued updates are done before a test looks. Loading again
    // replaces what was shown, so a test may call this repeatedly.
    void load(const RecArray<OrdItem> &a)
    {
        info->ShowItems(a);
        pane->subLoadItems(a);
        QCoreApplication::processEvents();
    }

    // Finds the button on the tool bar that belongs to a command, so that a test clicks what the
    // user sees. It is null for an unknown key and also when the command has no widget on that
    // tool bar.
    QWidget *tool(const char *key) const
    {
        DockCommand *c = pane->dsMain->command(QString::fromLatin1(key));
        return c ? pane->dsMain->toolBar(QStringLiteral("tbSubInfo"))->widgetForAction(c) : nullptr;
    }
    // A failed ASSERT leaves this helper only; the calling test goes on and reports its own
    // failures after it. A click on a disabled tool is allowed and is used to show that nothing
    // happens.
    void click(const char *key)
    {
        QWidget *w = tool(key);
        ASSERT_TRUE(w) << key;
        clickOn(w);
    }
    // Unlike tool(), this needs the key of an existing command, since the result is used without a
    // check.
    bool enabled(const char *key) const
    {
        return pane->dsMain->command(QString::fromLatin1(key))->isEnabled();
    }
    QString dataSet() const { return pane->dsMain->command(QStringLiteral("edtDataSet"))->toolText(); }

    // Types as a user does: activate the window, click the cell, replace its text and press Return
    // to commit. The activation matters because tests switch between the header window and the
    // pane, and keys go to the active one.
    void typeInto(SpdGrid *g, int col, int row, const QString &text)
    {
        g->window()->activateWindow(); // the user moves to the window first
        QCoreApplication::processEvents();
        clickCell(g, col, row);
        retype(text);
        pressKey(Qt::Key_Return);
    }
    // The result tells whether the entry could be chosen from the list, not whether the pane
    // accepted it. A refused duplicate still returns true here, and the test then looks at the
    // message box and the cell.
    bool pick(SpdGrid *g, int col, int row, const char *text)
    {
        return pickListEntry(g, col, row, QString::fromUtf8(text));
    }

    // The working line shown and the same line of the first item copy.
    const SubOrdLine &working(int slot = 1) const { return pane->subLines()[slot]; }
    // Reads the line as it stands in an item, both indexes counting from 1. Tests compare it with
    // working() because an edit has to arrive in the line being edited and in every shown item's
    // own copy.
    const SubOrdLine &held(int item, int line) const { return pane->shownItems()[item].SubLines[line]; }
    // Properties carry a shown text and a stored value. For ChkFlag the text is 签收 or 不签收 and the
    // value 1 or 0, so tests pick this function or propValue() according to which of the two they
    // mean.
    static QString prop(const SubOrdLine &l, const char *key) { return udtGetValueItem(l.Props, key).Text; }
    static QString propValue(const SubOrdLine &l, const char *key)
    {
        return udtGetValueItem(l.Props, key).Value;
    }
    // Gives each fund line as code:copies:amount, for example F1:3:360. Entries out of use are
    // skipped, so the list follows the order of the live lines and a deleted one does not show as
    // a gap.
    static QStringList fundsOf(const SubOrdLine &l)
    {
        QStringList out;
        for (int f = 1; f <= l.FundLines.upperBound(); ++f)
            if (l.FundLines[f].InUse)
                out << QStringLiteral("%1:%2:%3")
                           .arg(l.FundLines[f].FundCode)
                           .arg(l.FundLines[f].Qty)
                           .arg(l.FundLines[f].Amount);
        return out;
    }
    // Gives each place as code:copies:label. A place without a label ends in a colon, as in L3:1:
    // for one copy in L3.
    static QStringList placesOf(const SubOrdLine &l)
    {
        QStringList out;
        for (int d = 1; d <= l.DistLines.upperBound(); ++d)
            if (l.DistLines[d].InUse)
                out << QStringLiteral("%1:%2:%3")
                           .arg(l.DistLines[d].PlaceCode)
                           .arg(l.DistLines[d].Qty)
                           .arg(l.DistLines[d].Label);
        return out;
    }
    QString cell(SpdGrid *g, int col, int row) const { return g->text(col, row); }
    QString lastBox() const { return boxes.shown().isEmpty() ? QString() : boxes.shown().last().text; }

    // One item of yearly price 120 and its first subscriber as the defaults give it.
    void addFirstSubscriber()
    {
        load(items({ item("K1") }));
        click("cmdSubAdd");
    }
    // The first subscriber made complete without check-in: 总馆 with one fund line.
    void addCompleteFirstSubscriber()
    {
        // With check-in off, neither a place nor matching place copies are asked for, so the
        // location and its one default fund line are enough for cmdSubAdd to accept another
        // subscriber.
        addFirstSubscriber();
        clickCell(pane->spdSubInfo, Pane::kValueCol, Pane::kRowChkFlag); // check-in off
        // The click toggles the flag, so this makes sure it ended at off. Were the default ever no
        // check-in, the click would turn it on and the tests built on this helper would fail for a
        // confusing reason.
        ASSERT_EQ(propValue(working(), "ChkFlag"), QStringLiteral("0"));
    }
};

} // namespace subinfotest

using namespace subinfotest;

TEST(SubLineChecks, EveryProblemOfALineIsNamedInOrder)
{
    // Builds a line with numbered fund and place rows. The loop index serves as code and key,
    // which keeps the rows distinct, so only the copies decide the outcome.
    const auto line = [](const char *name, const char *code, bool checkIn, QList<int> funds,
                          QList<int> places) {
        SubOrdLine l;
        (void)udtAddValueItem(l.Props, name, code, {}, "Location");
        (void)udtAddValueItem(l.Props, {}, checkIn ? "1" : "0", {}, "ChkFlag");
        for (qsizetype i = 0; i < funds.size(); ++i)
            (void)udtAddRecC(
                l.FundLines, {}, QString::number(i), qint16(funds[i]), 0, {}, QString::number(i));
        for (qsizetype i = 0; i < places.size(); ++i)
            (void)udtAddRecB2(l.DistLines, {}, QString::number(i), qint16(places[i]), {}, QString::number(i));
        return l;
    };
    // The copies are compared only when check-in is on and fund lines exist: funds 2+1 against
    // places 2+1 pass, 3 against 2 is a mismatch, and 2 against no place gives both the missing
    // place and the mismatch. With no funds and no places the sums are equal at 0, so no mismatch
    // is named. Without check-in, 1 copy against places of 5+5 passes. A name of blanks counts as
    // no location.
    const struct
    {
        SubOrdLine line;
        QStringList problems;
    } cases[] = {
        { line("", "", false, {}, {}), { " 必须选择订户！", " 订户【】必须选择经费项目！" } },
        { line("  ", "", false, { 1 }, {}), { " 必须选择订户！" } },
        { line("总馆", "L1", true, { 2, 1 }, { 2, 1 }), {} },
        { line("总馆", "L1", true, { 3 }, { 2 }), { " 订户【总馆】设定的复本数不符！" } },
        { line("总馆", "L1", true, { 2 }, {}),
            { " 订户【总馆】签收必须选择分配地！", " 订户【总馆】设定的复本数不符！" } },
        { line("总馆", "L1", true, {}, {}),
            { " 订户【总馆】必须选择经费项目！", " 订户【总馆】签收必须选择分配地！" } },
        { line("分馆", "L2", false, { 1 }, { 5, 5 }), {} },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(strSubLineProblems(c.line), c.problems) << c.problems.join(u'|').toStdString();
    }
    // No problems give an empty text, so the caller can tell from the text alone that there is
    // nothing to show. Otherwise each problem is preceded by a carriage return and character 7,
    // including the first one after the heading.
    EXPECT_EQ(strSubLineCheckText({}), QString());
    EXPECT_EQ(strSubLineCheckText({ QStringLiteral(" 甲"), QStringLiteral(" 乙") }),
        QStringLiteral("操作不能继续：") + QChar(13) + QChar(7) + QStringLiteral(" 甲") + QChar(13) + QChar(7)
            + QStringLiteral(" 乙"));
}

// The cases tell rounding the sum from rounding the cell. Adding 1.5 to 1 gives 2.5, which goes to
// the even 2; rounding 1.5 to 2 first would have given 3. Likewise 2.5 becomes 2 but 3.5 becomes
// 4. Blank and non-numeric cells add nothing, and a negative cell lowers the sum, so 4 and -1 give
// 3.
TEST(SubLineChecks, CopiesAreRoundedHalfToEvenAsTheyAreAdded)
{
    const struct
    {
        int sum;
        const char *cell;
        int expected;
    } cases[] = { { 0, "2.5", 2 }, { 0, "3.5", 4 }, { 1, "1.5", 2 }, { 2, "0.5", 2 }, { 3, "", 3 },
        { 0, "abc", 0 }, { 4, "-1", 3 } };
    for (const auto &c : cases)
        EXPECT_EQ(intAddCopies(c.sum, QString::fromLatin1(c.cell)), c.expected) << c.sum << " + " << c.cell;
}

TEST_F(OrdSubInfo, TheFirstSubscriberTakesTheDefaultsAndItsFundCopiesGiveAmountAndCopies)
{
    // The spy is set up before the subscriber is added, so the change announced by the add itself
    // is counted below.
    QSignalSpy changed(pane, &Pane::Changed);
    addFirstSubscriber();
    EXPECT_EQ(pane->viewMode(), Pane::kViewEdit);
    EXPECT_TRUE(pane->pbEdit->isVisible());
    // Column 3 of spdSubInfo holds the values of the line, one property to a row.
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowLocation), QStringLiteral("总馆"));
    EXPECT_FALSE(pane->spdSubInfo->isLocked(3, Pane::kRowLocation))
        << "the default location may still change";
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundName, 1), QStringLiteral("教育经费"));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundQty, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundAmount, 1), QStringLiteral("120"));
    // One fund line and one empty row below it, where the next source can be picked. The same rule
    // gives the row counts of the fund and place grids in the later tests.
    EXPECT_EQ(pane->spdFundSrc->maxRows(), 2);
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowCount), QStringLiteral("1"));
    EXPECT_TRUE(pane->spdSubInfo->isLocked(3, Pane::kRowCount));
    ASSERT_EQ(pane->shownItems()[1].SubLines.upperBound(), 1);
    EXPECT_EQ(held(1, 1).Key, QStringLiteral("L1"));
    EXPECT_EQ(fundsOf(held(1, 1)), QStringList { "F1:1:120" });
    EXPECT_EQ(prop(held(1, 1), "Region"), QStringLiteral("2024"));
    EXPECT_EQ(propValue(held(1, 1), "ChkFlag"), QStringLiteral("1"));
    EXPECT_EQ(prop(held(1, 1), "Count"), QStringLiteral("1"));
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(dataSet(), QStringLiteral("1/1"));

    // Three copies at the yearly price of 120 make 360. The new copies have to show in four
    // places: the amount cell, the copies cell, the item's line and the working line.
    typeInto(pane->spdFundSrc, Pane::kFundQty, 1, "3");
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundAmount, 1), QStringLiteral("360"));
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowCount), QStringLiteral("3"));
    EXPECT_EQ(fundsOf(held(1, 1)), QStringList { "F1:3:360" });
    EXPECT_EQ(prop(held(1, 1), "Count"), QStringLiteral("3"));
    EXPECT_EQ(prop(working(), "Count"), QStringLiteral("3"));

    // the copies cell takes no typing
    clickCell(pane->spdSubInfo, 3, Pane::kRowCount);
    // The copies cell is the sum of the fund lines and is locked, so typing has to leave it at 3
    // without a message.
    typeText("9");
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowCount), QStringLiteral("3"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << lastBox().toStdString();
}

TEST_F(OrdSubInfo, TheDefaultsOfTheFirstSubscriberFollowTheOptions)
{
    const struct
    {
        const char *loca, *fund;
        // A default fund source is taken only if the default location has a usable account for it.
        // L1 with F2 gives one line and two rows, while L1 with F4 or L2 with F3 gives the
        // location alone and just the empty row. Without a default location the fund default is
        // not used either.
        const char *shownLocation;
        QStringList funds;
        int fundRows;
    } cases[] = {
        { "L1", "F2", "总馆", { "F2:1:120" }, 2 },
        { "L1", "F4", "总馆", {}, 1 }, // the location's account of F4 is not in use
        { "L2", "F3", "分馆", {}, 1 }, // the location does not pay from F3
        { "L1", "", "总馆", {}, 1 },
        { "", "F1", "", {}, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.loca) + "/" + c.fund);
        // The options are set before the subscriber is added, and the items are loaded anew in
        // each round, so no line of the previous case is left over. TearDown() restores the
        // globals.
        g_strDefLoca = QString::fromLatin1(c.loca);
        g_strDefFund = QString::fromLatin1(c.fund);
        addFirstSubscriber();
        EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowLocation), QString::fromUtf8(c.shownLocation));
        EXPECT_EQ(fundsOf(working()), c.funds);
        EXPECT_EQ(pane->spdFundSrc->maxRows(), c.fundRows);
        // The test on the first character asks whether a location is expected. Without one the
        // line lives in the pane only, and the item keeps no subscriber.
        EXPECT_EQ(pane->shownItems()[1].SubLines.upperBound(), *c.shownLocation ? 1 : 0)
            << "a line reaches the item only with its location";
    }
}

TEST_F(OrdSubInfo, CheckInPlacesShowInTheListViewAndFoldAway)
{
    addFirstSubscriber();
    // Three copies are funded while the places below come to 2+1, so the line would also pass the
    // check before a further subscriber.
    typeInto(pane->spdFundSrc, Pane::kFundQty, 1, "3");
    EXPECT_TRUE(pane->spdDistLoca->isEnabled()) << "new subscribers check in";
    clickCell(pane->spdSubInfo, 3, Pane::kRowChkFlag);
    EXPECT_FALSE(pane->spdDistLoca->isEnabled());
    EXPECT_EQ(propValue(held(1, 1), "ChkFlag"), QStringLiteral("0"));
    EXPECT_EQ(prop(held(1, 1), "ChkFlag"), QStringLiteral("不签收"));
    clickCell(pane->spdSubInfo, 3, Pane::kRowChkFlag);
    EXPECT_TRUE(pane->spdDistLoca->isEnabled()) << "enabled at once";
    EXPECT_EQ(prop(held(1, 1), "ChkFlag"), QStringLiteral("签收"));

    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "总馆"));
    EXPECT_EQ(cell(pane->spdDistLoca, Pane::kDistQty, 1), QStringLiteral("1"));
    EXPECT_EQ(pane->spdDistLoca->text(Pane::kDistQty, 0), QStringLiteral("分配数"));
    typeInto(pane->spdDistLoca, Pane::kDistQty, 1, "2");
    // The blanks around the label are typed on purpose: the stored label is expected as A-1
    // without them.
    typeInto(pane->spdDistLoca, Pane::kDistLabel, 1, " A-1 ");
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 2, "分馆"));
    typeInto(pane->spdDistLoca, Pane::kDistLabel, 2, "B-2");
    EXPECT_EQ(placesOf(held(1, 1)), (QStringList { "L1:2:A-1", "L2:1:B-2" }));
    EXPECT_EQ(prop(held(1, 1), "Count"), QStringLiteral("3")) << "places do not change the copies";
    EXPECT_EQ(pane->spdDistLoca->maxRows(), 3);

    click("cmdSwitch");
    EXPECT_EQ(pane->viewMode(), Pane::kViewList);
    EXPECT_TRUE(pane->pbList->isVisible());
    SpdGrid *list = pane->spdSubOrdLst;
    // One row for each place, two in all. The list view has no empty row at its end, unlike the
    // grids of the edit view.
    ASSERT_EQ(list->maxRows(), 2);
    QStringList first, second;
    // Column 1 holds the fold picture, so the texts start at column 2. The first row of a
    // subscriber carries its properties together with its first place, and the rows after it fill
    // only the three place columns, which leaves the key in column 10 blank there.
    for (int c = 2; c <= 10; ++c) {
        first << list->text(c, 1);
        second << list->text(c, 2);
    }
    EXPECT_EQ(first, (QStringList { "总馆", "签收", "3", "总馆", "2", "A-1", "2024", "", "L1" }));
    EXPECT_EQ(second, (QStringList { "", "", "", "分馆", "1", "B-2", "", "", "" }));
    EXPECT_EQ(list->pictureKey(1, 1), QStringLiteral("Minus"));
    // A click on the first row of a subscriber folds its further place rows away and a second
    // click brings them back, with the picture changing between Minus and Plus. The first row
    // itself stays visible.
    clickCell(list, 3, 1);
    EXPECT_TRUE(list->rowHidden(2));
    EXPECT_EQ(list->pictureKey(1, 1), QStringLiteral("Plus"));
    clickCell(list, 3, 1);
    EXPECT_FALSE(list->rowHidden(2));

    // a double click opens the subscriber again, its places as they were
    QTest::mouseDClick(
        list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 2)).center());
    // The model counts from 0, so the index (0, 2) of the double click is the cell that
    // clickCell() calls column 3, row 1.
    EXPECT_EQ(pane->viewMode(), Pane::kViewEdit);
    EXPECT_EQ(cell(pane->spdDistLoca, Pane::kDistLabel, 1), QStringLiteral("A-1"));
    // One selection for each place held; the empty row at the end has none.
    EXPECT_EQ(pane->distSel().size(), 2);
}

TEST_F(OrdSubInfo, AFurtherSubscriberIsRefusedWhileALineIsIncomplete)
{
    // The expected box texts are put together here as strSubLineCheckText() does it, with head
    // before the first problem and next before each further one.
    const QString head = QStringLiteral("操作不能继续：") + QChar(13) + QChar(7);
    const QString next = QString(QChar(13)) + QChar(7);
    addFirstSubscriber();
    // Kept to show that the refused add does not even leave an unused entry behind.
    const int lines = pane->subLines().upperBound();
    click("cmdSubAdd"); // check-in without a place, 1 fund copy against none
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(lastBox(),
        head + QStringLiteral(" 订户【总馆】签收必须选择分配地！") + next
            + QStringLiteral(" 订户【总馆】设定的复本数不符！"));
    EXPECT_EQ(boxes.shown().last().title, QStringLiteral("提示"));
    EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Warning);
    EXPECT_EQ(pane->subLines().upperBound(), lines);

    // A place now exists, but its 2 copies stand against 1 funded, so of the two problems just the
    // mismatch remains. Setting the place to 1 clears that as well.
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "分馆"));
    typeInto(pane->spdDistLoca, Pane::kDistQty, 1, "2");
    click("cmdSubAdd");
    EXPECT_EQ(lastBox(), head + QStringLiteral(" 订户【总馆】设定的复本数不符！"));
    typeInto(pane->spdDistLoca, Pane::kDistQty, 1, "1");
    boxes.clear();
    click("cmdSubAdd");
    EXPECT_TRUE(boxes.shown().isEmpty()) << lastBox().toStdString();
    EXPECT_EQ(lngCountRecB(pane->subLines()), 2);
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowLocation), QString())
        << "a second subscriber gets no default";
    EXPECT_EQ(dataSet(), QStringLiteral("2/2"));

    // Three problems and not four: the new line has neither fund nor place copies, so the sums
    // agree at 0 and the mismatch is not named.
    click("cmdSubAdd"); // the second has no location yet
    EXPECT_EQ(lastBox(),
        head + QStringLiteral(" 必须选择订户！") + next + QStringLiteral(" 订户【】必须选择经费项目！") + next
            + QStringLiteral(" 订户【】签收必须选择分配地！"));
    EXPECT_EQ(lngCountRecB(pane->subLines()), 2);
}

TEST_F(OrdSubInfo, ALocationFundSourceOrPlaceHeldAlreadyIsRefused)
{
    addCompleteFirstSubscriber();
    click("cmdSubAdd");
    // The spy starts after the second subscriber was added, so the counts below belong to the
    // location picks alone.
    QSignalSpy changed(pane, &Pane::Changed);
    ASSERT_TRUE(pick(pane->spdSubInfo, 3, Pane::kRowLocation, "总馆"));
    EXPECT_EQ(lastBox(), QStringLiteral("存在订户【总馆】,请重新选择！"));
    EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Information);
    // A refused pick has to clear both the list selection and the text. The item gets no line and
    // no change is announced, as nothing was changed.
    EXPECT_EQ(pane->spdSubInfo->listIndex(3, Pane::kRowLocation), -1);
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowLocation), QString());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(pane->shownItems()[1].SubLines.upperBound(), 1);

    ASSERT_TRUE(pick(pane->spdSubInfo, 3, Pane::kRowLocation, "分馆"));
    EXPECT_EQ(pane->shownItems()[1].SubLines.upperBound(), 2);
    EXPECT_EQ(held(1, 2).Key, QStringLiteral("L2"));
    EXPECT_EQ(changed.count(), 1);
    // L2 has the single account F1, so the list shrinks from the three sources of L1 to one when
    // the location is chosen.
    EXPECT_EQ(pane->fundCodes(), QStringList { "F1" }) << "the fund list is the location's";

    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 1, "教育经费"));
    // A source picked by the user locks the location, since the source was chosen from that
    // location's accounts. The default fund line of a first subscriber does not lock it.
    EXPECT_TRUE(pane->spdSubInfo->isLocked(3, Pane::kRowLocation)) << "a fund line fixes the location";
    boxes.clear();
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 2, "教育经费"));
    EXPECT_EQ(lastBox(), QStringLiteral("该经费项目已经存在，请重新选择！"));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundName, 2), QString());
    EXPECT_EQ(fundsOf(held(1, 2)), QStringList { "F1:1:120" });
    // The refused row is the empty one at the end, so it stays available and no further row is
    // added.
    EXPECT_EQ(pane->spdFundSrc->maxRows(), 2);

    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "阅览室"));
    boxes.clear();
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 2, "阅览室"));
    EXPECT_EQ(lastBox(), QStringLiteral("该分配地已存在，请重新选择！"));
    EXPECT_EQ(cell(pane->spdDistLoca, Pane::kDistName, 2), QString());
    EXPECT_EQ(placesOf(held(1, 2)), QStringList { "L3:1:" });
}

TEST_F(OrdSubInfo, AnotherFundSourceOrPlaceInAnExistingRowReplacesItsLine)
{
    addFirstSubscriber(); // 教育经费 in row 1
    // The second fund line starts with 1 copy at 120; with 2 copies typed below, its amount
    // becomes 240, and this has to survive the change of source.
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 2, "专项经费"));
    typeInto(pane->spdFundSrc, Pane::kFundQty, 2, "2");
    typeInto(pane->spdFundSrc, Pane::kFundRemark, 2, " 续订 ");
    // row 2 to the source of row 1: refused, the row keeps its own
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 2, "教育经费"));
    EXPECT_EQ(lastBox(), QStringLiteral("该经费项目已经存在，请重新选择！"));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundName, 2), QStringLiteral("专项经费"));
    // row 2 to a free source: the line moves to it with the copies, amount and remark typed
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 2, "捐赠经费"));
    // The line keeps its slot and what was typed, and only the source is exchanged: F2:2:240
    // becomes F3:2:240. A pick that added a new line would leave the old one or lose the remark.
    EXPECT_EQ(fundsOf(held(1, 1)), (QStringList { "F1:1:120", "F3:2:240" }));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundCode, 2), QStringLiteral("F3"));
    EXPECT_EQ(held(1, 1).FundLines[2].Remark, QStringLiteral("续订"));

    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "分馆"));
    typeInto(pane->spdDistLoca, Pane::kDistQty, 1, "4");
    typeInto(pane->spdDistLoca, Pane::kDistLabel, 1, "C-3");
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "阅览室"));
    EXPECT_EQ(placesOf(held(1, 1)), QStringList { "L3:4:C-3" });
    // One copy from F1 and two from F3 make 3. The 4 copies of the place are left out.
    EXPECT_EQ(prop(held(1, 1), "Count"), QStringLiteral("3")) << "the copies follow the fund lines only";
}

TEST_F(OrdSubInfo, AfterADeleteEveryRowKeepsItsOwnPick)
{
    addFirstSubscriber();
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 2, "专项经费"));
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 3, "捐赠经费"));
    ASSERT_EQ(pane->spdFundSrc->maxRows(), 4);
    // Removes the row of F1, so F2 and F3 move up to rows 1 and 2 and the empty row becomes row 3.
    // What the pane remembers for each row has to move with them, or later picks would be checked
    // against the wrong rows.
    clickCell(pane->spdFundSrc, Pane::kFundDel, 1);
    EXPECT_EQ(pane->spdFundSrc->maxRows(), 3);
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundName, 1), QStringLiteral("专项经费"));
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowCount), QStringLiteral("2"));
    boxes.clear();
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 3, "教育经费"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << "the deleted row's source is free again";
    // the source that moved up into row 2 is still held there
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 4, "捐赠经费"));
    EXPECT_EQ(lastBox(), QStringLiteral("该经费项目已经存在，请重新选择！"));
    // F3 now sits in row 2, so row 1 may not take it and has to fall back to its own source F2. A
    // selection left over from before the delete would bring back F1 here.
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 1, "捐赠经费"));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundName, 1), QStringLiteral("专项经费"))
        << "a moved row keeps its pick";
    EXPECT_EQ(fundsOf(held(1, 1)), (QStringList { "F2:1:120", "F3:1:120", "F1:1:120" }));
    // The selections are positions in the fund code list, one for each used row. They are looked
    // up by code because the order of that list is not what this test is about.
    const QStringList &codes = pane->fundCodes();
    EXPECT_EQ(pane->fundSel(),
        (QVector<int> { int(codes.indexOf("F2")), int(codes.indexOf("F3")), int(codes.indexOf("F1")) }));

    // The row is worked out anew in each round: the last row is the empty one, and each accepted
    // pick adds another after it.
    for (const char *place : { "总馆", "分馆", "阅览室" })
        ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, pane->spdDistLoca->maxRows(), place));
    clickCell(pane->spdDistLoca, Pane::kDistDel, 1);
    EXPECT_EQ(pane->spdDistLoca->maxRows(), 3);
    boxes.clear();
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 3, "总馆"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 4, "阅览室"));
    EXPECT_EQ(lastBox(), QStringLiteral("该分配地已存在，请重新选择！"));
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "阅览室"));
    EXPECT_EQ(cell(pane->spdDistLoca, Pane::kDistName, 1), QStringLiteral("分馆"));
    EXPECT_EQ(placesOf(held(1, 1)), (QStringList { "L2:1:", "L3:1:", "L1:1:" }));
    // Positions in the location table counted from 0: L2 is 1, L3 is 2, and L1, deleted and picked
    // again in row 3, is 0.
    EXPECT_EQ(pane->distSel(), (QVector<int> { 1, 2, 0 }));
}

TEST_F(OrdSubInfo, AYearlyPriceSetsEveryAmountAndATypedAmountStaysUntilThen)
{
    addFirstSubscriber();
    typeInto(pane->spdFundSrc, Pane::kFundQty, 1, "3");
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 2, "专项经费"));
    // An amount can be typed over the computed one, here 100 in place of 1 x 120. Editing a remark
    // leaves it alone; a new yearly price overwrites it.
    typeInto(pane->spdFundSrc, Pane::kFundAmount, 2, "100");
    EXPECT_EQ(fundsOf(held(1, 1)), (QStringList { "F1:3:360", "F2:1:100" }));
    typeInto(pane->spdFundSrc, Pane::kFundRemark, 1, "x");
    EXPECT_EQ(fundsOf(held(1, 1)), (QStringList { "F1:3:360", "F2:1:100" })) << "a remark changes no amount";

    QSignalSpy changed(pane, &Pane::Changed);
    // The price is typed in the header window, and the pane has to follow. The amounts become 3 x
    // 50 = 150 and 1 x 50 = 50, so the typed 100 is gone, in the cells as well as in both copies
    // of the line.
    typeInto(info->spdOrderInfo, frmOrdInfo::kTotalPrice.col, frmOrdInfo::kTotalPrice.row, "50");
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(fundsOf(held(1, 1)), (QStringList { "F1:3:150", "F2:1:50" }));
    EXPECT_EQ(fundsOf(working()), (QStringList { "F1:3:150", "F2:1:50" }));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundAmount, 1), QStringLiteral("150"));
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundAmount, 2), QStringLiteral("50"));
    // The new price also applies to later edits: 2 x 50 gives 100, and the copies come to 3 + 2 =
    // 5.
    typeInto(pane->spdFundSrc, Pane::kFundQty, 2, "2");
    EXPECT_EQ(fundsOf(held(1, 1)), (QStringList { "F1:3:150", "F2:2:100" }));
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowCount), QStringLiteral("5"));
}

TEST_F(OrdSubInfo, DeletingAsksAndClearingDoesNot)
{
    RecArray<OrdItem> one = items({ item("K1") });
    one[1].SubLines.grow();
    one[1].SubLines[1] = loadedLine("L1", "总馆", false, { { "F1", "教育经费", 1, 120 } }, {});
    one[1].SubLines.grow();
    one[1].SubLines[2] = loadedLine("L2", "分馆", true, { { "F1", "教育经费", 2, 240 } },
        { { "L1", "总馆", 1, "A" }, { "L2", "分馆", 1, "B" } });
    load(one);
    // A subscriber without places still takes one row, and the second one takes a row for each of
    // its two places, which makes 1 + 2.
    EXPECT_EQ(pane->spdSubOrdLst->maxRows(), 3);
    click("cmdLast");
    EXPECT_EQ(dataSet(), QStringLiteral("2/2"));

    // The answer is queued before the click because the box is answered while the click is still
    // being handled.
    boxes.answerWith(MsgButton::Cancel);
    click("cmdSubDel");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(lastBox(), QStringLiteral("是否删除订户『分馆』？"));
    EXPECT_EQ(boxes.shown().last().buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Question);
    EXPECT_EQ(pane->shownItems()[1].SubLines.upperBound(), 2);
    EXPECT_EQ(pane->spdSubOrdLst->maxRows(), 3);

    QSignalSpy changed(pane, &Pane::Changed);
    boxes.answerWith(MsgButton::Ok);
    click("cmdSubDel");
    // Exactly one change is announced for the delete; the cancelled one before the spy was set up
    // altered neither the item nor the list.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(pane->shownItems()[1].SubLines.upperBound(), 1);
    EXPECT_EQ(held(1, 1).Key, QStringLiteral("L1"));
    EXPECT_EQ(pane->spdSubOrdLst->maxRows(), 1) << "its place rows went with it";
    // After the last of two lines is gone, the pane moves to the one before it. Once no line is
    // left the current position is 0 and the cells are locked.
    EXPECT_EQ(pane->currentSub(), 1);
    EXPECT_EQ(dataSet(), QStringLiteral("1/1"));

    boxes.answerWith(MsgButton::Ok);
    click("cmdSubDel");
    EXPECT_EQ(pane->shownItems()[1].SubLines.upperBound(), 0);
    EXPECT_EQ(pane->currentSub(), 0);
    EXPECT_FALSE(enabled("cmdSubDel"));
    EXPECT_FALSE(enabled("cmdSubClear"));
    EXPECT_TRUE(pane->spdSubInfo->isLocked(3, Pane::kRowRemark));

    // a line that never got a location is only marked out of use
    g_strDefLoca.clear();
    // With the default location cleared above, the new line belongs to the pane alone. The
    // question therefore names an empty location, and the delete leaves the entry in its slot
    // marked as not in use.
    click("cmdSubAdd");
    boxes.clear();
    boxes.answerWith(MsgButton::Ok);
    click("cmdSubDel");
    EXPECT_EQ(lastBox(), QStringLiteral("是否删除订户『』？"));
    EXPECT_EQ(pane->subLines().upperBound(), 1);
    EXPECT_FALSE(pane->subLines()[1].InUse);

    // clearing asks nothing and empties the item
    load(one);
    // The deletes worked on the pane's own items, so one still has both lines and could be loaded
    // again. Boxes and signals are reset here so that the clear is judged by itself.
    boxes.clear();
    changed.clear();
    click("cmdSubClear");
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(pane->shownItems()[1].SubLines.upperBound(), 0);
    EXPECT_EQ(pane->subLines().upperBound(), 0);
    EXPECT_EQ(pane->spdSubOrdLst->maxRows(), 0);
    EXPECT_FALSE(enabled("cmdSubClear"));
    // An item without subscribers can still get one, so the add tool stays on while delete and
    // clear go off.
    EXPECT_TRUE(enabled("cmdSubAdd"));
}

TEST_F(OrdSubInfo, AListOfSubscribersIsWalkedByCommandsAndClicks)
{
    RecArray<OrdItem> one = items({ item("K1") });
    const struct
    {
        const char *code, *name;
        QList<subinfotest::PlaceSpec> places;
    } lines[] = { { "L1", "总馆",
                      { { "L1", "总馆", 1, "A" }, { "L2", "分馆", 1, "B" }, { "L3", "阅览室", 1, "C" } } },
        { "L2", "分馆", {} }, { "L3", "阅览室", { { "L3", "阅览室", 2, "D" } } } };
    // The three subscribers fill the list as rows 1 to 3 for the places of L1, row 4 for L2, which
    // has none, and row 5 for L3.
    for (const auto &l : lines) {
        one[1].SubLines.grow();
        one[1].SubLines[one[1].SubLines.upperBound()]
            = loadedLine(l.code, l.name, true, { { "F1", "教育经费", 2, 240 } }, l.places);
    }
    // Set up before the load, so that the count of 0 below also covers loading and not just
    // walking.
    QSignalSpy changed(pane, &Pane::Changed);
    load(one);
    SpdGrid *list = pane->spdSubOrdLst;
    EXPECT_EQ(list->maxRows(), 5);
    EXPECT_EQ(list->text(10, 4), QStringLiteral("L2"));
    EXPECT_EQ(pane->currentSub(), 1);
    EXPECT_EQ(dataSet(), QStringLiteral("1/3"));
    EXPECT_FALSE(enabled("cmdFirst"));
    EXPECT_FALSE(enabled("cmdPrevious"));
    EXPECT_TRUE(enabled("cmdNext"));
    click("cmdLast");
    EXPECT_EQ(dataSet(), QStringLiteral("3/3"));
    EXPECT_FALSE(enabled("cmdNext"));
    EXPECT_TRUE(list->isRowSelected(5));
    click("cmdPrevious");
    EXPECT_EQ(dataSet(), QStringLiteral("2/3"));
    // A click on a further place row goes to the subscriber it belongs to and folds nothing. The
    // fold comes from the click on that subscriber's first row after it.
    clickCell(list, 5, 3); // a place row of the first subscriber
    EXPECT_EQ(pane->currentSub(), 1);
    EXPECT_FALSE(list->rowHidden(2));
    EXPECT_FALSE(list->rowHidden(3));
    clickCell(list, 5, 1);
    EXPECT_TRUE(list->rowHidden(2));
    EXPECT_TRUE(list->rowHidden(3));
    EXPECT_EQ(changed.count(), 0) << "showing and walking change nothing";

    click("cmdSwitch");
    // The switch tool shows 1 while the edit view is open.
    EXPECT_EQ(pane->dsMain->command("cmdSwitch")->checkedValue(), 1);
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowLocation), QStringLiteral("总馆"));
    EXPECT_TRUE(pane->spdSubInfo->isLocked(3, Pane::kRowLocation)) << "a located line keeps its location";
    // Three places and the empty row for the next one. The second subscriber has no places, so
    // there the empty row is all that is left.
    EXPECT_EQ(pane->spdDistLoca->maxRows(), 4);
    click("cmdNext");
    EXPECT_EQ(cell(pane->spdSubInfo, 3, Pane::kRowLocation), QStringLiteral("分馆"));
    EXPECT_EQ(pane->spdDistLoca->maxRows(), 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(OrdSubInfo, TheLockAndTheResetStopEditing)
{
    addFirstSubscriber();
    pane->SetLocked(true);
    EXPECT_FALSE(pane->spdFundSrc->isEnabled());
    EXPECT_FALSE(pane->spdDistLoca->isEnabled());
    for (int row : { Pane::kRowLocation, Pane::kRowChkFlag, Pane::kRowRegion, Pane::kRowRemark })
        EXPECT_TRUE(pane->spdSubInfo->isLocked(3, row)) << row;
    for (const char *key : { "cmdSubAdd", "cmdSubDel", "cmdSubClear" })
        EXPECT_FALSE(enabled(key)) << key;
    // Clicks and keys are still sent while locked, because the state of tools and cells alone
    // would not show that input is turned away. The count of lines and the remark have to stay as
    // they were.
    click("cmdSubAdd");
    EXPECT_EQ(lngCountRecB(pane->subLines()), 1);
    clickCell(pane->spdSubInfo, 3, Pane::kRowRemark);
    typeText("z");
    EXPECT_EQ(prop(held(1, 1), "OrdRemark"), QString());

    pane->SetLocked(false);
    EXPECT_TRUE(pane->spdFundSrc->isEnabled());
    EXPECT_TRUE(enabled("cmdSubAdd"));
    // The reset empties the grids and switches off the tools that walk or edit subscribers.
    // Changing the view needs no data, so cmdSwitch stays on.
    pane->DataReset();
    for (SpdGrid *g : { pane->spdSubOrdLst, pane->spdFundSrc, pane->spdDistLoca })
        EXPECT_EQ(g->text(1, 1), QString()) << g->objectName().toStdString();
    EXPECT_EQ(pane->spdSubOrdLst->maxRows(), 0);
    for (const char *key :
        { "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdSubAdd", "cmdSubDel", "cmdSubClear" })
        EXPECT_FALSE(enabled(key)) << key;
    EXPECT_TRUE(enabled("cmdSwitch"));

    // Loading items after a reset has to bring the pane back to use. Loading an empty array
    // afterwards closes it again, and the position text goes blank with it.
    addFirstSubscriber();
    load(items({}));
    EXPECT_TRUE(pane->spdSubInfo->isLocked(3, Pane::kRowRemark));
    EXPECT_EQ(pane->spdSubOrdLst->maxRows(), 0);
    for (const char *key : { "cmdSubAdd", "cmdSubDel", "cmdSubClear", "edtDataSet" })
        EXPECT_FALSE(enabled(key)) << key;
    EXPECT_EQ(dataSet(), QString());
}

// A move to another item changes a tool or a header cell only when what it shows moves,
// so that only those are drawn again, and leaves every tool and cell as the item wants it.
TEST_F(OrdSubInfo, AMoveChangesOnlyTheToolsAndHeaderCellsWhoseStateMoves)
{
    // The prices are chosen so that each move changes the price cell: 120 at the start, then 150,
    // 240, 360 and 120 again. That gives every round at least one header cell that has to be
    // written.
    OrdItem withLine = item("K3", "360");
    withLine.SubLines.grow();
    withLine.SubLines[1] = loadedLine("L1", "总馆", false, { { "F1", "教育经费", 1, 360 } }, {});
    const char *const tools[] = { "cmdSubAdd", "cmdSubDel", "cmdSubClear" };
    struct Move
    {
        const char *what;
        OrdItem to;
        bool delAndClear; // the tools that need a subscriber line
        // Listed in the order of the tools array, as the list it is compared with is gathered in
        // that order.
        QStringList toolsChanged;
    };
    const QList<Move> moves {
        { "to an item without subscribers", item("K1", "150"), false, { "cmdSubDel", "cmdSubClear" } },
        { "to another item without subscribers", item("K2", "240"), false, {} },
        { "to an item with a subscriber", withLine, true, { "cmdSubDel", "cmdSubClear" } },
        { "back to an item without", item("K1", "120"), false, { "cmdSubDel", "cmdSubClear" } },
    };
    addFirstSubscriber(); // a line in the pane, every tool on
    SpdGrid *header = info->spdOrderInfo;
    for (const Move &m : moves) {
        // A QSignalSpy can be neither copied nor moved, so the vector holds pointers to them. New
        // spies in each round start their counts at zero.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const char *key : tools)
            spies.push_back(std::make_unique<QSignalSpy>(
                pane->dsMain->command(QString::fromLatin1(key)), &QAction::enabledChanged));
        QSet<std::pair<int, int>> cellsChanged;
        // The lambda writes into cellsChanged, which lives for one round only. The connection is
        // therefore cut right after the load, before the set goes out of scope.
        const auto connection = QObject::connect(header->model(), &QAbstractItemModel::dataChanged,
            [&](const QModelIndex &from, const QModelIndex &to) {
                // One signal may cover a block of cells, so the whole range is noted. The model
                // counts from 0 and the grid from 1, hence the added 1 in both directions.
                for (int r = from.row(); r <= to.row(); ++r)
                    for (int c = from.column(); c <= to.column(); ++c)
                        cellsChanged.insert({ c + 1, r + 1 });
            });
        // The texts are taken row by row before the move; the comparison below walks the cells in
        // the same order, with at as the position in this list.
        QStringList before;
        for (int r = 1; r <= header->maxRows(); ++r)
            for (int c = 1; c <= header->maxCols(); ++c)
                before << header->text(c, r);
        load(items({ m.to }));
        QObject::disconnect(connection);

        QStringList changed;
        for (size_t k = 0; k < std::size(tools); ++k)
            if (!spies[k]->isEmpty())
                changed << QString::fromLatin1(tools[k]);
        EXPECT_EQ(changed, m.toolsChanged) << m.what;
        // A tool switched off and on again ends in the right state and would pass the other
        // checks, but it would be drawn twice. The count of signals is what shows it.
        for (size_t k = 0; k < std::size(tools); ++k)
            EXPECT_LE(spies[k]->count(), 1) << m.what << ": " << tools[k] << " switched back and forth";
        EXPECT_TRUE(enabled("cmdSubAdd")) << m.what;
        EXPECT_EQ(enabled("cmdSubDel"), m.delAndClear) << m.what;
        EXPECT_EQ(enabled("cmdSubClear"), m.delAndClear) << m.what;
        EXPECT_EQ(pane->spdFundSrc->isEnabled(), m.delAndClear) << m.what;

        // the header shows what a pane that shows only this item shows, and only the cells
        // whose text moved were written
        frmOrdInfo fresh;
        // A new form has nothing left over from an earlier item, so its texts are the measure for
        // the reused header. It has its own model and does not touch the cells recorded above.
        fresh.SetFieldDefs(fields);
        fresh.ShowItems(items({ m.to }));
        int at = 0;
        for (int r = 1; r <= header->maxRows(); ++r)
            for (int c = 1; c <= header->maxCols(); ++c, ++at) {
                EXPECT_EQ(header->text(c, r), fresh.spdOrderInfo->text(c, r))
                    << m.what << " " << c << "," << r;
                // A cell whose text is the same before and after must not have been written at
                // all.
                if (header->text(c, r) == before.at(at)) {
                    EXPECT_FALSE(cellsChanged.contains({ c, r }))
                        << m.what << ": cell " << c << "," << r << " written with the text it showed";
                }
            }
        EXPECT_TRUE(cellsChanged.contains({ frmOrdInfo::kTotalPrice.col, frmOrdInfo::kTotalPrice.row }))
            << m.what;
    }
}

TEST_F(OrdSubInfo, TwoItemsGetANewSubscriberTogether)
{
    g_strDefLoca.clear();
    RecArray<OrdItem> two = items({ item("K1"), item("K2") });
    two[1].SubLines.grow();
    two[1].SubLines[1] = loadedLine("L1", "总馆", false, { { "F1", "教育经费", 1, 120 } }, {});
    two[2].SubLines.grow();
    two[2].SubLines[1] = loadedLine("L2", "分馆", false, { { "F1", "教育经费", 1, 120 } }, {});
    load(two);
    EXPECT_EQ(pane->spdSubOrdLst->maxRows(), 0) << "several items show no lines";
    EXPECT_TRUE(pane->spdSubInfo->isLocked(3, Pane::kRowRemark));
    EXPECT_TRUE(enabled("cmdSubAdd"));

    click("cmdSubAdd");
    // A location counts as taken as soon as one of the shown items has it: 总馆 is held by the first
    // item and 分馆 by the second, and both are refused for the common new line.
    for (const char *taken : { "总馆", "分馆" }) {
        ASSERT_TRUE(pick(pane->spdSubInfo, 3, Pane::kRowLocation, taken));
        EXPECT_EQ(lastBox(),
            QStringLiteral("存在订户【") + QString::fromUtf8(taken) + QStringLiteral("】,请重新选择！"));
    }
    ASSERT_TRUE(pick(pane->spdSubInfo, 3, Pane::kRowLocation, "阅览室"));
    EXPECT_EQ(pane->fundCodes(), QStringList { "F2" });
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 1, "专项经费"));
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "分馆"));
    typeInto(pane->spdSubInfo, 3, Pane::kRowRemark, "合订");
    // The line entered once has to arrive in both items as their second line, and the line each
    // had before stays in place.
    for (int i : { 1, 2 }) {
        SCOPED_TRACE(i);
        ASSERT_EQ(pane->shownItems()[i].SubLines.upperBound(), 2);
        const SubOrdLine &added = held(i, 2);
        EXPECT_EQ(added.Key, QStringLiteral("L3"));
        EXPECT_EQ(prop(added, "OrdRemark"), QStringLiteral("合订"));
        EXPECT_EQ(placesOf(added), QStringList { "L2:1:" });
        EXPECT_EQ(fundsOf(added), QStringList { "F2:1:120" });
        EXPECT_EQ(held(i, 1).Key, i == 1 ? QStringLiteral("L1") : QStringLiteral("L2"));
    }

    // the document takes the lines back by index, entries out of use left alone
    RecArray<OrdItem> doc = items({ item("K1"), item("X"), item("K2") });
    doc[2].InUse = false;
    // The copy still has one line for each item, since two was not touched by the edits. Its
    // second entry is switched off to show that it keeps that one line while the first goes from
    // one to two.
    RecArray<OrdItem> back = two;
    back[2].InUse = false;
    pane->subCopySubLinesTo(back);
    EXPECT_EQ(back[1].SubLines.upperBound(), 2);
    EXPECT_EQ(back[2].SubLines.upperBound(), 1) << "an entry out of use keeps its lines";
    // Here the document has three entries and the pane two items. The unused entry in the middle
    // stays without lines, and the one after it still gets its two.
    pane->CopySubLines(doc);
    EXPECT_EQ(doc[1].SubLines.upperBound(), 2);
    EXPECT_EQ(doc[2].SubLines.upperBound(), 0);
    EXPECT_EQ(doc[3].SubLines.upperBound(), 2);
}

TEST_F(OrdSubInfo, AnotherLocationForANewLineDropsItsDefaultFundLine)
{
    addFirstSubscriber(); // 总馆 with 教育经费
    // The location may still be changed because its fund line came from the defaults. L2 also pays
    // from F1, yet the default line is dropped and the user picks a source again.
    ASSERT_TRUE(pick(pane->spdSubInfo, 3, Pane::kRowLocation, "分馆"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << lastBox().toStdString();
    ASSERT_EQ(pane->shownItems()[1].SubLines.upperBound(), 1) << "the item's line is replaced, not added";
    EXPECT_EQ(held(1, 1).Key, QStringLiteral("L2"));
    EXPECT_EQ(propValue(held(1, 1), "Location"), QStringLiteral("L2"));
    EXPECT_EQ(fundsOf(held(1, 1)), QStringList());
    EXPECT_EQ(fundsOf(working()), QStringList());
    EXPECT_EQ(pane->spdFundSrc->maxRows(), 1);
    EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundName, 1), QString());
    EXPECT_EQ(pane->fundCodes(), QStringList { "F1" });
    // With the fund line gone the copies fall back to 0, both in the item's line and as a sum.
    EXPECT_EQ(prop(held(1, 1), "Count"), QStringLiteral("0"));
}

namespace subinfotest {

// The pane's lines taken back by the document and stored: the order tables of the save
// and its code tables as well.
class OrdSubInfoSave : public OrdSubInfo
{
protected:
    // The base SetUp() brings up the windows and the small location table first; then come the
    // records a save refers to. Reading the base data replaces global tables, which is why the
    // locations are set a second time at the end.
    void SetUp() override
    {
        OrdSubInfo::SetUp();
        catalogtest::addDistributors();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        // The record number is the one headerItem() puts into its order, and P1 with 202401 below
        // is the catalogue entry under which the tests read the order back.
        ASSERT_TRUE(ordertest::run(
            QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code, "
                           "marc_use_flag, m_title) values ('0000900001', 'C', '11', '2', '期刊一')")));
        ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
        g_strUserNo = QStringLiteral("W07");
        // the start-up tables read again; the pane's locations are the fixture's
        g_varLocations = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" }, { "L3", "阅览室" } });
        g_varAllLoca = g_varLocations;
    }
    // The item with a complete header, as the document holds it before its save.
    static OrdItem headerItem()
    {
        OrdItem it = ordertest::orderItem(QStringLiteral("S-1"), QStringLiteral("0000900001"));
        ordertest::setProp(it.Props, QStringLiteral("TotalPrice"), QStringLiteral("120"));
        return it;
    }
    // A subscriber line as the order tables keep it.
    static QString stored(const SubOrdLine &line)
    {
        QStringList parts;
        for (const char *key : { "Location", "ChkFlag", "Count", "Region", "OrdRemark" })
            parts << udtGetValueItem(line.Props, QString::fromLatin1(key)).Value;
        for (int f = 1; f <= line.FundLines.upperBound(); ++f)
            if (line.FundLines[f].InUse)
                parts << QStringLiteral("fund %1 %2 %3 %4")
                             .arg(line.FundLines[f].FundCode)
                             .arg(line.FundLines[f].Qty)
                             .arg(line.FundLines[f].Amount)
                             .arg(line.FundLines[f].Remark);
        for (int d = 1; d <= line.DistLines.upperBound(); ++d)
            if (line.DistLines[d].InUse)
                parts << QStringLiteral("place %1 %2 %3")
                             .arg(line.DistLines[d].PlaceCode)
                             .arg(line.DistLines[d].Qty)
                             .arg(line.DistLines[d].Label);
        return parts.join(u'|');
    }
    static QStringList storedLines(const OrdItem &item)
    {
        QStringList out;
        for (int s = 1; s <= item.SubLines.upperBound(); ++s)
            if (item.SubLines[s].InUse)
                out << stored(item.SubLines[s]);
        // Sorted so that the comparison does not depend on the order in which lines are read back
        // from the tables.
        out.sort();
        return out;
    }
    static int rowCount(const char *table)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from ") + QLatin1String(table), r), 0);
        return r.value(0, 0).toInt();
    }
};

} // namespace subinfotest

TEST_F(OrdSubInfoSave, LinesTakenBackAreStoredAndReadBackEqual)
{
    RecArray<OrdItem> shown = items({ headerItem() });
    load(shown);
    click("cmdSubAdd"); // 总馆, 教育经费 1 copy at 120
    typeInto(pane->spdFundSrc, Pane::kFundQty, 1, "2");
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 2, "专项经费"));
    typeInto(pane->spdFundSrc, Pane::kFundAmount, 2, "99.5");
    typeInto(pane->spdFundSrc, Pane::kFundRemark, 2, "赠款");
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "总馆"));
    typeInto(pane->spdDistLoca, Pane::kDistQty, 1, "2");
    typeInto(pane->spdDistLoca, Pane::kDistLabel, 1, "Z1");
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 2, "阅览室"));
    // The apostrophes in this label and in the remark below have to come back unchanged after the
    // save, as a quote also ends a string in SQL.
    typeInto(pane->spdDistLoca, Pane::kDistLabel, 2, "R'2");
    typeInto(pane->spdSubInfo, 3, Pane::kRowRegion, "上半年");
    typeInto(pane->spdSubInfo, 3, Pane::kRowRemark, "it's 合订");
    click("cmdSubAdd");
    // The first line is complete here: funds 2 + 1 equal places 2 + 1, so the second subscriber is
    // added without a message.
    ASSERT_TRUE(boxes.shown().isEmpty()) << lastBox().toStdString();
    ASSERT_TRUE(pick(pane->spdSubInfo, 3, Pane::kRowLocation, "分馆"));
    clickCell(pane->spdSubInfo, 3, Pane::kRowChkFlag); // no check-in
    ASSERT_TRUE(pick(pane->spdFundSrc, Pane::kFundName, 1, "教育经费"));

    RecArray<OrdItem> doc = shown;
    pane->subCopySubLinesTo(doc);
    ASSERT_EQ(doc[1].SubLines.upperBound(), 2);
    // Each line passes the pane's check and the item passes the check of the save before anything
    // is written, so a failure further down lies in storing or reading.
    for (int s = 1; s <= 2; ++s)
        EXPECT_TRUE(pane->blnCheckSubLine(doc[1].SubLines[s])) << s;
    EXPECT_TRUE(intCheckOrdItem(doc[1], false));
    // The first line has 2 + 1 copies and keeps the typed 99.5 next to the computed 2 x 120 = 240.
    // The second kept the default region 2024 and has check-in off, hence no place.
    const QStringList expected {
        "L1|1|3|上半年|it's 合订|fund F1 2 240 |fund F2 1 99.5 赠款|place L1 2 Z1|place L3 1 R'2",
        "L2|0|1|2024||fund F1 1 120 "
    };
    EXPECT_EQ(storedLines(doc[1]), expected);

    OrdItem item = doc[1];
    ASSERT_EQ(intInsertOrdItem(item), 0) << g_strErrDesc.toStdString();
    // One order, two subscribers, three fund lines as 2 + 1, and two places, both of the first
    // subscriber.
    EXPECT_EQ(rowCount("m_peri_ord_detl"), 1);
    EXPECT_EQ(rowCount("m_sub_ord_lst"), 2);
    EXPECT_EQ(rowCount("m_peri_sub_fund_out"), 3);
    EXPECT_EQ(rowCount("m_peri_ord_dist_lst"), 2);
    frmOrdList list;
    OrdItem loaded;
    ASSERT_EQ(list.intLoadOrdItems("P1", "202401", "S-1", loaded, "P1|202401|S-1|0000900001"), 0);
    EXPECT_EQ(storedLines(loaded), expected);
    EXPECT_TRUE(boxes.shown().isEmpty()) << lastBox().toStdString();
}

TEST_F(OrdSubInfoSave, WhatThePaneLetsThroughTheSaveCheckLetsThrough)
{
    using ordertest::subscriber;
    const struct
    {
        const char *what;
        SubOrdLine line;
    } cases[] = {
        { "check-in, funds and places agree",
            subscriber("L1", "总馆", "1", "3", { { "F1", 2, 240 }, { "F2", 1, 120 } },
                { { "L1", 2 }, { "L2", 1 } }) },
        { "no check-in, places of any copies",
            subscriber("L2", "分馆", "0", "1", { { "F1", 1, 120 } }, { { "L2", 5 } }) },
        { "check-in without a place", subscriber("L1", "总馆", "1", "1", { { "F1", 1, 120 } }) },
        { "check-in, 3 funded and 2 placed",
            subscriber("L1", "总馆", "1", "3", { { "F1", 3, 360 } }, { { "L1", 2 } }) },
        { "no fund line", subscriber("L1", "总馆", "0", "0", {}) },
        { "no location", subscriber("", "", "0", "1", { { "F1", 1, 120 } }) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Each case gets a fresh item with a complete header, so a refusal can come only from the
        // subscriber line.
        OrdItem item = headerItem();
        (void)udtAddRecB(item.SubLines, c.line, c.line.Key);
        // The two checks are compared with each other and not with a fixed result. A rule changed
        // in one of them alone makes this test fail, since a line accepted in the pane would then
        // be turned away at the save, or the reverse.
        const bool paneLetsItThrough = pane->blnCheckSubLine(c.line);
        EXPECT_EQ(intCheckOrdItem(item, false), paneLetsItThrough);
        // The boxes of both checks are counted together: the pane's check is silent, and a refusal
        // by the save's check shows one.
        EXPECT_EQ(boxes.shown().size(), paneLetsItThrough ? 0 : 1);
    }
}

TEST_F(OrdSubInfoSave, ACopiesCellTakesOnlyWholeNumbersFromNoneUpAndSaysWhyItRefusesTheRest)
{
    RecArray<OrdItem> shown = items({ headerItem() });
    load(shown);
    click("cmdSubAdd"); // 总馆, 教育经费 1 copy at 120
    ASSERT_TRUE(pick(pane->spdDistLoca, Pane::kDistName, 1, "总馆"));
    ASSERT_TRUE(boxes.shown().isEmpty()) << lastBox().toStdString();
    const struct
    {
        // Both copies columns follow the same rule; only the opening of the message differs,
        // naming the subscriber and, for a place, also the place.
        SpdGrid *grid;
        int col;
        QString whose;
    } cells[] = {
        { pane->spdFundSrc, Pane::kFundQty, QStringLiteral("订户【总馆】的复本数") },
        { pane->spdDistLoca, Pane::kDistQty, QStringLiteral("订户【总馆】在分配地【总馆】的分配数") },
    };
    // Gathers the line from the working copy and from the item at the moment of the call, so that
    // one comparison shows whether a refused text got into either.
    const auto lineNow = [&] {
        return fundsOf(working()) + placesOf(working()) + QStringList { prop(working(), "Count") }
        + fundsOf(held(1, 1)) + placesOf(held(1, 1));
    };
    const QStringList asItWas = lineNow();
    ASSERT_EQ(asItWas, (QStringList { "F1:1:120", "L1:1:", "1", "F1:1:120", "L1:1:" }));
    for (const auto &c : cells) {
        // 32768 is one above the largest 16-bit copies value of 32767, 2.5 is a number but not a
        // whole one, and an empty text is refused too. This is stricter than intAddCopies(), which
        // rounds fractions and counts a blank as 0.
        for (const char *typed : { "-1", "abc", "32768", "2.5", "" }) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.col).arg(QLatin1String(typed)).toStdString());
            boxes.clear();
            typeInto(c.grid, c.col, 1, QString::fromLatin1(typed));
            EXPECT_EQ(boxes.texts(),
                QStringList { c.whose
                    + QStringLiteral("不能是“%1”，只能是0到32767之间的整数。").arg(QLatin1String(typed)) });
            EXPECT_EQ(cell(c.grid, c.col, 1), QStringLiteral("1")) << "the cell keeps what it had";
            EXPECT_EQ(cell(pane->spdFundSrc, Pane::kFundAmount, 1), QStringLiteral("120"));
            EXPECT_EQ(cell(pane->spdSubInfo, Pane::kValueCol, Pane::kRowCount), QStringLiteral("1"));
            EXPECT_EQ(lineNow(), asItWas);
        }
    }
    // a refused text still in its cell when the lines are taken is not taken either
    boxes.clear();
    // The text is typed without Return, so the editor is still open when the lines are taken. The
    // lines handed over have to hold the last accepted value 1, not -5.
    clickCell(pane->spdFundSrc, Pane::kFundQty, 1);
    retype(QStringLiteral("-5"));
    EXPECT_EQ(lineNow(), asItWas);
    RecArray<OrdItem> doc = shown;
    pane->subCopySubLinesTo(doc);
    EXPECT_EQ(storedLines(doc[1]), QStringList { "L1|1|1|2024||fund F1 1 120 |place L1 1 " });
    // Escape leaves the cell without committing, so that the next entry starts from the accepted
    // value.
    pressKey(Qt::Key_Escape);
    // whole numbers go in, 0 among them
    typeInto(pane->spdFundSrc, Pane::kFundQty, 1, QStringLiteral("0"));
    typeInto(pane->spdDistLoca, Pane::kDistQty, 1, QStringLiteral("32767"));
    typeInto(pane->spdFundSrc, Pane::kFundQty, 1, QStringLiteral("3"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << lastBox().toStdString();
    // The 0 typed first was accepted and then replaced by 3, giving 3 x 120 = 360. Taking the
    // lines does not compare copies: 32767 placed against 3 funded passes here, though
    // strSubLineProblems() would name the mismatch.
    doc = shown;
    pane->subCopySubLinesTo(doc);
    EXPECT_EQ(storedLines(doc[1]), QStringList { "L1|1|3|2024||fund F1 3 360 |place L1 32767 " });
    // the stored item holds what was taken, nothing of what was refused
    ordertest::setProp(doc[1].Props, "AsordNo", "S-9");
    // The order number was changed to S-9 just above, and the same number has to appear in both
    // the argument and the key used to read the order back.
    OrdItem item = doc[1];
    ASSERT_EQ(intInsertOrdItem(item), 0) << g_strErrDesc.toStdString();
    frmOrdList list;
    OrdItem loaded;
    ASSERT_EQ(list.intLoadOrdItems("P1", "202401", "S-9", loaded, "P1|202401|S-9|0000900001"), 0);
    EXPECT_EQ(storedLines(loaded), QStringList { "L1|1|3|2024||fund F1 3 360 |place L1 32767 " });
}
