// The subscriber pane's list view: a row per subscriber and one per further place, the
// place rows folded and unfolded by a click, and the switch between the two views.
#include "ordering/frmOrdSubInfo.h"

#include "platform/DockFrame.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"

#include <QStackedWidget>

namespace {
constexpr auto kPlus = "Plus";
constexpr auto kMinus = "Minus";
} // namespace

// Builds the list afresh in slot order, skipping free slots, so the n-th subscriber row belongs to
// the n-th line in use. m_iCurSub and lngSubscriberRow depend on that order.
void frmOrdSubInfo::subRebuildList()
{
    SpdGrid *list = spdSubOrdLst;
    // an empty list that stays empty is not drawn again
    if (list->maxRows() == 0 && lngInUseCount() == 0)
        return;
    const SpdRedrawGuard off(*list);
    list->setMaxRows(0);
    for (int s = 1; s <= m_udtSubLines.upperBound(); ++s)
        if (m_udtSubLines[s].InUse)
            subShowListRows(m_udtSubLines[s]);
}

// The subscriber's own row also shows its first place; each further place gets a row of its own.
// Three places take three rows, and no place or one place takes a single row.
void frmOrdSubInfo::subShowListRows(const SubOrdLine &line)
{
    SpdGrid *list = spdSubOrdLst;
    const SpdRedrawGuard off(*list);
    QVector<const OrdDistLine *> places;
    for (int d = 1; d <= line.DistLines.upperBound(); ++d)
        if (line.DistLines[d].InUse)
            places << &line.DistLines[d];
    const auto placeText = [](const OrdDistLine *p, const QString &key) {
        if (!p)
            return QString();
        if (key == u"DistLoca")
            return p->PlaceName;
        if (key == u"DistQty")
            return QString::number(p->Qty);
        return p->Label;
    };
    const auto isPlaceColumn
        = [](const QString &key) { return key == u"DistLoca" || key == u"DistQty" || key == u"Label"; };

    list->appendRow();
    const int row = list->maxRows();
    // New rows start unfolded, and the minus picture records that state for onListClicked.
    list->setPicture(
        kListPicCol, row, QString::fromLatin1(kMinus), Pictures::pixmap(QString::fromLatin1(kMinus)));
    for (int i = 1; i <= m_udtFields.upperBound(); ++i) {
        const QString &key = m_udtFields[i].Key;
        // Field i goes to column i + 1. Without places, value(0) is a null pointer, which
        // placeText turns into an empty text.
        list->setText(i + 1, row,
            isPlaceColumn(key) ? placeText(places.value(0), key) : udtGetValueItem(line.Props, key).Text);
    }
    // Only the subscriber's row gets a key. The empty key column of the place rows is how the
    // other methods tell the two kinds apart.
    list->setText(m_lngListKeyCol, row, line.Key);
    for (qsizetype p = 1; p < places.size(); ++p) {
        list->appendRow();
        for (int i = 1; i <= m_udtFields.upperBound(); ++i)
            if (isPlaceColumn(m_udtFields[i].Key))
                list->setText(i + 1, list->maxRows(), placeText(places[p], m_udtFields[i].Key));
    }
}

// Finds the grid row of the subscriber at a position counted from 1 by counting rows with a key; 0
// when there are fewer subscribers, or for position 0.
int frmOrdSubInfo::lngSubscriberRow(int position) const
{
    int seen = 0;
    for (int r = 1; r <= spdSubOrdLst->maxRows(); ++r)
        if (!spdSubOrdLst->text(m_lngListKeyCol, r).isEmpty() && ++seen == position)
            return r;
    return 0;
}

void frmOrdSubInfo::onListClicked(int col, int row)
{
    Q_UNUSED(col);
    SpdGrid *list = spdSubOrdLst;
    if (row < 1 || row > list->maxRows())
        return;
    if (!list->text(m_lngListKeyCol, row).isEmpty()) {
        // The picture is the only record of the fold state: plus means folded, so this click
        // unfolds.
        const bool expand = list->pictureKey(kListPicCol, row) == QLatin1String(kPlus);
        const QString pic = QString::fromLatin1(expand ? kMinus : kPlus);
        list->setPicture(kListPicCol, row, pic, Pictures::pixmap(pic));
        // Stops at the next row with a key, so only this subscriber's place rows are hidden or
        // shown.
        for (int r = row + 1; r <= list->maxRows() && list->text(m_lngListKeyCol, r).isEmpty(); ++r)
            list->setRowHidden(r, !expand);
    }
    // Counts the keyed rows up to and including the clicked one, so a place row selects its
    // subscriber. With subscribers in rows 1 and 4, a click on row 3 gives 1 and on row 4 gives 2.
    int position = 0;
    for (int r = 1; r <= row; ++r)
        position += list->text(m_lngListKeyCol, r).isEmpty() ? 0 : 1;
    m_iCurSub = position;
    subRefreshCommands();
}

void frmOrdSubInfo::onListDblClicked(int, int row)
{
    if (row < 1)
        return;
    m_lngViewMode = kViewEdit;
    subShowCurrentLoading();
    subRefreshCommands();
}

// The list is rebuilt on each switch to it, because edits change the records and not the list
// rows. The redraw guard ends with the inner block, before the current line is shown.
void frmOrdSubInfo::subSwitchView()
{
    {
        const DockRedrawGuard off(dsMain);
        if (m_lngViewMode == kViewEdit) {
            m_lngViewMode = kViewList;
            subRebuildList();
            m_views->setCurrentWidget(pbList);
        } else {
            m_lngViewMode = kViewEdit;
            m_views->setCurrentWidget(pbEdit);
        }
    }
    subShowCurrentLoading();
    subRefreshCommands();
}
