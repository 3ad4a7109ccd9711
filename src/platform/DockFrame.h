#pragma once
// A docking frame: documents by key in a document area, panes by key docked at an edge or
// as tabs beside another pane, pop-up windows opened from a tool, commands by key (menu
// entries, tool-bar tools, pop-up menu entries) with groups and states, bars and status
// panels by key. A frame may sit inside a document of another frame and then holds
// documents and panes of its own.

#include <QDockWidget>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidgetAction>

#include <vector>

class DockFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QToolBar;

enum class DockTool {
    Button, // a plain command
    Toggle, // checked and unchecked by the code, never by the click itself
    Split, // a button with a drop-down of the commands listed under it
    Popup, // opens the pop-up window named by its target
    Edit, // a text box
    Combo, // a list of entries, each with a text and a key
    EditCombo, // a list whose text may also be typed
    WindowList, // in a menu: the open documents, one entry each
    Separator,
};

// The classic key code of a Qt key: Enter 13, Escape 27, arrows 37-40, F1 112, letters
// and digits as their upper-case character; 0 for a key without one.
int dockKeyCode(int qtKey);

// Where a pane goes: at an edge of the frame, or as a tab beside another pane.
enum class DockSide { Left, Right, Top, Bottom, TabBeside };

// One command of a layout table. In a menu, an entry with entries of its own is a
// submenu; a Split entry is a button with its entries in its drop-down. A key made
// earlier in the same layout stands for that same command.
struct DockCommandDef
{
    const char *key;
    const char *caption = "";
    std::vector<DockCommandDef> entries = {};
    DockTool kind = DockTool::Button;
    const char *picture = "";
    const char *group = "";
    const char *target = ""; // the pop-up window of a Popup tool
    bool enabled = true;
    // The key that runs the command wherever the focus is in the frame, in portable text
    // ("Ctrl+S"); bound once, on the command, while it is enabled and shown.
    const char *keys = "";
};

struct DockBarDef
{
    const char *key;
    const char *caption;
    std::vector<DockCommandDef> tools;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    Qt::ToolButtonStyle style = Qt::ToolButtonTextUnderIcon;
};

struct DockPanelDef
{
    const char *key;
    int stretch = 0;
};

// A frame's layout as data: menus, bars, status panels, pop-up menus and the commands that
// stand nowhere (raised only by code).
struct DockLayout
{
    const char *menuBar = "";
    std::vector<DockCommandDef> menus;
    std::vector<DockBarDef> bars;
    const char *statusBar = "";
    std::vector<DockPanelDef> panels;
    std::vector<DockCommandDef> popupMenus;
    std::vector<DockCommandDef> loose;
};

// A command by key. Its checked state (0 or 1) changes only when the code sets it.
class DockCommand : public QWidgetAction
{
    Q_OBJECT
public:
    DockCommand(const QString &key, DockTool kind, DockFrame *frame);

    QString key() const { return objectName(); }
    DockTool kind() const { return m_kind; }
    QString group() const { return m_group; }
    void setGroup(const QString &group) { m_group = group; }
    QString picture() const { return m_picture; }
    void setPicture(const QString &key);
    QString target() const { return m_target; }
    void setTarget(const QString &popupKey) { m_target = popupKey; }

    int checkedValue() const { return isChecked() ? 1 : 0; }
    void setCheckedValue(int value);

    // The text of an edit box or combo tool.
    QString toolText() const;
    void setToolText(const QString &text);
    // Entries of a combo tool.
    void addItem(const QString &text, const QString &key);
    void clearItems();
    int itemCount() const;
    QString itemText(int index) const;
    QString itemKey(int index) const;
    int listIndex() const;
    void setListIndex(int index);
    QComboBox *comboBox() const { return m_combo; }
    QLineEdit *lineEdit() const { return m_edit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitEditToText();
    friend class DockFrame;
    void watchKeys(QWidget *w);

    DockFrame *m_frame;
    DockTool m_kind;
    QString m_group;
    QString m_picture;
    QString m_target;
    bool m_checkedByCode = false;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_edit = nullptr;
};

// A document: one hosted window under a key.
class DockDocument : public QMdiSubWindow
{
    Q_OBJECT
public:
    DockDocument(const QString &key, QWidget *hosted, bool closable, DockFrame *frame);
    ~DockDocument() override;

    QString key() const { return m_key; }
    QWidget *hostedWindow() const { return m_hosted; }
    // The hosted window's own size before it was docked.
    QSize windowSize() const { return m_windowSize; }
    bool closable() const { return m_closable; }
    QVariant option() const { return m_option; }
    void setOption(const QVariant &value) { m_option = value; }
    bool isClosed() const { return m_closed; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class DockFrame;
    DockFrame *m_frame;
    QString m_key;
    QPointer<QWidget> m_hosted;
    QSize m_windowSize;
    bool m_closable;
    bool m_closeByCode = false;
    bool m_closed = false;
    QVariant m_option;
    QMetaObject::Connection m_hostedGone;
};

class DockPane : public QDockWidget
{
    Q_OBJECT
public:
    DockPane(const QString &key, const QString &caption, QWidget *content, QWidget *parent);
    QString key() const { return objectName(); }
};

// A window that opens from a tool and closes when the user clicks elsewhere.
class DockPopup : public QFrame
{
    Q_OBJECT
public:
    DockPopup(const QString &key, QWidget *content, QWidget *parent);
    QString key() const { return objectName(); }
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content;
};

class DockFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit DockFrame(QWidget *parent = nullptr);
    ~DockFrame() override;

    // Builds menus, bars, status panels, pop-up menus and loose commands from a table.
    void applyLayout(const DockLayout &layout);

    void setResourceFile(const QString &path) { m_resourceFile = path; }
    QString resourceFile() const { return m_resourceFile; }

    // Documents, in the order they were added. A missing key gives nullptr, never an error.
    QMdiArea *documentArea() const { return m_area; }
    void setDocumentsTabbed(bool tabbed);
    DockDocument *findDocument(const QString &key) const;
    // A new document opens maximised when the active one is.
    DockDocument *addDocument(
        const QString &key, const QString &caption, QWidget *hosted, bool closable = true);
    QList<DockDocument *> documents() const;
    DockDocument *activeDocument() const;
    void activate(DockDocument *document);
    void maximize(DockDocument *document);
    void setDocumentCaption(DockDocument *document, const QString &caption);
    // A maximised or minimised document keeps its state and takes the size as the one it is
    // restored to.
    void setDocumentSize(DockDocument *document, QSize size);
    // Asks the document to close; the frame's queryClose and the hosted window may refuse.
    // True when it closed. A document that the user may not close closes here too.
    bool askClose(DockDocument *document);
    bool closeDocument(const QString &key);
    // 0 cascade, 1 tiled one above the other, 2 tiled side by side, 3 minimised icons in a row.
    void arrange(int code);

    // Panes by key, docked with a width (left, right) or height (top, bottom) in twips.
    // The pane takes its content; a key that has a pane already gives that pane, and a
    // content without a parent handed with it is deleted.
    DockPane *addPane(const QString &key, const QString &caption, QWidget *content);
    DockPane *pane(const QString &key) const;
    QList<DockPane *> panes() const;
    void dockPane(DockPane *pane, DockSide side, int sizeTwips = 0, DockPane *relativeTo = nullptr);
    void showPane(DockPane *pane, bool shown);

    DockPopup *addPopup(const QString &key, QWidget *content);
    DockPopup *popup(const QString &key) const;
    // Opens the pop-up with its top left corner at a point of the screen.
    void openPopup(DockPopup *popup, QPoint globalPos);

    // Commands by key; `into` names a menu, a pop-up menu or a split button to append to.
    DockCommand *addCommand(const QString &key, const QString &caption, const QString &picture = QString(),
        const QString &group = QString(), DockTool kind = DockTool::Button, const QString &into = QString());
    DockCommand *command(const QString &key) const;
    QList<DockCommand *> commands() const { return m_commandList; }
    QList<DockCommand *> commandsInGroup(const QString &group) const;
    void removeCommands(const QString &group);
    // A menu, submenu, pop-up menu or split button's drop-down by key.
    QMenu *menu(const QString &key) const;

    // Bars by key: the menu bar, tool bars and the status bar.
    QWidget *bar(const QString &key) const;
    QToolBar *toolBar(const QString &key) const;
    void setBarVisible(const QString &key, bool visible);
    bool barVisible(const QString &key) const;
    QLabel *statusPanel(const QString &key) const;
    void setStatusText(const QString &key, const QString &text);
    QString statusText(const QString &key) const;

    // Switching drawing off while many changes are made; switch it on on every path.
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    // None: bars are shown and hidden only through the frame's commands.
    QMenu *createPopupMenu() override;

signals:
    void commandClick(DockCommand *command);
    // A key typed into an edit box or combo tool; Enter arrives as 13, Escape as 27.
    void toolKeyDown(DockCommand *command, int keyCode);
    void documentActivated(DockDocument *document);
    void paneActivated(DockPane *pane);
    void queryClose(DockDocument *document, bool &cancel);
    void documentClosed(DockDocument *document);
    void clientAreaChanged(QRect area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DockCommand;
    friend class DockDocument;
    DockCommand *makeCommand(const DockCommandDef &def);
    void fillMenu(QMenu *menu, const std::vector<DockCommandDef> &entries);
    void addTool(QToolBar *bar, const DockCommandDef &def);
    void commandTriggered(DockCommand *command);
    void fillWindowList(QMenu *menu);
    void focusMoved(QWidget *now);

    QMdiArea *m_area;
    QHash<QString, DockCommand *> m_commands;
    QList<DockCommand *> m_commandList;
    QHash<QString, QPointer<QMenu>> m_menus;
    QHash<QString, QPointer<QWidget>> m_bars;
    QHash<QString, QPointer<QLabel>> m_panels;
    QHash<QString, DockPane *> m_panes;
    QHash<QString, DockPopup *> m_popups;
    QHash<QMenu *, QList<QAction *>> m_windowListEntries;
    QPointer<DockPane> m_activePane;
    QString m_resourceFile;
    bool m_redraw = true;
};

// Switches a frame's drawing off and back to what it was, on every way out of a scope.
class DockRedrawGuard
{
public:
    explicit DockRedrawGuard(DockFrame *frame)
        : m_frame(frame)
        , m_was(frame->redraw())
    {
        frame->setRedraw(false);
    }
    ~DockRedrawGuard()
    {
        if (m_frame)
            m_frame->setRedraw(m_was);
    }
    DockRedrawGuard(const DockRedrawGuard &) = delete;
    DockRedrawGuard &operator=(const DockRedrawGuard &) = delete;

private:
    QPointer<DockFrame> m_frame;
    bool m_was;
};
