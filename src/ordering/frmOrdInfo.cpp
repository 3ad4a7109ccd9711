/*
 * Shows the order data of one or several items in a fixed grid and collects the edits in its own
 * item array. ShowItems keeps the items in m_udtItems and shows a value only where they agree on
 * it; the edit and choice handlers write through subWriteProp to the items in use, and
 * CopyItemProps gives the properties back. Unit and yearly prices are converted by the number of
 * issues in the order year. SetFieldDefs has to run before ShowItems so that the choice cells find
 * their texts. Items, properties and defined values count from 1.
 */
#include "ordering/frmOrdInfo.h"

#include "foundation/DataForm.h"
#include "foundation/SerialHelpers.h"
#include "ordering/frmOrdToolTip.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace {
// Columns repeat spacer, caption, value: 1, 4, 7, 10 and 13 are spacers, 2, 5, 8 and 11 captions,
// 3, 6, 9 and 12 values. Rows 1 and 9 are edges, even rows hold the cells, and rows 3, 5 and 7 are
// spacers. Sizes are in twips.
constexpr int kCols = 13;
constexpr int kRows = 9;
constexpr int kSpacerColWidth = 100;
constexpr int kCaptionColWidth = 800;
constexpr int kEdgeRowHeight = 75;
constexpr int kValueRowHeight = 255;
const QColor kWhite(255, 255, 255);

using Cell = frmOrdInfo::Cell;

struct ValueCell
{
    Cell cell;
    const char *key;
};
// Every value cell but the total copies, which the user never edits.
constexpr ValueCell kEditable[] = { { frmOrdInfo::kAsordNo, "AsordNo" }, { frmOrdInfo::kKindNo, "KindNo" },
    { frmOrdInfo::kPeriType, "PeriType" }, { frmOrdInfo::kGetMode, "GetMode" },
    { frmOrdInfo::kPublFreq, "PublFreq" }, { frmOrdInfo::kCarrier, "Carrier" },
    { frmOrdInfo::kMoneyType, "MoneyType" }, { frmOrdInfo::kPrice, "Price" },
    { frmOrdInfo::kTotalPrice, "TotalPrice" }, { frmOrdInfo::kForePrice, "ForePrice" },
    { frmOrdInfo::kForeTotalPrice, "ForeTotalPrice" }, { frmOrdInfo::kRemark, "Remark" } };
// The choice cells filled from the column table.
constexpr ValueCell kChoices[] = { { frmOrdInfo::kPeriType, "PeriType" }, { frmOrdInfo::kGetMode, "GetMode" },
    { frmOrdInfo::kPublFreq, "PublFreq" }, { frmOrdInfo::kCarrier, "Carrier" },
    { frmOrdInfo::kMoneyType, "MoneyType" } };

bool is(Cell c, int col, int row)
{
    return c.col == col && c.row == row;
}

QString key(const char *k)
{
    return QString::fromLatin1(k);
}
} // namespace

// Shares what four captions (3200) and five spacers (500) leave among four value columns. Taking
// 45 off each keeps the sum below the width: 10000 gives 6300 / 4 - 45 = 1530, and all columns add
// up to 9820.
int lngInfoValueColWidth(double w)
{
    return int(std::nearbyint(w - 3200 - 500)) / 4 - 45;
}

// Height of each of the three spacer rows. A height of 3000 gives 1575 / 3 + 30 = 555; with two
// edges of 75 and four value rows of 255 the sum is 2835.
int lngInfoSpacerRowHeight(double h)
{
    return int(std::nearbyint(h - 1275 - 150)) / 3 + 30;
}

// Reads the number a text starts with and ignores the rest: "12.5x" gives 12.5 and "1,200" gives
// 1. Text without a leading number gives 0, so half-typed input still yields a value.
double dblLeadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

// Fifteen significant digits hide binary rounding and drop trailing zeros: 0.1 * 3 becomes "0.3"
// and 12.50 becomes "12.5".
QString strPriceText(double value)
{
    return QString::number(value, 'g', 15);
}

frmOrdInfo::frmOrdInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrdInfo"));
    setWindowTitle(QStringLiteral("订购信息"));
    spdOrderInfo = new SpdGrid(this);
    spdOrderInfo->setObjectName(QStringLiteral("spdOrderInfo"));
    // Set up before the signals are connected, so the first texts do not reach the edit handlers.
    subInitGrid();
    connect(spdOrderInfo, &SpdGrid::editChanged, this, &frmOrdInfo::onEditChanged);
    connect(spdOrderInfo, &SpdGrid::comboSelChanged, this, &frmOrdInfo::onChoiceChanged);
    connect(spdOrderInfo, &SpdGrid::comboCloseUp, this,
        [this](int col, int row, bool) { onChoiceClosed(col, row); });
}

void frmOrdInfo::subInitGrid()
{
    SpdGrid *g = spdOrderInfo;
    g->setRedraw(false);
    g->setUnit(SpdUnit::Twips);
    g->setMaxCols(kCols);
    g->setMaxRows(kRows);
    g->setRowHidden(0, true);
    g->setColHidden(0, true);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setShowGrid(false);
    g->setEditModePermanent(true);
    g->setEditReplace(true);
    g->setProcessTab(true);
    g->setLocked(-1, -1, true);
    const struct
    {
        int col, row;
        const char *caption;
    } captions[] = { { 2, 2, "征 订 号" }, { 5, 2, "分 类 号" }, { 8, 2, "订购总数" }, { 11, 2, "订购状态" },
        { 2, 4, "获得方式" }, { 5, 4, "出版频率" }, { 8, 4, "载体类型" }, { 11, 4, "币    种" },
        { 2, 6, "单    价" }, { 5, 6, "年    价" }, { 8, 6, "外汇单价" }, { 11, 6, "外汇年价" },
        { 2, 8, "说    明" } };
    for (const auto &c : captions) {
        g->setCellType(c.col, c.row, SpdCellType::Static);
        g->setText(c.col, c.row, QString::fromUtf8(c.caption));
    }
    SpdCellFormat text;
    text.maxLength = 20;
    g->setCellFormat(kAsordNo.col, kAsordNo.row, text);
    text.maxLength = 200;
    g->setCellFormat(kRemark.col, kRemark.row, text);
    g->addSpan(kRemark.col, kRemark.row, 10, 1);
    SpdCellFormat kind;
    kind.type = SpdCellType::EditableList;
    kind.maxLength = 40;
    g->setCellFormat(kKindNo.col, kKindNo.row, kind);
    for (const ValueCell &c : kChoices)
        g->setCellType(c.cell.col, c.cell.row, SpdCellType::List);
    // One format object is reused and its settings carry over: the count has no decimals, the
    // prices have two and differ only in their maximum.
    SpdCellFormat number;
    number.type = SpdCellType::Number;
    number.decimals = 0;
    number.minimum = 0;
    number.maximum = 99999999;
    g->setCellFormat(kSumCount.col, kSumCount.row, number);
    number.decimals = 2;
    for (Cell c : { kPrice, kForePrice }) {
        number.maximum = 999999.99;
        g->setCellFormat(c.col, c.row, number);
    }
    for (Cell c : { kTotalPrice, kForeTotalPrice }) {
        number.maximum = 99999999.99;
        g->setCellFormat(c.col, c.row, number);
    }
    g->setActiveCell(kAsordNo.col, kAsordNo.row);
    g->setRedraw(true);
    subClearValues();
    subSetCellsEditable(false);
}

void frmOrdInfo::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    spdOrderInfo->setGeometry(0, 0, width(), height());
    subLayOut();
}

void frmOrdInfo::subLayOut()
{
    SpdGrid *g = spdOrderInfo;
    const bool was = g->redraw();
    g->setRedraw(false);
    const int valueWidth = lngInfoValueColWidth(g->fromPixels(g->width()));
    const int spacerHeight = lngInfoSpacerRowHeight(g->fromPixels(g->height()));
    for (int c = 1; c <= kCols; ++c)
        g->setColWidth(c, c % 3 == 1 ? kSpacerColWidth : c % 3 == 2 ? kCaptionColWidth : valueWidth);
    for (int r = 1; r <= kRows; ++r)
        g->setRowHeightIn(r,
            r == 1 || r == kRows ? kEdgeRowHeight
                : r % 2 == 0     ? kValueRowHeight
                                 : spacerHeight);
    g->setRedraw(was);
}

// The loop opens the order number with the rest, and the last test closes it again when
// blnNumberEditable refuses. That test reads m_lngCount, m_lngFirst and m_udtItems, so these must
// be set before this call.
void frmOrdInfo::subSetCellsEditable(bool editable)
{
    for (const ValueCell &c : kEditable)
        spdOrderInfo->setLocked(c.cell.col, c.cell.row, !editable);
    spdOrderInfo->setLocked(kSumCount.col, kSumCount.row, true);
    if (editable && !blnNumberEditable())
        spdOrderInfo->setLocked(kAsordNo.col, kAsordNo.row, true);
}

// The number is editable only for a single shown item whose Status is empty or "0", while the pane
// is not locked. The first test also guards the index into m_udtItems.
bool frmOrdInfo::blnNumberEditable() const
{
    if (m_blnLocked || m_lngCount != 1 || m_lngFirst < 1)
        return false;
    // a line sent or in check-in keeps its check-in settings and expected issues under its number
    const QString flag
        = udtGetValueItem(m_udtItems[m_lngFirst].Props, QStringLiteral("Status")).Value.trimmed();
    return flag.isEmpty() || flag == u"0";
}

void frmOrdInfo::subClearValues()
{
    const bool was = spdOrderInfo->redraw();
    spdOrderInfo->setRedraw(false);
    for (const ValueCell &c : kEditable)
        spdOrderInfo->setText(c.cell.col, c.cell.row, QString());
    spdOrderInfo->setText(kSumCount.col, kSumCount.row, QString());
    spdOrderInfo->setRedraw(was);
}

// An empty set is ignored and the old lists stay. List entry n, counted from 0, is defined value n
// + 1; onChoiceChanged relies on this order to turn a choice back into its code.
void frmOrdInfo::SetFieldDefs(const RecArray<FieldDef> &fields)
{
    if (fields.upperBound() < 1)
        return;
    m_udtFieldDefs = fields;
    for (const ValueCell &c : kChoices) {
        const FieldDef f = udtGetFieldDef(fields, key(c.key));
        QStringList texts;
        for (int i = 1; i <= f.Values.upperBound(); ++i)
            texts << f.Values[i].Text;
        spdOrderInfo->setListItems(c.cell.col, c.cell.row, texts.join(u'\t'));
        spdOrderInfo->setListIndex(c.cell.col, c.cell.row, -1);
    }
}

QString frmOrdInfo::strSharedText(const QString &k, const QString &defaultText, bool *found) const
{
    const std::optional<QString> shared = sharedTexts({ k }).first();
    if (found)
        *found = shared.has_value();
    return shared.value_or(defaultText);
}

// Returns for each key the text that all items in use share, or nothing. Prices "12" and "12" give
// "12"; "12" and "15" give nothing, and so does a key the first item lacks. In a later item a
// missing key counts as empty text. The keys must be distinct, since a slot is matched to the
// first equal one.
QVector<std::optional<QString>> frmOrdInfo::sharedTexts(const QStringList &keys) const
{
    QVector<std::optional<QString>> shared(keys.size());
    if (m_lngFirst < 1)
        return shared;
    // The first item's text of each key, and for each of its slots the key it holds there:
    // the items of one read hold their properties in the same slots, so a slot's key is
    // looked up among the keys only where it differs. A batch change shows a year's items,
    // and each is walked once for all the keys.
    const RecArray<ValueItem> &head = m_udtItems[m_lngFirst].Props;
    QVector<const QString *> first(keys.size(), nullptr);
    // Keys on which the items still agree; at 0 the walk over the items can stop early.
    qsizetype open = 0;
    for (qsizetype j = 0; j < keys.size(); ++j) {
        const int slot = lngFindValueItem(head, keys[j]);
        if (slot > 0) {
            first[j] = &head[slot].Text;
            ++open;
        }
    }
    QVector<qsizetype> keyAt(head.upperBound() + 1);
    for (int s = 1; s <= head.upperBound(); ++s)
        keyAt[s] = keys.indexOf(head[s].Key);
    const QString none;
    QVector<const QString *> seen(keys.size());
    for (int i = m_lngFirst + 1; open > 0 && i <= m_udtItems.upperBound(); ++i) {
        if (!m_udtItems[i].InUse)
            continue;
        const RecArray<ValueItem> &props = m_udtItems[i].Props;
        seen.fill(nullptr);
        for (int s = 1; s <= props.upperBound(); ++s) {
            const ValueItem &p = props[s];
            if (!p.InUse)
                continue;
            const qsizetype j
                = s <= head.upperBound() && p.Key == head[s].Key ? keyAt[s] : keys.indexOf(p.Key);
            if (j >= 0 && !seen[j])
                seen[j] = &p.Text; // the first slot of a key, as a look-up finds it
        }
        for (qsizetype j = 0; j < keys.size(); ++j)
            if (first[j] && (seen[j] ? *seen[j] : none) != *first[j]) {
                first[j] = nullptr;
                --open;
            }
    }
    for (qsizetype j = 0; j < keys.size(); ++j)
        if (first[j])
            shared[j] = *first[j];
    return shared;
}

// The count, the first item and m_udtItems are set before subSetCellsEditable, which depends on
// them. Without an item in use the cells are emptied and locked. While the pane is locked, values
// are shown but no cell is opened.
void frmOrdInfo::ShowItems(const RecArray<OrdItem> &items)
{
    SpdGrid *g = spdOrderInfo;
    m_strOldAsordNo.clear();
    m_lngCount = 0;
    m_lngFirst = 0;
    for (int i = 1; i <= items.upperBound(); ++i)
        if (items[i].InUse && ++m_lngCount == 1)
            m_lngFirst = i;
    m_udtItems = items;
    if (m_lngCount > 0) {
        if (!m_blnLocked)
            subSetCellsEditable(true);
    } else {
        subClearValues();
        subSetCellsEditable(false);
    }
    if (m_lngCount == 0)
        return;
    // Drawing stays on and a cell is written only when what it shows moves: a move to the
    // next item draws the values that changed, not the whole pane with its captions.
    const auto show = [g](Cell c, const QString &text) {
        if (g->text(c.col, c.row) != text)
            g->setText(c.col, c.row, text);
    };
    const auto paint = [g](Cell c, const QColor &color) {
        if (g->backColor(c.col, c.row) != color)
            g->setBackColor(c.col, c.row, color);
    };
    // For one item m_strOldAsordNo keeps the upper-cased number, so that onEditChanged can tell a
    // new number from a return to the old one. For several items the cell is emptied and locked.
    if (m_lngCount == 1) {
        if (!m_blnLocked) {
            const bool editable = blnNumberEditable();
            g->setLocked(kAsordNo.col, kAsordNo.row, !editable);
            paint(kAsordNo, editable ? kWhite : palette().color(QPalette::Button));
        }
        m_strOldAsordNo
            = udtGetValueItem(m_udtItems[m_lngFirst].Props, QStringLiteral("AsordNo")).Text.toUpper();
        show(kAsordNo, m_strOldAsordNo);
    } else {
        g->setLocked(kAsordNo.col, kAsordNo.row, true);
        paint(kAsordNo, palette().color(QPalette::Button));
        show(kAsordNo, QString());
    }
    // Drops the class numbers offered for the earlier items. AddKindNo takes an empty list as the
    // sign that its first entry is to be written to an item.
    if (!g->listItems(kKindNo.col, kKindNo.row).isEmpty())
        g->setListItems(kKindNo.col, kKindNo.row, QString());
    const QString zero = QStringLiteral("0.00");
    const ValueCell shown[] = { { kSumCount, "SumCount" }, { kPrice, "Price" }, { kForePrice, "ForePrice" },
        { kForeTotalPrice, "ForeTotalPrice" }, { kKindNo, "KindNo" }, { kRemark, "Remark" } };
    // the shared texts of every cell at once, the yearly price's last
    QStringList keys;
    for (const ValueCell &c : shown)
        keys << key(c.key);
    for (const ValueCell &c : kChoices)
        keys << key(c.key);
    keys << QStringLiteral("TotalPrice");
    const QVector<std::optional<QString>> shared = sharedTexts(keys);
    qsizetype at = 0;
    // Where items differ, the count falls back to "0", a price to "0.00" and other cells to
    // nothing, so prices 12 and 15 show 0.00. The index at follows the order in which keys was
    // filled, so the loops must keep the same order.
    for (const ValueCell &c : shown) {
        const QString &k = keys[at];
        const QString def = k == QLatin1String("SumCount") ? QStringLiteral("0")
            : k.contains(QLatin1String("Price"))           ? zero
                                                           : QString();
        show(c.cell, shared[at++].value_or(def));
    }
    for (const ValueCell &c : kChoices) {
        const QString t = shared[at++].value_or(QString());
        // A text that is not in the list gives -1: nothing is chosen, but the cell still gets the
        // text.
        const int choice = int(g->listItems(c.cell.col, c.cell.row).indexOf(t));
        if (g->listIndex(c.cell.col, c.cell.row) != choice || g->text(c.cell.col, c.cell.row) != t) {
            g->setListIndex(c.cell.col, c.cell.row, choice);
            g->setText(c.cell.col, c.cell.row, t);
        }
    }
    // Here at stands on TotalPrice, the key added last. "60.00" is kept as 60 and written to the
    // cell as "60". PriceChanged is left to subWriteProp, as nothing was edited.
    m_dTotalPrice = dblLeadingNumber(shared[at].value_or(zero));
    show(kTotalPrice, strPriceText(m_dTotalPrice));
}

// Cell locks stay as they are; with the count at 0 the edit and choice handlers return at once.
void frmOrdInfo::ClearInfo()
{
    m_lngCount = 0;
    m_lngFirst = 0;
    m_udtItems.clear();
    subClearValues();
}

void frmOrdInfo::LockInfo(bool locked)
{
    m_blnLocked = locked;
    subSetCellsEditable(!locked);
}

// Pairs items by index, so the array must have the order given to ShowItems. Slots not in use or
// beyond the shorter array are left alone, and Props is replaced as a whole.
void frmOrdInfo::CopyItemProps(RecArray<OrdItem> &items) const
{
    for (int i = 1; i <= items.upperBound() && i <= m_udtItems.upperBound(); ++i)
        if (items[i].InUse)
            items[i].Props = m_udtItems[i].Props;
}

// Writes to all items in use, so an edit in a batch replaces values that differed. Nothing is
// written when the first item lacks the key. A yearly price, typed or computed, also emits
// PriceChanged.
void frmOrdInfo::subWriteProp(const QString &k, const QString &text, const QString &value)
{
    if (m_lngFirst < 1 || !blnExistValueItem(m_udtItems[m_lngFirst].Props, k))
        return;
    for (int i = 1; i <= m_udtItems.upperBound(); ++i)
        if (m_udtItems[i].InUse)
            udtSetValueItem(m_udtItems[i].Props, text, value, QString(), k);
    if (k == QLatin1String("TotalPrice")) {
        m_dTotalPrice = dblLeadingNumber(value);
        emit PriceChanged(m_dTotalPrice);
    }
}

// Returns 0 when there is no item, year or frequency, and callers then skip the conversion. The
// year is the first four characters of the first item's OrdYear ("2024-2025" gives 2024); the
// frequency is the cell's current text.
double frmOrdInfo::dblIssueCount() const
{
    if (m_lngFirst < 1)
        return 0;
    const QString year
        = udtGetValueItem(m_udtItems[m_lngFirst].Props, QStringLiteral("OrdYear")).Text.left(4);
    const QString freq = spdOrderInfo->text(kPublFreq.col, kPublFreq.row);
    bool ok = false;
    const int y = year.toInt(&ok);
    if (!ok || freq.isEmpty())
        return 0;
    // the issues of the order year itself, with no look-up of the server's date
    return LIB_IssuesPerYear(freq, y);
}

void frmOrdInfo::onEditChanged(int col, int row)
{
    if (m_lngCount < 1)
        return;
    const QString typed = spdOrderInfo->text(col, row).trimmed();
    if (is(kAsordNo, col, row)) {
        if (m_lngCount != 1)
            return;
        if (typed.compare(m_strOldAsordNo, Qt::CaseInsensitive) != 0 && m_objDataForm) {
            // A number the document already has is reported in the pop-up but not written: the
            // items keep their old number and Changed is not emitted. The shown item's own key
            // goes along with the look-up.
            const QString own = m_udtItems[m_lngFirst].Key;
            // rows show numbers upper-cased, and a save stores them so
            if (m_objDataForm->IsExistAsordNo(typed.toUpper(), false, own)) {
                const QRect r = spdOrderInfo->visualRect(spdOrderInfo->model()->index(row - 1, col - 1));
                const QPoint centre = spdOrderInfo->viewport()->mapTo(this, r.center());
                // typing goes on in the cell's editor when the pop-up has come and gone
                QPointer<QWidget> typing = QApplication::focusWidget();
                frmOrdToolTip()(typed, centre.x(), centre.y(), this);
                if (typing)
                    typing->setFocus();
                else
                    spdOrderInfo->setFocus();
                return;
            }
        }
        frmOrdToolTipClose()();
        subWriteProp(QStringLiteral("AsordNo"), typed, typed);
        subWriteProp(QStringLiteral("FAsordNo"), strFormatYearNo(typed), strFormatYearNo(typed));
    } else if (is(kKindNo, col, row)) {
        subWriteProp(QStringLiteral("KindNo"), typed, typed);
    } else if (is(kPrice, col, row)) {
        subPriceTyped(kPrice, "Price", kTotalPrice, "TotalPrice", true);
    } else if (is(kTotalPrice, col, row)) {
        subPriceTyped(kTotalPrice, "TotalPrice", kPrice, "Price", false);
    } else if (is(kForePrice, col, row)) {
        subPriceTyped(kForePrice, "ForePrice", kForeTotalPrice, "ForeTotalPrice", true);
    } else if (is(kForeTotalPrice, col, row)) {
        subPriceTyped(kForeTotalPrice, "ForeTotalPrice", kForePrice, "ForePrice", false);
    } else if (is(kRemark, col, row)) {
        subWriteProp(QStringLiteral("Remark"), typed, typed);
    } else {
        return;
    }
    emit Changed();
}

// Writes the typed price and derives the other from the issue count: with 12 issues a unit price
// of 2.5 gives 30 a year, and 30 a year gives 2.5. An uneven division keeps 15 digits, so 100 / 12
// is stored as "8.33333333333333".
void frmOrdInfo::subPriceTyped(
    Cell typed, const char *typedKey, Cell other, const char *otherKey, bool typedIsUnit)
{
    const QString text = spdOrderInfo->text(typed.col, typed.row).trimmed();
    const double v = dblLeadingNumber(text);
    subWriteProp(key(typedKey), text, strPriceText(v));
    const double count = dblIssueCount();
    // Without an issue count the other price stays as it is, and the division below cannot meet a
    // zero.
    if (count <= 0)
        return;
    const QString computed = strPriceText(typedIsUnit ? count * v : v / count);
    spdOrderInfo->setText(other.col, other.row, computed);
    subWriteProp(key(otherKey), computed, computed);
}

void frmOrdInfo::onChoiceChanged(int col, int row)
{
    if (m_lngCount < 1)
        return;
    const QString text = spdOrderInfo->text(col, row);
    if (is(kKindNo, col, row)) {
        subWriteProp(QStringLiteral("KindNo"), text.trimmed(), text.trimmed());
        emit Changed();
        return;
    }
    for (const ValueCell &c : kChoices) {
        if (!is(c.cell, col, row))
            continue;
        const FieldDef f = udtGetFieldDef(m_udtFieldDefs, key(c.key));
        // List entries count from 0, Values from 1. With nothing chosen, -1 becomes 0 and an empty
        // code is written.
        const int i = spdOrderInfo->listIndex(col, row) + 1;
        const QString code = i >= 1 && i <= f.Values.upperBound() ? f.Values[i].Value : QString();
        subWriteProp(key(c.key), text, code);
        if (is(kPublFreq, col, row)) {
            const QString unit = spdOrderInfo->text(kPrice.col, kPrice.row);
            bool shared = false;
            // The cell shows 0.00 when unit prices differ, and without this test that zero would
            // be multiplied and written to every item. With a shared price of 5, going from 12 to
            // 24 issues moves the yearly price from 60 to 120.
            strSharedText(QStringLiteral("Price"), QString(), &shared);
            // items of different unit prices keep their yearly prices
            const double count = dblIssueCount();
            if (shared && !unit.isEmpty() && count > 0) {
                const QString yearly = strPriceText(count * dblLeadingNumber(unit));
                spdOrderInfo->setText(kTotalPrice.col, kTotalPrice.row, yearly);
                subWriteProp(QStringLiteral("TotalPrice"), yearly, yearly);
            }
        }
    }
    emit Changed();
}

// Moves on to the next value cell when a list closes: column 9 goes to 12 in the same row. The
// PeriType column leads to the order number's column two rows down, and from row 8 back to row 2.
void frmOrdInfo::onChoiceClosed(int col, int row)
{
    if (row % 2 != 0 || col % 3 != 0)
        return;
    if (col == kPeriType.col)
        spdOrderInfo->setActiveCell(kAsordNo.col, row == 8 ? 2 : row + 2);
    else
        spdOrderInfo->setActiveCell(col + 3, row);
}

// Adds one or more tab-separated class numbers to the choices. Only if the list was empty is the
// first also written, and only to the item at index: "A1" and "B2" with index "3" are both
// offered, and item 3 gets "A1". An index that is no number becomes 0 and writes nothing.
void frmOrdInfo::AddKindNo(const QString &classNo, const QString &index)
{
    SpdGrid *g = spdOrderInfo;
    const QStringList had = g->listItems(kKindNo.col, kKindNo.row);
    const bool empty = had.isEmpty() || (had.size() == 1 && had.first().isEmpty());
    if (!empty) {
        g->setListItems(kKindNo.col, kKindNo.row, had.join(u'\t') + u'\t' + classNo);
    } else {
        g->setListItems(kKindNo.col, kKindNo.row, classNo);
        const int i = index.toInt();
        if (m_lngCount > 0 && i >= 1 && i <= m_udtItems.upperBound() && m_udtItems[i].InUse
            && blnExistValueItem(m_udtItems[i].Props, QStringLiteral("KindNo"))) {
            const QString first = classNo.section(u'\t', 0, 0).trimmed();
            udtSetValueItem(m_udtItems[i].Props, first, first, QString(), QStringLiteral("KindNo"));
            g->setListIndex(kKindNo.col, kKindNo.row, 0);
            g->setText(kKindNo.col, kKindNo.row, first);
            emit Changed();
        }
    }
    g->setListIndex(kKindNo.col, kKindNo.row, 0);
}
