// The issue window: the opening and the save.
#include "checkin/frmNewDetail.h"

#include "checkin/frmNewCheck.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

const QString kCaption = QStringLiteral("签收信息");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kIssueGoneText = QStringLiteral("该期已不存在，不能保存。");

// Cuts the text to its first ten characters, so "2024-03-05 10:20:00" gives 5 March 2024. Empty or
// malformed text gives the fallback date.
QDate dateOf(const QString &text, const QDate &otherwise)
{
    const QDate d = QDate::fromString(text.trimmed().left(10), kDateFormat);
    return d.isValid() ? d : otherwise;
}

// An empty cell or one that holds no whole number counts as 0, meaning no copies for that place.
int cellNumber(const SpdGrid *g, int col, int row)
{
    bool ok = false;
    const int n = g->text(col, row).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// --- opening ---------------------------------------------------------------------------

void frmNewDetail::clearKept()
{
    m_varDistInfo = {};
    m_varItemInfo = {};
    m_varOnShelf = {};
    m_varPeriInfo = {};
    m_varPositions = {};
    m_sheet = {};
    m_strPeriYear.clear();
    m_strPeriVol.clear();
    m_strPeriIssue.clear();
    m_varReaderInfo.clear();
    m_urlPage.clear();
    m_strNewDate.clear();
    // For an existing issue the caller has set this number as the key to load, so only the other
    // kinds of opening may drop it.
    if (m_intType != 2)
        m_strPeriId.clear();
    for (QLineEdit *e : { txtVolume, txtIssue, txtIssueTotal, txtSubPeriQty, txtChkOldQty, txtPublYear,
             txtRemark, txtIssueTitle })
        e->clear();
    cmbCarrierCode->clear();
    cmbAttachment->clear();
    cmbPeriNo->clear();
    cmbPeriType->clear();
    chkFinishFlag->setChecked(false);
    // Raised while ranges and boxes are reset, because setRange can force the spin box's value
    // into the new range and so emit valueChanged. A range of 0 to 0 allows no count until
    // showCounts sets the real limits.
    m_blnSpreading = true;
    udChkNewQty->setRange(0, 0);
    udUnChkNewQty->setRange(0, 0);
    txtChkNewQty->clear();
    txtUnChkNewQty->clear();
    m_blnSpreading = false;
    // Covers the sheets with rows, 1 to 3; the contents sheet shows a panel instead, which is
    // hidden below.
    for (int s = kCopiesSheet; s <= kReadersSheet; ++s) {
        spdItemInfo->setSheet(s);
        spdItemInfo->setMaxRows(0);
    }
    spdItemInfo->setSheet(kCopiesSheet);
    spdItemInfo->setActiveSheet(kCopiesSheet);
    wbCcc->hide();
    lblCccUrl->clear();
    cmdModifyDate->setEnabled(true);
    cmdAslack->setEnabled(false);
    cmdFirstRead->setEnabled(false);
}

// Everything is reset first so that a window opened again shows nothing of the issue before. Each
// failing step reports and returns, which leaves the later parts in their cleared state; the
// counts come last as they need the copies sheet.
void frmNewDetail::Form_Load()
{
    clearKept();
    const bool existing = m_intType == 2;
    lblPeriType->setVisible(!existing);
    cmbPeriType->setVisible(!existing);
    chkFinishFlag->setVisible(existing);
    if (!loadLists() || !loadCopies())
        return;
    // LIB_GetEnv(1) supplies the working date; the computer's own date steps in only when that
    // text is no valid date.
    const QDate today = dateOf(LIB_GetEnv(1).toString(), QDate::currentDate());
    if (!existing) {
        dtpExpectDate->setDate(today);
        dtpAslackDate->setDate(today);
        txtPublYear->setText(LIB_GetEnv(7).toString());
        cmbPeriType->addItems(strIssueKindNames());
        cmbPeriType->setCurrentIndex(0);
    } else {
        if (intLoadIssueRow(m_strPeriId, m_varPeriInfo) != 0) {
            m_varPeriInfo = {};
            LIB_ShowError();
            return;
        }
        showIssueRow();
    }
    showCounts();
}

// Must run before showIssueRow, which picks the carrier and the position by their index in these
// lists.
bool frmNewDetail::loadLists()
{
    for (int r = 0; r < g_varCarrier.rowCount; ++r)
        cmbCarrierCode->addItem(g_varCarrier.text(1, r));
    cmbCarrierCode->setCurrentIndex(m_intType == 1 ? intFindInArray(g_varCarrier, m_strCarrierCode) : -1);
    DbResult attachments;
    if (intLoadAttachmentList(attachments) != 0) {
        LIB_ShowError();
        return false;
    }
    for (int r = 0; r < attachments.rowCount; ++r)
        cmbAttachment->addItem(attachments.text(0, r));
    // Filling an empty combo box makes its first entry current; this and the cleared text keep a
    // new issue from starting with an attachment nobody chose.
    cmbAttachment->setCurrentIndex(-1);
    cmbAttachment->setEditText(QString());
    if (intLoadPositionList({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, m_varPositions) != 0) {
        m_varPositions = {};
        LIB_ShowError();
        return false;
    }
    for (int r = 0; r < m_varPositions.rowCount; ++r)
        cmbPeriNo->addItem(strPositionEntry(m_varPositions, r));
    // A new issue gets one more position at the end, already chosen. With 3 stored positions the
    // entry "4" is added at index 3, and udtSaveInput reports 4 positions with the 4th chosen.
    if (m_intType == 1) {
        cmbPeriNo->addItem(QString::number(cmbPeriNo->count() + 1));
        cmbPeriNo->setCurrentIndex(cmbPeriNo->count() - 1);
    }
    return true;
}

// The distribution places are read for both kinds of issue, the copy groups only for an existing
// one. udtCopySheet merges them into m_sheet, from which the grid and the counts are then filled.
bool frmNewDetail::loadCopies()
{
    if (intLoadDistPlaces({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, m_strLocaCode, m_varDistInfo)
        != 0) {
        m_varDistInfo = {};
        LIB_ShowError();
        return false;
    }
    if (m_intType == 2 && intLoadCopyGroups(m_strPeriId, m_strLocaCode, m_varItemInfo, m_varOnShelf) != 0) {
        m_varItemInfo = {};
        m_varOnShelf = {};
        LIB_ShowError();
        return false;
    }
    m_sheet = udtCopySheet(m_varDistInfo, m_varItemInfo, m_varOnShelf);
    fillCopiesSheet();
    return true;
}

void frmNewDetail::fillCopiesSheet()
{
    SpdRedrawGuard noDraw(*spdItemInfo);
    spdItemInfo->setSheet(kCopiesSheet);
    // Going through 0 rows drops the old cells together with their texts, formats and locks.
    spdItemInfo->setMaxRows(0);
    spdItemInfo->setMaxRows(int(m_sheet.Rows.size()));
    // One format serves both count columns: only its maximum changes before each setCellFormat, so
    // a place with a limit of 5 takes 0 to 5.
    SpdCellFormat number;
    number.type = SpdCellType::Number;
    number.decimals = 0;
    number.minimum = 0;
    number.keysChecked = false;
    for (int i = 0; i < m_sheet.Rows.size(); ++i) {
        const CopyPlaceRow &p = m_sheet.Rows[i];
        // Grid row 1 shows Rows[0]. udtSaveInput pairs them in the same way, so the grid must keep
        // this order.
        const int r = i + 1;
        spdItemInfo->setText(kCpName, r, p.Name);
        spdItemInfo->setText(kCpQuota, r, p.DistQty);
        spdItemInfo->setText(kCpCheckedIn, r, QString::number(p.CheckedIn));
        number.maximum = p.CheckInLimit;
        spdItemInfo->setCellFormat(kCpCheckIn, r, number);
        number.maximum = p.UndoLimit;
        spdItemInfo->setCellFormat(kCpUndo, r, number);
        spdItemInfo->setText(kCpStates, r, p.States);
        spdItemInfo->setText(kCpDates, r, p.Dates);
        spdItemInfo->setText(kCpWorkers, r, p.Workers);
        spdItemInfo->setText(kCpPlace, r, p.PlaceCode);
        for (const int c : { kCpName, kCpQuota, kCpCheckedIn, kCpStates, kCpDates, kCpWorkers, kCpPlace })
            spdItemInfo->setLocked(c, r, true);
        // A place marked Extra takes no new copies; its take-back cell is not locked here.
        spdItemInfo->setLocked(kCpCheckIn, r, p.Extra);
    }
}

void frmNewDetail::showIssueRow()
{
    const DbResult &row = m_varPeriInfo;
    // The fields are filled only from exactly one row, the same test blnIssueStored makes. If no
    // row is found the window opens with cleared fields, and the save is then refused.
    if (row.rowCount == 1) {
        txtVolume->setText(row.text(kPeriVol, 0));
        txtIssue->setText(row.text(kPeriIssue, 0));
        txtIssueTotal->setText(row.text(kPeriTotal, 0));
        cmbCarrierCode->setCurrentIndex(intFindInArray(g_varCarrier, row.text(kPeriCarrier, 0)));
        const QDate today = dateOf(LIB_GetEnv(1).toString(), QDate::currentDate());
        dtpExpectDate->setDate(dateOf(row.text(kPeriExpect, 0), today));
        dtpAslackDate->setDate(dateOf(row.text(kPeriAslack, 0), today));
        txtPublYear->setText(row.text(kPeriPublYear, 0));
        txtRemark->setText(row.text(kPeriRemark, 0));
        cmbAttachment->setEditText(row.text(kPeriAttachment, 0));
        txtIssueTitle->setText(row.text(kPeriIssueTitle, 0));
        cmbPeriNo->setCurrentIndex(intFindInArray(m_varPositions, row.text(kPeriNo, 0)));
        chkFinishFlag->setChecked(row.text(kPeriFinish, 0).trimmed().toInt() == 1);
    }
    if (row.rowCount > 0) {
        m_strPeriYear = row.text(kPeriPublYear, 0);
        m_strPeriVol = row.text(kPeriVol, 0);
        m_strPeriIssue = row.text(kPeriIssue, 0);
    }
}

void frmNewDetail::showCounts()
{
    txtSubPeriQty->setText(QString::number(m_sheet.Subscribed));
    txtChkOldQty->setText(QString::number(m_sheet.CheckedIn));
    m_blnSpreading = true;
    // Missing() can fall below zero when more copies are in than subscribed; the limit is then 0,
    // so the range stays valid.
    udChkNewQty->setRange(0, std::max(0, m_sheet.Missing()));
    udUnChkNewQty->setRange(0, m_sheet.Undoable);
    m_blnSpreading = false;
}

// The window is shown even when Form_Load stopped early, after its error has been reported.
int frmNewDetail::intShowModal()
{
    Form_Load();
    return exec();
}

// --- save ------------------------------------------------------------------------------

IssueSave frmNewDetail::udtSaveInput()
{
    IssueSave s;
    s.NewIssue = m_intType == 1;
    s.Line = { m_strPublcode, m_strPeriOrdYear, m_strAsordNo };
    s.Location = m_strLocaCode;
    s.PeriId = s.NewIssue ? QString() : m_strPeriId;
    s.MarcRecNo = m_strMarcRecNo;
    IssueFields &f = s.Fields;
    f.Vol = txtVolume->text();
    f.Issue = txtIssue->text();
    f.Total = txtIssueTotal->text();
    // Column 1 of the carrier table is shown in the list and column 0 is saved; with nothing
    // chosen the carrier is empty.
    const int carrier = cmbCarrierCode->currentIndex();
    f.Carrier = carrier >= 0 ? g_varCarrier.text(0, carrier) : QString();
    f.ExpectDate = dtpExpectDate->date().toString(kDateFormat);
    f.AslackDate = dtpAslackDate->date().toString(kDateFormat);
    f.PublYear = txtPublYear->text();
    f.Remark = txtRemark->text();
    f.Attachment = cmbAttachment->currentText();
    f.IssueTitle = txtIssueTitle->text();
    // The kinds are listed for a new issue only. For an existing one the box is empty, its index
    // is -1, and "0" is sent.
    f.PeriType = QString::number(std::max(0, cmbPeriType->currentIndex()));
    f.FinishFlag = chkFinishFlag->isChecked();
    s.Positions = cmbPeriNo->count();
    // Positions count from 1, so no choice (-1) becomes 0, which cmdOk_Click turns away.
    s.ChosenPosition = cmbPeriNo->currentIndex() + 1;
    SpdGrid *g = spdItemInfo;
    g->setSheet(kCopiesSheet);
    for (int i = 0; i < m_sheet.Rows.size(); ++i) {
        const int r = i + 1;
        s.Places << PlaceCount { g->text(kCpPlace, r), m_sheet.Rows[i].Extra, cellNumber(g, kCpCheckIn, r),
            cellNumber(g, kCpUndo, r) };
    }
    return s;
}

// Every check that fails returns with the window still open and the input kept; only a finished
// save reaches accept().
void frmNewDetail::cmdOk_Click()
{
    // Ends an open cell edit first, so that a count still being typed is in the grid when
    // udtSaveInput reads it.
    spdItemInfo->endEdit();
    const IssueSave s = udtSaveInput();
    const QString refusal = strIssueSaveRefusal(s.Fields);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    if (s.ChosenPosition < 1 || s.ChosenPosition > s.Positions) {
        warn(QStringLiteral("请选择排列顺序。"));
        return;
    }
    if (!s.NewIssue && !blnIssueStored()) {
        warn(kIssueGoneText);
        return;
    }
    IssueSaved saved;
    const int status = intSaveIssue(s, saved);
    // Tested ahead of the general failure because it has its own message: the row was there at
    // loading but not at the save.
    if (status == kIssueGone) {
        warn(kIssueGoneText);
        return;
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    // For a new issue this is the first time the number is known.
    m_strPeriId = saved.PeriId;
    const QString shortfall = strCheckInShortfall(saved);
    if (!shortfall.isEmpty())
        inform(shortfall);
    markIssueInCheckIn();
    accept();
}

// The repeated click comes first since it renews the owner's issue list; m_varChkInfo is searched
// only after that. A new issue is not marked.
void frmNewDetail::markIssueInCheckIn()
{
    if (!m_owner)
        return;
    SpdGrid *subs = m_owner->spdSubInfo;
    m_owner->spdSubInfo_Click(subs->activeCol(), subs->activeRow());
    if (m_intType != 2)
        return;
    // by its number: a position move may have put the issue into another cell
    const DbResult &issues = m_owner->m_varChkInfo;
    for (int i = 0; i < issues.rowCount; ++i)
        if (issues.text(kIssPeriId, i) == m_strPeriId)
            m_owner->markIssue(i);
}

void frmNewDetail::cmdCancel_Click()
{
    reject();
}

void frmNewDetail::warn(const QString &text) const
{
    platform::showMessageBox(platform::MsgIcon::Warning, text, kCaption);
}

void frmNewDetail::inform(const QString &text) const
{
    platform::showMessageBox(platform::MsgIcon::Information, text, kCaption);
}
