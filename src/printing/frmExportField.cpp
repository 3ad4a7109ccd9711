/*
 * Edits the list of export fields in a grid and copies it to g_udtExport on OK. The constructor
 * starts with one row per candidate column; the tool bar adds, removes and moves rows; a change of
 * source or kind runs applyLocks, which opens only the cells that matter for the row. List
 * positions carry meaning throughout: source 0 is MARC data and source n is candidate n - 1, while
 * kind 0 means typed subfield codes.
 */
#include "printing/frmExportField.h"

#include "foundation/Messages.h"
#include "marc/MarcIdxPara.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"
#include "printing/ExportHandOver.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kMarcSource = QStringLiteral("MARC信息");
const QString kCustomKind = QStringLiteral("自定义");

} // namespace

QStringList exportMarcKinds()
{
    QStringList kinds { kCustomKind };
    const QVector<IdxGroup> &groups = g_udtIdxPara0[1];
    // The second bound keeps the index inside the vector if the global count is larger. The custom
    // entry stays at index 0, which applyLocks and cmdOK_Click test for.
    for (int i = 0; i < g_intIdxParaMax && i < groups.size(); ++i)
        if (!groups[i].Name.isEmpty())
            kinds.append(groups[i].Name);
    return kinds;
}

frmExportField::frmExportField(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportField"));
    setWindowTitle(QStringLiteral("导出"));
    auto *layout = new QVBoxLayout(this);
    tbStandard = new QToolBar(this);
    tbStandard->setObjectName(QStringLiteral("tbStandard"));
    tbStandard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct
    {
        const char *key, *caption, *picture;
    } buttons[] = {
        { "New", "新增", "New" },
        { "Delete", "删除", "Del" },
        { "Up", "上移", "Previous" },
        { "Down", "下移", "Next" },
    };
    for (const auto &b : buttons) {
        QAction *a = tbStandard->addAction(
            Pictures::icon(QString::fromLatin1(b.picture)), QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        // The key is copied into the lambda, as the buttons array is gone by the time a button is
        // pressed.
        connect(a, &QAction::triggered, this, [this, key = a->objectName()] { tbStandard_ButtonClick(key); });
    }
    layout->addWidget(tbStandard);

    spdExp = new SpdGrid(this);
    spdExp->setObjectName(QStringLiteral("spdExp"));
    spdExp->setMaxCols(5);
    spdExp->setMaxRows(0);
    const char *captions[] = { "字段名", "来源", "MARC类型", "CN子字段", "US子字段" };
    for (int c = colCaption; c <= colUs; ++c)
        spdExp->setText(c, 0, QString::fromUtf8(captions[c - 1]));
    layout->addWidget(spdExp);

    auto *row = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, &frmExportField::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_sources = { kMarcSource };
    // Clamped so that both loops below stay within kExportFieldMax, whatever the shared count
    // holds.
    const int sources = std::clamp(g_udtExport.lngSourceCount, 0, kExportFieldMax);
    for (int i = 0; i < sources; ++i)
        m_sources.append(g_udtExport.udtSources[size_t(i)].strCaption);
    m_kinds = exportMarcKinds();
    for (int i = 0; i < sources; ++i)
        addRow(i + 1, i + 1);
    // Connected after the first rows are filled; addRow applies the locks itself.
    connect(spdExp, &SpdGrid::comboSelChanged, this, [this](int col, int row) {
        if (col == colSource || col == colKind)
            applyLocks(row);
    });
    resize(620, 400);
}

void frmExportField::addRow(int at, int source)
{
    // Room is made before the row is inserted; the Delete branch likewise sets the row count
    // itself.
    spdExp->setMaxRows(spdExp->maxRows() + 1);
    spdExp->insertRows(at, 1);
    for (int c : { colSource, colKind }) {
        spdExp->setCellType(c, at, SpdCellType::List);
        spdExp->setListItems(c, at, (c == colSource ? m_sources : m_kinds).join(u'\t'));
    }
    for (int c : { colCn, colUs }) {
        SpdCellFormat f;
        f.maxLength = 4;
        spdExp->setCellFormat(c, at, f);
    }
    spdExp->setListIndex(colSource, at, source);
    spdExp->setListIndex(colKind, at, 0);
    // A candidate brings its own caption; a MARC row starts without one, for the user to fill in.
    if (source > 0)
        spdExp->setText(colCaption, at, m_sources[source]);
    applyLocks(at);
}

void frmExportField::applyLocks(int row)
{
    // A candidate source locks columns 3 to 5, MARC with a named kind opens the kind alone, and
    // MARC with kind 0 opens both code columns as well. Locked cells keep their contents; white
    // text hides them on a white background.
    const bool marc = spdExp->listIndex(colSource, row) == 0;
    const bool custom = marc && spdExp->listIndex(colKind, row) == 0;
    for (int c = colKind; c <= colUs; ++c) {
        const bool open = c == colKind ? marc : custom;
        spdExp->setLocked(c, row, !open);
        spdExp->setForeColor(c, row, open ? Qt::black : Qt::white);
    }
}

void frmExportField::exchangeRows(int a, int b)
{
    // through a spare row at the end: a move carries texts, choices, locks and colours
    const int spare = spdExp->maxRows() + 1;
    spdExp->setMaxRows(spare);
    // Row a is parked first, because b then takes its place. Rows A, B become B, A once the spare
    // is moved back to b.
    spdExp->moveRow(a, spare);
    spdExp->moveRow(b, a);
    spdExp->moveRow(spare, b);
    spdExp->setMaxRows(spare - 1);
}

void frmExportField::tbStandard_ButtonClick(const QString &key)
{
    const int rows = spdExp->maxRows();
    // std::clamp needs an upper bound no lower than 1, hence the max; in an empty grid New
    // therefore inserts at row 1.
    const int row = std::clamp(spdExp->activeRow(), 1, std::max(rows, 1));
    if (key == QLatin1String("New")) {
        if (rows >= kExportFieldMax) {
            LIB_MsgBox(QStringLiteral("I导出的字段最多%1个").arg(kExportFieldMax));
            return;
        }
        addRow(row, 0);
        spdExp->setActiveCell(colCaption, row);
    } else if (key == QLatin1String("Delete") && rows > 0) {
        spdExp->deleteRows(row, 1);
        spdExp->setMaxRows(rows - 1);
        // The cursor keeps its position or falls back to the new last row: deleting row 5 of 5
        // selects row 4.
        if (spdExp->maxRows() > 0)
            spdExp->setActiveCell(colCaption, std::min(row, spdExp->maxRows()));
    } else if (key == QLatin1String("Up") && row > 1 && rows > 0) {
        exchangeRows(row, row - 1);
        // The cursor follows the moved row, so pressing the button again moves the same row
        // further.
        spdExp->setActiveCell(spdExp->activeCol(), row - 1);
    } else if (key == QLatin1String("Down") && row < rows) {
        exchangeRows(row, row + 1);
        spdExp->setActiveCell(spdExp->activeCol(), row + 1);
    }
    spdExp->setFocus();
}

void frmExportField::cmdOK_Click()
{
    const int rows = spdExp->maxRows();
    for (int r = 1; r <= rows; ++r) {
        // Grid rows count from 1, the field array from 0. The limit on New and the constructor's
        // clamp keep rows within kExportFieldMax.
        ExportField &f = g_udtExport.udtFields[size_t(r - 1)];
        // Cleared first, since the branches below fill only some members and values of an earlier
        // export would otherwise remain.
        f = ExportField();
        f.strCaption = spdExp->text(colCaption, r).trimmed().toUpper();
        const int source = spdExp->listIndex(colSource, r);
        if (source > 0) {
            f.intCol = g_udtExport.udtSources[size_t(source - 1)].intCol;
            continue;
        }
        // A negative index counts as kind 0, so the typed codes are then required.
        f.intMarcKind = std::max(spdExp->listIndex(colKind, r), 0);
        if (f.intMarcKind != 0)
            continue;
        f.strCnSubfield = spdExp->text(colCn, r);
        f.strUsSubfield = spdExp->text(colUs, r);
        // Both codes need exactly 4 characters: "200a" passes, while "200" keeps the dialog open
        // with the cursor on that row.
        if (f.strCnSubfield.size() != 4 || f.strUsSubfield.size() != 4) {
            LIB_MsgBox(QStringLiteral("输入的不是正确的MARC子字段"));
            spdExp->setActiveCell(colCn, r);
            return;
        }
    }
    // The count is set only after each row has passed, so a refused code leaves the former count.
    g_udtExport.lngFieldCount = rows;
    accept();
}
