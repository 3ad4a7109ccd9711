#pragma once
// The check-in window: the title search with its options, the titles found, the order item
// and subscribers of the picked title, the expected issues of the picked subscriber as cards
// or as a list, the title's holdings, and the title's record in the worksheet.

#include "checkin/CheckInData.h"
#include "marc/MarcRecord.h"

#include <QWidget>

class DockCommand;
class DockFrame;
class MarcWorksheet;
class QLabel;
class QSplitter;
class QStackedWidget;
class SpdGrid;
class frmNewFindText;
class frmNewDetail;
class frmNewSearch;

// Sheets of the issue grid.
enum ChkSheet { kCardSheet = 1, kListSheet = 2, kHoldingsSheet = 3 };

class frmNewCheck : public QWidget
{
public:
    explicit frmNewCheck(QWidget *parent = nullptr);
    ~frmNewCheck() override;

    // Loading: the search ways and options, the grids, the stored layout. Always 0: a search
    // options pane that could not be filled is reported and the window opens without it.
    int intLoad();

    DockFrame *dsMain = nullptr;
    DockFrame *dsSubInfo = nullptr;
    DockFrame *dsChkInfo = nullptr;
    frmNewSearch *m_frmSearch = nullptr;
    SpdGrid *spdMarcInfo = nullptr;
    SpdGrid *spdOrdInfo = nullptr;
    SpdGrid *spdSubInfo = nullptr;
    SpdGrid *spdChkInfo = nullptr;
    MarcWorksheet *vsfBM = nullptr;
    QLabel *lblOrdInfo = nullptr;
    QLabel *lblSubInfo = nullptr;
    QLabel *lblChkInfo = nullptr;

    QString m_strMarcRecNo;
    // the order line of the picked title; empty when none
    QString m_strCurPublCode, m_strCurOrdYear, m_strCurAsordNo;
    QString m_strCurLocaCode;
    bool m_blnLocaRight = false;
    QString m_strCurPeriId;
    DbResult m_varMarcInfo;
    DbResult m_varOrdInfo; // the order item of the line
    DbResult m_varSubInfo; // subscribers with places, a row per place
    DbResult m_varSubNoDist; // subscribers without places
    DbResult m_varSubChkCfg; // finish_flag of the picked subscriber's settings row
    DbResult m_varChkInfo; // the line's expected issues (ChkIssueCol), arrival codes filled in
    DbResult m_varItemCount; // copy rows per issue at the picked subscriber
    bool m_blnClaimsOn = true;
    int m_intMarcEditMode = 0;
    int m_intSplitW = 7500;
    int m_intSplitH = 5565;

    ChkLineKey udtCurLine() const { return { m_strCurPublCode, m_strCurOrdYear, m_strCurAsordNo }; }

    // The row of the first title after iBegin (iDirection 1) or before it (any other value)
    // with a cell that holds sValue (that equals it, with blnWhole), over all its columns;
    // with blnCaption letter case must match, without it case is ignored; -1 when none.
    int intFindText(const QString &sValue, int iDirection, bool blnWhole, bool blnCaption, int iBegin) const;
    // The find dialog, made on first use; it stays loaded with the window.
    frmNewFindText *m_frmFindText = nullptr;

    // The title search with the pane's choices (see CheckInData.h).
    void subSearch(const ChkSearchArgs &args);
    // A pick of the title on row `row` of the title grid.
    void spdMarcInfo_Click(int col, int row);
    // A pick of the subscriber on row `row` of the subscriber grid.
    void spdSubInfo_Click(int col, int row);
    // The card columns of the card sheet at its present width.
    int intCardColumns() const;
    // Title mode (title grid) or MARC mode (the record).
    bool marcMode() const;
    // The library record numbered strMarcRecNo into the worksheet.
    void subRefreshMarcDisplay(const QString &strMarcRecNo);
    // The worksheet's record and the order pane's values saved in one transaction; nothing
    // while no title is listed.
    void subSaveMarcOrder();
    // The order pane's values as the save writes them.
    ChkOrderEdit udtOrderEdit() const;
    // The simple-view switch's state.
    bool blnSimpleOn() const { return m_blnSimple; }
    // The grid row (from 1) of a subscriber's first place row; 0 when it has none.
    int intSubscriberRow(const QString &location) const;
    // The issue window on a new issue (type 1) or the issue in the issue grid's cell (2).
    void subOpenIssueWindow(int type, int col, int row);
    // The issue at index of the line's issues picked on both sheets.
    void markIssue(int index);
    frmNewDetail *m_frmDetail = nullptr;

    // --- check-in and the issue list's upkeep (CheckInCommands.cpp, IssueListCommands.cpp) ---
    // The issues picked on the active sheet, from 0 in list order: on the card sheet the cells
    // selected or painted in the selection colour before the end of the list, on the list
    // sheet the marked rows; none on the holdings sheet.
    QList<int> lstPickedIssues() const;
    // Mode 1 checks in every missing copy of the picked issues at each place of the current
    // subscriber, mode 2 takes out their copies still on the shelf; the list is refreshed and
    // the same issues picked again.
    void subCheckAllItems(int mode);
    // The picked issues that hold no copy deleted, after the question.
    void subDeleteVol();
    // The issues from the first to the last picked one merged into one, after the question.
    void subCombineVol();
    // The issue under the active card or the first marked row moved one place up (mode 1) or
    // down (mode 2), and picked at its new place.
    void subMoveVol(int mode);
    // Every issue of the order line deleted, after the question.
    void subDeleteAllVol();
    // The current subscriber deleted, after the question, unless it holds copies.
    void subDeleteSubscriber();
    // The batch dialog shown modally for the current order line and subscriber.
    void cmdNewBatch_Click();
    // The order year's issues generated as one volume from the current subscriber's stored
    // parameters, after the question; refused while the line has issues.
    void subAutoCreateVol();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildFrame();
    void buildGrids();
    void subFillIdxOption();
    void subSaveLayout();
    // The splitters at m_intSplitW and m_intSplitH.
    void subPlaceSplitters();
    void onMainCommand(DockCommand *c);
    void onSubCommand(DockCommand *c);
    void onChkCommand(DockCommand *c);
    void cmdSearch_Click();
    void setMarcMode(bool on);
    // The subscriber right, tested by every guarded command: false after the refusal.
    bool blnLocaRightOrRefuse();
    void setCurrentLocation(const QString &location);
    void setCurrentLine(const ChkLineKey &line, const ChkLineInfo &info);
    void setCurrentIssues(const ChkIssues &issues);
    void clearLinePanes();
    void fillOrderPane();
    void fillSubscriberPane();
    void clearIssueGrid();
    void fillIssueSheets();
    // The copies the current subscriber takes of each issue.
    int intIssueCopies() const;
    // Issue i's card (the card sheet current, cols cards a row) from its count of copies in,
    // its arrival code kept in m_varChkInfo; its list row (the list sheet current) from that code.
    void showIssueCard(int i, int cols, int copies);
    void showIssueListRow(int i, int copies);
    void onIssueClick(int col, int row);
    void onIssueSheetChanged(int oldSheet, int newSheet);
    void loadHoldings();
    // The record numbered recNo shown in the view the switch holds, read-only when reviewed.
    void subShowTitleRecord(const QString &recNo);
    void cmdSimpMarc_Click();
    // The duplicate search for the worksheet's record; a record taken there becomes the title's.
    void subSameMarcCommand();
    bool blnWorksheetActs() const;
    void message(const QString &text) const;
    void notBuiltYet() const;
    // The commands of the issue tool bar built in CheckInCommands.cpp; false for another key.
    bool blnRunIssueCommand(const QString &key);
    // The issue list brought up to date with the counts of copies in after a command that
    // changed them, the given issues picked again (from 0) and the active sheet's first
    // visible row kept.
    void subRefreshIssuesPicking(const QList<int> &picked, int topRow);

    QSplitter *m_splitW = nullptr;
    QSplitter *m_splitH = nullptr;
    QStackedWidget *m_titleViews = nullptr;
    QString m_today;
    bool m_blnShownOnce = false;
    bool m_blnSimple = false;
};

// Makes the window available to the command dispatcher.
void LIB_RegisterCheckInWindow();
