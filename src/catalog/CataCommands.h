#pragma once
// Which tool of the catalogue window is enabled, visible and checked in each window mode,
// and the state of the 22 commands as the window saves and brings it back.

#include <QString>
#include <QStringList>
#include <QVector>

class DockFrame;

// The 22 commands the modes set, in tool-bar order.
const QStringList &cataModeCommands();
// The 13 of them whose visibility the modes set, and the 4 toggles.
bool blnCataModeSetsVisible(const QString &key);
bool blnCataToggle(const QString &key);
// false for a command whose window is not built yet: it stays disabled, with the tool tip
// that says so, in every mode.
bool blnCataCommandBuilt(const QString &key);

struct CataCommandState
{
    bool enabled = false;
    bool visible = true;
    int checked = 0;
};

// The column of a mode: one state per command of cataModeCommands(); empty for a code that
// has no column.
QVector<CataCommandState> cataModeColumn(int mode);

// What the frame's commands show now, and setting them from such a state.
QVector<CataCommandState> cataReadCommands(const DockFrame *frame);
void cataApplyCommands(DockFrame *frame, const QVector<CataCommandState> &state);
// Disables the commands not built yet, with their tool tip.
void cataDisableUnbuilt(DockFrame *frame);
