/*
 * Collects one set of changes and writes it into several store-grid rows. LIB_StoreGridBatchModify
 * takes the location and carrier lists from the grid, runs the dialog and, once OK was pressed,
 * passes the choice to LIB_ApplyBatchModify. The dialog itself touches no grid: being shown resets
 * its controls, and cmdOk_Click copies them into public members that the caller reads after the
 * dialog has closed. The combo boxes start with the unchanged entry, so index 0 leaves a column
 * alone and a real entry sits one place later than in the grid's list.
 */
#include "storage/frmOldBatchModify.h"

#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "storage/StoreGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

const QString frmOldBatchModify::kUnchanged = QStringLiteral("<不变>");

namespace {

// List entry 0 lands at box index 1, behind the unchanged entry, and LIB_ApplyBatchModify takes
// that 1 off again. Clearing first keeps a second showing from doubling the entries.
void fill(QComboBox *box, const QStringList &entries)
{
    box->clear();
    box->addItem(frmOldBatchModify::kUnchanged);
    box->addItems(entries);
    box->setCurrentIndex(0);
}

} // namespace

frmOldBatchModify::frmOldBatchModify(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOldBatchModify"));
    setWindowTitle(QStringLiteral("批量修改"));
    const auto combo = [this](const char *name) {
        auto *b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmbStoreLoca = combo("cmbStoreLoca");
    cmbPropStat = combo("cmbPropStat");
    cmbCarrierCode = combo("cmbCarrierCode");
    cmbLt = combo("cmbLt");
    chkAutoBarCode = new QCheckBox(QStringLiteral("根据财产号更新条码号"), this);
    chkAutoBarCode->setObjectName(QStringLiteral("chkAutoBarCode"));
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *hint = new QLabel(
        QStringLiteral("批量修改典藏列表里选中的期刊，要选择一个范围，请按住SHIFT键后再点击最左边一列。"),
        this);
    hint->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("送典分配地："), cmbStoreLoca);
    form->addRow(QStringLiteral("书刊状态："), cmbPropStat);
    form->addRow(QStringLiteral("载体类型："), cmbCarrierCode);
    form->addRow(QStringLiteral("送交流通："), cmbLt);
    form->addRow(QString(), chkAutoBarCode);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(380);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmOldBatchModify::showEvent(QShowEvent *event)
{
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Resetting the controls then would throw away what the worker has already
    // chosen.
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void frmOldBatchModify::Form_Load()
{
    m_bSucc = false;
    fill(cmbStoreLoca, m_locations);
    fill(cmbPropStat,
        { QStringLiteral("可借"), QStringLiteral("非可借"), QStringLiteral("阅览"),
            QStringLiteral("业务用书"), QStringLiteral("保留本"), QStringLiteral("分馆藏书") });
    fill(cmbCarrierCode, m_carriers);
    // The order matters here: LIB_ApplyBatchModify reads box index 1 as set and 2 as clear. The
    // book statuses above are passed on as text, so their order is free.
    fill(cmbLt, { QStringLiteral("送交流通"), QStringLiteral("取消送交流通") });
    chkAutoBarCode->setChecked(false);
    LIB_CenterForm(this, 0);
}

void frmOldBatchModify::cmdOk_Click()
{
    m_iStoreLocaIndex = cmbStoreLoca->currentIndex();
    m_strPropStat = cmbPropStat->currentText();
    m_intCarrierCodeIndex = QString::number(cmbCarrierCode->currentIndex());
    m_intLt = cmbLt->currentIndex();
    m_bAutoBarcode = chkAutoBarCode->isChecked();
    m_bSucc = true;
    accept();
}

// Rows are clipped to the data rows: a block from row 0 to 20 in a grid of 12 rows gives 1 to 12.
// A block that lies wholly outside them gives an empty list and does not fall back to the active
// row.
QList<int> LIB_BatchModifyRows(const SpdGrid *grid)
{
    QList<int> rows;
    const QRect block = grid->selBlock();
    if (!block.isNull()) {
        for (int r = std::max(1, block.top()); r <= std::min(block.bottom(), grid->maxRows()); ++r)
            rows << r;
        return rows;
    }
    if (grid->activeRow() >= 1 && grid->activeRow() <= grid->maxRows())
        rows << grid->activeRow();
    return rows;
}

void LIB_ApplyBatchModify(SpdGrid *grid, const frmOldBatchModify &choice)
{
    const int carrier = choice.m_intCarrierCodeIndex.toInt();
    grid->setRedraw(false);
    for (int r : LIB_BatchModifyRows(grid)) {
        // Box index 3 is the third real entry, which is index 2 in the grid's own list.
        if (choice.m_iStoreLocaIndex != 0)
            grid->setListIndex(kStoreLoca, r, choice.m_iStoreLocaIndex - 1);
        if (choice.m_strPropStat != frmOldBatchModify::kUnchanged)
            grid->setText(kStoreBookStat, r, choice.m_strPropStat);
        if (carrier != 0)
            grid->setListIndex(kStoreCarrier, r, carrier - 1);
        if (choice.m_intLt == 1)
            grid->setValue(kStoreCirculates, r, 1);
        else if (choice.m_intLt == 2)
            grid->setValue(kStoreCirculates, r, 0);
        // The one change that differs from row to row, since the barcode is copied from the
        // property number of the same row.
        if (choice.m_bAutoBarcode)
            grid->setText(kStoreBarcode, r, grid->text(kStorePropNo, r));
    }
    grid->setRedraw(true);
}

void LIB_StoreGridBatchModify(SpdGrid *grid, QWidget *parent)
{
    if (grid->maxRows() == 0)
        return;
    const QList<int> rows = LIB_BatchModifyRows(grid);
    // The lists belong to cells, so the first affected row stands for them all; the others need
    // the same entries in the same order, because the choice is applied by index. Row 1 exists
    // here, as an empty grid has already returned.
    const int listRow = rows.isEmpty() ? 1 : rows.first();
    frmOldBatchModify dialog(parent);
    dialog.m_locations = grid->listItems(kStoreLoca, listRow);
    dialog.m_carriers = grid->listItems(kStoreCarrier, listRow);
    dialog.exec();
    if (dialog.m_bSucc)
        LIB_ApplyBatchModify(grid, dialog);
}
