/*
 * Connects the shelf-number tool bar to the detail grid and prints the rows listed.
 * subSearchLabel() checks the search text, runs the query and passes the rows, together with the
 * earlier shelf numbers, to the detail form; commandClicked() hands filling, importing and saving
 * to that same form. The year and place behind a listing are kept through subNoteListing(), so the
 * printed heading describes the rows in the grid even if the tool bar's choices have changed
 * since.
 */
#include "periodicals/frmLabelList.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/SearchPatterns.h"
#include "periodicals/LabelData.h"
#include "periodicals/frmLabelDetail.h"
#include "periodicals/frmLabelTree.h"
#include "platform/SpdGrid.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QLabel>

namespace {

// The core-periodicals window has a spec() of its own; the unnamed namespace keeps the two from
// clashing at link time.
YearTreeListSpec spec()
{
    using T = DockTool;
    return { "frmLabelList", "排架号管理", "LabelList", "dwLabelTree", "分配地", "排架号明细",
        { { "cmbTime", "订购年度", {}, T::Combo }, { "cmbLoca", "分配地", {}, T::Combo },
            { "cmbCondition", "查询选项", {}, T::Combo } },
        { { "cmdSearch", "查询", {}, T::Button, "Search" },
            { "cmdUpdate", "由分类号生成新排架号", {}, T::Button },
            { "cmdUpdOld", "由往年排架号生成新排架号", {}, T::Button },
            { "cmdImport", "导入外部文件生成新排架号", {}, T::Button },
            { "cmdSave", "保存", {}, T::Button, "Save" }, { "cmdPrint", "打印", {}, T::Button, "Print" } } };
}

} // namespace

frmLabelList::frmLabelList(QWidget *parent)
    : YearTreeList(spec(), parent)
{
    // This call belongs in the derived constructor, since virtual functions called during the base
    // constructor would not reach the overrides below.
    load();
}

YearTreePane *frmLabelList::newTreeForm()
{
    m_frmLabelTree = new frmLabelTree(this);
    return m_frmLabelTree;
}

QWidget *frmLabelList::newDetailForm()
{
    return new frmLabelDetail;
}

void frmLabelList::detailFormReady(QWidget *detail)
{
    m_frmLabelDetail = static_cast<frmLabelDetail *>(detail);
}

void frmLabelList::commandClicked(const QString &key)
{
    frmLabelDetail *d = m_frmLabelDetail;
    // The three filling commands change grid cells and marks; of the branches here, cmdSave is the
    // one that writes shelf numbers to the database. A key without a branch, such as cmdSearch,
    // does nothing here, as the search arrives through runSearch().
    if (key == QLatin1String("cmdUpdate"))
        d->subUpdateLabelFromAsordNo();
    else if (key == QLatin1String("cmdUpdOld"))
        d->subUpdateLabelFromOldLabel();
    else if (key == QLatin1String("cmdImport"))
        d->subUpdateLabelFromFile();
    else if (key == QLatin1String("cmdSave"))
        d->subSave();
    else if (key == QLatin1String("cmdPrint"))
        subPrintLabel();
}

void frmLabelList::FillLocaList()
{
    DockCommand *c = tool("cmbLoca");
    c->clearItems();
    c->addItem(kAnyItem, kAnyKey);
    // The places come from the shared location table without a query: column 1 is the text shown
    // and column 0 the code stored as its key.
    for (int r = 0; r < g_varLocations.rowCount; ++r)
        c->addItem(g_varLocations.text(1, r), g_varLocations.text(0, r));
    c->setListIndex(0);
}

void frmLabelList::subNoteListing(const QString &year, const QString &place)
{
    m_strListedYear = year;
    m_strListedPlace = place;
}

void frmLabelList::subSearchLabel()
{
    LabelSearchArgs args;
    args.Year = chosenKey("cmbTime");
    args.Place = chosenKey("cmbLoca");
    args.Path = qMax(0, tool("cmbCondition")->listIndex());
    DockCommand *box = tool("edtSearch");
    if (const QString broken = LIB_SearchTextRefusal(box->text(), box->toolText()); !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    args.Text = box->toolText().trimmed();
    QString refusal;
    const QString key = strLabelSearchKey(args, refusal);
    // Like the check above, this returns before the query, so a refused search leaves the grid and
    // the noted year and place as they were.
    if (!refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    DbResult rows;
    OldLabels old;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int failed = intLabelSearch(args, key, rows, old);
    QApplication::restoreOverrideCursor();
    if (failed != 0) {
        LIB_ShowError();
        return;
    }
    frmLabelDetail *d = m_frmLabelDetail;
    if (rows.rowCount == 0) {
        LIB_MsgBox(QStringLiteral("EQK002"));
        d->clearRows();
        // An empty result is noted too, so the heading does not keep naming the previous listing.
        subNoteListing(args.Year, args.Place);
        return;
    }
    d->fillFromSearch(rows, old);
    subNoteListing(args.Year, args.Place);
    tool("cmdSave")->setEnabled(true);
    tool("cmdPrint")->setEnabled(true);
}

void frmLabelList::subPrintLabel()
{
    LIB_FillLabelPrintTable(m_frmLabelDetail->rowsForPrint());
    // The place was noted as a code and its name is looked up just now; an empty code skips the
    // lookup and leaves the name blank.
    const QStringList info = LIB_LabelPrintInfo(m_strListedYear,
        m_strListedPlace.isEmpty() ? QString() : strGetLocaName(m_strListedPlace), LIB_GetEnv(1).toString(),
        LIB_GetEnv(4).toString());
    frmFlexPrint *p = frmFlexPrint::instance();
    // The core-periodicals window sets this to 1 on the form it gets from instance(), so the mode
    // is set again before each exec().
    p->m_iSimplePrint = 0;
    p->m_strApp = QStringLiteral("排架号清单");
    for (int i = 0; i < int(info.size()); ++i)
        p->lblInfo(i)->setText(info[i]);
    p->exec();
}

void LIB_RegisterLabelWindow()
{
    // Registering creates no window; the function passed here makes a new one each time it is
    // called.
    LIB_RegisterFeatureWindow(QStringLiteral("frmLabelList"), [] { return new frmLabelList; });
}
