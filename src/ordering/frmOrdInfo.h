#pragma once
// The header pane of an order document: one row per "Info" entry of the document's column
// table, a caption and the value of the items handed to it (their shared value when
// several are shown). Every keystroke goes into the shown items at once.

#include "foundation/OrderRecords.h"

#include <QWidget>

class IDataForm;
class SpdGrid;

class frmOrdInfo : public QWidget
{
    Q_OBJECT
public:
    explicit frmOrdInfo(QWidget *parent = nullptr);

    SpdGrid *spdOrderInfo = nullptr;
    // The yearly price last computed or typed, read by the subscriber pane.
    double m_dTotalPrice = 0;

    void SetDataForm(IDataForm *form) { m_DataForm = form; }
    IDataForm *DataForm() const { return m_DataForm; }
    void SetFieldDefs(const RecArray<FieldDef> &fields);
    void ShowItems(const RecArray<OrdItem> &items);
    // Copies the values of the shown items back into the items of the same keys.
    void CopyItemProps(RecArray<OrdItem> &items) const;
    void SetLocked(bool locked);
    bool Locked() const { return m_blnLocked; }

    const RecArray<FieldDef> &fieldDefs() const { return m_udtFields; }
    const RecArray<OrdItem> &shownItems() const { return m_udtItems; }

signals:
    void Changed();
    void PriceChanged(double newPrice);

private:
    IDataForm *m_DataForm = nullptr;
    RecArray<FieldDef> m_udtFields;
    RecArray<OrdItem> m_udtItems;
    bool m_blnLocked = false;
};
