/*
 * Shows the entries of a subscription catalogue in a grid and, in a one-row grid below it, the
 * terms of the current entry. A click, an arrow key or a new current index all end in subGotoItem,
 * which remembers the row, takes the entry's key from the key column and has subShowAsordInfo read
 * the terms from the database. The base document fills the list; the overrides here call it and
 * then keep the detail, the row count in the corner cell and the remembered row in step with it.
 */
#include "ordering/frmOrdAsordList.h"

#include "catalog/CatalogueData.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrdDrag.h"
#include "platform/SpdGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
// Passed to the base document, and also the leftmost column the arrow keys make active.
constexpr int kFirstDataCol = 2;
// The definitions of the detail's columns 2 to 10.
constexpr int kFirstTermField = 12;
constexpr int kDetailCols = 10;
// the columns of LIB_AsordInfoSql
enum InfoCol { kInfoCarrier = 4, kInfoFreq, kInfoMoney, kInfoKind, kInfoPrice, kInfoRemark = 12 };
} // namespace

frmOrdAsordList::frmOrdAsordList(QWidget *parent)
    : OrdGridDocument(kFirstDataCol, parent)
{
    setObjectName(QStringLiteral("frmOrdAsordList"));
    setWindowTitle(QStringLiteral("征订明细"));
    spdBookInfo->setProperty("tag", QStringLiteral("list"));
    spdAsordInfo = new SpdGrid(this);
    spdAsordInfo->setObjectName(QStringLiteral("spdAsordInfo"));
    spdAsordInfo->setMaxRows(0);
    spdAsordInfo->setMaxCols(kDetailCols);
    // Room for the heading and the single data row, plus 6 pixels.
    spdAsordInfo->setFixedHeight(spdAsordInfo->verticalHeader()->defaultSectionSize() * 2 + 6);
    auto *box = static_cast<QVBoxLayout *>(layout());
    box->setSpacing(2);
    box->addWidget(spdAsordInfo);
    connect(spdBookInfo, &SpdGrid::clicked, this, [this](int, int row) {
        // A click on the heading comes as row 0 and must not move the current entry.
        if (row < 1 || row > spdBookInfo->maxRows())
            return;
        // setting the mode clears the marks: only a change of it may, not every click
        const SpdOpMode mode = MultiSelected() ? SpdOpMode::Extended : SpdOpMode::Single;
        if (spdBookInfo->operationMode() != mode)
            spdBookInfo->setOperationMode(mode);
        // The grid has already marked the clicked row itself, so the selection is kept; replacing
        // it would undo a multiple selection.
        subGotoItem(row, true);
    });
    // Without the filter the arrow keys would move in the grid but leave the detail on the former
    // entry.
    spdBookInfo->installEventFilter(this);
    // A drag may begin only in multiple selection with at least one row marked.
    new OrdRightDrag(spdBookInfo->viewport(), QStringLiteral("list"),
        [this](QPoint) {
            return spdBookInfo->maxRows() > 0 && MultiSelected() && spdBookInfo->selectedRowCount() > 0;
        },
        {});
}

qint32 frmOrdAsordList::State()
{
    const qint32 s = OrdGridDocument::State();
    return s == dfsNotSet && !Locked() ? dfsBrowse : s;
}

void frmOrdAsordList::setFormType(qint32 value)
{
    // The base goes first, since the captions of the detail are taken from the field definitions
    // of the document.
    OrdGridDocument::setFormType(value);
    subInitDetail();
}

void frmOrdAsordList::subInitDetail()
{
    SpdGrid *g = spdAsordInfo;
    g->setMaxRows(0);
    g->setMaxCols(kDetailCols);
    const int no = lngFindFieldDef(m_udtFields, QStringLiteral("AsordNo"));
    if (no > 0)
        g->setText(1, 0, m_udtFields[no].Caption);
    // Column c takes definition 12 + c - 2, so column 2 shows definition 12 and column 10
    // definition 20; a shorter definition list leaves the remaining headings untouched.
    for (int c = 2; c <= kDetailCols; ++c) {
        const int f = kFirstTermField + c - 2;
        if (f <= m_udtFields.upperBound())
            g->setText(c, 0, m_udtFields[f].Caption);
    }
}

void frmOrdAsordList::setCurIndex(qint32 value)
{
    OrdGridDocument::setCurIndex(value);
    if (value >= 1 && value <= spdBookInfo->maxRows())
        subGotoItem(value, true);
}

void frmOrdAsordList::ClearItems()
{
    OrdGridDocument::ClearItems();
    spdAsordInfo->setMaxRows(0);
    spdBookInfo->setText(0, 0, QString());
    // With 0 the arrow keys start from CurIndex() again instead of from a row that is gone.
    m_lngKeyRow = 0;
}

void frmOrdAsordList::InsertData(const DbResult &rows, bool RefreshMode, qint32 InsertRow)
{
    if (RefreshMode)
        spdAsordInfo->setMaxRows(0);
    OrdGridDocument::InsertData(rows, RefreshMode, InsertRow);
    const int n = spdBookInfo->maxRows();
    // The corner cell shows the number of all rows after the insertion, not just of those added,
    // and is blank for an empty list.
    spdBookInfo->setText(0, 0, n > 0 ? QString::number(n) : QString());
}

void frmOrdAsordList::subGotoItem(int row, bool keepSelection)
{
    if (row < 1 || row > spdBookInfo->maxRows())
        return;
    m_lngKeyRow = row;
    // The key holds four parts divided by bars: for "A|B|C|D" the terms are read with A, B and C.
    // An empty part still counts, and a key with any other number of parts leaves the detail
    // alone.
    const QStringList parts = spdBookInfo->text(keyCol(), row).split(u'|');
    if (parts.size() == 4)
        subShowAsordInfo(parts[0], parts[1], parts[2]);
    if (!keepSelection) {
        spdBookInfo->selectAllRows(false);
        spdBookInfo->setRowSelected(row, true);
    }
}

void frmOrdAsordList::subShowAsordInfo(
    const QString &publCode, const QString &yearBatch, const QString &asordNo)
{
    g_strSQL = LIB_AsordInfoSql(publCode, yearBatch, asordNo);
    DbResult r;
    if (LIB_DB_Select(g_strSQL, r) != 0) {
        LIB_ShowError();
        return;
    }
    // The detail is changed only when exactly one record comes back.
    if (r.rowCount != 1)
        return;
    SpdGrid *g = spdAsordInfo;
    // The former drawing state is restored at the end, so a caller that has switched drawing off
    // does not get it switched on here.
    const bool drawing = g->redraw();
    g->setRedraw(false);
    g->setMaxRows(1);
    g->setText(1, 1, asordNo);
    g->setText(2, 1, strGetCarrierName(r.text(kInfoCarrier, 0)));
    g->setText(3, 1, strGetFreqName(r.text(kInfoFreq, 0)));
    g->setText(4, 1, strGetMoneyName(r.text(kInfoMoney, 0)));
    g->setText(5, 1, r.text(kInfoKind, 0));
    // Result columns 8 to 11 go to grid columns 6 to 9 with two decimals, so 12.5 is shown as
    // 12.50.
    for (int i = 0; i < 4; ++i)
        g->setText(6 + i, 1, QString::number(dblCellNumber(r.text(kInfoPrice + i, 0)), 'f', 2));
    g->setText(10, 1, r.text(kInfoRemark, 0));
    g->clearSelection();
    g->setRedraw(drawing);
}

// Moves the list and the detail together by one row and returns true, so that the grid does not
// move a second time for the same key. Up on row 1 and Down on the last row are not handled here
// and go on to the base.
bool frmOrdAsordList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == spdBookInfo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = m_lngKeyRow > 0 ? m_lngKeyRow : CurIndex();
        if (key == Qt::Key_Up && row >= 2) {
            // An active column of 1 is raised to 2, the first data column.
            spdBookInfo->setActiveCell(qMax(spdBookInfo->activeCol(), kFirstDataCol), row - 1);
            subGotoItem(row - 1, true);
            return true;
        }
        if (key == Qt::Key_Down && row < spdBookInfo->maxRows()) {
            spdBookInfo->setActiveCell(qMax(spdBookInfo->activeCol(), kFirstDataCol), row + 1);
            subGotoItem(row + 1, true);
            return true;
        }
    }
    return OrdGridDocument::eventFilter(watched, event);
}
