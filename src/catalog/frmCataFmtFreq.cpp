/*
 * Maps each remark of a catalogue to a publication frequency in an editable grid. The caller sets
 * strPublCode and strYear, then load fills one ticked row per remark; ticked opens or locks a
 * row's frequency cell, and confirm writes the ticked rows and has the owner's tree show the
 * entries again. A position in the frequency list is a row of g_varPublFreq, so both must keep the
 * same order.
 */
#include "catalog/frmCataFmtFreq.h"

#include "catalog/CatalogueTools.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SerialHelpers.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kRemarkCol = 1, kCountCol = 2, kTickCol = 3, kFreqCol = 4;
}

frmCataFmtFreq::frmCataFmtFreq(frmCataLog *owner, QWidget *parent)
    : QDialog(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataFmtFreq"));
    setWindowTitle(QStringLiteral("规范出版频率和价格"));
    spdFormat = new SpdGrid(this);
    spdFormat->setObjectName(QStringLiteral("spdFormat"));
    spdFormat->setMaxCols(4);
    spdFormat->setMaxRows(0);
    const char *captions[] = { "说明频率", "种数", "是否转换", "出版频率" };
    for (int c = kRemarkCol; c <= kFreqCol; ++c)
        spdFormat->setText(c, 0, QString::fromUtf8(captions[c - 1]));
    spdFormat->setColWidth(kRemarkCol, 20);
    spdFormat->setColWidth(kFreqCol, 14);
    spdFormat->setCellType(kTickCol, -1, SpdCellType::Check);
    spdFormat->setCellType(kFreqCol, -1, SpdCellType::List);
    spdFormat->setLocked(kRemarkCol, -1, true);
    spdFormat->setLocked(kCountCol, -1, true);
    spdFormat->setSelBackColor(QColor(127, 159, 255));
    cmdOK = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdOK, cmdCancel })
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spdFormat);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(cmdOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spdFormat, &SpdGrid::buttonClicked, this, [this](int col, int row, bool) {
        if (col == kTickCol)
            ticked(row);
    });
}

// The frequency names, in table order, become the list of the whole column. Rows start ticked at
// position -1, so each one has to be given a frequency or unticked before confirm goes through.
void frmCataFmtFreq::load()
{
    LIB_CenterForm(this, 0);
    spdFormat->setMaxRows(0);
    QVector<CataRemarkGroup> groups;
    if (intLoadRemarkGroups(strPublCode, strYear, groups) != 0)
        return;
    QString names;
    for (int r = 0; r < g_varPublFreq.rowCount; ++r)
        names += g_varPublFreq.text(1, r) + u'\t';
    SpdRedrawGuard off(*spdFormat);
    spdFormat->setMaxRows(int(groups.size()));
    spdFormat->setListItems(kFreqCol, -1, names);
    for (int r = 1; r <= groups.size(); ++r) {
        spdFormat->setText(kRemarkCol, r, groups[r - 1].remark);
        spdFormat->setText(kCountCol, r, QString::number(groups[r - 1].count));
        spdFormat->setValue(kTickCol, r, 1);
        spdFormat->setListIndex(kFreqCol, r, -1);
    }
}

// An unticked row keeps its entries as they are: its frequency is emptied and locked.
void frmCataFmtFreq::ticked(int row)
{
    const bool on = spdFormat->value(kTickCol, row).toInt() == 1;
    spdFormat->setLocked(kFreqCol, row, !on);
    // Emptied in both directions: a row ticked again needs a fresh choice.
    spdFormat->setListIndex(kFreqCol, row, -1);
}

// Rows are checked and written in one pass, top to bottom. An empty grid does nothing and leaves
// the dialog open, as does a missing frequency or a failed write.
void frmCataFmtFreq::confirm()
{
    // A choice still in the open cell editor may not be in the grid yet; ending the edit first
    // lets the loop below see it.
    spdFormat->endEdit();
    if (spdFormat->maxRows() == 0)
        return;
    for (int r = 1; r <= spdFormat->maxRows(); ++r) {
        if (spdFormat->value(kTickCol, r).toInt() != 1)
            continue;
        const int chosen = spdFormat->listIndex(kFreqCol, r);
        if (chosen < 0) {
            LIB_MsgBox(QStringLiteral("E必须选择一种频率类型"));
            return;
        }
        // Column 1 of the table is the name that yields the issue count, column 0 the code to
        // write; both go to intSetRemarkFrequency.
        const double n = dblGetIssueCount(g_varPublFreq.text(1, chosen));
        if (intSetRemarkFrequency(
                strPublCode, strYear, spdFormat->text(kRemarkCol, r), g_varPublFreq.text(0, chosen), n)
            != 0)
            return;
    }
    // The tree's display is refreshed only when the fresh read worked.
    if (m_owner->tree()->intGetAsordDetl(strPublCode, strYear) == 0)
        m_owner->tree()->subShowSpread();
    LIB_MsgBox(QStringLiteral("ICM002"));
    accept();
}
