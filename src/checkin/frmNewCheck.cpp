/*
 * Lays out the check-in window, restores and saves its layout, and routes tool bar commands to the
 * handlers for the current title, order line, subscriber and issue. The constructor makes the
 * grids before the frame, because the frame puts them into its splitters; intLoad then fills the
 * search ways and applies the stored settings. Three nested frames report clicks by key, and a
 * dispatcher for each tests rights and selection before it acts. The handlers share the m_strCur
 * fields and the active row of spdMarcInfo, which counts from 1 while the rows of m_varMarcInfo
 * count from 0.
 */
#include "checkin/frmNewCheck.h"
#include "checkin/frmNewDetail.h"
#include "checkin/frmNewSubInfo.h"

#include "checkin/frmNewConfig.h"
#include "checkin/frmNewFindText.h"
#include "checkin/frmNewSearch.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

const QString kCaption = QStringLiteral("现刊签收");
// The group is shared by intLoad, subFillIdxOption and subSaveLayout; a value saved under another
// group would not be found at the next start.
const QString kSection = QStringLiteral("NewCheck");
const QString kShelfLabelWay = QStringLiteral("排架号");
// Both defaults are in twips, 1440 to the inch: at 96 dpi, 7500 twips make 500 pixels.
constexpr int kSplitWDefault = 7500;
constexpr int kSplitHDefault = 5565;
constexpr int kHistorySize = 10;

// The keys are what onMainCommand compares, so a renamed key must be changed in both places.
// "pwSearch" must also match the popup that subFillIdxOption adds.
DockLayout mainLayout()
{
    using T = DockTool;
    DockLayout l;
    l.bars = { { "tbMain", "现刊签收",
        { { "scpSearch", "查询选项", {}, T::Popup, "Search", "", "pwSearch" }, { "cmbOption", "查询选项", {}, T::Combo },
            { "cmbContent", "查询内容", {}, T::EditCombo }, { "cmdSearch", "查询", {}, T::Button, "Search" },
            { "cmdRepeat", "重新输入", {}, T::Button, "Repeat" }, { "", "", {}, T::Separator },
            { "cmdInsMarc", "插入MARC字段", {}, T::Button, "MarcAdd" },
            { "cmdDelMarc", "删除MARC字段", {}, T::Button, "MarcDel" },
            { "cmdSimpMarc", "简单编目", {}, T::Toggle, "MarcSimple" },
            { "cmdSameMarc", "MARC查重", {}, T::Button, "MarcSame" },
            { "cmdSwitch", "MARC模式", {}, T::Toggle, "Switch" }, { "cmdSave", "保存", {}, T::Button, "Save" },
            { "cmdDeleteAll", "删除所有卷期信息", {}, T::Button, "DelAll" } } } };
    // Clicks on these two entries are handled in onMainCommand beside the bar's own buttons.
    l.popupMenus = { { "pmRightButton", "", { { "cmdCopyText", "复制当前单元文本" }, { "cmdFindText", "查找文本" } } } };
    return l;
}

// cmdNew, cmdModify and cmdDelete occur in chkLayout too; they don't clash because each frame is
// connected to its own dispatcher.
DockLayout subLayout()
{
    DockLayout l;
    l.bars = { { "tbSubInfo", "订户信息",
        { { "cmdNew", "新增订户" }, { "cmdModify", "修改订户" }, { "cmdDelete", "删除订户" }, { "cmdConfig", "签收参数" },
            { "cmdAuto", "自动生成卷期信息" } },
        Qt::TopToolBarArea, Qt::ToolButtonTextOnly } };
    return l;
}

DockLayout chkLayout()
{
    DockLayout l;
    l.bars = { { "tbChkInfo", "签收信息",
        { { "cmdNew", "新增卷期" }, { "cmdNewBatch", "批量新增卷期" }, { "cmdModify", "修改卷期" },
            { "cmdDelete", "删除卷期" }, { "cmdCombine", "合并卷期" }, { "cmdPrevious", "向前移动" },
            { "cmdNext", "向后移动" }, { "cmdAllCheck", "全部签收" }, { "cmdAllUnCheck", "全部退签" } },
        Qt::TopToolBarArea, Qt::ToolButtonTextOnly } };
    return l;
}

// Wraps body in a frame with its own tool bar. The Qt::Widget flag keeps the frame embedded in the
// parent's layout instead of opening as a separate window, and the body fills it as one maximized,
// frameless document.
DockFrame *nestedFrame(QWidget *parent, const char *name, const DockLayout &layout, QWidget *body)
{
    auto *f = new DockFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setWindowFlags(Qt::Widget);
    f->applyLayout(layout);
    DockDocument *doc = f->addDocument(QString::fromLatin1(name) + QStringLiteral("Body"), QString(), body, false);
    doc->setWindowFlags(Qt::FramelessWindowHint);
    f->maximize(doc);
    return f;
}

QLabel *captionStrip(const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text));
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(true);
    l->setContentsMargins(4, 2, 4, 2);
    return l;
}

} // namespace

frmNewCheck::frmNewCheck(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewCheck"));
    setWindowTitle(kCaption);
    buildGrids();
    buildFrame();
}

frmNewCheck::~frmNewCheck() = default;

// The nesting decides what each splitter moves: m_splitH has dsMain above the issue pane, and the
// body of dsMain is m_splitW, with the title views on the left and the order and subscriber panes
// on the right. The main tool bar therefore spans both upper panes.
void frmNewCheck::buildFrame()
{
    m_titleViews = new QStackedWidget;
    m_titleViews->addWidget(spdMarcInfo);
    m_titleViews->addWidget(vsfBM);

    auto *right = new QWidget;
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    lblOrdInfo = captionStrip("lblOrdInfo", "订购信息");
    lblSubInfo = captionStrip("lblSubInfo", "订户信息");
    dsSubInfo = nestedFrame(this, "dsSubInfo", subLayout(), spdSubInfo);
    rightBox->addWidget(lblOrdInfo);
    // The stretch factors 3 and 2 share the height left by the captions: of 500 pixels the order
    // grid gets 300 and the subscriber frame 200.
    rightBox->addWidget(spdOrdInfo, 3);
    rightBox->addWidget(lblSubInfo);
    rightBox->addWidget(dsSubInfo, 2);

    // a splitter stops 2000 twips from either edge
    const int minimum = twipsToPixels(2000);
    m_titleViews->setMinimumWidth(minimum);
    right->setMinimumWidth(minimum);
    m_splitW = new QSplitter(Qt::Horizontal);
    m_splitW->setObjectName(QStringLiteral("picSplitWBack"));
    m_splitW->addWidget(m_titleViews);
    m_splitW->addWidget(right);
    dsMain = nestedFrame(this, "dsMain", mainLayout(), m_splitW);

    auto *issues = new QWidget;
    auto *issueBox = new QVBoxLayout(issues);
    issueBox->setContentsMargins(0, 0, 0, 0);
    lblChkInfo = captionStrip("lblChkInfo", "签收信息");
    dsChkInfo = nestedFrame(this, "dsChkInfo", chkLayout(), spdChkInfo);
    issueBox->addWidget(lblChkInfo);
    issueBox->addWidget(dsChkInfo);

    issues->setMinimumHeight(minimum);
    m_splitH = new QSplitter(Qt::Vertical);
    m_splitH->setObjectName(QStringLiteral("imgSplitH"));
    m_splitH->addWidget(dsMain);
    m_splitH->addWidget(issues);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_splitH);
    connect(m_splitW, &QSplitter::splitterMoved, this, [this](int pos, int) {
        // Kept at 1 or more, because intLoad takes a smaller stored value as missing and returns
        // to the default.
        m_intSplitW = std::max(1, pixelsToTwips(pos));
        spdSubInfo_Click(1, spdSubInfo->activeRow());
    });
    connect(m_splitH, &QSplitter::splitterMoved, this,
        [this](int pos, int) { m_intSplitH = std::max(1, pixelsToTwips(pos)); });

    // the history offers its texts in the list only: completing "123" to an earlier "1234"
    // would search another number than the one typed
    if (QComboBox *history = dsMain->command(QStringLiteral("cmbContent"))->comboBox())
        history->setCompleter(nullptr);
    connect(dsMain, &DockFrame::commandClick, this, [this](DockCommand *c) { onMainCommand(c); });
    // Enter in the search box runs the same search as the button.
    connect(dsMain, &DockFrame::toolKeyDown, this, [this](DockCommand *c, int key) {
        if (c->key() == QLatin1String("cmbContent") && key == dockKeyCode(Qt::Key_Return))
            cmdSearch_Click();
    });
    connect(dsSubInfo, &DockFrame::commandClick, this, [this](DockCommand *c) { onSubCommand(c); });
    connect(dsChkInfo, &DockFrame::commandClick, this, [this](DockCommand *c) { onChkCommand(c); });
}

int frmNewCheck::intLoad()
{
    m_today = LIB_GetEnv(1).toString().left(10);
    subFillIdxOption();
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    const int display = settings->value(QStringLiteral("DisplayType"), 1).toInt();
    // Any stored value other than the list sheet opens the cards, so a damaged setting cannot
    // select the holdings sheet.
    spdChkInfo->setActiveSheet(display == kListSheet ? kListSheet : kCardSheet);
    m_intSplitW = settings->value(QStringLiteral("SplitW"), kSplitWDefault).toInt();
    m_intSplitH = settings->value(QStringLiteral("SplitH"), kSplitHDefault).toInt();
    // A stored text that is no number reads as 0 and is caught here as well.
    if (m_intSplitW < 1)
        m_intSplitW = kSplitWDefault;
    if (m_intSplitH < 1)
        m_intSplitH = kSplitHDefault;
    subPlaceSplitters();
    // Starts on the title grid and brings the switch button into line with it.
    setMarcMode(false);
    return 0;
}

// When the options pane cannot be filled it is deleted and m_frmSearch stays null, which is why
// cmdSearch_Click and closeEvent test the pointer. The list of search ways is filled in either
// case.
void frmNewCheck::subFillIdxOption()
{
    m_frmSearch = new frmNewSearch;
    if (m_frmSearch->subInitOption() != 0) {
        delete m_frmSearch;
        m_frmSearch = nullptr;
    } else {
        DockPopup *pop = dsMain->addPopup(QStringLiteral("pwSearch"), m_frmSearch);
        pop->resize(m_frmSearch->sizeHint());
    }
    DockCommand *ways = dsMain->command(QStringLiteral("cmbOption"));
    ways->clearItems();
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        ways->addItem(g_udtChkSearchPath[i].Caption, QString::number(i));
    // The shelf number way follows the configured ones: with 4 of them they carry "0" to "3" and
    // this one "4". cmdSearch_Click passes on the list position, so the order of the entries
    // matters.
    ways->addItem(kShelfLabelWay, QString::number(g_intChkSearchPathCnt));
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    // The choice is stored by caption, not by position, so it is found again when the ways change
    // order. A caption that no longer exists selects the first entry.
    const QString chosen = settings->value(QStringLiteral("Option"), ways->itemText(0)).toString();
    int index = 0;
    for (int i = 0; i < ways->itemCount(); ++i)
        if (ways->itemText(i) == chosen) {
            index = i;
            break;
        }
    ways->setListIndex(index);
}

void frmNewCheck::subSaveLayout()
{
    auto settings = LIB_UserSettings();
    settings->beginGroup(kSection);
    settings->setValue(QStringLiteral("Option"), dsMain->command(QStringLiteral("cmbOption"))->toolText());
    settings->setValue(QStringLiteral("SplitW"), m_intSplitW);
    settings->setValue(QStringLiteral("SplitH"), m_intSplitH);
    // The holdings sheet is not remembered; the card or list choice saved earlier stays in force.
    if (spdChkInfo->activeSheet() != kHoldingsSheet)
        settings->setValue(QStringLiteral("DisplayType"), spdChkInfo->activeSheet());
}

void frmNewCheck::closeEvent(QCloseEvent *e)
{
    subSaveLayout();
    if (m_frmSearch)
        m_frmSearch->subSaveOption();
    QWidget::closeEvent(e);
}

// Gives the first pane its stored size and the second the rest: a 1200 pixel splitter with w at
// 500 is set to 500 and 700. The floor of 1 keeps the second size positive while the splitter is
// still narrower than w.
void frmNewCheck::subPlaceSplitters()
{
    const int w = twipsToPixels(m_intSplitW), h = twipsToPixels(m_intSplitH);
    m_splitW->setSizes({ w, std::max(1, m_splitW->width() - w) });
    m_splitH->setSizes({ h, std::max(1, m_splitH->height() - h) });
}

// Before the first show the splitters may not have their final size, so the placing done in
// intLoad is repeated here once. Later shows leave the panes as they stand.
void frmNewCheck::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_blnShownOnce)
        return;
    m_blnShownOnce = true;
    subPlaceSplitters();
}

void frmNewCheck::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The number of card columns depends on the width, so the active subscriber is picked again to
    // lay the issues out anew. With no active row the first one is taken.
    if (spdSubInfo && spdSubInfo->maxRows() > 0)
        spdSubInfo_Click(1, std::max(1, spdSubInfo->activeRow()));
}

void frmNewCheck::message(const QString &text) const
{
    platform::showMessageBox(platform::MsgIcon::Warning, text, kCaption);
}

void frmNewCheck::notBuiltYet() const
{
    platform::showMessageBox(platform::MsgIcon::Information, kFeatureNotBuilt, kCaption);
}

bool frmNewCheck::blnLocaRightOrRefuse()
{
    if (m_blnLocaRight)
        return true;
    message(kNoSubscriberRight);
    return false;
}

// The right is worked out once per pick and then only read by blnLocaRightOrRefuse. An empty
// location gives no right, so guarded commands are also refused while no subscriber is picked.
void frmNewCheck::setCurrentLocation(const QString &location)
{
    m_strCurLocaCode = location;
    m_blnLocaRight = !location.isEmpty() && blnWorkerServesLocation(location);
}

// The stacked widget itself holds the mode; there is no separate flag that could drift from what
// is on screen.
bool frmNewCheck::marcMode() const
{
    return m_titleViews->currentWidget() == vsfBM;
}

void frmNewCheck::setMarcMode(bool on)
{
    m_titleViews->setCurrentWidget(on ? static_cast<QWidget *>(vsfBM) : spdMarcInfo);
    dsMain->command(QStringLiteral("cmdSwitch"))->setCheckedValue(on ? 1 : 0);
}

void frmNewCheck::cmdSearch_Click()
{
    DockCommand *content = dsMain->command(QStringLiteral("cmbContent"));
    const QString text = content->toolText().trimmed();
    if (const QString refusal = LIB_SearchTextRefusal(content->text(), text); !refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    // Empty text still starts a search, since the pane's own choices go into the arguments, but it
    // does not enter the history. The search gets the text in upper case, the history as typed.
    if (m_frmSearch)
        subSearch(m_frmSearch->udtSearchArgs(dsMain->command(QStringLiteral("cmbOption"))->listIndex(), text.toUpper()));
    if (text.isEmpty())
        return;
    QStringList history;
    for (int i = 0; i < content->itemCount(); ++i)
        history << content->itemText(i);
    history.prepend(text);
    // With ten texts kept, an eleventh search drops the oldest.
    while (history.size() > kHistorySize)
        history.removeLast();
    content->clearItems();
    for (const QString &h : history)
        content->addItem(h, h);
    // Refilling the list can change the edit field, so the searched text is put back, now without
    // outer spaces.
    content->setToolText(text);
}

void frmNewCheck::onMainCommand(DockCommand *c)
{
    const QString key = c->key();
    if (key == QLatin1String("cmdSearch")) {
        cmdSearch_Click();
    } else if (key == QLatin1String("cmdRepeat")) {
        dsMain->command(QStringLiteral("cmbContent"))->setToolText(QString());
    } else if (key == QLatin1String("cmdSwitch")) {
        // The new mode comes from the view on screen, not from the toggle, whose state setMarcMode
        // then corrects.
        setMarcMode(!marcMode());
    } else if (key == QLatin1String("cmdInsMarc")) {
        // The edit needs a listed title, the record in view and worksheet mode 1; otherwise the
        // click does nothing.
        if (blnWorksheetActs() && vsfBM->m_MarcMode == 1)
            (void)vsfBM->MARC_EDIT_InsertFieldBlank();
    } else if (key == QLatin1String("cmdDelMarc")) {
        if (blnWorksheetActs() && vsfBM->m_MarcMode == 1)
            (void)vsfBM->MARC_EDIT_DeleteFields(QString());
    } else if (key == QLatin1String("cmdSimpMarc")) {
        cmdSimpMarc_Click();
    } else if (key == QLatin1String("cmdSave")) {
        subSaveMarcOrder();
    } else if (key == QLatin1String("cmdSameMarc")) {
        if (blnWorksheetActs())
            subSameMarcCommand();
    } else if (key == QLatin1String("cmdDeleteAll")) {
        // The location right is tested only once the function right has been granted.
        if (LIB_CheckRight(QStringLiteral("5041"), 0) && blnLocaRightOrRefuse())
            subDeleteAllVol();
    } else if (key == QLatin1String("cmdFindText")) {
        if (spdMarcInfo->maxRows() > 0) {
            if (!m_frmFindText)
                m_frmFindText = new frmNewFindText(this);
            m_frmFindText->show();
            m_frmFindText->raise();
            m_frmFindText->activateWindow();
        }
    } else if (key == QLatin1String("cmdCopyText")) {
        if (spdMarcInfo->maxRows() > 0) {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(spdMarcInfo->text(spdMarcInfo->activeCol(), spdMarcInfo->activeRow()));
        }
    }
}

int frmNewCheck::intFindText(const QString &sValue, int iDirection, bool blnWhole, bool blnCaption, int iBegin) const
{
    const int row = spdMarcInfo->findText(sValue, iDirection == 1, blnWhole, blnCaption, iBegin, false).y();
    // The grid answers with a point whose y is the row; rows count from 1, so 0 or less means no
    // match and becomes -1.
    return row > 0 ? row : -1;
}

// Keeps worksheet commands from changing a record that is hidden behind the title grid.
bool frmNewCheck::blnWorksheetActs() const
{
    return spdMarcInfo->maxRows() > 0 && marcMode();
}

void frmNewCheck::cmdSimpMarc_Click()
{
    if (blnWorksheetActs()) {
        m_blnSimple = !m_blnSimple;
        vsfBM->subSimpleBM(m_blnSimple);
        m_intMarcEditMode = vsfBM->m_MarcMode;
    }
    // Set even when nothing was switched, because the click may already have flipped the toggle
    // while the view stayed as it was.
    dsMain->command(QStringLiteral("cmdSimpMarc"))->setCheckedValue(m_blnSimple ? 1 : 0);
}

// Writes the record first, then the order values, then reads the title back, all in one
// transaction. In title mode only the order values are written. Without a picked title or order
// line it returns silently.
void frmNewCheck::subSaveMarcOrder()
{
    const int row = spdMarcInfo->activeRow();
    if (spdMarcInfo->maxRows() == 0 || m_strCurPublCode.isEmpty() || row < 1 || row > m_varMarcInfo.rowCount)
        return;
    const bool shown = marcMode();
    // A record whose UseFlag is "4" is not written, yet its order values are still saved and its
    // title columns still refreshed.
    const bool writeRecord = shown && vsfBM->m_udtMarc.UseFlag.toString() != QLatin1String("4");
    // a failed step ends the save with the grid as the user left it
    const auto fail = [this, writeRecord]() {
        LIB_DB_Rollback();
        LIB_ShowError();
        // Returns to the simple view only if this save had left it; a failure after it was
        // restored changes nothing here.
        if (writeRecord && m_blnSimple && !vsfBM->blnSimpleShown())
            vsfBM->subSimpleBM(true);
    };
    if (LIB_DB_BeginTrans() != 0) {
        LIB_ShowError();
        return;
    }
    if (writeRecord) {
        // The simple view is left before the grid is read, so that intGridToMarc works on the full
        // view.
        if (m_blnSimple)
            vsfBM->subSimpleBM(false);
        // The grid is read into a copy, so m_udtMarc keeps its former content when intSaveMarc
        // fails.
        MarcRecord rec = vsfBM->m_udtMarc;
        (void)vsfBM->intGridToMarc(rec, 1);
        if (intSaveMarc(rec, 2) != 0) {
            fail();
            return;
        }
        vsfBM->m_udtMarc = rec;
        if (m_blnSimple)
            vsfBM->subSimpleBM(true);
    }
    // Built after the record is saved, so that it carries the number of the record as saved; in
    // title mode the number is empty.
    g_strSQL = strChkOrderUpdateSql(udtCurLine(), udtOrderEdit(), shown ? vsfBM->m_udtMarc.RecNo : QString());
    if (LIB_DB_Execute(g_strSQL) != 0) {
        fail();
        return;
    }
    DbResult title;
    if (shown) {
        // Read before the commit, so a failed read still rolls back the whole save.
        g_strSQL = QStringLiteral(" SELECT m_title,m_isbn,lang_code FROM marc WHERE marc_rec_no=")
            + LIB_SqlStr(vsfBM->m_udtMarc.RecNo);
        if (LIB_DB_SelectEx(g_strSQL, title) < 0) {
            fail();
            return;
        }
    }
    if (LIB_DB_Commit() != 0) {
        fail();
        return;
    }
    // the list shows the title as stored: only once the commit has kept it
    if (title.rowCount == 1) {
        spdMarcInfo->setText(4, row, title.text(0, 0));
        spdMarcInfo->setText(5, row, title.text(1, 0));
        spdMarcInfo->setText(6, row, strGetLangName(title.text(2, 0)));
    }
    // Picking the row again reloads the panes, so they show what was stored.
    spdMarcInfo_Click(spdMarcInfo->activeCol(), row);
    LIB_MsgBox(QStringLiteral("ICM002"));
}

void frmNewCheck::onSubCommand(DockCommand *c)
{
    const QString key = c->key();
    if (key == QLatin1String("cmdNew")) {
        // Handled ahead of the right test, because that right belongs to the picked subscriber and
        // an order line may have none yet.
        if (spdMarcInfo->maxRows() > 0 && !m_strCurAsordNo.isEmpty())
            LIB_OpenSubscriberEditor(this, 1, udtCurLine(), QString());
        return;
    }
    if (!blnLocaRightOrRefuse())
        return;
    if (key == QLatin1String("cmdModify")) {
        if (!m_strCurLocaCode.isEmpty())
            LIB_OpenSubscriberEditor(this, 2, udtCurLine(), m_strCurLocaCode);
        return;
    }
    if (key == QLatin1String("cmdConfig")) {
        const int row = spdSubInfo->activeRow();
        if (spdSubInfo->maxRows() == 0 || row < 1 || spdSubInfo->text(3, row).isEmpty())
            return;
        LIB_ShowCheckParams(this);
        return;
    }
    if (key == QLatin1String("cmdAuto")) {
        subAutoCreateVol();
        return;
    }
    if (key == QLatin1String("cmdDelete"))
        subDeleteSubscriber();
}

void frmNewCheck::onChkCommand(DockCommand *c)
{
    if (!blnLocaRightOrRefuse())
        return;
    const QString key = c->key();
    const bool views = spdChkInfo->activeSheet() != kHoldingsSheet;
    // Stands before blnRunIssueCommand so that the batch command is held back too: new issues need
    // the card or list sheet, a listed subscriber and complete settings.
    if ((key == QLatin1String("cmdNew") || key == QLatin1String("cmdNewBatch"))
        && (!views || spdSubInfo->maxRows() == 0 || !blnSettingsComplete(m_varSubChkCfg)))
        return;
    // Takes the commands built elsewhere; a false answer leaves the key to the branches below.
    if (blnRunIssueCommand(key))
        return;
    if (key == QLatin1String("cmdNew")) {
        subOpenIssueWindow(1, 0, 0);
        return;
    }
    if (key == QLatin1String("cmdModify")) {
        if (views && !m_strCurPeriId.isEmpty())
            subOpenIssueWindow(2, spdChkInfo->activeCol(), spdChkInfo->activeRow());
        return;
    }
    // Reached only by keys that neither blnRunIssueCommand nor the branches above took.
    notBuiltYet();
}

void frmNewCheck::subOpenIssueWindow(int type, int col, int row)
{
    // Grid row 1 is result row 0, so active row 3 reads title 2; with no active row the value is
    // negative and the window does not open.
    const int title = spdMarcInfo->activeRow() - 1;
    if (m_strCurPublCode.isEmpty() || m_strCurLocaCode.isEmpty() || title < 0 || title >= m_varMarcInfo.rowCount)
        return;
    if (!m_frmDetail)
        m_frmDetail = new frmNewDetail(this);
    // One dialog serves every opening, so each field is set anew; a field left out would keep the
    // value of the previous issue.
    frmNewDetail &d = *m_frmDetail;
    d.m_intType = type;
    d.m_intRow = row;
    d.m_intCol = col;
    d.m_strPublcode = m_strCurPublCode;
    d.m_strPeriOrdYear = m_strCurOrdYear;
    d.m_strAsordNo = m_strCurAsordNo;
    d.m_strLocaCode = m_strCurLocaCode;
    // Emptied for a new issue, so that the number of the issue last edited is not carried over.
    d.m_strPeriId = type == 2 ? m_strCurPeriId : QString();
    d.m_strCarrierCode = m_varOrdInfo.text(1, 0);
    d.m_strTitle = m_varMarcInfo.text(3, title);
    d.m_strIssn = m_varMarcInfo.text(4, title);
    d.m_strMarcRecNo = m_varMarcInfo.text(8, title);
    // Called last, since the dialog works from the fields set above.
    d.intShowModal();
}

void LIB_RegisterCheckInWindow()
{
    LIB_RegisterLoadingWindow<frmNewCheck>(QStringLiteral("frmNewCheck"));
}
