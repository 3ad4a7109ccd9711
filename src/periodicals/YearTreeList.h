#pragma once
// The frame of the docked year-tree windows: a docking frame of its own (`dsMain`) with the
// tool bar `tbToolBar` (the window's combos, the search box `edtSearch`, the search command
// and the window's other commands), the tree pane beside the documents and the one document
// "ASORD_RESULT_LIST" holding the window's detail form, which the user cannot close. The
// frame fills the order-year combo `cmbTime` and the search-condition combo `cmbCondition`
// (its choice kept per user under the window's section), runs the window's search on Enter
// in the search box and hands every other command to the window.

#include "platform/DockFrame.h"

#include <QWidget>

#include <vector>

class YearTreePane;

// What a window sets its frame up with.
struct YearTreeListSpec
{
    const char *window; // the window's name, also its objectName
    const char *caption; // the window's caption (the main window's document caption)
    const char *settingsSection; // where the search condition is kept
    const char *paneKey;
    const char *paneCaption;
    const char *documentCaption; // of the result document
    // the combos before the search box, in tool-bar order
    std::vector<DockCommandDef> combos;
    // the commands after the search box (the search command first)
    std::vector<DockCommandDef> commands;
    // the combos begin with the order years `cmbTime`, filled by the frame at load
    bool yearCombo = true;
};

class YearTreeList : public QWidget
{
public:
    ~YearTreeList() override;

    DockFrame *dsMain = nullptr;

    static const QString kResultKey; // "ASORD_RESULT_LIST"
    static const QString kAnyItem; // "<不定>"
    static const QString kAnyKey; // "None"

    // The tool of the frame's tool bar by key; nullptr for a key it does not have.
    DockCommand *tool(const char *key) const;
    // The key of the tool's chosen entry; empty for "<不定>", nothing chosen or no tool.
    QString chosenKey(const char *key) const;
    // The pane holding the tree form, and that form.
    DockPane *treePane() const;
    YearTreePane *treeForm() const { return m_tree; }

    // "<不定>" and the order years, newest first; "<不定>" chosen.
    void FillYearList();
    // The configured search conditions, the one the user chose last (or the first) chosen.
    void FillIndexNo();

protected:
    explicit YearTreeList(YearTreeListSpec spec, QWidget *parent = nullptr);

    // The frame's load, run by the window's constructor once its members can be reached, and
    // again by a window that reloads: a new tree form into the pane, the result document
    // (made once) with its detail form, the fillers.
    void load();
    // The document under sKey, made with a new detail form when there is none; the form it
    // holds.
    QWidget *ShowListForm(const QString &sKey, const QString &sCaption);

    virtual YearTreePane *newTreeForm() = 0;
    virtual QWidget *newDetailForm() = 0;
    virtual void detailFormReady(QWidget *detail) = 0;
    // The window's fillers after the year and condition lists.
    virtual void fillOwnLists() = 0;
    // The window's search, run by Enter in the search box and by the search command.
    virtual void runSearch() = 0;
    // Every clicked command of the tool bar other than the search.
    virtual void commandClicked(const QString &key) = 0;

    void closeEvent(QCloseEvent *e) override;

private:
    void onToolKey(DockCommand *c, int keyCode);
    void saveCondition();
    QString settingsKey() const;

    YearTreeListSpec m_spec;
    YearTreePane *m_tree = nullptr;
    bool m_saved = false;
};
