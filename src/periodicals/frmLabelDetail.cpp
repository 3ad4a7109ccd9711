/*
 * Fills the shelf-number grid, tracks which rows were changed and writes those back. fill() serves
 * both the tree and the search and starts each row unmarked. Typing, the two column copies and the
 * workbook import pass through markRow(), which sets the hidden kLcModify cell to 1 and paints the
 * row red; subSave() goes by that cell, not by the colour. The bulk fills change the grid alone,
 * so their numbers reach the database through subSave(). Grid rows count from 1 below heading row
 * 0, while query rows count from 0.
 */
#include "periodicals/frmLabelDetail.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "import/frmCataMarcTableList.h"
#include "platform/SpdGrid.h"
#include "platform/TableReader.h"

#include <QApplication>
#include <QFileDialog>
#include <QVBoxLayout>

namespace {

// The order must match LabelCol: entry c - 1 is the heading of column c. The ending <H> makes the
// constructor hide the column.
const char *const kHeads[kLcCols] = { "PublCode<H>", "Loca<H>", "DistLoca<H>", "发行商", "年度批次", "征订号",
    "刊名", "ISSN", "订户", "分配地", "复本数", "分类号", "往年排架号", "排架号", "Modify<H>", "规范征定号<H>",
    "<MARC_REC_NO>" };
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Qt stacks override cursors, so each set needs its own restore; the destructor provides it on
// early returns too.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool marked(const SpdGrid *g, int row)
{
    // A blank or non-numeric cell converts to 0 and so counts as unmarked.
    return g->text(kLcModify, row).trimmed().toInt() == 1;
}

// What is wrong with the workbook, in the worker's words.
void reportFileError(const QString &message)
{
    LIB_MsgBox(QStringLiteral("E") + message);
}

} // namespace

frmLabelDetail::frmLabelDetail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLabelDetail"));
    setWindowTitle(QStringLiteral("排架号明细"));
    spdResult = new SpdGrid(this);
    spdResult->setObjectName(QStringLiteral("spdResult"));
    spdResult->setMaxCols(kLcCols);
    for (int c = 1; c <= kLcCols; ++c) {
        spdResult->setText(c, 0, QString::fromUtf8(kHeads[c - 1]));
        spdResult->setColHidden(c, QString::fromUtf8(kHeads[c - 1]).endsWith(QStringLiteral("<H>")));
    }
    // This heading lacks the <H> ending, so the loop above leaves the column visible.
    spdResult->setColHidden(kLcRecNo, true);
    spdResult->setMaxRows(0);
    // kLcCols is 17, so columns 1 to 13 are locked and the shelf number in column 14 stays open to
    // typing. A column added after the shelf number would change the 4.
    spdResult->setLockedBlock(1, -1, kLcCols - 4, -1, true);
    spdResult->setSelBackColor(QColor(127, 159, 255));
    newFileDialog(QString());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(spdResult);
    connect(spdResult, &SpdGrid::changed, this, [this](int, int row) { markRow(row); });
    // A key press marks the active row at once, even if its text ends up unchanged.
    connect(spdResult, &SpdGrid::keyPress, this, [this](int &) { markRow(spdResult->activeRow()); });
    // Row 0 is the heading. Column 0 is left out because the corner cell holds the row count, not
    // a sortable heading.
    connect(spdResult, &SpdGrid::clicked, this, [this](int col, int row) {
        if (row == 0 && col >= 1)
            headerClicked(col);
    });
}

void frmLabelDetail::newFileDialog(const QString &directory)
{
    // On the first call dlgFile is null and delete does nothing. Later calls destroy the old
    // dialog, so anything needed from it must be read beforehand.
    delete dlgFile;
    dlgFile = new QFileDialog(this, QStringLiteral("导入外部文件生成新排架号"), directory);
    dlgFile->setObjectName(QStringLiteral("dlgFile"));
    dlgFile->setFileMode(QFileDialog::ExistingFile);
    dlgFile->setOption(QFileDialog::DontUseNativeDialog);
    dlgFile->setAcceptMode(QFileDialog::AcceptOpen);
}

void frmLabelDetail::setRowColor(int row, bool red)
{
    for (int c = 1; c <= kLcCols; ++c)
        spdResult->setForeColor(c, row, red ? kRed : kBlack);
}

void frmLabelDetail::markRow(int row)
{
    // Keeps the heading row and positions past the end from being marked, such as an active row
    // reported while the grid is empty.
    if (row < 1 || row > spdResult->maxRows())
        return;
    spdResult->setValue(kLcModify, row, 1);
    setRowColor(row, true);
}

void frmLabelDetail::clearRows()
{
    spdResult->setMaxRows(0);
    spdResult->setText(0, 0, QString());
}

void frmLabelDetail::subGetDetail(const QString &strYear, const QString &strLoca)
{
    DbResult rows;
    OldLabels old;
    {
        WaitCursor wait;
        if (intLabelRows(strYear, strLoca, rows, old) != 0) {
            LIB_ShowError();
            return;
        }
    }
    fill(rows, old, false);
}

void frmLabelDetail::fillFromSearch(const DbResult &rows, const OldLabels &old)
{
    fill(rows, old, true);
}

void frmLabelDetail::fill(const DbResult &rows, const OldLabels &old, bool fromSearch)
{
    SpdGrid *g = spdResult;
    // The former redraw state is put back at the end instead of being forced on, so a caller that
    // had switched drawing off keeps it off.
    const bool drawing = g->redraw();
    g->setRedraw(false);
    g->setMaxRows(0);
    g->setMaxRows(rows.rowCount);
    g->setText(0, 0, QString::number(rows.rowCount));
    g->setColHidden(kLcOrdYear, !fromSearch);
    g->setColHidden(kLcPlaceName, !fromSearch);
    g->setColHidden(kLcOldLabel, false);
    for (int i = 0; i < rows.rowCount; ++i) {
        const int r = i + 1;
        const QString publ = rows.text(kLfPublCode, i), loca = rows.text(kLfLocation, i),
                      place = rows.text(kLfDistLoca, i), no = rows.text(kLfAsordNo, i),
                      year = rows.text(kLfOrdYear, i);
        g->setText(kLcPublCode, r, publ);
        g->setText(kLcLoca, r, loca);
        g->setText(kLcDistLoca, r, place);
        g->setText(kLcPublName, r, strGetPublName(publ));
        g->setText(kLcOrdYear, r, year);
        g->setText(kLcAsordNo, r, no);
        g->setText(kLcTitle, r, rows.text(kLfTitle, i));
        g->setText(kLcIssn, r, rows.text(kLfIssn, i));
        g->setText(kLcLocaName, r, strGetLocaName(loca));
        g->setText(kLcPlaceName, r, strGetLocaName(place));
        g->setText(kLcQty, r, rows.text(kLfQty, i));
        g->setText(kLcKindNo, r, rows.text(kLfKindNo, i));
        // Search rows can come from different years and places, so last year's number is looked up
        // with all five key texts; the tree's rows need just the place and the subscription
        // number.
        g->setText(kLcOldLabel, r,
            fromSearch ? old.ofLine(publ, loca, place, no, year) : old.ofPlace(place, no));
        g->setText(kLcLabel, r, rows.text(kLfLabel, i));
        g->setValue(kLcModify, r, 0);
        g->setText(kLcFmtAsordNo, r, rows.text(kLfFmtAsordNo, i));
        g->setText(kLcRecNo, r, rows.text(kLfRecNo, i));
        setRowColor(r, false);
    }
    // Widths are measured once all texts are in; hidden columns are skipped, and one unit is added
    // to the widest text.
    for (int c = 1; c <= kLcCols; ++c)
        if (!g->colHidden(c))
            g->setColWidth(c, g->maxTextColWidth(c) + 1);
    g->setRedraw(drawing);
}

void frmLabelDetail::headerClicked(int col)
{
    WaitCursor wait;
    SpdGrid *g = spdResult;
    // The direction flips on every heading click, whichever column is hit. The flag starts as
    // false, so the first click sorts ascending.
    m_sortAscending = !m_sortAscending;
    // A click on the subscription number sorts by the hidden column 16 instead of the text
    // displayed in column 6.
    g->sortRows(col == kLcAsordNo ? kLcFmtAsordNo : col, m_sortAscending);
    for (int r = 1; r <= g->maxRows(); ++r)
        setRowColor(r, false);
}

void frmLabelDetail::subSave()
{
    const SpdGrid *g = spdResult;
    QList<LabelChange> changes;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (marked(g, r))
            changes.append({ g->text(kLcPublCode, r), g->text(kLcOrdYear, r), g->text(kLcLoca, r),
                g->text(kLcDistLoca, r), g->text(kLcAsordNo, r), g->text(kLcLabel, r) });
    // The log entry takes its year and place from the last grid row; both stay empty when the grid
    // has no rows.
    const int last = g->maxRows();
    const QString logYear = last > 0 ? g->text(kLcOrdYear, last) : QString();
    const QString logPlace = last > 0 ? strGetLocaName(g->text(kLcDistLoca, last)) : QString();
    {
        WaitCursor wait;
        // On failure the method returns before the colours are reset, so the changed rows stay red
        // and marked and the save can be repeated.
        if (intSaveLabels(changes, logYear, logPlace) != 0) {
            LIB_ShowError();
            return;
        }
    }
    subClearChangeMarks();
    LIB_MsgBox(QStringLiteral("ICM002"));
}

void frmLabelDetail::subClearChangeMarks()
{
    for (int r = 1; r <= spdResult->maxRows(); ++r)
        if (marked(spdResult, r))
            setRowColor(r, false);
}

void frmLabelDetail::copyColumnToLabel(int col)
{
    WaitCursor wait;
    SpdGrid *g = spdResult;
    for (int r = 1; r <= g->maxRows(); ++r) {
        const QString text = g->text(col, r);
        g->setText(kLcLabel, r, text);
        // The cell above is overwritten even by a blank text, but a blank does not mark the row
        // here.
        if (!text.trimmed().isEmpty())
            markRow(r);
    }
}

void frmLabelDetail::subUpdateLabelFromAsordNo()
{
    // The source is the class number in column 12, not the subscription number that the method's
    // name suggests.
    copyColumnToLabel(kLcKindNo);
}

void frmLabelDetail::subUpdateLabelFromOldLabel()
{
    copyColumnToLabel(kLcOldLabel);
}

void frmLabelDetail::subUpdateLabelFromFile()
{
    dlgFile->setNameFilter(QStringLiteral("(Excel文件) (*.xlsx *.xls)"));
    // The path is copied out now because newFileDialog() below deletes the dialog it comes from. A
    // cancelled dialog gives an empty path.
    const QString path = dlgFile->exec() == QDialog::Accepted && !dlgFile->selectedFiles().isEmpty()
        ? dlgFile->selectedFiles().first()
        : QString();
    // the next opening starts without a name, in the same folder
    newFileDialog(dlgFile->directory().absolutePath());
    if (path.isEmpty())
        return;
    QString error;
    std::unique_ptr<TableReader> reader = TableReader::open(path, &error);
    if (!reader) {
        reportFileError(QStringLiteral("文件“%1”不能作为工作簿打开：%2").arg(path, error));
        return;
    }
    const QStringList tables = reader->sheetNames();
    if (tables.isEmpty()) {
        reportFileError(QStringLiteral("工作簿“%1”中没有表").arg(path));
        return;
    }
    const std::optional<QString> chosen = LIB_ChooseTable(tables);
    if (!chosen)
        return;
    if (!reader->selectSheet(int(tables.indexOf(*chosen)), &error)) {
        reportFileError(QStringLiteral("表“%1”不能读取：%2").arg(*chosen, error));
        return;
    }
    QList<LabelFileRow> rows;
    QString message;
    const bool whole = blnReadLabelSheet(*reader, rows, message);
    // From here on the copied rows are enough, so the reader is released before the grid is
    // changed.
    reader.reset();
    // the rows read before a bad one keep what they gave
    SpdGrid *g = spdResult;
    QHash<QString, int> firstRow;
    // Walking upwards lets the topmost row win: if rows 7 and 3 share a subscription number, 3 is
    // inserted last and replaces 7. Lower rows with the same number get nothing from the file.
    for (int r = g->maxRows(); r >= 1; --r)
        firstRow.insert(g->text(kLcAsordNo, r), r);
    // A number that is not in the grid yields 0, which is no data row, and is skipped. If the file
    // names a number twice, its later row wins.
    for (const LabelFileRow &f : rows)
        if (const int r = firstRow.value(f.AsordNo); r > 0) {
            g->setText(kLcLabel, r, f.Label);
            markRow(r);
        }
    if (!whole)
        reportFileError(QStringLiteral("表“%1”：%2").arg(*chosen, message));
}

QList<QStringList> frmLabelDetail::rowsForPrint() const
{
    // The texts are read from the cells whether or not the column is shown, so the order year is
    // included even after a tree listing has hidden it.
    static const int kPrinted[] = { kLcPublName, kLcOrdYear, kLcAsordNo, kLcTitle, kLcIssn, kLcLocaName, kLcQty,
        kLcKindNo, kLcLabel };
    QList<QStringList> out;
    for (int r = 1; r <= spdResult->maxRows(); ++r) {
        QStringList row { spdResult->text(kLcRecNo, r) };
        for (int c : kPrinted)
            row << spdResult->text(c, r);
        out << row;
    }
    return out;
}
