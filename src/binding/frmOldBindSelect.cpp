/*
 * Asks which of several MARC records a volume made from different periodicals should belong to.
 * The constructor clears the owner's m_blnOK, the caller adds the candidates with addRecord and
 * then shows the dialog. Confirming puts the chosen record number into the owner's m_strMarcRecNo
 * and sets the flag, so the owner should read the number only when the flag is true.
 */
#include "binding/frmOldBindSelect.h"

#include "binding/frmOldBind.h"

#include "platform/SpdGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Last column, hidden: it carries the record number that cmdOk_Click returns.
constexpr int kRecCol = 3;
}

frmOldBindSelect::frmOldBindSelect(frmOldBind *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmOldBindSelect"));
    setWindowTitle(QStringLiteral("选择"));
    setModal(true);
    lblNote = new QLabel(
        QStringLiteral("不同种刊不应装订在一起，如果必须要装订在一起，请选择其中一条MARC做为合订本的MARC。"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    spdSelect = new SpdGrid;
    spdSelect->setObjectName(QStringLiteral("spdSelect"));
    spdSelect->setMaxCols(kRecCol);
    spdSelect->setText(1, 0, QStringLiteral("刊名"));
    spdSelect->setText(2, 0, QStringLiteral("ISSN"));
    spdSelect->setText(kRecCol, 0, QStringLiteral("<MARC_REC_NO>"));
    spdSelect->setColHidden(kRecCol, true);
    spdSelect->setColWidth(1, 33.25);
    spdSelect->setColWidth(2, 16.5);
    spdSelect->setOperationMode(SpdOpMode::Single);
    spdSelect->setSelBackColor(QColor(127, 159, 255));
    spdSelect->setLockedBlock(1, -1, kRecCol, -1, true);
    spdSelect->setMaxRows(0);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(lblNote);
    box->addWidget(spdSelect, 1);
    box->addLayout(buttons);
    resize(460, 220);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // A double click counts as confirming the active row.
    connect(spdSelect, &SpdGrid::dblClicked, this, [this] { cmdOk_Click(); });
    // loaded anew for each use: nothing is chosen until the worker confirms
    if (m_owner)
        m_owner->m_blnOK = false;
}

// Appends without looking for duplicates. The first record added becomes the active row, so
// confirming at once takes it.
void frmOldBindSelect::addRecord(const QString &title, const QString &issn, const QString &marcRecNo)
{
    spdSelect->appendRow();
    const int row = spdSelect->maxRows();
    spdSelect->setText(1, row, title);
    spdSelect->setText(2, row, issn);
    spdSelect->setText(kRecCol, row, marcRecNo);
    if (row == 1)
        spdSelect->setActiveCell(1, 1);
}

void frmOldBindSelect::cmdOk_Click()
{
    // No active row counts as row 1. In an empty grid that is beyond the last row, so nothing is
    // confirmed and the dialog stays open.
    const int row = std::max(1, spdSelect->activeRow());
    if (row > spdSelect->maxRows())
        return;
    if (m_owner) {
        m_owner->m_strMarcRecNo = spdSelect->text(kRecCol, row);
        m_owner->m_blnOK = true;
    }
    accept();
}

// The owner's m_strMarcRecNo is left as it was; only the flag tells that no choice was made.
void frmOldBindSelect::cmdCancel_Click()
{
    if (m_owner)
        m_owner->m_blnOK = false;
    reject();
}
