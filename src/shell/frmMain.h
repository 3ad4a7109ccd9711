#pragma once
// The main window: menus, tool bar, status bar and the docked documents of the module,
// the keep-alive and re-login timers, the re-login and exit commands and closing.

#include "platform/DockFrame.h"
#include "shell/SiblingModules.h"

#include <QPointer>
#include <QRect>

class QLocalServer;
class QSettings;
struct CommandEntry;
class QTimer;

extern QString g_strDupMode; // duplicate-check mode of orders (system parameter 55)
extern double g_dblReLoginHours; // hours until the password is asked again; 0 never
extern long g_lngReLoginTicks; // minutes counted by the re-login timer

// The re-login hours of a stored parameter 72: a text that is no number counts as 0.
double LIB_ReLoginHours(const QString &stored);
// Whether the minute count has reached the re-login interval.
bool LIB_ReLoginDue(double hours, long ticks);
// The status text of a re-login the timer asks for.
QString LIB_ReLoginReason(double hours);
// Panel sbMain: the library name and the worker number.
QString LIB_MainStatusText(const QString &libraryName, const QString &userNo);
// The caption: "OrvaneTelmos", major, ".", minor, " - 连续出版物".
QString LIB_MainCaption(int major, int minor);
// The caption of a module's main window of that version.
QString LIB_ModuleCaption(int major, int minor, const QString &moduleName);

// Where the main window stood and which bars it showed, kept per user.
struct MainWindowPlace
{
    QRect geometry; // invalid: never stored
    bool maximised = false;
    bool toolBar = true;
    bool statusBar = true;
};
MainWindowPlace LIB_ReadMainPlace(QSettings &store);
void LIB_WriteMainPlace(QSettings &store, const MainWindowPlace &place);
// The stored place fitted into the screen's free area; invalid when it is too small to use.
QRect LIB_PlaceOnScreen(const QRect &saved, const QRect &available);

// The window is its own docking frame: dsMain names it as the layout does.
class frmMain : public DockFrame
{
    Q_OBJECT
public:
    // The one shared instance; creating it loads the window.
    static frmMain *instance();
    static bool isLoaded();

    DockFrame *const dsMain = this;
    QTimer *tmLink = nullptr;
    QTimer *tmrReLogin = nullptr;

    void subReLogin();
    void subExitApp();
    void tmLink_Timer();
    void tmrReLogin_Timer();
    // The command handler of the container.
    void dsMain_CommandClick(DockCommand *command);
    // Docks a window as the document under key, or brings its document to the front.
    void ShowDockForm(const QString &key, QWidget *window);
    MainWindowPlace place() const;
    // Enables the commands whose feature window is built; the others say they are not yet.
    void showFeatureStates();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmMain(QWidget *parent = nullptr);
    void buildLayout();
    void Form_Load();
    // False when the window is to stay open.
    bool Form_QueryUnload();
    void Form_Unload();
    void writeMainStatus();
    void openDocument(const CommandEntry &entry);
    void openOwnedWindow(const CommandEntry &entry);
    // The feature's shared instance; a failed load is reported.
    QWidget *loadFeature(const CommandEntry &entry);
    void showOwned(QWidget *window);
    void showAbout();
    void runAction(const QString &key, DockCommand *command);
    void jumpTo(const ModuleEntry &module);

    QList<ModuleEntry> m_modules;
    QLocalServer *m_beacon = nullptr;
    void setBarShown(const char *commandKey, const char *barKey, bool shown);
    void savePlace();
    void restorePlace();

    static QPointer<frmMain> s_instance;
};
