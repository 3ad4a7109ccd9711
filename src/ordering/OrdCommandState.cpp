/*
 * Works out from the state of a document which commands are enabled, visible and ticked, and
 * carries that into a frame. ordReadConditions takes a snapshot of the document,
 * ordCommandSettings and ordRecordNoSettings turn it into settings without touching a tool, and
 * ordApplyCommandSettings or ordRefreshCommands puts them in place through subSetCommands. Each
 * part of a setting is optional, and an unset visibility, tick or text leaves the command's own as
 * it is. A command for which blnStaysDisabled holds ends up disabled whatever its setting says.
 */
#include "ordering/OrdCommandState.h"

#include "foundation/DataForm.h"
#include "platform/DockFrame.h"
#include "shell/CommandTable.h"

#include <QHash>
#include <QMenu>

OrdDocConditions ordReadConditions(IDataForm *doc)
{
    OrdDocConditions c;
    // Without a document the defaults of the struct stand for "nothing open".
    if (!doc)
        return c;
    c.current = doc->CurIndex();
    c.count = doc->ItemCount();
    c.locked = doc->Locked();
    c.gridView = doc->showStatus() != 1;
    c.kind = doc->FormType();
    c.simpleMarc = doc->MarcStatus() == 1;
    c.multiSelect = doc->MultiSelected();
    c.batchChange = doc->MultiModify();
    // Read once, so that loaded and entering come from the same state. A new item counts as loaded
    // too, which is why many conditions below also ask for !entering.
    const int state = doc->State();
    c.loaded = state != dfsNotSet;
    c.entering = state == dfsNewItem;
    c.grouped = doc->GroupMode();
    c.frameStyle = doc->FrameStyle();
    c.marcEditable = doc->MarcEditMode();
    return c;
}

namespace {

// Sets the enabled part only; visibility, tick and text stay unset and are passed over when the
// setting is applied.
OrdCommandSetting enabled(const char *key, bool on)
{
    OrdCommandSetting s;
    s.key = QString::fromLatin1(key);
    s.enabled = on;
    return s;
}

OrdCommandSetting shown(const char *key, bool on)
{
    OrdCommandSetting s;
    s.key = QString::fromLatin1(key);
    s.shown = on;
    return s;
}

OrdCommandSetting both(const char *key, bool on, bool visible)
{
    OrdCommandSetting s = enabled(key, on);
    s.shown = visible;
    return s;
}

// Takes the setting by value and returns it, so that it can be wrapped around enabled(), shown()
// or both() in one expression.
OrdCommandSetting ticked(OrdCommandSetting s, bool tick)
{
    s.ticked = tick ? 1 : 0;
    return s;
}

QVector<OrdCommandSetting> navigation(const OrdDocConditions &c, bool multiSelectCounts)
{
    // Moving is blocked while a new item is entered, and during a multi-selection only if the
    // caller lets that count.
    const bool free = c.loaded && !c.entering && !(multiSelectCounts && c.multiSelect);
    // The position counts from 1: at 1 of 5 only next and last are enabled, at 5 of 5 only first
    // and previous, and the box shows "1/5" or "5/5". With no items all five are off.
    const bool back = c.count > 0 && c.current > 1 && free;
    const bool ahead = c.current < c.count && c.count > 0 && free;
    OrdCommandSetting box = enabled("edtDataSet", c.count > 0 && free);
    box.text = QString::number(c.current) + u'/' + QString::number(c.count);
    return { enabled("cmdFirst", back), enabled("cmdPrevious", back), box, enabled("cmdNext", ahead),
        enabled("cmdLast", ahead) };
}

} // namespace

QVector<OrdCommandSetting> ordCommandSettings(const OrdDocConditions &c)
{
    // Kind 2 gets the commands for new, deleted and saved items. Kinds 5 and 6 get cmdReplace
    // instead and lose the clipboard, the view switch and the frame styles.
    const bool k2 = c.kind == 2, k5or6 = c.kind == 5 || c.kind == 6, asord = c.kind == 0 || c.kind == 1;
    const bool grid = c.gridView, loaded = c.loaded, locked = c.locked, entering = c.entering;
    const bool clipShown = grid && !k5or6;
    // During a multi-selection saving is only offered while the batch change is on.
    const bool saveMode = !c.multiSelect || c.batchChange;
    const bool marcEdit = !locked && c.marcEditable && !c.simpleMarc && k2;

    QVector<OrdCommandSetting> s = navigation(c, true);
    s << both("cmdDetlNew", !locked && loaded && !entering, k2);
    const OrdCommandSetting del = both("cmdDetlDel", !locked && loaded && !entering, k2);
    // the two delete variants of the drop-down follow the delete command itself
    s << del;
    for (const char *key : { "cmdDetlDelNormal", "cmdDetlDelMarc" }) {
        OrdCommandSetting v = del;
        v.key = QString::fromLatin1(key);
        s << v;
    }
    s << both("cmdDetlCut", !locked && loaded && k2, clipShown);
    // Copying changes nothing in the document, so unlike cut, paste and move it stays enabled when
    // the document is locked.
    s << both("cmdDetlCopy", loaded && !k5or6, clipShown);
    s << both("cmdDetlPaste", !locked && loaded && k2, clipShown);
    s << both("cmdDetlMove", !locked && loaded && k2, clipShown);
    s << both("cmdFindText", loaded, grid);
    s << both("cmdOpenFile", loaded, grid && k2);
    s << ticked(both("cmdMultiSelect", loaded, grid && loaded), c.multiSelect);
    // Only visibility and tick are set here: ordApplyCommandSettings leaves the enabled state as
    // it was, while ordRefreshCommands turns it on.
    s << ticked(shown("cmdMultiModify", grid && loaded && c.multiSelect && k2), c.batchChange);
    // The tick is false in every case, so each pass releases the button again.
    s << ticked(shown("cmdSelectAll", grid && loaded && c.multiSelect), false);
    s << shown("cmdEmail", grid && loaded && k2);
    s << shown("cmdPrintType", grid && loaded && k2);
    s << shown("cmdPrintComp", grid && loaded && (c.kind == 4 || c.kind == 7));
    s << both("cmdMarcFind", entering && k2, !grid && loaded);
    s << both("cmdMarcAdd", marcEdit, !grid && loaded);
    s << both("cmdMarcDel", marcEdit, !grid && loaded);
    s << ticked(shown("cmdMarcSimpl", !grid && loaded && (k2 || c.kind == 3)), c.simpleMarc);
    s << both("cmdMarcRepeat", !locked && k2, !grid && loaded);
    s << both("cmdSend", !c.batchChange, k2 && grid && loaded);
    s << both("cmdUnSend", !c.batchChange, k2 && grid && loaded);
    s << both("cmdLocked", loaded && !entering, k2);
    s << both("cmdSave", !locked && loaded && saveMode, k2);
    // saving all while a new item is entered would write the new item as a changed one
    s << both("cmdSaveAll", !locked && c.count > 1 && loaded && !entering && grid && saveMode, k2);
    s << both("cmdCancel", !locked && loaded && entering, k2);
    s << both("cmdShowFlag", loaded, grid && k2);
    s << both("cmdStandard", loaded, grid && k2);
    s << both("cmdCheck", loaded, grid && k2);
    // Ticked stands for the single-record view, hence the negated grid flag.
    s << ticked(both("cmdSwitch", loaded && !entering, !k5or6 && !asord && c.kind != 7), !grid);
    s << both("pmView", loaded, !asord);
    s << ticked(enabled("cmdGrid", grid), !c.grouped);
    s << enabled("pmGroupView", grid);
    // The styles are listed in command order, not by number: cmdFrameLevel is 4 and cmdFrameTabbed
    // is 3. Each tick compares with the one current style, so at most one of the five is ticked.
    const struct
    {
        const char *key;
        int style;
    } frames[] = { { "cmdFrameNone", 0 }, { "cmdFrameOnlyInfo", 1 }, { "cmdFrameOnlySubInfo", 2 },
        { "cmdFrameLevel", 4 }, { "cmdFrameTabbed", 3 } };
    for (const auto &f : frames)
        s << ticked(enabled(f.key, !k5or6), c.frameStyle == f.style);
    // The text is set only for the two kinds that show the command; for the others it is hidden
    // and keeps its last text.
    OrdCommandSetting replace = shown("cmdReplace", k5or6);
    if (c.kind == 5)
        replace.text = QStringLiteral("更新价格");
    else if (c.kind == 6)
        replace.text = QStringLiteral("更新频率");
    s << replace;
    s << both("cmdRename", loaded && k2 && grid, k2 && grid);
    return s;
}

// Gives the navigation settings alone, and a multi-selection does not disable them here as it does
// in ordCommandSettings.
QVector<OrdCommandSetting> ordRecordNoSettings(const OrdDocConditions &c)
{
    return navigation(c, false);
}

QString strDocCaption(const QString &caption, int state)
{
    // An earlier suffix is cut off before a new one is added, so suffixes do not pile up: "A[新增]"
    // becomes "A[刷新]" when suspended and "A" in the other states. A bracket that belongs to the
    // caption itself is cut as well.
    const int bracket = caption.indexOf(u'[');
    const QString base = bracket < 0 ? caption : caption.left(bracket);
    if (state == dfsNewItem)
        return base + QStringLiteral("[新增]");
    if (state == dfsSuspended)
        return base + QStringLiteral("[刷新]");
    return base;
}

bool blnOrdCommandBuilt(const QString &key)
{
    // the commands whose windows and functions exist; the rest stay disabled with a tool tip
    static const QStringList built = { "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "edtDataSet",
        "scpSearch", "pmView", "pmGroupView", "cmdSelectAll", "cmdMultiModify", "cmdMarcAdd", "cmdMarcDel",
        "cmdMarcSimpl", "cmdSwitch", "cmdLocked", "cmdFrameNone", "cmdFrameOnlyInfo", "cmdFrameOnlySubInfo",
        "cmdFrameTabbed", "cmdFrameLevel", "cmdGrid", "cmdSend", "cmdUnSend", "cmdShowFlag", "cmdDetlNew",
        "cmdSave", "cmdSaveAll", "cmdCancel", "cmbSearch", "cmdSearch", "cmdMultiSelect", "cmdDetlCut",
        "cmdDetlCopy", "cmdDetlPaste", "cmdDetlMove", "cmdDetlDel", "cmdDetlDelNormal", "cmdDetlDelMarc",
        "cmdStandard", "cmdRename", "cmdReplace", "cmdOpenFile", "cmdFindText", "cmdPrintType", "cmdPrint",
        "cmdPrintLoca", "cmdPrintDisLoca", "cmdPrintComp", "cmdEmail", "cmdCheck", "cmdMarcFind",
        "cmdMarcRepeat" };
    return built.contains(key);
}

void ordEnableAllCommands(DockFrame *frame, bool on)
{
    for (DockCommand *c : frame->commands())
        if (c->group() != QLatin1String("search"))
            c->setEnabled(on);
    // Switching everything on also reaches the commands that have no function yet, so those are
    // taken back afterwards. Switching off needs no such step.
    if (on)
        ordDisableUnbuilt(frame);
}

namespace {

bool blnStaysDisabled(const DockCommand *c)
{
    // Commands of these two groups are let through by their group, whatever their key, so they
    // need no entry in the list of built keys.
    return c->group() != QLatin1String("GroupView") && c->group() != QLatin1String("NewTemple")
        && !blnOrdCommandBuilt(c->key());
}

// Gives each command its final state in one change: a tool whose state did not move is not
// touched, so only the tools that changed are drawn again.
void subSetCommands(DockFrame *frame, const QVector<OrdCommandSetting> &settings, bool enableRest)
{
    // The final states are gathered here before any tool is touched. A refresh starts from enabled
    // for all commands outside the "search" group; otherwise, and for that group, the present
    // state is the start.
    QHash<DockCommand *, bool> on;
    for (DockCommand *c : frame->commands())
        on.insert(c, enableRest && c->group() != QLatin1String("search") ? true : c->isEnabled());
    // A key the frame does not have is skipped, so one list of settings can serve frames with
    // different commands. If a key came twice, the later setting would win.
    for (const OrdCommandSetting &s : settings)
        if (DockCommand *c = frame->command(s.key); c && s.enabled)
            on[c] = *s.enabled;
    for (DockCommand *c : frame->commands()) {
        const bool off = blnStaysDisabled(c);
        // The lock on unbuilt commands is applied last, so neither a setting nor the refresh can
        // enable one.
        c->setEnabled(on.value(c) && !off);
        if (off)
            c->setToolTip(kFeatureNotBuilt);
    }
    for (const OrdCommandSetting &s : settings) {
        DockCommand *c = frame->command(s.key);
        if (!c)
            continue;
        if (s.shown)
            c->setVisible(*s.shown);
        if (s.ticked)
            c->setCheckedValue(*s.ticked);
        if (s.text) {
            // In edit and combo tools the text is the content of the field, as with "1/5" in the
            // record box; in the others it is the caption. The content is written only when it
            // differs.
            if (c->kind() == DockTool::Edit || c->kind() == DockTool::Combo
                || c->kind() == DockTool::EditCombo) {
                if (c->toolText() != *s.text)
                    c->setToolText(*s.text);
            } else {
                c->setText(*s.text);
            }
        }
    }
}

} // namespace

// Commands without an enabled part in the settings keep their present state, which suits a partial
// list such as that of ordRecordNoSettings.
void ordApplyCommandSettings(DockFrame *frame, const QVector<OrdCommandSetting> &settings)
{
    subSetCommands(frame, settings, false);
}

// Commands outside the "search" group that the settings do not mention are enabled, so everything
// that must be off has to be in the list or be unbuilt.
void ordRefreshCommands(DockFrame *frame, const QVector<OrdCommandSetting> &settings)
{
    subSetCommands(frame, settings, true);
}

// Only ever switches off, so it can be run again at any time, and it has to come after code that
// enables commands in bulk.
void ordDisableUnbuilt(DockFrame *frame)
{
    for (DockCommand *c : frame->commands()) {
        if (!blnStaysDisabled(c))
            continue;
        c->setEnabled(false);
        c->setToolTip(kFeatureNotBuilt);
    }
}
