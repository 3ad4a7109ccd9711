/*
 * Shows a modal list of publishers and hands back the one the user picks. intPickPublisher fills
 * the shared form's grid, runs the form and turns the row left in g_intPubSel into an index from
 * 0. OK and a double click store the row and accept; the other ways out end in rejected. Both
 * endings unload the form, so the next call builds a new one.
 */
#include "foundation/frmPubSel.h"

#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

qint16 g_intPubSel = 0;

QPointer<frmPubSel> frmPubSel::s_instance;

namespace {

constexpr int kCols = 4;

} // namespace

frmPubSel *frmPubSel::instance()
{
    if (!s_instance)
        s_instance = new frmPubSel;
    return s_instance;
}

bool frmPubSel::isLoaded()
{
    return !s_instance.isNull();
}

frmPubSel::frmPubSel()
{
    setObjectName(QStringLiteral("frmPubSel"));
    setModal(true);
    spdPubList = new SpdGrid(this);
    spdPubList->setObjectName(QStringLiteral("spdPubList"));
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spdPubList);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmPubSel::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPubSel::cmdCancel_Click);
    // Row 0 holds the captions, so a double click there is ignored. The clicked row is made active
    // first, because cmdOk_Click reads the active row.
    connect(spdPubList, &SpdGrid::dblClicked, this, [this](int, int row) {
        if (row < 1)
            return;
        spdPubList->setActiveCell(1, row);
        cmdOk_Click();
    });
    // Escape, and the window's close button, leave the choice as it was.
    connect(this, &QDialog::rejected, this, [this] { LIB_UnloadForm(s_instance); });
    // Comes last, as it fills in widgets created above.
    Form_Load();
}

void frmPubSel::Form_Load()
{
    resize(560, 300);
    LIB_CenterForm(this, 0);
    setWindowTitle(QStringLiteral("请选择出版社"));
    cmdOk->setText(QStringLiteral("确定(&O)"));
    spdPubList->setMaxCols(kCols);
    spdPubList->setMaxRows(0);
    static const char *const captions[kCols] = { "出版社", "出版地", "国家代码", "地区代码" };
    static const double widths[kCols] = { 24, 12, 8, 8 };
    for (int c = 1; c <= kCols; ++c) {
        spdPubList->setText(c, 0, QString::fromUtf8(captions[c - 1]));
        spdPubList->setColWidth(c, widths[c - 1]);
    }
    spdPubList->setOperationMode(SpdOpMode::Single);
}

void frmPubSel::cmdOk_Click()
{
    const int row = spdPubList->activeRow();
    if (row < 1 || row > spdPubList->maxRows())
        return; // nothing to choose
    // The global outlives the form, which is already unloaded when intPickPublisher reads the
    // choice after exec.
    g_intPubSel = qint16(row);
    accept();
    LIB_UnloadForm(s_instance);
}

void frmPubSel::cmdCancel_Click()
{
    reject();
}

int intPickPublisher(const QList<QStringList> &candidates, QWidget *owner)
{
    if (candidates.isEmpty())
        return -1;
    frmPubSel *form = frmPubSel::instance();
    // Passing the flags again keeps the form a window of its own; setParent with the parent alone
    // would embed it in the owner.
    if (owner)
        form->setParent(owner, form->windowFlags());
    SpdGrid *grid = form->spdPubList;
    grid->setMaxRows(int(candidates.size()));
    // value() gives an empty text for a missing entry, so a short candidate just leaves blank
    // cells.
    for (int r = 1; r <= candidates.size(); ++r)
        for (int c = 1; c <= kCols; ++c)
            grid->setText(c, r, candidates.at(r - 1).value(c - 1));
    grid->setLockedBlock(1, 1, kCols, -1, true);
    // Preselects the first candidate, so that OK pressed at once returns index 0.
    grid->setActiveCell(1, 1);
    if (form->exec() != QDialog::Accepted)
        return -1;
    return g_intPubSel - 1;
}
