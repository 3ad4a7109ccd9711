/*
 * Creates, edits, checks and deletes the stored import formats, and registers the import windows
 * with the shell. subShowFormat brings a stored format into the grid and option buttons; saving
 * goes the other way, with gridRows and settings collecting the controls, the checks running over
 * the result and the store written last. The kind of source file steers the rest: kindChosen shows
 * the grid columns and delimiter controls that belong to it, and for table files readSample can
 * fill the grid from a file's headings. m_stored follows the shown format and is handed to the
 * saving.
 */
#include "import/frmCataMarcTransFormat.h"

#include "import/ImportRun.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTrans.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTableList.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QRadioButton *option(const QString &caption, const QString &name, QWidget *parent)
{
    auto *o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    return o;
}

QGroupBox *frame(const QString &caption, int index, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QStringLiteral("fraBack%1").arg(index));
    return f;
}

} // namespace

// Returns the message code of the first rule broken, going row by row, or an empty string when
// every row passes. It reads only its arguments, so it can be called without the window.
QString strCheckFormatRows(QChar kind, const QVector<FormatEditRow> &rows)
{
    for (const FormatEditRow &row : rows) {
        if (kind == kFormatTableFile && row.sourceName.isEmpty())
            return QStringLiteral("EQK673");
        // A target field is needed only for a row that is converted and has no entry value. "092"
        // with "a" passes; "92" is refused for its length, and so is a blank subfield.
        if (row.convert && row.entryValue == 0) {
            if (row.tag.size() != 3)
                return QStringLiteral("EQK674");
            if (row.subfield.trimmed().size() != 1)
                return QStringLiteral("EQK675");
        }
        if (kind == kFormatFixedText
            && (row.width.trimmed().isEmpty() || std::trunc(row.width.toDouble()) == 0))
            return QStringLiteral("ECF007");
    }
    return {};
}

frmCataMarcTransFormat::frmCataMarcTransFormat(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCataMarcTransFormat"));
    setWindowTitle(QStringLiteral("征订数据转入格式"));

    auto *formatLabel = new QLabel(QStringLiteral("转入格式："), this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("cmbFormat"));
    m_format->setMinimumContentsLength(24);
    formatLabel->setBuddy(m_format);
    m_new = button(QStringLiteral("新增(&N)"), "cmdNew", this);
    m_delete = button(QStringLiteral("删除(&D)"), "cmdDelete", this);
    m_ok = button(QStringLiteral("保存(&S)"), "cmdOK", this);
    m_cancel = button(QStringLiteral("退出(&E)"), "cmdCancel", this);
    auto *top = new QHBoxLayout;
    top->addWidget(formatLabel);
    top->addWidget(m_format, 1);
    for (QPushButton *b : { m_new, m_delete, m_ok, m_cancel })
        top->addWidget(b);

    m_frames[0] = frame(QStringLiteral("外部数据格式"), 0, this);
    auto *kindLayout = new QHBoxLayout(m_frames[0]);
    const QString kinds[]
        = { QStringLiteral("定长文本"), QStringLiteral("非定长文本"), QStringLiteral("dbf/mdb/xls文件") };
    for (int i = 0; i < 3; ++i) {
        m_kind[i] = option(kinds[i], QStringLiteral("optFileFormat%1").arg(i), m_frames[0]);
        kindLayout->addWidget(m_kind[i]);
    }
    m_chooseFile = button(QStringLiteral("选择文件(&F)"), "cmdChooseFile", m_frames[0]);
    m_chooseFile->setEnabled(false);
    kindLayout->addWidget(m_chooseFile);

    m_frames[1] = frame(QStringLiteral("分隔符"), 1, this);
    auto *delimLayout = new QHBoxLayout(m_frames[1]);
    const QString delims[] = { QStringLiteral("制表符"), QStringLiteral("自定义"), QStringLiteral("逗号") };
    for (int i = 0; i < 3; ++i) {
        m_delim[i] = option(delims[i], QStringLiteral("optDelimited%1").arg(i), m_frames[1]);
        delimLayout->addWidget(m_delim[i]);
    }
    // Checked before any format is shown, so that settings() finds a delimiter even when none was
    // chosen.
    m_delim[0]->setChecked(true);
    m_custom = new QLineEdit(m_frames[1]);
    m_custom->setObjectName(QStringLiteral("txtDelimited"));
    m_custom->setMaxLength(1);
    m_custom->setMaximumWidth(40);
    m_custom->setEnabled(false);
    // The three option buttons stand at 0 to 2, so position 2 puts the box right behind the custom
    // button it belongs to.
    delimLayout->insertWidget(2, m_custom);

    m_frames[2] = frame(QStringLiteral("MARC类型"), 2, this);
    auto *marcLayout = new QHBoxLayout(m_frames[2]);
    m_marc[0] = option(QStringLiteral("CN MARC"), QStringLiteral("optMarcType0"), m_frames[2]);
    m_marc[1] = option(QStringLiteral("US MARC"), QStringLiteral("optMarcType1"), m_frames[2]);
    m_marc[0]->setChecked(true);
    marcLayout->addWidget(m_marc[0]);
    marcLayout->addWidget(m_marc[1]);
    marcLayout->addWidget(
        new QLabel(QStringLiteral("CN MARC的征订号设为092b字段US MARC的征订号设为092a字段"), m_frames[2]), 1);

    m_frames[3] = frame(QStringLiteral("转入格式细目"), 3, this);
    m_grid = new SpdGrid(m_frames[3]);
    m_grid->setObjectName(QStringLiteral("spdFormatDetail"));
    m_rowNew = button(QStringLiteral("新增细目(&A)"), "cmdFormatNew", m_frames[3]);
    m_rowDel = button(QStringLiteral("删除细目(&B)"), "cmdFormatDel", m_frames[3]);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    rowButtons->addWidget(m_rowNew);
    rowButtons->addWidget(m_rowDel);
    auto *detail = new QVBoxLayout(m_frames[3]);
    detail->addWidget(m_grid, 1);
    detail->addLayout(rowButtons);

    auto *settingsRow = new QHBoxLayout;
    settingsRow->addWidget(m_frames[0]);
    settingsRow->addWidget(m_frames[1]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(settingsRow);
    layout->addWidget(m_frames[2]);
    layout->addWidget(m_frames[3], 1);
    resize(900, 560);

    subSetupFormatDetailGrid(*m_grid);
    m_grid->setOperationMode(SpdOpMode::Normal);

    // subShowFormat leaves the kind buttons alone for a format without rows, so the file button is
    // set afterwards from the kind that is checked.
    connect(m_format, &QComboBox::activated, this, [this](int i) {
        subShowFormat(m_format->itemText(i));
        m_chooseFile->setEnabled(chosenKind() == 2);
    });
    connect(m_new, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(m_chooseFile, &QPushButton::clicked, this, [this] { cmdChooseFile_Click(); });
    connect(m_rowNew, &QPushButton::clicked, this, [this] { addRow(); });
    connect(m_rowDel, &QPushButton::clicked, this, [this] { deleteRow(); });
    for (int i = 0; i < 3; ++i) {
        // The clicked signal comes from the user only; code that checks a kind button has to call
        // kindChosen itself, as subShowFormat and cmdNew_Click do.
        connect(m_kind[i], &QRadioButton::clicked, this, [this, i] { kindChosen(i); });
        connect(m_delim[i], &QRadioButton::clicked, this,
            [this, i] { m_custom->setEnabled(i == 1 && m_delim[1]->isEnabled()); });
    }
    connect(m_grid, &SpdGrid::changed, this, [this](int col, int row) { cellChanged(col, row); });
    Form_Load();
}

// Reads the names anew and shows the first format. It also runs after a deletion, when a name
// added but never saved disappears from the list, since only stored names are put back.
void frmCataMarcTransFormat::Form_Load()
{
    QStringList names;
    if (intReadFormatNames(names) != 0) {
        LIB_ShowError();
    } else {
        m_format->clear();
        m_format->addItems(names);
    }
    m_stored = false;
    m_grid->setMaxRows(0);
    // Without a format there is nothing to set, so the kind, delimiter and MARC type frames are
    // locked until cmdNew_Click opens them again.
    if (m_format->count() == 0) {
        m_delete->setEnabled(false);
        for (int i = 0; i < 3; ++i)
            m_frames[i]->setEnabled(false);
    } else {
        m_format->setCurrentIndex(0);
        subShowFormat(m_format->itemText(0));
    }
    // Has to follow subShowFormat, which turns the row buttons on. They come on again when a
    // format is picked, added or shown after saving.
    m_rowNew->setEnabled(false);
    m_rowDel->setEnabled(false);
}

void frmCataMarcTransFormat::subShowFormat(const QString &name)
{
    ImportFormat f;
    if (intReadImportFormat(name, f) != 0) {
        LIB_ShowError();
        return;
    }
    // A format that cannot be read returns above, with the grid and the buttons still showing the
    // previous one.
    m_shown = f;
    const int n = int(f.rows.size());
    subFillFormatDetailGrid(*m_grid, f.rows);
    m_rowDel->setEnabled(n > 0);
    m_rowNew->setEnabled(true);
    // No rows means nothing is stored under this name yet, as with a new one. The kind, delimiter
    // and MARC type buttons keep their state, for the caller to set.
    if (n == 0) {
        m_stored = false;
        return;
    }
    // The kind is a digit character used as an index into m_kind. The clamp keeps it inside the
    // array: a character that is no digit gives -1 and becomes 0, a "7" becomes 2.
    const int kind = std::clamp(f.kind().digitValue(), 0, 2);
    // The kind of a stored format cannot be changed here: only its own button stays enabled.
    // cmdNew_Click enables all three for a new format.
    for (QRadioButton *o : m_kind)
        o->setEnabled(false);
    m_kind[kind]->setEnabled(true);
    m_kind[kind]->setChecked(true);
    // the delimiter the format was stored with, so that saving it again keeps it
    const QString d = f.delimited();
    if (kind == 1) {
        // "^" selects the tab button and "," the comma button; anything else, such as ";", selects
        // the custom button and goes into its box. For the first two the box is emptied, so no old
        // character stays behind.
        const int choice = d == u"^" ? 0 : d == u"," ? 2 : 1;
        m_delim[choice]->setChecked(true);
        m_custom->setText(choice == 1 ? d : QString());
    }
    // Follows the delimiter choice because it enables the custom box according to the button
    // checked.
    kindChosen(kind);
    m_marc[f.cnMarc() ? 0 : 1]->setChecked(true);
    m_stored = true;
}

// Gives -1 when no kind is checked, which callers have to allow for; settings() turns it into 0.
int frmCataMarcTransFormat::chosenKind() const
{
    for (int i = 0; i < 3; ++i)
        if (m_kind[i]->isChecked())
            return i;
    return -1;
}

// Called for each change of kind, by the user or by code. The delimiter buttons are switched
// before the custom box, whose state depends on them: for kind 0 or 2 the box is locked even while
// the custom button stays checked.
void frmCataMarcTransFormat::kindChosen(int kind)
{
    m_chooseFile->setEnabled(kind == 2);
    for (QRadioButton *o : m_delim)
        o->setEnabled(kind == 1);
    subShowFormatDetailColumns(*m_grid, kind);
    m_custom->setEnabled(m_delim[1]->isChecked() && m_delim[1]->isEnabled());
}

// The new name lives only in the combo box until cmdOK_Click saves it with at least one row.
void frmCataMarcTransFormat::cmdNew_Click()
{
    QInputDialog ask(this);
    ask.setWindowTitle(g_strLibName);
    ask.setLabelText(QStringLiteral("请输入新增格式的名称（50字内）："));
    if (ask.exec() != QDialog::Accepted || ask.textValue().isEmpty())
        return;
    const QString name = ask.textValue();
    // The comparison is exact, so names that differ in case or in blanks count as different. It
    // has to precede addItem, or the name would match itself.
    for (int i = 0; i < m_format->count(); ++i)
        if (m_format->itemText(i) == name) {
            LIB_MsgBox(QStringLiteral("E格式名重复！"));
            return;
        }
    m_stored = false;
    m_format->addItem(name);
    m_format->setCurrentIndex(m_format->count() - 1);
    // Goes before the settings below, because it empties the grid for a format without rows but
    // may leave the kind buttons as the last stored format locked them.
    subShowFormat(name);
    for (QRadioButton *o : m_kind)
        o->setEnabled(true);
    // A new format starts as a table file, the kind whose rows can be filled from a sample file.
    m_kind[2]->setChecked(true);
    kindChosen(2);
    m_delete->setEnabled(true);
    for (int i = 0; i < 3; ++i)
        m_frames[i]->setEnabled(true);
}

void frmCataMarcTransFormat::cmdDelete_Click()
{
    // Only the answer 1 deletes; any other leaves the format alone.
    if (LIB_MsgBox(QStringLiteral("Q确认删除？")) != 1)
        return;
    if (intDeleteImportFormat(m_format->currentText()) != 0) {
        LIB_ShowError();
        return;
    }
    Form_Load();
}

void frmCataMarcTransFormat::cmdChooseFile_Click()
{
    QFileDialog dialog(this, QStringLiteral("选择文件"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ QStringLiteral("(Excel文件) (*.xlsx *.xls)"),
        QStringLiteral("(Access文件) (*.accdb *.mdb)"), QStringLiteral("(dBASE文件) (*.dbf)") });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty())
        return;
    if (!readSample(path))
        LIB_MsgBox(QStringLiteral("E打开文件错误！"));
}

// False when the file gives no column list; true when it gave one or the user
// cancelled the choice of its table.
bool frmCataMarcTransFormat::readSample(const QString &path)
{
    QString error;
    const auto reader = TableReader::open(path, &error);
    if (!reader)
        return false;
    const QStringList tables = reader->sheetNames();
    int index = 0;
    // A dbf file is a single table, so index 0 is taken without asking.
    if (!path.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) {
        // Tested before the choice, because LIB_ChooseTable gives nothing for an empty list as
        // well as for a cancelled one, and only the second counts as success here.
        if (tables.isEmpty())
            return false;
        const std::optional<QString> chosen = LIB_ChooseTable(tables);
        if (!chosen)
            return true;
        index = int(tables.indexOf(*chosen));
    }
    // Emptied only after the table is chosen, so cancelling keeps the rows being edited. If the
    // table then cannot be selected or has no columns, the grid stays empty.
    m_grid->setMaxRows(0);
    if (!reader->selectSheet(index, &error) || reader->columnCount() == 0)
        return false;
    const int n = reader->columnCount();
    m_grid->setMaxRows(n);
    for (int c = 0; c < n; ++c) {
        // Row 0 of the reader holds the headings. Its columns count from 0 and the grid's rows
        // from 1, so column 2 fills grid row 3 and, without a heading, is named "F3".
        const QString name = reader->cell(0, c).trimmed();
        // a column without a heading is named as the text driver names it
        m_grid->setText(kFmtSourceName, c + 1, name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
        m_grid->setListIndex(kFmtEntryValue, c + 1, 0);
        m_grid->setValue(kFmtConvert, c + 1, 1);
    }
    m_rowDel->setEnabled(true);
    return true;
}

// Keeps a row to one source for its target: either a tag and subfield or an entry value. Typing a
// tag resets the entry value to its first item, and choosing a later item clears both tag and
// subfield.
void frmCataMarcTransFormat::cellChanged(int col, int row)
{
    if (col == kFmtSubfield) {
        const QString lower = m_grid->text(col, row).toLower();
        // Written back only when it differs, so if the rewrite signals a change again, the second
        // call finds nothing to do.
        if (lower != m_grid->text(col, row))
            m_grid->setText(col, row, lower);
    }
    // The test for blank text matters: the clearing below empties these same cells, and without it
    // a change signalled from there would undo the entry value just chosen.
    if ((col == kFmtTag || col == kFmtSubfield) && !m_grid->text(col, row).trimmed().isEmpty())
        m_grid->setListIndex(kFmtEntryValue, row, 0);
    if (col == kFmtEntryValue && m_grid->listIndex(col, row) >= 1) {
        m_grid->setText(kFmtTag, row, QString());
        m_grid->setText(kFmtSubfield, row, QString());
    }
}

void frmCataMarcTransFormat::addRow()
{
    m_grid->appendRow();
    // Grid rows count from 1, so the row count is also the number of the row just added.
    const int r = m_grid->maxRows();
    m_grid->setListIndex(kFmtEntryValue, r, 0);
    m_grid->setValue(kFmtConvert, r, 1);
    m_grid->showCell(kFmtDescription, r);
    m_rowDel->setEnabled(true);
}

void frmCataMarcTransFormat::deleteRow()
{
    const int r = m_grid->activeRow();
    // The active row may lie outside the rows, as in an empty grid; then nothing is deleted and
    // only the button is brought up to date.
    if (r >= 1 && r <= m_grid->maxRows()) {
        m_grid->setRedraw(false);
        m_grid->deleteRows(r); // keeps the row count: the last row is the emptied one
        m_grid->setMaxRows(m_grid->maxRows() - 1);
        m_grid->setRedraw(true);
    }
    m_rowDel->setEnabled(m_grid->maxRows() > 0);
}

// Takes the grid as it stands, rows that are not converted included. The values are given by
// position, so their order has to match the fields of FormatEditRow.
QVector<FormatEditRow> frmCataMarcTransFormat::gridRows() const
{
    QVector<FormatEditRow> rows;
    // An entry value cell with no choice has list index -1, which is stored as 0 like the first
    // item, so both mean that no entry value is used.
    for (int r = 1; r <= m_grid->maxRows(); ++r)
        rows.append({ m_grid->text(kFmtSourceName, r), m_grid->text(kFmtDescription, r),
            m_grid->text(kFmtWidth, r), m_grid->text(kFmtTag, r), m_grid->text(kFmtSubfield, r),
            std::max(0, m_grid->listIndex(kFmtEntryValue, r)), m_grid->value(kFmtConvert, r).toInt() == 1 });
    return rows;
}

FormatEditSettings frmCataMarcTransFormat::settings() const
{
    FormatEditSettings s;
    s.name = m_format->currentText();
    // Writes the kind as the digit that subShowFormat reads back: button 2 gives '2'. With no
    // button checked the kind is '0'.
    s.kind = QChar(u'0' + std::max(0, chosenKind()));
    // The delimiter is filled in for every kind, though its buttons are enabled only for delimited
    // text.
    s.delimiter = m_delim[1]->isChecked() ? FormatDelimiter::Custom
        : m_delim[2]->isChecked()         ? FormatDelimiter::Comma
                                          : FormatDelimiter::Tab;
    s.customDelimiter = m_custom->text();
    s.cnMarc = m_marc[0]->isChecked();
    return s;
}

// An empty grid ends without a message and without saving. The first check that fails stops the
// saving, and the controls keep what the user entered.
void frmCataMarcTransFormat::cmdOK_Click()
{
    const QVector<FormatEditRow> rows = gridRows();
    if (rows.isEmpty())
        return;
    const FormatEditSettings s = settings();
    QString message = strCheckFormatRows(s.kind, rows);
    // Looks at the rows as a whole together with the MARC type, and only after each row has passed
    // by itself, so the user gets one message at a time.
    if (message.isEmpty())
        message = strCheckFormat092(rows, s.cnMarc);
    if (!message.isEmpty()) {
        LIB_MsgBox(message);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rc = intSaveImportFormat(s, rows, m_stored);
    // Restored before the result is looked at, so that neither message appears under the wait
    // cursor and no return skips it.
    QApplication::restoreOverrideCursor();
    if (rc != 0) {
        LIB_ShowError();
        return;
    }
    LIB_MsgBox(QStringLiteral("ICM002"));
    // Reading the format back shows what was really stored and, as it now has rows, sets m_stored,
    // so that saving again counts as a change to an existing format.
    subShowFormat(s.name);
}

// Hands over functions that make the windows, so none is built here; each is made when its
// function is called.
void LIB_RegisterImportWindows()
{
    LIB_RegisterFeatureWindow(
        QStringLiteral("frmCataMarcTransFormat"), [] { return new frmCataMarcTransFormat; });
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataMarcTrans"), [] { return new frmCataMarcTrans; });
    LIB_RegisterFeatureWindow(
        QStringLiteral("frmCataMarcMarcTrans"), [] { return new frmCataMarcMarcTrans; });
    // Without this the window for ISO 2709 files could read and preview records but not convert
    // them.
    frmCataMarcMarcTrans::setConversion(subConvertIsoFile);
}
