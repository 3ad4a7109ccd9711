// The check-in window's panes: titles found, the order item and subscribers of the picked
// title, the picked subscriber's issues on the card and list sheets, and the holdings.

#include "checkin/frmNewCheck.h"
#include "checkin/frmNewSubInfo.h"

#include "checkin/CheckAllItems.h"
#include "checkin/CheckInData.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/TitleSearchData.h"
#include "ordering/frmNewMarcFindSame.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

const QColor kSelection(127, 159, 255);
const QColor kWhite(255, 255, 255);

const char *const kTitleHeads[] = { "发行商", "年度批次", "征订号", "刊名", "ISSN", "语种", "获得方式", "载体类型" };
const char *const kSubHeads[] = { "订户", "复本数", "分配地", "分配数", "排架号" };
const char *const kListHeads[] = { "签收状态", "卷", "期", "总期", "载体类型", "复本数", "已签收数", "未签收数", "预到日期",
    "催缺日期", "出版年度", "说明", "附件", "期名", "停止催缺", "期刊类型" };
const char *const kHoldHeads[] = { "索书号", "财产号", "条码号", "馆藏地", "年-卷-期", "书刊状态", "价格",
    "载体类型", "入藏日期", "记录变更日期", "附件", "工号", "说明" };
// Pair i labels grid row 2 * (i + 1), in columns 2 and 5; the values stand to the right in columns
// 3 and 6.
const char *const kOrdLabels[8][2] = { { "发 行 商", "年度批次" }, { "征 订 号", "获得方式" }, { "载体类型", "出版频率" },
    { "币    种", "分 类 号" }, { "订购状态", "订 购 数" }, { "单    价", "年    价" }, { "外汇单价", "外汇年价" },
    { "说    明", "新续订刊" } };
// A 0-based column of the search result, one past the eight columns shown in the grid, so the
// record number is kept but not displayed.
constexpr int kTitleRecNoCol = 8;
// A 1-based grid column. An empty cell here is how spdSubInfo_Click recognises a subscriber
// without distribution places.
constexpr int kSubPlaceCol = 3;
constexpr int kCardWidthChars = 16;

// The texts count from 0 and the grid columns from 1, with row 0 as the heading. The array arrives
// as a bare pointer, so n must not exceed its length.
void heads(SpdGrid *g, const char *const *texts, int n)
{
    g->setMaxCols(n);
    for (int c = 1; c <= n; ++c)
        g->setText(c, 0, QString::fromUtf8(texts[c - 1]));
}

// The order pane's code cells: column, row, the code list and the order item's column.
struct OrdCodeCell
{
    int col, row;
    // Points at the global list itself, so the choices follow what that list holds when the pane
    // is filled or read.
    const DbResult *list;
    int field;
};
// The order is used by udtOrderEdit, which picks these cells by index 0 to 3; reordering them
// would swap the saved codes.
const OrdCodeCell kOrdCodeCells[] = { { 6, 4, &g_varGetMode, 0 }, { 3, 6, &g_varCarrier, 1 },
    { 6, 6, &g_varPublFreq, 2 }, { 3, 8, &g_varMoneyType, 3 } };
// The position of a name is the stored state: index 2 is state 2. fillOrderPane and udtOrderEdit
// both convert by index alone.
const char *const kOrderStates[] = { "正常刊", "改名刊", "停刊", "停订刊" };
// The value cells the user edits: the code and state choices, kind_no, the prices and the remark.
const QPoint kOrdEditCells[] = { { 6, 4 }, { 3, 6 }, { 6, 6 }, { 3, 8 }, { 6, 8 }, { 3, 10 }, { 3, 12 }, { 6, 12 },
    { 3, 14 }, { 6, 14 }, { 3, 16 } };

// Item r is the name from row r of the code list, so a choice index can be turned back into a code
// by codeAtChoice. Skipping or sorting names here would break that.
QString listNames(const DbResult &list)
{
    QStringList names;
    for (int r = 0; r < list.rowCount; ++r)
        names << list.text(1, r);
    return names.join(u'\t');
}

// The -1 for an unknown code is also the list cell's value for no choice, so the result can be
// passed straight to setListIndex.
int codeRow(const DbResult &list, const QString &code)
{
    for (int r = 0; r < list.rowCount; ++r)
        if (list.text(0, r) == code)
            return r;
    return -1;
}

// The reverse of codeRow; no choice gives an empty code.
QString codeAtChoice(const DbResult &list, int choice)
{
    return choice >= 0 && choice < list.rowCount ? list.text(0, choice) : QString();
}

// The cards (from 0, in order) that selection blocks cover, of cells cards laid cols a row.
QList<int> cardsCovered(const QList<QRect> &blocks, int cols, int cells)
{
    QList<int> out;
    // With 4 cards a row, card 5 is column 2, row 2. Going through the cards in order yields an
    // ascending list, which subRefreshIssuesPicking relies on when it compares it with its own
    // sorted one.
    for (int i = 0; i < cells; ++i)
        if (std::any_of(blocks.begin(), blocks.end(),
                [&](const QRect &b) { return b.contains(i % cols + 1, i / cols + 1); }))
            out << i;
    return out;
}

} // namespace

void frmNewCheck::buildGrids()
{
    spdMarcInfo = new SpdGrid;
    spdMarcInfo->setObjectName(QStringLiteral("spdMarcInfo"));
    heads(spdMarcInfo, kTitleHeads, 8);
    spdMarcInfo->setMaxRows(0);
    spdMarcInfo->setOperationMode(SpdOpMode::Single);
    spdMarcInfo->setSelBackColor(kSelection);
    spdMarcInfo->setColWidth(4, 30);

    spdOrdInfo = new SpdGrid;
    spdOrdInfo->setObjectName(QStringLiteral("spdOrdInfo"));
    spdOrdInfo->setMaxCols(7);
    spdOrdInfo->setMaxRows(17);
    for (int i = 0; i < 8; ++i) {
        spdOrdInfo->setText(2, 2 * (i + 1), QString::fromUtf8(kOrdLabels[i][0]));
        spdOrdInfo->setText(5, 2 * (i + 1), QString::fromUtf8(kOrdLabels[i][1]));
    }
    // Everything starts locked; fillOrderPane unlocks just the cells of kOrdEditCells, and only
    // when an order item was found.
    spdOrdInfo->setLockedBlock(1, 1, 7, 17, true);
    for (int c : { 1, 4, 7 })
        spdOrdInfo->setColWidth(c, 1);
    spdOrdInfo->setColWidth(3, 16);
    spdOrdInfo->setColWidth(6, 16);

    spdSubInfo = new SpdGrid;
    spdSubInfo->setObjectName(QStringLiteral("spdSubInfo"));
    heads(spdSubInfo, kSubHeads, 5);
    spdSubInfo->setMaxRows(0);
    spdSubInfo->setOperationMode(SpdOpMode::Single);
    spdSubInfo->setSelBackColor(kSelection);

    spdChkInfo = new SpdGrid;
    spdChkInfo->setObjectName(QStringLiteral("spdChkInfo"));
    spdChkInfo->setSheetCount(3);
    spdChkInfo->setSheetName(kCardSheet, QStringLiteral("签收信息(卡片方式)"));
    spdChkInfo->setSheetName(kListSheet, QStringLiteral("签收信息(列表方式)"));
    spdChkInfo->setSheetName(kHoldingsSheet, QStringLiteral("馆藏信息"));
    spdChkInfo->setSheetTabsVisible(true);
    // setSheet chooses the sheet that the following calls work on, while activeSheet tells which
    // one the user sees. The other methods therefore remember sheet(), switch, and switch back
    // before they return.
    spdChkInfo->setSheet(kCardSheet);
    spdChkInfo->setAllowMultiBlocks(true);
    // The card sheet has no fixed columns: fillIssueSheets sets their number from the width of the
    // window.
    spdChkInfo->setMaxCols(0);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setSelBackColor(kSelection);
    spdChkInfo->setSheet(kListSheet);
    heads(spdChkInfo, kListHeads, 16);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setOperationMode(SpdOpMode::Extended);
    spdChkInfo->setSelBackColor(kSelection);
    spdChkInfo->setSheet(kHoldingsSheet);
    heads(spdChkInfo, kHoldHeads, 13);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setOperationMode(SpdOpMode::Single);
    spdChkInfo->setSheet(kCardSheet);

    vsfBM = new MarcWorksheet(WorksheetHost::NewCheck);
    vsfBM->setObjectName(QStringLiteral("vsfBM"));
    LIB_SetFont(vsfBM);
    vsfBM->subInitMarcGrid();
    vsfBM->m_MarcMode = 0;

    connect(spdMarcInfo, &SpdGrid::clicked, this, [this](int col, int row) { spdMarcInfo_Click(col, row); });
    // Moving with the keyboard sends no click, so the key release passes the active cell to the
    // same handler.
    connect(spdMarcInfo, &SpdGrid::keyUp, this,
        [this](int, Qt::KeyboardModifiers) { spdMarcInfo_Click(spdMarcInfo->activeCol(), spdMarcInfo->activeRow()); });
    connect(spdMarcInfo, &SpdGrid::dblClicked, this, [this](int, int row) {
        if (row > 0)
            setMarcMode(true);
    });
    connect(spdMarcInfo, &SpdGrid::rightClicked, this, [this](int col, int row, QPoint at) {
        if (row < 1 || row > spdMarcInfo->maxRows())
            return;
        // popup returns at once, so the row under the pointer is made current while the menu is
        // already open and its commands act on that title.
        if (QMenu *m = dsMain->menu(QStringLiteral("pmRightButton")))
            m->popup(at);
        spdMarcInfo->setActiveCell(col, row);
        spdMarcInfo_Click(col, row);
    });
    connect(spdSubInfo, &SpdGrid::clicked, this, [this](int col, int row) { spdSubInfo_Click(col, row); });
    connect(spdSubInfo, &SpdGrid::keyUp, this,
        [this](int, Qt::KeyboardModifiers) { spdSubInfo_Click(spdSubInfo->activeCol(), spdSubInfo->activeRow()); });
    connect(spdSubInfo, &SpdGrid::dblClicked, this, [this](int, int row) {
        if (row > 0 && blnLocaRightOrRefuse() && !m_strCurLocaCode.isEmpty())
            LIB_OpenSubscriberEditor(this, 2, udtCurLine(), m_strCurLocaCode);
    });
    connect(spdChkInfo, &SpdGrid::clicked, this, [this](int col, int row) { onIssueClick(col, row); });
    connect(spdChkInfo, &SpdGrid::keyUp, this, [this](int, Qt::KeyboardModifiers) {
        // The holdings rows are not issues, so moving through them leaves the current issue alone.
        if (spdChkInfo->activeSheet() != kHoldingsSheet)
            onIssueClick(spdChkInfo->activeCol(), spdChkInfo->activeRow());
    });
    connect(spdChkInfo, &SpdGrid::dblClicked, this, [this](int col, int row) {
        if (row < 1 || spdChkInfo->activeSheet() == kHoldingsSheet)
            return;
        const int was = spdChkInfo->sheet();
        // maxCols must be read from the shown sheet, because the card index depends on it: with 4
        // columns, row 3 and column 2 give (3 - 1) * 4 + 2 - 1 = 9.
        spdChkInfo->setSheet(spdChkInfo->activeSheet());
        const int index
            = spdChkInfo->activeSheet() == kCardSheet ? (row - 1) * spdChkInfo->maxCols() + col - 1 : row - 1;
        spdChkInfo->setSheet(was);
        // The last card row can have blank cells behind the last issue; a double click there opens
        // nothing.
        if (index < 0 || index >= m_varChkInfo.rowCount)
            return;
        onIssueClick(col, row);
        if (blnLocaRightOrRefuse())
            subOpenIssueWindow(2, col, row);
    });
    connect(spdChkInfo, &SpdGrid::sheetChanged, this,
        [this](int oldSheet, int newSheet) { onIssueSheetChanged(oldSheet, newSheet); });
}

// --- titles ---------------------------------------------------------------------------

void frmNewCheck::subSearch(const ChkSearchArgs &args)
{
    int issueNo = 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The search works on a copy, so a failed or empty search leaves the titles shown and their
    // table as they were.
    DbResult found = m_varMarcInfo;
    const ChkSearchStatus status = enmSearchChkTitles(args, found, issueNo);
    QGuiApplication::restoreOverrideCursor();
    if (status == ChkSearchStatus::Failed) {
        LIB_ShowError();
        return;
    }
    if (status != ChkSearchStatus::Found) {
        message(strChkSearchMessage(status));
        return;
    }
    m_varMarcInfo = found;
    {
        // The guard lives only for this block, so the grid may repaint again before the first
        // title is loaded. Setting the rows to 0 first drops the old texts.
        SpdRedrawGuard noDraw(*spdMarcInfo);
        spdMarcInfo->setMaxRows(0);
        spdMarcInfo->setMaxRows(found.rowCount);
        spdMarcInfo->setText(0, 0, QString::number(found.rowCount));
        for (int r = 0; r < found.rowCount; ++r) {
            // Names are shown but m_varMarcInfo keeps the codes, and spdMarcInfo_Click takes the
            // line's key from there, not from the grid.
            spdMarcInfo->setText(1, r + 1, strGetPublName(found.text(0, r)));
            spdMarcInfo->setText(2, r + 1, found.text(1, r));
            spdMarcInfo->setText(3, r + 1, found.text(2, r));
            spdMarcInfo->setText(4, r + 1, found.text(3, r));
            spdMarcInfo->setText(5, r + 1, found.text(4, r));
            spdMarcInfo->setText(6, r + 1, strGetLangName(found.text(5, r)));
            spdMarcInfo->setText(7, r + 1, strGetGetModeName(found.text(6, r)));
            spdMarcInfo->setText(8, r + 1, strGetCarrierName(found.text(7, r)));
        }
    }
    spdMarcInfo->setActiveCell(1, 1);
    // This loads the line and its subscribers, so the subscriber lookup below already works on the
    // found title.
    spdMarcInfo_Click(1, 1);
    // The subscriber and issue are picked automatically only when a single title was found and the
    // search named a location.
    if (found.rowCount == 1 && args.Location != kChkAny) {
        const int subRow = intSubscriberRow(args.Location);
        if (subRow > 0) {
            // The row is made active before the click handler runs, because intIssueCopies takes
            // the number of copies from the active row.
            spdSubInfo->setActiveCell(1, subRow);
            spdSubInfo->setRowSelected(subRow, true);
            spdSubInfo_Click(1, subRow);
            // the cards exist only for a subscriber whose settings are complete
            const int issue = blnSettingsComplete(m_varSubChkCfg) ? intIssueOfNumber(m_varChkInfo, issueNo) : -1;
            if (issue >= 0) {
                markIssue(issue);
                // The right is tested after the issue is marked, so a user without it still sees
                // the issue that was searched for.
                if (args.Check == 1 && !m_blnLocaRight)
                    message(kNoSubscriberRight);
                else if (args.Check == 1)
                    subCheckAllItems(kCheckInCopies);
            }
        }
    }
    setMarcMode(found.rowCount == 1);
}

// Returns a 1-based grid row, 0 when not found. A subscriber with several places has several rows
// and the first is returned. Subscribers without places are not searched, so they also give 0.
int frmNewCheck::intSubscriberRow(const QString &location) const
{
    for (int r = 0; r < m_varSubInfo.rowCount; ++r)
        if (m_varSubInfo.text(0, r) == location)
            return r + 1;
    return 0;
}

// The key and the tables read for it change together here, so that the panes do not show one
// line's data under another line's key.
void frmNewCheck::setCurrentLine(const ChkLineKey &line, const ChkLineInfo &info)
{
    m_strCurPublCode = line.PublCode;
    m_strCurOrdYear = line.OrdYear;
    m_strCurAsordNo = line.AsordNo;
    m_varOrdInfo = info.OrdInfo;
    m_varSubInfo = info.SubInfo;
    m_varSubNoDist = info.SubNoDist;
}

// Settings, issues, counts and the claims switch come from one reading and are replaced as a set.
// The arrival codes in the issue table are written afterwards by showIssueCard.
void frmNewCheck::setCurrentIssues(const ChkIssues &issues)
{
    m_varSubChkCfg = issues.Settings;
    m_varChkInfo = issues.Issues;
    m_varItemCount = issues.Counts;
    m_blnClaimsOn = issues.ClaimsOn;
}

// Used when a line cannot be read: empty values go through the same setters as loaded ones, and
// the order cells are locked so that nothing can be typed without an order item behind it.
void frmNewCheck::clearLinePanes()
{
    setCurrentLine(ChkLineKey(), ChkLineInfo());
    setCurrentIssues(ChkIssues());
    for (int r = 2; r <= 16; r += 2) {
        spdOrdInfo->setText(3, r, QString());
        spdOrdInfo->setText(6, r, QString());
    }
    for (const QPoint &p : kOrdEditCells)
        spdOrdInfo->setLocked(p.x(), p.y(), true);
    spdSubInfo->clearSpans();
    spdSubInfo->setMaxRows(0);
    setCurrentLocation(QString());
    clearIssueGrid();
}

// Picking a title loads everything below it in turn: order item, record, subscribers, and through
// spdSubInfo_Click the first subscriber's issues. Clicks on the heading or outside the result are
// ignored.
void frmNewCheck::spdMarcInfo_Click(int col, int row)
{
    if (row < 1 || row > m_varMarcInfo.rowCount)
        return;
    spdMarcInfo->setActiveCell(col, row);
    const ChkLineKey line { m_varMarcInfo.text(0, row - 1), m_varMarcInfo.text(1, row - 1),
        m_varMarcInfo.text(2, row - 1) };
    const QString recNo = m_varMarcInfo.text(kTitleRecNoCol, row - 1);
    ChkLineInfo info;
    // The line is read into a local first, so the members change only after a complete reading; on
    // failure the panes are emptied.
    if (intLoadChkLine(line, info) != 0) {
        clearLinePanes();
        LIB_ShowError();
        return;
    }
    m_strMarcRecNo = recNo;
    setCurrentLine(line, info);
    subShowTitleRecord(recNo);
    fillOrderPane();
    fillSubscriberPane();
    if (m_varSubInfo.rowCount > 0) {
        spdSubInfo->setActiveCell(1, 1);
        spdSubInfo_Click(1, 1);
    } else {
        // Without a subscriber that has places there are no issues to show, so those of the
        // previous title must be removed.
        setCurrentLocation(QString());
        setCurrentIssues(ChkIssues());
        clearIssueGrid();
    }
}

void frmNewCheck::subRefreshMarcDisplay(const QString &strMarcRecNo)
{
    LIB_ClearErrState();
    vsfBM->m_udtMarc = GetMarcRecord(strMarcRecNo);
    vsfBM->MARC_BROWSE_ShowMarcPage(vsfBM->m_udtMarc.RecNo);
}

void frmNewCheck::subShowTitleRecord(const QString &recNo)
{
    // The simple view is switched off before the record changes and on again afterwards, so the
    // new record is laid out in the full grid first.
    if (m_blnSimple)
        vsfBM->subSimpleBM(false);
    subRefreshMarcDisplay(recNo);
    // A record with use flag "4" is shown in mode 0, any other in mode 1. The mode is also kept in
    // m_intMarcEditMode.
    vsfBM->m_MarcMode = vsfBM->m_udtMarc.UseFlag.toString() == QLatin1String("4") ? 0 : 1;
    if (m_blnSimple)
        vsfBM->subSimpleBM(true);
    m_intMarcEditMode = vsfBM->m_MarcMode;
}

void frmNewCheck::subSameMarcCommand()
{
    const bool simple = m_blnSimple;
    // The record is read back from the grid in the full view; the simple view returns once the
    // duplicate keys have been taken from it.
    if (simple)
        vsfBM->subSimpleBM(false);
    MarcRecord rec = vsfBM->m_udtMarc;
    (void)vsfBM->intGridToMarc(rec, 1);
    g_strDupKey = strDupKeysOf(rec);
    if (simple)
        vsfBM->subSimpleBM(true);
    // The dialog gets the address of m_strMarcRecNo and so can put another record number there;
    // g_blnSearchOK tells afterwards whether to go on.
    QPointer<frmNewMarcFindSame> dialog = new frmNewMarcFindSame(&m_strMarcRecNo, this);
    dialog->exec();
    if (!g_blnSearchOK)
        return;
    LIB_ClearErrState();
    subShowTitleRecord(m_strMarcRecNo);
    // a record that could not be read leaves the title as it was
    if (vsfBM->m_udtMarc.RecNo != m_strMarcRecNo) {
        LIB_ShowError();
        return;
    }
    const int row = spdMarcInfo->activeRow();
    // The raw table has two entries ahead of its first row, so 0-based row r is at r + 2. Grid row
    // 1 is row 0 and therefore index 2. Without this update a later click on the title would show
    // the former record.
    if (row >= 1 && row <= m_varMarcInfo.rowCount)
        m_varMarcInfo.data[kTitleRecNoCol][row + 1] = m_strMarcRecNo;
}

void frmNewCheck::fillOrderPane()
{
    SpdRedrawGuard noDraw(*spdOrdInfo);
    const DbResult &o = m_varOrdInfo;
    // All values are blanked first because the code below may leave some unset: an order item that
    // is not found, or a flag it does not know.
    for (int r = 2; r <= 16; r += 2) {
        spdOrdInfo->setText(3, r, QString());
        spdOrdInfo->setText(6, r, QString());
    }
    spdOrdInfo->setText(3, 2, strGetPublName(m_strCurPublCode));
    spdOrdInfo->setText(6, 2, m_strCurOrdYear);
    spdOrdInfo->setText(3, 4, m_strCurAsordNo);
    // Anything other than exactly one order row counts as not found: the choice lists are still
    // filled, but the cells are locked and nothing is chosen.
    const bool found = o.rowCount == 1;
    for (const QPoint &p : kOrdEditCells)
        spdOrdInfo->setLocked(p.x(), p.y(), !found);
    QStringList states;
    for (const char *s : kOrderStates)
        states << QString::fromUtf8(s);
    spdOrdInfo->setCellType(3, 10, SpdCellType::List);
    spdOrdInfo->setListItems(3, 10, states.join(u'\t'));
    spdOrdInfo->setListIndex(3, 10, -1);
    for (const OrdCodeCell &c : kOrdCodeCells) {
        spdOrdInfo->setCellType(c.col, c.row, SpdCellType::List);
        spdOrdInfo->setListItems(c.col, c.row, listNames(*c.list));
        spdOrdInfo->setListIndex(c.col, c.row, found ? codeRow(*c.list, o.text(c.field, 0)) : -1);
    }
    if (!found)
        return;
    bool isNumber = false;
    // toInt gives 0 for text that is no number, which would select the first state; isNumber
    // prevents that, and values outside 0 to 3 also leave the choice empty.
    const int state = o.text(5, 0).toInt(&isNumber);
    spdOrdInfo->setListIndex(3, 10, isNumber && state >= 0 && state <= 3 ? state : -1);
    spdOrdInfo->setText(6, 8, o.text(4, 0));
    spdOrdInfo->setText(6, 10, o.text(6, 0));
    spdOrdInfo->setText(3, 12, o.text(7, 0));
    spdOrdInfo->setText(6, 12, o.text(8, 0));
    spdOrdInfo->setText(3, 14, o.text(9, 0));
    spdOrdInfo->setText(6, 14, o.text(10, 0));
    spdOrdInfo->setText(3, 16, o.text(11, 0));
    const QString flag = o.text(12, 0);
    if (flag == QLatin1String("0") || flag == QLatin1String("1"))
        spdOrdInfo->setText(6, 16, flag == QLatin1String("0") ? QStringLiteral("新订刊") : QStringLiteral("续订刊"));
}

// Reads the pane back by the cells fillOrderPane wrote, so a cell moved in one has to be moved in
// the other. A list cell without a choice gives an empty text.
ChkOrderEdit frmNewCheck::udtOrderEdit() const
{
    const auto code = [this](int i) {
        const OrdCodeCell &c = kOrdCodeCells[i];
        return codeAtChoice(*c.list, spdOrdInfo->listIndex(c.col, c.row));
    };
    const int state = spdOrdInfo->listIndex(3, 10);
    ChkOrderEdit v;
    v.GetMode = code(0);
    v.Carrier = code(1);
    v.PublFreq = code(2);
    v.MoneyCode = code(3);
    v.KindNo = spdOrdInfo->text(6, 8);
    v.PeriType = state >= 0 ? QString::number(state) : QString();
    v.Qty = spdOrdInfo->text(6, 10);
    v.Price = spdOrdInfo->text(3, 12);
    v.TotalPrice = spdOrdInfo->text(6, 12);
    v.ForePrice = spdOrdInfo->text(3, 14);
    v.ForeTotalPrice = spdOrdInfo->text(6, 14);
    v.Remark = spdOrdInfo->text(3, 16);
    return v;
}

void frmNewCheck::fillSubscriberPane()
{
    SpdRedrawGuard noDraw(*spdSubInfo);
    const DbResult &a = m_varSubInfo;
    const DbResult &b = m_varSubNoDist;
    spdSubInfo->clearSpans();
    spdSubInfo->setMaxRows(0);
    // Subscribers with places come first, one row for each place, then those without.
    // spdSubInfo_Click works out the table and row from this order.
    spdSubInfo->setMaxRows(a.rowCount + b.rowCount);
    for (int r = 0; r < a.rowCount; ++r) {
        spdSubInfo->setText(1, r + 1, strGetLocaName(a.text(0, r)));
        spdSubInfo->setText(2, r + 1, a.text(1, r));
        spdSubInfo->setText(3, r + 1, strGetLocaName(a.text(2, r)));
        spdSubInfo->setText(4, r + 1, a.text(3, r));
        spdSubInfo->setText(5, r + 1, a.text(4, r));
    }
    // Name and copies are the same for all places of a subscriber, so their cells are joined: a
    // block starting at 2 with 3 rows covers grid rows 3 to 5.
    for (const auto &[first, count] : LIB_SubscriberBlocks(a))
        if (count > 1) {
            spdSubInfo->addSpan(1, first + 1, 1, count);
            spdSubInfo->addSpan(2, first + 1, 1, count);
        }
    // Only name and copies are written; the empty place column marks these rows.
    for (int r = 0; r < b.rowCount; ++r) {
        spdSubInfo->setText(1, a.rowCount + r + 1, strGetLocaName(b.text(0, r)));
        spdSubInfo->setText(2, a.rowCount + r + 1, b.text(1, r));
    }
}

// --- issues ---------------------------------------------------------------------------

void frmNewCheck::spdSubInfo_Click(int, int row)
{
    const int nA = m_varSubInfo.rowCount;
    if (row < 1 || row > nA + m_varSubNoDist.rowCount)
        return;
    // The rows without places follow the nA rows with places: with nA = 5, grid row 7 is row 1 of
    // m_varSubNoDist.
    if (spdSubInfo->text(kSubPlaceCol, row).isEmpty()) {
        // no distribution places: the commands act on this subscriber, the issues stay
        setCurrentLocation(m_varSubNoDist.text(0, row - nA - 1));
        return;
    }
    setCurrentLocation(m_varSubInfo.text(0, row - 1));
    ChkIssues read;
    if (intLoadChkIssues(udtCurLine(), m_strCurLocaCode, read) != 0) {
        LIB_ShowError();
        return;
    }
    setCurrentIssues(read);
    // Cards are drawn only for complete settings; otherwise the previous subscriber's cards are
    // removed.
    if (!blnSettingsComplete(m_varSubChkCfg)) {
        clearIssueGrid();
        return;
    }
    fillIssueSheets();
}

// Only the card sheet loses its columns too, since the other two keep their headings.
void frmNewCheck::clearIssueGrid()
{
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(kCardSheet);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setMaxCols(0);
    spdChkInfo->setSheet(kListSheet);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setSheet(kHoldingsSheet);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setSheet(was);
    // No sheet change will follow while the holdings are already in view, so the handler is called
    // directly to fill the emptied sheet again.
    if (spdChkInfo->activeSheet() == kHoldingsSheet)
        onIssueSheetChanged(kHoldingsSheet, kHoldingsSheet);
}

int frmNewCheck::intCardColumns() const
{
    // A margin of 500 twips is left free before the width is divided. At 900 remaining pixels and
    // 120 a card, 7 cards fit. The lower limits avoid a division by zero and keep one column in a
    // very narrow window.
    const int widthPx = spdChkInfo->viewport()->width() - twipsToPixels(500);
    const int cardPx = std::max(1, spdChkInfo->toPixels(kCardWidthChars));
    return std::max(1, widthPx / cardPx);
}

void frmNewCheck::fillIssueSheets()
{
    SpdRedrawGuard noDraw(*spdChkInfo);
    DbResult &issues = m_varChkInfo;
    const int n = issues.rowCount;
    const int copies = intIssueCopies();
    const int cols = intCardColumns();
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(kCardSheet);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setMaxCols(0);
    spdChkInfo->setMaxCols(cols);
    // Rounds up: 10 issues at 4 a row need (10 + 3) / 4 = 3 rows. Without issues one row of blank
    // cards remains.
    spdChkInfo->setMaxRows(n == 0 ? 1 : (n + cols - 1) / cols);
    for (int c = 1; c <= cols; ++c)
        spdChkInfo->setColWidth(c, kCardWidthChars);
    spdChkInfo->clearSelection();
    for (int r = 1; r <= spdChkInfo->maxRows(); ++r) {
        spdChkInfo->setRowHeightIn(r, 100);
        for (int c = 1; c <= cols; ++c) {
            spdChkInfo->setBackColor(c, r, kWhite);
            spdChkInfo->setForeColor(c, r, QColor());
            spdChkInfo->setText(c, r, QString());
        }
    }
    SpdCellFormat card;
    card.multiLine = true;
    spdChkInfo->setCellFormat(-1, -1, card);
    spdChkInfo->setLockedBlock(1, 1, cols, spdChkInfo->maxRows(), true);
    // The cards must be drawn before the list: showIssueCard stores the arrival code that
    // showIssueListRow reads back.
    for (int i = 0; i < n; ++i)
        showIssueCard(i, cols, copies);
    // A default for when no issue is outstanding; otherwise markIssue below repaints the cards.
    if (n > 0)
        spdChkInfo->setBackColor(1, 1, kSelection);

    spdChkInfo->setSheet(kListSheet);
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setMaxRows(n);
    spdChkInfo->setCellType(15, -1, SpdCellType::Check);
    for (int i = 0; i < n; ++i)
        showIssueListRow(i, copies);
    spdChkInfo->selectAllRows(false);
    if (n > 0)
        spdChkInfo->setRowSelected(1, true);
    spdChkInfo->setSheet(kHoldingsSheet);
    // Zero rows is the sign that the holdings have not been read, so they are loaded when the
    // sheet is next shown.
    spdChkInfo->setMaxRows(0);
    spdChkInfo->setSheet(was);

    const int first = intFirstOutstandingIssue(issues);
    // When no issue is outstanding, first is negative and the current issue falls back to the
    // first one; an empty list gives no current issue.
    m_strCurPeriId = n > 0 ? issues.text(kIssPeriId, std::max(0, first)) : QString();
    if (first >= 0)
        markIssue(first);
    if (spdChkInfo->activeSheet() == kHoldingsSheet)
        onIssueSheetChanged(kHoldingsSheet, kHoldingsSheet);
}

// Takes the copies from the active subscriber row. If that row lies outside the subscribers with
// places, the current location's first row is used, and if there is none, row 0.
int frmNewCheck::intIssueCopies() const
{
    const int subRow = spdSubInfo->activeRow() >= 1 && spdSubInfo->activeRow() <= m_varSubInfo.rowCount
        ? spdSubInfo->activeRow() - 1
        : intSubscriberRow(m_strCurLocaCode) - 1;
    return m_varSubInfo.value(1, std::max(0, subRow)).toInt();
}

void frmNewCheck::showIssueCard(int i, int cols, int copies)
{
    DbResult &issues = m_varChkInfo;
    const int received = intReceivedOf(m_varItemCount, issues.text(kIssPeriId, i));
    const QChar code = chrArrivalCode(received, copies, issues.text(kIssFinishFlag, i),
        issues.text(kIssAslackDate, i), m_today, m_blnClaimsOn);
    // Stored in the issue table as well as shown, at i + 2 because of the two leading entries of
    // the raw table. The list row takes its code from here.
    issues.data[kIssArrival][i + 2] = QString(code);
    const int r = i / cols + 1, c = i % cols + 1;
    spdChkInfo->setText(c, r, strIssueCardText(issues, i, copies, received, code));
    spdChkInfo->setForeColor(c, r, colArrival(code));
}

void frmNewCheck::showIssueListRow(int i, int copies)
{
    const DbResult &issues = m_varChkInfo;
    const int received = intReceivedOf(m_varItemCount, issues.text(kIssPeriId, i));
    // at(0) needs a non-empty text, so showIssueCard must have run for this issue before.
    const QChar code = issues.text(kIssArrival, i).at(0);
    // The order follows kListHeads, 16 values for 16 columns. The finish flag becomes a plain "1"
    // or "0" because column 15 is a check box.
    const QString values[] = { strArrivalText(code), issues.text(kIssCoverVol, i), issues.text(kIssCoverIssue, i),
        issues.text(kIssCoverTotal, i), strGetCarrierName(issues.text(kIssCarrier, i)), QString::number(copies),
        QString::number(received), QString::number(copies - received), issues.text(kIssExpectDate, i),
        issues.text(kIssAslackDate, i), issues.text(kIssPublYear, i), issues.text(kIssRemark, i),
        issues.text(kIssAttachment, i), issues.text(kIssIssueTitle, i),
        issues.text(kIssFinishFlag, i) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"),
        strIssueTypeText(issues.text(kIssPeriType, i)) };
    for (int c = 1; c <= 16; ++c) {
        spdChkInfo->setText(c, i + 1, values[c - 1]);
        spdChkInfo->setForeColor(c, i + 1, colArrival(code));
    }
}

void frmNewCheck::subRefreshIssuesPicking(const QList<int> &picked, int topRow)
{
    // The command changes the issues' counts of copies in and nothing else the list shows:
    // the counts are read again and only the cards and list rows whose count changed are
    // drawn anew, the marks set as a full redraw leaves them, so that only the cells that
    // change are repainted.
    DbResult counts;
    if (intLoadChkCounts(udtCurLine(), m_strCurLocaCode, counts) != 0) {
        LIB_ShowError();
        return;
    }
    // The new counts must be in place before the cards are drawn, since showIssueCard reads the
    // member; the old ones are kept to find what changed.
    const DbResult before = std::exchange(m_varItemCount, counts);
    const int n = m_varChkInfo.rowCount;
    const int copies = intIssueCopies();
    const int active = spdChkInfo->activeSheet();
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(kCardSheet);
    const int cols = std::max(1, spdChkInfo->maxCols());
    QList<int> changed;
    for (int i = 0; i < n; ++i) {
        const QString periId = m_varChkInfo.text(kIssPeriId, i);
        if (intReceivedOf(before, periId) != intReceivedOf(m_varItemCount, periId)) {
            changed << i;
            showIssueCard(i, cols, copies);
        }
    }
    QList<int> shown; // the picked issues that are in the list
    // Picked numbers outside the list and repeated ones are dropped, so each later selection holds
    // an issue once.
    for (int i : picked)
        if (i >= 0 && i < n && !shown.contains(i))
            shown << i;
    // Asked after the loop, when the table passed here already has the new arrival codes of the
    // changed issues.
    const int first = intFirstOutstandingIssue(m_varChkInfo);

    // the cards: the picked ones selected and painted when the cards are shown, else the
    // first issue not fully in (with none, the first card painted and nothing selected)
    QList<int> cardsSelected = shown, cardsPainted = shown;
    QColor paint = spdChkInfo->selBackColor();
    if (active != kCardSheet) {
        paint = kSelection;
        cardsSelected = first >= 0 ? QList<int> { first } : QList<int> {};
        cardsPainted = first >= 0 ? QList<int> { first } : n > 0 ? QList<int> { 0 } : QList<int> {};
    }
    // cardsCovered returns ascending numbers, so this list is sorted too; otherwise an equal
    // selection in another order would be rebuilt for nothing.
    std::sort(cardsSelected.begin(), cardsSelected.end());
    if (cardsCovered(spdChkInfo->selBlocks(), cols, spdChkInfo->maxRows() * cols) != cardsSelected) {
        spdChkInfo->clearSelection();
        for (int i : std::as_const(cardsSelected))
            spdChkInfo->addSelBlock(i % cols + 1, i / cols + 1, i % cols + 1, i / cols + 1);
    }
    for (int r = 1; r <= spdChkInfo->maxRows(); ++r)
        for (int c = 1; c <= cols; ++c) {
            // A card not in the list becomes white, including the blank ones at the end. Row 2,
            // column 3 at 4 a row is card (2 - 1) * 4 + 3 - 1 = 6.
            const QColor want = cardsPainted.contains((r - 1) * cols + c - 1) ? paint : kWhite;
            if (spdChkInfo->backColor(c, r) != want)
                spdChkInfo->setBackColor(c, r, want);
        }

    // the list: its cursor on the first issue not fully in; the picked rows selected when the
    // list is shown, else that issue's (with none, the first row)
    spdChkInfo->setSheet(kListSheet);
    // Done only now because the loop over the cards has to store the new arrival codes first.
    for (int i : std::as_const(changed))
        showIssueListRow(i, copies);
    if (first >= 0)
        spdChkInfo->setActiveCell(1, first + 1);
    QList<int> rows;
    if (active == kListSheet)
        for (int i : std::as_const(shown))
            rows << i + 1;
    else if (n > 0)
        rows << std::max(0, first) + 1;
    // The lists are compared element by element, so the order matters here as well.
    std::sort(rows.begin(), rows.end());
    if (spdChkInfo->selectedRows() != rows) {
        spdChkInfo->selectAllRows(false);
        for (int row : std::as_const(rows))
            spdChkInfo->setRowSelected(row, true);
    }
    // the holdings are read again when their sheet is next shown
    spdChkInfo->setSheet(kHoldingsSheet);
    spdChkInfo->setMaxRows(0);

    // The top row belongs to a sheet, so the shown one is addressed before the caller's scroll
    // position is restored, at least row 1.
    spdChkInfo->setSheet(active);
    spdChkInfo->setTopRow(std::max(1, topRow));
    spdChkInfo->setSheet(was);
    // The first issue in the caller's own order becomes the current one, not the lowest. If it is
    // not in the list, the first outstanding issue is taken, or the first of all.
    if (!picked.isEmpty() && picked.first() >= 0 && picked.first() < n)
        m_strCurPeriId = m_varChkInfo.text(kIssPeriId, picked.first());
    else if (n > 0)
        m_strCurPeriId = m_varChkInfo.text(kIssPeriId, std::max(0, first));
}

// Makes one issue the only selection on both the card and the list sheet, so that switching
// between them keeps it. The index counts from 0 and must belong to an existing issue, because it
// is not checked here.
void frmNewCheck::markIssue(int index)
{
    SpdRedrawGuard noDraw(*spdChkInfo);
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(kCardSheet);
    const int cols = std::max(1, spdChkInfo->maxCols());
    spdChkInfo->clearSelection();
    for (int r = 1; r <= spdChkInfo->maxRows(); ++r)
        for (int c = 1; c <= cols; ++c)
            spdChkInfo->setBackColor(c, r, kWhite);
    // Issue 6 at 4 cards a row is row 2, column 3; in the list it is simply row 7.
    const int r = index / cols + 1, c = index % cols + 1;
    spdChkInfo->addSelBlock(c, r, c, r);
    spdChkInfo->setBackColor(c, r, kSelection);
    spdChkInfo->setSheet(kListSheet);
    spdChkInfo->selectAllRows(false);
    spdChkInfo->setActiveCell(1, index + 1);
    spdChkInfo->setRowSelected(index + 1, true);
    spdChkInfo->setSheet(was);
    m_strCurPeriId = m_varChkInfo.text(kIssPeriId, index);
}

void frmNewCheck::onIssueClick(int col, int row)
{
    if (row < 1)
        return;
    const int sheet = spdChkInfo->activeSheet();
    if (sheet == kHoldingsSheet)
        return;
    const int was = spdChkInfo->sheet();
    spdChkInfo->setSheet(sheet);
    const int index = sheet == kCardSheet ? (row - 1) * spdChkInfo->maxCols() + col - 1 : row - 1;
    // A click on a blank card behind the last issue changes neither the current issue nor the
    // colours.
    if (index >= 0 && index < m_varChkInfo.rowCount) {
        m_strCurPeriId = m_varChkInfo.text(kIssPeriId, index);
        if (sheet == kCardSheet) {
            // Only the colour is moved here; the selection blocks are not touched, so a selection
            // of several cards survives the click.
            for (int r = 1; r <= spdChkInfo->maxRows(); ++r)
                for (int c = 1; c <= spdChkInfo->maxCols(); ++c)
                    spdChkInfo->setBackColor(c, r, kWhite);
            spdChkInfo->setBackColor(col, row, kSelection);
        }
    }
    spdChkInfo->setSheet(was);
}

// Carries the selection from the sheet left to the sheet entered, so a command finds the same
// issues picked on either. The holdings are filled on demand instead.
void frmNewCheck::onIssueSheetChanged(int oldSheet, int newSheet)
{
    const int was = spdChkInfo->sheet();
    const int n = m_varChkInfo.rowCount;
    if (oldSheet == kCardSheet && newSheet == kListSheet) {
        spdChkInfo->setSheet(kCardSheet);
        const int cols = std::max(1, spdChkInfo->maxCols());
        QList<int> picked;
        for (int i = 0; i < n; ++i) {
            const int r = i / cols + 1, c = i % cols + 1;
            // A card counts as picked by its colour or by a selection block, since a clicked card
            // may be painted without lying in a block.
            bool inBlock = spdChkInfo->backColor(c, r) == kSelection;
            for (const QRect &b : spdChkInfo->selBlocks())
                inBlock = inBlock || b.contains(c, r);
            if (inBlock)
                picked << i + 1;
        }
        spdChkInfo->setSheet(kListSheet);
        spdChkInfo->selectAllRows(false);
        for (int row : picked)
            spdChkInfo->setRowSelected(row, true);
        // With several issues picked, the list keeps its own cursor.
        if (picked.size() == 1)
            spdChkInfo->setActiveCell(1, picked.first());
    } else if (oldSheet == kListSheet && newSheet == kCardSheet) {
        spdChkInfo->setSheet(kListSheet);
        const QList<int> rows = spdChkInfo->selectedRows();
        spdChkInfo->setSheet(kCardSheet);
        const int cols = std::max(1, spdChkInfo->maxCols());
        spdChkInfo->clearSelection();
        for (int r = 1; r <= spdChkInfo->maxRows(); ++r)
            for (int c = 1; c <= cols; ++c)
                spdChkInfo->setBackColor(c, r, kWhite);
        for (int i : rows) {
            // List rows count from 1: row 6 is issue 5, which at 4 cards a row stands in row 2,
            // column 2.
            const int r = (i - 1) / cols + 1, c = (i - 1) % cols + 1;
            spdChkInfo->addSelBlock(c, r, c, r);
            spdChkInfo->setBackColor(c, r, kSelection);
        }
    } else if (newSheet == kHoldingsSheet) {
        spdChkInfo->setSheet(kHoldingsSheet);
        // The holdings are read only when the sheet has no rows, so going back to it for the same
        // title costs no new query. A title without holdings is asked for again each time.
        if (spdMarcInfo->maxRows() > 0 && spdChkInfo->maxRows() == 0)
            loadHoldings();
    }
    spdChkInfo->setSheet(was);
}

// Writes to the sheet currently addressed, so the caller must have set the holdings sheet before,
// as onIssueSheetChanged does. On a failed reading the sheet stays empty and the next visit tries
// again.
void frmNewCheck::loadHoldings()
{
    DbResult rows;
    if (intLoadChkHoldings(m_strMarcRecNo, rows) != 0) {
        LIB_ShowError();
        return;
    }
    SpdRedrawGuard noDraw(*spdChkInfo);
    spdChkInfo->setMaxRows(rows.rowCount);
    for (int r = 0; r < rows.rowCount; ++r)
        for (int c = 0; c < 13; ++c) {
            QString v = rows.text(c, r);
            // The status and carrier codes are shown as names; the change date is cut to ten
            // characters, the length of a yyyy-mm-dd date. The indexes count result columns from
            // 0, one less than the grid column.
            if (c == 5)
                v = strGetCheckKindName(v);
            else if (c == 7)
                v = strGetCarrierName(v);
            else if (c == 9)
                v = v.left(10);
            spdChkInfo->setText(c + 1, r + 1, v);
        }
}
