// The order workspace's sending and unsending of the selected order lines, the order
// states and the check-in progress shown in the active order catalogue's grid.
#include "ordering/frmOrdManager.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "ordering/OrdCheckProgress.h"
#include "ordering/OrdRowSelection.h"
#include "ordering/OrdSendOrder.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdTree.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QHash>
#include <QSet>

namespace {

// These texts are compared with the status cells as well as written to them, so a change of
// wording also changes which rows are found.
const QString kUnsent = QStringLiteral("未发订");
const QString kSent = QStringLiteral("已发订");

// One text for a whole line key, such as P1|2024|11-1, so that lines can be looked up in a set.
QString lineText(const OrdLineKey &k)
{
    return k.PublCode + u'|' + k.YearBatch + u'|' + k.AsordNo;
}

// The selected rows of a grid that show the state a run acts on, with their lines.
struct Candidates
{
    // Rows[i] and Lines[i] belong together; callers use the index of one to reach the other.
    QList<int> Rows;
    QList<OrdLineKey> Lines;
    OrdLineKey Catalogue; // the line of the last selected row
    bool AnySelected = false;
};

// AnySelected and Catalogue count every selected item row, whatever its state. With three selected
// rows that are all sent, a run asking for unsent ones gets no Lines but still AnySelected and a
// Catalogue.
Candidates candidatesOf(const SpdGrid &grid, int keyCol, const QString &stateText)
{
    Candidates c;
    for (const int row : lstRowsCountedSelected(grid)) {
        const QString key = grid.text(keyCol, row);
        if (key.isEmpty())
            continue; // a group's header row
        c.AnySelected = true;
        // Set before the state is tested, so the catalogue is known even when no row qualifies.
        c.Catalogue = udtOrdLineKeyOf(key);
        if (grid.text(kOrdColStatus, row) != stateText)
            continue;
        c.Rows << row;
        c.Lines << c.Catalogue;
    }
    return c;
}

bool blnAskYesNo(const QString &question, const QString &title)
{
    return platform::showMessageBox(platform::MsgIcon::Question, question, title, platform::MsgButtons::YesNo,
               platform::MsgButton::Yes)
        == platform::MsgButton::Yes;
}

} // namespace

// True means the key was one of these three, also when the user then declined or no order
// catalogue was active.
bool frmOrdManager::blnSendCommand(const QString &key)
{
    if (key == QLatin1String("cmdSend"))
        subSendOrder();
    else if (key == QLatin1String("cmdUnSend"))
        subUnSendOrder();
    else if (key == QLatin1String("cmdShowFlag"))
        subShowChkInfo();
    else
        return false;
    return true;
}

// The active document when it is an order catalogue.
static frmOrdList *activeOrderCatalogue(const DataFormInfo &active)
{
    // Both the form type and the class must fit, so callers need only one null check before using
    // the grid.
    if (!active.InUse || !active.DocForm || active.DocForm->FormType() != 2)
        return nullptr;
    return dynamic_cast<frmOrdList *>(active.DocForm.get());
}

// Collects the selected unsent rows, stores them as sent, then brings the grid, the tree and the
// list's own status into line with what was stored. A failed store changes none of the three.
void frmOrdManager::subSendOrder()
{
    frmOrdList *list = activeOrderCatalogue(m_udtActive);
    if (!list || !blnAskYesNo(QStringLiteral("是否确认发订选择订购明细"), windowTitle()))
        return;
    SpdGrid *grid = list->spdBookInfo;
    const int keyCol = lngFindFieldDef(m_udtActive.DocFields, QStringLiteral("Key")) + 1;
    const Candidates c = candidatesOf(*grid, keyCol, kUnsent);
    // The test is for a selection and not for Lines: a selection without unsent rows still goes
    // on, with an empty list and the catalogue.
    if (!c.AnySelected)
        return;
    OrdSendResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int r = intSendOrders(c.Lines, c.Catalogue, result);
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        LIB_ShowError();
        return;
    }
    // Only the lines reported back as changed are marked. A candidate missing from the result
    // keeps its old text in the grid.
    QSet<QString> sent;
    QStringList sentKeys;
    for (const OrdLineKey &k : result.Changed)
        sent.insert(lineText(k));
    // Holds back painting until the function returns, so the rows change in one go.
    SpdRedrawGuard redraw(*grid);
    for (int i = 0; i < c.Rows.size(); ++i)
        if (sent.contains(lineText(c.Lines[i]))) {
            grid->setText(kOrdColStatus, c.Rows[i], kSent);
            sentKeys << grid->text(keyCol, c.Rows[i]);
        }
    // Depends only on the call's success, so the tree shows the catalogue as sent even when no
    // line changed.
    if (m_orderTree)
        m_orderTree->blnSetSendPictures(c.Catalogue.PublCode, c.Catalogue.YearBatch, true);
    list->subChangeSendStatus(sentKeys, true);
}

// The counterpart of subSendOrder with the two states exchanged. Taking back some lines need not
// unsend the catalogue, so the tree follows a separate flag in the result.
void frmOrdManager::subUnSendOrder()
{
    frmOrdList *list = activeOrderCatalogue(m_udtActive);
    if (!list || !blnAskYesNo(QStringLiteral("是否确认取消发订选择订购明细"), windowTitle()))
        return;
    SpdGrid *grid = list->spdBookInfo;
    const int keyCol = lngFindFieldDef(m_udtActive.DocFields, QStringLiteral("Key")) + 1;
    // Only cells reading exactly the sent text qualify, so a row that shows check-in progress
    // instead is left out.
    const Candidates c = candidatesOf(*grid, keyCol, kSent);
    if (!c.AnySelected)
        return;
    OrdSendResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int r = intUnsendOrders(c.Lines, c.Catalogue, result);
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        LIB_ShowError();
        return;
    }
    QSet<QString> unsent;
    QStringList unsentKeys;
    for (const OrdLineKey &k : result.Changed)
        unsent.insert(lineText(k));
    SpdRedrawGuard redraw(*grid);
    for (int i = 0; i < c.Rows.size(); ++i)
        if (unsent.contains(lineText(c.Lines[i]))) {
            grid->setText(kOrdColStatus, c.Rows[i], kUnsent);
            unsentKeys << grid->text(keyCol, c.Rows[i]);
        }
    // While the catalogue still counts as sent, its picture in the tree stays as it is.
    if (!result.CatalogueSent && m_orderTree)
        m_orderTree->blnSetSendPictures(c.Catalogue.PublCode, c.Catalogue.YearBatch, false);
    list->subChangeSendStatus(unsentKeys, false);
}

// The progress texts of the rows in check-in, each catalogue's lines read once; false with
// the error pending, and then no row is written.
static bool blnProgressTexts(const SpdGrid &grid, int keyCol, QList<std::pair<int, QString>> &texts)
{
    // Keyed by catalogue and then by subscription number: 300 rows of one catalogue cost one read,
    // rows of two catalogues cost two.
    QHash<QString, QHash<QString, OrdCheckProgress>> byCatalogue;
    for (int row = 1; row <= grid.maxRows(); ++row) {
        const QString state = grid.text(kOrdColStatus, row);
        const QString key = grid.text(keyCol, row);
        // Rows that read unsent or sent have no progress to show, and header rows have no key.
        if (state == kUnsent || state == kSent || key.isEmpty())
            continue;
        const OrdLineKey line = udtOrdLineKeyOf(key);
        const QString catalogue = line.PublCode + u'|' + line.YearBatch;
        // Passing byCatalogue[catalogue] creates the entry, so a catalogue without any progress is
        // also found by contains() and not read again. After a failed read the function returns
        // and the map is dropped.
        if (!byCatalogue.contains(catalogue)
            && intReadCheckProgress(line.PublCode, line.YearBatch, byCatalogue[catalogue]) != 0)
            return false;
        // A line without progress data yields a default value here; if that gives no text, the row
        // keeps its present state.
        const QString text = strCheckProgressText(byCatalogue[catalogue].value(line.AsordNo));
        if (!text.isEmpty())
            texts.append({ row, text });
    }
    return true;
}

// All texts are read before the first one is written, so an error cannot leave the grid half old
// and half new.
void frmOrdManager::subShowChkInfo()
{
    frmOrdList *list = activeOrderCatalogue(m_udtActive);
    if (!list || !blnAskYesNo(QStringLiteral("是否确认显示签收信息"), windowTitle()))
        return;
    SpdGrid *grid = list->spdBookInfo;
    const int keyCol = lngFindFieldDef(m_udtActive.DocFields, QStringLiteral("Key")) + 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<std::pair<int, QString>> texts;
    const bool read = blnProgressTexts(*grid, keyCol, texts);
    if (read) {
        SpdRedrawGuard redraw(*grid);
        for (const auto &[row, text] : texts)
            grid->setText(kOrdColStatus, row, text);
    }
    // Restored on both outcomes and before the error is shown, so the message does not appear
    // under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!read)
        LIB_ShowError();
}

// Type 1 refreshes the given list for one catalogue with a single query and overwrites states
// already shown. Type 2 works on the active catalogue, fills only empty status cells and asks once
// per row. Other types do nothing.
void frmOrdManager::subShowOrdFlag(
    int intType, const QString &strPublCode1, const QString &strPeriOrdYear1, frmOrdList *m_frmOrdList1)
{
    if (intType == 1) {
        if (!m_frmOrdList1)
            return;
        DbResult states;
        // The two values are filled in by one arg() call, so a %2 inside the first value would not
        // be taken for the second placeholder.
        if (LIB_DB_Select(
                QStringLiteral("SELECT asord_no, ord_flag FROM m_peri_ord_detl WHERE publ_code=%1 AND "
                               "peri_ord_year=%2 ORDER BY asord_no ")
                    .arg(LIB_SqlStr(strPublCode1), LIB_SqlStr(strPeriOrdYear1)),
                states)
            != 0) {
            LIB_ShowError();
            return;
        }
        SpdGrid *grid = m_frmOrdList1->spdBookInfo;
        const int keyCol = m_frmOrdList1->keyCol();
        SpdRedrawGuard redraw(*grid);
        // each state goes into the row whose key names its item, wherever that row stands
        QHash<QString, int> rowOf;
        // Rows of other catalogues are passed over, and if a number occurs twice the upper row
        // gets the state.
        for (int row = 1; row <= grid->maxRows(); ++row) {
            const OrdLineKey k = udtOrdLineKeyOf(grid->text(keyCol, row));
            if (k.PublCode == strPublCode1 && k.YearBatch == strPeriOrdYear1 && !rowOf.contains(k.AsordNo))
                rowOf.insert(k.AsordNo, row);
        }
        for (int i = 0; i < states.rowCount; ++i) {
            // value() gives 0 for an item that is not in the grid; rows count from 1, so 0 can
            // stand for absent.
            const int row = rowOf.value(states.text(0, i));
            const QString text = strOrdStateText(states.text(1, i));
            if (row > 0 && !text.isEmpty())
                grid->setText(kOrdColStatus, row, text);
        }
        return;
    }
    if (intType != 2)
        return;
    frmOrdList *list = activeOrderCatalogue(m_udtActive);
    if (!list)
        return;
    SpdGrid *grid = list->spdBookInfo;
    const int keyCol = lngFindFieldDef(m_udtActive.DocFields, QStringLiteral("Key")) + 1;
    SpdRedrawGuard redraw(*grid);
    for (int row = 1; row <= grid->maxRows(); ++row) {
        const QString key = grid->text(keyCol, row);
        // A cell that already shows something is kept, which also saves its query.
        if (!grid->text(kOrdColStatus, row).isEmpty() || key.isEmpty())
            continue;
        const OrdLineKey k = udtOrdLineKeyOf(key);
        DbResult r;
        if (LIB_DB_Select(QStringLiteral("SELECT ord_flag FROM m_peri_ord_detl WHERE publ_code=? AND "
                                         "peri_ord_year=? AND asord_no=?"),
                { k.PublCode, k.YearBatch, k.AsordNo }, r)
            != 0) {
            // Rows filled before the failing query keep their texts; the rest stay empty.
            LIB_ShowError();
            return;
        }
        if (r.rowCount > 0)
            if (const QString text = strOrdStateText(r.text(0, 0)); !text.isEmpty())
                grid->setText(kOrdColStatus, row, text);
    }
}

// Looks for the first selected row whose status reads sent. The row is 0 when there is none, but
// it is left unchanged when no order catalogue is active, so callers should go by the returned
// value.
bool frmOrdManager::blnSelHasSentOrder(int &row)
{
    frmOrdList *list = activeOrderCatalogue(m_udtActive);
    if (!list)
        return false;
    row = 0;
    const SpdGrid *grid = list->spdBookInfo;
    for (int r = 1; r <= grid->maxRows(); ++r)
        if (grid->isRowSelected(r) && grid->text(kOrdColStatus, r) == kSent) {
            row = r;
            return true;
        }
    return false;
}
