/*
 * Builds the docking frame and ties its tool bar to the titles and issues grids. The constructor
 * first creates the detail window, then the tree that fills it, and connects the tool bar only
 * after the combos are loaded. A search gathers the combos and the text, has them checked, runs
 * one select and hands the rows to fillTitles. The two filter buttons hold the filter state;
 * applyFilter reads it on a toggle and, through afterListing, after a listing of issues. The
 * notice path works from the listed title's row, not from the tree's selection.
 */
#include "firstread/frmFirstReadList.h"

#include "firstread/FirstReadData.h"
#include "firstread/frmFirstReadDetail.h"
#include "firstread/frmFirstReadTree.h"
#include "firstread/frmFirstSendMail.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const QString kResultKey = QStringLiteral("ASORD_RESULT_LIST");
// Item 0 of the year and reader combos means no restriction. subSearch recognises it by its index
// and does not read its key.
const QString kAnyItem = QStringLiteral("<不定>");
const QString kAnyKey = QStringLiteral("None");
const QString kSettingsKey = QStringLiteral("FirstRead/cmbCondition");

DockLayout frameLayout()
{
    using T = DockTool;
    DockLayout l;
    // These keys are looked up again as strings by tool and dsMain_CommandClick, so a renamed key
    // has to change there too.
    l.bars = { { "tbToolBar", "优先阅览通知",
        { { "cmbTime", "订购年度", {}, T::Combo }, { "cmbReader", "优先阅览者", {}, T::Combo },
            { "cmbCondition", "查询选项", {}, T::Combo }, { "edtSearch", "输入查询内容", {}, T::Edit },
            { "cmdSearch", "查询", {}, T::Button, "Search" }, { "", "", {}, T::Separator },
            { "cmdShowUnSend", "显示未发通知记录", {}, T::Toggle },
            { "cmdShowSend", "显示已发通知记录", {}, T::Toggle }, { "cmdSelectAll", "全选", {}, T::Toggle },
            { "cmdEmailNotify", "发送邮件通知", {}, T::Button } },
        Qt::TopToolBarArea, Qt::ToolButtonTextOnly } };
    return l;
}

} // namespace

frmFirstReadList::frmFirstReadList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFirstReadList"));
    setWindowTitle(QStringLiteral("优先阅览通知"));
    dsMain = new DockFrame(this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    dsMain->setWindowFlags(Qt::Widget);
    dsMain->applyLayout(frameLayout());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(dsMain);

    m_frmFirstReadDetail = ShowListForm(kResultKey, QStringLiteral("优先阅览明细"));
    m_frmFirstReadDetail->afterListing = [this] { applyFilter(); };
    m_frmFirstReadTree = new frmFirstReadTree(m_frmFirstReadDetail);
    DockPane *pane
        = dsMain->addPane(QStringLiteral("dwFirstTree"), QStringLiteral("优先阅览者"), m_frmFirstReadTree);
    dsMain->dockPane(pane, DockSide::Left, 3600);
    FillYearList();
    FillIndexNo();
    FillReaderList();
    tool("cmdShowUnSend")->setCheckedValue(1);
    tool("cmdShowSend")->setCheckedValue(1);
    connect(dsMain, &DockFrame::commandClick, this, [this](DockCommand *c) { dsMain_CommandClick(c); });
    connect(dsMain, &DockFrame::toolKeyDown, this, [this](DockCommand *c, int key) {
        if (c->key() == QLatin1String("edtSearch") && key == dockKeyCode(Qt::Key_Return))
            subSearch();
    });
}

// Saves here as well as in closeEvent, because a widget can be destroyed without having received a
// close event.
frmFirstReadList::~frmFirstReadList()
{
    saveSettings();
}

void frmFirstReadList::closeEvent(QCloseEvent *e)
{
    saveSettings();
    QWidget::closeEvent(e);
}

// The caption is stored rather than the index, so the choice survives a change in the order of the
// search paths.
void frmFirstReadList::saveSettings()
{
    if (DockCommand *c = tool("cmbCondition"))
        LIB_UserSettings()->setValue(kSettingsKey, c->toolText());
}

DockCommand *frmFirstReadList::tool(const char *key) const
{
    return dsMain->command(QString::fromLatin1(key));
}

frmFirstReadDetail *frmFirstReadList::ShowListForm(const QString &sKey, const QString &sCaption)
{
    DockRedrawGuard quiet(dsMain);
    DockDocument *doc = sKey.isEmpty() ? nullptr : dsMain->findDocument(sKey);
    if (doc) {
        dsMain->activate(doc);
        return static_cast<frmFirstReadDetail *>(doc->hostedWindow());
    }
    auto *w = new frmFirstReadDetail;
    doc = dsMain->addDocument(sKey, sCaption, w, false);
    if (sKey == kResultKey) {
        // the frame's one document: its caption shows, it is neither closed nor made small
        doc->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        dsMain->maximize(doc);
    }
    return w;
}

void frmFirstReadList::FillYearList()
{
    DockCommand *c = tool("cmbTime");
    c->clearItems();
    // Added before the query, so that index 0 exists and a search without a year stays possible
    // when reading the years fails.
    c->addItem(kAnyItem, kAnyKey);
    DbResult years;
    if (intFirstReadYears(years) != 0)
        LIB_ShowError();
    else
        for (int r = 0; r < years.rowCount; ++r)
            c->addItem(years.text(0, r), years.text(0, r));
    c->setListIndex(0);
}

// The name is shown and the code becomes the item's key: column 0 of the result is the code,
// column 1 the name.
void frmFirstReadList::FillReaderList()
{
    DockCommand *c = tool("cmbReader");
    c->clearItems();
    c->addItem(kAnyItem, kAnyKey);
    DbResult readers;
    if (intFirstReadReaders(readers) != 0)
        LIB_ShowError();
    else
        for (int r = 0; r < readers.rowCount; ++r)
            c->addItem(readers.text(1, r), readers.text(0, r));
    c->setListIndex(0);
}

void frmFirstReadList::FillIndexNo()
{
    DockCommand *c = tool("cmbCondition");
    c->clearItems();
    // Items must be added in table order without gaps, since subSearch passes the item's position
    // as the search path. The loop is bounded by both the count and the array's size, so a count
    // larger than the array cannot read past its end.
    for (int i = 0; i < g_intChkSearchPathCnt && i < int(std::size(g_udtChkSearchPath)); ++i)
        c->addItem(g_udtChkSearchPath[i].Caption, g_udtChkSearchPath[i].Code);
    if (c->itemCount() == 0)
        return;
    const QString saved = LIB_UserSettings()->value(kSettingsKey, c->itemText(0)).toString();
    // A saved caption that no longer exists leaves the first path chosen; if a caption occurs
    // twice, the last one wins.
    int at = 0;
    for (int i = 0; i < c->itemCount(); ++i)
        if (c->itemText(i) == saved)
            at = i;
    c->setListIndex(at);
}

void frmFirstReadList::dsMain_CommandClick(DockCommand *c)
{
    const QString key = c->key();
    if (key == QLatin1String("cmdSearch")) {
        subSearch();
    } else if (key == QLatin1String("cmdShowSend")) {
        toggleFilter(c, tool("cmdShowUnSend"));
    } else if (key == QLatin1String("cmdShowUnSend")) {
        toggleFilter(c, tool("cmdShowSend"));
    } else if (key == QLatin1String("cmdSelectAll")) {
        // The handler flips the check value itself, then acts on the new value: from 0 to 1 ticks
        // the visible rows, back to 0 unticks them.
        c->setCheckedValue(c->checkedValue() == 1 ? 0 : 1);
        subSelectAll(c->checkedValue() == 1);
    } else if (key == QLatin1String("cmdEmailNotify")) {
        subEmailNotify();
    }
}

void frmFirstReadList::toggleFilter(DockCommand *clicked, DockCommand *other)
{
    clicked->setCheckedValue(clicked->checkedValue() == 1 ? 0 : 1);
    // At least one kind of issue stays switched on. With sent at 1 and unsent at 0, a click on
    // sent gives 0 and 0, so unsent is set to 1 and the view swaps instead of hiding every row.
    if (clicked->checkedValue() == 0 && other->checkedValue() == 0)
        other->setCheckedValue(1);
    applyFilter();
}

void frmFirstReadList::applyFilter()
{
    subShowNotiRows(tool("cmdShowSend")->checkedValue() == 1, tool("cmdShowUnSend")->checkedValue() == 1);
}

void frmFirstReadList::subShowNotiRows(bool blnShowSent, bool blnShowUnsent)
{
    SpdGrid *g = m_frmFirstReadDetail->spdNotiDetail;
    for (int r = 1; r <= g->maxRows(); ++r) {
        const bool notified = g->value(kFiNotified, r).toInt() == 1;
        g->setRowHidden(r, notified ? !blnShowSent : !blnShowUnsent);
    }
}

void frmFirstReadList::subSelectAll(bool ticked)
{
    // only the rows the worker sees: a hidden row would be mailed and recorded unseen
    SpdGrid *g = m_frmFirstReadDetail->spdNotiDetail;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (!g->rowHidden(r))
            g->setValue(kFiSend, r, ticked ? 1 : 0);
}

void frmFirstReadList::subSearch()
{
    DockCommand *years = tool("cmbTime"), *readers = tool("cmbReader"), *paths = tool("cmbCondition");
    FrSearchArgs args;
    // Index 0 is the unrestricted item and a negative index means nothing is chosen; both leave
    // the field empty, which the search takes as no restriction.
    if (years->listIndex() > 0)
        args.Year = years->itemKey(years->listIndex());
    if (readers->listIndex() > 0)
        args.Reader = readers->itemKey(readers->listIndex());
    args.Path = qMax(0, paths->listIndex());
    args.Text = tool("edtSearch")->toolText();
    if (const QString broken = LIB_SearchTextRefusal(tool("edtSearch")->text(), args.Text);
        !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    QString refusal;
    const QString key = strFirstReadSearchKey(args, refusal);
    // The refusal decides, not the key: with a year chosen and no text typed the key is empty and
    // the search still runs.
    if (!refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    QString sql = LIB_FirstReadSearchSql(args, key);
    DbResult rows;
    // Override cursors stack, so the restore has to run on both outcomes. It comes before the
    // error check, so that an error message does not appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int failed = LIB_DB_SelectEx(sql, rows);
    QApplication::restoreOverrideCursor();
    if (failed != 0) {
        LIB_ShowError();
        return;
    }
    m_frmFirstReadDetail->fillTitles(rows);
}

void frmFirstReadList::subEmailNotify()
{
    frmFirstReadDetail *d = m_frmFirstReadDetail;
    const int title = d->intListedRow();
    if (title < 1)
        return;
    // the reader of the title row, whichever node the tree has selected
    const FrTitleKey key = d->udtTitleKey(title);
    QString email;
    // An empty address is not an error: the composer then opens with an empty recipient field.
    // Only a failed read stops here.
    if (intFirstReadReaderEmail(key.Reader, email) != 0) {
        LIB_ShowError();
        return;
    }
    frmFirstSendMail composer(d, this);
    composer.txtTo->setText(email);
    composer.txtSubject->setText(QStringLiteral("期刊已到卷期信息"));
    composer.txtBody->clear();
    // Listing again also clears the ticks, as subGetNotiDetail sets kFiSend to 0 in each row; a
    // cancelled composer skips this.
    if (composer.exec() == QDialog::Accepted)
        d->subGetNotiDetail(title); // the notices just recorded show
}

void LIB_RegisterFirstReadWindow()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmFirstReadList"), [] { return new frmFirstReadList; });
}
