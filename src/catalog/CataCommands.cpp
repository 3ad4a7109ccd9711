/*
 * Turns a window mode into the enabled, visible and checked state of the catalogue tools. Each
 * table row holds one command's cell for every mode, and cataModeColumn reads one column of it
 * into a list of states. cataReadCommands takes the same kind of list from the live frame, and
 * cataApplyCommands puts either list back. The states carry no key: they are matched to commands
 * by position alone, so the row order of the table binds these functions together.
 */
#include "catalog/CataCommands.h"

#include "platform/DockFrame.h"
#include "shell/CommandTable.h"

namespace {

// Cells: E enabled (and visible where the modes set visibility), - disabled and visible,
// H disabled and hidden. Columns: modes 0 10 11 12 13 20 21 31 32 40 41 42 43.
const int kModes[] = { 0, 10, 11, 12, 13, 20, 21, 31, 32, 40, 41, 42, 43 };

// Each cells string needs one character per entry of kModes, in the same order, because the mode's
// index there picks the character: mode 32 has index 8, where cmdSelectAll has 'E' and is enabled.
// A new mode therefore needs one more cell in every row.
const struct
{
    const char *key;
    const char *cells;
    // When false, the modes leave visibility alone, and cataModeColumn reports the command as
    // visible whatever its cell.
    bool setsVisible;
    bool toggle;
} kTable[] = {
    { "cmdFirst", "--EEE--E-E---", false, false },
    { "cmdPrevious", "--EEE--E-E---", false, false },
    { "edtDataSet", "--EEE--E-E---", false, false },
    { "cmdNext", "--EEE--E-E---", false, false },
    { "cmdLast", "--EEE--E-E---", false, false },
    { "splitFileNew", "-EEEEEEE-----", false, false },
    { "cmdListDel", "--EEE--EE----", false, false },
    { "cmdListCut", "--EHHHHEE----", true, false },
    { "cmdListCopy", "--EHHHHEEEE-E", true, false },
    { "cmdListPaste", "-EEHHHHEE----", true, false },
    { "cmdMultiSelect", "--EHHHHEEEE-E", true, true },
    { "cmdSelectAll", "---HHHH-E---E", true, true },
    { "cmdStandard", "--EHHHHEE----", true, false },
    { "cmdFmtFreq", "--EHHHHEE----", true, false },
    { "cmdBatchOrder", "--EHHHHEEEE-E", true, false },
    { "cmdPrint", "--EHHHHEE----", true, false },
    { "cmdMarcFind", "HHHEEEEHHHHHH", true, false },
    { "cmdMarcAdd", "HHHE-E-HHHHHH", true, false },
    { "cmdMarcDel", "HHHE-E-HHHHHH", true, false },
    { "cmdMarcSimpl", "HHHEEEEHHHHHH", true, true },
    { "cmdSave", "--EEEEEE-----", false, false },
    { "cmdSwitch", "--EEEEEE-----", false, true },
};

// The modes in which a toggle is checked.
QVector<int> checkedIn(const QString &key)
{
    if (key == QLatin1String("cmdMultiSelect"))
        return { 32, 43 };
    if (key == QLatin1String("cmdMarcSimpl"))
        return { 13, 21 };
    if (key == QLatin1String("cmdSwitch"))
        return { 12, 13, 20, 21 };
    return {};
}

} // namespace

const QStringList &cataModeCommands()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const auto &row : kTable)
            k << QString::fromLatin1(row.key);
        return k;
    }();
    return keys;
}

bool blnCataModeSetsVisible(const QString &key)
{
    for (const auto &row : kTable)
        if (key == QLatin1String(row.key))
            return row.setsVisible;
    return false;
}

bool blnCataToggle(const QString &key)
{
    for (const auto &row : kTable)
        if (key == QLatin1String(row.key))
            return row.toggle;
    return false;
}

bool blnCataCommandBuilt(const QString &key)
{
    // the MARC search is a dialog of its own, there once it is registered
    return key != QLatin1String("cmdMarcFind")
        || LIB_FeatureWindowBuilt(QStringLiteral("frmCataAsordSearch"));
}

QVector<CataCommandState> cataModeColumn(int mode)
{
    int col = -1;
    for (int i = 0; i < int(std::size(kModes)); ++i)
        if (kModes[i] == mode)
            col = i;
    if (col < 0)
        return {};
    QVector<CataCommandState> out;
    for (const auto &row : kTable) {
        CataCommandState s;
        const char cell = row.cells[col];
        s.enabled = cell == 'E' && blnCataCommandBuilt(QString::fromLatin1(row.key));
        s.visible = !row.setsVisible || cell != 'H';
        // The && binds before the ?:, so a command that is no toggle gets 0 here.
        s.checked = row.toggle && checkedIn(QString::fromLatin1(row.key)).contains(mode) ? 1 : 0;
        out << s;
    }
    return out;
}

QVector<CataCommandState> cataReadCommands(const DockFrame *frame)
{
    QVector<CataCommandState> out;
    for (const QString &key : cataModeCommands()) {
        const DockCommand *c = frame->command(key);
        CataCommandState s;
        s.enabled = c->isEnabled();
        s.visible = c->isVisible();
        s.checked = c->checkedValue();
        out << s;
    }
    return out;
}

// The frame must own a command for each key, since the pointers are used unchecked. An empty
// state, as a mode without a column gives, changes only the commands not built yet.
void cataApplyCommands(DockFrame *frame, const QVector<CataCommandState> &state)
{
    const QStringList &keys = cataModeCommands();
    for (int i = 0; i < keys.size() && i < state.size(); ++i) {
        DockCommand *c = frame->command(keys[i]);
        c->setEnabled(state[i].enabled);
        // A state read from the frame holds visibility and check value of every command, but only
        // those the modes govern are written back.
        if (blnCataModeSetsVisible(keys[i]))
            c->setVisible(state[i].visible);
        if (blnCataToggle(keys[i]))
            c->setCheckedValue(state[i].checked);
    }
    // Has to come last: the loop may just have enabled a command that is not built, and this takes
    // that back.
    cataDisableUnbuilt(frame);
}

void cataDisableUnbuilt(DockFrame *frame)
{
    for (const QString &key : cataModeCommands())
        if (!blnCataCommandBuilt(key)) {
            DockCommand *c = frame->command(key);
            c->setEnabled(false);
            c->setToolTip(kFeatureNotBuilt);
        }
}
