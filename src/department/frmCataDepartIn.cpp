/*
 * Runs a window with two tabs over one order batch, which is a publisher code and a year. On the
 * first tab a sheet is read into a preview grid, and the grid's rows, not the file, are then
 * imported for the place whose code ends the file name. On the second the stored rows are listed,
 * edited, saved, printed, deleted or handed on to the settings dialog. takeListBatch copies the
 * batch from the combo boxes into strPublCode and strYear, while m_viewPubl, m_viewYear and
 * m_viewPlace remember what the total grid was loaded with, and saving goes by those.
 * m_previewKinds runs parallel to the preview rows and has to be cleared and refilled together
 * with them.
 */
#include "department/frmCataDepartIn.h"

#include "department/DepartImportData.h"
#include "department/DepartSheetData.h"
#include "department/frmCataDepartInSetting.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/RunLog.h"
#include "import/frmCataMarcTableList.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/TableReader.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Hands back the pointer it was given with its own type, so that a widget can be created, named
// and assigned in one expression.
template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The caption is decoded as UTF-8 because it holds Chinese text; the object name is plain ASCII
// and goes through named as Latin-1.
QPushButton *button(const char *text, const char *name)
{
    auto *b = named(new QPushButton(QString::fromUtf8(text)), name);
    b->setAutoDefault(false);
    return b;
}

// The number of texts sets the number of columns. Grid columns count from 1 and row 0 is the
// heading, so texts[0] lands in column 1; an empty text still makes a column.
void captions(SpdGrid *grid, const QStringList &texts)
{
    grid->setMaxCols(int(texts.size()));
    for (int c = 0; c < texts.size(); ++c)
        grid->setText(c + 1, 0, texts[c]);
    grid->setColWidth(2, 24); // the title
}

} // namespace

// The signals are connected before the lists are filled: subFillPublisher selects the first
// publisher, and it is that signal which brings in the years through onPublChosen. Filled earlier,
// the year box would stay empty until the user chose another publisher.
frmCataDepartIn::frmCataDepartIn(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCataDepartIn"));
    setWindowTitle(QStringLiteral("院系征订数据导入"));

    fraBack = named(new QGroupBox(QStringLiteral("订购参数"), this), "fraBack");
    cmbPubl = named(new QComboBox, "cmbPubl");
    cmbYear = named(new QComboBox, "cmbYear");
    auto *batch = new QHBoxLayout(fraBack);
    batch->addWidget(new QLabel(QStringLiteral("发行商：")));
    batch->addWidget(cmbPubl, 1);
    batch->addWidget(new QLabel(QStringLiteral("年度批次：")));
    batch->addWidget(cmbYear, 1);

    sstBack = named(new QTabWidget(this), "sstBack");
    auto *places = new QWidget;
    txtFileName = named(new QLineEdit, "txtFileName");
    txtFileName->setReadOnly(true);
    cmdBrowse = button("选择文件(&F)", "cmdBrowse");
    cmdImport = button("汇总导入(&I)", "cmdImport");
    spdPreview = named(new SpdGrid, "spdPreview");
    captions(spdPreview, LIB_DeptSheetCaptions());
    spdPreview->setMaxRows(0);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("分配地文件：")));
    fileRow->addWidget(txtFileName, 1);
    fileRow->addWidget(cmdBrowse);
    fileRow->addWidget(cmdImport);
    auto *placesBox = new QVBoxLayout(places);
    placesBox->addLayout(fileRow);
    placesBox->addWidget(spdPreview, 1);
    sstBack->addTab(places, QStringLiteral("分配地数据"));

    auto *total = new QWidget;
    auto *locaGroup = new QButtonGroup(this);
    optLoca[0] = named(new QRadioButton(QStringLiteral("全部分配地")), "optLoca_0");
    optLoca[1] = named(new QRadioButton(QStringLiteral("选择分配地")), "optLoca_1");
    // The ids given here are what onLocaClicked receives: 0 for the whole list, 1 for a chosen
    // place.
    locaGroup->addButton(optLoca[0], 0);
    locaGroup->addButton(optLoca[1], 1);
    cmbLoca = named(new QComboBox, "cmbLoca");
    cmdView = button("查看(&V)", "cmdView");
    cmdSave = button("保存(S)", "cmdSave");
    cmdPrint = button("打印(&P)", "cmdPrint");
    cmdDelete = button("删除(&D)", "cmdDelete");
    cmdImportAll = button("导入(&A)", "cmdImportAll");
    spdTotal = named(new SpdGrid, "spdTotal");
    captions(spdTotal,
        { QStringLiteral("征订号"), QStringLiteral("刊名"), QStringLiteral("ISSN"),
            QStringLiteral("出版频率"), QStringLiteral("年价"), QStringLiteral("分配地"),
            QStringLiteral("往年份数"), QStringLiteral("今年份数"), QString() });
    // The place code travels with its row in a column without a caption, because the visible
    // column holds the place's name and onSave needs the code.
    spdTotal->setColHidden(kTotalPlaceCode, true);
    spdTotal->setMaxRows(0);
    auto *choice = new QHBoxLayout;
    choice->addWidget(optLoca[0]);
    choice->addWidget(optLoca[1]);
    choice->addWidget(cmbLoca, 1);
    for (QPushButton *b : { cmdView, cmdSave, cmdPrint, cmdDelete, cmdImportAll })
        choice->addWidget(b);
    auto *totalBox = new QVBoxLayout(total);
    totalBox->addLayout(choice);
    totalBox->addWidget(spdTotal, 1);
    sstBack->addTab(total, QStringLiteral("汇总数据"));

    cmdExit = button("退出(&E)", "cmdExit");
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraBack);
    layout->addWidget(sstBack, 1);
    layout->addLayout(bottom);
    resize(860, 560);

    connect(cmbPubl, &QComboBox::currentIndexChanged, this, [this] { onPublChosen(); });
    connect(locaGroup, &QButtonGroup::idClicked, this, [this](int id) { onLocaClicked(id); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { onBrowse(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { onImport(); });
    // An empty place stands for the rows of all places, here as in printing and deleting.
    connect(cmdView, &QPushButton::clicked, this,
        [this] { subShowDeptData(optLoca[1]->isChecked() ? selectedPlace() : QString()); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { onSave(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { onPrint(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(cmdImportAll, &QPushButton::clicked, this, [this] { onImportAll(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(spdTotal, &SpdGrid::changed, this, [this](int col, int row) { onTotalChanged(col, row); });
    connect(spdPreview, &SpdGrid::changed, this, [this](int col, int row) { onPreviewChanged(col, row); });

    // Checking a button from code raises no idClicked, so onLocaClicked does not run here;
    // subOpening sets the state of the place box itself.
    optLoca[0]->setChecked(true);
    subFillPublisher();
    subOpening();
}

// Brings both tabs back to their empty state, at the start and after a sheet that could not be
// read. The publisher and year boxes keep their choice.
void frmCataDepartIn::subOpening()
{
    txtFileName->clear();
    spdPreview->setMaxRows(0);
    // The kinds go with the preview rows; left behind, they would be matched by row number to the
    // rows of the next sheet.
    m_previewKinds.clear();
    subFillLocaCombo();
    cmbLoca->setEnabled(optLoca[1]->isChecked());
    m_blnChanged = false;
    spdTotal->setMaxRows(0);
}

// Fills the publisher box so that its change signal comes once, after the list is complete. The
// name is shown and the code kept as the item's data, from where takeListBatch and onPublChosen
// read it.
void frmCataDepartIn::subFillPublisher()
{
    g_intRet = intLoadPublisher(QStringLiteral("-1"));
    if (g_intRet < 0) {
        LIB_ShowError();
        return;
    }
    {
        // Adding the first item to an empty combo box selects it and signals the change; blocked,
        // the years are not queried while the list is still being built.
        const QSignalBlocker quiet(cmbPubl);
        cmbPubl->clear();
        for (int i = 0; i < g_varPublisher.rowCount; ++i)
            cmbPubl->addItem(g_varPublisher.text(1, i), g_varPublisher.text(0, i));
        // Back to no selection, as the first item is already current by now and selecting it again
        // would signal nothing. From -1 to 0 is a real change, so the call below the block starts
        // onPublChosen.
        cmbPubl->setCurrentIndex(-1);
    }
    if (cmbPubl->count() > 0)
        cmbPubl->setCurrentIndex(0);
}

void frmCataDepartIn::subFillLocaCombo()
{
    (void)subLoadLocaList(4);
    // Column 1 of the location table is shown and column 0 becomes the item's data, which
    // selectedPlace returns.
    cmbLoca->clear();
    for (int i = 0; i < g_varLocations.rowCount; ++i)
        cmbLoca->addItem(g_varLocations.text(1, i), g_varLocations.text(0, i));
    if (cmbLoca->count() > 0)
        cmbLoca->setCurrentIndex(0);
}

int frmCataDepartIn::WriteLogFile(const QString &text)
{
    return LIB_WriteRunLog(QString::fromLatin1(kOrdDepartmentLog), text);
}

// Fills the year box with the years for which the chosen publisher has an order list, each once
// through the distinct, and selects the first of them.
void frmCataDepartIn::onPublChosen()
{
    const QString code = cmbPubl->currentData().toString();
    if (!cmbPubl->currentText().trimmed().isEmpty()) {
        DbResult r;
        g_strSQL = QStringLiteral(" select distinct peri_ord_year  from m_peri_ord_lst  where publ_code = ")
            + LIB_SqlStr(code);
        g_intRet = LIB_DB_Select(g_strSQL, r);
        if (g_intRet != 0)
            return;
        cmbYear->clear();
        for (int i = 0; i < r.rowCount; ++i)
            cmbYear->addItem(r.text(0, i));
    }
    // With no year found the box has no current text, and onImport refuses to go on by that.
    if (cmbYear->count() > 0)
        cmbYear->setCurrentIndex(0);
}

void frmCataDepartIn::onLocaClicked(int index)
{
    cmbLoca->setEnabled(index == 1);
}

// Fixes the batch at the moment an action starts, so that the steps after it work with one
// publisher and year.
void frmCataDepartIn::takeListBatch()
{
    strPublCode = cmbPubl->currentData().toString();
    strYear = cmbYear->currentText();
}

// Gives the code kept with the item, not the name on display; without a selected item it is an
// empty string.
QString frmCataDepartIn::selectedPlace() const
{
    return cmbLoca->currentData().toString();
}

// Picks a file, lets the user choose one of its tables and reads that into the preview. The old
// preview goes first, so a cancelled choice leaves no rows of an earlier file behind.
void frmCataDepartIn::onBrowse()
{
    spdPreview->setMaxRows(0);
    m_previewKinds.clear();
    QFileDialog dialog(this, QStringLiteral("选择文件"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("(Excel文件) (*.xlsx *.xls)"));
    const QString path = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
        ? dialog.selectedFiles().first()
        : QString();
    // A cancelled dialog stores an empty path as well, and onImport does nothing with an empty
    // path.
    m_strFileName = path;
    txtFileName->setText(path);
    if (path.isEmpty())
        return;
    QString error;
    std::unique_ptr<TableReader> reader = TableReader::open(path, &error);
    // Starts as failed, so that a file that does not open and one without tables take the same way
    // out as a read that breaks off.
    DeptSheetRead read = DeptSheetRead::Failed;
    if (reader) {
        const QStringList sheets = reader->sheetNames();
        if (!sheets.isEmpty()) {
            const std::optional<QString> chosen = LIB_ChooseTable(sheets);
            if (!chosen)
                return;
            // The chooser returns a name while the reader wants a position, hence the search in
            // the same list that was offered.
            read = subReadDeptPreview(
                *reader, int(sheets.indexOf(*chosen)), *spdPreview, m_previewKinds, &error);
        }
    }
    // The reader is let go before a message box can hold the method up.
    reader.reset();
    if (read != DeptSheetRead::Read) {
        // Too many rows is the one case whose own text is shown; it comes without the leading E
        // that the error messages here carry, so that is put before it. The other failures share
        // one general text.
        LIB_MsgBox(read == DeptSheetRead::TooManyRows ? QStringLiteral("E") + error
                                                      : QStringLiteral("E打开文件出错！"));
        subOpening();
        m_strFileName = path;
        return;
    }
    // A sheet that was read properly but has no data rows is not a failure, so the file name stays
    // in place.
    if (spdPreview->maxRows() == 0)
        LIB_MsgBox(QStringLiteral("E没有数据！"));
}

// Reads one sheet into the grid and the kinds of its cells into the list, where kinds[r - 1]
// belongs to grid row r. Whenever the result is not Read, both are left empty, so a caller cannot
// import part of a sheet.
DeptSheetRead subReadDeptPreview(TableReader &reader, int sheet, SpdGrid &grid,
    QList<std::array<tablecells::CellKind, kDeptSheetColumns>> &kinds, QString *error)
{
    grid.setMaxRows(0);
    kinds.clear();
    qint64 count = 0;
    const DeptSheetRead started = startDeptSheet(reader, sheet, count, error);
    if (started != DeptSheetRead::Read)
        return started;
    // the rows go into the grid as they are read, each held once
    grid.setRedraw(false);
    // The rows are made at once from the announced count. If the reader yields fewer without an
    // error, the last rows stay blank and have no entry in kinds, which is why onImport compares
    // the row number with the list's size.
    grid.setMaxRows(int(count));
    kinds.reserve(count);
    DeptSheetRow row;
    int r = 0;
    while (r < count && blnNextDeptSheetRow(reader, row)) {
        ++r;
        for (int c = 0; c < kDeptSheetColumns; ++c)
            grid.setText(c + 1, r, row.cells[c]);
        kinds << row.kinds;
    }
    // The loop ends in the same way at the end of the sheet and at an error; the reader's error
    // text tells the two apart.
    const bool whole = reader.error().isEmpty();
    if (whole)
        grid.setLockedBlock(1, 1, kDeptSheetColumns - 1, int(count), true);
    else
        grid.setMaxRows(0);
    // Drawing was switched off above and has to come back on both ways, before the returns below.
    grid.setRedraw(true);
    if (whole)
        return DeptSheetRead::Read;
    kinds.clear();
    if (error)
        *error = reader.error();
    return DeptSheetRead::Failed;
}

// Grid positions count from 1 and the list from 0: an edit in column 3 of row 2 changes
// m_previewKinds[1][2]. The bounds keep out the heading row and rows that have no kinds.
void frmCataDepartIn::onPreviewChanged(int col, int row)
{
    // what the user typed is a text of its own, whatever the file held there
    if (row >= 1 && row <= m_previewKinds.size() && col >= 1 && col <= kDeptSheetColumns)
        m_previewKinds[row - 1][size_t(col - 1)] = tablecells::CellKind::Plain;
}

// Imports the preview for one place. The cells are taken from the grid, so what the user corrected
// there counts, and the place comes from the file's name, as the sheet is not asked for it.
void frmCataDepartIn::onImport()
{
    if (cmbYear->currentText().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E没有订购目录，请新建一个！"));
        return;
    }
    takeListBatch();
    if (m_strFileName.trimmed().isEmpty())
        return;
    const QString place = strDeptPlaceCode(m_strFileName);
    // 0 means a known place, above 0 an unknown one and below 0 a failed query. A name that gives
    // no code is counted as unknown at once, without a query.
    const int known = place.isEmpty() ? 1 : intDeptPlaceKnown(place);
    if (known < 0) {
        LIB_ShowError();
        return;
    }
    if (known > 0) {
        LIB_MsgBox(QStringLiteral("E文件 %1 的名称没有以分配地代码结尾，不能转入！")
                       .arg(QFileInfo(m_strFileName).fileName()));
        return;
    }
    QList<DeptSheetRow> rows;
    rows.reserve(spdPreview->maxRows());
    for (int r = 1; r <= spdPreview->maxRows(); ++r) {
        DeptSheetRow row;
        for (int c = 1; c <= kDeptSheetColumns; ++c)
            row.cells << spdPreview->text(c, r);
        // Rows past the end of the list keep the kinds a new DeptSheetRow starts with.
        if (r <= m_previewKinds.size())
            row.kinds = m_previewKinds[r - 1];
        rows << row;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DeptImportResult result = LIB_ImportDeptRows(strPublCode, strYear, place, rows);
    // Restored before a result is looked at, so that neither the early return nor a message box is
    // left with the wait cursor.
    QApplication::restoreOverrideCursor();
    if (result.failed) {
        LIB_ShowError();
        return;
    }
    // Logged refusals do not make the import a failure: the user gets the counts together with the
    // log's path, which is put together from the setting, the log's name and today's date. The
    // operation log is written in this case too, but not after a failed import.
    if (result.logged > 0)
        LIB_MsgBox(QStringLiteral("E转入中出现了错误！参考 ") + LIB_GetEnv(13).toString()
            + QString::fromLatin1(kOrdDepartmentLog)
            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log 日志文件\n")
            + strDeptImportCounts(result));
    else
        LIB_MsgBox(QStringLiteral("I转入完成！") + strDeptImportCounts(result));
    (void)LIB_WriteOperLog(QStringLiteral("50012"), QString(), QString(), QString(),
        strGetPublName(strPublCode), strYear, strGetLocaName(place));
}

// Takes back the red that onTotalChanged gives to edited rows.
void frmCataDepartIn::subBlackRows()
{
    for (int r = 1; r <= spdTotal->maxRows(); ++r)
        for (int c = 1; c <= spdTotal->maxCols(); ++c)
            spdTotal->setForeColor(c, r, Qt::black);
}

void frmCataDepartIn::subShowDeptData(const QString &place)
{
    takeListBatch();
    showDeptRows(strPublCode, strYear, place);
}

// Takes the batch as arguments instead of reading the lists, so that onSave can reload what is on
// screen after the lists have moved on. A failed load returns before the view fields change, so
// they still describe the rows on display.
void frmCataDepartIn::showDeptRows(const QString &publCode, const QString &year, const QString &place)
{
    DbResult r;
    if (intLoadDeptRows(publCode, year, place, r) != 0) {
        LIB_ShowError();
        return;
    }
    m_viewPubl = publCode;
    m_viewYear = year;
    m_viewPlace = place;
    spdTotal->setRedraw(false);
    // Down to no rows first, so that the cells which the loop leaves blank do not show texts of
    // the former list.
    spdTotal->setMaxRows(0);
    spdTotal->setMaxRows(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        const int row = i + 1;
        // The title's five columns are written where the subscription number differs from the row
        // before. With numbers A, A, B, rows 1 and 3 show them and row 2 stays blank; onSave
        // relies on this when it carries the number down. Rows of one number have to follow each
        // other for it.
        if (i == 0 || r.text(0, i) != r.text(0, i - 1))
            for (int c = 0; c < 5; ++c)
                spdTotal->setText(c + 1, row, r.text(c, i));
        spdTotal->setText(kTotalPlace, row, strGetLocaName(r.text(5, i)));
        spdTotal->setText(7, row, r.text(6, i));
        spdTotal->setText(kTotalNew, row, r.text(7, i));
        spdTotal->setText(kTotalPlaceCode, row, r.text(5, i));
    }
    // Columns 1 to 7 are locked, which leaves this year's copies in the column after them open for
    // editing.
    if (r.rowCount > 0)
        spdTotal->setLockedBlock(1, 1, 7, r.rowCount, true);
    // When one place was asked for, its name would be the same in the rows, so the column is
    // hidden; it is shown again for the whole list.
    spdTotal->setColHidden(kTotalPlace, !place.trimmed().isEmpty());
    spdTotal->setRedraw(true);
    subBlackRows();
}

// Marks the whole row, not just the edited cell, and sets the flag by which onImportAll asks
// before it goes on.
void frmCataDepartIn::onTotalChanged(int, int row)
{
    for (int c = 1; c <= spdTotal->maxCols(); ++c)
        spdTotal->setForeColor(c, row, QColor(255, 0, 0));
    m_blnChanged = true;
}

// Goes through the whole grid, not just the red rows, and saves them one by one. A row that is
// refused does not stop those after it; errors are shown as they occur, and rows that no longer
// exist are gathered for one message at the end.
void frmCataDepartIn::onSave()
{
    takeListBatch();
    subBlackRows();
    if (spdTotal->maxRows() == 0)
        return;
    // the rows are those of the batch on screen, whatever the lists show now
    bool all = true;
    QString current;
    QStringList gone;
    for (int r = 1; r <= spdTotal->maxRows(); ++r) {
        // A blank number belongs to the title above. Numbers A, blank, B are saved under A, A, B.
        // This comes before the check of the copies, so a first row that is skipped still gives
        // its number to the rows below it.
        if (!spdTotal->text(kTotalNo, r).isEmpty())
            current = spdTotal->text(kTotalNo, r);
        int copies = 0;
        if (!blnDeptCopies(spdTotal->text(kTotalNew, r), copies)) {
            LIB_MsgBox(QStringLiteral("E第 %1 行的今年份数超出范围！").arg(r));
            all = false;
            continue;
        }
        if (copies == 0)
            continue;
        const int saved
            = intSaveDeptQty(m_viewPubl, m_viewYear, spdTotal->text(kTotalPlaceCode, r), current, copies);
        // Below 0 the save failed, above 0 the row was not there any more, and 0 means it was
        // saved.
        if (saved < 0) {
            LIB_ShowError();
            all = false;
        } else if (saved > 0) {
            // Number and place go in by one arg call, so that a percent sign and digit within the
            // number is not taken for a placeholder.
            gone << QStringLiteral("第 %1 行 征订号 %2（%3）")
                        .arg(r)
                        .arg(current, spdTotal->text(kTotalPlace, r));
            all = false;
        }
    }
    if (all)
        LIB_MsgBox(QStringLiteral("ICM002"));
    subBlackRows();
    m_blnChanged = false;
    if (gone.isEmpty())
        return;
    // Keeps the message short: with 7 rows gone, the first 5 are named and the text after them
    // gives the full 7.
    constexpr int kNamed = 5;
    QString rows = gone.mid(0, kNamed).join(QStringLiteral("、"));
    if (gone.size() > kNamed)
        rows += QStringLiteral(" 等 %1 行").arg(gone.size());
    LIB_MsgBox(QStringLiteral(
        "E以下记录已不存在（可能已被删除或重新转入），今年份数没有保存：%1。汇总数据已重新读出。")
                   .arg(rows));
    // The list on screen no longer matches the table, so it is read again, with the view's own
    // batch and place and not those of the lists.
    showDeptRows(m_viewPubl, m_viewYear, m_viewPlace);
}

// Prints from a fresh read of the table, so edits in the grid that were not saved do not appear.
// The print data is global and is filled before the print form runs.
void frmCataDepartIn::onPrint()
{
    DbResult r;
    if (intLoadDeptRows(strPublCode, strYear, optLoca[1]->isChecked() ? selectedPlace() : QString(), r)
        != 0) {
        LIB_ShowError();
        return;
    }
    g_lngPrintRows = r.rowCount;
    g_lngPrintCols = 8;
    g_varPrintData.redim(8, r.rowCount);
    const char *heads[] = { "分配地", "征订号", "题名", "ISSN", "出版频率", "年价", "往年份数", "今年份数" };
    // Row 0 takes the headings, so record i goes to row i + 1. The place is moved to the first
    // column, ahead of the order in which the query returns the fields.
    for (int c = 0; c < 8; ++c)
        g_varPrintData.set(c + 1, 0, QString::fromUtf8(heads[c]));
    for (int i = 0; i < r.rowCount; ++i) {
        g_varPrintData.set(1, i + 1, strGetLocaName(r.text(5, i)));
        g_varPrintData.set(2, i + 1, r.text(0, i));
        g_varPrintData.set(3, i + 1, r.text(1, i));
        g_varPrintData.set(4, i + 1, r.text(2, i));
        g_varPrintData.set(5, i + 1, strGetFreqName(r.text(3, i)));
        g_varPrintData.set(6, i + 1, r.text(4, i));
        g_varPrintData.set(7, i + 1, r.text(6, i));
        g_varPrintData.set(8, i + 1, r.text(7, i));
    }
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 1;
    p->m_strApp = QStringLiteral("系定统计");
    // a list of several places names none of them
    QString placeName;
    // The first row sets the name, and the first row that differs replaces it by the text for all
    // places and ends the search. Names X, X, Y give that text, X, X gives X, and an empty list
    // leaves the name blank.
    for (int i = 0; i < r.rowCount; ++i) {
        const QString name = strGetLocaName(r.text(5, i));
        if (i > 0 && name != placeName) {
            placeName = QStringLiteral("全部分配地");
            break;
        }
        placeName = name;
    }
    const QString lines[7]
        = { QStringLiteral("系定统计清单"), QStringLiteral("发行商：") + strGetPublName(strPublCode),
              QStringLiteral("征订目录：") + strYear, QStringLiteral("分配地：") + placeName, QString(),
              QStringLiteral("制表日期：") + LIB_GetEnv(1).toString() + QStringLiteral("   制表人员：")
                  + LIB_GetEnv(4).toString(),
              QString() };
    // The empty lines are set too, so that none of the seven labels keeps a text it had before.
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}

void frmCataDepartIn::onDelete()
{
    if (platform::showMessageBox(platform::MsgIcon::None, QStringLiteral("删除导入的数据？"),
            QStringLiteral("提示"), platform::MsgButtons::YesNo)
        != platform::MsgButton::Yes)
        return;
    intDeleteDeptData(optLoca[1]->isChecked() ? selectedPlace() : QString());
}

// The grid is emptied after the server has deleted the rows; when that fails, the list stays as it
// was.
void frmCataDepartIn::intDeleteDeptData(const QString &place)
{
    takeListBatch();
    if (intDeleteDeptRows(strPublCode, strYear, place) != 0) {
        LIB_ShowError();
        return;
    }
    spdTotal->setMaxRows(0);
}

// Unsaved edits exist in the grid alone, so the user is asked before going on without them. The
// batch is taken before the dialog, which is handed this window, is run.
void frmCataDepartIn::onImportAll()
{
    if (m_blnChanged
        && platform::showMessageBox(platform::MsgIcon::None, QStringLiteral("数据未保存，继续转入？"),
               QStringLiteral("提示"), platform::MsgButtons::YesNo)
            != platform::MsgButton::Yes)
        return;
    takeListBatch();
    frmCataDepartInSetting dialog(this, this);
    dialog.exec();
}

// Registers a way to make the window under its name, so it is built when the function is called
// and not at registration.
void LIB_RegisterDepartInWindow()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataDepartIn"), [] { return new frmCataDepartIn; });
}
