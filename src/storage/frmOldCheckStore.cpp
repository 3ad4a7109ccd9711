#include "storage/frmOldCheckStore.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "storage/CheckStoreData.h"
#include "storage/StorageBusy.h"
#include "storage/StoreBatchData.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("OldCheckStore");
constexpr int kSplitterMargin = 1800 / 15; // twips to pixels

template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *button(const char *name, const char *caption)
{
    return named(new QPushButton(QString::fromUtf8(caption)), QString::fromLatin1(name));
}

// A command of a later stage: shown, never run.
QPushButton *laterButton(const char *name, const char *caption)
{
    QPushButton *b = button(name, caption);
    b->setEnabled(false);
    b->setToolTip(kFeatureNotBuilt);
    return b;
}

const char *const kBookStatuses[] = { "可借", "非可借", "阅览", "业务用书", "保留本", "分馆藏书" };

} // namespace

frmOldCheckStore::frmOldCheckStore(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOldCheckStore"));
    setWindowTitle(QStringLiteral("验收典藏"));
    buildControls();
    initGrids();
}

frmOldCheckStore::~frmOldCheckStore()
{
    if (!m_blnSaved)
        saveChoices();
}

void frmOldCheckStore::buildControls()
{
    const char *titles[5] = { "装订商：", "装订批次：", "出版年度：", "送典分配地：", "书刊状态：" };
    for (int i = 0; i < 5; ++i)
        lblTitle[i] = named(new QLabel(QString::fromUtf8(titles[i])), QStringLiteral("lblTitle_%1").arg(i));
    fraBack[0] = named(new QGroupBox(QStringLiteral("验收")), QStringLiteral("fraBack_0"));
    fraBack[1] = named(new QGroupBox(QStringLiteral("典藏")), QStringLiteral("fraBack_1"));
    optShowType[0] = named(new QRadioButton(QStringLiteral("未验收")), QStringLiteral("optShowType_0"));
    optShowType[1] = named(new QRadioButton(QStringLiteral("已验收")), QStringLiteral("optShowType_1"));
    optShowType[0]->setChecked(true);
    cmbBinder = named(new QComboBox, QStringLiteral("cmbBinder"));
    cmbBindBatchNo = named(new QComboBox, QStringLiteral("cmbBindBatchNo"));
    txtPubYear = named(new QLineEdit, QStringLiteral("txtPubYear"));
    cmbNo = named(new QComboBox, QStringLiteral("cmbNo"));
    txtSearch = named(new OneCellBox, QStringLiteral("txtSearch"));
    cmdSearch = button("cmdSearch", "查询(&S)");
    spdSingles = named(new SpdGrid, QStringLiteral("spdSingles"));
    picBack = named(new QWidget, QStringLiteral("picBack"));
    cmdBindSelectAll = button("cmdBindSelectAll", "全选(&X)");
    cmdBindDisSelAll = button("cmdBindDisSelAll", "全不选(&Y)");
    cmdCheckIn = button("cmdCheckIn", "验收(&C)");
    cmdCheckUndo = button("cmdCheckUndo", "取回(&H)");
    cmdSendStore = laterButton("cmdSendStore", "送典(&E)");
    cmbStoreLoca = named(new QComboBox, QStringLiteral("cmbStoreLoca"));
    cmbPropStat = named(new QComboBox, QStringLiteral("cmbPropStat"));

    auto *conds = new QHBoxLayout;
    conds->addWidget(optShowType[0]);
    conds->addWidget(optShowType[1]);
    conds->addWidget(lblTitle[0]);
    conds->addWidget(cmbBinder, 1);
    conds->addWidget(lblTitle[1]);
    conds->addWidget(cmbBindBatchNo, 1);
    conds->addWidget(lblTitle[2]);
    conds->addWidget(txtPubYear);
    conds->addWidget(cmbNo);
    conds->addWidget(txtSearch, 2);
    conds->addWidget(cmdSearch);
    auto *bar = new QHBoxLayout(picBack);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *> { cmdBindSelectAll, cmdBindDisSelAll, cmdCheckIn,
             cmdCheckUndo, cmdSendStore, lblTitle[3], cmbStoreLoca, lblTitle[4], cmbPropStat })
        bar->addWidget(w);
    bar->addStretch(1);
    auto *upper = new QVBoxLayout(fraBack[0]);
    upper->addLayout(conds);
    upper->addWidget(spdSingles, 1);
    upper->addWidget(picBack);

    cmbStoreBatch = named(new QComboBox, QStringLiteral("cmbStoreBatch"));
    cmdDoneBatch = laterButton("cmdDoneBatch", "查看(&O)");
    cmbNewBatch = button("cmbNewBatch", "新增(&N)");
    cmdModifyBatch = button("cmdModifyBatch", "修改(&M)");
    cmdDelete = button("cmdDelete", "删除(&D)");
    cmbBatchModify = laterButton("cmbBatchModify", "批修改(&I)");
    cmdPrint = laterButton("cmdPrint", "打印(&P)");
    cmdStore = laterButton("cmdStore", "典藏(&T)");
    cmdUndo = laterButton("cmdUndo", "取回(&U)");
    cmdAddWorkSpace = laterButton("cmdAddWorkSpace", "工作区(&W)");
    spdStores = named(new SpdGrid, QStringLiteral("spdStores"));
    auto *batchRow = new QHBoxLayout;
    batchRow->addWidget(new QLabel(QStringLiteral("典藏批次：")));
    batchRow->addWidget(cmbStoreBatch, 1);
    for (QPushButton *b : { cmdDoneBatch, cmbNewBatch, cmdModifyBatch, cmdDelete, cmbBatchModify, cmdPrint,
             cmdStore, cmdUndo, cmdAddWorkSpace })
        batchRow->addWidget(b);
    auto *lower = new QVBoxLayout(fraBack[1]);
    lower->addLayout(batchRow);
    lower->addWidget(spdStores, 1);

    splitter = named(new QSplitter(Qt::Vertical), QStringLiteral("splitter"));
    splitter->addWidget(fraBack[0]);
    splitter->addWidget(fraBack[1]);
    splitter->setChildrenCollapsible(false);
    fraBack[0]->setMinimumHeight(kSplitterMargin);
    fraBack[1]->setMinimumHeight(kSplitterMargin);
    auto *top = new QVBoxLayout(this);
    top->addWidget(splitter);

    connect(cmbBinder, &QComboBox::currentIndexChanged, this, [this] { cmbBinder_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(txtSearch, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
    connect(cmdBindSelectAll, &QPushButton::clicked, this, [this] { setAllTicks(1); });
    connect(cmdBindDisSelAll, &QPushButton::clicked, this, [this] { setAllTicks(0); });
    connect(cmdCheckIn, &QPushButton::clicked, this, [this] { cmdCheckIn_Click(); });
    connect(cmdCheckUndo, &QPushButton::clicked, this, [this] { cmdCheckUndo_Click(); });
    connect(cmbNewBatch, &QPushButton::clicked, this, [this] { cmbNewBatch_Click(); });
    connect(cmdModifyBatch, &QPushButton::clicked, this, [this] { cmdModifyBatch_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmbStoreBatch, &QComboBox::activated, this, [this] { cmbStoreBatch_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optShowType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optShowType_Click(i);
        });
}

int frmOldCheckStore::intLoad()
{
    subInitCombos();
    {
        auto settings = LIB_UserSettings();
        const int saved = settings->value(kSection + QStringLiteral("/cmbNo"), 0).toInt();
        cmbNo->setCurrentIndex(saved >= 0 && saved < cmbNo->count() ? saved : (cmbNo->count() > 0 ? 0 : -1));
    }
    subFillBatchList();
    LIB_InitFlexGrid(txtSearch);
    optShowType[0]->setChecked(true);
    optShowType_Click(0);
    return 0;
}

void frmOldCheckStore::subInitCombos()
{
    cmbNo->clear();
    for (int i = 0; i < g_intChkSearchPathCnt - 1 && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption);
    cmbNo->addItem(QStringLiteral("装订号"));
    cmbNo->addItem(QStringLiteral("排架号"));
    {
        const QSignalBlocker quiet(cmbBinder);
        cmbBinder->clear();
        cmbBinder->addItem(kStoreAny);
    }
    if (intLoadStoreBinders(m_varBinders) != 0) {
        m_varBinders = DbResult();
        LIB_ShowError();
        cmbBinder_Click();
        return;
    }
    {
        const QSignalBlocker quiet(cmbBinder);
        for (int i = 0; i < m_varBinders.rowCount; ++i)
            cmbBinder->addItem(m_varBinders.text(1, i));
        cmbBinder->setCurrentIndex(0);
    }
    cmbBinder_Click();
    cmbStoreLoca->clear();
    if (subLoadLocaList(4) != 0)
        LIB_ShowError();
    for (int i = 0; i < g_varLocations.rowCount; ++i)
        cmbStoreLoca->addItem(strGetLocaName(g_varLocations.text(0, i)), g_varLocations.text(0, i));
    if (cmbStoreLoca->count() > 0)
        cmbStoreLoca->setCurrentIndex(0);
    cmbPropStat->clear();
    for (const char *s : kBookStatuses)
        cmbPropStat->addItem(QString::fromUtf8(s));
    cmbPropStat->setCurrentIndex(0);
}

void frmOldCheckStore::cmbBinder_Click()
{
    cmbBindBatchNo->clear();
    cmbBindBatchNo->addItem(kStoreAny);
    cmbBindBatchNo->setCurrentIndex(0);
    const int at = cmbBinder->currentIndex();
    if (at <= 0 || at > m_varBinders.rowCount)
        return;
    DbResult batches;
    if (intLoadOpenBindBatches(m_varBinders.text(0, at - 1), batches) != 0) {
        LIB_ShowError();
        return;
    }
    for (int i = 0; i < batches.rowCount; ++i)
        cmbBindBatchNo->addItem(batches.text(0, i));
}

void frmOldCheckStore::optShowType_Click(int index)
{
    cmdCheckIn->setEnabled(index == 0);
    cmdCheckUndo->setEnabled(index == 1);
}

void frmOldCheckStore::setAllTicks(int value)
{
    for (int r = 1; r <= spdSingles->maxRows(); ++r)
        spdSingles->setValue(kVolTick, r, value);
}

void frmOldCheckStore::setRowCountCell(SpdGrid *grid)
{
    grid->setText(0, 0, QString::number(grid->maxRows()));
}

void frmOldCheckStore::cmdSearch_Click()
{
    VolumeSearchArgs a;
    const int binder = cmbBinder->currentIndex();
    if (binder > 0 && binder <= m_varBinders.rowCount)
        a.BinderCode = m_varBinders.text(0, binder - 1);
    if (cmbBindBatchNo->currentIndex() > 0)
        a.BatchNo = cmbBindBatchNo->currentText();
    a.Year = txtPubYear->text();
    a.CheckedIn = optShowType[1]->isChecked();
    a.Option = std::max(0, cmbNo->currentIndex());
    a.OptionCount = cmbNo->count();
    a.Content = txtSearch->textMatrix(1, 1);
    if (const QString broken = LIB_SearchTextRefusal(QStringLiteral("查询内容"), a.Content);
        !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    // a refusal before the query leaves the grid as it was
    if (a.Content.trimmed().isEmpty() && a.BinderCode.isEmpty() && a.BatchNo.isEmpty()) {
        LIB_MsgBox(strVolumeSearchMessage(VolumeSearchStatus::NoCondition));
        return;
    }
    if (!a.Content.trimmed().isEmpty() && strVolumeSearchKey(a).isEmpty()) {
        LIB_MsgBox(strVolumeSearchMessage(VolumeSearchStatus::EmptyKey));
        return;
    }
    QVector<QStringList> rows;
    VolumeSearchStatus status;
    {
        const StorageHourglass busy;
        status = enmSearchVolumes(a, rows);
    }
    if (status == VolumeSearchStatus::Failed) {
        LIB_ShowError();
        return;
    }
    spdSingles->setRedraw(false);
    spdSingles->setMaxRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        spdSingles->setValue(kVolTick, r + 1, 0);
        for (int c = kVolBinder; c <= kVolColCount; ++c)
            spdSingles->setText(c, r + 1, rows[r].value(c - kVolBinder));
    }
    spdSingles->setRedraw(true);
    setRowCountCell(spdSingles);
    if (status == VolumeSearchStatus::NothingFound)
        LIB_MsgBox(strVolumeSearchMessage(status));
}

QStringList frmOldCheckStore::tickedBindNos() const
{
    QStringList out;
    for (int r = 1; r <= spdSingles->maxRows(); ++r)
        if (spdSingles->value(kVolTick, r).toString().trimmed().toDouble() == 1.0)
            out << spdSingles->text(kVolBindKey, r);
    return out;
}

void frmOldCheckStore::runVolumes(bool checkIn)
{
    const QStringList ticked = tickedBindNos();
    QStringList done;
    int status = 0;
    {
        const StorageHourglass busy;
        status = checkIn ? intCheckInVolumes(ticked, g_strUserNo, LIB_GetEnv(1).toString(), done)
                         : intTakeBackVolumes(ticked, done);
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    QList<int> rows;
    for (int r = 1; r <= spdSingles->maxRows(); ++r)
        if (done.contains(spdSingles->text(kVolBindKey, r))
            && spdSingles->value(kVolTick, r).toString().trimmed().toDouble() == 1.0)
            rows << r;
    spdSingles->removeRowSet(rows);
    setRowCountCell(spdSingles);
    LIB_MsgBox(checkIn ? QStringLiteral("I验收完成") : QStringLiteral("I取回完成"));
    if (const qsizetype left = ticked.size() - done.size(); left > 0)
        LIB_MsgBox(strVolumesLeftMessage(int(left)));
}

void frmOldCheckStore::cmdCheckIn_Click()
{
    runVolumes(true);
}

void frmOldCheckStore::cmdCheckUndo_Click()
{
    runVolumes(false);
}

void frmOldCheckStore::saveChoices() const
{
    LIB_UserSettings()->setValue(kSection + QStringLiteral("/cmbNo"), QString::number(cmbNo->currentIndex()));
}

void frmOldCheckStore::closeEvent(QCloseEvent *e)
{
    if (!blnConfirmDiscard()) {
        e->ignore();
        return;
    }
    saveChoices();
    m_blnSaved = true;
    QWidget::closeEvent(e);
}
