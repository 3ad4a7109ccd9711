// The check-in window's "自动生成卷期信息": the year's issues from the stored parameters.

#include "checkin/AutoIssues.h"
#include "checkin/CheckParamsLoad.h"
#include "checkin/frmNewCheck.h"

#include "foundation/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QGuiApplication>

namespace {

constexpr int kSubPlaceCol = 3;
constexpr int kSubCopiesCol = 1;
constexpr int kOrdFreqCol = 2;
const QString kParamsCaption = QStringLiteral("签收参数");

struct BusyCursor
{
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// Each guard returns before anything is written, and the loaded parameters go through the same
// refusal check and save as hand-entered ones would.
void frmNewCheck::subAutoCreateVol()
{
    const int row = spdSubInfo->activeRow();
    if (spdSubInfo->maxRows() == 0 || row < 1)
        return;
    // sheet() picks the sheet that calls such as maxRows address, so the list sheet is selected
    // just for the count and the former one put back before a return can happen.
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(kListSheet);
    const int issues = spdChkInfo->maxRows();
    spdChkInfo->setSheet(was);
    if (issues >= 1) {
        platform::showMessageBox(
            platform::MsgIcon::Information, QStringLiteral("卷期信息已经存在。"), windowTitle());
        return;
    }
    if (platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("是否确认自动生成卷起信息？"),
            windowTitle(), platform::MsgButtons::YesNo)
        != platform::MsgButton::Yes)
        return;
    const QString freq = m_varOrdInfo.text(kOrdFreqCol, 0);
    if (blnNonStandardFreq(freq)) {
        platform::showMessageBox(platform::MsgIcon::Information,
            QStringLiteral("非标准频率连续出版物，不能自动生成卷期信息。"), windowTitle());
        return;
    }
    // Declared after the question so the wait cursor covers the database work; the destructor
    // restores it on each return below.
    BusyCursor busy;
    if (spdSubInfo->text(kSubPlaceCol, row).isEmpty())
        return;
    CheckParamsLists lists;
    CheckParamsLoaded loaded;
    // Grid rows count from 1 and m_varSubInfo rows from 0, hence row - 1 for the copies of the
    // same subscriber row.
    if (intLoadCheckParams(udtCurLine(), m_strCurLocaCode, freq,
            m_varSubInfo.value(kSubCopiesCol, row - 1).toInt(), lists, loaded)
        != 0) {
        LIB_ShowError();
        return;
    }
    CheckParamsInput in = loaded.Values;
    // Just the first four characters of the order year are used, as the rest would spoil the
    // conversion to a number.
    subSetYearParams(in, m_strCurOrdYear.left(4).toInt());
    const QString refusal = strCheckParamsRefusal(in);
    if (!refusal.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning, refusal, kParamsCaption);
        return;
    }
    CheckParamsSaved saved;
    if (!blnSaveCheckParams(in, saved))
        return;
    // Reached only after a successful save; the click is replayed on the current cell.
    spdSubInfo_Click(spdSubInfo->activeCol(), spdSubInfo->activeRow());
}
