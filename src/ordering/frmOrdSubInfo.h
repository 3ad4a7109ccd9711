#pragma once
// The subscriber pane of an order document: the subscriber lines of the items shown in the
// header pane, a list of them (one row per subscriber and one per further place) and a
// detail view of one subscriber with its fund lines and distribution places. It edits
// copies of the items it is handed and raises Changed after each edit; the document takes
// the lines back.

#include "foundation/OrderRecords.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class DockFrame;
class QStackedWidget;
class SpdGrid;
class frmOrdInfo;

class frmOrdSubInfo : public QWidget
{
    Q_OBJECT
public:
    // The detail grid: values in column 3, one row each.
    static constexpr int kValueCol = 3;
    static constexpr int kRowLocation = 2, kRowChkFlag = 4, kRowCount = 6, kRowRegion = 8, kRowRemark = 10;
    // The fund grid's columns.
    static constexpr int kFundName = 1, kFundQty = 2, kFundAmount = 3, kFundRemark = 4, kFundDel = 5,
                         kFundCode = 6;
    // The place grid's columns.
    static constexpr int kDistName = 1, kDistQty = 2, kDistLabel = 3, kDistDel = 4, kDistCode = 5;
    // The most copies a fund line or a place takes (the order tables count them in 16 bits).
    static constexpr int kMaxCopies = 32767;
    // The list grid: the fold picture, the "SubInfo" columns, then the line's key.
    static constexpr int kListPicCol = 1;
    // The two views.
    static constexpr int kViewList = 0, kViewEdit = 2;

    explicit frmOrdSubInfo(QWidget *parent = nullptr);
    ~frmOrdSubInfo() override;

    DockFrame *dsMain = nullptr;
    QStackedWidget *m_views = nullptr;
    QWidget *pbList = nullptr;
    QWidget *pbEdit = nullptr;
    SpdGrid *spdSubOrdLst = nullptr;
    SpdGrid *spdSubInfo = nullptr;
    SpdGrid *spdFundSrc = nullptr;
    SpdGrid *spdDistLoca = nullptr;

    // --- what the document calls ------------------------------------------------------
    // Follows the price changes of this header pane and reads its yearly price.
    void SetOrdInfoForm(frmOrdInfo *info);
    frmOrdInfo *OrdInfoForm() const { return m_frmInfo; }
    bool QueryClose() const { return false; }
    void SetLocked(bool locked);
    bool Locked() const { return m_blnLocked; }
    // Forgets the items and lines, empties the grids and locks the editors.
    void DataReset();
    // A new yearly price: every fund amount becomes price × its copies.
    void m_frmInfo_PriceChanged(double price);
    // Takes the "SubInfo" entries of a document's column table; an empty table changes nothing.
    void subSetFieldDefs(const RecArray<FieldDef> &fields);
    void SetFieldDefs(const RecArray<FieldDef> &fields) { subSetFieldDefs(fields); }
    // The same table with new subscriber choices: the line shown is shown again with them.
    void subTakeLocationChoices(const RecArray<FieldDef> &fields);
    // Shows copies of these items: the lines of one in-use item, none for several.
    void subLoadItems(const RecArray<OrdItem> &items);
    void ShowSubItems(const RecArray<OrdItem> &items, int) { subLoadItems(items); }
    // Each in-use entry of items gets the subscriber lines of the copy at the same index.
    void subCopySubLinesTo(RecArray<OrdItem> &items) const;
    // Each in-use entry of items gets the subscriber lines of the copy of the same key.
    void CopySubLines(RecArray<OrdItem> &items) const;

    const RecArray<FieldDef> &fieldDefs() const { return m_udtFields; }
    const RecArray<OrdItem> &shownItems() const { return m_udtItems; }
    const RecArray<SubOrdLine> &subLines() const { return m_udtSubLines; }
    int currentSub() const { return m_iCurSub; }
    int viewMode() const { return m_lngViewMode; }
    int itemCount() const { return m_lngItemCount; }
    // The list index picked in each row of the fund and place grids (0-based vectors, row r at r - 1).
    const QVector<int> &fundSel() const { return m_iFundSel; }
    const QVector<int> &distSel() const { return m_iDistSel; }
    // The fund-source codes behind the entries of the fund list.
    const QStringList &fundCodes() const { return m_strFundCodes; }

    // --- commands ---------------------------------------------------------------------
    void subAddSubLine();
    void subDeleteSubLine();
    void subClearSubLines();
    void subRefreshCommands();
    // True when the line is complete; otherwise shows what is missing and answers False.
    bool blnCheckSubLine(const SubOrdLine &line) const;

signals:
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // set-up and layout
    void subInitGrids();
    void subLayOut();
    void onCommand(const QString &key);
    // showing
    void subClearEditors();
    // The editors locked or opened; with tools, the pane's add and delete tools as well.
    void subApplyLock(bool locked, bool tools = true);
    void subShowCurrent();
    void subShowCurrentLoading();
    void subShowDetail(const SubOrdLine &line);
    void subShowListRows(const SubOrdLine &line);
    void subRebuildList();
    int lngSubscriberRow(int position) const;
    int lngCurSlot() const;
    int lngPositionOfSlot(int slot) const;
    int lngInUseCount() const;
    void onListClicked(int col, int row);
    void onListDblClicked(int col, int row);
    void subSwitchView();
    // subscriber lines
    bool blnPrepareNewLine();
    void onInfoPicked(int col, int row);
    void onLocationPicked();
    void onChkFlagClicked();
    void onInfoTextChanged(int col, int row);
    // One edit made on the current line and on the same line of every item copy.
    void subEditCurrent(const std::function<void(SubOrdLine &)> &edit);
    // fund lines
    void subLoadFundSources(const QString &location);
    void subShowFundLines(const SubOrdLine &line);
    void onFundPicked(int col, int row);
    bool blnAddFundLine(int row);
    void onFundButton(int col, int row);
    void subDeleteFundRow(int row);
    void onFundTextChanged(int col, int row);
    int intSumFundCopies();
    // The copies of a fund or place row as its line takes them while the cell is typed: the
    // typed number when the cell takes it, else what the cell had before the edit.
    static QString strTypedCopies(const SpdGrid *grid, int col, int row);
    // A copies cell's edit refused when it ended: the cell has its old number back, the line
    // takes it again, and the worker is told why, with the subscriber's name.
    void subRefuseCopies(SpdGrid *grid, int col, int row, const QString &typed);
    void subSetFundRows(int rows);
    // A delete button in every row but the last, which is the empty row for adding; the
    // code column read-only.
    static void subSetRowsWithButtons(SpdGrid *grid, int rows, int buttonCol, int codeCol);
    // distribution places
    void subShowDistLines(const SubOrdLine &line);
    void onDistPicked(int col, int row);
    bool blnAddDistLine(int row);
    void onDistButton(int col, int row);
    void onDistTextChanged(int col, int row);
    QString strDistCode(int index) const;
    int lngDistIndexOf(const QString &code) const;
    void subSetDistRows(int rows);
    void subEnableDistGrid();

    frmOrdInfo *m_frmInfo = nullptr;
    qint32 m_lngViewMode = kViewList;
    RecArray<FieldDef> m_udtFields;
    int m_iCurSub = 0;
    RecArray<SubOrdLine> m_udtSubLines;
    RecArray<OrdItem> m_udtItems;
    OrdItem m_udtItem;
    qint32 m_lngItemCount = 0;
    SubOrdLine m_udtNewLine;
    bool m_blnLocked = false;
    QVector<int> m_iDistSel;
    QVector<int> m_iFundSel;
    QString m_strRegion;
    bool m_blnLoading = false;
    double m_dblPrice = -1;
    QStringList m_strFundCodes;
    int m_lngListKeyCol = 10;
};
