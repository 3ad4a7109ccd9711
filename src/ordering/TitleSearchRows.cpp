/*
 * Builds and runs five search rows, each an index list, a match mode and a value box, for a dialog
 * that owns the widgets. rowSetup puts a row into its open or locked state, and pathOf is the one
 * test of whether a row has an index; usedConditions, strTextRefusal and the history all go by it.
 * openingSteps has to run once before use, since it fills the lists. Combo position k and
 * m_history[k] describe the same saved search, so the two must change together.
 */
#include "ordering/TitleSearchRows.h"

#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QColor kLockedRow(192, 192, 192);

void setRowColour(OneCellBox *box, const QColor &c)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, c);
    box->setPalette(p);
}

} // namespace

TitleSearchRows::TitleSearchRows(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
    cboHistory = new QComboBox(owner);
    cboHistory->setObjectName(QStringLiteral("cboHistory"));
    m_grid = new QGridLayout;
    for (int i = 0; i < kRows; ++i) {
        cboIndex[i] = new QComboBox(owner);
        cboIndex[i]->setObjectName(QStringLiteral("cboIndex_%1").arg(i));
        cboOperator[i] = new QComboBox(owner);
        cboOperator[i]->setObjectName(QStringLiteral("cboOperator_%1").arg(i));
        txtValue[i] = new OneCellBox(owner);
        txtValue[i]->setObjectName(QStringLiteral("txtValue_%1").arg(i));
        m_grid->addWidget(cboIndex[i], i, 0);
        m_grid->addWidget(cboOperator[i], i, 1);
        m_grid->addWidget(txtValue[i], i, 2);
        // activated comes from the user's choice only, not from setCurrentIndex, so code that sets
        // an index must call rowSetup itself.
        connect(cboIndex[i], &QComboBox::activated, this, [this, i] { rowSetup(i); });
        // onEnter is tested when Enter arrives, so the dialog may assign it after construction.
        connect(txtValue[i], &OneCellBox::accepted, this, [this] {
            if (onEnter)
                onEnter();
        });
    }
    m_grid->setColumnStretch(2, 1);
    connect(cboHistory, &QComboBox::activated, this, [this](int k) { restoreHistory(k); });
}

void TitleSearchRows::lend(
    QComboBox *(&index)[kRows], QComboBox *(&mode)[kRows], OneCellBox *(&value)[kRows]) const
{
    for (int i = 0; i < kRows; ++i) {
        index[i] = cboIndex[i];
        mode[i] = cboOperator[i];
        value[i] = txtValue[i];
    }
}

void TitleSearchRows::addTo(QVBoxLayout *top)
{
    auto *historyRow = new QHBoxLayout;
    historyRow->addWidget(new QLabel(QStringLiteral("检索历史："), m_owner));
    historyRow->addWidget(cboHistory, 1);
    top->addLayout(historyRow);
    top->addLayout(m_grid);
}

void TitleSearchRows::openingSteps()
{
    const QStringList modes = strMatchModeCaptions();
    for (int i = 0; i < kRows; ++i) {
        cboOperator[i]->addItems(modes);
        for (int p = 0; p < g_intOrdSearchPathCnt; ++p)
            cboIndex[i]->addItem(g_udtOrdSearchPath[p].Caption);
        // "None" comes after the paths, at index g_intOrdSearchPathCnt: with 3 paths it is index
        // 3, which pathOf turns into -1.
        cboIndex[i]->addItem(QStringLiteral("None"));
        cboOperator[i]->setEnabled(false);
        // A combo box selects its first item when filled, so both lists are set back to nothing
        // chosen.
        cboOperator[i]->setCurrentIndex(-1);
        cboIndex[i]->setCurrentIndex(-1);
        LIB_InitFlexGrid(txtValue[i]);
        if (i < g_intOrdSearchPathCnt) {
            cboIndex[i]->setCurrentIndex(i);
            rowSetup(i);
        }
    }
}

int TitleSearchRows::pathOf(int row) const
{
    const int p = cboIndex[row]->currentIndex();
    return p >= 0 && p < g_intOrdSearchPathCnt ? p : -1;
}

void TitleSearchRows::rowSetup(int row)
{
    OneCellBox *box = txtValue[row];
    box->clear();
    if (pathOf(row) < 0) {
        // The list goes blank instead of showing the word "None".
        cboIndex[row]->setCurrentIndex(-1);
        cboOperator[row]->setCurrentIndex(-1);
        cboOperator[row]->setEnabled(false);
        box->setEnabled(false);
        setRowColour(box, kLockedRow);
        return;
    }
    cboOperator[row]->setCurrentIndex(kMatchPrefix);
    cboOperator[row]->setEnabled(true);
    box->setEnabled(true);
    setRowColour(box, Qt::white);
}

QVector<IndexCondition> TitleSearchRows::usedConditions() const
{
    QVector<IndexCondition> used;
    for (int r = 0; r < kRows; ++r) {
        const int p = pathOf(r);
        if (p < 0)
            continue;
        const QString group = g_udtOrdSearchPath[p].Code;
        const QString key = strOrdSearchKey(txtValue[r]->text(), group);
        if (key.isEmpty())
            continue;
        const int mode = cboOperator[r]->currentIndex();
        // A mode list with nothing chosen counts as a prefix match.
        used.append({ r, group, mode < 0 ? int(kMatchPrefix) : mode, key });
    }
    return used;
}

QString TitleSearchRows::strTextRefusal() const
{
    for (int r = 0; r < kRows; ++r) {
        if (pathOf(r) < 0)
            continue;
        const QString box = QStringLiteral("%1（第 %2 行）").arg(cboIndex[r]->currentText()).arg(r + 1);
        const QString refusal = LIB_SearchTextRefusal(box, txtValue[r]->text());
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

void TitleSearchRows::saveHistory()
{
    const int n = cboHistory->count();
    int slot = n;
    // A full list drops its last entry and reuses that slot: at 10 entries, item 9 goes and slot 9
    // is written again, while 0 to 8 stay.
    if (n == kHistory) {
        cboHistory->removeItem(kHistory - 1);
        slot = kHistory - 1;
    }
    if (slot >= m_history.size())
        m_history.resize(slot + 1);
    // Taken after the resize, which may move the slots and leave an earlier reference dangling.
    HistorySlot &h = m_history[slot];
    QStringList pieces;
    for (int r = 0; r < kRows; ++r) {
        h.path[r] = pathOf(r);
        h.mode[r] = cboOperator[r]->currentIndex();
        h.value[r] = txtValue[r]->text();
        // Blank rows stay out of the caption, though the slot keeps all five rows.
        if (h.path[r] >= 0 && !h.value[r].trimmed().isEmpty())
            pieces << cboIndex[r]->currentText() + cboOperator[r]->currentText() + h.value[r];
    }
    cboHistory->addItem(pieces.join(QStringLiteral(" AND ")));
    cboHistory->setCurrentIndex(cboHistory->count() - 1);
}

void TitleSearchRows::restoreHistory(int entry)
{
    if (entry < 0 || entry >= m_history.size())
        return;
    const HistorySlot &h = m_history[entry];
    for (int r = 0; r < kRows; ++r) {
        cboIndex[r]->setCurrentIndex(h.path[r]);
        if (h.path[r] >= 0)
            rowSetup(r);
        // rowSetup resets the mode and empties the value, so both are restored after it.
        cboOperator[r]->setCurrentIndex(h.mode[r]);
        txtValue[r]->setText(h.value[r]);
    }
}
