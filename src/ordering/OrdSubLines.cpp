// The subscriber pane's subscriber lines: the new line and its defaults, the location,
// the check-in flag, period and remark, deleting one line or all of them, and the check of
// a line before another is added.
#include "ordering/frmOrdSubInfo.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/OptionVars.h"
#include "foundation/TextHelpers.h"
#include "ordering/SubLineEdits.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QPalette>

namespace {
const QString kTitle = QStringLiteral("提示");
} // namespace

// Resets m_udtNewLine to one empty property for each SubInfo field in use, then fills in the
// region and sets the check-in flag to "1". The properties must exist before the two defaults are
// set.
bool frmOrdSubInfo::blnPrepareNewLine()
{
    subClearSubOrdLine(m_udtNewLine);
    for (int i = 1; i <= m_udtFields.upperBound(); ++i)
        if (m_udtFields[i].InUse && m_udtFields[i].Group == QLatin1String("SubInfo"))
            (void)udtAddValueItem(m_udtNewLine.Props, QString(), QString(), QString(), m_udtFields[i].Key);
    (void)udtSetValueItem(m_udtNewLine.Props, m_strRegion, m_strRegion, QString(), QStringLiteral("Region"));
    (void)udtSetValueItem(m_udtNewLine.Props, QStringLiteral("签收"), QStringLiteral("1"), QString(),
        QStringLiteral("ChkFlag"));
    // Placeholder key until a location is picked; onLocationPicked then replaces it with the
    // location code.
    m_udtNewLine.Key = kNewSubLineKey;
    return true;
}

bool frmOrdSubInfo::blnCheckSubLine(const SubOrdLine &line) const
{
    const QString text = strSubLineCheckText(strSubLineProblems(line));
    if (text.isEmpty())
        return true;
    platform::showMessageBox(platform::MsgIcon::Warning, text, kTitle);
    return false;
}

// Applies one edit twice over: to the pane's own copy of the current line and to the lines with
// the same key in m_udtItems. The edit must therefore not rely on record positions found in one
// particular line, and must not change the key, which is read after the first call.
void frmOrdSubInfo::subEditCurrent(const std::function<void(SubOrdLine &)> &edit)
{
    const int slot = lngCurSlot();
    if (slot == 0)
        return;
    edit(m_udtSubLines[slot]);
    subForSubLine(m_udtItems, m_udtSubLines[slot].Key, edit);
}

// Adds a line only when every line in use passes its check; the first one that fails shows its
// message and stops the adding. The new line lives in the pane alone until a location is picked.
void frmOrdSubInfo::subAddSubLine()
{
    for (int s = 1; s <= m_udtSubLines.upperBound(); ++s)
        if (m_udtSubLines[s].InUse && !blnCheckSubLine(m_udtSubLines[s]))
            return;
    subApplyLock(false);
    (void)blnPrepareNewLine();
    (void)udtAddRecB(m_udtSubLines, m_udtNewLine, m_udtNewLine.Key);
    m_lngViewMode = kViewEdit;
    // The new line is found by its placeholder key, and its slot is turned into the position among
    // the lines that m_iCurSub counts in.
    m_iCurSub = lngPositionOfSlot(lngFindRecB(m_udtSubLines, kNewSubLineKey));
    subShowCurrentLoading();
    subRefreshCommands();

    // The default location and fund are tried only when the line took the first slot, as in a pane
    // that had no subscriber before.
    if (!g_strDefLoca.isEmpty() && m_udtSubLines.upperBound() == 1) {
        const int loca
            = int(spdSubInfo->listItems(kValueCol, kRowLocation).indexOf(strGetLocaName(g_strDefLoca)));
        if (loca >= 0) {
            spdSubInfo->setListIndex(kValueCol, kRowLocation, loca);
            // Called before the fund is looked up, since it loads the fund sources of this
            // location into m_strFundCodes.
            onLocationPicked();
        }
        // The default fund source is picked only when the location pays from it.
        const int fund = int(m_strFundCodes.indexOf(g_strDefFund));
        if (!g_strDefFund.isEmpty() && fund >= 0 && spdFundSrc->maxRows() >= 1) {
            // Row 1 is the blank entry row at this point, so the pick goes through blnAddFundLine.
            spdFundSrc->setListIndex(kFundName, 1, fund);
            onFundPicked(kFundName, 1);
        }
        // Adding the default fund locked and greyed the location cell; this opens it again, unless
        // the pane itself is locked, so the default location can still be changed.
        spdSubInfo->setLocked(kValueCol, kRowLocation, m_blnLocked);
        spdSubInfo->setBackColor(kValueCol, kRowLocation, QColor(Qt::white));
    }
    m_iDistSel.clear();
    subSetDistRows(1);
}

void frmOrdSubInfo::onInfoPicked(int col, int row)
{
    if (col == kValueCol && row == kRowLocation)
        onLocationPicked();
}

// Gives the current line its location, which also becomes its key, and enters the line into
// m_udtItems. Nothing happens without a current line, a Location field or a pick.
void frmOrdSubInfo::onLocationPicked()
{
    const int slot = lngCurSlot();
    const int index = spdSubInfo->listIndex(kValueCol, kRowLocation);
    const int field = lngFindFieldDef(m_udtFields, QStringLiteral("Location"));
    if (slot == 0 || field == 0 || spdSubInfo->listItems(kValueCol, kRowLocation).isEmpty() || index < 0)
        return;
    const RecArray<ValueItem> &values = m_udtFields[field].Values;
    // List indexes start at 0 and the field's values at 1: index 2 reads Values[3], so the upper
    // bound must be at least 3.
    if (index + 1 > values.upperBound())
        return;
    const QString code = values[index + 1].Value;
    const QString name = spdSubInfo->text(kValueCol, kRowLocation);
    SubOrdLine &line = m_udtSubLines[slot];
    // The location code serves as the line's key, so no two subscribers of the items may share
    // one.
    if (blnLocationUsed(m_udtItems, code, line.Key)) {
        platform::showMessageBox(platform::MsgIcon::Information,
            QStringLiteral("存在订户【") + name + QStringLiteral("】,请重新选择！"), kTitle);
        spdSubInfo->setListIndex(kValueCol, kRowLocation, -1);
        spdSubInfo->setText(kValueCol, kRowLocation, QString());
        return;
    }
    // Must be read before the property is overwritten: it tells a first pick, which adds the line
    // to the items, from a change, which replaces the line already there.
    const bool hadLocation = !udtGetValueItem(line.Props, QStringLiteral("Location")).Value.isEmpty();
    subSetLineProp(line, QStringLiteral("Location"), name, code);
    line.Key = code;
    if (hadLocation)
        subReplaceLastSubLine(m_udtItems, line);
    else
        subAddSubLineTo(m_udtItems, line);
    subLoadFundSources(code);
    if (spdFundSrc->maxRows() > 1)
        subDeleteFundRow(1);
    m_iFundSel.clear();
    subSetFundRows(1);
    emit Changed();
}

void frmOrdSubInfo::onChkFlagClicked()
{
    const int slot = lngCurSlot();
    if (slot == 0)
        return;
    // The place grid can be edited only while the subscriber checks in, so it follows the flag at
    // once.
    subEnableDistGrid();
    const bool set = spdSubInfo->value(kValueCol, kRowChkFlag).toInt() == 1;
    const QString value = set ? QStringLiteral("1") : QStringLiteral("0");
    const QString text = set ? QStringLiteral("签收") : QStringLiteral("不签收");
    const auto edit = [&](SubOrdLine &l) { subSetLineProp(l, QStringLiteral("ChkFlag"), text, value); };
    edit(m_udtSubLines[slot]);
    subForSubLine(m_udtItems, m_udtSubLines[slot].Key, edit);
    // Filling the editors can also reach this handler, and loading a line is not a change by the
    // user.
    if (!m_blnLoading)
        emit Changed();
}

void frmOrdSubInfo::subEnableDistGrid()
{
    spdDistLoca->setEnabled(!m_blnLocked && spdSubInfo->value(kValueCol, kRowChkFlag).toInt() == 1);
}

// Only the region and the remark are written to the line here; text changes in other rows just
// emit Changed.
void frmOrdSubInfo::onInfoTextChanged(int col, int row)
{
    if (col != kValueCol || lngCurSlot() == 0)
        return;
    const QString text = LIB_TrimBlanks(spdSubInfo->text(col, row)).toString();
    const QString key = row == kRowRegion ? QStringLiteral("Region")
        : row == kRowRemark               ? QStringLiteral("OrdRemark")
                                          : QString();
    if (!key.isEmpty())
        subEditCurrent([&](SubOrdLine &l) { subSetLineProp(l, key, text, text); });
    emit Changed();
}

// Deletes the current line from the list view, the pane and the items. The question is asked only
// when the line has a location; a line still without one goes without asking.
void frmOrdSubInfo::subDeleteSubLine()
{
    const int slot = lngCurSlot();
    if (slot == 0)
        return;
    // A copy, because the name, key and code are still needed after the slot has been released.
    const SubOrdLine line = m_udtSubLines[slot];
    if (blnExistValueItem(line.Props, QStringLiteral("Location"))) {
        const QString name = udtGetValueItem(line.Props, QStringLiteral("Location")).Text;
        if (platform::showMessageBox(platform::MsgIcon::Question,
                QStringLiteral("是否删除订户『") + name + QStringLiteral("』？"), kTitle,
                platform::MsgButtons::OkCancel)
            != platform::MsgButton::Ok)
            return;
    }
    SpdGrid *list = spdSubOrdLst;
    const int first = lngSubscriberRow(m_iCurSub);
    if (first > 0) {
        // Place rows have an empty key column and follow their subscriber's row. For a subscriber
        // in row 4 with further places in rows 5 and 6, first is 4, last is 6 and three rows go.
        int last = first;
        while (last < list->maxRows() && list->text(m_lngListKeyCol, last + 1).isEmpty())
            ++last;
        list->deleteRows(first, last - first + 1);
        list->setMaxRows(list->maxRows() - (last - first + 1));
    }
    const QString code = udtGetValueItem(line.Props, QStringLiteral("Location")).Value;
    if (!code.isEmpty()) {
        subDelRecB2(m_udtSubLines, line.Key);
        subDeleteSubLineFrom(m_udtItems, line.Key);
    } else {
        // Without a location the line was never entered into the items, so freeing its slot is
        // enough.
        m_udtSubLines[slot].InUse = false;
    }
    emit Changed();
    if (lngInUseCount() > 0) {
        // Deleting position 3 moves to position 2; deleting position 1 stays at 1, which is now
        // the line that followed.
        if (m_iCurSub != 1)
            --m_iCurSub;
        subShowCurrentLoading();
    } else {
        subClearEditors();
        subApplyLock(true);
        m_iCurSub = 0;
    }
    subRefreshCommands();
}

// Drops all subscribers from the pane and the items without asking, and leaves position 0, which
// stands for no current line.
void frmOrdSubInfo::subClearSubLines()
{
    m_udtSubLines.clear();
    subClearSubLinesOf(m_udtItems);
    emit Changed();
    m_iCurSub = 0;
    subClearEditors();
    subRefreshCommands();
}
