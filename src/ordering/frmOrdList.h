#pragma once
// The order list: the document of the kinds 2 to 7 (the order lines of one order
// catalogue, an order search result, the four comparisons). Its item grid carries one row
// per order item, laid out from the kind's column table; the header pane and the
// subscriber pane are docked beside it in its own frame, and the worksheet shows the
// current item's record in place of the grid.

#include "ordering/OrdGridDocument.h"

#include <QPixmap>
#include <QStringList>
#include <QVector>

class DockFrame;
class DockPane;
class MarcWorksheet;
class QStackedWidget;
class frmOrdInfo;
class frmOrdSubInfo;

class frmOrdList : public OrdGridDocument
{
public:
    explicit frmOrdList(QWidget *parent = nullptr);

    // The pane arrangements: none, header pane only, subscriber pane only, the two as
    // tabs, the header pane beside the subscriber pane under the grid.
    enum PaneStyle { FrameNone = 0, FrameOnlyInfo, FrameOnlySubInfo, FrameTabbed, FrameLevel };
    // Fixed grid columns of the order columns.
    static constexpr int kColGroup = 1;
    static constexpr int kColEditFlag = 2;
    static constexpr int kColNewPic = 3;

    DockFrame *dsMain = nullptr;
    MarcWorksheet *vsfBM = nullptr;
    frmOrdInfo *m_frmInfo = nullptr;
    frmOrdSubInfo *m_frmSubInfo = nullptr;

    RecArray<OrdItem> m_udtOrdItems; // changed or new items not stored yet
    RecArray<OrdItem> m_udtCurItems; // the items the panes show
    RecArray<GroupRow> m_udtGroups;
    qint32 m_lngItemCount = 0;

    // Told when the user picks a group-by command (the column's key) or another command
    // of the document's pop-up (the command's key).
    std::function<void(const QString &)> onGroupBy;
    std::function<void(const QString &)> onCommand;

    // --- the list-form interface ------------------------------------------------------
    void setFormType(qint32 value) override;
    void setFrameStyle(qint32 value) override;
    void setShowStatus(qint32 value) override;
    void setLocked(bool value) override;
    bool IsExistAsordNo(const QString &AsordNo, bool IncludeMode, const QString &sKey) override;
    bool IsExistItem(const QString &key, const QString &value) override;
    void setCurIndex(qint32 value) override;
    void MoveFirst() override;
    void MovePrevious() override;
    void MoveNext() override;
    void MoveLast() override;
    void setMarcStatus(qint32 value) override;
    bool MarcEditMode() const override;
    void setMarcEditMode(bool) override { }
    void InsertMarcField() override;
    void DeleteMarcField() override;
    void setMultiSelected(bool value) override;
    void setMultiModify(bool value) override;
    void SelectAll(bool on) override;
    QStringList GetSelectKeys() override;
    QStringList GetSelectItems() override;
    void ChangeGray(const QString &KeyValue, bool Gray) override;
    QVariant ChangeSendStatus(bool bStatus) override;
    // The sent (or unsent) state into the items the document holds of those lines only.
    void subChangeSendStatus(const QStringList &rowKeys, bool bStatus);
    void setGroupByKey(const QString &value) override;
    void setGroupMode(bool value) override;
    void Refresh() override;
    void UpdatePrice(const QString &key, double NewPrice, double NewTotalPrice) override;
    void UpdateFreq(const QString &key, const QString &NewFreq) override;

    // --- moving, selecting and grouping -------------------------------------------------
    // The selection step: makes the item with that index current and shows it.
    void subSelectItem(int index);
    // The item of a grid row: the pending one, else read from the order tables; not in
    // use for a header row or a failed read.
    OrdItem udtGetRowItem(int row);
    // The items of the grid rows, in their order, as udtGetRowItem gives each, those read
    // from the order tables read together; the ones not in use left out.
    QVector<OrdItem> udtGetRowItems(const QVector<int> &rows);
    // The selected rows, header rows apart, in row order.
    QVector<int> lngSelectedItemRows() const;
    // Opens or closes the group of a header row; toggle flips it, else open decides.
    void subToggleGroup(int headerRow, bool toggle, bool open);
    // Removes the group header rows and, when on, groups the rows again.
    void subApplyGroupView(bool on);
    // The worksheet's typing goes into the one current item, which becomes pending.
    void subKeepMarcEdits();
    // The worksheet's edit mode from the record's use flag, the lock and the view.
    int intMarcEditMode() const;

    // --- the window's own events --------------------------------------------------------
    void spdBookInfo_Click(int col, int row);
    void spdBookInfo_DblClick(int col, int row);
    void spdBookInfo_KeyUp(int key);
    // Every move to another row by the user's hand (keys, Tab, a click) or by a find hit
    // makes the row's item current; a comparison's rows, a group's header rows and rows
    // marked in multi-select alone bring none.
    void spdBookInfo_RowChanged(int row);
    bool blnTakesMovedRow(int row);
    // makes the row's item the current one and shows it in the panes
    void subTakeCurrentRow(int row);
    void spdBookInfo_RightClick(int col, int row, const QPoint &globalPos);
    void subShowCurItem(int row, const RecArray<OrdItem> &items);
    void subShowItemView(int row, OrdItem &item, int view, int simple);
    void subCopyCellText();
    void subColourRows();
    void subShowPopupMenu(const QPoint &globalPos);
    void m_frmSubInfo_Changed();
    qint32 ItemCount() override;
    void ClearItems() override;
    // The rows of a query result (its column c in grid column c + 3, the last the item
    // key): appended, or in the group view put below their groups' header rows.
    // RefreshMode empties the document first; the third argument is not used.
    void InsertData(const DbResult &DataArray, bool RefreshMode, qint32 InsertRow) override;

    // --- document ---------------------------------------------------------------------
    void subShowView(int view);
    bool blnInitNewItem(OrdItem &item) const;
    void subShowItemRow(const QString &key, const OrdItem &item, int row);
    void subBuildGroupMenu();
    int lngRowToIndex(int row) const;
    // The grid's text search from (m_lngFindRow, m_lngFindCol) over shown columns;
    // direction 1 forwards, 0 backwards. True when a cell was found and made active.
    bool blnFindCell(const QString &text, int direction, bool wholeWord, bool matchCase);
    qint32 m_lngFindRow = 0, m_lngFindCol = 0;
    void subShowInPanes(const RecArray<OrdItem> &items);
    // A character typed in the worksheet marks the record of the one current item changed.
    void subMarkTypedItem();
    // A new item's record from the template the workspace chose (g_strTemplFile).
    int intLoadMarcTemplate(MarcRecord &rec);
    // The worksheet into the record and the record stored, inside the caller's transaction.
    int intSaveCurMarc(MarcRecord &rec, int mode);
    // The header pane's edits go back into the current items, which become pending.
    void m_frmInfo_Changed();

    // --- items read from the order tables -------------------------------------------
    // The whole item of an order line (supplier, year batch, subscription number) with
    // its subscribers, fund lines and places; key becomes the item's Key. ItemState 0, or
    // 3 for a line without subscribers; MarcChanged, NeedRepeatCheck and FromAsord are
    // kept. 0; -1 after the failure was reported, the item then empty and not in use.
    [[nodiscard]] int intLoadOrdItems(const QString &publCode, const QString &yearBatch, const QString &asordNo,
        OrdItem &item, const QString &key);
    // The same for many row keys ("supplier|year batch|number|record"): four statements for
    // each catalogue among them, however many keys (one key: one statement, three when its
    // line has subscribers). items gets one entry a key, in the order
    // given, Key set; one whose line is not there, or whose key has another form, not in use.
    // 0; -1 after the failure was reported.
    [[nodiscard]] int intLoadOrdItemsOf(const QStringList &keys, QVector<OrdItem> &items);
    // Header values (subscription number, carrier, frequency, currency, class number,
    // prices, remark) and/or the subscribers of an order line (source 0; year = year
    // batch) or the header values of a subscription-catalogue entry (source 1; year =
    // year-month; no subscribers) taken into the item. Everything is read before anything
    // is taken: 0 taken; -1 after a reported failure and 1 when the line is no longer
    // there (the user is told), the item unchanged in both.
    [[nodiscard]] int subReloadOrdItem(OrdItem &item, const QString &publCode, const QString &year,
        const QString &asordNo, bool takeHeaderValues, int source, bool takeSubscribers);

    // --- storing an item --------------------------------------------------------------
    // The item's record stored as its kind and use flag ask, in a transaction of its own
    // (a savepoint inside the caller's); the item takes the stored record, its number and
    // brief properties. 0, or -1 after the report with the item unchanged.
    [[nodiscard]] int intSaveItemMarc(OrdItem &item);
    // The same inside the caller's transaction, which it never ends.
    [[nodiscard]] int intStoreItemMarc(OrdItem &item);
    // The order line written by the insert path (insert set) or the update path.
    [[nodiscard]] int intStoreOrdItem(OrdItem &item, bool insert);
    // One item stored whole: the subscription-number check, then in one transaction the
    // record (when storeMarc) and the order line. 0 stored (MarcChanged cleared); -1
    // reported, nothing of the item in the database and the item as it was.
    [[nodiscard]] int intStoreOneItem(OrdItem &item, bool insert, bool storeMarc);

    // --- saving, new items, cancelling and rows taken out ------------------------------
    // A new item from the chosen worksheet template, shown in the worksheet; browsing only.
    bool NewItem() override;
    bool SaveItem() override;
    bool SaveAllItems(bool RefreshMode) override;
    // The new item dropped; pending changes of stored items are kept.
    void Cancel() override;
    // The item's row (and a group header left empty) taken out of the grid, with its
    // pending item, so that a later save cannot store a deleted item again; the database
    // is not touched.
    void DeleteItem(const QString &key) override;
    // The shown items stored: 0, or the status of the item that stopped the save (-2
    // refused by the check, -1 not stored and left pending). A new item's row is appended.
    [[nodiscard]] int intSaveItem();
    // Every pending changed item stored; one that fails stays pending and the others go on.
    // 0; -1 when one was not stored; -2 when the check refused one (the run stops there).
    [[nodiscard]] int intSaveAllItems(bool RefreshMode);
    // One item checked, its duplicate check run when still due, and stored with its record
    // in one transaction. 0 stored (four-part key, "EndFlag" "F"); -1 not stored ("Valid"
    // "U", the record and the line not in the database); -2 refused by the check.
    [[nodiscard]] int intSaveOrdItem(
        int row, OrdItem &item, int index, bool worksheetShown, bool isNew, bool showMessages);
    // The steps of intSaveOrdItem around the store: the check, the worksheet's edits and the
    // duplicate check, the properties of a saved item (-2 refused by the check, -1 the
    // worksheet not read, 0 ready; storeMarc whether its record goes with it); then the
    // item's properties after the store as stored tells.
    [[nodiscard]] int intPrepareOrdItem(OrdItem &item, bool worksheetShown, bool showMessages, bool &storeMarc);
    void subAfterOrdItemStore(OrdItem &item, bool stored, bool isNew);

    // --- checks against the database ---------------------------------------------------
    // The rows of the catalogue's order lines without subscribers drawn red with "U".
    QVariant CheckDataValid() override;
    // The duplicate check of a shown item (from 1) on the worksheet's record; true when the
    // user's choice was taken over.
    bool CheckRepeat(qint16 intIndex) override;
    // The first shown item linked to the record chosen in the title search.
    bool MarcFind() override;
    // The duplicate check of an item's own record: the dialog (unless save mode closes it)
    // and the choice taken over. 1 taken over, with the record's class number; 0 not.
    int intCheckItemRepeat(OrdItem &item, QString &classNo);
    // A chosen record read and put in the item, which becomes pending; setNumber also
    // makes it the item's "MarcNo". -1 after a reported failed read, the item unchanged.
    [[nodiscard]] int intTakeRecord(OrdItem &item, const QString &marcNo, bool fromCatalogue, bool setNumber);
    void subShowTakenRecord(OrdItem &item);

    // --- entries taken in from a subscription catalogue, review files, find, print ----
    // InsertAsordData: true when the entry's look-up ran, also when it found nothing.
    bool InsertAsordData(const QString &PublCode, const QString &OrdYear, const QString &AsordNo) override;
    // The entry (distributor, year-month, subscription number) with its record taken in as
    // a pending red item at the end of the grid under its six-part key. 0 also when no
    // entry is found; -1 after a reported failure of the query or of the record's read,
    // with nothing added.
    [[nodiscard]] int intInsertAsordData(
        const QString &publCode, const QString &ordYear, const QString &asordNo);
    // The entries of a review file taken in; those whose number the document already
    // shows are listed instead. The last item becomes the current one.
    void ImportReviewFile(const QString &FileName) override;
    // The pending items taken in from a catalogue written to a review file the user
    // names. 0 written; -1 cancelled or failed (reported).
    [[nodiscard]] int intSaveReviewFile();
    // The save dialog for the review file, asking before an existing file is replaced;
    // empty when cancelled.
    QString strAskReviewFileName();
    // FindSeek 1 from the top, 2 from the active cell, 3 from the bottom, else from where
    // the last search stopped; FindWay 1 forwards, 0 backwards.
    bool FindText(
        const QString &strText, qint32 FindSeek, int FindWay, bool WholeWord, bool CaseWord) override;
    // vData[column][row]: column 0 empty, row 0 the captions of the printable columns, then
    // one row per item, header rows left out.
    void InitPrintData(QVector<QStringList> &vData) override;

    // --- item grid helpers ------------------------------------------------------------
    void subInitGridCols(const RecArray<FieldDef> &fields);
    // The module's subscriber list, changed while the document is open, into its column
    // table and the subscriber pane's choices.
    void subTakeLocationList();
    int lngFindKeyRow(const QString &key) const;
    // The rows of several keys in one pass over the grid: entry i is the row of keys[i], 0
    // for a key no row holds (the first row of a key when several do).
    QVector<int> lngFindKeyRows(const QStringList &keys) const;
    int lngIndexToRow(int index) const;
    bool blnIsGroupRow(int row) const;
    int lngGroupRowAbove(int row) const;
    int lngAddGroupRow(const QString &text, int afterRow);
    void subSetGroupCaption(const GroupRow &group);
    bool blnIsGroupOpen(int headerRow) const;
    int intGroupsAbove(int row) const;
    void subAppendItemRow(const OrdItem &item);
    void subMarkRowChanged(int row, bool changed);
    bool blnRowSelected(int row) const;
    void subShowItemCount();
    void subSetPictureCell(int row, int col);
    bool blnHasChangedItems() const;
    void subArrangePanes();
    // Every row of a result appended; a row whose "Valid" reads "U" is drawn red.
    void subAppendDataRows(const DbResult &result);
    // Result row r (from 0) put below a grid row (0: at the end), and the same for a
    // block of result rows; neither colours a row.
    void subInsertDataRow(const DbResult &result, int r, int afterRow);
    void subInsertDataRows(const DbResult &result, const QVector<int> &rows, int afterRow);

protected:
    // The panes take their sizes once the window has its own.
    void showEvent(QShowEvent *e) override;
    // The questions about unsaved work: 1 keeps the document open, 0 lets it close.
    qint32 confirmClose() override;

private:
    bool m_blnShownOnce = false;
    void subInitDocument();
    void subClearGrid();
    void subFormatGroupColumn();
    void subSetRowColor(int row, const QColor &color);
    void subSetPicture(int row, int col, const QString &picture);
    void onCommandClick(const QString &key, const QString &group);
    void subConnectGridEvents();
    void subSetGridMode(int mode);
    bool m_blnSortAscending = false; // the last heading sort
    // Where a result's columns go: how many fit the grid, which are picture columns, and
    // which one is "Valid" (-1 none).
    struct DataRowLayout
    {
        int cols = 0;
        QVector<bool> pictures;
        int valid = -1;
        QPixmap newPic; // drawn once for every new subscription's row
    };
    DataRowLayout dataRowLayout(const DbResult &result) const;
    void subFillDataRow(const DbResult &result, int r, int row, const DataRowLayout &layout, bool markValid);
    void subInsertGroupedRows(const DbResult &result, int groupCol);

    QStackedWidget *m_views = nullptr;
};

// An item's key taken in from a catalogue: the document's distributor and year batch, the
// entry's "number|record number", its distributor and year-month, joined by "|".
QString strAsordItemKey(const QString &docPublCode, const QString &docOrdYear, const QString &noAndMarc,
    const QString &entryPublCode, const QString &entryYearMonth);

// Whether a cell's text matches the text searched for: with wholeWord the two are equal,
// else the cell contains it; letter case counts only with matchCase.
bool blnMatchText(const QString &cellText, const QString &findText, bool wholeWord, bool matchCase);

// A colour of a column table: an RGB value written 0x00BBGGRR, or a system colour
// (0x80000000 + index: 15 the button face, 24 the tool-tip background).
QColor ordColumnColor(qint32 value);

// The key of a stored order line from an item's values: supplier, year batch, the order
// number upper-cased and the record number, joined by "|".
QString strStoredOrdKey(const OrdItem &item);
// Fund lines with no amount get copies × the item's yearly price ("TotalPrice").
void subFillZeroFundAmounts(OrdItem &item);
// One duplicate key per configured strategy from the record: every value of the fields of
// the strategy's index group, separated by the character 31.
QStringList strDupKeysOf(const MarcRecord &rec);
