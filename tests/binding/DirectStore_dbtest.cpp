// Single binding with "直接典藏" ticked, as a user fills the storing fields of "合订本": the
// typed numbers stepped from volume to volume into the holdings, the circulation copy only
// with "送交流通", an empty number refused in the dialog, a number already in the holdings
// taking the whole binding back, and a volume stored so whose copy is on loan kept from
// being deleted.

#include "BindByHand.h"

#include "binding/BindVolumes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace bindingtest;

// Drives the storing part of the binding dialog with real clicks and keys, then judges the outcome
// by the rows in indi_acct, item, m_peri_bind_detl and m_peri_item. bindAndStore goes the whole
// way from test data to the confirmed dialog; the tests that need to stop inside the dialog repeat
// its steps themselves. A last plain test checks the stepping of numbers alone, without a window.
class DirectStore : public BindByHandDb
{
protected:
    static void tick(QCheckBox *box, bool on)
    {
        // A click toggles the box, so it is made only when the state differs. The point near the
        // left edge aims at the tick mark, not at the middle of a widget that may be wider than
        // its label.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(box->isChecked(), on);
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        // Selecting first makes the typed text replace whatever the box already holds.
        box->selectAll();
        typeText(text);
    }
    void addCallNo()
    {
        exec(
            QStringLiteral("insert into call_no_lst (call_no, marc_rec_no) values ('G25/1', '%1')").arg(rec));
    }
    // Binds `copies` volumes of one issue, storing them from the numbers typed.
    void bindAndStore(int copies, const QString &prop, const QString &bar, bool circulate)
    {
        // One issue with this many copies: each volume takes one copy, so the number of copies is
        // also the number of volumes.
        titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { copies });
        addCallNo();
        addBatch(QStringLiteral("01"), QStringLiteral("B7"));
        openBind();
        searchIssues();
        pickRows({ 1 });
        bindByHand(QString::number(copies), [&](frmOldBindBound &d) {
            // Ticked before anything is typed, because the number boxes are used only once the
            // storing frame is visible.
            tick(d.chkStore, true);
            EXPECT_TRUE(d.fraStore->isVisible());
            typeInto(d.txtPropNo, prop);
            typeInto(d.txtBarCode, bar);
            tick(d.chkLt, circulate);
        });
    }
};

// One run of the stepping test: the numbers as typed for the first volume, and in props and bars
// the numbers expected for each volume in order. Both lists need at least as many entries as there
// are copies, since the test indexes them by volume.
struct SteppedCase
{
    const char *name;
    int copies;
    const char *prop, *bar;
    bool circulate;
    QStringList props, bars;
};

class DirectStoreStepped : public DirectStore, public ::testing::WithParamInterface<SteppedCase>
{
};

TEST_P(DirectStoreStepped, TheTypedNumbersAreSteppedFromVolumeToVolume)
{
    const SteppedCase &c = GetParam();
    MessageBoxAnswerer boxes;
    bindAndStore(c.copies, QString::fromUtf8(c.prop), QString::fromUtf8(c.bar), c.circulate);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    QStringList expected;
    // The expected row follows the column order of the query below. %4 stands twice because
    // location and dis_location are the same place, %5 is the storing date, and v + 1 gives B70001
    // for the first volume, which fits the fixed zeros only up to nine volumes.
    for (int v = 0; v < c.copies; ++v)
        expected << QStringLiteral("%1|%2|B7000%3|B7|%4|%4|%5|001|01")
                        .arg(c.props[v], c.bars[v], QString::number(v + 1), g_varLocations.text(0, 0),
                            LIB_GetEnv(1).toString());
    EXPECT_EQ(
        column(QStringLiteral("select prop_no, bar_code, asord_no, chk_batch_no, location, dis_location, "
                              "in_date, carrier_code, get_mode_code from indi_acct order by asord_no")),
        expected);
    // The holdings get a row per volume either way; the circulation table gets them only when the
    // copies are sent on.
    EXPECT_EQ(one(QStringLiteral("select count(*) from item")), QString::number(c.circulate ? c.copies : 0));
    // the volumes stay at the binder
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl where bound_flag='0'")),
        QString::number(c.copies));
    // Item state 3 marks a bound copy, so no copy may be left in another state.
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from m_peri_item where item_stat<>'3'")), QStringLiteral("0"));
}

// Padded shows the blanks trimmed and the letters raised for the first number, whose zeros stay;
// stepping then drops the zeros, P0009 to P10, and lets the number grow, B999 to B1000. NoDigits
// shows a number without digits getting 1, then 2, at its end.
INSTANTIATE_TEST_SUITE_P(Numbers, DirectStoreStepped,
    ::testing::Values(SteppedCase { "Padded", 3, " p0009 ", "b0998", true, { "P0009", "P10", "P11" },
                          { "B0998", "B999", "B1000" } },
        SteppedCase {
            "AllDigitsNotCirculating", 2, "000123", "X9", false, { "000123", "124" }, { "X9", "X10" } },
        SteppedCase {
            "NoDigits", 3, "ABC", "ABC", true, { "ABC", "ABC1", "ABC2" }, { "ABC", "ABC1", "ABC2" } }),
    [](const ::testing::TestParamInfo<SteppedCase> &i) { return std::string(i.param.name); });

TEST_F(DirectStore, AnEmptyNumberIsRefusedInTheDialog)
{
    titleWithCopies(line, QStringLiteral("A1"), QStringLiteral("装订甲"), { 1 });
    addCallNo();
    addBatch(QStringLiteral("01"), QStringLiteral("B7"));
    MessageBoxAnswerer boxes;
    openBind();
    searchIssues();
    pickRows({ 1 });
    bindByHand(QStringLiteral("1"), [&](frmOldBindBound &d) {
        tick(d.chkStore, true);
        // Two blanks count as empty, so the check has to look at the trimmed text.
        typeInto(d.txtPropNo, QStringLiteral("  "));
        clickOn(d.cmdOk);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(boxes.texts(), QStringList({ QStringLiteral("财产号不能为空。") }));
        typeInto(d.txtPropNo, QStringLiteral("P1"));
        tick(d.chkLt, true);
        clickOn(d.cmdOk);
        EXPECT_TRUE(d.isVisible());
        // The messages were not cleared after the first OK, so the second refusal is at index 1;
        // value() yields an empty string instead of failing hard if it did not come.
        EXPECT_EQ(boxes.texts().value(1), QStringLiteral("条码号不能为空。"));
        // The dialog is left open with valid entries; as in bindAndStore, confirming it is left to
        // bindByHand.
        typeInto(d.txtBarCode, QStringLiteral("T1"));
    });
    EXPECT_EQ(column(QStringLiteral("select prop_no, bar_code, call_no from item")),
        QStringList({ "P1|T1|G25/1" }));
}

TEST_F(DirectStore, ANumberAlreadyInTheHoldingsTakesTheWholeBindingBack)
{
    // P10 is what the second volume will get when P9 is typed, so the clash comes only after the
    // first volume's number has been accepted.
    exec(QStringLiteral("insert into indi_acct (prop_no, chk_batch_no) values ('P10', 'OLD')"));
    MessageBoxAnswerer boxes;
    bindAndStore(2, QStringLiteral("P9"), QStringLiteral("T9"), true);
    EXPECT_EQ(boxes.texts(), QStringList({ LIB_MsgShownText(QStringLiteral("E财产号重复!")) }));
    // Only the row put in beforehand remains: P9 of the first volume has to go as well, together
    // with its circulation copy and both volumes.
    EXPECT_EQ(column(QStringLiteral("select prop_no from indi_acct")), QStringList({ "P10" }));
    EXPECT_EQ(one(QStringLiteral("select count(*) from item")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("0"));
    // Both copies are back in state 2 with no volume number in their remark, ready to be bound
    // again.
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_item where item_stat='2' and remark is null")),
        QStringLiteral("2"));
}

TEST_F(DirectStore, AStoredVolumeWhoseCopyIsOnLoanIsNotDeleted)
{
    MessageBoxAnswerer boxes;
    bindAndStore(1, QStringLiteral("P1"), QStringLiteral("T1"), true);
    ASSERT_EQ(column(QStringLiteral("select prop_no from item")), QStringList({ "P1" }));
    // This row refers to the stored copy by its property number, which is what makes the deletion
    // fail.
    exec(QStringLiteral("insert into lend_lst (prop_no) values ('P1')"));
    // Called directly, not through the window, so the error stays in the global error state. It
    // has to be read before LIB_ClearErrState empties it.
    EXPECT_EQ(enmDeleteVolume(QStringLiteral("B70001"), rec), DeleteVolumeStatus::Failed);
    EXPECT_EQ(LIB_DbErrorMessage(g_lngErrNo, g_strErrDesc), QStringLiteral("E该财产已经被相关记录引用!"));
    LIB_ClearErrState();
    // The failed deletion must leave no half-done work: the volume, the bound state of its copy
    // and the holdings row are still there, and no deletion was logged.
    EXPECT_EQ(one(QStringLiteral("select bound_flag from m_peri_bind_detl where bind_no='B70001'")),
        QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from m_peri_item where remark='B70001' and item_stat='3'")),
        QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("select prop_no from indi_acct")), QStringList({ "P1" }));
    EXPECT_EQ(
        one(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50038'")), QStringLiteral("0"));
}

// Only the run of digits at the very end is stepped, so A1B09 becomes A1B10 and the 1 further left
// stays. Leading zeros of that run are lost, 000123 to 124, and text without digits at its end, or
// no text, gets a 1.
TEST(DirectStoreNumbers, TheNextNumberStepsTheDigitsAtTheEnd)
{
    const std::pair<const char *, const char *> cases[]
        = { { "P0009", "P10" }, { "P0099", "P100" }, { "000123", "124" }, { "ABC", "ABC1" }, { "", "1" },
              { "B999", "B1000" }, { "A1B09", "A1B10" }, { "0", "1" } };
    for (const auto &[number, next] : cases)
        EXPECT_EQ(strNextDirectNumber(QString::fromLatin1(number)), QString::fromLatin1(next)) << number;
}

} // namespace
