#pragma once
// Which commands of the order workspace are enabled, shown and ticked, decided from the
// active document's kind and state; the record-number box's text and the tab caption.

#include <QString>
#include <QVector>

#include <optional>

class DockFrame;
class IDataForm;

// What the command states depend on, read once from the active document.
struct OrdDocConditions
{
    int current = 0, count = 0;
    bool locked = false;
    bool gridView = false; // the item grid, not the MARC worksheet, is shown
    int kind = -1;
    bool simpleMarc = false, multiSelect = false, batchChange = false;
    bool loaded = false, entering = false, grouped = false;
    int frameStyle = 0;
    bool marcEditable = false;
};

// No document gives the conditions of nothing loaded.
OrdDocConditions ordReadConditions(IDataForm *doc);

// One command's new states; a state left empty is not changed.
struct OrdCommandSetting
{
    QString key;
    std::optional<bool> enabled, shown;
    std::optional<int> ticked;
    std::optional<QString> text; // the edit box's text or the command's caption
};

// Every command the refresh sets, in the order it sets them.
QVector<OrdCommandSetting> ordCommandSettings(const OrdDocConditions &c);
// The navigation commands and the record-number box only, as a row click sets them.
QVector<OrdCommandSetting> ordRecordNoSettings(const OrdDocConditions &c);

// The tab caption for a document state: the caption up to its first "[", then "[新增]"
// in state 2 and "[刷新]" in state 4.
QString strDocCaption(const QString &caption, int state);

// Commands of the workspace whose operation is not built yet.
bool blnOrdCommandBuilt(const QString &key);

// Enables every command outside the group "search", or disables them all.
void ordEnableAllCommands(DockFrame *frame, bool enabled);
// Sets the states on the frame's commands; a key the frame lacks is passed over. Commands
// not built stay disabled with the tool tip that says so.
void ordApplyCommandSettings(DockFrame *frame, const QVector<OrdCommandSetting> &settings);
// As ordEnableAllCommands(frame, true) followed by ordApplyCommandSettings, with each command
// changed at most once.
void ordRefreshCommands(DockFrame *frame, const QVector<OrdCommandSetting> &settings);
void ordDisableUnbuilt(DockFrame *frame);
