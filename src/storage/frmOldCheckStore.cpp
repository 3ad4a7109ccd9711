/*
 * Runs the upper half of the window, from the search for bound volumes to their handing over to
 * the store grid below. intLoad fills the lists, cmdSearch_Click puts the volumes found into
 * spdSingles, and the ticked rows there are the input of check-in, take-back and sending. These
 * commands pass the bind keys of the ticked rows to the data functions and get back a list of the
 * volumes really dealt with; that list, not the ticks, decides which rows leave the grid. The
 * store grid, the batch list and the numbering come from the StoreWindow base.
 */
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

// 1800 / 15 gives 120 pixels, used as the least height of both halves of the splitter.
constexpr int kSplitterMargin = 1800 / 15; // twips to pixels

// Returns the pointer in its own type, so a control can be created, named and assigned in one
// expression.
template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *button(const char *name, const char *caption)
{
    return named(new QPushButton(QString::fromUtf8(caption)), QString::fromLatin1(name));
}

} // namespace

// buildControls has to come before initGrids, which formats spdSingles and so needs it to exist.
frmOldCheckStore::frmOldCheckStore(QWidget *parent)
    : StoreWindow(StoreKind::BoundVolumes, "cmdStore", QStringLiteral("OldCheckStore"), parent)
{
    setObjectName(QStringLiteral("frmOldCheckStore"));
    setWindowTitle(QStringLiteral("验收典藏"));
    buildControls();
    initGrids();
}

frmOldCheckStore::~frmOldCheckStore()
{
    // Done here because the controls still exist: the QWidget base deletes its child widgets only
    // after this body has run.
    saveChoicesOnce();
}

void frmOldCheckStore::buildControls()
{
    // The first three titles stand in the search line, the last two in the bar under the volume
    // grid.
    const char *titles[5] = { "装订商：", "装订批次：", "出版年度：", "送典分配地：", "书刊状态：" };
    for (int i = 0; i < 5; ++i)
        lblTitle[i] = named(new QLabel(QString::fromUtf8(titles[i])), QStringLiteral("lblTitle_%1").arg(i));
    fraBack[0] = named(new QGroupBox(QStringLiteral("验收")), QStringLiteral("fraBack_0"));
    // The lower half and its store button are made by the base class; these members are just
    // further names for them.
    fraBack[1] = fraStore;
    cmdStore = storeButton();
    optShowType[0] = named(new QRadioButton(QStringLiteral("未验收")), QStringLiteral("optShowType_0"));
    optShowType[1] = named(new QRadioButton(QStringLiteral("已验收")), QStringLiteral("optShowType_1"));
    // Set before the signals are connected, so no handler runs yet; intLoad calls
    // optShowType_Click itself.
    optShowType[0]->setChecked(true);
    cmbBinder = named(new QComboBox, QStringLiteral("cmbBinder"));
    cmbBindBatchNo = named(new QComboBox, QStringLiteral("cmbBindBatchNo"));
    txtPubYear = named(new QLineEdit, QStringLiteral("txtPubYear"));
    cmbNo = named(new QComboBox, QStringLiteral("cmbNo"));
    txtSearch = named(new OneCellBox, QStringLiteral("txtSearch"));
    cmdSearch = button("cmdSearch", "查询(&S)");
    spdSingles = named(new SpdGrid, QStringLiteral("spdSingles"));
    // The controls are made without a parent. Adding them to the layouts and the splitter below
    // gives them one, and with it an owner that deletes them.
    picBack = named(new QWidget, QStringLiteral("picBack"));
    cmdBindSelectAll = button("cmdBindSelectAll", "全选(&X)");
    cmdBindDisSelAll = button("cmdBindDisSelAll", "全不选(&Y)");
    cmdCheckIn = button("cmdCheckIn", "验收(&C)");
    cmdCheckUndo = button("cmdCheckUndo", "取回(&H)");
    cmdSendStore = button("cmdSendStore", "送典(&E)");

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

    splitter = named(new QSplitter(Qt::Vertical), QStringLiteral("splitter"));
    splitter->addWidget(fraBack[0]);
    splitter->addWidget(fraBack[1]);
    // With the minimum heights below, this keeps the worker from dragging either half out of
    // sight.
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
    connect(cmdSendStore, &QPushButton::clicked, this, [this] { cmdSendStore_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(optShowType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optShowType_Click(i);
        });
}

int frmOldCheckStore::intLoad()
{
    // The search paths must be in cmbNo before restoreSearchPath can pick one of them again.
    subInitCombos();
    restoreSearchPath(cmbNo);
    subFillBatchList();
    LIB_InitFlexGrid(txtSearch);
    optShowType[0]->setChecked(true);
    // Called directly because setChecked emits nothing when the button is already on, and the two
    // command buttons must match the choice from the start.
    optShowType_Click(0);
    return 0;
}

// Fills the search paths and the binders. If the binders can't be read, the box keeps just its
// "any" entry and m_varBinders is emptied, so no index can point into old rows.
void frmOldCheckStore::subInitCombos()
{
    cmbNo->clear();
    for (int i = 0; i < g_intChkSearchPathCnt - 1 && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption);
    // These two entries close the list whatever number of configured paths comes before them;
    // cmdSearch_Click passes the entry count along with the chosen index.
    cmbNo->addItem(QStringLiteral("装订号"));
    cmbNo->addItem(QStringLiteral("排架号"));
    {
        // Without the blocker, clearing and filling the box would run cmbBinder_Click on the way,
        // with m_varBinders not yet matching the entries. It is called once by hand when the list
        // is complete.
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
    subInitStoreLists();
}

// Rebuilds the batch list for the chosen binder. The "any" entry is put in first, so it is there
// even when no binder is chosen or the query fails.
void frmOldCheckStore::cmbBinder_Click()
{
    cmbBindBatchNo->clear();
    cmbBindBatchNo->addItem(kStoreAny);
    cmbBindBatchNo->setCurrentIndex(0);
    const int at = cmbBinder->currentIndex();
    // Index 0 is "any", so box index 3 belongs to row 2 of m_varBinders. The upper limit keeps the
    // index inside the rows loaded.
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

// Volumes not yet checked in can be checked in, and those already checked in can be taken back.
// The buttons follow the radio button at once, while the grid keeps its rows until the next
// search.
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

// Gathers the conditions, turns away unusable ones, and replaces the grid's rows with the result.
// A failed query also leaves the rows as they were; a search that finds nothing empties the grid
// and then says so.
void frmOldCheckStore::cmdSearch_Click()
{
    VolumeSearchArgs a;
    const int binder = cmbBinder->currentIndex();
    // A binder or batch left on "any" stays an empty string in the arguments, which the check for
    // missing conditions below relies on.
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
    // Text that is not blank can still give an empty key for the chosen search path, so it is
    // tested apart from the blank case.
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
    LIB_ShowFoundRows(spdSingles, kVolTick, kVolBinder, kVolColCount, rows);
    if (status == VolumeSearchStatus::NothingFound)
        LIB_MsgBox(strVolumeSearchMessage(status));
}

// The cell value is compared as a number made from its text, so "1", " 1 " and "1.0" count as
// ticked, and an empty cell, which converts to 0, does not.
QList<int> frmOldCheckStore::tickedRows() const
{
    QList<int> out;
    for (int r = 1; r <= spdSingles->maxRows(); ++r)
        if (spdSingles->value(kVolTick, r).toString().trimmed().toDouble() == 1.0)
            out << r;
    return out;
}

QStringList frmOldCheckStore::tickedBindNos() const
{
    QStringList out;
    for (int r : tickedRows())
        out << spdSingles->text(kVolBindKey, r);
    return out;
}

// Shared by check-in and take-back, which differ in the data function and the message. On an error
// the grid stays unchanged; otherwise the finished volumes are taken out, because they no longer
// fit the state that was searched for.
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
    // The rows are looked up afresh by bind key, and must still be ticked, so an unticked row with
    // the same key stays. They are collected first and removed in one go, as removing inside the
    // loop would shift the row numbers.
    QList<int> rows;
    for (int r = 1; r <= spdSingles->maxRows(); ++r)
        if (done.contains(spdSingles->text(kVolBindKey, r))
            && spdSingles->value(kVolTick, r).toString().trimmed().toDouble() == 1.0)
            rows << r;
    spdSingles->removeRowSet(rows);
    LIB_StoreGridCount(spdSingles);
    LIB_MsgBox(checkIn ? QStringLiteral("I验收完成") : QStringLiteral("I取回完成"));
    // With 5 volumes ticked and 3 done, the message reports 2 left; those rows stay ticked in the
    // grid.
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

// The numbers are drawn before the volumes are checked in: a drawing holds no lock past
// itself, and the store rows are added only once the volumes' transaction has committed.
void frmOldCheckStore::cmdSendStore_Click()
{
    StoreNumbering numbering;
    // The batch is settled before anything else, so a missing batch number stops the command
    // before a query is made or a number drawn.
    if (!numberingOfBatch(numbering, QStringLiteral("送典批次不能为空。")))
        return;
    const QList<int> ticked = tickedRows();
    if (ticked.isEmpty())
        return;
    QStringList bindNos;
    for (int r : ticked)
        bindNos << spdSingles->text(kVolBindKey, r);
    QStringList open;
    int status = 0;
    {
        const StorageHourglass busy;
        // Volumes that are no longer open are dropped now, so no numbers are drawn for them.
        status = intOpenVolumes(bindNos, open);
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    QVector<StoreRowSource> sources;
    // Runs parallel to sources: entry i is the bind key of source i. Both must be filled together,
    // since the prepared rows are later matched to volumes by this index.
    QStringList sending;
    for (int r : ticked) {
        const QString bindNo = spdSingles->text(kVolBindKey, r);
        if (!open.contains(bindNo))
            continue;
        StoreRowSource s;
        s.title = spdSingles->text(kVolTitle, r);
        s.volume = spdSingles->text(kVolRange, r);
        s.price = spdSingles->text(kVolEditPrice, r);
        // The row's key is taken from kVolBindNo, while the volume is matched with the database by
        // kVolBindKey, a different column.
        s.key = spdSingles->text(kVolBindNo, r);
        s.year = spdSingles->text(kVolYears, r);
        s.marcNo = spdSingles->text(kVolMarcNo, r);
        s.carrierCode = spdSingles->text(kVolCarrier, r);
        s.getMode = spdSingles->text(kVolGetMode, r);
        sources << s;
        sending << bindNo;
    }
    QVector<StoreRowPrepared> prepared;
    QStringList done;
    {
        const StorageHourglass busy;
        // Leaves before intSendVolumes, so a failed preparation changes no volume and leaves both
        // grids as they are.
        if (!prepareStoreRows(sources, numbering, prepared))
            return;
        status = intSendVolumes(sending, done);
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    QVector<StoreRowPrepared> sent;
    // Not every prepared volume need have been sent. If three were prepared and done lacks the
    // second key, prepared rows 0 and 2 go to the store grid. This relies on prepareStoreRows
    // giving one row for each source, in the same order.
    for (qsizetype i = 0; i < prepared.size(); ++i)
        if (done.contains(sending[i]))
            sent << prepared[i];
    appendStoreRows(sent);
    QList<int> gone;
    for (int r : ticked)
        if (done.contains(spdSingles->text(kVolBindKey, r)))
            gone << r;
    spdSingles->removeRowSet(gone);
    LIB_StoreGridCount(spdSingles);
    // Counted from the ticked rows, so volumes dropped as not open are included: 5 ticked, 4 open
    // and 3 sent gives 2 left.
    if (const qsizetype left = ticked.size() - done.size(); left > 0)
        LIB_MsgBox(strVolumesLeftMessage(int(left)));
}
