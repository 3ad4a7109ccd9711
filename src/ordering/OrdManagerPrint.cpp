// The order workspace's printed lists (the catalogue's, one subscriber's, one place's and
// the compared records') through the print workbench, and the order mail to the supplier.
#include "ordering/frmOrdManager.h"

#include "foundation/CodeTables.h"
#include "foundation/DataForm.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdOrderMail.h"
#include "ordering/OrdPrintList.h"
#include "ordering/frmOrdLocaPick.h"
#include "ordering/frmOrdSendMail.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kListApp = QStringLiteral("订购组织");

// The workbench with the print table just filled, shown as an ordinary window. One still
// open from an earlier list is closed first, so that it reads the new table.
void showWorkbench(const QString &app, const QStringList &texts)
{
    // The workbench is a shared instance, so whatever an earlier list left in it would still be
    // there without this check.
    frmFlexPrint *old = frmFlexPrint::instance();
    // A workbench that is hidden but still has its Frame1() is replaced too; one with neither is
    // used as it stands.
    if (old->isVisible() || old->Frame1()) {
        old->close();
        delete old;
    }
    // Asked for again because the old pointer may just have been deleted; old must not be used
    // from here on.
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = app;
    // value(i) gives an empty text for a missing index, so a list of fewer than seven texts blanks
    // the remaining labels instead of leaving old ones.
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(texts.value(i));
    p->show();
    p->raise();
}

// Shows the wait cursor for the length of a block. Qt stacks override cursors, so each set needs
// exactly one restore; the destructor gives it on early returns as well.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// True means that the key belongs to this group, even when the action ended without a list because
// nothing was open, chosen or readable. False leaves the key to the caller.
bool frmOrdManager::blnPrintCommand(const QString &key)
{
    if (key == QLatin1String("cmdPrint") || key == QLatin1String("cmdPrintType"))
        subPrintOrdList();
    else if (key == QLatin1String("cmdPrintLoca"))
        subPrintLoca();
    else if (key == QLatin1String("cmdPrintDisLoca"))
        subPrintDistLoca();
    else if (key == QLatin1String("cmdPrintComp"))
        subPrintComp();
    else if (key == QLatin1String("cmdEmail"))
        subSendMail();
    else
        return false;
    return true;
}

// Made on first use and then kept. The same dialog serves subscribers and places, so each use has
// to set its title, codes and export button again.
frmOrdLocaPick *frmOrdManager::locaPick()
{
    if (!m_locaPick)
        m_locaPick = new frmOrdLocaPick(this);
    return m_locaPick;
}

void frmOrdManager::subPrintOrdList()
{
    // The whole catalogue needs no location, so the code stays empty and no dialog is shown.
    subPrintScope(OrdListScope::Catalogue, QString());
}

void frmOrdManager::subPrintLoca()
{
    QString code;
    if (blnPickLocation(OrdListScope::Subscriber, code))
        subPrintScope(OrdListScope::Subscriber, code);
}

void frmOrdManager::subPrintDistLoca()
{
    QString code;
    if (blnPickLocation(OrdListScope::Place, code))
        subPrintScope(OrdListScope::Place, code);
}

// Sets code only when it returns true. False covers no active document, a failed query, which is
// reported here, and a cancelled dialog, so the callers simply print nothing.
bool frmOrdManager::blnPickLocation(OrdListScope scope, QString &code)
{
    IDataForm *doc = activeForm();
    if (!doc)
        return false;
    const QString publ = doc->PublCode(), year = doc->OrdYear();
    // Any scope other than Place is treated as the subscriber list, both in the query and in the
    // dialog.
    const bool places = scope == OrdListScope::Place;
    DbResult found;
    if (LIB_DB_Select(places ? QStringLiteral("SELECT DISTINCT dist_loca FROM m_peri_ord_dist_lst WHERE "
                                              "publ_code=? AND peri_ord_year=? ORDER BY dist_loca")
                             : QStringLiteral("SELECT DISTINCT location FROM m_sub_ord_lst WHERE publ_code=? "
                                              "AND peri_ord_year=? ORDER BY location"),
            { publ, year }, found)
        != 0) {
        LIB_ShowError();
        return false;
    }
    QStringList codes;
    for (int i = 0; i < found.rowCount; ++i)
        codes << found.text(0, i);
    frmOrdLocaPick *pick = locaPick();
    pick->setWindowTitle(places ? QStringLiteral("选择分配地") : QStringLiteral("选择订户"));
    pick->m_strPublcode = publ;
    pick->m_strPeriOrdYear = year;
    // Set on every call in both directions, because the kept dialog would otherwise carry the
    // state of its last use.
    pick->cmdExport->setEnabled(places);
    // No rows is not an error: the dialog then opens with an empty list.
    pick->subFillList(codes);
    pick->exec();
    if (pick->blnCancel)
        return false;
    code = pick->chosenCode();
    return true;
}

// Reads the rows, fills the print table and its totals, and only then opens the workbench, which
// shows what the table holds. A failure in either step is reported and opens no workbench.
void frmOrdManager::subPrintScope(OrdListScope scope, const QString &code)
{
    IDataForm *doc = activeForm();
    if (!doc)
        return;
    const QString publ = doc->PublCode(), year = doc->OrdYear();
    OrdListTotals totals;
    {
        // The inner block ends the wait cursor before the workbench appears.
        WaitCursor wait;
        DbResult rows;
        // The table is filled only when the rows were read, as || stops at the first failure.
        if (intReadOrdListRows(publ, year, scope, code, rows) != 0
            || intFillOrdPrintTable(publ, year, rows, totals) != 0) {
            LIB_ShowError();
            return;
        }
    }
    // A catalogue list has no location, so its name is left empty rather than looked up with an
    // empty code.
    const OrdListHeading heading { g_strLibName, strGetPublName(publ),
        scope == OrdListScope::Catalogue ? QString() : strGetLocaName(code), year, LIB_GetEnv(1).toString(),
        LIB_GetEnv(4).toString() };
    showWorkbench(kListApp, ordListPageTexts(scope, heading, totals));
}

void frmOrdManager::subPrintComp()
{
    IDataForm *doc = activeForm();
    if (!doc)
        return;
    const QStringList keys = doc->GetSelectKeys().mid(1); // element 0 is unused
    // A key list holding nothing but the unused element 0 is empty after mid(1), so without a
    // selection the print table stays untouched.
    if (keys.isEmpty())
        return;
    {
        WaitCursor wait;
        if (intFillCompPrintTable(keys) != 0) {
            LIB_ShowError();
            return;
        }
    }
    showWorkbench(QStringLiteral("订购征订比较清单"), compPrintPageTexts(LIB_GetEnv(1).toString()));
}

// The preset is read before the dialog is built, so a failed read shows the error and no
// half-filled mail. The dialog lives on the stack and is gone when exec() returns.
void frmOrdManager::subSendMail()
{
    IDataForm *doc = activeForm();
    if (!doc)
        return;
    OrdMailPreset preset;
    if (intReadMailPreset(doc->PublCode(), doc->OrdYear(), preset) != 0) {
        LIB_ShowError();
        return;
    }
    frmOrdSendMail mail(this);
    mail.sPubl = doc->PublCode();
    mail.sYear = doc->OrdYear();
    mail.setPreset(preset);
    mail.exec();
}
