/*
 * Shows received items in a grid and edits one of them in the fields below. fillRows takes the
 * rows of a tree node or of a search, translating codes to names, and subFillTextbox copies a grid
 * row into the fields. On the way back chosenCode turns the entry of a combo box into its code
 * again. m_intCurRow names the row the fields came from and m_OperType whether a save enters or
 * changes an item; subSave gathers the fields into a PresItem, and after a save or delete the list
 * is built again through the tree.
 */
#include "periodicals/frmPresInDetail.h"

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "periodicals/frmPresInList.h"
#include "periodicals/frmPresInTree.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The headings stand in the order of PresCol, whose columns count from 1.
const char *const kHeads[kPcCols]
    = { "是否已处理", "业务类型", "单位名称", "期刊编号", "刊名", "ISSN", "出版社", "出版年", "国别", "语种",
          "币种", "单价", "卷期", "册数", "说明", "生成日期", "经手人", "UnitCode<H>" };

// These names are written into the kind column and compared again in itemUnit, so both directions
// must use the same constants.
const QString kGiftName = QStringLiteral("受赠");
const QString kExchangeName = QStringLiteral("换入");

QString kindName(const QString &kind)
{
    if (kind == kPresGift)
        return kGiftName;
    if (kind == kPresExchange)
        return kExchangeName;
    return QString();
}

// Finds the code table behind a box by its object name, so the names given in the constructor
// matter. Any box other than the country and language ones gets the currency table.
const DbResult &codesOf(const QComboBox *box)
{
    const QString n = box->objectName();
    if (n == u"cboCountry")
        return g_varCountry;
    if (n == u"cboLang")
        return g_varLanguage;
    return g_varCFMoney;
}

} // namespace

frmPresInDetail::frmPresInDetail(frmPresInList *host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmPresInDetail"));
    setWindowTitle(QStringLiteral("受赠与换入明细"));
    spdPresDetail = new SpdGrid(this);
    spdPresDetail->setObjectName(QStringLiteral("spdPresDetail"));
    spdPresDetail->setMaxCols(kPcCols);
    for (int c = 1; c <= kPcCols; ++c)
        spdPresDetail->setText(c, 0, QString::fromUtf8(kHeads[c - 1]));
    // fillRows shows the kind and unit name again for a search; the unit code stays hidden and is
    // there for itemUnit to read.
    for (int c : { int(kPcKind), int(kPcUnitName), int(kPcUnitCode) })
        spdPresDetail->setColHidden(c, true);
    const struct
    {
        int col;
        double width;
    } widths[] = { { kPcDealt, 9 }, { kPcKind, 8 }, { kPcUnitName, 16 }, { kPcDocId, 11 }, { kPcTitle, 24 },
        { kPcIssn, 10 }, { kPcAuthor, 16 }, { kPcVolPeri, 14 }, { kPcRemark, 16 }, { kPcCreateDate, 11 } };
    for (const auto &w : widths)
        spdPresDetail->setColWidth(w.col, w.width);
    spdPresDetail->setLockedBlock(1, -1, kPcCols, -1, true);
    spdPresDetail->setOperationMode(SpdOpMode::Single);
    spdPresDetail->setMaxRows(0);
    spdPresDetail->setSelBackColor(QColor(127, 159, 255));

    fraBack = new QGroupBox(this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    auto *form = new QGridLayout(fraBack);
    // The box is passed as a reference to the member pointer, so building the field tables below
    // also creates the controls and sets the members. They must not be used before that point.
    const auto line = [&](QLineEdit *&box, const char *name, int maxLength) {
        box = new QLineEdit(fraBack);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxLength(maxLength);
        return box;
    };
    const auto list = [&](QComboBox *&box, const char *name) {
        box = new QComboBox(fraBack);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    struct Field
    {
        const char *caption;
        QWidget *field;
    };
    const Field left[] = { { "期刊编号：", line(txtDocId, "txtDocId", 10) },
        { "刊名：", line(txtTitle, "txtTitle", 40) }, { "ISSN号：", line(txtIsbn, "txtIsbn", 20) },
        { "出版社：", line(txtAuthor, "txtAuthor", 40) }, { "出版年：", line(txtPublYear, "txtPublYear", 4) },
        { "国别：", list(cboCountry, "cboCountry") } };
    const Field right[] = { { "语种：", list(cboLang, "cboLang") },
        { "币种：", list(cboMoneyType, "cboMoneyType") }, { "单价：", line(txtUnitPrice, "txtUnitPrice", 9) },
        { "卷期：", line(txtVolPeri, "txtVolPeri", 40) }, { "册数：", line(txtVolQty, "txtVolQty", 6) },
        { "说明：", line(txtRemark, "txtRemark", 255) } };
    txtDocId->setToolTip(QStringLiteral("点击工具栏新赠按钮自动生成编号"));
    QWidget *previous = nullptr;
    int index = 0;
    // Each table must hold six fields, as the inner loop counts to six. The left one takes grid
    // columns 0 and 1, the right one 2 and 3; labels are numbered 0 to 11 and the tab order
    // follows the same path.
    for (const auto *column : { left, right }) {
        for (int r = 0; r < 6; ++r) {
            auto *label = new QLabel(QString::fromUtf8(column[r].caption), fraBack);
            label->setObjectName(QStringLiteral("lblTitle_%1").arg(index++));
            label->setBuddy(column[r].field);
            const int col = column == left ? 0 : 2;
            form->addWidget(label, r, col);
            form->addWidget(column[r].field, r, col + 1);
            if (previous)
                setTabOrder(previous, column[r].field);
            previous = column[r].field;
        }
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(spdPresDetail, 1);
    box->addWidget(fraBack);

    connect(
        spdPresDetail, &SpdGrid::clicked, this, [this](int col, int row) { spdPresDetail_Click(col, row); });
    connect(spdPresDetail, &SpdGrid::keyDown, this, [this](int &key, Qt::KeyboardModifiers mods) {
        // with several rows to choose, the keys move the selection as the grid moves it
        if (spdPresDetail->operationMode() != SpdOpMode::Single || mods != Qt::NoModifier)
            return;
        // The pressed key is kept before the reference is set to 0, which stops the grid from
        // moving the row a second time.
        const int pressed = key;
        if (pressed == Qt::Key_Up || pressed == Qt::Key_Down)
            key = 0;
        spdPresDetail_KeyDown(pressed);
    });
    subInitTextbox();
    m_OperType = 1;
}

// Entries hold names only, so the index of an entry must equal its row in the code table. Leaving
// out duplicates or sorting the box would make chosenCode return the wrong code.
void frmPresInDetail::fillList(QComboBox *box, const DbResult &codes)
{
    box->clear();
    for (int r = 0; r < codes.rowCount; ++r)
        box->addItem(codes.text(1, r));
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

// The combo boxes are filled anew from the code tables and stand on their first entry afterwards,
// not on an empty one.
void frmPresInDetail::subInitTextbox()
{
    for (QLineEdit *t : { txtDocId, txtTitle, txtIsbn, txtAuthor, txtPublYear, txtVolQty, txtVolPeri,
             txtUnitPrice, txtRemark })
        t->clear();
    fillList(cboLang, g_varLanguage);
    fillList(cboCountry, g_varCountry);
    fillList(cboMoneyType, g_varCFMoney);
}

// Entry 2 of the box yields column 0 of table row 2. The range check covers both a box without a
// choice and a table that has become shorter than the box.
QString frmPresInDetail::chosenCode(const QComboBox *box) const
{
    const int i = box->currentIndex();
    const DbResult &codes = codesOf(box);
    return i >= 0 && i < codes.rowCount ? codes.text(0, i) : QString();
}

// m_intCurRow is left as it is, so when a row is current, itemUnit gives the new item the kind and
// unit of that row; with an empty grid it asks the tree.
void frmPresInDetail::subNew()
{
    subInitTextbox();
    m_OperType = 0;
    QString docId;
    if (strGetNewPresDocId(docId) != 0)
        return;
    txtDocId->setText(docId);
    if (DockCommand *save = m_host->tool("cmdSave"))
        save->setEnabled(true);
    txtTitle->setFocus();
}

void frmPresInDetail::subFillTextbox(int row)
{
    if (row < 1 || row > spdPresDetail->maxRows())
        return;
    SpdGrid *g = spdPresDetail;
    m_intCurRow = row;
    txtDocId->setText(g->text(kPcDocId, row));
    // Keeps the number as stored, because the save passes it along with the one then in the field,
    // and the two may differ.
    m_strOldDocId = txtDocId->text();
    txtTitle->setText(g->text(kPcTitle, row));
    txtIsbn->setText(g->text(kPcIssn, row));
    txtAuthor->setText(g->text(kPcAuthor, row));
    txtPublYear->setText(g->text(kPcPublYear, row));
    // a name that is no entry of its list leaves the list on no entry
    cboCountry->setCurrentIndex(cboCountry->findText(g->text(kPcCountry, row), Qt::MatchExactly));
    cboLang->setCurrentIndex(cboLang->findText(g->text(kPcLang, row), Qt::MatchExactly));
    cboMoneyType->setCurrentIndex(cboMoneyType->findText(g->text(kPcMoney, row), Qt::MatchExactly));
    txtUnitPrice->setText(g->text(kPcUnitPrice, row));
    txtVolPeri->setText(g->text(kPcVolPeri, row));
    txtVolQty->setText(g->text(kPcVolQty, row));
    txtRemark->setText(g->text(kPcRemark, row));
}

void frmPresInDetail::spdPresDetail_Click(int, int row)
{
    if (row < 1 || row > spdPresDetail->maxRows())
        return;
    subFillTextbox(row);
    m_OperType = 1;
}

// Moves the current row within 1 and the last row, then loads it the way a mouse click does, so
// both ways leave the same state.
void frmPresInDetail::spdPresDetail_KeyDown(int key)
{
    if (m_intCurRow < 1)
        return;
    if (key == Qt::Key_Up && m_intCurRow >= 2)
        --m_intCurRow;
    else if (key == Qt::Key_Down && m_intCurRow < spdPresDetail->maxRows())
        ++m_intCurRow;
    LIB_PickGridRow(spdPresDetail, m_intCurRow);
    spdPresDetail_Click(1, m_intCurRow);
}

void frmPresInDetail::fillRows(const DbResult &rows, bool fromSearch)
{
    SpdGrid *g = spdPresDetail;
    // Redrawing stays off until all cells are set, and every path has to reach the call that turns
    // it on again.
    g->setRedraw(false);
    g->clearSelection();
    g->setMaxRows(rows.rowCount);
    g->setSelBackColor(QColor(127, 159, 255));
    g->setOperationMode(SpdOpMode::Single);
    for (int i = 0; i < rows.rowCount; ++i) {
        const int r = i + 1;
        // Only the flag 0 counts as not handled; any other text, an empty one included, shows as
        // handled.
        g->setValue(kPcDealt, r, rows.text(kPiTransFlag, i) == u"0" ? 0 : 1);
        g->setText(kPcKind, r, kindName(rows.text(kPiKind, i)));
        g->setText(kPcUnitName, r, rows.text(kPiUnitName, i));
        g->setText(kPcDocId, r, rows.text(kPiDocId, i));
        g->setText(kPcTitle, r, rows.text(kPiTitle, i));
        g->setText(kPcIssn, r, rows.text(kPiIssn, i));
        g->setText(kPcAuthor, r, rows.text(kPiAuthor, i));
        g->setText(kPcPublYear, r, rows.text(kPiPublYear, i));
        // Country, language and currency go in as names. subFillTextbox looks these names up in
        // the boxes, so both sides must take them from the same tables.
        g->setText(kPcCountry, r, strGetCountryName(rows.text(kPiCountry, i)));
        g->setText(kPcLang, r, strGetLangName(rows.text(kPiLang, i)));
        g->setText(kPcMoney, r, strGetMoneyName(rows.text(kPiMoney, i)));
        g->setText(kPcUnitPrice, r, rows.text(kPiUnitPrice, i));
        g->setText(kPcVolPeri, r, rows.text(kPiVolPeri, i));
        g->setText(kPcVolQty, r, rows.text(kPiVolQty, i));
        g->setText(kPcRemark, r, rows.text(kPiRemark, i));
        g->setText(kPcCreateDate, r, rows.text(kPiCreateDate, i));
        g->setText(kPcWorker, r, rows.text(kPiWorker, i));
        g->setText(kPcUnitCode, r, rows.text(kPiUnitCode, i));
    }
    // A search can mix kinds and units, so each row has to tell its own; the rows of a tree node
    // share them.
    if (fromSearch) {
        g->setColHidden(kPcKind, false);
        g->setColHidden(kPcUnitName, false);
    } else {
        g->setColHidden(kPcKind, true);
        g->setColHidden(kPcUnitName, true);
    }
    g->setRedraw(true);
    if (g->maxRows() < 1) {
        // Without rows there is no current one, and itemUnit then falls back on the selected tree
        // node.
        m_intCurRow = 0;
        subInitTextbox();
        return;
    }
    LIB_PickGridRow(g, 1);
    subFillTextbox(1);
}

// Takes kind and unit from the current row, or from the selected tree node if there is no such
// row. A node key is two letters and the unit code: AA0012 means a gift from unit 0012, while
// another prefix such as BB means an exchange. An empty key or one beginning with P names no unit,
// and the caller gets false.
bool frmPresInDetail::itemUnit(QString &kind, QString &unitCode) const
{
    if (spdPresDetail->maxRows() < 1 || m_intCurRow < 1) {
        const QString key = m_host->m_frmPresInTree ? m_host->m_frmPresInTree->selectedKey() : QString();
        if (key.isEmpty() || key.startsWith(u'P'))
            return false;
        kind = key.startsWith(QStringLiteral("AA")) ? kPresGift : kPresExchange;
        unitCode = key.mid(2);
        return true;
    }
    const QString name = spdPresDetail->text(kPcKind, m_intCurRow);
    kind = name == kGiftName ? kPresGift : name == kExchangeName ? kPresExchange : QString();
    unitCode = spdPresDetail->text(kPcUnitCode, m_intCurRow);
    return true;
}

// Everything is checked before the item is built, so a refusal leaves the fields and the stored
// item as they were.
void frmPresInDetail::subSave()
{
    QString kind, unitCode;
    if (!itemUnit(kind, unitCode))
        return;
    if (txtDocId->text().trimmed().isEmpty()) {
        LIB_MsgBox(QStringLiteral("E必须输入编号！"));
        return;
    }
    if (m_OperType != 0 && m_OperType != 1) {
        refreshAfterChange();
        return;
    }
    // The check reports through field which number it refuses: 1 is the quantity, anything else
    // the unit price. The focus goes there before the message is shown.
    int field = 0;
    if (const QString refusal = strPresNumbersRefusal(txtVolQty->text(), txtUnitPrice->text(), field);
        !refusal.isEmpty()) {
        (field == 1 ? txtVolQty : txtUnitPrice)->setFocus();
        LIB_MsgBox(refusal);
        return;
    }
    PresItem item;
    item.docId = txtDocId->text();
    item.oldDocId = m_strOldDocId;
    item.unitCode = unitCode;
    item.kind = kind;
    item.title = txtTitle->text();
    item.author = txtAuthor->text();
    item.issn = txtIsbn->text();
    item.publYear = txtPublYear->text();
    item.volPeri = txtVolPeri->text();
    item.remark = txtRemark->text();
    item.volQty = txtVolQty->text();
    item.unitPrice = txtUnitPrice->text();
    item.moneyCode = chosenCode(cboMoneyType);
    item.countryCode = chosenCode(cboCountry);
    item.langCode = chosenCode(cboLang);
    // The second argument is true for a new item and false for a change to a stored one.
    if (intSavePresItem(item, m_OperType == 0, LIB_GetEnv(1).toString(), LIB_GetEnv(4).toString()) != 0) {
        LIB_ShowError();
        return;
    }
    refreshAfterChange();
}

// The confirmation comes first; without a number in the field nothing is deleted even after a yes.
void frmPresInDetail::subDelete()
{
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    const QString docId = txtDocId->text();
    if (docId.trimmed().isEmpty())
        return;
    if (intDeletePresItem(docId) != 0) {
        LIB_ShowError();
        return;
    }
    refreshAfterChange();
}

// Replays the click on the current tree node, so the list is rebuilt by the same handler that a
// user's click runs. Without a tree nothing is refreshed.
void frmPresInDetail::refreshAfterChange()
{
    if (frmPresInTree *tree = m_host->m_frmPresInTree)
        tree->trvYearTree_NodeClick(tree->trvYearTree->currentItem());
}
