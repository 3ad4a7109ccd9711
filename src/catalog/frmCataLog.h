#pragma once
// The catalogue window: the distributors' catalogue tree in a pane, one list document per
// list it shows, the search pop-up, and the tool bar whose commands it dispatches.

#include "catalog/CataCommands.h"
#include "catalog/frmOrdFind.h"
#include "foundation/LibDb.h"
#include "platform/DockFrame.h"

#include <QPointer>

class CataTreeDrop;
class frmCataFindText;
class frmCataList;
class frmCataTree;
class QComboBox;

class frmCataLog : public DockFrame
{
public:
    explicit frmCataLog(QWidget *parent = nullptr);
    ~frmCataLog() override;

    frmCataList *m_frmCurCataList = nullptr;
    DbResult m_varSearchResult;
    int m_intSpdPos = 0;
    int m_intMaxRows = 0;
    // The copy buffer has been filled; the next paste copies (true) or moves (false).
    bool m_blnCopied = false;
    bool m_blnCopyMode = false;

    frmCataTree *tree() const { return m_tree; }
    frmOrdFind *searchBar() const { return m_find; }

    frmCataList *ShowListForm(const QString &key, const QString &caption);
    void subButtonControl(int mode);
    void subRestoreButtonState();
    void subLocate(int pos, int type);
    void subSearch(const QString &publCode, const QString &year, int index, const QString &value);
    int intSSeek_Marc(const QString &publCode, const QString &year, int index, const QString &value);
    // Fills the current list from the last search.
    void subShowSpread();
    // Starts a new entry from a worksheet template.
    void subNewMarc(const QString &templatePath);
    void showPosition();
    // The selected rows of the active list into the copy buffer.
    void subCopy();
    // The copy buffer into the catalogue selected in the tree.
    void subPaste();
    // The current list through the print workbench.
    void subPrint();
    // The find dialog, one instance for the window's life.
    frmCataFindText *findDialog();
    CataTreeDrop *treeDrop() const { return m_drop; }
    bool isChecked(const char *key) const;

    void dispatch(DockCommand *command);

private:
    void fillTemplateMenu();
    void moveTo(int pos);
    void switchWorksheet();
    void switchSimple();
    void switchMultiSelect();
    void switchSelectAll();
    void deleteEntries();
    // The catalogue of the active title row; false without one.
    bool currentCatalogue(QString &publCode, QString &yearBatch) const;
    void subStandard();
    void subShowFmtFreq();
    void subBatchOrder();
    // The record search; a record taken there goes into the current list's worksheet.
    void subMarcFind();
    void onDocumentActivated(DockDocument *doc);
    void onToolKey(DockCommand *command, int keyCode);

    frmCataTree *m_tree = nullptr;
    frmOrdFind *m_find = nullptr;
    CataTreeDrop *m_drop = nullptr;
    QPointer<frmCataFindText> m_findText;
    QVector<CataCommandState> m_saved;
};

// Makes the catalogue window available to the main window's command dispatcher.
void LIB_RegisterCatalogWindow();
