#pragma once
// The subscriber pane of an order document: the subscriber lines of the items shown in the
// header pane, in the columns of the "SubInfo" entries of the document's column table.
// For now it keeps what it is handed and shows nothing; its grid comes later.

#include "foundation/OrderRecords.h"

#include <QWidget>

class frmOrdInfo;

class frmOrdSubInfo : public QWidget
{
    Q_OBJECT
public:
    explicit frmOrdSubInfo(QWidget *parent = nullptr);

    // Follows the price changes of this header pane.
    void SetOrdInfoForm(frmOrdInfo *info) { m_frmInfo = info; }
    frmOrdInfo *OrdInfoForm() const { return m_frmInfo; }
    // Takes the "SubInfo" entries of a document's column table as its columns.
    void SetFieldDefs(const RecArray<FieldDef> &fields);
    // The subscriber lines of these items; mode 0 shows them all.
    void ShowSubItems(const RecArray<OrdItem> &items, int mode);
    void SetLocked(bool locked) { m_blnLocked = locked; }
    bool Locked() const { return m_blnLocked; }
    // Forgets the items and subscriber lines it holds and becomes read-only.
    void DataReset();
    // Copies the subscriber lines it holds for every in-use item back into that item.
    void CopySubLines(RecArray<OrdItem> &items) const;

    const RecArray<FieldDef> &fieldDefs() const { return m_udtFields; }
    const RecArray<OrdItem> &shownItems() const { return m_udtItems; }

signals:
    void Changed();

private:
    frmOrdInfo *m_frmInfo = nullptr;
    RecArray<FieldDef> m_udtFields;
    RecArray<OrdItem> m_udtItems;
    bool m_blnLocked = false;
};
