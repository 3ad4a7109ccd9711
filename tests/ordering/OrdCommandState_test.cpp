// The order workspace's command states, decided from a document stand-in that answers
// every condition, as a table: one column per document situation, one row per command.
#include "ordering/OrdCommandState.h"

#include "foundation/DataForm.h"
#include "ordering/frmOrdManager.h"
#include "platform/DockFrame.h"
#include "shell/CommandTable.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <map>

namespace ordstatetest {

// Answers the conditions the command states read, as the case sets them.
class StandIn : public DataFormBase
{
public:
    // The tests write these two fields directly and the overrides below hand them back; the other
    // conditions go through setters inherited from the base, in fill().
    int state = 0, count = 0;
    qint32 State() override { return state; }
    qint32 ItemCount() override { return count; }
};

// One column of the table. The entries of kSituations are filled by position, so a field added in
// the middle shifts the meaning of what follows it, and fill() has to pass a new field on before
// it can have an effect.
struct Situation
{
    char name;
    int kind, state;
    bool locked, worksheet;
    // The current position counts from 1: 3 of 3 is the last item, and an empty document has count
    // 0 and position 0.
    int count, current;
    bool multi, batch, simple, marcEditable, grouped;
    int frameStyle;
};

// A order list browsing; B entering a new item in the worksheet; C being filled; D nothing
// loaded; E locked with one item; F multi-select with batch change, grouped; G a
// subscription catalogue; H an order search in the simple worksheet; I price and J
// frequency comparisons; K a record comparison in multi-select; L the worksheet of an
// order list that may be edited; M a subscription search being filled; N an empty record
// difference; O entering a new item with the item grid shown.
const Situation kSituations[] = {
    { 'A', 2, 1, false, false, 3, 2, false, false, false, false, false, 4 },
    { 'B', 2, 2, false, true, 3, 3, false, false, false, false, false, 4 },
    { 'C', 2, 4, false, false, 3, 1, false, false, false, false, false, 4 },
    { 'D', 2, 0, false, false, 0, 0, false, false, false, false, false, 4 },
    { 'E', 2, 1, true, false, 1, 1, false, false, false, false, false, 3 },
    { 'F', 2, 1, false, false, 3, 1, true, true, false, false, true, 1 },
    { 'G', 0, 1, true, false, 3, 1, false, false, false, false, false, 0 },
    { 'H', 3, 1, true, true, 2, 1, false, false, true, false, false, 2 },
    { 'I', 5, 1, true, false, 2, 1, false, false, false, false, false, 0 },
    { 'J', 6, 1, true, false, 2, 2, false, false, false, false, false, 0 },
    { 'K', 7, 1, true, false, 2, 1, true, false, false, false, false, 4 },
    { 'L', 2, 1, false, true, 2, 2, false, false, false, true, false, 4 },
    { 'M', 1, 4, true, false, 0, 0, true, false, false, false, false, 0 },
    { 'N', 4, 0, true, false, 0, 0, false, false, false, false, false, 0 },
    { 'O', 2, 2, false, false, 3, 2, false, false, false, false, false, 4 },
};
// A column number indexes kSituations, the strings of kRows and the box texts further down alike,
// and no length is checked. A new situation therefore needs one more character in each non-empty
// string and one more box text.
constexpr int kColumns = int(std::size(kSituations));

// Per command and situation: enabled E / disabled - / left alone blank; shown S / hidden h
// / left alone blank; tick 1 / 0 / left alone blank.
struct Row
{
    const char *key;
    const char *enabled;
    const char *shown;
    const char *ticked;
};

// Read a string by position, first character for A, last for O. In the enabled string of cmdNext
// the E stands at A, C, G, H and I, which are at 2/3, 1/3, 1/3, 1/2 and 1/2. J and L are at 2/2
// and have nothing after them, F and K are in multi-select, and O is at 2/3 but enters a new item,
// so those five show a dash.
const Row kRows[] = {
    { "cmdFirst", "E--------E-E---", "", "" },
    { "cmdPrevious", "E--------E-E---", "", "" },
    { "edtDataSet", "E-E-E-EEEE-E---", "", "" },
    { "cmdNext", "E-E---EEE------", "", "" },
    { "cmdLast", "E-E---EEE------", "", "" },
    { "cmdDetlNew", "E-E--E-----E---", "SSSSSShhhhhShhS", "" },
    { "cmdDetlDel", "E-E--E-----E---", "SSSSSShhhhhShhS", "" },
    { "cmdDetlDelNormal", "E-E--E-----E---", "SSSSSShhhhhShhS", "" },
    { "cmdDetlDelMarc", "E-E--E-----E---", "SSSSSShhhhhShhS", "" },
    { "cmdDetlCut", "EEE--E-----E--E", "ShSSSSShhhShSSS", "" },
    { "cmdDetlCopy", "EEE-EEEE--EEE-E", "ShSSSSShhhShSSS", "" },
    { "cmdDetlPaste", "EEE--E-----E--E", "ShSSSSShhhShSSS", "" },
    { "cmdDetlMove", "EEE--E-----E--E", "ShSSSSShhhShSSS", "" },
    { "cmdFindText", "EEE-EEEEEEEEE-E", "ShSSSSShSSShSSS", "" },
    { "cmdOpenFile", "EEE-EEEEEEEEE-E", "ShSSSShhhhhhhhS", "" },
    { "cmdMultiSelect", "EEE-EEEEEEEEE-E", "ShShSSShSSShShS", "000001000010100" },
    { "cmdMultiModify", "", "hhhhhShhhhhhhhh", "000001000000000" },
    { "cmdSelectAll", "", "hhhhhShhhhShShh", "000000000000000" },
    { "cmdEmail", "", "ShShSShhhhhhhhS", "" },
    { "cmdPrintType", "", "ShShSShhhhhhhhS", "" },
    { "cmdPrintComp", "", "hhhhhhhhhhShhhh", "" },
    { "cmdMarcFind", "-E------------E", "hShhhhhShhhShhh", "" },
    { "cmdMarcAdd", "-----------E---", "hShhhhhShhhShhh", "" },
    { "cmdMarcDel", "-----------E---", "hShhhhhShhhShhh", "" },
    { "cmdMarcSimpl", "", "hShhhhhShhhShhh", "000000010000000" },
    { "cmdMarcRepeat", "EEEE-E-----E--E", "hShhhhhShhhShhh", "" },
    { "cmdSend", "EEEEE-EEEEEEEEE", "ShShSShhhhhhhhS", "" },
    { "cmdUnSend", "EEEEE-EEEEEEEEE", "ShShSShhhhhhhhS", "" },
    { "cmdLocked", "E-E-EEEEEEEEE--", "SSSSSShhhhhShhS", "" },
    { "cmdSave", "EEE--E-----E--E", "SSSSSShhhhhShhS", "" },
    { "cmdSaveAll", "E-E--E---------", "SSSSSShhhhhShhS", "" },
    { "cmdCancel", "-E------------E", "SSSSSShhhhhShhS", "" },
    { "cmdShowFlag", "EEE-EEEEEEEEE-E", "ShSSSShhhhhhhhS", "" },
    { "cmdStandard", "EEE-EEEEEEEEE-E", "ShSSSShhhhhhhhS", "" },
    { "cmdCheck", "EEE-EEEEEEEEE-E", "ShSSSShhhhhhhhS", "" },
    { "cmdSwitch", "E-E-EEEEEEEEE--", "SSSSSShShhhShSS", "010000010001000" },
    { "pmView", "EEE-EEEEEEEEE-E", "SSSSSShSSSSShSS", "" },
    { "cmdGrid", "E-EEEEE-EEE-EEE", "", "111110111111111" },
    { "pmGroupView", "E-EEEEE-EEE-EEE", "", "" },
    { "cmdFrameNone", "EEEEEEEE--EEEEE", "", "000000101100110" },
    { "cmdFrameOnlyInfo", "EEEEEEEE--EEEEE", "", "000001000000000" },
    { "cmdFrameOnlySubInfo", "EEEEEEEE--EEEEE", "", "000000010000000" },
    { "cmdFrameLevel", "EEEEEEEE--EEEEE", "", "111100000011001" },
    { "cmdFrameTabbed", "EEEEEEEE--EEEEE", "", "000010000000000" },
    { "cmdReplace", "", "hhhhhhhhSShhhhh", "" },
    { "cmdRename", "E-E-EE--------E", "ShSSSShhhhhhhhS", "" },
};

// Sets every field except the name, even those that are false or 0. The frame test refills one
// document for all columns, so a setter left out here would carry the previous situation's value
// into the next.
void fill(StandIn &doc, const Situation &s)
{
    doc.setFormType(s.kind);
    doc.state = s.state;
    doc.setLocked(s.locked);
    doc.setShowStatus(s.worksheet ? 1 : 0);
    doc.count = s.count;
    doc.setCurIndex(s.current);
    doc.setMultiSelected(s.multi);
    doc.setMultiModify(s.batch);
    doc.setMarcStatus(s.simple ? 1 : 0);
    doc.setMarcEditMode(s.marcEditable);
    doc.setGroupMode(s.grouped);
    // Exactly one of the five frame rows is ticked per column, by this value: 0 cmdFrameNone, 1
    // cmdFrameOnlyInfo, 2 cmdFrameOnlySubInfo, 3 cmdFrameTabbed, 4 cmdFrameLevel. E has 3, so the
    // 1 of its column stands in the cmdFrameTabbed row.
    doc.setFrameStyle(s.frameStyle);
}

std::map<QString, OrdCommandSetting> settingsOf(const Situation &s)
{
    StandIn doc;
    fill(doc, s);
    std::map<QString, OrdCommandSetting> byKey;
    for (const OrdCommandSetting &c : ordCommandSettings(ordReadConditions(&doc))) {
        // Counted before the assignment below, because a repeated key would silently overwrite the
        // first setting. This is EXPECT and not ASSERT, since the fatal form returns without a
        // value and does not compile in a function that returns one.
        EXPECT_EQ(byKey.count(c.key), 0u) << c.key.toStdString() << " set twice";
        byKey[c.key] = c;
    }
    return byKey;
}

std::string where(const Row &row, const Situation &s)
{
    return std::string(row.key) + " in situation " + s.name;
}

} // namespace ordstatetest

using namespace ordstatetest;

// The size check and the lookup work together: the lookup finds a row without a setting, the size
// finds a setting without a row.
TEST(OrdCommandState, EveryCommandFollowsTheDocumentsKindAndState)
{
    ASSERT_EQ(kColumns, 15);
    for (int col = 0; col < kColumns; ++col) {
        const Situation &s = kSituations[col];
        const std::map<QString, OrdCommandSetting> got = settingsOf(s);
        EXPECT_EQ(got.size(), std::size(kRows)) << "situation " << s.name;
        for (const Row &row : kRows) {
            const auto it = got.find(QString::fromLatin1(row.key));
            ASSERT_NE(it, got.end()) << where(row, s);
            const OrdCommandSetting &c = it->second;
            // The first character decides: in an empty string it is the terminating zero, which
            // selects the branch that demands an unset optional. Unset is not the same as false.
            if (*row.enabled) {
                ASSERT_TRUE(c.enabled.has_value()) << where(row, s);
                EXPECT_EQ(*c.enabled, row.enabled[col] == 'E') << where(row, s);
            } else {
                EXPECT_FALSE(c.enabled.has_value()) << where(row, s) << ": its enabled state is left alone";
            }
            if (*row.shown) {
                ASSERT_TRUE(c.shown.has_value()) << where(row, s);
                EXPECT_EQ(*c.shown, row.shown[col] == 'S') << where(row, s);
            } else {
                EXPECT_FALSE(c.shown.has_value()) << where(row, s);
            }
            if (*row.ticked) {
                ASSERT_TRUE(c.ticked.has_value()) << where(row, s);
                EXPECT_EQ(*c.ticked, row.ticked[col] - '0') << where(row, s);
            } else {
                EXPECT_FALSE(c.ticked.has_value()) << where(row, s);
            }
        }
    }
}

// The text is position, slash, count, also for D, M and N, where it reads 0/0. cmdReplace gets a
// caption in kinds 5 and 6 only; in the others the optional stays empty.
TEST(OrdCommandState, TheRecordBoxShowsPositionAndCountAndReplaceIsNamedByTheComparison)
{
    const char *boxTexts[] = { "2/3", "3/3", "1/3", "0/0", "1/1", "1/3", "1/3", "1/2", "1/2", "2/2", "1/2",
        "2/2", "0/0", "0/0", "2/3" };
    for (int col = 0; col < kColumns; ++col) {
        const auto got = settingsOf(kSituations[col]);
        EXPECT_EQ(
            got.at(QStringLiteral("edtDataSet")).text.value_or(QString()), QString::fromLatin1(boxTexts[col]))
            << kSituations[col].name;
        const std::optional<QString> replace = got.at(QStringLiteral("cmdReplace")).text;
        if (kSituations[col].kind == 5)
            EXPECT_EQ(replace.value_or(QString()), QStringLiteral("更新价格"));
        else if (kSituations[col].kind == 6)
            EXPECT_EQ(replace.value_or(QString()), QStringLiteral("更新频率"));
        else
            EXPECT_FALSE(replace.has_value()) << kSituations[col].name << ": the caption stays as it was";
    }
}

// Situation F is at 1/3 in multi-select. Its column in kRows disables all five moves, yet
// ordRecordNoSettings() enables the box, next and last, because two items follow the first;
// cmdFirst and cmdPrevious stay off, as nothing comes before it.
TEST(OrdCommandState, ARowClickSetsTheNavigationByPositionAlone)
{
    // multi-select: the full refresh disables the moves, the row click enables them
    StandIn doc;
    fill(doc, kSituations[5]);
    const QVector<OrdCommandSetting> moves = ordRecordNoSettings(ordReadConditions(&doc));
    QStringList enabled;
    for (const OrdCommandSetting &c : moves) {
        EXPECT_FALSE(c.shown.has_value());
        if (c.enabled.value_or(false))
            enabled << c.key;
    }
    EXPECT_EQ(enabled, (QStringList { "edtDataSet", "cmdNext", "cmdLast" }));
    EXPECT_EQ(moves.size(), 5);
}

// The old suffix is cut at the first square bracket before a new one is added: a[b]c[d] in state 2
// loses everything from [b] on and becomes a[新增]. Round brackets survive, so (刊)订购检索结果 is kept
// whole. States 0 and 1 add nothing.
TEST(OrdCommandState, TheTabCaptionCarriesTheStateSuffixOnce)
{
    const struct
    {
        const char *caption;
        int state;
        const char *expected;
    } cases[] = {
        { "订购明细", 2, "订购明细[新增]" },
        { "订购明细", 4, "订购明细[刷新]" },
        { "订购明细[新增]", 4, "订购明细[刷新]" },
        { "订购明细[刷新]", 1, "订购明细" },
        { "订购明细[刷新]", 0, "订购明细" },
        { "(刊)订购检索结果", 1, "(刊)订购检索结果" },
        { "a[b]c[d]", 2, "a[新增]" },
        { "", 4, "[刷新]" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strDocCaption(QString::fromUtf8(c.caption), c.state), QString::fromUtf8(c.expected))
            << c.caption << " " << c.state;
}

// The same states on the workspace's own commands: the commands whose operation is not
// built stay disabled with their tool tip; the search bar is never touched.
class OrdCommandFrame : public ::testing::Test
{
protected:
    frmOrdManager frame;
    std::shared_ptr<StandIn> doc = std::make_shared<StandIn>();

    // Builds the record by hand instead of opening a document through the registry. The key has to
    // match the one given to addDocument(), as the tab to be captioned goes by it, and InUse has
    // to be true, since a default record changes nothing.
    DataFormInfo record()
    {
        DataFormInfo r;
        r.Key = QStringLiteral("OrderMain");
        r.Caption = QStringLiteral("订购明细");
        r.DocForm = doc;
        r.InUse = true;
        return r;
    }
};

TEST_F(OrdCommandFrame, TheFrameShowsTheTableAndKeepsUnbuiltCommandsOff)
{
    frame.addDocument(QStringLiteral("OrderMain"), QStringLiteral("订购明细"), new QWidget);
    for (int col = 0; col < kColumns; ++col) {
        const Situation &s = kSituations[col];
        fill(*doc, s);
        frame.subRefreshCommand(record(), false);
        for (const Row &row : kRows) {
            DockCommand *c = frame.command(QString::fromLatin1(row.key));
            ASSERT_NE(c, nullptr) << row.key;
            // Blank shown and ticked strings are passed over here: the command keeps an earlier
            // state, and the settings themselves are what shows that nothing was set.
            if (*row.shown) {
                EXPECT_EQ(c->isVisible(), row.shown[col] == 'S') << where(row, s);
            }
            if (*row.ticked) {
                EXPECT_EQ(c->checkedValue(), row.ticked[col] - '0') << where(row, s);
            }
            // An unbuilt command has to be off even where its row says E, but its visibility and
            // tick were compared above like those of the others.
            if (!blnOrdCommandBuilt(c->key())) {
                EXPECT_FALSE(c->isEnabled()) << where(row, s);
                EXPECT_EQ(c->toolTip(), kFeatureNotBuilt) << row.key;
            } else if (*row.enabled && c->isVisible()) {
                // a hidden command answers disabled whatever it was set to
                EXPECT_EQ(c->isEnabled(), row.enabled[col] == 'E') << where(row, s);
            }
        }
        // B, C and D follow each other with states 2, 4 and 0, so the caption goes from [新增] to
        // [刷新] and then to no suffix on the same tab.
        const QString caption = frame.findDocument(QStringLiteral("OrderMain"))->windowTitle();
        EXPECT_EQ(caption,
            s.state == 2       ? QStringLiteral("订购明细[新增]")
                : s.state == 4 ? QStringLiteral("订购明细[刷新]")
                               : QStringLiteral("订购明细"))
            << s.name;
        EXPECT_TRUE(frame.redraw());
    }
    // the search pop-up's tool, the search box and the search stay usable in every state
    for (const char *key : { "scpSearch", "cmbSearch", "cmdSearch" })
        EXPECT_TRUE(frame.command(QLatin1String(key))->isEnabled()) << key;
}

TEST_F(OrdCommandFrame, DisableAllLeavesTheSearchBarAndTheCaptionAlone)
{
    frame.addDocument(QStringLiteral("OrderMain"), QStringLiteral("订购明细"), new QWidget);
    fill(*doc, kSituations[2]);
    frame.subRefreshCommand(record(), false);
    ASSERT_EQ(
        frame.findDocument(QStringLiteral("OrderMain"))->windowTitle(), QStringLiteral("订购明细[刷新]"));
    // A normal refresh in state 1 would take the suffix away; the caption still showing [刷新] at
    // the end proves that the disabling call does not touch it.
    doc->state = 1;
    frame.subRefreshCommand(record(), true);
    for (DockCommand *c : frame.commands())
        if (c->group() != QLatin1String("search")) {
            EXPECT_FALSE(c->isEnabled()) << c->key().toStdString();
        }
    EXPECT_TRUE(frame.command(QStringLiteral("scpSearch"))->isEnabled());
    EXPECT_EQ(
        frame.findDocument(QStringLiteral("OrderMain"))->windowTitle(), QStringLiteral("订购明细[刷新]"));
}

// A default record has no document behind it. Both calls must return without reading one, and the
// box text and cmdFirst are sampled before and after as witnesses.
TEST_F(OrdCommandFrame, WithoutAnActiveDocumentNothingChanges)
{
    const QString before = frame.command(QStringLiteral("edtDataSet"))->toolText();
    const bool firstOn = frame.command(QStringLiteral("cmdFirst"))->isEnabled();
    frame.subRefreshCommand(DataFormInfo(), false);
    frame.subShowRecordNo(DataFormInfo());
    EXPECT_EQ(frame.command(QStringLiteral("edtDataSet"))->toolText(), before);
    EXPECT_EQ(frame.command(QStringLiteral("cmdFirst"))->isEnabled(), firstOn);
    EXPECT_FALSE(frame.ActiveFormInfo().InUse);
}

// A is unlocked, so a tick that followed the document would drop to 0 after the first refresh; E
// is locked. The tick stays 1 through both because the settings leave the tick of cmdLocked unset.
TEST_F(OrdCommandFrame, TheLockTickStaysAsTheLockCommandLeftIt)
{
    frame.command(QStringLiteral("cmdLocked"))->setCheckedValue(1);
    fill(*doc, kSituations[0]);
    frame.subRefreshCommand(record(), false);
    EXPECT_EQ(frame.command(QStringLiteral("cmdLocked"))->checkedValue(), 1);
    fill(*doc, kSituations[4]);
    frame.subRefreshCommand(record(), false);
    EXPECT_EQ(frame.command(QStringLiteral("cmdLocked"))->checkedValue(), 1);
}
