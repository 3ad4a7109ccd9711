#pragma once
// The order workspace "订购组织": a docking frame with the order-catalogue and
// subscription-catalogue trees in two panes, the search pop-up, the tool bar whose
// commands it dispatches to the active document, and a tabbed area of documents kept in
// its document registry.

#include "foundation/OrderRecords.h"
#include "platform/DockFrame.h"

#include <QPointer>

struct OrdCompSide;
class frmOrdComp;
class frmOrdFindText;
class frmOrdFind;
class frmOrdAsordTree;
class frmOrdTree;
class frmOrdList;
class frmOrdRenew;
class frmOrdLocaPick;
enum class OrdListScope;

class frmOrdManager : public DockFrame
{
public:
    explicit frmOrdManager(QWidget *parent = nullptr);
    ~frmOrdManager() override;

    // Fills the trees and the search bar and opens the two main documents; 0, or -1 at
    // the first step that fails, with the error pending or already reported.
    int intLoad();

    // Opens the document of a kind under a key, or brings the open one to the front. With
    // askOpen a loaded open document is asked whether it may be left; when it refuses the
    // result is an empty record and nothing changes.
    DataFormInfo subShowDataForm(const QString &key, const QString &caption, int kind, const QString &note,
        bool docOption, bool askOpen);
    DataFormInfo ActiveFormInfo() const;
    // Records ever registered, closed ones included, and record n of them (1-based); an
    // empty record out of range.
    int FormCount() const;
    DataFormInfo FormInfo(int n) const;

    // Sets every command from the active document; a record in use becomes the active one.
    // disableAll disables every command but the search bar's.
    void subRefreshCommand(const DataFormInfo &record, bool disableAll);
    // The navigation commands and the record-number box only.
    void subShowRecordNo(const DataFormInfo &record);

    // Loads an order catalogue into the order list of the record, or a subscription
    // catalogue into its entry list; 0, or -1 (a failure reported, or the record not in
    // use, or another operation still running).
    int intShowOrdCata(const DataFormInfo &record, const QString &publCode, const QString &yearBatch);
    int intShowAsordCata(const DataFormInfo &record, const QString &publCode, const QString &yearBatch);

    // True while an operation that lets other events run is under way; commands are refused.
    bool busy() const { return m_busy > 0; }

    frmOrdTree *orderTree() const { return m_orderTree; }
    frmOrdAsordTree *asordTree() const { return m_asordTree; }
    frmOrdFind *searchBar() const { return m_find; }
    const RecArray<OrdRowRef> &rowClipboard() const { return m_clipboard; }
    enum class ClipMode { Copy, Cut };
    ClipMode clipMode() const { return m_clipMode; }
    // The keys of the active document's selected rows into the row clipboard, the rows
    // greyed (cut) or not (copy); with no row selected the clipboard keeps what it held.
    void subDetlCut();
    void subDetlCopy();
    // The clipboard into the active order catalogue's document: order rows carried in the
    // database (after a cut with their source deleted in the same transaction), catalogue
    // entries taken in as unsaved items; numbers the catalogue already holds are listed, and
    // so are rows whose line is not stored (never saved, or deleted meanwhile), which are not
    // carried. The clipboard is empty afterwards.
    void subDetlPaste();
    // The selected order rows carried into the catalogue chosen in the move dialog.
    void subDetlMove();
    // The same into a given catalogue (distributor, year batch). Rows with unsaved edits
    // move only after the worker agrees to lose them; a row whose line is not stored stays
    // in the document with its pending item and is named.
    void subDetlMoveTo(const QString &publCode, const QString &yearBatch);
    // Deletes the selected rows of an order catalogue's document, each in a transaction of
    // its own, withMarc with its record when nothing else uses it; refused whole when the
    // stored state of a selected row's item is not unsent.
    void subDetlDelete(bool withMarc);
    // The search of the bar (distributor code or "None", year or "<不定>", search-path
    // position, text) for the active document; the arguments of the last one are kept.
    void subSearchText(const QString &publCode, const QString &year, int path, const QString &text);
    struct SearchArgs
    {
        QString publCode, year, text;
        int path = -1;
    };
    const SearchArgs &lastSearch() const { return m_lastSearch; }
    // Adds a text to the drop-down of the search box, unless an entry has it already.
    void subAddSearchHistory(const QString &text);
    // A new item of the active document from the worksheet template of the command.
    void subDetlNew(DockCommand *templateCommand);
    // Switches the active document's multi-selection.
    void subMultiSelect();

    void dispatch(DockCommand *command);

    // The catalogue comparison of a kind (4, 5, 6 or 7) into its result document, which it
    // takes when active, else opens or brings to the front, and empties; the document is
    // busy (its closing refused) and the workspace takes no command until the run ends.
    // True when the run did not complete (no document, or a query failed, reported).
    bool blnRunComparison(int kind, const OrdCompSide &first, const OrdCompSide &second, bool byNo);
    // The shared comparison and find-text tool windows, shown modeless.
    void subShowComp();
    void subShowFindText();
    frmOrdComp *compDialog() const;
    frmOrdFindText *findTextDialog() const;
    // The subscription catalogue's prices (or frequencies) of the selected rows of a price
    // (frequency) comparison written into their order items; rows without a yearly price
    // above 0 (without a frequency) are passed over.
    void subRefreshPrice();
    void subRefreshFreq();
    // A review file chosen in the data folder reopened in the active document.
    void subImportReviewFile();
    QString strGetReviewFile();

    // The active document's commands: true when the key was one of them.
    bool blnForwardCommand(DockCommand *command);
    // Toggles the active document between its item grid and its worksheet.
    void subSwitchMode();
    // mode 1: the group view by that column key; 0: the plain list.
    void subSetGroupView(int mode, const QString &key);
    // The group-by commands of a document's column table, in pmGroupView.
    void subInitGroupMenu(const DataFormInfo &record);
    // The worksheet templates of serials, in the drop-down of the new-item command.
    void subInitTemplateMenu();
    void subRefreshOrderTree();
    // The renewal dialog of past years' catalogues, made on first use and opened anew.
    void subShowRenew();
    frmOrdRenew *renewDialog() const { return m_renew; }
    // Asks every document tab to close, in tab order; false when one refused, and then the
    // tabs from it on stay open and the registry is kept.
    bool blnCloseDocuments();

    // The state texts of an order document's grid from the database: mode 1 every item of
    // the catalogue into the row whose key names it, mode 2 the empty state cells of the
    // active order catalogue document. Any other mode does nothing.
    void subShowOrdFlag(
        int intType, const QString &strPublCode1, const QString &strPeriOrdYear1, frmOrdList *m_frmOrdList1);
    // The first row that carries the selection mark and shows "已发订"; false (row 0) when
    // none does or no order catalogue document is active. Row deletion asks it first.
    bool blnSelHasSentOrder(int &row);

    // The printed lists through the print workbench, shown without waiting: the active
    // catalogue's, one subscriber's or one place's (picked first), the compared records'.
    void subPrintOrdList();
    void subPrintLoca();
    void subPrintDistLoca();
    void subPrintComp();
    // The order mail of the active catalogue to its supplier, preset and shown modally.
    void subSendMail();
    // The subscriber and place pick, made on first use and kept.
    frmOrdLocaPick *locaPick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    // Sending, unsending and the check-in progress view of the active order catalogue
    // document; true when the key was one of them.
    bool blnSendCommand(const QString &key);
    // The print and mail commands: true when the key was one of them.
    bool blnPrintCommand(const QString &key);
    // The subscriber or place the user picks among the catalogue's; false when cancelled.
    bool blnPickLocation(OrdListScope scope, QString &code);
    void subPrintScope(OrdListScope scope, const QString &code);
    // The find-text, review-file and refresh commands: true when the key was one of them.
    bool blnToolCommand(const QString &key);
    void subSendOrder();
    // The standard subscription numbers of the active order catalogue, stored in one
    // transaction and then shown; and the ":A" copies of the clipboard's items.
    void subStandardAsordNo();
    void subRenameCopy();
    void subUnSendOrder();
    void subShowChkInfo();
    // The search commands, the template commands and the multi-selection: true when the
    // command was one of them.
    bool blnSearchCommand(DockCommand *command);
    // The search of the active document's kind: 1 searched (an order search also without
    // hits), 0 nothing searched or a catalogue search without hits, -1 refused with a
    // message or failed.
    int intSearch(const QString &publCode, const QString &year, int path, const QString &text);
    int subOrderSearch(const QString &publCode, const QString &year, int path, const QString &text);
    int subAsordSearch(const QString &publCode, const QString &year, int path, const QString &text);
    void subSelectAll(IDataForm *doc);
    void subMultiModify(IDataForm *doc);
    void subSetLocked(IDataForm *doc, DockCommand *command);
    void subSaveAllItems(IDataForm *doc);
    void subCheckDataValid(IDataForm *doc);
    void subCancelNew(IDataForm *doc);
    void subHookDocument(IDataForm *doc);
    class BusyScope;
    void onToolKey(DockCommand *command, int keyCode);
    void onPaneActivated(DockPane *pane);
    void onDocumentActivated(DockDocument *document);
    void onQueryClose(DockDocument *document, bool &cancel);
    void onDocumentClosed(DockDocument *document);
    void goToRecord(DockCommand *box);
    // The tab caption of a document for its state.
    void showStateCaption(const DataFormInfo &record);
    void subPrepareCataDoc(IDataForm *doc, const QString &publCode, const QString &yearBatch);
    IDataForm *activeForm() const;
    // The row commands of the tool bar and of the order list's own menu.
    void subRowCommand(const QString &key);
    // The rows of the latest cut that the document shows, un-greyed.
    void subUngreyDocument(IDataForm *doc);
    // Whether the selected rows (keys from 1) may be moved: a stored line whose item has
    // unsaved edits is moved only when the worker agrees to lose them.
    bool blnDropUnsavedEdits(frmOrdList &list, const QStringList &keys);

    RecArray<DataFormInfo> m_udtForms;
    DataFormInfo m_udtActive;
    RecArray<OrdRowRef> m_clipboard;
    ClipMode m_clipMode = ClipMode::Copy;
    frmOrdTree *m_orderTree = nullptr;
    frmOrdAsordTree *m_asordTree = nullptr;
    frmOrdFind *m_find = nullptr;
    frmOrdRenew *m_renew = nullptr;
    SearchArgs m_lastSearch;
    int m_busy = 0;
    QPointer<frmOrdComp> m_comp;
    QPointer<frmOrdFindText> m_findText;
    QPointer<frmOrdLocaPick> m_locaPick;
};

// Makes the order workspace available to the main window's command dispatcher.
void LIB_RegisterOrderWindow();
