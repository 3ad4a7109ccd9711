#pragma once
// The issue window "签收信息": one issue of one subscriber of an order line, new or existing.
// Its fields, the copies per distribution place with the counts to check in and to take
// back, the issue save, the check-in date of a place, the claims of the issue and the
// title's priority readers with their notices, and the address of the outside contents
// page. The check-in window sets the public fields and shows it modally.

#include "checkin/IssueDetailData.h"

#include <QDialog>
#include <QUrl>

class frmNewCheck;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SpdGrid;

// Sheets of the issue window's grid.
enum DetailSheet { kCopiesSheet = 1, kClaimsSheet = 2, kReadersSheet = 3, kContentsSheet = 4 };

// Columns of the copies sheet.
enum CopiesCol {
    kCpName = 1,
    kCpQuota = 2,
    kCpCheckedIn = 3,
    kCpCheckIn = 4,
    kCpUndo = 5,
    kCpStates = 6,
    kCpDates = 7,
    kCpWorkers = 8,
    kCpPlace = 9,
};

class frmNewDetail : public QDialog
{
public:
    explicit frmNewDetail(frmNewCheck *owner = nullptr, QWidget *parent = nullptr);

    // Set by the caller before the opening.
    int m_intType = 1; // 1 new issue, 2 existing issue
    int m_intRow = 0;
    int m_intCol = 0;
    QString m_strPublcode, m_strPeriOrdYear, m_strAsordNo, m_strLocaCode;
    QString m_strPeriId; // existing issue; the save fills it for a new one
    QString m_strCarrierCode; // new issue
    QString m_strTitle, m_strIssn, m_strMarcRecNo;
    // Handed back by the check-in date dialog; empty when it was cancelled.
    QString m_strNewDate;

    // Controls.
    QFrame *fraBack = nullptr;
    QLineEdit *txtVolume = nullptr, *txtIssue = nullptr, *txtIssueTotal = nullptr;
    QComboBox *cmbCarrierCode = nullptr;
    QLineEdit *txtSubPeriQty = nullptr, *txtChkOldQty = nullptr;
    QLineEdit *txtChkNewQty = nullptr, *txtUnChkNewQty = nullptr;
    QSpinBox *udChkNewQty = nullptr, *udUnChkNewQty = nullptr;
    QDateEdit *dtpExpectDate = nullptr, *dtpAslackDate = nullptr;
    QLineEdit *txtPublYear = nullptr, *txtRemark = nullptr;
    QComboBox *cmbAttachment = nullptr;
    QLineEdit *txtIssueTitle = nullptr;
    QComboBox *cmbPeriNo = nullptr, *cmbPeriType = nullptr;
    QLabel *lblPeriType = nullptr;
    QCheckBox *chkFinishFlag = nullptr;
    SpdGrid *spdItemInfo = nullptr;
    QFrame *wbCcc = nullptr; // the contents page's address, in front of the grid on sheet 4
    QLabel *lblCccUrl = nullptr;
    QPushButton *cmdModifyDate = nullptr, *cmdAslack = nullptr, *cmdFirstRead = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // The opening: everything an earlier opening kept is cleared, then the lists, the
    // copies sheet, the fields and the counts are read for this issue.
    void Form_Load();
    // Form_Load, then the window shown modally; the dialog's result.
    int intShowModal();

    void spdItemInfo_SheetChanged(int oldSheet, int newSheet);
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAslack_Click();
    void cmdFirstRead_Click();
    void cmdModifyDate_Click();
    void txtChkNewQty_Change();
    void txtUnChkNewQty_Change();

    // What the opening kept, for the commands and the tests.
    const CopySheet &copySheet() const { return m_sheet; }
    const DbResult &periInfo() const { return m_varPeriInfo; }
    const QList<IssueReader> &readers() const { return m_varReaderInfo; }
    const QUrl &contentsPage() const { return m_urlPage; }
    // The issue has a stored row: an existing issue whose row was found.
    bool blnIssueStored() const { return m_intType == 2 && m_varPeriInfo.rowCount == 1; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildFields();
    void buildGrid();
    void buildButtons();
    void clearKept();
    bool loadLists();
    bool loadCopies();
    void fillCopiesSheet();
    void showIssueRow();
    void showCounts();
    void spreadTotal(QLineEdit *box, QSpinBox *ud, int col);
    // When a total box's edit ends: a text that is no count of copies is refused, the box
    // showing again the total it had when the worker came to it, and the worker is told why.
    void checkTotalTyped(QLineEdit *box, const QString &caption);
    // A count refused by its cell of the copies sheet, answered.
    void refuseCellCount(int col, int row, const QString &typed);
    // The fields and the copies sheet as the save takes them.
    IssueSave udtSaveInput();
    void markIssueInCheckIn();
    void loadClaims();
    void loadReaders();
    void openContentsPage();
    void placeContentsPanel();
    void warn(const QString &text) const;
    void inform(const QString &text) const;

    frmNewCheck *m_owner = nullptr;
    DbResult m_varDistInfo;
    DbResult m_varItemInfo;
    DbResult m_varOnShelf;
    DbResult m_varPeriInfo;
    DbResult m_varPositions;
    CopySheet m_sheet;
    QString m_strPeriYear, m_strPeriVol, m_strPeriIssue;
    QList<IssueReader> m_varReaderInfo;
    QUrl m_urlPage;
    bool m_blnSpreading = false;
    QString m_strTotalBefore[2]; // each box's total as the worker came to it: to check in, to take back
};
