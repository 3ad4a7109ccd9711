// The order list's checks against the database: the order lines without subscribers
// marked, the duplicate-title check of an item, and an item linked to a record the title
// search found, with what the user chose taken over.
#include "ordering/frmOrdList.h"

#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/frmOrdFindSameBox.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSearch.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QSet>

namespace {

constexpr int kColAsordNo = 6;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
const QChar kKeySeparator(31);

// The values of one field specification (tag and subfield code) in the record, trimmed,
// each followed by the separator.
void appendValues(const MarcRecord &rec, const QString &spec, QString &key)
{
    // strGetSubfieldValue reads on from a position kept outside this function, so each call brings
    // the next occurrence. The reset here keeps an earlier search from shortening this one, and
    // the reset at the end lets the next reader start from the top.
    strResetMarcPos();
    for (;;) {
        const QString v = strGetSubfieldValue(rec, spec).trimmed();
        if (v.isEmpty())
            break;
        key += v;
        key += kKeySeparator;
    }
    strResetMarcPos();
}

// What a take-over dialog handed back, read as soon as it returned.
struct Choice
{
    QString marcNo, publ, year, asordNo;
    int action = 0;
    bool opt[3] = { false, false, false };
};

// Accepts a null pointer: the callers hold the dialog in a QPointer, which empties if the dialog
// is destroyed while it runs. The four texts then stay empty, while the action and the options
// still come from the globals.
template <class Dialog> Choice readChoice(const Dialog *d)
{
    Choice c;
    if (d) {
        c.marcNo = d->m_strMarcNo;
        c.publ = d->m_strPubl;
        c.year = d->m_strYear;
        c.asordNo = d->m_strAsordNo;
    }
    c.action = g_intSearchAction;
    for (int k = 0; k < 3; ++k)
        c.opt[k] = g_blnSearchOpt[k];
    return c;
}

} // namespace

// Gives one key per duplicate strategy, in the order of g_udtDupStrategy, so a key's position
// tells its strategy. A strategy that finds no group or no values adds an empty key instead of
// being left out.
QStringList strDupKeysOf(const MarcRecord &rec)
{
    const int kind = qBound(0, intGetMarcKindByType(rec), 3);
    const QVector<IdxGroup> &groups = g_udtIdxPara0[size_t(kind)];
    QStringList keys;
    for (int s = 0; s < g_intDupStrategyCnt; ++s) {
        const QString code = g_udtDupStrategy.value(s).Code;
        QString key;
        for (const IdxGroup &g : groups) {
            if (g.Code != code || code.isEmpty())
                continue;
            const QString list = g.FieldList;
            // A specification is three characters of tag and one of subfield code, with one
            // character before the next. In a nine-character list the reads start at 0 and 5, and
            // 10 ends the loop. After a tag from 401 to 499 the step of 9 passes over four more
            // characters.
            for (qsizetype at = 0; at + 4 <= list.size();) {
                const QString spec = list.mid(at, 4);
                const int tag = spec.left(3).toInt();
                // a linking field names the embedded field too; its tag and first code are read
                at += tag >= 401 && tag <= 499 ? 9 : 5;
                appendValues(rec, spec, key);
            }
            break;
        }
        if (key.endsWith(kKeySeparator))
            key.chop(1);
        keys << key;
    }
    return keys;
}

// --- order lines without subscribers ----------------------------------------------------------

QVariant frmOrdList::CheckDataValid()
{
    if (platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("是否确认检查数据完整性"),
            windowTitle(), platform::MsgButtons::YesNo)
        != platform::MsgButton::Yes)
        return QVariant();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString publ = LIB_SqlStr(PublCode()), year = LIB_SqlStr(OrdYear());
    // Both placeholders stand twice, and the two-argument form of arg fills them in one pass, so a
    // percent sign inside a value is not taken for a placeholder.
    g_strSQL = QStringLiteral("select asord_no from m_peri_ord_detl where publ_code=%1 and peri_ord_year=%2 "
                              "and asord_no not in (select asord_no from m_sub_ord_lst where publ_code=%1 "
                              "and peri_ord_year=%2)")
                   .arg(publ, year);
    DbResult rows;
    if (LIB_DB_Select(g_strSQL, rows) < 0) {
        QApplication::restoreOverrideCursor();
        LIB_ShowError();
        return QVariant();
    }
    QSet<QString> numbers;
    for (int r = 0; r < rows.rowCount; ++r)
        numbers.insert(rows.text(0, r));
    SpdGrid *g = spdBookInfo;
    // This is the column subColourRows reads, so a row marked here is drawn red again after a
    // sort.
    const int valid = g->maxCols() - 4;
    const bool was = g->redraw();
    g->setRedraw(false);
    for (int r = 1; r <= g->maxRows(); ++r) {
        if (!numbers.contains(g->text(kColAsordNo, r)))
            continue;
        g->setText(valid, r, QStringLiteral("U"));
        g->setForeColor(-1, r, QColor(255, 0, 0));
    }
    g->setRedraw(was);
    QApplication::restoreOverrideCursor();
    return QVariant();
}

// --- taking a chosen record over ----------------------------------------------------------------

int frmOrdList::intTakeRecord(OrdItem &item, const QString &marcNo, bool fromCatalogue, bool setNumber)
{
    const MarcRecord rec = fromCatalogue ? GetAsordMarcRecord(marcNo) : GetMarcRecord(marcNo);
    // a record read only in part is not put in place of the item's own
    if (LIB_ErrorPending()) {
        LIB_ShowError();
        return -1;
    }
    // Without setNumber the item takes the record's content but keeps the MarcNo it had.
    if (setNumber)
        udtSetValueItem(item.Props, marcNo, marcNo, QString(), QStringLiteral("MarcNo"));
    item.Marc = rec;
    item.MarcChanged = true;
    // State 2 is what intSaveAllItems looks for, so the item now waits to be saved with the record
    // it took.
    item.ItemState = 2;
    subMarkRowChanged(lngFindKeyRow(item.Key), true);
    udtSetRecF(m_udtOrdItems, item, item.Key);
    return 0;
}

void frmOrdList::subShowTakenRecord(OrdItem &item)
{
    if (showStatus() != 1)
        return;
    vsfBM->m_udtMarc = item.Marc;
    (void)vsfBM->subShowMarcInfo(item.Marc);
    vsfBM->subMarcToGrid(item.Marc);
    vsfBM->m_MarcMode = intMarcEditMode();
    vsfBM->subSetGridColor();
    if (MarcStatus() == 1)
        setMarcStatus(1);
}

// Returns 1 when the user made a choice, and 0 when there was none or the chosen record could not
// be read. The keys go in and the choice comes back through globals, so two checks must not
// overlap. classNo is filled only when the record itself was taken over.
int frmOrdList::intCheckItemRepeat(OrdItem &item, QString &classNo)
{
    classNo.clear();
    g_strDupKey = strDupKeysOf(item.Marc);
    item.NeedRepeatCheck = false;
    // a dialog left from the last check is not used again with its old values
    if (frmOrdFindSameBox::loaded())
        delete frmOrdFindSameBox::shared();
    QPointer<frmOrdFindSameBox> box = frmOrdFindSameBox::shared();
    box->chkOption[0]->setChecked(true);
    box->chkOption_Click(0);
    box->cmdCheck_Click();
    // The search has already run without a window; its mode and hits decide whether the dialog is
    // opened at all.
    const DupOutcome outcome = dupCheckOutcome(g_strDupChecked, g_strDupMode, g_intDupHits);
    if (box && (outcome == DupOutcome::Shown || outcome == DupOutcome::ShownAfterMessage))
        box->exec();
    if (!g_blnSearchOK)
        return 0;
    const Choice c = readChoice(box.data());
    // The first option takes the record, which action 4 fetches from the catalogue. The order
    // details are decided separately below, so an item can take them and keep its own record.
    if (c.opt[0]) {
        if (intTakeRecord(item, c.marcNo, c.action == 4, true) != 0)
            return 0;
        classNo = strGetSearchTag(item.Marc, QStringLiteral("S10"));
    }
    // a failed read has been reported and leaves the item as it was
    if (c.action == 3)
        (void)subReloadOrdItem(item, c.publ, c.year, c.asordNo, c.opt[1], 0, c.opt[2]);
    else if (c.action == 4)
        (void)subReloadOrdItem(item, c.publ, c.year, c.asordNo, c.opt[1], 1, false);
    // The item may have been reloaded since intTakeRecord wrote it to the pending list, so it is
    // written once more.
    udtSetRecF(m_udtOrdItems, item, item.Key);
    return 1;
}

bool frmOrdList::CheckRepeat(qint16 intIndex)
{
    if (intIndex < 1 || intIndex > m_udtCurItems.upperBound() || !m_udtCurItems[intIndex].InUse)
        return false;
    OrdItem &item = m_udtCurItems[intIndex];
    // Typing in the worksheet is brought into the item first, so the keys are built from what is
    // on screen. If the grid cannot be turned into a record, the worksheet's own record is used.
    if (showStatus() == 1) {
        MarcRecord rec = vsfBM->m_udtMarc;
        if (vsfBM->blnSimpleShown())
            vsfBM->subSimpleToMarc(rec);
        else if (vsfBM->intGridToMarc(rec, 1) != 0)
            rec = vsfBM->m_udtMarc;
        item.Marc = rec;
    }
    QString classNo;
    const int taken = intCheckItemRepeat(item, classNo);
    if (taken == 1) {
        subShowTakenRecord(item);
        subShowInPanes(m_udtCurItems);
        if (!classNo.isEmpty())
            m_frmInfo->AddKindNo(classNo, QString::number(intIndex));
    }
    return taken == 1;
}

// --- linking to a record of the title search ------------------------------------------------

bool frmOrdList::MarcFind()
{
    frmOrdSearch *dlg = frmOrdSearch::shared();
    QPointer<frmOrdSearch> guard(dlg);
    // Cleared before the dialog opens, so closing it without a choice is not read as the success
    // of an earlier search.
    g_blnSearchOK = false;
    dlg->exec();
    if (!g_blnSearchOK)
        return false;
    const Choice c = readChoice(guard.data());
    if (m_udtCurItems.upperBound() < 1 || !m_udtCurItems[1].InUse)
        return false;
    OrdItem &item = m_udtCurItems[1];
    bool setNumber = true;
    // A new item takes the number unasked. For an existing one Yes takes record and number, No the
    // record alone, and any other answer leaves the item untouched.
    if (State() != dfsNewItem) {
        const int answer = LIB_MsgBoxYNC(QStringLiteral("QQK200"));
        if (answer != kAnswerYes && answer != kAnswerNo)
            return false;
        setNumber = answer == kAnswerYes;
    }
    if (intTakeRecord(item, c.marcNo, c.action == 5 || c.action == 6, setNumber) != 0)
        return false;
    subShowTakenRecord(item);
    // With P in S12 and Q in S10 the text becomes P, a tab and Q; without S12 it is Q alone.
    const QString s12 = strGetSearchTag(item.Marc, QStringLiteral("S12"));
    const QString classNo
        = (s12.isEmpty() ? QString() : s12 + u'\t') + strGetSearchTag(item.Marc, QStringLiteral("S10"));
    if (c.action == 3 || c.action == 4)
        (void)subReloadOrdItem(item, c.publ, c.year, c.asordNo, c.opt[1], 0, c.opt[2]);
    else if (c.action == 6)
        (void)subReloadOrdItem(item, c.publ, c.year, c.asordNo, c.opt[1], 1, false);
    udtSetRecF(m_udtOrdItems, item, item.Key);
    subShowInPanes(m_udtCurItems);
    if (!classNo.isEmpty())
        m_frmInfo->AddKindNo(classNo, QStringLiteral("1"));
    return false;
}
