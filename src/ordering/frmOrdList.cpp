#include "ordering/frmOrdList.h"

#include "catalog/frmCataList.h"
#include "foundation/CodeTables.h"
#include "foundation/WindowHelpers.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/OrdGridFind.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/DockFrame.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"

#include <QLayout>
#include <QMenu>
#include <QStackedWidget>

namespace {
// The result's first column, new_ord_flag, fills `NewPic`, the table's second entry.
constexpr int kFirstDataCol = 3;
const QColor kSelection(127, 159, 255);
const QColor kRowRed(255, 0, 0);
const QColor kRowBlack(0, 0, 0);
constexpr auto kGroupViewCategory = "GroupView";
constexpr auto kGroupViewMenu = "pmGroupView";

// The pop-up of the document: the group-by commands are added when the kind is set.
DockLayout ordListLayout()
{
    DockLayout l;
    l.popupMenus = {
        { .key = "pmRight",
            .entries = { { .key = "cmdEdit", .caption = "MARC模式" },
                { .key = "cmdCopy", .caption = "复制当前单元文本" }, { .key = "cmdFind", .caption = "查找文本" },
                { .key = "cmdEmailSend", .caption = "发送邮件订单" },
                { .key = "cmdDel", .caption = "删除订购明细" }, { .key = "cmdPrint", .caption = "打印订单" },
                { .key = "cmdMove", .caption = "移至订购目录" },
                { .key = "cmdListShow", .caption = "列表显示", .kind = DockTool::Toggle } } },
        { .key = kGroupViewMenu, .caption = "分组显示" },
    };
    return l;
}
} // namespace

QColor ordColumnColor(qint32 value)
{
    const quint32 v = quint32(value);
    if (v & 0x80000000u) {
        switch (v & 0xFFu) {
        case 15:
            return QPalette().color(QPalette::Button);
        case 24:
            return QPalette().color(QPalette::ToolTipBase);
        default:
            return QPalette().color(QPalette::Base);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

frmOrdList::frmOrdList(QWidget *parent)
    : OrdGridDocument(kFirstDataCol, parent)
{
    setObjectName(QStringLiteral("frmOrdList"));
    setWindowTitle(QStringLiteral("订购明细"));
    // The grid moves into the document's own frame, beside the worksheet.
    layout()->removeWidget(spdBookInfo);
    dsMain = new DockFrame(this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    dsMain->setWindowFlags(Qt::Widget);
    dsMain->applyLayout(ordListLayout());
    layout()->addWidget(dsMain);

    m_views = new QStackedWidget;
    m_views->addWidget(spdBookInfo);
    vsfBM = new MarcWorksheet(WorksheetHost::OrdList);
    vsfBM->setObjectName(QStringLiteral("vsfBM"));
    m_views->addWidget(vsfBM);
    DockDocument *body = dsMain->addDocument(QStringLiteral("dcOrdList"), windowTitle(), m_views, false);
    body->setWindowFlags(Qt::FramelessWindowHint);
    dsMain->maximize(body);

    vsfBM->m_charTyped = [this] { subMarkTypedItem(); };
    connect(dsMain, &DockFrame::commandClick, this,
        [this](DockCommand *c) { onCommandClick(c->key(), c->group()); });
    if (DockCommand *copy = dsMain->command(QStringLiteral("cmdCopy")))
        copy->setToolTip(QStringLiteral("复制当前文本"));
    if (QMenu *right = dsMain->menu(QStringLiteral("pmRight")))
        if (QMenu *groups = dsMain->menu(QString::fromLatin1(kGroupViewMenu)))
            right->addMenu(groups);
    // the commands whose workspace operation is still to come
    for (const char *key : { "cmdFind" })
        if (DockCommand *c = dsMain->command(QString::fromLatin1(key))) {
            c->setEnabled(false);
            c->setToolTip(kFeatureNotBuilt);
        }

    // the once-only set-up
    subInitDocument();
    LIB_OnLocationsReloaded(this, [this] { subTakeLocationList(); });
    subConnectGridEvents();
    subClearGrid();
    subFormatGroupColumn();
    vsfBM->subInitMarcGrid();
    subShowView(showStatus());
    subArrangePanes();
    LIB_SetFont(vsfBM);
    spdBookInfo->setSelBackColor(kSelection);
}

void frmOrdList::showEvent(QShowEvent *e)
{
    OrdGridDocument::showEvent(e);
    if (m_blnShownOnce)
        return;
    m_blnShownOnce = true;
    subArrangePanes();
}

void frmOrdList::subInitDocument()
{
    m_frmInfo = new frmOrdInfo;
    m_frmSubInfo = new frmOrdSubInfo;
    dsMain->addPane(QStringLiteral("dwOrderInfo"), QStringLiteral("订购信息"), m_frmInfo);
    dsMain->addPane(QStringLiteral("dwOrderSubInfo"), QStringLiteral("订户信息"), m_frmSubInfo);
    m_frmInfo->SetDataForm(this);
    m_frmSubInfo->SetOrdInfoForm(m_frmInfo);
    connect(m_frmInfo, &frmOrdInfo::Changed, this, [this] { m_frmInfo_Changed(); });
    m_udtFields.clear();
    m_udtCurItems.clear();
    m_udtOrdItems.clear();
    m_udtGroups.clear();
    m_lngItemCount = 0;
    DataFormBase::setFrameStyle(FrameLevel);
}

void frmOrdList::subClearGrid()
{
    const bool was = spdBookInfo->redraw();
    spdBookInfo->setRedraw(false);
    spdBookInfo->setMaxCols(1);
    spdBookInfo->setMaxRows(0);
    spdBookInfo->setRedraw(was);
}

void frmOrdList::subFormatGroupColumn()
{
    spdBookInfo->setColWidth(kColGroup, 2);
    spdBookInfo->setBackColor(kColGroup, -1, ordColumnColor(qint32(0x8000000F)));
    spdBookInfo->setCellType(kColGroup, -1, SpdCellType::Picture);
    spdBookInfo->setColHidden(kColGroup, !GroupMode());
}

void frmOrdList::setFormType(qint32 value)
{
    DataFormBase::setFormType(value);
    RecArray<FieldDef> fields;
    subInitKindColumns(fields, value);
    if (value >= 5 && value <= 7) {
        DataFormBase::setFrameStyle(FrameNone);
        subArrangePanes();
    }
    subClearGrid();
    subFormatGroupColumn();
    subInitGridCols(fields);
}

void frmOrdList::setFrameStyle(qint32 value)
{
    DataFormBase::setFrameStyle(value);
    subArrangePanes();
}

void frmOrdList::setShowStatus(qint32 value)
{
    subKeepMarcEdits();
    DataFormBase::setShowStatus(value);
    subShowView(value);
    subSelectItem(CurIndex());
}

void frmOrdList::setLocked(bool value)
{
    DataFormBase::setLocked(value);
    // unlocking leaves a catalogued or reviewed record read-only
    vsfBM->m_MarcMode = intMarcEditMode();
    m_frmInfo->LockInfo(value);
    m_frmSubInfo->SetLocked(value);
    vsfBM->m_blnLocked = value;
}

void frmOrdList::subShowView(int view)
{
    if (view == 0)
        m_views->setCurrentWidget(spdBookInfo);
    else if (view == 1)
        m_views->setCurrentWidget(vsfBM);
}

void frmOrdList::subBuildGroupMenu()
{
    if (m_udtFields.upperBound() < 1)
        return;
    dsMain->removeCommands(QString::fromLatin1(kGroupViewCategory));
    for (int i = 1; i <= m_udtFields.upperBound(); ++i) {
        const FieldDef &f = m_udtFields[i];
        if (f.InUse && f.Groupable)
            dsMain->addCommand(f.Key, f.Caption, QString(), QString::fromLatin1(kGroupViewCategory),
                DockTool::Button, QString::fromLatin1(kGroupViewMenu));
    }
}

void frmOrdList::onCommandClick(const QString &key, const QString &group)
{
    if (group == QLatin1String(kGroupViewCategory)) {
        setGroupByKey(key);
        if (onGroupBy)
            onGroupBy(key);
        return;
    }
    if (key == QLatin1String("cmdCopy")) {
        subCopyCellText();
        return;
    }
    if (onCommand)
        onCommand(key);
}

bool frmOrdList::blnInitNewItem(OrdItem &item) const
{
    item = OrdItem();
    for (int i = 1; i <= m_udtFields.upperBound(); ++i) {
        const FieldDef &f = m_udtFields[i];
        if (f.InUse && (f.Group == QLatin1String("Base") || f.Group == QLatin1String("Info")))
            udtAddValueItem(item.Props, QString(), QString(), QString(), f.Key);
    }
    udtSetValueItem(item.Props, PublName(), PublCode(), QString(), QStringLiteral("Pub"));
    udtSetValueItem(item.Props, OrdYear(), OrdYear(), QString(), QStringLiteral("OrdYear"));
    for (const char *key : { "PeriType", "GetMode", "Carrier", "MoneyType" }) {
        const FieldDef f = udtGetFieldDef(m_udtFields, QString::fromLatin1(key));
        if (f.Values.upperBound() >= 1)
            udtSetValueItem(item.Props, f.Values[1].Text, f.Values[1].Value, QString(), f.Key);
    }
    const FieldDef freq = udtGetFieldDef(m_udtFields, QStringLiteral("PublFreq"));
    if (freq.Values.upperBound() > 6)
        udtSetValueItem(item.Props, freq.Values[6].Text, freq.Values[6].Value, QString(), freq.Key);
    for (const char *key : { "Price", "TotalPrice", "ForePrice", "ForeTotalPrice" })
        udtSetValueItem(item.Props, QStringLiteral("0.00"), QStringLiteral("0.00"), QString(),
            QString::fromLatin1(key));
    udtSetValueItem(item.Props, QStringLiteral("未发订"), QStringLiteral("0"), QString(), QStringLiteral("Status"));
    udtSetValueItem(item.Props, QStringLiteral("newitem"), QStringLiteral("newitem"), QString(), QStringLiteral("Key"));
    udtSetValueItem(item.Props, QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("NewFlag"));
    item.ItemState = 1;
    item.Key = QStringLiteral("newitem");
    item.NeedRepeatCheck = true;
    item.InUse = true;
    return true;
}

void frmOrdList::subShowItemRow(const QString &key, const OrdItem &item, int row)
{
    if (!item.InUse)
        return;
    SpdGrid *g = spdBookInfo;
    const bool was = g->redraw();
    g->setRedraw(false);
    if (row < 1 || row > g->maxRows())
        row = lngFindKeyRow(key);
    if (row == 0) {
        g->setRedraw(was);
        return;
    }
    for (int c = kOrdColPub; c <= g->maxCols(); ++c) {
        const QString colKey = m_udtFields[c - 1].Key;
        const ValueItem p = udtGetValueItem(item.Props, colKey);
        if (colKey == QLatin1String("EndFlag")) {
            g->setText(c, row, p.Value == QLatin1String("1") ? QStringLiteral("F") : QString());
        } else if (colKey == QLatin1String("NewFlag")) {
            g->setText(c, row, p.Text);
            subSetPicture(row, kColNewPic, p.Value == QLatin1String("0") ? QStringLiteral("NewFlag") : QString());
        } else if (colKey == QLatin1String("AsordNo")) {
            g->setText(c, row, p.Text.toUpper());
        } else if (colKey == QLatin1String("Valid")) {
            subSetRowColor(row, p.Text == QLatin1String("U") ? kRowRed : kRowBlack);
            g->setText(c, row, p.Text);
        } else {
            g->setText(c, row, p.Text);
        }
    }
    subMarkRowChanged(row, item.ItemState == 2);
    g->setRedraw(was);
}

void frmOrdList::m_frmInfo_Changed()
{
    m_frmInfo->CopyItemProps(m_udtCurItems);
    for (int i = 1; i <= m_udtCurItems.upperBound(); ++i) {
        OrdItem &it = m_udtCurItems[i];
        if (!it.InUse)
            continue;
        it.ItemState = 2;
        subShowItemRow(it.Key, it, 0);
        udtSetRecF(m_udtOrdItems, it, it.Key);
    }
}

void frmOrdList::subMarkTypedItem()
{
    int only = 0, count = 0;
    for (int i = 1; i <= m_udtCurItems.upperBound(); ++i)
        if (m_udtCurItems[i].InUse && ++count == 1)
            only = i;
    if (count == 1)
        m_udtCurItems[only].MarcChanged = true;
}

int frmOrdList::intLoadMarcTemplate(MarcRecord &rec)
{
    return vsfBM->intLoadMarcTemplate(rec, g_strTemplFile, g_strTemplType);
}

int frmOrdList::intSaveCurMarc(MarcRecord &rec, int mode)
{
    return vsfBM->intSaveCurMarc(rec, mode);
}

void frmOrdList::subShowInPanes(const RecArray<OrdItem> &items)
{
    m_frmInfo->ShowItems(items);
    m_frmSubInfo->ShowSubItems(items, 0);
}

bool frmOrdList::blnFindCell(const QString &text, int direction, bool wholeWord, bool matchCase)
{
    SpdGrid *g = spdBookInfo;
    const QPoint at = ptOrdFindCell(*g, text, direction, wholeWord, matchCase, m_lngFindRow, m_lngFindCol);
    if (at.isNull())
        return false;
    g->setActiveCell(at.x(), at.y());
    g->showCell(at.x(), at.y());
    m_lngFindRow = at.y();
    m_lngFindCol = direction == 1 ? at.x() + 1 : at.x() - 1;
    return true;
}

int frmOrdList::lngRowToIndex(int row) const
{
    return GroupMode() ? row - intGroupsAbove(row) : row;
}
