/*
 * Shows a catalogue's titles in spdBookInfo and, below, the order entry of a title in the one-row
 * grid spdAsordInfo; the MARC worksheet ws shares the title list's area, and HideMarc swaps the
 * two. Clicks and keys report the active row to the owner through m_intSpdPos and subLocate. Edits
 * in the entry row raise m_blnAsordChanged, which leaveCell asks about. subSaveAllInfos joins
 * record and entry, checks and stores them, then updates the title row. m_blnMarcNew marks an
 * entry being added and holds back reloads that would overwrite it.
 */
#include "catalog/frmCataList.h"

#include "catalog/CompareGroups.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SerialHelpers.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/Codec.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/SpdGrid.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTreeWidget>

#include <optional>

QString g_strTemplFile;
QString g_strTemplType;

namespace {

const QColor kSelection(127, 159, 255);

const char *const kTitleHeads[] = { "发行商", "年度批次", "征订号", "刊名", "ISSN", "出版社", "出版年",
    "国别", "语种", "MarcNo<H>", "出版频率", "年价" };
const char *const kEntryHeads[]
    = { "征订号", "载体类型", "出版频率", "币种", "分类号", "单价", "年价", "外汇单价", "外汇年价", "说明" };

// The heading of a column of the entry row, counted from 1.
QString entryHeading(int col)
{
    return QString::fromUtf8(kEntryHeads[col - 1]);
}

// Keeps the table's row order, so a list position is a table row; codeAt and indexOf depend on
// this.
QString listItemsOf(const DbResult &table)
{
    QStringList names;
    for (int r = 0; r < table.rowCount; ++r)
        names << table.text(1, r);
    return names.join(u'\t');
}

QString codeAt(const DbResult &table, int index)
{
    return index >= 0 && index < table.rowCount ? table.text(0, index) : QString();
}

// An empty code yields -1, no choice, without a lookup.
int indexOf(const DbResult &table, const QString &code)
{
    if (code.isEmpty())
        return -1;
    return intFindCodeRow(table, code).toInt();
}

// The code tables behind the three lists of the entry row, by column.
const DbResult &listTable(int col)
{
    return col == 2 ? g_varCarrier : col == 3 ? g_varPublFreq : g_varCFMoney;
}

const char *listSetting(int col)
{
    return col == 2 ? "iCarrierIndex" : col == 3 ? "iFreqIndex" : "iMoneyCodeIndex";
}

} // namespace

frmCataList::frmCataList(frmCataLog *owner)
    : m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataList"));
    setWindowTitle(QStringLiteral("征订明细"));
    spdBookInfo = new SpdGrid(this);
    spdBookInfo->setObjectName(QStringLiteral("spdBookInfo"));
    spdBookInfo->setMaxCols(12);
    spdBookInfo->setMaxRows(0);
    for (int c = 1; c <= 12; ++c)
        spdBookInfo->setText(c, 0, QString::fromUtf8(kTitleHeads[c - 1]));
    // Publisher, batch and record number are hidden but still read: the first two, with the order
    // number, identify the entry, and the third the MARC record.
    spdBookInfo->setColHidden(1, true);
    spdBookInfo->setColHidden(2, true);
    spdBookInfo->setColHidden(10, true);
    spdBookInfo->setOperationMode(SpdOpMode::Single);
    spdBookInfo->setSelBackColor(kSelection);
    spdBookInfo->setColWidth(4, 30);
    spdBookInfo->setColWidth(6, 20);
    spdAsordInfo = new SpdGrid(this);
    spdAsordInfo->setObjectName(QStringLiteral("spdAsordInfo"));
    spdAsordInfo->setMaxCols(10);
    for (int c = 1; c <= 10; ++c)
        spdAsordInfo->setText(c, 0, entryHeading(c));
    spdAsordInfo->setSelBackColor(kSelection);
    ws = new MarcWorksheet(WorksheetHost::CataList, this);
    // The worksheet gets the record number of a title row from this; a row outside the list, such
    // as heading row 0, gives an empty one.
    ws->m_listRecordNo = [this](int row) {
        return row >= 1 && row <= spdBookInfo->maxRows() ? spdBookInfo->text(10, row) : QString();
    };
    ws->hide();
    connect(ws, &MarcWorksheet::layoutRequested, this, [this] { layOut(); });
    subInitAsordSpread();
    LIB_SetFont(ws->vsfBM);

    connect(spdBookInfo, &SpdGrid::clicked, this, [this](int col, int row) { onTitleClick(col, row); });
    connect(spdBookInfo, &SpdGrid::keyUp, this, [this](int, Qt::KeyboardModifiers) {
        m_owner->m_intSpdPos = spdBookInfo->activeRow();
        m_owner->subLocate(m_owner->m_intSpdPos, 1);
    });
    // Opens the active title's record. The new flags are cleared first, since HideMarc loads a
    // record only when m_blnMarcNew is off.
    connect(spdBookInfo, &SpdGrid::dblClicked, this, [this](int, int) {
        if (spdBookInfo->operationMode() == SpdOpMode::Extended || blnIsCompare
            || spdBookInfo->maxRows() == 0)
            return;
        m_blnMarcNew = m_blnTureMarcNew = false;
        ws->m_blnMarcNew = false;
        HideMarc(false, 0);
        m_owner->command(QStringLiteral("cmdSwitch"))->setCheckedValue(1);
        m_owner->subButtonControl(12);
    });
    // Moves within the row pass. With unsaved edits, answer 2 keeps the user on the row; any other
    // answer clears the flag and lets the move go on.
    connect(spdBookInfo, &SpdGrid::leaveCell, this, [this](int, int row, int, int newRow, bool &cancel) {
        if (row == newRow || !m_blnAsordChanged)
            return;
        if (LIB_MsgBox(QStringLiteral("WCM003")) == 2) {
            cancel = true;
            return;
        }
        m_blnAsordChanged = false;
    });
    connect(spdBookInfo, &SpdGrid::afterUserSort, this, [this](int) {
        subGetAsordInfos(1);
        subRefreshMarcDisplay(spdBookInfo->activeRow());
    });
    // Columns 6 and 7 are unit and annual price, 8 and 9 the same in foreign currency; a change in
    // one computes its partner from the issue count n of the chosen frequency. With n = 12, a unit
    // price of 10 sets 120, and an annual price of 120 sets 10. Without a frequency nothing is
    // computed, and n = 0 gives a unit price of 0 instead of a division by zero.
    connect(spdAsordInfo, &SpdGrid::changed, this, [this](int col, int) {
        m_blnAsordChanged = true;
        const int freq = spdAsordInfo->listIndex(3, 1);
        if (col < 6 || col > 9 || freq < 0)
            return;
        const double n = dblGetIssueCount(g_varPublFreq.text(1, freq));
        const float v = float(dblCellNumber(spdAsordInfo->text(col, 1)));
        const bool unitChanged = col == 6 || col == 8;
        const int other = unitChanged ? col + 1 : col - 1;
        const float result = unitChanged ? float(v * n) : (n != 0 ? float(v / n) : 0.0f);
        spdAsordInfo->setText(other, 1, QString::number(double(result)));
    });
    // A key press counts as an edit at once, without waiting for the cell to report a change; Tab
    // is exempt because it just moves on.
    connect(spdAsordInfo, &SpdGrid::keyDown, this, [this](int &key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Tab)
            m_blnAsordChanged = true;
    });
}

// Rebuilds the row from nothing, so the lists are taken anew from the code tables and old content
// is gone. Columns 2 to 4 hold list positions, 6 to 9 numbers, the rest text with a length limit.
void frmCataList::subInitAsordSpread()
{
    spdAsordInfo->setMaxRows(0);
    spdAsordInfo->setMaxRows(1);
    for (int col : { 2, 3, 4 }) {
        spdAsordInfo->setCellType(col, 1, SpdCellType::List);
        spdAsordInfo->setListItems(col, 1, listItemsOf(listTable(col)));
        spdAsordInfo->setListIndex(col, 1, -1);
    }
    for (int col : { 6, 7, 8, 9 })
        spdAsordInfo->setCellType(col, 1, SpdCellType::Number);
    // the entry's number, classification and remark, each at most its column's width
    const struct
    {
        int col, maxLength;
    } texts[] = { { 1, 30 }, { 5, 40 }, { 10, 200 } };
    for (const auto &t : texts) {
        SpdCellFormat f;
        f.maxLength = t.maxLength;
        spdAsordInfo->setCellFormat(t.col, 1, f);
    }
}

void frmCataList::resizeEvent(QResizeEvent *)
{
    layOut();
}

// The entry row is kept at the bottom, and the title list and the worksheet get the same area
// above it, as they are shown in turn. With a row height of 20 and a heading of 24 the entry takes
// 20 * 2 + 24 + 8 = 72, leaving 528 of 600.
void frmCataList::layOut()
{
    const int entryHeight = spdAsordInfo->rowHeight(0) * 2 + spdAsordInfo->horizontalHeader()->height() + 8;
    const int top = height() - entryHeight;
    spdBookInfo->setGeometry(0, 0, width(), top);
    ws->setGeometry(0, 0, width(), top);
    spdAsordInfo->setGeometry(0, top, width(), entryHeight);
    ws->subGridAutoSize();
}

// isHidden tells whether the worksheet itself was hidden; isVisible would also be false while the
// window around it is not shown.
bool frmCataList::marcShown() const
{
    return !ws->isHidden();
}

// True shows the titles, false the record. A new record is not reloaded, or the user's input would
// be replaced. Kind and class are taken last, from whatever record ws then holds.
void frmCataList::HideMarc(bool hide, int rowMode)
{
    spdBookInfo->setVisible(hide);
    ws->setVisible(!hide);
    if (!m_blnMarcNew)
        subRefreshMarcDisplay(rowMode == 1 ? 1 : spdBookInfo->activeRow());
    ws->m_iMarcKind = intGetMarcKind(ws->m_udtMarc);
    ws->m_iDocClass = intGetDocClass(ws->m_udtMarc);
}

void frmCataList::subRefreshMarcDisplay(int row)
{
    ws->blnIsCompare = blnIsCompare;
    if (blnIsCompare || spdBookInfo->maxRows() == 0)
        return;
    ws->subRefreshMarcDisplay(row);
}

void frmCataList::subShowRowRecord(int row)
{
    if (m_blnMarcNew || blnIsCompare || row < 1 || row > spdBookInfo->maxRows())
        return;
    const bool simple = ws->blnSimpleShown();
    subRefreshMarcDisplay(row);
    // the simple view is made from the full worksheet, which only a load that found the record
    // has filled
    const bool loaded
        = ws->m_udtMarc.RecNo == spdBookInfo->text(10, row) && !ws->m_udtMarc.Data.trimmed().isEmpty();
    if (simple && loaded)
        subSimpleBM(true);
}

int frmCataList::entryRow() const
{
    return qMax(1, spdBookInfo->activeRow());
}

// Guards the save: the worksheet may still hold another title's record, which would then be stored
// with this row's entry. An empty list has no row to differ from and passes.
bool frmCataList::paneHoldsRowRecord() const
{
    return spdBookInfo->maxRows() == 0 || ws->m_udtMarc.RecNo == spdBookInfo->text(10, entryRow());
}

void frmCataList::subSimpleBM(bool simple)
{
    ws->subSimpleBM(simple);
}

// Looks the entry up by publisher code, batch and order number. A row outside the list or an entry
// not found empties the cells.
void frmCataList::subGetAsordInfos(int row)
{
    if (row < 1 || row > spdBookInfo->maxRows()) {
        spdAsordInfo->setText(1, 1, QString());
        for (int col : { 2, 3, 4 })
            spdAsordInfo->setListIndex(col, 1, -1);
        for (int col = 5; col <= 10; ++col)
            spdAsordInfo->setText(col, 1, QString());
        m_blnAsordChanged = false;
        return;
    }
    g_strSQL = LIB_AsordInfoSql(
        strGetPublCode(spdBookInfo->text(1, row)), spdBookInfo->text(2, row), spdBookInfo->text(3, row));
    if (LIB_DB_Select(g_strSQL, m_varAsordInfo) != 0) {
        if (!blnIsCompare)
            LIB_ShowError();
        return;
    }
    const DbResult &r = m_varAsordInfo;
    const bool found = r.rowCount > 0;
    spdAsordInfo->setText(1, 1, found ? r.text(3, 0) : QString());
    spdAsordInfo->setListIndex(2, 1, found ? indexOf(g_varCarrier, r.text(4, 0)) : -1);
    spdAsordInfo->setListIndex(3, 1, found ? indexOf(g_varPublFreq, r.text(5, 0)) : -1);
    spdAsordInfo->setListIndex(4, 1, found ? indexOf(g_varCFMoney, r.text(6, 0)) : -1);
    // The result lies two columns further right: cell 5 takes result column 7, cell 10 takes
    // column 12.
    for (int col = 5; col <= 10; ++col)
        spdAsordInfo->setText(col, 1, found ? r.text(col + 2, 0) : QString());
    // Lowered last, so that changes signalled while the cells are filled do not count as the
    // user's edits.
    m_blnAsordChanged = false;
}

void frmCataList::subGetAsordDefault()
{
    auto settings = LIB_UserSettings();
    spdAsordInfo->setText(1, 1, QString());
    for (int col : { 2, 3, 4 }) {
        const int stored
            = settings->value(QStringLiteral("CataList/") + QLatin1String(listSetting(col)), 0).toInt();
        const int items = listTable(col).rowCount;
        // A stored position may no longer fit the table: 5 with 4 items falls back to 0, and an
        // empty table gives -1.
        spdAsordInfo->setListIndex(col, 1, stored >= 0 && stored < items ? stored : items > 0 ? 0 : -1);
    }
    for (int col = 5; col <= 10; ++col)
        spdAsordInfo->setText(col, 1, QString());
}

// Reads the first line of the template as a GBK-encoded record. The last three characters of the
// file name give its types: with a name ending in abc, MarcType becomes a and DocType bc. RecNo is
// cleared, which makes a later save draw a new number.
void frmCataList::subChangeTemplate(const QString &path)
{
    g_strTemplFile = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        LIB_MsgBox(QStringLiteral("E更改显示模板错误！"));
        return;
    }
    const QByteArray line = f.readLine();
    g_strTemplType = QFileInfo(path).fileName().right(3);
    MarcRecord rec;
    if (intIsoToMarc(codec::fromGbk(line).trimmed(), rec) == 0) {
        rec.MarcType = g_strTemplType.left(1);
        rec.DocType = g_strTemplType.mid(1, 2);
        rec.Kind = 1;
        rec.RecNo.clear();
    }
    ws->m_udtMarc = rec;
    ws->subShowMarcInfo(rec);
    ws->subMarcToGrid(rec);
}

// A filled list names the catalogue by its active row. An empty one falls back to the tree, where
// the selected node must have a parent: the parent's key without its first character is the
// publisher code, and the node's text gives the batch.
bool frmCataList::entryCatalogue(QString &publCode, QString &yearBatch, QString &prevNo) const
{
    if (spdBookInfo->maxRows() > 0) {
        const int row = entryRow();
        publCode = strGetPublCode(spdBookInfo->text(1, row));
        yearBatch = spdBookInfo->text(2, row);
        prevNo = spdBookInfo->text(3, row);
        return true;
    }
    const QTreeWidgetItem *node = m_owner->tree()->selectedNode();
    if (!node || !node->parent())
        return false;
    publCode = frmCataTree::keyOf(node->parent()).mid(1);
    yearBatch = strYearBatchOfNode(node->text(0));
    prevNo.clear();
    return true;
}

// Turns the entry row into a storable entry: list positions become codes, empty when nothing is
// chosen, and price texts become numbers.
CataEntry frmCataList::entryOfRow(const QString &publCode, const QString &yearBatch) const
{
    CataEntry e;
    e.publCode = publCode;
    e.yearBatch = yearBatch;
    e.asordNo = strEntryNo(spdAsordInfo->text(1, 1));
    e.carrierCode = codeAt(g_varCarrier, spdAsordInfo->listIndex(2, 1));
    e.freqCode = codeAt(g_varPublFreq, spdAsordInfo->listIndex(3, 1));
    e.moneyCode = codeAt(g_varCFMoney, spdAsordInfo->listIndex(4, 1));
    e.kindNo = spdAsordInfo->text(5, 1);
    e.price = dblCellNumber(spdAsordInfo->text(6, 1));
    e.yearPrice = dblCellNumber(spdAsordInfo->text(7, 1));
    e.forePrice = dblCellNumber(spdAsordInfo->text(8, 1));
    e.foreTotalPrice = dblCellNumber(spdAsordInfo->text(9, 1));
    e.remark = spdAsordInfo->text(10, 1).trimmed();
    return e;
}

int frmCataList::iValidData()
{
    QString publ, batch, prev;
    if (!entryCatalogue(publ, batch, prev))
        return -1;
    return intValidCataEntry(entryOfRow(publ, batch), m_blnMarcNew);
}

// Result columns 0 to 11 fill grid columns 1 to 12; publisher, country, language and frequency
// arrive as codes and are shown by name.
void frmCataList::setTitleRow(int row, const DbResult &r, int i)
{
    spdBookInfo->setText(1, row, strGetPublName(r.text(0, i)));
    for (int c = 1; c <= 6; ++c)
        spdBookInfo->setText(c + 1, row, r.text(c, i));
    spdBookInfo->setText(8, row, strGetCountryName(r.text(7, i)));
    spdBookInfo->setText(9, row, strGetLangName(r.text(8, i)));
    spdBookInfo->setText(10, row, r.text(9, i));
    spdBookInfo->setText(11, row, strGetFreqName(r.text(10, i)));
    spdBookInfo->setText(12, row, r.text(11, i));
}

// Reads a title row again but keeps its frequency and annual price cells, which the save has just
// written. A row outside the list or an empty result changes nothing.
void frmCataList::intGetAsordRow(
    int row, const QString &yearBatch, const QString &publCode, const QString &asordNo)
{
    DbResult r;
    g_strSQL = LIB_AsordRowByNoSql(publCode, yearBatch, asordNo);
    if (LIB_DB_SelectEx(g_strSQL, r) < 0) {
        LIB_ShowError();
        return;
    }
    if (row < 1 || row > spdBookInfo->maxRows() || r.rowCount == 0)
        return;
    spdBookInfo->setColHidden(1, true);
    spdBookInfo->setColHidden(2, true);
    const QString freq = spdBookInfo->text(11, row), price = spdBookInfo->text(12, row);
    setTitleRow(row, r, 0);
    spdBookInfo->setText(11, row, freq);
    spdBookInfo->setText(12, row, price);
}

void frmCataList::subSaveAllInfos()
{
    if (!m_blnMarcNew && !paneHoldsRowRecord()) {
        const int row = entryRow();
        LIB_MsgBox(
            QStringLiteral("E记录窗格中不是第 %1 行（征订号 %2）的书目记录，未保存：请重新选中这一行再保存。")
                .arg(row)
                .arg(spdBookInfo->text(3, row)));
        return;
    }
    m_blnAsordChanged = false;
    if (m_blnMarcNew && !marcShown())
        return;
    QString publ, batch, prev;
    if (!entryCatalogue(publ, batch, prev))
        return;
    // entryCatalogue may give the active row's number, but a new entry has no earlier number.
    if (m_blnMarcNew)
        prev.clear();
    if (iValidData() != 0)
        return;
    // The record is collected from the full worksheet, so the simple view is left here and
    // restored after the save.
    const bool simple = m_owner->isChecked("cmdMarcSimpl");
    if (simple)
        subSimpleBM(false);
    CataEntry e = entryOfRow(publ, batch);
    MarcRecord &rec = ws->m_udtMarc;
    // A new record, or one without a number, needs one now: "1234" is padded to "0000001234". If
    // none can be drawn, nothing is saved.
    if (m_blnTureMarcNew || rec.RecNo.trimmed().isEmpty()) {
        const QString no = strGetNewMarcNo(1);
        if (no.isEmpty())
            return;
        rec.RecNo = no.rightJustified(10, u'0');
    }
    ws->intGridToMarc(rec, 0);
    rec.Kind = 1;
    const bool isNew = m_blnMarcNew;
    // a text the database refuses is named by its column's heading in the entry row
    std::optional<platform::Database::FieldCaptions> named;
    if (g_objOraDB)
        named.emplace(*g_objOraDB,
            QHash<QString, QString> { { QStringLiteral("peri_asord_detl.asord_no"), entryHeading(1) },
                { QStringLiteral("peri_asord_detl.kind_no"), entryHeading(5) },
                { QStringLiteral("peri_asord_detl.remark"), entryHeading(10) } });
    const int saved = intSaveCataEntry(rec, e, isNew, m_blnTureMarcNew, prev);
    named.reset();
    if (saved != 0)
        return;
    // Remembered only after a successful save and read back by subGetAsordDefault; a list without
    // a choice leaves its old setting.
    auto settings = LIB_UserSettings();
    for (int col : { 2, 3, 4 })
        if (spdAsordInfo->listIndex(col, 1) >= 0)
            settings->setValue(QStringLiteral("CataList/") + QLatin1String(listSetting(col)),
                spdAsordInfo->listIndex(col, 1));
    if (isNew) {
        DbResult r;
        g_strSQL = LIB_AsordRowByNoSql(publ, batch, e.asordNo);
        if (LIB_DB_SelectEx(g_strSQL, r) < 0) {
            LIB_ShowError();
            return;
        }
        spdBookInfo->setOperationMode(SpdOpMode::Single);
        spdBookInfo->setColHidden(1, true);
        spdBookInfo->setColHidden(2, true);
        const int row = spdBookInfo->maxRows() + 1;
        spdBookInfo->setMaxRows(row);
        if (r.rowCount > 0)
            setTitleRow(row, r, 0);
        spdBookInfo->setText(0, 0, QString::number(row));
        m_owner->m_intMaxRows = row;
        m_owner->m_intSpdPos = row;
        // Lowered before subLocate, because subShowRowRecord loads nothing while m_blnMarcNew is
        // set.
        m_blnMarcNew = m_blnTureMarcNew = false;
        ws->m_blnMarcNew = false;
        m_owner->subLocate(row, 0);
    } else {
        // the entry row is read back by the number its title row shows once rewritten
        const int row = entryRow();
        // Written first, as intGetAsordRow keeps whatever these two cells show.
        spdBookInfo->setText(11, row, strGetFreqName(e.freqCode));
        spdBookInfo->setText(12, row, QString::number(e.yearPrice));
        intGetAsordRow(row, batch, publ, e.asordNo);
        subGetAsordInfos(row);
    }
    if (simple)
        subSimpleBM(true);
    m_blnMarcNew = m_blnTureMarcNew = false;
    ws->m_blnMarcNew = false;
    LIB_MsgBox(QStringLiteral("ICM002"));
}

// Folding comes first, so the active row is read when it is done.
void frmCataList::onTitleClick(int, int row)
{
    // only a comparison list has group header rows to fold
    if (blnIsCompare)
        subFoldGroupRows(*spdBookInfo, row);
    // the entry row and the record follow the active row, also after a click on a heading
    m_owner->m_intSpdPos = spdBookInfo->activeRow();
    m_owner->subLocate(m_owner->m_intSpdPos, 1);
}
