/*
 * Shows the pool of void property numbers in a grid and lets the operator release or delete the
 * selected ones. Form_Load reads the pool into m_varRecycle and writes the grid from that list in
 * the same order, so selectedNos can turn grid rows back into records by position. Both actions
 * ask for confirmation, pass the selected records to the storage functions under an hourglass, and
 * reload on success so that grid and records agree again.
 */
#include "storage/frmOldRecycle.h"

#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"
#include "storage/StorageBusy.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("财产号废号管理");
constexpr int kWidthTwips = 7800, kHeightTwips = 6000;

} // namespace

frmOldRecycle::frmOldRecycle(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmOldRecycle"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    spdRecycle = new SpdGrid(this);
    spdRecycle->setObjectName(QStringLiteral("spdRecycle"));
    spdRecycle->setMaxCols(kColCount);
    spdRecycle->setMaxRows(0);
    const char *headers[] = { "财产帐名称", "财产号废号", "使用状态", "财产号区间" };
    // Row 0 is the heading row and columns count from 1, so column c takes headers[c - 1]; the
    // texts must keep the order of the column enum.
    for (int c = kColClass; c <= kColCount; ++c)
        spdRecycle->setText(c, 0, QString::fromUtf8(headers[c - 1]));
    spdRecycle->setOperationMode(SpdOpMode::Multi);
    spdRecycle->setSelBackColor(QColor(127, 159, 255));
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdRelease = button("cmdRelease", QStringLiteral("释放(&L)"));
    cmdRefresh = button("cmdRefresh", QStringLiteral("刷新(&R)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdExit = button("cmdExit", QStringLiteral("退出(&E)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : { cmdRelease, cmdRefresh, cmdDelete, cmdExit })
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spdRecycle, 1);
    layout->addLayout(buttons);
    resize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));

    // Delete follows the selection: a click on the grid enables it when at least one row is
    // selected, and a completed load disables it again.
    connect(spdRecycle, &SpdGrid::clicked, this,
        [this] { cmdDelete->setEnabled(spdRecycle->selectedRowCount() > 0); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdRelease, &QPushButton::clicked, this, [this] { cmdRelease_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Form_Load(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    cmdDelete->setEnabled(false);
}

void frmOldRecycle::showEvent(QShowEvent *event)
{
    // The flag is set at the first showing, so hiding and showing the window again keeps the rows
    // already loaded.
    if (!m_blnLoaded) {
        m_blnLoaded = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

QString frmOldRecycle::today()
{
    // At most ten characters are passed on; a shorter value comes through whole.
    return LIB_GetEnv(1).toString().left(10);
}

void frmOldRecycle::Form_Load()
{
    // The read goes into a local list that replaces m_varRecycle only on success, so after a
    // failure the old grid rows still match the old records.
    QVector<RecycleNo> rows;
    QString day;
    {
        StorageHourglass busy;
        const int status = intLoadRecycleNos(rows);
        if (status == 0)
            day = today();
        if (status != 0) {
            cmdDelete->setEnabled(spdRecycle->selectedRowCount() > 0);
            LIB_ShowError();
            return;
        }
    }
    m_varRecycle = rows;
    spdRecycle->setRedraw(false);
    spdRecycle->setMaxRows(0);
    spdRecycle->setMaxRows(int(rows.size()));
    spdRecycle->setLockedBlock(1, 1, kColCount, int(rows.size()), true);
    for (int i = 0; i < rows.size(); ++i) {
        const int row = i + 1;
        spdRecycle->setText(kColClass, row, strGetClassTypeName(rows[i].classType));
        spdRecycle->setText(kColSerial, row, rows[i].serial);
        // The day is read once per load, so the states of all rows are judged against the same
        // date.
        spdRecycle->setText(kColState, row, LIB_RecycleState(rows[i], day));
        spdRecycle->setText(kColSection, row, rows[i].section);
    }
    spdRecycle->setText(0, 0, QString::number(rows.size()));
    spdRecycle->setRedraw(true);
    LIB_GridColAdjust(spdRecycle, 1, 0);
    cmdDelete->setEnabled(false);
}

QVector<RecycleNo> frmOldRecycle::selectedNos() const
{
    QVector<RecycleNo> nos;
    // The range test drops the heading row and any row without a record; grid row 3 gives entry 2.
    for (int row : spdRecycle->selectedRows())
        if (row >= 1 && row <= m_varRecycle.size())
            nos.append(m_varRecycle[row - 1]);
    return nos;
}

void frmOldRecycle::cmdDelete_Click()
{
    if (LIB_MsgBox(QStringLiteral("WCF010")) != 1)
        return;
    int kept = 0;
    int status = 0;
    {
        StorageHourglass busy;
        status = intDeleteRecycleNos(selectedNos(), today(), kept);
    }
    if (status != 0)
        return;
    // The reload comes before the message, so the numbers counted in kept are already visible in
    // the grid when the operator reads about them.
    Form_Load();
    if (kept > 0)
        LIB_MsgBox(QStringLiteral("I%1个废号正被申请，未删除。").arg(kept));
}

void frmOldRecycle::cmdRelease_Click()
{
    if (platform::showMessageBox(platform::MsgIcon::Question,
            QStringLiteral("是否确认释放选中的财产号废号？"), windowTitle(), platform::MsgButtons::YesNo)
        != platform::MsgButton::Yes)
        return;
    int status = 0;
    {
        StorageHourglass busy;
        status = intReleaseRecycleNos(selectedNos());
    }
    // On a non-zero status there is no reload, so the grid stays as it was.
    if (status == 0)
        Form_Load();
}
