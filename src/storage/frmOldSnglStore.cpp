/*
 * Finds single issues by place and search text, lists them in the upper grid, and turns the ticked
 * ones into rows of the store grid below. A search passes its refusal checks first, then runs
 * under an hourglass and replaces the upper grid. Sending goes the other way: ticked rows become
 * one source record per copy, prepareStoreRows completes them with the numbering of the chosen
 * batch, and the finished rows are appended below while the sent ones leave the upper grid. The
 * lower frame, its grid and the batch handling come from StoreWindow.
 */
#include "storage/frmOldSnglStore.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "storage/CheckStoreData.h"
#include "storage/SnglStoreData.h"
#include "storage/StorageBusy.h"
#include "storage/StoreBatchData.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// 1500 / 15 gives 100 pixels, the least height either half of the splitter can be dragged to.
constexpr int kSplitterMargin = 1500 / 15; // twips to pixels
const QColor kEditColour(166, 202, 240);
const QColor kSelColour(127, 159, 255);

template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *button(const char *name, const char *caption)
{
    return named(new QPushButton(QString::fromUtf8(caption)), QString::fromLatin1(name));
}

struct Column
{
    const char *header;
    double width; // 0: hidden
};

// Entry c - 1 describes grid column c, so the order must match the kSngl column constants. The
// hidden columns at the end carry codes and keys that are not shown but are read back from the row
// when it is sent to the store grid.
const Column kSingleColumns[kSnglColCount] = {
    { "是否送典", 3.87 },
    { "订户", 14.33 },
    { "分配地", 14.33 },
    { "刊名", 14.33 },
    { "ISSN", 8.08 },
    { "出版年度", 8.08 },
    { "卷期信息", 11.08 },
    { "可送典复本数", 5.25 },
    { "送典复本", 3.87 },
    { "单价", 6.5 },
    { "期类型", 6.5 },
    { "PeriID<H>", 0 },
    { "Loca<H>", 0 },
    { "DisLoca<H>", 0 },
    { "MarcNo<H>", 0 },
    { "CarrierCode<H>", 0 },
    { "GetMode<H>", 0 },
    { "AsordNo<H>", 0 },
};

SpdCellFormat numberFormat(int decimals, double minimum, double maximum)
{
    SpdCellFormat f;
    f.type = SpdCellType::Number;
    f.decimals = decimals;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

} // namespace

frmOldSnglStore::frmOldSnglStore(QWidget *parent)
    : StoreWindow(StoreKind::SingleIssues, "cmbStore", QStringLiteral("OldSnglStore"), parent)
{
    setObjectName(QStringLiteral("frmOldSnglStore"));
    setWindowTitle(QStringLiteral("单刊典藏"));
    // The controls must exist before initGrids, which configures spdSingles.
    buildControls();
    initGrids();
}

frmOldSnglStore::~frmOldSnglStore()
{
    // This runs before the QWidget destructor deletes the child widgets, so the combo boxes still
    // hold their choices here.
    saveChoicesOnce();
}

void frmOldSnglStore::buildControls()
{
    fraBack[0] = named(new QGroupBox(QStringLiteral("单刊")), QStringLiteral("fraBack_0"));
    // The lower frame and the store button are made by the base class; these members are further
    // names for the same widgets, not new ones.
    fraBack[1] = fraStore;
    cmbStore = storeButton();
    cmbLoca = named(new QComboBox, QStringLiteral("cmbLoca"));
    cmbNo = named(new QComboBox, QStringLiteral("cmbNo"));
    txtSearch = named(new OneCellBox, QStringLiteral("txtSearch"));
    cmdSearch = button("cmdSearch", "查询(&S)");
    cmbSendStore = button("cmbSendStore", "送典(&E)");
    spdSingles = named(new SpdGrid, QStringLiteral("spdSingles"));

    auto *conds = new QHBoxLayout;
    conds->addWidget(new QLabel(QStringLiteral("分配地：")));
    conds->addWidget(cmbLoca, 1);
    conds->addWidget(cmbNo);
    conds->addWidget(txtSearch, 2);
    conds->addWidget(cmdSearch);
    conds->addWidget(new QLabel(QStringLiteral("送典分配地：")));
    conds->addWidget(cmbStoreLoca, 1);
    conds->addWidget(new QLabel(QStringLiteral("书刊状态：")));
    conds->addWidget(cmbPropStat);
    conds->addWidget(cmbSendStore);
    auto *upper = new QVBoxLayout(fraBack[0]);
    upper->addLayout(conds);
    upper->addWidget(spdSingles, 1);

    splitter = named(new QSplitter(Qt::Vertical), QStringLiteral("splitter"));
    splitter->addWidget(fraBack[0]);
    splitter->addWidget(fraBack[1]);
    // Without this the operator could drag one half down to nothing despite the minimum heights
    // set below.
    splitter->setChildrenCollapsible(false);
    fraBack[0]->setMinimumHeight(kSplitterMargin);
    fraBack[1]->setMinimumHeight(kSplitterMargin);
    auto *top = new QVBoxLayout(this);
    top->addWidget(splitter);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(txtSearch, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
    connect(cmbSendStore, &QPushButton::clicked, this, [this] { cmbSendStore_Click(); });
}

void frmOldSnglStore::initGrids()
{
    spdSingles->setMaxCols(kSnglColCount);
    spdSingles->setMaxRows(0);
    for (int c = 1; c <= kSnglColCount; ++c) {
        spdSingles->setText(c, 0, QString::fromUtf8(kSingleColumns[c - 1].header));
        if (kSingleColumns[c - 1].width > 0)
            spdSingles->setColWidth(c, kSingleColumns[c - 1].width);
        spdSingles->setColHidden(c, kSingleColumns[c - 1].width == 0);
    }
    spdSingles->setSelBackColor(kSelColour);
    // The whole grid is locked first and the tick and copies columns are opened again afterwards;
    // in the reverse order the blanket lock would close them too. The edit colour marks the two
    // columns that accept input.
    spdSingles->setLockedBlock(-1, -1, -1, -1, true);
    spdSingles->setCellType(kSnglTick, -1, SpdCellType::Check);
    spdSingles->setCellFormat(kSnglAvailable, -1, numberFormat(0, 0, 99999999));
    spdSingles->setCellFormat(kSnglToSend, -1, numberFormat(0, 0, 99999999));
    spdSingles->setCellFormat(kSnglPrice, -1, numberFormat(2, -99999999.99, 99999999.99));
    for (int c : { int(kSnglTick), int(kSnglToSend) }) {
        spdSingles->setLocked(c, -1, false);
        spdSingles->setBackColor(c, -1, kEditColour);
    }
    LIB_StoreGridCount(spdSingles);
    LIB_InitStoreGrid(spdStores, -99999999.99, 99999999.99);
}

int frmOldSnglStore::intLoad()
{
    subInitCombos();
    // The remembered path can be restored only after subInitCombos has filled cmbNo, which also
    // resets it to the first entry.
    restoreSearchPath(cmbNo);
    subFillBatchList();
    LIB_InitFlexGrid(txtSearch);
    return 0;
}

void frmOldSnglStore::subInitCombos()
{
    cmbLoca->clear();
    cmbLoca->addItem(kStoreAny);
    if (intLoadSnglPlaces(m_varDisLocas) != 0) {
        // An emptied result matches the combo box, which then holds just the entry for any place.
        m_varDisLocas = DbResult();
        LIB_ShowError();
        return;
    }
    // Entry 0 stands for any place, so row i of the result is entry i + 1. Names are shown, and
    // the search gets the code back through this offset.
    for (int i = 0; i < m_varDisLocas.rowCount; ++i)
        cmbLoca->addItem(strGetLocaName(m_varDisLocas.text(0, i)));
    cmbLoca->setCurrentIndex(0);
    cmbNo->clear();
    // The list takes at most 11 paths in table order, because the entry's index is itself passed
    // on as the search option.
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption);
    if (cmbNo->count() > 0)
        cmbNo->setCurrentIndex(0);
    subInitStoreLists();
}

void frmOldSnglStore::cmdSearch_Click()
{
    subSearchSingles();
}

void frmOldSnglStore::subSearchSingles()
{
    SnglSearchArgs a;
    const int place = cmbLoca->currentIndex();
    // With the third entry chosen, place is 2 and the code comes from row 1; entry 0 leaves
    // DisLoca empty, which means no restriction by place.
    if (place > 0 && place <= m_varDisLocas.rowCount)
        a.DisLoca = m_varDisLocas.text(0, place - 1);
    // currentIndex() is -1 while the list is empty, which would not be a valid option, so it
    // becomes 0.
    a.Option = std::max(0, cmbNo->currentIndex());
    a.Content = txtSearch->textMatrix(1, 1);
    if (const QString broken = LIB_SearchTextRefusal(QStringLiteral("查询内容"), a.Content);
        !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    // a refusal before the query leaves the grid as it was
    if (a.Content.trimmed().isEmpty() && a.DisLoca.isEmpty()) {
        LIB_MsgBox(strSnglSearchMessage(SnglSearchStatus::NoCondition));
        return;
    }
    // Text that is not blank can still yield no usable key for the chosen option. This is told
    // apart from having no condition, which is refused even earlier and only when no place is
    // chosen either.
    if (!a.Content.trimmed().isEmpty() && strSnglSearchKey(a).isEmpty()) {
        LIB_MsgBox(strSnglSearchMessage(SnglSearchStatus::EmptyKey));
        return;
    }
    SnglFound found;
    SnglSearchStatus status;
    {
        const StorageHourglass busy;
        status = enmSearchSingles(a, found);
    }
    if (status == SnglSearchStatus::Failed) {
        LIB_ShowError();
        return;
    }
    // An empty result is shown as well, clearing the previous rows before the message appears; a
    // failed search returned above and keeps them.
    subShowSingles(found);
    if (status == SnglSearchStatus::NothingFound)
        LIB_MsgBox(strSnglSearchMessage(status));
}

// The rows found, a column at a time, unticked, with one repaint when all are written.
void frmOldSnglStore::subShowSingles(const SnglFound &found)
{
    const int n = found.rows();
    spdSingles->setRedraw(false);
    spdSingles->setMaxRows(n);
    spdSingles->setColumnTexts(kSnglTick, 1, n, [](int) { return QStringView(u"0"); });
    for (int c = kSnglSubscriber; c <= kSnglColCount; ++c) {
        SnglColumnCells cells(found, c);
        spdSingles->setColumnTexts(c, 1, n, [&cells](int i) { return cells.text(i); });
    }
    spdSingles->setRedraw(true);
    LIB_StoreGridCount(spdSingles);
}

void frmOldSnglStore::cmbSendStore_Click()
{
    QList<int> ticked;
    for (int r = 1; r <= spdSingles->maxRows(); ++r)
        if (spdSingles->value(kSnglTick, r).toInt() == 1)
            ticked << r;
    // Every ticked row is checked before a batch is asked for or a number is drawn, so one bad row
    // stops the whole sending. With 5 available and 6 to send in row 4, the message names row 4
    // and nothing changes.
    for (int r : ticked)
        if (spdSingles->value(kSnglToSend, r).toDouble() > spdSingles->value(kSnglAvailable, r).toDouble()) {
            LIB_MsgBox(QStringLiteral("E第 %1 行送典复本大于可送典复本！").arg(r));
            return;
        }
    StoreNumbering numbering;
    if (!numberingOfBatch(numbering, QStringLiteral("E请先选择一个批次")))
        return;
    if (ticked.isEmpty())
        return;
    bool positionOk = false;
    // A position setting that is not a whole number is passed on as -1.
    const int position = g_strPosition.trimmed().toInt(&positionOk);
    QVector<StoreRowSource> sources;
    for (int r : ticked) {
        StoreRowSource s;
        s.title = spdSingles->text(kSnglTitle, r);
        s.volume = strStoreVolumeText(
            spdSingles->text(kSnglVolume, r), g_strCustomVol, g_strCustomNo, positionOk ? position : -1);
        s.price = spdSingles->text(kSnglPrice, r);
        s.key = spdSingles->text(kSnglAsordNo, r);
        s.year = spdSingles->text(kSnglYear, r);
        s.marcNo = spdSingles->text(kSnglMarcNo, r);
        s.carrierCode = spdSingles->text(kSnglCarrier, r);
        s.getMode = spdSingles->text(kSnglGetMode, r);
        s.subLoca = spdSingles->text(kSnglLoca, r);
        s.disLoca = spdSingles->text(kSnglDisLoca, r);
        s.periId = spdSingles->text(kSnglPeriId, r);
        // Each copy gets its own identical source record, since each becomes a separate store row:
        // 3 copies to send append the record three times.
        for (int copy = 0; copy < spdSingles->value(kSnglToSend, r).toInt(); ++copy)
            sources << s;
    }
    QVector<StoreRowPrepared> prepared;
    {
        const StorageHourglass busy;
        // A failed preparation returns before either grid is touched, so the ticks and copy counts
        // stay as entered.
        if (!prepareStoreRows(sources, numbering, prepared))
            return;
    }
    appendStoreRows(prepared);
    // The rows go in one call because ticked holds the row numbers from before the removal;
    // deleting them one by one from the top would shift those still to come.
    spdSingles->removeRowSet(ticked);
    LIB_StoreGridCount(spdSingles);
}
