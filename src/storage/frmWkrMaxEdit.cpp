/*
 * Lists the sections a worker may be given and assigns the one in the active row. The worker is
 * taken from the owner window's m_Node during construction, so a node has to be set there first;
 * intLoadCandidates then fills the grid before the dialog is shown. OK and a double click on a
 * data row share one path through cmdOk_Click.
 */
#include "storage/frmWkrMaxEdit.h"

#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"
#include "storage/PropSectionData.h"
#include "storage/SectionGrid.h"
#include "storage/frmWkrMaxNumber.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 10020, kHeightTwips = 6000;

} // namespace

frmWkrMaxEdit::frmWkrMaxEdit(frmWkrMaxNumber *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmWkrMaxEdit"));
    setWindowTitle(QStringLiteral("个人财产帐设置"));
    spdSection = new SpdGrid(this);
    spdSection->setObjectName(QStringLiteral("spdSection"));
    LIB_InitSectionGrid(spdSection);
    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spdSection, 1);
    layout->addLayout(buttons);
    resize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));

    // Without a selected node the row is -1 and the worker number stays empty, which the two
    // methods below treat as nothing to list or assign.
    const int row = frmWkrMaxNumber::workerRow(owner->m_Node);
    if (row >= 0)
        m_strWkrNo = owner->m_varWkrResult.text(0, row);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(spdSection, &SpdGrid::dblClicked, this, [this](int, int row) {
        if (row >= 1)
            cmdOk_Click();
    });
}

int frmWkrMaxEdit::intLoadCandidates()
{
    QVector<SectionRow> rows;
    // An empty worker number counts as success with no rows, so no error is shown.
    const int status = m_strWkrNo.isEmpty() ? 0 : intLoadSectionCandidates(m_strWkrNo, rows);
    if (status != 0) {
        LIB_ShowError();
        rows.clear();
    }
    LIB_FillSectionGrid(spdSection, rows);
    LIB_CenterForm(this, 0);
    return status;
}

void frmWkrMaxEdit::cmdOk_Click()
{
    const int row = spdSection->activeRow();
    // With nothing to assign, OK simply closes the dialog.
    if (m_strWkrNo.isEmpty() || spdSection->maxRows() == 0 || row < 1 || row > spdSection->maxRows()) {
        accept();
        return;
    }
    QString refusal;
    const int saved = intAssignSection(m_strWkrNo, spdSection->text(kSecColCode, row), refusal);
    if (saved == kRefused) {
        // the list was read when the dialog opened: it is read again to choose from
        LIB_MsgBox(refusal);
        // The dialog stays open on a refusal so that another section can be picked, whereas any
        // other error closes it after the report.
        intLoadCandidates();
        return;
    }
    if (saved != 0)
        LIB_ShowError();
    accept();
}
