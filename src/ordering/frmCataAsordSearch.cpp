/*
 * Runs one set of search rows as two queries, library records and subscription-catalogue records,
 * and joins the record numbers into one hit list. Grid row r, m_hits[r - 1] and m_state[r - 1]
 * stand for the same hit, and intBookSeek sets all three up anew for each successful search. It
 * then calls subShowPage, which reads hit details a page at a time; scrolling calls it again
 * through onTopRowChanged. cmdOk_Click accepts just a row in state 1 and loads its record into
 * g_udtFindMarc, with g_blnSearchOK telling the opener how the dialog ended.
 */
#include "ordering/frmCataAsordSearch.h"

#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcStore.h"
#include "ordering/TitleSearchRows.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

const QColor kHitSelection(127, 159, 255);
const char *const kHitHeads[8]
    = { "MARC类型", "刊名", "ISSN", "统一刊号/原版刊号", "出版社", "出版地", "出版年", "标志" };
constexpr int kMarkerCol = 8;
// hits checked and read together while a page fills
constexpr int kHitBatch = 10;

} // namespace

frmCataAsordSearch::frmCataAsordSearch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCataAsordSearch"));
    setWindowTitle(QStringLiteral("查询"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    m_rows = new TitleSearchRows(this);
    cboHistory = m_rows->cboHistory;
    m_rows->lend(cboIndex, cboOperator, txtValue);
    // Enter searches also while the Search button is disabled
    m_rows->onEnter = [this] {
        // Override cursors stack in Qt, and subShowPage pushes its own, so each set needs exactly
        // one restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        (void)intBookSeek();
        QApplication::restoreOverrideCursor();
    };
    m_rows->addTo(top);
    auto *kindRow = new QHBoxLayout;
    fraKind = new QGroupBox(QStringLiteral("查询范围"), this);
    fraKind->setObjectName(QStringLiteral("fraKind"));
    auto *kinds = new QHBoxLayout(fraKind);
    chkChi = new QCheckBox(QStringLiteral("中文期刊"), fraKind);
    chkChi->setObjectName(QStringLiteral("chkChi"));
    chkFrn = new QCheckBox(QStringLiteral("西文期刊"), fraKind);
    chkFrn->setObjectName(QStringLiteral("chkFrn"));
    kinds->addWidget(chkChi);
    kinds->addWidget(chkFrn);
    kindRow->addWidget(fraKind, 1);
    cmdSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    kindRow->addWidget(cmdSearch);
    top->addLayout(kindRow);
    spdSResult = new SpdGrid(this);
    spdSResult->setObjectName(QStringLiteral("spdSResult"));
    spdSResult->setMaxCols(8);
    for (int c = 1; c <= 8; ++c)
        spdSResult->setText(c, 0, QString::fromUtf8(kHitHeads[c - 1]));
    const double widths[7] = { 15, 24, 10, 16, 16, 8, 7 };
    for (int c = 1; c <= 7; ++c)
        spdSResult->setColWidth(c, widths[c - 1]);
    spdSResult->setOperationMode(SpdOpMode::Single);
    spdSResult->setSelBackColor(kHitSelection);
    spdSResult->setColHidden(kMarkerCol, true);
    top->addWidget(spdSResult, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default, and Enter in a value box could press one of them
    // besides its own search.
    for (QPushButton *b : { cmdSearch, cmdOk, cmdCancel })
        b->setAutoDefault(false);
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdCancel);
    top->addLayout(bottom);
    resize(820, 560);

    chkChi->setChecked(true);
    chkFrn->setChecked(false);
    cmdSearch->setEnabled(true);
    spdSResult->setMaxRows(0);
    cmdOk->setEnabled(false);
    g_blnSearchOK = false;
    m_rows->openingSteps();

    for (QCheckBox *b : { chkChi, chkFrn })
        connect(b, &QCheckBox::toggled, this,
            [this] { cmdSearch->setEnabled(chkChi->isChecked() || chkFrn->isChecked()); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        (void)intBookSeek();
        QApplication::restoreOverrideCursor();
    });
    connect(spdSResult, &SpdGrid::topLeftChanged, this, [this](int newTop) { onTopRowChanged(newTop); });
    connect(spdSResult, &SpdGrid::dblClicked, this, [this](int, int row) {
        if (row >= 1 && cmdOk->isEnabled())
            cmdOk_Click();
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        g_blnSearchOK = false;
        hide();
    });
}

int frmCataAsordSearch::intBookSeek()
{
    // Needed although the button is disabled in this state, because Enter in a value box skips the
    // button.
    if (!chkChi->isChecked() && !chkFrn->isChecked()) {
        LIB_MsgBox(QStringLiteral("EQK210"));
        return -1;
    }
    // Both boxes give 3, Chinese alone 1, Western alone 2; the two queries do not use the range,
    // which goes to the row reader instead.
    const int range = chkChi->isChecked() && chkFrn->isChecked() ? 3 : chkChi->isChecked() ? 1 : 2;
    if (const QString refusal = m_rows->strTextRefusal(); !refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return -1;
    }
    const QVector<IndexCondition> used = m_rows->usedConditions();
    if (used.isEmpty()) {
        LIB_MsgBox(QStringLiteral("EBM003"));
        return -1;
    }
    // Results go into locals first, so a failure of either query leaves the earlier hits and their
    // grid as they were.
    DbResult library, catalogue;
    g_strSQL = strTitleSearchSql(false, used);
    if (LIB_DB_Select(g_strSQL, library) < 0) {
        LIB_ShowError();
        return -1;
    }
    g_strSQL = strTitleSearchSql(true, used);
    if (LIB_DB_Select(g_strSQL, catalogue) < 0) {
        LIB_ShowError();
        return -1;
    }
    g_varSearchHits = library;
    g_varSearchHits2 = catalogue;
    // Kept because later pages are read after this call has ended, when the check boxes may have
    // changed.
    m_intLangRange = range;
    m_intLibraryCount = library.rowCount;
    m_hits.clear();
    m_hits.reserve(library.rowCount + catalogue.rowCount);
    // false marks a library hit and true a subscription-catalogue one; cmdOk_Click picks the
    // record reader by it.
    for (int r = 0; r < library.rowCount; ++r)
        m_hits.append({ library.text(0, r), false });
    for (int r = 0; r < catalogue.rowCount; ++r)
        m_hits.append({ catalogue.text(0, r), true });
    const int total = int(m_hits.size());
    m_state = QVector<int>(total, 0);
    // Saved when the queries return hits, even if none of them can be shown afterwards.
    if (total > 0)
        m_rows->saveHistory();
    {
        SpdRedrawGuard noDraw(*spdSResult);
        spdSResult->clearSelection();
        spdSResult->setMaxRows(0);
        spdSResult->setMaxRows(total);
        // Column 0 stays blank until subShowPage gives the row its running number, which leaves no
        // gaps for hidden rows.
        for (int r = 1; r <= total; ++r)
            spdSResult->setText(0, r, QString());
    }
    m_intShown = 0;
    m_intNextRow = 1;
    m_intTopRow = 1;
    if (total == 0) {
        cmdOk->setEnabled(false);
        LIB_MsgBox(QStringLiteral("EQK215"));
        return total;
    }
    subShowPage(1);
    if (m_intShown == 0) {
        cmdOk->setEnabled(false);
        LIB_MsgBox(QStringLiteral("EQK215"));
    } else {
        cmdOk->setEnabled(true);
        // The first hits may be hidden, and cmdOk_Click refuses an active row that is not shown,
        // so the first row in state 1 is chosen.
        for (int r = 1; r <= total; ++r)
            if (m_state[r - 1] == 1) {
                spdSResult->setActiveCell(1, r);
                break;
            }
    }
    return total;
}

// Walks down from intStartLine, counting rows already shown and reading the unexamined ones in
// batches. Example with 20 or more hits: rows 1 to 10 are shown and the call starts at 5. Rows 5
// to 10 count as six, a batch of 11 to 20 is read, 11 to 14 are found and fill the page, and
// m_intNextRow becomes 15. Rows 15 to 20 keep state 0 and are read again by a later page.
void frmCataAsordSearch::subShowPage(int intStartLine)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restored on each way out by its destructor, unlike the cursor, which both exits must restore
    // by hand.
    const QScopedValueRollback paging(m_blnPaging, true);
    SpdRedrawGuard noDraw(*spdSResult);
    const int last = spdSResult->maxRows();
    int page = 0;
    int r = std::max(1, intStartLine);
    while (r <= last && page < kPageRows) {
        if (m_state[r - 1] == 1) {
            ++page;
            ++r;
            continue;
        }
        if (m_state[r - 1] == 2) {
            ++r;
            continue;
        }
        // the rows not yet examined from r on, read together
        QVector<int> batch;
        QVector<CataSearchHit> hits;
        for (int k = r; k <= last && batch.size() < kHitBatch; ++k)
            if (m_state[k - 1] == 0) {
                batch << k;
                hits << m_hits[k - 1];
            }
        QVector<CataHitRow> rows;
        if (intReadCataHitRows(hits, m_intLangRange, rows) < 0) {
            m_state[r - 1] = 2;
            m_intNextRow = std::max(m_intNextRow, r + 1);
            QApplication::restoreOverrideCursor();
            return;
        }
        // the rows of the batch in order, up to the end of the page
        for (int i = 0; i < batch.size(); ++i) {
            const int row = batch[i];
            // Catches up over the rows between two batch entries, which were examined earlier;
            // those shown count towards this page.
            for (; r < row; ++r)
                if (m_state[r - 1] == 1)
                    ++page;
            if (page >= kPageRows)
                break;
            if (!rows[i].found) {
                m_state[row - 1] = 2;
                spdSResult->setRowHidden(row, true);
            } else {
                m_state[row - 1] = 1;
                spdSResult->setText(0, row, QString::number(++m_intShown));
                for (int c = 0; c < 7; ++c)
                    spdSResult->setText(c + 1, row, rows[i].cols[c]);
                spdSResult->setText(kMarkerCol, row, QStringLiteral("1"));
                ++page;
            }
            r = row + 1;
        }
    }
    // A page started further up may end before rows already examined, so the mark only moves
    // forward.
    m_intNextRow = std::max(m_intNextRow, r);
    QApplication::restoreOverrideCursor();
}

void frmCataAsordSearch::onTopRowChanged(int newTop)
{
    // rows hidden while a page loads move the scroll bar again
    if (m_blnPaging)
        return;
    // A jump past the next unexamined row is pulled back to it, so no row in between is skipped.
    if (newTop > m_intNextRow) {
        spdSResult->setTopRow(m_intNextRow);
        return;
    }
    if (newTop != m_intTopRow) {
        m_intTopRow = newTop;
        subShowPage(newTop);
    }
}

void frmCataAsordSearch::cmdOk_Click()
{
    const int k = spdSResult->activeRow() - 1;
    if (k < 0 || k >= m_hits.size() || m_state[k] != 1)
        return;
    const CataSearchHit &hit = m_hits[k];
    if (hit.asord) {
        // the catalogue window that opened the dialog, else the one the main window holds
        frmCataLog *window = nullptr;
        // dynamic_cast gives null for other classes, so the climb stops at the nearest catalogue
        // window above.
        for (QWidget *w = parentWidget(); w && !window; w = w->parentWidget())
            window = dynamic_cast<frmCataLog *>(w);
        if (!window)
            window = dynamic_cast<frmCataLog *>(LIB_FeatureInstance(QStringLiteral("frmCataLog")));
        if (window && window->m_frmCurCataList)
            window->m_frmCurCataList->m_blnTureMarcNew = false;
        g_udtFindMarc = GetAsordMarcRecord(hit.recNo);
    } else {
        g_udtFindMarc = GetMarcRecord(hit.recNo);
    }
    // hidden, not closed: the dialog keeps its rows and hits for the next opening
    setResult(Accepted);
    hide();
    // A caller waiting in exec() resumes after this handler returns, so it sees the flag already
    // raised.
    g_blnSearchOK = true;
}

// Qt sends Escape and the close box here; the base call hides the dialog with the result Rejected.
void frmCataAsordSearch::reject()
{
    g_blnSearchOK = false;
    QDialog::reject();
}
