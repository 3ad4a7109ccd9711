// The subscriber pane: its grids and tool bar, loading the items, showing the current
// subscriber, navigation, locking and handing the lines back.
#include "ordering/frmOrdSubInfo.h"

#include "foundation/WindowHelpers.h"
#include "ordering/OrderColumns.h"
#include "ordering/SubLineEdits.h"
#include "ordering/frmOrdInfo.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QPalette>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Column and row counts of the grids. The caption arrays in subInitGrids() and the row heights in
// subLayOut() are built on these numbers and must change with them.
constexpr int kInfoCols = 4;
constexpr int kInfoRows = 11;
constexpr int kFundCols = 6;
constexpr int kDistCols = 5;
// Layout in twips.
constexpr int kInfoWidth = 2500;
constexpr int kGap = 50;
constexpr int kRowHeaderWidth = 300;

// A default-constructed QPalette is the application's palette, so cells in this colour match the
// buttons around them.
QColor buttonFace()
{
    return QPalette().color(QPalette::Button);
}

// The tool bar's description. Its keys are matched as plain text in onCommand(),
// subRefreshCommands() and subApplyLock(); a key renamed here alone would leave a tool that does
// nothing and is no longer switched on or off.
DockLayout subInfoLayout()
{
    using T = DockTool;
    return DockLayout { "", {},
        { { "tbSubInfo", "订户信息",
            { { "cmdFirst", "第一个订户", {}, T::Button, "First" },
                { "cmdPrevious", "上一个订户", {}, T::Button, "Previous" },
                { "edtDataSet", "订户位置", {}, T::Edit }, { "cmdNext", "下一个订户", {}, T::Button, "Next" },
                { "cmdLast", "最后一个订户", {}, T::Button, "Last" }, { "", "", {}, T::Separator },
                { "cmdSwitch", "详细信息", {}, T::Toggle, "Switch" },
                { "cmdSubAdd", "增加订户", {}, T::Button, "New" },
                { "cmdSubDel", "删除订户", {}, T::Button, "Del" },
                { "cmdSubClear", "清除订户", {}, T::Button, "Remove" } },
            Qt::TopToolBarArea, Qt::ToolButtonTextBesideIcon } },
        "", {}, {}, {} };
}
} // namespace

frmOrdSubInfo::frmOrdSubInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrdSubInfo"));
    setWindowTitle(QStringLiteral("订户信息"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    dsMain = new DockFrame(this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    // Qt::Widget makes the frame an embedded child of this pane instead of a window of its own.
    dsMain->setWindowFlags(Qt::Widget);
    dsMain->applyLayout(subInfoLayout());
    outer->addWidget(dsMain);

    // The list and the editors are two pages of one stack; subShowCurrent() picks the page by
    // m_lngViewMode.
    m_views = new QStackedWidget;
    pbList = new QWidget;
    pbList->setObjectName(QStringLiteral("pbList"));
    pbEdit = new QWidget;
    pbEdit->setObjectName(QStringLiteral("pbEdit"));
    m_views->addWidget(pbList);
    m_views->addWidget(pbEdit);
    spdSubOrdLst = new SpdGrid(pbList);
    spdSubOrdLst->setObjectName(QStringLiteral("spdSubOrdLst"));
    auto *listLayout = new QVBoxLayout(pbList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(spdSubOrdLst);
    spdSubInfo = new SpdGrid(pbEdit);
    spdSubInfo->setObjectName(QStringLiteral("spdSubInfo"));
    spdFundSrc = new SpdGrid(pbEdit);
    spdFundSrc->setObjectName(QStringLiteral("spdFundSrc"));
    spdDistLoca = new SpdGrid(pbEdit);
    spdDistLoca->setObjectName(QStringLiteral("spdDistLoca"));
    // The three editor grids have no layout, so their sizes must follow the page's resize events,
    // which eventFilter() passes to subLayOut().
    pbEdit->installEventFilter(this);

    DockDocument *body = dsMain->addDocument(QStringLiteral("dcSubInfo"), windowTitle(), m_views, false);
    body->setWindowFlags(Qt::FramelessWindowHint);
    dsMain->maximize(body);

    connect(dsMain, &DockFrame::commandClick, this, [this](DockCommand *c) { onCommand(c->key()); });
    connect(spdSubOrdLst, &SpdGrid::clicked, this, &frmOrdSubInfo::onListClicked);
    connect(spdSubOrdLst, &SpdGrid::dblClicked, this, &frmOrdSubInfo::onListDblClicked);
    connect(spdSubInfo, &SpdGrid::comboSelChanged, this, &frmOrdSubInfo::onInfoPicked);
    connect(spdSubInfo, &SpdGrid::buttonClicked, this, [this](int col, int row, bool) {
        if (col == kValueCol && row == kRowChkFlag)
            onChkFlagClicked();
    });
    connect(spdSubInfo, &SpdGrid::editChanged, this, &frmOrdSubInfo::onInfoTextChanged);
    connect(spdFundSrc, &SpdGrid::comboSelChanged, this, &frmOrdSubInfo::onFundPicked);
    connect(spdFundSrc, &SpdGrid::buttonClicked, this,
        [this](int col, int row, bool) { onFundButton(col, row); });
    connect(spdFundSrc, &SpdGrid::editChanged, this, &frmOrdSubInfo::onFundTextChanged);
    connect(spdFundSrc, &SpdGrid::editRefused, this,
        [this](int col, int row, const QString &typed) { subRefuseCopies(spdFundSrc, col, row, typed); });
    connect(spdDistLoca, &SpdGrid::comboSelChanged, this, &frmOrdSubInfo::onDistPicked);
    connect(spdDistLoca, &SpdGrid::buttonClicked, this,
        [this](int col, int row, bool) { onDistButton(col, row); });
    connect(spdDistLoca, &SpdGrid::editChanged, this, &frmOrdSubInfo::onDistTextChanged);
    connect(spdDistLoca, &SpdGrid::editRefused, this,
        [this](int col, int row, const QString &typed) { subRefuseCopies(spdDistLoca, col, row, typed); });

    // The grids must have their columns and cell types before the editors are cleared. The pane
    // then starts locked, with the list on show, until subLoadItems() or SetLocked() opens it.
    subInitGrids();
    (void)blnPrepareNewLine();
    subClearEditors();
    subApplyLock(true);
    m_views->setCurrentWidget(pbList);
    subRefreshCommands();
}

frmOrdSubInfo::~frmOrdSubInfo() = default;

void frmOrdSubInfo::subInitGrids()
{
    SpdGrid *info = spdSubInfo;
    info->setUnit(SpdUnit::Twips);
    info->setMaxCols(kInfoCols);
    info->setMaxRows(kInfoRows);
    info->setRowHidden(0, true);
    info->setColHidden(0, true);
    info->setShowGrid(false);
    info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setEditModePermanent(true);
    // Everything is locked first, and subApplyLock() then opens single value cells. The copies
    // cell is not among them, so it only displays, which its button colour shows.
    info->setLocked(-1, -1, true);
    const struct
    {
        int row;
        const char *caption;
    } captions[] = { { kRowLocation, "订    户" }, { kRowChkFlag, "签    收" }, { kRowCount, "复 本 数" },
        { kRowRegion, "订购区间" }, { kRowRemark, "订户说明" } };
    for (const auto &c : captions) {
        info->setCellType(2, c.row, SpdCellType::Static);
        info->setText(2, c.row, QString::fromUtf8(c.caption));
    }
    info->setCellType(kValueCol, kRowLocation, SpdCellType::List);
    info->setCellType(kValueCol, kRowChkFlag, SpdCellType::Check);
    info->setBackColor(kValueCol, kRowCount, buttonFace());
    // One format object serves four cells or columns, with maxLength changed before each use: 200
    // for the subscriber's remark, 20 for the region, 255 for the fund remark and 60 for the shelf
    // label.
    SpdCellFormat text;
    text.maxLength = 200;
    info->setCellFormat(kValueCol, kRowRemark, text);
    text.maxLength = 20;
    info->setCellFormat(kValueCol, kRowRegion, text);

    SpdGrid *fund = spdFundSrc;
    fund->setUnit(SpdUnit::Twips);
    fund->setMaxCols(kFundCols);
    fund->setMaxRows(0);
    fund->setColHidden(kFundCode, true);
    fund->setEditModePermanent(true);
    fund->setCellType(kFundName, -1, SpdCellType::List);
    fund->setCellType(kFundDel, -1, SpdCellType::Button);
    text.maxLength = 255;
    fund->setCellFormat(kFundRemark, -1, text);
    // the copies cells take any key and refuse what is no whole number from 0 (an empty text
    // too) when the edit ends
    SpdCellFormat copies;
    // A text refused under these limits raises editRefused, which the constructor routes to
    // subRefuseCopies() for both the fund and the distribution grid.
    copies.type = SpdCellType::Number;
    copies.decimals = 0;
    copies.minimum = 0;
    copies.maximum = kMaxCopies;
    copies.keysChecked = false;
    copies.emptyTaken = false;
    fund->setCellFormat(kFundQty, -1, copies);
    // Entry c - 1 heads column c, so the array needs exactly kFundCols entries in column order.
    // The empty caption is the delete button's, and the last one heads the hidden code column.
    const char *fundCaptions[] = { "经费项目", "复本数", "金额", "说明", "", "代码" };
    for (int c = 1; c <= kFundCols; ++c)
        fund->setText(c, 0, QString::fromUtf8(fundCaptions[c - 1]));
    fund->setColWidth(0, kRowHeaderWidth);
    fund->setRowHeadersAutoNumber(true);

    SpdGrid *dist = spdDistLoca;
    dist->setUnit(SpdUnit::Twips);
    dist->setMaxCols(kDistCols);
    dist->setMaxRows(0);
    dist->setColHidden(kDistCode, true);
    dist->setEditModePermanent(true);
    dist->setCellType(kDistName, -1, SpdCellType::List);
    dist->setCellType(kDistDel, -1, SpdCellType::Button);
    text.maxLength = 60;
    dist->setCellFormat(kDistLabel, -1, text);
    dist->setCellFormat(kDistQty, -1, copies);
    const char *distCaptions[] = { "分配地", "分配数", "排架号", "", "代码" };
    for (int c = 1; c <= kDistCols; ++c)
        dist->setText(c, 0, QString::fromUtf8(distCaptions[c - 1]));
    dist->setColWidth(0, kRowHeaderWidth);
    dist->setRowHeadersAutoNumber(true);

    SpdGrid *list = spdSubOrdLst;
    // This is the layout before any field definitions arrive; subSetFieldDefs() later moves the
    // key column behind the fields.
    list->setMaxCols(m_lngListKeyCol);
    list->setMaxRows(0);
    list->setOperationMode(SpdOpMode::Single);
    list->setBackColor(kListPicCol, -1, buttonFace());
    list->setCellType(kListPicCol, -1, SpdCellType::Picture);
    list->setCellAlignment(kListPicCol, -1, Qt::AlignCenter);
    list->setColWidth(kListPicCol, 2);
    list->setColsFrozen(1);
    list->setColHidden(m_lngListKeyCol, true);
    list->setLocked(-1, -1, true);

    for (SpdGrid *g : { spdSubOrdLst, spdSubInfo, spdFundSrc, spdDistLoca })
        g->setSelBackColor(ordSelectionColor());
}

bool frmOrdSubInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pbEdit && event->type() == QEvent::Resize)
        subLayOut();
    // The event is only watched, not consumed, so the page still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Places the editor grids side by side in twips: a fixed detail block, with the rest shared
// between funds and distribution. A page 10000 twips wide gives (10000 - 2500) / 2 - 50 = 3700 for
// the funds and 3750 for the distribution; on a page too narrow the widths stop at 0.
void frmOrdSubInfo::subLayOut()
{
    const int w = pixelsToTwips(pbEdit->width());
    const int h = pixelsToTwips(pbEdit->height());
    const int fundWidth = (w - kInfoWidth) / 2 - kGap;
    const int distWidth = (w - kInfoWidth) / 2;
    spdSubInfo->setGeometry(0, 0, twipsToPixels(kInfoWidth), pbEdit->height());
    spdFundSrc->setGeometry(
        twipsToPixels(kInfoWidth + kGap), 0, twipsToPixels(qMax(0, fundWidth)), pbEdit->height());
    spdDistLoca->setGeometry(twipsToPixels(kInfoWidth + kGap + fundWidth + kGap), 0,
        twipsToPixels(qMax(0, distWidth)), pbEdit->height());

    SpdGrid *info = spdSubInfo;
    const SpdRedrawGuard off(*info);
    info->setColWidth(1, 100);
    info->setColWidth(2, 800);
    info->setColWidth(3, qMax(0, kInfoWidth - 1030));
    info->setColWidth(4, 100);
    // Even rows hold the fields at 255 twips, the first and last rows are 75 high, and the four
    // odd rows between share what is left. 1425 is 5 * 255 + 2 * 75. At a height of 3225 each
    // spacer is 1800 / 4 - 45 = 405; from 1605 downwards it is 0.
    const int spacer = qMax(0, int(std::nearbyint(double(h) - 1425)) / 4 - 45);
    for (int r = 1; r <= kInfoRows; ++r)
        info->setRowHeightIn(r, r == 1 || r == kInfoRows ? 75 : r % 2 == 0 ? 255 : spacer);

    // The name column takes what the other columns leave: 3750 - 3350 = 400. When nothing is left
    // it falls back to 3000 and the grid becomes wider than its view.
    const int distName = pixelsToTwips(spdDistLoca->width()) - 3350;
    spdDistLoca->setColWidth(kDistName, distName > 0 ? distName : 3000);
    spdDistLoca->setColWidth(kDistQty, 1100);
    spdDistLoca->setColWidth(kDistLabel, 1200);
    spdDistLoca->setColWidth(kDistDel, 400);
}

// Handles a tool by its key. m_iCurSub is a position from 1 among the lines in use, with 0 for
// none. The four moves change it and then fall through to the redisplay at the end; the other
// tools return at once after calling their own method.
void frmOrdSubInfo::onCommand(const QString &key)
{
    const int count = lngInUseCount();
    if (key == u"cmdFirst")
        m_iCurSub = count > 0 ? 1 : 0;
    else if (key == u"cmdPrevious" && m_iCurSub > 1)
        --m_iCurSub;
    else if (key == u"cmdNext" && m_iCurSub < count)
        ++m_iCurSub;
    else if (key == u"cmdLast")
        m_iCurSub = count;
    else if (key == u"cmdSwitch") {
        subSwitchView();
        return;
    } else if (key == u"cmdSubAdd") {
        subAddSubLine();
        return;
    } else if (key == u"cmdSubDel") {
        subDeleteSubLine();
        return;
    } else if (key == u"cmdSubClear") {
        subClearSubLines();
        return;
    } else {
        // Besides unknown keys, Previous on the first subscriber and Next on the last end up here,
        // since their conditions failed above. Nothing is redrawn then.
        return;
    }
    subShowCurrentLoading();
    subRefreshCommands();
}

// Each tool is changed only when its state moves, and the pane's drawing is left on, so that
// only the tools that changed are drawn again.
void frmOrdSubInfo::subRefreshCommands()
{
    const int count = lngInUseCount();
    const struct
    {
        const char *key;
        bool enabled;
    } states[] = { { "cmdFirst", count > 0 && m_iCurSub > 1 }, { "cmdPrevious", count > 0 && m_iCurSub > 1 },
        { "cmdNext", count > 0 && m_iCurSub < count }, { "cmdLast", count > 0 && m_iCurSub < count },
        { "cmdSwitch", true }, { "cmdSubAdd", !m_blnLocked }, { "cmdSubDel", count > 0 && !m_blnLocked },
        { "cmdSubClear", count > 0 && !m_blnLocked }, { "edtDataSet", count > 0 } };
    for (const auto &s : states)
        if (DockCommand *c = dsMain->command(QString::fromLatin1(s.key)))
            c->setEnabled(s.enabled);
    // The toggle is set from the view mode, so it stays right however the view was changed.
    if (DockCommand *c = dsMain->command(QStringLiteral("cmdSwitch")))
        c->setCheckedValue(m_lngViewMode == kViewEdit ? 1 : 0);
    if (DockCommand *c = dsMain->command(QStringLiteral("edtDataSet"))) {
        // The second of five subscribers reads "2/5"; with no subscriber the field is empty.
        const QString position = count > 0 ? QStringLiteral("%1/%2").arg(m_iCurSub).arg(count) : QString();
        if (c->toolText() != position)
            c->setToolText(position);
    }
}

// --- what the document calls -------------------------------------------------------------

void frmOrdSubInfo::SetOrdInfoForm(frmOrdInfo *info)
{
    // The former form is cut off first, so that prices come from one form only. Passing null just
    // detaches the pane.
    if (m_frmInfo)
        disconnect(m_frmInfo, nullptr, this, nullptr);
    m_frmInfo = info;
    if (info)
        connect(info, &frmOrdInfo::PriceChanged, this, &frmOrdSubInfo::m_frmInfo_PriceChanged);
}

void frmOrdSubInfo::SetLocked(bool locked)
{
    m_blnLocked = locked;
    subApplyLock(locked);
}

// Empties the pane when no items are shown. m_blnLocked stays as it was, so the next
// subLoadItems() can still open the editors. The lock comes last because subRefreshCommands() goes
// by m_blnLocked and may have enabled the add tool.
void frmOrdSubInfo::DataReset()
{
    m_udtSubLines.clear();
    m_udtItems.clear();
    m_iCurSub = 0;
    subRefreshCommands();
    subClearEditors();
    subApplyLock(true);
}

void frmOrdSubInfo::subSetFieldDefs(const RecArray<FieldDef> &fields)
{
    // An empty definition list is ignored and the former definitions stay in force.
    if (fields.upperBound() < 1)
        return;
    m_udtFields.clear();
    // Copies only the SubInfo definitions in use into a list without gaps; the list view's columns
    // are numbered by its indexes.
    for (int i = 1; i <= fields.upperBound(); ++i)
        if (fields[i].InUse && fields[i].Group == QLatin1String("SubInfo")) {
            m_udtFields.grow();
            m_udtFields[m_udtFields.upperBound()] = fields[i];
        }
    (void)blnPrepareNewLine();

    // Joins a field's value texts with tabs, the form in which they are handed to setListItems().
    // The order of the values becomes the order of the choices.
    const auto valueTexts = [this](const char *key) {
        const FieldDef f = udtGetFieldDef(m_udtFields, QString::fromLatin1(key));
        QStringList texts;
        for (int v = 1; v <= f.Values.upperBound(); ++v)
            texts << f.Values[v].Text;
        return texts.join(u'\t');
    };
    spdSubInfo->setListItems(kValueCol, kRowLocation, valueTexts("Location"));
    // No fund names are filled in here, since they depend on the subscriber's location;
    // subShowDetail() loads them for each line it shows.
    spdFundSrc->setCellType(kFundName, -1, SpdCellType::List);
    spdFundSrc->setColHidden(kFundCode, true);
    spdDistLoca->setCellType(kDistName, -1, SpdCellType::List);
    spdDistLoca->setListItems(kDistName, -1, valueTexts("DistLoca"));
    spdDistLoca->setColHidden(kDistCode, true);

    SpdGrid *list = spdSubOrdLst;
    const SpdRedrawGuard off(*list);
    // Column 1 stays ahead of the fields, field i goes to column i + 1 and the hidden key follows
    // the last field. With six fields these are columns 2 to 7 and the key is column 8.
    m_lngListKeyCol = m_udtFields.upperBound() + 2;
    list->setMaxCols(m_lngListKeyCol);
    for (int i = 1; i <= m_udtFields.upperBound(); ++i)
        ordSetUpFieldColumn(list, i + 1, m_udtFields[i]);
    list->setText(m_lngListKeyCol, 0, QStringLiteral("Key"));
    list->setColHidden(m_lngListKeyCol, true);
    list->setLocked(-1, -1, true);
}

void frmOrdSubInfo::subTakeLocationChoices(const RecArray<FieldDef> &fields)
{
    subSetFieldDefs(fields);
    // New definitions replace the choice lists, so the current subscriber is written into the
    // cells again; the loaded items and lines are untouched.
    subShowCurrentLoading();
}

// Takes over a new selection of items. The items are copied into m_udtItems, edits are made on the
// copies, and subCopySubLinesTo() or CopySubLines() hands the lines back. The editors are cleared
// first, which also empties the list, so subRebuildList() has to come after it.
void frmOrdSubInfo::subLoadItems(const RecArray<OrdItem> &items)
{
    subClearEditors();
    m_udtSubLines.clear();
    m_udtItems = items;
    m_lngItemCount = lngCountRecF(items);
    if (m_lngItemCount == 0) {
        m_iCurSub = 0;
        subRefreshCommands(); // no position left from the items shown before
        subApplyLock(true);
        return;
    }
    m_udtItem = udtGetFirstRecF(items);
    // The region is the year part of the batch: "202400" gives "2024".
    m_strRegion = udtGetValueItem(m_udtItem.Props, QStringLiteral("OrdYear")).Text.left(4);
    // Only a single item's lines are taken as the working set here; with several items this step
    // leaves m_udtSubLines empty.
    if (m_lngItemCount == 1)
        m_udtSubLines = m_udtItem.SubLines;
    subRebuildList();
    // The editors are locked or opened once, as the item leaves them, and the tools are left
    // to subRefreshCommands below: a tool switched off and on again would lay out and draw
    // the pane's tool bar at every move.
    if (lngInUseCount() > 0) {
        m_iCurSub = 1;
        if (!m_blnLocked)
            subApplyLock(false, false);
    } else {
        subApplyLock(true, false);
        m_iCurSub = 0;
    }
    m_iDistSel.clear();
    m_iFundSel.clear();
    // Comes after the locking above, because subShowDetail() may lock the location cell again for
    // the line it shows.
    subShowCurrentLoading();
    subRefreshCommands();
}

// Matches by index and does not compare keys, so items must be in the order in which
// subLoadItems() received them. Entries beyond the shorter list are left alone.
void frmOrdSubInfo::subCopySubLinesTo(RecArray<OrdItem> &items) const
{
    for (int i = 1; i <= items.upperBound() && i <= m_udtItems.upperBound(); ++i)
        if (items[i].InUse)
            items[i].SubLines = m_udtItems[i].SubLines;
}

// Matches by key instead, so the order and number of items may differ. An item the pane does not
// hold keeps the lines it came with.
void frmOrdSubInfo::CopySubLines(RecArray<OrdItem> &items) const
{
    for (int i = 1; i <= items.upperBound(); ++i) {
        if (!items[i].InUse)
            continue;
        const int held = lngFindRecF(m_udtItems, items[i].Key);
        if (held > 0)
            items[i].SubLines = m_udtItems[held].SubLines;
    }
}

void frmOrdSubInfo::m_frmInfo_PriceChanged(double price)
{
    // The price is kept only while there is no line slot, otherwise -1 is stored. The test goes by
    // slots, so a line no longer in use counts as well.
    m_dblPrice = m_udtSubLines.upperBound() > 0 ? -1 : price;
    subApplyPrice(m_udtSubLines, price);
    // The held items have their own copies of the lines, so they need the price too; otherwise the
    // lines handed back would carry the old one.
    for (int i = 1; i <= m_udtItems.upperBound(); ++i)
        if (m_udtItems[i].InUse)
            subApplyPrice(m_udtItems[i].SubLines, price);
    subShowCurrentLoading();
    // Sent last, so that a listener fetching the lines finds the new price in them.
    emit Changed();
}

// --- showing -----------------------------------------------------------------------------

int frmOrdSubInfo::lngInUseCount() const
{
    return lngCountRecB(m_udtSubLines);
}

// Turns the current position into an index of m_udtSubLines, skipping slots no longer in use. With
// slots 1 and 3 in use, position 2 is slot 3. The position is raised only for a slot in use, so
// m_iCurSub 0 matches none and gives 0.
int frmOrdSubInfo::lngCurSlot() const
{
    int position = 0;
    for (int s = 1; s <= m_udtSubLines.upperBound(); ++s)
        if (m_udtSubLines[s].InUse && ++position == m_iCurSub)
            return s;
    return 0;
}

// The reverse of lngCurSlot(): slot 3 gives position 2 when slot 2 is out of use. For a slot out
// of use it gives the number of used slots before it.
int frmOrdSubInfo::lngPositionOfSlot(int slot) const
{
    int position = 0;
    for (int s = 1; s <= slot && s <= m_udtSubLines.upperBound(); ++s)
        position += m_udtSubLines[s].InUse ? 1 : 0;
    return position;
}

void frmOrdSubInfo::subClearEditors()
{
    for (int row : { kRowLocation, kRowCount, kRowRegion, kRowRemark })
        spdSubInfo->setText(kValueCol, row, QString());
    spdSubInfo->setListIndex(kValueCol, kRowLocation, -1);
    m_iFundSel.clear();
    m_iDistSel.clear();
    // Going down to no rows first drops the old contents; the next call then asks for a single row
    // to start with.
    spdFundSrc->setMaxRows(0);
    subSetFundRows(1);
    spdDistLoca->setMaxRows(0);
    subSetDistRows(1);
    // The list is emptied as well, so a caller that wants to keep showing it has to rebuild it
    // afterwards.
    spdSubOrdLst->setMaxRows(0);
}

void frmOrdSubInfo::subApplyLock(bool locked, bool tools)
{
    spdSubInfo->setLocked(kValueCol, kRowLocation, locked);
    spdSubInfo->setLocked(kValueCol, kRowChkFlag, locked);
    spdSubInfo->setLockedBlock(kValueCol, kRowRegion, kInfoCols, kRowRegion, locked);
    spdSubInfo->setLockedBlock(kValueCol, kRowRemark, kInfoCols, kRowRemark, locked);
    spdFundSrc->setEnabled(!locked);
    // Distribution is open only to a subscriber whose check-in box is ticked. The box is read from
    // the cell, so the result depends on which line is shown at the time.
    spdDistLoca->setEnabled(!locked && spdSubInfo->value(kValueCol, kRowChkFlag).toInt() == 1);
    // With tools false the caller must run subRefreshCommands() itself, or the three tools keep
    // their former state.
    if (!tools)
        return;
    for (const char *key : { "cmdSubAdd", "cmdSubDel", "cmdSubClear" })
        if (DockCommand *c = dsMain->command(QString::fromLatin1(key)))
            c->setEnabled(!locked);
}

void frmOrdSubInfo::subShowCurrentLoading()
{
    // The former value is put back, not simply false, so a call nested in a longer loading does
    // not end that loading's flag early.
    const bool was = m_blnLoading;
    m_blnLoading = true;
    subShowCurrent();
    m_blnLoading = was;
}

void frmOrdSubInfo::subShowCurrent()
{
    // In list view only the selected row changes and the editors are not filled. They still show
    // an earlier line until this runs again in edit view.
    if (m_lngViewMode == kViewList) {
        m_views->setCurrentWidget(pbList);
        const int row = lngSubscriberRow(m_iCurSub);
        // The former selection is dropped first, so that one row at most is marked; position 0
        // should leave none.
        if (spdSubOrdLst->maxRows() > 0)
            spdSubOrdLst->selectAllRows(false);
        if (row > 0)
            spdSubOrdLst->setRowSelected(row, true);
        return;
    }
    m_views->setCurrentWidget(pbEdit);
    const int slot = lngCurSlot();
    if (slot == 0) {
        subClearEditors();
        return;
    }
    // The detail goes first, because it loads the fund choices for the line's location, and the
    // fund lines are written into those cells.
    subShowDetail(m_udtSubLines[slot]);
    subShowFundLines(m_udtSubLines[slot]);
    subShowDistLines(m_udtSubLines[slot]);
}

void frmOrdSubInfo::subShowDetail(const SubOrdLine &line)
{
    SpdGrid *info = spdSubInfo;
    const SpdRedrawGuard off(*info);
    const ValueItem location = udtGetValueItem(line.Props, QStringLiteral("Location"));
    info->setText(kValueCol, kRowLocation, location.Text);
    // A location can be chosen only while the line has none. Once it has a value the cell is
    // locked and grey even when the document is open for editing.
    const bool open = location.Value.isEmpty();
    info->setLocked(kValueCol, kRowLocation, !open || m_blnLocked);
    info->setBackColor(kValueCol, kRowLocation, open ? QColor(Qt::white) : buttonFace());
    subLoadFundSources(location.Value);
    const bool checkIn = udtGetValueItem(line.Props, QStringLiteral("ChkFlag")).Value == u"1";
    info->setValue(kValueCol, kRowChkFlag, checkIn ? 1 : 0);
    // The handler is called directly after the box is set from the record, so that what hangs on
    // the tick follows the line now shown and not the one before.
    onChkFlagClicked();
    info->setText(kValueCol, kRowCount, udtGetValueItem(line.Props, QStringLiteral("Count")).Text);
    info->setText(kValueCol, kRowRegion, udtGetValueItem(line.Props, QStringLiteral("Region")).Text);
    info->setText(kValueCol, kRowRemark, udtGetValueItem(line.Props, QStringLiteral("OrdRemark")).Text);
}
