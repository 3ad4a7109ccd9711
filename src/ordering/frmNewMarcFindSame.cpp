/*
 * Searches for records that match the values given for the ticked strategies and lets the user
 * take one of them. Ticking a row loads its first key through chkOption_Click and subShowNextKey,
 * with m_intKeyPos remembering where the next key begins. cmdFind_Click has intSearchDuplicates
 * build and run the query, then fills the list from g_varMarcDupHits. cmdOk_Click copies the
 * chosen record number out through m_target. The exits pass through unload, which sets
 * g_blnSearchOK before the dialog finishes.
 */
#include "ordering/frmNewMarcFindSame.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcRecord.h"
#include "ordering/TitleSearchData.h"
#include "platform/OneCellBox.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// In the order of DupHitRow's cols, which cmdFind_Click copies by position.
const char *const kDupListCaptions[7] = { "类型", "刊名", "ISSN", "刊号", "出版社", "出版年", "出版地" };

} // namespace

frmNewMarcFindSame::frmNewMarcFindSame(QString *marcRecNo, QWidget *parent)
    : QDialog(parent)
    , m_target(marcRecNo)
{
    setObjectName(QStringLiteral("frmNewMarcFindSame"));
    setWindowTitle(QStringLiteral("MARC查重"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    auto *rows = new QGridLayout;
    rows->setVerticalSpacing(0);
    // every configured strategy gets its row
    const int n = int(g_udtDupStrategy.size());
    for (int i = 0; i < n; ++i) {
        auto *box = new QCheckBox(g_udtDupStrategy[i].Caption, this);
        box->setObjectName(QStringLiteral("chkOption_%1").arg(i));
        auto *content = new OneCellBox(this);
        content->setObjectName(QStringLiteral("txtContent_%1").arg(i));
        LIB_InitFlexGrid(content);
        content->setEnabled(false);
        auto *next = new QPushButton(QStringLiteral(">>"), this);
        next->setObjectName(QStringLiteral("cmdNext_%1").arg(i));
        next->setAutoDefault(false);
        next->setEnabled(false);
        rows->addWidget(box, i, 0);
        rows->addWidget(content, i, 1);
        rows->addWidget(next, i, 2);
        chkOption << box;
        txtContent << content;
        cmdNext << next;
        // clicked, unlike toggled, does not fire for setChecked, so a tick set by code does not
        // load a key.
        connect(box, &QCheckBox::clicked, this, [this, i] { chkOption_Click(i); });
        connect(next, &QPushButton::clicked, this, [this, i] { subShowNextKey(i); });
        connect(content, &OneCellBox::accepted, this, [this] {
            if (cmdFind->isEnabled())
                cmdFind_Click();
        });
    }
    rows->setColumnStretch(1, 1);
    top->addLayout(rows);
    cmdFind = new QPushButton(QStringLiteral("查重(&F)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    auto *findRow = new QHBoxLayout;
    findRow->addStretch(1);
    findRow->addWidget(cmdFind);
    top->addLayout(findRow);
    lvMarc = new QTreeWidget(this);
    lvMarc->setObjectName(QStringLiteral("lvMarc"));
    lvMarc->setRootIsDecorated(false);
    lvMarc->setUniformRowHeights(true);
    lvMarc->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList captions;
    for (const char *c : kDupListCaptions)
        captions << QString::fromUtf8(c);
    lvMarc->setHeaderLabels(captions);
    lvMarc->setSortingEnabled(true);
    lvMarc->sortByColumn(1, Qt::AscendingOrder);
    top->addWidget(lvMarc, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdFind, cmdOk, cmdCancel })
        b->setAutoDefault(false);
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdCancel);
    top->addLayout(bottom);
    cmdFind->setEnabled(false);
    cmdOk->setEnabled(false);
    // Start of the next key for each row; 0 is the first key.
    m_intKeyPos = QVector<int>(n + 1, 0);
    // Each strategy adds 28 pixels of height: five of them give 360 + 140 = 500.
    resize(720, 360 + 28 * n);

    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    // cmdFind_Click switches OK off with each new list, and a click on a row switches it on.
    connect(lvMarc, &QTreeWidget::itemClicked, this, [this] { cmdOk->setEnabled(true); });
    connect(lvMarc, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdOk->isEnabled())
            cmdOk_Click();
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unload(false); });
}

void frmNewMarcFindSame::chkOption_Click(int row)
{
    const bool on = chkOption[row]->isChecked();
    if (on) {
        // Ticking a row again starts over at its first key rather than where ">>" had got to.
        m_intKeyPos[row] = 0;
        subShowNextKey(row);
    } else {
        txtContent[row]->clear();
    }
    txtContent[row]->setEnabled(on);
    cmdNext[row]->setEnabled(on);
    bool any = false;
    for (const QCheckBox *b : chkOption)
        any = any || b->isChecked();
    cmdFind->setEnabled(any);
}

void frmNewMarcFindSame::subShowNextKey(int row)
{
    const DupKeyPart part = udtDupKeyPart(g_strDupKey.value(row), m_intKeyPos[row]);
    txtContent[row]->setText(part.text);
    m_intKeyPos[row] = part.next;
}

// Gives 0 for two cases, no usable condition and no match, and cmdFind_Click answers both with the
// same message.
int frmNewMarcFindSame::intSearchDuplicates()
{
    QVector<std::pair<int, QString>> typed;
    for (int i = 0; i < chkOption.size(); ++i)
        if (chkOption[i]->isChecked())
            typed.append({ i, txtContent[i]->text() });
    // All ticked texts are checked before the query is built, and the first refusal ends the
    // search.
    for (const auto &[row, text] : typed)
        if (const QString refusal = LIB_SearchTextRefusal(chkOption[row]->text(), text); !refusal.isEmpty()) {
            LIB_MsgBox(refusal);
            return -1;
        }
    // an empty value ends the check before any query
    const QVector<IndexCondition> used = dupConditions(typed);
    if (used.isEmpty())
        return 0;
    g_strSQL = strDupSearchSql(used);
    g_intRet = LIB_DB_Select(g_strSQL, g_varMarcDupHits);
    if (g_intRet < 0) {
        LIB_ShowError();
        return -1;
    }
    return g_varMarcDupHits.rowCount;
}

void frmNewMarcFindSame::cmdFind_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int count = intSearchDuplicates();
    // The old list stays on screen when nothing is found, and OK keeps its state.
    if (count == 0) {
        QApplication::restoreOverrideCursor();
        LIB_MsgBox(QStringLiteral("EQK216"));
        return;
    }
    if (count < 0) {
        // the failure has been reported; the earlier hits stay
        QApplication::restoreOverrideCursor();
        return;
    }
    g_blnSearchOK = false;
    // With sorting on, each setText in the sort column could move the new item, so sorting waits
    // until the rows are complete.
    lvMarc->setSortingEnabled(false);
    lvMarc->clear();
    cmdOk->setEnabled(false);
    QVector<DupHitRow> hits;
    const int status = intReadDupHitRows(g_varMarcDupHits, hits);
    const QIcon picture = Pictures::icon(QStringLiteral("Marc"));
    for (const DupHitRow &h : hits) {
        auto *item = new QTreeWidgetItem(lvMarc);
        // The two-character prefix must match the mid(2) in cmdOk_Click: "MM123" gives back "123".
        item->setData(0, Qt::UserRole, QStringLiteral("MM") + h.recNo);
        item->setIcon(0, picture);
        for (int c = 0; c < 7; ++c)
            item->setText(c, h.cols[c]);
    }
    // Sorts at once by the header's current column, so an order the user chose survives a new
    // search.
    lvMarc->setSortingEnabled(true);
    lvMarc->clearSelection();
    // No row is left preselected, so OK needs a fresh click.
    lvMarc->setCurrentItem(nullptr);
    // a failed read has been reported; the rows listed before it stay
    Q_UNUSED(status);
    QApplication::restoreOverrideCursor();
}

void frmNewMarcFindSame::cmdOk_Click()
{
    const QList<QTreeWidgetItem *> sel = lvMarc->selectedItems();
    if (sel.isEmpty())
        return;
    // The opener's field is written before unload ends the dialog, so the number is there once
    // g_blnSearchOK is up. A null target is skipped.
    if (m_target)
        *m_target = sel.first()->data(0, Qt::UserRole).toString().mid(2);
    unload(true);
}

// unload uses done(), which does not call reject(), so the two do not call each other in a loop.
void frmNewMarcFindSame::reject()
{
    unload(false);
}

void frmNewMarcFindSame::unload(bool taken)
{
    g_blnSearchOK = taken;
    // done() hides the dialog and emits its signals, so the flag must be set before it;
    // LIB_UnloadWidget comes last.
    done(taken ? Accepted : Rejected);
    LIB_UnloadWidget(this);
}
