// The edit area of the receipts view: a new receipt of the chosen subscriber, a listed
// receipt loaded for a change, and the save and delete of the receipt the area shows.

#include "funds/frmOptLocaAcctIn.h"

#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/Money.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Gives the same text form as the date in ReceiptKey; in Qt a capital MM is the month, while mm
// would be minutes.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kInUse = QStringLiteral("0");

} // namespace

void frmOptLocaAcctIn::subClearEditArea()
{
    for (QLineEdit *box : txtLocaAcctIn)
        box->clear();
    // Index -1 means no fund source is chosen, and cmdSave_Click refuses to save in that state.
    cboFundSrc->setCurrentIndex(-1);
    dtpArriDate->setDate(m_today());
}

bool frmOptLocaAcctIn::blnFillFundSrc(const QString &location, bool inUseOnly)
{
    if (intLoadAcctFundSrc(location, inUseOnly, m_varFundSrc) != 0) {
        LIB_ShowError();
        closeOnFailure();
        return false;
    }
    // The combo is filled row by row from m_varFundSrc, so its index is also the row there.
    // cmdSave_Click and blnLoadReceipt depend on that, so the entries must not be sorted or
    // filtered on their own.
    cboFundSrc->clear();
    for (int r = 0; r < m_varFundSrc.rowCount; ++r)
        cboFundSrc->addItem(m_varFundSrc.text(kAfName, r), m_varFundSrc.text(kAfCode, r));
    return true;
}

void frmOptLocaAcctIn::cmdNew_Click()
{
    const QString location = strChosenLocation();
    if (location.isEmpty())
        return;
    txtLocaAcctIn[kTxtLoca]->setText(cboLoca->currentText());
    // A new receipt may only go to a sub-account in use, hence true. On false the error has been
    // shown and closeOnFailure() called, so nothing more may be done here.
    if (!blnFillFundSrc(location, true))
        return;
    if (cboFundSrc->count() > 0)
        cboFundSrc->setCurrentIndex(0);
    txtLocaAcctIn[kTxtAmount]->clear();
    txtLocaAcctIn[kTxtRemark]->clear();
    dtpArriDate->setDate(m_today());
    txtLocaAcctIn[kTxtAmount]->setEnabled(true);
    cboFundSrc->setEnabled(true);
    dtpArriDate->setEnabled(true);
    // The location is kept beside the mode because the subscriber combo can still be changed
    // before Save, which compares the two.
    m_intEditMode = kEditNew;
    m_strNewLocation = location;
    // the area no longer shows the listed receipt that Delete would remove
    cmdDelete->setEnabled(false);
    txtLocaAcctIn[kTxtAmount]->setFocus();
}

void frmOptLocaAcctIn::spdLocaAcctIn_Click(int, int row)
{
    // Grid rows count from 1, so a click on row 0 or below the last receipt loads nothing.
    if (row >= 1 && row <= m_varAcctIn.rowCount)
        (void)blnLoadReceipt(row);
}

bool frmOptLocaAcctIn::blnLoadReceipt(int row)
{
    // Grid row 1 is result row 0; this holds only while the grid lists m_varAcctIn in its own
    // order.
    const int r = row - 1;
    spdLocaAcctIn->setActiveCell(1, row);
    spdLocaAcctIn->clearSelection();
    spdLocaAcctIn->setRowSelected(row, true);
    txtLocaAcctIn[kTxtLoca]->setText(spdLocaAcctIn->text(kGiLocaName, row));
    const QString location = m_varAcctIn.text(kAiLocation, r);
    const QString fund = m_varAcctIn.text(kAiFundSrc, r);
    // Sub-accounts out of use are fetched too, so that an older receipt still finds its fund
    // source in the list.
    if (!blnFillFundSrc(location, false))
        return false;
    // A negative row means that the receipt's sub-account is no longer there: the combo then shows
    // no choice and the amount is locked below.
    const int listed = intFindCodeRow(m_varFundSrc, fund).toInt();
    if (cboFundSrc->count() > 0)
        cboFundSrc->setCurrentIndex(listed);
    txtLocaAcctIn[kTxtAmount]->setText(spdLocaAcctIn->text(kGiAmount, row));
    dtpArriDate->setDate(QDate::fromString(m_varAcctIn.text(kAiDate, r), kDateFormat));
    txtLocaAcctIn[kTxtRemark]->setText(spdLocaAcctIn->text(kGiRemark, row));
    txtLocaAcctIn[kTxtLoca]->setEnabled(false);
    cboFundSrc->setEnabled(false);
    // the amount of a sub-account out of use, or gone, stays as it is
    txtLocaAcctIn[kTxtAmount]->setEnabled(listed >= 0 && m_varFundSrc.text(kAfUseFlag, listed) == kInUse);
    dtpArriDate->setEnabled(false);
    cmdSave->setEnabled(false);
    m_intEditMode = kEditLoaded;
    // Key and cents come from the query result, not from the edit boxes. They name the receipt on
    // change and delete, and the cents are what the stored amount is compared with.
    m_udtLoaded = { fund, location, m_varAcctIn.text(kAiDate, r) };
    m_lngLoadedCents = LIB_ToCents(m_varAcctIn.value(kAiAmount, r));
    return true;
}

void frmOptLocaAcctIn::cmdSave_Click()
{
    const int fund = cboFundSrc->currentIndex();
    // a new receipt goes to the subscriber whose fund sources New listed, and to no other
    const bool listedForChosen = m_intEditMode != kEditNew || strChosenLocation() == m_strNewLocation;
    if (fund < 0 || fund >= m_varFundSrc.rowCount || !listedForChosen) {
        platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("经费来源不能为空。"), windowTitle());
        return;
    }
    Cents cents = 0;
    // The amount is parsed before the database is touched, so a text that is no amount only
    // returns the focus to its box.
    if (!LIB_DecimalCents(txtLocaAcctIn[kTxtAmount]->text(), cents)) {
        txtLocaAcctIn[kTxtAmount]->setFocus();
        LIB_MsgBox(QStringLiteral("I必须输入金额!"));
        return;
    }
    const QString worker = LIB_GetEnv(4).toString();
    const QString remark = txtLocaAcctIn[kTxtRemark]->text();
    int status = 0;
    if (m_intEditMode == kEditNew)
        status = intBookReceipt(
            { m_varFundSrc.text(kAfCode, fund), m_strNewLocation, dtpArriDate->date().toString(kDateFormat) },
            cents, remark, worker);
    else if (m_intEditMode == kEditLoaded)
        status = intChangeReceipt(m_udtLoaded, m_lngLoadedCents, cents, remark, worker);
    else
        return;
    // Must be tested before the general failure: kReceiptChanged is not 0 either, but it comes
    // without a pending error for LIB_ShowError to report.
    if (status == kReceiptChanged) {
        subReceiptChanged();
        return;
    }
    // The edit area keeps its contents after a failure, so the user can correct them and save
    // again.
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    cmdView_Click();
    // With Save switched off after the list is refreshed, a second click cannot send the same
    // receipt again.
    cmdSave->setEnabled(false);
}

// The shown receipt is not what is stored any more: say so and list what is.
void frmOptLocaAcctIn::subReceiptChanged()
{
    platform::showMessageBox(platform::MsgIcon::Warning,
        QStringLiteral("该到款记录已被其他工作站修改或删除，本次操作未保存，请查看刷新后的列表再重新操作！"),
        windowTitle());
    cmdView_Click();
}

void frmOptLocaAcctIn::cmdDelete_Click()
{
    // Only a loaded receipt has a valid m_udtLoaded; in the other modes there is nothing stored to
    // delete.
    if (m_intEditMode != kEditLoaded)
        return;
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    // Deletes by the key and cents remembered at loading, so an amount typed into the box since
    // then has no effect on the balance.
    const int status = intDeleteReceipt(m_udtLoaded, m_lngLoadedCents);
    if (status == kReceiptChanged) {
        subReceiptChanged();
        return;
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    cmdView_Click();
}
