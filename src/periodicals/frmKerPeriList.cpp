/*
 * Searches the ordered core titles, shows them in the detail grid and prints what the grid lists.
 * subSearch() turns the tool bar's choices into SQL, hands the rows to the detail form and notes
 * the year and level it used. The tree pane, which is given a pointer to this window, fills the
 * same grid and notes its own choice through subNoteListing(). subPrint() builds its heading from
 * that note, so code that refills the grid must update the note as well.
 */
#include "periodicals/frmKerPeriList.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/SearchPatterns.h"
#include "periodicals/KerPeriData.h"
#include "periodicals/frmKerPeriDetail.h"
#include "periodicals/frmKerPeriTree.h"
#include "platform/SpdGrid.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QLabel>

namespace {

YearTreeListSpec spec()
{
    using T = DockTool;
    // The tool keys are repeated as literals in tool(), chosenKey() and commandClicked(), so a key
    // changed here has to change there too.
    return { "frmKerPeriList", "重要期刊订购目录", "KerPeriList", "dwKerTree", "期刊级别", "重要期刊订购明细",
        { { "cmbTime", "订购年度", {}, T::Combo }, { "cmbLevel", "期刊级别", {}, T::Combo },
            { "cmbCondition", "查询选项", {}, T::Combo } },
        { { "cmdSearch", "查询", {}, T::Button, "Search" },
            { "cmdPrint", "打印", {}, T::Button, "Print" } } };
}

} // namespace

frmKerPeriList::frmKerPeriList(QWidget *parent)
    : YearTreeList(spec(), parent)
{
    // load() runs in this body, where virtual calls already reach this class's overrides; during
    // the base constructor they would not.
    load();
}

YearTreePane *frmKerPeriList::newTreeForm()
{
    m_frmKerPeriTree = new frmKerPeriTree(this);
    return m_frmKerPeriTree;
}

QWidget *frmKerPeriList::newDetailForm()
{
    return new frmKerPeriDetail;
}

void frmKerPeriList::detailFormReady(QWidget *detail)
{
    // The cast holds because newDetailForm() creates exactly this type.
    m_frmPeriDetail = static_cast<frmKerPeriDetail *>(detail);
}

void frmKerPeriList::commandClicked(const QString &key)
{
    if (key == QLatin1String("cmdPrint"))
        subPrint();
}

void frmKerPeriList::FillLevelCode()
{
    DockCommand *c = tool("cmbLevel");
    c->clearItems();
    c->addItem(kAnyItem, kAnyKey);
    DbResult levels;
    // On a failed read the list is left with its one entry for any level, and varLevels keeps its
    // former content.
    if (intKerPeriLevels(levels) != 0) {
        LIB_ShowError();
        return;
    }
    varLevels = levels;
    for (int r = 0; r < levels.rowCount; ++r)
        c->addItem(levels.text(1, r), levels.text(0, r));
    c->setListIndex(0);
}

void frmKerPeriList::subNoteListing(const QString &year, const QString &levelCode)
{
    m_strListedYear = year;
    m_strListedLevel = levelCode;
}

void frmKerPeriList::subSearch()
{
    DockCommand *conditions = tool("cmbCondition");
    KpSearchArgs args;
    args.Year = chosenKey("cmbTime");
    args.Level = chosenKey("cmbLevel");
    // A negative list index, with nothing chosen, counts as condition 0.
    args.Path = qMax(0, conditions->listIndex());
    DockCommand *box = tool("edtSearch");
    if (const QString broken = LIB_SearchTextRefusal(box->text(), box->toolText()); !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    args.Text = box->toolText().trimmed();
    QString refusal;
    const QString key = strKerPeriSearchKey(args, refusal);
    if (!refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    QString sql = LIB_KerPeriSearchSql(args, key);
    DbResult rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int failed = LIB_DB_SelectEx(sql, rows);
    QApplication::restoreOverrideCursor();
    if (failed != 0) {
        LIB_ShowError();
        return;
    }
    frmKerPeriDetail *d = m_frmPeriDetail;
    if (rows.rowCount == 0) {
        LIB_MsgBox(QStringLiteral("EQK002"));
        d->clearTitles();
        subNoteListing(args.Year, args.Level);
        return;
    }
    d->fillTitles(rows, QString());
    subNoteListing(args.Year, args.Level);
    SpdGrid *g = d->spdPeriInfo;
    // Row 1 exists because the empty result has returned above. The order is looked up by the
    // first four characters of the year, so 200502 becomes 2005.
    d->intGetOrderInfos(g->text(kKpRecNo, 1), g->text(kKpOrdYear, 1).left(4), g->text(kKpPublCode, 1),
        g->text(kKpAsordNo, 1));
    tool("cmdPrint")->setEnabled(true);
}

void frmKerPeriList::subPrint()
{
    LIB_FillKerPeriPrintTable(m_frmPeriDetail->titleRowsForPrint());
    QString levelName;
    // An empty noted level stops the loop at once and leaves the level name blank.
    for (int r = 0; r < varLevels.rowCount && !m_strListedLevel.isEmpty(); ++r)
        if (varLevels.text(0, r) == m_strListedLevel) {
            levelName = varLevels.text(1, r);
            break;
        }
    const QStringList info = LIB_KerPeriPrintInfo(
        m_strListedYear, levelName, LIB_GetEnv(1).toString(), LIB_GetEnv(4).toString());
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 1;
    p->m_strApp = QStringLiteral("重要期刊订购清单");
    for (int i = 0; i < int(info.size()); ++i)
        p->lblInfo(i)->setText(info[i]);
    p->exec();
}

void LIB_RegisterKerPeriWindow()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmKerPeriList"), [] { return new frmKerPeriList; });
}
