/*
 * Runs the title search and turns the chosen hit into fields and globals for the opener to read.
 * search() wraps intBookSeek(), which checks the input, runs one or two queries into
 * g_varSearchHits and g_varSearchHits2 and has subFillMarcTree() build the tree from them. A
 * node's key carries source, level and record number: tvwMarc_NodeClick() sets the take-over ticks
 * by it, and cmdOk_Click() cuts it into the public fields. Confirming keeps the shared instance,
 * while reject() schedules its deletion, after which shared() builds a new one.
 */
#include "ordering/frmOrdSearch.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "ordering/ResultTreeView.h"
#include "ordering/TitleSearchData.h"
#include "ordering/TitleSearchRows.h"
#include "platform/OneCellBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A QPointer goes null by itself once the dialog is destroyed, so the deleteLater() in reject()
// needs no reset here.
QPointer<frmOrdSearch> s_shared;

} // namespace

frmOrdSearch *frmOrdSearch::shared()
{
    if (!s_shared)
        s_shared = new frmOrdSearch;
    return s_shared;
}

bool frmOrdSearch::loaded()
{
    return !s_shared.isNull();
}

frmOrdSearch::frmOrdSearch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdSearch"));
    setWindowTitle(QStringLiteral("查询"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    m_rows = new TitleSearchRows(this);
    cboHistory = m_rows->cboHistory;
    m_rows->lend(cboIndex, cboOperator, txtValue);
    m_rows->onEnter = [this] { search(); };
    m_rows->addTo(top);
    auto *kindRow = new QHBoxLayout;
    fraKind = new QGroupBox(QStringLiteral("查询范围"), this);
    fraKind->setObjectName(QStringLiteral("fraKind"));
    auto *kinds = new QHBoxLayout(fraKind);
    const struct
    {
        QCheckBox **box;
        const char *name, *caption;
    } boxes[] = { { &chkChi, "chkChi", "中文期刊" }, { &chkFrn, "chkFrn", "西文期刊" },
        { &chkOldOrd, "chkOldOrd", "往年订购" }, { &chkAsord, "chkAsord", "征订目录" } };
    // The table holds the addresses of the member pointers, so the loop fills the members
    // themselves and gives each box its member's name as object name.
    for (const auto &b : boxes) {
        *b.box = new QCheckBox(QString::fromUtf8(b.caption), fraKind);
        (*b.box)->setObjectName(QString::fromLatin1(b.name));
        kinds->addWidget(*b.box);
    }
    kindRow->addWidget(fraKind, 1);
    cmdSearch = new QPushButton(QStringLiteral("检索(&S)"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    kindRow->addWidget(cmdSearch);
    top->addLayout(kindRow);
    tvwMarc = new QTreeWidget(this);
    tvwMarc->setObjectName(QStringLiteral("tvwMarc"));
    LIB_InitResultTree(tvwMarc);
    top->addWidget(tvwMarc, 1);
    auto *bottom = new QHBoxLayout;
    const char *const refresh[3] = { "选取MARC", "选取订购信息", "选取订户信息" };
    for (int k = 0; k < 3; ++k) {
        chkRefresh[k] = new QCheckBox(QString::fromUtf8(refresh[k]), this);
        chkRefresh[k]->setObjectName(QStringLiteral("chkRefresh_%1").arg(k));
        bottom->addWidget(chkRefresh[k]);
    }
    // the chosen record is always taken
    chkRefresh[0]->setChecked(true);
    chkRefresh[0]->setEnabled(false);
    bottom->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Auto-default buttons in a QDialog would take the Enter key; here Enter in a condition row
    // must run the search through onEnter.
    for (QPushButton *b : { cmdSearch, cmdOk, cmdCancel })
        b->setAutoDefault(false);
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdCancel);
    top->addLayout(bottom);
    resize(760, 560);

    // A search needs at least one of these two boxes; the other two only widen it and do not count
    // here.
    for (QCheckBox *b : { chkChi, chkFrn })
        connect(b, &QCheckBox::toggled, this,
            [this] { cmdSearch->setEnabled(chkChi->isChecked() || chkFrn->isChecked()); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(tvwMarc, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { tvwMarc_NodeClick(n); });
    connect(tvwMarc, &QTreeWidget::itemDoubleClicked, this, [this] {
        const QList<QTreeWidgetItem *> sel = tvwMarc->selectedItems();
        if (!sel.isEmpty())
            sel.first()->setExpanded(true);
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    openingSteps();
}

void frmOrdSearch::openingSteps()
{
    chkChi->setChecked(true);
    chkFrn->setChecked(false);
    cmdSearch->setEnabled(true);
    m_rows->openingSteps();
}

void frmOrdSearch::search()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QVariant r = intBookSeek();
    Q_UNUSED(r);
    QApplication::restoreOverrideCursor();
}

QVariant frmOrdSearch::intBookSeek()
{
    if (!chkChi->isChecked() && !chkFrn->isChecked()) {
        LIB_MsgBox(QStringLiteral("EQK210"));
        return -1;
    }
    // 1 is Chinese only, 2 foreign only, 3 both; the first check has already ruled out neither.
    m_intLangRange = chkChi->isChecked() && chkFrn->isChecked() ? 3 : chkChi->isChecked() ? 1 : 2;
    if (const QString refusal = m_rows->strTextRefusal(); !refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return -1;
    }
    const QVector<IndexCondition> used = m_rows->usedConditions();
    if (used.isEmpty()) {
        LIB_MsgBox(QStringLiteral("EBM003"));
        return -1;
    }
    DbResult hits;
    g_strSQL = strTitleSearchSql(false, used);
    if (LIB_DB_Select(g_strSQL, hits) < 0) {
        LIB_ShowError();
        return -1;
    }
    g_varSearchHits = hits;
    int total = hits.rowCount;
    // The catalogue query runs only when asked for. Otherwise g_varSearchHits2 keeps what an
    // earlier search left, and m_blnWithAsord, passed along to the tree builder, tells that it
    // does not belong to this search.
    if (chkAsord->isChecked()) {
        DbResult hits2;
        g_strSQL = strTitleSearchSql(true, used);
        if (LIB_DB_Select(g_strSQL, hits2) < 0) {
            LIB_ShowError();
            return -1;
        }
        g_varSearchHits2 = hits2;
        total += hits2.rowCount;
    }
    // Both sources count together, so 0 records and 3 catalogue entries still give 3. With no hit
    // the old tree stays on show, but OK is switched off and the conditions do not enter the
    // history.
    if (total == 0) {
        cmdOk->setEnabled(false);
        LIB_MsgBox(QStringLiteral("EQK215"));
        return -1;
    }
    m_rows->saveHistory();
    cmdOk->setEnabled(true);
    m_blnWithAsord = chkAsord->isChecked();
    m_blnWithOldOrd = chkOldOrd->isChecked();
    subFillMarcTree();
    return total;
}

void frmOrdSearch::subFillMarcTree()
{
    tvwMarc->clear();
    QVector<ResultNode> nodes;
    const int status = intBuildSearchTree(
        g_varSearchHits, g_varSearchHits2, m_intLangRange, m_blnWithAsord, m_blnWithOldOrd, nodes);
    LIB_AddResultNodes(tvwMarc, nodes);
    // This sets the take-over ticks for the first node; cmdOk_Click() goes by the tree's selection
    // instead.
    if (status == 0 && tvwMarc->topLevelItemCount() > 0)
        tvwMarc_NodeClick(tvwMarc->topLevelItem(0));
}

QString frmOrdSearch::nodeKey(const QTreeWidgetItem *node)
{
    return LIB_ResultNodeKey(node);
}

void frmOrdSearch::tvwMarc_NodeClick(QTreeWidgetItem *node)
{
    // Only the key's first two characters matter: "O1" and "C1" offer and tick both options, "A1"
    // the order data alone, and any other family, such as "M0", clears and disables both.
    const QString family = nodeKey(node).left(2);
    const bool line = family == QLatin1String("O1") || family == QLatin1String("C1");
    const bool entry = family == QLatin1String("A1");
    chkRefresh[1]->setEnabled(line || entry);
    chkRefresh[1]->setChecked(line || entry);
    chkRefresh[2]->setEnabled(line);
    chkRefresh[2]->setChecked(line);
}

void frmOrdSearch::cmdOk_Click()
{
    const QList<QTreeWidgetItem *> sel = tvwMarc->selectedItems();
    if (sel.isEmpty())
        return;
    QTreeWidgetItem *node = sel.first();
    g_blnSearchOpt[1] = chkRefresh[1]->isChecked();
    g_blnSearchOpt[2] = chkRefresh[2]->isChecked();
    const QString key = nodeKey(node);
    const QChar source = key.at(0);
    const QChar level = key.at(1);
    // Level 0 keys are two characters plus the record number. Only level 1 sets supplier, year and
    // m_strAsordNo; the other levels leave earlier values in them, so g_intSearchAction tells
    // which fields count.
    if (level == u'0') {
        m_strMarcNo = key.mid(2);
        g_intSearchAction = source == u'M' ? 1 : source == u'A' ? 5 : 2;
    } else if (level == u'1') {
        // "A10000000123P01|202400|77" gives record "0000000123", supplier "P01", year "202400" and
        // last part "77", with action 6 because the source is A.
        m_strMarcNo = key.mid(2, 10);
        const QString rest = key.mid(12);
        const int bar = int(rest.indexOf(u'|'));
        m_strPubl = rest.left(bar);
        m_strYear = rest.mid(bar + 1, 6);
        m_strAsordNo = rest.mid(rest.lastIndexOf(u'|') + 1);
        g_intSearchAction = source == u'A' ? 6 : 3;
    } else {
        // Deeper nodes carry no record number of their own that is used here; it comes from the
        // node two levels up.
        const QTreeWidgetItem *up = node->parent() ? node->parent()->parent() : nullptr;
        m_strMarcNo = nodeKey(up).mid(2);
        g_intSearchAction = 4;
    }
    // accept() does not pass through reject(), so the dialog is hidden but not deleted. Slots run
    // from within accept() still see the previous g_blnSearchOK.
    accept();
    g_blnSearchOK = true;
}

void frmOrdSearch::cmdCancel_Click()
{
    // QDialog answers a close of the visible dialog with reject(), so this button shares the path
    // of Escape and the close box.
    close();
}

void frmOrdSearch::reject()
{
    // The flag is cleared before the base call ends the modal loop. Deletion is deferred because
    // this object's own code is still running.
    g_blnSearchOK = false;
    QDialog::reject();
    deleteLater();
}
