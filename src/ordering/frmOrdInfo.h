#pragma once
// The header pane of an order document: a small form of captions and value cells showing
// the header values of the items handed to it (their shared value when several are shown).
// Every keystroke in a value cell goes into the shown items at once.

#include "foundation/OrderRecords.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <optional>

class IDataForm;
class SpdGrid;

// The width in twips of each of the four value columns at a grid width in twips.
int lngInfoValueColWidth(double gridWidthTwips);
// The height in twips of each of the three spacer rows at a grid height in twips.
int lngInfoSpacerRowHeight(double gridHeightTwips);
// A number read from the leading numeric part of a text; 0 when there is none.
double dblLeadingNumber(const QString &text);
// A computed price as stored: up to 15 significant digits, not rounded.
QString strPriceText(double value);

class frmOrdInfo : public QWidget
{
    Q_OBJECT
public:
    // Value cells, by grid column and row.
    struct Cell
    {
        int col, row;
    };
    static constexpr Cell kAsordNo { 3, 2 }, kKindNo { 6, 2 }, kSumCount { 9, 2 }, kPeriType { 12, 2 };
    static constexpr Cell kGetMode { 3, 4 }, kPublFreq { 6, 4 }, kCarrier { 9, 4 }, kMoneyType { 12, 4 };
    static constexpr Cell kPrice { 3, 6 }, kTotalPrice { 6, 6 }, kForePrice { 9, 6 }, kForeTotalPrice { 12, 6 };
    static constexpr Cell kRemark { 3, 8 };

    explicit frmOrdInfo(QWidget *parent = nullptr);

    SpdGrid *spdOrderInfo = nullptr;
    QString m_strOldAsordNo;
    double m_dTotalPrice = 0;

    void SetDataForm(IDataForm *form) { m_objDataForm = form; }
    void SetFieldDefs(const RecArray<FieldDef> &fields);
    void ShowItems(const RecArray<OrdItem> &items);
    void ClearInfo();
    void LockInfo(bool locked);
    void CopyItemProps(RecArray<OrdItem> &items) const;
    void AddKindNo(const QString &classNo, const QString &index);

    const RecArray<FieldDef> &fieldDefs() const { return m_udtFieldDefs; }
    const RecArray<OrdItem> &shownItems() const { return m_udtItems; }
    bool Locked() const { return m_blnLocked; }

signals:
    void Changed();
    void PriceChanged(double newPrice);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void subInitGrid();
    void subLayOut();
    void subSetCellsEditable(bool editable);
    // The number cell takes typing for one shown item that is not locked and still unsent.
    bool blnNumberEditable() const;
    void subClearValues();
    // The shared Text of a property of the shown items; found is false when they differ
    // or the first lacks it.
    QString strSharedText(const QString &key, const QString &defaultText, bool *found = nullptr) const;
    // The same for each of keys (distinct) in one pass over the items, nullopt where the
    // items differ or the first lacks it.
    QVector<std::optional<QString>> sharedTexts(const QStringList &keys) const;
    void subWriteProp(const QString &key, const QString &text, const QString &value);
    double dblIssueCount() const;
    void onEditChanged(int col, int row);
    void onChoiceChanged(int col, int row);
    void onChoiceClosed(int col, int row);
    void subPriceTyped(Cell typed, const char *typedKey, Cell other, const char *otherKey, bool typedIsUnit);

    IDataForm *m_objDataForm = nullptr;
    RecArray<FieldDef> m_udtFieldDefs;
    RecArray<OrdItem> m_udtItems;
    qint32 m_lngCount = 0;
    qint32 m_lngFirst = 0;
    bool m_blnLocked = false;
};
