// The order workspace's row clipboard (cut, copy, paste), the move of rows into another
// catalogue and the deletion of rows, each on the active document.
#include "ordering/frmOrdManager.h"

#include "foundation/DataForm.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/Messages.h"
#include "ordering/OrdItemSave.h"
#include "ordering/OrdRowOps.h"
#include "ordering/OrdRowSelection.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdMove.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>

namespace {

// The FormType that paste and delete insist on; cut, copy and move take the active document
// whatever its kind.
constexpr int kOrderMainKind = 2;
const QString kAlreadyPresent = QStringLiteral("下列征订号在该目录中已经存在：");
const QString kAsordNoKey = QStringLiteral("AsordNo");

void info(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Information, text, QStringLiteral("提示"));
}

// The numbers one per line after the head, each after a carriage return.
QString presentList(const QStringList &numbers)
{
    QString text = kAlreadyPresent;
    for (const QString &n : numbers)
        text += u'\r' + n;
    return text;
}

// The numbers whose lines are not stored (an item never saved, or deleted by another
// workstation), one per line after the head: they stay where they are.
QString missingList(const QStringList &numbers, const QString &operation)
{
    QString text = QStringLiteral("下列征订号的订购记录尚未保存或已被删除，没有") + operation + u'：';
    for (const QString &n : numbers)
        text += u'\r' + n;
    return text;
}

// The lists of what was not carried, in one text; empty when everything was.
QString notCarriedText(const QStringList &present, const QStringList &missing, const QString &operation)
{
    QStringList parts;
    if (!present.isEmpty())
        parts << presentList(present);
    if (!missing.isEmpty())
        parts << missingList(missing, operation);
    return parts.join(QStringLiteral("\r\r"));
}

QString sentRowText(int row)
{
    return QStringLiteral("第") + QString::number(row) + QStringLiteral("行已经发订，不能删除！");
}

// Whether a key of a comparison document stands for an order row (four fields) or a
// catalogue row (five); neither for any other length.
enum class KeyKind { Order, Asord, None };
// Kinds 0 to 4 settle the answer without a look at the key. Only kinds 5 to 7 hold both sorts of
// row, so there the key itself has to tell.
KeyKind keyKindOf(int docKind, const QString &key)
{
    switch (docKind) {
    case 0:
    case 1:
        return KeyKind::Asord;
    case 2:
    case 3:
    case 4:
        return KeyKind::Order;
    case 5:
    case 6:
    case 7: {
        // Fields are one more than separators: "a|b|c|d" has three and counts 4, an order row; a
        // further "|e" makes 5, a catalogue row. An empty key counts 1 and gives None.
        const qsizetype fields = key.count(u'|') + 1;
        return fields == 4 ? KeyKind::Order : fields == 5 ? KeyKind::Asord : KeyKind::None;
    }
    default:
        return KeyKind::None;
    }
}

} // namespace

// The pointer is borrowed from the active record, which keeps the hold on the document. It is null
// when the record is not in use, so callers test it before each operation.
IDataForm *frmOrdManager::activeForm() const
{
    return m_udtActive.InUse ? m_udtActive.DocForm.get() : nullptr;
}

void frmOrdManager::subRowCommand(const QString &key)
{
    // An operation under BusyScope lets other events run, so a command can arrive in the middle of
    // one; it is dropped here, not queued.
    if (busy())
        return;
    if (key == u"cmdDetlCut")
        subDetlCut();
    else if (key == u"cmdDetlCopy")
        subDetlCopy();
    else if (key == u"cmdDetlPaste")
        subDetlPaste();
    else if (key == u"cmdDetlMove" || key == u"cmdMove")
        subDetlMove();
    else if (key == u"cmdDetlDel" || key == u"cmdDetlDelNormal" || key == u"cmdDel")
        subDetlDelete(false);
    else if (key == u"cmdDetlDelMarc")
        subDetlDelete(true);
    else if (key == u"cmdStandard")
        subStandardAsordNo();
    else if (key == u"cmdRename") {
        // The copy comes first so that the clipboard holds the current selection by the time
        // subRenameCopy runs.
        subDetlCopy();
        subRenameCopy();
    }
}

// The document is looked for before the target is asked, so the user never picks a catalogue for
// nothing. The move itself is in subDetlMoveTo.
void frmOrdManager::subDetlMove()
{
    if (!activeForm())
        return;
    const OrdMoveTarget target = ordChooseMoveTarget(this);
    if (target.ok)
        subDetlMoveTo(target.publCode, target.yearBatch);
}

// Takes back the grey that subDetlCut put on rows of this document. It reads the clipboard and its
// mode, so it has to run before either is replaced. Entries of another catalogue or year are
// passed over, as are numbers the document no longer holds; after a copy there is nothing to undo.
void frmOrdManager::subUngreyDocument(IDataForm *doc)
{
    if (m_clipMode != ClipMode::Cut)
        return;
    for (int i = 1; i <= m_clipboard.upperBound(); ++i) {
        const OrdRowRef &e = m_clipboard[i];
        if (e.InUse && e.RefPubl == doc->PublCode() && e.RefYear == doc->OrdYear()
            && doc->IsExistItem(kAsordNoKey, e.RefAsordNo))
            doc->ChangeGray(e.RowKey, false);
    }
}

void frmOrdManager::subDetlCut()
{
    IDataForm *doc = activeForm();
    if (!doc)
        return;
    const QStringList keys = doc->GetSelectItems();
    // The keys are numbered from 1 and element 0 is no row, so a size of 1 means nothing is
    // selected. An earlier clipboard then stays as it was.
    if (keys.size() <= 1)
        return;
    subUngreyDocument(doc);
    m_clipboard.clear();
    m_clipMode = ClipMode::Cut;
    for (int i = 1; i < keys.size(); ++i) {
        m_clipboard.grow();
        // grow() adds the element at the end, so the new upper bound is its index. The entry keeps
        // the row key too, which subUngreyDocument needs to find the row again.
        m_clipboard[m_clipboard.upperBound()] = udtOrdRowRefOf(keys[i], false);
        doc->ChangeGray(keys[i], true);
    }
}

// Unlike a cut, a copy sorts each key with keyKindOf, since comparison documents mix order and
// catalogue rows. The result is kept in the entry as FromAsord and decides which way subDetlPaste
// takes; keys that are neither are left out.
void frmOrdManager::subDetlCopy()
{
    IDataForm *doc = activeForm();
    if (!doc)
        return;
    const QStringList keys = doc->GetSelectItems();
    if (keys.size() <= 1)
        return;
    subUngreyDocument(doc);
    m_clipboard.clear();
    m_clipMode = ClipMode::Copy;
    for (int i = 1; i < keys.size(); ++i) {
        const KeyKind kind = keyKindOf(doc->FormType(), keys[i]);
        if (kind == KeyKind::None)
            continue;
        m_clipboard.grow();
        m_clipboard[m_clipboard.upperBound()] = udtOrdRowRefOf(keys[i], kind == KeyKind::Asord);
    }
}

// Puts the clipboard into the active order catalogue. Order rows are carried in the database first
// and read back into the document in one go at the end, while catalogue rows are handed to the
// document one by one. A sent row or a failure ends the loop early.
void frmOrdManager::subDetlPaste()
{
    IDataForm *doc = activeForm();
    // order rows go only into an order catalogue's document
    if (!doc || doc->Locked() || doc->FormType() != kOrderMainKind)
        return;
    // Has to come before the loop and the clearing of the clipboard, as the grey rows are found
    // through the clipboard's entries.
    subUngreyDocument(doc);
    const QString publ = doc->PublCode(), year = doc->OrdYear();
    const bool cut = m_clipMode == ClipMode::Cut;
    QStringList present, carried, missing;
    bool ended = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 1; i <= m_clipboard.upperBound() && !ended; ++i) {
        const OrdRowRef &e = m_clipboard[i];
        if (!e.InUse)
            continue;
        if (e.FromAsord) {
            // a pending item shows only in the document, a stored one only in the database
            if (doc->IsExistItem(kAsordNoKey, e.RefAsordNo) || blnAsordInCatalogue(publ, year, e.RefAsordNo))
                present << e.RefAsordNo;
            else
                doc->InsertAsordData(e.RefPubl, e.RefYear, e.RefAsordNo);
            // Catalogue rows never enter the carried list: InsertAsordData has already given them
            // to the document, so the read after the loop must not fetch them.
            continue;
        }
        switch (intCarryOrdRow(publ, year, e, cut)) {
        case OrdCarry::Carried:
            carried << e.RefAsordNo;
            break;
        case OrdCarry::Present:
            present << e.RefAsordNo;
            break;
        case OrdCarry::Missing:
            missing << e.RefAsordNo;
            break;
        case OrdCarry::Sent:
            // Override cursors stack, so the hourglass is lifted for the message and set again;
            // the single restore after the loop then still has its partner.
            QApplication::restoreOverrideCursor();
            LIB_MsgBox(QStringLiteral("征订号") + e.RefAsordNo + QStringLiteral("已经发订，不能删除！"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ended = true;
            break;
        case OrdCarry::Failed:
            ended = true;
            break;
        }
    }
    // the items carried before an early end are stored: the document shows them too
    DbResult rows;
    // An empty list skips the query. If the read fails, ended also suppresses the summary below,
    // so the error message stands alone.
    if (!carried.isEmpty()) {
        if (intReadCarriedRows(publ, year, carried, rows) != 0) {
            LIB_ShowError();
            ended = true;
        } else
            doc->InsertData(rows, false, 0);
    }
    QApplication::restoreOverrideCursor();
    // Emptied on an early end as well, so one cut or copy serves for one paste.
    m_clipboard.clear();
    if (!ended) {
        if (doc->ItemCount() > 0)
            doc->MoveLast();
        // Numbers already present and numbers not stored are told together in one message; when
        // both lists are empty the text is empty and no message appears.
        const QString notPasted = notCarriedText(present, missing, QStringLiteral("粘贴"));
        if (!notPasted.isEmpty())
            info(notPasted);
    }
    subRefreshCommand(m_udtActive, false);
}

// Carries each selected row to the given catalogue and takes it off the document as soon as it is
// carried. If a sent row or a failure stops the loop, the rows carried so far are gone from the
// document and the remaining ones still show.
void frmOrdManager::subDetlMoveTo(const QString &publCode, const QString &yearBatch)
{
    IDataForm *doc = activeForm();
    if (!doc)
        return;
    const QStringList keys = doc->GetSelectItems();
    // Null for a document that is not an order list: the question about unsaved edits is then
    // skipped, and the message on a sent row names the number instead of the grid row.
    auto *list = dynamic_cast<frmOrdList *>(doc);
    if (list && !blnDropUnsavedEdits(*list, keys))
        return;
    QStringList present, missing;
    bool ended = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 1; i < keys.size() && !ended; ++i) {
        // The key is read as an order row, and the last argument of the carry is fixed at true,
        // the value a paste passes after a cut.
        const OrdRowRef ref = udtOrdRowRefOf(keys[i], false);
        switch (intCarryOrdRow(publCode, yearBatch, ref, true)) {
        case OrdCarry::Carried:
            doc->DeleteItem(keys[i]);
            break;
        case OrdCarry::Present:
            present << ref.RefAsordNo;
            break;
        case OrdCarry::Missing:
            // the row and its pending item stay for the worker to save
            missing << ref.RefAsordNo;
            break;
        case OrdCarry::Sent:
            QApplication::restoreOverrideCursor();
            // The row is looked up at this moment because rows deleted earlier in the loop may
            // have shifted it.
            LIB_MsgBox(list
                    ? sentRowText(list->lngFindKeyRow(keys[i]))
                    : QStringLiteral("征订号") + ref.RefAsordNo + QStringLiteral("已经发订，不能删除！"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ended = true;
            break;
        case OrdCarry::Failed:
            ended = true;
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    if (!ended) {
        const QString notMoved = notCarriedText(present, missing, QStringLiteral("移动"));
        info(notMoved.isEmpty() ? QStringLiteral("成功将纪录移动到指定目录中！") : notMoved);
    }
    subRefreshCommand(m_udtActive, false);
}

// Drops nothing itself: it only asks, and true means the move may go on. Without unsaved edits
// among the selected rows it returns true and shows no question.
bool frmOrdManager::blnDropUnsavedEdits(frmOrdList &list, const QStringList &keys)
{
    QStringList rows;
    for (int i = 1; i < keys.size(); ++i) {
        // a stored line with a pending item: the move carries what is stored
        if (!blnIsStoredOrdKey(keys[i]) || lngFindRecF(list.m_udtOrdItems, keys[i]) == 0)
            continue;
        rows << QStringLiteral("第%1行").arg(list.lngFindKeyRow(keys[i]));
    }
    if (rows.isEmpty())
        return true;
    // No is the preset button, so a hasty Enter keeps the edits.
    return platform::showMessageBox(platform::MsgIcon::Question,
               rows.join(u'、')
                   + QStringLiteral("的订购记录有未保存的修改，移动后这些修改将丢失。是否继续移动？"),
               QStringLiteral("提示"), platform::MsgButtons::YesNo, platform::MsgButton::No)
        == platform::MsgButton::Yes;
}

// Deletes the selected rows of an order list in three steps: gather rows and keys, refuse the
// whole batch if one of them is sent, then ask and delete key by key. With withMarc set, the
// question names the Marc data too and the flag goes on to each deletion.
void frmOrdManager::subDetlDelete(bool withMarc)
{
    IDataForm *doc = activeForm();
    auto *list = dynamic_cast<frmOrdList *>(doc);
    if (!doc || !list || doc->FormType() != kOrderMainKind)
        return;
    // the rows that count as selected, group header rows left out
    QList<int> rows;
    QStringList keys;
    const int keyCol = list->keyCol();
    for (int row : lstRowsCountedSelected(*list->spdBookInfo)) {
        const QString key = list->spdBookInfo->text(keyCol, row);
        if (key.trimmed().isEmpty())
            continue;
        // Both lists grow together, so the same index means the same grid row; the check for sent
        // rows gets them as a pair.
        rows << row;
        keys << key;
    }
    if (keys.isEmpty())
        return;
    // the stored state decides, not what the grid last showed
    const int sentRow = intFirstSentRow(rows, keys);
    // Negative means the query failed, 0 that no row is sent, and a positive value is the grid row
    // to name in the message.
    if (sentRow < 0) {
        LIB_ShowError();
        return;
    }
    if (sentRow > 0) {
        LIB_MsgBox(sentRowText(sentRow));
        return;
    }
    const QString question = withMarc ? QStringLiteral("是否确定删除订购信息同时删除Marc信息？")
                                      : QStringLiteral("是否确定删除订购信息？");
    if (platform::showMessageBox(platform::MsgIcon::Question, question, QStringLiteral("提示"),
            platform::MsgButtons::OkCancel, platform::MsgButton::Cancel)
        == platform::MsgButton::Ok) {
        // Goes by key, since each DeleteItem can shift the row numbers gathered above. A row that
        // turns out sent or fails does not stop the ones after it.
        for (const QString &key : keys) {
            const OrdRowRef ref = udtOrdRowRefOf(key, false);
            switch (subDeleteOrdDetl(ref.RefPubl, ref.RefYear, ref.RefAsordNo, ref.RefMarcNo, withMarc)) {
            case OrdDetlDelete::Deleted:
                doc->DeleteItem(key);
                doc->setCurIndex(doc->CurIndex());
                break;
            case OrdDetlDelete::Sent:
                // sent by another workstation since the check
                LIB_MsgBox(sentRowText(list->lngFindKeyRow(key)));
                break;
            case OrdDetlDelete::Failed:
                break;
            }
        }
    }
    subRefreshCommand(m_udtActive, false);
}
