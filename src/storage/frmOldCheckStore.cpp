#include "storage/frmOldCheckStore.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "storage/CheckStoreData.h"
#include "storage/StoreBatchData.h"
#include "storage/frmOldStoreBatch.h"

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
const QColor kEditColour(166, 202, 240);
const QColor kSelColour(127, 159, 255);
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

struct Column
{
    const char *header;
    double width; // 0: hidden, -1: the grid's default
};

const Column kVolumeColumns[kVolColCount] = {
    { "是否选择", 3.75 },
    { "装订商", 12.33 },
    { "装订批次", 9.5 },
    { "装订号", 9.5 },
    { "装订名", 12.33 },
    { "起止卷期", 12.33 },
    { "起止年度", 9.5 },
    { "期数", 3.75 },
    { "合订本价格", 5.25 },
    { "装订价格", 3.75 },
    { "开本", 3.75 },
    { "颜色", 3.75 },
    { "装帧", 3.75 },
    { "书脊题名", -1 },
    { "验收人员", 6.75 },
    { "验收日期", -1 },
    { "BindBatchNo<H>", 0 },
    { "MarcNo<H>", 0 },
    { "BindNo<H>", 0 },
    { "GetModeCode<H>", 0 },
    { "CarrierCode<H>", 0 },
    { "说明", -1 },
    { "索书号", -1 },
};

const Column kStoreColumns[kStoreColCount] = {
    { "是否流通", 3.75 },
    { "典藏分配地", 14.25 },
    { "刊名", 14.25 },
    { "卷期", 10.25 },
    { "单价", 5.0 },
    { "索书号", 10.83 },
    { "财产号", 10.83 },
    { "条码号", 10.83 },
    { "书刊状态", 8.08 },
    { "Loca<H>", 0 },
    { "AsordNo<H>", 0 },
    { "载体类型", -1 },
    { "GetMode<H>", 0 },
    { "年代", 8.08 },
    { "DisLoca<H>", 0 },
    { "Marc<H>", 0 },
    { "Flag<H>", 0 },
    { "PeriID<H>", 0 },
    { "入藏日期", -1 },
    { "经手人", -1 },
};

const char *const kBookStatuses[] = { "可借", "非可借", "阅览", "业务用书", "保留本", "分馆藏书" };

template <int N> void setColumns(SpdGrid *grid, const Column (&cols)[N])
{
    grid->setMaxCols(N);
    grid->setMaxRows(0);
    for (int c = 1; c <= N; ++c) {
        grid->setText(c, 0, QString::fromUtf8(cols[c - 1].header));
        if (cols[c - 1].width > 0)
            grid->setColWidth(c, cols[c - 1].width);
        grid->setColHidden(c, cols[c - 1].width == 0);
    }
    grid->setSelBackColor(kSelColour);
}

SpdCellFormat numberFormat(int decimals, double maximum)
{
    SpdCellFormat f;
    f.type = SpdCellType::Number;
    f.decimals = decimals;
    f.minimum = 0;
    f.maximum = maximum;
    return f;
}

struct Hourglass
{
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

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

void frmOldCheckStore::initGrids()
{
    setColumns(spdSingles, kVolumeColumns);
    spdSingles->setLockedBlock(-1, -1, -1, -1, true);
    spdSingles->setCellType(kVolTick, -1, SpdCellType::Check);
    spdSingles->setLocked(kVolTick, -1, false);
    spdSingles->setBackColor(kVolTick, -1, kEditColour);
    spdSingles->setCellFormat(kVolIssues, -1, numberFormat(0, 999));
    spdSingles->setCellFormat(kVolEditPrice, -1, numberFormat(2, 999999999.99));
    spdSingles->setCellFormat(kVolBindPrice, -1, numberFormat(2, 999999999.99));
    setRowCountCell(spdSingles);

    setColumns(spdStores, kStoreColumns);
    spdStores->setCellType(1, -1, SpdCellType::Check);
    spdStores->setCellFormat(5, -1, numberFormat(2, 999999999.99));
    for (int c = 1; c <= kStoreColCount - 2; ++c)
        if (c != 3)
            spdStores->setBackColor(c, -1, kEditColour);
    for (int c : { 3, 19, 20 })
        spdStores->setLocked(c, -1, true);
    setRowCountCell(spdStores);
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
        const Hourglass busy;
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
        const Hourglass busy;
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

bool frmOldCheckStore::blnConfirmDiscard()
{
    bool waiting = false;
    for (int r = 1; r <= spdStores->maxRows() && !waiting; ++r)
        waiting = spdStores->text(kStoreFlag, r).trimmed() == QLatin1String("1");
    if (!waiting)
        return true;
    return platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("记录未保存，确认退出？"),
               QApplication::applicationName(), platform::MsgButtons::YesNo)
        == platform::MsgButton::Yes;
}

void frmOldCheckStore::subStoreBatch()
{
    DbResult batches;
    if (intLoadStoreBatches(StoreKind::BoundVolumes, batches) != 0) {
        LIB_ShowError();
        return;
    }
    m_varStoreBatch = batches;
}

void frmOldCheckStore::subFillBatchList()
{
    DbResult batches;
    if (intLoadStoreBatches(StoreKind::BoundVolumes, batches) != 0) {
        LIB_ShowError();
        return;
    }
    m_varStoreBatch = batches;
    cmbStoreBatch->clear();
    for (int i = 0; i < m_varStoreBatch.rowCount; ++i)
        cmbStoreBatch->addItem(m_varStoreBatch.text(kBatchNo, i));
    if (cmbStoreBatch->count() > 0) {
        cmbStoreBatch->setCurrentIndex(0);
        cmbStoreBatch_Click();
    }
    m_varBatchIndex = cmbStoreBatch->currentIndex();
}

void frmOldCheckStore::cmbStoreBatch_Click()
{
    if (spdStores->maxRows() == 0 || m_blnBatchRestore) {
        m_varBatchIndex = cmbStoreBatch->currentIndex();
        m_blnBatchRestore = false;
        return;
    }
    if (blnConfirmDiscard()) {
        spdStores->setMaxRows(0);
        setRowCountCell(spdStores);
        m_varBatchIndex = cmbStoreBatch->currentIndex();
        return;
    }
    m_blnBatchRestore = true;
    cmbStoreBatch->setCurrentIndex(std::min(m_varBatchIndex, cmbStoreBatch->count() - 1));
    m_blnBatchRestore = false;
}

void frmOldCheckStore::cmbNewBatch_Click()
{
    if (!blnConfirmDiscard())
        return;
    spdStores->setMaxRows(0);
    setRowCountCell(spdStores);
    frmOldStoreBatch d(this);
    d.m_oper_type = 0;
    d.m_check_type = 0;
    (void)d.intLoad();
    connect(&d, &frmOldStoreBatch::batchSaved, this, [this] { subStoreBatch(); });
    d.exec();
    subFillBatchList();
}

void frmOldCheckStore::cmdModifyBatch_Click()
{
    if (cmbStoreBatch->currentText().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请选择一个批次"));
        return;
    }
    frmOldStoreBatch d(this);
    d.m_oper_type = 1;
    d.m_check_type = 0;
    (void)d.intLoad();
    if (d.subSetText(cmbStoreBatch->currentText()) != 0)
        return;
    connect(&d, &frmOldStoreBatch::batchSaved, this, [this] { subStoreBatch(); });
    d.exec();
}

void frmOldCheckStore::cmdDelete_Click()
{
    const QString batch = cmbStoreBatch->currentText();
    if (batch.isEmpty()) {
        LIB_MsgBox(QStringLiteral("E请选择一个批次"));
        return;
    }
    if (platform::showMessageBox(platform::MsgIcon::Question, QStringLiteral("删除本批次？"), windowTitle(),
            platform::MsgButtons::OkCancel)
        != platform::MsgButton::Ok)
        return;
    QString refusal;
    int status = 0;
    {
        const Hourglass busy;
        status = intDeleteStoreBatch(batch, refusal);
    }
    if (status == kBatchRefused) {
        LIB_MsgBox(refusal);
        return;
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    subFillBatchList();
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
