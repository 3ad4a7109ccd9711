/*
 * Searches call numbers by call number or by a duplicate-check index and shows the hits as a
 * sortable list, or one hit as its MARC record with its copies. cmdSearch_Click fills m_rows, and
 * fillList draws the list from it, so list row n is m_rows[n - 1] and a sort must be followed by
 * fillList. A click on a row stores its record number in m_strMarcNo, which subShowMode reads when
 * the record view opens. Nothing is written to the database here.
 */
#include "storage/frmClsManAuthorModal.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"
#include "marc/MarcText.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/frmUniChar.h"
#include "ordering/MarcMergeData.h"
#include "platform/FlexGrid.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kMarked(255, 225, 225);
const QColor kRecordBack(255, 251, 240);
constexpr int kListCols = 10;

// Spread columns count from 1. The order must match copyHeaders in the constructor and texts in
// ShowItemInfo, which are both read at c - 1; kCpPosition is 18, equal to kCopyCols.
enum CopyCol {
    kCpCallNo = 1,
    kCpPropNo,
    kCpBarCode,
    kCpPlace,
    kCpYearVol,
    kCpState,
    kCpPrice,
    kCpCarrier,
    kCpInDate,
    kCpChanged,
    kCpAttachment,
    kCpWorker,
    kCpChkBatch,
    kCpMoveBatch,
    kCpRemark,
    kCpText,
    kCpNumber,
    kCpPosition,
};

// A column of a row read by name; empty when the table has no such column.
QString cell(const DbResult &r, int col, int row)
{
    return col < 0 ? QString() : r.text(col, row);
}

} // namespace

frmClsManAuthorModal::frmClsManAuthorModal(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClsManAuthorModal"));
    setWindowTitle(QStringLiteral("作者号管理"));
    cboSearch = new QComboBox(this);
    cboSearch->setObjectName(QStringLiteral("cboSearch"));
    cboSearch->addItem(QStringLiteral("索书号"));
    // Entry 0 is the call number, so entry p stands for g_udtDupStrategy[p - 1]; the search and
    // subShowNextKey rely on this shift. The box is filled before its signal is connected, so
    // filling it does not touch the content cell.
    for (int i = 0; i < g_intDupStrategyCnt && i < g_udtDupStrategy.size(); ++i)
        cboSearch->addItem(g_udtDupStrategy[i].Caption);
    txtContent = new OneCellBox(this);
    txtContent->setObjectName(QStringLiteral("txtContent"));
    LIB_InitFlexGrid2(txtContent);
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default in Qt, so Enter could press one of them; here
        // Enter in the content cell is meant to search.
        b->setAutoDefault(false);
        return b;
    };
    cmdSearch = button("cmdSearch", "检索(&S)");
    cmdNext = button("cmdNext", ">>");
    cmdMode = button("cmdMode", "切换显示");
    cmdExit = button("cmdExit", "退出(&X)");

    vsfClass = new FlexGrid(this);
    vsfClass->setObjectName(QStringLiteral("vsfClass"));
    vsfClass->setEditable(FlexEditable::None);
    vsfClass->setFlexSelectionMode(FlexSelectionMode::ByRow);
    vsfClass->setCols(kListCols);
    vsfClass->setRows(1);
    vsfClass->setFixedRows(1);
    vsfClass->setFixedCols(1);
    const char *headers[kListCols]
        = { "", "索书号", "责任者", "题名", "出版社", "出版年", "ISBN", "MARC号", "分类", "种次" };
    for (int c = 0; c < kListCols; ++c)
        vsfClass->setTextMatrix(0, c, QString::fromUtf8(headers[c]));
    // fillList still writes these two columns; hiding them keeps the cell positions equal to the
    // column numbers.
    vsfClass->setColHidden(kAuText, true);
    vsfClass->setColHidden(kAuNumber, true);
    LIB_SetFont(vsfClass);

    vsfBM = new FlexGrid(this);
    vsfBM->setObjectName(QStringLiteral("vsfBM"));
    vsfBM->setEditable(FlexEditable::None);
    vsfBM->setCols(4);
    vsfBM->setRows(1);
    vsfBM->setFixedRows(0);
    vsfBM->setFixedCols(0);
    vsfBM->setBackColor(kRecordBack);
    vsfBM->setColWidth(0, 2100);
    vsfBM->setColWidth(1, 480);
    vsfBM->setColWidth(2, 360);
    vsfBM->setExtendLastCol(true);
    spdProject = new SpdGrid(this);
    spdProject->setObjectName(QStringLiteral("spdProject"));
    spdProject->setMaxCols(kCopyCols);
    const char *copyHeaders[kCopyCols] = { "索书号", "财产号", "条码号", "馆藏地", "年-卷-期",
        "状态-流通-次数", "价格", "载体类型", "入藏日期", "记录变更日期", "附件", "工号", "验收批次",
        "编目批次", "说明", "类号", "种次", "" };
    for (int c = 1; c <= kCopyCols; ++c)
        spdProject->setText(c, 0, QString::fromUtf8(copyHeaders[c - 1]));
    spdProject->setOperationMode(SpdOpMode::ReadOnly);
    spdProject->setColHidden(kCpPosition, true);

    auto *top = new QHBoxLayout;
    top->addWidget(cboSearch);
    top->addWidget(txtContent, 1);
    top->addWidget(cmdSearch);
    top->addWidget(cmdNext);
    top->addWidget(cmdMode);
    top->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(vsfClass, 1);
    layout->addWidget(vsfBM, 2);
    layout->addWidget(spdProject, 1);
    vsfBM->hide();
    spdProject->hide();
    setMinimumSize(twipsToPixels(12045), twipsToPixels(7875));
    LIB_CenterForm(this, 0);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(txtContent, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
    connect(txtContent, &OneCellBox::keyDownEdit, this,
        [this](int, int, int &key, Qt::KeyboardModifiers) { txtContent_KeyDown(key); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { subShowNextKey(false); });
    connect(cmdMode, &QPushButton::clicked, this, [this] {
        m_blnRecordView = !m_blnRecordView;
        subShowMode();
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(cboSearch, &QComboBox::currentIndexChanged, this, [this] { subShowNextKey(true); });
    connect(vsfClass, &FlexGrid::clicked, this, [this] { vsfClass_Click(); });
}

// The search runs when the window becomes active with content in the cell, so a caller that fills
// the cell before showing gets its list without a click. Returning from another window searches
// again too, which goes back to the list view.
void frmClsManAuthorModal::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && !LIB_GetGridCell(txtContent).trimmed().isEmpty())
        cmdSearch_Click();
}

// F8 opens the character dialog. g_strFixText carries the text both ways: the text being edited
// goes out, and what the dialog leaves there goes into the cell. Setting key to 0 through the
// reference tells the cell that the key is used up.
void frmClsManAuthorModal::txtContent_KeyDown(int &key)
{
    if (key != Qt::Key_F8)
        return;
    key = 0;
    g_strFixText = txtContent->editText();
    LIB_ShowUniChar(this);
    LIB_SetGridCell(txtContent, g_strFixText);
    txtContent->setFocus();
    txtContent->setEditSelStart(0);
}

void frmClsManAuthorModal::cmdSearch_Click()
{
    const QString key = LIB_GetGridCell(txtContent).trimmed().toUpper();
    if (key.isEmpty())
        return;
    const int path = cboSearch->currentIndex();
    QVector<AuthorNoRow> found;
    DbResult callNos;
    int status = 0;
    if (path <= 0) {
        status = intAuthorRowsByCallNo(key, found, callNos);
    } else {
        bool searched = false;
        // `searched` tells a search that was not carried out from one without hits: the first
        // leaves the present list alone, the second empties it.
        status = intAuthorRowsByIndex(g_udtDupStrategy.value(path - 1).Code, key, found, callNos, searched);
        if (status == 0 && !searched)
            return;
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    m_rows = found;
    m_varCallNo = callNos;
    // Taken before the sort below, so the row marked at first is the first one the search
    // returned, wherever the sort puts it.
    m_strMarcNo = m_rows.isEmpty() ? QString() : m_rows.first().recNo;
    m_strMarkedCallNo = m_rows.isEmpty() ? QString() : m_rows.first().callNo;
    LIB_SortAuthorRows(m_rows, kAuCallNo, true);
    // m_intSortCol holds c after an ascending sort by column c and 10 + c after a descending one.
    // Plain 10 matches no column, so the next click on any heading sorts ascending.
    m_intSortCol = 10;
    fillList();
    m_blnRecordView = false;
    subShowMode();
}

// Rewrites the whole list from m_rows. The mark is found again by call number, because a sort
// moves the rows; the first match is taken, and without a match -1 makes markRow clear the
// marking.
void frmClsManAuthorModal::fillList()
{
    vsfClass->setRedraw(false);
    vsfClass->setRows(int(m_rows.size()) + 1);
    for (int i = 0; i < m_rows.size(); ++i) {
        const AuthorNoRow &r = m_rows[i];
        const int row = i + 1;
        // The number is a double; with 'g' and 15 digits, 12 shows as "12" and 12.5 as "12.5".
        const QString cells[kListCols] = { QString::number(row), r.callNo, r.author, r.title, r.publisher,
            r.pubYear, r.isbn, r.recNo, r.text, QString::number(r.number, 'g', 15) };
        for (int c = 0; c < kListCols; ++c)
            vsfClass->setTextMatrix(row, c, cells[c]);
    }
    int marked = -1;
    for (int i = 0; i < m_rows.size() && marked < 0; ++i)
        if (m_rows[i].callNo == m_strMarkedCallNo)
            marked = i + 1;
    markRow(marked);
    vsfClass->setRedraw(true);
    vsfClass->setAutoSizeMode(FlexAutoSizeRowHeight);
    vsfClass->autoSize(1, 6);
}

// Whitens all data rows before colouring one, so the previous mark needs no remembering. With the
// heading alone (last is 0) there is no block to colour. Column 0 and the hidden columns keep
// their colour.
void frmClsManAuthorModal::markRow(int row)
{
    const int last = vsfClass->rows() - 1;
    if (last < 1)
        return;
    vsfClass->setCellBackColor(1, 1, last, kAuRecNo, Qt::white);
    if (row >= 1 && row <= last)
        vsfClass->setCellBackColor(row, 1, row, kAuRecNo, kMarked);
}

// A heading click sorts, a click on a data row selects its record, and a click on the row number
// also opens the record view.
void frmClsManAuthorModal::vsfClass_Click()
{
    const int row = vsfClass->mouseRow(), col = vsfClass->mouseCol();
    if (row < 0 || col < 0)
        return;
    if (row == 0) {
        if (col < kAuCallNo || m_rows.isEmpty())
            return;
        // Clicks on heading 3 give 3 (ascending), then 13 (descending), then 3 again, since 13
        // differs from 3; another heading starts ascending.
        const bool ascending = m_intSortCol != col;
        m_intSortCol = ascending ? col : 10 + col;
        LIB_SortAuthorRows(m_rows, col, ascending);
        fillList();
        return;
    }
    if (row > m_rows.size())
        return;
    m_strMarkedCallNo = m_rows[row - 1].callNo;
    m_strMarcNo = m_rows[row - 1].recNo;
    markRow(row);
    if (col == 0) {
        m_blnRecordView = true;
        subShowMode();
    }
}

// Switches between list and record view. The record is read afresh each time the record view is
// entered, so setting m_strMarcNo alone does not change what is shown.
void frmClsManAuthorModal::subShowMode()
{
    vsfClass->setVisible(!m_blnRecordView);
    vsfBM->setVisible(m_blnRecordView);
    spdProject->setVisible(m_blnRecordView);
    if (!m_blnRecordView)
        return;
    const MarcRecord rec = GetMarcRecord(m_strMarcNo);
    const QVector<MarcViewRow> view = marcViewRows(rec, QChar(g_intSubIdRep));
    vsfBM->setRedraw(false);
    // Entry i goes to row i + 1; row 0 gets no text.
    vsfBM->setRows(int(view.size()) + 1);
    for (int i = 0; i < view.size(); ++i) {
        vsfBM->setTextMatrix(i + 1, 0, view[i].name);
        vsfBM->setTextMatrix(i + 1, 1, view[i].tag);
        vsfBM->setTextMatrix(i + 1, 2, view[i].indicators);
        vsfBM->setTextMatrix(i + 1, 3, view[i].data);
    }
    vsfBM->setRedraw(true);
    ShowItemInfo(m_strMarcNo);
}

// Joins the record's holdings with their circulation items by prop_no and writes one spread row
// per holding, whether or not it has items.
void frmClsManAuthorModal::ShowItemInfo(const QString &recNo)
{
    spdProject->show();
    RecordCopies copies;
    if (intLoadRecordCopies(recNo, copies) != 0) {
        LIB_ShowError();
        return;
    }
    m_varItem = copies.holdings;
    const DbResult &h = copies.holdings;
    const DbResult &it = copies.items;
    const auto col = [&h](const char *name) { return h.column(QString::fromLatin1(name)); };
    // Columns are looked up by name once, before the loop; for a name the result lacks, cell()
    // gives empty text instead of reading a wrong column.
    const int cCall = col("call_no"), cProp = col("prop_no"), cBar = col("bar_code"),
              cPlace = col("dis_location"), cYear = col("year"), cVol = col("vol_peri"),
              cStat = col("book_stat_code"), cPrice = col("price"), cCarrier = col("carrier_code"),
              cIn = col("in_date"), cChanged = col("rec_flag_upt_date"), cAttach = col("attachment"),
              cWorker = col("resp_wkr"), cRemark = col("remark"), cChk = col("chk_batch_no"),
              cMove = col("move_batch");
    const int iProp = it.column(QStringLiteral("prop_no")),
              iLend = it.column(QStringLiteral("book_lend_flag")),
              iTimes = it.column(QStringLiteral("total_circ_times"));
    // Maps a prop_no to the rows of its items, so the items are passed over once and not again for
    // each holding.
    QMultiHash<QString, int> itemsOf;
    for (int i = 0; i < it.rowCount; ++i)
        itemsOf.insert(cell(it, iProp, i), i);

    spdProject->setRedraw(false);
    spdProject->setMaxRows(0);
    spdProject->setMaxRows(h.rowCount);
    for (int i = 0; i < h.rowCount; ++i) {
        const int r = i + 1;
        const QString callNo = cell(h, cCall, i), prop = cell(h, cProp, i);
        QString state = strGetCheckKindName(cell(h, cStat, i));
        QList<int> items = itemsOf.values(prop);
        // QMultiHash returns the values of one key latest first; sorting the row numbers restores
        // the order of the query. Status A with items lent as B 3 times and C 0 times then reads
        // "A-B-3-C-0".
        std::sort(items.begin(), items.end());
        for (const int k : items)
            state += u'-' + strGetItemStatName(cell(it, iLend, k)) + u'-' + cell(it, iTimes, k);
        // Leaves its parts in g_strAuthorText and g_dblAuthorNum, which texts reads below, so it
        // must run for this row before the array is built.
        subSplitAuthorNo(callNo);
        // In CopyCol order. The change date is cut to its first 10 characters, and the hidden last
        // column keeps i, the holding's row in m_varItem.
        const QString texts[kCopyCols] = { callNo, prop, cell(h, cBar, i), strGetLocaName(cell(h, cPlace, i)),
            cell(h, cYear, i) + u'-' + cell(h, cVol, i), state, cell(h, cPrice, i),
            strGetCarrierName(cell(h, cCarrier, i)), cell(h, cIn, i), cell(h, cChanged, i).left(10),
            cell(h, cAttach, i), cell(h, cWorker, i), cell(h, cChk, i), cell(h, cMove, i),
            cell(h, cRemark, i), g_strAuthorText, QString::number(g_dblAuthorNum, 'g', 15),
            QString::number(i) };
        for (int c = 1; c <= kCopyCols; ++c)
            spdProject->setText(c, r, texts[c - 1]);
    }
    spdProject->setText(0, 0, QStringLiteral("[%1]").arg(h.rowCount));
    spdProject->setRedraw(true);
    if (h.rowCount > 0)
        LIB_GridColAdjust(spdProject, 1, kCpRemark);
}

// Puts the next key of the chosen index into the content cell without searching. Keys of one index
// are joined by character 31: for "AB", 31, "CD" the first call shows "AB" and sets m_intKeyPos to
// 3, the second shows "CD" and sets it to 0, so the third starts over. `reset` starts at the first
// key, needed when the index changes because the position belongs to the old string. On the call
// number path a reset restores m_strCallNo and ">>" does nothing.
void frmClsManAuthorModal::subShowNextKey(bool reset)
{
    const int path = cboSearch->currentIndex();
    if (path <= 0) {
        if (reset)
            LIB_SetGridCell(txtContent, m_strCallNo);
        return;
    }
    if (reset)
        m_intKeyPos = 0;
    const QString key = g_strDupKey.value(path - 1);
    const int from = m_intKeyPos;
    const qsizetype end = key.indexOf(QChar(31), from);
    if (end < 0) {
        LIB_SetGridCell(txtContent, key.mid(from));
        m_intKeyPos = 0;
    } else {
        LIB_SetGridCell(txtContent, key.mid(from, end - from));
        m_intKeyPos = int(end) + 1;
    }
}
