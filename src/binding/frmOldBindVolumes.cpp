// The binding window's work on whole volumes by hand: single binding with the bound-volume
// dialog, the issues of a volume under its row with adding, taking out and moving by cut and
// paste, the volumes of a batch with their deletion, the record of a volume, and the binding
// list.

#include "binding/arpBindLable.h"
#include "binding/frmOldBind.h"
#include "binding/frmOldBindBound.h"
#include "binding/frmOldBindSelect.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/OptionVars.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// The issue list is on this sheet of spdSingle; pickedIssueRows addresses it by this number.
constexpr int kSingleSheet = 2;
// Columns of spdBind. Issue rows share the grid with volume rows, so kColYear and kColRange hold a
// volume's span on one kind of row and a single issue's values on the other.
constexpr int kColBindNo = 1;
constexpr int kColYear = 3;
constexpr int kColRange = 4;
constexpr int kColPrice = 5;
constexpr int kColQty = 8;
constexpr int kColMarc = 14;
// On a volume row this holds kClosed or kOpened; on an issue row it holds the key by which the
// issue is removed or cut.
constexpr int kColShow = 15;
const QString kClosed = QStringLiteral("N");
const QString kOpened = QStringLiteral("Y");

// A volume's row after issues went into it or out of it: its years, range, price and count.
void showVolumeChange(SpdGrid *grid, int row, const VolumeChange &change)
{
    // Years and range arrive as finished texts and replace the old ones, while price and count
    // arrive as differences and are added to what the row shows.
    grid->setText(kColYear, row, change.YearText);
    grid->setText(kColRange, row, change.Range);
    // The sum is done in cents: a shown price of 12.50 with a PriceDelta of -250 gives 1250 - 250
    // = 1000 cents, which is then turned back into text.
    grid->setText(kColPrice, row, LIB_CentsText(LIB_ToCents(grid->text(kColPrice, row)) + change.PriceDelta));
    grid->setText(kColQty, row, QString::number(grid->text(kColQty, row).toInt() + change.QtyDelta));
}

} // namespace

// An answer other than Yes counts as a refusal. Callers pass false for yesDefault before
// deletions, so that a hasty Enter deletes nothing.
bool frmOldBind::ask(const QString &text, bool yesDefault)
{
    return platform::showMessageBox(platform::MsgIcon::Question, text, kBindCaption,
               platform::MsgButtons::YesNo, yesDefault ? platform::MsgButton::Yes : platform::MsgButton::No)
        == platform::MsgButton::Yes;
}

// Returns 1-based grid rows, limited to those backed by m_varSingleRows, so callers may use r - 1
// as a row of that result.
QList<int> frmOldBind::pickedIssueRows()
{
    spdSingle->setSheet(kSingleSheet);
    QList<int> rows;
    for (const int r : spdSingle->selectedRows())
        if (r >= 1 && r <= m_varSingleRows.rowCount)
            rows << r;
    // Points the grid back at the sheet on display, so that later calls on spdSingle do not go on
    // addressing the issue sheet.
    spdSingle->setSheet(spdSingle->activeSheet());
    return rows;
}

// A volume row has a number in column 0 and an issue row has none, so the walk goes up to the
// first filled cell. With a volume in row 3 and issues in rows 4 and 5, row 5 gives 3. Without a
// volume above, the result is below 1, which callers must test.
int frmOldBind::volumeRowOf(int row) const
{
    while (row >= 1 && spdBind->text(0, row).isEmpty())
        --row;
    return row;
}

// Rows below the removed ones move up by n, so a row number held for them is stale afterwards;
// subPasteSingle looks its target up again for this reason.
void frmOldBind::removeBindRows(int row, int n)
{
    // a delete shifts the rows up within the count, which then shrinks
    spdBind->deleteRows(row, n);
    spdBind->setMaxRows(spdBind->maxRows() - n);
}

void frmOldBind::refreshAfterBinding()
{
    // The flag is up only while this search runs, which sets a rerun after a change of volumes
    // apart from other searches.
    m_blnRefreshSearch = true;
    subSearchBindable();
    m_blnRefreshSearch = false;
}

// --- single binding ----------------------------------------------------------------------

void frmOldBind::subSingleBind()
{
    // Nothing is written until the input checks have passed and the record is settled. The volumes
    // are then made first, described in the dialog second and completed last, because the proposal
    // needs the number of a volume that already exists.
    if (tool("cmbBatch")->toolText().isEmpty()) {
        warn(QStringLiteral("装订批次不能为空。"));
        return;
    }
    bool whole = false;
    // The flag tells a real number from a text that merely converts to 0: "2.5", "abc" and an
    // empty field are refused, while " 3 " passes after trimming.
    const int copies = txtBindNum->text().trimmed().toInt(&whole);
    if (!whole || copies <= 0 || copies > m_intMaxCopies) {
        warn(QStringLiteral("装订复本数不能为零或者超过最大值。"));
        return;
    }
    const QList<int> rows = pickedIssueRows();
    if (rows.isEmpty()) {
        warn(QStringLiteral("装订单刊不能为空。"));
        return;
    }
    // The rows must not be empty here, since first() is called on the list built from them. The
    // user is asked only when the picked issues belong to more than one record.
    const QList<PickedRecord> records = lstPickedRecords(m_varSingleRows, rows);
    QString recNo = records.first().MarcRecNo;
    if (records.size() > 1) {
        frmOldBindSelect choice(this);
        for (const PickedRecord &r : records)
            choice.addRecord(r.Title, r.Issn, r.MarcRecNo);
        choice.exec();
        // The dialog's outcome is read from the window's own members m_blnOK and m_strMarcRecNo,
        // not from the result of exec().
        if (!m_blnOK)
            return;
        recNo = m_strMarcRecNo;
    }
    const SingleBindPick pick = udtSingleBindPick(m_varSingleRows, rows, recNo);

    QStringList bindNos;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SingleBindStatus made = enmMakeSingleVolumes(pick, copies, m_strBinderCode, m_strBatchNo, bindNos);
    // Override cursors stack, so each one set needs its own restore; it is done before the switch
    // so that no message box appears under the wait cursor.
    QApplication::restoreOverrideCursor();
    switch (made) {
    case SingleBindStatus::Failed:
        LIB_ShowError();
        return;
    case SingleBindStatus::BatchFull:
        warn(kBatchFullText);
        return;
    case SingleBindStatus::NothingBound:
        warn(QStringLiteral("所选单刊已被装订或处理，未生成合订本。"));
        // The picked issues were bound or handled in the meantime, so the list on screen is out of
        // date and is read again.
        refreshAfterBinding();
        return;
    case SingleBindStatus::Done:
        break;
    }
    // The list ends with a comma even for one volume: "B1," or "B1,B2,".
    const QString list = bindNos.join(u',') + u',';
    // from here on a failure takes the committed volumes back
    const auto undo = [&list] {
        if (intDeleteBindList(list) != 0)
            LIB_ShowError();
    };
    VolumeProposal proposal;
    if (intVolumeProposal(pick, bindNos.first(), m_strBinderCode, proposal) != 0) {
        // The error is shown before undo(), whose own database call could replace it.
        LIB_ShowError();
        undo();
        return;
    }
    frmOldBindBound dialog(this);
    // Type 1 describes volumes just made, type 2 in subModifyBind an existing one. These members
    // are set before Form_Load() and the proposal is put in after it, so the load cannot overwrite
    // the proposed texts.
    dialog.m_intType = 1;
    dialog.m_strBookBinderCode = m_strBinderCode;
    dialog.m_strBindBatchNo = m_strBatchNo;
    dialog.m_strMarcRecNo = recNo;
    dialog.Form_Load();
    frmOldBindBound::putText(dialog.txtBindName, proposal.Title);
    dialog.txtBgnEndYear->setText(proposal.YearText);
    dialog.txtBgnEndVol->setText(proposal.Range);
    dialog.txtBoundEditPrice->setText(strDotMoney(proposal.EditPrice));
    dialog.cmbCallNoPre->clear();
    dialog.cmbCallNoPre->addItems(proposal.CallNos);
    // Index -1 leaves the box without a choice when there is no call number to offer.
    dialog.cmbCallNoPre->setCurrentIndex(proposal.CallNos.isEmpty() ? -1 : 0);
    frmOldBindBound::putText(dialog.txtSpineTitle, proposal.SpineTitle);
    dialog.txtQtyOfBind->setText(QString::number(pick.Q));
    const int size = intFindInArray(dialog.m_varBooksize, pick.BookSize);
    // A size missing from the dialog's table gives a negative index, and the dialog then keeps the
    // size it came up with.
    if (size >= 0)
        dialog.chooseBookSize(size);
    dialog.cmbColor->setEditText(proposal.Color);
    dialog.cmbFrame->setEditText(proposal.Frame);
    dialog.txtBoundPrice->setText(strDotMoney(proposal.BindPrice));
    dialog.txtRemark->clear();
    // A carrier code set for the session goes before the one of the picked order.
    dialog.setCarrierCode(g_strCarrierCode.isEmpty() ? pick.OrdCarrier : g_strCarrierCode);
    dialog.exec();
    // Cancelling counts as a failure here: the volumes already exist and must be deleted again.
    if (!m_blnOK) {
        undo();
        return;
    }
    QList<BoundVolumeRow> volumes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The one record from the dialog is applied to the whole list of bindNos, and the grid rows
    // for them come back in volumes.
    const int done = intCompleteSingleVolumes(bindNos, pick, dialog.udtRecord(), proposal.BindPrice, volumes);
    QApplication::restoreOverrideCursor();
    if (done != 0) {
        LIB_ShowError();
        undo();
        return;
    }
    appendVolumes(volumes);
    refreshAfterBinding();
}

// --- the issues of a volume ----------------------------------------------------------------

void frmOldBind::spdBind_DblClick(int row)
{
    // Opens a closed volume by inserting its issues below it, or closes an opened one by removing
    // them. Other methods call it twice in a row to reread the issues of an opened volume.
    if (row < 1 || row > spdBind->maxRows())
        return;
    spdBind->setRedraw(false);
    // The guard turns drawing on again on the early returns too.
    const auto done = qScopeGuard([this] { spdBind->setRedraw(true); });
    if (spdBind->text(0, row).isEmpty())
        return;
    const QString shown = spdBind->text(kColShow, row);
    if (shown == kClosed) {
        DbResult copies;
        // The issues are read before the grid is touched, so after a failure the row is still
        // closed and can be tried again.
        if (intLoadVolumeCopies(spdBind->text(kColBindNo, row), copies) != 0) {
            LIB_ShowError();
            return;
        }
        if (copies.rowCount > 0) {
            // the grid grows first: an insert shifts the rows within its count
            spdBind->setMaxRows(spdBind->maxRows() + copies.rowCount);
            spdBind->insertRows(row + 1, copies.rowCount);
        }
        for (int i = 0; i < copies.rowCount; ++i) {
            const QStringList cells = lstIssueRowCells(copies, i);
            const int at = row + 1 + i;
            // The empty column 0 is what makes this an issue row; volumeRowOf and the loops that
            // look for the end of a volume depend on it.
            spdBind->setText(0, at, QString());
            for (int c = 1; c <= int(cells.size()); ++c)
                spdBind->setText(c, at, cells[c - 1]);
        }
        // A volume without issues is marked opened as well, although no row was inserted.
        spdBind->setText(kColShow, row, kOpened);
    } else if (shown == kOpened) {
        // Counts the issue rows up to the next volume or the end of the grid. With the volume in
        // row 2 and the next one in row 6, n is 3 and rows 3 to 5 go.
        int n = 0;
        while (row + 1 + n <= spdBind->maxRows() && spdBind->text(0, row + 1 + n).isEmpty())
            ++n;
        if (n > 0)
            removeBindRows(row + 1, n);
        spdBind->setText(kColShow, row, kClosed);
    }
}

void frmOldBind::subAddToBound()
{
    if (tool("cmbBatch")->toolText().isEmpty()) {
        warn(QStringLiteral("装订批次不能为空。"));
        return;
    }
    const int row = spdBind->activeRow();
    // The active row must be the volume's own; an issue row is refused, not traced up to its
    // volume.
    if (spdBind->maxRows() == 0 || row < 1 || spdBind->text(0, row).isEmpty()) {
        warn(QStringLiteral("合订本不能为空。"));
        return;
    }
    const QList<int> rows = pickedIssueRows();
    if (rows.isEmpty()) {
        warn(QStringLiteral("装订单刊不能为空。"));
        return;
    }
    const QString bindNo = spdBind->text(kColBindNo, row);
    const QString recNo = spdBind->text(kColMarc, row);
    // Grid rows count from 1 and result rows from 0, hence r - 1. The question comes once, at the
    // first issue of another record, however many differ.
    for (const int r : rows)
        if (m_varSingleRows.text(kBcMarcRecNo, r - 1) != recNo) {
            if (!ask(QStringLiteral("不同种刊不应装订在一起，是否确认一定要装订在一起。"), true))
                return;
            break;
        }
    VolumeChange change;
    switch (enmAddIssues(m_varSingleRows, rows, bindNo, change)) {
    case AddIssuesStatus::Failed:
        LIB_ShowError();
        return;
    case AddIssuesStatus::Duplicate:
        warn(QStringLiteral("该合订本中相同单刊已经存在。"));
        return;
    case AddIssuesStatus::Added:
        break;
    }
    spdBind->setRedraw(false);
    showVolumeChange(spdBind, row, change);
    if (spdBind->text(kColShow, row) == kOpened) {
        // Closing and opening again fetches the issues from the database, so the added ones appear
        // and the volume ends up opened as before.
        spdBind_DblClick(row);
        spdBind_DblClick(row);
    }
    spdBind->setRedraw(true);
    refreshAfterBinding();
}

void frmOldBind::subDeleteSingle()
{
    if (spdBind->maxRows() == 0)
        return;
    const int row = spdBind->activeRow();
    // A filled column 0 means a volume row, which is deleted by subDeleteBound instead.
    if (row < 1 || !spdBind->text(0, row).isEmpty()) {
        warn(QStringLiteral("请选择要删除的单刊。"));
        return;
    }
    if (!ask(QStringLiteral("是否确认删除选择单刊。"), false))
        return;
    const int volume = volumeRowOf(row);
    if (volume < 1)
        return;
    VolumeChange change;
    // The issue is named by the key in its own row, the volume by the number and record in the row
    // above.
    switch (enmRemoveIssue(spdBind->text(kColShow, row), spdBind->text(kColBindNo, volume),
        spdBind->text(kColMarc, volume), change)) {
    case RemoveIssueStatus::Failed:
        LIB_ShowError();
        return;
    case RemoveIssueStatus::NotInVolume:
        warn(QStringLiteral("该单刊已不在此合订本中。"));
        return;
    case RemoveIssueStatus::Removed:
        break;
    }
    spdBind->setRedraw(false);
    // The volume lies above the issue, so its row number stays valid when the issue's row is
    // removed.
    showVolumeChange(spdBind, volume, change);
    removeBindRows(row, 1);
    spdBind->setRedraw(true);
    // The cut issue may be the one just removed, so a pending cut is dropped.
    m_strCutSingle.clear();
}

// --- an issue moved between volumes --------------------------------------------------------

void frmOldBind::subCutSingle()
{
    if (spdBind->maxRows() == 0)
        return;
    const int row = spdBind->activeRow();
    if (row < 1 || row > spdBind->maxRows() || !spdBind->text(0, row).isEmpty()) {
        warn(QStringLiteral("请选择要剪切的单刊。"));
        return;
    }
    const int volume = volumeRowOf(row);
    if (volume < 1)
        return;
    // Cutting only remembers the issue and its volume; grid and database stay unchanged until
    // subPasteSingle.
    m_strCutBindNo = spdBind->text(kColBindNo, volume);
    m_strCutSingle = strCutBuffer(spdBind->text(kColMarc, volume), spdBind->text(kColYear, row),
        spdBind->text(kColRange, row), spdBind->text(kColShow, row));
}

void frmOldBind::subPasteSingle()
{
    const SpdRedrawGuard quiet(*spdBind);
    if (spdBind->maxRows() == 0)
        return;
    if (m_strCutSingle.isEmpty()) {
        warn(QStringLiteral("请先剪切单刊，然后粘贴单刊。"));
        return;
    }
    const int row = spdBind->activeRow();
    if (row < 1 || row > spdBind->maxRows() || spdBind->text(0, row).isEmpty()) {
        warn(QStringLiteral("请选择要粘贴的合订本。"));
        return;
    }
    CutIssue cut;
    // A buffer that cannot be read back is dropped and treated as if nothing had been cut.
    if (!blnReadCutBuffer(m_strCutSingle, cut)) {
        m_strCutSingle.clear();
        warn(QStringLiteral("请先剪切单刊，然后粘贴单刊。"));
        return;
    }
    // Number and record of the target are taken now, because its row may move when the issue
    // leaves the source volume.
    const QString target = spdBind->text(kColBindNo, row);
    const QString targetRec = spdBind->text(kColMarc, row);
    int same = 0;
    if (intCountSameIssue(target, cut, same) != 0) {
        LIB_ShowError();
        return;
    }
    if (same > 0) {
        warn(QStringLiteral("该合订本中相同单刊已经存在。"));
        return;
    }
    if (targetRec != cut.MarcRecNo
        && !ask(QStringLiteral("不同种刊不应装订在一起，是否确认一定要装订在一起。"), true))
        return;
    VolumeChange source, change;
    switch (enmPasteIssue(cut, m_strCutBindNo, target, targetRec, source, change)) {
    case PasteIssueStatus::Failed:
        // The buffer is kept after a database failure so that the paste can be repeated; it is
        // cleared only when the issue is gone or has been pasted.
        LIB_ShowError();
        return;
    case PasteIssueStatus::Gone:
        m_strCutSingle.clear();
        warn(QStringLiteral("剪切的单刊已不在原合订本中。"));
        return;
    case PasteIssueStatus::Pasted:
        break;
    }
    // Takes everything from the fifth comma field on, so commas inside the key survive:
    // "a,b,c,d,e,f" gives "e,f".
    const QString issueKey = m_strCutSingle.section(u',', 4);
    // The source is looked up by number, since rows may have shifted after the cut. If it is no
    // longer in the grid, only the target is updated.
    for (int r = 1; r <= spdBind->maxRows(); ++r) {
        if (spdBind->text(0, r).isEmpty() || spdBind->text(kColBindNo, r) != m_strCutBindNo)
            continue;
        showVolumeChange(spdBind, r, source);
        if (spdBind->text(kColShow, r) == kOpened)
            for (int i = r + 1; i <= spdBind->maxRows() && spdBind->text(0, i).isEmpty(); ++i)
                if (spdBind->text(kColShow, i) == issueKey) {
                    removeBindRows(i, 1);
                    // The loop must stop here, as the removal has moved the following rows up.
                    break;
                }
        break;
    }
    // the rows above the target may have moved up by the one taken out
    int at = 0;
    for (int r = 1; r <= spdBind->maxRows() && at == 0; ++r)
        if (!spdBind->text(0, r).isEmpty() && spdBind->text(kColBindNo, r) == target)
            at = r;
    if (at > 0) {
        showVolumeChange(spdBind, at, change);
        if (spdBind->text(kColShow, at) == kOpened) {
            spdBind_DblClick(at);
            spdBind_DblClick(at);
        }
    }
    m_strCutSingle.clear();
}

// --- the volumes of a batch ----------------------------------------------------------------

void frmOldBind::subShowBatch()
{
    // The batch is read before the grid is emptied, so a failure leaves the old rows in place.
    DbResult volumes;
    if (intLoadBatchVolumes(m_strBinderCode, m_strBatchNo, volumes) != 0) {
        LIB_ShowError();
        return;
    }
    m_varBind = volumes;
    spdBind->setRedraw(false);
    // Going through zero rows drops the old cells, including issue rows of opened volumes.
    spdBind->setMaxRows(0);
    spdBind->setMaxRows(volumes.rowCount);
    for (int r = 0; r < volumes.rowCount; ++r) {
        spdBind->setText(0, r + 1, QString::number(r + 1));
        // Grid column c shows result column c - 1. Columns 5 and 12, the edit price and the
        // binding price, are formatted as amounts.
        for (int c = 1; c <= 14; ++c) {
            const bool amount = c == kColPrice || c == 12;
            spdBind->setText(c, r + 1, amount ? strAmountText(volumes.value(c - 1, r)) : volumes.text(c - 1, r));
        }
        spdBind->setText(kColShow, r + 1, kClosed);
    }
    spdBind->setRedraw(true);
    // A cut refers to the rows shown before and does not outlive them.
    m_strCutSingle.clear();
}

void frmOldBind::subDeleteBatch()
{
    if (tool("cmbBatch")->toolText().isEmpty())
        return;
    if (!ask(QStringLiteral("是否确认删除选择批次。"), false))
        return;
    switch (enmDeleteBatch(m_strBinderCode, m_strBatchNo)) {
    case DeleteBatchStatus::Failed:
        LIB_ShowError();
        return;
    case DeleteBatchStatus::HasVolumes:
        warn(QStringLiteral("该批次已有合订本，不能删除！"));
        return;
    case DeleteBatchStatus::Deleted:
        break;
    }
    // Runs the handler for the choice of a binder again, so the deleted batch does not stay
    // selected.
    dsBind_CommandClick(QStringLiteral("cmbBinder"));
}

void frmOldBind::subDeleteBound()
{
    if (spdBind->maxRows() == 0)
        return;
    const int row = spdBind->activeRow();
    if (row < 1 || spdBind->text(0, row).isEmpty()) {
        warn(QStringLiteral("请选择要删除的合订本。"));
        return;
    }
    if (!ask(QStringLiteral("是否确认删除选择合订本。"), false))
        return;
    switch (enmDeleteVolume(spdBind->text(kColBindNo, row), spdBind->text(kColMarc, row))) {
    case DeleteVolumeStatus::Failed:
        LIB_ShowError();
        return;
    case DeleteVolumeStatus::NotAtBinder:
        warn(QStringLiteral("该合订本已不在装订中，不能删除！"));
        return;
    case DeleteVolumeStatus::Deleted:
        break;
    }
    spdBind->setRedraw(false);
    int issues = 0;
    while (row + 1 + issues <= spdBind->maxRows() && spdBind->text(0, row + 1 + issues).isEmpty())
        ++issues;
    // The later volumes move up one number, so with volumes 1, 2 and 3 the deletion of 2 turns 3
    // into 2. Issue rows are passed over, since a number in their column 0 would make them
    // volumes.
    for (int r = row + 1 + issues; r <= spdBind->maxRows(); ++r)
        if (!spdBind->text(0, r).isEmpty())
            spdBind->setText(0, r, QString::number(spdBind->text(0, r).toInt() - 1));
    // Takes the volume's row together with its issue rows, which would otherwise fall to the
    // volume above.
    removeBindRows(row, issues + 1);
    spdBind->setRedraw(true);
    m_strCutSingle.clear();
}

void frmOldBind::subModifyBind()
{
    const int row = spdBind->activeRow();
    if (spdBind->maxRows() == 0 || row < 1 || spdBind->text(0, row).isEmpty())
        return;
    frmOldBindBound dialog(this);
    dialog.m_intType = 2;
    dialog.m_strBindNo = spdBind->text(kColBindNo, row);
    dialog.m_strBookBinderCode = m_strBinderCode;
    dialog.m_strBindBatchNo = m_strBatchNo;
    dialog.m_strMarcRecNo = spdBind->text(kColMarc, row);
    dialog.Form_Load();
    dialog.exec();
}

void frmOldBind::subRewriteVolumeRow(const VolumeRecord &rec)
{
    // Writes to the active row, which must still be the edited volume. Columns 1, 8, 14 and 15
    // (number, count, record and open state) are left alone.
    const int row = spdBind->activeRow();
    if (row < 1 || row > spdBind->maxRows())
        return;
    const QStringList cells { rec.Title.trimmed(), rec.YearText.trimmed(), rec.Range.trimmed(),
        rec.EditPrice.trimmed(), rec.CallNo.trimmed(), rec.SpineTitle.trimmed() };
    for (int c = 2; c <= 7; ++c)
        spdBind->setText(c, row, cells[c - 2]);
    const QStringList rest { rec.BookSize, rec.Color.trimmed(), rec.Frame.trimmed(), rec.BindPrice.trimmed(),
        rec.Remark.trimmed() };
    for (int c = 9; c <= 13; ++c)
        spdBind->setText(c, row, rest[c - 9]);
}

void frmOldBind::subPrintBindList()
{
    if (tool("cmbBatch")->toolText().isEmpty())
        return;
    DbResult volumes;
    if (intLoadBatchVolumes(m_strBinderCode, m_strBatchNo, volumes) != 0) {
        LIB_ShowError();
        return;
    }
    // The batch is read afresh for printing; the rows of spdBind and their open state do not
    // change.
    m_varBind = volumes;
    subFillBindListPrint(volumes);
    showBindListWorkbench();
}

void frmOldBind::showBindListWorkbench()
{
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = QStringLiteral("装订单");
    const QString gap(5, u' ');
    const QStringList info { QStringLiteral("装订单"),
        QStringLiteral("装订商：") + tool("cmbBinder")->toolText() + gap + QStringLiteral("装订批次：")
            + tool("cmbBatch")->toolText(),
        QString(), QString(), QString(),
        QStringLiteral("制表日期：") + LIB_GetEnv(1).toString().left(10) + gap + QStringLiteral("制表人员：")
            + LIB_GetEnv(4).toString(),
        QString() };
    // The blank lines are written too, because the print window is a shared instance and could
    // still show texts of an earlier print.
    for (int i = 0; i < int(info.size()); ++i)
        p->lblInfo(i)->setText(info[i]);
    p->exec();
}

void frmOldBind::subPrintBindSlips()
{
    if (tool("cmbBatch")->toolText().isEmpty())
        return;
    DbResult volumes;
    if (intLoadBatchVolumes(m_strBinderCode, m_strBatchNo, volumes) != 0) {
        LIB_ShowError();
        return;
    }
    if (volumes.rowCount == 0)
        return;
    arpBindLable report(this);
    // Result columns are one below the grid's: number, title, range, issue count, remark, years
    // and call number, in the order the report takes them.
    for (int r = 0; r < volumes.rowCount; ++r)
        report.varData.append({ volumes.text(0, r), volumes.text(1, r), volumes.text(3, r),
            volumes.text(7, r), volumes.text(12, r), volumes.text(2, r), volumes.text(5, r) });
    report.strBinder = tool("cmbBinder")->toolText();
    report.strBatchNo = tool("cmbBatch")->toolText();
    report.strDate = LIB_GetEnv(1).toString().left(10);
    report.runReport();
    report.exec();
}
