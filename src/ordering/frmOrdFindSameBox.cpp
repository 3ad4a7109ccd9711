/*
 * Checks one order item for records that already exist and hands back the chosen one. Ticking a
 * row loads its first key; a check turns the ticked rows into one query, fills the tree and
 * selects the first node, which shows its record and enables OK. dupCheckOutcome then decides from
 * the tree's node count whether the dialog stays, closes or takes the record itself. The outcome
 * travels through globals and m_strMarcNo, which are set before unload() ends the dialog.
 */
#include "ordering/frmOrdFindSameBox.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"
#include "ordering/ResultTreeView.h"
#include "ordering/TitleSearchData.h"
#include "platform/OneCellBox.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Falls back to null when the dialog is deleted, so shared() then builds a new one instead of
// returning a dangling pointer.
QPointer<frmOrdFindSameBox> s_shared;

} // namespace

// Only a check with checked "1" can end without the user: mode "1" or "2" closes on no hits, and
// only mode "2" takes a single hit. So ("1", "2", 1) gives TakenUnseen, ("1", "1", 1) gives Shown
// and ("0", "2", 0) gives the message.
DupOutcome dupCheckOutcome(const QString &checked, const QString &mode, int hits)
{
    const bool saving = checked == QLatin1String("1");
    if (hits == 0) {
        if (saving && (mode == QLatin1String("1") || mode == QLatin1String("2")))
            return DupOutcome::ClosedSilently;
        return DupOutcome::ShownAfterMessage;
    }
    if (hits == 1 && saving && mode == QLatin1String("2"))
        return DupOutcome::TakenUnseen;
    return DupOutcome::Shown;
}

frmOrdFindSameBox *frmOrdFindSameBox::shared()
{
    if (!s_shared)
        s_shared = new frmOrdFindSameBox;
    return s_shared;
}

bool frmOrdFindSameBox::loaded()
{
    return !s_shared.isNull();
}

frmOrdFindSameBox::frmOrdFindSameBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdFindSameBox"));
    setWindowTitle(QStringLiteral("查重"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    auto *rows = new QGridLayout;
    rows->setVerticalSpacing(0);
    // one row per configured strategy, however many there are
    const int n = qMax(1, int(g_udtDupStrategy.size()));
    for (int i = 0; i < n; ++i) {
        auto *box = new QCheckBox(g_udtDupStrategy.value(i).Caption, this);
        box->setObjectName(QStringLiteral("chkOption_%1").arg(i));
        auto *content = new OneCellBox(this);
        content->setObjectName(QStringLiteral("txtContent_%1").arg(i));
        LIB_InitFlexGrid(content);
        auto *next = new QPushButton(QStringLiteral(">>"), this);
        next->setObjectName(QStringLiteral("cmdNext_%1").arg(i));
        next->setAutoDefault(false);
        rows->addWidget(box, i, 0);
        rows->addWidget(content, i, 1);
        rows->addWidget(next, i, 2);
        chkOption << box;
        txtContent << content;
        cmdNext << next;
        content->setEnabled(false);
        next->setEnabled(false);
        // toggled also fires when code ticks the box, so setChecked prepares the row just as a
        // click does.
        connect(box, &QCheckBox::toggled, this, [this, i] { chkOption_Click(i); });
        connect(next, &QPushButton::clicked, this, [this, i] { subShowNextKey(i); });
        connect(content, &OneCellBox::accepted, this, [this] { cmdCheck_Click(); });
    }
    rows->setColumnStretch(1, 1);
    top->addLayout(rows);
    PB = new QWidget(this);
    PB->setObjectName(QStringLiteral("PB"));
    auto *panel = new QVBoxLayout(PB);
    panel->setContentsMargins(0, 6, 0, 0);
    lblHelp
        = new QLabel(QStringLiteral("请在需要查重的项目前面的选择框中加选中标记，循环按右边按钮选择查询条件，"
                                    "或直接输入查询条件。"),
            PB);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setWordWrap(true);
    panel->addWidget(lblHelp);
    tvwMarc = new QTreeWidget(PB);
    tvwMarc->setObjectName(QStringLiteral("tvwMarc"));
    LIB_InitResultTree(tvwMarc);
    panel->addWidget(tvwMarc, 1);
    txtMarc = new QPlainTextEdit(PB);
    txtMarc->setObjectName(QStringLiteral("txtMarc"));
    txtMarc->setReadOnly(true);
    panel->addWidget(txtMarc, 1);
    auto *bottom = new QHBoxLayout;
    const char *const refresh[3] = { "更新MARC", "更新订购信息", "更新订户信息" };
    for (int k = 0; k < 3; ++k) {
        chkRefresh[k] = new QCheckBox(QString::fromUtf8(refresh[k]), PB);
        chkRefresh[k]->setObjectName(QStringLiteral("chkRefresh_%1").arg(k));
        chkRefresh[k]->setEnabled(false);
        bottom->addWidget(chkRefresh[k]);
        // OK is enabled while at least one of the three boxes is ticked. The handler uses cmdOk,
        // which is created further down, so no box may be ticked before that.
        connect(chkRefresh[k], &QCheckBox::toggled, this, [this] {
            cmdOk->setEnabled(
                chkRefresh[0]->isChecked() || chkRefresh[1]->isChecked() || chkRefresh[2]->isChecked());
        });
    }
    bottom->addStretch(1);
    cmdCheck = new QPushButton(QStringLiteral("开始查重(&F)"), PB);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), PB);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), PB);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdCheck, cmdOk, cmdCancel }) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    panel->addLayout(bottom);
    top->addWidget(PB, 1);
    cmdOk->setEnabled(false);
    cmdCheck->setEnabled(false);
    m_intKeyPos = QVector<int>(n + 1, 0);
    resize(640, 420 + 28 * n);

    connect(cmdCheck, &QPushButton::clicked, this, [this] { cmdCheck_Click(); });
    // itemClicked comes from a mouse click, not from setCurrentItem, so subFillDupTree calls the
    // handler itself.
    connect(
        tvwMarc, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tvwMarc_NodeClick(node); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Ticking starts the row again at its first key, however far it was stepped before; unticking
// empties the cell.
void frmOrdFindSameBox::chkOption_Click(int index)
{
    if (index < 0 || index >= chkOption.size())
        return;
    const bool on = chkOption[index]->isChecked();
    if (on) {
        m_intKeyPos[index] = 0;
        subShowNextKey(index);
    } else {
        txtContent[index]->clear();
    }
    txtContent[index]->setEnabled(on);
    cmdNext[index]->setEnabled(on);
    bool any = false;
    for (QCheckBox *b : chkOption)
        any = any || b->isChecked();
    cmdCheck->setEnabled(any);
}

// udtDupKeyPart returns the text at the stored position together with the position to use next, so
// each call shows one value and moves on.
void frmOrdFindSameBox::subShowNextKey(int row)
{
    const DupKeyPart part = udtDupKeyPart(g_strDupKey.value(row), m_intKeyPos[row]);
    txtContent[row]->setText(part.text);
    m_intKeyPos[row] = part.next;
}

// Tests every ticked row first and stops at the first refusal, before the tree, the OK button or
// the globals are touched. Then it resets the previous outcome, searches and acts on the result.
void frmOrdFindSameBox::cmdCheck_Click()
{
    for (int i = 0; i < chkOption.size(); ++i)
        if (chkOption[i]->isChecked())
            if (const QString refusal = LIB_SearchTextRefusal(chkOption[i]->text(), txtContent[i]->text());
                !refusal.isEmpty()) {
                LIB_MsgBox(refusal);
                return;
            }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cmdOk->setEnabled(false);
    g_blnSearchOK = false;
    for (QCheckBox *b : chkRefresh) {
        b->setEnabled(false);
        b->setChecked(false);
    }
    const int found = intSearchDuplicates();
    Q_UNUSED(found);
    // The decision goes by the top-level nodes of the tree, not by the returned row count, which
    // can be -1.
    const int h = tvwMarc->topLevelItemCount();
    g_intDupHits = h;
    QApplication::restoreOverrideCursor();
    switch (dupCheckOutcome(g_strDupChecked, g_strDupMode, h)) {
    case DupOutcome::ClosedSilently:
        cmdCancel_Click();
        break;
    case DupOutcome::ShownAfterMessage:
        LIB_MsgBox(QStringLiteral("EQK216"));
        break;
    case DupOutcome::TakenUnseen:
        // Relies on the selection made by subFillDupTree; without a selected node cmdOk_Click
        // returns and the dialog stays open.
        cmdOk_Click();
        break;
    case DupOutcome::Shown:
        break;
    }
}

// Returns the number of rows found, or -1 when there was nothing to search for or the query
// failed. g_varSearchHits is replaced only after the query succeeded, because subFillDupTree
// builds the tree from it.
int frmOrdFindSameBox::intSearchDuplicates()
{
    QVector<std::pair<int, QString>> typed;
    for (int i = 0; i < chkOption.size(); ++i)
        if (chkOption[i]->isChecked())
            typed.append({ i, txtContent[i]->text() });
    // an empty value ends the check before any query: the tree stays
    const QVector<IndexCondition> used = dupConditions(typed);
    if (used.isEmpty())
        return -1;
    DbResult hits;
    g_strSQL = strDupSearchSql(used);
    if (LIB_DB_Select(g_strSQL, hits) < 0) {
        LIB_ShowError();
        return -1;
    }
    g_varSearchHits = hits;
    subFillDupTree();
    return hits.rowCount;
}

// Override cursors stack, so this pair nests inside that of cmdCheck_Click. Nodes are added even
// when the build status is not 0, but then none is selected here and OK stays disabled.
void frmOrdFindSameBox::subFillDupTree()
{
    tvwMarc->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVector<ResultNode> nodes;
    const int status = intBuildDupTree(g_varSearchHits, nodes);
    LIB_AddResultNodes(tvwMarc, nodes);
    QApplication::restoreOverrideCursor();
    if (status == 0 && tvwMarc->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = tvwMarc->topLevelItem(0);
        tvwMarc->setCurrentItem(first);
        tvwMarc_NodeClick(first);
    }
}

// Ticking the first box enables OK through its toggled handler. The other two stay disabled, so
// unticking the first one disables OK again.
void frmOrdFindSameBox::subSetNodeOptions()
{
    chkRefresh[0]->setEnabled(true);
    chkRefresh[0]->setChecked(true);
    for (int k : { 1, 2 }) {
        chkRefresh[k]->setEnabled(false);
        chkRefresh[k]->setChecked(false);
    }
}

// Works from the selection, not from the argument. The record number starts after two leading
// characters of the node key: "ab123" asks for record "123".
void frmOrdFindSameBox::tvwMarc_NodeClick(QTreeWidgetItem *)
{
    subSetNodeOptions();
    const QList<QTreeWidgetItem *> sel = tvwMarc->selectedItems();
    if (sel.isEmpty())
        return;
    const MarcRecord rec = GetMarcRecord(LIB_ResultNodeKey(sel.first()).mid(2));
    txtMarc->setPlainText(strRecordLines(rec, QChar(char16_t(g_intSubIdRep))));
}

// Does nothing without a selected node. The globals are filled before unload(), which picks
// Accepted or Rejected from g_blnSearchOK.
void frmOrdFindSameBox::cmdOk_Click()
{
    const QList<QTreeWidgetItem *> sel = tvwMarc->selectedItems();
    if (sel.isEmpty())
        return;
    for (int k = 0; k < 3; ++k)
        g_blnSearchOpt[k] = chkRefresh[k]->isChecked();
    m_strMarcNo = LIB_ResultNodeKey(sel.first()).mid(2);
    g_intSearchAction = 1;
    g_blnSearchOK = true;
    unload();
}

void frmOrdFindSameBox::cmdCancel_Click()
{
    g_blnSearchOK = false;
    unload();
}

void frmOrdFindSameBox::reject()
{
    g_blnSearchOK = false;
    QDialog::reject();
    LIB_UnloadWidget(this);
}

void frmOrdFindSameBox::unload()
{
    // done() ends a modal run; the public fields stay readable until the event loop deletes
    // the dialog
    done(g_blnSearchOK ? Accepted : Rejected);
    LIB_UnloadWidget(this);
}
