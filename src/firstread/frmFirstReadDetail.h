#pragma once
// The document "优先阅览明细" of the first-read frame: the titles of priority readers' lists
// that are on order (`spdResult`, a row per title, order line, subscriber and reader) and the
// received issues of the active title with the dates its reader was notified
// (`spdNotiDetail`). A click on an issue's "目次" cell opens its outside contents page in the
// desktop's browser.

#include "firstread/FirstReadData.h"

#include <QWidget>

#include <functional>

class SpdGrid;

// Columns of the titles grid; 11 to 14 are hidden.
enum FrTitleCol {
    kFrPublName = 1,
    kFrOrdYear,
    kFrAsordNo,
    kFrLocaName,
    kFrTitle,
    kFrIssn,
    kFrPublisher,
    kFrPubYear,
    kFrGetMode,
    kFrCarrier,
    kFrRecNo,
    kFrReader,
    kFrLocation,
    kFrPublCode, // the distributor's code, kept with the row
    kFrTitleCols = kFrPublCode,
};

// Columns of the issues grid; 8 and 9 are hidden.
enum FrIssueCol {
    kFiSend = 1,
    kFiVol,
    kFiIssue,
    kFiType,
    kFiNotified,
    kFiDates,
    kFiContents,
    kFiPeriId,
    kFiPublYear,
    kFiCols = kFiPublYear,
};

class frmFirstReadDetail : public QWidget
{
public:
    explicit frmFirstReadDetail(QWidget *parent = nullptr);

    SpdGrid *spdResult = nullptr;
    SpdGrid *spdNotiDetail = nullptr;

    // A title statement's result into the titles grid (FrTitleField columns), then the issues
    // of the first title. No rows: the titles grid empty, the issues grid as it was.
    void fillTitles(const DbResult &rows);
    void clearTitles();
    // The issues of the title in row intRow; a row that holds no title empties the grid.
    void subGetNotiDetail(int intRow);
    // The order line, subscriber and reader of a row of the titles grid.
    FrTitleKey udtTitleKey(int row) const;
    // The row whose issues are listed; 0 when none.
    int intListedRow() const { return m_intListedRow; }
    // Run after every listing of issues (the frame's filter).
    std::function<void()> afterListing;

private:
    void onIssueClick(int col, int row);
    int m_intListedRow = 0;
};
