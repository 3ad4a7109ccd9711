/*
 * Previews the rows of a table or text file as MARC records and starts their conversion into a
 * catalogue. The chosen format is held in m_format_, the open file in m_source; subOpenFile makes
 * the reader and subShowExtInfo turns one row at a time into a record through the format. A format
 * therefore has to be shown before a file is opened. A row out of range, a missing column or a
 * read error drops the reader, and Form_Load then takes the window back to the format view, as it
 * also does after a conversion.
 */
#include "import/frmCataMarcTrans.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "import/FormatDetailGrid.h"
#include "import/ImportRun.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcTableList.h"
#include "platform/RecordTextView.h"
#include "platform/SpdGrid.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

frmCataMarcTrans::frmCataMarcTrans(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("征订数据转入"));
    setObjectName(QStringLiteral("frmCataMarcTrans"));
    m_format = new QComboBox(this);
    m_marcType = new QLineEdit(this);
    m_marcType->setObjectName(QStringLiteral("txtMarcType"));
    m_marcType->setReadOnly(true);
    m_fileFormat = new QLineEdit(this);
    m_fileFormat->setObjectName(QStringLiteral("txtFileFormat"));
    m_fileFormat->setReadOnly(true);
    m_choose = new QPushButton(QStringLiteral("选择文件(&F)"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("转入格式："), this));
    top->addWidget(m_format, 1);
    top->addWidget(new QLabel(QStringLiteral("MARC类型："), this));
    top->addWidget(m_marcType);
    top->addWidget(new QLabel(QStringLiteral("外部数据格式："), this));
    top->addWidget(m_fileFormat);
    top->addWidget(m_choose);

    m_formatFrame = new QGroupBox(QStringLiteral("转入格式细目"), this);
    m_detail = new SpdGrid(m_formatFrame);
    m_detail->setObjectName(QStringLiteral("spdFormatDetail"));
    subSetupFormatDetailGrid(*m_detail);
    // shown to be read: what the conversion uses is the stored format, not the grid
    m_detail->setLocked(-1, -1, true);
    m_detail->setOperationMode(SpdOpMode::Single);
    (new QVBoxLayout(m_formatFrame))->addWidget(m_detail);

    m_previewFrame = new QGroupBox(QStringLiteral("转入数据预览"), this);
    m_text = new RecordTextView(m_previewFrame);
    m_text->setObjectName(QStringLiteral("txtMarc"));
    m_index = new QLineEdit(m_previewFrame);
    m_index->setObjectName(QStringLiteral("txtIndex"));
    m_index->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), m_index));
    m_index->setMaximumWidth(90);
    m_count = new QLabel(m_previewFrame);
    auto *nav = new QHBoxLayout;
    // The position of a button is also the callMode it sends to subShowExtInfo: 0 first, 1
    // previous, 2 next, 3 last. Arrows, names and the accessors in the header all depend on this
    // order.
    const Qt::ArrowType arrows[] = { Qt::UpArrow, Qt::LeftArrow, Qt::RightArrow, Qt::DownArrow };
    const char *names[] = { "cmdFirst", "cmdPrev", "cmdNext", "cmdLast" };
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = new QToolButton(m_previewFrame);
        m_nav[i]->setArrowType(arrows[i]);
        m_nav[i]->setObjectName(QLatin1String(names[i]));
        nav->addWidget(m_nav[i]);
        if (i == 1)
            nav->addWidget(m_index);
    }
    nav->addWidget(m_count);
    nav->addStretch();
    auto *pv = new QVBoxLayout(m_previewFrame);
    pv->addWidget(m_text);
    pv->addLayout(nav);

    m_convert = new QPushButton(QStringLiteral("转入(&C)"), this);
    m_cancel = new QPushButton(QStringLiteral("退出(&E)"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_convert);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_formatFrame, 1);
    layout->addWidget(m_previewFrame, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why Form_Load calls subShowFormat itself.
    connect(m_format, &QComboBox::activated, this, [this] {
        subShowFormat(m_format->currentText());
        m_choose->setEnabled(true);
    });
    connect(m_choose, &QPushButton::clicked, this, [this] { cmdFileChoose_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(m_nav[i], &QToolButton::clicked, this, [this, i] { subShowExtInfo(i); });
    connect(m_index, &QLineEdit::returnPressed, this, [this] { indexEntered(); });
    connect(m_convert, &QPushButton::clicked, this, [this] { cmdConvert_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    // Comes last because it sets the state of widgets made above.
    Form_Load();
}

frmCataMarcTrans::~frmCataMarcTrans() = default;

// Row 0 of the reader holds the headings, so the records are rows 1 to rowCount() - 1: a file of
// 11 rows has 10 records.
qint64 frmCataMarcTrans::recordCount() const
{
    return m_source ? m_source->rowCount() - 1 : 0;
}

// The starting state, used again after a failure and after a conversion. It selects the first
// format, so an earlier choice by the user is not kept. When the names cannot be read, the list
// keeps those it had.
void frmCataMarcTrans::Form_Load()
{
    m_formatFrame->setVisible(true);
    m_previewFrame->setVisible(false);
    m_detail->setMaxRows(0);
    QStringList names;
    if (intReadFormatNames(names) != 0) {
        LIB_ShowError();
    } else {
        m_format->clear();
        m_format->addItems(names);
    }
    m_marcType->clear();
    m_fileFormat->clear();
    m_choose->setEnabled(false);
    m_convert->setEnabled(false);
    if (m_format->count() > 0) {
        m_format->setCurrentIndex(0);
        subShowFormat(m_format->currentText());
        m_choose->setEnabled(true);
    }
}

// When the format cannot be read, m_format_ and the grid stay as they were. Otherwise m_format_ is
// replaced first, since opening a file, the preview and the conversion all work from it and not
// from the grid.
void frmCataMarcTrans::subShowFormat(const QString &name)
{
    ImportFormat f;
    if (intReadImportFormat(name, f) != 0) {
        LIB_ShowError();
        return;
    }
    m_format_ = f;
    const QChar kind = f.kind();
    if (!f.rows.isEmpty())
        m_fileFormat->setText(kind == kFormatFixedText ? QStringLiteral("定长文本")
                : kind == kFormatDelimitedText         ? QStringLiteral("非定长文本")
                                                       : QStringLiteral("dbf/mdb/xls文件"));
    m_marcType->setText(f.cnMarc() ? QStringLiteral("CN MARC") : QStringLiteral("US MARC"));
    m_formatFrame->setVisible(true);
    m_previewFrame->setVisible(false);
    subFillFormatDetailGrid(*m_detail, f.rows);
    subShowFormatDetailColumns(*m_detail, kind.digitValue());
}

void frmCataMarcTrans::cmdFileChoose_Click()
{
    QFileDialog dialog(this, QStringLiteral("选择文件"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QChar kind = m_format_.kind();
    if (kind == kFormatTableFile)
        dialog.setNameFilters({ QStringLiteral("(Excel文件) (*.xlsx *.xls)"),
            QStringLiteral("(Access文件) (*.accdb *.mdb)"), QStringLiteral("(dBASE文件) (*.dbf)") });
    else
        dialog.setNameFilters({ QStringLiteral("(文本文件) (*.txt)") });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    subOpenFile(dialog.selectedFiles().first());
}

bool frmCataMarcTrans::subOpenFile(const QString &path)
{
    // Three characters are enough to tell the endings apart, but the longer ones are cut: "xlsx"
    // gives "LSX" and "accdb" gives "CDB", which is why the list holds these forms. Another ending
    // is refused without a message, before the open file is touched.
    const QString end = path.right(3).toUpper();
    static const QStringList kTables = { "MDB", "CDB", "XLS", "LSX", "DBF" };
    if (!kTables.contains(end) && end != QLatin1String("TXT"))
        return false;
    // The earlier file is let go before the new one is tried, so a cancelled table choice or a
    // failed opening leaves nothing that could be converted by mistake.
    m_source.reset();
    m_convert->setEnabled(false);
    QString error;
    std::unique_ptr<TableReader> reader = end == QLatin1String("TXT")
        ? TableReader::openText(path, textSpecOfFormat(m_format_), &error)
        : TableReader::open(path, &error);
    int sheet = 0;
    // Only workbooks and databases can hold several tables; a dbf file keeps sheet 0 and a text
    // file has no sheet to select.
    if (reader && end != QLatin1String("DBF") && end != QLatin1String("TXT")) {
        const QStringList tables = reader->sheetNames();
        const std::optional<QString> chosen = LIB_ChooseTable(tables);
        // LIB_ChooseTable returns nothing both for an empty list and for a cancelled choice.
        // Testing the list first keeps the two apart: a file without tables is reported as an
        // error, a cancelled choice ends quietly.
        if (tables.isEmpty())
            reader.reset();
        else if (!chosen)
            return false;
        else
            sheet = int(tables.indexOf(*chosen));
    }
    if (reader && end != QLatin1String("TXT") && !reader->selectSheet(sheet, &error))
        reader.reset();
    if (!reader) {
        LIB_MsgBox(QStringLiteral("E打开文件出错！") + (error.isEmpty() ? QString() : u'\n' + error));
        Form_Load();
        return false;
    }
    m_source = std::move(reader);
    m_formatFrame->setVisible(false);
    m_previewFrame->setVisible(true);
    m_count->setText(QStringLiteral("共：%1 记录").arg(recordCount()));
    subShowExtInfo(0);
    // subShowExtInfo drops the reader when the file does not fit the format or its first row
    // cannot be read, so the pointer tells whether the opening held.
    return m_source != nullptr;
}

// Works out the wanted row, checks it and the file's columns, then builds the record from that
// row. m_row changes only after the checks, so previous and next count from the last row accepted.
void frmCataMarcTrans::subShowExtInfo(int callMode, qint64 index)
{
    if (!m_source)
        return;
    const qint64 n = recordCount();
    qint64 row = m_row;
    switch (callMode) {
    case 0:
        row = 1;
        break;
    case 1:
        row = m_row - 1;
        break;
    case 2:
        row = m_row + 1;
        break;
    case 3:
        row = n;
        break;
    default:
        row = index;
        break;
    }
    // The format rows name the source columns they read; each of them has to be in the file.
    QStringList names;
    for (const ImportFormatRow &r : m_format_.rows)
        names.append(r.fieldCode.trimmed());
    QString missing;
    // A file with nothing but headings has n = 0, so even row 1 is refused here. The column names
    // are compared only for a row in range, and the message names a missing field only when that
    // comparison found one.
    if (n < 1 || row < 1 || row > n || !m_source->hasColumns(names, &missing)) {
        m_source.reset();
        LIB_MsgBox(QStringLiteral("E格式与文件不符合！")
            + (missing.isEmpty() ? QString() : QStringLiteral("\n缺少字段：") + missing));
        Form_Load();
        return;
    }
    m_row = row;
    // For callMode 4 the number is already in the box, put there by indexEntered.
    if (callMode != 4)
        m_index->setText(QString::number(row));
    // a row past the first ones is read from the file again, up to it
    const QStringList cells = m_source->row(row);
    // An empty row alone is no failure; only an error text from the reader makes it one. The
    // message is shown before the reader is dropped, since the text comes from it.
    if (cells.isEmpty() && !m_source->error().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E打开文件出错！\n") + m_source->error());
        m_source.reset();
        Form_Load();
        return;
    }
    // Values are looked up by column name, so the order of columns in the file does not matter. A
    // position outside the row, as in a row shorter than the headings, gives an empty string.
    QVector<SubfieldPair> items = subFormatSimpleMarc(
        m_format_, [&](const QString &name) { return cells.value(m_source->columnIndex(name)); });
    items.append(SubfieldPair());
    MarcRecord rec;
    rec.MarcType = m_format_.cnMarc() ? "C" : "U";
    if (intNewMarcFromFields(items, rec) != 0)
        return;
    m_text->setRecordText(strMarcDisplayText(rec, g_intSubIdRep));
    m_nav[2]->setEnabled(row < n);
    m_nav[1]->setEnabled(row > 1);
    // Reached only when a row has become a record, so a file cannot be converted before one of its
    // rows has been previewed.
    m_convert->setEnabled(true);
}

// Brings the number into 1 to n before showing it, because subShowExtInfo closes the file for a
// row out of range. With 50 records, 0 becomes 1 and 80 becomes 50.
void frmCataMarcTrans::indexEntered()
{
    const qint64 n = recordCount();
    qint64 v = m_index->text().toLongLong();
    if (v < 1)
        v = 1;
    if (v > n)
        v = n;
    m_index->setText(QString::number(v));
    subShowExtInfo(4, v);
}

void frmCataMarcTrans::cmdConvert_Click()
{
    ImportTarget t;
    if (m_source && frmCataMarcAutoInImple::blnAskImportTarget(0, t, this)) {
        ImportRunResult result;
        // The lambda captures locals by reference and result is read right after, so the run has
        // to be over when this call returns.
        const int rc = intRunWithProgress(QStringLiteral("征订数据转入"), this,
            [&](const ImportProgress &p) { return intImportTableRows(m_format_, *m_source, t, p, result); });
        if (rc == 0) {
            subShowImportedCatalogue(t);
            strReportImport(result, QStringLiteral("I转入完成！"), this);
        } else if (result.cancelled)
            LIB_MsgBox(QStringLiteral("I转入已取消，没有转入任何记录。"));
        // A run uses up the reader whether it succeeded or not. Form_Load below also runs when the
        // user gives up the target dialog, so in either case the file has to be chosen again for
        // another import.
        m_source.reset();
    }
    Form_Load();
}
