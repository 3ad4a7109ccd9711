/*
 * Writes one department order sheet for each selected place, from a subscription catalogue or from
 * an order batch. Choosing a publisher loads its batches into the box beside it, and index 0 means
 * the catalogue pair and index 1 the order pair throughout. An export first gathers the choices
 * into one query value, checks that it is complete, and then builds and writes the sheets place by
 * place. A failing step leaves its reason in the shared error state, and the export handler stops
 * the loop and shows it.
 */
#include "department/frmCataDepartOut.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "platform/FlexGrid.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace {

template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// The error number recorded together with the reason when a workbook cannot be written.
constexpr long kFileAccessError = 75;

// Shows the wait cursor for as long as the object lives, so that each early return restores it.
// Copying is forbidden because a copy would restore the cursor a second time without having set
// it.
class Hourglass
{
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

} // namespace

frmCataDepartOut::frmCataDepartOut(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCataDepartOut"));
    setWindowTitle(QStringLiteral("院系征订数据导出"));

    fraBatch = named(new QGroupBox(QStringLiteral("批次选择"), this), QStringLiteral("fraBatch"));
    auto *batch = new QGridLayout(fraBatch);
    const char *labels[] = { "征订发行商：", "征订年度批次：", "订购发行商：", "订购年度批次：" };
    // Row i of the grid uses labels 2i and 2i+1: the catalogue row takes 0 and 1, the order row 2
    // and 3.
    for (int i = 0; i < 2; ++i) {
        lblTitle[2 * i]
            = named(new QLabel(QString::fromUtf8(labels[2 * i])), QStringLiteral("lblTitle_%1").arg(2 * i));
        lblTitle[2 * i + 1] = named(
            new QLabel(QString::fromUtf8(labels[2 * i + 1])), QStringLiteral("lblTitle_%1").arg(2 * i + 1));
        cmbPubl[i] = named(new QComboBox, QStringLiteral("cmbPubl_%1").arg(i));
        cmbYear[i] = named(new QComboBox, QStringLiteral("cmbYear_%1").arg(i));
        batch->addWidget(lblTitle[2 * i], i, 0);
        batch->addWidget(cmbPubl[i], i, 1);
        batch->addWidget(lblTitle[2 * i + 1], i, 2);
        batch->addWidget(cmbYear[i], i, 3);
    }

    fraSource = named(new QGroupBox(QStringLiteral("数据来源"), this), QStringLiteral("fraSource"));
    fraType = named(new QGroupBox(QStringLiteral("订购方式"), this), QStringLiteral("fraType"));
    // The groups give the buttons the ids 0 and 1; the source id is what onSourceClicked receives.
    auto *sources = new QButtonGroup(this);
    auto *types = new QButtonGroup(this);
    auto *sourceBox = new QHBoxLayout(fraSource);
    auto *typeBox = new QHBoxLayout(fraType);
    const char *sourceTexts[] = { "征订目录", "订购目录" };
    const char *typeTexts[] = { "订户", "分配地" };
    for (int i = 0; i < 2; ++i) {
        optSource[i] = named(
            new QRadioButton(QString::fromUtf8(sourceTexts[i])), QStringLiteral("optSource_%1").arg(i));
        optType[i]
            = named(new QRadioButton(QString::fromUtf8(typeTexts[i])), QStringLiteral("optType_%1").arg(i));
        sources->addButton(optSource[i], i);
        types->addButton(optType[i], i);
        sourceBox->addWidget(optSource[i]);
        typeBox->addWidget(optType[i]);
    }

    fraPlaces = named(new QGroupBox(QStringLiteral("分配地选择"), this), QStringLiteral("fraPlaces"));
    lstSubscriber = named(new QListWidget, QStringLiteral("lstSubscriber"));
    lstSubscriber->setSelectionMode(QAbstractItemView::MultiSelection);
    (new QVBoxLayout(fraPlaces))->addWidget(lstSubscriber);

    cmdExport = named(new QPushButton(QStringLiteral("导出(&O)"), this), QStringLiteral("cmdExport"));
    cmdCancel = named(new QPushButton(QStringLiteral("退出(&E)"), this), QStringLiteral("cmdCancel"));
    flxAsord = named(new FlexGrid(this), QStringLiteral("flxAsord"));
    flxAsord->setVisible(false);
    // One column for each sheet caption and a single row for the captions themselves; the rows of
    // a place are added below it during the export.
    flxAsord->setCols(LIB_DeptSheetCaptions().size());
    flxAsord->setRows(1);
    flxAsord->setFixedCols(0);
    for (int c = 0; c < LIB_DeptSheetCaptions().size(); ++c)
        flxAsord->setTextMatrix(0, c, LIB_DeptSheetCaptions()[c]);

    auto *options = new QHBoxLayout;
    options->addWidget(fraSource);
    options->addWidget(fraType);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraBatch);
    layout->addLayout(options);
    layout->addWidget(fraPlaces, 1);
    layout->addLayout(buttons);
    resize(620, 460);

    // Connected before subFillPublisher runs below, since its choice of the first publisher is
    // what fills the batch boxes.
    for (int i = 0; i < 2; ++i)
        connect(cmbPubl[i], &QComboBox::currentIndexChanged, this, [this, i] { onPublChosen(i); });
    connect(sources, &QButtonGroup::idClicked, this, [this](int id) { onSourceClicked(id); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { onExport(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    LIB_CenterForm(this, 0);
    // Checking a button from code does not send idClicked, so onSourceClicked is not run here. The
    // boxes all start enabled, which is already the state that belongs to source 0.
    optSource[0]->setChecked(true);
    optType[1]->setChecked(true);
    subFillPublisher();
    subFillLocaList();
}

// Fills both publisher boxes from the one shared table. They hold names without codes, so the code
// is looked up from the text whenever it is needed.
void frmCataDepartOut::subFillPublisher()
{
    g_intRet = intLoadPublisher(QStringLiteral("-1"));
    if (g_intRet < 0) {
        LIB_ShowError();
        return;
    }
    for (QComboBox *box : cmbPubl) {
        {
            // Blocks the signals during the filling and ends at index -1, so that choosing index 0
            // afterwards counts as a change and loads the batches exactly once for this box.
            const QSignalBlocker quiet(box);
            box->clear();
            for (int i = 0; i < g_varPublisher.rowCount; ++i)
                box->addItem(g_varPublisher.text(1, i));
            box->setCurrentIndex(-1);
        }
        if (box->count() > 0)
            box->setCurrentIndex(0);
    }
}

// Refilling makes new items, so an earlier selection is lost. Each item keeps its location code as
// data, because the export needs code and name.
void frmCataDepartOut::subFillLocaList()
{
    (void)subLoadLocaList(4);
    lstSubscriber->clear();
    for (int i = 0; i < g_varLocations.rowCount; ++i) {
        auto *item = new QListWidgetItem(g_varLocations.text(1, i), lstSubscriber);
        item->setData(kCodeRole, g_varLocations.text(0, i));
    }
}

// The index picks the pair of boxes and also tells intLoadDeptBatches which kind of batch to list.
// The batch box is cleared after a successful load.
void frmCataDepartOut::onPublChosen(int index)
{
    const QString text = cmbPubl[index]->currentText().trimmed();
    if (!text.isEmpty()) {
        QStringList batches;
        if (intLoadDeptBatches(index, strGetPublCode(text), LIB_GetEnv(7).toString(), batches) != 0)
            return;
        cmbYear[index]->clear();
        cmbYear[index]->addItems(batches);
    }
    if (cmbYear[index]->count() > 0)
        cmbYear[index]->setCurrentIndex(0);
}

// The order batch is needed with either source, because the copies of a place come from it; the
// catalogue pair matters for source 0 alone.
void frmCataDepartOut::onSourceClicked(int index)
{
    cmbPubl[0]->setEnabled(index == 0);
    cmbYear[0]->setEnabled(index == 0);
    cmbPubl[1]->setEnabled(true);
    cmbYear[1]->setEnabled(true);
}

DeptSheetQuery frmCataDepartOut::queryValues() const
{
    DeptSheetQuery q;
    q.source = optSource[1]->isChecked() ? DeptSource::OrderBatch : DeptSource::Catalogue;
    q.kind = optType[0]->isChecked() ? DeptPlaceKind::Subscriber : DeptPlaceKind::Distribution;
    // An empty box gives an empty code without a lookup, which lets onExport recognise the missing
    // choice.
    const auto code = [](const QComboBox *box) {
        const QString t = box->currentText().trimmed();
        return t.isEmpty() ? QString() : strGetPublCode(t);
    };
    q.cataPubl = code(cmbPubl[0]);
    q.cataYear = cmbYear[0]->currentText().trimmed();
    q.ordPubl = code(cmbPubl[1]);
    q.ordYear = cmbYear[1]->currentText().trimmed();
    return q;
}

void frmCataDepartOut::onExport()
{
    const DeptSheetQuery q = queryValues();
    // The order publisher and batch are required in both cases, the catalogue pair just when the
    // catalogue is the source.
    const bool complete = !q.ordPubl.isEmpty() && !q.ordYear.isEmpty()
        && (q.source == DeptSource::OrderBatch || (!q.cataPubl.isEmpty() && !q.cataYear.isEmpty()));
    if (!complete) {
        LIB_MsgBox(QStringLiteral("E请选择完整的信息来源！"));
        return;
    }
    if (lstSubscriber->selectedItems().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E至少选择一个订户导出"));
        return;
    }
    // Held in an optional so that the wait cursor can be ended before a message box opens, not
    // merely when the function returns.
    std::optional<Hourglass> busy(std::in_place);
    // Loaded once and shared by all places of this export. With an order batch as source it stays
    // empty.
    DbResult entries;
    if (q.source == DeptSource::Catalogue && intLoadDeptEntries(q.cataPubl, q.cataYear, entries) != 0) {
        busy.reset();
        LIB_ShowError();
        return;
    }
    // places go in list order, whatever order they were selected in
    for (int i = 0; i < lstSubscriber->count(); ++i) {
        const QListWidgetItem *item = lstSubscriber->item(i);
        if (!item->isSelected())
            continue;
        // The first failure ends the export. Workbooks already written for earlier places are not
        // removed.
        if (!exportPlace(q, entries, item->text(), item->data(kCodeRole).toString())) {
            busy.reset();
            LIB_ShowError();
            return;
        }
    }
    busy.reset();
    LIB_MsgBox(
        QStringLiteral("I文件保存在 ") + LIB_GetEnv(16).toString() + QStringLiteral(" 导出到Excel完成！"));
}

// Builds the rows of one place, mirrors them in the hidden grid and writes the workbook. A place
// without rows still gets its file. On failure the reason is left in the error state for onExport
// to show.
bool frmCataDepartOut::exportPlace(
    const DeptSheetQuery &q, const DbResult &entries, const QString &name, const QString &code)
{
    QList<QStringList> rows;
    if (intDeptSheetRows(q, entries, code, rows) != 0)
        return false;
    // Row 0 keeps the captions, so 3 titles need 4 grid rows and title r goes to row r + 1.
    // Setting the count anew also drops surplus rows of a longer sheet before.
    flxAsord->setRows(1 + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            flxAsord->setTextMatrix(r + 1, c, rows[r][c]);
    // The name is formed from the order publisher and batch, also when the titles come from a
    // catalogue, together with the name and code of the place.
    const QString path
        = QDir(LIB_GetEnv(16).toString())
              .filePath(strDeptSheetFileName(cmbPubl[1]->currentText(), q.ordYear, name, code));
    // An empty text means success; otherwise it is the reason. The workbook is written from the
    // rows themselves, not from the grid.
    const QString failed = strWriteDeptSheet(path, rows);
    if (!failed.isEmpty()) {
        LIB_SetRunError(kFileAccessError, failed);
        return false;
    }
    return true;
}

// Registers a maker, so a window is built when the main window asks for one and not at
// registration.
void LIB_RegisterDepartOutWindow()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmCataDepartOut"), [] { return new frmCataDepartOut; });
}
