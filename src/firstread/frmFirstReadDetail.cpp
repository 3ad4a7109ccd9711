/*
 * Fills two linked grids, the titles above and the received issues of one title below. Rows come
 * in through fillTitles, which keeps the codes of each order line in hidden columns;
 * subGetNotiDetail reads them back through udtTitleKey and loads the issues for that key.
 * m_intListedRow remembers which title the lower grid belongs to and must change together with its
 * rows, since the contents link and the callers of intListedRow rely on it. After a listing is
 * complete afterListing runs, so the owner can filter the new rows.
 */
#include "firstread/frmFirstReadDetail.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "platform/SpdGrid.h"
#include "shell/WebPages.h"

#include <QVBoxLayout>

namespace {

// The order must match FrTitleCol and the number of captions kFrTitleCols, 14, because heads reads
// the array purely by count. Captions ending in a bracketed H belong to columns the constructor
// hides.
const char *const kTitleHeads[] = { "发行商", "订购批次", "征订号", "订户", "刊名", "ISSN", "出版社",
    "出版年", "获得方式", "载体类型", "MarcRecNo<H>", "PrioRedrCode<H>", "DisLocaCode<H>", "PublCode<H>" };
const char *const kIssueHeads[] = { "是否发送通知", "卷", "期", "期类型", "是否已发通知", "已发通知日期",
    "目次", "PeriID<H>", "PublYear<H>" };

// Captions go into row 0, so data rows start at 1. Grid columns count from 1 and the array from 0:
// column 6 of the titles grid takes names[5], the ISSN.
void heads(SpdGrid *g, const char *const *names, int count)
{
    g->setMaxCols(count);
    for (int c = 1; c <= count; ++c)
        g->setText(c, 0, QString::fromUtf8(names[c - 1]));
}

// Each shown column as wide as its caption and the texts of its first rows.
void fitColumns(SpdGrid *g)
{
    for (int c = 1; c <= g->maxCols(); ++c)
        if (!g->colHidden(c))
            g->setColWidth(c, g->maxTextColWidth(c) + 1);
}

} // namespace

frmFirstReadDetail::frmFirstReadDetail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFirstReadDetail"));
    setWindowTitle(QStringLiteral("优先阅览明细"));
    spdResult = new SpdGrid(this);
    spdResult->setObjectName(QStringLiteral("spdResult"));
    heads(spdResult, kTitleHeads, kFrTitleCols);
    for (int c = kFrRecNo; c <= kFrPublCode; ++c)
        spdResult->setColHidden(c, true);
    spdResult->setMaxRows(0);
    spdResult->setOperationMode(SpdOpMode::Single);
    spdResult->setLockedBlock(1, -1, kFrTitleCols, -1, true);
    spdNotiDetail = new SpdGrid(this);
    spdNotiDetail->setObjectName(QStringLiteral("spdNotiDetail"));
    heads(spdNotiDetail, kIssueHeads, kFiCols);
    spdNotiDetail->setCellType(kFiSend, -1, SpdCellType::Check);
    spdNotiDetail->setCellType(kFiNotified, -1, SpdCellType::Check);
    // Starts at the second column, so kFiSend stays the one cell of a row the worker can change;
    // kFiNotified is a check cell too but only reports what is recorded.
    for (int c = kFiVol; c <= kFiPublYear; ++c)
        spdNotiDetail->setLocked(c, -1, true);
    spdNotiDetail->setColHidden(kFiPeriId, true);
    spdNotiDetail->setColHidden(kFiPublYear, true);
    spdNotiDetail->setMaxRows(0);
    fitColumns(spdResult);
    fitColumns(spdNotiDetail);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(spdResult, 1);
    box->addWidget(spdNotiDetail, 1);
    // the issues follow every move to another title, by any key or a click
    connect(spdResult, &SpdGrid::clicked, this, [this](int, int row) {
        // A click that moved the active row is left to the activeRowChanged handler; a click on
        // the row already active comes through here and reads its issues again.
        if (!spdResult->clickMovedRow())
            subGetNotiDetail(row);
    });
    connect(spdResult, &SpdGrid::activeRowChanged, this, [this](int row) {
        if (row != m_intListedRow)
            subGetNotiDetail(row);
    });
    connect(spdNotiDetail, &SpdGrid::clicked, this, [this](int col, int row) { onIssueClick(col, row); });
}

void frmFirstReadDetail::clearTitles()
{
    spdResult->setMaxRows(0);
    subGetNotiDetail(0);
}

void frmFirstReadDetail::fillTitles(const DbResult &rows)
{
    SpdGrid *g = spdResult;
    g->setMaxRows(0);
    g->setOperationMode(SpdOpMode::Single);
    g->setMaxRows(rows.rowCount);
    {
        // The former state is put back at the end rather than true, so a caller that has already
        // switched drawing off keeps it off.
        const bool drawing = g->redraw();
        g->setRedraw(false);
        for (int i = 0; i < rows.rowCount; ++i) {
            const int r = i + 1;
            const QString publ = rows.text(kFrfPublCode, i);
            g->setText(kFrPublName, r, strGetPublName(publ));
            g->setText(kFrOrdYear, r, rows.text(kFrfOrdYear, i));
            g->setText(kFrAsordNo, r, rows.text(kFrfAsordNo, i));
            g->setText(kFrLocaName, r, strGetLocaName(rows.text(kFrfLocation, i)));
            g->setText(kFrTitle, r, rows.text(kFrfTitle, i));
            g->setText(kFrIssn, r, rows.text(kFrfIssn, i));
            g->setText(kFrPublisher, r, rows.text(kFrfPublisher, i));
            g->setText(kFrPubYear, r, rows.text(kFrfPubYear, i));
            g->setText(kFrGetMode, r, strGetGetModeName(rows.text(kFrfGetMode, i)));
            g->setText(kFrCarrier, r, strGetCarrierName(rows.text(kFrfCarrier, i)));
            g->setText(kFrRecNo, r, rows.text(kFrfRecNo, i));
            g->setText(kFrReader, r, rows.text(kFrfReader, i));
            g->setText(kFrLocation, r, rows.text(kFrfLocation, i));
            g->setText(kFrPublCode, r, publ);
        }
        fitColumns(g);
        g->setRedraw(drawing);
    }
    if (g->maxRows() > 0) {
        g->setActiveCell(1, 1);
        g->setRowSelected(1, true);
        // Called outright because the activeRowChanged handler skips a row equal to
        // m_intListedRow: with row 1 of the former result listed, row 1 of the new one would
        // otherwise keep the old title's issues.
        subGetNotiDetail(1);
    }
}

FrTitleKey frmFirstReadDetail::udtTitleKey(int row) const
{
    const SpdGrid *g = spdResult;
    return { g->text(kFrPublCode, row), g->text(kFrOrdYear, row), g->text(kFrAsordNo, row),
        g->text(kFrLocation, row), g->text(kFrReader, row) };
}

void frmFirstReadDetail::subGetNotiDetail(int intRow)
{
    SpdGrid *g = spdNotiDetail;
    if (intRow < 1 || intRow > spdResult->maxRows()) {
        g->setMaxRows(0);
        m_intListedRow = 0;
        if (afterListing)
            afterListing();
        return;
    }
    QVector<FrIssue> issues;
    // Loaded before the grid is touched: on an error the earlier issues and m_intListedRow stay as
    // they were and still belong together, and afterListing does not run.
    if (intLoadFirstReadIssues(udtTitleKey(intRow), issues) != 0) {
        LIB_ShowError();
        return;
    }
    const bool drawing = g->redraw();
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setMaxRows(int(issues.size()));
    for (int i = 0; i < issues.size(); ++i) {
        const FrIssue &is = issues[i];
        const int r = i + 1;
        g->setValue(kFiSend, r, 0);
        g->setText(kFiVol, r, is.CoverVol);
        g->setText(kFiIssue, r, is.CoverIssue);
        g->setText(kFiType, r, strFirstReadIssueType(is.PeriType));
        // The tick is derived from the dates: no date gives 0 and an empty date cell, two dates
        // give 1 and both dates joined by a comma.
        g->setValue(kFiNotified, r, is.NoticeDates.isEmpty() ? 0 : 1);
        g->setText(kFiDates, r, is.NoticeDates.join(u','));
        g->setText(kFiContents, r, QStringLiteral("目次"));
        g->setForeColor(kFiContents, r, QColor(0, 0, 255));
        g->setText(kFiPeriId, r, is.PeriId);
        g->setText(kFiPublYear, r, is.PublYear);
    }
    fitColumns(g);
    g->setRedraw(drawing);
    m_intListedRow = intRow;
    if (afterListing)
        afterListing();
}

void frmFirstReadDetail::onIssueClick(int col, int row)
{
    if (col != kFiContents || row < 1 || row > spdNotiDetail->maxRows())
        return;
    // The listed title, not the active row, supplies the ISSN; the two can differ after a failed
    // load.
    const int title = m_intListedRow;
    const QUrl url = LIB_ContentsPageUrl(spdResult->text(kFrIssn, title), spdNotiDetail->text(kFiVol, row),
        spdNotiDetail->text(kFiPublYear, row), spdNotiDetail->text(kFiIssue, row));
    if (!url.isEmpty())
        LIB_OpenWebPage(url);
}
