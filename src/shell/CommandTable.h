#pragma once
// What each command of the main window leads to: a feature window docked under a document
// key, a window owned by the main window, the about view or an action; the right checked
// first; and the feature windows that are built, each registered under its window name.

#include <QString>

#include <functional>
#include <vector>

class QWidget;

enum class CommandKind {
    Docked, // the window is docked as a document under its document key
    Owned, // the window is shown modeless, owned by the main window
    About, // the login dialog's about face
    Action, // handled by the main window itself
    RightOnly, // only the right check; nothing opens
};

struct CommandEntry
{
    const char *key;
    CommandKind kind;
    const char *right = ""; // empty: no right check
    const char *window = ""; // the feature window's name
    const char *document = ""; // document key of a docked window
    const char *publicText = ""; // a text set on the window before every showing
    const char *publicValue = "";
};

// Every command key of the main window with its target; each key occurs once.
const std::vector<CommandEntry> &LIB_CommandTable();
// The entry of a command key (compared exactly), or nullptr when the key has none.
const CommandEntry *LIB_FindCommand(const QString &key);

// The tool tip of a command whose feature window is not built into this program yet.
extern const QString kFeatureNotBuilt;

// Creates a feature window. It returns nullptr when its load fails, with the failure left
// as the pending error. A window reads its public text (a property of the window) when it
// is first shown.
using FeatureFactory = std::function<QWidget *()>;

// Makes a feature window available under its name; an empty factory takes it away again.
void LIB_RegisterFeatureWindow(const QString &window, FeatureFactory factory);
// Registers a window class whose intLoad() reads what it shows before it is docked: a load
// that fails (non-zero) gives no window, its failure left pending.
template <typename Window> void LIB_RegisterLoadingWindow(const QString &window)
{
    LIB_RegisterFeatureWindow(window, []() -> QWidget * {
        auto *w = new Window;
        if (w->intLoad() != 0) {
            delete w;
            return nullptr;
        }
        return w;
    });
}
bool LIB_FeatureWindowBuilt(const QString &window);
// The window's one shared instance, or nullptr when none is loaded.
QWidget *LIB_FeatureInstance(const QString &window);
// The shared instance, created on first use; nullptr when the window is not built or its
// load failed. The instance unloads (is deleted) when it closes.
QWidget *LIB_LoadFeatureWindow(const QString &window);
